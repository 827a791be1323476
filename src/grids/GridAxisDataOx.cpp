// One axis of a grid: counts, lengths, client geometry, scrolling and hit testing. The storage of
// the rolling cells and the reasons for its layout are in AxisRolCelsOx.h; the contract of every
// operation is in GridAxisDataOx.h.
#include "orvex/grids/GridAxisDataOx.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include "orvex/platform/core/Format.h"

namespace ox {

namespace {

constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// Client coordinates are 32-bit; a sum of huge fixed or contra cells saturates instead of wrapping
// so the areas keep their order.
std::int32_t Sat32(std::int64_t v) { return static_cast<std::int32_t>(std::clamp(v, kInt32Min, kInt32Max)); }

// Adds the half-open range [from, to). The 64-bit start value makes the whole sum 64-bit, so many
// large lengths do not wrap.
std::int64_t SumOf(const std::vector<std::int32_t>& v, std::size_t from, std::size_t to) {
  return std::accumulate(v.begin() + static_cast<std::ptrdiff_t>(from), v.begin() + static_cast<std::ptrdiff_t>(to),
                         std::int64_t{0});
}

// Zero is allowed and makes a hidden cell; only negative lengths are refused.
void CheckLen(std::int32_t index, std::int32_t value) {
  if (value < 0)
    throw EInvalidGridOperationOx(Format("CelLens can't be less then 0 [Index:%d, Value:%d]", {index, value}));
}

void CheckCount(const char* name, std::int32_t value, std::int32_t least) {
  if (value < least) throw EInvalidGridOperationOx(Format("%s can't be less then %d", {name, least}));
}

}  // namespace

// The rolling store is built before the constructor body runs, so a negative length is replaced by
// 0 there and the body then throws. The axis starts with one rolling cell, the least CheckCounts
// accepts.
TGridAxisDataOx::TGridAxisDataOx(IGridAxisOwnerOx* grid, std::int32_t defaultCelLen)
    : grid_(grid), rolCels_(1, defaultCelLen < 0 ? 0 : defaultCelLen), defaultCelLen_(defaultCelLen) {
  if (defaultCelLen < 0)
    throw EInvalidGridOperationOx(Format("DefaultCelLen can't be less then 0 [Value:%d]", {defaultCelLen}));
}

// ---- Counts

TGridAxisCountsOx TGridAxisDataOx::CelCounts() const {
  return {FixedCelCount(), RolCelCount(), ContraCelCount(), FrozenCelCount()};
}

// Runs before anything is changed, so refused counts leave the axis as it was. The sum is taken in
// 64 bits because three valid 32-bit counts can exceed the limit together.
void TGridAxisDataOx::CheckCounts(const TGridAxisCountsOx& c) const {
  CheckCount("FixedCelCount", c.Fixed, 0);
  CheckCount("RolCelCount", c.Rol, 1);
  CheckCount("ContraCelCount", c.Contra, 0);
  CheckCount("FrozenCelCount", c.Frozen, 0);
  // Grid indexes are 32-bit: the whole axis must stay addressable.
  if (static_cast<std::int64_t>(c.Fixed) + c.Rol + c.Contra > kInt32Max)
    throw EInvalidGridOperationOx("FullCelCount can't be more then MaxInt");
}

// The single path for count changes. New fixed and contra cells are added at the end with the
// default length, and shrinking drops cells from the end. Frozen cells are part of the fixed ones,
// so their count is cut to fit. Counts that end up equal to the present ones cause no
// notification.
void TGridAxisDataOx::SetCelCounts(const TGridAxisCountsOx& counts) {
  CheckCounts(counts);
  const TGridAxisCountsOx old = CelCounts();
  TGridAxisCountsOx c = counts;
  c.Frozen = std::min(c.Frozen, c.Fixed);
  if (c == old) return;
  fixedCelLens_.resize(static_cast<std::size_t>(c.Fixed), defaultCelLen_);
  contraCelLens_.resize(static_cast<std::size_t>(c.Contra), defaultCelLen_);
  frozenCelCount_ = c.Frozen;
  const bool rolChanged = c.Rol != old.Rol;
  if (rolChanged) rolCels_.Resize(c.Rol, defaultCelLen_);
  // Bounds come first because Reclamp derives the largest scroll position from them. The grid is
  // called only after both, so its handlers see consistent geometry.
  RecalcBounds();
  Reclamp();
  visObsolete_ = true;
  if (grid_) {
    if (c.Fixed != old.Fixed || c.Contra != old.Contra || rolChanged) grid_->AxisCheckCurCell(*this);
    grid_->AxisBoundariesChanged(*this);
  }
  NotifyScroll();
}

// Lowering the fixed count also lowers the frozen count for good: with 3 fixed and 2 frozen,
// setting 1 leaves 1 frozen, and going back to 3 fixed does not restore the second.
void TGridAxisDataOx::SetFixedCelCount(std::int32_t value) {
  TGridAxisCountsOx c = CelCounts();
  c.Fixed = value;
  SetCelCounts(c);
}

void TGridAxisDataOx::SetRolCelCount(std::int32_t value) {
  TGridAxisCountsOx c = CelCounts();
  c.Rol = value;
  SetCelCounts(c);
}

void TGridAxisDataOx::SetContraCelCount(std::int32_t value) {
  TGridAxisCountsOx c = CelCounts();
  c.Contra = value;
  SetCelCounts(c);
}

void TGridAxisDataOx::SetFrozenCelCount(std::int32_t value) {
  TGridAxisCountsOx c = CelCounts();
  c.Frozen = value;
  SetCelCounts(c);
}

void TGridAxisDataOx::SetDefaultCelLen(std::int32_t value) {
  if (value < 0) throw EInvalidGridOperationOx(Format("DefaultCelLen can't be less then 0 [Value:%d]", {value}));
  // Existing cells keep their lengths; the new default is used for cells added later without a
  // length of their own.
  defaultCelLen_ = value;
}

// ---- Lengths

TGridAxisDataOx::TArea TGridAxisDataOx::AreaOf(std::int32_t index) const {
  // Grid indexes run through fixed, rolling and contra cells in that order. With 2 fixed, 5
  // rolling and 1 contra, 0 and 1 are fixed, 2 to 6 rolling and 7 contra. The index is not checked
  // here, so callers run CheckIndex first.
  if (index < FixedCelCount()) return TArea::Fixed;
  if (index < CelCount()) return TArea::Rol;
  return TArea::Contra;
}

void TGridAxisDataOx::CheckIndex(std::int32_t index) const {
  if (index < 0 || index >= FullCelCount())
    throw EInvalidGridOperationOx(
        Format("Cell index out of range [Index:%d, FullCelCount:%d]", {index, FullCelCount()}));
}

std::int32_t TGridAxisDataOx::GetCelLens(std::int32_t index) const {
  CheckIndex(index);
  switch (AreaOf(index)) {
    case TArea::Fixed: return fixedCelLens_[static_cast<std::size_t>(index)];
    case TArea::Rol: return rolCels_.Len(index - FixedCelCount());
    case TArea::Contra: break;
  }
  return contraCelLens_[static_cast<std::size_t>(index - CelCount())];
}

// Takes a grid index and does nothing when the length is unchanged. The old length is kept because
// the grid is told both values.
void TGridAxisDataOx::SetCelLens(std::int32_t index, std::int32_t value) {
  CheckIndex(index);
  CheckLen(index, value);
  const std::int32_t old = GetCelLens(index);
  if (old == value) return;
  const TArea area = AreaOf(index);
  switch (area) {
    case TArea::Fixed: fixedCelLens_[static_cast<std::size_t>(index)] = value; break;
    case TArea::Rol: rolCels_.SetLen(index - FixedCelCount(), value); break;
    case TArea::Contra: contraCelLens_[static_cast<std::size_t>(index - CelCount())] = value; break;
  }
  // The bounds depend on fixed and contra lengths alone, so resizing a rolling cell can skip this.
  // The clamp below is needed in either case, as the end of scrolling may have moved.
  if (area != TArea::Rol) RecalcBounds();
  Reclamp();
  visObsolete_ = true;
  if (grid_) {
    grid_->AxisCelLenChanged(*this, index, old, value);
    if (area == TArea::Rol) grid_->AxisCheckCurCell(*this);
  }
  NotifyScroll();
}

std::int32_t TGridAxisDataOx::GetFixedCelLens(std::int32_t index) const {
  if (index < 0 || index >= FixedCelCount())
    throw EInvalidGridOperationOx(
        Format("Fixed cell index out of range [Index:%d, FixedCelCount:%d]", {index, FixedCelCount()}));
  return fixedCelLens_[static_cast<std::size_t>(index)];
}

void TGridAxisDataOx::SetFixedCelLens(std::int32_t index, std::int32_t value) {
  // Called for its range check. Without it an index past the fixed cells would pass SetCelLens and
  // resize a rolling cell: with 2 fixed cells, index 3 is rolling cell 1.
  GetFixedCelLens(index);
  SetCelLens(index, value);
}

std::int32_t TGridAxisDataOx::GetRolCelLens(std::int32_t index) const {
  if (index < 0 || index >= RolCelCount())
    throw EInvalidGridOperationOx(
        Format("Rolling cell index out of range [Index:%d, RolCelCount:%d]", {index, RolCelCount()}));
  return rolCels_.Len(index);
}

void TGridAxisDataOx::SetRolCelLens(std::int32_t index, std::int32_t value) {
  // Checks the range in rolling indexes, since an index equal to RolCelCount would otherwise reach
  // the first contra cell.
  GetRolCelLens(index);
  SetCelLens(FixedCelCount() + index, value);
}

std::int32_t TGridAxisDataOx::GetContraCelLens(std::int32_t index) const {
  if (index < 0 || index >= ContraCelCount())
    throw EInvalidGridOperationOx(
        Format("Contra cell index out of range [Index:%d, ContraCelCount:%d]", {index, ContraCelCount()}));
  return contraCelLens_[static_cast<std::size_t>(index)];
}

void TGridAxisDataOx::SetContraCelLens(std::int32_t index, std::int32_t value) {
  // Checks the range in contra indexes; -1 would otherwise resize the last rolling cell.
  GetContraCelLens(index);
  SetCelLens(CelCount() + index, value);
}

// Replaces all rolling cells at once. Everything is validated before Assign, so one bad length
// leaves the old cells in place. The total is checked first, which also makes the 32-bit casts of
// the size and index below fit.
void TGridAxisDataOx::AssignRolCelLens(std::span<const std::int32_t> lens) {
  if (lens.empty()) throw EInvalidGridOperationOx("RolCelCount can't be less then 1");
  if (static_cast<std::int64_t>(FixedCelCount()) + static_cast<std::int64_t>(lens.size()) + ContraCelCount() >
      kInt32Max)
    throw EInvalidGridOperationOx("FullCelCount can't be more then MaxInt");
  for (std::size_t i = 0; i < lens.size(); ++i) CheckLen(FixedCelCount() + static_cast<std::int32_t>(i), lens[i]);
  // Compared before Assign, because afterwards RolCelCount already gives the new count.
  const bool countChanged = static_cast<std::int32_t>(lens.size()) != RolCelCount();
  rolCels_.Assign(lens);
  RolChanged(countChanged);
}

std::int64_t TGridAxisDataOx::GetFixedCelPos(std::int32_t index) const {
  // An index equal to the count is accepted and gives the length of all fixed cells. The position
  // is relative to the start of the fixed area and is summed anew on each call, so the cost grows
  // with the index.
  if (index < 0 || index > FixedCelCount())
    throw EInvalidGridOperationOx(
        Format("Fixed cell index out of range [Index:%d, FixedCelCount:%d]", {index, FixedCelCount()}));
  return SumOf(fixedCelLens_, 0, static_cast<std::size_t>(index));
}

std::int64_t TGridAxisDataOx::GetContraCelPos(std::int32_t index) const {
  if (index < 0 || index > ContraCelCount())
    throw EInvalidGridOperationOx(
        Format("Contra cell index out of range [Index:%d, ContraCelCount:%d]", {index, ContraCelCount()}));
  // Relative to the first contra cell, so client coordinates need ContraCelsStart added, as
  // CelStartPos does.
  return SumOf(contraCelLens_, 0, static_cast<std::size_t>(index));
}

std::int64_t TGridAxisDataOx::GetRolLocCelPosArr(std::int32_t index) const {
  if (index < 0 || index > RolCelCount())
    throw EInvalidGridOperationOx(
        Format("Rolling cell index out of range [Index:%d, RolCelCount:%d]", {index, RolCelCount()}));
  // Stored positions may be out of date after an edit, so they are brought up to date before one
  // is read. The result is measured from the first rolling cell and ignores scrolling.
  EnsureCurrent();
  return rolCels_.Pos(index);
}

std::size_t TGridAxisDataOx::HeapBytes() const {
  return (fixedCelLens_.capacity() + contraCelLens_.capacity()) * sizeof(std::int32_t) + rolCels_.HeapBytes();
}

// ---- Moving and ranges

void TGridAxisDataOx::MoveCel(std::int32_t fromIndex, std::int32_t toIndex) {
  // Both indexes are grid indexes, and the move must stay inside one area because each area keeps
  // its lengths in its own store.
  CheckIndex(fromIndex);
  CheckIndex(toIndex);
  const TArea area = AreaOf(fromIndex);
  if (area != AreaOf(toIndex))
    throw EInvalidGridOperationOx(
        Format("MoveCel in different areas[FromIndex:%d, ToIndex:%d", {fromIndex, toIndex}));
  if (fromIndex == toIndex) return;
  // toIndex is where the cell ends up. Moving 0 to 2 in [10, 20, 30, 40] gives [20, 30, 10, 40],
  // and moving 3 to 1 gives [10, 40, 20, 30]; cells in between shift by one place.
  auto rotate = [](std::vector<std::int32_t>& v, std::int32_t from, std::int32_t to) {
    const auto b = v.begin();
    if (from < to) {
      std::rotate(b + from, b + from + 1, b + to + 1);
    } else {
      std::rotate(b + to, b + from, b + from + 1);
    }
  };
  switch (area) {
    case TArea::Fixed: rotate(fixedCelLens_, fromIndex, toIndex); break;
    case TArea::Rol: rolCels_.Move(fromIndex - FixedCelCount(), toIndex - FixedCelCount()); break;
    case TArea::Contra: rotate(contraCelLens_, fromIndex - CelCount(), toIndex - CelCount()); break;
  }
  // Moving a fixed cell across the frozen border changes the frozen length; moving a rolling one
  // changes where the last cell-aligned page starts.
  if (area == TArea::Fixed) RecalcBounds();
  Reclamp();
  visObsolete_ = true;
  if (grid_) grid_->AxisCelMoved(*this, fromIndex, toIndex);
  NotifyScroll();
}

void TGridAxisDataOx::InsertRolCels(std::int32_t rolIndex, std::int32_t amount) {
  InsertRolCels(rolIndex, amount, defaultCelLen_);
}

void TGridAxisDataOx::InsertRolCels(std::int32_t rolIndex, std::int32_t amount, std::int32_t len) {
  // All checks come before the insert, so a failure changes nothing. A valid request for zero
  // cells returns without notifying the grid.
  CheckArrayInsertRange(RolCelCount(), rolIndex, amount);
  CheckLen(FixedCelCount() + rolIndex, len);
  if (static_cast<std::int64_t>(FullCelCount()) + amount > kInt32Max)
    throw EInvalidGridOperationOx("FullCelCount can't be more then MaxInt");
  if (amount == 0) return;
  rolCels_.Insert(rolIndex, amount, len);
  RolChanged(true);
}

void TGridAxisDataOx::InsertRolCelLens(std::int32_t rolIndex, std::span<const std::int32_t> lens) {
  // Tested before the cast below, which would otherwise cut a larger size down to a wrong 32-bit
  // amount.
  if (lens.size() > static_cast<std::size_t>(kInt32Max))
    throw EInvalidGridOperationOx("FullCelCount can't be more then MaxInt");
  const auto amount = static_cast<std::int32_t>(lens.size());
  CheckArrayInsertRange(RolCelCount(), rolIndex, amount);
  for (std::int32_t i = 0; i < amount; ++i) CheckLen(FixedCelCount() + rolIndex + i, lens[static_cast<std::size_t>(i)]);
  if (static_cast<std::int64_t>(FullCelCount()) + amount > kInt32Max)
    throw EInvalidGridOperationOx("FullCelCount can't be more then MaxInt");
  if (amount == 0) return;
  rolCels_.Insert(rolIndex, lens);
  RolChanged(true);
}

void TGridAxisDataOx::DeleteRolCels(std::int32_t rolIndex, std::int32_t amount) {
  CheckArrayDeleteRange(RolCelCount(), rolIndex, amount);
  if (amount == 0) return;
  // At least one rolling cell has to remain, so deleting them all is refused rather than cut
  // short.
  if (amount >= RolCelCount()) throw EInvalidGridOperationOx("RolCelCount can't be less then 1");
  rolCels_.Delete(rolIndex, amount);
  RolChanged(true);
}

// Common end of the rolling edits. The bounds need no recalculation, as no fixed or contra length
// changed. The scroll position is kept in pixels unless it now lies past the end, so cells
// inserted before the view push the visible ones along.
void TGridAxisDataOx::RolChanged(bool countChanged) {
  Reclamp();
  visObsolete_ = true;
  if (grid_) {
    grid_->AxisCheckCurCell(*this);
    if (countChanged) grid_->AxisBoundariesChanged(*this);
  }
  NotifyScroll();
}

// ---- Client geometry

void TGridAxisDataOx::SetBoundaries(std::int32_t winClientBoundSta, std::int32_t winClientBoundSto,
                                    std::int32_t gridClientStart, std::int32_t gridClientStop,
                                    std::int32_t contraLineWidth) {
  winClientBoundSta_ = winClientBoundSta;
  winClientBoundSto_ = winClientBoundSto;
  gridClientStart_ = gridClientStart;
  // A span narrower than nothing is nothing: stop never lies before start.
  gridClientStop_ = std::max(gridClientStart, gridClientStop);
  contraLineWidth_ = std::max(0, contraLineWidth);
  // Same order as in SetCelCounts: bounds, clamp, then the report. The grid hears of a changed
  // scroll position here, but gets no AxisBoundariesChanged call.
  RecalcBounds();
  Reclamp();
  visObsolete_ = true;
  NotifyScroll();
}

void TGridAxisDataOx::RecalcBounds() {
  // The contra line takes space only when there are contra cells. With a grid stop of 500, contra
  // cells of 40 and 60 and a line of 2, contraLen_ is 102 and contraStart_ is 398.
  const std::int64_t contra =
      SumOf(contraCelLens_, 0, contraCelLens_.size()) + (contraCelLens_.empty() ? 0 : contraLineWidth_);
  contraLen_ = Sat32(contra);
  contraStart_ = Sat32(static_cast<std::int64_t>(gridClientStop_) - contra);
  // The fixed boundary is not cut at the contra start and may lie beyond it; users such as
  // RolClientLen and CalcVisCells handle that case.
  fixedBoundary_ = Sat32(gridClientStart_ + SumOf(fixedCelLens_, 0, fixedCelLens_.size()));
  // Frozen cells are the last ones of the fixed area. The subtraction is unsigned, so it relies on
  // SetCelCounts keeping the frozen count no larger than the fixed count.
  frozenLen_ = Sat32(SumOf(fixedCelLens_, fixedCelLens_.size() - static_cast<std::size_t>(frozenCelCount_),
                           fixedCelLens_.size()));
}

std::int32_t TGridAxisDataOx::GridClientLen() const { return gridClientStop_ - gridClientStart_; }

std::int32_t TGridAxisDataOx::RolClientLen() const {
  // Gives 0 when the fixed cells reach or pass the contra start, so scroll calculations do not see
  // a negative view length.
  return Sat32(std::max<std::int64_t>(0, static_cast<std::int64_t>(contraStart_) - fixedBoundary_));
}

std::int32_t TGridAxisDataOx::RolInClientBoundary() const {
  // The client position where rolling cells stop showing: the end of the last cell or the contra
  // start, whichever comes first. With a fixed boundary of 50, a rolling length of 1000 and a
  // scroll of 800 the cells end at 250.
  return Sat32(std::min<std::int64_t>(contraStart_, fixedBoundary_ + RolLen() - rolStartVisPos_));
}

bool TGridAxisDataOx::InEndOfRol() const {
  return static_cast<std::int64_t>(contraStart_) >= fixedBoundary_ + RolLen() - rolStartVisPos_;
}

// ---- Scrolling

void TGridAxisDataOx::SetRolStartVisPos(std::int64_t value) {
  // Accepts anything from 0 to RolLen, which may lie beyond the last page, and throws outside that
  // range. ScrollToPos clamps to the last page first, and a later Reclamp pulls such a position
  // back.
  if (value < 0) throw EInvalidGridOperationOx("RolStartVisPos can't be < 0");
  if (value > RolLen()) throw EInvalidGridOperationOx("RolStartVisPos can't be > RolLen");
  if (value == rolStartVisPos_) return;
  rolStartVisPos_ = value;
  visObsolete_ = true;
  NotifyScroll();
}

void TGridAxisDataOx::SetScrollStepType(TScrollStepTypeOx value) {
  if (value == scrollStepType_) return;
  scrollStepType_ = value;
  // The two modes can have different last pages, so the current position may be out of range under
  // the new one.
  Reclamp();
  NotifyScroll();
}

// Ten cells of 30 in a view of 100 give 200 by pixel, which cuts into cell 6. A page aligned to
// cells starts at 210 instead, with cells 7 to 9 wholly in view.
std::int64_t TGridAxisDataOx::MaxRolStartVisPos() const {
  if (scrollStepType_ == TScrollStepTypeOx::sstByCellOx) return rolCels_.LastPageStartPos(RolClientLen());
  return std::max<std::int64_t>(0, RolLen() - RolClientLen());
}

std::int64_t TGridAxisDataOx::CheckRolStartVisPos(std::int64_t pos) const {
  return std::clamp<std::int64_t>(pos, 0, MaxRolStartVisPos());
}

void TGridAxisDataOx::ScrollToPos(std::int64_t pos) { SetRolStartVisPos(CheckRolStartVisPos(pos)); }

// Moves the position without telling the grid, so a caller has to finish with NotifyScroll. It
// also needs current bounds, which is why RecalcBounds goes before it.
void TGridAxisDataOx::Reclamp() {
  const std::int64_t p = CheckRolStartVisPos(rolStartVisPos_);
  if (p != rolStartVisPos_) {
    rolStartVisPos_ = p;
    visObsolete_ = true;
  }
}

void TGridAxisDataOx::NotifyScroll() {
  // Reports against the last position the grid was told about, so a handler that scrolls or
  // re-clamps from inside another notification is reported once, with the right old value.
  if (rolStartVisPos_ == reportedPos_) return;
  const std::int64_t old = reportedPos_;
  // Stored before the call so that a nested change is measured from here. If a move from 0 to 100
  // makes the handler scroll to 80, the inner call reports 100 to 80.
  reportedPos_ = rolStartVisPos_;
  if (grid_) grid_->AxisRolStartVisPosChanged(*this, old, rolStartVisPos_);
}

std::int64_t TGridAxisDataOx::SafeRolStartVisCelPos(std::int32_t cel, TScrollStepTypeOx stepType) const {
  // Out-of-range cells are moved to the nearest rolling cell rather than refused.
  cel = std::clamp(cel, 0, RolCelCount() - 1);
  EnsureCurrent();
  const std::int64_t p = rolCels_.Pos(cel);
  const std::int64_t pixelMax = std::max<std::int64_t>(0, RolLen() - RolClientLen());
  // With ten cells of 30 and a view of 100, cell 3 can start the view at 90. Cell 8 would start at
  // 240, past 200, so the last page for stepType is used. The final clamp follows the axis's own
  // scroll mode, not stepType.
  if (p <= pixelMax) return CheckRolStartVisPos(p);
  if (stepType == TScrollStepTypeOx::sstByCellOx)
    return CheckRolStartVisPos(rolCels_.LastPageStartPos(RolClientLen()));
  return CheckRolStartVisPos(pixelMax);
}

void TGridAxisDataOx::SafeSetRolStartVisCel(std::int32_t cel, TScrollStepTypeOx stepType) {
  SetRolStartVisPos(SafeRolStartVisCelPos(cel, stepType));
}

// Finds the earliest cell that can start the view with rolFinishCell still wholly shown. For cells
// of 30 and a view of 100, finish 5 ends at 180, so the start must be at least 80, which gives
// cell 3 at 90. A cell longer than the view can only be its own start.
std::int32_t TGridAxisDataOx::CalcMaxStartCellFor(std::int32_t rolFinishCell) const {
  const std::int32_t finish = std::clamp(rolFinishCell, 0, RolCelCount() - 1);
  const std::int64_t span = RolClientLen();
  if (rolCels_.Len(finish) > span) return finish;
  EnsureCurrent();
  const std::int64_t end = rolCels_.Pos(finish + 1);
  return std::min(rolCels_.FirstStartingAtOrAfter(end - span), finish);
}

void TGridAxisDataOx::RolCellAtPos(std::int64_t pos, std::int32_t& cel, std::int32_t& celOffset) const {
  EnsureCurrent();
  std::int64_t ofs = 0;
  cel = rolCels_.CelAt(pos, &ofs);
  celOffset = static_cast<std::int32_t>(ofs);
}

void TGridAxisDataOx::UpdateVisCells() {
  visObsolete_ = true;
  EnsureCurrent();
}

// Brings the lazily kept positions and visible cells up to date. The visible cells are calculated
// before the grid is told of rebuilt positions, so a handler that asks for them gets current
// values.
void TGridAxisDataOx::EnsureCurrent() const {
  const bool rebuilt = rolCels_.Refresh();
  if (rebuilt || visObsolete_) CalcVisCells();
  if (rebuilt && grid_) grid_->AxisRolPositionsChanged(*this);
}

void TGridAxisDataOx::CalcVisCells() const {
  std::int64_t ofs = 0;
  rolStartVisCel_ = rolCels_.CelAt(rolStartVisPos_, &ofs);
  rolStartVisCelOfst_ = static_cast<std::int32_t>(ofs);
  // No rolling pixel shows, so the first, last and last full cells are all reported as the start
  // cell.
  if (fixedBoundary_ >= contraStart_) {
    rolLastVisCel_ = rolLastFullVisCel_ = rolStartVisCel_;
  } else {
    // The last visible pixel; the cell search clamps it to the rolling length, so an area shorter
    // than the view ends on its last cell, which then counts as wholly visible.
    const std::int64_t last = rolStartVisPos_ + RolClientLen() - 1;
    std::int64_t lastOfs = 0;
    rolLastVisCel_ = rolCels_.CelAtFrom(last, rolStartVisCel_, &lastOfs);
    rolLastFullVisCel_ = rolLastVisCel_;
    // For cells of 30, a scroll of 45 and a view of 100, the last pixel is 144, at offset 24 in
    // cell 4. That is short of 29, so the last full cell is 3. The second test keeps this index
    // from falling before the start cell.
    if (lastOfs < static_cast<std::int64_t>(rolCels_.Len(rolLastVisCel_)) - 1 && rolLastVisCel_ != rolStartVisCel_)
      --rolLastFullVisCel_;
  }
  visObsolete_ = false;
}

std::int32_t TGridAxisDataOx::RolStartVisCel() const {
  // Like the three getters below, updates the cache on demand, so changing methods need only set
  // visObsolete_.
  EnsureCurrent();
  return rolStartVisCel_;
}

std::int32_t TGridAxisDataOx::RolStartVisCelOfst() const {
  EnsureCurrent();
  return rolStartVisCelOfst_;
}

std::int32_t TGridAxisDataOx::RolLastVisCel() const {
  EnsureCurrent();
  return rolLastVisCel_;
}

std::int32_t TGridAxisDataOx::RolLastFullVisCel() const {
  EnsureCurrent();
  return rolLastFullVisCel_;
}

void TGridAxisDataOx::SetStartVisCel(std::int32_t index) {
  // Takes a grid index. A fixed cell gives a negative rolling index, which is clamped to rolling
  // cell 0, and a contra cell ends up as the last rolling one.
  SafeSetRolStartVisCel(index - FixedCelCount(), scrollStepType_);
}

// A twentieth of the view, 20 for a view of 400, and at least 1 so that a small view still
// scrolls.
std::int32_t TGridAxisDataOx::GetScrollStep() const { return std::max(1, RolClientLen() / 20); }

std::int64_t TGridAxisDataOx::ScrollCommandPos(TScrollCodeOx code, std::int64_t thumbPos, bool tracking) const {
  const std::int64_t pos = rolStartVisPos_;
  // These codes ask for no movement, so the current position is returned. Nothing in this method
  // scrolls; ScrollCommand applies the result.
  if (code == TScrollCodeOx::scEndScrollOx || (code == TScrollCodeOx::scTrackOx && !tracking)) return pos;
  const std::int64_t client = RolClientLen();
  if (scrollStepType_ == TScrollStepTypeOx::sstByPixelOx) {
    switch (code) {
      case TScrollCodeOx::scLineUpOx: return CheckRolStartVisPos(pos - GetScrollStep());
      case TScrollCodeOx::scLineDownOx: return CheckRolStartVisPos(pos + GetScrollStep());
      case TScrollCodeOx::scPageUpOx: return CheckRolStartVisPos(pos - client);
      case TScrollCodeOx::scPageDownOx: return CheckRolStartVisPos(pos + client);
      case TScrollCodeOx::scTopOx: return 0;
      case TScrollCodeOx::scBottomOx: return CheckRolStartVisPos(RolStopVisPos());
      case TScrollCodeOx::scPositionOx:
      case TScrollCodeOx::scTrackOx: return CheckRolStartVisPos(thumbPos);
      case TScrollCodeOx::scEndScrollOx: break;
    }
    return pos;
  }
  // Cell steps end cell-aligned at the bottom too: the mode's own maximum, not the pixel one.
  const auto toCel = [this](std::int64_t cel) {
    // Takes a 64-bit index so that callers can pass one past the last cell without overflow; the
    // clamp brings it back into range.
    return SafeRolStartVisCelPos(
        static_cast<std::int32_t>(std::clamp<std::int64_t>(cel, 0, RolCelCount() - 1)), TScrollStepTypeOx::sstByCellOx);
  };
  const std::int32_t start = RolStartVisCel();
  switch (code) {
    case TScrollCodeOx::scLineUpOx: {
      // A start cell that is partly scrolled off is first aligned to its own beginning: with cells
      // of 30, position 45 goes to 30, and the next step up goes to 0.
      if (RolStartVisCelOfst() > 0 || pos == 0) return toCel(start);
      // The cell holding the pixel above the view; hidden cells just before it would not move.
      std::int32_t cel = 0, ofs = 0;
      RolCellAtPos(pos - 1, cel, ofs);
      return toCel(cel);
    }
    case TScrollCodeOx::scLineDownOx: return toCel(static_cast<std::int64_t>(start) + 1);
    case TScrollCodeOx::scPageUpOx: {
      std::int32_t cel = 0, ofs = 0;
      RolCellAtPos(std::max<std::int64_t>(0, pos - client), cel, ofs);
      return toCel(ofs > 0 ? static_cast<std::int64_t>(cel) + 1 : cel);
    }
    case TScrollCodeOx::scPageDownOx: {
      const std::int32_t last = RolLastVisCel();
      // A cut-off last cell becomes the next start, so none of it is skipped. With cells of 30, a
      // view of 100 and position 45, cell 4 is cut off and the view moves to 120.
      return toCel(RolLastFullVisCel() < last ? last : static_cast<std::int64_t>(last) + 1);
    }
    case TScrollCodeOx::scTopOx: return toCel(0);
    // The mode's own end: the last full page, or the end of a last cell taller than the view.
    case TScrollCodeOx::scBottomOx: return MaxRolStartVisPos();
    case TScrollCodeOx::scPositionOx:
    case TScrollCodeOx::scTrackOx: {
      // The thumb cannot pass Max - Page + 1, the pixel-aligned end; there the last page shows.
      if (thumbPos >= std::max<std::int64_t>(0, RolLen() - client)) return MaxRolStartVisPos();
      std::int32_t cel = 0, ofs = 0;
      RolCellAtPos(thumbPos, cel, ofs);
      // Snaps to the nearer cell start. With cells of 30, thumb position 106 is 16 into cell 3,
      // past half, and gives cell 4; position 105 stays on cell 3.
      return toCel(ofs > rolCels_.Len(cel) / 2 ? static_cast<std::int64_t>(cel) + 1 : cel);
    }
    case TScrollCodeOx::scEndScrollOx: break;
  }
  return pos;
}

void TGridAxisDataOx::ScrollCommand(TScrollCodeOx code, std::int64_t thumbPos, bool tracking) {
  SetRolStartVisPos(ScrollCommandPos(code, thumbPos, tracking));
}

TGridAxisScrollParamsOx TGridAxisDataOx::ScrollParams() const {
  const std::int64_t len = RolLen();
  // The maximum is inclusive, hence the minus one. A rolling length of 300 gives the range 0 to
  // 299, and with a page of 100 the thumb stops at 299 - 100 + 1 = 200, the pixel-aligned end.
  return {rolStartVisPos_, 0, len > 0 ? len - 1 : 0, RolClientLen()};
}

// ---- Hit testing and cell placement

std::int32_t TGridAxisDataOx::ContraCelsStart() const {
  return Sat32(static_cast<std::int64_t>(contraStart_) + (contraCelLens_.empty() ? 0 : contraLineWidth_));
}

TGridAxisHitOx TGridAxisDataOx::HitTest(std::int32_t pos) const {
  using A = TGridAxisAreaOx;
  if (pos < gridClientStart_) return {A::gaaBeforeOx, -1, winClientBoundSta_};
  if (pos >= gridClientStop_) return {A::gaaAfterOx, FullCelCount(), gridClientStop_};
  const std::int32_t contraCels = ContraCelsStart();
  // Contra cells are tested before fixed ones, so they win where a long fixed area runs beneath
  // them.
  if (!contraCelLens_.empty() && pos >= contraCels) {
    std::int64_t start = contraCels;
    const std::int32_t n = ContraCelCount();
    for (std::int32_t i = 0; i < n; ++i) {
      const std::int64_t stop = start + contraCelLens_[static_cast<std::size_t>(i)];
      // The last contra cell also takes any pixels left over before the grid stop.
      if (pos < stop || i == n - 1) return {A::gaaContraOx, CelCount() + i, start};
      start = stop;
    }
  }
  if (pos < fixedBoundary_) {
    // Fixed cells are cut off at the contra start; the boundary line over them is no cell.
    if (pos >= contraStart_) return {A::gaaAfterRolOx, CelCount(), contraStart_};
    std::int64_t start = gridClientStart_;
    const std::int32_t n = FixedCelCount();
    for (std::int32_t i = 0; i < n; ++i) {
      const std::int64_t stop = start + fixedCelLens_[static_cast<std::size_t>(i)];
      if (pos < stop) return {A::gaaFixedOx, i, start};
      start = stop;
    }
  }
  // The rolling area, the contra boundary line included.
  const std::int64_t rolPos = static_cast<std::int64_t>(pos) - fixedBoundary_ + rolStartVisPos_;
  // The client position is converted to a rolling one before this test: with a fixed boundary of
  // 50 and a scroll of 45, client 120 is rolling 115. Past the last cell, the result holds the
  // start of the empty space and CelCount() as its index.
  if (rolPos >= RolLen()) return {A::gaaAfterRolOx, CelCount(), fixedBoundary_ + RolLen() - rolStartVisPos_};
  EnsureCurrent();
  const std::int32_t cel = rolCels_.CelAt(rolPos);
  return {A::gaaRolOx, FixedCelCount() + cel, fixedBoundary_ + rolCels_.Pos(cel) - rolStartVisPos_};
}

std::int32_t TGridAxisDataOx::CelAtClientPos(std::int32_t pos) const {
  // Empty space and margins also carry a cell value in the hit, so the area decides and those give
  // -1.
  const TGridAxisHitOx hit = HitTest(pos);
  switch (hit.Area) {
    case TGridAxisAreaOx::gaaFixedOx:
    case TGridAxisAreaOx::gaaRolOx:
    case TGridAxisAreaOx::gaaContraOx: return hit.Cel;
    default: return -1;
  }
}

// The position is not clipped: a rolling cell scrolled out of view may start before the fixed
// boundary or even below zero, hence the 64-bit result.
std::int64_t TGridAxisDataOx::CelStartPos(std::int32_t index) const {
  CheckIndex(index);
  switch (AreaOf(index)) {
    case TArea::Fixed: return gridClientStart_ + GetFixedCelPos(index);
    case TArea::Rol: {
      EnsureCurrent();
      return fixedBoundary_ + rolCels_.Pos(index - FixedCelCount()) - rolStartVisPos_;
    }
    case TArea::Contra: break;
  }
  return ContraCelsStart() + GetContraCelPos(index - CelCount());
}

TGridAxisSpanOx TGridAxisDataOx::CelRangeSpan(std::int32_t fromIndex, std::int32_t toIndex, bool clipped) const {
  CheckIndex(fromIndex);
  CheckIndex(toIndex);
  if (fromIndex > toIndex) std::swap(fromIndex, toIndex);
  std::int64_t start = CelStartPos(fromIndex);
  std::int64_t stop = CelStartPos(toIndex) + GetCelLens(toIndex);
  if (clipped) {
    const TArea fromArea = AreaOf(fromIndex);
    const TArea toArea = AreaOf(toIndex);
    // Rolling ends are held to the rolling area, so a cell at 35 to 65 with a fixed boundary of 50
    // becomes 50 to 65. Raising stop as well keeps the fixed part of a range whose last rolling
    // cell has scrolled off beneath the fixed ones.
    if (fromArea == TArea::Rol) start = std::max<std::int64_t>(start, fixedBoundary_);
    if (toArea == TArea::Rol) stop = std::max<std::int64_t>(stop, fixedBoundary_);
    if (toArea != TArea::Contra) stop = std::min<std::int64_t>(stop, contraStart_);
    if (fromArea != TArea::Contra) start = std::min<std::int64_t>(start, contraStart_);
    start = std::max<std::int64_t>(start, gridClientStart_);
    stop = std::min<std::int64_t>(stop, gridClientStop_);
    // A range with nothing in view gives {0, 0} rather than a reversed span.
    if (stop <= start) return {0, 0};
  }
  return {Sat32(start), Sat32(stop)};
}

std::int32_t TGridAxisDataOx::RightToLeftReflect(std::int32_t pos) const {
  // Mirrors an edge, not a pixel: in a window from 0 to 500, 100 becomes 400 and 0 becomes 500.
  return Sat32(static_cast<std::int64_t>(winClientBoundSto_) - winClientBoundSta_ - pos);
}

// Mirroring reverses the order of two edges, so they are exchanged too and a stays the lower one:
// 100 and 140 become 360 and 400.
void TGridAxisDataOx::SwapRightToLeftPoses(std::int32_t& a, std::int32_t& b) const {
  const std::int32_t ra = RightToLeftReflect(a);
  a = RightToLeftReflect(b);
  b = ra;
}

// ---- Data-grid mappings

TGridAxisCountsOx CalcColumnAxisCountsOx(std::int32_t columnCount, std::int32_t indicatorOffset,
                                         std::int32_t frozenCols, std::int32_t contraCols) {
  const std::int32_t n = std::max(0, columnCount);
  const std::int32_t indicator = std::clamp(indicatorOffset, 0, 1);
  TGridAxisCountsOx c;
  // Frozen columns are limited first and contra columns get what is left, with one column kept for
  // rolling. Three columns with 5 frozen asked for give 2 frozen, no contra and 1 rolling; ten
  // with an indicator, 2 frozen and 1 contra give 3 fixed, 1 contra and 7 rolling.
  c.Frozen = std::clamp(frozenCols, 0, std::max(0, n - 1));
  c.Contra = std::clamp(contraCols, 0, std::max(0, n - c.Frozen - 1));
  c.Fixed = indicator + c.Frozen;
  // Without any column a rolling column stands in, so the axis keeps its one rolling cell.
  c.Rol = std::max(1, n - c.Frozen - c.Contra);
  return c;
}

TGridAxisCountsOx CalcDataRowAxisCountsOx(std::int32_t topDataOffset, bool filterRowFrozen, std::int32_t contraRows,
                                          std::int32_t dataRows) {
  TGridAxisCountsOx c;
  c.Fixed = std::max(0, topDataOffset);
  // At most one row is frozen, and it needs a fixed row to count within. As frozen cells are the
  // last fixed ones, it is the fixed row next to the data.
  c.Frozen = filterRowFrozen && c.Fixed > 0 ? 1 : 0;
  c.Contra = std::max(0, contraRows);
  // An empty data set still gets one rolling row, because the axis refuses a rolling count of 0.
  c.Rol = std::max(1, dataRows);
  return c;
}

std::int32_t CalcRecordBufferSizeOx(const TGridAxisDataOx& rows, std::int32_t dataRowHeight) {
  // Guards the division below. The result counts whole rows, so a view of 348 with rows of 20
  // gives 17, and it is at least 1 even when no row fits.
  if (dataRowHeight <= 0) return 1;
  return std::max(1, rows.RolClientLen() / dataRowHeight);
}

}  // namespace ox
