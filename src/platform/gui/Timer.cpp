// TTimer over the platform's timer peers; the peer is made when the timer first runs.
#include "orvex/platform/gui/Timer.h"

#include "orvex/platform/gui/Platform.h"

namespace ox {

TTimer::TTimer(TComponent* owner) : TComponent(owner) {}

TTimer::~TTimer() {
  if (peer_) peer_->Stop();
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  UpdateTimer();
}

void TTimer::SetInterval(int ms) {
  if (ms < 0) ms = 0;
  if (ms == interval_) return;
  interval_ = ms;
  UpdateTimer();
}

void TTimer::SetOnTimer(std::function<void(TObject*)> handler) {
  onTimer_ = std::move(handler);
  UpdateTimer();
}

void TTimer::UpdateTimer() {
  bool run = enabled_ && interval_ > 0 && onTimer_;
  if (!run) {
    if (peer_) peer_->Stop();
    running_ = false;
    return;
  }
  if (!peer_) peer_ = Platform().CreateTimerPeer([this] { Tick(); });
  peer_->Start(interval_);
  running_ = true;
}

void TTimer::Tick() {
  // Copy: the handler may replace itself or free the timer's owner's state.
  auto handler = onTimer_;
  if (running_ && handler) handler(this);
}

}  // namespace ox
