// The generic tree against SQLite on the same parent table: we build a 1,000,000-node tree from
// (id, parent) rows in id order, expand it fully and walk it depth-first; SQLite answers a
// recursive query giving the same depth-first order (siblings by id) over an indexed in-memory
// table. Two shapes: a random tree (depth about log n) and a single chain 1,000,000 deep. Both
// sides compute the same order checksum; the ratios come from one run per iteration.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <vector>

#include "data/TreeListOx.h"

namespace {

using namespace ox;

constexpr int kNodes = 1000000;

// parent[i] < i, or -1 for a top-level node.
std::vector<int> MakeParents(bool chain) {
  std::vector<int> parent(kNodes);
  std::mt19937 rng(42);
  for (int i = 0; i < kNodes; ++i) {
    if (chain) parent[i] = i - 1;
    else parent[i] = i < 16 ? -1 : static_cast<int>(rng() % static_cast<unsigned>(i));
  }
  return parent;
}

std::uint64_t Mix(std::uint64_t sum, std::int64_t id) { return sum * 1000003u + static_cast<std::uint64_t>(id); }

std::uint64_t OursBuildExpandWalk(const std::vector<int>& parent) {
  TTreeListOx tree;
  std::vector<TBaseTreeNodeOx*> nodes(parent.size());
  for (std::size_t i = 0; i < parent.size(); ++i) {
    TBaseTreeNodeOx* to = parent[i] < 0 ? tree.Root() : nodes[static_cast<std::size_t>(parent[i])];
    nodes[i] = tree.AddNode(to, TNodeAttachModeOx::naAddChildOx, reinterpret_cast<void*>(i));
  }
  tree.FullExpand();
  std::vector<TBaseTreeNodeOx*> order;
  order.reserve(parent.size());
  tree.CollectNodes(TTreeWalkOx::twVisibleExpandedOx, order);
  std::uint64_t sum = 0;
  for (const TBaseTreeNodeOx* n : order) sum = Mix(sum, reinterpret_cast<std::intptr_t>(n->Data()));
  return sum;
}

void Check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db));
}

sqlite3* FillSqlite(const std::vector<int>& parent) {
  sqlite3* db = nullptr;
  Check(sqlite3_open(":memory:", &db), db);
  Check(sqlite3_exec(db, "CREATE TABLE n(id INTEGER PRIMARY KEY, parent INTEGER); BEGIN", nullptr, nullptr, nullptr), db);
  sqlite3_stmt* insert = nullptr;
  Check(sqlite3_prepare_v2(db, "INSERT INTO n VALUES(?, ?)", -1, &insert, nullptr), db);
  for (std::size_t i = 0; i < parent.size(); ++i) {
    sqlite3_bind_int64(insert, 1, static_cast<sqlite3_int64>(i));
    if (parent[i] < 0) sqlite3_bind_null(insert, 2);
    else sqlite3_bind_int64(insert, 2, parent[i]);
    Check(sqlite3_step(insert), db);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  Check(sqlite3_exec(db, "COMMIT; CREATE INDEX n_parent ON n(parent)", nullptr, nullptr, nullptr), db);
  return db;
}

// Deepest first makes the queue depth-first; among equal depth only one parent's children wait,
// so the id breaks ties into sibling order.
std::uint64_t SqliteDepthFirst(sqlite3* db) {
  const char* sql =
      "WITH RECURSIVE t(id, depth) AS ("
      " SELECT id, 0 FROM n WHERE parent IS NULL"
      " UNION ALL SELECT n.id, t.depth + 1 FROM n JOIN t ON n.parent = t.id ORDER BY 2 DESC, 1)"
      " SELECT id FROM t";
  sqlite3_stmt* stmt = nullptr;
  Check(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), db);
  std::uint64_t sum = 0;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) sum = Mix(sum, sqlite3_column_int64(stmt, 0));
  Check(rc, db);
  sqlite3_finalize(stmt);
  return sum;
}

void BM_TreeVsSqliteRecursive(benchmark::State& state) {
  const bool chain = state.range(0) != 0;
  const std::vector<int> parent = MakeParents(chain);
  using Clock = std::chrono::steady_clock;
  auto since = [](Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); };
  double ours = 0, fill = 0, query = 0;
  for (auto _ : state) {
    auto t = Clock::now();
    const std::uint64_t a = OursBuildExpandWalk(parent);
    ours += since(t);
    t = Clock::now();
    sqlite3* db = FillSqlite(parent);
    fill += since(t);
    t = Clock::now();
    const std::uint64_t b = SqliteDepthFirst(db);
    query += since(t);
    sqlite3_close(db);
    if (a != b) state.SkipWithError("the depth-first orders differ");
    benchmark::DoNotOptimize(a);
  }
  state.SetLabel(chain ? "chain" : "random");
  state.counters["ours_s"] = ours / static_cast<double>(state.iterations());
  state.counters["ours_vs_sqlite_query"] = ours / query;
  state.counters["ours_vs_sqlite_fill_query"] = ours / (fill + query);
}

BENCHMARK(BM_TreeVsSqliteRecursive)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
