// The one place the demonstration makes its grids: the library's data grid with the settings each
// use of it needs.
#pragma once
#include <vector>

#include "orvex/dbgrid/DBGridOx.h"

namespace ox::demo {

using TDemoGrid = TDBGridOx;

// A column of a page's data grid. Width 0 leaves the width to the field; an empty title shows
// the field name.
struct TDemoGridColumn {
  String FieldName;
  String Title;
  int Width = 0;
  String DisplayFormat;
};

// The vertical menu: read-only, the one column MenuName (width 149) fitting the width, two text
// lines a row, no titles and no indicator, row lines only, flat on a grey background with a
// right border, whole rows selected, the current row bold, navy text (the style's text under a
// dark style).
TDemoGrid* CreateMenuGrid(TComponent* owner, TDataSource* source);
// The menu grid's text colour for the active style; called again when the style changed.
void FollowStyle(TDemoGrid& menuGrid);
// A read-only data grid with titles and record numbers over the given columns.
TDemoGrid* CreateDataGrid(TComponent* owner, TDataSource* source, const std::vector<TDemoGridColumn>& columns);
void SetGridColumnTitle(TDemoGrid& grid, int column, const String& title);

// What a cell of the grid shows, read through the grid's cell pipeline: data row from 0 (the
// table's view row), column index; empty outside the data.
String GridCellText(TDemoGrid& grid, int dataRow, int column);
// The grid row and the column of the first data column that show a data row.
std::int32_t GridRowOfDataRow(const TDemoGrid& grid, int dataRow);
std::int32_t FirstDataCol(const TDemoGrid& grid);

}  // namespace ox::demo
