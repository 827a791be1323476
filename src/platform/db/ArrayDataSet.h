// TArrayDataSet: a complete in-memory dataset over rows of variants, for tests, as a plain
// client dataset, and as a source for the dataset driver and table loaders. Rows survive
// Close/Open; bookmarks are stable row ids that outlive sorting, filtering and the deletion of
// other rows. The visible rows are a materialised view, so RecNo, RecordCount and jumps cost
// nothing per row passed.
#pragma once
#include <functional>
#include <vector>

#include "orvex/platform/db/DataSet.h"

namespace ox {

class TArrayDataSet : public TDataSet {
 public:
  OX_CLASS_NAME(TArrayDataSet)
  // Keeps the rows visible only when it returns true; values are in FieldDefs order.
  using TRowPredicate = std::function<bool(const std::vector<TVariant>& values)>;

  explicit TArrayDataSet(TComponent* owner = nullptr);
  ~TArrayDataSet() override;

  // Adds a row at the end without the editing cycle (no hooks, no validation), converting each
  // value into its definition's kind (texts cut to Size). The row count must equal the
  // definitions' count (EDatabaseError otherwise). While open, the dataset must browse and
  // the links get one deDataSetChange.
  void AppendRow(const std::vector<TVariant>& values);
  // Rows stored, including those the filter hides.
  int RowCount() const { return liveRows_; }
  // Drops every row; while open the dataset shows nothing.
  void EmptyDataSet();

  // Orders the rows once by the named data fields (";"-separated; nulls first, texts by the
  // locale), stable, all ascending or all descending. New rows go where they are inserted and
  // edited rows stay in place until the next sort. The current record stays current.
  void SortBy(const String& fieldNames, bool descending = false);

  // A code filter applied with OnFilterRecord while Filtered is set.
  const TRowPredicate& FilterPredicate() const { return predicate_; }
  void SetFilterPredicate(TRowPredicate predicate);

  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool on) { readOnly_ = on; }

  bool IsSequenced() const override { return true; }
  void SetRecNo(int value) override;
  bool BookmarkValid(const TBookmark& bookmark) const override;
  int CompareBookmarks(const TBookmark& a, const TBookmark& b) const override;
  bool GetFieldData(const TField* field, TVariant& value) const override;

 protected:
  std::unique_ptr<TRecordBuffer> AllocRecordBuffer() override;
  void InternalInitRecord(TRecordBuffer* buffer) override;
  TGetResult GetRecord(TRecordBuffer* buffer, TGetMode mode, bool doCheck) override;
  void InternalOpen() override;
  void InternalClose() override;
  void InternalInitFieldDefs() override;
  bool IsCursorOpen() const override { return cursorOpen_; }
  void InternalFirst() override { cursor_ = -1; }
  void InternalLast() override { cursor_ = static_cast<int>(view_.size()); }
  void InternalGotoBookmark(const TBookmark& bookmark) override;
  void InternalSetToRecord(TRecordBuffer* buffer) override;
  void InternalAddRecord(TRecordBuffer* buffer, bool append) override;
  void InternalPost() override;
  void InternalDelete() override;
  void InternalRefresh() override;
  void StoreFieldData(TField* field, const TVariant& value) override;
  int GetRecNo() const override;
  int GetRecordCount() const override { return static_cast<int>(view_.size()); }
  bool GetCanModify() const override { return !readOnly_; }
  void FilterChanged() override;

 private:
  // Bookkeeping of one stored row; its values live in cells_ at slot * columns_.
  struct TRowInfo {
    std::uint32_t generation = 0;  // bumped when the slot is freed, so old bookmarks fail
    std::int32_t orderIndex = -1;  // position in order_, -1 for a free slot
    std::int32_t viewIndex = -1;   // position in view_, -1 when filtered out
  };

  static std::int64_t RowId(std::int32_t slot, std::uint32_t generation) {
    return (static_cast<std::int64_t>(generation) << 32) | static_cast<std::uint32_t>(slot);
  }
  // The slot of a live row's id, or -1.
  std::int32_t SlotOfBookmark(const TBookmark& bookmark) const;
  std::int32_t NewSlot();
  void FreeSlot(std::int32_t slot);
  // The stored row at a slot; valid until the next change of rows.
  const TVariant* RowValues(std::int32_t slot) const { return &cells_[static_cast<std::size_t>(slot) * columns_]; }
  TVariant* RowValues(std::int32_t slot) { return &cells_[static_cast<std::size_t>(slot) * columns_]; }
  void FillBuffer(TRecordBuffer* buffer, int viewIndex);
  // Fixes the number of columns from FieldDefs; raises when rows of another shape exist.
  void EnsureColumns();
  TVariant ConvertForColumn(int column, const TVariant& value) const;
  // Whether the filter keeps a row with these values (the slot gives the candidate's bookmark).
  bool AcceptsValues(const TVariant* values, std::int32_t slot);
  void RebuildView();
  void RenumberOrder(std::size_t from);
  void RenumberView(std::size_t from);
  // Inserts a new row before view position `viewPos` (== size: at the end).
  std::int32_t InsertRow(const std::vector<TVariant>& values, int viewPos);
  // After a structural change while open: the cursor's record (or its neighbour) stays current.
  void ResyncAfterChange();

  int columns_ = 0;
  std::vector<TVariant> cells_;
  std::vector<TRowInfo> rows_;           // by slot
  std::vector<std::int32_t> freeSlots_;
  std::vector<std::int32_t> order_;      // slots in stored order
  std::vector<std::int32_t> view_;       // slots of the visible rows, in order
  int liveRows_ = 0;
  int cursor_ = -1;                      // view index; -1 before the first, view size after the last
  bool cursorOpen_ = false;
  bool readOnly_ = false;
  TRowPredicate predicate_;
  std::unique_ptr<TRecordBuffer> candidate_;  // the row OnFilterRecord judges
};

}  // namespace ox
