// TfrSearchPanel: the page "Search Panel". Its components are not built yet, so it says what it will show.
#pragma once
#include "DemoPage.h"

namespace ox::demo {

class TfrSearchPanel : public TDemoPlaceholderPage {
 public:
  OX_CLASS_NAME(TfrSearchPanel)
  TfrSearchPanel(TComponent* owner, IDemoShell& shell);
};

}  // namespace ox::demo
