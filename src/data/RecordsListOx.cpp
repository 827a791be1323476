// The records list: attaching, posting, deleting, the change log, sorting and moves, and the
// notify step; see RecordsListOx.h. Every operation checks and converts before it changes
// anything, so a failure leaves the list as it was before the failing step; bulk operations
// pack their emptied slots even when they fail midway. Streaming of "Data" is in
// MemTableDataOxStream.cpp, carrying records over a structure change in MemTableDataOxRestruct.cpp.
#include "orvex/data/RecordsListOx.h"

#include <algorithm>
#include <climits>

#include "orvex/data/MemTableDataOx.h"
#include "orvex/data/MemTableDataShadowOx.h"
#include "orvex/data/RecordStoreProtocolOxInt.h"
#include "orvex/platform/core/Exception.h"

namespace ox {

using enum TRecordsListNotification;

namespace {

String OutOfBounds(int index) { return "List index out of bounds (" + std::to_string(index) + ")"; }

}  // namespace

// The owner must be a store. The cast gives null for a null owner as well as for another
// component, and both are refused before anything uses store_.
TRecordsListOx::TRecordsListOx(TComponent* owner) : TComponent(owner) {
  store_ = dynamic_cast<TMemTableDataOx*>(owner);
  if (!store_) throw EComponentError(owner ? owner->ClassName() : "nil");
  indexes_ = std::make_unique<TMTIndexesOx>(this);
}

// Standalone indexes belong to someone else, so they are only unbound; the list's own ones are
// destroyed here, while the records still exist.
TRecordsListOx::~TRecordsListOx() {
  for (TMTIndexOx* index : boundIndexes_) TIndexAccessOx::Unbind(*index);
  boundIndexes_.clear();
  ++updateCount_;  // the indexes die without rebuilding
  indexes_.reset();
}

TMTDataStructOx* TRecordsListOx::DataStruct() const { return store_->DataStruct(); }

int TRecordsListOx::RecValCount() const { return DataStruct()->Count(); }

void TRecordsListOx::CheckIndex(int index) const {
  if (index < 0 || index >= Count()) throw EListError(OutOfBounds(index));
}

TMemoryRecordOx* TRecordsListOx::RemovedRecords(int index) const {
  if (index < 0 || index >= RemovedCount()) throw EListError(OutOfBounds(index));
  return removed_[static_cast<std::size_t>(index)].get();
}

// Covers the half-open range from `from` up to but not including `to`. It dereferences each slot,
// so emptied slots must be packed away first.
void TRecordsListOx::Renumber(int from, int to) {
  for (int i = from; i < to; ++i) TRecordAccessOx::SetIndex(*records_[static_cast<std::size_t>(i)], i);
}

// Ends a bulk operation that emptied slots in place: A, empty, C becomes A, C, and the index of C
// goes from 2 to 1. The slots must be gone before anyone is notified, since other loops expect a
// record in each.
void TRecordsListOx::Pack() {
  records_.erase(std::remove(records_.begin(), records_.end(), nullptr), records_.end());
  Renumber(0, Count());
}

template <typename F>
void TRecordsListOx::ForEachIndex(F&& f) {
  // The list's own indexes come before the bound ones. The pointer is tested because it is null
  // once the destructor lets the indexes go.
  if (indexes_)
    for (int i = 0; i < indexes_->Count(); ++i) f(indexes_->Items(i));
  for (std::size_t i = 0; i < boundIndexes_.size(); ++i) f(boundIndexes_[i]);
}

void TRecordsListOx::RebuildIndexesForStruct() {
  ForEachIndex([](TMTIndexOx* ix) { ix->RebuildOrDeactivate(); });
}

// Keeps a bare pointer without ownership, so the index has to be taken out again through
// RemoveIndex before it dies.
void TRecordsListOx::AddIndex(TMTIndexOx* index) { boundIndexes_.push_back(index); }

void TRecordsListOx::RemoveIndex(TMTIndexOx* index) {
  boundIndexes_.erase(std::remove(boundIndexes_.begin(), boundIndexes_.end(), index), boundIndexes_.end());
}

// ---------------------------------------------------------------------------------------------
// Notify step

void TRecordsListOx::Notify(TMemoryRecordOx* record, int index, TRecordsListNotification action) {
  // Events inside an update are dropped, not queued. The single list change sent by the outermost
  // EndUpdate stands for all of them.
  if (updateCount_ > 0) return;
  if (action == rlnListChangedOx) {
    // Everyone hears of a list change, even when an index finds the new list not unique.
    std::exception_ptr failure;
    // The first failure is kept and the remaining indexes still get the event; it is thrown again
    // only after the store's observers have been told.
    ForEachIndex([&](TMTIndexOx* ix) {
      try {
        if (ix->Maintained()) ix->DataEvent(record, index, action);
      } catch (...) {
        if (!failure) failure = std::current_exception();
      }
    });
    if (store_->OnFieldCalculation())
      for (auto& r : records_) store_->CalculateRecord(r.get());
    store_->NotifyDataEvent(record, index, action);
    if (failure) std::rethrow_exception(failure);
    return;
  }
  // For a single record the order is indexes, then calculated fields, then observers, so an
  // observer reads values that are already calculated. An exception from an index ends the step
  // here.
  ForEachIndex([&](TMTIndexOx* ix) {
    if (ix->Maintained()) ix->DataEvent(record, index, action);
  });
  if ((action == rlnRecAddedOx || action == rlnRecChangedOx) && store_->OnFieldCalculation())
    store_->CalculateRecord(record);
  store_->NotifyDataEvent(record, index, action);
}

// updateCount_ is what silences Notify and may be nested; each call needs its own EndUpdate.
void TRecordsListOx::BeginUpdate() {
  ++updateCount_;
  TComponent::BeginUpdate();
}

// A call without a matching BeginUpdate is ignored. With two nested updates the first EndUpdate
// takes the count from 2 to 1 and stays silent, and the second sends the list change.
void TRecordsListOx::EndUpdate() {
  if (updateCount_ == 0) return;
  if (--updateCount_ > 0) return;
  TComponent::EndUpdate();
  // This can throw when an index rejects the new contents. The count is already zero by then, so
  // the update is over either way.
  Notify(nullptr, -1, rlnListChangedOx);
}

// Tests `values` as if the record already held them, which lets callers refuse a change before
// they make it. The cast is needed because ForEachIndex isn't const; nothing is changed here.
void TRecordsListOx::CheckUniqueChange(const TMemoryRecordOx& record, const TRecDataValues& values) const {
  const_cast<TRecordsListOx*>(this)->ForEachIndex([&](TMTIndexOx* ix) {
    if (ix->Maintained() && ix->IsUnique()) ix->CheckUniqueFor(record, values);
  });
}

// ---------------------------------------------------------------------------------------------
// Records in and out

TMemoryRecordOx* TRecordsListOx::NewRecord() {
  auto record = TRecordAccessOx::Make(this, nextHashCode_);
  // The serial wraps after four billion records; 0 stays unused so it can mean "none".
  if (++nextHashCode_ == 0) nextHashCode_ = 1;
  // The list owns the record from the start, in detached_, until Attach moves it on. The returned
  // pointer stays valid when the vector grows, since only the owning pointers move.
  detached_.push_back(std::move(record));
  return detached_.back().get();
}

// Searches from the back, where a record just made sits. removed_ is searched too, so a record
// taken out by PersistRemoveRecord can be attached again.
std::unique_ptr<TMemoryRecordOx> TRecordsListOx::TakeDetached(TMemoryRecordOx* record) {
  for (auto* pool : {&detached_, &removed_}) {
    for (auto it = pool->rbegin(); it != pool->rend(); ++it) {
      if (it->get() == record) {
        std::unique_ptr<TMemoryRecordOx> owned = std::move(*it);
        // The base of a reverse iterator lies one past its element, hence the step: for the last
        // of three records base() is position 3, and after std::next it is 2, the record itself.
        pool->erase(std::next(it).base());
        return owned;
      }
    }
  }
  throw EDatabaseError("The record is already attached to RecordsList.");
}

// Looks among the detached records only; for a record held anywhere else it does nothing.
void TRecordsListOx::DestroyDetached(TMemoryRecordOx* record) {
  for (auto it = detached_.rbegin(); it != detached_.rend(); ++it) {
    if (it->get() == record) {
      detached_.erase(std::next(it).base());
      return;
    }
  }
}

void TRecordsListOx::CheckAttachable(const TMemoryRecordOx* record) const {
  if (!record) throw EInvalidArgument("No record to attach");
  if (record->RecordsList() != this) throw EDatabaseError("Record.RecordsList is not the same.");
  if (record->Attached()) throw EDatabaseError("The record is already attached to RecordsList.");
}

int TRecordsListOx::AddRecord(TMemoryRecordOx* record) { return Attach(record, Count(), false); }

void TRecordsListOx::InsertRecord(int index, TMemoryRecordOx* record) {
  // An index equal to Count() is allowed and appends.
  if (index < 0 || index > Count()) throw EListError(OutOfBounds(index));
  Attach(record, index, false);
}

// Fetching means the record came from the database: it gets no generated number, isn't written
// back and isn't logged, and its status is unmodified.
int TRecordsListOx::FetchRecord(TMemoryRecordOx* record) { return Attach(record, Count(), true); }

// A short way to fetch a row from bare values: it does what FetchRecord does, but the record never
// passes through detached_.
TMemoryRecordOx* TRecordsListOx::FetchValues(TRecDataValues values) {
  if (values.size() != layout_.size()) throw EDatabaseError("The record does not fit the structure of its RecordsList.");
  if (Count() >= INT_MAX - 1) throw EListError("Too many records");
  for (std::size_t i = 0; i < values.size(); ++i) {
    const TVarType kind = layout_[i].Kind;
    TVariant& v = values[i];
    const TVarType has = v.VarType();
    // Converts only values whose type differs from the field's. Null and empty values stay as they
    // are, and a variant field takes any type. A failed conversion throws here, before a record is
    // made or a serial used.
    if (has != kind && kind != varVariantOx && has != TVarType::varNull && has != TVarType::varEmpty)
      v = StoreFieldValue(v, kind);
  }
  auto owned = TRecordAccessOx::Make(this, nextHashCode_);
  for (std::size_t i = 0; i < values.size(); ++i) TRecordAccessOx::StoreValue(*owned, i, std::move(values[i]));
  if (++nextHashCode_ == 0) nextHashCode_ = 1;
  TMemoryRecordOx* record = owned.get();
  const int index = Count();
  // The record is still held by the local pointer, so an exception from a handler frees it and the
  // list stays as it was.
  Notify(record, index, rlnRecAddingOx);
  records_.push_back(std::move(owned));
  // An appended record shifts no other, so setting its own index is enough and no renumbering is
  // needed.
  TRecordAccessOx::SetIndex(*record, index);
  TRecordAccessOx::SetUpdateStatus(*record, TUpdateStatus::usUnmodified);
  TRecordAccessOx::SetEditState(*record, TRecordEditStateOx::resBrowseOx);
  Notify(record, index, rlnRecAddedOx);
  return record;
}

// Puts a detached record into the list at `index`. The steps that may refuse it, which are the
// checks, the generated values and the write-back, come before ownership moves, so a refused
// record stays with its old holder and can be attached later.
int TRecordsListOx::Attach(TMemoryRecordOx* record, int index, bool fetching) {
  CheckAttachable(record);
  if (Count() >= INT_MAX - 1) throw EListError("Too many records");
  if (record->ValueCount() != layout_.size())
    throw EDatabaseError("The record does not fit the structure of its RecordsList.");
  // Sent before the auto-increment values are set, so handlers of this event see the record
  // without them.
  Notify(record, index, rlnRecAddingOx);

  // Everything below that can fail puts the record and the generator back as they were.
  TRecDataValues savedValues;
  std::int64_t savedCounter = 0;
  // Fetched records keep the numbers they came with. The copy of the values is made only when
  // there is something to restore.
  const bool promotes = !fetching && store_->AssignsAutoIncrement() && !store_->AutoIncFields().empty();
  if (promotes) {
    savedValues = TRecordAccessOx::Values(*record);
    savedCounter = store_->AutoIncrement().CurValue();
  }
  try {
    if (promotes) {
      SetAutoIncValue(record);
      // The generated values may be keys.
      CheckUniqueChange(*record, TRecordAccessOx::Values(*record));
    }
    // With cached updates the insert is logged further down instead. The write-back runs while the
    // record is still outside the list, so a refusal needs no removal.
    if (!fetching && !cachedUpdates_ && NeedsWriteBack()) WriteBack(WriteBackKind::Insert, record);
  } catch (...) {
    // If the counter stood at 41 before the attempt, it stands at 41 again after a refusal, and
    // the failed insert uses up no number.
    if (promotes) {
      TRecordAccessOx::AssignValues(*record, savedValues);
      store_->AutoIncrement().SetCurValue(savedCounter);
    }
    throw;
  }

  std::unique_ptr<TMemoryRecordOx> owned = TakeDetached(record);
  records_.insert(records_.begin() + index, std::move(owned));
  // Records behind the new one moved up by one: an insert at 1 into a list of three renumbers
  // positions 1 to 3.
  Renumber(index, Count());
  if (cachedUpdates_ && !fetching) {
    TRecordAccessOx::SetUpdateStatus(*record, TUpdateStatus::usInserted);
    LogRecord(record);
  } else {
    TRecordAccessOx::SetUpdateStatus(*record, TUpdateStatus::usUnmodified);
  }
  TRecordAccessOx::SetEditState(*record, TRecordEditStateOx::resBrowseOx);
  TRecordAccessOx::ResetEditData(*record);
  TRecordAccessOx::TrimExtra(*record);
  Notify(record, index, rlnRecAddedOx);
  return index;
}

// Draws one number and gives it to every auto-increment field. It doesn't put the number back on
// failure; Attach does that.
void TRecordsListOx::SetAutoIncValue(TMemoryRecordOx* record) {
  const std::vector<int>& fields = store_->AutoIncFields();
  if (fields.empty()) return;
  const TVariant value(static_cast<long long>(store_->AutoIncrement().Promote()));
  // Convert all first: a value that does not fit a field changes none of them.
  std::vector<TVariant> converted;
  for (int f : fields) converted.push_back(StoreFieldValue(value, DataStruct()->DataFields(f)->GetVarDataType()));
  for (std::size_t k = 0; k < fields.size(); ++k)
    if (static_cast<std::size_t>(fields[k]) < record->ValueCount())
      TRecordAccessOx::StoreValue(*record, static_cast<std::size_t>(fields[k]), std::move(converted[k]));
}

// Takes the record out and hands its ownership to the caller, who must have checked the index.
// Index -1 marks it as having no place, and the records behind it move down by one.
std::unique_ptr<TMemoryRecordOx> TRecordsListOx::Extract(int index) {
  std::unique_ptr<TMemoryRecordOx> owned = std::move(records_[static_cast<std::size_t>(index)]);
  records_.erase(records_.begin() + index);
  TRecordAccessOx::SetIndex(*owned, -1);
  Renumber(index, Count());
  return owned;
}

// A record has at most one slot, at its first change, and remembers the position: the third one
// logged gets UpdateIndex 2. Later changes keep that slot, so the log stays in order of first
// change.
void TRecordsListOx::LogRecord(TMemoryRecordOx* record) {
  if (record->UpdateIndex() != -1) return;
  TRecordAccessOx::SetUpdateIndex(*record, static_cast<int>(delta_.size()));
  delta_.push_back(record);
  ++deltaUsed_;
}

// Empties the slot rather than erasing it, because an erase would shift the positions other
// records remember. The slot is touched only if it really holds this record.
void TRecordsListOx::UnlogRecord(TMemoryRecordOx* record) {
  const int slot = record->UpdateIndex();
  TRecordAccessOx::SetUpdateIndex(*record, -1);
  TRecordAccessOx::TrimExtra(*record);
  if (slot < 0 || static_cast<std::size_t>(slot) >= delta_.size() || delta_[slot] != record) return;
  delta_[slot] = nullptr;
  // Once the last used slot is empty, the whole log is dropped and positions start at 0 again. A
  // caller looping over delta_ must not go on after this.
  if (--deltaUsed_ == 0) delta_.clear();
}

namespace {

// Editing ends without posting when a record is deleted: the edit copy comes back.
void DropEdit(TMemoryRecordOx* record) {
  if (record->EditState() == TRecordEditStateOx::resEditOx || record->EditState() == TRecordEditStateOx::resEditForRefresh)
    record->Cancel();
}

}  // namespace

// Without cached updates the record goes at once. With them, one that was inserted and never
// written back also goes at once, while any other is only marked deleted and keeps its place in
// the list.
void TRecordsListOx::DeleteRecord(int index) {
  CheckIndex(index);
  TMemoryRecordOx* record = records_[static_cast<std::size_t>(index)].get();
  if (!cachedUpdates_) {
    PersistDeleteRecord(index);
    return;
  }
  if (record->UpdateStatus() == TUpdateStatus::usDeleted) throw EDatabaseError("Can't MarkDel the Deleted record");
  if (record->UpdateStatus() == TUpdateStatus::usInserted) {
    PersistDeleteRecord(index);
    return;
  }
  // Done first, so that the values and status looked at below are the posted ones and not
  // half-typed ones.
  DropEdit(record);
  Notify(record, index, rlnRecMarkingForDelOx);
  // The modification is dropped, but the values the database holds stay in OldData: the
  // delete is written back by them, and a revert brings them back.
  if (record->UpdateStatus() == TUpdateStatus::usModified && record->OldData())
    TRecordAccessOx::AssignValues(*record, *record->OldData());
  TRecordAccessOx::ResetUpdateError(*record);
  TRecordAccessOx::SetUpdateStatus(*record, TUpdateStatus::usDeleted);
  // A record modified earlier is already logged and keeps its slot; this adds only one that was
  // unmodified.
  LogRecord(record);
  Notify(record, index, rlnRecMarkedForDelOx);
}

void TRecordsListOx::PersistDeleteRecord(int index) {
  CheckIndex(index);
  TMemoryRecordOx* record = records_[static_cast<std::size_t>(index)].get();
  DropEdit(record);
  Notify(record, index, rlnRecDeletingOx);
  // Written back before the record leaves the list, so a refusal leaves it where it was.
  if (!cachedUpdates_ && NeedsWriteBack()) WriteBack(WriteBackKind::Delete, record);
  // Held until the method returns, because observers of the deleted event still receive the
  // record. The index they get is the place it had.
  std::unique_ptr<TMemoryRecordOx> owned = Extract(index);
  UnlogRecord(record);
  Notify(record, index, rlnRecDeletedOx);
}

// Like PersistDeleteRecord, but without write-back, and the record lives on in removed_. Its log
// entry stays too; MergeRecord, which calls this, clears it afterwards.
void TRecordsListOx::PersistRemoveRecord(int index) {
  CheckIndex(index);
  TMemoryRecordOx* record = records_[static_cast<std::size_t>(index)].get();
  DropEdit(record);
  Notify(record, index, rlnRecDeletingOx);
  removed_.push_back(Extract(index));
  Notify(record, index, rlnRecDeletedOx);
}

void TRecordsListOx::DeleteRecords(const std::vector<TRecordRangeOx>& ranges) {
  if (cachedUpdates_) throw EDatabaseError("Delete a range of record in CachedUpdates mode is not supported");
  PersistDeleteRecords(ranges);
}

void TRecordsListOx::PersistDeleteRecords(const std::vector<TRecordRangeOx>& ranges) {
  // All ranges are checked before the first record goes, so a bad one deletes nothing.
  for (const TRecordRangeOx& r : ranges) {
    CheckIndex(r.First);
    CheckIndex(r.Last);
    if (r.Last < r.First) throw EListError(OutOfBounds(r.Last));
  }
  if (ranges.empty()) return;
  const bool writeBack = !cachedUpdates_ && NeedsWriteBack();
  // Slots are only emptied inside the update, so positions keep their meaning for later ranges: 1
  // to 3 and 2 to 4 together delete records 1 to 4, with slots 2 and 3 found empty the second
  // time. Observers get one list change and no event per record.
  BeginUpdate();
  try {
    for (const TRecordRangeOx& r : ranges) {
      for (int i = r.First; i <= r.Last; ++i) {
        auto& slot = records_[static_cast<std::size_t>(i)];
        if (!slot) continue;  // in an earlier, overlapping range
        if (writeBack) WriteBack(WriteBackKind::Delete, slot.get());
        // Must come before the reset, or the log would keep a pointer to a destroyed record.
        UnlogRecord(slot.get());
        slot.reset();
      }
    }
  } catch (...) {
    // The records gone so far stay gone; the list is whole again before anyone looks.
    Pack();
    try {
      EndUpdate();
    } catch (const std::exception&) {
      // The failing write-back is the error to report.
    }
    throw;
  }
  // Before EndUpdate, whose list change makes others walk the records and would lead them into
  // empty slots.
  Pack();
  EndUpdate();
}

// ---------------------------------------------------------------------------------------------
// Values

TVariant TRecordsListOx::GetValue(int recIndex, int fieldIndex) const {
  CheckIndex(recIndex);
  const TMemoryRecordOx& record = *records_[static_cast<std::size_t>(recIndex)];
  if (fieldIndex < 0 || static_cast<std::size_t>(fieldIndex) >= record.ValueCount()) throw EListError(OutOfBounds(fieldIndex));
  return record.Value(static_cast<std::size_t>(fieldIndex));
}

// Writes straight into an attached record: no edit state, no log entry, no change of status and no
// write-back. Only the changing and changed events are sent.
void TRecordsListOx::SetValue(int recIndex, int fieldIndex, const TVariant& value) {
  CheckIndex(recIndex);
  TMemoryRecordOx* record = records_[static_cast<std::size_t>(recIndex)].get();
  if (fieldIndex < 0 || fieldIndex >= RecValCount() || static_cast<std::size_t>(fieldIndex) >= record->ValueCount())
    throw EListError(OutOfBounds(fieldIndex));
  // Converted before any event goes out, so a value that doesn't fit leaves no changing event
  // without its changed one.
  TVariant converted = StoreFieldValue(value, DataStruct()->DataFields(fieldIndex)->GetVarDataType());
  bool keyed = false;
  // The copy of the whole record for the key check is made only when a maintained unique index
  // uses this field.
  ForEachIndex([&](TMTIndexOx* ix) {
    if (ix->Maintained() && ix->IsUnique() && ix->UsesField(fieldIndex)) keyed = true;
  });
  if (keyed) {
    TRecDataValues prospective = TRecordAccessOx::Values(*record);
    prospective[static_cast<std::size_t>(fieldIndex)] = converted;
    CheckUniqueChange(*record, prospective);
  }
  Notify(record, recIndex, rlnRecChangingOx);
  TRecordAccessOx::StoreValue(*record, static_cast<std::size_t>(fieldIndex), std::move(converted));
  Notify(record, recIndex, rlnRecChangedOx);
}

void TRecordsListOx::SetRec(int index, const TMemoryRecordOx& from) {
  TMemoryRecordOx* record = GetRec(index);
  // Fields that `from` doesn't have become null and its surplus ones are ignored: three values
  // copied into a record of five leave the last two null.
  TRecDataValues values(record->ValueCount(), TVariant::Null());
  for (std::size_t i = 0; i < values.size() && i < from.ValueCount(); ++i) values[i] = from.Value(i);
  CheckUniqueChange(*record, values);
  Notify(record, index, rlnRecChangingOx);
  TRecordAccessOx::AssignValues(*record, values);
  Notify(record, index, rlnRecChangedOx);
}

// Takes the record's own index instead of searching, then confirms that the slot holds it. In the
// middle of a sort the remembered index may be stale, and the answer is then -1.
int TRecordsListOx::IndexOf(const TMemoryRecordOx* record) const {
  if (!record || record->RecordsList() != this || !record->Attached()) return -1;
  const int i = record->Index();
  return i < Count() && records_[static_cast<std::size_t>(i)].get() == record ? i : -1;
}

// ---------------------------------------------------------------------------------------------
// Order

void TRecordsListOx::Move(int fromIndex, int toIndex) {
  CheckIndex(fromIndex);
  CheckIndex(toIndex);
  if (fromIndex == toIndex) return;
  TMemoryRecordOx* record = records_[static_cast<std::size_t>(fromIndex)].get();
  auto first = records_.begin();
  // In A B C D E, moving 1 to 3 gives A C D B E, and moving 3 to 1 gives A D B C E. `toIndex` is
  // thus the record's final position in both directions.
  if (fromIndex < toIndex)
    std::rotate(first + fromIndex, first + fromIndex + 1, first + toIndex + 1);
  else
    std::rotate(first + toIndex, first + fromIndex, first + fromIndex + 1);
  // Only records between the two places have shifted, so the rest keep their numbers.
  Renumber(std::min(fromIndex, toIndex), std::max(fromIndex, toIndex) + 1);
  if (updateCount_ > 0) return;
  ForEachIndex([&](TMTIndexOx* ix) {
    if (ix->Maintained()) ix->RecordMoved(record, fromIndex, toIndex);
  });
  store_->NotifyRecordMoved(record, fromIndex, toIndex);
}

void TRecordsListOx::QuickSort(int l, int r, const TCompareRecordsProcOx& compare) {
  l = std::max(l, 0);
  r = std::min(r, Count() - 1);
  // Hoare partitioning with the middle record as pivot. The scans are bounded by l and r, so
  // even a compare that contradicts itself cannot leave the range, and recursing into the
  // smaller part keeps the stack depth logarithmic.
  while (l < r) {
    int i = l, j = r;
    // Held as a record, not a position, since the swaps may move it to another slot. Equal records
    // may change their relative order.
    TMemoryRecordOx* pivot = records_[static_cast<std::size_t>(l + (r - l) / 2)].get();
    do {
      while (i < r && compare(records_[static_cast<std::size_t>(i)].get(), pivot) < 0) ++i;
      while (j > l && compare(records_[static_cast<std::size_t>(j)].get(), pivot) > 0) --j;
      // The swap also happens when both scans meet on one record; it then changes nothing, but
      // both positions step on and the loop ends.
      if (i <= j) {
        std::swap(records_[static_cast<std::size_t>(i)], records_[static_cast<std::size_t>(j)]);
        ++i;
        --j;
      }
    } while (i <= j);
    // The sort goes on in l to j and i to r. Keys 3 1 2 have pivot 1: the first swap gives 1 3 2
    // with j at 0 and i at 1, so only positions 1 and 2 remain, and the next pass gives 1 2 3.
    if (j - l < r - i) {
      if (l < j) QuickSort(l, j, compare);
      l = i;
    } else {
      if (i < r) QuickSort(i, r, compare);
      r = j;
    }
  }
}

void TRecordsListOx::SortData(const TCompareRecordsProcOx& compare) {
  try {
    QuickSort(0, Count() - 1, compare);
  } catch (...) {
    // A sort broken off midway has only swapped, so no record is lost, but their numbers no longer
    // match their places.
    Renumber(0, Count());
    try {
      Notify(nullptr, -1, rlnListChangedOx);
    } catch (const std::exception&) {
      // The compare's failure is the one to report.
    }
    throw;
  }
  // QuickSort leaves the indexes stored in the records untouched, so they must be set before
  // anyone hears of the new order.
  Renumber(0, Count());
  Notify(nullptr, -1, rlnListChangedOx);
}

// ---------------------------------------------------------------------------------------------
// Editing and the change log

void TRecordsListOx::PostEdit(TMemoryRecordOx* record) {
  const int index = record->Index();
  Notify(record, index, rlnRecChangingOx);
  // The first post turns the edit copy into OldData and later posts leave that alone: 5 edited to
  // 7 and then to 9 keeps 5 as the value to revert to. An inserted record keeps its status and
  // gets no OldData here.
  if (cachedUpdates_) {
    if (record->UpdateStatus() == TUpdateStatus::usUnmodified)
      TRecordAccessOx::SetUpdateStatus(*record, TUpdateStatus::usModified);
    if (record->UpdateStatus() == TUpdateStatus::usModified) {
      LogRecord(record);
      if (!record->OldData()) TRecordAccessOx::OldDataSlot(*record) = std::move(TRecordAccessOx::EditDataSlot(*record));
    }
  } else if (NeedsWriteBack()) {
    // A refusal leaves the record in edit state with the typed values.
    WriteBack(WriteBackKind::Edit, record);
  }
  TRecordAccessOx::ResetEditData(*record);
  TRecordAccessOx::TrimExtra(*record);
  TRecordAccessOx::SetEditState(*record, TRecordEditStateOx::resBrowseOx);
  Notify(record, index, rlnRecChangedOx);
}

void TRecordsListOx::RevertRecordValues(TMemoryRecordOx* record) {
  const TUpdateStatus status = record->UpdateStatus();
  // An inserted or unmodified record has no earlier values to return to, so only its update error
  // is dropped.
  if (status != TUpdateStatus::usModified && status != TUpdateStatus::usDeleted) {
    TRecordAccessOx::ResetUpdateError(*record);
    TRecordAccessOx::TrimExtra(*record);
    return;
  }
  const bool attached = record->Attached();
  if (attached) {
    // Another record may have taken the old key in the meantime, so this is checked before the
    // first event and before any value changes.
    CheckUniqueChange(*record, record->OldData() ? *record->OldData() : TRecordAccessOx::Values(*record));
    Notify(record, record->Index(), rlnRecChangingOx);
  }
  // The values have to be copied back before the next step frees OldData.
  if (record->OldData()) TRecordAccessOx::AssignValues(*record, *record->OldData());
  TRecordAccessOx::ResetOldData(*record);
  TRecordAccessOx::SetUpdateStatus(*record, TUpdateStatus::usUnmodified);
  TRecordAccessOx::ResetUpdateError(*record);
  UnlogRecord(record);
  if (attached) Notify(record, record->Index(), rlnRecChangedOx);
}

// Reverting an insert means removing the record; any other record reverts itself and keeps its
// place.
void TRecordsListOx::RevertRecord(int index) {
  TMemoryRecordOx* record = GetRec(index);
  if (record->UpdateStatus() != TUpdateStatus::usInserted) {
    record->RevertRecord();
    return;
  }
  // The database never saw the record: it goes without a write-back.
  DropEdit(record);
  Notify(record, index, rlnRecDeletingOx);
  std::unique_ptr<TMemoryRecordOx> owned = Extract(index);
  UnlogRecord(record);
  Notify(record, index, rlnRecDeletedOx);
}

void TRecordsListOx::RefreshRecord(int index, const TMemoryRecordOx& from) { GetRec(index)->RefreshRecord(from); }

void TRecordsListOx::MergeRecord(TMemoryRecordOx* record) {
  // The removed record passes to removed_ and isn't destroyed, which keeps the pointer valid for
  // the steps below.
  if (record->UpdateStatus() == TUpdateStatus::usDeleted && record->Attached()) PersistRemoveRecord(record->Index());
  TRecordAccessOx::ResetOldData(*record);
  TRecordAccessOx::SetUpdateStatus(*record, TUpdateStatus::usUnmodified);
  TRecordAccessOx::ResetUpdateError(*record);
  UnlogRecord(record);
}

void TRecordsListOx::MergeChangeLog() {
  if (deltaUsed_ == 0) {
    delta_.clear();
    return;
  }
  // A single change is merged through the record's own events, which spares everyone a full list
  // change.
  if (deltaUsed_ == 1) {
    for (TMemoryRecordOx* record : delta_) {
      if (record) {
        MergeRecord(record);
        // MergeRecord has just unlogged the last used slot and so cleared delta_, the vector this
        // loop walks. Another step would use a dead iterator.
        break;
      }
    }
    return;
  }
  BeginUpdate();
  try {
    for (TMemoryRecordOx* record : delta_) {
      if (!record) continue;
      // Read now, because the status is overwritten two steps below.
      const bool gone = record->UpdateStatus() == TUpdateStatus::usDeleted && record->Attached();
      TRecordAccessOx::ResetOldData(*record);
      TRecordAccessOx::SetUpdateStatus(*record, TUpdateStatus::usUnmodified);
      TRecordAccessOx::ResetUpdateError(*record);
      // Reset directly and not through UnlogRecord, which would change the log while this loop
      // walks it.
      TRecordAccessOx::SetUpdateIndex(*record, -1);
      TRecordAccessOx::TrimExtra(*record);
      // A deleted record goes at once; Pack drops its empty slot. (Gathering them first would
      // grow a list as long as the log only to free it again.)
      if (gone) records_[static_cast<std::size_t>(record->Index())].reset();
    }
    // The log may still point to records just destroyed or held in removed_, so it is emptied
    // before removed_ is.
    delta_.clear();
    deltaUsed_ = 0;
    removed_.clear();
  } catch (...) {
    Pack();
    try {
      EndUpdate();
    } catch (const std::exception&) {
    }
    throw;
  }
  Pack();
  EndUpdate();
}

void TRecordsListOx::CancelUpdates() {
  if (deltaUsed_ == 0) {
    delta_.clear();
    return;
  }
  // Records read since a change may hold a key the cancel gives back: refuse before anything
  // changes.
  ForEachIndex([&](TMTIndexOx* ix) {
    // Builds the keys the list would have after the cancel: inserted records are left out, changed
    // ones count with their old values and the others as they are. If a record went from key 5 to
    // 6 and another with key 5 was fetched since, the key 5 appears twice.
    if (!ix->Maintained() || !ix->IsUnique()) return;
    std::vector<TVariant> keys;
    keys.reserve(records_.size());
    for (const auto& r : records_) {
      if (r->UpdateStatus() == TUpdateStatus::usInserted) continue;
      const bool back = r->UpdateStatus() != TUpdateStatus::usUnmodified && r->OldData();
      keys.push_back(ix->GetKeyValue(back ? *r->OldData() : TRecordAccessOx::Values(*r)));
    }
    ix->CheckKeysUnique(std::move(keys));
  });
  BeginUpdate();
  try {
    // Goes back from the latest logged record to the first. As in MergeChangeLog, slots are only
    // emptied here, so the remembered indexes stay valid until Pack.
    for (auto it = delta_.rbegin(); it != delta_.rend(); ++it) {
      TMemoryRecordOx* record = *it;
      if (!record) continue;
      TRecordAccessOx::SetUpdateIndex(*record, -1);
      TRecordAccessOx::ResetUpdateError(*record);
      if (record->UpdateStatus() == TUpdateStatus::usInserted) {
        // This destroys the inserted record, so the loop must leave it at once and not touch its
        // other fields.
        if (record->Attached()) records_[static_cast<std::size_t>(record->Index())].reset();
        continue;
      }
      if (record->OldData()) TRecordAccessOx::AssignValues(*record, *record->OldData());
      TRecordAccessOx::ResetOldData(*record);
      TRecordAccessOx::TrimExtra(*record);
      TRecordAccessOx::SetUpdateStatus(*record, TUpdateStatus::usUnmodified);
    }
    delta_.clear();
    deltaUsed_ = 0;
  } catch (...) {
    Pack();
    try {
      EndUpdate();
    } catch (const std::exception&) {
    }
    throw;
  }
  // Closes the gaps left by cancelled inserts before the list change goes out.
  Pack();
  EndUpdate();
}

// Frees the removed records and closes gaps in the log. Each remaining record must learn its new
// position, or UnlogRecord would miss it: A, empty, C becomes A, C, and C goes from 2 to 1.
// deltaUsed_ never counted empty slots and stays right.
void TRecordsListOx::CleanupChangedRecs() {
  removed_.clear();
  delta_.erase(std::remove(delta_.begin(), delta_.end(), nullptr), delta_.end());
  for (std::size_t i = 0; i < delta_.size(); ++i) TRecordAccessOx::SetUpdateIndex(*delta_[i], static_cast<int>(i));
}

// Lets go of all records and pending changes without logging or writing back a delete; observers
// hear only the two list events.
void TRecordsListOx::Clear() {
  Notify(nullptr, -1, rlnListChangingOx);
  records_.clear();
  delta_.clear();
  deltaUsed_ = 0;
  removed_.clear();
  Notify(nullptr, -1, rlnListChangedOx);
}

// ---------------------------------------------------------------------------------------------
// Immediate write-back

bool TRecordsListOx::NeedsWriteBack() const { return store_->HasApplyUpdatesHandler(); }

// Hands one change to the apply handlers as a temporary store whose log holds just that change. An
// exception from a handler passes through to the caller, which is why callers do this before they
// commit the change to the list.
void TRecordsListOx::WriteBack(WriteBackKind kind, TMemoryRecordOx* record) {
  TMemTableDataShadowOx shadow(*store_);
  TRecordsListOx* list = shadow.RecordsList();
  // With cached updates on, the carrier's change is logged in the temporary list and doesn't start
  // a write-back of its own.
  list->SetCachedUpdates(true);
  TMemoryRecordOx* carrier = list->NewRecord();
  switch (kind) {
    case WriteBackKind::Insert:
      TRecordAccessOx::AssignValues(*carrier, TRecordAccessOx::Values(*record));
      carrier->Post();
      break;
    // The carrier is first fetched with the oldest values and then edited to the new ones, so the
    // handler sees both: for a field changed from 5 to 7, the old value 5 and the current 7.
    case WriteBackKind::Edit:
      TRecordAccessOx::AssignValues(*carrier,
                                    TRecordAccessOx::VersionValues(*record, TDataValueVersionOx::dvvOldestValue));
      list->FetchRecord(carrier);
      carrier->Edit();
      TRecordAccessOx::AssignValues(*carrier, TRecordAccessOx::Values(*record));
      carrier->Post();
      break;
    // Fetched as unmodified, so that DeleteRecord marks and logs it; a carrier with inserted
    // status would simply vanish. It is the only record, hence index 0.
    case WriteBackKind::Delete:
      TRecordAccessOx::AssignValues(*carrier,
                                    TRecordAccessOx::VersionValues(*record, TDataValueVersionOx::dvvOldestValue));
      list->FetchRecord(carrier);
      list->DeleteRecord(0);
      break;
  }
  // The temporary store lives only until this method returns, so a handler must finish with it
  // during the call and not keep the pointer.
  store_->NotifyApplyUpdates(&shadow);
  // Keys and defaults the server assigned show at once.
  if (kind != WriteBackKind::Delete && list->Count() > 0 && list->GetRec(0)->ValueCount() == record->ValueCount())
    TRecordAccessOx::AssignValues(*record, TRecordAccessOx::Values(*list->GetRec(0)));
}

}  // namespace ox
