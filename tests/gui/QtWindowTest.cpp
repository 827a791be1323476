// Controls on real Qt widgets (offscreen): exceptions thrown from a paint and from a key handler
// reach the application's handler and the program goes on; mouse input arrives as clicks and
// double clicks, and in a panel's strip as strip events; bitmaps round-trip through PNG files.
#include <gtest/gtest.h>

#include "kit/GuiPrint.h"
#include "kit/TempDir.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/gui/Application.h"
#include "orvex/platform/gui/Bitmap.h"
#include "orvex/platform/gui/Canvas.h"
#include "orvex/platform/gui/Panel.h"
#include "orvex/platform/gui/Timer.h"

namespace ox {
namespace {

// Fails on demand: in Paint while the flag is set, and in KeyDown for the key X. Whatever gets
// through is written to the log.
class Thrower : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  bool throwInPaint = false;
  int paints = 0;
  std::vector<String> log;

 protected:
  // The count goes up before the throw, so a failed paint is counted too and a test can tell that
  // painting was attempted.
  void Paint(TCanvas& canvas, const TRect&) override {
    ++paints;
    canvas.Brush().SetColor(clGreen);
    canvas.FillRect(ClientRect());
    if (throwInPaint) throw EInvalidOperation("paint failed");
  }
  void KeyDown(Word& key, TShiftState) override {
    // Throws before the log line, so X leaves no "key" entry.
    if (key == 'X') throw EDatabaseError("key failed");
    log.push_back("key " + std::to_string(key));
  }
  // The narrowing cast keeps only characters that fit in a char, which is enough for the ASCII
  // letters sent here.
  void KeyPress(char32_t& ch) override { log.push_back(String("char ") + static_cast<char>(ch)); }
  void Click() override { log.push_back("click"); }
  void DblClick() override { log.push_back("dblclick"); }
};

class QtWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // The handler holds a pointer to this fixture, while the application object outlives it.
    // TearDown must therefore remove the handler before the fixture is destroyed.
    Application().OnException = [this](TObject*, const std::exception& e) { errors.push_back(e.what()); };
    form.SetBounds(10, 10, 300, 200);
    // Owned by the form, so the fixture keeps a plain pointer and does not delete it.
    thrower = new Thrower(&form);
    thrower->SetParent(&form);
    thrower->SetBounds(10, 10, 120, 80);
    form.Show();
    // Handles the events that showing the form has queued, so that they do not mix with what a
    // test triggers later.
    Application().ProcessMessages();
  }
  void TearDown() override { Application().OnException = nullptr; }
  std::vector<String> errors;
  // Declared after the error list and so destroyed before it.
  TForm form;
  Thrower* thrower = nullptr;
};

TEST_F(QtWindow, ExceptionsFromPaintAndKeysReachTheHandlerAndTheProgramGoesOn) {
  thrower->throwInPaint = true;
  int before = thrower->paints;
  // Repaint paints before it returns, so the counter and the error list can be checked at once
  // without processing messages.
  thrower->Repaint();
  EXPECT_GT(thrower->paints, before);
  ASSERT_EQ(errors, std::vector<String>{"paint failed"});

  thrower->throwInPaint = false;
  before = thrower->paints;
  thrower->Repaint();
  EXPECT_GT(thrower->paints, before);  // painting still works
  EXPECT_EQ(errors.size(), 1u);

  // The key handler throws, yet the character message still follows. That is why the log starts
  // with "char x" and has no "key 88" before it, while Y gives both "key 89" and "char y".
  Platform().SendKey(*thrower, 'X', {}, U'x');
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[1], "key failed");
  Platform().SendKey(*thrower, 'Y', {}, U'y');
  EXPECT_EQ(thrower->log, (std::vector<String>{"char x", "key 89", "char y"}));
  EXPECT_EQ(errors.size(), 2u);
}

TEST_F(QtWindow, MouseArrivesAsClicksAndDoubleClicks) {
  // A double click arrives as down, up, double click, up. The first release gives the click; the
  // second press gives only the double click, with no second click.
  Platform().SendMouse(*thrower, TMouseAction::maDown, TMouseButton::mbLeft, {}, {5, 5});
  Platform().SendMouse(*thrower, TMouseAction::maUp, TMouseButton::mbLeft, {}, {5, 5});
  Platform().SendMouse(*thrower, TMouseAction::maDoubleClick, TMouseButton::mbLeft, {}, {5, 5});
  Platform().SendMouse(*thrower, TMouseAction::maUp, TMouseButton::mbLeft, {}, {5, 5});
  EXPECT_EQ(thrower->log, (std::vector<String>{"click", "dblclick"}));
  EXPECT_TRUE(errors.empty());
}

TEST_F(QtWindow, PanelStripGetsItsOwnMouseEventsAndChildrenStayInTheClientArea) {
  auto* panel = new TPanel(&form);
  panel->SetParent(&form);
  panel->SetBounds(150, 10, 120, 100);
  panel->SetStripHeight(10);
  auto* inside = new Thrower(&form);
  inside->SetParent(panel);
  inside->SetBounds(0, 0, 30, 30);
  std::vector<TPoint> strip;
  panel->OnStripMouseDown = [&](TObject*, TMouseButton, TShiftState, TPoint p) { strip.push_back(p); };
  Application().ProcessMessages();
  // Just below the client area, in window coordinates 1 + client.
  Platform().SendMouse(*panel, TMouseAction::maDown, TMouseButton::mbLeft, {}, {20, panel->ClientHeight() + 3});
  // SendMouse takes client coordinates, while the strip handler receives window coordinates, so
  // the expected point adds the left and top margins. The panel is 100 high with a bevel of 1 on
  // each side and a strip of 10, which leaves a client height of 88. The y sent is 91, and the
  // handler sees 92.
  Platform().SendMouse(*panel, TMouseAction::maUp, TMouseButton::mbLeft, {}, {20, panel->ClientHeight() + 3});
  TRect m = panel->NonClientMargins();
  ASSERT_EQ(strip.size(), 1u);
  EXPECT_EQ(strip[0], TPoint(20 + m.Left, panel->ClientHeight() + 3 + m.Top));
  EXPECT_TRUE(panel->StripHitTest(strip[0]));
  // A hosted control's client origin sits inside the panel's margins.
  EXPECT_EQ(inside->ClientToScreen({0, 0}), panel->ClientToScreen({0, 0}));
  EXPECT_TRUE(errors.empty());
}

TEST_F(QtWindow, ShowModalRunsTheLoopUntilAResultIsSet) {
  TForm dialog;
  TTimer safety;  // never needed when the loop works; stops a broken one from hanging the suite
  safety.SetInterval(3000);
  // Uses a different result from the posted one, so a timeout shows up as a failed comparison and
  // not as a pass.
  safety.SetOnTimer([&](TObject*) { dialog.SetModalResult(TModalResult::mrAbort); });
  // Posted before ShowModal blocks, so only the modal loop itself can run it. If that loop did not
  // handle posted calls, the result would not arrive.
  Platform().Post([&] { dialog.SetModalResult(TModalResult::mrYes); });
  EXPECT_EQ(dialog.ShowModal(), TModalResult::mrYes);
  EXPECT_FALSE(dialog.Visible());
  EXPECT_TRUE(errors.empty());
}

TEST(QtBitmap, PngFilesRoundTripAndBadFilesFailClearly) {
  testkit::TempDir dir;
  TBitmap b(40, 20);
  b.Canvas().Brush().SetColor(RGBColor(10, 120, 230));
  // Covers only the left half, x from 0 to 19. After loading, the pixel at 5 must have this colour
  // and the one at 30 the white that a new bitmap starts with.
  b.Canvas().FillRect({0, 0, 20, 20});
  b.ReleaseCanvas();
  String path = (dir.Path() / "card.png").string();
  b.SaveToFile(path);
  TBitmap back;
  back.LoadFromFile(path);
  ASSERT_EQ(back.Width(), 40);
  ASSERT_EQ(back.Height(), 20);
  EXPECT_EQ(back.Pixel(5, 5), RGBColor(10, 120, 230));
  EXPECT_EQ(back.Pixel(30, 5), clWhite);
  EXPECT_THROW(back.LoadFromFile((dir.Path() / "missing.png").string()), EFOpenError);
  EXPECT_EQ(back.Width(), 40);  // a failed load loses nothing
  // A negative side and a side one above the limit are both refused in the constructor.
  EXPECT_THROW(TBitmap(-1, 5), EInvalidArgument);
  EXPECT_THROW(TBitmap(TBitmap::kMaxSide + 1, 1), EInvalidArgument);
  // Reading outside the bitmap does not throw: the raw value is 0 and the colour is clNone. Column
  // 40 is the first one past a width of 40.
  EXPECT_EQ(b.PixelARGB(-1, 0), 0u);
  EXPECT_EQ(b.Pixel(40, 0), clNone);
}

TEST(QtCanvasMetrics, MeasuringOutsidePaintMatchesDrawing) {
  TCustomControl control;
  control.Font().SetSize(11);
  TBitmap b(10, 10);
  // Both canvases need the same font, or the widths compared below would differ for that reason
  // alone.
  b.Canvas().Font().Assign(control.Font());
  for (const char* s : {"Wg", "Total 1,234.50", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"})
    EXPECT_EQ(control.Canvas().TextWidth(s), b.Canvas().TextWidth(s)) << s;
  EXPECT_EQ(control.Canvas().TextMetrics(), b.Canvas().TextMetrics());
  EXPECT_GT(b.Canvas().TextHeight("Wg"), 11);
}

}  // namespace
}  // namespace ox
