#include "pages/FrameTreeView.h"

namespace ox::demo {

TfrTreeView::TfrTreeView(TComponent* owner, IDemoShell& shell)
    : TDemoPlaceholderPage(owner, shell, "Tree View",
                           {"records shown as a tree through the memory table's tree mode",
                            "tree lines on or off and three styles of expand glyphs"},
                           "the memory table's tree mode and the data grid's tree view") {}

}  // namespace ox::demo
