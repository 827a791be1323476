// What a data cell shows and how it looks: row heights, indicator widths, the cell-parameter
// pipeline (order, what one handler sees of another's changes, Processed), odd and even rows,
// selection colours, display kinds, the text over an empty dataset, and that painting leaves the
// cursor and the active record alone even when a handler throws.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "DBGridTestKit.h"
#include "orvex/dbgrid/DBGridOxCenter.h"
#include "kit/TempDir.h"
#include "orvex/platform/db/ArrayDataSet.h"
#include "orvex/platform/gui/ImageList.h"

namespace ox {
namespace {

using dbgridtest::DBGridFixture;
using O = TDBGridOption;
using OX = TDBGridOxOption;

// ---- row heights and the indicator, as plain functions -------------------------------------

struct RowHeightCase {
  // Printed when a check fails, because the loop over the cases reports nothing else that tells
  // one row from another.
  const char* name;
  bool flat;
  // Zero in either field means it takes no part in the height. With both at zero the height comes
  // from the text alone, 17 in the first case.
  int rowHeight, rowLines;
  bool fit;
  // The bare text height and the height of a line with its leading. They differ in just one case,
  // 13 against 15, which shows which of the two multiplies RowLines.
  int h, l;
  int expected;
};

// Worked through with text 13: the default is 13 + 3 + 1 = 17. Fitting 25 takes off 4 and leaves
// 21, one line and 8 more, which is over half a line and goes up to 2 * 13 + 4 = 30. Fitting 20
// leaves 16, one line and 3 more, and drops to 17. RowHeight 4 with two lines is 4 + 26 = 30.
TEST(DBGridMetrics, StandardRowHeight) {
  const RowHeightCase cases[] = {
      {"defaults: text + 3 + row line", false, 0, 0, false, 13, 13, 17},
      {"flat: text + 1 + row line", true, 0, 0, false, 13, 13, 15},
      {"RowHeight alone", false, 25, 0, false, 13, 13, 25},
      {"fit snaps 25 up to two lines", false, 25, 0, true, 13, 13, 30},
      {"fit keeps a nearly whole line", false, 20, 0, true, 13, 13, 17},
      {"RowLines 2 alone: two lines plus the margin", false, 0, 2, false, 13, 13, 30},
      {"RowLines 2 with leading counts whole lines", false, 0, 2, false, 13, 15, 34},
      {"RowHeight plus lines", false, 4, 2, false, 13, 13, 30},
  };
  for (const RowHeightCase& c : cases) {
    TDBGridRowHeightInputOx in;
    in.Flat = c.flat;
    in.RowHeight = c.rowHeight;
    in.RowLines_ = c.rowLines;
    in.FitToText = c.fit;
    in.TextHeight = c.h;
    in.LineHeight = c.l;
    EXPECT_EQ(CalcStdDataRowHeightOx(in), c.expected) << c.name;
  }
}

// Take 25 as an example. 25 - 4 = 21 is one line of 18 and 3 more, so it snaps to 22, and 22 - 4 =
// 18 is exactly one line and stays 22. Counting in lines of 18 but adding up in text heights of 16
// would give a different value on the second pass.
TEST(DBGridMetrics, FittedHeightIsAFixedPointWithLeading) {
  // h 16, l 18: the snapped height must not grow when it is fed back in.
  TDBGridRowHeightInputOx in;
  in.FitToText = true;
  in.TextHeight = 16;
  in.LineHeight = 18;
  for (int rh : {10, 25, 40, 77}) {
    in.RowHeight = rh;
    int h1 = CalcStdDataRowHeightOx(in);
    // The first result becomes the next input, as would happen if a layout stored its own outcome.
    in.RowHeight = h1;
    EXPECT_EQ(CalcStdDataRowHeightOx(in), h1) << rh;
  }
}

// The parts add up from the left: 11 for the row marker, then the digits of the record count at
// ZeroWidth each plus a margin of 2. 12345 has five digits, so 11 + 30 + 2 = 43. A single digit
// would need just 8, and the number part is raised to 11, giving 22. With every part off the width
// is 0 whatever the record count.
TEST(DBGridMetrics, IndicatorWidth) {
  struct Case {
    const char* name;
    bool ind, recNo, checks;
    std::int64_t records;
    int expected;
  } cases[] = {
      {"indicator only", true, false, false, 0, 11},
      {"indicator + 5-digit record numbers", true, true, false, 12345, 11 + 5 * 6 + 2},
      {"record numbers without indicator", false, true, false, 12345, 30 + 2 + 2},
      {"one digit is narrower than 9: 11", true, true, false, 7, 22},
      {"row check boxes add '0' and the box", true, false, true, 0, 11 + 6 + 13},
      {"nothing shown", false, false, false, 100, 0},
  };
  for (const Case& c : cases) {
    TDBGridIndicatorInputOx in;
    in.Indicator = c.ind;
    in.ShowRecNo = c.recNo;
    in.RowCheckboxes = c.checks;
    in.RecordCount = c.records;
    in.ZeroWidth = 6;
    in.CheckboxSize = 13;
    EXPECT_EQ(CalcIndicatorWidthOx(in), c.expected) << c.name;
  }
}

// Without the clamp the last case would come to -2, which would start the text above the top of
// its cell.
TEST(DBGridMetrics, TextInsetsNeverNegative) {
  EXPECT_EQ(CalcCellTextInsetsOx(false, false, 13, 17).Y, 2);
  EXPECT_EQ(CalcCellTextInsetsOx(true, false, 13, 17).X, 1);
  EXPECT_EQ(CalcCellTextInsetsOx(true, true, 13, 14).Y, 0);  // 1 - 1 - 1 - 1 clamps
}

// ---- selection colours -----------------------------------------------------------------------

TEST(DBGridMetrics, SelectionColours) {
  // The last two fields are compared when highlighted is true. The rows that expect no highlight
  // fill them with zeros as padding, not as expected colours.
  struct Case {
    const char* name;
    bool focused, highlightFocus, always, rowHighlight, rowSelect, curRow, curCol, inMulti;
    bool highlighted;
    TColor bg, fg;
  } cases[] = {
      {"focused current cell", true, true, false, false, false, true, true, false, true, clHighlight, clHighlightText},
      {"focused, dghHighlightFocus off", true, false, false, false, false, true, true, false, false, 0, 0},
      {"unfocused with dgAlwaysShowSelection", false, true, true, false, false, true, true, false, true, clBtnShadow,
       clHighlightText},
      {"unfocused without it", false, true, false, false, false, true, true, false, false, 0, 0},
      {"other cell of the current row, row highlight", true, true, false, true, false, true, false, false, true,
       clHighlight, clHighlightText},
      {"other cell of the current row, no row highlight", true, true, false, false, false, true, false, false, false,
       0, 0},
      {"row select highlights the whole row", true, true, false, false, true, true, false, false, true, clHighlight,
       clHighlightText},
      {"unfocused rectangle cell", false, true, false, false, false, false, false, true, true, clBtnFace, clDefault},
  };
  for (const Case& c : cases) {
    TCellSelectionInputOx in;
    in.Focused = c.focused;
    in.HighlightFocus = c.highlightFocus;
    in.AlwaysShowSelection = c.always;
    in.RowHighlight = c.rowHighlight;
    in.RowSelect = c.rowSelect;
    in.CurrentRow = c.curRow;
    in.CurrentCol = c.curCol;
    in.InMultiSelection = c.inMulti;
    // The two flags move together here, so a case with inMulti stands for a cell inside an active
    // selection and the others for a grid with no multiple selection at all.
    in.MultiSelectionActive = c.inMulti;
    TCellSelectionColorsOx r = CalcCellSelectionColorsOx(in);
    EXPECT_EQ(r.Highlighted, c.highlighted) << c.name;
    // A cell that is not highlighted keeps colours decided elsewhere, so the function's colours
    // say nothing in that case.
    if (c.highlighted) {
      EXPECT_EQ(r.Background, c.bg) << c.name;
      EXPECT_EQ(r.FontColor, c.fg) << c.name;
    }
  }
}

// ---- the grid ----------------------------------------------------------------------------------

class DBGridDisplay : public DBGridFixture {};

TEST_F(DBGridDisplay, RowHeightsOnTheAxisAndLayoutIdempotenceWithLeading) {
  // Leading 2: a fit that wrote back text-height units would grow on every layout.
  static_cast<testkit::RecordingCanvas&>(fake->MeasureCanvas()).Metrics().ExternalLeading = 2;
  // Both sets of metrics get the leading, and they get it before Bind, so the first layout already
  // sees lines of 15 instead of 13.
  fake->Metrics().ExternalLeading = 2;
  Bind(50);
  // Still 17, as without leading: a height that comes from the text alone uses the text height, 13
  // + 3 + 1.
  EXPECT_EQ(grid->StdDataRowHeight(), 17);
  EXPECT_EQ(grid->RowHeights(grid->TopDataOffset()), 17);
  grid->SetOptionsOx(grid->OptionsOx() + OX::dghFitRowHeightToText);
  grid->SetRowHeight(25);
  // 25 - 4 is one line of 15 and 6 more, less than half a line: snapped down to one line.
  int h = grid->StdDataRowHeight();
  EXPECT_EQ(h, 15 + 4);
  // Flat enters the height calculation, so each switch there and back changes its inputs twice.
  // The height has to return to 19 every time instead of creeping up.
  for (int i = 0; i < 3; ++i) {
    grid->SetFlat(true);
    grid->SetFlat(false);
    EXPECT_EQ(grid->StdDataRowHeight(), h) << "layout " << i;
  }
  // The fitted 19 is kept apart from the property. Writing it back would lose the 25 that the
  // height has to be worked out from once fitting is switched off.
  EXPECT_EQ(grid->RowHeight(), 25) << "the published value stays the user's";
  EXPECT_EQ(grid->RowLines(), 0);
  grid->SetOptionsOx(grid->OptionsOx() - OX::dghFitRowHeightToText);
  // RowHeight goes back to zero first, because a height and a line count add up and the 25 would
  // otherwise be part of the sum.
  grid->SetRowHeight(0);
  grid->SetRowLines(2);
  EXPECT_EQ(grid->StdDataRowHeight(), 2 * 15 + 4);
  // A row further down is checked as well, so the new height is known to reach the axis beyond the
  // first data row.
  EXPECT_EQ(grid->RowHeights(grid->TopDataOffset() + 5), 2 * 15 + 4);
}

TEST_F(DBGridDisplay, IndicatorWidthFollowsRecordCountDigits) {
  Bind(7);
  EXPECT_EQ(grid->IndicatorWidth(), 11);
  EXPECT_EQ(grid->ColWidths(0), 12);  // the column line belongs to the cell
  grid->SetIndicatorOptions({TDBGridOxIndicatorOption::gioShowRowIndicatorOx, TDBGridOxIndicatorOption::gioShowRecNoOx});
  // The count 7 has one digit, so the number part takes its minimum of 11 beside the marker's 11.
  EXPECT_EQ(grid->IndicatorWidth(), 22);
  // With the marker gone the number part stands alone at 11, and the column survives because
  // something is still shown in it.
  grid->SetOptions(grid->Options() - O::dgIndicator);
  EXPECT_EQ(grid->IndicatorOffset(), 1) << "record numbers keep the column";
  EXPECT_EQ(grid->IndicatorWidth(), 11);
  grid->SetIndicatorOptions({});
  // With neither marker nor numbers there is no indicator column, so grid column 0 is now the
  // first data column. Code that maps grid columns to data columns has to go through this offset.
  EXPECT_EQ(grid->IndicatorOffset(), 0);
  EXPECT_EQ(grid->ColumnOfCol(0), grid->Columns().Items(0));
}

TEST_F(DBGridDisplay, IndicatorWidthGrowsWhenAScrollReachesMoreDigits) {
  // The largest five-digit count, so a single added record is enough to need a sixth digit: 11 +
  // 35 + 2 = 48 becomes 11 + 42 + 2 = 55.
  Bind(99999);
  grid->SetIndicatorOptions({TDBGridOxIndicatorOption::gioShowRowIndicatorOx, TDBGridOxIndicatorOption::gioShowRecNoOx});
  // Five zeros of the grid's 8-point font (7 pixels each) and the 2-pixel margin.
  EXPECT_EQ(grid->IndicatorWidth(), 11 + 5 * 7 + 2);
  table.Last();
  table.AppendRecord({TVariant(100000), TVariant("x"), TVariant(1.0), TVariant(true)});
  // No paint runs between the append and this check, so the wider value has to be there without
  // waiting for one.
  EXPECT_EQ(grid->IndicatorWidth(), 11 + 6 * 7 + 2);
}

// Issue 15: record numbers were drawn a point smaller than the cells and read as a cramped font.
TEST_F(DBGridDisplay, RecordNumbersUseTheGridFont) {
  // Set to 10 so that a number drawn with some default size would be told apart from one that
  // follows the grid.
  grid->Font().SetSize(10);
  Bind(30);
  grid->SetIndicatorOptions({TDBGridOxIndicatorOption::gioShowRowIndicatorOx, TDBGridOxIndicatorOption::gioShowRecNoOx});
  auto c = win->Paint();
  int numbers = 0;
  // Keeps the texts whose centre lies in the indicator cell of the third data row, where record
  // number 3 belongs.
  for (const testkit::RecordedOp& op : c->Ops()) {
    if (op.Kind != testkit::OpKind::Text || !grid->CellRect(0, grid->TopDataOffset() + 2).Contains(op.Rect.CenterPoint()))
      continue;
    ++numbers;
    EXPECT_EQ(op.Text, "3");
    EXPECT_EQ(op.Font.Size, grid->Font().Size());
    EXPECT_EQ(op.Font.Name, grid->Font().Name());
  }
  // Makes sure the loop met the number once. Without it the test would pass when no record number
  // is drawn at all.
  EXPECT_EQ(numbers, 1);
}

TEST_F(DBGridDisplay, TitlesAndCellsShowTheRecords) {
  Bind(5);
  ASSERT_EQ(grid->Columns().Count(), 4);
  // Columns count from 0 here but from 1 in the cell helpers, because the indicator is grid column
  // 0. This column is therefore read as grid column 3 below.
  grid->Columns().Items(2)->SetDisplayFormat("0.00");
  auto c = win->Paint();
  EXPECT_EQ(c->TextsIn(grid->CellRect(1, 0)), std::vector<String>{"ID"});
  EXPECT_EQ(c->TextsIn(grid->CellRect(2, 0)), std::vector<String>{"Name"});
  EXPECT_EQ(TextsAt(*c, 1, 3), std::vector<String>{"3"});
  EXPECT_EQ(TextsAt(*c, 2, 3), std::vector<String>{"N3"});
  EXPECT_EQ(TextsAt(*c, 3, 3), std::vector<String>{"1.50"});
  // The Boolean column is a check box: checked for even ids.
  int checked = 0, unchecked = 0;
  // The boxes are told apart by their state, since a check box leaves no text to look for. The ids
  // are 0 to 4, so 0, 2 and 4 are checked and 1 and 3 are not.
  for (const testkit::RecordedOp* op : c->OpsOfKind(testkit::OpKind::Theme)) {
    if (op->Element != TThemedElement::teCheckBox) continue;
    op->State.Contains(TThemedStateItem::tsChecked) ? ++checked : ++unchecked;
  }
  EXPECT_EQ(checked, 3);
  EXPECT_EQ(unchecked, 2);
  // The Boolean value must not appear as text beside its box.
  EXPECT_TRUE(TextsAt(*c, 4, 0).empty());
}

TEST_F(DBGridDisplay, PipelineOrderAndOverrides) {
  Bind(3);
  TColumnOx* col = grid->Columns().Items(1);
  std::vector<String> log;
  TColor seenByColumn = 0;
  int sizeSeenByColumn = 0;
  // The handler is asked about every column, hence the filter. Font and background arrive by
  // reference, and what is written to them is where the column's handler starts from.
  grid->OnGetCellParams = [&](TObject*, TColumnOx* c, TFont& font, TColor& bg, TGridDrawState) {
    if (c != col) return;
    log.push_back("grid params");
    bg = clYellow;
    font.SetSize(10);
  };
  // Records what it was given before it changes anything. Yellow and size 10 prove that it runs
  // after the grid's handler and sees its changes, while aqua and the added "!" must be what
  // finally gets painted.
  col->OnGetCellParams = [&](TAxisBarOx*, bool editMode, TColCellParamsOx& p) {
    EXPECT_FALSE(editMode);
    log.push_back("column params");
    seenByColumn = p.Background();
    sizeSeenByColumn = p.Font().Size();
    p.SetBackground(clAqua);
    p.SetText(p.Text() + "!");
  };
  grid->OnAdvDrawDataCell = [&](TCustomDBGridOx*, TGridCoord, TGridCoord area, TColumnOx* c, const TRect&,
                                TColCellParamsOx&, bool&) {
    // The area coordinate counts data rows from 0 without the title, so 1 is the row that Cell(2,
    // 1) names.
    if (c == col && area.Y == 1) log.push_back("grid adv");
  };
  // Another column's handler is never asked about this column's cells.
  grid->Columns().Items(0)->OnAdvDrawDataCell = [&](TObject*, TGridCoord, TGridCoord, TAxisBarOx*, const TRect&,
                                                     TColCellParamsOx&, bool&) { log.push_back("other column adv"); };
  col->OnAdvDrawDataCell = [&](TObject* sender, TGridCoord, TGridCoord area, TAxisBarOx* c, const TRect&,
                               TColCellParamsOx&, bool&) {
    EXPECT_EQ(sender, grid);
    if (c == col && area.Y == 1) log.push_back("column adv");
  };
  grid->OnDrawDataCell = [&](TObject*, const TRect&, TField* f, TGridDrawState) {
    if (f == col->Field()) log.push_back("draw data cell");
  };
  grid->OnDrawColumnCell = [&](TObject*, const TRect&, int, TColumnOx* c, TGridDrawState) {
    if (c == col) log.push_back("draw column cell");
  };
  // A selection colour would replace the backgrounds the handlers set, so highlighting is switched
  // off.
  grid->SetOptionsOx(grid->OptionsOx() - OX::dghHighlightFocus);
  TRect r = Cell(2, 1);
  // Earlier layouts and paints may have called the handlers already. Clearing here and painting
  // one cell leaves one entry per stage, which is what makes the exact comparison possible.
  log.clear();
  auto c = win->Paint(r);
  EXPECT_EQ(log, (std::vector<String>{"grid params", "column params", "grid adv", "column adv", "draw data cell",
                                      "draw column cell"}));
  EXPECT_EQ(seenByColumn, clYellow);
  EXPECT_EQ(sizeSeenByColumn, 10);
  EXPECT_EQ(c->FillColorAt(r.CenterPoint()), Rgb(clAqua));
  EXPECT_EQ(c->TextsIn(r), std::vector<String>{"N1!"});
  // The column's handler has the last word on the font too.
  col->OnGetCellParams = [&](TAxisBarOx*, bool, TColCellParamsOx& p) {
    log.push_back("column params");
    p.Font().SetSize(12);
  };
  // The grid's handler still asks for size 10, so finding 12 shows that the column's change came
  // later and was kept.
  c = win->Paint(r);
  auto texts = c->OpsOfKind(testkit::OpKind::Text);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back()->Font.Size, 12);

  // Processed in the grid's advanced draw skips the column's handler and the default drawing.
  grid->OnAdvDrawDataCell = [&](TCustomDBGridOx*, TGridCoord, TGridCoord, TColumnOx* cc, const TRect&,
                                TColCellParamsOx&, bool& processed) {
    if (cc == col) processed = true;
  };
  log.clear();
  c = win->Paint(r);
  // The column's advanced handler from above is still assigned and would log "column adv", so its
  // absence shows that it was skipped along with the two older draw events.
  EXPECT_EQ(log, (std::vector<String>{"grid params", "column params"}));
  EXPECT_TRUE(c->TextsIn(r).empty());

  // Processed in the column's advanced draw skips the default drawing only.
  grid->OnAdvDrawDataCell = nullptr;
  col->OnAdvDrawDataCell = [&](TObject*, TGridCoord, TGridCoord, TAxisBarOx* cc, const TRect&, TColCellParamsOx&,
                               bool& processed) {
    if (cc == col) processed = true;
  };
  log.clear();
  c = win->Paint(r);
  // The same log as before but for another reason: the grid's handler is gone and the column's own
  // one does not log. What counts is that the two later draw events are missing.
  EXPECT_EQ(log, (std::vector<String>{"grid params", "column params"}));
  EXPECT_TRUE(c->TextsIn(r).empty());
  col->OnAdvDrawDataCell = nullptr;

  // Customised columns do not get OnDrawDataCell.
  grid->OnAdvDrawDataCell = nullptr;
  grid->Columns().SetState(TDBGridBarsState::csCustomized);
  // The handlers captured this variable by reference, so fetching the column again also updates
  // the filters inside them.
  col = grid->Columns().Items(1);
  log.clear();
  win->Paint(r);
  // OnDrawDataCell is still assigned, so a count of zero comes from the column state and not from
  // a missing handler.
  EXPECT_EQ(std::count(log.begin(), log.end(), "draw data cell"), 0);
}

TEST_F(DBGridDisplay, CentreHookRunsBetweenGridAndColumn) {
  struct Hook : TDBGridOxCenter {
    // Points at a log owned by the test. It has to be set before the hook is installed and the
    // hook has to be gone before the log is destroyed.
    std::vector<String>* log;
    void CellParamsHook(TCustomDBGridOx&, TColumnOx&, TColCellParamsOx&) override { log->push_back("centre"); }
  };
  std::vector<String> log;
  auto hook = std::make_unique<Hook>();
  hook->log = &log;
  // The centre is shared state outside the fixture. The previous one is held here so that it can
  // be put back for the tests that follow.
  auto previous = SetDBGridOxCenter(std::move(hook));
  Bind(2);
  TColumnOx* col = grid->Columns().Items(0);
  grid->OnGetCellParams = [&](TObject*, TColumnOx* c, TFont&, TColor&, TGridDrawState) {
    if (c == col) log.push_back("grid");
  };
  col->OnGetCellParams = [&](TAxisBarOx*, bool, TColCellParamsOx&) { log.push_back("column"); };
  log.clear();
  win->Paint(Cell(1, 0));
  // Restored before the first assertion, because a failing ASSERT returns from the test at once
  // and would leave the hook installed with a pointer to a dead log.
  SetDBGridOxCenter(std::move(previous));
  ASSERT_GE(log.size(), 3u);
  // Compares just the first three entries. The hook logs for any column it is called for, so
  // further cells in the painted area could add more.
  EXPECT_EQ((std::vector<String>{log[0], log[1], log[2]}), (std::vector<String>{"grid", "centre", "column"}));
}

TEST_F(DBGridDisplay, OddAndEvenRows) {
  // Record numbers start at 1, so data row 0 is record 1 and counts as odd. That is why r % 2 == 0
  // expects the odd colour below.
  Bind(6);
  grid->SetOddRowColor(clYellow);
  grid->SetEvenRowColor(clLime);
  grid->SetOptionsOx(grid->OptionsOx() - OX::dghHighlightFocus);
  auto c = win->Paint();
  for (int r = 0; r < 6; ++r)
    EXPECT_EQ(c->FillColorAt(Cell(2, r).CenterPoint()), Rgb(r % 2 == 0 ? clYellow : clLime)) << r;
  // A column with its own colour keeps it on every row.
  grid->Columns().Items(1)->SetColor(clFuchsia);
  c = win->Paint();
  for (int r = 0; r < 6; ++r) EXPECT_EQ(c->FillColorAt(Cell(2, r).CenterPoint()), Rgb(clFuchsia)) << r;
}

// A dataset whose record numbers are unknown.
class UnsequencedDataSet : public TArrayDataSet {
 public:
  // Without a sequence there is no record number to call odd or even, so the row colours have
  // nothing to go by and the cells fall back to the column's clWindow.
  bool IsSequenced() const override { return false; }
};

TEST_F(DBGridDisplay, WithoutRecordNumbersAllRowsTakeTheColumnColour) {
  UnsequencedDataSet ds;
  ds.FieldDefs().Add("Name", TFieldType::ftString, 10);
  for (int i = 0; i < 5; ++i) ds.AppendRow({TVariant("r" + std::to_string(i))});
  ds.Open();
  TDataSource src;
  src.SetDataSet(&ds);
  grid->SetDataSource(&src);
  grid->SetOddRowColor(clYellow);
  grid->SetEvenRowColor(clLime);
  grid->SetOptionsOx(grid->OptionsOx() - OX::dghHighlightFocus);
  auto c = win->Paint();
  EXPECT_FALSE(grid->ViewMode());
  for (int r = 0; r < 5; ++r) EXPECT_EQ(c->FillColorAt(Cell(1, r).CenterPoint()), Rgb(clWindow)) << r;
  // The grid belongs to the fixture and outlives the local dataset and source, so it is detached
  // before they are destroyed.
  grid->SetDataSource(nullptr);
}

TEST_F(DBGridDisplay, SelectionColoursOnTheGrid) {
  Bind(4);
  table.RecNo();
  // Both cells lie in the current row. The first is the current cell and the second changes colour
  // only when the whole row is highlighted.
  TRect cur = Cell(1, 0), other = Cell(2, 0);
  // The highlight colour depends on focus, so the assertion below stops the test early if the grid
  // did not receive it.
  grid->SetFocus();
  ASSERT_TRUE(grid->Focused());
  auto c = win->Paint();
  EXPECT_EQ(c->FillColorAt(cur.CenterPoint()), Rgb(clHighlight));
  EXPECT_NE(c->FillColorAt(other.CenterPoint()), Rgb(clHighlight));
  grid->SetOptionsOx(grid->OptionsOx() + OX::dghRowHighlight);
  c = win->Paint();
  EXPECT_EQ(c->FillColorAt(other.CenterPoint()), Rgb(clHighlight));
  // Unfocused: only dgAlwaysShowSelection keeps the current cell marked, in the shadow colour.
  form->SetFocus();
  // Row highlighting is taken off again so that the checks below concern the current cell alone.
  grid->SetOptionsOx(grid->OptionsOx() - OX::dghRowHighlight);
  c = win->Paint();
  EXPECT_EQ(c->FillColorAt(cur.CenterPoint()), Rgb(clWindow));
  grid->SetOptions(grid->Options() + O::dgAlwaysShowSelection);
  c = win->Paint();
  EXPECT_EQ(c->FillColorAt(cur.CenterPoint()), Rgb(clBtnShadow));
  // SuppressActiveCellColor keeps the cell's own background.
  grid->Columns().Items(0)->OnGetCellParams = [](TAxisBarOx*, bool, TColCellParamsOx& p) {
    p.SetSuppressActiveCellColor(true);
  };
  c = win->Paint();
  EXPECT_EQ(c->FillColorAt(cur.CenterPoint()), Rgb(clWindow));
}

TEST_F(DBGridDisplay, EmptyDataInfo) {
  Bind(0);
  // The grid keeps one data row even with no records, so the row count never falls to the title
  // alone here.
  EXPECT_EQ(grid->RowCount(), grid->TopDataOffset() + 1);
  auto c = win->Paint();
  EXPECT_EQ(c->AllText().find("<No Records>"), String::npos) << "inactive by default";
  grid->EmptyDataInfo().SetActive(true);
  c = win->Paint();
  const testkit::RecordedOp* text = nullptr;
  for (const testkit::RecordedOp* op : c->OpsOfKind(testkit::OpKind::Text))
    if (op->Text == "<No Records>") text = op;
  ASSERT_NE(text, nullptr) << c->Dump();
  // Centred in the data area inset by 10, on a box of the grid colour grown by 5.
  const TGridAxisDataOx& h = grid->HorzAxis();
  const TGridAxisDataOx& v = grid->VertAxis();
  // The data area runs from the end of the fixed cells to the start of the cells at the far side,
  // on both axes.
  TRect area{h.FixedBoundary() + 10, v.FixedBoundary() + 10, h.ContraStart() - 10, v.ContraStart() - 10};
  EXPECT_NEAR(text->Rect.CenterPoint().X, area.CenterPoint().X, 1);
  EXPECT_NEAR(text->Rect.CenterPoint().Y, area.CenterPoint().Y, 1);
  // Four pixels out from the text's corner is still inside the five by which the box was grown.
  EXPECT_EQ(c->FillColorAt({text->Rect.Left - 4, text->Rect.Top - 4}), Rgb(clWindow));
  grid->EmptyDataInfo().SetText("Nothing here");
  c = win->Paint();
  EXPECT_NE(c->AllText().find("Nothing here"), String::npos);
  EXPECT_EQ(c->AllText().find("<No Records>"), String::npos);
  // Records, or a closed dataset: no text.
  table.AppendRecord({TVariant(1), TVariant("a"), TVariant(1.0), TVariant(true)});
  c = win->Paint();
  EXPECT_EQ(c->AllText().find("Nothing here"), String::npos);
  // The table now has a record, so closing it checks a second condition: no open dataset means no
  // message, not an empty one.
  table.Close();
  c = win->Paint();
  EXPECT_EQ(c->AllText().find("Nothing here"), String::npos);
}

TEST_F(DBGridDisplay, ImageIndexOutsideTheListDrawsNothing) {
  Bind(6);
  TImageList images(&*form);
  images.SetSize(8, 8);
  TBitmap bmp(8, 8);
  // Two pictures give the valid indexes 0 and 1. The ids run from 0 to 5 and serve as indexes, so
  // four of the six cells point past the end.
  images.Add(bmp);
  images.Add(bmp);
  TColumnOx* id = grid->Columns().Items(0);
  id->SetImageList(&images);
  auto c = win->Paint();
  std::vector<int> drawn;
  for (const testkit::RecordedOp* op : c->OpsOfKind(testkit::OpKind::Image)) drawn.push_back(op->ImageIndex);
  EXPECT_EQ(drawn, (std::vector<int>{0, 1})) << "ids 2..5 are past the list";
}

TEST_F(DBGridDisplay, HideDuplicatesClearsRepeatedValues) {
  // Prepares the table without records, so that the names below form the runs A, A and B, B, B.
  dbgridtest::FillTable(table, 0);
  for (const char* n : {"A", "A", "B", "B", "B"}) table.AppendRecord({TVariant(1), TVariant(n), TVariant(1.0), TVariant(true)});
  // Appending leaves the cursor at the end. Going back to the first record makes data row 0 the
  // first A.
  table.First();
  grid->SetDataSource(&source);
  grid->Columns().Items(1)->SetHideDuplicates(true);
  auto c = win->Paint();
  EXPECT_EQ(TextsAt(*c, 2, 0), std::vector<String>{"A"});
  EXPECT_TRUE(TextsAt(*c, 2, 1).empty());
  EXPECT_EQ(TextsAt(*c, 2, 2), std::vector<String>{"B"});
  EXPECT_TRUE(TextsAt(*c, 2, 4).empty());
  // A run reads as one cell: no row line inside it, in that column only.
  const TColor line = Rgb(grid->GridLineColor());
  // Looks at the lowest pixel row of the cell, because the row line is counted as part of the cell
  // above it.
  auto lineBelow = [&](testkit::RecordingCanvas& rc, int col, int dataRow) {
    TRect r = Cell(col, dataRow);
    return rc.FillColorAt({r.CenterPoint().X, r.Bottom - 1}) == line;
  };
  EXPECT_FALSE(lineBelow(*c, 2, 0)) << "A, A";
  EXPECT_TRUE(lineBelow(*c, 2, 1)) << "A, B";
  EXPECT_FALSE(lineBelow(*c, 2, 2)) << "B, B";
  EXPECT_FALSE(lineBelow(*c, 2, 3)) << "B, B";
  EXPECT_TRUE(lineBelow(*c, 2, 4)) << "the last record";
  EXPECT_TRUE(lineBelow(*c, 1, 0)) << "other columns keep their lines";
  EXPECT_EQ(c->FillColorAt({Cell(2, 0).CenterPoint().X, Cell(2, 0).Bottom - 1}), Rgb(clWindow))
      << "the cell fills where its line would be";
  // Editing a record repaints its neighbours, whose text and line depend on it.
  table.First();
  // Drops what was invalidated earlier, so the rectangle checked below comes from the edit alone.
  win->ClearLog();
  table.Edit();
  table.FieldByName("Name")->SetAsString("Z");
  table.Post();
  // Row 1 was not edited, but it has to be repainted: its A was hidden as a repeat and must show
  // once row 0 reads Z.
  EXPECT_TRUE(win->InvalidRect().Contains(Cell(2, 1).CenterPoint()));
  c = win->Paint();
  EXPECT_EQ(TextsAt(*c, 2, 1), std::vector<String>{"A"});
  EXPECT_TRUE(lineBelow(*c, 2, 0));
  // The key from OnGetHideDuplicatesValue decides.
  grid->Columns().Items(1)->OnGetHideDuplicatesValue = [](TAxisBarOx*, TVariant& v) { v = TVariant(0); };
  c = win->Paint();
  EXPECT_TRUE(TextsAt(*c, 2, 2).empty());
  EXPECT_FALSE(lineBelow(*c, 2, 1));
}

TEST_F(DBGridDisplay, GraphicDataDrawsPicturesFromBlobsKeepingTheirShape) {
  // A 40 x 20 red picture, as a blob holds it.
  TBytes png;
  {
    // The file lives only as long as this block, so its bytes are copied out before the directory
    // goes away.
    testkit::TempDir dir;
    TBitmap pic(40, 20);
    pic.Fill(0xFFFF0000u);
    String path = dir.File("pic.png");
    pic.SaveToFile(path);
    // Binary mode keeps the bytes as they are on platforms where text mode translates line ends.
    std::ifstream in(path, std::ios::binary);
    png.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GT(png.size(), 8u);
  // Keeps the start of a real picture and loses the rest, so it looks like a picture at first and
  // fails only while it is being decoded.
  TBytes truncated(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2));
  TMemTableOx t;
  t.FieldDefs().Add("ID", TFieldType::ftInteger);
  t.FieldDefs().Add("Pic", TFieldType::ftGraphic);
  t.CreateDataSet();
  const TBytes values[] = {png, TBytes{'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'}, truncated, {}, png};
  // Row 3 is stored as null and does not use its empty entry in the array. The good picture comes
  // first and last, so the final row shows that the bad ones before it did not stop the painting.
  for (int i = 0; i < 5; ++i)
    t.AppendRecord({TVariant(i), i == 3 ? TVariant() : TVariant::FromBytes(values[i])});
  t.First();
  TDataSource src;
  src.SetDataSet(&t);
  grid->SetDataSource(&src);
  TColumnOx* pic = grid->Columns().Items(1);
  // Wide enough that the height sets the limit: a 2 to 1 picture in a row of 30 is about 60 wide
  // and fits into 80.
  pic->SetWidth(80);
  grid->SetRowHeight(30);
  auto pictures = [&](testkit::RecordingCanvas& rc, int dataRow) {
    std::vector<const testkit::RecordedOp*> out;
    for (const testkit::RecordedOp* op : rc.OpsOfKind(testkit::OpKind::Bitmap))
      if (Cell(2, dataRow).Contains(op->Rect.CenterPoint())) out.push_back(op);
    return out;
  };
  auto c = win->Paint();
  EXPECT_EQ(pic->GetColumnType(), TAxisBarOxType::ctCommon);
  EXPECT_TRUE(pictures(*c, 0).empty()) << "only with DrawGraphicData";
  grid->SetDrawGraphicData(true);
  EXPECT_EQ(pic->GetColumnType(), TAxisBarOxType::ctGraphicData);
  c = win->Paint();
  for (int row : {0, 4}) {
    auto ops = pictures(*c, row);
    ASSERT_EQ(ops.size(), 1u) << row;
    // The four edges are checked against the cell because a picture scaled to the width would be
    // 40 high and stick out of a row of 30.
    const TRect box = ops[0]->Rect, cell = Cell(2, row);
    EXPECT_TRUE(cell.Contains(box.TopLeft()) && box.Right <= cell.Right && box.Bottom <= cell.Bottom) << row;
    EXPECT_NEAR(box.Width(), 2 * box.Height(), 2) << "40 x 20 keeps its shape";
    EXPECT_GE(box.Height(), cell.Height() - 2) << "stretched to the cell's height";
    EXPECT_NEAR(box.CenterPoint().X, cell.CenterPoint().X, 2);
    ASSERT_TRUE(ops[0]->Pixels);
    EXPECT_EQ(ops[0]->Pixels->Pixel(ops[0]->Pixels->Width() / 2, ops[0]->Pixels->Height() / 2), clRed);
  }
  // Bytes that are no picture, a cut-off picture and null draw nothing and raise nothing.
  for (int row : {1, 2, 3}) EXPECT_TRUE(pictures(*c, row).empty()) << row;
  // The table and its source are local and the grid is not, so the link is cut before they are
  // destroyed.
  grid->SetDataSource(nullptr);
}

TEST_F(DBGridDisplay, IndicatorShowsTheMarkerAndRecordNumbersByStep) {
  Bind(8, false);
  grid->SetIndicatorOptions({TDBGridOxIndicatorOption::gioShowRowIndicatorOx, TDBGridOxIndicatorOption::gioShowRecNoOx});
  // With a step of 2 the numbers 1, 3, 5 and 7 appear and the rows between them stay blank.
  grid->IndicatorParams().SetRecNoShowStep(2);
  // Moves from record 1 to record 3, which is data row 2, where the marker is looked for.
  table.MoveBy(2);
  auto c = win->Paint();
  for (int r = 0; r < 8; ++r) {
    std::vector<String> want;
    if (r % 2 == 0) want.push_back(std::to_string(r + 1));
    EXPECT_EQ(TextsAt(*c, 0, r), want) << r;
  }
  // The current record's marker: a polygon in the indicator of its row only.
  int markers = 0;
  for (const testkit::RecordedOp* op : c->OpsOfKind(testkit::OpKind::Polygon))
    if (Cell(0, 2).Contains(op->Rect.TopLeft())) ++markers;
  EXPECT_EQ(markers, 1);
}

TEST_F(DBGridDisplay, RowHeightsPerRecordInViewMode) {
  // Assigned before Bind so that the first layout already asks it. It leaves h alone for other
  // ids, and those rows keep the standard 17. Ids start at 0, so rows 0 and 3 get 30.
  grid->OnGetRowHeight = [this](TObject*, int& h) {
    if (table.FieldByName("ID")->AsInteger() % 3 == 0) h = 30;
  };
  Bind(10);
  const int top = grid->TopDataOffset();
  EXPECT_EQ(grid->RowHeights(top + 0), 30);
  EXPECT_EQ(grid->RowHeights(top + 1), 17);
  EXPECT_EQ(grid->RowHeights(top + 3), 30);
  // The handler reads ID through the table itself, so each measured row has to be readable there
  // while the cursor stays on record 1.
  EXPECT_EQ(table.RecNo(), 1) << "measuring reads rows without moving the cursor";
  auto c = win->Paint();
  // Row 4 lies below two taller rows, so finding its text there shows that painting and CellRect
  // agree on the uneven heights.
  EXPECT_EQ(TextsAt(*c, 2, 4), std::vector<String>{"N4"});
}

struct ModeCase {
  const char* name;
  bool view;
};

class DBGridPaintLeavesCursor : public DBGridFixture, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(DBGridPaintLeavesCursor, AlsoWhenAHandlerThrows) {
  Bind(40, GetParam().view);
  EXPECT_EQ(grid->ViewMode(), GetParam().view);
  table.MoveBy(3);
  int recNo = table.RecNo();
  String name = table.FieldByName("Name")->AsString();
  int active = grid->DataLink().ActiveRecord();
  int changes = 0;
  // Attached after the move, so the count holds only what painting causes.
  source.OnDataChange = [&](TDataSource*, TField*) { ++changes; };
  win->Paint();
  EXPECT_EQ(table.RecNo(), recNo);
  EXPECT_EQ(grid->DataLink().ActiveRecord(), active);
  EXPECT_EQ(changes, 0) << "painting sends no notification";
  int calls = 0;
  grid->Columns().Items(1)->OnGetCellParams = [&](TAxisBarOx*, bool, TColCellParamsOx&) {
    // Throws part way through a paint, after four calls have gone well, so the grid has to restore
    // its state while leaving through an exception.
    if (++calls == 5) throw std::runtime_error("handler failed");
  };
  // The exception has to reach the caller. A paint that swallowed it would hide the handler's
  // failure.
  EXPECT_THROW(win->Paint(), std::runtime_error);
  EXPECT_EQ(table.RecNo(), recNo);
  EXPECT_EQ(table.FieldByName("Name")->AsString(), name) << "fields read the cursor's record again";
  EXPECT_EQ(grid->DataLink().ActiveRecord(), active);
  // Editing after the failed paint changes the cursor's record, not a painted one.
  grid->Columns().Items(1)->OnGetCellParams = nullptr;
  table.Edit();
  table.FieldByName("Name")->SetAsString("changed");
  table.Post();
  EXPECT_EQ(table.RecNo(), recNo);
  table.First();
  // Leaves the record and comes back, from record 1 by three steps to record 4, so the value is
  // read from the stored record and not from what the edit left behind.
  table.MoveBy(recNo - 1);
  EXPECT_EQ(table.FieldByName("Name")->AsString(), "changed");
  // The handler refers to a local counter while the source belongs to the fixture, so it is
  // removed before the counter goes out of scope.
  source.OnDataChange = nullptr;
}

// Runs the test once for each way of reading rows. The case names become part of the test names,
// so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Modes, DBGridPaintLeavesCursor,
                         ::testing::Values(ModeCase{"view", true}, ModeCase{"buffer", false}),
                         [](const auto& info) { return String(info.param.name); });

}  // namespace
}  // namespace ox
