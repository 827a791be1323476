// The data grid's grouping: levels bound to grid columns, group footers, and the grouping engine
// (DataGroupsOx.h) kept in step with the grid's memory table through its view events. The grid
// shows the engine's flat row list instead of the view's rows while grouping works.
// DBGridOxGrouping.cpp keeps the tree and the texts; DBGridOxGroupingPaint.cpp draws group and
// footer rows and takes the clicks and keys on them.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "orvex/dbgrid/BlockedRowsOx.h"
#include "orvex/data/IMemTableOx.h"
#include "orvex/dbgrid/DBGridOxCenter.h"
#include "orvex/dbgrid/DataGroupsOx.h"
#include "orvex/platform/gui/Graphics.h"

namespace ox {

class TCanvas;
class TColumnOx;
class TCustomDBGridOx;
class TCustomMemTableOx;
class TField;
class TDBGridOxDataGroupsOx;

class TDBGridOxDataGroupLevelOx {
 public:
  TDBGridOxDataGroupLevelOx(TDBGridOxDataGroupsOx& owner, TColumnOx* column);
  // The level is inactive without a column.
  TColumnOx* Column() const { return column_; }
  void SetColumn(TColumnOx* column);
  TSortOrderOx SortOrder() const { return sortOrder_; }
  // Re-sorts the groups of this level (a click on its box in the grouping panel).
  void SetSortOrder(TSortOrderOx value);
  // clDefault: the grouping's Color.
  TColor Color() const { return color_; }
  void SetColor(TColor value);
  bool FontBold() const { return bold_; }
  void SetFontBold(bool value);
  // clDefault: the grid font's colour.
  TColor FontColor() const { return fontColor_; }
  void SetFontColor(TColor value);
  bool FooterInGroupRow() const { return footerInGroupRow_; }
  void SetFooterInGroupRow(bool value);
  // Folds or unfolds every group of this level.
  void CollapseNodes();
  void ExpandNodes();

  // A derived key (the month of a date, an initial); such a key is never written back.
  std::function<void(TDBGridOxDataGroupLevelOx& level, TVariant& key)> OnGetKeyValue;
  std::function<void(TDBGridOxDataGroupLevelOx& level, const TGroupNodeOx& node, String& text)> OnGetGroupRowText;
  // The text of a new group's key (the column's display text of its first record before).
  std::function<void(TDBGridOxDataGroupLevelOx& level, const TVariant& key, String& text)> OnGetKeyValueAsText;

 private:
  friend class TDBGridOxDataGroupsOx;
  TDBGridOxDataGroupsOx& owner_;
  TColumnOx* column_;
  // The column's field: a column made again for it (default columns of a reopened table) takes
  // the level over; a column that goes for good leaves the level without one.
  String fieldName_;
  TSortOrderOx sortOrder_ = TSortOrderOx::soAscOx;
  TColor color_ = clDefault;
  bool bold_ = false;
  TColor fontColor_ = clDefault;
  bool footerInGroupRow_ = false;
};

struct TDBGridOxGroupFooterItemOx {
  TColumnOx* Column = nullptr;  // a column that goes is looked for again by its field name
  TGroupFooterValueTypeOx ValueType = TGroupFooterValueTypeOx::gfvNonOx;
  String DisplayFormat;
  String Text;  // gfvStaticTextOx
  String FieldName;  // filled from Column when the grouping is built
};

struct TDBGridOxGroupFooterOx {
  std::vector<TDBGridOxGroupFooterItemOx> Items;
  bool Visible = true;
  bool ShowFunctionName = false;
  TColor Color = clDefault;  // clDefault: the group's colour
};

class TDBGridOxDataGroupsOx : public IMTEventReceiverOx {
 public:
  explicit TDBGridOxDataGroupsOx(TCustomDBGridOx& grid);
  ~TDBGridOxDataGroupsOx() override;
  TDBGridOxDataGroupsOx(const TDBGridOxDataGroupsOx&) = delete;
  TDBGridOxDataGroupsOx& operator=(const TDBGridOxDataGroupsOx&) = delete;

  bool Active() const { return active_; }
  void SetActive(bool value);
  bool DefaultStateExpanded() const { return defaultExpanded_; }
  void SetDefaultStateExpanded(bool value);
  // True: the first column is indented by every level; false: by all but one.
  bool ShiftFolldataGroupRow() const { return shiftFold_; }
  void SetShiftFolldataGroupRow(bool value);
  // clDefault: the grid's footer colour.
  TColor Color() const;
  void SetColor(TColor value);

  int LevelCount() const { return static_cast<int>(levels_.size()); }
  TDBGridOxDataGroupLevelOx& Level(int index) { return *levels_.at(static_cast<std::size_t>(index)); }
  // Adds a level for `column` at `index` (-1: last).
  TDBGridOxDataGroupLevelOx& AddLevel(TColumnOx* column, int index = -1);
  void RemoveLevel(int index);
  void MoveLevel(int from, int to);
  void ClearLevels();
  // The levels with a column, outermost first.
  std::vector<TDBGridOxDataGroupLevelOx*> ActiveLevels() const;
  int IndexOfColumnLevel(const TColumnOx* column) const;

  // Footers shared by the levels and the grand totals (shown in the grid's footer).
  std::vector<TDBGridOxGroupFooterOx>& Footers() { return footers_; }
  // After changing Footers (or any level setting made directly): the tree is rebuilt.
  void FooterStructureChanged() { StructureChanged(); }

  // Active, a memory table read in view mode, and at least one level with a column.
  bool IsGroupingWorks() const;
  const TGroupDataTreeOx& Tree() const { return tree_; }
  TGroupDataTreeOx& Tree() { return tree_; }

  // ---- rows: the grid's data rows while grouping works ----
  int RowCount() const { return tree_.RowCount(); }
  TGroupRowOx Row(int dataRow) const { return tree_.Row(dataRow); }
  // The instant-read row of the record on a data row; -1 for group and footer rows.
  int ViewRowOfDataRow(int dataRow) const;
  // The data row that shows view row `viewRow`: its record's, or the row of the innermost
  // group shown when collapsed groups hide it.
  int DataRowOfViewRow(int viewRow) const;
  // The data row of the cursor (a group row the user moved to while the cursor stays).
  int CurrentDataRow() const;
  void SetCurrentDataRow(int dataRow);
  // The node of the cursor's record; nullptr without one (a new record not posted yet).
  TGroupNodeOx* CursorRecordNode() const;
  // A record found elsewhere (a search): its collapsed groups open and its row becomes current.
  void ShowRecord(TGroupNodeOx& record);
  // On a group row of the last level (or one of its footers): a new record at the end of that
  // group, with the group's keys. A key goes into its field only when it is the raw value of a
  // writable data field: a derived key (OnGetKeyValue) is never written back. The new record
  // shows in the group until it is posted, where its own values place it. False elsewhere.
  bool AppendInCurrentGroup();
  // The rows of grand totals in the grid footer (the visible footers).
  int GrandTotalRowCount() const;

  // ---- texts ----
  // "Caption: value (count)", then OnDataGroupGetRowText and the level's OnGetGroupRowText.
  String GroupRowText(const TGroupNodeOx& node) const;
  // The text of footer `footer` of a group (the root for grand totals) in `column`.
  String FooterText(const TGroupNodeOx& node, int footer, const TColumnOx& column) const;
  TVariant FooterValue(const TGroupNodeOx& node, const TDBGridOxGroupFooterItemOx& item) const;
  // What a group knows of a column its footers aggregate (nullptr for other columns): for
  // custom aggregates.
  const TGroupColumnStatsOx* StatsOf(const TGroupNodeOx& node, const TColumnOx* column) const;

  // ---- drawing and input (DBGridOxGroupingPaint.cpp) ----
  static constexpr int kLevelIndent = 18;
  // The indent of the first visible column: the width the expand signs of every level take.
  int IndentWidth() const;
  // The indent of a record row's first cell (all levels) and of a group row of tree level l.
  TColor LevelColor(int treeLevel) const;
  void DrawRowCell(TCanvas& canvas, std::int32_t col, int dataRow, const TRect& rect);
  // Draws the indent of a record row's first column and returns the rest of the cell.
  TRect DrawRecordIndent(TCanvas& canvas, std::int32_t col, int dataRow, const TRect& rect);
  void DrawGrandTotalCell(TCanvas& canvas, std::int32_t col, int footerRow, const TRect& rect);
  // A press on a group or footer row: the sign band folds (with Ctrl the whole level), elsewhere
  // the row becomes current. False for record rows.
  bool MouseDownOnRow(int dataRow, int x, TShiftState shift);
  // + and - (and * to toggle) fold the current group; Left on a record goes to its group.
  bool KeyOnCurrentRow(Word key);

  // ---- the grouping panel (DBGridOxGroupingPanel.cpp) ----
  bool GroupPanelVisible() const { return panelVisible_; }
  void SetGroupPanelVisible(bool value);
  // clDefault: the button face colour.
  TColor GroupPanelColor() const;
  void SetGroupPanelColor(TColor value);
  // 0 while hidden.
  int PanelHeight() const;
  // The boxes of the levels with a column, in panel coordinates (the panel's top left is 0, 0).
  std::vector<TRect> PanelBoxes() const;
  // Where a drop at panel x goes among the boxes.
  int PanelPositionAt(int x) const;
  // The panel's top in client coordinates (it sits at the bottom of the grid's top margin).
  int PanelTop() const;
  void DrawPanel(TCanvas& canvas, const TRect& rect);
  // A title dropped on the panel at box position `position`: a level of that column (moved
  // there when it is one already), the column hidden while others show. Raises when the
  // column's values cannot be compared.
  void DropColumn(TColumnOx& column, int position);
  // A box dragged off the panel: the level goes and its column shows again.
  void GiveBackLevel(int index);
  // The grid's mouse, client coordinates; true when the panel took it. `titleColumn` is the
  // column whose title the press is on, if any.
  bool PanelMouseDown(int x, int y, TColumnOx* titleColumn);
  bool PanelMouseUp(int x, int y);
  // Makes room for the panel in the grid's top margin (the layout calls it).
  void ApplyPanelIndent();

  std::function<void(TCustomDBGridOx* grid)> OnActiveGroupingStructChanged;
  std::function<void(TCustomDBGridOx* grid, const TGroupNodeOx& node, String& text)> OnDataGroupGetRowText;
  // The font and background of a group row, after the level's.
  std::function<void(TCustomDBGridOx* grid, const TGroupNodeOx& node, TFont& font, TColor& background)>
      OnDataGroupGetRowParams;
  // gfvCustomOx items: the value of `item` over the group.
  std::function<void(TCustomDBGridOx* grid, const TDBGridOxGroupFooterItemOx& item, const TGroupNodeOx& node,
                     TVariant& value)>
      OnDataGroupFooterCustomValue;
  // The text a footer value shows, after the built-in formatting.
  std::function<void(TCustomDBGridOx* grid, const TDBGridOxGroupFooterItemOx& item, const TGroupNodeOx& node,
                     const TVariant& value, String& text)>
      OnDataGroupFooterToDisplayText;

  // ---- following the table ----
  // Rebuilds the tree from the view when the grid's table or the structure changed.
  void Follow();
  void StructureChanged();
  void MTViewEvent(int rowNum, TMTViewEventTypeOx event, int oldRowNum) override;

 private:
  friend class TDBGridOxDataGroupLevelOx;
  struct PanelBox {
    TDBGridOxDataGroupLevelOx* Level;
    TRect Rect;
  };
  struct PanelMetrics {
    int W = 7, TextHeight = 13, Height = 0;
    std::vector<PanelBox> Boxes;
  };
  PanelMetrics MeasurePanel() const;
  void Rebuild();
  void ReadSortOrder();
  // Levels and footer items whose column is gone take the grid's column of the same field, or
  // none; true when anything changed.
  bool FollowColumns();
  void Unfollow();
  int PlaceholderRow() const;
  int ViewIndexOfEventRow(int row) const;
  bool ReadRecord(int viewIndex, TGroupRecordOx& out) const;
  bool ReadPlaceholder(TGroupRecordOx& out) const;
  void AfterChange(const TGroupNodeOx* show);
  int LeftOfFirstColumn(std::int32_t col, const TRect& rect) const;
  TGroupNodeOx* CurrentNode() const;

  TCustomDBGridOx& grid_;
  bool active_ = false;
  bool defaultExpanded_ = false;
  bool shiftFold_ = true;
  TColor color_ = clDefault;
  std::vector<std::unique_ptr<TDBGridOxDataGroupLevelOx>> levels_;
  std::vector<TDBGridOxGroupFooterOx> footers_;
  TGroupDataTreeOx tree_;
  TCustomMemTableOx* followed_ = nullptr;
  bool stale_ = true;
  // The records of the view rows as of the last event, to know which one a delete took.
  struct ViewSlot {
    void* Rec;         // compared, never read: a deleted record is gone
    std::uint64_t Id;  // its serial, the tree's identity of it
  };
  // The slots in blocks, so that an insert or delete shifts one block, not a million slots.
  class ViewSlots {
   public:
    ViewSlots() { rows_.Reset(1); }
    int size() const { return static_cast<int>(rows_.Rows()); }
    void clear() { rows_.Reset(1); }
    void push_back(const ViewSlot& slot) { *rows_.Append(slot) = slot; }
    const ViewSlot& operator[](int row) const { return *rows_.At(static_cast<std::size_t>(row)); }
    void insert(int row, const ViewSlot& slot) {
      *rows_.Insert(static_cast<std::size_t>(std::min(row, size())), slot) = slot;
    }
    void erase(int row) { rows_.Erase(static_cast<std::size_t>(row)); }

   private:
    TBlockedRowsOx<ViewSlot> rows_;
  };
  ViewSlots viewRecords_;
  std::vector<TColumnOx*> valueColumns_;
  // The fields of the table's sort order: records keep that order inside their groups.
  std::vector<TField*> orderFields_;
  std::vector<bool> orderDescending_;
  String builtOrder_;  // the view's order the tree was built for: a re-sort is not a row event
  std::vector<TDBGridOxDataGroupLevelOx*> active_levels_;
  std::vector<TColumnOx*> levelColumns_;  // the level columns the tree was configured for
  // A group row made current by the user, and the record the cursor was on then.
  std::vector<TVariant> currentGroup_;  // its key path; empty for none
  std::vector<TVariant> insertingKey_;  // the keys of the group a record is appended to
  void* currentGroupCursor_ = nullptr;
  bool panelVisible_ = false;
  TColor panelColor_ = clDefault;
  int appliedIndent_ = 0;
  int pressX_ = 0, pressY_ = 0;
  int dragLevel_ = -1;
  TColumnOx* dragTitle_ = nullptr;
};

}  // namespace ox
