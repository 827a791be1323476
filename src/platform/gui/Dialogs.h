// Message boxes, questions and the file open and save dialogs, shown by the active platform
// (the test kit scripts the answers).
#pragma once
#include "orvex/platform/gui/Platform.h"

namespace ox {

// Asks for a file to open (or, TSaveDialog, to write). Execute returns false when the user
// cancelled, with FileName left as it was.
class TOpenDialog : public TComponent {
 public:
  OX_CLASS_NAME(TOpenDialog)
  explicit TOpenDialog(TComponent* owner = nullptr) : TComponent(owner) {}
  const String& FileName() const { return request_.FileName; }
  void SetFileName(const String& v) { request_.FileName = v; }
  const String& Title() const { return request_.Title; }
  void SetTitle(const String& v) { request_.Title = v; }
  const String& InitialDir() const { return request_.InitialDir; }
  void SetInitialDir(const String& v) { request_.InitialDir = v; }
  // "Description|pattern" pairs joined by "|": "Text files (*.txt)|*.txt|All files (*)|*".
  const String& Filter() const { return request_.Filter; }
  void SetFilter(const String& v) { request_.Filter = v; }
  // Added to a chosen name without an extension (without the dot: "csv").
  const String& DefaultExt() const { return request_.DefaultExt; }
  void SetDefaultExt(const String& v) { request_.DefaultExt = v; }
  bool Execute();

 protected:
  TFileDialogRequest request_;
};

class TSaveDialog : public TOpenDialog {
 public:
  OX_CLASS_NAME(TSaveDialog)
  explicit TSaveDialog(TComponent* owner = nullptr) : TOpenDialog(owner) { request_.Save = true; }
  // Whether choosing an existing file asks before it is replaced.
  bool OverwritePrompt() const { return request_.OverwritePrompt; }
  void SetOverwritePrompt(bool on) { request_.OverwritePrompt = on; }
};

// The caption follows the type ("Warning", "Error", "Information", "Confirm"; the application
// title for mtCustom). The default button is the first of Yes, OK, Retry, Ignore, All, No,
// Cancel present. No buttons means OK alone.
TModalResult MessageDlg(const String& text, TMsgDlgType type, TMsgDlgButtons buttons);
void ShowMessage(const String& text);
// A yes/no question; true for Yes.
bool AskYesNo(const String& question);
// The button that a result stands for, for the test kit and logs of answers.
TModalResult ModalResultOf(TMsgDlgBtn button);
const char* MsgDlgBtnCaption(TMsgDlgBtn button);

}  // namespace ox
