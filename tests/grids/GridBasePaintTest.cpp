// Base grid painting on the recording canvas: the order of the areas, grid lines owned by their
// cells, the contra boundary lines, empty space and extended lines, margins and their corners,
// the background picture's placements, paint locking and buffered paint; a grid emptied of
// columns or rows; ten million rows (paint cost by what shows) and a scroll range beyond 2^31
// pixels on the 32-bit bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "GridBaseTestKit.h"
#include "orvex/platform/gui/Bitmap.h"

namespace ox {
namespace {

using gridtest::CellColor;
using gridtest::GridFixture;
using testkit::OpKind;

// Logs the cells in the order they are drawn, and paints margins by side.
class OrderGrid : public gridtest::TestGrid {
 public:
  using TestGrid::TestGrid;
  std::vector<TGridCoord> order;

 protected:
  void DrawCell(TCanvas& c, std::int32_t col, std::int32_t row, const TRect& r, TGridDrawStateOx s) override {
    order.push_back({col, row});
    TestGrid::DrawCell(c, col, row, r, s);
  }
  void DrawOutBoundaryData(TCanvas& c, TGridOutBoundarySideOx side, const TRect& r) override {
    static const TColor colors[] = {clRed, clLime, clBlue, clYellow};
    c.Brush().SetColor(colors[static_cast<int>(side)]);
    c.FillRect(r);
  }
};

class GridBasePaint : public GridFixture {
 protected:
  OrderGrid* og = nullptr;
  void SetUp() override {
    GridFixture::SetUp();
    // Swap in the logging grid with the same placement.
    delete grid;
    og = new OrderGrid(&*form);
    grid = og;
    grid->SetBorderStyle(TBorderStyle::bsNone);
    grid->SetParent(&*form);
    grid->SetBounds(0, 0, kW, kH);
    win = &fake->Window(*grid);
    Settle();
  }
};

TEST_F(GridBasePaint, AreasPaintInOrderEachCellOnce) {
  Shape(8, 10, 30, 16, 2, 2);
  grid->SetFrozenColCount(1);
  grid->SetContraColCount(2);
  grid->SetContraRowCount(1);
  grid->SetLeftPos(7);
  grid->SetTopPos(5);
  og->order.clear();
  win->Paint();
  auto area = [&](const TGridCoord& c) {
    auto part = [](const TGridAxisDataOx& a, int i) { return i < a.FixedCelCount() ? 0 : i < a.CelCount() ? 1 : 2; };
    int h = part(grid->HorzAxis(), c.X), v = part(grid->VertAxis(), c.Y);
    // (fixed, fixed) (rolling, fixed) (fixed, rolling) (rolling, rolling) (contra cols) (contra rows) (contra x contra)
    if (h == 2 && v == 2) return 6;
    if (v == 2) return 5;
    if (h == 2) return 4;
    return h + 2 * v;
  };
  ASSERT_FALSE(og->order.empty());
  std::map<std::pair<int, int>, int> seen;
  int last = 0;
  for (const TGridCoord& c : og->order) {
    EXPECT_GE(area(c), last) << c.X << "," << c.Y;
    last = area(c);
    ++seen[{c.X, c.Y}];
  }
  EXPECT_EQ(last, 6);
  for (auto& [cell, n] : seen) EXPECT_EQ(n, 1) << cell.first << "," << cell.second;
  // Exactly the cells that show: every cell with a visible rectangle was drawn.
  int showing = 0;
  for (int c = 0; c < grid->HorzAxis().FullCelCount(); ++c)
    for (int r = 0; r < grid->VertAxis().FullCelCount(); ++r)
      if (!grid->CellRect(c, r).IsEmpty()) ++showing;
  EXPECT_EQ(static_cast<int>(seen.size()), showing);
}

TEST_F(GridBasePaint, LinesBelongToTheirCellsAndBoundariesToTheContraArea) {
  Shape(4, 4, 40, 20);
  grid->SetContraColCount(1);
  grid->SetGridLineColor(clGreen);
  grid->SetFixedLineColor(clMaroon);
  auto c = win->Paint();
  // Cell (1, 1) spans [40, 80) x [20, 40): its last column and row of pixels are its lines.
  EXPECT_EQ(c->ColorAt({78, 30}), CellColor(1, 1));
  EXPECT_EQ(c->ColorAt({79, 30}), clGreen);
  EXPECT_EQ(c->ColorAt({50, 39}), clGreen);
  EXPECT_EQ(c->ColorAt({39, 30}), clMaroon);  // fixed column
  // The contra boundary line, then the contra column.
  int cs = grid->HorzAxis().ContraStart();
  EXPECT_EQ(c->ColorAt({cs, 10}), clMaroon);
  EXPECT_EQ(c->ColorAt({cs, 150}), clMaroon);  // through the empty rows too
  EXPECT_EQ(c->ColorAt({cs + 5, 30}), CellColor(4, 1));
  // Right of the last column and below the last row: the grid colour, no lines.
  TColor window = TCanvas::Resolve(clWindow);
  EXPECT_EQ(c->ColorAt({170, 30}), window);
  EXPECT_EQ(c->ColorAt({79, 150}), window);
  grid->SetOptions(grid->Options() + TGridOptionOx::goExtendVertLinesOx);
  c = win->Paint();
  EXPECT_EQ(c->ColorAt({79, 150}), clGreen);
  EXPECT_EQ(c->ColorAt({78, 150}), window);
  EXPECT_EQ(c->ColorAt({39, 150}), clMaroon);
  // Without the options no lines are drawn and cells take the whole rectangle.
  grid->SetOptions({});
  c = win->Paint();
  EXPECT_EQ(c->ColorAt({79, 30}), CellColor(1, 1));
  EXPECT_EQ(c->ColorAt({grid->HorzAxis().ContraStart(), 30}), CellColor(4, 1));
}

TEST_F(GridBasePaint, MarginsPaintByTheirCornerPriority) {
  Shape(3, 3, 20, 20);
  grid->OutBoundaryData().SetLeftIndent(10);
  grid->OutBoundaryData().SetTopIndent(10);
  grid->OutBoundaryData().SetRightIndent(5);
  grid->OutBoundaryData().SetBottomIndent(5);
  auto c = win->Paint();
  // Horizontal priority: the top strip takes the top-left corner.
  EXPECT_EQ(c->ColorAt({2, 2}), clLime);
  EXPECT_EQ(c->ColorAt({2, 50}), clRed);
  EXPECT_EQ(c->ColorAt({50, 2}), clLime);
  grid->OutBoundaryData().SetTopLeftCornerPriority(TCornerDrawPriorityOx::crpVerticalDataPriorityOx);
  c = win->Paint();
  EXPECT_EQ(c->ColorAt({2, 2}), clRed);
  // Right and bottom margins are what is left of the client area.
  EXPECT_EQ(c->ColorAt({kW - 1, 50}), clBlue);
  EXPECT_EQ(c->ColorAt({50, kH - 1}), clYellow);
}

TEST_F(GridBasePaint, EveryPixelIsPaintedAndPartsRepaintAlike) {
  // A full paint covers the client area; a paint of any part gives those pixels the same
  // colours as the full one.
  Shape(9, 30, 37, 19);
  grid->SetContraRowCount(1);
  grid->OutBoundaryData().SetRightIndent(4);
  grid->SetLeftPos(21);
  auto full = win->Paint();
  for (int y = 0; y < kH; y += 3)
    for (int x = 0; x < kW; x += 3) ASSERT_TRUE(full->FillColorAt({x, y}).has_value()) << x << "," << y;
  TRect part{45, 30, 170, 120};
  auto some = win->Paint(part);
  for (int y = part.Top; y < part.Bottom; y += 2)
    for (int x = part.Left; x < part.Right; x += 2)
      ASSERT_EQ(some->ColorAt({x, y}, clBlack), full->ColorAt({x, y})) << x << "," << y;
}

TEST_F(GridBasePaint, BackgroundPicturePlacements) {
  TGridBackgroundDataOx bg;
  bg.Picture().Bitmap().SetSize(40, 20);
  const TRect area{0, 0, 200, 100};
  struct Case {
    TImagePlacementOx p;
    TRect r;
  };
  using P = TImagePlacementOx;
  const Case cases[] = {
      {P::ipTopLeftOx, {0, 0, 40, 20}},          {P::ipTopCenterOx, {80, 0, 120, 20}},
      {P::ipTopRightOx, {160, 0, 200, 20}},      {P::ipCenterLeftOx, {0, 40, 40, 60}},
      {P::ipCenterCenterOx, {80, 40, 120, 60}},  {P::ipCenterRightOx, {160, 40, 200, 60}},
      {P::ipBottomLeftOx, {0, 80, 40, 100}},     {P::ipBottomCenterOx, {80, 80, 120, 100}},
      {P::ipBottomRightOx, {160, 80, 200, 100}}, {P::ipFillOx, {0, 0, 200, 100}},
      {P::ipReduceFitOx, {80, 40, 120, 60}},     {P::ipFitOx, {0, 0, 200, 100}},
      {P::ipStretchOx, {0, 0, 200, 100}},        {P::ipTileOx, {0, 0, 40, 20}},
  };
  for (const Case& c : cases) {
    bg.SetPlacement(c.p);
    EXPECT_EQ(bg.PictureRect(area), c.r) << static_cast<int>(c.p);
  }
  // Proportions kept: a 40 x 20 picture fitted into 100 x 100 is 100 x 50, filled 200 x 100.
  bg.SetPlacement(P::ipFitOx);
  EXPECT_EQ(bg.PictureRect({0, 0, 100, 100}), Rect(0, 25, 100, 75));
  bg.SetPlacement(P::ipFillOx);
  EXPECT_EQ(bg.PictureRect({0, 0, 100, 100}), Rect(-50, 0, 150, 100));
  bg.SetPlacement(P::ipReduceFitOx);
  EXPECT_EQ(bg.PictureRect({0, 0, 20, 20}), Rect(0, 5, 20, 15));
  bg.SetHorzMargin(10);
  bg.SetPlacement(P::ipTopLeftOx);
  EXPECT_EQ(bg.PictureRect(area), Rect(10, 0, 50, 20));
}

TEST_F(GridBasePaint, BackgroundIsPaintedFirstAndTiles) {
  Shape(3, 3, 20, 20);
  grid->BackgroundData().Picture().Bitmap().SetSize(30, 30);
  grid->BackgroundData().SetPlacement(TImagePlacementOx::ipTileOx);
  grid->BackgroundData().SetVisible(true);
  auto c = win->Paint();
  auto images = c->OpsOfKind(OpKind::Bitmap);
  // 300 x 200 in 30 x 30 tiles: 10 x 7.
  EXPECT_EQ(images.size(), 70u);
  ASSERT_FALSE(images.empty());
  auto firstFill = std::find_if(c->Ops().begin(), c->Ops().end(), [](const testkit::RecordedOp& op) {
    return op.Kind == OpKind::Bitmap;
  });
  // Only the background fill comes before the pictures.
  EXPECT_LE(firstFill - c->Ops().begin(), 1);
  // A repaint of a part draws only the tiles it meets.
  c = win->Paint(Rect(35, 35, 50, 50));
  EXPECT_EQ(c->OpsOfKind(OpKind::Bitmap).size(), 1u);
}

TEST_F(GridBasePaint, LockedPaintDrawsNothingAndUnlockRepaints) {
  grid->LockPaint();
  grid->LockPaint();
  auto c = win->Paint();
  EXPECT_TRUE(c->Ops().empty());
  grid->UnlockPaint();
  EXPECT_TRUE(win->Invalidations().empty());
  grid->UnlockPaint();
  EXPECT_TRUE(win->WholeInvalidated());
  c = win->Paint();
  EXPECT_FALSE(c->Ops().empty());
}

TEST_F(GridBasePaint, BufferedPaintShowsTheSamePicture) {
  Shape(9, 30, 37, 19);
  grid->SetLeftTopPos(13, 17);
  Settle();
  auto direct = win->Paint();
  grid->SetBufferedPaint(true);
  // The recording canvas brings the off-screen operations along with the copied bitmap.
  auto buffered = win->Paint();
  EXPECT_TRUE(buffered->OpsOfKind(OpKind::Bitmap).empty());
  ASSERT_FALSE(buffered->Ops().empty());
  for (int y = 0; y < kH; y += 4)
    for (int x = 0; x < kW; x += 4)
      ASSERT_EQ(buffered->ColorAt({x, y}), direct->ColorAt({x, y})) << x << "," << y;
}

// ---- Empty axes and large ones --------------------------------------------------------------

TEST_F(GridBasePaint, NoColumnsOrRowsPaintsEmptyAndKeepsValidCounts) {
  Shape(5, 5, 40, 20);
  grid->SetContraColCount(1);
  grid->SetFrozenColCount(1);
  grid->SetColCount(0);
  EXPECT_EQ(grid->ColCount(), 0);
  EXPECT_EQ(grid->FixedColCount(), 0);
  EXPECT_EQ(grid->FrozenColCount(), 0);
  EXPECT_EQ(grid->ContraColCount(), 0);
  EXPECT_EQ(grid->HorzAxis().RolCelCount(), 1);
  EXPECT_FALSE(grid->ScrollBarShowing(TScrollBarKind::sbHorizontal));
  og->order.clear();
  auto c = win->Paint();
  EXPECT_TRUE(og->order.empty());
  EXPECT_EQ(c->ColorAt({150, 100}), TCanvas::Resolve(clWindow));
  EXPECT_EQ(grid->MouseCoord(10, 10), (TGridCoord{-1, 0}));
  EXPECT_TRUE(grid->CellRect(0, 0).IsEmpty());
  win->Click(10, 30);  // nothing to hit, nothing happens
  EXPECT_EQ(grid->GridState(), TGridStateOx::gsNormalOx);
  EXPECT_THROW(grid->SetContraColCount(1), EInvalidGridOperationOx);
  EXPECT_THROW(grid->SetColCount(-1), EInvalidGridOperationOx);

  grid->SetRowCount(0);
  EXPECT_EQ(grid->RowCount(), 0);
  c = win->Paint();
  EXPECT_TRUE(og->order.empty());

  // Columns come back with the default width; fewer cells than fixed lower the fixed count.
  grid->SetColCount(3);
  EXPECT_EQ(grid->ColCount(), 3);
  EXPECT_EQ(grid->ColWidths(0), 40);
  grid->SetRowCount(4);
  grid->SetFixedRowCount(2);
  grid->SetRowCount(2);
  EXPECT_EQ(grid->FixedRowCount(), 1);
  EXPECT_EQ(grid->RowCount(), 2);
  win->Paint();
  EXPECT_FALSE(og->order.empty());
}

TEST_F(GridBasePaint, TenMillionRowsPaintOnlyWhatShows) {
  Shape(6, 10'000'001, 45, 18);
  EXPECT_EQ(grid->VertAxis().RolLen(), 10'000'000LL * 18);
  grid->SetTopPos(5'000'000LL * 18 + 7);
  EXPECT_EQ(grid->TopRow(), 1 + 5'000'000);
  og->order.clear();
  win->Paint();
  // (200 - 14 - 18) / 18 rounds up to 10 rolling rows (11 with the partial one), 6 columns, plus
  // the title row.
  EXPECT_LE(og->order.size(), 6u * 13);
  EXPECT_GE(og->order.size(), 6u * 10);
  EXPECT_EQ(grid->MouseCoord(100, 18 + 5).Y, 1 + 5'000'000);
  // Uniform rows keep no per-row arrays.
  EXPECT_LT(grid->VertAxis().HeapBytes(), 4096u);
}

TEST_F(GridBasePaint, ScrollRangeBeyondTwoToTheThirtyFirstMapsOntoTheBar) {
  // 100 million rows of 22 px: 2.2e9 pixels.
  Shape(4, 100'000'001, 50, 22);
  const std::int64_t len = 100'000'000LL * 22;
  testkit::FakeWindow& bar = BarWindow(TScrollBarKind::sbVertical);
  std::int64_t page = grid->VertAxis().RolClientLen();
  EXPECT_EQ(bar.ScrollParams(), (TScrollParams{0, 0, len - 1, page}));
  TScrollRangeMap map(bar.ScrollParams());
  ASSERT_TRUE(map.Scaled());
  // The thumb at the end of the track is the last page, exactly.
  bar.ScrollAction(TScrollCode::scTrack, map.FromSteps(map.StepMax()));
  EXPECT_EQ(grid->TopPos(), len - page);
  EXPECT_EQ(TScrollRangeMap(bar.ScrollParams()).ToSteps(bar.ScrollParams().Position), map.StepMax());
  // Stepping back line by line the thumb never jumps: a line of 8 px is under 4 steps of 2.2 px,
  // and it never moves forward.
  int prev = map.StepMax();
  for (int i = 0; i < 200; ++i) {
    bar.ScrollAction(TScrollCode::scLineUp);
    TScrollRangeMap m(bar.ScrollParams());
    int s = m.ToSteps(bar.ScrollParams().Position);
    EXPECT_LE(s, prev);
    EXPECT_GE(s, prev - 4);
    prev = s;
  }
  EXPECT_EQ(grid->TopPos(), len - page - 200 * grid->VertAxis().GetScrollStep());
  // Every thumb place maps into range and comes back to the same place.
  for (int steps : {0, 1, 12345, map.StepMax() / 2, map.StepMax() - 1}) {
    bar.ScrollAction(TScrollCode::scTrack, map.FromSteps(steps));
    EXPECT_EQ(TScrollRangeMap(bar.ScrollParams()).ToSteps(grid->TopPos()), steps);
    EXPECT_LE(grid->TopPos(), len - page);
  }
}

}  // namespace
}  // namespace ox
