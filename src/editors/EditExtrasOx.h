// What the edit kinds share besides the link and the buttons: the most-recently-used list of
// typed texts, the grey placeholder of an empty control, the red mark of an empty required
// field, the caption label's placement and the index of the image before the text.
#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "orvex/platform/core/Variant.h"
#include "orvex/platform/db/FieldType.h"
#include "orvex/platform/gui/Graphics.h"

namespace ox {

class TCanvas;
class TImageList;

// ---- MRU list ----

enum class TMRUListSourceKindOx { lskMRUListItemsOx, lskDataSetFieldValuesOx };

class TMRUListOx {
 public:
  bool Active() const { return active_; }
  void SetActive(bool on) { active_ = on; }
  bool AutoAdd() const { return autoAdd_; }
  void SetAutoAdd(bool on) { autoAdd_ = on; }
  bool CaseSensitive() const { return caseSensitive_; }
  void SetCaseSensitive(bool on) { caseSensitive_ = on; }
  const std::vector<String>& Items() const { return items_; }
  void SetItems(std::vector<String> items);
  // At most this many entries stay; 0 or less keeps none.
  int Limit() const { return limit_; }
  void SetLimit(int limit);
  int Rows() const { return rows_; }
  void SetRows(int rows) { rows_ = rows < 1 ? 1 : rows; }
  // Width of the drop-down in pixels; 0: as wide as the control's text area.
  int Width() const { return width_; }
  void SetWidth(int width) { width_ = width < 0 ? 0 : width; }
  TMRUListSourceKindOx ListSourceKind() const { return sourceKind_; }
  void SetListSourceKind(TMRUListSourceKindOx k) { sourceKind_ = k; }
  bool CancelFilterOnKeyPending() const { return cancelOnKey_; }
  void SetCancelFilterOnKeyPending(bool on) { cancelOnKey_ = on; }

  // Ignores a text blank after trimming; an equal entry moves to the end; the oldest go when
  // there are more than Limit.
  void Add(const String& text);
  // The entries starting with `text` (the generated ones for lskDataSetFieldValuesOx). Every 100
  // entries the filter gives up when a key press is waiting; *complete then reads false.
  std::vector<String> Filter(const String& text, bool* complete = nullptr) const;
  // Rows of the drop-down for this many entries.
  int DropDownRows(int entries) const { return entries < rows_ ? entries : rows_; }

  // May change each filter decision.
  std::function<void(const String& item, bool& accept)> OnFilterItem;
  // The field's distinct values, for lskDataSetFieldValuesOx; asked on demand.
  std::function<std::vector<String>()> OnGenerateItems;

 private:
  bool Same(const String& a, const String& b) const;
  void Trim();
  bool active_ = false;
  bool autoAdd_ = true;
  bool caseSensitive_ = false;
  std::vector<String> items_;
  int limit_ = 100;
  int rows_ = 7;
  int width_ = 0;
  TMRUListSourceKindOx sourceKind_ = TMRUListSourceKindOx::lskMRUListItemsOx;
  bool cancelOnKey_ = true;
};

// ---- Caption label ----

enum class TLabelPositionOx {
  lpAboveLeftOx,
  lpAboveCenterOx,
  lpAboveRightOx,
  lpBelowLeftOx,
  lpBelowCenterOx,
  lpBelowRightOx,
  lpLeftTopOx,
  lpLeftTextBaselineOx,
  lpLeftCenterOx,
  lpLeftBottomOx,
  lpRightTopOx,
  lpRightTextBaselineOx,
  lpRightCenterOx,
  lpRightBottomOx
};
enum class TLabelSpacingBoundOx { sbNearBoundOx, sbFarBoundOx };

struct TControlLabelLocationOx {
  TLabelPositionOx Position = TLabelPositionOx::lpAboveLeftOx;
  int Spacing = 3;
  int Offset = 0;
  // Near: Spacing is the gap between the control and the label's near edge; far: between the
  // control and the label's far edge.
  TLabelSpacingBoundOx LabelSpacingBound = TLabelSpacingBoundOx::sbNearBoundOx;
};

// The label's top-left for an edit at `edit`, a label of `label` size and the edit's text
// baseline (offset from its top).
TPoint ControlLabelPlacement(const TRect& edit, TSize label, const TControlLabelLocationOx& location,
                             int textBaseline);

// ---- Edit image ----

struct TEditImageOx {
  TImageList* Images = nullptr;
  int ImageIndex = -1;
  bool UseImageHeight = true;
  bool Visible = false;
  int Width = 0;
};

// ImageIndex, or a numeric value rounded; a value beyond the int range, or NaN, gives ImageIndex.
int EditImageIndex(const TVariant& value, int imageIndex);

// ---- Placeholder and required mark ----

class TControlEmptyDataInfoOx {
 public:
  const String& Text() const { return text_; }
  void SetText(const String& t) { text_ = t; }
  // The control's alignment unless set.
  TAlignment Alignment(TAlignment controlAlignment) const { return alignment_.value_or(controlAlignment); }
  void SetAlignment(TAlignment a) { alignment_ = a; }
  // clNone: the control's background.
  TColor Color() const { return color_; }
  void SetColor(TColor c) { color_ = c; }
  // The control's font (name, size, charset) in silver italic, until a font is set here.
  TFontData Font(const TFontData& controlFont) const;
  void SetFont(const TFontData& font) { font_ = font; }
  // Whether there is anything to draw: a text or a colour.
  bool Wanted() const { return !text_.empty() || color_ != clNone; }

 private:
  String text_;
  std::optional<TAlignment> alignment_;
  TColor color_ = clNone;
  std::optional<TFontData> font_;
};

// Fills the text area (with the placeholder's colour, else the control's) and draws the text.
void DrawEmptyDataInfo(TCanvas& canvas, const TRect& textArea, const TControlEmptyDataInfoOx& info,
                       const TFontData& controlFont, TColor controlColor, TAlignment controlAlignment,
                       bool rightToLeft);

// The red dotted line under the text of an empty required field: left + 2 to right - 3 on the
// bottom row of the client area.
void DrawRequiredMark(TCanvas& canvas, const TRect& client);

}  // namespace ox
