// TColCellParamsOx: the drawing parameters of one data cell, filled by the grid's cell-parameter
// pipeline (the draw style, the grid's OnGetCellParams, the column's OnGetCellParams) and read by
// the default drawing, by export and by printing. The grid keeps one instance and reuses it for
// every cell, so handlers must not keep references to it past their call.
#pragma once
#include <cstdint>

#include "orvex/dbgrid/DBGridTypesOx.h"
#include "orvex/platform/db/FieldType.h"
#include "orvex/platform/core/Set.h"
#include "orvex/platform/gui/Graphics.h"

namespace ox {

enum class TGridDrawStateItem { gdSelected, gdFocused, gdCurrent, gdFixed, gdRowSelected, gdHotTrack, gdPressed };
using TGridDrawState = TSet<TGridDrawStateItem, 8>;

class TAxisColCellParamsOx {
 public:
  TAxisColCellParamsOx() = default;
  virtual ~TAxisColCellParamsOx() = default;
  TAxisColCellParamsOx(const TAxisColCellParamsOx&) = delete;
  TAxisColCellParamsOx& operator=(const TAxisColCellParamsOx&) = delete;

  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment v) { alignment_ = v; }
  TColor Background() const { return background_; }
  void SetBackground(TColor v) { background_ = v; }
  // The cell draws as empty space in the fixed colour.
  bool BlankCell() const { return blankCell_; }
  void SetBlankCell(bool v) { blankCell_ = v; }
  const TRect& CellRect() const { return cellRect_; }
  void SetCellRect(const TRect& v) { cellRect_ = v; }
  TCheckBoxState CheckboxState() const { return checkboxState_; }
  void SetCheckboxState(TCheckBoxState v) { checkboxState_ = v; }
  std::int32_t Col() const { return col_; }
  void SetCol(std::int32_t v) { col_ = v; }
  std::int32_t Row() const { return row_; }
  void SetRow(std::int32_t v) { row_ = v; }
  bool DrawCellByThemes() const { return drawCellByThemes_; }
  void SetDrawCellByThemes(bool v) { drawCellByThemes_ = v; }
  TFont& Font() { return font_; }
  const TFont& Font() const { return font_; }
  // -1: no image.
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int v) { imageIndex_ = v; }
  bool ImageIsLink() const { return imageIsLink_; }
  void SetImageIsLink(bool v) { imageIsLink_ = v; }
  bool TextIsLink() const { return textIsLink_; }
  void SetTextIsLink(bool v) { textIsLink_ = v; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v) { readOnly_ = v; }
  TGridDrawState State() const { return state_; }
  void SetState(TGridDrawState v) { state_ = v; }
  // The selection colours are not applied to this cell.
  bool SuppressActiveCellColor() const { return suppressActiveCellColor_; }
  void SetSuppressActiveCellColor(bool v) { suppressActiveCellColor_ = v; }
  const String& Text() const { return text_; }
  void SetText(const String& v) { text_ = v; }
  bool TextEditing() const { return textEditing_; }
  void SetTextEditing(bool v) { textEditing_ = v; }

  // Read-only: set by the grid before the callbacks run.
  bool The3DRect() const { return the3DRect_; }
  int XFrameOffs() const { return xFrameOffs_; }
  int YFrameOffs() const { return yFrameOffs_; }
  // Index of the column in the grid's Columns.
  int AxisBarIndex() const { return axisBarIndex_; }

  // Puts every value back to its start value (the font is left for the caller to set).
  void Reset();

  // Internal flags of the drawing code.
  bool FHighlight = false;
  bool FIsCellFilled = false;
  bool FCellBackgroundDrawnByThemed = false;

 protected:
  friend class TCustomDBGridOx;
  TAlignment alignment_ = TAlignment::taLeftJustify;
  TColor background_ = clWindow;
  bool blankCell_ = false;
  TRect cellRect_;
  TCheckBoxState checkboxState_ = TCheckBoxState::cbUnchecked;
  std::int32_t col_ = -1;
  std::int32_t row_ = -1;
  bool drawCellByThemes_ = false;
  TFont font_;
  int imageIndex_ = -1;
  bool imageIsLink_ = false;
  bool textIsLink_ = false;
  bool readOnly_ = false;
  TGridDrawState state_;
  bool suppressActiveCellColor_ = false;
  String text_;
  bool textEditing_ = true;
  bool the3DRect_ = false;
  int xFrameOffs_ = 2;
  int yFrameOffs_ = 2;
  int axisBarIndex_ = -1;
};

class TColCellParamsOx : public TAxisColCellParamsOx {};

}  // namespace ox
