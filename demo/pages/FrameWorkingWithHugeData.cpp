#include "pages/FrameWorkingWithHugeData.h"

namespace ox::demo {

TfrWorkingWithHugeData::TfrWorkingWithHugeData(TComponent* owner, IDemoShell& shell)
    : TDemoPlaceholderPage(owner, shell, "Working With Huge Data",
                           {"a table of 2,000 or 150,000 cities opened through the SQL data driver's macros, with timings",
                            "the table sorted by name in memory or by title clicks, with timings"},
                           "the SQL data driver and the data grid") {}

}  // namespace ox::demo
