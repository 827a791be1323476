// Input on the data grid.
//
// BM_GridKeystrokeEdit: one keystroke that edits a cell: a typed character opens the in-place
// editor on the current cell, Enter writes and posts it, and the cell's row is repainted. Run on
// a memory table of 10^3 and of 10^7 rows in the same iteration, each grid on its own offscreen
// form, cursor in the middle. The cost must not grow with the rows: ratio = ours at 10^7 / ours
// at 10^3 (target at most 1.2).
//
// BM_SelectionAggregate: the aggregate of a selection of everything over 10^6 rows x 5 numeric
// columns (Sum, Count, Average, Min, Max of each, all cells together for ours), against SQLite's
// SELECT sum(), count(), avg(), min(), max() of the five columns over the same values in an
// in-memory database, prepared and stepped once per iteration. Our cache is invalidated before
// each run. ratio = ours / sqlite (target at most 1.0). Not quite like for like: SQLite gives
// five aggregates per column, ours one aggregate over all the cells; both read every value once.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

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
using V = TDataValueVersionOx;

double Since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

void StartToolkit() {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  Platform();
}

// ---- keystroke ------------------------------------------------------------------------------

struct EditGrid {
  TMemTableOx table;
  TDataSource source;
  std::unique_ptr<TForm> form;
  TDBGridOx* grid = nullptr;
  std::unique_ptr<TBitmap> picture;
};

// Kept to the end of the process on purpose: Qt's globals go before static destructors run.
EditGrid& EditGridOf(int n) {
  static auto* made = new std::map<int, EditGrid*>;
  EditGrid*& slot = (*made)[n];
  if (slot) return *slot;
  StartToolkit();
  slot = new EditGrid();
  EditGrid& g = *slot;
  g.table.FieldDefs().Add("ID", TFieldType::ftInteger);
  g.table.FieldDefs().Add("Name", TFieldType::ftString, 24);
  g.table.CreateDataSet();
  TRecordsListOx* list = g.table.MemTableData()->RecordsList();
  list->BeginUpdate();
  for (int i = 0; i < n; ++i) {
    TMemoryRecordOx* r = list->NewRecord();
    r->SetDataValue(0, V::dvvValueOx, TVariant(i));
    r->SetDataValue(1, V::dvvValueOx, TVariant("Name " + std::to_string(i)));
    list->FetchRecord(r);
  }
  list->EndUpdate();
  g.source.SetDataSet(&g.table);
  g.form = std::make_unique<TForm>();
  g.form->SetClientSize(800, 400);
  g.grid = new TDBGridOx(g.form.get());
  g.grid->SetParent(g.form.get());
  g.grid->SetBorderStyle(TBorderStyle::bsNone);
  g.grid->SetBounds(0, 0, 800, 400);
  g.grid->SetDataSource(&g.source);
  g.form->Show();
  if (!g.grid->ViewMode()) std::abort();
  g.table.SetRecNo(n / 2);
  g.grid->SetSelectedIndex(1);
  g.picture = std::make_unique<TBitmap>(g.grid->ClientWidth(), g.grid->ClientHeight());
  return g;
}

double EditOnce(EditGrid& g, int i) {
  auto t = Clock::now();
  char32_t ch = U'a' + static_cast<char32_t>(i % 26);
  Word enter = VK_RETURN;
  TControlDispatch::KeyPress(*g.grid, ch);
  TControlDispatch::KeyDown(*g.grid, enter, {});
  TRect row = g.grid->CellRect(g.grid->CurCell().X, g.grid->CurCell().Y);
  row.Left = 0;
  row.Right = g.grid->ClientWidth();
  TControlDispatch::Paint(*g.grid, g.picture->Canvas(), row);
  g.picture->ReleaseCanvas();
  return Since(t);
}

void BM_GridKeystrokeEdit(benchmark::State& state) {
  EditGrid& small = EditGridOf(1'000);
  EditGrid& large = EditGridOf(10'000'000);
  double s = 0, l = 0;
  int i = 0;
  for (auto _ : state) {
    s += EditOnce(small, i);
    l += EditOnce(large, i);
    ++i;
  }
  if (small.table.FieldByName("Name")->AsString().size() != 1 || large.table.State() != TDataSetState::dsBrowse)
    state.SkipWithError("the keystroke did not edit the cell");
  state.counters["ms_1e3"] = s / i;
  state.counters["ms_1e7"] = l / i;
  state.counters["ratio"] = l / s;
}

BENCHMARK(BM_GridKeystrokeEdit)->Unit(benchmark::kMillisecond)->Iterations(200);

// ---- selection aggregate --------------------------------------------------------------------

constexpr int kAggRows = 1'000'000;

std::int64_t IntA(int i) { return (std::int64_t{i} * 7919) % 100000; }
std::int64_t IntB(int i) { return i % 1000 - 500; }
double FloatC(int i) { return static_cast<double>((std::int64_t{i} * 31) % 100000) / 100.0; }
double FloatD(int i) { return i * 0.25; }
double FloatE(int i) { return static_cast<double>(i % 977) / 8.0; }

struct AggFixture {
  TMemTableOx table;
  TDataSource source;
  std::unique_ptr<TDBGridOx> grid;
  sqlite3* db = nullptr;
};

AggFixture& AggFixtureOf() {
  static AggFixture* f = nullptr;
  if (f) return *f;
  StartToolkit();
  f = new AggFixture();
  f->table.FieldDefs().Add("A", TFieldType::ftInteger);
  f->table.FieldDefs().Add("B", TFieldType::ftInteger);
  f->table.FieldDefs().Add("C", TFieldType::ftFloat);
  f->table.FieldDefs().Add("D", TFieldType::ftFloat);
  f->table.FieldDefs().Add("E", TFieldType::ftFloat);
  f->table.CreateDataSet();
  sqlite3_open(":memory:", &f->db);
  sqlite3_exec(f->db, "CREATE TABLE t (a INTEGER, b INTEGER, c REAL, d REAL, e REAL); BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* ins = nullptr;
  sqlite3_prepare_v2(f->db, "INSERT INTO t VALUES (?, ?, ?, ?, ?)", -1, &ins, nullptr);
  TRecordsListOx* list = f->table.MemTableData()->RecordsList();
  list->BeginUpdate();
  for (int i = 0; i < kAggRows; ++i) {
    TMemoryRecordOx* r = list->NewRecord();
    r->SetDataValue(0, V::dvvValueOx, TVariant(static_cast<int>(IntA(i))));
    r->SetDataValue(1, V::dvvValueOx, TVariant(static_cast<int>(IntB(i))));
    r->SetDataValue(2, V::dvvValueOx, TVariant(FloatC(i)));
    r->SetDataValue(3, V::dvvValueOx, TVariant(FloatD(i)));
    r->SetDataValue(4, V::dvvValueOx, TVariant(FloatE(i)));
    list->FetchRecord(r);
    sqlite3_bind_int64(ins, 1, IntA(i));
    sqlite3_bind_int64(ins, 2, IntB(i));
    sqlite3_bind_double(ins, 3, FloatC(i));
    sqlite3_bind_double(ins, 4, FloatD(i));
    sqlite3_bind_double(ins, 5, FloatE(i));
    sqlite3_step(ins);
    sqlite3_reset(ins);
  }
  list->EndUpdate();
  sqlite3_finalize(ins);
  sqlite3_exec(f->db, "COMMIT", nullptr, nullptr, nullptr);
  f->source.SetDataSet(&f->table);
  f->grid = std::make_unique<TDBGridOx>();
  f->grid->SetBounds(0, 0, 800, 400);
  f->grid->SetDataSource(&f->source);
  if (!f->grid->ViewMode()) std::abort();
  return *f;
}

void BM_SelectionAggregate(benchmark::State& state) {
  AggFixture& f = AggFixtureOf();
  const char* sql =
      "SELECT sum(a),count(a),avg(a),min(a),max(a), sum(b),count(b),avg(b),min(b),max(b),"
      " sum(c),count(c),avg(c),min(c),max(c), sum(d),count(d),avg(d),min(d),max(d),"
      " sum(e),count(e),avg(e),min(e),max(e) FROM t";
  double ours = 0, peer = 0, ourSum = 0, peerSum = 0;
  std::int64_t ourCount = 0, peerCount = 0;
  int runs = 0;
  for (auto _ : state) {
    f.grid->Selection().Clear();
    auto t = Clock::now();
    f.grid->Selection().SelectAll();
    const TSelectionAggregateOx& a = f.grid->SelectionAggregate();
    ours += Since(t);
    ourCount = a.Count;
    ourSum = a.Sum ? a.Sum->ToDouble() : -1;
    t = Clock::now();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(f.db, sql, -1, &st, nullptr);
    if (sqlite3_step(st) == SQLITE_ROW) {
      peerSum = 0;
      peerCount = 0;
      for (int c = 0; c < 5; ++c) {
        peerSum += sqlite3_column_double(st, c * 5);
        peerCount += sqlite3_column_int64(st, c * 5 + 1);
      }
    }
    sqlite3_finalize(st);
    peer += Since(t);
    ++runs;
  }
  if (ourCount != peerCount || std::abs(ourSum - peerSum) > 1e-6 * std::abs(peerSum))
    state.SkipWithError("the aggregates differ");
  state.counters["ours_ms"] = ours / runs;
  state.counters["sqlite_ms"] = peer / runs;
  state.counters["ratio"] = ours / peer;
}

BENCHMARK(BM_SelectionAggregate)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
