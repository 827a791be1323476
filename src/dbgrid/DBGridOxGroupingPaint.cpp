// The grid's grouping, its visual side (split from DBGridOxGrouping.cpp, which keeps the tree):
// group rows with their expand signs and texts, group footer rows, the indent of record rows,
// grand totals in the grid footer, and the clicks and keys that fold groups.
//
// A group row is drawn cell by cell like every row, but reads as one band: each cell draws the
// row's text at the same place relative to the first visible column, clipped to itself.
#include <algorithm>

#include "orvex/dbgrid/ColumnOx.h"
#include "orvex/dbgrid/DBGridOx.h"
#include "orvex/dbgrid/DBGridOxGrouping.h"
#include "orvex/platform/gui/Canvas.h"
#include "orvex/platform/gui/Control.h"

namespace ox {

namespace {

void FillBox(TCanvas& c, const TRect& r, TColor color) {
  if (r.IsEmpty()) return;
  c.Brush().SetStyle(TBrushStyle::bsSolid);
  c.Brush().SetColor(color);
  c.FillRect(r);
}

TRect Clip(const TRect& r, const TRect& bounds) {
  return {std::max(r.Left, bounds.Left), std::max(r.Top, bounds.Top), std::min(r.Right, bounds.Right),
          std::min(r.Bottom, bounds.Bottom)};
}

}  // namespace

// ---- the grid's side ----

bool TCustomDBGridOx::Grouped() const { return viewReader_ && dataGrouping_ && dataGrouping_->IsGroupingWorks(); }

int TCustomDBGridOx::ViewRowOf(int dataRow) const { return Grouped() ? dataGrouping_->ViewRowOfDataRow(dataRow) : dataRow; }

int TCustomDBGridOx::FullFooterRowCount() const {
  return footerRowCount_ + (dataGrouping_ ? dataGrouping_->GrandTotalRowCount() : 0);
}

// ---- group rows ----

int TDBGridOxDataGroupsOx::IndentWidth() const {
  const int n = static_cast<int>(active_levels_.size());
  if (n == 0) return 0;
  return kLevelIndent * (shiftFold_ ? n : n - 1);
}

TColor TDBGridOxDataGroupsOx::LevelColor(int treeLevel) const {
  if (treeLevel >= 1 && treeLevel <= static_cast<int>(active_levels_.size())) {
    const TColor c = active_levels_[static_cast<std::size_t>(treeLevel - 1)]->Color();
    if (c != clDefault) return c;
  }
  return Color();
}

// The left of the first visible data column in the coordinates of `rect` (the cell of `col`).
int TDBGridOxDataGroupsOx::LeftOfFirstColumn(std::int32_t col, const TRect& rect) const {
  const TColumnsOxList visible = grid_.VisibleColumns();
  if (visible.empty()) return rect.Left;
  const std::int32_t first = grid_.ColOfColumn(visible.front());
  const TRect a = grid_.GridRectToClientRect({first, 0, first, 0}, false);
  const TRect b = grid_.GridRectToClientRect({col, 0, col, 0}, false);
  return rect.Left + (a.Left - b.Left);
}

TRect TDBGridOxDataGroupsOx::DrawRecordIndent(TCanvas& canvas, std::int32_t col, int dataRow, const TRect& rect) {
  const int origin = LeftOfFirstColumn(col, rect);
  const int width = IndentWidth();
  if (width <= 0 || origin != rect.Left) return rect;
  const int bands = width / kLevelIndent;
  const int skip = static_cast<int>(active_levels_.size()) - bands;
  for (int k = 0; k < bands; ++k) {
    TRect band{origin + k * kLevelIndent, rect.Top, origin + (k + 1) * kLevelIndent, rect.Bottom};
    FillBox(canvas, Clip(band, rect), LevelColor(k + 1 + skip));
  }
  (void)dataRow;
  TRect rest = rect;
  rest.Left = std::min(rect.Right, rect.Left + width);
  return rest;
}

void TDBGridOxDataGroupsOx::DrawRowCell(TCanvas& canvas, std::int32_t col, int dataRow, const TRect& rect) {
  const TGroupRowOx row = Row(dataRow);
  TColumnOx* column = grid_.ColumnOfCol(col);
  if (!row.Node) {
    FillBox(canvas, rect, grid_.Color());
    return;
  }
  const TGroupNodeOx& node = *row.Node;
  const int level = node.TreeLevel();
  const int origin = LeftOfFirstColumn(col, rect);
  // With ShiftFolldataGroupRow off the outermost level has no band of its own.
  const int shift = shiftFold_ ? 0 : kLevelIndent;
  TClipScope clip(canvas, rect);
  TColor background = LevelColor(level);
  TFont font;
  font.Assign(grid_.Font());
  if (level >= 1 && level <= static_cast<int>(active_levels_.size())) {
    const TDBGridOxDataGroupLevelOx& lv = *active_levels_[static_cast<std::size_t>(level - 1)];
    if (lv.FontBold()) font.SetStyle(TFontStyles{TFontStyle::fsBold});
    if (lv.FontColor() != clDefault) font.SetColor(lv.FontColor());
  }
  if (row.Footer < 0 && OnDataGroupGetRowParams) OnDataGroupGetRowParams(&grid_, node, font, background);
  FillBox(canvas, rect, background);
  // The bands of the enclosing groups keep their colours down the rows.
  const int ancestors = row.Footer >= 0 ? level : level - 1;
  for (int k = 1; k <= ancestors; ++k) {
    TRect band{origin + (k - 1) * kLevelIndent - shift, rect.Top, origin + k * kLevelIndent - shift, rect.Bottom};
    FillBox(canvas, Clip(band, rect), LevelColor(k));
  }
  canvas.Font().Assign(font);
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  const TTextFormat right{TTextFormatFlag::tfRight, TTextFormatFlag::tfVerticalCenter, TTextFormatFlag::tfSingleLine};
  if (row.Footer >= 0) {
    // A footer row: each column its own value, right-aligned after the indent.
    if (column) {
      TRect box = rect;
      box.Left = std::max(box.Left, origin + level * kLevelIndent - shift);
      canvas.TextRect(TRect{box.Left + 2, box.Top, box.Right - 2, box.Bottom}, FooterText(node, row.Footer, *column), right);
    }
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    return;
  }
  // The expand sign in this level's band.
  const int bandLeft = origin + (level - 1) * kLevelIndent - shift;
  const int cx = bandLeft + kLevelIndent / 2, cy = (rect.Top + rect.Bottom) / 2;
  const TRect sign{cx - 4, cy - 4, cx + 5, cy + 5};
  if (sign.Right > rect.Left && sign.Left < rect.Right) {
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    FillBox(canvas, sign, clWindow);
    canvas.Brush().SetColor(clBtnShadow);
    canvas.FrameRect(sign);
    canvas.Pen().SetColor(clWindowText);
    canvas.MoveTo(cx - 2, cy);
    canvas.LineTo(cx + 3, cy);
    if (!node.Expanded()) {
      canvas.MoveTo(cx, cy - 2);
      canvas.LineTo(cx, cy + 3);
    }
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
  }
  // Values of the first footer inside the row, right-aligned in their columns.
  const bool inRow = level >= 1 && level <= static_cast<int>(active_levels_.size()) &&
                     active_levels_[static_cast<std::size_t>(level - 1)]->FooterInGroupRow() && !footers_.empty() &&
                     footers_.front().Visible;
  String valueText = inRow && column ? FooterText(node, 0, *column) : String();
  const int textLeft = bandLeft + kLevelIndent + 2;
  const String text = GroupRowText(node);
  TRect textBox{textLeft, rect.Top, textLeft + canvas.TextWidth(text) + 4, rect.Bottom};
  if (!valueText.empty()) {
    canvas.TextRect(TRect{rect.Left + 2, rect.Top, rect.Right - 2, rect.Bottom}, valueText, right);
    // The group text stops where the values of the other columns begin.
    if (rect.Left > textBox.Left) textBox.Right = std::min(textBox.Right, rect.Left);
  }
  if (textBox.Right > rect.Left && textBox.Left < rect.Right)
    canvas.TextOut(textLeft, rect.Top + std::max(0, (rect.Height() - canvas.TextHeight("Wg")) / 2), text);
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
}

void TDBGridOxDataGroupsOx::DrawGrandTotalCell(TCanvas& canvas, std::int32_t col, int footerRow, const TRect& rect) {
  FillBox(canvas, rect, grid_.FooterColor());
  TColumnOx* column = grid_.ColumnOfCol(col);
  int footer = -1;
  for (int i = 0, seen = 0; i < static_cast<int>(footers_.size()); ++i)
    if (footers_[static_cast<std::size_t>(i)].Visible && seen++ == footerRow) footer = i;
  if (!column || footer < 0) return;
  canvas.Font().Assign(grid_.FooterFont());
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  canvas.TextRect(TRect{rect.Left + 2, rect.Top, rect.Right - 2, rect.Bottom}, FooterText(tree_.Root(), footer, *column),
                  {TTextFormatFlag::tfRight, TTextFormatFlag::tfVerticalCenter, TTextFormatFlag::tfSingleLine});
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
}

bool TDBGridOxDataGroupsOx::MouseDownOnRow(int dataRow, int x, TShiftState shift) {
  const TGroupRowOx row = Row(dataRow);
  if (!row.Node || row.Footer >= 0 || row.Node->Type() != TGroupDataTreeNodeTypeOx::dntDataGroupOx) return false;
  const TColumnsOxList visible = grid_.VisibleColumns();
  if (visible.empty()) return false;
  const std::int32_t first = grid_.ColOfColumn(visible.front());
  const int origin = grid_.GridRectToClientRect({first, 0, first, 0}, false).Left;
  const int shiftPx = shiftFold_ ? 0 : kLevelIndent;
  const int bandLeft = origin + (row.Node->TreeLevel() - 1) * kLevelIndent - shiftPx;
  if (x < bandLeft || x >= bandLeft + kLevelIndent) return false;
  TGroupNodeOx& node = *row.Node;
  if (shift.Contains(TShiftStateItem::ssCtrl)) {
    // The whole level follows the clicked group: folded when it was open, opened when folded.
    tree_.SetLevelExpanded(node.TreeLevel() - 1, !node.Expanded());
  } else {
    tree_.SetExpanded(node, !node.Expanded());
  }
  AfterChange(nullptr);
  return true;
}

bool TDBGridOxDataGroupsOx::KeyOnCurrentRow(Word key) {
  const TGroupRowOx row = Row(CurrentDataRow());
  if (!row.Node || row.Footer >= 0 || row.Node->Type() != TGroupDataTreeNodeTypeOx::dntDataGroupOx) return false;
  TGroupNodeOx& node = *row.Node;
  bool want = node.Expanded();
  if (key == VK_ADD)
    want = true;
  else if (key == VK_SUBTRACT)
    want = false;
  else if (key == VK_MULTIPLY)
    want = !want;
  else
    return false;
  if (want != node.Expanded()) {
    tree_.SetExpanded(node, want);
    AfterChange(nullptr);
  }
  return true;
}

}  // namespace ox
