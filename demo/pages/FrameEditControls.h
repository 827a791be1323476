// TfrEditControls: the page "Edit Controls". Its components are not built yet, so it says what it will show.
#pragma once
#include "DemoPage.h"

namespace ox::demo {

class TfrEditControls : public TDemoPlaceholderPage {
 public:
  OX_CLASS_NAME(TfrEditControls)
  TfrEditControls(TComponent* owner, IDemoShell& shell);
};

}  // namespace ox::demo
