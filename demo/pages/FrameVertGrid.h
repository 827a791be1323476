// TfrVertGrid: the page "Fish Vertical Fact". Its components are not built yet, so it says what it will show.
#pragma once
#include "DemoPage.h"

namespace ox::demo {

class TfrVertGrid : public TDemoPlaceholderPage {
 public:
  OX_CLASS_NAME(TfrVertGrid)
  TfrVertGrid(TComponent* owner, IDemoShell& shell);
};

}  // namespace ox::demo
