// Record numbers the footer producer keeps for a dataset that has none: the numbers after a
// pass, jumps, the cost of reads counted in bookmark comparisons, inserts placed in order only
// once posted (a cancelled one leaves nothing), deletes that happen or are refused, the empty
// dataset, and the grid reading its row numbers and scroll range through them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "dbgrid/DBGridTestKit.h"
#include "orvex/dbgrid/DBSumListOx.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/db/ArrayDataSet.h"
#include "orvex/platform/db/Field.h"

namespace ox {
namespace {

// An array dataset that will not number its records, and counts bookmark comparisons.
class TUnnumberedDataSet : public TArrayDataSet {
 public:
  bool IsSequenced() const override { return false; }
  int CompareBookmarks(const TBookmark& a, const TBookmark& b) const override {
    ++compares;
    return TArrayDataSet::CompareBookmarks(a, b);
  }
  mutable int compares = 0;

 protected:
  int GetRecNo() const override { return -1; }
  int GetRecordCount() const override { return -1; }
};

struct Numbered {
  TUnnumberedDataSet ds;
  TDBSumListProducer producer{nullptr};
  explicit Numbered(int rows) {
    ds.FieldDefs().Add("ID", TFieldType::ftInteger);
    ds.FieldDefs().Add("V", TFieldType::ftFloat);
    for (int i = 1; i <= rows; ++i) ds.AppendRow({TVariant(i * 10), TVariant(i * 1.0)});
    ds.Open();
    TDBSum* sum = producer.SumCollection().Add();
    sum->SetFieldName("V");
    producer.SetDataSet(&ds);
    producer.SetVirtualRecords(true);
  }
  int Id() { return ds.FieldByName("ID")->AsInteger(); }
  // Every record's number read while walking the dataset, which must be 1, 2, 3, ...
  std::vector<int> WalkedNumbers() {
    std::vector<int> out;
    for (ds.First(); !ds.Eof(); ds.Next()) out.push_back(producer.RecNo());
    return out;
  }
  static std::vector<int> OneTo(int n) {
    std::vector<int> v;
    for (int i = 1; i <= n; ++i) v.push_back(i);
    return v;
  }
};

TEST(FooterVirtualRecords, NumbersCountsAndJumpsAfterAPass) {
  Numbered n(1000);
  EXPECT_EQ(n.ds.RecNo(), -1) << "the dataset itself has no numbers";
  EXPECT_TRUE(n.producer.IsSequenced());
  EXPECT_EQ(n.producer.RecordCount(), 1000);
  n.ds.First();
  EXPECT_EQ(n.producer.RecNo(), 1);
  n.producer.SetRecNo(437);
  EXPECT_EQ(n.Id(), 4370);
  EXPECT_EQ(n.producer.RecNo(), 437);
  EXPECT_THROW(n.producer.SetRecNo(0), EDatabaseError);
  EXPECT_THROW(n.producer.SetRecNo(1001), EDatabaseError);
  EXPECT_EQ(n.WalkedNumbers(), Numbered::OneTo(1000));

  // Off: the dataset's own (missing) numbers again.
  n.producer.SetVirtualRecords(false);
  EXPECT_FALSE(n.producer.IsSequenced());
  EXPECT_EQ(n.producer.RecNo(), -1);
}

TEST(FooterVirtualRecords, NeighboursCostAStepOrTwoAndJumpsALogarithm) {
  Numbered n(1 << 16);
  n.ds.First();
  n.producer.RecNo();
  // Walking forwards and back: each read compares with the last position and its neighbour.
  for (int step = 0; step < 200; ++step) {
    n.ds.Next();
    n.ds.compares = 0;
    ASSERT_EQ(n.producer.RecNo(), step + 2);
    ASSERT_LE(n.ds.compares, 2) << "step " << step;
  }
  for (int step = 0; step < 50; ++step) {
    n.ds.Prior();
    n.ds.compares = 0;
    n.producer.RecNo();
    ASSERT_LE(n.ds.compares, 2);
  }
  // A far record: the neighbours and then halves of one side, never a walk.
  n.ds.Last();
  n.ds.compares = 0;
  EXPECT_EQ(n.producer.RecNo(), 1 << 16);
  EXPECT_LE(n.ds.compares, 2 + 17);
  n.ds.First();
  n.ds.Next();
  n.ds.compares = 0;
  EXPECT_EQ(n.producer.RecNo(), 2);
  EXPECT_LE(n.ds.compares, 2 + 17);
}

TEST(FooterVirtualRecords, InsertsAreListedInOrderOncePostedAndCancelsLeaveNothing) {
  Numbered n(100);
  n.producer.SetRecNo(40);
  n.ds.Insert();
  EXPECT_EQ(n.producer.RecordCount(), 100) << "nothing listed before the post";
  n.ds.FieldByName("ID")->SetAsInteger(395);
  n.ds.Cancel();
  EXPECT_EQ(n.producer.RecordCount(), 100) << "a cancelled insert leaves no entry";
  EXPECT_EQ(n.WalkedNumbers(), Numbered::OneTo(100));

  n.producer.SetRecNo(40);
  n.ds.Insert();
  n.ds.FieldByName("ID")->SetAsInteger(395);
  n.ds.FieldByName("V")->SetAsFloat(2.5);
  n.ds.Post();
  EXPECT_EQ(n.producer.RecordCount(), 101);
  EXPECT_EQ(n.producer.RecNo(), 40) << "the new record sits where the dataset put it";
  EXPECT_EQ(n.WalkedNumbers(), Numbered::OneTo(101));
  n.ds.Append();
  n.ds.FieldByName("ID")->SetAsInteger(9999);
  n.ds.Post();
  EXPECT_EQ(n.producer.RecNo(), 102);
  EXPECT_EQ(n.WalkedNumbers(), Numbered::OneTo(102));
}

TEST(FooterVirtualRecords, DeletesLeaveTheListOnlyWhenTheyHappen) {
  Numbered n(50);
  n.producer.SetRecNo(20);
  n.ds.Delete();
  EXPECT_EQ(n.producer.RecordCount(), 49);
  EXPECT_EQ(n.Id(), 210);
  EXPECT_EQ(n.producer.RecNo(), 20);
  EXPECT_EQ(n.WalkedNumbers(), Numbered::OneTo(49));

  // Refused by the application's own handler: the record and its number stay.
  n.producer.SetActive(false);
  n.ds.BeforeDelete = [](TDataSet*) { throw EAbort("kept"); };
  n.producer.SetActive(true);
  n.producer.SetRecNo(5);
  EXPECT_THROW(n.ds.Delete(), EAbort);
  EXPECT_EQ(n.producer.RecordCount(), 49);
  EXPECT_EQ(n.producer.RecNo(), 5);
}

TEST(FooterVirtualRecords, AnEmptyDatasetCountsAsNumbered) {
  Numbered n(0);
  EXPECT_TRUE(n.producer.IsSequenced());
  EXPECT_EQ(n.producer.RecordCount(), 0);
  EXPECT_EQ(n.producer.RecNo(), 0);
}

class GridVirtualRecords : public dbgridtest::DBGridFixture {};

TEST_F(GridVirtualRecords, TheGridNumbersRowsAndScrollsThroughTheProducer) {
  TUnnumberedDataSet ds;
  ds.FieldDefs().Add("ID", TFieldType::ftInteger);
  for (int i = 1; i <= 300; ++i) ds.AppendRow({TVariant(i)});
  ds.Open();
  source.SetDataSet(&ds);
  grid->SetDataSource(&source);
  Settle();
  EXPECT_EQ(grid->DataRowToRecNo(0), -1) << "no numbers before the producer keeps them";
  grid->SumList().SetVirtualRecords(true);
  grid->SumList().SetActive(true);
  grid->SumList().SetRecNo(120);
  Settle();
  const int rows = grid->DataLink().RecordCount();
  ASSERT_GT(rows, 3);
  const int first = grid->DataRowToRecNo(0);
  EXPECT_GT(first, 100);
  for (int r = 1; r < rows; ++r) EXPECT_EQ(grid->DataRowToRecNo(r), first + r);
  const TScrollParams bar = fake->Window(grid->VertScrollBarPanel().ScrollBar()).ScrollParams();
  EXPECT_EQ(bar.Position, 120);
  EXPECT_GE(bar.Max, 300);
  source.SetDataSet(nullptr);
}

}  // namespace
}  // namespace ox
