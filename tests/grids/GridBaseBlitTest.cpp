// Scrolling by moving pixels, checked the strongest way: a screen kept the way a window system
// keeps it (scrolls move its pixels, invalidated rectangles are repainted through the grid's
// paint) must equal a fresh full paint of the grid, pixel for pixel, after every step of a
// scripted session of scrolls, wheel turns, bar actions, resizes and column moves. Both are real
// pixels from the Qt canvas (DejaVu Sans, offscreen), text included; every scroll path runs in
// both reading directions and both step modes.
#include <gtest/gtest.h>

#include <functional>

#include "GridBaseTestKit.h"
#include "kit/PixelCheck.h"

namespace ox {
namespace {

using gridtest::ReplayScreen;
using gridtest::TestGrid;
using C = TScrollCodeOx;
using K = TScrollBarKind;
const TShiftState kLeft{TShiftStateItem::ssLeft};

struct BlitMode {
  const char* name;
  bool rtl;
  bool smooth;
};

class GridBaseBlit : public ::testing::TestWithParam<BlitMode> {};

TEST_P(GridBaseBlit, MovedPixelsPlusRepaintedStripsEqualAFreshPaint) {
  constexpr int kW = 330, kH = 230;
  // The bitmaps draw through the Qt canvas: open them before the fake platform takes over.
  TBitmap screenBmp(kW, kH), freshBmp(kW, kH);
  TCanvas& screenCanvas = screenBmp.Canvas();
  TCanvas& freshCanvas = freshBmp.Canvas();
  testkit::FakePlatformScope fake;
  fake->SetScrollBarSize(15);
  TForm form;
  form.SetBounds(0, 0, 500, 400);
  auto* grid = new TestGrid(&form);
  grid->withText = true;
  grid->Font().SetName("DejaVu Sans");
  grid->Font().SetSize(8);
  grid->SetBorderStyle(TBorderStyle::bsNone);
  grid->SetParent(&form);
  grid->SetBounds(0, 0, kW, kH);
  grid->SetBiDiMode(GetParam().rtl ? TBiDiMode::bdRightToLeft : TBiDiMode::bdLeftToRight);
  grid->HorzScrollBar().SetSmoothStep(GetParam().smooth);
  grid->VertScrollBar().SetSmoothStep(GetParam().smooth);
  grid->SetOptions(grid->Options() + TGridOptionOx::goExtendVertLinesOx);
  grid->BeginUpdateBoundaries();
  grid->SetColCount(30);
  grid->SetRowCount(400);
  grid->SetFixedColCount(2);
  grid->SetFrozenColCount(1);
  grid->SetContraColCount(1);
  grid->SetContraRowCount(1);
  for (int c = 0; c < 31; ++c) grid->SetColWidths(c, 31 + (c * 7) % 23);
  for (int r = 0; r < 401; ++r) grid->SetRowHeights(r, 14 + (r * 5) % 13);
  grid->SetRowHeights(7, 0);
  grid->EndUpdateBoundaries();
  form.Show();
  testkit::FakeWindow& win = fake->Window(*grid);
  testkit::FakeWindow& vbar = fake->Window(grid->VertScrollBarPanel().ScrollBar());
  testkit::FakeWindow& hbar = fake->Window(grid->HorzScrollBarPanel().ScrollBar());
  TRect client{0, 0, kW, kH};

  ReplayScreen screen(screenBmp, screenCanvas);
  win.Invalidate(nullptr);
  screen.Pump(win);

  auto titleX = [&](int col) { return grid->CellRect(col, 0).CenterPoint().X; };
  auto endX = [&](int col) {
    TRect r = grid->CellRect(col, 0);
    return GetParam().rtl ? r.Left : r.Right;
  };
  struct Step {
    const char* name;
    std::function<void()> act;
  };
  const std::vector<Step> script = {
      {"top pos +7", [&] { grid->SetTopPos(grid->TopPos() + 7); }},
      {"wheel down", [&] { win.Wheel(-120); }},
      {"wheel down x3", [&] { win.Wheel(-360); }},
      {"wheel up", [&] { win.Wheel(120); }},
      {"page down", [&] { grid->ScrollCommand(K::sbVertical, C::scPageDownOx); }},
      {"bar line down", [&] { vbar.ScrollAction(TScrollCode::scLineDown); }},
      {"bar line up", [&] { vbar.ScrollAction(TScrollCode::scLineUp); }},
      {"left pos +13", [&] { grid->SetLeftPos(grid->LeftPos() + 13); }},
      {"horz line down", [&] { grid->ScrollCommand(K::sbHorizontal, C::scLineDownOx); }},
      {"horz bar line", [&] { hbar.ScrollAction(TScrollCode::scLineDown); }},
      {"horz page", [&] { grid->ScrollCommand(K::sbHorizontal, C::scPageDownOx); }},
      {"horz to the end", [&] { grid->ScrollCommand(K::sbHorizontal, C::scBottomOx); }},
      {"horz back a line", [&] { grid->ScrollCommand(K::sbHorizontal, C::scLineUpOx); }},
      {"horz back a page", [&] { grid->ScrollCommand(K::sbHorizontal, C::scPageUpOx); }},
      {"resize column by mouse",
       [&] {
         int x = endX(4);
         win.MouseDown(x, 5, kLeft);
         win.MouseMove(x + (GetParam().rtl ? -17 : 17), 5, kLeft);
         win.MouseUp(x + (GetParam().rtl ? -17 : 17), 5);
       }},
      {"horz line after resize", [&] { grid->ScrollCommand(K::sbHorizontal, C::scLineDownOx); }},
      {"move column by mouse",
       [&] {
         win.MouseDown(titleX(5), 5, kLeft);
         win.MouseMove(titleX(7), 5, kLeft);
         win.MouseUp(titleX(7), 5);
       }},
      {"horz track", [&] { hbar.ScrollAction(TScrollCode::scTrack, 37); }},
      {"vert track", [&] { vbar.ScrollAction(TScrollCode::scTrack, 2001); }},
      {"row height", [&] { grid->SetRowHeights(grid->TopRow() + 1, 40); }},
      {"wheel after height", [&] { win.Wheel(-120); }},
      {"current cell then scroll",
       [&] {
         grid->SetCurCell(grid->LeftCol() + 1, grid->TopRow() + 2);
         grid->SetTopPos(grid->TopPos() + 5);
       }},
      {"vert to the end", [&] { grid->ScrollCommand(K::sbVertical, C::scBottomOx); }},
      {"vert line up at the end", [&] { grid->ScrollCommand(K::sbVertical, C::scLineUpOx); }},
      {"both at once", [&] { grid->SetLeftTopPos(3, 3); }},
      {"vert long jump", [&] { grid->SetTopPos(grid->TopPos() + 1000); }},
      {"window narrower", [&] { win.ResizeBy(kW - 40, kH); }},
      {"horz after resize", [&] { grid->ScrollCommand(K::sbHorizontal, C::scLineDownOx); }},
      {"vert top", [&] { vbar.ScrollAction(TScrollCode::scTop); }},
  };
  int realScrolls = 0;
  for (const Step& step : script) {
    SCOPED_TRACE(step.name);
    step.act();
    realScrolls += static_cast<int>(win.Scrolls().size());
    screen.Pump(win);
    freshBmp.Fill(0xFF000000);
    win.PaintOn(freshCanvas, TRect::Intersect(client, grid->ClientRect()));
    // Only the window's current client area counts.
    TBitmap a, b;
    a.SetSize(grid->ClientWidth(), grid->ClientHeight());
    b.SetSize(grid->ClientWidth(), grid->ClientHeight());
    for (int y = 0; y < a.Height(); ++y)
      for (int x = 0; x < a.Width(); ++x) {
        a.SetPixelARGB(x, y, screenBmp.PixelARGB(x, y));
        b.SetPixelARGB(x, y, freshBmp.PixelARGB(x, y));
      }
    int diff = 0;
    std::string why = gridtest::ComparePixels(a, b, &diff);
    if (diff) {
      ADD_FAILURE() << why << "; screen " << testkit::SaveForInspection(screenBmp, "blit-screen") << ", fresh "
                    << testkit::SaveForInspection(freshBmp, "blit-fresh");
      break;
    }
  }
  // Most steps really moved pixels; the comparison is not won by repainting everything.
  EXPECT_GE(realScrolls, 12);
  // Something was drawn at all: the picture holds cells of several colours and text.
  EXPECT_GT(testkit::CountDifferent(freshBmp, client, gridtest::CellColor(3, 3)), kW * kH / 2);
}

INSTANTIATE_TEST_SUITE_P(Modes, GridBaseBlit,
                         ::testing::Values(BlitMode{"ltr_smooth", false, true}, BlitMode{"ltr_cell", false, false},
                                           BlitMode{"rtl_smooth", true, true}, BlitMode{"rtl_cell", true, false}),
                         [](const ::testing::TestParamInfo<BlitMode>& i) { return i.param.name; });

}  // namespace
}  // namespace ox
