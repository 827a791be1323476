// Focus: the data edit's accessibility model on the test kit: the name from its caption label
// (and what stands in without one), the value, read-only and required, and the buttons as
// pressable children that run the click a mouse would.
#include <gtest/gtest.h>

#include <optional>

#include "kit/FakePlatform.h"
#include "orvex/data/MemTableOx.h"
#include "orvex/editors/DBEditOx.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/gui/Accessible.h"

namespace ox {
namespace {

// Each test runs on a shown form holding one data edit bound to the Name field of a two-record
// table, with the cursor on Ann. The tests change the edit, its buttons or the table, then ask the
// accessible object again and compare its answers. Controls live in the form, while table and
// source are fixture members, so teardown takes the form down first.
class EditAccessible : public ::testing::Test {
 protected:
  testkit::FakePlatformScope fake;
  // Optional so that TearDown can end it early: members die in reverse order, which would
  // otherwise destroy source and table before the form.
  std::optional<TForm> form;
  TDBEditOx* edit = nullptr;
  TMemTableOx table;
  TDataSource source;

  void SetUp() override {
    table.FieldDefs().Add("Name", TFieldType::ftString, 20);
    table.CreateDataSet();
    for (const char* name : {"Ann", "Bob"}) {
      table.Append();
      table.FieldByName("Name")->SetAsString(name);
      table.Post();
    }
    // The appends leave the cursor on Bob; the tests expect to start on Ann.
    table.First();
    source.SetDataSet(&table);
    form.emplace();
    form->SetBounds(0, 0, 400, 200);
    edit = new TDBEditOx(&*form);
    edit->SetParent(&*form);
    edit->SetBounds(100, 20, 200, 24);
    edit->SetDataSource(&source);
    edit->SetDataField("Name");
    form->Show();
  }
  void TearDown() override {
    form.reset();
    source.SetDataSet(nullptr);
  }
  TAccessible& Acc() { return *edit->Accessible(); }
};

TEST_F(EditAccessible, NameValueAndStatesFollowTheControl) {
  // Without a label the field names it, and asking makes no label.
  EXPECT_EQ(Acc().Item().Name, "Name");
  EXPECT_EQ(edit->ComponentCount(), 0);
  edit->ControlLabel().SetCaption("First name");
  TAccItem item = Acc().Item();
  EXPECT_EQ(item.Role, TAccRole::arEditText);
  EXPECT_EQ(item.Name, "First name");
  EXPECT_EQ(item.Value, "Ann");
  EXPECT_TRUE(item.States.Contains(TAccState::asEditable));
  EXPECT_FALSE(item.States.Contains(TAccState::asRequired));
  EXPECT_TRUE(item.Description.empty());

  // An item is a snapshot, so each change is followed by a fresh Item() call.
  table.Next();
  EXPECT_EQ(Acc().Item().Value, "Bob");
  edit->SetReadOnly(true);
  EXPECT_TRUE(Acc().Item().States.Contains(TAccState::asReadOnly));
  EXPECT_FALSE(Acc().Item().States.Contains(TAccState::asEditable));
  table.FieldByName("Name")->SetRequired(true);
  item = Acc().Item();
  EXPECT_TRUE(item.States.Contains(TAccState::asRequired));
  EXPECT_EQ(item.Description, "required");
}

TEST_F(EditAccessible, VisibleButtonsArePressableChildren) {
  EXPECT_EQ(Acc().ChildCount(), 0);  // the text edit's own button is hidden
  int clicks = 0, ownClicks = 0;
  edit->EditButton().SetVisible(true);
  edit->OnButtonClick = [&](TObject*, bool& handled) {
    ++ownClicks;
    handled = true;
  };
  auto* extra = edit->EditButtons().Add();
  extra->SetHint("Look up");
  extra->OnClick = [&](TObject*, bool& handled) {
    ++clicks;
    handled = true;
  };
  auto* hidden = edit->EditButtons().Add();
  hidden->SetVisible(false);
  edit->UpdateButtons();
  // Three buttons exist, but only the edit's own and extra are visible: children 0 and 1.
  ASSERT_EQ(Acc().ChildCount(), 2);
  EXPECT_EQ(Acc().Child(0).Role, TAccRole::arButton);
  // No hint was set on this button, so a general name stands in; extra is named by its hint.
  EXPECT_EQ(Acc().Child(0).Name, "Button");
  EXPECT_EQ(Acc().Child(1).Name, "Look up");
  EXPECT_FALSE(Acc().Child(1).Bounds.IsEmpty());
  // The two counters show that a press reaches only the handler of the button at that index.
  EXPECT_TRUE(Acc().PressChild(1));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(ownClicks, 0);
  EXPECT_TRUE(Acc().PressChild(0));
  EXPECT_EQ(ownClicks, 1);
  // The hidden button takes no index, so 2 is past the end and the press reports false.
  EXPECT_FALSE(Acc().PressChild(2));
  extra->SetEnabled(false);
  edit->UpdateButtons();
  EXPECT_TRUE(Acc().Child(1).States.Contains(TAccState::asDisabled));
}

}  // namespace
}  // namespace ox
