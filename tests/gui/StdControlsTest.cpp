// The standard controls' contract, once on the fake platform (state pushed to the widget, the
// user's actions coming back as events) and once on Qt's offscreen widgets (the same through
// real widgets, keys and clicks): actions that enable and run, menus built from TMenuItem trees
// with accelerators, combo items and choice events, tabs, status panels, check and radio
// buttons, edits, the splitter, focus moving by Tab across the toolkit's widgets and our own
// controls, and the file and message dialogs driven by the scripted dialog service.
#include <gtest/gtest.h>

#include <algorithm>

#include "kit/FakePlatform.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/gui/ActionList.h"
#include "orvex/platform/gui/Application.h"
#include "orvex/platform/gui/ComCtrls.h"
#include "orvex/platform/gui/Dialogs.h"
#include "orvex/platform/gui/Menus.h"
#include "orvex/platform/gui/StdCtrls.h"
#include "orvex/platform/gui/Styles.h"

namespace ox {
namespace {

using testkit::FakePlatformScope;

// Puts a shown form on a fresh fake platform for each test. `fake` is declared before `form`, so
// the platform exists before the constructor body creates the form; swapping the two members would
// change which one is destroyed first.
class StdFake : public ::testing::Test {
 protected:
  // The form is made in the body, not in the member list, so that `fake` is fully constructed by
  // then.
  StdFake() {
    form = std::make_unique<TForm>();
    form->Show();
  }
  // Frees the form, and with it the controls it owns, while the fake platform is still alive.
  ~StdFake() override { form.reset(); }
  // Gives the widget side of a control. An expectation on W(c) checks what reached the widget, one
  // on the control itself checks the toolkit's state, and many tests check both to show that they
  // agree.
  testkit::FakeWindow& W(TControl& c) { return fake->Window(c); }

  FakePlatformScope fake;
  std::unique_ptr<TForm> form;
};

// A control painted by ourselves that takes the focus, as a grid does.
class Painted : public TCustomControl {
 public:
  // Sets its own parent, so tests do not call SetParent on a Painted, and it takes its place among
  // the form's controls as soon as it is constructed. The tab stop is what lets the focus tests
  // reach it by Tab.
  explicit Painted(TWinControl* parent) : TCustomControl(parent) {
    SetParent(parent);
    SetTabStop(true);
  }
};

// Follows one action through its life: its properties are copied to a button, OnUpdate enables it
// on idle, three routes try to run it (click, short cut, Execute), and finally it is deleted while
// still in use.
TEST_F(StdFake, ActionsEnableOnIdleAndRunFromButtonsAndShortCuts) {
  auto* list = new TActionList(form.get());
  auto* action = new TAction(form.get());
  action->SetCaption("&Save");
  action->SetHint("Saves the table");
  action->SetShortCut('S', {TShiftStateItem::ssCtrl});
  bool canSave = false;
  int runs = 0;
  // The handler reads `canSave` by reference, so the test changes what the next update reports
  // without touching the action or the button.
  action->OnUpdate = [&](TAction* a) { a->SetEnabled(canSave); };
  action->OnExecute = [&](TAction*) { ++runs; };
  list->Add(action);
  auto* button = new TButton(form.get());
  button->SetParent(form.get());
  button->SetAction(action);
  // None of these three were set on the button: SetAction alone brought over the caption, the hint
  // and the short cut, the last one as text.
  EXPECT_EQ(W(*button).Text(), "&Save");
  EXPECT_EQ(W(*button).Hint(), "Saves the table");
  EXPECT_EQ(W(*button).State().ShortCut, "Ctrl+S");

  // The list updates its actions on idle: the button follows without being told.
  fake->Advance(list->UpdateInterval());
  // The idle update ran OnUpdate with `canSave` false. That disabled the action, then the button,
  // then the widget; the two expectations check the last two steps.
  EXPECT_FALSE(button->Enabled());
  EXPECT_FALSE(W(*button).Enabled());
  W(*button).UserClick();
  EXPECT_EQ(runs, 0) << "a disabled button runs nothing";
  canSave = true;
  fake->Advance(list->UpdateInterval());
  EXPECT_TRUE(W(*button).Enabled());
  W(*button).UserClick();
  EXPECT_EQ(runs, 1);

  // The short cut runs the action once; other keys and shift states do not.
  EXPECT_FALSE(list->IsShortCut('S', {}));
  // The shift state has to match exactly: Ctrl+Shift+S is not Ctrl+S with something extra.
  EXPECT_FALSE(list->IsShortCut('S', {TShiftStateItem::ssCtrl, TShiftStateItem::ssShift}));
  // IsShortCut is more than a query: on a match it runs the action, which takes `runs` from 1 to
  // 2. Calling it again just to look would run the handler again.
  EXPECT_TRUE(list->IsShortCut('S', {TShiftStateItem::ssCtrl}));
  EXPECT_EQ(runs, 2);
  // Execute updates first, so a stale enabled state never runs a handler.
  canSave = false;
  // The action was still enabled from the last idle update. Execute calls OnUpdate first, finds
  // `canSave` false and returns false, so `runs` stays at 2.
  EXPECT_FALSE(action->Execute());
  EXPECT_EQ(runs, 2);

  // A caption change reaches the widget; a freed action leaves the button and the list.
  action->SetCaption("Save &As");
  EXPECT_EQ(W(*button).Text(), "Save &As");
  delete action;
  EXPECT_EQ(button->Action(), nullptr);
  EXPECT_TRUE(list->Actions().empty());
  EXPECT_EQ(W(*button).State().ShortCut, "");
  W(*button).UserClick();  // nothing left to run, nothing dangling
}

// ShowModal does not return until the form has a result, so the user's click has to come from a
// handler that is installed before the call and runs inside it.
TEST_F(StdFake, ButtonsWithAModalResultEndTheirFormsModalLoop) {
  TForm dialog;
  auto* ok = new TButton(&dialog);
  ok->SetParent(&dialog);
  ok->SetModalResult(TModalResult::mrOk);
  fake->SetModalHandler([&](TControl&) { W(*ok).UserClick(); });
  EXPECT_EQ(dialog.ShowModal(), TModalResult::mrOk);
}

// One action serves two buttons here. The separator is a button too, which is why Buttons() has
// three entries and the separator sits at index 1.
TEST_F(StdFake, ToolButtonsNeverTakeTheFocus) {
  auto* bar = new TToolBar(form.get());
  bar->SetParent(form.get());
  auto* action = new TAction(form.get());
  action->SetCaption("Preview");
  TToolButton* b = bar->AddButton(action);
  bar->AddSeparator();
  bar->AddButton(action);
  ASSERT_EQ(bar->Buttons().size(), 3u);
  EXPECT_FALSE(W(*b).State().Focusable);
  EXPECT_EQ(bar->Buttons()[1]->Style(), TToolButtonStyle::tbsSeparator);
  // Laid out left to right without overlapping.
  EXPECT_LE(bar->Buttons()[0]->BoundsRect().Right, bar->Buttons()[1]->Left());
  // Less-or-equal lets neighbours touch; only an overlap fails.
  EXPECT_LE(bar->Buttons()[1]->BoundsRect().Right, bar->Buttons()[2]->Left());
}

// Builds a menu tree, hands it to a bar, chooses items by their caption path, then changes and
// finally deletes the tree to see that the bar keeps up.
TEST_F(StdFake, MenuBarShowsTheMainMenuTreeAndFollowsItsChanges) {
  auto* menu = new TMainMenu(form.get());
  std::vector<String> clicks;
  TMenuItem* file = NewItem("&File");
  file->Add(NewItem("&Open", [&](TObject*) { clicks.push_back("open"); }));
  file->Add(NewLine());
  // Exit starts disabled, so the same path can be refused first and accepted after it is enabled
  // further down.
  file->Add(NewItem("E&xit", [&](TObject*) { clicks.push_back("exit"); }, false, /*enabled*/ false));
  menu->Items().Add(file);
  TMenuItem* language = NewItem("&Language");
  TMenuItem* english = NewItem("English", [&](TObject*) { clicks.push_back("english"); });
  english->SetRadioItem(true);
  language->Add(english);
  menu->Items().Add(language);
  menu->Items().Add(NewItem("&About", [&](TObject*) { clicks.push_back("about"); }));
  auto* bar = new TMenuBar(form.get());
  bar->SetParent(form.get());
  bar->SetMenu(menu);
  // The widget's Items are the top-level captions only, with their ampersands still in place.
  EXPECT_EQ(bar->WidgetState().Items, (std::vector<String>{"&File", "&Language", "&About"}));

  // A path names one caption per level and matches with or without the ampersand. The result is
  // true only when an item's handler could run, so a disabled item, a missing one and a submenu
  // title all give false and add nothing to `clicks`.
  EXPECT_TRUE(W(*bar).ChooseMenuItem({"File", "Open"}));
  EXPECT_TRUE(W(*bar).ChooseMenuItem({"&Language", "English"}));
  EXPECT_TRUE(W(*bar).ChooseMenuItem({"About"}));
  EXPECT_FALSE(W(*bar).ChooseMenuItem({"File", "Exit"})) << "disabled";
  EXPECT_FALSE(W(*bar).ChooseMenuItem({"File", "Close"})) << "missing";
  EXPECT_FALSE(W(*bar).ChooseMenuItem({"File"})) << "opens, runs nothing";
  EXPECT_EQ(clicks, (std::vector<String>{"open", "english", "about"}));

  // Many changes at once rebuild the widget's menus once, after the event.
  int builds = W(*bar).MenuBuilds();
  language->SetCaption("&Sprache");
  english->SetChecked(true);
  file->Items(2)->SetEnabled(true);
  // The three changes touch different levels of the tree, yet they only post a rebuild. The count
  // stays put until RunPosted and then grows by one, not by three.
  EXPECT_EQ(W(*bar).MenuBuilds(), builds);
  fake->RunPosted();
  EXPECT_EQ(W(*bar).MenuBuilds(), builds + 1);
  EXPECT_EQ(bar->WidgetState().Items, (std::vector<String>{"&File", "&Sprache", "&About"}));
  EXPECT_TRUE(W(*bar).ChooseMenuItem({"File", "Exit"}));
  EXPECT_EQ(clicks.back(), "exit");

  // The bar lets go of a menu that is freed.
  delete menu;
  EXPECT_EQ(bar->Menu(), nullptr);
  EXPECT_EQ(W(*bar).MenuRoot(), nullptr);
  // Runs whatever the delete may have left posted, now that the bar has no menu to build from.
  fake->RunPosted();
}

TEST(MenuText, AcceleratorsAreStrippedForComparison) {
  EXPECT_EQ(StripAccelerator("&Language"), "Language");
  EXPECT_EQ(StripAccelerator("Save &As"), "Save As");
  // A doubled ampersand stands for a literal one, so one of the two survives, while a single one
  // is dropped even when no letter follows it.
  EXPECT_EQ(StripAccelerator("Fish && Chips"), "Fish & Chips");
  EXPECT_EQ(StripAccelerator("&"), "");
  EXPECT_EQ(ShortCutToText(VK_F11, {}), "F11");
  EXPECT_EQ(ShortCutToText('C', {TShiftStateItem::ssCtrl, TShiftStateItem::ssShift}), "Ctrl+Shift+C");
  // Key 0 means no short cut and gives an empty text.
  EXPECT_EQ(ShortCutToText(0, {}), "");
}

TEST_F(StdFake, ComboBoxRaisesOnChangeForTheUsersChoiceOnly) {
  auto* combo = new TComboBox(form.get());
  combo->SetParent(form.get());
  int changes = 0;
  combo->OnChange = [&](TObject*) { ++changes; };
  combo->SetItems({"System", "Fusion", "Slate"});
  // Filling the list selects nothing: -1 is the index for no choice.
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(W(*combo).State().Items, (std::vector<String>{"System", "Fusion", "Slate"}));
  combo->SetItemIndex(1);
  EXPECT_EQ(W(*combo).ItemIndex(), 1);
  EXPECT_EQ(combo->Text(), "Fusion");
  EXPECT_EQ(changes, 0) << "set from code";
  // Index 2 is "Slate". The user's choice updates the control and raises OnChange once, unlike
  // SetItemIndex above, which left the count at 0.
  W(*combo).UserChoose(2);
  EXPECT_EQ(combo->Text(), "Slate");
  EXPECT_EQ(changes, 1);
  W(*combo).UserChoose(2);
  EXPECT_EQ(changes, 1) << "the same item again is no change";
  // Arrow keys step through the items and stop at the ends.
  EXPECT_EQ(W(*combo).KeyDown(VK_DOWN), 0);
  // Index 2 is the last of three items, so Down has nowhere to go and raises nothing. Up then
  // moves from 2 to 1 and counts as a user's choice, which makes two changes.
  EXPECT_EQ(combo->ItemIndex(), 2);
  EXPECT_EQ(changes, 1);
  W(*combo).KeyDown(VK_UP);
  EXPECT_EQ(combo->ItemIndex(), 1);
  EXPECT_EQ(changes, 2);
  // Out of range: clamped; fewer items keep an index in range, and clear one that is not.
  combo->SetItemIndex(99);
  // 99 is brought down to 2, the last valid index.
  EXPECT_EQ(combo->ItemIndex(), 2);
  combo->SetItems({"A", "B", "C", "D"});
  EXPECT_EQ(combo->ItemIndex(), 2);
  // With one item left, index 2 no longer exists. It becomes -1 instead of being clamped to 0, so
  // the user is not given a choice nobody made, and the text empties with it.
  combo->SetItems({"A"});
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(combo->Text(), "");
  // The list holds one item now, so the fake refuses a choice the user could not make.
  EXPECT_THROW(W(*combo).UserChoose(3), EInvalidOperation);
}

TEST_F(StdFake, PageControlShowsTheActiveSheetAndFollowsTheTabs) {
  auto* pages = new TPageControl(form.get());
  pages->SetParent(form.get());
  pages->SetBounds(0, 0, 300, 200);
  int changes = 0;
  pages->OnChange = [&](TObject*) { ++changes; };
  std::vector<TTabSheet*> sheets;
  for (const char* caption : {"General", "Columns", "Footer"}) {
    auto* s = new TTabSheet(form.get());
    s->SetCaption(caption);
    // A sheet joins through SetPageControl and not through SetParent. The first to join becomes
    // the active page; later ones come in hidden.
    s->SetPageControl(pages);
    sheets.push_back(s);
  }
  EXPECT_EQ(W(*pages).State().Items, (std::vector<String>{"General", "Columns", "Footer"}));
  EXPECT_EQ(pages->ActivePage(), sheets[0]);
  EXPECT_EQ(W(*pages).ItemIndex(), 0);
  // Sheets fill the client area, below the tab row.
  EXPECT_EQ(sheets[1]->BoundsRect(), pages->ClientRect());
  EXPECT_GT(pages->NonClientMargins().Top, 0);
  auto visible = [&] {
    std::vector<bool> v;
    for (TTabSheet* s : sheets) v.push_back(s->Visible());
    return v;
  };
  // Exactly one sheet is visible at a time; the lambda reads all of them afresh after each switch.
  EXPECT_EQ(visible(), (std::vector<bool>{true, false, false}));

  W(*pages).UserChoose(2);
  EXPECT_EQ(pages->ActivePage(), sheets[2]);
  EXPECT_EQ(visible(), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(changes, 1);
  pages->SetActivePageIndex(1);
  EXPECT_EQ(W(*pages).ItemIndex(), 1);
  EXPECT_EQ(changes, 1) << "set from code";

  sheets[1]->SetCaption("Layout");
  EXPECT_EQ(W(*pages).State().Items[1], "Layout");
  // Removing the active sheet activates its neighbour.
  delete sheets[1];
  // The test's own list must drop the freed pointer. After that `sheets[1]` is Footer, which moved
  // from page index 2 to 1 and took over as the active page.
  sheets.erase(sheets.begin() + 1);
  EXPECT_EQ(W(*pages).State().Items, (std::vector<String>{"General", "Footer"}));
  EXPECT_EQ(pages->ActivePage(), sheets[1]);
  EXPECT_EQ(sheets[1]->PageIndex(), 1);
  EXPECT_THROW(pages->Pages(5), EListError);
}

TEST_F(StdFake, StatusBarPanelsAndSimpleText) {
  auto* status = new TStatusBar(form.get());
  status->SetParent(form.get());
  status->SetSimpleText("Ready");
  EXPECT_EQ(W(*status).Text(), "Ready");
  // Font() gives access to the control's own font, and changes made through it reach the widget
  // without setting the font again.
  status->Font().SetStyle({TFontStyle::fsBold});
  status->Font().SetColor(clMaroon);
  EXPECT_TRUE(W(*status).Font().Style.Contains(TFontStyle::fsBold));
  EXPECT_EQ(W(*status).Font().Color, clMaroon);
  status->SetPanels({{"Record 1 of 30", 120}, {"Filtered", 80}, {"", 50}});
  ASSERT_EQ(W(*status).Items().size(), 3u);
  EXPECT_EQ(W(*status).Items()[0].Width, 120);
  // The panel asked for 50 but the widget receives 0, the value for a panel that fills what is
  // left of the bar.
  EXPECT_EQ(W(*status).Items()[2].Width, 0) << "the last panel takes the rest";
  status->SetPanelText(0, "Record 2 of 30");
  EXPECT_EQ(W(*status).Items()[0].Text, "Record 2 of 30");
  // Three panels have indexes 0 to 2, so 3 throws and does not add a panel.
  EXPECT_THROW(status->SetPanelText(3, "x"), EListError);
}

TEST_F(StdFake, CheckAndRadioButtons) {
  auto* check = new TCheckBox(form.get());
  check->SetParent(form.get());
  int clicks = 0;
  check->OnClick = [&](TObject*) { ++clicks; };
  W(*check).UserToggle(true);
  EXPECT_TRUE(check->Checked());
  EXPECT_EQ(clicks, 1);
  // The box was checked by the click, so Space unchecks it, and both ways raise OnClick.
  W(*check).KeyDown(VK_SPACE);
  EXPECT_FALSE(check->Checked());
  EXPECT_FALSE(W(*check).Checked());
  EXPECT_EQ(clicks, 2);

  auto* group = new TGroupBox(form.get());
  group->SetParent(form.get());
  group->SetCaption("Sort");
  EXPECT_EQ(W(*group).Text(), "Sort");
  std::vector<TRadioButton*> radios;
  for (int i = 0; i < 3; ++i) {
    auto* r = new TRadioButton(form.get());
    r->SetParent(group);
    radios.push_back(r);
  }
  radios[0]->SetChecked(true);
  // The three radio buttons share the group box as parent. Checking the third unchecks the first,
  // in the control and in its widget, with no code in the test to do it.
  W(*radios[2]).UserToggle(true);
  EXPECT_FALSE(radios[0]->Checked());
  EXPECT_FALSE(W(*radios[0]).Checked());
  EXPECT_TRUE(radios[2]->Checked());
  // A click on the checked radio button leaves it checked, in the widget too.
  W(*radios[2]).UserToggle(false);
  EXPECT_TRUE(radios[2]->Checked());
  EXPECT_TRUE(W(*radios[2]).Checked());
}

TEST_F(StdFake, EditsTakeTheUsersTextUnlessReadOnly) {
  auto* edit = new TEdit(form.get());
  edit->SetParent(form.get());
  int changes = 0;
  edit->OnChange = [&](TObject*) { ++changes; };
  edit->SetText("Bolt");
  EXPECT_EQ(W(*edit).Text(), "Bolt");
  // Text set from code raises no OnChange; only the user's edit below does.
  EXPECT_EQ(changes, 0);
  W(*edit).UserEdit("Bolts");
  EXPECT_EQ(edit->Text(), "Bolts");
  EXPECT_EQ(changes, 1);
  edit->SetReadOnly(true);
  EXPECT_TRUE(W(*edit).Flags().Contains(TStdFlag::sfReadOnly));
  // The fake widget offers the new text even though it is read-only; the control has to turn it
  // down and keep "Bolts".
  W(*edit).UserEdit("Nuts");
  EXPECT_EQ(edit->Text(), "Bolts");
  edit->SetPasswordMode(true);
  EXPECT_TRUE(W(*edit).Flags().Contains(TStdFlag::sfPassword));

  auto* memo = new TMemo(form.get());
  memo->SetParent(form.get());
  // Both "\r\n" and "\n" end a line, and the empty line between two ends is kept, so this text
  // gives four lines.
  W(*memo).UserEdit("one\r\ntwo\n\nfour");
  EXPECT_EQ(memo->Lines(), (std::vector<String>{"one", "two", "", "four"}));
  EXPECT_TRUE(W(*memo).Flags().Contains(TStdFlag::sfWordWrap));
}

TEST_F(StdFake, SplitterResizesItsControlWithinLimits) {
  auto* left = new Painted(form.get());
  left->SetWidth(200);
  auto* splitter = new TSplitter(form.get());
  splitter->SetParent(form.get());
  splitter->SetControl(left);
  splitter->SetMinSize(120);
  splitter->SetMaxSize(400);
  int moves = 0;
  splitter->OnMoved = [&](TObject*) { ++moves; };
  // 200 + 30 = 230, within the limits of 120 and 400.
  W(*splitter).UserDrag(30);
  EXPECT_EQ(left->Width(), 230);
  W(*splitter).UserDrag(-150);  // distances count from the press
  // Counted from the 200 at the press: 200 - 150 = 50, which is raised to the minimum of 120. The
  // next drag gives 200 + 900 = 1100 and is cut to 400.
  EXPECT_EQ(left->Width(), 120);
  W(*splitter).UserDrag(900);
  EXPECT_EQ(left->Width(), 400);
  // Ending the drag makes the current width the next starting point: -10 then gives 400 - 10 =
  // 390, where the old start would have given 190.
  W(*splitter).UserDragEnd();
  W(*splitter).UserDrag(-10);
  EXPECT_EQ(left->Width(), 390);
  // One OnMoved for each of the four drags so far; ending a drag adds none.
  EXPECT_EQ(moves, 4);
  delete left;
  EXPECT_EQ(splitter->Control(), nullptr);
  // With its control gone the splitter has nothing to resize, and a drag must simply do nothing.
  W(*splitter).UserDrag(5);
}

TEST_F(StdFake, FocusMovesAcrossStandardAndPaintedControlsAndTheFormFollowsIt) {
  auto* grid = new Painted(form.get());
  auto* combo = new TComboBox(form.get());
  combo->SetParent(form.get());
  auto* label = new TLabel(form.get());
  label->SetParent(form.get());
  auto* edit = new TEdit(form.get());
  edit->SetParent(form.get());
  // The tab order is the order in which the controls joined the form: grid, combo, edit. The
  // search wraps at both ends, so edit leads forward to grid and grid leads back to edit.
  EXPECT_EQ(form->FindNextControl(grid, true, true), combo);
  EXPECT_EQ(form->FindNextControl(combo, true, true), edit) << "labels are no tab stops";
  EXPECT_EQ(form->FindNextControl(edit, true, true), grid);
  EXPECT_EQ(form->FindNextControl(grid, false, true), edit);
  combo->SetFocus();
  EXPECT_EQ(form->ActiveControl(), combo);
  grid->SetFocus();
  EXPECT_EQ(form->ActiveControl(), grid);
  // The grid is the active control when it is freed, so the form has to forget it or it would keep
  // a dangling pointer.
  delete grid;
  EXPECT_EQ(form->ActiveControl(), nullptr);
}

TEST_F(StdFake, FileDialogsAreAnsweredByTheScript) {
  TOpenDialog open;
  open.SetTitle("Open table");
  open.SetFilter("Tables (*.dfm)|*.dfm|All files (*)|*");
  open.SetFileName("old.dfm");
  // Each answer is scripted just before the Execute that uses it. A cancelled dialog returns false
  // and leaves the file name as it was.
  fake->Dialogs().CancelFile();
  EXPECT_FALSE(open.Execute());
  EXPECT_EQ(open.FileName(), "old.dfm");
  fake->Dialogs().AnswerFile("/data/new.dfm");
  EXPECT_TRUE(open.Execute());
  EXPECT_EQ(open.FileName(), "/data/new.dfm");

  TSaveDialog save;
  // The default extension is added only when the last part of the path has none.
  save.SetDefaultExt("csv");
  fake->Dialogs().AnswerFile("/out/report");
  EXPECT_TRUE(save.Execute());
  EXPECT_EQ(save.FileName(), "/out/report.csv");
  fake->Dialogs().AnswerFile("/out/report.txt");
  EXPECT_TRUE(save.Execute());
  EXPECT_EQ(save.FileName(), "/out/report.txt") << "a name with an extension keeps it";
  fake->Dialogs().AnswerFile("/out.d/report");
  EXPECT_TRUE(save.Execute());
  EXPECT_EQ(save.FileName(), "/out.d/report.csv") << "a dot in a folder is no extension";

  const auto& shown = fake->Dialogs().FileDialogsShown();
  // Two open dialogs and three save dialogs, in the order shown, cancelled ones included; index 2
  // is therefore the first save.
  ASSERT_EQ(shown.size(), 5u);
  EXPECT_FALSE(shown[0].Save);
  EXPECT_EQ(shown[0].Title, "Open table");
  EXPECT_EQ(shown[0].Filter, "Tables (*.dfm)|*.dfm|All files (*)|*");
  EXPECT_TRUE(shown[2].Save);
  // A dialog nobody scripted is a problem of the test, and is cancelled.
  EXPECT_FALSE(open.Execute());
  EXPECT_EQ(fake->Dialogs().Problems().size(), 1u);
  // The problem was provoked on purpose, so the script is cleared before the test ends.
  fake->Dialogs().Reset();
}

// ---- The same through Qt's widgets (offscreen) ----

class StdQt : public ::testing::Test {
 protected:
  // Platform() is called first so that the real platform exists before the form does.
  // ProcessMessages then handles the events that showing the form causes, before a test sends
  // input.
  StdQt() {
    Platform();
    form = std::make_unique<TForm>();
    form->SetBounds(10, 10, 500, 400);
    form->Show();
    Application().ProcessMessages();
  }
  // The active style is shared by the whole process, so it is put back for the tests that follow,
  // after the form is gone.
  ~StdQt() override {
    form.reset();
    TStyleManager::SetStyle(TStyleManager::SystemStyleName());
  }
  // Creates a control that the form owns, whatever its parent is: an edit on a tab sheet has the
  // sheet as parent but still belongs to the form.
  template <typename T>
  T* Make(TWinControl* parent, TRect bounds) {
    auto* c = new T(form.get());
    c->SetParent(parent);
    c->SetBoundsRect(bounds);
    return c;
  }
  std::unique_ptr<TForm> form;
};

TEST_F(StdQt, ButtonsRunTheirActionsOnARealClick) {
  auto* action = new TAction(form.get());
  action->SetCaption("&Run");
  action->SetShortCut(VK_F5);
  int runs = 0;
  action->OnExecute = [&](TAction*) { ++runs; };
  auto* button = Make<TButton>(form.get(), Bounds(10, 10, 80, 26));
  button->SetAction(action);
  TStdState s = button->WidgetState();
  EXPECT_EQ(s.Text, "&Run");
  EXPECT_EQ(s.ShortCut, "F5");
  EXPECT_TRUE(s.Focusable);
  // A click takes both the press and the release, at a point inside the button.
  Platform().SendMouse(*button, TMouseAction::maDown, TMouseButton::mbLeft, {}, {20, 10});
  Platform().SendMouse(*button, TMouseAction::maUp, TMouseButton::mbLeft, {}, {20, 10});
  EXPECT_EQ(runs, 1);
  // There is no action list here, so no idle update is involved: SetEnabled on the action reaches
  // the button and its widget at once.
  action->SetEnabled(false);
  EXPECT_FALSE(button->WidgetState().Enabled);
  Platform().SendMouse(*button, TMouseAction::maDown, TMouseButton::mbLeft, {}, {20, 10});
  Platform().SendMouse(*button, TMouseAction::maUp, TMouseButton::mbLeft, {}, {20, 10});
  EXPECT_EQ(runs, 1);

  auto* tool = Make<TToolButton>(form.get(), Bounds(100, 10, 60, 24));
  EXPECT_FALSE(tool->WidgetState().Focusable);
}

// Qt does not support exceptions passing through its event handling, so a handler's exception has
// to be caught before it gets there and passed to OnException.
TEST_F(StdQt, AnExceptionFromAHandlerReachesTheApplicationNotQt) {
  std::vector<String> reported;
  Application().OnException = [&](TObject*, const std::exception& e) { reported.push_back(e.what()); };
  auto* button = Make<TButton>(form.get(), Bounds(10, 10, 80, 26));
  button->OnClick = [](TObject*) { throw EDatabaseError("cannot post"); };
  auto* combo = Make<TComboBox>(form.get(), Bounds(10, 50, 120, 24));
  combo->SetItems({"a", "b"});
  combo->OnChange = [](TObject*) { throw EInvalidOperation("cannot choose"); };
  Platform().SendMouse(*button, TMouseAction::maDown, TMouseButton::mbLeft, {}, {20, 10});
  Platform().SendMouse(*button, TMouseAction::maUp, TMouseButton::mbLeft, {}, {20, 10});
  // The combo starts at -1, so Down chooses item 0 and raises the OnChange that throws.
  Platform().SendKey(*combo, VK_DOWN, {}, 0);
  // The handler refers to the local `reported`, while the application object outlives the test, so
  // it must be removed before that vector goes away.
  Application().OnException = nullptr;
  EXPECT_EQ(reported, (std::vector<String>{"cannot post", "cannot choose"}));
  EXPECT_EQ(combo->ItemIndex(), 0) << "the choice was taken before the handler threw";
}

TEST_F(StdQt, CheckBoxAndComboBoxAnswerTheKeyboard) {
  auto* check = Make<TCheckBox>(form.get(), Bounds(10, 50, 120, 20));
  check->SetCaption("Preferred");
  int clicks = 0;
  check->OnClick = [&](TObject*) { ++clicks; };
  Platform().SendKey(*check, VK_SPACE, {}, U' ');
  EXPECT_TRUE(check->Checked());
  EXPECT_TRUE(check->WidgetState().Checked);
  EXPECT_EQ(clicks, 1);
  check->SetChecked(false);
  EXPECT_FALSE(check->WidgetState().Checked);

  auto* combo = Make<TComboBox>(form.get(), Bounds(10, 80, 150, 24));
  combo->SetItems({"Red", "Green", "Blue"});
  combo->SetItemIndex(0);
  int changes = 0;
  combo->OnChange = [&](TObject*) { ++changes; };
  EXPECT_EQ(combo->WidgetState().Items, (std::vector<String>{"Red", "Green", "Blue"}));
  EXPECT_EQ(combo->WidgetState().ItemIndex, 0);
  // A real key press moves the choice from 0 to 1 and raises OnChange; SetItemIndex(2) below
  // changes the widget's text but not the count.
  Platform().SendKey(*combo, VK_DOWN, {}, 0);
  EXPECT_EQ(combo->ItemIndex(), 1);
  EXPECT_EQ(changes, 1);
  combo->SetItemIndex(2);
  EXPECT_EQ(combo->WidgetState().Text, "Blue");
  EXPECT_EQ(changes, 1) << "set from code";
}

TEST_F(StdQt, EditTakesTypedTextAndMemoShowsLines) {
  auto* edit = Make<TEdit>(form.get(), Bounds(10, 120, 150, 24));
  int changes = 0;
  edit->OnChange = [&](TObject*) { ++changes; };
  for (char32_t ch : U"ok") Platform().SendKey(*edit, static_cast<Word>(ch - U'a' + 'A'), {}, ch);
  EXPECT_EQ(edit->Text(), "ok");
  // Two letters typed, two changes; the SetText that follows leaves the count alone.
  EXPECT_EQ(changes, 2);
  edit->SetText("set");
  EXPECT_EQ(edit->WidgetState().Text, "set");
  EXPECT_EQ(changes, 2);
  edit->SetReadOnly(true);
  Platform().SendKey(*edit, 'X', {}, U'x');
  EXPECT_EQ(edit->Text(), "set");

  auto* memo = Make<TMemo>(form.get(), Bounds(10, 150, 200, 80));
  memo->SetText("first\nsecond");
  EXPECT_EQ(memo->WidgetState().Text, "first\nsecond");
}

TEST_F(StdQt, MenuBarFromAMenuTreeWithAccelerators) {
  auto* menu = new TMainMenu(form.get());
  std::vector<String> clicks;
  TMenuItem* language = NewItem("&Language");
  TMenuItem* english = NewItem("English (ENU)", [&](TObject*) { clicks.push_back("english"); });
  english->SetRadioItem(true);
  english->SetChecked(true);
  language->Add(english);
  language->Add(NewLine());
  language->Add(NewItem("Auto", [&](TObject*) { clicks.push_back("auto"); }));
  menu->Items().Add(NewItem("&Exit", [&](TObject*) { clicks.push_back("exit"); }));
  // The order in the bar is the order of the Add calls, so Exit comes first although Language was
  // built earlier.
  menu->Items().Add(language);
  auto* bar = Make<TMenuBar>(form.get(), Bounds(0, 0, 500, 24));
  bar->SetMenu(menu);
  EXPECT_EQ(bar->WidgetState().Items, (std::vector<String>{"&Exit", "&Language"}));
  ASSERT_NE(bar->StdPeer(), nullptr);
  EXPECT_TRUE(bar->StdPeer()->ChooseMenuItem({"Language", "Auto"}));
  EXPECT_TRUE(bar->StdPeer()->ChooseMenuItem({"Exit"}));
  EXPECT_FALSE(bar->StdPeer()->ChooseMenuItem({"Language", "German"}));
  EXPECT_EQ(clicks, (std::vector<String>{"auto", "exit"}));
  // A change of the tree shows after the event loop ran.
  language->SetCaption("&Sprache");
  // Running the event loop does here what RunPosted does on the fake platform: it lets the posted
  // rebuild happen.
  Application().ProcessMessages();
  EXPECT_EQ(bar->WidgetState().Items, (std::vector<String>{"&Exit", "&Sprache"}));
  // The path uses the new caption, and the item still has its handler after the rebuild.
  EXPECT_TRUE(bar->StdPeer()->ChooseMenuItem({"Sprache", "English (ENU)"}));
  EXPECT_EQ(clicks.back(), "english");
}

TEST_F(StdQt, TabsStatusPanelsAndProgress) {
  auto* pages = Make<TPageControl>(form.get(), Bounds(10, 10, 300, 200));
  auto* a = new TTabSheet(form.get());
  a->SetCaption("One");
  a->SetPageControl(pages);
  auto* b = new TTabSheet(form.get());
  b->SetCaption("Two");
  b->SetPageControl(pages);
  auto* onB = Make<TEdit>(b, Bounds(5, 5, 100, 24));
  EXPECT_EQ(pages->WidgetState().Items, (std::vector<String>{"One", "Two"}));
  pages->SetActivePage(b);
  EXPECT_EQ(pages->WidgetState().ItemIndex, 1);
  // The edit's parent is the second sheet, so it shows only once that sheet is the active page.
  EXPECT_TRUE(onB->Showing());
  EXPECT_FALSE(a->Visible());

  auto* status = Make<TStatusBar>(form.get(), Bounds(0, 370, 500, 22));
  status->SetPanels({{"Left", 100}, {"Right", 0}});
  EXPECT_EQ(status->WidgetState().Items, (std::vector<String>{"Left", "Right"}));
  // The panels are taken away first; the simple text then appears as the single item of the bar.
  status->SetPanels({});
  status->SetSimpleText("Simple");
  EXPECT_EQ(status->WidgetState().Items, (std::vector<String>{"Simple"}));

  auto* progress = Make<TProgressBar>(form.get(), Bounds(10, 300, 200, 18));
  progress->SetRange(0, 50);
  progress->SetPosition(70);
  // 70 lies above the range of 0 to 50 and is cut to 50, in the control and in the widget.
  EXPECT_EQ(progress->Position(), 50);
  EXPECT_EQ(progress->WidgetState().Position, 50);
}

// The controls join in the order grid, combo, tool button, edit. Tab has to cross between real Qt
// widgets and a control we paint, in both directions and around the ends.
TEST_F(StdQt, TabMovesTheFocusAcrossWidgetsAndPaintedControls) {
  auto* grid = new Painted(form.get());
  grid->SetBounds(10, 10, 100, 100);
  auto* combo = Make<TComboBox>(form.get(), Bounds(120, 10, 120, 24));
  auto* tool = Make<TToolButton>(form.get(), Bounds(250, 10, 60, 24));
  auto* edit = Make<TEdit>(form.get(), Bounds(320, 10, 120, 24));
  (void)tool;
  grid->SetFocus();
  Application().ProcessMessages();
  // Everything below starts from the grid having the focus, so the test stops here if the platform
  // did not give it.
  ASSERT_TRUE(grid->Focused());
  Platform().SendKey(*grid, VK_TAB, {}, 0);
  EXPECT_TRUE(combo->Focused());
  EXPECT_EQ(form->ActiveControl(), combo);
  Platform().SendKey(*combo, VK_TAB, {}, 0);
  EXPECT_TRUE(edit->Focused()) << "the tool button is skipped";
  Platform().SendKey(*edit, VK_TAB, {}, 0);
  EXPECT_TRUE(grid->Focused());
  Platform().SendKey(*grid, VK_TAB, {TShiftStateItem::ssShift}, 0);
  EXPECT_TRUE(edit->Focused());
  // Asks the platform as well, so that its idea of the focus and the control's own cannot drift
  // apart unnoticed.
  EXPECT_EQ(Platform().FocusedControl(), edit);
}

TEST(StdStyles, QtStylesAndTheDarkPaletteAreInTheListWithFullPalettes) {
  // Called for its effect, before the style list is read.
  Platform();
  std::vector<String> names = TStyleManager::StyleNames();
  // Stops here if the list is too short, as front() below needs at least one name; the system
  // style, Fusion and Slate make three.
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ(names.front(), TStyleManager::SystemStyleName());
  EXPECT_NE(std::find(names.begin(), names.end(), "Fusion"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "Slate"), names.end());
  for (const String& name : names) {
    SCOPED_TRACE(name);
    const TVisualStyle* s = TStyleManager::FindStyle(name);
    ASSERT_NE(s, nullptr);
    // Text and its background differ in every style, for the grid's drawing too.
    EXPECT_NE(s->SystemColors[clWindowText & 0xFF], s->SystemColors[clWindow & 0xFF]);
    // The low byte of a system colour constant is its index in the SystemColors table, so the mask
    // turns the constant into an array position.
    EXPECT_NE(s->SystemColors[clHighlightText & 0xFF], s->SystemColors[clHighlight & 0xFF]);
    EXPECT_NE(s->SystemColors[clBtnText & 0xFF], s->SystemColors[clBtnFace & 0xFF]);
    TStyleManager::SetStyle(name);
    EXPECT_EQ(TStyleManager::ActiveStyleName(), name);
  }
  // This test has no fixture to clean up after it, so it restores the shared style itself.
  TStyleManager::SetStyle(TStyleManager::SystemStyleName());
}

}  // namespace
}  // namespace ox
