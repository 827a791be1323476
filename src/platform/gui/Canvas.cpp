// TCanvas state handling and the operations that reduce to backend primitives. The flat classic
// look of theme elements is in CanvasClassic.cpp.
#include "orvex/platform/gui/Canvas.h"

#include "orvex/platform/core/Exception.h"
#include "orvex/platform/gui/Bitmap.h"
#include "orvex/platform/gui/ImageList.h"
#include "orvex/platform/gui/Styles.h"

namespace ox {

// Drawing calls share one path: they return early when the clip or shape is empty or the tool is
// clear, resolve their colours, and then call the backend's Do primitives. Text calls also go
// through EnsureFont, which passes the font on when it has changed since the last use. The clip
// stack stores rectangles already intersected with the ones below, so its top alone describes the
// drawable area, and each PushClip needs its PopClip.
const char* ThemedElementName(TThemedElement element) {
  switch (element) {
    case TThemedElement::teHeaderItem: return "HeaderItem";
    case TThemedElement::teCheckBox: return "CheckBox";
    case TThemedElement::teTreeExpandButton: return "TreeExpandButton";
    case TThemedElement::tePushButton: return "PushButton";
    case TThemedElement::teScrollArrowUp: return "ScrollArrowUp";
    case TThemedElement::teScrollArrowDown: return "ScrollArrowDown";
    case TThemedElement::teScrollArrowLeft: return "ScrollArrowLeft";
    case TThemedElement::teScrollArrowRight: return "ScrollArrowRight";
    case TThemedElement::teScrollThumbHorz: return "ScrollThumbHorz";
    case TThemedElement::teScrollThumbVert: return "ScrollThumbVert";
    case TThemedElement::teScrollTrackHorz: return "ScrollTrackHorz";
    case TThemedElement::teScrollTrackVert: return "ScrollTrackVert";
    case TThemedElement::teSizeGrip: return "SizeGrip";
  }
  // A value outside the enumeration ends here. Without a default label a compiler can warn when a
  // new element has no name.
  return "?";
}

TCanvas::TCanvas() {
  // The handler just sets a flag, so several font changes in a row cost one DoSelectFont at the
  // next text call. Replacing this OnChange would leave the backend on the old font. It captures
  // this, which holds because canvases cannot be copied.
  font_.OnChange = [this](TObject*) { fontDirty_ = true; };
}

TCanvas::~TCanvas() = default;

TColor TCanvas::Resolve(TColor color) { return StyleServices().GetSystemColor(color); }

void TCanvas::EnsureFont() {
  if (!fontDirty_) return;
  DoSelectFont(font_.Data());
  // Cleared after the call, so a DoSelectFont that throws is tried again at the next text
  // operation.
  fontDirty_ = false;
}

// ---- Shapes ----

void TCanvas::FillRect(const TRect& rect) {
  if (brush_.Style() == TBrushStyle::bsClear || rect.IsEmpty() || ClipEmpty()) return;
  DoFillRect(rect, Resolve(brush_.Color()));
}

void TCanvas::FrameRect(const TRect& rect) {
  if (brush_.Style() == TBrushStyle::bsClear || rect.IsEmpty() || ClipEmpty()) return;
  TColor c = Resolve(brush_.Color());
  DoFillRect({rect.Left, rect.Top, rect.Right, rect.Top + 1}, c);
  // The strips do not overlap: the sides leave out the corners, and the tests drop strips that
  // would coincide in a thin rectangle. For {0, 0, 4, 3} they are rows 0 and 2 plus one pixel at
  // each end of row 1.
  if (rect.Height() > 1) DoFillRect({rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom}, c);
  if (rect.Height() > 2) {
    DoFillRect({rect.Left, rect.Top + 1, rect.Left + 1, rect.Bottom - 1}, c);
    if (rect.Width() > 1) DoFillRect({rect.Right - 1, rect.Top + 1, rect.Right, rect.Bottom - 1}, c);
  }
}

void TCanvas::Rectangle(const TRect& rect) {
  if (rect.IsEmpty()) return;
  FillRect(rect);
  // Right and Bottom are exclusive, so {0, 0, 10, 5} is outlined through x = 9 and y = 4. The
  // fifth point leads back to the first and closes the outline. It follows the fill, which would
  // otherwise cover it.
  TPoint pts[] = {{rect.Left, rect.Top}, {rect.Right - 1, rect.Top}, {rect.Right - 1, rect.Bottom - 1},
                  {rect.Left, rect.Bottom - 1}, {rect.Left, rect.Top}};
  StrokePolyline(pts);
}

void TCanvas::StrokePolyline(std::span<const TPoint> points) {
  if (points.size() < 2 || pen_.Style() == TPenStyle::psClear || ClipEmpty()) return;
  DoPolyline(points, Resolve(pen_.Color()), pen_.Width(), pen_.Style(), pen_.Mode());
}

void TCanvas::LineTo(int x, int y) {
  TPoint pts[] = {penPos_, {x, y}};
  StrokePolyline(pts);
  // The pen moves even when a clear pen or an empty clip suppressed the line, so a chain of LineTo
  // calls continues from the right place.
  penPos_ = {x, y};
}

void TCanvas::Line(int x1, int y1, int x2, int y2) {
  MoveTo(x1, y1);
  LineTo(x2, y2);
}

void TCanvas::Polyline(std::span<const TPoint> points) {
  StrokePolyline(points);
  if (!points.empty()) penPos_ = points.back();
}

void TCanvas::Polygon(std::span<const TPoint> points) {
  if (points.size() < 3 || ClipEmpty()) return;
  // The fill comes before the outline so that the pen stays visible on the edge. With a brush that
  // is not solid the outline alone is drawn.
  if (brush_.Style() == TBrushStyle::bsSolid) DoPolygon(points, Resolve(brush_.Color()));
  std::vector<TPoint> closed(points.begin(), points.end());
  // Repeating the first point closes the outline: three corners become four points and so three
  // edges.
  closed.push_back(points.front());
  StrokePolyline(closed);
}

// ---- Text ----

int TCanvas::TextAdvance(std::string_view text) {
  if (text.empty()) return 0;
  EnsureFont();
  return DoTextAdvance(text);
}

TTextMetric TCanvas::TextMetrics() {
  EnsureFont();
  return DoTextMetrics();
}

// The text is ignored: one line is as tall as the font, even when it is empty.
int TCanvas::TextHeight(std::string_view) { return TextMetrics().Height; }

TSize TCanvas::TextExtent(std::string_view text) { return {TextAdvance(text), TextHeight(text)}; }

void TCanvas::TextOut(int x, int y, std::string_view text) {
  if (ClipEmpty()) return;
  // DoTextMetrics and DoTextLine are called directly below and rely on the font having been
  // selected here.
  EnsureFont();
  if (brush_.Style() == TBrushStyle::bsSolid)
    DoFillRect(Bounds(x, y, TextAdvance(text), DoTextMetrics().Height), Resolve(brush_.Color()));
  if (!text.empty()) DoTextLine(x, y, text, Resolve(font_.Color()), false);
  // The pen ends at the right edge of the text: from x = 10 an advance of 35 puts it at 45. Under
  // an empty clip the early return leaves it where it was.
  penPos_ = {x + TextAdvance(text), y};
}

void TCanvas::TextOutVertical(int x, int y, std::string_view text) {
  if (ClipEmpty() || text.empty()) return;
  EnsureFont();
  DoTextLineVertical(x, y, text, Resolve(font_.Color()));
}

void TCanvas::DoTextLineVertical(int x, int y, std::string_view text, TColor rgb) {
  // The box is as high as the text is wide and y is its bottom, so subtracting the advance gives
  // the top: y = 100 with an advance of 40 draws at 60.
  DoTextLine(x, y - TextAdvance(text), text, rgb, false);
}

TTextLayout TCanvas::LayoutText(const TRect& rect, std::string_view text, TTextFormat format) {
  return ox::LayoutText(*this, rect, text, format);
}

int TCanvas::TextRect(TRect& rect, std::string_view text, TTextFormat format) {
  TTextLayout layout = LayoutText(rect, text, format);
  // Measuring is finished before the clip is looked at, so it also works while nothing can be
  // drawn.
  if (format.Contains(TTextFormatFlag::tfCalcRect)) {
    rect.Right = rect.Left + layout.Extent.cx;
    rect.Bottom = rect.Top + layout.Extent.cy;
    return layout.Extent.cy;
  }
  if (layout.Lines.empty() || ClipEmpty()) return layout.Extent.cy;
  bool clip = !format.Contains(TTextFormatFlag::tfNoClip);
  if (clip) PushClip(rect);
  // Tested again because the rectangle may lie wholly outside the outer clip. PopClip below still
  // runs in that case and keeps the stack balanced.
  if (!ClipEmpty()) {
    TColor rgb = Resolve(font_.Color());
    bool rtl = format.Contains(TTextFormatFlag::tfRtlReading);
    for (auto& line : layout.Lines) DoTextLine(line.Box.Left, line.Box.Top, line.Text, rgb, rtl);
  }
  if (clip) PopClip();
  return layout.Extent.cy;
}

int TCanvas::TextRect(const TRect& rect, std::string_view text, TTextFormat format) {
  // The copy absorbs the change tfCalcRect makes, so the caller gets just the height.
  TRect r = rect;
  return TextRect(r, text, format);
}

// ---- Clipping ----

void TCanvas::PushClip(const TRect& rect) {
  TRect c = clips_.empty() ? rect : TRect::Intersect(clips_.back(), rect);
  // An empty intersection is stored as the zero rectangle and still pushed, so that the matching
  // PopClip has an entry to remove.
  if (c.IsEmpty()) c = TRect{};
  clips_.push_back(c);
  // The pointer leads into the vector and holds only until the stack next changes.
  DoSetClip(&clips_.back());
}

void TCanvas::PopClip() {
  if (clips_.empty()) throw EInvalidOperation("PopClip without a matching PushClip");
  clips_.pop_back();
  // The entry below was intersected when it was pushed, so it restores the earlier clip without
  // recomputing.
  DoSetClip(clips_.empty() ? nullptr : &clips_.back());
}

// ---- Images ----

void TCanvas::DrawImage(const TImageList& images, int index, int x, int y, bool enabled) {
  if (index < 0 || index >= images.Count() || ClipEmpty()) return;
  DoDrawImage(images, index, x, y, enabled);
}

void TCanvas::DoDrawImage(const TImageList& images, int index, int x, int y, bool enabled) {
  const TBitmap& bmp = enabled ? images.Image(index) : images.GreyedImage(index);
  DoDrawBitmap(Bounds(x, y, bmp.Width(), bmp.Height()), bmp);
}

void TCanvas::Draw(int x, int y, const TGraphic& graphic) {
  StretchDraw(Bounds(x, y, graphic.Width(), graphic.Height()), graphic);
}

void TCanvas::StretchDraw(const TRect& rect, const TGraphic& graphic) {
  auto* bmp = dynamic_cast<const TBitmap*>(&graphic);
  // A graphic that is not a TBitmap is skipped silently, since the image primitive takes bitmaps.
  if (!bmp || bmp->Empty() || rect.IsEmpty() || ClipEmpty()) return;
  DoDrawBitmap(rect, *bmp);
}

void TCanvas::StretchDraw(const TRect& rect, const TPicture& picture) {
  if (const TGraphic* g = picture.Graphic()) StretchDraw(rect, *g);
}

void TCanvas::Blend(const TRect& rect, TColor color, int opacity) {
  // Clamping before the zero test makes a negative opacity draw nothing and 300 count as 255.
  opacity = std::clamp(opacity, 0, 255);
  if (opacity == 0 || rect.IsEmpty() || ClipEmpty()) return;
  DoBlend(rect, Resolve(color), opacity);
}

// ---- Themes ----

void TCanvas::DrawThemeElement(TThemedElement element, TThemedState state, const TRect& rect) {
  if (rect.IsEmpty() || ClipEmpty()) return;
  if (StyleServices().Enabled())
    DoThemeElement(element, state, rect);
  else
    DrawClassicElement(element, state, rect);
}

void TCanvas::DoThemeElement(TThemedElement element, TThemedState state, const TRect& rect) {
  DrawClassicElement(element, state, rect);
}

TSize TCanvas::ThemeElementSize(TThemedElement element) {
  switch (element) {
    // The classic tick uses fixed offsets that fit a box of 13, so another size here needs new
    // offsets there.
    case TThemedElement::teCheckBox: return {13, 13};
    // An odd side gives the plus sign a true middle pixel.
    case TThemedElement::teTreeExpandButton: return {9, 9};
    // These have no natural size: the classic look stretches them over the whole rectangle.
    case TThemedElement::teHeaderItem:
    case TThemedElement::tePushButton: return {0, 0};
    default: return {16, 16};
  }
}

}  // namespace ox
