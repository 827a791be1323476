// Enumerations and option sets of the data grid's column model: which column values were set by
// the application (the rest are inherited), the display kinds a column can take, check-box
// states, text placement, sort markers, footer kinds and the state of the column collection.
// Kept apart from the classes so that export, printing and settings can name them cheaply.
#pragma once
#include "orvex/platform/core/Set.h"

namespace ox {

// Members of a column's assigned-value set. A member is present once the application set the
// property; an absent member makes the property read its inherited value.
enum class TAxisBarOxValue {
  cvColor,
  cvWidth,
  cvFont,
  cvAlignment,
  cvReadOnly,
  cvTitleColor,
  cvTitleCaption,
  cvTitleAlignment,
  cvTitleFont,
  cvTitleButton,
  cvTitleEndEllipsis,
  cvTitleToolTips,
  cvTitleOrientation,
  cvImeMode,
  cvImeName,
  cvWordWrap,
  cvLookupDisplayFields,
  cvCheckboxes,
  cvAlwaysShowEditButton,
  cvEndEllipsis,
  cvAutoDropDown,
  cvDblClickNextVal,
  cvToolTips,
  cvDropDownSizing,
  cvDropDownShowTitles,
  cvLayout,
  cvHighlightRequired,
  cvBiDiMode,
  cvTextEditing,
  // Not a published member: the title's ShowImageAndText, which the title defaults also supply.
  cvTitleShowImageAndText,
};
using TAxisBarOxValues = TSet<TAxisBarOxValue, 32>;

enum class TColumnFooterValue { cvFooterAlignment, cvFooterFont, cvFooterColor, cvFooterToolTips };
using TColumnFooterValues = TSet<TColumnFooterValue, 8>;

// How a column shows its value, decided per column in the order of precedence of
// TAxisBarOx::GetColumnType.
enum class TAxisBarOxType {
  ctCommon,
  ctPickList,
  ctLookupField,
  ctKeyImageList,
  ctKeyPickList,
  ctCheckboxes,
  ctGraphicData,
  ctDataList,
};

enum class TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

// Vertical text placement in a cell.
enum class TTextLayoutOx { tlTop, tlCenter, tlBottom };

enum class TTextOrientationOx { tohHorizontal, tohVertical };

enum class TSortMarkerOx { smNoneOx, smDownOx, smUpOx };
// How a title's sort marker is drawn. Default: the theme's look while themes are on, else classic.
enum class TSortMarkerStyleOx { smstDefaultOx, smstClassicOx, smst3DFrameOx, smstFrameOx, smstSolidOx, smstThemeDefinedOx };

enum class TCellButtonStyleOx {
  cbsAuto,
  cbsEllipsis,
  cbsNone,
  cbsUpDown,
  cbsDropDown,
  cbsAltUpDown,
  cbsAltDropDown,
};

enum class TFooterValueType { fvtNon, fvtSum, fvtAvg, fvtCount, fvtFieldValue, fvtStaticText };

// csDefault: the columns were made from the dataset's fields and are made again when the
// fields change. csCustomized: the application defined them and they persist.
enum class TDBGridBarsState { csDefault, csCustomized };

enum class TEditButtonDrawBackTimeOx { edbtAlwaysOx, edbtNeverOx, edbtWhenHotOx };

enum class TImeModeOx {
  imDisable,
  imClose,
  imOpen,
  imDontCare,
  imSAlpha,
  imAlpha,
  imHira,
  imSKata,
  imKata,
  imChinese,
  imSHanguel,
  imHanguel,
};

}  // namespace ox
