/*
 * Runs a drop-down form from the press of an edit button to the write-back of its values. The
 * runner takes a form from the call parameters, which either point to one or make it through the
 * class registry, fills its dynamic values from the caller and shows the form without modality.
 * Control then returns only through two callbacks that the form makes on closing: WriteBack, which
 * may raise and so keep the form open, then Closed, which releases the button. The runner and the
 * form share one set of dynamic values, so it must stay alive and unchanged in identity until the
 * form has closed.
 */
#include "orvex/editors/DropDownFormOx.h"

#include <map>

#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/TextCompare.h"
#include "orvex/platform/db/DataSet.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/db/Fields.h"
#include "orvex/platform/gui/Application.h"
#include "orvex/platform/gui/Canvas.h"
#include "orvex/platform/gui/Platform.h"

namespace ox {

namespace {

// A function-local static exists from the first call on, so a registration made while other
// statics are initialised finds the map ready. Keys are upper case, and every access has to
// convert the name first.
std::map<String, TDropDownFormFactoryOx>& Registry() {
  static std::map<String, TDropDownFormFactoryOx> registry;
  return registry;
}

// The added ";" flushes the last name through the same branch as the others. Outer spaces go and
// blank parts are dropped: " ID; Full Name ;;" gives "ID" and "Full Name".
std::vector<String> SplitNames(const String& names) {
  std::vector<String> out;
  String part;
  for (char ch : names + ";") {
    if (ch != ';') {
      part += ch;
      continue;
    }
    const auto b = part.find_first_not_of(' '), e = part.find_last_not_of(' ');
    if (b != String::npos) out.push_back(part.substr(b, e - b + 1));
    part.clear();
  }
  return out;
}

}  // namespace

// ---- registry ----

void RegisterDropDownFormClass(const String& className, TDropDownFormFactoryOx factory) {
  Registry()[UpperCase(className)] = std::move(factory);
}

void UnregisterDropDownFormClass(const String& className) { Registry().erase(UpperCase(className)); }

bool DropDownFormClassRegistered(const String& className) { return Registry().count(UpperCase(className)) > 0; }

std::unique_ptr<TCustomDropDownFormOx> CreateDropDownForm(const String& className) {
  auto it = Registry().find(UpperCase(className));
  // A name registered with an empty factory raises the same error as an unknown one, before the
  // call could fail with a less helpful exception.
  if (it == Registry().end() || !it->second) throw EInvalidOperation("Class '" + className + "' is not registered");
  std::unique_ptr<TCustomDropDownFormOx> form = it->second();
  if (!form) throw EInvalidOperation("Class '" + className + "' made no form");
  return form;
}

// ---- call parameters ----

TDropDownFormCallParamsOx::TDropDownFormCallParamsOx() = default;
// Defined here because created_ deletes a TCustomDropDownFormOx, which is only forward declared
// where the header defines this class.
TDropDownFormCallParamsOx::~TDropDownFormCallParamsOx() = default;

TCustomDropDownFormOx* TDropDownFormCallParamsOx::DropDownForm() const {
  return static_cast<TCustomDropDownFormOx*>(form_.Get());
}

void TDropDownFormCallParamsOx::SetDropDownForm(TCustomDropDownFormOx* form) { form_ = TWeakRef(form); }

void TDropDownFormCallParamsOx::SetDropDownFormClassName(const String& name) {
  if (name == className_) return;
  className_ = name;
  // The instance kept belongs to the old name (unless it is open: it then goes when it closes).
  if (created_ && !created_->DropDownOpen()) created_.reset();
}

// An instance the application set wins over the class name. The one made from the name is reused
// while its own class name matches without regard to case; otherwise a new form takes its place
// and the old one is destroyed.
TCustomDropDownFormOx* TDropDownFormCallParamsOx::ResolveForm() {
  if (TCustomDropDownFormOx* form = DropDownForm()) return form;
  if (className_.empty()) return nullptr;
  if (!created_ || !AnsiSameText(created_->ClassName(), className_)) created_ = CreateDropDownForm(className_);
  return created_.get();
}

// The instance in created_ is not copied, as it has a single owner; the target makes its own when
// it needs one. The class name goes through the setter so that an instance made for the old name
// is dropped.
void TDropDownFormCallParamsOx::Assign(const TPersistent& source) {
  auto* src = dynamic_cast<const TDropDownFormCallParamsOx*>(&source);
  if (!src) return TPersistent::Assign(source);
  form_ = src->form_;
  SetDropDownFormClassName(src->className_);
  align_ = src->align_;
  passParams_ = src->passParams_;
  passFieldNames_ = src->passFieldNames_;
  assignBackFieldNames_ = src->assignBackFieldNames_;
  formWidth_ = src->formWidth_;
  formHeight_ = src->formHeight_;
  saveFormSize_ = src->saveFormSize_;
}

// ---- the form ----

TCustomDropDownFormOx::TCustomDropDownFormOx(TComponent* owner) : TForm(owner) {
  SetVisibleFlag(false);
  SetNonClientMargins(TRect{1, 1, 1, 1});
  // Closed by the window system (its close button, Alt+F4): as Cancel.
  OnCloseQuery = [this](TObject*, bool& canClose) {
    if (!open_) return;
    // The system's close is refused because CloseDropDown hides the form itself, after running the
    // callbacks.
    canClose = false;
    CloseDropDown(false);
  };
}

TCustomDropDownFormOx::~TCustomDropDownFormOx() = default;

void TCustomDropDownFormOx::SetReadOnly(bool on) {
  if (on == readOnly_) return;
  readOnly_ = on;
  ReadOnlyChanged();
}

void TCustomDropDownFormOx::ExecuteNonModal(const TRect& controlRect, TDropDownAlign align, TDynVarsOx& params,
                                            TDropDownFormCallbacksOx callbacks) {
  // Only the pointer is kept, and it is used again when the form closes, so the values have to
  // live until then.
  params_ = &params;
  callbacks_ = std::move(callbacks);
  // InitForm comes before the placement because it may resize the form, and the position depends
  // on the final size.
  InitForm(params);
  // The centre of the control picks the work area: a control from 100 to 300 across and 50 to 70
  // down is looked up at (200, 60).
  const TPoint centre{(controlRect.Left + controlRect.Right) / 2, (controlRect.Top + controlRect.Bottom) / 2};
  placement_ = PlacePopup(Platform().WorkAreaAt(centre), controlRect, TSize{Width(), Height()}, align);
  SetBoundsRect(placement_.Bounds);
  open_ = true;
  Show();
  if (Peer()) Peer()->BringToFront();
  SetFocus();
}

void TCustomDropDownFormOx::CloseDropDown(bool accept) {
  if (!open_) return;
  try {
    if (accept && params_) ReturnParams(*params_);
    if (callbacks_.WriteBack) callbacks_.WriteBack(accept);
  } catch (...) {
    // The user sees the error over the form and can put the values right.
    Application().HandleException(this);
    return;
  }
  open_ = false;
  Hide();
  // The callbacks are moved out and the members cleared before Closed runs, so a handler that
  // opens this form again does not have its new callbacks and values wiped.
  TDropDownFormCallbacksOx callbacks = std::move(callbacks_);
  callbacks_ = {};
  params_ = nullptr;
  if (callbacks.Closed) callbacks.Closed(accept);
}

void TCustomDropDownFormOx::PaintNonClient(TCanvas& canvas, const TRect& windowRect) {
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(clBtnShadow);
  canvas.FrameRect(windowRect);
}

void TCustomDropDownFormOx::KeyDown(Word& key, TShiftState shift) {
  if (key == VK_ESCAPE && shift.Empty() && open_) {
    key = 0;
    CloseDropDown(false);
    return;
  }
  TForm::KeyDown(key, shift);
}

// ---- the sequence ----

TDropDownFormRunnerOx::TDropDownFormRunnerOx() = default;

// The callbacks given to the form capture this runner, so an open form has to close before the
// runner goes.
TDropDownFormRunnerOx::~TDropDownFormRunnerOx() {
  if (IsOpen()) form_->CloseDropDown(false);
}

// The weak reference is compared before form_ is used, so a form destroyed while open reads as
// closed and its old pointer is not followed.
bool TDropDownFormRunnerOx::IsOpen() const { return form_ && formRef_.Get() == form_ && form_->DropDownOpen(); }

void TDropDownFormRunnerOx::CloseForm() {
  if (IsOpen()) form_->CloseDropDown(false);
}

bool TDropDownFormRunnerOx::Open(TDropDownFormCallParamsOx& params, IDropDownFormCallerOx& caller,
                                 TEditButtonOx* button) {
  if (!params.Assigned()) return false;
  // The press that closed the form (or one on the held button) opens nothing.
  if (ClosedNoticePending(button) || (IsOpen() && button_ == button)) return true;
  // A form open from another button is cancelled first, since its values live in the same
  // dynParams_ that FillParams clears.
  if (IsOpen()) CloseForm();
  TCustomDropDownFormOx* form = params.ResolveForm();
  if (!form) return false;
  FillParams(params, caller);
  form->SetReadOnly(caller.CallerReadOnly());
  // The hook gets the pointer by reference: it may put another form there, or nullptr to stop the
  // opening.
  caller.CallerOpeningForm(button, form, dynParams_);
  if (!form) return false;
  if (params.SaveFormSize() && params.FormWidth() > 0 && params.FormHeight() > 0)
    form->SetBounds(form->Left(), form->Top(), params.FormWidth(), params.FormHeight());
  params_ = &params;
  caller_ = &caller;
  button_ = button;
  form_ = form;
  formRef_ = TWeakRef(form);
  caller.CallerButtonHeld(button, true);
  TDropDownFormCallbacksOx callbacks;
  callbacks.WriteBack = [this](bool accept) { WriteBack(accept); };
  callbacks.Closed = [this](bool accept) { Closed(accept); };
  try {
    form->ExecuteNonModal(caller.CallerScreenRect(), params.Align(), dynParams_, std::move(callbacks));
  } catch (...) {
    // Closed does not run for a form that failed to open, so the button is released here.
    caller.CallerButtonHeld(button, false);
    form_ = nullptr;
    throw;
  }
  return true;
}

void TDropDownFormRunnerOx::FillParams(TDropDownFormCallParamsOx& params, IDropDownFormCallerOx& caller) {
  dynParams_.Clear();
  TDataSet* ds = caller.CallerDataSet();
  switch (params.PassParams()) {
    case TDropDownPassParamsOx::pspByFieldNamesOx:
      for (const String& name : SplitNames(params.PassFieldNames())) {
        if (!ds) throw EInvalidOperation("Field '" + name + "' cannot be passed: the control has no dataset");
        dynParams_.CreateDynVar(name, ds->FieldByName(name)->Value());
      }
      break;
    case TDropDownPassParamsOx::pspFieldValueOx:
      // The control's text is passed, not the field's value, so the form sees what the user has
      // typed so far.
      dynParams_.CreateDynVar(caller.CallerFieldName(), TVariant(caller.CallerText()));
      break;
    case TDropDownPassParamsOx::pspRecordValuesOx:
      if (ds)
        for (int i = 0; i < ds->FieldCount(); ++i) {
          TField* f = ds->Fields()[i];
          dynParams_.CreateDynVar(f->FieldName(), f->Value());
        }
      break;
    case TDropDownPassParamsOx::pspCustomValuesOx: break;
  }
}

// Listed names take precedence and go to the dataset's fields; a listed name with no value is
// skipped. With no list, only the field-value and record-values modes write, and only to the
// control.
void TDropDownFormRunnerOx::WriteBack(bool accept) {
  if (!accept || !params_ || !caller_) return;
  const std::vector<String> assignBack = SplitNames(params_->AssignBackFieldNames());
  const TDropDownPassParamsOx pass = params_->PassParams();
  if (assignBack.empty() && pass != TDropDownPassParamsOx::pspFieldValueOx &&
      pass != TDropDownPassParamsOx::pspRecordValuesOx)
    return;
  // The value named after the control's field goes to the control: for record values the first
  // value is the record's first field, not the control's.
  TDynVarOx* own = assignBack.empty() ? dynParams_.FindDynVar(caller_->CallerFieldName()) : nullptr;
  if (assignBack.empty() && !own) return;
  TDataSet* ds = caller_->CallerDataSet();
  const bool wasEditing = ds && (ds->State() == TDataSetState::dsEdit || ds->State() == TDataSetState::dsInsert);
  // Edit stands outside the try: if it raises, no edit was begun here and there is nothing to
  // cancel.
  if (ds && !wasEditing) ds->Edit();
  try {
    if (!assignBack.empty()) {
      if (!ds) throw EInvalidOperation("Values cannot be written back: the control has no dataset");
      for (const String& name : assignBack)
        if (TDynVarOx* v = dynParams_.FindDynVar(name)) ds->FieldByName(name)->SetValue(v->Value());
    } else {
      caller_->CallerSetValue(own->Value());
    }
    if (ds && !wasEditing) ds->Post();
  } catch (...) {
    // The edit the write-back began is undone; one that was under way stays for the user.
    if (ds && !wasEditing && ds->State() == TDataSetState::dsEdit) ds->Cancel();
    throw;
  }
}

void TDropDownFormRunnerOx::Closed(bool accept) {
  TCustomDropDownFormOx* form = form_;
  TEditButtonOx* button = button_;
  IDropDownFormCallerOx* caller = caller_;
  // The size is remembered on Cancel too, for the next opening.
  if (params_ && params_->SaveFormSize() && form) {
    params_->SetFormWidth(form->Width());
    params_->SetFormHeight(form->Height());
  }
  form_ = nullptr;
  if (caller) {
    caller->CallerFormClosed(button, accept, form, dynParams_);
    caller->CallerButtonHeld(button, false);
  }
  // Until the event loop comes round, a press on the same button belongs to this close.
  closedFrom_ = button;
  // The weak reference lets the posted call do nothing if the runner is destroyed before the event
  // loop reaches it.
  TWeakRef self(this);
  Platform().Post([self] {
    if (auto* runner = static_cast<TDropDownFormRunnerOx*>(self.Get())) runner->closedFrom_ = nullptr;
  });
}

}  // namespace ox
