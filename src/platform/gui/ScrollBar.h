// TScrollBar: a child scroll bar with 64-bit position, range and page, and TScrollRangeMap, the
// mapping of such a range onto the 32-bit steps a toolkit's scroll bar works in. Ranges that fit
// map one to one; larger ones are scaled so that both ends stay reachable, the thumb keeps its
// relative place and the page keeps its proportion.
#pragma once
#include <cstdint>

#include "orvex/platform/gui/Control.h"

namespace ox {

enum class TScrollBarKind { sbHorizontal, sbVertical };
enum class TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll };

class TScrollRangeMap {
 public:
  // The largest step count used; below INT32_MAX with room for the page step on top.
  static constexpr int kMaxSteps = 1'000'000'000;

  explicit TScrollRangeMap(const TScrollParams& params);
  // Last position the thumb can take: Max - Page + 1 with a page, else Max (never below Min).
  std::int64_t PosMin() const { return min_; }
  std::int64_t PosMax() const { return posMax_; }
  int StepMax() const { return stepMax_; }
  int PageSteps() const { return pageSteps_; }
  bool Scaled() const { return scaled_; }
  // Clamped to the range; rounded to the nearest step.
  int ToSteps(std::int64_t position) const;
  std::int64_t FromSteps(int steps) const;
  // A bar is enabled when Min < Max and Max - Min >= Page.
  static bool CanScroll(const TScrollParams& params);

 private:
  std::int64_t min_ = 0;
  std::int64_t posMax_ = 0;
  __int128 span_ = 0;
  int stepMax_ = 0;
  int pageSteps_ = 0;
  bool scaled_ = false;
};

class TScrollBar : public TWinControl {
 public:
  OX_CLASS_NAME(TScrollBar)
  explicit TScrollBar(TComponent* owner = nullptr);
  ~TScrollBar() override;

  TScrollBarKind Kind() const { return kind_; }
  void SetKind(TScrollBarKind kind);
  std::int64_t Position() const { return params_.Position; }
  // Clamped to Min .. PosMax; raises OnChange when it changed.
  void SetPosition(std::int64_t position);
  std::int64_t Min() const { return params_.Min; }
  std::int64_t Max() const { return params_.Max; }
  std::int64_t PageSize() const { return params_.Page; }
  // Max below Min is taken as Min; negative pages as 0.
  void SetParams(std::int64_t position, std::int64_t min, std::int64_t max);
  void SetPageSize(std::int64_t page);
  void SetScrollParams(const TScrollParams& params);
  const TScrollParams& ScrollParams() const { return params_; }
  std::int64_t SmallChange() const { return smallChange_; }
  void SetSmallChange(std::int64_t v) { smallChange_ = v < 1 ? 1 : v; }
  // 0 means the page size (or SmallChange without a page).
  std::int64_t LargeChange() const { return largeChange_; }
  void SetLargeChange(std::int64_t v) { largeChange_ = v < 0 ? 0 : v; }
  // Whether the range lets the thumb move (TScrollRangeMap::CanScroll).
  bool CanScroll() const { return TScrollRangeMap::CanScroll(params_); }

  // A user action on the bar: the default moves by SmallChange or LargeChange, to the ends or to
  // `trackPos`; OnScroll may change the position, which is then applied (clamped).
  void Scroll(TScrollCode code, std::int64_t trackPos);

  std::function<void(TObject*, TScrollCode, std::int64_t& scrollPos)> OnScroll;
  std::function<void(TObject*)> OnChange;

 protected:
  std::unique_ptr<TWindowPeer> CreatePeer(TWindowPeer* parentPeer) override;
  void CreateHandle() override;
  bool EraseBackground() const override { return false; }

 private:
  void PushParams();
  TScrollBarKind kind_ = TScrollBarKind::sbHorizontal;
  TScrollParams params_;
  std::int64_t smallChange_ = 1;
  std::int64_t largeChange_ = 0;
};

}  // namespace ox
