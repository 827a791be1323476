// The records view against SQLite on the same rows: an integer key, a mixed-case accented name,
// a country code, a nullable population and a date. Each benchmark runs our operation and
// SQLite's in the same iteration and reports both times and their ratio (ours / SQLite):
//   Sort:     SortOrder "country, population DESC, name" from store order, against
//             SELECT ... ORDER BY with an ICU collation registered by sqlite3_create_collation;
//   Filter*:  a rebuild with the filter under that order, against the same WHERE and ORDER BY.
//             Our view keeps its order, so two like-for-like figures go beside the plain one:
//             against SQLite with an index on the order (a scan of the index, no sort), and
//             ours with the order computed too (sort order set afresh, then the rebuild)
//             against SQLite without that index;
//   Edit:     one edit that moves a record under that order (per edit, at 10^4..10^6 rows),
//             against an UPDATE of a table indexed on the same order, all of a batch in one
//             transaction as ours are in one store.
// Both sides compare texts with the same ICU collator settings (tertiary strength, de_DE).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unicode/ucol.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "orvex/data/FilterExpression.h"
#include "orvex/data/MemTableDataOx.h"
#include "orvex/data/RecordsViewOx.h"
#include "orvex/platform/core/TextCompare.h"

namespace {

using namespace ox;
using Clock = std::chrono::steady_clock;

constexpr const char* kOrder = "country, population DESC, name";
// SQLite can skip its sort only where an index has the same terms, collations and directions, so
// the CREATE INDEX in MakeSqlite has to change together with this text. The name icu exists only
// on connections where MakeSqlite has registered it.
constexpr const char* kSqlOrder = " ORDER BY country COLLATE icu, population DESC, name COLLATE icu";
constexpr const char* kLocale = "de_DE";

// One generated row, the common source of our store and the SQLite tables. Population holds a
// drawn number even when HasPopulation is false; the flag alone decides whether a null is stored.
struct Row {
  int Id;
  String Name;
  String Country;
  bool HasPopulation;
  std::int64_t Population;
  double Date;
};

// The seed is fixed, so a given n yields the same rows on every run. Ids run from 1 to n in order,
// which lets BM_ViewEdit turn a record index into an id by adding 1.
std::vector<Row> MakeRows(int n) {
  // Syllables such as ber, Ber and BER differ only in case, so names can differ at the collator's
  // tertiary level alone. The divisors 30 and 20 used below are the lengths of the two arrays and
  // have to follow them.
  static const char* syllables[] = {"ber", "lin", "Mü", "nch", "en", "Ham", "burg", "Kö", "ln", "Frank",
                                    "furt", "é", "Zü", "rich", "Ø", "ster", "ga", "Ård", "al", "Ber",
                                    "gen", "ße", "Li", "ège", "na", "BER", "to", "ja", "Çe", "sme"};
  static const char* countries[] = {"DE", "FR", "NO", "SE", "CH", "AT", "IT", "ES", "PL", "NL",
                                    "BE", "DK", "FI", "PT", "CZ", "HU", "RO", "GR", "IE", "TR"};
  std::mt19937 rng(20261221);
  std::vector<Row> rows;
  rows.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    Row r;
    r.Id = i + 1;
    // Two to four syllables: the remainder is 0, 1 or 2.
    const int parts = 2 + static_cast<int>(rng() % 3);
    for (int p = 0; p < parts; ++p) r.Name += syllables[rng() % 30];
    r.Country = countries[rng() % 20];
    // About one row in ten has no population. The number is drawn regardless, so each row takes
    // the same count of draws after its name.
    r.HasPopulation = rng() % 10 != 0;
    r.Population = static_cast<std::int64_t>(rng() % 5000000);
    r.Date = 36526.0 + static_cast<double>(rng() % 9000);
    rows.push_back(std::move(r));
  }
  return rows;
}

// ---- ours ----

enum { kId, kName, kCountry, kPopulation, kDate };

// Fields have to be created in the order of the enum above, because its values serve as the field
// indexes in SetDataValue here and in SetValue in BM_ViewEdit. Records go in by source order, so
// that record index i carries id i + 1.
std::unique_ptr<TMemTableDataOx> MakeStore(const std::vector<Row>& rows) {
  auto store = std::make_unique<TMemTableDataOx>(nullptr);
  TMTDataStructOx& ds = *store->DataStruct();
  auto numeric = [&](const char* name, TFieldType type) {
    auto* f = ds.CreateField<TMTNumericDataFieldOx>();
    f->SetFieldName(name);
    f->AssignDataType(type);
  };
  auto text = [&](const char* name, int size) {
    auto* f = ds.CreateField<TMTStringDataFieldOx>();
    f->SetFieldName(name);
    f->SetSize(size);
  };
  numeric("id", TFieldType::ftInteger);
  text("name", 60);
  text("country", 2);
  numeric("population", TFieldType::ftLargeint);
  ds.CreateField<TMTDateTimeDataFieldOx>()->SetFieldName("founded");
  TRecordsListOx& list = *store->RecordsList();
  constexpr auto cur = TDataValueVersionOx::dvvValueOx;
  for (const Row& s : rows) {
    TMemoryRecordOx* r = list.NewRecord();
    r->SetDataValue(kId, cur, TVariant(s.Id));
    r->SetDataValue(kName, cur, TVariant(s.Name));
    r->SetDataValue(kCountry, cur, TVariant(s.Country));
    // Null here matches sqlite3_bind_null in MakeSqlite; a 0 instead would sort and filter as a
    // real population.
    r->SetDataValue(kPopulation, cur, s.HasPopulation ? TVariant(static_cast<long long>(s.Population)) : TVariant::Null());
    r->SetDataValue(kDate, cur, TVariant::FromDateTime(s.Date));
    list.FetchRecord(r);
  }
  return store;
}

// ---- SQLite ----

void Check(int rc, sqlite3* db, const char* what) {
  // sqlite3_step reports success as SQLITE_ROW or SQLITE_DONE, not SQLITE_OK, so all three pass
  // and one helper serves every kind of call.
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
    throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

// SQLite hands over byte lengths and does not promise terminated texts, so the lengths go on to
// ICU. The result is mapped to the negative, zero or positive number SQLite expects.
int IcuCollate(void* collator, int na, const void* a, int nb, const void* b) {
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult r = ucol_strcollUTF8(static_cast<UCollator*>(collator), static_cast<const char*>(a), na,
                                              static_cast<const char*>(b), nb, &status);
  return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

// SQLite calls this when the connection closes, so each connection owns the collator it was given
// and nobody else may close it.
void CloseCollator(void* collator) { ucol_close(static_cast<UCollator*>(collator)); }

// Loads the rows into a new in-memory database, with the order's index if asked. The caller owns
// the connection; here that is the Fixture, which closes it.
sqlite3* MakeSqlite(const std::vector<Row>& rows, bool indexed) {
  sqlite3* db = nullptr;
  Check(sqlite3_open(":memory:", &db), db, "open");
  UErrorCode status = U_ZERO_ERROR;
  UCollator* collator = ucol_open(kLocale, &status);
  if (U_FAILURE(status)) throw std::runtime_error("no ICU collator");
  ucol_setStrength(collator, UCOL_TERTIARY);
  // This has to come before any statement that says COLLATE icu, the CREATE INDEX below included,
  // or preparing that statement fails.
  Check(sqlite3_create_collation_v2(db, "icu", SQLITE_UTF8, collator, IcuCollate, CloseCollator), db, "collation");
  Check(sqlite3_exec(db, "PRAGMA case_sensitive_like = ON", nullptr, nullptr, nullptr), db, "pragma");
  Check(sqlite3_exec(db,
                     "CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, country TEXT, population INTEGER, "
                     "founded REAL)",
                     nullptr, nullptr, nullptr),
        db, "create");
  Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
  sqlite3_stmt* ins = nullptr;
  Check(sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?, ?, ?, ?, ?)", -1, &ins, nullptr), db, "prepare");
  for (const Row& r : rows) {
    sqlite3_bind_int(ins, 1, r.Id);
    // SQLITE_STATIC makes SQLite keep the pointer instead of copying the text. That holds because
    // rows outlives the loop and both texts are bound anew before the next step.
    sqlite3_bind_text(ins, 2, r.Name.c_str(), static_cast<int>(r.Name.size()), SQLITE_STATIC);
    sqlite3_bind_text(ins, 3, r.Country.c_str(), static_cast<int>(r.Country.size()), SQLITE_STATIC);
    if (r.HasPopulation)
      sqlite3_bind_int64(ins, 4, r.Population);
    else
      sqlite3_bind_null(ins, 4);
    sqlite3_bind_double(ins, 5, r.Date);
    Check(sqlite3_step(ins), db, "insert");
    // A statement has to be reset before its parameters can be bound again.
    sqlite3_reset(ins);
  }
  sqlite3_finalize(ins);
  Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
  // Built after the load, so the index is made in one go rather than kept up on each insert. Its
  // entries also carry the rowid, which is id here, so an ordered query for id alone needs no
  // table lookup.
  if (indexed)
    Check(sqlite3_exec(db, "CREATE INDEX t_order ON t (country COLLATE icu, population DESC, name COLLATE icu)",
                       nullptr, nullptr, nullptr),
          db, "index");
  return db;
}

// Runs a query to the end; returns the number of rows and their id sum.
std::int64_t RunQuery(sqlite3* db, const std::string& sql, std::int64_t& rowsOut) {
  sqlite3_stmt* st = nullptr;
  Check(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), db, "prepare");
  std::int64_t sum = 0, rows = 0;
  int rc;
  // Stepping to the end makes SQLite produce the whole result, and summing reads the id of each
  // row.
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    sum += sqlite3_column_int64(st, 0);
    ++rows;
  }
  // The loop ends on SQLITE_DONE or on an error, and only the error throws.
  Check(rc, db, "query");
  sqlite3_finalize(st);
  rowsOut = rows;
  return sum;
}

// ---- one data set at a time, shared by the benchmarks of its size ----

struct Fixture {
  // The size the data was built for, which Data compares with the size asked for.
  int Rows = 0;
  std::vector<Row> Source;
  std::unique_ptr<TMemTableDataOx> Store;
  std::unique_ptr<TRecordsViewOx> View;
  sqlite3* Db = nullptr;
  sqlite3* IndexedDb = nullptr;
  ~Fixture() {
    // The view was given a raw pointer to the store, so it goes first.
    View.reset();
    Store.reset();
    if (Db) sqlite3_close(Db);
    if (IndexedDb) sqlite3_close(IndexedDb);
  }
};

// Keeps one fixture and returns it as long as the size stays the same; a call with another size
// destroys it and ends earlier references. The view's order and filter carry over between
// benchmarks, so each one sets both before it measures.
Fixture& Data(int rows, bool indexed) {
  static std::unique_ptr<Fixture> current;
  if (!current || current->Rows != rows) {
    // Dropping the old set before building the new one keeps two sizes from being in memory
    // together.
    current.reset();
    SetCollationLocale(kLocale);
    auto f = std::make_unique<Fixture>();
    f->Rows = rows;
    f->Source = MakeRows(rows);
    f->Store = MakeStore(f->Source);
    f->View = std::make_unique<TRecordsViewOx>(nullptr);
    f->View->SetDataObject(f->Store.get());
    f->Db = MakeSqlite(f->Source, false);
    current = std::move(f);
  }
  // Built on first request, so BM_ViewSort on its own never pays for the second database.
  if (indexed && !current->IndexedDb) current->IndexedDb = MakeSqlite(current->Source, true);
  return *current;
}

double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Times come in as seconds summed over all iterations, and per is the number of operations in one
// iteration. With 3 iterations of 2000 edits n is 6000, so 6 s in total gives 1 ms per edit. The
// ratio needs no division by n, which is the same for both sides.
void Report(benchmark::State& state, double ours, double sqlite, double per = 1) {
  const double n = static_cast<double>(state.iterations()) * per;
  state.counters["ours_ms"] = ours / n * 1e3;
  state.counters["sqlite_ms"] = sqlite / n * 1e3;
  state.counters["ours_vs_sqlite"] = ours / sqlite;
}

void BM_ViewSort(benchmark::State& state) {
  Fixture& f = Data(static_cast<int>(state.range(0)), false);
  f.View->OnFilterRecord = nullptr;
  f.View->SetSortOrder("");
  f.View->RefreshFilteredRecsList();
  double ours = 0, sqlite = 0;
  for (auto _ : state) {
    // Back to store order outside the clock; otherwise later iterations would ask for an order the
    // view already has.
    f.View->SetSortOrder("");
    auto t = Clock::now();
    f.View->SetSortOrder(kOrder);
    ours += Since(t);
    benchmark::DoNotOptimize(f.View->GetViewRecord(0));
    std::int64_t rows = 0;
    t = Clock::now();
    benchmark::DoNotOptimize(RunQuery(f.Db, std::string("SELECT id FROM t") + kSqlOrder, rows));
    sqlite += Since(t);
    if (rows != f.View->ViewItemsCount()) state.SkipWithError("row counts differ");
  }
  Report(state, ours, sqlite);
}

// The filter text goes unchanged to both TFilterExpression and SQL, so it has to be valid in both
// and use names that are field and column alike.
void FilterBench(benchmark::State& state, const char* filter) {
  Fixture& f = Data(static_cast<int>(state.range(0)), true);
  f.View->OnFilterRecord = nullptr;
  f.View->SetSortOrder(kOrder);
  TFilterExpression expr(filter, &f.View->RecordSource());
  // The handler refers to the local expr, so it has to be removed before this function returns, as
  // is done after the loop.
  f.View->OnFilterRecord = [&expr](TRecordsViewOx*, TMemoryRecordOx*, TMemRecViewOx* node) { return expr.Accepts(node); };
  const std::string query = std::string("SELECT id FROM t WHERE ") + filter + kSqlOrder;
  double ours = 0, sqlite = 0, sqliteIndexed = 0, oursWithOrder = 0;
  for (auto _ : state) {
    auto t = Clock::now();
    f.View->RefreshFilteredRecsList();
    ours += Since(t);
    std::int64_t rows = 0;
    t = Clock::now();
    benchmark::DoNotOptimize(RunQuery(f.Db, query, rows));
    sqlite += Since(t);
    if (rows != f.View->ViewItemsCount()) state.SkipWithError("row counts differ");
    t = Clock::now();
    benchmark::DoNotOptimize(RunQuery(f.IndexedDb, query, rows));
    sqliteIndexed += Since(t);
    if (rows != f.View->ViewItemsCount()) state.SkipWithError("row counts differ (indexed)");
    // Clearing the order is not timed; the clock covers the fresh sort and the rebuild. This also
    // leaves kOrder in place, which the first measurement of the next iteration relies on.
    f.View->SetSortOrder("");
    t = Clock::now();
    f.View->SetSortOrder(kOrder);
    f.View->RefreshFilteredRecsList();
    oursWithOrder += Since(t);
    if (rows != f.View->ViewItemsCount()) state.SkipWithError("row counts differ (order timed)");
  }
  // Read while the filter is still on; after the refresh below it would be the full row count.
  state.counters["rows"] = f.View->ViewItemsCount();
  f.View->OnFilterRecord = nullptr;
  f.View->RefreshFilteredRecsList();
  Report(state, ours, sqlite);
  state.counters["ours_vs_sqlite_indexed"] = ours / sqliteIndexed;
  state.counters["ours_with_order_vs_sqlite"] = oursWithOrder / sqlite;
}

// Of 1,000,000 rows about 44,000 pass: 1/20 by country, 9/10 with a population, 98/100 above the
// limit. The comparison with 'DE' uses the column's default binary collation, so the icu index
// cannot seek on it and only supplies the order.
void BM_ViewFilterCountryPopulation(benchmark::State& state) {
  FilterBench(state, "country = 'DE' AND population > 100000");
}

// About one name in 30 passes, as only the first syllable Ber fits the pattern.
void BM_ViewFilterNameLike(benchmark::State& state) { FilterBench(state, "name LIKE 'Ber%'"); }

// Edits of a population: under the order each one moves its record within its country.
void BM_ViewEdit(benchmark::State& state) {
  constexpr int kEdits = 2000;
  Fixture& f = Data(static_cast<int>(state.range(0)), true);
  f.View->OnFilterRecord = nullptr;
  f.View->SetSortOrder(kOrder);
  f.View->RefreshFilteredRecsList();
  TRecordsListOx& list = *f.Store->RecordsList();
  sqlite3_stmt* upd = nullptr;
  // Prepared on the indexed database, so each UPDATE also pays for moving its entry in t_order.
  Check(sqlite3_prepare_v2(f.IndexedDb, "UPDATE t SET population = ? WHERE id = ?", -1, &upd, nullptr), f.IndexedDb,
        "prepare");
  std::mt19937 rng(7);
  std::vector<std::pair<int, long long>> edits(kEdits);
  double ours = 0, sqlite = 0;
  for (auto _ : state) {
    // Drawn before the clock starts and applied to both sides in the same order, so if an index
    // comes up twice the later value wins on both.
    for (auto& e : edits) e = {static_cast<int>(rng() % static_cast<unsigned>(f.Rows)), static_cast<long long>(rng() % 5000000)};
    auto t = Clock::now();
    for (const auto& [index, population] : edits) list.SetValue(index, kPopulation, TVariant(population));
    ours += Since(t);
    t = Clock::now();
    Check(sqlite3_exec(f.IndexedDb, "BEGIN", nullptr, nullptr, nullptr), f.IndexedDb, "begin");
    for (const auto& [index, population] : edits) {
      sqlite3_bind_int64(upd, 1, population);
      // Record index 0 is id 1, as MakeRows numbers them.
      sqlite3_bind_int(upd, 2, index + 1);
      Check(sqlite3_step(upd), f.IndexedDb, "update");
      sqlite3_reset(upd);
    }
    Check(sqlite3_exec(f.IndexedDb, "COMMIT", nullptr, nullptr, nullptr), f.IndexedDb, "commit");
    sqlite += Since(t);
  }
  // sqlite3_close refuses a connection that still has an open statement, so this has to happen
  // before the fixture goes.
  sqlite3_finalize(upd);
  Report(state, ours, sqlite, kEdits);
  state.counters["ours_us_per_edit"] = ours / (static_cast<double>(state.iterations()) * kEdits) * 1e6;
  state.counters["sqlite_us_per_edit"] = sqlite / (static_cast<double>(state.iterations()) * kEdits) * 1e6;
}

// The three benchmarks at 1,000,000 rows share one fixture. BM_ViewEdit stays last because it
// changes the populations in the store and in IndexedDb but not in Db, which the filter benchmarks
// compare with the store.
BENCHMARK(BM_ViewSort)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ViewFilterCountryPopulation)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ViewFilterNameLike)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ViewEdit)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
