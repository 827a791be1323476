#include "pages/FrameFishFact.h"

namespace ox::demo {

TfrFishFact::TfrFishFact(TComponent* owner, IDemoShell& shell)
    : TDemoPlaceholderPage(owner, shell, "Fish Fact",
                           {"a grid of fish facts with multi-line rows, pictures and memo notes"},
                           "the data grid") {}

}  // namespace ox::demo
