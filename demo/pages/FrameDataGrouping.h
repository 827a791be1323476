// TfrDataGrouping: the page "Data Grouping". Its components are not built yet, so it says what it will show.
#pragma once
#include "DemoPage.h"

namespace ox::demo {

class TfrDataGrouping : public TDemoPlaceholderPage {
 public:
  OX_CLASS_NAME(TfrDataGrouping)
  TfrDataGrouping(TComponent* owner, IDemoShell& shell);
};

}  // namespace ox::demo
