// Focus: the text and VCLDBIF readers (what each input becomes, the exact format errors, the
// bounds checks), the import driver (overwrite, append, permissions, the Ignore dialog) and
// round trips of our writers through our readers.
#include "impexp/GridExportTestKit.h"
#include "orvex/impexp/grid/DBGridOxExportBinary.h"
#include "orvex/impexp/grid/DBGridOxImport.h"
#include "orvex/platform/core/LanguageConsts.h"

namespace ox::impexptest {
namespace {

using AO = TDBGridOxAllowedOperation;

// The grid kit's table of ID, Name, Amount, Flag with ten records (ID 0..9, Name N0..N9).
class GridImport : public ExportFixture {
 protected:
  void SetUp() override {
    ExportFixture::SetUp();
    Bind(10);
  }
  // A fresh table of n records.
  void Rebind(int n) {
    grid->SetDataSource(nullptr);
    table.Close();
    grid->SetAllowedOperations({AO::alopInsertOx, AO::alopUpdateOx, AO::alopDeleteOx, AO::alopAppendOx});
    Bind(n);
  }
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (table.First(); !table.Eof(); table.Next())
      out.push_back(table.FieldByName("ID")->AsString() + "|" + table.FieldByName("Name")->AsString());
    return out;
  }
  // Imports `bytes` from the current cell on.
  void Paste(TDBGridOxImport& reader, const std::string& bytes, bool all = false) {
    TBytesStream in(TBytes(bytes.begin(), bytes.end()));
    ReadGridFromImportStream(reader, *grid, in, all);
  }
  void PasteText(const std::string& text, bool all = true) {
    TDBGridOxImportAsText reader;
    Paste(reader, text, all);
  }
  std::vector<std::string> Head(int n) {
    std::vector<std::string> all = Names();
    all.resize(static_cast<std::size_t>(n));
    return all;
  }
};

TEST_F(GridImport, TextInputs) {
  struct Case {
    std::string in;
    std::vector<std::string> rows;  // the first three records afterwards
  };
  const Case cases[] = {
      {"10\ta\r\n11\tb", {"10|a", "11|b", "2|N2"}},
      {"10\ta\n11\tb\n", {"10|a", "11|b", "2|N2"}},  // LF ends a record; the last one adds none
      {"10\ta\t99\r\n11", {"10|a", "11|N1", "2|N2"}},  // extra cells skipped, missing ones left
      {std::string("10\ta\0" "11\tb", 9), {"10|a", "1|N1", "2|N2"}},  // a NUL ends the text
      {"10\t\"x\ty\"\"z\r\nw\"\r\n11\t\"\"", {"10|x\ty\"z\r\nw", "11|", "2|N2"}},  // quoted cells
  };
  for (const Case& c : cases) {
    Rebind(10);
    PasteText(c.in);
    EXPECT_EQ(Head(3), c.rows) << c.in;
    EXPECT_EQ(table.RecordCount(), 10) << c.in;
  }
  Rebind(10);
  try {
    PasteText("10\ta\rb");
    FAIL();
  } catch (const EReadError& e) {
    EXPECT_STREQ(e.what(), "TDBGridOxImportAsText.CheckState: Invalid text format");
  }
  // The record half read is cancelled; the ones before stay.
  EXPECT_EQ(Head(2), (std::vector<std::string>{"0|N0", "1|N1"}));
  TDBGridOxImportAsUnicodeText unicode;
  Paste(unicode, std::string("5\0\t\0\x16\x04\r\0\n\0", 10), true);
  EXPECT_EQ(Head(2), (std::vector<std::string>{"5|\xD0\x96", "1|N1"}));
}

TEST_F(GridImport, VcldbifReaderErrors) {
  auto header = [](std::uint32_t cols) {
    std::string h("VCLDBIF\x01", 8);
    h.append(reinterpret_cast<const char*>(&cols), 4);
    for (std::uint32_t i = 0; i < cols && i < 4; ++i) h += std::string("\x01\x00", 2);
    return h;
  };
  const std::string prefix = "TDBGridOxImportAsVCLDBIF.ReadPrefix: Invalid VCLDBIF format";
  struct Case {
    std::string in;
    std::string message;
  };
  const Case cases[] = {
      {"VCLDBIF\x01", prefix},                                          // fewer than 12 bytes
      {std::string("VCLDBIX\x01\x01\x00\x00\x00\x01\x00", 14), prefix},  // wrong signature
      {header(2) + "\x09", "ReadValueFromVCLDBIFStream: Unixpected value type: 9"},
      {header(2) + std::string("\x05\x09\x00\x00\x00" "ab", 7), prefix},   // payload cut short
      {header(2) + std::string("\x05\xFF\xFF\xFF\xFF", 5), prefix},        // negative length
      {header(2) + std::string("\x07\x03\x00\x00\x00" "abc", 8), prefix},  // odd UTF-16 length
      {header(0x40000000), prefix},  // a column count the bytes cannot hold: refused, not allocated
      {header(2) + std::string("\x03\x01\x00", 3), prefix},  // integer cut short
  };
  for (const Case& c : cases) {
    Rebind(3);
    TDBGridOxImportAsVCLDBIF reader;
    try {
      Paste(reader, c.in, true);
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const EReadError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
    EXPECT_EQ(Head(3), (std::vector<std::string>{"0|N0", "1|N1", "2|N2"}));
  }
  // Type 1 leaves the cell, type 2 clears it; an empty block changes nothing.
  Rebind(3);
  TDBGridOxImportAsVCLDBIF reader;
  Paste(reader, header(2) + std::string("\x01\x02\x03\x2A\x00\x00\x00\x02\x00", 9), true);
  EXPECT_EQ(Head(2), (std::vector<std::string>{"0|", "42|"}));
  Paste(reader, header(2) + std::string("\x00", 1), true);
  EXPECT_EQ(reader.RecordsWritten(), 0);
  // Records of no columns end the data at once instead of appending forever.
  Paste(reader, header(0) + std::string("\x03\x01\x00\x00\x00", 5), true);
  EXPECT_EQ(reader.RecordsWritten(), 0);
  EXPECT_EQ(table.RecordCount(), 3);
}

// Five rows pasted at record 8 of 10: 8 to 10 overwritten, two appended when appending is
// allowed; without it the import stops after record 10, and without update nothing changes.
TEST_F(GridImport, PastingPastTheEndAppendsOnlyWhenAllowed) {
  const std::string rows = "20\ta\r\n21\tb\r\n22\tc\r\n23\td\r\n24\te";
  table.SetRecNo(8);
  grid->SetSelectedIndex(0);
  PasteText(rows, false);
  EXPECT_EQ(table.RecordCount(), 12);
  std::vector<std::string> all = Names();
  EXPECT_EQ(std::vector<std::string>(all.begin() + 6, all.end()),
            (std::vector<std::string>{"6|N6", "20|a", "21|b", "22|c", "23|d", "24|e"}));

  Rebind(10);
  grid->SetAllowedOperations({AO::alopUpdateOx});
  table.SetRecNo(8);
  grid->SetSelectedIndex(0);
  PasteText(rows, false);
  // The current record is restored.
  EXPECT_EQ(table.RecNo(), 8);
  EXPECT_EQ(table.RecordCount(), 10);
  EXPECT_EQ(Names().back(), "22|c");

  Rebind(10);
  grid->SetAllowedOperations({AO::alopAppendOx});
  table.SetRecNo(8);
  grid->SetSelectedIndex(0);
  PasteText(rows, false);
  EXPECT_EQ(Names()[7], "7|N7");
  EXPECT_EQ(table.RecordCount(), 10);
}

// A record being inserted takes the first pasted row; the others go in as new records while
// the grid allows it, and a single row stays in insert state for the user to finish.
TEST_F(GridImport, PastingIntoAnInsertAddsRecords) {
  table.Last();
  table.Append();
  grid->SetSelectedIndex(0);
  PasteText("20\ta\r\n21\tb\r\n22\tc", false);
  EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(table.RecordCount(), 13);
  std::vector<std::string> all = Names();
  EXPECT_EQ(std::vector<std::string>(all.end() - 3, all.end()), (std::vector<std::string>{"20|a", "21|b", "22|c"}));

  // In the middle the rows keep their order too.
  Rebind(10);
  table.SetRecNo(3);
  table.Insert();
  grid->SetSelectedIndex(0);
  PasteText("50\ta\r\n51\tb", false);
  EXPECT_EQ(Head(5), (std::vector<std::string>{"0|N0", "1|N1", "50|a", "51|b", "2|N2"}));

  Rebind(10);
  table.Last();
  table.Append();
  grid->SetSelectedIndex(0);
  PasteText("30\tone", false);
  EXPECT_EQ(table.State(), TDataSetState::dsInsert);
  EXPECT_EQ(table.FieldByName("Name")->AsString(), "one");
  table.Cancel();

  // Without appending, the insert takes the first row and the import ends there.
  Rebind(10);
  grid->SetAllowedOperations({AO::alopUpdateOx});
  table.Last();
  table.Append();
  grid->SetSelectedIndex(0);
  PasteText("40\tx\r\n41\ty", false);
  EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(table.RecordCount(), 11);
  EXPECT_EQ(Names().back(), "40|x");
}

TEST_F(GridImport, TheIgnoreDialogDecides) {
  const std::string question = OrvexLanguageConsts().ErrorDuringInsertValue() + "\n";
  const std::string rows = "x\ta\r\n21\tb\r\ny\tc\r\n23\td";
  auto run = [&](std::vector<TModalResult> answers) {
    Rebind(10);
    for (TModalResult r : answers) fake->Dialogs().Answer(r);
    TDBGridOxImportAsText reader;
    Paste(reader, rows, true);
    EXPECT_EQ(fake->Dialogs().Pending(), 0u);
    for (const TMessageRequest& m : fake->Dialogs().Shown()) {
      EXPECT_EQ(m.Text.rfind(question, 0), 0u) << m.Text;
      EXPECT_NE(m.Text.find("\n\n" + OrvexLanguageConsts().IgnoreError()), std::string::npos) << m.Text;
    }
    fake->Dialogs().Reset();
    return std::make_pair(Head(4), reader.RecordsWritten());
  };
  // Yes, twice: the bad IDs are skipped, the names go in.
  auto yes = run({TModalResult::mrYes, TModalResult::mrYes});
  EXPECT_EQ(yes.first, (std::vector<std::string>{"0|a", "21|b", "2|c", "23|d"}));
  EXPECT_EQ(yes.second, 4);
  // All: asked once.
  EXPECT_EQ(run({TModalResult::mrAll}).first, yes.first);
  // No: the import ends quietly at the first error; that record is not left half written.
  auto no = run({TModalResult::mrNo});
  EXPECT_EQ(no.first, (std::vector<std::string>{"0|N0", "1|N1", "2|N2", "3|N3"}));
  EXPECT_EQ(no.second, 0);
  EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
}

// Our writers read back by our readers give the grid's values again.
TEST_F(FixtureF, RoundTripsThroughOurReaders) {
  auto roundTrip = [&](TDBGridOxExport& writer, TDBGridOxImport& reader) {
    grid->SetOptions(grid->Options() - TDBGridOption::dgTitles);
    grid->SetFooterRowCount(0);
    const std::string bytes = Run(writer, true);
    std::vector<std::string> before;
    for (table.First(); !table.Eof(); table.Next()) before.push_back(table.FieldByName("Name")->AsString());
    // Scramble, then read back over the same records.
    for (table.First(); !table.Eof(); table.Next()) {
      table.Edit();
      table.FieldByName("Name")->SetAsString("-");
      table.Post();
    }
    TBytesStream in(TBytes(bytes.begin(), bytes.end()));
    ReadGridFromImportStream(reader, *grid, in, true);
    std::vector<std::string> after;
    for (table.First(); !table.Eof(); table.Next()) after.push_back(table.FieldByName("Name")->AsString());
    EXPECT_EQ(after, before);
    EXPECT_EQ(table.RecordCount(), 3);
  };
  table.First();
  table.Edit();
  table.FieldByName("Name")->SetAsString("line\r\nbreak \"and\" \xF0\x9F\x98\x80");
  table.Post();
  {
    TDBGridOxExportAsUnicodeText w;
    w.SetEscapeFormulas(false);
    TDBGridOxImportAsUnicodeText r;
    roundTrip(w, r);
  }
  {
    TDBGridOxExportAsVCLDBIF w;
    TDBGridOxImportAsVCLDBIF r;
    roundTrip(w, r);
  }
  {
    // ANSI keeps what Windows-1252 holds; the emoji becomes "?".
    table.First();
    table.Edit();
    table.FieldByName("Name")->SetAsString("tab\there \"q\" Zo\xC3\xAB");
    table.Post();
    TDBGridOxExportAsText w;
    TDBGridOxImportAsText r;
    roundTrip(w, r);
  }
}

}  // namespace
}  // namespace ox::impexptest
