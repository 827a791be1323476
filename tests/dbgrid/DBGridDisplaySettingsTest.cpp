// The display settings objects as they reach the drawing: one table of setting -> what the
// recorded paint must then show (line colours, colour schemes, empty-space styles, boundaries,
// selection styles, the indicator's fill, lines and title, title images and vertical captions,
// 3D frames, the focus frame, image-and-text cells and the row-selection check boxes). Each case
// also states what the drawing is without the setting, so none can pass by default.
#include <gtest/gtest.h>

#include <functional>

#include "DBGridTestKit.h"
#include "orvex/platform/gui/ImageList.h"

namespace ox {
namespace {

using dbgridtest::DBGridFixture;
using testkit::OpKind;
using testkit::RecordedOp;
using testkit::RecordingCanvas;
using OX = TDBGridOxOption;

// Adds three small images to the grid fixture and makes the inherited members public, because the
// checks are free lambdas that receive the fixture by reference and could not reach protected
// members.
class DBGridDisplaySettings : public DBGridFixture {
 protected:
  // The base runs first, since the image list takes the form as its owner. The test calls this
  // again for every case, so it has to work repeatedly on the same object.
  void SetUp() override {
    DBGridFixture::SetUp();
    images.emplace(&*form);
    images->SetSize(8, 8);
    TBitmap bmp(8, 8);
    // Three equal bitmaps are enough: the checks look at the image index and position that were
    // recorded, not at the picture. Indexes 0 to 2 are valid.
    for (int i = 0; i < 3; ++i) images->Add(bmp);
  }
  void TearDown() override {
    // The list goes before the base tears down the form that owns it, the reverse of the order in
    // SetUp.
    images.reset();
    DBGridFixture::TearDown();
  }
  // Optional, so that the list can be destroyed and made again between cases along with the form.
  std::optional<TImageList> images;

 public:
  // The cases' checks reach these through the fixture they are given.
  using DBGridFixture::Cell;
  using DBGridFixture::grid;
  using DBGridFixture::kBar;
  using DBGridFixture::kH;
  using DBGridFixture::Rgb;
  // Pixels of interest, worked out from the laid-out grid.
  TRect Title(int col) { return grid->CellRect(col, 0); }
  // A cell's right and bottom edges are exclusive and its grid lines lie on the last pixels
  // inside. Taking the point halfway down keeps it off the horizontal line.
  TPoint VertLineOf(const TRect& cell) { return {cell.Right - 1, cell.Top + cell.Height() / 2}; }
  TPoint HorzLineOf(const TRect& cell) { return {cell.Left + cell.Width() / 2, cell.Bottom - 1}; }
  // Right of the last column, and in the indicator column below the last row.
  int DataRight() { return grid->HorzAxis().RolInClientBoundary(); }
  int DataBottom() { return grid->VertAxis().RolInClientBoundary(); }
  // A point that no fill has touched gets a value just above the 24-bit colour range, so it equals
  // no plain RGB colour. An expected colour then fails as it should, but an EXPECT_NE passes on an
  // unpainted point too.
  TColor At(RecordingCanvas& c, TPoint p) { return c.FillColorAt(p).value_or(TColor(0x1000000)); }
  // Counts an operation as soon as its visible part overlaps the rectangle. Callers shrink a cell
  // by a pixel or two where frames or neighbours touching its edge must not be counted.
  std::vector<const RecordedOp*> Ops(RecordingCanvas& c, OpKind kind, const TRect& within) {
    std::vector<const RecordedOp*> out;
    for (const RecordedOp* op : c.OpsOfKind(kind))
      if (op->Visible().IntersectsWith(within)) out.push_back(op);
    return out;
  }
};

struct SettingCase {
  const char* name;
  // Called once per case, on a grid that is already bound, laid out and painted. What it sets is
  // in force for the second check only.
  std::function<void(TDBGridOx&, TImageList&)> set;
  // Checks the paint; `with` tells whether the setting is in force, so one check states both the
  // look with the setting and the look without it.
  std::function<void(DBGridDisplaySettings&, RecordingCanvas&, bool with)> check;
};

TEST_F(DBGridDisplaySettings, EachSettingChangesTheDrawingAsItSays) {
  const SettingCase cases[] = {
      {"DataVertColor colours the data cells' vertical lines",
       [](TDBGridOx& g, TImageList&) { g.GridLineParams().SetDataVertColor(clRed); },
       [](DBGridDisplaySettings& t, RecordingCanvas& c, bool with) {
         TRect cell = t.Cell(2, 1);
         // Comparing the match itself with the flag states both halves at once: the colour must be
         // absent before the setting and present after it.
         EXPECT_EQ(t.At(c, t.VertLineOf(cell)) == t.Rgb(clRed), with);
         // Not tied to the flag, so it holds in both passes and catches a setting that spills over
         // to the other lines.
         EXPECT_NE(t.At(c, t.HorzLineOf(cell)), t.Rgb(clRed)) << "not the horizontal ones";
       }},
      {"DataHorzColor colours the data cells' horizontal lines",
       [](TDBGridOx& g, TImageList&) { g.GridLineParams().SetDataHorzColor(clLime); },
       [](DBGridDisplaySettings& t, RecordingCanvas& c, bool with) {
         EXPECT_EQ(t.At(c, t.HorzLineOf(t.Cell(2, 1))) == t.Rgb(clLime), with);
       }},
      {"the classic scheme: silver data lines, black fixed lines",
       [](TDBGridOx& g, TImageList&) { g.GridLineParams().SetColorScheme(TDBGridLinesColorSchemeOx::glcsClassicOx); },
       [](DBGridDisplaySettings& t, RecordingCanvas& c, bool with) {
         // The loop below sets both kinds of line to grey, so neither silver nor black can be
         // there before the scheme is chosen.
         EXPECT_EQ(t.At(c, t.VertLineOf(t.Cell(2, 1))) == t.Rgb(clSilver), with);
         EXPECT_EQ(t.At(c, t.HorzLineOf(t.Title(2))) == t.Rgb(clBlack), with);
       }},
      {"the flat scheme: fixed lines and the frames' light edge in the button face",
       [](TDBGridOx& g, TImageList&) { g.GridLineParams().SetColorScheme(TDBGridLinesColorSchemeOx::glcsFlatOx); },
       [](DBGridDisplaySettings& t, RecordingCanvas& c, bool with) {
         EXPECT_EQ(t.At(c, t.HorzLineOf(t.Title(2))) == t.Rgb(clBtnFace), with);
         // The top left pixel of a title belongs to the light edge of its 3D frame, which makes it
         // the place to read the frame's colour.
         EXPECT_EQ(t.At(c, t.Title(2).TopLeft()) == t.Rgb(clBtnFace), with);
       }},
      {"DarkColor colours the fixed lines, the indicator's included",
       [](TDBGridOx& g, TImageList&) { g.GridLineParams().SetDarkColor(clMaroon); },
       [](DBGridDisplaySettings& t, RecordingCanvas& c, bool with) {
         EXPECT_EQ(t.At(c, t.VertLineOf(t.Title(2))) == t.Rgb(clMaroon), with);
         // A cell of the indicator column beside a data row: its lines follow the fixed colour and
         // not the data line colour.
         EXPECT_EQ(t.At(c, t.VertLineOf(t.Cell(0, 1))) == t.Rgb(clMaroon), with);
       }},
      {"BrightColor is the light edge of the 3D frames",
       [](TDBGridOx& g, TImageList&) { g.GridLineParams().SetBrightColor(clYellow); },
       [](DBGridDisplaySettings& t, RecordingCanvas& c, bool with) {
         EXPECT_EQ(t.At(c, t.Title(2).TopLeft()) == t.Rgb(clYellow), with);
       }},
      {"GridBoundaries closes the data in DataBoundaryColor",
       [](TDBGridOx& g, TImageList&) {
         g.GridLineParams().SetGridBoundaries(true);
         g.GridLineParams().SetDataBoundaryColor(clBlue);
       },
       [](DBGridDisplaySettings& t, RecordingCanvas& c, bool with) {
         // The boundary lies on the first pixel after the last column and the first one below the
         // last row, so both points sit exactly on the edge of the data, a few pixels along it to
         // stay clear of corners.
         EXPECT_EQ(t.At(c, {t.DataRight(), t.Cell(2, 1).Top + 3}) == t.Rgb(clBlue), with);
         EXPECT_EQ(t.At(c, {t.Cell(2, 1).Left + 3, t.DataBottom()}) == t.Rgb(clBlue), with);
       }},
      {"VertEmptySpaceStyle none leaves the indicator column's foot in the grid colour",
       [](TDBGridOx& g, TImageList&) { g.GridLineParams().SetVertEmptySpaceStyle(TDrawEmptySpaceStyle::dessNonOx); },
       [](DBGridDisplaySettings& t, RecordingCanvas& c, bool with) {
         // Without it: the default gradient, which starts in the fixed colour.
         TPoint top{t.Cell(0, 0).Left + 2, t.DataBottom() + 1};
         EXPECT_EQ(t.At(c, top) == t.Rgb(t.grid->Color()), with);
         // The two lines are opposites of each other, which works only because the grid colour set
         // in the loop differs from the fixed colour.
         EXPECT_EQ(t.At(c, top) == t.Rgb(t.grid->FixedColor()), !with);
       }},
      {"VertEmptySpaceStyle solid fills the indicator column's foot in its colour",
       [](TDBGridOx& g, TImageList&) { g.GridLineParams().SetVertEmptySpaceStyle(TDrawEmptySpaceStyle::dessSolidOx); },
       [](DBGridDisplaySettings& t, RecordingCanvas& c, bool with) {
         // Low in the empty space, above the footer row: the gradient is near its end there.
         TPoint foot{t.Cell(0, 0).Left + 2, t.grid->VertAxis().ContraStart() - 3};
         // Only a solid fill still has the fixed colour this far down; the default gradient has
         // moved away from it by then.
         EXPECT_EQ(t.At(c, foot) == t.Rgb(t.grid->FixedColor()), with);
       }},
      {"HorzEmptySpaceStyle carries the title band past the last column",
       [](TDBGridOx& g, TImageList&) {
         g.GridLineParams().SetHorzEmptySpaceStyle(TDBGridHorzEmptySpaceStyleOx::deshExtendTitleWideSpaceOx);
       },
       [](DBGridDisplaySettings& t, RecordingCanvas& c, bool with) {
         // Ten pixels past the last column and halfway down the title row, where there is no cell
         // and only the empty-space style decides the colour.
         TPoint p{t.DataRight() + 10, t.Title(1).Top + t.Title(1).Height() / 2};
         EXPECT_EQ(t.At(c, p) == t.Rgb(t.grid->FixedColor()), with);
         EXPECT_EQ(t.At(c, {p.X, t.Cell(1, 1).Top + 3}), t.Rgb(t.grid->Color())) << "data rows stay plain";
       }},
      {"the grid-wide style carries the footer band too",
       [](TDBGridOx& g, TImageList&) {
         // A footer colour of its own tells the carried-on footer band from the title band and
         // from the plain background.
         g.SetFooterColor(clSkyBlue);
         g.GridLineParams().SetHorzEmptySpaceStyle(TDBGridHorzEmptySpaceStyleOx::deshExtendGridWideSpaceOx);
       },
       [](DBGridDisplaySettings& t, RecordingCanvas& c, bool with) {
         // The footer rows are numbered on from the scrolling rows, so the row count of the
         // vertical axis is the index of the first footer row.
         const TRect footer = t.grid->CellRect(1, t.grid->VertAxis().CelCount());
         EXPECT_EQ(t.At(c, {t.DataRight() + 10, footer.Top + 3}) == t.Rgb(clSkyBlue), with);
       }},
      {"the list-view selection style lays the highlight over the cell and frames it",
       [](TDBGridOx& g, TImageList&) {
         g.SelectionDrawParams().SetSelectionStyle(TGridSelectionDrawStyleOx::gsdsListViewThemedOx);
       },
       [](DBGridDisplaySettings& t, RecordingCanvas& c, bool with) {
         // The cursor is on the first record and the grid has the focus, so this is the cell with
         // the selection.
         TRect cur = t.Cell(1, 0);
         auto blends = t.Ops(c, OpKind::Blend, cur.Inflate(-2, -2));
         // One blend at 64 of 255 lets about three quarters of the cell show through. The size is
         // tested first, so an empty list is never indexed.
         EXPECT_EQ(blends.size() == 1 && blends[0]->Opacity == 64, with);
         EXPECT_EQ(t.At(c, cur.CenterPoint()) == t.Rgb(clHighlight), !with) << "classic: a solid fill";
         EXPECT_EQ(t.Ops(c, OpKind::Text, cur).size(), 1u) << "the value still shows";
       }},
      {"the grid-themed selection style blends more strongly, unframed",
       [](TDBGridOx& g, TImageList&) {
         g.SelectionDrawParams().SetSelectionStyle(TGridSelectionDrawStyleOx::gsdsGridThemedOx);
       },
       [](DBGridDisplaySettings& t, RecordingCanvas& c, bool with) {
         auto blends = t.Ops(c, OpKind::Blend, t.Cell(1, 0).Inflate(-2, -2));
         // 112 of 255 is about 44 percent, against 25 percent in the list-view style.
         EXPECT_EQ(blends.size() == 1 && blends[0]->Opacity == 112, with);
       }},
      {"a themed indicator fill draws the header element",
       [](TDBGridOx& g, TImageList&) { g.IndicatorParams().SetFillStyle(TCellFillStyleOx::cfstThemedOx); },
       [](DBGridDisplaySettings& t, RecordingCanvas& c, bool with) {
         // The third data row is not the current one, so the row marker plays no part. Shrinking
         // the cell leaves out header elements that only touch it from next door.
         EXPECT_EQ(t.Ops(c, OpKind::Theme, t.Cell(0, 2).Inflate(-1, -1)).size(), with ? 1u : 0u);
       }},
      {"a gradient indicator fill runs from the light edge to the indicator colour",
       [](TDBGridOx& g, TImageList&) {
         // With a dark colour of its own at the lower end, the gradient cannot be mistaken for the
         // default fill.
         g.IndicatorParams().SetColor(clNavy);
         g.IndicatorParams().SetFillStyle(TCellFillStyleOx::cfstGradientOx);
       },
       [](DBGridDisplaySettings& t, RecordingCanvas& c, bool with) {
         TRect r = t.Cell(0, 2);
         // Both points are 4 pixels from the left, which stays off the frame and the lines, and
         // differ only in height. A plain fill gives the same colour at both.
         const TColor top = t.At(c, {r.Left + 4, r.Top + 1}), mid = t.At(c, {r.Left + 4, r.Top + r.Height() / 2});
         EXPECT_EQ(top != mid, with);
         if (with) {
           EXPECT_NE(top, t.Rgb(clNavy));
           EXPECT_NE(mid, t.Rgb(clNavy));
           // In a row 17 pixels high this point is 14 pixels below the top, and a fill of 16
           // pixels has 15 steps. The mix is therefore 14 parts in 15 towards navy, a weight of
           // 255 * 14 / 15 = 238.
           EXPECT_EQ(t.At(c, {r.Left + 4, r.Bottom - 3}), BlendColors(t.Rgb(clBtnHighlight), t.Rgb(clNavy), 255 * 14 / 15));
         }
       }},
      {"indicator lines can be turned off",
       [](TDBGridOx& g, TImageList&) {
         g.IndicatorParams().SetVertLines(false);
         g.IndicatorParams().SetHorzLines(false);
         // Without lines the fill reaches the cell's edge, and a colour used nowhere else shows
         // that it is the fill which covers the line's pixels.
         g.IndicatorParams().SetColor(clTeal);
         g.SetOptionsOx(g.OptionsOx() - OX::dghFixed3D);  // its frame would cover the line's pixels
       },
       [](DBGridDisplaySettings& t, RecordingCanvas& c, bool with) {
         EXPECT_EQ(t.At(c, t.VertLineOf(t.Cell(0, 1))) == t.Rgb(clTeal), with);
         EXPECT_EQ(t.At(c, t.HorzLineOf(t.Cell(0, 1))) == t.Rgb(clTeal), with);
       }},
      {"indicator line colours",
       [](TDBGridOx& g, TImageList&) {
         g.IndicatorParams().SetVertLineColor(clFuchsia);
         g.IndicatorParams().SetHorzLineColor(clOlive);
       },
       [](DBGridDisplaySettings& t, RecordingCanvas& c, bool with) {
         EXPECT_EQ(t.At(c, t.VertLineOf(t.Cell(0, 1))) == t.Rgb(clFuchsia), with);
         EXPECT_EQ(t.At(c, t.HorzLineOf(t.Cell(0, 1))) == t.Rgb(clOlive), with);
         // Holds before and after: the colours set here apply beside the data rows and stop at the
         // title row.
         EXPECT_NE(t.At(c, t.VertLineOf(t.Title(0))), t.Rgb(clFuchsia)) << "the title keeps the fixed lines";
       }},
      {"the indicator title's drop-down sign",
       [](TDBGridOx& g, TImageList&) { g.IndicatorTitle().SetShowDropDownSign(true); },
       [](DBGridDisplaySettings& t, RecordingCanvas& c, bool with) {
         // The sign is the only polygon expected in the indicator's title, so counting polygons is
         // enough and its exact shape can change freely.
         EXPECT_EQ(t.Ops(c, OpKind::Polygon, t.Title(0).Inflate(-1, -1)).size(), with ? 1u : 0u);
       }},
      {"an indicator title that acts as a button looks like one",
       [](TDBGridOx& g, TImageList&) { g.IndicatorTitle().SetTitleButton(true); },
       [](DBGridDisplaySettings& t, RecordingCanvas& c, bool with) {
         auto themes = t.Ops(c, OpKind::Theme, t.Title(0).Inflate(-1, -1));
         // Asks for exactly one themed element and for its kind, so a check box or a second frame
         // in its place would not pass.
         EXPECT_EQ(themes.size() == 1 && themes[0]->Element == TThemedElement::teHeaderItem, with);
       }},
      {"a title image alone is centred in the title",
       [](TDBGridOx& g, TImageList& im) {
         g.SetTitleImages(&im);
         // The column collection starts at 0 with the first data column, while grid column 0 is
         // the indicator. Item 1 is therefore drawn in grid column 2, which is where the check
         // looks.
         g.Columns().Items(1)->Title().SetImageIndex(2);
       },
       [](DBGridDisplaySettings& t, RecordingCanvas& c, bool with) {
         auto ims = t.Ops(c, OpKind::Image, t.Title(2));
         // Stops the check before the image is indexed. Inside a lambda a failed ASSERT leaves
         // only that lambda, so the remaining cases still run.
         ASSERT_EQ(ims.size(), with ? 1u : 0u);
         // The image takes the caption's place: one text before the setting, none after it.
         EXPECT_EQ(t.Ops(c, OpKind::Text, t.Title(2)).size(), with ? 0u : 1u);
         if (with) {
           EXPECT_EQ(ims[0]->ImageIndex, 2);
           // The two pixels of tolerance allow for rounding and for the title's own line, which
           // makes the free area slightly lopsided.
           EXPECT_NEAR(ims[0]->Rect.CenterPoint().X, t.Title(2).CenterPoint().X, 2);
         }
       }},
      {"a title image beside the caption comes first",
       [](TDBGridOx& g, TImageList& im) {
         g.SetTitleImages(&im);
         g.Columns().Items(1)->Title().SetImageIndex(0);
         // Needed for the caption to stay: with an image index alone the image is drawn instead of
         // the text, as in the case before.
         g.Columns().Items(1)->Title().SetShowImageAndText(true);
       },
       [](DBGridDisplaySettings& t, RecordingCanvas& c, bool with) {
         auto ims = t.Ops(c, OpKind::Image, t.Title(2));
         auto texts = t.Ops(c, OpKind::Text, t.Title(2));
         ASSERT_EQ(texts.size(), 1u);
         ASSERT_EQ(ims.size(), with ? 1u : 0u);
         if (with) {
           // Keeps at least two pixels between the image and the text, so the two cannot run into
           // each other.
           EXPECT_GE(texts[0]->Rect.Left, ims[0]->Rect.Right + 2);
         }
       }},
      {"a vertical caption is turned and the title row grows to hold it",
       [](TDBGridOx& g, TImageList&) {
         // The caption is 14 characters long, and at 7 pixels each it is far longer than a normal
         // title row is high, so the row has to grow.
         g.Columns().Items(1)->Title().SetCaption("A long caption");
         g.Columns().Items(1)->Title().SetOrientation(TTextOrientationOx::tohVertical);
       },
       [](DBGridDisplaySettings& t, RecordingCanvas& c, bool with) {
         auto texts = t.Ops(c, OpKind::Text, t.Title(2));
         ASSERT_EQ(texts.size(), 1u);
         EXPECT_EQ(texts[0]->Vertical, with);
         const int w = 7 * 14;  // fake metrics: 7 pixels a character
         // Turned by a quarter, the text's length of 98 pixels becomes its height. Lying flat, its
         // height is that of a line.
         EXPECT_EQ(texts[0]->Rect.Height() == w, with);
         // 98 pixels of text and 6 of margin make 104, which the row reaches only after a new
         // layout. The loop therefore settles the grid again after the setting.
         EXPECT_EQ(t.Title(2).Height() >= w + 6, with);
         EXPECT_TRUE(t.Title(2).Contains(texts[0]->Rect.TopLeft()) && texts[0]->Rect.Bottom <= t.Title(2).Bottom)
             << "not clipped";
       }},
      {"dghData3D frames the data cells",
       [](TDBGridOx& g, TImageList&) { g.SetOptionsOx(g.OptionsOx() + OX::dghData3D); },
       [](DBGridDisplaySettings& t, RecordingCanvas& c, bool with) {
         // A cell away from the selection and the frozen columns, so a light pixel in its corner
         // can come only from the data frame.
         EXPECT_EQ(t.At(c, t.Cell(3, 2).TopLeft()) == t.Rgb(clBtnHighlight), with);
       }},
      {"dghFrozen3D frames the frozen data cells only",
       [](TDBGridOx& g, TImageList&) {
         // The grid starts without frozen columns, so one has to be frozen for the option to have
         // anything to frame.
         g.SetFrozenCols(1);
         g.SetOptionsOx(g.OptionsOx() + OX::dghFrozen3D);
       },
       [](DBGridDisplaySettings& t, RecordingCanvas& c, bool with) {
         EXPECT_EQ(t.At(c, t.Cell(1, 2).TopLeft()) == t.Rgb(clBtnHighlight), with);
         // True in both passes: a scrolling cell of the same row never gets the frame.
         EXPECT_NE(t.At(c, t.Cell(3, 2).TopLeft()), t.Rgb(clBtnHighlight));
       }},
      {"dghFooter3D frames the footer cells",
       [](TDBGridOx& g, TImageList&) { g.SetOptionsOx(g.OptionsOx() + OX::dghFooter3D); },
       [](DBGridDisplaySettings& t, RecordingCanvas& c, bool with) {
         const TRect footer = t.grid->CellRect(2, t.grid->VertAxis().CelCount());
         // Read two pixels below the corner, on the left edge of the frame and clear of the line
         // above the footer.
         EXPECT_EQ(t.At(c, {footer.Left, footer.Top + 2}) == t.Rgb(clBtnHighlight), with);
       }},
      {"without DrawFocusFrame the focused cell has no frame",
       [](TDBGridOx& g, TImageList&) { g.SelectionDrawParams().SetDrawFocusFrame(false); },
       [](DBGridDisplaySettings& t, RecordingCanvas& c, bool with) {
         TRect cur = t.Cell(1, 0);
         // This setting takes something away, so the flag is negated: the frame in the highlight's
         // text colour is there first and gone afterwards.
         EXPECT_EQ(t.At(c, {cur.Left, cur.Top + 3}) == t.Rgb(clHighlightText), !with);
       }},
      {"an image beside the text: the image at 2 pixels, the text after it and 4 more",
       [](TDBGridOx& g, TImageList& im) {
         // The list is set on the column here; the one used for titles is set on the grid. The two
         // are independent of each other.
         g.Columns().Items(0)->SetImageList(&im);
         g.Columns().Items(0)->SetShowImageAndText(true);
       },
       [](DBGridDisplaySettings& t, RecordingCanvas& c, bool with) {
         TRect cell = t.Cell(1, 1);
         auto ims = t.Ops(c, OpKind::Image, cell);
         auto texts = t.Ops(c, OpKind::Text, cell);
         ASSERT_EQ(ims.size(), with ? 1u : 0u);
         ASSERT_EQ(texts.size(), 1u);
         if (with) {
           EXPECT_EQ(ims[0]->Rect.Left, cell.Left + 2);
           EXPECT_GE(texts[0]->Rect.Left, cell.Left + 8 + 4);
         }
       }},
      {"row-selection check boxes are checked for the selected rows",
       [](TDBGridOx& g, TImageList&) {
         g.SetIndicatorOptions(g.IndicatorOptions() + TDBGridOxIndicatorOption::gioShowRowselCheckboxesOx);
         // Selects the second record and then goes back to the first, so the selected row and the
         // current row differ and a box that merely followed the cursor would be found out.
         g.DataSet()->MoveBy(1);
         g.SelectedRows().SetCurrentRowSelected(true);
         g.DataSet()->First();
       },
       [](DBGridDisplaySettings& t, RecordingCanvas& c, bool with) {
         // Collected row by row, so the positions in the vector are the row numbers and the result
         // shows which row is checked as well as how many.
         std::vector<bool> checked;
         for (int row = 0; row < 3; ++row)
           for (const RecordedOp* op : t.Ops(c, OpKind::Theme, t.Cell(0, row).Inflate(-1, -1)))
             if (op->Element == TThemedElement::teCheckBox) checked.push_back(op->State.Contains(TThemedStateItem::tsChecked));
         if (with) {
           EXPECT_EQ(checked, (std::vector<bool>{false, true, false}));
         } else {
           // Without the option there must be no box at all, not just unchecked ones.
           EXPECT_TRUE(checked.empty());
         }
       }},
  };
  // Each case paints twice on a grid of its own, once as set up here and once with its setting,
  // and hands both pictures to the same check.
  for (const SettingCase& k : cases) {
    SCOPED_TRACE(k.name);
    Bind(3);
    grid->SetColor(clCream);  // apart from the white of the 3D frames' light edge
    // Lines of the grid's own colours, which the default scheme keeps and the others replace.
    grid->SetGridLineColor(clGray);
    grid->SetFixedLineColor(clGray);
    // The footer cases need a footer row, and the empty space below the indicator ends where it
    // starts.
    grid->SetFooterRowCount(1);
    // The selection and focus frame cases describe the look of a focused grid.
    grid->SetFocus();
    Settle();
    auto before = win->Paint();
    // Has to run before the setting is applied: the check works out its points from the grid's
    // present layout, and some settings move the cells away from where the first picture has them.
    k.check(*this, *before, false);
    k.set(*grid, *images);
    // Lets the layout catch up with the setting, so that the second picture and the rectangles the
    // check asks for agree.
    Settle();
    auto after = win->Paint();
    k.check(*this, *after, true);
    // The next case starts from a fresh grid.
    TearDown();
    // The table is closed separately because the fixture's TearDown leaves it as it is, and the
    // next case binds it again.
    table.Close();
    // Also runs after the last case, so the TearDown that the test framework calls at the end
    // finds a complete fixture.
    SetUp();
  }
}

}  // namespace
}  // namespace ox
