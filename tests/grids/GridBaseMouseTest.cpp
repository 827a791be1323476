// Base grid and the mouse on the fake window: hit testing agrees with the cell rectangles pixel
// for pixel (both reading directions, scrolled, with contra cells), sizing at cell boundaries
// (grab zones, the 2-pixel minimum, cancelling), moving columns and rows by their titles, and
// auto-scrolling while dragging outside the data area.
#include <gtest/gtest.h>

#include "GridBaseTestKit.h"

namespace ox {
namespace {

using gridtest::GridFixture;
using S = TGridStateOx;
const TShiftState kLeft{TShiftStateItem::ssLeft};

class GridBaseHit : public GridFixture {};

TEST_F(GridBaseHit, MouseCoordAndCellRectsAgreeOnEveryPixel) {
  for (bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    grid->SetBiDiMode(rtl ? TBiDiMode::bdRightToLeft : TBiDiMode::bdLeftToRight);
    // Fixed, rolling and contra cells on both axes, lengths of all sorts including hidden ones.
    Shape(12, 14, 23, 17);
    grid->SetContraColCount(1);
    grid->SetContraRowCount(1);
    grid->SetColWidths(3, 0);
    grid->SetColWidths(5, 1);
    grid->SetRowHeights(4, 0);
    grid->SetRowHeights(6, 31);
    grid->SetLeftPos(19);
    grid->SetTopPos(11);
    const TGridAxisDataOx& h = grid->HorzAxis();
    const TGridAxisDataOx& v = grid->VertAxis();
    int hLine = h.ContraCelsStart() - h.ContraStart();
    int vLine = v.ContraCelsStart() - v.ContraStart();
    ASSERT_EQ(hLine, 1);
    int misses = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        TGridCoord c = grid->MouseCoord(x, y);
        int lx = grid->ClientToLogicalPixelX(x);
        // The contra boundary lines still count as rolling area; no cell draws there.
        bool onLine = (lx >= h.ContraStart() && lx < h.ContraStart() + hLine) ||
                      (y >= v.ContraStart() && y < v.ContraStart() + vLine);
        if (c.X < 0 || c.Y < 0 || onLine) continue;
        if (!grid->CellRect(c.X, c.Y).Contains(TPoint(x, y)) && ++misses < 5)
          ADD_FAILURE() << "pixel (" << x << "," << y << ") hits " << c.X << "," << c.Y;
      }
    EXPECT_EQ(misses, 0);
    // And back: every pixel of every shown cell hits that cell.
    for (std::int32_t col = 0; col < h.FullCelCount(); ++col)
      for (std::int32_t row = 0; row < v.FullCelCount(); ++row) {
        TRect r = grid->CellRect(col, row);
        if (r.IsEmpty()) continue;
        for (TPoint p : {r.TopLeft(), TPoint(r.Right - 1, r.Bottom - 1), r.CenterPoint()}) {
          EXPECT_EQ(grid->MouseCoord(p.X, p.Y), (TGridCoord{col, row})) << col << "," << row;
        }
      }
  }
}

TEST_F(GridBaseHit, GapAfterTheLastRollingCellIsNoCell) {
  Shape(4, 4, 40, 20);  // 160 wide: a gap before the contra column at the right
  grid->SetContraColCount(1);
  const TGridAxisDataOx& h = grid->HorzAxis();
  ASSERT_LT(h.RolInClientBoundary(), h.ContraStart());
  EXPECT_EQ(grid->MouseCoord(h.RolInClientBoundary() + 2, 30).X, -1);
  EXPECT_EQ(grid->MouseCoord(h.RolInClientBoundary() - 1, 30).X, 3);
  EXPECT_EQ(grid->MouseCoord(kW - 1, 30).X, 4);  // the contra column
  EXPECT_EQ(grid->MouseCoord(kW, 30).X, -1);
  EXPECT_EQ(grid->MouseCoord(30, kH).Y, -1);
  // Clicking the gap changes nothing.
  grid->SetCurCell(2, 2);
  win->Click(h.RolInClientBoundary() + 2, 30);
  EXPECT_EQ(grid->CurCell(), (TGridCoord{2, 2}));
  win->Click(grid->CellRect(1, 3).Left + 3, grid->CellRect(1, 3).Top + 3);
  EXPECT_EQ(grid->CurCell(), (TGridCoord{1, 3}));
}

// ---- Sizing -----------------------------------------------------------------------------------

class GridBaseSizing : public GridFixture {
 protected:
  // Column 1 spans [30, 80): its end, the pixel just past it, is at x = 80.
  void SetUp() override {
    GridFixture::SetUp();
    Shape(8, 10, 50, 20);
    grid->SetColWidths(0, 30);
    Settle();
  }
};

TEST_F(GridBaseSizing, ColumnGrabZoneRunsFromThreeBeforeToFourAfterTheEnd) {
  struct Case {
    int x;
    bool sizing;
  };
  for (Case c : {Case{76, false}, Case{77, true}, Case{80, true}, Case{83, true}, Case{84, false}}) {
    SCOPED_TRACE(c.x);
    win->MouseDown(c.x, 5, kLeft);
    EXPECT_EQ(grid->GridState() == S::gsColSizingOx, c.sizing);
    if (c.sizing) {
      EXPECT_EQ(grid->SizingIndex(), 1);
    }
    grid->CancelMode();
    win->MouseUp(c.x, 5);
    EXPECT_EQ(grid->GridState(), S::gsNormalOx);
  }
  // Hovering shows the sizing cursor; a data row is no place for sizing.
  win->MouseMove(79, 5);
  EXPECT_EQ(win->Cursor(), TCursor::crHSplit);
  win->MouseMove(79, 50);
  EXPECT_EQ(win->Cursor(), TCursor::crDefault);
  win->MouseDown(80, 50, kLeft);
  EXPECT_NE(grid->GridState(), S::gsColSizingOx);
  win->MouseUp(80, 50);
}

TEST_F(GridBaseSizing, ReleaseAppliesWidthsOfTwoAndMore) {
  struct Case {
    int releaseX, width;
  };
  for (Case c : {Case{31, 50}, Case{120, 90}, Case{10, 90}, Case{32, 2}}) {
    SCOPED_TRACE(c.releaseX);
    int edge = grid->CellRect(1, 0).Right;
    win->MouseDown(edge, 5, kLeft);
    ASSERT_EQ(grid->GridState(), S::gsColSizingOx);
    win->MouseMove(c.releaseX, 5, kLeft);
    EXPECT_EQ(grid->SizingPos(), c.releaseX);
    win->MouseUp(c.releaseX, 5);
    EXPECT_EQ(grid->ColWidths(1), c.width);
    EXPECT_EQ(grid->GridState(), S::gsNormalOx);
    EXPECT_FALSE(grid->MouseCapture());
  }
}

TEST_F(GridBaseSizing, LosingTheMouseOrTheOptionAppliesNothing) {
  win->MouseDown(80, 5, kLeft);
  win->MouseMove(150, 5, kLeft);
  ASSERT_TRUE(grid->MouseCapture());
  win->CancelMode();
  EXPECT_EQ(grid->GridState(), S::gsNormalOx);
  win->MouseUp(150, 5);
  EXPECT_EQ(grid->ColWidths(1), 50);

  grid->SetOptions(grid->Options() - TGridOptionOx::goColSizingOx - TGridOptionOx::goColMovingOx);
  win->MouseDown(80, 5, kLeft);
  EXPECT_EQ(grid->GridState(), S::gsNormalOx);
  win->MouseUp(150, 5);
  EXPECT_EQ(grid->ColWidths(1), 50);
}

TEST_F(GridBaseSizing, RowsSizeInTheFixedColumnAndFixedCellsComeFirst) {
  // Row 1 spans [20, 40): zone [38, 43) in the fixed column.
  for (int y : {37, 38, 42, 43}) {
    win->MouseDown(10, y, kLeft);
    EXPECT_EQ(grid->GridState() == S::gsRowSizingOx, y >= 38 && y < 43) << y;
    grid->CancelMode();
    win->MouseUp(10, y);
  }
  win->MouseDown(10, 40, kLeft);
  win->MouseMove(10, 70, kLeft);
  win->MouseUp(10, 70);
  EXPECT_EQ(grid->RowHeights(1), 50);

  // Scrolled by 48, column 1 ends at 32, just past the fixed column's end at 30: a press at 31
  // is in both zones and sizes the fixed column.
  grid->SetLeftPos(48);
  ASSERT_EQ(grid->CellRect(1, 0).Right, 32);
  win->MouseDown(31, 5, kLeft);
  EXPECT_EQ(grid->GridState(), S::gsColSizingOx);
  EXPECT_EQ(grid->SizingIndex(), 0);
  grid->CancelMode();
}

TEST_F(GridBaseSizing, SizingLineIsInvertedOverThePaint) {
  win->MouseDown(80, 5, kLeft);
  win->MouseMove(120, 5, kLeft);
  auto canvas = win->Paint();
  auto lines = canvas->OpsOfKind(testkit::OpKind::Line);
  ASSERT_FALSE(lines.empty());
  const testkit::RecordedOp& last = *lines.back();
  EXPECT_EQ(last.PenMode, TPenMode::pmNot);
  EXPECT_EQ(last.Rect.Left, 119);
  // Moving the line repaints where it was and where it goes, nothing else.
  win->ClearLog();
  win->MouseMove(130, 5, kLeft);
  EXPECT_EQ(win->InvalidRect(), Rect(119, 0, 130, grid->VertAxis().GridClientStop()));
  win->MouseUp(130, 5);
}

TEST_F(GridBaseSizing, RightToLeftZonesAndDragsAreMirrored) {
  grid->SetBiDiMode(TBiDiMode::bdRightToLeft);
  Settle();
  // Logical pixel L is client pixel 299 - L: the zone [77, 84) is [216, 223).
  for (int x : {215, 216, 222, 223}) {
    win->MouseDown(x, 5, kLeft);
    EXPECT_EQ(grid->GridState() == S::gsColSizingOx, x >= 216 && x < 223) << x;
    grid->CancelMode();
    win->MouseUp(x, 5);
  }
  win->MouseDown(219, 5, kLeft);  // logical 80
  win->MouseMove(189, 5, kLeft);  // logical 110
  win->MouseUp(189, 5);
  EXPECT_EQ(grid->ColWidths(1), 80);
}

// ---- Moving -----------------------------------------------------------------------------------

class GridBaseMoving : public GridFixture {
 protected:
  std::vector<std::pair<int, int>> moves;
  void SetUp() override {
    GridFixture::SetUp();
    Shape(21, 12, 40, 20);  // wider than the client: both bars
    for (int i = 0; i < 21; ++i) grid->SetColWidths(i, 40 + i);
    grid->OnColumnMoved = [this](TObject*, int from, int to) { moves.push_back({from, to}); };
    Settle();
  }
  int TitleX(int col) { return grid->CellRect(col, 0).CenterPoint().X; }
};

TEST_F(GridBaseMoving, ColumnMovesByItsTitle) {
  win->MouseDown(TitleX(2), 5, kLeft);
  EXPECT_EQ(grid->GridState(), S::gsColMovingOx);
  EXPECT_EQ(grid->MoveFromIndex(), 2);
  win->MouseMove(TitleX(4), 5, kLeft);
  EXPECT_EQ(grid->MoveToIndex(), 4);
  auto canvas = win->Paint();
  // The move line marks the end of the target column.
  EXPECT_EQ(canvas->FillColorAt({grid->CellRect(4, 5).Right, 60}), TCanvas::Resolve(clHighlight));
  win->MouseUp(TitleX(4), 5);
  EXPECT_EQ(grid->GridState(), S::gsNormalOx);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0], std::make_pair(2, 4));
  EXPECT_EQ(grid->ColWidths(2), 43);
  EXPECT_EQ(grid->ColWidths(3), 44);
  EXPECT_EQ(grid->ColWidths(4), 42);

  // Back again, and a press that does not move moves nothing.
  win->MouseDown(TitleX(4), 5, kLeft);
  win->MouseMove(TitleX(1), 5, kLeft);
  win->MouseUp(TitleX(1), 5);
  EXPECT_EQ(grid->ColWidths(1), 42);
  win->MouseDown(TitleX(3), 5, kLeft);
  win->MouseUp(TitleX(3), 5);
  EXPECT_EQ(moves.size(), 2u);
  // Without the option a title press is a press.
  grid->SetOptions(grid->Options() - TGridOptionOx::goColMovingOx);
  win->MouseDown(TitleX(3), 5, kLeft);
  EXPECT_EQ(grid->GridState(), S::gsNormalOx);
  win->MouseUp(TitleX(3), 5);
}

TEST_F(GridBaseMoving, RowMovesByItsFixedCell) {
  std::vector<std::pair<int, int>> rowMoves;
  grid->OnRowMoved = [&](TObject*, int from, int to) { rowMoves.push_back({from, to}); };
  for (int i = 0; i < 12; ++i) grid->SetRowHeights(i, 15 + i);
  Settle();
  win->MouseDown(10, grid->CellRect(0, 3).CenterPoint().Y, kLeft);
  EXPECT_EQ(grid->GridState(), S::gsRowMovingOx);
  win->MouseMove(10, grid->CellRect(0, 1).CenterPoint().Y, kLeft);
  win->MouseUp(10, grid->CellRect(0, 1).CenterPoint().Y);
  ASSERT_EQ(rowMoves.size(), 1u);
  EXPECT_EQ(rowMoves[0], std::make_pair(3, 1));
  EXPECT_EQ(grid->RowHeights(1), 18);
  EXPECT_EQ(grid->RowHeights(2), 16);
}

TEST_F(GridBaseMoving, DraggingPastTheEdgeScrollsEverySixtyMilliseconds) {
  const TGridAxisDataOx& h = grid->HorzAxis();
  win->MouseDown(TitleX(3), 5, kLeft);
  ASSERT_EQ(grid->GridState(), S::gsColMovingOx);
  TPoint outside{h.ContraStart() + 5, 5};
  fake->SetCursorPos(grid->ClientToScreen(outside));
  win->MouseMove(outside.X, outside.Y, kLeft);
  EXPECT_EQ(grid->LeftPos(), 0);
  fake->Advance(59);
  EXPECT_EQ(grid->LeftPos(), 0);
  fake->Advance(1);
  EXPECT_EQ(grid->LeftPos(), h.GetScrollStep());
  fake->Advance(600);
  EXPECT_EQ(grid->LeftPos(), 11 * h.GetScrollStep());
  // The target follows to the last column in view.
  EXPECT_EQ(grid->MoveToIndex(), h.FixedCelCount() + h.RolLastVisCel());
  // Back inside: no more scrolling.
  TPoint inside{TitleX(5), 5};
  fake->SetCursorPos(grid->ClientToScreen(inside));
  win->MouseMove(inside.X, inside.Y, kLeft);
  std::int64_t at = grid->LeftPos();
  fake->Advance(300);
  EXPECT_EQ(grid->LeftPos(), at);
  std::int32_t target = grid->MoveToIndex();
  win->MouseUp(inside.X, inside.Y);
  EXPECT_EQ(fake->RunningTimers(), 0);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0], std::make_pair(3, target));
  // Before the rolling area it scrolls back.
  win->MouseDown(TitleX(8), 5, kLeft);
  fake->SetCursorPos(grid->ClientToScreen({10, 5}));
  fake->Advance(120);
  EXPECT_EQ(grid->LeftPos(), at - 2 * h.GetScrollStep());
  grid->CancelMode();
  EXPECT_EQ(fake->RunningTimers(), 0);
  EXPECT_EQ(moves.size(), 1u);
}

TEST_F(GridBaseMoving, RangeSelectionFollowsTheMouseAndScrolls) {
  grid->SetOptions(grid->Options() + TGridOptionOx::goRangeSelectOx);
  TRect start = grid->CellRect(2, 2);
  win->MouseDown(start.Left + 2, start.Top + 2, kLeft);
  EXPECT_EQ(grid->GridState(), S::gsSelectingOx);
  TPoint below{start.Left + 2, grid->VertAxis().ContraStart() + 3};
  fake->SetCursorPos(grid->ClientToScreen(below));
  win->MouseMove(below.X, below.Y, kLeft);
  fake->Advance(180);
  EXPECT_EQ(grid->TopPos(), 3 * grid->VertAxis().GetScrollStep());
  EXPECT_EQ(grid->AnchorCell(), (TGridCoord{2, 2}));
  EXPECT_EQ(grid->CurCell().X, 2);
  EXPECT_EQ(grid->CurCell().Y, grid->VertAxis().FixedCelCount() + grid->VertAxis().RolLastFullVisCel());
  win->MouseUp(below.X, below.Y);
  EXPECT_EQ(grid->GridState(), S::gsNormalOx);
  EXPECT_EQ(grid->Selection().Top, 2);
  // Shift extends from the anchor.
  TRect other = grid->CellRect(4, 3);
  win->MouseDown(other.Left + 2, other.Top + 2, kLeft + TShiftStateItem::ssShift);
  win->MouseUp(other.Left + 2, other.Top + 2, {TShiftStateItem::ssShift});
  EXPECT_EQ(grid->Selection(), (TGridRect{2, 2, 4, 3}));
}

}  // namespace
}  // namespace ox
