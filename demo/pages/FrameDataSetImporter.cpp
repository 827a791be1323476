#include "pages/FrameDataSetImporter.h"

namespace ox::demo {

TfrDataSetImporter::TfrDataSetImporter(TComponent* owner, IDemoShell& shell)
    : TDemoPlaceholderPage(owner, shell, "DataSet Text Importer",
                           {"a delimited or fixed-length text file read into the orders structure"},
                           "the dataset text importer") {}

}  // namespace ox::demo
