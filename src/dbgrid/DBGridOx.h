// The data grid: TCustomDBAxisGridOx binds a base grid to a data source through its data link;
// TCustomDBGridOx shows the dataset's records as rows and its columns (TDBGridColumnsOx) as
// columns; TDBGridOx is the class applications place.
//
// Rows and records, two vertical modes:
// - record-buffer mode (any dataset): the link keeps a window of as many records as fit; buffer
//   row k is grid row TopDataOffset + k. The row axis never scrolls: scrolling moves the cursor
//   and the painted rows follow by moving pixels.
// - view mode (a memory table): every row of the table's view is one rolling row, read without
//   moving the cursor through instant reading, so millions of records scroll by pixel.
//
// Every data cell passes through one cell-parameter pipeline (FillDataCellParams): the draw
// style, the grid's OnGetCellParams, the centre's hook, the column's OnGetCellParams. Painting,
// export and printing read cells through it. Painting never moves the cursor and puts the active
// record and the instant-read row back even when a handler throws.
//
// Construction, properties, layout and the reactions to the data link are in DBGridOx.cpp;
// painting in DBGridOxPaint.cpp; scrolling, the scroll-bar regimes, keys and the wheel in
// DBGridOxScroll.cpp; keys, mouse, incremental search, commands and the clipboard in
// DBGridOxInput.cpp; the in-place editor in DBGridOxEditor.cpp; the selection in
// DBGridOxSelection.cpp.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "orvex/dbgrid/ColCellParamsOx.h"
#include "orvex/dbgrid/ColumnDefValuesOx.h"
#include "orvex/dbgrid/ColumnsOwnerOx.h"
#include "orvex/dbgrid/DBGridColumnsOx.h"
#include "orvex/dbgrid/DBGridOxDataLink.h"
#include "orvex/dbgrid/DBGridOxFooter.h"
#include "orvex/dbgrid/DBGridOxFilterRow.h"
#include "orvex/dbgrid/FilterRowWriterOx.h"
#include "orvex/dbgrid/DBGridOxMetrics.h"
#include "orvex/dbgrid/DBGridOxOptions.h"
#include "orvex/dbgrid/DBGridOxScrollBars.h"
#include "orvex/dbgrid/DBGridOxSelection.h"
#include "orvex/dbgrid/DBGridOxTree.h"
#include "orvex/dbgrid/InplaceEditOx.h"
#include "orvex/grids/CustomGridOx.h"
#include "orvex/platform/db/FieldType.h"

namespace ox {

class TSTFilterDropDownListOx;

class IMemTableOx;
class TBitmap;
class TDBGridMultiTitleNodeOx;
class TDBGridMultiTitleTreeListOx;
class TDBGridOxDataGroupsOx;
class TDBGridPictureCacheOx;
class TEditButtonOx;
class TPopupListBoxOx;
class TDBGridSearchPanelOx;
class TDBGridOxScrollBarPanel;
enum class TNavigateBtnOx;
class TDataSource;
class TDataSet;
class TField;

// A base grid bound to a data source. The link's notifications arrive as the Link* virtuals.
class TCustomDBAxisGridOx : public TCustomGridOx {
 public:
  OX_CLASS_NAME(TCustomDBAxisGridOx)
  explicit TCustomDBAxisGridOx(TComponent* owner = nullptr);
  ~TCustomDBAxisGridOx() override;

  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* source);
  TGridDataLinkOx& DataLink() { return *dataLink_; }
  const TGridDataLinkOx& DataLink() const { return *dataLink_; }
  // The link's dataset; nullptr without one.
  TDataSet* DataSet() const;

 protected:
  friend class TAxisGridDataLinkOx;
  virtual void LinkActiveChanged() {}
  virtual void LinkCheckBrowseMode() {}
  virtual void LinkDataSetChanged() {}
  virtual void LinkDataSetScrolled(int distance) {}
  virtual void LinkEditingChanged() {}
  virtual void LinkFocusControl(TField** field) {}
  virtual void LinkLayoutChanged() {}
  virtual void LinkRecordChanged(TField* field) {}
  virtual void LinkUpdateData() {}
  void Notification(TComponent* component, TOperation operation) override;

 private:
  std::unique_ptr<TGridDataLinkOx> dataLink_;
};

class TCustomDBGridOx;

using TDBGridGetCellParamsEvent =
    std::function<void(TObject* sender, TColumnOx* column, TFont& font, TColor& background, TGridDrawState state)>;
using TDBGridAdvDrawDataCellEvent =
    std::function<void(TCustomDBGridOx* sender, TGridCoord cell, TGridCoord areaCell, TColumnOx* column,
                       const TRect& rect, TColCellParamsOx& params, bool& processed)>;
using TDBGridDrawColumnCellEvent =
    std::function<void(TObject* sender, const TRect& rect, int dataCol, TColumnOx* column, TGridDrawState state)>;
using TDBGridDrawDataCellEvent =
    std::function<void(TObject* sender, const TRect& rect, TField* field, TGridDrawState state)>;
using TDBGridGetRowHeightEvent = std::function<void(TObject* sender, int& rowHeight)>;

enum class TDBGridOxAllowedOperation { alopInsertOx, alopUpdateOx, alopDeleteOx, alopAppendOx };
using TDBGridOxAllowedOperations = TSet<TDBGridOxAllowedOperation, 8>;
enum class TGridEditActionOx { geaCutOx, geaCopyOx, geaPasteOx, geaDeleteOx, geaSelectAllOx };
using TGridEditActionsOx = TSet<TGridEditActionOx, 8>;
enum class TDBGridOxState {
  dgsNormal, dgsRowSelecting, dgsColSelecting, dgsRectSelecting, dgsPosTracing, dgsTitleDown, dgsColSizing,
  dgsRowMoving, dgsTitleFilterButtonDown, dgsGroupPanelTitleMoving, dgsGroupPanelTitleDown
};

using TDBGridCellMouseEvent = std::function<void(TCustomDBGridOx* grid, TGridCoord cell, TMouseButton button,
                                                 TShiftState shift, int x, int y, bool& processed)>;
using TDBGridMoveRecordsEvent = std::function<bool(TObject* sender, std::vector<TBookmark>& bookmarks, int toRecNo,
                                                   int treeLevel, bool checkOnly)>;

// What copying and pasting a selection puts on and takes from the clipboard, and what Delete
// (and Cut after copying) does with the selection. The grid's own is tab-separated text;
// richer formats plug in here, for one grid or as every grid's default.
class IDBGridClipboardOx {
 public:
  virtual ~IDBGridClipboardOx() = default;
  virtual void CopySelection(TCustomDBGridOx& grid) = 0;
  virtual void PasteSelection(TCustomDBGridOx& grid) = 0;
  // Whether the clipboard holds something PasteSelection reads.
  virtual bool CanPaste(TCustomDBGridOx& grid) = 0;
  // False when nothing was deleted or cleared.
  virtual bool DeleteSelection(TCustomDBGridOx& grid) = 0;
};


// Threads: the data grid, its columns and the dataset it shows are used from the main thread
// only (TDataSet and TCustomGridOx say what that means for work done elsewhere).
class TCustomDBGridOx : public TCustomDBAxisGridOx, public IColumnsOwnerOx, protected IInplaceEditHolderOx {
 public:
  OX_CLASS_NAME(TCustomDBGridOx)
  explicit TCustomDBGridOx(TComponent* owner = nullptr);
  ~TCustomDBGridOx() override;

  // ---- columns ----
  TDBGridColumnsOx& Columns() { return *columns_; }
  const TDBGridColumnsOx& Columns() const { return *columns_; }
  TColumnsOxList VisibleColumns() const { return columns_->VisibleColumns(); }
  // The grid-wide defaults of unassigned column values, to read and to set.
  TColumnDefValuesOx& ColumnDefValues() { return *columnDefValues_; }
  // Nestable; the layout is rebuilt once at the outermost EndLayout.
  void BeginLayout();
  void EndLayout();
  // Rebuilds the mapping of columns and records onto the axes now (or at EndLayout).
  void LayoutChanged();

  // ---- options and appearance ----
  TDBGridOptions Options() const { return dbOptions_; }
  void SetOptions(TDBGridOptions value);
  TDBGridOxOptions OptionsOx() const { return oxOptions_; }
  void SetOptionsOx(TDBGridOxOptions value);
  bool Flat() const { return flat_; }
  void SetFlat(bool value);
  int RowHeight() const { return rowHeight_; }
  void SetRowHeight(int value);
  int RowLines() const { return rowLines_; }
  void SetRowLines(int value);
  // Dragging the lower edge of a data row in the indicator column sets RowHeight for every row.
  bool RowSizingAllowed() const { return rowSizingAllowed_; }
  void SetRowSizingAllowed(bool value);
  // Both follow Color until set.
  TColor EvenRowColor() const { return evenRowColor_ == clDefault ? Color() : evenRowColor_; }
  void SetEvenRowColor(TColor value);
  TColor OddRowColor() const { return oddRowColor_ == clDefault ? Color() : oddRowColor_; }
  void SetOddRowColor(TColor value);
  TFont& TitleFont() { return titleFont_; }
  TFont& FooterFont() { return footerFont_; }
  // The footer settings' Color; clDefault reads as the grid's Color.
  TColor FooterColor() const { return footerParams_.Color() == clDefault ? Color() : footerParams_.Color(); }
  void SetFooterColor(TColor value) { footerParams_.SetColor(value); }
  TDBGridFooterParamsOx& FooterParams() { return footerParams_; }
  // The footer font is a copy of the grid font until it is changed; setting this copies it again.
  bool FooterParentFont() const { return !footerFontAssigned_; }
  void SetFooterParentFont(bool value);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value);
  bool DefaultDrawing() const { return defaultDrawing_; }
  void SetDefaultDrawing(bool value) { defaultDrawing_ = value; }
  bool DrawGraphicData() const { return drawGraphicData_; }
  void SetDrawGraphicData(bool value);
  bool DrawMemoText() const { return drawMemoText_; }
  void SetDrawMemoText(bool value);
  // Title captions split at "|" into a header of levels: adjacent columns whose captions start
  // alike share a title over them (see ColumnMultiTitleOx.h).
  bool UseMultiTitle() const { return useMultiTitle_; }
  void SetUseMultiTitle(bool value);
  // The header tree of the last layout; empty while multi-level titles are off.
  const TDBGridMultiTitleTreeListOx& MultiTitleTree() const { return *multiTitle_; }
  int FrozenCols() const { return frozenCols_; }
  void SetFrozenCols(int value);
  // The wanted number of columns pinned to the right edge (the axis count may be lower).
  int ContraColCount() const { return contraCols_; }
  void SetContraColCount(int value);
  bool AutoFitColWidths() const { return autoFitColWidths_; }
  void SetAutoFitColWidths(bool value);
  int MinAutoFitWidth() const { return minAutoFitWidth_; }
  void SetMinAutoFitWidth(int value);
  // View mode is used for a memory table only while this and the centre's TryUseViewScroll are on.
  bool TryUseMemTableInt() const { return tryUseMemTableInt_; }
  void SetTryUseMemTableInt(bool value);
  TDBGridOxIndicatorOptions IndicatorOptions() const { return indicatorOptions_; }
  void SetIndicatorOptions(TDBGridOxIndicatorOptions value);
  TDBGridIndicatorParamsOx& IndicatorParams() { return indicatorParams_; }
  TDBGridOxIndicatorTitle& IndicatorTitle() { return indicatorTitle_; }
  TGridEmptyDataInfoOx& EmptyDataInfo() { return emptyDataInfo_; }
  TDBGridLineParamsOx& GridLineParams() { return gridLineParams_; }
  TGridSelectionDrawParamsOx& SelectionDrawParams() { return selectionDrawParams_; }
  // The images of the titles' ImageIndex; nullptr for none (and once the list is destroyed).
  TImageList* TitleImages() const override;
  void SetTitleImages(TImageList* images);
  // The line colours painting uses after GridLineParams: its colour scheme, then the colours set
  // in it (DBGridOxPaintSettings.cpp).
  TColor ActualDataLineColor(bool vert) const;
  TColor ActualFixedLineColor() const;
  // The light edge of 3D frames.
  TColor ActualBrightColor() const;
  // The data grid's kinds of the base grid's scroll-bar settings (DBGridOxScrollBars.h).
  THorzDBGridOxScrollBar& HorzScrollBar() { return static_cast<THorzDBGridOxScrollBar&>(TCustomGridOx::HorzScrollBar()); }
  const THorzDBGridOxScrollBar& HorzScrollBar() const {
    return static_cast<const THorzDBGridOxScrollBar&>(TCustomGridOx::HorzScrollBar());
  }
  TVertDBGridOxScrollBar& VertScrollBar() { return static_cast<TVertDBGridOxScrollBar&>(TCustomGridOx::VertScrollBar()); }
  const TVertDBGridOxScrollBar& VertScrollBar() const {
    return static_cast<const TVertDBGridOxScrollBar&>(TCustomGridOx::VertScrollBar());
  }

  // ---- tree view (DBGridOxTree.cpp) ----
  TGridTreeViewParamsOx& TreeViewParams() { return *treeViewParams_; }
  // Whether rows show as a tree: view mode over a memory table in tree mode.
  bool TreeViewActive() const;
  // The tree area's width on the row being read (the cursor's outside instant reading); 0 when
  // rows do not show as a tree.
  int TreeAreaWidth() const;

  // ---- read-only queries ----
  // Title row (and filter row) count.
  int TopDataOffset() const { return topDataOffset_; }
  // 1 when the indicator column shows.
  int IndicatorOffset() const { return indicatorOffset_; }
  int DataRowCount() const { return RowCount() - topDataOffset_; }
  // View mode: the record number of data row k is k + 1. Buffer mode: that of buffer row k
  // (the active record is put back afterwards); 0 when the link is inactive.
  int DataRowToRecNo(int dataRow);
  // View rows, or records in the buffer.
  int InstantReadRecordCount();
  bool Bof() const;
  bool Eof() const;
  // The data area (rolling rows of the data columns) and its cell range.
  TRect DataRect() const;
  TGridRect DataBox() const;
  // The column of the current cell and its field.
  TColumnOx* SelectedColumn() const;
  TField* SelectedField() const;
  int SelectedIndex() const;
  void SetSelectedIndex(int index);
  // The standard data row height H of the last layout.
  int StdDataRowHeight() const { return stdRowHeight_; }
  // Height of the title row: one line of the title font and the row margin, plus the levels of
  // a multi-level header.
  int TitleRowHeight() const;
  // What the data grid did behind what it shows, for tests and tuning; nothing reads it to
  // decide. It extends the base grid's counts.
  struct TStats : TCustomGridOx::TStats {
    // View rows measured for their own heights (OnGetRowHeight, dghAutoFitRowHeight) since the
    // grid was made: rows are measured when they come into view, not on every layout.
    std::int64_t RowHeightMeasures = 0;
  };
  TStats Stats() const {
    TStats s;
    static_cast<TCustomGridOx::TStats&>(s) = TCustomGridOx::Stats();
    s.RowHeightMeasures = rowMeasures_;
    return s;
  }
  int IndicatorWidth() const { return indicatorWidth_; }
  bool ViewMode() const { return viewReader_ != nullptr; }
  // The view interface of the dataset while view mode is in use.
  IMemTableOx* MemTableInt() const { return viewReader_; }
  // The column shown in grid column `col`; nullptr for the indicator and past the columns.
  TColumnOx* ColumnOfCol(std::int32_t col) const;
  std::int32_t ColOfColumn(const TColumnOx* column) const;
  // Data row shown in grid row `row`: -1 outside the data rows.
  int DataRowOfRow(std::int32_t row) const;
  // The grid row of the cursor's record: view row or buffer row, after the fixed rows.
  std::int32_t CurrentDataRow() const;

  // ---- the cell pipeline ----
  // Fills `params` for `column` on the record that reads now (the caller made it current):
  // the draw style, odd/even colours, the grid's OnGetCellParams, the centre's hook and the
  // column's OnGetCellParams. `dataRow` is the data row for the odd/even colours and the
  // selection rules (-1: not on a row of the grid, as export and optimal width use it).
  void FillDataCellParams(TColumnOx& column, int dataRow, TGridDrawState state, TColCellParamsOx& params);
  // Makes data row `dataRow` current for the call, fills the parameters, and puts the cursor state
  // back. False when the row does not exist.
  bool ReadDataCellParams(TColumnOx& column, int dataRow, TColCellParamsOx& params);
  // Draws a data cell the standard way from its parameters (meant for OnDrawColumnCell and the
  // advanced draw events, while the cell being drawn is current: the column form uses the
  // parameters the pipeline just filled).
  void DefaultDrawColumnCell(TCanvas& canvas, const TRect& rect, int dataCol, TColumnOx* column,
                             TGridDrawState state);
  void DefaultDrawDataCell(TCanvas& canvas, const TRect& rect, TColumnOx& column, TColCellParamsOx& params);

  // ---- events ----
  TDBGridGetCellParamsEvent OnGetCellParams;
  // True `processed` skips the column's OnAdvDrawDataCell and the default drawing.
  TDBGridAdvDrawDataCellEvent OnAdvDrawDataCell;
  TDBGridDrawColumnCellEvent OnDrawColumnCell;
  TDBGridDrawDataCellEvent OnDrawDataCell;
  TDBGridGetRowHeightEvent OnGetRowHeight;
  // Cell hints (DBGridOxHints.h): the pause when the mouse rests on a data cell, then the hint.
  TDBGridHintShowPauseEvent OnHintShowPause;
  TDBGridDataHintShowEvent OnDataHintShow;
  static constexpr int kHintPause = 500;
  // The text of the cell hint showing now; "" when none shows.
  const String& ShownCellHint() const { return shownHint_; }

  // ---- input permissions ----
  TDBGridOxAllowedOperations AllowedOperations() const { return allowedOps_; }
  void SetAllowedOperations(TDBGridOxAllowedOperations value) { allowedOps_ = value; }
  TDBGridOxAllowedSelections AllowedSelections() const { return allowedSels_; }
  void SetAllowedSelections(TDBGridOxAllowedSelections value);
  TGridEditActionsOx EditActions() const { return editActions_; }
  void SetEditActions(TGridEditActionsOx value) { editActions_ = value; }

  // ---- selection ----
  TDBGridOxSelection& Selection() { return *selection_; }
  const TDBGridOxSelection& Selection() const { return *selection_; }
  TBookmarkListOx& SelectedRows() { return selection_->Rows(); }
  // Repaints after a change of the selection and raises OnSelectionChanged (the selection
  // classes call it).
  void SelectionChanged();
  // The visible columns the selection covers, in display order (the current column without a
  // selection).
  TColumnsOxList SelectionColumns() const;
  // The aggregate of the selected cells of a memory table (empty for other datasets), kept
  // until the selection or the data changes; computed now to the end when it is not ready.
  const TSelectionAggregateOx& SelectionAggregate();
  String SelectionAggregateInfo() { return SelectionAggregateText(SelectionAggregate()); }
  // Goes on computing the aggregate for at most budgetMs milliseconds (negative: no limit);
  // true when it is ready. While OnSelectionAggregateChanged is assigned the grid does this
  // itself on a timer in slices, so a selection of millions of cells never stops input, and
  // raises the event when the new aggregate is ready.
  bool UpdateSelectionAggregate(int budgetMs);
  bool SelectionAggregateReady() const { return !aggregateStale_; }
  std::function<void(TObject* sender)> OnSelectionAggregateChanged;
  static constexpr int kAggregateSliceMs = 15;
  TDBGridOxState DBGridState() const { return dbState_; }

  // ---- footer summaries (DBGridOxFooter.cpp) ----
  // Footer rows under the data rows; a negative count is ignored.
  int FooterRowCount() const { return footerRowCount_; }
  void SetFooterRowCount(int value);
  // FooterRowCount and the grand-total rows of grouping before them.
  int FullFooterRowCount() const;
  TDBGridOxSumList& SumList() { return *sumList_; }
  // The text of the footer of `column` in column-footer row `row`.
  String GetFooterValue(int row, TColumnOx& column);
  // Background, text and frame of a footer cell as the grid draws it (without setting the font).
  void DefaultDrawFooterCell(TCanvas& canvas, const TRect& rect, int dataCol, int row, TColumnOx& column,
                             TGridDrawStateOx state);
  // Gives every summing footer its aggregate in SumList (one full pass when the set changed).
  void UpdateFooterSums();
  // Measures the column-footer rows anew from FooterParams and the fonts (done by every layout).
  void UpdateFooterRowHeights();
  // Height of column-footer row `row`; a row beyond the measured ones has the data-row height.
  int FooterRowHeight(int row) const;
  // The fill style footer cells are drawn in, after the themes and the grid's flatness.
  TCellFillStyleOx ActualFooterFillStyle() const;
  std::function<void(TObject* sender, int dataCol, int row, TColumnOx& column, TFont& font, TColor& background,
                     TAlignment& alignment, TGridDrawStateOx state, String& text)>
      OnGetFooterParams;
  std::function<void(TObject* sender, int dataCol, int row, TColumnOx& column, const TRect& rect,
                     TGridDrawStateOx state)>
      OnDrawFooterCell;
  TNotifyEventOx OnSumListRecalcAll;
  TNotifyEventOx OnSumListAfterRecalcAll;

  // ---- grouping (DBGridOxGrouping*.cpp) ----
  TDBGridOxDataGroupsOx& DataGrouping() { return *dataGrouping_; }
  // The data rows are the grouping's rows (group, record and footer rows), not the view's.
  bool Grouped() const;
  // The view row a data row reads (-1 for a group or footer row).
  int ViewRowOf(int dataRow) const;
  // ---- filter row (DBGridOxFilterRow.cpp) ----
  TSTDBGridOxFilter& STFilter() { return *stFilter_; }
  const TSTDBGridOxFilter& STFilter() const { return *stFilter_; }
  // The grid row of the filter row under the titles; -1 when it is not shown.
  std::int32_t FilterRowIndex() const;
  // Commits the filter editor's text, then hands the conditions to OnApplyFilter or, without
  // one, to the dataset's features; footers and scroll bars follow. A failure raises and keeps
  // the conditions.
  void ApplyFilter();
  void DefaultApplyFilter();
  // Clears every column's condition (and applies when InstantApply).
  void ClearFilter();
  // Sets the condition of `column` as typed (applying at once under InstantApply). A text that
  // does not parse is kept for the cell, shown with its message, and raises.
  void SetColumnFilterText(TColumnOx& column, const String& text);
  // Opens the filter editor over the column's filter cell.
  void StartFilterEdit(TColumnOx& column);
  TInplaceFilterEditOx& FilterEditor() { return *filterEditor_; }
  // The list a filter cell drops down (commands, then the column's values to check), made on
  // first use as a child of the grid.
  TSTFilterDropDownListOx& FilterDropDown();
  void OpenFilterDropDown(TColumnOx& column);
  // The conditions of the visible column filters, by field.
  std::vector<TSTFilterConditionOx> FilterConditions() const;
  TNotifyEventOx OnApplyFilter;
  // Replaces the data items of a filter cell's list (set `processed`); the command items stay.
  std::function<void(TObject* sender, TColumnOx& column, std::vector<String>& items, bool& processed)>
      OnFillSTFilterListValues;
  // ---- the search panel (DBGridOxSearch*.cpp) ----
  // Made on first use.
  TDBGridSearchPanelOx& SearchPanel();
  // Search mode: on shows the panel when needed and focuses its editor; off gives the focus back.
  bool SearchPanelMode() const;
  void SetSearchPanelMode(bool on);

  // ---- the navigator panel in the horizontal scroll-bar strip (DBGridOxNavigator*.cpp) ----
  // Made on first use.
  TDBGridOxScrollBarPanel& HorzScrollBarExtraPanel();
  TDBGridOxScrollBarPanel* HorzScrollBarExtraPanelIfMade() const { return extraPanel_.get(); }
  // A navigator button pressed: a true `processed` skips the built-in action.
  std::function<void(TCustomDBGridOx* grid, TNavigateBtnOx button, bool& processed)> OnNavigatorPanelButtonClick;

  // ---- incremental search ----
  bool InplaceSearching() const { return searching_; }
  const String& InplaceSearchText() const { return searchText_; }
  // Adds text to the search (the first line, without control characters, capped) and moves to
  // the first record whose current-column text starts with the whole search.
  void InplaceSearchAppend(const String& text);
  void StopInplaceSearch();
  static constexpr int kIncSearchTimeout = 1500;
  static constexpr std::size_t kMaxSearchLength = 256;

  // ---- the in-place editor ----
  bool EditorMode() const { return editorMode_; }
  void SetEditorMode(bool on);
  // Whether the editor may show over the current cell now.
  bool CanEditShow();
  void ShowEditor();
  void HideEditor();
  // nullptr until first shown.
  TInplaceEdit* InplaceEditor() const { return editor_; }
  bool EditorVisible() const;
  // Writes the editor's text to the current field if it was changed. The dataset's refusal
  // propagates; the editor stays open with the text.
  void UpdateData();

  // ---- commands ----
  void DataInsert();
  void DataAppend();
  // Copies the current column's value from the record before the current one.
  void SetValueFromPrevRecord();
  // Cancels the edit or insert of the current record and hides the editor.
  void CancelEditing();
  void SaveBookmark();
  void RestoreBookmark();
  int MoveBy(int distance);
  bool CheckCopyAction();
  bool CheckCutAction();
  bool CheckPasteAction();
  bool CheckDeleteAction();
  bool CheckSelectAllAction();
  // Whether the action is allowed and applies now / runs it (false when it did not apply).
  bool UpdateAction(TGridEditActionOx action) { return CheckAction(action); }
  bool ExecuteAction(TGridEditActionOx action);
  // Deletes the selected records, or the current one, after the confirmation question when
  // dgConfirmDelete is set. False when nothing was deleted.
  bool DeleteRecords();
  // Tab-separated text of the selected cells (the current cell without a selection), one line
  // per record.
  String SelectionAsText();
  // Writes tab-separated text into the cells from the current one on, record by record.
  void PasteText(const String& text);
  // This grid's formats, else the default (nullptr: the grid's own text).
  IDBGridClipboardOx* ClipboardFormats() const { return clipboardFormats_ ? clipboardFormats_ : defaultClipboardFormats_; }
  void SetClipboardFormats(IDBGridClipboardOx* formats) { clipboardFormats_ = formats; }
  static void SetDefaultClipboardFormats(IDBGridClipboardOx* formats) { defaultClipboardFormats_ = formats; }

  // ---- title sorting (DBGridOxSorting.cpp) ----
  // The dataset's records are sorted on the server (the data driver's query) unless this is on.
  bool SortLocal() const { return sortLocal_; }
  TSortMarkerStyleOx SortMarkerStyle() const { return sortMarkerStyle_; }
  void SetSortMarkerStyle(TSortMarkerStyleOx value);
  // The style markers are drawn in: the set one, or for the default the theme's or classic.
  TSortMarkerStyleOx ActualSortMarkerStyle() const;
  void SetSortLocal(bool value) { sortLocal_ = value; }
  // The columns with a SortIndex, in SortIndex order.
  TColumnsOxList SortMarkedColumns() const;
  // Renumbers the marked columns 1..n keeping their order (after columns came or went).
  void SetSortMarkedColumns();
  void ClearSortMarkers();
  // The title click of `column` as the mouse makes it (markers, then the sorting applied, or
  // deferred while Ctrl is held until Ctrl is released or the grid loses focus).
  void TitleClick(TColumnOx& column, TShiftState shift);
  // The marker a title click gives `column`: the first marker from none, then the other; with
  // keepMulti the other columns keep theirs and the cycle passes through none.
  void SetNextSortMarkerValue(TColumnOx& column, bool keepMulti);
  // OnSortMarkingChanged, else the centre's default apply. When applying fails the markers go
  // back to what they were before the clicks being applied, and the error propagates.
  void ApplySorting();
  void DefaultApplySorting();
  bool SortApplyPending() const { return sortPending_; }
  // True when a marked column shows values its field does not hold (look-up or key pick list).
  bool RequireExternalSorting() const;
  // The value the index-th marked column shows for the current record.
  void GetSortValue(TVariant& value, int index) const;
  std::function<void(TObject* sender)> OnSortMarkingChanged;
  // A local sort of many rows (a memory table's view) in progress: `percent` from 0 to 100.
  // Setting `cancel` stops it, as Esc does; the table keeps its previous order. Meanwhile the
  // application repaints but drops user input.
  std::function<void(TObject* sender, int percent, bool& cancel)> OnSortProgress;
  bool SortRunning() const { return sortRunning_; }
  // The progress hook of such a sort: the event, pending events without input, Esc. False
  // cancels.
  bool SortProgressReport(std::int64_t done, std::int64_t total);
  // Brackets a sort that reports progress (nested brackets count once).
  void BeginSortProgress();
  void EndSortProgress();
  std::function<void(TColumnOx* column)> OnTitleClick;
  std::function<void(TObject* sender, int aCol, TColumnOx* column)> OnTitleBtnClick;
  // IColumnsOwnerOx: the marker bookkeeping of a title.
  void TitleSortMarkerAssigned(TAxisBarOx& column, TSortMarkerOx value) override;
  void TitleSortIndexAssigned(TAxisBarOx& column, int value) override;

  // ---- input events ----
  std::function<void(TObject* sender, TColumnOx* column)> OnCellClick, OnColEnter, OnColExit;
  TDBGridCellMouseEvent OnCellMouseClick, OnCellMouseDown;
  std::function<void(TObject* sender)> OnSelectionChanged;
  std::function<void(TObject* sender, const TBookmark& item, TBookmarkListChangeOx action)> OnSelectedRowsItemChanged;
  TDBGridMoveRecordsEvent OnMoveRecords;
  // A typed character that the search panel takes (true) instead of the grid.
  std::function<bool(TCustomDBGridOx* sender, char32_t key)> OnSearchPanelKey;

  // ---- IColumnsOwnerOx ----
  TColor GridColor() const override { return Color(); }
  TColor GridFixedColor() const override { return FixedColor(); }
  const TFont& GridFont() const override;
  const TFont& GridTitleFont() const override { return titleFont_; }
  const TFont& GridFooterFont() const override { return footerFont_; }
  TColor GridFooterColor() const override { return FooterColor(); }
  bool GridReadOnly() const override { return readOnly_; }
  int GridDefaultColWidth() const override { return DefaultColWidth(); }
  const TColumnDefValuesOx& ColumnDefValues() const override { return *columnDefValues_; }
  bool GridDrawMemoText() const override { return drawMemoText_; }
  bool GridDrawGraphicData() const override { return drawGraphicData_; }
  bool GridUseMultiTitle() const override { return useMultiTitle_; }
  TDataSet* ColumnsDataSet() const override { return DataSet(); }
  void ColumnsLayoutChanged() override { LayoutChanged(); }
  void ColumnChanged(TAxisBarOx* column) override;
  TCanvas* MeasureCanvas() override;
  // The tree area's width, for the first visible column's best width.
  int ColumnDataIndent(const TColumnOx& column) const override;
  String MeasuredCellText(TColumnOx& column) override;
  int FrozenColumnCount() const override { return HorzAxis().FrozenCelCount(); }
  int ContraColumnCount() const override { return HorzAxis().ContraCelCount(); }
  int TextLineHeight() const override { return lineHeight_; }
  int DataRowMargin() const override;

 protected:
  // ---- link reactions ----
  void LinkActiveChanged() override;
  void LinkDataSetChanged() override;
  void LinkDataSetScrolled(int distance) override;
  void LinkEditingChanged() override;
  void LinkLayoutChanged() override;
  void LinkRecordChanged(TField* field) override;

  // ---- base grid hooks ----
  void DrawCell(TCanvas& canvas, std::int32_t col, std::int32_t row, const TRect& rect,
                TGridDrawStateOx state) override;
  void DrawEmptyArea(TCanvas& canvas, const TRect& rect) override;
  void CellLines(std::int32_t col, std::int32_t row, bool& vertLine, bool& horzLine) override;
  void CellLineColors(std::int32_t col, std::int32_t row, TColor& vertColor, TColor& horzColor) override;
  void DrawOutBoundaryData(TCanvas& canvas, TGridOutBoundarySideOx side, const TRect& rect) override;
  void GridScrollPositionChanged(std::int64_t horzPos, std::int64_t vertPos) override;
  void Paint(TCanvas& canvas, const TRect& updateRect) override;
  void Resize() override;
  void FontChanged() override;
  void CurCellChanged() override;
  void ColWidthsChanged() override;
  void RowHeightsChanged() override;
  void DoEnter() override;
  void DoExit() override;
  void KeyDown(Word& key, TShiftState shift) override;
  void KeyPress(char32_t& key) override;
  void KeyUp(Word& key, TShiftState shift) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void CancelMode() override;
  void MouseLeave() override;
  bool WantTabs() const override { return dbOptions_.Contains(TDBGridOption::dgTabs); }
  void UpdateEditorPos() override;
  bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;
  TScrollParams ScrollBarParams(TScrollBarKind kind) const override;
  std::unique_ptr<TAccessible> CreateAccessible() override;  // DBGridOxAccessible.cpp
  // ---- IInplaceEditHolderOx ----
  bool InplaceEditKeyDown(Word& key, TShiftState shift) override;
  void InplaceEditChanged() override;
  void InplaceEditExit() override { EditorExit(); }
  void LinkUpdateData() override;

  // Whether data grouping works now: the tree area leaves its presses to the grouping then.
  virtual bool DataGroupingActive() const { return false; }

 public:
  void ScrollCommand(TScrollBarKind kind, TScrollCodeOx code, std::int64_t thumbPos = 0) override;

  // Paints that skipped their cells, for tests: the number of data cells drawn by the last paint.
  int DataCellsPainted() const { return dataCellsPainted_; }

 private:
  // FillDataCellParams without the handlers.
  void FillOwnCellParams(TColumnOx& column, int dataRow, TGridDrawState state, TColCellParamsOx& params);
  // Layout (DBGridOx.cpp).
  void InternalLayout();
  void UpdateViewReader();
  void ComputeMetrics();
  void LayoutColumns();
  void LayoutRows();
  void BuildMultiTitle();
  bool MultiTitleShowing() const;
  // Lazy per-row heights of view mode (DBGridOx.cpp).
  bool PerRowHeightsWanted() const;
  int MeasureViewRow(int dataRow);
  bool EnsureRowsMeasured(int firstDataRow, int lastDataRow);
  bool MeasureVisibleRows();
  void MeasureLastPage();
  void ForgetRowMeasures();
  // Painting settings (DBGridOxPaintSettings.cpp).
  int VerticalTitlesHeight(TCanvas& canvas);
  void DrawTitleText(TCanvas& canvas, TColumnOx& column, TRect rect, const String& caption);
  void FillIndicatorCell(TCanvas& canvas, const TRect& rect, TColor color);
  void DrawIndicatorTitle(TCanvas& canvas, const TRect& rect, TColor color);
  // Fills a highlighted data cell in the selection style; returns the colour its text is read on.
  TColor FillSelectedCell(TCanvas& canvas, const TRect& rect, TColor normal, TColor selected);
  // The parts of the empty space that GridLineParams' styles draw; false leaves `rect` to the plain fill.
  bool DrawEmptySpaceStyles(TCanvas& canvas, const TRect& rect);
  void PaintGridBoundaries(TCanvas& canvas, const TRect& update);
  // Cell hints (DBGridOxHints.cpp).
  void UpdateCellHint(int x, int y);
  void ShowFooterHint(TGridCoord cell, TColumnOx& column);
  void CancelCellHint();
  void CellHintTick();
  void SyncCurrentRow(bool scrollIntoView);
  // The cursor's row is not the current cell's (view mode scrolls without moving either).
  bool CursorLeftCurrentRow() const;
  void SyncOptionsToBase();
  void InvalidateDataRow(int dataRow);
  // Repaints the rows that show the current record's look (marker, highlight, focus frame) when
  // they are no longer the rows that should: the old ones lose it, the new ones gain it.
  void RemarkCurrentRows();
  // The marked rows' pixels moved by `rows` grid rows (record-buffer mode scrolls pixels).
  void ShiftMarkedRows(int rows);
  void InvalidateIndicatorOf(int dataRow);
  void InvalidateFooters();
  bool CheckIndicatorWidth();
  int RecordCountForIndicator() const;
  bool RecNoKnown() const;
  // A title's sort marker in the 16 pixels ending at `area`'s right edge.
  void DrawSortMarker(TCanvas& canvas, const TRect& area, TSortMarkerOx marker, TColor titleColor, TColor textColor);
  // The data cell shows a link for its record (after the cell-parameter handlers).
  bool CellIsLink(TGridCoord cell);
  // Record numbers as the grid uses them: the dataset's own, or the virtual ones of the footer
  // producer (SumList().SetVirtualRecords) for a dataset that has none.
  bool RecordsSequenced() const;
  int SequencedRecNo() const;
  int SequencedRecordCount() const;
  void SetSequencedRecNo(int value);
  // Cursor moves of the non-view scroll-bar regimes (DBGridOxScroll.cpp).
  void MoveCursorBy(int distance);
  int FullyVisibleDataRows() const;

  // Input (DBGridOxInput.cpp).
  void DoKeyDown(Word& key, TShiftState shift);
  void DoKeyPress(char32_t key);
  bool DoCtrlKey(Word key, TShiftState shift);
  void MoveToCol(int col);
  void NextTabColumn(bool backwards);
  void MoveDown(bool extend);
  void MoveUp(bool extend);
  bool InsertUntouched() const;
  bool CanAppend() const;
  bool CanInsert() const;
  void ExtendRowSelection(TBookmark from);
  void EndInput();
  void ClearSelectionOnNav(TShiftState shift);
  bool CheckAction(TGridEditActionOx action);
  void CopyToClipboard();
  void PasteFromClipboard();
  void ClearSelectedCells();
  void DoMouseDown(TMouseButton button, TShiftState shift, int x, int y);
  void SelectRowsByDrag(int dataRow);
  void AutoScrollTick();
  // Asks OnMoveRecords (or the memory table) to move the selected records before data row
  // toDataRow: first whether it may, then to do it.
  void MoveSelectedRecords(int toDataRow);
  TBookmark BookmarkOfDataRow(int dataRow);
  // The bookmark of the record being read: the instant-read row of a memory table in view mode.
  TBookmark ReadingBookmark() const;
  int DataColOf(std::int32_t col) const;
  // An aggregate computation in slices: what it visits and how far it got.
  struct AggregateRun {
    TSelectionAggregatorOx Aggregator;
    std::vector<int> Rows;  // the view rows of a row selection; otherwise From..To
    int From = 0, To = -1;
    std::size_t Next = 0;   // the position reached in Rows or From..To
    std::vector<std::pair<int, TField*>> Sources;  // a stored field's index in the record (or -1)
    bool Running = false;
  };
  void StartAggregate();
  void AggregateChanged();
  void SearchTimerTick();
  // The in-place editor (InplaceEditOx.cpp).
  TRect EditorRect() const;
  void WriteEditorText(const String& typed);
  // After a change from outside: the editor follows the current cell and shows its value.
  void RefreshEditor();
  // Leaving the grid (and its editor): dgCancelOnExit, or the editor's text written.
  void GridExit();
  void EditorExit();

  // Title sorting (DBGridOxSorting.cpp).
  struct SortMark {
    TColumnOx* Column;
    TSortMarkerOx Marker;
    int Index;
  };
  std::vector<SortMark> SortMarks() const;
  void RestoreSortMarks(const std::vector<SortMark>& marks);
  bool TitleLeafHit(std::int32_t col, int y) const;
  void ApplyPendingSorting();

  // Tree view (DBGridOxTree.cpp, DBGridOxTreePaint.cpp).
  bool TreeCol(std::int32_t col) const;
  // The node of the row being read; of its ancestors only the first `slots` levels, the ones a
  // cell can show (a chain thousands of levels deep costs what fits).
  void ReadTreeRow(TTreeRowInfoOx& row, int slots) const;
  // Whether a data cell of the tree column draws its own row line (to run the tree through it).
  bool TreeOwnsRowLine(std::int32_t col, std::int32_t row);
  // Paints the tree area at the start of a data cell of the tree column whose row is being read;
  // returns the rectangle left for the cell's content.
  TRect DrawTreeArea(TCanvas& canvas, std::int32_t col, std::int32_t row, const TRect& cell, TColor background);
  TRect TreeEditorRect(const TRect& editor) const;
  // A left press on a data cell: true when the tree area took it.
  bool TreeMouseDown(TGridCoord cell, int x);

  // Painting (DBGridOxPaint.cpp).
  void DrawDataCell(TCanvas& canvas, std::int32_t col, std::int32_t row, const TRect& rect);
  void DrawTitleCell(TCanvas& canvas, std::int32_t col, const TRect& rect);
  void DrawTitleContent(TCanvas& canvas, TColumnOx& column, const TRect& rect, const String& caption);
  void DrawMultiTitleCell(TCanvas& canvas, std::int32_t col, TColumnOx& column, const TRect& rect);
  TRect TitleNodeSpan(const TDBGridMultiTitleNodeOx& node, std::int32_t col) const;
  void DrawGraphicData(TCanvas& canvas, const TRect& rect, TColumnOx& column);
  bool SameHideDuplicatesKey(TColumnOx& column, int dataRowA, int dataRowB);
  bool DataRowExists(int dataRow) const;
  void DrawIndicatorCell(TCanvas& canvas, std::int32_t row, const TRect& rect);
  void DrawFooterCell(TCanvas& canvas, std::int32_t col, std::int32_t row, const TRect& rect);
  void DrawEmptyDataInfo(TCanvas& canvas, const TRect& update);
  void DrawCellContent(TCanvas& canvas, const TRect& rect, TColumnOx& column, TColCellParamsOx& params,
                       TColor background);
  void Draw3DFrame(TCanvas& canvas, const TRect& rect);
  bool CellHighlighted(int dataRow, std::int32_t col, bool* currentCell) const;
  bool EmptyDataShowing() const;
  TRect EmptyDataBox(TCanvas& canvas) const;

  std::unique_ptr<TDBGridColumnsOx> columns_;
  std::unique_ptr<TColumnDefValuesOx> columnDefValues_;
  TColCellParamsOx cellParams_;  // the one instance every cell reuses
  std::unique_ptr<TGridTreeViewParamsOx> treeViewParams_;
  TTreeRowInfoOx treeRow_;  // reused by every tree cell painted

  TDBGridOptions dbOptions_;
  TDBGridOxOptions oxOptions_;
  bool flat_ = false;
  int rowHeight_ = 0;
  int rowLines_ = 0;
  TColor evenRowColor_ = clDefault;
  TColor oddRowColor_ = clDefault;
  TFont titleFont_;
  TFont footerFont_;
  bool titleFontAssigned_ = false;
  bool footerFontAssigned_ = false;
  bool syncingFonts_ = false;
  bool readOnly_ = false;
  bool defaultDrawing_ = true;
  bool drawGraphicData_ = false;
  bool drawMemoText_ = false;
  bool useMultiTitle_ = false;
  int frozenCols_ = 0;
  int contraCols_ = 0;
  bool autoFitColWidths_ = false;
  int minAutoFitWidth_ = 0;
  bool tryUseMemTableInt_ = true;
  TDBGridOxIndicatorOptions indicatorOptions_{TDBGridOxIndicatorOption::gioShowRowIndicatorOx};
  TDBGridIndicatorParamsOx indicatorParams_;
  TDBGridOxIndicatorTitle indicatorTitle_;
  TGridEmptyDataInfoOx emptyDataInfo_;
  TDBGridLineParamsOx gridLineParams_;
  TGridSelectionDrawParamsOx selectionDrawParams_;

  // Input state.
  TDBGridOxAllowedOperations allowedOps_{TDBGridOxAllowedOperation::alopInsertOx, TDBGridOxAllowedOperation::alopUpdateOx,
                                         TDBGridOxAllowedOperation::alopDeleteOx, TDBGridOxAllowedOperation::alopAppendOx};
  TDBGridOxAllowedSelections allowedSels_{TDBGridOxSelectionType::gstRecordBookmarks, TDBGridOxSelectionType::gstRectangle,
                                          TDBGridOxSelectionType::gstColumns, TDBGridOxSelectionType::gstAll};
  TGridEditActionsOx editActions_;
  std::unique_ptr<TDBGridOxSelection> selection_;
  TDBGridOxState dbState_ = TDBGridOxState::dgsNormal;
  TBookmark dragAnchor_;          // the record a row or rectangle drag started on
  bool dragSelects_ = true;       // a row drag selects (or deselects) the rows passed
  int dragLastRow_ = -1;
  TBookmark dragLastRecord_;     // the last record a row drag reached
  TGridCoord pressedCell_;        // a check-box or key-image cell pressed, toggled on release
  TPoint lastMouse_;              // where a drag is, for the auto-scroll timer
  TTimer* autoScrollTimer_ = nullptr;
  TBookmark savedBookmark_;
  IDBGridClipboardOx* clipboardFormats_ = nullptr;
  static inline IDBGridClipboardOx* defaultClipboardFormats_ = nullptr;
  TSelectionAggregateOx aggregate_;
  AggregateRun aggregateRun_;
  bool aggregateStale_ = true;
  TTimer* aggregateTimer_ = nullptr;
  bool searching_ = false;
  String searchText_;
  TTimer* searchTimer_ = nullptr;
  bool editorMode_ = false;
  TInplaceEdit* editor_ = nullptr;  // a child component, owned by this grid
  TColumnOx* editColumn_ = nullptr;  // the cell the editor's text was loaded from
  TBookmark editRecord_;
  TDataSetState editState_ = TDataSetState::dsInactive;
  int updatingData_ = 0;
  bool sortLocal_ = false;
  bool sortPending_ = false;            // Ctrl-clicks wait for Ctrl's release or focus loss
  bool sortRunning_ = false;            // a local sort reports progress (input is dropped)
  TSortMarkerStyleOx sortMarkerStyle_ = TSortMarkerStyleOx::smstDefaultOx;
  int sortProgressLevel_ = 0;
  std::vector<SortMark> sortBefore_;    // the markers before the clicks not yet applied
  TGridCoord titlePressCell_{-1, -1};   // the title leaf a left press went down on
  int keysFromEditor_ = 0;  // a key offered by the toolkit edit is being handled

  // Layout results.
  std::unique_ptr<TDBGridMultiTitleTreeListOx> multiTitle_;
  int titleLevels_ = 0;  // super-title levels above the deepest leaf
  std::unique_ptr<TDBGridPictureCacheOx> pictureCache_;
  // One bit per view row: its own height is on the axis. Cleared by every layout.
  std::vector<std::uint64_t> measuredRows_;
  std::int64_t rowMeasures_ = 0;
  int measuring_ = 0;
  IMemTableOx* viewReader_ = nullptr;
  int topDataOffset_ = 1;
  int indicatorOffset_ = 1;
  int indicatorWidth_ = 11;
  int stdRowHeight_ = 18;
  int stdTextHeight_ = 13;
  int lineHeight_ = 13;
  int titleRowHeight_ = 18;
  // The uniform rolling layout last given to the row axis, to skip rebuilding it.
  int assignedRows_ = -1;
  int assignedRowLen_ = -1;
  bool perRowHeights_ = false;
  bool rowsVaried_ = false;  // a measured row differs from the standard height
  int layoutLock_ = 0;
  bool layoutPending_ = false;
  int inLayout_ = 0;
  int syncingCur_ = 0;
  int movingCursor_ = 0;
  int dataCellsPainted_ = 0;
  // Grid rows drawn with the current record's look as of the last repaint request: the current
  // cell's row and the cursor's record row (they differ only while a move is under way).
  std::int32_t markedRows_[2] = {-1, -1};
  TDataSet* layoutDataSet_ = nullptr;  // the dataset of the last layout
  bool rowSizingAllowed_ = false;
  TTimer* hintTimer_ = nullptr;
  TGridCoord hintCell_{-1, -1};
  TPoint hintMouse_;
  String shownHint_;
  std::int32_t sizingRow_ = -1;  // the row a drag with RowSizingAllowed sizes
  TWeakRef titleImages_;
  // The record number the bar shows while a record is inserted (it has none yet).
  mutable std::int64_t lastRecNo_ = 1;
  int dbWheelRest_ = 0;
  std::unique_ptr<TDBGridOxSumList> sumList_;
  std::unique_ptr<TDBGridOxDataGroupsOx> dataGrouping_;
  std::unique_ptr<TDBGridSearchPanelOx> searchPanel_;
  std::unique_ptr<TDBGridOxScrollBarPanel> extraPanel_;
  int footerRowCount_ = 0;
  bool footerSumsStale_ = true;
  TDBGridFooterParamsOx footerParams_;
  std::vector<int> footerRowHeights_;
  TColor FooterLineColor(bool vert) const;
  void CreateSumList();
  void UpdateFooterSumsQuietly();
  void SumListChanged();
  void FollowSumListDataSet();
  void PaintFooterCell(TCanvas& canvas, int dataCol, int row, TColumnOx& column, const TRect& rect,
                       TGridDrawStateOx state);
  void FooterCellLook(int row, TColumnOx& column, TFont& font, TColor& background, TAlignment& alignment,
                      String& text);
  void DrawFooterLook(TCanvas& canvas, const TRect& rect, TColumnOx& column, int row, TColor background,
                      TAlignment alignment, const String& text);
  std::unique_ptr<TSTDBGridOxFilter> stFilter_;
  std::unique_ptr<TInplaceFilterEditOx> filterEditor_;
  TSTFilterDropDownListOx* filterDropDown_ = nullptr;  // owned as a child component
  void DrawFilterCell(TCanvas& canvas, std::int32_t col, const TRect& rect);
  // A press on the filter row opens the editor there; true when it was one.
  bool FilterRowMouseDown(TMouseButton button, int x, int y);

 public:
  // ---- buttons in cells and the columns' drop-down lists ----
  // (DBGridOxCellButtons.cpp, DBGridOxDropDown.cpp.) A column's own edit button and its
  // EditButtons show in the current cell while it can be edited (in every cell with
  // AlwaysShowEditButton); its CellButtons show in every cell.
  bool ColumnDropDown(TAxisBarOx& column) override;
  // The list opened from a cell, or nullptr while none is open.
  TPopupListBoxOx* DropDownList() const;
  bool DropDownOpen() const;
  // Closes the open list, writing the chosen value when accepting.
  void CloseUp(bool accept);
  // The buttons a data cell shows, laid out in it (the column's own button first, then its
  // EditButtons, then its CellButtons; a hidden one takes no room).
  std::vector<std::pair<TEditButtonOx*, TRect>> CellButtonRects(TColumnOx& column, const TRect& cell,
                                                               bool current) const;

 private:
  struct CellButtonsState;
  struct DropDownState;
  struct DropDownFormCaller;
  // Opens the drop-down form of a button of the current cell; false when it names none.
  bool OpenCellDropDownForm(TColumnOx& column, TEditButtonOx* button);
  // Width the current cell's buttons take (the editor keeps clear of it).
  int CellButtonsWidth(TColumnOx& column, bool current) const;
  // Draws a cell's buttons and returns what is left of the cell for its content.
  TRect DrawCellButtons(TCanvas& canvas, const TRect& cell, TColumnOx& column, bool current);
  bool CellButtonsMouseDown(TShiftState shift, int x, int y);
  bool CellButtonsMouseMove(int x, int y);
  bool CellButtonsMouseUp(int x, int y);
  // Alt+Down and F4 open (and close) the current column's list.
  bool DropDownKey(Word key, TShiftState shift);
  bool ColumnHasDropDown(TColumnOx& column) const;
  void ListClosed(bool accept);
  std::unique_ptr<CellButtonsState> cellButtons_;
  TColumnOx* heldButton_ = nullptr;  // the column whose own button is held while its form is open
  std::unique_ptr<DropDownState> dropDown_;
};

class TDBGridOx : public TCustomDBGridOx {
 public:
  OX_CLASS_NAME(TDBGridOx)
  using TCustomDBGridOx::TCustomDBGridOx;
};

}  // namespace ox
