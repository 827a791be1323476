#include "pages/FrameMasterDetail.h"

namespace ox::demo {

TfrMasterDetail::TfrMasterDetail(TComponent* owner, IDemoShell& shell)
    : TDemoPlaceholderPage(owner, shell, "Master/Detail relation",
                           {"two data grids with navigator panels in their scroll-bar strips",
                            "the orders as master and their items as detail, linked by OrderNo through the data driver's parameters"},
                           "the data grid and the SQL data driver") {}

}  // namespace ox::demo
