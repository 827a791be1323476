// The bridge from an axis to its platform scroll bar. The axis speaks 64-bit pixels; TScrollBar
// takes them as they are and scales them onto the toolkit's 32-bit steps (TScrollRangeMap), so a
// rolling area beyond 2^31 pixels neither overflows nor loses its ends. What is left here is the
// right-to-left mirror of the horizontal bar, where the thumb at the left end means "scrolled to
// the far end".
#pragma once
#include <cstdint>

#include "orvex/grids/GridAxisDataOx.h"
#include "orvex/platform/gui/Platform.h"

namespace ox {

// Position, range and page for the axis' bar; `mirrored` puts position 0 at the right end.
TScrollParams AxisScrollBarParamsOx(const TGridAxisDataOx& axis, bool mirrored);
// The scroll position a thumb position of that bar stands for (not yet clamped by the axis).
std::int64_t AxisPosFromScrollBarOx(const TGridAxisDataOx& axis, std::int64_t barPos, bool mirrored);

}  // namespace ox
