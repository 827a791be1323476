#include "pages/FrameMemTableSaveLoad.h"

namespace ox::demo {

TfrMemTableSaveLoad::TfrMemTableSaveLoad(TComponent* owner, IDemoShell& shell)
    : TDemoPlaceholderPage(owner, shell, "MemTableOx > Safe/Load data to/from file",
                           {"a table of countries saved to a file in the text form, cleared and loaded back"},
                           "the data grid") {}

}  // namespace ox::demo
