// A filter-row condition pair applied to a memory table of 10^6 rows, against SQLite's WHERE on
// the same rows in an in-memory database (no index on either side). The conditions: a text
// prefix under Name ("~Ber%") and a numeric range under Price (">=10 & <20"), about 0.05% of the
// rows passing both.
// Ours is the grid's whole path: the typed texts parsed, the local filter written, the table's
// filter parsed and run over every record, the view rebuilt; the result is the view's list of
// the passing records. The peer prepares the statement with bound values and steps it, keeping
// the rowid of every passing row: a list of row references too. Set-up (the data, the filter
// switched off before each run) is outside the timing on both sides.
// Counters: ours_ms and sqlite_ms per application, rows (both sides agree or the run fails),
// ratio = ours / sqlite (below 1: we are faster).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "orvex/data/MemTableOx.h"
#include "orvex/dbgrid/DBGridOx.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/gui/Platform.h"

namespace {

using namespace ox;
using Clock = std::chrono::steady_clock;

const char* const kPrefixes[] = {"Ber", "Ham", "Mun", "Col", "Fra", "Stu", "Dus", "Dor", "Ess", "Lei",
                                 "Bre", "Dre", "Han", "Nur", "Dui", "Boc", "Wup", "Bie", "Bon", "Mue"};

std::string NameOf(int i) {
  return std::string(kPrefixes[(static_cast<std::int64_t>(i) * 7) % 20]) + "lin " +
         std::to_string((static_cast<std::int64_t>(i) * 7919) % 100003);
}
double PriceOf(int i) { return static_cast<double>((static_cast<std::int64_t>(i) * 104729) % 100000) / 100.0; }

struct Fixture {
  TMemTableOx table;
  TDataSource source;
  std::unique_ptr<TDBGridOx> grid;
  sqlite3* db = nullptr;
};

// Kept to the end of the process: Qt's globals go before static destructors run.
Fixture& FixtureOf(int n) {
  static auto* made = new std::map<int, Fixture*>;
  Fixture*& slot = (*made)[n];
  if (slot) return *slot;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  Platform();
  slot = new Fixture();
  Fixture& f = *slot;
  f.table.FieldDefs().Add("ID", TFieldType::ftInteger);
  f.table.FieldDefs().Add("Name", TFieldType::ftString, 24);
  f.table.FieldDefs().Add("Price", TFieldType::ftFloat);
  f.table.CreateDataSet();
  TRecordsListOx* list = f.table.MemTableData()->RecordsList();
  list->BeginUpdate();
  using V = TDataValueVersionOx;
  for (int i = 0; i < n; ++i) {
    TMemoryRecordOx* r = list->NewRecord();
    r->SetDataValue(0, V::dvvValueOx, TVariant(i + 1));
    r->SetDataValue(1, V::dvvValueOx, TVariant(NameOf(i)));
    r->SetDataValue(2, V::dvvValueOx, TVariant(PriceOf(i)));
    list->FetchRecord(r);
  }
  list->EndUpdate();
  f.table.First();
  f.source.SetDataSet(&f.table);
  f.grid = std::make_unique<TDBGridOx>();
  f.grid->SetBounds(0, 0, 1200, 800);
  f.grid->SetDataSource(&f.source);
  f.grid->STFilter().SetVisible(true);
  f.grid->STFilter().SetLocal(true);
  f.grid->STFilter().SetInstantApply(false);

  sqlite3_open(":memory:", &f.db);
  sqlite3_exec(f.db, "CREATE TABLE t (id INTEGER, name TEXT, price REAL)", nullptr, nullptr, nullptr);
  sqlite3_exec(f.db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* ins = nullptr;
  sqlite3_prepare_v2(f.db, "INSERT INTO t VALUES (?, ?, ?)", -1, &ins, nullptr);
  for (int i = 0; i < n; ++i) {
    const std::string name = NameOf(i);
    sqlite3_bind_int(ins, 1, i + 1);
    sqlite3_bind_text(ins, 2, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_double(ins, 3, PriceOf(i));
    sqlite3_step(ins);
    sqlite3_reset(ins);
  }
  sqlite3_finalize(ins);
  sqlite3_exec(f.db, "COMMIT", nullptr, nullptr, nullptr);
  return f;
}

double Since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

TColumnOx* ColumnOf(TDBGridOx& grid, const char* field) {
  for (int i = 0; i < grid.Columns().Count(); ++i)
    if (grid.Columns().Items(i)->FieldName() == field) return grid.Columns().Items(i);
  std::abort();
}

// The same conditions as SQLite states them; GLOB, as the grid's SQLite form does, for a prefix
// matched with case.
double SqliteWhere(sqlite3* db, std::vector<std::int64_t>& rowids) {
  auto t = Clock::now();
  rowids.clear();
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT rowid FROM t WHERE name GLOB ?1 AND price >= ?2 AND price < ?3", -1, &st, nullptr);
  sqlite3_bind_text(st, 1, "Ber*", -1, SQLITE_STATIC);
  sqlite3_bind_double(st, 2, 10);
  sqlite3_bind_double(st, 3, 20);
  while (sqlite3_step(st) == SQLITE_ROW) rowids.push_back(sqlite3_column_int64(st, 0));
  sqlite3_finalize(st);
  return Since(t);
}

void BM_FilterRowPrefixAndRange(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Fixture& f = FixtureOf(n);
  TColumnOx* name = ColumnOf(*f.grid, "Name");
  TColumnOx* price = ColumnOf(*f.grid, "Price");
  double ours = 0, peer = 0;
  std::int64_t runs = 0, rows = 0;
  std::vector<std::int64_t> rowids;
  for (auto _ : state) {
    state.PauseTiming();
    f.grid->ClearFilter();
    f.grid->ApplyFilter();
    state.ResumeTiming();
    auto t = Clock::now();
    f.grid->SetColumnFilterText(*name, "~Ber%");
    f.grid->SetColumnFilterText(*price, ">=10 & <20");
    f.grid->ApplyFilter();
    rows = f.table.RecordCount();
    ours += Since(t);
    peer += SqliteWhere(f.db, rowids);
    ++runs;
  }
  if (rows != static_cast<std::int64_t>(rowids.size()) || rows == 0)
    state.SkipWithError("ours and SQLite disagree on the rows");
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["ours_ms"] = ours / static_cast<double>(runs);
  state.counters["sqlite_ms"] = peer / static_cast<double>(runs);
  state.counters["ratio"] = ours / peer;
}
BENCHMARK(BM_FilterRowPrefixAndRange)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
