// Focus: the XLS and VCLDBIF writers byte for byte, the XLS limits, and VCLDBIF carried from
// one grid to another with its nulls.
#include "impexp/GridExportTestKit.h"
#include "orvex/impexp/grid/DBGridOxExportBinary.h"
#include "orvex/impexp/grid/DBGridOxImport.h"

namespace ox::impexptest {
namespace {

// Writers are compared as hex because their output holds NULs and bytes above 0x7F, which a
// failure message would not show readably. The loop variable is unsigned so that 0xEB >> 4 gives
// index 14; a signed char could give a negative index. "\x09\x08" becomes "09 08", with no blank
// at either end.
std::string Hex(const std::string& bytes) {
  static const char* d = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += d[c >> 4];
    out += d[c & 15];
  }
  return out;
}

// ID and Name over (7, "Zoë") and (null, "").
class SmallGrid : public ExportFixture {
 protected:
  void SetUp() override {
    ExportFixture::SetUp();
    table.FieldDefs().Add("ID", TFieldType::ftInteger);
    table.FieldDefs().Add("Name", TFieldType::ftString, 20);
    table.CreateDataSet();
    table.Append();
    table.FieldByName("ID")->SetAsInteger(7);
    table.FieldByName("Name")->SetAsString("Zo\xC3\xAB");
    table.Post();
    table.Append();
    // The second record leaves ID unset, so it is null, while Name is set to "" on purpose. The
    // two binary tests rely on this pair to tell a null from empty text.
    table.FieldByName("Name")->SetAsString("");
    table.Post();
    table.First();
    grid->SetDataSource(&source);
    Settle();
  }
};

// Each record is a two-byte type, a two-byte length and that many bytes, low byte first. "Zoë" has
// length 0x0B: 8 bytes of row, column and text length, then 3 characters, since ë is the single
// byte EB in code page 1252. The explicit 107 is needed because the literal contains NULs; adjust
// it whenever a record changes.
TEST_F(SmallGrid, XlsRecords) {
  EXPECT_EQ(Hex(Run<TDBGridOxExportAsXLS>(true)),
            Hex(std::string("\x09\x08\x08\x00\x00\x00\x10\x00\x00\x00\x00\x00"  // BOF
                            "\x42\x00\x02\x00\xE4\x04"                          // CODEPAGE 1252
                            "\x04\x02\x0A\x00\x00\x00\x00\x00\x00\x00\x02\x00ID"
                            "\x04\x02\x0C\x00\x00\x00\x01\x00\x00\x00\x04\x00Name"
                            "\x03\x02\x0E\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x1C\x40"
                            "\x04\x02\x0B\x00\x01\x00\x01\x00\x00\x00\x03\x00Zo\xEB"
                            "\x01\x02\x06\x00\x02\x00\x00\x00\x17\x00"      // null: BLANK
                            "\x04\x02\x08\x00\x02\x00\x01\x00\x00\x00\x00\x00"  // "" is text, not null
                            "\x0A\x00\x00\x00",
                            107)));
}

// Each value opens with a type byte: 03 before the four bytes of 7, 05 before a four-byte length
// and the text, 02 alone for null. Empty text is therefore 05 with length 0 and stays distinct
// from null.
TEST_F(SmallGrid, VcldbifRecords) {
  EXPECT_EQ(Hex(Run<TDBGridOxExportAsVCLDBIF>(true)),
            Hex(std::string("VCLDBIF\x01\x02\x00\x00\x00"
                            "\x01\x00\x01\x00"
                            "\x03\x07\x00\x00\x00"
                            "\x05\x03\x00\x00\x00Zo\xEB"
                            "\x02"
                            "\x05\x00\x00\x00\x00"
                            "\x00",
                            36)));
}

TEST_F(FixtureF, XlsFootersAreNumbersAndTheLimitsRefuseBeforeWriting) {
  const std::string xls = Run<TDBGridOxExportAsXLS>(true);
  // Row 4 (after title and three records), column 2: NUMBER -0.75.
  double v = -0.75;
  // The 10 literal bytes end with row 4 and column 2; the 8 bytes of the double follow, which
  // makes the length 0x0E = 6 + 8. Copying them from memory assumes a little-endian host. The
  // value is the footer's sum, 1.5 - 2.25.
  std::string number = std::string("\x03\x02\x0E\x00\x04\x00\x02\x00\x00\x00", 10) + std::string(reinterpret_cast<char*>(&v), 8);
  EXPECT_NE(xls.find(number), std::string::npos) << Hex(xls);

  // The grid is detached while its table is closed and refilled. With the footer gone too, the row
  // count is just the title plus the records: 1 + 65,536 = 65,537, one above the limit.
  grid->SetDataSource(nullptr);
  grid->SumList().SetActive(false);
  table.Close();
  dbgridtest::FillTable(table, 65536);  // 65,536 records and a title
  grid->SetFooterRowCount(0);
  grid->SetDataSource(&source);
  TBytesStream out;
  TDBGridOxExportAsXLS xlsFormat;
  try {
    WriteGridToExportStream(xlsFormat, *grid, out, true);
    FAIL() << "no error";
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "An XLS file holds at most 65536 rows and 256 columns; this export has 65537 rows and 4 columns");
  }
  EXPECT_EQ(out.Size(), 0);
  // Without the title the same data gives exactly 65,536 rows, which must pass. The format object
  // and the stream are those of the refused export, so both must still be usable after the
  // exception.
  grid->SetOptions(grid->Options() - TDBGridOption::dgTitles);
  WriteGridToExportStream(xlsFormat, *grid, out, true);
  // A lower bound only: even a BLANK record takes 10 bytes.
  EXPECT_GT(out.Size(), 65536 * 10);
}

// A second grid with the same columns gets the values back exactly, nulls included; the
// column without a field keeps the target's value.
TEST_F(FixtureF, VcldbifCarriesValuesAndNullsToAnotherGrid) {
  TBytesStream block;
  TDBGridOxExportAsVCLDBIF writer;
  WriteGridToExportStream(writer, *grid, block, true);

  TMemTableOx other;
  other.FieldDefs().Add("ID", TFieldType::ftInteger);
  other.FieldDefs().Add("Name", TFieldType::ftString, 40);
  other.FieldDefs().Add("Price", TFieldType::ftFloat);
  other.CreateDataSet();
  // The target rows start with values that differ from the source in every cell, so a cell that
  // was skipped would show. Row 2 must even lose its 9 and become null.
  for (int i = 0; i < 3; ++i) {
    other.Append();
    other.FieldByName("ID")->SetAsInteger(100 + i);
    other.FieldByName("Name")->SetAsString("x");
    other.FieldByName("Price")->SetAsFloat(9);
    other.Post();
  }
  other.First();
  TDataSource otherSource;
  otherSource.SetDataSet(&other);
  auto* target = new TDBGridOx(&*form);
  target->SetParent(&*form);
  target->SetDataSource(&otherSource);
  // Writing left the position at the end of the block; the reader has to start at its first byte.
  block.SetPosition(0);
  TDBGridOxImportAsVCLDBIF reader;
  ReadGridFromImportStream(reader, *target, block, true);
  EXPECT_EQ(reader.RecordsWritten(), 3);
  std::vector<std::string> rows;
  for (other.First(); !other.Eof(); other.Next())
    rows.push_back(other.FieldByName("ID")->AsString() + "|" + other.FieldByName("Name")->AsString() + "|" +
                   (other.FieldByName("Price")->IsNull() ? "null" : other.FieldByName("Price")->AsString()));
  EXPECT_EQ(rows, (std::vector<std::string>{"1|Zo\xC3\xAB \"Z\" & <co>|1.5", "2|a;b\tc|null", "3||-2.25"}));
  // The target grid belongs to the fixture's form and is not deleted here, while the table and
  // data source are locals. Detaching keeps the grid from pointing at them after they are
  // destroyed.
  target->SetDataSource(nullptr);
}

}  // namespace
}  // namespace ox::impexptest
