// Focus: the text exporter. Quoting table, value texts per field kind under a decimal-comma
// locale, the fixed layout with truncation and its exact error texts, field-map errors, record
// limits, the first-record start, formula escaping, blobs, and files replaced only on success.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TextIOTestKit.h"
#include "kit/TempDir.h"
#include "orvex/platform/core/DateUtils.h"
#include "orvex/platform/core/FormatSettings.h"
#include "orvex/platform/db/NumericFields.h"

namespace ox::testing {
namespace {

// Builds a one-column table with one record per value, in the order given, and leaves the cursor
// on the first record.
std::unique_ptr<TMemTableOx> OneText(std::initializer_list<TVariant> values) {
  auto t = MakeTable({{"V", TFieldType::ftString, 40}});
  for (const TVariant& v : values) t->AppendRecord({v});
  t->First();
  return t;
}

// Setup callback for ExportText that drops the title line, so the expected strings below hold
// record lines alone.
auto NoTitle = [](TDataSetTextExporterOx& ex) { ex.SetIsExportFieldNames(false); };

// A space, the delimiter, a quote character, CR or LF each cause quoting, and inner quotes are
// doubled. Null and the empty string both give an empty, unquoted value, so the text cannot tell
// them apart.
TEST(TextExporterQuoting, ValueTable) {
  struct Case {
    TVariant Value;
    const char* Line;
  } cases[] = {
      {TVariant("plain"), "plain"},
      {TVariant("two words"), "\"two words\""},
      {TVariant("a;b"), "\"a;b\""},
      {TVariant("say \"hi\""), "\"say \"\"hi\"\"\""},
      {TVariant("l1\nl2"), "\"l1\nl2\""},
      {TVariant("l1\rl2"), "\"l1\rl2\""},  // a lone CR is quoted too
      {TVariant("l1\r\nl2"), "\"l1\r\nl2\""},
      {TVariant(""), ""},
      {TVariant::Null(), ""},
      {TVariant("\u00C4rger"), "\u00C4rger"},
  };
  for (const Case& c : cases) {
    // A fresh table per case keeps the output to one record. The final CRLF belongs to the
    // exporter, while breaks inside a value come out as they went in, not normalised to CRLF.
    auto t = OneText({c.Value});
    EXPECT_EQ(ExportText(*t, NoTitle), std::string(c.Line) + "\r\n") << c.Line;
  }
}

TEST(TextExporterQuoting, DelimiterQuoteAndLineBreakSettings) {
  auto t = MakeTable({{"A", TFieldType::ftString, 20}, {"B", TFieldType::ftString, 20}}, {{TVariant("x,y"), TVariant("it's")}});
  EXPECT_EQ(ExportText(*t,
                       [](TDataSetTextExporterOx& ex) {
                         // The title line follows these settings too. With the apostrophe as quote
                         // character, "it's" is quoted because it holds that character, which is
                         // then doubled: 'it''s'.
                         ex.SetValueDelimiter(",");
                         ex.SetQuoteChar(U'\'');
                         ex.SetLineBreak("\n");
                       }),
            "A,B\n'x,y','it''s'\n");
  // Without a quote character a value holding the delimiter cannot be written.
  try {
    ExportText(*t, [](TDataSetTextExporterOx& ex) {
      ex.SetValueDelimiter(",");
      // Zero turns quoting off. "x,y" in field A then has no way to show that its comma is data,
      // so the export fails and names that field.
      ex.SetQuoteChar(0);
    });
    FAIL() << "no error";
  } catch (const ETextFileErrorOx& e) {
    EXPECT_STREQ(e.what(), "Field 'A' holds the value delimiter or a line break and cannot be written without a quote character");
  }
  // The same record without quoting works once the delimiter is a tab: neither value holds one,
  // and the comma and apostrophe are ordinary characters.
  EXPECT_EQ(ExportText(*t, [](TDataSetTextExporterOx& ex) {
              ex.SetValueDelimiter("\t");
              ex.SetQuoteChar(0);
            }),
            "A\tB\r\nx,y\tit's\r\n");
}

TEST(TextExporterValues, EveryKindUnderADecimalCommaLocale) {
  // The format settings are shared by the whole process, so the old ones are kept here and put
  // back once both exports have run.
  const TFormatSettings keep = FormatSettings();
  SetFormatSettings(TFormatSettings::FromLocale("de_DE"));
  // Without a decimal comma in force, a period in the output would not show that the exporter
  // ignores the global settings.
  ASSERT_EQ(FormatSettings().DecimalSeparator, ",");
  auto t = MakeTable({{"I", TFieldType::ftInteger},
                      {"F", TFieldType::ftFloat},
                      {"C", TFieldType::ftCurrency},
                      {"B", TFieldType::ftBCD, 2},
                      {"X", TFieldType::ftFMTBcd, 4},
                      {"D", TFieldType::ftDate},
                      {"T", TFieldType::ftTime},
                      {"DT", TFieldType::ftDateTime},
                      {"L", TFieldType::ftBoolean}});
  t->Append();
  t->FieldByName("I")->SetAsInteger(1234567);
  t->FieldByName("F")->SetAsFloat(1234.5678901234567);
  // The raw currency value counts ten-thousandths: 123450 stands for 12.3450 and is exported as
  // 12.345, without the trailing zero.
  t->FieldByName("C")->SetAsCurrency(TCurrency::FromRaw(123450));
  // Assigning text goes by the global locale, so the comma is the decimal separator here, although
  // the default export writes -7.25.
  t->FieldByName("B")->SetAsString("-7,25");
  t->FieldByName("X")->SetAsString("0,0001");
  t->FieldByName("D")->SetAsDateTime(EncodeDate(2024, 1, 31));
  t->FieldByName("T")->SetAsDateTime(EncodeTime(10, 20, 30, 0));
  t->FieldByName("DT")->SetAsDateTime(EncodeDateTime(2024, 1, 31, 10, 20, 30, 0));
  t->FieldByName("L")->SetAsBoolean(true);
  t->Post();
  const std::string out = ExportText(*t, NoTitle);
  // The exporter's own formats decide the separators. Changing them affects numbers, dates and
  // times, but the "T" between date and time and the text "True" stay as they were.
  const std::string dotted = ExportText(*t, [](TDataSetTextExporterOx& ex) {
    ex.SetIsExportFieldNames(false);
    ex.ExportFormats().DecimalSeparator = ",";
    ex.ExportFormats().DateSeparator = "-";
    ex.ExportFormats().TimeSeparator = ".";
    ex.SetValueDelimiter("|");
  });
  SetFormatSettings(keep);
  EXPECT_EQ(out, "1234567;1234.5678901234567;12.345;-7.25;0.0001;2024/01/31;10:20:30;2024/01/31T10:20:30;True\r\n");
  EXPECT_EQ(dotted, "1234567|1234,5678901234567|12,345|-7,25|0,0001|2024-01-31|10.20.30|2024-01-31T10.20.30|True\r\n");
}

TEST(TextExporterValues, DisplayTextFormatsAndHandlers) {
  auto t = MakeTable({{"Amount", TFieldType::ftFloat}, {"Day", TFieldType::ftDate}},
                     {{TVariant(1234.5), TVariant::FromDateTime(EncodeDate(2024, 2, 29))}});
  static_cast<TFloatField*>(t->FieldByName("Amount"))->SetDisplayFormat("#,##0.00");
  EXPECT_EQ(ExportText(*t,
                       [](TDataSetTextExporterOx& ex) {
                         ex.SetIsExportFieldNames(false);
                         // Display text takes Amount through its field's DisplayFormat, giving
                         // 1,234.50, while Day has no format of its own here and follows the
                         // exporter's DateFormat. The comma in the amount needs no quotes because
                         // the delimiter is a semicolon.
                         ex.SetExportValueAsDisplayText(true);
                         ex.ExportFormats().DateFormat = "YYYYMMDD";
                       }),
            "1,234.50;20240229\r\n");
  // The item's handler runs first; the exporter's sees only what the item left to it.
  std::vector<std::string> seen;
  EXPECT_EQ(ExportText(*t,
                       [&](TDataSetTextExporterOx& ex) {
                         ex.SetIsExportFieldNames(false);
                         ex.FieldsMap().Add("Amount")->OnFormatExportValue = [](TExportFieldsMapItemOx*, TField*, String& v, bool& p) {
                           v = "item";
                           // Setting the flag marks the value as finished, so the exporter's
                           // handler is not called for Amount.
                           p = true;
                         };
                         // This item has no handler, which leaves Day to the exporter's handler
                         // below.
                         ex.FieldsMap().Add("Day");
                         ex.OnFormatExportValue = [&](TDataSetTextExporterOx* s, TExportFieldsMapItemOx* item, TField* f, String& v, bool& p) {
                           seen.push_back(item->DataSetFieldName());
                           // DefaultFormatExportValue returns the text the exporter would have
                           // written by itself, here 2024/02/29, so a handler can decorate it
                           // instead of formatting from scratch.
                           v = "<" + s->DefaultFormatExportValue(item, f) + ">";
                           p = true;
                         };
                       }),
            "item;<2024/02/29>\r\n");
  EXPECT_EQ(seen, std::vector<std::string>{"Day"});
}

// Text that starts like a formula gets a leading apostrophe. "'=b" gets a second one, since
// otherwise it would look the same as an escaped "=b"; "'x" stays as it is because no formula
// character follows. The integer -5 is not text and keeps its minus sign bare.
TEST(TextExporterValues, FormulaEscapingAndBlobs) {
  auto t = MakeTable({{"S", TFieldType::ftString, 20}, {"N", TFieldType::ftInteger}, {"B", TFieldType::ftBlob}});
  // The bytes 00 01 FF 41 give AAH/QQ== in the default Base64 form and 0001FF41 in hex. The zero
  // at the front would cut the value short if it were handled as a C string.
  const TBytes blob = {0, 1, 0xFF, 'A'};
  for (const char* s : {"=1+1", "-x", "@a", "'=b", "'x", "ok"}) t->AppendRecord({TVariant(s), TVariant(-5), TVariant::FromBytes(blob)});
  EXPECT_EQ(ExportText(*t, NoTitle),
            "'=1+1;-5;AAH/QQ==\r\n'-x;-5;AAH/QQ==\r\n'@a;-5;AAH/QQ==\r\n''=b;-5;AAH/QQ==\r\n'x;-5;AAH/QQ==\r\nok;-5;AAH/QQ==\r\n");
  t->First();
  EXPECT_EQ(ExportText(*t,
                       [](TDataSetTextExporterOx& ex) {
                         ex.SetIsExportFieldNames(false);
                         ex.SetEscapeFormulas(false);
                         ex.SetBinaryAsText(TBinaryAsTextOx::btHexOx);
                         ex.SetExportRecordsCount(1);
                       }),
            "=1+1;-5;0001FF41\r\n");
  // Raw bytes have no text form, so this setting ends in an error instead of output.
  EXPECT_THROW(ExportText(*t, [](TDataSetTextExporterOx& ex) { ex.SetBinaryAsText(TBinaryAsTextOx::btRawOx); }), EConvertError);
}

std::unique_ptr<TMemTableOx> Names() {
  return MakeTable({{"Name", TFieldType::ftString, 10}, {"City", TFieldType::ftString, 8}},
                   {{TVariant("abc"), TVariant("Rome")}, {TVariant("abcdefg"), TVariant("Z\u00FCrich")}});
}

TEST(TextExporterFixed, PositionsPaddingAndTruncation) {
  auto t = Names();
  std::vector<std::string> truncated;
  const std::string out = ExportText(*t, [&](TDataSetTextExporterOx& ex) {
    ex.SetValueSeparationStyle(TValueSeparationStyleOx::vssFixedPositionAndSizeOx);
    // The last two arguments are the start position and the width. Name takes columns 0 to 4 and
    // City starts at 10, so columns 5 to 9 are filled with spaces in each line, the title
    // included.
    ex.FieldsMap().Add("Name", "", 0, 5);
    ex.FieldsMap().Add("City", "", 10, 8);
    ex.OnTruncateDataField = [&](TDataSetTextExporterOx*, TExportFieldsMapItemOx* item, String& text) {
      // The handler receives the full text before the cut. It leaves the text alone here, so the
      // exporter shortens "abcdefg" to "abcde" itself.
      truncated.push_back(item->DataSetFieldName() + ":" + text);
    };
  });
  EXPECT_EQ(out,
            "Name      City    \r\n"
            "abc       Rome    \r\n"
            "abcde     Z\u00FCrich  \r\n");
  EXPECT_EQ(truncated, std::vector<std::string>{"Name:abcdefg"});
  // The handler may shorten the text itself; natural sizes come from the fields or the event.
  const std::string own = ExportText(*t, [](TDataSetTextExporterOx& ex) {
    ex.SetValueSeparationStyle(TValueSeparationStyleOx::vssFixedPositionAndSizeOx);
    ex.SetIsExportFieldNames(false);
    // Position -1 places a column directly after the one before it.
    ex.FieldsMap().Add("Name", "", -1, 3);
    ex.FieldsMap().Add("City");
    // The replacement has exactly 3 characters, "ab~", and so fits the width of Name without a
    // further cut.
    ex.OnTruncateDataField = [](TDataSetTextExporterOx*, TExportFieldsMapItemOx*, String& text) { text = text.substr(0, 2) + "~"; };
    // City has no width in the map, so its field size of 8 is offered and becomes 6. Name keeps
    // its explicit 3, which the event does not reduce.
    ex.OnGetFieldSize = [](TDataSetTextExporterOx*, TExportFieldsMapItemOx*, int& size) { size -= 2; };
  });
  EXPECT_EQ(own, "abcRome  \r\nab~Z\u00FCrich\r\n");
}

TEST(TextExporterFixed, ErrorTexts) {
  auto t = Names();
  // Runs one fixed-width export and returns its error text. An export that succeeds returns "no
  // error", so a missing exception shows up as a mismatch in the comparison.
  auto message = [&](const std::function<void(TDataSetTextExporterOx&)>& setup) -> std::string {
    try {
      ExportText(*t, [&](TDataSetTextExporterOx& ex) {
        ex.SetValueSeparationStyle(TValueSeparationStyleOx::vssFixedPositionAndSizeOx);
        setup(ex);
      });
    } catch (const ETextFileErrorOx& e) {
      return e.what();
    }
    return "no error";
  };
  EXPECT_EQ(message([](TDataSetTextExporterOx& ex) {
              ex.SetValueExceedsSizeLimitAction(TValueExceedsSizeLimitActionOx::vesRaiseExceptionOx);
              // The caption "Name" fits into 5 characters, so the export gets past the title and
              // fails on the 7 characters of "abcdefg".
              ex.FieldsMap().Add("Name", "", 0, 5);
            }),
            "Field value 'Name' exceeds length limit of 5 symbol(s).");
  EXPECT_EQ(message([](TDataSetTextExporterOx& ex) {
              ex.SetValueExceedsSizeLimitAction(TValueExceedsSizeLimitActionOx::vesRaiseExceptionOx);
              // With width 3 the 4-character caption is already too long, hence the different
              // wording.
              ex.FieldsMap().Add("Name", "", 0, 3);
            }),
            "Field caption 'Name' exceeds length limit of 3 symbol(s).");
  EXPECT_EQ(message([](TDataSetTextExporterOx& ex) {
              ex.FieldsMap().Add("Name", "", 0, 5);
              // Name fills columns 0 to 4, so 5 is the first free position and 4 overlaps by one
              // column.
              ex.FieldsMap().Add("City", "", 4, 5);
            }),
            "Field 'City' has small FileFieldPos value which cause overlapping of previous values during export of fields.");
  EXPECT_EQ(message([](TDataSetTextExporterOx& ex) {
              ex.FieldsMap().Add("Name");
              ex.OnGetFieldSize = [](TDataSetTextExporterOx*, TExportFieldsMapItemOx*, int& size) { size = 0; };
            }),
            "Can't get column width for field: 'Name'");
  // A line break cannot live in a fixed-width line.
  t->Edit();
  t->FieldByName("City")->SetAsString("a\nb");
  t->Post();
  // The width of 9 has ample room for the three characters of "a\nb", so the refusal comes from
  // the line break and not from the length.
  EXPECT_EQ(message([](TDataSetTextExporterOx& ex) { ex.FieldsMap().Add("City", "", -1, 9); }),
            "Field 'City' holds a line break, which a fixed-width line cannot hold");
}

TEST(TextExporterRecords, AllFieldsFromTheFirstRecordWithLimits) {
  auto t = MakeTable({{"ID", TFieldType::ftInteger}, {"Name", TFieldType::ftString, 10}});
  for (int i = 1; i <= 100; ++i) t->AppendRecord({TVariant(i), TVariant("n" + std::to_string(i))});
  t->First();
  // Moves from record 1 to record 50, so the exports below can show whether they start at the
  // first record or at the current one.
  t->MoveBy(49);
  ASSERT_EQ(t->RecNo(), 50);
  auto lines = [](const std::string& s) { return std::count(s.begin(), s.end(), '\n'); };
  const std::string all = ExportText(*t);
  // 100 records and the title line.
  EXPECT_EQ(lines(all), 101);
  EXPECT_EQ(all.substr(0, 19), "ID;Name\r\n1;n1\r\n2;n2");
  EXPECT_EQ(t->RecNo(), 50);  // the position is restored
  EXPECT_EQ(ExportText(*t, [](TDataSetTextExporterOx& ex) { ex.SetExportRecordsCount(2); }), "ID;Name\r\n1;n1\r\n2;n2\r\n");
  // Zero is a real limit that leaves just the title, while -1 in the next check means no limit.
  EXPECT_EQ(ExportText(*t, [](TDataSetTextExporterOx& ex) { ex.SetExportRecordsCount(0); }), "ID;Name\r\n");
  EXPECT_EQ(lines(ExportText(*t, [](TDataSetTextExporterOx& ex) { ex.SetExportRecordsCount(-1); })), 101);
  // Records 50 to 100 are 51 lines, plus the title. This relies on the exports before it having
  // put the cursor back on record 50.
  EXPECT_EQ(lines(ExportText(*t, [](TDataSetTextExporterOx& ex) { ex.SetExportFromCurrentRecord(true); })), 52);
  // Events run in order around the lines, and may write lines of their own.
  std::string order;
  const std::string custom = ExportText(*t, [&](TDataSetTextExporterOx& ex) {
    ex.SetExportRecordsCount(2);
    ex.OnStartExport = [&](TDataSetTextExporterOx*) { order += "start "; };
    ex.OnFinishExport = [&](TDataSetTextExporterOx*) { order += "finish"; };
    ex.OnExportTitle = [&](TDataSetTextExporterOx* s, bool& p) {
      // The flag stays false, so the standard title still follows the line written here.
      s->WriteText("# orders\r\n");
      order += "title ";
    };
    ex.OnExportRecord = [&](TDataSetTextExporterOx* s, bool& p) {
      order += "record ";
      // The flag tells the exporter that the record is dealt with, so no line is written for
      // record 2. It still counts towards the limit of 2: the event runs twice and record 3 does
      // not take its place.
      if (s->DataSet()->RecNo() == 2) p = true;  // skipped
    };
  });
  EXPECT_EQ(custom, "# orders\r\nID;Name\r\n1;n1\r\n");
  EXPECT_EQ(order, "start title record record finish");
}

TEST(TextExporterFile, ReplacesTheFileOnlyOnSuccess) {
  testkit::TempDir dir;
  const std::string file = dir.File("out.txt");
  auto t = Names();
  TDataSetTextExporterOx ex;
  ex.SetDataSet(t.get());
  ex.SetEncoding(TExportImportEncodingOx::eieUnicodeOx);
  ex.ExportToFile(file);
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // The byte-order mark FF FE comes first, then "N" as a little-endian 16-bit unit.
  EXPECT_EQ(bytes.substr(0, 4), std::string("\xFF\xFEN\0", 4));
  EXPECT_EQ(DecodeText(TBytes(bytes.begin(), bytes.end()), TExportImportEncodingOx::eieAutoOx),
            "Name;City\r\nabc;Rome\r\nabcdefg;Z\u00FCrich\r\n");
  // A failing export leaves the old file and no temporary one.
  ex.SetValueSeparationStyle(TValueSeparationStyleOx::vssFixedPositionAndSizeOx);
  ex.SetValueExceedsSizeLimitAction(TValueExceedsSizeLimitActionOx::vesRaiseExceptionOx);
  // The title and "abc" fit into 4 characters, so the failure comes at the second record, after
  // earlier lines have been produced. That is the case in which a half-written file could replace
  // the good one.
  ex.FieldsMap().Add("Name", "", 0, 4);
  EXPECT_THROW(ex.ExportToFile(file), ETextFileErrorOx);
  std::ifstream again(file, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), bytes);
  // One directory entry means that the old file is there and no temporary file was left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
  // The dataset's position and controls are back after the failure.
  EXPECT_FALSE(t->ControlsDisabled());
}

}  // namespace
}  // namespace ox::testing

namespace ox::testing {
namespace {

// Counts what passes through without keeping it, and the largest single transfer.
class TCountingStream : public TStream {
 public:
  std::int64_t Total = 0, Largest = 0, Transfers = 0;
  std::string Source;  // what Read serves, repeated `Repeat` times
  std::int64_t Repeat = 0;
  // Computes each byte from the position modulo the source length, so megabytes can be served from
  // one short string. The last read may be short and later ones return 0. An empty Source ends the
  // loop before the modulo could divide by zero.
  std::int64_t Read(void* buffer, std::int64_t count) override {
    std::int64_t n = 0;
    auto* out = static_cast<char*>(buffer);
    while (n < count && pos_ < static_cast<std::int64_t>(Source.size()) * Repeat) {
      out[n++] = Source[static_cast<std::size_t>(pos_ % static_cast<std::int64_t>(Source.size()))];
      ++pos_;
    }
    Note(n);
    return n;
  }
  // Reports everything as written and drops it. The position is left alone, as it tracks reading.
  std::int64_t Write(const void*, std::int64_t count) override {
    Note(count);
    return count;
  }
  // Offset 0 answers with the read position whatever the origin is; any other offset throws, so
  // code that tries to move within the stream fails the test.
  std::int64_t Seek(std::int64_t offset, TSeekOrigin) override { return offset == 0 ? pos_ : throw EStreamError("no seek"); }

 private:
  void Note(std::int64_t n) {
    Total += n;
    Largest = std::max(Largest, n);
    ++Transfers;
  }
  std::int64_t pos_ = 0;
};

TEST(TextStreaming, ExportAndImportMoveBoundedPieces) {
  auto t = MakeTable({{"ID", TFieldType::ftInteger}, {"Name", TFieldType::ftString, 30}});
  for (int i = 0; i < 100000; ++i) t->AppendRecord({TVariant(i), TVariant("name number " + std::to_string(i))});
  TDataSetTextExporterOx ex;
  ex.SetDataSet(t.get());
  TCountingStream out;
  ex.ExportToStream(out);
  // More than 2,000,000 bytes in pieces of at most 131,072 means that at least 16 writes took
  // place.
  EXPECT_GT(out.Total, 2000000);
  EXPECT_LE(out.Largest, 128 * 1024);  // never the whole text at once
  // Reading: 4 MB of lines taken by the events, so nothing but the reader holds them.
  TCountingStream in;
  // One line is 17 bytes, CRLF included, so 250,000 repeats give the 4,250,000 bytes checked at
  // the end.
  in.Source = "12;\"some value\"\r\n";
  in.Repeat = 250000;
  auto sink = MakeTable({{"ID", TFieldType::ftInteger}, {"Name", TFieldType::ftString, 30}});
  TDataSetTextImporterOx im;
  im.SetDataSet(sink.get());
  // The source has no title line; with the setting on, the first record would be taken for field
  // names.
  im.SetIsFirstLineFieldNames(false);
  int records = 0;
  im.OnMakeRecordReady = [](TDataSetTextImporterOx*, bool& p) { p = true; };
  im.OnWriteRecord = [&](TDataSetTextImporterOx*, const std::vector<String>& v, bool& p) {
    // The value must arrive without its quotes. A line cut by the end of a read must also come out
    // whole, or the count falls short of 250,000.
    if (v.size() == 2 && v[1] == "some value") ++records;
    // Marks the record as written, so nothing is stored and the sink table stays empty.
    p = true;
  };
  im.ImportFromStream(in);
  EXPECT_EQ(records, 250000);
  EXPECT_EQ(sink->RecordCount(), 0);
  // The exact total shows that the source was read once to its end, with no part served twice.
  EXPECT_EQ(in.Total, 4250000);
  EXPECT_LE(in.Largest, 64 * 1024);
}

}  // namespace
}  // namespace ox::testing
