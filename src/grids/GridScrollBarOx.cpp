// The grid's scroll-bar settings, the panels that hold the platform bars and the corner grips.
#include "orvex/grids/GridScrollBarOx.h"

#include <algorithm>

#include "orvex/grids/CustomGridOx.h"
#include "orvex/platform/gui/Canvas.h"

namespace ox {

// ---- TGridScrollBarOx -------------------------------------------------------------------------

TGridScrollBarOx::TGridScrollBarOx(TCustomGridOx& grid, TScrollBarKind kind, bool smoothStep)
    : grid_(grid), kind_(kind), smoothStep_(smoothStep) {}

// Negative sizes are clamped before the comparison, so SetSize(-5) on a bar whose size is already
// 0 returns without recomputing the grid.
void TGridScrollBarOx::SetSize(int value) {
  if (value < 0) value = 0;
  if (value == size_) return;
  size_ = value;
  grid_.UpdateBoundaries();
}

int TGridScrollBarOx::ActualSize() const { return size_ > 0 ? size_ : grid_.ScrollBarSize(); }

// The bar keeps the flag, but the axis does the scrolling, so the change is passed on to the axis
// of this bar's kind. The axis must have its new step type before UpdateBoundaries runs, because
// the step type also decides the last scroll position.
void TGridScrollBarOx::SetSmoothStep(bool value) {
  if (value == smoothStep_) return;
  smoothStep_ = value;
  TGridAxisDataOx& axis = kind_ == TScrollBarKind::sbHorizontal ? grid_.HorzAxis() : grid_.VertAxis();
  axis.SetScrollStepType(value ? TScrollStepTypeOx::sstByPixelOx : TScrollStepTypeOx::sstByCellOx);
  grid_.UpdateBoundaries();
}

void TGridScrollBarOx::SetVisibleMode(TScrollBarVisibleModeOx value) {
  if (value == visibleMode_) return;
  visibleMode_ = value;
  grid_.UpdateBoundaries();
}

// Visible is a two-way view of a three-way mode: SetVisible(true) on a bar in sbAlwaysShowOx moves
// it to sbAutoShowOx. Use SetVisibleMode where that difference matters.
void TGridScrollBarOx::SetVisible(bool value) {
  SetVisibleMode(value ? TScrollBarVisibleModeOx::sbAutoShowOx : TScrollBarVisibleModeOx::sbNeverShowOx);
}

bool TGridScrollBarOx::IsScrollBarShowing() const { return grid_.ScrollBarShowing(kind_); }

// Copies the settings but not the identity: grid_ and kind_ stay, so a horizontal bar can take
// over the settings of a vertical one. Size and mode are written straight to the fields, and the
// single UpdateBoundaries call made by SetSmoothStep at the end applies them all together.
void TGridScrollBarOx::Assign(const TPersistent& source) {
  auto* s = dynamic_cast<const TGridScrollBarOx*>(&source);
  if (!s) return TPersistent::Assign(source);
  tracking_ = s->tracking_;
  size_ = s->size_;
  visibleMode_ = s->visibleMode_;
  smoothStep_ = !s->smoothStep_;  // forces the axis update below
  SetSmoothStep(s->smoothStep_);
}

// ---- TGridScrollBarPanelControlOx -------------------------------------------------------------

TGridScrollBarPanelControlOx::TGridScrollBarPanelControlOx(TCustomGridOx& grid, TScrollBarKind kind)
    : TCustomControl(&grid), grid_(grid) {
  bar_ = new TScrollBar(this);
  bar_->SetKind(kind);
  bar_->SetParent(this);
  SetColor(clBtnFace);
}

TGridScrollBarPanelControlOx::~TGridScrollBarPanelControlOx() = default;

TRect TGridScrollBarPanelControlOx::BarRect() const {
  TRect r = ClientRect();
  // The reserve is cut to the panel's width so that the rectangle never turns inside out: with a
  // reserve of 150 in a panel 100 wide, the bar gets an empty rectangle. startReserve_ keeps its
  // 150, so the reserve comes back in full when the panel grows.
  const int reserve = std::min(startReserve_, r.Width());
  // The start of the strip is its right end in right-to-left layout, so the room is taken from
  // that side.
  if (UseRightToLeftAlignment()) {
    r.Right -= reserve;
  } else {
    r.Left += reserve;
  }
  return r;
}

void TGridScrollBarPanelControlOx::SetStartReserve(int pixels) {
  pixels = std::max(0, pixels);
  if (pixels == startReserve_) return;
  startReserve_ = pixels;
  // A new reserve leaves the panel's own size as it was, so no Resize can be counted on to place
  // the bar. BarRect is virtual, and a descendant's override takes part here too.
  bar_->SetBoundsRect(BarRect());
}

void TGridScrollBarPanelControlOx::Resize() {
  TCustomControl::Resize();
  bar_->SetBoundsRect(BarRect());
}

void TGridScrollBarPanelControlOx::Paint(TCanvas& canvas, const TRect& updateRect) {
  TCustomControl::Paint(canvas, updateRect);
}

// ---- TSizeGripPanelOx -------------------------------------------------------------------------

TSizeGripPanelOx::TSizeGripPanelOx(TCustomGridOx& grid, TSizeGripPosition position)
    : TCustomControl(&grid), grid_(grid), position_(position) {
  SetColor(clBtnFace);
}

void TSizeGripPanelOx::SetPosition(TSizeGripPosition position) {
  if (position == position_) return;
  position_ = position;
  Invalidate();
}

void TSizeGripPanelOx::SetShowGrip(bool value) {
  if (value == showGrip_) return;
  showGrip_ = value;
  bool rtl = grid_.UseRightToLeftAlignment();
  bool diag = position_ == TSizeGripPosition::sgpBottomRight || position_ == TSizeGripPosition::sgpTopLeft;
  // Right-to-left layout mirrors the corners, so the sizing diagonal flips: a grip at
  // sgpBottomRight then sits at the bottom left and needs the NESW arrow.
  if (rtl) diag = !diag;
  SetCursor(value ? (diag ? TCursor::crSizeNWSE : TCursor::crSizeNESW) : TCursor::crDefault);
  Invalidate();
}

// The weak reference yields null once a set target is gone, or when none was set, and the walk up
// from the grid to its topmost parent takes over. The result is worked out on each call, so it can
// differ between two calls.
TControl* TSizeGripPanelOx::Target() const {
  if (auto* t = static_cast<TControl*>(target_.Get())) return t;
  TControl* c = &grid_;
  while (c->Parent()) c = c->Parent();
  return c;
}

void TSizeGripPanelOx::Paint(TCanvas& canvas, const TRect& updateRect) {
  canvas.Brush().SetColor(clBtnFace);
  canvas.FillRect(ClientRect());
  if (showGrip_) canvas.DrawThemeElement(TThemedElement::teSizeGrip, {}, ClientRect());
  TCustomControl::Paint(canvas, updateRect);
}

void TSizeGripPanelOx::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  if (button != TMouseButton::mbLeft || !showGrip_) return;
  TControl* t = Target();
  if (!t || t == this) return;
  dragging_ = true;
  // The press point is kept in screen coordinates because the grip moves with the window it
  // resizes, which would shift client coordinates during the drag.
  dragStart_ = ClientToScreen({x, y});
  targetStart_ = t->BoundsRect();
  SetMouseCapture(true);
}

void TSizeGripPanelOx::MouseMove(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  if (!dragging_) return;
  TControl* t = Target();
  if (!t) return;
  TPoint p = ClientToScreen({x, y});
  int dx = p.X - dragStart_.X, dy = p.Y - dragStart_.Y;
  TSizeGripPosition pos = position_;
  bool rtl = grid_.UseRightToLeftAlignment();
  bool atLeft = pos == TSizeGripPosition::sgpTopLeft || pos == TSizeGripPosition::sgpBottomLeft;
  if (rtl) atLeft = !atLeft;
  bool atTop = pos == TSizeGripPosition::sgpTopLeft || pos == TSizeGripPosition::sgpTopRight;
  // Each move starts again from the bounds at the press and applies the whole distance since then,
  // so rounding and clamping do not add up over many moves.
  TRect r = targetStart_;
  // The grip's corner follows the mouse; the opposite corner stays.
  constexpr int kMin = 8;
  // The moving edge stops kMin pixels from the fixed one. With Left 100, Right 300 and dx -250 on
  // a right-hand grip, Right becomes max(108, 50) = 108.
  if (atLeft) r.Left = std::min(r.Right - kMin, r.Left + dx);
  else r.Right = std::max(r.Left + kMin, r.Right + dx);
  if (atTop) r.Top = std::min(r.Bottom - kMin, r.Top + dy);
  else r.Bottom = std::max(r.Top + kMin, r.Bottom + dy);
  t->SetBoundsRect(r);
}

void TSizeGripPanelOx::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseUp(button, shift, x, y);
  if (button != TMouseButton::mbLeft || !dragging_) return;
  dragging_ = false;
  SetMouseCapture(false);
}

// A cancelled drag puts the target back to its bounds at the press, whereas MouseUp keeps the last
// size.
void TSizeGripPanelOx::CancelMode() {
  if (dragging_) {
    dragging_ = false;
    if (TControl* t = Target()) t->SetBoundsRect(targetStart_);
  }
}

}  // namespace ox
