// The canvas over QPainter: fills, cosmetic lines with the last pixel left out (as the canvas
// contract says), raster-op inverting pens, text drawn exactly as measured, images, blends, and
// theme elements through the active QStyle.
#include "orvex/platform/gui/qt/QtBackend_p.h"

#include <QStyle>
#include <QStyleOption>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>
#include <QStyleOptionSlider>
#include <cmath>

#include "orvex/platform/gui/Bitmap.h"

namespace ox::qt {

// The size is given in pixels, not points, so the same TFontData gives the same glyph size on
// devices of different resolution.
QFont ToQFont(const TFontData& f) {
  QFont font(ToQString(f.Name));
  // Qt refuses a pixel size of zero or less, so a height of 0 is raised to 1.
  font.setPixelSize(std::max(1, f.PixelHeight()));
  font.setBold(f.Style.Contains(TFontStyle::fsBold));
  font.setItalic(f.Style.Contains(TFontStyle::fsItalic));
  font.setUnderline(f.Style.Contains(TFontStyle::fsUnderline));
  font.setStrikeOut(f.Style.Contains(TFontStyle::fsStrikeOut));
  if (f.Pitch == TFontPitch::fpFixed) font.setFixedPitch(true);
  return font;
}

// Lines and fills sit on whole pixels, so shape antialiasing is off and only text is smoothed.
// DoThemeElement turns it on for itself between save and restore.
QtCanvas::QtCanvas(QPainter& painter) : p_(painter) {
  p_.setRenderHint(QPainter::Antialiasing, false);
  p_.setRenderHint(QPainter::TextAntialiasing, true);
}

QtCanvas::~QtCanvas() = default;

void QtCanvas::DoFillRect(const TRect& rect, TColor rgb) {
  p_.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p_.fillRect(ToQRect(rect), ToQColor(rgb));
}

// Draws an open line through the points; the end is not joined to the start. The pen is built
// first and the painter is touched only after the style switch, so psClear returns without
// changing any painter state.
void QtCanvas::DoPolyline(std::span<const TPoint> points, TColor rgb, int width, TPenStyle style, TPenMode mode) {
  // Width 0 is Qt's cosmetic one-pixel pen, which with a flat cap leaves out the last pixel.
  QPen pen(ToQColor(rgb));
  pen.setWidth(width <= 1 ? 0 : width);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  switch (style) {
    case TPenStyle::psDash: pen.setStyle(Qt::DashLine); break;
    case TPenStyle::psDot: pen.setStyle(Qt::DotLine); break;
    case TPenStyle::psDashDot: pen.setStyle(Qt::DashDotLine); break;
    case TPenStyle::psDashDotDot: pen.setStyle(Qt::DashDotDotLine); break;
    case TPenStyle::psClear: return;
    default: pen.setStyle(Qt::SolidLine); break;
  }
  // pmNot inverts what is already there and ignores rgb. pmXor mixes rgb in, so drawing the same
  // line twice on opaque pixels brings the old picture back.
  switch (mode) {
    case TPenMode::pmCopy: p_.setCompositionMode(QPainter::CompositionMode_SourceOver); break;
    case TPenMode::pmNot: p_.setCompositionMode(QPainter::RasterOp_NotDestination); break;
    case TPenMode::pmXor: p_.setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;
  }
  p_.setPen(pen);
  p_.setBrush(Qt::NoBrush);
  std::vector<QPoint> pts;
  pts.reserve(points.size());
  for (auto& pt : points) pts.emplace_back(pt.X, pt.Y);
  p_.drawPolyline(pts.data(), static_cast<int>(pts.size()));
  // Back to normal drawing, so that a raster operation does not stay on the painter for whoever
  // uses it next.
  p_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// Fills only, with no outline. Qt closes the shape itself and fills by the odd-even rule, so an
// area that the outline encloses twice stays empty.
void QtCanvas::DoPolygon(std::span<const TPoint> points, TColor rgb) {
  p_.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p_.setPen(Qt::NoPen);
  p_.setBrush(ToQColor(rgb));
  std::vector<QPoint> pts;
  for (auto& pt : points) pts.emplace_back(pt.X, pt.Y);
  p_.drawPolygon(pts.data(), static_cast<int>(pts.size()));
  p_.setBrush(Qt::NoBrush);
}

// metrics_ is empty until the first call, and the measuring and text methods dereference it
// without asking, so a font must be selected before any of them runs.
void QtCanvas::DoSelectFont(const TFontData& font) {
  font_ = ToQFont(font);
  p_.setFont(font_);
  // Metrics on the painter's own device: the same ones its text drawing uses.
  metrics_.emplace(font_, p_.device());
}

// A measured 41.2 gives 42. The small amount taken off first absorbs floating-point noise:
// 42.0000001 stays 42 instead of growing to 43.
int QtCanvas::DoTextAdvance(std::string_view text) {
  // Rounded up, so that a box of the measured width always holds the drawn advance.
  return static_cast<int>(std::ceil(metrics_->horizontalAdvance(ToQString(text)) - 1e-6));
}

// Ascent and descent are rounded up one by one and then added, so neither part of a line is cut.
// With an ascent of 11.1 and a descent of 2.8 the height is 12 + 3 = 15, not the 14 that rounding
// the sum would give.
TTextMetric QtCanvas::DoTextMetrics() {
  TTextMetric m;
  m.Ascent = static_cast<int>(std::ceil(metrics_->ascent() - 1e-6));
  m.Descent = static_cast<int>(std::ceil(metrics_->descent() - 1e-6));
  m.Height = m.Ascent + m.Descent;
  m.ExternalLeading = std::max(0, static_cast<int>(std::lround(metrics_->leading())));
  // What the line height adds to the nominal size: a height of 15 with a 12 pixel font leaves 3.
  // pixelSize() is meaningful here because ToQFont sets the size in pixels; for a font sized in
  // points it would be -1.
  m.InternalLeading = std::max(0, m.Height - font_.pixelSize());
  m.AveCharWidth = static_cast<int>(std::lround(metrics_->averageCharWidth()));
  m.MaxCharWidth = static_cast<int>(std::ceil(metrics_->maxWidth()));
  return m;
}

// y is the top of the line, while Qt draws from the baseline, so the ascent is added. It is the
// unrounded one: with y = 20 and an ascent of 11.1 the baseline lies at 31.1.
void QtCanvas::DoTextLine(int x, int y, std::string_view text, TColor rgb, bool rightToLeft) {
  p_.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p_.setFont(font_);
  p_.setPen(ToQColor(rgb));
  p_.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
  // Drawing at a point takes the base direction from the painter and lays the string out in the
  // same advance that horizontalAdvance measured.
  p_.drawText(QPointF(x, y + metrics_->ascent()), ToQString(text));
  // The direction stays on the painter, and DoTextLineVertical sets none of its own, so a
  // right-to-left line must not leave its direction behind.
  p_.setLayoutDirection(Qt::LeftToRight);
}

// After the turn, local x runs up the screen and local y runs to the right. With x = 10, y = 100
// and an ascent of 12 the text starts at height 100, runs upwards, and has its baseline in column
// 22. Save and restore undo the turn together with the font and pen.
void QtCanvas::DoTextLineVertical(int x, int y, std::string_view text, TColor rgb) {
  p_.save();
  p_.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p_.setFont(font_);
  p_.setPen(ToQColor(rgb));
  // Turned a quarter to the left about the box's bottom left: the text's top faces left.
  p_.translate(x, y);
  p_.rotate(-90);
  p_.drawText(QPointF(0, metrics_->ascent()), ToQString(text));
  p_.restore();
}

void QtCanvas::DoSetClip(const TRect* clip) {
  // A new clip replaces the previous one instead of narrowing it, and nullptr turns clipping off.
  if (clip)
    p_.setClipRect(ToQRect(*clip), Qt::ReplaceClip);
  else
    p_.setClipping(false);
}

void QtCanvas::DoDrawBitmap(const TRect& dest, const TBitmap& bitmap) {
  // The image borrows the bitmap's pixels without copying them, as packed rows of 4 bytes per
  // pixel, and is gone before the method returns. A bitmap without pixels gives a null image,
  // which drawImage skips.
  QImage img(reinterpret_cast<const uchar*>(bitmap.Bits()), bitmap.Width(), bitmap.Height(),
             bitmap.Width() * 4, QImage::Format_ARGB32_Premultiplied);
  p_.setCompositionMode(QPainter::CompositionMode_SourceOver);
  // Smoothing is used only when the size changes; at equal size the pixels go over one to one.
  bool scaled = dest.Width() != bitmap.Width() || dest.Height() != bitmap.Height();
  p_.setRenderHint(QPainter::SmoothPixmapTransform, scaled);
  p_.drawImage(ToQRect(dest), img);
  p_.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

void QtCanvas::DoBlend(const TRect& rect, TColor rgb, int opacity) {
  QColor c = ToQColor(rgb);
  // Qt's alpha range applies: 0 leaves the target as it is, 255 covers it, and 128 mixes about
  // half and half.
  c.setAlpha(opacity);
  p_.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p_.fillRect(ToQRect(rect), c);
}

TSize QtCanvas::ThemeElementSize(TThemedElement element) {
  QStyle* style = ActiveQStyle();
  // Without themed styles or a QApplication the sizes come from the base class, as they do below
  // for elements with no single size metric in the style.
  if (!StyleServices().Enabled() || !style) return TCanvas::ThemeElementSize(element);
  switch (element) {
    case TThemedElement::teCheckBox:
      return {style->pixelMetric(QStyle::PM_IndicatorWidth), style->pixelMetric(QStyle::PM_IndicatorHeight)};
    case TThemedElement::teTreeExpandButton:
    case TThemedElement::teHeaderItem:
    case TThemedElement::tePushButton: return TCanvas::ThemeElementSize(element);
    default: {
      // The remaining elements, the scroll bar parts and the size grip, are squares as wide as the
      // style's scroll bar.
      int e = style->pixelMetric(QStyle::PM_ScrollBarExtent);
      return {e, e};
    }
  }
}

void QtCanvas::DoThemeElement(TThemedElement element, TThemedState state, const TRect& rect) {
  QStyle* style = ActiveQStyle();
  // ActiveQStyle gives nullptr when there is no QApplication; the classic drawing needs none.
  if (!style) {
    DrawClassicElement(element, state, rect);
    return;
  }
  using S = TThemedStateItem;
  QStyle::State st = QStyle::State_None;
  if (!state.Contains(S::tsDisabled)) st |= QStyle::State_Enabled;
  if (state.Contains(S::tsHot)) st |= QStyle::State_MouseOver;
  if (state.Contains(S::tsPressed)) st |= QStyle::State_Sunken;
  else st |= QStyle::State_Raised;
  if (state.Contains(S::tsFocused)) st |= QStyle::State_HasFocus;
  QPalette pal = ToQPalette(StyleServices().Active());
  QRect r = ToQRect(rect);
  // Everything below may change hints, clip, transform, pen and brush, and the style may too. The
  // restore at the end undoes it all, including the clip set for scroll bar parts.
  p_.save();
  p_.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p_.setRenderHint(QPainter::Antialiasing, true);

  // With minimum equal to maximum there is nothing to scroll, so Qt's common layout lets the
  // slider fill the whole space between the two arrows. The thumb case below relies on this.
  auto slider = [&](Qt::Orientation o) {
    QStyleOptionSlider opt;
    opt.rect = r;
    opt.state = st | (o == Qt::Horizontal ? QStyle::State_Horizontal : QStyle::State_None);
    opt.palette = pal;
    opt.orientation = o;
    opt.minimum = 0;
    opt.maximum = 0;
    return opt;
  };

  switch (element) {
    case TThemedElement::teHeaderItem: {
      QStyleOptionHeader opt;
      opt.rect = r;
      opt.state = st | QStyle::State_Horizontal;
      opt.palette = pal;
      opt.position = QStyleOptionHeader::Middle;
      opt.orientation = Qt::Horizontal;
      style->drawControl(QStyle::CE_HeaderSection, &opt, &p_);
      break;
    }
    case TThemedElement::teCheckBox: {
      QStyleOptionButton opt;
      // The box keeps its own size and is centred: a 13 pixel box in a 20 pixel wide rectangle at
      // x = 10 starts at 10 + 7 / 2 = 13. Checked wins if mixed is set as well.
      TSize s = ThemeElementSize(element);
      opt.rect = QRect(r.x() + (r.width() - s.cx) / 2, r.y() + (r.height() - s.cy) / 2, s.cx, s.cy);
      opt.state = st;
      if (state.Contains(S::tsChecked)) opt.state |= QStyle::State_On;
      else if (state.Contains(S::tsMixed)) opt.state |= QStyle::State_NoChange;
      else opt.state |= QStyle::State_Off;
      opt.palette = pal;
      style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, &p_);
      break;
    }
    case TThemedElement::teTreeExpandButton: {
      QStyleOption opt;
      opt.rect = r;
      // State_Children is what makes the style draw the expand mark; State_Open then turns it to
      // the expanded form.
      opt.state = st | QStyle::State_Children;
      if (state.Contains(S::tsExpanded)) opt.state |= QStyle::State_Open;
      opt.palette = pal;
      style->drawPrimitive(QStyle::PE_IndicatorBranch, &opt, &p_);
      break;
    }
    case TThemedElement::tePushButton: {
      QStyleOptionButton opt;
      opt.rect = r;
      opt.state = st;
      opt.palette = pal;
      // The bevel is only the button's frame and face, so no caption is drawn here.
      style->drawControl(QStyle::CE_PushButtonBevel, &opt, &p_);
      break;
    }
    case TThemedElement::teScrollArrowUp:
    case TThemedElement::teScrollArrowDown:
    case TThemedElement::teScrollArrowLeft:
    case TThemedElement::teScrollArrowRight:
    case TThemedElement::teScrollThumbHorz:
    case TThemedElement::teScrollThumbVert:
    case TThemedElement::teScrollTrackHorz:
    case TThemedElement::teScrollTrackVert: {
      // Styles draw scroll bars only whole, laid out from a rectangle at the origin. So a virtual
      // bar is placed such that the wanted part falls on our rectangle, and clipped to it.
      using E = TThemedElement;
      bool horz = element == E::teScrollArrowLeft || element == E::teScrollArrowRight ||
                  element == E::teScrollThumbHorz || element == E::teScrollTrackHorz;
      int len = horz ? r.width() : r.height();
      int thick = horz ? r.height() : r.width();
      int extent = style->pixelMetric(QStyle::PM_ScrollBarExtent);
      auto opt = slider(horz ? Qt::Horizontal : Qt::Vertical);
      opt.pageStep = 1;
      int barLen = 0, offset = 0;  // virtual bar length and where our part starts in it
      switch (element) {
        case E::teScrollArrowUp:
        case E::teScrollArrowLeft:
          // Two arrows of equal length make up the whole bar. For an arrow 16 long the bar is 32:
          // the first arrow covers 0 to 15, the second starts at offset 16.
          barLen = 2 * len;
          opt.subControls = QStyle::SC_ScrollBarSubLine;
          break;
        case E::teScrollArrowDown:
        case E::teScrollArrowRight:
          barLen = 2 * len;
          offset = len;
          opt.subControls = QStyle::SC_ScrollBarAddLine;
          break;
        case E::teScrollThumbHorz:
        case E::teScrollThumbVert:
          // The bar is longer by one arrow at each end, so the slider gets exactly our length. A
          // thumb 40 long with an extent of 16 makes a bar of 72, with the slider from 16 to 56.
          barLen = len + 2 * extent;
          offset = extent;
          opt.subControls = QStyle::SC_ScrollBarSlider;
          break;
        default:
          barLen = len + 2 * extent;
          offset = extent;
          opt.subControls = QStyle::SC_ScrollBarGroove | QStyle::SC_ScrollBarAddPage | QStyle::SC_ScrollBarSubPage;
          break;
      }
      if (state.Contains(S::tsPressed)) opt.activeSubControls = opt.subControls;
      opt.rect = horz ? QRect(0, 0, barLen, thick) : QRect(0, 0, thick, barLen);
      // The clip comes before the translation because r is in canvas coordinates. Intersecting
      // keeps the clip that DoSetClip may have set.
      p_.setClipRect(r, Qt::IntersectClip);
      // Moves the bar's origin back by the offset: for a horizontal thumb at x = 100 with an
      // offset of 16 the bar starts at 84, and its slider lands on 100.
      p_.translate(horz ? r.x() - offset : r.x(), horz ? r.y() : r.y() - offset);
      style->drawComplexControl(QStyle::CC_ScrollBar, &opt, &p_);
      break;
    }
    case TThemedElement::teSizeGrip: {
      QStyleOptionSizeGrip opt;
      opt.rect = r;
      opt.state = st;
      opt.palette = pal;
      opt.corner = Qt::BottomRightCorner;
      style->drawControl(QStyle::CE_SizeGrip, &opt, &p_);
      break;
    }
  }
  p_.restore();
}

// ---- QtBitmapCanvas ----

QtBitmapSurface::QtBitmapSurface(TBitmap& b)
    : image(reinterpret_cast<uchar*>(b.Bits()), b.Width(), b.Height(), b.Width() * 4,
            QImage::Format_ARGB32_Premultiplied) {
  // 96 dpi, so that point sizes mean the same on bitmaps as on the screen.
  image.setDotsPerMeterX(3780);
  // 3780 dots per metre times 0.0254 metres per inch is about 96.
  image.setDotsPerMeterY(3780);
  // An empty bitmap gives a null image, which cannot be painted on; the painter then stays
  // inactive, and the destructor checks for that. The image writes straight into the bitmap's
  // pixels, so the bitmap must neither be resized nor destroyed while this surface exists.
  if (!image.isNull()) painter.begin(&image);
}

QtBitmapSurface::~QtBitmapSurface() {
  if (painter.isActive()) painter.end();
}

QtBitmapCanvas::QtBitmapCanvas(TBitmap& bitmap) : QtBitmapSurface(bitmap), QtCanvas(painter) {}

QtBitmapCanvas::~QtBitmapCanvas() = default;

}  // namespace ox::qt
