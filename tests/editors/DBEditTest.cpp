// The text edit over a memory table on the fake platform: what it shows focused and not, the
// link's modes, the editing cycle, and masked typing.
#include "editors/EditorsTestKit.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/db/DataSet.h"

namespace ox::editorstest {
namespace {

using DBEdit = EditFixture;

TEST_F(DBEdit, ShowsDisplayTextUnfocusedAndEditTextFocused) {
  TField* name = table.FieldByName("Name");
  // The handler marks the display text with "<", so the checks can tell which of the two texts the
  // edit asked for: "<N1" while unfocused and "N1" while focused.
  name->OnGetText = [](TField* f, String& text, bool display) { text = (display ? "<" : "") + f->AsString(); };
  Bind("Name");
  EXPECT_EQ(edit->Text(), "<N1");
  Focus();
  EXPECT_EQ(edit->Text(), "N1");
  EXPECT_EQ(edit->SelLength(), 2);  // AutoSelect
  Leave();
  EXPECT_EQ(edit->Text(), "<N1");
  EXPECT_EQ(edit->MaxLength(), 20);
}

TEST_F(DBEdit, TypedTextIsPostedOnLeaving) {
  Bind("Name");
  Focus();
  win->KeyDown(VK_END);
  Type(U"xy");
  EXPECT_EQ(table.State(), TDataSetState::dsEdit);
  EXPECT_EQ(edit->Text(), "N1xy");
  EXPECT_TRUE(edit->Modified());
  EXPECT_EQ(table.FieldByName("Name")->AsString(), "N1");  // nothing written half-way
  Leave();
  EXPECT_EQ(table.FieldByName("Name")->AsString(), "N1xy");
  EXPECT_TRUE(errors.empty());
}

TEST_F(DBEdit, AnotherFieldChangedKeepsTheUsersText) {
  Bind("Name");
  Focus();
  Type(U"z");
  // Any change in the record may notify the edit. A change to ID must leave the unsaved "N1z"
  // alone, whereas a new value of the bound field replaces it and clears the modified flag.
  table.FieldByName("ID")->SetAsInteger(99);
  EXPECT_EQ(edit->Text(), "N1z");
  table.FieldByName("Name")->SetAsString("other");
  EXPECT_EQ(edit->Text(), "other");
  EXPECT_FALSE(edit->DataLink().Modified());
}

TEST_F(DBEdit, NotEditableDatasetDropsEveryEditingKey) {
  source.SetAutoEdit(false);
  Bind("Name");
  Focus();
  Type(U"q");
  // With AutoEdit off the dataset stays in browse mode, so the keys that delete, paste or cut have
  // to be consumed as well as the typed character. A result of 0 means the control took the key
  // and the widget does not act on it.
  for (auto [key, shift] : std::vector<std::pair<Word, TShiftState>>{{VK_BACK, {}},
                                                                    {VK_DELETE, {}},
                                                                    {'V', {TShiftStateItem::ssCtrl}},
                                                                    {'X', {TShiftStateItem::ssCtrl}},
                                                                    {VK_INSERT, {TShiftStateItem::ssShift}}})
    EXPECT_EQ(win->KeyDown(key, shift), 0) << key;
  EXPECT_EQ(edit->Text(), "N1");
  EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
}

TEST_F(DBEdit, RejectedCharacterBeepsAndIsDropped) {
  Bind("ID");
  Focus();
  win->KeyDown(VK_END);
  Type(U"a5");
  EXPECT_EQ(fake->Beeps(), 1);
  EXPECT_EQ(edit->Text(), "105");
  Leave();
  EXPECT_EQ(table.FieldByName("ID")->AsInteger(), 105);
}

TEST_F(DBEdit, EscRevertsAndSelectsAll) {
  Bind("Name");
  Focus();
  Type(U"abc");
  EXPECT_EQ(win->KeyDown(VK_ESCAPE), 0);
  EXPECT_EQ(edit->Text(), "N1");
  EXPECT_EQ(win->Text(), "N1");
  EXPECT_EQ(edit->SelStart(), 0);
  EXPECT_EQ(edit->SelLength(), 2);
}

TEST_F(DBEdit, FailedPostOnLeavingKeepsTheFocusAndReportsOnce) {
  // The exception is thrown while leaving writes the text to the field. It reaches the handler
  // once, the focus stays with the edit and the five characters of "N1bad" are selected for
  // correction.
  table.FieldByName("Name")->OnValidate = [](TField* f) {
    if (f->AsString().find("bad") != String::npos) throw EDatabaseError("No bad names");
  };
  Bind("Name");
  Focus();
  Type(U"bad");
  Leave();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "No bad names");
  EXPECT_TRUE(edit->Focused());
  EXPECT_TRUE(edit->EditFocused());
  EXPECT_EQ(edit->Text(), "N1bad");
  EXPECT_EQ(edit->SelLength(), 5);
}

TEST_F(DBEdit, FailedTextWriteShowsTheFieldAgain) {
  Bind("ID");
  // Setting the text from code writes the field at once, so a failure goes to the caller; the edit
  // then shows the field's 10 again.
  EXPECT_THROW(edit->SetText("abc"), Exception);
  EXPECT_EQ(edit->Text(), "10");
  edit->SetText("77");
  EXPECT_EQ(table.FieldByName("ID")->AsInteger(), 77);
}

// Link modes: (source set, field name set, field found) -> mode, can-modify, text shown.
TEST_F(DBEdit, LinkModes) {
  struct Case {
    bool source;
    const char* field;
    bool independent;
    bool canModify;
    const char* text;
  } cases[] = {
      {true, "Name", false, true, "N1"},   // bound
      {true, "Nope", false, false, ""},    // configured, no such field
      {true, "", false, false, ""},        // a source alone
      {false, "Name", false, false, ""},   // a name alone
      {false, "", true, true, ""},         // data-independent
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(String(c.field) + (c.source ? " with source" : ""));
    TDBEditOx e(&*form);
    e.SetParent(&*form);
    e.SetDataSource(c.source ? &source : nullptr);
    e.SetDataField(c.field);
    // The link counts as data-independent only when neither a source nor a name is set. With just
    // one of them, or with a name that matches no field, it is neither bound nor independent:
    // nothing can be modified and the text is empty.
    EXPECT_EQ(e.DataLink().IsDataIndepended(), c.independent);
    EXPECT_EQ(e.DataLink().CanModify(), c.canModify);
    EXPECT_EQ(e.Text(), c.text);
  }
}

TEST_F(DBEdit, DataIndependentKeepsItsOwnValue) {
  edit->SetText("own");
  EXPECT_EQ(edit->Value().AsString(), "own");
  EXPECT_FALSE(edit->DataLink().IsEditing());
  Bind("Name");
  EXPECT_EQ(edit->Text(), "N1");
  int changes = 0;
  edit->DataLink().OnDataChange = [&] { ++changes; };
  // Both calls are needed: with the source gone but the name still set, the link is in the
  // name-alone mode, not the independent one. The count is checked as at least one because either
  // step may notify.
  edit->SetDataSource(nullptr);
  edit->SetDataField("");
  EXPECT_TRUE(edit->DataLink().IsDataIndepended());
  EXPECT_TRUE(edit->DataLink().DataIndependentValue().IsNull());  // reset on entering the mode
  EXPECT_GE(changes, 1);
}

TEST_F(DBEdit, MultiFieldValue) {
  TFieldDataLinkOx link;
  link.SetMultiFields(true);
  link.SetLinkDataSource(&source);
  link.SetFieldName("Name; Code");
  ASSERT_EQ(link.FieldsCount(), 2);
  EXPECT_EQ(link.GetFieldsField(1), table.FieldByName("Code"));
  EXPECT_EQ(link.GetFieldsField(2), nullptr);
  table.Edit();
  link.SetValue(TVariant::FromArray({TVariant("a"), TVariant("b")}));
  EXPECT_EQ(table.FieldByName("Name")->AsString(), "a");
  EXPECT_EQ(table.FieldByName("Code")->AsString(), "b");
  // An array of the wrong length is refused before any field is written, which is why Name still
  // holds "a".
  EXPECT_THROW(link.SetValue(TVariant::FromArray({TVariant("x")})), EInvalidArgument);
  EXPECT_EQ(table.FieldByName("Name")->AsString(), "a");
  link.SetValue(TVariant::Null());
  EXPECT_TRUE(table.FieldByName("Name")->IsNull());
  EXPECT_TRUE(table.FieldByName("Code")->IsNull());
  // One unknown name empties the whole list; the count is 0 and not 1.
  link.SetFieldName("Name;Nope");
  EXPECT_EQ(link.FieldsCount(), 0);
}

// Edit masks: mask x keystrokes -> text shown, complete, what the field gets.
TEST_F(DBEdit, MaskedTyping) {
  // In the mask's second part 1 stores the literals and 0 leaves them out. "99:99;1;_" with only 1
  // typed is complete since its digits are optional, and its blanks are stored as spaces. In "L0"
  // the first 1 is refused with a beep because a letter is due, so a and 2 fill the mask.
  struct Case {
    const char* mask;
    std::u32string keys;
    const char* text;
    bool complete;
    const char* stored;  // nullptr: incomplete, refused on leaving
    int beeps;
  } cases[] = {
      {"000;1;_", U"12a3", "123", true, "123", 1},
      {"(000) 000;1;_", U"12345", "(123) 45_", false, nullptr, 0},
      {"(000) 000;0;_", U"123456", "(123) 456", true, "123456", 0},
      {">LL-00;0;_", U"ab12", "AB-12", true, "AB12", 0},
      {"<ll;1;*", U"AB", "ab", true, "ab", 0},
      {"99:99;1;_", U"1", "1_:__", true, "1 :  ", 0},
      {"L0;1;_", U"1a2", "a2", true, "a2", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    errors.clear();
    // The previous case may leave the record in edit mode, so Cancel comes first; then the Code
    // field is emptied and posted so that each case starts from a blank text.
    table.Cancel();
    table.First();
    table.Edit();
    table.FieldByName("Code")->Clear();
    table.Post();
    edit->SetEditMask(c.mask);
    Bind("Code");
    int beeps = fake->Beeps();
    Focus();
    win->KeyDown(VK_HOME);
    Type(c.keys);
    EXPECT_EQ(edit->Text(), c.text);
    EXPECT_EQ(win->Text(), c.text);
    EXPECT_EQ(edit->Mask().Complete(edit->Text()), c.complete);
    EXPECT_EQ(fake->Beeps() - beeps, c.beeps);
    Leave();
    if (c.stored) {
      EXPECT_TRUE(errors.empty());
      EXPECT_EQ(table.FieldByName("Code")->AsString(), c.stored);
    } else {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(errors[0], "Invalid input value. Use escape key to abandon changes");
      EXPECT_TRUE(edit->Focused());
      // Esc gives up the incomplete text. Without it the edit would refuse to let the focus go and
      // the next case would start with it still focused.
      win->KeyDown(VK_ESCAPE);
      Leave();
    }
  }
}

TEST_F(DBEdit, MaskedBackspaceBlanksAndEmptyIsTheBlankText) {
  edit->SetEditMask("00/00;1;_");
  Focus();
  EXPECT_TRUE(edit->IsEmpty());
  EXPECT_EQ(edit->Text(), "__/__");
  Type(U"123");
  EXPECT_EQ(edit->Text(), "12/3_");
  EXPECT_FALSE(edit->IsEmpty());
  // The caret is at 4, after the 3. The first Backspace blanks position 3; the second steps over
  // the slash at 2, blanks the 2 at position 1 and leaves the caret there.
  EXPECT_EQ(win->KeyDown(VK_BACK), 0);
  EXPECT_EQ(win->KeyDown(VK_BACK), 0);  // over the literal
  EXPECT_EQ(edit->Text(), "1_/__");
  EXPECT_EQ(edit->SelStart(), 1);
}

// The widget's caret and the control's selection follow each other: the control moves the
// widget's caret after masked typing, and a caret the user put somewhere is where the next
// character goes.
TEST_F(DBEdit, WidgetCaretFollowsTheMaskAndTheUsersCaretIsWhereTypingGoes) {
  edit->SetEditMask("00/00;1;_");
  Focus();
  Type(U"12");
  EXPECT_EQ(edit->Text(), "12/__");
  EXPECT_EQ(edit->SelStart(), 2);
  EXPECT_EQ(win->State().SelStart, 2);
  win->UserSelect(4, 0);
  EXPECT_EQ(edit->SelStart(), 4);
  String t = win->Text();
  // The widget's text becomes "12/_7_", one character longer than the mask. The control takes the
  // inserted 7 as typed at position 4 and puts back the masked "12/_7" with the caret at 5.
  t.insert(4, "7");  // the toolkit inserts at its caret
  win->UserEdit(t);
  EXPECT_EQ(edit->Text(), "12/_7");
  EXPECT_EQ(win->State().SelStart, 5);
  // The control moves the caret over a masked text; the widget must not move it again.
  EXPECT_EQ(win->KeyDown(VK_LEFT), 0);
  EXPECT_EQ(win->State().SelStart, 4);
  EXPECT_EQ(edit->SelStart(), 4);
  edit->SetSel(1, 3);
  EXPECT_EQ(win->State().SelStart, 1);
  EXPECT_EQ(win->State().SelLength, 3);
}

// The buttons take presses on the widget where they are drawn, and the text keeps clear of them.
TEST_F(DBEdit, ButtonsTakePressesOnTheWidgetAndReserveTheirRoom) {
  edit->SetBounds(0, 0, 200, 23);
  EXPECT_EQ(win->State().TextMarginRight, 0);
  TVisibleEditButtonOx* b = edit->EditButtons().Add();
  b->SetStyle(TEditButtonStyleOx::ebsEllipsisOx);
  int clicks = 0;
  b->OnClick = [&](TObject*, bool& handled) { ++clicks, handled = true; };
  ASSERT_NE(win->Overlay(), nullptr);
  const TEditButtonsLayoutOx& l = edit->ButtonsBox().CurrentLayout();
  ASSERT_TRUE(l.BoxVisible);
  EXPECT_EQ(win->State().TextMarginRight, 198 - l.Box.Left);
  const TRect r = l.Buttons.back();
  const int x = (r.Left + r.Right) / 2, y = (r.Top + r.Bottom) / 2;
  EXPECT_FALSE(win->Overlay()->OverlayMouse(0, 20, y)) << "a press on the text is the edit's";
  EXPECT_TRUE(win->Overlay()->OverlayMouse(0, x, y));
  EXPECT_EQ(clicks, 0);
  // In this call 0 stands for the press and 2 for the release; the click comes only with the
  // release.
  win->Overlay()->OverlayMouse(2, x, y);
  EXPECT_EQ(clicks, 1);
  b->SetVisible(false);
  EXPECT_EQ(win->State().TextMarginRight, 0);
}

// The mark depends on the dataset's state, which the toolkit's edit knows nothing of.
TEST_F(DBEdit, RequiredMarkRepaintsWhenTheDatasetStartsEditing) {
  table.FieldByName("Code")->SetRequired(true);
  Bind("Code");
  edit->SetHighlightRequired(true);
  EXPECT_FALSE(edit->RequiredMarkShown());
  // Edit changes the dataset's state but not the shown text, so the widget has no reason of its
  // own to redraw. The growing count shows that the control asked for it.
  const int before = win->OverlayInvalidations();
  table.Edit();
  EXPECT_TRUE(edit->RequiredMarkShown());
  EXPECT_GT(win->OverlayInvalidations(), before);
}

}  // namespace
}  // namespace ox
