// The scroll-bar side of the base grid: TGridScrollBarOx (the settings object a grid publishes
// for each axis), TGridScrollBarPanelControlOx (the child control along one edge that holds the
// platform scroll bar, and that descendants may share with panels of their own) and
// TSizeGripPanelOx (the corner square, with or without a size grip). The grid owns all of them
// and places them when it computes its boundaries (CustomGridOx.h).
#pragma once
#include <cstdint>

#include "orvex/grids/GridTypesOx.h"
#include "orvex/platform/gui/Control.h"
#include "orvex/platform/gui/ScrollBar.h"

namespace ox {

class TCustomGridOx;

// The settings of one axis' scroll bar. Whether it shows follows VisibleMode; in the auto mode it
// shows when its axis has more to show than fits (max > min and max - min >= page).
class TGridScrollBarOx : public TPersistent {
 public:
  OX_CLASS_NAME(TGridScrollBarOx)
  // `smoothStep` is the kind's own default; the grid's axis takes it when the grid adopts the bar.
  TGridScrollBarOx(TCustomGridOx& grid, TScrollBarKind kind, bool smoothStep = true);

  TCustomGridOx& Grid() const { return grid_; }
  TScrollBarKind Kind() const { return kind_; }
  // Thickness in pixels; 0 takes the system's.
  int Size() const { return size_; }
  void SetSize(int value);
  int ActualSize() const;
  // By pixel (true) or by cell (false); also decides where the last scroll position lies.
  bool SmoothStep() const { return smoothStep_; }
  void SetSmoothStep(bool value);
  // Whether dragging the thumb scrolls while it moves, or only when it is let go.
  bool Tracking() const { return tracking_; }
  void SetTracking(bool value) { tracking_ = value; }
  TScrollBarVisibleModeOx VisibleMode() const { return visibleMode_; }
  void SetVisibleMode(TScrollBarVisibleModeOx value);
  // True means sbAutoShowOx, false sbNeverShowOx.
  bool Visible() const { return visibleMode_ != TScrollBarVisibleModeOx::sbNeverShowOx; }
  void SetVisible(bool value);
  // Whether the bar takes its strip now (as of the last boundaries computation).
  bool IsScrollBarShowing() const;

  void Assign(const TPersistent& source) override;

 private:
  TCustomGridOx& grid_;
  TScrollBarKind kind_;
  int size_ = 0;
  bool smoothStep_ = true;
  bool tracking_ = true;
  TScrollBarVisibleModeOx visibleMode_ = TScrollBarVisibleModeOx::sbAutoShowOx;
};

// The strip along one edge of the grid holding a platform scroll bar. The bar fills the panel by
// default; a descendant reserves room for other controls through BarRect.
class TGridScrollBarPanelControlOx : public TCustomControl {
 public:
  OX_CLASS_NAME(TGridScrollBarPanelControlOx)
  TGridScrollBarPanelControlOx(TCustomGridOx& grid, TScrollBarKind kind);
  ~TGridScrollBarPanelControlOx() override;

  TCustomGridOx& Grid() const { return grid_; }
  TScrollBar& ScrollBar() const { return *bar_; }
  TScrollBarKind Kind() const { return bar_->Kind(); }
  // Pixels at the start of the strip kept for a panel of a descendant; the bar takes the rest.
  int StartReserve() const { return startReserve_; }
  void SetStartReserve(int pixels);

 protected:
  // Where the bar goes inside the panel (client coordinates).
  virtual TRect BarRect() const;
  void Resize() override;
  void Paint(TCanvas& canvas, const TRect& updateRect) override;

 private:
  TCustomGridOx& grid_;
  TScrollBar* bar_;  // owned as a child component
  int startReserve_ = 0;
};

// A square panel in a corner of the grid. With ShowGrip it draws a size grip, and dragging it
// resizes the window the grid lies in (a drop-down list's pop-up, a form) from that corner.
class TSizeGripPanelOx : public TCustomControl {
 public:
  OX_CLASS_NAME(TSizeGripPanelOx)
  TSizeGripPanelOx(TCustomGridOx& grid, TSizeGripPosition position);

  TSizeGripPosition Position() const { return position_; }
  void SetPosition(TSizeGripPosition position);
  bool ShowGrip() const { return showGrip_; }
  void SetShowGrip(bool value);
  // The control that a drag resizes: the grid's top-level window by default.
  TControl* Target() const;
  void SetTarget(TControl* target) { target_ = TWeakRef(target); }
  bool Dragging() const { return dragging_; }

 protected:
  void Paint(TCanvas& canvas, const TRect& updateRect) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void CancelMode() override;

 private:
  TCustomGridOx& grid_;
  TSizeGripPosition position_;
  bool showGrip_ = false;
  TWeakRef target_;
  bool dragging_ = false;
  TPoint dragStart_;   // screen point of the press
  TRect targetStart_;  // target's bounds at the press
};

}  // namespace ox
