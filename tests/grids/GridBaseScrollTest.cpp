// Base grid on the fake window: where the grid area and the scroll bars go (two-pass reservation
// that settles), scroll commands by pixel and by cell, the wheel, scrolling through the platform
// scroll bars, right-to-left mirroring of the horizontal bar, and what a scroll asks the window
// to move and repaint.
#include <gtest/gtest.h>

#include "GridBaseTestKit.h"
#include "orvex/platform/gui/ScrollBar.h"

namespace ox {
namespace {

using gridtest::GridFixture;
using H = TScrollBarKind;
using C = TScrollCodeOx;

class GridBaseBounds : public GridFixture {};

struct BarCase {
  const char* name;
  int contentW, contentH;
  bool horz, vert;
};

TEST_F(GridBaseBounds, BarsAreReservedUntilTheLayoutSettles) {
  // Content of cols x 10 px by rows x 20 px against a 300 x 200 client and 14 px bars.
  const BarCase cases[] = {
      {"fits", 290, 180, false, false},
      {"vertical_forces_horizontal", 290, 400, true, true},  // 300 - 14 = 286 < 290
      {"horizontal_forces_vertical", 310, 200, true, true},  // 200 - 14 = 186 < 200
      {"only_vertical", 280, 400, false, true},
      {"only_horizontal", 400, 180, true, false},
  };
  for (const BarCase& c : cases) {
    SCOPED_TRACE(c.name);
    Shape(c.contentW / 10, c.contentH / 20, 10, 20, 0, 0);
    EXPECT_EQ(grid->ScrollBarShowing(H::sbHorizontal), c.horz);
    EXPECT_EQ(grid->ScrollBarShowing(H::sbVertical), c.vert);
    EXPECT_EQ(grid->HorzAxis().GridClientStop(), kW - (c.vert ? kBar : 0));
    EXPECT_EQ(grid->VertAxis().GridClientStop(), kH - (c.horz ? kBar : 0));
    EXPECT_EQ(grid->HorzAxis().ContraStart(), grid->HorzAxis().GridClientStop());
    EXPECT_EQ(grid->HorzScrollBarPanel().Visible(), c.horz);
    EXPECT_EQ(grid->VertScrollBarPanel().Visible(), c.vert);
    EXPECT_EQ(grid->CornerScrollBarPanel().Visible(), c.horz && c.vert);
    if (c.vert) {
      EXPECT_EQ(grid->VertScrollBarPanel().BoundsRect(), Rect(kW - kBar, 0, kW, kH - (c.horz ? kBar : 0)));
    }
    if (c.horz) {
      EXPECT_EQ(grid->HorzScrollBarPanel().BoundsRect(), Rect(0, kH - kBar, kW - (c.vert ? kBar : 0), kH));
    }
    if (c.horz && c.vert) {
      EXPECT_EQ(grid->CornerScrollBarPanel().BoundsRect(), Rect(kW - kBar, kH - kBar, kW, kH));
      EXPECT_TRUE(grid->CornerScrollBarPanel().ShowGrip());
    }
    // Asking again changes nothing: the state is a fixpoint.
    grid->UpdateBoundaries();
    EXPECT_EQ(grid->ScrollBarShowing(H::sbHorizontal), c.horz);
    EXPECT_EQ(grid->ScrollBarShowing(H::sbVertical), c.vert);
  }
}

TEST_F(GridBaseBounds, EitherBarAloneWouldNeedTheOtherYetNoneIsNeeded) {
  Shape(40, 9, 10, 20, 0, 0);  // 400 x 180: the horizontal bar only
  ASSERT_TRUE(grid->ScrollBarShowing(H::sbHorizontal));
  ASSERT_FALSE(grid->ScrollBarShowing(H::sbVertical));
  // 295 x 195 fits without bars, but with the horizontal bar 195 > 186 wants the vertical one,
  // and with that one 295 > 286 wants the horizontal: starting from "horizontal only" that
  // would circle; it must settle on no bars.
  grid->BeginUpdateBoundaries();
  grid->SetColCount(30);
  grid->SetColWidths(29, 5);
  grid->SetRowCount(10);
  grid->SetRowHeights(9, 15);
  grid->EndUpdateBoundaries();
  EXPECT_FALSE(grid->ScrollBarShowing(H::sbHorizontal));
  EXPECT_FALSE(grid->ScrollBarShowing(H::sbVertical));
  EXPECT_EQ(grid->HorzAxis().GridClientStop(), kW);
  EXPECT_EQ(grid->VertAxis().GridClientStop(), kH);
}

TEST_F(GridBaseBounds, IndentsShrinkTheGridAreaAndModesOverrideTheNeed) {
  Shape(5, 5, 20, 20);
  grid->OutBoundaryData().SetLeftIndent(7);
  grid->OutBoundaryData().SetTopIndent(5);
  grid->OutBoundaryData().SetRightIndent(3);
  grid->OutBoundaryData().SetBottomIndent(2);
  EXPECT_EQ(grid->GridClientRect(), Rect(7, 5, kW - 3, kH - 2));
  EXPECT_EQ(grid->HorzAxis().FixedBoundary(), 27);
  EXPECT_EQ(grid->MouseCoord(6, 10), (TGridCoord{-1, 0}));
  EXPECT_EQ(grid->MouseCoord(7, 10), (TGridCoord{0, 0}));
  EXPECT_THROW(grid->OutBoundaryData().SetLeftIndent(-1), EInvalidGridOperationOx);

  grid->VertScrollBar().SetVisibleMode(TScrollBarVisibleModeOx::sbAlwaysShowOx);
  EXPECT_TRUE(grid->ScrollBarShowing(H::sbVertical));
  EXPECT_EQ(grid->GridClientRect(), Rect(7, 5, kW - 3 - kBar, kH - 2));
  // A bar that cannot scroll shows disabled.
  EXPECT_FALSE(BarWindow(H::sbVertical).ScrollEnabled());
  grid->VertScrollBar().SetSize(20);
  EXPECT_EQ(grid->GridClientRect().Right, kW - 3 - 20);
  EXPECT_EQ(grid->VertScrollBarPanel().Width(), 20);

  Shape(5, 50, 20, 20);
  grid->VertScrollBar().SetVisible(false);
  EXPECT_FALSE(grid->ScrollBarShowing(H::sbVertical));
  EXPECT_FALSE(grid->VertScrollBarPanel().Visible());
}

TEST_F(GridBaseBounds, ExtraSizeGripTakesItsCornerAndShortensTheBar) {
  Shape(40, 40, 20, 20);  // both bars
  grid->SetSizeGripPostion(TSizeGripPosition::sgpTopRight);
  EXPECT_TRUE(grid->ExtraSizeGrip().Visible());
  EXPECT_EQ(grid->ExtraSizeGrip().BoundsRect(), Rect(kW - kBar, 0, kW, kBar));
  EXPECT_EQ(grid->VertScrollBarPanel().BoundsRect(), Rect(kW - kBar, kBar, kW, kH - kBar));
  EXPECT_TRUE(grid->CornerScrollBarPanel().Visible());
  EXPECT_FALSE(grid->CornerScrollBarPanel().ShowGrip());

  grid->SetSizeGripPostion(TSizeGripPosition::sgpBottomLeft);
  EXPECT_EQ(grid->ExtraSizeGrip().BoundsRect(), Rect(0, kH - kBar, kBar, kH));
  EXPECT_EQ(grid->HorzScrollBarPanel().BoundsRect(), Rect(kBar, kH - kBar, kW - kBar, kH));

  // With no bar at all the grip shows only when asked to.
  Shape(3, 3, 20, 20);
  grid->SetSizeGripPostion(TSizeGripPosition::sgpBottomRight);
  EXPECT_FALSE(grid->ExtraSizeGrip().Visible());
  grid->SetSizeGripAlwaysShow(true);
  EXPECT_TRUE(grid->ExtraSizeGrip().Visible());
  EXPECT_EQ(grid->ExtraSizeGrip().BoundsRect(), Rect(kW - kBar, kH - kBar, kW, kH));
}

TEST_F(GridBaseBounds, SizeGripResizesTheWindowItLiesIn) {
  Shape(3, 3, 20, 20);
  grid->SetSizeGripAlwaysShow(true);
  TSizeGripPanelOx& grip = grid->ExtraSizeGrip();
  auto& gw = fake->Window(grip);
  TRect before = form->BoundsRect();
  gw.MouseDown(5, 5, {TShiftStateItem::ssLeft});
  gw.MouseMove(25, 15, {TShiftStateItem::ssLeft});
  EXPECT_EQ(form->BoundsRect(), Rect(before.Left, before.Top, before.Right + 20, before.Bottom + 10));
  // Losing the mouse puts the window back.
  gw.CancelMode();
  EXPECT_EQ(form->BoundsRect(), before);
}

// ---- Scroll commands ------------------------------------------------------------------------

class GridBaseScroll : public GridFixture {
 protected:
  // 5 columns of 50 (fits), a 20 px title row and 100 rows of 20: rolling span 180, length 2000.
  void SetUp() override {
    GridFixture::SetUp();
    Shape(5, 101, 50, 20);
  }
};

struct CommandCase {
  C code;
  std::int64_t from, thumb, smooth, cell;
};

TEST_F(GridBaseScroll, VerticalCommandsByPixelAndByCell) {
  ASSERT_EQ(grid->VertAxis().RolClientLen(), 180);
  const CommandCase cases[] = {
      {C::scLineDownOx, 0, 0, 9, 20},       {C::scLineDownOx, 15, 0, 24, 20},
      {C::scLineUpOx, 15, 0, 6, 0},         {C::scLineUpOx, 40, 0, 31, 20},
      {C::scPageDownOx, 0, 0, 180, 180},    {C::scPageDownOx, 10, 0, 190, 180},
      {C::scPageUpOx, 400, 0, 220, 220},    {C::scTopOx, 700, 0, 0, 0},
      {C::scBottomOx, 0, 0, 1820, 1820},    {C::scPositionOx, 0, 555, 555, 560},
      {C::scTrackOx, 0, 549, 549, 540},     {C::scEndScrollOx, 77, 0, 77, 77},
  };
  for (bool smooth : {true, false}) {
    grid->VertScrollBar().SetSmoothStep(smooth);
    for (const CommandCase& c : cases) {
      SCOPED_TRACE(std::string(smooth ? "smooth " : "cell ") + std::to_string(static_cast<int>(c.code)) + " from " +
                   std::to_string(c.from));
      grid->SetTopPos(c.from);
      ASSERT_EQ(grid->TopPos(), c.from);
      grid->ScrollCommand(H::sbVertical, c.code, c.thumb);
      EXPECT_EQ(grid->TopPos(), smooth ? c.smooth : c.cell);
    }
  }
  // Thumb tracking only with Tracking on.
  grid->VertScrollBar().SetTracking(false);
  grid->SetTopPos(0);
  grid->ScrollCommand(H::sbVertical, C::scTrackOx, 500);
  EXPECT_EQ(grid->TopPos(), 0);
  grid->ScrollCommand(H::sbVertical, C::scPositionOx, 500);
  EXPECT_EQ(grid->TopPos(), 500);
}

TEST_F(GridBaseScroll, CellStepBottomStartsWithAWholeCell) {
  // 100 rows of 25 under a 20 px title: 180 px hold 7 whole rows; by pixel the end is 2500 - 180,
  // by cell the first of the last 7 rows (93) is at the top.
  Shape(5, 101, 50, 25);
  grid->SetRowHeights(0, 20);
  grid->VertScrollBar().SetSmoothStep(false);
  grid->ScrollCommand(H::sbVertical, C::scBottomOx);
  EXPECT_EQ(grid->TopPos(), 93 * 25);
  EXPECT_EQ(grid->TopRow(), 1 + 93);
  EXPECT_EQ(grid->VertAxis().RolStartVisCelOfst(), 0);
  grid->VertScrollBar().SetSmoothStep(true);
  EXPECT_EQ(grid->TopPos(), 2500 - 180);  // re-clamped to the pixel end
}

TEST_F(GridBaseScroll, ScrollBarActionsScrollTheGrid) {
  testkit::FakeWindow& bar = BarWindow(H::sbVertical);
  EXPECT_TRUE(grid->VertScrollBarPanel().Visible());
  EXPECT_FALSE(grid->HorzScrollBarPanel().Visible());
  EXPECT_EQ(bar.ScrollParams(), (TScrollParams{0, 0, 1999, 180}));
  EXPECT_TRUE(bar.ScrollEnabled());
  bar.ScrollAction(TScrollCode::scLineDown);
  EXPECT_EQ(grid->TopPos(), 9);
  bar.ScrollAction(TScrollCode::scPageDown);
  EXPECT_EQ(grid->TopPos(), 189);
  bar.ScrollAction(TScrollCode::scTrack, 1234);
  EXPECT_EQ(grid->TopPos(), 1234);
  EXPECT_EQ(bar.ScrollParams(), (TScrollParams{1234, 0, 1999, 180}));
  EXPECT_EQ(grid->VertScrollBarPanel().ScrollBar().Position(), 1234);
  bar.ScrollAction(TScrollCode::scBottom);
  EXPECT_EQ(grid->TopPos(), 1820);
  EXPECT_EQ(grid->TopRow(), 1 + 91);
  EXPECT_EQ(grid->VisibleRowCount(), 9);
  // Scrolling by code moves the thumb.
  grid->SetTopPos(100);
  EXPECT_EQ(bar.ScrollParams().Position, 100);
}

TEST_F(GridBaseScroll, WheelScrollsByStepPageOrCell) {
  EXPECT_TRUE(win->Wheel(-120));
  EXPECT_EQ(grid->TopPos(), 9);  // 180 div 20
  win->Wheel(-240);
  EXPECT_EQ(grid->TopPos(), 27);
  win->Wheel(120);
  EXPECT_EQ(grid->TopPos(), 18);
  win->Wheel(-120, 0, 0, {TShiftStateItem::ssCtrl});
  EXPECT_EQ(grid->TopPos(), 198);
  // Touchpad parts add up to notches.
  win->Wheel(-60);
  EXPECT_EQ(grid->TopPos(), 198);
  win->Wheel(-60);
  EXPECT_EQ(grid->TopPos(), 207);

  grid->VertScrollBar().SetSmoothStep(false);
  grid->SetTopPos(0);
  win->Wheel(-120);
  EXPECT_EQ(grid->TopPos(), 20);
  win->Wheel(-120, 0, 0, {TShiftStateItem::ssCtrl});
  // The cell after the last wholly visible one (rows 1..9 showed) comes first.
  EXPECT_EQ(grid->TopPos(), 200);
  win->Wheel(120);
  EXPECT_EQ(grid->TopPos(), 180);

  // A handler that takes the wheel leaves the grid alone.
  grid->OnMouseWheel = [](TObject*, TShiftState, int, TPoint, bool& handled) { handled = true; };
  win->Wheel(-120);
  EXPECT_EQ(grid->TopPos(), 180);
}

TEST_F(GridBaseScroll, TopRowAndLeftColScrollToTheCellStart) {
  grid->SetTopRow(11);
  EXPECT_EQ(grid->TopPos(), 200);
  EXPECT_EQ(grid->TopRow(), 11);
  grid->SetTopRow(1000);
  EXPECT_EQ(grid->TopPos(), 1820);
  grid->SetTopPos(-5);
  EXPECT_EQ(grid->TopPos(), 0);
  grid->ScrollCellIntoView(1, 20);
  EXPECT_EQ(grid->TopPos(), 20 * 20 - 180);  // row 20 ends at 400 and becomes the last in view
  grid->ScrollCellIntoView(1, 3);
  EXPECT_EQ(grid->TopPos(), 2 * 20);
}

// ---- Right to left ----------------------------------------------------------------------------

class GridBaseRtl : public GridFixture {
 protected:
  void SetUp() override {
    GridFixture::SetUp();
    grid->SetBiDiMode(TBiDiMode::bdRightToLeft);
    Shape(21, 5, 40, 20);  // 40 + 20 x 40 = 840 wide: horizontal bar, no vertical
  }
};

TEST_F(GridBaseRtl, CellsAndBarsAreMirrored) {
  ASSERT_TRUE(grid->ScrollBarShowing(H::sbHorizontal));
  ASSERT_FALSE(grid->ScrollBarShowing(H::sbVertical));
  EXPECT_EQ(grid->CellRect(0, 0), Rect(kW - 40, 0, kW, 20));
  EXPECT_EQ(grid->CellRect(1, 1), Rect(kW - 80, 20, kW - 40, 40));
  EXPECT_EQ(grid->MouseCoord(kW - 1, 5), (TGridCoord{0, 0}));
  EXPECT_EQ(grid->MouseCoord(kW - 40, 5), (TGridCoord{0, 0}));
  EXPECT_EQ(grid->MouseCoord(kW - 41, 5), (TGridCoord{1, 0}));
  grid->VertScrollBar().SetVisibleMode(TScrollBarVisibleModeOx::sbAlwaysShowOx);
  EXPECT_EQ(grid->VertScrollBarPanel().BoundsRect(), Rect(0, 0, kBar, kH - kBar));
  EXPECT_EQ(grid->HorzScrollBarPanel().BoundsRect(), Rect(kBar, kH - kBar, kW, kH));
  EXPECT_EQ(grid->CornerScrollBarPanel().BoundsRect(), Rect(0, kH - kBar, kBar, kH));
  EXPECT_EQ(grid->CellRect(0, 0), Rect(kW - 40, 0, kW, 20));
}

TEST_F(GridBaseRtl, HorizontalBarRunsFromTheRight) {
  testkit::FakeWindow& bar = BarWindow(H::sbHorizontal);
  const std::int64_t rolClient = kW - 40, len = 800, last = len - rolClient;  // 540
  ASSERT_EQ(grid->HorzAxis().RolClientLen(), rolClient);
  // At the reading start the thumb is at the bar's right end.
  EXPECT_EQ(bar.ScrollParams(), (TScrollParams{last, 0, len - 1, rolClient}));
  // The arrow at the left (line up on the bar) reads on: the grid scrolls towards its end.
  bar.ScrollAction(TScrollCode::scLineUp);
  EXPECT_EQ(grid->LeftPos(), grid->HorzAxis().GetScrollStep());
  bar.ScrollAction(TScrollCode::scLineDown);
  EXPECT_EQ(grid->LeftPos(), 0);
  bar.ScrollAction(TScrollCode::scTop);
  EXPECT_EQ(grid->LeftPos(), last);
  EXPECT_EQ(bar.ScrollParams().Position, 0);
  // Thumb positions round-trip: wherever the thumb is put, that is where it stays.
  for (std::int64_t p : {std::int64_t{0}, std::int64_t{1}, std::int64_t{123}, last - 1, last}) {
    bar.ScrollAction(TScrollCode::scTrack, p);
    EXPECT_EQ(grid->LeftPos(), last - p);
    EXPECT_EQ(bar.ScrollParams().Position, p);
  }
  grid->SetLeftPos(0);
  grid->ScrollCommand(H::sbHorizontal, C::scPageUpOx);
  EXPECT_EQ(grid->LeftPos(), rolClient);
}

// ---- What a scroll asks of the window ------------------------------------------------------------

class GridBaseRepaint : public GridFixture {
 protected:
  void SetUp() override {
    GridFixture::SetUp();
    Shape(21, 101, 40, 20);  // both bars: grid area 286 x 186
  }
};

TEST_F(GridBaseRepaint, VerticalScrollMovesRowsAndRepaintsTheStrip) {
  grid->SetTopPos(60);
  ASSERT_EQ(win->Scrolls().size(), 1u);
  EXPECT_EQ(win->Scrolls()[0].Rect, Rect(0, 20, 286, 186));
  EXPECT_EQ(win->Scrolls()[0].Dx, 0);
  EXPECT_EQ(win->Scrolls()[0].Dy, -60);
  ASSERT_EQ(win->Invalidations().size(), 1u);
  EXPECT_EQ(win->Invalidations()[0].Rect, Rect(0, 126, 286, 186));
  Settle();
  grid->SetTopPos(30);
  ASSERT_EQ(win->Scrolls().size(), 1u);
  EXPECT_EQ(win->Scrolls()[0].Dy, 30);
  EXPECT_EQ(win->InvalidRect(), Rect(0, 20, 286, 50));
}

TEST_F(GridBaseRepaint, HorizontalScrollMovesColumnsOnly) {
  grid->SetLeftPos(30);
  ASSERT_EQ(win->Scrolls().size(), 1u);
  EXPECT_EQ(win->Scrolls()[0].Rect, Rect(40, 0, 286, 186));
  EXPECT_EQ(win->Scrolls()[0].Dx, -30);
  EXPECT_EQ(win->InvalidRect(), Rect(256, 0, 286, 186));
}

TEST_F(GridBaseRepaint, RightToLeftScrollMovesTheMirroredArea) {
  grid->SetBiDiMode(TBiDiMode::bdRightToLeft);
  Settle();
  grid->SetLeftPos(30);
  ASSERT_EQ(win->Scrolls().size(), 1u);
  EXPECT_EQ(win->Scrolls()[0].Rect, Rect(kW - 286, 0, kW - 40, 186));
  EXPECT_EQ(win->Scrolls()[0].Dx, 30);
}

TEST_F(GridBaseRepaint, BothAxesBackgroundOrLongJumpsRepaintInstead) {
  grid->SetLeftTopPos(10, 10);
  EXPECT_TRUE(win->Scrolls().empty());
  EXPECT_TRUE(win->WholeInvalidated());
  Settle();

  grid->SetTopPos(10 + 166);  // exactly the rolling height: nothing worth moving
  EXPECT_TRUE(win->Scrolls().empty());
  EXPECT_EQ(win->InvalidRect(), Rect(0, 20, 286, 186));
  Settle();

  grid->BackgroundData().Picture().Bitmap().SetSize(8, 8);
  grid->BackgroundData().SetVisible(true);
  Settle();
  grid->SetTopPos(100);
  EXPECT_TRUE(win->Scrolls().empty());
  EXPECT_TRUE(win->WholeInvalidated());
}

TEST_F(GridBaseRepaint, PendingRepaintIsNotMovedAsIfItWereCurrent) {
  Settle();
  grid->SetCurCell(3, 3);  // invalidates two cells, no paint yet
  grid->SetTopPos(20);
  // The fake window cannot paint on Update, so the whole scrolled part is repainted instead.
  EXPECT_TRUE(win->Scrolls().empty());
  EXPECT_GE(win->UpdateCalls(), 1);
  EXPECT_TRUE(win->InvalidRect().Contains(Rect(0, 20, 286, 186)));
}

TEST_F(GridBaseRepaint, ResizingTheWindowMovesTheBarsAndRepaints) {
  win->ResizeBy(500, 400);
  EXPECT_EQ(grid->ClientWidth(), 500);
  EXPECT_TRUE(win->WholeInvalidated());
  EXPECT_TRUE(grid->ScrollBarShowing(H::sbHorizontal));  // 840 > 500
  EXPECT_TRUE(grid->ScrollBarShowing(H::sbVertical));    // 2020 > 400
  EXPECT_EQ(grid->VertScrollBarPanel().BoundsRect(), Rect(500 - kBar, 0, 500, 400 - kBar));
}

}  // namespace
}  // namespace ox
