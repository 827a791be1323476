// A title click that sorts a memory table of 10^6 rows, against SQLite's ORDER BY over the same
// rows in an in-memory database, read out to the end into a vector in the sorted order.
// BM_TitleSortOneKey: by the text Name; BM_TitleSortTwoKeys: by Name, then the number Amount
// (marked in code, then applied, as a Ctrl-click pair and Ctrl's release do). Ours is the grid's
// whole path: marker, the features registry, the table's SortOrder, the view rebuilt in the new
// order (the rows stay where they are; the view holds the order). The peer materialises each row
// (id, name, amount). Not like for like in one respect: ours compares texts by the user locale,
// SQLite by bytes. Set-up (the data, the unsorted state before each click) is outside the timing
// on both sides.
// BM_TitleSortRepaint: the grid's paint of one page right after a sort, and the data cells it
// drew: a page's worth whatever the row count.
// Counters: ours_ms and sqlite_ms per sort, ratio = ours / sqlite (below 1: we are faster).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "orvex/data/MemTableOx.h"
#include "orvex/dbgrid/DBGridOx.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/gui/Bitmap.h"
#include "orvex/platform/gui/Canvas.h"
#include "orvex/platform/gui/Platform.h"

namespace {

using namespace ox;
using Clock = std::chrono::steady_clock;

// About ten rows share each name, so the second key decides among them.
std::string NameOf(int i) { return "Customer " + std::to_string((static_cast<std::int64_t>(i) * 7919) % 100003); }
double AmountOf(int i) { return static_cast<double>((static_cast<std::int64_t>(i) * 104729) % 1000000) / 100.0; }

struct Fixture {
  TMemTableOx table;
  TDataSource source;
  std::unique_ptr<TDBGridOx> grid;
  std::unique_ptr<TBitmap> picture;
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
  f.table.FieldDefs().Add("Amount", TFieldType::ftFloat);
  f.table.CreateDataSet();
  TRecordsListOx* list = f.table.MemTableData()->RecordsList();
  list->BeginUpdate();
  using V = TDataValueVersionOx;
  for (int i = 0; i < n; ++i) {
    TMemoryRecordOx* r = list->NewRecord();
    r->SetDataValue(0, V::dvvValueOx, TVariant(i + 1));
    r->SetDataValue(1, V::dvvValueOx, TVariant(NameOf(i)));
    r->SetDataValue(2, V::dvvValueOx, TVariant(AmountOf(i)));
    list->FetchRecord(r);
  }
  list->EndUpdate();
  f.table.First();
  f.source.SetDataSet(&f.table);
  f.grid = std::make_unique<TDBGridOx>();
  f.grid->SetBounds(0, 0, 1200, 800);
  f.grid->SetDataSource(&f.source);
  f.grid->SetOptionsOx(f.grid->OptionsOx() + TDBGridOxOption::dghAutoSortMarking +
                       TDBGridOxOption::dghMultiSortMarking);
  f.grid->SetSortLocal(true);
  if (!f.grid->ViewMode()) std::abort();
  f.picture = std::make_unique<TBitmap>(f.grid->ClientWidth(), f.grid->ClientHeight());

  sqlite3_open(":memory:", &f.db);
  sqlite3_exec(f.db, "CREATE TABLE t (id INTEGER, name TEXT, amount REAL)", nullptr, nullptr, nullptr);
  sqlite3_exec(f.db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* ins = nullptr;
  sqlite3_prepare_v2(f.db, "INSERT INTO t VALUES (?, ?, ?)", -1, &ins, nullptr);
  for (int i = 0; i < n; ++i) {
    const std::string name = NameOf(i);
    sqlite3_bind_int(ins, 1, i + 1);
    sqlite3_bind_text(ins, 2, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_double(ins, 3, AmountOf(i));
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

double SqliteSort(sqlite3* db, const char* sql, std::int64_t& checksum) {
  auto t = Clock::now();
  std::vector<std::tuple<std::int64_t, std::string, double>> rows;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW)
    rows.emplace_back(sqlite3_column_int64(st, 0), reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                      sqlite3_column_double(st, 2));
  sqlite3_finalize(st);
  const double ms = Since(t);
  checksum += rows.empty() ? 0 : std::get<0>(rows.front());
  return ms;
}

void RunSort(benchmark::State& state, bool twoKeys) {
  const int n = static_cast<int>(state.range(0));
  Fixture& f = FixtureOf(n);
  TColumnOx* name = ColumnOf(*f.grid, "Name");
  TColumnOx* amount = ColumnOf(*f.grid, "Amount");
  double ours = 0, peer = 0;
  std::int64_t sorts = 0, checksum = 0;
  for (auto _ : state) {
    state.PauseTiming();
    f.grid->ClearSortMarkers();
    f.table.SetSortOrder(String());
    state.ResumeTiming();
    auto t = Clock::now();
    if (twoKeys) {
      name->Title().SetSortMarker(TSortMarkerOx::smUpOx);
      amount->Title().SetSortMarker(TSortMarkerOx::smUpOx);
      f.grid->ApplySorting();
    } else {
      f.grid->TitleClick(*name, {});  // a text column's first click: ascending
    }
    ours += Since(t);
    peer += SqliteSort(f.db,
                       twoKeys ? "SELECT id, name, amount FROM t ORDER BY name, amount"
                               : "SELECT id, name, amount FROM t ORDER BY name",
                       checksum);
    ++sorts;
  }
  if (f.table.SortOrder() != (twoKeys ? "Name,Amount" : "Name")) state.SkipWithError("the table was not sorted");
  benchmark::DoNotOptimize(checksum);
  state.counters["ours_ms"] = ours / static_cast<double>(sorts);
  state.counters["sqlite_ms"] = peer / static_cast<double>(sorts);
  state.counters["ratio"] = ours / peer;
}

void BM_TitleSortOneKey(benchmark::State& state) { RunSort(state, false); }
void BM_TitleSortTwoKeys(benchmark::State& state) { RunSort(state, true); }
BENCHMARK(BM_TitleSortOneKey)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TitleSortTwoKeys)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TitleSortRepaint(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Fixture& f = FixtureOf(n);
  f.grid->ClearSortMarkers();
  f.grid->TitleClick(*ColumnOf(*f.grid, "Name"), {});
  double ms = 0;
  std::int64_t frames = 0;
  for (auto _ : state) {
    auto t = Clock::now();
    TControlDispatch::Paint(*f.grid, f.picture->Canvas(), f.grid->ClientRect());
    f.picture->ReleaseCanvas();
    ms += Since(t);
    ++frames;
  }
  state.counters["ours_ms"] = ms / static_cast<double>(frames);
  state.counters["cells"] = f.grid->DataCellsPainted();
}
BENCHMARK(BM_TitleSortRepaint)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
