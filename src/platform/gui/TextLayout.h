// Text layout in a rectangle: line breaking, end ellipsis, alignment and right-to-left placement,
// computed from nothing but a measuring function. Every canvas lays text out through this one
// routine and then draws exactly the strings it measured, so measuring and drawing always agree.
#pragma once
#include <string_view>
#include <vector>

#include "orvex/platform/gui/Graphics.h"

namespace ox {

// What a layout needs from a font: the advance of a string drawn on one line, and the metrics.
class ITextMeasure {
 public:
  virtual ~ITextMeasure() = default;
  virtual int TextAdvance(std::string_view text) = 0;
  virtual TTextMetric TextMetrics() = 0;
};

inline constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // "…"

struct TTextLine {
  String Text;  // the string drawn, "…" included when the line was cut
  TRect Box;    // left and top where it is drawn, its advance width and the line height
};

struct TTextLayout {
  std::vector<TTextLine> Lines;
  int LineHeight = 0;
  TSize Extent;    // widest line and the height of all lines
  TRect Bounds;    // union of the line boxes
  bool Cut = false;  // an ellipsis was applied or lines were dropped
};

// Lays `text` out in `rect`:
// - tfSingleLine: line breaks become spaces. Otherwise CR, LF and CR LF end a line.
// - tfWordBreak (not single line): lines wrap at spaces; the spaces at a break are dropped and a
//   word wider than the rectangle is broken between characters. No wrapping when the rectangle has
//   no width.
// - tfEndEllipsis: a line wider than the rectangle is cut to the longest start that fits with
//   "…"; with tfWordBreak the lines that do not fit the height are dropped (at least one line is
//   kept) and the last kept one ends in "…".
// - Horizontal alignment per line; tfRtlReading swaps left and right. Vertical placement of the
//   whole block (top, centre, bottom); centring rounds towards the top left.
// - Empty text has no lines and a zero extent.
TTextLayout LayoutText(ITextMeasure& measure, const TRect& rect, std::string_view text, TTextFormat format);

// The longest start of `text` that fits `width` pixels followed by "…" (spaces before the "…"
// dropped); "…" alone when nothing fits.
String EllipsisCut(ITextMeasure& measure, std::string_view text, int width);

}  // namespace ox
