// Message dialogs: fills the request and lets the platform show it.
#include "orvex/platform/gui/Dialogs.h"

#include "orvex/platform/gui/Application.h"

namespace ox {

// Each dialog is a request object handed to the active platform, whose answer is then interpreted.
// The file dialog keeps its request between runs, so a chosen name is stored there and goes along
// with the next run. Message boxes build a fresh request per call; the yes/no question goes
// through the general message function, while the plain message ignores the answer.
bool TOpenDialog::Execute() {
  std::optional<String> chosen = Platform().FileDialog(request_);
  if (!chosen) return false;
  String name = *chosen;
  if (!request_.DefaultExt.empty()) {
    // Only the part after the last slash is searched for a dot: with "csv", "/data.v1/report"
    // becomes "/data.v1/report.csv", while "notes.txt" or a path ending in a slash stays as it is.
    size_t slash = name.find_last_of('/');
    String base = slash == String::npos ? name : name.substr(slash + 1);
    if (!base.empty() && base.find('.') == String::npos) name += "." + request_.DefaultExt;
  }
  request_.FileName = name;
  return true;
}

TModalResult ModalResultOf(TMsgDlgBtn button) {
  switch (button) {
    case TMsgDlgBtn::mbYes: return TModalResult::mrYes;
    case TMsgDlgBtn::mbNo: return TModalResult::mrNo;
    case TMsgDlgBtn::mbOK: return TModalResult::mrOk;
    case TMsgDlgBtn::mbCancel: return TModalResult::mrCancel;
    case TMsgDlgBtn::mbAbort: return TModalResult::mrAbort;
    case TMsgDlgBtn::mbRetry: return TModalResult::mrRetry;
    case TMsgDlgBtn::mbIgnore: return TModalResult::mrIgnore;
    case TMsgDlgBtn::mbAll: return TModalResult::mrAll;
    case TMsgDlgBtn::mbNoToAll: return TModalResult::mrNoToAll;
    case TMsgDlgBtn::mbYesToAll: return TModalResult::mrYesToAll;
    // Help has no result of its own and gives mrNone, as does a value outside the enumeration.
    case TMsgDlgBtn::mbHelp: return TModalResult::mrNone;
    case TMsgDlgBtn::mbClose: return TModalResult::mrClose;
  }
  return TModalResult::mrNone;
}

const char* MsgDlgBtnCaption(TMsgDlgBtn button) {
  switch (button) {
    case TMsgDlgBtn::mbYes: return "&Yes";
    case TMsgDlgBtn::mbNo: return "&No";
    case TMsgDlgBtn::mbOK: return "OK";
    case TMsgDlgBtn::mbCancel: return "Cancel";
    case TMsgDlgBtn::mbAbort: return "&Abort";
    case TMsgDlgBtn::mbRetry: return "&Retry";
    case TMsgDlgBtn::mbIgnore: return "&Ignore";
    case TMsgDlgBtn::mbAll: return "&All";
    case TMsgDlgBtn::mbNoToAll: return "N&o to All";
    case TMsgDlgBtn::mbYesToAll: return "Yes to &All";
    case TMsgDlgBtn::mbHelp: return "&Help";
    case TMsgDlgBtn::mbClose: return "&Close";
  }
  return "";
}

TModalResult MessageDlg(const String& text, TMsgDlgType type, TMsgDlgButtons buttons) {
  TMessageRequest r;
  r.Text = text;
  r.Type = type;
  r.Buttons = buttons.Empty() ? TMsgDlgButtons{TMsgDlgBtn::mbOK} : buttons;
  switch (type) {
    case TMsgDlgType::mtWarning: r.Caption = "Warning"; break;
    case TMsgDlgType::mtError: r.Caption = "Error"; break;
    case TMsgDlgType::mtInformation: r.Caption = "Information"; break;
    case TMsgDlgType::mtConfirmation: r.Caption = "Confirm"; break;
    case TMsgDlgType::mtCustom: r.Caption = Application().Title(); break;
  }
  using B = TMsgDlgBtn;
  // The order of this list decides, not the order the caller named: Abort, Retry and Ignore
  // together make Retry the default. The set is never empty here, since OK was put in above.
  for (B b : {B::mbYes, B::mbOK, B::mbRetry, B::mbIgnore, B::mbAll, B::mbNo, B::mbCancel, B::mbAbort,
              B::mbClose, B::mbYesToAll, B::mbNoToAll, B::mbHelp}) {
    if (r.Buttons.Contains(b)) {
      r.DefaultButton = b;
      break;
    }
  }
  return Platform().MessageDialog(r);
}

void ShowMessage(const String& text) {
  TMessageRequest r;
  r.Caption = Application().Title();
  r.Text = text;
  r.Type = TMsgDlgType::mtCustom;
  r.Buttons = {TMsgDlgBtn::mbOK};
  Platform().MessageDialog(r);
}

bool AskYesNo(const String& question) {
  // Yes leads the default order, so it is the default button; any result but mrYes counts as no.
  return MessageDlg(question, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) ==
         TModalResult::mrYes;
}

}  // namespace ox
