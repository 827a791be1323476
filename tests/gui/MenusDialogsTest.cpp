// Pop-up menus, message dialogs and the application's exception handler on the fake platform:
// menus shown at a point and clicked by caption path, scripted answers with text checks, and
// every kind of exception reaching OnException (the silent abort excepted).
#include <gtest/gtest.h>

#include "kit/FakePlatform.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/gui/Application.h"
#include "orvex/platform/gui/Dialogs.h"
#include "orvex/platform/gui/Menus.h"

namespace ox {
namespace {

using testkit::FakePlatformScope;

TEST(Menus, ShownAtAPointAndClickedByPath) {
  FakePlatformScope fake;
  TPopupMenu menu;
  std::vector<String> clicks;
  // Makes a handler that records its label. The label pointer is captured by value because the
  // parameter is gone once the factory returns, while the list is captured by reference so that
  // all handlers share it.
  auto click = [&](const char* what) { return [&clicks, what](TObject*) { clicks.push_back(what); }; };
  menu.Items().Add(NewItem("&Copy", click("copy")));
  menu.Items().Add(NewLine());
  TMenuItem* sort = NewItem("Sort");
  sort->Add(NewItem("Ascending", click("asc"), /*checked*/ true));
  sort->Add(NewItem("Descending", click("desc"), false, /*enabled*/ false));
  menu.Items().Add(sort);
  int popups = 0;
  // Runs during Popup, before any click. Descending was created disabled, so its click further
  // down counts only because this handler enabled it.
  menu.OnPopup = [&](TObject*) {
    ++popups;
    sort->Items(1)->SetEnabled(true);  // the owner updates items before they show
  };
  menu.Popup(120, 80);
  ASSERT_EQ(fake->MenusShown().size(), 1u);
  EXPECT_EQ(fake->MenusShown()[0].At, TPoint(120, 80));
  EXPECT_EQ(popups, 1);
  // The caption is "&Copy", but the path leaves out the ampersand that marks the access key.
  fake->ClickMenuItem(menu, {"Copy"});
  fake->ClickMenuItem(menu, {"Sort", "Descending"});
  EXPECT_TRUE(sort->Items(0)->Checked());
  EXPECT_TRUE(menu.Items().Items(1)->IsLine());
  sort->Items(0)->SetEnabled(false);
  fake->ClickMenuItem(menu, {"Sort", "Ascending"});  // disabled: no effect
  EXPECT_EQ(clicks, (std::vector<String>{"copy", "desc"}));
  // A caption that does not exist throws, unlike a disabled item, which is quietly skipped. A
  // mistyped path therefore cannot pass as a click without effect.
  EXPECT_THROW(fake->ClickMenuItem(menu, {"Sort", "Sideways"}), EInvalidOperation);
}

TEST(Menus, ItemsBelongToTheirParent) {
  TMenuItem root;
  TMenuItem* a = NewItem("a");
  TMenuItem* b = NewItem("b");
  root.Add(a);
  a->Add(b);
  // b already sits under a, so putting a under b would close a cycle. The call throws instead.
  EXPECT_THROW(b->Add(a), EInvalidOperation);
  root.Add(b);  // moves from a to root
  EXPECT_EQ(a->Count(), 0);
  EXPECT_EQ(root.IndexOf(b), 1);
  // root holds a at 0 and b at 1. Once a is gone, b moves down to index 0, which is the item the
  // next Delete removes.
  delete a;  // leaves its parent
  EXPECT_EQ(root.Count(), 1);
  root.Delete(0);
  EXPECT_EQ(root.Count(), 0);
  EXPECT_THROW(root.Items(0), EListError);
}

TEST(Dialogs, ScriptedAnswersAndTheirTexts) {
  FakePlatformScope fake;
  auto& d = fake->Dialogs();
  // Each expectation pairs the text that must appear with the answer to give, and they are used in
  // the order they were added. AskYesNo turns mrYes into true and mrNo into false.
  d.Expect("Delete record?", TModalResult::mrNo);
  d.Expect("Delete all selected records?", TModalResult::mrYes);
  EXPECT_FALSE(AskYesNo("Delete record?"));
  EXPECT_TRUE(AskYesNo("Delete all selected records?"));
  EXPECT_TRUE(d.Problems().empty());
  ASSERT_EQ(d.Shown().size(), 2u);
  EXPECT_EQ(d.Shown()[0].Caption, "Confirm");
  EXPECT_EQ(d.Shown()[0].DefaultButton, TMsgDlgBtn::mbYes);
  EXPECT_TRUE(d.Shown()[0].Buttons.Contains(TMsgDlgBtn::mbNo));

  // The scripted text differs from the one shown next, which gives the first problem. The message
  // after it finds no script left and gives the second. Problems are collected rather than thrown,
  // so the test can read them afterwards.
  d.Expect("Save changes?", TModalResult::mrCancel);
  MessageDlg("Discard changes?", TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel});
  ShowMessage("Done");  // nothing scripted
  ASSERT_EQ(d.Problems().size(), 2u);
  EXPECT_NE(d.Problems()[0].find("Discard changes?"), String::npos);
  EXPECT_NE(d.Problems()[1].find("Done"), String::npos);
  EXPECT_EQ(d.Shown().back().Buttons, TMsgDlgButtons{TMsgDlgBtn::mbOK});
}

TEST(ApplicationHandler, EveryExceptionReachesOnExceptionButAbort) {
  FakePlatformScope fake;
  std::vector<String> seen;
  Application().OnException = [&](TObject*, const std::exception& e) { seen.push_back(e.what()); };
  // Guard runs the function and returns true only if it finishes without an exception.
  EXPECT_FALSE(Application().Guard([] { throw EDatabaseError("Key violation"); }));
  EXPECT_FALSE(Application().Guard([] { throw std::runtime_error("plain"); }));
  EXPECT_FALSE(Application().Guard([] { throw 42; }));
  // Abort also makes Guard return false, but it leaves no entry in the list checked below.
  EXPECT_FALSE(Application().Guard([] { Abort(); }));
  EXPECT_TRUE(Application().Guard([] {}));
  EXPECT_EQ(seen, (std::vector<String>{"Key violation", "plain", "Unknown exception"}));
  // A handler that fails itself is contained.
  Application().OnException = [](TObject*, const std::exception&) { throw std::runtime_error("again"); };
  // The handler's own exception does not leave Guard, which still returns false.
  EXPECT_FALSE(Application().Guard([] { throw EInvalidOperation("x"); }));
  // Without a handler the message is shown as an error box.
  Application().OnException = nullptr;
  // The exception text has no full stop, but the script expects one. As no problem is recorded,
  // the error box must have added it.
  fake->Dialogs().Expect("Cannot open file.", TModalResult::mrOk);
  Application().Guard([] { throw EFOpenError("Cannot open file"); });
  EXPECT_TRUE(fake->Dialogs().Problems().empty());
  ASSERT_EQ(fake->Dialogs().Shown().size(), 1u);
  EXPECT_EQ(fake->Dialogs().Shown()[0].Type, TMsgDlgType::mtError);
}

TEST(PeekInput, FindsWaitingInputOfAKind) {
  FakePlatformScope fake;
  fake->QueueInput(TInputKind::ikMouse);
  fake->QueueInput(TInputKind::ikKey, VK_ESCAPE);
  // Finds the key although a mouse event was queued before it. The last argument says whether to
  // remove what was found; false leaves it in the queue.
  EXPECT_TRUE(Platform().PeekInput(TInputKind::ikKey, VK_ESCAPE, false));
  EXPECT_FALSE(Platform().PeekInput(TInputKind::ikKey, VK_RETURN, false));
  // Key code 0 matches any key. This call removes the Escape, so the same question fails on the
  // next line and only the mouse event is left.
  EXPECT_TRUE(Platform().PeekInput(TInputKind::ikKey, 0, true));
  EXPECT_FALSE(Platform().PeekInput(TInputKind::ikKey, 0, false));
  EXPECT_TRUE(Platform().PeekInput(TInputKind::ikAny, 0, false));
  EXPECT_EQ(fake->QueuedInput(), 1u);
}

}  // namespace
}  // namespace ox
