// TPopupWindow: a borderless top-level window that shows without taking the focus from the
// control that opened it (drop-down lists, the drag image, the move line). Its bounds are in
// screen coordinates.
#pragma once
#include "orvex/platform/gui/Control.h"

namespace ox {

class TPopupWindow : public TCustomControl {
 public:
  OX_CLASS_NAME(TPopupWindow)
  explicit TPopupWindow(TComponent* owner = nullptr);
  ~TPopupWindow() override;
  // Places the window at a screen rectangle and shows it on top.
  void Popup(const TRect& screenRect);
  void ShowAt(int screenX, int screenY) { Popup(Bounds(screenX, screenY, Width(), Height())); }

 protected:
  TWindowKind WindowKind() const override { return TWindowKind::wkPopup; }
};

}  // namespace ox
