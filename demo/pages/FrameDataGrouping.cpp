#include "pages/FrameDataGrouping.h"

namespace ox::demo {

TfrDataGrouping::TfrDataGrouping(TComponent* owner, IDemoShell& shell)
    : TDemoPlaceholderPage(owner, shell, "Data Grouping",
                           {"rows grouped by the columns dragged to the grouping panel, each level in its own colour",
                            "group footers, also inside the group row (\"Footer in Row\")"},
                           "the data grid's grouping") {}

}  // namespace ox::demo
