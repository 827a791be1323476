/*
 * Builds a small stored tree into a memory table, switches the table to its tree mode and shows it
 * in a grid, with controls for the look of the tree. The constructor does the order-bound work:
 * records first, then tree mode, then the grid, then the controls, then their captions and first
 * settings. After that the check box and the combo both lead to ApplyOptions, which copies their
 * state into the grid's tree parameters. The find button and the posted start-up search open the
 * same find dialog on the grid.
 */
#include "pages/FrameTreeView.h"

#include <cstdlib>
#include <exception>

#include "AppLanguageConsts.h"
#include "orvex/data/MemTableOx.h"
#include "orvex/dbgrid/FindDialogOx.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/core/Object.h"
#include "orvex/platform/gui/Platform.h"
#include "orvex/platform/gui/StdCtrls.h"

namespace ox::demo {

namespace {

// Parent holds the Id of another row, and each parent stands before its children. Berlin is {3,
// 2}, its parent Germany {2, 1} and that one's parent Europe {1, 0}, so Berlin sits on the third
// level.
struct TStoredNode {
  int Id, Parent;  // parent 0: a top-level node
  const char* Name;
};

// The tree the page keeps, in the order it was entered.
const TStoredNode kStoredTree[] = {
    {1, 0, "Europe"},      {2, 1, "Germany"},     {3, 2, "Berlin"},     {4, 2, "Hamburg"},
    {5, 2, "Munich"},      {6, 1, "France"},      {7, 6, "Paris"},      {8, 6, "Lyon"},
    {9, 1, "Italy"},       {10, 9, "Rome"},       {11, 9, "Milan"},     {12, 0, "Asia"},
    {13, 12, "Japan"},     {14, 13, "Tokyo"},     {15, 13, "Osaka"},    {16, 12, "India"},
    {17, 16, "Mumbai"},    {18, 16, "Delhi"},     {19, 0, "Americas"},  {20, 19, "Canada"},
    {21, 20, "Toronto"},   {22, 20, "Vancouver"}, {23, 19, "Brazil"},   {24, 23, "São Paulo"},
    {25, 23, "Rio de Janeiro"}, {26, 19, "Mexico"}, {27, 0, "Africa"},  {28, 27, "Kenya"},
    {29, 28, "Nairobi"},   {30, 27, "Egypt"},     {31, 30, "Cairo"},    {32, 0, "Oceania"},
    {33, 32, "Australia"}, {34, 33, "Sydney"},    {35, 33, "Melbourne"}, {36, 32, "New Zealand"}};

// Combo items 0, 1, 2 in order.
constexpr TTreeViewGlyphStyleOx kGlyphStyles[] = {TTreeViewGlyphStyleOx::tvgsClassicOx, TTreeViewGlyphStyleOx::tvgsThemedOx,
                                                  TTreeViewGlyphStyleOx::tvgsExplorerThemedOx};

}  // namespace

TfrTreeView::TfrTreeView(TComponent* owner, IDemoShell& shell)
    : TDemoPage(owner, shell, ApplicationLanguageConsts().VertMenuTreeView()) {
  table_ = new TMemTableOx(this);
  table_->SetName("MemTableOx1");
  table_->FieldDefs().Add("ID", TFieldType::ftInteger);
  table_->FieldDefs().Add("ID_PARENT", TFieldType::ftInteger);
  table_->FieldDefs().Add("NAME", TFieldType::ftString, 40);
  table_->FieldDefs().Add("Expanded", TFieldType::ftBoolean);
  table_->FieldDefs().Add("Visible", TFieldType::ftBoolean);
  table_->CreateDataSet();
  table_->DisableControls();
  // Parent 0 is stored as Null, so a top-level row refers to no key; Europe gets Null and Germany
  // gets 1.
  for (const TStoredNode& n : kStoredTree)
    table_->AppendRecord({TVariant(n.Id), n.Parent ? TVariant(n.Parent) : TVariant::Null(), TVariant(String(n.Name)),
                          TVariant(true), TVariant(true)});
  // The key and parent names are set before SetActive, so tree mode starts with its links known.
  table_->TreeList().SetKeyFieldName("ID");
  table_->TreeList().SetRefParentFieldName("ID_PARENT");
  table_->TreeList().SetDefaultNodeExpanded(true);
  table_->TreeList().SetActive(true);
  table_->First();
  table_->EnableControls();
  source_ = new TDataSource(this);
  source_->SetDataSet(table_);
  grid_ = CreateDataGrid(this, source_, {{"NAME", {}, 240, {}}, {"ID", {}, 60, {}}, {"ID_PARENT", {}, 80, {}}});
  grid_->SetName("DBGridOx1");
  grid_->SetParent(this);

  showLines_ = new TCheckBox(this);
  showLines_->SetParent(this);
  // The box takes its state from the grid before OnClick is attached, as ApplyOptions also reads
  // glyphStyle_, which does not exist yet.
  showLines_->SetChecked(grid_->TreeViewParams().ShowTreeLines());
  showLines_->OnClick = [this](TObject*) { ApplyOptions(); };
  glyphLabel_ = new TLabel(this);
  glyphLabel_->SetParent(this);
  glyphStyle_ = new TComboBox(this);
  glyphStyle_->SetParent(this);
  glyphStyle_->OnChange = [this](TObject*) { ApplyOptions(); };
  // The find dialog on a tree offers its ranges: every node, the expanded ones, the current
  // node's level or its subtree.
  find_ = MakeButton(String(), [this] { FindDialog(*grid_).Execute(*grid_, String(), false); });
  // Needs the controls made above, and must come before SetItemIndex because it fills the combo's
  // items.
  SettingsChanged();
  glyphStyle_->SetItemIndex(1);
  // For pictures of each look: OX_DEMO_TREE_GLYPH=0|1|2 picks the combo item, OX_DEMO_TREE_LINES=0
  // clears the check box.
  if (const char* v = std::getenv("OX_DEMO_TREE_GLYPH"); v && v[0] >= '0' && v[0] <= '2' && !v[1])
    glyphStyle_->SetItemIndex(v[0] - '0');
  if (const char* v = std::getenv("OX_DEMO_TREE_LINES"); v && String(v) == "0") showLines_->SetChecked(false);
  // Called outright, so the grid gets the start values whether or not the setters above raise the
  // controls' events.
  ApplyOptions();
  // OX_DEMO_TREE_FIND=TEXT opens the find dialog with that text once the page shows.
  if (const char* v = std::getenv("OX_DEMO_TREE_FIND"); v && *v) {
    // The posted call may run after the page is gone, so it checks a weak reference first and
    // carries its own copy of the text.
    TWeakRef alive(this);
    const String text = v;
    Platform().Post([this, alive, text] {
      if (alive.IsNull()) return;
      try {
        FindDialog(*grid_).Execute(*grid_, text, false);
      } catch (const std::exception& e) {
        // The constructor has returned by now and cannot pass the error on, so it goes to the
        // shell.
        Shell().ReportError(e.what());
      }
    });
  }
}

void TfrTreeView::ApplyOptions() {
  TGridTreeViewParamsOx& params = grid_->TreeViewParams();
  params.SetShowTreeLines(showLines_->Checked());
  const int index = glyphStyle_->ItemIndex();
  // An index outside 0 to 2, such as -1 for no selection, leaves the glyph style as it was.
  if (index >= 0 && index < static_cast<int>(std::size(kGlyphStyles))) params.SetGlyphStyle(kGlyphStyles[index]);
}

void TfrTreeView::SettingsChanged() {
  const auto& t = ApplicationLanguageConsts();
  SetHeading(t.VertMenuTreeView());
  showLines_->SetCaption(t.TreeViewShowTreeLines());
  glyphLabel_->SetCaption(t.TreeViewGlyphStyle());
  find_->SetCaption(t.TreeViewFind());
  // The order must match kGlyphStyles, since ApplyOptions uses the item's index to pick the style.
  glyphStyle_->SetItems({t.TreeViewGlyphClassic(), t.TreeViewGlyphThemed(), t.TreeViewGlyphArrows()});
}

void TfrTreeView::LayoutContent(const TRect& area) {
  if (!grid_) return;
  showLines_->SetBounds(area.Left + 8, area.Top + 8, 160, 22);
  glyphLabel_->SetBounds(area.Left + 180, area.Top + 11, 100, 20);
  glyphStyle_->SetBounds(area.Left + 284, area.Top + 6, 150, 24);
  find_->SetBounds(area.Left + 446, area.Top + 6, 110, 24);
  const int top = area.Top + 38;
  // Sizes stop at 0: an area 30 high leaves 30 - 38 = -8 for the grid, which becomes 0.
  grid_->SetBounds(area.Left, top, std::max(area.Width(), 0), std::max(area.Bottom - top, 0));
}

}  // namespace ox::demo
