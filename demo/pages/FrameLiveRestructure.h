// TfrLiveRestructure: the page "Main Grid". Its components are not built yet, so it says what it will show.
#pragma once
#include "DemoPage.h"

namespace ox::demo {

class TfrLiveRestructure : public TDemoPlaceholderPage {
 public:
  OX_CLASS_NAME(TfrLiveRestructure)
  TfrLiveRestructure(TComponent* owner, IDemoShell& shell);
};

}  // namespace ox::demo
