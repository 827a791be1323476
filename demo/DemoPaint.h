// The demonstration's own painting: the gradient of the pages' heading strips. Everything else
// in the window is the toolkit's standard controls.
#pragma once
#include "orvex/platform/gui/Canvas.h"

namespace ox::demo {

// `a` mixed with `b` at weight w of 255: w = 0 gives a, 255 gives b.
TColor MixColors(TColor a, TColor b, int w);
// Fills the rectangle with a gradient from `from` to `to`, top to bottom or left to right.
void FillGradient(TCanvas& canvas, const TRect& rect, TColor from, TColor to, bool vertical = true);

}  // namespace ox::demo
