// Where a pop-up (drop-down list, calendar, calculator, drop-down form) opens beside the control
// that opened it: below it when it fits, above it when only that fits, otherwise on the side with
// more room and cut to it; aligned to the control's left, right or centre and kept inside the
// work area of the monitor. A pure function, so every drop-down places itself the same way.
#pragma once
#include "orvex/platform/gui/Graphics.h"

namespace ox {

// Horizontal alignment of a pop-up to its control.
enum class TDropDownAlign { daLeft, daRight, daCenter };

struct TPopupPlacementOx {
  TRect Bounds;          // screen coordinates; the size may be cut to the room there is
  bool Above = false;    // opened above the control (its size grip then goes to the top corner)
  bool Shifted = false;  // moved sideways to stay inside the work area
};

// `control` and `workArea` in screen coordinates; `size` is the size the pop-up wants.
TPopupPlacementOx PlacePopup(const TRect& workArea, const TRect& control, TSize size, TDropDownAlign align);

}  // namespace ox
