// Focus: the export driver (what the selection writes, footers recomputed over the written
// records, the file replaced only on success) through the tab-separated, Unicode and CSV
// writers, byte for byte on fixture F.
#include <filesystem>
#include <fstream>

#include "impexp/GridExportTestKit.h"
#include "kit/TempDir.h"

namespace ox::impexptest {
namespace {

using ST = TDBGridOxSelectionType;

// The fixture as tab-separated text, in UTF-8; the name with a tab is quoted.
const std::string kTsv =
    "ID\tName\tPrice\r\n"
    "1\tZo\xC3\xAB \"Z\" & <co>\t1.50\r\n"
    "2\t\"a;b\tc\"\t\r\n"
    "3\t\t-2.25\r\n"
    "\t\t-0.75";

std::string Cp1252(std::string s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s.compare(i, 2, "\xC3\xAB") == 0) {
      out += '\xEB';
      ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string Utf16(const std::string& ascii1252) {
  std::string out;
  for (char c : ascii1252) {
    out += c;
    out += '\0';
  }
  return out;
}

using GridExportText = FixtureF;

TEST_F(GridExportText, TheWholeGridInEachEncoding) {
  TDBGridOxExportAsText ansi;
  EXPECT_EQ(Run(ansi, true), Cp1252(kTsv));
  TDBGridOxExportAsText utf8;
  utf8.SetEncoding(TExportImportEncodingOx::eieUTF8Ox);
  utf8.SetWriteBOM(true);
  EXPECT_EQ(Run(utf8, true), "\xEF\xBB\xBF" + kTsv);
  // UTF-16LE without a byte-order mark; ë is U+00EB.
  EXPECT_EQ(Run<TDBGridOxExportAsUnicodeText>(true), Utf16(Cp1252(kTsv)));
}

TEST_F(GridExportText, CsvQuotesEveryTextAndCanLeaveQuotesAndSeparatorsOut) {
  TDBGridOxExportAsCSV csv;
  csv.SetEncoding(TExportImportEncodingOx::eieUTF8Ox);
  EXPECT_EQ(Run(csv, true),
            "\"ID\";\"Name\";\"Price\"\r\n"
            "\"1\";\"Zo\xC3\xAB \"\"Z\"\" & <co>\";\"1.50\"\r\n"
            "\"2\";\"a;b\tc\";\"\"\r\n"
            "\"3\";\"\";\"-2.25\"\r\n"
            "\"\";\"\";\"-0.75\"");
  csv.SetQuoteChar('\0');
  csv.SetSeparator('\0');
  EXPECT_EQ(Run(csv, true), "IDNamePrice\r\n1Zo\xC3\xAB \"Z\" & <co>1.50\r\n2a;b\tc\r\n3-2.25\r\n-0.75");
}

// What each kind of selection writes (text writer, UTF-8).
TEST_F(GridExportText, TheSelectionDecidesColumnsAndRecords) {
  TDBGridOxExportAsText f;
  f.SetEncoding(TExportImportEncodingOx::eieUTF8Ox);
  // Bookmarks in the order they were picked: 3 before 1; the footer sums those two.
  grid->SelectedRows().Add(At(3));
  grid->SelectedRows().Add(At(1));
  EXPECT_EQ(Run(f), "ID\tName\tPrice\r\n3\t\t-2.25\r\n1\tZo\xC3\xAB \"Z\" & <co>\t1.50\r\n\t\t-0.75");
  // Rows 1 and 2: the Sum footer is that of the rows written; the null adds nothing.
  grid->Selection().Clear();
  grid->SelectedRows().Add(At(1));
  grid->SelectedRows().Add(At(2));
  EXPECT_EQ(Run(f).substr(Run(f).rfind("\r\n") + 2), "\t\t1.50");
  // A rectangle: its columns, from its top row to its bottom row.
  grid->Selection().Clear();
  grid->Selection().Rect().Select(1, At(2), false);
  grid->Selection().Rect().Select(2, At(3), true);
  EXPECT_EQ(Run(f), "Name\tPrice\r\n\"a;b\tc\"\t\r\n\t-2.25\r\n\t-2.25");
  // IsExportAll writes everything whatever is selected.
  EXPECT_EQ(Run(f, true), kTsv);
  // No selection: the current cell alone, without title or footer.
  grid->Selection().Clear();
  table.SetRecNo(1);
  grid->SetSelectedIndex(1);
  EXPECT_EQ(Run(f), "Zo\xC3\xAB \"Z\" & <co>");
}

TEST_F(GridExportText, SelectedColumnsAndAnEmptyTable) {
  TDBGridOxExportAsText f;
  grid->Selection().Columns().Select(0, false);
  grid->Selection().Columns().Select(2, true);
  EXPECT_EQ(Run(f), "ID\tPrice\r\n1\t1.50\r\n2\t\r\n3\t-2.25\r\n\t-0.75");
  grid->Selection().Clear();
  grid->SetFooterRowCount(0);
  table.EmptyTable();
  // The title line only, with no line break after it.
  EXPECT_EQ(Run(f, true), "ID\tName\tPrice");
}

TEST_F(GridExportText, FormulaLikeTextsAreNeutralisedUnlessTurnedOff) {
  table.First();
  table.Edit();
  table.FieldByName("Name")->SetAsString("=HYPERLINK(\"http://x\")");
  table.Post();
  table.Last();
  table.Edit();
  table.FieldByName("Name")->SetAsString("@SUM(A1)");
  table.Post();
  TDBGridOxExportAsCSV csv;
  std::string out = Run(csv, true);
  EXPECT_NE(out.find("\"'=HYPERLINK(\"\"http://x\"\")\""), std::string::npos) << out;
  EXPECT_NE(out.find("\"'@SUM(A1)\""), std::string::npos) << out;
  // Negative numbers stay numbers.
  EXPECT_NE(out.find("\"-2.25\""), std::string::npos) << out;
  csv.SetEscapeFormulas(false);
  out = Run(csv, true);
  EXPECT_NE(out.find("\"=HYPERLINK("), std::string::npos) << out;
  EXPECT_EQ(out.find('\''), std::string::npos) << out;
}

TEST_F(GridExportText, TheCellPipelineDecidesTheText) {
  Col(1).OnGetCellParams = [](TAxisBarOx*, bool, TColCellParamsOx& p) { p.SetText("<" + p.Text() + ">"); };
  grid->Selection().Clear();
  table.SetRecNo(3);
  grid->SetSelectedIndex(1);
  EXPECT_EQ(Run<TDBGridOxExportAsText>(), "<>");
}

TEST_F(GridExportText, AFailedFileExportLeavesTheOldFileAndNoTemporaryFile) {
  testkit::TempDir dir;
  const std::string path = dir.File("out.txt");
  std::ofstream(path) << "old";
  grid->OnGetCellParams = [](TObject*, TColumnOx* c, TFont&, TColor&, TGridDrawState) {
    if (c->FieldName() == "Price") throw EInvalidOperation("refused");
  };
  table.SetRecNo(2);
  EXPECT_THROW(SaveGridToExportFile<TDBGridOxExportAsText>(*grid, path, true), EInvalidOperation);
  std::ifstream in(path);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
  // The cursor and the controls are back.
  EXPECT_EQ(table.RecNo(), 2);
  EXPECT_FALSE(table.ControlsDisabled());
  grid->OnGetCellParams = nullptr;
  SaveGridToExportFile<TDBGridOxExportAsText>(*grid, path, true);
  std::ifstream again(path, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), Cp1252(kTsv));
}

}  // namespace
}  // namespace ox::impexptest
