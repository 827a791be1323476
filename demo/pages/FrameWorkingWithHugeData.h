// TfrWorkingWithHugeData: the page "Working With Huge Data". Its components are not built yet, so it says what it will show.
#pragma once
#include "DemoPage.h"

namespace ox::demo {

class TfrWorkingWithHugeData : public TDemoPlaceholderPage {
 public:
  OX_CLASS_NAME(TfrWorkingWithHugeData)
  TfrWorkingWithHugeData(TComponent* owner, IDemoShell& shell);
};

}  // namespace ox::demo
