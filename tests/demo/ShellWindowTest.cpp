// Focus: the demonstration's main window driven headless on the fake platform: the menu table
// and its texts, pages made on first selection and kept (section headings showing the first
// page of their section), every row reachable, the language from the settings file and the
// language menu, a switch that keeps the row and page, and the main grid page's rows (read through
// its SQL data driver, with and without a filter) against SQLite's own answer to the page's query.
#include <gtest/gtest.h>

#include "orvex/platform/gui/Bitmap.h"

#include <fstream>
#include <set>

#include "AppLanguageConsts.h"
#include "orvex/platform/core/LanguageConsts.h"
#include "DemoFiles.h"
#include "DemoIniFile.h"
#include "MainForm.h"
#include "orvex/platform/gui/StdCtrls.h"
#include "SampleDataKit.h"
#include "orvex/data/MemTableOx.h"
#include "orvex/data/drivers/SQLDataDriverOx.h"
#include "kit/FakePlatform.h"
#include "pages/FrameDataSetExporter.h"
#include "pages/FrameDataSetImporter.h"
#include "pages/FrameMainGrid.h"
#include "pages/FrameWorkingWithHugeData.h"
#include "orvex/platform/core/DateUtils.h"
#include "orvex/platform/core/TextCompare.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/db/SQLCursor.h"
#include "orvex/platform/gui/Styles.h"

namespace ox::demo {
namespace {

using testkit::FakePlatformScope;
using testkit::TempDir;

// The page class each row shows: its own, or for a heading the next row's.
const char* const kRowPages[kMenuRowCount] = {
    "TfrMainGrid",        "TfrMasterDetail",     "TfrEditControls",     "TfrEditControls2",
    "TfrFishFact",        "TfrVertGrid",         "TfrCellDataIsLink",   "TfrFrameDropDownForms",
    "TfrRowDetailPanel",  "TfrRowAsPanel",       "TfrTreeView",         "TfrDataGrouping",
    "TfrBackgroundImages", "TfrSearchPanel",     "TfrMailBox",          "TfrImportExport",
    "TfrMemTableSaveLoad", "TfrMemTableSaveLoad", "TfrLiveRestructure", "TfrWorkingWithHugeData",
    "TfrPivotGrid",       "TfrPlanner",          "TfrDataSetExporter",  "TfrDataSetExporter",
    "TfrDataSetImporter"};

// The main grid page's select as SQLite is given it here: the filter macro replaced by `filter`.
String MainGridSqlWith(const String& filter) {
  String sql;
  for (const TDemoQuery& q : kDemoQueries)
    if (String(q.Name) == "mtQuery1") sql = q.Sql;
  const String macro = kFilterMacro;
  const std::size_t at = sql.find(macro);
  EXPECT_NE(at, String::npos);
  if (at != String::npos) sql.replace(at, macro.size(), filter);
  return sql;
}

class ShellWindow : public ::testing::Test {
 protected:
  void TearDown() override {
    form_.reset();
    ApplicationLanguageConsts().RestoreDefaults();
    TStyleManager::TrySetStyle(TStyleManager::SystemStyleName());
    EXPECT_TRUE(fake->Dialogs().Problems().empty()) << fake->Dialogs().Problems().front();
  }

  // A window over the generated sample data with its settings file in the test's folder,
  // holding `ini` when given.
  TForm1& Open(const String& ini = String(), const String& language = String(),
               std::filesystem::path dataDir = testing::GeneratedSampleData().Path()) {
    TDemoShellOptions o;
    o.ProgramFolder = dir.Path();
    o.DataDir = dataDir;
    o.IniFileName = IniFile();
    o.Language = language;
    if (!ini.empty()) std::ofstream(IniFile()) << ini;
    form_ = std::make_unique<TForm1>(o);
    form_->Show();
    return *form_;
  }

  std::filesystem::path IniFile() const { return dir.Path() / "ox_demo.Ini"; }

  // A click on a menu row in the menu grid, scrolled into view first as a user would.
  void ClickRow(int row) {
    TDemoGrid& grid = *form_->DBGridOx1;
    std::int32_t col = FirstDataCol(grid), gridRow = GridRowOfDataRow(grid, row - 1);
    grid.ScrollCellIntoView(col, gridRow);
    TRect r = grid.CellRect(col, gridRow);
    ASSERT_FALSE(r.IsEmpty()) << "row " << row << " is not on screen";
    fake->Window(grid).Click(r.CenterPoint().X, r.CenterPoint().Y);
    ASSERT_EQ(form_->CurrentMenuRow(), row);
  }

  int PageCount() const {
    int n = 0;
    for (int i = 0; i < form_->ComponentCount(); ++i) n += dynamic_cast<TDemoPage*>(form_->Components(i)) != nullptr;
    return n;
  }

  FakePlatformScope fake;
  TempDir dir;
  std::unique_ptr<TForm1> form_;
};

TEST_F(ShellWindow, StartsOnTheMainGridWithTheDemonstrationsTexts) {
  TForm1& form = Open();
  EXPECT_EQ(form.Caption(), "Orvex Main Complex Demo. Orvex 9.5 Build 9.5.012");
  EXPECT_EQ(form.StatusBar1->SimpleText(), "Orvex Main Demo. Shows All Major Features and Functions of the Library");
  // The menu bar shows the main menu, each item opened with Alt and its first letter.
  EXPECT_EQ(form.miLanguage->Caption(), "&Language");
  EXPECT_EQ(form.Exit1->Caption(), "&Exit");
  EXPECT_EQ(form.miAbout->Caption(), "&About");
  EXPECT_EQ(form.MenuBar1->WidgetState().Items, (std::vector<String>{"&Exit", "&Language", "&About"}));
  EXPECT_EQ(form.stVCLStyle->Caption(), "VCL Style");
  EXPECT_EQ(form.Panel1->Caption(), "To Do");
  const char* const expected[kMenuRowCount] = {
      "   Main Grid", "   Master Detail", "   Edit Controls", "   Edit Conrols2", "   Fish Fact",
      "   Vertical Grid", "   Cell Data Is Link", "   DropDown Forms", "   Row Detail Panel", "   Row As Panel",
      "   Tree View", "   Data Grouping", "   Background Images", "   Search Panel", "   Mail Box",
      "   Import/Export", "MemTableOx", "   Save/Load Data", "   Live restructure", "   Working with huge data",
      "PivotGrid", "Planner", "DataSet", "   Export to DataSet Text File", "   Import from Text File"};
  ASSERT_EQ(form.MemTableOx1->RecordCount(), kMenuRowCount);
  for (int row = 1; row <= kMenuRowCount; ++row) {
    EXPECT_EQ(form.MenuNameOfRow(row), expected[row - 1]) << "row " << row;
    EXPECT_EQ(GridCellText(*form.DBGridOx1, row - 1, 0), expected[row - 1]) << "row " << row;
  }
  // Only the main grid page exists, and it is row 1's page.
  EXPECT_EQ(form.CurrentMenuRow(), 1);
  ASSERT_NE(form.frMainGrid(), nullptr);
  EXPECT_EQ(form.Frame(), form.frMainGrid());
  EXPECT_EQ(form.PageOfRow(1), form.frMainGrid());
  EXPECT_EQ(PageCount(), 1);
  EXPECT_EQ(form.Frame()->Parent(), form.Panel1);
  EXPECT_TRUE(form.ReportedErrors().empty());
}

TEST_F(ShellWindow, HeadingsShowTheFirstPageOfTheirSectionAndPagesAreKept) {
  TForm1& form = Open();
  ASSERT_EQ(form.PageOfRow(18), nullptr);
  ClickRow(17);
  TDemoPage* saveLoad = form.Frame();
  ASSERT_NE(saveLoad, nullptr);
  EXPECT_STREQ(saveLoad->ClassName(), "TfrMemTableSaveLoad");
  EXPECT_EQ(form.PageOfRow(17), saveLoad);
  EXPECT_EQ(form.PageOfRow(18), saveLoad);
  EXPECT_EQ(form.frMainGrid()->Parent(), nullptr) << "the page before is taken out of the window";
  ClickRow(18);
  EXPECT_EQ(form.Frame(), saveLoad);

  // The other way round: the page first, then its heading.
  ClickRow(24);
  TDemoPage* exporter = form.Frame();
  EXPECT_STREQ(exporter->ClassName(), "TfrDataSetExporter");
  ClickRow(23);
  EXPECT_EQ(form.Frame(), exporter);

  // Back to pages shown before: the same objects, nothing new made.
  int pages = PageCount();
  ClickRow(1);
  EXPECT_EQ(form.Frame(), form.frMainGrid());
  ClickRow(17);
  EXPECT_EQ(form.Frame(), saveLoad);
  EXPECT_EQ(PageCount(), pages);
  EXPECT_EQ(pages, 3);
  EXPECT_TRUE(form.ReportedErrors().empty());
}

TEST_F(ShellWindow, EveryMenuRowCanBeSelected) {
  TForm1& form = Open();
  std::set<TDemoPage*> seen;
  // From the bottom up, so that each heading is reached before the page below it.
  for (int row = kMenuRowCount; row >= 1; --row) {
    ClickRow(row);
    ASSERT_NE(form.Frame(), nullptr) << "row " << row;
    EXPECT_STREQ(form.Frame()->ClassName(), kRowPages[row - 1]) << "row " << row;
    EXPECT_EQ(form.Frame()->Parent(), form.Panel1);
    EXPECT_EQ(form.Frame()->Width(), form.Panel1->ClientWidth());
    EXPECT_FALSE(form.Frame()->Heading().empty());
    if (auto* placeholder = dynamic_cast<TDemoPlaceholderPage*>(form.Frame())) {
      EXPECT_EQ(placeholder->Notice().rfind("Not yet available: this page is waiting for ", 0), 0u) << "row " << row;
    }
    seen.insert(form.Frame());
  }
  EXPECT_EQ(seen.size(), 23u);
  EXPECT_EQ(PageCount(), 23);
  EXPECT_TRUE(form.ReportedErrors().empty()) << form.ReportedErrors().front();
}

// The two text pages: the stored orders go out to a file and come back into the empty orders
// table equal, delimited in UTF-8 and fixed-width in UTF-16; SaleDate travels as YYYYMMDD, so
// only its date comes back.
TEST_F(ShellWindow, TextPagesExportTheOrdersAndImportThemBack) {
  TForm1& form = Open();
  TempDir dir;
  const String file = dir.File("orders.txt");
  ClickRow(24);
  auto* exporter = dynamic_cast<TfrDataSetExporter*>(form.Frame());
  ASSERT_NE(exporter, nullptr);
  ClickRow(25);
  auto* importer = dynamic_cast<TfrDataSetImporter*>(form.Frame());
  ASSERT_NE(importer, nullptr);
  TMemTableOx& src = *exporter->mtOrders();
  TMemTableOx& dst = *importer->mtOrders();
  ASSERT_GT(src.RecordCount(), 10);
  EXPECT_EQ(dst.RecordCount(), 0);
  EXPECT_EQ(dst.FieldCount(), src.FieldCount());
  for (bool fixed : {false, true}) {
    SCOPED_TRACE(fixed ? "fixed, UTF-16" : "delimited, UTF-8");
    for (TTextFileOptions* o : {&exporter->Options(), &importer->Options()}) {
      o->FileEdit()->SetText(file);
      o->Fixed()->SetChecked(fixed);
      o->CodePage()->SetItemIndex(fixed ? 2 : 0);
    }
    exporter->ExportButton()->Click();
    EXPECT_EQ(exporter->Status(), std::to_string(src.RecordCount()) + " records written to " + file);
    importer->EmptyButton()->Click();
    importer->ImportButton()->Click();
    EXPECT_EQ(importer->Status(), std::to_string(src.RecordCount()) + " records read from " + file);
    ASSERT_EQ(dst.RecordCount(), src.RecordCount());
    src.First();
    dst.First();
    for (; !src.Eof(); src.Next(), dst.Next())
      for (TField* f : src.Fields()) {
        TField* g = dst.FieldByName(f->FieldName());
        if (f->FieldName() == "SaleDate" && !f->IsNull())
          EXPECT_EQ(g->AsDateTime(), DateOf(f->AsDateTime()));
        else
          EXPECT_EQ(g->AsString(), f->AsString()) << f->FieldName();
      }
  }
  // Clear leaves the map empty; Reset brings every field back.
  importer->Options().ClearButton()->Click();
  EXPECT_EQ(importer->Options().MapTable()->RecordCount(), 0);
  importer->Options().ResetButton()->Click();
  EXPECT_EQ(importer->Options().MapTable()->RecordCount(), dst.FieldCount());
  // A file that is not there: the error reaches the user, the table keeps its records.
  const String missing = dir.File("missing.txt");
  importer->Options().FileEdit()->SetText(missing);
  fake->Dialogs().Expect("Cannot open file \"" + missing + "\". No such file or directory", TModalResult::mrOk);
  importer->ImportButton()->Click();
  EXPECT_EQ(dst.RecordCount(), src.RecordCount());
  EXPECT_NE(importer->Status().find("missing.txt"), String::npos);
  ASSERT_FALSE(form.ReportedErrors().empty());
  EXPECT_EQ(form.ReportedErrors().back(), importer->Status());
}

TEST_F(ShellWindow, LanguageComesFromTheSettingsFile) {
  struct Case {
    const char* Ini;
    bool Auto;
  } cases[] = {
      {"[LanguageResources]\nActiveLanguage=ENU\n", false},
      {"[languageresources]\nactivelanguage=enu\n", false},
      {"[LanguageResources]\nActiveLanguage=XYZ\n", true},
      {"[LanguageResources]\nActiveLanguage=\n", true},
      {"", true},  // no file at all
  };
  for (const Case& c : cases) {
    std::filesystem::remove(IniFile());
    TForm1& form = Open(c.Ini);
    SCOPED_TRACE(c.Ini);
    EXPECT_EQ(form.LanguageAutoselected(), c.Auto);
    EXPECT_EQ(form.Languages().ActiveLanguageAbbr(), "ENU");
    ASSERT_NE(form.AutoDetectMi, nullptr);
    EXPECT_EQ(form.AutoDetectMi->Caption(), "Auto (ENU)");
    EXPECT_EQ(form.AutoDetectMi->Checked(), c.Auto);
    TMenuItem* english = form.LanguageItem("ENU");
    ASSERT_NE(english, nullptr);
    EXPECT_EQ(english->Caption(), "English (ENU)");
    EXPECT_EQ(english->Checked(), !c.Auto);
    EXPECT_EQ(form.LanguageItem("DEU")->Caption(), "Deutsch (DEU)");
    EXPECT_EQ(form.LanguageItem("JPN")->Caption(), "日本語 (JPN)");
    // The sixteen languages, a separator, then Auto.
    ASSERT_EQ(form.miLanguage->Count(), 18);
    EXPECT_TRUE(form.miLanguage->Items(16)->IsLine());
    EXPECT_EQ(form.miLanguage->Items(17), form.AutoDetectMi);
    EXPECT_TRUE(form.ReportedErrors().empty());
  }
}

TEST_F(ShellWindow, ChoosingALanguageIsKeptInTheSettingsFile) {
  TForm1& form = Open("; kept\n[Other]\nKey=1\n[LanguageResources]\nActiveLanguage=XYZ\n");
  form.LanguageItem("ENU")->Click();
  EXPECT_FALSE(form.LanguageAutoselected());
  EXPECT_TRUE(form.LanguageItem("ENU")->Checked());
  EXPECT_FALSE(form.AutoDetectMi->Checked());
  TDemoIniFile ini(IniFile().string());
  EXPECT_EQ(ini.ReadString("LanguageResources", "ActiveLanguage"), "ENU");
  EXPECT_EQ(ini.ReadString("Other", "Key"), "1");

  form.AutoDetectMi->Click();
  EXPECT_TRUE(form.LanguageAutoselected());
  EXPECT_TRUE(form.AutoDetectMi->Checked());
  EXPECT_FALSE(form.LanguageItem("ENU")->Checked());
  TDemoIniFile after(IniFile().string());
  EXPECT_TRUE(after.ValueExists("LanguageResources", "ActiveLanguage"));
  EXPECT_EQ(after.ReadString("LanguageResources", "ActiveLanguage", "unset"), "");

  // A settings file that cannot be written is reported, and the choice still applies.
  std::filesystem::remove(IniFile());
  std::filesystem::create_directory(IniFile());
  form.LanguageItem("ENU")->Click();
  EXPECT_FALSE(form.LanguageAutoselected());
  ASSERT_EQ(form.ReportedErrors().size(), 1u);
  EXPECT_NE(form.ReportedErrors()[0].find("Cannot write file"), String::npos) << form.ReportedErrors()[0];
  fake->Dialogs().Reset();
}

TEST_F(ShellWindow, AnUnknownLanguageOnTheCommandLineFallsBackToAuto) {
  TForm1& form = Open("[LanguageResources]\nActiveLanguage=ENU\n", "XYZ");
  EXPECT_TRUE(form.LanguageAutoselected());
  EXPECT_EQ(form.Languages().ActiveLanguageAbbr(), "ENU");
  ASSERT_EQ(form.ReportedErrors().size(), 1u);
  EXPECT_EQ(form.ReportedErrors()[0], "Language \"XYZ\" is not supported; the language is chosen automatically");
  EXPECT_EQ(TDemoIniFile(IniFile().string()).ReadString("LanguageResources", "ActiveLanguage"), "ENU");
  fake->Dialogs().Reset();
}

TEST_F(ShellWindow, ASwitchRewritesTheTextsAndKeepsTheRowAndPage) {
  TForm1& form = Open();
  ClickRow(18);
  TDemoPage* page = form.Frame();
  // The German translation, from the menu as a user would choose it.
  form.LanguageItem("DEU")->Click();
  auto& t = ApplicationLanguageConsts();
  ASSERT_NE(t.VertMenuSaveLoadData(), "Save/Load Data");
  ASSERT_NE(t.Caption(), "Orvex Main Complex Demo");

  EXPECT_EQ(form.CurrentMenuRow(), 18);
  EXPECT_EQ(form.Frame(), page);
  EXPECT_EQ(form.MenuNameOfRow(18), "   " + t.VertMenuSaveLoadData());
  EXPECT_EQ(form.MenuNameOfRow(22), t.VertMenuPlanner());
  EXPECT_EQ(form.MenuNameOfRow(1), "   " + t.VertMenuMainGrid());
  EXPECT_EQ(form.Caption(), t.Caption() + ". Orvex 9.5 Build 9.5.012");
  // The main grid page is out of view and still takes the new texts.
  EXPECT_EQ(form.frMainGrid()->Parent(), nullptr);
  EXPECT_EQ(form.frMainGrid()->Heading(), t.VertMenuMainGrid());
  EXPECT_EQ(form.frMainGrid()->DBGridOx1()->Columns()[1]->Title().Caption(), t.DBGridOx1VendorName());
  // The library's texts switched with the demonstration's.
  EXPECT_EQ(OrvexLanguageConsts().Language(), "German");
  EXPECT_TRUE(form.ReportedErrors().empty());

  // And back: every English text returns.
  form.LanguageItem("ENU")->Click();
  EXPECT_EQ(form.MenuNameOfRow(18), "   Save/Load Data");
  EXPECT_EQ(form.Caption(), "Orvex Main Complex Demo. Orvex 9.5 Build 9.5.012");
  EXPECT_EQ(OrvexLanguageConsts().PageOfPages(), "Page %d of %d");
  EXPECT_EQ(form.CurrentMenuRow(), 18);
  EXPECT_EQ(form.Frame(), page);
}

TEST_F(ShellWindow, MainGridShowsWhatSQLiteAnswersForThePagesQuery) {
  TForm1& form = Open();
  TfrMainGrid& page = *form.frMainGrid();
  ASSERT_TRUE(page.LoadError().empty()) << page.LoadError();
  TDemoGrid& grid = *page.DBGridOx1();
  ASSERT_EQ(grid.Columns().Count(), 7);
  const char* const fields[] = {"VNo", "VName", "PNo", "PDescription", "PCost", "IQty", "VPreferred"};
  const char* const titles[] = {"Vendor No", "Vendor Name", "Part No", "Part Description",
                                "Part Cost", "Quantity", "Preferred"};
  for (int c = 0; c < 7; ++c) {
    EXPECT_EQ(grid.Columns()[c]->FieldName(), fields[c]);
    EXPECT_EQ(grid.Columns()[c]->Title().Caption(), titles[c]);
  }
  EXPECT_EQ(grid.Columns()[6]->GetColumnType(), TAxisBarOxType::ctCheckboxes);
  // The titles and the filter row under them.
  EXPECT_EQ(grid.TopDataOffset(), 2);
  EXPECT_EQ(grid.FilterRowIndex(), 1);
  EXPECT_EQ(grid.IndicatorOffset(), 1);

  // Read through the page's driver on the window's DBTest provider, every row at open.
  TDBDataDriverOx& driver = *page.ADODataDriverOx1();
  EXPECT_EQ(page.mtQuery1()->DataDriver(), &driver);
  EXPECT_EQ(driver.ConnectionProvider(), form.ADOConnectionProviderOx1);
  EXPECT_TRUE(driver.ProviderEOF());

  auto db = testing::OpenSample("DBTest.sqlite");
  // The statement's own columns, plus the cost as SQLite prints it.
  auto cursor = db->OpenCursor("select *, printf('%.2f', PCost) from (" + MainGridSqlWith("") + ")");
  // Grid column and the select's column it shows as text.
  const std::pair<int, int> asText[] = {{0, 0}, {1, 1}, {2, 3}, {3, 4}, {5, 6}};
  int rows = 0;
  TColCellParamsOx params;
  while (cursor->Next()) {
    SCOPED_TRACE("row " + std::to_string(rows));
    for (auto [gridCol, sqlCol] : asText) ASSERT_EQ(GridCellText(grid, rows, gridCol), cursor->Value(sqlCol).AsString());
    ASSERT_NE(GridCellText(grid, rows, 4).find(cursor->Value(8).AsString()), String::npos) << GridCellText(grid, rows, 4);
    ASSERT_TRUE(grid.ReadDataCellParams(*grid.Columns()[6], rows, params));
    ASSERT_EQ(params.CheckboxState(),
              cursor->Value(2).AsInt64() != 0 ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked);
    ++rows;
  }
  EXPECT_GT(rows, 100);
  EXPECT_EQ(grid.InstantReadRecordCount(), rows);
  EXPECT_EQ(GridCellText(grid, rows, 0), "");

  // What is painted is what the pipeline gives: the first row's texts, under the titles.
  auto canvas = fake->Window(grid).Paint();
  TRect firstRow = grid.CellRect(FirstDataCol(grid) + 1, GridRowOfDataRow(grid, 0));
  ASSERT_FALSE(firstRow.IsEmpty());
  const auto texts = canvas->TextsIn(firstRow);
  EXPECT_NE(std::find(texts.begin(), texts.end(), GridCellText(grid, 0, 1)), texts.end()) << canvas->AllText();
  const auto title = canvas->TextsIn(grid.CellRect(FirstDataCol(grid) + 3, 0));
  EXPECT_NE(std::find(title.begin(), title.end(), "Part Description"), title.end()) << canvas->AllText();
}

TEST_F(ShellWindow, MainGridFilterReachesTheServerAsAFurtherCondition) {
  TForm1& form = Open();
  TfrMainGrid& page = *form.frMainGrid();
  TDBDataDriverOx& driver = *page.ADODataDriverOx1();
  auto db = testing::OpenSample("DBTest.sqlite");
  auto sqliteKeys = [&](const String& sql) {
    std::vector<String> keys;
    auto cursor = db->OpenCursor(sql);
    const int iid = cursor->FieldIndex("IID");
    while (cursor->Next()) keys.push_back(cursor->Value(iid).AsString());
    return keys;
  };
  auto tableKeys = [&] {
    std::vector<String> keys;
    TMemTableOx& t = *page.mtQuery1();
    if (!t.Active()) return keys;
    for (t.First(); !t.Eof(); t.Next()) keys.push_back(t.FieldByName("IID")->AsString());
    return keys;
  };
  const std::vector<String> all = tableKeys();
  ASSERT_EQ(all, sqliteKeys(MainGridSqlWith("")));

  // The grid's filter names the result's fields; SQLite is asked the same in the tables' own.
  driver.ApplyFilterText("IQty >= 10 AND VPreferred = 1");
  page.LoadData();
  ASSERT_TRUE(page.LoadError().empty()) << page.LoadError();
  const std::vector<String> filtered = tableKeys();
  EXPECT_EQ(filtered, sqliteKeys(MainGridSqlWith("and i.Qty >= 10 and v.Preferred <> 0")));
  EXPECT_GT(filtered.size(), 0u);
  EXPECT_LT(filtered.size(), all.size());
  EXPECT_EQ(page.DBGridOx1()->InstantReadRecordCount(), static_cast<int>(filtered.size()));

  // A condition the server refuses is reported on the page, which stays usable; without the
  // filter the next load brings every row back.
  driver.ApplyFilterText("NoSuchColumn = 1");
  page.LoadData();
  EXPECT_NE(page.LoadError().find("NoSuchColumn"), String::npos) << page.LoadError();
  ASSERT_EQ(form.ReportedErrors().size(), 1u);
  EXPECT_EQ(form.ReportedErrors()[0], page.LoadError());
  EXPECT_EQ(page.DBGridOx1()->InstantReadRecordCount(), 0);
  driver.ApplyFilterText("");
  page.LoadData();
  EXPECT_TRUE(page.LoadError().empty()) << page.LoadError();
  EXPECT_EQ(tableKeys(), all);
  fake->Dialogs().Reset();
}

TEST_F(ShellWindow, TheMenuGridShowsOneColumnOfTwoLineRowsWithTheCurrentRowBold) {
  TForm1& form = Open();
  TDemoGrid& grid = *form.DBGridOx1;
  EXPECT_EQ(grid.TopDataOffset(), 0) << "no title row";
  EXPECT_EQ(grid.IndicatorOffset(), 0) << "no indicator";
  ASSERT_EQ(grid.Columns().Count(), 1);
  EXPECT_EQ(grid.Columns()[0]->FieldName(), "MenuName");
  // The one column takes the whole width.
  EXPECT_GE(grid.CellRect(0, 0).Right, grid.GridClientWidth() - 2);
  EXPECT_GT(grid.CellRect(0, 0).Width(), 149);
  // Two lines of text a row.
  EXPECT_GE(grid.StdDataRowHeight(), 2 * grid.Canvas().TextHeight("Wg"));
  EXPECT_TRUE(grid.ReadOnly());

  // The current row's text is bold, the others are not; the bold follows the selection.
  auto boldness = [&](int row) {
    auto canvas = fake->Window(grid).Paint();
    std::optional<bool> bold;
    for (const auto* op : canvas->OpsWithin(grid.CellRect(0, GridRowOfDataRow(grid, row - 1))))
      if (op->Kind == testkit::OpKind::Text && op->Text == form.MenuNameOfRow(row))
        bold = op->Font.Style.Contains(TFontStyle::fsBold);
    return bold;
  };
  EXPECT_EQ(boldness(1), std::optional<bool>(true));
  EXPECT_EQ(boldness(2), std::optional<bool>(false));
  ClickRow(3);
  EXPECT_EQ(boldness(3), std::optional<bool>(true));
  EXPECT_EQ(boldness(1), std::optional<bool>(false));
}

TEST_F(ShellWindow, AMissingDatabaseIsReportedAndNoFileIsMade) {
  TempDir empty;
  TForm1& form = Open(String(), String(), empty.Path());
  const String expected = "Data file \"DBTest.sqlite\" not found (searched: " + empty.Path().string() + ")";
  EXPECT_EQ(form.frMainGrid()->LoadError(), expected);
  ASSERT_EQ(form.ReportedErrors().size(), 1u);
  EXPECT_EQ(form.ReportedErrors()[0], expected);
  EXPECT_EQ(form.frMainGrid()->DBGridOx1()->InstantReadRecordCount(), 0);
  EXPECT_TRUE(std::filesystem::is_empty(empty.Path()));
  EXPECT_THROW(form.DatabaseProvider(TDemoDatabase::ddbBioLife), EDataFileNotFound);
  // The shell still works around the empty page.
  ClickRow(2);
  EXPECT_STREQ(form.Frame()->ClassName(), "TfrMasterDetail");
  // That page reads DBTest too and says so once.
  ASSERT_EQ(fake->Dialogs().Shown().size(), 2u);
  EXPECT_EQ(fake->Dialogs().Shown()[0].Text, expected);
  EXPECT_EQ(fake->Dialogs().Shown()[1].Text, expected);
  fake->Dialogs().Reset();
}

TEST_F(ShellWindow, StylesAndActions) {
  TForm1& form = Open();
  // The style chooser lists every style, the first one active.
  EXPECT_EQ(form.DBComboBoxOx1->Items(), TStyleManager::StyleNames());
  EXPECT_EQ(form.DBComboBoxOx1->ItemIndex(), 0);
  EXPECT_EQ(TStyleManager::ActiveStyleName(), form.DBComboBoxOx1->Text());
  const auto& names = form.DBComboBoxOx1->Items();
  auto slate = std::find(names.begin(), names.end(), "Slate");
  ASSERT_NE(slate, names.end());
  EXPECT_EQ(fake->Window(*form.DBComboBoxOx1).State().Items, names);
  fake->Window(*form.DBComboBoxOx1).UserChoose(static_cast<int>(slate - names.begin()));
  EXPECT_EQ(TStyleManager::ActiveStyleName(), "Slate");
  // The menu grid follows the style instead of keeping a light grey of its own.
  EXPECT_EQ(TCanvas::Resolve(form.DBGridOx1->Color()), StyleServices().GetSystemColor(clBtnFace));
  fake->Window(*form.DBComboBoxOx1).UserChoose(0);
  EXPECT_EQ(TStyleManager::ActiveStyleName(), names[0]);

  // Preview only while a data grid has the focus; the preview itself is not there yet.
  form.DBGridOx1->SetFocus();
  form.ActionList1->UpdateActions();
  EXPECT_TRUE(form.actPreview->Enabled());
  fake->Dialogs().Expect("Print preview is not available yet: it comes with the printing of grids.", TModalResult::mrOk);
  EXPECT_TRUE(form.actPreview->Execute());
  form.DBComboBoxOx1->SetFocus();
  form.ActionList1->UpdateActions();
  EXPECT_FALSE(form.actPreview->Enabled());
  EXPECT_FALSE(form.actPreview->Execute());

  // F11 in the menu grid opens the inspector beside the window, as tall as it.
  form.DBGridOx1->SetFocus();
  EXPECT_EQ(fake->Window(*form.DBGridOx1).KeyDown(VK_F11), 0);
  auto* inspector = dynamic_cast<TForm*>(form.FindComponent("ObjectInspector"));
  ASSERT_NE(inspector, nullptr);
  EXPECT_EQ(inspector->BoundsRect(), Bounds(form.Left() + form.Width() + 10, form.Top(), 300, form.Height()));
  EXPECT_TRUE(inspector->Visible());

  EXPECT_TRUE(form.actExit->Execute());
  EXPECT_FALSE(form.Visible());
}

// Every tool button hands a 16 x 16 image to its widget, and the bar leaves room for it beside the
// caption. (The fake platform's bitmap canvas records rather than paints, so the pictures
// themselves are looked at in screenshots.)
TEST_F(ShellWindow, ToolButtonsShowTheirImages) {
  TForm1& form = Open();
  TCanvas& measure = Platform().MeasureCanvas();
  int buttons = 0;
  for (TToolButton* b : form.ToolBar1->Buttons()) {
    if (b->Style() == TToolButtonStyle::tbsSeparator) continue;
    ++buttons;
    ASSERT_NE(b->Image(), nullptr) << b->Caption();
    const TStdState state = fake->Window(*b).State();
    EXPECT_EQ(state.ImageWidth, 16) << b->Caption();
    EXPECT_EQ(state.ImageHeight, 16);
    measure.Font().Assign(form.ToolBar1->Font());
    EXPECT_GE(b->Width(), measure.TextWidth(b->Caption()) + 16 + 4) << b->Caption();
  }
  EXPECT_EQ(buttons, 7);
}

// Issue 15, item 5: the tool bar's buttons leave the focus in the grid, so Preview stays enabled
// and says that it is not there yet, and the Object Inspector inspects the grid, not the button.
TEST_F(ShellWindow, ToolButtonsActOnTheControlTheUserWorksIn) {
  TForm1& form = Open();
  TDemoGrid& pageGrid = *form.frMainGrid()->DBGridOx1();
  pageGrid.SetFocus();
  form.ActionList1->UpdateActions();
  TToolButton* preview = nullptr;
  TToolButton* inspect = nullptr;
  for (TToolButton* b : form.ToolBar1->Buttons()) {
    if (b->Action() == form.actPreview) preview = b;
    if (b->Action() == form.actShowObjInspector) inspect = b;
  }
  ASSERT_TRUE(preview && inspect);
  EXPECT_FALSE(fake->Window(*preview).State().Focusable);
  EXPECT_TRUE(preview->Enabled());
  EXPECT_EQ(fake->Window(*inspect).State().ShortCut, "F11");
  fake->Dialogs().Expect("Print preview is not available yet: it comes with the printing of grids.", TModalResult::mrOk);
  fake->Window(*preview).UserClick();
  EXPECT_EQ(fake->Dialogs().Pending(), 0u);
  EXPECT_TRUE(fake->Dialogs().Problems().empty());
  EXPECT_EQ(fake->Dialogs().Shown().back().Type, TMsgDlgType::mtInformation);
  EXPECT_TRUE(form.ReportedErrors().empty()) << "no error, only not there yet";
  EXPECT_TRUE(preview->Enabled());

  fake->Window(*inspect).UserClick();
  auto* inspector = dynamic_cast<TForm*>(form.FindComponent("ObjectInspector"));
  ASSERT_NE(inspector, nullptr);
  auto* text = dynamic_cast<TMemo*>(inspector->Controls(0));
  ASSERT_NE(text, nullptr);
  EXPECT_NE(text->Text().find("Class: TDBGridOx"), String::npos) << text->Text();
  EXPECT_NE(text->Text().find("Name: DBGridOx1"), String::npos) << text->Text();
  EXPECT_EQ(text->Text().find("TToolButton"), String::npos);

  // Without a grid to work in there is nothing to preview.
  form.DBComboBoxOx1->SetFocus();
  form.ActionList1->UpdateActions();
  EXPECT_FALSE(preview->Enabled());
  EXPECT_FALSE(fake->Window(*preview).State().Enabled);
}

// Issue 15, item 3: whole rows only in the menu grid, at the window's first size, after
// choosing row 22, and at other heights.
TEST_F(ShellWindow, TheMenuGridShowsWholeRowsOnly) {
  TForm1& form = Open();
  TDemoGrid& grid = *form.DBGridOx1;
  auto wholeRows = [&](const String& when) {
    SCOPED_TRACE(when);
    int rowHeight = grid.RowHeights(0);
    ASSERT_GT(rowHeight, 0);
    EXPECT_EQ(grid.GridClientHeight() % rowHeight, 0) << "client " << grid.GridClientHeight();
    TRect top = grid.CellRect(FirstDataCol(grid), grid.TopRow());
    EXPECT_EQ(top.Top, 0);
    EXPECT_EQ(top.Height(), rowHeight);
  };
  wholeRows("first size");
  form.SelectMenuRow(22);
  wholeRows("row 22 chosen");
  TRect planner = grid.CellRect(FirstDataCol(grid), GridRowOfDataRow(grid, 21));
  EXPECT_LE(planner.Bottom, grid.GridClientHeight());
  EXPECT_FALSE(planner.IsEmpty());
  for (int h : {500, 611, 777}) {
    form.SetBounds(form.Left(), form.Top(), form.Width(), h);
    wholeRows("height " + std::to_string(h));
  }
}

// The huge-data page: both tables open through the driver's %Table_name% macro with every row of
// SQLite's answer and their times; the sort button and a title click each sort and show a time.
TEST_F(ShellWindow, HugeDataPageOpensBothTablesAndSorts) {
  TForm1& form = Open();
  int row = 0;
  while (row < kMenuRowCount && String(kRowPages[row]) != "TfrWorkingWithHugeData") ++row;
  ClickRow(row + 1);
  auto* page = dynamic_cast<TfrWorkingWithHugeData*>(form.Frame());
  ASSERT_NE(page, nullptr);
  auto db = testing::OpenSample("cities10000.sqlite");
  TMemTableOx& table = *page->mtCities();
  EXPECT_EQ(table.RecordCount(), testing::Scalar(*db, "SELECT count(*) FROM Cities1000Small").AsInt64());
  EXPECT_EQ(page->OpenTimeText().rfind("Cities1000Small: ", 0), 0u) << page->OpenTimeText();
  page->OpenTable("Cities1000");
  const std::int64_t big = testing::Scalar(*db, "SELECT count(*) FROM Cities1000").AsInt64();
  EXPECT_EQ(table.RecordCount(), big);
  EXPECT_EQ(page->ProgressBar1()->Position(), page->ProgressBar1()->Max());
  EXPECT_NE(page->OpenTimeText().find(std::to_string(big) + " rows in "), String::npos) << page->OpenTimeText();

  page->SortByAsciiName();
  EXPECT_EQ(page->SortTimeText().rfind("Sort by [asciiname]: ", 0), 0u);
  table.First();
  String prev = table.FieldByName("asciiname")->AsString();
  for (int i = 0; i < 50; ++i) {
    table.Next();
    const String next = table.FieldByName("asciiname")->AsString();
    EXPECT_LE(AnsiCompareStr(prev, next), 0) << prev << " / " << next;
    prev = next;
  }
  // A title click on population sorts it, largest first.
  TDemoGrid& grid = *page->DBGridOx1();
  int col = -1;
  for (int c = 0; c < grid.Columns().Count(); ++c)
    if (grid.Columns()[c]->FieldName() == "population") col = grid.ColOfColumn(grid.Columns()[c]);
  ASSERT_GE(col, 0);
  grid.ScrollCellIntoView(col, 1);
  TRect r = grid.CellRect(col, 0);
  fake->Window(grid).Click(r.CenterPoint().X, r.CenterPoint().Y);
  EXPECT_EQ(page->SortTimeText().rfind("Title sort: ", 0), 0u) << page->SortTimeText();
  EXPECT_EQ(table.SortOrder(), "population DESC");
  table.First();
  EXPECT_EQ(table.FieldByName("population")->AsLargeInt(), testing::Scalar(*db, "SELECT max(population) FROM Cities1000").AsInt64());
  EXPECT_TRUE(form.ReportedErrors().empty()) << form.ReportedErrors().front();
}

}  // namespace
}  // namespace ox::demo
