// Controls on the fake platform: geometry and coordinates with and without windows, painting
// requests, input delivery (clicks, double clicks, keys, wheel), capture and cancel mode, focus
// and tab order, lifetimes of parents and children, the container panel's margins and strip,
// pop-up windows, buffered painting through a bitmap, and forms closing.
#include <gtest/gtest.h>

#include "kit/FakePlatform.h"
#include "kit/GuiPrint.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/gui/Application.h"
#include "orvex/platform/gui/Bitmap.h"
#include "orvex/platform/gui/Canvas.h"
#include "orvex/platform/gui/Panel.h"
#include "orvex/platform/gui/PopupWindow.h"

namespace ox {
namespace {

using testkit::FakePlatformScope;
using testkit::OpKind;

// A control that logs what reaches it.
class Probe : public TCustomControl {
 public:
  explicit Probe(TComponent* owner, TWinControl* parent = nullptr) : TCustomControl(owner) {
    if (parent) SetParent(parent);
    SetTabStop(true);
  }
  std::vector<String> log;
  bool wantTabs = false;
  int cancels = 0;
  TCanvas* canvasSeen = nullptr;

 protected:
  void Paint(TCanvas& canvas, const TRect& r) override {
    canvasSeen = &Canvas();
    canvas.Brush().SetColor(clRed);
    canvas.FillRect({0, 0, 10, 10});
    canvas.TextOut(0, 20, Name().empty() ? "probe" : Name());
  }
  void MouseDown(TMouseButton b, TShiftState s, int x, int y) override {
    log.push_back("down " + std::to_string(x) + "," + std::to_string(y) + (s.Contains(TShiftStateItem::ssDouble) ? " double" : ""));
  }
  void MouseUp(TMouseButton, TShiftState, int x, int y) override {
    log.push_back("up " + std::to_string(x) + "," + std::to_string(y));
  }
  void Click() override { log.push_back("click"); }
  void DblClick() override { log.push_back("dblclick"); }
  void KeyDown(Word& key, TShiftState) override {
    log.push_back("key " + std::to_string(key));
    if (key == VK_ESCAPE) key = 0;
  }
  void KeyPress(char32_t& ch) override { log.push_back(String("char ") + static_cast<char>(ch)); }
  void DoEnter() override { log.push_back("enter"); }
  void DoExit() override { log.push_back("exit"); }
  void CancelMode() override { ++cancels; }
  bool WantTabs() const override { return wantTabs; }
};

class ControlFake : public ::testing::Test {
 protected:
  FakePlatformScope fake;
};

TEST_F(ControlFake, GeometryAndScreenPointsAgreeWithAndWithoutWindows) {
  TForm form;
  form.SetBounds(100, 50, 400, 300);
  auto* panel = new TPanel(&form);
  panel->SetParent(&form);
  panel->SetBounds(10, 20, 200, 100);
  panel->SetBorderStyle(TBorderStyle::bsSingle);  // 1 + raised outer bevel 1 = 2 on each side
  panel->SetStripHeight(8);
  auto* probe = new Probe(&form, panel);
  probe->SetBounds(5, 6, 50, 40);

  EXPECT_EQ(panel->NonClientMargins(), TRect(2, 2, 2, 10));
  EXPECT_EQ(panel->ClientWidth(), 196);
  EXPECT_EQ(panel->ClientHeight(), 88);
  const TPoint before = probe->ClientToScreen({1, 2});
  EXPECT_EQ(before, TPoint(100 + 10 + 2 + 5 + 1, 50 + 20 + 2 + 6 + 2));
  EXPECT_EQ(probe->ScreenToClient(before), TPoint(1, 2));

  form.Show();
  EXPECT_TRUE(probe->HandleAllocated());
  EXPECT_EQ(probe->ClientToScreen({1, 2}), before);
  EXPECT_EQ(fake->Window(*panel).Margins(), TRect(2, 2, 2, 10));
  EXPECT_EQ(fake->Window(*probe).Bounds(), Bounds(5, 6, 50, 40));
  panel->SetClientSize(100, 50);
  EXPECT_EQ(panel->Width(), 104);
  EXPECT_EQ(panel->Height(), 62);
  probe->SetBounds(0, 0, -5, -5);
  EXPECT_EQ(probe->Width(), 0);
}

TEST_F(ControlFake, PaintingRequestsReachTheWindow) {
  TForm form;
  auto* probe = new Probe(&form, &form);
  probe->SetBounds(0, 0, 100, 80);
  probe->Invalidate();  // no window yet: nothing to do, no failure
  form.Show();
  auto& w = fake->Window(*probe);
  w.ClearLog();
  probe->InvalidateRect({10, 10, 20, 20});
  probe->InvalidateRect({5, 5, 5, 50});  // empty: ignored
  probe->Invalidate();
  probe->Update();
  ASSERT_EQ(w.Invalidations().size(), 2u);
  EXPECT_EQ(w.Invalidations()[0].Rect, TRect(10, 10, 20, 20));
  EXPECT_TRUE(w.Invalidations()[1].Whole);
  EXPECT_EQ(w.UpdateCalls(), 1);
  w.ClearLog();
  probe->ScrollRect({0, 20, 100, 80}, 0, -15);  // content moves up: the bottom strip is uncovered
  ASSERT_EQ(w.Scrolls().size(), 1u);
  EXPECT_EQ(w.Scrolls()[0].Dy, -15);
  EXPECT_EQ(w.InvalidRect(), TRect(0, 65, 100, 80));
  probe->ScrollRect({0, 20, 100, 80}, 0, 0);
  EXPECT_EQ(w.Scrolls().size(), 1u);
}

TEST_F(ControlFake, PaintErasesWithTheColourThenPaintsWithTheControlsFont) {
  TForm form;
  auto* probe = new Probe(&form, &form);
  probe->SetBounds(0, 0, 100, 80);
  probe->SetColor(clYellow);
  probe->Font().SetSize(12);
  probe->SetName("P1");
  form.Show();
  auto canvas = fake->Window(*probe).Paint();
  EXPECT_EQ(canvas->FillColorAt({50, 50}), clYellow);
  EXPECT_EQ(canvas->FillColorAt({5, 5}), clRed);
  EXPECT_EQ(canvas->TextsIn({0, 20, 100, 40}), std::vector<String>{"P1"});
  EXPECT_EQ(canvas->OpsOfKind(OpKind::Text)[0]->Font.Size, 12);
  EXPECT_EQ(probe->canvasSeen, canvas.get());
  // Outside painting, Canvas() measures in the control's font.
  EXPECT_EQ(probe->Canvas().TextWidth("abc"), 3 * 11);
}

TEST_F(ControlFake, ClicksDoubleClicksKeysAndWheel) {
  TForm form;
  auto* probe = new Probe(&form, &form);
  probe->SetBounds(0, 0, 100, 80);
  form.Show();
  auto& w = fake->Window(*probe);
  w.Click(5, 6);
  w.MouseDown(5, 6);
  w.MouseUp(150, 6);  // released outside: no click
  w.DoubleClick(7, 8);
  EXPECT_EQ(probe->log, (std::vector<String>{"down 5,6", "up 5,6", "click", "down 5,6", "up 150,6", "down 7,8",
                                             "up 7,8", "click", "dblclick", "down 7,8 double", "up 7,8"}));
  probe->log.clear();
  EXPECT_EQ(w.KeyDown(VK_ESCAPE), 0);  // the handler ate it
  EXPECT_EQ(w.KeyDown(VK_RETURN), VK_RETURN);
  w.Type("ab");
  EXPECT_EQ(probe->log, (std::vector<String>{"key 27", "key 13", "key 65", "char a", "key 66", "char b"}));
  bool handled = false;
  probe->OnMouseWheel = [&](TObject*, TShiftState, int delta, TPoint, bool& h) { handled = h = delta < 0; };
  EXPECT_TRUE(w.Wheel(-120));
  EXPECT_FALSE(w.Wheel(120));
  EXPECT_TRUE(handled == false);
}

TEST_F(ControlFake, CaptureMovesAndEndsWithCancelMode) {
  TForm form;
  auto* a = new Probe(&form, &form);
  auto* b = new Probe(&form, &form);
  form.Show();
  a->SetMouseCapture(true);
  EXPECT_TRUE(a->MouseCapture());
  EXPECT_EQ(TControl::CaptureControl(), a);
  b->SetMouseCapture(true);  // taking the capture ends the other's mouse mode
  EXPECT_EQ(a->cancels, 1);
  EXPECT_EQ(TControl::CaptureControl(), b);
  b->Hide();  // hiding a captured control ends its mode too
  EXPECT_EQ(b->cancels, 1);
  EXPECT_EQ(TControl::CaptureControl(), nullptr);
  a->SetMouseCapture(true);
  a->SetMouseCapture(false);
  EXPECT_EQ(TControl::CaptureControl(), nullptr);
  EXPECT_EQ(a->cancels, 1);
}

TEST_F(ControlFake, FocusTabOrderAndCursor) {
  TForm form;
  auto* a = new Probe(&form, &form);
  auto* b = new Probe(&form, &form);
  auto* c = new Probe(&form, &form);
  b->SetTabStop(false);
  EXPECT_THROW(a->SetFocus(), EInvalidOperation);  // the form is not showing yet
  form.Show();
  a->SetFocus();
  EXPECT_TRUE(a->Focused());
  EXPECT_EQ(a->log, std::vector<String>{"enter"});
  EXPECT_EQ(form.FindNextControl(a, true, true), c);  // b is no tab stop
  EXPECT_EQ(form.FindNextControl(c, true, true), a);  // wraps
  EXPECT_EQ(form.FindNextControl(a, false, true), c);
  EXPECT_EQ(form.FindNextControl(a, true, false), b);
  c->SetTabOrder(0);
  EXPECT_EQ(c->TabOrder(), 0);
  EXPECT_EQ(form.FindNextControl(nullptr, true, true), c);
  c->SetFocus();
  EXPECT_EQ(a->log, (std::vector<String>{"enter", "exit"}));
  EXPECT_EQ(Platform().FocusedControl(), c);
  c->SetEnabled(false);
  EXPECT_FALSE(c->CanFocus());
  c->SetCursor(TCursor::crHSplit);
  EXPECT_EQ(fake->Window(*c).Cursor(), TCursor::crHSplit);
  form.SetActiveControl(a);
  EXPECT_TRUE(a->Focused());
  delete a;  // the form forgets it
  EXPECT_EQ(form.ActiveControl(), nullptr);
}

TEST_F(ControlFake, ParentsFreeTheirChildrenAndChildrenLeaveTheirParents) {
  TComponent owner;
  auto* form = new TForm(&owner);
  auto* child = new Probe(&owner, form);  // owned by one, parented by another
  auto* grandchild = new Probe(&owner, child);
  (void)grandchild;
  form->Show();
  EXPECT_EQ(fake->Windows().size(), 3u);
  delete child;  // takes the grandchild with it
  EXPECT_EQ(form->ControlCount(), 0);
  EXPECT_EQ(owner.ComponentCount(), 1);
  EXPECT_EQ(fake->Windows().size(), 1u);
  auto* again = new Probe(&owner, form);
  again->SetParent(nullptr);  // leaving the parent drops the window
  EXPECT_FALSE(again->HandleAllocated());
  EXPECT_THROW(form->SetParent(form), EInvalidOperation);
  delete form;
  EXPECT_EQ(owner.ComponentCount(), 1);  // `again` had no parent, so it lives on
}

TEST_F(ControlFake, PanelStripHasItsOwnHitTestCursorAndPainting) {
  TForm form;
  auto* panel = new TPanel(&form);
  panel->SetParent(&form);
  panel->SetBounds(0, 0, 200, 100);
  panel->SetBevelOuter(TBevelCut::bvNone);
  panel->SetStripHeight(8);
  panel->SetStripCursor(TCursor::crVSplit);
  auto* inner = new Probe(&form, panel);
  form.Show();
  EXPECT_EQ(panel->StripRect(), TRect(0, 92, 200, 100));
  EXPECT_EQ(panel->ClientHeight(), 92);
  EXPECT_TRUE(panel->StripHitTest({10, 95}));
  EXPECT_FALSE(panel->StripHitTest({10, 91}));
  EXPECT_EQ(TControlDispatch::NonClientCursor(*panel, {10, 95}), TCursor::crVSplit);
  std::vector<TPoint> presses;
  panel->OnStripMouseDown = [&](TObject*, TMouseButton, TShiftState, TPoint p) { presses.push_back(p); };
  TControlDispatch::NonClientMouseDown(*panel, TMouseButton::mbLeft, {}, {10, 95});
  EXPECT_EQ(presses, std::vector<TPoint>{TPoint(10, 95)});
  TRect painted;
  panel->OnStripPaint = [&](TObject*, TCanvas& c, const TRect& r) {
    painted = r;
    c.Brush().SetColor(clBlue);
    c.FillRect(r);
  };
  auto nc = fake->Window(*panel).PaintNonClient();
  EXPECT_EQ(painted, TRect(0, 92, 200, 100));
  EXPECT_EQ(nc->FillColorAt({100, 96}), clBlue);
  // Focusing the panel focuses its first tab stop.
  panel->SetFocus();
  EXPECT_TRUE(inner->Focused());
}

TEST_F(ControlFake, PopupWindowsShowWhereAskedWithoutTakingFocus) {
  TForm form;
  auto* edit = new Probe(&form, &form);
  form.Show();
  edit->SetFocus();
  TPopupWindow popup;
  EXPECT_FALSE(popup.Visible());
  popup.Popup(Bounds(300, 200, 120, 80));
  auto& w = fake->Window(popup);
  EXPECT_EQ(w.Kind(), TWindowKind::wkPopup);
  EXPECT_TRUE(w.Visible());
  EXPECT_EQ(w.Bounds(), Bounds(300, 200, 120, 80));
  EXPECT_TRUE(edit->Focused());
  EXPECT_EQ(popup.ClientToScreen({0, 0}), TPoint(300, 200));
}

TEST_F(ControlFake, BufferedPaintThroughABitmapKeepsItsOperations) {
  TBitmap buffer(100, 50);
  TCanvas& off = buffer.Canvas();
  off.Brush().SetColor(clAqua);
  off.FillRect({0, 0, 100, 50});
  off.TextOut(4, 4, "buffered");
  testkit::RecordingCanvas screen;
  screen.Draw(20, 30, buffer);
  EXPECT_EQ(screen.TextsIn({24, 34, 60, 50}), std::vector<String>{"buffered"});
  EXPECT_EQ(screen.FillColorAt({25, 35}), clAqua);
  EXPECT_FALSE(screen.FillColorAt({15, 35}).has_value());
}

TEST_F(ControlFake, ClosingFormsAsksFreesAndEndsTheProgram) {
  auto* form = new TForm(nullptr);
  form->Show();
  bool allow = false;
  form->OnCloseQuery = [&](TObject*, bool& can) { can = allow; };
  form->Close();
  EXPECT_TRUE(form->Visible());
  allow = true;
  form->OnClose = [](TObject*, TCloseAction& a) { a = TCloseAction::caFree; };
  Application().SetMainForm(form);
  TWeakRef ref(form);
  form->Close();
  EXPECT_FALSE(form->Visible());
  EXPECT_FALSE(ref.IsNull());  // freed later, never inside its own handler
  EXPECT_EQ(fake->Terminations(), 1);
  fake->RunPosted();
  EXPECT_TRUE(ref.IsNull());
  EXPECT_EQ(Application().MainForm(), nullptr);
}

TEST_F(ControlFake, ModalFormsReturnTheirResult) {
  TForm dialog;
  dialog.SetName("FindDialog");
  fake->SetModalHandler([](TControl& form) { static_cast<TForm&>(form).SetModalResult(TModalResult::mrOk); });
  EXPECT_EQ(dialog.ShowModal(), TModalResult::mrOk);
  EXPECT_FALSE(dialog.Visible());
  EXPECT_FALSE(dialog.Modal());
  // Closing a modal form cancels it, unless OnCloseQuery refuses.
  fake->SetModalHandler([](TControl& form) {
    auto& f = static_cast<TForm&>(form);
    EXPECT_TRUE(f.Modal());
    EXPECT_TRUE(f.Visible());
    f.Close();
  });
  EXPECT_EQ(dialog.ShowModal(), TModalResult::mrCancel);
  fake->SetModalHandler(nullptr);
  EXPECT_THROW(dialog.ShowModal(), EInvalidOperation);  // nobody answers: fail, never hang
  EXPECT_FALSE(dialog.Modal());
  EXPECT_EQ(fake->ModalRuns(), 3);
}

TEST_F(ControlFake, SystemServicesComeFromThePlatform) {
  fake->SetShiftState({TShiftStateItem::ssCtrl});
  fake->SetScrollBarSize(15);
  fake->SetDoubleClickTime(333);
  fake->SetCursorPos({7, 9});
  EXPECT_EQ(KeyboardShiftState(), TShiftState{TShiftStateItem::ssCtrl});
  EXPECT_EQ(SystemScrollBarSize(), 15);
  EXPECT_EQ(DoubleClickTime(), 333);
  EXPECT_EQ(MouseCursorPos(), TPoint(7, 9));
  fake->Advance(1500);
  EXPECT_EQ(TickCount(), 1500);
  fake->QueueInput(TInputKind::ikKey, VK_ESCAPE);
  EXPECT_TRUE(InputPending(TInputKind::ikKey, VK_ESCAPE, true));
  EXPECT_FALSE(InputPending(TInputKind::ikAny));
}

}  // namespace
}  // namespace ox

namespace ox {
namespace {

// A form the application owns is destroyed at program exit while the application is still whole:
// its destructor asks the application whether it is the main form. (Before, it asked an object
// already torn down to its base: undefined behaviour, which the sanitizer build of this test
// reports as a failed exit.)
TEST(ApplicationExit, FormsItOwnsGoWhileItIsStillWhole) {
  // A fresh process of its own: the application and the platform are made inside it, in order.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        static testkit::FakePlatformScope fake;
        auto* form = new TForm(&Application());
        form->SetName("OwnedByTheApplication");
        Application().SetMainForm(form);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace ox
