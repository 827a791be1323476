// Drawing value types shared by every control: points, sizes, rectangles, colours (RGB or a
// system-colour code), pens, brushes, fonts and text-format flags. Free of any toolkit type so
// that grids, editors and the test kit can use them without the windowing backend.
// Rectangles are half-open: Right and Bottom are the first pixel outside.
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>

#include "orvex/platform/core/Component.h"
#include "orvex/platform/core/Set.h"
#include "orvex/platform/core/Types.h"

namespace ox {

using Word = std::uint16_t;

struct TPoint {
  int X = 0;
  int Y = 0;
  constexpr TPoint() = default;
  constexpr TPoint(int x, int y) : X(x), Y(y) {}
  friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
  constexpr TPoint operator+(const TPoint& o) const { return {X + o.X, Y + o.Y}; }
  constexpr TPoint operator-(const TPoint& o) const { return {X - o.X, Y - o.Y}; }
};

struct TSize {
  int cx = 0;
  int cy = 0;
  constexpr TSize() = default;
  constexpr TSize(int w, int h) : cx(w), cy(h) {}
  friend constexpr bool operator==(const TSize&, const TSize&) = default;
};

struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;

  constexpr TRect() = default;
  constexpr TRect(int l, int t, int r, int b) : Left(l), Top(t), Right(r), Bottom(b) {}
  constexpr TRect(TPoint topLeft, TPoint bottomRight)
      : Left(topLeft.X), Top(topLeft.Y), Right(bottomRight.X), Bottom(bottomRight.Y) {}
  friend constexpr bool operator==(const TRect&, const TRect&) = default;

  constexpr int Width() const { return Right - Left; }
  constexpr int Height() const { return Bottom - Top; }
  constexpr TSize Size() const { return {Width(), Height()}; }
  constexpr TPoint TopLeft() const { return {Left, Top}; }
  constexpr TPoint BottomRight() const { return {Right, Bottom}; }
  constexpr TPoint CenterPoint() const { return {Left + Width() / 2, Top + Height() / 2}; }
  // A rectangle with no pixels (zero or negative extent on either axis).
  constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  constexpr bool Contains(TPoint p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
  // True when every pixel of r is inside; an empty r is contained in anything.
  constexpr bool Contains(const TRect& r) const {
    return r.IsEmpty() || (r.Left >= Left && r.Right <= Right && r.Top >= Top && r.Bottom <= Bottom);
  }
  constexpr bool IntersectsWith(const TRect& r) const { return !Intersect(*this, r).IsEmpty(); }

  constexpr TRect Offset(int dx, int dy) const { return {Left + dx, Top + dy, Right + dx, Bottom + dy}; }
  // Grows by dx, dy on each side; negative values shrink.
  constexpr TRect Inflate(int dx, int dy) const { return {Left - dx, Top - dy, Right + dx, Bottom + dy}; }

  // The common part; the empty rectangle (0,0,0,0) when there is none.
  static constexpr TRect Intersect(const TRect& a, const TRect& b) {
    TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
    return r.IsEmpty() ? TRect{} : r;
  }
  // The smallest rectangle holding both; empty inputs are ignored.
  static constexpr TRect Union(const TRect& a, const TRect& b) {
    if (a.IsEmpty()) return b;
    if (b.IsEmpty()) return a;
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
            std::max(a.Bottom, b.Bottom)};
  }
};

constexpr TRect Rect(int left, int top, int right, int bottom) { return {left, top, right, bottom}; }
constexpr TRect Bounds(int left, int top, int width, int height) {
  return {left, top, left + width, top + height};
}

// ---- Colours -------------------------------------------------------------------------------
// A colour is $00BBGGRR for RGB values; the high byte $FF marks a system colour whose index is in
// the low byte, resolved through the active visual style (Styles.h). clNone and clDefault are
// markers: clDefault means "take the colour from the owner or the style" and must be resolved by
// the owner before it reaches a canvas.
using TColor = std::uint32_t;

constexpr TColor RGBColor(int r, int g, int b) {
  return static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(TColor c) { return static_cast<int>(c & 0xFF); }
constexpr int GetGValue(TColor c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int GetBValue(TColor c) { return static_cast<int>((c >> 16) & 0xFF); }

inline constexpr TColor clSystemColor = 0xFF000000;
constexpr bool IsSystemColor(TColor c) { return (c & 0xFF000000) == clSystemColor; }

inline constexpr TColor clScrollBar = clSystemColor | 0;
inline constexpr TColor clBackground = clSystemColor | 1;
inline constexpr TColor clActiveCaption = clSystemColor | 2;
inline constexpr TColor clInactiveCaption = clSystemColor | 3;
inline constexpr TColor clMenu = clSystemColor | 4;
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clWindowFrame = clSystemColor | 6;
inline constexpr TColor clMenuText = clSystemColor | 7;
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clCaptionText = clSystemColor | 9;
inline constexpr TColor clActiveBorder = clSystemColor | 10;
inline constexpr TColor clInactiveBorder = clSystemColor | 11;
inline constexpr TColor clAppWorkSpace = clSystemColor | 12;
inline constexpr TColor clHighlight = clSystemColor | 13;
inline constexpr TColor clHighlightText = clSystemColor | 14;
inline constexpr TColor clBtnFace = clSystemColor | 15;
inline constexpr TColor clBtnShadow = clSystemColor | 16;
inline constexpr TColor clGrayText = clSystemColor | 17;
inline constexpr TColor clBtnText = clSystemColor | 18;
inline constexpr TColor clInactiveCaptionText = clSystemColor | 19;
inline constexpr TColor clBtnHighlight = clSystemColor | 20;
inline constexpr TColor cl3DDkShadow = clSystemColor | 21;
inline constexpr TColor cl3DLight = clSystemColor | 22;
inline constexpr TColor clInfoText = clSystemColor | 23;
inline constexpr TColor clInfoBk = clSystemColor | 24;
inline constexpr TColor clHotLight = clSystemColor | 26;
inline constexpr TColor clGradientActiveCaption = clSystemColor | 27;
inline constexpr TColor clGradientInactiveCaption = clSystemColor | 28;
inline constexpr TColor clMenuHighlight = clSystemColor | 29;
inline constexpr TColor clMenuBar = clSystemColor | 30;
// Number of system-colour slots a style palette holds (indexes 0 .. kSystemColorCount - 1).
inline constexpr int kSystemColorCount = 31;

inline constexpr TColor clBlack = RGBColor(0, 0, 0);
inline constexpr TColor clMaroon = RGBColor(128, 0, 0);
inline constexpr TColor clGreen = RGBColor(0, 128, 0);
inline constexpr TColor clOlive = RGBColor(128, 128, 0);
inline constexpr TColor clNavy = RGBColor(0, 0, 128);
inline constexpr TColor clPurple = RGBColor(128, 0, 128);
inline constexpr TColor clTeal = RGBColor(0, 128, 128);
inline constexpr TColor clGray = RGBColor(128, 128, 128);
inline constexpr TColor clSilver = RGBColor(192, 192, 192);
inline constexpr TColor clRed = RGBColor(255, 0, 0);
inline constexpr TColor clLime = RGBColor(0, 255, 0);
inline constexpr TColor clYellow = RGBColor(255, 255, 0);
inline constexpr TColor clBlue = RGBColor(0, 0, 255);
inline constexpr TColor clFuchsia = RGBColor(255, 0, 255);
inline constexpr TColor clAqua = RGBColor(0, 255, 255);
inline constexpr TColor clWhite = RGBColor(255, 255, 255);
inline constexpr TColor clMoneyGreen = RGBColor(192, 220, 192);
inline constexpr TColor clSkyBlue = RGBColor(166, 202, 240);
inline constexpr TColor clCream = RGBColor(255, 251, 240);
inline constexpr TColor clMedGray = RGBColor(160, 160, 164);
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;

// The RGB value of a colour: system colours through the active style, RGB unchanged. clNone and
// clDefault have no RGB value; they resolve to black (callers decide before drawing).
TColor ColorToRGB(TColor color);

// Mixes two RGB colours: opacity 0 gives `under`, 255 gives `over`, channel by channel rounded.
TColor BlendColors(TColor under, TColor over, int opacity);

// ---- Pens, brushes -------------------------------------------------------------------------

enum class TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
// pmNot inverts the pixels under the pen (the colour is ignored), pmXor combines them with the pen
// colour; both restore the original pixels when the same line is drawn a second time.
enum class TPenMode { pmCopy, pmNot, pmXor };
enum class TBrushStyle { bsSolid, bsClear };

// Pens, brushes and fonts are canvas state objects: changing one raises OnChange, and Assign copies
// every attribute at once.
class TPen : public TPersistent {
 public:
  OX_CLASS_NAME(TPen)
  TColor Color() const { return color_; }
  void SetColor(TColor c);
  int Width() const { return width_; }
  // Widths below 1 are taken as 1.
  void SetWidth(int w);
  TPenStyle Style() const { return style_; }
  void SetStyle(TPenStyle s);
  TPenMode Mode() const { return mode_; }
  void SetMode(TPenMode m);
  void Assign(const TPersistent& source) override;
  std::function<void(TObject*)> OnChange;

 private:
  void Changed();
  TColor color_ = clBlack;
  int width_ = 1;
  TPenStyle style_ = TPenStyle::psSolid;
  TPenMode mode_ = TPenMode::pmCopy;
};

class TBrush : public TPersistent {
 public:
  OX_CLASS_NAME(TBrush)
  TColor Color() const { return color_; }
  void SetColor(TColor c);
  TBrushStyle Style() const { return style_; }
  void SetStyle(TBrushStyle s);
  void Assign(const TPersistent& source) override;
  std::function<void(TObject*)> OnChange;

 private:
  void Changed();
  TColor color_ = clWhite;
  TBrushStyle style_ = TBrushStyle::bsSolid;
};

// ---- Fonts ---------------------------------------------------------------------------------

enum class TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle, 8>;
enum class TFontPitch { fpDefault, fpVariable, fpFixed };
using TFontCharset = std::uint8_t;
inline constexpr TFontCharset DEFAULT_CHARSET = 1;

// Screen pixels per inch that sizes in points are converted with. Fixed, so that layouts and
// pixel tests are the same on every machine.
inline constexpr int kPixelsPerInch = 96;

// The copyable description of a font; what canvases and recorded operations keep.
struct TFontData {
  String Name = "DejaVu Sans";
  int Size = 8;  // points
  TFontStyles Style;
  TColor Color = clWindowText;
  TFontCharset Charset = DEFAULT_CHARSET;  // kept for callers; text is Unicode
  TFontPitch Pitch = TFontPitch::fpDefault;
  friend bool operator==(const TFontData&, const TFontData&) = default;
  // Character cell height in pixels: Size in points at kPixelsPerInch, rounded.
  int PixelHeight() const;
};

class TFont : public TPersistent {
 public:
  OX_CLASS_NAME(TFont)
  const String& Name() const { return data_.Name; }
  void SetName(const String& name);
  int Size() const { return data_.Size; }
  // Sizes are clamped to 1 .. 1000 points.
  void SetSize(int size);
  // Height in pixels, negative as the character height (the usual way to give a pixel size).
  int Height() const { return -data_.PixelHeight(); }
  void SetHeight(int height);
  TFontStyles Style() const { return data_.Style; }
  void SetStyle(TFontStyles style);
  TColor Color() const { return data_.Color; }
  void SetColor(TColor c);
  TFontCharset Charset() const { return data_.Charset; }
  void SetCharset(TFontCharset cs);
  TFontPitch Pitch() const { return data_.Pitch; }
  void SetPitch(TFontPitch p);

  const TFontData& Data() const { return data_; }
  void SetData(const TFontData& data);
  void Assign(const TPersistent& source) override;
  bool Equals(const TFont& other) const { return data_ == other.data_; }
  // Fonts with equal versions hold equal data: every change takes a new version, and a font
  // given another's data takes its version, so following a font costs no comparison.
  std::uint64_t Version() const { return version_; }
  std::function<void(TObject*)> OnChange;

 private:
  static std::uint64_t NextVersion();
  void Changed();
  TFontData data_;
  std::uint64_t version_ = NextVersion();
};

// ---- Text formats --------------------------------------------------------------------------
// Horizontal: tfLeft (default), tfCenter, tfRight. Vertical: tfTop (default), tfVerticalCenter,
// tfBottom. tfSingleLine joins the text into one line; tfWordBreak wraps at spaces; tfEndEllipsis
// ends a cut line in "…"; tfRtlReading lays the text out right to left (left and right alignment
// swap); tfCalcRect measures only; tfNoClip draws without clipping to the rectangle;
// tfExternalLeading adds the font's external leading to the line height.
enum class TTextFormatFlag {
  tfLeft, tfCenter, tfRight, tfTop, tfVerticalCenter, tfBottom, tfSingleLine, tfWordBreak,
  tfEndEllipsis, tfRtlReading, tfCalcRect, tfNoClip, tfExternalLeading
};
using TTextFormat = TSet<TTextFormatFlag, 16>;

// Metrics of a font in pixels, the same ones the canvas lays text out with.
struct TTextMetric {
  int Height = 0;  // ascent + descent: one line without leading
  int Ascent = 0;
  int Descent = 0;
  int InternalLeading = 0;
  int ExternalLeading = 0;
  int AveCharWidth = 0;
  int MaxCharWidth = 0;
  friend bool operator==(const TTextMetric&, const TTextMetric&) = default;
};

// ---- Input types used by controls ----------------------------------------------------------

enum class TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateItem, 8>;
enum class TMouseButton { mbLeft, mbRight, mbMiddle };

enum class TCursor {
  crDefault, crNone, crArrow, crCross, crIBeam, crSizeNESW, crSizeNS, crSizeNWSE, crSizeWE,
  crUpArrow, crHourGlass, crDrag, crNoDrop, crHSplit, crVSplit, crMultiDrag, crNo, crHandPoint,
  crSizeAll
};

}  // namespace ox
