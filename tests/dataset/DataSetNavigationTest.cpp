// Moving through a dataset: one scroll notification per move with the distance moved, the end
// flags, record numbers, the window a multi-row link sees, nested DisableControls, and a scan
// of a million rows whose cost per move does not grow with the rows passed.
#include <gtest/gtest.h>

#include "DataSetFixture.h"
#include "orvex/platform/core/Exception.h"

namespace ox::testing {
namespace {

using enum TDataEvent;

std::vector<TVariant> Ints(std::initializer_list<int> values) {
  std::vector<TVariant> out;
  for (int v : values) out.emplace_back(v);
  return out;
}

struct MoveCase {
  const char* name;
  int startRecNo;
  std::function<int(TDataSet&)> move;  // returns what the move reported, or the distance expected
  int expectedDistance;
  int expectedRecNo;
};

TEST(DataSetNavigation, EachMoveSendsOneScrollWithTheDistanceMoved) {
  std::vector<MoveCase> cases = {
      {"Next", 1, [](TDataSet& d) { d.Next(); return 1; }, 1, 2},
      {"Prior", 5, [](TDataSet& d) { d.Prior(); return -1; }, -1, 4},
      {"MoveBy(3)", 2, [](TDataSet& d) { return d.MoveBy(3); }, 3, 5},
      {"MoveBy(-4)", 9, [](TDataSet& d) { return d.MoveBy(-4); }, -4, 5},
      {"MoveBy past the end", 7, [](TDataSet& d) { return d.MoveBy(10); }, 3, 10},
      {"MoveBy past the start", 3, [](TDataSet& d) { return d.MoveBy(-10); }, -2, 1},
      {"Last", 2, [](TDataSet& d) { d.Last(); return 8; }, 8, 10},
      {"First", 6, [](TDataSet& d) { d.First(); return -5; }, -5, 1},
      {"RecNo jump", 1, [](TDataSet& d) { d.SetRecNo(9); return 8; }, 8, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int bufferCount : {1, 4}) {
      TLinked t(10, bufferCount);
      t.DataSet->SetRecNo(c.startRecNo);
      t.Link->Clear();
      int reported = c.move(*t.DataSet);
      EXPECT_EQ(reported, c.expectedDistance);
      auto events = t.Link->Notifications();
      ASSERT_EQ(events.size(), 1u);
      EXPECT_EQ(events[0].Event, deDataSetScroll);
      EXPECT_EQ(events[0].Info, c.expectedDistance);
      EXPECT_EQ(t.DataSet->RecNo(), c.expectedRecNo);
      EXPECT_EQ(t.Id(), c.expectedRecNo);
    }
  }
}

TEST(DataSetNavigation, MovingAtTheEndsSetsTheFlagsAndSendsNothing) {
  TLinked t(3, 2);
  t.DataSet->Last();
  EXPECT_FALSE(t.DataSet->Bof());
  t.Link->Clear();
  t.DataSet->Next();
  EXPECT_TRUE(t.DataSet->Eof());
  EXPECT_EQ(t.DataSet->RecNo(), 3);
  EXPECT_TRUE(t.Link->Events.empty());
  t.DataSet->Next();  // already at the end: nothing at all
  EXPECT_TRUE(t.Link->Events.empty());

  t.DataSet->First();
  EXPECT_TRUE(t.DataSet->Bof());
  t.Link->Clear();
  EXPECT_EQ(t.DataSet->MoveBy(-1), 0);
  EXPECT_TRUE(t.Link->Events.empty());
  t.DataSet->Next();
  EXPECT_FALSE(t.DataSet->Bof());
  EXPECT_FALSE(t.DataSet->Eof());
}

TEST(DataSetNavigation, EmptyDatasetHasBothFlagsAndNoRecord) {
  auto ds = MakeNumbers(0);
  EXPECT_TRUE(ds->IsEmpty());
  EXPECT_TRUE(ds->Bof());
  EXPECT_TRUE(ds->Eof());
  EXPECT_EQ(ds->RecordCount(), 0);
  EXPECT_TRUE(ds->FieldByName("ID")->IsNull());
  EXPECT_EQ(ds->MoveBy(5), 0);
  EXPECT_TRUE(ds->GetBookmark().IsEmpty());
}

TEST(DataSetNavigation, SetRecNoOutsideTheRangeRaises) {
  auto ds = MakeNumbers(5);
  for (int bad : {0, -1, 6}) EXPECT_THROW(ds->SetRecNo(bad), EDatabaseError) << bad;
  EXPECT_EQ(ds->RecNo(), 1);
}

// The window a 5-row link paints must always be the records around the cursor, in order,
// and its DataSetScrolled distance the rows its window moved.
TEST(DataSetNavigation, FiveRowLinkSeesTheRightWindow) {
  TLinked t(20, 5);
  EXPECT_EQ(t.Link->Window("ID"), Ints({1, 2, 3, 4, 5}));
  EXPECT_EQ(t.Link->ActiveRecord(), 0);

  t.DataSet->MoveBy(4);  // last row of the window: no window scroll
  EXPECT_EQ(t.Link->Window("ID"), Ints({1, 2, 3, 4, 5}));
  EXPECT_EQ(t.Link->ActiveRecord(), 4);
  EXPECT_EQ(t.Link->Scrolled, std::vector<int>({0}));

  t.DataSet->Next();  // past it: the window moves one row
  EXPECT_EQ(t.Link->Window("ID"), Ints({2, 3, 4, 5, 6}));
  EXPECT_EQ(t.Link->ActiveRecord(), 4);
  EXPECT_EQ(t.Link->Scrolled.back(), 1);

  t.DataSet->MoveBy(-5);  // one above the window's top
  EXPECT_EQ(t.Link->Window("ID"), Ints({1, 2, 3, 4, 5}));
  EXPECT_EQ(t.Link->ActiveRecord(), 0);
  EXPECT_EQ(t.Link->Scrolled.back(), -1);

  t.DataSet->SetRecNo(15);  // a jump out of the window
  auto w = t.Link->Window("ID");
  ASSERT_EQ(w.size(), 5u);
  EXPECT_EQ(w[static_cast<std::size_t>(t.Link->ActiveRecord())], TVariant(15));
  for (std::size_t i = 1; i < w.size(); ++i) EXPECT_EQ(w[i].AsInteger(), w[i - 1].AsInteger() + 1);
  EXPECT_EQ(t.Id(), 15);

  t.DataSet->Last();
  EXPECT_EQ(t.Link->Window("ID"), Ints({16, 17, 18, 19, 20}));
  EXPECT_EQ(t.Link->ActiveRecord(), 4);

  t.DataSet->SetRecNo(17);  // inside the window: a plain move
  EXPECT_EQ(t.Link->Window("ID"), Ints({16, 17, 18, 19, 20}));
  EXPECT_EQ(t.Link->ActiveRecord(), 1);
  EXPECT_EQ(t.Id(), 17);
}

TEST(DataSetNavigation, ResyncReadsTheWindowAgainAroundTheCurrentRecord) {
  TLinked t(20, 5);
  t.DataSet->MoveBy(9);  // scrolled there: the current record on the window's last row
  EXPECT_EQ(t.Link->Window("ID"), Ints({6, 7, 8, 9, 10}));
  t.Link->Clear();
  t.DataSet->Resync({TResyncModeItem::rmCenter});
  EXPECT_EQ(t.Link->Window("ID"), Ints({8, 9, 10, 11, 12}));
  EXPECT_EQ(t.Link->ActiveRecord(), 2);
  EXPECT_EQ(t.Id(), 10);
  ASSERT_EQ(t.Link->Notifications().size(), 1u);
  EXPECT_EQ(t.Link->Notifications()[0].Event, deDataSetChange);
  t.DataSet->Resync({});  // without centring the current record keeps its row
  EXPECT_EQ(t.Link->ActiveRecord(), 2);
  EXPECT_EQ(t.Id(), 10);
}

TEST(DataSetNavigation, PaintingRowsDoesNotMoveTheCursor) {
  TLinked t(10, 4);
  t.DataSet->SetRecNo(3);
  t.Link->Clear();
  TField* id = t.DataSet->FieldByName("ID");
  std::vector<int> painted;
  for (int row = 0; row < t.Link->RecordCount(); ++row) {
    TActiveRecordScope scope(*t.Link, row);
    painted.push_back(id->AsInteger());
    EXPECT_EQ(t.DataSet->RecNo(), row + 1);
  }
  EXPECT_EQ(painted, std::vector<int>({1, 2, 3, 4}));
  EXPECT_EQ(t.DataSet->RecNo(), 3);
  EXPECT_EQ(id->AsInteger(), 3);
  EXPECT_TRUE(t.Link->Events.empty());
  EXPECT_THROW(t.Link->SetActiveRecord(4), EInvalidArgument);
  EXPECT_THROW(t.Link->SetActiveRecord(-1), EInvalidArgument);
}

TEST(DataSetNavigation, TheLargestLinkDecidesTheWindowAndSmallerLinksFollowTheCursor) {
  TLinked t(30, 3);
  TRecordingLink wide;
  wide.SetBufferCount(10);
  wide.SetDataSource(t.Source.get());
  EXPECT_EQ(wide.RecordCount(), 10);
  t.DataSet->MoveBy(12);
  EXPECT_EQ(t.Link->RecordCount(), 3);
  EXPECT_EQ(t.Link->Window("ID")[static_cast<std::size_t>(t.Link->ActiveRecord())], TVariant(13));
  EXPECT_EQ(wide.Window("ID")[static_cast<std::size_t>(wide.ActiveRecord())], TVariant(13));
  wide.SetBufferCount(2);  // shrinking keeps the current record in every window
  EXPECT_EQ(wide.Window("ID")[static_cast<std::size_t>(wide.ActiveRecord())], TVariant(13));
  EXPECT_EQ(t.Link->Window("ID")[static_cast<std::size_t>(t.Link->ActiveRecord())], TVariant(13));
  EXPECT_EQ(t.Link->RecordCount(), 3);
  EXPECT_EQ(t.Id(), 13);
  EXPECT_THROW(wide.SetBufferCount(0), EInvalidArgument);
}

TEST(DataSetBatching, NestedDisableControlsSendOneDataSetChangeAtTheLastEnable) {
  TLinked t(10, 3);
  t.DataSet->DisableControls();
  t.DataSet->DisableControls();
  EXPECT_TRUE(t.DataSet->ControlsDisabled());
  t.DataSet->Next();
  t.DataSet->MoveBy(3);
  t.DataSet->Edit();
  t.DataSet->FieldByName("Name")->SetAsString("changed");
  t.DataSet->Post();
  t.DataSet->Last();
  t.DataSet->EnableControls();
  EXPECT_TRUE(t.DataSet->ControlsDisabled());
  EXPECT_EQ(t.Link->Count(deDataSetChange), 0);
  t.DataSet->EnableControls();
  EXPECT_FALSE(t.DataSet->ControlsDisabled());
  EXPECT_EQ(t.Link->Count(deDataSetChange), 1);
  EXPECT_EQ(t.Link->Count(deDataSetScroll), 0);
  EXPECT_EQ(t.Link->Count(deRecordChange), 0);
  EXPECT_EQ(t.Link->Count(deFieldChange), 0);
  EXPECT_EQ(t.Link->Count(deUpdateState), 0);
  // Write requests went through so controls could flush what the user typed.
  EXPECT_GT(t.Link->Count(deUpdateRecord), 0);
  EXPECT_EQ(t.Link->Window("ID"), Ints({8, 9, 10}));
  // An extra EnableControls is harmless.
  t.Link->Clear();
  t.DataSet->EnableControls();
  EXPECT_TRUE(t.Link->Events.empty());
}

TEST(DataSetBatching, StateChangedWhileDisabledIsReportedAtTheEnd) {
  TLinked t(5);
  t.DataSet->DisableControls();
  t.DataSet->Edit();
  EXPECT_FALSE(t.Link->Editing());  // the link has not been told yet
  t.DataSet->EnableControls();
  EXPECT_TRUE(t.Link->Editing());
  ASSERT_EQ(t.Link->Notifications().size(), 2u);
  EXPECT_EQ(t.Link->Notifications()[0].Event, deUpdateState);
  EXPECT_EQ(t.Link->Notifications()[1].Event, deDataSetChange);
}

TEST(DataSetBatching, ClosingWhileDisabledDeactivatesLinksAtTheEnd) {
  TLinked t(5);
  t.DataSet->DisableControls();
  t.DataSet->Close();
  EXPECT_EQ(t.Link->RecordCount(), 0);  // reading a closed dataset's window is safe
  t.DataSet->EnableControls();
  EXPECT_FALSE(t.Link->Active());
  EXPECT_EQ(t.Link->Count(deDataSetChange), 0);
}

// A million rows scrolled to the end and back one record at a time, then by jumps. A design
// that rescans or copies per move would not finish in any reasonable time; no timing is
// asserted, only that every step lands where it should.
TEST(DataSetNavigation, MillionRowsScrollEndToEndAndBack) {
  constexpr int kRows = 1000000;
  TArrayDataSet ds;
  ds.FieldDefs().Add("ID", TFieldType::ftInteger);
  for (int i = 1; i <= kRows; ++i) ds.AppendRow({TVariant(i)});
  ds.Open();
  TDataSource source;
  source.SetDataSet(&ds);
  TRecordingLink grid;
  grid.SetBufferCount(25);
  grid.SetDataSource(&source);
  TField* id = ds.FieldByName("ID");
  long long scrolled = 0;
  int moves = 0;
  while (!ds.Eof()) {
    ASSERT_EQ(id->AsInteger(), ds.RecNo());
    ds.Next();
    ++moves;
  }
  EXPECT_EQ(moves, kRows);
  EXPECT_EQ(ds.RecNo(), kRows);
  for (const auto& e : grid.Events) scrolled += e.Event == deDataSetScroll ? e.Info : 0;
  EXPECT_EQ(scrolled, kRows - 1);
  grid.Clear();
  while (!ds.Bof()) ds.Prior();
  EXPECT_EQ(id->AsInteger(), 1);
  EXPECT_EQ(grid.Count(deDataSetScroll), kRows - 1);
  for (int target : {kRows, 1, kRows / 2, 7, kRows - 3}) {
    ds.SetRecNo(target);
    ASSERT_EQ(id->AsInteger(), target);
    auto w = grid.Window("ID");
    ASSERT_EQ(w.size(), 25u);
    EXPECT_EQ(w[static_cast<std::size_t>(grid.ActiveRecord())], TVariant(target));
  }
  ds.Last();
  EXPECT_EQ(id->AsInteger(), kRows);
  ds.First();
  EXPECT_EQ(id->AsInteger(), 1);
}

}  // namespace
}  // namespace ox::testing
