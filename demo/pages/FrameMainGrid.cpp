#include "pages/FrameMainGrid.h"

#include <cstdlib>
#include <exception>
#include <utility>

#include "AppLanguageConsts.h"
#include "orvex/data/MemTableOx.h"
#include "orvex/dbgrid/DBGridSearchPanelOx.h"
#include "orvex/data/drivers/SQLDataDriverOx.h"
#include "orvex/dbgrid/ColumnOx.h"
#include "orvex/platform/gui/Canvas.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/core/Object.h"
#include "orvex/platform/gui/Platform.h"
#include "orvex/platform/gui/StdCtrls.h"

namespace ox::demo {

namespace {

const char* MainGridSql() {
  for (const TDemoQuery& q : kDemoQueries)
    if (String(q.Page) == "TfrMainGrid" && String(q.Name) == "mtQuery1") return q.Sql;
  return "";
}

}  // namespace

TfrMainGrid::TfrMainGrid(TComponent* owner, IDemoShell& shell)
    : TDemoPage(owner, shell, ApplicationLanguageConsts().VertMenuMainGrid()) {
  mtQuery1_ = new TMemTableOx(this);
  mtQuery1_->SetName("mtQuery1");
  // The footer sums and the title sorting of this page work on every row, so the whole result
  // comes in at open, in the driver's one-pass read.
  mtQuery1_->SetFetchAllOnOpen(true);
  // Edits made on the page stay in the table's change log; nothing goes back to the file.
  mtQuery1_->SetCachedUpdates(true);
  driver_ = new TDBDataDriverOx(this);
  driver_->SetName("ADODataDriverOx1");
  driver_->SetSelectSQL(MainGridSql());
  // The select ends in "where 1=1 %Filter%": a grid filter joins as "AND (...)", none leaves
  // the condition always true.
  driver_->MacroVars().SetSpecMacrosUsages(
      {TSpecMacrosUsageOx::smuUseFilterMacroOx, TSpecMacrosUsageOx::smuFilterWithANDPrecedingOx});
  // VNo repeats on every part and item of a vendor; the item's key is what names one row.
  driver_->SetKeyFields("IID");
  mtQuery1_->SetDataDriver(driver_);
  dataSource1_ = new TDataSource(this);
  dataSource1_->SetName("DataSource1");
  dataSource1_->SetDataSet(mtQuery1_);
  const auto& t = ApplicationLanguageConsts();
  grid_ = CreateDataGrid(this, dataSource1_,
                         {{"VNo", t.DBGridOx1VendorNumber(), 70, {}},
                          {"VName", t.DBGridOx1VendorName(), 170, {}},
                          {"PNo", t.DBGridOx1PartNo(), 70, {}},
                          {"PDescription", t.DBGridOx1PartDesc(), 200, {}},
                          {"PCost", t.DBGridOx1PartCost(), 80, {}},
                          {"IQty", t.DBGridOx1PartQty(), 70, {}},
                          {"VPreferred", t.DBGridOx1Preferred(), 70, {}}});
  grid_->SetName("DBGridOx1");
  grid_->SetParent(this);
  // The page edits: type into a cell, Enter posts (to the table in memory; the database file is
  // not written), Esc cancels, Ctrl+C copies the selection as tab-separated text.
  grid_->SetReadOnly(false);
  grid_->SetOptions(grid_->Options() + TDBGridOption::dgEditing + TDBGridOption::dgMultiSelect);
  grid_->SetEditActions({TGridEditActionOx::geaCopyOx, TGridEditActionOx::geaSelectAllOx});
  // One footer row: the fourth column names it, cost and quantity show their sums, corrected on
  // every edit. Bold, in the grid's line colour.
  grid_->SetFooterRowCount(1);
  grid_->FooterFont().SetStyle(grid_->FooterFont().Style() + TFontStyle::fsBold);
  grid_->SetFooterColor(grid_->GridLineColor());
  TColumnFooterOx& label = grid_->Columns()[3]->Footer();
  label.SetValueType(TFooterValueType::fvtStaticText);
  label.SetAlignment(TAlignment::taRightJustify);
  for (int i : {4, 5}) grid_->Columns()[i]->Footer().SetValueType(TFooterValueType::fvtSum);
  grid_->SumList().SetActive(true);
  grid_->SearchPanel().SetEnabled(true);
  // The look: raised 3D cells in the data, the frozen vendor number and the footer, the themed
  // line colours, and the narrow check-box column's title standing upright.
  grid_->SetFrozenCols(1);
  grid_->SetOptionsOx(grid_->OptionsOx() + TDBGridOxOption::dghData3D + TDBGridOxOption::dghFrozen3D +
                      TDBGridOxOption::dghFooter3D);
  grid_->GridLineParams().SetColorScheme(TDBGridLinesColorSchemeOx::glcsThemedOx);
  grid_->Columns()[6]->Title().SetOrientation(TTextOrientationOx::tohVertical);
  grid_->Columns()[6]->SetWidth(34);
  // The filter row under the titles: a condition typed under a column ("~Ber%", ">=10 & <20")
  // filters the table in memory as soon as the cell is left or Enter is pressed.
  grid_->STFilter().SetVisible(true);
  grid_->STFilter().SetLocal(true);
  errorLabel_ = new TLabel(this);
  errorLabel_->SetParent(this);
  errorLabel_->Font().SetColor(clMaroon);
  errorLabel_->SetVisible(false);
  LoadData();
  SettingsChanged();
  if (const char* v = std::getenv("OX_DEMO_SHOW_FILTER"); v && *v) {
    TWeakRef alive(this);
    const String condition = v;
    Platform().Post([this, alive, condition] {
      if (alive.IsNull() || grid_->Columns().Count() < 2) return;
      try {
        grid_->SetColumnFilterText(*grid_->Columns()[1], condition);
        if (const char* list = std::getenv("OX_DEMO_SHOW_FILTER_LIST"); list && String(list) == "1")
          grid_->OpenFilterDropDown(*grid_->Columns()[1]);
      } catch (const std::exception& e) {
        Shell().ReportError(e.what());
      }
    });
  }
  TypeSearchTextFromEnvironment(*grid_);
  if (const char* v = std::getenv("OX_DEMO_SHOW_EDITING"); v && String(v) == "1") {
    TWeakRef alive(this);
    Platform().Post([this, alive] {
      if (!alive.IsNull()) ShowEditingState();
    });
  }
}

void TfrMainGrid::ShowEditingState() {
  if (!mtQuery1_->Active() || mtQuery1_->RecordCount() < 6 || !grid_->CanFocus()) return;
  // A rectangle over three columns of rows 2 to 4, and the editor open on row 6 with typed text.
  grid_->SetOptionsOx(grid_->OptionsOx() - TDBGridOxOption::dghClearSelection);
  mtQuery1_->SetRecNo(2);
  TBookmark top = mtQuery1_->GetBookmark();
  mtQuery1_->SetRecNo(4);
  grid_->Selection().Rect().Select(1, top, false);
  grid_->Selection().Rect().Select(3, mtQuery1_->GetBookmark(), true);
  mtQuery1_->SetRecNo(6);
  grid_->SetFocus();
  grid_->SetSelectedIndex(1);
  grid_->SetEditorMode(true);
  if (TInplaceEdit* editor = grid_->InplaceEditor()) {
    editor->SelectAll();
    editor->ReplaceSelection("Typed in place");
  }
}

void TfrMainGrid::LoadData() {
  loadError_.clear();
  try {
    mtQuery1_->Close();
    // Asked for on every load: the window refuses the provider while its data file is missing.
    driver_->SetConnectionProvider(&Shell().DatabaseProvider(TDemoDatabase::ddbDBTest));
    mtQuery1_->Open();
  } catch (const std::exception& e) {
    // The page stays usable with an empty grid; the reason shows above it as well.
    loadError_ = e.what();
    Shell().ReportError(loadError_);
  }
  errorLabel_->SetCaption(loadError_);
  errorLabel_->SetVisible(!loadError_.empty());
  LayoutContent(ContentRect());
}

void TfrMainGrid::SettingsChanged() {
  const auto& t = ApplicationLanguageConsts();
  SetHeading(t.VertMenuMainGrid());
  // In the order of the columns.
  const String titles[] = {t.DBGridOx1VendorNumber(), t.DBGridOx1VendorName(), t.DBGridOx1PartNo(),
                           t.DBGridOx1PartDesc(),     t.DBGridOx1PartCost(),   t.DBGridOx1PartQty(),
                           t.DBGridOx1Preferred()};
  for (int i = 0; i < 7; ++i) {
    SetGridColumnTitle(*grid_, i, titles[i]);
    // A longer translation widens its column rather than being cut off.
    if (i >= grid_->Columns().Count()) continue;
    TColumnOx& column = *grid_->Columns()[i];
    // An upright title needs height, which the title row grows to by itself.
    if (column.Title().Orientation() == TTextOrientationOx::tohVertical) continue;
    TCanvas& canvas = grid_->Canvas();
    canvas.SetFont(std::as_const(column).Title().Font());
    int needed = canvas.TextWidth(titles[i]) + 12;
    if (column.Width() < needed) column.SetWidth(needed);
  }
  grid_->Columns()[3]->Footer().SetValue(t.DBGridOx1Sum());
}

void TfrMainGrid::LayoutContent(const TRect& area) {
  if (!grid_) return;
  TRect r = area;
  if (errorLabel_->Visible()) {
    errorLabel_->SetBounds(r.Left + 8, r.Top + 2, std::max(r.Width() - 16, 0), 20);
    r.Top += 24;
  }
  grid_->SetBounds(r.Left, r.Top, std::max(r.Width(), 0), std::max(r.Height(), 0));
}

}  // namespace ox::demo
