/*
 * Keeps a list of recently entered texts and works out how an edit's extras are placed and
 * painted: its caption, image index, placeholder and required mark. The list runs from oldest to
 * newest: additions go in at the back and trimming takes from the front, so the order of entries
 * is their age. Filtering reads either that list or values generated for the call, and leaves the
 * stored entries alone. The remaining functions hold no state and work from their arguments.
 */
#include "orvex/editors/EditExtrasOx.h"

#include <climits>
#include <cmath>

#include "orvex/platform/core/TextCompare.h"
#include "orvex/platform/core/Utf8.h"
#include "orvex/platform/gui/Canvas.h"
#include "orvex/platform/gui/Platform.h"

namespace ox {

namespace {
// An empty string counts as blank too, since the search then finds nothing.
bool IsBlank(const String& s) { return s.find_first_not_of(" \t\r\n") == String::npos; }
}  // namespace

// Keeps the given order, so callers pass the oldest first; blanks and duplicates are not removed
// here.
void TMRUListOx::SetItems(std::vector<String> items) {
  items_ = std::move(items);
  Trim();
}

void TMRUListOx::SetLimit(int limit) {
  limit_ = limit;
  Trim();
}

void TMRUListOx::Trim() {
  const std::size_t keep = limit_ > 0 ? static_cast<std::size_t>(limit_) : 0;
  // Erases from the front: with 5 entries and a limit of 3, the first 2 go. A limit of 0 or less
  // empties the list.
  if (items_.size() > keep) items_.erase(items_.begin(), items_.end() - static_cast<std::ptrdiff_t>(keep));
}

// Add and Filter both compare through here, so the case setting governs duplicates and prefix
// matches alike.
bool TMRUListOx::Same(const String& a, const String& b) const {
  return caseSensitive_ ? a == b : AnsiSameText(a, b);
}

void TMRUListOx::Add(const String& text) {
  if (IsBlank(text)) return;
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (Same(items_[i], text)) {
      // The stored spelling survives: without case sensitivity, adding "paris" moves an existing
      // "Paris" to the end unchanged. The count stays the same, so no trim is needed.
      String kept = std::move(items_[i]);
      items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
      items_.push_back(std::move(kept));
      return;
    }
  items_.push_back(text);
  Trim();
}

std::vector<String> TMRUListOx::Filter(const String& text, bool* complete) const {
  std::vector<String> generated;
  // Without a generator hook the source stays empty, and so does the result.
  if (sourceKind_ == TMRUListSourceKindOx::lskDataSetFieldValuesOx && OnGenerateItems) generated = OnGenerateItems();
  const std::vector<String>& source =
      sourceKind_ == TMRUListSourceKindOx::lskDataSetFieldValuesOx ? generated : items_;
  // Lengths are in UTF-8 characters, not bytes, so the prefix is never cut inside one. An empty
  // text gives 0 and matches every entry.
  const std::size_t n = Utf8Length(text);
  std::vector<String> out;
  if (complete) *complete = true;
  for (std::size_t i = 0; i < source.size(); ++i) {
    // Typing must stay responsive over a long list: the next keystroke filters again.
    if (cancelOnKey_ && i > 0 && i % 100 == 0 && Platform().PeekInput(TInputKind::ikKey, 0, false)) {
      if (complete) *complete = false;
      break;
    }
    bool accept = Utf8Length(source[i]) >= n && Same(Utf8Copy(source[i], 0, n), text);
    // Called for rejected entries too, so the hook can let in one that fails the prefix test.
    if (OnFilterItem) OnFilterItem(source[i], accept);
    if (accept) out.push_back(source[i]);
  }
  return out;
}

TPoint ControlLabelPlacement(const TRect& edit, TSize label, const TControlLabelLocationOx& location,
                             int textBaseline) {
  const int L = edit.Left, T = edit.Top, W = edit.Width(), H = edit.Height();
  const int lw = label.cx, lh = label.cy, s = location.Spacing, o = location.Offset;
  const bool far = location.LabelSpacingBound == TLabelSpacingBoundOx::sbFarBoundOx;
  // Far bound: the label's far edge keeps the spacing, on every side alike.
  const int bv = far ? lh : 0, bh = far ? lw : 0;
  // With T = 50, lh = 13 and s = 3, the near bound puts the label's top at 34 and its bottom 3
  // above the edit. The far bound gives 47, so the label overlaps the edit.
  const int above = T + bv - lh - s, below = T + H + s - bv;
  const int left = L + bh - lw - s, right = L + W + s - bh;
  switch (location.Position) {
    case TLabelPositionOx::lpAboveLeftOx: return {L + o, above};
    case TLabelPositionOx::lpAboveCenterOx: return {L + (W - lw) / 2 + o, above};
    case TLabelPositionOx::lpAboveRightOx: return {L + W + o - lw, above};
    case TLabelPositionOx::lpBelowLeftOx: return {L + o, below};
    case TLabelPositionOx::lpBelowCenterOx: return {L + (W - lw) / 2 + o, below};
    case TLabelPositionOx::lpBelowRightOx: return {L + W + o - lw, below};
    case TLabelPositionOx::lpLeftTopOx: return {left, T + o};
    case TLabelPositionOx::lpLeftTextBaselineOx: return {left, T + textBaseline + o - lh};
    case TLabelPositionOx::lpLeftCenterOx: return {left, T + (H - lh) / 2 + o};
    case TLabelPositionOx::lpLeftBottomOx: return {left, T + H + o - lh};
    case TLabelPositionOx::lpRightTopOx: return {right, T + o};
    case TLabelPositionOx::lpRightTextBaselineOx: return {right, T + textBaseline + o - lh};
    case TLabelPositionOx::lpRightCenterOx: return {right, T + (H - lh) / 2 + o};
    case TLabelPositionOx::lpRightBottomOx: return {right, T + H + o - lh};
  }
  return {L, above};
}

int EditImageIndex(const TVariant& value, int imageIndex) {
  if (!value.IsNumeric()) return imageIndex;
  const double d = std::round(value.AsDouble());
  // The range is tested before the cast, because converting an out-of-range double to int is
  // undefined. NaN needs its own test, as both comparisons are false for it.
  if (std::isnan(d) || d < static_cast<double>(INT_MIN) || d > static_cast<double>(INT_MAX)) return imageIndex;
  return static_cast<int>(d);
}

// A font set here replaces the control's entirely; otherwise the control's own style and colour
// are not carried over.
TFontData TControlEmptyDataInfoOx::Font(const TFontData& controlFont) const {
  if (font_) return *font_;
  TFontData f;
  f.Name = controlFont.Name;
  f.Size = controlFont.Size;
  f.Charset = controlFont.Charset;
  f.Color = clSilver;
  f.Style = TFontStyles{TFontStyle::fsItalic};
  return f;
}

void DrawEmptyDataInfo(TCanvas& canvas, const TRect& textArea, const TControlEmptyDataInfoOx& info,
                       const TFontData& controlFont, TColor controlColor, TAlignment controlAlignment,
                       bool rightToLeft) {
  canvas.Brush().SetColor(info.Color() != clNone ? info.Color() : controlColor);
  // Filled before the text check, so a placeholder with only a colour still paints.
  canvas.FillRect(textArea);
  if (info.Text().empty()) return;
  canvas.Font().SetData(info.Font(controlFont));
  TAlignment a = info.Alignment(controlAlignment);
  // Right-to-left swaps left and right; centred text stays put.
  if (rightToLeft && a != TAlignment::taCenter)
    a = a == TAlignment::taLeftJustify ? TAlignment::taRightJustify : TAlignment::taLeftJustify;
  TTextFormat format{TTextFormatFlag::tfSingleLine, TTextFormatFlag::tfVerticalCenter};
  format += a == TAlignment::taCenter ? TTextFormatFlag::tfCenter
            : a == TAlignment::taRightJustify ? TTextFormatFlag::tfRight
                                              : TTextFormatFlag::tfLeft;
  canvas.TextRect(textArea, info.Text(), format);
}

void DrawRequiredMark(TCanvas& canvas, const TRect& client) {
  canvas.Pen().SetColor(clRed);
  canvas.Pen().SetStyle(TPenStyle::psDot);
  canvas.Pen().SetWidth(1);
  // Bottom lies just past the area, so the last row is one less: 19 for a height of 20 starting at
  // 0.
  const int y = client.Bottom - 1;
  canvas.MoveTo(client.Left + 2, y);
  canvas.LineTo(client.Right - 3, y);
}

}  // namespace ox
