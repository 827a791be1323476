// TBitmap: an off-screen image of 32-bit premultiplied ARGB pixels (0xAARRGGBB) held in our own
// memory, so that tests and tools can read pixels without the windowing backend. Its Canvas()
// draws into those pixels through the active platform, and a finished bitmap is copied to a
// window with one TCanvas::Draw (the buffered paint of the grids).
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "orvex/platform/gui/Graphics.h"
#include "orvex/platform/gui/Picture.h"

namespace ox {

class TCanvas;

class TBitmap : public TGraphic {
 public:
  OX_CLASS_NAME(TBitmap)
  // Sizes above this on either side, or above kMaxPixels in all, are refused.
  static constexpr int kMaxSide = 32768;
  static constexpr std::int64_t kMaxPixels = std::int64_t(1) << 26;

  TBitmap();
  TBitmap(int width, int height);
  ~TBitmap() override;

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  // Resizes and clears to opaque white; the open canvas is closed first. Raises EInvalidArgument
  // for negative or oversized dimensions.
  void SetSize(int width, int height);
  void SetWidth(int width) { SetSize(width, height_); }
  void SetHeight(int height) { SetSize(width_, height); }

  // Premultiplied ARGB of a pixel; 0 (transparent) outside the bitmap.
  std::uint32_t PixelARGB(int x, int y) const;
  // Ignored outside the bitmap.
  void SetPixelARGB(int x, int y, std::uint32_t argb);
  // The RGB colour of a pixel as drawn over black (premultiplied channels); clNone outside.
  TColor Pixel(int x, int y) const;
  void Fill(std::uint32_t argb);
  const std::uint32_t* Bits() const { return bits_.data(); }
  std::uint32_t* Bits() { return bits_.data(); }
  // Counts content changes, so that backends can cache converted images.
  std::uint64_t Generation() const { return generation_; }
  void Touch() { ++generation_; }

  // Drawing surface over the pixels, from the active platform. It stays valid until SetSize,
  // Assign or destruction of the bitmap.
  TCanvas& Canvas();
  bool HasCanvas() const { return canvas_ != nullptr; }
  // The open canvas without opening one; nullptr when closed.
  const TCanvas* OpenCanvas() const { return canvas_.get(); }
  // Closes the canvas (finishing any drawing in progress).
  void ReleaseCanvas();

  // Raises EFCreateError / EFOpenError naming the file. The format follows the extension.
  void SaveToFile(const String& path) const;
  void LoadFromFile(const String& path);
  // Decodes a PNG, JPEG or BMP picture held in memory (a blob's bytes). False, with the bitmap
  // as it was, when the bytes are no picture the backend reads or the picture is too large.
  bool LoadFromBytes(const std::uint8_t* data, std::size_t size);

  void Assign(const TPersistent& source) override;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> bits_;
  std::unique_ptr<TCanvas> canvas_;
  std::uint64_t generation_ = 0;
};

// Converts between premultiplied and straight ARGB.
std::uint32_t PremultiplyARGB(std::uint32_t straight);
std::uint32_t UnpremultiplyARGB(std::uint32_t premultiplied);
// An opaque pixel of an RGB colour (system colours resolved).
std::uint32_t ColorToARGB(TColor color);

}  // namespace ox
