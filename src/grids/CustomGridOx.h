// TCustomGridOx: the base of every grid in the library. It owns two axes (columns and rows, each
// a TGridAxisDataOx) and derives everything positional from them: where the grid area lies
// inside the client rectangle after indents and scroll bars, cell rectangles and hit testing,
// scrolling by pixel or by cell in both reading directions, the scroll bars and corner grips,
// painting area by area, and sizing and moving cells with the mouse.
//
// Geometry is computed in "logical" coordinates that run from the grid's reading start: in
// right-to-left mode every horizontal client coordinate is mirrored on its way in and out, so
// the axes never know about the reading direction. A span [a, b) maps to [W - b, W - a) and the
// pixel x to W - 1 - x, W being the client width.
//
// Scrolling moves the painted pixels of the scrolled part and repaints only the strip that came
// into view; a scroll longer than the view, a scroll of both axes at once, or a scroll over a
// background picture repaints the whole control. The files beside this one split the class:
// CustomGridOxPaint.cpp paints, CustomGridOxMouse.cpp handles the mouse and the wheel.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "orvex/grids/GridAxisDataOx.h"
#include "orvex/grids/GridScrollBarOx.h"
#include "orvex/grids/GridTypesOx.h"
#include "orvex/platform/gui/Bitmap.h"
#include "orvex/platform/gui/Control.h"
#include "orvex/platform/gui/Picture.h"
#include "orvex/platform/gui/Timer.h"

namespace ox {

enum class TGridDrawStateItemOx { gdSelectedOx, gdFocusedOx, gdFixedOx, gdFrozenOx, gdContraOx, gdHotTrackOx };
using TGridDrawStateOx = TSet<TGridDrawStateItemOx, 8>;

// The empty margins between the client rectangle and the grid area, and which strip owns each
// corner of the margin when it is painted.
class TGridOutBoundaryDataOx : public TPersistent {
 public:
  OX_CLASS_NAME(TGridOutBoundaryDataOx)
  int LeftIndent() const { return left_; }
  int TopIndent() const { return top_; }
  int RightIndent() const { return right_; }
  int BottomIndent() const { return bottom_; }
  // Negative indents are refused with EInvalidGridOperationOx.
  void SetLeftIndent(int v) { Set(left_, v, "LeftIndent"); }
  void SetTopIndent(int v) { Set(top_, v, "TopIndent"); }
  void SetRightIndent(int v) { Set(right_, v, "RightIndent"); }
  void SetBottomIndent(int v) { Set(bottom_, v, "BottomIndent"); }
  TCornerDrawPriorityOx TopLeftCornerPriority() const { return corners_[0]; }
  TCornerDrawPriorityOx TopRightCornerPriority() const { return corners_[1]; }
  TCornerDrawPriorityOx BottomLeftCornerPriority() const { return corners_[2]; }
  TCornerDrawPriorityOx BottomRightCornerPriority() const { return corners_[3]; }
  void SetTopLeftCornerPriority(TCornerDrawPriorityOx v) { SetCorner(0, v); }
  void SetTopRightCornerPriority(TCornerDrawPriorityOx v) { SetCorner(1, v); }
  void SetBottomLeftCornerPriority(TCornerDrawPriorityOx v) { SetCorner(2, v); }
  void SetBottomRightCornerPriority(TCornerDrawPriorityOx v) { SetCorner(3, v); }
  void Assign(const TPersistent& source) override;
  std::function<void(TObject*)> OnChange;

 private:
  void Set(int& field, int v, const char* name);
  void SetCorner(int i, TCornerDrawPriorityOx v);
  void Changed() {
    if (OnChange) OnChange(this);
  }
  int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
  TCornerDrawPriorityOx corners_[4] = {
      TCornerDrawPriorityOx::crpHorizontalDataPriorityOx, TCornerDrawPriorityOx::crpHorizontalDataPriorityOx,
      TCornerDrawPriorityOx::crpHorizontalDataPriorityOx, TCornerDrawPriorityOx::crpHorizontalDataPriorityOx};
};

// A picture behind the cells. It does not scroll with them.
class TGridBackgroundDataOx : public TPersistent {
 public:
  OX_CLASS_NAME(TGridBackgroundDataOx)
  TGridBackgroundDataOx();
  TPicture& Picture() { return picture_; }
  const TPicture& Picture() const { return picture_; }
  TImagePlacementOx Placement() const { return placement_; }
  void SetPlacement(TImagePlacementOx v);
  int HorzMargin() const { return horzMargin_; }
  void SetHorzMargin(int v);
  int VertMargin() const { return vertMargin_; }
  void SetVertMargin(int v);
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  // Visible with something to show.
  bool Showing() const { return visible_ && !picture_.Empty(); }
  // Where one copy of the picture goes in `area` (all placements but ipTileOx, whose copies
  // start at this rectangle and repeat to the right and down).
  TRect PictureRect(const TRect& area) const;
  void Assign(const TPersistent& source) override;
  std::function<void(TObject*)> OnChange;

 private:
  void Changed() {
    if (OnChange) OnChange(this);
  }
  TPicture picture_;
  TImagePlacementOx placement_ = TImagePlacementOx::ipCenterCenterOx;
  int horzMargin_ = 0;
  int vertMargin_ = 0;
  bool visible_ = false;
};

enum class TGridOutBoundarySideOx { obsLeftOx, obsTopOx, obsRightOx, obsBottomOx };

// Threads: grids, like every control, live on the main thread (the one that started the
// platform and runs the application); so do the datasets they show. Other threads hand results
// to the main thread and let it touch the grid.
class TCustomGridOx : public TCustomControl, protected IGridAxisOwnerOx {
 public:
  OX_CLASS_NAME(TCustomGridOx)
  explicit TCustomGridOx(TComponent* owner = nullptr);
  ~TCustomGridOx() override;

  // ---- Axes and counts ----
  TGridAxisDataOx& HorzAxis() { return *horzAxis_; }
  TGridAxisDataOx& VertAxis() { return *vertAxis_; }
  const TGridAxisDataOx& HorzAxis() const { return *horzAxis_; }
  const TGridAxisDataOx& VertAxis() const { return *vertAxis_; }
  // Fixed plus rolling cells; contra cells come after these indexes. 0 for an axis emptied with
  // SetColCount(0) / SetRowCount(0), which keeps one hidden rolling cell so that the counts stay
  // valid and nothing is drawn or hit on that axis.
  std::int32_t ColCount() const;
  std::int32_t RowCount() const;
  // Below FixedColCount + 1 the fixed count is lowered to leave one rolling cell (the frozen
  // count follows); 0 empties the axis; negative raises.
  void SetColCount(std::int32_t value);
  void SetRowCount(std::int32_t value);
  std::int32_t FixedColCount() const { return horzAxis_->FixedCelCount(); }
  std::int32_t FixedRowCount() const { return vertAxis_->FixedCelCount(); }
  void SetFixedColCount(std::int32_t value);
  void SetFixedRowCount(std::int32_t value);
  std::int32_t ContraColCount() const { return horzAxis_->ContraCelCount(); }
  std::int32_t ContraRowCount() const { return vertAxis_->ContraCelCount(); }
  void SetContraColCount(std::int32_t value);
  void SetContraRowCount(std::int32_t value);
  std::int32_t FrozenColCount() const { return horzAxis_->FrozenCelCount(); }
  std::int32_t FrozenRowCount() const { return vertAxis_->FrozenCelCount(); }
  void SetFrozenColCount(std::int32_t value);
  void SetFrozenRowCount(std::int32_t value);
  std::int32_t DefaultColWidth() const { return horzAxis_->DefaultCelLen(); }
  std::int32_t DefaultRowHeight() const { return vertAxis_->DefaultCelLen(); }
  // Changes the default for cells made later, and every cell that still has the old default
  // length is left alone (lengths are per cell once set).
  void SetDefaultColWidth(std::int32_t value) { horzAxis_->SetDefaultCelLen(value); }
  void SetDefaultRowHeight(std::int32_t value) { vertAxis_->SetDefaultCelLen(value); }
  std::int32_t ColWidths(std::int32_t index) const { return horzAxis_->GetCelLens(index); }
  std::int32_t RowHeights(std::int32_t index) const { return vertAxis_->GetCelLens(index); }
  void SetColWidths(std::int32_t index, std::int32_t value) { horzAxis_->SetCelLens(index, value); }
  void SetRowHeights(std::int32_t index, std::int32_t value) { vertAxis_->SetCelLens(index, value); }

  // ---- Scrolling ----
  std::int32_t LeftCol() const { return horzAxis_->StartVisCel(); }
  std::int32_t TopRow() const { return vertAxis_->StartVisCel(); }
  void SetLeftCol(std::int32_t index) { horzAxis_->SetStartVisCel(index); }
  void SetTopRow(std::int32_t index) { vertAxis_->SetStartVisCel(index); }
  std::int32_t VisibleColCount() const;
  std::int32_t VisibleRowCount() const;
  std::int64_t LeftPos() const { return horzAxis_->RolStartVisPos(); }
  std::int64_t TopPos() const { return vertAxis_->RolStartVisPos(); }
  void SetLeftPos(std::int64_t pos) { horzAxis_->ScrollToPos(pos); }
  void SetTopPos(std::int64_t pos) { vertAxis_->ScrollToPos(pos); }
  // Scrolls both axes as one change (one repaint).
  void SetLeftTopPos(std::int64_t left, std::int64_t top);
  // A scroll-bar action or a keyboard scroll on one axis. Horizontal codes and thumb positions
  // are those of the bar as the user sees it, so they are mirrored in right-to-left mode.
  // Virtual so that a grid whose rows stand for records elsewhere (the data grid in record-buffer
  // mode) can turn the vertical commands into cursor moves.
  virtual void ScrollCommand(TScrollBarKind kind, TScrollCodeOx code, std::int64_t thumbPos = 0);
  // Scrolls the least needed to bring a cell wholly into view (rolling cells only).
  void ScrollCellIntoView(std::int32_t col, std::int32_t row);

  // ---- Geometry ----
  // The cell under a client point; -1 in a coordinate outside all cells.
  TGridCoord MouseCoord(int x, int y) const;
  // The client rectangle of a range of cells, clipped to the visible areas (empty when none of
  // it shows) or not. Grid lines are included.
  TRect GridRectToClientRect(const TGridRect& cells, bool clipped) const;
  TRect CellRect(std::int32_t col, std::int32_t row) const {
    return GridRectToClientRect({col, row, col, row}, true);
  }
  int GridClientWidth() const { return horzAxis_->GridClientLen(); }
  int GridClientHeight() const { return vertAxis_->GridClientLen(); }
  // The grid area, client coordinates.
  TRect GridClientRect() const;
  // Client x of a logical coordinate edge and back (identity left to right).
  int LogicalToClientX(int x) const;
  TRect LogicalToClient(const TRect& r) const;
  // The logical pixel under client pixel x.
  int ClientToLogicalPixelX(int x) const;

  // ---- Appearance ----
  int GridLineWidth() const { return gridLineWidth_; }
  void SetGridLineWidth(int value);
  TGridOptionsOx Options() const { return options_; }
  void SetOptions(TGridOptionsOx value);
  TColor FixedColor() const { return fixedColor_; }
  void SetFixedColor(TColor value);
  TColor GridLineColor() const { return gridLineColor_; }
  void SetGridLineColor(TColor value);
  TColor FixedLineColor() const { return fixedLineColor_; }
  void SetFixedLineColor(TColor value);
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle value);
  bool BufferedPaint() const { return bufferedPaint_; }
  void SetBufferedPaint(bool value) { bufferedPaint_ = value; }
  TGridOutBoundaryDataOx& OutBoundaryData() { return outBoundary_; }
  TGridBackgroundDataOx& BackgroundData() { return background_; }
  bool BackgroundShowing() const { return background_.Showing(); }

  // ---- Scroll bars and grips ----
  TGridScrollBarOx& HorzScrollBar() { return *horzScrollBar_; }
  TGridScrollBarOx& VertScrollBar() { return *vertScrollBar_; }
  const TGridScrollBarOx& HorzScrollBar() const { return *horzScrollBar_; }
  const TGridScrollBarOx& VertScrollBar() const { return *vertScrollBar_; }
  TGridScrollBarPanelControlOx& HorzScrollBarPanel() const { return *horzPanel_; }
  TGridScrollBarPanelControlOx& VertScrollBarPanel() const { return *vertPanel_; }
  TSizeGripPanelOx& CornerScrollBarPanel() const { return *cornerPanel_; }
  TSizeGripPanelOx& ExtraSizeGrip() const { return *extraGrip_; }
  // The system scroll-bar thickness, read when the grid was made.
  int ScrollBarSize() const { return scrollBarSize_; }
  // Positions are in reading order (mirrored in right-to-left mode).
  TSizeGripPosition SizeGripPostion() const { return sizeGripPosition_; }
  void SetSizeGripPostion(TSizeGripPosition value);
  bool SizeGripAlwaysShow() const { return sizeGripAlwaysShow_; }
  void SetSizeGripAlwaysShow(bool value);
  bool ScrollBarShowing(TScrollBarKind kind) const {
    return kind == TScrollBarKind::sbHorizontal ? horzShowing_ : vertShowing_;
  }

  // ---- Current cell and state ----
  TGridCoord CurCell() const { return curCell_; }
  TGridCoord AnchorCell() const { return anchorCell_; }
  // Moves the current cell (clamped to the data cells); with `extend` the anchor stays.
  void SetCurCell(std::int32_t col, std::int32_t row, bool extend = false);
  // Anchor to current cell, ordered; whole rows with goRowSelectOx.
  TGridRect Selection() const;
  TGridStateOx GridState() const { return gridState_; }
  TGridCoord HotTrackCell() const { return hotTrackCell_; }
  // While sizing: the cell being sized and the logical coordinate of the sizing line.
  std::int32_t SizingIndex() const { return sizingIndex_; }
  int SizingPos() const { return sizingPos_; }
  std::int32_t MoveFromIndex() const { return moveFromIndex_; }
  std::int32_t MoveToIndex() const { return moveToIndex_; }
  TTimer& GridTimer() const { return *gridTimer_; }
  static constexpr int kAutoScrollInterval = 60;

  // ---- Paint locking and boundary updates ----
  void LockPaint() { ++lockPaint_; }
  void UnlockPaint();
  bool PaintLocked() const { return lockPaint_ > 0; }
  void BeginUpdateBoundaries() { ++boundariesUpdateCount_; }
  void EndUpdateBoundaries();
  // Recomputes the grid area, the scroll bars and their placement; repaints the control.
  void UpdateBoundaries();
  // What the grid did behind what it shows, for tests, tools and tuning; nothing reads it to
  // decide.
  struct TStats {
    std::uint64_t Paints = 0;  // paints that ran to the end
  };
  TStats Stats() const { return {paintCount_}; }

  // Mirrors the grid: the boundaries and the bars follow at once.
  void SetBiDiMode(TBiDiMode mode);

  // Called for every painted cell after the default drawing.
  std::function<void(TObject*, TCanvas&, std::int32_t col, std::int32_t row, const TRect&, TGridDrawStateOx)>
      OnDrawCell;
  std::function<void(TObject*, std::int32_t from, std::int32_t to)> OnColumnMoved, OnRowMoved;
  std::function<void(TObject*)> OnColWidthsChanged, OnRowHeightsChanged, OnTopLeftChanged;

 protected:
  // ---- Painting hooks ----
  // Draws one cell into `rect` (client coordinates, grid lines excluded; the canvas is clipped
  // to it). The default fills with the cell's colour and frames the focused cell.
  virtual void DrawCell(TCanvas& canvas, std::int32_t col, std::int32_t row, const TRect& rect,
                        TGridDrawStateOx state);
  // Empty grid area right of the last column or below the last row.
  virtual void DrawEmptyArea(TCanvas& canvas, const TRect& rect);
  virtual void DrawOutBoundaryData(TCanvas& canvas, TGridOutBoundarySideOx side, const TRect& rect);
  virtual void DrawBackground(TCanvas& canvas, const TRect& area);
  TGridDrawStateOx CellDrawState(std::int32_t col, std::int32_t row) const;
  // Which of a cell's own grid lines (the one after it and the one below it) are drawn. A grid
  // that joins cells, as a title over several columns does, turns some off: the cell then gets
  // those pixels in its rectangle and draws them itself.
  virtual void CellLines(std::int32_t col, std::int32_t row, bool& vertLine, bool& horzLine) {}
  // The colours of a cell's right and bottom lines (fixed or grid line colour unless changed).
  virtual void CellLineColors(std::int32_t col, std::int32_t row, TColor& vertColor, TColor& horzColor) {}

  // The parameters pushed to a scroll bar and used to decide whether it shows; the default maps
  // the axis. A grid that scrolls something else than its axis supplies its own.
  virtual TScrollParams ScrollBarParams(TScrollBarKind kind) const;
  // Pushes ScrollBarParams to both bars again (after the grid's own scroll state changed).
  void RefreshScrollBars() { UpdateScrollBars(); }
  // Moves the painted pixels of a client rectangle and leaves the uncovered strip to be
  // repainted, the way a scroll of the axis does: pixels still waiting for a repaint are never
  // moved, a move at least as long as the rectangle repaints it all.
  void ScrollClientPixels(const TRect& rect, int dx, int dy);
  // Whether a press at client point (x, y) would start sizing, and what: a column (`horz`) or
  // a row, and its grid index.
  bool SizingEdgeAt(int x, int y, bool& horz, std::int32_t& index) const;
  // A descendant publishes its own kinds of the two scroll-bar settings objects (made for this
  // grid); the axes take the new bars' step modes.
  void ReplaceScrollBars(std::unique_ptr<TGridScrollBarOx> horz, std::unique_ptr<TGridScrollBarOx> vert);

  // ---- Change hooks ----
  virtual void ColumnMoved(std::int32_t from, std::int32_t to);
  virtual void RowMoved(std::int32_t from, std::int32_t to);
  virtual void ColWidthsChanged();
  virtual void RowHeightsChanged();
  // After any scroll, with the new positions.
  virtual void GridScrollPositionChanged(std::int64_t horzPos, std::int64_t vertPos);
  // Puts an in-place editor where the current cell now is (none in the base grid).
  virtual void UpdateEditorPos() {}
  virtual void CurCellChanged() {}
  // Whether a press at a data cell may make it current.
  virtual bool SelectCell(std::int32_t col, std::int32_t row) { return true; }

  // ---- IGridAxisOwnerOx ----
  void AxisCelLenChanged(const TGridAxisDataOx& axis, std::int32_t index, std::int32_t oldLen,
                         std::int32_t newLen) override;
  void AxisCelMoved(const TGridAxisDataOx& axis, std::int32_t fromIndex, std::int32_t toIndex) override;
  void AxisCheckCurCell(const TGridAxisDataOx& axis) override;
  void AxisBoundariesChanged(const TGridAxisDataOx& axis) override;
  void AxisRolStartVisPosChanged(const TGridAxisDataOx& axis, std::int64_t oldPos, std::int64_t newPos) override;

  // ---- Control ----
  void Paint(TCanvas& canvas, const TRect& updateRect) override;
  void PaintNonClient(TCanvas& canvas, const TRect& windowRect) override;
  bool EraseBackground() const override { return false; }
  void Resize() override;
  void CreateHandle() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseLeave() override;
  bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;
  void KeyDown(Word& key, TShiftState shift) override;
  void CancelMode() override;
  void FontChanged() override;
  void DoEnter() override;
  void DoExit() override;

  // Invalidates a client rectangle and remembers it, so that a scroll before the next paint
  // does not move pixels that are still to be repainted.
  void InvalidateClientRect(const TRect& rect);
  void InvalidateCell(std::int32_t col, std::int32_t row);
  void InvalidateGridRect(const TGridRect& cells);
  void InvalidateGrid();

 private:
  friend class TGridScrollBarOx;
  friend class TGridScrollBarPanelControlOx;
  struct AxisParts;
  bool IsHorz(const TGridAxisDataOx& axis) const { return &axis == horzAxis_.get(); }
  TGridAxisDataOx& AxisOf(TScrollBarKind kind) const {
    return kind == TScrollBarKind::sbHorizontal ? *horzAxis_ : *vertAxis_;
  }
  void SetAxisCount(TGridAxisDataOx& axis, bool& empty, std::int32_t value, const char* name);
  void ApplyBoundaries(bool horzBar, bool vertBar);
  bool BarNeeded(const TGridScrollBarOx& bar) const;
  void PlaceScrollBars();
  void UpdateScrollBars();
  void BarScrolled(TScrollBar& bar, TScrollCode code, std::int64_t& scrollPos);
  std::int64_t BarPositionFor(TScrollBarKind kind) const;
  void ScrollData(bool horz, std::int64_t oldPos, std::int64_t newPos);
  void ScrollChanged(bool horz, std::int64_t oldPos, std::int64_t newPos);
  void UpdateHotTrack();
  void ClampCurCell();

  // Painting (CustomGridOxPaint.cpp).
  void PaintGrid(TCanvas& canvas, const TRect& updateRect);
  void PaintArea(TCanvas& canvas, const TRect& update, const AxisParts& h, int hPart, const AxisParts& v, int vPart);
  void PaintCellWithLines(TCanvas& canvas, std::int32_t col, std::int32_t row, const TRect& logical);
  void PaintEmptySpace(TCanvas& canvas, const TRect& update, const AxisParts& h, const AxisParts& v);
  void PaintContraLines(TCanvas& canvas, const TRect& update, const AxisParts& h, const AxisParts& v, bool vertLine);
  void PaintOutBoundary(TCanvas& canvas, const TRect& update);
  void PaintDragLines(TCanvas& canvas);
  void PaintBackgroundPicture(TCanvas& canvas, const TRect& update);
  bool HasVertLines(bool fixedCell) const;
  bool HasHorzLines(bool fixedCell) const;

  // Mouse (CustomGridOxMouse.cpp).
  bool FindSizingEdge(int lx, int y, bool& horz, std::int32_t& index, int& edge) const;
  std::int32_t MoveTargetAt(const TGridAxisDataOx& axis, int pos) const;
  TRect DragLineRect() const;
  void InvalidateDragLine();
  void EndMouseMode(bool apply);
  void TimerTick();
  void StartTimer();
  TPoint MouseClientPos() const;
  void UpdateMoveTarget(int lx, int y);

  std::unique_ptr<TGridAxisDataOx> horzAxis_;
  std::unique_ptr<TGridAxisDataOx> vertAxis_;
  bool horzEmpty_ = false;  // SetColCount(0): the one rolling cell is a hidden stand-in
  bool vertEmpty_ = false;
  std::unique_ptr<TGridScrollBarOx> horzScrollBar_;
  std::unique_ptr<TGridScrollBarOx> vertScrollBar_;
  TGridScrollBarPanelControlOx* horzPanel_ = nullptr;  // child components, owned by this grid
  TGridScrollBarPanelControlOx* vertPanel_ = nullptr;
  TSizeGripPanelOx* cornerPanel_ = nullptr;
  TSizeGripPanelOx* extraGrip_ = nullptr;
  TTimer* gridTimer_ = nullptr;
  int scrollBarSize_ = 17;
  TSizeGripPosition sizeGripPosition_ = TSizeGripPosition::sgpBottomRight;
  bool sizeGripAlwaysShow_ = false;
  bool horzShowing_ = false;
  bool vertShowing_ = false;

  TGridOutBoundaryDataOx outBoundary_;
  TGridBackgroundDataOx background_;
  int gridLineWidth_ = 1;
  TGridOptionsOx options_;
  TColor fixedColor_ = clBtnFace;
  TColor gridLineColor_ = clSilver;
  TColor fixedLineColor_ = clBtnShadow;
  TBorderStyle borderStyle_ = TBorderStyle::bsSingle;
  bool bufferedPaint_ = false;
  std::unique_ptr<TBitmap> buffer_;

  TGridCoord curCell_{1, 1};
  TGridCoord anchorCell_{1, 1};
  TGridStateOx gridState_ = TGridStateOx::gsNormalOx;
  TGridCoord hotTrackCell_;
  TGridCoord mouseDownCell_;
  std::int32_t sizingIndex_ = -1;
  int sizingPos_ = 0;    // logical coordinate of the sizing line (the would-be cell end)
  int sizingOfs_ = 0;    // cell end minus the mouse coordinate at the press
  int sizingStart_ = 0;  // logical start of the cell being sized
  std::int32_t moveFromIndex_ = -1;
  std::int32_t moveToIndex_ = -1;
  int moveFromCellOriginDistance_ = 0;
  int wheelRest_ = 0;  // wheel delta short of a whole notch

  int lockPaint_ = 0;
  bool paintSkipped_ = false;
  int boundariesUpdateCount_ = 0;
  bool boundariesPending_ = false;
  int inBoundaries_ = 0;
  // A combined scroll of both axes in progress, and what it changed.
  int scrollBatch_ = 0;
  bool batchMoved_[2] = {false, false};
  std::int64_t batchOld_[2] = {0, 0};
  TRect pendingInvalid_;  // what this grid invalidated since the last paint
  std::uint64_t paintCount_ = 0;
};

}  // namespace ox
