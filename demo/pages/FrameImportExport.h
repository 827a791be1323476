// TfrImportExport: the page "Import/Export". Its components are not built yet, so it says what it will show.
#pragma once
#include "DemoPage.h"

namespace ox::demo {

class TfrImportExport : public TDemoPlaceholderPage {
 public:
  OX_CLASS_NAME(TfrImportExport)
  TfrImportExport(TComponent* owner, IDemoShell& shell);
};

}  // namespace ox::demo
