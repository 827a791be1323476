// The one place the demonstration makes its grids. Today they are the stand-in of
// GridStandIn.h; the library's data grid replaces it here, with the settings below, and nothing
// else in the program changes.
#pragma once
#include <vector>

#include "GridStandIn.h"

namespace ox::demo {

using TDemoGrid = TDemoGridStandIn;

// The vertical menu: read-only, the one column MenuName (width 149) fitting the width, two text
// lines a row, no titles and no indicator, row lines only, flat on a grey background with a
// right border, the current row bold, navy text.
TDemoGrid* CreateMenuGrid(TComponent* owner, TDataSource* source);
// A read-only data grid with titles and row numbers over the given columns.
TDemoGrid* CreateDataGrid(TComponent* owner, TDataSource* source, std::vector<TDemoGridColumn> columns);
void SetGridColumnTitle(TDemoGrid& grid, int column, const String& title);

}  // namespace ox::demo
