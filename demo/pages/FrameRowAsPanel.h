// TfrRowAsPanel: the page "Row As Panel". Its components are not built yet, so it says what it will show.
#pragma once
#include "DemoPage.h"

namespace ox::demo {

class TfrRowAsPanel : public TDemoPlaceholderPage {
 public:
  OX_CLASS_NAME(TfrRowAsPanel)
  TfrRowAsPanel(TComponent* owner, IDemoShell& shell);
};

}  // namespace ox::demo
