// Regressions of issue 16, faults that independent tests found in the table: a post whose filter
// raises, refused files that replaced the good table, the filter text after a refused
// expression, and the name a failed save reports. Each case checks that the table, its store
// and its change log are what they were before the failing call.
#include <gtest/gtest.h>

#include <filesystem>

#include "MemTableTestKit.h"
#include "TempDir.h"
#include "orvex/platform/core/Stream.h"
#include "orvex/platform/db/NumericFields.h"

namespace ox::testing {
namespace {

// The store's records with their update status, and the change log, as one text.
std::string StoreText(TCustomMemTableOx& t) {
  std::string out;
  TRecordsListOx* list = t.MemTableData()->RecordsList();
  for (int r = 0; r < list->Count(); ++r) {
    for (const TVariant& v : list->GetRec(r)->Data()) out += (v.IsNull() ? String("null") : v.AsString()) + ",";
    out += "s" + std::to_string(static_cast<int>(list->GetRec(r)->UpdateStatus())) + ";";
  }
  int logged = 0;
  for (auto* r : list->DeltaList()) logged += r != nullptr;
  return out + " log " + std::to_string(logged) + " fields " + std::to_string(t.MemTableData()->DataStruct()->Count());
}

String MessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "(no exception)";
}

std::unique_ptr<TMemTableOx> Numbers() {
  return MakeTable({{"I", TFieldType::ftInteger}, {"S", TFieldType::ftString, 8}},
                   {{TVariant(1), TVariant("a")}, {TVariant(2), TVariant("b")}, {TVariant(3), TVariant("c")}});
}

// ---- a post whose filter raises ------------------------------------------------------------

// The record is written, so the post succeeds; the filter's error goes to the table's error
// reporting and the record, which its filter could not accept, is not shown.
TEST(MemTablePostFilterError, EditIsWrittenAndTheErrorReported) {
  for (bool cached : {false, true})
    for (bool handler : {false, true}) {
      SCOPED_TRACE(std::to_string(cached) + std::to_string(handler));
      auto t = Numbers();
      t->SetCachedUpdates(cached);
      t->SetFilter("10 / (I - 100) < 0");
      t->SetFiltered(true);
      ASSERT_EQ(t->RecordCount(), 3);
      std::vector<String> errors;
      if (handler)
        t->OnError = [&](TCustomMemTableOx*, std::exception_ptr e) {
          errors.push_back(MessageOf([&] { std::rethrow_exception(e); }));
        };
      t->Edit();
      t->FieldByName("I")->SetAsInteger(100);
      EXPECT_NO_THROW(t->Post());
      EXPECT_EQ(t->State(), TDataSetState::dsBrowse);
      if (handler) {
        EXPECT_EQ(errors, std::vector<String>{"Division by zero"});
        EXPECT_FALSE(t->LastError());
      } else {
        ASSERT_TRUE(t->LastError());
        EXPECT_EQ(MessageOf([&] { std::rethrow_exception(t->LastError()); }), "Division by zero");
      }
      EXPECT_EQ(t->MemTableData()->RecordsList()->GetRec(0)->Data()[0].AsInteger(), 100);
      EXPECT_EQ(t->RecordCount(), 2);
      EXPECT_EQ(Column(*t, "I"), "2,3");
      EXPECT_EQ(t->HasCachedChanges(), cached);
    }
}

TEST(MemTablePostFilterError, WithoutAHandlerTheErrorIsKeptNotRaised) {
  auto t = Numbers();
  t->SetFilter("10 / (I - 100) < 0");
  t->SetFiltered(true);
  t->Append();
  t->FieldByName("I")->SetAsInteger(100);
  t->FieldByName("S")->SetAsString("new");
  EXPECT_NO_THROW(t->Post());
  EXPECT_EQ(t->State(), TDataSetState::dsBrowse);
  ASSERT_TRUE(t->LastError());
  EXPECT_EQ(MessageOf([&] { std::rethrow_exception(t->LastError()); }), "Division by zero");
  // In the store, not in the view, and no row of the view stands for it.
  EXPECT_EQ(t->MemTableData()->RecordsList()->Count(), 4);
  EXPECT_EQ(t->RecordCount(), 3);
  EXPECT_EQ(Column(*t, "I"), "1,2,3");
  // Changing the filter shows it again.
  t->SetFilter("I > 2");
  EXPECT_EQ(Column(*t, "I"), "3,100");
}

// A post refused before the record is written leaves everything as it was, and Cancel gives
// the old values back.
TEST(MemTablePostFilterError, RefusedPostChangesNothingAndCancelRestores) {
  auto t = Numbers();
  t->SetCachedUpdates(true);
  t->IndexDefs().Add("ixI", "I", {TIndexOption::ixUnique});
  t->Close();
  t->Open();
  t->SetFilter("10 / (I - 100) < 0");
  t->SetFiltered(true);
  const std::string before = StoreText(*t);
  t->Edit();
  t->FieldByName("I")->SetAsInteger(3);  // taken
  EXPECT_THROW(t->Post(), Exception);
  EXPECT_EQ(t->State(), TDataSetState::dsEdit);
  EXPECT_EQ(StoreText(*t), before);
  t->Cancel();
  EXPECT_EQ(t->FieldByName("I")->AsInteger(), 1);
  EXPECT_EQ(Column(*t, "I"), "1,2,3");
  EXPECT_EQ(StoreText(*t), before);
}

// ---- refused files ---------------------------------------------------------------------------

String Saved(TMemTableOx& t) {
  TMemoryStream s;
  t.SaveToStream(s, TDfmStreamFormatOx::dfmTextOx);
  return String(reinterpret_cast<const char*>(s.Bytes().data()), s.Bytes().size());
}

String Replace(String text, const String& from, const String& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, String::npos) << from;
  if (at != String::npos) text.replace(at, from.size(), to);
  return text;
}

struct TRefusedFile {
  const char* Name;
  String Text;
  const char* Message;
};

std::vector<TRefusedFile> RefusedFiles() {
  auto src = MakeTable({{"a", TFieldType::ftInteger}, {"b", TFieldType::ftString, 4}}, {{TVariant(7), TVariant("x")}});
  const String good = Saved(*src);
  TMemTableOx bcd;
  bcd.FieldDefs().Add("C", TFieldType::ftBCD, 2)->SetPrecision(8);
  bcd.CreateDataSet();
  return {
      {"no fields", "object MemTableData: TMemTableDataOx\n  object DataStruct: TMTDataStructOx\n  end\nend\n",
       "MemTable doesn't have data."},
      {"duplicate name", Replace(good, "FieldName = 'b'", "FieldName = 'a'"), "Duplicate field name 'a'"},
      {"negative precision", Replace(Saved(bcd), "Precision = 8", "Precision = -2"), "Invalid precision -2 for field 'C'"},
  };
}

TEST(MemTableRefusedFile, OpenTableKeepsItsRecordsStructureAndChangeLog) {
  for (const TRefusedFile& file : RefusedFiles()) {
    SCOPED_TRACE(file.Name);
    auto t = Numbers();
    t->SetCachedUpdates(true);
    t->Edit();
    t->FieldByName("S")->SetAsString("edited");
    t->Post();
    t->Next();
    const std::string before = StoreText(*t);
    TMemoryStream in;
    in.Write(file.Text.data(), static_cast<std::int64_t>(file.Text.size()));
    in.SetPosition(0);
    EXPECT_EQ(MessageOf([&] { t->LoadFromStream(in); }), file.Message);
    EXPECT_TRUE(t->Active());
    EXPECT_EQ(StoreText(*t), before);
    EXPECT_EQ(t->RecNo(), 2);
    EXPECT_EQ(Column(*t, "S"), "edited,b,c");
    EXPECT_TRUE(t->HasCachedChanges());
  }
}

TEST(MemTableRefusedFile, ClosedTableRefusesWhatAnOpenOneRefuses) {
  testkit::TempDir dir;
  for (const TRefusedFile& file : RefusedFiles()) {
    SCOPED_TRACE(file.Name);
    auto t = Numbers();
    t->Close();
    const std::string before = StoreText(*t);
    const std::string path = dir.File("refused.dfm");
    {
      TFileStream out(path, TFileMode::fmCreate);
      out.Write(file.Text.data(), static_cast<std::int64_t>(file.Text.size()));
    }
    EXPECT_EQ(MessageOf([&] { t->LoadFromFile(path); }), file.Message);
    EXPECT_FALSE(t->Active());
    EXPECT_EQ(StoreText(*t), before);
    t->Open();
    EXPECT_EQ(Column(*t, "I"), "1,2,3");
  }
}

// A file every table could open, refused by this table's own unique index on reopening: the
// old store comes back to the table and to a table sharing it.
TEST(MemTableRefusedFile, RefusalOnReopenPutsTheOldStoreBack) {
  auto t = Numbers();
  t->IndexDefs().Add("ixI", "I", {TIndexOption::ixUnique});
  t->Close();
  t->Open();
  t->SetCachedUpdates(true);
  t->Edit();
  t->FieldByName("S")->SetAsString("edited");
  t->Post();
  t->Last();
  TMemTableOx shared;
  shared.SetExternalMemData(t.get());
  shared.Open();
  const std::string before = StoreText(*t);
  auto twice = MakeTable({{"I", TFieldType::ftInteger}, {"S", TFieldType::ftString, 8}},
                         {{TVariant(5), TVariant("x")}, {TVariant(5), TVariant("y")}});
  TMemoryStream in;
  twice->SaveToStream(in, TDfmStreamFormatOx::dfmBinaryOx);
  in.SetPosition(0);
  EXPECT_EQ(MessageOf([&] { t->LoadFromStream(in); }).rfind("Unique key violation", 0), 0u);
  EXPECT_TRUE(t->Active());
  EXPECT_TRUE(shared.Active());
  EXPECT_EQ(StoreText(*t), before);
  EXPECT_EQ(t->RecNo(), 3);
  EXPECT_EQ(Column(*t, "S"), "edited,b,c");
  EXPECT_EQ(Column(shared, "S"), "edited,b,c");
  EXPECT_EQ(t->MemTableData(), shared.MemTableData());
}

// ---- currency over its whole range --------------------------------------------------------

TEST(MemTableCurrency, EveryDigitReachesTheStoreAndTheFile) {
  auto t = MakeTable({{"C", TFieldType::ftCurrency}});
  TField* c = t->FieldByName("C");
  const std::int64_t raws[] = {123456789012345678, INT64_MAX, INT64_MIN, -5};
  for (std::int64_t raw : raws) {
    t->Append();
    c->SetAsCurrency(TCurrency::FromRaw(raw));
    t->Post();
    t->Append();
    c->SetValue(TVariant(TCurrency::FromRaw(raw)));
    t->Post();
  }
  t->Append();
  c->SetAsString("12345678901234.5678");
  t->Post();
  t->Append();
  c->SetValue(TVariant(TDecimal::Parse("-922337203685477.5808")));
  t->Post();
  t->Append();
  c->SetAsFloat(0.25);  // a double still goes the floating-point way
  t->Post();
  const std::vector<std::int64_t> want = {123456789012345678, 123456789012345678, INT64_MAX, INT64_MAX, INT64_MIN,
                                          INT64_MIN, -5, -5, 123456789012345678, INT64_MIN, 2500};
  auto stored = [](TCustomMemTableOx& table) {
    std::vector<std::int64_t> out;
    TRecordsListOx* list = table.MemTableData()->RecordsList();
    for (int r = 0; r < list->Count(); ++r) {
      EXPECT_EQ(list->GetRec(r)->Data()[0].VarType(), TVarType::varCurrency);
      out.push_back(list->GetRec(r)->Data()[0].AsCurrency().Value);
    }
    return out;
  };
  EXPECT_EQ(stored(*t), want);
  t->First();
  EXPECT_EQ(c->AsCurrency().Value, 123456789012345678);
  for (auto format : {TDfmStreamFormatOx::dfmBinaryOx, TDfmStreamFormatOx::dfmTextOx}) {
    TMemoryStream s;
    t->SaveToStream(s, format);
    s.SetPosition(0);
    TMemTableOx loaded;
    loaded.LoadFromStream(s);
    EXPECT_EQ(stored(loaded), want);
  }
}

// ---- filter text and failed saves ------------------------------------------------------------

TEST(MemTableFilterText, RefusedExpressionLeavesTheFilterInForce) {
  auto t = Numbers();
  t->SetFilter("I > 1");
  t->SetFiltered(true);
  EXPECT_THROW(t->SetFilter("I >"), Exception);
  EXPECT_EQ(t->Filter(), "I > 1");
  EXPECT_TRUE(t->Filtered());
  EXPECT_EQ(Column(*t, "I"), "2,3");
  // A text set while unfiltered is parsed when filtering starts; refused then, nothing changes.
  t->SetFiltered(false);
  t->SetFilter("S = ");
  EXPECT_EQ(t->Filter(), "S = ");
  EXPECT_THROW(t->SetFiltered(true), Exception);
  EXPECT_FALSE(t->Filtered());
  EXPECT_EQ(Column(*t, "I"), "1,2,3");
  t->SetFilter("I < 3");
  t->SetFiltered(true);
  EXPECT_EQ(Column(*t, "I"), "1,2");
}

TEST(MemTableFiles, FailedSaveNamesTheFileAsked) {
  testkit::TempDir dir;
  auto t = Numbers();
  const std::string path = (dir.Path() / "missing" / "file.dfm").string();
  const String message = MessageOf([&] { t->SaveToFile(path, TDfmStreamFormatOx::dfmBinaryOx); });
  EXPECT_NE(message.find("\"" + path + "\""), String::npos) << message;
  EXPECT_EQ(message.find(".tmp"), String::npos) << message;
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "missing"));
}

// A currency field the program made itself keeps every digit too, not only the table's own.
TEST(MemTableCurrency, AFieldTheProgramMadeKeepsEveryDigit) {
  TMemTableOx t;
  auto* c = new TCurrencyField(&t);
  c->SetFieldName("C");
  t.CreateDataSet();
  const std::int64_t raws[] = {123456789012345678, INT64_MAX, INT64_MIN};
  for (std::int64_t raw : raws) {
    t.Append();
    c->SetAsCurrency(TCurrency::FromRaw(raw));
    t.Post();
  }
  t.Append();
  c->SetAsString("12345678901234.5678");
  t.Post();
  std::vector<std::int64_t> got;
  for (t.First(); !t.Eof(); t.Next()) got.push_back(c->AsCurrency().Value);
  EXPECT_EQ(got, (std::vector<std::int64_t>{123456789012345678, INT64_MAX, INT64_MIN, 123456789012345678}));
}

}  // namespace
}  // namespace ox::testing
