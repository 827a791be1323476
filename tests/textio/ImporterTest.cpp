// Focus: the text importer. The parsing table, round trips of tricky values through export and
// import in every encoding (line breaks inside values, non-ASCII, byte-order marks), line-break
// detection, fixed layout read back, field-map and title errors with their exact texts, record
// limits, and what a failing record leaves behind.
#include <gtest/gtest.h>

#include <random>

#include "TextIOTestKit.h"
#include "kit/TempDir.h"
#include "orvex/platform/core/DateUtils.h"
#include "orvex/platform/core/FormatSettings.h"

namespace ox::testing {
namespace {

using E = TExportImportEncodingOx;

// Parses one line through DefaultParseLine alone, with no dataset or stream involved. The setup
// callback runs first, because the delimiter and quote character must be in place before the line
// is split.
std::vector<std::string> Split(const std::string& line, const std::function<void(TDataSetTextImporterOx&)>& setup = {}) {
  TDataSetTextImporterOx im;
  if (setup) setup(im);
  std::vector<String> values;
  im.DefaultParseLine(line, values);
  return values;
}

// A line has one value more than it has unquoted delimiters, so "a;" gives two values and an empty
// line gives one empty value. Inside quotes a doubled quote stands for one: in a line of four
// quotes the outer two enclose and the inner pair becomes a single quote. A quote that is not
// closed ends with the line and raises no error.
TEST(TextImporterParsing, LineTable) {
  struct Case {
    const char* Line;
    std::vector<std::string> Values;
  } cases[] = {
      {"a;\"b;c\";d", {"a", "b;c", "d"}},
      {"\"\"\"\"", {"\""}},
      {"\"", {""}},
      {"a;", {"a", ""}},
      {";", {"", ""}},
      {"", {""}},
      {"\"say \"\"hi\"\"\";x", {"say \"hi\"", "x"}},
      {"\"l1\r\nl2\";\"l3\nl4\"", {"l1\r\nl2", "l3\nl4"}},
      {"ab\"c;d\"e", {"abc;de"}},  // quoting may open inside a value
  };
  for (const Case& c : cases) EXPECT_EQ(Split(c.Line), c.Values) << c.Line;
  // The delimiter may be longer than one character. The "<>" between the single quotes is data,
  // and the final "<>" still opens a last, empty value.
  EXPECT_EQ(Split("a<>'b<>c'<>", [](TDataSetTextImporterOx& im) {
              im.SetValueDelimiter("<>");
              im.SetQuoteChar(U'\'');
            }),
            (std::vector<std::string>{"a", "b<>c", ""}));
}

// The tricky values of the quoting table, plus line breaks of every kind and non-ASCII text.
const std::vector<TVariant>& TrickyValues() {
  // Built once and shared by reference. The order matters, since TrickyTable numbers the records
  // by it. Null is in the list because Dump prints it as "<null>", so a null read back as empty
  // text would show.
  static const std::vector<TVariant> values = {
      TVariant("plain"), TVariant("two words"), TVariant("a;b"), TVariant("say \"hi\""), TVariant("l1\nl2"),
      TVariant("l1\rl2"), TVariant("l1\r\nl2"), TVariant::Null(), TVariant("\""), TVariant("\u00C4rger \u0416"),
      TVariant("\U0001F600 end"), TVariant(" lead"), TVariant("=SUM(A1)"), TVariant("'quoted"), TVariant("\r\n"),
  };
  return values;
}

// The fifteen values get the IDs 1 to 15, so a differing record in a failed comparison can be
// found by its number. Every text must fit the 40 characters of the field.
std::unique_ptr<TMemTableOx> TrickyTable() {
  auto t = MakeTable({{"ID", TFieldType::ftInteger}, {"Text", TFieldType::ftString, 40}});
  int id = 1;
  for (const TVariant& v : TrickyValues()) t->AppendRecord({TVariant(id++), v});
  t->First();
  return t;
}

TEST(TextImporterRoundTrip, TrickyValuesInEveryUnicodeEncoding) {
  for (E e : {E::eieUTF8Ox, E::eieUTF7Ox, E::eieUnicodeOx, E::eieBigEndianUnicodeOx}) {
    SCOPED_TRACE(EncodingName(e));
    auto src = TrickyTable();
    // The callback runs after the kit has preset UTF-8, so the encoding chosen here wins. Export
    // and import must be given the same one.
    const std::string bytes = ExportText(*src, [e](TDataSetTextExporterOx& ex) { ex.SetEncoding(e); });
    auto dst = EmptyLike(*src);
    ImportText(*dst, bytes, [e](TDataSetTextImporterOx& im) { im.SetEncoding(e); });
    EXPECT_EQ(Dump(*dst), Dump(*src));
    // UTF-16 carries a byte-order mark, so Auto finds it.
    if (e == E::eieUnicodeOx || e == E::eieBigEndianUnicodeOx) {
      // Only the two UTF-16 forms are tried again with Auto. The bytes are the same as before, so
      // a difference here can only come from the detection.
      auto autoDst = EmptyLike(*src);
      ImportText(*autoDst, bytes, [](TDataSetTextImporterOx& im) { im.SetEncoding(E::eieAutoOx); });
      EXPECT_EQ(Dump(*autoDst), Dump(*src));
    }
  }
}

TEST(TextImporterRoundTrip, AnsiAndAsciiKeepWhatTheyCanHold) {
  auto src = MakeTable({{"Text", TFieldType::ftString, 40}}, {{TVariant("caf\u00E9 \u20AC5")}, {TVariant("\u0416x")}});
  // Each pass uses one encoding on both sides, so the expected loss happens in the export and the
  // import has to read the question marks back as plain text.
  for (E e : {E::eieANSIOx, E::eieAutoOx, E::eieASCIIOx}) {
    auto dst = EmptyLike(*src);
    ImportText(*dst, ExportText(*src, [e](TDataSetTextExporterOx& ex) { ex.SetEncoding(e); }),
               [e](TDataSetTextImporterOx& im) { im.SetEncoding(e); });
    // A character the encoding lacks becomes one question mark. ANSI and Auto keep the e-acute and
    // the euro sign and lose only the Cyrillic letter, while ASCII loses all three, turning the
    // first value into "caf? ?5".
    EXPECT_EQ(Dump(*dst), e == E::eieASCIIOx ? "caf? ?5|\n?x|\n" : "caf\u00E9 \u20AC5|\n?x|\n") << EncodingName(e);
  }
  // A UTF-8 file with a mark reads right under Auto.
  auto dst = EmptyLike(*src);
  // The mark must be taken off before the title is matched, or the first column name would no
  // longer equal the field name "Text".
  ImportText(*dst, "\xEF\xBB\xBFText\r\ncaf\xC3\xA9\r\n", [](TDataSetTextImporterOx& im) { im.SetEncoding(E::eieAutoOx); });
  EXPECT_EQ(Dump(*dst), "caf\u00E9|\n");
}

TEST(TextImporterRoundTrip, EveryValueKindUnderADecimalCommaLocale) {
  // The settings are changed through a global function, so the old ones are kept here and put back
  // in the last step. Other tests format and parse under the same settings.
  const TFormatSettings keep = FormatSettings();
  SetFormatSettings(TFormatSettings::FromLocale("de_DE"));
  auto src = MakeTable({{"I", TFieldType::ftInteger},
                        {"Big", TFieldType::ftLargeint},
                        {"F", TFieldType::ftFloat},
                        {"C", TFieldType::ftCurrency},
                        {"B", TFieldType::ftBCD, 4},
                        {"X", TFieldType::ftFMTBcd, 6},
                        {"D", TFieldType::ftDate},
                        {"T", TFieldType::ftTime},
                        {"DT", TFieldType::ftDateTime},
                        {"L", TFieldType::ftBoolean},
                        {"M", TFieldType::ftMemo},
                        {"Bin", TFieldType::ftBlob}});
  // The seed is fixed, so a failing run can be repeated with the same data.
  std::mt19937 rng(42);
  for (int i = 0; i < 50; ++i) {
    src->Append();
    // The cast turns large unsigned results into negative numbers, so both signs occur. Dividing
    // by 3 keeps the values within about 715 million either side of zero.
    src->FieldByName("I")->SetAsInteger(static_cast<int>(rng()) / 3);
    // A 32-bit number shifted by 31 stays below 2^63, so it cannot overflow. Subtracting 5 fills
    // the low bits, and the larger values then need more than the 53 bits a double holds, so a
    // detour through floating point would show.
    src->FieldByName("Big")->SetAsLargeInt((static_cast<std::int64_t>(rng()) << 31) - 5);
    // The exponent runs from -40 to 39, giving very small and very large numbers of either sign.
    // Dump prints floats in the shortest form that reads back exactly, so even a lost last bit
    // fails the comparison.
    src->FieldByName("F")->SetAsFloat(std::ldexp(static_cast<double>(rng()) - 2e9, static_cast<int>(rng() % 80) - 40));
    src->FieldByName("C")->SetAsCurrency(TCurrency::FromRaw(static_cast<std::int64_t>(rng()) - 2000000000));
    // The comma is the decimal separator of the German settings made above. The four decimals fill
    // the scale of 4 given to the field.
    src->FieldByName("B")->SetAsString(std::to_string(static_cast<int>(rng() % 100000) - 50000) + ",0625");
    // Gives four to six decimals, such as -0,0007 or -0,000999, within the field's scale of 6. The
    // whole part is zero, so the minus sign has no digit before the comma to go with and is easily
    // lost.
    src->FieldByName("X")->SetAsString("-0,000" + std::to_string(rng() % 1000));
    // Days stop at 28 so that each month and year combination is a valid date.
    src->FieldByName("D")->SetAsDateTime(EncodeDate(1900 + static_cast<int>(rng() % 200), 1 + static_cast<int>(rng() % 12), 1 + static_cast<int>(rng() % 28)));
    src->FieldByName("T")->SetAsDateTime(EncodeTime(static_cast<int>(rng() % 24), static_cast<int>(rng() % 60), static_cast<int>(rng() % 60), 0));
    src->FieldByName("DT")->SetAsDateTime(EncodeDateTime(2024, 2, 29, static_cast<int>(rng() % 24), 7, 9, 0));
    src->FieldByName("L")->SetAsBoolean(rng() % 2);
    // Every fifth memo stays null, and the others hold a bare line feed that the export has to
    // quote.
    if (i % 5) src->FieldByName("M")->SetAsString("memo " + std::to_string(i) + "\nline 2");
    // Every third blob stays null. The others are i bytes long, each byte being i * 7 cut to eight
    // bits: for i = 49 that is 343, stored as 87.
    if (i % 3) src->FieldByName("Bin")->SetAsBytes(TBytes(static_cast<std::size_t>(i), static_cast<Byte>(i * 7)));
    src->Post();
  }
  for (TBinaryAsTextOx form : {TBinaryAsTextOx::btBase64Ox, TBinaryAsTextOx::btHexOx}) {
    auto dst = EmptyLike(*src);
    const std::string text = ExportText(*src, [form](TDataSetTextExporterOx& ex) { ex.SetBinaryAsText(form); });
    ImportText(*dst, text, [form](TDataSetTextImporterOx& im) { im.SetBinaryAsText(form); });
    EXPECT_EQ(Dump(*dst), Dump(*src));
    // No value or field name in the table contains a comma of its own, so one found in the text
    // can only be a decimal separator taken from the German settings. The default formats must not
    // depend on those settings.
    EXPECT_EQ(text.find(','), std::string::npos) << "a locale separator leaked";
  }
  // With comma formats both ways, and packed date formats.
  auto dst = EmptyLike(*src);
  ImportText(*dst,
             ExportText(*src,
                        [](TDataSetTextExporterOx& ex) {
                          // A decimal comma does not clash with the value delimiter, which is a
                          // semicolon here.
                          ex.ExportFormats().DecimalSeparator = ",";
                          ex.ExportFormats().DateFormat = "YYYYMMDD";
                          ex.ExportFormats().DateTimeFormat = "YYYYMMDD HHNNSS";
                          ex.ExportFormats().TimeFormat = "HHNNSS";
                        }),
             [](TDataSetTextImporterOx& im) {
               // No date-time format is set on this side, although the export wrote DT in a packed
               // form such as "20240229 130709". The comparison below needs that text to be read
               // correctly as well.
               im.ImportFormats().DecimalSeparator = ",";
               im.ImportFormats().DateFormat = "YYYYMMDD";
               im.ImportFormats().TimeFormat = "HHNNSS";
             });
  EXPECT_EQ(Dump(*dst), Dump(*src));
  SetFormatSettings(keep);
}

TEST(TextImporterLines, LineBreakStylesAndDetection) {
  auto people = [] { return MakeTable({{"A", TFieldType::ftString, 10}, {"B", TFieldType::ftString, 10}}); };
  struct Case {
    const char* Text;
    // Detection decides what a lone CR or LF means. In the fourth case it settles on CR LF, so the
    // LF between "a" and "b" stays in the value instead of starting a new record.
    bool Detect;
    const char* Dump;
  } cases[] = {
      {"A;B\nx;1\ny;2\n", false, "x|1|\ny|2|\n"},
      {"A;B\r\nx;1\r\ny;2", false, "x|1|\ny|2|\n"},
      {"A;B\rx;1\ry;2\r", true, "x|1|\ny|2|\n"},  // a lone-CR file
      {"A;B\r\nx;a\nb\r\n", true, "x|a\nb|\n"},   // CR LF file: a bare LF is part of the value
      {"A;B\n\nx;1\n\n", false, "x|1|\n"},        // empty lines are skipped
      {"A;B\n\"x\r\n;y\";\"2\n\"\n", false, "x\r\n;y|2\n|\n"},
  };
  // Each case gets a fresh table, since imports append. The second case also ends without a line
  // break, and its last record must still arrive.
  for (const Case& c : cases) {
    auto t = people();
    ImportText(*t, c.Text, [&](TDataSetTextImporterOx& im) { im.SetLineBreakAutoDetect(c.Detect); });
    EXPECT_EQ(Dump(*t), c.Dump) << c.Text;
  }
}

TEST(TextImporterFixed, SubstringsTrimmedAndTheLastTakesTheRest) {
  auto src = MakeTable({{"Name", TFieldType::ftString, 10}, {"City", TFieldType::ftString, 20}},
                       {{TVariant("abc"), TVariant("Rome")}, {TVariant("Z\u00FCrich"), TVariant("Z\u00FCrich long")}});
  // One generic lambda fills both the exporter's and the importer's map, which are separate types,
  // so the two sides cannot drift apart in their positions.
  auto map = [](auto& m) {
    // The last two arguments are the start column and the width. Name covers columns 0 to 5 and
    // City starts at 10, so columns 6 to 9 belong to no field and are written as blanks.
    m.Add("Name", "", 0, 6);
    m.Add("City", "", 10, 5);
  };
  const std::string text = ExportText(*src, [&](TDataSetTextExporterOx& ex) {
    ex.SetValueSeparationStyle(TValueSeparationStyleOx::vssFixedPositionAndSizeOx);
    map(ex.FieldsMap());
  });
  EXPECT_EQ(text, "Name      City \r\nabc       Rome \r\nZ\u00FCrich    Z\u00FCric\r\n");
  auto dst = EmptyLike(*src);
  // The width of the last field does not limit the import: City has width 5, yet the added line
  // delivers all of "very long tail".
  ImportText(*dst, text + "ab        very long tail\r\n", [&](TDataSetTextImporterOx& im) {
    im.SetValueSeparationStyle(TValueSeparationStyleOx::vssFixedPositionAndSizeOx);
    map(im.FieldsMap());
  });
  EXPECT_EQ(Dump(*dst), "abc|Rome|\nZ\u00FCrich|Z\u00FCric|\nab|very long tail|\n");
}

// Returns the message of a failed import, or "no error", which matches none of the expected texts.
// Only ETextFileErrorOx is caught, so an exception of an unrelated type fails the calling test.
// Passing a table lets the caller look at its state after the failure.
std::string ImportError(const std::string& text, const std::function<void(TDataSetTextImporterOx&)>& setup,
                        TDataSet* into = nullptr) {
  auto own = MakeTable({{"ID", TFieldType::ftInteger}, {"Name", TFieldType::ftString, 10}});
  try {
    ImportText(into ? *into : *own, text, setup);
  } catch (const ETextFileErrorOx& e) {
    return e.what();
  }
  return "no error";
}

TEST(TextImporterErrors, FieldMapAndTitleTexts) {
  auto fixed = [](TDataSetTextImporterOx& im) { im.SetValueSeparationStyle(TValueSeparationStyleOx::vssFixedPositionAndSizeOx); };
  EXPECT_EQ(ImportError("x\n", fixed), "FieldsMap should be defined before import");
  EXPECT_EQ(ImportError("x\n",
                        [&](TDataSetTextImporterOx& im) {
                          // ID takes columns 0 to 4 and Name would start at 3, inside it. The map
                          // is refused as a whole, whatever the data line holds.
                          fixed(im);
                          im.FieldsMap().Add("ID", "", 0, 5);
                          im.FieldsMap().Add("Name", "", 3, 5);
                        }),
            "Field 'Name' has small FileFieldPos value which cause overlapping of previous values during export of fields.");
  EXPECT_EQ(ImportError("x\n",
                        [](TDataSetTextImporterOx& im) {
                          // File names are compared without regard to case, so "Key" and "key"
                          // collide. The message quotes the spelling of the first entry.
                          im.FieldsMap().Add("ID", "Key", 0);
                          im.FieldsMap().Add("Name", "key", 1);
                        }),
            "FieldMap has two identical FileFieldName 'Key' in different positions.");
  EXPECT_EQ(ImportError("ID;Nome\n1;a\n", {}), "Unknown field name 'Nome'.");
  EXPECT_EQ(ImportError("ID\n1\n",
                        [](TDataSetTextImporterOx& im) {
                          im.FieldsMap().Add("ID");
                          im.FieldsMap().Add("Name");
                        }),
            "File contains less number of fields than expected by FieldMap.");
  // The title has as many columns as the map has entries, so the count check passes and the name
  // check fails instead. The short data line is never reached, because the title is settled first.
  EXPECT_EQ(ImportError("ID;Nome\n1\n",
                        [](TDataSetTextImporterOx& im) {
                          im.FieldsMap().Add("ID");
                          im.FieldsMap().Add("Name");
                        }),
            "Unknown field name 'Nome'.");
}

TEST(TextImporterTitle, NamesMatchWithoutCaseAndUnknownNamesCanBeHandled) {
  auto t = MakeTable({{"ID", TFieldType::ftInteger}, {"Name", TFieldType::ftString, 10}});
  std::vector<std::string> unknown;
  ImportText(*t, "extra;name;id;Other\nz;Ann;1;q\n", [&](TDataSetTextImporterOx& im) {
    im.OnUnknownFieldName = [&](TDataSetTextImporterOx*, const String& name, String& field, bool& handled) {
      unknown.push_back(name);
      // A name reported as handled with no field chosen is skipped: the "z" under "extra" goes
      // nowhere. For "Other" the handler names a field, so Name first receives "Ann" and then "q".
      handled = true;
      if (name == "Other") field = "Name";  // read Other into Name as well (last write wins)
    };
  });
  EXPECT_EQ(unknown, (std::vector<std::string>{"extra", "Other"}));
  EXPECT_EQ(Dump(*t), "1|q|\n");
  // A map picks columns by file name in any order; without a title line by position.
  auto u = MakeTable({{"ID", TFieldType::ftInteger}, {"Name", TFieldType::ftString, 10}});
  // This table is not emptied between the three imports that follow. Each one appends its record,
  // which is why the final dump has three lines.
  ImportText(*u, "N;I\nBo;2\n", [](TDataSetTextImporterOx& im) {
    im.FieldsMap().Add("ID", "I");
    im.FieldsMap().Add("Name", "N");
  });
  ImportText(*u, "x;Cy;3\n", [](TDataSetTextImporterOx& im) {
    im.SetIsFirstLineFieldNames(false);
    // Name is tied to column 1. ID has no position and takes the column after the entry before it,
    // column 2, so it reads "3" and the "x" in column 0 is ignored.
    im.FieldsMap().Add("Name", "", 1);
    im.FieldsMap().Add("ID");
  });
  // With neither a title nor a map, the values go to the fields in table order.
  ImportText(*u, "4;Di\n", [](TDataSetTextImporterOx& im) { im.SetIsFirstLineFieldNames(false); });
  EXPECT_EQ(Dump(*u), "2|Bo|\n3|Cy|\n4|Di|\n");
}

TEST(TextImporterRecords, LimitsAndEvents) {
  const std::string text = "ID;Name\n1;a\n2;b\n3;c\n";
  // A count of 0 imports nothing and -1 means no limit. The title line is not counted, so a count
  // of 2 gives two records.
  for (auto [count, expected] : std::vector<std::pair<int, const char*>>{{2, "1|a|\n2|b|\n"}, {0, ""}, {-1, "1|a|\n2|b|\n3|c|\n"}}) {
    auto t = MakeTable({{"ID", TFieldType::ftInteger}, {"Name", TFieldType::ftString, 10}});
    ImportText(*t, text, [count](TDataSetTextImporterOx& im) { im.SetImportRecordsCount(count); });
    EXPECT_EQ(Dump(*t), expected) << count;
  }
  auto t = MakeTable({{"ID", TFieldType::ftInteger}, {"Name", TFieldType::ftString, 10}});
  std::string order;
  ImportText(*t, text, [&](TDataSetTextImporterOx& im) {
    im.OnStartImport = [&](TDataSetTextImporterOx*) { order += "start "; };
    im.OnFinishImport = [&](TDataSetTextImporterOx*) { order += "finish"; };
    im.OnImportTitle = [&](TDataSetTextImporterOx* s, const String& line, bool& p) {
      order += "title(" + line + ") ";
      // Setting the flag tells the importer that the step is done, so the handler has to call the
      // default itself or the columns would stay unassigned.
      s->DefaultImportTitle(line);
      p = true;
    };
    im.OnParseLine = [&](TDataSetTextImporterOx* s, const String& line, std::vector<String>& values, bool& p) {
      order += std::to_string(s->CurrentLine()) + " ";
      s->DefaultParseLine(line, values);
      p = true;
    };
    // Runs between parsing and writing. The "a" becomes "a!" here and "a!?" once the field handler
    // below has added its own mark.
    im.OnParseValues = [](TDataSetTextImporterOx*, std::vector<String>& values) { values[1] += "!"; };
    im.OnWriteRecord = [](TDataSetTextImporterOx* s, const std::vector<String>& values, bool& p) {
      if (values[0] == "2") {
        // The importer has already begun a record when this event comes. The handler discards it
        // and begins another, which it leaves open for the importer to post. As the flag skips the
        // normal field writes, Name stays null.
        s->DataSet()->Cancel();  // this record is dropped by the handler
        s->DataSet()->Append();
        s->DataSet()->FieldByName("ID")->SetAsInteger(20);
        p = true;
      }
    };
    im.OnWriteFieldValue = [](TDataSetTextImporterOx*, TImportFieldsMapItemOx*, TField* f, const TVariant& v, bool& p) {
      // For other fields the flag stays false and the importer writes the value itself.
      if (f->FieldName() == "Name") {
        f->SetAsString(v.AsString() + "?");
        p = true;
      }
    };
  });
  EXPECT_EQ(order, "start title(ID;Name) 2 3 4 finish");
  EXPECT_EQ(Dump(*t), "1|a!?|\n20|<null>|\n3|c!?|\n");
}

TEST(TextImporterFailures, AFailingRecordIsCancelledAndNamesLineAndField) {
  auto t = MakeTable({{"ID", TFieldType::ftInteger}, {"Name", TFieldType::ftString, 10}});
  const std::string text = "ID;Name\n1;a\n\"multi\nline\";b\nx;c\n";
  EXPECT_EQ(ImportError("ID;Name\n1;a\n2;b\nzz;c\n4;d\n", {}, t.get()), "Line 4, field 'ID': 'zz' is not a valid integer value");
  // The half-filled record must be cancelled before the error leaves the importer, or the table
  // would remain in insert state and the next import into it would start there.
  EXPECT_EQ(t->State(), TDataSetState::dsBrowse);
  EXPECT_EQ(Dump(*t), "1|a|\n2|b|\n");
  // Line numbers count the lines inside quoted values.
  EXPECT_EQ(ImportError("ID;Name\n1;\"a\nb\"\n2\n", {}, t.get()), "Line 4, field 'Name': the line has 1 value(s), the field needs value 2");
  EXPECT_EQ(Dump(*t), "1|a|\n2|b|\n1|a\nb|\n");
  // The error handler may replace a value or let the failure stand.
  auto u = MakeTable({{"ID", TFieldType::ftInteger}, {"Name", TFieldType::ftString, 10}});
  std::vector<std::string> errors;
  ImportText(*u, "ID;Name\n1;a\nzz;b\n", [&](TDataSetTextImporterOx& im) {
    im.OnParseImportValueError = [&](TDataSetTextImporterOx*, TImportFieldsMapItemOx* item, TField*, const String& text,
                                     const String& error, TVariant& value, bool& accept) {
      errors.push_back(item->DataSetFieldName() + ":" + text + ":" + error);
      value = TVariant(-1);
      // Accepting makes the importer store the replacement and go on with the record, so "b" is
      // still written to Name.
      accept = true;
    };
  });
  // The handler receives the bare message. The line and field prefix appears only in the error
  // raised when the failure stands.
  EXPECT_EQ(errors, std::vector<std::string>{"ID:zz:'zz' is not a valid integer value"});
  EXPECT_EQ(Dump(*u), "1|a|\n-1|b|\n");
  EXPECT_EQ(ImportError("ID;Name\n1;a\nzz;b\n",
                        [](TDataSetTextImporterOx& im) {
                          // A handler that leaves the accept flag alone changes nothing, and the
                          // import fails as it would without one.
                          im.OnParseImportValueError = [](TDataSetTextImporterOx*, TImportFieldsMapItemOx*, TField*, const String&,
                                                          const String&, TVariant&, bool&) {};
                        }),
            "Line 3, field 'ID': 'zz' is not a valid integer value");
  // A text longer than the field is refused, not cut; the handler may accept a shortened one.
  EXPECT_EQ(ImportError("ID;Name\n1;abcdefghijk\n", {}),
            "Line 2, field 'Name': 'abcdefghijk' is longer than the 10 characters the field holds");
  auto w = MakeTable({{"ID", TFieldType::ftInteger}, {"Name", TFieldType::ftString, 10}});
  ImportText(*w, "ID;Name\n1;abcdefghijk\n", [](TDataSetTextImporterOx& im) {
    im.OnParseImportValueError = [](TDataSetTextImporterOx*, TImportFieldsMapItemOx*, TField*, const String& text, const String&,
                                    TVariant& value, bool& accept) {
      // Nine characters and the tilde make exactly the 10 the field holds.
      value = TVariant(text.substr(0, 9) + "~");
      accept = true;
    };
  });
  EXPECT_EQ(Dump(*w), "1|abcdefghi~|\n");
  // A value the field refuses (out of its range) fails the same way.
  EXPECT_EQ(ImportError("ID;Name\n99999999999;a\n", {}).substr(0, 20), "Line 2, field 'ID': ");
}

TEST(TextImporterFile, ReadsAFileAndRefusesAMissingOne) {
  testkit::TempDir dir;
  auto src = TrickyTable();
  TDataSetTextExporterOx ex;
  ex.SetDataSet(src.get());
  ex.SetEncoding(E::eieBigEndianUnicodeOx);
  ex.ExportToFile(dir.File("t.txt"));
  auto dst = EmptyLike(*src);
  TDataSetTextImporterOx im;
  im.SetDataSet(dst.get());
  // No encoding was set on this importer, so its default setting has to recognise the big-endian
  // UTF-16 file.
  im.ImportFromFile(dir.File("t.txt"));
  EXPECT_EQ(Dump(*dst), Dump(*src));
  EXPECT_THROW(im.ImportFromFile(dir.File("missing.txt")), EFOpenError);
}

}  // namespace
}  // namespace ox::testing

namespace ox::testing {
namespace {

// Random bytes rich in the characters the reader and parser act on, in every encoding and both
// layouts: each import either succeeds or raises one of our errors, and never reads out of
// bounds (the sanitizer build runs this too).
TEST(TextImporterRobustness, RandomInputEndsInRecordsOrAnError) {
  std::mt19937 rng(7);
  // The bytes can combine into byte-order marks (FE FF), a valid UTF-8 pair (C3 A9), stray
  // continuation bytes, UTF-16 surrogates and UTF-7 shift sequences, next to quotes, delimiters,
  // line breaks and zero bytes.
  const std::string alphabet = std::string("ab;\"\r\n +-/'=\xC3\xA9\xFE\xFF\x80\xD8", 19) + std::string(1, '\0');
  for (int i = 0; i < 400; ++i) {
    std::string bytes;
    // The length runs from 0 to 199, so empty input can occur too.
    const std::size_t len = rng() % 200;
    for (std::size_t k = 0; k < len; ++k) bytes += alphabet[rng() % alphabet.size()];
    const E e = static_cast<E>(rng() % 7);
    const bool fixed = rng() % 3 == 0;
    auto t = MakeTable({{"A", TFieldType::ftString, 10}, {"B", TFieldType::ftInteger}});
    try {
      ImportText(*t, bytes, [&](TDataSetTextImporterOx& im) {
        im.SetEncoding(e);
        im.SetLineBreakAutoDetect(rng() % 2);
        im.SetIsFirstLineFieldNames(rng() % 2);
        if (fixed) {
          im.SetValueSeparationStyle(TValueSeparationStyleOx::vssFixedPositionAndSizeOx);
          im.FieldsMap().Add("A", "", -1, 3);
          im.FieldsMap().Add("B", "", -1, 2);
        }
      });
    } catch (const ETextFileErrorOx&) {
    }
    // Holds after success and after failure alike: no import may leave a record open. An exception
    // of an unrelated type would pass the catch above and fail the test.
    EXPECT_EQ(t->State(), TDataSetState::dsBrowse);
  }
}

}  // namespace
}  // namespace ox::testing
