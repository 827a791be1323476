// Footer summaries: values, rounding and overflow, incremental corrections without a new pass,
// filter-change detection, external recalculation and handler chaining, each on a memory table
// (view events) and on the array dataset (chained handlers) where both apply.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include <memory>
#include <string>
#include <vector>

#include "orvex/data/MemTableOx.h"
#include "orvex/dbgrid/DBSumListOx.h"
#include "orvex/platform/db/ArrayDataSet.h"
#include "orvex/platform/db/Field.h"

namespace ox {
namespace {

enum class Kind { MemTable, Generic };

// IDs run from 1 in the order of the values, so locating ID n finds the nth value. The memory
// table is created before its rows are added and then rewound, while the array dataset takes its
// rows first and is opened afterwards.
std::unique_ptr<TDataSet> MakeDataSet(Kind kind, const std::vector<TVariant>& values) {
  if (kind == Kind::MemTable) {
    auto t = std::make_unique<TMemTableOx>();
    t->FieldDefs().Add("ID", TFieldType::ftInteger);
    t->FieldDefs().Add("V", TFieldType::ftFloat);
    t->CreateDataSet();
    int id = 1;
    for (const TVariant& v : values) t->AppendRecord({TVariant(id++), v});
    t->First();
    return t;
  }
  auto a = std::make_unique<TArrayDataSet>();
  a->FieldDefs().Add("ID", TFieldType::ftInteger);
  a->FieldDefs().Add("V", TFieldType::ftFloat);
  int id = 1;
  for (const TVariant& v : values) a->AppendRow({TVariant(id++), v});
  a->Open();
  return a;
}

struct Sums {
  // Declared before the producer, so it is destroyed after it and the producer can detach from a
  // dataset that still exists.
  std::unique_ptr<TDataSet> ds;
  TDBSumListProducer producer{nullptr};
  // These four point into the producer's collection and are not deleted here.
  TDBSum* sum = nullptr;
  TDBSum* avg = nullptr;
  TDBSum* count = nullptr;
  TDBSum* countV = nullptr;
  // Goes up with each OnRecalcAll call. A test that expects corrections checks that it stays at 1.
  int passes = 0;
  int changes = 0;

  Sums(Kind kind, const std::vector<TVariant>& values) : ds(MakeDataSet(kind, values)) {
    // Both handlers are installed before the dataset is attached, so the first pass is counted
    // too.
    producer.OnRecalcAll = [this](TObject*) { ++passes; };
    producer.SumListChanged = [this](TObject*) { ++changes; };
    auto& c = producer.SumCollection();
    c.BeginUpdate();
    sum = c.Add();
    sum->SetFieldName("V");
    avg = c.Add();
    avg->SetFieldName("V");
    avg->SetGroupOperation(TGroupOperation::goAvg);
    count = c.Add();
    count->SetGroupOperation(TGroupOperation::goCount);
    countV = c.Add();
    countV->SetGroupOperation(TGroupOperation::goCount);
    countV->SetFieldName("V");
    c.EndUpdate();
    producer.SetDataSet(ds.get());
  }
  TField* V() { return ds->FieldByName("V"); }
  bool Locate(int id) { return ds->Locate("ID", TVariant(id), {}); }
};

class FooterSums : public ::testing::TestWithParam<Kind> {};

TEST_P(FooterSums, ValuesOfAFullPass) {
  Sums s(GetParam(), {TVariant(1.5), TVariant::Null(), TVariant(2.25)});
  // 1.5 + 2.25 = 3.75 gives 37500. The average divides by the two non-null values, 1.875, while
  // the plain count includes the null row.
  EXPECT_EQ(s.sum->SumValue().Value, 37500);
  EXPECT_EQ(s.avg->SumValue().Value, 18750);
  EXPECT_EQ(s.avg->NotNullRecordCount(), 2);
  EXPECT_EQ(s.count->SumValue().Value, 30000);
  EXPECT_EQ(s.countV->SumValue().Value, 20000);
  EXPECT_EQ(s.passes, 1);
  // The lookup ignores the case of the field name, and an empty name finds the count that has no
  // field.
  EXPECT_EQ(s.producer.SumCollection().GetSumByOpAndFName(TGroupOperation::goAvg, "v"), s.avg);
  EXPECT_EQ(s.producer.SumCollection().GetSumByOpAndFName(TGroupOperation::goCount, ""), s.count);
}

TEST_P(FooterSums, EditsInsertsDeletesAndCancelsCorrectWithoutANewPass) {
  Sums s(GetParam(), {TVariant(10.0), TVariant::Null(), TVariant(2.0)});
  ASSERT_EQ(s.passes, 1);
  ASSERT_TRUE(s.Locate(1));
  s.ds->Edit();
  s.V()->SetAsFloat(15);
  s.ds->Post();
  // 10 becomes 15, so the total goes from 12 to 17.
  EXPECT_EQ(s.sum->SumValue().Value, 170000);

  ASSERT_TRUE(s.Locate(2));
  s.ds->Edit();
  s.V()->SetAsFloat(4);
  s.ds->Post();
  // A null that receives a value changes the divisor as well as the sum: 21 over 3 values is 7.
  EXPECT_EQ(s.avg->NotNullRecordCount(), 3);
  EXPECT_EQ(s.avg->SumValue().Value, 70000);
  EXPECT_EQ(s.countV->SumValue().Value, 30000);

  s.ds->Edit();
  s.V()->SetAsFloat(100);
  s.ds->Cancel();
  EXPECT_EQ(s.sum->SumValue().Value, 210000);

  // The default fills V without an assignment by the test, so the sums must take the value from
  // the posted record. The cancelled insert must add neither the 7 nor a row.
  s.V()->SetDefaultExpression("7");
  s.ds->Insert();
  s.ds->FieldByName("ID")->SetAsInteger(4);
  s.ds->Cancel();
  EXPECT_EQ(s.sum->SumValue().Value, 210000);
  EXPECT_EQ(s.count->SumValue().Value, 30000);
  s.ds->Insert();
  s.ds->FieldByName("ID")->SetAsInteger(4);
  s.ds->Post();
  EXPECT_EQ(s.sum->SumValue().Value, 280000);
  EXPECT_EQ(s.count->SumValue().Value, 40000);
  EXPECT_EQ(s.countV->SumValue().Value, 40000);

  ASSERT_TRUE(s.Locate(1));
  s.ds->Delete();
  // The deleted row counts with its edited value: 28 - 15 = 13.
  EXPECT_EQ(s.sum->SumValue().Value, 130000);
  EXPECT_EQ(s.count->SumValue().Value, 30000);
  // Still the pass made on attaching, so the changes above were applied as corrections.
  EXPECT_EQ(s.passes, 1);
  EXPECT_GT(s.changes, 1);
}

TEST_P(FooterSums, AnAbortInTheApplicationsBeforeDeleteKeepsTheSums) {
  Sums s(GetParam(), {TVariant(1.0), TVariant(2.0)});
  // The application's handler was there before the producer took the slot.
  s.producer.SetActive(false);
  s.ds->BeforeDelete = [](TDataSet*) { throw EAbort("no"); };
  s.producer.SetActive(true);
  // The abort comes from the chained handler before the row is gone, so nothing may have been
  // subtracted by then.
  EXPECT_THROW(s.ds->Delete(), EAbort);
  EXPECT_EQ(s.sum->SumValue().Value, 30000);
  EXPECT_EQ(s.count->SumValue().Value, 20000);
}

TEST_P(FooterSums, APostedRecordThatLeavesTheFilterLeavesTheSums) {
  Sums s(GetParam(), {TVariant(10.0), TVariant(20.0), TVariant(30.0)});
  if (GetParam() == Kind::MemTable) {
    s.ds->SetFilter("V > 5");
  } else {
    static_cast<TArrayDataSet*>(s.ds.get())->SetFilterPredicate(
        [](const std::vector<TVariant>& v) { return v[1].IsNull() || v[1].AsDouble() > 5; });
  }
  s.ds->SetFiltered(true);
  s.ds->First();
  EXPECT_EQ(s.sum->SumValue().Value, 600000);
  ASSERT_TRUE(s.Locate(2));
  s.ds->Edit();
  s.V()->SetAsFloat(1);
  s.ds->Post();
  EXPECT_EQ(s.ds->RecordCount(), 2);
  // The whole old value has to go, not the difference of the edit: 60 - 20 = 40, where 60 - 19
  // would give 41.
  EXPECT_EQ(s.sum->SumValue().Value, 400000);
  EXPECT_EQ(s.count->SumValue().Value, 20000);
}

TEST_P(FooterSums, AFilterChangeIsNoticedAtTheNextScrollAndAPlainScrollCostsNoPass) {
  Sums s(GetParam(), {TVariant(1.0), TVariant(2.0), TVariant(3.0)});
  s.ds->Next();
  s.ds->Next();
  EXPECT_EQ(s.passes, 1);
  if (GetParam() == Kind::MemTable) s.ds->SetFilter("V < 3");
  else
    static_cast<TArrayDataSet*>(s.ds.get())->SetFilterPredicate(
        [](const std::vector<TVariant>& v) { return v[1].AsDouble() < 3; });
  s.ds->SetFiltered(true);
  s.ds->First();
  // A lower bound, because a filter switch may cause more than one pass.
  EXPECT_GE(s.passes, 2);
  EXPECT_EQ(s.sum->SumValue().Value, 30000);
  int passes = s.passes;
  s.ds->Next();
  // The cursor moved but the visible rows are the same, so the pass count must not grow.
  EXPECT_EQ(s.passes, passes);
}

TEST_P(FooterSums, HandlersChainInTheirOrderAndComeBackOnDeactivate) {
  Sums s(GetParam(), {TVariant(1.0)});
  s.producer.SetActive(false);
  std::vector<std::string> log;
  s.ds->AfterPost = [&](TDataSet*) { log.push_back("post sum=" + std::to_string(s.sum->SumValue().Value)); };
  s.ds->AfterCancel = [&](TDataSet*) { log.push_back("cancel"); };
  // Activating again puts the producer's handlers in front of the two just assigned.
  s.producer.SetActive(true);
  s.ds->Edit();
  s.V()->SetAsFloat(5);
  s.ds->Post();
  s.ds->Edit();
  s.ds->Cancel();
  // The producer's post work runs before the application's handler sees the sum.
  ASSERT_EQ(log, (std::vector<std::string>{"post sum=50000", "cancel"}));
  s.producer.SetActive(false);
  // Deactivating clears the values, and the log entry below shows the application's handler
  // working alone with a sum of 0.
  EXPECT_EQ(s.sum->SumValue().Value, 0);
  log.clear();
  s.ds->Edit();
  s.ds->Post();
  EXPECT_EQ(log, (std::vector<std::string>{"post sum=0"}));
}

TEST_P(FooterSums, ValuesBeyondTheFixedPointRangeShowAsOverflowNeverWrapped) {
  // 9.0e14 is 9.0e18 in raw units and fits a signed 64-bit value, whose limit is about 9.22e18;
  // two of them do not. The average still fits, so the running total has to be kept wider than the
  // shown value.
  Sums s(GetParam(), {TVariant(9.0e14), TVariant(9.0e14), TVariant(1.0)});
  EXPECT_TRUE(s.sum->Overflowed());
  EXPECT_TRUE(s.sum->SumVariant().IsNull());
  EXPECT_FALSE(s.avg->Overflowed());
  EXPECT_EQ(s.avg->SumValue().Value, 6000000000000003333LL);  // (1.8e19 + 1e4) / 3 in raw units
  ASSERT_TRUE(s.Locate(1));
  s.ds->Delete();
  // Overflow is not sticky: once one large value is deleted, the exact sum of the other two
  // returns.
  EXPECT_FALSE(s.sum->Overflowed());
  EXPECT_EQ(s.sum->SumValue().Value, 9000000000000010000LL);
  ASSERT_TRUE(s.Locate(2));
  s.ds->Edit();
  s.V()->SetAsFloat(1e300);
  s.ds->Post();
  // Here the single value is already out of range, so the average cannot be given either. The
  // record still counts as non-null.
  EXPECT_TRUE(s.sum->Overflowed());
  EXPECT_TRUE(s.avg->Overflowed());
  EXPECT_EQ(s.countV->SumValue().Value, 20000);
}

TEST_P(FooterSums, TheAverageOfNoValuesIsNull) {
  Sums s(GetParam(), {TVariant::Null()});
  EXPECT_TRUE(s.avg->SumVariant().IsNull());
  // A sum over no values is 0, unlike the average, which has nothing to divide by.
  EXPECT_EQ(s.sum->SumVariant().AsCurrency().Value, 0);
}

INSTANTIATE_TEST_SUITE_P(BothPaths, FooterSums, ::testing::Values(Kind::MemTable, Kind::Generic),
                         [](const auto& info) { return info.param == Kind::MemTable ? "MemTable" : "Generic"; });

TEST(FooterSumsRounding, TiesGoToEvenAndOutOfRangeIsOverflow) {
  // 0.03125 scales to 312.5 and goes down to the even 312, while 0.09375 scales to 937.5 and goes
  // up to 938. 0.000075 is 0.75 of a unit, no tie, and rounds to 1.
  struct Case {
    double v;
    std::int64_t raw;
  } cases[] = {{0.03125, 312},  {0.09375, 938},   {-0.03125, -312}, {0.00005, 0},   {0.000075, 1},
               {1.5, 15000},    {-2.25, -22500},  {0.0, 0},         {9.0e14, 9000000000000000000LL}};
  for (const Case& c : cases) EXPECT_EQ(DBSumRawOfDouble(c.v), c.raw) << c.v;
  // 1e15 would be 1e19 raw units. Both signs and NaN give the same marker.
  EXPECT_EQ(DBSumRawOfDouble(1e15), TDBSumContribOx::kOverflow);
  EXPECT_EQ(DBSumRawOfDouble(-1e15), TDBSumContribOx::kOverflow);
  EXPECT_EQ(DBSumRawOfDouble(std::nan("")), TDBSumContribOx::kOverflow);
  // Against the plain floor-and-remainder rule over every magnitude, ties made on purpose.
  const auto reference = [](double v) -> std::int64_t {
    const double scaled = v * 10000.0;
    // The bound is 2 to the power 63 as a double; testing before the cast matters because
    // converting an out-of-range double to an integer is undefined.
    if (!std::isfinite(scaled) || scaled >= 9.2233720368547758e18 || scaled <= -9.2233720368547758e18)
      return TDBSumContribOx::kOverflow;
    // Floor makes the fraction non-negative for negative input as well: -312.5 gives -313 and 0.5,
    // and the odd -313 moves up to -312.
    double r = std::floor(scaled);
    const double frac = scaled - r;
    if (frac > 0.5 || (frac == 0.5 && std::fmod(r, 2.0) != 0.0)) r += 1.0;
    return static_cast<std::int64_t>(r);
  };
  std::mt19937_64 rng(3);
  for (int i = 0; i < 200000; ++i) {
    // Scales run from 2 to the power -20 up to 2 to the power 43, so both tiny fractions and large
    // amounts are covered.
    const double magnitude = std::ldexp(1.0, static_cast<int>(rng() % 64) - 20);
    double v = (static_cast<double>(rng() >> 11) / 9007199254740992.0 - 0.5) * magnitude;
    // Multiples of 1/20000 are whole or half units: 5/20000 = 0.00025 scales to 2.5.
    if (i % 4 == 0) v = (std::round(v * 20000.0) + 0.0) / 20000.0;  // often exactly half a unit
    ASSERT_EQ(DBSumRawOfDouble(v), reference(v)) << v;
  }
}

TEST(FooterSumsExternal, ExternalRecalcLeavesTheValuesToTheApplication) {
  Sums s(Kind::Generic, {TVariant(1.0), TVariant(2.0)});
  int after = 0;
  s.producer.OnAfterRecalcAll = [&](TObject*) { ++after; };
  s.producer.SetExternalRecalc(true);
  // Switching to external recalculation clears the values and does not raise OnAfterRecalcAll.
  EXPECT_EQ(s.sum->SumValue().Value, 0);
  EXPECT_EQ(after, 0);
  // Replaces the pass counter: the application's handler now supplies the value itself, and 42
  // reads as 420000.
  s.producer.OnRecalcAll = [&](TObject*) { s.sum->SetSumValue(TCurrency::FromInt(42)); };
  s.producer.RecalcAll();
  EXPECT_EQ(s.sum->SumValue().Value, 420000);
  EXPECT_EQ(after, 0);
}

TEST(FooterSumsExternal, AMemoryTableComputesItselfEvenWithExternalRecalc) {
  Sums s(Kind::MemTable, {TVariant(1.0), TVariant(2.0)});
  s.producer.SetExternalRecalc(true);
  EXPECT_EQ(s.sum->SumValue().Value, 30000);
}

TEST(FooterSumsMemTable, ChangesOutsideEditAndPostReachTheSums) {
  Sums s(Kind::MemTable, {TVariant(1.0), TVariant(2.0), TVariant(3.0)});
  auto* t = static_cast<TMemTableOx*>(s.ds.get());
  // The change log is what RevertRecord and CancelUpdates go back to, so it is turned on before
  // the first edit.
  t->SetCachedUpdates(true);
  ASSERT_TRUE(s.Locate(2));
  t->Edit();
  s.V()->SetAsFloat(20);
  t->Post();
  EXPECT_EQ(s.sum->SumValue().Value, 240000);
  t->RevertRecord();
  // Reverting brings back the 2 without Edit or Post, so the sum returns from 24 to 6.
  EXPECT_EQ(s.sum->SumValue().Value, 60000);
  t->Edit();
  s.V()->SetAsFloat(7);
  t->Post();
  ASSERT_TRUE(s.Locate(3));
  t->Delete();
  EXPECT_EQ(s.sum->SumValue().Value, 80000);
  t->CancelUpdates();
  // Cancelling undoes the edit to 7 and also restores the deleted 3, taking the sum from 8 back to
  // 6.
  EXPECT_EQ(s.sum->SumValue().Value, 60000);
  EXPECT_EQ(s.count->SumValue().Value, 30000);
}

TEST(FooterSumsMemTable, ADyingDataSetLeavesTheProducerWithout) {
  auto s = std::make_unique<Sums>(Kind::MemTable, std::vector<TVariant>{TVariant(1.0)});
  s->ds.reset();
  // The dataset goes first here, against the usual order of destruction, so the producer must drop
  // both of its references before it is destroyed itself.
  EXPECT_EQ(s->producer.DataSet(), nullptr);
  EXPECT_EQ(s->producer.FollowedMemTable(), nullptr);
}

}  // namespace
}  // namespace ox
