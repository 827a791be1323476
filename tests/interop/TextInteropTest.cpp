// Focus: our dataset text files against third-party tools. Python's csv reader splits our export
// into exactly the expected fields in every encoding it knows; what Python's csv writer writes
// imports into equal records; iconv decodes every encoding we write, UTF-7 included, to the
// same text. The tools run as child processes without a shell.
#include <gtest/gtest.h>

#include "interop/InteropKit.h"
#include "kit/TempDir.h"
#include "memtable/MemTableTestKit.h"
#include "orvex/impexp/DataSetTextExporterOx.h"
#include "orvex/impexp/DataSetTextImporterOx.h"

namespace ox::testing {
namespace {

using E = TExportImportEncodingOx;
using namespace interop;

const std::vector<std::string>& Tricky() {
  static const std::vector<std::string> v = {
      "plain", "two words", "a;b", "say \"hi\"", "l1\nl2", "l1\rl2", "l1\r\nl2", "", "\"", " lead", "trail ",
      "caf\u00E9 \u20AC", "\u00C4rger \u0416", "\U0001F600 end", "=SUM(A1)", "'quoted", "+1", "tab\there",
  };
  return v;
}

// The values an encoding can hold: all of them in Unicode, the others only what survives.
std::vector<std::string> Holdable(E e) {
  std::vector<std::string> out;
  for (const std::string& s : Tricky())
    if (DecodeText(EncodeText(s, e), e) == s) out.push_back(s);
  return out;
}

std::unique_ptr<TMemTableOx> Table(const std::vector<std::string>& values) {
  auto t = MakeTable({{"ID", TFieldType::ftInteger}, {"Text", TFieldType::ftString, 40}});
  int id = 1;
  for (const std::string& s : values) t->AppendRecord({TVariant(id++), s.empty() ? TVariant::Null() : TVariant(s)});
  t->First();
  return t;
}

std::string Export(TDataSet& ds, E e) {
  TDataSetTextExporterOx ex;
  ex.SetDataSet(&ds);
  ex.SetEncoding(e);
  TStringStream out;
  ex.ExportToStream(out);
  return out.DataString();
}

class TextInterop : public ::testing::Test {
 protected:
  testkit::TempDir dir_;
  const std::string tool_ = std::string(OX_INTEROP_DIR) + "/csvtool.py";
};

TEST_F(TextInterop, PythonCsvReaderReadsOurExportInEveryEncoding) {
  const std::pair<E, const char*> encodings[] = {{E::eieUTF8Ox, "utf-8"},     {E::eieUTF7Ox, "utf-7"},
                                                 {E::eieUnicodeOx, "utf-16"}, {E::eieBigEndianUnicodeOx, "utf-16"},
                                                 {E::eieANSIOx, "cp1252"},    {E::eieASCIIOx, "ascii"}};
  for (const auto& [e, pythonName] : encodings) {
    SCOPED_TRACE(EncodingName(e));
    const std::vector<std::string> values = Holdable(e);
    ASSERT_GE(values.size(), 15u);
    auto t = Table(values);
    const std::string file = dir_.File("ours.csv"), rows = dir_.File("rows.txt");
    WriteFile(file, Export(*t, e));
    ASSERT_EQ(RunProgram({OX_PYTHON3, tool_, "read", file, pythonName, ";", rows}), 0);
    Rows expected = {{"ID", "Text"}};
    for (std::size_t i = 0; i < values.size(); ++i) {
      const std::string& v = values[i];
      // Text starting like a formula carries the leading apostrophe that keeps spreadsheets off it.
      const bool escaped = !v.empty() && (v[0] == '=' || v[0] == '+');
      expected.push_back({std::to_string(i + 1), escaped ? "'" + v : v});
    }
    EXPECT_EQ(DecodeRows(ReadFile(rows)), expected);
  }
}

TEST_F(TextInterop, PythonCsvWriterOutputImportsIntoEqualRecords) {
  Rows rows = {{"ID", "Text"}};
  for (std::size_t i = 0; i < Tricky().size(); ++i) rows.push_back({std::to_string(i + 1), Tricky()[i]});
  const std::string in = dir_.File("rows.txt"), file = dir_.File("python.csv");
  WriteFile(in, EncodeRows(rows));
  ASSERT_EQ(RunProgram({OX_PYTHON3, tool_, "write", in, ";", file}), 0);
  auto t = MakeTable({{"ID", TFieldType::ftInteger}, {"Text", TFieldType::ftString, 40}});
  TDataSetTextImporterOx im;
  im.SetDataSet(t.get());
  im.SetEncoding(E::eieUTF8Ox);
  im.SetEscapeFormulas(false);  // Python writes values as they are
  im.ImportFromFile(file);
  Rows got;
  t->First();
  while (!t->Eof()) {
    got.push_back({t->FieldByName("ID")->AsString(), t->FieldByName("Text")->AsString()});
    t->Next();
  }
  EXPECT_EQ(got, Rows(rows.begin() + 1, rows.end()));
}

TEST_F(TextInterop, IconvDecodesEveryEncodingWeWrite) {
  const std::pair<E, const char*> encodings[] = {{E::eieUTF8Ox, "UTF-8"},   {E::eieUTF7Ox, "UTF-7"},
                                                 {E::eieUnicodeOx, "UTF-16"}, {E::eieBigEndianUnicodeOx, "UTF-16"},
                                                 {E::eieANSIOx, "WINDOWS-1252"}, {E::eieAutoOx, "WINDOWS-1252"},
                                                 {E::eieASCIIOx, "ASCII"}};
  for (const auto& [e, iconvName] : encodings) {
    SCOPED_TRACE(EncodingName(e));
    auto t = Table(Holdable(e == E::eieAutoOx ? E::eieANSIOx : e));
    const std::string file = dir_.File("ours.txt"), out = dir_.File("utf8.txt");
    WriteFile(file, Export(*t, e));
    ASSERT_EQ(RunProgram({OX_ICONV, "-f", iconvName, "-t", "UTF-8", file}, out), 0);
    EXPECT_EQ(ReadFile(out), Export(*t, E::eieUTF8Ox));
  }
}

}  // namespace
}  // namespace ox::testing
