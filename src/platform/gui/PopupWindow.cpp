// TPopupWindow: starts hidden; Popup places and raises it without activation.
#include "orvex/platform/gui/PopupWindow.h"

namespace ox {

TPopupWindow::TPopupWindow(TComponent* owner) : TCustomControl(owner) {
  SetVisibleFlag(false);
  SetBounds(0, 0, 100, 100);
}

TPopupWindow::~TPopupWindow() = default;

void TPopupWindow::Popup(const TRect& screenRect) {
  SetBoundsRect(screenRect);
  Show();
  if (Peer()) Peer()->BringToFront();
}

void TPopupWindow::Dismissed() {
  if (Visible()) Hide();
  if (OnDismissed) OnDismissed(this);
}

}  // namespace ox
