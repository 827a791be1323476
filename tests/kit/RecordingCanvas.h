// The recording canvas: a TCanvas that keeps every drawing operation with its state resolved (RGB
// colours, font, clip in force) instead of pixels, plus queries that tests ask of a painted
// control: the texts in a rectangle, the fill colour at a point, the colour a pixel would have
// (a point-wise replay of fills, lines, blends and images), the inked area, and a readable dump
// for failure messages. Text is measured with FakeFontMetrics, so layouts are predictable.
#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "orvex/platform/gui/Bitmap.h"
#include "orvex/platform/gui/Canvas.h"
#include "orvex/platform/gui/ImageList.h"

namespace ox::testkit {

// Deterministic metrics: every character (code point) of a font of Size points is Size + WidthDelta
// pixels wide (+ BoldExtra when bold), a line is Size + HeightDelta high.
// With the defaults, 8-point text is 7 pixels per character and 13 pixels per line.
struct FakeFontMetrics {
  int WidthDelta = -1;
  int HeightDelta = 5;
  int BoldExtra = 1;
  int ExternalLeading = 0;

  int CharWidth(const TFontData& font) const;
  int Advance(const TFontData& font, std::string_view text) const;
  TTextMetric Metrics(const TFontData& font) const;
};

enum class OpKind { Fill, Line, Polygon, Text, Image, Bitmap, Blend, Theme };
const char* OpKindName(OpKind kind);

struct RecordedOp {
  OpKind Kind = OpKind::Fill;
  TRect Rect;                 // the area drawn: fill, blend, image, bitmap, theme, text line box,
                              // bounding box of a line or polygon
  std::vector<TPoint> Points;  // lines and polygons
  TColor Color = 0;            // RGB: fill, line, text, blend colour
  int Opacity = 255;           // blends
  int PenWidth = 1;
  TPenStyle PenStyle = TPenStyle::psSolid;
  TPenMode PenMode = TPenMode::pmCopy;
  String Text;
  TFontData Font;
  bool RightToLeft = false;
  bool Vertical = false;       // text turned to read bottom to top (Rect is the turned box)
  TThemedElement Element = TThemedElement::teHeaderItem;
  TThemedState State;
  int ImageIndex = -1;
  bool Enabled = true;
  std::shared_ptr<const TBitmap> Pixels;  // a copy of the image or bitmap drawn
  bool Clipped = false;
  TRect Clip;

  // The part of Rect that can show: Rect within the clip.
  TRect Visible() const { return Clipped ? TRect::Intersect(Rect, Clip) : Rect; }
};

class RecordingCanvas : public TCanvas {
 public:
  explicit RecordingCanvas(FakeFontMetrics metrics = {});
  ~RecordingCanvas() override;

  const std::vector<RecordedOp>& Ops() const { return ops_; }
  void ClearOps() { ops_.clear(); }
  FakeFontMetrics& Metrics() { return metrics_; }

  // Texts of the text operations whose visible part meets the rectangle, in drawing order.
  std::vector<String> TextsIn(const TRect& rect) const;
  // All drawn texts joined by "|", for compact expectations.
  String AllText() const;
  // The colour of the last fill or polygon covering the point, with later blends over it mixed
  // in; nullopt when nothing filled it.
  std::optional<TColor> FillColorAt(TPoint p) const;
  // The colour the pixel would have after replaying fills, polygons, lines (inverting pens
  // included), blends and images over `background`; text and theme elements are not modelled.
  TColor ColorAt(TPoint p, TColor background = clWhite) const;
  // Union of the visible parts of every operation within `area`.
  TRect InkBounds(const TRect& area) const;
  std::vector<const RecordedOp*> OpsOfKind(OpKind kind) const;
  std::vector<const RecordedOp*> OpsWithin(const TRect& area) const;
  // One line per operation.
  String Dump() const;

 protected:
  void DoFillRect(const TRect& rect, TColor rgb) override;
  void DoPolyline(std::span<const TPoint> points, TColor rgb, int width, TPenStyle style, TPenMode mode) override;
  void DoPolygon(std::span<const TPoint> points, TColor rgb) override;
  void DoSelectFont(const TFontData& font) override { font_ = font; }
  int DoTextAdvance(std::string_view text) override { return metrics_.Advance(font_, text); }
  TTextMetric DoTextMetrics() override { return metrics_.Metrics(font_); }
  void DoTextLine(int x, int y, std::string_view text, TColor rgb, bool rightToLeft) override;
  void DoTextLineVertical(int x, int y, std::string_view text, TColor rgb) override;
  void DoSetClip(const TRect*) override {}
  void DoDrawBitmap(const TRect& dest, const TBitmap& bitmap) override;
  void DoBlend(const TRect& rect, TColor rgb, int opacity) override;
  void DoDrawImage(const TImageList& images, int index, int x, int y, bool enabled) override;
  void DoThemeElement(TThemedElement element, TThemedState state, const TRect& rect) override;

 private:
  RecordedOp& Add(OpKind kind, const TRect& rect);
  FakeFontMetrics metrics_;
  TFontData font_;
  std::vector<RecordedOp> ops_;
};

// The pixels a one-pixel line from a to b covers, b itself left out (as canvases draw lines).
std::vector<TPoint> LinePixels(TPoint a, TPoint b);

}  // namespace ox::testkit
