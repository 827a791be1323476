// The canvas contract, run against both the recording canvas (fake metrics, replayed pixels) and
// the Qt canvas drawing into a bitmap (DejaVu Sans at 96 dpi, offscreen): text layout with
// measuring equal to drawing, clipping, inverting pens, blending, system colours per style,
// image lists and theme elements. Expectations are computed from each canvas's own metrics.
#include <gtest/gtest.h>

#include <map>

#include "kit/GuiPrint.h"
#include "kit/PixelCheck.h"
#include "kit/RecordingCanvas.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/Utf8.h"
#include "orvex/platform/gui/Canvas.h"
#include "orvex/platform/gui/ImageList.h"
#include "orvex/platform/gui/Styles.h"

namespace ox {
namespace {

using testkit::RecordingCanvas;
using F = TTextFormatFlag;

// Size of the drawing area in pixels. The Qt bitmap is created with it, so coordinates in the
// tests have to stay within 320 x 160.
constexpr int kW = 320, kH = 160;
constexpr TRect kAll{0, 0, kW, kH};

// Gives the recording canvas the small interface the typed tests use: Canvas, Reset, ColorAt, Ink,
// Describe and kSlack. QtSurface has the same members, and a further surface would need them all.
struct RecordingSurface {
  static constexpr int kSlack = 0;  // ink is exactly the line boxes
  RecordingCanvas canvas;
  TCanvas& Canvas() { return canvas; }
  void Reset() { canvas.ClearOps(); }
  // White is the answer for a point that no recorded operation covers, matching the background
  // Clear paints.
  TColor ColorAt(int x, int y) { return canvas.ColorAt({x, y}, clWhite); }
  // Everything drawn over the white background that changes what one sees.
  TRect Ink(const TRect& area) {
    TRect ink;
    // A white fill is skipped but does not erase: ink recorded before it still counts. Tests that
    // want a fresh measurement call Clear, which drops the recorded operations first.
    for (auto& op : canvas.Ops()) {
      bool whiteFill = op.Kind == testkit::OpKind::Fill && op.Color == clWhite;
      if (!whiteFill) ink = TRect::Union(ink, TRect::Intersect(op.Visible(), area));
    }
    return ink;
  }
  String Describe() { return canvas.Dump(); }
};

struct QtSurface {
  // Glyph edges are anti-aliased: ink may reach one pixel into a neighbouring box.
  static constexpr int kSlack = 1;
  TBitmap bitmap{kW, kH};
  TCanvas& Canvas() { return bitmap.Canvas(); }
  // Nothing to drop here: the white FillRect that follows in Clear overwrites every pixel of the
  // bitmap.
  void Reset() {}
  TColor ColorAt(int x, int y) { return bitmap.Pixel(x, y); }
  TRect Ink(const TRect& area) { return testkit::PixelInk(bitmap, area, clWhite); }
  // Saves the bitmap as a side effect. In the assertions it stands after <<, which googletest
  // evaluates only when the check fails, so passing tests write no picture.
  String Describe() { return "picture: " + testkit::SaveForInspection(bitmap, "canvas-contract"); }
};

String R(const TRect& r) {
  return "[" + std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
         std::to_string(r.Bottom) + "]";
}

template <typename S>
class CanvasContract : public ::testing::Test {
 protected:
  // Font name, size and colour are set explicitly because the widths of the layout cases depend on
  // them.
  void SetUp() override {
    Clear();
    c().Font().SetName("DejaVu Sans");
    c().Font().SetSize(9);
    c().Font().SetColor(clBlack);
  }
  // Style and theme switch are shared by the whole process. They are put back here and not at the
  // end of a test, since a failing ASSERT leaves the test body early but still reaches TearDown.
  void TearDown() override {
    TStyleManager::SetStyle("System");
    StyleServices().SetEnabled(true);
  }
  TCanvas& c() { return s.Canvas(); }
  // Fills through the canvas, so an active clip would limit it; call it with no clip pushed. The
  // brush is left solid in the given colour.
  void Clear(TColor color = clWhite) {
    s.Reset();
    c().Brush().SetColor(color);
    c().FillRect(kAll);
  }
  // Leaves the brush changed. Setting a colour also has to make a bsClear brush solid again, which
  // several tests rely on when they fill after drawing text.
  void Fill(const TRect& r, TColor color) {
    c().Brush().SetColor(color);
    c().FillRect(r);
  }
  // googletest creates a new fixture object for each test, so no pixels or recorded operations
  // carry over.
  S s;
};

using Surfaces = ::testing::Types<RecordingSurface, QtSurface>;
class SurfaceNames {
 public:
  // Puts a readable name into the test names in place of a type index. Any type other than
  // RecordingSurface is called "Qt", so a third surface needs its own branch.
  template <typename T>
  static std::string GetName(int) {
    return std::is_same_v<T, RecordingSurface> ? "Recording" : "Qt";
  }
};
TYPED_TEST_SUITE(CanvasContract, Surfaces, SurfaceNames);

// ---- Text layout ----

struct LayoutCase {
  // Shown through SCOPED_TRACE to identify the failing row.
  const char* name;
  TRect rect;
  const char* text;
  TTextFormat format;
};

// Splits at spaces and newlines and drops empty pieces, so "First line\nSecond line" gives four
// words. It works on bytes, which is fine for UTF-8: bytes of a multi-byte character are never
// equal to a space or newline.
std::vector<String> Words(std::string_view s) {
  std::vector<String> out;
  String cur;
  for (char ch : s) {
    if (ch == ' ' || ch == '\n') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += ch;
    }
  }
  // The last word has no separator after it and is added here.
  if (!cur.empty()) out.push_back(cur);
  return out;
}

bool EndsWithEllipsis(const String& s) {
  // The length check has to come first: for a shorter string the unsigned subtraction would wrap
  // round to a huge position.
  return s.size() >= kEllipsis.size() && s.compare(s.size() - kEllipsis.size(), kEllipsis.size(), kEllipsis) == 0;
}

// Rectangles are left, top, right, bottom. The test derives its checks from the flags: a row with
// tfWordBreak must need more than one line, and a row with tfEndEllipsis must be too long for its
// box, or the row fails.
const LayoutCase kLayoutCases[] = {
    {"left_top", {10, 10, 200, 60}, "Left top", {F::tfLeft, F::tfTop, F::tfSingleLine}},
    {"right", {10, 10, 200, 60}, "Right aligned", {F::tfRight, F::tfSingleLine}},
    {"center", {10, 10, 200, 60}, "Centred", {F::tfCenter, F::tfSingleLine}},
    {"vcenter", {10, 10, 200, 80}, "Middle", {F::tfVerticalCenter, F::tfSingleLine}},
    {"bottom_right", {10, 10, 200, 80}, "Bottom", {F::tfBottom, F::tfRight, F::tfSingleLine}},
    {"wrap", {10, 10, 130, 150}, "The quick brown fox jumps over the lazy dog", {F::tfWordBreak}},
    {"wrap_center_vcenter", {10, 10, 130, 150}, "The quick brown fox jumps over", {F::tfWordBreak, F::tfCenter, F::tfVerticalCenter}},
    {"ellipsis", {10, 10, 90, 40}, "A rather long caption that cannot fit", {F::tfSingleLine, F::tfEndEllipsis}},
    {"wrap_ellipsis", {10, 10, 120, 44}, "one two three four five six seven eight nine ten eleven", {F::tfWordBreak, F::tfEndEllipsis}},
    {"rtl_left_goes_right", {10, 10, 200, 40}, "abc def", {F::tfLeft, F::tfRtlReading, F::tfSingleLine}},
    {"rtl_hebrew", {10, 10, 200, 40}, "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D", {F::tfRtlReading, F::tfSingleLine}},
    {"clipped", {10, 10, 50, 30}, "Clipped text runs past its box", {F::tfSingleLine}},
    {"two_paragraphs", {10, 10, 200, 100}, "First line\nSecond line", {}},
};

TYPED_TEST(CanvasContract, TextLayoutTableMeasuresAsItDraws) {
  auto& c = this->c();
  for (const LayoutCase& tc : kLayoutCases) {
    SCOPED_TRACE(tc.name);
    const TRect rect = tc.rect;
    TTextLayout layout = c.LayoutText(rect, tc.text, tc.format);
    ASSERT_FALSE(layout.Lines.empty());
    const int lh = c.TextMetrics().Height;
    const TTextLine& first = layout.Lines.front();
    const TTextLine& last = layout.Lines.back();

    // The measured extent is what TextRect reports and what the lines add up to.
    TRect calc = rect;
    // With tfCalcRect the call changes calc and returns the height. Left and top stay, right
    // becomes left plus the widest extent, bottom becomes top plus the height; two paragraphs give
    // 2 * lh.
    int h = c.TextRect(calc, tc.text, tc.format + F::tfCalcRect);
    EXPECT_EQ(h, static_cast<int>(layout.Lines.size()) * lh);
    EXPECT_EQ(calc, TRect(rect.Left, rect.Top, rect.Left + layout.Extent.cx, rect.Top + h));
    for (auto& line : layout.Lines) {
      // Ties the box to the text really kept in the line, which after cutting includes the
      // ellipsis.
      EXPECT_EQ(line.Box.Width(), c.TextWidth(line.Text)) << line.Text;
      EXPECT_EQ(line.Box.Height(), lh);
    }

    // Placement by the format.
    TTextFormat f = tc.format;
    bool rtl = f.Contains(F::tfRtlReading);
    // The != acts as an exclusive or: right-to-left reading swaps the sides. tfLeft with
    // tfRtlReading gives false != true, so right; tfRight with tfRtlReading gives true != true, so
    // left. Centred text is not swapped.
    bool right = f.Contains(F::tfRight) != (rtl && !f.Contains(F::tfCenter));
    // The left and right margins may differ by one pixel, because an odd remainder cannot be
    // halved: a 61 pixel line in a 190 pixel box leaves 129, split as 64 and 65.
    if (f.Contains(F::tfCenter)) {
      for (auto& line : layout.Lines)
        EXPECT_LE(std::abs((line.Box.Left - rect.Left) - (rect.Right - line.Box.Right)), 1) << line.Text;
    } else if (right) {
      for (auto& line : layout.Lines) EXPECT_EQ(line.Box.Right, rect.Right) << line.Text;
    } else {
      for (auto& line : layout.Lines) EXPECT_EQ(line.Box.Left, rect.Left) << line.Text;
    }
    if (f.Contains(F::tfBottom))
      EXPECT_EQ(last.Box.Bottom, rect.Bottom);
    else if (f.Contains(F::tfVerticalCenter))
      EXPECT_LE(std::abs((first.Box.Top - rect.Top) - (rect.Bottom - last.Box.Bottom)), 1);
    else
      EXPECT_EQ(first.Box.Top, rect.Top);

    // Wrapping keeps every word, in order, and no line is wider than the rectangle.
    bool wrap = f.Contains(F::tfWordBreak);
    bool ellipsis = f.Contains(F::tfEndEllipsis);
    if (wrap) {
      EXPECT_GT(layout.Lines.size(), 1u);
      for (auto& line : layout.Lines) EXPECT_LE(line.Box.Width(), rect.Width()) << line.Text;
      // Text cut by an ellipsis has lost words, so only uncut wrapping can be compared with the
      // source.
      if (!ellipsis) {
        String joined;
        // The added space keeps the last word of one line from joining the first word of the next.
        for (auto& line : layout.Lines) joined += line.Text + " ";
        EXPECT_EQ(Words(joined), Words(tc.text));
        // Greedy: the first word of each next line would not have fitted on the line before.
        for (size_t i = 0; i + 1 < layout.Lines.size(); ++i) {
          // In the "wrap" row the box runs from 10 to 130, so the line with that extra word must
          // measure more than 120.
          String more = layout.Lines[i].Text + " " + Words(layout.Lines[i + 1].Text).front();
          EXPECT_GT(c.TextWidth(more), rect.Width()) << more;
        }
      }
    }
    if (ellipsis) {
      EXPECT_TRUE(layout.Cut);
      EXPECT_TRUE(EndsWithEllipsis(last.Text)) << last.Text;
      EXPECT_LE(last.Box.Width(), rect.Width());
      // At least one line is kept even in a box lower than a line; hence the larger of the two
      // limits.
      EXPECT_LE(last.Box.Bottom, std::max(rect.Bottom, rect.Top + lh));
    }

    // Drawing puts ink inside the rectangle, inside the measured boxes, and on every line.
    this->Clear();
    // With bsClear the text paints no box behind itself, so what is measured below comes from the
    // glyphs.
    c.Brush().SetStyle(TBrushStyle::bsClear);
    c.TextRect(rect, tc.text, tc.format);
    TRect ink = this->s.Ink(kAll);
    const int slack = TypeParam::kSlack;
    // No slack here, even for the Qt canvas: without tfNoClip the rectangle clips the drawing,
    // including in the "clipped" row, whose text is wider than its 40 pixels.
    EXPECT_TRUE(rect.Contains(ink)) << "ink " << R(ink) << " outside " << R(rect) << "\n" << this->s.Describe();
    EXPECT_TRUE(layout.Bounds.Inflate(slack, 0).Contains(ink))
        << "ink " << R(ink) << " outside the layout " << R(layout.Bounds) << "\n" << this->s.Describe();
    for (auto& line : layout.Lines) {
      // Parts of a line outside the rectangle are clipped away, so ink is expected only in the
      // visible part, and a line wholly outside is passed over.
      TRect visible = TRect::Intersect(line.Box, rect);
      if (visible.IsEmpty()) continue;
      EXPECT_FALSE(this->s.Ink(visible).IsEmpty()) << "no ink for \"" << line.Text << "\" at " << R(line.Box);
    }
  }
}

TYPED_TEST(CanvasContract, TextThatExactlyFitsHasNoEllipsisAndOnePixelLessHas) {
  auto& c = this->c();
  // The literals are split after \xBC and \x9F because a hex escape takes in every hex digit that
  // follows, and the b of "ber" and the final e are hex digits. The p in "pfel" is not one, so no
  // split is needed there.
  for (const char* text : {"Revenue", "Total amount due", "W", "\xC3\x84pfel \xC3\xBC" "ber Stra\xC3\x9F" "e"}) {
    SCOPED_TRACE(text);
    int w = c.TextWidth(text);
    TTextFormat f{F::tfSingleLine, F::tfEndEllipsis};
    // Bounds takes a width and a height, so this box ends at 20 + w. At exactly w nothing may be
    // cut; at w - 1 the text must be.
    TTextLayout fits = c.LayoutText(Bounds(20, 20, w, 30), text, f);
    ASSERT_EQ(fits.Lines.size(), 1u);
    EXPECT_FALSE(fits.Cut);
    EXPECT_EQ(fits.Lines[0].Text, text);

    TTextLayout cut = c.LayoutText(Bounds(20, 20, w - 1, 30), text, f);
    ASSERT_EQ(cut.Lines.size(), 1u);
    EXPECT_TRUE(cut.Cut);
    EXPECT_TRUE(EndsWithEllipsis(cut.Lines[0].Text)) << cut.Lines[0].Text;
    // Only "…" alone may be wider than the box: nothing shorter exists to show.
    if (cut.Lines[0].Text != kEllipsis) {
      EXPECT_LE(cut.Lines[0].Box.Width(), w - 1);
    }

    // Drawn in the exact width, the ink ends inside it: drawing used the measured advance.
    this->Clear();
    c.Brush().SetStyle(TBrushStyle::bsClear);
    // tfNoClip matters here: with clipping on, text drawn too wide would be cut off at the edge
    // and the check on ink.Right would pass regardless.
    c.TextRect(Bounds(20, 20, w, 30), text, f + F::tfNoClip);
    TRect ink = this->s.Ink(kAll);
    EXPECT_FALSE(ink.IsEmpty());
    EXPECT_LE(ink.Right, 20 + w + TypeParam::kSlack) << this->s.Describe();
    EXPECT_GE(ink.Left, 20 - TypeParam::kSlack);
  }
}

TYPED_TEST(CanvasContract, TextOutUsesTheMeasuredBox) {
  auto& c = this->c();
  c.Brush().SetColor(clYellow);
  c.TextOut(30, 40, "Boxed");
  TSize e = c.TextExtent("Boxed");
  // A solid brush fills exactly the measured box behind the text.
  EXPECT_EQ(this->s.ColorAt(30, 40), clYellow);
  // Right and bottom edges are exclusive. If the extent were 35 x 14, the last yellow pixel would
  // be (64, 53), with column 65 and row 54 white.
  EXPECT_EQ(this->s.ColorAt(30 + e.cx - 1, 40 + e.cy - 1), clYellow);
  EXPECT_EQ(this->s.ColorAt(30 + e.cx, 40), clWhite);
  EXPECT_EQ(this->s.ColorAt(30, 40 + e.cy), clWhite);
  // TextOut moves the pen by the text width and leaves its y alone, so a following TextOut at
  // PenPos would continue the line.
  EXPECT_EQ(c.PenPos(), TPoint(30 + e.cx, 40));
}

// ---- Clipping ----

TYPED_TEST(CanvasContract, ClipsNestAndRestore) {
  auto& c = this->c();
  const TRect a{10, 10, 100, 60}, b{50, 30, 150, 90};
  c.PushClip(a);
  c.PushClip(b);
  // Clips intersect instead of replacing each other: here the result is {50, 30, 100, 60}, and the
  // red fill of the whole area shows only there.
  EXPECT_EQ(c.ClipRect(), TRect::Intersect(a, b));
  this->Fill(kAll, clRed);
  c.PopClip();
  EXPECT_EQ(c.ClipRect(), a);
  // Drawn after the inner pop, so a is in force again: of the full-width strip only x 10 to 100
  // and y 10 to 20 turns lime.
  this->Fill({0, 0, kW, 20}, clLime);  // only the part inside a shows
  c.PopClip();
  EXPECT_FALSE(c.HasClip());
  this->Fill({200, 100, 210, 110}, clBlue);

  EXPECT_EQ(this->s.ColorAt(60, 40), clRed);    // a and b
  EXPECT_EQ(this->s.ColorAt(20, 40), clWhite);  // a only, before the lime strip
  EXPECT_EQ(this->s.ColorAt(120, 80), clWhite);  // b only
  EXPECT_EQ(this->s.ColorAt(20, 15), clLime);
  EXPECT_EQ(this->s.ColorAt(5, 15), clWhite);   // lime strip outside a
  EXPECT_EQ(this->s.ColorAt(120, 15), clWhite);
  EXPECT_EQ(this->s.ColorAt(205, 105), clBlue);  // unclipped again
}

TYPED_TEST(CanvasContract, ADisjointClipDrawsNothingUntilPopped) {
  auto& c = this->c();
  c.PushClip({10, 10, 50, 50});
  c.PushClip({100, 100, 150, 150});
  // An empty intersection has to mean that nothing is drawn. Read as "no clip", it would let the
  // fill below cover everything.
  EXPECT_TRUE(c.ClipRect().IsEmpty());
  this->Fill(kAll, clRed);
  c.Brush().SetStyle(TBrushStyle::bsClear);
  // tfNoClip lifts only the clipping to the text's own rectangle; clips pushed on the canvas still
  // hold.
  c.TextRect(TRect{0, 0, kW, kH}, "invisible", {F::tfNoClip});
  c.Pen().SetColor(clBlack);
  // y = 120 runs through the inner clip rectangle, so the line would appear if only the innermost
  // clip were applied without the outer one.
  c.Line(0, 120, 300, 120);
  EXPECT_TRUE(this->s.Ink(kAll).IsEmpty()) << this->s.Describe();
  c.PopClip();
  // The outer clip is back, so (20, 20) turns red and (60, 60) stays white. The brush was bsClear
  // until now; setting its colour makes it paint again.
  this->Fill(kAll, clRed);
  EXPECT_EQ(this->s.ColorAt(20, 20), clRed);
  EXPECT_EQ(this->s.ColorAt(60, 60), clWhite);
  c.PopClip();
  // Both pushes are already matched, so one more pop is a usage error and has to throw.
  EXPECT_THROW(c.PopClip(), EInvalidOperation);
}

// ---- Pens ----

TYPED_TEST(CanvasContract, InvertingLinesDrawnTwiceRestoreThePixels) {
  auto& c = this->c();
  const TColor left = RGBColor(10, 200, 30), right = RGBColor(200, 40, 90);
  // Two backgrounds meeting at x = 160 show that the result depends on the pixel beneath and not
  // on the pen alone.
  this->Fill({0, 0, kW / 2, kH}, left);
  this->Fill({kW / 2, 0, kW, kH}, right);
  // The second mode starts on the pixels the first one left, without a refill, so it depends on
  // the first having restored them.
  for (TPenMode mode : {TPenMode::pmNot, TPenMode::pmXor}) {
    SCOPED_TRACE(mode == TPenMode::pmNot ? "not" : "xor");
    c.Pen().SetMode(mode);
    c.Pen().SetColor(RGBColor(255, 128, 0));
    // The mask keeps the three colour bytes. For left, (10, 200, 30), pmNot gives (245, 55, 225),
    // and pmXor with (255, 128, 0) gives (245, 72, 30).
    auto invert = [&](TColor under) {
      return mode == TPenMode::pmNot ? (~under & 0xFFFFFF) : ((under ^ RGBColor(255, 128, 0)) & 0xFFFFFF);
    };
    c.Line(20, 50, 300, 50);   // across both halves
    c.Line(100, 10, 100, 150);  // vertical, crossing the first
    EXPECT_EQ(this->s.ColorAt(40, 50), invert(left));
    EXPECT_EQ(this->s.ColorAt(250, 50), invert(right));
    EXPECT_EQ(this->s.ColorAt(100, 120), invert(left));
    EXPECT_EQ(this->s.ColorAt(100, 50), left);      // inverted by both lines
    EXPECT_EQ(this->s.ColorAt(300, 50), right);     // the last point is not drawn
    EXPECT_EQ(this->s.ColorAt(299, 50), invert(right));
    EXPECT_EQ(this->s.ColorAt(40, 51), left);
    c.Line(20, 50, 300, 50);
    c.Line(100, 10, 100, 150);
    // The chosen points are the first and last of the line, the crossing at 100 with its
    // neighbours, and both sides of the colour change at 160. The crossing has been inverted four
    // times by now.
    for (int x : {20, 40, 99, 100, 101, 159, 160, 250, 299}) EXPECT_EQ(this->s.ColorAt(x, 50), x < kW / 2 ? left : right) << x;
    for (int y : {10, 49, 51, 149}) EXPECT_EQ(this->s.ColorAt(100, y), left) << y;
  }
}

TYPED_TEST(CanvasContract, ShapesUseBrushAndPen) {
  auto& c = this->c();
  c.Brush().SetColor(clYellow);
  c.Pen().SetColor(clBlue);
  // The outline lies inside the rectangle: right and bottom are exclusive, so (39, 29) is border
  // and column 40 is untouched.
  c.Rectangle({10, 10, 40, 30});
  EXPECT_EQ(this->s.ColorAt(10, 10), clBlue);
  EXPECT_EQ(this->s.ColorAt(39, 29), clBlue);
  EXPECT_EQ(this->s.ColorAt(25, 20), clYellow);
  EXPECT_EQ(this->s.ColorAt(40, 20), clWhite);
  c.Brush().SetColor(clRed);
  // FrameRect takes its colour from the brush. The pen is still blue here, so a red frame shows
  // which of the two was used. The inside is left alone.
  c.FrameRect({50, 10, 80, 30});
  EXPECT_EQ(this->s.ColorAt(50, 20), clRed);
  EXPECT_EQ(this->s.ColorAt(79, 29), clRed);
  EXPECT_EQ(this->s.ColorAt(65, 20), clWhite);
  c.Brush().SetColor(clGreen);
  c.Pen().SetStyle(TPenStyle::psClear);
  TPoint tri[] = {{100, 10}, {140, 10}, {120, 40}};
  c.Polygon(tri);
  EXPECT_EQ(this->s.ColorAt(120, 15), clGreen);
  // Inside the triangle's bounding box but outside the triangle: at y = 38 the left edge has
  // already moved in to about x = 119.
  EXPECT_EQ(this->s.ColorAt(101, 38), clWhite);
  c.Brush().SetStyle(TBrushStyle::bsClear);
  c.FillRect({0, 100, 50, 150});
  EXPECT_EQ(this->s.ColorAt(10, 110), clWhite);
}

// ---- Blending ----

TYPED_TEST(CanvasContract, BlendMixesByOpacity) {
  auto& c = this->c();
  const TColor base = RGBColor(200, 0, 40), over = RGBColor(0, 100, 240);
  this->Fill({0, 0, 300, 40}, base);
  c.Blend({0, 0, 100, 40}, over, 0);
  c.Blend({100, 0, 200, 40}, over, 255);
  // 128 of 255 is just over half: red 200 * 127 / 255 is about 100, green 100 * 128 / 255 about
  // 50, and blue 40 * 127 / 255 + 240 * 128 / 255 about 140. The tolerance of 1 leaves room for
  // rounding.
  c.Blend({200, 0, 300, 40}, over, 128);
  EXPECT_EQ(this->s.ColorAt(50, 20), base);
  EXPECT_EQ(this->s.ColorAt(150, 20), over);
  TColor mid = this->s.ColorAt(250, 20);
  EXPECT_NEAR(GetRValue(mid), 100, 1);
  EXPECT_NEAR(GetGValue(mid), 50, 1);
  EXPECT_NEAR(GetBValue(mid), 140, 1);
  // System colours blend by their style value.
  c.Blend({0, 50, 10, 60}, clHighlight, 255);
  EXPECT_EQ(this->s.ColorAt(5, 55), StyleServices().GetSystemColor(clHighlight));
}

// ---- Colours ----

TYPED_TEST(CanvasContract, SystemColoursResolveThroughTheActiveStyle) {
  std::map<String, TColor> windows;
  for (const String& name : TStyleManager::StyleNames()) {
    SCOPED_TRACE(name);
    // Changes the style for the whole process. The last name in the list stays active after the
    // loop, until TearDown returns to "System".
    TStyleManager::SetStyle(name);
    const TVisualStyle* style = TStyleManager::FindStyle(name);
    ASSERT_NE(style, nullptr);
    int x = 0;
    for (TColor sys : {clWindow, clBtnFace, clHighlight, clHighlightText, clBtnShadow, clWindowText}) {
      this->Fill(Bounds(x, 0, 10, 10), sys);
      // The low byte of a system colour constant is its index in the style's colour table.
      EXPECT_EQ(this->s.ColorAt(x + 5, 5), style->SystemColors[sys & 0xFF]) << std::hex << sys;
      EXPECT_EQ(TCanvas::Resolve(sys), style->SystemColors[sys & 0xFF]);
      x += 10;
    }
    // Plain RGB is never touched by the style.
    this->Fill({100, 0, 110, 10}, RGBColor(1, 2, 3));
    EXPECT_EQ(this->s.ColorAt(105, 5), RGBColor(1, 2, 3));
    windows[name] = style->SystemColors[clWindow & 0xFF];
  }
  // Checked before the map is indexed, because operator[] would quietly add a default entry for a
  // missing style.
  ASSERT_TRUE(windows.count("System") && windows.count("Slate"));
  EXPECT_NE(windows["System"], windows["Slate"]);  // the dark palette is its own
  EXPECT_EQ(TStyleManager::IsCustomStyleActive(), TStyleManager::ActiveStyleName() != "System");
}

// ---- Images ----

TYPED_TEST(CanvasContract, ImageIndexOutsideTheListDrawsNothing) {
  auto& c = this->c();
  TImageList images;
  images.SetSize(16, 16);
  images.AddColor(clRed);
  images.AddColor(RGBColor(0, 0, 200));
  // The list holds indexes 0 and 1, so -1 and 2 are the nearest invalid ones on either side.
  for (int index : {-1, 2, 1000, -1000}) c.DrawImage(images, index, 10, 10);
  EXPECT_TRUE(this->s.Ink(kAll).IsEmpty()) << this->s.Describe();

  c.DrawImage(images, 0, 10, 10);
  c.DrawImage(images, 1, 40, 10, /*enabled*/ true);
  c.DrawImage(images, 1, 70, 10, /*enabled*/ false);
  EXPECT_EQ(this->s.ColorAt(18, 18), clRed);
  // The 16 x 16 image placed at 10 has to fill exactly 10 to 26 in both directions.
  EXPECT_EQ(this->s.Ink({10, 10, 26, 26}), TRect(10, 10, 26, 26));
  EXPECT_EQ(this->s.ColorAt(26, 18), clWhite);
  TColor enabled = this->s.ColorAt(48, 18), greyed = this->s.ColorAt(78, 18);
  EXPECT_EQ(enabled, RGBColor(0, 0, 200));
  EXPECT_NE(greyed, enabled);
  EXPECT_EQ(GetRValue(greyed), GetGValue(greyed));  // desaturated
  EXPECT_EQ(GetGValue(greyed), GetBValue(greyed));
  // The image is one solid colour, so its pixel (0, 0) stands for the sampled middle.
  EXPECT_EQ(greyed, images.GreyedImage(1).Pixel(0, 0));
}

TYPED_TEST(CanvasContract, StretchDrawScalesABitmap) {
  auto& c = this->c();
  TBitmap small(2, 1);
  // SetPixelARGB takes alpha in the top byte, then red, green and blue, so this value is opaque
  // red.
  small.SetPixelARGB(0, 0, 0xFFFF0000);
  small.SetPixelARGB(1, 0, 0xFF0000FF);
  // Each source pixel becomes 20 wide, with the seam at x = 120. The samples at 105 and 135 keep
  // well away from it, so smoothing at the seam does not affect them.
  c.StretchDraw({100, 20, 140, 40}, small);
  EXPECT_EQ(this->s.ColorAt(105, 30), clRed);
  EXPECT_EQ(this->s.ColorAt(135, 30), clBlue);
  EXPECT_EQ(this->s.ColorAt(99, 30), clWhite);
  EXPECT_EQ(this->s.ColorAt(140, 30), clWhite);
}

// ---- Themes ----

TYPED_TEST(CanvasContract, ThemeElementsDrawInsideTheirRectangleThemedAndClassic) {
  auto& c = this->c();
  using E = TThemedElement;
  using St = TThemedStateItem;
  const E elements[] = {E::teHeaderItem, E::teCheckBox, E::teTreeExpandButton, E::tePushButton,
                        E::teScrollArrowUp, E::teScrollArrowDown, E::teScrollArrowLeft, E::teScrollArrowRight,
                        E::teScrollThumbHorz, E::teScrollThumbVert, E::teScrollTrackHorz, E::teScrollTrackVert,
                        E::teSizeGrip};
  for (bool themed : {true, false}) {
    StyleServices().SetEnabled(themed);
    for (E e : elements) {
      // Each state set is tried on each element, including pairs with no special look, such as an
      // expanded size grip. Drawing must still leave ink and stay within the rectangle.
      for (TThemedState st : {TThemedState{}, TThemedState{St::tsChecked, St::tsHot}, TThemedState{St::tsPressed},
                              TThemedState{St::tsDisabled, St::tsExpanded}}) {
        SCOPED_TRACE(std::string(ThemedElementName(e)) + (themed ? " themed" : " classic"));
        this->Clear();
        TRect r{40, 30, 80, 60};
        c.DrawThemeElement(e, st, r);
        TRect ink = this->s.Ink(kAll);
        EXPECT_FALSE(ink.IsEmpty());
        EXPECT_TRUE(r.Contains(ink)) << R(ink) << "\n" << this->s.Describe();
      }
    }
  }
  // The loop ends with themes off, so they are turned on again before the check box is measured.
  StyleServices().SetEnabled(true);
  TSize box = c.ThemeElementSize(E::teCheckBox);
  EXPECT_GE(box.cx, 9);
  EXPECT_LE(box.cx, 20);
}

TYPED_TEST(CanvasContract, CheckedAndUncheckedBoxesDiffer) {
  auto& c = this->c();
  for (bool themed : {true, false}) {
    SCOPED_TRACE(themed ? "themed" : "classic");
    StyleServices().SetEnabled(themed);
    // Drops the operations of the previous pass as well, which the count of two further down
    // depends on.
    this->Clear();
    c.DrawThemeElement(TThemedElement::teCheckBox, {}, {10, 10, 30, 30});
    // Same size and height, 30 pixels further right, so column 10 + x of the first box matches
    // column 40 + x of the second.
    c.DrawThemeElement(TThemedElement::teCheckBox, {TThemedStateItem::tsChecked}, {40, 10, 60, 30});
    int differ = 0;
    for (int y = 10; y < 30; ++y)
      for (int x = 0; x < 20; ++x) differ += this->s.ColorAt(10 + x, y) != this->s.ColorAt(40 + x, y);
    // The recording canvas records themed elements without pixels; only the classic look is
    // drawn with primitives it can replay.
    if constexpr (std::is_same_v<TypeParam, RecordingSurface>) {
      if (themed) {
        // The canvas member exists only on RecordingSurface. Inside if constexpr this branch is
        // not instantiated for QtSurface, where it would not compile.
        auto ops = this->s.canvas.OpsOfKind(testkit::OpKind::Theme);
        // Has to be an ASSERT, since ops[1] is read right after it.
        ASSERT_EQ(ops.size(), 2u);
        EXPECT_TRUE(ops[1]->State.Contains(TThemedStateItem::tsChecked));
        continue;
      }
    }
    // Out of 20 * 20 = 400 compared pixels more than four must differ, so a few stray edge pixels
    // do not pass for a check mark.
    EXPECT_GT(differ, 4);
  }
}

}  // namespace
}  // namespace ox
