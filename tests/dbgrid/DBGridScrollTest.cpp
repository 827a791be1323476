// Rows bound to records: which vertical mode a dataset gets, the four regimes of the vertical
// scroll bar and the commands that move the cursor instead of the rows, and following the
// cursor. The strongest check is the replayed screen: after each cursor move the pixels the
// window kept (moved by the grid's scrolls, repainted where it invalidated) must equal a fresh
// full paint, in both vertical modes.
#include <gtest/gtest.h>

#include <functional>

#include "DBGridTestKit.h"
#include "grids/GridBaseTestKit.h"
#include "kit/PixelCheck.h"
#include "orvex/platform/db/ArrayDataSet.h"

namespace ox {
namespace {

using dbgridtest::DBGridFixture;
using C = TScrollCodeOx;
using K = TScrollBarKind;

class UnsequencedDataSet : public TArrayDataSet {
 public:
  bool IsSequenced() const override { return false; }
};

class DBGridRows : public DBGridFixture {
 protected:
  testkit::FakeWindow& VBar() { return fake->Window(grid->VertScrollBarPanel().ScrollBar()); }
};

TEST_F(DBGridRows, AMillionRowsInViewModeScrollWithoutMovingTheCursor) {
  Bind(1000000);
  ASSERT_TRUE(grid->ViewMode());
  EXPECT_EQ(grid->RowCount(), grid->TopDataOffset() + 1000000);
  EXPECT_EQ(grid->DataLink().BufferCount(), 1);
  EXPECT_EQ(grid->DataRowToRecNo(499999), 500000);
  EXPECT_EQ(grid->InstantReadRecordCount(), 1000000);
  grid->SetTopPos(std::int64_t{500000} * 17);
  auto c = win->Paint();
  EXPECT_EQ(grid->TopRow(), grid->TopDataOffset() + 500000);
  EXPECT_EQ(c->TextsIn(grid->CellRect(2, grid->TopRow())), std::vector<String>{"N500000"});
  EXPECT_EQ(table.RecNo(), 1) << "scrolling the view leaves the cursor";
  // The bar maps pixels of the view.
  TScrollParams p = VBar().ScrollParams();
  EXPECT_EQ(p.Max, std::int64_t{1000000} * 17 - 1);
  EXPECT_EQ(p.Position, std::int64_t{500000} * 17);
  // A cursor move far away brings its row into view.
  table.MoveBy(700000);
  EXPECT_EQ(grid->CurCell().Y, grid->TopDataOffset() + 700000);
  EXPECT_LE(grid->TopRow(), grid->CurCell().Y);
  EXPECT_GE(grid->TopRow() + grid->VisibleRowCount(), grid->CurCell().Y);
  c = win->Paint();
  EXPECT_EQ(c->TextsIn(grid->CellRect(2, grid->CurCell().Y)), std::vector<String>{"N700000"});
}

TEST_F(DBGridRows, BufferModeWhenViewReadingIsOffOrUnavailable) {
  Bind(100, false);
  EXPECT_FALSE(grid->ViewMode());
  int fit = (grid->VertAxis().RolClientLen()) / 17;
  EXPECT_EQ(grid->DataLink().BufferCount(), fit);
  EXPECT_EQ(grid->DataRowCount(), fit);
  table.MoveBy(50);
  EXPECT_EQ(grid->DataRowToRecNo(grid->CurCell().Y - grid->TopDataOffset()), 51);
  auto c = win->Paint();
  EXPECT_EQ(c->TextsIn(grid->CellRect(2, grid->CurCell().Y)), std::vector<String>{"N50"});

  UnsequencedDataSet ds;
  ds.FieldDefs().Add("Name", TFieldType::ftString, 10);
  for (int i = 0; i < 30; ++i) ds.AppendRow({TVariant("r" + std::to_string(i))});
  ds.Open();
  TDataSource src;
  src.SetDataSet(&ds);
  grid->SetTryUseMemTableInt(true);
  grid->SetDataSource(&src);
  EXPECT_FALSE(grid->ViewMode()) << "a dataset without a view interface";
  EXPECT_EQ(grid->DataRowCount(), fit);
  grid->SetDataSource(nullptr);
}

TEST_F(DBGridRows, VerticalBarRegimes) {
  // Closed: a bar with nothing to scroll.
  grid->SetDataSource(&source);
  dbgridtest::FillTable(table, 0);
  table.Close();
  EXPECT_EQ(VBar().ScrollParams(), (TScrollParams{0, 0, 1, 2}));

  // Record numbers known, buffer mode: one position per record.
  Bind(100, false);
  int page = grid->VertAxis().RolClientLen() / 17;
  table.MoveBy(9);
  EXPECT_EQ(VBar().ScrollParams(), (TScrollParams{10, 1, 100 + page - 1, page}));
  // A record being inserted has no number yet: the thumb stays where it was.
  table.Insert();
  EXPECT_EQ(VBar().ScrollParams().Position, 10);
  table.Cancel();

  // Record numbers unknown: five positions.
  UnsequencedDataSet ds;
  ds.FieldDefs().Add("Name", TFieldType::ftString, 10);
  for (int i = 0; i < 30; ++i) ds.AppendRow({TVariant("r" + std::to_string(i))});
  ds.Open();
  TDataSource src;
  src.SetDataSet(&ds);
  grid->SetDataSource(&src);
  EXPECT_EQ(VBar().ScrollParams(), (TScrollParams{0, 0, 4, 0}));
  ds.MoveBy(3);
  EXPECT_EQ(VBar().ScrollParams().Position, 2);
  ds.Last();
  EXPECT_EQ(VBar().ScrollParams().Position, 4);
  EXPECT_TRUE(grid->ScrollBarShowing(K::sbVertical));
  grid->SetDataSource(nullptr);
}

TEST_F(DBGridRows, ScrollCommandsMoveTheCursorOutsideViewScrolling) {
  Bind(100, false);
  const int rows = grid->DataRowCount();
  grid->ScrollCommand(K::sbVertical, C::scLineDownOx);
  EXPECT_EQ(table.RecNo(), rows + 1) << "to the record below the last shown";
  grid->ScrollCommand(K::sbVertical, C::scLineUpOx);
  EXPECT_EQ(table.RecNo(), 1) << "to the record above the first shown";
  grid->ScrollCommand(K::sbVertical, C::scPositionOx, 40);
  EXPECT_EQ(table.RecNo(), 40);
  grid->ScrollCommand(K::sbVertical, C::scPageDownOx);
  EXPECT_EQ(table.RecNo(), 40 + rows);
  grid->ScrollCommand(K::sbVertical, C::scBottomOx);
  EXPECT_EQ(table.RecNo(), 100);
  grid->ScrollCommand(K::sbVertical, C::scTopOx);
  EXPECT_EQ(table.RecNo(), 1);
  EXPECT_EQ(grid->TopPos(), 0) << "the row axis never scrolls in this mode";
  // The wheel moves one record a notch.
  EXPECT_TRUE(win->Wheel(-240));
  EXPECT_EQ(table.RecNo(), 3);

  // Unknown record numbers: thumb 4 is the end, 0 the start, 2 does nothing.
  UnsequencedDataSet ds;
  ds.FieldDefs().Add("Name", TFieldType::ftString, 10);
  for (int i = 0; i < 30; ++i) ds.AppendRow({TVariant("r" + std::to_string(i))});
  ds.Open();
  TDataSource src;
  src.SetDataSet(&ds);
  grid->SetDataSource(&src);
  grid->ScrollCommand(K::sbVertical, C::scPositionOx, 4);
  EXPECT_TRUE(ds.Eof());
  grid->ScrollCommand(K::sbVertical, C::scPositionOx, 2);
  EXPECT_TRUE(ds.Eof());
  grid->ScrollCommand(K::sbVertical, C::scPositionOx, 0);
  EXPECT_TRUE(ds.Bof());
  grid->SetDataSource(nullptr);
}

TEST_F(DBGridRows, ViewScrollCommandsLeaveTheCursorButShiftWheelMovesIt) {
  Bind(1000);
  grid->ScrollCommand(K::sbVertical, C::scPageDownOx);
  EXPECT_GT(grid->TopPos(), 0);
  EXPECT_EQ(table.RecNo(), 1);
  // A walk over the records with the controls off, back to the same record, leaves the view.
  const std::int64_t top = grid->TopPos();
  table.DisableControls();
  table.MoveBy(300);
  table.MoveBy(-300);
  table.EnableControls();
  EXPECT_EQ(grid->TopPos(), top);
  // Opened again, the grid starts from the cursor.
  table.Close();
  table.Open();
  EXPECT_EQ(grid->TopPos(), 0);
  grid->ScrollCommand(K::sbVertical, C::scPageDownOx);
  win->Wheel(-120, 5, 50, TShiftState{TShiftStateItem::ssShift});
  EXPECT_EQ(table.RecNo(), 2);
  // Keys move the cursor in both modes.
  win->KeyDown(VK_DOWN);
  EXPECT_EQ(table.RecNo(), 3);
  win->KeyDown(VK_END, TShiftState{TShiftStateItem::ssCtrl});
  EXPECT_EQ(table.RecNo(), 1000);
  EXPECT_EQ(grid->CurCell().Y, grid->RowCount() - 1);
}

// In view mode the vertical bar steps by whole rows unless SmoothStep is set: every command, the
// wheel and following the cursor leave the top row whole (the data area is not a multiple of 17).
TEST_F(DBGridRows, ViewModeWithoutSmoothStepLandsOnWholeRows) {
  Bind(1000);
  ASSERT_FALSE(grid->VertScrollBar().SmoothStep());
  ASSERT_TRUE(grid->HorzScrollBar().SmoothStep());
  ASSERT_NE(grid->VertAxis().RolClientLen() % 17, 0) << "the fixture must leave a part row";
  auto whole = [&] { return grid->TopPos() % 17 == 0 && grid->VertAxis().RolStartVisCelOfst() == 0; };
  struct Cmd {
    const char* name;
    std::function<void()> act;
  };
  const std::vector<Cmd> cmds = {
      {"line down", [&] { grid->ScrollCommand(K::sbVertical, C::scLineDownOx); }},
      {"page down", [&] { grid->ScrollCommand(K::sbVertical, C::scPageDownOx); }},
      {"wheel", [&] { win->Wheel(-120); }},
      {"thumb", [&] { grid->ScrollCommand(K::sbVertical, C::scPositionOx, 17 * 40 + 5); }},
      {"page up", [&] { grid->ScrollCommand(K::sbVertical, C::scPageUpOx); }},
      {"line up", [&] { grid->ScrollCommand(K::sbVertical, C::scLineUpOx); }},
      {"bottom", [&] { grid->ScrollCommand(K::sbVertical, C::scBottomOx); }},
      {"cursor past the last row", [&] {
         grid->ScrollCommand(K::sbVertical, C::scTopOx);
         table.First();
         table.MoveBy(grid->VertAxis().RolClientLen() / 17 + 3);
       }},
  };
  for (const Cmd& cmd : cmds) {
    SCOPED_TRACE(cmd.name);
    const std::int64_t before = grid->TopPos();
    cmd.act();
    EXPECT_TRUE(whole()) << "top at " << grid->TopPos();
    if (String(cmd.name) != "line up") {
      EXPECT_NE(grid->TopPos(), before) << "the command did something";
    }
  }
  EXPECT_EQ(table.RecNo(), grid->VertAxis().RolClientLen() / 17 + 4);
  EXPECT_GE(grid->TopRow() + grid->VisibleRowCount(), grid->CurCell().Y) << "the cursor's row is in view";
  // By pixel, following the cursor lines the row up with the bottom edge instead.
  grid->VertScrollBar().SetSmoothStep(true);
  grid->ScrollCommand(K::sbVertical, C::scTopOx);
  table.First();
  table.MoveBy(grid->VertAxis().RolClientLen() / 17 + 3);
  EXPECT_FALSE(whole());
}

TEST_F(DBGridRows, ScrollBarThicknessUnderTheDataGridsNames) {
  Bind(1000);
  grid->VertScrollBar().SetWidth(20);
  grid->HorzScrollBar().SetHeight(11);
  grid->Columns().Items(1)->SetWidth(600);
  EXPECT_EQ(grid->VertScrollBar().Width(), 20);
  EXPECT_EQ(grid->VertScrollBarPanel().Width(), 20);
  EXPECT_EQ(grid->HorzScrollBarPanel().Height(), 11);
  EXPECT_EQ(grid->VertAxis().GridClientStop(), kH - 11);
  grid->VertScrollBar().SetWidth(0);
  EXPECT_EQ(grid->VertScrollBarPanel().Width(), kBar) << "0 is the system's";
}

TEST_F(DBGridRows, ClickingARowMovesTheCursorThere) {
  Bind(50, false);
  TRect r = Cell(2, 4);
  win->Click(r.CenterPoint().X, r.CenterPoint().Y);
  EXPECT_EQ(table.RecNo(), 5);
  EXPECT_EQ(grid->SelectedIndex(), 1);
}

TEST_F(DBGridRows, FollowingTheCursorMovesPixelsByTheRowHeightAsDrawn) {
  Bind(200, false);
  const int rows = grid->DataRowCount();
  table.MoveBy(rows - 1);  // the last row of the window
  Settle();
  table.MoveBy(1);  // the window moves by one record
  ASSERT_EQ(win->Scrolls().size(), 1u);
  EXPECT_EQ(win->Scrolls()[0].Dy, -17) << "the row line is part of the row's 17 pixels";
  EXPECT_FALSE(win->WholeInvalidated());
  Settle();
  // More than a window of rows: everything repaints, nothing moves.
  table.MoveBy(rows + 5);
  EXPECT_TRUE(win->Scrolls().empty());
}

struct BlitCase {
  const char* name;
  bool view;
};

class DBGridBlit : public ::testing::TestWithParam<BlitCase> {};

TEST_P(DBGridBlit, MovedPixelsPlusRepaintedStripsEqualAFreshPaint) {
  constexpr int kW = 330, kH = 230;
  // The bitmaps draw through the Qt canvas: open them before the fake platform takes over.
  TBitmap screenBmp(kW, kH), freshBmp(kW, kH);
  TCanvas& screenCanvas = screenBmp.Canvas();
  TCanvas& freshCanvas = freshBmp.Canvas();
  testkit::FakePlatformScope fake;
  fake->SetScrollBarSize(15);
  TMemTableOx table;
  dbgridtest::FillTable(table, 400);
  TDataSource source;
  source.SetDataSet(&table);
  {
    TForm form;
    form.SetBounds(0, 0, 500, 400);
    auto* grid = new TDBGridOx(&form);
    grid->Font().SetName("DejaVu Sans");
    grid->Font().SetSize(8);
    grid->SetBorderStyle(TBorderStyle::bsNone);
    grid->SetParent(&form);
    grid->SetBounds(0, 0, kW, kH);
    grid->SetTryUseMemTableInt(GetParam().view);
    grid->SetIndicatorOptions(
        {TDBGridOxIndicatorOption::gioShowRowIndicatorOx, TDBGridOxIndicatorOption::gioShowRecNoOx});
    grid->SetOddRowColor(RGBColor(250, 240, 220));
    grid->SetDataSource(&source);
    grid->Columns().Items(2)->SetDisplayFormat("#,##0.00");
    form.Show();
    grid->SetFocus();
    testkit::FakeWindow& win = fake->Window(*grid);
    TRect client{0, 0, kW, kH};
    gridtest::ReplayScreen screen(screenBmp, screenCanvas);
    win.Invalidate(nullptr);
    screen.Pump(win);
    const int page = grid->VertAxis().RolClientLen() / grid->StdDataRowHeight();
    struct Step {
      const char* name;
      std::function<void()> act;
    };
    std::vector<Step> script;
    for (int i = 0; i < page + 2; ++i) script.push_back({"down 1", [&] { table.MoveBy(1); }});
    for (int d : {3, 3, -1, -3, -1, 15, -15, 3, -3, 1, -1})
      script.push_back({"move", [&table, d] { table.MoveBy(d); }});
    script.push_back({"jump past a page", [&] { table.MoveBy(page + 20); }});
    script.push_back({"back a page and some", [&] { table.MoveBy(-(page + 7)); }});
    script.push_back({"to the end", [&] { table.Last(); }});
    script.push_back({"up 1 at the end", [&] { table.MoveBy(-1); }});
    script.push_back({"up 3", [&] { table.MoveBy(-3); }});
    script.push_back({"to the start", [&] { table.First(); }});
    int realScrolls = 0;
    for (const Step& step : script) {
      SCOPED_TRACE(step.name);
      step.act();
      realScrolls += static_cast<int>(win.Scrolls().size());
      screen.Pump(win);
      freshBmp.Fill(0xFF000000);
      win.PaintOn(freshCanvas, client);
      int diff = 0;
      std::string why = gridtest::ComparePixels(screenBmp, freshBmp, &diff);
      if (diff) {
        ADD_FAILURE() << why << " after record " << table.RecNo() << "; screen "
                      << testkit::SaveForInspection(screenBmp, String("dbgrid-blit-screen-") + GetParam().name)
                      << ", fresh " << testkit::SaveForInspection(freshBmp, String("dbgrid-blit-fresh-") + GetParam().name);
        break;
      }
    }
    EXPECT_GE(realScrolls, 8) << "the comparison is not won by repainting everything";
    EXPECT_GT(testkit::CountDifferent(freshBmp, client, clWhite), kW * kH / 20);
  }
  source.SetDataSet(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Modes, DBGridBlit, ::testing::Values(BlitCase{"buffer", false}, BlitCase{"view", true}),
                         [](const auto& info) { return String(info.param.name); });

}  // namespace
}  // namespace ox
