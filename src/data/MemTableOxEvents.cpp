// TCustomMemTableOx events and filtering: the view's notifications turned into receiver events
// (held back while controls are disabled), the filter steps a record passes, extra filters and
// master/detail in its three styles.
#include "orvex/data/MemTableOx.h"
#include "orvex/data/MemTableDetailOxInt.h"
#include "orvex/data/MemTableOxInt.h"
#include "orvex/data/MemTableReceiversOxInt.h"
#include "orvex/platform/core/Format.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/db/Field.h"

namespace ox {

// ---- receivers ----

void TCustomMemTableOx::RegisterEventReceiver(IMTEventReceiverOx* receiver) { receivers_->Register(receiver); }

void TCustomMemTableOx::UnregisterEventReceiver(IMTEventReceiverOx* receiver) { receivers_->Unregister(receiver); }

bool TCustomMemTableOx::ViewEventsHeld() const { return receivers_->Held(); }

void TCustomMemTableOx::SendViewEvent(int row, TMTViewEventTypeOx event, int oldRow) {
  receivers_->Send(row, event, oldRow);
}

// Events the receivers kept go out before the dataset event is handled, so a receiver hears of a
// row change ahead of whatever the base class then announces.
void TCustomMemTableOx::DataEvent(TDataEvent event, std::intptr_t info) {
  receivers_->DeliverKept();
  TDataSet::DataEvent(event, info);
}

void TCustomMemTableOx::MTDisableControls() {
  receivers_->Hold();
  DisableControls();
}

void TCustomMemTableOx::MTEnableControls(bool forceUpdateState) {
  // A call without a matching MTDisableControls does nothing, so this pair does not enable the
  // controls more often than it disabled them.
  if (receivers_->Holds() == 0) return;
  // At the last hold the receivers are told that the whole view changed, before the release. The
  // optional state event goes straight to the base class, because DataEvent of this class would
  // first deliver kept events while the hold still stands.
  if (receivers_->Holds() == 1) {
    receivers_->WholeViewChanged();
    if (forceUpdateState && Active()) TDataSet::DataEvent(TDataEvent::deDisabledStateChange, 0);
  }
  receivers_->Release();
  EnableControls();
}

void TCustomMemTableOx::ViewDataEvent(TMemoryRecordOx*, int row, TRecordsListNotification event) {
  TMTViewEventTypeOx type;
  switch (event) {
    case TRecordsListNotification::rlnRecAddedOx:
      type = TMTViewEventTypeOx::mtRowInsertedOx;
      break;
    case TRecordsListNotification::rlnRecChangedOx:
      type = TMTViewEventTypeOx::mtRowChangedOx;
      break;
    case TRecordsListNotification::rlnRecDeletedOx:
      type = TMTViewEventTypeOx::mtRowDeletedOx;
      break;
    // Other notifications are reported as a change of the whole view. Row -1 also keeps the
    // placeholder shift below from applying.
    default:
      type = TMTViewEventTypeOx::mtViewDataChangedOx;
      row = -1;
      break;
  }
  // During an insert the receivers count a placeholder row that the view does not hold, so view
  // rows from there on are one further down for them. With insertRow_ 3, view row 3 is sent as 4
  // and row 2 stays 2.
  if (insertRow_ >= 0 && row >= insertRow_) ++row;
  SendViewEvent(row, type, -1);
  // A change made elsewhere (another table on the store, a driver): the window follows.
  if (Active() && internalOps_ == 0 && State() == TDataSetState::dsBrowse) {
    // Inside a BeginViewUpdating level the resync is only noted, and EndViewUpdating does it once
    // when the outermost level closes.
    if (viewUpdating_ > 0)
      resyncHeldBack_ = true;
    else
      ResyncHeldBack();
  }
}

void TCustomMemTableOx::ViewRecordMoved(TMemoryRecordOx*, int oldRow, int newRow) {
  // Each end of the move is shifted on its own: with insertRow_ 2, a move from 1 to 4 is sent as 1
  // to 5.
  if (insertRow_ >= 0) {
    if (oldRow >= insertRow_) ++oldRow;
    if (newRow >= insertRow_) ++newRow;
  }
  SendViewEvent(newRow, TMTViewEventTypeOx::mtRowMovedOx, oldRow);
}

// ---- filtering ----

bool TCustomMemTableOx::NeedsFilterProc() const {
  // In the provider style the driver's reader parameters choose the detail records, so that style
  // alone asks for no test here.
  return (Filtered() && (filterExpr_ || OnFilterRecord())) ||
         (detail_->Active() && masterDetailSide_ != TMasterDetailSideOx::mdsOnProviderOx) || extraFilters_->Filtering();
}

// Sets or clears the view's callback but does not rebuild its list. The callers here follow it
// with RefilterAndFirst, without which the rows would still reflect the previous filter.
void TCustomMemTableOx::InstallFilter() {
  if (NeedsFilterProc())
    view_->OnFilterRecord = [this](TRecordsViewOx*, TMemoryRecordOx*, TMemRecViewOx* node) { return AcceptRecord(node); };
  else
    view_->OnFilterRecord = nullptr;
}

// A record must pass each step in force, in this order: filter expression, OnFilterRecord, master
// key, extra filters. The first refusal ends the test.
bool TCustomMemTableOx::AcceptRecord(TMemRecViewOx* node) {
  TMemoryRecordOx* rec = node->Rec();
  if (Filtered()) {
    if (filterExpr_ && !filterExpr_->Accepts(node)) return false;
    if (OnFilterRecord() && filterScratch_) {
      // The handler reads fields through a scratch buffer that points at the tested record. Values
      // stays empty because UseMemRec sends reads to the record, and row -1 in the bookmark makes
      // ResolveBookmark look the record up by serial, its row being unsettled during filtering.
      TBuf* b = Buf(filterScratch_.get());
      b->MemRec = rec;
      b->UseMemRec = true;
      b->Values.clear();
      b->RecordNumber = -1;
      b->Bookmark = MakeBookmark(rec, -1);
      b->BookmarkFlag = TBookmarkFlag::bfCurrent;
      bool accept = FilterRecord(b);
      b->MemRec = nullptr;
      if (!accept) return false;
    }
  }
  if (detail_->Active() && masterDetailSide_ != TMasterDetailSideOx::mdsOnProviderOx && !detail_->IsDetailOf(rec))
    return false;
  if (extraFilters_->Filtering()) {
    bool procs = false;
    for (const TMemTableFilterItemOx* item : extraFilters_->FilteringItems()) procs = procs || item->OnFilterRecord();
    // Procedures read the tested record through the table's fields.
    if (!procs) return extraFilters_->Accepts(node);
    // While the instant read is on, ReadBuffer returns the tested record's buffer instead of the
    // window's. It has to be left on the exception path too, or the table would go on reading that
    // record.
    InstantReadEnter(rec, -1);
    bool accept = false;
    try {
      accept = extraFilters_->Accepts(node);
    } catch (...) {
      InstantReadLeave();
      throw;
    }
    InstantReadLeave();
    return accept;
  }
  return true;
}

void TCustomMemTableOx::ParseFilter() {
  if (!Filtered() || Filter().empty()) {
    filterExpr_.reset();
    return;
  }
  TFilterExprOptions options;
  options.FilterOptions = FilterOptions();
  if (options_.Contains(TMemTableOptionOx::mtoTextFieldsCaseInsensitive))
    options.FilterOptions.Include(TFilterOption::foCaseInsensitive);
  // Parsed aside: a bad expression leaves the previous filter in force.
  auto parsed = std::make_unique<TFilterExpression>(Filter(), &view_->RecordSource(), options);
  filterExpr_ = std::move(parsed);
}

void TCustomMemTableOx::RefilterAndFirst() {
  if (!Active()) return;
  CheckBrowseMode();
  {
    // The raised level stops ViewDataEvent from resyncing the window during the rebuild. The
    // cursor is then put before the first row and First fills the window anew.
    TLevelScope scope(internalOps_);
    view_->RefreshFilteredRecsList();
  }
  viewFiltered_ = static_cast<bool>(view_->OnFilterRecord);
  cursor_ = -1;
  CursorPosChanged();
  First();
}

void TCustomMemTableOx::FilterChanged() {
  // The setters that restore the old settings further down may lead back here, and the flag turns
  // such calls into no-ops.
  if (restoringFilter_) return;
  if (Active()) {
    try {
      CheckBrowseMode();
      ParseFilter();
    } catch (...) {
      // Refused: the previous filter stays in force, and so do the settings that read it.
      restoringFilter_ = true;
      // Clears the flag on leaving the block, even when one of the setters throws. Otherwise later
      // filter changes would be ignored.
      struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
      } reset{restoringFilter_};
      SetFilter(filterInForce_.Text);
      SetFiltered(filterInForce_.Filtered);
      SetFilterOptions(filterInForce_.Options);
      throw;
    }
  }
  // Reached when the new settings were parsed, or when the table is closed and nothing was parsed.
  // These are the values a later refusal goes back to.
  filterInForce_ = {Filter(), Filtered(), FilterOptions()};
  if (!Active()) return;
  InstallFilter();
  RefilterAndFirst();
}

// Sets expression and procedure inside one update, so they count as a single change. If either is
// refused, the unfinished item is deleted before the update ends and the exception goes on. The
// returned pointer is valid until RemoveExtraFilter deletes the item.
TMemTableFilterItemOx* TCustomMemTableOx::AddExtraFilter(const String& expression, TMemTableFilterProcOx proc) {
  extraFilters_->BeginUpdate();
  TMemTableFilterItemOx* item = nullptr;
  try {
    item = extraFilters_->Add();
    item->SetFilter(expression);
    item->SetOnFilterRecord(std::move(proc));
  } catch (...) {
    delete item;
    extraFilters_->EndUpdate();
    throw;
  }
  extraFilters_->EndUpdate();
  return item;
}

bool TCustomMemTableOx::UpdateExtraFilter(TMemTableFilterItemOx* item, const String& expression,
                                          TMemTableFilterProcOx proc, bool sameProc) {
  bool known = false;
  // The pointer is compared with the listed items before it is dereferenced, so an item already
  // removed gives false.
  for (int i = 0; i < extraFilters_->Count(); ++i) known = known || extraFilters_->Items(i) == item;
  if (!known) return false;
  extraFilters_->BeginUpdate();
  try {
    item->SetFilter(expression);
    if (!sameProc) item->SetOnFilterRecord(std::move(proc));
  } catch (...) {
    extraFilters_->EndUpdate();
    throw;
  }
  extraFilters_->EndUpdate();
  // With the procedure kept, the list is rebuilt even if the expression text is unchanged, so that
  // the same procedure is asked about the records again.
  if (sameProc && Active()) {
    InstallFilter();
    RefilterAndFirst();
  }
  return true;
}

bool TCustomMemTableOx::RemoveExtraFilter(TMemTableFilterItemOx* item) {
  for (int i = 0; i < extraFilters_->Count(); ++i)
    if (extraFilters_->Items(i) == item) {
      delete item;
      return true;
    }
  return false;
}

// ---- master/detail ----

std::vector<TField*> TMasterDataLinkOx::Fields() const {
  // Without an open master or field names the list is empty, and MasterValues then returns no key
  // values either.
  TDataSet* master = DataSet();
  if (!master || !master->Active() || fieldNames_.empty()) return {};
  return master->GetFieldList(fieldNames_);
}

void TMasterDataLinkOx::ActiveChanged() { detail_->MasterClosedOrOpened(); }

void TMasterDataLinkOx::RecordChanged(TField* field) {
  if (field) return;  // a field being edited in the master: its key changes when posted
  detail_->MasterChanged();
}

// One master move may bring several of these notifications. MasterChanged returns early when the
// key values are those already followed, so repeats cost no second refilter.
void TMasterDataLinkOx::DataSetScrolled(int) { detail_->MasterChanged(); }

void TMasterDataLinkOx::DataSetChanged() { detail_->MasterChanged(); }

bool TCustomMemTableOx::DetailMode() const {
  if (!masterLink_->Active()) return false;
  if (masterDetailSide_ == TMasterDetailSideOx::mdsOnProviderOx) return true;
  return !SplitFieldNames(detailFields_).empty() && !SplitFieldNames(masterLink_->FieldNames()).empty();
}

std::vector<TVariant> TCustomMemTableOx::MasterValues() const {
  std::vector<TVariant> values;
  for (TField* f : masterLink_->Fields()) values.push_back(f->Value());
  return values;
}

// True means candidates holds just the records the index matched to the master key. False leaves
// candidates untouched, and the caller has to go through the records itself.
bool TCustomMemTableOx::PrefilterByDetailIndex(std::vector<TMemoryRecordOx*>& candidates) {
  if (!Active() || !detail_->Active() || masterDetailSide_ == TMasterDetailSideOx::mdsOnProviderOx) return false;
  TMTIndexOx* index = MemTableData()->RecordsList()->Indexes()->GetIndexForFields(detailFields_);
  if (!index || !index->Active()) return false;
  TVariant key = detail_->IndexKey();
  candidates.clear();
  index->FillMatchedRecsList(key, candidates);
  return true;
}

void TCustomMemTableOx::MasterClosedOrOpened() {
  if (!Active()) return;
  const bool was = detail_->Active(), now = DetailMode();
  if (!was && !now) return;
  // Start has to come before MasterChanged, which sends a detail that is not active back to this
  // method. In the other order the two could keep calling each other.
  if (masterDetailSide_ != TMasterDetailSideOx::mdsOnSelfOx && now) {
    detail_->Start();
    MasterChanged();
    return;
  }
  if (now)
    detail_->Follow(MasterValues(), MemTableData()->DataStruct()->FieldsIndex(detailFields_));
  else
    detail_->Stop();
  InstallFilter();
  RefilterAndFirst();
}

void TCustomMemTableOx::MasterChanged() {
  if (!Active() || internalOps_ > 0) return;
  TDataSet* master = masterLink_->DataSet();
  // In dsSetKey the master's buffer holds search values rather than a record, so its fields give
  // no master key.
  if (!master || !master->Active() || master->State() == TDataSetState::dsSetKey) return;
  if (!detail_->Active()) {
    MasterClosedOrOpened();
    return;
  }
  std::vector<TVariant> values = MasterValues();
  switch (masterDetailSide_) {
    case TMasterDetailSideOx::mdsOnSelfOx:
      // An unchanged key returns before the refilter, which would move the cursor to the first
      // row.
      if (detail_->Follows(values)) return;
      detail_->Follow(std::move(values), MemTableData()->DataStruct()->FieldsIndex(detailFields_));
      InstallFilter();
      RefilterAndFirst();
      return;
    case TMasterDetailSideOx::mdsOnProviderOx:
      // A false answer from the driver keeps the open data. Otherwise closing and opening again
      // reads the detail records for the new parameters.
      if (!driver_ || !driver_->RefreshReaderParamsFromCursor(master)) return;
      Close();
      Open();
      return;
    case TMasterDetailSideOx::mdsOnSelfAfterProviderOx: {
      if (detail_->Follows(values)) return;
      // Each master key is fetched once and afterwards only filtered: going from master 1 to 2 and
      // back to 1 reads nothing on the way back. FetchAll first reads what is left for the
      // previous key, since that key is already noted as fetched and would not be asked for again.
      if (!detail_->Fetched(values) && driver_) {
        TLevelScope scope(internalOps_);
        FetchAll();
        driver_->SetReaderParamsFromCursor(master);
        driver_->RefreshReader();
        driver_->GetDataReader();
        // Noted after the driver calls, so an exception from them leaves the key unfetched and the
        // next change tries again. It also has to precede the move of values below.
        detail_->AddFetched(values);
      }
      detail_->Follow(std::move(values), MemTableData()->DataStruct()->FieldsIndex(detailFields_));
      InstallFilter();
      RefilterAndFirst();
      return;
    }
  }
}

}  // namespace ox
