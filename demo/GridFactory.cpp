#include "GridFactory.h"

namespace ox::demo {

using G = TGridOptionOx;

TDemoGrid* CreateMenuGrid(TComponent* owner, TDataSource* source) {
  auto* grid = new TDemoGrid(owner);
  grid->SetShowTitles(false);
  grid->SetShowIndicator(false);
  grid->SetRowLines(2);
  grid->SetBoldCurrentRow(true);
  grid->SetOptions({G::goHorzLineOx, G::goRowSelectOx, G::goThumbTrackingOx});
  grid->SetBorderStyle(TBorderStyle::bsNone);
  grid->SetColor(RGBColor(240, 240, 240));
  grid->SetGridLineColor(RGBColor(222, 222, 222));
  grid->Font().SetColor(clNavy);
  grid->SetColumns({{"MenuName", "MenuName", 149}});
  grid->SetFitColumnsToWidth(true);
  grid->OutBoundaryData().SetRightIndent(1);
  grid->SetDataSource(source);
  return grid;
}

TDemoGrid* CreateDataGrid(TComponent* owner, TDataSource* source, std::vector<TDemoGridColumn> columns) {
  auto* grid = new TDemoGrid(owner);
  grid->SetShowTitles(true);
  grid->SetShowIndicator(true);
  grid->SetColumns(std::move(columns));
  grid->SetDataSource(source);
  return grid;
}

void SetGridColumnTitle(TDemoGrid& grid, int column, const String& title) { grid.SetColumnTitle(column, title); }

}  // namespace ox::demo
