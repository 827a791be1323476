#include "pages/FrameEditControls.h"

namespace ox::demo {

TfrEditControls::TfrEditControls(TComponent* owner, IDemoShell& shell)
    : TDemoPlaceholderPage(owner, shell, "Edit Controls",
                           {"each data-aware edit control next to its plain twin",
                            "owner-drawn cells whose hints name the customer number",
                            "images in a combo box for the payment methods"},
                           "the data grid and the edit controls") {}

}  // namespace ox::demo
