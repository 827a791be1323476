// TCustomMemTableOx / TMemTableOx: a dataset whose records live in a record store and are walked
// through a records view. The table owns its store ("MemTableData") unless ExternalMemData
// shares another table's; it can be filled by code, loaded from streams and datasets, or fed by a
// data driver that fetches on demand and writes changes back. IMemTableOx is what grids use to
// read rows without moving the cursor and to hear of view changes (IMemTableOx.h).
// Life and structure: MemTableOx.cpp; buffers, fields and editing: MemTableOxRecords.cpp;
// searching, sorting, instant read and aggregates: MemTableOxSearch.cpp; view events, filters,
// master/detail: MemTableOxEvents.cpp; streams and transfer: MemTableOxTransfer.cpp. The table
// hands parts of its state to cooperating objects, each in a …Int.h of its own: the view-event
// receivers (MemTableReceiversOx), the instant reads (MemTableInstantReadOx), the detail side
// of master/detail (MemTableDetailOx) and the tree-mode cursor (MemTableTreeCursorOx).
#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "orvex/data/DataDriverOx.h"
#include "orvex/data/FieldValueListOx.h"
#include "orvex/data/IMemTableOx.h"
#include "orvex/data/MemTableFiltersOx.h"
#include "orvex/data/MemTableDataOx.h"
#include "orvex/data/MemTreeListOx.h"
#include "orvex/data/RecordsViewOx.h"
#include "orvex/platform/core/Stream.h"
#include "orvex/platform/db/BlobStream.h"
#include "orvex/platform/db/DataLink.h"
#include "orvex/platform/db/DataSet.h"
#include "orvex/platform/db/Params.h"

namespace ox {

class TCustomMemTableOx;
class TDataSource;
class TMemTableDetailOx;
class TMemTableInstantReadOx;
class TMemTableReceiversOx;
class TMemTableTreeCursorOx;

enum class TMasterDetailSideOx { mdsOnSelfOx, mdsOnProviderOx, mdsOnSelfAfterProviderOx };
enum class TMemTableOptionOx { mtoPersistentStructOx, mtoTextFieldsCaseInsensitive };
using TMemTableOptionsOx = TSet<TMemTableOptionOx>;
enum class TDfmStreamFormatOx { dfmBinaryOx, dfmTextOx };
enum class TLoadMode { lmCopy, lmAppend, lmCopyStructureOnly };
enum class TMemTableLoadOptionOx { tloUseCachedUpdatesOx, tloDisregardFilterOx, tloOpenOnLoad };
using TMemTableLoadOptionsOx = TSet<TMemTableLoadOptionOx>;

struct TExternalSortDataItemOx {
  bool Desc = false;
  TFieldType DataType = TFieldType::ftString;
};
using TGetOrderVarValueProcOx = std::function<void(TVariant& value, int index)>;

// Tree-mode events: a node opening (which the handler may refuse), opened or closed; the same
// by row number (row + 1); and the check of a drag move (false refuses it).
using TRecordsViewTreeNodeExpandingEventOx =
    std::function<void(TCustomMemTableOx* sender, TMemTreeNodeOx* node, bool& allowExpansion)>;
using TRecordsViewTreeNodeEventOx = std::function<void(TCustomMemTableOx* sender, TMemTreeNodeOx* node)>;
using TTreeNodeExpandingEventOx = std::function<void(TCustomMemTableOx* sender, int recNo, bool& allowExpansion)>;
using TRecordsViewCheckMoveNodeEventOx = std::function<bool(TCustomMemTableOx* sender, TMemTreeNodeOx* sourceNode,
                                                            TMemTreeNodeOx* appointedParent, int appointedIndex)>;

using TMemTableFieldValueEventOx = std::function<void(TCustomMemTableOx* memTable, TField* field, TVariant& value)>;
// Errors the table cannot raise to a caller (a blob stream failing when destroyed, a filter
// error during a pass): the application's exception handler stands here.
using TMemTableErrorEventOx = std::function<void(TCustomMemTableOx* memTable, std::exception_ptr error)>;

// Reports master scrolling and closing to its detail table.
class TMasterDataLinkOx : public TDataLink {
 public:
  explicit TMasterDataLinkOx(TCustomMemTableOx* detail) : detail_(detail) {}
  const String& FieldNames() const { return fieldNames_; }
  void SetFieldNames(const String& names) { fieldNames_ = names; }
  // The master's fields named by FieldNames; empty when the master is closed.
  std::vector<TField*> Fields() const;

 protected:
  void ActiveChanged() override;
  void RecordChanged(TField* field) override;
  void DataSetScrolled(int distance) override;
  void DataSetChanged() override;

 private:
  TCustomMemTableOx* detail_;
  String fieldNames_;
};

class TCustomMemTableOx : public TDataSet, public IMemTableOx {
 public:
  OX_CLASS_NAME(TCustomMemTableOx)
  explicit TCustomMemTableOx(TComponent* owner = nullptr);
  ~TCustomMemTableOx() override;

  // ---- store and view ----
  // The store the table works on: its own, or ExternalMemData's.
  TMemTableDataOx* MemTableData() const;
  TRecordsViewOx* RecordsView() const { return view_.get(); }
  TCustomMemTableOx* ExternalMemData() const { return externalMemData_; }
  // Must be closed; refused while a data driver is assigned or for a chain back to this table.
  void SetExternalMemData(TCustomMemTableOx* table);
  TDataDriverOx* DataDriver() const { return driver_; }
  // EInvalidOperation "Assigning to DataDriver is not allowed if ExternalMemData is assigned";
  // a driver serving another table is taken from it.
  void SetDataDriver(TDataDriverOx* driver);

  // ---- properties ----
  bool AggregatesActive() const { return aggregatesActive_; }
  void SetAggregatesActive(bool value);
  TAutoIncrementOx& AutoIncrement() { return MemTableData()->AutoIncrement(); }
  bool CachedUpdates() const { return cachedUpdates_; }
  void SetCachedUpdates(bool value);
  const String& DetailFields() const { return detailFields_; }
  void SetDetailFields(const String& value);
  bool FetchAllOnOpen() const { return fetchAllOnOpen_; }
  void SetFetchAllOnOpen(bool value) { fetchAllOnOpen_ = value; }
  TMasterDetailSideOx MasterDetailSide() const { return masterDetailSide_; }
  void SetMasterDetailSide(TMasterDetailSideOx value);
  const String& MasterFields() const { return masterLink_->FieldNames(); }
  void SetMasterFields(const String& value);
  TDataSource* MasterSource() const override;
  void SetMasterSource(TDataSource* source);
  TMemTableOptionsOx Options() const { return options_; }
  void SetOptions(TMemTableOptionsOx value);
  TParams& Params() { return *params_; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value) { readOnly_ = value; }
  const String& SortOrder() const { return sortOrder_; }
  // While open the view re-sorts at once; an order-string error leaves the previous order.
  void SetSortOrder(const String& value);
  // Whether the table's component stream (WriteProperties) carries FieldDefs and IndexDefs.
  bool StoreDefs() const { return storeDefs_; }
  void SetStoreDefs(bool value) { storeDefs_ = value; }
  TUpdateStatusSet StatusFilter() const { return view_->StatusFilter(); }
  void SetStatusFilter(TUpdateStatusSet value);

  // Bulk appends for loaders, without the record buffer round of Append and Post. Allowed only
  // while CanAppendDirect() holds: nothing hooks into that round (events, defaults, checks,
  // master/detail, tree, a driver still reading), so the record, change log, auto-increment and
  // indexes come out as Append and Post would leave them.
  bool CanAppendDirect() const;
  // The value `field` would store for `value`, refused as setting the field would refuse it.
  TVariant DirectFieldValue(const TField* field, const TVariant& value) const;
  // Appends a record from values of DirectFieldValue, one per field given; others are null.
  void AppendDirect(const std::vector<TField*>& fields, std::vector<TVariant>& values);
  // A record refused before or by AppendDirect: what Append and Cancel would leave (the
  // placeholder row came and went; the cursor on the last record).
  void CancelAppendDirect();
  // Puts the window on the record appended last, as the last Post would.
  void EndAppendDirect();

  TMemTableFieldValueEventOx OnGetFieldValue;
  TMemTableFieldValueEventOx OnSetFieldValue;
  TMemTableErrorEventOx OnError;

  // ---- current record ----
  // nullptr when there is none (or while inserting).
  TMemoryRecordOx* Rec() override;
  TMemRecViewOx* RecView();
  // Of the current record; nullptr when none.
  const TUpdateErrorOx* UpdateError();

  // ---- structure and content ----
  void CreateDataSet();
  void EmptyTable();
  void DestroyTable();
  void CopyStructure(TDataSet* source);
  // Tells the table that its driver's structure changed: an open table reopens with it, a closed
  // one takes it at its next open (also under mtoPersistentStructOx, which otherwise keeps it).
  void DriverStructChanged();

  // ---- changes ----
  // Returns the number of records written (merged without a driver).
  int ApplyUpdates(int maxErrors = -1);
  void MergeChangeLog();
  void CancelUpdates();
  void RevertRecord();
  void RefreshRecord();
  TUpdateStatus UpdateStatus();
  bool HasCachedChanges() const;
  int FetchRecords(int count) override;
  // Takes the parameters (names, types and values) of the driver's reader into Params: its
  // select statement's, or its provider dataset's. EInvalidOperation without a driver.
  void FetchParams();

  // ---- searching and order ----
  bool Locate(const String& keyFields, const TVariant& keyValues, TLocateOptions options) override;
  TVariant Lookup(const String& keyFields, const TVariant& keyValues, const String& resultFields) override;
  // Unassigned for no match, the value for one, an array for several (view order).
  TVariant LookupAll(const String& keyFields, const TVariant& keyValues, const String& resultField);
  void SortByFields(const String& orderByStr);
  void SortWithExternalProc(const std::vector<TExternalSortDataItemOx>& descDirections,
                            const TGetOrderVarValueProcOx& orderValueProc);
  bool GotoRec(TMemoryRecordOx* record) override;

  // ---- bookmarks ----
  TMemoryRecordOx* BookmarkToRec(const TBookmark& bookmark) const;
  TBookmark RecToBookmark(const TMemoryRecordOx* record) const;
  // 1-based view row, -1 when not in the view.
  int BookmarkToRecNo(const TBookmark& bookmark) const;
  bool BookmarkValid(const TBookmark& bookmark) const override;
  bool BookmarkInVisibleView(const TBookmark& bookmark) override;
  int CompareBookmarks(const TBookmark& a, const TBookmark& b) const override;
  // The instant-read row's bookmark while instant-reading, else the cursor's.
  TBookmark GetBookmark() const;

  // ---- instant read ----
  void InstantReadEnter(int rowNum) override;
  void InstantReadEnter(TMemRecViewOx* recView, int rowNum);
  void InstantReadEnter(TMemoryRecordOx* memRec, int rowNum);
  void InstantReadLeave() override;
  bool InstantReadActive() const;
  int InstantReadViewRow() override;
  int InstantReadRowCount() override;
  int InstantReadIndexOfBookmark(const TBookmark& bookmark) override;
  int InstantReadCurRow() override;

  // ---- others ----
  bool MoveRecord(int fromIndex, int toIndex, bool checkOnly = false, int treeLevel = -1);
  bool MoveRecords(std::vector<TBookmark>& bookmarks, int toRecNo, bool checkOnly, int treeLevel) override;
  // result: sum, count, average, minimum, maximum.
  void GetAggregatedValuesForRange(const TBookmark& fromBM, const TBookmark& toBM, TAggrFunctionsOx funcs,
                                   TVariant (&result)[5], const String& fieldName) override;
  void MTDisableControls() override;
  void MTEnableControls(bool forceUpdateState) override;
  void RegisterEventReceiver(IMTEventReceiverOx* receiver) override;
  void UnregisterEventReceiver(IMTEventReceiverOx* receiver) override;
  void AbortFilter() override { view_->AbortFilter(); }
  TMemTableFiltersOx& ExtraFilters() { return *extraFilters_; }
  TMemTableFilterItemOx* AddExtraFilter(const String& expression, TMemTableFilterProcOx proc) override;
  bool UpdateExtraFilter(TMemTableFilterItemOx* item, const String& expression, TMemTableFilterProcOx proc,
                         bool sameProc = false) override;
  bool RemoveExtraFilter(TMemTableFilterItemOx* item) override;
  std::unique_ptr<TFieldValueListOx> CreateFieldValueList(const String& fieldName) override;

  // ---- tree mode (MemTableOxTree.cpp) ----
  TMemTableTreeListOx& TreeList() { return *treeList_; }
  // The current record's node; nullptr outside tree mode or without a record.
  TMemTreeNodeOx* TreeNode();
  bool TreeNodeLineAtRow(int) override { return false; }
  // While a record is being inserted, TreeNodeExpanded and TreeNodeHasVisibleChildren read and
  // their setters set the state its node takes when posted (the defaults until set).
  bool TreeNodeExpanded() override;
  // Asks and tells like any expansion; collapsing over the cursor moves it to the node.
  void SetTreeNodeExpanded(bool value);
  bool TreeNodeHasChildren();
  bool TreeNodeHasVisibleChildren() override;
  void SetTreeNodeHasVisibleChildren(bool value);
  int TreeNodeChildCount();
  int TreeNodeLevel() override;
  int PrevRowTreeNodeLevel() override;
  int NextRowTreeNodeLevel() override;
  bool MemTableIsTreeList() override { return view_->ViewAsTreeList(); }
  bool TreeNodeHasNextSibling(int level) override;
  bool TreeNodeHasPrevSibling(int level) override;
  int SetTreeNodeExpandedAtRow(int row, bool expanded) override;

  TRecordsViewTreeNodeExpandingEventOx OnRecordsViewTreeNodeExpanding;
  TRecordsViewTreeNodeEventOx OnRecordsViewTreeNodeExpanded;
  TRecordsViewTreeNodeEventOx OnRecordsViewTreeNodeCollapsed;
  TTreeNodeExpandingEventOx OnTreeNodeExpanding;
  TRecordsViewCheckMoveNodeEventOx OnRecordsViewCheckMoveNode;

  // ---- persistence and transfer ----
  void SaveToStream(TStream& stream, TDfmStreamFormatOx format = TDfmStreamFormatOx::dfmBinaryOx);
  // Reads the file into a store of its own and refuses what opening would refuse (no fields, a
  // duplicate name, a bad size or precision) whether the table is open or closed; only then
  // does the new store replace the current one, and a table that refuses it on reopening gets
  // the old one back. A refused file leaves records, structure and change log as they were.
  void LoadFromStream(TStream& stream);
  // Writes a temporary file beside the target and renames it; a failure keeps the old file and
  // names the file asked for.
  void SaveToFile(const String& fileName, TDfmStreamFormatOx format = TDfmStreamFormatOx::dfmBinaryOx);
  void LoadFromFile(const String& fileName);
  int LoadFromDataSet(TDataSet* source, int recordCount, bool useCachedUpdates, TLoadMode mode);
  int LoadFromMemTableOx(TCustomMemTableOx* source, int recordCount, TMemTableLoadOptionsOx options, TLoadMode mode);
  int SaveToDataSet(TDataSet* dest, int recordCount);

  // ---- dataset overrides ----
  bool IsSequenced() const override { return true; }
  void SetRecNo(int value) override;
  bool GetFieldData(const TField* field, TVariant& value) const override;
  std::unique_ptr<TStream> CreateBlobStream(TField* field, TBlobStreamMode mode) override;

  // The object of a reference field in the current record (nullptr for none) and its writing,
  // under the rules of every field write.
  TObject* GetFieldDataAsObject(const TField* field) const;
  void SetFieldDataAsObject(TField* field, const TObject* object);
  // Reference fields (store type ftUnknown) are TRefObjectField.
  TField* CreateFieldOfType(TFieldType type, TComponent* owner) const override;

  // The error reporting of OnError: raises when no handler is set.
  void HandleError(std::exception_ptr error);
  // An error that could be neither raised nor handed to OnError (none was set), kept here
  // until read.
  std::exception_ptr LastError() const { return lastError_; }
  void ClearLastError() { lastError_ = nullptr; }

  // The table's published settings in a component stream: StoreDefs, then FieldDefs and
  // IndexDefs only with StoreDefs, and Active when the stream can open it again (a data driver,
  // or stored field definitions). Reading FieldDefs or IndexDefs into an open table raises.
  void WriteProperties(TWriter& writer) const override;
  bool ReadProperty(const String& name, TReader& reader) override;

  // Called by a driver that dies while serving this table.
  void DriverDestroying(TDataDriverOx* driver);

 protected:
  std::unique_ptr<TRecordBuffer> AllocRecordBuffer() override;
  void InternalInitRecord(TRecordBuffer* buffer) override;
  TGetResult GetRecord(TRecordBuffer* buffer, TGetMode mode, bool doCheck) override;
  void InternalOpen() override;
  void InternalClose() override;
  void InternalInitFieldDefs() override;
  bool IsCursorOpen() const override { return cursorOpen_; }
  void InternalFirst() override { cursor_ = -1; }
  void InternalLast() override;
  void InternalGotoBookmark(const TBookmark& bookmark) override;
  void InternalSetToRecord(TRecordBuffer* buffer) override;
  void InternalAddRecord(TRecordBuffer* buffer, bool append) override;
  void InternalInsert() override;
  // EDatabaseError "Attempt to append a record before all records have been read from
  // DataDriver." while the driver has unread records, however Append is reached.
  void CheckCanAppend() override;
  void InternalPost() override;
  void InternalCancel() override;
  void InternalDelete() override;
  void InternalRefresh() override;
  void StoreFieldData(TField* field, const TVariant& value) override;
  int GetRecNo() const override;
  int GetRecordCount() const override;
  bool GetCanModify() const override { return !readOnly_; }
  void DataEvent(TDataEvent event, std::intptr_t info) override;
  void FilterChanged() override;
  void Notification(TComponent* component, TOperation operation) override;
  void Loaded() override;

 private:
  friend class TMasterDataLinkOx;
  friend class TMemTableTreeListOx;
  friend class TMemBlobStreamOx;
  struct TBuf;
  class TStoreWatch;
  class TFiltersHost;
  class TTableSource;

  // life (MemTableOx.cpp)
  void AttachStore();
  void DetachStore();
  void ReplaceOwnStore(std::unique_ptr<TMemTableDataOx> store);
  void CheckStructure();
  void ActivateIndexes();
  void WireDriver();
  void ReopenAfterStructChange();
  // Calculated and lookup values of a view node (its lookup buffer, by dataset field index), so
  // that orders, filters and aggregates can read them.
  void CalcNodeLookup(TMemRecViewOx* node);
  // Order strings of the view resolve against the dataset's fields while the table is open.
  void ParseViewOrder(const String& text, TRecordsViewOrderByList& out);
  // The store's field calculation: OnCalcFields on the record in the internal-calculation state.
  void ComputeInternalCalc(TMemoryRecordOx* record, TRecDataValues& values);
  std::uint32_t Epoch() const { return epoch_; }

  // records (MemTableOxRecords.cpp)
  TBuf* Buf(TRecordBuffer* b) const;
  void FillBuffer(TRecordBuffer* buffer, int row);
  // The buffer field reads use: the instant-read buffer, else the state's.
  TBuf* ReadBuffer() const;
  int FieldIndexOf(const TField* field) const;
  int CalcSlotOf(const TField* field) const;
  void CheckBCD(const TField* field, TVariant& value) const;
  // The record a bookmark names, resolved by the row hints first; nullptr when gone.
  TMemoryRecordOx* ResolveBookmark(const TBookmark& bookmark, int* row = nullptr) const;
  TBookmark MakeBookmark(const TMemoryRecordOx* record, int row) const;
  TMemoryRecordOx* RecordOfBuffer(const TRecordBuffer* buffer) const;
  int RowOfRecord(const TMemoryRecordOx* record, int hint) const;
  void DetachBuffersFrom(const TMemoryRecordOx* record);
  void ForEachBuffer(const std::function<void(TBuf*)>& f);
  void WriteBufferToRecord(TBuf* b, TMemoryRecordOx* record);
  void FollowRecord(TMemoryRecordOx* record, int oldRow);
  void CheckInstantRead(const char* what) const;

  // fetching (MemTableOxRecords.cpp)
  bool DriverHasMore() const;
  int FetchFromDriver(int count);
  // Fetches until the view has more rows than `rows`, or the driver is exhausted.
  void FetchBeyond(int rows);
  void FetchAll();
  void BeginViewUpdating();
  void EndViewUpdating();
  void ResyncHeldBack();

  // search (MemTableOxSearch.cpp)
  int FindRow(const std::vector<TField*>& keys, const std::vector<TVariant>& values, TLocateOptions options,
              bool fetch);
  bool RowMatches(int row, const std::vector<TField*>& keys, const std::vector<TVariant>& values,
                  TLocateOptions options);
  bool RecordMatchesStored(const TRecordLayoutOx& layout, const TMemoryRecordOx* record, const std::vector<int>& fieldIndexes,
                           const std::vector<TVariant>& values) const;
  void GotoRow(int row);
  void SortRecordsBy(const TOrderByList& order, const std::function<void(std::vector<TVariant>&, int)>& valuesOf);

  // tree mode (MemTableOxTree.cpp)
  TMemoryTreeListOx* Tree() const;  // while the view is a tree
  TMemTreeNodeOx* RowTreeNode(int row) const;
  TMemTreeNodeOx* CurrentTreeNode();  // of Rec(): the instant-read record while reading
  TMemTreeNodeOx* CursorTreeNode();   // of the cursor's record
  void TreeExpanding(TMemTreeNodeOx* node, bool& allow);
  void TreeExpanded(TMemTreeNodeOx* node);
  // Rows after the tree's rows changed: the cursor stays on its record or goes to the nearest
  // shown ancestor; returns the new row when it had to move, else -1.
  int FollowTreeCursor(TMemTreeNodeOx* cursorNode, bool resync);
  void CheckTreeLoop(TMemoryRecordOx* record, const TRecDataValues& values);
  bool MoveTreeRecord(int fromIndex, int toIndex, bool checkOnly, int treeLevel);
  void ExpandTo(TMemTreeNodeOx* node);
  // The buffer of the record being inserted while it is the one read, in tree mode; else null.
  TBuf* NewTreeNodeBuffer() const;
  // Gives a just-posted record's node the tree state its insert buffer held.
  void ApplyNewTreeNodeState(TMemoryRecordOx* record, const TBuf& buffer);
  // The records rows from..to stand for in tree mode: each row's node and, under a collapsed
  // node, its hidden visible descendants, in tree order. The count costs O(depth x log siblings).
  int TreeRecordCountInRows(int from, int to);
  void ForEachTreeRecordInRows(int from, int to, const std::function<void(const TMemoryRecordOx*)>& visit);

  // view events, filters, master/detail (MemTableOxEvents.cpp)
  void ViewDataEvent(TMemoryRecordOx* record, int row, TRecordsListNotification event);
  void ViewRecordMoved(TMemoryRecordOx* record, int oldRow, int newRow);
  void SendViewEvent(int row, TMTViewEventTypeOx event, int oldRow);
  bool ViewEventsHeld() const;
  bool AcceptRecord(TMemRecViewOx* node);
  bool NeedsFilterProc() const;
  void InstallFilter();
  void ParseFilter();
  void RefilterAndFirst();
  bool DetailMode() const;
  void MasterChanged();
  void MasterClosedOrOpened();
  std::vector<TVariant> MasterValues() const;
  bool PrefilterByDetailIndex(std::vector<TMemoryRecordOx*>& candidates);
  void ProviderMasterChanged();

  // ---- state ----
  // The cooperating parts (each in its own …Int.h and .cpp) come first and go last: what
  // follows may send view events or ask the detail side while it goes.
  std::unique_ptr<TMemTableReceiversOx> receivers_;  // who hears of view rows
  std::unique_ptr<TMemTableInstantReadOx> instant_;  // nested reads that leave the cursor
  std::unique_ptr<TMemTableDetailOx> detail_;        // the master's key followed
  std::unique_ptr<TMemTableTreeCursorOx> treeCursor_;  // the cursor as tree rows change
  TMemTableDataOx* ownStore_ = nullptr;  // the child "MemTableData"
  TCustomMemTableOx* externalMemData_ = nullptr;
  std::vector<TCustomMemTableOx*> sharers_;  // tables that use this one's store
  std::unique_ptr<TRecordsViewOx> view_;
  std::unique_ptr<TMemTableTreeListOx> treeList_;
  std::unique_ptr<TStoreWatch> watch_;
  TDataDriverOx* driver_ = nullptr;
  std::unique_ptr<TMasterDataLinkOx> masterLink_;
  std::unique_ptr<TParams> params_;
  std::uint32_t epoch_ = 0;

  bool aggregatesActive_ = false;
  bool cachedUpdates_ = false;
  bool fetchAllOnOpen_ = false;
  bool readOnly_ = false;
  bool driverStructChanged_ = false;  // DriverStructChanged since the structure was last built
  bool storeDefs_ = false;
  bool streamedActive_ = false;  // Active read from a stream, applied in Loaded
  bool cursorOpen_ = false;
  bool viewFiltered_ = false;  // the view's last pass ran with a filter procedure
  TMasterDetailSideOx masterDetailSide_ = TMasterDetailSideOx::mdsOnSelfOx;
  TMemTableOptionsOx options_;
  String detailFields_;
  String sortOrder_;

  int cursor_ = -1;  // view row; -1 before the first, the row count after the last
  int viewUpdating_ = 0;
  bool resyncHeldBack_ = false;
  int internalOps_ = 0;  // own changes in progress: the framework re-reads itself afterwards
  int insertRow_ = -1;   // the view row a pending insert shows at, -1 when not inserting

  mutable std::unordered_map<const TField*, int> calcSlots_;

  std::unique_ptr<TFilterExpression> filterExpr_;
  // The filter settings last accepted, which a refused expression puts back.
  struct TFilterSettings {
    String Text;
    bool Filtered = false;
    TFilterOptions Options;
  } filterInForce_;
  bool restoringFilter_ = false;
  std::unique_ptr<TFiltersHost> filtersHost_;
  std::unique_ptr<TTableSource> tableSource_;
  std::unique_ptr<TRecordBuffer> calcScratch_;
  std::unique_ptr<TMemTableFiltersOx> extraFilters_;
  std::unique_ptr<TRecordBuffer> filterScratch_;


  std::exception_ptr lastError_;
};

// The same class with its properties published.
class TMemTableOx : public TCustomMemTableOx {
 public:
  OX_CLASS_NAME(TMemTableOx)
  using TCustomMemTableOx::TCustomMemTableOx;
};

// The blob stream of a memory table: the generic field stream, except that a commit failing when
// the stream is destroyed goes to the table's error reporting instead of being dropped.
class TMemBlobStreamOx : public TFieldBlobStream {
 public:
  OX_CLASS_NAME(TMemBlobStreamOx)
  using TFieldBlobStream::TFieldBlobStream;
  ~TMemBlobStreamOx() override;
};

}  // namespace ox
