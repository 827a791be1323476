// TStdControl: the base of the controls drawn by the toolkit's own widgets (buttons, edits, lists,
// bars, menus). It keeps the control's state (text, items, index, checks) and pushes it to the
// widget whenever the window exists, so a control can be set up before it has one and reads the
// same with the test kit's fake widgets. User actions arrive as StdNotify calls.
#pragma once
#include <vector>

#include "orvex/platform/gui/Control.h"

namespace ox {

class TStdControl : public TWinControl {
 public:
  OX_CLASS_NAME(TStdControl)
  ~TStdControl() override;

  TStdKind Kind() const { return kind_; }
  const String& Hint() const { return hint_; }
  void SetHint(const String& hint);
  // The standard-control side of the window (nullptr until the window exists).
  TStdControlPeer* StdPeer() const;
  // What the widget shows now; the control's own state before the window exists.
  TStdState WidgetState() const;

 protected:
  TStdControl(TComponent* owner, TStdKind kind);
  std::unique_ptr<TWindowPeer> CreatePeer(TWindowPeer* parentPeer) override;
  void CreateHandle() override;
  bool EraseBackground() const override { return false; }
  // Sends all of the control's state to a new widget; overrides add theirs after calling this.
  virtual void PushState(TStdControlPeer& peer);
  // Sends the state again when the window exists.
  void StateChanged();
  void FontChanged() override;

 private:
  TStdKind kind_;
  String hint_;
};

}  // namespace ox
