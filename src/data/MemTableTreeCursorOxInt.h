// The cursor of a memory table in tree mode: where the cursor goes when expanding or collapsing
// changes the rows under it (its own node's row, or the nearest ancestor that is shown), and
// what an expansion in progress remembers of it. Split off from MemTableOxTree.cpp, which moves
// the table's cursor; this object works out the row and keeps the state between the tree's
// "expanding" and "expanded" calls. Not part of the API: the table owns one.
#pragma once

namespace ox {

class TMemTreeNodeOx;
class TMemoryTreeListOx;

class TMemTableTreeCursorOx {
 public:
  // The row of the deepest node on the path down to `cursorNode` that shows on a row (the
  // walk down stops before the first hidden node and at the first collapsed one), -1 when none
  // does; `moved` tells whether that is another node than the cursor's.
  static int RowFor(TMemoryTreeListOx& tree, TMemTreeNodeOx* cursorNode, bool& moved);

  // Between a node's expanding and expanded: the cursor's node as the rows were before.
  void ExpansionBegins(TMemTreeNodeOx* cursorNode) { beforeExpansion_ = cursorNode; }
  TMemTreeNodeOx* BeforeExpansion() const { return beforeExpansion_; }
  TMemTreeNodeOx* ExpansionEnds();

  // Around one expansion by row: the row the cursor had to move to, -1 when it stayed.
  void WatchMoves() { movedRow_ = -1; }
  void Moved(int row) { movedRow_ = row; }
  int MovedRow();

 private:
  TMemTreeNodeOx* beforeExpansion_ = nullptr;
  int movedRow_ = -1;
};

}  // namespace ox
