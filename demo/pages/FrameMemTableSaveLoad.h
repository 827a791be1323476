// TfrMemTableSaveLoad: the page "MemTableOx > Safe/Load data to/from file". Its components are not built yet, so it says what it will show.
#pragma once
#include "DemoPage.h"

namespace ox::demo {

class TfrMemTableSaveLoad : public TDemoPlaceholderPage {
 public:
  OX_CLASS_NAME(TfrMemTableSaveLoad)
  TfrMemTableSaveLoad(TComponent* owner, IDemoShell& shell);
};

}  // namespace ox::demo
