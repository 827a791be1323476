// TControlLabelOx: the caption label of an edit control, placed beside the control by its
// location (one of 14 positions, near or far bound) and kept there when the control moves.
#pragma once
#include "orvex/editors/EditExtrasOx.h"
#include "orvex/platform/gui/StdCtrls.h"

namespace ox {

class TControlLabelOx : public TLabel {
 public:
  OX_CLASS_NAME(TControlLabelOx)
  explicit TControlLabelOx(TComponent* owner = nullptr) : TLabel(owner) {}
  // The control the label names; nullptr once that is destroyed.
  TWinControl* FocusControl() const { return dynamic_cast<TWinControl*>(focusControl_.Get()); }
  void SetFocusControl(TWinControl* control) { focusControl_ = TWeakRef(control); }
  // Sizes the label to its caption in its font and moves it beside `edit` (in the parent's
  // coordinates) with the edit's text baseline at `textBaseline` below its top.
  void Place(const TRect& edit, const TControlLabelLocationOx& location, int textBaseline);

 protected:
  // A click on the caption puts the focus in the control it names.
  void Click() override;

 private:
  TWeakRef focusControl_;
};

}  // namespace ox
