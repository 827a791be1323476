// Data grouping.
//
// BM_GroupingBuildVsSqlite: grouping 10^6 rows by two text keys (50 countries, 20 cities each,
// rows in random order) with a sum and a count of a price in every group, against SQLite's
// SELECT country, city, sum(price), count(price) ... GROUP BY country, city over the same values
// in an in-memory table without indexes, every result row stepped through. Ours builds the whole
// tree: every record placed under its group (not only the group results), the aggregates and
// the flat row list. Neither side times loading the rows. Counters: ours_ms, sqlite_ms,
// ratio = ours / sqlite.
//
// BM_GroupingKeyEdit: one edit that moves a record to another city (and so to another group,
// often of another country) in the tree of 10^4 and of 10^6 rows; the engine alone, as the grid
// hands it the record's new keys. Counters: us_per_edit per size and ratio_1e6_1e4. The records
// edited are random, so at 10^6 rows nearly every node an edit touches is a cache miss while at
// 10^4 the whole tree is in cache: the ratio shows memory as much as the algorithm.
// BM_GroupingKeyEditOneRecord: the same, but one record moves back and forth between two cities
// of different countries, so both sizes run from cache and the ratio shows how the work itself
// grows with the rows (a renumbering or re-aggregating design grows linearly here).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <random>
#include <stdexcept>
#include <string>

#include "orvex/dbgrid/DataGroupsOx.h"

namespace ox {
namespace {

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

constexpr int kCountries = 50;
constexpr int kCities = 20;

struct Data {
  std::vector<TVariant> country, city, price;
};

String CountryName(int c) { return "country " + std::to_string(100 + c); }
String CityName(int c, int k) { return "city " + std::to_string(100 + c) + "-" + std::to_string(10 + k); }

Data MakeData(int rows, unsigned seed) {
  Data d;
  std::mt19937 rng(seed);
  d.country.reserve(static_cast<std::size_t>(rows));
  d.city.reserve(static_cast<std::size_t>(rows));
  d.price.reserve(static_cast<std::size_t>(rows));
  std::vector<TVariant> countries, cities;
  for (int c = 0; c < kCountries; ++c) {
    countries.emplace_back(CountryName(c));
    for (int k = 0; k < kCities; ++k) cities.emplace_back(CityName(c, k));
  }
  for (int i = 0; i < rows; ++i) {
    const int c = static_cast<int>(rng() % kCountries);
    const int k = static_cast<int>(rng() % kCities);
    d.country.push_back(countries[static_cast<std::size_t>(c)]);
    d.city.push_back(cities[static_cast<std::size_t>(c * kCities + k)]);
    d.price.emplace_back(static_cast<double>(rng() % 100000) / 100.0);
  }
  return d;
}

TGroupTreeConfigOx Config() {
  TGroupTreeConfigOx config;
  config.Levels.resize(2);
  config.Footers.push_back(
      {{{TGroupFooterValueTypeOx::gfvSumOx, 0, {}}, {TGroupFooterValueTypeOx::gfvCountOx, 0, {}}}, true});
  config.ValueColumns = 1;
  return config;
}

void Build(TGroupDataTreeOx& tree, const Data& d) {
  tree.Build(static_cast<int>(d.country.size()), [&](int i, TGroupRecordOx& r) {
    const auto at = static_cast<std::size_t>(i);
    r.Id = at + 1;
    r.Keys.push_back(d.country[at]);
    r.Keys.push_back(d.city[at]);
    r.Values.push_back(d.price[at]);
  });
}

void Check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db));
}

void BM_GroupingBuildVsSqlite(benchmark::State& state) {
  const int rows = 1000000;
  const Data d = MakeData(rows, 7);
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  Check(sqlite3_exec(db, "CREATE TABLE t(country TEXT, city TEXT, price REAL)", nullptr, nullptr, nullptr), db);
  {
    Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?, ?, ?)", -1, &ins, nullptr);
    for (int i = 0; i < rows; ++i) {
      const auto at = static_cast<std::size_t>(i);
      sqlite3_bind_text(ins, 1, d.country[at].AsString().c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(ins, 2, d.city[at].AsString().c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(ins, 3, d.price[at].AsDouble());
      Check(sqlite3_step(ins), db);
      sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
  }
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db, "SELECT country, city, sum(price), count(price) FROM t GROUP BY country, city", -1, &q,
                     nullptr);
  TGroupDataTreeOx tree;
  tree.SetConfig(Config());
  double ours = 0, peer = 0;
  double peerTotal = 0;
  long long peerGroups = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    Build(tree, d);
    benchmark::DoNotOptimize(tree.RowCount());
    ours += Since(start);
    start = Clock::now();
    peerTotal = 0;
    peerGroups = 0;
    int rc;
    while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
      peerTotal += sqlite3_column_double(q, 2);
      benchmark::DoNotOptimize(sqlite3_column_text(q, 0));
      benchmark::DoNotOptimize(sqlite3_column_int64(q, 3));
      ++peerGroups;
    }
    Check(rc, db);
    sqlite3_reset(q);
    peer += Since(start);
  }
  sqlite3_finalize(q);
  sqlite3_close(db);
  // The same answer on both sides: groups and the grand total (to the cent).
  long long groups = 0;
  tree.ForEachChild(tree.Root(), [&](TGroupNodeOx& c) { groups += c.DataCount(); });
  const double total = tree.FooterValue(tree.Root(), {TGroupFooterValueTypeOx::gfvSumOx, 0, {}}).AsDouble();
  if (groups != peerGroups || std::fabs(total - peerTotal) > 0.5)
    state.SkipWithError("the grouping and SQLite disagree");
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_ms"] = ours / n * 1e3;
  state.counters["sqlite_ms"] = peer / n * 1e3;
  state.counters["ratio"] = ours / peer;
}
BENCHMARK(BM_GroupingBuildVsSqlite)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GroupingKeyEdit(benchmark::State& state) {
  const int sizes[] = {10000, 1000000};
  double perEdit[2] = {};
  for (auto _ : state) {
    for (int s = 0; s < 2; ++s) {
      Data d = MakeData(sizes[s], 11);
      TGroupDataTreeOx tree;
      tree.SetConfig(Config());
      Build(tree, d);
      std::mt19937 rng(5);
      constexpr int kEdits = 20000;
      std::vector<TVariant> countries, cities;
      for (int c = 0; c < kCountries; ++c) {
        countries.emplace_back(CountryName(c));
        for (int k = 0; k < kCities; ++k) cities.emplace_back(CityName(c, k));
      }
      TGroupRecordOx r;
      auto edit = [&] {
        const std::size_t at = rng() % d.country.size();
        const int c = static_cast<int>(rng() % kCountries);
        const int k = static_cast<int>(rng() % kCities);
        d.country[at] = countries[static_cast<std::size_t>(c)];
        d.city[at] = cities[static_cast<std::size_t>(c * kCities + k)];
        r.Id = at + 1;
        r.Keys = {d.country[at], d.city[at]};
        r.Values = {d.price[at]};
        tree.Change(r);
      };
      for (int i = 0; i < 1000; ++i) edit();  // warm-up
      auto start = Clock::now();
      for (int i = 0; i < kEdits; ++i) edit();
      perEdit[s] = Since(start) / kEdits * 1e6;
      benchmark::DoNotOptimize(tree.RowCount());
    }
  }
  state.counters["us_per_edit_1e4"] = perEdit[0];
  state.counters["us_per_edit_1e6"] = perEdit[1];
  state.counters["ratio_1e6_1e4"] = perEdit[1] / perEdit[0];
}
BENCHMARK(BM_GroupingKeyEdit)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_GroupingKeyEditOneRecord(benchmark::State& state) {
  const int sizes[] = {10000, 1000000};
  double perEdit[2] = {};
  for (auto _ : state) {
    for (int s = 0; s < 2; ++s) {
      Data d = MakeData(sizes[s], 11);
      TGroupDataTreeOx tree;
      tree.SetConfig(Config());
      Build(tree, d);
      const std::size_t at = d.country.size() / 2;
      const TVariant keys[2][2] = {{TVariant(CountryName(1)), TVariant(CityName(1, 3))},
                                   {TVariant(CountryName(7)), TVariant(CityName(7, 5))}};
      TGroupRecordOx r;
      r.Id = at + 1;
      r.Values = {d.price[at]};
      auto edit = [&](int i) {
        r.Keys = {keys[i % 2][0], keys[i % 2][1]};
        tree.Change(r);
      };
      for (int i = 0; i < 1000; ++i) edit(i);
      constexpr int kEdits = 200000;
      auto start = Clock::now();
      for (int i = 0; i < kEdits; ++i) edit(i);
      perEdit[s] = Since(start) / kEdits * 1e6;
      benchmark::DoNotOptimize(tree.RowCount());
    }
  }
  state.counters["us_per_edit_1e4"] = perEdit[0];
  state.counters["us_per_edit_1e6"] = perEdit[1];
  state.counters["ratio_1e6_1e4"] = perEdit[1] / perEdit[0];
}
BENCHMARK(BM_GroupingKeyEditOneRecord)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace ox
