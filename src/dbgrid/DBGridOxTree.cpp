// The data grid's tree view (DBGridOxTree.h): the element rules, reading a row's node from the
// table, the tree area's width for content, editor and best width, and the press on the tree
// area. Painting is in DBGridOxTreePaint.cpp.
#include "orvex/dbgrid/DBGridOxTree.h"

#include <algorithm>

#include "orvex/data/IMemTableOx.h"
#include "orvex/dbgrid/DBGridOx.h"
#include "orvex/dbgrid/DBGridOxViewReader.h"
#include "orvex/platform/db/DataSet.h"
#include "orvex/platform/gui/Styles.h"

namespace ox {

using E = TTreeNodeElementOx;
using O = TDBGridOption;

// ---- the rules -------------------------------------------------------------------------------

TTreeNodeElementOx TreeSlotElementOx(const TTreeRowInfoOx& row, int slot, bool showLines) {
  if (slot < 1 || slot > row.Level) return E::tneEmptyOx;
  if (slot < row.Level) {
    const auto k = static_cast<std::size_t>(slot - 1);
    const bool next = k < row.AncestorHasNext.size() && row.AncestorHasNext[k];
    return showLines && next ? E::tneVertLineOx : E::tneEmptyOx;
  }
  if (row.HasChildren) {
    const bool minus = row.Expanded;
    if (!showLines) return minus ? E::tneMinusOx : E::tnePlusOx;
    // Offsets within the minus (0-3) or plus (5-8) group: up and down, up, down, alone.
    int kind;
    if (row.Level == 1)
      kind = row.HasPrevSibling ? (row.HasNextSibling ? 0 : 1) : (row.HasNextSibling ? 2 : 3);
    else
      kind = row.HasNextSibling ? 0 : 1;  // a deeper node always has its line up to the parent
    return static_cast<E>((minus ? 0 : 5) + kind);
  }
  if (!showLines) return E::tneEmptyOx;
  if (row.Level == 1) {
    if (row.HasPrevSibling) return row.HasNextSibling ? E::tneBranchUpDownOx : E::tneBranchUpOx;
    return row.HasNextSibling ? E::tneBranchDownOx : E::tneBranchOx;
  }
  return row.HasNextSibling ? E::tneBranchUpDownOx : E::tneBranchUpOx;
}

bool TreeElementLineDownOx(TTreeNodeElementOx e) {
  switch (e) {
    case E::tneMinusUpDownOx:
    case E::tneMinusDownOx:
    case E::tnePlusUpDownOx:
    case E::tnePlusDownOx:
    case E::tneBranchUpDownOx:
    case E::tneBranchDownOx:
    case E::tneVertLineOx: return true;
    default: return false;
  }
}

bool TreeElementLineUpOx(TTreeNodeElementOx e) {
  switch (e) {
    case E::tneMinusUpDownOx:
    case E::tneMinusUpOx:
    case E::tnePlusUpDownOx:
    case E::tnePlusUpOx:
    case E::tneBranchUpDownOx:
    case E::tneBranchUpOx:
    case E::tneVertLineOx: return true;
    default: return false;
  }
}

bool TreeElementIsButtonOx(TTreeNodeElementOx e) {
  const int n = static_cast<int>(e);
  return n >= 0 && n <= 9;
}

bool TreeElementIsBranchOx(TTreeNodeElementOx e) {
  const int n = static_cast<int>(e);
  return (n >= 10 && n <= 12) || e == E::tneBranchOx;
}

bool TreeRowLineCoveredOx(const TTreeRowInfoOx& row, int slot, bool boundaryKept) {
  if (row.NextRowLevel < 0) return !boundaryKept;  // the last row
  return slot == 1 || slot <= row.NextRowLevel;
}

TTreeViewGlyphStyleOx TGridTreeViewParamsOx::ActualGlyphStyle() const {
  if (FGlyphStyle != TTreeViewGlyphStyleOx::tvgsDefaultOx) return FGlyphStyle;
  return StyleServices().Enabled() ? TTreeViewGlyphStyleOx::tvgsThemedOx : TTreeViewGlyphStyleOx::tvgsClassicOx;
}

// ---- the grid's side ---------------------------------------------------------------------------

bool TCustomDBGridOx::TreeViewActive() const { return viewReader_ && viewReader_->MemTableIsTreeList(); }

bool TCustomDBGridOx::TreeCol(std::int32_t col) const {
  return col == indicatorOffset_ && TreeViewActive() && ColumnOfCol(col) != nullptr;
}

int TCustomDBGridOx::TreeAreaWidth() const { return TreeViewActive() ? TreeAreaWidthOx(viewReader_->TreeNodeLevel()) : 0; }

int TCustomDBGridOx::ColumnDataIndent(const TColumnOx& column) const {
  return TreeCol(ColOfColumn(&column)) ? TreeAreaWidth() : 0;
}

void TCustomDBGridOx::ReadTreeRow(TTreeRowInfoOx& row, int slots) const {
  IMemTableOx& t = *viewReader_;
  row.Level = t.TreeNodeLevel();
  row.AncestorHasNext.clear();
  if (row.Level < 1) {
    row.HasChildren = row.Expanded = row.HasPrevSibling = row.HasNextSibling = false;
    row.NextRowLevel = t.NextRowTreeNodeLevel();
    return;
  }
  row.HasChildren = t.TreeNodeHasVisibleChildren();
  row.Expanded = t.TreeNodeExpanded();
  row.HasPrevSibling = t.TreeNodeHasPrevSibling(row.Level);
  row.HasNextSibling = t.TreeNodeHasNextSibling(row.Level);
  const int known = std::min(row.Level, slots + 1);
  for (int k = 1; k < known; ++k) row.AncestorHasNext.push_back(t.TreeNodeHasNextSibling(k));
  row.NextRowLevel = t.NextRowTreeNodeLevel();
}

bool TCustomDBGridOx::TreeOwnsRowLine(std::int32_t col, std::int32_t row) {
  if (!dbOptions_.Contains(O::dgRowLines) || GridLineWidth() <= 0 || !TreeCol(col)) return false;
  const int dataRow = DataRowOfRow(row);
  if (dataRow < 0 || row >= VertAxis().CelCount() || !DataRowExists(dataRow)) return false;
  // A run of repeated values keeps no line between its rows, tree or not.
  TColumnOx* column = ColumnOfCol(col);
  return !(column->HideDuplicates() && SameHideDuplicatesKey(*column, dataRow, dataRow + 1));
}

TRect TCustomDBGridOx::TreeEditorRect(const TRect& editor) const {
  if (!TreeCol(CurCell().X)) return editor;
  const int w = TreeAreaWidth();
  // The editor moves past the area only when that leaves it room.
  if (w <= 0 || w >= editor.Width()) return editor;
  TRect r = editor;
  if (UseRightToLeftAlignment())
    r.Right -= w;
  else
    r.Left += w;
  return r;
}

bool TCustomDBGridOx::TreeMouseDown(TGridCoord cell, int x) {
  if (!TreeCol(cell.X) || DataGroupingActive()) return false;
  const int dataRow = DataRowOfRow(cell.Y);
  if (dataRow < 0 || cell.Y >= VertAxis().CelCount() || !DataRowExists(dataRow)) return false;
  IMemTableOx& t = *viewReader_;
  TDataSet* ds = DataSet();
  int level;
  bool expanded, children;
  {
    TInstantReadScopeOx scope(t, dataRow);
    level = t.TreeNodeLevel();
    expanded = t.TreeNodeExpanded();
    children = t.TreeNodeHasVisibleChildren();
  }
  TMemoryRecordOx* remembered = t.Rec();
  const int width = TreeAreaWidthOx(level);
  const TRect r = CellRect(cell.X, cell.Y);
  const int offset = UseRightToLeftAlignment() ? r.Right - 1 - x : x - r.Left;
  if (offset < 0 || offset >= width) return false;
  // Inside the area the press is ours: the ancestors' slots only take it.
  if (offset < width - kTreeSlotWidthOx || !children) return true;

  UpdateData();
  ds->CheckBrowseMode();
  const std::int32_t top = TopRow();
  t.MTDisableControls();
  BeginLayout();
  try {
    const int moved = t.SetTreeNodeExpandedAtRow(dataRow, !expanded);
    // The table answers with a 0-based view row; the record number counts from 1.
    if (moved < 0 || moved + 1 == ds->RecNo()) {
      // A table that kept its cursor on the record needs no search for it.
      if (t.Rec() != remembered) t.GotoRec(remembered);
    } else {
      ds->SetRecNo(moved + 1);
    }
  } catch (...) {
    t.MTEnableControls(true);
    EndLayout();
    throw;
  }
  t.MTEnableControls(true);
  EndLayout();
  // The rows above stay where they were: the top row is kept, as far as the rows still reach.
  SetTopRow(std::clamp(top, VertAxis().FixedCelCount(), std::max(VertAxis().FixedCelCount(), RowCount() - 1)));
  SyncCurrentRow(false);
  InvalidateGrid();
  RefreshScrollBars();
  return true;
}

}  // namespace ox
