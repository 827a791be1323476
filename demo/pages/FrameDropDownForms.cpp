#include "pages/FrameDropDownForms.h"

namespace ox::demo {

TfrFrameDropDownForms::TfrFrameDropDownForms(TComponent* owner, IDemoShell& shell)
    : TDemoPlaceholderPage(owner, shell, "DropDown Forms",
                           {"drop-down forms as cell editors: a searchable vendor list with Append, Change and Delete",
                            "a memo drop-down for long notes"},
                           "the data grid and the drop-down forms") {}

}  // namespace ox::demo
