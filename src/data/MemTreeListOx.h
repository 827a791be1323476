// Tree mode of a records view: TMemoryTreeListOx arranges the view's nodes by key and parent
// reference fields, keeps the placement in step with store changes (re-parenting, adoption of
// waiting children, re-attaching the children of a removed node, sibling order by the view's
// order) and serves the rows the cursor walks. TMemTableTreeListOx is the memory table's
// published tree-mode settings (its methods live with the table, MemTableOxTree.cpp).
//
// Building runs on plain arrays (parent numbers, hash chains) and only then makes the tree, so a
// million records cost a sort at most; single changes work on the tree itself through indexes
// on the key and parent values that are built when first needed. Visibility follows single
// changes up the changed node's ancestors only, and the three lists (rows, visible nodes, all
// nodes) are walks of the generic tree answered through its counts, so one edit, expand or
// collapse costs O(depth x log siblings), never a pass over every node. Bulk changes (a build,
// a new filter or order) work visibility out once over the whole tree. Nothing here recurses.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "orvex/data/RecordsViewOx.h"
#include "orvex/data/TreeListOx.h"
#include "orvex/platform/db/FieldType.h"

namespace ox {

class TCustomMemTableOx;
class TMemoryTreeListOx;

// A node of the memory tree: stands for one view node (Data()).
class TMemTreeNodeOx : public TBaseTreeNodeOx {
 public:
  TMemRecViewOx* RecView() const { return static_cast<TMemRecViewOx*>(Data()); }
  TMemoryRecordOx* Rec() const { return RecView() ? RecView()->Rec() : nullptr; }
  // The key and parent reference the node was placed by (an array for several fields).
  const TVariant& Key() const { return key_; }
  const TVariant& ParentRef() const { return ref_; }
  // Whether the record passes the view's filter, whatever its children do.
  bool PassesFilter() const { return passes_; }

 private:
  friend class TMemoryTreeListOx;
  TVariant key_;
  TVariant ref_;
  std::size_t keyHash_ = 0;
  std::size_t refHash_ = 0;
  bool passes_ = false;
  bool inherited_ = false;  // an ancestor passes (matters without FilterNodeIfParentVisible)
};

// Key equality of the tree: arrays element by element, null and empty only to themselves, a
// comparison that fails is unequal.
bool TreeKeysEqual(const TVariant& a, const TVariant& b);
// A hash that agrees with TreeKeysEqual for the kinds keys are made of (numbers of every width
// and their texts, texts, dates, booleans).
std::size_t TreeKeyHash(const TVariant& v);

class TMemoryTreeListOx : public TTreeListOx, public IRecordsViewTreeOx {
 public:
  explicit TMemoryTreeListOx(TRecordsViewOx* view);
  ~TMemoryTreeListOx() override;

  TRecordsViewOx* RecordsView() const { return view_; }
  // Store field indexes of the key and of the parent reference (same count).
  void SetFields(std::vector<int> keyFields, std::vector<int> refFields);
  const std::vector<int>& KeyFields() const { return keyFields_; }
  const std::vector<int>& RefFields() const { return refFields_; }

  bool DefaultNodeExpanded = false;
  bool DefaultNodeHasChildren = false;
  bool FullBuildCheck = true;
  // Setting either of these re-works visibility on the next read.
  bool FilterNodeIfParentVisible() const { return filterIfParentVisible_; }
  void SetFilterNodeIfParentVisible(bool value);

  // The tree node of a record, nullptr when it has none.
  TMemTreeNodeOx* NodeOfRec(const TMemoryRecordOx* record);
  TMemTreeNodeOx* NodeOf(const TMemRecViewOx* node) { return node ? NodeOfRec(node->Rec()) : nullptr; }
  TMemTreeNodeOx* RootNode() const { return static_cast<TMemTreeNodeOx*>(Root()); }

  // The key and parent reference a record holds now.
  TVariant KeyOf(const TMemoryRecordOx* record) const { return ValuesOf(record, keyFields_); }
  TVariant RefOf(const TMemoryRecordOx* record) const { return ValuesOf(record, refFields_); }
  // The node a parent reference leads to (root when none, or for a self-reference); `moving`
  // and its subtree are never the answer.
  TMemTreeNodeOx* FindParent(const TVariant& key, const TVariant& ref, const TMemTreeNodeOx* moving);
  // Raises EDatabaseError "Reference-loop found" when giving `record` (with or without a node)
  // this key and parent reference would make it its own ancestor: its new parent lies in its
  // own subtree, or (with FullBuildCheck) a node above its new place waits for its new key.
  void CheckReferenceLoop(const TMemoryRecordOx* record, const TVariant& key, const TVariant& ref);
  bool WouldLoop(const TMemoryRecordOx* record, const TVariant& key, const TVariant& ref);
  // The key and parent reference held by a row of values laid out like the store's records.
  TVariant ValuesOf(const TRecDataValues& values, const std::vector<int>& fields) const;
  // Whether the view runs on this tree now.
  bool Live() const;

  // Watches the store for what the view does not pass on (record moves, the records about to
  // go in a list change); the owner attaches it to the store before the view.
  TRecordsListNotificatorOx& StoreHook();

  // The three lists: rows (visible nodes under expanded ancestors), accountable (all visible
  // nodes) and flat (every node), each in depth-first order.
  int RowCount() override;
  TMemRecViewOx* RowNode(int row) override;
  TMemTreeNodeOx* RowTreeNode(int row);
  int RowOfNode(const TMemRecViewOx* node) override;
  int RowOfTreeNode(const TMemTreeNodeOx* node);
  int AccountableCount() override;
  TMemRecViewOx* AccountableNode(int index) override;
  TMemTreeNodeOx* AccountableTreeNode(int index);
  int AccountableIndexOf(const TMemTreeNodeOx* node);
  int FlatCount();
  TMemTreeNodeOx* FlatNode(int index);
  int FlatIndexOf(const TMemTreeNodeOx* node);
  // Has visibility worked out again over the whole tree on the next read.
  void Invalidate() { visDirty_ = true; }
  // What the tree did behind its answers, for tests and tuning; nothing reads it to decide.
  // The walk counts' own figures come along from the tree list.
  struct TStats : TTreeListOx::TStats {
    int FullPasses = 0;        // visibility was worked out again over the whole tree
    int LastBuildLookups = 0;  // parent searches of the last build that fell back to the key
                               // hash (the stack of recently added nodes answered the rest)
    int RecordMapBuilds = 0;   // the record-to-node map was made over every node
  };
  TStats Stats() const;

  // ---- IRecordsViewTreeOx ----
  void Rebuild() override;
  void NodeAdded(TMemRecViewOx* node) override;
  void NodeChanged(TMemRecViewOx* node) override;
  void NodeRemoving(TMemRecViewOx* node) override;
  void Sort() override;

  // Empties the tree without reading any record (before the store drops its records).
  void Drop();

 protected:
  void TreeChanged() override;

 private:
  class TStoreHook;
  struct TIndexEntry;
  struct TBuildItem;
  struct TBuildChildren;

  // Rebuild's phases, in their order.
  std::vector<TBuildItem> CollectBuildItems(TRecordsListOx& list) const;
  int PlaceBuildParents(std::vector<TBuildItem>& items) const;
  TBuildChildren GroupBuildChildren(const std::vector<TBuildItem>& items) const;
  std::vector<TMemTreeNodeOx*> MakeBuildNodes(std::vector<TBuildItem>& items, const TBuildChildren& children);
  void RestoreKeptExpanded(const std::vector<TMemTreeNodeOx*>& made);

  TVariant ValuesOf(const TMemoryRecordOx* record, const std::vector<int>& fields) const;
  bool Member(const TMemoryRecordOx* record) const;
  void EnsureRecordMap();
  void EnsureIndexes();
  void IndexNode(TMemTreeNodeOx* node);
  void UnindexNode(TMemTreeNodeOx* node);
  void Place(TMemTreeNodeOx* node, TMemTreeNodeOx* parent);
  int PlaceIndex(TBaseTreeNodeOx* parent, const TMemRecViewOx* node, const TBaseTreeNodeOx* skip) const;
  void Adopt(TMemTreeNodeOx* node);
  void Replace(TMemTreeNodeOx* node);
  void RemoveTreeNode(TMemTreeNodeOx* node);
  void RecordMoved(TMemoryRecordOx* record);
  void EnsureVisibility();
  TMemTreeNodeOx* NewNode(TMemTreeNodeOx* parent, int index, TMemRecViewOx* rv);
  // Incremental visibility, a no-op while a full pass is due.
  bool InheritedFor(const TMemTreeNodeOx* node) const;
  static bool WantsVisible(const TMemTreeNodeOx* node);
  void Settle(TBaseTreeNodeOx* start);
  void Reinherit(TMemTreeNodeOx* top);
  void Moved(TMemTreeNodeOx* node, TBaseTreeNodeOx* oldParent);
  void PassesChanged(TMemTreeNodeOx* node);
  // Marks our own changes, which keep visibility up to date themselves.
  struct TOwnChange {
    explicit TOwnChange(TMemoryTreeListOx& tree) : tree_(tree) { ++tree_.own_; }
    ~TOwnChange() { --tree_.own_; }
    TOwnChange(const TOwnChange&) = delete;
    TOwnChange& operator=(const TOwnChange&) = delete;
    TMemoryTreeListOx& tree_;
  };

  TRecordsViewOx* view_;
  std::unique_ptr<TStoreHook> hook_;
  std::vector<int> keyFields_;
  std::vector<int> refFields_;
  bool filterIfParentVisible_ = true;

  std::unordered_map<const TMemoryRecordOx*, TMemTreeNodeOx*> byRecord_;
  // Key and parent-reference indexes: hash -> nodes, built on first use after a build.
  std::unordered_multimap<std::size_t, TMemTreeNodeOx*> byKey_;
  std::unordered_multimap<std::size_t, TMemTreeNodeOx*> byRef_;
  // Keys of the nodes whose expansion differs from the default, kept from the tree last dropped.
  std::unordered_multimap<std::size_t, TVariant> keptExpanded_;
  bool recordMapValid_ = true;
  bool indexesValid_ = true;

  bool visDirty_ = true;
  int fullPasses_ = 0;
  const TBaseTreeNodeOx* removing_ = nullptr;  // a node whose record is leaving the store
  int own_ = 0;  // inside our own changes: TreeChanged must not call for a full pass
  std::vector<TMemTreeNodeOx*> scratch_;
  int lastBuildLookups_ = 0;
  int recordMapBuilds_ = 0;
};

// The memory table's tree-mode settings (published as TreeList).
class TMemTableTreeListOx {
 public:
  explicit TMemTableTreeListOx(TCustomMemTableOx* table);
  ~TMemTableTreeListOx();
  TMemTableTreeListOx(const TMemTableTreeListOx&) = delete;
  TMemTableTreeListOx& operator=(const TMemTableTreeListOx&) = delete;

  // Tree mode on; set while the table is loading it waits for Loaded. While the table is open
  // it needs the key and parent fields ("Field '%s' not found" otherwise).
  bool Active() const { return active_; }
  void SetActive(bool value);
  const String& KeyFieldName() const { return keyFieldName_; }
  void SetKeyFieldName(const String& value);
  const String& RefParentFieldName() const { return refParentFieldName_; }
  void SetRefParentFieldName(const String& value);
  bool DefaultNodeExpanded() const { return tree_->DefaultNodeExpanded; }
  void SetDefaultNodeExpanded(bool value) { tree_->DefaultNodeExpanded = value; }
  bool DefaultNodeHasChildren() const { return tree_->DefaultNodeHasChildren; }
  void SetDefaultNodeHasChildren(bool value) { tree_->DefaultNodeHasChildren = value; }
  bool FullBuildCheck() const { return tree_->FullBuildCheck; }
  void SetFullBuildCheck(bool value);
  bool FilterNodeIfParentVisible() const { return tree_->FilterNodeIfParentVisible(); }
  void SetFilterNodeIfParentVisible(bool value);

  // Expands or collapses every node, re-reading the rows once.
  void FullExpand();
  void FullCollapse();
  // Searches the visible nodes (expanded or not) in tree order; the first match has its
  // ancestors expanded and becomes current. Outside tree mode, the table's own Locate.
  bool Locate(const String& keyFields, const TVariant& keyValues, TLocateOptions options);

  // The tree (always there; in use while the table's view is a tree).
  TMemoryTreeListOx* MemTreeList() const { return tree_.get(); }
  // Whether the table's view runs as a tree now.
  bool InTreeMode() const;

 private:
  friend class TCustomMemTableOx;
  // Puts the view into or out of tree mode as the settings and the table's state say.
  void Apply();

  TCustomMemTableOx* table_;
  std::unique_ptr<TMemoryTreeListOx> tree_;
  String keyFieldName_;
  String refParentFieldName_;
  bool active_ = false;
};

}  // namespace ox
