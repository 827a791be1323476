/*
 * Loads order items through a SQL driver into a memory table and shows them in a grid grouped by
 * country and company. The constructor sets up the footers, the grouping levels and the "footer in
 * row" box first, and only then calls LoadData, which opens the table and unfolds the first group.
 * Whenever the grouping structure changes, ColourLevels gives the active levels their colours,
 * bold font and footer placement. A failed load is reported to the shell and shown in a label that
 * pushes the rest of the page down.
 */
#include "pages/FrameDataGrouping.h"

#include <exception>

#include "AppLanguageConsts.h"
#include "orvex/data/MemTableOx.h"
#include "orvex/data/drivers/SQLDataDriverOx.h"
#include "orvex/dbgrid/ColumnOx.h"
#include "orvex/dbgrid/DBGridOxGrouping.h"
#include "orvex/dbgrid/DBGridSearchPanelOx.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/gui/Canvas.h"
#include "orvex/platform/gui/StdCtrls.h"

namespace ox::demo {

namespace {

// Finds the query by page and table name. The names are wrapped in String so that their text is
// compared, not their pointers. If no entry matches, the result is empty text.
const char* GroupingSql() {
  for (const TDemoQuery& q : kDemoQueries)
    if (String(q.Page) == "TfrDataGrouping" && String(q.Name) == "mtGrouping") return q.Sql;
  return "";
}

}  // namespace

TfrDataGrouping::TfrDataGrouping(TComponent* owner, IDemoShell& shell)
    : TDemoPage(owner, shell, ApplicationLanguageConsts().VertMenuDataGrouping()) {
  table_ = new TMemTableOx(this);
  table_->SetName("mtGrouping");
  // Grouping reads every row of the view: the whole result comes in at open.
  table_->SetFetchAllOnOpen(true);
  table_->SetCachedUpdates(true);
  driver_ = new TDBDataDriverOx(this);
  driver_->SetName("ADODataDriverOx1");
  driver_->SetSelectSQL(GroupingSql());
  driver_->SetKeyFields("ItemID");
  table_->SetDataDriver(driver_);
  source_ = new TDataSource(this);
  source_->SetDataSet(table_);
  grid_ = CreateDataGrid(this, source_,
                         {{"Company", {}, 190, {}},
                          {"Country", {}, 90, {}},
                          {"City", {}, 100, {}},
                          {"OrderNo", {}, 60, {}},
                          {"SaleDate", {}, 80, {}},
                          {"PaymentMethod", {}, 90, {}},
                          {"Description", {}, 180, {}},
                          {"Qty", {}, 50, {}},
                          {"Amount", {}, 90, "#,##0.00"}});
  grid_->SetName("DBGridOx1");
  grid_->SetParent(this);
  TDBGridOxDataGroupsOx& g = grid_->DataGrouping();
  TDBGridOxGroupFooterOx footer;
  // Columns are picked by their position in the list above: 7 is Qty, 8 is Amount and 3 is
  // OrderNo. Changing that list means changing these numbers too.
  footer.Items.push_back({grid_->Columns()[7], TGroupFooterValueTypeOx::gfvSumOx, {}, {}, {}});
  footer.Items.push_back({grid_->Columns()[8], TGroupFooterValueTypeOx::gfvSumOx, "#,##0.00", {}, {}});
  footer.Items.push_back({grid_->Columns()[3], TGroupFooterValueTypeOx::gfvCountOx, {}, {}, {}});
  g.Footers().push_back(footer);
  g.FooterStructureChanged();
  g.SetGroupPanelVisible(true);
  // Set before the two drops below, so that the levels they create can be coloured as well. The
  // check box does not exist yet at that point, which is why ColourLevels tests it for null.
  g.OnActiveGroupingStructChanged = [this](TCustomDBGridOx*) { ColourLevels(); };
  // The page opens grouped by country, then company; dragging titles changes that.
  g.DropColumn(*grid_->Columns()[1], 0);
  g.DropColumn(*grid_->Columns()[0], 1);
  g.SetActive(true);
  // Ctrl+F searches the grouped records: a hit in a folded group opens it.
  grid_->SearchPanel().SetEnabled(true);
  footerInRow_ = new TCheckBox(this);
  footerInRow_->SetParent(this);
  footerInRow_->OnClick = [this](TObject*) {
    TDBGridOxDataGroupsOx& groups = grid_->DataGrouping();
    // Changes the levels that exist now; levels made later take the setting from the box in
    // ColourLevels.
    for (int i = 0; i < groups.LevelCount(); ++i) groups.Level(i).SetFooterInGroupRow(footerInRow_->Checked());
  };
  errorLabel_ = new TLabel(this);
  errorLabel_->SetParent(this);
  errorLabel_->Font().SetColor(clMaroon);
  errorLabel_->SetVisible(false);
  // Comes after the box and the label are made, because LoadData ends with a layout that uses
  // both.
  LoadData();
  SettingsChanged();
  TypeSearchTextFromEnvironment(*grid_);
}

void TfrDataGrouping::ColourLevels() {
  TDBGridOxDataGroupsOx& g = grid_->DataGrouping();
  const auto levels = g.ActiveLevels();
  const int n = static_cast<int>(levels.size());
  // System colours are resolved to real ones first, since the mixing below works on their red,
  // green and blue parts.
  const TColor a = TCanvas::Resolve(clGradientInactiveCaption), b = TCanvas::Resolve(grid_->Color());
  for (int i = 0; i < n; ++i) {
    // The share of the caption colour, out of 255. With two levels k is 127 and then 255, so the
    // outer level is about half caption colour and the inner one is all caption colour. With no
    // levels the loop does not run, so there is no division by zero.
    const int k = (i + 1) * 255 / n;
    auto mix = [&](int x, int y) { return (x * k + y * (255 - k)) / 255; };
    TDBGridOxDataGroupLevelOx* level = levels[static_cast<std::size_t>(i)];
    level->SetColor(RGBColor(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)),
                             mix(GetBValue(a), GetBValue(b))));
    level->SetFontBold(true);
    level->SetFooterInGroupRow(footerInRow_ && footerInRow_->Checked());
  }
}

// Closes the table before giving the driver its connection, then opens it again. An exception at
// any step ends up in the label and the shell, so the page still opens.
void TfrDataGrouping::LoadData() {
  String error;
  try {
    table_->Close();
    driver_->SetConnectionProvider(&Shell().DatabaseProvider(TDemoDatabase::ddbDBTest));
    table_->Open();
    // The first company of the first country shows its items.
    TDBGridOxDataGroupsOx& g = grid_->DataGrouping();
    grid_->LayoutChanged();
    // Goes down through first children until a node is no longer a group: country, then company,
    // then the first item. An empty result leaves the pointer null and nothing is unfolded.
    TGroupNodeOx* first = g.Tree().FirstChild(g.Tree().Root());
    while (first && first->Type() == TGroupDataTreeNodeTypeOx::dntDataGroupOx) first = g.Tree().FirstChild(*first);
    if (first) {
      g.Tree().ExpandPathTo(*first);
      grid_->LayoutChanged();
    }
  } catch (const std::exception& e) {
    error = e.what();
    Shell().ReportError(error);
  }
  errorLabel_->SetCaption(error);
  errorLabel_->SetVisible(!error.empty());
  // Showing or hiding the label moves the other controls, so the page is laid out again.
  LayoutContent(ContentRect());
}

void TfrDataGrouping::SettingsChanged() {
  const auto& t = ApplicationLanguageConsts();
  SetHeading(t.VertMenuDataGrouping());
  footerInRow_->SetCaption(t.DataGroupingFooterInRow());
}

// Stacks the rows from the top: 24 pixels for the error if shown, 28 for the box, and the rest for
// the grid. The grid therefore starts at 28 or at 52.
void TfrDataGrouping::LayoutContent(const TRect& area) {
  if (!grid_) return;
  TRect r = area;
  if (errorLabel_->Visible()) {
    errorLabel_->SetBounds(r.Left + 8, r.Top + 2, std::max(r.Width() - 16, 0), 20);
    r.Top += 24;
  }
  footerInRow_->SetBounds(r.Left + 8, r.Top + 4, 200, 20);
  r.Top += 28;
  grid_->SetBounds(r.Left, r.Top, std::max(r.Width(), 0), std::max(r.Height(), 0));
}

}  // namespace ox::demo
