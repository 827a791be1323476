// The picture of a grid's window (what the viewer saves with --screenshot) on real Qt widgets:
// the scroll bars are child windows, so a paint of the grid alone leaves their strip empty; the
// window's grab must show them.
#include <gtest/gtest.h>

#include "DBGridTestKit.h"
#include "kit/PixelCheck.h"
#include "orvex/platform/gui/Bitmap.h"
#include "orvex/platform/gui/Canvas.h"

namespace ox {
namespace {

TEST(DBGridGrab, TheWindowsPictureShowsTheScrollBars) {
  TMemTableOx table;
  dbgridtest::FillTable(table, 500);
  TDataSource source;
  source.SetDataSet(&table);
  {
    TForm form;
    form.SetClientSize(400, 240);
    auto* grid = new TDBGridOx(&form);
    grid->SetParent(&form);
    grid->SetBorderStyle(TBorderStyle::bsNone);
    grid->SetBounds(0, 0, 400, 240);
    grid->SetDataSource(&source);
    for (int i = 0; i < 4; ++i) grid->Columns().Items(i)->SetWidth(150);  // wider than the window too
    ASSERT_TRUE(grid->VertScrollBar().IsScrollBarShowing());
    ASSERT_TRUE(grid->HorzScrollBar().IsScrollBarShowing());
    const int bar = grid->VertScrollBar().ActualSize();
    ASSERT_GT(bar, 0);
    const TRect vStrip{400 - bar, 0, 400, 240 - bar}, hStrip{0, 240 - bar, 400 - bar, 240};

    TBitmap painted(400, 240);
    TControlDispatch::Paint(*grid, painted.Canvas(), grid->ClientRect());
    painted.ReleaseCanvas();
    EXPECT_EQ(testkit::CountDifferent(painted, vStrip, TCanvas::Resolve(grid->Color())), 0) << "the grid's paint leaves the strip empty";

    grid->HandleNeeded();
    ASSERT_NE(grid->Peer(), nullptr);
    TBitmap grabbed;
    ASSERT_TRUE(grid->Peer()->GrabImage(grabbed));
    ASSERT_EQ(grabbed.Width(), 400);
    ASSERT_EQ(grabbed.Height(), 240);
    const int area = vStrip.Width() * vStrip.Height();
    EXPECT_GT(testkit::CountDifferent(grabbed, vStrip, TCanvas::Resolve(grid->Color())), area / 4)
        << testkit::SaveForInspection(grabbed, "dbgrid-grab");
    EXPECT_GT(testkit::CountDifferent(grabbed, hStrip, TCanvas::Resolve(grid->Color())), hStrip.Width() * hStrip.Height() / 4);
    // Outside the bars the picture is the grid's own paint.
    TRect cells{0, 0, 400 - bar, 240 - bar};
    int same = 0;
    for (int y = cells.Top; y < cells.Bottom; ++y)
      for (int x = cells.Left; x < cells.Right; ++x) same += grabbed.PixelARGB(x, y) == painted.PixelARGB(x, y);
    EXPECT_GT(same, cells.Width() * cells.Height() * 9 / 10);
    grid->SetDataSource(nullptr);
  }
  source.SetDataSet(nullptr);
}

}  // namespace
}  // namespace ox
