// The data grid's multi-cell selection: selected records (bookmarks), a rectangle between two
// cells, selected columns, or everything. Each kind is held by record bookmarks and column
// indexes, never by grid rows, so a selection survives scrolling, sorting and filtering.
// Records deleted behind the grid's back leave stale bookmarks: every reader checks them with
// the dataset's BookmarkValid and skips the dead ones.
//
// The aggregate of the selection (Sum, Count, Average, Min, Max over the selected cells of a
// memory table) is computed here too, in SelectionAggregateOx.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_set>
#include <vector>

#include "orvex/platform/core/Currency.h"
#include "orvex/platform/core/Set.h"
#include "orvex/platform/core/Variant.h"
#include "orvex/platform/db/Bookmark.h"

namespace ox {

class TCustomDBGridOx;
class TDataSet;

enum class TDBGridOxSelectionType { gstRecordBookmarks, gstRectangle, gstColumns, gstAll, gstNon };
using TDBGridOxAllowedSelections = TSet<TDBGridOxSelectionType, 8>;

enum class TBookmarkListChangeOx { blcAddedOx, blcRemovedOx };

// The bookmarks of the selected records, in the order they were selected.
class TBookmarkListOx {
 public:
  explicit TBookmarkListOx(TCustomDBGridOx& grid) : grid_(grid) {}
  int Count() const { return static_cast<int>(items_.size()); }
  const TBookmark& Items(int index) const { return items_.at(static_cast<std::size_t>(index)); }
  bool Find(const TBookmark& bookmark) const;
  // Both return whether the list changed.
  bool Add(const TBookmark& bookmark);
  bool Remove(const TBookmark& bookmark);
  // The record under the dataset's cursor.
  bool CurrentRowSelected() const;
  void SetCurrentRowSelected(bool selected);
  // Every record of the dataset.
  void SelectAll();
  void Clear();
  // Deletes the selected records that still exist. A record that refuses stops the run; the
  // records deleted before it have left the list, the rest stay selected.
  void Delete();
  // Drops the bookmarks of records that no longer exist; returns how many went.
  int DropStale();

 private:
  friend class TDBGridOxSelection;
  // What identifies a record: a memory table's bookmark carries a row hint that changes with
  // the view, so its record stands for it there; other datasets' bookmark bytes are the identity.
  std::string Key(const TBookmark& b) const;
  void Changed(const TBookmark& item, TBookmarkListChangeOx action);
  TCustomDBGridOx& grid_;
  std::vector<TBookmark> items_;
  std::unordered_set<std::string> keys_;
};

// A cell of the selection rectangle: a record and a column index (of the grid's Columns).
struct TDBGridOxSelectionCellOx {
  TBookmark Row;
  int Col = -1;
};

class TDBGridOxSelectionRect {
 public:
  explicit TDBGridOxSelectionRect(TCustomDBGridOx& grid) : grid_(grid) {}
  // Turns any other kind into a rectangle first. With addSel and an anchor only the shift cell
  // moves; otherwise both become (col, row). A rectangle of one cell is no selection.
  void Select(int col, const TBookmark& row, bool addSel);
  bool Empty() const { return anchor_.Row.IsEmpty(); }
  const TDBGridOxSelectionCellOx& Anchor() const { return anchor_; }
  const TDBGridOxSelectionCellOx& ShiftCell() const { return shift_; }
  // Ordered by the dataset's bookmark comparison / by index.
  TBookmark TopRow() const;
  TBookmark BottomRow() const;
  int LeftCol() const { return std::min(anchor_.Col, shift_.Col); }
  int RightCol() const { return std::max(anchor_.Col, shift_.Col); }
  // Raises "Error in function TDBGridOxSelectionRect.CellSelected" when the rectangle is unset.
  bool CellSelected(int col, const TBookmark& row) const;
  void Clear();

 private:
  TCustomDBGridOx& grid_;
  TDBGridOxSelectionCellOx anchor_, shift_;
};

class TDBGridOxSelectionCols {
 public:
  explicit TDBGridOxSelectionCols(TCustomDBGridOx& grid) : grid_(grid) {}
  int Count() const { return static_cast<int>(cols_.size()); }
  // Column indexes, ascending.
  const std::vector<int>& Items() const { return cols_; }
  bool Contains(int col) const;
  // Without addSel the column becomes the only one; it becomes the anchor either way.
  void Select(int col, bool addSel);
  // The range from the anchor to col, replacing the rest.
  void SelectShift(int col);
  void InvertSelect(int col);
  void Clear();
  int AnchorCol() const { return anchor_; }
  int ShiftCol() const { return shift_; }

 private:
  friend class TDBGridOxSelection;
  void Add(int col);
  TCustomDBGridOx& grid_;
  std::vector<int> cols_;
  int anchor_ = -1;
  int shift_ = -1;
};

class TDBGridOxSelection {
 public:
  explicit TDBGridOxSelection(TCustomDBGridOx& grid);
  TDBGridOxSelectionType SelectionType() const { return type_; }
  TBookmarkListOx& Rows() { return rows_; }
  const TBookmarkListOx& Rows() const { return rows_; }
  TDBGridOxSelectionRect& Rect() { return rect_; }
  const TDBGridOxSelectionRect& Rect() const { return rect_; }
  TDBGridOxSelectionCols& Columns() { return cols_; }
  const TDBGridOxSelectionCols& Columns() const { return cols_; }

  void Clear();
  void SelectAll();
  // An empty row or column list, or a one-cell rectangle, becomes gstNon.
  void UpdateState();
  // Drops stale bookmarks and repaints.
  void Refresh();
  // Whether the cell of column index dataCol in the record `row` is selected.
  bool DataCellSelected(int dataCol, const TBookmark& row) const;
  // Batches change notifications: one OnSelectionChanged at the outermost EndUpdate.
  void BeginUpdate() { ++updateCount_; }
  void EndUpdate();
  // Grows on every change; the aggregate cache is keyed by it.
  std::uint64_t Version() const { return version_; }

 private:
  friend class TBookmarkListOx;
  friend class TDBGridOxSelectionRect;
  friend class TDBGridOxSelectionCols;
  // Switches to `type`, emptying the other kinds.
  void Become(TDBGridOxSelectionType type);
  void Changed();
  TCustomDBGridOx& grid_;
  TDBGridOxSelectionType type_ = TDBGridOxSelectionType::gstNon;
  TBookmarkListOx rows_;
  TDBGridOxSelectionRect rect_;
  TDBGridOxSelectionCols cols_;
  int updateCount_ = 0;
  bool changed_ = false;
  std::uint64_t version_ = 0;
};

// The aggregate of a set of cell values. Count counts every value that is neither null nor an
// empty text; Sum, Min, Max and Average take the numeric ones (integers, floats, currency,
// decimals) only, so text-only cells give a Count alone. Sum is a four-place fixed decimal and is
// left out when it would not fit one; Average is then taken from a floating sum.
struct TSelectionAggregateOx {
  std::int64_t Count = 0;
  std::int64_t NumericCount = 0;
  std::optional<TCurrency> Sum;
  std::optional<double> Average;
  std::optional<TVariant> Min, Max;
};

class TSelectionAggregatorOx {
 public:
  void Add(const TVariant& value);
  TSelectionAggregateOx Result() const;

 private:
  std::int64_t count_ = 0;
  std::int64_t numeric_ = 0;
  __int128 ticks_ = 0;  // the sum in units of 1/10000
  bool overflow_ = false;
  double floatSum_ = 0;
  std::optional<TVariant> min_, max_;
  double minValue_ = 0, maxValue_ = 0;
};

// The panel text: " Sum: 12.5   Count: 3   Average: 6.25   Min: 2.5   Max: 10" (parts missing
// from the aggregate are left out; captions from the library texts, numbers in the locale).
String SelectionAggregateText(const TSelectionAggregateOx& aggregate);

}  // namespace ox
