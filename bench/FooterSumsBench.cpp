// Footer summaries on a memory table.
//
// BM_FooterEditCost: one edit (Edit, new value, Post) followed by reading the footer's sum and its
// text, on tables of 10^4, 10^6 and 10^7 rows in one run; the producer follows the view's row
// events, so the cost must not grow with the row count. Counters: us_per_edit per size and
// ratio_1e7_1e4. The footer text is formatted, not painted (no window in this benchmark). The
// same tables then take appended records (Append, a value, Post) each followed by deleting that
// record: us_per_insdel per size and insdel_ratio_1e7_1e4, which must not grow with the row count
// either. (Appended, because a record inserted in the middle of the store moves every record
// after it, whatever the footers do.)
//
// BM_FooterFullPassVsSqlite: the full pass over 10^6 rows with three summing footers (sum of a,
// average of b, count of c) against SQLite's SELECT sum(a), avg(b), count(c) over the same values
// in an in-memory database without indexes. Both compute from data already loaded; neither side
// times its load. Counters: ours_ms, sqlite_ms, ratio = ours / sqlite.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

#include "orvex/data/MemTableOx.h"
#include "orvex/data/MemoryRecordOx.h"
#include "orvex/data/RecordsListOx.h"
#include "orvex/data/MemTableDataOx.h"
#include "orvex/dbgrid/DBSumListOx.h"
#include "orvex/platform/core/NumberFormat.h"
#include "orvex/platform/db/Field.h"

namespace ox {
namespace {

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Mirrored in the SQL that fills the peer's table.
double ValueOf(std::int64_t i, int column) { return static_cast<double>((i * 7919 + column * 104729) % 100000) / 100.0; }

std::unique_ptr<TMemTableOx> MakeTable(int rows) {
  auto t = std::make_unique<TMemTableOx>();
  t->FieldDefs().Add("a", TFieldType::ftFloat);
  t->FieldDefs().Add("b", TFieldType::ftFloat);
  t->FieldDefs().Add("c", TFieldType::ftFloat);
  t->CreateDataSet();
  TRecordsListOx* list = t->MemTableData()->RecordsList();
  list->BeginUpdate();
  for (int i = 0; i < rows; ++i) {
    TMemoryRecordOx* r = list->NewRecord();
    for (int c = 0; c < 3; ++c)
      if (c != 2 || i % 20 != 0) r->SetDataValue(c, TDataValueVersionOx::dvvValueOx, TVariant(ValueOf(i, c)));
    list->FetchRecord(r);
  }
  list->EndUpdate();
  t->First();
  return t;
}

struct Footers {
  TDBSumListProducer producer{nullptr};
  TDBSum* sum = nullptr;
  TDBSum* avg = nullptr;
  TDBSum* count = nullptr;
  explicit Footers(TDataSet* ds) {
    auto& c = producer.SumCollection();
    c.BeginUpdate();
    sum = c.Add();
    sum->SetFieldName("a");
    avg = c.Add();
    avg->SetFieldName("b");
    avg->SetGroupOperation(TGroupOperation::goAvg);
    count = c.Add();
    count->SetFieldName("c");
    count->SetGroupOperation(TGroupOperation::goCount);
    c.EndUpdate();
    producer.SetDataSet(ds);
  }
};

void BM_FooterEditCost(benchmark::State& state) {
  const int sizes[] = {10000, 1000000, 10000000};
  double perEdit[3] = {}, perInsDel[3] = {};
  std::size_t textBytes = 0;
  for (auto _ : state) {
    for (int s = 0; s < 3; ++s) {
      auto t = MakeTable(sizes[s]);
      Footers f(t.get());
      t->SetRecNo(sizes[s] / 2);
      TField* a = t->FieldByName("a");
      constexpr int kEdits = 2000;
      // Warm-up, then the measured edits.
      for (int i = 0; i < 50; ++i) {
        t->Edit();
        a->SetAsFloat(i * 0.5);
        t->Post();
      }
      auto start = Clock::now();
      for (int i = 0; i < kEdits; ++i) {
        t->Edit();
        a->SetAsFloat(i * 0.25);
        t->Post();
        textBytes += CurrToStr(f.sum->SumValue()).size();
      }
      perEdit[s] = Since(start) / kEdits * 1e6;
      constexpr int kInserts = 500;
      start = Clock::now();
      for (int i = 0; i < kInserts; ++i) {
        t->Append();
        a->SetAsFloat(i * 0.75);
        t->Post();
        t->Delete();
        textBytes += CurrToStr(f.sum->SumValue()).size();
      }
      perInsDel[s] = Since(start) / kInserts * 1e6;
      if (t->RecordCount() != sizes[s]) state.SkipWithError("inserts and deletes did not balance");
    }
  }
  benchmark::DoNotOptimize(textBytes);
  state.counters["us_per_edit_1e4"] = perEdit[0];
  state.counters["us_per_edit_1e6"] = perEdit[1];
  state.counters["us_per_edit_1e7"] = perEdit[2];
  state.counters["ratio_1e7_1e4"] = perEdit[2] / perEdit[0];
  state.counters["us_per_insdel_1e4"] = perInsDel[0];
  state.counters["us_per_insdel_1e7"] = perInsDel[2];
  state.counters["insdel_ratio_1e7_1e4"] = perInsDel[2] / perInsDel[0];
}
BENCHMARK(BM_FooterEditCost)->Unit(benchmark::kMillisecond)->Iterations(1);

void Check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db));
}

void BM_FooterFullPassVsSqlite(benchmark::State& state) {
  const int rows = 1000000;
  auto t = MakeTable(rows);
  Footers f(t.get());
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  Check(sqlite3_exec(db, "CREATE TABLE t(a REAL, b REAL, c REAL)", nullptr, nullptr, nullptr), db);
  Check(sqlite3_exec(db,
                     "WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i + 1 < 1000000) "
                     "INSERT INTO t SELECT ((i * 7919) % 100000) / 100.0, ((i * 7919 + 104729) % 100000) / 100.0, "
                     "CASE WHEN i % 20 = 0 THEN NULL ELSE ((i * 7919 + 209458) % 100000) / 100.0 END FROM s",
                     nullptr, nullptr, nullptr),
        db);
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db, "SELECT sum(a), avg(b), count(c) FROM t", -1, &q, nullptr);
  double ours = 0, peer = 0;
  double peerSum = 0;
  long long peerCount = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    f.producer.RecalcAll();
    ours += Since(start);
    start = Clock::now();
    Check(sqlite3_step(q), db);
    peerSum = sqlite3_column_double(q, 0);
    peerCount = sqlite3_column_int64(q, 2);
    sqlite3_reset(q);
    peer += Since(start);
  }
  sqlite3_finalize(q);
  sqlite3_close(db);
  // The same answer on both sides (sums to the cent).
  if (f.count->SumValue().Value / TCurrency::kScale != peerCount ||
      std::abs(f.sum->SumValue().ToDouble() - peerSum) > 0.01)
    state.SkipWithError("footer values differ from SQLite's");
  auto n = static_cast<double>(state.iterations());
  state.counters["ours_ms"] = ours / n * 1e3;
  state.counters["sqlite_ms"] = peer / n * 1e3;
  state.counters["ratio"] = ours / peer;
}
BENCHMARK(BM_FooterFullPassVsSqlite)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace ox
