#include "pages/FrameDataSetExporter.h"

namespace ox::demo {

TfrDataSetExporter::TfrDataSetExporter(TComponent* owner, IDemoShell& shell)
    : TDemoPlaceholderPage(owner, shell, "DataSet Text Exporter",
                           {"the orders written as a delimited or fixed-length text file in six encodings",
                            "a fields map, and sale dates written as YYYYMMDD"},
                           "the dataset text exporter") {}

}  // namespace ox::demo
