// The grouping engine: the group tree, its sibling search trees (treaps that also sum the
// visible rows below each node, so a row index is found by descent) and the per-group aggregates.
// See DataGroupsOx.h for the costs this keeps.
#include "orvex/dbgrid/DataGroupsOx.h"

#include <algorithm>
#include <cmath>

#include "orvex/dbgrid/DBSumListOx.h"

namespace ox {

// Keeps records in nested groups and finds the node at a visible row, or the row of a node. The
// children of one parent form a treap ordered by CompareSiblings; parent_ leads to the enclosing
// group, while up_ stays inside the treap and is null at its root. Insert, Change and Remove
// relink a record and carry its values through the aggregates of its ancestors. Build takes a bulk
// route and settles the row counts once at the end. Row descends by row sums and RowOf climbs by
// them, so rows_ and sum_ must be right before either is asked.
int CompareGroupKeys(const TVariant& a, const TVariant& b) { return VarCompareNullsFirst(a, b); }

namespace {

// Decides two things: which values AddStats adds to Sum and Numbers, and which kinds KeyClass
// treats as comparable numbers. Dates, booleans and texts are left out of sums but still count as
// not null.
bool SummableKind(TVarType t) {
  switch (t) {
    case TVarType::varSmallint:
    case TVarType::varInteger:
    case TVarType::varSingle:
    case TVarType::varDouble:
    case TVarType::varCurrency:
    case TVarType::varShortInt:
    case TVarType::varByte:
    case TVarType::varWord:
    case TVarType::varLongWord:
    case TVarType::varInt64:
    case TVarType::varUInt64:
    case TVarType::varFMTBcd:
      return true;
    default:
      return false;
  }
}

// A number in ten-thousandths, rounded to nearest with ties to even like the grid footers.
__int128 RawOf(const TVariant& v) {
  switch (v.VarType()) {
    case TVarType::varCurrency:
      return v.RawInt();
    case TVarType::varUInt64:
      // Widened before the multiplication, because a large unsigned value times 10000 does not fit
      // in 64 bits.
      return static_cast<__int128>(v.RawUInt()) * 10000;
    case TVarType::varSingle:
    case TVarType::varDouble:
    case TVarType::varFMTBcd: {
      const double d = v.AsDouble();
      const std::int64_t raw = DBSumRawOfDouble(d);
      if (raw != TDBSumContribOx::kOverflow) return raw;
      // Reached when the scaled value leaves the 64-bit range: 1e18 scales to 1e22, which 128 bits
      // still hold.
      const long double scaled = std::nearbyint(static_cast<long double>(d) * 10000.0L);
      // Not finite, or too large to convert to 128 bits with room to spare, adds nothing to the
      // sum.
      if (!std::isfinite(scaled) || std::fabs(scaled) > 1e36L) return 0;
      return static_cast<__int128>(scaled);
    }
    default:
      return static_cast<__int128>(v.AsInt64()) * 10000;
  }
}

// Kinds that can be equal keys: only keys of one class are looked up as the same.
int KeyClass(const TVariant& v) {
  const TVarType t = v.VarType();
  if (t == TVarType::varNull || t == TVarType::varEmpty) return 0;
  if (v.IsText()) return 1;
  if (t == TVarType::varBoolean) return 2;
  // One class for numbers and dates lets an integer 5 and a double 5.0 fall into the same group.
  if (SummableKind(t) || t == TVarType::varDate) return 3;
  // The offset keeps the remaining kinds, one class each, clear of classes 0 to 3.
  return 4 + static_cast<int>(t);
}

// The class test comes first, so the text "5" and the number 5 stay apart whatever the value
// comparison would make of them.
bool SameKey(const TVariant& a, const TVariant& b) { return KeyClass(a) == KeyClass(b) && VarSameValue(a, b); }

// Consistent with SameKey: equal keys hash alike.
std::size_t KeyHash(const TVariant& v) {
  const int cls = KeyClass(v);
  std::size_t h = static_cast<std::size_t>(cls) * 0x9E3779B97F4A7C15ull;
  if (cls == 1) {
    h ^= std::hash<String>()(*v.TextPtr());
  } else if (cls == 2) {
    h ^= v.AsBoolean() ? 1 : 2;
  } else if (cls == 3) {
    const double d = v.AsDouble();
    // Negative zero is turned into plain zero because the two compare equal and must hash alike.
    // Large integers that round to the same double merely share a hash; SameKey tells them apart.
    h ^= std::hash<double>()(d == 0 ? 0.0 : d);
  }
  return h;
}

// One index serves the whole tree, so the parent's address is mixed in to spread equal keys under
// different parents. This relies on nodes staying at their address while they are indexed.
std::size_t GroupHash(const TGroupNodeOx* parent, const TVariant& key) {
  return KeyHash(key) ^ (std::hash<const void*>()(parent) * 0xC2B2AE3D27D4EB4Full);
}

}  // namespace

TVariant TGroupColumnStatsOx::SumValue() const {
  // Null tells a column without numbers from one whose numbers add up to zero. Otherwise the
  // ten-thousandths are scaled back: 123400 gives 12.34.
  if (Numbers == 0) return TVariant::Null();
  return TVariant(static_cast<double>(static_cast<long double>(Sum) / 10000.0L));
}

TVariant TGroupColumnStatsOx::AvgValue() const {
  if (Numbers == 0) return TVariant::Null();
  // Divides by the count of numbers, not of non-null values, so a text in the column does not
  // lower the average: a Sum of 150000 over 3 numbers gives 5.
  return TVariant(static_cast<double>(static_cast<long double>(Sum) / 10000.0L / static_cast<long double>(Numbers)));
}

TVariant TGroupColumnStatsOx::MinValue() const {
  // Values exists just for columns that some footer asks a minimum or maximum of; without it the
  // result is null, as for a column with no values.
  return Values && !Values->empty() ? *Values->begin() : TVariant::Null();
}

TVariant TGroupColumnStatsOx::MaxValue() const {
  return Values && !Values->empty() ? *Values->rbegin() : TVariant::Null();
}

// ---- sibling trees ----

// Treap operations over the siblings of one parent. `before(n)` tells whether n sorts before
// the node or key being looked for.
struct TGroupTreeOps {
  using N = TGroupNodeOx;

  static std::int64_t Sum(const N* t) { return t ? t->sum_ : 0; }
  // Rebuilds one node's sum from its children and repairs their up_ links, but leaves the node's
  // own up_ to the caller. After relinking, it must run from the bottom up, since each sum reads
  // the sums below it.
  static void Pull(N* t) {
    t->sum_ = Sum(t->left_) + Sum(t->right_) + t->rows_;
    if (t->left_) t->left_->up_ = t;
    if (t->right_) t->right_->up_ = t;
  }
  // A treap root needs a null up_, because Rank, Touch and NextRecord climb until they meet one; a
  // stale link would lead them out of the treap.
  static N* Rooted(N* t) {
    if (t) t->up_ = nullptr;
    return t;
  }

  template <typename Before>
  static void Split(N* t, const Before& before, N*& a, N*& b) {
    if (!t) {
      a = b = nullptr;
      return;
    }
    // When t sorts before the split point, so does its whole left subtree, and just the right one
    // needs splitting. The recursion writes straight into t's child link, so Pull has to wait
    // until it returns.
    if (before(t)) {
      Split(t->right_, before, t->right_, b);
      a = t;
    } else {
      Split(t->left_, before, a, t->left_);
      b = t;
    }
    Pull(t);
  }

  // Every node of a must sort before every node of b; order is not checked here. The root with the
  // higher priority stays on top, which keeps the expected depth logarithmic.
  static N* Merge(N* a, N* b) {
    if (!a) return b;
    if (!b) return a;
    if (a->prio_ > b->prio_) {
      a->right_ = Merge(a->right_, b);
      Pull(a);
      return a;
    }
    b->left_ = Merge(a, b->left_);
    Pull(b);
    return b;
  }

  // Returns the new root and leaves storing it in parent->children_ to the caller, unlike Erase,
  // which stores it itself. x needs its key or data, priority and rows_ set beforehand, because
  // the comparison, the merge and the sums read them.
  static N* Insert(const TGroupDataTreeOx& tree, N* parent, N* x) {
    N *a, *b;
    Split(parent->children_, [&](N* n) { return tree.CompareSiblings(*parent, *n, *x) < 0; }, a, b);
    x->left_ = x->right_ = nullptr;
    Pull(x);
    return Rooted(Merge(Merge(a, x), b));
  }

  // Unlinks x: its subtrees merge in its place (their priorities are below its own).
  static N* Erase(N* parent, N* x) {
    N* m = Merge(x->left_, x->right_);
    N* up = x->up_;
    if (m) m->up_ = up;
    // Without up_, x was the root of its treap, so the link to replace is the parent's own.
    if (!up)
      parent->children_ = m;
    else if (up->left_ == x)
      up->left_ = m;
    else
      up->right_ = m;
    // x's rows have left each subtree on the way up, so these sums are renewed once the new link
    // is in place.
    for (N* t = up; t; t = t->up_) Pull(t);
    x->left_ = x->right_ = x->up_ = nullptr;
    return Rooted(parent->children_);
  }

  // Recomputes the sums on the path from x to the root of its tree.
  static void Touch(N* x) {
    for (N* t = x; t; t = t->up_) Pull(t);
  }

  // Rows of the siblings before x.
  static std::int64_t Rank(const N* x) {
    // Starts with the rows in x's left subtree, then adds a node and its left subtree for each
    // step up from a right child. With B (4 rows) on top, A (1) left and C (2) right, Rank of C is
    // 0 + 1 + 4 = 5.
    std::int64_t acc = Sum(x->left_);
    for (const N* t = x; t->up_; t = t->up_)
      if (t->up_->right_ == t) acc += Sum(t->up_->left_) + t->up_->rows_;
    return acc;
  }

  // index goes in as a row among these siblings and comes out as the row inside the node found.
  // With siblings of 1, 4 and 2 rows, index 3 finds the second and leaves 2. Past the end the
  // result is null.
  static N* Select(N* t, std::int64_t& index) {
    while (t) {
      const std::int64_t l = Sum(t->left_);
      if (index < l) {
        t = t->left_;
        continue;
      }
      index -= l;
      if (index < t->rows_) return t;
      index -= t->rows_;
      t = t->right_;
    }
    return nullptr;
  }

  static N* FindKey(const TGroupDataTreeOx& tree, const N& parent, const TVariant& key) {
    // Levels is indexed by the parent's level, so this works for parents of groups, not of
    // records. The comparison is flipped for a descending level to descend the way the treap is
    // ordered.
    const bool desc = tree.config_.Levels[static_cast<std::size_t>(parent.treeLevel_)].Descending;
    N* t = parent.children_;
    while (t) {
      int c = CompareGroupKeys(key, t->key_);
      if (desc) c = -c;
      if (c == 0) return t;
      t = c < 0 ? t->left_ : t->right_;
    }
    return nullptr;
  }

  template <typename F>
  static void InOrder(N* t, const F& f) {
    while (t) {
      InOrder(t->left_, f);
      N* right = t->right_;  // f may not unlink t, but keep the walk independent of it
      f(*t);
      t = right;
    }
  }

  static void Collect(N* t, std::vector<N*>& out) {
    InOrder(t, [&](N& n) { out.push_back(&n); });
  }

  // A balanced treap of nodes already in order; priorities rise towards the top.
  static N* BuildBalanced(std::vector<N*>& v, std::size_t lo, std::size_t hi, std::uint64_t& seed) {
    if (lo >= hi) return nullptr;
    // The middle of the half-open range becomes the root, which gives even depth without any
    // comparison; the nodes must already be in sibling order.
    const std::size_t mid = lo + (hi - lo) / 2;
    N* t = v[mid];
    t->left_ = BuildBalanced(v, lo, mid, seed);
    t->right_ = BuildBalanced(v, mid + 1, hi, seed);
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    // The draw is raised above both children because Merge and Erase rely on parents having the
    // higher priority. With children at 900 and 50, a draw of 700 becomes 901.
    std::uint64_t p = seed & 0xFFFFFFFFull;
    if (t->left_) p = std::max(p, t->left_->prio_ + 1);
    if (t->right_) p = std::max(p, t->right_->prio_ + 1);
    t->prio_ = p;
    Pull(t);
    return t;
  }
};

using Ops = TGroupTreeOps;

// ---- the tree ----

TGroupDataTreeOx::TGroupDataTreeOx() { Clear(); }
TGroupDataTreeOx::~TGroupDataTreeOx() = default;

void TGroupDataTreeOx::CollectExpanded(std::vector<std::vector<TVariant>>& out) const {
  std::vector<TVariant> path;
  std::function<void(const TGroupNodeOx&)> walk = [&](const TGroupNodeOx& node) {
    // Below the last group level the children are records, which have no expanded state to
    // collect.
    if (node.treeLevel_ >= LevelCount()) return;
    Ops::InOrder(node.children_, [&](TGroupNodeOx& g) {
      path.push_back(g.key_);
      // The walk goes on below a collapsed group too, so an open group hidden inside a closed one
      // is remembered.
      if (g.expanded_) out.push_back(path);
      walk(g);
      path.pop_back();
    });
  };
  walk(*root_);
}

void TGroupDataTreeOx::SetConfig(TGroupTreeConfigOx config, bool keepExpanded) {
  keptExpanded_.clear();
  // Must run before config_ is replaced, since the walk has to use the levels the present tree was
  // built with.
  if (keepExpanded && root_) CollectExpanded(keptExpanded_);
  config_ = std::move(config);
  minMaxColumns_.assign(static_cast<std::size_t>(std::max(0, config_.ValueColumns)), false);
  auto mark = [&](const std::vector<TGroupFooterDefOx>& footers) {
    for (const auto& f : footers)
      for (const auto& item : f.Items)
        if ((item.ValueType == TGroupFooterValueTypeOx::gfvMaxOx ||
             item.ValueType == TGroupFooterValueTypeOx::gfvMinOx) &&
            item.ValueColumn >= 0 && item.ValueColumn < config_.ValueColumns)
          minMaxColumns_[static_cast<std::size_t>(item.ValueColumn)] = true;
  };
  mark(config_.Footers);
  for (const auto& level : config_.Levels) mark(level.Footers);
  // Comes after minMaxColumns_ is filled, because Clear sets up the root's aggregates from it. The
  // tree is empty from here until Build, which picks up keptExpanded_.
  Clear();
}

// records_, groupIndex_ and free_ hold plain pointers into blocks_, so they are emptied together
// with it, and a node pointer kept outside is no longer valid afterwards. keptExpanded_ is left
// alone for Build.
void TGroupDataTreeOx::Clear() {
  records_.clear();
  groupIndex_.clear();
  free_.clear();
  blocks_.clear();
  blockUsed_ = 0;
  root_ = std::make_unique<TGroupNodeOx>();
  root_->treeLevel_ = 0;
  root_->expanded_ = true;
  root_->rows_ = root_->sum_ = 0;
  InitStats(*root_);
}

TGroupNodeOx* TGroupDataTreeOx::NewNode() {
  if (!free_.empty()) {
    TGroupNodeOx* n = free_.back();
    free_.pop_back();
    *n = TGroupNodeOx();
    return n;
  }
  // Nodes are handed out from fixed blocks so that their addresses hold while others are added;
  // tree links, both maps and GroupHash depend on that. 10000 nodes take three blocks, and
  // blockUsed_ counts within the last one.
  constexpr std::size_t kBlock = 4096;
  if (blocks_.empty() || blockUsed_ == kBlock) {
    blocks_.push_back(std::make_unique<TGroupNodeOx[]>(kBlock));
    blockUsed_ = 0;
  }
  return &blocks_.back()[blockUsed_++];
}

// The memory stays in its block for NewNode to reuse, so the node must already be out of its treap
// and out of the maps.
void TGroupDataTreeOx::FreeNode(TGroupNodeOx* node) {
  node->data_.clear();
  node->stats_.clear();
  free_.push_back(node);
}

void TGroupDataTreeOx::InitStats(TGroupNodeOx& node) const {
  node.stats_.resize(static_cast<std::size_t>(std::max(0, config_.ValueColumns)));
  // All values are kept, not just the extremes, because removing the largest one must bring up the
  // next largest.
  for (std::size_t c = 0; c < node.stats_.size(); ++c)
    if (minMaxColumns_[c]) node.stats_[c].Values = std::make_unique<std::multiset<TVariant, TGroupKeyLessOx>>();
}

void TGroupDataTreeOx::AddStats(TGroupNodeOx& node, const TVariant* values, std::size_t count, int sign) const {
  const std::size_t columns = node.stats_.size();
  // Values beyond the configured columns are ignored, and columns without a value are left as if
  // it were null.
  for (std::size_t c = 0; c < columns && c < count; ++c) {
    const TVariant& v = values[c];
    if (v.IsNull() || v.IsEmpty()) continue;
    TGroupColumnStatsOx& st = node.stats_[c];
    st.NotNull += sign;
    if (SummableKind(v.VarType())) {
      st.Numbers += sign;
      // The sum is a whole number of ten-thousandths, so removing a value later cancels it
      // exactly, with no rounding drift.
      st.Sum += sign * RawOf(v);
    }
    if (st.Values) {
      if (sign > 0) {
        st.Values->insert(v);
      } else {
        // Erasing through the iterator takes out one of several equal values; erasing by value
        // would drop them all.
        auto it = st.Values->find(v);
        if (it != st.Values->end()) st.Values->erase(it);
      }
    }
  }
}

int TGroupDataTreeOx::CompareSiblings(const TGroupNodeOx& parent, const TGroupNodeOx& a,
                                      const TGroupNodeOx& b) const {
  const int levels = LevelCount();
  if (parent.treeLevel_ < levels) {
    const int c = CompareGroupKeys(a.key_, b.key_);
    return config_.Levels[static_cast<std::size_t>(parent.treeLevel_)].Descending ? -c : c;
  }
  // In data_ the order values follow the footer values: with 2 value columns, data_[2] is the
  // first order value and goes with OrderDescending[0].
  const std::size_t orderBegin = static_cast<std::size_t>(std::max(0, config_.ValueColumns));
  const std::size_t orderEnd = std::min(a.data_.size(), b.data_.size());
  for (std::size_t i = orderBegin; i < orderEnd; ++i) {
    int c = CompareGroupKeys(a.data_[i], b.data_[i]);
    const std::size_t j = i - orderBegin;
    if (j < config_.OrderDescending.size() && config_.OrderDescending[j]) c = -c;
    if (c != 0) return c;
  }
  // The identity settles ties, ascending in either direction, so two different records do not
  // compare equal and each has one definite place.
  return a.id_ < b.id_ ? -1 : (a.id_ > b.id_ ? 1 : 0);
}

// The visible rows a node stands for. An expanded group with 3 records and one footer row takes 1
// + 3 + 1 = 5, and 1 once collapsed; its children keep their sums, so opening it again needs no
// walk below it.
std::int64_t TGroupDataTreeOx::OwnRows(const TGroupNodeOx& node) const {
  if (node.type_ == TGroupDataTreeNodeTypeOx::dntDataSetRecordOx) return 1;
  if (node.IsRoot()) return Ops::Sum(node.children_);
  if (!node.expanded_) return 1;
  return 1 + Ops::Sum(node.children_) + FooterRows(node.treeLevel_);
}

// Goes strictly upwards: Touch must renew the sibling sums before the parent's OwnRows reads them.
// The root's rows_ is not updated, and RowCount reads the sum of its children instead.
void TGroupDataTreeOx::RefreshUp(TGroupNodeOx* node) {
  while (node && !node->IsRoot()) {
    node->rows_ = OwnRows(*node);
    TGroupNodeOx* parent = node->parent_;
    Ops::Touch(node);
    node = parent;
  }
}

TGroupNodeOx* TGroupDataTreeOx::ChildGroup(TGroupNodeOx& parent, const TVariant& key) const {
  // Unrelated keys or parents can share a hash, so each candidate is checked for both.
  auto range = groupIndex_.equal_range(GroupHash(&parent, key));
  for (auto it = range.first; it != range.second; ++it)
    if (it->second->parent_ == &parent && SameKey(it->second->key_, key)) return it->second;
  // Keys equal by the order but not byte for byte (a collation's equal texts) meet here.
  return Ops::FindKey(*this, parent, key);
}

// Recomputes the hash from parent_ and key_, so it has to run while the group still holds them.
// Comparing the pointer spares other groups with the same hash.
void TGroupDataTreeOx::UnindexGroup(TGroupNodeOx* group) {
  auto range = groupIndex_.equal_range(GroupHash(group->parent_, group->key_));
  for (auto it = range.first; it != range.second; ++it)
    if (it->second == group) {
      groupIndex_.erase(it);
      return;
    }
}

TGroupNodeOx* TGroupDataTreeOx::NewGroup(TGroupNodeOx* parent, int level, const TGroupRecordOx& record) {
  TGroupNodeOx* g = NewNode();
  g->type_ = TGroupDataTreeNodeTypeOx::dntDataGroupOx;
  g->parent_ = parent;
  // The root is level 0, so groups of configuration level 0 sit at tree level 1.
  g->treeLevel_ = level + 1;
  g->key_ = record.Keys[static_cast<std::size_t>(level)];
  g->expanded_ = config_.DefaultStateExpanded;
  if (OnGroupDisplayText) {
    g->display_ = OnGroupDisplayText(level, record);
  } else {
    try {
      // A key that cannot be shown as text still gets its group, with an empty caption.
      g->display_ = g->key_.AsString();
    } catch (const Exception&) {
      g->display_.clear();
    }
  }
  InitStats(*g);
  // Set before the insertion, whose sums include it: a new expanded group with two footer rows
  // starts at 3. Ancestors are brought up to date later by RefreshUp or at the end of Build.
  g->rows_ = OwnRows(*g);
  seed_ ^= seed_ << 13;
  seed_ ^= seed_ >> 7;
  seed_ ^= seed_ << 17;
  g->prio_ = seed_ & 0xFFFFFFFFull;
  parent->children_ = Ops::Insert(*this, parent, g);
  ++parent->dataCount_;
  groupIndex_.emplace(GroupHash(parent, g->key_), g);
  return g;
}

// A record's data: its values, padded with nulls, then its order (its keys are its groups').
// With `take` the record's values are moved out (the build's scratch record).
static void FillRecordData(std::vector<TVariant>& data, const TGroupRecordOx& record, int columns,
                           bool take = false) {
  data.clear();
  data.reserve(static_cast<std::size_t>(columns) + record.Order.size());
  auto append = [&](const std::vector<TVariant>& from, std::size_t limit) {
    auto& src = const_cast<std::vector<TVariant>&>(from);
    const auto end = src.begin() + static_cast<std::ptrdiff_t>(std::min(limit, src.size()));
    if (take)
      data.insert(data.end(), std::make_move_iterator(src.begin()), std::make_move_iterator(end));
    else
      data.insert(data.end(), src.begin(), end);
  };
  append(record.Values, static_cast<std::size_t>(columns));
  // Padding makes the order values start at the same index in every record, which CompareSiblings
  // relies on: with 3 columns and one value given, the order still begins at index 3.
  data.resize(static_cast<std::size_t>(columns), TVariant::Null());
  append(record.Order, record.Order.size());
}

TGroupNodeOx* TGroupDataTreeOx::NewRecord(const TGroupRecordOx& record, bool take) {
  TGroupNodeOx* r = NewNode();
  r->type_ = TGroupDataTreeNodeTypeOx::dntDataSetRecordOx;
  r->id_ = record.Id;
  r->tag_ = record.Tag;
  r->treeLevel_ = LevelCount() + 1;
  FillRecordData(r->data_, record, std::max(0, config_.ValueColumns), take);
  seed_ ^= seed_ << 13;
  seed_ ^= seed_ >> 7;
  seed_ ^= seed_ << 17;
  r->prio_ = seed_ & 0xFFFFFFFFull;
  return r;
}

TGroupNodeOx* TGroupDataTreeOx::LeafFor(const TGroupRecordOx& record) {
  // Checked before any group is created, so a record short of keys leaves the tree as it was.
  if (static_cast<int>(record.Keys.size()) < LevelCount()) throw EInvalidArgument("Grouping: a record lacks a group key");
  TGroupNodeOx* node = root_.get();
  for (int level = 0; level < LevelCount(); ++level) {
    TGroupNodeOx* g = ChildGroup(*node, record.Keys[static_cast<std::size_t>(level)]);
    node = g ? g : NewGroup(node, level, record);
  }
  return node;
}

void TGroupDataTreeOx::Insert(const TGroupRecordOx& record) {
  // A known identity becomes a change, so a record is not listed twice. Change calls back here
  // just for an unknown identity, so the two cannot loop.
  if (records_.count(record.Id)) {
    Change(record);
    return;
  }
  TGroupNodeOx* leaf = LeafFor(record);
  TGroupNodeOx* rec = NewRecord(record);
  rec->parent_ = leaf;
  leaf->children_ = Ops::Insert(*this, leaf, rec);
  ++leaf->dataCount_;
  records_.emplace(record.Id, rec);
  for (TGroupNodeOx* a = leaf; a; a = a->parent_) {
    ++a->recordCount_;
    AddStats(*a, record.Values.data(), record.Values.size(), +1);
  }
  RefreshUp(leaf);
}

// Takes the record out of its siblings and out of the aggregates up to the root, using the values
// stored in data_, which are those once added. The record stays in records_, and the row counts
// are left to the caller.
void TGroupDataTreeOx::Detach(TGroupNodeOx* rec) {
  TGroupNodeOx* leaf = rec->parent_;
  Ops::Erase(leaf, rec);
  --leaf->dataCount_;
  const TVariant* values = rec->data_.data();
  const auto count = static_cast<std::size_t>(std::max(0, config_.ValueColumns));
  for (TGroupNodeOx* a = leaf; a; a = a->parent_) {
    --a->recordCount_;
    AddStats(*a, values, count, -1);
  }
}

void TGroupDataTreeOx::Change(const TGroupRecordOx& record) {
  auto it = records_.find(record.Id);
  if (it == records_.end()) {
    Insert(record);
    return;
  }
  TGroupNodeOx* rec = it->second;
  const int levels = LevelCount();
  bool sameKeys = static_cast<int>(record.Keys.size()) == levels;
  // The old keys are those of the record's groups.
  for (const TGroupNodeOx* a = rec->parent_; sameKeys && a && !a->IsRoot(); a = a->parent_) {
    const TVariant& key = record.Keys[static_cast<std::size_t>(a->treeLevel_ - 1)];
    // A key that is merely equal by the order, such as a collation's equal text, keeps the record
    // in its group, matching how ChildGroup finds groups.
    sameKeys = SameKey(a->key_, key) || CompareGroupKeys(a->key_, key) == 0;
  }
  if (!sameKeys) {
    Remove(record.Id);
    Insert(record);
    return;
  }
  // Same group: only the aggregates change, and the place among the group's records.
  TGroupNodeOx* leaf = rec->parent_;
  // Must come before data_ is refilled: the old order values and footer values belong to what is
  // being taken out.
  Detach(rec);
  TGroupNodeOx* fresh = rec;
  const std::uint64_t prio = rec->prio_;
  FillRecordData(fresh->data_, record, std::max(0, config_.ValueColumns));
  fresh->tag_ = record.Tag;
  fresh->prio_ = prio;
  // One record leaves and one comes back, so the group shows as many rows as before and RefreshUp
  // is not needed.
  leaf->children_ = Ops::Insert(*this, leaf, fresh);
  ++leaf->dataCount_;
  for (TGroupNodeOx* a = leaf; a; a = a->parent_) {
    ++a->recordCount_;
    AddStats(*a, record.Values.data(), record.Values.size(), +1);
  }
}

bool TGroupDataTreeOx::Remove(std::uint64_t id) {
  auto it = records_.find(id);
  if (it == records_.end()) return false;
  TGroupNodeOx* rec = it->second;
  records_.erase(it);
  TGroupNodeOx* g = rec->parent_;
  Detach(rec);
  FreeNode(rec);
  // Emptied groups go too, level by level: removing the last record of a group's last subgroup
  // removes both. The parent is read first and the index entry dropped before the node is freed
  // for reuse.
  while (!g->IsRoot() && g->dataCount_ == 0) {
    TGroupNodeOx* parent = g->parent_;
    Ops::Erase(parent, g);
    UnindexGroup(g);
    --parent->dataCount_;
    FreeNode(g);
    g = parent;
  }
  RefreshUp(g);
  return true;
}

void TGroupDataTreeOx::Build(int count, const std::function<void(int, TGroupRecordOx&)>& read) {
  // Expanded groups are remembered by their key paths.
  std::vector<std::vector<TVariant>> open = std::move(keptExpanded_);
  keptExpanded_.clear();
  // Adds the groups open now to those kept by SetConfig, and must run before Clear. After
  // SetConfig the tree is empty, so just the kept ones count.
  CollectExpanded(open);
  Clear();
  records_.reserve(static_cast<std::size_t>(std::max(0, count)));

  const int levels = LevelCount();
  std::vector<TGroupNodeOx*> last(static_cast<std::size_t>(levels), nullptr);
  std::vector<TGroupNodeOx*> leaves;
  TGroupRecordOx record;
  for (int i = 0; i < count; ++i) {
    record.Keys.clear();
    record.Order.clear();
    record.Values.clear();
    read(i, record);
    if (static_cast<int>(record.Keys.size()) < levels) throw EInvalidArgument("Grouping: a record lacks a group key");
    // Records mostly arrive in key order: the group of the previous record is tried first.
    TGroupNodeOx* node = root_.get();
    for (int level = 0; level < levels; ++level) {
      const TVariant& key = record.Keys[static_cast<std::size_t>(level)];
      TGroupNodeOx*& cached = last[static_cast<std::size_t>(level)];
      // The parent test matters when an outer key changes: the same inner key under the previous
      // group must not be taken for a match.
      if (cached && cached->parent_ == node && SameKey(cached->key_, key)) {
        node = cached;
        continue;
      }
      TGroupNodeOx* g = ChildGroup(*node, key);
      if (!g) {
        g = NewGroup(node, level, record);
        if (level == levels - 1) leaves.push_back(g);
      }
      node = cached = g;
    }
    // Without levels the root itself holds the records and is the one list to order.
    if (levels == 0 && leaves.empty()) leaves.push_back(root_.get());
    TGroupNodeOx* rec = NewRecord(record, true);
    rec->parent_ = node;
    // Until the end of the pass a group's records are a list linked through left_.
    rec->left_ = node->children_;
    node->children_ = rec;
    ++node->dataCount_;
    if (!records_.emplace(record.Id, rec).second) throw EInvalidArgument("Grouping: a record identity is repeated");
    // Reads the values from the node, since NewRecord has moved them out of the scratch record.
    for (TGroupNodeOx* a = node; a; a = a->parent_) {
      ++a->recordCount_;
      AddStats(*a, rec->data_.data(), static_cast<std::size_t>(std::max(0, config_.ValueColumns)), +1);
    }
  }

  std::vector<TGroupNodeOx*> list;
  for (TGroupNodeOx* leaf : leaves) {
    list.clear();
    // The list runs from the newest record back, so it is reversed to arrival order, which often
    // passes the sorted test and saves the sort.
    for (TGroupNodeOx* r = leaf->children_; r; r = r->left_) list.push_back(r);
    std::reverse(list.begin(), list.end());
    auto less = [&](const TGroupNodeOx* a, const TGroupNodeOx* b) { return CompareSiblings(*leaf, *a, *b) < 0; };
    if (!std::is_sorted(list.begin(), list.end(), less)) std::sort(list.begin(), list.end(), less);
    for (TGroupNodeOx* r : list) r->left_ = r->right_ = nullptr;
    leaf->children_ = Ops::Rooted(Ops::BuildBalanced(list, 0, list.size(), seed_));
  }

  // Done before the row counts, which depend on expanded_. Paths whose group no longer exists are
  // skipped.
  for (const auto& keys : open)
    if (TGroupNodeOx* g = FindGroup(keys)) g->expanded_ = true;
  std::function<void(TGroupNodeOx*)> fix;
  // Visits children before their group, so each OwnRows reads finished sums. Records need no
  // visit, as BuildBalanced has already summed them; one pass replaces a RefreshUp for each
  // record.
  std::function<void(TGroupNodeOx&)> fixRows = [&](TGroupNodeOx& g) {
    if (g.treeLevel_ < levels) fix(g.children_);
    g.rows_ = OwnRows(g);
  };
  fix = [&](TGroupNodeOx* t) {
    if (!t) return;
    fix(t->left_);
    fix(t->right_);
    fixRows(*t);
    Ops::Pull(t);
  };
  fixRows(*root_);
}

TGroupNodeOx* TGroupDataTreeOx::FindRecord(std::uint64_t id) const {
  auto it = records_.find(id);
  return it == records_.end() ? nullptr : it->second;
}

// A path shorter than the level count finds an outer group; an empty path, or one longer than the
// levels, finds nothing.
TGroupNodeOx* TGroupDataTreeOx::FindGroup(const std::vector<TVariant>& keys) const {
  TGroupNodeOx* node = root_.get();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (static_cast<int>(i) >= LevelCount()) return nullptr;
    node = ChildGroup(*node, keys[i]);
    if (!node) return nullptr;
  }
  return node == root_.get() ? nullptr : node;
}

void TGroupDataTreeOx::ForEachChild(const TGroupNodeOx& node, const std::function<void(TGroupNodeOx&)>& f) const {
  Ops::InOrder(node.children_, f);
}

TGroupNodeOx* TGroupDataTreeOx::FirstChild(const TGroupNodeOx& node) const {
  TGroupNodeOx* t = node.children_;
  while (t && t->left_) t = t->left_;
  return t;
}

TGroupNodeOx* TGroupDataTreeOx::LastChild(const TGroupNodeOx& node) const {
  TGroupNodeOx* t = node.children_;
  while (t && t->right_) t = t->right_;
  return t;
}

TGroupNodeOx* TGroupDataTreeOx::EdgeRecord(bool first) const {
  TGroupNodeOx* n = root_.get();
  while (TGroupNodeOx* c = first ? FirstChild(*n) : LastChild(*n)) {
    n = c;
    if (n->type_ == TGroupDataTreeNodeTypeOx::dntDataSetRecordOx) return n;
  }
  // Stopped at a group without children, so the search goes on from there in the same direction;
  // an empty tree ends at the root and gives null.
  return n->IsRoot() ? nullptr : NextRecord(*n, first ? 1 : -1);
}

TGroupNodeOx* TGroupDataTreeOx::NextRecord(const TGroupNodeOx& record, int dir) const {
  // The neighbour among the siblings (in-order in their treap), climbing to the parent group at
  // either end, then down to the nearest record of the neighbour found.
  auto sibling = [dir](const TGroupNodeOx* x) -> TGroupNodeOx* {
    // The next sibling is the near end of the subtree on that side or, without one, the first
    // ancestor reached from the other side. At the end of the siblings the climb stops at the
    // treap root, whose null up_ is returned.
    TGroupNodeOx* t = dir > 0 ? x->right_ : x->left_;
    if (t) {
      while (dir > 0 ? t->left_ : t->right_) t = dir > 0 ? t->left_ : t->right_;
      return t;
    }
    while (x->up_ && (dir > 0 ? x->up_->right_ : x->up_->left_) == x) x = x->up_;
    return x->up_;
  };
  const TGroupNodeOx* x = &record;
  while (x && !x->IsRoot()) {
    TGroupNodeOx* s = sibling(x);
    if (!s) {
      x = x->parent_;
      continue;
    }
    while (s->type_ == TGroupDataTreeNodeTypeOx::dntDataGroupOx) {
      TGroupNodeOx* c = dir > 0 ? FirstChild(*s) : LastChild(*s);
      if (!c) break;
      s = c;
    }
    if (s->type_ == TGroupDataTreeNodeTypeOx::dntDataSetRecordOx) return s;
    x = s;  // an empty group: past it
  }
  return nullptr;
}

// ---- flat visible list ----

const std::vector<TGroupFooterDefOx>& TGroupDataTreeOx::UsedFooters(int treeLevel) const {
  if (treeLevel <= 0 || treeLevel > LevelCount()) return config_.Footers;
  const TGroupLevelDefOx& level = config_.Levels[static_cast<std::size_t>(treeLevel - 1)];
  return level.ParentFooters ? config_.Footers : level.Footers;
}

int TGroupDataTreeOx::FooterRows(int treeLevel) const {
  if (treeLevel <= 0 || treeLevel > LevelCount()) return 0;
  const auto& footers = UsedFooters(treeLevel);
  // With FooterInGroupRow the footer at index 0 shares the group's own row, so three visible
  // footers take two rows.
  const bool inRow = config_.Levels[static_cast<std::size_t>(treeLevel - 1)].FooterInGroupRow;
  int rows = 0;
  for (std::size_t i = 0; i < footers.size(); ++i)
    if (footers[i].Visible && !(inRow && i == 0)) ++rows;
  return rows;
}

int TGroupDataTreeOx::RowCount() const { return static_cast<int>(Ops::Sum(root_->children_)); }

TGroupRowOx TGroupDataTreeOx::Row(int index) const {
  if (index < 0 || index >= RowCount()) return {};
  std::int64_t idx = index;
  TGroupNodeOx* node = root_.get();
  for (;;) {
    TGroupNodeOx* c = Ops::Select(node->children_, idx);
    if (!c) return {};
    // Offset 0 is the node's own row. Records and collapsed groups have just that one, so the
    // steps below concern expanded groups.
    if (idx == 0) return {c, -1};
    idx -= 1;
    const std::int64_t below = Ops::Sum(c->children_);
    if (idx < below) {
      node = c;
      continue;
    }
    // Footers come after the children: with 3 records and one footer, offset 4 loses 1 for the
    // group row and 3 for the records, which leaves footer 0. The skipping must match FooterRows,
    // or rows would shift.
    idx -= below;
    const auto& footers = UsedFooters(c->treeLevel_);
    const bool inRow = config_.Levels[static_cast<std::size_t>(c->treeLevel_ - 1)].FooterInGroupRow;
    for (std::size_t i = 0; i < footers.size(); ++i) {
      if (!footers[i].Visible || (inRow && i == 0)) continue;
      if (idx-- == 0) return {c, static_cast<int>(i)};
    }
    return {};
  }
}

// The reverse of Row. The second record of a group that follows one of 5 rows is at 1 (its rank) +
// 1 (the group row) + 5 = 7. A collapsed ancestor hides the node and gives -1.
int TGroupDataTreeOx::RowOf(const TGroupNodeOx& node) const {
  if (node.IsRoot()) return -1;
  std::int64_t row = 0;
  for (const TGroupNodeOx* cur = &node; !cur->IsRoot(); cur = cur->parent_) {
    const TGroupNodeOx* parent = cur->parent_;
    if (!parent->IsRoot()) {
      if (!parent->expanded_) return -1;
      row += 1;
    }
    row += Ops::Rank(cur);
  }
  return static_cast<int>(row);
}

int TGroupDataTreeOx::RowOfRecord(std::uint64_t id) const {
  const TGroupNodeOx* rec = FindRecord(id);
  return rec ? RowOf(*rec) : -1;
}

void TGroupDataTreeOx::SetExpanded(TGroupNodeOx& node, bool expanded) {
  if (node.IsRoot() || node.type_ != TGroupDataTreeNodeTypeOx::dntDataGroupOx || node.expanded_ == expanded) return;
  node.expanded_ = expanded;
  RefreshUp(&node);
}

void TGroupDataTreeOx::ExpandPathTo(TGroupNodeOx& node) {
  TGroupNodeOx* deepest = nullptr;
  for (TGroupNodeOx* a = node.parent_; a && !a->IsRoot(); a = a->parent_) {
    if (!a->expanded_) {
      a->expanded_ = true;
      if (!deepest) deepest = a;
    }
  }
  if (node.type_ == TGroupDataTreeNodeTypeOx::dntDataGroupOx && !node.expanded_) {
    node.expanded_ = true;
    deepest = &node;
  }
  if (deepest) {
    // Everything from the deepest changed group up is recomputed; groups above it on the path
    // changed too, and RefreshUp passes through all of them.
    RefreshUp(deepest);
  }
}

void TGroupDataTreeOx::SetLevelExpanded(int level, bool expanded) {
  if (level < 0 || level >= LevelCount()) return;
  std::function<void(TGroupNodeOx&)> walk = [&](TGroupNodeOx& node) {
    if (node.treeLevel_ >= LevelCount()) return;
    std::vector<TGroupNodeOx*> kids;
    Ops::Collect(node.children_, kids);
    for (TGroupNodeOx* g : kids) {
      // Flags are set first and the rows recomputed in one pass below, instead of climbing to the
      // root for each group.
      if (g->treeLevel_ == level + 1) g->expanded_ = expanded;
      walk(*g);
    }
  };
  walk(*root_);
  std::function<void(TGroupNodeOx*)> fix;
  std::function<void(TGroupNodeOx&)> fixRows = [&](TGroupNodeOx& g) {
    if (g.treeLevel_ < LevelCount()) fix(g.children_);
    g.rows_ = OwnRows(g);
  };
  fix = [&](TGroupNodeOx* t) {
    if (!t) return;
    fix(t->left_);
    fix(t->right_);
    fixRows(*t);
    Ops::Pull(t);
  };
  fixRows(*root_);
}

void TGroupDataTreeOx::SetLevelDescending(int level, bool descending) {
  if (level < 0 || level >= LevelCount()) return;
  auto& def = config_.Levels[static_cast<std::size_t>(level)];
  if (def.Descending == descending) return;
  // The flag and the order of the treaps must change together, since FindKey and later insertions
  // go by the flag.
  def.Descending = descending;
  // The order is total, so flipping it reverses every sibling list of that level exactly.
  std::vector<TGroupNodeOx*> kids;
  std::function<void(TGroupNodeOx&)> walk = [&](TGroupNodeOx& node) {
    if (node.treeLevel_ == level) {
      kids.clear();
      Ops::Collect(node.children_, kids);
      std::reverse(kids.begin(), kids.end());
      for (TGroupNodeOx* g : kids) g->left_ = g->right_ = nullptr;
      // Each list keeps its total of rows, so nothing above it needs recomputing.
      node.children_ = Ops::Rooted(Ops::BuildBalanced(kids, 0, kids.size(), seed_));
      return;
    }
    std::vector<TGroupNodeOx*> groups;
    Ops::Collect(node.children_, groups);
    for (TGroupNodeOx* g : groups) walk(*g);
  };
  walk(*root_);
}

// ---- footers ----

TVariant TGroupDataTreeOx::FooterValue(const TGroupNodeOx& node, const TGroupFooterItemDefOx& item) const {
  const bool hasColumn = item.ValueColumn >= 0 && item.ValueColumn < static_cast<int>(node.stats_.size());
  switch (item.ValueType) {
    case TGroupFooterValueTypeOx::gfvNonOx:
      return TVariant::Null();
    case TGroupFooterValueTypeOx::gfvSumOx:
      return hasColumn ? node.Stats(item.ValueColumn).SumValue() : TVariant::Null();
    case TGroupFooterValueTypeOx::gfvAvgOx:
      return hasColumn ? node.Stats(item.ValueColumn).AvgValue() : TVariant::Null();
    case TGroupFooterValueTypeOx::gfvCountOx:
      // Counts the non-null values of the column, not records, and gives 0 without a valid column,
      // where the other aggregates give null.
      return TVariant(static_cast<long long>(hasColumn ? node.Stats(item.ValueColumn).NotNull : 0));
    case TGroupFooterValueTypeOx::gfvMaxOx:
      return hasColumn ? node.Stats(item.ValueColumn).MaxValue() : TVariant::Null();
    case TGroupFooterValueTypeOx::gfvMinOx:
      return hasColumn ? node.Stats(item.ValueColumn).MinValue() : TVariant::Null();
    case TGroupFooterValueTypeOx::gfvStaticTextOx:
      return TVariant(item.Text);
    case TGroupFooterValueTypeOx::gfvCustomOx:
      return TVariant("Custom");
  }
  return TVariant::Null();
}

}  // namespace ox
