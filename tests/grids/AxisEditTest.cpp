// Changing an axis: moving cells within an area, inserting and deleting ranges, the refused
// inputs with their exact texts (and nothing changed after them), the notifications the grid
// receives, and the data grid's mappings of columns and rows onto the axes.
#include <gtest/gtest.h>

#include "AxisTestKit.h"
#include "orvex/grids/AxisRolCelsOx.h"

namespace ox {
namespace {

using axistest::AxisShape;
using axistest::CaseName;
using axistest::RaisesGridError;
using axistest::RecordingOwner;
using axistest::Repeat;
using axistest::Shape;
using Strings = std::vector<std::string>;

// Flattens an axis into one list of lengths, fixed cells first, then rolling, then contra, which
// is the order of the grid indexes used throughout. The tests shape an axis, empty the owner's log
// with Take(), make a change, and compare the lengths, the scroll position and the log of
// notifications. Refused calls are checked the same way: the exact text is raised, and lengths,
// position and log must be as before. The last tests check how column and row counts are turned
// into axis counts that the axis accepts.
std::vector<std::int32_t> Lens(const TGridAxisDataOx& a) {
  std::vector<std::int32_t> r;
  for (std::int32_t i = 0; i < a.FullCelCount(); ++i) r.push_back(a.GetCelLens(i));
  return r;
}

// ---- MoveCel

struct MoveCase {
  const char* name;
  std::int32_t from, to;
  std::vector<std::int32_t> lens;  // every length afterwards, by grid index
  // Frozen cells are the last ones of the fixed area, so this follows whichever length ends up
  // there: moving 0 to 2 turns [10, 20, 30] into [20, 30, 10] and the frozen length from 30 into
  // 10.
  std::int32_t frozenLen;
  // What the owner is told, one entry per move. A move onto itself must leave this empty.
  Strings log;
};

// Fixed [10, 20, 30] (the last one frozen), rolling [1, 2, 3, 4], contra [7, 8].
const MoveCase kMoves[] = {
    {"fixed forward", 0, 2, {20, 30, 10, 1, 2, 3, 4, 7, 8}, 10, {"moved 0->2"}},
    {"fixed backward", 2, 0, {30, 10, 20, 1, 2, 3, 4, 7, 8}, 20, {"moved 2->0"}},
    {"rolling backward", 6, 3, {10, 20, 30, 4, 1, 2, 3, 7, 8}, 30, {"moved 6->3"}},
    {"rolling forward", 4, 5, {10, 20, 30, 1, 3, 2, 4, 7, 8}, 30, {"moved 4->5"}},
    {"contra", 7, 8, {10, 20, 30, 1, 2, 3, 4, 8, 7}, 30, {"moved 7->8"}},
    {"onto itself", 5, 5, {10, 20, 30, 1, 2, 3, 4, 7, 8}, 30, {}},
};

class AxisMoveCel : public ::testing::TestWithParam<MoveCase> {};

// One start position is read before the move, so the position array has already been built. If
// MoveCel left that array as it was, the loop at the end would see the old starts.
TEST_P(AxisMoveCel, MovesOneLengthWithinItsArea) {
  const MoveCase& c = GetParam();
  RecordingOwner owner;
  TGridAxisDataOx a(&owner, 20);
  Shape(a, {{10, 20, 30}, {1, 2, 3, 4}, {7, 8}, 1, 0, 300, 0});
  (void)a.GetRolLocCelPosArr(0);
  // Drops what shaping the axis reported, so that the later Take() holds the move alone.
  owner.Take();
  a.MoveCel(c.from, c.to);
  EXPECT_EQ(Lens(a), c.lens);
  EXPECT_EQ(a.FrozenLen(), c.frozenLen);
  EXPECT_EQ(owner.Take(), c.log);
  // Starts follow the moved lengths.
  std::int64_t p = 0;
  // Rolling cells begin at grid index 3, after the three fixed ones. For "rolling backward" the
  // lengths 4, 1, 2, 3 give the starts 0, 4, 5, 7.
  for (std::int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(a.GetRolLocCelPosArr(i), p);
    p += c.lens[static_cast<std::size_t>(3 + i)];
  }
}

INSTANTIATE_TEST_SUITE_P(Table, AxisMoveCel, ::testing::ValuesIn(kMoves), CaseName());

// Fixed cells are 0..2, rolling cells 3..6 and contra cells 7..8, so the first three moves each
// cross a border between areas.
TEST(AxisMoveCelErrors, AcrossAreasOrOutOfRangeIsRefusedAndChangesNothing) {
  TGridAxisDataOx a(nullptr, 20);
  Shape(a, {{10, 20, 30}, {1, 2, 3, 4}, {7, 8}, 1, 0, 300, 0});
  const auto before = Lens(a);
  EXPECT_TRUE(RaisesGridError([&] { a.MoveCel(0, 3); }, "MoveCel in different areas[FromIndex:0, ToIndex:3"));
  EXPECT_TRUE(RaisesGridError([&] { a.MoveCel(6, 7); }, "MoveCel in different areas[FromIndex:6, ToIndex:7"));
  EXPECT_TRUE(RaisesGridError([&] { a.MoveCel(8, 2); }, "MoveCel in different areas[FromIndex:8, ToIndex:2"));
  // Index 9 equals the cell count and is the first one out of range. Moving 9 to 0 would leave its
  // area too, but the range text is the one raised, so indexes are checked before areas.
  EXPECT_TRUE(RaisesGridError([&] { a.MoveCel(9, 0); }, "Cell index out of range [Index:9, FullCelCount:9]"));
  EXPECT_TRUE(RaisesGridError([&] { a.MoveCel(3, -1); }, "Cell index out of range [Index:-1, FullCelCount:9]"));
  EXPECT_EQ(Lens(a), before);
}

// ---- Range operations

TEST(ArrayRange, InsertsAndDeletesAndRefusesBadRanges) {
  std::vector<std::int32_t> v{1, 2, 3};
  ArrayInsertRange(v, 1, 2, 9);
  EXPECT_EQ(v, (std::vector<std::int32_t>{1, 9, 9, 2, 3}));
  // A start equal to the length is allowed and appends; an amount of 0 changes nothing.
  ArrayInsertRange(v, 5, 1, 4);
  ArrayInsertRange(v, 0, 0, 4);
  EXPECT_EQ(v, (std::vector<std::int32_t>{1, 9, 9, 2, 3, 4}));
  ArrayDeleteRange(v, 1, 3);
  EXPECT_EQ(v, (std::vector<std::int32_t>{1, 3, 4}));
  // Deleting nothing right at the end is valid, since 3 + 0 does not exceed the length of 3.
  ArrayDeleteRange(v, 3, 0);

  const auto kept = v;
  EXPECT_TRUE(RaisesGridError([&] { ArrayInsertRange(v, 0, -1, 0); }, "ArrayInsertRange: (Amount < 0)"));
  // Three elements are left, so 3 is the last valid start for an insert and 4 is refused. In the
  // same way the delete below fails because 2 + 2 = 4 is more than 3.
  EXPECT_TRUE(RaisesGridError([&] { ArrayInsertRange(v, 4, 1, 0); }, "ArrayInsertRange: StartIndex > Length(Extents)"));
  EXPECT_TRUE(RaisesGridError([&] { ArrayInsertRange(v, -1, 1, 0); }, "ArrayInsertRange: (StartIndex < 0)"));
  EXPECT_TRUE(RaisesGridError([&] { ArrayDeleteRange(v, 0, -1); }, "ArrayDeleteRange: (Amount < 0)"));
  EXPECT_TRUE(RaisesGridError([&] { ArrayDeleteRange(v, 2, 2); }, "ArrayDeleteRange: StartIndex + Amount > Length(Extents)"));
  EXPECT_TRUE(RaisesGridError([&] { ArrayDeleteRange(v, -1, 1); }, "ArrayDeleteRange: (StartIndex < 0)"));
  EXPECT_EQ(v, kept);
}

TEST(AxisRollingRanges, InsertAndDeleteInTheMiddleShiftTheLaterCells) {
  RecordingOwner owner;
  TGridAxisDataOx a(&owner, 20);
  Shape(a, {{5}, {10, 11, 12, 13}, {}, 0, 0, 30, 0});
  // The rolling cells add up to 46 px and the view is 30 - 5 = 25 px, so 21 is the last valid
  // position.
  a.ScrollToPos(21);
  owner.Take();
  a.InsertRolCels(1, 2, 7);
  EXPECT_EQ(Lens(a), (std::vector<std::int32_t>{5, 10, 7, 7, 11, 12, 13}));
  EXPECT_EQ(a.GetRolLocCelPosArr(4), 10 + 7 + 7 + 11);
  // No scroll entry is expected: the cells have grown to 60 px, so position 21 is still in range
  // and is kept.
  EXPECT_EQ(owner.Take(), (Strings{"curcell", "bounds"}));
  const std::int32_t more[] = {1, 2, 3};
  // Rolling index 5 is the cell of 13 px, so the three lengths go in before it. The call after
  // this one puts a cell of the default 20 px in front of them all.
  a.InsertRolCelLens(5, more);
  a.InsertRolCels(0, 1);  // the default length
  EXPECT_EQ(Lens(a), (std::vector<std::int32_t>{5, 20, 10, 7, 7, 11, 12, 1, 2, 3, 13}));
  // Removes the eight rolling cells between the first (20) and the last (13).
  a.DeleteRolCels(1, 8);
  EXPECT_EQ(Lens(a), (std::vector<std::int32_t>{5, 20, 13}));
  // 33 px in a view of 25 leave a position of at most 8.
  EXPECT_EQ(a.RolStartVisPos(), 8);
  owner.Take();

  const auto kept = Lens(a);
  EXPECT_TRUE(RaisesGridError([&] { a.InsertRolCels(3, 1); }, "ArrayInsertRange: StartIndex > Length(Extents)"));
  EXPECT_TRUE(RaisesGridError([&] { a.InsertRolCels(0, -2); }, "ArrayInsertRange: (Amount < 0)"));
  // Errors name the grid index, not the rolling one: rolling cell 0 is grid cell 1 because of the
  // single fixed cell.
  EXPECT_TRUE(RaisesGridError([&] { a.InsertRolCels(0, 1, -4); }, "CelLens can't be less then 0 [Index:1, Value:-4]"));
  const std::int32_t bad[] = {1, -1};
  // The bad length is the second of the inserted ones, so its grid index is 1 fixed + 1 start + 1
  // = 3. The valid length before it must not be inserted either.
  EXPECT_TRUE(RaisesGridError([&] { a.InsertRolCelLens(1, bad); }, "CelLens can't be less then 0 [Index:3, Value:-1]"));
  EXPECT_TRUE(RaisesGridError([&] { a.DeleteRolCels(1, 2); }, "ArrayDeleteRange: StartIndex + Amount > Length(Extents)"));
  EXPECT_TRUE(RaisesGridError([&] { a.DeleteRolCels(0, -1); }, "ArrayDeleteRange: (Amount < 0)"));
  // The range itself is valid, as there are two rolling cells, but it would remove both, and an
  // axis must keep at least one.
  EXPECT_TRUE(RaisesGridError([&] { a.DeleteRolCels(0, 2); }, "RolCelCount can't be less then 1"));
  EXPECT_EQ(Lens(a), kept);
  EXPECT_TRUE(owner.Take().empty());
}

// ---- Refused input

struct ErrorCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table can't capture; they reach the axis only
  // through the parameter.
  void (*act)(TGridAxisDataOx&);
  const char* text;
};

// The indexes in the texts belong to the axis shaped in the test below: 2 fixed, 3 rolling and 1
// contra cell, 6 in all, with 60 px of rolling cells. Rolling cell 0 is thus reported as index 2.
// A position index of 3 would still be valid, as it gives the end of the last cell, so the refused
// one is 4.
const ErrorCase kErrors[] = {
    {"rolling count zero", [](TGridAxisDataOx& a) { a.SetRolCelCount(0); }, "RolCelCount can't be less then 1"},
    {"contra count negative", [](TGridAxisDataOx& a) { a.SetContraCelCount(-1); }, "ContraCelCount can't be less then 0"},
    {"fixed count negative", [](TGridAxisDataOx& a) { a.SetFixedCelCount(-1); }, "FixedCelCount can't be less then 0"},
    {"frozen count negative", [](TGridAxisDataOx& a) { a.SetFrozenCelCount(-2); }, "FrozenCelCount can't be less then 0"},
    {"counts together, one bad", [](TGridAxisDataOx& a) { a.SetCelCounts({4, 0, 1, 0}); },
     "RolCelCount can't be less then 1"},
    {"counts beyond 32-bit indexes", [](TGridAxisDataOx& a) { a.SetCelCounts({1, 2'147'483'647, 0, 0}); },
     "FullCelCount can't be more then MaxInt"},
    {"negative length", [](TGridAxisDataOx& a) { a.SetCelLens(3, -1); }, "CelLens can't be less then 0 [Index:3, Value:-1]"},
    {"negative rolling length", [](TGridAxisDataOx& a) { a.SetRolCelLens(0, -5); },
     "CelLens can't be less then 0 [Index:2, Value:-5]"},
    {"negative lengths assigned", [](TGridAxisDataOx& a) {
       // Only the second length is bad, and it is reported as grid index 2 + 1 = 3. The valid 5
       // before it must not reach the axis.
       const std::int32_t lens[] = {5, -5};
       a.AssignRolCelLens(lens);
     }, "CelLens can't be less then 0 [Index:3, Value:-5]"},
    {"no rolling lengths assigned", [](TGridAxisDataOx& a) { a.AssignRolCelLens({}); }, "RolCelCount can't be less then 1"},
    {"negative default length", [](TGridAxisDataOx& a) { a.SetDefaultCelLen(-1); },
     "DefaultCelLen can't be less then 0 [Value:-1]"},
    {"length index past the end", [](TGridAxisDataOx& a) { a.SetCelLens(6, 10); },
     "Cell index out of range [Index:6, FullCelCount:6]"},
    {"length index negative", [](TGridAxisDataOx& a) { (void)a.GetCelLens(-1); },
     "Cell index out of range [Index:-1, FullCelCount:6]"},
    {"fixed index past its area", [](TGridAxisDataOx& a) { a.SetFixedCelLens(2, 10); },
     "Fixed cell index out of range [Index:2, FixedCelCount:2]"},
    {"rolling index past its area", [](TGridAxisDataOx& a) { (void)a.GetRolCelLens(3); },
     "Rolling cell index out of range [Index:3, RolCelCount:3]"},
    {"contra index past its area", [](TGridAxisDataOx& a) { a.SetContraCelLens(1, 10); },
     "Contra cell index out of range [Index:1, ContraCelCount:1]"},
    {"position index past the end", [](TGridAxisDataOx& a) { (void)a.GetRolLocCelPosArr(4); },
     "Rolling cell index out of range [Index:4, RolCelCount:3]"},
    {"scroll past the rolling length", [](TGridAxisDataOx& a) { a.SetRolStartVisPos(61); },
     "RolStartVisPos can't be > RolLen"},
    {"span of an index past the end", [](TGridAxisDataOx& a) { (void)a.CelRangeSpan(0, 6, true); },
     "Cell index out of range [Index:6, FullCelCount:6]"},
};

class AxisErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(AxisErrors, AreRaisedWithTheirTextAndLeaveTheAxisAsItWas) {
  const ErrorCase& c = GetParam();
  RecordingOwner owner;
  TGridAxisDataOx a(&owner, 20);
  Shape(a, {{10, 15}, {20, 20, 20}, {30}, 1, 0, 100, 1});
  // A position other than 0 lets the check below notice a refused call that resets the scrolling.
  a.ScrollToPos(5);
  owner.Take();
  const auto lens = Lens(a);
  const auto counts = a.CelCounts();
  EXPECT_TRUE(RaisesGridError([&] { c.act(a); }, c.text));
  EXPECT_EQ(Lens(a), lens);
  EXPECT_EQ(a.CelCounts(), counts);
  EXPECT_EQ(a.RolStartVisPos(), 5);
  EXPECT_EQ(a.DefaultCelLen(), 20);
  EXPECT_TRUE(owner.Take().empty());
}

INSTANTIATE_TEST_SUITE_P(Table, AxisErrors, ::testing::ValuesIn(kErrors), CaseName());

TEST(AxisErrorsClass, IsTheGridUnitsExceptionUnderTheLibraryBase) {
  TGridAxisDataOx a(nullptr, 20);
  try {
    a.SetRolCelCount(0);
    FAIL() << "nothing raised";
  } catch (const Exception& e) {
    // Caught as the base type, so this checks both that the error derives from Exception and which
    // class was really raised.
    EXPECT_STREQ(e.ClassName(), "EInvalidGridOperationOx");
  }
}

// ---- Notifications

TEST(AxisNotifications, EachChangeReportsWhatTheGridMustRedo) {
  RecordingOwner owner;
  TGridAxisDataOx a(&owner, 20);
  Shape(a, {{10}, Repeat(10, 20), {5}, 0, 0, 100, 0});
  owner.Take();
  // Length changes are logged by grid index. The contra cell changed below is 1 fixed + 10 rolling
  // = 11, and of the three areas only the rolling change also brings "curcell".
  a.SetCelLens(0, 12);
  a.SetCelLens(0, 12);  // unchanged: nothing
  a.SetCelLens(3, 25);
  a.SetContraCelLens(0, 6);
  EXPECT_EQ(owner.Take(), (Strings{"len 0 10->12", "len 3 20->25", "curcell", "len 11 5->6"}));
  a.SetFrozenCelCount(1);
  a.SetContraCelCount(0);
  a.SetFixedCelCount(1);  // unchanged
  EXPECT_EQ(owner.Take(), (Strings{"bounds", "curcell", "bounds"}));
  const std::int32_t lens[] = {30, 30, 30, 30, 30};
  a.AssignRolCelLens(lens);
  EXPECT_EQ(owner.Take(), (Strings{"curcell", "bounds"}));
  a.ScrollCommand(TScrollCodeOx::scLineDownOx);
  a.ScrollCommand(TScrollCodeOx::scEndScrollOx);
  // The two commands leave one entry between them; ending a scroll that has not moved further
  // reports nothing.
  EXPECT_EQ(owner.Take(), (Strings{"scroll 0->4"}));
}

// A grid that answers "bounds" by handing the axis a larger client span, as one whose scroll bar
// goes away would: the two re-clamps are reported as one move, from where the grid last was.
class GrowingOwner : public RecordingOwner {
 public:
  // Set after construction, because the axis takes its owner as a constructor argument and has to
  // exist first.
  TGridAxisDataOx* axis = nullptr;
  // Stays off while the test shapes the axis, so that only the final count change is answered with
  // a larger span.
  bool grow = false;
  void AxisBoundariesChanged(const TGridAxisDataOx& a) override {
    RecordingOwner::AxisBoundariesChanged(a);
    // Re-enters the axis while it is still inside the call that sent this notification. The span
    // is the same each time, and the test expects a single "bounds" entry.
    if (grow) axis->SetBoundaries(0, 130, 0, 130, 0);
  }
};

TEST(AxisNotifications, AGridReactingFromInsideANotificationIsReportedOnce) {
  GrowingOwner owner;
  TGridAxisDataOx a(&owner, 20);
  owner.axis = &a;
  // Ten cells of 20 px in a view of 100 px make 100 the last valid position, so losing a cell is
  // sure to move it.
  a.SetBoundaries(0, 100, 0, 100, 0);
  a.SetRolCelCount(10);
  a.ScrollToPos(100);
  owner.Take();
  owner.grow = true;
  a.SetRolCelCount(9);  // 180 - 100 = 80 first, then with the larger span 180 - 130 = 50
  EXPECT_EQ(a.RolStartVisPos(), 50);
  // The scroll entry comes last and skips the intermediate 80. A grid that shifts its pixels by
  // the reported difference would otherwise do so twice or from the wrong place.
  EXPECT_EQ(owner.Take(), (Strings{"curcell", "bounds", "scroll 100->50"}));
}

// ---- The data grid on the axes

struct ColumnCase {
  const char* name;
  std::int32_t columns, indicator, frozenCols, contraCols;
  // Given in the order fixed, rolling, contra, frozen. Fixed includes the indicator and the frozen
  // columns.
  TGridAxisCountsOx counts;
};

// Frozen columns are granted first, then contra columns, and one column must stay rolling. With 6
// columns, 2 frozen and 10 contra wished for, contra gets 6 - 2 - 1 = 3. With 4 columns and 10 of
// both, frozen takes 3 and contra gets none. Negative wishes count as 0.
const ColumnCase kColumns[] = {
    {"frozen and contra columns", 5, 1, 2, 1, {3, 2, 1, 2}},
    {"one column keeps neither", 1, 1, 3, 2, {1, 1, 0, 0}},
    {"no columns", 0, 1, 2, 2, {1, 1, 0, 0}},
    {"no columns and no indicator", 0, 0, 0, 0, {0, 1, 0, 0}},
    {"negative wishes", 3, 0, -2, -1, {0, 3, 0, 0}},
    {"frozen leaves no room for contra", 4, 1, 10, 10, {4, 1, 0, 3}},
    {"contra takes what frozen leaves", 6, 1, 2, 10, {3, 1, 3, 2}},
};

class DataGridColumns : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(DataGridColumns, MapOntoValidAxisCounts) {
  const ColumnCase& c = GetParam();
  const TGridAxisCountsOx counts = CalcColumnAxisCountsOx(c.columns, c.indicator, c.frozenCols, c.contraCols);
  EXPECT_EQ(counts, c.counts);
  // Every column is one cell (a stand-in rolling cell when there is none).
  EXPECT_EQ(counts.Fixed + counts.Rol + counts.Contra, std::max(1, c.columns) + c.indicator);
  // Feeds the result to a real axis, which would raise an error if there were no rolling cell or
  // if a count were negative.
  TGridAxisDataOx a(nullptr, 64);
  a.SetCelCounts(counts);
  EXPECT_EQ(a.CelCounts(), counts);
}

INSTANTIATE_TEST_SUITE_P(Table, DataGridColumns, ::testing::ValuesIn(kColumns), CaseName());

// The filter row is one of the fixed rows and is counted as frozen, so 2 fixed rows with it give 1
// frozen. Without any fixed row it can't be frozen, as the last line shows. No records, or a
// negative number, still give one rolling row.
TEST(DataGridRows, TitlesFilterRowAndFootersMapOntoTheAreas) {
  EXPECT_EQ(CalcDataRowAxisCountsOx(2, true, 1, 0), (TGridAxisCountsOx{2, 1, 1, 1}));
  EXPECT_EQ(CalcDataRowAxisCountsOx(1, false, 0, 250), (TGridAxisCountsOx{1, 250, 0, 0}));
  EXPECT_EQ(CalcDataRowAxisCountsOx(0, true, -1, -3), (TGridAxisCountsOx{0, 1, 0, 0}));
}

TEST(DataGridRows, TheRecordBufferLeavesOutTheFooterRows) {
  TGridAxisDataOx rows(nullptr, 20);
  Shape(rows, {{20}, Repeat(5, 18), {20}, 0, 0, 200, 1});
  // 200 - 20 title - 21 footer and line = 159 px of data rows: 8 of 18 px, not (200 - 20) div 18.
  EXPECT_EQ(CalcRecordBufferSizeOx(rows, 18), 8);
  // A row height of 0 can't be divided by, and the answer is the minimum of one record.
  EXPECT_EQ(CalcRecordBufferSizeOx(rows, 0), 1);
  // Title and footer take 41 px of these 30, so no room is left for data rows, and the buffer
  // still holds one record.
  rows.SetBoundaries(0, 30, 0, 30, 1);
  EXPECT_EQ(CalcRecordBufferSizeOx(rows, 18), 1);
}

}  // namespace
}  // namespace ox
