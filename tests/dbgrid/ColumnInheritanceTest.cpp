// Assigned values and inheritance of columns, titles and footers; default columns from the
// dataset's fields; look-ups by name; layout notifications under BeginLayout/EndLayout.
#include <gtest/gtest.h>

#include "orvex/dbgrid/ColumnOx.h"
#include "dbgrid/ColumnTestOwner.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/Strings.h"
#include "orvex/platform/db/Field.h"

namespace ox {
namespace {

using testing::FakeColumnsOwner;
using V = TAxisBarOxValue;

class ColumnInheritance : public ::testing::Test {
 protected:
  void SetUp() override {
    ds.FieldDefs().Add("ID", TFieldType::ftInteger);
    ds.FieldDefs().Add("Name", TFieldType::ftString, 20);
    ds.FieldDefs().Add("Done", TFieldType::ftBoolean);
    ds.AppendRow({TVariant(1), TVariant("Alice"), TVariant(true)});
    ds.Open();
    grid.dataSet = &ds;
  }
  // Declared before the grid and so destroyed after it, because the grid points to this dataset.
  TArrayDataSet ds;
  FakeColumnsOwner grid;
};

// Takes one column from following the grid, through values of its own, and back again. The grid's
// colour and font change once more while the column has its own, so a value leaking through from
// the grid would show.
TEST_F(ColumnInheritance, SettingWidthAssignsOnlyWidthAndRestoreDefaultsFollowsTheGridAgain) {
  TDBGridColumnOx* c = grid.columns.Add();
  c->SetFieldName("Name");
  c->SetWidth(120);
  EXPECT_EQ(c->AssignedValues(), TAxisBarOxValues{V::cvWidth});
  grid.color = clYellow;
  EXPECT_EQ(c->Color(), clYellow);  // still follows the grid
  grid.font.SetSize(12);
  EXPECT_EQ(c->Font().Size(), 12);
  EXPECT_FALSE(c->IsAssigned(V::cvFont));  // copying the grid font is not an assignment

  c->SetColor(clRed);
  c->Font().SetSize(9);  // changing the font through the reference assigns it
  grid.defValues.SetEndEllipsis(true);
  c->SetEndEllipsis(false);
  grid.color = clAqua;
  grid.font.SetSize(14);
  EXPECT_EQ(c->Color(), clRed);
  EXPECT_EQ(c->Font().Size(), 9);
  EXPECT_FALSE(c->EndEllipsis());

  c->RestoreDefaults();
  EXPECT_TRUE(c->AssignedValues().Empty());
  EXPECT_EQ(c->Color(), clAqua);
  EXPECT_EQ(c->Font().Size(), 14);
  EXPECT_TRUE(c->EndEllipsis());
  EXPECT_EQ(c->Width(), 20 * 13 + 4);  // back to the field's display width, in the 14-point grid font
}

// clDefault means "look further", not a colour to draw. A title asks ColumnDefValues.Title first
// and then the grid's fixed colour; an ordinary colour such as clMaroon ends the search at the
// title itself.
TEST_F(ColumnInheritance, ClDefaultReadsTheOwnersColour) {
  TDBGridColumnOx* c = grid.columns.Add();
  c->SetColor(clDefault);
  grid.color = clLime;
  EXPECT_EQ(c->Color(), clLime);
  c->Title().SetColor(clDefault);
  grid.fixedColor = clSilver;
  EXPECT_EQ(c->Title().Color(), clSilver);
  grid.defValues.Title().SetColor(clNavy);  // ColumnDefValues.Title comes before the grid
  EXPECT_EQ(c->Title().Color(), clNavy);
  c->Title().SetColor(clMaroon);
  EXPECT_EQ(c->Title().Color(), clMaroon);

  TColumnFooterOx& f = c->Footer();
  grid.footerColor = clTeal;
  f.SetColor(clDefault);
  EXPECT_EQ(f.Color(), clTeal);

  TColumnOx loose;  // without a grid
  EXPECT_EQ(loose.Color(), clWindow);
  EXPECT_EQ(loose.Width(), 64);
}

// Two columns are bound to fields, while the third carries a name the dataset lacks and so falls
// back to plain defaults.
TEST_F(ColumnInheritance, InheritedValuesFollowFieldAndGrid) {
  TDBGridColumnOx* id = grid.columns.Add();
  id->SetFieldName("ID");
  TDBGridColumnOx* done = grid.columns.Add();
  done->SetFieldName("done");  // field names compare without case
  TDBGridColumnOx* none = grid.columns.Add();
  none->SetFieldName("Missing");

  EXPECT_EQ(id->Alignment(), TAlignment::taRightJustify);  // the integer field's alignment
  EXPECT_EQ(none->Alignment(), TAlignment::taLeftJustify);
  EXPECT_TRUE(done->Checkboxes());
  EXPECT_FALSE(id->Checkboxes());
  EXPECT_FALSE(done->TextEditing());  // check boxes take no typed text
  EXPECT_TRUE(id->TextEditing());

  EXPECT_FALSE(id->ReadOnly());
  ds.FieldByName("ID")->SetReadOnly(true);
  EXPECT_TRUE(id->ReadOnly());
  EXPECT_FALSE(done->ReadOnly());
  grid.readOnly = true;
  EXPECT_TRUE(done->ReadOnly());
  // An assigned false outweighs the grid's true, so it is not the same as leaving the value
  // unassigned.
  done->SetReadOnly(false);
  EXPECT_FALSE(done->ReadOnly());

  // The caption follows the field's label even when that changes after binding. A column without a
  // field shows its field name instead.
  ds.FieldByName("ID")->SetDisplayLabel("Number");
  EXPECT_EQ(id->Title().Caption(), "Number");
  EXPECT_EQ(none->Title().Caption(), "Missing");
  EXPECT_FALSE(id->IsAssigned(V::cvTitleCaption));

  // ColumnDefValues supply the flags nobody set.
  grid.defValues.SetLayout(TTextLayoutOx::tlCenter);
  grid.defValues.SetToolTips(true);
  grid.defValues.Title().SetTitleButton(true);
  grid.defValues.Footer().SetToolTips(true);
  EXPECT_EQ(id->Layout(), TTextLayoutOx::tlCenter);
  EXPECT_TRUE(id->ToolTips());
  EXPECT_TRUE(id->Title().TitleButton());
  EXPECT_TRUE(id->Footer().ToolTips());
  EXPECT_EQ(id->Title().Font().Data(), grid.titleFont.Data());
  EXPECT_EQ(id->Footer().Alignment(), TAlignment::taRightJustify);
}

TEST_F(ColumnInheritance, DefaultWidthFromDisplayWidth) {
  TDBGridColumnOx* c = grid.columns.Add();
  c->SetFieldName("Name");
  ds.FieldByName("Name")->SetDisplayWidth(10);
  // Display width times the pixels a character, plus 4: 10 * 7 + 4 = 74 in the grid's font. The
  // column's own 10-point font then gives 10 * 9 + 4 = 94, so it is the column's font that is
  // measured.
  EXPECT_EQ(c->Width(), 10 * 7 + 0 + 4);
  c->Font().SetSize(10);  // 9 pixels a character
  EXPECT_EQ(c->Width(), 10 * 9 + 4);

  TDBGridColumnOx* unbound = grid.columns.Add();
  // Without a field there is no display width to measure, so the grid's default width is used as
  // it is, with no 4 pixels added.
  grid.defaultColWidth = 50;
  EXPECT_EQ(unbound->Width(), 50);
  unbound->SetFieldName("Missing");  // a name the dataset lacks leaves the column unbound
  EXPECT_EQ(unbound->Field(), nullptr);
  EXPECT_EQ(unbound->Width(), 50);
  EXPECT_EQ(unbound->DisplayText(), "");
}

TEST_F(ColumnInheritance, DefaultColumnsFollowTheFieldsUntilCustomised) {
  grid.columns.RebuildDefaultColumns();
  ASSERT_EQ(grid.columns.Count(), 3);
  EXPECT_EQ(grid.columns.State(), TDBGridBarsState::csDefault);
  EXPECT_EQ(grid.columns[1]->FieldName(), "Name");

  // Setting a width leaves the list in the default state, so the rebuild below discards this
  // column together with its 99.
  grid.columns[0]->SetWidth(99);
  ds.Close();
  ds.FieldDefs().Add("Extra", TFieldType::ftFloat);
  ds.EmptyDataSet();
  ds.Open();
  grid.columns.RebuildDefaultColumns();
  ASSERT_EQ(grid.columns.Count(), 4);
  EXPECT_FALSE(grid.columns[0]->IsAssigned(V::cvWidth));  // default columns are made anew

  TDBGridColumnOx* added = grid.columns.Add();
  added->SetFieldName("ID");
  EXPECT_EQ(grid.columns.State(), TDBGridBarsState::csCustomized);
  grid.columns.RebuildDefaultColumns();
  EXPECT_EQ(grid.columns.Count(), 5);  // customised columns persist

  grid.columns.SetState(TDBGridBarsState::csDefault);
  EXPECT_EQ(grid.columns.Count(), 4);
  // With false the four present columns stay and one more is appended for each field: 4 + 4 = 8.
  grid.columns.AddAllColumns(false);
  EXPECT_EQ(grid.columns.Count(), 8);
  EXPECT_EQ(grid.columns.State(), TDBGridBarsState::csDefault);  // the first column is still a default one
  // Unlike RebuildDefaultColumns, this replaces all eight with one column a field and marks the
  // result as customised.
  grid.columns.RebuildColumns();
  EXPECT_EQ(grid.columns.Count(), 4);
  EXPECT_EQ(grid.columns.State(), TDBGridBarsState::csCustomized);
}

// A hidden field still gets its column, so column indexes keep matching the field order;
// VisibleColumns leaves it out, giving 2 of 3.
TEST_F(ColumnInheritance, HiddenFieldsGiveHiddenDefaultColumns) {
  ds.FieldByName("Name")->SetVisible(false);
  grid.columns.RebuildDefaultColumns();
  ASSERT_EQ(grid.columns.Count(), 3);
  EXPECT_FALSE(grid.columns[1]->Visible());
  EXPECT_EQ(grid.columns.VisibleColumns().size(), 2u);
}

// Both look-ups ignore case but differ on a miss: FindFieldColumn returns null, GetFieldAxisBars
// throws.
TEST_F(ColumnInheritance, LookupsByName) {
  grid.columns.RebuildDefaultColumns();
  EXPECT_EQ(grid.columns.FindFieldColumn("name"), grid.columns[1]);
  EXPECT_EQ(grid.columns.FindFieldColumn("Nope"), nullptr);
  EXPECT_EQ(grid.columns.GetFieldAxisBars("NAME").size(), 1u);
  try {
    grid.columns.GetFieldAxisBars("Foo");
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Field name 'Foo' not found");
  }
  TStringList names;
  grid.columns.GetColumnNames(names);
  EXPECT_EQ(names.CommaText(), "ID,Name,Done");
}

// BeginLayout calls nest, and the notification waits for the outermost EndLayout. Five kinds of
// change inside the lock still add up to one.
TEST_F(ColumnInheritance, NestedLayoutLocksSendOneRebuild) {
  grid.columns.RebuildDefaultColumns();
  // The rebuild above may already have notified the grid, so the count starts afresh.
  grid.layoutChanges = 0;
  grid.columns.BeginLayout();
  grid.columns.BeginLayout();
  grid.columns[0]->SetVisible(false);
  grid.columns[1]->SetWidth(33);
  grid.columns[2]->SetIndex(0);
  grid.columns.Add()->SetFieldName("ID");
  grid.columns.Delete(3);
  grid.columns.EndLayout();
  EXPECT_EQ(grid.layoutChanges, 0);
  grid.columns.EndLayout();
  EXPECT_EQ(grid.layoutChanges, 1);
  grid.columns.EndLayout();  // an unbalanced end is ignored
  EXPECT_EQ(grid.layoutChanges, 1);

  // Outside a lock every layout change is sent; a colour is only a repaint.
  grid.columns[1]->SetWidth(34);
  EXPECT_EQ(grid.layoutChanges, 2);
  int repaints = grid.repaints;
  grid.columns[1]->SetColor(clRed);
  EXPECT_EQ(grid.layoutChanges, 2);
  EXPECT_GT(grid.repaints, repaints);

  // One rebuild for a whole rebuild of the default columns.
  grid.columns.SetState(TDBGridBarsState::csDefault);
  // Cleared after SetState, so that nothing it sent is counted with the rebuild.
  grid.layoutChanges = 0;
  grid.columns.RebuildDefaultColumns();
  EXPECT_EQ(grid.layoutChanges, 1);
}

// Assign copies the values and also the record of which ones are assigned, title and pick list
// included. The copy is then independent: restoring b's defaults leaves a's caption alone.
TEST_F(ColumnInheritance, AssignCopiesSettingsAndAssignedSet) {
  TDBGridColumnOx* a = grid.columns.Add();
  a->SetFieldName("Name");
  a->SetColor(clRed);
  a->Title().SetCaption("Who");
  a->PickList().Add("x");
  a->SetWidth(77);
  TDBGridColumnOx* b = grid.columns.Add();
  b->Assign(*a);
  EXPECT_EQ(b->AssignedValues(), a->AssignedValues());
  EXPECT_EQ(b->Color(), clRed);
  EXPECT_EQ(b->Title().Caption(), "Who");
  EXPECT_EQ(b->PickList().Text(), a->PickList().Text());
  EXPECT_EQ(b->Width(), 77);
  grid.color = clGreen;
  b->RestoreDefaults();
  EXPECT_EQ(b->Color(), clGreen);
  EXPECT_EQ(b->Title().Caption(), "Name");
  EXPECT_EQ(a->Title().Caption(), "Who");
}

}  // namespace
}  // namespace ox
