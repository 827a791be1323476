// Focus: what the grid needs of tree mode beyond rows. Aggregates over a range of rows: a
// collapsed node's row stands for its hidden records too, so a range from row a to row b covers
// a's node through the last visible descendant of b's node in tree order; checked against the
// tree worked out from the parent references alone, over random trees with random nodes
// collapsed and random ranges. And the tree state of a record being inserted, which its node
// takes when posted.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <vector>

#include "orvex/data/MemTableOx.h"
#include "orvex/platform/db/Field.h"

namespace ox::testing {
namespace {

TEST(TreeRangeAggregate, CollapsedRowsCountTheirHiddenRecords) {
  std::mt19937 rng(30);
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    const int n = 150;
    std::vector<int> parent(n + 1, 0);  // ids 1..n; parent 0: top level
    std::vector<double> amount(n + 1, 0);
    TMemTableOx t;
    t.FieldDefs().Add("ID", TFieldType::ftInteger);
    t.FieldDefs().Add("PARENT", TFieldType::ftInteger);
    t.FieldDefs().Add("AMOUNT", TFieldType::ftFloat);
    t.CreateDataSet();
    for (int id = 1; id <= n; ++id) {
      parent[id] = id > 1 && rng() % 4 != 0 ? 1 + static_cast<int>(rng() % (id - 1)) : 0;
      amount[id] = static_cast<double>(rng() % 1000) / 4;
      t.AppendRecord({TVariant(id), parent[id] ? TVariant(parent[id]) : TVariant::Null(), TVariant(amount[id])});
    }
    t.TreeList().SetKeyFieldName("ID");
    t.TreeList().SetRefParentFieldName("PARENT");
    t.TreeList().SetDefaultNodeExpanded(true);
    t.TreeList().SetActive(true);
    // Tree order from the references: children in store order, depth first.
    std::map<int, std::vector<int>> kids;
    for (int id = 1; id <= n; ++id) kids[parent[id]].push_back(id);
    std::vector<int> order, depth(n + 1, 0);
    std::function<void(int, int)> walk = [&](int id, int d) {
      for (int c : kids[id]) {
        order.push_back(c);
        depth[c] = d;
        walk(c, d + 1);
      }
    };
    walk(0, 1);
    std::vector<int> at(n + 1);
    for (std::size_t i = 0; i < order.size(); ++i) at[order[i]] = static_cast<int>(i);
    // Collapse some nodes (bottom up, so every collapse finds its row).
    for (int id = n; id >= 1; --id) {
      if (kids[id].empty() || rng() % 3 != 0) continue;
      if (!t.Locate("ID", TVariant(id), {})) continue;  // inside a collapsed node already
      t.SetTreeNodeExpanded(false);
    }
    std::vector<int> rows;  // ids by row
    for (t.First(); !t.Eof(); t.Next()) rows.push_back(t.FieldByName("ID")->AsInteger());
    ASSERT_LT(rows.size(), order.size());
    auto bookmarkOf = [&](int row) {
      t.SetRecNo(row + 1);
      return t.GetBookmark();
    };
    for (int k = 0; k < 40; ++k) {
      int a = static_cast<int>(rng() % rows.size()), b = static_cast<int>(rng() % rows.size());
      const TBookmark from = bookmarkOf(a), to = bookmarkOf(b);
      if (a > b) std::swap(a, b);
      // b's node and everything in its subtree: the following nodes deeper than it.
      int end = at[rows[static_cast<std::size_t>(b)]] + 1;
      while (end < static_cast<int>(order.size()) && depth[order[static_cast<std::size_t>(end)]] > depth[rows[static_cast<std::size_t>(b)]]) ++end;
      double sum = 0;
      for (int i = at[rows[static_cast<std::size_t>(a)]]; i < end; ++i) sum += amount[order[static_cast<std::size_t>(i)]];
      const int count = end - at[rows[static_cast<std::size_t>(a)]];
      TVariant res[5];
      t.GetAggregatedValuesForRange(from, to, {TAggrFunctionOx::agfSumOx, TAggrFunctionOx::agfCountOx}, res, "AMOUNT");
      EXPECT_NEAR(res[0].AsDouble(), sum, 1e-6) << a << ".." << b;
      EXPECT_EQ(res[1].AsInteger(), count) << a << ".." << b;
      t.GetAggregatedValuesForRange(from, to, {TAggrFunctionOx::agfCountOx}, res, "");
      EXPECT_EQ(res[1].AsInteger(), count) << a << ".." << b;
    }
  }
}

TEST(TreeInsertBuffer, ThePostedNodeTakesTheStateSetWhileInserting) {
  TMemTableOx t;
  t.FieldDefs().Add("ID", TFieldType::ftInteger);
  t.FieldDefs().Add("PARENT", TFieldType::ftInteger);
  t.CreateDataSet();
  t.AppendRecord({TVariant(1), TVariant::Null()});
  t.TreeList().SetKeyFieldName("ID");
  t.TreeList().SetRefParentFieldName("PARENT");
  t.TreeList().SetDefaultNodeExpanded(true);
  t.TreeList().SetActive(true);
  t.Append();
  EXPECT_TRUE(t.TreeNodeExpanded());  // the default until set
  EXPECT_FALSE(t.TreeNodeHasVisibleChildren());
  t.SetTreeNodeExpanded(false);
  t.SetTreeNodeHasVisibleChildren(true);
  EXPECT_FALSE(t.TreeNodeExpanded());
  EXPECT_TRUE(t.TreeNodeHasVisibleChildren());
  EXPECT_EQ(t.State(), TDataSetState::dsInsert);
  t.FieldByName("ID")->SetAsInteger(2);
  t.FieldByName("PARENT")->SetAsInteger(1);
  t.Post();
  ASSERT_EQ(t.FieldByName("ID")->AsInteger(), 2);
  EXPECT_FALSE(t.TreeNodeExpanded());
  EXPECT_TRUE(t.TreeNodeHasVisibleChildren()) << "a button before any child is loaded";
  // A child of the collapsed new node stays out of the rows; one of an expanded node shows.
  t.AppendRecord({TVariant(3), TVariant(2)});
  t.Append();
  t.FieldByName("ID")->SetAsInteger(4);
  t.FieldByName("PARENT")->SetAsInteger(1);
  t.Post();
  t.AppendRecord({TVariant(5), TVariant(4)});
  std::vector<int> ids;
  for (t.First(); !t.Eof(); t.Next()) ids.push_back(t.FieldByName("ID")->AsInteger());
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 4, 5}));
}

}  // namespace
}  // namespace ox::testing
