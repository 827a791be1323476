#include "pages/FrameImportExport.h"

namespace ox::demo {

TfrImportExport::TfrImportExport(TComponent* owner, IDemoShell& shell)
    : TDemoPlaceholderPage(owner, shell, "Import/Export",
                           {"the grid exported to text, CSV, HTML, RTF, XLS and XLSX files, all rows or the selection",
                            "plain and Unicode text files imported into the grid"},
                           "the data grid and the export formats") {}

}  // namespace ox::demo
