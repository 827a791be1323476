// The grid's text locate: directions, the current column or all columns, wrapping once, the
// matching modes, no hit leaving the cell alone, and stopping on Esc, on a key and on time, on a
// memory table read in place and on a dataset walked by its cursor.
#include <gtest/gtest.h>

#include "SearchTestKit.h"
#include "orvex/dbgrid/LocateTextOx.h"

namespace ox {
namespace {

using searchtest::Kind;
using searchtest::SearchFixture;
using LTO = TLocateTextOptionOx;
using LTD = TLocateTextDirectionOx;
using LTM = TLocateTextMatchingOx;
using Out = TLocateTextOutcomeOx;

// The text "apple" fills A in rows 0 and 3, there with a capital, and begins the longer text in B
// of row 1, so one search text tells direction, case, whole cell and start of cell apart.
const std::vector<searchtest::Row> kFruit = {
    {"apple", "kiwi"}, {"pear", "apple pie"}, {"plum", "fig"}, {"Apple", "melon"}};

class LocateTextTest : public SearchFixture, public ::testing::WithParamInterface<Kind> {};

// The cursor is put at fromRow and fromCol before the search and must stand at row and col after
// it. Where nothing is found, both pairs name the same cell.
struct LocateCase {
  const char* name;
  int fromRow;
  const char* fromCol;
  const char* text;
  LTD dir;
  LTM matching;
  TLocateTextOptionsOx options;
  Out outcome;
  int row;
  const char* col;
};

// Without the restart option a search ends at the last or first cell. kOneWrap leaves out
// ltoAllFieldsOx, which keeps the search in the cursor's column.
const TLocateTextOptionsOx kAll{LTO::ltoCaseInsensitiveOx, LTO::ltoAllFieldsOx};
const TLocateTextOptionsOx kAllWrap{LTO::ltoCaseInsensitiveOx, LTO::ltoAllFieldsOx, LTO::ltoRestartAfterLastHitOx};
const TLocateTextOptionsOx kOneWrap{LTO::ltoCaseInsensitiveOx, LTO::ltoRestartAfterLastHitOx};

TEST_P(LocateTextTest, DirectionsScopesAndWrap) {
  // The start cell is passed over and counts as a hit only after a full round. Down from row 0,
  // column A, "apple" skips kiwi and pear and lands on "apple pie" in row 1, column B. Up from
  // there it skips pear and kiwi and lands on row 0, column A.
  const LocateCase cases[] = {
      {"down steps to the next column first", 0, "A", "apple", LTD::ltdDownOx, LTM::ltmAnyPartOx, kAll, Out::ltrFoundOx, 1, "B"},
      {"down goes on to the next record", 1, "B", "apple", LTD::ltdDownOx, LTM::ltmAnyPartOx, kAll, Out::ltrFoundOx, 3, "A"},
      {"the last hit wraps to the first", 3, "A", "apple", LTD::ltdDownOx, LTM::ltmAnyPartOx, kAllWrap, Out::ltrFoundOx, 0, "A"},
      {"without restart the end stops", 3, "A", "apple", LTD::ltdDownOx, LTM::ltmAnyPartOx, kAll, Out::ltrNotFoundOx, 3, "A"},
      {"up steps back", 1, "B", "apple", LTD::ltdUpOx, LTM::ltmAnyPartOx, kAll, Out::ltrFoundOx, 0, "A"},
      {"up wraps to the last", 0, "A", "apple", LTD::ltdUpOx, LTM::ltmAnyPartOx, kAllWrap, Out::ltrFoundOx, 3, "A"},
      {"all starts at the first record", 2, "B", "apple", LTD::ltdAllOx, LTM::ltmAnyPartOx, kAll, Out::ltrFoundOx, 0, "A"},
      {"one column never leaves it", 0, "B", "apple", LTD::ltdDownOx, LTM::ltmAnyPartOx, kOneWrap, Out::ltrFoundOx, 1, "B"},
      {"one column wraps to its only hit", 1, "B", "apple", LTD::ltdDownOx, LTM::ltmAnyPartOx, kOneWrap, Out::ltrFoundOx, 1, "B"},
      {"whole cell", 0, "A", "apple", LTD::ltdDownOx, LTM::ltmWholeOx, kAll, Out::ltrFoundOx, 3, "A"},
      {"from the beginning", 0, "A", "apple", LTD::ltdDownOx, LTM::ltmFromBegingOx, kAll, Out::ltrFoundOx, 1, "B"},
      {"with case", 0, "A", "Apple", LTD::ltdDownOx, LTM::ltmAnyPartOx, {LTO::ltoAllFieldsOx}, Out::ltrFoundOx, 3, "A"},
      {"no hit changes nothing", 2, "B", "zzz", LTD::ltdDownOx, LTM::ltmAnyPartOx, kAllWrap, Out::ltrNotFoundOx, 2, "B"},
      {"no hit upwards either", 2, "A", "zzz", LTD::ltdUpOx, LTM::ltmAnyPartOx, kAllWrap, Out::ltrNotFoundOx, 2, "A"},
  };
  Bind(kFruit, GetParam());
  for (const LocateCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A hit moves the cursor, so each case has to set its own start.
    Goto(c.fromRow, c.fromCol);
    TLocateTextRequestOx rq;
    rq.Text = c.text;
    rq.Direction = c.dir;
    rq.Matching = c.matching;
    rq.Options = c.options;
    EXPECT_EQ(LocateText(*grid, rq), c.outcome);
    EXPECT_EQ(N(), c.row);
    EXPECT_EQ(Col(), c.col);
  }
  EXPECT_TRUE(errors.empty());
}

TEST_P(LocateTextTest, FieldNameAndCheckCallback) {
  Bind(kFruit, GetParam());
  Goto(0, "A");
  TLocateTextRequestOx rq;
  rq.Text = "fig";
  // The cursor is in A, so it is the field name that leads the search to B. The lower-case "b"
  // shows that the name is matched without regard to case.
  rq.FieldName = "b";
  rq.Direction = LTD::ltdAllOx;
  EXPECT_EQ(LocateText(*grid, rq), Out::ltrFoundOx);
  EXPECT_EQ(N(), 2);
  EXPECT_EQ(Col(), "B");
  // The callback decides and sees the column with its text.
  int found = -1;
  rq = {};
  rq.Options = kAll;
  rq.Direction = LTD::ltdAllOx;
  rq.FoundColumnIndex = &found;
  // Of the B cells kiwi has 4 characters, apple pie 9, fig 3 and melon 5, so row 3 is the hit. The
  // column is tested too because "apple" in A also has 5.
  rq.Check = [](TColumnOx& c, const String& text) { return c.FieldName() == "B" && text.size() == 5; };
  EXPECT_EQ(LocateText(*grid, rq), Out::ltrFoundOx);
  EXPECT_EQ(N(), 3);
  EXPECT_EQ(found, 1);
}

TEST_P(LocateTextTest, StopsOnEscOnAKeyAndOnTime) {
  // No cell contains the text searched for, so only a stop condition can end the search before the
  // last record.
  std::vector<searchtest::Row> rows(300, {"x", "y"});
  Bind(rows, GetParam());
  Goto(5, "A");
  TLocateTextRequestOx rq;
  rq.Text = "nothing";
  rq.Direction = LTD::ltdDownOx;
  rq.Options = kAll + LTO::ltoStopOnEscapeOx;
  fake->QueueInput(TInputKind::ikKey, VK_ESCAPE);
  EXPECT_EQ(LocateText(*grid, rq), Out::ltrStoppedOx);
  EXPECT_EQ(fake->QueuedInput(), 0u);  // the Esc was taken
  EXPECT_EQ(N(), 5);
  // any key, left in the queue
  rq.Options = kAll + LTO::ltoStopKeyMessageOx;
  fake->QueueInput(TInputKind::ikKey, 'A');
  EXPECT_EQ(LocateText(*grid, rq), Out::ltrStoppedOx);
  EXPECT_EQ(fake->QueuedInput(), 1u);
  // a key does not stop a search that was not asked to stop for it
  rq.Options = kAll;
  // The 'A' from the step before is still in the queue, which is what makes this step a test: the
  // search sees a waiting key and still runs to the end.
  EXPECT_EQ(LocateText(*grid, rq), Out::ltrNotFoundOx);
  // time: every cell tested takes a millisecond on the manual clock
  rq.TimeOut = 100;
  int tested = 0;
  rq.Check = [&](TColumnOx&, const String&) {
    ++tested;
    fake->Advance(1);
    return false;
  };
  EXPECT_EQ(LocateText(*grid, rq), Out::ltrStoppedOx);
  // At one millisecond a cell the 100 ms run out near the 100th cell. The bound of 300 allows for
  // a clock that is read less often, yet is well below the 589 cells from row 5, column B, to the
  // end.
  EXPECT_LT(tested, 300);
  EXPECT_EQ(N(), 5);
}

// The name function calls every kind but MemTable "Generic". A third kind needs a name of its own,
// since gtest wants the names within a suite to be unique.
INSTANTIATE_TEST_SUITE_P(Kinds, LocateTextTest, ::testing::Values(Kind::MemTable, Kind::Generic),
                         [](const auto& info) { return info.param == Kind::MemTable ? "MemTable" : "Generic"; });

}  // namespace
}  // namespace ox
