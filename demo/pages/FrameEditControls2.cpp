#include "pages/FrameEditControls2.h"

namespace ox::demo {

TfrEditControls2::TfrEditControls2(TComponent* owner, IDemoShell& shell)
    : TDemoPlaceholderPage(owner, shell, "Edit Controls 2",
                           {"memo, image and rich-text controls over the fish records"},
                           "the edit controls") {}

}  // namespace ox::demo
