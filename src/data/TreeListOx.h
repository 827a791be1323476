// The generic tree: TTreeListOx holds a hidden root and its descendants, TBaseTreeNodeOx is one
// node. Record-agnostic on purpose: the memory tree list puts view nodes in it and data grouping
// puts group, record and footer nodes in it. Nothing here recurses: every walk, copy and teardown
// uses an explicit stack or parent links, so a degenerate chain of any depth is safe.
//
// Every node counts, per walk, the nodes its subtree adds to that walk; a change carries the
// difference up its ancestors, and nodes with many children keep prefix sums over them. That
// turns "the n-th node of a walk" and "the position of this node in a walk" into O(depth x log
// siblings) descents, so one change or one expand never costs a pass over the whole tree. Bulk
// changes (full expand, a descendant's rebuild) drop the counts and the next query recounts.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "orvex/platform/core/Types.h"

namespace ox {

class TTreeListOx;
struct TChildSumsOx;

// Where a node goes relative to a destination node.
enum class TNodeAttachModeOx {
  naAddOx,            // the destination's last sibling
  naAddFirstOx,       // the destination's first sibling
  naAddChildOx,       // the destination's last child
  naAddChildFirstOx,  // the destination's first child
  naInsertOx,         // right before the destination
  naAddAfterOx        // right after the destination
};

// Which nodes a depth-first walk meets, in every case parents before children and siblings in
// order. Visible: every visible node whose ancestors are all visible. Visible-expanded: of those,
// the nodes whose ancestors are all expanded as well (what a tree view shows as rows).
enum class TTreeWalkOx { twAllOx, twVisibleOx, twVisibleExpandedOx };

// A node of a TTreeListOx. A node made by the tree's factory belongs to the tree and dies with
// its subtree; a node attached from outside (TTreeListOx::AttachNode) belongs to whoever made it,
// and the tree only links it. Descendants add their own data; the destructor is virtual and may
// run while the node is still linked, in which case it unlinks itself first.
class TBaseTreeNodeOx {
 public:
  // What a node's subtree adds to each walk over its parent: nodes, visible nodes, rows.
  struct Counts {
    int All = 0, Visible = 0, Rows = 0;
    bool operator==(const Counts&) const = default;
  };

  TBaseTreeNodeOx();
  TBaseTreeNodeOx(const TBaseTreeNodeOx&) = delete;
  TBaseTreeNodeOx& operator=(const TBaseTreeNodeOx&) = delete;
  // A node destroyed while in a tree leaves it with its subtree: owned descendants are deleted,
  // the others unlinked.
  virtual ~TBaseTreeNodeOx();

  // The object the node stands for; never touched by the tree.
  void* Data() const { return data_; }
  void SetData(void* value) { data_ = value; }
  const String& Text() const { return text_; }
  void SetText(const String& value) { text_ = value; }

  TTreeListOx* Owner() const { return owner_; }
  // Null for the root and for a node in no tree.
  TBaseTreeNodeOx* Parent() const { return parent_; }
  bool IsRoot() const;
  // The root is level 0, top-level nodes level 1; a node in no tree is level 0. Cached and
  // repaired lazily after subtree moves, so amortised O(1).
  int Level() const;
  // The position among the parent's children, -1 for the root. Amortised O(1).
  int Index() const;

  int Count() const { return static_cast<int>(children_.size()); }
  TBaseTreeNodeOx* Items(int index) const;  // EListError when out of bounds
  const std::vector<TBaseTreeNodeOx*>& Children() const { return children_; }
  bool HasChildren() const { return !children_.empty(); }
  TBaseTreeNodeOx* FirstChild() const { return children_.empty() ? nullptr : children_.front(); }
  TBaseTreeNodeOx* LastChild() const { return children_.empty() ? nullptr : children_.back(); }
  TBaseTreeNodeOx* NextSibling() const;
  TBaseTreeNodeOx* PrevSibling() const;
  // True when `node` lies in this node's subtree below it. Walks up from `node`.
  bool IsAncestorOf(const TBaseTreeNodeOx* node) const;

  // The root always reads as expanded and visible, and ignores being set.
  bool Expanded() const { return expanded_; }
  // Asks the tree (which may refuse) and tells it afterwards; no change, no events. The
  // handlers may change the tree (load children on expanding, say) but not delete this node.
  void SetExpanded(bool value);
  // Sets the state without asking or telling: for building and for full expand and collapse.
  void AssignExpanded(bool value);
  bool Visible() const { return visible_; }
  void SetVisible(bool value);

  // The visible children, counted as they change.
  int VisibleCount() const { return visibleCount_; }
  TBaseTreeNodeOx* VisibleItems(int index) const;  // EListError when out of bounds
  // The position among the parent's visible children; -1 when hidden or the root.
  int VisibleIndex() const;
  // Whether to show an expand button. Follows the visible children whenever their count moves
  // between zero and more, and in between keeps what the application set: a node whose children
  // are loaded only on expanding can show the button beforehand.
  bool HasVisibleChildren() const { return hasVisibleChildren_; }
  void SetHasVisibleChildren(bool value) { hasVisibleChildren_ = value; }

 private:
  friend class TTreeListOx;

  void InsertChild(TBaseTreeNodeOx* child, int index);
  void EraseChild(int index);
  void ReindexChildren() const;
  void InvalidateVisibleList() const { visibleListValid_ = false; }
  void BuildVisibleList() const;
  void AdjustVisibleCount(int delta);
  static void ReleaseSubtree(TBaseTreeNodeOx* top);
  Counts Contribution() const;
  // Called with the contribution as it was before this node's own state changed.
  void CountsChanged(const Counts& before);

  TTreeListOx* owner_ = nullptr;
  TBaseTreeNodeOx* parent_ = nullptr;
  std::vector<TBaseTreeNodeOx*> children_;
  void* data_ = nullptr;
  String text_;
  // The children's visible subset in order, built when first asked after a change.
  mutable std::unique_ptr<std::vector<TBaseTreeNodeOx*>> visibleList_;
  mutable std::uint64_t levelEpoch_ = 0;  // level_ holds while this equals the tree's epoch
  mutable int level_ = 0;
  mutable int index_ = -1;         // good when the parent's children_[index_] is this node
  mutable int visibleIndex_ = -1;  // good when the parent's visible list is valid
  // Children from here on may carry stale index_ values; below it they are exact.
  mutable int indexDirtyFrom_ = 0;
  int visibleCount_ = 0;
  bool expanded_ = false;
  bool visible_ = true;
  bool hasVisibleChildren_ = false;
  bool ownedByTree_ = false;
  mutable bool visibleListValid_ = false;
  // Sums over the children's contributions; good while the tree's counts are.
  mutable Counts kids_;
  // Prefix sums over the children, for nodes with many of them.
  mutable std::unique_ptr<TChildSumsOx> sums_;
};

// The node class: makes a new, detached node. The tree owns what it returns.
using TTreeNodeFactoryOx = std::function<std::unique_ptr<TBaseTreeNodeOx>()>;
// Negative, zero or positive as `a` sorts before, with or after `b`.
using TTreeNodeCompareOx = std::function<int(TBaseTreeNodeOx* a, TBaseTreeNodeOx* b)>;
using TTreeExpandedChangingEventOx = std::function<void(TTreeListOx* sender, TBaseTreeNodeOx* node, bool& allow)>;
using TTreeExpandedChangedEventOx = std::function<void(TTreeListOx* sender, TBaseTreeNodeOx* node)>;

// Where an attach or move puts a node: its parent and its position there once it has arrived.
struct TNodeAttachPointOx {
  TBaseTreeNodeOx* Parent = nullptr;
  int Index = 0;
};

class TTreeListOx {
 public:
  // Without a node class the tree makes plain TBaseTreeNodeOx nodes. The root comes from the
  // node class too, so a descendant's root is of its own node type.
  explicit TTreeListOx(TTreeNodeFactoryOx nodeClass = {});
  TTreeListOx(const TTreeListOx&) = delete;
  TTreeListOx& operator=(const TTreeListOx&) = delete;
  virtual ~TTreeListOx();

  const TTreeNodeFactoryOx& NodeClass() const { return nodeClass_; }
  // Later nodes only; the root stays as it was made.
  void SetNodeClass(TTreeNodeFactoryOx value);
  TBaseTreeNodeOx* Root() const { return root_.get(); }
  // Every node but the root.
  int NodeCount() const { return nodeCount_; }
  // The deepest level present, 0 when only the root is. Worked out again after moves and
  // deletions, on first read.
  int MaxLevel() const;

  // A destination of null stands for the root. Modes that place a sibling of the root raise
  // EInvalidOperation "The root node has no siblings"; a destination of another tree raises
  // EInvalidOperation "The node belongs to another tree".
  //
  // A new node from the node class, owned by the tree.
  TBaseTreeNodeOx* AddNode(TBaseTreeNodeOx* destination, TNodeAttachModeOx mode, void* data = nullptr);
  // The same at a position among `parent`'s children (0..Count). EListError out of bounds.
  TBaseTreeNodeOx* AddNodeAt(TBaseTreeNodeOx* parent, int index, void* data = nullptr);
  // Links a node made elsewhere, with no children and in no tree; it stays its maker's.
  // EInvalidOperation "The node is already in a tree" otherwise.
  void AttachNode(TBaseTreeNodeOx* node, TBaseTreeNodeOx* destination, TNodeAttachModeOx mode);
  void AttachNodeAt(TBaseTreeNodeOx* node, TBaseTreeNodeOx* parent, int index);
  // Moves a node with its subtree. Moving a node under itself or under one of its descendants
  // raises EInvalidOperation "Reference-loop found" and changes nothing.
  void MoveTo(TBaseTreeNodeOx* node, TBaseTreeNodeOx* destination, TNodeAttachModeOx mode);
  // `index` is the node's position among `parent`'s children after the move (0..Count, Count
  // not counting the node itself when it is already there).
  void MoveToAt(TBaseTreeNodeOx* node, TBaseTreeNodeOx* parent, int index);
  // Where attaching or moving `node` (null for a new node) would put it, with the same checks
  // and errors as the move itself, changing nothing.
  TNodeAttachPointOx AttachPoint(const TBaseTreeNodeOx* node, TBaseTreeNodeOx* destination,
                                 TNodeAttachModeOx mode) const;
  // Whether MoveTo would succeed.
  bool CanMoveTo(const TBaseTreeNodeOx* node, TBaseTreeNodeOx* destination, TNodeAttachModeOx mode) const;
  // Takes the node and its subtree out of the tree: nodes the tree owns are deleted, attached
  // ones are left unlinked and childless. The root cannot be deleted (EInvalidOperation).
  void DeleteNode(TBaseTreeNodeOx* node);
  // Every node but the root.
  void Clear();

  // The next node of a depth-first walk after `node` (pass the root or `subtree` to start),
  // staying inside `subtree` (null: the whole tree); null at the end. `node` itself need not
  // qualify for the walk. Amortised O(1) a step.
  TBaseTreeNodeOx* NextNode(const TBaseTreeNodeOx* node, TTreeWalkOx walk,
                            const TBaseTreeNodeOx* subtree = nullptr) const;
  // The node before `node` in a depth-first walk, staying inside `subtree`; `node` must be one
  // the walk meets. Null at the start.
  TBaseTreeNodeOx* PrevNode(const TBaseTreeNodeOx* node, TTreeWalkOx walk,
                            const TBaseTreeNodeOx* subtree = nullptr) const;
  // How many nodes a walk over the whole tree meets, the one at a position (EListError outside
  // 0..count-1), and the position of a node (-1 when the walk does not meet it). Positions
  // descend through the counts in O(depth x log siblings); reading neighbouring positions after
  // one another steps along the walk instead.
  int WalkCount(TTreeWalkOx walk) const;
  TBaseTreeNodeOx* WalkNode(TTreeWalkOx walk, int index) const;
  int WalkIndexOf(const TBaseTreeNodeOx* node, TTreeWalkOx walk) const;
  // What the tree did behind its answers, for tests and tuning; nothing reads it to decide.
  struct TStats {
    int FullRecounts = 0;  // the counts were worked out again over the whole tree
  };
  TStats Stats() const { return {fullRecounts_}; }

  // Appends the descendants of `subtree` (null: the root) that the walk meets, in its order.
  void CollectNodes(TTreeWalkOx walk, std::vector<TBaseTreeNodeOx*>& out,
                    const TBaseTreeNodeOx* subtree = nullptr) const;
  // Calls `fn` for each descendant of `subtree` the walk meets. `fn` must not change the tree.
  // Walks the child lists with an explicit stack, one frame a level.
  template <class Fn>
  void ForEachNode(TTreeWalkOx walk, Fn&& fn, const TBaseTreeNodeOx* subtree = nullptr) const {
    struct Frame {
      const std::vector<TBaseTreeNodeOx*>* list;
      std::size_t next;
    };
    const TBaseTreeNodeOx* top = subtree ? subtree : root_.get();
    std::vector<Frame> stack{{&top->Children(), 0}};
    while (!stack.empty()) {
      Frame& frame = stack.back();
      if (frame.next == frame.list->size()) {
        stack.pop_back();
        continue;
      }
      TBaseTreeNodeOx* n = (*frame.list)[frame.next++];
      if (walk != TTreeWalkOx::twAllOx && !n->Visible()) continue;
      fn(n);
      if (n->HasChildren() && (walk != TTreeWalkOx::twVisibleExpandedOx || n->Expanded()))
        stack.push_back({&n->Children(), 0});
    }
  }

  // Sets every node's expanded state without asking or telling per node; the walk counts are
  // worked out again on the next query.
  void FullExpand();
  void FullCollapse();

  // Orders `parent`'s children by `compare`, keeping equal ones in their present order; with
  // `recursive` every parent below as well. A comparison that throws leaves every list as it was.
  void SortChildren(TBaseTreeNodeOx* parent, const TTreeNodeCompareOx& compare, bool recursive);
  void Sort(const TTreeNodeCompareOx& compare) { SortChildren(root_.get(), compare, true); }

  const TTreeExpandedChangingEventOx& OnExpandedChanging() const { return onExpandedChanging_; }
  void SetOnExpandedChanging(TTreeExpandedChangingEventOx value) { onExpandedChanging_ = std::move(value); }
  const TTreeExpandedChangedEventOx& OnExpandedChanged() const { return onExpandedChanged_; }
  void SetOnExpandedChanged(TTreeExpandedChangedEventOx value) { onExpandedChanged_ = std::move(value); }

 protected:
  // Ask before a node's expanded state changes; the default asks OnExpandedChanging. An
  // exception here leaves the state as it was.
  virtual bool ExpandedChanging(TBaseTreeNodeOx* node);
  // After the change; the default calls OnExpandedChanged.
  virtual void ExpandedChanged(TBaseTreeNodeOx* node);
  // After anything that changes which nodes are where, their order or their visibility (not
  // their expanded state, which has its own hooks): descendants mark derived lists stale here.
  virtual void TreeChanged() {}
  // Drops the counts: changes until the next query carry nothing up, and that query recounts
  // the whole tree once. For descendants about to change many nodes one by one.
  void InvalidateCounts();

 private:
  friend class TBaseTreeNodeOx;

  std::unique_ptr<TBaseTreeNodeOx> MakeNode() const;
  TBaseTreeNodeOx* Resolve(TBaseTreeNodeOx* destination) const;
  void CheckOwn(const TBaseTreeNodeOx* node) const;
  void CheckIndex(const TBaseTreeNodeOx* parent, int index, bool moving) const;
  void Link(TBaseTreeNodeOx* node, TBaseTreeNodeOx* parent, int index);
  void Unlink(TBaseTreeNodeOx* node);
  void SetAllExpanded(bool value);
  void EnsureCounts() const;
  // Carries a change of `node`'s contribution up to the root, stopping where nothing changes.
  void Propagate(const TBaseTreeNodeOx* node, TBaseTreeNodeOx::Counts delta) const;
  void Touched() { ++stamp_; }
  // Of `parent`'s children, the one holding position `offset` of their walk (counted from the
  // first child's subtree on); `offset` becomes the position inside that child's share.
  static int ChildAt(const TBaseTreeNodeOx* parent, TTreeWalkOx walk, int& offset);
  // What the children before `index` add to the walk.
  static int SumBefore(const TBaseTreeNodeOx* parent, TTreeWalkOx walk, int index);
  static TChildSumsOx* SumsOf(const TBaseTreeNodeOx* parent);

  TTreeNodeFactoryOx nodeClass_;
  std::unique_ptr<TBaseTreeNodeOx> root_;
  int nodeCount_ = 0;
  // Bumped whenever a subtree changes depth, which makes every cached level stale at once.
  std::uint64_t levelEpoch_ = 1;
  mutable int maxLevel_ = 0;
  mutable bool maxLevelValid_ = true;
  mutable bool countsValid_ = true;
  mutable int fullRecounts_ = 0;
  mutable std::int64_t carried_ = 0;  // propagation steps since the last recount
  // Bumped by every change a walk can see; the walk caches below hold while it stays.
  std::uint64_t stamp_ = 1;
  struct WalkCache {
    std::uint64_t Stamp = 0;
    int Index = -1;
    const TBaseTreeNodeOx* Node = nullptr;
  };
  mutable WalkCache walkCache_[3];
  TTreeExpandedChangingEventOx onExpandedChanging_;
  TTreeExpandedChangedEventOx onExpandedChanged_;
};

}  // namespace ox
