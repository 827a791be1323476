// TCustomMemTableOx records: the record-buffer protocol over the view, bookmarks, reading and
// writing fields, posting, deleting and fetching from the driver on demand.
#include <cmath>

#include "orvex/data/MemTableOx.h"
#include "orvex/data/MemTableDetailOxInt.h"
#include "orvex/data/MemTableInstantReadOxInt.h"
#include "orvex/data/MemTableOxInt.h"
#include "orvex/platform/core/Decimal.h"
#include "orvex/platform/core/Format.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/db/Field.h"

namespace ox {

namespace {

const char* const kRecordNotFound = "Record not found";
const char* const kAppendBeforeAllRead =
    "Attempt to append a record before all records have been read from DataDriver.";

// The states in which ReadBuffer lets an instant read replace the window's record. In the others,
// such as dsOldValue, the state's own buffer is used.
bool EditLike(TDataSetState s) {
  return s == TDataSetState::dsBrowse || s == TDataSetState::dsEdit || s == TDataSetState::dsInsert;
}

}  // namespace

// An unchecked downcast: it relies on AllocRecordBuffer creating every buffer of this table as a
// TBuf.
TCustomMemTableOx::TBuf* TCustomMemTableOx::Buf(TRecordBuffer* b) const { return static_cast<TBuf*>(b); }

std::unique_ptr<TRecordBuffer> TCustomMemTableOx::AllocRecordBuffer() { return std::make_unique<TBuf>(); }

// A new record has no stored record behind it, so UseMemRec is off and reads go to Values, which
// gets one null for each field of the store.
void TCustomMemTableOx::InternalInitRecord(TRecordBuffer* buffer) {
  TBuf* b = Buf(buffer);
  b->MemRec = nullptr;
  b->RecordNumber = -1;
  b->UseMemRec = false;
  b->NewTreeNodeExpanded = treeList_->DefaultNodeExpanded();
  b->NewTreeNodeHasChildren = treeList_->DefaultNodeHasChildren();
  b->Values.assign(static_cast<std::size_t>(MemTableData()->DataStruct()->Count()), TVariant::Null());
}

// The serial identifies the record and the epoch ties the bookmark to the store's current state.
// The row is only a hint and may be -1.
TBookmark TCustomMemTableOx::MakeBookmark(const TMemoryRecordOx* record, int row) const {
  TMTBookmarkOx bm;
  bm.Serial = record->HashCode();
  bm.Epoch = epoch_;
  bm.Row = row;
  return TBookmark(&bm, sizeof bm);
}

// Copies no values: the buffer points at the view's record until a field is written. The row must
// exist in the view.
void TCustomMemTableOx::FillBuffer(TRecordBuffer* buffer, int row) {
  TBuf* b = Buf(buffer);
  TMemoryRecordOx* rec = view_->GetViewRecord(row);
  b->MemRec = rec;
  b->RecordNumber = row;
  b->UseMemRec = true;
  b->Values.clear();
  b->Bookmark = MakeBookmark(rec, row);
  b->BookmarkFlag = TBookmarkFlag::bfCurrent;
}

// Tries the remembered row first and confirms it by serial, then falls back to the serial map. If
// a row above went away, a bookmark taken at row 5 finds another serial there, and the map and
// IndexOfRec give row 4. A record returned with row -1 exists but is not shown. A bookmark of
// another epoch gives null.
TMemoryRecordOx* TCustomMemTableOx::ResolveBookmark(const TBookmark& bookmark, int* row) const {
  if (row) *row = -1;
  TMTBookmarkOx bm;
  if (!DecodeBookmark(bookmark, bm) || bm.Epoch != epoch_) return nullptr;
  int n = view_->ViewItemsCount();
  if (bm.Row >= 0 && bm.Row < n) {
    TMemoryRecordOx* rec = view_->GetViewRecord(bm.Row);
    if (rec->HashCode() == bm.Serial) {
      if (row) *row = bm.Row;
      return rec;
    }
  }
  TMemoryRecordOx* rec = watch_->FindSerial(bm.Serial);
  if (rec && row) *row = view_->IndexOfRec(rec);
  return rec;
}

TMemoryRecordOx* TCustomMemTableOx::RecordOfBuffer(const TRecordBuffer* buffer) const {
  if (!buffer) return nullptr;
  return ResolveBookmark(buffer->Bookmark);
}

// Checks the hinted row before asking the view to search for the record.
int TCustomMemTableOx::RowOfRecord(const TMemoryRecordOx* record, int hint) const {
  if (!record) return -1;
  if (hint >= 0 && hint < view_->ViewItemsCount() && view_->GetViewRecord(hint) == record) return hint;
  return view_->IndexOfRec(record);
}

// Visits the window's buffers, those of instant reads and the filter's scratch buffer. The loop
// bound is inclusive, so one buffer past BufferCount() is covered as well, and empty slots are
// skipped.
void TCustomMemTableOx::ForEachBuffer(const std::function<void(TBuf*)>& f) {
  if (Active())
    for (int i = 0; i <= BufferCount(); ++i)
      if (Buffer(i)) f(Buf(Buffer(i)));
  instant_->ForEachBuffer([&](TRecordBuffer* b) { f(Buf(b)); });
  if (filterScratch_) f(Buf(filterScratch_.get()));
}

// Called with null it detaches the buffers from whatever record they hold. A buffer still reading
// from its record first copies the values, so it can go on showing them after the record is gone.
// One with typed values just drops the pointer.
void TCustomMemTableOx::DetachBuffersFrom(const TMemoryRecordOx* record) {
  ForEachBuffer([&](TBuf* b) {
    if (!b->MemRec || (record && b->MemRec != record)) return;
    if (b->UseMemRec) {
      b->Values = b->MemRec->Data().ToVector();
      b->UseMemRec = false;
    }
    b->MemRec = nullptr;
  });
}

// ---- the cursor ----

TGetResult TCustomMemTableOx::GetRecord(TRecordBuffer* buffer, TGetMode mode, bool doCheck) {
  int n = view_->ViewItemsCount();
  // The cursor runs from -1, before the first row, to n, after the last. Rows may have gone since
  // the last call, so it is brought back into that range first.
  cursor_ = std::clamp(cursor_, -1, n);
  switch (mode) {
    case TGetMode::gmNext:
      // At the last fetched row the driver is asked for just enough for one more row; a fetched
      // record may sort in front of the cursor, which then moves with its record.
      while (cursor_ >= n - 1 && DriverHasMore()) {
        TMemoryRecordOx* current = cursor_ >= 0 && cursor_ < n ? view_->GetViewRecord(cursor_) : nullptr;
        {
          TLevelScope scope(internalOps_);
          FetchBeyond(cursor_ + 1);
        }
        n = view_->ViewItemsCount();
        // If the cursor was on row 4 and a fetched record sorted in front of it, its record is now
        // row 5 and the cursor follows. The maximum keeps a -1 from IndexOfRec from pulling it
        // back.
        if (current) cursor_ = std::max(cursor_, view_->IndexOfRec(current));
      }
      if (cursor_ >= n - 1) {
        // Parked one past the last row, so that a following gmPrior returns the last row.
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
      if (n == 0 && doCheck) throw EDatabaseError("No data found");
      if (cursor_ < 0) return TGetResult::grBOF;
      if (cursor_ >= n) return TGetResult::grEOF;
      break;
  }
  FillBuffer(buffer, cursor_);
  return TGetResult::grOK;
}

void TCustomMemTableOx::InternalLast() {
  // The framework's Append lands here too: a new last record needs every record read first
  // (Append of this class refuses that while the driver has more).
  {
    TLevelScope scope(internalOps_);
    FetchAll();
  }
  // One past the last row: the gmPrior read that follows then yields the last record.
  cursor_ = view_->ViewItemsCount();
}

void TCustomMemTableOx::CheckCanAppend() {
  if (DriverHasMore()) throw EDatabaseError(kAppendBeforeAllRead);
}

// Refuses a record that exists but has no row, for instance one filtered out, just like one that
// is gone. The cursor changes only on success.
void TCustomMemTableOx::InternalGotoBookmark(const TBookmark& bookmark) {
  int row = -1;
  ResolveBookmark(bookmark, &row);
  if (row < 0) throw EDatabaseError(kRecordNotFound);
  cursor_ = row;
}

void TCustomMemTableOx::InternalSetToRecord(TRecordBuffer* buffer) {
  TBuf* b = Buf(buffer);
  int n = view_->ViewItemsCount();
  if (b->Bookmark.IsEmpty()) {
    // A buffer without a bookmark stands for no stored record. For an inserted one the cursor is
    // just kept between 0 and n, otherwise it stays as it is.
    cursor_ = b->BookmarkFlag == TBookmarkFlag::bfInserted ? std::min(std::max(cursor_, 0), n) : cursor_;
    return;
  }
  int row = -1;
  ResolveBookmark(b->Bookmark, &row);
  if (row >= 0)
    cursor_ = row;
  else if (b->RecordNumber >= 0)
    cursor_ = std::min(b->RecordNumber, n);  // gone: its successor took the place
}

// Record numbers count from 1. A record being inserted, or one without a row in the view, gives
// -1.
int TCustomMemTableOx::GetRecNo() const {
  TRecordBuffer* buffer = StateBuffer();
  if (!buffer || buffer->BookmarkFlag != TBookmarkFlag::bfCurrent) return -1;
  int row = -1;
  ResolveBookmark(buffer->Bookmark, &row);
  return row >= 0 ? row + 1 : -1;
}

int TCustomMemTableOx::GetRecordCount() const { return view_->ViewItemsCount(); }

void TCustomMemTableOx::SetRecNo(int value) {
  CheckBrowseMode();
  // FetchBeyond takes a row index, so asking for record 10 passes 9 and stops once ten rows are
  // shown or the driver has no more. The range check therefore comes after the fetch.
  if (value > view_->ViewItemsCount() && DriverHasMore()) {
    TLevelScope scope(internalOps_);
    FetchBeyond(value - 1);
  }
  if (value < 1 || value > view_->ViewItemsCount()) throw EDatabaseError(kRecordNotFound);
  // Already there: no scroll events are raised.
  if (RecNo() == value) return;
  GotoRow(value - 1);
}

// Expects a row that SetRecNo's kind of range check has passed. DoBeforeScroll runs while the
// cursor is still on the old row, and the window is moved before DoAfterScroll, so that handler
// sees the new record.
void TCustomMemTableOx::GotoRow(int row) {
  DoBeforeScroll();
  cursor_ = row;
  CursorPosChanged();
  MoveWindowToCursor();
  DoAfterScroll();
}

// ---- bookmarks ----

TMemoryRecordOx* TCustomMemTableOx::BookmarkToRec(const TBookmark& bookmark) const { return ResolveBookmark(bookmark); }

TBookmark TCustomMemTableOx::RecToBookmark(const TMemoryRecordOx* record) const {
  // A record of another store gets an empty bookmark, because its serial means nothing in this
  // table's map.
  if (!record || record->RecordsList() != MemTableData()->RecordsList()) return TBookmark();
  return MakeBookmark(record, view_->IndexOfRec(record));
}

int TCustomMemTableOx::BookmarkToRecNo(const TBookmark& bookmark) const {
  int row = -1;
  ResolveBookmark(bookmark, &row);
  return row >= 0 ? row + 1 : -1;
}

bool TCustomMemTableOx::BookmarkValid(const TBookmark& bookmark) const {
  int row = -1;
  TMemoryRecordOx* rec = ResolveBookmark(bookmark, &row);
  if (!rec) return false;
  if (row >= 0) return true;
  // In a tree a record under a collapsed node is still there, only not on a row.
  TMemoryTreeListOx* tree = Tree();
  return tree && tree->AccountableIndexOf(tree->NodeOfRec(rec)) >= 0;
}

bool TCustomMemTableOx::BookmarkInVisibleView(const TBookmark& bookmark) {
  int row = -1;
  return ResolveBookmark(bookmark, &row) && row >= 0;
}

// Compares the rows the records have now, not those stored in the bookmarks. If either has no row,
// the base class decides.
int TCustomMemTableOx::CompareBookmarks(const TBookmark& a, const TBookmark& b) const {
  int ra = -1, rb = -1;
  ResolveBookmark(a, &ra);
  ResolveBookmark(b, &rb);
  if (ra < 0 || rb < 0) return TDataSet::CompareBookmarks(a, b);
  return ra < rb ? -1 : (ra > rb ? 1 : 0);
}

TBookmark TCustomMemTableOx::GetBookmark() const {
  if (instant_->Active()) return instant_->Buffer()->Bookmark;
  return TDataSet::GetBookmark();
}

// Null while a record is being inserted, since its buffer is not bfCurrent. During an instant read
// it is the record being read, not the window's active one.
TMemoryRecordOx* TCustomMemTableOx::Rec() {
  if (!Active()) return nullptr;
  if (instant_->Active()) return RecordOfBuffer(instant_->Buffer());
  TRecordBuffer* b = ActiveBuffer();
  if (!b || b->BookmarkFlag != TBookmarkFlag::bfCurrent) return nullptr;
  return RecordOfBuffer(b);
}

TMemRecViewOx* TCustomMemTableOx::RecView() { return view_->FindRecView(Rec()); }

const TUpdateErrorOx* TCustomMemTableOx::UpdateError() {
  TMemoryRecordOx* rec = Rec();
  return rec ? rec->UpdateError() : nullptr;
}

// ---- field values ----

TCustomMemTableOx::TBuf* TCustomMemTableOx::ReadBuffer() const {
  if (instant_->Active() && EditLike(State())) return Buf(instant_->Buffer());
  return Buf(StateBuffer());
}

// FieldNo counts from 1, the store's values from 0. Calculated and lookup fields give -1, which
// sends reads to the calculated slots and writes to the base class.
int TCustomMemTableOx::FieldIndexOf(const TField* field) const {
  if (field->FieldKind() != TFieldKind::fkData && field->FieldKind() != TFieldKind::fkInternalCalc) return -1;
  return field->FieldNo() - 1;
}

int TCustomMemTableOx::CalcSlotOf(const TField* field) const {
  auto it = calcSlots_.find(field);
  return it == calcSlots_.end() ? -1 : it->second;
}

bool TCustomMemTableOx::GetFieldData(const TField* field, TVariant& value) const {
  TBuf* b = ReadBuffer();
  value = TVariant::Null();
  if (!b) return false;
  int index = FieldIndexOf(field);
  if (index >= 0) {
    // Old and current values are taken from the stored record, so what has been typed into the
    // buffer does not show here. A buffer whose bookmark finds no record leaves the value null.
    if (State() == TDataSetState::dsOldValue || State() == TDataSetState::dsCurValue) {
      TMemoryRecordOx* rec = RecordOfBuffer(b);
      if (rec && static_cast<std::size_t>(index) < rec->Data().size())
        value = rec->GetDataValue(index, State() == TDataSetState::dsOldValue ? TDataValueVersionOx::dvvOldestValue
                                                                             : TDataValueVersionOx::dvvValueOx);
    } else if (b->UseMemRec && b->MemRec) {
      if (static_cast<std::size_t>(index) < b->MemRec->Data().size()) value = b->MemRec->Data()[static_cast<std::size_t>(index)];
    } else if (static_cast<std::size_t>(index) < b->Values.size()) {
      value = b->Values[static_cast<std::size_t>(index)];
    }
  } else {
    int slot = CalcSlotOf(field);
    if (slot >= 0 && static_cast<std::size_t>(slot) < b->CalcValues.size())
      value = b->CalcValues[static_cast<std::size_t>(slot)];
  }
  // The handler may replace the value, so whether the field counts as filled is decided after it
  // has run.
  if (OnGetFieldValue) OnGetFieldValue(const_cast<TCustomMemTableOx*>(this), const_cast<TField*>(field), value);
  return !value.IsNull() && !value.IsEmpty();
}

// Fits a value to the precision and scale of the store's decimal field, changing it in place, and
// throws when the whole part has too many digits. Nulls and fields without a declared precision
// pass unchanged.
void TCustomMemTableOx::CheckBCD(const TField* field, TVariant& value) const {
  if (value.IsNull() || value.IsEmpty()) return;
  int index = FieldIndexOf(field);
  if (index < 0 || index >= MemTableData()->DataStruct()->Count()) return;
  const TMTDataFieldOx* stored = MemTableData()->DataStruct()->DataFields(index);
  // Every value of every field passes here: the cast is paid for the two decimal kinds only.
  if (stored->DataType() != TFieldType::ftBCD && stored->DataType() != TFieldType::ftFMTBcd) return;
  auto* df = dynamic_cast<const TMTNumericDataFieldOx*>(stored);
  if (!df || df->Precision() <= 0) return;
  int precision = df->Precision();
  int scale = std::max(0, df->Scale());
  if (df->DataType() == TFieldType::ftBCD) {
    // Rounded to the scale first, so 999.995 at scale 2 is 1000.00 and overflows.
    TCurrency c;
    try {
      c = value.AsCurrency();
    } catch (const EVariantError&) {
      throw EDatabaseError("BCD overflow");
    } catch (const EOverflow&) {
      throw EDatabaseError("BCD overflow");
    }
    // Currency holds four decimals in an integer. At scale 2 the factor is 100, so 1.2350 is
    // 12350, q is 123 and r is 50; twice 50 reaches 100, q becomes 124 and the result is 12400, or
    // 1.24. Halves go away from zero, so -1.2350 becomes -1.24.
    if (scale < 4) {
      std::int64_t factor = 1;
      for (int i = scale; i < 4; ++i) factor *= 10;
      std::int64_t q = c.Value / factor, r = c.Value % factor;
      if ((r < 0 ? -r : r) * 2 >= factor) q += c.Value < 0 ? -1 : 1;
      c.Value = q * factor;
    }
    // Precision 5 and scale 2 leave three whole digits and a limit of 10000000 in ten-thousandths,
    // which a value rounded up to 1000.00 reaches and so fails. From 15 whole digits the limit
    // would not fit into 64 bits, while a currency value has no more than 15, so the test is
    // skipped.
    int intDigits = precision - std::min(scale, 4);
    if (intDigits < 15) {
      std::int64_t limit = TCurrency::kScale;
      for (int i = 0; i < intDigits; ++i) limit *= 10;
      if (c.Value >= limit || c.Value <= -limit) throw EDatabaseError("BCD overflow");
    }
    value = TVariant(c);
  } else if (df->DataType() == TFieldType::ftFMTBcd) {
    TDecimal d = value.AsDecimal();
    if (d.Scale() > scale) d = d.Round(scale);
    // Compares the digits before the point after rounding. With precision 6 and scale 2, 12345.678
    // becomes 12345.68, whose five whole digits exceed the four allowed.
    if (!d.IsZero() && d.Precision() - d.Scale() > precision - scale) throw EDatabaseError("BCD overflow");
    value = TVariant(d);
  }
}

void TCustomMemTableOx::StoreFieldData(TField* field, const TVariant& value) {
  int index = FieldIndexOf(field);
  if (index < 0) {
    TDataSet::StoreFieldData(field, value);
    return;
  }
  TBuf* b = Buf(StateBuffer());
  if (!b) FieldError("Field '%s' cannot be modified", field);
  TVariant v = value;
  CheckBCD(field, v);
  // The handler gets the value already rounded to the field's scale, and what it leaves in v is
  // what the buffer stores.
  if (OnSetFieldValue) OnSetFieldValue(this, field, v);
  // The first write to a buffer copies the record's values. From then on reads come from Values,
  // where the other fields would otherwise be missing.
  if (b->UseMemRec) {
    b->Values = b->MemRec ? b->MemRec->Data().ToVector() : std::vector<TVariant>{};
    b->UseMemRec = false;
  }
  if (b->Values.size() <= static_cast<std::size_t>(index)) b->Values.resize(static_cast<std::size_t>(index) + 1, TVariant::Null());
  b->Values[static_cast<std::size_t>(index)] = std::move(v);
}

// ---- editing ----

void TCustomMemTableOx::WriteBufferToRecord(TBuf* b, TMemoryRecordOx* record) {
  int n = std::min(static_cast<int>(b->Values.size()), static_cast<int>(record->Data().size()));
  for (int i = 0; i < n; ++i) {
    const TVariant& v = b->Values[static_cast<std::size_t>(i)];
    // In a record under edit, values equal to the stored ones are not set again, so untouched
    // fields are not written as changes. A new record gets each of its values.
    if (record->EditState() == TRecordEditStateOx::resEditOx && VarSameValue(record->Data()[static_cast<std::size_t>(i)], v))
      continue;
    record->SetDataValue(i, TDataValueVersionOx::dvvValueOx, v.IsEmpty() ? TVariant::Null() : v);
  }
}

// After a change the record may sort to another row or fail the filter. The cursor goes with it if
// it still has a row, and otherwise stays near oldRow within the valid range.
void TCustomMemTableOx::FollowRecord(TMemoryRecordOx* record, int oldRow) {
  int n = view_->ViewItemsCount();
  int row = record ? view_->IndexOfRec(record) : -1;
  cursor_ = row >= 0 ? row : std::clamp(oldRow, -1, n);
}

void TCustomMemTableOx::InternalInsert() {
  TRecordBuffer* b = ActiveBuffer();
  int row = 0;
  if (b && b->BookmarkFlag == TBookmarkFlag::bfEOF)
    row = view_->ViewItemsCount();
  else if (b && !b->Bookmark.IsEmpty())
    ResolveBookmark(b->Bookmark, &row);
  // An unresolved bookmark leaves row at -1, and the clamp turns that into an insert at the top.
  row = std::clamp(row, 0, view_->ViewItemsCount());
  // A new detail record belongs to the current master (before OnNewRecord sees it).
  if (b) detail_->FillNew(Buf(b)->Values);
  SendViewEvent(row, TMTViewEventTypeOx::mtRowInsertedOx, -1);
  // From here until post or cancel, ViewDataEvent and ViewRecordMoved shift view rows past this
  // one. The placeholder exists for the receivers alone; the store gets a record only in
  // InternalPost.
  insertRow_ = row;
}

void TCustomMemTableOx::InternalCancel() {
  if (State() == TDataSetState::dsInsert && insertRow_ >= 0) {
    int row = insertRow_;
    // Nothing in the store has to be undone, so taking the placeholder back is a matter of events.
    // For a tree the whole view is reported instead of a single row.
    insertRow_ = -1;
    if (Tree())
      SendViewEvent(-1, TMTViewEventTypeOx::mtViewDataChangedOx, -1);
    else
      SendViewEvent(row, TMTViewEventTypeOx::mtRowDeletedOx, -1);
  }
}

void TCustomMemTableOx::InternalAddRecord(TRecordBuffer* buffer, bool append) {
  TLevelScope scope(internalOps_);
  if (append && DriverHasMore()) throw EDatabaseError(kAppendBeforeAllRead);
  TRecordsListOx* list = MemTableData()->RecordsList();
  TMemoryRecordOx* rec = list->NewRecord();
  try {
    WriteBufferToRecord(Buf(buffer), rec);
    // The copy of the values is only worth making for a tree's check.
    if (Tree()) CheckTreeLoop(nullptr, rec->Data().ToVector());
    if (append)
      view_->AddRecord(rec);
    else
      view_->InsertRecord(std::clamp(cursor_, 0, view_->ViewItemsCount()), rec);
    ApplyNewTreeNodeState(rec, *Buf(buffer));
  } catch (...) {
    // A record that never got into the list is discarded. Once attached it belongs to the list and
    // is left there, even if a later step threw.
    if (!rec->Attached()) rec->Cancel();
    throw;
  }
  FollowRecord(rec, cursor_);
}

void TCustomMemTableOx::InternalPost() {
  TLevelScope scope(internalOps_);
  TBuf* b = Buf(ActiveBuffer());
  if (State() == TDataSetState::dsInsert) {
    int row = insertRow_ >= 0 ? insertRow_ : std::clamp(cursor_, 0, view_->ViewItemsCount());
    bool append = b->BookmarkFlag == TBookmarkFlag::bfEOF || row >= view_->ViewItemsCount();
    TRecordsListOx* list = MemTableData()->RecordsList();
    TMemoryRecordOx* rec = list->NewRecord();
    // The placeholder row goes before the record takes its real one.
    int placeholder = insertRow_;
    // Cleared before the record is added, so that the notification of the new row is not shifted
    // by a placeholder that no longer exists.
    insertRow_ = -1;
    if (placeholder >= 0) SendViewEvent(placeholder, TMTViewEventTypeOx::mtRowDeletedOx, -1);
    try {
      WriteBufferToRecord(b, rec);
      if (Tree()) CheckTreeLoop(nullptr, rec->Data().ToVector());
      if (append)
        view_->AddRecord(rec);
      else
        view_->InsertRecord(row, rec);
      ApplyNewTreeNodeState(rec, *b);
    } catch (...) {
      // Refused (by a check or by the database): the table stays inserting with the typed values.
      if (!rec->Attached()) rec->Cancel();
      // The receivers were told that the placeholder went, so it is announced again and insertRow_
      // set back, to match a table that is still inserting.
      if (placeholder >= 0) {
        SendViewEvent(placeholder, TMTViewEventTypeOx::mtRowInsertedOx, -1);
        insertRow_ = placeholder;
      }
      throw;
    }
    FollowRecord(rec, row);
    return;
  }
  int oldRow = -1;
  TMemoryRecordOx* rec = ResolveBookmark(b->Bookmark, &oldRow);
  if (!rec) throw EDatabaseError(kRecordNotFound);
  // If no field was written, the buffer still reads from the record. There is nothing to post and
  // only the cursor is placed.
  if (!b->UseMemRec) {
    CheckTreeLoop(rec, b->Values);  // refused before the record is touched
    rec->Edit();
    try {
      WriteBufferToRecord(b, rec);
      rec->Post();
    } catch (...) {
      // The stored record keeps what it had; the buffer keeps what the user typed.
      if (rec->EditState() == TRecordEditStateOx::resEditOx) rec->Cancel();
      throw;
    }
  }
  FollowRecord(rec, oldRow);
}

// Tells whether AppendDirect may stand in for Append and Post. Each condition covers something the
// short way leaves out: scroll, post and cancel events, calculated fields, defaults, required and
// read-only checks, field handlers, the master's key and the tree. A new step in the normal path
// needs its condition here.
bool TCustomMemTableOx::CanAppendDirect() const {
  if (!Active() || State() != TDataSetState::dsBrowse || !CanModify() || DriverHasMore() || Tree() || MasterSource())
    return false;
  if (BeforeInsert || AfterInsert || BeforePost || AfterPost || BeforeScroll || AfterScroll || OnNewRecord ||
      OnPostError || BeforeCancel || AfterCancel || OnCalcFields || OnSetFieldValue || HasCalcFields())
    return false;
  for (TField* f : TDataSet::Fields())
    if (f->FieldKind() != TFieldKind::fkData || f->ReadOnly() || f->Required() || !f->DefaultExpression().empty() ||
        f->OnValidate || f->OnChange || FieldIndexOf(f) < 0)
      return false;
  return true;
}

// Does the conversion and decimal check that StoreFieldData would do. AppendDirect writes values
// as they come, so they have to pass through here first.
TVariant TCustomMemTableOx::DirectFieldValue(const TField* field, const TVariant& value) const {
  TVariant v = FieldStorageValue(*field, value);
  if (!v.IsNull()) CheckBCD(field, v);
  return v;
}

// Requires that CanAppendDirect held. The given values are moved out and must not be used
// afterwards. The window is not refreshed here, which lets a run of appends share the one resync
// in EndAppendDirect.
void TCustomMemTableOx::AppendDirect(const std::vector<TField*>& fields, std::vector<TVariant>& values) {
  TLevelScope scope(internalOps_);
  // The grids hear what Append and Post would tell them: the placeholder row comes and goes.
  const int row = view_->ViewItemsCount();
  SendViewEvent(row, TMTViewEventTypeOx::mtRowInsertedOx, -1);
  SendViewEvent(row, TMTViewEventTypeOx::mtRowDeletedOx, -1);
  TRecordsListOx* list = MemTableData()->RecordsList();
  TMemoryRecordOx* rec = list->NewRecord();
  try {
    const std::size_t n = std::min(fields.size(), values.size());
    // In order, so a field given twice keeps the later value, null included.
    for (std::size_t i = 0; i < n; ++i)
      rec->SetDataValue(FieldIndexOf(fields[i]), TDataValueVersionOx::dvvValueOx,
                        values[i].IsEmpty() ? TVariant::Null() : std::move(values[i]));
    view_->AddRecord(rec);
  } catch (...) {
    if (!rec->Attached()) rec->Cancel();
    throw;
  }
  FollowRecord(rec, row);
}

// Sends the receivers the same pair of placeholder events as an append but adds no record, then
// goes to the last one.
void TCustomMemTableOx::CancelAppendDirect() {
  const int row = view_->ViewItemsCount();
  SendViewEvent(row, TMTViewEventTypeOx::mtRowInsertedOx, -1);
  SendViewEvent(row, TMTViewEventTypeOx::mtRowDeletedOx, -1);
  Last();
}

void TCustomMemTableOx::EndAppendDirect() { ResyncWindow({}); }

void TCustomMemTableOx::InternalDelete() {
  TLevelScope scope(internalOps_);
  int row = -1;
  TMemoryRecordOx* rec = ResolveBookmark(ActiveBuffer()->Bookmark, &row);
  // The view deletes by row, so a record that exists but is not shown is refused too.
  if (!rec || row < 0) throw EDatabaseError(kRecordNotFound);
  view_->DeleteRecord(row);
  // The same row number now holds the successor. Deleting row 4 of five leaves four rows and the
  // cursor at 4, past the end.
  cursor_ = std::min(row, view_->ViewItemsCount());
}

void TCustomMemTableOx::InternalRefresh() {
  TLevelScope scope(internalOps_);
  TMemoryRecordOx* current = cursor_ >= 0 && cursor_ < view_->ViewItemsCount() ? view_->GetViewRecord(cursor_) : nullptr;
  if (driver_) {
    TDataSet* master = MasterSource() ? MasterSource()->DataSet() : nullptr;
    if (master && master->Active() && masterDetailSide_ != TMasterDetailSideOx::mdsOnSelfOx)
      driver_->SetReaderParamsFromCursor(master);
    // The reader is refreshed before the store is cleared, so an exception from it leaves the
    // loaded records in place.
    driver_->RefreshReader();
    MemTableData()->RecordsList()->Clear();
    MemTableData()->AutoIncrement().Reset();
    // The records of the fetched master keys went with the clear. If the keys stayed noted,
    // MasterChanged would filter for them without reading them again.
    detail_->ForgetFetched();
    driver_->GetDataReader();
    // Reads everything or just one record; GetRecord asks for the rest as the cursor moves on.
    FetchFromDriver(fetchAllOnOpen_ ? -1 : 1);
    cursor_ = -1;
    return;
  }
  view_->RefreshFilteredRecsList();
  viewFiltered_ = static_cast<bool>(view_->OnFilterRecord);
  // Without a driver only the view's list is rebuilt, and the cursor returns to its record, or
  // goes before the first row if the filter now hides it.
  cursor_ = current ? view_->IndexOfRec(current) : -1;
}

// ---- fetching ----

bool TCustomMemTableOx::DriverHasMore() const { return driver_ && cursorOpen_ && !driver_->ProviderEOF(); }

void TCustomMemTableOx::BeginViewUpdating() { ++viewUpdating_; }

// Levels nest, and the resync runs when the outermost one closes, provided something asked for it
// meanwhile.
void TCustomMemTableOx::EndViewUpdating() {
  if (--viewUpdating_ == 0 && resyncHeldBack_) ResyncHeldBack();
}

void TCustomMemTableOx::ResyncHeldBack() {
  // Cleared before the state check, so a request that comes due while the table is editing or
  // closed is dropped rather than kept.
  resyncHeldBack_ = false;
  if (!Active() || State() != TDataSetState::dsBrowse) return;
  TRecordBuffer* b = ActiveBuffer();
  int row = -1;
  if (b && b->BookmarkFlag == TBookmarkFlag::bfCurrent) ResolveBookmark(b->Bookmark, &row);
  // The active record's present row wins. If it no longer has one, the old cursor is kept within
  // range.
  cursor_ = row >= 0 ? row : std::clamp(cursor_, -1, view_->ViewItemsCount());
  CursorPosChanged();
  ResyncWindow({});
}

int TCustomMemTableOx::FetchFromDriver(int count) {
  if (!driver_ || driver_->ProviderEOF()) return 0;
  BeginViewUpdating();
  int n = 0;
  try {
    n = driver_->ReadData(MemTableData(), count);
  } catch (...) {
    // The level must be closed on this path as well, or later resyncs would be held back for good.
    EndViewUpdating();
    throw;
  }
  EndViewUpdating();
  return n;
}

// The parameter is the index of a row that should exist afterwards: with 4 it reads until five
// rows are shown or the driver is at its end.
void TCustomMemTableOx::FetchBeyond(int rows) {
  if (fetchAllOnOpen_) {
    FetchFromDriver(-1);
    return;
  }
  // One record at a time: fetched records may be filtered out.
  while (view_->ViewItemsCount() <= rows && DriverHasMore()) FetchFromDriver(1);
}

void TCustomMemTableOx::FetchAll() {
  if (DriverHasMore()) FetchFromDriver(-1);
}

int TCustomMemTableOx::FetchRecords(int count) {
  if (!driver_ || !Active()) return 0;
  CheckBrowseMode();
  BeginViewUpdating();
  int n = 0;
  try {
    n = FetchFromDriver(count);
    // Asks for a resync whenever records came in, even if the notifications did not. The outer
    // level opened above keeps FetchFromDriver from closing the last one, so the flag is still
    // seen below.
    if (n > 0) resyncHeldBack_ = true;
  } catch (...) {
    EndViewUpdating();
    throw;
  }
  EndViewUpdating();
  return n;
}

void TCustomMemTableOx::FetchParams() {
  if (!driver_) throw EInvalidOperation(Format("%s: FetchParams needs a DataDriver", {Name()}));
  driver_->FetchParams(*params_);
}

// ---- changes ----

int TCustomMemTableOx::ApplyUpdates(int maxErrors) {
  (void)maxErrors;
  // An open edit is settled first, so that its values are part of the changes being applied.
  if (Active()) CheckBrowseMode();
  // Stays 0 without a driver, although the change log is then merged into the records.
  int written = 0;
  {
    TLevelScope scope(internalOps_);
    if (driver_)
      written = driver_->ApplyUpdates(MemTableData());
    else
      MemTableData()->RecordsList()->MergeChangeLog();
  }
  // While internalOps_ was raised, ViewDataEvent left the window alone, so it is brought up to
  // date here. The methods below follow the same pattern.
  if (Active()) ResyncHeldBack();
  return written;
}

void TCustomMemTableOx::MergeChangeLog() {
  if (Active()) CheckBrowseMode();
  {
    TLevelScope scope(internalOps_);
    view_->MergeChangeLog();
  }
  if (Active()) ResyncHeldBack();
}

void TCustomMemTableOx::CancelUpdates() {
  if (Active()) CheckBrowseMode();
  {
    TLevelScope scope(internalOps_);
    view_->CancelUpdates();
  }
  if (Active()) ResyncHeldBack();
}

void TCustomMemTableOx::RevertRecord() {
  CheckActive();
  if (Tree()) return;  // a tree keeps its records as they are
  // Drops an open edit or insert before the record is looked up. While inserting, Rec would return
  // null and the revert would fail.
  Cancel();
  TMemoryRecordOx* rec = Rec();
  if (!rec) throw EDatabaseError("There are no records.");
  {
    TLevelScope scope(internalOps_);
    rec->RevertRecord();
  }
  ResyncHeldBack();
}

void TCustomMemTableOx::RefreshRecord() {
  CheckActive();
  // Unlike RevertRecord, this settles an open edit instead of cancelling it, before the driver
  // reads the record again.
  CheckBrowseMode();
  TMemoryRecordOx* rec = Rec();
  if (!rec) throw EDatabaseError("There are no records.");
  if (!driver_) return;
  {
    TLevelScope scope(internalOps_);
    driver_->RefreshRecord(rec);
  }
  ResyncHeldBack();
}

TUpdateStatus TCustomMemTableOx::UpdateStatus() {
  TMemoryRecordOx* rec = Rec();
  // Without a current record, as on an empty table or during an insert, the answer is
  // usUnmodified.
  return rec ? rec->UpdateStatus() : TUpdateStatus::usUnmodified;
}

bool TCustomMemTableOx::HasCachedChanges() const { return MemTableData()->RecordsList()->HasCachedChanges(); }

}  // namespace ox
