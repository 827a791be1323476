// TfrEditControls2: the page "Edit Controls 2". Its components are not built yet, so it says what it will show.
#pragma once
#include "DemoPage.h"

namespace ox::demo {

class TfrEditControls2 : public TDemoPlaceholderPage {
 public:
  OX_CLASS_NAME(TfrEditControls2)
  TfrEditControls2(TComponent* owner, IDemoShell& shell);
};

}  // namespace ox::demo
