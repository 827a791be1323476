// Axis geometry: the three areas and their boundaries, the rolling position array with hidden
// (zero-length) cells and its lazy rebuild, the visible cells, hit testing with the gap after the
// rolling cells, and cell spans clipped and unclipped.
#include <gtest/gtest.h>

#include "AxisTestKit.h"

namespace ox {
namespace {

using axistest::AxisShape;
using axistest::RecordingOwner;
using axistest::Repeat;
using axistest::Shape;

// ---- Areas and boundaries

struct AreaCase {
  const char* name;
  // The values after the three lists are the frozen count, the client start and end, and the
  // thickness of the boundary line before the contra cells.
  AxisShape shape;
  // The first count covers fixed and rolling cells only, the second adds the contra cells. The
  // frozen count is the one left after it is limited to the number of fixed cells.
  std::int32_t celCount, fullCelCount, frozen;
  // The contra start includes the boundary line, while the contra cells begin after it; the contra
  // length counts the line as well.
  std::int32_t fixedBoundary, contraStart, contraCelsStart, contraLen, frozenLen, rolClientLen;
  // 64 bits wide, unlike the client positions, because it adds up the lengths of the whole rolling
  // area and not just the visible part.
  std::int64_t rolLen;
};

// In the first row the fixed cells end at 10 + 30 + 40 = 80. The contra cell starts at 290 - 25 =
// 265 and its line at 264, which leaves 264 - 80 = 184 px for rolling cells. When the fixed cells
// reach past the contra start, as 400 does past 259, that room is 0 and not negative. A hidden
// contra cell still brings its line, so the contra length is then 1.
const AreaCase kAreas[] = {
    {"all three areas with a boundary line",
     {{30, 40}, Repeat(5, 20), {25}, 1, 10, 290, 1}, 7, 8, 1, 80, 264, 265, 26, 40, 184, 100},
    {"line not counted without contra cells", {{30}, Repeat(3, 20), {}, 0, 0, 200, 1}, 4, 4, 0, 30, 200, 200, 0, 0, 170, 60},
    {"frozen above fixed is clamped", {{30, 40}, Repeat(2, 20), {}, 5, 0, 200, 0}, 4, 4, 2, 70, 200, 200, 0, 70, 130, 40},
    {"no fixed cells, two contra cells", {{}, Repeat(4, 10), {15, 5}, 0, 0, 100, 2}, 4, 6, 0, 0, 78, 80, 22, 0, 78, 40},
    {"no room for rolling cells", {{200, 200}, Repeat(3, 20), {40}, 0, 0, 300, 1}, 5, 6, 0, 400, 259, 260, 41, 0, 0, 60},
    {"hidden fixed and contra cells", {{0, 30, 0}, {0, 20, 0}, {0}, 2, 0, 100, 1}, 6, 7, 2, 30, 99, 100, 1, 30, 69, 20},
};

class AxisAreas : public ::testing::TestWithParam<AreaCase> {};

TEST_P(AxisAreas, CountsAndBoundariesFollowTheLengths) {
  const AreaCase& c = GetParam();
  TGridAxisDataOx a(nullptr, 20);
  Shape(a, c.shape);
  EXPECT_EQ(a.CelCount(), c.celCount);
  EXPECT_EQ(a.FullCelCount(), c.fullCelCount);
  EXPECT_EQ(a.FrozenCelCount(), c.frozen);
  EXPECT_EQ(a.FixedBoundary(), c.fixedBoundary);
  EXPECT_EQ(a.ContraStart(), c.contraStart);
  EXPECT_EQ(a.ContraCelsStart(), c.contraCelsStart);
  EXPECT_EQ(a.ContraLen(), c.contraLen);
  EXPECT_EQ(a.FrozenLen(), c.frozenLen);
  EXPECT_EQ(a.RolClientLen(), c.rolClientLen);
  EXPECT_EQ(a.RolLen(), c.rolLen);
  // Index ranges: every grid index reads back the length of its own area's cell.
  std::int32_t i = 0;
  for (std::int32_t v : c.shape.fixed) EXPECT_EQ(a.GetCelLens(i++), v);
  for (std::int32_t v : c.shape.rol) EXPECT_EQ(a.GetCelLens(i++), v);
  for (std::int32_t v : c.shape.contra) EXPECT_EQ(a.GetCelLens(i++), v);
}

INSTANTIATE_TEST_SUITE_P(Table, AxisAreas, ::testing::ValuesIn(kAreas), axistest::CaseName());

TEST(AxisCounts, CountChangesKeepLengthsAndFrozenWithinFixed) {
  TGridAxisDataOx a(nullptr, 20);
  Shape(a, {{10, 11, 12}, Repeat(2, 5), {7}, 2, 0, 300, 0});
  // The two frozen cells are the last of the fixed ones: 11 + 12 = 23.
  EXPECT_EQ(a.FrozenLen(), 23);
  a.SetFixedCelCount(1);  // frozen 2 no longer fits
  EXPECT_EQ(a.FrozenCelCount(), 1);
  EXPECT_EQ(a.FrozenLen(), 10);
  a.SetFixedCelCount(3);  // new cells get the default length; frozen stays lowered
  EXPECT_EQ(a.GetFixedCelLens(1), 20);
  EXPECT_EQ(a.FrozenCelCount(), 1);
  // 10 px are kept from the first cell and 20 px come from each of the two new ones.
  EXPECT_EQ(a.FixedBoundary(), 50);
  a.SetDefaultCelLen(9);  // only later cells
  EXPECT_EQ(a.GetFixedCelLens(2), 20);
  a.SetRolCelCount(4);
  EXPECT_EQ(a.GetRolCelLens(0), 5);
  EXPECT_EQ(a.GetRolCelLens(3), 9);
  // The two old cells keep 5 px and the two new ones get the changed default: 5 + 5 + 9 + 9 = 28.
  EXPECT_EQ(a.RolLen(), 28);
  a.SetRolCelCount(1);
  EXPECT_EQ(a.RolLen(), 5);
  a.SetContraCelCount(2);
  EXPECT_EQ(a.GetContraCelLens(0), 7);
  EXPECT_EQ(a.GetContraCelLens(1), 9);
  EXPECT_EQ(a.ContraStart(), 300 - 16);
}

// ---- Position array

TEST(AxisPositions, HiddenCellsShareAStartAndAreSkippedByTheSearch) {
  TGridAxisDataOx a(nullptr, 20);
  Shape(a, {{}, {20, 0, 0, 30, 10}, {}, 0, 0, 40, 0});
  // One entry more than there are cells: the last one is the end of the last cell and equals the
  // rolling length.
  const std::int64_t expected[] = {0, 20, 20, 20, 50, 60};
  for (std::int32_t i = 0; i <= 5; ++i) EXPECT_EQ(a.GetRolLocCelPosArr(i), expected[i]) << i;
  EXPECT_EQ(a.RolLen(), 60);
  struct {
    std::int64_t pos;
    std::int32_t cel, ofs;
  } const probes[] = {{0, 0, 0}, {19, 0, 19}, {20, 3, 0}, {49, 3, 29}, {55, 4, 5}, {60, 4, 10}, {1000, 4, 10}, {-7, 0, 0}};
  for (const auto& p : probes) {
    // Begins with values no probe expects, so an output left unwritten fails the check.
    std::int32_t cel = -1, ofs = -1;
    a.RolCellAtPos(p.pos, cel, ofs);
    EXPECT_EQ(cel, p.cel) << "pos " << p.pos;
    EXPECT_EQ(ofs, p.ofs) << "pos " << p.pos;
  }
}

TEST(AxisPositions, ManyChangesRebuildOnceOnTheNextRead) {
  RecordingOwner owner;
  TGridAxisDataOx a(&owner, 10);
  a.SetRolCelCount(1000);
  a.SetBoundaries(0, 100, 0, 100, 0);
  (void)a.GetRolLocCelPosArr(5);
  // The read above has built the array once; from here on only rebuilds caused by the changes are
  // counted.
  owner.rebuilds = 0;
  for (std::int32_t i = 0; i < 50; ++i) a.SetRolCelLens(i * 7, 3 + i);
  EXPECT_TRUE(a.RolLocCelPosArrObsolete());
  EXPECT_EQ(owner.rebuilds, 0);
  // Adds up the lengths before cell 999: 949 cells of 10 px and the 50 changed ones of 3 to 52 px,
  // so 9490 + 1375 = 10865.
  std::int64_t expected = 0;
  for (std::int32_t i = 0; i < 999; ++i) expected += (i % 7 == 0 && i / 7 < 50) ? 3 + i / 7 : 10;
  EXPECT_EQ(a.GetRolLocCelPosArr(999), expected);
  EXPECT_EQ(a.GetRolLocCelPosArr(500), a.GetRolLocCelPosArr(499) + a.GetRolCelLens(499));
  (void)a.RolLastVisCel();
  // Several starts and the last visible cell have been read by now, yet only the first of those
  // reads may rebuild.
  EXPECT_EQ(owner.rebuilds, 1);
  EXPECT_FALSE(a.RolLocCelPosArrObsolete());
}

TEST(AxisPositions, UniformCellsNeedNoArrays) {
  TGridAxisDataOx a(nullptr, 22);
  a.SetRolCelCount(10'000'000);
  a.SetBoundaries(0, 500, 0, 500, 0);
  EXPECT_EQ(a.GetRolLocCelPosArr(9'999'999), 22LL * 9'999'999);
  EXPECT_LT(a.HeapBytes(), 4096u);
  a.SetRolCelLens(5, 40);  // the first odd length materialises one length and one start per cell
  // Cell 5 grew from 22 to 40 px, which moves the later starts by 18.
  EXPECT_EQ(a.GetRolLocCelPosArr(9'999'999), 22LL * 9'999'999 + 18);
  // At least 12 bytes per cell: 4 for a 32-bit length and 8 for a 64-bit start.
  EXPECT_GE(a.HeapBytes(), 12u * 10'000'000);
}

// ---- Visible cells

struct VisCase {
  const char* name;
  std::vector<std::int32_t> rol;
  std::int32_t client;
  std::int64_t pos;
  // The first visible cell, the pixels of it scrolled out, the last cell with a pixel in view, and
  // the last one wholly in view.
  std::int32_t start, ofs, last, lastFull;
};

// At position 15 the view covers 15 to 124, so pixel 124 lies in cell 6 (120 to 139), and cell 5,
// ending at 120, is the last whole one. A cell taller than the view is still given as the last
// full one, so that value never falls below the first visible cell. Hidden cells count as full
// when they end before the last pixel in view: a view of 21 px gives 2, a view of 20 px gives 0.
const VisCase kVis[] = {
    {"top", Repeat(100, 20), 110, 0, 0, 0, 5, 4},
    {"first cell partly scrolled out", Repeat(100, 20), 110, 15, 0, 15, 6, 5},
    {"on a cell boundary", Repeat(100, 20), 110, 20, 1, 0, 6, 5},
    {"pixel-aligned end", Repeat(100, 20), 110, 1890, 94, 10, 99, 99},
    {"cell-aligned end", Repeat(100, 20), 110, 1900, 95, 0, 99, 99},
    {"last pixel exactly at a cell end", Repeat(100, 20), 100, 0, 0, 0, 4, 4},
    {"rolling shorter than the view", Repeat(3, 20), 110, 0, 0, 0, 2, 2},
    {"one cell taller than the view", {20, 300, 20}, 110, 20, 1, 0, 1, 1},
    {"hidden cells before the last pixel", {20, 0, 0, 30, 10}, 21, 0, 0, 0, 3, 2},
    {"hidden cells after the last pixel", {20, 0, 0, 30, 10}, 20, 0, 0, 0, 0, 0},
    {"hidden cells at the end", {20, 20, 0, 0}, 110, 0, 0, 0, 3, 3},
    {"scroll position on hidden cells", {20, 0, 0, 30, 10}, 30, 20, 3, 0, 3, 3},
};

class AxisVisibleCells : public ::testing::TestWithParam<VisCase> {};

TEST_P(AxisVisibleCells, FollowTheScrollPosition) {
  const VisCase& c = GetParam();
  TGridAxisDataOx a(nullptr, 20);
  Shape(a, {{}, c.rol, {}, 0, 0, c.client, 0});
  a.SetScrollStepType(TScrollStepTypeOx::sstByCellOx);  // the widest range of positions
  a.SetRolStartVisPos(c.pos);
  EXPECT_EQ(a.RolStartVisCel(), c.start);
  EXPECT_EQ(a.RolStartVisCelOfst(), c.ofs);
  EXPECT_EQ(a.RolLastVisCel(), c.last);
  EXPECT_EQ(a.RolLastFullVisCel(), c.lastFull);
  EXPECT_EQ(a.StartVisCel(), c.start);
}

INSTANTIATE_TEST_SUITE_P(Table, AxisVisibleCells, ::testing::ValuesIn(kVis), axistest::CaseName());

// The fixed cells need 400 px and the contra area starts at 259, so nothing is left to show
// rolling cells in. Position 45 lies in cell 2, which covers 40 to 59, and both last values fall
// back to that cell.
TEST(AxisVisibleCellsNoRoom, BothLastValuesAreTheFirstVisibleCell) {
  TGridAxisDataOx a(nullptr, 20);
  Shape(a, {{200, 200}, Repeat(30, 20), {40}, 0, 0, 300, 1});
  a.ScrollToPos(45);  // with no room, every position up to RolLen is in range
  EXPECT_EQ(a.RolStartVisPos(), 45);
  EXPECT_EQ(a.RolClientLen(), 0);
  EXPECT_EQ(a.RolStartVisCel(), 2);
  EXPECT_EQ(a.RolLastVisCel(), 2);
  EXPECT_EQ(a.RolLastFullVisCel(), 2);
}

TEST(AxisVisibleCells, ClientChangesAndLengthChangesRefreshThem) {
  TGridAxisDataOx a(nullptr, 20);
  Shape(a, {{10}, Repeat(100, 20), {}, 0, 0, 120, 0});
  EXPECT_EQ(a.RolLastVisCel(), 5);
  EXPECT_EQ(a.RolLastFullVisCel(), 4);
  a.SetBoundaries(0, 130, 0, 130, 0);
  EXPECT_EQ(a.RolLastFullVisCel(), 5);
  // Starts become 0, 5, 25 and so on, so in a view of 120 px cell 6 (105 to 124) is the last one
  // reached.
  a.SetRolCelLens(0, 5);
  EXPECT_EQ(a.RolLastVisCel(), 6);
  // The view shrinks to 130 - 50 = 80 px: cell 4 (65 to 84) is cut, and cell 3 is the last whole
  // one.
  a.SetFixedCelLens(0, 50);
  EXPECT_EQ(a.RolLastVisCel(), 4);
  EXPECT_EQ(a.RolLastFullVisCel(), 3);
}

// ---- Hit testing

// Fixed [30], rolling 4 x 50, contra [40] with a one-pixel boundary line, client 0 .. 300: the
// rolling cells end at 230, the line is at 259, the contra cell covers 260 .. 299.
class AxisHitTest : public ::testing::Test {
 protected:
  void SetUp() override { Shape(a, {{30}, Repeat(4, 50), {40}, 0, 0, 300, 1}); }
  TGridAxisDataOx a{nullptr, 50};
};

TEST_F(AxisHitTest, EachCoordinateMapsToItsCellOrToNone) {
  struct {
    std::int32_t x;
    std::int32_t cel;
    TGridAxisAreaOx area;
  } const probes[] = {
      {-1, -1, TGridAxisAreaOx::gaaBeforeOx},    {0, 0, TGridAxisAreaOx::gaaFixedOx},
      {29, 0, TGridAxisAreaOx::gaaFixedOx},      {30, 1, TGridAxisAreaOx::gaaRolOx},
      {79, 1, TGridAxisAreaOx::gaaRolOx},        {80, 2, TGridAxisAreaOx::gaaRolOx},
      {229, 4, TGridAxisAreaOx::gaaRolOx},       {230, -1, TGridAxisAreaOx::gaaAfterRolOx},
      {258, -1, TGridAxisAreaOx::gaaAfterRolOx}, {259, -1, TGridAxisAreaOx::gaaAfterRolOx},
      {260, 5, TGridAxisAreaOx::gaaContraOx},    {299, 5, TGridAxisAreaOx::gaaContraOx},
      {300, -1, TGridAxisAreaOx::gaaAfterOx},    {5000, -1, TGridAxisAreaOx::gaaAfterOx},
  };
  for (const auto& p : probes) {
    // The cell index alone can't tell the gap from the space before or after the axis, as each
    // gives -1; the area checked next does.
    EXPECT_EQ(a.CelAtClientPos(p.x), p.cel) << "x " << p.x;
    EXPECT_EQ(a.HitTest(p.x).Area, p.area) << "x " << p.x;
  }
  // The gap keeps the place where the rolling area ends, for sizing its last cell.
  EXPECT_EQ(a.HitTest(240), (TGridAxisHitOx{TGridAxisAreaOx::gaaAfterRolOx, 5, 230}));
  // Past the end, the hit carries the total cell count as its index and the end of the client span
  // as its position.
  EXPECT_EQ(a.HitTest(300), (TGridAxisHitOx{TGridAxisAreaOx::gaaAfterOx, 6, 300}));
}

TEST_F(AxisHitTest, ScrolledCellsAndTheBoundaryLineBelongToTheRollingArea) {
  a.SetRolCelCount(10);  // 500 px of rolling cells in 229
  a.ScrollToPos(15);
  // The third value is where the cell itself starts, even when that is hidden under the fixed
  // cell: 30 - 15 = 15.
  EXPECT_EQ(a.HitTest(30), (TGridAxisHitOx{TGridAxisAreaOx::gaaRolOx, 1, 15}));
  EXPECT_EQ(a.HitTest(64), (TGridAxisHitOx{TGridAxisAreaOx::gaaRolOx, 1, 15}));
  EXPECT_EQ(a.HitTest(65), (TGridAxisHitOx{TGridAxisAreaOx::gaaRolOx, 2, 65}));
  // x 259 is the line; the rolling cell under it is cell 5 (rolling 4), drawn up to the line.
  EXPECT_EQ(a.HitTest(259), (TGridAxisHitOx{TGridAxisAreaOx::gaaRolOx, 5, 215}));
  EXPECT_EQ(a.CelAtClientPos(260), 11);
  // The last position is 500 - 229 = 271, which puts the end of the rolling cells at 30 + 500 -
  // 271 = 259.
  a.ScrollToPos(a.MaxRolStartVisPos());
  EXPECT_EQ(a.RolStartVisPos(), 271);
  EXPECT_EQ(a.CelAtClientPos(258), 10);
  EXPECT_EQ(a.CelAtClientPos(259), -1);  // the rolling area ends exactly at the line
}

// Fixed cell 1 reaches from 200 to 400, but from 259 on the contra area covers it. The line itself
// belongs to no cell here, so 259 gives -1 and not 1.
TEST(AxisHitTestOverlap, ContraCellsWinOverFixedCellsThatReachUnderThem) {
  TGridAxisDataOx a(nullptr, 20);
  Shape(a, {{200, 200}, Repeat(3, 20), {40}, 0, 0, 300, 1});
  EXPECT_EQ(a.CelAtClientPos(100), 0);
  EXPECT_EQ(a.CelAtClientPos(258), 1);
  EXPECT_EQ(a.CelAtClientPos(259), -1);
  EXPECT_EQ(a.CelAtClientPos(260), 5);
}

// Grid cells 0..2 are fixed, 3..6 rolling and 7..8 contra. Where a hidden cell shares its start
// with a visible one, as 5 does with 6 at 30 and 7 with 8 at 85, the visible one is found. The
// rolling cells end at 50, so 84 is still in the gap.
TEST(AxisHitTestHidden, ZeroLengthCellsAreNeverHit) {
  TGridAxisDataOx a(nullptr, 20);
  Shape(a, {{0, 10, 0}, {0, 20, 0, 20}, {0, 15}, 0, 0, 100, 0});
  EXPECT_EQ(a.CelAtClientPos(0), 1);
  EXPECT_EQ(a.CelAtClientPos(9), 1);
  EXPECT_EQ(a.CelAtClientPos(10), 4);  // rolling cells 3 (hidden) and 4 share the start 10
  EXPECT_EQ(a.CelAtClientPos(30), 6);
  EXPECT_EQ(a.CelAtClientPos(85), 8);
  EXPECT_EQ(a.CelAtClientPos(84), -1);
}

// ---- Cell spans

TEST_F(AxisHitTest, SpansClipToTheirAreas) {
  a.SetRolCelCount(10);
  a.ScrollToPos(15);
  struct {
    std::int32_t from, to;
    // The span as laid out, and the same span cut to the part that its areas really show. A range
    // with nothing to show is given as {0, 0}.
    TGridAxisSpanOx raw, clipped;
  } const cases[] = {
      {0, 0, {0, 30}, {0, 30}},        // fixed
      {1, 1, {15, 65}, {30, 65}},      // rolling, partly under the fixed area
      {5, 5, {215, 265}, {215, 259}},  // rolling, cut at the contra start
      {6, 6, {265, 315}, {0, 0}},      // rolling, wholly under the contra area
      {11, 11, {260, 300}, {260, 300}},  // contra, after the line
      {0, 11, {0, 300}, {0, 300}},
      {0, 10, {0, 515}, {0, 259}},
      {3, 1, {15, 165}, {30, 165}},  // ends in either order
  };
  for (const auto& c : cases) {
    // In the range 0..10 the raw end is 30 + 500 - 15 = 515, cut to 259 when clipped. With contra
    // cell 11 included the span runs on to 300 both ways.
    EXPECT_EQ(a.CelRangeSpan(c.from, c.to, false), c.raw) << c.from << ".." << c.to;
    EXPECT_EQ(a.CelRangeSpan(c.from, c.to, true), c.clipped) << c.from << ".." << c.to;
  }
  a.ScrollToPos(100);  // rolling cell 1 now lies wholly under the fixed cell
  EXPECT_EQ(a.CelRangeSpan(1, 1, true), (TGridAxisSpanOx{0, 0}));
  EXPECT_EQ(a.CelRangeSpan(0, 1, true), (TGridAxisSpanOx{0, 30}));
  // Grid cell 3 is the third rolling cell: it starts 100 px into the rolling area, which begins at
  // 30 and is scrolled by 100.
  EXPECT_EQ(a.CelStartPos(3), 30 + 100 - 100);
}

TEST(AxisRightToLeft, ReflectionMirrorsSpansWithinTheWindow) {
  TGridAxisDataOx a(nullptr, 20);
  a.SetBoundaries(0, 300, 0, 300, 0);
  EXPECT_EQ(a.RightToLeftReflect(0), 300);
  EXPECT_EQ(a.RightToLeftReflect(30), 270);
  std::int32_t l = 30, r = 80;
  // Left and right change places as they are mirrored, so left stays the smaller one: 300 - 80 =
  // 220 and 300 - 30 = 270. A second call restores the original pair.
  a.SwapRightToLeftPoses(l, r);
  EXPECT_EQ(l, 220);
  EXPECT_EQ(r, 270);
  a.SwapRightToLeftPoses(l, r);
  EXPECT_EQ(l, 30);
  EXPECT_EQ(r, 80);
}

}  // namespace
}  // namespace ox
