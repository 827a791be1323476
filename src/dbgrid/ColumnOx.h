// Columns of the data grid. TAxisBarOx is a bar bound to a dataset field by name with everything
// that decides how the field is shown: appearance, value lists, check boxes, images, look-up and
// drop-down settings, and the value logic (display text, image index, check-box state, writing
// values back). TColumnOx adds what only a horizontal column has: its width and limits, auto-fit
// participation and footers. TDBGridColumnOx is the class the data grid creates.
//
// Assigned values: setting a look-and-feel property adds its member to AssignedValues(); while a
// member is absent the property reads its inherited value (the field, the grid or the grid's
// ColumnDefValues), so changing the grid changes every column that did not set its own value.
// Property bodies are in ColumnOx.cpp, the value logic in ColumnOxValues.cpp.
#pragma once
#include <functional>
#include <memory>

#include "orvex/dbgrid/FollowingFontOx.h"
#include "orvex/dbgrid/ColumnEditSettingsOx.h"
#include "orvex/dbgrid/ColumnFooterOx.h"
#include "orvex/dbgrid/ColumnTitleOx.h"
#include "orvex/dbgrid/DBGridOxHints.h"
#include "orvex/dbgrid/DBGridTypesOx.h"
#include "orvex/editors/DropDownFormOx.h"
#include "orvex/grids/GridTypesOx.h"
#include "orvex/platform/core/Collection.h"
#include "orvex/platform/core/DynVars.h"
#include "orvex/platform/core/Strings.h"
#include "orvex/platform/core/Variant.h"
#include "orvex/platform/db/FieldType.h"
#include "orvex/platform/gui/Control.h"
#include "orvex/platform/gui/Graphics.h"

namespace ox {

class IColumnsOwnerOx;
class TColCellParamsOx;
class TColumnDefValuesOx;
class TDataSet;
class TField;
class TGridAxisBarsOx;
class TImageList;
class TPopupMenu;

class TAxisBarOx;

using TColumnGetCellParamsEvent =
    std::function<void(TAxisBarOx* sender, bool editMode, TColCellParamsOx& params)>;
// `text` and `value` hold what is about to be written; the handler may change them, choose which
// one is used, or write itself and set `handled`.
using TColumnUpdateDataEvent =
    std::function<void(TAxisBarOx* sender, String& text, TVariant& value, bool& useText, bool& handled)>;
using TColumnNotInListEvent = std::function<void(TAxisBarOx* sender, const String& newText, bool& recheckInList)>;
using TColumnButtonClickEvent = std::function<void(TAxisBarOx* sender, bool& handled)>;
// A press on the column's own edit button; topButton is the upper half of an up/down button.
using TColumnButtonDownEvent =
    std::function<void(TAxisBarOx* sender, bool topButton, bool& autoRepeat, bool& handled)>;
using TColumnCellDataLinkClickEvent = std::function<void(TObject* grid, TAxisBarOx* column)>;
using TColumnGetHideDuplicatesValueEvent = std::function<void(TAxisBarOx* sender, TVariant& value)>;
// Called with the grid as sender after the grid's own OnAdvDrawDataCell left the cell unprocessed;
// true `processed` skips the default drawing.
using TColumnAdvDrawDataCellEvent =
    std::function<void(TObject* grid, TGridCoord cell, TGridCoord areaCell, TAxisBarOx* column, const TRect& rect,
                       TColCellParamsOx& params, bool& processed)>;

class TAxisBarOx : public TCollectionItem {
 public:
  OX_CLASS_NAME(TAxisBarOx)
  explicit TAxisBarOx(TCollection* collection = nullptr);
  ~TAxisBarOx() override;

  // The grid of the collection; nullptr for a column outside a grid.
  IColumnsOwnerOx* Grid() const;
  TGridAxisBarsOx* Bars() const;
  // The grid's ColumnDefValues; nullptr without a grid.
  const TColumnDefValuesOx* DefValues() const;
  String DisplayName() const override;

  // ---- binding ----
  const String& FieldName() const { return fieldName_; }
  void SetFieldName(const String& name);
  // The field of the grid's dataset named FieldName (compared without case), resolved when asked
  // and dropped when the field goes away; nullptr when unbound.
  TField* Field() const;
  // The field's dataset when it is open; nullptr otherwise.
  TDataSet* ActiveDataSet() const;

  // Resolves the field once and answers Field() with it until the scope ends: filling one
  // cell asks for the field a dozen times. The weak reference still drops a field that goes
  // away, and SetFieldName ends the pin at once.
  class TFieldPinOx {
   public:
    explicit TFieldPinOx(const TAxisBarOx& bar) : bar_(bar), outer_(bar.fieldPinned_) { bar.PinField(); }
    ~TFieldPinOx() { bar_.fieldPinned_ = outer_ && bar_.fieldPinned_; }
    TFieldPinOx(const TFieldPinOx&) = delete;
    TFieldPinOx& operator=(const TFieldPinOx&) = delete;

   private:
    const TAxisBarOx& bar_;
    bool outer_;
  };

  // ---- assigned values ----
  TAxisBarOxValues AssignedValues() const { return assigned_; }
  bool IsAssigned(TAxisBarOxValue value) const { return assigned_.Contains(value); }
  // Forgets every assigned value (the title's included), so the column follows its grid again.
  virtual void RestoreDefaults();

  // ---- inherited look and behaviour ----
  // The field's alignment; left when unbound.
  TAlignment Alignment() const;
  void SetAlignment(TAlignment value);
  // The grid's Color (clWindow without a grid); an assigned clDefault reads the same.
  TColor Color() const;
  void SetColor(TColor value);
  // The grid's Font (copied into this font object while unassigned); changing the returned font
  // assigns it.
  TFont& Font();
  const TFont& Font() const;
  void SetFont(const TFont& font);
  // True when the grid or the field is read-only.
  bool ReadOnly() const;
  void SetReadOnly(bool value);
  // True for a Boolean field.
  bool Checkboxes() const;
  void SetCheckboxes(bool value);
  // True unless the display kind is a key image list, check boxes or graphic data.
  bool TextEditing() const;
  // The same for a column of type `kind` (GetColumnType()), when the caller has it already.
  bool TextEditing(TAxisBarOxType kind) const;
  void SetTextEditing(bool value);
  bool EndEllipsis() const;
  void SetEndEllipsis(bool value);
  bool AutoDropDown() const;
  void SetAutoDropDown(bool value);
  bool DblClickNextVal() const;
  void SetDblClickNextVal(bool value);
  bool ToolTips() const;
  void SetToolTips(bool value);
  bool DropDownSizing() const;
  void SetDropDownSizing(bool value);
  bool DropDownShowTitles() const;
  void SetDropDownShowTitles(bool value);
  TTextLayoutOx Layout() const;
  void SetLayout(TTextLayoutOx value);
  bool HighlightRequired() const;
  void SetHighlightRequired(bool value);
  bool AlwaysShowEditButton() const;
  void SetAlwaysShowEditButton(bool value);
  bool WordWrap() const;
  void SetWordWrap(bool value);
  TBiDiMode BiDiMode() const;
  void SetBiDiMode(TBiDiMode value);
  TImeModeOx ImeMode() const;
  void SetImeMode(TImeModeOx value);
  String ImeName() const;
  void SetImeName(const String& value);
  // The look-up field's result field while unassigned.
  String LookupDisplayFields() const;
  void SetLookupDisplayFields(const String& value);

  // ---- fixed-default settings ----
  bool Visible() const { return visible_; }
  void SetVisible(bool value);
  const String& DisplayFormat() const { return displayFormat_; }
  void SetDisplayFormat(const String& value);
  const String& EditMask() const { return editMask_; }
  void SetEditMask(const String& value);
  // Stored values and the texts shown for them, line by line.
  TStringList& KeyList() { return keyList_; }
  const TStringList& KeyList() const { return keyList_; }
  TStringList& PickList() { return pickList_; }
  const TStringList& PickList() const { return pickList_; }
  // The PickList entry or image shown for a value not in KeyList; -1 = none.
  int NotInKeyListIndex() const { return notInKeyListIndex_; }
  void SetNotInKeyListIndex(int value);
  TImageList* ImageList() const;
  void SetImageList(TImageList* images);
  bool ShowImageAndText() const { return showImageAndText_; }
  void SetShowImageAndText(bool value);
  double Increment() const { return increment_; }
  void SetIncrement(double value);
  TCellButtonStyleOx ButtonStyle() const { return buttonStyle_; }
  void SetButtonStyle(TCellButtonStyleOx value);
  TColumnButtonOx& EditButton() { return *editButton_; }
  const TColumnButtonOx& EditButton() const { return *editButton_; }
  TColumnButtonsOx& EditButtons() { return *editButtons_; }
  const TColumnButtonsOx& EditButtons() const { return *editButtons_; }
  TColumnButtonsOx& CellButtons() { return *cellButtons_; }
  const TColumnButtonsOx& CellButtons() const { return *cellButtons_; }
  int DropDownRows() const { return dropDownRows_; }
  void SetDropDownRows(int value);
  // 0 = the column's width.
  int DropDownWidth() const { return dropDownWidth_; }
  void SetDropDownWidth(int value);
  TColumnDropDownBoxOx& DropDownBox() { return *dropDownBox_; }
  const TColumnDropDownBoxOx& DropDownBox() const { return *dropDownBox_; }
  TColumnDropDownSpecRowOx& DropDownSpecRow() { return *dropDownSpecRow_; }
  const TColumnDropDownSpecRowOx& DropDownSpecRow() const { return *dropDownSpecRow_; }
  TColumnLookupParamsOx& LookupParams() { return *lookupParams_; }
  const TColumnLookupParamsOx& LookupParams() const { return *lookupParams_; }
  bool LimitTextToListValues() const { return limitTextToListValues_; }
  void SetLimitTextToListValues(bool value);
  bool CaseInsensitiveTextSearch() const { return caseInsensitiveTextSearch_; }
  void SetCaseInsensitiveTextSearch(bool value);
  bool CellDataIsLink() const { return cellDataIsLink_; }
  void SetCellDataIsLink(bool value);
  bool HideDuplicates() const { return hideDuplicates_; }
  void SetHideDuplicates(bool value);
  TPopupMenu* PopupMenu() const;
  void SetPopupMenu(TPopupMenu* menu);
  TDynVarsOx& DynProps() { return *dynProps_; }
  const TDynVarsOx& DynProps() const { return *dynProps_; }
  std::intptr_t Tag() const { return tag_; }
  void SetTag(std::intptr_t value) { tag_ = value; }
  TColumnTitleOx& Title() { return *title_; }
  const TColumnTitleOx& Title() const { return *title_; }
  // A stored column is defined by the application; the collection is customised exactly when its
  // first column is stored.
  bool Stored() const { return stored_; }
  void SetStored(bool value);

  // ---- value logic (ColumnOxValues.cpp) ----
  TAxisBarOxType GetColumnType() const;
  // The bound field is a look-up field, or LookupParams are complete.
  bool IsLookup() const;
  // The look-up definition of a look-up column (ColumnOxLookup.cpp); empty for other columns.
  TColumnLookupDefOx LookupDefinition() const;
  // Writes a list key (an array for several key fields, null to clear them) into the record's
  // key fields through OnUpdateData, putting the dataset into edit first.
  void SetLookupKeyValue(const TVariant& key);
  // The text a cell shows for the current record; empty when the dataset is closed.
  String DisplayText() const;
  // The text put into the in-place editor.
  String EditText() const;
  String GetTextValue(bool isDisplayText) const { return isDisplayText ? DisplayText() : EditText(); }
  // The value the in-place editor starts with: the field's value, or the shown text for columns
  // whose text comes from a list.
  TVariant EditValue() const;
  // Puts the dataset into edit mode when it browses and writes the value; list columns write the
  // KeyList entry of the PickList text. Raises EInvalidOperation when the column cannot modify.
  void SetValueAsText(const String& text);
  void SetValueAsVariant(const TVariant& value);
  void ClearValue();
  // A bound, not read-only column over a field and dataset that can be modified.
  bool CanModify() const;
  // Whether typing `key` can change the value (false for read-only columns, and for text typed
  // into a column that does not accept text).
  bool CanEditAcceptKey(char32_t key) const;
  // -1 when unbound or closed; the value's place in KeyList, else in PickList, else a numeric
  // value itself (checked against the image list); a miss becomes NotInKeyListIndex.
  int GetImageIndex() const;
  TCheckBoxState CheckboxState() const;
  void SetCheckboxState(TCheckBoxState state);
  // Unchecked from checked, checked from anything else.
  void ToggleCheckbox();
  bool GetCellDataIsLink() const { return cellDataIsLink_ && Field() != nullptr; }
  // A link column that shows images: the image is what is clicked.
  bool GetCellImageIsLink() const {
    return GetCellDataIsLink() && GetColumnType() == TAxisBarOxType::ctKeyImageList;
  }
  // The value parts of a cell's parameters for the current record: text, image, check box,
  // alignment, whether typed text is taken and whether the cell is read-only.
  void FillColCellParams(TColCellParamsOx& params) const;
  // The clipboard holds the editor's text of the value, so pasting it back gives the same value.
  void CopyValueToClipboard() const;
  // Copies, then clears; a column that cannot modify raises and leaves the clipboard alone.
  void CutValueToClipboard();
  void PasteValueFromClipboard();
  // The height the current record's cell needs: its text wrapped in the column's width when
  // WordWrap is on (one line otherwise), plus the grid's row margin.
  int CalcRowHeight() const;
  // Whether a cell `textHeight` pixels high wraps its text: WordWrap is on and a second line fits.
  bool CurLineWordWrap(int textHeight) const;
  // Whether the cell of the current record shows the required mark: HighlightRequired is on, the
  // dataset is editing or inserting, the field is required and null; OnCheckDrawRequiredState
  // has the last word.
  bool RequiredMarkShown() const;
  // Opens the column's drop-down list in its grid; raises when the column has none.
  void DropDown();
  // Width of the in-place editor's main button when it shows, and of all its buttons.
  int EditButtonWidth() const;
  int EditButtonsWidth() const;

  void Assign(const TPersistent& source) override;

  // ---- events ----
  TColumnGetCellParamsEvent OnGetCellParams;
  TColumnUpdateDataEvent OnUpdateData;
  TColumnNotInListEvent OnNotInList;
  TColumnButtonClickEvent OnEditButtonClick;
  // After the button's own OnDown left the press unhandled; handling it keeps the button's
  // drop-down form and list from opening.
  TColumnButtonDownEvent OnEditButtonDown;
  // The drop-down forms of the column's buttons; the editControl argument is the column.
  TOpenDropDownFormEventOx OnOpenDropDownForm;
  TCloseDropDownFormEventOx OnCloseDropDownForm;
  TColumnCellDataLinkClickEvent OnCellDataLinkClick;
  TColumnGetHideDuplicatesValueEvent OnGetHideDuplicatesValue;
  TColumnAdvDrawDataCellEvent OnAdvDrawDataCell;
  std::function<void(TAxisBarOx* sender, bool& drawState)> OnCheckDrawRequiredState;
  // After the grid's events of the same name (DBGridOxHints.h).
  TDBGridHintShowPauseEvent OnHintShowPause;
  TDBGridDataHintShowEvent OnDataHintShow;

 protected:
  friend class TColumnTitleOx;
  friend class TColumnFooterOx;
  // Adds the member and reports a repaint (or a layout change for layout values).
  void AssignValue(TAxisBarOxValue value, bool layout = false);
  // A visibility, width or field change: the grid rebuilds its layout.
  void LayoutChanged();
  // A change that only needs a repaint.
  void AppearanceChanged();
  // The check-box or key text of the current value.
  String FieldText() const;

 private:
  void RefreshDefaultFont() const;
  // Writes a value through OnUpdateData and the field, putting the dataset into edit first.
  void WriteValue(const String& text, const TVariant& value, bool useText);
  // A look-up column's text: the key of the list record showing it is written.
  void SetLookupText(const String& text);

  void PinField() const;

  String fieldName_;
  mutable TWeakRef field_;  // the resolved field, re-checked on every use unless pinned
  mutable bool fieldPinned_ = false;
  // The collection Bars() last cast and its result: every property read asks for the grid, and a
  // dynamic_cast per read was most of the cost of reading a cell.
  mutable const TCollection* castCollection_ = nullptr;
  mutable TGridAxisBarsOx* castBars_ = nullptr;
  TAxisBarOxValues assigned_;
  TAlignment alignment_ = TAlignment::taLeftJustify;
  TColor color_ = clWindow;
  TFollowingFontOx font_;
  bool readOnly_ = false;
  bool checkboxes_ = false;
  bool textEditing_ = true;
  bool endEllipsis_ = false;
  bool autoDropDown_ = false;
  bool dblClickNextVal_ = false;
  bool toolTips_ = false;
  bool dropDownSizing_ = false;
  bool dropDownShowTitles_ = false;
  TTextLayoutOx layout_ = TTextLayoutOx::tlTop;
  bool highlightRequired_ = false;
  bool alwaysShowEditButton_ = false;
  bool wordWrap_ = false;
  TBiDiMode biDiMode_ = TBiDiMode::bdLeftToRight;
  TImeModeOx imeMode_ = TImeModeOx::imDontCare;
  String imeName_;
  String lookupDisplayFields_;

  bool visible_ = true;
  String displayFormat_;
  String editMask_;
  TStringList keyList_;
  TStringList pickList_;
  int notInKeyListIndex_ = -1;
  TWeakRef imageList_;
  bool showImageAndText_ = false;
  double increment_ = 0;
  TCellButtonStyleOx buttonStyle_ = TCellButtonStyleOx::cbsAuto;
  std::unique_ptr<TColumnButtonOx> editButton_;
  std::unique_ptr<TColumnButtonsOx> editButtons_;
  std::unique_ptr<TColumnButtonsOx> cellButtons_;
  int dropDownRows_ = 7;
  int dropDownWidth_ = 0;
  std::unique_ptr<TColumnDropDownBoxOx> dropDownBox_;
  std::unique_ptr<TColumnDropDownSpecRowOx> dropDownSpecRow_;
  std::unique_ptr<TColumnLookupParamsOx> lookupParams_;
  bool limitTextToListValues_ = false;
  bool caseInsensitiveTextSearch_ = true;
  bool cellDataIsLink_ = false;
  bool hideDuplicates_ = false;
  TWeakRef popupMenu_;
  std::unique_ptr<TDynVarsOx> dynProps_;
  std::intptr_t tag_ = 0;
  bool stored_ = true;
  std::unique_ptr<TColumnTitleOx> title_;
};

class TSTColumnFilterOx;

class TColumnOx : public TAxisBarOx {
 public:
  OX_CLASS_NAME(TColumnOx)
  explicit TColumnOx(TCollection* collection = nullptr);
  ~TColumnOx() override;

  // Unassigned: Field.DisplayWidth × (width of "0" − overhang) + overhang + 4 in the column font;
  // the grid's default column width when unbound; 64 without a grid.
  int Width() const;
  void SetWidth(int value);
  // The width an unassigned Width reads.
  int DefaultWidth() const;
  // Width plus the extra width the grid adds to the first visible column for tree lines.
  int FullWidth() const;
  // Limits for width fitting; 0 = none.
  int MinWidth() const { return minWidth_; }
  void SetMinWidth(int value);
  int MaxWidth() const { return maxWidth_; }
  void SetMaxWidth(int value);
  bool AutoFitColWidth() const { return autoFitColWidth_; }
  void SetAutoFitColWidth(bool value);
  // The width auto-fit scales from; -1 until auto-fit first sees the column, and again after the
  // application sets Width.
  int InitWidth() const { return initWidth_; }

  TColumnFooterOx& Footer() { return *footer_; }
  const TColumnFooterOx& Footer() const { return *footer_; }
  TColumnFootersOx& Footers() { return *footers_; }
  const TColumnFootersOx& Footers() const { return *footers_; }
  // The footer of footer row `row`: Footers[row] once Footers has items (nullptr past its end),
  // else Footer for row 0 and nullptr below it.
  TColumnFooterOx* UsedFooter(int row);
  // Sum and average need a numeric field.
  bool CanApplyAggregateFunction() const;
  // The column's filter-row condition (DBGridOxFilterRow.cpp).
  TSTColumnFilterOx& STFilter() const;

  // Sets the width that shows the title and the widest value of every record (see
  // TDBGridColumnsOx::OptimizeColsWidth), within the grid centre's
  // ColWidthsOptimizationMaxWaitingTime.
  void OptimizeWidth();

  void RestoreDefaults() override;
  void Assign(const TPersistent& source) override;

 private:
  friend class TDBGridColumnsOx;
  // Width changes made by fitting: no assignment, no layout notification, InitWidth kept. The
  // assigned width stays beside it, so it is what the next fit starts from once forgotten.
  void SetFittedWidth(int value) { fittedWidth_ = value; }

  int width_ = 0;
  int fittedWidth_ = -1;  // -1: not fitted
  int minWidth_ = 0;
  int maxWidth_ = 0;
  bool autoFitColWidth_ = true;
  int initWidth_ = -1;
  bool notInWidthRange_ = false;
  std::unique_ptr<TColumnFooterOx> footer_;
  std::unique_ptr<TColumnFootersOx> footers_;
  mutable std::unique_ptr<TSTColumnFilterOx> stFilter_;  // made on first use
};

class TDBGridColumnOx : public TColumnOx {
 public:
  OX_CLASS_NAME(TDBGridColumnOx)
  explicit TDBGridColumnOx(TCollection* collection = nullptr) : TColumnOx(collection) {}
};

}  // namespace ox
