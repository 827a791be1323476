// The data grid as screen readers see it: a table whose rows are the records of the whole
// dataset (view rows of a memory table, or the dataset's records in record-buffer mode) and whose
// columns are the visible columns, with the titles (multi-level ones as spanning headers) and the
// record numbers as headers, the footers and the hooked-in parts as children. Every answer reads
// the one cell or title asked for through the grid's cell pipeline; nothing walks the rows.
#include "orvex/dbgrid/DBGridOxAccessible.h"

#include <algorithm>
#include <map>
#include <string>

#include "orvex/dbgrid/ColumnMultiTitleOx.h"
#include "orvex/dbgrid/DBGridOx.h"
#include "orvex/data/IMemTableOx.h"
#include "orvex/platform/core/Format.h"
#include "orvex/platform/core/LanguageConsts.h"
#include "orvex/platform/db/DataSet.h"
#include "orvex/platform/gui/Application.h"
#include "orvex/platform/gui/StdCtrls.h"

namespace ox {

namespace {

// The map is a function-local static, built on first use, so hooks can be registered while other
// static objects are still being initialised. It is shared by all grids, which is why each hook is
// passed the grid it is being asked about.
std::map<int, TDBGridAccessibleHooksOx>& Hooks() {
  static std::map<int, TDBGridAccessibleHooksOx> hooks;
  return hooks;
}

// Keeps no copy of the grid's contents: counts, headers, cells and selection are worked out from
// the grid on each call, so an answer reflects the state at that moment. Rows and columns in the
// interface are zero-based table positions, and the private helpers translate them to data rows,
// record numbers, bookmarks and column indexes. The grid is held by reference and must outlive
// this object.
class TDBGridAccessibleOx final : public TAccessible, public TAccTable {
 public:
  explicit TDBGridAccessibleOx(TCustomDBGridOx& grid) : grid_(grid) {}

  // ---- TAccessible ----
  TAccItem Item() const override {
    TAccItem item;
    item.Role = TAccRole::arTable;
    item.Name = grid_.Name();
    item.Description = Summary();
    item.States = {TAccState::asFocusable, TAccState::asMultiSelectable};
    if (grid_.Focused()) item.States += TAccState::asFocused;
    if (grid_.ReadOnly()) item.States += TAccState::asReadOnly;
    if (!grid_.Enabled()) item.States += TAccState::asDisabled;
    item.Bounds = grid_.ClientRect();
    return item;
  }
  int ChildCount() const override { return static_cast<int>(Parts().size()); }
  // The list of parts is rebuilt on each call, so an index fits an earlier ChildCount() only while
  // the footers, visible columns and hooks stay the same. An index outside the list gives an empty
  // item.
  TAccItem Child(int index) const override {
    std::vector<TAccItem> parts = Parts();
    return index >= 0 && index < static_cast<int>(parts.size()) ? parts[static_cast<std::size_t>(index)] : TAccItem{};
  }
  TAccTable* Table() override { return this; }
  // The in-place editor's control is reported only while the grid is in editor mode, an editor
  // exists and it is showing. Otherwise the result is null.
  TControl* FocusControl() const override {
    TInplaceEdit* editor = grid_.InplaceEditor();
    return grid_.EditorMode() && editor && grid_.EditorVisible() ? editor->Control() : nullptr;
  }

  // ---- TAccTable ----
  std::int64_t RowCount() const override {
    if (!grid_.DataLink().Active()) return 0;
    if (grid_.ViewMode()) return grid_.InstantReadRecordCount();
    int n = grid_.DataSet()->RecordCount();
    // A negative record count is not passed on as a row count; the grid's own count takes its
    // place.
    return n >= 0 ? n : grid_.InstantReadRecordCount();
  }
  int ColumnCount() const override { return static_cast<int>(grid_.VisibleColumns().size()); }

  int HeaderLevelCount() const override {
    if (!grid_.Options().Contains(TDBGridOption::dgTitles)) return 0;
    // One level for each depth of the title tree plus one for the column's own title: a MaxDepth()
    // of 2 gives 3 levels.
    return MultiTitle() ? grid_.MultiTitleTree().MaxDepth() + 1 : 1;
  }

  // Builds the column's chain of super-titles and picks the one at the asked level. Levels past
  // the end of the chain all answer with the column's own title, so several levels can return the
  // same cell. The Row and Col of the result may therefore differ from the arguments: they name
  // where the spanning title starts.
  TAccCell HeaderCell(int level, int col) const override {
    TAccCell cell;
    TColumnOx* column = ColumnAt(col);
    const int levels = HeaderLevelCount();
    if (!column || level < 0 || level >= levels) return cell;
    cell.Role = TAccRole::arColumnHeader;
    cell.Row = level;
    cell.Col = col;
    cell.States = {TAccState::asReadOnly};
    cell.Bounds = grid_.CellRect(grid_.ColOfColumn(column), 0);
    if (!MultiTitle()) {
      cell.Name = column->Title().Caption();
      return cell;
    }
    const TDBGridMultiTitleNodeOx* leaf = grid_.MultiTitleTree().LeafOf(column);
    if (!leaf) {
      cell.Name = column->Title().Caption();
      return cell;
    }
    std::vector<const TDBGridMultiTitleNodeOx*> chain;
    // Walking up from the leaf and inserting at the front puts the outermost title first, so a
    // level can index the chain directly. The root node is not a title and is left out.
    for (const TDBGridMultiTitleNodeOx* n = leaf->Parent; n && n->NodeType != TDBGridMultiTitleNodeTypeOx::gmtnRootOx;
         n = n->Parent)
      chain.insert(chain.begin(), n);
    if (level >= static_cast<int>(chain.size())) {
      // The leaf fills the levels below its super-titles.
      cell.Name = leaf->Text;
      // With 3 levels and one super-title, the chain has 1 entry: level 0 is the super-title,
      // while levels 1 and 2 both return Row 1 with RowSpan 2.
      cell.Row = static_cast<std::int64_t>(chain.size());
      cell.RowSpan = levels - static_cast<int>(chain.size());
      return cell;
    }
    const TDBGridMultiTitleNodeOx* node = chain[static_cast<std::size_t>(level)];
    cell.Name = node->Text;
    // The title covers the run of visible columns from its first to its last leaf.
    const TDBGridMultiTitleNodeOx* first = node;
    while (!first->Children.empty()) first = first->Children.front();
    const TDBGridMultiTitleNodeOx* last = node;
    while (!last->Children.empty()) last = last->Children.back();
    // Leaves are compared by column index, but the span is counted in visible positions. With
    // visible indexes 0, 2, 3, 5 and a title whose leaves run from index 2 to 4, positions 1 and 2
    // match, giving Col 1 and ColSpan 2; hidden column 4 adds nothing.
    const std::vector<int> visible = VisibleIndexes();
    int lo = -1, hi = -1;
    for (int i = 0; i < static_cast<int>(visible.size()); ++i) {
      const int index = visible[static_cast<std::size_t>(i)];
      if (first->Column && last->Column && index >= first->Column->Index() && index <= last->Column->Index()) {
        if (lo < 0) lo = i;
        hi = i;
      }
    }
    if (lo >= 0) {
      cell.Col = lo;
      cell.ColSpan = hi - lo + 1;
    }
    return cell;
  }

  String RowHeaderText(std::int64_t row) const override {
    if (grid_.IndicatorOffset() == 0 || row < 0 || row >= RowCount()) return {};
    return std::to_string(row + 1);
  }

  // A position outside the table returns early with just its role, row and column, and the hooks
  // are not called for it. A row inside the table whose data can't be read still gets its
  // selection and focus states, but is marked invisible and has no text or bounds.
  TAccCell Cell(std::int64_t row, int col) const override {
    TAccCell cell;
    cell.Role = TAccRole::arCell;
    cell.Row = row;
    cell.Col = col;
    TColumnOx* column = ColumnAt(col);
    if (!column || row < 0 || row >= RowCount()) return cell;
    const int dataRow = DataRowOf(row);
    cell.States = {TAccState::asSelectable, TAccState::asFocusable};
    // Readers ask from the toolkit's event loop: what the pipeline's handlers throw goes to the
    // application's handler, and the cell reads as one out of view.
    bool read = false;
    if (dataRow >= 0) Application().Guard([&] { read = grid_.ReadDataCellParams(*column, dataRow, params_); }, &grid_);
    if (read) {
      cell.Name = params_.Text();
      if (params_.ReadOnly() || grid_.ReadOnly()) cell.States += TAccState::asReadOnly;
      else cell.States += TAccState::asEditable;
      if (column->GetColumnType() == TAxisBarOxType::ctCheckboxes) {
        cell.Role = TAccRole::arCheckBox;
        cell.States += TAccState::asCheckable;
        if (params_.CheckboxState() == TCheckBoxState::cbChecked) cell.States += TAccState::asChecked;
        if (params_.CheckboxState() == TCheckBoxState::cbGrayed) cell.States += TAccState::asMixed;
      }
      cell.Bounds = grid_.CellRect(grid_.ColOfColumn(column), grid_.TopDataOffset() + dataRow);
    } else {
      cell.States += TAccState::asInvisible;
    }
    const TAccCell current = CurrentCell();
    if (current.Row == row && current.Col == col && grid_.Focused()) cell.States += TAccState::asFocused;
    if (Selection().CellSelected(row, col)) cell.States += TAccState::asSelected;
    // Hooks run last, on the otherwise finished cell, and in ascending handle order, which is the
    // order of registration. Each has its own guard, so an exception in one does not keep the next
    // from running.
    for (const auto& [handle, hooks] : Hooks())
      if (hooks.Cell) Application().Guard([&] { hooks.Cell(grid_, cell); }, &grid_);
    return cell;
  }

  TAccCell CurrentCell() const override {
    TAccCell cell;
    if (!grid_.DataLink().Active() || RowCount() == 0) return cell;
    TColumnOx* column = grid_.SelectedColumn();
    const int col = column ? VisibleIndexOf(column->Index()) : -1;
    if (col < 0) return cell;
    // Both branches give a zero-based row: CurrentDataRow() is used as it is, while RecNo() counts
    // from 1 and is reduced by one.
    const std::int64_t row = grid_.ViewMode() ? grid_.CurrentDataRow() : grid_.DataSet()->RecNo() - 1;
    if (row < 0) return cell;
    return {TAccItem{TAccRole::arCell, {}, {}, {}, {}, {}}, row, col, 1, 1};
  }

  // Turns a point into a row and column only; the caller gets the contents from Cell() or
  // HeaderCell(). For a title, the position is taken from HeaderCell(), so a point anywhere in a
  // spanning title resolves to the cell where that title starts.
  TAccCell CellAt(TPoint p) const override {
    TAccCell cell;
    const TGridCoord at = grid_.MouseCoord(p.X, p.Y);
    TColumnOx* column = grid_.ColumnOfCol(at.X);
    const int col = column ? VisibleIndexOf(column->Index()) : -1;
    if (col < 0 || at.Y < 0) return cell;
    cell.Col = col;
    if (at.Y < grid_.TopDataOffset()) {
      if (HeaderLevelCount() == 0) return cell;
      cell.Role = TAccRole::arColumnHeader;
      // The title row holds every level: the level is where the point lies in it.
      const TRect titles = grid_.CellRect(at.X, 0);
      const int levels = HeaderLevelCount();
      // In a title row 60 pixels high with 3 levels, a point 45 pixels down gives 45 * 3 / 60 = 2.
      // A point on the bottom edge would give 3, which the clamp below brings back to 2. A zero
      // height is tested first to avoid dividing by it.
      const int level = titles.Height() > 0 ? (p.Y - titles.Top) * levels / titles.Height() : 0;
      const TAccCell h = HeaderCell(std::clamp(level, 0, levels - 1), col);
      cell.Row = h.Row;
      cell.Col = h.Col;
      return cell;
    }
    const int dataRow = grid_.DataRowOfRow(at.Y);
    if (dataRow < 0 || !grid_.ViewMode()) {
      // Record-buffer mode: the buffer row's record.
      if (dataRow < 0 || dataRow >= grid_.DataLink().RecordCount()) return cell;
      cell.Row = grid_.DataRowToRecNo(dataRow) - 1;
    } else {
      cell.Row = dataRow < RowCount() ? dataRow : -1;
    }
    cell.Role = TAccRole::arCell;
    return cell;
  }

  // Translates the grid's selection, kept as bookmarks and column indexes, into table positions.
  // Hidden columns and bookmarks that resolve to no row are dropped, so the lists can be shorter
  // than the grid's own, or empty.
  TAccSelection Selection() const override {
    TAccSelection s;
    const TDBGridOxSelection& sel = grid_.Selection();
    switch (sel.SelectionType()) {
      case TDBGridOxSelectionType::gstAll: s.Kind = TAccSelectionKind::askAll; break;
      case TDBGridOxSelectionType::gstColumns:
        s.Kind = TAccSelectionKind::askColumns;
        for (int index : sel.Columns().Items())
          if (int c = VisibleIndexOf(index); c >= 0) s.Columns.push_back(c);
        break;
      case TDBGridOxSelectionType::gstRecordBookmarks:
        s.Kind = TAccSelectionKind::askRows;
        for (int i = 0; i < sel.Rows().Count(); ++i)
          if (std::int64_t r = RowOfBookmark(sel.Rows().Items(i)); r >= 0) s.Rows.push_back(r);
        // The bookmarks need not be stored in row order, so the resolved rows are sorted into
        // table order.
        std::sort(s.Rows.begin(), s.Rows.end());
        break;
      case TDBGridOxSelectionType::gstRectangle: {
        s.Kind = TAccSelectionKind::askCells;
        s.Top = RowOfBookmark(sel.Rect().TopRow());
        s.Bottom = RowOfBookmark(sel.Rect().BottomRow());
        // The swap also puts an unresolved corner in Top: rows 7 and -1 become Top -1 and Bottom
        // 7. The single test of Top at the end therefore covers both corners, and such a rectangle
        // is reported as no selection at all.
        if (s.Top > s.Bottom) std::swap(s.Top, s.Bottom);
        // Hidden columns inside the rectangle are not the table's: take the visible run.
        const std::vector<int> visible = VisibleIndexes();
        for (int i = 0; i < static_cast<int>(visible.size()); ++i) {
          const int index = visible[static_cast<std::size_t>(i)];
          if (index >= sel.Rect().LeftCol() && index <= sel.Rect().RightCol()) {
            if (s.Left < 0) s.Left = i;
            s.Right = i;
          }
        }
        if (s.Top < 0 || s.Left < 0) s = {};
        break;
      }
      case TDBGridOxSelectionType::gstNon: break;
    }
    return s;
  }

  String Summary() const override {
    return Format(OrvexLanguageConsts().Accessible_TableSummary(),
                  {static_cast<long long>(RowCount()), ColumnCount()});
  }

  // The row is moved first, so if the record can't be reached the selected column stays as it was.
  bool SetCurrentCell(std::int64_t row, int col) override {
    TColumnOx* column = ColumnAt(col);
    if (!column || row < 0 || row >= RowCount()) return false;
    if (!MoveToRow(row)) return false;
    grid_.SetSelectedIndex(column->Index());
    return true;
  }

  // The check for allowed selections comes before any move, so a refused request leaves the cursor
  // alone. Deselecting a row makes it current too.
  bool SelectRow(std::int64_t row, bool select) override {
    if (!grid_.AllowedSelections().Contains(TDBGridOxSelectionType::gstRecordBookmarks)) return false;
    // Records are selected by bookmark, which the cursor gives: the row becomes current.
    if (row < 0 || row >= RowCount() || !MoveToRow(row)) return false;
    grid_.SelectedRows().SetCurrentRowSelected(select);
    return true;
  }

  bool SelectColumn(int col, bool select) override {
    TColumnOx* column = ColumnAt(col);
    if (!column || !grid_.AllowedSelections().Contains(TDBGridOxSelectionType::gstColumns)) return false;
    TDBGridOxSelectionCols& cols = grid_.Selection().Columns();
    // The second argument is true only when columns are already what is selected.
    if (select) cols.Select(column->Index(), grid_.Selection().SelectionType() == TDBGridOxSelectionType::gstColumns);
    else if (cols.Contains(column->Index())) cols.InvertSelect(column->Index());
    return true;
  }

 private:
  // A title tree without depth counts as plain titles, so HeaderCell() then takes the caption
  // straight from the column.
  bool MultiTitle() const {
    return grid_.UseMultiTitle() && grid_.Options().Contains(TDBGridOption::dgTitles) &&
           grid_.MultiTitleTree().MaxDepth() > 0;
  }
  std::vector<int> VisibleIndexes() const {
    std::vector<int> out;
    for (TColumnOx* c : grid_.VisibleColumns()) out.push_back(c->Index());
    return out;
  }
  // Converts a column's Index() to its position among the visible columns, the column number used
  // by the table. If the visible columns have indexes 0, 2 and 3, index 2 gives 1 and hidden index
  // 1 gives -1.
  int VisibleIndexOf(int columnIndex) const {
    int i = 0;
    for (TColumnOx* c : grid_.VisibleColumns()) {
      if (c->Index() == columnIndex) return i;
      ++i;
    }
    return -1;
  }
  TColumnOx* ColumnAt(int col) const {
    TColumnsOxList visible = grid_.VisibleColumns();
    return col >= 0 && col < static_cast<int>(visible.size()) ? visible[static_cast<std::size_t>(col)] : nullptr;
  }
  // The grid's data row of a table row: the same in view mode; in record-buffer mode the buffer
  // row holding that record, -1 when it is not in the buffer (its text is then unknown without
  // moving the cursor, which a reader's question must not do).
  int DataRowOf(std::int64_t row) const {
    if (grid_.ViewMode()) return static_cast<int>(row);
    const int n = grid_.DataLink().RecordCount();
    // If the buffer holds records 41 to 50 in order, table row 44 is record 45 and is found at k =
    // 4, while row 10 gives -1.
    for (int k = 0; k < n; ++k)
      if (grid_.DataRowToRecNo(k) - 1 == row) return k;
    return -1;
  }
  // Bookmarks are resolved through the memory table's index alone. Without a memory table the
  // result is -1, as it is for an empty bookmark or an inactive link.
  std::int64_t RowOfBookmark(const TBookmark& bookmark) const {
    if (bookmark.IsEmpty() || !grid_.DataLink().Active()) return -1;
    if (IMemTableOx* view = grid_.MemTableInt()) return view->InstantReadIndexOfBookmark(bookmark);
    return -1;
  }
  bool MoveToRow(std::int64_t row) {
    TDataSet* ds = grid_.DataSet();
    if (!ds || !grid_.DataLink().Active()) return false;
    if (ds->RecNo() - 1 != row) {
      // A dataset that is not sequenced can't be positioned by record number, so the move succeeds
      // there only if the cursor is already on the row.
      if (!ds->IsSequenced()) return false;
      ds->SetRecNo(static_cast<int>(row + 1));
    }
    // The position is read back, so success means the cursor really is on the row: for row 9,
    // SetRecNo(10) must leave RecNo() at 10.
    return ds->RecNo() - 1 == row;
  }
  // Footer rows come first, so child r is footer row r, and the parts added by hooks follow them.
  std::vector<TAccItem> Parts() const {
    std::vector<TAccItem> parts;
    const TColumnsOxList columns = grid_.VisibleColumns();
    for (int r = 0; r < grid_.FooterRowCount(); ++r) {
      TAccItem footer;
      footer.Role = TAccRole::arFooter;
      footer.Name = OrvexLanguageConsts().Accessible_Footer();
      if (grid_.FooterRowCount() > 1) footer.Name += " " + std::to_string(r + 1);
      footer.States = {TAccState::asReadOnly};
      for (TColumnOx* c : columns) {
        String text;
        Application().Guard([&] { text = grid_.GetFooterValue(r, *c); }, &grid_);
        // Columns with no footer text are skipped, as are those whose value handler threw, since
        // the text then stays empty. The rest are joined with their captions, for example "Amount:
        // 120; Tax: 24".
        if (text.empty()) continue;
        if (!footer.Value.empty()) footer.Value += "; ";
        footer.Value += c->Title().Caption() + ": " + text;
      }
      parts.push_back(std::move(footer));
    }
    for (const auto& [handle, hooks] : Hooks())
      if (hooks.Parts) Application().Guard([&] { hooks.Parts(grid_, parts); }, &grid_);
    return parts;
  }

  TCustomDBGridOx& grid_;
  // Reused by each Cell() call, and mutable because Cell() is const. The contents belong to the
  // latest read, so what is needed must be taken out before another cell is asked for.
  mutable TColCellParamsOx params_;
};

}  // namespace

// Handles start at 1 and only go up, so the handle of a removed set is not given to a later one.
int AddDBGridAccessibleHooksOx(TDBGridAccessibleHooksOx hooks) {
  static int next = 0;
  Hooks().emplace(++next, std::move(hooks));
  return next;
}

// A handle that is not registered is ignored.
void RemoveDBGridAccessibleHooksOx(int handle) { Hooks().erase(handle); }

// The caller owns the returned object, which refers back to this grid and must be released before
// the grid is destroyed.
std::unique_ptr<TAccessible> TCustomDBGridOx::CreateAccessible() {
  return std::make_unique<TDBGridAccessibleOx>(*this);
}

}  // namespace ox
