// Repaint equivalence of the data grid on a real Qt window (offscreen): after every step of a
// random session of clicks on cells and on the indicator, arrow and page keys, wheel notches,
// column resizes by mouse and cursor moves by program, the pixels the window shows must equal a
// fresh full paint of the same state. A move that forgets to invalidate a row leaves a stale
// marker or highlight on screen and fails here (issue 15: the current-record mark stayed on
// rows 5 and 10 after clicking 5, 10 and 15). Runs in record-buffer and in view mode, on the
// real window and on a replayed screen that moves pixels for every scroll as a window system may.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>
#include <string>

#include "DBGridTestKit.h"
#include "grids/GridBaseTestKit.h"
#include "kit/PixelCheck.h"
#include "orvex/platform/gui/Application.h"
#include "orvex/platform/gui/Bitmap.h"
#include "orvex/platform/gui/Platform.h"

namespace ox {
namespace {

using dbgridtest::FillTable;

struct RepaintMode {
  const char* name;
  bool viewMode;
  unsigned seed;
};

class DBGridRepaint : public ::testing::TestWithParam<RepaintMode> {};

// First differing pixel, or empty when the pictures are equal.
String FirstDifference(const TBitmap& a, const TBitmap& b, int& count) {
  count = 0;
  String first;
  if (a.Width() != b.Width() || a.Height() != b.Height()) {
    count = 1;
    return "sizes differ";
  }
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.PixelARGB(x, y) != b.PixelARGB(x, y) && count++ == 0)
        first = "(" + std::to_string(x) + "," + std::to_string(y) + ")";
  return first;
}

// Sets the grid up over `table` the way both screens use it.
void SetUpGrid(TDBGridOx& grid, TDataSource& source, bool viewMode) {
  grid.SetBounds(0, 0, 440, 280);
  grid.Font().SetName("DejaVu Sans");
  grid.Font().SetSize(9);
  grid.SetTryUseMemTableInt(viewMode);
  grid.SetOptions(grid.Options() - TDBGridOption::dgEditing);
  grid.SetIndicatorOptions({TDBGridOxIndicatorOption::gioShowRowIndicatorOx, TDBGridOxIndicatorOption::gioShowRecNoOx});
  grid.SetOddRowColor(RGBColor(236, 242, 250));
  grid.SetDataSource(&source);
}

// Runs `steps` random steps on the grid through the platform's input path and the dataset;
// after each, `settle` lets the window catch up and `compare` returns the difference between
// what it shows and a fresh paint (empty when equal). Returns the number of cursor moves.
int RunSession(TDBGridOx& grid, TMemTableOx& table, unsigned seed, int steps, const std::function<void()>& settle,
               const std::function<String()>& compare) {
  std::mt19937 rng(seed);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto clickAt = [&](TPoint p) {
    Platform().SendMouse(grid, TMouseAction::maDown, TMouseButton::mbLeft, {TShiftStateItem::ssLeft}, p);
    Platform().SendMouse(grid, TMouseAction::maUp, TMouseButton::mbLeft, {}, p);
  };
  // A row whose cell lies wholly in the data area (a click on a half-shown row scrolls).
  auto visibleDataRow = [&]() -> std::int32_t {
    const std::int32_t first = grid.TopDataOffset() + grid.VertAxis().RolStartVisCel();
    const std::int32_t last = grid.TopDataOffset() + grid.VertAxis().RolLastVisCel();
    return pick(first, std::max(first, last));
  };
  const Word keys[] = {VK_UP, VK_DOWN, VK_PRIOR, VK_NEXT, VK_DOWN, VK_UP};
  int moves = 0;
  for (int step = 0; step < steps; ++step) {
    const int before = table.RecNo();
    String what;
    switch (pick(0, 7)) {
      case 0:
      case 1: {
        const std::int32_t row = visibleDataRow();
        const std::int32_t col = pick(1, std::max(1, grid.ColCount() - 1));
        TRect r = grid.CellRect(col, row);
        if (r.IsEmpty()) continue;
        what = "click cell " + std::to_string(col) + "," + std::to_string(row);
        clickAt(r.CenterPoint());
        break;
      }
      case 2: {
        const std::int32_t row = visibleDataRow();
        TRect r = grid.CellRect(0, row);
        if (r.IsEmpty()) continue;
        what = "click indicator row " + std::to_string(row);
        clickAt(r.CenterPoint());
        break;
      }
      case 3: {
        Word key = keys[pick(0, 5)];
        what = "key " + std::to_string(key);
        Platform().SendKey(grid, key, {}, 0);
        break;
      }
      case 4: {
        int delta = pick(0, 1) ? 120 : -120;
        what = "wheel " + std::to_string(delta);
        TControlDispatch::MouseWheel(grid, {}, delta, grid.CellRect(2, grid.TopDataOffset()).CenterPoint());
        break;
      }
      case 5: {
        // Drag the right edge of a title by the mouse.
        const std::int32_t col = pick(1, std::min(3, grid.ColCount() - 1));
        TRect t = grid.CellRect(col, 0);
        if (t.IsEmpty()) continue;
        const int dx = pick(-25, 25);
        const TPoint from{t.Right - 1, t.Top + t.Height() / 2}, to{t.Right - 1 + dx, from.Y};
        what = "resize column " + std::to_string(col) + " by " + std::to_string(dx);
        Platform().SendMouse(grid, TMouseAction::maDown, TMouseButton::mbLeft, {TShiftStateItem::ssLeft}, from);
        Platform().SendMouse(grid, TMouseAction::maMove, TMouseButton::mbLeft, {TShiftStateItem::ssLeft}, to);
        Platform().SendMouse(grid, TMouseAction::maUp, TMouseButton::mbLeft, {}, to);
        break;
      }
      case 6: {
        const int by = pick(-12, 12);
        what = "MoveBy " + std::to_string(by);
        table.MoveBy(by);
        break;
      }
      case 7: {
        // Mostly near the current record, now and then far away.
        const int to = pick(0, 3) ? std::clamp(table.RecNo() + pick(-8, 8), 1, table.RecordCount())
                                  : pick(1, table.RecordCount());
        what = "RecNo " + std::to_string(to);
        table.SetRecNo(to);
        break;
      }
    }
    if (table.RecNo() != before) ++moves;
    settle();
    const String diff = compare();
    if (!diff.empty()) {
      ADD_FAILURE() << "step " << step << ": " << what << ": " << diff;
      break;
    }
  }
  return moves;
}

// The real window: what Qt's screen holds against a fresh render of the widget.
TEST_P(DBGridRepaint, ShownPixelsEqualAFreshPaintAfterEveryStep) {
  const RepaintMode mode = GetParam();
  TMemTableOx table;
  TDataSource source;
  FillTable(table, 300);
  source.SetDataSet(&table);
  TForm form;
  form.SetBounds(0, 0, 460, 300);
  auto* grid = new TDBGridOx(&form);
  grid->SetParent(&form);
  SetUpGrid(*grid, source, mode.viewMode);
  form.Show();
  grid->SetFocus();
  ASSERT_EQ(grid->ViewMode(), mode.viewMode);
  auto settle = [] {
    for (int i = 0; i < 4; ++i) Application().ProcessMessages();
  };
  settle();
  TBitmap shown, fresh;
  ASSERT_TRUE(grid->Peer() && grid->Peer()->GrabShownImage(shown)) << "the backend cannot read a window's pixels";
  auto compare = [&]() -> String {
    if (!grid->Peer()->GrabShownImage(shown) || !grid->Peer()->GrabImage(fresh)) return "no picture";
    int diff = 0;
    String first = FirstDifference(shown, fresh, diff);
    if (!diff) return String();
    return std::to_string(diff) + " pixels differ, first at " + first + "; shown " +
           testkit::SaveForInspection(shown, String("repaint-shown-") + mode.name) + ", fresh " +
           testkit::SaveForInspection(fresh, String("repaint-fresh-") + mode.name);
  };
  // The session really moved the cursor about.
  EXPECT_GT(RunSession(*grid, table, mode.seed, 300, settle, compare), 100);
  grid->SetDataSource(nullptr);
}

// A window system that moves pixels when asked to scroll (Qt repaints a scrolled child widget
// instead): the moved pixels plus the repainted rectangles must equal a fresh paint.
TEST_P(DBGridRepaint, MovedPixelsPlusRepaintsEqualAFreshPaintAfterEveryStep) {
  const RepaintMode mode = GetParam();
  constexpr int kW = 440, kH = 280;
  // The bitmaps draw through the Qt canvas: open them before the fake platform takes over.
  TBitmap screenBmp(kW, kH), freshBmp(kW, kH);
  TCanvas& screenCanvas = screenBmp.Canvas();
  TCanvas& freshCanvas = freshBmp.Canvas();
  testkit::FakePlatformScope fake;
  fake->SetScrollBarSize(15);
  TMemTableOx table;
  TDataSource source;
  FillTable(table, 300);
  source.SetDataSet(&table);
  std::optional<TForm> form;
  form.emplace();
  form->SetBounds(0, 0, 600, 400);
  auto* grid = new TDBGridOx(&*form);
  grid->SetBorderStyle(TBorderStyle::bsNone);
  grid->SetParent(&*form);
  SetUpGrid(*grid, source, mode.viewMode);
  form->Show();
  grid->SetFocus();
  testkit::FakeWindow& win = fake->Window(*grid);
  gridtest::ReplayScreen screen(screenBmp, screenCanvas);
  win.Invalidate(nullptr);
  int blits = 0;
  auto settle = [&] {
    blits += static_cast<int>(win.Scrolls().size());
    screen.Pump(win);
  };
  settle();
  auto compare = [&]() -> String {
    freshBmp.Fill(0xFF000000);
    win.PaintOn(freshCanvas, TRect{0, 0, kW, kH});
    win.ClearLog();
    int diff = 0;
    String first = FirstDifference(screenBmp, freshBmp, diff);
    if (!diff) return String();
    return std::to_string(diff) + " pixels differ, first at " + first + "; screen " +
           testkit::SaveForInspection(screenBmp, String("replay-screen-") + mode.name) + ", fresh " +
           testkit::SaveForInspection(freshBmp, String("replay-fresh-") + mode.name);
  };
  EXPECT_GT(RunSession(*grid, table, mode.seed, 300, settle, compare), 100);
  // Some steps really moved pixels: the comparison is not won by repainting everything.
  EXPECT_GT(blits, 10);
  grid->SetDataSource(nullptr);
  form.reset();
  source.SetDataSet(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Modes, DBGridRepaint,
                         ::testing::Values(RepaintMode{"buffer", false, 15}, RepaintMode{"buffer_b", false, 1505},
                                           RepaintMode{"view", true, 15}, RepaintMode{"view_b", true, 1505}),
                         [](const ::testing::TestParamInfo<RepaintMode>& i) { return i.param.name; });

}  // namespace
}  // namespace ox
