// Differential check of the footer summaries: random edits, inserts, deletes, cancels, filter
// switches, reverts and cancelled updates on 1,000 records; after every operation each aggregate
// equals a recount over the records the dataset shows.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "orvex/data/MemTableOx.h"
#include "orvex/dbgrid/DBSumListOx.h"
#include "orvex/platform/db/ArrayDataSet.h"
#include "orvex/platform/db/Field.h"

namespace ox {
namespace {

struct Recount {
  __int128 sum = 0;
  std::int64_t notNull = 0;
  std::int64_t records = 0;
};

Recount CountVisible(TDataSet& ds) {
  Recount r;
  TBookmark keep = ds.GetBookmark();
  ds.DisableControls();
  ds.First();
  while (!ds.Eof()) {
    ++r.records;
    TField* f = ds.FieldByName("V");
    if (!f->IsNull()) {
      ++r.notNull;
      r.sum += DBSumRawOfDouble(f->AsFloat());
    }
    ds.Next();
  }
  if (!keep.IsEmpty() && ds.BookmarkValid(keep)) ds.GotoBookmark(keep);
  ds.EnableControls();
  return r;
}

TVariant RandomValue(std::mt19937& rng) {
  if (rng() % 10 == 0) return TVariant::Null();
  return TVariant(static_cast<double>(static_cast<int>(rng() % 200001) - 100000) / 100.0);
}

void RunOperations(TDataSet& ds, int operations) {
  TDBSumListProducer p(nullptr);
  auto& c = p.SumCollection();
  c.BeginUpdate();
  TDBSum* sum = c.Add();
  sum->SetFieldName("V");
  TDBSum* avg = c.Add();
  avg->SetFieldName("V");
  avg->SetGroupOperation(TGroupOperation::goAvg);
  TDBSum* count = c.Add();
  count->SetGroupOperation(TGroupOperation::goCount);
  TDBSum* countV = c.Add();
  countV->SetGroupOperation(TGroupOperation::goCount);
  countV->SetFieldName("V");
  c.EndUpdate();
  p.SetDataSet(&ds);

  std::mt19937 rng(20270104);
  int nextId = 100000;
  auto* mt = dynamic_cast<TMemTableOx*>(&ds);
  auto* arr = dynamic_cast<TArrayDataSet*>(&ds);
  auto moveRandom = [&] {
    int n = ds.RecordCount();
    if (n == 0) return false;
    ds.SetRecNo(1 + static_cast<int>(rng() % static_cast<unsigned>(n)));
    return true;
  };
  std::string last;
  for (int i = 0; i < operations; ++i) {
    unsigned op = rng() % 100;
    try {
      if (op < 40) {
        last = "edit";
        if (moveRandom()) {
          ds.Edit();
          ds.FieldByName("V")->SetValue(RandomValue(rng));
          if (rng() % 8 == 0)
            ds.Cancel();
          else
            ds.Post();
        }
      } else if (op < 55) {
        last = "insert";
        moveRandom();
        ds.Insert();
        ds.FieldByName("ID")->SetAsInteger(nextId++);
        ds.FieldByName("V")->SetValue(RandomValue(rng));
        if (rng() % 5 == 0)
          ds.Cancel();
        else
          ds.Post();
      } else if (op < 70) {
        last = "delete";
        if (moveRandom()) ds.Delete();
      } else if (op < 78) {
        last = "filter";
        bool on = !ds.Filtered();
        if (on) {
          double limit = static_cast<double>(static_cast<int>(rng() % 1000) - 500);
          if (mt) mt->SetFilter("V > " + std::to_string(static_cast<int>(limit)));
          if (arr)
            arr->SetFilterPredicate(
                [limit](const std::vector<TVariant>& v) { return !v[1].IsNull() && v[1].AsDouble() > limit; });
        }
        ds.SetFiltered(on);
        ds.First();
      } else if (op < 90) {
        last = "scroll";
        moveRandom();
      } else if (mt && op < 97) {
        last = "revert";
        if (moveRandom()) mt->RevertRecord();
      } else if (mt) {
        last = "cancel updates";
        mt->CancelUpdates();
      }
    } catch (const Exception&) {
      if (ds.State() != TDataSetState::dsBrowse) ds.Cancel();
    }
    Recount r = CountVisible(ds);
    ASSERT_EQ(static_cast<long long>(sum->SumValue().Value), static_cast<long long>(r.sum)) << i << " " << last;
    ASSERT_EQ(avg->NotNullRecordCount(), r.notNull) << i << " " << last;
    std::int64_t expectAvg = 0;
    if (r.notNull) {
      __int128 q = r.sum / r.notNull, rem = r.sum % r.notNull;
      __int128 a = rem < 0 ? -rem : rem;
      if (2 * a > r.notNull || (2 * a == r.notNull && (q & 1))) q += r.sum < 0 ? -1 : 1;
      expectAvg = static_cast<std::int64_t>(q);
    }
    ASSERT_EQ(avg->SumValue().Value, expectAvg) << i << " " << last;
    ASSERT_EQ(count->SumValue().Value, r.records * 10000) << i << " " << last;
    ASSERT_EQ(countV->SumValue().Value, r.notNull * 10000) << i << " " << last;
  }
}

TEST(FooterDifferential, MemoryTableTenThousandOperations) {
  TMemTableOx t;
  t.FieldDefs().Add("ID", TFieldType::ftInteger);
  t.FieldDefs().Add("V", TFieldType::ftFloat);
  t.CreateDataSet();
  t.SetCachedUpdates(true);
  std::mt19937 rng(7);
  for (int i = 1; i <= 1000; ++i) t.AppendRecord({TVariant(i), RandomValue(rng)});
  t.First();
  RunOperations(t, 10000);
}

TEST(FooterDifferential, GenericDataSetTenThousandOperations) {
  TArrayDataSet a;
  a.FieldDefs().Add("ID", TFieldType::ftInteger);
  a.FieldDefs().Add("V", TFieldType::ftFloat);
  std::mt19937 rng(7);
  for (int i = 1; i <= 1000; ++i) a.AppendRow({TVariant(i), RandomValue(rng)});
  a.Open();
  RunOperations(a, 10000);
}

}  // namespace
}  // namespace ox
