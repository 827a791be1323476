// Differential check of the footer summaries: random edits, inserts, deletes, cancels, filter
// switches, reverts, cancelled updates, master moves (a detail table) and updates applied to
// SQLite with values read back, on 1,000 records; after every operation each aggregate equals a
// recount over the records the dataset shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "db/SQLTestFixture.h"
#include "orvex/data/MemTableOx.h"
#include "orvex/data/MemoryRecordOx.h"
#include "orvex/data/drivers/SQLDataDriverOx.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/dbgrid/DBSumListOx.h"
#include "orvex/platform/db/ArrayDataSet.h"
#include "orvex/platform/db/Field.h"

namespace ox {
namespace {

// Builds a set of summary records, runs a long random sequence of dataset operations on it, and
// after each one compares four footer aggregates with an independent walk over the rows. The tests
// prepare the dataset and hand it to the shared driver, which attaches a summary producer, draws
// an operation, swallows library exceptions and then recounts. The recount moves the same cursor
// the operations use, so it has to put it back. Values are compared in raw units of one
// ten-thousandth, which keeps the comparison exact.
struct Recount {
  __int128 sum = 0;
  std::int64_t notNull = 0;
  std::int64_t records = 0;
};

// Walks with First and Next, so it sees the rows that the current filter and master leave. Each
// value goes through DBSumRawOfDouble before it is added, because rounding the finished total
// instead could differ from the footer in the last unit. For example, 12.34 adds 123400.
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
  // An empty or no longer valid bookmark is skipped, and the cursor then stays where the walk
  // ended.
  if (!keep.IsEmpty() && ds.BookmarkValid(keep)) ds.GotoBookmark(keep);
  ds.EnableControls();
  return r;
}

// About one value in ten is null; the others have two decimals and lie between -1000.00 and
// 1000.00. A draw of 112345 becomes 12345 / 100 = 123.45.
TVariant RandomValue(std::mt19937& rng) {
  if (rng() % 10 == 0) return TVariant::Null();
  return TVariant(static_cast<double>(static_cast<int>(rng() % 200001) - 100000) / 100.0);
}

// `master`: the master of a detail `ds`, moved now and then; `apply`: applies the change log
// (values read back where the driver does) now and then.
void RunOperations(TDataSet& ds, int operations, TDataSet* master = nullptr, const std::function<void()>& apply = {}) {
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
  // The dataset is attached after the four sums are defined, so the first calculation already
  // covers them.
  p.SetDataSet(&ds);

  // The fixed seed makes a failure repeatable: the index and operation name in the assertion
  // message lead back to the same step.
  std::mt19937 rng(20270104);
  // Starts far above the loaded IDs 1 to 1000, so an inserted row never collides with one of them.
  int nextId = 100000;
  // One of these casts is null for a given dataset; the null checks below choose the filter syntax
  // and leave out operations that the array dataset does not take part in.
  auto* mt = dynamic_cast<TMemTableOx*>(&ds);
  auto* arr = dynamic_cast<TArrayDataSet*>(&ds);
  // Record numbers start at 1. An empty view returns false before the modulo, which would
  // otherwise divide by zero.
  auto moveRandom = [&] {
    int n = ds.RecordCount();
    if (n == 0) return false;
    ds.SetRecNo(1 + static_cast<int>(rng() % static_cast<unsigned>(n)));
    return true;
  };
  std::string last;
  for (int i = 0; i < operations; ++i) {
    // The draw sets the mix: 40% edits, 15% inserts, 15% deletes, 8% filter switches, 12% scrolls.
    // From 90 on a memory table is needed, so with the array dataset those draws change nothing
    // and the recount simply runs again.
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
        // The result is ignored, since an insert is also wanted when the view is empty.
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
          // The limit is a whole number from -500 to 499, so the cast to int for the filter text
          // loses nothing and cuts through the range of values.
          double limit = static_cast<double>(static_cast<int>(rng() % 1000) - 500);
          if (mt) mt->SetFilter("V > " + std::to_string(static_cast<int>(limit)));
          if (arr)
            arr->SetFilterPredicate(
                [limit](const std::vector<TVariant>& v) { return !v[1].IsNull() && v[1].AsDouble() > limit; });
        }
        ds.SetFiltered(on);
        // The sums notice a changed filter at a scroll, so the cursor has to move before the
        // recount compares them.
        ds.First();
      } else if (op < 90) {
        last = "scroll";
        moveRandom();
        if (master && rng() % 3 == 0) {
          last = "master move";
          const int n = master->RecordCount();
          master->SetRecNo(1 + static_cast<int>(rng() % static_cast<unsigned>(n)));
        }
      } else if (mt && op < 97) {
        last = "revert";
        if (moveRandom()) mt->RevertRecord();
      } else if (mt && apply && op < 99) {
        last = "apply";
        apply();
      } else if (mt) {
        last = "cancel updates";
        mt->CancelUpdates();
      }
    } catch (const Exception&) {
      // A refused operation can leave the dataset in edit or insert state. Cancelling brings it
      // back to browsing before the recount walks it, and the sums are still compared afterwards.
      if (ds.State() != TDataSetState::dsBrowse) ds.Cancel();
    }
    Recount r = CountVisible(ds);
    ASSERT_EQ(static_cast<long long>(sum->SumValue().Value), static_cast<long long>(r.sum)) << i << " " << last;
    ASSERT_EQ(avg->NotNullRecordCount(), r.notNull) << i << " " << last;
    std::int64_t expectAvg = 0;
    if (r.notNull) {
      // Rounds the average to the nearest raw unit, ties to even. A sum of 25 over 10 values gives
      // 2 remainder 5, a tie with an even quotient, so it stays 2; 35 over 10 goes from 3 to 4.
      // The direction comes from the sum, because the quotient can be 0: -6 over 10 has to become
      // -1.
      __int128 q = r.sum / r.notNull, rem = r.sum % r.notNull;
      __int128 a = rem < 0 ? -rem : rem;
      if (2 * a > r.notNull || (2 * a == r.notNull && (q & 1))) q += r.sum < 0 ? -1 : 1;
      expectAvg = static_cast<std::int64_t>(q);
    }
    ASSERT_EQ(avg->SumValue().Value, expectAvg) << i << " " << last;
    // Counts are held in the same raw units as sums, so 3 records read as 30000.
    ASSERT_EQ(count->SumValue().Value, r.records * 10000) << i << " " << last;
    ASSERT_EQ(countV->SumValue().Value, r.notNull * 10000) << i << " " << last;
  }
}

TEST(FooterDifferential, MemoryTableTenThousandOperations) {
  TMemTableOx t;
  t.FieldDefs().Add("ID", TFieldType::ftInteger);
  t.FieldDefs().Add("V", TFieldType::ftFloat);
  t.CreateDataSet();
  std::mt19937 rng(7);
  for (int i = 1; i <= 1000; ++i) t.AppendRecord({TVariant(i), RandomValue(rng)});
  // Logged from here on: cancelling all updates goes back to these records, not to none.
  t.SetCachedUpdates(true);
  t.First();
  RunOperations(t, 10000);
}

// A detail table whose master moves: every move shows another set of records.
TEST(FooterDifferential, DetailTableWithAMovingMaster) {
  TMemTableOx master;
  master.FieldDefs().Add("ID", TFieldType::ftInteger);
  master.CreateDataSet();
  for (int i = 1; i <= 7; ++i) master.AppendRecord({TVariant(i)});
  master.First();
  TDataSource masterSource;
  masterSource.SetDataSet(&master);
  TMemTableOx t;
  t.FieldDefs().Add("ID", TFieldType::ftInteger);
  t.FieldDefs().Add("V", TFieldType::ftFloat);
  t.FieldDefs().Add("MID", TFieldType::ftInteger);
  t.CreateDataSet();
  std::mt19937 rng(9);
  for (int i = 1; i <= 1000; ++i) t.AppendRecord({TVariant(i), RandomValue(rng), TVariant(1 + static_cast<int>(rng() % 7))});
  t.SetCachedUpdates(true);
  t.SetMasterFields("ID");
  t.SetDetailFields("MID");
  t.SetMasterSource(&masterSource);
  t.First();
  // With seven masters a detail set has roughly 143 of the 1,000 rows; a larger count would mean
  // the link is not in effect and the master moves test nothing.
  ASSERT_LT(t.RecordCount(), 400) << "the detail shows one master's records";
  RunOperations(t, 4000, &master);
  t.SetMasterSource(nullptr);
}

// Updates applied to SQLite now and then; the server side's values come back into the records
// (the read-back hook changes every inserted value the way a trigger or default would).
TEST(FooterDifferential, UpdatesAppliedWithValuesReadBack) {
  const std::filesystem::path path = testing::UniqueTempPath("ox_footers", ".sqlite");
  {
    TSQLConnection conn;
    conn.SetConnectionString("sqlite:" + path.string() + "?create=1");
    conn.Open();
    conn.ExecuteDirect("CREATE TABLE t (ID INTEGER PRIMARY KEY, V REAL)");
    std::mt19937 rng(11);
    // One transaction around the load spares SQLite a separate commit for each of the 1,000
    // inserts.
    conn.ExecuteDirect("BEGIN");
    for (int i = 1; i <= 1000; ++i) {
      const TVariant v = RandomValue(rng);
      conn.ExecuteSQL("INSERT INTO t (ID, V) VALUES (:id, :v)", {TVariant(i), v});
    }
    conn.ExecuteDirect("COMMIT");
    TDBDataDriverOx driver;
    driver.SetConnection(&conn);
    driver.SetSelectSQL("SELECT ID, V FROM t ORDER BY ID");
    TDynaSQLParamsOx& dyna = driver.DynaSQLParams();
    dyna.SetUpdateTable("t");
    dyna.SetKeyFields("ID");
    dyna.SetUpdateFields("V");
    dyna.SetOptions({TDynaSQLOptionOx::dsoDynamicSQLInsertOx, TDynaSQLOptionOx::dsoDynamicSQLUpdateOx,
                     TDynaSQLOptionOx::dsoDynamicSQLDeleteOx});
    int readBack = 0;
    driver.OnGetBackUpdatedValues = [&readBack](TCustomSQLDataDriverOx*, TMemTableDataOx*, TMemoryRecordOx* record,
                                                bool&) {
      // Updated and deleted records pass through unchanged. An inserted 12.5 becomes 13.5 and a
      // null becomes 1.25, so the sums have to follow a change made without Edit and Post,
      // including one in the number of non-null values.
      if (record->UpdateStatus() != TUpdateStatus::usInserted) return;
      const TVariant v = record->GetDataValue(1, TDataValueVersionOx::dvvValueOx);
      record->SetDataValue(1, TDataValueVersionOx::dvvValueOx, v.IsNull() ? TVariant(1.25) : TVariant(v.AsDouble() + 1));
      ++readBack;
    };
    TMemTableOx table;
    table.SetDataDriver(&driver);
    table.SetCachedUpdates(true);
    table.Open();
    table.Last();
    table.First();
    ASSERT_EQ(table.RecordCount(), 1000);
    RunOperations(table, 3000, nullptr, [&table] { table.ApplyUpdates(); });
    // Applies come up about 60 times in 3,000 operations, so a small count here would show that
    // the hook hardly ran.
    EXPECT_GT(readBack, 10) << "inserted values were read back";
    table.Close();
  }
  // The block has ended, so the table, driver and connection are destroyed before the file is
  // deleted.
  std::filesystem::remove(path);
}

// Starts from the same values as the memory table test, but reverts, applies and cancelled updates
// are not reached here.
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
