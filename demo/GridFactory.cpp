/*
 * Builds two kinds of grid over a data source, a one-column menu and a read-only data grid, and
 * offers small helpers that turn data rows into grid rows and texts. Each builder puts its
 * settings and columns between BeginLayout and EndLayout and connects the data source last, when
 * the columns are in place. The helpers count data rows from 0 and ask the grid for its offsets,
 * so callers need not work them out.
 */
#include "GridFactory.h"

#include "orvex/platform/gui/Canvas.h"
#include "orvex/platform/gui/Graphics.h"

namespace ox::demo {

using O = TDBGridOption;
using OX = TDBGridOxOption;
using S = TGridDrawStateItem;

TDemoGrid* CreateMenuGrid(TComponent* owner, TDataSource* source) {
  auto* grid = new TDemoGrid(owner);
  grid->BeginLayout();
  grid->SetOptions({O::dgRowLines, O::dgRowSelect});
  grid->SetOptionsOx({OX::dghHighlightFocus});
  grid->SetIndicatorOptions({});
  grid->SetReadOnly(true);
  grid->SetFlat(true);
  grid->SetRowLines(2);
  grid->SetAutoFitColWidths(true);
  grid->SetBorderStyle(TBorderStyle::bsNone);
  // Colours of the style, not fixed ones, so the menu reads under a dark style as well.
  grid->SetColor(clBtnFace);
  grid->SetGridLineColor(clBtnShadow);
  FollowStyle(*grid);
  grid->OutBoundaryData().SetRightIndent(1);
  TDBGridColumnOx* name = grid->Columns().Add();
  name->SetFieldName("MenuName");
  name->SetWidth(149);
  // Two lines a row are room for the text, not for wrapping it: a long name ends in an ellipsis.
  name->SetEndEllipsis(true);
  name->SetLayout(TTextLayoutOx::tlCenter);
  grid->OnGetCellParams = [](TObject*, TColumnOx*, TFont& font, TColor&, TGridDrawState state) {
    if (state.Contains(S::gdRowSelected)) font.SetStyle(font.Style() + TFontStyle::fsBold);
  };
  grid->EndLayout();
  grid->SetDataSource(source);
  return grid;
}

void FollowStyle(TDemoGrid& menuGrid) {
  // Navy on a light face; the style's own button text on a dark one, where navy would vanish.
  TColor face = TCanvas::Resolve(clBtnFace);
  // The weights add up to 1000, so luma stays within 0 .. 255. A face of (240, 240, 240) gives 240
  // and navy text; (45, 45, 45) gives 45 and the style's text colour.
  int luma = (GetRValue(face) * 299 + GetGValue(face) * 587 + GetBValue(face) * 114) / 1000;
  menuGrid.Font().SetColor(luma >= 128 ? clNavy : clBtnText);
}

TDemoGrid* CreateDataGrid(TComponent* owner, TDataSource* source, const std::vector<TDemoGridColumn>& columns) {
  auto* grid = new TDemoGrid(owner);
  grid->BeginLayout();
  // Changes the grid's own default options, where the menu grid replaces the whole set.
  grid->SetOptions(grid->Options() - O::dgEditing + O::dgAlwaysShowSelection);
  grid->SetIndicatorOptions({TDBGridOxIndicatorOption::gioShowRowIndicatorOx, TDBGridOxIndicatorOption::gioShowRecNoOx});
  grid->SetReadOnly(true);
  grid->EmptyDataInfo().SetActive(true);
  for (const TDemoGridColumn& c : columns) {
    TDBGridColumnOx* column = grid->Columns().Add();
    column->SetFieldName(c.FieldName);
    if (!c.Title.empty()) column->Title().SetCaption(c.Title);
    // A width of 0 or less keeps what Add gave the column.
    if (c.Width > 0) column->SetWidth(c.Width);
    if (!c.DisplayFormat.empty()) column->SetDisplayFormat(c.DisplayFormat);
  }
  grid->EndLayout();
  grid->SetDataSource(source);
  return grid;
}

void SetGridColumnTitle(TDemoGrid& grid, int column, const String& title) {
  if (column < 0 || column >= grid.Columns().Count()) return;
  grid.Columns()[column]->Title().SetCaption(title);
}

String GridCellText(TDemoGrid& grid, int dataRow, int column) {
  if (column < 0 || column >= grid.Columns().Count()) return String();
  TColCellParamsOx params;
  if (!grid.ReadDataCellParams(*grid.Columns()[column], dataRow, params)) return String();
  return params.Text();
}

// With a TopDataOffset of 1, data row 0 is grid row 1.
std::int32_t GridRowOfDataRow(const TDemoGrid& grid, int dataRow) { return grid.TopDataOffset() + dataRow; }

std::int32_t FirstDataCol(const TDemoGrid& grid) { return grid.IndicatorOffset(); }

}  // namespace ox::demo
