// Line breaking and placement for LayoutText. Widths are always measured on the whole candidate
// string (never summed from pieces), because kerning makes the parts differ from the whole.
#include "orvex/platform/gui/TextLayout.h"

#include "orvex/platform/core/Utf8.h"

namespace ox {

namespace {

using F = TTextFormatFlag;

// Byte offsets of code-point starts plus the end, so that cuts never split a sequence.
std::vector<size_t> CodePointStarts(std::string_view s) {
  std::vector<size_t> starts;
  size_t pos = 0;
  while (pos < s.size()) {
    starts.push_back(pos);
    NextCodePoint(s, pos);
  }
  starts.push_back(s.size());
  return starts;
}

std::string_view TrimRightSpaces(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

std::vector<String> SplitParagraphs(std::string_view text, bool singleLine) {
  std::vector<String> out(1);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      if (singleLine)
        out.back() += ' ';
      else
        out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  return out;
}

// Splits a word wider than `width` into pieces that each fit (at least one code point each).
void BreakWord(ITextMeasure& m, std::string_view word, int width, std::vector<String>& lines) {
  while (!word.empty()) {
    auto starts = CodePointStarts(word);
    size_t n = starts.size() - 1;
    // Largest k in [1, n] with the first k code points fitting.
    size_t lo = 1, hi = n;
    while (lo < hi) {
      size_t mid = (lo + hi + 1) / 2;
      if (m.TextAdvance(word.substr(0, starts[mid])) <= width)
        lo = mid;
      else
        hi = mid - 1;
    }
    if (lo == n) {
      lines.emplace_back(word);
      return;
    }
    lines.emplace_back(word.substr(0, starts[lo]));
    word.remove_prefix(starts[lo]);
  }
}

void WrapParagraph(ITextMeasure& m, std::string_view para, int width, std::vector<String>& lines) {
  String line;
  bool hasWord = false;     // the current line holds at least one word
  bool afterBreak = false;  // the spaces before the next word fell on a break and are dropped
  size_t i = 0;
  while (i < para.size()) {
    size_t spaceStart = i;
    while (i < para.size() && para[i] == ' ') ++i;
    size_t wordStart = i;
    while (i < para.size() && para[i] != ' ') ++i;
    std::string_view spaces = para.substr(spaceStart, wordStart - spaceStart);
    std::string_view word = para.substr(wordStart, i - wordStart);
    if (word.empty()) break;  // trailing spaces are never drawn at a line end

    String candidate = line;
    if (!afterBreak) candidate += spaces;
    candidate += word;
    if (m.TextAdvance(candidate) <= width) {
      line = std::move(candidate);
      hasWord = true;
      afterBreak = false;
      continue;
    }
    if (hasWord) {
      lines.push_back(line);
      line.clear();
      hasWord = false;
      if (m.TextAdvance(word) <= width) {
        line = String(word);
        hasWord = true;
        afterBreak = false;
        continue;
      }
    }
    // The word does not fit on a line of its own: break it between characters.
    std::vector<String> pieces;
    BreakWord(m, word, width, pieces);
    for (size_t p = 0; p + 1 < pieces.size(); ++p) lines.push_back(pieces[p]);
    line = pieces.back();
    hasWord = true;
    afterBreak = false;
  }
  // An empty paragraph still takes its line, so blank lines keep their height.
  lines.push_back(line);
}

}  // namespace

String EllipsisCut(ITextMeasure& m, std::string_view text, int width) {
  auto starts = CodePointStarts(text);
  size_t n = starts.size() - 1;
  auto fits = [&](size_t k) {
    String s(TrimRightSpaces(text.substr(0, starts[k])));
    s += kEllipsis;
    return m.TextAdvance(s) <= width;
  };
  if (!fits(0)) return String(kEllipsis);
  size_t lo = 0, hi = n;
  while (lo < hi) {
    size_t mid = (lo + hi + 1) / 2;
    if (fits(mid))
      lo = mid;
    else
      hi = mid - 1;
  }
  String s(TrimRightSpaces(text.substr(0, starts[lo])));
  s += kEllipsis;
  return s;
}

TTextLayout LayoutText(ITextMeasure& m, const TRect& rect, std::string_view text, TTextFormat format) {
  TTextLayout layout;
  TTextMetric tm = m.TextMetrics();
  layout.LineHeight = std::max(1, tm.Height + (format.Contains(F::tfExternalLeading) ? tm.ExternalLeading : 0));
  if (text.empty()) return layout;

  bool single = format.Contains(F::tfSingleLine);
  bool wrap = format.Contains(F::tfWordBreak) && !single && rect.Width() > 0;
  bool ellipsis = format.Contains(F::tfEndEllipsis);
  int width = rect.Width();

  std::vector<String> lines;
  for (auto& para : SplitParagraphs(text, single)) {
    if (wrap)
      WrapParagraph(m, para, width, lines);
    else
      lines.push_back(para);
  }

  if (ellipsis && wrap) {
    size_t maxLines = static_cast<size_t>(std::max(1, rect.Height() / layout.LineHeight));
    if (lines.size() > maxLines) {
      lines.resize(maxLines);
      String last = String(TrimRightSpaces(lines.back())) + String(kEllipsis);
      lines.back() = m.TextAdvance(last) <= width ? last : EllipsisCut(m, lines.back(), width);
      layout.Cut = true;
    }
  }

  std::vector<int> widths;
  widths.reserve(lines.size());
  for (auto& line : lines) {
    int w = m.TextAdvance(line);
    if (ellipsis && w > width) {
      line = EllipsisCut(m, line, width);
      w = m.TextAdvance(line);
      layout.Cut = true;
    }
    widths.push_back(w);
  }

  bool rtl = format.Contains(F::tfRtlReading);
  bool right = format.Contains(F::tfRight);
  bool center = format.Contains(F::tfCenter) && !right;
  if (rtl && !center) right = !right;

  int total = static_cast<int>(lines.size()) * layout.LineHeight;
  int y = rect.Top;
  if (format.Contains(F::tfBottom))
    y = rect.Bottom - total;
  else if (format.Contains(F::tfVerticalCenter))
    y = rect.Top + (rect.Height() - total) / 2;

  int maxWidth = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    int w = widths[i];
    int x = rect.Left;
    if (right)
      x = rect.Right - w;
    else if (center)
      x = rect.Left + (width - w) / 2;
    TRect box = Bounds(x, y, w, layout.LineHeight);
    layout.Bounds = TRect::Union(layout.Bounds, box);
    layout.Lines.push_back({std::move(lines[i]), box});
    y += layout.LineHeight;
    maxWidth = std::max(maxWidth, w);
  }
  layout.Extent = {maxWidth, total};
  return layout;
}

}  // namespace ox
