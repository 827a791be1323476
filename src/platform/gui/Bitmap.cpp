// TBitmap pixel storage with checked sizes and reads, premultiplication helpers, and TPicture.
#include "orvex/platform/gui/Bitmap.h"

#include "orvex/platform/core/Exception.h"
#include "orvex/platform/gui/Canvas.h"
#include "orvex/platform/gui/Platform.h"
#include "orvex/platform/gui/qt/QtPlatform_p.h"

namespace ox {

// Pixels sit in one row-major vector of width times height words, and the canvas made by the
// platform is a second way into the same bitmap. Code that replaces the vector therefore closes
// the canvas first and calls Touch afterwards, so that a cache keyed on Generation notices the
// change. TPicture owns at most one TBitmap, created on first use, and reports replaced content
// through OnChange. The colour helpers work on packed words with integer rounding.
std::uint32_t PremultiplyARGB(std::uint32_t p) {
  std::uint32_t a = p >> 24;
  if (a == 255) return p;
  // Adding 127 rounds to nearest: at alpha 128 a channel of 100 gives (12800 + 127) / 255 = 50,
  // and 255 gives 128, the alpha itself.
  auto ch = [a](std::uint32_t c) { return (c * a + 127) / 255; };
  return (a << 24) | (ch((p >> 16) & 0xFF) << 16) | (ch((p >> 8) & 0xFF) << 8) | ch(p & 0xFF);
}

std::uint32_t UnpremultiplyARGB(std::uint32_t p) {
  std::uint32_t a = p >> 24;
  if (a == 255) return p;
  // Zero alpha keeps no colour to recover, and the lambda below would divide by it.
  if (a == 0) return 0;
  // Half the alpha is added to round to nearest, so 50 at alpha 128 returns to 100. The cap is for
  // words whose channel exceeds their alpha: 200 at alpha 100 would give 510 and spill into the
  // neighbouring channel.
  auto ch = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
  return (a << 24) | (ch((p >> 16) & 0xFF) << 16) | (ch((p >> 8) & 0xFF) << 8) | ch(p & 0xFF);
}

std::uint32_t ColorToARGB(TColor color) {
  TColor c = ColorToRGB(color);
  // With alpha 255 the straight and premultiplied forms are equal, so the result can be stored in
  // a bitmap as it is.
  return 0xFF000000u | (static_cast<std::uint32_t>(GetRValue(c)) << 16) |
         (static_cast<std::uint32_t>(GetGValue(c)) << 8) | static_cast<std::uint32_t>(GetBValue(c));
}

TBitmap::TBitmap() = default;
TBitmap::TBitmap(int width, int height) { SetSize(width, height); }
TBitmap::~TBitmap() { ReleaseCanvas(); }

void TBitmap::SetSize(int width, int height) {
  // The product is taken in 64 bits and tested besides the sides: 32768 x 32768 passes the side
  // limit but has 2^30 pixels, above the 2^26 allowed. Zero is accepted and gives an empty bitmap.
  // Nothing has changed yet when this throws.
  if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide ||
      std::int64_t(width) * height > kMaxPixels)
    throw EInvalidArgument("Bitmap size " + std::to_string(width) + " x " + std::to_string(height) +
                           " is out of range");
  ReleaseCanvas();
  width_ = width;
  height_ = height;
  bits_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFFFFFFFFu);
  Touch();
}

std::uint32_t TBitmap::PixelARGB(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return bits_[static_cast<size_t>(y) * width_ + x];
}

void TBitmap::SetPixelARGB(int x, int y, std::uint32_t argb) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  bits_[static_cast<size_t>(y) * width_ + x] = argb;
  Touch();
}

TColor TBitmap::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return clNone;
  std::uint32_t p = bits_[static_cast<size_t>(y) * width_ + x];
  return RGBColor((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

void TBitmap::Fill(std::uint32_t argb) {
  std::fill(bits_.begin(), bits_.end(), argb);
  Touch();
}

TCanvas& TBitmap::Canvas() {
  if (!canvas_) canvas_ = Platform().CreateBitmapCanvas(*this);
  // Nothing here sees the drawing that follows through the reference, so handing out the canvas
  // counts as a change.
  Touch();
  return *canvas_;
}

void TBitmap::ReleaseCanvas() {
  if (!canvas_) return;
  canvas_.reset();
  // A cache may have copied the pixels between Canvas() and now, while drawing went on, so the
  // count moves once more.
  Touch();
}

void TBitmap::SaveToFile(const String& path) const { qt::SaveBitmapFile(*this, path); }

void TBitmap::LoadFromFile(const String& path) {
  // The canvas is closed before the file is read, so it is gone even when loading throws.
  ReleaseCanvas();
  qt::LoadBitmapFile(*this, path);
  Touch();
}

bool TBitmap::LoadFromBytes(const std::uint8_t* data, std::size_t size) {
  // Decoding into a separate bitmap is what leaves the pixels and an open canvas untouched on
  // failure. After success the swap hands over the memory without copying it.
  TBitmap decoded;
  if (!qt::DecodeBitmapBytes(decoded, data, size)) return false;
  ReleaseCanvas();
  width_ = decoded.width_;
  height_ = decoded.height_;
  bits_.swap(decoded.bits_);
  Touch();
  return true;
}

void TBitmap::Assign(const TPersistent& source) {
  if (auto* b = dynamic_cast<const TBitmap*>(&source)) {
    // Assigning a bitmap to itself keeps its open canvas and its generation.
    if (b == this) return;
    ReleaseCanvas();
    width_ = b->width_;
    height_ = b->height_;
    bits_ = b->bits_;
    Touch();
    return;
  }
  if (auto* p = dynamic_cast<const TPicture*>(&source)) {
    // The graphic is a TBitmap behind its base type, so this call ends in the branch above.
    if (p->Graphic())
      Assign(*p->Graphic());
    else
      SetSize(0, 0);
    return;
  }
  TPersistent::Assign(source);
}

// ---- TPicture ----

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

TBitmap& TPicture::Bitmap() {
  if (!bitmap_) bitmap_ = std::make_unique<TBitmap>();
  return *bitmap_;
}
// A bitmap that exists but reports itself empty counts as no graphic, so Empty() can still be true
// after Bitmap() has created one.
const TGraphic* TPicture::Graphic() const { return bitmap_ && !bitmap_->Empty() ? bitmap_.get() : nullptr; }
int TPicture::Width() const { return bitmap_ ? bitmap_->Width() : 0; }
int TPicture::Height() const { return bitmap_ ? bitmap_->Height() : 0; }
bool TPicture::Empty() const { return Graphic() == nullptr; }

void TPicture::Changed() {
  if (OnChange) OnChange(this);
}

void TPicture::Clear() {
  // OnChange stays silent when there was no bitmap to drop.
  if (!bitmap_) return;
  bitmap_.reset();
  Changed();
}

void TPicture::LoadFromFile(const String& path) {
  auto b = std::make_unique<TBitmap>();
  b->LoadFromFile(path);  // the old picture stays when this fails
  // The previous TBitmap is destroyed here, and references obtained from Bitmap() end with it.
  bitmap_ = std::move(b);
  Changed();
}

void TPicture::SaveToFile(const String& path) const {
  if (!bitmap_) throw EInvalidOperation("Cannot save an empty picture to " + path);
  bitmap_->SaveToFile(path);
}

void TPicture::Assign(const TPersistent& source) {
  if (auto* p = dynamic_cast<const TPicture*>(&source)) {
    if (p == this) return;
    // The pixels are copied into this picture's own bitmap, so the two pictures share nothing and
    // references from Bitmap() survive, except when the source has no bitmap.
    if (p->bitmap_)
      Bitmap().Assign(*p->bitmap_);
    else
      bitmap_.reset();
    Changed();
    return;
  }
  if (auto* b = dynamic_cast<const TBitmap*>(&source)) {
    Bitmap().Assign(*b);
    Changed();
    return;
  }
  TPersistent::Assign(source);
}

}  // namespace ox
