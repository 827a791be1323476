// The PNG writer of Png.h: chunk framing with CRC-32, the Sub row filter and zlib's deflate at
// its best compression, which gives the same bytes for the same pixels on every run.
#include "Png.h"

#include <zlib.h>

#include <algorithm>

#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/Format.h"

namespace ox::sampledata {

// The range check runs before the buffer is sized, so a zero or negative side never reaches the
// casts to size_t. The largest picture, 4096x4096, takes 50,331,648 bytes, which also keeps every
// length that EncodePng derives from it within 32 bits.
TRgbImage::TRgbImage(int width, int height, TRgb fill) : width_(width), height_(height) {
  if (width < 1 || width > 4096 || height < 1 || height > 4096)
    throw EInvalidArgument(Format("Picture size %dx%d is outside 1..4096", {width, height}));
  pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  for (std::size_t i = 0; i < pixels_.size(); i += 3) {
    pixels_[i] = fill.R;
    pixels_[i + 1] = fill.G;
    pixels_[i + 2] = fill.B;
  }
}

// The offset counts whole rows first, then pixels, three bytes each: in an image 200 wide, the
// point (3, 2) starts at byte (2 * 200 + 3) * 3 = 1209.
void TRgbImage::Set(int x, int y, TRgb colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 3;
  pixels_[at] = colour.R;
  pixels_[at + 1] = colour.G;
  pixels_[at + 2] = colour.B;
}

// A point outside the image reads as black, so a caller cannot tell it from a black pixel.
TRgb TRgbImage::Get(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 3;
  return {pixels_[at], pixels_[at + 1], pixels_[at + 2]};
}

void TRgbImage::Blend(int x, int y, TRgb colour, int alpha) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  alpha = std::clamp(alpha, 0, 255);
  TRgb old = Get(x, y);
  // Adding 127 before the division rounds to the nearest value. Alpha 0 returns the old channel
  // and 255 the new one exactly; old 10, new 20 at alpha 128 gives (1270 + 2560 + 127) / 255 = 15.
  // The clamp above keeps both weights non-negative.
  auto mix = [alpha](std::uint8_t a, std::uint8_t b) {
    return static_cast<std::uint8_t>((a * (255 - alpha) + b * alpha + 127) / 255);
  };
  Set(x, y, {mix(old.R, colour.R), mix(old.G, colour.G), mix(old.B, colour.B)});
}

namespace {

void PutU32(TBytes& out, std::uint32_t v) {
  out.push_back(static_cast<Byte>(v >> 24));
  out.push_back(static_cast<Byte>(v >> 16));
  out.push_back(static_cast<Byte>(v >> 8));
  out.push_back(static_cast<Byte>(v));
}

void PutChunk(TBytes& out, const char type[4], const TBytes& data) {
  PutU32(out, static_cast<std::uint32_t>(data.size()));
  // Kept as an index, not a pointer, because the inserts below may reallocate the buffer.
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  // The CRC covers the type and the data, not the length.
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32(crc, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
  PutU32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

TBytes EncodePng(const TRgbImage& image) {
  const int w = image.Width();
  const int h = image.Height();
  const std::size_t stride = static_cast<std::size_t>(w) * 3;
  const std::vector<std::uint8_t>& px = image.Pixels();

  std::vector<Byte> raw;
  raw.reserve((stride + 1) * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* row = px.data() + static_cast<std::size_t>(y) * stride;
    raw.push_back(1);  // Sub: each byte minus the same channel of the pixel to its left
    // The difference wraps modulo 256, and a decoder's addition wraps back: 4 after 250 is stored
    // as 10. The first pixel has no left neighbour and is stored unchanged.
    for (std::size_t i = 0; i < stride; ++i)
      raw.push_back(static_cast<Byte>(row[i] - (i >= 3 ? row[i - 3] : 0)));
  }

  // packedSize goes in as the buffer's capacity, the worst case for this input, and comes back as
  // the length really used; the resize below cuts the unused tail so that it stays out of IDAT.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  TBytes packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
    throw EInvalidOperation("Cannot compress the picture data");
  packed.resize(packedSize);

  TBytes header;
  PutU32(header, static_cast<std::uint32_t>(w));
  PutU32(header, static_cast<std::uint32_t>(h));
  header.push_back(8);  // bits per channel
  header.push_back(2);  // truecolour
  header.push_back(0);  // deflate
  header.push_back(0);  // adaptive filtering
  header.push_back(0);  // no interlace

  TBytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  PutChunk(out, "IHDR", header);
  PutChunk(out, "IDAT", packed);
  PutChunk(out, "IEND", {});
  return out;
}

}  // namespace ox::sampledata
