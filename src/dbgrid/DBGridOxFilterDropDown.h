// The list a filter cell drops down: the command items, then "(Select All)" and the column's
// distinct values with a check box each. The model (items and what a click on one does) is kept
// apart from the window that shows it, so it is tested without one. The window is a child of
// the grid drawn over its cells, so it shows wherever the grid shows (pictures included).
#pragma once
#include <memory>
#include <vector>

#include "orvex/dbgrid/DBGridOxFilterRow.h"
#include "orvex/platform/gui/Control.h"

namespace ox {

class TColumnOx;
class TCustomDBGridOx;

struct TSTFilterListItemOx {
  enum class TKind { likCommand, likSelectAll, likValue };
  TKind Kind = TKind::likValue;
  TSTFilterCommandOx Command = TSTFilterCommandOx::sfcClearFilter;  // for commands
  String Text;
  bool Checked = false;  // for values and "(Select All)"
};

// The items of `column`'s list in the grid: commands by the grid's settings, then the values,
// checked when the column's condition is an IN list holding them.
std::vector<TSTFilterListItemOx> STFilterListItemsOx(TCustomDBGridOx& grid, TColumnOx& column);

// Does what a click on item `index` means: a command runs (the list then closes), a value or
// "(Select All)" toggles and the column's condition becomes the IN list of the checked values
// (none or all checked: no condition). True when the list should close.
bool STFilterListClickOx(TCustomDBGridOx& grid, TColumnOx& column, std::vector<TSTFilterListItemOx>& items,
                         int index);

class TSTFilterDropDownListOx : public TCustomControl {
 public:
  OX_CLASS_NAME(TSTFilterDropDownListOx)
  explicit TSTFilterDropDownListOx(TCustomDBGridOx& grid);

  // Fills the list for `column` and shows it under `cellRect` (grid client coordinates).
  void Open(TColumnOx& column, const TRect& cellRect);
  void Close();
  bool IsOpen() const { return column_ != nullptr; }
  TColumnOx* Column() const { return column_; }
  const std::vector<TSTFilterListItemOx>& Items() const { return items_; }
  int ItemHeight() const { return itemHeight_; }
  // Clicks item `index` as the mouse would.
  void ClickItem(int index);

 protected:
  void Paint(TCanvas& canvas, const TRect& updateRect) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void KeyDown(Word& key, TShiftState shift) override;
  bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;

 private:
  TCustomDBGridOx& grid_;
  TColumnOx* column_ = nullptr;
  std::vector<TSTFilterListItemOx> items_;
  int itemHeight_ = 18;
  int top_ = 0;  // the first item shown
  int shown_ = 0;
};

}  // namespace ox
