// The recording canvas: operations kept with resolved state, and the queries over them.
#include "kit/RecordingCanvas.h"

#include <cstdio>
#include <cstdlib>

#include "orvex/platform/core/Utf8.h"

namespace ox::testkit {

// ---- FakeFontMetrics ----

int FakeFontMetrics::CharWidth(const TFontData& font) const {
  // Every character gets the same width, so a test can work out text positions by hand. The floor
  // of 1 keeps widths positive when the size and the deltas add up to zero or less.
  return std::max(1, font.Size + WidthDelta + (font.Style.Contains(TFontStyle::fsBold) ? BoldExtra : 0));
}

// Goes by Utf8Length instead of the byte count, so a multi-byte character is not measured as
// several.
int FakeFontMetrics::Advance(const TFontData& font, std::string_view text) const {
  return static_cast<int>(Utf8Length(text)) * CharWidth(font);
}

TTextMetric FakeFontMetrics::Metrics(const TFontData& font) const {
  TTextMetric m;
  m.Height = std::max(1, font.Size + HeightDelta);
  // Three quarters of the height, rounded to nearest: a height of 10 gives 32 / 4 = 8, leaving a
  // descent of 2. Taking the descent as the remainder makes the two add up to the height exactly.
  m.Ascent = (m.Height * 3 + 2) / 4;
  m.Descent = m.Height - m.Ascent;
  m.InternalLeading = std::max(0, m.Height - font.PixelHeight());
  m.ExternalLeading = ExternalLeading;
  m.AveCharWidth = CharWidth(font);
  m.MaxCharWidth = CharWidth(font);
  return m;
}

const char* OpKindName(OpKind kind) {
  switch (kind) {
    case OpKind::Fill: return "Fill";
    case OpKind::Line: return "Line";
    case OpKind::Polygon: return "Polygon";
    case OpKind::Text: return "Text";
    case OpKind::Image: return "Image";
    case OpKind::Bitmap: return "Bitmap";
    case OpKind::Blend: return "Blend";
    case OpKind::Theme: return "Theme";
  }
  return "?";
}

// Bresenham's line from a up to but not including b, so equal points give no pixels. From (0,0) to
// (3,1) it yields (0,0), (1,0), (2,1).
std::vector<TPoint> LinePixels(TPoint a, TPoint b) {
  std::vector<TPoint> out;
  int dx = std::abs(b.X - a.X), dy = -std::abs(b.Y - a.Y);
  int sx = a.X < b.X ? 1 : -1, sy = a.Y < b.Y ? 1 : -1;
  int err = dx + dy;
  TPoint p = a;
  while (!(p == b)) {
    out.push_back(p);
    // Both tests below use this value, taken before either changes err; that is what lets one pass
    // step in x and y together for a diagonal move.
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      p.X += sx;
    }
    if (e2 <= dx) {
      err += dx;
      p.Y += sy;
    }
  }
  return out;
}

namespace {

// Needs at least one point, since pts[0] is read unconditionally. Right and bottom are exclusive,
// hence the + 1 that makes a single point a 1x1 box.
TRect BoundsOf(std::span<const TPoint> pts, int grow) {
  TRect r{pts[0].X, pts[0].Y, pts[0].X + 1, pts[0].Y + 1};
  for (auto& p : pts) r = TRect::Union(r, {p.X, p.Y, p.X + 1, p.Y + 1});
  return r.Inflate(grow, grow);
}

// Even-odd test of a pixel centre against a polygon.
bool InPolygon(const std::vector<TPoint>& poly, TPoint p) {
  double x = p.X + 0.5, y = p.Y + 0.5;
  bool inside = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    double xi = poly[i].X, yi = poly[i].Y, xj = poly[j].X, yj = poly[j].Y;
    // An edge counts only if its ends lie on different sides of y. Horizontal edges fail that
    // first test, so the division never sees yj equal to yi.
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

String Hex(TColor c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
  return buf;
}

String RectText(const TRect& r) {
  return "[" + std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
         std::to_string(r.Bottom) + "]";
}

}  // namespace

// ---- RecordingCanvas ----

RecordingCanvas::RecordingCanvas(FakeFontMetrics metrics) : metrics_(metrics) {}
RecordingCanvas::~RecordingCanvas() = default;

// Stores the clip as it stands at this moment, so later clip changes leave the operation alone.
// Callers fill in the other fields through the returned reference and must finish with it before
// adding another operation.
RecordedOp& RecordingCanvas::Add(OpKind kind, const TRect& rect) {
  RecordedOp op;
  op.Kind = kind;
  op.Rect = rect;
  op.Clipped = HasClip();
  op.Clip = ClipRect();
  ops_.push_back(std::move(op));
  return ops_.back();
}

void RecordingCanvas::DoFillRect(const TRect& rect, TColor rgb) { Add(OpKind::Fill, rect).Color = rgb; }

void RecordingCanvas::DoPolyline(std::span<const TPoint> points, TColor rgb, int width, TPenStyle style, TPenMode mode) {
  // The box grows by half of width - 1, rounded up: 0 for width 1, 1 for widths 2 and 3, 2 for
  // width 4. For even widths that is one pixel more than ColorAt paints at the left and top.
  auto& op = Add(OpKind::Line, BoundsOf(points, (width - 1) / 2 + (width - 1) % 2));
  op.Points.assign(points.begin(), points.end());
  op.Color = rgb;
  op.PenWidth = width;
  op.PenStyle = style;
  op.PenMode = mode;
}

void RecordingCanvas::DoPolygon(std::span<const TPoint> points, TColor rgb) {
  // The box includes the pixels at the right and bottom vertices, which the pixel-centre test may
  // reject: a square from (0,0) to (10,10) has the box [0,0,11,11] but fills only pixels 0 to 9
  // each way.
  auto& op = Add(OpKind::Polygon, BoundsOf(points, 0));
  op.Points.assign(points.begin(), points.end());
  op.Color = rgb;
}

void RecordingCanvas::DoTextLine(int x, int y, std::string_view text, TColor rgb, bool rightToLeft) {
  auto& op = Add(OpKind::Text, Bounds(x, y, metrics_.Advance(font_, text), metrics_.Metrics(font_).Height));
  op.Text = String(text);
  op.Color = rgb;
  op.Font = font_;
  op.RightToLeft = rightToLeft;
}

void RecordingCanvas::DoTextLineVertical(int x, int y, std::string_view text, TColor rgb) {
  const int w = metrics_.Advance(font_, text), h = metrics_.Metrics(font_).Height;
  // The text extends upwards from y, so its advance becomes the height of the box. An advance of
  // 30 and a line height of 12 at (5,100) give [5,70,17,100].
  auto& op = Add(OpKind::Text, TRect{x, y - w, x + h, y});
  op.Text = String(text);
  op.Color = rgb;
  op.Font = font_;
  op.Vertical = true;
}

void RecordingCanvas::DoDrawBitmap(const TRect& dest, const TBitmap& bitmap) {
  // A buffered paint drawn on a recording canvas brings its operations along, so queries see
  // through the off-screen step.
  if (auto* inner = dynamic_cast<const RecordingCanvas*>(bitmap.OpenCanvas());
      inner && dest.Width() == bitmap.Width() && dest.Height() == bitmap.Height()) {
    // Each operation is copied because it is moved into this canvas's coordinates while the inner
    // canvas keeps its own. Only an unscaled bitmap gets here, so an offset is enough.
    for (RecordedOp op : inner->ops_) {
      op.Rect = op.Rect.Offset(dest.Left, dest.Top);
      for (auto& p : op.Points) p = p + dest.TopLeft();
      // An operation without a clip gets dest as its clip, because the bitmap's edges would have
      // cut it off. Clipped must be read here, before it is set below.
      TRect clip = op.Clipped ? op.Clip.Offset(dest.Left, dest.Top) : dest;
      if (HasClip()) clip = TRect::Intersect(clip, ClipRect());
      op.Clipped = true;
      op.Clip = clip;
      ops_.push_back(std::move(op));
    }
    return;
  }
  // Keeps a private copy of the pixels, so the caller may redraw or free the bitmap afterwards.
  // Its size may differ from dest; ColorAt does the scaling.
  auto copy = std::make_shared<TBitmap>();
  copy->Assign(bitmap);
  Add(OpKind::Bitmap, dest).Pixels = std::move(copy);
}

void RecordingCanvas::DoBlend(const TRect& rect, TColor rgb, int opacity) {
  auto& op = Add(OpKind::Blend, rect);
  op.Color = rgb;
  op.Opacity = opacity;
}

void RecordingCanvas::DoDrawImage(const TImageList& images, int index, int x, int y, bool enabled) {
  auto& op = Add(OpKind::Image, Bounds(x, y, images.Width(), images.Height()));
  op.ImageIndex = index;
  op.Enabled = enabled;
  auto copy = std::make_shared<TBitmap>();
  // The greyed picture is chosen while recording, so ColorAt can use Pixels without looking at
  // Enabled.
  copy->Assign(enabled ? images.Image(index) : images.GreyedImage(index));
  op.Pixels = std::move(copy);
}

void RecordingCanvas::DoThemeElement(TThemedElement element, TThemedState state, const TRect& rect) {
  auto& op = Add(OpKind::Theme, rect);
  op.Element = element;
  op.State = state;
}

// ---- Queries ----

std::vector<String> RecordingCanvas::TextsIn(const TRect& rect) const {
  std::vector<String> out;
  for (auto& op : ops_)
    if (op.Kind == OpKind::Text && op.Visible().IntersectsWith(rect)) out.push_back(op.Text);
  return out;
}

// Joins texts in drawing order, such as "A|B". Unlike TextsIn it ignores clipping, so text that
// was clipped away is listed too.
String RecordingCanvas::AllText() const {
  String s;
  for (auto& op : ops_) {
    if (op.Kind != OpKind::Text) continue;
    if (!s.empty()) s += "|";
    s += op.Text;
  }
  return s;
}

std::optional<TColor> RecordingCanvas::FillColorAt(TPoint p) const {
  // Stays empty until a fill or polygon covers the point; a blend before that is ignored, having
  // no known colour to mix with. Later operations win, and lines and pictures are not considered.
  std::optional<TColor> c;
  for (auto& op : ops_) {
    if (!op.Visible().Contains(p)) continue;
    if (op.Kind == OpKind::Fill || (op.Kind == OpKind::Polygon && InPolygon(op.Points, p)))
      c = op.Color;
    else if (op.Kind == OpKind::Blend && c)
      c = BlendColors(*c, op.Color, op.Opacity);
  }
  return c;
}

// Replays the operations in drawing order over the background to work out one pixel.
TColor RecordingCanvas::ColorAt(TPoint p, TColor background) const {
  TColor c = background & 0xFFFFFF;
  for (auto& op : ops_) {
    if (op.Clipped && !op.Clip.Contains(p)) continue;
    switch (op.Kind) {
      case OpKind::Fill:
        if (op.Rect.Contains(p)) c = op.Color;
        break;
      case OpKind::Polygon:
        if (op.Rect.Contains(p) && InPolygon(op.Points, p)) c = op.Color;
        break;
      case OpKind::Blend:
        if (op.Rect.Contains(p)) c = BlendColors(c, op.Color, op.Opacity);
        break;
      case OpKind::Line: {
        if (!op.Rect.Contains(p)) break;
        // Offsets covered by the pen around each line pixel, hi exclusive: width 3 gives -1 to 1,
        // width 2 gives 0 to 1.
        int w = op.PenWidth, lo = -(w - 1) / 2, hi = lo + w;
        bool hit = false;
        for (size_t i = 1; i < op.Points.size() && !hit; ++i)
          for (auto& q : LinePixels(op.Points[i - 1], op.Points[i]))
            if (p.X >= q.X + lo && p.X < q.X + hi && p.Y >= q.Y + lo && p.Y < q.Y + hi) {
              hit = true;
              break;
            }
        // The pen mode is applied once per operation, however many segments cover the point.
        // Applying it per segment would make a pmNot or pmXor line cancel itself where it crosses
        // or joins.
        if (!hit) break;
        if (op.PenMode == TPenMode::pmNot)
          c = ~c & 0xFFFFFF;
        else if (op.PenMode == TPenMode::pmXor)
          c = (c ^ op.Color) & 0xFFFFFF;
        else
          c = op.Color;
        break;
      }
      case OpKind::Image:
      case OpKind::Bitmap: {
        if (!op.Rect.Contains(p) || !op.Pixels || op.Pixels->Empty()) break;
        // Maps the point back to a source pixel, rounding down: offset 15 in a 20-wide dest over a
        // 10-wide bitmap reads column 7.
        int sx = (p.X - op.Rect.Left) * op.Pixels->Width() / std::max(1, op.Rect.Width());
        int sy = (p.Y - op.Rect.Top) * op.Pixels->Height() / std::max(1, op.Rect.Height());
        std::uint32_t px = op.Pixels->PixelARGB(sx, sy);
        int a = static_cast<int>(px >> 24);
        // Premultiplied source over the current colour.
        auto ch = [&](int src, int dst) { return std::min(255, src + (dst * (255 - a) + 127) / 255); };
        // With alpha 128, source 100 and destination 200, a channel becomes 100 + (200 * 127 +
        // 127) / 255 = 200. Alpha 0 leaves the destination unchanged.
        c = RGBColor(ch((px >> 16) & 0xFF, GetRValue(c)), ch((px >> 8) & 0xFF, GetGValue(c)),
                     ch(px & 0xFF, GetBValue(c)));
        break;
      }
      // These have no pixels to replay, so the result is the colour beneath them.
      case OpKind::Text:
      case OpKind::Theme:
        break;
    }
  }
  return c;
}

// Unites whole operation boxes, not painted pixels: text counts with its full measured box and a
// diagonal line with its bounding rectangle.
TRect RecordingCanvas::InkBounds(const TRect& area) const {
  TRect ink;
  for (auto& op : ops_) ink = TRect::Union(ink, TRect::Intersect(op.Visible(), area));
  return ink;
}

// The pointers lead into this canvas's own list, so the canvas must outlive them; calling this on
// a temporary canvas leaves them dangling.
std::vector<const RecordedOp*> RecordingCanvas::OpsOfKind(OpKind kind) const {
  std::vector<const RecordedOp*> out;
  for (auto& op : ops_)
    if (op.Kind == kind) out.push_back(&op);
  return out;
}

std::vector<const RecordedOp*> RecordingCanvas::OpsWithin(const TRect& area) const {
  std::vector<const RecordedOp*> out;
  for (auto& op : ops_)
    if (op.Visible().IntersectsWith(area)) out.push_back(&op);
  return out;
}

// One line per operation, starting with its index, for example 0 Fill [0,0,100,20] #FFFFFF. Pen
// style, theme state and the vertical flag are left out, so equal dumps do not prove equal
// operations.
String RecordingCanvas::Dump() const {
  String s;
  for (size_t i = 0; i < ops_.size(); ++i) {
    const RecordedOp& op = ops_[i];
    s += std::to_string(i) + " " + OpKindName(op.Kind) + " " + RectText(op.Rect);
    switch (op.Kind) {
      case OpKind::Fill:
      case OpKind::Polygon: s += " " + Hex(op.Color); break;
      case OpKind::Line:
        s += " " + Hex(op.Color) + " w" + std::to_string(op.PenWidth) +
             (op.PenMode == TPenMode::pmNot ? " not" : op.PenMode == TPenMode::pmXor ? " xor" : "");
        break;
      case OpKind::Text:
        s += " \"" + op.Text + "\" " + Hex(op.Color) + " " + op.Font.Name + " " + std::to_string(op.Font.Size) +
             (op.RightToLeft ? " rtl" : "");
        break;
      case OpKind::Blend: s += " " + Hex(op.Color) + " a" + std::to_string(op.Opacity); break;
      case OpKind::Image: s += " #" + std::to_string(op.ImageIndex) + (op.Enabled ? "" : " greyed"); break;
      case OpKind::Theme: s += String(" ") + ThemedElementName(op.Element); break;
      case OpKind::Bitmap: break;
    }
    if (op.Clipped) s += " clip " + RectText(op.Clip);
    s += "\n";
  }
  return s;
}

}  // namespace ox::testkit
