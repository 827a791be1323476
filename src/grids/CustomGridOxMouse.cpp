// TCustomGridOx mouse handling: sizing cells at their boundaries, moving rows and columns by their
// fixed cells, selecting, the auto-scroll timer while the mouse is outside the data area, the
// wheel, and cancelling a mouse mode.
//
// Everything is decided in logical coordinates (mirrored in right-to-left mode), so that the grab
// zones and the drag directions mirror with the picture.
#include <algorithm>

#include "orvex/grids/CustomGridOx.h"

namespace ox {

using G = TGridOptionOx;

namespace {
// Grab zones around a cell's end: from kBefore pixels before it to kAfter after (exclusive).
constexpr int kColBefore = 3, kColAfter = 4;
constexpr int kRowBefore = 2, kRowAfter = 3;

bool IsSizing(TGridStateOx s) { return s == TGridStateOx::gsColSizingOx || s == TGridStateOx::gsRowSizingOx; }
bool IsMoving(TGridStateOx s) { return s == TGridStateOx::gsColMovingOx || s == TGridStateOx::gsRowMovingOx; }

// The first cell of an axis whose end lies within [pos - after, pos + before], fixed cells
// first, then the rolling cells in view; its start and end in client coordinates.
bool FindEdge(const TGridAxisDataOx& a, int pos, int before, int after, std::int32_t& index, int& start, int& end) {
  auto hit = [&](std::int64_t e) { return pos >= e - before && pos < e + after; };
  int gcs = a.GridClientStart();
  for (std::int32_t i = 0; i < a.FixedCelCount(); ++i) {
    std::int64_t s = gcs + a.GetFixedCelPos(i);
    std::int64_t e = s + a.GetFixedCelLens(i);
    if (e > a.ContraStart()) break;
    if (hit(e)) {
      index = i, start = static_cast<int>(s), end = static_cast<int>(e);
      return true;
    }
  }
  if (a.FixedBoundary() >= a.ContraStart()) return false;
  std::int64_t origin = static_cast<std::int64_t>(a.FixedBoundary()) - a.RolStartVisPos();
  for (std::int32_t r = a.RolStartVisCel(); r <= a.RolLastVisCel() && r < a.RolCelCount(); ++r) {
    std::int64_t s = origin + a.GetRolLocCelPosArr(r);
    std::int64_t e = s + a.GetRolCelLens(r);
    if (e < a.FixedBoundary()) continue;  // scrolled under the fixed cells
    if (e > a.ContraStart()) break;
    if (hit(e)) {
      index = a.FixedCelCount() + r, start = static_cast<int>(s), end = static_cast<int>(e);
      return true;
    }
  }
  return false;
}
}  // namespace

TPoint TCustomGridOx::MouseClientPos() const { return ScreenToClient(MouseCursorPos()); }

bool TCustomGridOx::SizingEdgeAt(int x, int y, bool& horz, std::int32_t& index) const {
  int edge = 0;
  return FindSizingEdge(ClientToLogicalPixelX(x), y, horz, index, edge);
}

bool TCustomGridOx::FindSizingEdge(int lx, int y, bool& horz, std::int32_t& index, int& edge) const {
  // Columns are sized in the fixed rows (the titles) and rows in the fixed columns, so that a
  // press on a data cell's border selects the cell; without fixed cells anywhere on the grid.
  const TGridAxisDataOx& h = *horzAxis_;
  const TGridAxisDataOx& v = *vertAxis_;
  auto inFixedOrAny = [](const TGridAxisDataOx& a, int p) {
    if (p < a.GridClientStart() || p >= a.GridClientStop()) return false;
    return a.FixedCelCount() == 0 || p < std::min(a.FixedBoundary(), a.ContraStart());
  };
  int start = 0, end = 0;
  if (options_.Contains(G::goColSizingOx) && !horzEmpty_ && inFixedOrAny(v, y) &&
      FindEdge(h, lx, kColBefore, kColAfter, index, start, end)) {
    horz = true, edge = end;
    return true;
  }
  if (options_.Contains(G::goRowSizingOx) && !vertEmpty_ && inFixedOrAny(h, lx) &&
      FindEdge(v, y, kRowBefore, kRowAfter, index, start, end)) {
    horz = false, edge = end;
    return true;
  }
  return false;
}

std::int32_t TCustomGridOx::MoveTargetAt(const TGridAxisDataOx& a, int pos) const {
  // The rolling cell under the point; before the rolling area the first one in view, after it
  // the last one in view.
  std::int32_t first = a.FixedCelCount() + a.RolStartVisCel();
  std::int32_t last = a.FixedCelCount() + a.RolLastVisCel();
  if (pos < a.FixedBoundary()) return first;
  if (pos >= a.RolInClientBoundary()) return last;
  std::int32_t c = a.CelAtClientPos(pos);
  if (c < a.FixedCelCount() || c >= a.CelCount()) return last;
  return c;
}

TRect TCustomGridOx::DragLineRect() const {
  const TGridAxisDataOx& h = *horzAxis_;
  const TGridAxisDataOx& v = *vertAxis_;
  switch (gridState_) {
    case TGridStateOx::gsColSizingOx:
      // The pixel where the cell's line would be with the new width.
      return LogicalToClient({sizingPos_ - 1, v.GridClientStart(), sizingPos_, v.GridClientStop()});
    case TGridStateOx::gsRowSizingOx:
      return LogicalToClient({h.GridClientStart(), sizingPos_ - 1, h.GridClientStop(), sizingPos_});
    case TGridStateOx::gsColMovingOx:
    case TGridStateOx::gsRowMovingOx: {
      bool horz = gridState_ == TGridStateOx::gsColMovingOx;
      const TGridAxisDataOx& a = horz ? h : v;
      const TGridAxisDataOx& o = horz ? v : h;
      if (moveToIndex_ < 0) return {};
      // At the end of the target when moving towards the end, else at its start.
      std::int64_t at = a.CelStartPos(moveToIndex_) + (moveToIndex_ > moveFromIndex_ ? a.GetCelLens(moveToIndex_) : 0);
      int p = static_cast<int>(std::clamp<std::int64_t>(at, a.FixedBoundary(), a.ContraStart()));
      TRect r = horz ? TRect{p - 1, o.GridClientStart(), p + 1, o.GridClientStop()}
                     : TRect{h.GridClientStart(), p - 1, h.GridClientStop(), p + 1};
      return LogicalToClient(r);
    }
    default: return {};
  }
}

void TCustomGridOx::InvalidateDragLine() {
  TRect r = DragLineRect();
  if (r.IsEmpty()) return;
  InvalidateClientRect(r);
}

void TCustomGridOx::StartTimer() {
  gridTimer_->SetInterval(kAutoScrollInterval);
  gridTimer_->SetEnabled(true);
}

void TCustomGridOx::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  if (button != TMouseButton::mbLeft || gridState_ != TGridStateOx::gsNormalOx) return;
  if (!Focused() && CanFocus() && HandleAllocated()) SetFocus();
  int lx = ClientToLogicalPixelX(x);
  bool horz = true;
  std::int32_t index = -1;
  int edge = 0;
  if (FindSizingEdge(lx, y, horz, index, edge)) {
    TGridAxisDataOx& a = horz ? *horzAxis_ : *vertAxis_;
    int pos = horz ? lx : y;
    gridState_ = horz ? TGridStateOx::gsColSizingOx : TGridStateOx::gsRowSizingOx;
    sizingIndex_ = index;
    sizingStart_ = edge - a.GetCelLens(index);
    sizingOfs_ = edge - pos;
    sizingPos_ = edge;
    SetMouseCapture(true);
    InvalidateDragLine();
    return;
  }
  TGridCoord cell = MouseCoord(x, y);
  mouseDownCell_ = cell;
  if (cell.X < 0 || cell.Y < 0) return;
  const TGridAxisDataOx& h = *horzAxis_;
  const TGridAxisDataOx& v = *vertAxis_;
  bool titleRow = cell.Y < v.FixedCelCount() - v.FrozenCelCount();
  bool titleCol = cell.X < h.FixedCelCount() - h.FrozenCelCount();
  bool rolCol = cell.X >= h.FixedCelCount() && cell.X < h.CelCount();
  bool rolRow = cell.Y >= v.FixedCelCount() && cell.Y < v.CelCount();
  if ((options_.Contains(G::goColMovingOx) && titleRow && rolCol) ||
      (options_.Contains(G::goRowMovingOx) && titleCol && rolRow)) {
    bool cols = titleRow && rolCol && options_.Contains(G::goColMovingOx);
    gridState_ = cols ? TGridStateOx::gsColMovingOx : TGridStateOx::gsRowMovingOx;
    moveFromIndex_ = moveToIndex_ = cols ? cell.X : cell.Y;
    const TGridAxisDataOx& a = cols ? h : v;
    moveFromCellOriginDistance_ = static_cast<int>((cols ? lx : y) - a.CelStartPos(moveFromIndex_));
    SetMouseCapture(true);
    InvalidateDragLine();
    StartTimer();
    return;
  }
  if (titleRow || titleCol || cell.X >= h.CelCount() || cell.Y >= v.CelCount()) return;
  if (!SelectCell(cell.X, cell.Y)) return;
  bool extend = shift.Contains(TShiftStateItem::ssShift) && options_.Contains(G::goRangeSelectOx);
  SetCurCell(cell.X, cell.Y, extend);
  if (options_.Contains(G::goRangeSelectOx)) {
    gridState_ = TGridStateOx::gsSelectingOx;
    SetMouseCapture(true);
    StartTimer();
  }
}

void TCustomGridOx::UpdateMoveTarget(int lx, int y) {
  bool horz = gridState_ == TGridStateOx::gsColMovingOx;
  std::int32_t to = MoveTargetAt(horz ? *horzAxis_ : *vertAxis_, horz ? lx : y);
  if (to == moveToIndex_) return;
  InvalidateDragLine();
  moveToIndex_ = to;
  InvalidateDragLine();
}

void TCustomGridOx::MouseMove(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  int lx = ClientToLogicalPixelX(x);
  switch (gridState_) {
    case TGridStateOx::gsColSizingOx:
    case TGridStateOx::gsRowSizingOx: {
      int pos = (gridState_ == TGridStateOx::gsColSizingOx ? lx : y) + sizingOfs_;
      if (pos == sizingPos_) return;
      InvalidateDragLine();
      sizingPos_ = pos;
      InvalidateDragLine();
      return;
    }
    case TGridStateOx::gsColMovingOx:
    case TGridStateOx::gsRowMovingOx: UpdateMoveTarget(lx, y); return;
    case TGridStateOx::gsSelectingOx: {
      TGridCoord c = MouseCoord(x, y);
      if (c.X >= horzAxis_->FixedCelCount() - horzAxis_->FrozenCelCount() && c.X < horzAxis_->CelCount() &&
          c.Y >= vertAxis_->FixedCelCount() - vertAxis_->FrozenCelCount() && c.Y < vertAxis_->CelCount())
        SetCurCell(c.X, c.Y, true);
      return;
    }
    case TGridStateOx::gsNormalOx: {
      bool horz = true;
      std::int32_t index = -1;
      int edge = 0;
      if (FindSizingEdge(lx, y, horz, index, edge))
        SetCursor(horz ? TCursor::crHSplit : TCursor::crVSplit);
      else
        SetCursor(TCursor::crDefault);
      TGridCoord hot = MouseCoord(x, y);
      if (hot != hotTrackCell_) hotTrackCell_ = hot;
      return;
    }
  }
}

void TCustomGridOx::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseUp(button, shift, x, y);
  if (button != TMouseButton::mbLeft || gridState_ == TGridStateOx::gsNormalOx) return;
  if (IsSizing(gridState_)) {
    int lx = ClientToLogicalPixelX(x);
    sizingPos_ = (gridState_ == TGridStateOx::gsColSizingOx ? lx : y) + sizingOfs_;
  } else if (IsMoving(gridState_)) {
    UpdateMoveTarget(ClientToLogicalPixelX(x), y);
  }
  EndMouseMode(true);
}

void TCustomGridOx::CancelMode() {
  TCustomControl::CancelMode();
  EndMouseMode(false);
}

void TCustomGridOx::MouseLeave() {
  TCustomControl::MouseLeave();
  hotTrackCell_ = {};
}

void TCustomGridOx::EndMouseMode(bool apply) {
  TGridStateOx state = gridState_;
  if (state == TGridStateOx::gsNormalOx) return;
  InvalidateDragLine();
  gridState_ = TGridStateOx::gsNormalOx;
  gridTimer_->SetEnabled(false);
  if (MouseCapture()) SetMouseCapture(false);
  if (!apply) return;
  if (IsSizing(state)) {
    // A length of 0 or 1 is most likely a slip of the hand, not a wish to hide the cell.
    int len = sizingPos_ - sizingStart_;
    TGridAxisDataOx& a = state == TGridStateOx::gsColSizingOx ? *horzAxis_ : *vertAxis_;
    if (len > 1 && sizingIndex_ >= 0 && sizingIndex_ < a.FullCelCount()) a.SetCelLens(sizingIndex_, len);
  } else if (IsMoving(state)) {
    TGridAxisDataOx& a = state == TGridStateOx::gsColMovingOx ? *horzAxis_ : *vertAxis_;
    if (moveToIndex_ >= 0 && moveToIndex_ != moveFromIndex_) a.MoveCel(moveFromIndex_, moveToIndex_);
  }
  sizingIndex_ = -1;
}

void TCustomGridOx::TimerTick() {
  bool selecting = gridState_ == TGridStateOx::gsSelectingOx;
  if (!selecting && !IsMoving(gridState_)) {
    gridTimer_->SetEnabled(false);
    return;
  }
  TPoint p = MouseClientPos();
  int lx = ClientToLogicalPixelX(p.X);
  // Outside the data area the view scrolls one line towards the mouse per tick.
  auto step = [](TGridAxisDataOx& a, int pos) {
    if (pos < a.FixedBoundary())
      a.ScrollCommand(TScrollCodeOx::scLineUpOx);
    else if (pos >= a.ContraStart() || pos >= a.RolInClientBoundary())
      a.ScrollCommand(TScrollCodeOx::scLineDownOx);
  };
  if (selecting || gridState_ == TGridStateOx::gsColMovingOx) step(*horzAxis_, lx);
  if (selecting || gridState_ == TGridStateOx::gsRowMovingOx) step(*vertAxis_, p.Y);
  if (IsMoving(gridState_)) {
    UpdateMoveTarget(lx, p.Y);
  } else {
    // Extend to the cell under the mouse, or the nearest data cell in view.
    const TGridAxisDataOx& h = *horzAxis_;
    const TGridAxisDataOx& v = *vertAxis_;
    auto nearest = [](const TGridAxisDataOx& a, int pos) {
      std::int32_t c = a.CelAtClientPos(pos);
      if (c >= a.FixedCelCount() - a.FrozenCelCount() && c < a.CelCount()) return c;
      // Wholly visible ones, so that extending does not scroll on its own.
      if (pos < a.FixedBoundary())
        return std::min(a.CelCount() - 1, a.StartVisCel() + (a.RolStartVisCelOfst() > 0 ? 1 : 0));
      return a.FixedCelCount() + a.RolLastFullVisCel();
    };
    SetCurCell(nearest(h, lx), nearest(v, p.Y), true);
  }
}

bool TCustomGridOx::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
  if (TCustomControl::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
  // Touchpads send parts of a notch; they add up.
  wheelRest_ += wheelDelta;
  int notches = wheelRest_ / 120;
  wheelRest_ -= notches * 120;
  if (notches == 0) return true;
  TGridAxisDataOx& a = *vertAxis_;
  bool ctrl = shift.Contains(TShiftStateItem::ssCtrl);
  bool up = notches > 0;
  int n = std::abs(notches);
  if (vertScrollBar_->SmoothStep()) {
    std::int64_t step = ctrl ? a.RolClientLen() : a.GetScrollStep();
    a.ScrollToPos(a.RolStartVisPos() + (up ? -step : step) * n);
    return true;
  }
  for (int i = 0; i < n; ++i) {
    if (!ctrl) {
      a.ScrollCommand(up ? TScrollCodeOx::scLineUpOx : TScrollCodeOx::scLineDownOx);
    } else if (up) {
      a.ScrollCommand(TScrollCodeOx::scPageUpOx);
    } else {
      a.SafeSetRolStartVisCel(a.RolLastFullVisCel() + 1, TScrollStepTypeOx::sstByCellOx);
    }
  }
  return true;
}

}  // namespace ox
