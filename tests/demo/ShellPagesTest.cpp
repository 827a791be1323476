// Focus: the pages over stored tables and the fish records, driven through their own commands
// on the fake platform: live restructure keeps every value while fields are added, the
// countries go to a file and come back, a corrupt file loads nothing and says why, and the fish
// grid shows multi-line rows with pictures and notes.
#include <gtest/gtest.h>

#include <fstream>

#include "MainForm.h"
#include "SampleDataKit.h"
#include "kit/FakePlatform.h"
#include "orvex/data/MemTableOx.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/gui/StdCtrls.h"
#include "ShellOpen.h"
#include "orvex/data/drivers/ConnectionProviderOx.h"
#include "orvex/platform/db/SQLConnection.h"
#include "orvex/platform/db/SQLCursor.h"
#include "pages/FrameCellDataIsLink.h"
#include "pages/FrameFishFact.h"
#include "pages/FrameImportExport.h"
#include "pages/FrameLiveRestructure.h"
#include "pages/FrameMemTableSaveLoad.h"
#include "pages/FrameMasterDetail.h"
#include "pages/FrameSearchPanel.h"
#include "orvex/data/drivers/SQLDataDriverOx.h"
#include "orvex/dbgrid/DBGridOxNavigatorOx.h"
#include "orvex/dbgrid/DBGridSearchPanelOx.h"
#include "orvex/platform/gui/Menus.h"
#include "orvex/platform/gui/StdCtrls.h"
#include "pages/FrameTreeView.h"
#include "orvex/dbgrid/FindDialogOx.h"

namespace ox::demo {
namespace {

using testkit::FakePlatformScope;
using testkit::TempDir;

// Every value of the table, row by row, fields in order ("null" for null).
std::vector<std::vector<String>> Values(TDataSet& ds) {
  std::vector<std::vector<String>> out;
  ds.First();
  for (; !ds.Eof(); ds.Next()) {
    std::vector<String> row;
    for (TField* f : ds.Fields()) row.push_back(f->IsNull() ? String("null") : f->AsString());
    out.push_back(std::move(row));
  }
  ds.First();
  return out;
}

class ShellPages : public ::testing::Test {
 protected:
  void TearDown() override {
    form_.reset();
    EXPECT_TRUE(fake->Dialogs().Problems().empty()) << fake->Dialogs().Problems().front();
  }

  template <class Page>
  Page& Show(int row) {
    TDemoShellOptions o;
    o.ProgramFolder = dir.Path();
    o.DataDir = testing::GeneratedSampleData().Path();
    o.IniFileName = dir.Path() / "ox_demo.Ini";
    form_ = std::make_unique<TForm1>(o);
    form_->Show();
    form_->SelectMenuRow(row);
    auto* page = dynamic_cast<Page*>(form_->Frame());
    if (!page) throw std::runtime_error("row " + std::to_string(row) + " shows another page");
    return *page;
  }

  FakePlatformScope fake;
  TempDir dir;
  std::unique_ptr<TForm1> form_;
};

TEST_F(ShellPages, APageThatCannotBeMadeIsReportedAndTheRowTriesAgain) {
  int attempts = 0;
  {
    TDemoPageFactoryOverride failing("TfrFishFact", [&](TComponent*, IDemoShell&) -> TDemoPage* {
      ++attempts;
      throw EDatabaseError("The fish table is missing");
    });
    TDemoPage& first = Show<TDemoPage>(1);
    fake->Dialogs().Expect("The fish table is missing", TModalResult::mrOk);
    form_->SelectMenuRow(5);
    EXPECT_EQ(attempts, 1);
    ASSERT_FALSE(fake->Dialogs().Shown().empty());
    EXPECT_EQ(fake->Dialogs().Shown().back().Text, "The fish table is missing");
    // The previous page stays in view, whole.
    EXPECT_EQ(form_->Frame(), &first);
    EXPECT_TRUE(first.Visible());
    EXPECT_NE(first.Parent(), nullptr);
    form_->SelectMenuRow(1);
    EXPECT_EQ(form_->Frame(), &first);
  }
  // The row kept no page: selected again it makes one.
  form_->SelectMenuRow(5);
  EXPECT_EQ(attempts, 1);
  EXPECT_NE(dynamic_cast<TfrFishFact*>(form_->Frame()), nullptr);
}

TEST_F(ShellPages, LiveRestructureAddsStringFieldsKeepingEveryValue) {
  auto& page = Show<TfrLiveRestructure>(19);
  EXPECT_EQ(page.Heading(), "Main Grid");
  TMemTableOx& t = *page.MemTableOx1();
  const auto before = Values(t);
  ASSERT_GE(before.size(), 5u);
  ASSERT_EQ(t.FieldCount(), 2);
  for (const char* expected : {"StringField1", "StringField2"}) {
    SCOPED_TRACE(expected);
    page.AddFieldButton()->Click();
    ASSERT_TRUE(t.Active());
    ASSERT_NE(t.FindField(expected), nullptr);
    EXPECT_EQ(t.Fields()[t.FieldCount() - 1]->FieldName(), expected);
    const auto after = Values(t);
    ASSERT_EQ(after.size(), before.size());
    for (size_t r = 0; r < after.size(); ++r) {
      EXPECT_EQ(std::vector<String>(after[r].begin(), after[r].begin() + 2), before[r]) << "row " << r;
      for (size_t c = 2; c < after[r].size(); ++c) EXPECT_EQ(after[r][c], "null");
    }
    // The new field takes values like the old ones.
    t.Edit();
    t.FieldByName(expected)->SetAsString(String("v") + expected);
    t.Post();
    EXPECT_EQ(t.FieldByName(expected)->AsString(), String("v") + expected);
    t.Edit();
    t.FieldByName(expected)->Clear();
    t.Post();
  }
  EXPECT_EQ(t.FieldCount(), 4);
  EXPECT_EQ(page.DBGridOx1()->Columns().Count(), 4) << "the grid shows the new fields";
  // The new structure travels through a table file like the old one.
  const String file = dir.File("restructured.Dfm");
  t.SaveToFile(file, TDfmStreamFormatOx::dfmTextOx);
  TMemTableOx back;
  back.LoadFromFile(file);
  back.Open();
  EXPECT_EQ(back.FieldCount(), 4);
  EXPECT_EQ(Values(back), Values(t));
  EXPECT_TRUE(form_->ReportedErrors().empty());
}

// The tree page: its stored tree shows as a tree, expanded; the check box and the combo drive
// the grid's tree lines and glyph style (items 0, 1, 2: classic, themed, arrows).
TEST_F(ShellPages, TreeViewShowsTheStoredTreeWithItsOptions) {
  auto& page = Show<TfrTreeView>(11);
  TDemoGrid& grid = *page.DBGridOx1();
  ASSERT_TRUE(grid.TreeViewActive());
  EXPECT_EQ(page.MemTableOx1()->RecordCount(), 36);
  page.MemTableOx1()->First();
  EXPECT_EQ(page.MemTableOx1()->FieldByName("NAME")->AsString(), "Europe");
  EXPECT_EQ(page.MemTableOx1()->TreeNodeLevel(), 1);
  page.MemTableOx1()->Next();
  EXPECT_EQ(page.MemTableOx1()->TreeNodeLevel(), 2);
  EXPECT_TRUE(grid.TreeViewParams().ShowTreeLines());
  EXPECT_EQ(grid.TreeViewParams().GlyphStyle(), TTreeViewGlyphStyleOx::tvgsThemedOx);
  fake->Window(*page.ShowTreeLinesBox()).UserToggle(false);
  EXPECT_FALSE(grid.TreeViewParams().ShowTreeLines());
  const TTreeViewGlyphStyleOx styles[] = {TTreeViewGlyphStyleOx::tvgsClassicOx, TTreeViewGlyphStyleOx::tvgsThemedOx,
                                          TTreeViewGlyphStyleOx::tvgsExplorerThemedOx};
  for (int item : {2, 0, 1}) {
    fake->Window(*page.GlyphStyleBox()).UserChoose(item);
    EXPECT_EQ(grid.TreeViewParams().GlyphStyle(), styles[item]) << item;
  }
  // "Find..." opens the find dialog with the tree ranges; "In current node" keeps to Europe's.
  page.MemTableOx1()->First();
  fake->Window(*page.FindButton()).UserClick();
  TDBGridOxFindDlg& dlg = FindDialog(grid);
  ASSERT_TRUE(dlg.dbcTreeFindRange()->Visible());
  ASSERT_EQ(dlg.dbcTreeFindRange()->Items().size(), 4u);
  fake->Window(*dlg.dbcTreeFindRange()).UserChoose(3);
  fake->Window(*dlg.cbText()).UserEdit("Tokyo");
  fake->Window(*dlg.bFind()).UserClick();
  EXPECT_EQ(page.MemTableOx1()->FieldByName("NAME")->AsString(), "Europe");
  fake->Window(*dlg.cbText()).UserEdit("Milan");
  fake->Window(*dlg.bFind()).UserClick();
  EXPECT_EQ(page.MemTableOx1()->FieldByName("NAME")->AsString(), "Milan");
  EXPECT_TRUE(form_->ReportedErrors().empty());
}

TEST(LiveRestructureNames, TheFirstFreeNumberIsTaken) {
  EXPECT_EQ(NextFreeFieldName([](const String&) { return false; }), "StringField1");
  EXPECT_EQ(NextFreeFieldName([](const String& n) { return n == "StringField1" || n == "StringField3"; }),
            "StringField2");
}

// Save, Clear and Load through the page's buttons and the file dialogs: the countries come back
// with every value. The offer to open the saved file goes through the checked opener.
TEST_F(ShellPages, SaveLoadRoundTripsTheCountries) {
  auto& page = Show<TfrMemTableSaveLoad>(18);
  TMemTableOx& t = *page.MemTableOx1();
  const auto before = Values(t);
  ASSERT_GE(before.size(), 10u);
  ASSERT_EQ(t.FieldCount(), 5);
  const String file = dir.File("countries.Dfm");
  std::vector<String> opened;
  TShellOpenHandler old = SetShellOpenHandler([&](const String& target) { opened.push_back(target); });

  fake->Dialogs().AnswerFile(file);
  fake->Dialogs().Expect(TableSavedQuestion(file), TModalResult::mrYes);
  page.SaveButton()->Click();
  SetShellOpenHandler(old);
  ASSERT_EQ(fake->Dialogs().FileDialogsShown().size(), 1u);
  const TFileDialogRequest& asked = fake->Dialogs().FileDialogsShown()[0];
  EXPECT_TRUE(asked.Save);
  EXPECT_EQ(asked.Filter, "Dfm|*.Dfm");
  EXPECT_EQ(opened, std::vector<String>{std::filesystem::absolute(file).string()});
  {
    std::ifstream in(file);
    String head;
    std::getline(in, head);
    EXPECT_EQ(head.rfind("object ", 0), 0u) << "the text form: " << head;
  }

  page.ClearButton()->Click();
  EXPECT_EQ(t.RecordCount(), 0);
  fake->Dialogs().AnswerFile(file);
  page.LoadButton()->Click();
  EXPECT_FALSE(fake->Dialogs().FileDialogsShown().back().Save);
  EXPECT_EQ(Values(t), before);
  EXPECT_EQ(t.FieldByName("Name")->Size(), 24);

  // Cancelling either dialog changes nothing.
  fake->Dialogs().CancelFile();
  page.ClearButton()->Click();
  fake->Dialogs().CancelFile();
  page.LoadButton()->Click();
  EXPECT_EQ(t.RecordCount(), 0);
  EXPECT_TRUE(form_->ReportedErrors().empty());
}

// The pages laid out at 96 ppi scale to the screen's: at 144 ppi the controls of Live
// restructure, Save/Load and Huge data are half as large again, each length rounded as MulDiv.
TEST_F(ShellPages, PagesLaidOutAt96PpiScaleToTheScreen) {
  fake->SetScreenPixelsPerInch(144);
  EXPECT_EQ(TDemoPage::Scaled(130), 195);
  EXPECT_EQ(TDemoPage::Scaled(13), 20) << "19.5 rounds away from zero";
  auto& live = Show<TfrLiveRestructure>(19);
  const TRect content = live.ContentRect();
  EXPECT_EQ(live.AddFieldButton()->BoundsRect(), Bounds(content.Left + 12, content.Top + 9, 195, 36));
  EXPECT_EQ(live.DBGridOx1()->Top(), content.Top + 54);
  auto& saveLoad = Show<TfrMemTableSaveLoad>(18);
  EXPECT_EQ(saveLoad.SaveButton()->Width(), 180);
  EXPECT_EQ(saveLoad.ClearButton()->Left() - saveLoad.SaveButton()->Left(), 192);
  fake->SetScreenPixelsPerInch(96);
  EXPECT_EQ(TDemoPage::Scaled(130), 130);
}

// The link page's routing: capital and wiki cells open their web pages through the checked
// opener, the name opens the record window, North America has no links, and an address in the
// data that is no web page (javascript:, file:) is refused without reaching the opener.
TEST_F(ShellPages, LinkCellsRouteToTheirPagesAndRefuseOtherSchemes) {
  auto& page = Show<TfrCellDataIsLink>(7);
  TMemTableOx& t = *page.MemTableOx1();
  ASSERT_GE(t.RecordCount(), 20);
  EXPECT_GE(page.Flags()->Count(), 20);
  std::vector<String> opened;
  TShellOpenHandler old = SetShellOpenHandler([&](const String& target) { opened.push_back(target); });
  int windows = 0;
  String windowCaption;
  fake->SetModalHandler([&](TControl& form) {
    ++windows;
    windowCaption = form.Caption();
    dynamic_cast<TForm&>(form).SetModalResult(TModalResult::mrOk);
  });
  struct Case {
    const char* country;
    const char* field;
    TCountryLinkOx route;
  };
  const Case cases[] = {
      {"France", "Capital", TCountryLinkOx::clCapitalPageOx}, {"France", "WikiLinkShow", TCountryLinkOx::clWikiPageOx},
      {"Japan", "Name", TCountryLinkOx::clRecordWindowOx},    {"Japan", "Area", TCountryLinkOx::clNoneOx},
      {"Canada", "Capital", TCountryLinkOx::clNoneOx},        {"Mexico", "Name", TCountryLinkOx::clNoneOx},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(t.Locate("Name", TVariant(c.country), {})) << c.country;
    EXPECT_EQ(page.LinkOf(c.field), c.route) << c.country << " " << c.field;
    page.FollowLink(c.field);
  }
  EXPECT_EQ(opened, (std::vector<String>{"https://en.wikipedia.org/wiki/Paris", "https://en.wikipedia.org/wiki/France"}));
  EXPECT_EQ(windows, 1);
  EXPECT_EQ(windowCaption, "Japan");

  // Addresses taken from the data that are no web pages.
  for (const char* bad : {"javascript:alert(1)", "file:///etc/passwd"}) {
    ASSERT_TRUE(t.Locate("Name", TVariant("Peru"), {}));
    t.Edit();
    t.FieldByName("CapitalWWWLink")->SetAsString(bad);
    t.Post();
    EXPECT_THROW(page.FollowLink("Capital"), EInvalidArgument) << bad;
  }
  EXPECT_EQ(opened.size(), 2u) << "nothing else reached the opener";
  SetShellOpenHandler(old);
  fake->SetModalHandler(nullptr);
}

// A file that is no table, or a table file cut short, loads nothing: the table keeps its
// records and the user is told which file and why.
TEST_F(ShellPages, ACorruptFileInLoadLeavesTheTableAndSaysWhy) {
  auto& page = Show<TfrMemTableSaveLoad>(18);
  TMemTableOx& t = *page.MemTableOx1();
  const String good = dir.File("good.Dfm");
  t.SaveToFile(good, TDfmStreamFormatOx::dfmTextOx);
  String text;
  {
    std::ifstream in(good);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Edit a record so that the table differs from every file.
  t.Edit();
  t.FieldByName("Capital")->SetAsString("Changed");
  t.Post();
  const auto before = Values(t);
  struct Case {
    const char* name;
    String content;
  } cases[] = {
      {"not a table", "just some words\n"},
      {"cut short", text.substr(0, text.size() / 2)},
      {"empty", ""},
      {"another table", String()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const String file = dir.File(String(c.name) + ".Dfm");
    if (String(c.name) == "another table") {
      auto other = std::make_unique<TMemTableOx>();
      other->FieldDefs().Add("IntField", TFieldType::ftInteger, 0);
      other->CreateDataSet();
      other->AppendRecord({TVariant(7)});
      other->SaveToFile(file, TDfmStreamFormatOx::dfmTextOx);
    } else {
      std::ofstream(file) << c.content;
    }
    fake->Dialogs().AnswerFile(file);
    fake->Dialogs().Answer(TModalResult::mrOk);
    const size_t errors = form_->ReportedErrors().size();
    page.LoadButton()->Click();
    EXPECT_EQ(Values(t), before);
    ASSERT_EQ(form_->ReportedErrors().size(), errors + 1);
    const String& why = form_->ReportedErrors().back();
    const String prefix = "Cannot load \"" + file + "\": ";
    EXPECT_EQ(why.rfind(prefix, 0), 0u) << why;
    EXPECT_GT(why.size(), prefix.size()) << "a reason follows";
    EXPECT_EQ(fake->Dialogs().Shown().back().Text, why);
  }
}

// Every fish SQLite holds, in rows tall enough for the picture and several lines of notes; the
// picture column draws the graphic and the notes column shows the memo's text.
TEST_F(ShellPages, FishFactShowsEveryFishWithPictureAndNotes) {
  auto& page = Show<TfrFishFact>(5);
  EXPECT_EQ(page.Heading(), "Fish Fact");
  TMemTableOx& t = *page.mtBiolife();
  auto cursor = form_->DatabaseProvider(TDemoDatabase::ddbBioLife).SQLConnection()->OpenCursor(
      "select count(*), count(Notes), count(Graphic) from Biolife");
  ASSERT_TRUE(cursor->Next());
  const int fish = cursor->Value(0).AsInteger();
  ASSERT_GT(fish, 5);
  ASSERT_GT(cursor->Value(1).AsInteger(), 0);
  EXPECT_EQ(t.RecordCount(), fish);
  TDemoGrid& grid = *page.DBGridOx1();
  TDBGridColumnOx* picture = grid.Columns().FindFieldColumn("Graphic");
  TDBGridColumnOx* notes = grid.Columns().FindFieldColumn("Notes");
  ASSERT_TRUE(picture && notes);
  EXPECT_EQ(picture->GetColumnType(), TAxisBarOxType::ctGraphicData);
  EXPECT_TRUE(notes->WordWrap());
  const int single = grid.TitleRowHeight();
  EXPECT_GE(grid.RowHeights(GridRowOfDataRow(grid, 0)), 4 * single) << "multi-line rows";
  // The notes cell shows the note itself, not a stand-in for a memo.
  int checked = 0;
  for (int row = 0; row < fish && checked < 3; ++row) {
    t.SetRecNo(row + 1);
    if (t.FieldByName("Notes")->IsNull()) continue;
    EXPECT_EQ(GridCellText(grid, row, notes->Index()), t.FieldByName("Notes")->AsString());
    ++checked;
  }
  EXPECT_EQ(checked, 3);
  EXPECT_TRUE(form_->ReportedErrors().empty());
}

TEST_F(ShellPages, SearchPanelPageSwitchesItsOptionsAndFindsTheCustomers) {
  auto& page = Show<TfrSearchPanel>(14);
  EXPECT_EQ(page.Heading(), "Search Panel");
  TDemoGrid& grid = *page.DBGridOx1();
  TDBGridSearchPanelOx& sp = grid.SearchPanel();
  EXPECT_TRUE(sp.Enabled());
  EXPECT_TRUE(sp.Visible());
  EXPECT_EQ(page.FilterOnTypingButton()->Caption(), "FilterOnTyping (No)");
  EXPECT_EQ(page.PersistentShowButton()->Caption(), "Persistent Show (Yes)");
  EXPECT_EQ(page.FilterEnabledButton()->Caption(), "Filter Enabled (Yes)");
  EXPECT_EQ(page.LocationButton()->Caption(), "SearchPanel in the Grid Top");
  fake->Window(*page.FilterOnTypingButton()).UserClick();
  EXPECT_TRUE(sp.FilterOnTyping());
  EXPECT_EQ(page.FilterOnTypingButton()->Caption(), "FilterOnTyping (Yes)");
  fake->Window(*page.PersistentShowButton()).UserClick();
  EXPECT_FALSE(sp.PersistentShowing());
  EXPECT_FALSE(sp.Visible());  // nothing typed
  fake->Window(*page.FilterEnabledButton()).UserClick();
  EXPECT_FALSE(sp.FilterEnabled());
  fake->Window(*page.FilterEnabledButton()).UserClick();
  // Typing filters the customers to those with the text in a visible column.
  auto cursor = form_->DatabaseProvider(TDemoDatabase::ddbDBTest).SQLConnection()->OpenCursor(
      "select count(*) from Customer where Company like '%dive%' or Addr1 like '%dive%' or City like '%dive%'"
      " or Country like '%dive%' or Phone like '%dive%' or Contact like '%dive%' or cast(CustNo as text) like '%dive%'");
  ASSERT_TRUE(cursor->Next());
  const int expected = cursor->Value(0).AsInteger();
  ASSERT_GT(expected, 0);
  sp.SetSearchingText("dive");
  EXPECT_TRUE(sp.Visible());
  EXPECT_EQ(page.mtCustomer()->RecordCount(), expected);
  sp.UpdateHitCount(-1);
  EXPECT_GE(sp.FoundCells(), expected);
  // The top of the grid, the scroll-bar strip and the cell are offered.
  ASSERT_EQ(page.LocationMenu()->Items().Count(), 3);
  EXPECT_TRUE(page.LocationMenu()->Items().Items(0)->Enabled());
  EXPECT_TRUE(page.LocationMenu()->Items().Items(2)->Enabled());
  // The strip: the box moves into the navigator panel and the button takes the item's caption.
  page.LocationMenu()->Items().Items(1)->Click();
  EXPECT_EQ(sp.Location(), TSearchPanelLocationOx::splHorzScrollBarExtraPanelOx);
  EXPECT_EQ(page.LocationButton()->Caption(), "SearchPanel in the ScrollBar ExtraPanel");
  EXPECT_EQ(sp.Control().Parent(), grid.HorzScrollBarExtraPanel().Panel());
  // The cell: the box shows over the current cell while searching only.
  page.LocationMenu()->Items().Items(2)->Click();
  EXPECT_EQ(sp.Location(), TSearchPanelLocationOx::splCellInplaceOx);
  EXPECT_EQ(sp.Control().Parent(), &grid);
  grid.SetSearchPanelMode(true);
  EXPECT_TRUE(sp.Control().Visible());
  EXPECT_EQ(sp.Control().Top(), grid.CellRect(grid.CurCell().X, grid.CurCell().Y).Top);
  grid.SetSearchPanelMode(false);
  EXPECT_FALSE(sp.Control().Visible());
  page.LocationMenu()->Items().Items(0)->Click();
  EXPECT_EQ(sp.Control().Parent(), &grid);
  EXPECT_TRUE(form_->ReportedErrors().empty());
}

TEST_F(ShellPages, MasterDetailReadsItemsByABoundParameterAndWritesThroughTheDrivers) {
  // The page writes to DBTest.sqlite: it works on a copy.
  TempDir data;
  for (const auto& entry : std::filesystem::directory_iterator(testing::GeneratedSampleData().Path()))
    std::filesystem::copy(entry.path(), data.Path() / entry.path().filename());
  TDemoShellOptions o;
  o.ProgramFolder = dir.Path();
  o.DataDir = data.Path();
  o.IniFileName = dir.Path() / "ox_demo.Ini";
  form_ = std::make_unique<TForm1>(o);
  form_->Show();
  form_->SelectMenuRow(2);
  auto* page = dynamic_cast<TfrMasterDetail*>(form_->Frame());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->Heading(), "Master/Detail relation");
  TMemTableOx& orders = *page->mtTable1();
  TMemTableOx& items = *page->mtTable2();
  TSQLConnection second;
  second.SetConnectionString("sqlite:" + (data.Path() / "DBTest.sqlite").string());
  second.Open();
  ASSERT_EQ(orders.RecordCount(), testing::Count(second, "select count(*) from Orders"));
  // Every move of the orders runs the items' select once, with the number bound, never in the text.
  std::vector<String> texts;
  std::vector<TVariant> bound;
  page->ItemsDriver()->OnExecuteCommand = [&](TCustomSQLDataDriverOx*, TCustomSQLCommandOx* command,
                                              std::unique_ptr<TDataSet>&, std::int64_t&, bool&) {
    texts.push_back(command->FinalCommandText());
    if (TParams* p = command->GetParams(); p && p->Count() > 0) bound.push_back(p->Items(0)->Value());
  };
  const int moves = std::min(orders.RecordCount() - 1, 40);
  for (int i = 0; i < moves; ++i) {
    orders.Next();
    const int no = orders.FieldByName("OrderNo")->AsInteger();
    EXPECT_EQ(items.RecordCount(),
              testing::Count(second, "select count(*) from Items where OrderNo = " + std::to_string(no)));
  }
  ASSERT_EQ(static_cast<int>(texts.size()), moves);
  for (const String& t : texts) EXPECT_EQ(t, texts.front());
  EXPECT_NE(texts.front().find(":OrderNo"), String::npos);
  ASSERT_EQ(static_cast<int>(bound.size()), moves);
  EXPECT_EQ(bound.back().AsInteger(), orders.FieldByName("OrderNo")->AsInteger());
  page->ItemsDriver()->OnExecuteCommand = nullptr;
  // The items' navigator: insert, post and delete reach the database file.
  const int order = orders.FieldByName("OrderNo")->AsInteger();
  const String itemsOf = "select count(*) from Items where OrderNo = " + std::to_string(order);
  const std::int64_t before = testing::Count(second, itemsOf);
  TDBGridOxNavigatorPanel& nav = *page->DBGridOx2()->HorzScrollBarExtraPanel().Panel();
  ASSERT_TRUE(nav.ButtonEnabled(TNavigateBtnOx::nbInsertOx));
  nav.ClickButton(TNavigateBtnOx::nbInsertOx);
  items.FieldByName("PartNo")->SetAsInteger(testing::Count(second, "select min(PartNo) from Parts"));
  items.FieldByName("Qty")->SetAsInteger(7);
  ASSERT_TRUE(nav.ButtonEnabled(TNavigateBtnOx::nbPostOx));
  nav.ClickButton(TNavigateBtnOx::nbPostOx);
  EXPECT_EQ(testing::Count(second, itemsOf), before + 1);
  EXPECT_EQ(testing::Count(second, itemsOf + " and Qty = 7"), 1);
  fake->Dialogs().Expect("Delete record?", TModalResult::mrYes);
  nav.ClickButton(TNavigateBtnOx::nbDeleteOx);
  EXPECT_EQ(testing::Count(second, itemsOf), before);
  // The orders' navigator edits through its own driver.
  TDBGridOxNavigatorPanel& ordersNav = *page->DBGridOx1()->HorzScrollBarExtraPanel().Panel();
  ordersNav.ClickButton(TNavigateBtnOx::nbEditOx);
  orders.FieldByName("ShipVIA")->SetAsString("Barge");
  ordersNav.ClickButton(TNavigateBtnOx::nbPostOx);
  EXPECT_EQ(testing::Count(second, "select count(*) from Orders where ShipVIA = 'Barge' and OrderNo = " +
                                       std::to_string(order)),
            1);
  EXPECT_TRUE(form_->ReportedErrors().empty());
}

// Every export button asks for a file with its filter, writes the grid in its format and offers
// to open the file; without "Save all" only the selected rows go. Both import buttons read a
// text file back into the grid from the current cell.
TEST_F(ShellPages, ImportExportWritesEveryFormatAndReadsTextBack) {
  using EK = TfrImportExport::TExportKind;
  auto& page = Show<TfrImportExport>(16);
  TMemTableOx& t = *page.mtQuery1();
  ASSERT_GE(t.RecordCount(), 5);
  const std::pair<EK, std::string> kinds[] = {
      {EK::ekText, "Vendor No\tVendor Name"}, {EK::ekUnicodeText, std::string("V\0e\0n\0", 6)},
      {EK::ekCsv, "\"Vendor No\";\"Vendor Name\""}, {EK::ekHtml, "<!DOCTYPE HTML"},
      {EK::ekRtf, "{\\rtf0\\ansi"}, {EK::ekXls, std::string("\x09\x08\x08\x00", 4)}, {EK::ekXlsx, "PK"}};
  for (const auto& [kind, head] : kinds) {
    const String filter = TfrImportExport::ExportFilter(kind);
    const String file = dir.File("grid" + filter.substr(filter.find("*.") + 1));
    fake->Dialogs().AnswerFile(file);
    fake->Dialogs().Expect(TfrImportExport::FileSavedQuestion(file), TModalResult::mrNo);
    page.ExportButton(kind)->Click();
    EXPECT_EQ(fake->Dialogs().FileDialogsShown().back().Filter, TfrImportExport::ExportFilter(kind));
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes.substr(0, head.size()), head) << file;
  }
  EXPECT_EQ(TfrImportExport::ExportFilter(EK::ekXlsx), "Xlsx file|*.xlsx");
  EXPECT_EQ(TfrImportExport::FileSavedQuestion("a.txt"), "File is saved.\nDo you want to open file \"a.txt\" ?");

  // The selection: two rows, a title and the footer.
  page.SaveAll()->SetChecked(false);
  t.SetRecNo(2);
  page.DBGridOx1()->SelectedRows().Add(t.GetBookmark());
  t.SetRecNo(4);
  page.DBGridOx1()->SelectedRows().Add(t.GetBookmark());
  const String part = dir.File("part.txt");
  page.ExportTo(EK::ekText, part);
  std::ifstream in(part, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text;

  page.DBGridOx1()->Selection().Clear();
  const String plain = dir.File("in.txt");
  std::ofstream(plain, std::ios::binary) << "1111\tImported Zo\xEB\r\n2222\tSecond";
  t.First();
  page.DBGridOx1()->SetSelectedIndex(0);
  fake->Dialogs().AnswerFile(plain);
  page.ImportButton(TfrImportExport::TImportKind::ikText)->Click();
  t.First();
  EXPECT_EQ(t.FieldByName("VNo")->AsInteger(), 1111);
  EXPECT_EQ(t.FieldByName("VName")->AsString(), "Imported Zo\xC3\xAB");
  t.Next();
  EXPECT_EQ(t.FieldByName("VNo")->AsInteger(), 2222);
  const String unicode = dir.File("in16.txt");
  std::ofstream(unicode, std::ios::binary) << std::string("3\0" "3\0" "\t\0" "\x16\x04", 8);
  t.First();
  page.ImportFrom(TfrImportExport::TImportKind::ikUnicodeText, unicode);
  t.First();
  EXPECT_EQ(t.FieldByName("VNo")->AsInteger(), 33);
  EXPECT_EQ(t.FieldByName("VName")->AsString(), "\xD0\x96");
  EXPECT_TRUE(form_->ReportedErrors().empty()) << form_->ReportedErrors().front();
}

}  // namespace
}  // namespace ox::demo
