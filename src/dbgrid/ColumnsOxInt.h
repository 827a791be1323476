// Helpers private to the column model's sources; not part of the library's interface.
#pragma once
#include <algorithm>
#include <climits>
#include <cstdint>

#include "orvex/dbgrid/DBGridColumnsOx.h"
#include "orvex/platform/gui/Canvas.h"

namespace ox::columns_detail {

// Stores the value and reports whether it changed, so setters stay one line each.
template <typename T>
bool Store(T& slot, const T& value) {
  if (slot == value) return false;
  slot = value;
  return true;
}

// Selects a font on a shared measuring canvas for the scope and puts the previous one back.
class TCanvasFontScope {
 public:
  TCanvasFontScope(TCanvas& canvas, const TFontData& font) : canvas_(canvas), saved_(canvas.Font().Data()) {
    canvas_.Font().SetData(font);
  }
  ~TCanvasFontScope() { canvas_.Font().SetData(saved_); }
  TCanvasFontScope(const TCanvasFontScope&) = delete;
  TCanvasFontScope& operator=(const TCanvasFontScope&) = delete;

 private:
  TCanvas& canvas_;
  TFontData saved_;
};

// A pixel width from a 64-bit computation, kept within what layouts can add up safely.
inline int ClampWidth(std::int64_t w) {
  return static_cast<int>(std::clamp<std::int64_t>(w, 0, INT_MAX / 4));
}


// Holds the collection's layout lock for the scope, so a failure half-way still releases it.
class TLayoutScope {
 public:
  explicit TLayoutScope(TGridAxisBarsOx& bars) : bars_(bars) { bars_.BeginLayout(); }
  ~TLayoutScope() { bars_.EndLayout(); }
  TLayoutScope(const TLayoutScope&) = delete;
  TLayoutScope& operator=(const TLayoutScope&) = delete;

 private:
  TGridAxisBarsOx& bars_;
};

class TUpdateScope {
 public:
  explicit TUpdateScope(TCollection& c) : c_(c) { c_.BeginUpdate(); }
  ~TUpdateScope() { c_.EndUpdate(); }
  TUpdateScope(const TUpdateScope&) = delete;
  TUpdateScope& operator=(const TUpdateScope&) = delete;

 private:
  TCollection& c_;
};

}  // namespace ox::columns_detail
