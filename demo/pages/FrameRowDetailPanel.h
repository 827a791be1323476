// TfrRowDetailPanel: the page "Row Detail Panel". Its components are not built yet, so it says what it will show.
#pragma once
#include "DemoPage.h"

namespace ox::demo {

class TfrRowDetailPanel : public TDemoPlaceholderPage {
 public:
  OX_CLASS_NAME(TfrRowDetailPanel)
  TfrRowDetailPanel(TComponent* owner, IDemoShell& shell);
};

}  // namespace ox::demo
