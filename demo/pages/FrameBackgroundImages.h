// TfrBackgroundImages: the page "Background Images". Its components are not built yet, so it says what it will show.
#pragma once
#include "DemoPage.h"

namespace ox::demo {

class TfrBackgroundImages : public TDemoPlaceholderPage {
 public:
  OX_CLASS_NAME(TfrBackgroundImages)
  TfrBackgroundImages(TComponent* owner, IDemoShell& shell);
};

}  // namespace ox::demo
