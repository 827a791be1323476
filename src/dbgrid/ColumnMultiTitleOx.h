// The multi-level header of the data grid: a tree built from the columns' title captions, where
// "Address|City" and "Address|Zip" in adjacent columns share one super-title "Address" over the
// leaves "City" and "Zip". The grid builds it on every layout change and draws the nodes; each
// leaf stands for one column, in collection order.
#pragma once
#include <memory>
#include <vector>

#include "orvex/platform/core/Types.h"

namespace ox {

class TColumnOx;
class TDBGridColumnsOx;

enum class TDBGridMultiTitleNodeTypeOx { gmtnSuperTitleOx, gmtnColumnTitleOx, gmtnRootOx };

class TDBGridMultiTitleNodeOx {
 public:
  TDBGridMultiTitleNodeTypeOx NodeType = TDBGridMultiTitleNodeTypeOx::gmtnColumnTitleOx;
  // The caption of this level: a super-title's group caption, or what is left of a leaf's
  // caption below its super-titles.
  String Text;
  int Width = 0;
  int Height = 0;
  // The vertical line drawn after the node (1 with vertical title lines, else 0).
  int LineWidth = 0;
  // Pixels a leaf keeps free for the sort marker and an always-drawn filter button.
  int ReservedWidth = 0;
  TColumnOx* Column = nullptr;  // leaves only
  TDBGridMultiTitleNodeOx* Parent = nullptr;
  std::vector<TDBGridMultiTitleNodeOx*> Children;

  // 0 for the root's children.
  int Depth() const;
  bool IsLeaf() const { return NodeType == TDBGridMultiTitleNodeTypeOx::gmtnColumnTitleOx; }
};

struct TMultiTitleParamsOx {
  int TitleHeight = 0;        // height of the whole title row
  bool ColLines = true;       // dgColLines
  bool VertTitleLines = true; // vertical lines between title cells
  int SortMarkerWidth = 16;
  int FilterButtonWidth = 0;  // when the filter button is always drawn in the title
  int SuperTitleHeight = 20;  // every level of super-titles takes this much
};

class TDBGridMultiTitleTreeListOx {
 public:
  TDBGridMultiTitleTreeListOx();
  ~TDBGridMultiTitleTreeListOx();
  TDBGridMultiTitleTreeListOx(const TDBGridMultiTitleTreeListOx&) = delete;
  TDBGridMultiTitleTreeListOx& operator=(const TDBGridMultiTitleTreeListOx&) = delete;

  // Rebuilds the tree from the captions of all columns, invisible ones included (they get no
  // width).
  void Build(const TDBGridColumnsOx& columns, const TMultiTitleParamsOx& params);
  void Clear();

  TDBGridMultiTitleNodeOx& Root() { return *root_; }
  const TDBGridMultiTitleNodeOx& Root() const { return *root_; }
  // The leaves in column order.
  const std::vector<TDBGridMultiTitleNodeOx*>& Leaves() const { return leaves_; }
  // The leaf of a column; nullptr when the column is not in the tree.
  TDBGridMultiTitleNodeOx* LeafOf(const TColumnOx* column) const;
  // Levels of super-titles above the deepest leaf.
  int MaxDepth() const;

 private:
  TDBGridMultiTitleNodeOx* NewNode();
  bool JoinOnce();

  std::vector<std::unique_ptr<TDBGridMultiTitleNodeOx>> nodes_;
  TDBGridMultiTitleNodeOx* root_ = nullptr;
  std::vector<TDBGridMultiTitleNodeOx*> leaves_;
  TMultiTitleParamsOx params_;
};

}  // namespace ox
