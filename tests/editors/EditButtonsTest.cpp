// Edit buttons: layout, the up/down halves, visual states and the press, click, short-cut and
// repeat sequences on the fake platform's manual clock.
#include <gtest/gtest.h>

#include "editors/EditorsTestKit.h"
#include "orvex/platform/gui/ActionList.h"
#include "orvex/platform/gui/Menus.h"

namespace ox::editorstest {
namespace {

TEST(EditButtonLayout, FlatDefaultWidth) {
  // Without styles the width ignores the text height: 15 and 16 both give 11. With styles it
  // follows the height, 10 and 12 here, and for a height of 30 it stops at the scroll bar's 17.
  struct Case {
    int textHeight;
    bool themed;
    int scrollBar;
    int width;
  } cases[] = {{16, false, 17, 11}, {16, true, 17, 12}, {15, false, 17, 11}, {15, true, 17, 10}, {30, true, 17, 17}};
  for (const Case& c : cases)
    EXPECT_EQ(FlatDefaultEditButtonWidth(c.textHeight, c.themed, c.scrollBar), c.width) << c.textHeight << c.themed;
}

TEST(EditButtonLayout, SideBySideOwnFirstHeightsAndMirroring) {
  TEditButtonOx own;
  own.SetVisible(true);
  TEditButtonOx wide;
  wide.SetVisible(true);
  wide.SetWidth(20);
  TEditButtonOx hidden;
  TEditButtonsLayoutParamsOx p;
  p.TextArea = TRect{0, 0, 100, 21};
  p.InnerHeight = 21;
  p.ScrollBarWidth = 17;
  p.FlatDefaultWidth = 11;
  struct Case {
    int inner;
    bool flat, themed, rtl;
    TRect box;
    TRect first, second;
  } cases[] = {
      // 21 <= 1.5 x 17: the inner height stays.
      {21, false, true, false, {63, 0, 100, 21}, {63, 0, 80, 21}, {80, 0, 100, 21}},
      // 40 > 1.5 x 17: as high as wide (the smallest over the buttons).
      {40, false, true, false, {63, 0, 100, 17}, {63, 0, 80, 17}, {80, 0, 100, 17}},
      // Flat: round(11 x 4 / 3) = 15; without styles a 1-pixel separator after each, less one.
      {40, true, false, false, {68, 0, 100, 15}, {68, 0, 79, 15}, {80, 0, 100, 15}},
      {21, false, true, true, {0, 0, 37, 21}, {20, 0, 37, 21}, {0, 0, 20, 21}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inner);
    p.InnerHeight = c.inner;
    p.Flat = c.flat;
    p.Themed = c.themed;
    p.RightToLeft = c.rtl;
    // Widths are taken from the right end: 100 - 20 - 17 puts the box at 63, the own button having
    // the scroll bar's width. Right to left, the box starts at 0 and the order turns round, so the
    // own button stays next to the text. The hidden button in the middle keeps its index with an
    // empty rectangle.
    TEditButtonsLayoutOx l = LayoutEditButtons({&own, &hidden, &wide}, p);
    EXPECT_TRUE(l.BoxVisible);
    EXPECT_EQ(l.Box, c.box);
    ASSERT_EQ(l.Buttons.size(), 3u);
    EXPECT_EQ(l.Buttons[0], c.first);
    EXPECT_EQ(l.Buttons[1], TRect{});
    EXPECT_EQ(l.Buttons[2], c.second);
  }
  // A null entry is allowed, and with no visible button there is no box.
  EXPECT_FALSE(LayoutEditButtons({&hidden, nullptr}, p).BoxVisible);
}

TEST(EditButtonLayout, UpDownHalvesAndStates) {
  // 1 is the upper half, 2 the lower and 0 neither. The middle belongs to no half: row 10 at
  // height 20, rows 10 and 11 at height 21.
  struct Case {
    int y, h, half;
  } cases[] = {{9, 20, 1}, {10, 20, 0}, {11, 20, 2}, {10, 21, 0}, {11, 21, 0}, {12, 21, 2}, {0, 21, 1}};
  for (const Case& c : cases) EXPECT_EQ(UpDownButtonHalf(c.y, c.h), c.half) << c.y << "/" << c.h;
  using S = TEditButtonStateOx;
  // The arguments are enabled, pressed and hot. Disabled wins over the other two, and pressed over
  // hot.
  EXPECT_EQ(EditButtonVisualState(false, true, true), S::ebstDisabledOx);
  EXPECT_EQ(EditButtonVisualState(true, true, true), S::ebstPressedOx);
  EXPECT_EQ(EditButtonVisualState(true, false, true), S::ebstHotOx);
  EXPECT_EQ(EditButtonVisualState(true, false, false), S::ebstNormalOx);
  using D = TEditButtonDrawBackTimeOx;
  EXPECT_TRUE(EditButtonDrawsBack(D::edbtAlwaysOx, S::ebstNormalOx));
  EXPECT_FALSE(EditButtonDrawsBack(D::edbtNeverOx, S::ebstHotOx));
  EXPECT_TRUE(EditButtonDrawsBack(D::edbtWhenHotOx, S::ebstHotOx));
  EXPECT_FALSE(EditButtonDrawsBack(D::edbtWhenHotOx, S::ebstNormalOx));
  TEditButtonOx b;
  EXPECT_EQ(b.DrawBackTime(D::edbtWhenHotOx), D::edbtWhenHotOx);  // the owner's unless stored
  b.SetDrawBackTime(D::edbtNeverOx);
  EXPECT_EQ(b.DrawBackTime(D::edbtWhenHotOx), D::edbtNeverOx);
  EXPECT_FALSE(TVisibleEditButtonOx().ShortCut().Empty());
  EXPECT_FALSE(TDropDownEditButtonOx().Visible());
}

// Sets the box's callbacks to ones that write to a log, so that a test can compare the exact order
// of a press or click chain. Tests add and show their buttons first, then call Lay, and only then
// send mouse positions.
class EditButtons : public EditFixture {
 protected:
  std::vector<String> log;
  void SetUp() override {
    EditFixture::SetUp();
    TEditButtonsLayoutParamsOx p;
    // With buttons 17 wide, a single one takes x 104 to 120 and a second one before it 87 to 103.
    // The mouse positions 90 and 110 in the tests rest on these numbers.
    p.TextArea = TRect{0, 0, 121, 20};
    p.InnerHeight = 20;
    p.ScrollBarWidth = 17;
    box().DropDownForm = [this](TEditButtonOx*) {
      log.push_back("form");
      return false;
    };
    box().DefaultDown = [this](TEditButtonOx*) { log.push_back("default down"); };
    box().DefaultClick = [this](TEditButtonOx*) {
      log.push_back("default click");
      return false;
    };
    box().ShowMenu = [this](TPopupMenu&, TPoint at) { log.push_back("menu at " + std::to_string(at.X) + "," + std::to_string(at.Y)); };
    params = p;
  }
  TEditButtonsBoxOx& box() { return edit->ButtonsBox(); }
  void Lay() {
    // The list of buttons is brought up to date first, then laid out with the fixture's fixed
    // sizes, so that these and not the edit's real bounds decide the positions.
    edit->UpdateButtons();
    box().Layout(params);
  }
  TEditButtonsLayoutParamsOx params;
};

TEST_F(EditButtons, DownAndClickChains) {
  edit->EditButton().SetVisible(true);
  TVisibleEditButtonOx* item = edit->EditButtons().Add();
  Lay();
  edit->OnButtonDown = [this](TObject*, bool, bool&, bool&) { log.push_back("OnButtonDown"); };
  edit->OnButtonClick = [this](TObject*, bool&) { log.push_back("OnButtonClick"); };
  item->OnDown = [this](TObject*, bool, bool&, bool&) { log.push_back("item OnDown"); };
  item->OnClick = [this](TObject*, bool& handled) {
    log.push_back("item OnClick");
    handled = true;
  };
  // Own button (x 87..103), then the item (104..120).
  edit->ButtonsBox().MouseDown(90, 5);
  edit->ButtonsBox().MouseUp(90, 5);
  EXPECT_TRUE(edit->Focused());  // a press takes the focus
  EXPECT_EQ(log, (std::vector<String>{"OnButtonDown", "form", "default down", "OnButtonClick", "default click"}));
  log.clear();
  box().MouseDown(110, 5);
  box().MouseUp(110, 5);
  EXPECT_EQ(log, (std::vector<String>{"item OnDown", "form", "default down", "item OnClick"}));
  log.clear();
  // An action: no default down; executing it handles the click.
  TAction action;
  int ran = 0;
  action.OnExecute = [&](TAction*) { ++ran; };
  // With an action assigned, the default down is skipped and the click executes the action in
  // place of OnButtonClick and the default click.
  edit->EditButton().SetAction(&action);
  box().MouseDown(90, 5);
  box().MouseUp(90, 5);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(log, (std::vector<String>{"OnButtonDown", "form"}));
  log.clear();
  // A handled down stops the chain; a drop-down menu shows below the button and releases it.
  edit->OnButtonDown = [this](TObject*, bool, bool&, bool& handled) { handled = true, log.push_back("handled"); };
  box().MouseDown(90, 5);
  box().MouseUp(200, 5);  // released elsewhere: no click
  EXPECT_EQ(log, (std::vector<String>{"handled"}));
  log.clear();
  TPopupMenu menu;
  item->SetDropdownMenu(&menu);
  box().MouseDown(110, 5);
  // The menu appears at the button's lower left corner, 104,20. No release is sent, yet the button
  // is already back to its normal state.
  EXPECT_EQ(log, (std::vector<String>{"item OnDown", "form", "menu at 104,20"}));
  EXPECT_EQ(box().Controls()[1].State(), TEditButtonStateOx::ebstNormalOx);
}

TEST_F(EditButtons, UnhandledClickClosesTheDropDownOpenFromIt) {
  edit->EditButton().SetVisible(true);
  Lay();
  int closed = 0;
  box().DropDownOpenFrom = [this] { return &edit->EditButton(); };
  box().CloseDropDown = [&] { ++closed; };
  // No click handler is set yet and the default click returns false, so the click is unhandled and
  // closes the drop-down that came from this button. The second click is handled and leaves the
  // count at 1.
  box().MouseDown(110, 5);
  box().MouseUp(110, 5);
  EXPECT_EQ(closed, 1);
  edit->OnButtonClick = [](TObject*, bool& handled) { handled = true; };
  box().MouseDown(110, 5);
  box().MouseUp(110, 5);
  EXPECT_EQ(closed, 1);
}

TEST_F(EditButtons, ShortCutGoesToTheOwnButtonFirst) {
  edit->EditButton().SetVisible(true);
  edit->EditButton().SetShortCut(kAltDownShortCutOx);
  TVisibleEditButtonOx* item = edit->EditButtons().Add();
  Lay();
  int own = 0, other = 0;
  edit->OnButtonClick = [&](TObject*, bool& handled) { ++own, handled = true; };
  item->OnClick = [&](TObject*, bool& handled) { ++other, handled = true; };
  Focus();
  EXPECT_EQ(win->KeyDown(VK_DOWN, {TShiftStateItem::ssAlt}), 0);
  EXPECT_EQ(own, 1);
  EXPECT_EQ(other, 0);
  // A disabled own button still claims the short cut: the key is consumed and not passed on to the
  // next button.
  edit->EditButton().SetEnabled(false);
  EXPECT_EQ(win->KeyDown(VK_DOWN, {TShiftStateItem::ssAlt}), 0);  // consumed, not clicked
  EXPECT_EQ(own, 1);
  EXPECT_EQ(other, 0);
}

TEST_F(EditButtons, UpDownRepeatsAt400ThenEvery100) {
  edit->EditButton().SetVisible(true);
  edit->EditButton().SetStyle(TEditButtonStyleOx::ebsUpDownOx);
  Lay();
  std::vector<std::pair<std::int64_t, bool>> downs;
  edit->OnButtonDown = [&](TObject*, bool top, bool&, bool& handled) {
    downs.push_back({fake->Now(), top});
    handled = true;
  };
  const std::int64_t t0 = fake->Now();
  box().MouseDown(110, 3);  // upper half
  // The press itself is the first call, at 0. The repeats follow at 400, 500 and 600; the next
  // would be due at 700, after the 650 that pass here.
  fake->Advance(650);
  std::vector<std::int64_t> at;
  for (auto [t, top] : downs) {
    at.push_back(t - t0);
    EXPECT_TRUE(top);
  }
  EXPECT_EQ(at, (std::vector<std::int64_t>{0, 400, 500, 600}));
  // Off the pressed half: the pressed look goes and the repeats wait.
  box().MouseMove(110, 17);
  EXPECT_NE(box().Controls()[0].State(), TEditButtonStateOx::ebstPressedOx);
  fake->Advance(300);
  EXPECT_EQ(downs.size(), 4u);
  box().MouseMove(110, 3);
  fake->Advance(100);
  EXPECT_EQ(downs.size(), 5u);
  box().MouseUp(110, 17);  // not on the pressed half: no click
  fake->Advance(1000);
  EXPECT_EQ(downs.size(), 5u);
  EXPECT_EQ(fake->RunningTimers(), 0);
  // A handler that clears AutoRepeat stops it.
  downs.clear();
  edit->OnButtonDown = [&](TObject*, bool top, bool& autoRepeat, bool&) {
    downs.push_back({fake->Now(), top});
    // The first call leaves the size at 1 and keeps repeating; the second makes it 2 and clears
    // the flag, so the 2000 that pass bring no third.
    autoRepeat = downs.size() < 2;
  };
  box().MouseDown(110, 17);  // lower half
  fake->Advance(2000);
  ASSERT_EQ(downs.size(), 2u);
  EXPECT_FALSE(downs[0].second);
}

}  // namespace
}  // namespace ox::editorstest
