/*
 * Computes the bounds of a pop-up in two independent steps, first the vertical side and height,
 * then the width and horizontal position, and records in the result which adjustments were made.
 */
#include "orvex/editors/PopupPlacementOx.h"

#include <algorithm>

namespace ox {

TPopupPlacementOx PlacePopup(const TRect& workArea, const TRect& control, TSize size, TDropDownAlign align) {
  TPopupPlacementOx out;
  const int below = std::max(0, workArea.Bottom - control.Bottom);
  const int above = std::max(0, control.Top - workArea.Top);
  int h = std::max(0, size.cy);
  int top = control.Bottom;
  if (h > below && h <= above) {
    out.Above = true;
    top = control.Top - h;
  } else if (h > below) {
    // Fits neither way: the larger room, and no more than it.
    out.Above = above > below;
    // With a work area of 0 to 300, a control at 200 to 220 and h = 250, above is 200 and below
    // 80, so h becomes 200 and top 0.
    h = out.Above ? above : below;
    top = out.Above ? control.Top - h : control.Bottom;
  }

  int w = std::min(std::max(0, size.cx), workArea.Width());
  int left = control.Left;
  if (align == TDropDownAlign::daRight)
    left = control.Right - w;
  else if (align == TDropDownAlign::daCenter)
    left = control.Left + (control.Width() - w) / 2;
  if (left + w > workArea.Right) {
    left = workArea.Right - w;
    out.Shifted = true;
  }
  if (left < workArea.Left) {
    left = workArea.Left;
    out.Shifted = true;
  }
  out.Bounds = TRect{left, top, left + w, top + h};
  return out;
}

}  // namespace ox
