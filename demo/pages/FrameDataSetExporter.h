// TfrDataSetExporter: the page "DataSet Text Exporter". Its components are not built yet, so it says what it will show.
#pragma once
#include "DemoPage.h"

namespace ox::demo {

class TfrDataSetExporter : public TDemoPlaceholderPage {
 public:
  OX_CLASS_NAME(TfrDataSetExporter)
  TfrDataSetExporter(TComponent* owner, IDemoShell& shell);
};

}  // namespace ox::demo
