// The grouping engine of the data grid: records arranged in a tree of groups by the keys of one
// or more levels, per-group aggregates for the group footers, and the flat list of the rows the
// grid shows (group rows, record rows, footer rows). It knows nothing of grids, datasets or
// drawing: the host reads records and hands their keys and values in, and asks for rows by index.
//
// Records are known by a stable identity, never by their position in a view, so a record that
// moves in the view needs no renumbering. Every insert, change and delete costs
// O(depth · log n): siblings are kept in balanced search trees that also count the visible rows
// below them, and aggregates are invertible (sums and counts) or kept in ordered multisets
// (minimum, maximum). The grid's binding lives in DBGridOxGrouping*.cpp.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "orvex/platform/core/Types.h"
#include "orvex/platform/core/Variant.h"

namespace ox {

enum class TGroupDataTreeNodeTypeOx { dntDataSetRecordOx, dntDataGroupOx, dntDataGroupFooterOx };

enum class TGroupFooterValueTypeOx {
  gfvNonOx,
  gfvSumOx,
  gfvAvgOx,
  gfvCountOx,
  gfvMaxOx,
  gfvMinOx,
  gfvStaticTextOx,
  gfvCustomOx
};

// The order of group keys: a total order (null first, then by a rank of kinds, then by value), so
// equal keys always meet in one group whatever kinds a key event hands in.
int CompareGroupKeys(const TVariant& a, const TVariant& b);

struct TGroupKeyLessOx {
  bool operator()(const TVariant& a, const TVariant& b) const { return CompareGroupKeys(a, b) < 0; }
};

// A record as the host reads it.
struct TGroupRecordOx {
  std::uint64_t Id = 0;          // stable identity, unique among the tree's records
  void* Tag = nullptr;           // the host's own handle of the record (not interpreted)
  std::vector<TVariant> Keys;    // one per level
  std::vector<TVariant> Order;   // place among the records of its group (then Id breaks ties)
  std::vector<TVariant> Values;  // one per value column
};

struct TGroupFooterItemDefOx {
  TGroupFooterValueTypeOx ValueType = TGroupFooterValueTypeOx::gfvNonOx;
  int ValueColumn = -1;  // index into TGroupRecordOx::Values; -1: no field (reads as null)
  String Text;           // gfvStaticTextOx
};

struct TGroupFooterDefOx {
  std::vector<TGroupFooterItemDefOx> Items;
  bool Visible = true;
};

struct TGroupLevelDefOx {
  bool Descending = false;
  bool FooterInGroupRow = false;        // the first footer is drawn in the group row, not below
  bool ParentFooters = true;            // use the tree's shared footers
  std::vector<TGroupFooterDefOx> Footers;  // own footers when !ParentFooters
};

struct TGroupTreeConfigOx {
  std::vector<TGroupLevelDefOx> Levels;
  std::vector<TGroupFooterDefOx> Footers;  // shared by the levels and the grand totals
  std::vector<bool> OrderDescending;       // per element of TGroupRecordOx::Order
  int ValueColumns = 0;
  bool DefaultStateExpanded = false;
};

// What a group knows of one value column over the records below it.
struct TGroupColumnStatsOx {
  std::int64_t NotNull = 0;
  std::int64_t Numbers = 0;  // numeric values among the non-null ones; only they are summed
  __int128 Sum = 0;          // ten-thousandths, so adding and taking away are exact
  std::unique_ptr<std::multiset<TVariant, TGroupKeyLessOx>> Values;  // minimum and maximum

  TVariant SumValue() const;
  TVariant AvgValue() const;
  TVariant MinValue() const;
  TVariant MaxValue() const;
};

class TGroupDataTreeOx;

class alignas(64) TGroupNodeOx {
 public:
  TGroupDataTreeNodeTypeOx Type() const { return type_; }
  TGroupNodeOx* Parent() const { return parent_; }
  // Root 0, groups of level i at i + 1, records one below the last level.
  int TreeLevel() const { return treeLevel_; }
  bool IsRoot() const { return parent_ == nullptr; }
  const TVariant& Key() const { return key_; }
  const String& DisplayValue() const { return display_; }
  bool Expanded() const { return expanded_; }
  // Data children (groups or records), never footers.
  int DataCount() const { return dataCount_; }
  std::int64_t RecordCount() const { return recordCount_; }
  const TGroupColumnStatsOx& Stats(int column) const { return stats_[static_cast<std::size_t>(column)]; }
  // Records only.
  std::uint64_t RecordId() const { return id_; }
  void* Tag() const { return tag_; }
  // A record's key of a level is its group's: records do not keep their own copies.
  const TVariant& RecordKey(int level) const {
    const TGroupNodeOx* a = parent_;
    while (a && a->treeLevel_ > level + 1) a = a->parent_;
    return a ? a->key_ : key_;
  }

 private:
  friend class TGroupDataTreeOx;
  friend struct TGroupTreeOps;

  // What the sibling trees' descents read comes first, in one cache line.
  TGroupNodeOx* left_ = nullptr;  // balanced tree of the siblings
  TGroupNodeOx* right_ = nullptr;
  TGroupNodeOx* up_ = nullptr;  // parent in the siblings' tree
  std::int64_t sum_ = 1;        // rows of its subtree among the siblings
  std::int64_t rows_ = 1;       // rows this node shows, itself included
  std::uint64_t id_ = 0;
  std::uint64_t prio_ = 0;
  TGroupNodeOx* parent_ = nullptr;
  TGroupNodeOx* children_ = nullptr;  // root of the children's tree
  std::int64_t recordCount_ = 0;
  int dataCount_ = 0;
  int treeLevel_ = 0;
  bool expanded_ = false;
  TGroupDataTreeNodeTypeOx type_ = TGroupDataTreeNodeTypeOx::dntDataGroupOx;
  void* tag_ = nullptr;
  std::vector<TVariant> data_;  // a record's values, then its order
  TVariant key_;
  String display_;
  std::vector<TGroupColumnStatsOx> stats_;
};

// One row of the flat visible list.
struct TGroupRowOx {
  TGroupNodeOx* Node = nullptr;
  int Footer = -1;  // >= 0: the row of that used footer of Node (a group)
  TGroupDataTreeNodeTypeOx Type() const {
    return Footer >= 0 ? TGroupDataTreeNodeTypeOx::dntDataGroupFooterOx : Node->Type();
  }
};

class TGroupDataTreeOx {
 public:
  TGroupDataTreeOx();
  ~TGroupDataTreeOx();
  TGroupDataTreeOx(const TGroupDataTreeOx&) = delete;
  TGroupDataTreeOx& operator=(const TGroupDataTreeOx&) = delete;

  // Clears the tree; Build fills it again. With keepExpanded the next Build opens the groups
  // that were open (for a configuration with the same levels).
  void SetConfig(TGroupTreeConfigOx config, bool keepExpanded = false);
  const TGroupTreeConfigOx& Config() const { return config_; }
  int LevelCount() const { return static_cast<int>(config_.Levels.size()); }
  // The display text of a new group, made while its first record is the one read.
  std::function<String(int level, const TGroupRecordOx& record)> OnGroupDisplayText;

  // Replaces the contents by `count` records, read in any order by read(i, record). Groups that
  // were expanded before and still exist stay expanded.
  void Build(int count, const std::function<void(int, TGroupRecordOx&)>& read);
  void Clear();
  // A new record; its Id must not be in the tree.
  void Insert(const TGroupRecordOx& record);
  // A record's keys, order or values changed: it moves to its new place, groups left empty go.
  // An unknown Id is inserted.
  void Change(const TGroupRecordOx& record);
  // False when the Id is not in the tree.
  bool Remove(std::uint64_t id);

  TGroupNodeOx& Root() { return *root_; }
  const TGroupNodeOx& Root() const { return *root_; }
  TGroupNodeOx* FindRecord(std::uint64_t id) const;
  std::int64_t RecordCount() const { return root_->recordCount_; }
  // The group of `keys` (one per level up to the group's), nullptr when there is none.
  TGroupNodeOx* FindGroup(const std::vector<TVariant>& keys) const;

  // Children in order (groups by key, records by order); footers are not children here.
  void ForEachChild(const TGroupNodeOx& node, const std::function<void(TGroupNodeOx&)>& f) const;
  TGroupNodeOx* FirstChild(const TGroupNodeOx& node) const;
  TGroupNodeOx* LastChild(const TGroupNodeOx& node) const;
  // Records in tree order, collapsed groups included: the first (last) record, and the record
  // after (dir > 0) or before `record`; nullptr past either end. O(depth + log siblings) a step.
  TGroupNodeOx* EdgeRecord(bool first) const;
  TGroupNodeOx* NextRecord(const TGroupNodeOx& record, int dir) const;

  // The flat visible list: every node under expanded ancestors, depth first, and the visible
  // footer rows at the end of each expanded group. The root's footers are the grand totals and
  // take no row.
  int RowCount() const;
  TGroupRowOx Row(int index) const;
  // The row of a node, -1 when a collapsed ancestor hides it.
  int RowOf(const TGroupNodeOx& node) const;
  int RowOfRecord(std::uint64_t id) const;

  void SetExpanded(TGroupNodeOx& node, bool expanded);
  // Expands or collapses every group of a level (0 = outermost).
  void SetLevelExpanded(int level, bool expanded);
  void ExpandPathTo(TGroupNodeOx& node);
  void SetLevelDescending(int level, bool descending);

  // The footers a group of this tree level uses (the shared ones for the root).
  const std::vector<TGroupFooterDefOx>& UsedFooters(int treeLevel) const;
  // The footer rows a group of this tree level shows when expanded.
  int FooterRows(int treeLevel) const;
  // Built-in value of a footer item over a group (the root for grand totals); gfvCustomOx gives
  // "Custom" and gfvNonOx null: the host's hooks decide those.
  TVariant FooterValue(const TGroupNodeOx& node, const TGroupFooterItemDefOx& item) const;

 private:
  friend struct TGroupTreeOps;

  TGroupNodeOx* NewNode();
  void FreeNode(TGroupNodeOx* node);
  void FreeSubtree(TGroupNodeOx* node);
  void InitStats(TGroupNodeOx& node) const;
  void AddStats(TGroupNodeOx& node, const TVariant* values, std::size_t count, int sign) const;
  // The child group of `parent` with `key`, nullptr when there is none.
  TGroupNodeOx* ChildGroup(TGroupNodeOx& parent, const TVariant& key) const;
  void UnindexGroup(TGroupNodeOx* group);
  TGroupNodeOx* NewGroup(TGroupNodeOx* parent, int level, const TGroupRecordOx& record);
  TGroupNodeOx* NewRecord(const TGroupRecordOx& record, bool take = false);
  // Groups of the record's keys, made where missing; the deepest one.
  TGroupNodeOx* LeafFor(const TGroupRecordOx& record);
  void Detach(TGroupNodeOx* rec);
  // Row counts of `node` and of every ancestor after a change below `node`.
  void RefreshUp(TGroupNodeOx* node);
  std::int64_t OwnRows(const TGroupNodeOx& node) const;
  int CompareSiblings(const TGroupNodeOx& parent, const TGroupNodeOx& a, const TGroupNodeOx& b) const;

  TGroupTreeConfigOx config_;
  std::vector<bool> minMaxColumns_;
  std::unique_ptr<TGroupNodeOx> root_;
  std::unordered_map<std::uint64_t, TGroupNodeOx*> records_;
  // Groups by a hash of parent and key: finding an existing group costs no collation.
  std::unordered_multimap<std::size_t, TGroupNodeOx*> groupIndex_;
  std::vector<std::unique_ptr<TGroupNodeOx[]>> blocks_;
  std::vector<TGroupNodeOx*> free_;
  std::size_t blockUsed_ = 0;
  std::vector<std::vector<TVariant>> keptExpanded_;
  void CollectExpanded(std::vector<std::vector<TVariant>>& out) const;
  std::uint64_t seed_ = 0x9E3779B97F4A7C15ull;
};

}  // namespace ox
