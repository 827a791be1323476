// TfrFrameDropDownForms: the page "DropDown Forms". Its components are not built yet, so it says what it will show.
#pragma once
#include "DemoPage.h"

namespace ox::demo {

class TfrFrameDropDownForms : public TDemoPlaceholderPage {
 public:
  OX_CLASS_NAME(TfrFrameDropDownForms)
  TfrFrameDropDownForms(TComponent* owner, IDemoShell& shell);
};

}  // namespace ox::demo
