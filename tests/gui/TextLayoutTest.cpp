// Text layout with a fixed-width measurer (7 pixels a character, 13 a line): exact line breaks,
// positions and ellipsis cuts, including the edges: empty text, nothing fits, multi-byte text,
// spaces at breaks, words longer than the line, zero-width rectangles.
#include <gtest/gtest.h>

#include "kit/GuiPrint.h"
#include "orvex/platform/core/Utf8.h"
#include "orvex/platform/gui/TextLayout.h"

namespace ox {
namespace {

using F = TTextFormatFlag;

// Every character has the same advance, so each expected position can be worked out by hand and
// does not depend on installed fonts.
class FixedMeasure : public ITextMeasure {
 public:
  // Handed out as ExternalLeading. It stays 0 unless a test sets it before the layout call.
  int leading = 0;
  // Counts width queries only; TextMetrics leaves it alone.
  int calls = 0;
  int TextAdvance(std::string_view text) override {
    ++calls;
    // Width goes by characters, not bytes: the ellipsis takes three bytes in UTF-8 but still
    // measures 7.
    return 7 * static_cast<int>(Utf8Length(text));
  }
  TTextMetric TextMetrics() override {
    TTextMetric m;
    m.Height = 13;
    m.Ascent = 10;
    m.Descent = 3;
    m.ExternalLeading = leading;
    return m;
  }
};

// One expected line. Width and height are left out because the Table test derives them from the
// text.
struct Line {
  const char* text;
  int left;
  int top;
};

struct Case {
  const char* name;
  // Holds edges, not a size: with {5, 5, 100, 40} a bottom-aligned line starts at 40 - 13 = 27.
  TRect rect;
  const char* text;
  TTextFormat format;
  std::vector<Line> lines;
  bool cut;
};

// "abc" is 21 wide, so right alignment in 100 gives 100 - 21 = 79, and centring gives 79 / 2 =
// 39.5, expected as 39. The overhanging "abcd" starts at (14 - 28) / 2 = -7. A width of 35 holds
// five characters, so an ellipsis cut keeps at most four and the ellipsis. In
// wrap_ellipsis_last_fitting_line a height of 27 holds two lines of 13, and "cc dd" gives up its
// last letter. In wrap_ellipsis_short_line_gains_ellipsis the wrapped "aa" gets the ellipsis; no
// part of "bbbbb" is pulled up.
const Case kCases[] = {
    {"left_top", {0, 0, 100, 40}, "abc", {F::tfSingleLine}, {{"abc", 0, 0}}, false},
    {"right", {0, 0, 100, 40}, "abc", {F::tfRight, F::tfSingleLine}, {{"abc", 79, 0}}, false},
    {"center_rounds_left", {0, 0, 100, 40}, "abc", {F::tfCenter, F::tfSingleLine}, {{"abc", 39, 0}}, false},
    {"vcenter", {0, 0, 100, 40}, "abc", {F::tfVerticalCenter, F::tfSingleLine}, {{"abc", 0, 13}}, false},
    {"bottom", {5, 5, 100, 40}, "abc", {F::tfBottom, F::tfSingleLine}, {{"abc", 5, 27}}, false},
    {"wider_than_rect_centred_overhangs", {0, 0, 14, 13}, "abcd", {F::tfCenter}, {{"abcd", -7, 0}}, false},
    {"wrap_at_spaces", {0, 0, 35, 100}, "aa bb cc", {F::tfWordBreak}, {{"aa bb", 0, 0}, {"cc", 0, 13}}, false},
    {"wrap_drops_spaces_at_break", {0, 0, 21, 100}, "aa   bb", {F::tfWordBreak}, {{"aa", 0, 0}, {"bb", 0, 13}}, false},
    {"wrap_keeps_leading_spaces", {0, 0, 100, 100}, "  aa bb", {F::tfWordBreak}, {{"  aa bb", 0, 0}}, false},
    {"wrap_breaks_long_word", {0, 0, 35, 100}, "x abcdefghijk", {F::tfWordBreak},
     {{"x", 0, 0}, {"abcde", 0, 13}, {"fghij", 0, 26}, {"k", 0, 39}}, false},
    {"wrap_bottom_block", {0, 0, 35, 100}, "aa bb cc", {F::tfWordBreak, F::tfBottom}, {{"aa bb", 0, 74}, {"cc", 0, 87}}, false},
    {"wrap_centre_each_line", {0, 0, 35, 100}, "aa bb cc", {F::tfWordBreak, F::tfCenter}, {{"aa bb", 0, 0}, {"cc", 10, 13}}, false},
    {"no_wrap_on_zero_width", {0, 0, 0, 100}, "aa bb", {F::tfWordBreak}, {{"aa bb", 0, 0}}, false},
    {"ellipsis", {0, 0, 35, 13}, "abcdefghij", {F::tfSingleLine, F::tfEndEllipsis}, {{"abcd\xE2\x80\xA6", 0, 0}}, true},
    {"ellipsis_trims_space", {0, 0, 35, 13}, "abc defgh", {F::tfSingleLine, F::tfEndEllipsis}, {{"abc\xE2\x80\xA6", 0, 0}}, true},
    {"ellipsis_exact_fit_untouched", {0, 0, 35, 13}, "abcde", {F::tfSingleLine, F::tfEndEllipsis}, {{"abcde", 0, 0}}, false},
    {"ellipsis_nothing_fits", {0, 0, 3, 13}, "abc", {F::tfSingleLine, F::tfEndEllipsis}, {{"\xE2\x80\xA6", 0, 0}}, true},
    {"ellipsis_right_aligned", {0, 0, 35, 13}, "abcdefghij", {F::tfRight, F::tfEndEllipsis}, {{"abcd\xE2\x80\xA6", 0, 0}}, true},
    {"ellipsis_multibyte_not_split", {0, 0, 21, 13}, "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4", {F::tfEndEllipsis},
     {{"\xC3\xA4\xC3\xA4\xE2\x80\xA6", 0, 0}}, true},
    {"wrap_ellipsis_last_fitting_line", {0, 0, 35, 27}, "aa bb cc dd ee ff", {F::tfWordBreak, F::tfEndEllipsis},
     {{"aa bb", 0, 0}, {"cc d\xE2\x80\xA6", 0, 13}}, true},
    {"wrap_ellipsis_all_fit", {0, 0, 35, 26}, "aa bb cc dd", {F::tfWordBreak, F::tfEndEllipsis},
     {{"aa bb", 0, 0}, {"cc dd", 0, 13}}, false},
    {"wrap_ellipsis_keeps_one_line_when_short", {0, 0, 35, 5}, "aa bb cc", {F::tfWordBreak, F::tfEndEllipsis},
     {{"aa b\xE2\x80\xA6", 0, 0}}, true},
    {"wrap_ellipsis_short_line_gains_ellipsis", {0, 0, 42, 13}, "aa bbbbb", {F::tfWordBreak, F::tfEndEllipsis},
     {{"aa\xE2\x80\xA6", 0, 0}}, true},
    {"rtl_left_becomes_right", {0, 0, 100, 13}, "abc", {F::tfRtlReading}, {{"abc", 79, 0}}, false},
    {"rtl_right_becomes_left", {0, 0, 100, 13}, "abc", {F::tfRtlReading, F::tfRight}, {{"abc", 0, 0}}, false},
    {"rtl_centre_stays", {0, 0, 100, 13}, "abc", {F::tfRtlReading, F::tfCenter}, {{"abc", 39, 0}}, false},
    {"single_line_joins_breaks", {0, 0, 100, 13}, "a\r\nb\nc", {F::tfSingleLine}, {{"a b c", 0, 0}}, false},
    {"paragraphs_and_blank_line", {0, 0, 100, 100}, "a\r\nb\n\nc", {}, {{"a", 0, 0}, {"b", 0, 13}, {"", 0, 26}, {"c", 0, 39}}, false},
};

TEST(TextLayout, Table) {
  for (const Case& tc : kCases) {
    SCOPED_TRACE(tc.name);
    FixedMeasure m;
    TTextLayout layout = LayoutText(m, tc.rect, tc.text, tc.format);
    // Must stop the test on a mismatch, since the loop below indexes layout.Lines by the expected
    // count.
    ASSERT_EQ(layout.Lines.size(), tc.lines.size());
    int widest = 0;
    for (size_t i = 0; i < tc.lines.size(); ++i) {
      const TTextLine& got = layout.Lines[i];
      EXPECT_EQ(got.Text, tc.lines[i].text) << "line " << i;
      int w = 7 * static_cast<int>(Utf8Length(tc.lines[i].text));
      // The box hugs the text rather than filling the rectangle, and here the last two arguments
      // are a width and a height.
      EXPECT_EQ(got.Box, Bounds(tc.lines[i].left, tc.lines[i].top, w, 13)) << "line " << i;
      widest = std::max(widest, w);
    }
    EXPECT_EQ(layout.Cut, tc.cut);
    // The extent is the widest line by the stacked line heights, whatever the alignment: the
    // overhanging "abcd" reports 28 although its rectangle is 14 wide.
    EXPECT_EQ(layout.Extent, TSize(widest, 13 * static_cast<int>(tc.lines.size())));
  }
}

// Differs from a blank line between paragraphs, which does get a line of its own in the table.
TEST(TextLayout, EmptyTextHasNoLines) {
  FixedMeasure m;
  TTextLayout layout = LayoutText(m, {0, 0, 100, 100}, "", {F::tfWordBreak, F::tfEndEllipsis});
  EXPECT_TRUE(layout.Lines.empty());
  EXPECT_EQ(layout.Extent, TSize(0, 0));
  EXPECT_TRUE(layout.Bounds.IsEmpty());
}

TEST(TextLayout, ExternalLeadingOnlyWhenAsked) {
  FixedMeasure m;
  m.leading = 2;
  // The measurer reports a leading of 2, yet without the flag the second line still starts at 13.
  EXPECT_EQ(LayoutText(m, {0, 0, 35, 100}, "aa bb cc", {F::tfWordBreak}).Lines[1].Box.Top, 13);
  TTextLayout spaced = LayoutText(m, {0, 0, 35, 100}, "aa bb cc", {F::tfWordBreak, F::tfExternalLeading});
  EXPECT_EQ(spaced.LineHeight, 15);
  EXPECT_EQ(spaced.Lines[1].Box.Top, 15);
}

TEST(TextLayout, InvalidUtf8IsLaidOutWithoutSplittingOrLosingBytes) {
  FixedMeasure m;
  const String bad = "ab\xFF\xC3";  // a stray byte and a truncated sequence: one character each
  TTextLayout layout = LayoutText(m, {0, 0, 100, 13}, bad, {F::tfSingleLine});
  ASSERT_EQ(layout.Lines.size(), 1u);
  // The bytes come back unchanged, with no replacement characters.
  EXPECT_EQ(layout.Lines[0].Text, bad);
  EXPECT_EQ(layout.Lines[0].Box.Width(), 28);
  // 21 holds three characters: two letters and the ellipsis, so both malformed bytes are dropped.
  EXPECT_EQ(EllipsisCut(m, bad, 21), "ab\xE2\x80\xA6");
}

TEST(TextLayout, LongTextMeasuresLogarithmicallyForTheEllipsis) {
  FixedMeasure m;
  String text(20000, 'x');
  TTextLayout layout = LayoutText(m, {0, 0, 700, 13}, text, {F::tfSingleLine, F::tfEndEllipsis});
  ASSERT_EQ(layout.Lines.size(), 1u);
  EXPECT_EQ(Utf8Length(layout.Lines[0].Text), 100u);  // 99 x and the ellipsis
  // Halving 20000 characters down to one takes about 15 steps, so 40 leaves room for a few extra
  // queries, while measuring prefix by prefix would exceed it.
  EXPECT_LT(m.calls, 40);
}

}  // namespace
}  // namespace ox
