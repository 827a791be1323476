// The flat classic look of theme elements, split off from Canvas.cpp: drawn with plain fills and
// lines in the style's system colours, identical on every backend. Used when themes are off and
// by backends that have no themed drawing of their own.
#include "orvex/platform/gui/Canvas.h"

namespace ox {

namespace {

using S = TThemedStateItem;

// Elements are drawn with DoFillRect and, for arrows, DoPolygon, called directly with resolved
// colours, so the canvas's brush and pen are neither read nor changed. DrawClassicElement first
// resolves its palette and the state flags, then builds lambdas on one another, from fill through
// lines to edges and buttons, and a switch combines them for the element. Later fills paint over
// earlier ones, so the order of calls decides which colour a shared pixel keeps. Centered places
// the elements of fixed size; a rectangle smaller than the box gives a negative margin, and the
// box then sticks out.
TRect Centered(const TRect& r, TSize s) {
  // Integer halving puts the odd pixel on the far side: a box of 13 in a width of 20 has 3 pixels
  // on the left and 4 on the right.
  int x = r.Left + (r.Width() - s.cx) / 2;
  int y = r.Top + (r.Height() - s.cy) / 2;
  return Bounds(x, y, s.cx, s.cy);
}

}  // namespace

void TCanvas::DrawClassicElement(TThemedElement element, TThemedState state, const TRect& rect) {
  const TColor face = Resolve(clBtnFace), shadow = Resolve(clBtnShadow), light = Resolve(clBtnHighlight);
  const TColor dark = Resolve(cl3DDkShadow), window = Resolve(clWindow);
  const bool disabled = state.Contains(S::tsDisabled), pressed = state.Contains(S::tsPressed);
  const bool hot = state.Contains(S::tsHot);
  const TColor ink = disabled ? Resolve(clGrayText) : Resolve(clBtnText);

  auto fill = [this](const TRect& r, TColor c) {
    // Strips that shrink to nothing are dropped here, so the lambdas below need no test of their
    // own.
    if (!r.IsEmpty()) DoFillRect(r, c);
  };
  // The end is exclusive, as in a rectangle: x1 = 0 and x2 = 10 cover pixels 0 to 9.
  auto hline = [&](int x1, int x2, int y, TColor c) { fill({x1, y, x2, y + 1}, c); };
  auto vline = [&](int x, int y1, int y2, TColor c) { fill({x, y1, x + 1, y2}, c); };
  // Raised: light top-left, shadow bottom-right; sunken swaps them.
  auto edge = [&](const TRect& r, bool raised) {
    TColor tl = raised ? light : shadow, br = raised ? shadow : light;
    hline(r.Left, r.Right, r.Top, tl);
    vline(r.Left, r.Top, r.Bottom, tl);
    // Drawn after the top and left strips, so the top right and bottom left corners take the
    // bottom-right colour.
    hline(r.Left, r.Right, r.Bottom - 1, br);
    vline(r.Right - 1, r.Top, r.Bottom, br);
  };
  // Takes its colour as an argument, unlike TCanvas::FrameRect, which reads it from the brush.
  auto frame = [&](const TRect& r, TColor c) {
    hline(r.Left, r.Right, r.Top, c);
    hline(r.Left, r.Right, r.Bottom - 1, c);
    vline(r.Left, r.Top, r.Bottom, c);
    vline(r.Right - 1, r.Top, r.Bottom, c);
  };
  auto button = [&](const TRect& r) {
    // Pressed is tested before hot, so a button in both states looks pressed.
    TColor f = pressed ? BlendColors(face, shadow, 64) : hot ? BlendColors(face, light, 96) : face;
    fill(r, f);
    if (pressed) {
      frame(r, shadow);
    } else {
      edge(r, true);
      if (r.Width() > 2 && r.Height() > 2) {
        // A second bevel level: dark replaces the outermost bottom and right lines, and shadow
        // moves one pixel inwards. In {0, 0, 10, 10} dark takes row 9 and column 9, shadow row 8
        // and column 8 from 1 to 8. Below three pixels the inner lines would run over the light
        // edge.
        hline(r.Left, r.Right, r.Bottom - 1, dark);
        vline(r.Right - 1, r.Top, r.Bottom, dark);
        hline(r.Left + 1, r.Right - 1, r.Bottom - 2, shadow);
        vline(r.Right - 2, r.Top + 1, r.Bottom - 1, shadow);
      }
    }
  };
  // A filled triangle pointing in a direction, about a third of the box.
  auto arrow = [&](const TRect& r, int dx, int dy) {
    // The lower bound keeps a triangle visible in tiny boxes; a box of 16 x 16 gives 5.
    int size = std::max(2, std::min(r.Width(), r.Height()) / 3);
    TPoint c = r.CenterPoint();
    // The arrow moves one pixel right and down together with the pressed look.
    if (pressed) c = c + TPoint(1, 1);
    std::vector<TPoint> pts;
    if (dy != 0) {
      // Division truncates towards zero, so up and down mirror each other: with size 5 the tip and
      // the base lie 2 from the centre either way.
      int tip = c.Y + dy * size / 2, base = c.Y - dy * size / 2;
      pts = {{c.X - size, base}, {c.X + size, base}, {c.X, tip}};
    } else {
      int tip = c.X + dx * size / 2, base = c.X - dx * size / 2;
      pts = {{base, c.Y - size}, {base, c.Y + size}, {tip, c.Y}};
    }
    DoPolygon(pts, ink);
  };

  switch (element) {
    case TThemedElement::teHeaderItem: {
      // A header item has its own pressed blend and a single bevel, so it does not go through
      // button.
      fill(rect, pressed ? BlendColors(face, shadow, 48) : hot ? BlendColors(face, light, 96) : face);
      if (pressed)
        frame(rect, shadow);
      else
        edge(rect, true);
      break;
    }
    case TThemedElement::tePushButton:
      button(rect);
      // The focus frame lies three pixels in, clear of the double bevel. The smallest side that
      // passes, 9, leaves a frame of 3.
      if (state.Contains(S::tsFocused) && rect.Width() > 8 && rect.Height() > 8)
        frame(rect.Inflate(-3, -3), shadow);
      break;
    case TThemedElement::teCheckBox: {
      // The rest of the rectangle is left unpainted, so the caller's background shows around the
      // box.
      TRect box = Centered(rect, ThemeElementSize(element));
      fill(box, disabled || pressed ? face : window);
      frame(box, hot ? Resolve(clHighlight) : shadow);
      TColor mark = disabled ? Resolve(clGrayText) : Resolve(clWindowText);
      if (state.Contains(S::tsChecked)) {
        // A tick three pixels thick: down-right then up-right.
        int x = box.Left + 3, y = box.Top + 5;
        // With the box at (0, 0) the first loop fills columns 3 to 5 from rows 5, 6 and 7, and the
        // second columns 6 to 9 from rows 6, 5, 4 and 3. The tick thus covers 3 to 9 both ways,
        // leaving three pixels on each side of 13.
        for (int i = 0; i < 3; ++i) fill({x + i, y + i, x + i + 1, y + i + 3}, mark);
        for (int i = 0; i < 4; ++i) fill({x + 3 + i, y + 1 - i, x + 4 + i, y + 4 - i}, mark);
      } else if (state.Contains(S::tsMixed)) {
        // Three pixels off each side of 13 leave a 7 x 7 square, the same area as the tick.
        // Checked takes precedence when both states are set.
        fill(box.Inflate(-3, -3), BlendColors(window, mark, 128));
      }
      break;
    }
    case TThemedElement::teTreeExpandButton: {
      TRect box = Centered(rect, ThemeElementSize(element));
      fill(box, window);
      frame(box, shadow);
      TColor mark = Resolve(clWindowText);
      TPoint c = box.CenterPoint();
      hline(box.Left + 2, box.Right - 2, c.Y, mark);
      // The horizontal stroke alone is a minus; this one turns it into a plus for a collapsed
      // node. In a box of 9 both run from 2 to 6.
      if (!state.Contains(S::tsExpanded)) vline(c.X, box.Top + 2, box.Bottom - 2, mark);
      break;
    }
    // The button comes first because its fill would cover the arrow. The last two arguments give
    // the direction, with y growing downwards.
    case TThemedElement::teScrollArrowUp: button(rect); arrow(rect, 0, -1); break;
    case TThemedElement::teScrollArrowDown: button(rect); arrow(rect, 0, 1); break;
    case TThemedElement::teScrollArrowLeft: button(rect); arrow(rect, -1, 0); break;
    case TThemedElement::teScrollArrowRight: button(rect); arrow(rect, 1, 0); break;
    case TThemedElement::teScrollThumbHorz:
    case TThemedElement::teScrollThumbVert: button(rect); break;
    case TThemedElement::teScrollTrackHorz:
    case TThemedElement::teScrollTrackVert:
      fill(rect, pressed ? shadow : Resolve(clScrollBar));
      break;
    case TThemedElement::teSizeGrip: {
      fill(rect, face);
      // Three diagonal ridges in the bottom-right corner.
      for (int k = 0; k < 3; ++k) {
        // The feet of the ridges lie 3, 7 and 11 pixels from the right edge on the bottom row, and
        // each climbs one pixel right and up per step. For 3 the shadow pixels are (Right - 3,
        // Bottom - 1), (Right - 2, Bottom - 2) and (Right - 1, Bottom - 3).
        int off = 3 + k * 4;
        for (int i = 0; i < off && i < rect.Width() && i < rect.Height(); ++i) {
          fill(Bounds(rect.Right - off + i, rect.Bottom - 1 - i, 1, 1), shadow);
          fill(Bounds(rect.Right - off + i + 1, rect.Bottom - 1 - i, 1, 1), light);
        }
      }
      break;
    }
  }
}

}  // namespace ox
