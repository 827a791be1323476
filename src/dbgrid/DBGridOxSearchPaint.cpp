// The search panel's highlighting in the grid's cells: every occurrence of the search text on a
// light yellow background (orange in the current cell), and the number of occurrences in a small
// box at the top right of a cell that is not word-wrapped.
#include <algorithm>

#include "orvex/dbgrid/DBGridOx.h"
#include "orvex/dbgrid/DBGridSearchPanelOx.h"
#include "orvex/platform/core/Utf8.h"
#include "orvex/platform/gui/Canvas.h"

namespace ox {

namespace {
constexpr TColor kHitColor = RGBColor(255, 255, 150);
constexpr TColor kCurrentHitColor = RGBColor(253, 150, 87);
}  // namespace

bool TDBGridSearchPanelOx::HighlightShowing() const { return Visible() && !text_.empty(); }

std::vector<TTextRangeOx> TDBGridSearchPanelOx::HighlightRanges(TColumnOx& column, const String& text) {
  if (!HighlightShowing()) return {};
  if (scope_ == TDBGridSearchPanelScopeOx::gssCurrentColumnOx && &column != grid_.SelectedColumn()) return {};
  if (!OnGetHighlightStrings) return matcher_.Occurrences(text);
  std::vector<String> strings{text_};
  OnGetHighlightStrings(&grid_, &column, strings);
  std::vector<TTextRangeOx> all;
  for (const String& s : strings) {
    if (s.empty()) continue;
    for (const TTextRangeOx& r : TSearchTextOx(s, caseSensitive_, wholeWords_, beginsWith_).Occurrences(text))
      all.push_back(r);
  }
  std::sort(all.begin(), all.end(), [](const TTextRangeOx& a, const TTextRangeOx& b) { return a.Start < b.Start; });
  // Overlapping strings highlight their union once.
  std::vector<TTextRangeOx> merged;
  for (const TTextRangeOx& r : all) {
    if (!merged.empty() && r.Start < merged.back().Start + merged.back().Length) {
      TTextRangeOx& m = merged.back();
      m.Length = std::max(m.Length, r.Start + r.Length - m.Start);
    } else {
      merged.push_back(r);
    }
  }
  return merged;
}

int TDBGridSearchPanelOx::PaintHighlights(TCanvas& canvas, const TRect& textRect, TColumnOx& column, const String& text,
                                          TTextFormat format, bool currentCell) {
  const std::vector<TTextRangeOx> ranges = HighlightRanges(column, text);
  if (ranges.empty()) return 0;
  // Only a single line is laid out here; wrapped text gets no boxes but still its count.
  if (format.Contains(TTextFormatFlag::tfSingleLine)) {
    const int width = canvas.TextWidth(text);
    int x = textRect.Left;
    if (format.Contains(TTextFormatFlag::tfRight)) x = textRect.Right - width;
    else if (format.Contains(TTextFormatFlag::tfCenter)) x = textRect.Left + (textRect.Width() - width) / 2;
    const int h = canvas.TextHeight(text);
    int y = textRect.Top;
    if (format.Contains(TTextFormatFlag::tfBottom)) y = textRect.Bottom - h;
    else if (format.Contains(TTextFormatFlag::tfVerticalCenter)) y = textRect.Top + (textRect.Height() - h) / 2;
    const TColor old = canvas.Brush().Color();
    const TBrushStyle oldStyle = canvas.Brush().Style();
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    canvas.Brush().SetColor(currentCell ? kCurrentHitColor : kHitColor);
    for (const TTextRangeOx& r : ranges) {
      const int left = x + canvas.TextWidth(Utf8Copy(text, 0, static_cast<std::size_t>(r.Start)));
      const int right = left + canvas.TextWidth(Utf8Copy(text, static_cast<std::size_t>(r.Start), static_cast<std::size_t>(r.Length)));
      TRect box{std::max(left, textRect.Left), std::max(y, textRect.Top), std::min(right, textRect.Right),
                std::min(y + h, textRect.Bottom)};
      if (!box.IsEmpty()) canvas.FillRect(box);
    }
    canvas.Brush().SetColor(old);
    canvas.Brush().SetStyle(oldStyle);
  }
  return static_cast<int>(ranges.size());
}

void TDBGridSearchPanelOx::PaintHitCountBox(TCanvas& canvas, const TRect& cellRect, int count) {
  if (count <= 0) return;
  const TFontData keep = canvas.Font().Data();
  // Half the grid's font, but never below what can be read.
  canvas.Font().SetSize(std::max(6, grid_.Font().Size() / 2));
  canvas.Font().SetColor(clBlack);
  const String n = std::to_string(count);
  const int w = canvas.TextWidth(n) + 4, h = canvas.TextHeight(n) + 1;
  const TRect box{cellRect.Right - w - 1, cellRect.Top + 1, cellRect.Right - 1, cellRect.Top + 1 + h};
  const TColor old = canvas.Brush().Color();
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(kCurrentHitColor);
  canvas.FillRect(box);
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  canvas.TextOut(box.Left + 2, box.Top, n);
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(old);
  canvas.Font().SetData(keep);
}

}  // namespace ox
