// TfrMasterDetail: the page "Master/Detail relation". Its components are not built yet, so it says what it will show.
#pragma once
#include "DemoPage.h"

namespace ox::demo {

class TfrMasterDetail : public TDemoPlaceholderPage {
 public:
  OX_CLASS_NAME(TfrMasterDetail)
  TfrMasterDetail(TComponent* owner, IDemoShell& shell);
};

}  // namespace ox::demo
