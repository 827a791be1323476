// TGridAxisDataOx: one axis of a grid (its columns or its rows). It knows how many cells there
// are in the fixed, rolling and contra areas, how long each one is, which part of the rolling area
// is scrolled into view, and answers every positional question the grid asks: the cell at a client
// coordinate, where a cell starts, which cells are visible, where a scroll request lands. Pure
// logic, no window: the grid hands it its client span and listens to IGridAxisOwnerOx.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "orvex/grids/AxisRolCelsOx.h"
#include "orvex/grids/GridTypesOx.h"

namespace ox {

class TGridAxisDataOx;

// What an axis tells its grid. Every call comes after the axis is consistent again, so a handler
// may query it freely. The axis is passed so a grid can tell its two axes apart.
class IGridAxisOwnerOx {
 public:
  virtual ~IGridAxisOwnerOx() = default;
  // A cell's length changed from `oldLen` to `newLen` (grid index). The axis' own boundaries
  // (FixedBoundary, ContraStart, FrozenLen) are already updated.
  virtual void AxisCelLenChanged(const TGridAxisDataOx& axis, std::int32_t index, std::int32_t oldLen,
                                 std::int32_t newLen) {}
  virtual void AxisCelMoved(const TGridAxisDataOx& axis, std::int32_t fromIndex, std::int32_t toIndex) {}
  // Cells appeared, went or changed length under the current cell: the grid re-checks it.
  virtual void AxisCheckCurCell(const TGridAxisDataOx& axis) {}
  // Counts changed: the grid recomputes its boundaries (and calls SetBoundaries back).
  // SetBoundaries itself sends nothing but a scroll move, when its re-clamping caused one.
  virtual void AxisBoundariesChanged(const TGridAxisDataOx& axis) {}
  // Sent once per move, after the other notifications of the same change; `oldPos` is the
  // position the grid was last told about.
  virtual void AxisRolStartVisPosChanged(const TGridAxisDataOx& axis, std::int64_t oldPos, std::int64_t newPos) {}
  // The start positions of the rolling cells were recomputed (once after any number of changes),
  // from inside whichever query needed them first.
  virtual void AxisRolPositionsChanged(const TGridAxisDataOx& axis) {}
};

// Index ranges, by grid index: fixed 0 .. FixedCelCount-1 (the last FrozenCelCount of them
// frozen), rolling FixedCelCount .. CelCount-1, contra CelCount .. FullCelCount-1. There is always
// at least one rolling cell. Lengths are pixels, never negative; 0 hides a cell.
//
// Positions inside the rolling area are 64-bit; client coordinates and single lengths 32-bit.
// Sums that could leave the 32-bit range (huge fixed or contra cells) saturate instead of wrapping.
//
// The contra boundary line (width given to SetBoundaries, counted only when there are contra
// cells) occupies the first pixels of the contra area; the contra cells begin after it, and a
// point on the line still belongs to the rolling area.
//
// Queries are const; the position array and the visible cells behind them are brought up to date
// lazily, once, by the first query after a change.
class TGridAxisDataOx {
 public:
  // `grid` may be null (an axis on its own); `defaultCelLen` is also the length of the one
  // rolling cell a new axis has.
  TGridAxisDataOx(IGridAxisOwnerOx* grid, std::int32_t defaultCelLen);
  TGridAxisDataOx(const TGridAxisDataOx&) = delete;
  TGridAxisDataOx& operator=(const TGridAxisDataOx&) = delete;

  IGridAxisOwnerOx* Grid() const { return grid_; }

  // ---- Counts. Each setter validates before it changes anything.
  std::int32_t FixedCelCount() const { return static_cast<std::int32_t>(fixedCelLens_.size()); }
  // New cells get DefaultCelLen; a frozen count above the new fixed count is lowered to it.
  void SetFixedCelCount(std::int32_t value);
  std::int32_t RolCelCount() const { return rolCels_.Count(); }
  // Grows or shrinks at the end.
  void SetRolCelCount(std::int32_t value);
  std::int32_t ContraCelCount() const { return static_cast<std::int32_t>(contraCelLens_.size()); }
  void SetContraCelCount(std::int32_t value);
  std::int32_t FrozenCelCount() const { return frozenCelCount_; }
  // Clamped to FixedCelCount; negative is refused.
  void SetFrozenCelCount(std::int32_t value);
  TGridAxisCountsOx CelCounts() const;
  // All four at once, with one round of notifications; Frozen is clamped to Fixed.
  void SetCelCounts(const TGridAxisCountsOx& counts);
  std::int32_t CelCount() const { return FixedCelCount() + RolCelCount(); }
  std::int32_t FullCelCount() const { return CelCount() + ContraCelCount(); }
  std::int32_t DefaultCelLen() const { return defaultCelLen_; }
  // Only cells created later get the new length.
  void SetDefaultCelLen(std::int32_t value);

  // ---- Lengths. Indexes out of range and negative lengths raise EInvalidGridOperationOx.
  std::int32_t GetCelLens(std::int32_t index) const;
  void SetCelLens(std::int32_t index, std::int32_t value);
  std::int32_t GetFixedCelLens(std::int32_t index) const;
  void SetFixedCelLens(std::int32_t index, std::int32_t value);
  std::int32_t GetRolCelLens(std::int32_t index) const;
  void SetRolCelLens(std::int32_t index, std::int32_t value);
  std::int32_t GetContraCelLens(std::int32_t index) const;
  void SetContraCelLens(std::int32_t index, std::int32_t value);
  // Replaces every rolling length (and so the rolling count) in one step: one rebuild, one round
  // of notifications, no per-cell events. For grids that recompute all row heights.
  void AssignRolCelLens(std::span<const std::int32_t> lens);
  // Sum of the fixed (contra) lengths before `index`, 0 .. count.
  std::int64_t GetFixedCelPos(std::int32_t index) const;
  std::int64_t GetContraCelPos(std::int32_t index) const;
  // Start of rolling cell `index` (0 .. RolCelCount; the count gives RolLen) from the start of the
  // rolling area.
  std::int64_t GetRolLocCelPosArr(std::int32_t index) const;
  bool RolLocCelPosArrObsolete() const { return rolCels_.Obsolete(); }
  void CheckUpdateRolCelPosArr() const { EnsureCurrent(); }
  // Bytes held by the length and position arrays.
  std::size_t HeapBytes() const;

  // ---- Moving and ranges.
  // Moves one cell's length within its area; both grid indexes must lie in the same area.
  void MoveCel(std::int32_t fromIndex, std::int32_t toIndex);
  // Rolling-relative index 0 .. RolCelCount; new cells get `len` (DefaultCelLen when omitted).
  void InsertRolCels(std::int32_t rolIndex, std::int32_t amount);
  void InsertRolCels(std::int32_t rolIndex, std::int32_t amount, std::int32_t len);
  void InsertRolCelLens(std::int32_t rolIndex, std::span<const std::int32_t> lens);
  // At least one rolling cell must remain.
  void DeleteRolCels(std::int32_t rolIndex, std::int32_t amount);

  // ---- Client geometry, given by the grid after indents and scroll bars.
  // `contraLineWidth` is added to ContraLen when there are contra cells.
  void SetBoundaries(std::int32_t winClientBoundSta, std::int32_t winClientBoundSto, std::int32_t gridClientStart,
                     std::int32_t gridClientStop, std::int32_t contraLineWidth);
  std::int32_t WinClientBoundSta() const { return winClientBoundSta_; }
  std::int32_t WinClientBoundSto() const { return winClientBoundSto_; }
  std::int32_t GridClientStart() const { return gridClientStart_; }
  std::int32_t GridClientStop() const { return gridClientStop_; }
  std::int32_t ContraLineWidth() const { return contraLineWidth_; }
  std::int32_t ContraLen() const { return contraLen_; }
  std::int32_t ContraStart() const { return contraStart_; }
  // Where the first contra cell begins: ContraStart plus the boundary line when there are contra
  // cells.
  std::int32_t ContraCelsStart() const;
  std::int32_t FixedBoundary() const { return fixedBoundary_; }
  std::int32_t FrozenLen() const { return frozenLen_; }
  std::int32_t GridClientLen() const;
  // max(0, ContraStart - FixedBoundary): the span rolling cells are drawn in.
  std::int32_t RolClientLen() const;
  std::int64_t RolLen() const { return rolCels_.Total(); }
  // RolLen + RolStartVisPos: a target past every reachable position (the smooth "bottom").
  std::int64_t RolStopVisPos() const { return RolLen() + rolStartVisPos_; }
  // Client coordinate where the drawn rolling cells end.
  std::int32_t RolInClientBoundary() const;
  // The end of the last rolling cell is in view.
  bool InEndOfRol() const;

  // ---- Scrolling.
  std::int64_t RolStartVisPos() const { return rolStartVisPos_; }
  // The raw setter: refuses a position below 0 or above RolLen, does not clamp.
  void SetRolStartVisPos(std::int64_t value);
  // The step mode of this axis' scroll bar (SmoothStep true = by pixel). It decides the largest
  // scroll position: by cell, the view at the end starts on a cell boundary.
  TScrollStepTypeOx ScrollStepType() const { return scrollStepType_; }
  void SetScrollStepType(TScrollStepTypeOx value);
  // RolLen - RolClientLen (0 when negative) by pixel; by cell, the start of the first cell of the
  // last full page, or the pixel value when the last cell with a length is taller than the view
  // (never below the pixel value, never above RolLen).
  std::int64_t MaxRolStartVisPos() const;
  // `pos` clamped to 0 .. MaxRolStartVisPos().
  std::int64_t CheckRolStartVisPos(std::int64_t pos) const;
  // The checked way every public scroll takes: SetRolStartVisPos(CheckRolStartVisPos(pos)).
  void ScrollToPos(std::int64_t pos);
  // Scrolls so rolling cell `cel` (clamped to the rolling range) comes first; near the end the
  // view stops at the last page, pixel-aligned or cell-aligned by `stepType`, and never past this
  // axis' own maximum (so a smooth axis stays pixel-aligned whatever `stepType` asks).
  void SafeSetRolStartVisCel(std::int32_t cel, TScrollStepTypeOx stepType);
  // The position SafeSetRolStartVisCel would scroll to.
  std::int64_t SafeRolStartVisCelPos(std::int32_t cel, TScrollStepTypeOx stepType) const;
  // The smallest rolling cell from which every cell up to `rolFinishCell` (clamped) fits into
  // RolClientLen; `rolFinishCell` itself when it alone is longer.
  std::int32_t CalcMaxStartCellFor(std::int32_t rolFinishCell) const;
  // The last rolling cell starting at or before `pos` (clamped to 0 .. RolLen) and the offset
  // into it; zero-length cells at that place are skipped.
  void RolCellAtPos(std::int64_t pos, std::int32_t& cel, std::int32_t& celOffset) const;
  // Recomputes the visible cells now (queries do it on their own when needed).
  void UpdateVisCells();
  std::int32_t RolStartVisCel() const;
  std::int32_t RolStartVisCelOfst() const;
  std::int32_t RolLastVisCel() const;
  std::int32_t RolLastFullVisCel() const;
  // Grid index of the first scrolled cell (the grid's LeftCol / TopRow).
  std::int32_t StartVisCel() const { return FixedCelCount() + RolStartVisCel(); }
  // Scrolls so the cell with grid index `index` comes first, in this axis' step mode.
  void SetStartVisCel(std::int32_t index);
  // max(1, RolClientLen div 20): the smooth line step.
  std::int32_t GetScrollStep() const;
  // Where a scroll command leads, clamped, in this axis' step mode. `thumbPos` is the scroll-bar
  // position for scPositionOx and scTrackOx; scTrackOx moves only with `tracking`. By cell, every
  // step lands on a cell start (cell-aligned near the end too), and the bottom or a thumb at the
  // end of the bar goes to MaxRolStartVisPos().
  std::int64_t ScrollCommandPos(TScrollCodeOx code, std::int64_t thumbPos, bool tracking) const;
  void ScrollCommand(TScrollCodeOx code, std::int64_t thumbPos = 0, bool tracking = true);
  // Position, range and page for this axis' scroll bar (left to right).
  TGridAxisScrollParamsOx ScrollParams() const;

  // ---- Hit testing and cell placement (client coordinates; the grid mirrors for right to left).
  TGridAxisHitOx HitTest(std::int32_t pos) const;
  // The grid index of the cell at `pos`, or -1 when no cell is there (before or after the grid
  // area, or in the gap after the last rolling cell).
  std::int32_t CelAtClientPos(std::int32_t pos) const;
  // Client coordinate where a cell starts, not clipped (rolling cells move with the scroll).
  std::int64_t CelStartPos(std::int32_t index) const;
  // Start of `fromIndex` to the end of `toIndex`. Clipped: rolling cells stop at the fixed area
  // and at the contra start, fixed cells at the contra start; empty spans become {0, 0}.
  TGridAxisSpanOx CelRangeSpan(std::int32_t fromIndex, std::int32_t toIndex, bool clipped) const;
  // WinClientBoundSto - WinClientBoundSta - pos. Mirrors span ends (a pixel x mirrors to
  // RightToLeftReflect(x) - 1).
  std::int32_t RightToLeftReflect(std::int32_t pos) const;
  // Mirrors a span: both ends reflected and swapped, so a < b stays a < b.
  void SwapRightToLeftPoses(std::int32_t& a, std::int32_t& b) const;

 private:
  enum class TArea { Fixed, Rol, Contra };
  TArea AreaOf(std::int32_t index) const;
  void CheckIndex(std::int32_t index) const;
  void CheckCounts(const TGridAxisCountsOx& counts) const;
  void RecalcBounds();
  // Brings the scroll position back into range after a change (no notification).
  void Reclamp();
  // Tells the grid about a move since the last report, if any.
  void NotifyScroll();
  void RolChanged(bool countChanged);
  void EnsureCurrent() const;
  void CalcVisCells() const;

  IGridAxisOwnerOx* grid_;
  std::vector<std::int32_t> fixedCelLens_;
  std::vector<std::int32_t> contraCelLens_;
  TAxisRolCelsOx rolCels_;
  std::int32_t frozenCelCount_ = 0;
  std::int32_t defaultCelLen_ = 0;
  TScrollStepTypeOx scrollStepType_ = TScrollStepTypeOx::sstByPixelOx;

  std::int32_t winClientBoundSta_ = 0;
  std::int32_t winClientBoundSto_ = 0;
  std::int32_t gridClientStart_ = 0;
  std::int32_t gridClientStop_ = 0;
  std::int32_t contraLineWidth_ = 0;
  std::int32_t contraLen_ = 0;      // contra lengths plus the boundary line
  std::int32_t contraStart_ = 0;    // client coordinate where the contra area begins
  std::int32_t fixedBoundary_ = 0;  // client coordinate where the fixed area ends
  std::int32_t frozenLen_ = 0;

  std::int64_t rolStartVisPos_ = 0;  // pixels of the rolling area scrolled out of view
  std::int64_t reportedPos_ = 0;     // the scroll position the grid was last told about
  // Derived from the scroll position and the client span; valid unless visObsolete_.
  mutable bool visObsolete_ = true;
  mutable std::int32_t rolStartVisCel_ = 0;
  mutable std::int32_t rolStartVisCelOfst_ = 0;
  mutable std::int32_t rolLastVisCel_ = 0;
  mutable std::int32_t rolLastFullVisCel_ = 0;
};

// The data grid's columns on its horizontal axis: `columnCount` columns (none is allowed), an
// indicator column in front when `indicatorOffset` is 1, the wanted frozen and contra column
// counts. Never yields a negative count or an empty rolling area: frozen is clamped to
// 0 .. columns-1, contra to 0 .. columns-frozen-1, and without any column a rolling column
// stands in.
TGridAxisCountsOx CalcColumnAxisCountsOx(std::int32_t columnCount, std::int32_t indicatorOffset,
                                         std::int32_t frozenCols, std::int32_t contraCols);

// The data grid's rows on its vertical axis: `topDataOffset` fixed rows (titles, filter row), the
// last of them frozen when the filter row sits under the titles, `contraRows` footer rows, and
// `dataRows` rolling rows (records in the buffer, or rows of the view), at least one.
TGridAxisCountsOx CalcDataRowAxisCountsOx(std::int32_t topDataOffset, bool filterRowFrozen, std::int32_t contraRows,
                                          std::int32_t dataRows);

// Records the record buffer holds in record-buffer mode: the data rows that fit between the fixed
// rows and the footer rows (RolClientLen), at least one. Footer rows are left out so the active
// record is never drawn under them.
std::int32_t CalcRecordBufferSizeOx(const TGridAxisDataOx& rows, std::int32_t dataRowHeight);

}  // namespace ox
