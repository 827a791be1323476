// Focus: the data grid's accessibility model on the test kit: counts of the whole dataset on a
// million rows, absolute positions after the grid scrolled, the titles of a multi-level header,
// every kind of selection, the events a reader hears when the cursor moves, and that one cell
// costs the same on a thousand rows as on a million.
#include <gtest/gtest.h>

#include <vector>

#include "DBGridTestKit.h"
#include "orvex/dbgrid/DBGridOxAccessible.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/gui/Accessible.h"
#include "orvex/platform/gui/Application.h"

namespace ox {
namespace {

using dbgridtest::DBGridFixture;

// Records what a reader would hear, and stands for a connected reader.
class RecordingSink : public TAccessibleSink {
 public:
  RecordingSink() { previous_ = SetAccessibleSink(this); }
  ~RecordingSink() override { SetAccessibleSink(previous_); }
  bool Listening() const override { return true; }
  void Notify(TControl& control, TAccEvent event) override { events.push_back(event); }
  int Count(TAccEvent e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }
  std::vector<TAccEvent> events;

 private:
  TAccessibleSink* previous_ = nullptr;
};

class GridAccessible : public DBGridFixture {
 protected:
  TAccTable& Table() {
    TAccessible* acc = grid->Accessible();
    EXPECT_NE(acc, nullptr);
    EXPECT_NE(acc->Table(), nullptr);
    return *acc->Table();
  }
};

TEST_F(GridAccessible, CountsAndPositionsCoverTheWholeDatasetOfAMillionRows) {
  Bind(1000000);
  TAccTable& t = Table();
  EXPECT_EQ(grid->Accessible()->Item().Role, TAccRole::arTable);
  EXPECT_EQ(t.RowCount(), 1000000);
  EXPECT_EQ(t.ColumnCount(), 4);
  ASSERT_EQ(t.HeaderLevelCount(), 1);
  EXPECT_EQ(t.HeaderCell(0, 1).Name, "Name");
  EXPECT_EQ(t.HeaderCell(0, 3).Role, TAccRole::arColumnHeader);
  EXPECT_EQ(t.RowHeaderText(499999), "500000");
  EXPECT_EQ(t.Summary(), "1000000 rows, 4 columns");

  struct Case {
    int recNo;
    std::int64_t row;
  } cases[] = {{500001, 500000}, {1000000, 999999}, {1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recNo);
    table.SetRecNo(c.recNo);
    Settle();
    TAccCell cur = t.CurrentCell();
    EXPECT_EQ(cur.Row, c.row);
    EXPECT_EQ(cur.Col, 0);
    TAccCell cell = t.Cell(c.row, 1);
    EXPECT_EQ(cell.Name, "N" + std::to_string(c.row));
    EXPECT_EQ(cell.Row, c.row);
    // The current row is in view; a row far away reads as well but lies outside the client area.
    EXPECT_FALSE(cell.Bounds.IsEmpty());
    EXPECT_EQ(t.Cell(c.row, 0).Name, std::to_string(c.row));
    TAccCell far = t.Cell(c.row >= 500000 ? 3 : 700000, 1);
    EXPECT_EQ(far.Name, "N" + std::to_string(c.row >= 500000 ? 3 : 700000));
    EXPECT_TRUE(far.Bounds.IsEmpty());
  }
  // Past the ends: nothing, and no throw.
  EXPECT_TRUE(t.Cell(1000000, 1).Name.empty());
  EXPECT_TRUE(t.Cell(5, 4).Name.empty());
  EXPECT_TRUE(t.HeaderCell(0, -1).Name.empty());
}

// Any dataset (record-buffer mode): rows are the dataset's records; the ones in the buffer read,
// the ones outside it answer empty rather than moving the cursor under the user.
TEST_F(GridAccessible, RecordBufferModeNumbersRowsByRecord) {
  Bind(500, /*viewMode=*/false);
  ASSERT_FALSE(grid->ViewMode());
  TAccTable& t = Table();
  EXPECT_EQ(t.RowCount(), 500);
  table.SetRecNo(300);
  Settle();
  EXPECT_EQ(t.CurrentCell().Row, 299);
  EXPECT_EQ(t.Cell(299, 1).Name, "N299");
  const int before = table.RecNo();
  TAccCell away = t.Cell(10, 1);
  EXPECT_TRUE(away.Name.empty());
  EXPECT_TRUE(away.States.Contains(TAccState::asInvisible));
  EXPECT_EQ(table.RecNo(), before);
}

// A reader's mouse review: the cell under a point, titles included, in table coordinates.
TEST_F(GridAccessible, ThePointUnderTheMouseNamesItsCell) {
  Bind(1000);
  table.SetRecNo(601);
  Settle();
  TAccTable& t = Table();
  struct Case {
    int col;
    std::int32_t gridRow;
    TAccRole role;
    std::int64_t row;
    int tableCol;
  } cases[] = {
      {2, 0, TAccRole::arColumnHeader, 0, 1},
      {1, grid->CurCell().Y, TAccRole::arCell, 600, 0},
      {3, grid->CurCell().Y - 1, TAccRole::arCell, 599, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.col);
    TRect r = grid->CellRect(c.col, c.gridRow);
    ASSERT_FALSE(r.IsEmpty());
    TAccCell at = t.CellAt({r.Left + 2, r.Top + 2});
    EXPECT_EQ(at.Role, c.role);
    EXPECT_EQ(at.Row, c.row);
    EXPECT_EQ(at.Col, c.tableCol);
  }
  TRect ind = grid->CellRect(0, grid->CurCell().Y);
  EXPECT_EQ(t.CellAt({ind.Left + 2, ind.Top + 2}).Row, -1);  // the indicator is no cell
}

// A reader's question comes from the toolkit's event loop: a handler that throws while the cell
// is read goes to the application's handler, and the answer is an unread cell, not a throw.
TEST_F(GridAccessible, AHandlerThatThrowsWhileACellIsReadReachesTheApplication) {
  Bind(10);
  std::vector<String> errors;
  Application().OnException = [&](TObject*, const std::exception& e) { errors.push_back(e.what()); };
  grid->OnGetCellParams = [](TObject*, TColumnOx*, TFont&, TColor&, TGridDrawState) {
    throw EInvalidOperation("no colours today");
  };
  TAccCell cell;
  EXPECT_NO_THROW(cell = Table().Cell(3, 1));
  EXPECT_TRUE(cell.States.Contains(TAccState::asInvisible));
  EXPECT_EQ(errors, (std::vector<String>{"no colours today"}));
  grid->OnGetCellParams = nullptr;
  Application().OnException = nullptr;
  EXPECT_EQ(Table().Cell(3, 1).Name, "N3");
}

TEST_F(GridAccessible, CheckBoxCellsAndReadOnlyColumnsSayWhatTheyAre) {
  Bind(10);
  grid->Columns().Items(3)->SetCheckboxes(true);
  grid->Columns().Items(0)->SetReadOnly(true);
  Settle();
  TAccTable& t = Table();
  TAccCell even = t.Cell(2, 3), odd = t.Cell(3, 3);
  EXPECT_EQ(even.Role, TAccRole::arCheckBox);
  EXPECT_TRUE(even.States.Contains(TAccState::asChecked));
  EXPECT_FALSE(odd.States.Contains(TAccState::asChecked));
  EXPECT_TRUE(t.Cell(2, 0).States.Contains(TAccState::asReadOnly));
  EXPECT_TRUE(t.Cell(2, 1).States.Contains(TAccState::asEditable));
}

TEST_F(GridAccessible, MultiLevelTitlesAnswerAsSpanningHeaders) {
  Bind(20);
  grid->Columns().Items(0)->Title().SetCaption("Info|Key|ID");
  grid->Columns().Items(1)->Title().SetCaption("Info|Name");
  grid->Columns().Items(2)->Title().SetCaption("Amount");
  grid->SetUseMultiTitle(true);
  Settle();
  TAccTable& t = Table();
  ASSERT_EQ(t.HeaderLevelCount(), 3);
  struct Case {
    int level, col;
    const char* name;
    int first, colSpan;
    std::int64_t row;
    int rowSpan;
  } cases[] = {
      {0, 0, "Info", 0, 2, 0, 1},   {0, 1, "Info", 0, 2, 0, 1}, {1, 0, "Key", 0, 1, 1, 1},
      {2, 0, "ID", 0, 1, 2, 1},     {1, 1, "Name", 1, 1, 1, 2}, {2, 1, "Name", 1, 1, 1, 2},
      {0, 2, "Amount", 2, 1, 0, 3}, {1, 3, "Flag", 3, 1, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.level << "," << c.col);
    TAccCell h = t.HeaderCell(c.level, c.col);
    EXPECT_EQ(h.Name, c.name);
    EXPECT_EQ(h.Col, c.first);
    EXPECT_EQ(h.ColSpan, c.colSpan);
    EXPECT_EQ(h.Row, c.row);
    EXPECT_EQ(h.RowSpan, c.rowSpan);
  }
  // A hidden column leaves the table and the span over it.
  grid->Columns().Items(0)->SetVisible(false);
  Settle();
  EXPECT_EQ(t.ColumnCount(), 3);
  EXPECT_EQ(t.HeaderCell(0, 0).ColSpan, 1);
  EXPECT_EQ(t.HeaderCell(0, 0).Name, "Info");
  EXPECT_EQ(t.Cell(4, 0).Name, "N4");
}

TEST_F(GridAccessible, EverySelectionKindReadsInTableCoordinates) {
  Bind(1000);
  grid->SetOptions(grid->Options() + TDBGridOption::dgMultiSelect);
  TAccTable& t = Table();
  EXPECT_EQ(t.Selection().Kind, TAccSelectionKind::askNone);

  // Records picked by a reader, out of order.
  ASSERT_TRUE(t.SelectRow(700, true));
  ASSERT_TRUE(t.SelectRow(3, true));
  TAccSelection rows = t.Selection();
  EXPECT_EQ(rows.Kind, TAccSelectionKind::askRows);
  EXPECT_EQ(rows.Rows, (std::vector<std::int64_t>{3, 700}));
  EXPECT_TRUE(t.Cell(700, 2).States.Contains(TAccState::asSelected));
  EXPECT_FALSE(t.Cell(701, 2).States.Contains(TAccState::asSelected));
  EXPECT_EQ(rows.CellCount(t.RowCount(), t.ColumnCount()), 8);
  ASSERT_TRUE(t.SelectRow(3, false));
  EXPECT_EQ(t.Selection().Rows, (std::vector<std::int64_t>{700}));

  // A rectangle the user drew: from record 10, column Name to record 12, column Amount.
  TBookmark top, bottom;
  table.SetRecNo(13);
  bottom = table.GetBookmark();
  table.SetRecNo(11);
  top = table.GetBookmark();
  grid->Selection().Rect().Select(2, bottom, false);
  grid->Selection().Rect().Select(1, top, true);
  TAccSelection rect = t.Selection();
  EXPECT_EQ(rect.Kind, TAccSelectionKind::askCells);
  EXPECT_EQ(rect.Top, 10);
  EXPECT_EQ(rect.Bottom, 12);
  EXPECT_EQ(rect.Left, 1);
  EXPECT_EQ(rect.Right, 2);
  EXPECT_TRUE(t.Cell(11, 2).States.Contains(TAccState::asSelected));
  EXPECT_FALSE(t.Cell(11, 3).States.Contains(TAccState::asSelected));

  ASSERT_TRUE(t.SelectColumn(3, true));
  ASSERT_TRUE(t.SelectColumn(1, true));
  TAccSelection cols = t.Selection();
  EXPECT_EQ(cols.Kind, TAccSelectionKind::askColumns);
  EXPECT_EQ(cols.Columns, (std::vector<int>{1, 3}));
  EXPECT_TRUE(cols.ColumnSelected(3, t.RowCount()));
  EXPECT_EQ(cols.CellCount(t.RowCount(), t.ColumnCount()), 2000);

  grid->Selection().SelectAll();
  TAccSelection all = t.Selection();
  EXPECT_EQ(all.Kind, TAccSelectionKind::askAll);
  EXPECT_TRUE(all.RowSelected(999, t.RowCount()));
  EXPECT_FALSE(all.RowSelected(1000, t.RowCount()));
  EXPECT_EQ(all.CellCount(t.RowCount(), t.ColumnCount()), 4000);

  grid->Selection().Clear();
  EXPECT_EQ(t.Selection().Kind, TAccSelectionKind::askNone);
}

TEST_F(GridAccessible, CursorMovesAndSelectionsReachAConnectedReader) {
  Bind(100);
  grid->SetFocus();
  RecordingSink sink;
  win->KeyDown(VK_DOWN);
  EXPECT_GE(sink.Count(TAccEvent::aeCurrentChanged), 1);
  // A step of the cursor changes no structure: a reader keeps the cells it holds.
  EXPECT_EQ(sink.Count(TAccEvent::aeStructureChanged), 0);
  for (int i = 0; i < 30; ++i) win->KeyDown(VK_NEXT);
  EXPECT_EQ(sink.Count(TAccEvent::aeStructureChanged), 0);
  table.SetRecNo(2);
  Settle();
  sink.events.clear();
  EXPECT_EQ(Table().CurrentCell().Row, 1);
  sink.events.clear();
  win->KeyDown(VK_RIGHT);
  EXPECT_GE(sink.Count(TAccEvent::aeCurrentChanged), 1);
  EXPECT_EQ(Table().CurrentCell().Col, 1);
  sink.events.clear();
  ASSERT_TRUE(Table().SetCurrentCell(42, 2));
  EXPECT_GE(sink.Count(TAccEvent::aeCurrentChanged), 1);
  EXPECT_EQ(Table().CurrentCell().Row, 42);
  EXPECT_EQ(Table().CurrentCell().Col, 2);
  EXPECT_EQ(table.RecNo(), 43);
  sink.events.clear();
  grid->Selection().SelectAll();
  EXPECT_GE(sink.Count(TAccEvent::aeSelectionChanged), 1);
  sink.events.clear();
  table.Edit();
  table.FieldByName("Name")->SetAsString("Changed");
  table.Post();
  EXPECT_GE(sink.Count(TAccEvent::aeDataChanged) + sink.Count(TAccEvent::aeStructureChanged), 1);
  EXPECT_EQ(Table().Cell(42, 1).Name, "Changed");
  // Without a reader nothing is handed on.
  SetAccessibleSink(nullptr);
  EXPECT_FALSE(AccessibleListening());
}

TEST_F(GridAccessible, FootersAndHookedPartsAreChildren) {
  Bind(4);
  grid->SetFooterRowCount(1);
  grid->Columns().Items(2)->Footer().SetValueType(TFooterValueType::fvtSum);
  grid->SumList().SetActive(true);
  Settle();
  int handle = AddDBGridAccessibleHooksOx({[](TCustomDBGridOx&, std::vector<TAccItem>& parts) {
                                             parts.push_back({TAccRole::arSearchPanel, "Search", "N1", {}, {}, {}});
                                           },
                                           nullptr});
  TAccessible& acc = *grid->Accessible();
  ASSERT_EQ(acc.ChildCount(), 2);
  EXPECT_EQ(acc.Child(0).Role, TAccRole::arFooter);
  EXPECT_EQ(acc.Child(0).Name, "Footer");
  EXPECT_EQ(acc.Child(0).Value, "Amount: 3");
  EXPECT_EQ(acc.Child(1).Role, TAccRole::arSearchPanel);
  EXPECT_EQ(acc.Child(1).Value, "N1");
  RemoveDBGridAccessibleHooksOx(handle);
  EXPECT_EQ(acc.ChildCount(), 1);
}

// One cell read through the pipeline costs one pass of it and one field text, whatever the
// number of rows: the counters are the grid's own cell-parameter event and the fields' text
// event, which every read of a record's values goes through.
TEST_F(GridAccessible, OneCellCostsTheSameOnAThousandAndAMillionRows) {
  auto measure = [&](int rows) {
    if (table.Active()) table.Close();
    Bind(rows);
    table.SetRecNo(rows / 2);
    Settle();
    int params = 0, texts = 0;
    grid->OnGetCellParams = [&](TObject*, TColumnOx*, TFont&, TColor&, TGridDrawState) { ++params; };
    for (int i = 0; i < table.FieldCount(); ++i)
      table.Fields()[i]->OnGetText = [&](TField* f, String& text, bool) {
        ++texts;
        text = f->AsString();
      };
    TAccTable& t = Table();
    TAccCell cell = t.Cell(rows - 7, 1);
    EXPECT_EQ(cell.Name, "N" + std::to_string(rows - 7));
    (void)t.CurrentCell();
    (void)t.Selection();
    (void)t.RowCount();
    grid->OnGetCellParams = nullptr;
    for (int i = 0; i < table.FieldCount(); ++i) table.Fields()[i]->OnGetText = nullptr;
    return std::pair{params, texts};
  };
  auto small = measure(1000);
  auto large = measure(1000000);
  EXPECT_EQ(small, large);
  EXPECT_EQ(small.first, 1);
  EXPECT_EQ(small.second, 1);
}

}  // namespace
}  // namespace ox
