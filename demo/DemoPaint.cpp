/*
 * Blends colours and paints gradients as one-pixel strips, resolving system colours to RGB first.
 */
#include "DemoPaint.h"

#include <algorithm>

namespace ox::demo {

TColor MixColors(TColor a, TColor b, int w) {
  return BlendColors(ColorToRGB(a), ColorToRGB(b), std::clamp(w, 0, 255));
}

void FillGradient(TCanvas& canvas, const TRect& rect, TColor from, TColor to, bool vertical) {
  int steps = vertical ? rect.Height() : rect.Width();
  if (steps <= 0 || rect.IsEmpty()) return;
  TColor a = ColorToRGB(from), b = ColorToRGB(to);
  for (int i = 0; i < steps; ++i) {
    // Five steps give weights 0, 63, 127, 191 and 255, so both end colours appear. A single step
    // would divide by zero.
    int w = steps == 1 ? 0 : i * 255 / (steps - 1);
    canvas.Brush().SetColor(BlendColors(a, b, w));
    canvas.FillRect(vertical ? TRect(rect.Left, rect.Top + i, rect.Right, rect.Top + i + 1)
                             : TRect(rect.Left + i, rect.Top, rect.Left + i + 1, rect.Bottom));
  }
}

}  // namespace ox::demo
