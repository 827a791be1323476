/*
 * Supplies the placeholder base with a page title, the features to come and the components they
 * wait for; the class adds no behaviour of its own.
 */
#include "pages/FrameVertGrid.h"

namespace ox::demo {

TfrVertGrid::TfrVertGrid(TComponent* owner, IDemoShell& shell)
    : TDemoPlaceholderPage(owner, shell, "Fish Vertical Fact",
                           {"a grid and a vertical grid over the fish records",
                            "rows grouped by category, by empty or filled value or by data type, and sorted alphabetically",
                            "a category row moved up or down among its siblings"},
                           "the data grid and the vertical grid") {}

}  // namespace ox::demo
