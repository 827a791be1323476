// Drop-down forms: application forms that open from an edit button (of an edit control or a
// grid column) beside the control, receive values from it in named dynamic values (DynParams)
// and give values back when closed accepting. TDropDownFormCallParamsOx is what a button says
// about its form (which one, what to pass, what to write back); TCustomDropDownFormOx is the form
// side of the protocol; TDropDownFormRunnerOx runs one control's open and close sequence,
// including the write-back to the dataset. Forms can be named by class, through the registry.
#pragma once
#include <functional>
#include <memory>

#include "orvex/editors/PopupPlacementOx.h"
#include "orvex/platform/core/DynVars.h"
#include "orvex/platform/gui/Control.h"

namespace ox {

class TDataSet;
class TEditButtonOx;
class TCustomDropDownFormOx;

enum class TDropDownPassParamsOx { pspByFieldNamesOx, pspFieldValueOx, pspRecordValuesOx, pspCustomValuesOx };

// ---- the registry of form classes ----
using TDropDownFormFactoryOx = std::function<std::unique_ptr<TCustomDropDownFormOx>()>;
// A later registration under the same name (compared without case) replaces the earlier one.
void RegisterDropDownFormClass(const String& className, TDropDownFormFactoryOx factory);
void UnregisterDropDownFormClass(const String& className);
bool DropDownFormClassRegistered(const String& className);
// EInvalidOperation "Class 'X' is not registered" for a name nobody registered.
std::unique_ptr<TCustomDropDownFormOx> CreateDropDownForm(const String& className);

// The DropDownFormParams of an edit button.
class TDropDownFormCallParamsOx : public TPersistent {
 public:
  OX_CLASS_NAME(TDropDownFormCallParamsOx)
  TDropDownFormCallParamsOx();
  ~TDropDownFormCallParamsOx() override;

  // A form instance the application owns; reads as nullptr once it is destroyed.
  TCustomDropDownFormOx* DropDownForm() const;
  void SetDropDownForm(TCustomDropDownFormOx* form);
  const String& DropDownFormClassName() const { return className_; }
  void SetDropDownFormClassName(const String& name);
  TDropDownAlign Align() const { return align_; }
  void SetAlign(TDropDownAlign a) { align_ = a; }
  TDropDownPassParamsOx PassParams() const { return passParams_; }
  void SetPassParams(TDropDownPassParamsOx p) { passParams_ = p; }
  // ";"-separated field names.
  const String& PassFieldNames() const { return passFieldNames_; }
  void SetPassFieldNames(const String& names) { passFieldNames_ = names; }
  const String& AssignBackFieldNames() const { return assignBackFieldNames_; }
  void SetAssignBackFieldNames(const String& names) { assignBackFieldNames_ = names; }
  // The remembered size; -1 for the form's own.
  int FormWidth() const { return formWidth_; }
  void SetFormWidth(int w) { formWidth_ = w; }
  int FormHeight() const { return formHeight_; }
  void SetFormHeight(int h) { formHeight_ = h; }
  bool SaveFormSize() const { return saveFormSize_; }
  void SetSaveFormSize(bool on) { saveFormSize_ = on; }

  // Whether a form is named at all.
  bool Assigned() const { return DropDownForm() || !className_.empty(); }
  // DropDownForm, else the instance of the named class (made on first use and kept); nullptr when
  // neither is set. Raises for a class nobody registered.
  TCustomDropDownFormOx* ResolveForm();

  void Assign(const TPersistent& source) override;

 private:
  TWeakRef form_;
  String className_;
  std::unique_ptr<TCustomDropDownFormOx> created_;  // the instance of className_
  TDropDownAlign align_ = TDropDownAlign::daCenter;
  TDropDownPassParamsOx passParams_ = TDropDownPassParamsOx::pspFieldValueOx;
  String passFieldNames_;
  String assignBackFieldNames_;
  int formWidth_ = -1, formHeight_ = -1;
  bool saveFormSize_ = true;
};

// What the form calls back when it closes. WriteBack runs first and may raise: the form then
// stays open and the error goes to the application's handler. Closed runs once the form hid.
struct TDropDownFormCallbacksOx {
  std::function<void(bool accept)> WriteBack;
  std::function<void(bool accept)> Closed;
};

// The form side. An application form derives from it, reads what it was given in InitForm and
// puts what it returns in ReturnParams; its OK and Cancel call CloseDropDown.
class TCustomDropDownFormOx : public TForm {
 public:
  OX_CLASS_NAME(TCustomDropDownFormOx)
  explicit TCustomDropDownFormOx(TComponent* owner = nullptr);
  ~TCustomDropDownFormOx() override;

  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool on);
  // Shows the form beside `controlRect` (screen coordinates), placed as pop-ups are, without
  // modality. `params` must outlive the call.
  void ExecuteNonModal(const TRect& controlRect, TDropDownAlign align, TDynVarsOx& params,
                       TDropDownFormCallbacksOx callbacks);
  bool DropDownOpen() const { return open_; }
  TDynVarsOx* DynParams() const { return params_; }
  // Accepting asks ReturnParams for the values, then the caller writes them back; a failure
  // leaves the form open. Does nothing when the form is not open.
  void CloseDropDown(bool accept);
  // Where the last ExecuteNonModal put the form.
  const TPopupPlacementOx& Placement() const { return placement_; }

 protected:
  virtual void InitForm(TDynVarsOx& params) {}
  virtual void ReturnParams(TDynVarsOx& params) {}
  virtual void ReadOnlyChanged() {}
  // Esc closes without accepting.
  void KeyDown(Word& key, TShiftState shift) override;
  TWindowKind WindowKind() const override { return TWindowKind::wkDropDownForm; }
  // A one-pixel frame, the form having no title bar.
  void PaintNonClient(TCanvas& canvas, const TRect& windowRect) override;

 private:
  bool readOnly_ = false;
  bool open_ = false;
  TDynVarsOx* params_ = nullptr;
  TDropDownFormCallbacksOx callbacks_;
  TPopupPlacementOx placement_;
};

// OnOpenDropDownForm (EditControl, Button, var DropDownForm, DynParams) and OnCloseDropDownForm
// (EditControl, Button, Accept, DropDownForm, DynParams) of edit controls and grid columns.
using TOpenDropDownFormEventOx =
    std::function<void(TObject* editControl, TEditButtonOx* button, TCustomDropDownFormOx*& form, TDynVarsOx& params)>;
using TCloseDropDownFormEventOx = std::function<void(TObject* editControl, TEditButtonOx* button, bool accept,
                                                     TCustomDropDownFormOx* form, TDynVarsOx& params)>;

// The control a form opens from: an edit control or a grid column.
class IDropDownFormCallerOx {
 public:
  virtual ~IDropDownFormCallerOx() = default;
  // The bound field's dataset and name; nullptr and empty when unbound.
  virtual TDataSet* CallerDataSet() const = 0;
  virtual String CallerFieldName() const = 0;
  virtual String CallerText() const = 0;
  virtual bool CallerReadOnly() const = 0;
  // The control's value takes a returned value (the dataset is already editing).
  virtual void CallerSetValue(const TVariant& value) = 0;
  virtual TRect CallerScreenRect() const = 0;
  virtual void CallerButtonHeld(TEditButtonOx* button, bool held) {}
  // OnOpenDropDownForm: may replace the form or change the values.
  virtual void CallerOpeningForm(TEditButtonOx* button, TCustomDropDownFormOx*& form, TDynVarsOx& params) {}
  // OnCloseDropDownForm.
  virtual void CallerFormClosed(TEditButtonOx* button, bool accept, TCustomDropDownFormOx* form, TDynVarsOx& params) {}
};

// One control's drop-down form sequence: filling DynParams, opening beside the control with the
// button held down, and on accepting writing the values back (putting the dataset into edit and
// posting when it was not editing, cancelling that edit again when the write-back fails).
class TDropDownFormRunnerOx : public TObject {
 public:
  OX_CLASS_NAME(TDropDownFormRunnerOx)
  TDropDownFormRunnerOx();
  ~TDropDownFormRunnerOx() override;

  // True when a form opened, or when the press belongs to the form just closed from this button
  // (which must not open it again); false when the button names no form.
  bool Open(TDropDownFormCallParamsOx& params, IDropDownFormCallerOx& caller, TEditButtonOx* button);
  bool IsOpen() const;
  TEditButtonOx* OpenButton() const { return IsOpen() ? button_ : nullptr; }
  TCustomDropDownFormOx* OpenForm() const { return IsOpen() ? form_ : nullptr; }
  // Closes an open form as its Cancel would.
  void CloseForm();
  // A form closed from this button and the event loop has not yet come round.
  bool ClosedNoticePending(const TEditButtonOx* button) const { return closedFrom_ && closedFrom_ == button; }
  TDynVarsOx& DynParams() { return dynParams_; }

 private:
  void FillParams(TDropDownFormCallParamsOx& params, IDropDownFormCallerOx& caller);
  void WriteBack(bool accept);
  void Closed(bool accept);

  TDynVarsOx dynParams_;
  TDropDownFormCallParamsOx* params_ = nullptr;
  IDropDownFormCallerOx* caller_ = nullptr;
  TEditButtonOx* button_ = nullptr;
  TCustomDropDownFormOx* form_ = nullptr;
  TWeakRef formRef_;
  const TEditButtonOx* closedFrom_ = nullptr;
};

}  // namespace ox
