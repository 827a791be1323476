// 64-bit scroll ranges on 32-bit steps, and TScrollBar's default reaction to user actions.
#include "orvex/platform/gui/ScrollBar.h"

#include <algorithm>

#include "orvex/platform/gui/Platform.h"

namespace ox {

namespace {
// Rounded a * b / c for non-negative values, in 128 bits so nothing overflows.
__int128 MulDivRound(__int128 a, __int128 b, __int128 c) { return c == 0 ? 0 : (a * b + c / 2) / c; }
}  // namespace

bool TScrollRangeMap::CanScroll(const TScrollParams& p) {
  // The subtraction is widened first because Max - Min can exceed 64 bits. A page equal to the
  // distance still scrolls: 0..100 with page 100 leaves positions 0 and 1, while page 101 leaves
  // only 0.
  return p.Min < p.Max && static_cast<__int128>(p.Max) - p.Min >= p.Page;
}

TScrollRangeMap::TScrollRangeMap(const TScrollParams& p) {
  min_ = p.Min;
  std::int64_t max = std::max(p.Max, p.Min);
  std::int64_t page = std::max<std::int64_t>(0, p.Page);
  // With Max 100 and Page 10 the last position is 91, where the page covers 91..100. A page longer
  // than the range would put it below Min, so it is then raised to Min and the span becomes 0.
  __int128 last = page > 0 ? static_cast<__int128>(max) - page + 1 : max;
  if (last < min_) last = min_;
  posMax_ = static_cast<std::int64_t>(last);
  span_ = last - min_;
  scaled_ = span_ > kMaxSteps;
  if (!scaled_) {
    stepMax_ = static_cast<int>(span_);
    // Capped so that stepMax_ + pageSteps_ still fits in an int.
    pageSteps_ = static_cast<int>(std::min<__int128>(page, INT32_MAX - stepMax_));
  } else {
    stepMax_ = kMaxSteps;
    __int128 ps = MulDivRound(page, kMaxSteps, span_);
    // A tiny page in a huge range would round to 0 steps; it keeps at least one so the bar still
    // has a page.
    pageSteps_ = static_cast<int>(std::clamp<__int128>(ps, page > 0 ? 1 : 0, INT32_MAX - kMaxSteps));
  }
}

int TScrollRangeMap::ToSteps(std::int64_t position) const {
  __int128 off = static_cast<__int128>(std::clamp(position, min_, posMax_)) - min_;
  if (!scaled_) return static_cast<int>(off);
  return static_cast<int>(MulDivRound(off, kMaxSteps, span_));
}

std::int64_t TScrollRangeMap::FromSteps(int steps) const {
  __int128 s = std::clamp(steps, 0, stepMax_);
  if (!scaled_) return min_ + static_cast<std::int64_t>(s);
  // Scaled steps skip positions: with a span of 4,000,000,000, offset 6 maps to step 2, which maps
  // back to offset 8. The last step gives the full span, so PosMax stays reachable.
  return min_ + static_cast<std::int64_t>(MulDivRound(s, span_, kMaxSteps));
}

// ---- TScrollBar ----

TScrollBar::TScrollBar(TComponent* owner) : TWinControl(owner) { SetBounds(0, 0, 121, 17); }
TScrollBar::~TScrollBar() = default;

void TScrollBar::SetKind(TScrollBarKind kind) {
  if (kind == kind_) return;
  kind_ = kind;
  // Width and height trade places, so a 121 x 17 bar becomes 17 x 121.
  SetBounds(Left(), Top(), Height(), Width());
  if (HandleAllocated()) {
    // The orientation is fixed when the toolkit's bar is made.
    DestroyHandle();
    if (Parent() && Parent()->HandleAllocated()) CreateHandle();
  }
}

void TScrollBar::SetScrollParams(const TScrollParams& params) {
  TScrollParams p = params;
  if (p.Max < p.Min) p.Max = p.Min;
  if (p.Page < 0) p.Page = 0;
  TScrollRangeMap map(p);
  p.Position = std::clamp(p.Position, map.PosMin(), map.PosMax());
  // Compared after clamping, so a request beyond the end while already at the end neither pushes
  // nor raises OnChange.
  if (p == params_) return;
  bool moved = p.Position != params_.Position;
  params_ = p;
  PushParams();
  // Raised last, so the handler reads the new values. A range or page change that forces the
  // position to move raises it too.
  if (moved && OnChange) OnChange(this);
}

void TScrollBar::SetPosition(std::int64_t position) {
  TScrollParams p = params_;
  p.Position = position;
  SetScrollParams(p);
}

void TScrollBar::SetParams(std::int64_t position, std::int64_t min, std::int64_t max) {
  SetScrollParams({position, min, max, params_.Page});
}

void TScrollBar::SetPageSize(std::int64_t page) {
  TScrollParams p = params_;
  p.Page = page;
  SetScrollParams(p);
}

void TScrollBar::Scroll(TScrollCode code, std::int64_t trackPos) {
  TScrollRangeMap map(params_);
  // An explicit LargeChange wins, then the page, then SmallChange.
  std::int64_t large = largeChange_ > 0 ? largeChange_ : (params_.Page > 0 ? params_.Page : smallChange_);
  std::int64_t pos = params_.Position;
  switch (code) {
    case TScrollCode::scLineUp: pos -= smallChange_; break;
    case TScrollCode::scLineDown: pos += smallChange_; break;
    case TScrollCode::scPageUp: pos -= large; break;
    case TScrollCode::scPageDown: pos += large; break;
    case TScrollCode::scPosition:
    case TScrollCode::scTrack: pos = trackPos; break;
    case TScrollCode::scTop: pos = map.PosMin(); break;
    case TScrollCode::scBottom: pos = map.PosMax(); break;
    case TScrollCode::scEndScroll: break;
  }
  pos = std::clamp(pos, map.PosMin(), map.PosMax());
  // The handler gets the clamped target while Position() still returns the old value; whatever it
  // leaves in pos is clamped again by SetPosition.
  if (OnScroll) OnScroll(this, code, pos);
  SetPosition(pos);
  // The toolkit's thumb may have moved on its own; put it where the position says.
  PushParams();
}

std::unique_ptr<TWindowPeer> TScrollBar::CreatePeer(TWindowPeer* parentPeer) {
  return Platform().CreateScrollBarPeer(*this, parentPeer);
}

void TScrollBar::CreateHandle() {
  TWinControl::CreateHandle();
  // Parameters set before the peer existed were only stored, so they are delivered here.
  PushParams();
}

void TScrollBar::PushParams() {
  if (auto* peer = dynamic_cast<TScrollBarPeer*>(Peer())) peer->SetScrollParams(params_, CanScroll());
}

}  // namespace ox
