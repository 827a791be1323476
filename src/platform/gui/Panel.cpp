// TPanel: margins from border, bevels and strip; their painting in the non-client area.
#include "orvex/platform/gui/Panel.h"

#include <algorithm>

#include "orvex/platform/gui/Canvas.h"

namespace ox {

// Reserves room round the client area for a border, bevels, inner space and a bottom strip, and
// paints them there, with the caption centred in the client area. Setters that change one of these
// widths or styles go through UpdateMargins, which recomputes the margins and requests a repaint.
// The margin arithmetic and PaintNonClient must agree on the widths, or the edges would overlap
// the client area or leave gaps. Mouse events in the non-client area are passed to the strip
// handlers.
TPanel::TPanel(TComponent* owner) : TCustomControl(owner) {
  SetColor(clBtnFace);
  SetBounds(0, 0, 185, 41);
  // The setters return early on unchanged values, so the margins for the initial field values have
  // to be computed here.
  UpdateMargins();
}

TPanel::~TPanel() = default;

// Thickness of an edge that carries bevels: a single border, one bevel of width 2 and a border
// width of 3 give 1 + 2 + 3 = 6.
int TPanel::EdgeWidth() const {
  int w = borderStyle_ == TBorderStyle::bsSingle ? 1 : 0;
  if (bevelOuter_ != TBevelCut::bvNone) w += bevelWidth_;
  if (bevelInner_ != TBevelCut::bvNone) w += bevelWidth_;
  return w + borderWidth_;
}

void TPanel::UpdateMargins() {
  int e = EdgeWidth();
  int border = borderStyle_ == TBorderStyle::bsSingle ? 1 : 0;
  // Bevels sit only on the chosen edges; the border and the inner space go all round.
  auto side = [&](TBevelEdge edge) { return bevelEdges_.Contains(edge) ? e : border + borderWidth_; };
  // Only the bottom margin includes the strip: an edge of 6 and a strip of 20 make it 26.
  SetNonClientMargins({side(TBevelEdge::beLeft), side(TBevelEdge::beTop), side(TBevelEdge::beRight),
                       side(TBevelEdge::beBottom) + stripHeight_});
  Invalidate();
}

void TPanel::SetBevelInner(TBevelCut v) {
  if (v == bevelInner_) return;
  bevelInner_ = v;
  UpdateMargins();
}
void TPanel::SetBevelOuter(TBevelCut v) {
  if (v == bevelOuter_) return;
  bevelOuter_ = v;
  UpdateMargins();
}
void TPanel::SetBevelWidth(int v) {
  // Clamping before the comparison means that asking for 100 when the width is already 64 changes
  // nothing.
  v = std::clamp(v, 1, 64);
  if (v == bevelWidth_) return;
  bevelWidth_ = v;
  UpdateMargins();
}
void TPanel::SetBevelEdges(TBevelEdges v) {
  if (v == bevelEdges_) return;
  bevelEdges_ = v;
  UpdateMargins();
}
void TPanel::SetBorderStyle(TBorderStyle v) {
  if (v == borderStyle_) return;
  borderStyle_ = v;
  UpdateMargins();
}
void TPanel::SetBorderWidth(int v) {
  v = std::clamp(v, 0, 1000);
  if (v == borderWidth_) return;
  borderWidth_ = v;
  UpdateMargins();
}
void TPanel::SetStripHeight(int v) {
  v = std::clamp(v, 0, 1000);
  if (v == stripHeight_) return;
  stripHeight_ = v;
  UpdateMargins();
}

TRect TPanel::StripRect() const {
  if (stripHeight_ <= 0) return {};
  TRect m = NonClientMargins();
  // Taking the strip out of the bottom margin leaves the bottom edge alone. With height 100,
  // margin 26 and strip 20, the strip runs from 74 to 94, between the client area and the bevels.
  int bottom = Height() - (m.Bottom - stripHeight_);
  return {m.Left, bottom - stripHeight_, Width() - m.Right, bottom};
}

void TPanel::SetFocus() {
  // The panel takes the focus itself only when no control inside it is found or accepts it.
  if (FindNextControl(nullptr, true, true)) {
    if (FocusFirstControl()) return;
  }
  TCustomControl::SetFocus();
}

void TPanel::PaintNonClient(TCanvas& canvas, const TRect& windowRect) {
  TColor light = TCanvas::Resolve(clBtnHighlight), shadow = TCanvas::Resolve(clBtnShadow);
  TRect r = windowRect;
  // Draws one ring of pixels per pass and shrinks rc by reference, so the inner bevel starts where
  // the outer one ended. Edges without a bevel are neither drawn nor moved in, matching
  // UpdateMargins.
  auto edgeLines = [&](TRect& rc, TBevelCut cut) {
    if (cut == TBevelCut::bvNone) return;
    // Raised puts light at the top and left, lowered swaps the two, and any other cut uses the
    // panel's colour, taking up space without showing.
    TColor tl = cut == TBevelCut::bvRaised ? light : cut == TBevelCut::bvLowered ? shadow : Color();
    TColor br = cut == TBevelCut::bvRaised ? shadow : cut == TBevelCut::bvLowered ? light : Color();
    for (int i = 0; i < bevelWidth_; ++i) {
      canvas.Brush().SetColor(tl);
      if (bevelEdges_.Contains(TBevelEdge::beTop)) canvas.FillRect({rc.Left, rc.Top, rc.Right, rc.Top + 1});
      if (bevelEdges_.Contains(TBevelEdge::beLeft)) canvas.FillRect({rc.Left, rc.Top, rc.Left + 1, rc.Bottom});
      // Bottom and right come second, so they own the corners shared with the left and top lines.
      canvas.Brush().SetColor(br);
      if (bevelEdges_.Contains(TBevelEdge::beBottom)) canvas.FillRect({rc.Left, rc.Bottom - 1, rc.Right, rc.Bottom});
      if (bevelEdges_.Contains(TBevelEdge::beRight)) canvas.FillRect({rc.Right - 1, rc.Top, rc.Right, rc.Bottom});
      rc = {rc.Left + (bevelEdges_.Contains(TBevelEdge::beLeft) ? 1 : 0),
            rc.Top + (bevelEdges_.Contains(TBevelEdge::beTop) ? 1 : 0),
            rc.Right - (bevelEdges_.Contains(TBevelEdge::beRight) ? 1 : 0),
            rc.Bottom - (bevelEdges_.Contains(TBevelEdge::beBottom) ? 1 : 0)};
    }
  };
  // The inner space gets no drawing of its own later; this fill is what shows there.
  canvas.Brush().SetColor(Color());
  canvas.FillRect(r);
  if (borderStyle_ == TBorderStyle::bsSingle) {
    canvas.Brush().SetColor(clWindowFrame);
    canvas.FrameRect(r);
    r = r.Inflate(-1, -1);
  }
  edgeLines(r, bevelOuter_);
  edgeLines(r, bevelInner_);
  TRect strip = StripRect();
  if (!strip.IsEmpty()) PaintStrip(canvas, strip);
}

void TPanel::PaintStrip(TCanvas& canvas, const TRect& stripRect) {
  // A handler replaces the default fill entirely; whatever it leaves unpainted shows the panel's
  // colour.
  if (OnStripPaint) {
    OnStripPaint(this, canvas, stripRect);
    return;
  }
  canvas.Brush().SetColor(clBtnFace);
  canvas.FillRect(stripRect);
}

void TPanel::Paint(TCanvas& canvas, const TRect& updateRect) {
  if (!Caption().empty()) {
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    canvas.TextRect(ClientRect(), Caption(),
                    {TTextFormatFlag::tfCenter, TTextFormatFlag::tfVerticalCenter, TTextFormatFlag::tfSingleLine,
                     TTextFormatFlag::tfEndEllipsis});
  }
  // Runs after the caption, so anything the base class paints lands on top of the text.
  TCustomControl::Paint(canvas, updateRect);
}

void TPanel::NonClientMouseDown(TMouseButton button, TShiftState shift, TPoint windowPos) {
  if (StripHitTest(windowPos) && OnStripMouseDown) OnStripMouseDown(this, button, shift, windowPos);
}
void TPanel::NonClientMouseMove(TShiftState shift, TPoint windowPos) {
  // Unlike presses, moves and releases are not tested against the strip, so a drag begun there can
  // still be followed once the pointer has left it. Handlers must check the position themselves if
  // it matters.
  if (OnStripMouseMove) OnStripMouseMove(this, shift, windowPos);
}
void TPanel::NonClientMouseUp(TMouseButton button, TShiftState shift, TPoint windowPos) {
  if (OnStripMouseUp) OnStripMouseUp(this, button, shift, windowPos);
}
TCursor TPanel::NonClientCursor(TPoint windowPos) {
  return StripHitTest(windowPos) ? stripCursor_ : Cursor();
}

}  // namespace ox
