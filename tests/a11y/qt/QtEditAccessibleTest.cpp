// Focus: the text edit through Qt's accessibility API on the real window (offscreen): its name
// from the caption label, its value, read-only and required states, and its button pressed as
// a reader presses it.
#include <gtest/gtest.h>

#include <QAccessibleActionInterface>
#include <QAccessibleTextInterface>

#include "QtReader.h"
#include "orvex/data/MemTableOx.h"
#include "orvex/editors/DBEditOx.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/gui/Application.h"
#include "orvex/platform/gui/Platform.h"

namespace ox {
namespace {

using a11ytest::FindRole;

// The edit is bound to a table of three rows, so the value read through Qt shows which row is
// current: N0 after First, N1 after Next. The inner block ends the form and its edit while the
// source and table they read from still exist.
TEST(QtAccessible, AnEditIsNamedByItsLabelAndOffersItsButtons) {
  Platform();
  TMemTableOx table;
  table.FieldDefs().Add("Name", TFieldType::ftString, 20);
  table.CreateDataSet();
  for (const char* name : {"N0", "N1", "N2"}) {
    table.Append();
    table.FieldByName("Name")->SetAsString(name);
    table.Post();
  }
  table.First();
  TDataSource source;
  source.SetDataSet(&table);
  {
    TForm form;
    form.SetClientSize(400, 200);
    auto* edit = new TDBEditOx(&form);
    edit->SetParent(&form);
    edit->SetBounds(100, 40, 200, 24);
    edit->ControlLabel().SetCaption("Customer name");
    edit->SetDataSource(&source);
    edit->SetDataField("Name");
    edit->SetHighlightRequired(true);
    table.FieldByName("Name")->SetRequired(true);
    bool clicked = false;
    edit->EditButton().SetVisible(true);
    edit->OnButtonClick = [&](TObject*, bool& handled) {
      clicked = true;
      handled = true;
    };
    form.Show();
    Application().ProcessMessages();

    std::vector<QAccessibleInterface*> edits = FindRole(QAccessible::EditableText);
    // FindRole walks the children of every top-level widget, so one match also means no other
    // window shows an editable text. It is an assertion because edits[0] needs an element.
    ASSERT_EQ(edits.size(), 1u);
    QAccessibleInterface* acc = edits[0];
    EXPECT_EQ(acc->text(QAccessible::Name), "Customer name");
    EXPECT_EQ(acc->text(QAccessible::Value), "N0");
    EXPECT_EQ(acc->text(QAccessible::Description), "required");
    ASSERT_NE(acc->textInterface(), nullptr);
    // The end offset -1 asks for the text up to its end.
    EXPECT_EQ(acc->textInterface()->text(0, -1), "N0");
    EXPECT_FALSE(acc->state().readOnly);
    ASSERT_EQ(acc->childCount(), 1);
    QAccessibleInterface* button = acc->child(0);
    EXPECT_EQ(button->role(), QAccessible::Button);
    ASSERT_NE(button->actionInterface(), nullptr);
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // No messages are processed after the press, so the handler must have run inside doAction.
    EXPECT_TRUE(clicked);

    edit->SetReadOnly(true);
    // The interface is not queried again: the one fetched earlier must report the new state, and
    // after Next the new row's value.
    EXPECT_TRUE(acc->state().readOnly);
    table.Next();
    EXPECT_EQ(acc->text(QAccessible::Value), "N1");
  }
  source.SetDataSet(nullptr);
}

}  // namespace
}  // namespace ox
