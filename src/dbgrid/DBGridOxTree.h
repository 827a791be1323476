// The data grid's tree view: when the dataset is a memory table in tree mode, the first visible
// column of every data row starts with a tree area of 18-pixel slots, one a level, holding the
// ancestors' connecting lines and the node's own element (an expand button or a branch). This
// header has the settings (TGridTreeViewParamsOx) and the pure rules: which element each slot
// shows and how wide the area is. The grid reads the table through IMemTableOx and keeps no tree
// of its own; painting is in DBGridOxTreePaint.cpp, clicks and reading rows in DBGridOxTree.cpp.
#pragma once
#include <vector>

#include "orvex/dbgrid/DBGridOxOptions.h"

namespace ox {

class TCustomDBGridOx;

enum class TTreeViewGlyphStyleOx { tvgsDefaultOx, tvgsClassicOx, tvgsThemedOx, tvgsExplorerThemedOx };

// What one slot of the tree area shows. The numbers are those of the element table: 0-4 minus
// buttons, 5-9 plus buttons, 10-12 and 14 branches, 13 a vertical line.
enum class TTreeNodeElementOx {
  tneEmptyOx = -1,
  tneMinusUpDownOx = 0,
  tneMinusUpOx = 1,
  tneMinusDownOx = 2,
  tneMinusAloneOx = 3,
  tneMinusOx = 4,  // without lines
  tnePlusUpDownOx = 5,
  tnePlusUpOx = 6,
  tnePlusDownOx = 7,
  tnePlusAloneOx = 8,
  tnePlusOx = 9,  // without lines
  tneBranchUpDownOx = 10,
  tneBranchUpOx = 11,
  tneBranchDownOx = 12,
  tneVertLineOx = 13,
  tneBranchOx = 14
};

// One row's node as the table reports it.
struct TTreeRowInfoOx {
  int Level = -1;  // 1 for a top-level node, -1 without a node
  bool HasChildren = false;  // visible children: the node gets a button
  bool Expanded = false;
  bool HasPrevSibling = false;
  bool HasNextSibling = false;
  // Whether the ancestor at level k (1 .. Level - 1) has a next sibling, at index k - 1.
  std::vector<bool> AncestorHasNext;
  int NextRowLevel = -1;  // the next row's node level, -1 at the last row
};

inline constexpr int kTreeSlotWidthOx = 18;

// 18 pixels a level; nothing below level 1.
inline int TreeAreaWidthOx(int level) { return level >= 1 ? level * kTreeSlotWidthOx : 0; }
// The element of slot `slot` (1 .. Level; slot Level is the node's own).
TTreeNodeElementOx TreeSlotElementOx(const TTreeRowInfoOx& row, int slot, bool showLines);
// Whether the element's line runs on through the row line below the cell.
bool TreeElementLineDownOx(TTreeNodeElementOx element);
bool TreeElementLineUpOx(TTreeNodeElementOx element);
bool TreeElementIsButtonOx(TTreeNodeElementOx element);
bool TreeElementIsBranchOx(TTreeNodeElementOx element);
// Whether the row line under slot `slot` is painted over in the background colour, so that the
// tree reads as one block: slot 1, slots not deeper than the next row's node, every slot of the
// last row unless the grid draws its data boundary there.
bool TreeRowLineCoveredOx(const TTreeRowInfoOx& row, int slot, bool boundaryKept);

// The grid's tree-view settings; a change repaints the grid.
class TGridTreeViewParamsOx : public TDBGridSettingsOx {
 public:
  OX_CLASS_NAME(TGridTreeViewParamsOx)
  explicit TGridTreeViewParamsOx(TCustomDBGridOx* grid) : FGrid(grid) {}

  TCustomDBGridOx* Grid() const { return FGrid; }
  TTreeViewGlyphStyleOx GlyphStyle() const { return FGlyphStyle; }
  void SetGlyphStyle(TTreeViewGlyphStyleOx value) { Set(FGlyphStyle, value); }
  bool ShowTreeLines() const { return FShowTreeLines; }
  void SetShowTreeLines(bool value) { Set(FShowTreeLines, value); }
  // GlyphStyle, or for tvgsDefaultOx the style's choice: themed while themes are on, else classic.
  TTreeViewGlyphStyleOx ActualGlyphStyle() const;

 private:
  TCustomDBGridOx* FGrid;
  TTreeViewGlyphStyleOx FGlyphStyle = TTreeViewGlyphStyleOx::tvgsDefaultOx;
  bool FShowTreeLines = true;
};

}  // namespace ox
