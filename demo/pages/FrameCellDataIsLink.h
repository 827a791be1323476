// TfrCellDataIsLink: the page "Cell Data Is a Link". Its components are not built yet, so it says what it will show.
#pragma once
#include "DemoPage.h"

namespace ox::demo {

class TfrCellDataIsLink : public TDemoPlaceholderPage {
 public:
  OX_CLASS_NAME(TfrCellDataIsLink)
  TfrCellDataIsLink(TComponent* owner, IDemoShell& shell);
};

}  // namespace ox::demo
