/*
 * Hands the placeholder base a title, one feature line and the grid part it waits for, nothing
 * more.
 */
#include "pages/FrameRowDetailPanel.h"

namespace ox::demo {

TfrRowDetailPanel::TfrRowDetailPanel(TComponent* owner, IDemoShell& shell)
    : TDemoPlaceholderPage(owner, shell, "Row Detail Panel",
                           {"a detail panel under each customer row with an orders tab and a customer-details tab"},
                           "the data grid's row detail panel") {}

}  // namespace ox::demo
