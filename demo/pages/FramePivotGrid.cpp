/*
 * Passes the placeholder base a title, three planned features and the parts they depend on; the
 * page adds no behaviour of its own.
 */
#include "pages/FramePivotGrid.h"

namespace ox::demo {

TfrPivotGrid::TfrPivotGrid(TComponent* owner, IDemoShell& shell)
    : TDemoPlaceholderPage(owner, shell, "PivotGridOx",
                           {"a pivot of the orders by payment method, shipping and year of sale",
                            "the source data loaded once or 102 times over",
                            "cells above a threshold filled in red"},
                           "the pivot engine and the pivot grid") {}

}  // namespace ox::demo
