// Focus: the grid's Copy, Cut, Paste and Delete through the export formats on the fake
// platform's clipboard: the formats offered and their order, VCLDBIF preferred on paste, the
// questions of Delete by selection kind, and AllowedOperations honoured.
#include "impexp/GridExportTestKit.h"
#include "orvex/impexp/grid/DBGridOxClipboard.h"
#include "orvex/platform/gui/Clipboard.h"

namespace ox::impexptest {
namespace {

using AO = TDBGridOxAllowedOperation;
using EA = TGridEditActionOx;

class GridClipboard : public FixtureF {
 protected:
  void SetUp() override {
    FixtureF::SetUp();
    UseGridExportClipboard();
    grid->SetEditActions({EA::geaCutOx, EA::geaCopyOx, EA::geaPasteOx, EA::geaDeleteOx, EA::geaSelectAllOx});
    grid->SetAllowedSelections({TDBGridOxSelectionType::gstRecordBookmarks, TDBGridOxSelectionType::gstRectangle,
                                TDBGridOxSelectionType::gstColumns, TDBGridOxSelectionType::gstAll});
  }
  void TearDown() override {
    TCustomDBGridOx::SetDefaultClipboardFormats(nullptr);
    FixtureF::TearDown();
  }
  std::string Format(const char* mime) {
    for (auto& [m, bytes] : fake->ClipboardContents())
      if (m == mime) return std::string(bytes.begin(), bytes.end());
    return "<absent>";
  }
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (table.First(); !table.Eof(); table.Next()) out.push_back(table.FieldByName("Name")->AsString());
    return out;
  }
};

TEST_F(GridClipboard, CopyOffersEveryFormatAtOnce) {
  grid->SelectedRows().Add(At(3));
  grid->SelectedRows().Add(At(1));
  ASSERT_TRUE(grid->ExecuteAction(EA::geaCopyOx));
  std::vector<String> mimes;
  for (auto& [m, bytes] : fake->ClipboardContents()) mimes.push_back(m);
  EXPECT_EQ(mimes, (std::vector<String>{CF_TEXT, CF_CSV, CF_RTF, CF_VCLDBIF, CF_XMLSPREADSHEET}));
  // UTF-8 text without a NUL at the end; the clipboard's text keeps formula-like cells as they are.
  EXPECT_EQ(Format(CF_TEXT), "ID\tName\tPrice\r\n3\t\t-2.25\r\n1\tZo\xC3\xAB \"Z\" & <co>\t1.50\r\n\t\t-0.75");
  EXPECT_EQ(Format(CF_CSV).substr(0, 21), "\"ID\";\"Name\";\"Price\"\r\n");
  EXPECT_EQ(Format(CF_RTF).substr(0, 11), "{\\rtf0\\ansi");
  EXPECT_EQ(Format(CF_VCLDBIF).substr(0, 8), std::string("VCLDBIF\x01", 8));
  EXPECT_NE(Format(CF_XMLSPREADSHEET).find("<Workbook"), std::string::npos);
}

TEST_F(GridClipboard, CopyAndPasteBetweenGridsKeepsNullsAndPrefersVcldbif) {
  grid->Selection().Clear();
  ASSERT_TRUE(grid->ExecuteAction(EA::geaSelectAllOx));
  ASSERT_TRUE(grid->ExecuteAction(EA::geaCopyOx));
  // Overwrite the table, then paste the block back from the first cell.
  for (table.First(); !table.Eof(); table.Next()) {
    table.Edit();
    table.FieldByName("Name")->SetAsString("x");
    table.FieldByName("Price")->SetAsFloat(7);
    table.Post();
  }
  grid->Selection().Clear();
  table.First();
  grid->SetSelectedIndex(0);
  ASSERT_TRUE(grid->CheckPasteAction());
  ASSERT_TRUE(grid->ExecuteAction(EA::geaPasteOx));
  EXPECT_EQ(Names(), (std::vector<std::string>{"Zo\xC3\xAB \"Z\" & <co>", "a;b\tc", ""}));
  table.SetRecNo(2);
  EXPECT_TRUE(table.FieldByName("Price")->IsNull());
  // Text alone is read when no block is there.
  Clipboard().SetAsText("1\tfrom text");
  table.First();
  ASSERT_TRUE(grid->ExecuteAction(EA::geaPasteOx));
  EXPECT_EQ(Names().front(), "from text");
}

TEST_F(GridClipboard, DeleteAsksByKindOfSelection) {
  grid->SetOptions(grid->Options() + TDBGridOption::dgConfirmDelete);
  struct Case {
    std::function<void()> select;
    std::string question;
    std::vector<std::string> after;  // the names, when OK was answered
  };
  const Case cases[] = {
      {[&] { grid->SelectedRows().Add(At(2)); }, "Delete record?", {"Zo\xC3\xAB \"Z\" & <co>", ""}},
      {[&] {
         grid->SelectedRows().Add(At(2));
         grid->SelectedRows().Add(At(3));
       },
       "Delete 2 selected records?", {"Zo\xC3\xAB \"Z\" & <co>"}},
      {[&] {
         grid->Selection().Rect().Select(1, At(1), false);
         grid->Selection().Rect().Select(2, At(2), true);
       },
       "Clear selected cells?", {"", "", ""}},
      {[&] { grid->Selection().Columns().Select(1, false); }, "Clear selected cells?", {"", "", ""}},
      {[&] { grid->Selection().SelectAll(); }, "Delete All records?", {}},
  };
  for (const Case& c : cases) {
    for (TModalResult answer : {TModalResult::mrCancel, TModalResult::mrOk}) {
      grid->SetDataSource(nullptr);
      table.EmptyTable();
      Add(1, "Zo\xC3\xAB \"Z\" & <co>", 1.5);
      Add(2, "a;b\tc", std::nullopt);
      Add(3, "", -2.25);
      grid->SetDataSource(&source);
      grid->Selection().Clear();
      c.select();
      fake->Dialogs().Expect(c.question, answer);
      EXPECT_EQ(grid->ExecuteAction(EA::geaDeleteOx), answer == TModalResult::mrOk) << c.question;
      EXPECT_EQ(fake->Dialogs().Pending(), 0u) << c.question;
      EXPECT_TRUE(fake->Dialogs().Problems().empty()) << c.question << ": " << fake->Dialogs().Problems().front();
      fake->Dialogs().Reset();
      if (answer == TModalResult::mrOk)
        EXPECT_EQ(Names(), c.after) << c.question;
      else
        EXPECT_EQ(table.RecordCount(), 3) << c.question;
    }
  }
  // No selection: nothing to delete, nothing asked.
  grid->Selection().Clear();
  EXPECT_FALSE(DeleteGridSelection(*grid, false));
  EXPECT_TRUE(fake->Dialogs().Shown().empty());
}

TEST_F(GridClipboard, AllowedOperationsLimitPasteAndDelete) {
  grid->SetOptions(grid->Options() - TDBGridOption::dgConfirmDelete);
  grid->SelectedRows().Add(At(2));
  grid->SetAllowedOperations({AO::alopUpdateOx});
  EXPECT_FALSE(DeleteGridSelection(*grid, false));
  EXPECT_EQ(table.RecordCount(), 3);
  // Cut copies, then deletes only what is allowed.
  grid->SetAllowedOperations({AO::alopUpdateOx, AO::alopDeleteOx});
  ASSERT_TRUE(grid->ExecuteAction(EA::geaCutOx));
  EXPECT_EQ(table.RecordCount(), 2);
  EXPECT_EQ(Format(CF_TEXT), "ID\tName\tPrice\r\n2\t\"a;b\tc\"\t\r\n\t\t0.00");
  // Neither update nor append: paste is not offered, and a direct paste writes nothing.
  grid->SetAllowedOperations({AO::alopDeleteOx, AO::alopInsertOx});
  Clipboard().SetAsText("9\tpasted");
  table.First();
  grid->SetSelectedIndex(0);
  EXPECT_FALSE(grid->CheckPasteAction());
  PasteClipboardToGrid(*grid, false);
  EXPECT_EQ(Names().front(), "Zo\xC3\xAB \"Z\" & <co>");
}

}  // namespace
}  // namespace ox::impexptest
