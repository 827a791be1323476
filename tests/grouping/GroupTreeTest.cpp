// Focus: the grouping engine's behaviours one by one: key order (nulls, kinds, descending
// levels), placement independent of arrival order, records moving between groups, groups that
// empty, the flat row list and what it leaves out, the walk over every record in row order, and
// the footer aggregates.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "orvex/dbgrid/DataGroupsOx.h"
#include "orvex/platform/core/TextCompare.h"

namespace ox {
namespace {

using VT = TGroupFooterValueTypeOx;

// Builds a record with one key per group level, outermost first, and one value per column. Order
// stays empty, so records made here fall back to their Id for their place inside a group.
TGroupRecordOx Rec(std::uint64_t id, std::vector<TVariant> keys, std::vector<TVariant> values = {}) {
  TGroupRecordOx r;
  r.Id = id;
  r.Keys = std::move(keys);
  r.Values = std::move(values);
  return r;
}

// Zero levels is a valid argument and gives a tree without groups. No footers are set here, and
// everything starts unfolded, so row counts include each record unless a test changes that.
// valueColumns has to cover the highest column the footers read.
TGroupTreeConfigOx Config(int levels, int valueColumns = 1) {
  TGroupTreeConfigOx c;
  c.Levels.resize(static_cast<std::size_t>(levels));
  c.ValueColumns = valueColumns;
  c.DefaultStateExpanded = true;
  return c;
}

// Lists direct children only, in tree order, which makes it suited to a node whose children are
// groups. Innermost groups hold records, and ChildIds reads those.
std::vector<TVariant> ChildKeys(const TGroupDataTreeOx& tree, const TGroupNodeOx& node) {
  std::vector<TVariant> keys;
  tree.ForEachChild(node, [&](TGroupNodeOx& c) { keys.push_back(c.Key()); });
  return keys;
}

std::vector<std::uint64_t> ChildIds(const TGroupDataTreeOx& tree, const TGroupNodeOx& node) {
  std::vector<std::uint64_t> ids;
  tree.ForEachChild(node, [&](TGroupNodeOx& c) { ids.push_back(c.RecordId()); });
  return ids;
}

class GroupTreeTest : public ::testing::Test {
 protected:
  // Text keys and text minima depend on collation, so the locale is fixed before each test instead
  // of being taken from the machine.
  void SetUp() override { SetCollationLocale("en_US"); }
};

TEST_F(GroupTreeTest, NullKeysFirstAscendingAndLastDescending) {
  TGroupDataTreeOx tree;
  tree.SetConfig(Config(1));
  // Ids 1 and 3 get a null key, 2 and 4 use their own id, so four records make three groups: null,
  // 2, 4.
  for (std::uint64_t id = 1; id <= 4; ++id)
    tree.Insert(Rec(id, {id % 2 ? TVariant::Null() : TVariant(static_cast<int>(id))}));
  auto keys = ChildKeys(tree, tree.Root());
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_TRUE(keys[0].IsNull());
  EXPECT_EQ(keys[1].AsInteger(), 2);
  // Nulls count as equal to each other as keys: records 1 and 3 share one group that can be looked
  // up like any other.
  EXPECT_EQ(tree.FindGroup({TVariant::Null()})->RecordCount(), 2);

  // Descending turns the whole order round, nulls included: null, 2, 4 becomes 4, 2, null.
  tree.SetLevelDescending(0, true);
  keys = ChildKeys(tree, tree.Root());
  EXPECT_EQ(keys[0].AsInteger(), 4);
  EXPECT_TRUE(keys[2].IsNull());
  // Inserting after the re-sort follows the new order.
  tree.Insert(Rec(9, {TVariant(3)}));
  keys = ChildKeys(tree, tree.Root());
  ASSERT_EQ(keys.size(), 4u);
  EXPECT_EQ(keys[1].AsInteger(), 3);
}

TEST_F(GroupTreeTest, KeysOfDifferentKindsFormATotalOrder) {
  // 1 and 1.0 are one group; the text "1" is another; kinds never interleave.
  TGroupDataTreeOx tree;
  tree.SetConfig(Config(1));
  // Eight keys but seven groups, because 1 and 1.0 compare equal. With three rounds that shared
  // group collects 2 * 3 = 6 records, and the text "1" collects 3.
  const std::vector<TVariant> keys = {TVariant(1), TVariant("1"), TVariant(1.0), TVariant(true), TVariant::Null(),
                                      TVariant("a"), TVariant(0.5), TVariant::FromArray({TVariant(1)})};
  std::uint64_t id = 0;
  for (int round = 0; round < 3; ++round)
    for (const auto& k : keys) tree.Insert(Rec(++id, {k}));
  const auto groups = ChildKeys(tree, tree.Root());
  ASSERT_EQ(groups.size(), 7u);
  // The comparison is strict, so neighbours must be both sorted and distinct; a result of 0 would
  // mean that one key had been split over two groups.
  for (std::size_t i = 1; i < groups.size(); ++i) EXPECT_LT(CompareGroupKeys(groups[i - 1], groups[i]), 0);
  EXPECT_EQ(tree.FindGroup({TVariant(1)})->RecordCount(), 6);
  EXPECT_EQ(tree.FindGroup({TVariant("1")})->RecordCount(), 3);
}

TEST_F(GroupTreeTest, PlacementDoesNotDependOnArrivalOrder) {
  // Sibling counts 0..5 and keys before, equal to and between the existing ones, arriving in
  // every rotation of the input: siblings sorted, records of a group by identity.
  for (int groups = 1; groups <= 6; ++groups) {
    std::vector<TGroupRecordOx> input;
    std::uint64_t id = 0;
    // Group g gets g % 3 + 1 records, so six groups hold 1, 2, 3, 1, 2, 3 records and 12 ids in
    // all. Ids rise along with the keys.
    for (int g = 0; g < groups; ++g)
      for (int r = 0; r <= g % 3; ++r) input.push_back(Rec(++id, {TVariant(g * 10)}));
    for (std::size_t rot = 0; rot < input.size(); ++rot) {
      std::vector<TGroupRecordOx> order = input;
      // Rotating picks which record arrives first, and reversing the rest makes the others come
      // mostly backwards. For ids 1 2 3 4 and rot 1 the rotation gives 2 3 4 1 and the reversal 2
      // 1 4 3.
      std::rotate(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(rot), order.end());
      std::reverse(order.begin() + 1, order.end());
      TGroupDataTreeOx built, inserted;
      built.SetConfig(Config(1));
      inserted.SetConfig(Config(1));
      // The same order goes once through the bulk Build and once through single inserts; both ways
      // have to end in the same tree.
      built.Build(static_cast<int>(order.size()),
                  [&](int i, TGroupRecordOx& rec) { rec = order[static_cast<std::size_t>(i)]; });
      for (const auto& r : order) inserted.Insert(r);
      for (TGroupDataTreeOx* tree : {&built, &inserted}) {
        const auto keys = ChildKeys(*tree, tree->Root());
        ASSERT_EQ(static_cast<int>(keys.size()), groups);
        for (int g = 0; g < groups; ++g) EXPECT_EQ(keys[static_cast<std::size_t>(g)].AsInteger(), g * 10);
        tree->ForEachChild(tree->Root(), [&](TGroupNodeOx& g) {
          const auto ids = ChildIds(*tree, g);
          EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
          // Recovers the group number from its key: key 40 is group 4, and 4 % 3 + 1 gives 2
          // records.
          EXPECT_EQ(static_cast<int>(ids.size()), g.Key().AsInteger() / 10 % 3 + 1);
        });
      }
    }
  }
}

TEST_F(GroupTreeTest, KeyEditMovesTheRecordAndEmptiedGroupsGo) {
  TGroupDataTreeOx tree;
  auto config = Config(2);
  config.Footers.push_back({{{VT::gfvSumOx, 0, {}}}, true});
  tree.SetConfig(config);
  tree.Insert(Rec(1, {TVariant("de"), TVariant("Berlin")}, {TVariant(10)}));
  tree.Insert(Rec(2, {TVariant("de"), TVariant("Bonn")}, {TVariant(5)}));
  tree.Insert(Rec(3, {TVariant("fr"), TVariant("Paris")}, {TVariant(7)}));
  // The same definition as the configured footer item, used below to ask for that sum at any node.
  const TGroupFooterItemDefOx sum{VT::gfvSumOx, 0, {}};

  // The record keeps its id and changes both keys, so it has to leave one branch and enter
  // another. Bonn then sums 5 + 7 = 12, and "de" sums 10 + 5 + 7 = 22.
  tree.Change(Rec(3, {TVariant("de"), TVariant("Bonn")}, {TVariant(7)}));
  // "fr" and its only city are gone; Bonn has both records.
  EXPECT_EQ(tree.Root().DataCount(), 1);
  EXPECT_EQ(tree.FindGroup({TVariant("fr")}), nullptr);
  TGroupNodeOx* bonn = tree.FindGroup({TVariant("de"), TVariant("Bonn")});
  ASSERT_NE(bonn, nullptr);
  EXPECT_EQ(bonn->RecordCount(), 2);
  EXPECT_DOUBLE_EQ(tree.FooterValue(*bonn, sum).AsDouble(), 12);
  EXPECT_DOUBLE_EQ(tree.FooterValue(*tree.FindGroup({TVariant("de")}), sum).AsDouble(), 22);

  // A value edit inside the group changes its sums only.
  tree.Change(Rec(1, {TVariant("de"), TVariant("Berlin")}, {TVariant(1.25)}));
  // 1.25 + 5 + 7 = 13.25, read at the root to show that the edit reached the outermost sums too.
  EXPECT_DOUBLE_EQ(tree.FooterValue(tree.Root(), sum).AsDouble(), 13.25);

  // Deleting the last record of a group removes it, and its parent when that was the only child.
  ASSERT_TRUE(tree.Remove(1));
  EXPECT_EQ(tree.FindGroup({TVariant("de"), TVariant("Berlin")}), nullptr);
  // DataCount counts direct children, not records: Bonn is the one city left under "de", although
  // it still holds two records.
  EXPECT_EQ(tree.FindGroup({TVariant("de")})->DataCount(), 1);
  ASSERT_TRUE(tree.Remove(2));
  ASSERT_TRUE(tree.Remove(3));
  EXPECT_EQ(tree.Root().DataCount(), 0);
  EXPECT_EQ(tree.RowCount(), 0);
  // Removing an id that is no longer in the tree reports false and is not an error.
  EXPECT_FALSE(tree.Remove(3));
  // A sum over no records is null, not 0.
  EXPECT_TRUE(tree.FooterValue(tree.Root(), sum).IsNull());
}

TEST_F(GroupTreeTest, FlatListLeavesOutRootFootersInRowFooterHiddenFootersAndCollapsedGroups) {
  TGroupDataTreeOx tree;
  auto config = Config(2);
  TGroupFooterDefOx visible{{{VT::gfvCountOx, 0, {}}}, true};
  TGroupFooterDefOx hidden{{{VT::gfvCountOx, 0, {}}}, false};
  // Footer indexes are positions in this list. The hidden one keeps index 1, so the rows below
  // report footers 0 and 2, not 0 and 1.
  config.Footers = {visible, hidden, visible};
  config.Levels[0].FooterInGroupRow = true;  // level 0: footer 0 drawn in its row, footer 2 below
  tree.SetConfig(config);
  tree.Insert(Rec(1, {TVariant("a"), TVariant(1)}, {TVariant(1)}));
  tree.Insert(Rec(2, {TVariant("a"), TVariant(2)}, {TVariant(1)}));
  // a, [1, r1, f0, f2], [2, r2, f0, f2], f2
  ASSERT_EQ(tree.RowCount(), 10);
  TGroupNodeOx* a = tree.FindGroup({TVariant("a")});
  EXPECT_EQ(tree.Row(0).Node, a);
  EXPECT_EQ(tree.Row(2).Node->RecordId(), 1u);
  EXPECT_EQ(tree.Row(3).Footer, 0);
  EXPECT_EQ(tree.Row(4).Footer, 2);
  // The footer row of a group refers to the group's own node, as its header in row 0 does; the
  // Footer index and the row type tell the two apart.
  EXPECT_EQ(tree.Row(9).Node, a);
  EXPECT_EQ(tree.Row(9).Footer, 2);
  EXPECT_EQ(tree.Row(9).Type(), TGroupDataTreeNodeTypeOx::dntDataGroupFooterOx);
  EXPECT_EQ(tree.RowOfRecord(2), 6);

  // Folding (a, 1) keeps its header and takes away r1, f0 and f2, so 10 rows become 7. The rows
  // then begin a, 1, 2, r2, which puts record 2 at row 3.
  tree.SetExpanded(*tree.FindGroup({TVariant("a"), TVariant(1)}), false);
  EXPECT_EQ(tree.RowCount(), 7);
  EXPECT_EQ(tree.RowOfRecord(1), -1);
  EXPECT_EQ(tree.RowOfRecord(2), 3);
  // Folding a whole level, then unfolding the path to one record.
  tree.SetLevelExpanded(0, false);
  // A folded group loses its own footer row along with its contents, so only the header of "a"
  // remains.
  EXPECT_EQ(tree.RowCount(), 1);
  // Opens "a" and (a, 1), the two groups above the record. Its row is 2 again, after those two
  // headers.
  tree.ExpandPathTo(*tree.FindRecord(1));
  EXPECT_EQ(tree.RowOfRecord(1), 2);
  EXPECT_EQ(tree.RowCount(), 10);  // (a, 2) kept its own state
}

TEST_F(GroupTreeTest, ExpandedGroupsSurviveARebuild) {
  TGroupDataTreeOx tree;
  auto config = Config(2);
  // With folded as the default, a group that is open after the second Build can only owe that to
  // the state kept from the first one.
  config.DefaultStateExpanded = false;
  tree.SetConfig(config);
  std::vector<TGroupRecordOx> recs = {Rec(1, {TVariant("a"), TVariant(1)}), Rec(2, {TVariant("b"), TVariant(1)})};
  auto read = [&](int i, TGroupRecordOx& r) { r = recs[static_cast<std::size_t>(i)]; };
  tree.Build(2, read);
  EXPECT_EQ(tree.RowCount(), 2);
  tree.SetExpanded(*tree.FindGroup({TVariant("b")}), true);
  // Nodes are looked up again after this call, by key, and no pointer from before the rebuild is
  // used.
  tree.Build(2, read);
  EXPECT_TRUE(tree.FindGroup({TVariant("b")})->Expanded());
  EXPECT_FALSE(tree.FindGroup({TVariant("a")})->Expanded());
  // Headers of "a" and "b", plus the still folded (b, 1) under "b".
  EXPECT_EQ(tree.RowCount(), 3);
}

// The step-by-step walk over the records (folded groups included) against a recursive listing,
// both ways, as records come, change groups and go.
TEST_F(GroupTreeTest, RecordWalkMatchesATreeOrderListing) {
  TGroupDataTreeOx tree;
  TGroupTreeConfigOx config = Config(2);
  // Level 0 ascends and level 1 descends, so the walk cannot rely on one direction for the whole
  // tree.
  config.Levels[1].Descending = true;
  config.DefaultStateExpanded = false;
  tree.SetConfig(config);
  EXPECT_EQ(tree.EdgeRecord(true), nullptr);
  // The fixed seed repeats the same 300 steps on each run, so a failing step number can be
  // reproduced.
  std::mt19937 rng(7);
  std::vector<std::uint64_t> live;
  auto listing = [&] {
    std::vector<std::uint64_t> out;
    // A std::function, because the lambda has to call itself by name. It visits children whether
    // or not their group is unfolded.
    std::function<void(const TGroupNodeOx&)> walk = [&](const TGroupNodeOx& n) {
      tree.ForEachChild(n, [&](TGroupNodeOx& c) {
        if (c.Type() == TGroupDataTreeNodeTypeOx::dntDataSetRecordOx) out.push_back(c.RecordId());
        else walk(c);
      });
    };
    walk(tree.Root());
    return out;
  };
  auto rec = [&](std::uint64_t id) {
    // Only 4 * 3 = 12 key pairs exist, so groups fill, empty and come back often. A braced list is
    // evaluated left to right, which keeps the two random draws in a fixed order.
    return Rec(id, {TVariant(static_cast<int>(rng() % 4)), TVariant(static_cast<int>(rng() % 3))});
  };
  for (int step = 0; step < 300; ++step) {
    const unsigned op = rng() % 4;
    // Values 0 and 1 insert, so about half the steps add a record and the tree grows on the whole.
    // The empty check also protects the modulo by live.size() in the other branches. Ids come from
    // the step number and are not reused.
    if (op < 2 || live.empty()) {
      live.push_back(static_cast<std::uint64_t>(step + 1));
      tree.Insert(rec(live.back()));
    } else if (op == 2) {
      tree.Change(rec(live[rng() % live.size()]));
    } else {
      const std::size_t i = rng() % live.size();
      tree.Remove(live[i]);
      live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
    }
    const std::vector<std::uint64_t> want = listing();
    std::vector<std::uint64_t> forward, backward;
    // EdgeRecord(true) gives the first record and EdgeRecord(false) the last; NextRecord returns
    // null past either end, which stops the loop. On an empty tree neither loop runs and both
    // lists match the empty listing.
    for (const TGroupNodeOx* n = tree.EdgeRecord(true); n; n = tree.NextRecord(*n, 1)) forward.push_back(n->RecordId());
    for (const TGroupNodeOx* n = tree.EdgeRecord(false); n; n = tree.NextRecord(*n, -1)) backward.push_back(n->RecordId());
    std::reverse(backward.begin(), backward.end());
    ASSERT_EQ(forward, want) << "step " << step;
    ASSERT_EQ(backward, want) << "step " << step;
  }
}

TEST_F(GroupTreeTest, FooterAggregates) {
  // Columns: 0 numbers with nulls, 1 all null, 2 texts.
  TGroupDataTreeOx tree;
  auto config = Config(1, 3);
  // Only two items are configured, yet the table below asks for many more: FooterValue has to
  // answer for items the config does not name.
  config.Footers.push_back({{{VT::gfvMaxOx, 0, {}}, {VT::gfvMinOx, 2, {}}}, true});
  tree.SetConfig(config);
  tree.Insert(Rec(1, {TVariant(1)}, {TVariant(1.5), TVariant::Null(), TVariant("pear")}));
  tree.Insert(Rec(2, {TVariant(1)}, {TVariant::Null(), TVariant::Null(), TVariant("apple")}));
  tree.Insert(Rec(3, {TVariant(1)}, {TVariant(2.25), TVariant::Null(), TVariant("fig")}));
  const TGroupNodeOx& g = *tree.FindGroup({TVariant(1)});
  struct Case {
    VT type;
    int column;
    TVariant expected;
  };
  // Nulls are left out of every aggregate. Column 0 sums 1.5 + 2.25 = 3.75 and averages 3.75 / 2 =
  // 1.875, dividing by the two values and not by the three records. Without usable values a sum,
  // average or maximum is null, while a count is 0.
  const Case cases[] = {
      {VT::gfvSumOx, 0, TVariant(3.75)},        {VT::gfvAvgOx, 0, TVariant(1.875)},
      {VT::gfvCountOx, 0, TVariant(2)},         {VT::gfvMaxOx, 0, TVariant(2.25)},
      {VT::gfvMinOx, 0, TVariant(1.5)},         {VT::gfvSumOx, 1, TVariant::Null()},
      {VT::gfvAvgOx, 1, TVariant::Null()},      {VT::gfvCountOx, 1, TVariant(0)},
      {VT::gfvMaxOx, 1, TVariant::Null()},      {VT::gfvSumOx, 2, TVariant::Null()},  // texts are not summed
      {VT::gfvAvgOx, 2, TVariant::Null()},      {VT::gfvMinOx, 2, TVariant("apple")},
      {VT::gfvMaxOx, 2, TVariant("pear")},      {VT::gfvCountOx, 2, TVariant(3)},
      {VT::gfvCountOx, -1, TVariant(0)},        {VT::gfvNonOx, 0, TVariant::Null()},
      {VT::gfvCustomOx, 0, TVariant("Custom")},
  };
  for (const Case& c : cases) {
    const TVariant v = tree.FooterValue(g, {c.type, c.column, {}});
    // Nullness is compared first and by itself, so a null where a number was expected is reported
    // as such.
    EXPECT_EQ(v.IsNull(), c.expected.IsNull()) << static_cast<int>(c.type) << "/" << c.column;
    if (!c.expected.IsNull()) { EXPECT_EQ(VarCompareNullsFirst(v, c.expected), 0) << static_cast<int>(c.type) << "/" << c.column; }
  }
  EXPECT_EQ(tree.FooterValue(g, {VT::gfvStaticTextOx, 0, "Total"}).AsString(), "Total");
  // Taking the maximum away leaves the next one; min/max follow deletes exactly.
  tree.Remove(3);
  EXPECT_DOUBLE_EQ(tree.FooterValue(g, {VT::gfvMaxOx, 0, {}}).AsDouble(), 1.5);
  EXPECT_EQ(tree.FooterValue(g, {VT::gfvMinOx, 2, {}}).AsString(), "apple");
  // Takes "apple" away and leaves "pear". Record 1 keeps the group alive, so the reference g stays
  // in use through both removals.
  tree.Remove(2);
  EXPECT_EQ(tree.FooterValue(g, {VT::gfvMinOx, 2, {}}).AsString(), "pear");
}

TEST_F(GroupTreeTest, RecordsInsideAGroupFollowTheirOrderKey) {
  TGroupDataTreeOx tree;
  auto config = Config(1);
  // One flag for each entry of a record's Order, separate from the descending flag of the group
  // level.
  config.OrderDescending = {true};
  tree.SetConfig(config);
  auto rec = [](std::uint64_t id, int order) {
    TGroupRecordOx r = Rec(id, {TVariant("g")});
    r.Order = {TVariant(order)};
    return r;
  };
  tree.Insert(rec(1, 5));
  tree.Insert(rec(2, 9));
  tree.Insert(rec(3, 1));
  TGroupNodeOx& g = *tree.FindGroup({TVariant("g")});
  // Order values 9, 5, 1 belong to ids 2, 1, 3. Sorting by id would have given 1, 2, 3.
  EXPECT_EQ(ChildIds(tree, g), (std::vector<std::uint64_t>{2, 1, 3}));
  tree.Change(rec(3, 10));  // same group, new place
  EXPECT_EQ(ChildIds(tree, g), (std::vector<std::uint64_t>{3, 2, 1}));
  // Row 0 is the group header, so the first record of the group is at row 1.
  EXPECT_EQ(tree.RowOfRecord(3), 1);
}

TEST_F(GroupTreeTest, WithoutLevelsRecordsAreFlatRows) {
  TGroupDataTreeOx tree;
  tree.SetConfig(Config(0));
  // The reader hands out ids 3, 2, 1. With neither group keys nor order keys the id decides, so
  // the rows come out as 1, 2, 3 without any header.
  tree.Build(3, [](int i, TGroupRecordOx& r) { r = Rec(static_cast<std::uint64_t>(3 - i), {}); });
  ASSERT_EQ(tree.RowCount(), 3);
  EXPECT_EQ(tree.Row(0).Node->RecordId(), 1u);
  EXPECT_EQ(tree.Row(2).Node->RecordId(), 3u);
}

}  // namespace
}  // namespace ox
