// The column collection's navigation and area queries against a laid-out grid, the columns'
// row-height and wrapping queries, the required mark in cells, the writable grid-wide
// defaults, and the value operations a column offers (clearing, the clipboard, which footers
// can aggregate it).
#include <gtest/gtest.h>

#include "DBGridTestKit.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/gui/Clipboard.h"

namespace ox {
namespace {

using dbgridtest::DBGridFixture;
using testkit::OpKind;

class DBGridColumnQueries : public DBGridFixture {};

TEST_F(DBGridColumnQueries, NavigationSkipsHiddenColumnsAndAreasFollowTheLayout) {
  Bind(3);
  TDBGridColumnsOx& cols = grid->Columns();
  TColumnOx *id = cols.Items(0), *name = cols.Items(1), *amount = cols.Items(2), *flag = cols.Items(3);
  name->SetVisible(false);
  EXPECT_EQ(cols.GetFirstTabColumn(), id);
  EXPECT_EQ(cols.GetLastTabColumn(), flag);
  EXPECT_EQ(cols.GetNextTabColumn(id), amount) << "the hidden column is passed over";
  EXPECT_EQ(cols.GetNextTabColumn(amount, true), id);
  EXPECT_EQ(cols.GetNextTabColumn(flag), nullptr);
  EXPECT_EQ(cols.GetNextTabColumn(id, true), nullptr);
  EXPECT_EQ(cols.GetNextTabColumn(nullptr), id);
  EXPECT_EQ(cols.GetNextHorzColumn(amount, true), id);
  EXPECT_EQ(cols.GetNextVertColumn(amount), amount) << "one line of cells per record";
  EXPECT_EQ(cols.GetTopColumn(name), nullptr);

  struct Areas {
    TColumnOx *frozenFirst, *frozenLast, *scrollFirst, *scrollLast, *contraFirst, *contraLast;
    bool operator==(const Areas&) const = default;
  };
  auto areas = [&] {
    return Areas{cols.FirstFrozenVisibleColumn(), cols.LastFrozenVisibleColumn(), cols.FirstScrollVisibleColumn(),
                 cols.LastScrollVisibleColumn(),  cols.FirstContraVisibleColumn(), cols.LastContraVisibleColumn()};
  };
  EXPECT_EQ(areas(), (Areas{nullptr, nullptr, id, flag, nullptr, nullptr}));
  grid->SetFrozenCols(2);
  grid->SetContraColCount(1);
  EXPECT_EQ(areas(), (Areas{id, id, amount, amount, flag, flag})) << "the hidden one is frozen but not shown";
  grid->SetFrozenCols(1);
  name->SetVisible(true);
  EXPECT_EQ(areas(), (Areas{id, id, name, amount, flag, flag}));
}

TEST_F(DBGridColumnQueries, RowHeightAndWrappingOfTheCurrentRecord) {
  Bind(0);
  table.AppendRecord({TVariant(1), TVariant("aaa bbb ccc"), TVariant(1.0), TVariant(true)});
  TColumnOx* name = grid->Columns().Items(1);
  name->SetWidth(40);  // 36 pixels of text: five characters of seven a line
  const int line = 13, margin = grid->StdDataRowHeight() - line;
  EXPECT_EQ(name->CalcRowHeight(), line + margin) << "without word wrap one line";
  EXPECT_FALSE(name->CurLineWordWrap(3 * line));
  name->SetWordWrap(true);
  EXPECT_EQ(name->CalcRowHeight(), 3 * line + margin);
  EXPECT_FALSE(name->CurLineWordWrap(line)) << "no room for a second line";
  EXPECT_TRUE(name->CurLineWordWrap(line + 1));
  // Auto-fitted rows in view mode take that height.
  grid->SetOptionsOx(grid->OptionsOx() + TDBGridOxOption::dghAutoFitRowHeight);
  Settle();
  EXPECT_EQ(grid->VertAxis().GetRolCelLens(0), 3 * line + margin);
}

TEST_F(DBGridColumnQueries, EmptyRequiredFieldsOfTheEditedRecordAreMarked) {
  Bind(2);
  table.FieldByName("Name")->SetRequired(true);
  TColumnOx* name = grid->Columns().Items(1);
  auto marks = [&](testkit::RecordingCanvas& c) {
    int n = 0;
    for (const testkit::RecordedOp* op : c.OpsOfKind(OpKind::Line))
      if (op->Color == Rgb(clRed) && op->PenStyle == TPenStyle::psDot) ++n;
    return n;
  };
  table.Append();
  auto c = win->Paint();
  EXPECT_EQ(marks(*c), 0) << "HighlightRequired is off";
  grid->ColumnDefValues().SetHighlightRequired(true);  // the grid-wide default, written in place
  EXPECT_TRUE(name->HighlightRequired());
  c = win->Paint();
  ASSERT_EQ(marks(*c), 1);
  const TRect cell = grid->CellRect(2, grid->CurrentDataRow() + grid->TopDataOffset());
  const testkit::RecordedOp* mark = c->OpsOfKind(OpKind::Line).back();
  EXPECT_TRUE(cell.Contains(mark->Rect.TopLeft())) << "in the appended record's cell";
  bool asked = false;
  name->OnCheckDrawRequiredState = [&](TAxisBarOx* sender, bool& draw) {
    asked = sender == name;
    draw = false;
  };
  c = win->Paint();
  EXPECT_TRUE(asked);
  EXPECT_EQ(marks(*c), 0);
  name->OnCheckDrawRequiredState = nullptr;
  table.FieldByName("Name")->SetAsString("x");
  c = win->Paint();
  EXPECT_EQ(marks(*c), 0) << "filled in";
  table.Cancel();
  c = win->Paint();
  EXPECT_EQ(marks(*c), 0) << "browsing";
}

TEST_F(DBGridColumnQueries, ClearingAndTheClipboard) {
  Bind(3);
  TColumnOx* name = grid->Columns().Items(1);
  name->CopyValueToClipboard();
  EXPECT_EQ(Clipboard().AsText(), "N0");
  table.Next();
  name->PasteValueFromClipboard();
  EXPECT_EQ(table.State(), TDataSetState::dsEdit);
  table.Post();
  EXPECT_EQ(table.FieldByName("Name")->AsString(), "N0");
  name->CutValueToClipboard();
  table.Post();
  EXPECT_TRUE(table.FieldByName("Name")->IsNull());
  EXPECT_EQ(Clipboard().AsText(), "N0");
  table.Next();
  name->ClearValue();
  table.Post();
  EXPECT_TRUE(table.FieldByName("Name")->IsNull());
  // A column that cannot modify refuses, and the clipboard and the value stay.
  name->SetReadOnly(true);
  table.First();
  Clipboard().SetAsText("kept");
  EXPECT_THROW(name->CutValueToClipboard(), Exception);
  EXPECT_THROW(name->ClearValue(), Exception);
  EXPECT_EQ(Clipboard().AsText(), "kept");
  EXPECT_EQ(table.FieldByName("Name")->AsString(), "N0");
  EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
}

TEST_F(DBGridColumnQueries, WhichColumnsFootersCanSumAndAverage) {
  Bind(1);
  TDBGridColumnsOx& cols = grid->Columns();
  EXPECT_TRUE(cols.Items(0)->CanApplyAggregateFunction()) << "integer";
  EXPECT_FALSE(cols.Items(1)->CanApplyAggregateFunction()) << "text";
  EXPECT_TRUE(cols.Items(2)->CanApplyAggregateFunction()) << "float";
  EXPECT_FALSE(cols.Items(3)->CanApplyAggregateFunction()) << "boolean";
  TColumnOx* unbound = cols.Add();
  unbound->SetFieldName("Missing");
  EXPECT_FALSE(unbound->CanApplyAggregateFunction());
  EXPECT_EQ(unbound->FullWidth(), unbound->Width()) << "no tree lines: nothing added";
}

}  // namespace
}  // namespace ox

namespace ox {
namespace {

// RowSizingAllowed: dragging a data row's lower edge in the indicator gives every row that
// height, in both vertical modes; without it the same drag sizes nothing.
TEST_F(DBGridColumnQueries, RowSizingSetsTheHeightOfEveryRow) {
  for (bool viewMode : {true, false}) {
    SCOPED_TRACE(viewMode ? "view mode" : "record-buffer mode");
    TearDown();
    table.Close();
    SetUp();
    Bind(20, viewMode);
    const TRect ind = grid->CellRect(0, grid->TopDataOffset() + 1);
    auto drag = [&] {
      win->MouseDown(ind.Left + 4, ind.Bottom - 1);
      win->MouseMove(ind.Left + 4, ind.Bottom + 9, {TShiftStateItem::ssLeft});
      win->MouseUp(ind.Left + 4, ind.Bottom + 9);
    };
    drag();
    EXPECT_EQ(grid->RowHeight(), 0);
    EXPECT_EQ(grid->StdDataRowHeight(), 17);
    grid->SetRowSizingAllowed(true);
    drag();
    EXPECT_EQ(grid->RowHeight(), 27);
    EXPECT_EQ(grid->StdDataRowHeight(), 27);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(grid->RowHeights(grid->TopDataOffset() + r), 27) << r;
  }
}

}  // namespace
}  // namespace ox

namespace ox {
namespace {

// Cell hints: the pause, then the cut text of a ToolTips column; the grid's events before the
// column's, each able to change the pause or the hint or take it over.
TEST_F(DBGridColumnQueries, CellHintsShowCutTextAfterThePauseAndFollowTheirEvents) {
  Bind(3);
  TColumnOx* name = grid->Columns().Items(1);
  name->SetWidth(14);  // "N1" is 14 pixels: cut inside the insets
  const TRect cell = Cell(2, 1);
  auto rest = [&](TRect r) { win->MouseMove(r.Left + 3, r.Top + 3); };
  rest(cell);
  fake->Advance(grid->kHintPause);
  EXPECT_EQ(win->ShownHint(), "") << "the column does not ask for tool tips";
  name->SetToolTips(true);
  rest(Cell(3, 1));
  rest(cell);
  fake->Advance(grid->kHintPause - 1);
  EXPECT_EQ(win->ShownHint(), "");
  fake->Advance(1);
  EXPECT_EQ(win->ShownHint(), "N1");
  EXPECT_EQ(win->ShownHintPos(), (TPoint{cell.Left, cell.Bottom}));
  rest(Cell(3, 1));
  EXPECT_EQ(win->ShownHint(), "") << "gone with the mouse";

  std::vector<String> log;
  grid->OnHintShowPause = [&](TObject* g, TPoint, TGridCoord c, TPoint inCell, TAxisBarOx* col, int& pause, bool&) {
    EXPECT_EQ(g, grid);
    EXPECT_EQ(inCell, (TPoint{3, 3}));
    if (col == name) log.push_back("grid pause " + std::to_string(c.Y - grid->TopDataOffset()));
    pause = 100;
  };
  name->OnHintShowPause = [&](TObject*, TPoint, TGridCoord, TPoint, TAxisBarOx*, int& pause, bool&) {
    log.push_back("column pause");
    pause = 50;
  };
  name->OnDataHintShow = [&](TObject*, TPoint, TGridCoord, TPoint, TAxisBarOx*, TDBGridCellHintParamsOx& p, bool&) {
    log.push_back("column show " + p.HintStr);
    p.HintStr += "!";
  };
  rest(Cell(2, 2));
  fake->Advance(50);
  EXPECT_EQ(log, (std::vector<String>{"grid pause 2", "column pause", "column show N2"}));
  EXPECT_EQ(win->ShownHint(), "N2!");
  // The grid's handler taking the hint over: nothing of the grid's own, the column not asked.
  grid->OnDataHintShow = [&](TObject*, TPoint, TGridCoord, TPoint, TAxisBarOx*, TDBGridCellHintParamsOx&,
                             bool& processed) { processed = true; };
  log.clear();
  rest(cell);
  fake->Advance(100);
  EXPECT_EQ(win->ShownHint(), "");
  EXPECT_EQ(log, (std::vector<String>{"grid pause 1", "column pause"}));
  // A negative pause: no hint at all.
  grid->OnDataHintShow = nullptr;
  name->OnHintShowPause = [&](TObject*, TPoint, TGridCoord, TPoint, TAxisBarOx*, int& pause, bool&) { pause = -1; };
  rest(Cell(2, 0));
  fake->Advance(1000);
  EXPECT_EQ(win->ShownHint(), "");
}

}  // namespace
}  // namespace ox
