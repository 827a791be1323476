// What the data grid's cell hints hand to their events: the grid and its columns raise
// OnHintShowPause when the mouse comes to rest on a new data cell (the pause before the hint,
// negative for none) and OnDataHintShow when the pause is over (the text and where it shows).
// The grid's handler runs first; `processed` there skips the column's. The grid's own text is the
// cell's text when the column's ToolTips is on and the text does not fit in the cell.
#pragma once
#include <functional>

#include "orvex/grids/GridTypesOx.h"
#include "orvex/platform/core/Strings.h"
#include "orvex/platform/gui/Graphics.h"

namespace ox {

class TAxisBarOx;
class TObject;

struct TDBGridCellHintParamsOx {
  String HintStr;    // empty: no hint
  TPoint HintPos;    // client point of the hint window's top left
  TRect CursorRect;  // the cell, in client coordinates
};

// `processed` true: the handler took the hint over (the grid shows nothing of its own).
using TDBGridDataHintShowEvent =
    std::function<void(TObject* grid, TPoint cursorPos, TGridCoord cell, TPoint inCellCursorPos, TAxisBarOx* column,
                       TDBGridCellHintParamsOx& params, bool& processed)>;
using TDBGridHintShowPauseEvent =
    std::function<void(TObject* grid, TPoint cursorPos, TGridCoord cell, TPoint inCellCursorPos, TAxisBarOx* column,
                       int& hintPause, bool& processed)>;

}  // namespace ox
