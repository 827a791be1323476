// Table files and transfer: text and binary round trips of every field class, a golden text
// form, the failure cases that must leave files and tables as they were, and the copies between
// tables and datasets.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>

#include "MemTableTestKit.h"
#include "TempDir.h"
#include "orvex/platform/core/Stream.h"
#include "orvex/platform/db/ArrayDataSet.h"

namespace ox::testing {
namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every row as text, value kinds included, so a round trip that changes a kind shows.
std::string Dump(TMemTableOx& t) {
  std::string out;
  TRecordsListOx* list = t.MemTableData()->RecordsList();
  for (int r = 0; r < list->Count(); ++r) {
    for (const TVariant& v : list->GetRec(r)->Data()) {
      out += VarTypeName(v.VarType());
      out += "=";
      out += v.IsNull() ? "null" : (v.VarType() == TVarType::varBytes ? std::to_string(v.AsBytes().size()) + "b" : v.AsString());
      out += "|";
    }
    out += static_cast<char>('0' + static_cast<int>(list->GetRec(r)->UpdateStatus()));
    out += "\n";
  }
  return out;
}

std::unique_ptr<TMemTableOx> EveryKind() {
  auto t = std::make_unique<TMemTableOx>();
  auto& d = t->FieldDefs();
  d.Add("Id", TFieldType::ftAutoInc);
  d.Add("Str", TFieldType::ftString, 10);
  d.Add("Wide", TFieldType::ftWideString, 10);
  d.Add("Int", TFieldType::ftInteger);
  d.Add("Big", TFieldType::ftLargeint);
  d.Add("Flt", TFieldType::ftFloat);
  d.Add("Cur", TFieldType::ftCurrency);
  d.Add("Bcd", TFieldType::ftBCD, 2)->SetPrecision(10);
  d.Add("Fmt", TFieldType::ftFMTBcd, 4)->SetPrecision(20);
  d.Add("Day", TFieldType::ftDate);
  d.Add("Stamp", TFieldType::ftDateTime);
  d.Add("Ts", TFieldType::ftTimeStamp);
  d.Add("TsOff", TFieldType::ftTimeStampOffset);
  d.Add("Flag", TFieldType::ftBoolean);
  d.Add("Memo", TFieldType::ftMemo);
  d.Add("Blob", TFieldType::ftBlob);
  d.Add("Guid", TFieldType::ftGuid, 38);
  d.Add("Small", TFieldType::ftSmallint);
  d.Add("Clock", TFieldType::ftTime);
  d.Add("WMemo", TFieldType::ftWideMemo);
  d.Add("Raw", TFieldType::ftBytes, 4);
  d.Add("Any", TFieldType::ftVariant);
  t->CreateDataSet();
  t->AutoIncrement().SetInitValue(100);
  t->AutoIncrement().SetStep(1);
  t->AutoIncrement().Reset();
  TSQLTimeStamp ts{2024, 2, 29, 13, 45, 30, 123};
  TSQLTimeStampOffset off{2024, 2, 29, 13, 45, 30, 456, 2, 30};
  t->AppendRecord({TVariant::Null(), TVariant("a\"b'c"), TVariant::FromUString("\xC3\xA9t\xC3\xA9"), TVariant(-7),
                   TVariant(static_cast<long long>(1) << 40), TVariant(0.1), TVariant("12.3456").AsCurrency(),
                   TVariant("99.99"), TVariant(TDecimal::Parse("12345.6789")), TVariant::FromDateTime(45000),
                   TVariant::FromDateTime(45000.5), TVariant(ts), TVariant(off), TVariant(true),
                   TVariant("line1\r\nline2 'quoted' \"twice\""), TVariant::FromBytes(TBytes{0, 1, 0, 255}),
                   TVariant("{00000000-0000-0000-0000-000000000001}"), TVariant(-12), TVariant::FromDateTime(0.75),
                   TVariant::FromUString("\xE2\x82\xAC\n\"x\""), TVariant::FromBytes(TBytes{9, 0, 9, 0}), TVariant(2.5)});
  t->AppendRecord({TVariant::Null(), TVariant(""), TVariant::FromUString(""), TVariant::Null(), TVariant::Null(),
                   TVariant::Null(), TVariant::Null(), TVariant::Null(), TVariant::Null(), TVariant::Null(),
                   TVariant::Null(), TVariant::Null(), TVariant::Null(), TVariant(false), TVariant(""),
                   TVariant::Null(), TVariant::Null(), TVariant::Null(), TVariant::Null(), TVariant::FromUString(""),
                   TVariant::Null(), TVariant("text in a variant")});
  return t;
}

TEST(MemTableFiles, RoundTripsInBothForms) {
  testkit::TempDir dir;
  for (auto format : {TDfmStreamFormatOx::dfmTextOx, TDfmStreamFormatOx::dfmBinaryOx}) {
    SCOPED_TRACE(static_cast<int>(format));
    auto t = EveryKind();
    std::string before = Dump(*t);
    std::string file = dir.File("t.dfm");
    t->SaveToFile(file, format);
    TMemTableOx loaded;
    loaded.LoadFromFile(file);
    EXPECT_FALSE(loaded.Active());
    loaded.Open();
    EXPECT_EQ(Dump(loaded), before);
    EXPECT_FALSE(loaded.HasCachedChanges());
    EXPECT_EQ(loaded.AutoIncrement().CurValue(), 102);
    EXPECT_EQ(loaded.FieldByName("Str")->Size(), 10);
    EXPECT_TRUE(loaded.FieldByName("Wide")->IsNull() == false);
    loaded.Next();
    EXPECT_FALSE(loaded.FieldByName("Str")->IsNull());  // an empty text is not null
    EXPECT_TRUE(loaded.FieldByName("Int")->IsNull());
    // Loading into an open table keeps it open, with the new store.
    t->LoadFromFile(file);
    EXPECT_TRUE(t->Active());
    EXPECT_EQ(Dump(*t), before);
  }
}

TEST(MemTableFiles, GoldenTextForm) {
  auto t = MakeTable({{"ID", TFieldType::ftInteger}, {"Name", TFieldType::ftWideString, 8}},
                     {{TVariant(1), TVariant::FromUString("Ann")}, {TVariant(2), TVariant::Null()}});
  TMemoryStream s;
  t->SaveToStream(s, TDfmStreamFormatOx::dfmTextOx);
  std::string text(reinterpret_cast<const char*>(s.Bytes().data()), s.Bytes().size());
  EXPECT_EQ(text, Slurp(std::string(OX_MEMTABLE_GOLDEN_DIR) + "/two_rows.txt"));
}

// A binary file of every field class written by an earlier version of the library: it must load
// as the table it was saved from, and saving it again must give it back byte for byte, also
// after a trip through the text form.
TEST(MemTableFiles, GoldenBinaryFileLoadsAndSavesUnchanged) {
  const std::string golden = std::string(OX_MEMTABLE_GOLDEN_DIR) + "/every_kind.bin";
  TMemTableOx loaded;
  loaded.LoadFromFile(golden);
  loaded.Open();
  EXPECT_EQ(Dump(loaded), Dump(*EveryKind()));
  EXPECT_EQ(loaded.AutoIncrement().CurValue(), 102);
  TMemoryStream binary;
  loaded.SaveToStream(binary, TDfmStreamFormatOx::dfmBinaryOx);
  const std::string bytes(reinterpret_cast<const char*>(binary.Bytes().data()), binary.Bytes().size());
  EXPECT_EQ(bytes, Slurp(golden));
  TMemoryStream text;
  loaded.SaveToStream(text, TDfmStreamFormatOx::dfmTextOx);
  text.SetPosition(0);
  TMemTableOx fromText;
  fromText.LoadFromStream(text);
  TMemoryStream again;
  fromText.SaveToStream(again, TDfmStreamFormatOx::dfmBinaryOx);
  EXPECT_EQ(again.Bytes(), binary.Bytes());
}

// The same golden file read by hand, byte by byte, from the documented layout of the binary
// stream alone ("OXS1", then objects of flags, class, name, properties ended by a u32 zero;
// texts are a u32 length and UTF-8; a value is its kind code, the kind plus one, and payload):
// a fault that writer and reader share cannot hide here.
TEST(MemTableFiles, GoldenBinaryFileDecodedByHand) {
  const std::string bytes = Slurp(std::string(OX_MEMTABLE_GOLDEN_DIR) + "/every_kind.bin");
  std::size_t at = 0;
  auto need = [&](std::size_t n) {
    if (at + n > bytes.size()) throw std::runtime_error("the file ends at " + std::to_string(at));
  };
  auto u8 = [&] {
    need(1);
    return static_cast<unsigned char>(bytes[at++]);
  };
  auto little = [&](int n) {
    need(static_cast<std::size_t>(n));
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= std::uint64_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    at += static_cast<std::size_t>(n);
    return v;
  };
  auto text = [&] {
    const auto n = static_cast<std::size_t>(little(4));
    need(n);
    std::string t = bytes.substr(at, n);
    at += n;
    return t;
  };
  auto object = [&](const char* cls, const char* name) {
    EXPECT_EQ(u8(), 0x80) << cls;  // the object flag, neither inherited nor inline
    EXPECT_EQ(text(), cls);
    EXPECT_EQ(text(), name);
  };

  ASSERT_EQ(bytes.substr(0, 4), "OXS1");
  at = 4;
  object("TMemTableDataOx", "MemTableData");
  EXPECT_EQ(text(), "AutoIncCurValue");
  EXPECT_EQ(u8(), 3);  // vaInt8
  EXPECT_EQ(static_cast<signed char>(u8()), 102);
  EXPECT_EQ(little(4), 0u);  // no more properties
  object("TMTDataStructOx", "DataStruct");
  EXPECT_EQ(little(4), 0u);
  object("TMTNumericDataFieldOx", "Id");
  EXPECT_EQ(text(), "FieldName");
  EXPECT_EQ(u8(), 0x0b);  // vaString
  EXPECT_EQ(text(), "Id");
  EXPECT_EQ(text(), "NumericDataType");
  EXPECT_EQ(u8(), 0x0e);  // vaIdent
  EXPECT_EQ(text(), "fdtAutoIncOx");
  EXPECT_EQ(little(4), 0u);
  EXPECT_EQ(u8(), 0);  // no children

  // The records follow the field definitions: the first row's leading values.
  const std::string records = std::string("\x0e\0\0\0", 4) + "TRecordsListOx";
  const std::size_t list = bytes.find(records);
  ASSERT_NE(list, std::string::npos);
  at = list - 1;
  object("TRecordsListOx", "RecordsList");
  EXPECT_EQ(text(), "Data");
  EXPECT_EQ(u8(), 2);  // vaList: the rows
  EXPECT_EQ(u8(), 2);  // vaList: the first row
  EXPECT_EQ(u8(), 3);  // Id, vaInt8
  EXPECT_EQ(static_cast<signed char>(u8()), 100);
  EXPECT_EQ(u8(), 0x0b);  // Str, vaString
  EXPECT_EQ(text(), "a\"b'c");
  EXPECT_EQ(u8(), 0x0c);  // Wide, vaWString
  EXPECT_EQ(text(), "\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(u8(), 3);  // Int, vaInt8
  EXPECT_EQ(static_cast<signed char>(u8()), -7);
  EXPECT_EQ(u8(), 6);  // Big, vaInt64
  EXPECT_EQ(little(8), std::uint64_t(1) << 40);
  EXPECT_EQ(u8(), 7);  // Flt, vaExtended: an IEEE double
  const std::uint64_t bits = little(8);
  double flt = 0;
  std::memcpy(&flt, &bits, sizeof flt);
  EXPECT_EQ(flt, 0.1);
}

TEST(MemTableFiles, EmptyTableWritesNoData) {
  auto t = MakeTable({{"ID", TFieldType::ftInteger}});
  TMemoryStream s;
  t->SaveToStream(s, TDfmStreamFormatOx::dfmTextOx);
  std::string text(reinterpret_cast<const char*>(s.Bytes().data()), s.Bytes().size());
  EXPECT_EQ(text.find("Data ="), std::string::npos);
  EXPECT_NE(text.find("DataStruct"), std::string::npos);
  s.SetPosition(0);
  TMemTableOx loaded;
  loaded.LoadFromStream(s);
  loaded.Open();
  EXPECT_EQ(loaded.RecordCount(), 0);
  EXPECT_EQ(loaded.FieldCount(), 1);
}

TEST(MemTableFiles, BadInputLeavesTheTable) {
  testkit::TempDir dir;
  auto source = EveryKind();
  std::string file = dir.File("good.dfm");
  source->SaveToFile(file, TDfmStreamFormatOx::dfmTextOx);
  std::string good = Slurp(file);
  auto t = MakeTable({{"X", TFieldType::ftInteger}}, {{TVariant(1)}, {TVariant(2)}});
  std::mt19937 rng(7);
  TBytes noise(300);
  for (auto& b : noise) b = static_cast<Byte>(rng());
  TMemoryStream random;
  random.Write(noise.data(), static_cast<std::int64_t>(noise.size()));
  random.SetPosition(0);
  try {
    t->LoadFromStream(random);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Invalid stream format.");
  }
  for (std::size_t cut : {good.size() / 2, good.size() - 5}) {
    TMemoryStream truncated;
    truncated.Write(good.data(), static_cast<std::int64_t>(cut));
    truncated.SetPosition(0);
    EXPECT_THROW(t->LoadFromStream(truncated), Exception);
    EXPECT_TRUE(t->Active());
    EXPECT_EQ(Column(*t, "X"), "1,2");
  }
  // A save that fails half-way leaves the previous file byte for byte.
  source->MemTableData()->RecordsList()->GetRec(1)->SetDataValue(3, TDataValueVersionOx::dvvValueOx, TVariant());
  EXPECT_THROW(source->SaveToFile(file, TDfmStreamFormatOx::dfmTextOx), Exception);
  EXPECT_EQ(Slurp(file), good);
  int files = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.Path())) ++files;
  EXPECT_EQ(files, 1);  // no temporary left behind
}

TEST(MemTableTransfer, AppendFromAnotherTable102Times) {
  auto source = MakeTable({{"ID", TFieldType::ftInteger}, {"Name", TFieldType::ftString, 5}},
                          {{TVariant(1), TVariant("a")}, {TVariant(2), TVariant("b")}, {TVariant(3), TVariant("c")}});
  source->SetFilter("ID <> 2");
  source->SetFiltered(true);
  TMemTableOx t;
  EXPECT_EQ(t.LoadFromMemTableOx(source.get(), 0, {}, TLoadMode::lmCopyStructureOnly), 0);
  t.Open();
  t.EmptyTable();
  for (int i = 0; i < 102; ++i) EXPECT_EQ(t.LoadFromMemTableOx(source.get(), 0, {}, TLoadMode::lmAppend), 2);
  EXPECT_EQ(t.RecordCount(), 204);
  EXPECT_EQ(t.LoadFromMemTableOx(source.get(), 0, {TMemTableLoadOptionOx::tloDisregardFilterOx}, TLoadMode::lmCopy), 3);
  EXPECT_EQ(Column(t, "ID"), "1,2,3");
}

TEST(MemTableTransfer, StructureOnlyCopiesPresentation) {
  auto source = MakeTable({{"ID", TFieldType::ftInteger}, {"Name", TFieldType::ftString, 5}}, {{TVariant(1), TVariant("a")}});
  source->FieldByName("Name")->SetDisplayLabel("Full name");
  source->FieldByName("Name")->SetAlignment(TAlignment::taCenter);
  source->FieldByName("ID")->SetVisible(false);
  TMemTableOx t;
  EXPECT_EQ(t.LoadFromMemTableOx(source.get(), 0, {TMemTableLoadOptionOx::tloOpenOnLoad}, TLoadMode::lmCopyStructureOnly), 0);
  ASSERT_TRUE(t.Active());
  EXPECT_EQ(t.RecordCount(), 0);
  EXPECT_EQ(t.FieldByName("Name")->DisplayLabel(), "Full name");
  EXPECT_EQ(t.FieldByName("Name")->Alignment(), TAlignment::taCenter);
  EXPECT_FALSE(t.FieldByName("ID")->Visible());
}

TEST(MemTableTransfer, SelfAndSharedStoresAreRefused) {
  auto t = MakeTable({{"ID", TFieldType::ftInteger}}, {{TVariant(1)}, {TVariant(2)}});
  EXPECT_EQ(t->SaveToDataSet(t.get(), 0), 0);
  EXPECT_THROW(t->LoadFromMemTableOx(t.get(), 0, {}, TLoadMode::lmCopy), EInvalidOperation);
  EXPECT_THROW(t->LoadFromDataSet(t.get(), 0, false, TLoadMode::lmCopy), EInvalidOperation);
  EXPECT_EQ(Column(*t, "ID"), "1,2");
  TMemTableOx shared;
  shared.SetExternalMemData(t.get());
  shared.Open();
  EXPECT_THROW(shared.LoadFromMemTableOx(t.get(), 0, {}, TLoadMode::lmCopy), EInvalidOperation);
  // Appending a table's own rows through a shared store copies a snapshot and ends.
  EXPECT_EQ(t->SaveToDataSet(&shared, 0), 2);
  EXPECT_EQ(Column(*t, "ID"), "1,2,1,2");
}

TEST(MemTableTransfer, FromAndToPlainDatasets) {
  TArrayDataSet src;
  src.FieldDefs().Add("ID", TFieldType::ftInteger);
  src.FieldDefs().Add("Name", TFieldType::ftString, 8);
  for (int i = 1; i <= 5; ++i) src.AppendRow({TVariant(i), TVariant("r" + std::to_string(i))});
  TMemTableOx t;
  EXPECT_EQ(t.LoadFromDataSet(&src, 0, false, TLoadMode::lmCopy), 5);
  EXPECT_FALSE(src.Active());  // closed again
  EXPECT_EQ(t.RecNo(), 1);
  EXPECT_EQ(t.UpdateStatus(), TUpdateStatus::usUnmodified);
  src.Open();
  src.SetRecNo(4);
  t.SetCachedUpdates(true);
  EXPECT_EQ(t.LoadFromDataSet(&src, 3, true, TLoadMode::lmAppend), 2);  // from the current record
  EXPECT_EQ(Column(t, "ID"), "1,2,3,4,5,4,5");
  t.Last();
  EXPECT_EQ(t.UpdateStatus(), TUpdateStatus::usInserted);
  TArrayDataSet dest;
  dest.FieldDefs().Add("Name", TFieldType::ftString, 8);
  EXPECT_EQ(t.SaveToDataSet(&dest, 0), 7);
  EXPECT_EQ(dest.RecordCount(), 7);
  EXPECT_EQ(dest.FieldByName("Name")->AsString(), "r1");
}

}  // namespace
}  // namespace ox::testing
