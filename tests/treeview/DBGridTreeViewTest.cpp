// Focus: the data grid over a memory table in tree mode. The tree area shifts the first column's
// content by 18 pixels a level; each glyph style draws its own buttons; presses in the node's own
// slot toggle it, presses in the ancestors' slots do nothing, presses after the area are normal
// cell clicks (mirrored right to left); collapsing moves the cursor to the visible ancestor or
// keeps the record and the top row; the keypad keys; a row line the tree runs through and dots
// that line up from row to row; grouping taking the presses; and a 1,000,000-node tree whose
// collapse and expand from the grid pass over nothing.
#include <gtest/gtest.h>

#include <optional>

#include "dbgrid/DBGridTestKit.h"
#include "orvex/data/MemTreeListOx.h"
#include "orvex/platform/gui/Styles.h"

namespace ox::testing {
namespace {

using testkit::OpKind;
using testkit::RecordingCanvas;

// A grid whose grouping can be switched on, as the grouping feature will report it.
class TGroupingFakeGrid : public TDBGridOx {
 public:
  using TDBGridOx::TDBGridOx;
  bool Grouping = false;

 protected:
  bool DataGroupingActive() const override { return Grouping; }
};

struct Node {
  int Id, Parent;  // parent 0: top level
  const char* Name;
};

// Rows, all expanded:
//  0 A      1 A1     2 A1a    3 A1a1   4 A1b    5 A2     6 B      7 B1     8 C
//  9 D ... 14 I (top-level leaves)
const Node kTree[] = {{1, 0, "A"},   {2, 1, "A1"},  {3, 2, "A1a"}, {9, 3, "A1a1"}, {4, 2, "A1b"},
                      {5, 1, "A2"},  {6, 0, "B"},   {7, 6, "B1"},  {8, 0, "C"},    {10, 0, "D"},
                      {11, 0, "E"},  {12, 0, "F"},  {13, 0, "G"},  {14, 0, "H"},   {15, 0, "I"}};

class TreeGrid : public ::testing::Test {
 protected:
  static constexpr int kW = 400, kH = 200, kBar = 14;
  testkit::FakePlatformScope fake;
  std::optional<TForm> form;
  TGroupingFakeGrid* grid = nullptr;
  testkit::FakeWindow* win = nullptr;
  TMemTableOx table;
  TDataSource source;

  void SetUp() override {
    fake->SetScrollBarSize(kBar);
    form.emplace();
    form->SetBounds(0, 0, 600, 400);
    grid = new TGroupingFakeGrid(&*form);
    grid->SetBorderStyle(TBorderStyle::bsNone);
    grid->SetParent(&*form);
    grid->SetBounds(0, 0, kW, kH);
    grid->SetGridLineColor(clRed);
    grid->TreeViewParams().SetGlyphStyle(TTreeViewGlyphStyleOx::tvgsThemedOx);
    TDBGridColumnOx* name = grid->Columns().Add();
    name->SetFieldName("NAME");
    name->SetWidth(150);
    grid->Columns().Add()->SetFieldName("ID");
    form->Show();
    win = &fake->Window(*grid);
    table.FieldDefs().Add("ID", TFieldType::ftInteger);
    table.FieldDefs().Add("PARENT", TFieldType::ftInteger);
    table.FieldDefs().Add("NAME", TFieldType::ftString, 20);
    table.CreateDataSet();
    for (const Node& n : kTree)
      table.AppendRecord({TVariant(n.Id), n.Parent ? TVariant(n.Parent) : TVariant::Null(), TVariant(n.Name)});
    table.TreeList().SetKeyFieldName("ID");
    table.TreeList().SetRefParentFieldName("PARENT");
    table.TreeList().SetDefaultNodeExpanded(true);
    table.TreeList().SetActive(true);
    table.First();
    source.SetDataSet(&table);
    grid->SetDataSource(&source);
    Settle();
  }
  void TearDown() override {
    form.reset();
    source.SetDataSet(nullptr);
  }
  void Settle() {
    win->Paint();
    win->ClearLog();
  }
  TRect Cell(int col, int dataRow) { return grid->CellRect(col, grid->TopDataOffset() + dataRow); }
  int Col() const { return grid->IndicatorOffset(); }
  String Current() { return table.FieldByName("NAME")->AsString(); }
  int Rows() { return grid->MemTableInt()->InstantReadRowCount(); }
  // A press at logical offset dx from the tree column's leading edge, on data row `dataRow`.
  void PressAt(int dataRow, int dx) {
    const TRect c = Cell(Col(), dataRow);
    const int x = grid->UseRightToLeftAlignment() ? c.Right - 1 - dx : c.Left + dx;
    win->MouseDown(x, c.Top + c.Height() / 2);
    win->MouseUp(x, c.Top + c.Height() / 2);
  }
  // The centre of slot `slot` (1-based) of a row, client pixels.
  TPoint SlotCentre(int dataRow, int slot) {
    const TRect c = Cell(Col(), dataRow);
    const int dx = (slot - 1) * 18 + 8;
    return {grid->UseRightToLeftAlignment() ? c.Right - 1 - dx : c.Left + dx, c.Top + (c.Height() - 2) / 2};
  }
  void GoTo(const char* name) { ASSERT_TRUE(table.Locate("NAME", TVariant(String(name)), {})); }
  static const testkit::RecordedOp* TextOp(const RecordingCanvas& c, const String& text) {
    for (const testkit::RecordedOp* op : c.OpsOfKind(OpKind::Text))
      if (op->Text == text) return op;
    return nullptr;
  }
  TColor Background() { return TCanvas::Resolve(grid->Color()); }
};

using RecordedOpRef = const testkit::RecordedOp*;

// The content starts after 18 pixels a level: a level-4 node by 72, a top node by 18; another
// column is not shifted, and the in-place editor moves with the content.
TEST_F(TreeGrid, AreaShiftsTheFirstColumnByLevel) {
  auto c = win->Paint();
  // Without tree mode the text starts at the plain inset.
  table.TreeList().SetActive(false);
  auto flat = win->Paint();
  const RecordedOpRef plain = TextOp(*flat, "A");
  ASSERT_NE(plain, nullptr);
  const int inset = plain->Rect.Left - Cell(Col(), 0).Left;
  table.TreeList().SetActive(true);
  const struct {
    const char* Name;
    int Row, Level;
  } rows[] = {{"A", 0, 1}, {"A1", 1, 2}, {"A1a", 2, 3}, {"A1a1", 3, 4}, {"B", 6, 1}};
  for (const auto& r : rows) {
    const RecordedOpRef op = TextOp(*c, r.Name);
    ASSERT_NE(op, nullptr) << r.Name;
    EXPECT_EQ(op->Rect.Left - Cell(Col(), r.Row).Left, inset + 18 * r.Level) << r.Name;
  }
  GoTo("A1a1");
  grid->SetEditorMode(true);
  grid->ShowEditor();
  ASSERT_TRUE(grid->EditorVisible());
  EXPECT_EQ(grid->InplaceEditor()->BoundsRect().Left, Cell(Col(), 3).Left + 72);
}

// A cell narrower than its area: the tree is cut at the cell's edge and the content has no room.
TEST_F(TreeGrid, NarrowCellClipsTheArea) {
  grid->Columns()[0]->SetWidth(40);
  auto c = win->Paint();
  const TRect cell = Cell(Col(), 3);  // A1a1, level 4: 72 pixels of area
  ASSERT_LT(cell.Width(), 72);
  int inCell = 0;
  for (const testkit::RecordedOp& op : c->Ops()) {
    const TRect v = op.Visible();
    if (v.IsEmpty() || v.Top >= cell.Bottom || v.Bottom <= cell.Top) continue;
    if (v.Left < cell.Right && v.Right > cell.Left) {
      ++inCell;
      EXPECT_LE(v.Right, cell.Right);
      EXPECT_NE(op.Text, "A1a1");
    }
  }
  EXPECT_GT(inCell, 3);
  EXPECT_TRUE(c->TextsIn(cell).empty());
}

// The best width of the tree column counts each row's area: the level-4 row A1a1 is the widest.
TEST_F(TreeGrid, BestWidthAddsTheArea) {
  TColumnOx& name = *grid->Columns()[0];
  name.OptimizeWidth();
  EXPECT_EQ(name.Width(), 5 + 4 * 7 + 72);
  grid->Columns()[1]->OptimizeWidth();  // another column: no area
  EXPECT_LT(grid->Columns()[1]->Width(), 5 + 2 * 7 + 18);
}

// The glyph style drawn: the chosen one, or for the default the style's themes on or off.
TEST_F(TreeGrid, ActualGlyphStyleFollowsThemes) {
  TGridTreeViewParamsOx& p = grid->TreeViewParams();
  EXPECT_EQ(p.Grid(), grid);
  p.SetGlyphStyle(TTreeViewGlyphStyleOx::tvgsDefaultOx);
  const bool themes = StyleServices().Enabled();
  StyleServices().SetEnabled(true);
  EXPECT_EQ(p.ActualGlyphStyle(), TTreeViewGlyphStyleOx::tvgsThemedOx);
  StyleServices().SetEnabled(false);
  EXPECT_EQ(p.ActualGlyphStyle(), TTreeViewGlyphStyleOx::tvgsClassicOx);
  StyleServices().SetEnabled(themes);
  p.SetGlyphStyle(TTreeViewGlyphStyleOx::tvgsExplorerThemedOx);
  EXPECT_EQ(p.ActualGlyphStyle(), TTreeViewGlyphStyleOx::tvgsExplorerThemedOx);
}

// Themed buttons in the node's own slot, expanded or not; with lines off the buttons stay and the
// dots go; the three styles draw differently.
TEST_F(TreeGrid, ButtonsPerGlyphStyleAndLines) {
  auto buttons = [&](RecordingCanvas& c) {
    std::vector<const testkit::RecordedOp*> out;
    for (const testkit::RecordedOp* op : c.OpsOfKind(OpKind::Theme))
      if (op->Element == TThemedElement::teTreeExpandButton) out.push_back(op);
    return out;
  };
  auto c = win->Paint();
  auto themed = buttons(*c);
  ASSERT_EQ(themed.size(), 4u);  // A, A1, A1a, B
  const int levels[] = {1, 2, 3, 1};
  const int rows[] = {0, 1, 2, 6};
  for (std::size_t i = 0; i < 4; ++i) {
    const TRect cell = Cell(Col(), rows[i]);
    const int cx = (themed[i]->Rect.Left + themed[i]->Rect.Right) / 2 - cell.Left;
    EXPECT_GE(cx, 18 * (levels[i] - 1));
    EXPECT_LT(cx, 18 * levels[i]);
    EXPECT_TRUE(themed[i]->State.Contains(TThemedStateItem::tsExpanded));
  }
  PressAt(6, 8);  // collapse B
  c = win->Paint();
  themed = buttons(*c);
  ASSERT_EQ(themed.size(), 4u);
  EXPECT_FALSE(themed[3]->State.Contains(TThemedStateItem::tsExpanded));

  // Dots are single-pixel fills inside the tree area.
  auto dots = [&](RecordingCanvas& canvas) {
    int n = 0;
    const TRect area{Cell(Col(), 0).Left, Cell(Col(), 0).Top, Cell(Col(), 0).Left + 72, Cell(Col(), 8).Bottom};
    for (const testkit::RecordedOp* op : canvas.OpsWithin(area))
      if (op->Kind == OpKind::Fill && op->Rect.Width() == 1 && op->Rect.Height() == 1) ++n;
    return n;
  };
  EXPECT_GT(dots(*c), 50);
  grid->TreeViewParams().SetShowTreeLines(false);
  EXPECT_TRUE(win->WholeInvalidated());
  c = win->Paint();
  EXPECT_EQ(buttons(*c).size(), 4u);
  EXPECT_EQ(dots(*c), 0);

  grid->TreeViewParams().SetGlyphStyle(TTreeViewGlyphStyleOx::tvgsExplorerThemedOx);
  c = win->Paint();
  EXPECT_TRUE(buttons(*c).empty());
  auto triangles = [&](RecordingCanvas& canvas) {
    int n = 0;
    for (const testkit::RecordedOp* op : canvas.OpsOfKind(OpKind::Polygon))
      if (op->Rect.Left >= Cell(Col(), 0).Left && op->Rect.Right <= Cell(Col(), 0).Left + 54) ++n;
    return n;
  };
  EXPECT_EQ(triangles(*c), 4);

  grid->TreeViewParams().SetGlyphStyle(TTreeViewGlyphStyleOx::tvgsClassicOx);
  c = win->Paint();
  EXPECT_TRUE(buttons(*c).empty());
  EXPECT_EQ(triangles(*c), 0);
  // A minus: the bar through the centre is inked, the pixels above and below it are not.
  const TPoint a = SlotCentre(0, 1);
  EXPECT_NE(c->ColorAt(a, Background()), Background());
  EXPECT_EQ(c->ColorAt({a.X, a.Y - 2}, Background()), Background());
  // B is collapsed: a plus.
  const TPoint b = SlotCentre(6, 1);
  EXPECT_NE(c->ColorAt({b.X, b.Y - 2}, Background()), Background());
}

// A single top-level node with children keeps its button with and without lines.
TEST_F(TreeGrid, SingleTopNodeKeepsItsButton) {
  table.TreeList().SetActive(false);
  table.Filtered();
  table.SetFilter("ID = 6 or ID = 7");
  table.SetFiltered(true);
  table.TreeList().SetActive(true);
  Settle();
  ASSERT_EQ(Rows(), 2);
  for (bool lines : {true, false}) {
    grid->TreeViewParams().SetShowTreeLines(lines);
    auto c = win->Paint();
    int n = 0;
    for (const testkit::RecordedOp* op : c->OpsOfKind(OpKind::Theme))
      if (op->Element == TThemedElement::teTreeExpandButton) ++n;
    EXPECT_EQ(n, 1) << lines;
  }
}

// Own slot toggles; ancestors' slots take the press and change nothing; after the area the
// press is a normal cell click. Right to left mirrors all of it.
TEST_F(TreeGrid, ClickZones) {
  for (bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    grid->SetBiDiMode(rtl ? TBiDiMode::bdRightToLeft : TBiDiMode::bdLeftToRight);
    Settle();
    GoTo("C");
    const int before = Rows();
    for (int dx : {0, 17, 18, 35, 36, 53}) {  // slots 1-3 of A1a1 (level 4)
      PressAt(3, dx);
      EXPECT_EQ(Rows(), before) << dx;
      EXPECT_EQ(Current(), "C") << dx;
    }
    PressAt(3, 54 + 8);  // its own slot: a leaf, nothing to toggle, but taken
    EXPECT_EQ(Current(), "C");
    PressAt(2, 36 + 8);  // A1a's own slot: collapses A1a1
    EXPECT_EQ(Rows(), before - 1);
    EXPECT_EQ(Current(), "C");
    PressAt(2, 36 + 17);  // last pixel of the slot: expands again
    EXPECT_EQ(Rows(), before);
    PressAt(2, 54);  // first pixel after the area: the cell click moves the cursor
    EXPECT_EQ(Current(), "A1a");
    EXPECT_EQ(Rows(), before);
  }
}

// Collapsing the parent of the current record puts the cursor on the parent (record number =
// row + 1) and keeps the top row; collapsing another node keeps the record and the top row.
TEST_F(TreeGrid, CollapseMovesTheCursorToTheParentOrKeepsIt) {
  grid->SetBounds(0, 0, kW, 120);
  Settle();
  grid->SetTopRow(grid->TopDataOffset() + 1);
  GoTo("A1a1");
  grid->SetTopRow(grid->TopDataOffset() + 1);
  Settle();
  ASSERT_EQ(grid->TopRow(), grid->TopDataOffset() + 1);
  PressAt(1, 18 + 8);  // A1's button
  EXPECT_EQ(Current(), "A1");
  EXPECT_EQ(table.RecNo(), 2);
  EXPECT_EQ(grid->CurCell().Y, grid->TopDataOffset() + 1);
  EXPECT_EQ(grid->TopRow(), grid->TopDataOffset() + 1);
  EXPECT_EQ(Rows(), 15 - 3);

  PressAt(1, 18 + 8);  // open again
  EXPECT_EQ(Rows(), 15);
  GoTo("B1");
  grid->SetTopRow(grid->TopDataOffset() + 2);
  Settle();
  PressAt(2, 36 + 8);  // A1a, above the cursor
  EXPECT_EQ(Current(), "B1");
  EXPECT_EQ(table.RecNo(), 7);
  EXPECT_EQ(grid->TopRow(), grid->TopDataOffset() + 2);
  EXPECT_EQ(grid->CurCell().Y, grid->TopDataOffset() + 6);
}

// Keypad: * toggles, - collapses, + expands the current node.
TEST_F(TreeGrid, KeypadExpandsAndCollapses) {
  GoTo("A1");
  win->KeyDown(VK_SUBTRACT);
  EXPECT_EQ(Rows(), 15 - 3);
  win->KeyDown(VK_SUBTRACT);
  EXPECT_EQ(Rows(), 15 - 3);
  win->KeyDown(VK_ADD);
  EXPECT_EQ(Rows(), 15);
  win->KeyDown(VK_MULTIPLY);
  EXPECT_EQ(Rows(), 15 - 3);
  win->KeyDown(VK_MULTIPLY);
  EXPECT_EQ(Rows(), 15);
  EXPECT_EQ(Current(), "A1");  // While a record is inserted the keys leave the rows alone (and the record unposted).
  table.TreeList().SetDefaultNodeHasChildren(true);
  table.Insert();
  win->KeyDown(VK_SUBTRACT);
  EXPECT_EQ(table.State(), TDataSetState::dsInsert);
  table.Cancel();
  EXPECT_EQ(Rows(), 15);
}

// While grouping works, presses on the tree area are not the tree's: the cell click follows.
TEST_F(TreeGrid, GroupingTakesThePresses) {
  GoTo("C");
  grid->Grouping = true;
  PressAt(0, 8);
  EXPECT_EQ(Rows(), 15);
  EXPECT_EQ(Current(), "A");
  grid->Grouping = false;
  PressAt(0, 8);
  EXPECT_EQ(Rows(), 15 - 5);
}

// With row lines, the line of a chain of siblings runs unbroken through the row lines (a dot on
// every other pixel, never the row-line colour); the row line under slot 1 is painted over, under
// a slot deeper than the next row it stays; the last row keeps its line with the data boundary.
TEST_F(TreeGrid, RowLinesAndTheTreeRunningThroughThem) {
  grid->TreeViewParams().SetGlyphStyle(TTreeViewGlyphStyleOx::tvgsClassicOx);
  auto c = win->Paint();
  const TColor bg = Background(), red = TCanvas::Resolve(clRed);
  // Slot 1 from under A's button (row 0) to over B's (row 6), and from under B's to C's branch
  // (row 8): a dot on every other pixel, row-line strips included.
  const int x = SlotCentre(0, 1).X;
  for (auto [from, to] : {std::pair{SlotCentre(0, 1).Y + 5, SlotCentre(6, 1).Y - 4},
                          std::pair{SlotCentre(6, 1).Y + 5, SlotCentre(8, 1).Y}}) {
    for (int y = from; y + 1 < to; ++y) {
      const TColor at = c->ColorAt({x, y}, bg), below = c->ColorAt({x, y + 1}, bg);
      EXPECT_NE(at, red) << y;
      EXPECT_NE(at == bg, below == bg) << y;
    }
  }
  // Row lines under the area.
  auto lineAt = [&](int dataRow, int slot) {
    const TRect cell = Cell(Col(), dataRow);
    return c->ColorAt({SlotCentre(dataRow, slot).X + 4, cell.Bottom - 1}, bg);
  };
  EXPECT_EQ(lineAt(4, 1), bg);   // A1b (level 3), next A2 (level 2): slots 1, 2 covered
  EXPECT_EQ(lineAt(4, 2), bg);
  EXPECT_EQ(lineAt(4, 3), red);  // deeper than the next row: the row line stays
  EXPECT_EQ(lineAt(3, 4), red);  // A1a1 (level 4) before A1b (level 3)
  EXPECT_EQ(lineAt(3, 3), bg);
  // After the area the row line is drawn as everywhere.
  const TRect a = Cell(Col(), 0);
  EXPECT_EQ(c->ColorAt({a.Left + 60, a.Bottom - 1}, bg), red);
  EXPECT_EQ(c->ColorAt({Cell(Col() + 1, 0).Left + 5, a.Bottom - 1}, bg), red);
  // The last row: covered, or kept with the data boundary.
  grid->SetBounds(0, 0, kW, 400);
  c = win->Paint();
  EXPECT_EQ(lineAt(14, 1), bg);
  grid->GridLineParams().SetGridBoundaries(true);
  c = win->Paint();
  EXPECT_EQ(lineAt(14, 1), red);
}

// The dots keep their pixels in the scrolled rows: with an odd row height, a top row of odd index
// starts the pattern one pixel later in the cell.
TEST_F(TreeGrid, DotPhaseFollowsTheTopRow) {
  ASSERT_EQ(grid->StdDataRowHeight() % 2, 1);
  grid->SetBounds(0, 0, kW, 120);
  const TColor bg = Background();
  // The first inked pixel of slot 1's line in the top visible data row, from the cell's top.
  auto firstDot = [&](int topDataRow) {
    grid->SetTopRow(grid->TopDataOffset() + topDataRow);
    auto c = win->Paint();
    const TRect cell = Cell(Col(), topDataRow);
    const int x = SlotCentre(topDataRow, 1).X;
    for (int y = cell.Top; y < cell.Bottom; ++y)
      if (c->ColorAt({x, y}, bg) != bg) return y - cell.Top;
    return -1;
  };
  // Rows 9..12 are top-level leaves D..G: a line up and down in slot 1 on each.
  const int even = firstDot(10), odd = firstDot(11), evenAgain = firstDot(12);
  ASSERT_GE(even, 0);
  EXPECT_EQ(odd, even + 1);
  EXPECT_EQ(evenAgain, even);
}

// A million nodes (1,000 top nodes of 999 children each): collapsing and expanding an inner
// node from the grid, with the repaints, passes neither over the tree's visibility nor over its
// counts nor over its nodes to find a record, and the rows follow.
TEST(TreeGridMillion, CollapseAndExpandPassOverNothing) {
  testkit::FakePlatformScope fake;
  TForm form;
  form.SetBounds(0, 0, 600, 400);
  auto* grid = new TDBGridOx(&form);
  grid->SetBorderStyle(TBorderStyle::bsNone);
  grid->SetParent(&form);
  grid->SetBounds(0, 0, 400, 300);
  form.Show();
  testkit::FakeWindow& win = fake->Window(*grid);
  TMemTableOx table;
  table.FieldDefs().Add("ID", TFieldType::ftInteger);
  table.FieldDefs().Add("PARENT", TFieldType::ftInteger);
  table.CreateDataSet();
  constexpr int kTop = 1000, kKids = 999;
  TRecordsListOx* list = table.MemTableData()->RecordsList();
  list->BeginUpdate();
  for (int t = 0; t < kTop; ++t) {
    const int top = t * (kKids + 1) + 1;
    TMemoryRecordOx* r = list->NewRecord();
    r->SetDataValue(0, TDataValueVersionOx::dvvValueOx, TVariant(top));
    list->FetchRecord(r);
    for (int k = 1; k <= kKids; ++k) {
      TMemoryRecordOx* child = list->NewRecord();
      child->SetDataValue(0, TDataValueVersionOx::dvvValueOx, TVariant(top + k));
      child->SetDataValue(1, TDataValueVersionOx::dvvValueOx, TVariant(top));
      list->FetchRecord(child);
    }
  }
  list->EndUpdate();
  table.TreeList().SetKeyFieldName("ID");
  table.TreeList().SetRefParentFieldName("PARENT");
  table.TreeList().SetDefaultNodeExpanded(true);
  table.TreeList().SetActive(true);
  table.First();
  TDataSource source;
  source.SetDataSet(&table);
  grid->SetDataSource(&source);
  win.Paint();
  ASSERT_EQ(grid->MemTableInt()->InstantReadRowCount(), kTop * (kKids + 1));
  const TMemoryTreeListOx& tree = *table.TreeList().MemTreeList();
  const auto before = tree.Stats();
  // Top node 500 at the top of the grid.
  const int row = 500 * (kKids + 1);
  grid->SetTopRow(grid->TopDataOffset() + row);
  win.Paint();
  const TRect cell = grid->CellRect(grid->IndicatorOffset(), grid->TopRow());
  win.MouseDown(cell.Left + 8, cell.Top + 5);
  win.MouseUp(cell.Left + 8, cell.Top + 5);
  auto c = win.Paint();
  EXPECT_EQ(grid->MemTableInt()->InstantReadRowCount(), kTop * (kKids + 1) - kKids);
  EXPECT_GT(grid->DataCellsPainted(), 10);
  EXPECT_EQ(grid->TopRow(), grid->TopDataOffset() + row);
  win.MouseDown(cell.Left + 8, cell.Top + 5);
  win.MouseUp(cell.Left + 8, cell.Top + 5);
  win.Paint();
  EXPECT_EQ(grid->MemTableInt()->InstantReadRowCount(), kTop * (kKids + 1));
  const auto after = tree.Stats();
  EXPECT_EQ(after.FullPasses, before.FullPasses);
  EXPECT_EQ(after.FullRecounts, before.FullRecounts);
  EXPECT_EQ(after.RecordMapBuilds, before.RecordMapBuilds);
  source.SetDataSet(nullptr);
}

}  // namespace
}  // namespace ox::testing
