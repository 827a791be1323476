/*
 * Supplies the placeholder base with a title, one feature line and the layout it depends on.
 */
#include "pages/FrameRowAsPanel.h"

namespace ox::demo {

TfrRowAsPanel::TfrRowAsPanel(TComponent* owner, IDemoShell& shell)
    : TDemoPlaceholderPage(owner, shell, "Row As Panel",
                           {"a grid whose rows are laid out as panels over the fish records"},
                           "the data grid's row-as-panel layout") {}

}  // namespace ox::demo
