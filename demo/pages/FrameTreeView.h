// TfrTreeView: the page "Tree View". Its components are not built yet, so it says what it will show.
#pragma once
#include "DemoPage.h"

namespace ox::demo {

class TfrTreeView : public TDemoPlaceholderPage {
 public:
  OX_CLASS_NAME(TfrTreeView)
  TfrTreeView(TComponent* owner, IDemoShell& shell);
};

}  // namespace ox::demo
