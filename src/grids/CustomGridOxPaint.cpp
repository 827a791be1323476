// TCustomGridOx painting. Every client pixel belongs to exactly one painter, so that any part of
// the control can be repainted on its own and give the same pixels as a full paint (which is
// what scrolling by moving pixels relies on). Per axis the grid area splits into
//   fixed [GridClientStart, min(FixedBoundary, ContraStart))
//   rolling [FixedBoundary, ContraStart): cells up to RolInClientBoundary, empty space after
//   contra line [ContraStart, ContraStart + line) and contra cells [.. , GridClientStop)
// and outside the grid area lie the margins (and the strips under the scroll bars).
#include <algorithm>

#include "orvex/grids/CustomGridOx.h"
#include "orvex/platform/gui/Canvas.h"

namespace ox {

using G = TGridOptionOx;

namespace {
enum Part { kFixed = 0, kRol = 1, kContra = 2 };
}

// Logical spans of one axis, clipped to the grid area.
struct TCustomGridOx::AxisParts {
  const TGridAxisDataOx* axis = nullptr;
  bool empty = false;
  int gcs = 0, gcstop = 0, fb = 0, cs = 0, ricb = 0, line = 0;
  TGridAxisSpanOx span[3];    // fixed, rolling, contra cells
  TGridAxisSpanOx lineSpan;   // the contra boundary line
  TGridAxisSpanOx emptySpan;  // rolling area after the last cell

  static TGridAxisSpanOx Clip(int a, int b, int lo, int hi) {
    a = std::max(a, lo), b = std::min(b, hi);
    return b > a ? TGridAxisSpanOx{a, b} : TGridAxisSpanOx{0, 0};
  }

  AxisParts(const TGridAxisDataOx& a, bool isEmpty) : axis(&a), empty(isEmpty) {
    gcs = a.GridClientStart();
    gcstop = a.GridClientStop();
    fb = a.FixedBoundary();
    cs = a.ContraStart();
    line = a.ContraCelsStart() - cs;
    ricb = a.RolInClientBoundary();
    span[kFixed] = Clip(gcs, std::min(fb, cs), gcs, gcstop);
    span[kRol] = Clip(fb, cs, gcs, gcstop);
    lineSpan = Clip(cs, cs + line, gcs, gcstop);
    span[kContra] = Clip(cs + line, gcstop, gcs, gcstop);
    emptySpan = span[kRol].Empty() ? TGridAxisSpanOx{0, 0} : Clip(ricb, cs, fb, cs);
    if (empty) {
      // Nothing but empty space on this axis.
      span[kFixed] = span[kContra] = lineSpan = {0, 0};
      span[kRol] = Clip(gcs, gcstop, gcs, gcstop);
      emptySpan = span[kRol];
      ricb = gcs;
    }
  }

  // Calls f(index, start, len) for the cells of a part that show within [lo, hi).
  template <typename F>
  void ForEach(int part, int lo, int hi, F&& f) const {
    if (empty) return;
    const TGridAxisDataOx& a = *axis;
    lo = std::max(lo, span[part].Start);
    hi = std::min(hi, span[part].Stop);
    if (lo >= hi) return;
    if (part == kFixed) {
      for (std::int32_t i = 0; i < a.FixedCelCount(); ++i) {
        int start = static_cast<int>(gcs + a.GetFixedCelPos(i));
        int len = a.GetFixedCelLens(i);
        if (start >= hi) break;
        if (len > 0 && start + len > lo) f(i, start, len);
      }
    } else if (part == kRol) {
      std::int64_t origin = static_cast<std::int64_t>(fb) - a.RolStartVisPos();
      for (std::int32_t r = a.RolStartVisCel(); r <= a.RolLastVisCel() && r < a.RolCelCount(); ++r) {
        std::int64_t start = origin + a.GetRolLocCelPosArr(r);
        if (start >= hi) break;
        int len = a.GetRolCelLens(r);
        if (len > 0 && start + len > lo) f(a.FixedCelCount() + r, static_cast<int>(start), len);
      }
    } else {
      int base = a.ContraCelsStart();
      for (std::int32_t i = 0; i < a.ContraCelCount(); ++i) {
        int start = static_cast<int>(base + a.GetContraCelPos(i));
        int len = a.GetContraCelLens(i);
        if (start >= hi) break;
        if (len > 0 && start + len > lo) f(a.CelCount() + i, start, len);
      }
    }
  }
};

void TCustomGridOx::Paint(TCanvas& canvas, const TRect& updateRect) {
  if (PaintLocked()) {
    paintSkipped_ = true;
    return;
  }
  if (updateRect.Contains(pendingInvalid_)) pendingInvalid_ = {};
  if (!bufferedPaint_) {
    PaintGrid(canvas, updateRect);
  } else {
    int w = ClientWidth(), h = ClientHeight();
    if (w <= 0 || h <= 0) return;
    if (!buffer_) buffer_ = std::make_unique<TBitmap>();
    if (buffer_->Width() != w || buffer_->Height() != h) buffer_->SetSize(w, h);
    TCanvas& bc = buffer_->Canvas();
    bc.Font().Assign(canvas.Font());
    {
      TClipScope clip(bc, updateRect);
      PaintGrid(bc, updateRect);
    }
    buffer_->Touch();
    canvas.Draw(0, 0, *buffer_);
  }
  ++paintCount_;
}

void TCustomGridOx::PaintNonClient(TCanvas& canvas, const TRect& windowRect) {
  if (borderStyle_ != TBorderStyle::bsSingle) return;
  canvas.Brush().SetColor(clBtnShadow);
  canvas.FrameRect(windowRect);
}

void TCustomGridOx::PaintGrid(TCanvas& canvas, const TRect& update) {
  horzAxis_->CheckUpdateRolCelPosArr();
  vertAxis_->CheckUpdateRolCelPosArr();
  AxisParts h(*horzAxis_, horzEmpty_), v(*vertAxis_, vertEmpty_);
  if (BackgroundShowing()) PaintBackgroundPicture(canvas, update);
  PaintArea(canvas, update, h, kFixed, v, kFixed);
  PaintArea(canvas, update, h, kRol, v, kFixed);
  PaintArea(canvas, update, h, kFixed, v, kRol);
  PaintArea(canvas, update, h, kRol, v, kRol);
  PaintArea(canvas, update, h, kContra, v, kFixed);
  PaintArea(canvas, update, h, kContra, v, kRol);
  PaintContraLines(canvas, update, h, v, true);
  PaintArea(canvas, update, h, kFixed, v, kContra);
  PaintArea(canvas, update, h, kRol, v, kContra);
  PaintContraLines(canvas, update, h, v, false);
  PaintArea(canvas, update, h, kContra, v, kContra);
  PaintEmptySpace(canvas, update, h, v);
  PaintOutBoundary(canvas, update);
  PaintDragLines(canvas);
}

void TCustomGridOx::PaintArea(TCanvas& canvas, const TRect& update, const AxisParts& h, int hPart,
                              const AxisParts& v, int vPart) {
  TRect area{h.span[hPart].Start, v.span[vPart].Start, h.span[hPart].Stop, v.span[vPart].Stop};
  if (area.IsEmpty()) return;
  TRect phys = TRect::Intersect(LogicalToClient(area), update);
  if (phys.IsEmpty()) return;
  // The update rectangle in logical coordinates, to skip cells outside it.
  TRect lu = LogicalToClient(phys);
  TClipScope clip(canvas, phys);
  h.ForEach(hPart, lu.Left, lu.Right, [&](std::int32_t col, int x, int w) {
    v.ForEach(vPart, lu.Top, lu.Bottom, [&](std::int32_t row, int y, int ht) {
      PaintCellWithLines(canvas, col, row, {x, y, x + w, y + ht});
    });
  });
}

bool TCustomGridOx::HasVertLines(bool fixedCell) const {
  return options_.Contains(fixedCell ? G::goFixedVertLineOx : G::goVertLineOx);
}
bool TCustomGridOx::HasHorzLines(bool fixedCell) const {
  return options_.Contains(fixedCell ? G::goFixedHorzLineOx : G::goHorzLineOx);
}

void TCustomGridOx::PaintCellWithLines(TCanvas& canvas, std::int32_t col, std::int32_t row, const TRect& cell) {
  TGridDrawStateOx state = CellDrawState(col, row);
  bool fixed = state.Contains(TGridDrawStateItemOx::gdFixedOx);
  bool vl = HasVertLines(fixed) && gridLineWidth_ > 0;
  bool hl = HasHorzLines(fixed) && gridLineWidth_ > 0;
  // A part of the grid (footer rows, say) may turn its lines on against the grid options.
  if (gridLineWidth_ > 0) CellLines(col, row, vl, hl);
  TRect inner = cell;
  if (vl) inner.Right = std::max(inner.Left, inner.Right - gridLineWidth_);
  if (hl) inner.Bottom = std::max(inner.Top, inner.Bottom - gridLineWidth_);
  if (!inner.IsEmpty()) {
    TRect r = LogicalToClient(inner);
    // Each cell is clipped to itself, so what a cell draws never depends on the paint order of
    // its neighbours.
    TClipScope clip(canvas, r);
    DrawCell(canvas, col, row, r, state);
  }
  if (vl || hl) {
    TColor vc = fixed ? fixedLineColor_ : gridLineColor_, hc = vc;
    CellLineColors(col, row, vc, hc);
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    canvas.Brush().SetColor(vc);
    if (vl) canvas.FillRect(LogicalToClient({inner.Right, cell.Top, cell.Right, cell.Bottom}));
    canvas.Brush().SetColor(hc);
    if (hl) canvas.FillRect(LogicalToClient({cell.Left, inner.Bottom, inner.Right, cell.Bottom}));
  }
}

void TCustomGridOx::DrawCell(TCanvas& canvas, std::int32_t col, std::int32_t row, const TRect& rect,
                             TGridDrawStateOx state) {
  bool fixed = state.Contains(TGridDrawStateItemOx::gdFixedOx);
  bool selected = state.Contains(TGridDrawStateItemOx::gdSelectedOx);
  if (fixed || selected || !BackgroundShowing()) {
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    canvas.Brush().SetColor(fixed ? fixedColor_ : selected ? clHighlight : Color());
    canvas.FillRect(rect);
  }
  if (state.Contains(TGridDrawStateItemOx::gdFocusedOx)) {
    canvas.Brush().SetColor(selected ? clHighlightText : clHighlight);
    canvas.FrameRect(rect);
  }
  if (OnDrawCell) OnDrawCell(this, canvas, col, row, rect, state);
}

void TCustomGridOx::DrawEmptyArea(TCanvas& canvas, const TRect& rect) {
  if (BackgroundShowing()) return;
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(Color());
  canvas.FillRect(rect);
}

void TCustomGridOx::PaintContraLines(TCanvas& canvas, const TRect& update, const AxisParts& h, const AxisParts& v,
                                     bool vertLine) {
  // The vertical boundary line runs the whole grid height, the horizontal one the whole width;
  // where they cross both draw the same colour.
  TRect r = vertLine ? TRect{h.lineSpan.Start, v.gcs, h.lineSpan.Stop, v.gcstop}
                     : TRect{h.gcs, v.lineSpan.Start, h.gcstop, v.lineSpan.Stop};
  if (r.IsEmpty()) return;
  TRect phys = TRect::Intersect(LogicalToClient(r), update);
  if (phys.IsEmpty()) return;
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(fixedLineColor_);
  canvas.FillRect(phys);
}

void TCustomGridOx::PaintEmptySpace(TCanvas& canvas, const TRect& update, const AxisParts& h, const AxisParts& v) {
  auto fill = [&](const TRect& logical) {
    if (logical.IsEmpty()) return;
    TRect phys = TRect::Intersect(LogicalToClient(logical), update);
    if (phys.IsEmpty()) return;
    TClipScope clip(canvas, phys);
    DrawEmptyArea(canvas, LogicalToClient(logical));
  };
  // Right of the last column, every row band but the horizontal boundary line.
  if (!h.emptySpan.Empty()) {
    fill({h.emptySpan.Start, v.gcs, h.emptySpan.Stop, v.lineSpan.Empty() ? v.gcstop : v.lineSpan.Start});
    if (!v.lineSpan.Empty()) fill({h.emptySpan.Start, v.lineSpan.Stop, h.emptySpan.Stop, v.gcstop});
  }
  // Below the last row, left of the empty columns and in the contra columns.
  if (!v.emptySpan.Empty()) {
    int ys = v.emptySpan.Start, ye = v.emptySpan.Stop;
    int leftEnd = h.emptySpan.Empty() ? (h.lineSpan.Empty() ? h.gcstop : h.lineSpan.Start) : h.emptySpan.Start;
    fill({h.gcs, ys, leftEnd, ye});
    if (!h.lineSpan.Empty()) fill({h.lineSpan.Stop, ys, h.gcstop, ye});
    if (options_.Contains(G::goExtendVertLinesOx) && gridLineWidth_ > 0 && !h.empty) {
      // The columns' vertical lines go on down through the empty rows.
      TRect band = TRect::Intersect(LogicalToClient({h.gcs, ys, h.gcstop, ye}), update);
      if (!band.IsEmpty()) {
        TClipScope clip(canvas, band);
        TRect lu = LogicalToClient(band);
        for (int part : {kFixed, kRol, kContra}) {
          h.ForEach(part, lu.Left, lu.Right, [&](std::int32_t col, int x, int w) {
            bool fixed = col < horzAxis_->FixedCelCount() - horzAxis_->FrozenCelCount();
            if (!HasVertLines(fixed)) return;
            TClipScope cellClip(canvas, LogicalToClient(TRect{h.span[part].Start, ys, h.span[part].Stop, ye}));
            canvas.Brush().SetStyle(TBrushStyle::bsSolid);
            canvas.Brush().SetColor(fixed ? fixedLineColor_ : gridLineColor_);
            int l = std::max(x, x + w - gridLineWidth_);
            canvas.FillRect(LogicalToClient({l, ys, x + w, ye}));
          });
        }
      }
    }
  }
}

void TCustomGridOx::DrawOutBoundaryData(TCanvas& canvas, TGridOutBoundarySideOx, const TRect& rect) {
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(Color());
  canvas.FillRect(rect);
}

void TCustomGridOx::PaintOutBoundary(TCanvas& canvas, const TRect& update) {
  TRect all = ClientRect();
  TRect g = GridClientRect();
  if (g.IsEmpty()) g = {all.Left, all.Top, all.Left, all.Top};
  using P = TCornerDrawPriorityOx;
  const P horzP = P::crpHorizontalDataPriorityOx;
  const TGridOutBoundaryDataOx& ob = outBoundary_;
  // Strips in client coordinates; each corner goes to the strip its priority names.
  int topL = ob.TopLeftCornerPriority() == horzP ? all.Left : g.Left;
  int topR = ob.TopRightCornerPriority() == horzP ? all.Right : g.Right;
  int botL = ob.BottomLeftCornerPriority() == horzP ? all.Left : g.Left;
  int botR = ob.BottomRightCornerPriority() == horzP ? all.Right : g.Right;
  struct Strip {
    TGridOutBoundarySideOx side;
    TRect r;
  };
  const Strip strips[] = {
      {TGridOutBoundarySideOx::obsTopOx, {topL, all.Top, topR, g.Top}},
      {TGridOutBoundarySideOx::obsBottomOx, {botL, g.Bottom, botR, all.Bottom}},
      {TGridOutBoundarySideOx::obsLeftOx,
       {all.Left, topL == all.Left ? g.Top : all.Top, g.Left, botL == all.Left ? g.Bottom : all.Bottom}},
      {TGridOutBoundarySideOx::obsRightOx,
       {g.Right, topR == all.Right ? g.Top : all.Top, all.Right, botR == all.Right ? g.Bottom : all.Bottom}},
  };
  for (const Strip& s : strips) {
    TRect phys = TRect::Intersect(s.r, update);
    if (phys.IsEmpty()) continue;
    TClipScope clip(canvas, phys);
    DrawOutBoundaryData(canvas, s.side, s.r);
  }
}

void TCustomGridOx::PaintDragLines(TCanvas& canvas) {
  TRect r = DragLineRect();
  if (r.IsEmpty()) return;
  if (gridState_ == TGridStateOx::gsColSizingOx || gridState_ == TGridStateOx::gsRowSizingOx) {
    // Inverted, so the line shows over any colour.
    canvas.Pen().SetMode(TPenMode::pmNot);
    canvas.Pen().SetWidth(1);
    canvas.Pen().SetStyle(TPenStyle::psSolid);
    if (gridState_ == TGridStateOx::gsColSizingOx)
      canvas.Line(r.Left, r.Top, r.Left, r.Bottom);
    else
      canvas.Line(r.Left, r.Top, r.Right, r.Top);
    canvas.Pen().SetMode(TPenMode::pmCopy);
  } else {
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    canvas.Brush().SetColor(clHighlight);
    canvas.FillRect(r);
  }
}

void TCustomGridOx::DrawBackground(TCanvas& canvas, const TRect& area) {
  const TPicture& pic = background_.Picture();
  const TGraphic* graphic = pic.Graphic();
  if (!graphic) return;
  TRect first = background_.PictureRect(area);
  if (first.IsEmpty()) return;
  if (background_.Placement() != TImagePlacementOx::ipTileOx) {
    canvas.StretchDraw(first, pic);
    return;
  }
  TRect clipTo = area.Inflate(-background_.HorzMargin(), -background_.VertMargin());
  TRect visible = TRect::Intersect(clipTo, canvas.HasClip() ? canvas.ClipRect() : clipTo);
  if (visible.IsEmpty()) return;
  TClipScope clip(canvas, clipTo);
  int w = first.Width(), hgt = first.Height();
  // Only the tiles that meet the visible part.
  int x0 = first.Left + std::max(0, (visible.Left - first.Left) / w) * w;
  int y0 = first.Top + std::max(0, (visible.Top - first.Top) / hgt) * hgt;
  for (int y = y0; y < visible.Bottom; y += hgt)
    for (int x = x0; x < visible.Right; x += w) canvas.Draw(x, y, *graphic);
}

void TCustomGridOx::PaintBackgroundPicture(TCanvas& canvas, const TRect& update) {
  TRect g = GridClientRect();
  TRect phys = TRect::Intersect(g, update);
  if (phys.IsEmpty()) return;
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(Color());
  canvas.FillRect(phys);
  TClipScope clip(canvas, phys);
  DrawBackground(canvas, g);
}

}  // namespace ox
