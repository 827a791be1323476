#include "pages/FrameCellDataIsLink.h"

namespace ox::demo {

TfrCellDataIsLink::TfrCellDataIsLink(TComponent* owner, IDemoShell& shell)
    : TDemoPlaceholderPage(owner, shell, "Cell Data Is a Link",
                           {"cells drawn as links, the countries of North America greyed and without links",
                            "the capital and wiki columns opening their web pages",
                            "other links opening a vertical grid of the record",
                            "each country's flag from an image list"},
                           "the data grid and the vertical grid") {}

}  // namespace ox::demo
