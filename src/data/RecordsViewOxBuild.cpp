// The records view's nodes, order keys, sorting and full rebuild; split from RecordsViewOx.cpp,
// which keeps access and forwarded changes, while RecordsViewOxSync.cpp follows single store
// events. A rebuild keeps the nodes of records that are still there (no allocation, and keys
// kept when nothing can have changed unseen); sorting compares fixed-width key prefixes first.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "data/MemTableDataOx.h"
#include "data/RecordsListOx.h"
#include "data/RecordsViewOx.h"
#include "platform/core/Exception.h"

namespace ox {

TMemRecViewOx* TRecordsViewOx::MakeNode(TMemoryRecordOx* record) {
  if (!pool_) pool_ = std::make_unique<TNodePool>();
  void* memory = pool_->Take();
  TMemRecViewOx* node;
  try {
    node = new (memory) TMemRecViewOx(record);
    node->lookup_.assign(static_cast<std::size_t>(lookupBufferSize_), TVariant::Null());
  } catch (...) {
    pool_->Give(memory);
    throw;
  }
  return node;
}

void TRecordsViewOx::FreeNode(TMemRecViewOx* node) {
  node->~TMemRecViewOx();
  pool_->Give(node);
}

void TRecordsViewOx::ClearLists() {
  visible_.clear();
  sorted_.clear();
  for (TMemRecViewOx* node : byStore_) FreeNode(node);
  byStore_.clear();
  byStore_.shrink_to_fit();
  pool_.reset();
  nodeIndex_.reset();
  storeAligned_ = true;
  sortedIndexesValid_ = false;
}

void TRecordsViewOx::ResolveStore() { store_ = dynamic_cast<TMemTableDataOx*>(DataObject()); }

void TRecordsViewOx::CalcLookup(TMemRecViewOx* node) {
  if (OnCalcLookupBuffer) OnCalcLookupBuffer(this, node);
}

const TVariant& TRecordsViewOx::ItemValue(const TMemRecViewOx* node, const TOrderByItemOx& item) const {
  static const TVariant null = TVariant::Null();
  if (item.MTFieldIndex >= 0) {
    const TRecDataValues& data = node->record_->Data();
    return static_cast<std::size_t>(item.MTFieldIndex) < data.size() ? data[static_cast<std::size_t>(item.MTFieldIndex)]
                                                                      : null;
  }
  if (item.FieldIndex >= 0 && static_cast<std::size_t>(item.FieldIndex) < node->lookup_.size())
    return node->lookup_[static_cast<std::size_t>(item.FieldIndex)];
  return null;
}

namespace {

// Eight bytes of a key from `from` on as a big-endian word, zero past the end.
std::uint64_t KeyWord(const String& key, std::size_t from) {
  std::uint64_t w = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    const std::size_t at = from + i;
    w = (w << 8) | (at < key.size() ? static_cast<unsigned char>(key[at]) : 0u);
  }
  return w;
}

}  // namespace

void TRecordsViewOx::ComputeKey(TMemRecViewOx* node) {
  node->key_.clear();
  node->head_[0] = node->head_[1] = 0;
  node->rest_.reset();
  if (!UsesKeys()) return;
  const std::vector<TOrderByItemOx>& items = order_.ItemList();
  const int encoded = encoder_.EncodedCount();
  for (int i = 0; i < encoded; ++i) encoder_.AppendItem(i, ItemValue(node, items[static_cast<std::size_t>(i)]), node->key_);
  node->head_[0] = KeyWord(node->key_, 0);
  node->head_[1] = KeyWord(node->key_, 8);
  if (encoded < static_cast<int>(items.size())) {
    node->rest_ = std::make_unique<std::vector<TVariant>>();
    for (std::size_t i = static_cast<std::size_t>(encoded); i < items.size(); ++i)
      node->rest_->push_back(ItemValue(node, items[i]));
  }
}

void TRecordsViewOx::ComputeKeys(const std::vector<TMemRecViewOx*>& nodes) {
  for (TMemRecViewOx* node : nodes) ComputeKey(node);
}

// ---- sorting ---------------------------------------------------------------------------------

namespace {

// A node with the first 24 bytes of its key as three big-endian words: most comparisons of a
// sort end here without touching the node.
struct TSortEntry {
  std::uint64_t W[3];
  int Pos;
  TMemRecViewOx* Node;
};

std::uint64_t Word(const String& key, std::size_t from) {
  std::uint64_t w = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    const std::size_t at = from + i;
    w = (w << 8) | (at < key.size() ? static_cast<unsigned char>(key[at]) : 0u);
  }
  return w;
}

// A stable bottom-up merge sort that stays inside its arrays whatever the comparison answers
// (std::sort may not, for a comparison that is not a strict weak order) and leaves `items` a
// permutation of itself when the comparison throws.
template <typename T, typename Less>
void SafeMergeSort(std::vector<T>& items, Less less) {
  const std::size_t n = items.size();
  if (n < 2) return;
  std::vector<T> buffer(n);
  std::vector<T>* from = &items;
  std::vector<T>* to = &buffer;
  for (std::size_t width = 1; width < n; width *= 2) {
    for (std::size_t lo = 0; lo < n; lo += 2 * width) {
      const std::size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
      std::size_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi) (*to)[k++] = less((*from)[j], (*from)[i]) ? (*from)[j++] : (*from)[i++];
      while (i < mid) (*to)[k++] = (*from)[i++];
      while (j < hi) (*to)[k++] = (*from)[j++];
    }
    std::swap(from, to);
  }
  if (from != &items) items.swap(buffer);
}

}  // namespace

void TRecordsViewOx::SortNodes(std::vector<TMemRecViewOx*>& nodes) {
  if (nodes.size() < 2) return;
  const bool plainKeys = UsesKeys() && encoder_.EncodedCount() == order_.Count();
  if (!plainKeys) {
    // Custom comparisons and value-compared items: every comparison goes to the rules.
    SafeMergeSort(nodes, [this](const TMemRecViewOx* a, const TMemRecViewOx* b) { return CompareRecViews(a, b) < 0; });
    return;
  }
  std::vector<TSortEntry> entries(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    TMemRecViewOx* node = nodes[i];
    entries[i] = {{node->head_[0], node->head_[1], Word(node->key_, 16)}, node->record_->Index(), node};
  }
  // Byte keys plus position form a strict total order, so std::sort is safe here.
  std::sort(entries.begin(), entries.end(), [](const TSortEntry& a, const TSortEntry& b) {
    if (a.W[0] != b.W[0]) return a.W[0] < b.W[0];
    if (a.W[1] != b.W[1]) return a.W[1] < b.W[1];
    if (a.W[2] != b.W[2]) return a.W[2] < b.W[2];
    const String& ka = a.Node->key_;
    const String& kb = b.Node->key_;
    if (ka.size() > 24 || kb.size() > 24) {
      const int c = ka.compare(kb);
      if (c != 0) return c < 0;
    }
    return a.Pos < b.Pos;
  });
  for (std::size_t i = 0; i < nodes.size(); ++i) nodes[i] = entries[i].Node;
}

void TRecordsViewOx::SortLists() {
  if (!Live()) return;
  std::vector<TMemRecViewOx*> nodes = byStore_;
  if (HasOrder()) SortNodes(nodes);
  sorted_.Assign(nodes);
  // The visible list is the sorted list's passing nodes, in the same order.
  std::vector<TMemRecViewOx*> shown;
  for (TMemRecViewOx* node : nodes)
    if (node->visible_) shown.push_back(node);
  visible_.Assign(shown);
  UpdateSortedListIndexes();
  if (ViewAsTreeList()) tree_->Sort();
  SetPending(TRecordsListNotification::rlnListChangedOx, nullptr, -1);
  PostPending();
}

void TRecordsViewOx::SetOrder(TRecordsViewOrderByList order) {
  // Collators are prepared before anything changes, so a failure leaves the old order.
  TOrderByKeyEncoderOx encoder(order);
  order_ = std::move(order);
  encoder_ = std::move(encoder);
  if (!Live()) return;
  ComputeKeys(byStore_);
  SortLists();
}

void TRecordsViewOx::QuickSort() {
  if (!Live()) return;
  ComputeKeys(byStore_);
  SortLists();
}

void TRecordsViewOx::SortData(std::intptr_t paramSort, TRecordsViewCompareProcOx compare) {
  OnCompareRecords = std::move(compare);
  ParamSort = paramSort;
  QuickSort();
}

// ---- rebuilding ------------------------------------------------------------------------------

void TRecordsViewOx::Rebuild(bool keysDirty) {
  ResolveStore();
  nodeIndex_.reset();
  if (!store_) {
    ClearLists();
    return;
  }
  TRecordsListOx& list = *store_->RecordsList();
  const int count = list.Count();

  bool same = storeAligned_ && byStore_.size() == static_cast<std::size_t>(count);
  for (int i = 0; same && i < count; ++i) same = byStore_[static_cast<std::size_t>(i)]->record_ == list.GetRec(i);
  std::vector<TMemRecViewOx*> fresh;
  if (!same) {
    // Old nodes are matched by address only: their records may be gone, so none is read, and a
    // node that meets a new record at a reused address is computed again below like all others.
    std::unordered_map<const TMemoryRecordOx*, TMemRecViewOx*> old;
    old.reserve(byStore_.size());
    for (TMemRecViewOx* node : byStore_) old.emplace(node->record_, node);
    std::vector<TMemRecViewOx*> next;
    next.reserve(static_cast<std::size_t>(count));
    try {
      for (int i = 0; i < count; ++i) {
        TMemoryRecordOx* record = list.GetRec(i);
        auto it = old.find(record);
        if (it != old.end()) {
          next.push_back(it->second);
          old.erase(it);
        } else {
          next.push_back(MakeNode(record));
        }
      }
    } catch (...) {
      for (TMemRecViewOx* node : next) old.emplace(node->record_, node);
      visible_.clear();
      sorted_.clear();
      byStore_.clear();
      for (auto& [record, node] : old) FreeNode(node);
      throw;
    }
    visible_.clear();
    sorted_.clear();
    for (auto& [record, node] : old) FreeNode(node);
    byStore_ = std::move(next);
    keysDirty = true;
  }
  storeAligned_ = true;

  if (keysDirty) {
    for (TMemRecViewOx* node : byStore_) CalcLookup(node);
    ComputeKeys(byStore_);
    std::vector<TMemRecViewOx*> nodes = byStore_;
    if (HasOrder()) SortNodes(nodes);
    sorted_.Assign(nodes);
  }
  if (keysDirty || !sortedIndexesValid_) UpdateSortedListIndexes();

  // The filter pass. Records are tested in store order, the order they lie in memory: a pass in
  // view order would jump about the heap for every record. Rows then follow the sorted list.
  for (TMemRecViewOx* node : byStore_) node->visible_ = false;
  visible_.clear();
  filterErrors_.Clear();
  filterAborted_.store(false, std::memory_order_relaxed);
  inPass_ = true;
  struct TPassGuard {
    TRecordsViewOx& view;
    bool done = false;
    ~TPassGuard() {
      view.inPass_ = false;
      if (!done) {
        for (TMemRecViewOx* node : view.byStore_) node->visible_ = false;
        view.visible_.clear();
      }
    }
  } guard{*this};

  std::vector<TMemRecViewOx*> shown;
  std::vector<TMemoryRecordOx*> candidates;
  const bool prefiltered = OnGetPrefilteredList && OnGetPrefilteredList(this, candidates);
  if (prefiltered) {
    for (TMemoryRecordOx* record : candidates) {
      if (FilterAborted()) break;
      TMemRecViewOx* node = FindRecView(record);
      if (!node || node->visible_) continue;  // not this store's, or listed twice
      if (PassesForEvent(node)) {
        node->visible_ = true;
        shown.push_back(node);
      }
    }
  } else {
    std::vector<unsigned char> passed(sorted_.size(), 0);
    for (TMemRecViewOx* node : byStore_) {
      if (FilterAborted()) break;
      if (PassesForEvent(node)) {
        node->visible_ = true;
        passed[static_cast<std::size_t>(node->sortedIndex_)] = 1;
      }
    }
    if (!FilterAborted()) {
      std::size_t i = 0;
      sorted_.ForEach([&](TMemRecViewOx* node) {
        if (passed[i++]) shown.push_back(node);
      });
    }
  }
  if (FilterAborted()) {
    for (TMemRecViewOx* node : byStore_) node->visible_ = false;
    shown.clear();
  } else if (prefiltered) {
    // Candidates come in the index's order; rows always follow the view order.
    SortNodes(shown);
  }
  visible_.Assign(shown);
  guard.done = true;
}

void TRecordsViewOx::ReportFilterErrors(bool raise) {
  if (!filterErrors_.HasError()) return;
  if (OnFilterError) {
    OnFilterError(this, filterErrors_);
  } else if (raise) {
    filterErrors_.RaiseFirst();
  }
}

void TRecordsViewOx::RefreshFilteredRecsList(bool notifyListChanged) {
  if (ViewAsTreeList()) {
    RefreshFilteredRecsTreeList();
    return;
  }
  // Lookup values are the dataset's to change unseen; store values always come with an event.
  bool lookupItems = false;
  for (const TOrderByItemOx& item : order_.ItemList()) lookupItems = lookupItems || item.MTFieldIndex < 0;
  Rebuild(lookupItems || !UsesKeys());
  if (HasOrder() || notifyListChanged) {
    SetPending(TRecordsListNotification::rlnListChangedOx, nullptr, -1);
    PostPending();
  }
  ReportFilterErrors(true);
}

void TRecordsViewOx::ListChanged() {
  if (!DataObject()) return;
  if (disableFilterCount_ > 0) {
    Missed();
    PruneDeadNodes();
    storeAligned_ = false;
    return;
  }
  Rebuild(true);
  if (ViewAsTreeList()) tree_->Rebuild();
  SetPending(TRecordsListNotification::rlnListChangedOx, nullptr, -1);
  PostPending();
  ReportFilterErrors(false);
}

void TRecordsViewOx::InstantDisableFilter() { ++disableFilterCount_; }

void TRecordsViewOx::InstantEnableFilter() {
  if (disableFilterCount_ == 0) return;
  if (--disableFilterCount_ > 0 || !missedEvents_) return;
  missedEvents_ = false;
  if (!Live()) return;
  Rebuild(true);
  if (ViewAsTreeList()) tree_->Rebuild();
  SetPending(TRecordsListNotification::rlnListChangedOx, nullptr, -1);
  PostPending();
  ReportFilterErrors(false);
}

void TRecordsViewOx::Missed() { missedEvents_ = true; }

}  // namespace ox
