// Axis scroll positions to and from the platform scroll bar; see GridScrollBarParamsOx.h.
#include "orvex/grids/GridScrollBarParamsOx.h"

#include <algorithm>

namespace ox {

namespace {

// The last position the thumb can take: Max - Page + 1, the pixel-aligned end of the axis.
std::int64_t ThumbLast(const TGridAxisScrollParamsOx& p) {
  const std::int64_t last = p.Page > 0 ? p.Max - p.Page + 1 : p.Max;
  return std::max(p.Min, last);
}

}  // namespace

TScrollParams AxisScrollBarParamsOx(const TGridAxisDataOx& axis, bool mirrored) {
  const TGridAxisScrollParamsOx p = axis.ScrollParams();
  std::int64_t pos = p.Position;
  if (mirrored) pos = std::clamp(ThumbLast(p) - p.Position, p.Min, ThumbLast(p));
  return {pos, p.Min, p.Max, p.Page};
}

std::int64_t AxisPosFromScrollBarOx(const TGridAxisDataOx& axis, std::int64_t barPos, bool mirrored) {
  if (!mirrored) return barPos;
  const TGridAxisScrollParamsOx p = axis.ScrollParams();
  return ThumbLast(p) - std::clamp(barPos, p.Min, ThumbLast(p));
}

}  // namespace ox
