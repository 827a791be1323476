// TImageList: images kept as separate bitmaps, greyed forms made on first use.
#include "orvex/platform/gui/ImageList.h"

#include "orvex/platform/core/Exception.h"
#include "orvex/platform/gui/Canvas.h"

namespace ox {

// Stores images as separate bitmaps of one shared size, each paired with a greyed copy that is
// built on first request and then kept. Adding copies pixels cell by cell, so the list holds no
// reference to the caller's bitmap. Edits to the size or contents end in OnChange, while lookups
// check the index first and throw when it is out of range. Drawing hands the list and the index to
// the canvas.
TImageList::TImageList(TComponent* owner) : TComponent(owner) {}
TImageList::~TImageList() = default;

void TImageList::Changed() {
  if (OnChange) OnChange(this);
}

void TImageList::SetSize(int width, int height) {
  if (width < 1 || height < 1 || width > 1024 || height > 1024)
    throw EInvalidArgument("Image list size " + std::to_string(width) + " x " + std::to_string(height) +
                           " is out of range");
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  // GreyedImage reads stored images with the current width_ and height_, so images of the old size
  // must not survive the change.
  images_.clear();
  Changed();
}
void TImageList::SetWidth(int width) { SetSize(width, height_); }
void TImageList::SetHeight(int height) { SetSize(width_, height); }

void TImageList::CheckIndex(int index) const {
  if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

int TImageList::Add(const TBitmap& image) {
  // With 16 x 16 cells, a 48 x 16 image gives three entries and a 40 x 16 one is refused, as 40 %
  // 16 is 8. The separate width test catches width 0, which the remainder alone would let through.
  if (image.Height() != height_ || image.Width() < width_ || image.Width() % width_ != 0)
    throw EInvalidArgument("Image of " + std::to_string(image.Width()) + " x " + std::to_string(image.Height()) +
                           " does not fit an image list of " + std::to_string(width_) + " x " +
                           std::to_string(height_));
  int first = Count();
  for (int cell = 0; cell < image.Width() / width_; ++cell) {
    auto bmp = std::make_unique<TBitmap>(width_, height_);
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) bmp->SetPixelARGB(x, y, image.PixelARGB(cell * width_ + x, y));
    images_.push_back({std::move(bmp), nullptr});
  }
  // Raised once for the whole strip, when all its cells can be read.
  Changed();
  return first;
}

int TImageList::AddColor(TColor color) {
  TBitmap bmp(width_, height_);
  bmp.Fill(ColorToARGB(color));
  return Add(bmp);
}

void TImageList::Delete(int index) {
  CheckIndex(index);
  images_.erase(images_.begin() + index);
  Changed();
}

void TImageList::Clear() {
  if (images_.empty()) return;
  images_.clear();
  Changed();
}

const TBitmap& TImageList::Image(int index) const {
  CheckIndex(index);
  // The bitmap lives on the heap, so the reference survives later additions that move the entries;
  // it ends when this entry is removed.
  return *images_[static_cast<size_t>(index)].image;
}

const TBitmap& TImageList::GreyedImage(int index) const {
  CheckIndex(index);
  const Entry& e = images_[static_cast<size_t>(index)];
  if (!e.greyed) {
    auto g = std::make_unique<TBitmap>(width_, height_);
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        // Luminance needs the straight colour: premultiplied channels are already scaled by alpha
        // and would make translucent pixels too dark.
        std::uint32_t p = UnpremultiplyARGB(e.image->PixelARGB(x, y));
        std::uint32_t a = p >> 24;
        std::uint32_t r = (p >> 16) & 0xFF, gr = (p >> 8) & 0xFF, b = p & 0xFF;
        // Luminance, then half way towards white: the usual washed-out disabled look.
        std::uint32_t l = (r * 30 + gr * 59 + b * 11) / 100;
        // The added 1 rounds halves up. Pure red has l = 76 and becomes 166; black becomes 128 and
        // white stays 255.
        std::uint32_t v = (l + 255 + 1) / 2;
        g->SetPixelARGB(x, y, PremultiplyARGB((a << 24) | (v << 16) | (v << 8) | v));
      }
    }
    e.greyed = std::move(g);
  }
  return *e.greyed;
}

void TImageList::Draw(TCanvas& canvas, int x, int y, int index, bool enabled) const {
  canvas.DrawImage(*this, index, x, y, enabled);
}

}  // namespace ox
