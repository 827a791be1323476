// The memory tree list (MemTreeListOx.h): building by key and parent reference, keeping the
// placement in step with single store changes, visibility and the flat lists.
#include "orvex/data/MemTreeListOx.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "orvex/data/MemTableDataOx.h"
#include "orvex/data/RecordsListOx.h"
#include "orvex/platform/core/Exception.h"

namespace ox {

namespace {

constexpr const char* kReferenceLoop = "Reference-loop found";

std::size_t Mix(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return static_cast<std::size_t>(x ^ (x >> 31));
}

std::size_t HashNumber(double d) {
  if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e18) return Mix(static_cast<std::uint64_t>(static_cast<std::int64_t>(d)));
  std::uint64_t bits = 0;
  std::memcpy(&bits, &d, sizeof bits);
  return Mix(bits ^ 0x5bd1e995ull);
}

// A text that reads as a plain number hashes as that number, since it compares equal to it.
bool TextAsNumber(const String& text, double& out) {
  if (text.empty() || text.size() > 40) return false;
  const char c = text[0];
  if (!(c == '-' || c == '+' || c == '.' || (c >= '0' && c <= '9'))) return false;
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return end && *end == '\0';
}

}  // namespace

bool TreeKeysEqual(const TVariant& a, const TVariant& b) {
  if (a.IsEmpty() || b.IsEmpty()) return a.IsEmpty() && b.IsEmpty();
  if (a.IsNull() || b.IsNull()) return a.IsNull() && b.IsNull();
  const TVarType ta = a.VarType(), tb = b.VarType();
  if (ta == tb && (ta == TVarType::varInteger || ta == TVarType::varInt64)) return a.RawInt() == b.RawInt();
  if (a.IsArray() || b.IsArray()) {
    if (!a.IsArray() || !b.IsArray() || a.ArrayCount() != b.ArrayCount()) return false;
    const auto& x = a.ArrayItems();
    const auto& y = b.ArrayItems();
    for (std::size_t i = 0; i < x.size(); ++i)
      if (!TreeKeysEqual(x[i], y[i])) return false;
    return true;
  }
  try {
    return VarCompareValue(a, b) == TVariantRelationship::vrEqual;
  } catch (const Exception&) {
    return false;
  }
}

std::size_t TreeKeyHash(const TVariant& v) {
  if (v.IsEmpty()) return Mix(1);
  if (v.IsNull()) return Mix(2);
  if (v.IsArray()) {
    std::size_t h = Mix(3);
    for (const TVariant& item : v.ArrayItems()) h = Mix(h ^ TreeKeyHash(item));
    return h;
  }
  const TVarType t = v.VarType();
  if (t == TVarType::varInteger || t == TVarType::varInt64) return Mix(static_cast<std::uint64_t>(v.RawInt()));
  if (v.IsText()) {
    const String* text = v.TextPtr();
    double d = 0;
    if (text && TextAsNumber(*text, d)) return HashNumber(d);
    return text ? std::hash<String>{}(*text) : Mix(4);
  }
  try {
    if (v.IsNumeric() || t == TVarType::varBoolean || t == TVarType::varDate) return HashNumber(v.AsDouble());
  } catch (const Exception&) {
  }
  // Kinds without a number of their own share one bucket; equality still decides.
  return Mix(5 + static_cast<std::uint64_t>(t));
}

// ---- the store hook ------------------------------------------------------------------------

class TMemoryTreeListOx::TStoreHook : public TRecordsListNotificatorOx {
 public:
  explicit TStoreHook(TMemoryTreeListOx& tree) : tree_(tree) {}
  void DataEvent(TMemoryRecordOx* record, int index, TRecordsListNotification action) override {
    TRecordsListNotificatorOx::DataEvent(record, index, action);
    // The records may go before the view hears of it: the tree lets go of their nodes first and
    // is built again when the view rebuilds.
    if (action == TRecordsListNotification::rlnListChangingOx) tree_.Drop();
  }
  void RecordMoved(TMemoryRecordOx* record, int oldIndex, int newIndex) override {
    TRecordsListNotificatorOx::RecordMoved(record, oldIndex, newIndex);
    tree_.RecordMoved(record);
  }
  void StructChanged() override {
    TRecordsListNotificatorOx::StructChanged();
    tree_.Drop();
  }

 private:
  TMemoryTreeListOx& tree_;
};

// ---- life ------------------------------------------------------------------------------------

TMemoryTreeListOx::TMemoryTreeListOx(TRecordsViewOx* view)
    : TTreeListOx([] { return std::make_unique<TMemTreeNodeOx>(); }), view_(view), hook_(std::make_unique<TStoreHook>(*this)) {}

TMemoryTreeListOx::~TMemoryTreeListOx() {
  hook_->SetDataObject(nullptr);
  if (view_ && view_->Tree() == this) view_->SetTree(nullptr);
}

TRecordsListNotificatorOx& TMemoryTreeListOx::StoreHook() { return *hook_; }

TMemoryTreeListOx::TStats TMemoryTreeListOx::Stats() const {
  TStats stats;
  static_cast<TTreeListOx::TStats&>(stats) = TTreeListOx::Stats();
  stats.FullPasses = fullPasses_;
  stats.LastBuildLookups = lastBuildLookups_;
  stats.RecordMapBuilds = recordMapBuilds_;
  return stats;
}

void TMemoryTreeListOx::SetFields(std::vector<int> keyFields, std::vector<int> refFields) {
  if (keyFields.size() != refFields.size())
    throw EDatabaseError("The key and the parent reference must have the same number of fields");
  keyFields_ = std::move(keyFields);
  refFields_ = std::move(refFields);
}

void TMemoryTreeListOx::SetFilterNodeIfParentVisible(bool value) {
  if (value == filterIfParentVisible_) return;
  filterIfParentVisible_ = value;
  Invalidate();
}

bool TMemoryTreeListOx::Live() const { return view_ && view_->Tree() == this && view_->ViewAsTreeList() && !keyFields_.empty(); }

TVariant TMemoryTreeListOx::ValuesOf(const TRecDataValues& values, const std::vector<int>& fields) const {
  auto at = [&](int f) { return f >= 0 && static_cast<std::size_t>(f) < values.size() ? values[static_cast<std::size_t>(f)] : TVariant::Null(); };
  if (fields.size() == 1) return at(fields[0]);
  std::vector<TVariant> items;
  items.reserve(fields.size());
  for (int f : fields) items.push_back(at(f));
  return TVariant::FromArray(std::move(items));
}

TVariant TMemoryTreeListOx::ValuesOf(const TMemoryRecordOx* record, const std::vector<int>& fields) const {
  if (!record) return TVariant::Null();
  auto at = [&](int f) { return f >= 0 && static_cast<std::size_t>(f) < record->ValueCount() ? record->Value(static_cast<std::size_t>(f)) : TVariant::Null(); };
  if (fields.size() == 1) return at(fields[0]);
  std::vector<TVariant> items;
  items.reserve(fields.size());
  for (int f : fields) items.push_back(at(f));
  return TVariant::FromArray(std::move(items));
}

bool TMemoryTreeListOx::Member(const TMemoryRecordOx* record) const {
  // A record marked for deletion leaves the tree unless deleted records are shown.
  return record && (record->UpdateStatus() != TUpdateStatus::usDeleted ||
                    view_->StatusFilter().Contains(TUpdateStatus::usDeleted));
}

void TMemoryTreeListOx::Drop() {
  TOwnChange own(*this);
  if (NodeCount() > 0) {
    // A list-wide change (a new filter, say) builds the tree again: nodes keep their expansion
    // by key.
    keptExpanded_.clear();
    ForEachNode(TTreeWalkOx::twAllOx, [&](TBaseTreeNodeOx* n) {
      auto* node = static_cast<TMemTreeNodeOx*>(n);
      if (node->Expanded() != DefaultNodeExpanded) keptExpanded_.emplace(node->keyHash_, node->key_);
    });
  }
  Clear();
  byRecord_.clear();
  byKey_.clear();
  byRef_.clear();
  recordMapValid_ = indexesValid_ = true;
  Invalidate();
}

void TMemoryTreeListOx::TreeChanged() {
  // A change made through the generic tree from outside: visibility is worked out afresh.
  if (own_ == 0) Invalidate();
}


TMemTreeNodeOx* TMemoryTreeListOx::NewNode(TMemTreeNodeOx* parent, int index, TMemRecViewOx* rv) {
  auto* node = static_cast<TMemTreeNodeOx*>(AddNodeAt(parent, index, rv));
  node->AssignExpanded(DefaultNodeExpanded);
  node->SetHasVisibleChildren(DefaultNodeHasChildren);
  return node;
}

// ---- building --------------------------------------------------------------------------------

// A record of the store on its way into the tree: placement is worked out on these arrays
// before any node is made.
struct TMemoryTreeListOx::TBuildItem {
  TMemRecViewOx* RecView;
  TVariant Key, Ref;
  std::size_t KeyHash, RefHash;
  int Parent;  // index of the parent item, -1 for a top node
};

// The items grouped by parent: the children of slot s (0 the root, i + 1 item i) are
// Kids[Start[s]] .. Kids[Start[s + 1] - 1].
struct TMemoryTreeListOx::TBuildChildren {
  std::vector<int> Start;
  std::vector<int> Kids;
};

void TMemoryTreeListOx::Rebuild() {
  Drop();
  TOwnChange own(*this);
  lastBuildLookups_ = 0;
  if (keyFields_.empty()) return;
  TRecordsListOx* list = view_->RecordsList();
  if (!list) return;

  std::vector<TBuildItem> items = CollectBuildItems(*list);
  lastBuildLookups_ = PlaceBuildParents(items);
  const TBuildChildren children = GroupBuildChildren(items);
  const std::vector<TMemTreeNodeOx*> made = MakeBuildNodes(items, children);
  RestoreKeptExpanded(made);
  // Nodes outside every chain from the root cannot exist: adoption never closes a ring.
  recordMapValid_ = indexesValid_ = false;
  Invalidate();
}

std::vector<TMemoryTreeListOx::TBuildItem> TMemoryTreeListOx::CollectBuildItems(TRecordsListOx& list) const {
  std::vector<TBuildItem> items;
  items.reserve(static_cast<std::size_t>(list.Count()));
  for (int i = 0; i < list.Count(); ++i) {
    TMemoryRecordOx* rec = list.GetRec(i);
    if (!Member(rec)) continue;
    TMemRecViewOx* rv = view_->FindRecView(rec);
    if (!rv) continue;
    TBuildItem it{rv, KeyOf(rec), RefOf(rec), 0, 0, -1};
    it.KeyHash = TreeKeyHash(it.Key);
    it.RefHash = TreeKeyHash(it.Ref);
    items.push_back(std::move(it));
  }
  return items;
}

// Places each item exactly as adding the records in store order to the tree would: parent by
// the stack of recently added nodes (depth-first data needs nothing else), else by the key
// hash; then, with FullBuildCheck, the waiting items that refer to the new key are adopted
// unless they are above it. Returns how many parents the stack could not answer.
int TMemoryTreeListOx::PlaceBuildParents(std::vector<TBuildItem>& items) const {
  const int m = static_cast<int>(items.size());
  const std::size_t cap = std::bit_ceil(std::max<std::size_t>(16, 2 * static_cast<std::size_t>(m)));
  const std::size_t mask = cap - 1;
  std::vector<int> keyHead(cap, -1), refHead(cap, -1), keyNext(static_cast<std::size_t>(m), -1),
      refNext(static_cast<std::size_t>(m), -1);
  std::vector<int> stack;
  auto isParent = [&](int j, const TBuildItem& it) {
    const TBuildItem& p = items[static_cast<std::size_t>(j)];
    return p.KeyHash == it.RefHash && TreeKeysEqual(p.Key, it.Ref);
  };
  int lookups = 0;
  for (int i = 0; i < m; ++i) {
    TBuildItem& it = items[static_cast<std::size_t>(i)];
    int parent = -1;
    if (it.KeyHash == it.RefHash && TreeKeysEqual(it.Key, it.Ref)) {
      stack.assign(1, i);
    } else {
      bool found = false;
      const std::size_t s = stack.size();
      if (s >= 2 && isParent(stack[s - 2], it)) {
        parent = stack[s - 2];
        stack.back() = i;
        found = true;
      } else if (s >= 1 && isParent(stack[s - 1], it)) {
        parent = stack[s - 1];
        stack.push_back(i);
        found = true;
      } else {
        stack.resize(s >= 2 ? s - 2 : 0);
        while (!stack.empty()) {
          if (isParent(stack.back(), it)) {
            parent = stack.back();
            stack.push_back(i);
            found = true;
            break;
          }
          stack.pop_back();
        }
      }
      if (!found) {
        ++lookups;
        for (int j = keyHead[it.RefHash & mask]; j >= 0; j = keyNext[static_cast<std::size_t>(j)])
          if (isParent(j, it)) {
            parent = j;
            break;
          }
        stack.clear();
        if (parent >= 0) stack.push_back(parent);
        stack.push_back(i);
      }
    }
    it.Parent = parent;
    if (FullBuildCheck) {
      for (int j = refHead[it.KeyHash & mask]; j >= 0; j = refNext[static_cast<std::size_t>(j)]) {
        TBuildItem& y = items[static_cast<std::size_t>(j)];
        if (y.RefHash != it.KeyHash || y.Parent == i || !TreeKeysEqual(y.Ref, it.Key)) continue;
        // Never adopt a node above the new one: cyclic data would leave the tree as a ring.
        bool above = false;
        int steps = 0;
        for (int a = it.Parent; a >= 0 && steps <= m; a = items[static_cast<std::size_t>(a)].Parent, ++steps)
          if (a == j) {
            above = true;
            break;
          }
        if (!above) y.Parent = i;
      }
    }
    keyNext[static_cast<std::size_t>(i)] = keyHead[it.KeyHash & mask];
    keyHead[it.KeyHash & mask] = i;
    refNext[static_cast<std::size_t>(i)] = refHead[it.RefHash & mask];
    refHead[it.RefHash & mask] = i;
  }
  return lookups;
}

// Children in store order, sorted by the view's order when it has one.
TMemoryTreeListOx::TBuildChildren TMemoryTreeListOx::GroupBuildChildren(const std::vector<TBuildItem>& items) const {
  const int m = static_cast<int>(items.size());
  TBuildChildren c;
  std::vector<int>& start = c.Start;
  start.assign(static_cast<std::size_t>(m) + 2, 0);
  for (const TBuildItem& it : items) ++start[static_cast<std::size_t>(it.Parent + 2)];
  for (std::size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
  std::vector<int>& kids = c.Kids;
  kids.assign(static_cast<std::size_t>(m), 0);
  {
    std::vector<int> fill(start.begin(), start.end() - 1);
    for (int i = 0; i < m; ++i) kids[static_cast<std::size_t>(fill[static_cast<std::size_t>(items[static_cast<std::size_t>(i)].Parent + 1)]++)] = i;
  }
  const bool ordered = !view_->OrderByList().Empty() || static_cast<bool>(view_->OnCompareRecords);
  if (ordered) {
    for (int slot = 0; slot <= m; ++slot) {
      auto b = kids.begin() + start[static_cast<std::size_t>(slot)], e = kids.begin() + start[static_cast<std::size_t>(slot) + 1];
      if (e - b > 1)
        std::stable_sort(b, e, [&](int x, int y) {
          return view_->CompareRecViews(items[static_cast<std::size_t>(x)].RecView, items[static_cast<std::size_t>(y)].RecView) < 0;
        });
    }
  }
  return c;
}

// Makes the nodes, parents before their children: breadth first from the root. Returns the
// node of each item.
std::vector<TMemTreeNodeOx*> TMemoryTreeListOx::MakeBuildNodes(std::vector<TBuildItem>& items,
                                                              const TBuildChildren& children) {
  const int m = static_cast<int>(items.size());
  const std::vector<int>& start = children.Start;
  const std::vector<int>& kids = children.Kids;
  std::vector<TMemTreeNodeOx*> made(static_cast<std::size_t>(m), nullptr);
  std::vector<int> queue;
  queue.reserve(static_cast<std::size_t>(m));
  // One recount after the build instead of carrying every new node up its ancestors.
  InvalidateCounts();
  try {
    auto makeKids = [&](int slot, TMemTreeNodeOx* parent) {
      for (int k = start[static_cast<std::size_t>(slot)]; k < start[static_cast<std::size_t>(slot) + 1]; ++k) {
        const int i = kids[static_cast<std::size_t>(k)];
        TBuildItem& it = items[static_cast<std::size_t>(i)];
        TMemTreeNodeOx* node = NewNode(parent, parent->Count(), it.RecView);
        node->key_ = std::move(it.Key);
        node->ref_ = std::move(it.Ref);
        node->keyHash_ = it.KeyHash;
        node->refHash_ = it.RefHash;
        made[static_cast<std::size_t>(i)] = node;
        queue.push_back(i);
      }
    };
    makeKids(0, RootNode());
    for (std::size_t q = 0; q < queue.size(); ++q) makeKids(queue[q] + 1, made[static_cast<std::size_t>(queue[q])]);
  } catch (...) {
    Drop();
    throw;
  }
  return made;
}

// Nodes whose expansion differed from the default in the tree last dropped get it back.
void TMemoryTreeListOx::RestoreKeptExpanded(const std::vector<TMemTreeNodeOx*>& made) {
  if (keptExpanded_.empty()) return;
  for (TMemTreeNodeOx* node : made) {
    auto [b, e] = keptExpanded_.equal_range(node->keyHash_);
    for (auto it = b; it != e; ++it)
      if (TreeKeysEqual(it->second, node->key_)) {
        node->AssignExpanded(!DefaultNodeExpanded);
        break;
      }
  }
  keptExpanded_.clear();
}

// ---- indexes ---------------------------------------------------------------------------------

void TMemoryTreeListOx::EnsureRecordMap() {
  if (recordMapValid_) return;
  byRecord_.clear();
  byRecord_.reserve(static_cast<std::size_t>(NodeCount()));
  ForEachNode(TTreeWalkOx::twAllOx, [&](TBaseTreeNodeOx* n) {
    auto* node = static_cast<TMemTreeNodeOx*>(n);
    byRecord_.emplace(node->Rec(), node);
  });
  recordMapValid_ = true;
  ++recordMapBuilds_;
}

void TMemoryTreeListOx::EnsureIndexes() {
  EnsureRecordMap();
  if (indexesValid_) return;
  byKey_.clear();
  byRef_.clear();
  byKey_.reserve(static_cast<std::size_t>(NodeCount()));
  byRef_.reserve(static_cast<std::size_t>(NodeCount()));
  ForEachNode(TTreeWalkOx::twAllOx, [&](TBaseTreeNodeOx* n) {
    auto* node = static_cast<TMemTreeNodeOx*>(n);
    byKey_.emplace(node->keyHash_, node);
    byRef_.emplace(node->refHash_, node);
  });
  indexesValid_ = true;
}

void TMemoryTreeListOx::IndexNode(TMemTreeNodeOx* node) {
  byRecord_[node->Rec()] = node;
  byKey_.emplace(node->keyHash_, node);
  byRef_.emplace(node->refHash_, node);
}

void TMemoryTreeListOx::UnindexNode(TMemTreeNodeOx* node) {
  auto drop = [node](std::unordered_multimap<std::size_t, TMemTreeNodeOx*>& map, std::size_t hash) {
    auto [b, e] = map.equal_range(hash);
    for (auto it = b; it != e; ++it)
      if (it->second == node) {
        map.erase(it);
        return;
      }
  };
  drop(byKey_, node->keyHash_);
  drop(byRef_, node->refHash_);
}

TMemTreeNodeOx* TMemoryTreeListOx::NodeOfRec(const TMemoryRecordOx* record) {
  if (!record) return nullptr;
  EnsureRecordMap();
  auto it = byRecord_.find(record);
  return it == byRecord_.end() ? nullptr : it->second;
}

TMemTreeNodeOx* TMemoryTreeListOx::FindParent(const TVariant& key, const TVariant& ref, const TMemTreeNodeOx* moving) {
  if (TreeKeysEqual(key, ref)) return RootNode();
  EnsureIndexes();
  TMemTreeNodeOx* best = nullptr;
  auto [b, e] = byKey_.equal_range(TreeKeyHash(ref));
  for (auto it = b; it != e; ++it) {
    TMemTreeNodeOx* cand = it->second;
    if (cand == moving || !TreeKeysEqual(cand->key_, ref)) continue;
    if (moving && moving->IsAncestorOf(cand)) continue;
    // Among equal keys the first in store order, so the answer does not depend on hashing.
    if (!best || cand->Rec()->Index() < best->Rec()->Index()) best = cand;
  }
  return best ? best : RootNode();
}

bool TMemoryTreeListOx::WouldLoop(const TMemoryRecordOx* record, const TVariant& key, const TVariant& ref) {
  if (!Live()) return false;
  TMemTreeNodeOx* node = NodeOfRec(record);
  const bool keyChanged = !node || !TreeKeysEqual(key, node->key_);
  const bool refChanged = !node || !TreeKeysEqual(ref, node->ref_);
  if (!keyChanged && !refChanged) return false;
  if (TreeKeysEqual(key, ref)) return false;  // a self-reference just goes to the top
  EnsureIndexes();
  TMemTreeNodeOx* parent = FindParent(key, ref, node);
  if (parent == RootNode() && node) {
    // Every node the reference leads to lies in the record's own subtree.
    auto [b, e] = byKey_.equal_range(TreeKeyHash(ref));
    for (auto it = b; it != e; ++it)
      if (it->second != node && TreeKeysEqual(it->second->key_, ref)) return true;
  }
  if (FullBuildCheck && keyChanged) {
    // A node above the new place that waits for the new key would have to come below it.
    int steps = 0;
    for (TBaseTreeNodeOx* a = parent; a && !a->IsRoot() && steps <= NodeCount(); a = a->Parent(), ++steps) {
      auto* up = static_cast<TMemTreeNodeOx*>(a);
      if (up != node && TreeKeysEqual(up->ref_, key)) return true;
    }
  }
  return false;
}

void TMemoryTreeListOx::CheckReferenceLoop(const TMemoryRecordOx* record, const TVariant& key, const TVariant& ref) {
  if (WouldLoop(record, key, ref)) throw EDatabaseError(kReferenceLoop);
}

// ---- single changes ------------------------------------------------------------------------

int TMemoryTreeListOx::PlaceIndex(TBaseTreeNodeOx* parent, const TMemRecViewOx* rv, const TBaseTreeNodeOx* skip) const {
  const auto& ch = parent->Children();
  // The list as if the moving node and a node being removed (whose record already left the
  // store and has no position to compare) were not there.
  int s1 = skip && skip->Parent() == parent ? skip->Index() : -1;
  int s2 = removing_ && removing_ != skip && removing_->Parent() == parent ? removing_->Index() : -1;
  if (s1 > s2) std::swap(s1, s2);
  const int n = static_cast<int>(ch.size()) - (s1 >= 0 ? 1 : 0) - (s2 >= 0 ? 1 : 0);
  auto at = [&](int i) {
    if (s1 >= 0 && i >= s1) ++i;
    if (s2 >= 0 && i >= s2) ++i;
    return static_cast<TMemTreeNodeOx*>(ch[static_cast<std::size_t>(i)]);
  };
  auto less = [&](int i) { return view_->CompareRecViews(at(i)->RecView(), rv) < 0; };
  int lo = n;
  if (n > 0 && !less(n - 1)) {  // appending is the common case
    lo = 0;
    int hi = n - 1;
    while (lo < hi) {
      const int mid = lo + (hi - lo) / 2;
      if (less(mid))
        lo = mid + 1;
      else
        hi = mid;
    }
  }
  // Positions of MoveToAt leave out the moving node only: the removed one still counts.
  if (removing_ && removing_ != skip && removing_->Parent() == parent) {
    const int skipAt = skip && skip->Parent() == parent ? skip->Index() : -1;
    const int removedAt = removing_->Index() - (skipAt >= 0 && skipAt < removing_->Index() ? 1 : 0);
    if (lo >= removedAt) ++lo;
  }
  return lo;
}

void TMemoryTreeListOx::Place(TMemTreeNodeOx* node, TMemTreeNodeOx* parent) {
  TBaseTreeNodeOx* old = node->Parent();
  MoveToAt(node, parent, PlaceIndex(parent, node->RecView(), node));
  if (old != parent) Moved(node, old);
}

void TMemoryTreeListOx::Adopt(TMemTreeNodeOx* node) {
  std::vector<TMemTreeNodeOx*> waiting;
  auto [b, e] = byRef_.equal_range(node->keyHash_);
  for (auto it = b; it != e; ++it) {
    TMemTreeNodeOx* cand = it->second;
    if (cand == node || cand->Parent() == node || !TreeKeysEqual(cand->ref_, node->key_)) continue;
    if (cand->IsAncestorOf(node)) continue;  // cyclic data stays where it is
    waiting.push_back(cand);
  }
  std::sort(waiting.begin(), waiting.end(),
            [](TMemTreeNodeOx* a, TMemTreeNodeOx* b) { return a->Rec()->Index() < b->Rec()->Index(); });
  for (TMemTreeNodeOx* cand : waiting)
    if (!cand->IsAncestorOf(node)) Place(cand, node);
}

void TMemoryTreeListOx::Replace(TMemTreeNodeOx* node) { Place(node, FindParent(node->key_, node->ref_, node)); }

void TMemoryTreeListOx::NodeAdded(TMemRecViewOx* rv) {
  if (!Live() || !rv) return;
  TMemoryRecordOx* rec = rv->Rec();
  if (!Member(rec)) return;
  EnsureIndexes();
  if (byRecord_.count(rec)) return;
  TOwnChange own(*this);
  TVariant key = KeyOf(rec), ref = RefOf(rec);
  TMemTreeNodeOx* parent = FindParent(key, ref, nullptr);
  TMemTreeNodeOx* node = NewNode(parent, PlaceIndex(parent, rv, nullptr), rv);
  node->key_ = std::move(key);
  node->ref_ = std::move(ref);
  node->keyHash_ = TreeKeyHash(node->key_);
  node->refHash_ = TreeKeyHash(node->ref_);
  node->passes_ = rv->InVisibleList();
  node->inherited_ = InheritedFor(node);
  IndexNode(node);
  // New nodes arrive visible: settle the node, then its parent, which may have been hidden.
  Settle(node);
  Settle(parent);
  if (FullBuildCheck) Adopt(node);
}

void TMemoryTreeListOx::NodeChanged(TMemRecViewOx* rv) {
  if (!Live() || !rv) return;
  TMemoryRecordOx* rec = rv->Rec();
  EnsureIndexes();
  TMemTreeNodeOx* node = NodeOfRec(rec);
  if (!node) {
    NodeAdded(rv);  // back from deletion, say
    return;
  }
  TOwnChange own(*this);
  if (!Member(rec)) {
    RemoveTreeNode(node);
    return;
  }
  TVariant key = KeyOf(rec), ref = RefOf(rec);
  const bool keyChanged = !TreeKeysEqual(key, node->key_);
  const bool refChanged = !TreeKeysEqual(ref, node->ref_);
  TMemTreeNodeOx* parent = static_cast<TMemTreeNodeOx*>(node->Parent());
  if (keyChanged || refChanged) {
    UnindexNode(node);
    node->key_ = std::move(key);
    node->ref_ = std::move(ref);
    node->keyHash_ = TreeKeyHash(node->key_);
    node->refHash_ = TreeKeyHash(node->ref_);
    IndexNode(node);
    // A reference into its own subtree (made behind the table's back) leaves it at the top.
    parent = FindParent(node->key_, node->ref_, node);
  }
  Place(node, parent);  // with an order, new values may move it among its siblings
  if (keyChanged) {
    // Children that referred to the old key go where their references lead now.
    std::vector<TBaseTreeNodeOx*> children = node->Children();
    for (TBaseTreeNodeOx* c : children) {
      auto* child = static_cast<TMemTreeNodeOx*>(c);
      if (!TreeKeysEqual(child->ref_, node->key_)) Replace(child);
    }
    if (FullBuildCheck) Adopt(node);
  }
  if (rv->InVisibleList() != node->passes_) {
    node->passes_ = rv->InVisibleList();
    PassesChanged(node);
  }
}

void TMemoryTreeListOx::RemoveTreeNode(TMemTreeNodeOx* node) {
  UnindexNode(node);
  byRecord_.erase(node->Rec());
  // The children go where their references lead without this node: normally to the top.
  removing_ = node;
  try {
    std::vector<TBaseTreeNodeOx*> children = node->Children();
    for (TBaseTreeNodeOx* c : children) Replace(static_cast<TMemTreeNodeOx*>(c));
    while (node->HasChildren()) {
      auto* child = static_cast<TMemTreeNodeOx*>(node->LastChild());
      MoveToAt(child, RootNode(), RootNode()->Count());
      Moved(child, node);
    }
  } catch (...) {
    removing_ = nullptr;
    throw;
  }
  removing_ = nullptr;
  TBaseTreeNodeOx* parent = node->Parent();
  DeleteNode(node);
  Settle(parent);
}

void TMemoryTreeListOx::NodeRemoving(TMemRecViewOx* rv) {
  if (!rv) return;
  TMemTreeNodeOx* node = NodeOfRec(rv->Rec());
  if (!node) return;
  EnsureIndexes();
  TOwnChange own(*this);
  RemoveTreeNode(node);
}

void TMemoryTreeListOx::RecordMoved(TMemoryRecordOx* record) {
  if (!Live()) return;
  TMemTreeNodeOx* node = NodeOfRec(record);
  if (!node) return;
  TOwnChange own(*this);
  Place(node, static_cast<TMemTreeNodeOx*>(node->Parent()));
}

void TMemoryTreeListOx::Sort() {
  // Reordering siblings keeps every node's visibility and every subtree's counts.
  TOwnChange own(*this);
  SortChildren(RootNode(), [this](TBaseTreeNodeOx* a, TBaseTreeNodeOx* b) {
    return view_->CompareRecViews(static_cast<TMemTreeNodeOx*>(a)->RecView(), static_cast<TMemTreeNodeOx*>(b)->RecView());
  }, true);
}

// ---- visibility and the lists -----------------------------------------------------------------

bool TMemoryTreeListOx::InheritedFor(const TMemTreeNodeOx* node) const {
  if (filterIfParentVisible_) return false;
  const TBaseTreeNodeOx* p = node->Parent();
  if (!p || p->IsRoot()) return false;
  auto* mp = static_cast<const TMemTreeNodeOx*>(p);
  return mp->passes_ || mp->inherited_;
}

bool TMemoryTreeListOx::WantsVisible(const TMemTreeNodeOx* node) {
  return node->passes_ || node->inherited_ || node->VisibleCount() > 0;
}

// `start`'s own reasons to be shown changed: the nodes whose visibility follows form a chain up
// from it, all turning the same way. Shown bottom up and hidden top down, each change stops at
// the next node up (hidden, or about to be), so the chain costs O(depth) in all.
void TMemoryTreeListOx::Settle(TBaseTreeNodeOx* start) {
  if (visDirty_ || !start) return;
  std::vector<TMemTreeNodeOx*>& chain = scratch_;
  chain.clear();
  int delta = 0;  // how the visible children of the next node up change
  for (TBaseTreeNodeOx* b = start; b && !b->IsRoot(); b = b->Parent()) {
    auto* n = static_cast<TMemTreeNodeOx*>(b);
    const bool want = n->passes_ || n->inherited_ || n->VisibleCount() + delta > 0;
    if (want == n->Visible()) break;
    chain.push_back(n);
    delta = want ? 1 : -1;
  }
  if (chain.empty()) return;
  if (!chain.front()->Visible()) {
    for (TMemTreeNodeOx* n : chain) n->SetVisible(true);
  } else {
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->SetVisible(false);
  }
}

// Without FilterNodeIfParentVisible a node that passes shows its whole subtree: when whether
// `top` passes or inherits changes, so may every descendant's inheritance. Only the nodes whose
// inheritance really changes are visited; `top` itself is the caller's to settle.
void TMemoryTreeListOx::Reinherit(TMemTreeNodeOx* top) {
  if (filterIfParentVisible_ || visDirty_) return;
  std::vector<TMemTreeNodeOx*> changed;
  std::vector<TMemTreeNodeOx*> stack{top};
  while (!stack.empty()) {
    TMemTreeNodeOx* n = stack.back();
    stack.pop_back();
    const bool give = n->passes_ || n->inherited_;
    for (TBaseTreeNodeOx* c : n->Children()) {
      auto* child = static_cast<TMemTreeNodeOx*>(c);
      if (child->inherited_ == give) continue;
      child->inherited_ = give;
      changed.push_back(child);
      stack.push_back(child);
    }
  }
  if (changed.empty()) return;
  // Every node is found after its parent. All turned the same way: shown bottom up and hidden
  // top down, each change stops at its parent (hidden, or about to be), so a subtree of m nodes
  // costs O(m) plus one carry up for each topmost one.
  if (changed.front()->inherited_) {
    for (auto it = changed.rbegin(); it != changed.rend(); ++it) (*it)->SetVisible(true);
    return;
  }
  // Which to hide needs the children's verdicts first: worked out backwards, then applied.
  std::unordered_map<const TBaseTreeNodeOx*, int> hiddenKids;
  std::vector<char> hide(changed.size(), 0);
  for (std::size_t i = changed.size(); i-- > 0;) {
    TMemTreeNodeOx* n = changed[i];
    auto it = hiddenKids.find(n);
    const int kids = n->VisibleCount() - (it == hiddenKids.end() ? 0 : it->second);
    hide[i] = n->Visible() && !n->passes_ && kids == 0;
    if (hide[i]) ++hiddenKids[n->Parent()];
  }
  for (std::size_t i = 0; i < changed.size(); ++i)
    if (hide[i]) changed[i]->SetVisible(false);
}

void TMemoryTreeListOx::Moved(TMemTreeNodeOx* node, TBaseTreeNodeOx* oldParent) {
  if (visDirty_) return;
  if (const bool inherited = InheritedFor(node); inherited != node->inherited_) {
    node->inherited_ = inherited;
    Reinherit(node);
  }
  Settle(node);
  Settle(oldParent);
  Settle(node->Parent());
}

void TMemoryTreeListOx::PassesChanged(TMemTreeNodeOx* node) {
  if (visDirty_) return;
  Reinherit(node);
  Settle(node);
}

void TMemoryTreeListOx::EnsureVisibility() {
  if (!visDirty_) return;
  TOwnChange own(*this);
  // Every node may change: the counts are worked out once afterwards.
  InvalidateCounts();
  std::vector<TBaseTreeNodeOx*> order;
  order.reserve(static_cast<std::size_t>(NodeCount()));
  CollectNodes(TTreeWalkOx::twAllOx, order);
  for (TBaseTreeNodeOx* b : order) {
    auto* n = static_cast<TMemTreeNodeOx*>(b);
    n->passes_ = n->RecView() && n->RecView()->InVisibleList();
    n->inherited_ = InheritedFor(n);
  }
  // Children before parents: a node with a visible child is visible, so the path to every
  // matching record stays shown.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    auto* n = static_cast<TMemTreeNodeOx*>(*it);
    n->SetVisible(WantsVisible(n));
  }
  visDirty_ = false;
  ++fullPasses_;
}

int TMemoryTreeListOx::RowCount() {
  EnsureVisibility();
  return WalkCount(TTreeWalkOx::twVisibleExpandedOx);
}

TMemTreeNodeOx* TMemoryTreeListOx::RowTreeNode(int row) {
  EnsureVisibility();
  return static_cast<TMemTreeNodeOx*>(WalkNode(TTreeWalkOx::twVisibleExpandedOx, row));
}

TMemRecViewOx* TMemoryTreeListOx::RowNode(int row) { return RowTreeNode(row)->RecView(); }

int TMemoryTreeListOx::RowOfTreeNode(const TMemTreeNodeOx* node) {
  if (!node) return -1;
  EnsureVisibility();
  return WalkIndexOf(node, TTreeWalkOx::twVisibleExpandedOx);
}

int TMemoryTreeListOx::RowOfNode(const TMemRecViewOx* node) { return RowOfTreeNode(NodeOf(node)); }

int TMemoryTreeListOx::AccountableCount() {
  EnsureVisibility();
  return WalkCount(TTreeWalkOx::twVisibleOx);
}

TMemTreeNodeOx* TMemoryTreeListOx::AccountableTreeNode(int index) {
  EnsureVisibility();
  return static_cast<TMemTreeNodeOx*>(WalkNode(TTreeWalkOx::twVisibleOx, index));
}

TMemRecViewOx* TMemoryTreeListOx::AccountableNode(int index) { return AccountableTreeNode(index)->RecView(); }

int TMemoryTreeListOx::AccountableIndexOf(const TMemTreeNodeOx* node) {
  if (!node) return -1;
  EnsureVisibility();
  return WalkIndexOf(node, TTreeWalkOx::twVisibleOx);
}

int TMemoryTreeListOx::FlatCount() { return WalkCount(TTreeWalkOx::twAllOx); }

TMemTreeNodeOx* TMemoryTreeListOx::FlatNode(int index) {
  return static_cast<TMemTreeNodeOx*>(WalkNode(TTreeWalkOx::twAllOx, index));
}

int TMemoryTreeListOx::FlatIndexOf(const TMemTreeNodeOx* node) {
  return node ? WalkIndexOf(node, TTreeWalkOx::twAllOx) : -1;
}

}  // namespace ox
