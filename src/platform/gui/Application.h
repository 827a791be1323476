// TApplication: the program's event loop, main form and exception handler. No exception may
// unwind through the windowing toolkit, so every entry point from it runs inside Guard, which
// hands what was thrown to HandleException: OnException when assigned, otherwise an error
// message box; the silent abort (EAbort) is dropped.
#pragma once
#include <exception>
#include <functional>

#include "orvex/platform/core/Component.h"

namespace ox {

class TForm;

// Threads: the platform, the application, forms, controls, timers, the clipboard and dialogs
// belong to the main thread: the program's first thread, which must be the one that first calls
// Platform() or Application() and then runs Run(). Timer and window events arrive on it; no call
// into this layer is safe from another thread.
class TApplication : public TComponent {
 public:
  OX_CLASS_NAME(TApplication)
  TApplication();
  ~TApplication() override;

  TForm* MainForm() const { return mainForm_; }
  // The first form shown becomes the main form unless one was set; closing it ends Run.
  void SetMainForm(TForm* form) { mainForm_ = form; }
  const String& Title() const { return title_; }
  void SetTitle(const String& title) { title_ = title; }

  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }
  void ProcessMessages();

  // Call inside a catch block: reports the exception being handled.
  void HandleException(TObject* sender);
  // Shows the message of an exception in an error box.
  void ShowException(const std::exception& e);
  // Runs fn and reports anything it throws; returns false when it threw.
  template <typename F>
  bool Guard(F&& fn, TObject* sender = nullptr) noexcept {
    try {
      fn();
      return true;
    } catch (...) {
      HandleException(sender);
      return false;
    }
  }

  // Receives every reported exception except EAbort. Non-library exceptions arrive as
  // std::exception; anything else as an Exception "Unknown exception".
  std::function<void(TObject* sender, const std::exception& e)> OnException;

 private:
  TForm* mainForm_ = nullptr;
  String title_;
  bool terminated_ = false;
};

TApplication& Application();

}  // namespace ox
