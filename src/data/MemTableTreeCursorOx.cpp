// The tree-mode cursor of a memory table (MemTableTreeCursorOxInt.h): the row that takes the
// cursor after the rows changed, and the state an expansion keeps.
#include "orvex/data/MemTableTreeCursorOxInt.h"

#include <vector>

#include "orvex/data/MemTreeListOx.h"

namespace ox {

int TMemTableTreeCursorOx::RowFor(TMemoryTreeListOx& tree, TMemTreeNodeOx* cursorNode, bool& moved) {
  tree.RowCount();  // visibility as of now
  // One walk up, one position asked.
  std::vector<TBaseTreeNodeOx*> path;
  for (TBaseTreeNodeOx* a = cursorNode; a && !a->IsRoot(); a = a->Parent()) path.push_back(a);
  TBaseTreeNodeOx* shown = nullptr;
  for (auto it = path.rbegin(); it != path.rend() && (*it)->Visible(); ++it) {
    shown = *it;
    if (!shown->Expanded()) break;
  }
  moved = shown != cursorNode;
  return shown ? tree.RowOfTreeNode(static_cast<TMemTreeNodeOx*>(shown)) : -1;
}

TMemTreeNodeOx* TMemTableTreeCursorOx::ExpansionEnds() {
  TMemTreeNodeOx* node = beforeExpansion_;
  beforeExpansion_ = nullptr;
  return node;
}

int TMemTableTreeCursorOx::MovedRow() {
  const int row = movedRow_;
  movedRow_ = -1;
  return row;
}

}  // namespace ox
