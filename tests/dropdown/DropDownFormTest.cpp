// Drop-down forms: what each PassParams kind hands over, the write-back on accepting (named
// fields, or the control's own value), the dataset put into edit and posted, a failed write-back
// that keeps the form open and undoes its edit, the button held while open, the press that closed
// the form not reopening it, the remembered size, and the class registry.
#include <gtest/gtest.h>

#include <map>

#include "editors/EditorsTestKit.h"
#include "input/InputTestKit.h"
#include "orvex/editors/DropDownFormOx.h"

namespace ox {
namespace {

// A form that records what it was given and returns what the test says.
class FakeDropDownForm : public TCustomDropDownFormOx {
 public:
  OX_CLASS_NAME(FakeDropDownForm)
  FakeDropDownForm() { SetBounds(0, 0, 200, 150); }
  std::vector<std::pair<String, String>> given;
  // Filled in by a test before it accepts; names the form was never given are allowed too.
  std::map<String, TVariant> toReturn;
  int inits = 0;

 protected:
  // Takes a snapshot as text, so a test can compare what was handed over after the parameters
  // themselves have changed. Null is written as "<null>" to keep it apart from an empty string.
  void InitForm(TDynVarsOx& params) override {
    ++inits;
    given.clear();
    for (int i = 0; i < params.Count(); ++i)
      given.emplace_back(params.Items(i)->Name(), params.Items(i)->IsNull() ? "<null>" : params.Items(i)->AsString());
  }
  // Overwrites a parameter that exists and adds one that does not, so a form handed only ID can
  // still return Code.
  void ReturnParams(TDynVarsOx& params) override {
    for (const auto& [name, value] : toReturn) {
      if (TDynVarOx* v = params.FindDynVar(name))
        v->SetValue(value);
      else
        params.CreateDynVar(name, value);
    }
  }
};

using Given = std::vector<std::pair<String, String>>;

class DropDownForms : public editorstest::EditFixture {
 protected:
  FakeDropDownForm ddf;
  TDropDownFormCallParamsOx& Params() { return edit->EditButton().DropDownFormParams(); }
  // The base fixture goes first because it provides the edit. UpdateButtons comes last, so that
  // the buttons box has the button that Press looks up.
  void SetUp() override {
    EditFixture::SetUp();
    edit->SetBounds(10, 10, 120, 23);
    edit->EditButton().SetVisible(true);
    edit->EditButton().SetStyle(TEditButtonStyleOx::ebsEllipsisOx);
    Params().SetDropDownForm(&ddf);
    edit->UpdateButtons();
  }
  // A full click just inside the button's corner. The bounds are copied first, since the press
  // itself may change the button's state.
  void Press() {
    const TRect b = edit->ButtonsBox().Controls()[0].Bounds;
    edit->ButtonsBox().MouseDown(b.Left + 2, b.Top + 2);
    edit->ButtonsBox().MouseUp(b.Left + 2, b.Top + 2);
  }
  // A null field reads as an empty string here, so this cannot tell the two apart.
  String Field(const char* name) { return table.FieldByName(name)->AsString(); }
};

TEST_F(DropDownForms, EachPassParamsKindHandsOverItsValues) {
  using P = TDropDownPassParamsOx;
  struct Case {
    const char* name;
    bool bound;
    P pass;
    String fieldNames;
    Given given;
  } cases[] = {
      {"field value", true, P::pspFieldValueOx, "", {{"Name", "N1"}}},
      {"field value, unbound: the text under an empty name", false, P::pspFieldValueOx, "", {{"", "typed"}}},
      {"by field names", true, P::pspByFieldNamesOx, "ID; Code", {{"ID", "10"}, {"Code", "<null>"}}},
      {"record values", true, P::pspRecordValuesOx, "", {{"ID", "10"}, {"Name", "N1"}, {"Code", "<null>"}}},
      {"custom values", true, P::pspCustomValuesOx, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same edit serves every row, so each row sets or removes the binding itself rather than
    // relying on the one before.
    if (c.bound) {
      Bind("Name");
    } else {
      edit->SetDataSource(nullptr);
      edit->SetDataField("");
      edit->SetText("typed");
    }
    Params().SetPassParams(c.pass);
    Params().SetPassFieldNames(c.fieldNames);
    Press();
    ASSERT_TRUE(ddf.DropDownOpen());
    EXPECT_EQ(ddf.given, c.given);
    ddf.CloseDropDown(false);
    // Ends the event-loop round. Until then a press counts as the one that closed the form, and
    // the next row's Press would open nothing.
    Application().ProcessMessages();
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(DropDownForms, AcceptingWritesTheNamedFieldsAndPostsWhatItPutIntoEdit) {
  Bind("Name");
  Params().SetPassParams(TDropDownPassParamsOx::pspByFieldNamesOx);
  Params().SetPassFieldNames("ID");
  // ID is handed over and returned, while Code is only returned, so the two lists are shown to be
  // independent.
  Params().SetAssignBackFieldNames("ID;Code");
  std::vector<String> closes;
  edit->OnCloseDropDownForm = [&](TObject* sender, TEditButtonOx* b, bool accept, TCustomDropDownFormOx* f,
                                  TDynVarsOx& params) {
    EXPECT_EQ(sender, edit);
    EXPECT_EQ(b, &edit->EditButton());
    EXPECT_EQ(f, &ddf);
    closes.push_back(String(accept ? "accept " : "cancel ") + std::to_string(params.Count()));
  };
  Press();
  ASSERT_TRUE(ddf.DropDownOpen());
  EXPECT_EQ(edit->ButtonsBox().Controls()[0].State(), TEditButtonStateOx::ebstPressedOx);  // held down
  // ID replaces the parameter that was passed, Code and Other are added, which makes the three
  // that the close event counts. Other is not among the names to assign back, so no field receives
  // it.
  ddf.toReturn = {{"ID", TVariant(99)}, {"Code", TVariant(String("X"))}, {"Other", TVariant(1)}};
  ddf.CloseDropDown(true);
  EXPECT_FALSE(ddf.DropDownOpen());
  EXPECT_FALSE(ddf.Visible());
  EXPECT_EQ(edit->ButtonsBox().Controls()[0].State(), TEditButtonStateOx::ebstNormalOx);
  EXPECT_EQ(table.State(), TDataSetState::dsBrowse);  // put into edit by the write-back, and posted
  EXPECT_EQ(Field("ID"), "99");
  EXPECT_EQ(Field("Code"), "X");
  EXPECT_EQ(closes, (std::vector<String>{"accept 3"}));

  // A record already in edit stays in edit for the user to post.
  Application().ProcessMessages();
  table.Edit();
  Press();
  ddf.toReturn = {{"Code", TVariant(String("Y"))}};
  ddf.CloseDropDown(true);
  // Only an edit that the write-back began itself is posted. Posting here would also save whatever
  // the user had typed and not yet confirmed.
  EXPECT_EQ(table.State(), TDataSetState::dsEdit);
  EXPECT_EQ(Field("Code"), "Y");
  EXPECT_TRUE(errors.empty());
}

TEST_F(DropDownForms, RecordValuesGiveBackTheControlsOwnFieldNotTheFirst) {
  Bind("Name");
  Params().SetPassParams(TDropDownPassParamsOx::pspRecordValuesOx);
  Press();
  // ID comes first among the values, yet with no names to assign back only the bound field Name is
  // written and ID keeps its 10.
  ddf.toReturn = {{"ID", TVariant(55)}, {"Name", TVariant(String("Chosen"))}};
  ddf.CloseDropDown(true);
  EXPECT_EQ(Field("Name"), "Chosen");
  EXPECT_EQ(Field("ID"), "10");
  EXPECT_EQ(table.State(), TDataSetState::dsBrowse);

  // Values emptied by OnOpenDropDownForm: nothing to write, nothing indexed.
  edit->OnOpenDropDownForm = [](TObject*, TEditButtonOx*, TCustomDropDownFormOx*&, TDynVarsOx& params) {
    params.Clear();
  };
  Press();
  ddf.toReturn.clear();
  ddf.CloseDropDown(true);
  EXPECT_FALSE(ddf.DropDownOpen());
  EXPECT_EQ(Field("Name"), "Chosen");
  EXPECT_TRUE(errors.empty());
}

TEST_F(DropDownForms, AFailedWriteBackKeepsTheFormOpenAndUndoesItsEdit) {
  Bind("Name");
  Params().SetPassParams(TDropDownPassParamsOx::pspCustomValuesOx);
  // The order counts: Code is written before ID fails, so there really is a half-done write to
  // undo.
  Params().SetAssignBackFieldNames("Code;ID");
  Press();
  ddf.toReturn = {{"Code", TVariant(String("Z"))}, {"ID", TVariant(String("not a number"))}};
  // The failure does not come out of CloseDropDown as an exception; it is recorded once in errors,
  // and the form stays up so the user can correct the value.
  ddf.CloseDropDown(true);
  EXPECT_TRUE(ddf.DropDownOpen());
  EXPECT_TRUE(ddf.Visible());
  EXPECT_EQ(errors.size(), 1u);
  // Browse shows that the edit begun for the write-back was cancelled, not left open.
  EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(Field("Code"), "");  // the half-done write is undone
  EXPECT_EQ(Field("ID"), "10");
  // Put right, it closes.
  ddf.toReturn = {{"Code", TVariant(String("Z"))}, {"ID", TVariant(11)}};
  // No new press is needed: the form is still the one opened before, and accepting again runs the
  // whole write-back anew.
  ddf.CloseDropDown(true);
  EXPECT_FALSE(ddf.DropDownOpen());
  EXPECT_EQ(Field("ID"), "11");
}

TEST_F(DropDownForms, ThePressThatClosedTheFormDoesNotReopenItAndTheSizeIsRemembered) {
  Bind("Name");
  Press();
  ASSERT_TRUE(ddf.DropDownOpen());
  EXPECT_EQ(fake->Window(ddf).Kind(), TWindowKind::wkDropDownForm);
  EXPECT_EQ(ddf.inits, 1);
  Press();  // on the held button: nothing
  // InitForm running a second time would have reset what the user had already done in the open
  // form.
  EXPECT_EQ(ddf.inits, 1);
  ddf.SetBounds(ddf.Left(), ddf.Top(), 260, 190);  // the user sized it
  // The size is remembered on cancelling too, not only on accepting.
  ddf.CloseDropDown(false);
  EXPECT_EQ(Params().FormWidth(), 260);
  EXPECT_EQ(Params().FormHeight(), 190);
  Press();  // the same event-loop round: this press closed it
  EXPECT_FALSE(ddf.DropDownOpen());
  Application().ProcessMessages();
  // A different size is set on purpose, so the 260 by 190 below can only come from the remembered
  // values and not from what the form still had.
  ddf.SetBounds(0, 0, 100, 100);
  Press();
  EXPECT_TRUE(ddf.DropDownOpen());
  EXPECT_EQ(ddf.Width(), 260);
  EXPECT_EQ(ddf.Height(), 190);
  // Placed as a pop-up: centred below the control by default.
  const TPoint at = edit->ClientToScreen({0, 0});
  EXPECT_EQ(ddf.Top(), at.Y + edit->Height());
  // The edit is 120 wide, so centring shifts the form by (120 - 260) / 2 = -70. A control at
  // screen position 10 would give -60, which is held at 0 to keep the form's left edge on the
  // screen.
  EXPECT_EQ(ddf.Left(), at.X + (edit->Width() - 260) / 2 < 0 ? 0 : at.X + (edit->Width() - 260) / 2);
  // Esc on the form is Cancel.
  fake->Window(ddf).KeyDown(VK_ESCAPE);
  EXPECT_FALSE(ddf.DropDownOpen());
}

// The state is worked out at each opening, so the same form object turns from read-only to
// writable once the field does.
TEST_F(DropDownForms, ReadOnlyFieldsMakeTheFormReadOnly) {
  Bind("Name");
  table.FieldByName("Name")->SetReadOnly(true);
  Press();
  EXPECT_TRUE(ddf.ReadOnly());
  ddf.CloseDropDown(false);
  Application().ProcessMessages();
  table.FieldByName("Name")->SetReadOnly(false);
  Press();
  EXPECT_FALSE(ddf.ReadOnly());
}

TEST_F(DropDownForms, ClassesByNameAreMadeOnceAndUnknownNamesSaySo) {
  Bind("Name");
  // The fixture has set a form object; it is taken away so that the class name decides.
  Params().SetDropDownForm(nullptr);
  Params().SetDropDownFormClassName("TNoSuchForm");
  try {
    Press();
    // Without this the test would pass if no exception came at all.
    ADD_FAILURE() << "no error";
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "Class 'TNoSuchForm' is not registered");
  }
  int made = 0;
  // The factory counts its calls, so the test can prove that a second opening reuses the first
  // form.
  RegisterDropDownFormClass("FakeDropDownForm", [&] {
    ++made;
    return std::make_unique<FakeDropDownForm>();
  });
  // The name is found regardless of case.
  Params().SetDropDownFormClassName("fakedropdownform");
  Press();
  TCustomDropDownFormOx* first = edit->DropDownForms().OpenForm();
  ASSERT_NE(first, nullptr);
  first->CloseDropDown(false);
  // Without a new round the next Press would be ignored and OpenForm would have nothing to
  // compare.
  Application().ProcessMessages();
  Press();
  EXPECT_EQ(edit->DropDownForms().OpenForm(), first);
  EXPECT_EQ(made, 1);
  first->CloseDropDown(false);
  // The factory refers to the local counter, so it must leave the registry before this test
  // returns.
  UnregisterDropDownFormClass("FakeDropDownForm");
  EXPECT_FALSE(DropDownFormClassRegistered("FakeDropDownForm"));
  Params().SetDropDownFormClassName("");
}

// The grid's cells open forms from their column's button.
class GridDropDownForms : public inputtest::InputFixture {};

TEST_F(GridDropDownForms, F4OpensTheColumnsFormAndOkWritesBackTwoFields) {
  BindFocused(3);
  FakeDropDownForm ddf;
  // ColOf counts the indicator column while Columns does not, hence the subtraction.
  TColumnOx* name = grid->Columns().Items(ColOf("Name") - grid->IndicatorOffset());
  name->SetButtonStyle(TCellButtonStyleOx::cbsEllipsis);
  TDropDownFormCallParamsOx& p = name->EditButton().DropDownFormParams();
  p.SetDropDownForm(&ddf);
  p.SetPassParams(TDropDownPassParamsOx::pspByFieldNamesOx);
  p.SetPassFieldNames("ID");
  p.SetAssignBackFieldNames("Name;Amount");
  int opened = 0;
  name->OnOpenDropDownForm = [&](TObject* sender, TEditButtonOx*, TCustomDropDownFormOx*&, TDynVarsOx&) {
    // For a cell the event comes from the column, where the edit tests get the edit itself as the
    // sender.
    EXPECT_EQ(sender, name);
    ++opened;
  };
  Key(VK_DOWN);
  Key(VK_RIGHT);
  // The two moves before it put the focus on the Name cell of the record with ID 1, so F4 finds
  // that column's button.
  Key(VK_F4);
  ASSERT_TRUE(ddf.DropDownOpen());
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(ddf.given, (Given{{"ID", "1"}}));
  // Amount belongs to another column than the one whose button opened the form; the list of names
  // decides what is written, not the cell.
  ddf.toReturn = {{"Name", TVariant(String("Picked"))}, {"Amount", TVariant(7.5)}};
  ddf.CloseDropDown(true);
  EXPECT_EQ(Id(), 1);
  EXPECT_EQ(Name(), "Picked");
  EXPECT_EQ(table.FieldByName("Amount")->AsFloat(), 7.5);
  // The grid stays on the same record and the change is already posted, as with a single edit.
  EXPECT_EQ(State(), TDataSetState::dsBrowse);
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace ox
