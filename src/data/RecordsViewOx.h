// TRecordsViewOx: the ordered, filtered sequence of a store's records that a memory table's
// cursor walks. It observes the store as a notificator and keeps itself in step record by
// record (a binary search and one insert, move or erase in a block row list per change),
// rebuilding only for list-wide changes; it tells its own observers of every change in view
// rows.
// Keeping in step is in RecordsViewOxSync.cpp, rebuilding and sorting in RecordsViewOxBuild.cpp.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "orvex/data/FilterExpression.h"
#include "orvex/data/MTAggregatesOx.h"
#include "orvex/data/MemoryRecordOx.h"
#include "orvex/data/OrderByKeyOx.h"
#include "orvex/data/OrderByOx.h"
#include "orvex/data/RecordsListNotificatorOx.h"
#include "orvex/data/RecordsViewRowsOx.h"
#include "orvex/platform/core/Set.h"

namespace ox {

class TDataSet;
class TMemTableDataOx;
class TRecordsListOx;
class TRecordsViewOx;

using TUpdateStatusSet = TSet<TUpdateStatus>;

// The view node of one record: the record, the values of the dataset's calculated and lookup
// fields, and the order key the view sorts it by. The view owns its nodes; a node lives as long
// as its record is in the store and the view is attached.
class TMemRecViewOx {
 public:
  TMemRecViewOx(const TMemRecViewOx&) = delete;
  TMemRecViewOx& operator=(const TMemRecViewOx&) = delete;
  ~TMemRecViewOx() = default;

  TMemoryRecordOx* Rec() const { return record_; }
  // One value per dataset field (see TRecordsViewOx::UpdateFields); calculated and lookup
  // fields read and write their slot here. Made on first use: a table without such fields
  // keeps none.
  TRecDataValues& LookupBuffer();
  const TRecDataValues& LookupBuffer() const { return tail_ && tail_->Lookup ? *tail_->Lookup : NoValues(); }
  // The position in the view's sorted list as of the last UpdateSortedListIndexes.
  int SortedIndex() const { return sortedIndex_; }
  // Whether the record passes the view's filter (is in the visible list).
  bool InVisibleList() const { return visible_; }
  bool Locked() const { return locked_; }
  void SetLocked(bool value) { locked_ = value; }

 private:
  friend class TRecordsViewOx;
  explicit TMemRecViewOx(TMemoryRecordOx* record) : record_(record) {}
  static const TRecDataValues& NoValues();
  void SetLookupSize(int count);

  // What a node holds beyond its head: the values of the order items after the encoded ones,
  // the calculated and lookup fields' values and, when the key outgrows the head, all its
  // bytes, which follow the struct in the same allocation. A tail outlives a change of order,
  // so that sorting again reuses it.
  struct TKeyTail {
    std::vector<TVariant> Rest;
    std::unique_ptr<TRecDataValues> Lookup;
    bool HasRest = false;
    std::uint32_t Capacity = 0;  // room for key bytes after the struct
    std::uint32_t Size = 0;      // the key's length when it outgrew the head
    char* Bytes() { return reinterpret_cast<char*>(this + 1); }
    const char* Bytes() const { return reinterpret_cast<const char*>(this + 1); }
  };
  struct TKeyTailDelete {
    void operator()(TKeyTail* tail) const noexcept;
  };
  // A tail with room for `room` key bytes, taking over the old one's lookup values.
  void RenewTail(std::size_t room);

  // A node is small and mostly flat, so that a million of them are quick to make: everything
  // an unordered view without calculated fields does not need lies behind a pointer.
  TMemoryRecordOx* record_;
  // The byte key of the order's leading items (OrderByKeyOx.h) and the values of the items
  // after them, both taken when the record last changed: the lists stay sorted by what is
  // cached here, so a record being edited in place can still be found by binary search. The
  // key's first 16 bytes are the head, two big-endian words: a search decides most comparisons
  // there, and a key that fits needs nothing more.
  std::unique_ptr<TKeyTail, TKeyTailDelete> tail_;
  std::uint64_t head_[2] = {0, 0};
  int sortedIndex_ = -1;
  // The key's length while it fits the head, else kLongKey (the length is in the tail): a
  // byte here keeps the node at 40 bytes.
  static constexpr std::uint8_t kLongKey = 0xFF;
  std::uint8_t headSize_ = 0;
  bool visible_ = false;
  bool locked_ = false;
  std::uint32_t KeySize() const { return headSize_ != kLongKey ? headSize_ : tail_->Size; }
};

// What tree mode plugs into the view; the memory tree list implements it. While a tree is set
// and ViewAsTreeList is on, rows are the tree's visible-expanded nodes and every change is
// reported as a list change once the tree has taken it.
class IRecordsViewTreeOx {
 public:
  virtual ~IRecordsViewTreeOx() = default;
  // Builds the tree from the view's sorted list (RefreshFilteredRecsTreeList).
  virtual void Rebuild() = 0;
  // Store changes, after the view's own lists took them.
  virtual void NodeAdded(TMemRecViewOx* node) = 0;
  virtual void NodeChanged(TMemRecViewOx* node) = 0;
  virtual void NodeRemoving(TMemRecViewOx* node) = 0;
  // Sorts every parent's children by the view's order.
  virtual void Sort() = 0;
  virtual int RowCount() = 0;
  virtual TMemRecViewOx* RowNode(int row) = 0;
  // -1 when the node is not on a row.
  virtual int RowOfNode(const TMemRecViewOx* node) = 0;
  // The visible nodes regardless of expansion: what aggregates count.
  virtual int AccountableCount() = 0;
  virtual TMemRecViewOx* AccountableNode(int index) = 0;
};

// The view's records for filter expressions and aggregates: a record is a TMemRecViewOx*, fields
// are the store's data fields, the accountable records are the view's.
class TRecordsViewRecordSourceOx : public IFilterRecordSource {
 public:
  explicit TRecordsViewRecordSourceOx(const TRecordsViewOx& view) : view_(view) {}
  int FieldIndex(std::string_view name) const override;
  TFieldType FieldType(int index) const override;
  const TVariant& FieldValue(const void* record, int index, TVariant& scratch) const override;
  bool FieldText(const void* record, int index, std::string_view& out) const override;
  int AccountableRecordCount() const override;
  const void* AccountableRecord(int index) const override;

 private:
  const TRecordsViewOx& view_;
};

using TRecordsViewFilterProcOx = std::function<bool(TRecordsViewOx* sender, TMemoryRecordOx* record, TMemRecViewOx* node)>;
using TRecordsViewCompareProcOx =
    std::function<int(TRecordsViewOx* sender, TMemoryRecordOx* a, TMemoryRecordOx* b, std::intptr_t paramSort)>;
using TRecordsViewCompareNodesProcOx =
    std::function<int(TRecordsViewOx* sender, TMemRecViewOx* a, TMemRecViewOx* b, std::intptr_t paramSort)>;

class TRecordsViewOx : public TRecordsListNotificatorOx, public TNotificatorHostOx {
 public:
  OX_CLASS_NAME(TRecordsViewOx)
  explicit TRecordsViewOx(TComponent* owner = nullptr);
  ~TRecordsViewOx() override;

  // The store observed; attaching builds the view. Detaching empties it.
  void SetDataObject(TNotificatorHostOx* host);
  // nullptr while detached (or after the store died).
  TMemTableDataOx* MemTableData() const;
  TRecordsListOx* RecordsList() const;
  // The memory table served (for filter procedures and UpdateFields); optional.
  TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(TDataSet* dataSet) { dataSet_ = dataSet; }

  // ---- access -------------------------------------------------------------------------------
  // Rows of the cursor: the visible list (in tree mode the tree's rows).
  int ViewItemsCount() const;
  // The records aggregates count: the visible list, or the tree's accountable nodes.
  int AccountableItemsCount() const;
  // EListError "List index out of bounds (%d)" for a row outside the view.
  TMemoryRecordOx* GetViewRecord(int row) const;
  TMemRecViewOx* GetRecordView(int row) const;
  TMemoryRecordOx* GetAccountableRecord(int index) const;
  TMemRecViewOx* GetAccountableView(int index) const;
  // The row of the record, -1 when it is not shown; a binary search by the cached order.
  int IndexOfRec(const TMemoryRecordOx* record) const;
  // The node of a record of the observed store, nullptr for any other.
  TMemRecViewOx* FindRecView(const TMemoryRecordOx* record) const;
  // Whether rows are store positions and the view keeps no node per record (no order, no
  // filter, no tree, no lookup values): FindRecView then makes a node on demand, which a caller
  // after a row alone (IndexOfRec) need not ask for.
  bool ShowsStoreOrder() const { return plain_ && Live(); }
  // The sorted list: every record of the store in view order, shown or not.
  int SortedListCount() const;
  TMemRecViewOx* GetSortedListItem(int index) const;
  int IndexOfSortedListRec(const TMemoryRecordOx* record) const;
  // Gives every node its current SortedIndex.
  void UpdateSortedListIndexes();
  TMemoryRecordOx* GetRec(int row) const { return GetViewRecord(row); }
  TVariant GetValue(int row, int fieldIndex) const;
  // Through the records list, so indexes and observers hear of it.
  void SetValue(int row, int fieldIndex, const TVariant& value);
  // The values before the pending change (OldData, else the edit copy, else the current).
  TRecDataValues GetOldRecVals(int row) const;

  // ---- changes (forwarded to the records list) -------------------------------------------------
  TMemoryRecordOx* NewRecord();
  int AddRecord(TMemoryRecordOx* record);
  // Before the record shown at `row` (at the end for row == ViewItemsCount(), at store position
  // 0 in an empty view; in tree mode after the record of the row above).
  void InsertRecord(int row, TMemoryRecordOx* record);
  void DeleteRecord(int row);
  void SetRec(int row, const TMemoryRecordOx& from);
  void RevertRecord(int row);
  void RefreshRecord(int row, const TMemoryRecordOx& from);
  void MergeChangeLog();
  void CancelUpdates();
  // The cached-updates switch the records list gets while no lock is held (default true).
  bool CachedUpdates() const { return cachedUpdates_; }
  void SetCachedUpdates(bool value);
  // While locked, the records list works without cached updates; the last unlock gives it the
  // view's switch back.
  void LockCachedUpdates();
  void UnlockCachedUpdates();
  int CachedUpdatesLockCount() const { return cachedUpdatesLock_; }

  // ---- ordering and filtering ---------------------------------------------------------------
  const String& SortOrder() const { return sortOrder_; }
  // Parses (OnParseOrderByStr when set, else against the store's fields) and re-sorts both
  // lists with a list-changed event. The order-string errors of OrderByOx.h leave the previous
  // order in force.
  void SetSortOrder(const String& value);
  const TRecordsViewOrderByList& OrderByList() const { return order_; }
  bool SortOrderCaseInsensitive() const { return sortOrderCaseIns_; }
  void SetSortOrderCaseInsensitive(bool value);
  // Default usUnmodified, usModified, usInserted; setting it rebuilds the view.
  TUpdateStatusSet StatusFilter() const { return statusFilter_; }
  void SetStatusFilter(TUpdateStatusSet value);

  // Rebuilds the lists from the store and filters every record again. With a SortOrder (or when
  // asked) a list-changed event follows. A filter pass that raises is reported once, after the
  // view is whole: to OnFilterError when set, else by raising the first error.
  void RefreshFilteredRecsList(bool notifyListChanged = true);
  // The same in tree mode: the tree rebuilds from the sorted list.
  void RefreshFilteredRecsTreeList();
  // Re-sorts both lists by the current order (after a change of what OnCompareRecords or the
  // lookup buffers compare).
  void QuickSort();
  // Makes `compare` (with `paramSort`) the view's OnCompareRecords and sorts by it.
  void SortData(std::intptr_t paramSort, TRecordsViewCompareProcOx compare);
  // Stops a running filter pass after the current record; the pass leaves the visible list
  // empty. Callable from the filter itself or another thread.
  void AbortFilter() { filterAborted_.store(true, std::memory_order_relaxed); }
  bool FilterAborted() const { return filterAborted_.load(std::memory_order_relaxed); }
  // While the count is above zero the view does not follow store changes; the last enable
  // rebuilds it when anything was missed.
  void InstantDisableFilter();
  void InstantEnableFilter();
  int DisableFilterCount() const { return disableFilterCount_; }
  // Whether a record passes: its status is in StatusFilter and OnFilterRecord accepts it.
  bool RecordPasses(TMemRecViewOx* node);

  // Sizes every lookup buffer to the dataset's field count and recomputes them.
  void UpdateFields();
  void SetLookupBufferSize(int count);
  int LookupBufferSize() const { return lookupBufferSize_; }
  // OnCalcLookupBuffer for every node.
  void UpdateAllLookupBuffer();
  // Recomputes the aggregates over the accountable records.
  void CalcAggrFieldFunc();
  TMTAggregatesOx& Aggregates() { return *aggregates_; }

  // The view order of two nodes of this view: the order items, then store position.
  int CompareRecViews(const TMemRecViewOx* a, const TMemRecViewOx* b) const;

  // What the view did behind its answers, for tests and tuning; nothing reads it to decide.
  struct TStats {
    int Scans = 0;  // row lookups that scanned a list instead of searching it (a caller's
                    // comparison, or order values that changed unseen)
  };
  TStats Stats() const { return {scanCount_}; }

  // Set by every view event; callers clear it to tell whether the view changed meanwhile.
  bool CatchChanged() const { return catchChanged_; }
  void SetCatchChanged(bool value) { catchChanged_ = value; }

  // Filter expressions and aggregates read records through this source (by default the store's
  // fields of each node); the memory table substitutes one that knows its dataset fields.
  const IFilterRecordSource& RecordSource() const { return recordSource_ ? *recordSource_ : ownSource_; }
  void SetRecordSource(const IFilterRecordSource* source);

  // ---- tree mode hooks ------------------------------------------------------------------------
  bool ViewAsTreeList() const { return viewAsTreeList_ && tree_; }
  void SetViewAsTreeList(bool value);
  IRecordsViewTreeOx* Tree() const { return tree_; }
  void SetTree(IRecordsViewTreeOx* tree);

  // ---- callbacks ------------------------------------------------------------------------------
  TRecordsViewFilterProcOx OnFilterRecord;
  // Replaces the order items' comparison (store position still breaks ties). Without byte keys
  // the lists cannot be searched by a record's old values, so finding a changed record's old
  // row costs a scan instead of a binary search; and a record with an edit under way compares
  // by the values it holds, so records added meanwhile are placed against those.
  TRecordsViewCompareProcOx OnCompareRecords;
  std::intptr_t ParamSort = 0;
  TRecordsViewCompareNodesProcOx OnCompareTreeNode;
  // Reports a long sort of a new order (from kSortProgressFrom records): `done` of `total` steps
  // (keys computed, then records placed). Returning false cancels it: EAbort "Sorting was
  // cancelled", and the view keeps the order it had, rows and all.
  std::function<bool(std::int64_t done, std::int64_t total)> OnSortProgress;
  static constexpr std::size_t kSortProgressFrom = 100000;
  // Supplies the candidates of a rebuild (the detail records an index found); false to test every
  // record.
  std::function<bool(TRecordsViewOx* sender, std::vector<TMemoryRecordOx*>& candidates)> OnGetPrefilteredList;
  std::function<void(TRecordsViewOx* sender, const String& orderByStr, TRecordsViewOrderByList& list)> OnParseOrderByStr;
  std::function<void(TRecordsViewOx* sender, TMemRecViewOx* node)> OnCalcLookupBuffer;
  // A view event: the record, its row and the kind (rlnRecAddedOx for a row inserted,
  // rlnRecChangedOx, rlnRecDeletedOx, rlnListChangedOx with row -1).
  std::function<void(TRecordsViewOx* sender, TMemoryRecordOx* record, int row, TRecordsListNotification event)>
      OnViewDataEvent;
  std::function<void(TRecordsViewOx* sender, TMemoryRecordOx* record, int oldRow, int newRow)> OnViewRecordMovedEvent;
  // The errors of one filter pass (or one record's test while keeping in step), once.
  std::function<void(TRecordsViewOx* sender, const TFilterErrorSink& errors)> OnFilterError;
  // While OnFilterError runs: true when it reports a pass the caller asked for
  // (RefreshFilteredRecsList), which a handler may raise from; false when the errors were met
  // while following the store, where raising would cut the store's notification short and
  // leave a change half told.
  bool FilterErrorsMayRaise() const { return reportMayRaise_; }

  // ---- notificator protocol -------------------------------------------------------------------
  void RecordMoved(TMemoryRecordOx* record, int oldIndex, int newIndex) override;
  void StructChanged() override;
  int FetchRecords(int count) override;
  bool HasApplyUpdates() const override;
  void ApplyUpdates(TMemTableDataOx* changeLog) override;
  void DataEvent(TMemoryRecordOx* record, int index, TRecordsListNotification action) override;

 protected:
  void RecordAdded(TMemoryRecordOx* record, int index) override;
  void RecordChanged(TMemoryRecordOx* record, int index) override;
  void RecordDeleted(TMemoryRecordOx* record, int index) override;
  void ListChanged() override;

 private:
  // Nodes come from blocks, so a million of them cost a thousand allocations (one, when a
  // rebuild makes them) and sit in store order in memory, which the sequential filter pass
  // likes.
  struct TNodePool {
    static constexpr std::size_t kBlockNodes = 1024;
    std::vector<std::unique_ptr<std::byte[]>> blocks;
    std::vector<void*> free;

    void* Take() {
      if (free.empty()) {
        // Left uninitialised: every slot is constructed before use.
        auto block = std::make_unique_for_overwrite<std::byte[]>(kBlockNodes * sizeof(TMemRecViewOx));
        for (std::size_t i = kBlockNodes; i-- > 0;) free.push_back(block.get() + i * sizeof(TMemRecViewOx));
        blocks.push_back(std::move(block));
      }
      void* p = free.back();
      free.pop_back();
      return p;
    }
    // Room for `count` nodes side by side, for a rebuild that makes them all at once; slots
    // freed later go to the free list like any other.
    std::byte* TakeRun(std::size_t count) {
      blocks.push_back(std::make_unique_for_overwrite<std::byte[]>(count * sizeof(TMemRecViewOx)));
      return blocks.back().get();
    }
    void Give(void* p) { free.push_back(p); }
  };
  struct TPending {
    bool Defined = false;
    TRecordsListNotification Event = TRecordsListNotification::rlnListChangedOx;
    TMemoryRecordOx* Record = nullptr;
    int Row = -1;
  };
  // How a search sees store positions (doubled, so a removed record can sit between two).
  struct TPosMap {
    int Target2 = 0;    // the searched node's doubled position
    int MovedFrom = -1; // with a move: others' positions before it
    int MovedTo = -1;
  };

  // While the view shows every record in store order (no order, no filter, no tree, no
  // lookup values) it keeps no list and no node per record: rows are store positions, and a
  // node is made only when someone asks for one (lazy_), so a million loaded records cost the
  // view nothing. Anything that needs nodes for all records makes them first (Materialize).
  bool PlainFits() const;
  void EnterPlain();
  // Hands the nodes made on demand to byStore_, out of step, for a rebuild to take over.
  void LeavePlain();
  // Nodes for every record, all shown in store order, with no filter pass.
  void Materialize();
  TMemRecViewOx* LazyNode(TMemoryRecordOx* record) const;
  bool PlainEventFits(const TMemoryRecordOx* record) const;
  // A record of the observed store, in it (what FindRecView checks).
  bool ShowsStoreRecord(const TMemoryRecordOx* record) const;
  const TRecordsListOx& PlainList() const;

  // Attached to the store it was built for (a store that died, or a detach behind the view's
  // back, leaves it empty without touching the nodes' records).
  bool Live() const;
  bool HasOrder() const { return !order_.Empty() || static_cast<bool>(OnCompareRecords); }

  // Node life (RecordsViewOxBuild.cpp).
  TMemRecViewOx* MakeNode(TMemoryRecordOx* record);
  void FreeNode(TMemRecViewOx* node);
  void ClearLists();
  void ComputeKey(TMemRecViewOx* node);
  static constexpr std::size_t kKeyHead = 16;  // key bytes held in a node's head
  // The node's key bytes (a short key is spelled out from the head into `buffer`).
  static std::string_view KeyBytes(const TMemRecViewOx* node, char (&buffer)[kKeyHead]);
  void ComputeKeys(const std::vector<TMemRecViewOx*>& nodes);
  void CalcLookup(TMemRecViewOx* node);
  TVariant ItemValue(const TMemRecViewOx* node, const TOrderByItemOx& item) const;
  void SetOrder(TRecordsViewOrderByList order);
  // The sort's progress hook while a new order is applied; raises the cancel.
  void SortProgressStep(std::int64_t steps);
  void SortLists();
  void SortNodes(std::vector<TMemRecViewOx*>& nodes);
  void Rebuild(bool keysDirty);
  // One rebuild; with `trustAlignment` the check that the nodes still match the store rides on
  // the filter pass (one walk over the nodes instead of two) and a mismatch returns false with
  // nothing shown, for a rebuild that checks first.
  bool RebuildOnce(bool keysDirty, bool trustAlignment);
  // Gives byStore_ one node per store record in store order, keeping its first `kept` nodes
  // and any other whose record is still there; the row lists are left empty.
  void RenewNodes(std::size_t kept);
  void ResolveStore();
  void ReportFilterErrors(bool raise);
  void ParseOrder(const String& text, bool caseIns, TRecordsViewOrderByList& out) const;

  // Keeping in step (RecordsViewOxSync.cpp).
  bool UsesKeys() const { return !OnCompareRecords; }
  int CompareForSearch(const TMemRecViewOx* target, const TMemRecViewOx* other, const TPosMap& pos) const;
  // Where the node goes in `list` (leaving out the element at `skip`, when not -1): 0 before a
  // greater first element, the end after a lesser last one, the hint when it fits there, else
  // by binary search.
  int FindInsertRow(const TViewRowListOx& list, const TMemRecViewOx* node, const TPosMap& pos,
                    int hint, int skip = -1) const;
  int FindRow(const TViewRowListOx& list, const TMemRecViewOx* node, const TPosMap& pos) const;
  TMemRecViewOx* NodeAt(TMemoryRecordOx* record, int index) const;
  bool PassesForEvent(TMemRecViewOx* node);
  void SetPending(TRecordsListNotification event, TMemoryRecordOx* record, int row);
  void SendMoved(TMemoryRecordOx* record, int oldRow, int newRow);
  void PostPending();
  void Missed();
  void RemoveNode(TMemRecViewOx* node, const TPosMap& pos, bool notify);
  void PruneDeadNodes();
  // Errors of one record's test while keeping in step go to OnFilterError only: raising would
  // cut the store's notification short.
  void ReportEventErrors();
  int RowOfNode(const TMemRecViewOx* node) const;
  int CompareNodeValues(const TMemRecViewOx* a, const TMemRecViewOx* b) const;
  void CheckRow(int row) const;

  TMemTableDataOx* store_ = nullptr;
  TDataSet* dataSet_ = nullptr;
  std::unique_ptr<TNodePool> pool_;
  std::vector<TMemRecViewOx*> byStore_;  // aligned with store positions; owns the nodes
  bool plain_ = false;
  mutable std::unordered_map<const TMemoryRecordOx*, TMemRecViewOx*> lazy_;  // owns them while plain_
  TViewRowListOx sorted_;   // every node in view order
  // The nodes that pass, in view order. While every node passes (the usual case without a
  // filter) the visible rows are the sorted list itself and visible_ stays empty: a million
  // rows then keep one list of pointers, not two.
  TViewRowListOx visible_;
  bool shownAll_ = false;
  const TViewRowListOx& Visible() const { return shownAll_ ? sorted_ : visible_; }
  // Gives visible_ rows of its own (a copy of the sorted list) before it starts to differ.
  void Unshare();
  void ClearVisible() {
    visible_.clear();
    shownAll_ = false;
  }
  // The visible rows become `shown` (passing nodes in view order).
  void SetVisible(const std::vector<TMemRecViewOx*>& shown);
  bool storeAligned_ = true;             // byStore_ matches the store (false after missed events)
  bool sortedIndexesValid_ = false;

  String sortOrder_;
  TRecordsViewOrderByList order_;
  // A running order change's progress: steps so far and in all, -1 total when not reporting.
  std::int64_t sortSteps_ = 0, sortStepsTotal_ = -1, sortStepsReported_ = 0;
  TOrderByKeyEncoderOx encoder_;
  bool sortOrderCaseIns_ = false;
  TUpdateStatusSet statusFilter_{TUpdateStatus::usUnmodified, TUpdateStatus::usModified, TUpdateStatus::usInserted};

  bool cachedUpdates_ = true;
  int cachedUpdatesLock_ = 0;
  bool catchChanged_ = false;
  std::atomic<bool> filterAborted_{false};
  int disableFilterCount_ = 0;
  mutable int scanCount_ = 0;
  bool missedEvents_ = false;
  int lookupBufferSize_ = 0;
  TPending pending_;
  String keyScratch_;  // ComputeKey's buffer
  TFilterErrorSink filterErrors_;
  bool inPass_ = false;  // a rebuild's filter pass is running
  bool reportMayRaise_ = false;  // see FilterErrorsMayRaise
  // Record to node, built only while byStore_ is out of step with the store.
  mutable std::unique_ptr<std::unordered_map<const TMemoryRecordOx*, TMemRecViewOx*>> nodeIndex_;

  std::unique_ptr<TMTAggregatesOx> aggregates_;
  TRecordsViewRecordSourceOx ownSource_;
  const IFilterRecordSource* recordSource_ = nullptr;
  bool viewAsTreeList_ = false;
  IRecordsViewTreeOx* tree_ = nullptr;
};

}  // namespace ox
