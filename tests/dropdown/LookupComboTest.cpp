// The look-up combo box: the text shown for a key (with and without the special row), typing by
// prefix in both styles, OnNotInList, the keys that change the key (Delete, Alt+Delete, Up and
// Down) and their refusal on a read-only control, the drop-down's size and its choice, and
// several master fields.
#include <gtest/gtest.h>

#include <optional>

#include "kit/FakePlatform.h"
#include "orvex/data/MemTableOx.h"
#include "orvex/editors/LookupComboboxOx.h"
#include "orvex/editors/PopupListBoxOx.h"
#include "orvex/platform/core/Utf8.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/gui/Application.h"

namespace ox {
namespace {

// Runs a bound look-up combo on a fake platform and judges it by the key that ends up in the order
// record. SetUp joins two in-memory tables to it: colors supplies keys and texts, while orders has
// the single record whose ColorId the combo edits. Tests send keys and edits through win, the
// combo's fake window, then compare Key(), Text(), the selection and the beep count. Exceptions
// that reach the application's handler collect in errors, so a test can tell a reported failure
// from a quiet refusal. TearDown has to drop the form before it detaches the tables.
class LookupCombo : public ::testing::Test {
 protected:
  testkit::FakePlatformScope fake;
  std::optional<TForm> form;
  TDBLookupComboboxOx* combo = nullptr;
  TEdit* other = nullptr;
  testkit::FakeWindow* win = nullptr;
  TMemTableOx orders, colors;
  TDataSource orderSource, colorSource;
  std::vector<String> errors;

  void SetUp() override {
    Application().OnException = [this](TObject*, const std::exception& e) { errors.push_back(e.what()); };
    colors.FieldDefs().Add("Id", TFieldType::ftInteger);
    colors.FieldDefs().Add("Name", TFieldType::ftString, 20);
    colors.CreateDataSet();
    // The lower-case "grey" matters: beside "Green" it gives two texts whose first letters differ
    // only by case, which the prefix search test needs. The order counts too, since Up, Down and
    // the list's ItemIndex are checked against Red, Green, grey.
    for (auto [id, name] : {std::pair{1, "Red"}, {2, "Green"}, {3, "grey"}})
      colors.AppendRecord({TVariant(id), TVariant(String(name))});
    colors.First();
    colorSource.SetDataSet(&colors);
    orders.FieldDefs().Add("OrderNo", TFieldType::ftInteger);
    orders.FieldDefs().Add("ColorId", TFieldType::ftInteger);
    orders.CreateDataSet();
    // The starting key is 1, so the combo shows "Red" at the start of a test and the first Down
    // leads to key 2.
    orders.AppendRecord({TVariant(100), TVariant(1)});
    orders.First();
    orderSource.SetDataSet(&orders);

    form.emplace();
    form->SetBounds(0, 0, 400, 200);
    combo = new TDBLookupComboboxOx(&*form);
    combo->SetParent(&*form);
    combo->SetBounds(10, 10, 120, 23);
    other = new TEdit(&*form);
    other->SetParent(&*form);
    other->SetBounds(10, 60, 100, 23);
    form->Show();
    win = &fake->Window(*combo);
    combo->SetListSource(&colorSource);
    combo->SetKeyField("Id");
    combo->SetListField("Name");
    combo->SetDataSource(&orderSource);
    combo->SetDataField("ColorId");
  }
  void TearDown() override {
    // The form goes first and takes the combo it owns with it, so the combo no longer listens when
    // the sources lose their data sets.
    form.reset();
    orderSource.SetDataSet(nullptr);
    colorSource.SetDataSet(nullptr);
    // The handler captures this fixture, and the application object outlives it, so it must not
    // stay installed.
    Application().OnException = nullptr;
  }
  TVariant Key() { return orders.FieldByName("ColorId")->Value(); }
  // Writes through the data set and not through the combo, so the combo has to follow a change
  // made elsewhere. This also works while the combo is read-only.
  void SetKey(const TVariant& v) {
    orders.Edit();
    orders.FieldByName("ColorId")->SetValue(v);
    orders.Post();
  }
  // As the toolkit's line edit does: the key first, then the character replaces the selection.
  void Type(char32_t ch) {
    // Letter key codes are the upper-case ASCII codes: 'g' is 103, less 32 gives 71, which is 'G'.
    // Other characters pass unchanged.
    const Word key = ch >= U'a' && ch <= U'z' ? static_cast<Word>(ch - 32) : static_cast<Word>(ch);
    // A result of 0 means the control has consumed the key, so no character follows it.
    if (win->KeyDown(key) == 0) return;
    const std::u32string t = Points(combo->Text());
    // With "Green" shown and "reen" selected, SelStart is 1 and SelLength 4, so typing 'r' yields
    // "G" + "r" + "" = "Gr".
    std::u32string n = t.substr(0, combo->SelStart()) + ch + t.substr(combo->SelStart() + combo->SelLength());
    String out;
    for (char32_t c : n) AppendUtf8(out, c);
    win->UserEdit(out);
  }
  // Turns UTF-8 into code points, so that the selection's start and length index characters and
  // not bytes.
  static std::u32string Points(const String& s) {
    std::u32string out;
    std::size_t at = 0;
    while (at < s.size()) out.push_back(NextCodePoint(s, at));
    return out;
  }
  String Selected() {
    String out;
    for (char32_t c : Points(combo->Text()).substr(combo->SelStart(), combo->SelLength())) AppendUtf8(out, c);
    return out;
  }
};

// Key 9 is in no colour record. It shows "(none)" when the special row is visible and also stands
// for unknown keys; with either flag off the text is empty. Null needs just the visible row.
TEST_F(LookupCombo, ShownTextForKeysWithAndWithoutTheSpecialRow) {
  TSpecRowOx& spec = combo->DropDownBox().SpecRow();
  struct Case {
    const char* name;
    TVariant key;
    bool specVisible, showIfNotInList;
    const char* text;
  } cases[] = {
      {"in the list", TVariant(2), false, true, "Green"},
      {"not in the list", TVariant(9), false, true, ""},
      {"null", TVariant::Null(), false, true, ""},
      {"null with the special row", TVariant::Null(), true, true, "(none)"},
      {"not in the list, shown as the special row", TVariant(9), true, true, "(none)"},
      {"not in the list, special row only for its value", TVariant(9), true, false, ""},
      {"in the list with the special row", TVariant(1), true, true, "Red"},
  };
  spec.SetCellsText("(none)");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    spec.SetVisible(c.specVisible);
    spec.SetShowIfNotInKeyList(c.showIfNotInList);
    // The key is written after both flags are set, so the text is worked out under the settings of
    // this case.
    SetKey(c.key);
    EXPECT_EQ(combo->LookupText(), c.text);
    EXPECT_EQ(combo->Text(), c.text);
  }
}

TEST_F(LookupCombo, ListStyleTypingChoosesByPrefixCaseSensitiveFirst) {
  combo->SetFocus();
  combo->SelectAll();
  Type(U'G');
  EXPECT_EQ(Key().AsInteger(), 2);
  EXPECT_EQ(combo->Text(), "Green");
  EXPECT_EQ(Selected(), "reen");
  Type(U'r');  // "Gr" still names Green
  EXPECT_EQ(Key().AsInteger(), 2);
  EXPECT_EQ(Selected(), "een");
  win->KeyDown(VK_BACK);  // the prefix shortens, the record stays
  EXPECT_EQ(combo->SelStart(), 1);
  EXPECT_EQ(Key().AsInteger(), 2);
  combo->SelectAll();
  Type(U'g');  // "grey" matches with its case before "Green" without
  EXPECT_EQ(Key().AsInteger(), 3);
  EXPECT_EQ(combo->Text(), "grey");
  // Selecting everything starts a new prefix; without it the next letter would be added to the
  // prefix typed so far.
  combo->SelectAll();
  Type(U'r');  // no "r..." with that case: "Red" without
  EXPECT_EQ(Key().AsInteger(), 1);
  combo->SelectAll();
  Type(U'x');  // nothing: the key stays, a beep
  EXPECT_EQ(Key().AsInteger(), 1);
  EXPECT_EQ(combo->Text(), "Red");
  EXPECT_EQ(fake->Beeps(), 1);
  combo->SetCaseInsensitiveTextSearch(false);
  combo->SelectAll();
  Type(U'r');
  EXPECT_EQ(Key().AsInteger(), 1);
  // The key was already 1, so it can't show whether 'r' matched "Red". The second beep does: with
  // case-insensitive search off, nothing begins with a small "r".
  EXPECT_EQ(fake->Beeps(), 2);
  EXPECT_TRUE(errors.empty());
}

TEST_F(LookupCombo, KeysThatChangeTheKeyAndTheirRefusalWhenReadOnly) {
  combo->DropDownBox().SpecRow().SetVisible(true);
  combo->DropDownBox().SpecRow().SetCellsText("(none)");
  combo->SetFocus();
  win->KeyDown(VK_DOWN);
  EXPECT_EQ(Key().AsInteger(), 2);
  win->KeyDown(VK_DOWN);
  win->KeyDown(VK_DOWN);  // the last stays
  EXPECT_EQ(Key().AsInteger(), 3);
  win->KeyDown(VK_UP);
  EXPECT_EQ(Key().AsInteger(), 2);
  combo->SelectAll();
  win->KeyDown(VK_DELETE);
  EXPECT_TRUE(Key().IsNull());
  EXPECT_EQ(combo->Text(), "(none)");
  // Gives the record a real key again, so the null checked next must come from Alt+Delete and not
  // from the Delete before it.
  SetKey(TVariant(1));
  win->KeyDown(VK_DELETE, {TShiftStateItem::ssAlt});  // the special row's short cut
  EXPECT_TRUE(Key().IsNull());
  EXPECT_EQ(combo->Text(), "(none)");
  EXPECT_EQ(Selected(), "(none)");

  // A read-only control changes no key: every path beeps instead (its widget takes no typing).
  SetKey(TVariant(1));
  combo->SetReadOnly(true);
  const int beeps = fake->Beeps();
  win->KeyDown(VK_DOWN);
  combo->SelectAll();
  Type(U'G');
  combo->SelectAll();
  win->KeyDown(VK_DELETE);
  win->KeyDown(VK_DELETE, {TShiftStateItem::ssAlt});
  EXPECT_EQ(Key().AsInteger(), 1);
  // Down, Delete and Alt+Delete beep once each; the typed 'G' adds none.
  EXPECT_EQ(fake->Beeps(), beeps + 3);
  EXPECT_EQ(combo->Text(), "Red");
  // A refused key must not leave the record in edit mode either.
  EXPECT_EQ(orders.State(), TDataSetState::dsBrowse);
}

TEST_F(LookupCombo, FreeStyleCompletesAndAskesOnNotInListBeforeWriting) {
  combo->SetStyle(TLookupComboboxStyleOx::csDropDownOx);
  std::vector<String> notInList;
  combo->OnNotInList = [&](TObject*, const String& text, bool& recheck) {
    notInList.push_back(text);
    if (text == "Blue") {
      colors.AppendRecord({TVariant(4), TVariant(String("Blue"))});
      // Asks the combo to search again, which now finds the record just added and takes its key 4.
      recheck = true;
    }
  };
  combo->SetFocus();
  // Emptying the text first makes "Gr" a text that grows from nothing, not a shortened "Red".
  win->UserEdit("");
  win->UserEdit("Gr");
  EXPECT_EQ(combo->Text(), "Green");  // completed, the rest selected
  EXPECT_EQ(Selected(), "een");
  // Leaving the combo is what settles the typed text, so the key is checked after the focus has
  // moved and the messages have run.
  other->SetFocus();
  Application().ProcessMessages();
  EXPECT_EQ(Key().AsInteger(), 2);
  EXPECT_TRUE(notInList.empty());

  combo->SetFocus();
  win->UserEdit("Purple");
  other->SetFocus();
  Application().ProcessMessages();
  EXPECT_EQ(notInList, (std::vector<String>{"Purple"}));
  // The handler left recheck alone for "Purple", so the unknown text ends as a null key and not as
  // the earlier key 2.
  EXPECT_TRUE(Key().IsNull());

  combo->SetFocus();
  win->UserEdit("Blue");
  other->SetFocus();
  Application().ProcessMessages();
  EXPECT_EQ(Key().AsInteger(), 4);
  EXPECT_EQ(combo->Text(), "Blue");
  EXPECT_TRUE(errors.empty());
}

TEST_F(LookupCombo, AFailingListSearchReportsAndKeepsTheKey) {
  // A key field the list lacks makes every search fail: that is an error, not "not found".
  combo->SetStyle(TLookupComboboxStyleOx::csDropDownOx);
  // The list has no such field, while the order's ColorId stays bound and still holds key 1.
  combo->SetKeyField("Nope");
  combo->SetFocus();
  win->UserEdit("Green");
  other->SetFocus();
  Application().ProcessMessages();
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(Key().AsInteger(), 1);
  EXPECT_TRUE(combo->Focused());  // the user can put it right
  combo->SetKeyField("Id");
  win->UserEdit("Green");
  other->SetFocus();
  Application().ProcessMessages();
  EXPECT_EQ(Key().AsInteger(), 2);
  EXPECT_EQ(errors.size(), 1u);
  // Typing in the list style reports it the same way, once, and keeps the key.
  combo->SetStyle(TLookupComboboxStyleOx::csDropDownListOx);
  combo->SetKeyField("Nope");
  combo->SetFocus();
  combo->SelectAll();
  Type(U'R');
  EXPECT_EQ(errors.size(), 2u);
  // 'R' would have chosen "Red", key 1, had the search worked; the 2 from the step before shows
  // that nothing was written.
  EXPECT_EQ(Key().AsInteger(), 2);
  combo->SetKeyField("Id");
}

TEST_F(LookupCombo, DropDownSizeAndChoice) {
  TLookupComboboxDropDownBoxOx& box = combo->DropDownBox();
  const int rowH = [&] {
    combo->DropDownSize();
    return combo->DropDownList()->RowHeight();
  }();
  struct Case {
    int width;
    bool spec;
    int expectWidth;  // 0: at least the control's
    // Rows the list should show: the three colours, plus one when the special row is visible.
    int rows;
  } cases[] = {{0, false, 120, 3}, {300, false, 300, 3}, {50, false, 120, 3}, {0, true, 120, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    box.SetWidth(c.width);
    box.SpecRow().SetVisible(c.spec);
    const TSize s = combo->DropDownSize();
    EXPECT_EQ(s.cx, c.expectWidth);
    EXPECT_EQ(s.cy, c.rows * rowH + 2);
  }
  // Hidden again so that the list starts with "Red" and index 0 is the first colour in the checks
  // below.
  box.SpecRow().SetVisible(false);
  // -1: as wide as the longest text, and never narrower than the control.
  colors.AppendRecord({TVariant(5), TVariant(String("A very long colour name indeed"))});
  box.SetWidth(-1);
  EXPECT_GT(combo->DropDownSize().cx, 120);
  box.SetRows(2);
  // Four colours are in the list by now, but Rows limits the height to two.
  EXPECT_EQ(combo->DropDownSize().cy, 2 * rowH + 2);

  combo->SetFocus();
  win->KeyDown(VK_DOWN, {TShiftStateItem::ssAlt});
  ASSERT_TRUE(combo->ListVisible());
  EXPECT_EQ(combo->DropDownList()->Items().front(), "Red");
  EXPECT_EQ(combo->DropDownList()->ItemIndex(), 0);
  // This window is used again after the list has closed and reopened, so the test relies on the
  // combo keeping one list object.
  auto& list = fake->Window(*combo->DropDownList());
  list.KeyDown(VK_DOWN);
  list.KeyDown(VK_DOWN);
  list.KeyDown(VK_RETURN);
  EXPECT_FALSE(combo->ListVisible());
  EXPECT_EQ(Key().AsInteger(), 3);
  EXPECT_EQ(combo->Text(), "grey");
  // Esc leaves the key.
  win->KeyDown(VK_DOWN, {TShiftStateItem::ssAlt});
  list.KeyDown(VK_UP);
  list.KeyDown(VK_ESCAPE);
  // Up had moved the list to "Green", key 2; Esc drops that move.
  EXPECT_EQ(Key().AsInteger(), 3);
}

TEST_F(LookupCombo, SeveralMasterFieldsTakeAKeyEach) {
  TMemTableOx shades;
  shades.FieldDefs().Add("G", TFieldType::ftInteger);
  shades.FieldDefs().Add("N", TFieldType::ftInteger);
  shades.FieldDefs().Add("Name", TFieldType::ftString, 20);
  shades.CreateDataSet();
  shades.AppendRecord({TVariant(1), TVariant(1), TVariant(String("Red"))});
  shades.AppendRecord({TVariant(1), TVariant(2), TVariant(String("Green"))});
  TDataSource shadeSource;
  shadeSource.SetDataSet(&shades);
  TMemTableOx parts;
  parts.FieldDefs().Add("G", TFieldType::ftInteger);
  parts.FieldDefs().Add("N", TFieldType::ftInteger);
  parts.CreateDataSet();
  parts.AppendRecord({TVariant(1), TVariant(1)});
  TDataSource partSource;
  partSource.SetDataSet(&parts);
  combo->SetListSource(&shadeSource);
  // The names here and in DataField pair up by position: the list's G goes with the part's G, and
  // N with N.
  combo->SetKeyField("G;N");
  combo->SetDataSource(&partSource);
  combo->SetDataField("G;N");
  EXPECT_EQ(combo->Text(), "Red");
  combo->SetFocus();
  combo->SelectAll();
  Type(U'G');
  EXPECT_EQ(parts.FieldByName("G")->AsInteger(), 1);
  // "Green" is the pair (1, 2), so G keeps its 1 and N goes from 1 to 2.
  EXPECT_EQ(parts.FieldByName("N")->AsInteger(), 2);
  EXPECT_EQ(combo->Text(), "Green");
  // One value can't fill two key fields, so the call throws and leaves the record as it was.
  EXPECT_THROW(combo->SetKeyValue(TVariant(7)), EInvalidOperation);
  EXPECT_EQ(parts.FieldByName("N")->AsInteger(), 2);
  // The sources and tables are locals that die at the end of this body, before TearDown destroys
  // the combo, so it has to let go of them here.
  combo->SetDataSource(nullptr);
  combo->SetListSource(nullptr);
}

}  // namespace
}  // namespace ox
