// Focus: the tree area's pure rules. Which element each slot of a row shows (the node's own slot
// by level, siblings, children and expansion; the ancestors' slots by their next siblings), with
// and without tree lines; which elements run on through the row line; which slots' row line is
// painted over; the area's width.
#include <gtest/gtest.h>

#include "orvex/dbgrid/DBGridOxTree.h"

namespace ox::testing {
namespace {

using E = TTreeNodeElementOx;

TTreeRowInfoOx Node(int level, bool children, bool expanded, bool prev, bool next) {
  TTreeRowInfoOx r;
  r.Level = level;
  r.HasChildren = children;
  r.Expanded = expanded;
  r.HasPrevSibling = prev;
  r.HasNextSibling = next;
  r.AncestorHasNext.assign(static_cast<std::size_t>(level > 1 ? level - 1 : 0), false);
  return r;
}

struct Case {
  int Level;
  bool Children, Expanded, Prev, Next;
  int WithLines, WithoutLines;  // element numbers, -1 empty
};

// 1. The node's own slot, every combination the rules tell apart.
TEST(TreeElement, OwnSlotFollowsTheTable) {
  const Case cases[] = {
      // top level with children: prev+next, prev, next, neither; minus then plus
      {1, true, true, true, true, 0, 4},   {1, true, true, true, false, 1, 4},
      {1, true, true, false, true, 2, 4},  {1, true, true, false, false, 3, 4},
      {1, true, false, true, true, 5, 9},  {1, true, false, true, false, 6, 9},
      {1, true, false, false, true, 7, 9}, {1, true, false, false, false, 8, 9},
      // deeper with children: always a line up
      {2, true, true, false, true, 0, 4},  {3, true, true, true, false, 1, 4},
      {2, true, false, true, true, 5, 9},  {4, true, false, false, false, 6, 9},
      // leaves
      {1, false, false, true, true, 10, -1}, {1, false, false, true, false, 11, -1},
      {1, false, false, false, true, 12, -1}, {1, false, false, false, false, 14, -1},
      {2, false, false, false, true, 10, -1}, {3, false, true, true, false, 11, -1},
  };
  for (const Case& c : cases) {
    const TTreeRowInfoOx r = Node(c.Level, c.Children, c.Expanded, c.Prev, c.Next);
    SCOPED_TRACE(::testing::Message() << "level " << c.Level << " children " << c.Children << " expanded "
                                      << c.Expanded << " prev " << c.Prev << " next " << c.Next);
    EXPECT_EQ(static_cast<int>(TreeSlotElementOx(r, c.Level, true)), c.WithLines);
    EXPECT_EQ(static_cast<int>(TreeSlotElementOx(r, c.Level, false)), c.WithoutLines);
  }
}

// 2. Ancestors' slots: a line where the ancestor at that level goes on, nothing without lines,
// nothing outside 1 .. level.
TEST(TreeElement, AncestorSlotsShowTheirNextSiblings) {
  TTreeRowInfoOx r = Node(4, false, false, false, false);
  r.AncestorHasNext = {true, false, true};
  EXPECT_EQ(TreeSlotElementOx(r, 1, true), E::tneVertLineOx);
  EXPECT_EQ(TreeSlotElementOx(r, 2, true), E::tneEmptyOx);
  EXPECT_EQ(TreeSlotElementOx(r, 3, true), E::tneVertLineOx);
  EXPECT_EQ(TreeSlotElementOx(r, 4, true), E::tneBranchUpOx);
  for (int slot = 1; slot <= 4; ++slot) EXPECT_EQ(TreeSlotElementOx(r, slot, false), E::tneEmptyOx);
  EXPECT_EQ(TreeSlotElementOx(r, 0, true), E::tneEmptyOx);
  EXPECT_EQ(TreeSlotElementOx(r, 5, true), E::tneEmptyOx);
  EXPECT_EQ(TreeSlotElementOx(Node(-1, false, false, false, false), 1, true), E::tneEmptyOx);
}

// 3. The elements that run on downwards (through the row line) and upwards.
TEST(TreeElement, LinesDownAndUp) {
  for (int n = -1; n <= 14; ++n) {
    const auto e = static_cast<E>(n);
    const bool down = n == 0 || n == 2 || n == 5 || n == 7 || n == 10 || n == 12 || n == 13;
    const bool up = n == 0 || n == 1 || n == 5 || n == 6 || n == 10 || n == 11 || n == 13;
    EXPECT_EQ(TreeElementLineDownOx(e), down) << n;
    EXPECT_EQ(TreeElementLineUpOx(e), up) << n;
    EXPECT_EQ(TreeElementIsButtonOx(e), n >= 0 && n <= 9) << n;
  }
}

// 4. Row line under the area: slot 1 and slots not deeper than the next row are painted over;
// the last row all of them unless the data boundary keeps its line.
TEST(TreeElement, RowLineCoverage) {
  TTreeRowInfoOx r = Node(4, false, false, false, false);
  r.NextRowLevel = 2;
  EXPECT_TRUE(TreeRowLineCoveredOx(r, 1, false));
  EXPECT_TRUE(TreeRowLineCoveredOx(r, 2, false));
  EXPECT_FALSE(TreeRowLineCoveredOx(r, 3, false));
  EXPECT_FALSE(TreeRowLineCoveredOx(r, 4, true));
  r.NextRowLevel = -1;
  for (int slot = 1; slot <= 4; ++slot) {
    EXPECT_TRUE(TreeRowLineCoveredOx(r, slot, false));
    EXPECT_FALSE(TreeRowLineCoveredOx(r, slot, true));
  }
}

TEST(TreeElement, AreaWidth) {
  EXPECT_EQ(TreeAreaWidthOx(-1), 0);
  EXPECT_EQ(TreeAreaWidthOx(0), 0);
  EXPECT_EQ(TreeAreaWidthOx(1), 18);
  EXPECT_EQ(TreeAreaWidthOx(4), 72);
}

}  // namespace
}  // namespace ox::testing
