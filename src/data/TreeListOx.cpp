// The generic tree (TreeListOx.h). Children live in a vector per parent; each node caches its
// position there and its level, and both caches are repaired lazily: positions from the first
// one an insertion or removal shifted, levels through an epoch that a subtree move bumps. That
// keeps appending, positions and levels amortised O(1) while moves stay O(siblings).
//
// Walk counts: each node keeps the sums of its children's contributions (all nodes, visible
// nodes, rows) and so knows its own; a change hands the difference to its parent, which stops
// it as soon as its own contribution stays the same (a hidden or collapsed node absorbs it).
// A node with many children also keeps their contributions in an array with Fenwick trees over
// it; inserting or erasing a child edits the array like the child vector and the trees are
// rebuilt from it, without reading the children, on the next query.
#include "orvex/data/TreeListOx.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <string>

#include "orvex/platform/core/Exception.h"

namespace ox {

using TCounts = TBaseTreeNodeOx::Counts;

// Slot 0 holds All, slot 1 Visible and slot 2 Rows. Raw must keep the length and order of the
// parent's children_, since a child's Index() is its subscript here. The walk enum cast to int
// picks the slot, so its values have to follow the same order.
struct TChildSumsOx {
  std::vector<int> Raw[3];  // per child, in child order
  std::vector<int> Fen[3];  // 1-based Fenwick trees over Raw
  // Cleared when a child is inserted or erased; SumsOf rebuilds the trees before handing them out.
  bool FenValid = false;
};

namespace {

// Below this many children a linear scan is as quick as the prefix sums.
constexpr int kWideNode = 32;

int Pick(const TCounts& c, TTreeWalkOx walk) {
  switch (walk) {
    case TTreeWalkOx::twAllOx: return c.All;
    case TTreeWalkOx::twVisibleOx: return c.Visible;
    case TTreeWalkOx::twVisibleExpandedOx: return c.Rows;
  }
  return 0;
}

TCounts Plus(TCounts a, const TCounts& b) {
  a.All += b.All;
  a.Visible += b.Visible;
  a.Rows += b.Rows;
  return a;
}

TCounts Minus(TCounts a, const TCounts& b) {
  a.All -= b.All;
  a.Visible -= b.Visible;
  a.Rows -= b.Rows;
  return a;
}

// An insertion shifts the later positions, and with them the range each Fenwick entry covers, so
// the trees cannot be patched as SumsAdd does and are marked stale instead.
void SumsInsert(TChildSumsOx& s, int index, const TCounts& c) {
  const int v[3] = {c.All, c.Visible, c.Rows};
  for (int w = 0; w < 3; ++w) s.Raw[w].insert(s.Raw[w].begin() + index, v[w]);
  s.FenValid = false;
}

void SumsErase(TChildSumsOx& s, int index) {
  for (auto& raw : s.Raw) raw.erase(raw.begin() + index);
  s.FenValid = false;
}

// Changes one child's contribution in place. Raw is updated in either case; stale trees are left
// alone because SumsBuild reads the new value from Raw anyway.
void SumsAdd(TChildSumsOx& s, int index, const TCounts& d) {
  const int v[3] = {d.All, d.Visible, d.Rows};
  const std::size_t k = s.Raw[0].size();
  for (int w = 0; w < 3; ++w) {
    if (v[w] == 0) continue;
    s.Raw[w][static_cast<std::size_t>(index)] += v[w];
    if (!s.FenValid) continue;
    // i & (~i + 1) is the lowest set bit of i. Adding it goes to the next entry that covers this
    // child: index 2 touches entries 3, 4, 8, 16 and so on up to k.
    for (std::size_t i = static_cast<std::size_t>(index) + 1; i <= k; i += i & (~i + 1)) s.Fen[w][i] += v[w];
  }
}

// Builds each tree in one linear pass. Entry i is complete when the loop reaches it, as only
// smaller entries feed it, so it can be handed on to the next entry covering it: 1 to 2, 3 to 4,
// then 2 to 4 before that.
void SumsBuild(TChildSumsOx& s) {
  const std::size_t k = s.Raw[0].size();
  for (int w = 0; w < 3; ++w) {
    std::vector<int>& f = s.Fen[w];
    f.assign(k + 1, 0);
    for (std::size_t i = 1; i <= k; ++i) {
      f[i] += s.Raw[w][i - 1];
      const std::size_t j = i + (i & (~i + 1));
      if (j <= k) f[j] += f[i];
    }
  }
  s.FenValid = true;
}

[[noreturn]] void RaiseOutOfBounds(int index) {
  throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

[[noreturn]] void RaiseReferenceLoop() { throw EInvalidOperation("Reference-loop found"); }

bool Qualifies(const TBaseTreeNodeOx* child, TTreeWalkOx walk) {
  return walk == TTreeWalkOx::twAllOx || child->Visible();
}

// Whether a walk goes on into `node`'s children; the walk's own top always counts as open.
bool Descends(const TBaseTreeNodeOx* node, TTreeWalkOx walk, const TBaseTreeNodeOx* top) {
  if (node == top || walk == TTreeWalkOx::twAllOx) return true;
  if (!node->Visible()) return false;
  // A collapsed node stops only the walk over rows; twVisibleOx still enters it.
  return walk == TTreeWalkOx::twVisibleOx || node->Expanded();
}

// `from` may equal the child count, as it does after the last sibling; the result is then null.
TBaseTreeNodeOx* FirstQualifying(const TBaseTreeNodeOx* parent, int from, TTreeWalkOx walk) {
  const auto& children = parent->Children();
  for (std::size_t i = static_cast<std::size_t>(from); i < children.size(); ++i)
    if (Qualifies(children[i], walk)) return children[i];
  return nullptr;
}

}  // namespace

// ---- TBaseTreeNodeOx ---------------------------------------------------------------------------

TBaseTreeNodeOx::TBaseTreeNodeOx() = default;

TBaseTreeNodeOx::~TBaseTreeNodeOx() {
  // A node the tree deletes has been unlinked already; this is for attached nodes their maker
  // destroys while still linked, and for a direct delete of an owned one.
  if (!parent_) return;
  TTreeListOx* tree = owner_;
  // The order matters. Unlink subtracts this node's counts from its parent and so needs them
  // intact, while ReleaseSubtree clears them together with owner_, which is why the tree was saved
  // first.
  tree->Unlink(this);
  ReleaseSubtree(this);
  tree->maxLevelValid_ = false;
  tree->TreeChanged();
}

// Only the root is in a tree without a parent.
bool TBaseTreeNodeOx::IsRoot() const { return owner_ && !parent_; }

// Climbs to the nearest ancestor whose level is current, or to the root, then walks the same path
// again and stores each level found. Later calls for the nodes on that path return at once until
// the epoch changes.
int TBaseTreeNodeOx::Level() const {
  if (!parent_) return 0;
  const std::uint64_t epoch = owner_->levelEpoch_;
  if (levelEpoch_ == epoch) return level_;
  int steps = 0;
  const TBaseTreeNodeOx* known = this;
  while (known->parent_ && known->levelEpoch_ != epoch) {
    ++steps;
    known = known->parent_;
  }
  // With `known` at level 2 and three steps below it, this node gets 5, its parent 4 and the next
  // one 3. The root counts as level 0, so its children are at level 1.
  int level = (known->parent_ ? known->level_ : 0) + steps;
  for (const TBaseTreeNodeOx* n = this; n != known; n = n->parent_) {
    n->level_ = level--;
    n->levelEpoch_ = epoch;
  }
  return level_;
}

// The cached position is believed only if the parent really holds this node there; otherwise the
// parent renumbers its stale tail. The root and detached nodes give -1.
int TBaseTreeNodeOx::Index() const {
  if (!parent_) return -1;
  const auto& siblings = parent_->children_;
  if (index_ >= 0 && static_cast<std::size_t>(index_) < siblings.size() && siblings[index_] == this) return index_;
  parent_->ReindexChildren();
  assert(siblings[index_] == this);
  return index_;
}

// Children before indexDirtyFrom_ have exact positions already. Setting the mark to Count() says
// that none is stale.
void TBaseTreeNodeOx::ReindexChildren() const {
  for (std::size_t i = static_cast<std::size_t>(indexDirtyFrom_); i < children_.size(); ++i)
    children_[i]->index_ = static_cast<int>(i);
  indexDirtyFrom_ = Count();
}

TBaseTreeNodeOx* TBaseTreeNodeOx::Items(int index) const {
  if (index < 0 || index >= Count()) RaiseOutOfBounds(index);
  return children_[static_cast<std::size_t>(index)];
}

TBaseTreeNodeOx* TBaseTreeNodeOx::NextSibling() const {
  if (!parent_) return nullptr;
  const int next = Index() + 1;
  return next < parent_->Count() ? parent_->children_[static_cast<std::size_t>(next)] : nullptr;
}

TBaseTreeNodeOx* TBaseTreeNodeOx::PrevSibling() const {
  if (!parent_) return nullptr;
  const int prev = Index() - 1;
  return prev >= 0 ? parent_->children_[static_cast<std::size_t>(prev)] : nullptr;
}

// A node does not count as its own ancestor, so the loop checks for moves compare the node itself
// as well.
bool TBaseTreeNodeOx::IsAncestorOf(const TBaseTreeNodeOx* node) const {
  for (const TBaseTreeNodeOx* n = node ? node->parent_ : nullptr; n; n = n->parent_)
    if (n == this) return true;
  return false;
}

// Asks the changing handler first, then changes the state and counts, and reports last, so the
// changed handler already sees the new rows. Outside a tree there are no events or counts to keep.
// The root ignores the call and stays expanded.
void TBaseTreeNodeOx::SetExpanded(bool value) {
  if (expanded_ == value || IsRoot()) return;
  if (!owner_) {
    expanded_ = value;
    return;
  }
  TTreeListOx* tree = owner_;
  if (!tree->ExpandedChanging(this)) return;
  // The handler may have set the state itself (say, by a full expand).
  if (expanded_ == value) return;
  // Taken after the handler has run, since the handler may itself have changed the counts.
  // Expanding a visible node with 5 rows below it moves Rows from 1 to 6, and the difference of 5
  // goes up.
  const Counts before = Contribution();
  expanded_ = value;
  CountsChanged(before);
  tree->ExpandedChanged(this);
}

// Sets the state without asking or telling the handlers, but still keeps the counts in step.
void TBaseTreeNodeOx::AssignExpanded(bool value) {
  if (IsRoot() || expanded_ == value) return;
  const Counts before = Contribution();
  expanded_ = value;
  CountsChanged(before);
}

void TBaseTreeNodeOx::SetVisible(bool value) {
  if (visible_ == value || IsRoot()) return;
  // Take the old contribution before visible_ changes, as CountsChanged can work out only the new
  // one. A detached node just stores the flag; InsertChild counts it when it is linked.
  const Counts before = Contribution();
  visible_ = value;
  if (!parent_) return;
  parent_->AdjustVisibleCount(value ? 1 : -1);
  CountsChanged(before);
  owner_->TreeChanged();
}

// What this node adds to its parent's kids_, itself included. With two visible leaves below it, a
// visible collapsed node gives All 3, Visible 3, Rows 1; expanded, Rows is 3; hidden, only All 3
// is left.
TBaseTreeNodeOx::Counts TBaseTreeNodeOx::Contribution() const {
  Counts c;
  c.All = 1 + kids_.All;
  if (visible_) {
    c.Visible = 1 + kids_.Visible;
    c.Rows = 1 + (expanded_ ? kids_.Rows : 0);
  }
  return c;
}

// `before` must be the contribution from just before the change. While the counts are invalid no
// difference is passed on, because EnsureCounts will sum everything afresh.
void TBaseTreeNodeOx::CountsChanged(const Counts& before) {
  if (!owner_) return;
  owner_->Touched();
  if (parent_ && owner_->countsValid_) owner_->Propagate(this, Minus(Contribution(), before));
}

TBaseTreeNodeOx* TBaseTreeNodeOx::VisibleItems(int index) const {
  if (index < 0 || index >= visibleCount_) RaiseOutOfBounds(index);
  if (!visibleListValid_) BuildVisibleList();
  return (*visibleList_)[static_cast<std::size_t>(index)];
}

// The position among the visible siblings only, or -1 for a hidden or parentless node. The
// parent's list has to be built first, as that is what fills visibleIndex_.
int TBaseTreeNodeOx::VisibleIndex() const {
  if (!parent_ || !visible_) return -1;
  if (!parent_->visibleListValid_) parent_->BuildVisibleList();
  return visibleIndex_;
}

void TBaseTreeNodeOx::BuildVisibleList() const {
  if (!visibleList_) visibleList_ = std::make_unique<std::vector<TBaseTreeNodeOx*>>();
  visibleList_->clear();
  visibleList_->reserve(static_cast<std::size_t>(visibleCount_));
  for (TBaseTreeNodeOx* child : children_) {
    if (!child->visible_) continue;
    child->visibleIndex_ = static_cast<int>(visibleList_->size());
    visibleList_->push_back(child);
  }
  assert(static_cast<int>(visibleList_->size()) == visibleCount_);
  visibleListValid_ = true;
}

// Callers pass 1 or -1. The list is dropped in either case, because one child shown or hidden
// shifts the visible positions after it.
void TBaseTreeNodeOx::AdjustVisibleCount(int delta) {
  const bool had = visibleCount_ > 0;
  visibleCount_ += delta;
  if (had != (visibleCount_ > 0)) hasVisibleChildren_ = visibleCount_ > 0;
  InvalidateVisibleList();
}

// Updates the child vector, positions and counts of this node, then passes the growth to its
// ancestors. It leaves the child's parent_ and owner_ to the caller, so Link and MoveToAt set them
// afterwards.
void TBaseTreeNodeOx::InsertChild(TBaseTreeNodeOx* child, int index) {
  children_.insert(children_.begin() + index, child);
  child->index_ = index;
  // Positions before `index` keep what they were; the new one is exact; later ones shifted.
  if (indexDirtyFrom_ >= index) indexDirtyFrom_ = index + 1;
  if (child->visible_) AdjustVisibleCount(1);
  TTreeListOx* tree = owner_;
  if (!tree) return;
  tree->Touched();
  if (!tree->countsValid_) {
    // Without valid counts the child's contribution is unknown, so the arrays can no longer follow
    // the child vector and are dropped.
    sums_.reset();
    return;
  }
  const Counts c = child->Contribution();
  if (sums_) SumsInsert(*sums_, index, c);
  // Propagate starts at this node's parent, so this node's own kids_ must be changed here.
  // Measuring the contribution on both sides lets a collapsed or hidden node absorb its share.
  const Counts before = Contribution();
  kids_ = Plus(kids_, c);
  tree->Propagate(this, Minus(Contribution(), before));
}

// The reverse of InsertChild. The child's own kids_ must still be whole, because its contribution
// is what gets subtracted; release the subtree only afterwards.
void TBaseTreeNodeOx::EraseChild(int index) {
  TBaseTreeNodeOx* child = children_[static_cast<std::size_t>(index)];
  children_.erase(children_.begin() + index);
  indexDirtyFrom_ = std::min(indexDirtyFrom_, index);
  if (child->visible_) AdjustVisibleCount(-1);
  TTreeListOx* tree = owner_;
  if (!tree) return;
  tree->Touched();
  if (!tree->countsValid_) {
    sums_.reset();
    return;
  }
  if (sums_) SumsErase(*sums_, index);
  const Counts before = Contribution();
  kids_ = Minus(kids_, child->Contribution());
  tree->Propagate(this, Minus(Contribution(), before));
}

// Unlinks every node of the subtree under `top` (already out of its parent) and deletes the
// ones the tree owns, one at a time from an explicit stack so depth costs no call stack.
void TBaseTreeNodeOx::ReleaseSubtree(TBaseTreeNodeOx* top) {
  TTreeListOx* tree = top->owner_;
  // Copied before reset(top) empties the child list. Reverse order makes the first child come off
  // the stack first.
  std::vector<TBaseTreeNodeOx*> stack(top->children_.rbegin(), top->children_.rend());
  auto reset = [](TBaseTreeNodeOx* n) {
    n->children_.clear();
    n->children_.shrink_to_fit();
    n->visibleList_.reset();
    n->owner_ = nullptr;
    n->parent_ = nullptr;
    n->index_ = -1;
    n->visibleIndex_ = -1;
    n->indexDirtyFrom_ = 0;
    n->visibleCount_ = 0;
    n->hasVisibleChildren_ = false;
    n->visibleListValid_ = false;
    n->levelEpoch_ = 0;
    n->kids_ = {};
    n->sums_.reset();
  };
  // `top` is only reset, even when the tree owns it; deleting it is left to the caller. It is
  // counted in `released` all the same.
  reset(top);
  int released = 1;
  while (!stack.empty()) {
    TBaseTreeNodeOx* n = stack.back();
    stack.pop_back();
    // Push the children before n is cleared or deleted, since its child list is the only way to
    // reach them.
    stack.insert(stack.end(), n->children_.rbegin(), n->children_.rend());
    ++released;
    if (n->ownedByTree_) {
      // Unlinked enough for its destructor to leave the rest alone.
      n->children_.clear();
      n->parent_ = nullptr;
      n->owner_ = nullptr;
      delete n;
    } else {
      reset(n);
    }
  }
  if (tree) tree->nodeCount_ -= released;
}

// ---- TTreeListOx -------------------------------------------------------------------------------

TTreeListOx::TTreeListOx(TTreeNodeFactoryOx nodeClass) : nodeClass_(std::move(nodeClass)) {
  // The root comes from the same factory as the other nodes but is not part of nodeCount_. It is
  // set expanded so that Contribution() includes its rows.
  root_ = MakeNode();
  root_->owner_ = this;
  root_->expanded_ = true;
}

TTreeListOx::~TTreeListOx() { Clear(); }

// Applies to nodes made from now on; existing ones, the root included, stay as they are.
void TTreeListOx::SetNodeClass(TTreeNodeFactoryOx value) { nodeClass_ = std::move(value); }

std::unique_ptr<TBaseTreeNodeOx> TTreeListOx::MakeNode() const {
  std::unique_ptr<TBaseTreeNodeOx> node = nodeClass_ ? nodeClass_() : std::make_unique<TBaseTreeNodeOx>();
  if (!node) throw EInvalidOperation("The node class made no node");
  if (node->owner_ || node->parent_ || !node->children_.empty())
    throw EInvalidOperation("The node is already in a tree");
  return node;
}

// An empty tree gives 0. Additions can raise the cached value in Link, but a removal may take away
// the deepest node, which only a full walk can settle.
int TTreeListOx::MaxLevel() const {
  if (!maxLevelValid_) {
    int deepest = 0;
    ForEachNode(TTreeWalkOx::twAllOx, [&](const TBaseTreeNodeOx* n) { deepest = std::max(deepest, n->Level()); });
    maxLevel_ = deepest;
    maxLevelValid_ = true;
  }
  return maxLevel_;
}

// Null stands for the root, so callers can add top-level nodes without asking for it.
TBaseTreeNodeOx* TTreeListOx::Resolve(TBaseTreeNodeOx* destination) const {
  TBaseTreeNodeOx* node = destination ? destination : root_.get();
  CheckOwn(node);
  return node;
}

void TTreeListOx::CheckOwn(const TBaseTreeNodeOx* node) const {
  if (!node) throw EInvalidArgument("No tree node given");
  if (node->owner_ != this) throw EInvalidOperation("The node belongs to another tree");
}

// An index equal to the count appends. Within one parent the limit is one lower, as the moving
// node has left its place by then: among 4 children the valid targets are 0 to 3.
void TTreeListOx::CheckIndex(const TBaseTreeNodeOx* parent, int index, bool moving) const {
  const int limit = parent->Count() - (moving ? 1 : 0);
  if (index < 0 || index > limit) RaiseOutOfBounds(index);
}

// Turns a destination and a mode into a parent and an index, changing nothing. `node` is the one
// to be moved, or null for a new one; impossible requests throw.
TNodeAttachPointOx TTreeListOx::AttachPoint(const TBaseTreeNodeOx* node, TBaseTreeNodeOx* destination,
                                            TNodeAttachModeOx mode) const {
  TBaseTreeNodeOx* dest = Resolve(destination);
  if (node) {
    CheckOwn(node);
    if (node == root_.get()) throw EInvalidOperation("The root node cannot be moved");
  }
  TNodeAttachPointOx point;
  using M = TNodeAttachModeOx;
  if (mode == M::naAddChildOx || mode == M::naAddChildFirstOx) {
    point.Parent = dest;
  } else {
    if (dest == root_.get()) throw EInvalidOperation("The root node has no siblings");
    point.Parent = dest->parent_;
  }
  // A node can go neither under itself nor under one of its descendants, which would cut the
  // subtree off from the root in a ring.
  if (node && (node == point.Parent || node->IsAncestorOf(point.Parent))) RaiseReferenceLoop();
  // Positions are those after the node has left its present place.
  const bool sameParent = node && node->parent_ == point.Parent;
  const int own = sameParent ? node->Index() : -1;
  const int count = point.Parent->Count() - (sameParent ? 1 : 0);
  switch (mode) {
    case M::naAddOx:
    case M::naAddChildOx:
      point.Index = count;
      break;
    case M::naAddFirstOx:
    case M::naAddChildFirstOx:
      point.Index = 0;
      break;
    case M::naInsertOx:
    case M::naAddAfterOx: {
      // Inserting a node before or after itself leaves it where it is.
      if (node == dest) {
        point.Index = own;
        break;
      }
      int at = dest->Index();
      // Leaving an earlier place shifts the destination down by one. Moving A before D in A B C D:
      // D is at 3, `at` becomes 2, and the result is B C A D; after D it would be 3.
      if (sameParent && own < at) --at;
      point.Index = mode == M::naInsertOx ? at : at + 1;
      break;
    }
  }
  return point;
}

bool TTreeListOx::CanMoveTo(const TBaseTreeNodeOx* node, TBaseTreeNodeOx* destination, TNodeAttachModeOx mode) const {
  // AttachPoint takes null to mean a new node, so null has to be refused here.
  if (!node) return false;
  try {
    AttachPoint(node, destination, mode);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

// Inserts the node and settles what is known of its level. Callers must have checked the index and
// ruled out a loop, and they count new nodes in nodeCount_ themselves.
void TTreeListOx::Link(TBaseTreeNodeOx* node, TBaseTreeNodeOx* parent, int index) {
  parent->InsertChild(node, index);
  node->parent_ = parent;
  node->owner_ = this;
  if (!node->children_.empty()) {
    // The whole subtree may have changed depth. A new epoch outdates the cached levels of the
    // entire tree in one step, and Level() works them out again on demand.
    ++levelEpoch_;
    maxLevelValid_ = false;
    return;
  }
  // A leaf's level is its parent's plus one; set it now when that is known for free.
  if (parent == root_.get() || parent->levelEpoch_ == levelEpoch_) {
    node->level_ = parent->Level() + 1;
    node->levelEpoch_ = levelEpoch_;
    if (maxLevelValid_) maxLevel_ = std::max(maxLevel_, node->level_);
  } else {
    // Without this a moved leaf could still carry the current epoch and report the level of its
    // old place.
    node->levelEpoch_ = 0;
    maxLevelValid_ = false;
  }
}

// Leaves owner_ set, which ReleaseSubtree needs to find the tree; nodeCount_ is not touched
// either.
void TTreeListOx::Unlink(TBaseTreeNodeOx* node) {
  TBaseTreeNodeOx* parent = node->parent_;
  parent->EraseChild(node->Index());
  node->parent_ = nullptr;
}

TBaseTreeNodeOx* TTreeListOx::AddNode(TBaseTreeNodeOx* destination, TNodeAttachModeOx mode, void* data) {
  const TNodeAttachPointOx point = AttachPoint(nullptr, destination, mode);
  return AddNodeAt(point.Parent, point.Index, data);
}

TBaseTreeNodeOx* TTreeListOx::AddNodeAt(TBaseTreeNodeOx* parent, int index, void* data) {
  TBaseTreeNodeOx* to = Resolve(parent);
  CheckIndex(to, index, false);
  // The unique_ptr holds the node until release(), so a failing Link destroys it instead of
  // leaking it.
  std::unique_ptr<TBaseTreeNodeOx> node = MakeNode();
  node->data_ = data;
  node->ownedByTree_ = true;
  Link(node.get(), to, index);  // only the vector insert can throw, before anything changed
  ++nodeCount_;
  TreeChanged();
  return node.release();
}

void TTreeListOx::AttachNode(TBaseTreeNodeOx* node, TBaseTreeNodeOx* destination, TNodeAttachModeOx mode) {
  const TNodeAttachPointOx point = AttachPoint(nullptr, destination, mode);
  AttachNodeAt(node, point.Parent, point.Index);
}

void TTreeListOx::AttachNodeAt(TBaseTreeNodeOx* node, TBaseTreeNodeOx* parent, int index) {
  if (!node) throw EInvalidArgument("No tree node given");
  if (node->owner_ || node->parent_ || !node->children_.empty())
    throw EInvalidOperation("The node is already in a tree");
  TBaseTreeNodeOx* to = Resolve(parent);
  CheckIndex(to, index, false);
  // The maker keeps ownership: DeleteNode and Clear take such a node out of the tree and reset it
  // but do not delete it.
  node->ownedByTree_ = false;
  Link(node, to, index);
  ++nodeCount_;
  TreeChanged();
}

void TTreeListOx::MoveTo(TBaseTreeNodeOx* node, TBaseTreeNodeOx* destination, TNodeAttachModeOx mode) {
  if (!node) throw EInvalidArgument("No tree node given");
  const TNodeAttachPointOx point = AttachPoint(node, destination, mode);
  MoveToAt(node, point.Parent, point.Index);
}

// `index` is the position after the node has left its old place, as AttachPoint computes it. The
// checks come before Unlink, so a refused move changes nothing.
void TTreeListOx::MoveToAt(TBaseTreeNodeOx* node, TBaseTreeNodeOx* parent, int index) {
  CheckOwn(node);
  if (node == root_.get()) throw EInvalidOperation("The root node cannot be moved");
  TBaseTreeNodeOx* to = Resolve(parent);
  if (node == to || node->IsAncestorOf(to)) RaiseReferenceLoop();
  const bool sameParent = node->parent_ == to;
  CheckIndex(to, index, sameParent);
  if (sameParent && node->Index() == index) return;
  // Reserve first so the insert below cannot fail once the node has left its place.
  if (!sameParent) to->children_.reserve(to->children_.size() + 1);
  Unlink(node);
  if (sameParent) {
    // Same depth: cached levels of the subtree stay good; only positions moved.
    to->InsertChild(node, index);
    node->parent_ = to;
  } else {
    Link(node, to, index);
    maxLevelValid_ = false;  // the node may have been the deepest
  }
  TreeChanged();
}

void TTreeListOx::DeleteNode(TBaseTreeNodeOx* node) {
  CheckOwn(node);
  if (node == root_.get()) throw EInvalidOperation("The root node cannot be deleted");
  // Unlink first, while the node's counts are still there to be taken from its ancestors. What the
  // tree owns below the node is deleted, and attached nodes in the subtree are set free.
  Unlink(node);
  const bool owned = node->ownedByTree_;
  TBaseTreeNodeOx::ReleaseSubtree(node);
  if (owned) delete node;
  maxLevelValid_ = false;
  TreeChanged();
}

void TTreeListOx::Clear() {
  TBaseTreeNodeOx* root = root_.get();
  if (root->children_.empty()) return;
  // Taking children from the back shifts no positions. An already empty tree returned above
  // without a TreeChanged call.
  while (!root->children_.empty()) {
    TBaseTreeNodeOx* node = root->children_.back();
    root->EraseChild(root->Count() - 1);
    node->parent_ = nullptr;
    const bool owned = node->ownedByTree_;
    TBaseTreeNodeOx::ReleaseSubtree(node);
    if (owned) delete node;
  }
  assert(nodeCount_ == 0);
  root->kids_ = {};
  root->sums_.reset();
  // Zero sums are exact for an empty tree, so no recount is needed even if the counts were invalid
  // before.
  countsValid_ = true;
  maxLevel_ = 0;
  maxLevelValid_ = true;
  Touched();
  TreeChanged();
}

// The next node in preorder: first a child, if the walk may enter this node, otherwise the next
// qualifying sibling of it or of its nearest ancestor that has one. Given the top itself, it
// returns the first node of the walk. The climb ends at the top, whose siblings are not visited.
TBaseTreeNodeOx* TTreeListOx::NextNode(const TBaseTreeNodeOx* node, TTreeWalkOx walk,
                                       const TBaseTreeNodeOx* subtree) const {
  if (!node) return nullptr;
  const TBaseTreeNodeOx* top = subtree ? subtree : root_.get();
  if (Descends(node, walk, top))
    if (TBaseTreeNodeOx* child = FirstQualifying(node, 0, walk)) return child;
  for (const TBaseTreeNodeOx* n = node; n != top && n->parent_; n = n->parent_)
    if (TBaseTreeNodeOx* sibling = FirstQualifying(n->parent_, n->Index() + 1, walk)) return sibling;
  return nullptr;
}

void TTreeListOx::CollectNodes(TTreeWalkOx walk, std::vector<TBaseTreeNodeOx*>& out,
                               const TBaseTreeNodeOx* subtree) const {
  ForEachNode(walk, [&](TBaseTreeNodeOx* n) { out.push_back(n); }, subtree);
}

void TTreeListOx::SetAllExpanded(bool value) {
  // Writes the flags directly, so no expand handlers run, and a single recount on the next query
  // replaces one propagation per node.
  ForEachNode(TTreeWalkOx::twAllOx, [&](TBaseTreeNodeOx* n) { n->expanded_ = value; });
  InvalidateCounts();
}

// The mirror of NextNode: the deepest last node under the previous qualifying sibling, or else the
// parent. The top is not part of its own walk, so the first node below it gives null.
TBaseTreeNodeOx* TTreeListOx::PrevNode(const TBaseTreeNodeOx* node, TTreeWalkOx walk,
                                       const TBaseTreeNodeOx* subtree) const {
  const TBaseTreeNodeOx* top = subtree ? subtree : root_.get();
  if (!node || node == top || !node->parent_) return nullptr;
  const TBaseTreeNodeOx* parent = node->parent_;
  for (int i = node->Index() - 1; i >= 0; --i) {
    TBaseTreeNodeOx* n = parent->children_[static_cast<std::size_t>(i)];
    if (!Qualifies(n, walk)) continue;
    // The last node of that sibling's part of the walk.
    for (;;) {
      if (!Descends(n, walk, top)) return n;
      TBaseTreeNodeOx* last = nullptr;
      for (auto it = n->children_.rbegin(); it != n->children_.rend() && !last; ++it)
        if (Qualifies(*it, walk)) last = *it;
      if (!last) return n;
      n = last;
    }
  }
  return parent == top ? nullptr : const_cast<TBaseTreeNodeOx*>(parent);
}

void TTreeListOx::InvalidateCounts() {
  countsValid_ = false;
  Touched();
}

void TTreeListOx::EnsureCounts() const {
  if (countsValid_) return;
  ++fullRecounts_;
  // The propagation budget starts over with each full recount.
  carried_ = 0;
  // Breadth first: parents before children, so the reverse order sums children first.
  std::vector<TBaseTreeNodeOx*> order;
  order.reserve(static_cast<std::size_t>(nodeCount_) + 1);
  order.push_back(root_.get());
  // Loop by index, not iterator, because `order` grows inside the loop and may be reallocated.
  for (std::size_t i = 0; i < order.size(); ++i) {
    TBaseTreeNodeOx* n = order[i];
    n->kids_ = {};
    n->sums_.reset();
    order.insert(order.end(), n->children_.begin(), n->children_.end());
  }
  // Stops at 1, since entry 0 is the root and has no parent to add to. Each node's children come
  // later in `order`, so its kids_ is complete when it is added.
  for (std::size_t i = order.size(); i-- > 1;) {
    TBaseTreeNodeOx* n = order[i];
    n->parent_->kids_ = Plus(n->parent_->kids_, n->Contribution());
  }
  countsValid_ = true;
}

// Carries a change from `node` to its ancestors; kids_ of `node` itself must already be up to
// date. A leaf shown under a collapsed visible parent starts as Visible 1, Rows 1 and goes on from
// there as Visible 1, Rows 0.
void TTreeListOx::Propagate(const TBaseTreeNodeOx* node, TCounts delta) const {
  while (node->parent_ && !(delta == TCounts{})) {
    // Deep trees changed many times between queries (a chain built node by node, say) would
    // pay depth for every change: past a budget in step with the tree's size, one recount is
    // cheaper.
    if (++carried_ > 2 * static_cast<std::int64_t>(nodeCount_) + (1 << 20)) {
      countsValid_ = false;
      return;
    }
    TBaseTreeNodeOx* parent = node->parent_;
    const TCounts before = parent->Contribution();
    parent->kids_ = Plus(parent->kids_, delta);
    if (parent->sums_) SumsAdd(*parent->sums_, node->Index(), delta);
    delta = Minus(parent->Contribution(), before);
    node = parent;
  }
}

// Gives null for a parent with fewer than 32 children, and the callers then scan. Call it only
// with valid counts, as new arrays are filled from the children's contributions.
TChildSumsOx* TTreeListOx::SumsOf(const TBaseTreeNodeOx* parent) {
  if (parent->Count() < kWideNode) return nullptr;
  if (!parent->sums_) {
    auto sums = std::make_unique<TChildSumsOx>();
    for (auto& raw : sums->Raw) raw.reserve(parent->children_.size());
    for (const TBaseTreeNodeOx* c : parent->children_) {
      const TCounts k = c->Contribution();
      sums->Raw[0].push_back(k.All);
      sums->Raw[1].push_back(k.Visible);
      sums->Raw[2].push_back(k.Rows);
    }
    parent->sums_ = std::move(sums);
  }
  if (!parent->sums_->FenValid) SumsBuild(*parent->sums_);
  return parent->sums_.get();
}

// Finds the child whose part of the walk holds `offset` and reduces `offset` to the position
// within that part, where 0 is the child itself. `offset` must be below the sum over the children.
int TTreeListOx::ChildAt(const TBaseTreeNodeOx* parent, TTreeWalkOx walk, int& offset) {
  if (TChildSumsOx* sums = SumsOf(parent)) {
    const std::vector<int>& f = sums->Fen[static_cast<int>(walk)];
    const std::size_t k = f.size() - 1;
    std::size_t pos = 0;
    // Takes the largest steps that do not pass `offset`. For contributions 3, 1, 1, 2 the entries
    // are 3, 4, 1, 7: offset 4 rejects 7, takes 4 at position 2, then rejects 1, giving child 2
    // with offset 0. The <= also steps over hidden children, which contribute 0.
    for (std::size_t step = std::bit_floor(k); step; step >>= 1)
      if (pos + step <= k && f[pos + step] <= offset) {
        pos += step;
        offset -= f[pos];
      }
    return static_cast<int>(pos);
  }
  const auto& children = parent->children_;
  for (std::size_t i = 0; i < children.size(); ++i) {
    const int m = Pick(children[i]->Contribution(), walk);
    if (offset < m) return static_cast<int>(i);
    offset -= m;
  }
  assert(false && "walk counts out of step");
  return static_cast<int>(children.size()) - 1;
}

// The walk nodes in the children before `index`, that child not included.
int TTreeListOx::SumBefore(const TBaseTreeNodeOx* parent, TTreeWalkOx walk, int index) {
  if (TChildSumsOx* sums = SumsOf(parent)) {
    const std::vector<int>& f = sums->Fen[static_cast<int>(walk)];
    int sum = 0;
    // Clearing the lowest set bit moves to the range just before: index 6 adds entry 6, for
    // children 4 and 5, and entry 4, for children 0 to 3.
    for (auto i = static_cast<std::size_t>(index); i > 0; i -= i & (~i + 1)) sum += f[i];
    return sum;
  }
  int sum = 0;
  for (int i = 0; i < index; ++i) sum += Pick(parent->children_[static_cast<std::size_t>(i)]->Contribution(), walk);
  return sum;
}

int TTreeListOx::WalkCount(TTreeWalkOx walk) const {
  EnsureCounts();
  return Pick(root_->kids_, walk);
}

TBaseTreeNodeOx* TTreeListOx::WalkNode(TTreeWalkOx walk, int index) const {
  // WalkCount also brings the counts up to date, which ChildAt relies on below.
  if (index < 0 || index >= WalkCount(walk)) RaiseOutOfBounds(index);
  WalkCache& cache = walkCache_[static_cast<int>(walk)];
  const TBaseTreeNodeOx* node = nullptr;
  // A cached position holds only as long as stamp_ is unchanged.
  if (cache.Stamp == stamp_ && cache.Node) {
    // Reading along the rows steps instead of descending from the root each time.
    if (index == cache.Index) node = cache.Node;
    else if (index == cache.Index + 1) node = NextNode(cache.Node, walk);
    else if (index == cache.Index - 1) node = PrevNode(cache.Node, walk);
  }
  if (!node) {
    const TBaseTreeNodeOx* parent = root_.get();
    int offset = index;
    // Let A have children a1 and a2, all being rows. For index 2, A takes offset 2, which drops to
    // 1 for A itself; inside A, a1 uses that up, leaving a2 with 0. A closed child contributes 1,
    // so it is met at offset 0 and not entered.
    for (;;) {
      const TBaseTreeNodeOx* child = parent->children_[static_cast<std::size_t>(ChildAt(parent, walk, offset))];
      if (offset == 0) {
        node = child;
        break;
      }
      --offset;  // the child itself
      parent = child;
    }
  }
  cache = {stamp_, index, node};
  return const_cast<TBaseTreeNodeOx*>(node);
}

// The inverse of WalkNode: adds up what comes before the node at each level on the way to the
// root. It gives -1 for null, the root, a node of another tree and a node the walk does not reach.
int TTreeListOx::WalkIndexOf(const TBaseTreeNodeOx* node, TTreeWalkOx walk) const {
  if (!node || node->owner_ != this || !node->parent_) return -1;
  EnsureCounts();
  WalkCache& cache = walkCache_[static_cast<int>(walk)];
  if (cache.Stamp == stamp_ && cache.Node == node) return cache.Index;
  if (walk != TTreeWalkOx::twAllOx && !node->visible_) return -1;
  int index = 0;
  for (const TBaseTreeNodeOx* n = node;;) {
    const TBaseTreeNodeOx* parent = n->parent_;
    index += SumBefore(parent, walk, n->Index());
    if (parent == root_.get()) break;
    // One hidden ancestor takes the node out of both visible walks; a collapsed one matters only
    // for rows.
    if (walk != TTreeWalkOx::twAllOx && !parent->visible_) return -1;
    if (walk == TTreeWalkOx::twVisibleExpandedOx && !parent->expanded_) return -1;
    ++index;  // the parent itself
    n = parent;
  }
  cache = {stamp_, index, node};
  return index;
}

void TTreeListOx::FullExpand() { SetAllExpanded(true); }

void TTreeListOx::FullCollapse() { SetAllExpanded(false); }

// A negative result from `compare` puts a before b, and equal nodes keep their order. Null sorts
// the top level; `recursive` goes on through all levels below with an explicit stack.
void TTreeListOx::SortChildren(TBaseTreeNodeOx* parent, const TTreeNodeCompareOx& compare, bool recursive) {
  TBaseTreeNodeOx* top = Resolve(parent);
  if (!compare) throw EInvalidArgument("No comparison given");
  auto less = [&](TBaseTreeNodeOx* a, TBaseTreeNodeOx* b) { return compare(a, b) < 0; };
  bool changed = false;
  // Reports once on the way out, also when a later comparison throws after some lists have already
  // been reordered.
  struct Notify {
    TTreeListOx* tree;
    bool& changed;
    ~Notify() {
      if (changed) tree->TreeChanged();
    }
  } notify{this, changed};
  std::vector<TBaseTreeNodeOx*> pending{top};
  std::vector<TBaseTreeNodeOx*> sorted;
  while (!pending.empty()) {
    TBaseTreeNodeOx* n = pending.back();
    pending.pop_back();
    if (n->children_.size() > 1) {
      // Sort a copy: a comparison that throws must not leave a half-merged list behind.
      sorted = n->children_;
      std::stable_sort(sorted.begin(), sorted.end(), less);
      if (sorted != n->children_) {
        // The parent's totals do not depend on order, so kids_ and its ancestors stay as they are.
        // Positions, the visible list and the per-child sums do depend on it and are dropped.
        n->children_.swap(sorted);
        n->indexDirtyFrom_ = 0;
        n->InvalidateVisibleList();
        n->sums_.reset();
        Touched();
        changed = true;
      }
    }
    if (recursive)
      for (TBaseTreeNodeOx* child : n->children_)
        if (!child->children_.empty()) pending.push_back(child);
  }
}

// Without a handler the change is allowed; a handler refuses it by setting `allow` to false.
bool TTreeListOx::ExpandedChanging(TBaseTreeNodeOx* node) {
  bool allow = true;
  if (onExpandedChanging_) onExpandedChanging_(this, node, allow);
  return allow;
}

void TTreeListOx::ExpandedChanged(TBaseTreeNodeOx* node) {
  if (onExpandedChanged_) onExpandedChanged_(this, node);
}

}  // namespace ox
