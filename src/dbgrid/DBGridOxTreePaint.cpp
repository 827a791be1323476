// Painting the tree area of a data cell (DBGridOxTree.h), split off from DBGridOxTree.cpp, which
// keeps the rules and the clicks. The area is drawn in logical coordinates from the cell's
// leading edge and mirrored for right to left. Lines are dotted; each dot sits where the sum of
// its x in the cell and its y in the scrolled rows is even, so dots line up from row to row and
// stay put when rows scroll by pixels (with an odd row height, a top row of odd index starts the
// pattern one pixel later).
#include <algorithm>

#include "orvex/data/IMemTableOx.h"
#include "orvex/dbgrid/DBGridOx.h"
#include "orvex/dbgrid/DBGridOxTree.h"
#include "orvex/platform/gui/Canvas.h"
#include "orvex/platform/gui/Styles.h"

namespace ox {

using E = TTreeNodeElementOx;
using G = TTreeViewGlyphStyleOx;
using O = TDBGridOption;

namespace {

constexpr int kButtonSize = 9;

// One cell's geometry: logical x offsets from the leading edge map to client pixels.
struct TTreeCellGeometry {
  TRect Cell;   // client rectangle, the row-line strip included when the tree owns it
  int Bottom;   // bottom of the cell proper (the strip starts here)
  bool Rtl;
  int DotBase;  // added to x offset + client y: even sums get a dot

  int X(int dx) const { return Rtl ? Cell.Right - 1 - dx : Cell.Left + dx; }
  // Client rectangle of the logical span [a, b) x [top, bottom).
  TRect Span(int a, int b, int top, int bottom) const {
    return Rtl ? TRect{Cell.Right - b, top, Cell.Right - a, bottom} : TRect{Cell.Left + a, top, Cell.Left + b, bottom};
  }
  bool Dot(int dx, int y) const { return ((dx + y + DotBase) & 1) == 0; }
};

void FillSolid(TCanvas& c, const TRect& r, TColor color) {
  if (r.IsEmpty()) return;
  c.Brush().SetStyle(TBrushStyle::bsSolid);
  c.Brush().SetColor(color);
  c.FillRect(r);
}

// Dotted lines in the brush colour, set by the caller.
void DotsDown(TCanvas& c, const TTreeCellGeometry& g, int dx, int top, int bottom) {
  const int x = g.X(dx);
  for (int y = top; y < bottom; ++y)
    if (g.Dot(dx, y)) c.FillRect({x, y, x + 1, y + 1});
}

void DotsAcross(TCanvas& c, const TTreeCellGeometry& g, int from, int to, int y) {
  for (int dx = from; dx < to; ++dx)
    if (g.Dot(dx, y)) {
      const int x = g.X(dx);
      c.FillRect({x, y, x + 1, y + 1});
    }
}

void DrawButton(TCanvas& c, const TTreeCellGeometry& g, G style, bool expanded, int cx, int cy, TColor line,
                TColor ink, TColor background) {
  const int half = kButtonSize / 2;
  const TRect box = g.Span(cx - half, cx + half + 1, cy - half, cy + half + 1);
  switch (style) {
    case G::tvgsThemedOx: {
      TThemedState state;
      if (expanded) state += TThemedStateItem::tsExpanded;
      c.DrawThemeElement(TThemedElement::teTreeExpandButton, state, box);
      break;
    }
    case G::tvgsExplorerThemedOx: {
      // A triangle: pointing ahead when collapsed, down when expanded.
      std::vector<TPoint> tri;
      if (expanded)
        tri = {{g.X(cx - 3), cy - 1}, {g.X(cx + 3), cy - 1}, {g.X(cx), cy + 2}};
      else
        tri = {{g.X(cx - 1), cy - 3}, {g.X(cx - 1), cy + 3}, {g.X(cx + 2), cy}};
      c.Brush().SetStyle(TBrushStyle::bsSolid);
      c.Brush().SetColor(expanded ? ink : line);
      c.Pen().SetColor(expanded ? ink : line);
      c.Polygon(tri);
      break;
    }
    default: {
      FillSolid(c, box, background);
      c.Brush().SetColor(line);
      c.FrameRect(box);
      FillSolid(c, g.Span(cx - 2, cx + 3, cy, cy + 1), ink);
      if (!expanded) FillSolid(c, g.Span(cx, cx + 1, cy - 2, cy + 3), ink);
    }
  }
}

}  // namespace

TRect TCustomDBGridOx::DrawTreeArea(TCanvas& canvas, std::int32_t col, std::int32_t row, const TRect& cell,
                                    TColor background) {
  const bool strip = TreeOwnsRowLine(col, row);
  const int lineWidth = strip ? GridLineWidth() : 0;
  TTreeCellGeometry g{cell, cell.Bottom - lineWidth, UseRightToLeftAlignment(),
                      static_cast<int>((TopPos() - VertAxis().FixedBoundary()) & 1)};
  TTreeRowInfoOx& info = treeRow_;
  ReadTreeRow(info, cell.Width() / kTreeSlotWidthOx + 1);
  const int width = std::min(TreeAreaWidthOx(info.Level), cell.Width());
  TColor rowLine = GridLineColor(), vertLine = rowLine;
  CellLineColors(col, row, vertLine, rowLine);
  // The row line after the area; the area's part is decided slot by slot.
  if (strip) FillSolid(canvas, g.Span(width, cell.Width(), g.Bottom, cell.Bottom), rowLine);
  TRect content = g.Span(width, cell.Width(), cell.Top, g.Bottom);
  if (width <= 0) return content;

  const bool lines = treeViewParams_->ShowTreeLines();
  const G style = treeViewParams_->ActualGlyphStyle();
  const TColor lineColor = ReadableColor(style == G::tvgsExplorerThemedOx ? clGrayText : clBtnShadow, background, 2.0);
  const TColor ink = ReadableColor(clWindowText, background, 4.5);
  const bool boundaryKept = gridLineParams_.GridBoundaries();
  const int top = cell.Top, bottom = g.Bottom;
  const int cy = top + (bottom - top - 1) / 2;
  FillSolid(canvas, g.Span(0, width, top, bottom), background);
  for (int slot = 1; slot <= info.Level; ++slot) {
    const int left = (slot - 1) * kTreeSlotWidthOx;
    if (left >= width) break;
    const int right = left + kTreeSlotWidthOx;
    const int cx = left + kTreeSlotWidthOx / 2 - 1;
    const E e = TreeSlotElementOx(info, slot, lines);
    if (strip)
      FillSolid(canvas, g.Span(left, right, bottom, cell.Bottom),
                TreeRowLineCoveredOx(info, slot, boundaryKept) ? background : rowLine);
    if (e == E::tneEmptyOx) continue;
    const bool button = TreeElementIsButtonOx(e);
    const int half = kButtonSize / 2;
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    canvas.Brush().SetColor(lineColor);
    if (TreeElementLineUpOx(e)) DotsDown(canvas, g, cx, top, button ? cy - half : cy);
    if (TreeElementLineDownOx(e)) DotsDown(canvas, g, cx, button ? cy + half + 1 : cy, cell.Bottom);
    if (e == E::tneVertLineOx) continue;
    if (TreeElementIsBranchOx(e) || (button && e != E::tneMinusOx && e != E::tnePlusOx))
      DotsAcross(canvas, g, button ? cx + half + 1 : cx, right, cy);
    if (button) {
      const bool expanded = static_cast<int>(e) <= static_cast<int>(E::tneMinusOx);
      DrawButton(canvas, g, style, expanded, cx, cy, lineColor, ink, background);
    }
  }
  // With row lines the node's slot is closed off along its far edge.
  if (dbOptions_.Contains(O::dgRowLines) && width == TreeAreaWidthOx(info.Level))
    FillSolid(canvas, g.Span(width - 1, width, top - 2, cell.Bottom), rowLine);
  return content;
}

}  // namespace ox
