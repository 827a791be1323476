#include "pages/FrameSearchPanel.h"

namespace ox::demo {

TfrSearchPanel::TfrSearchPanel(TComponent* owner, IDemoShell& shell)
    : TDemoPlaceholderPage(owner, shell, "Search Panel",
                           {"the search panel at the grid's top, in the scroll-bar strip or in the cell",
                            "filtering while typing, persistent showing and filter enabling switched on and off"},
                           "the data grid's search panel") {}

}  // namespace ox::demo
