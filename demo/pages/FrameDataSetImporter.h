// TfrDataSetImporter: the page "DataSet Text Importer". Its components are not built yet, so it says what it will show.
#pragma once
#include "DemoPage.h"

namespace ox::demo {

class TfrDataSetImporter : public TDemoPlaceholderPage {
 public:
  OX_CLASS_NAME(TfrDataSetImporter)
  TfrDataSetImporter(TComponent* owner, IDemoShell& shell);
};

}  // namespace ox::demo
