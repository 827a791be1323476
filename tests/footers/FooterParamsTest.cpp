// The footer settings of the data grid: row heights from RowHeight/RowLines and the footer font,
// the fill style a footer cell is drawn in, the footer's own line switches and colours.
#include <gtest/gtest.h>

#include "dbgrid/DBGridTestKit.h"
#include "orvex/dbgrid/DBGridOxFooter.h"
#include "orvex/platform/gui/Styles.h"

namespace ox {
namespace {

using dbgridtest::DBGridFixture;
using F = TCellFillStyleOx;
using OX = TDBGridOxOption;

// Changes footer settings on a grid with two footer rows and checks the result in two ways:
// through the layout, by reading row heights and cell rectangles, and through a recorded paint, by
// probing colours, texts and themed elements at chosen pixels. A test sets its properties, lets
// the grid settle or paints it, and then reads. The helpers translate footer rows and data columns
// into grid coordinates. The theme switch lives outside the grid, so the fixture saves it before a
// test and restores it afterwards.
class FooterParams : public DBGridFixture {
 protected:
  void SetUp() override {
    DBGridFixture::SetUp();
    themesWere_ = StyleServices().Enabled();
    Bind(4);
    grid->SetFooterRowCount(2);
    Col(1).Footer().SetValueType(TFooterValueType::fvtStaticText);
    Col(1).Footer().SetValue("Total");
    Settle();
  }
  // Restores the theme switch even after a test has turned it off, so that later tests do not
  // inherit that state.
  void TearDown() override {
    StyleServices().SetEnabled(themesWere_);
    DBGridFixture::TearDown();
  }
  TColumnOx& Col(int i) { return *grid->Columns()[i]; }
  // Footer rows are numbered after the cells of the vertical axis: with a cell count of 10, footer
  // row 1 is grid row 11.
  std::int32_t FooterGridRow(int row) { return grid->VertAxis().CelCount() + row; }
  TRect FooterCell(int i, int row = 0) { return grid->CellRect(1 + i, FooterGridRow(row)); }
  // The axis keeps footer rows as a separate run of cells, indexed from 0 here and not by grid
  // row.
  int AxisFooterHeight(int row) { return grid->VertAxis().GetContraCelLens(row); }
  bool themesWere_ = true;
};

TEST_F(FooterParams, RowHeightsFollowRowHeightRowLinesAndTheFooterFont) {
  // Fake metrics: an 8-point line is 13 pixels ("Wg" too), a 12-point one 17.
  const int before = grid->StdDataRowHeight();
  struct Case {
    const char* Name;
    int RowHeight, RowLines, FontSize;
    bool Flat;
    int Expected;  // -1: the standard data row height
  };
  // The expected height is RowHeight plus RowLines times the line height: 5 + 1 * 13 = 18 and 3 +
  // 2 * 17 = 37. With both at 0, a larger footer font decides by its own line plus the gap: 17 + 4
  // = 21, or 17 + 2 = 19 when flat.
  const Case cases[] = {
      {"defaults: like a data row", 0, 0, 8, false, -1},
      {"two text lines", 0, 2, 8, false, 26},
      {"fixed pixels", 20, 0, 8, false, 20},
      {"pixels plus one line", 5, 1, 8, false, 18},
      {"pixels plus lines of a larger font", 3, 2, 12, false, 37},
      {"larger font: text plus gap of 4", 0, 0, 12, false, 21},
      {"larger font, flat: gap of 2", 0, 0, 12, true, 19},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    grid->SetFlat(c.Flat);
    grid->FooterFont().SetSize(c.FontSize);
    grid->FooterParams().SetRowHeight(c.RowHeight);
    grid->FooterParams().SetRowLines(c.RowLines);
    Settle();
    // Read after the settings have been applied, so the default case is compared with the standard
    // height as it is now.
    const int want = c.Expected < 0 ? grid->StdDataRowHeight() : c.Expected;
    ASSERT_EQ(grid->VertAxis().ContraCelCount(), 2);
    for (int row = 0; row < 2; ++row) {
      // The public getter, the axis and the cell rectangle have to agree, since a stale layout
      // could leave one of them behind.
      EXPECT_EQ(grid->FooterRowHeight(row), want);
      EXPECT_EQ(AxisFooterHeight(row), want);
      EXPECT_EQ(FooterCell(1, row).Height(), want);
    }
    // A row past the measured ones has the data-row height.
    EXPECT_EQ(grid->FooterRowHeight(2), grid->StdDataRowHeight());
  }
  // The last case leaves the grid flat. Undoing that makes the heights comparable and shows that
  // the larger footer font did not change the data rows.
  grid->SetFlat(false);
  EXPECT_EQ(before, grid->StdDataRowHeight());
}

TEST_F(FooterParams, TheFooterFontFollowsTheGridFontUntilChanged) {
  EXPECT_TRUE(grid->FooterParentFont());
  grid->Font().SetSize(10);
  EXPECT_EQ(grid->FooterFont().Size(), 10);
  // Changing the footer font directly ends the link to the grid font, so the later grid size of 9
  // must not reach it.
  grid->FooterFont().SetSize(12);
  EXPECT_FALSE(grid->FooterParentFont());
  grid->Font().SetSize(9);
  EXPECT_EQ(grid->FooterFont().Size(), 12);
  Settle();
  EXPECT_EQ(AxisFooterHeight(0), 21);  // "Wg" of 12 points (17) plus the gap of 4
  // Linking again drops the footer's own 12 points and takes the grid font's present size.
  grid->SetFooterParentFont(true);
  EXPECT_EQ(grid->FooterFont().Size(), 9);
  Settle();
  EXPECT_EQ(AxisFooterHeight(0), grid->StdDataRowHeight());
}

TEST_F(FooterParams, ANewFooterRowIsMeasuredAndTheTextFitsTheTallerRow) {
  grid->FooterParams().SetRowLines(3);
  grid->SetFooterRowCount(3);
  // There is no Settle before this; after the paint the added row must already have its height of
  // 3 * 13 = 39.
  auto c = win->Paint();
  EXPECT_EQ(AxisFooterHeight(2), 39);
  EXPECT_EQ(c->TextsIn(FooterCell(1, 0)), (std::vector<String>{"Total"}));
  // The data rows keep their height.
  EXPECT_EQ(Cell(1, 0).Height(), grid->StdDataRowHeight());
  // Negative values are taken as 0.
  grid->FooterParams().SetRowLines(-2);
  Settle();
  EXPECT_EQ(AxisFooterHeight(0), grid->StdDataRowHeight());
}

TEST_F(FooterParams, ActualFillStyle) {
  struct Case {
    F Chosen;
    bool Footer3D, Themes, Flat;
    F Actual;
  };
  // The default style resolves to solid without the 3D option or without themes; with both it is
  // themed, or gradient on a flat grid. A chosen gradient falls back to solid when themes are off,
  // while a chosen themed or solid style is kept.
  const Case cases[] = {
      {F::cfstDefaultOx, false, true, false, F::cfstSolidOx},
      {F::cfstDefaultOx, true, true, false, F::cfstThemedOx},
      {F::cfstDefaultOx, true, true, true, F::cfstGradientOx},
      {F::cfstDefaultOx, true, false, false, F::cfstSolidOx},
      {F::cfstGradientOx, false, true, false, F::cfstGradientOx},
      {F::cfstGradientOx, false, false, false, F::cfstSolidOx},
      {F::cfstThemedOx, false, false, false, F::cfstThemedOx},
      {F::cfstSolidOx, true, true, false, F::cfstSolidOx},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.Chosen) << " 3d=" << c.Footer3D << " themes=" << c.Themes
                                      << " flat=" << c.Flat);
    grid->FooterParams().SetFillStyle(c.Chosen);
    grid->SetOptionsOx(c.Footer3D ? grid->OptionsOx() + OX::dghFooter3D : grid->OptionsOx() - OX::dghFooter3D);
    StyleServices().SetEnabled(c.Themes);
    grid->SetFlat(c.Flat);
    EXPECT_EQ(grid->ActualFooterFillStyle(), c.Actual);
  }
}

TEST_F(FooterParams, EachFillStyleDrawsItsBackground) {
  StyleServices().SetEnabled(true);
  grid->SetFooterColor(RGBColor(200, 220, 240));
  const TRect cell = FooterCell(1);
  // The lower point stays two pixels above the cell's end, because the last pixel row belongs to
  // the horizontal line and not to the fill.
  const TPoint top{cell.Left + 3, cell.Top}, bottom{cell.Left + 3, cell.Bottom - 2};

  grid->FooterParams().SetFillStyle(F::cfstSolidOx);
  auto c = win->Paint();
  EXPECT_EQ(c->FillColorAt(top), RGBColor(200, 220, 240));
  EXPECT_EQ(c->FillColorAt(bottom), RGBColor(200, 220, 240));

  grid->FooterParams().SetFillStyle(F::cfstGradientOx);
  c = win->Paint();
  // Either point may have no recorded fill, so both are checked before they are dereferenced.
  ASSERT_TRUE(c->FillColorAt(top) && c->FillColorAt(bottom));
  EXPECT_EQ(*c->FillColorAt(top), RGBColor(200, 220, 240));
  EXPECT_NE(*c->FillColorAt(bottom), *c->FillColorAt(top));
  EXPECT_EQ(c->TextsIn(cell), (std::vector<String>{"Total"}));

  grid->FooterParams().SetFillStyle(F::cfstThemedOx);
  c = win->Paint();
  bool header = false;
  // The themed element must lie wholly inside this cell, or a column title would satisfy the
  // search. It may be one pixel short, which leaves room for the line.
  for (const auto* op : c->OpsOfKind(testkit::OpKind::Theme))
    header |= op->Element == TThemedElement::teHeaderItem && TRect::Intersect(op->Rect, cell) == op->Rect &&
              op->Rect.Height() >= cell.Height() - 1;
  EXPECT_TRUE(header);
  EXPECT_EQ(c->TextsIn(cell), (std::vector<String>{"Total"}));
}

TEST_F(FooterParams, TextStaysReadableOnEveryFill) {
  StyleServices().SetEnabled(true);
  // Dark text chosen for a light grid, on a dark footer.
  Col(1).Footer().Font().SetColor(clBlack);
  for (TColor back : {RGBColor(30, 30, 60), RGBColor(120, 120, 120), RGBColor(250, 250, 250)}) {
    for (F style : {F::cfstSolidOx, F::cfstGradientOx}) {
      SCOPED_TRACE(::testing::Message() << std::hex << back << " style " << int(style));
      grid->SetFooterColor(back);
      grid->FooterParams().SetFillStyle(style);
      auto c = win->Paint();
      const TRect cell = FooterCell(1);
      const auto texts = c->OpsWithin(cell);
      bool seen = false;
      for (const auto* op : texts) {
        if (op->Kind != testkit::OpKind::Text) continue;
        seen = true;
        // A gradient changes down the cell, so the painted text colour, which may differ from the
        // black set above, has to stand out at both ends.
        for (int y : {cell.Top, cell.Bottom - 2}) {
          auto fill = c->FillColorAt({cell.Left + 1, y});
          ASSERT_TRUE(fill);
          EXPECT_GE(ContrastRatio(op->Color, *fill), 4.5);
        }
      }
      // Without this the test would pass when no text was drawn at all.
      EXPECT_TRUE(seen);
    }
  }
}

TEST_F(FooterParams, LinesFollowTheGridUntilSetAndTakeTheirOwnColours) {
  // White serves as the sign of a missing line: an edge pixel that reads white shows the plain
  // footer fill.
  grid->SetFooterColor(clWhite);
  // The footer cell's last column and last row of pixels, where its lines go.
  enum Edge { rightEdge, bottomEdge };
  // Paints afresh on each call, so a setting changed just before is included. The probes stay away
  // from the corner where the two lines meet and could hide each other.
  auto colourAt = [&](Edge e) {
    auto c = win->Paint();
    const TRect cell = FooterCell(1);
    return c->ColorAt(e == rightEdge ? TPoint{cell.Right - 1, cell.Top + cell.Height() / 2}
                                     : TPoint{cell.Left + 3, cell.Bottom - 1});
  };

  // Following dgColLines/dgRowLines, in the dark line colour.
  ASSERT_TRUE(grid->Options().Contains(TDBGridOption::dgColLines));
  EXPECT_FALSE(grid->FooterParams().VertLinesStored());
  EXPECT_NE(colourAt(rightEdge), Rgb(clWhite));
  grid->GridLineParams().SetDarkColor(clGreen);
  EXPECT_EQ(colourAt(rightEdge), Rgb(clGreen));
  EXPECT_EQ(colourAt(bottomEdge), Rgb(clGreen));

  // Own colours.
  grid->FooterParams().SetVertLineColor(clRed);
  grid->FooterParams().SetHorzLineColor(clBlue);
  EXPECT_EQ(colourAt(rightEdge), Rgb(clRed));
  EXPECT_EQ(colourAt(bottomEdge), Rgb(clBlue));
  // The data rows keep the grid's colour.
  EXPECT_NE(win->Paint()->ColorAt({Cell(1, 0).Right - 1, Cell(1, 0).Top + 3}), Rgb(clRed));

  // Switched off in the footer only.
  grid->FooterParams().SetVertLines(false);
  grid->FooterParams().SetHorzLines(false);
  // Assigning the switch marks it as the footer's own; from then on the grid's option no longer
  // decides.
  EXPECT_TRUE(grid->FooterParams().VertLinesStored());
  EXPECT_EQ(colourAt(rightEdge), Rgb(clWhite));
  EXPECT_EQ(colourAt(bottomEdge), Rgb(clWhite));

  // On in the footer although the grid has none.
  grid->SetOptions(grid->Options() - TDBGridOption::dgColLines);
  // The line returns in red because switching it off did not clear its colour.
  grid->FooterParams().SetVertLines(true);
  EXPECT_EQ(colourAt(rightEdge), Rgb(clRed));
  // Clearing the stored flag follows the grid again.
  grid->FooterParams().SetVertLinesStored(false);
  // The grid's column lines are still off at this point, so following it again means no line.
  EXPECT_EQ(colourAt(rightEdge), Rgb(clWhite));
}

}  // namespace
}  // namespace ox
