// TPopupListBoxOx: the list a drop-down shows (a pick list, the records of a look-up list): rows
// of text in a pop-up that owns the keys while it is open. Up, Down, Page Up, Page Down, Home and
// End move the current row, Return or a click on a row closes it accepting, Esc or a click
// outside closes it without. The owner reads ItemIndex in OnCloseUp.
#pragma once
#include <functional>
#include <vector>

#include "orvex/platform/gui/PopupWindow.h"

namespace ox {

class TPopupListBoxOx : public TPopupWindow {
 public:
  OX_CLASS_NAME(TPopupListBoxOx)
  explicit TPopupListBoxOx(TComponent* owner = nullptr);
  ~TPopupListBoxOx() override;

  const std::vector<String>& Items() const { return items_; }
  void SetItems(std::vector<String> items);
  // -1 for none.
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);
  int TopIndex() const { return topIndex_; }
  // Rows shown at once (the list scrolls through the rest).
  int Rows() const { return rows_; }
  void SetRows(int rows) { rows_ = rows < 1 ? 1 : rows; }
  // Height of a row in pixels, from the font when not set.
  int RowHeight();
  // The client size that shows Rows rows (fewer when there are fewer items) `width` wide.
  TSize SizeFor(int width);
  // Hides the list and reports the outcome; nothing happens when it is not open.
  void CloseUp(bool accept);
  bool IsOpen() const { return open_; }
  // Shows it at a screen rectangle.
  void Open(const TRect& screenRect);

  std::function<void(TPopupListBoxOx*, bool accept)> OnCloseUp;
  // The list's keys; also what a control that keeps the keys hands on while the list is open.
  void KeyDown(Word& key, TShiftState shift) override;

 protected:
  void Paint(TCanvas& canvas, const TRect& updateRect) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;

 private:
  int RowAt(int y);
  void ScrollIntoView();
  std::vector<String> items_;
  int itemIndex_ = -1;
  int topIndex_ = 0;
  int rows_ = 7;
  int rowHeight_ = 0;
  bool open_ = false;
  bool pressed_ = false;
};

}  // namespace ox
