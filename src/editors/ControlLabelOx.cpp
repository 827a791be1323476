/*
 * Sizes a label to its caption, places it relative to its edit, and turns a click into focus for
 * the linked control.
 */
#include "orvex/editors/ControlLabelOx.h"

#include "orvex/platform/gui/Canvas.h"
#include "orvex/platform/gui/Platform.h"

namespace ox {

void TControlLabelOx::Place(const TRect& edit, const TControlLabelLocationOx& location, int textBaseline) {
  TCanvas& measure = Platform().MeasureCanvas();
  measure.Font().SetData(Font().Data());
  // An empty caption takes its height from "0", so the label stays one line high.
  const TSize size{measure.TextWidth(Caption()), measure.TextHeight(Caption().empty() ? String("0") : Caption())};
  const TPoint at = ControlLabelPlacement(edit, size, location, textBaseline);
  SetBounds(at.X, at.Y, size.cx, size.cy);
}

void TControlLabelOx::Click() {
  // With no focusable control, focus stays put and the inherited click still runs.
  if (TWinControl* c = FocusControl(); c && c->CanFocus()) c->SetFocus();
  TLabel::Click();
}

}  // namespace ox
