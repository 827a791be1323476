// The data grid's in-place editor: when it may show, how it opens (F2, a typed character, a
// click on the current cell), where it sits, and how its text is written back: OnUpdateData,
// look-up texts through OnNotInList, a value the field refuses, Enter posting, and leaving the
// grid with dgCancelOnExit.
#include <gtest/gtest.h>

#include "InputTestKit.h"
#include "orvex/platform/db/StringFields.h"
#include "orvex/platform/gui/StdCtrls.h"

namespace ox {
namespace {

using inputtest::InputFixture;
using O = TDBGridOption;
using OX = TDBGridOxOption;
using ST = TDBGridOxSelectionType;

// The tests start on the first of five records with the Name column current. Records are numbered
// from 1 while the generated values count from 0, so record 1 holds ID 0 and Name "N0".
class GridEditor : public InputFixture {
 protected:
  void SetUp() override {
    InputFixture::SetUp();
    BindFocused(5);
    grid->SetSelectedIndex(1);  // Name
  }
};

TEST_F(GridEditor, ShowsOnlyWhenEverythingAllowsIt) {
  struct Case {
    const char* name;
    std::function<void()> setup;
  };
  const Case cases[] = {
      {"row select", [this] { grid->SetOptions(grid->Options() + O::dgRowSelect); }},
      {"no dgEditing", [this] { grid->SetOptions(grid->Options() - O::dgEditing); }},
      {"read-only column", [this] { grid->SelectedColumn()->SetReadOnly(true); }},
      {"read-only grid", [this] { grid->SetReadOnly(true); }},
      {"a rectangle selected",
       [this] {
         // The first call puts the anchor at column 0 of record 1, and the second, with true,
         // extends from there to column 1 of record 2. A single cell would not do, because it does
         // not count as a selection.
         grid->Selection().Rect().Select(0, BookmarkAt(1), false);
         grid->Selection().Rect().Select(1, BookmarkAt(2), true);
       }},
      {"inactive link", [this] { table.Close(); }},
      {"incremental search",
       [this] {
         // The typed "n" comes before F2, so the key arrives while the grid is taking characters
         // as a search.
         grid->SetOptionsOx(grid->OptionsOx() + OX::dghIncSearch + OX::dghPreferIncSearch);
         Type("n");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The framework has already run SetUp once and will run TearDown once more, so a round that
    // starts with TearDown and then calls SetUp keeps the calls paired. Without the restart, the
    // options set by one case would still hold in the next and could hide a failure there.
    TearDown();
    table.Close();
    SetUp();
    c.setup();
    Key(VK_F2);
    EXPECT_FALSE(grid->EditorVisible());
    // Visibility alone would also be false if F2 had simply done nothing, so the rule itself is
    // asked too.
    EXPECT_FALSE(grid->CanEditShow());
  }
}

TEST_F(GridEditor, F2AndTypingOpenItOverTheCellWithTheFieldText) {
  Key(VK_F2);
  ASSERT_TRUE(grid->EditorVisible());
  TInplaceEdit* ed = grid->InplaceEditor();
  EXPECT_EQ(ed->EditText(), "N0");
  EXPECT_EQ(ed->SelLength(), 2);  // AutoSelect
  TRect cell = grid->CellRect(grid->CurCell().X, grid->CurCell().Y);
  // The editor stops one pixel short of the cell on the right and at the bottom, which is why the
  // window's width below is the cell's width minus 1.
  EXPECT_EQ(ed->BoundsRect(), TRect(cell.Left, cell.Top, cell.Right - 1, cell.Bottom - 1));
  // The toolkit edit shows the text where the editor is.
  ASSERT_NE(ed->Control(), nullptr);
  EXPECT_EQ(ed->Control()->Text(), "N0");
  EXPECT_EQ(fake->Window(*ed->Control()).Bounds().Width(), cell.Width() - 1);
  Key(VK_ESCAPE);
  EXPECT_FALSE(grid->EditorVisible());
  Type("x");
  ASSERT_TRUE(grid->EditorVisible());
  EXPECT_EQ(ed->EditText(), "x");  // the typed character replaces the selected text
  EXPECT_EQ(State(), TDataSetState::dsEdit);
  Type("yz");
  // The caret stands after "xyz". Left moves it between y and z, and Backspace then removes the y,
  // leaving "xz".
  Key(VK_LEFT);
  Key(VK_BACK);
  EXPECT_EQ(ed->EditText(), "xz");
}

TEST_F(GridEditor, EnterWritesAndPostsAndAFieldRefusalKeepsTheTypedText) {
  Type("Zed");
  Key(VK_RETURN);
  EXPECT_FALSE(grid->EditorVisible());
  EXPECT_EQ(State(), TDataSetState::dsBrowse);
  EXPECT_EQ(Name(), "Zed");
  // "abc" into the integer column: the field's error reaches the handler, nothing is written,
  // and the editor stays with the text and the grid keeps the focus.
  grid->SetSelectedIndex(0);
  Type("abc");  // the integer column takes digits only: type through the editor's text
  EXPECT_FALSE(grid->EditorVisible());
  Key(VK_F2);
  // ReplaceSelection gets round the digits-only check made on typed characters, and selecting all
  // first makes "abc" replace the old text instead of joining it. The refusal then has to come
  // from the field when Enter writes the text.
  grid->InplaceEditor()->SelectAll();
  grid->InplaceEditor()->ReplaceSelection("abc");
  Key(VK_RETURN);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("abc"), String::npos) << errors[0];
  EXPECT_TRUE(grid->EditorVisible());
  EXPECT_EQ(grid->InplaceEditor()->EditText(), "abc");
  EXPECT_TRUE(grid->Focused());
  // Esc drops the refused text and ends the edit, so the ID is still the 0 it had before.
  Key(VK_ESCAPE);
  EXPECT_EQ(Id(), 0);
  EXPECT_EQ(State(), TDataSetState::dsBrowse);
}

TEST_F(GridEditor, OnUpdateDataDecidesWhatIsWritten) {
  TColumnOx* c = grid->SelectedColumn();
  // Setting handled tells the grid that the handler has dealt with the write. This one stores
  // nothing, so Name stays "N0" although "keep" was entered.
  c->OnUpdateData = [](TAxisBarOx*, String& text, TVariant&, bool&, bool& handled) { handled = text == "keep"; };
  Key(VK_F2);
  grid->InplaceEditor()->ReplaceSelection("keep");
  Key(VK_RETURN);
  EXPECT_EQ(Name(), "N0");
  // With useText false the grid writes the handler's value and ignores the editor's text, so
  // "typed" must not reach the field.
  c->OnUpdateData = [](TAxisBarOx*, String&, TVariant& value, bool& useText, bool&) {
    useText = false;
    value = TVariant("from the handler");
  };
  Key(VK_F2);
  grid->InplaceEditor()->ReplaceSelection("typed");
  Key(VK_RETURN);
  EXPECT_EQ(Name(), "from the handler");
}

TEST_F(GridEditor, LeavingTheGridCancelsAnUntouchedInsertOrWritesTheEditor) {
  TEdit other(&*form);
  other.SetParent(&*form);
  table.Last();
  Key(VK_DOWN);
  ASSERT_EQ(State(), TDataSetState::dsInsert);
  // Nothing was entered in the appended record, so losing the focus cancels it and the count stays
  // at 5.
  other.SetFocus();
  EXPECT_EQ(State(), TDataSetState::dsBrowse);
  EXPECT_EQ(table.RecordCount(), 5);
  grid->SetFocus();
  table.First();
  Type("Q");
  // Here the editor holds typed text, so losing the focus writes it to the field but does not
  // post: Name already reads "Q" while the dataset is still in dsEdit.
  other.SetFocus();
  EXPECT_EQ(Name(), "Q");
  EXPECT_EQ(State(), TDataSetState::dsEdit);
}

TEST_F(GridEditor, TheEditorFollowsChangesMadeByTheProgram) {
  Key(VK_F2);
  ASSERT_EQ(grid->InplaceEditor()->EditText(), "N0");
  // Record 3 holds "N2". The editor stays open across the move and reloads its text from the new
  // record.
  table.SetRecNo(3);
  EXPECT_TRUE(grid->EditorVisible());
  EXPECT_EQ(grid->InplaceEditor()->EditText(), "N2");
  table.Edit();
  table.FieldByName("Name")->SetAsString("set by the program");
  EXPECT_EQ(grid->InplaceEditor()->EditText(), "set by the program");
  table.Cancel();
  EXPECT_EQ(grid->InplaceEditor()->EditText(), "N2");
  // What the user typed is not overwritten.
  Type("mine");
  // Changing another field of the same record also notifies the grid, and that must not reload the
  // editor over text not yet written.
  table.FieldByName("ID")->SetAsInteger(77);
  EXPECT_EQ(grid->InplaceEditor()->EditText(), "mine");
  table.Close();
  EXPECT_FALSE(grid->EditorVisible());
}

// Country stores nothing itself: it finds the row in countries whose Code equals the record's Code
// and shows that row's Title, so "DE" reads as "Germany". Editing it therefore means changing
// Code.
class GridLookupEditor : public InputFixture {
 protected:
  TMemTableOx countries;
  void SetUp() override {
    InputFixture::SetUp();
    countries.FieldDefs().Add("Code", TFieldType::ftString, 2);
    countries.FieldDefs().Add("Title", TFieldType::ftString, 20);
    countries.CreateDataSet();
    countries.AppendRecord({TVariant("DE"), TVariant("Germany")});
    table.FieldDefs().Add("Name", TFieldType::ftString, 20);
    table.FieldDefs().Add("Code", TFieldType::ftString, 2);
    table.CreateDataSet();
    table.Close();
    // Name and Code get their field objects before Country is added, which puts the look-up field
    // in column 2, the one selected below.
    for (const char* n : {"Name", "Code"}) table.FieldDefs().Find(n)->CreateField(&table);
    auto* look = new TStringField(&table);
    look->SetFieldName("Country");
    look->SetSize(20);
    look->SetFieldKind(TFieldKind::fkLookup);
    look->SetLookupDataSet(&countries);
    look->SetKeyFields("Code");
    look->SetLookupKeyFields("Code");
    look->SetLookupResultField("Title");
    table.Open();
    table.AppendRecord({TVariant("Berlin"), TVariant("DE")});
    table.First();
    grid->SetDataSource(&source);
    Settle();
    grid->SetFocus();
    grid->SetSelectedIndex(2);
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on this
    // column being a look-up.
    ASSERT_EQ(grid->SelectedColumn()->GetColumnType(), TAxisBarOxType::ctLookupField);
  }
};

TEST_F(GridLookupEditor, TextNotInTheListAsksOnNotInListAndWritesTheNewKey) {
  int asked = 0;
  // The handler adds the missing row and sets recheck, which makes the grid search the list again.
  // The second search finds "France", so the handler is asked once and Code becomes "FR".
  grid->SelectedColumn()->OnNotInList = [&](TAxisBarOx*, const String& text, bool& recheck) {
    ++asked;
    countries.AppendRecord({TVariant("FR"), TVariant(text)});
    recheck = true;
  };
  Key(VK_F2);
  grid->InplaceEditor()->ReplaceSelection("France");
  Key(VK_RETURN);
  EXPECT_TRUE(errors.empty()) << errors[0];
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(table.FieldByName("Code")->AsString(), "FR");
  EXPECT_EQ(table.FieldByName("Country")->AsString(), "France");
  // Without an answer the text is refused and the key stays.
  grid->SelectedColumn()->OnNotInList = [&](TAxisBarOx*, const String&, bool&) { ++asked; };
  Key(VK_F2);
  grid->InplaceEditor()->ReplaceSelection("Atlantis");
  Key(VK_RETURN);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(grid->InplaceEditor()->EditText(), "Atlantis");
  Key(VK_ESCAPE);
  EXPECT_EQ(table.FieldByName("Code")->AsString(), "FR");
}

}  // namespace
}  // namespace ox
