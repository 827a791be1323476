// TfrPivotGrid: the page "PivotGridOx". Its components are not built yet, so it says what it will show.
#pragma once
#include "DemoPage.h"

namespace ox::demo {

class TfrPivotGrid : public TDemoPlaceholderPage {
 public:
  OX_CLASS_NAME(TfrPivotGrid)
  TfrPivotGrid(TComponent* owner, IDemoShell& shell);
};

}  // namespace ox::demo
