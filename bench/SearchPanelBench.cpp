// Typing a three-letter text into the data grid's search panel over 10^6 rows x 5 text columns
// of a memory table, against SQLite on the same values in an in-memory database without indexes.
//
// first_hit_ms: from the text arriving in the panel to the first matching cell being current and
// the page painted with its highlights (800 x 600); it must not grow with the row count.
// count_ms: the hit counter run to its end (the matching cells of every row and column).
// sqlite_ms: SELECT count(*) FROM t WHERE a LIKE '%qzx%' OR b LIKE ... OR e LIKE ... . Not quite
// like for like: the query counts rows and stops at the first matching column of a row, while the
// panel counts every matching cell and folds case by Unicode rules (the data is ASCII, so both
// find the same rows). ratio = count_ms / sqlite_ms. Neither side times its load.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "orvex/data/MemTableDataOx.h"
#include "orvex/data/MemTableOx.h"
#include "orvex/data/MemoryRecordOx.h"
#include "orvex/data/RecordsListOx.h"
#include "orvex/dbgrid/DBGridOx.h"
#include "orvex/dbgrid/DBGridSearchPanelOx.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/gui/Bitmap.h"
#include "orvex/platform/gui/Canvas.h"
#include "orvex/platform/gui/Platform.h"

namespace ox {
namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

constexpr int kCols = 5;
const char* const kWords[] = {"harbor", "reef", "QZXanchor", "diver", "coral", "lagoon", "Qzxtide", "kelp",
                              "wreck", "shoal", "current", "buoy", "pier"};

// Mirrored in the SQL inserts below.
std::string TextOf(std::int64_t i, int c) {
  const std::int64_t h = (i * 2654435761LL + c * 40503LL) % 1000003;
  // About one cell in five holds the text (two of the words, any case, and a tail now and then).
  std::string s = kWords[h % 13];
  s += ' ';
  s += std::to_string(h % 9973);
  if (h % 17 == 3) s += " qzx";
  return s;
}

void Check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db));
}

struct Fixture {
  TMemTableOx table;
  TDataSource source;
  std::unique_ptr<TDBGridOx> grid;
  std::unique_ptr<TBitmap> picture;
  sqlite3* db = nullptr;
};

// Kept to the end of the process: Qt's globals go before static destructors run.
Fixture& FixtureOf(int rows) {
  static Fixture* f = nullptr;
  if (f) return *f;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  Platform();
  f = new Fixture();
  for (int c = 0; c < kCols; ++c) f->table.FieldDefs().Add(String(1, static_cast<char>('a' + c)), TFieldType::ftString, 30);
  f->table.CreateDataSet();
  TRecordsListOx* list = f->table.MemTableData()->RecordsList();
  list->BeginUpdate();
  for (int i = 0; i < rows; ++i) {
    TMemoryRecordOx* r = list->NewRecord();
    for (int c = 0; c < kCols; ++c) r->SetDataValue(c, TDataValueVersionOx::dvvValueOx, TVariant(TextOf(i, c)));
    list->FetchRecord(r);
  }
  list->EndUpdate();
  f->table.First();
  f->source.SetDataSet(&f->table);
  f->grid = std::make_unique<TDBGridOx>();
  f->grid->SetBorderStyle(TBorderStyle::bsNone);
  f->grid->SetBounds(0, 0, 800, 600);
  f->grid->SetDataSource(&f->source);
  f->grid->SearchPanel().SetEnabled(true);
  f->picture = std::make_unique<TBitmap>(f->grid->ClientWidth(), f->grid->ClientHeight());

  Check(sqlite3_open(":memory:", &f->db), f->db);
  Check(sqlite3_exec(f->db, "create table t(a text, b text, c text, d text, e text)", nullptr, nullptr, nullptr), f->db);
  Check(sqlite3_exec(f->db, "begin", nullptr, nullptr, nullptr), f->db);
  sqlite3_stmt* ins = nullptr;
  Check(sqlite3_prepare_v2(f->db, "insert into t values(?,?,?,?,?)", -1, &ins, nullptr), f->db);
  for (int i = 0; i < rows; ++i) {
    std::string v[kCols];
    for (int c = 0; c < kCols; ++c) {
      v[c] = TextOf(i, c);
      sqlite3_bind_text(ins, c + 1, v[c].c_str(), static_cast<int>(v[c].size()), SQLITE_TRANSIENT);
    }
    Check(sqlite3_step(ins), f->db);
    sqlite3_reset(ins);
  }
  sqlite3_finalize(ins);
  Check(sqlite3_exec(f->db, "commit", nullptr, nullptr, nullptr), f->db);
  return *f;
}

std::int64_t SqliteScalar(sqlite3* db, const char* sql) {
  sqlite3_stmt* st = nullptr;
  Check(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), db);
  Check(sqlite3_step(st), db);
  const std::int64_t v = sqlite3_column_int64(st, 0);
  sqlite3_finalize(st);
  return v;
}

void BM_SearchPanelTyping(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  Fixture& f = FixtureOf(rows);
  TDBGridSearchPanelOx& sp = f.grid->SearchPanel();
  double first = 0, count = 0, sqlite = 0;
  std::int64_t runs = 0, ours = 0, theirs = 0;
  for (auto _ : state) {
    sp.SetSearchingText("");
    f.table.First();
    auto t = Clock::now();
    sp.SetSearchingText("qzx");
    TControlDispatch::Paint(*f.grid, f.picture->Canvas(), f.grid->ClientRect());
    f.picture->ReleaseCanvas();
    first += Ms(t);
    t = Clock::now();
    sp.UpdateHitCount(-1);
    count += Ms(t);
    ours = sp.FoundCells();
    t = Clock::now();
    theirs = SqliteScalar(f.db,
                          "select count(*) from t where a like '%qzx%' or b like '%qzx%' or c like '%qzx%'"
                          " or d like '%qzx%' or e like '%qzx%'");
    sqlite += Ms(t);
    ++runs;
  }
  // The same cells, counted the way the panel does, must agree.
  const std::int64_t cells = SqliteScalar(
      f.db, "select sum((a like '%qzx%') + (b like '%qzx%') + (c like '%qzx%') + (d like '%qzx%') + (e like '%qzx%')) from t");
  if (ours != cells || theirs <= 0) state.SkipWithError("the counts disagree with SQLite");
  if (f.table.RecNo() > 100) state.SkipWithError("the first hit is not near the top");
  state.counters["first_hit_ms"] = first / static_cast<double>(runs);
  state.counters["count_ms"] = count / static_cast<double>(runs);
  state.counters["sqlite_ms"] = sqlite / static_cast<double>(runs);
  state.counters["ratio"] = count / sqlite;
  state.counters["cells"] = static_cast<double>(ours);
  state.counters["rows"] = static_cast<double>(theirs);
}
BENCHMARK(BM_SearchPanelTyping)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace ox
