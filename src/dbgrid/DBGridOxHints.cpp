// TCustomDBGridOx: hints over data cells. The mouse resting on a data cell starts a pause
// (OnHintShowPause may change it); when it is over the cell's hint is worked out
// (OnDataHintShow may change or take it over) and shown in the platform's hint window. Moving
// to another cell, leaving the grid or pressing a button hides it. The event types are in
// DBGridOxHints.h.
#include "orvex/dbgrid/DBGridOxHints.h"

#include <algorithm>

#include "orvex/dbgrid/DBGridOx.h"
#include "orvex/platform/gui/Application.h"
#include "orvex/platform/gui/Canvas.h"
#include "orvex/platform/gui/Timer.h"

namespace ox {

void TCustomDBGridOx::CancelCellHint() {
  hintTimer_->SetEnabled(false);
  hintCell_ = {-1, -1};
  if (!shownHint_.empty()) {
    shownHint_.clear();
    ShowHintText(String(), {});
  }
}

void TCustomDBGridOx::UpdateCellHint(int x, int y) {
  const TGridCoord cell = MouseCoord(x, y);
  TColumnOx* column = cell.X >= indicatorOffset_ ? ColumnOfCol(cell.X) : nullptr;
  if (!column || !DataRowExists(DataRowOfRow(cell.Y))) return CancelCellHint();
  hintMouse_ = {x, y};
  if (cell == hintCell_) return;
  CancelCellHint();
  hintCell_ = cell;
  const TRect r = CellRect(cell.X, cell.Y);
  const TPoint inCell{x - r.Left, y - r.Top};
  int pause = kHintPause;
  bool processed = false;
  if (OnHintShowPause) OnHintShowPause(this, hintMouse_, cell, inCell, column, pause, processed);
  if (!processed && column->OnHintShowPause) column->OnHintShowPause(this, hintMouse_, cell, inCell, column, pause, processed);
  if (pause < 0) return;  // no hint for this cell
  hintTimer_->SetInterval(std::max(1, pause));
  hintTimer_->SetEnabled(true);
}

void TCustomDBGridOx::CellHintTick() {
  hintTimer_->SetEnabled(false);
  try {
    const TGridCoord cell = hintCell_;
    TColumnOx* column = cell.X >= indicatorOffset_ ? ColumnOfCol(cell.X) : nullptr;
    const int dataRow = DataRowOfRow(cell.Y);
    TColCellParamsOx params;
    if (!column || !ReadDataCellParams(*column, dataRow, params)) return;
    TDBGridCellHintParamsOx hint;
    hint.CursorRect = CellRect(cell.X, cell.Y);
    hint.HintPos = {hint.CursorRect.Left, hint.CursorRect.Bottom};
    // The grid's own hint: a cut text, for columns that ask for it.
    if (column->ToolTips() && !params.Text().empty()) {
      TCanvas& canvas = Canvas();
      canvas.Font().Assign(params.Font());
      if (canvas.TextWidth(params.Text()) > hint.CursorRect.Width() - 2 * params.XFrameOffs()) hint.HintStr = params.Text();
    }
    const TPoint inCell{hintMouse_.X - hint.CursorRect.Left, hintMouse_.Y - hint.CursorRect.Top};
    bool processed = false;
    if (OnDataHintShow) OnDataHintShow(this, hintMouse_, cell, inCell, column, hint, processed);
    if (!processed && column->OnDataHintShow) column->OnDataHintShow(this, hintMouse_, cell, inCell, column, hint, processed);
    if (processed || hint.HintStr.empty()) return;
    shownHint_ = hint.HintStr;
    ShowHintText(hint.HintStr, hint.HintPos);
  } catch (...) {
    Application().HandleException(this);
  }
}

}  // namespace ox
