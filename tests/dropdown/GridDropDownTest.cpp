// Buttons in the data grid's cells and the columns' drop-down lists: where the buttons draw, what
// a click on them runs and on which record, the keys and the button that open a list, and what a
// chosen row writes back (a pick list's entry, the KeyList value beside it, a look-up record's
// key over one or two key fields).
#include <gtest/gtest.h>

#include "input/InputTestKit.h"
#include "orvex/editors/PopupListBoxOx.h"

namespace ox::inputtest {
namespace {

class GridCellButtons : public InputFixture {
 protected:
  TColumnOx* Column(const String& field) { return grid->Columns().Items(ColOf(field) - grid->IndicatorOffset()); }
  // The button at the right end of a data cell, `index` buttons from it.
  TRect ButtonRect(int col, int dataRow, int index = 0, int width = kDefaultEditButtonWidth) {
    TRect c = Cell(col, dataRow);
    // The cell's grid lines are not its content's.
    c.Right -= 1;
    c.Bottom -= 1;
    return TRect{c.Right - (index + 1) * width, c.Top, c.Right - index * width, c.Bottom};
  }
  void ClickAt(const TRect& r) { win->Click((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2); }
  // A button face fills exactly that rectangle.
  bool ThemeAt(testkit::RecordingCanvas& c, const TRect& r) {
    for (const auto& op : c.Ops())
      if ((op.Kind == testkit::OpKind::Theme || op.Kind == testkit::OpKind::Fill) && op.Rect == r) return true;
    return false;
  }
  testkit::FakeWindow& ListWindow() { return fake->Window(*grid->DropDownList()); }
};

TEST_F(GridCellButtons, CellButtonsDrawInEveryRowAndAClickRunsTheButtonOnItsRecord) {
  BindFocused(6);
  const int col = ColOf("Name");
  TColumnButtonOx* b = Column("Name")->CellButtons().Add();
  b->SetStyle(TEditButtonStyleOx::ebsEllipsisOx);
  int clicks = 0, idAtClick = -1;
  b->OnClick = [&](TObject* sender, bool& handled) {
    EXPECT_EQ(sender, b);
    ++clicks;
    idAtClick = Id();
    handled = true;
  };
  auto canvas = win->Paint();
  for (int row : {0, 3}) {
    SCOPED_TRACE(row);
    EXPECT_TRUE(ThemeAt(*canvas, ButtonRect(col, row)));
    // The text keeps clear of the button.
    EXPECT_TRUE(canvas->TextsIn(ButtonRect(col, row)).empty());
    EXPECT_EQ(canvas->TextsIn(Cell(col, row)), (std::vector<String>{"N" + std::to_string(row)}));
  }

  ClickAt(ButtonRect(col, 3));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(idAtClick, 3);
  EXPECT_EQ(grid->CurCell().X, col);

  // Released off the button: no click.
  const TRect r = ButtonRect(col, 3);
  win->MouseDown(r.Left + 4, r.Top + 4);
  win->MouseMove(r.Left - 30, r.Top + 4);
  win->MouseUp(r.Left - 30, r.Top + 4);
  EXPECT_EQ(clicks, 1);

  b->SetEnabled(false);
  ClickAt(ButtonRect(col, 2));
  EXPECT_EQ(clicks, 1);
  // A press beside the button is the cell's as before.
  const TRect cell = Cell(col, 1);
  win->Click(cell.Left + 3, cell.Top + 3);
  EXPECT_EQ(Id(), 1);
  EXPECT_TRUE(errors.empty());
}

TEST_F(GridCellButtons, EditButtonsShowInTheCurrentEditableCellAndTheEditorKeepsClear) {
  BindFocused(4);
  const int col = ColOf("Name");
  TColumnOx* name = Column("Name");
  name->SetButtonStyle(TCellButtonStyleOx::cbsEllipsis);
  TColumnButtonOx* plus = name->EditButtons().Add();
  plus->SetStyle(TEditButtonStyleOx::ebsPlusOx);
  int columnClicks = 0, plusClicks = 0;
  name->OnEditButtonClick = [&](TAxisBarOx* sender, bool&) {
    EXPECT_EQ(sender, name);
    ++columnClicks;
  };
  plus->OnClick = [&](TObject*, bool& handled) {
    ++plusClicks;
    handled = true;
  };
  Key(VK_RIGHT);
  ASSERT_EQ(grid->CurCell().X, col);
  auto canvas = win->Paint();
  // Own button first, then the collection's, at the right end.
  EXPECT_TRUE(ThemeAt(*canvas, ButtonRect(col, 0, 1)));
  EXPECT_TRUE(ThemeAt(*canvas, ButtonRect(col, 0, 0)));
  EXPECT_FALSE(ThemeAt(*canvas, ButtonRect(col, 1, 0)));

  ClickAt(ButtonRect(col, 0, 1));
  ClickAt(ButtonRect(col, 0, 0));
  EXPECT_EQ(columnClicks, 1);
  EXPECT_EQ(plusClicks, 1);

  Key(VK_F2);
  ASSERT_TRUE(grid->EditorVisible());
  EXPECT_LE(grid->InplaceEditor()->BoundsRect().Right, ButtonRect(col, 0, 1).Left);
  // A click on a button beside the open editor still reaches it.
  ClickAt(ButtonRect(col, 0, 1));
  EXPECT_EQ(columnClicks, 2);

  // Read-only columns show no edit buttons; AlwaysShowEditButton shows them in every row.
  name->SetAlwaysShowEditButton(true);
  canvas = win->Paint();
  EXPECT_TRUE(ThemeAt(*canvas, ButtonRect(col, 2, 1)));
  EXPECT_TRUE(errors.empty());
}

TEST_F(GridCellButtons, PickListWithKeysWritesTheKeyListValue) {
  BindFocused(3);
  const int col = ColOf("Name");
  TColumnOx* name = Column("Name");
  name->KeyList().SetText("A\nB\nC");
  name->PickList().SetText("Alpha\nBeta\nGamma");
  Key(VK_RIGHT);
  EXPECT_TRUE(ThemeAt(*win->Paint(), ButtonRect(col, 0)));  // the drop-down button comes by itself

  Key(VK_DOWN, {TShiftStateItem::ssAlt});
  ASSERT_TRUE(grid->DropDownOpen());
  EXPECT_EQ(grid->DropDownList()->Items(), (std::vector<String>{"Alpha", "Beta", "Gamma"}));
  EXPECT_EQ(grid->DropDownList()->ItemIndex(), -1);  // "N0" is not in the list
  ListWindow().KeyDown(VK_DOWN);
  ListWindow().KeyDown(VK_DOWN);
  ListWindow().KeyDown(VK_RETURN);
  EXPECT_FALSE(grid->DropDownOpen());
  EXPECT_EQ(Name(), "B");
  EXPECT_EQ(State(), TDataSetState::dsEdit);
  Key(VK_RETURN);
  EXPECT_EQ(State(), TDataSetState::dsBrowse);
  EXPECT_EQ(Name(), "B");

  // F4 opens at the current entry; Esc leaves the value alone.
  Key(VK_F4);
  ASSERT_TRUE(grid->DropDownOpen());
  EXPECT_EQ(grid->DropDownList()->ItemIndex(), 1);
  ListWindow().KeyDown(VK_DOWN);
  ListWindow().KeyDown(VK_ESCAPE);
  EXPECT_FALSE(grid->DropDownOpen());
  EXPECT_EQ(Name(), "B");

  // The button opens it; pressing it again closes it without writing and does not reopen it.
  ClickAt(ButtonRect(col, 0));
  ASSERT_TRUE(grid->DropDownOpen());
  ListWindow().KeyDown(VK_UP);
  ClickAt(ButtonRect(col, 0));
  EXPECT_FALSE(grid->DropDownOpen());
  EXPECT_EQ(Name(), "B");

  // A click on a row of the list chooses it.
  ClickAt(ButtonRect(col, 0));
  ASSERT_TRUE(grid->DropDownOpen());
  const int h = grid->DropDownList()->RowHeight();
  ListWindow().Click(10, 1 + 2 * h + h / 2);
  EXPECT_FALSE(grid->DropDownOpen());
  EXPECT_EQ(Name(), "C");
  EXPECT_TRUE(errors.empty());
}

TEST_F(GridCellButtons, PlainPickListWritesTheTextAndTheListOpensAboveNearTheScreensBottom) {
  BindFocused(3);
  const int col = ColOf("Name");
  Column("Name")->PickList().SetText("One\nTwo");
  Key(VK_RIGHT);
  const TRect cell = Cell(col, 0);
  const TPoint top = grid->ClientToScreen({cell.Left, cell.Top});
  // Room for the list below the cell...
  Key(VK_F4);
  ASSERT_TRUE(grid->DropDownOpen());
  TRect bounds = ListWindow().Bounds();
  EXPECT_EQ(bounds.Top, top.Y + cell.Height());
  EXPECT_EQ(bounds.Left, top.X);
  EXPECT_EQ(bounds.Width(), cell.Width());
  EXPECT_EQ(bounds.Height(), 2 * grid->DropDownList()->RowHeight() + 2);
  ListWindow().KeyDown(VK_ESCAPE);
  // ...and none: it opens above.
  fake->SetWorkArea({0, 0, 1000, top.Y + cell.Height() + 5});
  Key(VK_F4);
  bounds = ListWindow().Bounds();
  EXPECT_EQ(bounds.Bottom, top.Y);
  ListWindow().KeyDown(VK_END);
  ListWindow().KeyDown(VK_RETURN);
  EXPECT_EQ(Name(), "Two");
  // The window system closing the list (a click outside) writes nothing.
  Key(VK_F4);
  ListWindow().KeyDown(VK_HOME);
  grid->DropDownList()->Dismissed();
  EXPECT_FALSE(grid->DropDownOpen());
  EXPECT_EQ(Name(), "Two");
}

TEST_F(GridCellButtons, EditButtonDownRunsAfterTheButtonsOwnDownAndCanKeepTheListShut) {
  BindFocused(3);
  const int col = ColOf("Name");
  TColumnOx* name = Column("Name");
  name->PickList().SetText("One\nTwo");
  std::vector<String> calls;
  bool columnHandles = true, buttonHandles = false;
  name->EditButton().OnDown = [&](TObject* sender, bool, bool&, bool& handled) {
    EXPECT_EQ(sender, &name->EditButton());
    calls.push_back("button");
    handled = buttonHandles;
  };
  name->OnEditButtonDown = [&](TAxisBarOx* sender, bool top, bool& autoRepeat, bool& handled) {
    EXPECT_EQ(sender, name);
    EXPECT_FALSE(top);
    calls.push_back("column@" + std::to_string(Id()));
    handled = columnHandles;
  };
  Key(VK_DOWN);
  Key(VK_RIGHT);
  ASSERT_EQ(grid->CurCell().X, col);
  // Handled by the column: the list stays shut.
  ClickAt(ButtonRect(col, 1));
  EXPECT_EQ(calls, (std::vector<String>{"button", "column@1"}));
  EXPECT_FALSE(grid->DropDownOpen());
  // Left unhandled: the button's default opens the list.
  columnHandles = false;
  ClickAt(ButtonRect(col, 1));
  EXPECT_TRUE(grid->DropDownOpen());
  ListWindow().KeyDown(VK_ESCAPE);
  // Handled by the button itself: the column hears nothing.
  calls.clear();
  buttonHandles = true;
  ClickAt(ButtonRect(col, 1));
  EXPECT_EQ(calls, (std::vector<String>{"button"}));
  EXPECT_FALSE(grid->DropDownOpen());
  EXPECT_TRUE(errors.empty());
}

TEST_F(GridCellButtons, AReadOnlyGridBeepsInsteadOfOpening) {
  BindFocused(3);
  Column("Name")->PickList().SetText("One\nTwo");
  Key(VK_RIGHT);
  grid->SetReadOnly(true);
  Key(VK_F4);
  EXPECT_FALSE(grid->DropDownOpen());
  EXPECT_EQ(fake->Beeps(), 1);
  // A column without a list says so when asked to drop down.
  EXPECT_THROW(Column("Amount")->DropDown(), EInvalidOperation);
}

// Parts whose colour is keyed by two fields, and the colour list.
class GridLookupDropDown : public GridCellButtons {
 protected:
  TMemTableOx colors;
  TDataSource colorSource;

  void SetUp() override {
    GridCellButtons::SetUp();
    colors.FieldDefs().Add("GroupNo", TFieldType::ftInteger);
    colors.FieldDefs().Add("ColorNo", TFieldType::ftInteger);
    colors.FieldDefs().Add("ColorName", TFieldType::ftString, 20);
    colors.CreateDataSet();
    for (auto [g, c, n] : {std::tuple{1, 1, "Red"}, {1, 2, "Green"}, {2, 1, "Blue"}}) {
      colors.Append();
      colors.FieldByName("GroupNo")->SetValue(TVariant(g));
      colors.FieldByName("ColorNo")->SetValue(TVariant(c));
      colors.FieldByName("ColorName")->SetValue(TVariant(String(n)));
      colors.Post();
    }
    colors.First();
    colorSource.SetDataSet(&colors);
    table.FieldDefs().Add("PartNo", TFieldType::ftInteger);
    table.FieldDefs().Add("ColorGroup", TFieldType::ftInteger);
    table.FieldDefs().Add("ColorNo", TFieldType::ftInteger);
    table.CreateDataSet();
    for (auto [p, g, c] : {std::tuple{1, 1, 1}, {2, 2, 1}}) {
      table.Append();
      table.FieldByName("PartNo")->SetValue(TVariant(p));
      table.FieldByName("ColorGroup")->SetValue(TVariant(g));
      table.FieldByName("ColorNo")->SetValue(TVariant(c));
      table.Post();
    }
    table.First();
    TDBGridColumnOx* part = grid->Columns().Add();
    part->SetFieldName("PartNo");
    color = grid->Columns().Add();
    color->SetFieldName("ColorNo");
    color->SetWidth(120);
    color->LookupParams().SetKeyFieldNames("ColorGroup;ColorNo");
    color->LookupParams().SetLookupDataSet(&colors);
    color->LookupParams().SetLookupKeyFieldNames("GroupNo;ColorNo");
    color->LookupParams().SetLookupDisplayFieldName("ColorName");
    grid->SetDataSource(&source);
    Settle();
    grid->SetFocus();
  }
  void TearDown() override {
    colorSource.SetDataSet(nullptr);
    GridCellButtons::TearDown();
  }
  int Field(const char* name) { return table.FieldByName(name)->AsInteger(); }
  TDBGridColumnOx* color = nullptr;
};

TEST_F(GridLookupDropDown, ChoosingGreenWritesBothKeyFields) {
  const int col = grid->IndicatorOffset() + 1;
  Key(VK_DOWN);  // part 2, "Blue" (2, 1)
  Key(VK_RIGHT);
  ASSERT_EQ(grid->SelectedColumn(), color);
  EXPECT_EQ(color->DisplayText(), "Blue");
  ClickAt(ButtonRect(col, 1));
  ASSERT_TRUE(grid->DropDownOpen());
  EXPECT_EQ(grid->DropDownList()->Items(), (std::vector<String>{"Red", "Green", "Blue"}));
  EXPECT_EQ(grid->DropDownList()->ItemIndex(), 2);
  ListWindow().KeyDown(VK_UP);
  ListWindow().KeyDown(VK_RETURN);
  EXPECT_EQ(Field("ColorGroup"), 1);
  EXPECT_EQ(Field("ColorNo"), 2);
  EXPECT_EQ(Field("PartNo"), 2);
  EXPECT_EQ(color->DisplayText(), "Green");
  Key(VK_RETURN);
  EXPECT_EQ(State(), TDataSetState::dsBrowse);
  EXPECT_EQ(Field("ColorGroup"), 1);
  EXPECT_EQ(Field("ColorNo"), 2);
  // The list's own cursor is where it was.
  EXPECT_EQ(colors.FieldByName("ColorName")->AsString(), "Red");

  // Typed text goes the same way, and the special row stands for null keys.
  color->DropDownSpecRow().SetVisible(true);
  color->DropDownSpecRow().SetCellText("(none)");
  Key(VK_F4);
  EXPECT_EQ(grid->DropDownList()->Items().front(), "(none)");
  EXPECT_EQ(grid->DropDownList()->ItemIndex(), 2);
  ListWindow().KeyDown(VK_HOME);
  ListWindow().KeyDown(VK_RETURN);
  EXPECT_TRUE(table.FieldByName("ColorGroup")->IsNull());
  EXPECT_TRUE(table.FieldByName("ColorNo")->IsNull());
  color->SetValueAsText("Red");
  EXPECT_EQ(Field("ColorGroup"), 1);
  EXPECT_EQ(Field("ColorNo"), 1);
  EXPECT_THROW(color->SetValueAsText("Purple"), EInvalidOperation);
  EXPECT_THROW(color->SetLookupKeyValue(TVariant(3)), EInvalidOperation);  // one value for two keys
  EXPECT_EQ(Field("ColorNo"), 1);
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace ox::inputtest
