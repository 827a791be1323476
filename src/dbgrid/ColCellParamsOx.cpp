/*
 * Puts a cell's drawing and editing parameters back to fixed defaults, with -1 in the index
 * members and textEditing_ the one flag left true, so nothing set for an earlier cell remains in
 * them.
 */
#include "orvex/dbgrid/ColCellParamsOx.h"

namespace ox {

void TAxisColCellParamsOx::Reset() {
  alignment_ = TAlignment::taLeftJustify;
  background_ = clWindow;
  blankCell_ = false;
  cellRect_ = {};
  checkboxState_ = TCheckBoxState::cbUnchecked;
  col_ = row_ = -1;
  drawCellByThemes_ = false;
  imageIndex_ = -1;
  imageIsLink_ = textIsLink_ = readOnly_ = false;
  state_.Clear();
  suppressActiveCellColor_ = false;
  text_.clear();
  textEditing_ = true;
  the3DRect_ = false;
  xFrameOffs_ = yFrameOffs_ = 2;
  axisBarIndex_ = -1;
  FHighlight = FIsCellFilled = FCellBackgroundDrawnByThemed = false;
}

}  // namespace ox
