#include "pages/FrameLiveRestructure.h"

namespace ox::demo {

TfrLiveRestructure::TfrLiveRestructure(TComponent* owner, IDemoShell& shell)
    : TDemoPlaceholderPage(owner, shell, "Main Grid",
                           {"a field added to the open table while its data stays (\"Add New Field\")"},
                           "the data grid") {}

}  // namespace ox::demo
