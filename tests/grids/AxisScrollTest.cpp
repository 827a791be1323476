// Axis scrolling: clamping by the maximum of the axis' step mode, the scroll commands in smooth
// and cell-step mode, scrolling to a cell, the cell-aligned bottom, and the scroll-bar parameters
// of an axis longer than 2^31 pixels, mirrored for right to left.
#include <gtest/gtest.h>

#include <cstdlib>

#include "AxisTestKit.h"
#include "orvex/grids/GridScrollBarParamsOx.h"
#include "orvex/platform/gui/ScrollBar.h"

namespace ox {
namespace {

using axistest::AxisShape;
using axistest::CaseName;
using axistest::RaisesGridError;
using axistest::RecordingOwner;
using axistest::Repeat;
using axistest::Shape;
using Code = TScrollCodeOx;
using Step = TScrollStepTypeOx;

// ---- Clamping

TEST(AxisClamp, WantedPositionsStayWithinTheRollingArea) {
  TGridAxisDataOx a(nullptr, 20);
  // 50 cells of 20 px make 1000, and a view of 300 leaves 700 as the largest scroll position.
  Shape(a, {{}, Repeat(50, 20), {}, 0, 0, 300, 0});
  a.ScrollToPos(900);
  EXPECT_EQ(a.RolStartVisPos(), 700);
  a.ScrollToPos(-5);
  EXPECT_EQ(a.RolStartVisPos(), 0);
  // Returns the clamped value for a wish one pixel too far.
  EXPECT_EQ(a.CheckRolStartVisPos(701), 700);
  // The raw setter refuses what no cell could start at and leaves the position alone.
  a.SetRolStartVisPos(1000);
  EXPECT_TRUE(RaisesGridError([&] { a.SetRolStartVisPos(1001); }, "RolStartVisPos can't be > RolLen"));
  EXPECT_TRUE(RaisesGridError([&] { a.SetRolStartVisPos(-1); }, "RolStartVisPos can't be < 0"));
  EXPECT_EQ(a.RolStartVisPos(), 1000);
}

TEST(AxisClamp, AShortRollingAreaClampsEveryScrollToZero) {
  for (Step mode : {Step::sstByPixelOx, Step::sstByCellOx}) {
    TGridAxisDataOx a(nullptr, 20);
    // 10 cells of 20 px make 200, less than the view of 300, so the largest position is 0 in both
    // modes.
    Shape(a, {{}, Repeat(10, 20), {}, 0, 0, 300, 0});
    a.SetScrollStepType(mode);
    for (Code code : {Code::scLineDownOx, Code::scPageDownOx, Code::scBottomOx, Code::scPositionOx, Code::scTrackOx}) {
      a.ScrollCommand(code, 150);
      EXPECT_EQ(a.RolStartVisPos(), 0) << static_cast<int>(code);
    }
    a.ScrollToPos(50);
    a.SafeSetRolStartVisCel(9, Step::sstByCellOx);
    EXPECT_EQ(a.RolStartVisPos(), 0);
  }
}

TEST(AxisClamp, ChangesThatShortenTheAxisPullThePositionBack) {
  RecordingOwner owner;
  TGridAxisDataOx a(&owner, 20);
  Shape(a, {{}, Repeat(50, 20), {}, 0, 0, 300, 0});
  a.ScrollToPos(700);
  // Drops what the setup and the scroll recorded, so that the next comparison sees the
  // notifications of one edit only.
  owner.Take();
  // 40 * 20 - 300 = 500. The expected list also fixes the order: the scroll notification comes
  // last, after the current cell and the bounds.
  a.SetRolCelCount(40);
  EXPECT_EQ(a.RolStartVisPos(), 500);
  EXPECT_EQ(owner.Take(), (std::vector<std::string>{"curcell", "bounds", "scroll 700->500"}));
  // The cells keep their 800 px, but the view grows to 400, so the position is pulled back to 400
  // with a scroll notification alone.
  a.SetBoundaries(0, 400, 0, 400, 0);
  EXPECT_EQ(owner.Take(), (std::vector<std::string>{"scroll 500->400"}));
  // Hiding the last cell shortens the axis to 780 px, and 780 - 400 = 380.
  a.SetRolCelLens(39, 0);
  EXPECT_EQ(a.RolStartVisPos(), 380);
  EXPECT_EQ(owner.Take(), (std::vector<std::string>{"len 39 20->0", "curcell", "scroll 400->380"}));
}

// ---- The largest scroll position of each mode

struct MaxCase {
  const char* name;
  std::vector<std::int32_t> rol;
  std::int32_t client;
  // The expected MaxRolStartVisPos() in smooth and in cell-step mode; cellMax equals pixelMax when
  // that is itself a cell start, or when no cell with content starts at or after it.
  std::int64_t pixelMax, cellMax;
  std::int32_t maxStartCell;  // CalcMaxStartCellFor(last)
};

// In the first row 2000 - 110 = 1890, the next cell start is 1900, and cells 95 to 99 take 100 of
// the 110 px. With {30, 0, 0, 30, 30} in 65 the ends are 25 and 30, and the start cell is 1, the
// first hidden cell at 30. In {20, 100, 0} the trailing hidden cell fits by itself, so the start
// cell is 2 although the scroll position ends inside cell 1.
const MaxCase kMax[] = {
    {"uniform", Repeat(100, 20), 110, 1890, 1900, 95},
    {"uniform, page of whole cells", Repeat(100, 20), 100, 1900, 1900, 95},
    {"mixed lengths", {50, 30, 40, 20}, 70, 70, 80, 2},
    {"hidden cells at the end", {50, 30, 40, 20, 0, 0}, 70, 70, 80, 2},
    {"hidden cells inside the last page", {30, 0, 0, 30, 30}, 65, 25, 30, 1},
    {"last cell longer than the view", {20, 100}, 70, 50, 50, 1},
    {"hidden cell after a long last cell", {20, 100, 0}, 70, 50, 50, 2},
    {"every cell longer than the view", Repeat(5, 100), 70, 430, 430, 4},
    {"everything fits", {20, 20}, 70, 0, 0, 0},
};

class AxisMaxPos : public ::testing::TestWithParam<MaxCase> {};

TEST_P(AxisMaxPos, CellModeEndsOnACellBoundaryWhereOneShowsTheEnd) {
  const MaxCase& c = GetParam();
  TGridAxisDataOx a(nullptr, 20);
  Shape(a, {{}, c.rol, {}, 0, 0, c.client, 0});
  EXPECT_EQ(a.MaxRolStartVisPos(), c.pixelMax);
  a.SetScrollStepType(Step::sstByCellOx);
  EXPECT_EQ(a.MaxRolStartVisPos(), c.cellMax);  // read while the position array is stale
  // Brings the position array up to date, so that the same question is answered once before and
  // once after the rebuild and must not change.
  a.CheckUpdateRolCelPosArr();
  EXPECT_EQ(a.MaxRolStartVisPos(), c.cellMax);
  EXPECT_EQ(a.CalcMaxStartCellFor(a.RolCelCount() - 1), c.maxStartCell);
  a.ScrollCommand(Code::scBottomOx);
  EXPECT_EQ(a.RolStartVisPos(), c.cellMax);
}

INSTANTIATE_TEST_SUITE_P(Table, AxisMaxPos, ::testing::ValuesIn(kMax), CaseName());

// ---- Scroll commands: 100 cells of 20 px in a view of 110, line step 110 div 20 = 5

struct CommandCase {
  const char* name;
  Step mode;
  Code code;
  // from is the position before the command; thumb is the position passed along with it, which the
  // line, page, top, bottom and end-scroll rows do not depend on.
  std::int64_t from, thumb;
  bool tracking;
  std::int64_t to;
};

// In cell mode a page down leads to the start of the last visible cell: from 20 the last pixel is
// 129, in cell 6, which starts at 120. A page up rounds forward: 200 - 110 = 90 gives 100. A thumb
// rounds to the nearer start, with exactly half going down, so 30 gives 20 and 31 gives 40. Thumb
// 1890 is the pixel end and therefore gives 1900, where rounding alone would give 1880.
const CommandCase kCommands[] = {
    {"smooth line down", Step::sstByPixelOx, Code::scLineDownOx, 0, 0, true, 5},
    {"smooth line up", Step::sstByPixelOx, Code::scLineUpOx, 25, 0, true, 20},
    {"smooth line up at the top", Step::sstByPixelOx, Code::scLineUpOx, 3, 0, true, 0},
    {"smooth page down", Step::sstByPixelOx, Code::scPageDownOx, 0, 0, true, 110},
    {"smooth page down near the end", Step::sstByPixelOx, Code::scPageDownOx, 1850, 0, true, 1890},
    {"smooth page up", Step::sstByPixelOx, Code::scPageUpOx, 200, 0, true, 90},
    {"smooth page up near the top", Step::sstByPixelOx, Code::scPageUpOx, 50, 0, true, 0},
    {"smooth thumb", Step::sstByPixelOx, Code::scPositionOx, 0, 31, true, 31},
    {"smooth thumb past the end", Step::sstByPixelOx, Code::scPositionOx, 0, 5000, true, 1890},
    {"smooth top", Step::sstByPixelOx, Code::scTopOx, 500, 0, true, 0},
    {"smooth bottom", Step::sstByPixelOx, Code::scBottomOx, 0, 0, true, 1890},
    {"smooth end scroll", Step::sstByPixelOx, Code::scEndScrollOx, 37, 900, true, 37},
    {"smooth track", Step::sstByPixelOx, Code::scTrackOx, 37, 100, true, 100},
    {"smooth track without tracking", Step::sstByPixelOx, Code::scTrackOx, 37, 100, false, 37},
    {"smooth thumb without tracking", Step::sstByPixelOx, Code::scPositionOx, 37, 100, false, 100},
    {"cell line down", Step::sstByCellOx, Code::scLineDownOx, 0, 0, true, 20},
    {"cell line down from a partial cell", Step::sstByCellOx, Code::scLineDownOx, 25, 0, true, 40},
    {"cell line up to the partial first cell", Step::sstByCellOx, Code::scLineUpOx, 25, 0, true, 20},
    {"cell line up", Step::sstByCellOx, Code::scLineUpOx, 20, 0, true, 0},
    {"cell line up at the top", Step::sstByCellOx, Code::scLineUpOx, 0, 0, true, 0},
    {"cell page down to the partial last cell", Step::sstByCellOx, Code::scPageDownOx, 0, 0, true, 100},
    {"cell page down from a boundary", Step::sstByCellOx, Code::scPageDownOx, 20, 0, true, 120},
    {"cell page down near the end", Step::sstByCellOx, Code::scPageDownOx, 1880, 0, true, 1900},
    {"cell page up into a cell", Step::sstByCellOx, Code::scPageUpOx, 200, 0, true, 100},
    {"cell page up onto a boundary", Step::sstByCellOx, Code::scPageUpOx, 210, 0, true, 100},
    {"cell page up near the top", Step::sstByCellOx, Code::scPageUpOx, 50, 0, true, 0},
    {"cell thumb before half a cell", Step::sstByCellOx, Code::scPositionOx, 0, 30, true, 20},
    {"cell thumb past half a cell", Step::sstByCellOx, Code::scPositionOx, 0, 31, true, 40},
    {"cell thumb one short of the end", Step::sstByCellOx, Code::scPositionOx, 0, 1889, true, 1880},
    {"cell thumb at the end", Step::sstByCellOx, Code::scPositionOx, 0, 1890, true, 1900},
    {"cell top", Step::sstByCellOx, Code::scTopOx, 500, 0, true, 0},
    {"cell bottom", Step::sstByCellOx, Code::scBottomOx, 0, 0, true, 1900},
    {"cell line down at the bottom", Step::sstByCellOx, Code::scLineDownOx, 1900, 0, true, 1900},
    {"cell end scroll", Step::sstByCellOx, Code::scEndScrollOx, 37, 900, true, 37},
    {"cell track", Step::sstByCellOx, Code::scTrackOx, 0, 71, true, 80},
    {"cell track without tracking", Step::sstByCellOx, Code::scTrackOx, 37, 100, false, 37},
};

class AxisScrollCommands : public ::testing::TestWithParam<CommandCase> {};

TEST_P(AxisScrollCommands, LeadToTheirPosition) {
  const CommandCase& c = GetParam();
  TGridAxisDataOx a(nullptr, 20);
  Shape(a, {{}, Repeat(100, 20), {}, 0, 0, 110, 0});
  a.SetScrollStepType(c.mode);
  // The raw setter can place the axis in the middle of a cell, as the rows starting at 25 or 37
  // need.
  a.SetRolStartVisPos(c.from);
  // The query must not move the axis; if it did, the command after it would start from the wrong
  // place, and a smooth line down from 0 would end at 10 instead of 5.
  EXPECT_EQ(a.ScrollCommandPos(c.code, c.thumb, c.tracking), c.to);
  a.ScrollCommand(c.code, c.thumb, c.tracking);
  EXPECT_EQ(a.RolStartVisPos(), c.to);
}

INSTANTIATE_TEST_SUITE_P(Table, AxisScrollCommands, ::testing::ValuesIn(kCommands), CaseName());

TEST(AxisScrollCommandsUneven, CellStepsPassTallAndHiddenCells) {
  TGridAxisDataOx a(nullptr, 20);
  Shape(a, {{}, {20, 300, 20, 20}, {}, 0, 0, 110, 0});
  a.SetScrollStepType(Step::sstByCellOx);
  a.SetRolStartVisPos(20);  // the tall cell fills the view
  // From 20 the last visible pixel is 129, still inside the tall cell, so going to the start of
  // the last visible cell would not move at all. The command has to step on to the next cell at
  // 320.
  a.ScrollCommand(Code::scPageDownOx);
  EXPECT_EQ(a.RolStartVisPos(), 320);
  a.ScrollCommand(Code::scLineUpOx);
  EXPECT_EQ(a.RolStartVisPos(), 20);

  // The starts are now 0, 20, 20, 20, 50 and 80. The axis is still in cell mode; a smooth line
  // step in this view would be a single pixel.
  Shape(a, {{}, {20, 0, 0, 30, 30, 30}, {}, 0, 0, 30, 0});
  a.SetRolStartVisPos(20);
  a.ScrollCommand(Code::scLineUpOx);  // not onto the hidden cells sharing the start 20
  EXPECT_EQ(a.RolStartVisPos(), 0);
  a.ScrollCommand(Code::scLineDownOx);
  EXPECT_EQ(a.RolStartVisPos(), 20);
  a.ScrollCommand(Code::scLineDownOx);
  EXPECT_EQ(a.RolStartVisPos(), 50);
}

// ---- Scrolling to a cell, and the bottom in cell-step mode

TEST(AxisScrollToCell, NearTheEndStopsAtTheLastPageOfTheRequestedKind) {
  TGridAxisDataOx a(nullptr, 20);
  // The fixed cell of 15 px leaves a view of 110 out of 125, so the ends are 1890 in pixels and
  // 1900 by cells.
  Shape(a, {{15}, Repeat(100, 20), {}, 0, 0, 125, 0});
  a.SafeSetRolStartVisCel(10, Step::sstByPixelOx);
  EXPECT_EQ(a.RolStartVisPos(), 200);
  // Cell 97 starts at 1940, past the pixel end, so it cannot become the first cell.
  a.SafeSetRolStartVisCel(97, Step::sstByPixelOx);
  EXPECT_EQ(a.RolStartVisPos(), 1890);
  a.SafeSetRolStartVisCel(-3, Step::sstByPixelOx);
  EXPECT_EQ(a.RolStartVisPos(), 0);
  // A smooth axis clamps a cell-aligned wish back to its own end.
  a.SafeSetRolStartVisCel(97, Step::sstByCellOx);
  EXPECT_EQ(a.RolStartVisPos(), 1890);
  a.SetStartVisCel(1 + 12);  // grid index: one fixed cell first
  EXPECT_EQ(a.RolStartVisPos(), 240);
  EXPECT_EQ(a.StartVisCel(), 13);

  a.SetScrollStepType(Step::sstByCellOx);
  a.SafeSetRolStartVisCel(97, Step::sstByCellOx);
  EXPECT_EQ(a.RolStartVisPos(), 1900);
  a.SetStartVisCel(1 + 99);
  EXPECT_EQ(a.RolStartVisPos(), 1900);
  // The index is clamped to the last cell. The requested step decides the end here, so the pixel
  // end comes back even though the axis is in cell mode.
  EXPECT_EQ(a.SafeRolStartVisCelPos(1000, Step::sstByPixelOx), 1890);
}

TEST(AxisCellStepBottom, LastPageStartsWithAWholeCellAndSwitchingModesReclamps) {
  RecordingOwner owner;
  TGridAxisDataOx a(&owner, 20);
  Shape(a, {{}, Repeat(100, 20), {}, 0, 0, 110, 0});
  a.ScrollCommand(Code::scBottomOx);
  // 1890 is 94 * 20 + 10.
  EXPECT_EQ(a.RolStartVisCel(), 94);
  EXPECT_EQ(a.RolStartVisCelOfst(), 10);  // smooth: a torn cell at the top, the last one flush

  a.SetScrollStepType(Step::sstByCellOx);
  a.ScrollCommand(Code::scBottomOx);
  EXPECT_EQ(a.RolStartVisPos(), 1900);
  EXPECT_EQ(a.RolStartVisCel(), 95);
  EXPECT_EQ(a.RolStartVisCelOfst(), 0);
  // From 1900 the view reaches to 2009, past the end at 2000, so the last cell is whole and 10 px
  // stay empty below it.
  EXPECT_EQ(a.RolLastFullVisCel(), 99);
  // Re-clamping (as after a resize) keeps the cell-aligned end instead of pulling it back.
  a.SetBoundaries(0, 110, 0, 110, 0);
  EXPECT_EQ(a.RolStartVisPos(), 1900);
  owner.Take();
  // 1900 lies beyond the smooth end, so changing the mode alone moves the axis and notifies the
  // owner.
  a.SetScrollStepType(Step::sstByPixelOx);
  EXPECT_EQ(a.RolStartVisPos(), 1890);
  EXPECT_EQ(owner.Take(), (std::vector<std::string>{"scroll 1900->1890"}));
}

TEST(AxisScrollStep, IsATwentiethOfTheViewAndAtLeastOne) {
  TGridAxisDataOx a(nullptr, 20);
  Shape(a, {{}, Repeat(100, 20), {}, 0, 0, 110, 0});
  EXPECT_EQ(a.GetScrollStep(), 5);
  // 19 div 20 is 0, which is raised to 1 so that a line command still moves.
  a.SetBoundaries(0, 19, 0, 19, 0);
  EXPECT_EQ(a.GetScrollStep(), 1);
  a.SetFixedCelCount(1);  // 20 px of fixed cell in 19: no room at all
  EXPECT_EQ(a.RolClientLen(), 0);
  EXPECT_EQ(a.GetScrollStep(), 1);
}

// ---- Scroll-bar parameters

TEST(AxisScrollParams, RangeIsTheRollingLengthAndPageTheView) {
  TGridAxisDataOx a(nullptr, 20);
  Shape(a, {{30}, Repeat(100, 20), {20}, 0, 0, 160, 0});
  a.ScrollToPos(77);
  // The upper bound is inclusive, hence 100 * 20 - 1. The page is what fixed and contra cells
  // leave of the client area: 160 - 30 - 20 = 110.
  EXPECT_EQ(a.ScrollParams(), (TGridAxisScrollParamsOx{77, 0, 1999, 110}));
  // A single hidden cell has no length; the upper bound then stays at 0 instead of becoming -1,
  // and the position falls back from 77 to 0.
  Shape(a, {{30}, {0}, {}, 0, 0, 160, 0});
  EXPECT_EQ(a.ScrollParams(), (TGridAxisScrollParamsOx{0, 0, 0, 130}));
}

class AxisHugeRange : public ::testing::Test {
 protected:
  void SetUp() override {
    a.SetRolCelCount(100'000'000);  // 2.2e9 px, beyond a 32-bit scroll bar
    a.SetBoundaries(0, 700, 0, 700, 0);
  }
  static constexpr std::int64_t kLen = 2'200'000'000;
  // Comes to 2,199,999,300, which no longer fits a signed 32-bit integer.
  static constexpr std::int64_t kPixelMax = kLen - 700;
  TGridAxisDataOx a{nullptr, 22};
};

TEST_F(AxisHugeRange, PositionsAndCommandsStayExact) {
  EXPECT_EQ(a.RolLen(), kLen);
  EXPECT_EQ(a.ScrollParams(), (TGridAxisScrollParamsOx{0, 0, kLen - 1, 700}));
  a.ScrollCommand(Code::scBottomOx);
  EXPECT_EQ(a.RolStartVisPos(), kPixelMax);
  // 50,000,000 cells of 22 px end at 1,100,000,000, which leaves an offset of 11.
  a.ScrollCommand(Code::scPositionOx, 1'100'000'011);
  EXPECT_EQ(a.RolStartVisCel(), 50'000'000);
  EXPECT_EQ(a.RolStartVisCelOfst(), 11);
  a.SetScrollStepType(Step::sstByCellOx);
  a.ScrollCommand(Code::scPositionOx, 1'100'000'012);  // past half of the 22 px cell
  EXPECT_EQ(a.RolStartVisPos(), 1'100'000'022);
  a.ScrollCommand(Code::scBottomOx);
  // 700 / 22 is 31 whole cells, 682 px, so the last page starts at 2,199,999,318, which is 18 px
  // past the pixel end.
  EXPECT_EQ(a.RolStartVisPos(), (100'000'000LL - 700 / 22) * 22);
  EXPECT_EQ(a.RolLastVisCel(), 99'999'999);
  EXPECT_EQ(a.RolLastFullVisCel(), 99'999'999);
}

TEST_F(AxisHugeRange, ThePlatformBarReachesBothEndsAndMirrorsBack) {
  for (bool mirrored : {false, true}) {
    for (std::int64_t pos : {std::int64_t{0}, std::int64_t{12'345}, kLen / 2, kPixelMax - 1, kPixelMax}) {
      a.ScrollToPos(pos);
      const TScrollParams bar = AxisScrollBarParamsOx(a, mirrored);
      EXPECT_EQ(bar.Max, kLen - 1);
      EXPECT_EQ(bar.Page, 700);
      // Mirroring changes only the position, counted back from the pixel end: 12,345 becomes
      // 2,199,986,955. Range and page are the same both ways.
      EXPECT_EQ(bar.Position, mirrored ? kPixelMax - pos : pos);
      EXPECT_EQ(AxisPosFromScrollBarOx(a, bar.Position, mirrored), pos);

      // Through the toolkit's 32-bit steps: the ends land exactly, the middle within one step.
      const TScrollRangeMap map(bar);
      ASSERT_TRUE(map.Scaled());
      const int steps = map.ToSteps(bar.Position);
      const std::int64_t back = AxisPosFromScrollBarOx(a, map.FromSteps(steps), mirrored);
      if (pos == 0 || pos == kPixelMax) {
        EXPECT_EQ(back, pos);
      } else {
        // One 32-bit step covers several pixels or a fraction of one, depending on kMaxSteps; the
        // added 1 makes up for the integer division.
        EXPECT_LE(std::abs(back - pos), kLen / TScrollRangeMap::kMaxSteps + 1) << pos;
      }
    }
  }
  a.ScrollToPos(0);
  EXPECT_EQ(TScrollRangeMap(AxisScrollBarParamsOx(a, true)).ToSteps(AxisScrollBarParamsOx(a, true).Position),
            TScrollRangeMap::kMaxSteps);  // scrolled to the start, the mirrored thumb sits right
}

}  // namespace
}  // namespace ox
