// TArrayDataSet: row storage in slots (values in one flat array, a generation per slot for
// bookmarks), the stored order, the materialised view of visible rows, and the record-buffer
// protocol over that view.
#include "orvex/platform/db/ArrayDataSet.h"

#include <algorithm>
#include <limits>

#include "orvex/platform/core/Format.h"
#include "orvex/platform/core/Utf8.h"
#include "orvex/platform/db/Field.h"

namespace ox {

namespace {

const char* const kRecordNotFound = "Record not found";

// Holds a copy of one row, so edits change the copy and reach cells_ only through InsertRow or
// InternalPost. ViewIndex goes stale once the view changes; code that needs the row itself
// resolves the bookmark instead.
class TArrayRecordBuffer : public TRecordBuffer {
 public:
  std::vector<TVariant> Values;
  int ViewIndex = -1;  // view position when the buffer was filled
};

// The cast is unchecked: it relies on each buffer coming from AllocRecordBuffer. A null pointer
// stays null, which GetFieldData, StoreFieldData and GetRecNo test for afterwards.
TArrayRecordBuffer* Buf(TRecordBuffer* b) { return static_cast<TArrayRecordBuffer*>(b); }

}  // namespace

TArrayDataSet::TArrayDataSet(TComponent* owner) : TDataSet(owner) {}

TArrayDataSet::~TArrayDataSet() { Destroying(); }

// ---- slots ----

std::int32_t TArrayDataSet::SlotOfBookmark(const TBookmark& bookmark) const {
  // A row id is 8 bytes: the generation in the high 32 bits, the slot in the low 32. Slot 5 in
  // generation 2 is 2 * 4294967296 + 5 = 8589934597, which splits back into 5 and 2 here.
  if (bookmark.Size() != sizeof(std::int64_t)) return -1;
  std::int64_t id = bookmark.AsInt64();
  auto slot = static_cast<std::int32_t>(static_cast<std::uint32_t>(id & 0xFFFFFFFF));
  auto generation = static_cast<std::uint32_t>(static_cast<std::uint64_t>(id) >> 32);
  if (slot < 0 || slot >= static_cast<std::int32_t>(rows_.size())) return -1;
  const TRowInfo& row = rows_[static_cast<std::size_t>(slot)];
  // A reused slot has a higher generation than the bookmark, and a free slot has no orderIndex. A
  // row hidden by the filter still passes, so callers that need a visible row must check viewIndex
  // too.
  if (row.generation != generation || row.orderIndex < 0) return -1;
  return slot;
}

// Reuses the most recently freed slot before growing. The caller must still fill the values and
// put the slot into order_. Growing cells_ may move it, so pointers from RowValues taken before
// this call must not be used after it.
std::int32_t TArrayDataSet::NewSlot() {
  if (!freeSlots_.empty()) {
    std::int32_t slot = freeSlots_.back();
    freeSlots_.pop_back();
    return slot;
  }
  if (rows_.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    throw EDatabaseError("Too many rows in the dataset");
  rows_.push_back(TRowInfo{});
  cells_.resize(cells_.size() + static_cast<std::size_t>(columns_));
  return static_cast<std::int32_t>(rows_.size() - 1);
}

// Leaves order_, view_ and liveRows_ to the caller, which must take the slot out of them as well.
// The values are reset at once so that large texts or byte arrays don't stay in memory while the
// slot waits for reuse.
void TArrayDataSet::FreeSlot(std::int32_t slot) {
  TRowInfo& row = rows_[static_cast<std::size_t>(slot)];
  ++row.generation;  // every bookmark of the old row fails from now on
  row.orderIndex = -1;
  row.viewIndex = -1;
  TVariant* values = RowValues(slot);
  for (int c = 0; c < columns_; ++c) values[c] = TVariant();
  freeSlots_.push_back(slot);
}

// Positions before `from` are untouched by an insert or erase at `from`, so only the tail is
// rewritten. It must run after every such change, because deletion, insertion and bookmark
// comparison trust orderIndex.
void TArrayDataSet::RenumberOrder(std::size_t from) {
  for (std::size_t i = from; i < order_.size(); ++i)
    rows_[static_cast<std::size_t>(order_[i])].orderIndex = static_cast<std::int32_t>(i);
}

void TArrayDataSet::RenumberView(std::size_t from) {
  for (std::size_t i = from; i < view_.size(); ++i)
    rows_[static_cast<std::size_t>(view_[i])].viewIndex = static_cast<std::int32_t>(i);
}

void TArrayDataSet::EnsureColumns() {
  int n = FieldDefs().Count();
  if (n == columns_) return;
  // With no live rows the shape may change freely, even if freed slots remain; cells_ is then laid
  // out again for the new width, because a value's place is slot * columns_ + column.
  if (liveRows_ > 0)
    throw EDatabaseError(Format("The stored rows have %d fields but %d field definitions are given", {columns_, n}));
  columns_ = n;
  // Slots keep their generations, so bookmarks of rows dropped earlier stay invalid.
  cells_.assign(rows_.size() * static_cast<std::size_t>(n), TVariant());
}

// Empty and Null both become Null, and a field type without a variant kind keeps the value as it
// came. Texts and byte arrays longer than Size are cut silently: with Size 3, 'abcd' is stored as
// 'abc'. A Size of 0 sets no limit.
TVariant TArrayDataSet::ConvertForColumn(int column, const TVariant& value) const {
  if (value.IsNull() || value.IsEmpty()) return TVariant::Null();
  const TFieldDef* def = FieldDefs().Items(column);
  TVarType kind = FieldTypeVarType(def->DataType());
  if (kind == TVarType::varEmpty) return value;
  try {
    TVariant out = VarAsType(value, kind);
    if (IsStringFieldType(def->DataType()) && def->Size() > 0) {
      const String* text = out.TextPtr();
      if (text && Utf8Length(*text) > static_cast<std::size_t>(def->Size()))
        out = TVariant::FromText(kind, Utf8Truncate(*text, static_cast<std::size_t>(def->Size())));
    } else if ((def->DataType() == TFieldType::ftBytes || def->DataType() == TFieldType::ftVarBytes) && def->Size() > 0) {
      TBytes bytes = out.AsBytes();
      if (bytes.size() > static_cast<std::size_t>(def->Size())) {
        bytes.resize(static_cast<std::size_t>(def->Size()));
        out = TVariant::FromBytes(std::move(bytes));
      }
    }
    return out;
  } catch (const EDatabaseError&) {
    // Dataset errors pass through unchanged; other exceptions are turned into one that names the
    // field.
    throw;
  } catch (const Exception& e) {
    throw EDatabaseError(Format("Field '%s': %s", {def->Name(), e.Message()}));
  }
}

// ---- filtering and the view ----

bool TArrayDataSet::AcceptsValues(const TVariant* values, std::int32_t slot) {
  // Both filters must accept the row. With Filtered set but neither filter assigned, every row is
  // visible.
  if (!Filtered() || (!predicate_ && !OnFilterRecord())) return true;
  if (!candidate_) candidate_ = AllocRecordBuffer();
  auto* b = Buf(candidate_.get());
  b->Values.assign(values, values + columns_);
  b->ViewIndex = slot >= 0 ? rows_[static_cast<std::size_t>(slot)].viewIndex : -1;
  // A row that isn't stored yet comes in as slot -1 and gets an empty bookmark, since it has no id
  // to offer.
  b->Bookmark = slot >= 0 ? TBookmark::FromInt64(RowId(slot, rows_[static_cast<std::size_t>(slot)].generation))
                          : TBookmark();
  b->BookmarkFlag = TBookmarkFlag::bfCurrent;
  if (predicate_ && !predicate_(b->Values)) return false;
  return FilterRecord(b);
}

// Collects into a local list because the predicate or OnFilterRecord may raise halfway through the
// rows.
void TArrayDataSet::RebuildView() {
  std::vector<std::int32_t> view;
  if (!Filtered()) {
    view = order_;
  } else {
    view.reserve(order_.size());
    for (std::int32_t slot : order_)
      if (AcceptsValues(RowValues(slot), slot)) view.push_back(slot);
  }
  // Only a complete pass replaces the view, so a failing filter leaves the old one.
  for (std::int32_t slot : view_) rows_[static_cast<std::size_t>(slot)].viewIndex = -1;
  // The old view's rows were set to -1 just before, so a row that dropped out keeps -1 while
  // RenumberView gives the remaining ones their new positions. Without that reset a hidden row
  // would still look visible to bookmarks and to SortBy.
  view_.swap(view);
  RenumberView(0);
}

void TArrayDataSet::SetFilterPredicate(TRowPredicate predicate) {
  predicate_ = std::move(predicate);
  if (Filtered()) FilterChanged();
}

void TArrayDataSet::FilterChanged() {
  if (!Active()) return;
  CheckBrowseMode();
  DoBeforeScroll();
  RebuildView();
  // A new filter starts again at the first visible row, unlike ResyncAfterChange, which tries to
  // keep the current record.
  InternalFirst();
  CursorPosChanged();
  ResyncWindow({});
  DoAfterScroll();
}

// Call it only after order_, view_ and their indexes agree again, since it looks up the new
// position through them.
void TArrayDataSet::ResyncAfterChange() {
  if (!Active()) return;
  // The current record is taken from the active buffer's bookmark, because cursor_ is a plain
  // number that may now point at another row. If the record is gone or hidden, the number is kept
  // and only clamped to the view.
  std::int32_t slot = WindowRecordCount() > 0 ? SlotOfBookmark(GetBookmarkData(ActiveBuffer())) : -1;
  if (slot >= 0 && rows_[static_cast<std::size_t>(slot)].viewIndex >= 0)
    cursor_ = rows_[static_cast<std::size_t>(slot)].viewIndex;
  else
    cursor_ = std::clamp(cursor_, -1, static_cast<int>(view_.size()));
  CursorPosChanged();
  ResyncWindow({});
}

// ---- rows from code ----

void TArrayDataSet::AppendRow(const std::vector<TVariant>& values) {
  // A closed dataset takes its column count from the definitions now; an open one fixed it in
  // InternalOpen.
  if (Active())
    CheckBrowseMode();
  else
    EnsureColumns();
  if (columns_ == 0) throw EDatabaseError("No fields defined. Cannot create dataset.");
  if (static_cast<int>(values.size()) != columns_)
    throw EDatabaseError(Format("%d values given for %d fields", {static_cast<int>(values.size()), columns_}));
  // Every value is converted, and the filter asked, before a slot is taken, so a bad value or a
  // failing filter leaves the stored rows as they were.
  std::vector<TVariant> converted;
  converted.reserve(values.size());
  for (int c = 0; c < columns_; ++c) converted.push_back(ConvertForColumn(c, values[static_cast<std::size_t>(c)]));
  bool visible = Active() && AcceptsValues(converted.data(), -1);
  std::int32_t slot = NewSlot();
  std::move(converted.begin(), converted.end(), RowValues(slot));
  TRowInfo& row = rows_[static_cast<std::size_t>(slot)];
  row.orderIndex = static_cast<std::int32_t>(order_.size());
  order_.push_back(slot);
  ++liveRows_;
  // While closed there is no view to maintain; RebuildView finds the row through order_ at the
  // next open.
  if (!Active()) return;
  if (visible) {
    // The row is last in order_, so adding it at the end of view_ keeps both lists in the same
    // relative order without renumbering.
    row.viewIndex = static_cast<std::int32_t>(view_.size());
    view_.push_back(slot);
  }
  ResyncAfterChange();
}

void TArrayDataSet::EmptyDataSet() {
  if (Active()) CheckBrowseMode();
  // FreeSlot raises each generation, so bookmarks taken before the emptying can't match rows that
  // later reuse the slots.
  for (std::int32_t slot : order_) FreeSlot(slot);
  order_.clear();
  view_.clear();
  liveRows_ = 0;
  if (!Active()) return;
  cursor_ = -1;
  CursorPosChanged();
  ResyncWindow({});
}

void TArrayDataSet::SortBy(const String& fieldNames, bool descending) {
  if (Active()) CheckBrowseMode();
  std::vector<int> columns;
  for (const String& name : SplitFieldNames(fieldNames)) {
    int c = FieldDefs().IndexOf(name);
    TField* f = FindField(name);
    // The name must be a field definition, and if a field object of that name exists it must be a
    // data field: calculated values have no column in cells_ to sort by.
    if (c < 0 || (f && f->FieldKind() != TFieldKind::fkData)) {
      if (f) throw EDatabaseError(Format("Field '%s' is not a data field", {name}));
      throw EDatabaseError(Format("Field '%s' not found", {name}));
    }
    columns.push_back(c);
  }
  if (columns.empty()) return;
  // Column numbers come from FieldDefs but index into stored rows, so both must have the same
  // width; EnsureColumns raises if rows of another width are stored.
  if (columns_ != FieldDefs().Count()) EnsureColumns();
  std::stable_sort(order_.begin(), order_.end(), [&](std::int32_t a, std::int32_t b) {
    const TVariant* va = RowValues(a);
    const TVariant* vb = RowValues(b);
    for (int c : columns) {
      int r = VarCompareNullsFirst(va[c], vb[c]);
      // Descending flips the test instead of reversing the result, so rows with equal keys keep
      // their stored order in both directions.
      if (r != 0) return descending ? r > 0 : r < 0;
    }
    return false;
  });
  RenumberOrder(0);
  // The filter's verdicts stand; only the order of the visible rows changes.
  std::vector<std::int32_t> view;
  // viewIndex still holds the old positions here and serves only as a visible flag, so it must be
  // read before RenumberView overwrites it.
  view.reserve(view_.size());
  for (std::int32_t slot : order_)
    if (rows_[static_cast<std::size_t>(slot)].viewIndex >= 0) view.push_back(slot);
  view_.swap(view);
  RenumberView(0);
  ResyncAfterChange();
}

// ---- protocol ----

std::unique_ptr<TRecordBuffer> TArrayDataSet::AllocRecordBuffer() {
  auto b = std::make_unique<TArrayRecordBuffer>();
  b->Values.resize(static_cast<std::size_t>(columns_));
  return b;
}

void TArrayDataSet::InternalInitRecord(TRecordBuffer* buffer) {
  auto* b = Buf(buffer);
  b->Values.assign(static_cast<std::size_t>(columns_), TVariant::Null());
  b->ViewIndex = -1;
}

void TArrayDataSet::FillBuffer(TRecordBuffer* buffer, int viewIndex) {
  auto* b = Buf(buffer);
  std::int32_t slot = view_[static_cast<std::size_t>(viewIndex)];
  const TVariant* values = RowValues(slot);
  b->Values.assign(values, values + columns_);
  b->ViewIndex = viewIndex;
  b->Bookmark = TBookmark::FromInt64(RowId(slot, rows_[static_cast<std::size_t>(slot)].generation));
  b->BookmarkFlag = TBookmarkFlag::bfCurrent;
}

// The cursor ranges from -1 (before the first row) to n (after the last). With 3 rows and the
// cursor at 2, gmNext moves it to 3 and gives grEOF; a following gmPrior returns to 2 and fills
// the buffer. In an empty view no mode reaches FillBuffer.
TGetResult TArrayDataSet::GetRecord(TRecordBuffer* buffer, TGetMode mode, bool doCheck) {
  int n = static_cast<int>(view_.size());
  // Filtering or deleting may have shrunk the view since the cursor was set.
  cursor_ = std::clamp(cursor_, -1, n);
  switch (mode) {
    case TGetMode::gmNext:
      if (cursor_ >= n - 1) {
        cursor_ = n;
        return TGetResult::grEOF;
      }
      ++cursor_;
      break;
    case TGetMode::gmPrior:
      if (cursor_ <= 0) {
        cursor_ = -1;
        return TGetResult::grBOF;
      }
      --cursor_;
      break;
    case TGetMode::gmCurrent:
      if (cursor_ < 0) return TGetResult::grBOF;
      if (cursor_ >= n) return TGetResult::grEOF;
      break;
  }
  FillBuffer(buffer, cursor_);
  return TGetResult::grOK;
}

void TArrayDataSet::InternalInitFieldDefs() {
  if (FieldDefs().Count() > 0) return;
  // Persistent fields describe the structure when no definitions were given.
  for (TField* f : Fields())
    if (f->FieldKind() == TFieldKind::fkData) {
      TFieldDef* def = FieldDefs().Add(f->FieldName(), f->DataType(), f->Size(), f->Required());
      (void)def;
    }
}

void TArrayDataSet::InternalOpen() {
  InternalInitFieldDefs();
  if (FieldDefs().Count() == 0) throw EDatabaseError("No fields defined. Cannot create dataset.");
  // The steps depend on each other: the definitions fix columns_, which sizes the candidate
  // buffer, and the fields must be bound before RebuildView runs a filter that may read them.
  EnsureColumns();
  if (DefaultFields()) CreateFields();
  BindFields(true);
  candidate_ = AllocRecordBuffer();
  cursorOpen_ = true;
  cursor_ = -1;
  try {
    RebuildView();
  } catch (...) {
    cursorOpen_ = false;
    throw;
  }
}

void TArrayDataSet::InternalClose() {
  BindFields(false);
  if (DefaultFields()) DestroyFields();
  // Only the view is dropped; cells_, order_ and the generations stay, so bookmarks work again
  // after reopening. The indexes must be reset while view_ still lists the rows.
  for (std::int32_t slot : view_) rows_[static_cast<std::size_t>(slot)].viewIndex = -1;
  view_.clear();
  candidate_.reset();
  cursorOpen_ = false;
  cursor_ = -1;
}

void TArrayDataSet::InternalGotoBookmark(const TBookmark& bookmark) {
  std::int32_t slot = SlotOfBookmark(bookmark);
  // A row that exists but is filtered out counts as not found, because the cursor can only stand
  // on view positions.
  if (slot < 0 || rows_[static_cast<std::size_t>(slot)].viewIndex < 0) throw EDatabaseError(kRecordNotFound);
  cursor_ = rows_[static_cast<std::size_t>(slot)].viewIndex;
}

// Doesn't raise, unlike InternalGotoBookmark: if the row is gone or hidden it falls back to the
// buffer's old view position, and without one the cursor stays where it is.
void TArrayDataSet::InternalSetToRecord(TRecordBuffer* buffer) {
  const auto* b = Buf(buffer);
  std::int32_t slot = SlotOfBookmark(b->Bookmark);
  if (slot >= 0 && rows_[static_cast<std::size_t>(slot)].viewIndex >= 0)
    cursor_ = rows_[static_cast<std::size_t>(slot)].viewIndex;
  else if (b->ViewIndex >= 0)
    cursor_ = std::min(b->ViewIndex, static_cast<int>(view_.size()));  // gone: its successor took the place
}

bool TArrayDataSet::BookmarkValid(const TBookmark& bookmark) const {
  std::int32_t slot = SlotOfBookmark(bookmark);
  return slot >= 0 && rows_[static_cast<std::size_t>(slot)].viewIndex >= 0;
}

int TArrayDataSet::CompareBookmarks(const TBookmark& a, const TBookmark& b) const {
  std::int32_t sa = SlotOfBookmark(a), sb = SlotOfBookmark(b);
  if (sa < 0 || sb < 0) return TDataSet::CompareBookmarks(a, b);
  const TRowInfo& ra = rows_[static_cast<std::size_t>(sa)];
  const TRowInfo& rb = rows_[static_cast<std::size_t>(sb)];
  // View and stored positions must not be mixed, so view positions count only when both rows are
  // visible. With stored rows A, B, C and B hidden, C has view position 1 and stored position 2; B
  // against C compares 1 with 2 and gives -1.
  std::int32_t pa = ra.viewIndex >= 0 && rb.viewIndex >= 0 ? ra.viewIndex : ra.orderIndex;
  std::int32_t pb = ra.viewIndex >= 0 && rb.viewIndex >= 0 ? rb.viewIndex : rb.orderIndex;
  return pa < pb ? -1 : (pa > pb ? 1 : 0);
}

std::int32_t TArrayDataSet::InsertRow(const std::vector<TVariant>& values, int viewPos) {
  viewPos = std::clamp(viewPos, 0, static_cast<int>(view_.size()));
  // Judge the row before anything changes, so a failing filter leaves the rows as they were.
  bool visible = AcceptsValues(values.data(), -1);
  // Turns the view position into a stored one, so the new row lands directly before the visible
  // row it was inserted at. With stored rows A, H, B and H hidden, view position 1 is B, stored
  // position 2, giving A, H, new, B. At the end of the view it goes after all stored rows, hidden
  // ones included.
  std::size_t orderPos = static_cast<std::size_t>(viewPos) < view_.size()
                             ? static_cast<std::size_t>(rows_[static_cast<std::size_t>(view_[static_cast<std::size_t>(viewPos)])].orderIndex)
                             : order_.size();
  std::int32_t slot = NewSlot();
  std::copy(values.begin(), values.end(), RowValues(slot));
  order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(orderPos), slot);
  RenumberOrder(orderPos);
  ++liveRows_;
  if (visible) {
    view_.insert(view_.begin() + viewPos, slot);
    RenumberView(static_cast<std::size_t>(viewPos));
  }
  // This is the new row itself, or, if the filter hides it, the row that follows in the view.
  cursor_ = viewPos;
  return slot;
}

void TArrayDataSet::InternalAddRecord(TRecordBuffer* buffer, bool append) {
  const auto* b = Buf(buffer);
  // A cursor of -1, before the first row, is clamped to 0 by InsertRow.
  InsertRow(b->Values, append ? static_cast<int>(view_.size()) : cursor_);
}

void TArrayDataSet::InternalPost() {
  auto* b = Buf(ActiveBuffer());
  if (State() == TDataSetState::dsInsert) {
    InsertRow(b->Values, cursor_);
    return;
  }
  // The edited row is found by its bookmark, not by cursor_, which reading other records moves.
  std::int32_t slot = SlotOfBookmark(b->Bookmark);
  if (slot < 0) throw EDatabaseError(kRecordNotFound);
  // The filter judges the new values before they are copied, so an exception from it leaves the
  // stored row unchanged.
  bool visible = AcceptsValues(b->Values.data(), slot);
  std::copy(b->Values.begin(), b->Values.end(), RowValues(slot));
  TRowInfo& row = rows_[static_cast<std::size_t>(slot)];
  int at = row.viewIndex;
  if (at >= 0 && !visible) {
    // Filtered out by the edit: the cursor goes to the row that takes its place.
    view_.erase(view_.begin() + at);
    row.viewIndex = -1;
    RenumberView(static_cast<std::size_t>(at));
  }
  cursor_ = at;
}

void TArrayDataSet::InternalDelete() {
  std::int32_t slot = SlotOfBookmark(GetBookmarkData(ActiveBuffer()));
  if (slot < 0) throw EDatabaseError(kRecordNotFound);
  TRowInfo& row = rows_[static_cast<std::size_t>(slot)];
  // Both positions are read first, because FreeSlot sets them to -1.
  int at = row.viewIndex;
  auto orderPos = static_cast<std::size_t>(row.orderIndex);
  order_.erase(order_.begin() + static_cast<std::ptrdiff_t>(orderPos));
  RenumberOrder(orderPos);
  if (at >= 0) {
    view_.erase(view_.begin() + at);
    RenumberView(static_cast<std::size_t>(at));
  }
  FreeSlot(slot);
  --liveRows_;
  // The successor now has this view position. After deleting the last of 3 visible rows it is 2,
  // equal to the new size, which means after the last row.
  cursor_ = at;
}

void TArrayDataSet::InternalRefresh() {
  // The slot is remembered because view positions change in the rebuild while slots don't. If the
  // row is no longer visible, cursor_ keeps its number and GetRecord clamps it.
  std::int32_t slot = cursor_ >= 0 && cursor_ < static_cast<int>(view_.size()) ? view_[static_cast<std::size_t>(cursor_)] : -1;
  RebuildView();
  if (slot >= 0 && rows_[static_cast<std::size_t>(slot)].viewIndex >= 0) cursor_ = rows_[static_cast<std::size_t>(slot)].viewIndex;
}

void TArrayDataSet::StoreFieldData(TField* field, const TVariant& value) {
  if (field->FieldKind() != TFieldKind::fkData) {
    TDataSet::StoreFieldData(field, value);
    return;
  }
  auto* b = Buf(StateBuffer());
  // FieldNo counts from 1, Values from 0, so a field without a column ends up negative and is
  // refused.
  int column = field->FieldNo() - 1;
  if (!b || column < 0 || column >= static_cast<int>(b->Values.size())) FieldError("Field '%s' cannot be modified", field);
  b->Values[static_cast<std::size_t>(column)] = value;
}

bool TArrayDataSet::GetFieldData(const TField* field, TVariant& value) const {
  int column = field->FieldNo() - 1;
  if (field->FieldKind() != TFieldKind::fkData || column < 0) return TDataSet::GetFieldData(field, value);
  const auto* b = Buf(StateBuffer());
  if (!b) return false;
  if (State() == TDataSetState::dsOldValue || State() == TDataSetState::dsCurValue) {
    // The stored row is both the value before the edit and the value the store holds now.
    std::int32_t slot = SlotOfBookmark(b->Bookmark);
    if (slot < 0 || column >= columns_) return false;
    value = RowValues(slot)[column];
  } else {
    if (column >= static_cast<int>(b->Values.size())) return false;
    value = b->Values[static_cast<std::size_t>(column)];
  }
  // False means the field is null, although `value` has been assigned; callers must go by the
  // result.
  return !value.IsNull() && !value.IsEmpty();
}

int TArrayDataSet::GetRecNo() const {
  // Reads the buffer rather than cursor_, so the number belongs to the record being shown or
  // calculated, not to the last one fetched. A buffer that isn't on a stored row gives -1.
  const auto* b = Buf(StateBuffer());
  if (!b || b->BookmarkFlag != TBookmarkFlag::bfCurrent || b->ViewIndex < 0) return -1;
  return b->ViewIndex + 1;
}

void TArrayDataSet::SetRecNo(int value) {
  CheckBrowseMode();
  if (value < 1 || value > static_cast<int>(view_.size())) throw EDatabaseError(kRecordNotFound);
  int current = GetRecNo();
  if (current == value) return;
  if (WindowRecordCount() == 0) {
    First();
    current = GetRecNo();
  }
  // Inside the window a plain move does; further away the window is rebuilt there.
  int first = Buf(Buffer(0))->ViewIndex + 1;
  int last = Buf(Buffer(WindowRecordCount() - 1))->ViewIndex + 1;
  if (current > 0 && value >= first && value <= last) {
    MoveBy(value - current);
    return;
  }
  DoBeforeScroll();
  cursor_ = value - 1;
  CursorPosChanged();
  MoveWindowToCursor();
  DoAfterScroll();
}

}  // namespace ox
