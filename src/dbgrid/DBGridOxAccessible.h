// Hooks into what screen readers hear of a data grid. The grid answers as a table of its whole
// dataset (DBGridOxAccessible.cpp); features drawn into the grid by other parts (group rows, the
// filter row, the search panel) add their parts and adjust cells through these hooks, so the
// grid's model needs no knowledge of them.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "orvex/platform/gui/Accessible.h"

namespace ox {

class TCustomDBGridOx;

struct TDBGridAccessibleHooksOx {
  // Appends the feature's parts (role, name, value) to the grid's children after the footers.
  std::function<void(TCustomDBGridOx& grid, std::vector<TAccItem>& parts)> Parts;
  // Adjusts a data cell after the grid filled it (a group row: role arGroupRow and a ColSpan
  // over the data columns).
  std::function<void(TCustomDBGridOx& grid, TAccCell& cell)> Cell;
};

// Adds hooks for every data grid; returns a handle for RemoveDBGridAccessibleHooksOx.
int AddDBGridAccessibleHooksOx(TDBGridAccessibleHooksOx hooks);
void RemoveDBGridAccessibleHooksOx(int handle);

}  // namespace ox
