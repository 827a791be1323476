// The data grid's commands and the plain mouse: inserting and appending, the previous record's
// value, cancelling, bookmarks, the edit-action checks, a click that edits, and check boxes
// that toggle on release over the pressed cell only.
#include <gtest/gtest.h>

#include "InputTestKit.h"
#include "orvex/platform/gui/Styles.h"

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

namespace ox {
namespace {

// Link cells: drawn in the link colour, underlined and with the hand cursor while the mouse is
// over them, a click runs the column's link event on the clicked record; a record whose link the
// cell-parameter handler turns off is a plain cell.
class GridLinks : public inputtest::InputFixture {};

TEST_F(GridLinks, LinksDrawHoverAndClickUnlessAHandlerTurnsThemOff) {
  BindFocused(6);
  TColumnOx* nameColumn = grid->Columns().Items(ColOf("Name") - grid->IndicatorOffset());
  nameColumn->SetCellDataIsLink(true);
  // Record 3 ("N3") is no link.
  nameColumn->OnGetCellParams = [](TAxisBarOx*, bool, TColCellParamsOx& params) {
    if (params.Text() == "N3") {
      params.SetTextIsLink(false);
      params.Font().SetColor(clGrayText);
    }
  };
  std::vector<int> clicked;
  nameColumn->OnCellDataLinkClick = [&](TObject*, TAxisBarOx*) { clicked.push_back(Id()); };
  const int name = ColOf("Name");

  auto paint = win->Paint();
  const auto textOp = [&](const char* text) -> const testkit::RecordedOp* {
    for (const testkit::RecordedOp& op : paint->Ops())
      if (op.Kind == testkit::OpKind::Text && op.Text == text) return &op;
    return nullptr;
  };
  // The link hue (blue over red in the light style), readable on the window colour.
  ASSERT_NE(textOp("N1"), nullptr);
  const TColor link = textOp("N1")->Color;
  EXPECT_GT(GetBValue(link), GetRValue(link) + 40) << std::hex << link;
  EXPECT_GE(ContrastRatio(link, ColorToRGB(clWindow)), 4.5);
  EXPECT_FALSE(textOp("N1")->Font.Style.Contains(TFontStyle::fsUnderline));
  EXPECT_EQ(textOp("N2")->Color, link);
  EXPECT_NE(textOp("N3")->Color, link);

  // Hovering: the hand cursor and the underline on that cell only.
  const TPoint over1 = Centre(name, 1), over3 = Centre(name, 3);
  win->MouseMove(over1.X, over1.Y);
  EXPECT_EQ(grid->Cursor(), TCursor::crHandPoint);
  EXPECT_TRUE(win->InvalidRect().Contains(over1));
  paint = win->Paint();
  EXPECT_TRUE(textOp("N1")->Font.Style.Contains(TFontStyle::fsUnderline));
  EXPECT_FALSE(textOp("N2")->Font.Style.Contains(TFontStyle::fsUnderline));
  win->MouseMove(over3.X, over3.Y);
  EXPECT_EQ(grid->Cursor(), TCursor::crDefault);

  ClickCell(name, 1);
  ClickCell(name, 3);
  ClickCell(ColOf("Amount"), 2);
  ClickCell(name, 4);
  EXPECT_EQ(clicked, (std::vector<int>{1, 4}));
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace ox
