// TCanvas: the only drawing interface controls see. The base class keeps the state (brush, pen,
// font, pen position, clip stack), resolves system colours through the active style and lays text
// out with the shared layout routine; a backend (the Qt canvas, the test kit's recording canvas)
// supplies the primitive operations below with every value already resolved.
#pragma once
#include <span>
#include <vector>

#include "orvex/platform/gui/Graphics.h"
#include "orvex/platform/gui/TextLayout.h"

namespace ox {

class TBitmap;
class TGraphic;
class TImageList;
class TPicture;

// Parts of the interface that the style draws.
enum class TThemedElement {
  teHeaderItem, teCheckBox, teTreeExpandButton, tePushButton, teScrollArrowUp, teScrollArrowDown,
  teScrollArrowLeft, teScrollArrowRight, teScrollThumbHorz, teScrollThumbVert, teScrollTrackHorz,
  teScrollTrackVert, teSizeGrip
};
// tsChecked / tsMixed apply to check boxes, tsExpanded to expand buttons; the others to all.
enum class TThemedStateItem { tsHot, tsPressed, tsDisabled, tsChecked, tsMixed, tsExpanded, tsFocused };
using TThemedState = TSet<TThemedStateItem, 8>;

const char* ThemedElementName(TThemedElement element);

class TCanvas : public ITextMeasure {
 public:
  TCanvas();
  ~TCanvas() override;
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  // ---- State ----
  TBrush& Brush() { return brush_; }
  TPen& Pen() { return pen_; }
  TFont& Font() { return font_; }
  const TBrush& Brush() const { return brush_; }
  const TPen& Pen() const { return pen_; }
  const TFont& Font() const { return font_; }
  void SetFont(const TFont& font) { font_.Assign(font); }
  TPoint PenPos() const { return penPos_; }
  void MoveTo(int x, int y) { penPos_ = {x, y}; }

  // ---- Shapes ----
  // Fills with the brush (nothing for a clear brush).
  void FillRect(const TRect& rect);
  // A one-pixel frame inside the rectangle in the brush colour.
  void FrameRect(const TRect& rect);
  // Brush fill with a pen outline on its inner edge.
  void Rectangle(const TRect& rect);
  // Lines in the pen; the last point of a line is not drawn, so joined lines meet without overlap
  // and an inverting pen drawn twice restores every pixel.
  void LineTo(int x, int y);
  void Line(int x1, int y1, int x2, int y2);
  void Polyline(std::span<const TPoint> points);
  // Filled with the brush, outlined with the pen.
  void Polygon(std::span<const TPoint> points);

  // ---- Text ----
  int TextAdvance(std::string_view text) override;
  TTextMetric TextMetrics() override;
  int TextWidth(std::string_view text) { return TextAdvance(text); }
  int TextHeight(std::string_view text);
  TSize TextExtent(std::string_view text);
  // Draws one line with its top left at (x, y); a solid brush fills the text's box first.
  void TextOut(int x, int y, std::string_view text);
  // Draws one line turned a quarter to the left, read from bottom to top, starting at (x, y):
  // the bottom left of its box, which is the text's height wide and its width high. The brush is
  // left alone.
  void TextOutVertical(int x, int y, std::string_view text);
  // The layout that TextRect draws for these arguments.
  TTextLayout LayoutText(const TRect& rect, std::string_view text, TTextFormat format);
  // Draws text laid out in the rectangle and clipped to it (unless tfNoClip); the background is
  // left alone. Returns the height of the laid-out text. With tfCalcRect nothing is drawn and the
  // rectangle's right and bottom become left + widest line and top + height.
  int TextRect(TRect& rect, std::string_view text, TTextFormat format);
  int TextRect(const TRect& rect, std::string_view text, TTextFormat format);

  // ---- Clipping ----
  // Restricts drawing to the rectangle within the current clip; PopClip restores the previous
  // clip. A rectangle outside the current clip leaves nothing drawable until it is popped.
  void PushClip(const TRect& rect);
  void PopClip();
  bool HasClip() const { return !clips_.empty(); }
  int ClipDepth() const { return static_cast<int>(clips_.size()); }
  // The current clip; meaningful only while HasClip().
  TRect ClipRect() const { return clips_.empty() ? TRect{} : clips_.back(); }

  // ---- Images ----
  // Draws image `index` with its top left at (x, y); an index outside the list draws nothing.
  void DrawImage(const TImageList& images, int index, int x, int y, bool enabled = true);
  void Draw(int x, int y, const TGraphic& graphic);
  void StretchDraw(const TRect& rect, const TGraphic& graphic);
  // An empty picture draws nothing.
  void StretchDraw(const TRect& rect, const TPicture& picture);
  // Lays a solid colour over the rectangle: opacity 0 changes nothing, 255 paints the colour.
  void Blend(const TRect& rect, TColor color, int opacity);

  // ---- Themes ----
  // Draws an element in the active style, or in the flat classic look when themes are off.
  void DrawThemeElement(TThemedElement element, TThemedState state, const TRect& rect);
  // The element's natural size (check box and expand button; scroll parts give the bar width).
  virtual TSize ThemeElementSize(TThemedElement element);

  // ---- Colours ----
  // RGB for any colour: system colours through the active style.
  static TColor Resolve(TColor color);

 protected:
  // Primitives. Colours are RGB, clipping is already set through DoSetClip.
  virtual void DoFillRect(const TRect& rect, TColor rgb) = 0;
  virtual void DoPolyline(std::span<const TPoint> points, TColor rgb, int width, TPenStyle style,
                          TPenMode mode) = 0;
  virtual void DoPolygon(std::span<const TPoint> points, TColor rgb) = 0;
  // Called before measuring or drawing text whenever the font changed since the last call.
  virtual void DoSelectFont(const TFontData& font) = 0;
  virtual int DoTextAdvance(std::string_view text) = 0;
  virtual TTextMetric DoTextMetrics() = 0;
  // One laid-out line, its box's top left at (x, y).
  virtual void DoTextLine(int x, int y, std::string_view text, TColor rgb, bool rightToLeft) = 0;
  // One line turned as TextOutVertical says; (x, y) is the bottom left of its box. Canvases
  // that cannot turn text draw it along the line, at the top left of the box.
  virtual void DoTextLineVertical(int x, int y, std::string_view text, TColor rgb);
  // nullptr removes the clip.
  virtual void DoSetClip(const TRect* clip) = 0;
  virtual void DoDrawBitmap(const TRect& dest, const TBitmap& bitmap) = 0;
  virtual void DoBlend(const TRect& rect, TColor rgb, int opacity) = 0;
  // Draws an image of the list (index already checked); the default draws its bitmap.
  virtual void DoDrawImage(const TImageList& images, int index, int x, int y, bool enabled);
  // The themed look; the default draws the classic one.
  virtual void DoThemeElement(TThemedElement element, TThemedState state, const TRect& rect);
  // The flat look drawn with the primitives above, shared by every backend.
  void DrawClassicElement(TThemedElement element, TThemedState state, const TRect& rect);

  // True when the clip stack holds an empty rectangle: nothing can be drawn.
  bool ClipEmpty() const { return !clips_.empty() && clips_.back().IsEmpty(); }
  void EnsureFont();

 private:
  void StrokePolyline(std::span<const TPoint> points);
  TBrush brush_;
  TPen pen_;
  TFont font_;
  TPoint penPos_;
  std::vector<TRect> clips_;
  bool fontDirty_ = true;
};

// Pushes a clip for the lifetime of the scope.
class TClipScope {
 public:
  TClipScope(TCanvas& canvas, const TRect& rect) : canvas_(canvas) { canvas_.PushClip(rect); }
  ~TClipScope() { canvas_.PopClip(); }
  TClipScope(const TClipScope&) = delete;
  TClipScope& operator=(const TClipScope&) = delete;

 private:
  TCanvas& canvas_;
};

}  // namespace ox
