// Focus: the grouping engine kept incrementally, against SQLite's GROUP BY as an independent
// reference. 2,000 random rows go into the tree and an SQLite table; random inserts, key edits,
// value edits and deletes follow, and after every step each level's groups (keys in order, record
// counts, sum, average, count, minimum and maximum of a value) equal SQLite's GROUP BY of that
// level's key prefix, and the flat row list equals a walk of the tree.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <random>
#include <string>

#include "orvex/dbgrid/DataGroupsOx.h"
#include "orvex/platform/core/FormatSettings.h"
#include "orvex/platform/core/TextCompare.h"

namespace ox {
namespace {

// Texts are lower-case letters, where the locale collation and SQLite's binary order agree. The
// third key mixes numbers and texts: SQLite orders numbers before texts, as our type rank does.
struct Row {
  std::uint64_t id;
  TVariant k[3];
  TVariant v;
};

class GroupTreeSqliteTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    SetCollationLocale("en_US");
    ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
    Exec("CREATE TABLE t (id INTEGER PRIMARY KEY, k0, k1, k2, v)");
  }
  void TearDown() override { sqlite3_close(db_); }

  void Exec(const char* sql) { ASSERT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }

  static void Bind(sqlite3_stmt* st, int at, const TVariant& v) {
    if (v.IsNull())
      sqlite3_bind_null(st, at);
    else if (v.IsText())
      sqlite3_bind_text(st, at, v.AsString().c_str(), -1, SQLITE_TRANSIENT);
    else if (v.IsFloat())
      sqlite3_bind_double(st, at, v.AsDouble());
    else
      sqlite3_bind_int64(st, at, v.AsInt64());
  }

  void Store(const Row& r) {
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO t VALUES (?, ?, ?, ?, ?)", -1, &st, nullptr), SQLITE_OK);
    sqlite3_bind_int64(st, 1, static_cast<sqlite3_int64>(r.id));
    for (int i = 0; i < 3; ++i) Bind(st, 2 + i, r.k[i]);
    Bind(st, 5, r.v);
    ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
    sqlite3_finalize(st);
  }

  void Erase(std::uint64_t id) {
    Exec(("DELETE FROM t WHERE id = " + std::to_string(id)).c_str());
  }

  TVariant Key(int level) {
    if (rng_() % 12 == 0) return TVariant::Null();
    static const char* const kWords[] = {"alder", "birch", "cedar", "elm", "fir", "hazel", "larch", "oak"};
    switch (level) {
      case 0:
        return TVariant(kWords[rng_() % 5]);
      case 1:
        return TVariant(static_cast<int>(rng_() % 7) - 2);
      default:
        return rng_() % 2 ? TVariant(static_cast<double>(rng_() % 4) / 2) : TVariant(kWords[rng_() % 8]);
    }
  }
  TVariant Value() {
    if (rng_() % 8 == 0) return TVariant::Null();
    return TVariant(static_cast<double>(static_cast<int>(rng_() % 20001) - 10000) / 100.0);
  }

  TGroupRecordOx RecordOf(const Row& r, int levels) const {
    TGroupRecordOx rec;
    rec.Id = r.id;
    for (int i = 0; i < levels; ++i) rec.Keys.push_back(r.k[i]);
    rec.Values.push_back(r.v);
    return rec;
  }

  static TVariant Column(sqlite3_stmt* st, int col) {
    switch (sqlite3_column_type(st, col)) {
      case SQLITE_NULL:
        return TVariant::Null();
      case SQLITE_INTEGER:
        return TVariant(static_cast<long long>(sqlite3_column_int64(st, col)));
      case SQLITE_FLOAT:
        return TVariant(sqlite3_column_double(st, col));
      default:
        return TVariant(String(reinterpret_cast<const char*>(sqlite3_column_text(st, col))));
    }
  }

  static void ExpectNear(const TVariant& ours, const TVariant& theirs, const std::string& what) {
    ASSERT_EQ(ours.IsNull(), theirs.IsNull()) << what;
    if (!ours.IsNull()) { ASSERT_NEAR(ours.AsDouble(), theirs.AsDouble(), 1e-6) << what; }
  }

  // Groups of tree level `depth` (1-based) in tree order, against GROUP BY of that key prefix.
  void CompareLevel(const TGroupDataTreeOx& tree, int depth, const std::vector<bool>& desc, int step) {
    std::string keys, order;
    for (int i = 0; i < depth; ++i) {
      keys += (i ? ", k" : "k") + std::to_string(i);
      order += (i ? ", k" : "k") + std::to_string(i) + (desc[static_cast<std::size_t>(i)] ? " DESC" : "");
    }
    const std::string sql = "SELECT " + keys + ", COUNT(*), SUM(v), AVG(v), COUNT(v), MIN(v), MAX(v) FROM t GROUP BY " +
                            keys + " ORDER BY " + order;
    std::vector<const TGroupNodeOx*> groups;
    std::function<void(const TGroupNodeOx&)> walk = [&](const TGroupNodeOx& n) {
      tree.ForEachChild(n, [&](TGroupNodeOx& c) {
        if (c.TreeLevel() == depth)
          groups.push_back(&c);
        else
          walk(c);
      });
    };
    walk(tree.Root());

    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr), SQLITE_OK);
    const TGroupFooterItemDefOx sum{TGroupFooterValueTypeOx::gfvSumOx, 0, {}};
    const TGroupFooterItemDefOx avg{TGroupFooterValueTypeOx::gfvAvgOx, 0, {}};
    const TGroupFooterItemDefOx cnt{TGroupFooterValueTypeOx::gfvCountOx, 0, {}};
    const TGroupFooterItemDefOx mn{TGroupFooterValueTypeOx::gfvMinOx, 0, {}};
    const TGroupFooterItemDefOx mx{TGroupFooterValueTypeOx::gfvMaxOx, 0, {}};
    std::size_t g = 0;
    for (; sqlite3_step(st) == SQLITE_ROW; ++g) {
      const std::string at = "step " + std::to_string(step) + ", depth " + std::to_string(depth) + ", group " +
                             std::to_string(g);
      ASSERT_LT(g, groups.size()) << at;
      const TGroupNodeOx* node = groups[g];
      for (const TGroupNodeOx* a = node; !a->IsRoot(); a = a->Parent())
        ASSERT_EQ(CompareGroupKeys(a->Key(), Column(st, a->TreeLevel() - 1)), 0) << at;
      ASSERT_EQ(node->RecordCount(), sqlite3_column_int64(st, depth)) << at;
      ExpectNear(tree.FooterValue(*node, sum), Column(st, depth + 1), at + " sum");
      ExpectNear(tree.FooterValue(*node, avg), Column(st, depth + 2), at + " avg");
      ASSERT_EQ(tree.FooterValue(*node, cnt).AsInt64(), sqlite3_column_int64(st, depth + 3)) << at;
      ExpectNear(tree.FooterValue(*node, mn), Column(st, depth + 4), at + " min");
      ExpectNear(tree.FooterValue(*node, mx), Column(st, depth + 5), at + " max");
    }
    sqlite3_finalize(st);
    ASSERT_EQ(g, groups.size()) << "step " << step << ": groups without records at depth " << depth;
  }

  // The flat list against a walk of the tree; every node finds its own row back.
  void CompareFlatList(const TGroupDataTreeOx& tree, int step) {
    std::vector<TGroupRowOx> rows;
    std::function<void(const TGroupNodeOx&)> walk = [&](const TGroupNodeOx& n) {
      tree.ForEachChild(n, [&](TGroupNodeOx& c) {
        rows.push_back({&c, -1});
        if (c.Type() != TGroupDataTreeNodeTypeOx::dntDataGroupOx || !c.Expanded()) return;
        walk(c);
        const auto& footers = tree.UsedFooters(c.TreeLevel());
        for (std::size_t f = 0; f < footers.size(); ++f) rows.push_back({&c, static_cast<int>(f)});
        ASSERT_GE(c.DataCount(), 1);
      });
    };
    walk(tree.Root());
    ASSERT_EQ(tree.RowCount(), static_cast<int>(rows.size())) << "step " << step;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const TGroupRowOx r = tree.Row(static_cast<int>(i));
      ASSERT_EQ(r.Node, rows[i].Node) << "step " << step << ", row " << i;
      ASSERT_EQ(r.Footer, rows[i].Footer) << "step " << step << ", row " << i;
      if (r.Footer < 0) { ASSERT_EQ(tree.RowOf(*r.Node), static_cast<int>(i)) << "step " << step; }
    }
  }

  sqlite3* db_ = nullptr;
  std::mt19937 rng_{20240611};
};

TEST_P(GroupTreeSqliteTest, RandomEditsMatchGroupBy) {
  const int levels = GetParam();
  constexpr int kRows = 2000;
  constexpr int kSteps = 500;
  TGroupTreeConfigOx config;
  std::vector<bool> desc;
  for (int i = 0; i < levels; ++i) {
    TGroupLevelDefOx level;
    level.Descending = i == 1;  // one descending level: nulls go last there
    desc.push_back(level.Descending);
    config.Levels.push_back(level);
  }
  config.Footers.push_back(
      {{{TGroupFooterValueTypeOx::gfvSumOx, 0, {}}, {TGroupFooterValueTypeOx::gfvMinOx, 0, {}}, {TGroupFooterValueTypeOx::gfvMaxOx, 0, {}}},
       true});
  config.ValueColumns = 1;
  config.DefaultStateExpanded = true;
  TGroupDataTreeOx tree;
  tree.SetConfig(config);

  std::vector<Row> rows;
  std::uint64_t nextId = 1;
  for (int i = 0; i < kRows; ++i) {
    Row r{nextId++, {Key(0), Key(1), Key(2)}, Value()};
    rows.push_back(r);
    Exec("BEGIN");
    Store(r);
    Exec("COMMIT");
  }
  // Rows reach the build in random order: placement must not depend on it.
  std::vector<Row> shuffled = rows;
  std::shuffle(shuffled.begin(), shuffled.end(), rng_);
  tree.Build(kRows, [&](int i, TGroupRecordOx& rec) { rec = RecordOf(shuffled[static_cast<std::size_t>(i)], levels); });
  for (int d = 1; d <= levels; ++d) CompareLevel(tree, d, desc, 0);
  CompareFlatList(tree, 0);

  for (int step = 1; step <= kSteps; ++step) {
    const int op = static_cast<int>(rng_() % 4);
    if (op == 0 || rows.empty()) {  // insert
      Row r{nextId++, {Key(0), Key(1), Key(2)}, Value()};
      rows.push_back(r);
      Store(r);
      tree.Insert(RecordOf(r, levels));
    } else {
      const std::size_t at = rng_() % rows.size();
      Row& r = rows[at];
      if (op == 1) {  // edit a key
        r.k[rng_() % static_cast<unsigned>(levels)] = Key(static_cast<int>(rng_() % static_cast<unsigned>(levels)));
        Store(r);
        tree.Change(RecordOf(r, levels));
      } else if (op == 2) {  // edit the value
        r.v = Value();
        Store(r);
        tree.Change(RecordOf(r, levels));
      } else {  // delete
        ASSERT_TRUE(tree.Remove(r.id));
        Erase(r.id);
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(at));
      }
    }
    // Some groups collapse and expand, so the flat list is checked with hidden subtrees too.
    if (step % 7 == 0 && tree.RowCount() > 0) {
      const TGroupRowOx row = tree.Row(static_cast<int>(rng_() % static_cast<unsigned>(tree.RowCount())));
      if (row.Node && row.Footer < 0 && row.Node->Type() == TGroupDataTreeNodeTypeOx::dntDataGroupOx)
        tree.SetExpanded(*row.Node, !row.Node->Expanded());
    }
    for (int d = 1; d <= levels; ++d) CompareLevel(tree, d, desc, step);
    ASSERT_EQ(tree.RecordCount(), static_cast<std::int64_t>(rows.size()));
    if (step % 5 == 0) CompareFlatList(tree, step);
    if (::testing::Test::HasFatalFailure()) return;
  }
  // The incrementally kept tree equals a fresh build of the same rows.
  TGroupDataTreeOx fresh;
  fresh.SetConfig(config);
  fresh.Build(static_cast<int>(rows.size()),
              [&](int i, TGroupRecordOx& rec) { rec = RecordOf(rows[static_cast<std::size_t>(i)], levels); });
  for (int d = 1; d <= levels; ++d) CompareLevel(fresh, d, desc, kSteps + 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, GroupTreeSqliteTest, ::testing::Values(2, 3));

}  // namespace
}  // namespace ox
