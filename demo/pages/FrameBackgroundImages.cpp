/*
 * Builds a placeholder page: the constructor only hands its base class a title, two feature lines
 * and the name of the control concerned.
 */
#include "pages/FrameBackgroundImages.h"

namespace ox::demo {

TfrBackgroundImages::TfrBackgroundImages(TComponent* owner, IDemoShell& shell)
    : TDemoPlaceholderPage(owner, shell, "Background Images",
                           {"pictures behind the cells of two grids, with their placement and margins",
                            "the title, footer and indicator left out of the picture on request"},
                           "the data grid") {}

}  // namespace ox::demo
