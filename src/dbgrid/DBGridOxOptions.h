// Option sets and the small settings objects of the data grid's display: the two option sets,
// the indicator column's options and parameters, the text shown over an empty dataset, the line
// and selection drawing parameters. Each settings object raises OnChange so the grid repaints.
#pragma once
#include <functional>

#include "orvex/platform/core/Set.h"
#include "orvex/platform/gui/Graphics.h"

namespace ox {

// In the paint code dgRowSelect makes every cell of the current row count as the current cell,
// while dgColLines and dgRowLines also decide the footer's lines until the footer parameters store
// their own.
enum class TDBGridOption {
  dgEditing,
  dgAlwaysShowEditor,
  dgTitles,
  dgIndicator,
  dgColumnResize,
  dgColLines,
  dgRowLines,
  dgTabs,
  dgRowSelect,
  dgAlwaysShowSelection,
  dgConfirmDelete,
  dgCancelOnExit,
  dgMultiSelect
};
using TDBGridOptions = TSet<TDBGridOption, 16>;

// dghFrozen3D and dghData3D never apply to the same cell: the paint code picks one of them by
// whether the column is frozen. dghShowRecNo and the indicator's gioShowRecNoOx each suffice to
// show record numbers, so hiding them means clearing both. dghExtendVertLines also puts a frame
// around the text over an empty dataset.
enum class TDBGridOxOption {
  dghFixed3D,
  dghFrozen3D,
  dghFooter3D,
  dghData3D,
  dghResizeWholeRightPart,
  dghHighlightFocus,
  dghClearSelection,
  dghFitRowHeightToText,
  dghAutoSortMarking,
  dghMultiSortMarking,
  dghEnterAsTab,
  dghTraceColSizing,
  dghIncSearch,
  dghPreferIncSearch,
  dghRowHighlight,
  dghDblClickOptimizeColWidth,
  dghDialogFind,
  dghRecordMoving,
  dghShowRecNo,
  dghColumnResize,
  dghColumnMove,
  dghAutoFitRowHeight,
  dghHotTrack,
  dghExtendVertLines
};
using TDBGridOxOptions = TSet<TDBGridOxOption, 32>;

// Left out here, and so off until set: dgAlwaysShowEditor, dgRowSelect, dgAlwaysShowSelection and
// dgMultiSelect.
inline TDBGridOptions DefaultDBGridOptions() {
  using O = TDBGridOption;
  return {O::dgEditing,     O::dgTitles, O::dgIndicator,      O::dgColumnResize, O::dgColLines,
          O::dgRowLines,    O::dgTabs,   O::dgConfirmDelete,  O::dgCancelOnExit};
}

// Of the four 3D options only dghFixed3D is on, so titles and indicator cells are bevelled by
// default while frozen, data and footer cells stay flat.
inline TDBGridOxOptions DefaultDBGridOxOptions() {
  using O = TDBGridOxOption;
  return {O::dghFixed3D,   O::dghHighlightFocus, O::dghClearSelection, O::dghDialogFind,
          O::dghColumnResize, O::dghColumnMove,  O::dghExtendVertLines};
}

// The parts share one narrow cell: the row marker stands at its left, the check box at its right,
// and the record number gets the width between them.
enum class TDBGridOxIndicatorOption { gioShowRowIndicatorOx, gioShowRecNoOx, gioShowRowselCheckboxesOx };
using TDBGridOxIndicatorOptions = TSet<TDBGridOxIndicatorOption, 8>;

enum class TCellFillStyleOx { cfstDefaultOx, cfstSolidOx, cfstGradientOx, cfstThemedOx };

// A settings object that tells its grid when something changed.
class TDBGridSettingsOx : public TPersistent {
 public:
  // Called after the field holds its new value, so a handler reads the new state; the sender is
  // the settings object itself. It may be left empty.
  std::function<void(TPersistent* sender)> OnChange;

 protected:
  // Assigning the value already held raises nothing. This spares needless repaints, and it also
  // stops a handler that writes the same value back from recursing.
  template <typename T>
  void Set(T& field, const T& value) {
    if (field == value) return;
    field = value;
    if (OnChange) OnChange(this);
  }
};

// A clDefault colour is kept as it is and resolved during painting, so it keeps following the
// grid's colours when those change later.
class TDBGridIndicatorParamsOx : public TDBGridSettingsOx {
 public:
  OX_CLASS_NAME(TDBGridIndicatorParamsOx)
  // clDefault: the grid's fixed colour.
  TColor Color() const { return color_; }
  void SetColor(TColor v) { Set(color_, v); }
  TCellFillStyleOx FillStyle() const { return fillStyle_; }
  void SetFillStyle(TCellFillStyleOx v) { Set(fillStyle_, v); }
  bool HorzLines() const { return horzLines_; }
  void SetHorzLines(bool v) { Set(horzLines_, v); }
  TColor HorzLineColor() const { return horzLineColor_; }
  void SetHorzLineColor(TColor v) { Set(horzLineColor_, v); }
  bool VertLines() const { return vertLines_; }
  void SetVertLines(bool v) { Set(vertLines_, v); }
  TColor VertLineColor() const { return vertLineColor_; }
  void SetVertLineColor(TColor v) { Set(vertLineColor_, v); }
  // Record numbers are written on every RecNoShowStep-th record; below 1 is taken as 1.
  int RecNoShowStep() const { return recNoShowStep_; }
  // The value is clamped before the comparison, so passing 0 while the step is 1 raises no change.
  // The lower bound matters because the indicator's painting takes a remainder by this step, and 0
  // would divide by zero.
  void SetRecNoShowStep(int v) { Set(recNoShowStep_, v < 1 ? 1 : v); }

 private:
  TColor color_ = clDefault;
  TCellFillStyleOx fillStyle_ = TCellFillStyleOx::cfstDefaultOx;
  // Can only take a line away: painting combines it with the grid's own decision, so true doesn't
  // force a line the grid has switched off.
  bool horzLines_ = true;
  TColor horzLineColor_ = clDefault;
  bool vertLines_ = true;
  TColor vertLineColor_ = clDefault;
  int recNoShowStep_ = 1;
};

// The footer rows' look and height. Lines follow the grid's dgRowLines/dgColLines until set;
// clDefault colours resolve in the grid (background: the grid's Color, lines: its dark line colour).
class TDBGridFooterParamsOx : public TDBGridSettingsOx {
 public:
  OX_CLASS_NAME(TDBGridFooterParamsOx)
  TColor Color() const { return color_; }
  void SetColor(TColor v) { Set(color_, v); }
  TCellFillStyleOx FillStyle() const { return fillStyle_; }
  void SetFillStyle(TCellFillStyleOx v) { Set(fillStyle_, v); }
  TColor HorzLineColor() const { return horzLineColor_; }
  void SetHorzLineColor(TColor v) { Set(horzLineColor_, v); }
  TColor VertLineColor() const { return vertLineColor_; }
  void SetVertLineColor(TColor v) { Set(vertLineColor_, v); }
  // The stored value, or `gridOption` (the grid's line option) while none is stored.
  bool HorzLines(bool gridOption) const { return horzLinesStored_ ? horzLines_ : gridOption; }
  // Even SetHorzLines(false) on a new object is a change: the lines go from following the grid to
  // being off for good.
  void SetHorzLines(bool v) { SetStored(horzLines_, horzLinesStored_, v); }
  bool HorzLinesStored() const { return horzLinesStored_; }
  // Passing false returns to the grid's option but keeps the value in horzLines_, so passing true
  // later brings that older value back.
  void SetHorzLinesStored(bool v) { Set(horzLinesStored_, v); }
  bool VertLines(bool gridOption) const { return vertLinesStored_ ? vertLines_ : gridOption; }
  void SetVertLines(bool v) { SetStored(vertLines_, vertLinesStored_, v); }
  bool VertLinesStored() const { return vertLinesStored_; }
  void SetVertLinesStored(bool v) { Set(vertLinesStored_, v); }
  // Both 0: rows as high as the footer font needs.
  int RowHeight() const { return rowHeight_; }
  // Negative heights are taken as 0, which means no fixed height.
  void SetRowHeight(int v) { Set(rowHeight_, v < 0 ? 0 : v); }
  int RowLines() const { return rowLines_; }
  void SetRowLines(int v) { Set(rowLines_, v < 0 ? 0 : v); }

 private:
  // Set can't do this job: the field starts as false, so a first SetHorzLines(false) would look
  // unchanged and the stored flag would never be raised. Here the call is skipped only when a
  // value is already stored and equal, and flag and value change together under a single
  // notification.
  void SetStored(bool& field, bool& stored, bool v) {
    if (stored && field == v) return;
    field = v;
    stored = true;
    if (OnChange) OnChange(this);
  }
  TColor color_ = clDefault;
  TCellFillStyleOx fillStyle_ = TCellFillStyleOx::cfstDefaultOx;
  TColor horzLineColor_ = clDefault;
  TColor vertLineColor_ = clDefault;
  // Not read until horzLinesStored_ is true; before that the getter answers with the grid's
  // option.
  bool horzLines_ = false;
  bool horzLinesStored_ = false;
  bool vertLines_ = false;
  bool vertLinesStored_ = false;
  int rowHeight_ = 0;
  int rowLines_ = 0;
};

// Holds switches only; each setter notifies through Set, and drawing and reacting to clicks are
// left to the grid.
class TDBGridOxIndicatorTitle : public TDBGridSettingsOx {
 public:
  OX_CLASS_NAME(TDBGridOxIndicatorTitle)
  bool ShowDropDownSign() const { return showDropDownSign_; }
  void SetShowDropDownSign(bool v) { Set(showDropDownSign_, v); }
  bool TitleButton() const { return titleButton_; }
  void SetTitleButton(bool v) { Set(titleButton_, v); }
  bool UseGlobalMenu() const { return useGlobalMenu_; }
  void SetUseGlobalMenu(bool v) { Set(useGlobalMenu_, v); }

 private:
  bool showDropDownSign_ = false;
  bool titleButton_ = false;
  bool useGlobalMenu_ = true;
};

// The text drawn over the data area of an open dataset without records.
class TGridEmptyDataInfoOx : public TDBGridSettingsOx {
 public:
  OX_CLASS_NAME(TGridEmptyDataInfoOx)
  TGridEmptyDataInfoOx();
  bool Active() const { return active_; }
  // Being active is not enough for the text to show: the grid also needs an open dataset with no
  // rows.
  void SetActive(bool v) { Set(active_, v); }
  // Empty: the library text "<No Records>".
  const String& Text() const { return text_; }
  void SetText(const String& v) { Set(text_, v); }
  // Setting the font clears ParentFont.
  TFont& Font() { return font_; }
  const TFont& Font() const { return font_; }
  bool ParentFont() const { return parentFont_; }
  // Changes the flag and notifies, but copies no font; the grid's font arrives with the next
  // ParentFontChanged.
  void SetParentFont(bool v) { Set(parentFont_, v); }
  // Follows the grid font while ParentFont is on.
  void ParentFontChanged(const TFont& gridFont);

 private:
  bool active_ = false;
  String text_;
  TFont font_;
  bool parentFont_ = true;
  // True only while ParentFontChanged copies the grid's font. Without it the font's change handler
  // would take that copy for a font set by the application and clear parentFont_, ending the
  // following after the first copy.
  bool syncing_ = false;
};

enum class TDBGridLinesColorSchemeOx { glcsDefaultOx, glcsClassicOx, glcsFlatOx, glcsThemedOx };
enum class TDrawEmptySpaceStyle { dessNonOx, dessSolidOx, dessGradiendOx };
enum class TDBGridHorzEmptySpaceStyleOx { deshNonOx, deshExtendTitleWideSpaceOx, deshExtendGridWideSpaceOx };

// The values are independent of each other: choosing a colour scheme leaves the single colours
// stored here as they were.
class TDBGridLineParamsOx : public TDBGridSettingsOx {
 public:
  OX_CLASS_NAME(TDBGridLineParamsOx)
  TDBGridLinesColorSchemeOx ColorScheme() const { return colorScheme_; }
  void SetColorScheme(TDBGridLinesColorSchemeOx v) { Set(colorScheme_, v); }
  TColor BrightColor() const { return brightColor_; }
  void SetBrightColor(TColor v) { Set(brightColor_, v); }
  TColor DarkColor() const { return darkColor_; }
  void SetDarkColor(TColor v) { Set(darkColor_, v); }
  TColor DataBoundaryColor() const { return dataBoundaryColor_; }
  void SetDataBoundaryColor(TColor v) { Set(dataBoundaryColor_, v); }
  // clDefault: the base grid's line colour.
  TColor DataHorzColor() const { return dataHorzColor_; }
  void SetDataHorzColor(TColor v) { Set(dataHorzColor_, v); }
  TColor DataVertColor() const { return dataVertColor_; }
  void SetDataVertColor(TColor v) { Set(dataVertColor_, v); }
  bool GridBoundaries() const { return gridBoundaries_; }
  void SetGridBoundaries(bool v) { Set(gridBoundaries_, v); }
  TDrawEmptySpaceStyle VertEmptySpaceStyle() const { return vertEmptySpaceStyle_; }
  void SetVertEmptySpaceStyle(TDrawEmptySpaceStyle v) { Set(vertEmptySpaceStyle_, v); }
  TDBGridHorzEmptySpaceStyleOx HorzEmptySpaceStyle() const { return horzEmptySpaceStyle_; }
  void SetHorzEmptySpaceStyle(TDBGridHorzEmptySpaceStyleOx v) { Set(horzEmptySpaceStyle_, v); }

 private:
  TDBGridLinesColorSchemeOx colorScheme_ = TDBGridLinesColorSchemeOx::glcsDefaultOx;
  TColor brightColor_ = clDefault;
  TColor darkColor_ = clDefault;
  TColor dataBoundaryColor_ = clDefault;
  TColor dataHorzColor_ = clDefault;
  TColor dataVertColor_ = clDefault;
  bool gridBoundaries_ = false;
  TDrawEmptySpaceStyle vertEmptySpaceStyle_ = TDrawEmptySpaceStyle::dessGradiendOx;
  TDBGridHorzEmptySpaceStyleOx horzEmptySpaceStyle_ = TDBGridHorzEmptySpaceStyleOx::deshNonOx;
};

enum class TGridSelectionDrawStyleOx { gsdsDefaultOx, gsdsClassicOx, gsdsGridThemedOx, gsdsListViewThemedOx };

class TGridSelectionDrawParamsOx : public TDBGridSettingsOx {
 public:
  OX_CLASS_NAME(TGridSelectionDrawParamsOx)
  TGridSelectionDrawStyleOx SelectionStyle() const { return style_; }
  void SetSelectionStyle(TGridSelectionDrawStyleOx v) { Set(style_, v); }
  bool DrawFocusFrame() const { return drawFocusFrame_; }
  void SetDrawFocusFrame(bool v) { Set(drawFocusFrame_, v); }

 private:
  TGridSelectionDrawStyleOx style_ = TGridSelectionDrawStyleOx::gsdsDefaultOx;
  // Has an effect only on the current cell of a focused grid; the frame is drawn after all other
  // parts of the cell.
  bool drawFocusFrame_ = true;
};

}  // namespace ox
