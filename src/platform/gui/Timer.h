// TTimer: calls OnTimer every Interval milliseconds while Enabled. It runs on the platform's
// timer service (the toolkit's timers, or the test kit's manual clock), so timing-dependent
// behaviour can be tested by advancing a clock instead of waiting.
#pragma once
#include <functional>
#include <memory>

#include "orvex/platform/core/Component.h"

namespace ox {

class TTimerPeer;

class TTimer : public TComponent {
 public:
  OX_CLASS_NAME(TTimer)
  explicit TTimer(TComponent* owner = nullptr);
  ~TTimer() override;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  int Interval() const { return interval_; }
  // Changing the interval of a running timer restarts its count; 0 stops it.
  void SetInterval(int ms);
  // Assigning or clearing the handler starts or stops the ticking.
  void SetOnTimer(std::function<void(TObject*)> handler);
  const std::function<void(TObject*)>& OnTimer() const { return onTimer_; }
  bool Running() const { return running_; }

 private:
  void UpdateTimer();
  void Tick();
  bool enabled_ = true;
  int interval_ = 1000;
  bool running_ = false;
  std::function<void(TObject*)> onTimer_;
  std::unique_ptr<TTimerPeer> peer_;
};

}  // namespace ox
