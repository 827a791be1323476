// TGraphic, the common base of drawable images, and TPicture, the holder that properties such as a
// grid's background expose. The only graphic kind is the pixel bitmap (Bitmap.h); a picture
// loads and saves it in the image formats of the windowing backend (PNG, JPEG, BMP).
#pragma once
#include <memory>

#include "orvex/platform/core/Component.h"

namespace ox {

class TBitmap;

class TGraphic : public TPersistent {
 public:
  OX_CLASS_NAME(TGraphic)
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  bool Empty() const { return Width() <= 0 || Height() <= 0; }
};

class TPicture : public TPersistent {
 public:
  OX_CLASS_NAME(TPicture)
  TPicture();
  ~TPicture() override;

  // The picture's bitmap, made empty on first use.
  TBitmap& Bitmap();
  // nullptr while the picture holds nothing.
  const TGraphic* Graphic() const;
  int Width() const;
  int Height() const;
  bool Empty() const;
  void Clear();

  // Raises EFOpenError naming the file when it cannot be read or decoded.
  void LoadFromFile(const String& path);
  void SaveToFile(const String& path) const;

  void Assign(const TPersistent& source) override;
  std::function<void(TObject*)> OnChange;

 private:
  void Changed();
  std::unique_ptr<TBitmap> bitmap_;
};

}  // namespace ox
