// Pixel checks on bitmaps rendered through the real (Qt) canvas: where ink is, how many pixels
// differ, and saving a picture for a failure message. Compare geometry, never glyph shapes.
#pragma once
#include <cstdlib>
#include <filesystem>

#include "orvex/platform/gui/Bitmap.h"

namespace ox::testkit {

// Bounding box of the pixels in `area` whose colour differs from `background`.
inline TRect PixelInk(const TBitmap& b, const TRect& area, TColor background) {
  TRect ink;
  TRect a = TRect::Intersect(area, Bounds(0, 0, b.Width(), b.Height()));
  for (int y = a.Top; y < a.Bottom; ++y)
    for (int x = a.Left; x < a.Right; ++x)
      if (b.Pixel(x, y) != (background & 0xFFFFFF)) ink = TRect::Union(ink, Bounds(x, y, 1, 1));
  return ink;
}

inline int CountDifferent(const TBitmap& b, const TRect& area, TColor background) {
  int n = 0;
  TRect a = TRect::Intersect(area, Bounds(0, 0, b.Width(), b.Height()));
  for (int y = a.Top; y < a.Bottom; ++y)
    for (int x = a.Left; x < a.Right; ++x)
      if (b.Pixel(x, y) != (background & 0xFFFFFF)) ++n;
  return n;
}

// Writes NAME.png into $OX_TEST_OUTPUT (else the temporary folder) and returns its path.
inline String SaveForInspection(const TBitmap& b, const String& name) {
  const char* dir = std::getenv("OX_TEST_OUTPUT");
  std::filesystem::path p = dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path();
  p /= name + ".png";
  try {
    b.SaveToFile(p.string());
  } catch (...) {
    return "(could not save " + p.string() + ")";
  }
  return p.string();
}

}  // namespace ox::testkit
