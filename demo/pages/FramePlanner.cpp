/*
 * Gives the placeholder base its title, three feature lines and the component they wait for; no
 * data is loaded or written here.
 */
#include "pages/FramePlanner.h"

namespace ox::demo {

TfrPlanner::TfrPlanner(TComponent* owner, IDemoShell& shell)
    : TDemoPlaceholderPage(owner, shell, "Demo1",
                           {"the planner's day, week, month and time-line views over five resources",
                            "items loaded from mtPlannerData.dfm and written back on every change",
                            "moves across midnight refused"},
                           "the planner") {}

}  // namespace ox::demo
