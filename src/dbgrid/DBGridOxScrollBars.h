// The data grid's two scroll-bar settings objects. They are the base grid's (GridScrollBarOx.h)
// under the names and defaults the data grid publishes: the horizontal bar's thickness is its
// Height, the vertical bar's its Width, and the vertical bar steps by whole rows unless
// SmoothStep is set, so line, page and wheel commands never leave a torn row at the top.
#pragma once
#include "orvex/grids/GridScrollBarOx.h"

namespace ox {

class THorzDBGridOxScrollBar : public TGridScrollBarOx {
 public:
  OX_CLASS_NAME(THorzDBGridOxScrollBar)
  explicit THorzDBGridOxScrollBar(TCustomGridOx& grid) : TGridScrollBarOx(grid, TScrollBarKind::sbHorizontal) {}
  // 0 takes the system's thickness.
  int Height() const { return Size(); }
  void SetHeight(int value) { SetSize(value); }
};

class TVertDBGridOxScrollBar : public TGridScrollBarOx {
 public:
  OX_CLASS_NAME(TVertDBGridOxScrollBar)
  explicit TVertDBGridOxScrollBar(TCustomGridOx& grid)
      : TGridScrollBarOx(grid, TScrollBarKind::sbVertical, /*smoothStep=*/false) {}
  // 0 takes the system's thickness.
  int Width() const { return Size(); }
  void SetWidth(int value) { SetSize(value); }
};

}  // namespace ox
