// TfrMailBox: the page "MailBox". Its components are not built yet, so it says what it will show.
#pragma once
#include "DemoPage.h"

namespace ox::demo {

class TfrMailBox : public TDemoPlaceholderPage {
 public:
  OX_CLASS_NAME(TfrMailBox)
  TfrMailBox(TComponent* owner, IDemoShell& shell);
};

}  // namespace ox::demo
