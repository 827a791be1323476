// TCustomMemTableOx life: the store it works on (own or shared), opening and closing, the
// structure operations and the data driver. See MemTableOx.h for the other files.
#include "orvex/data/MemTableOx.h"

#include <atomic>

#include "orvex/data/MemTableDetailOxInt.h"
#include "orvex/data/MemTableInstantReadOxInt.h"
#include "orvex/data/MemTableOxInt.h"
#include "orvex/data/MemTableTreeCursorOxInt.h"
#include "orvex/data/MemTableReceiversOxInt.h"
#include "orvex/data/RefObjectField.h"
#include "orvex/platform/core/Format.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/db/Field.h"

namespace ox {

namespace {

// The last number given to a store, shared by the tables of the whole process. It is atomic so
// that stores numbered on different threads cannot draw the same one.
std::atomic<std::uint32_t> gStoreEpoch{0};

// Every store a table works on carries a number in its Tag, so bookmarks of one store never
// resolve in another (a loaded table gets a new store).
std::uint32_t StoreEpoch(TMemTableDataOx* store) {
  // A Tag of 0 means not numbered yet, and the increment comes first, so the first store gets 1. A
  // store that has a number keeps it, so tables sharing one store get the same epoch.
  if (store->Tag() == 0) store->SetTag(static_cast<std::intptr_t>(++gStoreEpoch));
  return static_cast<std::uint32_t>(store->Tag());
}

// The field types CreateDataSet refuses before it touches the store. ftUnknown is not among them:
// CreateFieldOfType makes a TRefObjectField for it.
bool UnknownStoreType(TFieldType t) {
  using enum TFieldType;
  return t == ftCursor || t == ftArray || t == ftReference || t == ftDataSet || t == ftConnection || t == ftParams ||
         t == ftStream || t == ftObject || t == ftADT;
}

}  // namespace

// ---- the store watch ----

TCustomMemTableOx::TStoreWatch::TStoreWatch(TCustomMemTableOx& table) : table_(table) {}

// Keeps the serial map in step with the store and cuts record buffers loose from records that go.
// While the map is not valid, adds and deletes leave it alone, because FindSerial builds it anew
// from the whole list.
void TCustomMemTableOx::TStoreWatch::DataEvent(TMemoryRecordOx* record, int index, TRecordsListNotification action) {
  TRecordsListNotificatorOx::DataEvent(record, index, action);
  switch (action) {
    case TRecordsListNotification::rlnRecAddedOx:
      if (mapValid_ && record) bySerial_[record->HashCode()] = record;
      break;
    case TRecordsListNotification::rlnRecDeletingOx:
      if (record) {
        if (mapValid_) bySerial_.erase(record->HashCode());
        // The record is still whole at this event, so buffers reading from it can let go before it
        // is gone.
        table_.DetachBuffersFrom(record);
      }
      break;
    case TRecordsListNotification::rlnListChangingOx:
      // Records may go without their own event: no buffer keeps reading from them.
      table_.DetachBuffersFrom(nullptr);
      mapValid_ = false;
      break;
    case TRecordsListNotification::rlnListChangedOx:
      mapValid_ = false;
      break;
    default:
      break;
  }
}

void TCustomMemTableOx::TStoreWatch::StructChanged() {
  TRecordsListNotificatorOx::StructChanged();
  mapValid_ = false;
  // The buffers let go before the reopen, and also when ReopenAfterStructChange returns at once
  // because the table itself is changing the structure.
  table_.DetachBuffersFrom(nullptr);
  table_.ReopenAfterStructChange();
}

// Finds a live record by its HashCode, or gives nullptr. It normally costs one map access; in
// update mode it walks the list instead and leaves the map as it is.
TMemoryRecordOx* TCustomMemTableOx::TStoreWatch::FindSerial(std::uint32_t serial) {
  TMemTableDataOx* store = table_.MemTableData();
  TRecordsListOx* list = store->RecordsList();
  if (list->UpdateCount() > 0) {
    // Events are held back in update mode, so the map may be stale: look at live records only.
    for (int i = 0; i < list->Count(); ++i)
      if (list->GetRec(i)->HashCode() == serial) return list->GetRec(i);
    return nullptr;
  }
  // Built on the first search after an event dropped it. From then on the add and delete events in
  // DataEvent keep it current until the next list or structure change.
  if (!mapValid_) {
    bySerial_.clear();
    bySerial_.reserve(static_cast<std::size_t>(list->Count()));
    for (int i = 0; i < list->Count(); ++i) bySerial_[list->GetRec(i)->HashCode()] = list->GetRec(i);
    mapValid_ = true;
  }
  auto it = bySerial_.find(serial);
  return it == bySerial_.end() ? nullptr : it->second;
}

// ---- life ----

TCustomMemTableOx::TCustomMemTableOx(TComponent* owner)
    : TDataSet(owner),
      receivers_(std::make_unique<TMemTableReceiversOx>(*this)),
      instant_(std::make_unique<TMemTableInstantReadOx>()),
      detail_(std::make_unique<TMemTableDetailOx>()),
      treeCursor_(std::make_unique<TMemTableTreeCursorOx>()),
      view_(std::make_unique<TRecordsViewOx>()),
      watch_(std::make_unique<TStoreWatch>(*this)),
      masterLink_(std::make_unique<TMasterDataLinkOx>(this)),
      params_(std::make_unique<TParams>()),
      filtersHost_(std::make_unique<TFiltersHost>(*this)),
      tableSource_(std::make_unique<TTableSource>(*this)),
      extraFilters_(std::make_unique<TMemTableFiltersOx>(filtersHost_.get(), this)) {
  // The store belongs to the table as a component, so the raw pointer does not own it;
  // ReplaceOwnStore takes that ownership back before it swaps the store. It stays in place,
  // unused, while ExternalMemData is set.
  ownStore_ = new TMemTableDataOx(this);
  ownStore_->SetName("MemTableData");
  view_->SetDataSet(this);
  view_->SetCachedUpdates(false);
  view_->OnViewDataEvent = [this](TRecordsViewOx*, TMemoryRecordOx* record, int row, TRecordsListNotification event) {
    ViewDataEvent(record, row, event);
  };
  view_->OnViewRecordMovedEvent = [this](TRecordsViewOx*, TMemoryRecordOx* record, int oldRow, int newRow) {
    ViewRecordMoved(record, oldRow, newRow);
  };
  // A filter pass reports its first error once; the table's error reporting stands in for the
  // application's exception handler when OnError is set. An error met while the view follows
  // a change of the store comes after the change is made (a posted record is written, also to
  // the database): raising it would report a failed post that wrote, so without a handler it
  // is kept in LastError instead.
  view_->OnFilterError = [this](TRecordsViewOx* view, const TFilterErrorSink& errors) {
    if (!errors.HasError()) return;
    if (view->FilterErrorsMayRaise()) {
      if (!OnError) errors.RaiseFirst();
      OnError(this, errors.FirstError());
      return;
    }
    try {
      if (OnError)
        OnError(this, errors.FirstError());
      else
        lastError_ = errors.FirstError();
    } catch (...) {
      // An OnError handler that raises must not break off the store change that is already made,
      // so its exception is kept in LastError as well.
      lastError_ = std::current_exception();
    }
  };
  view_->SetRecordSource(tableSource_.get());
  view_->OnCalcLookupBuffer = [this](TRecordsViewOx*, TMemRecViewOx* node) { CalcNodeLookup(node); };
  view_->OnParseOrderByStr = [this](TRecordsViewOx*, const String& text, TRecordsViewOrderByList& out) {
    ParseViewOrder(text, out);
  };
  view_->OnGetPrefilteredList = [this](TRecordsViewOx*, std::vector<TMemoryRecordOx*>& candidates) {
    return PrefilterByDetailIndex(candidates);
  };
  treeList_ = std::make_unique<TMemTableTreeListOx>(this);
  // Comes last because it connects the tree list, the view and the watch to the store, and from
  // then on their events call the handlers set above.
  AttachStore();
}

TCustomMemTableOx::~TCustomMemTableOx() {
  Destroying();
  // Walks a copy, because a sharer that leaves through SetExternalMemData erases itself from
  // sharers_ during the loop.
  for (TCustomMemTableOx* sharer : std::vector<TCustomMemTableOx*>(sharers_)) {
    try {
      sharer->SetExternalMemData(nullptr);
    } catch (...) {
      sharer->Close();
      sharer->externalMemData_ = nullptr;
    }
  }
  if (externalMemData_) {
    auto& list = externalMemData_->sharers_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  if (driver_) driver_->consumer_ = nullptr;
  masterLink_->SetDataSource(nullptr);
  DetachStore();
}

TMemTableDataOx* TCustomMemTableOx::MemTableData() const {
  // Follows the chain to its end: if A uses B's data and B uses C's, all three work on C's own
  // store. The recursion ends because SetExternalMemData refuses circles.
  return externalMemData_ ? externalMemData_->MemTableData() : ownStore_;
}

void TCustomMemTableOx::AttachStore() {
  TMemTableDataOx* store = MemTableData();
  epoch_ = StoreEpoch(store);
  // The tree hears of record moves and list changes before the view reports them.
  treeList_->MemTreeList()->StoreHook().SetDataObject(store);
  view_->SetDataObject(store);
  // Notes whether a filter was in place when the view took the store. InternalOpen needs this to
  // know that the rows were built with a filter, even if none is set by then.
  viewFiltered_ = static_cast<bool>(view_->OnFilterRecord);
  watch_->SetDataObject(store);
  WireDriver();
}

void TCustomMemTableOx::DetachStore() {
  watch_->SetDataObject(nullptr);
  view_->SetDataObject(nullptr);
  treeList_->MemTreeList()->StoreHook().SetDataObject(nullptr);
}

void TCustomMemTableOx::ReplaceOwnStore(std::unique_ptr<TMemTableDataOx> store) {
  // Every table over the store closes, takes the new one, and reopens when it was open. The old
  // store is kept until all have reopened: a table whose own settings refuse the new store (its
  // persistent fields, a unique index definition) puts the old one back, records, structure and
  // change log untouched, and the refusal is raised.
  std::vector<TCustomMemTableOx*> tables{this};
  tables.insert(tables.end(), sharers_.begin(), sharers_.end());
  std::vector<bool> wasActive;
  for (TCustomMemTableOx* t : tables) wasActive.push_back(t->Active());
  // Taken before anything closes and used only when the old store comes back. It belongs to the
  // old store's epoch, so it could not resolve in the new one.
  const TBookmark position = Active() ? GetBookmark() : TBookmark();
  auto swapIn = [&](std::unique_ptr<TMemTableDataOx> next) {
    // The steps run table by table in separate passes: no table may be open over the store or
    // connected to it when it is exchanged, so closing and detaching are finished for the whole
    // list first.
    for (TCustomMemTableOx* t : tables) t->Close();
    for (TCustomMemTableOx* t : tables) t->DetachStore();
    // The unique_ptr takes over the store that RemoveComponent releases from the table. The caller
    // thus holds the replaced store and decides when it is destroyed.
    std::unique_ptr<TMemTableDataOx> previous(ownStore_);
    RemoveComponent(ownStore_);
    ownStore_ = next.release();
    InsertComponent(ownStore_);
    ownStore_->SetName("MemTableData");
    for (TCustomMemTableOx* t : tables) t->AttachStore();
    return previous;
  };
  auto reopen = [&] {
    // The sharers first, as before: the owner's open then sees their views in place.
    for (std::size_t i = tables.size(); i-- > 0;)
      if (wasActive[i]) tables[i]->Open();
  };
  std::unique_ptr<TMemTableDataOx> old = swapIn(std::move(store));
  try {
    reopen();
  } catch (...) {
    // Captured before the way back, since that may raise an error of its own, which is swallowed
    // in favour of this one.
    std::exception_ptr refusal = std::current_exception();
    try {
      // Puts the old store back. The refused one is returned by swapIn and destroyed here, as
      // nothing keeps it.
      swapIn(std::move(old));
      reopen();
      if (!position.IsEmpty() && BookmarkValid(position)) GotoBookmark(position);
    } catch (...) {
      // The table stays closed over its old store; the refusal is what to report.
    }
    std::rethrow_exception(refusal);
  }
}

void TCustomMemTableOx::SetExternalMemData(TCustomMemTableOx* table) {
  if (table == externalMemData_) return;
  // The checks come before DetachStore, so a refused assignment leaves the table with its old
  // store, connections and place in the sharer list.
  CheckInactive();
  if (table) {
    if (driver_) throw EInvalidOperation("Assigning to ExternalMemData is not allowed if DataDriver is assigned");
    // Walks the new chain looking for this table. If A already uses B's data, giving B the table A
    // visits A, then B itself, and raises. Passing the table itself is caught at the first step.
    for (TCustomMemTableOx* t = table; t; t = t->externalMemData_)
      if (t == this) throw EInvalidOperation("Circular ExternalMemData assigning is not allowed");
  }
  DetachStore();
  if (externalMemData_) {
    auto& list = externalMemData_->sharers_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    externalMemData_->RemoveFreeNotification(this);
  }
  externalMemData_ = table;
  if (table) {
    table->sharers_.push_back(this);
    table->FreeNotification(this);
  }
  AttachStore();
}

void TCustomMemTableOx::SetDataDriver(TDataDriverOx* driver) {
  if (driver == driver_) return;
  if (driver && externalMemData_)
    throw EInvalidOperation("Assigning to DataDriver is not allowed if ExternalMemData is assigned");
  if (driver && driver->ProviderDataSet() == this)
    throw EInvalidOperation("Circular of ProviderDataSet and TMemTableOx.DataDriver assigning is not allowed");
  // Closed while the old driver is still set, because InternalClose tells that driver its consumer
  // closed.
  if (Active()) Close();
  if (driver_) {
    driver_->consumer_ = nullptr;
    driver_->RemoveFreeNotification(this);
  }
  // A driver serves one table at a time. Its former consumer closes and gives it up, which clears
  // consumer_ before this table enters itself there.
  if (driver && driver->consumer_) driver->consumer_->SetDataDriver(nullptr);
  driver_ = driver;
  if (driver) {
    driver->consumer_ = this;
    driver->FreeNotification(this);
  }
  WireDriver();
}

void TCustomMemTableOx::DriverDestroying(TDataDriverOx* driver) {
  if (driver != driver_) return;
  try {
    // The driver is going away whatever happens, so a failing close is swallowed. driver_ is
    // cleared only afterwards, since InternalClose still reports to it.
    Close();
  } catch (...) {
  }
  driver_ = nullptr;
  WireDriver();
}

void TCustomMemTableOx::WireDriver() {
  if (driver_) {
    // The handler reads driver_ when it is called, not when it is set. While
    // ReopenAfterStructChange has the driver set aside, it therefore applies nothing.
    view_->OnApplyUpdates = [this](TRecordsListNotificatorOx*, TMemTableDataOx* changeLog) {
      if (driver_) driver_->ApplyUpdates(changeLog);
    };
  } else {
    view_->OnApplyUpdates = nullptr;
  }
}

void TCustomMemTableOx::Notification(TComponent* component, TOperation operation) {
  TDataSet::Notification(component, operation);
  if (operation != TOperation::opRemove) return;
  if (component == driver_) {
    driver_ = nullptr;
    WireDriver();
  }
  if (component == externalMemData_) {
    try {
      Close();
    } catch (...) {
    }
    DetachStore();
    // Cleared before AttachStore, which asks MemTableData for the store: with no external table
    // left, that is the table's own store again.
    externalMemData_ = nullptr;
    AttachStore();
  }
  receivers_->ComponentGone(component);
}

// ---- properties ----

void TCustomMemTableOx::SetAggregatesActive(bool value) {
  aggregatesActive_ = value;
  view_->Aggregates().SetActive(value);
}

void TCustomMemTableOx::SetCachedUpdates(bool value) {
  if (value == cachedUpdates_) return;
  if (Active()) CheckBrowseMode();
  cachedUpdates_ = value;
  view_->SetCachedUpdates(value);
}

void TCustomMemTableOx::SetDetailFields(const String& value) {
  detailFields_ = value;
  if (Active()) MasterClosedOrOpened();
}

void TCustomMemTableOx::SetMasterDetailSide(TMasterDetailSideOx value) {
  if (value == masterDetailSide_) return;
  CheckInactive();
  masterDetailSide_ = value;
}

void TCustomMemTableOx::SetMasterFields(const String& value) {
  masterLink_->SetFieldNames(value);
  if (Active()) MasterClosedOrOpened();
}

TDataSource* TCustomMemTableOx::MasterSource() const { return masterLink_->DataSource(); }

void TCustomMemTableOx::SetMasterSource(TDataSource* source) {
  if (source && source->DataSet() == this) throw EInvalidOperation("Circular datalinks are not allowed");
  masterLink_->SetDataSource(source);
}

void TCustomMemTableOx::SetOptions(TMemTableOptionsOx value) {
  options_ = value;
  bool caseIns = value.Contains(TMemTableOptionOx::mtoTextFieldsCaseInsensitive);
  view_->SetSortOrderCaseInsensitive(caseIns);
  if (Active()) RefilterAndFirst();
}

void TCustomMemTableOx::SetSortOrder(const String& value) {
  if (Active()) {
    CheckBrowseMode();
    // The record is remembered, not its row, as the new order may move it. After sorting, the
    // cursor goes to the row it has now, or to -1 if there was no current record.
    TMemoryRecordOx* current = Rec();
    // Named before the view re-sorts, so its receivers read the new order; a refused or
    // cancelled order keeps the old name.
    String previous = std::move(sortOrder_);
    sortOrder_ = value;
    try {
      view_->SetSortOrder(value);
    } catch (...) {
      sortOrder_ = std::move(previous);
      throw;
    }
    cursor_ = current ? view_->IndexOfRec(current) : -1;
    CursorPosChanged();
    ResyncWindow({});
    return;
  }
  // A closed table only notes the order. InternalOpen compares it with the order the view has and
  // sorts when they differ.
  sortOrder_ = value;
}

void TCustomMemTableOx::SetStatusFilter(TUpdateStatusSet value) {
  if (Active()) CheckBrowseMode();
  view_->SetStatusFilter(value);
  if (Active()) {
    cursor_ = -1;
    CursorPosChanged();
    ResyncWindow({});
  }
}

// ---- opening ----

void TCustomMemTableOx::CheckStructure() {
  TMemTableDataOx* store = MemTableData();
  if (driver_) {
    TDataSet* master = MasterSource() ? MasterSource()->DataSet() : nullptr;
    // Unless the table does its own detail matching (mdsOnSelfOx), the reader's parameters come
    // from the current master record and must be set before the refresh below. With
    // mdsOnSelfAfterProviderOx the master's key is also noted as fetched.
    if (master && master->Active() && masterDetailSide_ != TMasterDetailSideOx::mdsOnSelfOx) {
      driver_->SetReaderParamsFromCursor(master);
      if (masterDetailSide_ == TMasterDetailSideOx::mdsOnSelfAfterProviderOx)
        detail_->AddFetched(MasterValues());
    }
    driver_->RefreshReader();
    driver_->GetDataReader();
    // The structure is kept when the option asks for it, the store has one and the driver has not
    // reported a change. The records go in both branches, and when building anew they go before
    // the structure they were made for.
    if (options_.Contains(TMemTableOptionOx::mtoPersistentStructOx) && !store->IsEmpty() && !driverStructChanged_) {
      store->RecordsList()->Clear();
    } else {
      driverStructChanged_ = false;
      store->RecordsList()->Clear();
      bool persistent = false;
      for (TField* f : Fields())
        if (f->FieldKind() == TFieldKind::fkData || f->FieldKind() == TFieldKind::fkInternalCalc) persistent = true;
      // Data or internally calculated fields the table already has decide the structure; without
      // them the driver describes it.
      if (persistent)
        store->DataStruct()->BuildStructFromFields(*this);
      else
        driver_->BuildDataStruct(store->DataStruct());
    }
    store->AutoIncrement().Reset();
  }
  if (store->IsEmpty()) throw EDatabaseError("MemTable doesn't have data.");
}

void TCustomMemTableOx::ActivateIndexes() {
  TMTIndexesOx* indexes = MemTableData()->RecordsList()->Indexes();
  for (int i = 0; i < IndexDefs().Count(); ++i) {
    const TIndexDef* def = IndexDefs().Items(i);
    TMTIndexOx* index = indexes->GetIndexForFields(def->Fields());
    // An index over the same fields is reused, so opening again does not add a second one. Its
    // options are overwritten from this table's definition either way.
    if (!index) {
      index = indexes->Add();
      index->SetFields(def->Fields());
    }
    index->SetUnical(def->Options().Contains(TIndexOption::ixUnique));
    index->SetPrimary(def->Options().Contains(TIndexOption::ixPrimary));
    index->SetActive(true);
  }
}

void TCustomMemTableOx::InternalInitFieldDefs() {
  MemTableData()->DataStruct()->BuildFieldDefsFromStruct(FieldDefs());
}

void TCustomMemTableOx::InternalOpen() {
  // While this count is above 0, ReopenAfterStructChange returns at once. CheckStructure may
  // rebuild the structure, and its event would otherwise reopen the table in the middle of
  // opening. The guard lowers the count on errors too.
  internalOps_++;
  struct Guard {
    int& n;
    ~Guard() { --n; }
  } guard{internalOps_};
  CheckStructure();
  ActivateIndexes();
  InternalInitFieldDefs();
  if (DefaultFields()) CreateFields();
  TMTDataStructOx* st = MemTableData()->DataStruct();
  for (TField* f : Fields()) {
    if (f->FieldKind() != TFieldKind::fkData && f->FieldKind() != TFieldKind::fkInternalCalc) continue;
    // Only fields created just now take the structure's properties; persistent fields keep their
    // own.
    if (TMTDataFieldOx* df = st->FindField(f->FieldName()); df && DefaultFields()) df->AssignPropsTo(*f);
  }
  BindFields(true);
  if (Fields().Count() == 0) throw EDatabaseError("No fields defined. Cannot create dataset.");
  if (driver_ && !driver_->KeyFields().empty()) {
    for (const String& name : SplitFieldNames(driver_->KeyFields()))
      if (TField* f = FindField(name)) {
        TProviderFlags flags = f->ProviderFlags();
        // Added to the flags the field already has, so the driver's key fields count as key
        // without losing their other settings.
        flags.Include(TProviderFlag::pfInKey);
        f->SetProviderFlags(flags);
      }
  }
  // Internally calculated fields live in the records: the store asks the table to compute them.
  if (!externalMemData_) {
    bool internal = false;
    for (TField* f : Fields()) internal = internal || (f->FieldKind() == TFieldKind::fkInternalCalc && f->FieldNo() > 0);
    if (internal) {
      MemTableData()->SetOnFieldCalculation([this](TMemTableDataOx*, TMemoryRecordOx* rec, TRecDataValues& values) {
        ComputeInternalCalc(rec, values);
      });
      MemTableData()->RecordsList()->Indexes()->UpdateIndexes();
    } else if (MemTableData()->OnFieldCalculation()) {
      // Removes the handler a former open left in the store when the table has no internally
      // calculated field in the records any more.
      MemTableData()->SetOnFieldCalculation(nullptr);
    }
  }
  calcSlots_.clear();
  int slot = 0;
  for (TField* f : Fields())
    if (f->FieldKind() != TFieldKind::fkData && f->FieldNo() == 0) calcSlots_[f] = slot++;
  filterScratch_ = AllocRecordBuffer();
  calcScratch_ = AllocRecordBuffer();
  cursor_ = -1;
  // Set, like the scratch buffers, before the view does any work: CalcNodeLookup does nothing and
  // ParseViewOrder finds no calculated fields while it is false. The catch below takes it back.
  cursorOpen_ = true;
  try {
    if (DetailMode())
      detail_->Follow(MasterValues(), st->FieldsIndex(detailFields_));
    else
      detail_->Stop();
    view_->SetSortOrderCaseInsensitive(options_.Contains(TMemTableOptionOx::mtoTextFieldsCaseInsensitive));
    view_->Aggregates().Reset();
    view_->Aggregates().SetActive(aggregatesActive_);
    // Calculated and lookup values for orders and filters; nothing to do without such fields.
    if (HasCalcFields())
      view_->UpdateFields();
    else if (view_->LookupBufferSize() != 0)
      view_->SetLookupBufferSize(0);
    // The view keeps its order while the table is closed; only a new order sorts again.
    bool calcItems = false;
    // ParseViewOrder gives calculated and lookup fields an MTFieldIndex of -1. Their values are
    // computed only while the table is open, so an order using one is sorted again at each open,
    // even if its text is unchanged.
    for (const TOrderByItemOx& item : view_->OrderByList().ItemList()) calcItems = calcItems || item.MTFieldIndex < 0;
    if (calcItems || view_->SortOrder() != sortOrder_ || view_->OrderByList().Empty() != sortOrder_.empty())
      view_->SetSortOrder(sortOrder_);
    // Both kinds of filter are parsed before InstallFilter, so a syntax error fails the open
    // before any filter is installed in the view.
    ParseFilter();
    extraFilters_->TableOpened();
    InstallFilter();
    // The view follows the store while the table is closed; it needs a new pass only when a
    // filter decides now or decided when it was last built.
    bool filtering = static_cast<bool>(view_->OnFilterRecord);
    // viewFiltered_ matters when a filter was dropped while the table was closed: none decides
    // now, but the rows still lack what the old one hid.
    if (filtering || viewFiltered_) view_->RefreshFilteredRecsList(false);
    viewFiltered_ = filtering;
    if (driver_ && fetchAllOnOpen_) FetchFromDriver(-1);
    treeList_->Apply();
  } catch (...) {
    cursorOpen_ = false;
    view_->OnFilterRecord = nullptr;
    filterExpr_.reset();
    extraFilters_->TableClosed();
    throw;
  }
}

void TCustomMemTableOx::InternalClose() {
  if (treeList_->InTreeMode()) {
    // Tree mode returns with the next open, built from the structure the table has then.
    TLevelScope scope(internalOps_);
    view_->SetViewAsTreeList(false);
    view_->SetTree(nullptr);
    treeList_->MemTreeList()->Drop();
  }
  BindFields(false);
  if (DefaultFields()) DestroyFields();
  cursorOpen_ = false;
  cursor_ = -1;
  insertRow_ = -1;
  instant_->Clear();
  calcSlots_.clear();
  filterScratch_.reset();
  calcScratch_.reset();
  detail_->ForgetFetched();
  filterExpr_.reset();
  extraFilters_->TableClosed();
  detail_->Stop();
  // viewFiltered_ keeps its value on purpose of the next open: the rows in the view were built
  // with this filter and taking it away does not rebuild them.
  view_->OnFilterRecord = nullptr;
  view_->Aggregates().Reset();
  if (driver_) driver_->ConsumerClosed();
}

void TCustomMemTableOx::ReopenAfterStructChange() {
  // A structure change made by the table's own operation is finished by that operation. A closed
  // table picks up the new structure at its next open.
  if (!Active() || internalOps_ > 0) return;
  TDataDriverOx* driver = driver_;
  // The driver sits out the reopen so that it does not fetch again.
  driver_ = nullptr;
  try {
    Close();
    // With the structure gone the table stays closed, since CheckStructure would raise for an
    // empty store.
    if (!MemTableData()->IsEmpty()) Open();
  } catch (...) {
    driver_ = driver;
    throw;
  }
  driver_ = driver;
}

void TCustomMemTableOx::DriverStructChanged() {
  // A kept structure (mtoPersistentStructOx) is the one that changed: the next open builds it anew.
  driverStructChanged_ = true;
  // A closed table only keeps the flag, which CheckStructure reads and resets. An open one goes
  // through a full reopen with its driver, unlike ReopenAfterStructChange.
  if (!Active()) return;
  Close();
  Open();
}

// ---- calculated values in the view ----

void TCustomMemTableOx::CalcNodeLookup(TMemRecViewOx* node) {
  // The view may ask for values while the table is closed or has no calculated fields; the node's
  // buffer then stays as it is.
  if (!cursorOpen_ || !HasCalcFields() || !calcScratch_ || !node || !node->Rec()) return;
  TRecDataValues& lookup = node->LookupBuffer();
  if (lookup.size() < static_cast<std::size_t>(FieldCount())) lookup.resize(static_cast<std::size_t>(FieldCount()), TVariant::Null());
  TBuf* b = Buf(calcScratch_.get());
  b->MemRec = node->Rec();
  b->UseMemRec = true;
  b->Values.clear();
  b->Bookmark = MakeBookmark(node->Rec(), -1);
  b->BookmarkFlag = TBookmarkFlag::bfCurrent;
  try {
    GetCalcFields(b);
  } catch (...) {
    // The scratch buffer outlives this call, so it must let go of the record on failure as well as
    // on success; the record may be deleted before the next use.
    b->MemRec = nullptr;
    throw;
  }
  for (TField* f : Fields()) {
    int slot = CalcSlotOf(f);
    // Slots count calculated fields, while the lookup buffer goes by field index. If Total is the
    // second field and has slot 0, lookup[1] takes CalcValues[0].
    if (slot >= 0 && static_cast<std::size_t>(slot) < b->CalcValues.size())
      lookup[static_cast<std::size_t>(f->Index())] = b->CalcValues[static_cast<std::size_t>(slot)];
  }
  b->MemRec = nullptr;
}

void TCustomMemTableOx::ParseViewOrder(const String& text, TRecordsViewOrderByList& out) {
  const TMTDataStructOx* st = MemTableData()->DataStruct();
  bool caseIns = view_->SortOrderCaseInsensitive();
  ParseOrderByString(
      text,
      [&](const String& name, TOrderByItemOx& item) {
        TField* f = cursorOpen_ ? FindField(name) : nullptr;
        // A field without a place in the records is sorted by its value in the lookup buffer,
        // found through FieldIndex; the -1 marks it as such. While the table is closed, f is
        // nullptr and only names in the structure resolve.
        if (f && f->FieldNo() <= 0) {
          item.FieldIndex = f->Index();
          item.MTFieldIndex = -1;
          item.DataType = f->DataType();
          item.FieldName = f->FieldName();
          return true;
        }
        int index = st->FieldIndex(name);
        if (index < 0) return false;
        item.MTFieldIndex = index;
        item.FieldIndex = f ? f->Index() : -1;
        item.DataType = st->DataFields(index)->DataType();
        item.FieldName = st->DataFields(index)->FieldName();
        return true;
      },
      caseIns, out);
}

// ---- internally calculated fields ----

void TCustomMemTableOx::ComputeInternalCalc(TMemoryRecordOx* record, TRecDataValues& values) {
  // Without a handler there is nothing to compute, and the values passed in stay unchanged.
  if (!OnCalcFields) return;
  auto buffer = AllocRecordBuffer();
  TBuf* b = Buf(buffer.get());
  b->MemRec = record;
  b->UseMemRec = true;
  b->Bookmark = MakeBookmark(record, -1);
  // Calculation runs in its own dataset state, and the former state returns on both ways out, so a
  // raising handler does not leave the table in dsInternalCalc.
  TDataSetState saved = SetTempState(TDataSetState::dsInternalCalc);
  try {
    CalculateFields(b);
  } catch (...) {
    RestoreState(saved);
    throw;
  }
  RestoreState(saved);
  for (TField* f : Fields()) {
    if (f->FieldKind() != TFieldKind::fkInternalCalc || f->FieldNo() <= 0) continue;
    // FieldNo counts from 1 and the values from 0, so FieldNo 3 is values[2]. Positions beyond the
    // end are skipped.
    auto at = static_cast<std::size_t>(f->FieldNo() - 1);
    if (at >= values.size()) continue;
    // While UseMemRec is still set the buffer stands for the record, so the value is read there;
    // once it is cleared, the buffer's own Values hold the result.
    if (b->UseMemRec) {
      if (at < record->ValueCount()) values[at] = record->Value(at);
    } else if (at < b->Values.size()) {
      values[at] = b->Values[at];
    }
  }
}

// ---- object references ----

TField* TCustomMemTableOx::CreateFieldOfType(TFieldType type, TComponent* owner) const {
  if (type == TFieldType::ftUnknown) return new TRefObjectField(owner);
  return TDataSet::CreateFieldOfType(type, owner);
}

TObject* TCustomMemTableOx::GetFieldDataAsObject(const TField* field) const {
  TVariant v;
  if (!GetFieldData(field, v)) return nullptr;
  return v.AsObject();
}

void TCustomMemTableOx::SetFieldDataAsObject(TField* field, const TObject* object) {
  SetFieldData(field, object ? TVariant::FromObject(object) : TVariant::Null());
}

// ---- structure and content ----

void TCustomMemTableOx::CreateDataSet() {
  CheckInactive();
  TMemTableDataOx* store = MemTableData();
  internalOps_++;
  try {
    if (FieldDefs().Count() > 0) {
      // Types are checked before the store is cleared, so a refused definition costs no records.
      // Field definitions take precedence; the table's fields are used only when there are none.
      for (int i = 0; i < FieldDefs().Count(); ++i)
        if (UnknownStoreType(FieldDefs().Items(i)->DataType()))
          throw EDatabaseError(Format("Field '%s' is of an unknown type", {FieldDefs().Items(i)->Name()}));
      store->RecordsList()->Clear();
      store->DataStruct()->BuildStructFromFieldDefs(FieldDefs());
    } else {
      for (TField* f : Fields())
        if ((f->FieldKind() == TFieldKind::fkData || f->FieldKind() == TFieldKind::fkInternalCalc) &&
            UnknownStoreType(f->DataType()))
          throw EDatabaseError(Format("Field '%s' is of an unknown type", {f->FieldName()}));
      store->RecordsList()->Clear();
      store->DataStruct()->BuildStructFromFields(*this);
    }
    store->AutoIncrement().Reset();
  } catch (...) {
    internalOps_--;
    throw;
  }
  // Lowered before Open, which raises and lowers the count for itself.
  internalOps_--;
  Open();
}

void TCustomMemTableOx::EmptyTable() {
  if (Active()) CheckBrowseMode();
  TMemTableDataOx* store = MemTableData();
  store->RecordsList()->Clear();
  store->AutoIncrement().Reset();
  // A closed table has no cursor or window to reset; an open one goes back to before its first row
  // and reads its window again.
  if (!Active()) return;
  cursor_ = -1;
  CursorPosChanged();
  ResyncWindow({});
}

void TCustomMemTableOx::DestroyTable() {
  Close();
  internalOps_++;
  try {
    MemTableData()->DestroyTable();
  } catch (...) {
    internalOps_--;
    throw;
  }
  internalOps_--;
}

void TCustomMemTableOx::CopyStructure(TDataSet* source) {
  CheckInactive();
  if (!source) throw EInvalidArgument("CopyStructure needs a source dataset");
  // The loop deletes from a copy, as a deleted field leaves Fields() and would upset a walk over
  // it.
  std::vector<TField*> own(Fields().begin(), Fields().end());
  for (TField* f : own) delete f;
  // A source that has no definitions yet is asked to fill its own, so this call can change the
  // source's FieldDefs.
  if (source->FieldDefs().Count() == 0) source->FieldDefs().Update();
  FieldDefs().Clear();
  for (int i = 0; i < source->FieldDefs().Count(); ++i) {
    const TFieldDef* d = source->FieldDefs().Items(i);
    TFieldDef* def = FieldDefs().Add(d->Name(), d->DataType(), d->Size(), d->Required());
    def->SetPrecision(d->Precision());
    def->SetInternalCalcField(d->InternalCalcField());
  }
}

}  // namespace ox
