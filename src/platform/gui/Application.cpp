// TApplication: exception reporting that never throws back into its caller, and the event loop
// delegated to the active platform.
#include "orvex/platform/gui/Application.h"

#include "orvex/platform/core/Exception.h"
#include "orvex/platform/gui/Dialogs.h"
#include "orvex/platform/gui/Platform.h"

namespace ox {

TApplication::TApplication() = default;
// Forms the application owns go while it is still whole: their destructors ask it whether they
// are the main form.
TApplication::~TApplication() { DestroyComponents(); }

TApplication& Application() {
  static TApplication app;
  return app;
}

void TApplication::Run() {
  terminated_ = false;
  Platform().Run();
}

void TApplication::Terminate() {
  terminated_ = true;
  if (PlatformInstalled()) Platform().Terminate();
}

void TApplication::ProcessMessages() { Platform().ProcessMessages(); }

void TApplication::HandleException(TObject* sender) {
  std::exception_ptr current = std::current_exception();
  if (!current) return;
  try {
    try {
      std::rethrow_exception(current);
    } catch (const EAbort&) {
      return;
    } catch (const std::exception& e) {
      if (OnException)
        OnException(sender, e);
      else
        ShowException(e);
    } catch (...) {
      Exception unknown("Unknown exception");
      if (OnException)
        OnException(sender, unknown);
      else
        ShowException(unknown);
    }
  } catch (...) {
    // A failing handler must not take the program down with it; there is nobody left to tell.
  }
}

void TApplication::ShowException(const std::exception& e) {
  String text = e.what();
  if (!text.empty() && text.back() != '.' && text.back() != '!' && text.back() != '?') text += '.';
  MessageDlg(text, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
}

}  // namespace ox
