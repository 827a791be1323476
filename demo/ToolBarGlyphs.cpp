/*
 * Draws a tool bar image into a new bitmap with plain canvas calls. MakeToolGlyph clears the
 * bitmap, draws the shapes of the requested glyph and hands ownership to the caller; Sheet and
 * Circle supply the shapes that several glyphs share. Later shapes cover earlier ones, and pen and
 * brush settings carry over from one call to the next, so the order of the statements matters.
 */
#include "ToolBarGlyphs.h"

#include <cmath>
#include <vector>

#include "orvex/platform/gui/Bitmap.h"
#include "orvex/platform/gui/Canvas.h"

namespace ox::demo {

namespace {

// The drawings use literal coordinates, so changing this resizes the bitmap but not the pictures.
constexpr int kSize = 16;
const TColor kInk = RGBColor(84, 96, 112);
const TColor kPaper = RGBColor(250, 250, 250);
const TColor kBlue = RGBColor(40, 110, 200);
const TColor kRed = RGBColor(200, 55, 50);
const TColor kBrown = RGBColor(170, 120, 60);

// Twenty points 18 degrees apart, rounded to whole pixels: centre (9, 8) with r 3.6 starts at (13,
// 8) and has (9, 12) a quarter turn on. Small circles repeat points, as with r 2.6, where steps 2
// and 3 both fall at offset (2, 2).
std::vector<TPoint> Circle(int cx, int cy, double r) {
  std::vector<TPoint> points;
  for (int i = 0; i < 20; ++i) {
    const double a = i * 2 * 3.14159265358979 / 20;
    points.push_back({cx + static_cast<int>(std::lround(r * std::cos(a))), cy + static_cast<int>(std::lround(r * std::sin(a)))});
  }
  return points;
}

// Leaves the brush on paper and the pen on the grey of the text lines, so callers set their own
// colours afterwards. For {1, 1, 10, 12} the lines fall at y 4, 6 and 8.
void Sheet(TCanvas& c, const TRect& r) {
  c.Brush().SetColor(kPaper);
  c.Pen().SetColor(kInk);
  c.Rectangle(r);
  c.Pen().SetColor(RGBColor(150, 160, 175));
  for (int y = r.Top + 3; y < r.Bottom - 2; y += 2) c.Line(r.Left + 2, y, r.Right - 3, y);
}

}  // namespace

std::unique_ptr<TBitmap> MakeToolGlyph(TToolGlyph glyph) {
  auto b = std::make_unique<TBitmap>(kSize, kSize);
  b->Fill(0);  // transparent
  TCanvas& c = b->Canvas();
  c.Brush().SetStyle(TBrushStyle::bsSolid);
  switch (glyph) {
    case TToolGlyph::tgExit: {
      // A door and an arrow leaving it.
      c.Brush().SetColor(RGBColor(200, 170, 120));
      c.Pen().SetColor(kInk);
      c.Rectangle({2, 1, 10, 15});
      c.Brush().SetColor(kRed);
      c.Pen().SetColor(kRed);
      // Starts inside the door at x 7 and ends at x 15, so it has to be drawn after the door.
      const TPoint arrow[] = {{7, 7}, {11, 7}, {11, 4}, {15, 8}, {11, 12}, {11, 9}, {7, 9}};
      c.Polygon(arrow);
      break;
    }
    case TToolGlyph::tgPreview: {
      // A sheet under a magnifier.
      Sheet(c, {1, 1, 11, 14});
      c.Brush().SetColor(RGBColor(200, 225, 250));
      c.Pen().SetColor(kBlue);
      const auto lens = Circle(9, 8, 3.6);
      c.Polygon(lens);
      c.Pen().SetWidth(2);
      c.Line(12, 11, 15, 14);
      c.Pen().SetWidth(1);
      break;
    }
    case TToolGlyph::tgCut: {
      // Scissors: two blades crossing, two rings.
      c.Pen().SetColor(kInk);
      c.Pen().SetWidth(2);
      c.Line(4, 1, 10, 10);
      c.Line(12, 1, 6, 10);
      // Back to a thin pen before the rings, which would otherwise be drawn as thick as the
      // blades.
      c.Pen().SetWidth(1);
      c.Brush().SetColor(kPaper);
      c.Pen().SetColor(kRed);
      const auto left = Circle(4, 12, 2.6), right = Circle(12, 12, 2.6);
      c.Polygon(left);
      c.Polygon(right);
      break;
    }
    case TToolGlyph::tgCopy:
      Sheet(c, {1, 1, 10, 12});
      // The filled second sheet hides the corner of the first, which makes it look in front.
      Sheet(c, {6, 4, 15, 15});
      break;
    case TToolGlyph::tgPaste: {
      // A clipboard with a sheet on it.
      c.Brush().SetColor(kBrown);
      c.Pen().SetColor(RGBColor(120, 80, 40));
      c.Rectangle({2, 2, 13, 15});
      c.Brush().SetColor(kInk);
      c.Pen().SetColor(kInk);
      c.Rectangle({5, 1, 10, 4});
      Sheet(c, {7, 6, 15, 15});
      break;
    }
    case TToolGlyph::tgInspector: {
      // A table of names and values.
      c.Brush().SetColor(kPaper);
      c.Pen().SetColor(kInk);
      c.Rectangle({1, 2, 15, 14});
      c.Line(6, 2, 6, 14);
      // Lines at y 5, 8 and 11; the blue bar below fills the value cell between the first two.
      for (int y = 5; y < 14; y += 3) c.Line(1, y, 15, y);
      c.Brush().SetColor(kBlue);
      c.Pen().SetColor(kBlue);
      c.Rectangle({7, 6, 14, 8});
      break;
    }
    case TToolGlyph::tgAbout: {
      // "i" on a blue disc.
      c.Brush().SetColor(kBlue);
      c.Pen().SetColor(RGBColor(30, 80, 150));
      const auto disc = Circle(8, 8, 6.6);
      c.Polygon(disc);
      c.Brush().SetColor(clWhite);
      c.Pen().SetColor(clWhite);
      c.Rectangle({7, 3, 9, 5});
      c.Rectangle({7, 6, 9, 13});
      break;
    }
  }
  // Drawing ends here: `c` is not used once the canvas is released.
  b->ReleaseCanvas();
  return b;
}

}  // namespace ox::demo
