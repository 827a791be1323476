// Pens, brushes and fonts: setters that return early when nothing changes and raise OnChange
// otherwise; colour helpers.
#include "orvex/platform/gui/Graphics.h"

#include <atomic>

#include "orvex/platform/core/Exception.h"
#include "orvex/platform/gui/Styles.h"

namespace ox {

// Resolves and blends colours and holds the state of pens, brushes and fonts. A setter stores its
// value before raising OnChange, so a handler sees the new state. Fonts also carry a version
// number, renewed at each change and passed on by assignment, which lets a repeated assignment
// stop without comparing the data.
TColor ColorToRGB(TColor color) {
  if (IsSystemColor(color)) return StyleServices().GetSystemColor(color);
  // These two are markers rather than colours, so they must be caught before the mask below, which
  // would keep their low 24 bits as a colour.
  if (color == clNone || color == clDefault) return clBlack;
  return color & 0x00FFFFFF;
}

TColor BlendColors(TColor under, TColor over, int opacity) {
  opacity = std::clamp(opacity, 0, 255);
  // Adding 127 before dividing by 255 rounds to the nearest value: 0 under 255 at opacity 128
  // gives (32640 + 127) / 255 = 128. Opacity 0 returns a exactly and 255 returns b.
  auto mix = [opacity](int a, int b) { return (a * (255 - opacity) + b * opacity + 127) / 255; };
  return RGBColor(mix(GetRValue(under), GetRValue(over)), mix(GetGValue(under), GetGValue(over)),
                  mix(GetBValue(under), GetBValue(over)));
}

// ---- TPen ----

void TPen::Changed() {
  if (OnChange) OnChange(this);
}
void TPen::SetColor(TColor c) {
  if (c == color_) return;
  color_ = c;
  Changed();
}
void TPen::SetWidth(int w) {
  // Limited before the comparison, so asking for width 0 on a pen of width 1 raises no event.
  w = std::max(1, w);
  if (w == width_) return;
  width_ = w;
  Changed();
}
void TPen::SetStyle(TPenStyle s) {
  if (s == style_) return;
  style_ = s;
  Changed();
}
void TPen::SetMode(TPenMode m) {
  if (m == mode_) return;
  mode_ = m;
  Changed();
}
void TPen::Assign(const TPersistent& source) {
  if (auto* p = dynamic_cast<const TPen*>(&source)) {
    // Copying the fields directly raises one OnChange for all four; the target keeps its own
    // handler.
    color_ = p->color_;
    width_ = p->width_;
    style_ = p->style_;
    mode_ = p->mode_;
    Changed();
    return;
  }
  TPersistent::Assign(source);
}

// ---- TBrush ----

void TBrush::Changed() {
  if (OnChange) OnChange(this);
}
void TBrush::SetColor(TColor c) {
  // The same colour still counts as a change while the style is not solid. To combine a colour
  // with another style, call SetStyle after SetColor.
  if (c == color_ && style_ == TBrushStyle::bsSolid) return;
  color_ = c;
  // Giving a brush a colour makes it paint, as one expects after choosing a fill.
  style_ = TBrushStyle::bsSolid;
  Changed();
}
void TBrush::SetStyle(TBrushStyle s) {
  if (s == style_) return;
  style_ = s;
  Changed();
}
void TBrush::Assign(const TPersistent& source) {
  if (auto* b = dynamic_cast<const TBrush*>(&source)) {
    // SetColor would force the solid style here, so the fields are copied directly.
    color_ = b->color_;
    style_ = b->style_;
    Changed();
    return;
  }
  TPersistent::Assign(source);
}

// ---- TFont ----

int TFontData::PixelHeight() const { return (Size * kPixelsPerInch + 36) / 72; }

// One counter serves all fonts, so two separate changes never share a number; relaxed order is
// enough because only uniqueness matters.
std::uint64_t TFont::NextVersion() {
  static std::atomic<std::uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

void TFont::Changed() {
  version_ = NextVersion();
  if (OnChange) OnChange(this);
}
void TFont::SetName(const String& name) {
  if (name == data_.Name) return;
  data_.Name = name;
  Changed();
}
void TFont::SetSize(int size) {
  size = std::clamp(size, 1, 1000);
  if (size == data_.Size) return;
  data_.Size = size;
  Changed();
}
void TFont::SetHeight(int height) {
  // Either sign names the character height in pixels.
  int px = height < 0 ? -height : height;
  // Adding half the divisor rounds to the nearest point size; at 96 pixels per inch, 24 pixels
  // give 18. Height 0 ends as size 1 through the limit in SetSize.
  SetSize((px * 72 + kPixelsPerInch / 2) / kPixelsPerInch);
}
void TFont::SetStyle(TFontStyles style) {
  if (style == data_.Style) return;
  data_.Style = style;
  Changed();
}
void TFont::SetColor(TColor c) {
  if (c == data_.Color) return;
  data_.Color = c;
  Changed();
}
void TFont::SetCharset(TFontCharset cs) {
  if (cs == data_.Charset) return;
  data_.Charset = cs;
  Changed();
}
void TFont::SetPitch(TFontPitch p) {
  if (p == data_.Pitch) return;
  data_.Pitch = p;
  Changed();
}
void TFont::SetData(const TFontData& data) {
  // Cells assign their column's font over and over: an equal font costs no copy.
  if (data.Size >= 1 && data.Size <= 1000 && data == data_) return;
  // An out-of-range size is limited before comparing again, so 5000 assigned to a font already at
  // 1000 changes nothing if the rest matches.
  TFontData d = data;
  d.Size = std::clamp(d.Size, 1, 1000);
  if (d == data_) return;
  data_ = d;
  Changed();
}
void TFont::Assign(const TPersistent& source) {
  if (auto* f = dynamic_cast<const TFont*>(&source)) {
    if (f->version_ == version_) return;
    SetData(f->data_);
    // Taking over the source's version lets the next Assign from it return at once. The data can
    // still differ here, after a limited size or a change made by an OnChange handler, and then
    // the font keeps its own version.
    if (data_ == f->data_) version_ = f->version_;
    return;
  }
  TPersistent::Assign(source);
}

}  // namespace ox
