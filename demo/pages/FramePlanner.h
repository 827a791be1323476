// TfrPlanner: the page "Demo1". Its components are not built yet, so it says what it will show.
#pragma once
#include "DemoPage.h"

namespace ox::demo {

class TfrPlanner : public TDemoPlaceholderPage {
 public:
  OX_CLASS_NAME(TfrPlanner)
  TfrPlanner(TComponent* owner, IDemoShell& shell);
};

}  // namespace ox::demo
