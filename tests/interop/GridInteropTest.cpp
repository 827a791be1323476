// Focus: the grid's export files read by third-party readers. Python's csv module splits our
// TSV and CSV into the grid's cells; xlrd reads our XLS with the right cell types and values,
// non-ASCII included; xmllint and tidy accept our HTML; pandoc's RTF reader finds every cell
// text, braces, backslashes and Cyrillic intact; openpyxl reads our XLSX values and types.
// The tools run as child processes without a shell.
#include <gtest/gtest.h>

#include "impexp/GridExportTestKit.h"
#include "interop/InteropKit.h"
#include "kit/TempDir.h"
#include "orvex/impexp/grid/DBGridOxExportBinary.h"
#include "orvex/impexp/grid/DBGridOxExportMarkup.h"
#include "orvex/impexp/grid/DBGridOxExportWorkbook.h"

namespace ox::impexptest {
namespace {

using namespace ox::testing::interop;

// The fixture's cells as the grid shows them, titles and the footer row included.
const Rows kCells = {
    {"ID", "Name", "Price"},
    {"1", "Zo\xC3\xAB \"Z\" & <co>", "1.50"},
    {"2", "a;b\tc", ""},
    {"3", "", "-2.25"},
    {"", "", "-0.75"},
};

class GridInterop : public FixtureF {
 protected:
  testkit::TempDir dir;
  std::string Save(TDBGridOxExport& format, const std::string& name) {
    const std::string path = dir.File(name);
    SaveGridToExportFile(format, *grid, path, true);
    return path;
  }
  template <typename Format>
  std::string Save(const std::string& name) {
    Format f;
    return Save(f, name);
  }
  Rows ReadWith(const std::vector<std::string>& args) {
    const std::string out = dir.File("rows.txt");
    std::vector<std::string> full = args;
    full.push_back(out);
    EXPECT_EQ(RunProgram(full), 0) << full[1];
    return DecodeRows(ReadFile(out));
  }
};

TEST_F(GridInterop, PythonCsvReadsOurTsvAndCsvToTheGridsCells) {
  const std::string tsv = Save<TDBGridOxExportAsText>("f.txt");
  EXPECT_EQ(ReadWith({OX_PYTHON3, OX_INTEROP_DIR "/csvtool.py", "read", tsv, "cp1252", "\t"}), kCells);
  const std::string csv = Save<TDBGridOxExportAsCSV>("f.csv");
  EXPECT_EQ(ReadWith({OX_PYTHON3, OX_INTEROP_DIR "/csvtool.py", "read", csv, "cp1252", ";"}), kCells);
}

TEST_F(GridInterop, XlrdReadsOurXlsWithTypesAndValues) {
  table.First();
  table.Edit();
  table.FieldByName("Name")->SetAsString("\xC3\x84rger \xE2\x82\xAC");  // Ärger €, both in Windows-1252
  table.Post();
  const std::string xls = Save<TDBGridOxExportAsXLS>("f.xls");
  const Rows cells = ReadWith({OX_DEBIAN_PYTHON3, OX_INTEROP_DIR "/gridreaders.py", "xls", xls});
  const Rows expected = {
      {"1|ID", "1|Name", "1|Price"},
      {"2|1", "1|\xC3\x84rger \xE2\x82\xAC", "2|1.5"},
      {"2|2", "1|a;b\tc", "0|"},  // the null price is no cell
      {"2|3", "1|", "2|-2.25"},   // the empty name is a text
      {"1|", "1|", "2|-0.75"},    // footer: the recomputed Sum is a number
  };
  EXPECT_EQ(cells, expected);
}

TEST_F(GridInterop, XmllintAndTidyAcceptOurHtml) {
  const std::string html = Save<TDBGridOxExportAsHTML>("f.html");
  const std::string err = dir.File("err.txt");
  EXPECT_EQ(RunProgram({OX_XMLLINT, "--html", "--noout", html}, {}, err), 0);
  EXPECT_EQ(ReadFile(err), "");
  // tidy: 0 clean, 1 warnings, 2 errors.
  const int tidy = RunProgram({OX_TIDY, "-q", "-e", "-f", err, html});
  EXPECT_LE(tidy, 1) << ReadFile(err);
  EXPECT_EQ(ReadFile(err).find("Error"), std::string::npos) << ReadFile(err);
}

TEST_F(GridInterop, PandocReadsEveryCellOfOurRtf) {
  table.First();
  table.Edit();
  table.FieldByName("Name")->SetAsString("Zo\xC3\xAB {x} back\\slash \xD0\x96");
  table.Post();
  const std::string rtf = Save<TDBGridOxExportAsRTF>("f.rtf");
  const std::string out = dir.File("f.plain");
  ASSERT_EQ(RunProgram({OX_PANDOC, "-f", "rtf", "-t", "plain", "--wrap=none", rtf}, out), 0);
  const std::string text = ReadFile(out);
  for (const char* cell : {"ID", "Name", "Price", "Zo\xC3\xAB {x} back\\slash \xD0\x96", "1.50", "a;b", "-2.25", "-0.75"})
    EXPECT_NE(text.find(cell), std::string::npos) << cell << "\n" << text;
}

TEST_F(GridInterop, OpenpyxlReadsOurXlsx) {
  const std::string xlsx = Save<TDBGridOxExportAsXlsx>("f.xlsx");
  const Rows cells = ReadWith({OX_DEBIAN_PYTHON3, OX_INTEROP_DIR "/gridreaders.py", "xlsx", xlsx});
  ASSERT_EQ(cells.size(), 5u);
  EXPECT_EQ(cells[0], (std::vector<std::string>{"s|ID", "s|Name", "s|Price"}));
  EXPECT_EQ(cells[1], (std::vector<std::string>{"n|1", "s|Zo\xC3\xAB \"Z\" & <co>", "n|1.5"}));
  EXPECT_EQ(cells[3][2], "n|-2.25");
  EXPECT_EQ(cells[4][2], "n|-0.75");
}

TEST_F(GridInterop, OpenpyxlReadsTheMergedAreasOfMultiLevelTitles) {
  Col(1).Title().SetCaption("Item|Name");
  Col(2).Title().SetCaption("Item|Cost|Price");
  grid->SetUseMultiTitle(true);
  Settle();
  const std::string xlsx = Save<TDBGridOxExportAsXlsx>("m.xlsx");
  const Rows merges = ReadWith({OX_DEBIAN_PYTHON3, OX_INTEROP_DIR "/gridreaders.py", "merges", xlsx});
  ASSERT_EQ(merges.size(), 1u);
  EXPECT_EQ(merges[0], (std::vector<std::string>{"m|A1:A3", "m|B1:C1", "m|B2:B3"}));
  const Rows cells = ReadWith({OX_DEBIAN_PYTHON3, OX_INTEROP_DIR "/gridreaders.py", "xlsx", xlsx});
  ASSERT_EQ(cells.size(), 7u);  // three title rows, three records, the footer
  EXPECT_EQ(cells[0][0], "s|ID");
  EXPECT_EQ(cells[0][1], "s|Item");
  EXPECT_EQ(cells[1][1], "s|Name");
  EXPECT_EQ(cells[1][2], "s|Cost");
  EXPECT_EQ(cells[2][2], "s|Price");
  EXPECT_EQ(cells[3][0], "n|1");
}

}  // namespace
}  // namespace ox::impexptest
