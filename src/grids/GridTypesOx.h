// Small value types and enumerations shared by the axis model, the base grid and every grid built
// on them: cell coordinates and ranges (-1 means "outside all cells"), the grid options and states,
// scroll-step kinds and scroll codes, and the grid unit's exception class. No toolkit types here:
// the grids layer below the windowing code must build without one.
#pragma once
#include <cstdint>

#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/Set.h"

namespace ox {

// Raised for every misuse of an axis or a grid's geometry; the message names the property and the
// offending value.
OX_DECLARE_EXCEPTION(EInvalidGridOperationOx, Exception);

// A cell of a grid: column X, row Y. -1 in a coordinate means the point lies outside all cells on
// that axis.
struct TGridCoord {
  std::int32_t X = -1;
  std::int32_t Y = -1;
  friend bool operator==(const TGridCoord&, const TGridCoord&) = default;
};

// A range of cells by their indexes, both ends included.
struct TGridRect {
  std::int32_t Left = -1;
  std::int32_t Top = -1;
  std::int32_t Right = -1;
  std::int32_t Bottom = -1;
  friend bool operator==(const TGridRect&, const TGridRect&) = default;
};

enum class TGridOptionOx {
  goFixedVertLineOx,
  goFixedHorzLineOx,
  goVertLineOx,
  goHorzLineOx,
  goDrawFocusSelectedOx,
  goRowSizingOx,
  goColSizingOx,
  goRowMovingOx,
  goColMovingOx,
  goEditingOx,
  goTabsOx,
  goRowSelectOx,
  goAlwaysShowEditorOx,
  goThumbTrackingOx,
  goExtendVertLinesOx,
  goContraVertBoundaryLineOx,
  goContraHorzBoundaryLineOx,
  goRangeSelectOx
};
using TGridOptionsOx = TSet<TGridOptionOx, 32>;

enum class TGridStateOx { gsNormalOx, gsSelectingOx, gsRowSizingOx, gsColSizingOx, gsRowMovingOx, gsColMovingOx };

// How a scroll that targets a cell treats the end of the axis: by pixel, the last position shows
// the end of the last cell exactly (a cell may be cut at the start); by cell, the view always
// starts on a cell boundary, leaving empty space after the last cell if need be.
enum class TScrollStepTypeOx { sstByPixelOx, sstByCellOx };

// The scroll requests a scroll bar or the keyboard makes, in the order the platform layer's own
// scroll codes use, so the base grid converts between them with a cast.
enum class TScrollCodeOx {
  scLineUpOx,
  scLineDownOx,
  scPageUpOx,
  scPageDownOx,
  scPositionOx,
  scTrackOx,
  scTopOx,
  scBottomOx,
  scEndScrollOx
};

enum class TScrollBarVisibleModeOx { sbAlwaysShowOx, sbNeverShowOx, sbAutoShowOx };

enum class TSizeGripPosition { sgpTopLeft, sgpTopRight, sgpBottomRight, sgpBottomLeft };

enum class TCornerDrawPriorityOx { crpHorizontalDataPriorityOx, crpVerticalDataPriorityOx };

enum class TImagePlacementOx {
  ipTopLeftOx,
  ipTopCenterOx,
  ipTopRightOx,
  ipCenterLeftOx,
  ipCenterCenterOx,
  ipCenterRightOx,
  ipBottomLeftOx,
  ipBottomCenterOx,
  ipBottomRightOx,
  ipFillOx,
  ipReduceFitOx,
  ipFitOx,
  ipStretchOx,
  ipTileOx
};

// Where a client coordinate falls on one axis. gaaAfterRolOx is the empty gap between the end of
// the last rolling cell and the contra area: no cell, but the place where the end of the rolling
// area is grabbed for sizing.
enum class TGridAxisAreaOx { gaaBeforeOx, gaaFixedOx, gaaRolOx, gaaAfterRolOx, gaaContraOx, gaaAfterOx };

// The result of hit-testing one axis. Cel is a grid index in the fixed, rolling and contra areas;
// -1 before the grid area, CelCount in the gap after the rolling cells, FullCelCount after the
// grid area. CelStart is the client coordinate where that cell (or gap) begins.
struct TGridAxisHitOx {
  TGridAxisAreaOx Area = TGridAxisAreaOx::gaaBeforeOx;
  std::int32_t Cel = -1;
  std::int64_t CelStart = 0;
  friend bool operator==(const TGridAxisHitOx&, const TGridAxisHitOx&) = default;
};

// A span of client coordinates, Stop excluded; Start == Stop is empty.
struct TGridAxisSpanOx {
  std::int32_t Start = 0;
  std::int32_t Stop = 0;
  bool Empty() const { return Stop <= Start; }
  friend bool operator==(const TGridAxisSpanOx&, const TGridAxisSpanOx&) = default;
};

// Scroll-bar parameters of one axis in pixels, 64-bit; the platform scroll bar scales them onto its
// own 32-bit steps.
struct TGridAxisScrollParamsOx {
  std::int64_t Position = 0;
  std::int64_t Min = 0;
  std::int64_t Max = 0;
  std::int64_t Page = 0;
  friend bool operator==(const TGridAxisScrollParamsOx&, const TGridAxisScrollParamsOx&) = default;
};

// The four counts of one axis, set together so no invalid state shows in between.
struct TGridAxisCountsOx {
  std::int32_t Fixed = 0;
  std::int32_t Rol = 1;
  std::int32_t Contra = 0;
  std::int32_t Frozen = 0;
  friend bool operator==(const TGridAxisCountsOx&, const TGridAxisCountsOx&) = default;
};

}  // namespace ox
