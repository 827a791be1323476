// The records view's nodes, order keys, sorting and full rebuild; split from RecordsViewOx.cpp,
// which keeps access and forwarded changes, while RecordsViewOxSync.cpp follows single store
// events. A rebuild keeps the nodes of records that are still there (no allocation, and keys
// kept when nothing can have changed unseen); sorting compares fixed-width key prefixes first.
#include <algorithm>
#include <bit>
#include <iterator>
#include <cstring>
#include <memory>
#include <new>
#include <unordered_map>

#include "orvex/data/MemTableDataOx.h"
#include "orvex/data/RecordsListOx.h"
#include "orvex/data/RecordsViewOx.h"
#include "orvex/platform/core/Exception.h"

namespace ox {

TMemRecViewOx* TRecordsViewOx::MakeNode(TMemoryRecordOx* record) {
  if (!pool_) pool_ = std::make_unique<TNodePool>();
  void* memory = pool_->Take();
  TMemRecViewOx* node;
  try {
    node = new (memory) TMemRecViewOx(record);
    node->SetLookupSize(lookupBufferSize_);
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

void TRecordsViewOx::Unshare() {
  if (!shownAll_) return;
  visible_ = sorted_;
  shownAll_ = false;
}

void TRecordsViewOx::SetVisible(const std::vector<TMemRecViewOx*>& shown) {
  bool same = shown.size() == static_cast<std::size_t>(sorted_.size());
  if (same) {
    std::size_t i = 0;
    sorted_.ForEach([&](TMemRecViewOx* node) { same = same && shown[i++] == node; });
  }
  if (same) {
    visible_.clear();
    shownAll_ = true;
  } else {
    visible_.Assign(shown);
    shownAll_ = false;
  }
}

void TRecordsViewOx::ClearLists() {
  ClearVisible();
  sorted_.clear();
  // The pool's memory goes as a whole: the nodes are destroyed without returning their slots.
  for (TMemRecViewOx* node : byStore_) node->~TMemRecViewOx();
  byStore_.clear();
  byStore_.shrink_to_fit();
  for (auto& [record, node] : lazy_) node->~TMemRecViewOx();
  lazy_.clear();
  plain_ = false;
  pool_.reset();
  nodeIndex_.reset();
  storeAligned_ = true;
  sortedIndexesValid_ = false;
}

// ---- plain view ------------------------------------------------------------------------------

bool TRecordsViewOx::PlainFits() const {
  // Nodes made for a view that had them stay as they are (a node lives as long as its
  // record): only a view that holds none yet goes plain.
  if (!Live() || !byStore_.empty() || HasOrder() || ViewAsTreeList() || lookupBufferSize_ != 0 ||
      disableFilterCount_ > 0 || OnFilterRecord)
    return false;
  // As in a rebuild's uniform pass: with an empty change log every record is usUnmodified.
  if (store_->RecordsList()->HasCachedChanges() || !statusFilter_.Contains(TUpdateStatus::usUnmodified)) return false;
  std::vector<TMemoryRecordOx*> candidates;
  return !OnGetPrefilteredList || !OnGetPrefilteredList(const_cast<TRecordsViewOx*>(this), candidates);
}

bool TRecordsViewOx::PlainEventFits(const TMemoryRecordOx* record) const {
  return !OnFilterRecord && !ViewAsTreeList() && statusFilter_.Contains(record->UpdateStatus());
}

const TRecordsListOx& TRecordsViewOx::PlainList() const { return *store_->RecordsList(); }

void TRecordsViewOx::EnterPlain() {
  ClearVisible();
  sorted_.clear();
  if (!lazy_.empty()) {
    // Nodes of records that left the store unseen go; only addresses are compared.
    const TRecordsListOx& list = PlainList();
    std::unordered_map<const TMemoryRecordOx*, TMemRecViewOx*> keep;
    for (int i = 0; i < list.Count() && !lazy_.empty(); ++i) {
      auto it = lazy_.find(list.GetRec(i));
      if (it != lazy_.end()) {
        keep.emplace(it->first, it->second);
        it->second->sortedIndex_ = i;
        it->second->visible_ = true;
        lazy_.erase(it);
      }
    }
    for (auto& [record, node] : lazy_) FreeNode(node);
    lazy_ = std::move(keep);
  }
  plain_ = true;
  storeAligned_ = true;
  sortedIndexesValid_ = false;
}

void TRecordsViewOx::LeavePlain() {
  if (!plain_) return;
  byStore_.reserve(lazy_.size());
  for (auto& [record, node] : lazy_) byStore_.push_back(node);
  lazy_.clear();
  plain_ = false;
  storeAligned_ = false;
  nodeIndex_.reset();
}

void TRecordsViewOx::Materialize() {
  if (!plain_) return;
  LeavePlain();
  RenewNodes(0);
  storeAligned_ = true;
  sorted_.Assign(byStore_);
  for (std::size_t i = 0; i < byStore_.size(); ++i) {
    byStore_[i]->sortedIndex_ = static_cast<int>(i);
    byStore_[i]->visible_ = true;
  }
  sortedIndexesValid_ = true;
  visible_.clear();
  shownAll_ = true;
}

TMemRecViewOx* TRecordsViewOx::LazyNode(TMemoryRecordOx* record) const {
  auto it = lazy_.find(record);
  if (it != lazy_.end()) return it->second;
  auto* self = const_cast<TRecordsViewOx*>(this);
  // A caller walking many records (aggregates, a loop over rows) is better served by nodes in
  // store order than by a map entry each: past a sixteenth of the store the view makes them
  // all, keeping those it made already.
  constexpr std::size_t kLazyFew = 1024;
  if (lazy_.size() >= kLazyFew && lazy_.size() * 16 >= static_cast<std::size_t>(PlainList().Count())) {
    self->Materialize();
    return NodeAt(record, record->Index());
  }
  TMemRecViewOx* node = self->MakeNode(record);
  try {
    lazy_.emplace(record, node);
  } catch (...) {
    self->FreeNode(node);
    throw;
  }
  node->sortedIndex_ = record->Index();
  node->visible_ = true;
  self->CalcLookup(node);
  return node;
}

void TRecordsViewOx::ResolveStore() { store_ = dynamic_cast<TMemTableDataOx*>(DataObject()); }

void TRecordsViewOx::CalcLookup(TMemRecViewOx* node) {
  if (OnCalcLookupBuffer) OnCalcLookupBuffer(this, node);
}

TVariant TRecordsViewOx::ItemValue(const TMemRecViewOx* node, const TOrderByItemOx& item) const {
  if (item.MTFieldIndex >= 0) {
    const TMemoryRecordOx* rec = node->record_;
    return static_cast<std::size_t>(item.MTFieldIndex) < rec->ValueCount() ? rec->Value(static_cast<std::size_t>(item.MTFieldIndex))
                                                                           : TVariant::Null();
  }
  const TRecDataValues& lookup = node->LookupBuffer();
  if (item.FieldIndex >= 0 && static_cast<std::size_t>(item.FieldIndex) < lookup.size())
    return lookup[static_cast<std::size_t>(item.FieldIndex)];
  return TVariant::Null();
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

void TMemRecViewOx::TKeyTailDelete::operator()(TKeyTail* tail) const noexcept {
  tail->~TKeyTail();
  ::operator delete(tail);
}

// A million nodes feel every byte: the record, the tail, a 16-byte key head and the row facts.
static_assert(sizeof(TMemRecViewOx) <= 40, "view nodes must stay small");

void TMemRecViewOx::RenewTail(std::size_t room) {
  std::unique_ptr<TRecDataValues> lookup = tail_ ? std::move(tail_->Lookup) : nullptr;
  void* memory = ::operator new(sizeof(TKeyTail) + room);
  tail_.reset(new (memory) TKeyTail());
  tail_->Capacity = static_cast<std::uint32_t>(room);
  tail_->Lookup = std::move(lookup);
}

TRecDataValues& TMemRecViewOx::LookupBuffer() {
  if (!tail_) RenewTail(0);
  if (!tail_->Lookup) tail_->Lookup = std::make_unique<TRecDataValues>();
  return *tail_->Lookup;
}

void TMemRecViewOx::SetLookupSize(int count) {
  if (count > 0) {
    if (!tail_) RenewTail(0);
    tail_->Lookup = std::make_unique<TRecDataValues>(static_cast<std::size_t>(count), TVariant::Null());
  } else if (tail_) {
    tail_->Lookup.reset();
  }
}

void TRecordsViewOx::ComputeKey(TMemRecViewOx* node) {
  node->head_[0] = node->head_[1] = 0;
  node->headSize_ = 0;
  // Without an order of the view's own keys are not read (see ComputeKeys).
  if (!UsesKeys() || order_.Empty()) return;
  const std::vector<TOrderByItemOx>& items = order_.ItemList();
  const int encoded = encoder_.EncodedCount();
  String& key = keyScratch_;
  key.clear();
  for (int i = 0; i < encoded; ++i) {
    const TOrderByItemOx& item = items[static_cast<std::size_t>(i)];
    // Texts go from the record's bytes into the key, without a variant in between.
    std::string_view text;
    if (item.MTFieldIndex >= 0 && node->record_->TextValue(static_cast<std::size_t>(item.MTFieldIndex), text) &&
        encoder_.AppendTextItem(i, text, key))
      continue;
    encoder_.AppendItem(i, ItemValue(node, item), key);
  }
  node->head_[0] = KeyWord(key, 0);
  node->head_[1] = KeyWord(key, 8);
  const bool rest = encoded < static_cast<int>(items.size());
  const bool longKey = key.size() > kKeyHead;
  node->headSize_ = longKey ? TMemRecViewOx::kLongKey : static_cast<std::uint8_t>(key.size());
  if (!longKey && !rest) {
    if (node->tail_) node->tail_->HasRest = false;
    return;
  }
  if (!node->tail_ || (longKey && node->tail_->Capacity < key.size())) node->RenewTail(longKey ? key.size() : 0);
  TMemRecViewOx::TKeyTail& tail = *node->tail_;
  tail.Size = static_cast<std::uint32_t>(key.size());
  if (longKey) std::memcpy(tail.Bytes(), key.data(), key.size());
  tail.HasRest = rest;
  tail.Rest.clear();
  for (std::size_t i = static_cast<std::size_t>(encoded); rest && i < items.size(); ++i) tail.Rest.push_back(ItemValue(node, items[i]));
}

std::string_view TRecordsViewOx::KeyBytes(const TMemRecViewOx* node, char (&buffer)[kKeyHead]) {
  if (node->KeySize() > kKeyHead) return std::string_view(node->tail_->Bytes(), node->KeySize());
  for (std::size_t i = 0; i < kKeyHead; ++i)
    buffer[i] = static_cast<char>(node->head_[i / 8] >> (8 * (7 - i % 8)));
  return std::string_view(buffer, node->KeySize());
}

void TRecordsViewOx::ComputeKeys(const std::vector<TMemRecViewOx*>& nodes) {
  // Keys are read only under an order of the view's own, and every change of order computes
  // them all again: without one there is nothing to do.
  if (!UsesKeys() || order_.Empty()) return;
  constexpr std::size_t kBulkFrom = 16384, kSamples = 4096;
  if (nodes.size() < kBulkFrom) {
    for (TMemRecViewOx* node : nodes) ComputeKey(node);
    return;
  }
  const auto computeAll = [&] {
    constexpr std::size_t kStep = 4096;
    for (std::size_t from = 0; from < nodes.size(); from += kStep) {
      const std::size_t to = std::min(nodes.size(), from + kStep);
      for (std::size_t i = from; i < to; ++i) ComputeKey(nodes[i]);
      SortProgressStep(static_cast<std::int64_t>(to - from));
    }
  };
  struct TBulk {
    TOrderByKeyEncoderOx& Encoder;
    ~TBulk() { Encoder.EndBulk(); }
  } bulk{encoder_};
  encoder_.BeginBulk(nodes.size());
  // A fixed-seed uniform sample: strided picks can miss repeats that follow the record order.
  std::uint64_t seed = 0x2545F4914F6CDD1DULL;
  const std::vector<TOrderByItemOx>& items = order_.ItemList();
  for (std::size_t k = 0; k < kSamples; ++k) {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    const TMemRecViewOx* node = nodes[seed % nodes.size()];
    for (int i = 0; i < encoder_.EncodedCount(); ++i) {
      std::string_view text;
      const int field = items[static_cast<std::size_t>(i)].MTFieldIndex;
      if (field >= 0 && node->record_->TextValue(static_cast<std::size_t>(field), text)) encoder_.SampleText(i, text);
    }
  }
  computeAll();
}

// ---- sorting ---------------------------------------------------------------------------------

namespace {

// A node with the first 24 bytes of its key as three big-endian words: most comparisons of a
// sort end here without touching the node.
struct TSortEntry {
  std::uint64_t W[3];
  int Pos;
  std::uint32_t Size;
  TMemRecViewOx* Node;
};

std::uint64_t Word(std::string_view key, std::size_t from) {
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

// Most significant byte first over the entries' key bytes, in the order `less` gives (which
// orders by those bytes first). An entry holds a window of 24 key bytes from `base`; bytes every
// entry of a range shares are skipped without a pass of their own (keys often share long
// prefixes: "Customer 1…"), and a range equal over its whole window moves the window on (`load`
// refills it) instead of comparing whole keys pair by pair. Small ranges go to `less`. The
// entries are in `items`; the sorted range ends up there when `home` is true, else in `other`,
// so no pass copies back.
template <typename Less, typename Load, typename Tick>
void RadixSortEntries(TSortEntry* items, TSortEntry* other, std::size_t n, int depth, std::size_t base, bool home,
                      const Less& less, const Load& load, const Tick& tick) {
  constexpr std::size_t kSmall = 64;
  for (;;) {
    if (depth >= 24) {
      bool longer = false;
      for (std::size_t i = 0; i < n && !longer; ++i) longer = items[i].Size > base + 24;
      if (!longer) break;
      base += 24;
      for (std::size_t i = 0; i < n; ++i) load(items[i], base);
      depth = 0;
    }
    const int word = depth / 8;
    std::uint64_t low = ~std::uint64_t{0}, high = 0;
    for (std::size_t i = 0; i < n; ++i) {
      low = std::min(low, items[i].W[word]);
      high = std::max(high, items[i].W[word]);
    }
    if (low == high) {
      depth = (word + 1) * 8;
      continue;
    }
    depth = std::max(depth, word * 8 + std::countl_zero(low ^ high) / 8);
    if (n > kSmall) break;
    depth = 24;  // the range is sorted by comparison below
    break;
  }
  if (depth >= 24) {
    std::sort(items, items + n, [&](const TSortEntry& x, const TSortEntry& y) { return less(x, y, base); });
    if (!home) std::copy(items, items + n, other);
    tick(n);
    return;
  }
  const int shift = 56 - 8 * (depth % 8);
  const int word = depth / 8;
  std::size_t counts[256] = {};
  for (std::size_t i = 0; i < n; ++i) ++counts[(items[i].W[word] >> shift) & 0xFF];
  std::size_t starts[256], next[256];
  std::size_t at = 0;
  for (int b = 0; b < 256; ++b) {
    starts[b] = next[b] = at;
    at += counts[b];
  }
  for (std::size_t i = 0; i < n; ++i) other[next[(items[i].W[word] >> shift) & 0xFF]++] = items[i];
  // The range now lives in `other`: its home is the other way round.
  for (int b = 0; b < 256; ++b) {
    if (counts[b] > 1)
      RadixSortEntries(other + starts[b], items + starts[b], counts[b], depth + 1, base, !home, less, load, tick);
    else if (counts[b] == 1) {
      if (home) items[starts[b]] = other[starts[b]];
      tick(1);
    }
  }
}

}  // namespace

void TRecordsViewOx::SortNodes(std::vector<TMemRecViewOx*>& nodes) {
  if (nodes.size() < 2) return;
  if (!HasOrder()) {
    // Store order; keys are not kept up to date without an order.
    std::sort(nodes.begin(), nodes.end(),
              [](const TMemRecViewOx* a, const TMemRecViewOx* b) { return a->record_->Index() < b->record_->Index(); });
    return;
  }
  const bool plainKeys = UsesKeys() && encoder_.EncodedCount() == order_.Count();
  if (!plainKeys) {
    // Custom comparisons and value-compared items: every comparison goes to the rules.
    SafeMergeSort(nodes, [this](const TMemRecViewOx* a, const TMemRecViewOx* b) { return CompareRecViews(a, b) < 0; });
    return;
  }
  // Left uninitialised: every entry is written below, and zeroing two arrays of a million
  // entries costs as much as a radix pass.
  const std::size_t n = nodes.size();
  std::unique_ptr<TSortEntry[]> entries(new TSortEntry[n]), scratch(new TSortEntry[n]);
  for (std::size_t i = 0; i < n; ++i) {
    TMemRecViewOx* node = nodes[i];
    const std::uint64_t third =
        node->KeySize() > kKeyHead ? Word(std::string_view(node->tail_->Bytes(), node->KeySize()), 16) : 0;
    entries[i] = {{node->head_[0], node->head_[1], third}, node->record_->Index(), node->KeySize(), node};
  }
  // Byte keys plus position form a strict total order, so std::sort is safe on the ranges the
  // radix passes leave. Entries compared share their key bytes before `base`.
  const auto less = [](const TSortEntry& a, const TSortEntry& b, std::size_t base) {
    if (a.W[0] != b.W[0]) return a.W[0] < b.W[0];
    if (a.W[1] != b.W[1]) return a.W[1] < b.W[1];
    if (a.W[2] != b.W[2]) return a.W[2] < b.W[2];
    if (a.Size > base + 24 || b.Size > base + 24) {
      char ha[kKeyHead], hb[kKeyHead];
      const int c = KeyBytes(a.Node, ha).compare(KeyBytes(b.Node, hb));
      if (c != 0) return c < 0;
    } else if (a.Size != b.Size) {
      // Equal windows and both keys end within them: the shorter is a prefix of the longer.
      return a.Size < b.Size;
    }
    return a.Pos < b.Pos;
  };
  const auto load = [](TSortEntry& e, std::size_t base) {
    char head[kKeyHead];
    const std::string_view key = KeyBytes(e.Node, head);
    for (std::size_t w = 0; w < 3; ++w) e.W[w] = Word(key, base + 8 * w);
  };
  // Cancelling raises before `nodes` is touched.
  const auto tick = [this](std::size_t placed) { SortProgressStep(static_cast<std::int64_t>(placed)); };
  RadixSortEntries(entries.get(), scratch.get(), n, 0, 0, true, less, load, tick);
  for (std::size_t i = 0; i < n; ++i) nodes[i] = entries[i].Node;
}

void TRecordsViewOx::SortLists() {
  if (!Live()) return;
  if (plain_ && !HasOrder()) {
    UpdateSortedListIndexes();
    SetPending(TRecordsListNotification::rlnListChangedOx, nullptr, -1);
    PostPending();
    return;
  }
  Materialize();
  std::vector<TMemRecViewOx*> nodes = byStore_;
  if (HasOrder()) SortNodes(nodes);
  sorted_.Assign(nodes);
  // The visible list is the sorted list's passing nodes, in the same order.
  std::vector<TMemRecViewOx*> shown;
  for (TMemRecViewOx* node : nodes)
    if (node->visible_) shown.push_back(node);
  SetVisible(shown);
  UpdateSortedListIndexes();
  if (ViewAsTreeList()) tree_->Sort();
  SetPending(TRecordsListNotification::rlnListChangedOx, nullptr, -1);
  PostPending();
}

void TRecordsViewOx::SetOrder(TRecordsViewOrderByList order) {
  // Collators are prepared before anything changes, so a failure leaves the old order.
  TOrderByKeyEncoderOx encoder(order);
  TRecordsViewOrderByList oldOrder = std::move(order_);
  TOrderByKeyEncoderOx oldEncoder = std::move(encoder_);
  order_ = std::move(order);
  encoder_ = std::move(encoder);
  if (!Live()) return;
  if (HasOrder()) Materialize();
  struct TProgress {
    TRecordsViewOx& View;
    ~TProgress() { View.sortStepsTotal_ = -1; }
  } progress{*this};
  if (OnSortProgress && byStore_.size() >= kSortProgressFrom) {
    sortSteps_ = sortStepsReported_ = 0;
    sortStepsTotal_ = 2 * static_cast<std::int64_t>(byStore_.size());
  }
  try {
    // The rows change only once the new order is complete: a cancel or a failure before that
    // puts the old order and its keys back.
    ComputeKeys(byStore_);
    SortLists();
  } catch (...) {
    sortStepsTotal_ = -1;
    order_ = std::move(oldOrder);
    encoder_ = std::move(oldEncoder);
    ComputeKeys(byStore_);
    throw;
  }
}

void TRecordsViewOx::SortProgressStep(std::int64_t steps) {
  if (sortStepsTotal_ < 0) return;
  sortSteps_ += steps;
  if (sortSteps_ - sortStepsReported_ < 65536 && sortSteps_ < sortStepsTotal_) return;
  sortStepsReported_ = sortSteps_;
  if (!OnSortProgress(std::min(sortSteps_, sortStepsTotal_), sortStepsTotal_)) throw EAbort("Sorting was cancelled");
}

void TRecordsViewOx::QuickSort() {
  if (!Live()) return;
  if (HasOrder()) Materialize();
  ComputeKeys(byStore_);
  SortLists();
}

void TRecordsViewOx::SortData(std::intptr_t paramSort, TRecordsViewCompareProcOx compare) {
  OnCompareRecords = std::move(compare);
  ParamSort = paramSort;
  QuickSort();
}

// ---- rebuilding ------------------------------------------------------------------------------

void TRecordsViewOx::RenewNodes(std::size_t kept) {
  TRecordsListOx& list = *store_->RecordsList();
  const std::size_t count = static_cast<std::size_t>(list.Count());
  // Old nodes past the common prefix are matched by address only: their records may be gone, so
  // none is read, and a node that meets a new record at a reused address is computed again like
  // all others. Loading or appending leaves no such nodes, and no map is built.
  std::unordered_map<const TMemoryRecordOx*, TMemRecViewOx*> old;
  old.reserve(byStore_.size() - kept);
  for (std::size_t i = kept; i < byStore_.size(); ++i) old.emplace(byStore_[i]->record_, byStore_[i]);
  std::vector<TMemRecViewOx*> next;
  std::size_t made = 0;
  try {
    next.reserve(count);
    next.assign(byStore_.begin(), byStore_.begin() + static_cast<std::ptrdiff_t>(kept));
    std::size_t missing = 0;
    for (std::size_t i = kept; i < count; ++i) {
      TMemRecViewOx* node = nullptr;
      if (!old.empty()) {
        auto it = old.find(list.GetRec(static_cast<int>(i)));
        if (it != old.end()) {
          node = it->second;
          old.erase(it);
        }
      }
      next.push_back(node);
      if (!node) ++missing;
    }
    if (missing > 0) {
      // The new nodes lie side by side in store order, as the filter pass walks them.
      if (!pool_) pool_ = std::make_unique<TNodePool>();
      std::byte* run = pool_->TakeRun(missing);
      for (std::size_t i = kept; i < count; ++i) {
        if (next[i]) continue;
        auto* node = new (run + made * sizeof(TMemRecViewOx)) TMemRecViewOx(list.GetRec(static_cast<int>(i)));
        next[i] = node;
        ++made;
        node->SetLookupSize(lookupBufferSize_);
      }
    }
  } catch (...) {
    ClearVisible();
    sorted_.clear();
    // Every node made or kept so far, and the old ones nobody took, die; none is lost twice.
    for (TMemRecViewOx* node : next)
      if (node) old.emplace(node->record_, node);
    byStore_.clear();
    for (auto& [record, node] : old) FreeNode(node);
    throw;
  }
  ClearVisible();
  sorted_.clear();
  for (auto& [record, node] : old) FreeNode(node);
  byStore_ = std::move(next);
}

void TRecordsViewOx::Rebuild(bool keysDirty) {
  if (!RebuildOnce(keysDirty, true)) RebuildOnce(true, false);
}

bool TRecordsViewOx::RebuildOnce(bool keysDirty, bool trustAlignment) {
  ResolveStore();
  nodeIndex_.reset();
  if (!store_) {
    ClearLists();
    return true;
  }
  filterErrors_.Clear();
  filterAborted_.store(false, std::memory_order_relaxed);
  if (PlainFits()) {
    EnterPlain();
    return true;
  }
  LeavePlain();
  TRecordsListOx& list = *store_->RecordsList();
  const std::size_t count = static_cast<std::size_t>(list.Count());

  // A filter pass that reads every record anyway checks the nodes against the store as it goes;
  // otherwise the nodes that still lead the store are found first (addresses only compared, as
  // in RenewNodes).
  const bool verifyInPass = trustAlignment && storeAligned_ && !keysDirty && byStore_.size() == count &&
                            OnFilterRecord && !OnGetPrefilteredList;
  if (!verifyInPass) {
    std::size_t kept = 0;
    while (kept < byStore_.size() && kept < count && byStore_[kept]->record_ == list.GetRec(static_cast<int>(kept)))
      ++kept;
    if (!storeAligned_ || kept != byStore_.size() || kept != count) {
      RenewNodes(kept);
      keysDirty = true;
    }
  }
  storeAligned_ = true;

  const bool ordered = HasOrder();
  if (keysDirty) {
    for (TMemRecViewOx* node : byStore_) CalcLookup(node);
    ComputeKeys(byStore_);
    if (ordered) {
      std::vector<TMemRecViewOx*> nodes = byStore_;
      SortNodes(nodes);
      sorted_.Assign(nodes);
    } else {
      sorted_.Assign(byStore_);
    }
  }

  // The filter pass. Records are tested in store order, the order they lie in memory: a pass in
  // view order would jump about the heap for every record. Rows then follow the sorted list.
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
        view.ClearVisible();
      }
    }
  } guard{*this};
  ClearVisible();

  std::vector<TMemoryRecordOx*> candidates;
  const bool prefiltered = OnGetPrefilteredList && OnGetPrefilteredList(this, candidates);
  // Without a filter callback and with an empty change log every record is usUnmodified, so
  // the status filter answers the same for all and no record has to be read.
  const bool uniform = !prefiltered && !OnFilterRecord && !list.HasCachedChanges();
  const bool allPass = uniform && statusFilter_.Contains(TUpdateStatus::usUnmodified);
  if (keysDirty && !ordered) {
    // The sorted list was just taken from the nodes in store order: positions and flags in one
    // walk over them.
    for (std::size_t i = 0; i < byStore_.size(); ++i) {
      byStore_[i]->sortedIndex_ = static_cast<int>(i);
      byStore_[i]->visible_ = allPass;
    }
    sortedIndexesValid_ = true;
  } else {
    if (keysDirty || !sortedIndexesValid_) UpdateSortedListIndexes();
    // The filter pass below sets every node's flag itself: one walk over the nodes, not two.
    if (uniform || prefiltered)
      for (TMemRecViewOx* node : byStore_) node->visible_ = allPass;
  }

  if (uniform) {
    if (FilterAborted()) {
      if (allPass)
        for (TMemRecViewOx* node : byStore_) node->visible_ = false;
    } else if (allPass) {
      visible_.clear();
      shownAll_ = true;
    }
    guard.done = true;
    return true;
  }

  std::vector<TMemRecViewOx*> shown;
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
    for (std::size_t i = 0; i < byStore_.size(); ++i) {
      if (FilterAborted()) break;
      TMemRecViewOx* node = byStore_[i];
      if (verifyInPass && node->record_ != list.GetRec(static_cast<int>(i))) {
        // Out of step after all (the guard clears what this pass marked).
        storeAligned_ = false;
        return false;
      }
      const bool pass = PassesForEvent(node);
      node->visible_ = pass;
      if (pass) passed[static_cast<std::size_t>(node->sortedIndex_)] = 1;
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
    // The pass did not get to check every node: the next rebuild checks first.
    if (verifyInPass) storeAligned_ = false;
  } else if (prefiltered) {
    // Candidates come in the index's order; rows always follow the view order.
    SortNodes(shown);
  }
  SetVisible(shown);
  guard.done = true;
  return true;
}

void TRecordsViewOx::ReportFilterErrors(bool raise) {
  if (!filterErrors_.HasError()) return;
  if (OnFilterError) {
    reportMayRaise_ = raise;
    struct Reset {
      bool& flag;
      ~Reset() { flag = false; }
    } reset{reportMayRaise_};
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

void TRecordsViewOx::InstantDisableFilter() {
  // A plain view's rows are the store's: one that must stand still needs rows of its own.
  Materialize();
  ++disableFilterCount_;
}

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
