// The record store against its bounds: adding 1,000,000 records of 8 fields (int, int64, double,
// currency, text, date, boolean, null-able text) and reading every value once, next to a plain
// std::vector of the same rows and SQLite (in-memory, one transaction, prepared statement).
// Each computes the same checksum; BM_StoreVsPeers runs all three in one go and reports the
// time ratios; each single benchmark reports its heap bytes per record (mallinfo2).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "orvex/data/MemTableDataOx.h"

namespace {

using namespace ox;

// Every contender starts from one shared, prebuilt row list, is filled from it in row order and is
// then read back into a Checksum that is handed to the optimiser barrier. The single benchmarks
// pause the timer around heap snapshots and teardown, while the combined one keeps its own clocks
// and reports ratios of summed times. Field order is the contract between each fill and its read:
// values are addressed by position, so a field added or moved must change in the source row, both
// halves of each contender and the SQL together.
constexpr int kRows = 1000000;

// The source rows, made once: the benchmarks measure storing and reading, not generating.
struct SourceRow {
  std::int32_t Int;
  std::int64_t Big;
  double Real;
  std::int64_t Money;  // ten-thousandths
  // Points into the vector held by Names(), so the row owns no text; SQLite is also given these
  // bytes without copying.
  const String* Text;
  double Date;
  bool Flag;
  const String* MaybeText;  // nullptr for null
};

// Builds 1000 distinct names once; i = 13 gives 102947 % 100003, so "Customer 2944". The vector
// must not change afterwards, because source rows keep addresses of its elements.
const std::vector<String>& Names() {
  static const std::vector<String> names = [] {
    std::vector<String> v;
    for (int i = 0; i < 1000; ++i) v.push_back("Customer " + std::to_string(i * 7919 % 100003));
    return v;
  }();
  return names;
}

// Row 4 becomes Int 4, Big 4000019, Real 2.25, Money 500, Flag false and a null MaybeText. Calling
// Names() inside the initialiser finishes the names first, so they also outlive these rows at
// exit.
const std::vector<SourceRow>& Source() {
  static const std::vector<SourceRow> rows = [] {
    std::vector<SourceRow> v;
    v.reserve(kRows);
    const auto& names = Names();
    for (int i = 0; i < kRows; ++i) {
      // The cast widens before multiplying: the last row's product is about 10^12, beyond 32 bits.
      v.push_back(SourceRow{i, static_cast<std::int64_t>(i) * 1000003 + 7, i * 0.5 + 0.25, static_cast<std::int64_t>(i) * 125,
                            &names[static_cast<std::size_t>(i) % names.size()], 45000.0 + i / 1440.0, i % 3 == 0,
                            i % 3 == 1 ? nullptr : &names[static_cast<std::size_t>(i * 31) % names.size()]});
    }
    return v;
  }();
  return rows;
}

// Totals over one full read. With this source, Flags reaches 333334 (i % 3 == 0) and Nulls 333333
// (i % 3 == 1).
struct Checksum {
  std::int64_t Ints = 0;
  double Reals = 0;
  std::int64_t TextBytes = 0;
  std::int64_t Flags = 0;
  std::int64_t Nulls = 0;
};

std::size_t HeapInUse() { return mallinfo2().uordblks; }

// ---- the record store ----

std::unique_ptr<TMemTableDataOx> MakeStore() {
  // Creation order fixes the indexes 0 to 7 that FillStore and ReadStore use.
  auto store = std::make_unique<TMemTableDataOx>(nullptr);
  TMTDataStructOx& ds = *store->DataStruct();
  auto numeric = [&](const char* name, TFieldType type) {
    auto* f = ds.CreateField<TMTNumericDataFieldOx>();
    f->SetFieldName(name);
    f->AssignDataType(type);
  };
  auto text = [&](const char* name) {
    auto* f = ds.CreateField<TMTStringDataFieldOx>();
    f->SetFieldName(name);
    f->SetStringDataType(TStringDataFieldTypeOx::fdtWideStringOx);
    // Ample for the source, whose longest possible name has 15 characters.
    f->SetSize(40);
  };
  numeric("Int", TFieldType::ftInteger);
  numeric("Big", TFieldType::ftLargeint);
  numeric("Real", TFieldType::ftFloat);
  numeric("Money", TFieldType::ftCurrency);
  text("Text");
  auto* date = ds.CreateField<TMTDateTimeDataFieldOx>();
  date->SetFieldName("Date");
  ds.CreateField<TMTBooleanDataFieldOx>()->SetFieldName("Flag");
  text("MaybeText");
  return store;
}

// Takes a record from the list, sets all eight values by index, then adds it. The store should
// arrive empty, since records are appended to whatever it holds.
void FillStore(TMemTableDataOx& store) {
  TRecordsListOx& list = *store.RecordsList();
  constexpr auto cur = TDataValueVersionOx::dvvValueOx;
  for (const SourceRow& s : Source()) {
    TMemoryRecordOx* r = list.NewRecord();
    r->SetDataValue(0, cur, TVariant(s.Int));
    r->SetDataValue(1, cur, TVariant(static_cast<long long>(s.Big)));
    r->SetDataValue(2, cur, TVariant(s.Real));
    // The source already counts ten-thousandths, so the raw amount goes in unscaled: 500 stands
    // for 0.05.
    r->SetDataValue(3, cur, TVariant(TCurrency::FromRaw(s.Money)));
    r->SetDataValue(4, cur, TVariant(*s.Text));
    r->SetDataValue(5, cur, TVariant::FromDateTime(s.Date));
    r->SetDataValue(6, cur, TVariant(s.Flag));
    // A missing text is stored as an explicit null, which ReadStore counts instead of measuring.
    r->SetDataValue(7, cur, s.MaybeText ? TVariant(*s.MaybeText) : TVariant::Null());
    list.AddRecord(r);
  }
}

Checksum ReadStore(const TMemTableDataOx& store) {
  const TRecordsListOx& list = *store.RecordsList();
  Checksum c;
  for (int i = 0; i < list.Count(); ++i) {
    c.Ints += list.GetValue(i, 0).RawInt() + list.GetValue(i, 1).RawInt() + list.GetValue(i, 3).RawInt();
    // Each reader adds Real and Date together before adding them to the total; the same grouping
    // and row order keep floating-point rounding alike.
    c.Reals += list.GetValue(i, 2).RawDouble() + list.GetValue(i, 5).RawDouble();
    c.TextBytes += static_cast<std::int64_t>(list.GetValue(i, 4).TextPtr()->size());
    c.Flags += list.GetValue(i, 6).RawInt() != 0;
    const TVariant& maybe = list.GetValue(i, 7);
    // Tested before TextPtr() is dereferenced, as a null has no text to measure.
    if (maybe.IsNull())
      ++c.Nulls;
    else
      c.TextBytes += static_cast<std::int64_t>(maybe.TextPtr()->size());
  }
  return c;
}

// ---- the plain vector ----

struct PlainRow {
  std::int32_t Int;
  std::int64_t Big;
  double Real;
  std::int64_t Money;
  String Text;
  double Date;
  bool Flag;
  std::optional<String> MaybeText;
};

// Copies the texts into strings owned by each row. The caller passes an empty vector with nothing
// reserved, so its growth is part of the timed fill.
void FillVector(std::vector<PlainRow>& rows) {
  for (const SourceRow& s : Source())
    rows.push_back(PlainRow{s.Int, s.Big, s.Real, s.Money, *s.Text, s.Date, s.Flag,
                            s.MaybeText ? std::optional<String>(*s.MaybeText) : std::nullopt});
}

Checksum ReadVector(const std::vector<PlainRow>& rows) {
  Checksum c;
  for (const PlainRow& r : rows) {
    c.Ints += r.Int + r.Big + r.Money;
    c.Reals += r.Real + r.Date;
    c.TextBytes += static_cast<std::int64_t>(r.Text.size());
    c.Flags += r.Flag;
    if (r.MaybeText)
      c.TextBytes += static_cast<std::int64_t>(r.MaybeText->size());
    else
      ++c.Nulls;
  }
  return c;
}

// ---- SQLite ----

void Check(int rc, sqlite3* db, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
    throw std::runtime_error(String(what) + ": " + sqlite3_errmsg(db));
}

// Returns an open connection that the caller must close.
sqlite3* FillSqlite() {
  sqlite3* db = nullptr;
  Check(sqlite3_open(":memory:", &db), db, "open");
  Check(sqlite3_exec(db,
                     "CREATE TABLE t(i INTEGER, big INTEGER, real REAL, money INTEGER, text TEXT, date REAL, "
                     "flag INTEGER, maybe TEXT)",
                     nullptr, nullptr, nullptr),
        db, "create");
  // One transaction spans all inserts; otherwise each would commit by itself.
  Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
  sqlite3_stmt* ins = nullptr;
  Check(sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?, ?, ?, ?, ?, ?, ?, ?)", -1, &ins, nullptr), db, "prepare");
  for (const SourceRow& s : Source()) {
    sqlite3_bind_int(ins, 1, s.Int);
    sqlite3_bind_int64(ins, 2, s.Big);
    sqlite3_bind_double(ins, 3, s.Real);
    sqlite3_bind_int64(ins, 4, s.Money);
    // SQLITE_STATIC makes SQLite use the bytes in place, which holds because Names() keeps them
    // alive and unchanged.
    sqlite3_bind_text(ins, 5, s.Text->data(), static_cast<int>(s.Text->size()), SQLITE_STATIC);
    sqlite3_bind_double(ins, 6, s.Date);
    sqlite3_bind_int(ins, 7, s.Flag);
    if (s.MaybeText)
      sqlite3_bind_text(ins, 8, s.MaybeText->data(), static_cast<int>(s.MaybeText->size()), SQLITE_STATIC);
    else
      sqlite3_bind_null(ins, 8);
    Check(sqlite3_step(ins), db, "insert");
    // A stepped statement must be reset before its parameters can be bound again.
    sqlite3_reset(ins);
  }
  sqlite3_finalize(ins);
  Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
  return db;
}

Checksum ReadSqlite(sqlite3* db) {
  sqlite3_stmt* sel = nullptr;
  Check(sqlite3_prepare_v2(db, "SELECT * FROM t", -1, &sel, nullptr), db, "prepare");
  Checksum c;
  while (sqlite3_step(sel) == SQLITE_ROW) {
    c.Ints += sqlite3_column_int(sel, 0) + sqlite3_column_int64(sel, 1) + sqlite3_column_int64(sel, 3);
    c.Reals += sqlite3_column_double(sel, 2) + sqlite3_column_double(sel, 5);
    // Asks for the text first so that sqlite3_column_bytes then gives its length in UTF-8 bytes.
    sqlite3_column_text(sel, 4);
    c.TextBytes += sqlite3_column_bytes(sel, 4);
    c.Flags += sqlite3_column_int(sel, 6) != 0;
    if (sqlite3_column_type(sel, 7) == SQLITE_NULL) {
      ++c.Nulls;
    } else {
      sqlite3_column_text(sel, 7);
      c.TextBytes += sqlite3_column_bytes(sel, 7);
    }
  }
  // An unfinished statement would make the caller's sqlite3_close refuse with SQLITE_BUSY.
  sqlite3_finalize(sel);
  return c;
}

// ---- benchmarks ----

void Consume(const Checksum& c) {
  benchmark::DoNotOptimize(c.Ints);
  benchmark::DoNotOptimize(c.Reals);
  benchmark::DoNotOptimize(c.TextBytes);
  benchmark::DoNotOptimize(c.Nulls);
}

void BM_StoreAddAndRead(benchmark::State& state) {
  // Builds the shared rows before the loop, otherwise the first pass would be charged for them.
  Source();
  for (auto _ : state) {
    // Measuring the heap walks it, and tearing down is not part of the work: both untimed.
    state.PauseTiming();
    auto store = MakeStore();
    // Taken after MakeStore, so the empty store and its field definitions stay out of the bytes
    // per record.
    const std::size_t before = HeapInUse();
    state.ResumeTiming();
    FillStore(*store);
    state.PauseTiming();
    // Assigned rather than added, so the last pass's figure is the one reported.
    state.counters["bytes_per_record"] = static_cast<double>(HeapInUse() - before) / kRows;
    state.ResumeTiming();
    Consume(ReadStore(*store));
    state.PauseTiming();
    // Destroyed by hand while the timer is paused; left to the end of the scope, it would run
    // after timing resumes.
    store.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_VectorAddAndRead(benchmark::State& state) {
  Source();
  for (auto _ : state) {
    state.PauseTiming();
    auto rows = std::make_unique<std::vector<PlainRow>>();
    const std::size_t before = HeapInUse();
    state.ResumeTiming();
    FillVector(*rows);
    state.PauseTiming();
    state.counters["bytes_per_record"] = static_cast<double>(HeapInUse() - before) / kRows;
    state.ResumeTiming();
    Consume(ReadVector(*rows));
    state.PauseTiming();
    rows.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_SqliteAddAndRead(benchmark::State& state) {
  Source();
  for (auto _ : state) {
    state.PauseTiming();
    // Taken before the database is opened, so the connection and schema count towards the bytes
    // per record, unlike the empty store above.
    const std::size_t before = HeapInUse();
    state.ResumeTiming();
    sqlite3* db = FillSqlite();
    state.PauseTiming();
    state.counters["bytes_per_record"] = static_cast<double>(HeapInUse() - before) / kRows;
    state.ResumeTiming();
    Consume(ReadSqlite(db));
    state.PauseTiming();
    sqlite3_close(db);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

// All three in one iteration, so the ratios come from the same moment on a shared machine.
void BM_StoreVsPeers(benchmark::State& state) {
  Source();
  using Clock = std::chrono::steady_clock;
  double store = 0, vector = 0, sqlite = 0;
  auto since = [](Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); };
  for (auto _ : state) {
    // Tearing down is not part of the work compared.
    {
      const auto t = Clock::now();
      // Creating the store is timed here, matching SQLite, whose time includes opening the
      // database and creating the table.
      auto s = MakeStore();
      FillStore(*s);
      Consume(ReadStore(*s));
      // Read before the closing brace destroys the store, so teardown falls between the clocks.
      store += since(t);
    }
    {
      const auto t = Clock::now();
      std::vector<PlainRow> rows;
      FillVector(rows);
      Consume(ReadVector(rows));
      vector += since(t);
    }
    const auto t = Clock::now();
    sqlite3* db = FillSqlite();
    Consume(ReadSqlite(db));
    sqlite += since(t);
    sqlite3_close(db);
  }
  state.counters["store_s"] = store / static_cast<double>(state.iterations());
  // Both totals cover the same passes, so no division by iterations is needed: 0.5 s against 0.25
  // s gives 2, and below 1 the store is faster.
  state.counters["store_vs_vector"] = store / vector;
  state.counters["store_vs_sqlite"] = store / sqlite;
}

BENCHMARK(BM_StoreAddAndRead)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_VectorAddAndRead)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SqliteAddAndRead)->Unit(benchmark::kMillisecond)->Iterations(3);
// The library's own time for this one spans all three contenders and their teardown; the counters
// carry the comparison.
BENCHMARK(BM_StoreVsPeers)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
