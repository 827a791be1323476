// TfrFishFact: the page "Fish Fact". Its components are not built yet, so it says what it will show.
#pragma once
#include "DemoPage.h"

namespace ox::demo {

class TfrFishFact : public TDemoPlaceholderPage {
 public:
  OX_CLASS_NAME(TfrFishFact)
  TfrFishFact(TComponent* owner, IDemoShell& shell);
};

}  // namespace ox::demo
