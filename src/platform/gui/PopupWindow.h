// TPopupWindow: a borderless top-level window that shows without taking the focus from the
// control that opened it (drop-down lists, the drag image, the move line). Its bounds are in
// screen coordinates.
#pragma once
#include <functional>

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
  // Set before the window is first shown: while it shows it then owns the keys and the mouse,
  // as a drop-down does, and a click outside it closes it without reaching anything else.
  bool GrabsInput() const { return grabsInput_; }
  void SetGrabsInput(bool on) { grabsInput_ = on; }
  // The window system closed the window (a click outside it, another window activated); the
  // window is hidden when this runs.
  std::function<void(TPopupWindow*)> OnDismissed;
  void Dismissed();

 protected:
  TWindowKind WindowKind() const override { return grabsInput_ ? TWindowKind::wkDropDown : TWindowKind::wkPopup; }

 private:
  bool grabsInput_ = false;
};

}  // namespace ox
