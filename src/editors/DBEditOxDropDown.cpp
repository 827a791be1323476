// TCustomDBEditOx as the caller of its buttons' drop-down forms: what it passes (its field, its
// text), where the form opens (below the control) and what a returned value does (sets Value).
// The rest of the control is DBEditOx.cpp.
#include "orvex/editors/DBEditOx.h"
#include "orvex/platform/db/DataSet.h"
#include "orvex/platform/db/Field.h"

namespace ox {

TDataSet* TCustomDBEditOx::CallerDataSet() const {
  TField* f = Field();
  return f ? f->DataSet() : nullptr;
}

String TCustomDBEditOx::CallerFieldName() const {
  TField* f = Field();
  return f ? f->FieldName() : String();
}

bool TCustomDBEditOx::CallerReadOnly() const {
  TField* f = Field();
  return ReadOnly() || (f && f->ReadOnly());
}

TRect TCustomDBEditOx::CallerScreenRect() const {
  const TPoint p = ClientToScreen(TPoint{0, 0});
  return TRect{p.X, p.Y, p.X + Width(), p.Y + Height()};
}

void TCustomDBEditOx::CallerButtonHeld(TEditButtonOx* button, bool held) {
  box_.SetHeldDown(button, held);
  RepaintOverlay();
}

void TCustomDBEditOx::CallerOpeningForm(TEditButtonOx* button, TCustomDropDownFormOx*& form, TDynVarsOx& params) {
  if (OnOpenDropDownForm) OnOpenDropDownForm(this, button, form, params);
}

void TCustomDBEditOx::CallerFormClosed(TEditButtonOx* button, bool accept, TCustomDropDownFormOx* form,
                                       TDynVarsOx& params) {
  if (OnCloseDropDownForm) OnCloseDropDownForm(this, button, accept, form, params);
}

}  // namespace ox
