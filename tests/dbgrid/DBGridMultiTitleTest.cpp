// The multi-level header as the grid draws it: a title over several columns is one caption
// centred over all of them, in a band of its own above the leaves, with no column line through
// it; the title row grows by a band per level; and repainting parts of the header (a horizontal
// scroll that moves pixels) gives the same pixels as painting it whole.
#include <gtest/gtest.h>

#include <algorithm>

#include "DBGridTestKit.h"
#include "orvex/dbgrid/ColumnMultiTitleOx.h"
#include "grids/GridBaseTestKit.h"
#include "kit/PixelCheck.h"

namespace ox {
namespace {

using dbgridtest::DBGridFixture;
using OX = TDBGridOxOption;

class DBGridMultiTitle : public DBGridFixture {
 protected:
  void Captions(std::initializer_list<const char*> captions) {
    int i = 0;
    for (const char* c : captions) grid->Columns().Items(i++)->Title().SetCaption(c);
  }
  std::vector<const testkit::RecordedOp*> TextOps(testkit::RecordingCanvas& c, const String& text) {
    std::vector<const testkit::RecordedOp*> out;
    for (const testkit::RecordedOp* op : c.OpsOfKind(testkit::OpKind::Text))
      if (op->Text == text) out.push_back(op);
    return out;
  }
  TColor At(testkit::RecordingCanvas& c, int x, int y) { return c.FillColorAt({x, y}).value_or(clNone); }
};

TEST_F(DBGridMultiTitle, SuperTitleSpansItsColumnsInABandOfItsOwn) {
  Bind(5);
  Captions({"Key|Id", "Key|Name", "Amount", "Flags|Flag"});
  // Equal widths put the middle of "Key" on the line between its two columns.
  for (int i = 0; i < 4; ++i) grid->Columns().Items(i)->SetWidth(60);
  const int plain = grid->TitleRowHeight();
  EXPECT_EQ(grid->RowHeights(0), plain);
  grid->SetUseMultiTitle(true);
  ASSERT_EQ(grid->TitleRowHeight(), plain + 20);
  EXPECT_EQ(grid->RowHeights(0), plain + 20);
  EXPECT_EQ(grid->MultiTitleTree().MaxDepth(), 1);

  auto c = win->Paint();
  const TRect id = grid->CellRect(1, 0), name = grid->CellRect(2, 0), amount = grid->CellRect(3, 0);
  const int top = id.Top, band = top + 20;
  // "Key" is drawn by each of its cells, always at the same place: centred over both.
  auto key = TextOps(*c, "Key");
  ASSERT_EQ(key.size(), 2u) << c->Dump();
  EXPECT_EQ(key[0]->Rect, key[1]->Rect);
  EXPECT_NEAR(key[0]->Rect.CenterPoint().X, (id.Left + name.Right) / 2, 2);
  for (const testkit::RecordedOp* op : key) {
    EXPECT_FALSE(op->Visible().IsEmpty()) << "the caption crosses the line between the two";
    EXPECT_GE(op->Visible().Top, top);
    EXPECT_LE(op->Visible().Bottom, band);
  }
  // The leaves sit below the band, with what is left of their captions.
  for (auto [text, cell] : {std::pair<const char*, TRect>{"Id", id}, {"Name", name}}) {
    auto ops = TextOps(*c, text);
    ASSERT_EQ(ops.size(), 1u) << text;
    EXPECT_GE(ops[0]->Visible().Top, band) << text;
    EXPECT_TRUE(cell.Contains(ops[0]->Visible().TopLeft())) << text;
  }
  // A caption without levels takes the whole height.
  auto amt = TextOps(*c, "Amount");
  ASSERT_EQ(amt.size(), 1u);
  EXPECT_LT(amt[0]->Rect.Top, band);
  EXPECT_GT(amt[0]->Rect.Bottom, band);

  // Lines: the one between Id and Name stops under "Key", the one after Name runs through.
  const TColor line = Rgb(grid->FixedLineColor());
  EXPECT_NE(At(*c, id.Right - 1, top + 10), line);
  EXPECT_EQ(At(*c, id.Right - 1, band + 5), line);
  EXPECT_EQ(At(*c, name.Right - 1, top + 10), line);
  EXPECT_EQ(At(*c, name.Right - 1, band + 5), line);
  // Under "Key" a line closes its band; the single-level "Amount" has none there.
  EXPECT_EQ(At(*c, id.CenterPoint().X, band - 1), line);
  EXPECT_EQ(At(*c, name.CenterPoint().X, band - 1), line);
  EXPECT_NE(At(*c, amount.CenterPoint().X, band - 1), line);
  // The data rows start below the taller title row.
  EXPECT_EQ(grid->CellRect(1, 1).Top, top + plain + 20);
  EXPECT_EQ(TextsAt(*c, 2, 0), std::vector<String>{"N0"});

  // Off again: one line, and the caption as written.
  grid->SetUseMultiTitle(false);
  EXPECT_EQ(grid->RowHeights(0), plain);
  c = win->Paint();
  EXPECT_EQ(TextOps(*c, "Key|Id").size(), 1u);
  EXPECT_TRUE(TextOps(*c, "Key").empty());
}

TEST_F(DBGridMultiTitle, SamePrefixApartGivesSeparateTitlesAndLevelsNest) {
  Bind(3);
  grid->SetUseMultiTitle(true);
  Captions({"A|x", "B", "A|y", "C"});
  auto c = win->Paint();
  auto a = TextOps(*c, "A");
  ASSERT_EQ(a.size(), 2u);
  EXPECT_NE(a[0]->Rect, a[1]->Rect) << "two titles, each over its own column";
  EXPECT_TRUE(grid->CellRect(1, 0).Contains(a[0]->Visible().TopLeft()));
  EXPECT_TRUE(grid->CellRect(3, 0).Contains(a[1]->Visible().TopLeft()));

  // Two levels: A over B over {x, y}, then z under A alone.
  const int plain = grid->TitleRowHeight() - 20;
  Captions({"A|B|x", "A|B|y", "A|z", "C"});
  EXPECT_EQ(grid->TitleRowHeight(), plain + 40);
  c = win->Paint();
  const int top = grid->CellRect(1, 0).Top;
  auto outer = TextOps(*c, "A"), inner = TextOps(*c, "B");
  ASSERT_EQ(outer.size(), 3u);
  ASSERT_EQ(inner.size(), 2u);
  // (Text boxes: a cell far from a title's centre draws its caption fully clipped away.)
  EXPECT_LE(outer[0]->Rect.Bottom, top + 20);
  EXPECT_GE(inner[0]->Rect.Top, top + 20);
  EXPECT_LE(inner[0]->Rect.Bottom, top + 40);
  EXPECT_NEAR(inner[0]->Rect.CenterPoint().X, (grid->CellRect(1, 0).Left + grid->CellRect(2, 0).Right) / 2, 2);
  auto z = TextOps(*c, "z");
  ASSERT_EQ(z.size(), 1u);
  EXPECT_GE(z[0]->Visible().Top, top + 20) << "z fills its column below A";
  EXPECT_TRUE(grid->CellRect(3, 0).Contains(z[0]->Visible().TopLeft()));
}

TEST_F(DBGridMultiTitle, AnInvisibleColumnLeavesTheTitleOverTheOthers) {
  Bind(3);
  grid->SetUseMultiTitle(true);
  Captions({"Key|Id", "Key|Name", "Key|Amount", "Flag"});
  grid->Columns().Items(1)->SetVisible(false);
  auto c = win->Paint();
  auto key = TextOps(*c, "Key");
  ASSERT_EQ(key.size(), 2u) << "drawn by the two visible columns";
  EXPECT_NEAR(key[0]->Rect.CenterPoint().X, (grid->CellRect(1, 0).Left + grid->CellRect(3, 0).Right) / 2, 2);
}

// Pixels: moving the header sideways by scrolling and repainting the strips that came in must
// give what a full paint gives, with titles spanning columns that are only partly in view.
TEST(DBGridMultiTitlePixels, HorizontalScrollsKeepTheHeaderWhole) {
  constexpr int kW = 300, kH = 160;
  TBitmap screenBmp(kW, kH), freshBmp(kW, kH);
  TCanvas& screenCanvas = screenBmp.Canvas();
  TCanvas& freshCanvas = freshBmp.Canvas();
  testkit::FakePlatformScope fake;
  fake->SetScrollBarSize(15);
  TMemTableOx table;
  dbgridtest::FillTable(table, 30);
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
    grid->SetDataSource(&source);
    grid->SetUseMultiTitle(true);
    grid->SetFrozenCols(1);
    const char* captions[] = {"Order|Id", "Order|Customer|Name", "Order|Customer|Amount", "Flag"};
    for (int i = 0; i < 4; ++i) {
      grid->Columns().Items(i)->Title().SetCaption(captions[i]);
      grid->Columns().Items(i)->SetWidth(110);
    }
    form.Show();
    testkit::FakeWindow& win = fake->Window(*grid);
    gridtest::ReplayScreen screen(screenBmp, screenCanvas);
    win.Invalidate(nullptr);
    screen.Pump(win);
    int moved = 0;
    for (int step : {7, 13, 40, 1, 90, -33, -5, 64, -200, 250}) {
      SCOPED_TRACE(step);
      grid->SetLeftPos(grid->LeftPos() + step);
      moved += static_cast<int>(win.Scrolls().size());
      screen.Pump(win);
      freshBmp.Fill(0xFF000000);
      win.PaintOn(freshCanvas, {0, 0, kW, kH});
      int diff = 0;
      std::string why = gridtest::ComparePixels(screenBmp, freshBmp, &diff);
      if (diff) {
        ADD_FAILURE() << why << "; screen " << testkit::SaveForInspection(screenBmp, "dbgrid-multititle-screen")
                      << ", fresh " << testkit::SaveForInspection(freshBmp, "dbgrid-multititle-fresh");
        break;
      }
    }
    EXPECT_GE(moved, 5) << "the comparison is not won by repainting everything";
  }
  source.SetDataSet(nullptr);
}

}  // namespace
}  // namespace ox

namespace ox {
namespace {

// Where the join of a run of leaves would cross a level ("ATo not in level" in other grids), the
// run stops at its parent instead: the header builds, and a prefix under one title and the same
// prefix beside it become two titles.
TEST_F(DBGridMultiTitle, APrefixAcrossLevelsMakesTwoTitlesInsteadOfAnError) {
  Bind(2);
  int i = 0;
  for (const char* c : {"A|x", "A|B|y", "B|z", "w"}) grid->Columns().Items(i++)->Title().SetCaption(c);
  grid->SetUseMultiTitle(true);
  const TDBGridMultiTitleTreeListOx& tree = grid->MultiTitleTree();
  auto path = [&](int col) {
    String p;
    for (const TDBGridMultiTitleNodeOx* n = tree.LeafOf(grid->Columns().Items(col)); n && n->Parent; n = n->Parent)
      p = n->Text + (p.empty() ? "" : "/") + p;
    return p;
  };
  EXPECT_EQ(path(0), "A/x");
  EXPECT_EQ(path(1), "A/B/y");
  EXPECT_EQ(path(2), "B/z") << "not joined into the B under A";
  EXPECT_EQ(path(3), "w");
  EXPECT_EQ(tree.MaxDepth(), 2);
  EXPECT_NE(tree.LeafOf(grid->Columns().Items(1))->Parent, tree.LeafOf(grid->Columns().Items(2))->Parent);
}

}  // namespace
}  // namespace ox
