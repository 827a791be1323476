// The data grid's keyboard: append on Down and when it must not happen, Tab wrapping, Ctrl+A by
// EditActions and AllowedSelections, the clipboard keys gated by EditActions, Insert, Esc, Delete
// to null, and incremental search on the manual clock (with the characters that never count).
#include <gtest/gtest.h>

#include "InputTestKit.h"

namespace ox {
namespace {

using inputtest::InputFixture;
using O = TDBGridOption;
using OX = TDBGridOxOption;
using ST = TDBGridOxSelectionType;
using EA = TGridEditActionOx;
using AO = TDBGridOxAllowedOperation;

// There is no common set-up, because the tests need different record counts and binding modes.
class GridKeys : public InputFixture {};

TEST_F(GridKeys, DownOnTheLastRecordAppendsOnceAndUpCancelsIt) {
  BindFocused(5);
  Ctrl(VK_END);
  ASSERT_EQ(Id(), 4);
  Key(VK_DOWN);
  EXPECT_EQ(State(), TDataSetState::dsInsert);
  Key(VK_DOWN);  // the untouched new record stays, no second one
  EXPECT_EQ(State(), TDataSetState::dsInsert);
  EXPECT_EQ(table.RecordCount(), 5);
  // Up leaves the untouched new record, which cancels it, and lands on the last real one: record
  // 5, whose ID is 4.
  Key(VK_UP);
  EXPECT_EQ(State(), TDataSetState::dsBrowse);
  EXPECT_EQ(Id(), 4);
  EXPECT_EQ(table.RecordCount(), 5);
  EXPECT_TRUE(errors.empty());
}

TEST_F(GridKeys, DownAppendsOnlyWhenEverythingAllowsIt) {
  struct Case {
    const char* name;
    std::function<void()> setup;
  };
  const Case cases[] = {
      {"read-only grid", [this] { grid->SetReadOnly(true); }},
      {"no dgEditing", [this] { grid->SetOptions(grid->Options() - O::dgEditing); }},
      {"no alopAppendOx", [this] { grid->SetAllowedOperations({AO::alopInsertOx, AO::alopUpdateOx}); }},
      {"read-only dataset", [this] { table.SetReadOnly(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    table.Close();
    SetUp();
    BindFocused(3);
    // The case is applied after binding, so that it changes the grid and table that have just been
    // set up. With three records, Ctrl+End then stops at ID 2, where Down must stay.
    c.setup();
    Ctrl(VK_END);
    Key(VK_DOWN);
    EXPECT_EQ(State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Id(), 2);
  }
}

TEST_F(GridKeys, TabWrapsToTheNextRecordAndAppendsAfterTheLast) {
  BindFocused(3);
  // ColOf gives grid columns, which count the indicator as column 0, while SetSelectedIndex counts
  // data columns only. The two numbers for one column therefore differ.
  const int first = ColOf("ID"), last = ColOf("Flag");
  table.SetRecNo(2);
  grid->SetSelectedIndex(3);
  // Record 2 has ID 1 and Flag is its last column, so Tab moves on to record 3, ID 2, at the first
  // column.
  Key(VK_TAB);
  EXPECT_EQ(Id(), 2);
  EXPECT_EQ(grid->CurCell().X, first);
  Shift(VK_TAB);  // back before the first column of a middle record: the previous record's last
  EXPECT_EQ(Id(), 1);
  EXPECT_EQ(grid->CurCell().X, last);
  // A result other than 0 means that the grid left the key unconsumed.
  EXPECT_NE(Key(VK_TAB, {TShiftStateItem::ssAlt}), 0);  // Alt+Tab is not the grid's
  EXPECT_EQ(grid->CurCell().X, last);
  Ctrl(VK_END);
  Key(VK_TAB);
  EXPECT_EQ(State(), TDataSetState::dsInsert);
  EXPECT_EQ(grid->CurCell().X, first);
}

TEST_F(GridKeys, CtrlPageKeysGoToTheFirstAndLastRecordShown) {
  // Collects how many records are shown in each mode, so that the two can be compared after the
  // loop.
  std::vector<int> spans;
  for (bool viewMode : {true, false}) {
    SCOPED_TRACE(viewMode ? "view mode" : "record-buffer mode");
    TearDown();
    table.Close();
    SetUp();
    BindFocused(100, viewMode);
    table.SetRecNo(50);
    Settle();
    Ctrl(VK_PRIOR);
    const int top = Id();
    // Record 50 has ID 49. The first record shown must lie above it, and the last one at or below
    // it.
    EXPECT_LT(top, 49);
    Ctrl(VK_NEXT);
    const int last = Id();
    EXPECT_GE(last, 49);
    // The last one shown lies wholly in the data area.
    TRect r = grid->CellRect(grid->CurCell().X, grid->CurCell().Y);
    EXPECT_LE(r.Bottom, grid->DataRect().Bottom);
    // Both ends count, so IDs 45 to 54 would make 10 records.
    spans.push_back(last - top + 1);
    Ctrl(VK_UP);
    EXPECT_EQ(Id(), top);
  }
  EXPECT_EQ(spans[0], spans[1]);  // the same rows in both modes
  // Equal spans alone would also pass if both modes showed a single record.
  EXPECT_GE(spans[0], 5);
}

TEST_F(GridKeys, CtrlASelectsAllOrAllRowsOrNothing) {
  struct Case {
    TGridEditActionsOx actions;
    TDBGridOxAllowedSelections allowed;
    ST want;
  };
  // Selecting all needs both the edit action and gstAll. If either is missing, Ctrl+A falls back
  // to selecting the rows by bookmark, and if that kind is not allowed either, it selects nothing.
  const Case cases[] = {
      {{EA::geaSelectAllOx}, {ST::gstAll, ST::gstRecordBookmarks}, ST::gstAll},
      {{}, {ST::gstAll, ST::gstRecordBookmarks}, ST::gstRecordBookmarks},
      {{EA::geaSelectAllOx}, {ST::gstRecordBookmarks}, ST::gstRecordBookmarks},
      {{}, {ST::gstRectangle}, ST::gstNon},
  };
  BindFocused(4);
  for (const Case& c : cases) {
    // The last case expects no selection, so the one left by the case before it has to go first.
    grid->Selection().Clear();
    grid->SetEditActions(c.actions);
    grid->SetAllowedSelections(c.allowed);
    Ctrl('A');
    EXPECT_EQ(grid->Selection().SelectionType(), c.want);
    if (c.want == ST::gstRecordBookmarks) {
      EXPECT_EQ(grid->SelectedRows().Count(), 4);
    }
  }
}

TEST_F(GridKeys, WithoutEditActionsTheClipboardKeysDoNothing) {
  BindFocused(3);
  Clipboard().SetAsText("X1\tX2");
  // Something is selected so that copy and cut would have data to take. The clipboard text then
  // shows that neither wrote to it, and Name and the record count show that no cut or paste
  // reached the table.
  grid->Selection().SelectAll();
  for (Word k : {Word('C'), Word('X'), Word('V'), VK_INSERT}) Ctrl(k);
  Shift(VK_INSERT);
  Shift(VK_DELETE);
  EXPECT_EQ(Clipboard().AsText(), "X1\tX2");
  table.First();
  EXPECT_EQ(Name(), "N0");
  EXPECT_EQ(table.RecordCount(), 3);
}

TEST_F(GridKeys, CopyAndPasteAreTabSeparatedText) {
  BindFocused(4);
  grid->SetEditActions({EA::geaCopyOx, EA::geaPasteOx});
  table.SetRecNo(2);
  grid->Selection().Rect().Select(0, table.GetBookmark(), false);
  table.SetRecNo(3);
  grid->Selection().Rect().Select(1, table.GetBookmark(), true);
  Ctrl('C');
  EXPECT_EQ(Clipboard().AsText(), "1\tN1\r\n2\tN2\r\n");
  // Pasted from the current cell on, a record per line, appending past the end.
  Clipboard().SetAsText("A\r\nB\r\nC\r\n");
  // The copied rectangle is cleared so that the paste starts at the current cell. From record 3 of
  // 4, "A" and "B" overwrite records 3 and 4 and "C" is appended as record 5. The line break after
  // "C" adds no further record.
  grid->Selection().Clear();
  table.SetRecNo(3);
  grid->SetSelectedIndex(1);
  Ctrl('V');
  EXPECT_EQ(table.RecordCount(), 5);
  table.SetRecNo(3);
  EXPECT_EQ(Name(), "A");
  table.SetRecNo(4);
  EXPECT_EQ(Name(), "B");
  table.SetRecNo(5);
  EXPECT_EQ(Name(), "C");
}

TEST_F(GridKeys, InsertAppendsWhenInsertingIsNotAllowedAndShiftInsertPastes) {
  BindFocused(3);
  table.SetRecNo(2);
  grid->SetAllowedOperations({AO::alopAppendOx});
  // Only appending is allowed, so Insert adds a new record instead of doing nothing, and Esc
  // removes it again.
  Key(VK_INSERT);
  EXPECT_EQ(State(), TDataSetState::dsInsert);
  Key(VK_ESCAPE);
  EXPECT_EQ(table.RecordCount(), 3);
  // Shift+Insert pastes only with geaPasteOx.
  Clipboard().SetAsText("Z");
  table.SetRecNo(1);
  grid->SetSelectedIndex(1);
  Shift(VK_INSERT);
  EXPECT_EQ(Name(), "N0");
  grid->SetEditActions({EA::geaPasteOx});
  Shift(VK_INSERT);
  EXPECT_EQ(Name(), "Z");
}

TEST_F(GridKeys, EscRestoresTheFieldClearsTheSelectionAndHidesTheEditor) {
  BindFocused(3);
  grid->SetSelectedIndex(1);
  Type("xy");
  ASSERT_TRUE(grid->EditorVisible());
  EXPECT_EQ(grid->InplaceEditor()->EditText(), "xy");
  table.Edit();
  table.FieldByName("Amount")->SetAsFloat(99);
  grid->SelectedRows().CurrentRowSelected();
  grid->Selection().SelectAll();
  // A single Esc must undo three things at once: the open editor, the unposted Amount of 99 and
  // the selection.
  Key(VK_ESCAPE);
  EXPECT_FALSE(grid->EditorVisible());
  EXPECT_EQ(State(), TDataSetState::dsBrowse);
  EXPECT_EQ(Name(), "N0");
  EXPECT_DOUBLE_EQ(table.FieldByName("Amount")->AsFloat(), 0);
  EXPECT_EQ(grid->Selection().SelectionType(), ST::gstNon);
  EXPECT_EQ(grid->DBGridState(), TDBGridOxState::dgsNormal);
}

TEST_F(GridKeys, DeleteOnACheckBoxColumnClearsTheField) {
  BindFocused(3);
  grid->SetSelectedIndex(3);  // Flag, a check-box column
  ASSERT_EQ(grid->SelectedColumn()->GetColumnType(), TAxisBarOxType::ctCheckboxes);
  // Clearing means null, not an unchecked false.
  Key(VK_DELETE);
  EXPECT_TRUE(table.FieldByName("Flag")->IsNull());
  grid->SetSelectedIndex(1);  // a text column: Delete is not a field edit
  // Drops the unposted null in Flag, so that the next Delete is tried on an unchanged record.
  table.Cancel();
  Key(VK_DELETE);
  EXPECT_EQ(Name(), "N0");
}

class GridIncSearch : public InputFixture {
 protected:
  void SetUp() override {
    InputFixture::SetUp();
    BindFocused(0);
    table.EmptyTable();
    // The names mix upper and lower case, two share "br" and two start with "c", so the tests can
    // see case being ignored and a longer text narrowing the match.
    for (const char* n : {"alpha", "Bravo", "brown", "Charlie", "cobalt"}) table.AppendRecord({TVariant(1), TVariant(n), TVariant(0.0), TVariant(false)});
    table.First();
    grid->SetOptionsOx(grid->OptionsOx() + OX::dghIncSearch);
    grid->SetSelectedIndex(1);
    grid->SelectedColumn()->SetReadOnly(true);  // a column that cannot be edited searches
  }
};

TEST_F(GridIncSearch, TypedCharactersSearchUntilTheTimeoutOrANavigationKey) {
  Type("b");
  EXPECT_EQ(Name(), "Bravo");  // without case, from the first record
  // Shorter than the 1500 ms timeout, so "r" joins "b". Bravo still matches "br" and stays
  // current, and only "bro" moves on to brown.
  fake->Advance(1000);
  Type("r");
  EXPECT_EQ(grid->InplaceSearchText(), "br");
  EXPECT_EQ(Name(), "Bravo");
  Type("o");
  EXPECT_EQ(Name(), "brown");
  fake->Advance(1600);  // past 1500 ms since the last character
  EXPECT_FALSE(grid->InplaceSearching());
  // The old text has expired, so this starts a new search for "c" instead of looking for "broc".
  Type("c");
  EXPECT_EQ(grid->InplaceSearchText(), "c");
  EXPECT_EQ(Name(), "Charlie");
  Key(VK_DOWN);
  EXPECT_FALSE(grid->InplaceSearching());
  EXPECT_FALSE(grid->EditorVisible());
}

TEST_F(GridIncSearch, ControlCharactersNeverSearchAndPastedTextIsItsFirstCleanLine) {
  for (char32_t ch : {char32_t(0x7F), char32_t(0x1B), char32_t(0x85), char32_t(0x200B), char32_t(0xFEFF)}) win->KeyPress(ch);
  EXPECT_FALSE(grid->InplaceSearching());
  Type("c");
  // The literal is split after \x7f because b is a hexadecimal digit and would otherwise become
  // part of the escape. The control character and the tab are dropped and the line break ends the
  // text, so "obal" is added to the typed "c".
  Clipboard().SetAsText(String("o\x7f") + "b\tal\r\nrest of it");
  Ctrl('V');
  EXPECT_EQ(grid->InplaceSearchText(), "cobal");
  EXPECT_EQ(Name(), "cobalt");
  Clipboard().SetAsText(String(5000, 'z'));
  Ctrl('V');
  // The pasted text is cut to the limit, not refused, although no name begins with it.
  EXPECT_EQ(grid->InplaceSearchText().size(), TCustomDBGridOx::kMaxSearchLength);
}

TEST_F(GridIncSearch, ControlCharactersNeverOpenTheEditor) {
  // Undoes the fixture's read-only column and search option, so that a character may open the
  // editor. The "q" at the end confirms it: the editor stayed closed above because of the
  // characters, not the column.
  grid->SelectedColumn()->SetReadOnly(false);
  grid->SetOptionsOx(grid->OptionsOx() - OX::dghIncSearch);
  for (char32_t ch : {char32_t(0x7F), char32_t(0x08), char32_t(0x9B), char32_t(0x202E)}) win->KeyPress(ch);
  EXPECT_FALSE(grid->EditorVisible());
  Type("q");
  ASSERT_TRUE(grid->EditorVisible());
  EXPECT_EQ(grid->InplaceEditor()->EditText(), "q");
}

}  // namespace
}  // namespace ox
