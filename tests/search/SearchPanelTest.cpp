// The search panel in the grid: typing restarts the search, Find next/prev wrap, the scope, the
// editor's keys, Ctrl+F and typing into the grid, visibility and layout, the texts, the options
// menu, and highlight ranges in cells.
#include <gtest/gtest.h>

#include "SearchTestKit.h"
#include "kit/RecordingCanvas.h"
#include "orvex/dbgrid/DBGridOxNavigatorOx.h"
#include "orvex/dbgrid/DBGridSearchPanelOx.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/gui/Menus.h"

namespace ox {
namespace {

using searchtest::Kind;
using searchtest::SearchFixture;
using B = TDBGridOxNavigatorFindBtn;
using Scope = TDBGridSearchPanelScopeOx;

// In row order the hits for "apple" are row 0 column A, row 1 column B and row 3 column A. The
// expected rows below follow from this order, and row 2 is the one a filter on "apple" drops.
const std::vector<searchtest::Row> kFruit = {
    {"apple", "kiwi"}, {"pear", "apple pie"}, {"plum", "fig"}, {"Apple", "melon"}};

class SearchPanel : public SearchFixture {
 protected:
  TDBGridSearchPanelOx* sp = nullptr;
  // Binds the rows first, then points sp at the panel of the current grid. After the fixture is
  // set up again, Open has to run again before sp is used.
  void Open(const std::vector<searchtest::Row>& rows = kFruit, Kind kind = Kind::MemTable) {
    Bind(rows, kind);
    sp = &grid->SearchPanel();
    sp->SetEnabled(true);
  }
  TSearchPanelTextEditOx& Editor() { return sp->Control().Editor(); }
  // Text and keys go in through the editor's fake window, as a user's input would, so the tests
  // cover the editor's own handling and not just the panel's setters.
  testkit::FakeWindow& EditorWin() { return fake->Window(Editor()); }
  void TypeText(const String& text) { EditorWin().UserEdit(text); }
  // Returns the key as the handlers leave it; 0 means that the panel used it up.
  Word EditorKey(Word key, TShiftState shift = {}) { return EditorWin().KeyDown(key, shift); }
};

TEST_F(SearchPanel, TypingRestartsAndFindNextPrevWrap) {
  Open();
  // The start lies beyond the first hit. A search that went on from the cursor would find row 3,
  // so landing on row 0 proves the restart.
  Goto(2, "B");
  grid->SetSearchPanelMode(true);
  TypeText("apple");
  EXPECT_EQ(sp->SearchingText(), "apple");
  EXPECT_EQ(N(), 0);  // from the first record
  EXPECT_EQ(Col(), "A");
  EXPECT_EQ(sp->FoundColumnIndex(), 0);
  // Starting on the hit in row 0, the steps go through the other two hits, round to row 0 and on
  // to row 1. The search back then starts from row 1, column B.
  const std::pair<int, const char*> next[] = {{1, "B"}, {3, "A"}, {0, "A"}, {1, "B"}};
  for (auto [row, col] : next) {
    EXPECT_TRUE(sp->FindNext());
    EXPECT_EQ(N(), row);
    EXPECT_EQ(Col(), col);
  }
  EXPECT_TRUE(sp->FindPrev());
  EXPECT_EQ(N(), 0);
  EXPECT_TRUE(sp->FindPrev());  // wraps back to the last
  EXPECT_EQ(N(), 3);
  // No hit: nothing moves.
  TypeText("zzz");
  // The restart on typing does not move the cursor to the first record by itself: with no hit it
  // stays on row 3, where the last search left it.
  EXPECT_FALSE(sp->FindNext());
  EXPECT_EQ(N(), 3);
  EXPECT_EQ(Col(), "A");
  EXPECT_TRUE(errors.empty());
}

TEST_F(SearchPanel, CurrentColumnScopeNeverLeavesTheColumn) {
  Open();
  sp->SetSearchScope(Scope::gssCurrentColumnOx);
  // The column of the current cell is the one searched, so it has to be chosen before the text is
  // typed.
  Goto(0, "B");
  grid->SetSearchPanelMode(true);
  TypeText("apple");
  EXPECT_EQ(N(), 1);
  // Column B has a single "apple", in "apple pie". Each step wraps round to that same cell and
  // still reports a hit.
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(sp->FindNext());
    EXPECT_EQ(N(), 1);
    EXPECT_EQ(Col(), "B");
  }
}

TEST_F(SearchPanel, SettingsChangeTheCellTest) {
  Open();
  struct Case {
    const char* name;
    std::function<void()> set;
    const char* text;
    const char* cell;
    bool hit;
  };
  // In "ab,cd" the comma ends the word, so "ab" is whole there, while in "abc" it is only a part.
  const Case cases[] = {
      {"default ignores case", [] {}, "ABC", "xabcx", true},
      {"case sensitive", [this] { sp->SetCaseSensitive(true); }, "ABC", "xabcx", false},
      {"whole words", [this] { sp->SetWholeWords(true); }, "ab", "ab,cd", true},
      {"whole words refuse a part", [this] { sp->SetWholeWords(true); }, "ab", "abc", false},
      {"begins with", [this] { sp->SetCellBeginsWithMode(true); }, "an", "anchor", true},
      {"begins with refuses inside", [this] { sp->SetCellBeginsWithMode(true); }, "an", "banana", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The settings stay on the panel from case to case, so all three are put back before the case
    // sets its own.
    sp->SetCaseSensitive(false);
    sp->SetWholeWords(false);
    sp->SetCellBeginsWithMode(false);
    c.set();
    // The cell's text comes first and the text searched for second; swapped, "xabcx" would be
    // looked for in "ABC".
    EXPECT_EQ(sp->CheckCellHitSearchPanelText(c.cell, c.text), c.hit);
  }
  // The event replaces the test.
  sp->OnCheckCellHitSearch = [](TCustomDBGridOx*, TColumnOx* column, bool& accept) {
    // While the event runs, DisplayText gives the text of the cell being tested, not of the cell
    // the cursor is on. Only row 2 has "fig" in B, and no cell contains "anything", so the hit can
    // come from the event alone.
    accept = column->FieldName() == "B" && column->DisplayText() == "fig";
  };
  sp->SetSearchingText("anything");
  EXPECT_EQ(N(), 2);
  EXPECT_EQ(Col(), "B");
}

TEST_F(SearchPanel, EditorKeys) {
  // The row is compared only in the cases that do not filter; a filtered case is checked by its
  // record count instead.
  struct Case {
    const char* name;
    const char* text;
    bool filterEnabled;
    Word key;
    TShiftState shift;
    bool activeAfter;
    bool filtered;
    int row;  // after the restart on typing (row 0, column A)
  };
  const TShiftState none, shift{TShiftStateItem::ssShift};
  // Typing "apple" puts the cursor on row 0, column A. From there the next hit is row 1, and the
  // previous one wraps round to row 3. Enter depends on two things: with no text it leaves the
  // panel, with a text it filters if the filter is enabled and otherwise finds the next hit.
  const Case cases[] = {
      {"Esc leaves", "apple", true, VK_ESCAPE, none, false, false, 0},
      {"Enter on empty text leaves", "", true, VK_RETURN, none, false, false, 0},
      {"Enter filters", "apple", true, VK_RETURN, none, true, true, 0},
      {"Enter finds next without the filter", "apple", false, VK_RETURN, none, true, false, 1},
      {"Shift+Enter finds prev", "apple", false, VK_RETURN, shift, true, false, 3},
      {"Down finds next", "apple", true, VK_DOWN, none, true, false, 1},
      {"Up finds prev", "apple", true, VK_UP, none, true, false, 3},
      {"Tab leaves", "apple", true, VK_TAB, none, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh fixture, so that no focus, filter or text is carried over. The order
    // keeps the calls paired with those gtest makes around the test: its SetUp is closed by the
    // first TearDown here, and the last SetUp by its own.
    TearDown();
    SetUp();
    Open();
    sp->SetFilterEnabled(c.filterEnabled);
    grid->SetSearchPanelMode(true);
    ASSERT_TRUE(Editor().Focused());
    TypeText(c.text);
    EXPECT_EQ(EditorKey(c.key, c.shift), 0);  // the panel took it
    EXPECT_EQ(sp->Active(), c.activeAfter);
    // Focus is either in the panel or back in the grid, so leaving the panel must hand it over.
    EXPECT_EQ(grid->Focused(), !c.activeAfter);
    EXPECT_EQ(sp->SearchFilterApplied(), c.filtered);
    if (c.filtered) {
      // Rows 0, 1 and 3 contain "apple"; "plum" with "fig" is filtered out.
      EXPECT_EQ(data->RecordCount(), 3);
    } else {
      EXPECT_EQ(N(), c.row);
    }
  }
}

TEST_F(SearchPanel, ShortCutAndTypingIntoTheGrid) {
  Open();
  EXPECT_EQ(win->KeyDown('F', {TShiftStateItem::ssCtrl}), 0);
  EXPECT_TRUE(sp->Active());
  EXPECT_TRUE(Editor().Focused());
  // The next keys are sent to the grid's window, so the search mode is ended first and the focus
  // returns to the grid.
  sp->CancelSearchPanelMode();
  EXPECT_TRUE(grid->Focused());
  // A new shortcut replaces the old one: Ctrl+F must do nothing from here on.
  sp->SetShortCut('K', {TShiftStateItem::ssCtrl});
  win->KeyDown('F', {TShiftStateItem::ssCtrl});
  EXPECT_FALSE(sp->Active());
  win->KeyDown('K', {TShiftStateItem::ssCtrl});
  EXPECT_TRUE(sp->Active());
  sp->CancelSearchPanelMode();
  // PreferSearchToEdit: a typed character starts a search, not the cell editor.
  sp->SetPreferSearchToEdit(true);
  // Both characters go to the grid's window, and both must arrive in the search text. "fi" occurs
  // only in "fig", hence row 2.
  win->Type("fi");
  EXPECT_TRUE(sp->Active());
  EXPECT_EQ(sp->SearchingText(), "fi");
  EXPECT_FALSE(grid->EditorMode());
  EXPECT_EQ(N(), 2);
}

TEST_F(SearchPanel, VisibilityLayoutAndTexts) {
  Open();
  TDBGridSearchPanelControlOx& panel = sp->Control();
  struct Case {
    bool enabled, persistent;
    const char* text;
    bool visible;
  };
  // The panel shows when it is enabled and either persistent or holding a text. The last case
  // shows that a text alone does not bring up a disabled panel.
  const Case cases[] = {
      {true, true, "", true}, {true, false, "", false}, {true, false, "x", true}, {false, true, "x", false}};
  for (const Case& c : cases) {
    sp->SetEnabled(c.enabled);
    sp->SetPersistentShowing(c.persistent);
    sp->SetSearchingText(c.text);
    EXPECT_EQ(sp->Visible(), c.visible) << c.enabled << c.persistent << c.text;
    EXPECT_EQ(panel.Visible(), c.visible);
    // the strip above the titles takes the panel's height
    EXPECT_EQ(grid->OutBoundaryData().TopIndent(), c.visible ? panel.Height() : 0);
  }
  sp->SetEnabled(true);
  sp->SetPersistentShowing(true);
  sp->SetSearchingText("");
  // Find next/prev only with a text.
  EXPECT_FALSE(panel.Button(B::gnfbFindNextOx).Enabled());
  EXPECT_FALSE(panel.Button(B::gnfbFindPrevOx).Enabled());
  EXPECT_EQ(Editor().Prompt(), "Search...");
  sp->SetSearchingText("apple");
  EXPECT_TRUE(panel.Button(B::gnfbFindNextOx).Enabled());
  EXPECT_TRUE(panel.Button(B::gnfbFindPrevOx).Enabled());
  // From the right: options, prev, next, filter, counter; square buttons of side height - 1.
  const int side = panel.Height() - 1;
  // The buttons stand edge to edge, starting 3 pixels from the right border. With a client width
  // of 300 and a height of 25 the side is 24, and the right edges are 297, 273, 249 and 225.
  int right = panel.ClientWidth() - 3;
  for (B b : {B::gnfbOptionsOx, B::gnfbFindPrevOx, B::gnfbFindNextOx, B::gnfbCancelSearchFilterOx}) {
    TRect r = panel.Button(b).BoundsRect();
    EXPECT_EQ(r.Right, right) << static_cast<int>(b);
    EXPECT_EQ(r.Width(), side);
    EXPECT_EQ(r.Height(), side);
    right = r.Left;
  }
  EXPECT_EQ(panel.Button(B::gnfbCancelSearchFilterOx).Hint(), "Show records where the text is found");
  EXPECT_EQ(panel.Button(B::gnfbFindNextOx).Hint(), "Find next");
  EXPECT_EQ(panel.Button(B::gnfbFindPrevOx).Hint(), "Find prev");
  EXPECT_EQ(panel.Button(B::gnfbOptionsOx).Hint(), "Show find options");
  // One button both applies and cancels the filter, so its hint has to change with the filter's
  // state.
  sp->ApplySearchFilter();
  EXPECT_EQ(panel.Button(B::gnfbCancelSearchFilterOx).Hint(), "Cancel filter and clear the search text");
  // Without the filter or the menu items their buttons go and the editor grows.
  const int editorWidth = Editor().Width();
  sp->SetFilterEnabled(false);
  sp->SetOptionsPopupMenuItems({});
  EXPECT_FALSE(panel.Button(B::gnfbCancelSearchFilterOx).Visible());
  EXPECT_FALSE(panel.Button(B::gnfbOptionsOx).Visible());
  EXPECT_GT(Editor().Width(), editorWidth);
  // The left edge stays where it was, so the width gained comes from the space the buttons gave up
  // on the right.
  EXPECT_EQ(Editor().Left(), 3);
}

TEST_F(SearchPanel, OptionsMenuTogglesTheSettings) {
  Open();
  sp->SetSearchingText("x");
  TDBGridSearchPanelControlOx& panel = sp->Control();
  fake->Window(panel.Button(B::gnfbOptionsOx)).UserClick();
  // The fake platform records the menu instead of waiting for a choice, which lets the test read
  // its items and click them afterwards.
  ASSERT_EQ(fake->MenusShown().size(), 1u);
  TPopupMenu& menu = *fake->MenusShown().back().Menu;
  std::vector<String> captions;
  for (int i = 0; i < menu.Items().Count(); ++i) captions.push_back(menu.Items().Items(i)->Caption());
  EXPECT_EQ(captions, (std::vector<String>{"Search Scope", "Case sensitive", "Whole words", "Begins with", "-", "(Close)"}));
  fake->ClickMenuItem(menu, {"Case sensitive"});
  EXPECT_TRUE(sp->CaseSensitive());
  // The captions form a path: first the submenu, then the item in it.
  fake->ClickMenuItem(menu, {"Search Scope", "Current Column"});
  EXPECT_EQ(sp->SearchScope(), Scope::gssCurrentColumnOx);
  // Items only for the members given.
  sp->SetOptionsPopupMenuItems({TGridSearchPanelMenuItemOx::gsmuWholeWordsOx});
  fake->Window(panel.Button(B::gnfbOptionsOx)).UserClick();
  // The second click shows a menu of its own, so it is taken from the end of the list again.
  TPopupMenu& menu2 = *fake->MenusShown().back().Menu;
  // The one item asked for, with the separator and "(Close)" that also end the full menu above.
  ASSERT_EQ(menu2.Items().Count(), 3);
  EXPECT_EQ(menu2.Items().Items(0)->Caption(), "Whole words");
}

TEST_F(SearchPanel, HighlightsEveryOccurrenceInScope) {
  Open({{"an apple, an ANT", "banana"}, {"x", "y"}});
  sp->SetSearchingText("an");
  TColumnOx& a = *grid->Columns().Items(0);
  TColumnOx& b = *grid->Columns().Items(1);
  // A range is a zero-based start and a length. The "AN" of "ANT" at 13 counts because case is
  // ignored by default.
  EXPECT_EQ(sp->HighlightRanges(a, "an apple, an ANT"),
            (std::vector<TTextRangeOx>{{0, 2}, {10, 2}, {13, 2}}));
  // Hits inside a word count too: "an" begins at 1 and again at 3.
  EXPECT_EQ(sp->HighlightRanges(b, "banana"), (std::vector<TTextRangeOx>{{1, 2}, {3, 2}}));
  sp->SetWholeWords(true);
  // "ANT" goes on after the "an" at 13, so that range drops out and the two separate words remain.
  EXPECT_EQ(sp->HighlightRanges(a, "an apple, an ANT"), (std::vector<TTextRangeOx>{{0, 2}, {10, 2}}));
  sp->SetWholeWords(false);
  // Only the current column with that scope.
  Goto(0, "A");
  sp->SetSearchScope(Scope::gssCurrentColumnOx);
  EXPECT_TRUE(sp->HighlightRanges(b, "banana").empty());
  // Column B is used again below, so the scope has to be widened first or the event's strings
  // would be tested on a column out of scope.
  sp->SetSearchScope(Scope::gssEntireGridOx);
  // The event's strings instead.
  sp->OnGetHighlightStrings = [](TCustomDBGridOx*, TColumnOx*, std::vector<String>& s) { s = {"ba", "na"}; };
  // The ranges of all strings come in order of position, and touching ones are not joined: "ba" at
  // 0, then "na" at 2 and at 4.
  EXPECT_EQ(sp->HighlightRanges(b, "banana"), (std::vector<TTextRangeOx>{{0, 2}, {2, 2}, {4, 2}}));
  sp->OnGetHighlightStrings = nullptr;
  // No text: nothing.
  sp->SetSearchingText("");
  EXPECT_TRUE(sp->HighlightRanges(a, "an apple").empty());
  // Painted: the light yellow boxes, orange in the current cell.
  sp->SetSearchingText("an");
  // Setting the text put the cursor on the first hit, whose boxes would be painted orange. Moving
  // to "x" in row 1 leaves all five boxes of row 0 yellow.
  Goto(1, "A");
  auto canvas = win->Paint();
  int yellow = 0, orange = 0;
  for (const testkit::RecordedOp* op : canvas->OpsOfKind(testkit::OpKind::Fill)) {
    if (op->Color == RGBColor(255, 255, 150)) ++yellow;
    if (op->Color == RGBColor(253, 150, 87)) ++orange;
  }
  EXPECT_EQ(yellow, 5);  // three in A, two in B of the first record
  EXPECT_GE(orange, 2);  // the count boxes
  EXPECT_TRUE(errors.empty());
}

TEST_F(SearchPanel, InTheScrollBarStripTheNavigatorCarriesTheBox) {
  Open();
  sp->SetLocation(TSearchPanelLocationOx::splHorzScrollBarExtraPanelOx);
  TDBGridOxScrollBarPanel& strip = grid->HorzScrollBarExtraPanel();
  ASSERT_TRUE(strip.Visible());
  TDBGridOxNavigatorPanel& nav = *strip.Panel();
  // Changing the location moves this same control to another parent, so the reference stays good
  // through the move to the strip and back.
  TDBGridSearchPanelControlOx& panel = sp->Control();
  EXPECT_EQ(panel.Parent(), &nav);
  EXPECT_EQ(nav.SearchPanelControl(), &panel);
  EXPECT_EQ(grid->OutBoundaryData().TopIndent(), 0);  // no strip above the titles
  // Inside the navigator the box begins at the divider's right edge, with a fixed width and the
  // full height of the strip.
  EXPECT_EQ(panel.Left(), nav.FindEditDivider().Right);
  EXPECT_EQ(panel.Width(), TDBGridOxNavigatorPanel::kSearchBoxWidth);
  EXPECT_EQ(panel.Height(), nav.ClientHeight());
  // Searching works from there as from the top.
  grid->SetSearchPanelMode(true);
  EXPECT_TRUE(Editor().Focused());
  TypeText("fig");
  EXPECT_EQ(N(), 2);
  // Back to the top: the box leaves the strip.
  sp->SetLocation(TSearchPanelLocationOx::splGridTopOx);
  EXPECT_EQ(panel.Parent(), grid);
  // The navigator must let go of the box as well; a new parent alone would leave it pointing at a
  // control it no longer holds.
  EXPECT_EQ(nav.SearchPanelControl(), nullptr);
  EXPECT_EQ(grid->OutBoundaryData().TopIndent(), panel.Height());
  EXPECT_TRUE(errors.empty());
}

// In the cell the box stands over the current cell while searching, takes no strip, follows the
// hits and goes when the search ends, text or not.
TEST_F(SearchPanel, InTheCellTheBoxCoversTheCurrentCellAndFollowsTheHits) {
  Open();
  // Persistent showing keeps the box visible at the top without a text. In the cell it must not
  // have that effect, which the checks after the move and after Esc rely on.
  sp->SetPersistentShowing(true);
  TDBGridSearchPanelControlOx& panel = sp->Control();
  ASSERT_TRUE(panel.Visible());
  ASSERT_GT(grid->OutBoundaryData().TopIndent(), 0);
  sp->SetLocation(TSearchPanelLocationOx::splCellInplaceOx);
  EXPECT_FALSE(panel.Visible());  // not searching yet
  EXPECT_EQ(grid->OutBoundaryData().TopIndent(), 0);
  EXPECT_EQ(panel.Parent(), grid);
  // The box shares the cell's top left corner but may be larger than the cell. The cell's
  // rectangle is read on every call because the current cell moves with the hits.
  auto coversCurrentCell = [&] {
    const TRect cell = grid->CellRect(grid->CurCell().X, grid->CurCell().Y);
    return panel.Left() == cell.Left && panel.Top() == cell.Top && panel.Width() >= cell.Width() &&
           panel.Height() >= cell.Height();
  };
  Goto(1, "A");
  grid->SetSearchPanelMode(true);
  ASSERT_TRUE(panel.Visible());
  EXPECT_TRUE(Editor().Focused());
  EXPECT_TRUE(coversCurrentCell());
  // A copy of the position, compared later to prove that the box itself moved with the hit.
  const TRect before = panel.BoundsRect();
  TypeText("fig");  // row 2, column B
  EXPECT_EQ(N(), 2);
  EXPECT_EQ(Col(), "B");
  EXPECT_TRUE(coversCurrentCell());
  EXPECT_NE(panel.BoundsRect(), before);
  EXPECT_TRUE(sp->HighlightShowing());
  // The text "fig" is still in the editor when Esc is pressed, so it is the end of the search
  // mode, not an empty text, that hides the box and the highlighting.
  EditorKey(VK_ESCAPE);
  EXPECT_FALSE(panel.Visible());
  EXPECT_FALSE(sp->HighlightShowing());
  EXPECT_TRUE(grid->Focused());
  EXPECT_EQ(grid->OutBoundaryData().TopIndent(), 0);
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace ox
