// TImageList: numbered images of one size, drawn enabled or greyed. Grids feed indexes straight
// from data, so drawing an index outside the list draws nothing instead of failing.
#pragma once
#include <memory>
#include <vector>

#include "orvex/platform/gui/Bitmap.h"

namespace ox {

class TCanvas;

class TImageList : public TComponent {
 public:
  OX_CLASS_NAME(TImageList)
  explicit TImageList(TComponent* owner = nullptr);
  ~TImageList() override;

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Changing the size removes every image, as old images no longer fit.
  void SetWidth(int width);
  void SetHeight(int height);
  void SetSize(int width, int height);
  int Count() const { return static_cast<int>(images_.size()); }

  // Adds one image, or several when `image` is a strip of Width-wide cells of Height rows; returns
  // the index of the first. Raises EInvalidArgument when the size fits neither way.
  int Add(const TBitmap& image);
  // Adds an image filled with one colour (handy for markers and tests).
  int AddColor(TColor color);
  void Delete(int index);
  void Clear();

  // Raises EListError "List index out of bounds (N)" outside 0 .. Count - 1.
  const TBitmap& Image(int index) const;
  // The greyed (disabled) form: desaturated and lightened, transparency kept.
  const TBitmap& GreyedImage(int index) const;

  void Draw(TCanvas& canvas, int x, int y, int index, bool enabled = true) const;
  std::function<void(TObject*)> OnChange;

 private:
  struct Entry {
    std::unique_ptr<TBitmap> image;
    mutable std::unique_ptr<TBitmap> greyed;
  };
  void Changed();
  void CheckIndex(int index) const;
  int width_ = 16;
  int height_ = 16;
  std::vector<Entry> images_;
};

}  // namespace ox
