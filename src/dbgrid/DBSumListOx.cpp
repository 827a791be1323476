// Footer summaries: the aggregates, their collection and the producer's generic path (the
// dataset's chained handlers and the full pass). The memory-table path is in
// DBSumListOxMemTable.cpp.
#include "orvex/dbgrid/DBSumListOx.h"
#include "orvex/dbgrid/DBSumRowSharesOxInt.h"

#include <cfenv>
#include <cmath>

#include "orvex/data/MemTableOx.h"
#include "orvex/platform/core/TextCompare.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/db/Field.h"

namespace ox {

namespace {

// A counted record weighs one whole unit at the currency scale, so counts and amounts share the
// same accumulator and the same conversion back to TCurrency.
constexpr std::int64_t kOne = TCurrency::kScale;

// Rounds to nearest, ties to even, in whatever rounding mode the caller runs.
__int128 DivRoundEven(__int128 a, __int128 b) {
  // Works on magnitudes and puts the sign back last, so both signs round alike: 5/2 gives 2
  // because q is even, 7/2 gives 4, -7/2 gives -4. The divisor must not be zero; SumValue returns
  // before the call when nothing was counted.
  bool neg = (a < 0) != (b < 0);
  __int128 ua = a < 0 ? -a : a, ub = b < 0 ? -b : b;
  __int128 q = ua / ub, r = ua % ub;
  if (2 * r > ub || (2 * r == ub && (q & 1))) ++q;
  return neg ? -q : q;
}

// The two lowest 64-bit values are treated as not fitting, so the accepted range starts at
// INT64_MIN + 2.
bool FitsInt64(__int128 v) { return v >= INT64_MIN + 2 && v <= INT64_MAX; }

}  // namespace


// ---- TDBSum ----

void TDBSum::SetFieldName(const String& value) {
  if (value == fieldName_) return;
  fieldName_ = value;
  // An item without a producer just keeps the new name; with one, the change goes through the
  // collection, which batches it or recalculates.
  if (producer_) producer_->SumCollection().Changed();
}

void TDBSum::SetGroupOperation(TGroupOperation value) {
  if (value == operation_) return;
  operation_ = value;
  if (producer_) producer_->SumCollection().Changed();
}

bool TDBSum::Overflowed() const {
  // A value set from outside is already a 64-bit raw amount, so the accumulator's state does not
  // matter to it.
  if (external_) return false;
  if (overflowValues_ > 0) return true;
  // The 128-bit total of an average may pass the 64-bit range while the quotient still fits, so
  // only overflowed single values spoil an average.
  if (operation_ == TGroupOperation::goAvg) return false;
  return !FitsInt64(sum_);
}

TCurrency TDBSum::SumValue() const {
  if (external_) return TCurrency::FromRaw(externalValue_);
  // Overflow and an average over no values both read as zero here; SumVariant returns null for
  // them, which tells them from a true zero.
  if (Overflowed()) return TCurrency{};
  if (operation_ == TGroupOperation::goAvg) {
    if (notNull_ == 0) return TCurrency{};
    return TCurrency::FromRaw(static_cast<std::int64_t>(DivRoundEven(sum_, notNull_)));
  }
  return TCurrency::FromRaw(static_cast<std::int64_t>(sum_));
}

TVariant TDBSum::SumVariant() const {
  if (!external_ && (Overflowed() || (operation_ == TGroupOperation::goAvg && notNull_ == 0))) return TVariant::Null();
  return TVariant(SumValue());
}

void TDBSum::SetSumValue(TCurrency value) {
  // Masks the accumulator without clearing it. The next Apply, even one with a null share, drops
  // the outside value and shows the accumulated one again.
  external_ = true;
  externalValue_ = value.Value;
}

// Adds a record's share with sign +1 and takes the same share back with -1. Totals stay exact
// because shares are integers, so undoing one needs no new pass.
void TDBSum::Apply(TDBSumContribOx c, int sign) {
  external_ = false;
  if (c.IsNull()) return;
  // A count keeps its result in sum_ alone; notNull_ serves as the divisor of an average.
  if (operation_ != TGroupOperation::goCount) notNull_ += sign;
  // An overflowed share is tallied instead of added, so when its record is changed or deleted the
  // tally falls again and the sum becomes readable without a recalculation.
  if (c.Raw == TDBSumContribOx::kOverflow)
    overflowValues_ += sign;
  else
    sum_ += static_cast<__int128>(c.Raw) * sign;
}

void TDBSum::Clear() {
  sum_ = 0;
  notNull_ = 0;
  overflowValues_ = 0;
  external_ = false;
  externalValue_ = 0;
  // The remembered old share goes too, since it belongs to totals that no longer exist.
  Snapshot = TDBSumContribOx{};
}

void TDBSum::Assign(const TDBSum& source) {
  operation_ = source.operation_;
  fieldName_ = source.fieldName_;
  // The accumulated state is copied along with the settings, but the producer link stays the
  // target's own; Changed may then recalculate over the copied values.
  Snapshot = source.Snapshot;
  sum_ = source.sum_;
  notNull_ = source.notNull_;
  overflowValues_ = source.overflowValues_;
  external_ = source.external_;
  externalValue_ = source.externalValue_;
  if (producer_) producer_->SumCollection().Changed();
}

// ---- TDBSumCollection ----

TDBSum* TDBSumCollection::Add() {
  // The item gets the producer so that its setters can report back. The collection owns it, and
  // the returned pointer stays valid while the list grows, because the vector holds pointers to
  // separately allocated items.
  items_.push_back(std::make_unique<TDBSum>(owner_));
  Changed();
  return items_.back().get();
}

void TDBSumCollection::Delete(int index) {
  // The index must lie between 0 and Count() - 1; it is not checked here.
  items_.erase(items_.begin() + index);
  Changed();
}

void TDBSumCollection::Remove(TDBSum* item) {
  // Returns straight after deleting, as the erase shifts the items under the loop. An item that is
  // not in the list changes nothing.
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == item) return Delete(static_cast<int>(i));
}

void TDBSumCollection::Clear() {
  if (items_.empty()) return;
  items_.clear();
  Changed();
}

TDBSum* TDBSumCollection::GetSumByOpAndFName(TGroupOperation operation, const String& fieldName) const {
  // Field names are compared without regard to case, and of several equal items the first one is
  // returned.
  for (const auto& item : items_)
    if (item->GroupOperation() == operation && AnsiSameText(item->FieldName(), fieldName)) return item.get();
  return nullptr;
}

void TDBSumCollection::EndUpdate() {
  // Nested updates count down, and only the outermost end runs the one recalculation that stands
  // for all changes made meanwhile. A surplus call does nothing, as the counter does not go below
  // zero.
  if (updating_ > 0 && --updating_ == 0 && pending_) {
    pending_ = false;
    Changed();
  }
}

void TDBSumCollection::Changed() {
  if (updating_ > 0) {
    pending_ = true;
    return;
  }
  TComponent* o = owner_->OwnerComponent();
  // Changes made while the owner loads or is being destroyed are dropped rather than remembered,
  // so a later step such as activation or opening has to bring the totals up.
  if (o && (o->ComponentState().Contains(TComponentStateItem::csLoading) ||
            o->ComponentState().Contains(TComponentStateItem::csDestroying)))
    return;
  owner_->RecalcAll();
}

// ---- TDBSumListProducer ----

TDBSumListProducer::TDBSumListProducer(TComponent* owner)
    : owner_(owner), sums_(std::make_unique<TDBSumCollection>(this)) {}

TDBSumListProducer::~TDBSumListProducer() {
  // The handlers installed in the dataset capture this producer, so they must come off before it
  // goes. Exceptions stop here because a destructor must not let them out.
  try {
    if (dataSet_) {
      ResetDataSetEvents();
      dataSet_->RemoveFreeNotification(this);
    }
  } catch (...) {
  }
}

bool TDBSumListProducer::OwnerQuiet() const {
  // Without an owner the producer works at once. With one, it stays passive during loading, and at
  // design time unless designTimeWork_ is set; settings are then stored but no handlers are
  // installed.
  if (!owner_) return false;
  const TComponentState& st = owner_->ComponentState();
  return st.Contains(TComponentStateItem::csLoading) ||
         (st.Contains(TComponentStateItem::csDesigning) && !designTimeWork_);
}

void TDBSumListProducer::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != TOperation::opRemove) return;
  if (component == dataSet_) {
    // A dying dataset gets nothing written back and is asked nothing.
    followed_ = nullptr;
    // The row cache describes the dying dataset's rows and must not be used for its successor.
    cacheValid_ = false;
    eventsOverloaded_ = false;
    // The master lives on, so it gets its own scroll handler back; the installed one captures this
    // producer.
    if (master_) {
      master_->AfterScroll = savedMasterAfterScroll_;
      master_->RemoveFreeNotification(this);
    }
    master_ = nullptr;
    saved_ = TSavedHandlers{};
    dataSet_ = nullptr;
  } else if (component == master_) {
    // Here the master is the one dying, so its saved handler is dropped instead of written back.
    savedMasterAfterScroll_ = nullptr;
    master_ = nullptr;
  }
}

void TDBSumListProducer::SetDataSet(TDataSet* value) {
  if (value == dataSet_) return;
  // A passive owner has only the pointer and the free notification exchanged; no handlers are
  // moved and nothing is computed.
  if (OwnerQuiet()) {
    if (dataSet_) dataSet_->RemoveFreeNotification(this);
    dataSet_ = value;
    if (dataSet_) dataSet_->FreeNotification(this);
    return;
  }
  bool wasActive = active_;
  // Keeps Deactivate from clearing the sums and notifying halfway through the switch; the end of
  // this method recalculates or clears them.
  dataSetChanging_ = true;
  // Must run while dataSet_ still names the old dataset, because that is where the saved handlers
  // are put back.
  Deactivate(true);
  if (dataSet_) dataSet_->RemoveFreeNotification(this);
  dataSet_ = value;
  if (dataSet_) dataSet_->FreeNotification(this);
  dataSetChanging_ = false;
  if (wasActive)
    Activate(true);
  else
    ClearSumValues();
}

void TDBSumListProducer::SetActive(bool value) {
  if (value == active_) return;
  if (value)
    Activate(true);
  else
    Deactivate(true);
}

void TDBSumListProducer::Activate(bool recalcAll) {
  // Set before the recalculation, which returns at once on an inactive producer. With a passive
  // owner only the flag is recorded.
  active_ = true;
  if (OwnerQuiet()) return;
  SetDataSetEvents();
  if (recalcAll) RecalcAll();
}

void TDBSumListProducer::Deactivate(bool clearSumValues) {
  active_ = false;
  if (OwnerQuiet()) return;
  ResetDataSetEvents();
  if (clearSumValues && !dataSetChanging_) ClearSumValues();
}

void TDBSumListProducer::SetExternalRecalc(bool value) {
  if (value == externalRecalc_) return;
  externalRecalc_ = value;
  RecalcAll();
}

// Every producer handler calls the application's handler that it replaced. Those of edit,
// insert, open, post and close do their own work first; scroll, master scroll, before-delete and
// cancel call the saved one first, so that an abort raised there skips the producer's work.
void TDBSumListProducer::SetDataSetEvents() {
  // A second installation would save the producer's own handlers as the application's, and each
  // would then call itself without end.
  if (!dataSet_ || eventsOverloaded_) return;
  TDataSet* ds = dataSet_;
  master_ = nullptr;
  try {
    if (TDataSource* src = ds->MasterSource()) master_ = src->DataSet();
  } catch (...) {
    master_ = nullptr;
  }
  // The handlers are passed by position, so their order has to match the members of
  // TSavedHandlers.
  saved_ = TSavedHandlers{ds->AfterCancel, ds->AfterClose,  ds->AfterEdit,    ds->AfterInsert, ds->AfterOpen,
                          ds->AfterPost,   ds->AfterScroll, ds->BeforeDelete, ds->AfterDelete, ds->BeforeInsert};
  ds->AfterCancel = [this](TDataSet* d) { DataSetAfterCancel(d); };
  ds->AfterClose = [this](TDataSet* d) { DataSetAfterClose(d); };
  ds->AfterEdit = [this](TDataSet* d) { DataSetAfterEdit(d); };
  ds->AfterInsert = [this](TDataSet* d) { DataSetAfterInsert(d); };
  ds->AfterOpen = [this](TDataSet* d) { DataSetAfterOpen(d); };
  ds->AfterPost = [this](TDataSet* d) { DataSetAfterPost(d); };
  ds->AfterScroll = [this](TDataSet* d) { DataSetAfterScroll(d); };
  ds->BeforeDelete = [this](TDataSet* d) { DataSetBeforeDelete(d); };
  ds->AfterDelete = [this](TDataSet* d) { DataSetAfterDelete(d); };
  ds->BeforeInsert = [this](TDataSet* d) { DataSetBeforeInsert(d); };
  if (master_) {
    master_->FreeNotification(this);
    savedMasterAfterScroll_ = master_->AfterScroll;
    master_->AfterScroll = [this](TDataSet* d) { MasterDataSetAfterScroll(d); };
  }
  // Marks that saved_ holds the application's handlers; ResetDataSetEvents writes them back only
  // while this is set.
  eventsOverloaded_ = true;
}

void TDBSumListProducer::ResetDataSetEvents() {
  // These four steps run even when no handlers were installed, so no position or pending insert
  // carries over to another dataset.
  FollowMemTable(nullptr);
  virtualList_.clear();
  oldRecNo_ = -1;
  insertPending_ = false;
  if (!eventsOverloaded_) return;
  eventsOverloaded_ = false;
  TDataSet* ds = dataSet_;
  if (ds && !ds->ComponentState().Contains(TComponentStateItem::csDestroying)) {
    ds->AfterCancel = saved_.AfterCancel;
    ds->AfterClose = saved_.AfterClose;
    ds->AfterEdit = saved_.AfterEdit;
    ds->AfterInsert = saved_.AfterInsert;
    ds->AfterOpen = saved_.AfterOpen;
    ds->AfterPost = saved_.AfterPost;
    ds->AfterScroll = saved_.AfterScroll;
    ds->BeforeDelete = saved_.BeforeDelete;
    ds->AfterDelete = saved_.AfterDelete;
    ds->BeforeInsert = saved_.BeforeInsert;
  }
  if (master_ && !master_->ComponentState().Contains(TComponentStateItem::csDestroying)) {
    master_->AfterScroll = savedMasterAfterScroll_;
    master_->RemoveFreeNotification(this);
  }
  // Emptying the saved handlers also releases whatever the application's closures hold.
  saved_ = TSavedHandlers{};
  savedMasterAfterScroll_ = nullptr;
  master_ = nullptr;
}

void TDBSumListProducer::Changed() {
  if (!recalcAllSilently_ && SumListChanged) SumListChanged(this);
}

void TDBSumListProducer::ClearSumValues() {
  for (int i = 0; i < sums_->Count(); ++i) sums_->Items(i)->Clear();
  Changed();
}

void TDBSumListProducer::RememberFilter() {
  if (!dataSet_) return;
  filtered_ = dataSet_->Filtered();
  filter_ = dataSet_->Filter();
}

bool TDBSumListProducer::FilterChangedSinceRecalc() const {
  // A new filter text matters only while filtering is on: "A=1" to "A=2" counts as a change when
  // filtered but not when unfiltered. Turning filtering on or off always counts. Needs a dataset.
  return (dataSet_->Filtered() && dataSet_->Filter() != filter_) || dataSet_->Filtered() != filtered_;
}

int TDBSumListProducer::RecordCount() const {
  if (!dataSet_) return 0;
  return UsesVirtualList() ? VirtualRecordCount() : dataSet_->RecordCount();
}

bool TDBSumListProducer::IsSequenced() const {
  if (!dataSet_) return false;
  // A dataset without record numbers counts as sequenced once the bookmark list is filled, or when
  // it is both at its beginning and its end and so has no records to list.
  if (dataSet_->IsSequenced()) return true;
  return virtualRecords_ && active_ && dataSet_->Active() &&
         (!virtualList_.empty() || (dataSet_->Eof() && dataSet_->Bof()));
}

bool TDBSumListProducer::UsesVirtualList() const {
  return virtualRecords_ && active_ && dataSet_ && dataSet_->Active() && !dataSet_->IsSequenced();
}

void TDBSumListProducer::SetVirtualRecords(bool value) {
  if (value == virtualRecords_) return;
  virtualRecords_ = value;
  oldRecNo_ = -1;
  if (value) {
    // Only a full pass fills the list; switching the numbering off needs none, as the sums do not
    // depend on it.
    RecalcAll();
  } else {
    virtualList_.clear();
    insertPending_ = false;
  }
}

int TDBSumListProducer::IndexOfVirtualRecord(const TBookmark& bookmark) const {
  // Gives a zero-based position or -1. It relies on the list being in the order CompareBookmarks
  // uses. A hit is kept in oldRecNo_ as the next starting point; a miss leaves that as it was.
  if (virtualList_.empty() || bookmark.IsEmpty() || !dataSet_) return -1;
  const int n = static_cast<int>(virtualList_.size());
  int start = oldRecNo_ < 0 || oldRecNo_ >= n ? 0 : oldRecNo_;
  // The last position and its neighbours first: a grid reads the numbers of adjacent rows.
  const int c = dataSet_->CompareBookmarks(virtualList_[static_cast<std::size_t>(start)], bookmark);
  if (c == 0) return oldRecNo_ = start;
  const int next = c < 0 ? start + 1 : start - 1;
  // The bookmark lies beyond the first or last entry, so it cannot be in the list.
  if (next < 0 || next >= n) return -1;
  const int d = dataSet_->CompareBookmarks(virtualList_[static_cast<std::size_t>(next)], bookmark);
  if (d == 0) return oldRecNo_ = next;
  // Past the neighbour in the same direction: the rest of that side, by halves.
  int lo = c < 0 ? next + 1 : 0, hi = c < 0 ? n - 1 : next - 1;
  if ((c < 0) != (d < 0)) return -1;  // between the two: not listed
  // With ten entries, a start at 4 and the target at 8, entry 5 is the neighbour and the search
  // runs over 6 to 9: it tries 7, moves lo to 8 and finds it there.
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    const int m = dataSet_->CompareBookmarks(virtualList_[static_cast<std::size_t>(mid)], bookmark);
    if (m == 0) return oldRecNo_ = mid;
    if (m < 0)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return -1;
}

std::size_t TDBSumListProducer::VirtualInsertPoint(const TBookmark& bookmark) const {
  // Finds the first entry not below the bookmark. In a list standing for 10, 20, 30, the bookmark
  // 25 tries 20, then 30, and gives 2; one above all entries gives the list's size, which appends
  // it.
  std::size_t lo = 0, hi = virtualList_.size();
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (dataSet_->CompareBookmarks(virtualList_[mid], bookmark) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

int TDBSumListProducer::RecNo() const {
  if (!dataSet_) return 0;
  if (!UsesVirtualList()) return dataSet_->RecNo();
  // A record being inserted is not in the list until it is posted, so it has number 0, as does a
  // record the search does not find.
  if (dataSet_->State() == TDataSetState::dsInsert) return 0;
  return IndexOfVirtualRecord(dataSet_->GetBookmark()) + 1;
}

void TDBSumListProducer::SetRecNo(int value) {
  if (!dataSet_) return;
  if (!UsesVirtualList()) {
    dataSet_->SetRecNo(value);
    return;
  }
  // Numbers are one-based; this check also protects the indexing below.
  if (value < 1 || value > VirtualRecordCount()) throw EDatabaseError("Record not found");
  dataSet_->GotoBookmark(virtualList_[static_cast<std::size_t>(value - 1)]);
  // Recorded after the move, so a failed move leaves the old starting point in place.
  oldRecNo_ = value - 1;
}

bool TDBSumListProducer::BookmarkInVisibleView(const TBookmark& bookmark) const {
  if (!dataSet_) return false;
  // A memory table can tell whether a record is in its current view; for other datasets the
  // bookmark's validity is the nearest test.
  if (auto* mt = dynamic_cast<IMemTableOx*>(dataSet_); mt && mt->SupportsMemTableInterface())
    return mt->BookmarkInVisibleView(bookmark);
  return dataSet_->BookmarkValid(bookmark);
}

void TDBSumListProducer::Assign(const TDBSumListProducer& source) {
  // Collects the item changes into one recalculation at EndUpdate. The dataset and activity
  // setters below are not held back by it and may run passes of their own.
  sums_->BeginUpdate();
  sums_->Clear();
  for (int i = 0; i < source.sums_->Count(); ++i) sums_->Add()->Assign(*source.sums_->Items(i));
  SumListChanged = source.SumListChanged;
  OnAfterRecalcAll = source.OnAfterRecalcAll;
  OnRecalcAll = source.OnRecalcAll;
  externalRecalc_ = source.externalRecalc_;
  virtualRecords_ = source.virtualRecords_;
  // The dataset comes before activation, so that the handlers go into the new dataset, and after
  // the flags above, so that a pass started here already obeys them.
  SetDataSet(source.dataSet_);
  SetActive(source.active_);
  sums_->EndUpdate();
}

void TDBSumListProducer::ResolveFields(std::vector<TField*>& fields) const {
  // The result runs parallel to the items; a null entry marks an item without a field name, which
  // ContribOfField turns into one per record.
  fields.assign(static_cast<std::size_t>(sums_->Count()), nullptr);
  for (int i = 0; i < sums_->Count(); ++i) {
    const TDBSum& s = *sums_->Items(i);
    if (!s.FieldName().empty()) fields[static_cast<std::size_t>(i)] = dataSet_->FieldByName(s.FieldName());
  }
}

TDBSumContribOx TDBSumListProducer::ContribOfValue(const TDBSum& item, const TVariant& v) const {
  if (v.IsNull() || v.IsEmpty()) return TDBSumContribOx{};
  // The value's content is not read for a count, so a text counts like a number.
  if (item.GroupOperation() == TGroupOperation::goCount) return TDBSumContribOx{kOne};
  double d = 0;
  try {
    d = v.AsDouble();
  } catch (const Exception&) {
    // A value that reads as no number (a text) adds nothing but still counts as not null.
    d = 0;
  }
  return TDBSumContribOx{DBSumRawOfDouble(d)};
}

TDBSumContribOx TDBSumListProducer::ContribOfField(const TDBSum& item, TField* field) const {
  if (!field) return TDBSumContribOx{kOne};  // a count of records
  // Tested before the operation, so a count over a named field leaves out the records where that
  // field is null.
  if (field->IsNull()) return TDBSumContribOx{};
  if (item.GroupOperation() == TGroupOperation::goCount) return TDBSumContribOx{kOne};
  return TDBSumContribOx{DBSumRawOfDouble(field->AsFloat())};
}

void TDBSumListProducer::SnapshotCurrent(bool zero) {
  std::vector<TField*> fields;
  ResolveFields(fields);
  for (int i = 0; i < sums_->Count(); ++i) {
    TDBSum& s = *sums_->Items(i);
    if (!s.Participates()) continue;
    // A new record has no old value, so an insert stores null shares; the post then takes nothing
    // away and only adds.
    s.Snapshot = zero ? TDBSumContribOx{} : ContribOfField(s, fields[static_cast<std::size_t>(i)]);
  }
  snapshotValid_ = true;
}

void TDBSumListProducer::ApplyCurrent(int sign) {
  std::vector<TField*> fields;
  ResolveFields(fields);
  for (int i = 0; i < sums_->Count(); ++i) {
    TDBSum& s = *sums_->Items(i);
    if (!s.Participates()) continue;
    s.Apply(ContribOfField(s, fields[static_cast<std::size_t>(i)]), sign);
  }
}

// ---- the full pass ----

void TDBSumListProducer::RecalcAll() {
  // Moving through the dataset fires the scroll handlers, which may ask for a pass again;
  // changing_ turns such nested requests away.
  if (changing_) return;
  if (owner_ && owner_->ComponentState().Contains(TComponentStateItem::csLoading)) return;
  if (!active_ || !dataSet_ || !dataSet_->Active()) return;
  if (MemTablePathUsable()) {
    auto* mt = dynamic_cast<TCustomMemTableOx*>(dataSet_);
    mt->FetchRecords(-1);
    changing_ = true;
    try {
      for (int i = 0; i < sums_->Count(); ++i) sums_->Items(i)->Clear();
      if (OnRecalcAll) OnRecalcAll(this);
      FollowMemTable(mt);
      RebuildRowCache();
      if (OnAfterRecalcAll) OnAfterRecalcAll(this);
    } catch (...) {
      // Remembered on failure too; otherwise each later scroll would see the filter as changed and
      // start the failing pass again.
      RememberFilter();
      changing_ = false;
      Changed();
      throw;
    }
    RememberFilter();
    changing_ = false;
    Changed();
    return;
  }
  // From here the sums are kept by the dataset's handlers, which leave them alone as long as a
  // memory table is followed.
  FollowMemTable(nullptr);
  // Without installed handlers later edits would go unnoticed, so no totals are built.
  if (OwnerQuiet() || !eventsOverloaded_) return;
  // Its destructor runs on every way out, including the early return and exceptions, and clears
  // the changing_ flag that WalkDataSet leaves set. As it runs last, listeners are told after
  // OnAfterRecalcAll.
  struct TEnd {
    TDBSumListProducer& p;
    ~TEnd() {
      p.RememberFilter();
      p.changing_ = false;
      try {
        p.Changed();
      } catch (...) {
      }
    }
  } end{*this};
  for (int i = 0; i < sums_->Count(); ++i) sums_->Items(i)->Clear();
  // The old share no longer belongs to the fresh totals, so a post of an edit still open takes the
  // full pass instead of the difference.
  snapshotValid_ = false;
  deletePending_ = false;
  if (OnRecalcAll) OnRecalcAll(this);
  // The handler has supplied the values through SetSumValue. Walking on would replace them, since
  // Apply drops an outside value.
  if (externalRecalc_) return;
  // The bookmark list needs the walk even when no item takes part in the totals.
  bool walk = UsesVirtualList();
  for (int i = 0; i < sums_->Count(); ++i) walk = walk || sums_->Items(i)->Participates();
  if (walk) WalkDataSet();
  if (OnAfterRecalcAll) OnAfterRecalcAll(this);
}

void TDBSumListProducer::WalkDataSet() {
  TDataSet* ds = dataSet_;
  std::vector<TField*> fields;
  ResolveFields(fields);
  TBookmark keep = ds->GetBookmark();
  const bool list = UsesVirtualList();
  virtualList_.clear();
  oldRecNo_ = -1;
  insertPending_ = false;
  // Keeps attached controls from following each step; both the normal and the failing exit enable
  // them again.
  ds->DisableControls();
  changing_ = true;
  try {
    ds->First();
    while (!ds->Eof()) {
      ApplyCurrent(+1);
      // Appending in dataset order gives the sorted list that the searches by halves depend on.
      if (list) virtualList_.push_back(ds->GetBookmark());
      ds->Next();
    }
    // The former record may have left the view, for example through a new filter; the cursor then
    // goes to the first record.
    if (!keep.IsEmpty() && BookmarkInVisibleView(keep))
      ds->GotoBookmark(keep);
    else
      ds->First();
  } catch (...) {
    ds->EnableControls();
    throw;
  }
  ds->EnableControls();
}

// ---- the dataset's handlers ----

void TDBSumListProducer::DataSetAfterEdit(TDataSet* ds) {
  // Taken before the application's handler, which may already change field values; otherwise those
  // would be remembered as the old ones.
  if (active_ && !followed_) SnapshotCurrent(false);
  if (saved_.AfterEdit) saved_.AfterEdit(ds);
}

void TDBSumListProducer::DataSetBeforeInsert(TDataSet* ds) {
  if (saved_.BeforeInsert) saved_.BeforeInsert(ds);
  // Set only after the application's handler has returned, so an insert aborted there leaves no
  // expectation behind.
  expectPlaceholder_ = followed_ != nullptr;
}

void TDBSumListProducer::DataSetAfterInsert(TDataSet* ds) {
  expectPlaceholder_ = false;
  if (active_ && !followed_) SnapshotCurrent(true);
  // Listed only once posted: a cancelled insert leaves no entry, and the entry goes in order.
  insertPending_ = UsesVirtualList();
  if (saved_.AfterInsert) saved_.AfterInsert(ds);
}

void TDBSumListProducer::DataSetAfterPost(TDataSet* ds) {
  // Taken into a local first, because a full pass below resets the pending state itself.
  const bool placeInsert = insertPending_;
  insertPending_ = false;
  if (active_ && !followed_) {
    // A filtered dataset may have dropped the posted record from what it shows, and a post
    // without a snapshot (the producer came in while editing) has no old value to take back.
    if (!snapshotValid_ || ds->Filtered()) {
      RecalcAll();
    } else {
      std::vector<TField*> fields;
      ResolveFields(fields);
      for (int i = 0; i < sums_->Count(); ++i) {
        TDBSum& s = *sums_->Items(i);
        if (!s.Participates()) continue;
        // Old share out, new share in: a raw sum of 700 whose record goes from 200 to 350 becomes
        // 500, then 850, with the not-null tally unchanged.
        s.Apply(s.Snapshot, -1);
        s.Apply(ContribOfField(s, fields[static_cast<std::size_t>(i)]), +1);
        s.Snapshot = TDBSumContribOx{};
      }
      snapshotValid_ = false;
      // (A full pass above lists the posted record itself.)
      if (placeInsert && UsesVirtualList()) {
        const TBookmark bookmark = ds->GetBookmark();
        // The place follows from the bookmark order rather than from where the insert began, which
        // keeps the list sorted.
        const std::size_t at = VirtualInsertPoint(bookmark);
        virtualList_.insert(virtualList_.begin() + static_cast<std::ptrdiff_t>(at), bookmark);
        oldRecNo_ = static_cast<int>(at);
      }
      Changed();
    }
  }
  if (saved_.AfterPost) saved_.AfterPost(ds);
}

// The record's share is taken away only once the delete has happened (after-delete): a delete
// refused by the driver or aborted by a later handler leaves the sums as they were.
void TDBSumListProducer::DataSetBeforeDelete(TDataSet* ds) {
  if (saved_.BeforeDelete) saved_.BeforeDelete(ds);
  // Discards a share left by an earlier delete that never reached its after-delete handler.
  deletePending_ = false;
  // Found while the record is still there; it leaves the list once the delete has happened.
  deleteIndex_ = UsesVirtualList() ? IndexOfVirtualRecord(ds->GetBookmark()) : -1;
  if (!active_ || followed_) return;
  std::vector<TField*> fields;
  ResolveFields(fields);
  // Kept apart from the items' Snapshot, which belongs to edits, and matched to the items by
  // position.
  deleteSnapshot_.assign(static_cast<std::size_t>(sums_->Count()), TDBSumContribOx{});
  for (int i = 0; i < sums_->Count(); ++i) {
    TDBSum& s = *sums_->Items(i);
    if (s.Participates())
      deleteSnapshot_[static_cast<std::size_t>(i)] = ContribOfField(s, fields[static_cast<std::size_t>(i)]);
  }
  deletePending_ = true;
}

void TDBSumListProducer::DataSetAfterDelete(TDataSet* ds) {
  if (deleteIndex_ >= 0 && deleteIndex_ < VirtualRecordCount()) {
    virtualList_.erase(virtualList_.begin() + deleteIndex_);
    // Entries behind the removed one have moved up, so the remembered position may name another
    // record.
    oldRecNo_ = -1;
    Changed();
  }
  deleteIndex_ = -1;
  // Shares are matched by position, so they are discarded if the number of items has changed since
  // they were taken.
  if (deletePending_ && active_ && !followed_ && deleteSnapshot_.size() == static_cast<std::size_t>(sums_->Count())) {
    deletePending_ = false;
    for (int i = 0; i < sums_->Count(); ++i)
      if (sums_->Items(i)->Participates()) sums_->Items(i)->Apply(deleteSnapshot_[static_cast<std::size_t>(i)], -1);
    Changed();
  }
  deletePending_ = false;
  if (saved_.AfterDelete) saved_.AfterDelete(ds);
}

void TDBSumListProducer::DataSetAfterCancel(TDataSet* ds) {
  if (saved_.AfterCancel) saved_.AfterCancel(ds);
  // The sums change only on post, so a cancelled edit needs no correction, just the loss of its
  // pending state.
  snapshotValid_ = false;
  insertPending_ = false;
  expectPlaceholder_ = false;
}

void TDBSumListProducer::DataSetAfterOpen(TDataSet* ds) {
  // The totals are ready before the application's handler runs, so it can read them.
  RecalcAll();
  if (saved_.AfterOpen) saved_.AfterOpen(ds);
}

void TDBSumListProducer::DataSetAfterClose(TDataSet* ds) {
  FollowMemTable(nullptr);
  virtualList_.clear();
  oldRecNo_ = -1;
  insertPending_ = false;
  ClearSumValues();
  // Clears the guard so that the pass on the next opening is not turned away.
  changing_ = false;
  if (saved_.AfterClose) saved_.AfterClose(ds);
}

void TDBSumListProducer::DataSetAfterScroll(TDataSet* ds) {
  if (saved_.AfterScroll) saved_.AfterScroll(ds);
  expectPlaceholder_ = false;
  // Filter changes are noticed here, on the first scroll after them; scrolls made by a running
  // pass are ignored.
  if (!changing_ && FilterChangedSinceRecalc()) RecalcAll();
}

void TDBSumListProducer::MasterDataSetAfterScroll(TDataSet* ds) {
  if (savedMasterAfterScroll_) savedMasterAfterScroll_(ds);
  // A master's move can bring in a different set of detail records, which single-record
  // corrections cannot express, so everything is recalculated.
  if (!changing_) RecalcAll();
}

}  // namespace ox
