// TStdControl: state kept here, pushed to the toolkit's widget when it exists.
#include "orvex/platform/gui/StdControl.h"

namespace ox {

TStdControl::TStdControl(TComponent* owner, TStdKind kind) : TWinControl(owner), kind_(kind) {}
TStdControl::~TStdControl() = default;

void TStdControl::SetHint(const String& hint) {
  if (hint == hint_) return;
  hint_ = hint;
  // Without a widget the hint is only stored; PushState hands it over once one is made.
  if (auto* p = StdPeer()) p->SetHint(hint_);
}

TStdControlPeer* TStdControl::StdPeer() const { return Peer() ? Peer()->Std() : nullptr; }

TStdState TStdControl::WidgetState() const {
  if (auto* p = StdPeer()) return p->State();
  // With no widget, only caption and enabled state are filled in; the other fields keep their
  // TStdState defaults.
  TStdState s;
  s.Text = Caption();
  s.Enabled = Enabled();
  return s;
}

std::unique_ptr<TWindowPeer> TStdControl::CreatePeer(TWindowPeer* parentPeer) {
  return Platform().CreateStdControlPeer(*this, kind_, parentPeer);
}

void TStdControl::CreateHandle() {
  // Read before the base call, which may create the handle, so the full state is pushed only on
  // creation and not on repeated calls.
  bool made = !HandleAllocated();
  TWinControl::CreateHandle();
  if (made) StateChanged();
}

void TStdControl::PushState(TStdControlPeer& peer) {
  peer.SetFont(Font().Data());
  peer.SetText(Caption());
  peer.SetHint(hint_);
}

void TStdControl::FontChanged() {
  if (auto* p = StdPeer()) p->SetFont(Font().Data());
}

void TStdControl::StateChanged() {
  if (auto* p = StdPeer()) PushState(*p);
}

}  // namespace ox
