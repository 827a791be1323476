// Message boxes and questions, shown by the active platform (the test kit scripts the answers).
#pragma once
#include "orvex/platform/gui/Platform.h"

namespace ox {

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
