// The generic tree against SQLite on the same parent table: we build a 1,000,000-node tree from
// (id, parent) rows in id order, expand it fully and walk it depth-first; SQLite answers a
// recursive query giving the same depth-first order (siblings by id) over an indexed in-memory
// table. Two shapes: a random tree (depth about log n) and a single chain 1,000,000 deep. Both
// sides compute the same order checksum; the ratios come from one run per iteration.
// The memory table in tree mode against the same query: records stored depth-first or shuffled,
// the tree built from ID and PARENT, expanded in full and every row read, at two sizes so the
// growth shows.
// Single edits on the 1,000,000-node memory tree against the full-pass path on the same table.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <vector>

#include "orvex/data/MemTableOx.h"
#include "orvex/data/MemTreeListOx.h"
#include "orvex/data/RecordsListOx.h"
#include "orvex/data/TreeListOx.h"
#include "orvex/platform/db/Field.h"

namespace {

using namespace ox;

constexpr int kNodes = 1000000;

// parent[i] < i, or -1 for a top-level node.
std::vector<int> MakeParents(bool chain, int nodes = kNodes) {
  std::vector<int> parent(static_cast<std::size_t>(nodes));
  std::mt19937 rng(42);
  for (int i = 0; i < nodes; ++i) {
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

void CreateParentIndex(sqlite3* db) { Check(sqlite3_exec(db, "CREATE INDEX n_parent ON n(parent)", nullptr, nullptr, nullptr), db); }

sqlite3* FillSqlite(const std::vector<int>& parent, bool withIndex = true) {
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
  Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
  if (withIndex) CreateParentIndex(db);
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

// The ids of a tree whose parents come first in depth-first order, siblings by id.
std::vector<int> DepthFirstOrder(const std::vector<int>& parent) {
  const std::size_t n = parent.size();
  std::vector<int> start(n + 2, 0);
  for (int p : parent) ++start[static_cast<std::size_t>(p + 2)];
  for (std::size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
  std::vector<int> kids(n), fill(start.begin(), start.end() - 1);
  for (std::size_t i = 0; i < n; ++i) kids[static_cast<std::size_t>(fill[static_cast<std::size_t>(parent[i] + 1)]++)] = static_cast<int>(i);
  std::vector<int> order, stack;
  order.reserve(n);
  for (int k = start[1]; k-- > start[0];) stack.push_back(kids[static_cast<std::size_t>(k)]);
  while (!stack.empty()) {
    const int i = stack.back();
    stack.pop_back();
    order.push_back(i);
    const auto slot = static_cast<std::size_t>(i + 1);
    for (int k = start[slot + 1]; k-- > start[slot];) stack.push_back(kids[static_cast<std::size_t>(k)]);
  }
  return order;
}

void FillTable(TMemTableOx& t, const std::vector<int>& parent, const std::vector<int>& order) {
  t.FieldDefs().Add("ID", TFieldType::ftInteger);
  t.FieldDefs().Add("PARENT", TFieldType::ftInteger);
  t.CreateDataSet();
  TRecordsListOx* list = t.MemTableData()->RecordsList();
  list->BeginUpdate();
  for (int i : order) {
    TMemoryRecordOx* r = list->NewRecord();
    r->SetDataValue(0, TDataValueVersionOx::dvvValueOx, TVariant(i));
    const int p = parent[static_cast<std::size_t>(i)];
    r->SetDataValue(1, TDataValueVersionOx::dvvValueOx, p < 0 ? TVariant::Null() : TVariant(p));
    list->AddRecord(r);
  }
  list->EndUpdate();
  t.TreeList().SetKeyFieldName("ID");
  t.TreeList().SetRefParentFieldName("PARENT");
}

std::uint64_t OursTreeModeExpandWalk(TMemTableOx& t) {
  t.TreeList().SetActive(true);
  t.TreeList().FullExpand();
  TRecordsViewOx* view = t.RecordsView();
  std::uint64_t sum = 0;
  const int rows = view->ViewItemsCount();
  for (int row = 0; row < rows; ++row) sum = Mix(sum, view->GetViewRecord(row)->Data()[0].RawInt());
  return sum;
}

void BM_MemTableTreeVsSqliteRecursive(benchmark::State& state) {
  const bool shuffled = state.range(0) != 0;
  const int nodes = static_cast<int>(state.range(1));
  const std::vector<int> parent = MakeParents(false, nodes);
  std::vector<int> order = DepthFirstOrder(parent);
  if (shuffled) {
    std::mt19937 rng(9);
    std::shuffle(order.begin(), order.end(), rng);
  }
  using Clock = std::chrono::steady_clock;
  auto since = [](Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); };
  double ours = 0, sort = 0, fill = 0, index = 0, query = 0;
  for (auto _ : state) {
    TMemTableOx table;
    FillTable(table, parent, order);
    // Siblings follow store order; shuffled records need the order SQLite gives them, which
    // is ours what SQLite's parent index is to it: both are timed apart.
    auto t = Clock::now();
    if (shuffled) table.SetSortOrder("ID");
    sort += since(t);
    t = Clock::now();
    const std::uint64_t a = OursTreeModeExpandWalk(table);
    ours += since(t);
    t = Clock::now();
    sqlite3* db = FillSqlite(parent, false);
    fill += since(t);
    t = Clock::now();
    CreateParentIndex(db);
    index += since(t);
    t = Clock::now();
    const std::uint64_t b = SqliteDepthFirst(db);
    query += since(t);
    sqlite3_close(db);
    if (a != b) state.SkipWithError("the depth-first orders differ");
    benchmark::DoNotOptimize(a);
  }
  state.SetLabel(shuffled ? "shuffled" : "depth-first");
  state.counters["ours_s"] = ours / static_cast<double>(state.iterations());
  state.counters["ours/sqlite_query"] = ours / query;
  state.counters["ours/sqlite_fill_query"] = ours / (fill + index + query);
  // With the sibling order ours needs (the sort) and SQLite's parent index both timed.
  state.counters["ours_sort/sqlite_index_query"] = (sort + ours) / (index + query);
  state.counters["sort_s"] = sort / static_cast<double>(state.iterations());
}

BENCHMARK(BM_MemTableTreeVsSqliteRecursive)
    ->Args({0, 250000})
    ->Args({0, 1000000})
    ->Args({1, 250000})
    ->Args({1, 1000000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// One edit at a time on a big expanded tree, as a grid shows it: a leaf moved under another
// parent, or an inner node expanded or collapsed, each followed by reading the edited record's
// row and the 50 rows around it. The peer is the full-pass path on the same table: every list
// marked out of date after each edit, so the next read works visibility and the rows out over
// the whole tree, which is what every edit cost before the lists were kept in step.
void BM_MemTableTreeSingleEdits(benchmark::State& state) {
  const int edits = static_cast<int>(state.range(0));
  const int fullPassEdits = static_cast<int>(state.range(1));
  const std::vector<int> parent = MakeParents(false, kNodes);
  const std::vector<int> order = DepthFirstOrder(parent);
  TMemTableOx table;
  FillTable(table, parent, order);
  table.TreeList().SetActive(true);
  table.TreeList().FullExpand();
  TRecordsViewOx* view = table.RecordsView();
  TMemoryTreeListOx* tree = table.TreeList().MemTreeList();
  TRecordsListOx* list = table.MemTableData()->RecordsList();
  TField* parentField = table.FieldByName("PARENT");
  std::mt19937 rng(5);
  auto randomRecord = [&](unsigned below) { return list->GetRec(static_cast<int>(rng() % below)); };
  std::uint64_t sum = 0;
  using Clock = std::chrono::steady_clock;
  auto since = [](Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); };
  // Picking the record is not timed: from the edit through the reads is.
  auto edit = [&](int e, bool fullPass) {
    TMemoryRecordOx* rec = nullptr;
    Clock::time_point t;
    if (e % 2 == 0) {
      // A leaf on a row goes under another node on a row.
      do rec = randomRecord(kNodes);
      while (tree->NodeOfRec(rec)->HasChildren() || view->IndexOfRec(rec) < 0);
      TMemoryRecordOx* to = nullptr;
      do to = randomRecord(kNodes);
      while (to == rec || view->IndexOfRec(to) < 0);
      t = Clock::now();
      table.SetRecNo(view->IndexOfRec(rec) + 1);
      table.Edit();
      parentField->SetValue(to->Data()[0]);
      table.Post();
    } else {
      // An inner node on a row (the store is depth-first: near the top most nodes are inner
      // ones) flips between expanded and collapsed.
      TMemTreeNodeOx* node = nullptr;
      do {
        rec = randomRecord(4096);
        node = tree->NodeOfRec(rec);
      } while (!node->HasChildren() || view->IndexOfRec(rec) < 0);
      t = Clock::now();
      table.SetTreeNodeExpandedAtRow(view->IndexOfRec(rec), !node->Expanded());
    }
    if (fullPass) tree->Invalidate();
    const int row = view->IndexOfRec(rec);
    const int rows = view->ViewItemsCount();
    for (int r = std::max(0, row - 25); r < std::min(rows, row + 26); ++r) sum = Mix(sum, view->GetViewRecord(r)->Data()[0].RawInt());
    return since(t);
  };
  // The first edit after a build makes the key and parent indexes (one pass, once): not timed.
  edit(0, false);
  edit(1, false);
  double ours = 0, peer = 0;
  int passes = 0, recounts = 0;
  for (auto _ : state) {
    const int p0 = tree->Stats().FullPasses, r0 = tree->Stats().FullRecounts;
    for (int e = 0; e < edits; ++e) ours += edit(e, false);
    // None is what the incremental path promises.
    passes += tree->Stats().FullPasses - p0;
    recounts += tree->Stats().FullRecounts - r0;
    for (int e = 0; e < fullPassEdits; ++e) peer += edit(e, true);
  }
  benchmark::DoNotOptimize(sum);
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_us_per_edit"] = 1e6 * ours / (n * edits);
  state.counters["full_pass_us_per_edit"] = 1e6 * peer / (n * fullPassEdits);
  state.counters["ours/full_pass"] = (ours / edits) / (peer / fullPassEdits);
  state.counters["full_passes"] = passes;
  state.counters["full_recounts"] = recounts;
}

BENCHMARK(BM_MemTableTreeSingleEdits)->Args({1000, 20})->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
