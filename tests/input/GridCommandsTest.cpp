// The data grid's commands and the plain mouse: inserting and appending, the previous record's
// value, cancelling, bookmarks, the edit-action checks, a click that edits, and check boxes
// that toggle on release over the pressed cell only.
#include <gtest/gtest.h>

#include "InputTestKit.h"

namespace ox {
namespace {

using inputtest::InputFixture;
using EA = TGridEditActionOx;
using AO = TDBGridOxAllowedOperation;

class GridCommands : public InputFixture {
 protected:
  void PrevValueAndCancel();
};

TEST_F(GridCommands, InsertAppendPreviousValueAndCancel) {
  for (bool viewMode : {true, false}) {
    SCOPED_TRACE(viewMode ? "view mode" : "record-buffer mode");
    TearDown();
    table.Close();
    SetUp();
    BindFocused(4, viewMode);
    ASSERT_EQ(grid->ViewMode(), viewMode);
    PrevValueAndCancel();
  }
}

void GridCommands::PrevValueAndCancel() {
  table.SetRecNo(3);
  grid->SetSelectedIndex(1);
  grid->DataAppend();
  EXPECT_EQ(State(), TDataSetState::dsInsert);
  grid->SetValueFromPrevRecord();
  EXPECT_EQ(Name(), "N3");  // the record it was appended after
  grid->CancelEditing();
  EXPECT_EQ(State(), TDataSetState::dsBrowse);
  EXPECT_EQ(table.RecordCount(), 4);
  table.SetRecNo(3);
  grid->SetValueFromPrevRecord();
  EXPECT_EQ(Name(), "N1");
  EXPECT_EQ(table.RecNo(), 3);
  grid->CancelEditing();
  EXPECT_EQ(Name(), "N2");
  grid->SetAllowedOperations({AO::alopAppendOx});
  grid->DataInsert();  // not allowed
  EXPECT_EQ(State(), TDataSetState::dsBrowse);
}

TEST_F(GridCommands, BookmarksAndActionChecks) {
  BindFocused(4);
  table.SetRecNo(3);
  grid->SaveBookmark();
  table.First();
  grid->RestoreBookmark();
  EXPECT_EQ(Id(), 2);
  table.Delete();  // the saved record goes: restoring leaves the cursor alone
  table.First();
  grid->RestoreBookmark();
  EXPECT_EQ(Id(), 0);

  EXPECT_FALSE(grid->CheckCopyAction());  // nothing allowed by default
  grid->SetEditActions({EA::geaCopyOx, EA::geaCutOx, EA::geaPasteOx, EA::geaDeleteOx, EA::geaSelectAllOx});
  Clipboard().SetAsText("");
  EXPECT_TRUE(grid->CheckCopyAction());
  EXPECT_TRUE(grid->CheckCutAction());
  EXPECT_FALSE(grid->CheckPasteAction());  // nothing to paste
  Clipboard().SetAsText("x");
  EXPECT_TRUE(grid->CheckPasteAction());
  grid->SetReadOnly(true);
  EXPECT_TRUE(grid->CheckCopyAction());
  EXPECT_FALSE(grid->CheckCutAction());
  EXPECT_FALSE(grid->CheckPasteAction());
  EXPECT_FALSE(grid->CheckDeleteAction());
  EXPECT_TRUE(grid->ExecuteAction(EA::geaSelectAllOx));
  EXPECT_EQ(grid->Selection().SelectionType(), TDBGridOxSelectionType::gstAll);
  EXPECT_TRUE(grid->ExecuteAction(EA::geaCopyOx));
  EXPECT_EQ(Clipboard().AsText(), "0\tN0\t0\tTrue\r\n1\tN1\t0.5\tFalse\r\n3\tN3\t1.5\tFalse\r\n");
}

TEST_F(GridCommands, AClickOnTheCurrentCellEditsAndCheckBoxesToggleOnRelease) {
  BindFocused(4);
  const int name = ColOf("Name"), flag = ColOf("Flag");
  ClickCell(name, 1);
  EXPECT_EQ(Id(), 1);
  EXPECT_FALSE(grid->EditorVisible());  // the first click makes the cell current
  ClickCell(name, 1);
  ASSERT_TRUE(grid->EditorVisible());
  EXPECT_EQ(grid->InplaceEditor()->EditText(), "N1");
  Key(VK_ESCAPE);
  ClickCell(flag, 2);
  EXPECT_FALSE(table.FieldByName("Flag")->AsBoolean());  // record 3 (ID 2) was checked
  EXPECT_EQ(Id(), 2);
  // Released over another cell: nothing changes.
  TPoint a = Centre(flag, 3), b = Centre(name, 3);
  win->MouseDown(a.X, a.Y);
  win->MouseUp(b.X, b.Y);
  EXPECT_FALSE(table.FieldByName("Flag")->AsBoolean());
  EXPECT_FALSE(grid->EditorVisible());
  std::vector<String> clicked;
  grid->OnCellClick = [&](TObject*, TColumnOx* c) { clicked.push_back(c->FieldName()); };
  grid->OnCellMouseClick = [&](TCustomDBGridOx*, TGridCoord, TMouseButton, TShiftState, int, int, bool& processed) {
    processed = true;  // claims the click: no toggle
  };
  ClickCell(flag, 3);
  EXPECT_FALSE(table.FieldByName("Flag")->AsBoolean());
  EXPECT_TRUE(clicked.empty());
  grid->OnCellMouseClick = nullptr;
  ClickCell(flag, 3);
  EXPECT_TRUE(table.FieldByName("Flag")->AsBoolean());
  EXPECT_EQ(clicked, std::vector<String>{"Flag"});
}

}  // namespace
}  // namespace ox

namespace ox {
namespace {

class GridHotTrack : public inputtest::InputFixture {};

TEST_F(GridHotTrack, OnlyWithTheOptionTheCellsTheMouseEntersAndLeavesRepaint) {
  BindFocused(4);
  const int name = ColOf("Name");
  TPoint a = Centre(name, 1), b = Centre(name, 2);
  win->MouseMove(a.X, a.Y);
  win->ClearLog();
  win->MouseMove(b.X, b.Y);
  EXPECT_TRUE(win->Invalidations().empty());
  grid->SetOptionsOx(grid->OptionsOx() + TDBGridOxOption::dghHotTrack);
  Settle();
  win->MouseMove(a.X, a.Y);
  EXPECT_TRUE(win->InvalidRect().Contains(a));
  EXPECT_TRUE(win->InvalidRect().Contains(b));
  EXPECT_FALSE(win->InvalidRect().Contains(Centre(name, 3)));
}

}  // namespace
}  // namespace ox
