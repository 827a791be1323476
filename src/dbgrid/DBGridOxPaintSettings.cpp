// TCustomDBGridOx: how the display settings objects change the drawing. Split from
// DBGridOxPaint.cpp, which keeps the cell pipeline and calls in here for the look that
// GridLineParams, SelectionDrawParams, IndicatorParams, IndicatorTitle and the title images and
// orientation decide.
//
// GridLineParams' colour schemes give the line colours unless a colour is set in it:
//   glcsDefaultOx  the base grid's GridLineColor and FixedLineColor;
//   glcsClassicOx  silver data lines, black fixed lines: the old sunken look;
//   glcsFlatOx     data and fixed lines in the button face, no light edge on 3D frames;
//   glcsThemedOx   data lines a quarter of the way from the window colour to the shadow.
// Empty space: VertEmptySpaceStyle fills the indicator column below the last row (none: the grid
// colour; solid: the indicator colour; gradient: from the indicator colour down to the grid
// colour); HorzEmptySpaceStyle carries the title band (and with the grid-wide style the footer
// band too) on past the last column. GridBoundaries closes the data with a line in
// DataBoundaryColor where it ends short of the client edges.
#include <algorithm>

#include "orvex/dbgrid/DBGridOx.h"
#include "orvex/dbgrid/ColumnsOxInt.h"
#include "orvex/platform/gui/Canvas.h"
#include "orvex/platform/gui/ImageList.h"
#include "orvex/platform/gui/Styles.h"

namespace ox {

using OX = TDBGridOxOption;
using Scheme = TDBGridLinesColorSchemeOx;

namespace {

void FillSolid(TCanvas& c, const TRect& r, TColor color) {
  c.Brush().SetStyle(TBrushStyle::bsSolid);
  c.Brush().SetColor(color);
  c.FillRect(r);
}

// Top to bottom, one band a pixel high each: the canvases have no gradient of their own.
void FillVertGradient(TCanvas& c, const TRect& r, TColor from, TColor to) {
  const TColor a = TCanvas::Resolve(from), b = TCanvas::Resolve(to);
  const int h = r.Height();
  c.Brush().SetStyle(TBrushStyle::bsSolid);
  for (int y = 0; y < h; ++y) {
    c.Brush().SetColor(BlendColors(a, b, h > 1 ? y * 255 / (h - 1) : 0));
    c.FillRect({r.Left, r.Top + y, r.Right, r.Top + y + 1});
  }
}

}  // namespace

// ---- line colours ------------------------------------------------------------------------------

TColor TCustomDBGridOx::ActualDataLineColor(bool vert) const {
  const TColor set = vert ? gridLineParams_.DataVertColor() : gridLineParams_.DataHorzColor();
  if (set != clDefault) return set;
  switch (gridLineParams_.ColorScheme()) {
    case Scheme::glcsClassicOx: return clSilver;
    case Scheme::glcsFlatOx: return clBtnFace;
    case Scheme::glcsThemedOx:
      return BlendColors(TCanvas::Resolve(clWindow), TCanvas::Resolve(clBtnShadow), 64);
    case Scheme::glcsDefaultOx: break;
  }
  return GridLineColor();
}

TColor TCustomDBGridOx::ActualFixedLineColor() const {
  if (gridLineParams_.DarkColor() != clDefault) return gridLineParams_.DarkColor();
  switch (gridLineParams_.ColorScheme()) {
    case Scheme::glcsClassicOx: return clBlack;
    case Scheme::glcsFlatOx: return clBtnFace;
    case Scheme::glcsThemedOx: return clBtnShadow;
    case Scheme::glcsDefaultOx: break;
  }
  return FixedLineColor();
}

TColor TCustomDBGridOx::ActualBrightColor() const {
  if (gridLineParams_.BrightColor() != clDefault) return gridLineParams_.BrightColor();
  return gridLineParams_.ColorScheme() == Scheme::glcsFlatOx ? clBtnFace : clBtnHighlight;
}

// ---- titles ------------------------------------------------------------------------------------

TImageList* TCustomDBGridOx::TitleImages() const { return static_cast<TImageList*>(titleImages_.Get()); }

void TCustomDBGridOx::SetTitleImages(TImageList* images) {
  if (images == TitleImages()) return;
  titleImages_ = TWeakRef(images);
  LayoutChanged();
}

int TCustomDBGridOx::VerticalTitlesHeight(TCanvas& canvas) {
  int longest = 0;
  for (int i = 0; i < columns_->Count(); ++i) {
    TColumnOx* column = columns_->Items(i);
    if (!column->Visible() || column->Title().Orientation() != TTextOrientationOx::tohVertical) continue;
    String caption = column->Title().Caption();
    if (useMultiTitle_) caption = caption.substr(caption.rfind('|') == String::npos ? 0 : caption.rfind('|') + 1);
    columns_detail::TCanvasFontScope scope(canvas, column->Title().Font().Data());
    longest = std::max(longest, canvas.TextWidth(caption));
  }
  // The text keeps the title's margins at both ends.
  return longest > 0 ? longest + 2 * 3 + GridLineWidth() : 0;
}

void TCustomDBGridOx::DrawTitleText(TCanvas& canvas, TColumnOx& column, TRect r, const String& caption) {
  TColumnTitleOx& title = column.Title();
  TImageList* images = TitleImages();
  const int index = title.ImageIndex();
  if (images && index >= 0 && index < images->Count()) {
    // The image alone is centred; beside the caption it comes first.
    if (!title.ShowImageAndText() || caption.empty()) {
      canvas.DrawImage(*images, index, r.Left + (r.Width() - images->Width()) / 2,
                       r.Top + (r.Height() - images->Height()) / 2);
      return;
    }
    canvas.DrawImage(*images, index, r.Left, r.Top + (r.Height() - images->Height()) / 2);
    r.Left += images->Width() + 2;
  }
  if (caption.empty() || r.IsEmpty()) return;
  canvas.Font().Assign(title.Font());
  canvas.Font().SetColor(ReadableColor(title.Font().Color(), title.Color()));
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  if (title.Orientation() == TTextOrientationOx::tohVertical) {
    // Read bottom to top, at the foot of the title, placed across the column by its alignment.
    const int w = canvas.TextHeight(caption);
    int x = r.Left + (r.Width() - w) / 2;
    if (title.Alignment() == TAlignment::taLeftJustify) x = r.Left;
    if (title.Alignment() == TAlignment::taRightJustify) x = r.Right - w;
    TClipScope clip(canvas, r);
    canvas.TextOutVertical(x, r.Bottom - 3, caption);
  } else {
    TTextFormat f{TTextFormatFlag::tfVerticalCenter, TTextFormatFlag::tfSingleLine};
    f += title.Alignment() == TAlignment::taRightJustify ? TTextFormatFlag::tfRight
         : title.Alignment() == TAlignment::taCenter     ? TTextFormatFlag::tfCenter
                                                         : TTextFormatFlag::tfLeft;
    if (title.EndEllipsis()) f += TTextFormatFlag::tfEndEllipsis;
    canvas.TextRect(r, caption, f);
  }
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
}

// ---- the indicator -----------------------------------------------------------------------------

void TCustomDBGridOx::FillIndicatorCell(TCanvas& canvas, const TRect& rect, TColor color) {
  switch (indicatorParams_.FillStyle()) {
    case TCellFillStyleOx::cfstThemedOx: canvas.DrawThemeElement(TThemedElement::teHeaderItem, {}, rect); break;
    case TCellFillStyleOx::cfstGradientOx:
      FillVertGradient(canvas, rect, TCanvas::Resolve(clBtnHighlight), color);
      break;
    default: FillSolid(canvas, rect, color); break;
  }
}

void TCustomDBGridOx::DrawIndicatorTitle(TCanvas& canvas, const TRect& rect, TColor color) {
  // A title that acts as a button looks like one.
  if (indicatorTitle_.TitleButton())
    canvas.DrawThemeElement(TThemedElement::teHeaderItem, {}, rect);
  if (!indicatorTitle_.ShowDropDownSign()) return;
  const TColor ink = ReadableColor(clWindowText, color, 3.0);
  const int cx = rect.Left + rect.Width() / 2, cy = rect.Top + rect.Height() / 2;
  std::vector<TPoint> tri{{cx - 3, cy - 1}, {cx + 3, cy - 1}, {cx, cy + 2}};
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(ink);
  canvas.Pen().SetColor(ink);
  canvas.Polygon(tri);
}

// ---- selection ---------------------------------------------------------------------------------

TColor TCustomDBGridOx::FillSelectedCell(TCanvas& canvas, const TRect& rect, TColor normal, TColor selected) {
  // The themed styles lay the selection over the cell's own colour instead of replacing it.
  int opacity = 0;
  switch (selectionDrawParams_.SelectionStyle()) {
    case TGridSelectionDrawStyleOx::gsdsGridThemedOx: opacity = 112; break;
    case TGridSelectionDrawStyleOx::gsdsListViewThemedOx: opacity = 64; break;
    default: break;
  }
  if (opacity == 0) {
    FillSolid(canvas, rect, selected);
    return selected;
  }
  FillSolid(canvas, rect, normal);
  canvas.Blend(rect, selected, opacity);
  if (selectionDrawParams_.SelectionStyle() == TGridSelectionDrawStyleOx::gsdsListViewThemedOx) {
    canvas.Brush().SetColor(selected);
    canvas.FrameRect(rect);
  }
  return BlendColors(TCanvas::Resolve(normal), TCanvas::Resolve(selected), opacity);
}

// ---- empty space and boundaries ----------------------------------------------------------------

bool TCustomDBGridOx::DrawEmptySpaceStyles(TCanvas& canvas, const TRect& rect) {
  const TGridAxisDataOx& h = HorzAxis();
  const TGridAxisDataOx& v = VertAxis();
  bool drawn = false;
  const TRect logical = LogicalToClient(rect);
  // Below the last row: the indicator column goes on down.
  const TDrawEmptySpaceStyle vs = gridLineParams_.VertEmptySpaceStyle();
  if (indicatorOffset_ > 0 && vs != TDrawEmptySpaceStyle::dessNonOx && logical.Top >= v.RolInClientBoundary()) {
    const TRect cell = LogicalToClient(CellRect(0, 0));
    TRect part = TRect::Intersect(logical, {cell.Left, logical.Top, cell.Right, logical.Bottom});
    if (!part.IsEmpty()) {
      FillSolid(canvas, rect, Color());
      const TColor ind = indicatorParams_.Color() == clDefault ? FixedColor() : indicatorParams_.Color();
      if (vs == TDrawEmptySpaceStyle::dessSolidOx)
        FillSolid(canvas, LogicalToClient(part), ind);
      else
        FillVertGradient(canvas, LogicalToClient(part), ind, Color());
      drawn = true;
    }
  }
  // Right of the last column: the title band, and with the grid-wide style the footer band.
  const TDBGridHorzEmptySpaceStyleOx hs = gridLineParams_.HorzEmptySpaceStyle();
  if (hs != TDBGridHorzEmptySpaceStyleOx::deshNonOx && logical.Left >= h.RolInClientBoundary()) {
    if (!drawn) FillSolid(canvas, rect, Color());
    drawn = true;
    auto band = [&](int top, int bottom, TColor color, bool frame) {
      TRect part = TRect::Intersect(logical, {logical.Left, top, logical.Right, bottom});
      if (part.IsEmpty()) return;
      FillSolid(canvas, LogicalToClient(part), color);
      if (frame) Draw3DFrame(canvas, LogicalToClient(part));
    };
    if (topDataOffset_ > 0) {
      const int bottom = CellRect(0, topDataOffset_ - 1).Bottom;
      band(CellRect(0, 0).Top, bottom - GridLineWidth(), FixedColor(), oxOptions_.Contains(OX::dghFixed3D));
      band(bottom - GridLineWidth(), bottom, ActualFixedLineColor(), false);
    }
    if (hs == TDBGridHorzEmptySpaceStyleOx::deshExtendGridWideSpaceOx && FullFooterRowCount() > 0)
      band(v.ContraCelsStart(), v.GridClientStop(), FooterColor(), oxOptions_.Contains(OX::dghFooter3D));
  }
  return drawn;
}

void TCustomDBGridOx::PaintGridBoundaries(TCanvas& canvas, const TRect& update) {
  if (!gridLineParams_.GridBoundaries()) return;
  const TGridAxisDataOx& h = HorzAxis();
  const TGridAxisDataOx& v = VertAxis();
  const TColor color =
      gridLineParams_.DataBoundaryColor() != clDefault ? gridLineParams_.DataBoundaryColor() : ActualFixedLineColor();
  const int right = h.RolInClientBoundary(), bottom = v.RolInClientBoundary();
  TClipScope clip(canvas, update);
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(color);
  // Where the data stops short of the client's edge, the first pixel of the empty space.
  if (right < h.ContraStart()) canvas.FillRect(LogicalToClient(TRect{right, v.GridClientStart(), right + 1, std::min(bottom + 1, v.GridClientStop())}));
  if (bottom < v.ContraStart()) canvas.FillRect(LogicalToClient(TRect{h.GridClientStart(), bottom, std::min(right, h.ContraStart()), bottom + 1}));
}

}  // namespace ox
