// A minimal PNG writer for the generated pictures (8-bit RGB, one IDAT chunk, zlib deflate) and
// TRgbImage, the plain pixel buffer the pictures are drawn into. The generator links no image
// library, so this is just enough of the format for a decoder anywhere to read the pictures.
#pragma once
#include <cstdint>
#include <vector>

#include "orvex/platform/core/Types.h"

namespace ox::sampledata {

struct TRgb {
  std::uint8_t R = 0, G = 0, B = 0;
};

class TRgbImage {
 public:
  // EInvalidArgument for a size outside 1..4096 on either side.
  TRgbImage(int width, int height, TRgb fill = {});

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Points outside the image are ignored, so shapes may be drawn across the edges.
  void Set(int x, int y, TRgb colour);
  TRgb Get(int x, int y) const;
  // Mixes `colour` over the pixel with `alpha` out of 255.
  void Blend(int x, int y, TRgb colour, int alpha);
  // Rows top to bottom, three bytes a pixel.
  const std::vector<std::uint8_t>& Pixels() const { return pixels_; }

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;
};

// The PNG file: signature, IHDR (colour type 2, no interlace), IDAT, IEND. Each row is written
// with the Sub filter, which suits the smooth gradients of the pictures.
TBytes EncodePng(const TRgbImage& image);

}  // namespace ox::sampledata
