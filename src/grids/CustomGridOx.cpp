// TCustomGridOx: construction, counts, boundaries and scroll bars, scrolling and the repaint it
// needs, the current cell. Painting is in CustomGridOxPaint.cpp, the mouse in CustomGridOxMouse.cpp.
#include "orvex/grids/CustomGridOx.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "orvex/grids/GridScrollBarParamsOx.h"
#include "orvex/platform/gui/Canvas.h"

namespace ox {

using G = TGridOptionOx;

// ---- TGridOutBoundaryDataOx / TGridBackgroundDataOx -----------------------------------------

void TGridOutBoundaryDataOx::Set(int& field, int v, const char* name) {
  if (v < 0) throw EInvalidGridOperationOx(String(name) + " can't be less then 0");
  if (field == v) return;
  field = v;
  Changed();
}

void TGridOutBoundaryDataOx::SetCorner(int i, TCornerDrawPriorityOx v) {
  if (corners_[i] == v) return;
  corners_[i] = v;
  Changed();
}

void TGridOutBoundaryDataOx::Assign(const TPersistent& source) {
  auto* s = dynamic_cast<const TGridOutBoundaryDataOx*>(&source);
  if (!s) return TPersistent::Assign(source);
  // The fields are copied directly instead of through Set, so the listener hears of one change,
  // not one for each side and corner.
  left_ = s->left_, top_ = s->top_, right_ = s->right_, bottom_ = s->bottom_;
  std::copy(std::begin(s->corners_), std::end(s->corners_), std::begin(corners_));
  Changed();
}

TGridBackgroundDataOx::TGridBackgroundDataOx() {
  picture_.OnChange = [this](TObject*) { Changed(); };
}

void TGridBackgroundDataOx::SetPlacement(TImagePlacementOx v) {
  if (v == placement_) return;
  placement_ = v;
  Changed();
}
void TGridBackgroundDataOx::SetHorzMargin(int v) {
  if (v == horzMargin_) return;
  horzMargin_ = v;
  Changed();
}
void TGridBackgroundDataOx::SetVertMargin(int v) {
  if (v == vertMargin_) return;
  vertMargin_ = v;
  Changed();
}
void TGridBackgroundDataOx::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  Changed();
}

// Computes where the picture goes inside the area less its margins. An empty rectangle means there
// is nothing to place: the picture has no size or the margins use up the area. For tiling only the
// first tile is returned, at the top left corner.
TRect TGridBackgroundDataOx::PictureRect(const TRect& area) const {
  TRect a = area.Inflate(-horzMargin_, -vertMargin_);
  int pw = picture_.Width(), ph = picture_.Height();
  if (pw <= 0 || ph <= 0 || a.IsEmpty()) return {};
  auto place = [&](int w, int h, int hx, int vy) {
    // hx, vy: 0 start, 1 centre, 2 end
    int x = hx == 0 ? a.Left : hx == 1 ? a.Left + (a.Width() - w) / 2 : a.Right - w;
    int y = vy == 0 ? a.Top : vy == 1 ? a.Top + (a.Height() - h) / 2 : a.Bottom - h;
    return Bounds(x, y, w, h);
  };
  // Scaled to fit inside (fit) or to cover (fill), keeping the proportions; 64-bit products.
  auto scaled = [&](bool cover) {
    std::int64_t aw = a.Width(), ah = a.Height();
    // Compares aw / pw with ah / ph by cross-multiplying, which avoids rounding. A 200 x 100
    // picture in a 300 x 300 area gives 30000 against 60000: fitting goes by width, 300 x 150, and
    // covering goes by height, 600 x 300.
    bool byWidth = cover ? aw * ph >= ah * pw : aw * ph <= ah * pw;
    int w = byWidth ? static_cast<int>(aw) : static_cast<int>(ah * pw / ph);
    int h = byWidth ? static_cast<int>(aw * ph / pw) : static_cast<int>(ah);
    // A very flat or narrow picture can round to 0 on its shorter side, so each side is at least
    // one pixel. When covering, centring may start outside the area, in the example at (300 - 600)
    // / 2 = -150.
    return place(std::max(1, w), std::max(1, h), 1, 1);
  };
  switch (placement_) {
    case TImagePlacementOx::ipTopLeftOx: return place(pw, ph, 0, 0);
    case TImagePlacementOx::ipTopCenterOx: return place(pw, ph, 1, 0);
    case TImagePlacementOx::ipTopRightOx: return place(pw, ph, 2, 0);
    case TImagePlacementOx::ipCenterLeftOx: return place(pw, ph, 0, 1);
    case TImagePlacementOx::ipCenterCenterOx: return place(pw, ph, 1, 1);
    case TImagePlacementOx::ipCenterRightOx: return place(pw, ph, 2, 1);
    case TImagePlacementOx::ipBottomLeftOx: return place(pw, ph, 0, 2);
    case TImagePlacementOx::ipBottomCenterOx: return place(pw, ph, 1, 2);
    case TImagePlacementOx::ipBottomRightOx: return place(pw, ph, 2, 2);
    case TImagePlacementOx::ipFillOx: return scaled(true);
    case TImagePlacementOx::ipReduceFitOx:
      // Shrinks a picture that is too large but never enlarges one: a small picture is centred at
      // its own size.
      return pw <= a.Width() && ph <= a.Height() ? place(pw, ph, 1, 1) : scaled(false);
    case TImagePlacementOx::ipFitOx: return scaled(false);
    case TImagePlacementOx::ipStretchOx: return a;
    case TImagePlacementOx::ipTileOx: return Bounds(a.Left, a.Top, pw, ph);
  }
  return {};
}

void TGridBackgroundDataOx::Assign(const TPersistent& source) {
  auto* s = dynamic_cast<const TGridBackgroundDataOx*>(&source);
  if (!s) return TPersistent::Assign(source);
  picture_.Assign(s->picture_);
  placement_ = s->placement_;
  horzMargin_ = s->horzMargin_;
  vertMargin_ = s->vertMargin_;
  visible_ = s->visible_;
  Changed();
}

// ---- Construction -----------------------------------------------------------------------------

TCustomGridOx::TCustomGridOx(TComponent* componentOwner) : TCustomControl(componentOwner) {
  // Nothing is laid out until every part exists.
  ++boundariesUpdateCount_;
  IGridAxisOwnerOx* owner = this;
  horzAxis_ = std::make_unique<TGridAxisDataOx>(owner, 50);
  vertAxis_ = std::make_unique<TGridAxisDataOx>(owner, 20);
  // One fixed and four rolling cells on each axis, so a new grid counts five columns and five
  // rows.
  horzAxis_->SetCelCounts({1, 4, 0, 0});
  vertAxis_->SetCelCounts({1, 4, 0, 0});
  options_ = {G::goFixedVertLineOx, G::goFixedHorzLineOx, G::goVertLineOx, G::goHorzLineOx,
              G::goDrawFocusSelectedOx, G::goRowSizingOx, G::goColSizingOx, G::goRowMovingOx,
              G::goColMovingOx, G::goEditingOx, G::goContraVertBoundaryLineOx,
              G::goContraHorzBoundaryLineOx};
  scrollBarSize_ = PlatformInstalled() ? SystemScrollBarSize() : 17;
  horzScrollBar_ = std::make_unique<TGridScrollBarOx>(*this, TScrollBarKind::sbHorizontal);
  vertScrollBar_ = std::make_unique<TGridScrollBarOx>(*this, TScrollBarKind::sbVertical);
  horzPanel_ = new TGridScrollBarPanelControlOx(*this, TScrollBarKind::sbHorizontal);
  vertPanel_ = new TGridScrollBarPanelControlOx(*this, TScrollBarKind::sbVertical);
  cornerPanel_ = new TSizeGripPanelOx(*this, TSizeGripPosition::sgpBottomRight);
  extraGrip_ = new TSizeGripPanelOx(*this, sizeGripPosition_);
  for (TControl* c : {static_cast<TControl*>(horzPanel_), static_cast<TControl*>(vertPanel_),
                      static_cast<TControl*>(cornerPanel_), static_cast<TControl*>(extraGrip_)}) {
    c->SetVisible(false);
    c->SetBounds(0, 0, 0, 0);
    c->SetParent(this);
  }
  for (TGridScrollBarPanelControlOx* p : {horzPanel_, vertPanel_})
    p->ScrollBar().OnScroll = [this](TObject* sender, TScrollCode code, std::int64_t& pos) {
      BarScrolled(*static_cast<TScrollBar*>(sender), code, pos);
    };
  gridTimer_ = new TTimer(this);
  gridTimer_->SetEnabled(false);
  gridTimer_->SetInterval(kAutoScrollInterval);
  gridTimer_->SetOnTimer([this](TObject*) { TimerTick(); });
  // A change of the outer boundary changes the room for cells and needs a new layout; a change of
  // the background only needs a repaint.
  outBoundary_.OnChange = [this](TObject*) { UpdateBoundaries(); };
  background_.OnChange = [this](TObject*) { InvalidateGrid(); };
  SetColor(clWindow);
  SetTabStop(true);
  SetNonClientMargins({1, 1, 1, 1});
  SetBounds(0, 0, 320, 120);
  --boundariesUpdateCount_;
  UpdateBoundaries();
}

TCustomGridOx::~TCustomGridOx() {
  // The timer and the panels are owned components and go with TComponent's teardown; the axes
  // must not call back into a half-destroyed grid meanwhile.
  gridTimer_->SetOnTimer(nullptr);
  for (TGridScrollBarPanelControlOx* p : {horzPanel_, vertPanel_}) p->ScrollBar().OnScroll = nullptr;
  ++inBoundaries_;
}

// ---- Counts -----------------------------------------------------------------------------------

std::int32_t TCustomGridOx::ColCount() const { return horzEmpty_ ? 0 : horzAxis_->CelCount(); }
std::int32_t TCustomGridOx::RowCount() const { return vertEmpty_ ? 0 : vertAxis_->CelCount(); }

// Sets the count of fixed and rolling cells together. Zero is kept as a flag beside an axis that
// still holds one rolling cell of length 0. Both branches hold the layout back until counts,
// lengths and flag agree, and release it on an exception too, or the grid would never lay out
// again.
void TCustomGridOx::SetAxisCount(TGridAxisDataOx& axis, bool& empty, std::int32_t value, const char* name) {
  if (value < 0) throw EInvalidGridOperationOx(String(name) + " can't be less then 0");
  TGridAxisCountsOx c = axis.CelCounts();
  if (value == 0) {
    if (empty) return;
    // No cells: one hidden rolling cell keeps the axis valid; nothing else remains.
    BeginUpdateBoundaries();
    try {
      axis.SetCelCounts({0, 1, 0, 0});
      axis.SetRolCelLens(0, 0);
      empty = true;
    } catch (...) {
      EndUpdateBoundaries();
      throw;
    }
    EndUpdateBoundaries();
    return;
  }
  bool wasEmpty = empty;
  // An empty axis still counts one cell, so without wasEmpty a change from 0 to 1 would look like
  // no change.
  if (!wasEmpty && value == axis.CelCount()) return;
  BeginUpdateBoundaries();
  try {
    if (wasEmpty) {
      empty = false;
      axis.SetRolCelLens(0, axis.DefaultCelLen());
      c = axis.CelCounts();
    }
    // At least one cell must roll: with 2 fixed cells a count of 2 gives 1 fixed and 1 rolling,
    // and frozen cells, being part of the fixed ones, are cut along with them.
    c.Fixed = std::min(c.Fixed, value - 1);
    c.Frozen = std::min(c.Frozen, c.Fixed);
    c.Rol = value - c.Fixed;
    axis.SetCelCounts(c);
  } catch (...) {
    EndUpdateBoundaries();
    throw;
  }
  EndUpdateBoundaries();
}

void TCustomGridOx::SetColCount(std::int32_t value) { SetAxisCount(*horzAxis_, horzEmpty_, value, "ColCount"); }
void TCustomGridOx::SetRowCount(std::int32_t value) { SetAxisCount(*vertAxis_, vertEmpty_, value, "RowCount"); }

namespace {
// Fixed count change keeping the total of fixed and rolling cells, as a grid's column count
// stays when columns become fixed.
void SetFixedKeepingTotal(TGridAxisDataOx& axis, std::int32_t value, bool empty) {
  if (value < 0) throw EInvalidGridOperationOx("FixedCelCount can't be less then 0");
  TGridAxisCountsOx c = axis.CelCounts();
  if (empty) throw EInvalidGridOperationOx("Fixed cells need at least one cell more on the axis");
  std::int32_t total = c.Fixed + c.Rol;
  // Keeps at least one rolling cell: of a total of 5, value 2 gives 2 fixed and 3 rolling, while 5
  // is refused.
  if (value >= total) throw EInvalidGridOperationOx("FixedCelCount must be less than the cell count");
  c.Fixed = value;
  c.Rol = total - value;
  c.Frozen = std::min(c.Frozen, value);
  axis.SetCelCounts(c);
}
}  // namespace

void TCustomGridOx::SetFixedColCount(std::int32_t value) {
  if (value == FixedColCount()) return;
  SetFixedKeepingTotal(*horzAxis_, value, horzEmpty_);
}
void TCustomGridOx::SetFixedRowCount(std::int32_t value) {
  if (value == FixedRowCount()) return;
  SetFixedKeepingTotal(*vertAxis_, value, vertEmpty_);
}
void TCustomGridOx::SetContraColCount(std::int32_t value) {
  if (horzEmpty_ && value > 0) throw EInvalidGridOperationOx("ContraCelCount needs a column");
  horzAxis_->SetContraCelCount(value);
}
void TCustomGridOx::SetContraRowCount(std::int32_t value) {
  if (vertEmpty_ && value > 0) throw EInvalidGridOperationOx("ContraCelCount needs a row");
  vertAxis_->SetContraCelCount(value);
}
void TCustomGridOx::SetFrozenColCount(std::int32_t value) { horzAxis_->SetFrozenCelCount(value); }
void TCustomGridOx::SetFrozenRowCount(std::int32_t value) { vertAxis_->SetFrozenCelCount(value); }

std::int32_t TCustomGridOx::VisibleColCount() const {
  return horzAxis_->RolLastFullVisCel() - horzAxis_->RolStartVisCel() + 1;
}
std::int32_t TCustomGridOx::VisibleRowCount() const {
  return vertAxis_->RolLastFullVisCel() - vertAxis_->RolStartVisCel() + 1;
}

// ---- Appearance -------------------------------------------------------------------------------

void TCustomGridOx::SetGridLineWidth(int value) {
  if (value < 0) throw EInvalidGridOperationOx("GridLineWidth can't be less then 0");
  if (value == gridLineWidth_) return;
  gridLineWidth_ = value;
  UpdateBoundaries();
}

void TCustomGridOx::SetOptions(TGridOptionsOx value) {
  if (value == options_) return;
  options_ = value;
  // Without range selection the anchor has to equal the current cell, so one left elsewhere is
  // brought back to it.
  if (!options_.Contains(G::goRangeSelectOx)) anchorCell_ = curCell_;
  UpdateBoundaries();
}

void TCustomGridOx::SetFixedColor(TColor value) {
  if (value == fixedColor_) return;
  fixedColor_ = value;
  InvalidateGrid();
}
void TCustomGridOx::SetGridLineColor(TColor value) {
  if (value == gridLineColor_) return;
  gridLineColor_ = value;
  InvalidateGrid();
}
void TCustomGridOx::SetFixedLineColor(TColor value) {
  if (value == fixedLineColor_) return;
  fixedLineColor_ = value;
  InvalidateGrid();
}

void TCustomGridOx::SetBorderStyle(TBorderStyle value) {
  if (value == borderStyle_) return;
  borderStyle_ = value;
  int m = value == TBorderStyle::bsSingle ? 1 : 0;
  SetNonClientMargins({m, m, m, m});
  UpdateBoundaries();
}

void TCustomGridOx::SetSizeGripPostion(TSizeGripPosition value) {
  if (value == sizeGripPosition_) return;
  sizeGripPosition_ = value;
  UpdateBoundaries();
}

void TCustomGridOx::SetSizeGripAlwaysShow(bool value) {
  if (value == sizeGripAlwaysShow_) return;
  sizeGripAlwaysShow_ = value;
  UpdateBoundaries();
}

void TCustomGridOx::FontChanged() { InvalidateGrid(); }

void TCustomGridOx::UnlockPaint() {
  if (lockPaint_ == 0) return;
  // paintSkipped_ turns into one repaint when the last lock goes, however many locks were nested.
  if (--lockPaint_ == 0 && paintSkipped_) {
    paintSkipped_ = false;
    InvalidateGrid();
  }
}

// ---- Coordinates ------------------------------------------------------------------------------

int TCustomGridOx::LogicalToClientX(int x) const {
  return UseRightToLeftAlignment() ? horzAxis_->RightToLeftReflect(x) : x;
}

TRect TCustomGridOx::LogicalToClient(const TRect& r) const {
  if (!UseRightToLeftAlignment()) return r;
  int a = r.Left, b = r.Right;
  horzAxis_->SwapRightToLeftPoses(a, b);
  return {a, r.Top, b, r.Bottom};
}

int TCustomGridOx::ClientToLogicalPixelX(int x) const {
  // x is a pixel, not an edge: it covers x to x + 1, and mirrored its lower edge is the reflection
  // of x + 1, one less than that of x.
  return UseRightToLeftAlignment() ? horzAxis_->RightToLeftReflect(x) - 1 : x;
}

TRect TCustomGridOx::GridClientRect() const {
  return LogicalToClient({horzAxis_->GridClientStart(), vertAxis_->GridClientStart(), horzAxis_->GridClientStop(),
                          vertAxis_->GridClientStop()});
}

// Finds the cell at a client point, with -1 on an axis where there is none. The empty flags are
// tested first because an empty axis still holds a hidden cell, which must not be reported.
TGridCoord TCustomGridOx::MouseCoord(int x, int y) const {
  TGridCoord c;
  c.X = horzEmpty_ ? -1 : horzAxis_->CelAtClientPos(ClientToLogicalPixelX(x));
  c.Y = vertEmpty_ ? -1 : vertAxis_->CelAtClientPos(y);
  if (c.X < 0 || c.X >= horzAxis_->FullCelCount()) c.X = -1;
  if (c.Y < 0 || c.Y >= vertAxis_->FullCelCount()) c.Y = -1;
  return c;
}

TRect TCustomGridOx::GridRectToClientRect(const TGridRect& cells, bool clipped) const {
  auto valid = [](const TGridAxisDataOx& a, bool empty, std::int32_t from, std::int32_t to) {
    return !empty && from >= 0 && to >= from && to < a.FullCelCount();
  };
  if (!valid(*horzAxis_, horzEmpty_, cells.Left, cells.Right) || !valid(*vertAxis_, vertEmpty_, cells.Top, cells.Bottom))
    return {};
  TGridAxisSpanOx h = horzAxis_->CelRangeSpan(cells.Left, cells.Right, clipped);
  TGridAxisSpanOx v = vertAxis_->CelRangeSpan(cells.Top, cells.Bottom, clipped);
  if (h.Empty() || v.Empty()) return {};
  return LogicalToClient({h.Start, v.Start, h.Stop, v.Stop});
}

// ---- Boundaries -------------------------------------------------------------------------------

void TCustomGridOx::SetBiDiMode(TBiDiMode mode) {
  if (mode == BiDiMode()) return;
  TCustomControl::SetBiDiMode(mode);
  UpdateBoundaries();
}

void TCustomGridOx::Resize() {
  TCustomControl::Resize();
  UpdateBoundaries();
}

void TCustomGridOx::CreateHandle() {
  TCustomControl::CreateHandle();
  UpdateBoundaries();
}

void TCustomGridOx::EndUpdateBoundaries() {
  if (boundariesUpdateCount_ == 0) return;
  // The layout held back runs once, when the outermost block ends, and only if something asked for
  // it.
  if (--boundariesUpdateCount_ == 0 && boundariesPending_) UpdateBoundaries();
}

void TCustomGridOx::ApplyBoundaries(bool horzBar, bool vertBar) {
  int w = ClientWidth(), h = ClientHeight();
  bool rtl = UseRightToLeftAlignment();
  // Axis positions are logical, counted from the start of the reading direction, so right-to-left
  // mode swaps which indent comes first.
  int lead = rtl ? outBoundary_.RightIndent() : outBoundary_.LeftIndent();
  int trail = rtl ? outBoundary_.LeftIndent() : outBoundary_.RightIndent();
  int hStop = w - trail - (vertBar ? vertScrollBar_->ActualSize() : 0);
  int vStop = h - outBoundary_.BottomIndent() - (horzBar ? horzScrollBar_->ActualSize() : 0);
  int hLine = options_.Contains(G::goContraVertBoundaryLineOx) ? gridLineWidth_ : 0;
  int vLine = options_.Contains(G::goContraHorzBoundaryLineOx) ? gridLineWidth_ : 0;
  // Start and stop are kept in order when the client is too small: with w = 10, an indent of 4 and
  // a bar of 17 the stop would be 10 - 17 = -7, and it becomes 4, an empty area.
  horzAxis_->SetBoundaries(0, w, std::min(lead, w), std::max(std::min(lead, w), hStop), hLine);
  vertAxis_->SetBoundaries(0, h, std::min(outBoundary_.TopIndent(), h),
                           std::max(std::min(outBoundary_.TopIndent(), h), vStop), vLine);
}

bool TCustomGridOx::BarNeeded(const TGridScrollBarOx& bar) const {
  switch (bar.VisibleMode()) {
    case TScrollBarVisibleModeOx::sbAlwaysShowOx: return true;
    case TScrollBarVisibleModeOx::sbNeverShowOx: return false;
    case TScrollBarVisibleModeOx::sbAutoShowOx: break;
  }
  TScrollParams p = ScrollBarParams(bar.Kind());
  // Max counts as part of the range: with Min 0 and Max 199 a page of 200 shows everything and
  // needs no bar, while a page of 199 does.
  return p.Max > p.Min && p.Max - p.Min >= p.Page;
}

// Lays out the grid: settles which bars show, sets the axes' boundaries, sets the scroll positions
// again, then places and updates the bars. While updates are held back, or the component is
// loading or being destroyed, it only records that a layout is due. The order matters, because the
// bars read their range from the axes, which therefore have to be settled first.
void TCustomGridOx::UpdateBoundaries() {
  if (boundariesUpdateCount_ > 0 || ComponentState().Contains(TComponentStateItem::csLoading) ||
      ComponentState().Contains(TComponentStateItem::csDestroying)) {
    boundariesPending_ = true;
    return;
  }
  // Setting the boundaries and scrolling can make the axes notify the grid, which calls back here;
  // the running layout covers those changes, so nested calls return.
  if (inBoundaries_ > 0) return;
  boundariesPending_ = false;
  ++inBoundaries_;
  try {
    // Whether a bar shows depends on the room left by the other one. Showing a bar only takes
    // room, so the need for bars grows with the bars shown: iterate from the last state, and if
    // that circles between "only the one" and "only the other", settle from no bars up, which
    // reaches the least stable state in at most three passes.
    bool hb = horzShowing_, vb = vertShowing_;
    bool stable = false;
    for (int pass = 0; pass < 3 && !stable; ++pass) {
      // BarNeeded reads the axes, so the guessed bars must be applied before each question. Stable
      // means the answer equals the guess, and then the boundaries in place are already the right
      // ones.
      ApplyBoundaries(hb, vb);
      bool nh = BarNeeded(*horzScrollBar_), nv = BarNeeded(*vertScrollBar_);
      stable = nh == hb && nv == vb;
      hb = nh, vb = nv;
    }
    if (!stable) {
      hb = vb = false;
      for (int pass = 0; pass < 3; ++pass) {
        ApplyBoundaries(hb, vb);
        bool nh = BarNeeded(*horzScrollBar_), nv = BarNeeded(*vertScrollBar_);
        if (nh == hb && nv == vb) break;
        // Bars are only added here, never taken away, so the state goes from none to one to both
        // at most and cannot circle.
        hb = hb || nh, vb = vb || nv;
      }
      ApplyBoundaries(hb, vb);
    }
    horzShowing_ = hb;
    vertShowing_ = vb;
    // Sets each position again under the new boundaries, since one that was valid for a smaller
    // view can lie past the last page of a larger one.
    horzAxis_->ScrollToPos(horzAxis_->RolStartVisPos());
    vertAxis_->ScrollToPos(vertAxis_->RolStartVisPos());
    horzAxis_->UpdateVisCells();
    vertAxis_->UpdateVisCells();
    PlaceScrollBars();
    UpdateScrollBars();
  } catch (...) {
    --inBoundaries_;
    throw;
  }
  --inBoundaries_;
  UpdateEditorPos();
  InvalidateGrid();
}

// Places bars, corner and grip in logical coordinates and converts each rectangle through phys. In
// a 200 x 100 client with both bars 17 thick, the vertical bar takes x 183 to 200 and y 0 to 83,
// the horizontal one x 0 to 183 and y 83 to 100, and the corner panel the square left between
// them.
void TCustomGridOx::PlaceScrollBars() {
  int w = ClientWidth(), h = ClientHeight();
  int sbw = vertScrollBar_->ActualSize(), sbh = horzScrollBar_->ActualSize();
  bool both = horzShowing_ && vertShowing_;
  bool gripWanted = both || sizeGripAlwaysShow_;
  // The grip square sits in a corner given in reading order.
  TSizeGripPosition pos = sizeGripPosition_;
  // With both bars up the square between them already is the bottom right corner, so the grip goes
  // there; any other position, or a grip without both bars, uses extraGrip_.
  bool gripInCorner = both && pos == TSizeGripPosition::sgpBottomRight;
  bool extra = gripWanted && !gripInCorner;
  bool extraTop = pos == TSizeGripPosition::sgpTopLeft || pos == TSizeGripPosition::sgpTopRight;
  bool extraEnd = pos == TSizeGripPosition::sgpTopRight || pos == TSizeGripPosition::sgpBottomRight;
  auto phys = [&](const TRect& r) { return LogicalToClient(r); };

  // Vertical bar along the end edge, horizontal along the bottom.
  int vTop = 0, vBottom = h - (horzShowing_ ? sbh : 0);
  // A bar gives up one square where the extra grip sits on its edge. With the grip at the top
  // right, vTop becomes sbh and the vertical bar starts below it.
  if (extra && extraEnd && extraTop) vTop = sbh;
  if (extra && extraEnd && !extraTop && !horzShowing_) vBottom = h - sbh;
  int hLeft = 0, hRight = w - (vertShowing_ ? sbw : 0);
  if (extra && !extraTop && !extraEnd) hLeft = sbw;
  if (extra && !extraTop && extraEnd && !vertShowing_) hRight = w - sbw;

  vertPanel_->SetBoundsRect(phys({w - sbw, vTop, w, std::max(vTop, vBottom)}));
  vertPanel_->SetVisible(vertShowing_);
  horzPanel_->SetBoundsRect(phys({hLeft, h - sbh, std::max(hLeft, hRight), h}));
  horzPanel_->SetVisible(horzShowing_);

  cornerPanel_->SetBoundsRect(phys({w - sbw, h - sbh, w, h}));
  cornerPanel_->SetShowGrip(gripInCorner);
  cornerPanel_->SetVisible(both);

  extraGrip_->SetPosition(pos);
  int ex = extraEnd ? w - sbw : 0, ey = extraTop ? 0 : h - sbh;
  extraGrip_->SetBoundsRect(phys(Bounds(ex, ey, sbw, sbh)));
  extraGrip_->SetShowGrip(extra);
  extraGrip_->SetVisible(extra);
}

// The platform does not mirror the bar: in right-to-left mode the start of the reading
// direction is at its right end.
std::int64_t TCustomGridOx::BarPositionFor(TScrollBarKind kind) const { return ScrollBarParams(kind).Position; }

TScrollParams TCustomGridOx::ScrollBarParams(TScrollBarKind kind) const {
  bool mirrored = kind == TScrollBarKind::sbHorizontal && UseRightToLeftAlignment();
  return AxisScrollBarParamsOx(AxisOf(kind), mirrored);
}

void TCustomGridOx::UpdateScrollBars() {
  for (TScrollBarKind kind : {TScrollBarKind::sbHorizontal, TScrollBarKind::sbVertical}) {
    TGridScrollBarPanelControlOx& panel = kind == TScrollBarKind::sbHorizontal ? *horzPanel_ : *vertPanel_;
    panel.ScrollBar().SetScrollParams(ScrollBarParams(kind));
  }
}

// ---- Scrolling --------------------------------------------------------------------------------

namespace {
TScrollCodeOx MirrorCode(TScrollCodeOx code) {
  switch (code) {
    case TScrollCodeOx::scLineUpOx: return TScrollCodeOx::scLineDownOx;
    case TScrollCodeOx::scLineDownOx: return TScrollCodeOx::scLineUpOx;
    case TScrollCodeOx::scPageUpOx: return TScrollCodeOx::scPageDownOx;
    case TScrollCodeOx::scPageDownOx: return TScrollCodeOx::scPageUpOx;
    case TScrollCodeOx::scTopOx: return TScrollCodeOx::scBottomOx;
    case TScrollCodeOx::scBottomOx: return TScrollCodeOx::scTopOx;
    default: return code;
  }
}
}  // namespace

// Turns a bar's command into a scroll of its axis. In right-to-left mode the bar's left end is the
// end of the axis, so line, page and end commands are swapped and a thumb position is converted to
// an axis position before the axis sees them.
void TCustomGridOx::ScrollCommand(TScrollBarKind kind, TScrollCodeOx code, std::int64_t thumbPos) {
  TGridAxisDataOx& axis = AxisOf(kind);
  const TGridScrollBarOx& bar = kind == TScrollBarKind::sbHorizontal ? *horzScrollBar_ : *vertScrollBar_;
  if (kind == TScrollBarKind::sbHorizontal && UseRightToLeftAlignment()) {
    code = MirrorCode(code);
    if (code == TScrollCodeOx::scPositionOx || code == TScrollCodeOx::scTrackOx)
      thumbPos = AxisPosFromScrollBarOx(axis, thumbPos, true);
  }
  axis.ScrollCommand(code, thumbPos, bar.Tracking());
}

// The cast needs both scroll code enums to give the same codes the same values. Writing the
// position back makes the bar take the place the grid settled on, which may differ from where the
// thumb was dragged.
void TCustomGridOx::BarScrolled(TScrollBar& bar, TScrollCode code, std::int64_t& scrollPos) {
  // TScrollBar's own step sizes mean nothing here: the grid decides and the bar follows.
  ScrollCommand(bar.Kind(), static_cast<TScrollCodeOx>(code), scrollPos);
  scrollPos = BarPositionFor(bar.Kind());
}

// Scrolls both axes as one step. While scrollBatch_ is raised, AxisRolStartVisPosChanged only
// records what moved; afterwards a move on both axes costs one repaint and one notification, and a
// move on one axis takes the normal path, which can shift pixels.
void TCustomGridOx::SetLeftTopPos(std::int64_t left, std::int64_t top) {
  ++scrollBatch_;
  try {
    horzAxis_->ScrollToPos(left);
    vertAxis_->ScrollToPos(top);
  } catch (...) {
    --scrollBatch_;
    throw;
  }
  --scrollBatch_;
  bool h = batchMoved_[0], v = batchMoved_[1];
  batchMoved_[0] = batchMoved_[1] = false;
  if (h && v) {
    InvalidateGrid();
    UpdateScrollBars();
    UpdateEditorPos();
    UpdateHotTrack();
    GridScrollPositionChanged(LeftPos(), TopPos());
  } else if (h) {
    ScrollChanged(true, batchOld_[0], LeftPos());
  } else if (v) {
    ScrollChanged(false, batchOld_[1], TopPos());
  }
}

// Moves the view just far enough to show the cell. Stepping by pixels at position 100 with a span
// of 200, a cell from 80 to 120 scrolls to 80, one from 290 to 330 scrolls to 330 - 200 = 130, and
// one from 150 to 200 leaves the view alone.
void TCustomGridOx::ScrollCellIntoView(std::int32_t col, std::int32_t row) {
  auto target = [](const TGridAxisDataOx& a, std::int32_t index) -> std::int64_t {
    std::int32_t r = index - a.FixedCelCount();
    std::int64_t pos = a.RolStartVisPos();
    // Fixed and contra cells do not scroll, so for them the axis keeps its present position.
    if (r < 0 || r >= a.RolCelCount()) return pos;
    std::int64_t start = a.GetRolLocCelPosArr(r), end = a.GetRolLocCelPosArr(r + 1);
    std::int64_t span = a.RolClientLen();
    if (start < pos || end - start > span) return start;
    if (end <= pos + span) return pos;
    // Stepping by cells, the view starts on a whole cell: the first one that lets this one show.
    if (a.ScrollStepType() == TScrollStepTypeOx::sstByCellOx)
      return a.SafeRolStartVisCelPos(a.CalcMaxStartCellFor(r), TScrollStepTypeOx::sstByCellOx);
    return end - span;
  };
  std::int64_t h = horzEmpty_ ? LeftPos() : target(*horzAxis_, col);
  std::int64_t v = vertEmpty_ ? TopPos() : target(*vertAxis_, row);
  if (h != LeftPos() || v != TopPos()) SetLeftTopPos(h, v);
}

void TCustomGridOx::AxisRolStartVisPosChanged(const TGridAxisDataOx& axis, std::int64_t oldPos, std::int64_t newPos) {
  bool horz = IsHorz(axis);
  if (inBoundaries_ > 0) {
    // The boundaries repaint everything once they are done.
    GridScrollPositionChanged(LeftPos(), TopPos());
    return;
  }
  if (scrollBatch_ > 0) {
    int i = horz ? 0 : 1;
    // Only the first old position is kept, so the distance in ScrollChanged spans the whole batch
    // even if an axis moved more than once.
    if (!batchMoved_[i]) batchOld_[i] = oldPos;
    batchMoved_[i] = true;
    return;
  }
  ScrollChanged(horz, oldPos, newPos);
}

void TCustomGridOx::ScrollChanged(bool horz, std::int64_t oldPos, std::int64_t newPos) {
  UpdateEditorPos();
  if (oldPos != newPos) {
    if (BackgroundShowing() || gridState_ == TGridStateOx::gsColMovingOx ||
        gridState_ == TGridStateOx::gsRowMovingOx || gridState_ == TGridStateOx::gsColSizingOx ||
        gridState_ == TGridStateOx::gsRowSizingOx)
      // The picture stays while cells move, and drag lines drawn over the cells must not travel
      // with them.
      InvalidateGrid();
    else
      ScrollData(horz, oldPos, newPos);
  }
  UpdateScrollBars();
  if (!MouseCapture()) UpdateHotTrack();
  GridScrollPositionChanged(LeftPos(), TopPos());
}

// Moves the pixels of the rolling cells on one axis across the full grid extent of the other, so
// the fixed cells beside them travel along. Cells fixed on the scrolled axis stay outside the
// rectangle and are not moved.
void TCustomGridOx::ScrollData(bool horz, std::int64_t oldPos, std::int64_t newPos) {
  if (!HandleAllocated()) return;
  const TGridAxisDataOx& a = horz ? *horzAxis_ : *vertAxis_;
  const TGridAxisDataOx& o = horz ? *vertAxis_ : *horzAxis_;
  std::int64_t d = oldPos - newPos;  // how far the content moves, towards the end when positive
  TRect logical;
  if (horz) {
    // The drawn rolling columns end at RolInClientBoundary; when the end of the last column
    // comes into view (cell-step mode stops short of the contra start) the columns that were
    // shown beyond the new end must be part of the moved area, or they would stay on screen.
    std::int64_t oldEnd = std::min<std::int64_t>(a.ContraStart(), a.FixedBoundary() + a.RolLen() - oldPos);
    int stop = static_cast<int>(std::max<std::int64_t>(a.RolInClientBoundary(), oldEnd));
    logical = {a.FixedBoundary(), o.GridClientStart(), stop, o.GridClientStop()};
  } else {
    logical = {o.GridClientStart(), a.FixedBoundary(), o.GridClientStop(), a.ContraStart()};
  }
  if (logical.IsEmpty()) return;
  TRect rect = LogicalToClient(logical);
  int span = horz ? rect.Width() : rect.Height();
  // Nothing on screen survives a move of the whole span, so the part is repainted. The test uses
  // the 64-bit distance; past it the value fits an int.
  if (std::llabs(d) >= span) {
    InvalidateClientRect(rect);
    return;
  }
  int dist = static_cast<int>(d);
  int dx = horz ? (UseRightToLeftAlignment() ? -dist : dist) : 0;
  int dy = horz ? 0 : dist;
  ScrollClientPixels(rect, dx, dy);
}

// Takes over two new bar objects, which must belong to this grid and match their kinds. The step
// types are read again from them, since smooth stepping is a setting of the bar that the axis has
// to know.
void TCustomGridOx::ReplaceScrollBars(std::unique_ptr<TGridScrollBarOx> horz,
                                      std::unique_ptr<TGridScrollBarOx> vert) {
  assert(horz && &horz->Grid() == this && horz->Kind() == TScrollBarKind::sbHorizontal);
  assert(vert && &vert->Grid() == this && vert->Kind() == TScrollBarKind::sbVertical);
  horzScrollBar_ = std::move(horz);
  vertScrollBar_ = std::move(vert);
  auto stepOf = [](const TGridScrollBarOx& bar) {
    return bar.SmoothStep() ? TScrollStepTypeOx::sstByPixelOx : TScrollStepTypeOx::sstByCellOx;
  };
  horzAxis_->SetScrollStepType(stepOf(*horzScrollBar_));
  vertAxis_->SetScrollStepType(stepOf(*vertScrollBar_));
  UpdateBoundaries();
}

// Shifts a client rectangle and remembers the strip it uncovers in pendingInvalid_. That record
// protects quick successive scrolls: a part not yet repainted is found on the next call and is
// painted or invalidated instead of being moved as it is.
void TCustomGridOx::ScrollClientPixels(const TRect& rect, int dx, int dy) {
  if (!HandleAllocated() || rect.IsEmpty()) return;
  if (std::abs(dx) >= rect.Width() || std::abs(dy) >= rect.Height()) {
    InvalidateClientRect(rect);
    return;
  }
  if (!TRect::Intersect(pendingInvalid_, rect).IsEmpty()) {
    // Pixels still waiting for a repaint must not be moved as if they were current: paint them
    // first, or repaint the whole part when the window cannot paint now.
    Update();
    if (!TRect::Intersect(pendingInvalid_, rect).IsEmpty()) {
      InvalidateClientRect(rect);
      return;
    }
  }
  ScrollRect(rect, dx, dy);
  // The strip the window invalidates counts as pending for the next scroll.
  TRect strip = rect;
  // The uncovered strip lies where the content came from: in a rectangle from 0 to 100, dy = 20
  // leaves 0 to 20 and dy = -20 leaves 80 to 100.
  if (dy > 0) strip.Bottom = rect.Top + dy;
  if (dy < 0) strip.Top = rect.Bottom + dy;
  if (dx > 0) strip.Right = rect.Left + dx;
  if (dx < 0) strip.Left = rect.Right + dx;
  pendingInvalid_ = TRect::Union(pendingInvalid_, strip);
}

void TCustomGridOx::GridScrollPositionChanged(std::int64_t, std::int64_t) {
  if (OnTopLeftChanged) OnTopLeftChanged(this);
}

// ---- Axis notifications -----------------------------------------------------------------------

void TCustomGridOx::AxisCelLenChanged(const TGridAxisDataOx& axis, std::int32_t, std::int32_t, std::int32_t) {
  UpdateBoundaries();
  if (inBoundaries_ == 0) IsHorz(axis) ? ColWidthsChanged() : RowHeightsChanged();
}

void TCustomGridOx::AxisCelMoved(const TGridAxisDataOx& axis, std::int32_t fromIndex, std::int32_t toIndex) {
  InvalidateGrid();
  IsHorz(axis) ? ColumnMoved(fromIndex, toIndex) : RowMoved(fromIndex, toIndex);
}

void TCustomGridOx::AxisCheckCurCell(const TGridAxisDataOx&) { ClampCurCell(); }

void TCustomGridOx::AxisBoundariesChanged(const TGridAxisDataOx&) {
  // The current cell is clamped first, so the layout and the editor position work with a cell that
  // exists.
  ClampCurCell();
  UpdateBoundaries();
}

void TCustomGridOx::ColumnMoved(std::int32_t from, std::int32_t to) {
  if (OnColumnMoved) OnColumnMoved(this, from, to);
}
void TCustomGridOx::RowMoved(std::int32_t from, std::int32_t to) {
  if (OnRowMoved) OnRowMoved(this, from, to);
}
void TCustomGridOx::ColWidthsChanged() {
  if (OnColWidthsChanged) OnColWidthsChanged(this);
}
void TCustomGridOx::RowHeightsChanged() {
  if (OnRowHeightsChanged) OnRowHeightsChanged(this);
}

// ---- Current cell -----------------------------------------------------------------------------

namespace {
// First and last index a current cell may take on an axis: frozen cells are data cells.
std::int32_t FirstDataCel(const TGridAxisDataOx& a) { return a.FixedCelCount() - a.FrozenCelCount(); }
}  // namespace

// Pulls the current cell and the anchor back among the data cells. std::clamp needs its lower
// bound not above the upper, which holds while an axis keeps at least one rolling cell. With 3
// fixed cells, 1 of them frozen, the lowest index allowed is 2. CurCellChanged is not called from
// here.
void TCustomGridOx::ClampCurCell() {
  auto clamp = [](const TGridAxisDataOx& a, std::int32_t v) {
    return std::clamp(v, FirstDataCel(a), a.CelCount() - 1);
  };
  TGridCoord c{clamp(*horzAxis_, curCell_.X), clamp(*vertAxis_, curCell_.Y)};
  TGridCoord an{clamp(*horzAxis_, anchorCell_.X), clamp(*vertAxis_, anchorCell_.Y)};
  if (c == curCell_ && an == anchorCell_) return;
  curCell_ = c;
  anchorCell_ = an;
  InvalidateGrid();
}

// Moves the current cell, clamping the indexes so that callers such as KeyDown can pass values
// past the edge. The old selection is invalidated before the fields change and the new one after,
// because Selection is computed from them. CurCellChanged comes last, after the view has been
// scrolled to the cell.
void TCustomGridOx::SetCurCell(std::int32_t col, std::int32_t row, bool extend) {
  col = std::clamp(col, FirstDataCel(*horzAxis_), horzAxis_->CelCount() - 1);
  row = std::clamp(row, FirstDataCel(*vertAxis_), vertAxis_->CelCount() - 1);
  TGridCoord c{col, row};
  bool keepAnchor = extend && options_.Contains(G::goRangeSelectOx);
  // The same cell with an anchor elsewhere is still a change unless the anchor is kept: the range
  // has to shrink to the single cell.
  if (c == curCell_ && (keepAnchor || anchorCell_ == c)) return;
  InvalidateGridRect(Selection());
  curCell_ = c;
  if (!keepAnchor) anchorCell_ = c;
  InvalidateGridRect(Selection());
  ScrollCellIntoView(col, row);
  CurCellChanged();
}

TGridRect TCustomGridOx::Selection() const {
  TGridRect r{std::min(anchorCell_.X, curCell_.X), std::min(anchorCell_.Y, curCell_.Y),
              std::max(anchorCell_.X, curCell_.X), std::max(anchorCell_.Y, curCell_.Y)};
  if (options_.Contains(G::goRowSelectOx)) {
    r.Left = FirstDataCel(*horzAxis_);
    r.Right = horzAxis_->CelCount() - 1;
  }
  return r;
}

// Fixed and frozen differ here: with 3 fixed columns of which 1 is frozen, columns 0 and 1 are
// gdFixedOx, column 2 is gdFrozenOx and can be current, and rolling columns start at 3. A cell can
// carry both states when it is fixed on one axis and frozen on the other.
TGridDrawStateOx TCustomGridOx::CellDrawState(std::int32_t col, std::int32_t row) const {
  TGridDrawStateOx s;
  const TGridAxisDataOx& h = *horzAxis_;
  const TGridAxisDataOx& v = *vertAxis_;
  bool fixed = col < FirstDataCel(h) || row < FirstDataCel(v);
  if (fixed) s += TGridDrawStateItemOx::gdFixedOx;
  if ((col >= FirstDataCel(h) && col < h.FixedCelCount()) || (row >= FirstDataCel(v) && row < v.FixedCelCount()))
    s += TGridDrawStateItemOx::gdFrozenOx;
  if (col >= h.CelCount() || row >= v.CelCount()) s += TGridDrawStateItemOx::gdContraOx;
  if (!fixed && col < h.CelCount() && row < v.CelCount()) {
    TGridRect sel = Selection();
    bool inSel = col >= sel.Left && col <= sel.Right && row >= sel.Top && row <= sel.Bottom;
    bool current = col == curCell_.X && row == curCell_.Y;
    if (current && Focused()) s += TGridDrawStateItemOx::gdFocusedOx;
    if (inSel && (!current || options_.Contains(G::goDrawFocusSelectedOx) || options_.Contains(G::goRowSelectOx)))
      s += TGridDrawStateItemOx::gdSelectedOx;
  }
  if (hotTrackCell_.X == col && hotTrackCell_.Y == row) s += TGridDrawStateItemOx::gdHotTrackOx;
  return s;
}

void TCustomGridOx::DoEnter() {
  TCustomControl::DoEnter();
  // gdFocusedOx depends on Focused(), so the current cell, which lies inside the selection, has to
  // be repainted.
  InvalidateGridRect(Selection());
}

void TCustomGridOx::DoExit() {
  TCustomControl::DoExit();
  InvalidateGridRect(Selection());
}

void TCustomGridOx::KeyDown(Word& key, TShiftState shift) {
  TCustomControl::KeyDown(key, shift);
  if (key == 0) return;
  bool ctrl = shift.Contains(TShiftStateItem::ssCtrl);
  bool ext = shift.Contains(TShiftStateItem::ssShift);
  TGridCoord c = curCell_;
  // With a view shorter than one row the count can be 0; at least 1 keeps the page keys moving.
  auto pageRows = [this] { return std::max(1, VisibleRowCount()); };
  // In right-to-left mode higher columns lie to the left, so VK_LEFT subtracts -1 and raises the
  // index.
  int dirX = UseRightToLeftAlignment() ? -1 : 1;
  switch (key) {
    case VK_UP: c.Y -= 1; break;
    case VK_DOWN: c.Y += 1; break;
    case VK_LEFT: c.X -= dirX; break;
    case VK_RIGHT: c.X += dirX; break;
    case VK_PRIOR: c.Y -= pageRows(); break;
    case VK_NEXT: c.Y += pageRows(); break;
    case VK_HOME:
      c.X = FirstDataCel(*horzAxis_);
      if (ctrl) c.Y = FirstDataCel(*vertAxis_);
      break;
    case VK_END:
      c.X = horzAxis_->CelCount() - 1;
      if (ctrl) c.Y = vertAxis_->CelCount() - 1;
      break;
    default: return;
  }
  SetCurCell(c.X, c.Y, ext);
  key = 0;
}

// ---- Invalidation -----------------------------------------------------------------------------

void TCustomGridOx::InvalidateClientRect(const TRect& rect) {
  TRect r = TRect::Intersect(rect, ClientRect());
  if (r.IsEmpty() || !HandleAllocated()) return;
  // Kept as one rectangle around the waiting parts, for the overlap test in ScrollClientPixels. It
  // may cover more than was invalidated, which at worst brings a repaint forward.
  pendingInvalid_ = TRect::Union(pendingInvalid_, r);
  InvalidateRect(r);
}

void TCustomGridOx::InvalidateGrid() {
  if (!HandleAllocated()) return;
  pendingInvalid_ = ClientRect();
  Invalidate();
}

void TCustomGridOx::InvalidateCell(std::int32_t col, std::int32_t row) { InvalidateGridRect({col, row, col, row}); }

void TCustomGridOx::InvalidateGridRect(const TGridRect& cells) {
  // Cells that are scrolled out or out of range give an empty rectangle, which
  // InvalidateClientRect drops, so they cause no repaint.
  InvalidateClientRect(GridRectToClientRect(cells, true));
}

void TCustomGridOx::UpdateHotTrack() {
  if (!HandleAllocated()) return;
  TPoint p = MouseClientPos();
  TGridCoord c = ClientRect().Contains(p) ? MouseCoord(p.X, p.Y) : TGridCoord{};
  hotTrackCell_ = c;
}

}  // namespace ox
