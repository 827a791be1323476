// Packed record values: every value kind comes back as it went in (kind and value), through the
// layout itself, through a store that outgrows a record's room in a structure change, and the
// bytes a loaded record costs stay within their bound.
#include <gtest/gtest.h>
#include <malloc.h>

#include "StoreTestKit.h"
#include "orvex/data/MTDataStructOx.h"
#include "orvex/data/RecordLayoutOx.h"
#include "orvex/data/RecordsListOx.h"
#include "orvex/data/RecordsViewOx.h"

namespace ox::testing {
namespace {

struct KindCase {
  TVarType Kind;
  TVariant Value;
};

std::vector<KindCase> KindCases() {
  TSQLTimeStamp ts{};
  ts.Year = 2024;
  ts.Month = 2;
  ts.Day = 29;
  ts.Hour = 13;
  return {
      {TVarType::varShortInt, TVariant(static_cast<std::int8_t>(-7))},
      {TVarType::varByte, TVariant(static_cast<std::uint8_t>(250))},
      {TVarType::varSmallint, TVariant(static_cast<std::int16_t>(-32768))},
      {TVarType::varWord, TVariant(static_cast<std::uint16_t>(65535))},
      {TVarType::varInteger, TVariant(static_cast<std::int32_t>(-2147483647 - 1))},
      {TVarType::varLongWord, TVariant(static_cast<std::uint32_t>(4294967295u))},
      {TVarType::varInt64, TVariant(static_cast<long long>(-9000000000000000000LL))},
      {TVarType::varUInt64, TVariant(static_cast<unsigned long long>(18000000000000000000ULL))},
      {TVarType::varCurrency, TVariant(TCurrency::FromRaw(-922337203685477580LL))},
      {TVarType::varBoolean, TVariant(true)},
      {TVarType::varSingle, TVariant(1.5f)},
      {TVarType::varDouble, TVariant(-0.1)},
      {TVarType::varDate, TVariant::FromDateTime(45000.75)},
      {TVarType::varUString, TVariant(String("fifteen bytes!!"))},  // exactly the inline room
      {TVarType::varUString, TVariant(String("sixteen bytes!!!"))},
      {TVarType::varString, TVariant::FromAnsiString(String(300, 'a'))},
      {TVarType::varOleStr, TVariant::FromOleStr("Grüße")},
      {TVarType::varUString, TVariant(String())},
      {TVarType::varBytes, TVariant::FromBytes(TBytes{0, 1, 255})},
      {TVarType::varSQLTimeStamp, TVariant(ts)},
      {varVariantOx, TVariant(String("any kind at all, held whole"))},
  };
}

void ExpectSame(const TVariant& got, const TVariant& want, const String& what) {
  EXPECT_EQ(got.VarType(), want.VarType()) << what;
  EXPECT_TRUE(VarSameValue(got, want) || (got.IsEmpty() && want.IsEmpty())) << what;
}

TEST(RecordLayout, EveryKindNullAndEmptyComeBackAsStored) {
  const std::vector<KindCase> cases = KindCases();
  std::vector<TVarType> kinds;
  for (const KindCase& c : cases) kinds.push_back(c.Kind);
  const TRecordLayoutOx layout(kinds);
  std::vector<std::byte> block(layout.Size());
  layout.Init(block.data());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_TRUE(layout.Get(block.data(), i).IsNull()) << i;
    EXPECT_TRUE(layout.IsNull(block.data(), i)) << i;
  }
  // Neighbours must not bleed into each other: set all, then read all.
  for (std::size_t i = 0; i < cases.size(); ++i) layout.Set(block.data(), i, cases[i].Value);
  for (std::size_t i = 0; i < cases.size(); ++i) ExpectSame(layout.Get(block.data(), i), cases[i].Value, std::to_string(i));
  // Long texts give way to short ones and back; null and empty stay apart.
  for (std::size_t i = 0; i < cases.size(); ++i) layout.Set(block.data(), i, TVariant());
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_TRUE(layout.Get(block.data(), i).IsEmpty()) << i;
  for (std::size_t i = 0; i < cases.size(); i += 2) layout.Set(block.data(), i, TVariant::Null());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(layout.Get(block.data(), i).IsNull(), i % 2 == 0) << i;
    layout.Set(block.data(), i, cases[(i + 1) % cases.size()].Kind == cases[i].Kind ? cases[(i + 1) % cases.size()].Value : cases[i].Value);
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const KindCase& next = cases[(i + 1) % cases.size()];
    ExpectSame(layout.Get(block.data(), i), next.Kind == cases[i].Kind ? next.Value : cases[i].Value, std::to_string(i));
  }
  layout.Destroy(block.data());
}

TEST(RecordLayout, AValueOfAnotherKindIsConvertedOrRefusedLeavingTheSlot) {
  const TRecordLayoutOx layout({TVarType::varInteger, TVarType::varUString});
  std::vector<std::byte> block(layout.Size());
  layout.Init(block.data());
  layout.Set(block.data(), 0, TVariant(String("42")));
  ExpectSame(layout.Get(block.data(), 0), TVariant(static_cast<std::int32_t>(42)), "text into integer");
  EXPECT_THROW(layout.Set(block.data(), 0, TVariant(String("forty-two"))), Exception);
  ExpectSame(layout.Get(block.data(), 0), TVariant(static_cast<std::int32_t>(42)), "after a refusal");
  layout.Set(block.data(), 1, TVariant(7));
  ExpectSame(layout.Get(block.data(), 1), TVariant(String("7")), "integer into text");
  std::string_view view;
  ASSERT_TRUE(layout.TextView(block.data(), 1, view));
  EXPECT_EQ(view, "7");
  EXPECT_FALSE(layout.TextView(block.data(), 0, view));
  layout.Destroy(block.data());
}

TEST(RecordLayout, ValuesSurviveAStructureChangeThatOutgrowsTheRecordsRoom) {
  TStoreFixture fx;
  fx.Int("ID");
  fx.Add({TVariant(1)});
  fx.Add({TVariant(2)});
  TMemoryRecordOx* first = fx.List().GetRec(0);
  // Three more fields: the values no longer fit after the record and move out of it, while
  // the record itself (which views and bookmarks point at) stays where it is.
  fx.Str("Name", 200);
  auto* any = fx.Struct().CreateField<TMTVariantDataFieldOx>();
  any->SetFieldName("Any");
  fx.Int("Big", TFieldType::ftLargeint);
  ASSERT_EQ(fx.List().GetRec(0), first);
  EXPECT_EQ(fx.Column(0), (std::vector<String>{"1", "2"}));
  EXPECT_EQ(fx.Column(1), (std::vector<String>{"null", "null"}));
  fx.Edit(0, 1, TVariant(String(100, 'x')));
  fx.Edit(1, 2, TVariant(3.5));
  fx.Edit(1, 3, TVariant(static_cast<long long>(1) << 40));
  EXPECT_EQ(fx.Column(1), (std::vector<String>{String(100, 'x'), "null"}));
  ExpectSame(fx.List().GetValue(1, 2), TVariant(3.5), "variant field");
  EXPECT_EQ(fx.Column(3), (std::vector<String>{"null", "1099511627776"}));
  // And back to one field: the values return into the record's own room.
  fx.Struct().RemoveField(fx.Struct().DataFields(3));
  fx.Struct().RemoveField(fx.Struct().DataFields(2));
  fx.Struct().RemoveField(fx.Struct().DataFields(1));
  EXPECT_EQ(fx.Column(0), (std::vector<String>{"1", "2"}));
  EXPECT_EQ(fx.List().GetRec(0)->ValueCount(), 1u);
}

TEST(RecordLayout, OnlyAChangedRecordKeepsItsOldValues) {
  TStoreFixture fx;
  fx.Int("ID");
  fx.Str("Name");
  fx.List().SetCachedUpdates(true);
  fx.Fetch({TVariant(1), TVariant(String("one"))});
  fx.Fetch({TVariant(2), TVariant(String("two"))});
  fx.Edit(1, 1, TVariant(String("deux")));
  EXPECT_EQ(fx.List().GetRec(0)->OldData(), nullptr);
  ASSERT_NE(fx.List().GetRec(1)->OldData(), nullptr);
  EXPECT_EQ((*fx.List().GetRec(1)->OldData())[1].AsString(), "two");
  EXPECT_EQ(fx.List().GetRec(1)->UpdateIndex(), 0);
  fx.List().CancelUpdates();
  EXPECT_EQ(fx.List().GetRec(1)->OldData(), nullptr);
  EXPECT_EQ(fx.List().GetRec(1)->UpdateIndex(), -1);
  EXPECT_EQ(fx.Column(1), (std::vector<String>{"one", "two"}));
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPlainMalloc = false;
#else
constexpr bool kPlainMalloc = true;
#endif

std::size_t HeapBytes() {
  const struct mallinfo2 mi = mallinfo2();
  return mi.uordblks + mi.hblkhd;
}

TEST(RecordLayout, ALoadedRecordOfFiveFieldsCostsAtMost92BytesWithItsView) {
  if (!kPlainMalloc) GTEST_SKIP() << "the sanitizer's allocator does not report to mallinfo2";
  // The table of the memory benchmark: integer, text (14 bytes, every fifth null), float,
  // date-time, boolean, and a view over it without order or filter, as a table opened from a
  // file has. Where the bound comes from: the record is a 32-byte header with its 40 bytes of
  // packed values, cut from the list's blocks without an allocator header (72), plus 8 for the
  // list's pointer: 80, and up to 12 more for the unused end of the last block and the
  // allocator's rounding of the blocks (88.4 measured); the view shows the store as it is and
  // keeps nothing per record. Before the values were packed it was 331 (a 96-byte record, five
  // 32-byte variants in a vector of their own and a 64-byte block for the text), and the view
  // added 56 more (a 40-byte node and two lists of pointers).
  constexpr int kRecords = 1 << 17;  // a power of two: the list's array holds no spare room
  auto fill = [](TStoreFixture& fx, TRecordsViewOx& view, int records) {
    view.SetDataObject(fx.store.get());
    fx.Int("ID");
    fx.Str("Name", 24);
    fx.Int("Amount", TFieldType::ftFloat);
    fx.Struct().CreateField<TMTDateTimeDataFieldOx>()->SetFieldName("Day");
    fx.Struct().CreateField<TMTBooleanDataFieldOx>()->SetFieldName("Flag");
    const std::size_t before = HeapBytes();
    fx.List().BeginUpdate();
    for (int i = 0; i < records; ++i)
      fx.List().FetchValues({TVariant(i), i % 5 == 0 ? TVariant::Null() : TVariant("Customer " + std::to_string(10000 + i)),
                             TVariant(i * 0.25), TVariant::FromDateTime(45000.0 + i), TVariant(i % 2 == 0)});
    fx.List().EndUpdate();
    return static_cast<double>(HeapBytes() - before) / records;
  };
  {
    // What the first use of conversions and formats sets up once is no part of a record.
    TStoreFixture warmUp;
    TRecordsViewOx warmUpView;
    fill(warmUp, warmUpView, 16);
  }
  TStoreFixture fx;
  TRecordsViewOx view;
  const double perRecord = fill(fx, view, kRecords);
  EXPECT_LE(perRecord, 92.0) << perRecord << " bytes a record";
  ASSERT_EQ(view.ViewItemsCount(), kRecords);
  EXPECT_EQ(view.GetValue(kRecords - 1, 1).AsString(), "Customer " + std::to_string(10000 + kRecords - 1));
  // An order needs a node per record: the view makes them and still shows every record.
  view.SetSortOrder("ID DESC");
  ASSERT_EQ(view.ViewItemsCount(), kRecords);
  EXPECT_EQ(view.GetViewRecord(0), fx.List().GetRec(kRecords - 1));
  view.SetDataObject(nullptr);
}

}  // namespace
}  // namespace ox::testing
