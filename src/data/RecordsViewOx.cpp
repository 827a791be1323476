// The records view's access by row, the changes it forwards to the records list, and its
// properties; see RecordsViewOx.h. Rows are indexes into the visible list (or the tree's rows);
// every change is made through the records list, whose events then bring the view in step.
#include "orvex/data/RecordsViewOx.h"

#include "orvex/data/MemTableDataOx.h"
#include "orvex/data/RecordsListOx.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/db/DataSet.h"

namespace ox {

namespace {

// Shared by the row, accountable, sorted and field checks, so the number in the message may be any
// of those positions.
[[noreturn]] void OutOfBounds(int index) {
  throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

// The gate for changes made through the view. MemTableData() gives null when the view is not live,
// and this turns that null into an EDatabaseError before it is dereferenced.
TRecordsListOx& ListOf(TMemTableDataOx* store) {
  if (!store) throw EDatabaseError("The records view is not attached to a store");
  return *store->RecordsList();
}


}  // namespace

const TRecDataValues& TMemRecViewOx::NoValues() {
  static const TRecDataValues none;
  return none;
}

// ---- record source ---------------------------------------------------------------------------

int TRecordsViewRecordSourceOx::FieldIndex(std::string_view name) const {
  const TMemTableDataOx* store = view_.MemTableData();
  return store ? store->DataStruct()->FieldIndex(String(name)) : -1;
}

TFieldType TRecordsViewRecordSourceOx::FieldType(int index) const {
  const TMemTableDataOx* store = view_.MemTableData();
  // The index may be the -1 that FieldIndex gives without a store, so both ends are checked before
  // the structure is asked.
  if (!store || index < 0 || index >= store->DataStruct()->Count()) return TFieldType::ftUnknown;
  return store->DataStruct()->DataFields(index)->DataType();
}

// The value is copied into the caller's `scratch` and the result refers to it, so it lasts only as
// long as `scratch` and until the next call that reuses it. A node without a record, or an index
// outside the record, reads as null.
const TVariant& TRecordsViewRecordSourceOx::FieldValue(const void* record, int index, TVariant& scratch) const {
  const auto* node = static_cast<const TMemRecViewOx*>(record);
  if (node && node->Rec()) {
    const TMemoryRecordOx* rec = node->Rec();
    if (index >= 0 && static_cast<std::size_t>(index) < rec->ValueCount()) {
      scratch = rec->Value(static_cast<std::size_t>(index));
      return scratch;
    }
  }
  scratch = TVariant::Null();
  return scratch;
}

bool TRecordsViewRecordSourceOx::FieldText(const void* record, int index, std::string_view& out) const {
  const auto* node = static_cast<const TMemRecViewOx*>(record);
  // The sign is tested before the cast, because -1 as a size_t would become a huge index.
  return node && node->Rec() && index >= 0 && node->Rec()->TextValue(static_cast<std::size_t>(index), out);
}

int TRecordsViewRecordSourceOx::AccountableRecordCount() const { return view_.AccountableItemsCount(); }

const void* TRecordsViewRecordSourceOx::AccountableRecord(int index) const { return view_.GetAccountableView(index); }

// ---- life ------------------------------------------------------------------------------------

TRecordsViewOx::TRecordsViewOx(TComponent* owner)
    : TRecordsListNotificatorOx(owner), aggregates_(std::make_unique<TMTAggregatesOx>(this)), ownSource_(*this) {
  aggregates_->SetSource(&ownSource_);
}

TRecordsViewOx::~TRecordsViewOx() {
  // Observers of the view go first, then the store forgets the view; nodes die last, without
  // touching records that may already be gone.
  if (DataObject()) TRecordsListNotificatorOx::SetDataObject(nullptr);
  // The qualified call above bypasses this class's SetDataObject override, so the nodes have to be
  // cleared here.
  ClearLists();
}

// Only a null host drops the nodes and the store pointer here. With store_ null Live() is false,
// so the counts read 0 and MemTableData() and RecordsList() give null.
void TRecordsViewOx::SetDataObject(TNotificatorHostOx* host) {
  TRecordsListNotificatorOx::SetDataObject(host);
  if (!host) {
    ClearLists();
    store_ = nullptr;
  }
}

// store_ alone is not enough: the notificator must still be bound to that same object. The cast
// brings store_ to the host base, so that both pointers compare as the same type.
bool TRecordsViewOx::Live() const {
  return store_ && DataObject() == static_cast<const TNotificatorHostOx*>(store_);
}

TMemTableDataOx* TRecordsViewOx::MemTableData() const { return Live() ? store_ : nullptr; }

TRecordsListOx* TRecordsViewOx::RecordsList() const { return Live() ? store_->RecordsList() : nullptr; }

void TRecordsViewOx::SetRecordSource(const IFilterRecordSource* source) {
  if (source == recordSource_) return;
  recordSource_ = source;
  // The aggregates get what RecordSource() resolves to, not `source` directly. The view keeps only
  // the pointer and does not own the source.
  aggregates_->SetSource(&RecordSource());
}

// ---- access ----------------------------------------------------------------------------------

int TRecordsViewOx::ViewItemsCount() const {
  if (!Live()) return 0;
  // Rows come from one of three places: the tree, the store's own order when plain_ is set (row 7
  // is store position 7), or the visible list.
  if (ViewAsTreeList()) return tree_->RowCount();
  if (plain_) return PlainList().Count();
  return static_cast<int>(Visible().size());
}

int TRecordsViewOx::AccountableItemsCount() const {
  if (!Live()) return 0;
  if (ViewAsTreeList()) return tree_->AccountableCount();
  if (plain_) return PlainList().Count();
  return static_cast<int>(Visible().size());
}

// A view that is not live counts 0 rows, so every row raises here and the code after the check can
// use the tree or the list without testing for a store.
void TRecordsViewOx::CheckRow(int row) const {
  if (row < 0 || row >= ViewItemsCount()) OutOfBounds(row);
}

TMemRecViewOx* TRecordsViewOx::GetRecordView(int row) const {
  CheckRow(row);
  if (ViewAsTreeList()) return tree_->RowNode(row);
  if (plain_) return LazyNode(PlainList().GetRec(row));
  return Visible()[row];
}

TMemoryRecordOx* TRecordsViewOx::GetViewRecord(int row) const {
  // A shortcut that reads the record from the list without asking LazyNode for a node. It tests
  // plain_ before the tree, the reverse of GetRecordView, so the two agree only while plain_ is
  // never set together with tree rows. When the view is not live, the fall-through ends in
  // GetRecordView's row check.
  if (plain_ && Live()) {
    CheckRow(row);
    return PlainList().GetRec(row);
  }
  return GetRecordView(row)->Rec();
}

TMemRecViewOx* TRecordsViewOx::GetAccountableView(int index) const {
  // Checked against the accountable count, not the row count, since in a tree the two come from
  // different calls and an index valid for one may not be valid for the other.
  if (index < 0 || index >= AccountableItemsCount()) OutOfBounds(index);
  if (ViewAsTreeList()) return tree_->AccountableNode(index);
  if (plain_) return LazyNode(PlainList().GetRec(index));
  return Visible()[index];
}

TMemoryRecordOx* TRecordsViewOx::GetAccountableRecord(int index) const {
  if (plain_ && Live()) {
    if (index < 0 || index >= AccountableItemsCount()) OutOfBounds(index);
    return PlainList().GetRec(index);
  }
  return GetAccountableView(index)->Rec();
}

// Detached records, and records of another store's list, are refused. Callers rely on this before
// they use record->Index() as a position in this store.
bool TRecordsViewOx::ShowsStoreRecord(const TMemoryRecordOx* record) const {
  return record && Live() && record->RecordsList() == store_->RecordsList() && record->Attached();
}

TMemRecViewOx* TRecordsViewOx::FindRecView(const TMemoryRecordOx* record) const {
  if (!ShowsStoreRecord(record)) return nullptr;
  if (plain_) return LazyNode(const_cast<TMemoryRecordOx*>(record));
  return NodeAt(const_cast<TMemoryRecordOx*>(record), record->Index());
}

// Gives -1 for a record the store does not hold and, outside the tree, for one whose node is not
// visible. In plain mode no search is needed, as the store position is the row.
int TRecordsViewOx::IndexOfRec(const TMemoryRecordOx* record) const {
  if (plain_) return ShowsStoreRecord(record) ? record->Index() : -1;
  TMemRecViewOx* node = FindRecView(record);
  if (!node) return -1;
  if (ViewAsTreeList()) return tree_->RowOfNode(node);
  if (!node->visible_) return -1;
  return RowOfNode(node);
}

int TRecordsViewOx::SortedListCount() const {
  if (plain_) return Live() ? PlainList().Count() : 0;
  return static_cast<int>(sorted_.size());
}

TMemRecViewOx* TRecordsViewOx::GetSortedListItem(int index) const {
  // Live() is tested separately because outside plain mode SortedListCount() returns the size of
  // sorted_ whether or not the view is live.
  if (!Live() || index < 0 || index >= SortedListCount()) OutOfBounds(index);
  if (plain_) return LazyNode(PlainList().GetRec(index));
  return sorted_[index];
}

int TRecordsViewOx::IndexOfSortedListRec(const TMemoryRecordOx* record) const {
  if (plain_) return ShowsStoreRecord(record) ? record->Index() : -1;
  TMemRecViewOx* node = FindRecView(record);
  if (!node) return -1;
  // The stored number is used only while the flag holds; otherwise the node is searched for in
  // sorted_. The search takes the doubled store position, so a record at position 5 gives a
  // Target2 of 10.
  if (sortedIndexesValid_) return node->sortedIndex_;
  TPosMap pos;
  pos.Target2 = 2 * node->record_->Index();
  return FindRow(sorted_, node, pos);
}

// Numbers the lazy nodes by store position and the sorted nodes from 0 in list order, then raises
// the flag that lets IndexOfSortedListRec skip its search. Code that reorders sorted_ must lower
// the flag, or stale positions would be returned.
void TRecordsViewOx::UpdateSortedListIndexes() {
  for (auto& [record, node] : lazy_) node->sortedIndex_ = node->record_->Index();
  int i = 0;
  sorted_.ForEach([&](TMemRecViewOx* node) { node->sortedIndex_ = i++; });
  sortedIndexesValid_ = true;
}

TVariant TRecordsViewOx::GetValue(int row, int fieldIndex) const {
  const TMemoryRecordOx* record = GetViewRecord(row);
  if (fieldIndex < 0 || static_cast<std::size_t>(fieldIndex) >= record->ValueCount()) OutOfBounds(fieldIndex);
  return record->Value(static_cast<std::size_t>(fieldIndex));
}

void TRecordsViewOx::SetValue(int row, int fieldIndex, const TVariant& value) {
  // The row is resolved first, so without a store the caller gets the EListError of the row check
  // rather than ListOf's EDatabaseError.
  TMemoryRecordOx* record = GetViewRecord(row);
  ListOf(MemTableData()).SetValue(record->Index(), fieldIndex, value);
}

// Returns a copy, taken from the first that exists: the old data, then the edit data, then the
// current values. A record with neither of the first two therefore reports its current values as
// the old ones.
TRecDataValues TRecordsViewOx::GetOldRecVals(int row) const {
  TMemoryRecordOx* record = GetViewRecord(row);
  if (record->OldData()) return *record->OldData();
  if (record->EditData()) return *record->EditData();
  return record->Data().ToVector();
}

// ---- changes ---------------------------------------------------------------------------------

TMemoryRecordOx* TRecordsViewOx::NewRecord() { return ListOf(MemTableData()).NewRecord(); }

int TRecordsViewOx::AddRecord(TMemoryRecordOx* record) { return ListOf(MemTableData()).AddRecord(record); }

void TRecordsViewOx::InsertRecord(int row, TMemoryRecordOx* record) {
  TRecordsListOx& list = ListOf(MemTableData());
  const int rows = ViewItemsCount();
  // `row` may equal the row count, which means append.
  if (row < 0 || row > rows) OutOfBounds(row);
  // No rows does not mean an empty store: when a filter hides every record, the new one goes in
  // front of the hidden ones.
  if (rows == 0) {
    list.InsertRecord(0, record);
  } else if (ViewAsTreeList()) {
    // The tree takes a new record after the one above it, where its siblings are.
    if (row == 0)
      list.InsertRecord(GetViewRecord(0)->Index(), record);
    else
      list.InsertRecord(GetViewRecord(row - 1)->Index() + 1, record);
  } else if (row == rows) {
    // Appends at the end of the store, which in a sorted or filtered view need not be right after
    // the last row's record.
    list.AddRecord(record);
  } else {
    // Takes the store position of the record now shown at `row` and pushes that record back. If
    // row 2 shows store position 9, the new record gets position 9 and the old one moves to 10.
    list.InsertRecord(GetViewRecord(row)->Index(), record);
  }
}

// The row is turned into a store position before the list changes. In a sorted view row 0 may be
// store position 4, and it is 4 that the list receives.
void TRecordsViewOx::DeleteRecord(int row) { ListOf(MemTableData()).DeleteRecord(GetViewRecord(row)->Index()); }

void TRecordsViewOx::SetRec(int row, const TMemoryRecordOx& from) { ListOf(MemTableData()).SetRec(GetViewRecord(row)->Index(), from); }

void TRecordsViewOx::RevertRecord(int row) { ListOf(MemTableData()).RevertRecord(GetViewRecord(row)->Index()); }

void TRecordsViewOx::RefreshRecord(int row, const TMemoryRecordOx& from) {
  ListOf(MemTableData()).RefreshRecord(GetViewRecord(row)->Index(), from);
}

void TRecordsViewOx::MergeChangeLog() { ListOf(MemTableData()).MergeChangeLog(); }

void TRecordsViewOx::CancelUpdates() { ListOf(MemTableData()).CancelUpdates(); }

// The wish is remembered in any case but passed on only when no lock is held. A value set between
// lock and unlock reaches the list at the last unlock.
void TRecordsViewOx::SetCachedUpdates(bool value) {
  cachedUpdates_ = value;
  if (cachedUpdatesLock_ == 0 && Live()) store_->RecordsList()->SetCachedUpdates(value);
}

// Locks nest. The list is switched off at once while cachedUpdates_ keeps the value to restore.
void TRecordsViewOx::LockCachedUpdates() {
  ++cachedUpdatesLock_;
  if (Live()) store_->RecordsList()->SetCachedUpdates(false);
}

void TRecordsViewOx::UnlockCachedUpdates() {
  // An unlock without a matching lock is ignored, so the counter cannot go below zero. After two
  // locks, the first unlock leaves the list off and the second restores cachedUpdates_.
  if (cachedUpdatesLock_ == 0) return;
  if (--cachedUpdatesLock_ == 0 && Live()) store_->RecordsList()->SetCachedUpdates(cachedUpdates_);
}

// ---- properties ------------------------------------------------------------------------------

void TRecordsViewOx::ParseOrder(const String& text, bool caseIns, TRecordsViewOrderByList& out) const {
  // A handler replaces the built-in parser completely and is not told about `caseIns`.
  if (OnParseOrderByStr) {
    OnParseOrderByStr(const_cast<TRecordsViewOx*>(this), text, out);
    return;
  }
  const TMemTableDataOx* store = MemTableData();
  const TMTDataStructOx* structure = store ? store->DataStruct() : nullptr;
  ParseOrderByString(
      text,
      [structure](const String& name, TOrderByItemOx& item) {
        // Without a store every name is refused. A name that is found is replaced by the field's
        // own FieldName, and its position and type are stored for the sort.
        const int index = structure ? structure->FieldIndex(name) : -1;
        if (index < 0) return false;
        const TMTDataFieldOx* field = structure->DataFields(index);
        item.MTFieldIndex = index;
        item.DataType = field->DataType();
        item.FieldName = field->FieldName();
        return true;
      },
      caseIns, out);
}

void TRecordsViewOx::SetSortOrder(const String& value) {
  TRecordsViewOrderByList parsed;
  // Parsed into a local list first, so text that fails to parse throws before the name or the
  // order is touched.
  ParseOrder(value, sortOrderCaseIns_, parsed);
  // Named before the rows change, so receivers of the change read the new name; a cancelled or
  // failed sort keeps the old name with the old order.
  String previous = std::move(sortOrder_);
  sortOrder_ = value;
  try {
    SetOrder(std::move(parsed));
  } catch (...) {
    sortOrder_ = std::move(previous);
    throw;
  }
}

void TRecordsViewOx::SetSortOrderCaseInsensitive(bool value) {
  if (value == sortOrderCaseIns_) return;
  TRecordsViewOrderByList parsed;
  // Parsed with the new setting before it is stored, so a parse failure leaves the old setting in
  // place. An empty sort order passes an empty list on to SetOrder.
  if (!sortOrder_.empty()) ParseOrder(sortOrder_, value, parsed);
  sortOrderCaseIns_ = value;
  SetOrder(std::move(parsed));
}

void TRecordsViewOx::SetStatusFilter(TUpdateStatusSet value) {
  if (value == statusFilter_) return;
  statusFilter_ = value;
  RefreshFilteredRecsList(true);
}

bool TRecordsViewOx::RecordPasses(TMemRecViewOx* node) {
  if (!node || !node->record_) return false;
  // The status is tested first, so OnFilterRecord is not called for a record whose status is
  // excluded. Without a handler the status alone decides.
  if (!statusFilter_.Contains(node->record_->UpdateStatus())) return false;
  return !OnFilterRecord || OnFilterRecord(this, node->record_, node);
}

void TRecordsViewOx::SetViewAsTreeList(bool value) {
  if (value == viewAsTreeList_) return;
  viewAsTreeList_ = value;
  // Tree mode can be switched on before a tree is set. In that case only a list change is sent,
  // and SetTree does the rebuild once the tree arrives.
  if (viewAsTreeList_ && tree_) {
    RefreshFilteredRecsTreeList();
  } else if (Live()) {
    SetPending(TRecordsListNotification::rlnListChangedOx, nullptr, -1);
    PostPending();
  }
}

void TRecordsViewOx::SetTree(IRecordsViewTreeOx* tree) {
  if (tree == tree_) return;
  tree_ = tree;
  if (viewAsTreeList_ && tree_) RefreshFilteredRecsTreeList();
}

void TRecordsViewOx::RefreshFilteredRecsTreeList() {
  if (!ViewAsTreeList()) {
    RefreshFilteredRecsList(true);
    return;
  }
  // The view's own lists are rebuilt before the tree, and the change is posted only after both, so
  // receivers find finished rows. Filter errors are reported last for the same reason.
  Rebuild(false);
  tree_->Rebuild();
  SetPending(TRecordsListNotification::rlnListChangedOx, nullptr, -1);
  PostPending();
  ReportFilterErrors(true);
}

// The buffers are sized before the lookup values are calculated into them. Without a dataset the
// size is 0.
void TRecordsViewOx::UpdateFields() {
  SetLookupBufferSize(dataSet_ ? dataSet_->FieldCount() : 0);
  aggregates_->Reset();
  UpdateAllLookupBuffer();
}

void TRecordsViewOx::SetLookupBufferSize(int count) {
  if (count < 0) count = 0;
  lookupBufferSize_ = count;
  // The loop below reaches only the nodes in byStore_, so Materialize has to run before it when
  // there are buffers to size.
  if (count > 0) Materialize();
  for (TMemRecViewOx* node : byStore_) node->SetLookupSize(count);
}

void TRecordsViewOx::UpdateAllLookupBuffer() {
  for (auto& [record, node] : lazy_) CalcLookup(node);
  for (TMemRecViewOx* node : byStore_) CalcLookup(node);
  // Order items may read lookup values.
  bool lookupItems = false;
  // A negative MTFieldIndex marks an order item that is not a field of the structure, and such an
  // item may depend on the values just calculated. The keys are computed before the sort; with
  // structure fields only, both steps are skipped.
  for (const TOrderByItemOx& item : order_.ItemList()) lookupItems = lookupItems || item.MTFieldIndex < 0;
  if (lookupItems) {
    ComputeKeys(byStore_);
    SortLists();
  }
}

void TRecordsViewOx::CalcAggrFieldFunc() { aggregates_->Recalculate(); }

// ---- notificator protocol --------------------------------------------------------------------

int TRecordsViewOx::FetchRecords(int count) {
  // Adds what the base class fetched to what NotifyFetchRecords reports, so 10 and 5 give 15.
  return TRecordsListNotificatorOx::FetchRecords(count) + NotifyFetchRecords(count);
}

bool TRecordsViewOx::HasApplyUpdates() const {
  return TRecordsListNotificatorOx::HasApplyUpdates() || HasApplyUpdatesHandler();
}

void TRecordsViewOx::ApplyUpdates(TMemTableDataOx* changeLog) {
  TRecordsListNotificatorOx::ApplyUpdates(changeLog);
  NotifyApplyUpdates(changeLog);
}

void TRecordsViewOx::StructChanged() {
  TRecordsListNotificatorOx::StructChanged();
  // Field positions may have moved: resolve the order again (an order naming a field that is
  // gone is dropped) and rebuild from the conformed records.
  TRecordsViewOrderByList parsed;
  try {
    if (!sortOrder_.empty()) ParseOrder(sortOrder_, sortOrderCaseIns_, parsed);
  } catch (const Exception&) {
    // The name goes together with the order, so the view does not report a sort it no longer
    // applies. Items parsed before the failure are cleared too, leaving no partial order.
    sortOrder_.clear();
    parsed.Clear();
  }
  order_ = std::move(parsed);
  // Built from order_, so it must follow the assignment above; an encoder for the old order would
  // use field positions that may have moved.
  encoder_ = TOrderByKeyEncoderOx(order_);
  aggregates_->Reset();
  // While filtering is disabled the rebuild is put off: the change is recorded as missed and the
  // lists are marked as no longer aligned with the store.
  if (disableFilterCount_ > 0) {
    Missed();
    storeAligned_ = false;
  } else if (Live()) {
    Rebuild(true);
    SetPending(TRecordsListNotification::rlnListChangedOx, nullptr, -1);
    PostPending();
    ReportFilterErrors(false);
  }
  // Sent in every case, including while filtering is disabled or the view is not live, and after
  // any rebuild, so receivers see the new order and rows.
  NotifyStructChanged();
}

}  // namespace ox
