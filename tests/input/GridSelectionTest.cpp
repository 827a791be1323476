// The data grid's selection: rectangle bookkeeping by bookmarks, row selection by clicks and
// drags in the indicator, column selection from the titles, what each kind paints, the
// aggregate of selected values (text, nulls, overflow, stale rows), and deleting records with
// the confirmation questions, stale bookmarks and a refusal halfway.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "InputTestKit.h"
#include "orvex/platform/core/FormatSettings.h"

namespace ox {
namespace {

using inputtest::InputFixture;
using O = TDBGridOption;
using OX = TDBGridOxOption;
using ST = TDBGridOxSelectionType;
using EA = TGridEditActionOx;
using AO = TDBGridOxAllowedOperation;
const TShiftState kShift{TShiftStateItem::ssShift};
const TShiftState kCtrl{TShiftStateItem::ssCtrl};

// Only the decimal separator is changed and the other settings keep their defaults, so the
// expected strings do not depend on the machine's locale.
TFormatSettings WithSeparator(const char* sep) {
  TFormatSettings fs;
  fs.DecimalSeparator = sep;
  return fs;
}

class GridSelection : public InputFixture {};

TEST_F(GridSelection, RectangleIsKeptByBookmarksAndOrderedByTheDataset) {
  BindFocused(8);
  auto& sel = grid->Selection();
  // The bookmarks are taken before selecting and reused after the sort, since they name records
  // and not positions.
  const TBookmark r2 = BookmarkAt(2), r3 = BookmarkAt(3), r5 = BookmarkAt(5);
  sel.Rect().Select(2, r5, false);
  EXPECT_EQ(sel.SelectionType(), ST::gstNon);  // one cell is no selection
  // The anchor is record 5 and the moving end is record 2. Top and bottom follow the order in the
  // dataset and not the order of selecting, so record 2 becomes the top.
  sel.Rect().Select(4, r2, true);
  ASSERT_EQ(sel.SelectionType(), ST::gstRectangle);
  EXPECT_EQ(sel.Rect().TopRow(), r2);
  EXPECT_EQ(sel.Rect().BottomRow(), r5);
  EXPECT_EQ(sel.Rect().LeftCol(), 2);
  EXPECT_EQ(sel.Rect().RightCol(), 4);
  EXPECT_TRUE(sel.Rect().CellSelected(3, r3));
  EXPECT_FALSE(sel.Rect().CellSelected(5, r3));
  EXPECT_FALSE(sel.Rect().CellSelected(3, BookmarkAt(6)));
  // Sorting moves the records, not the rectangle's ends.
  table.SetSortOrder("ID DESC");
  EXPECT_EQ(sel.Rect().TopRow(), r5);
  EXPECT_TRUE(sel.Rect().CellSelected(3, r3));
  table.SetSortOrder("");
  sel.Rect().Select(2, r5, true);  // back on the anchor
  EXPECT_EQ(sel.SelectionType(), ST::gstNon);
  // Asking about a cell while no rectangle is selected is an error, not a false result.
  // ADD_FAILURE catches the case where nothing is thrown.
  try {
    sel.Rect().CellSelected(2, r5);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Error in function TDBGridOxSelectionRect.CellSelected");
  }
}

TEST_F(GridSelection, IndicatorClicksSelectToggleAndExtendRows) {
  BindFocused(8);
  grid->SetOptions(grid->Options() + O::dgMultiSelect);
  Settle();
  auto& rows = grid->SelectedRows();
  // Column 0 is the indicator and rows count from 0, so row 1 is record 2.
  ClickCell(0, 1);
  EXPECT_EQ(rows.Count(), 1);
  EXPECT_TRUE(rows.Find(BookmarkAt(2)));
  ClickCell(0, 3, kCtrl);  // toggles in
  ClickCell(0, 1, kCtrl);  // toggles out, and record 2 is current
  EXPECT_EQ(rows.Count(), 1);
  EXPECT_TRUE(rows.Find(BookmarkAt(4)));
  EXPECT_EQ(Id(), 1);
  ClickCell(0, 5, kShift);  // from the current record (2) to 6
  EXPECT_EQ(rows.Count(), 5);
  for (int r = 2; r <= 6; ++r) EXPECT_TRUE(rows.Find(BookmarkAt(r))) << r;
  // Shift left records 2 to 6 selected. A click without a modifier drops all five and keeps record
  // 1.
  ClickCell(0, 0);  // a plain click keeps only the clicked row
  EXPECT_EQ(rows.Count(), 1);
  EXPECT_TRUE(rows.Find(BookmarkAt(1)));
  // With row check boxes every click toggles.
  grid->SetIndicatorOptions(grid->IndicatorOptions() + TDBGridOxIndicatorOption::gioShowRowselCheckboxesOx);
  Settle();
  // Record 1 is still selected from the plain click. With check boxes, clicking record 3 adds it,
  // and clicking it again takes it out.
  ClickCell(0, 2);
  EXPECT_EQ(rows.Count(), 2);
  ClickCell(0, 2);
  EXPECT_EQ(rows.Count(), 1);
}

TEST_F(GridSelection, DraggingInTheIndicatorSelectsOrDeselectsEveryRowPassed) {
  BindFocused(8);
  grid->SetOptions(grid->Options() + O::dgMultiSelect);
  Settle();
  // Presses, moves and releases with the same modifiers, and checks that the row-selecting state
  // lasts exactly from the press to the release.
  auto drag = [&](int from, int to, TShiftState shift) {
    TPoint a = Centre(0, from), b = Centre(0, to);
    win->MouseDown(a.X, a.Y, shift);
    EXPECT_EQ(grid->DBGridState(), TDBGridOxState::dgsRowSelecting);
    win->MouseMove(b.X, b.Y, shift);
    win->MouseUp(b.X, b.Y, shift);
    EXPECT_EQ(grid->DBGridState(), TDBGridOxState::dgsNormal);
  };
  drag(1, 4, {});
  EXPECT_EQ(grid->SelectedRows().Count(), 4);
  // Rows 1 to 4 selected records 2 to 5. Starting on the selected record 3, this drag removes
  // records 3 and 4, so only the two outer ones remain.
  drag(2, 3, kCtrl);  // the anchor was selected: the drag deselects
  EXPECT_EQ(grid->SelectedRows().Count(), 2);
  EXPECT_TRUE(grid->SelectedRows().Find(BookmarkAt(2)));
  EXPECT_TRUE(grid->SelectedRows().Find(BookmarkAt(5)));
}

TEST_F(GridSelection, RectangleDragAndTitleClicks) {
  BindFocused(8);
  // Row 1 is record 2 and row 3 is record 4. The rectangle counts data columns from 0, so Amount
  // is its column 2 although the indicator shifts it in the grid.
  TPoint a = Centre(ColOf("ID"), 1), b = Centre(ColOf("Amount"), 3);
  win->MouseDown(a.X, a.Y);
  EXPECT_EQ(grid->DBGridState(), TDBGridOxState::dgsRectSelecting);
  win->MouseMove(b.X, b.Y);
  auto& sel = grid->Selection();
  ASSERT_EQ(sel.SelectionType(), ST::gstRectangle);
  EXPECT_EQ(sel.Rect().TopRow(), BookmarkAt(2));
  EXPECT_EQ(sel.Rect().BottomRow(), BookmarkAt(4));
  EXPECT_EQ(sel.Rect().RightCol(), 2);
  win->MouseMove(a.X, a.Y);  // dragged back onto the anchor
  EXPECT_EQ(sel.SelectionType(), ST::gstNon);
  win->MouseMove(b.X, b.Y);
  win->MouseUp(b.X, b.Y);
  EXPECT_EQ(sel.SelectionType(), ST::gstRectangle);
  // What paints selected: the rectangle's cells and nothing else.
  auto c = win->Paint();
  // Samples the fill two pixels inside the cell's corner. An unfilled point gives clNone, so
  // colours can still be compared.
  auto fill = [&](int col, int row) {
    TRect r = Cell(col, row);
    return c->FillColorAt({r.Left + 2, r.Top + 2}).value_or(clNone);
  };
  // Row 6 lies outside the selected rows 1 to 3 and gives the unselected colour. Flag in row 2
  // tests the right edge of the rectangle, and Name in row 5 the rows below it.
  const TColor plain = fill(ColOf("Name"), 6);
  EXPECT_NE(fill(ColOf("Name"), 2), plain);
  EXPECT_NE(fill(ColOf("ID"), 1), plain);
  EXPECT_EQ(fill(ColOf("Flag"), 2), plain);
  EXPECT_EQ(fill(ColOf("Name"), 5), plain);
  // Titles: a click selects the column, Ctrl adds, Shift takes the range from the anchor.
  TRect t1 = grid->CellRect(ColOf("ID"), 0), t3 = grid->CellRect(ColOf("Amount"), 0);
  win->Click(t1.Left + 20, t1.Top + 5);
  EXPECT_EQ(sel.SelectionType(), ST::gstColumns);
  win->Click(t3.Left + 20, t3.Top + 5, kShift);
  EXPECT_EQ(sel.Columns().Items(), (std::vector<int>{0, 1, 2}));
  // Ctrl toggles: column 0 is already in the range, so this click takes it out and leaves columns
  // 1 and 2.
  win->Click(t1.Left + 20, t1.Top + 5, kCtrl);
  EXPECT_EQ(sel.Columns().Items(), (std::vector<int>{1, 2}));
}

// ---- aggregate -------------------------------------------------------------------------------

class GridAggregate : public InputFixture {
 protected:
  // Replaces the fixture's columns with A to E, in that order, so column indexes 0 to 4 below
  // stand for A to E. The types mix numbers and text to show what is counted and what is summed.
  void Make(const std::vector<std::vector<TVariant>>& rows) {
    table.FieldDefs().Clear();
    table.FieldDefs().Add("A", TFieldType::ftInteger);
    table.FieldDefs().Add("B", TFieldType::ftString, 10);
    table.FieldDefs().Add("C", TFieldType::ftString, 10);
    table.FieldDefs().Add("D", TFieldType::ftFloat);
    table.FieldDefs().Add("E", TFieldType::ftInteger);
    table.CreateDataSet();
    for (const auto& r : rows) table.AppendRecord(r);
    table.First();
    grid->SetDataSource(&source);
    Settle();
  }
  // Columns count from 0 and records from 1, and both ends belong to the rectangle. The first call
  // sets the anchor and the second extends from it.
  void SelectRect(int fromCol, int fromRec, int toCol, int toRec) {
    grid->Selection().Rect().Select(fromCol, BookmarkAt(fromRec), false);
    grid->Selection().Rect().Select(toCol, BookmarkAt(toRec), true);
  }
};

TEST_F(GridAggregate, CountsTextButAveragesNumbersOnly) {
  const TFormatSettings saved = FormatSettings();
  SetFormatSettings(WithSeparator("."));
  Make({{TVariant(10), TVariant(""), TVariant("abc"), TVariant(2.5), TVariant::Null()}});
  SelectRect(0, 1, 4, 1);
  const TSelectionAggregateOx& a = grid->SelectionAggregate();
  // The values 10, "abc" and 2.5 count, while the empty string and the null do not. The average
  // divides by the two numbers only: 12.5 / 2 = 6.25.
  EXPECT_EQ(a.Count, 3);
  ASSERT_TRUE(a.Sum && a.Average && a.Min && a.Max);
  EXPECT_DOUBLE_EQ(a.Sum->ToDouble(), 12.5);
  EXPECT_DOUBLE_EQ(*a.Average, 6.25);
  EXPECT_EQ(grid->SelectionAggregateInfo(), " Sum: 12.5    Count: 3    Average: 6.25    Min: 2.5    Max: 10");
  // The text is formatted when it is asked for, so a new separator shows at once with the same
  // selection.
  SetFormatSettings(WithSeparator(","));
  EXPECT_EQ(grid->SelectionAggregateInfo(), " Sum: 12,5    Count: 3    Average: 6,25    Min: 2,5    Max: 10");
  // The format settings are shared by the whole program, so they are put back for the tests that
  // follow.
  SetFormatSettings(saved);
  // Text only: a count and nothing to divide.
  SelectRect(1, 1, 2, 1);
  EXPECT_EQ(grid->SelectionAggregateInfo(), " Count: 1");
  EXPECT_FALSE(grid->SelectionAggregate().Average);
}

TEST_F(GridAggregate, ASumBeyondTheFixedDecimalIsLeftOutNotWrapped) {
  Make({{TVariant(1), TVariant("x"), TVariant("y"), TVariant(9e17), TVariant(1)},
        {TVariant(2), TVariant("x"), TVariant("y"), TVariant(9e17), TVariant(1)},
        {TVariant(3), TVariant("x"), TVariant("y"), TVariant(std::numeric_limits<double>::infinity()), TVariant(1)}});
  // The infinity in the third record cannot be held by the sum, so Sum is left out. The average is
  // kept in floating point and becomes infinite, and the count still covers all three records.
  grid->Selection().Columns().Select(3, false);
  const TSelectionAggregateOx& a = grid->SelectionAggregate();
  EXPECT_FALSE(a.Sum);
  EXPECT_EQ(a.Count, 3);
  ASSERT_TRUE(a.Average);
  EXPECT_TRUE(std::isinf(*a.Average));
  EXPECT_EQ(grid->SelectionAggregateInfo().find("Sum"), String::npos);
  // Two large values that fit alone but not together.
  grid->Selection().Clear();
  // 9e17 + 9e17 = 1.8e18 is too large for the sum, but the floating-point average is still 9e17.
  SelectRect(3, 1, 3, 2);
  EXPECT_FALSE(grid->SelectionAggregate().Sum);
  ASSERT_TRUE(grid->SelectionAggregate().Average);
  EXPECT_DOUBLE_EQ(*grid->SelectionAggregate().Average, 9e17);
}

TEST_F(GridAggregate, EveryKindAgreesWithASumComputedHereAndSkipsStaleRows) {
  std::vector<std::vector<TVariant>> rows;
  // C is null in every third row and E in every fifth, which gives 17 and 10 nulls in 50 rows.
  for (int i = 0; i < 50; ++i)
    rows.push_back({TVariant(i), TVariant("t"), TVariant(i % 3 ? TVariant("s") : TVariant::Null()), TVariant(i * 0.25),
                    i % 5 ? TVariant(i * 2) : TVariant::Null()});
  Make(rows);
  // An ASSERT inside a lambda leaves only the lambda, so the test goes on with its later checks
  // even if a sum is missing.
  auto expectSum = [&](double sum, std::int64_t count) {
    const TSelectionAggregateOx& a = grid->SelectionAggregate();
    ASSERT_TRUE(a.Sum);
    EXPECT_DOUBLE_EQ(a.Sum->ToDouble(), sum);
    EXPECT_EQ(a.Count, count);
  };
  // The expected totals come from the source rows and not from the grid. Text adds to the count
  // but not to the sum: 50 + 50 + 33 + 50 + 40 = 223 values.
  double all = 0;
  std::int64_t count = 0;
  for (const auto& r : rows)
    for (const TVariant& v : r) {
      if (v.IsNull()) continue;
      ++count;
      if (v.IsNumeric()) all += v.AsDouble();
    }
  grid->Selection().SelectAll();
  expectSum(all, count);
  // Passing false replaces the previous selection, so only column E is left. Its 10 nulls are
  // skipped, giving 40 values with a sum of 2000.
  grid->Selection().Columns().Select(4, false);
  double e = 0;
  for (int i = 0; i < 50; ++i) e += i % 5 ? i * 2 : 0;
  expectSum(e, 40);
  grid->Selection().Clear();
  for (int rec : {3, 4, 10}) {
    table.SetRecNo(rec);
    grid->SelectedRows().SetCurrentRowSelected(true);
  }
  // Record 4 (A = 3) goes behind the grid's back: the aggregate leaves it out.
  table.SetRecNo(4);
  // The table deletes the record directly, so its bookmark stays in the grid's row list without a
  // record behind it.
  table.Delete();
  // A = 2: 2, "t", "s", 0.5, 4; A = 9: 9, "t", null, 2.25, 18.
  expectSum((2 + 0.5 + 4) + (9 + 2.25 + 18), 5 + 4);
  win->Paint();  // painting the stale row list is safe
}

// ---- deleting --------------------------------------------------------------------------------

class GridDelete : public InputFixture {
 protected:
  void SetUp() override {
    InputFixture::SetUp();
    BindFocused(6);
    // Added to the options already set, so the confirmation question stays on for the tests that
    // expect it.
    grid->SetOptions(grid->Options() + O::dgMultiSelect);
  }
  void SelectRecs(std::initializer_list<int> recs) {
    for (int r : recs) grid->SelectedRows().Add(BookmarkAt(r));
  }
};

TEST_F(GridDelete, AsksTheRightQuestionAndNoKeepsEverything) {
  auto& dialogs = fake->Dialogs();
  table.SetRecNo(2);
  // The answer has to be queued before the key is sent, because the question is asked and answered
  // while the key is handled.
  dialogs.Expect("Delete record?", TModalResult::mrNo);
  Ctrl(VK_DELETE);
  EXPECT_EQ(table.RecordCount(), 6);
  dialogs.Expect("Delete record?", TModalResult::mrYes);
  Ctrl(VK_DELETE);
  EXPECT_EQ(table.RecordCount(), 5);
  // These are positions among the five records left. Removing three of them leaves two, and having
  // selected rows changes the wording of the question.
  SelectRecs({1, 3, 4});
  dialogs.Expect("Delete all selected records?", TModalResult::mrYes);
  Ctrl(VK_DELETE);
  EXPECT_EQ(table.RecordCount(), 2);
  EXPECT_EQ(grid->SelectedRows().Count(), 0);
  // Checks both directions: no question came that was not expected, and no expected one was left
  // unasked. The streamed message is evaluated only on failure, so an empty list is not indexed.
  EXPECT_TRUE(dialogs.Problems().empty()) << dialogs.Problems()[0];
  EXPECT_EQ(dialogs.Pending(), 0u);
}

TEST_F(GridDelete, WithoutPermissionNothingIsAskedOrDeleted) {
  // All the operations except deleting are allowed, so the refusal can come only from the missing
  // permission, and it has to come before the question.
  grid->SetAllowedOperations({AO::alopInsertOx, AO::alopAppendOx, AO::alopUpdateOx});
  Ctrl(VK_DELETE);
  EXPECT_EQ(table.RecordCount(), 6);
  EXPECT_TRUE(fake->Dialogs().Shown().empty());
}

TEST_F(GridDelete, WithDeleteActionARectangleClearsCellsInsteadOfRecords) {
  // With this action, Ctrl+Delete works on the selected cells: Name becomes null in records 2 and
  // 3 without a question, and record 4 keeps "N3".
  grid->SetEditActions({EA::geaDeleteOx});
  grid->Selection().Rect().Select(1, BookmarkAt(2), false);
  grid->Selection().Rect().Select(1, BookmarkAt(3), true);
  Ctrl(VK_DELETE);
  EXPECT_EQ(table.RecordCount(), 6);
  EXPECT_TRUE(fake->Dialogs().Shown().empty());
  table.SetRecNo(2);
  EXPECT_TRUE(table.FieldByName("Name")->IsNull());
  table.SetRecNo(4);
  EXPECT_EQ(Name(), "N3");
}

TEST_F(GridDelete, StaleBookmarksAreSkippedAndARefusalKeepsTheRest) {
  // Without the confirmation no dialog answer has to be queued.
  grid->SetOptions(grid->Options() - O::dgConfirmDelete);
  // Records 2, 3 and 5 are N1, N2 and N4.
  SelectRecs({2, 3, 5});
  table.SetRecNo(3);
  table.Delete();  // N2 goes elsewhere
  // The record after N3 refuses: N1 goes, N4 stays selected.
  table.BeforeDelete = [](TDataSet* ds) {
    if (ds->FieldByName("Name")->AsString() == "N4") throw EDatabaseError("N4 is locked");
  };
  Ctrl(VK_DELETE);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "N4 is locked");
  // Six records lose N2 to the direct delete and N1 to the grid. N4 refuses, so four are left.
  EXPECT_EQ(table.RecordCount(), 4);
  // The bookmarks of N1 and N2 have left the selection, so the user can see, or retry, just the
  // record that refused.
  ASSERT_EQ(grid->SelectedRows().Count(), 1);
  table.GotoBookmark(grid->SelectedRows().Items(0));
  EXPECT_EQ(Name(), "N4");
  win->Paint();
}

}  // namespace
}  // namespace ox

namespace ox {
namespace {

class GridAggregateSlices : public inputtest::InputFixture {};

TEST_F(GridAggregateSlices, ALargeSelectionIsComputedInSlicesAndAgain) {
  BindFocused(20000, false);  // the table's view is read in record-buffer mode too
  grid->Selection().Columns().Select(2, false);  // Amount: i * 0.5
  // Selecting only marks the aggregate as out of date, and the values are read later, in steps.
  EXPECT_FALSE(grid->SelectionAggregateReady());
  int slices = 0;
  while (!grid->UpdateSelectionAggregate(0)) ++slices;  // a zero budget stops at every check
  EXPECT_GE(slices, 4);
  ASSERT_TRUE(grid->SelectionAggregate().Sum);
  // The amounts are half of 0 to 19999, so the sum is 0.5 * 199990000 = 99995000.
  EXPECT_DOUBLE_EQ(grid->SelectionAggregate().Sum->ToDouble(), 0.5 * 19999 * 20000 / 2);
  // With the event assigned the grid computes on its timer and tells when it is done.
  int told = 0;
  grid->OnSelectionAggregateChanged = [&](TObject*) { ++told; };
  // Record 3 holds 2 * 0.5 = 1.0. Replacing it with 1000 raises the sum by 999, and posting makes
  // the finished aggregate out of date again.
  table.SetRecNo(3);
  table.Edit();
  table.FieldByName("Amount")->SetAsFloat(1000.0);
  table.Post();
  EXPECT_FALSE(grid->SelectionAggregateReady());
  fake->Advance(50);
  EXPECT_TRUE(grid->SelectionAggregateReady());
  EXPECT_GE(told, 1);
  EXPECT_DOUBLE_EQ(grid->SelectionAggregate().Sum->ToDouble(), 0.5 * 19999 * 20000 / 2 - 1.0 + 1000.0);
  // The timer must stop once the result is ready instead of running on while the grid is idle.
  EXPECT_EQ(fake->RunningTimers(), 0);
}

}  // namespace
}  // namespace ox

namespace ox {
namespace {

class GridDrag : public inputtest::InputFixture {
 protected:
  // The whole drag is kept in one method so that it can run once in each record mode, on a fresh
  // fixture.
  void DragBelow();
};

TEST_F(GridDrag, DraggingBelowTheRowsScrollsEverySixtyMillisecondsAndExtends) {
  for (bool viewMode : {true, false}) {
    SCOPED_TRACE(viewMode ? "view mode" : "record-buffer mode");
    TearDown();
    table.Close();
    SetUp();
    BindFocused(100, viewMode);
    DragBelow();
  }
}

void GridDrag::DragBelow() {
  grid->SetOptions(grid->Options() + TDBGridOption::dgMultiSelect);
  Settle();
  // The drag starts in the indicator at row 1, which makes record 2 the anchor.
  TPoint a = Centre(0, 1);
  win->MouseDown(a.X, a.Y);
  // Five pixels below the data area is outside the rows, which is what starts the scrolling timer.
  const int below = grid->DataRect().Bottom + 5;
  win->MouseMove(a.X, below, {TShiftStateItem::ssLeft});
  const int first = grid->SelectedRows().Count();
  EXPECT_GT(first, 5);
  // Five timer steps on the manual clock, with no further mouse movement.
  fake->Advance(60 * 5);
  // More records, however the rows follow them, and every one between stays selected.
  const int more = grid->SelectedRows().Count();
  EXPECT_GT(more, first);
  // The selection starts at record 2, so a count of 12 must mean records 2 to 13 without a gap.
  for (int rec = 2; rec <= 1 + more; ++rec) EXPECT_TRUE(grid->SelectedRows().Find(BookmarkAt(rec))) << rec;
  // Looking the bookmarks up moved the cursor, and in view mode the rows back to it: scroll on
  // past where the drag had got to.
  fake->Advance(60 * 8);
  EXPECT_GT(grid->SelectedRows().Count(), more);
  win->MouseUp(a.X, below);
  EXPECT_EQ(fake->RunningTimers(), 0);
  const int after = grid->SelectedRows().Count();
  // Long enough for ten more steps, so an unchanged count shows that releasing the button ended
  // the scrolling.
  fake->Advance(600);
  EXPECT_EQ(grid->SelectedRows().Count(), after);
}

TEST_F(GridDrag, DraggingSelectedIndicatorsMovesTheRecordsAfterAskingFirst) {
  BindFocused(6);
  grid->SetOptions(grid->Options() + TDBGridOption::dgMultiSelect);
  grid->SetOptionsOx(grid->OptionsOx() + TDBGridOxOption::dghRecordMoving);
  Settle();
  for (int r : {1, 2}) grid->SelectedRows().Add(BookmarkAt(r));
  std::vector<String> calls;
  bool allow = false;
  // Called first with checkOnly to ask whether the move is allowed, and again to carry it out if
  // it is. This handler only logs and moves nothing, so both drags start from the same records.
  grid->OnMoveRecords = [&](TObject*, std::vector<TBookmark>& marks, int toRecNo, int, bool checkOnly) {
    calls.push_back((checkOnly ? "check " : "move ") + std::to_string(marks.size()) + " to " + std::to_string(toRecNo));
    return allow;
  };
  auto drag = [&] {
    TPoint a = Centre(0, 0), b = Centre(0, 4);
    win->MouseDown(a.X, a.Y);
    // The pressed row is already selected and dghRecordMoving is on, so the press starts a move
    // and not a new row selection.
    EXPECT_EQ(grid->DBGridState(), TDBGridOxState::dgsRowMoving);
    win->MouseMove(b.X, b.Y, {TShiftStateItem::ssLeft});
    win->MouseUp(b.X, b.Y);
  };
  drag();
  // Row 4 is record 5, the reported target. The handler returned false, so no move call follows
  // the check.
  EXPECT_EQ(calls, (std::vector<String>{"check 2 to 5"}));
  allow = true;
  drag();
  EXPECT_EQ(calls, (std::vector<String>{"check 2 to 5", "check 2 to 5", "move 2 to 5"}));
  EXPECT_EQ(grid->SelectedRows().Count(), 2);  // dragging is not selecting
}

}  // namespace
}  // namespace ox
