// The fish pictures of BioLife's Graphic column: water with light from above, sand, bubbles and a
// fish of random colours and stripes whose outline follows the species' build. Integer geometry
// only, so the pixels (and the PNG bytes) are the same wherever the generator runs.
#include <algorithm>
#include <cstdint>

#include "SampleDataInt.h"

namespace ox::sampledata {

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 100;

TRgb Mix(TRgb a, TRgb b, int t, int scale) {
  auto m = [t, scale](int x, int y) { return static_cast<std::uint8_t>(x + (y - x) * t / scale); };
  return {m(a.R, b.R), m(a.G, b.G), m(a.B, b.B)};
}

TRgb Darker(TRgb c, int percent) {
  auto d = [percent](int x) { return static_cast<std::uint8_t>(x * (100 - percent) / 100); };
  return {d(c.R), d(c.G), d(c.B)};
}

// (x, y) inside the ellipse of centre (cx, cy) and half-axes a, b.
bool InEllipse(int x, int y, int cx, int cy, int a, int b) {
  const std::int64_t dx = x - cx, dy = y - cy;
  return dx * dx * b * b + dy * dy * a * a <= static_cast<std::int64_t>(a) * a * b * b;
}

// (x, y) inside the triangle p0 p1 p2 (either winding).
bool InTriangle(int x, int y, int x0, int y0, int x1, int y1, int x2, int y2) {
  auto side = [](int ax, int ay, int bx, int by, int px, int py) {
    return static_cast<std::int64_t>(bx - ax) * (py - ay) - static_cast<std::int64_t>(by - ay) * (px - ax);
  };
  const std::int64_t d0 = side(x0, y0, x1, y1, x, y), d1 = side(x1, y1, x2, y2, x, y), d2 = side(x2, y2, x0, y0, x, y);
  const bool neg = d0 < 0 || d1 < 0 || d2 < 0, pos = d0 > 0 || d1 > 0 || d2 > 0;
  return !(neg && pos);
}

}  // namespace

TRgbImage DrawFish(TSampleRandom& rnd, int slender) {
  slender = std::clamp(slender, 0, 100);
  TRgbImage img(kWidth, kHeight);

  // Water: light at the surface, deep blue below, a sandy floor with a wavy edge.
  const TRgb surface{140, 205, 235}, deep{10, 60, 120}, sand{214, 196, 150};
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) img.Set(x, y, Mix(surface, deep, y, kHeight));
  const int sandTop = 86 + rnd.Range(0, 4);
  for (int x = 0; x < kWidth; ++x) {
    const int wave = ((x / 7) % 3) - 1;
    for (int y = sandTop + wave; y < kHeight; ++y) img.Set(x, y, Mix(sand, Darker(sand, 25), y - sandTop, 16));
  }
  // Slanted rays of light from the surface.
  for (int r = 0; r < 3; ++r) {
    const int x0 = rnd.Range(0, kWidth - 1);
    for (int y = 0; y < sandTop; ++y)
      for (int dx = 0; dx < 6; ++dx) img.Blend(x0 + dx + y / 3, y, {255, 255, 255}, 40 - y * 40 / sandTop);
  }

  // The fish, facing right.
  static const TRgb kBodies[] = {{250, 140, 30}, {240, 210, 40}, {200, 60, 60},  {70, 130, 200},
                                 {120, 180, 90}, {160, 110, 190}, {230, 230, 220}, {110, 110, 120}};
  const TRgb body = rnd.Pick(kBodies);
  const TRgb stripe = rnd.Chance(50) ? TRgb{245, 245, 245} : Darker(body, 55);
  const int cx = 104, cy = 46 + rnd.Range(-3, 3);
  const int a = 62 - slender / 10;
  const int b = std::max(7, 34 - slender * 27 / 100);
  const int stripes = rnd.Range(0, 4);
  const int stripeWidth = rnd.Range(4, 8);

  // Tail and fins under the body.
  const TRgb fin = Darker(body, 20);
  const int tailX = cx - a + 4, tailSpan = std::max(10, b + 6);
  for (int y = cy - tailSpan; y <= cy + tailSpan; ++y)
    for (int x = tailX - 30; x <= tailX; ++x)
      if (InTriangle(x, y, tailX, cy, tailX - 28, cy - tailSpan, tailX - 28, cy + tailSpan)) img.Set(x, y, fin);
  for (int y = cy - b - 14; y <= cy; ++y)
    for (int x = cx - a / 2; x <= cx + a / 2; ++x)
      if (InTriangle(x, y, cx - a / 2, cy - b + 4, cx + a / 4, cy - b - 12, cx + a / 2, cy - b + 6)) img.Set(x, y, fin);

  for (int y = cy - b; y <= cy + b; ++y)
    for (int x = cx - a; x <= cx + a; ++x) {
      if (!InEllipse(x, y, cx, cy, a, b)) continue;
      // Lighter belly, darker back.
      TRgb c = y > cy ? Mix(body, TRgb{250, 250, 240}, y - cy, b * 2) : Mix(body, Darker(body, 30), cy - y, b * 2);
      for (int s = 0; s < stripes; ++s) {
        const int sx = cx - a / 2 + s * (a / std::max(1, stripes)) + a / 8;
        if (x >= sx && x < sx + stripeWidth) c = stripe;
      }
      img.Set(x, y, c);
    }

  // Eye near the head.
  const int ex = cx + a - std::max(8, a / 5), ey = cy - b / 3;
  const int er = std::max(3, b / 5);
  for (int y = ey - er; y <= ey + er; ++y)
    for (int x = ex - er; x <= ex + er; ++x) {
      if (InEllipse(x, y, ex, ey, er, er)) img.Set(x, y, {250, 250, 250});
      if (InEllipse(x, y, ex + 1, ey, er / 2 + 1, er / 2 + 1)) img.Set(x, y, {15, 15, 20});
    }

  // Bubbles rising from the mouth.
  int bx = cx + a + 4, by = cy - 4;
  for (int i = 0, n = rnd.Range(2, 5); i < n; ++i) {
    const int r = rnd.Range(2, 4);
    for (int y = by - r; y <= by + r; ++y)
      for (int x = bx - r; x <= bx + r; ++x)
        if (InEllipse(x, y, bx, by, r, r) && !InEllipse(x, y, bx, by, r - 1, r - 1)) img.Blend(x, y, {255, 255, 255}, 200);
    bx += rnd.Range(-3, 6);
    by -= rnd.Range(8, 14);
  }
  return img;
}

}  // namespace ox::sampledata
