// ox_testcard: draws the drawing layer's test card (aligned, wrapped and ellipsised texts, theme
// check boxes, header items, expand buttons, push buttons, scroll-bar parts, blends, an enabled
// and a greyed image, inverting lines, style swatches) for a person to inspect.
//   ox_testcard --png FILE [--style NAME] [--classic]   writes a picture, no display needed
//   ox_testcard [--style NAME]                          shows it in a window
#include <cstdio>
#include <cstring>
#include <exception>

#include "orvex/platform/gui/Application.h"
#include "orvex/platform/gui/Bitmap.h"
#include "orvex/platform/gui/Canvas.h"
#include "orvex/platform/gui/Control.h"
#include "orvex/platform/gui/ImageList.h"
#include "orvex/platform/gui/Styles.h"

using namespace ox;

namespace {

using F = TTextFormatFlag;
using E = TThemedElement;
using S = TThemedStateItem;

// Size of the picture and of the window's first client area. Sections sit at fixed pixel offsets
// inside it, so shrinking either value cuts off sections at the right or bottom.
constexpr int kCardW = 960, kCardH = 720;

// Draws a bold section heading and sets the font back to plain. The text colour stays clWindowText
// and the brush stays clear, so a caller sets a brush colour again before it fills anything.
void Caption(TCanvas& c, int x, int y, const String& text) {
  c.Font().SetStyle({TFontStyle::fsBold});
  c.Font().SetColor(clWindowText);
  c.Brush().SetStyle(TBrushStyle::bsClear);
  c.TextOut(x, y, text);
  c.Font().SetStyle({});
}

// Grey note under or beside a sample. It puts the font colour back to clWindowText but leaves the
// brush clear.
void Label(TCanvas& c, const TRect& r, const String& text, TTextFormat f = {F::tfCenter, F::tfSingleLine}) {
  c.Font().SetColor(clGrayText);
  c.Brush().SetStyle(TBrushStyle::bsClear);
  c.TextRect(r, text, f);
  c.Font().SetColor(clWindowText);
}

// The outline is drawn with the brush, not the pen, so the brush keeps the frame's colour
// afterwards.
void Frame(TCanvas& c, const TRect& r, TColor color = clBtnShadow) {
  c.Brush().SetColor(color);
  c.FrameRect(r);
}

// One text sample: filled box, border, text, then a 14-pixel label starting 2 pixels below the
// box. A box 18 high at y 100 ends at 118 and its label runs from 120 to 134, so samples stacked
// in a column need that much room.
void TextBox(TCanvas& c, const TRect& r, const String& text, TTextFormat f, const String& label) {
  c.Brush().SetColor(clWindow);
  c.FillRect(r);
  // Inflating by one puts the border just outside the fill, so the text still has the whole of r
  // and an overflow shows against the frame.
  Frame(c, r.Inflate(1, 1));
  c.Brush().SetStyle(TBrushStyle::bsClear);
  c.Font().SetColor(clWindowText);
  c.TextRect(r, text, f);
  Label(c, {r.Left, r.Bottom + 2, r.Right, r.Bottom + 16}, label);
}

void AlignmentGrid(TCanvas& c, int x0, int y0) {
  Caption(c, x0, y0, "Alignment");
  const TTextFormatFlag horz[] = {F::tfLeft, F::tfCenter, F::tfRight};
  const TTextFormatFlag vert[] = {F::tfTop, F::tfVerticalCenter, F::tfBottom};
  const char* hn[] = {"left", "centre", "right"};
  const char* vn[] = {"top", "middle", "bottom"};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      // Cells are 94 by 40 on a pitch of 100 by 46. That leaves gaps of 6 pixels, of which the two
      // neighbouring borders take one each.
      TRect r = Bounds(x0 + col * 100, y0 + 22 + row * 46, 94, 40);
      c.Brush().SetColor(clWindow);
      c.FillRect(r);
      Frame(c, r.Inflate(1, 1));
      c.Brush().SetStyle(TBrushStyle::bsClear);
      c.Font().SetColor(clWindowText);
      // The text names the place it should appear in: row 2, column 0 reads "bottom left". The
      // String around the first part is needed because two char pointers cannot be added.
      c.TextRect(r.Inflate(-3, -2), String(vn[row]) + " " + hn[col], {horz[col], vert[row], F::tfSingleLine});
    }
  }
}

void TextSamples(TCanvas& c, int x0, int y0) {
  Caption(c, x0, y0, "Wrap, ellipsis, right to left, clipping");
  const String story = "The quick brown fox jumps over the lazy dog while the grid keeps counting rows.";
  TextBox(c, Bounds(x0, y0 + 22, 150, 72), story, {F::tfWordBreak}, "word wrap");
  // Same story and width as the box before, but 44 high instead of 72 and with the ellipsis flag,
  // so the two can be compared directly.
  TextBox(c, Bounds(x0 + 160, y0 + 22, 150, 44), story, {F::tfWordBreak, F::tfEndEllipsis}, "wrap + ellipsis");
  TextBox(c, Bounds(x0 + 320, y0 + 22, 120, 18), "Supplier invoice total for March", {F::tfSingleLine, F::tfEndEllipsis},
          "end ellipsis");
  TextBox(c, Bounds(x0 + 320, y0 + 62, 120, 18),
          "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D", {F::tfSingleLine, F::tfRtlReading},
          "right to left");
  // No ellipsis flag here, so text wider than the box should simply stop at its edge. Anything
  // drawn past the frame shows that clipping failed.
  TextBox(c, Bounds(x0 + 160, y0 + 92, 150, 18), "Clipped to its rectangle, nothing leaks", {F::tfSingleLine},
          "clipped");
  TextBox(c, Bounds(x0, y0 + 112, 150, 18), "Centred in a cell", {F::tfSingleLine, F::tfCenter, F::tfVerticalCenter},
          "centred");
  TextBox(c, Bounds(x0 + 320, y0 + 102, 120, 30), "12 345,67 \xE2\x82\xAC", {F::tfSingleLine, F::tfRight, F::tfBottom},
          "right, bottom");
}

// Draws the themed controls in three bands, with y moving down from one to the next. Each table
// pairs a set of states with its caption; an empty set is the normal state, and states can be
// combined, as in checked and disabled.
void Themes(TCanvas& c, int x0, int y0) {
  Caption(c, x0, y0, "Check boxes");
  struct {
    TThemedState s;
    const char* name;
  } boxes[] = {{{}, "off"}, {{S::tsChecked}, "on"}, {{S::tsMixed}, "mixed"}, {{S::tsHot}, "hot"},
               {{S::tsChecked, S::tsDisabled}, "disabled"}, {{S::tsPressed}, "pressed"}};
  int x = x0;
  for (auto& b : boxes) {
    c.DrawThemeElement(E::teCheckBox, b.s, Bounds(x, y0 + 22, 44, 20));
    // The label is 52 wide against 44 for the box, so it starts 4 pixels further left to stay
    // centred. With a step of 54, neighbouring labels keep 2 pixels between them.
    Label(c, Bounds(x - 4, y0 + 44, 52, 14), b.name);
    x += 54;
  }

  int y = y0 + 70;
  Caption(c, x0, y, "Header items");
  struct {
    TThemedState s;
    const char* name;
  } headers[] = {{{}, "Name"}, {{S::tsHot}, "Hot"}, {{S::tsPressed}, "Pressed"}, {{S::tsDisabled}, "Disabled"}};
  x = x0;
  for (auto& h : headers) {
    TRect r = Bounds(x, y + 22, 80, 22);
    c.DrawThemeElement(E::teHeaderItem, h.s, r);
    c.Brush().SetStyle(TBrushStyle::bsClear);
    // The caption is drawn separately from the themed element, so its colour has to follow the
    // disabled state by hand.
    c.Font().SetColor(h.s.Contains(S::tsDisabled) ? clGrayText : clBtnText);
    c.TextRect(r.Inflate(-4, 0), h.name, {F::tfVerticalCenter, F::tfSingleLine, F::tfEndEllipsis});
    // The step equals the item width, so the items touch as they do in a real header and their
    // shared edges can be checked.
    x += 80;
  }

  y += 58;
  Caption(c, x0, y, "Expand buttons");
  c.DrawThemeElement(E::teTreeExpandButton, {}, Bounds(x0, y + 22, 18, 18));
  c.DrawThemeElement(E::teTreeExpandButton, {S::tsExpanded}, Bounds(x0 + 30, y + 22, 18, 18));
  // One string serves both buttons; the spaces in it place "open" roughly under the second one.
  Label(c, Bounds(x0, y + 42, 110, 14), "closed   open", {F::tfSingleLine});

  Caption(c, x0 + 120, y, "Push buttons");
  struct {
    TThemedState s;
    const char* name;
  } buttons[] = {{{}, "OK"}, {{S::tsHot}, "Hot"}, {{S::tsPressed}, "Pressed"}, {{S::tsFocused}, "Focused"},
                 {{S::tsDisabled}, "Disabled"}};
  // Five buttons of 60 on a step of 64 end 436 pixels right of x0. With x0 at 500 that is 936,
  // inside the card's 960.
  x = x0 + 120;
  for (auto& b : buttons) {
    TRect r = Bounds(x, y + 22, 60, 26);
    c.DrawThemeElement(E::tePushButton, b.s, r);
    c.Brush().SetStyle(TBrushStyle::bsClear);
    c.Font().SetColor(b.s.Contains(S::tsDisabled) ? clGrayText : clBtnText);
    c.TextRect(r, b.name, {F::tfCenter, F::tfVerticalCenter, F::tfSingleLine, F::tfEndEllipsis});
    x += 64;
  }
}

void ScrollParts(TCanvas& c, int x0, int y0) {
  Caption(c, x0, y0, "Scroll-bar parts");
  TSize e = c.ThemeElementSize(E::teScrollArrowUp);
  // The arrow's width sets the thickness of every part, with 16 as the least: a reported width of
  // 0 or 13 gives 16, and 20 stays 20.
  int s = std::max(16, e.cx);
  // A horizontal bar assembled from its parts.
  int x = x0, y = y0 + 22;
  c.DrawThemeElement(E::teScrollArrowLeft, {}, Bounds(x, y, s, s));
  // The track must come before the thumb, which is painted over it from 60 to 110 pixels along.
  // The right arrow then starts exactly where the 200-pixel track ends.
  c.DrawThemeElement(E::teScrollTrackHorz, {}, Bounds(x + s, y, 200, s));
  c.DrawThemeElement(E::teScrollThumbHorz, {}, Bounds(x + s + 60, y, 50, s));
  c.DrawThemeElement(E::teScrollArrowRight, {}, Bounds(x + s + 200, y, s, s));
  // A vertical one, and the size grip where they would meet.
  int vx = x0 + 2 * s + 220;
  // The vertical bar starts 20 pixels right of the horizontal one: with s at 16, that bar ends at
  // x0 + 232 and this one begins at x0 + 252. Its thumb is hot and its lower arrow pressed, to
  // show states the first bar lacks.
  c.DrawThemeElement(E::teScrollArrowUp, {}, Bounds(vx, y, s, s));
  c.DrawThemeElement(E::teScrollTrackVert, {}, Bounds(vx, y + s, s, 80));
  c.DrawThemeElement(E::teScrollThumbVert, {S::tsHot}, Bounds(vx, y + s + 20, s, 30));
  c.DrawThemeElement(E::teScrollArrowDown, {S::tsPressed}, Bounds(vx, y + s + 80, s, s));
  c.DrawThemeElement(E::teSizeGrip, {}, Bounds(vx + s + 12, y + s + 80, s, s));
  Label(c, Bounds(x0, y + s + 4, 240, 14), "arrows, track, thumb", {F::tfSingleLine});
}

void Blends(TCanvas& c, int x0, int y0) {
  Caption(c, x0, y0, "Blends over a checker");
  int y = y0 + 22;
  for (int i = 0; i < 5; ++i) {
    TRect cell = Bounds(x0 + i * 64, y, 60, 40);
    for (int cy = 0; cy < 4; ++cy)
      for (int cx = 0; cx < 6; ++cx) {
        // Six by four squares of 10 pixels fill the 60 by 40 cell exactly. Neighbours differ
        // because the sum of column and row changes between odd and even at each step.
        c.Brush().SetColor(((cx + cy) % 2) ? clWhite : RGBColor(40, 40, 40));
        c.FillRect(Bounds(cell.Left + cx * 10, cell.Top + cy * 10, 10, 10));
      }
    // Multiplying before dividing keeps the steps in whole numbers: 0, 63, 127, 191 and 255.
    // Dividing i by 4 first would give 0 for all but the last cell.
    int opacity = i * 255 / 4;
    c.Blend(cell, clHighlight, opacity);
    Label(c, Bounds(cell.Left, cell.Bottom + 2, 60, 14), std::to_string(opacity));
  }
}

// Draws a star with a small yellow square in its middle on a transparent ground. The points are
// fixed pixels from 2 to 30, laid out for the size of 32 that main passes, and do not scale with
// size.
void MakeIcon(TBitmap& icon, int size) {
  icon.SetSize(size, size);
  icon.Fill(0);  // transparent
  TCanvas& c = icon.Canvas();
  c.Brush().SetColor(RGBColor(220, 60, 40));
  c.Pen().SetColor(RGBColor(120, 20, 10));
  TPoint star[] = {{16, 2}, {20, 12}, {30, 12}, {22, 19}, {25, 30}, {16, 23}, {7, 30}, {10, 19}, {2, 12}, {12, 12}};
  c.Polygon(star);
  c.Brush().SetColor(RGBColor(250, 210, 60));
  c.FillRect({13, 14, 19, 20});
  icon.ReleaseCanvas();
}

void Images(TCanvas& c, int x0, int y0, const TImageList& images) {
  Caption(c, x0, y0, "Image list");
  // The last argument chooses between the normal picture and the greyed one; both use the same
  // image.
  c.DrawImage(images, 0, x0, y0 + 22, true);
  c.DrawImage(images, 0, x0 + 50, y0 + 22, false);
  c.DrawImage(images, 7, x0 + 100, y0 + 22, true);  // no such image: nothing drawn
  Label(c, Bounds(x0 - 8, y0 + 58, 150, 14), "enabled  greyed  (none)", {F::tfSingleLine});
}

void Inverting(TCanvas& c, int x0, int y0) {
  Caption(c, x0, y0, "Inverting pen");
  // The area is split into two colours so that one line crosses both, showing that the pen inverts
  // what lies under it instead of painting a colour of its own.
  TRect r = Bounds(x0, y0 + 22, 140, 60);
  c.Brush().SetColor(RGBColor(40, 120, 200));
  c.FillRect({r.Left, r.Top, r.Left + 70, r.Bottom});
  c.Brush().SetColor(RGBColor(240, 200, 80));
  c.FillRect({r.Left + 70, r.Top, r.Right, r.Bottom});
  c.Pen().SetMode(TPenMode::pmNot);
  c.Pen().SetWidth(3);
  c.Line(r.Left + 10, r.Top + 20, r.Right - 10, r.Top + 20);  // once: inverted
  c.Line(r.Left + 10, r.Top + 40, r.Right - 10, r.Top + 40);
  c.Line(r.Left + 10, r.Top + 40, r.Right - 10, r.Top + 40);  // twice: gone again
  // Width and mode are put back because all sections share one canvas; otherwise later pen drawing
  // would still be thick and inverting.
  c.Pen().SetWidth(1);
  c.Pen().SetMode(TPenMode::pmCopy);
  Label(c, Bounds(r.Left, r.Bottom + 2, 200, 14), "once above, twice below", {F::tfSingleLine});
}

// Draws one row per registered style, whichever style is active. Rows are 20 pixels apart and
// start 492 pixels down the card, so 11 of them fit in its 720.
void Swatches(TCanvas& c, int x0, int y0) {
  Caption(c, x0, y0, "System colours per style");
  const TColor colors[] = {clWindow, clWindowText, clBtnFace, clBtnShadow, clHighlight, clHighlightText, clGrayText};
  int y = y0 + 22;
  for (const String& name : TStyleManager::StyleNames()) {
    const TVisualStyle* st = TStyleManager::FindStyle(name);
    Label(c, Bounds(x0, y, 60, 16), name, {F::tfSingleLine, F::tfVerticalCenter});
    int x = x0 + 64;
    for (TColor sys : colors) {
      // The low byte of a system colour is its index in the style's table. Reading that table
      // directly makes each row show its own style's colours.
      c.Brush().SetColor(st->SystemColors[sys & 0xFF]);
      c.FillRect(Bounds(x, y, 26, 16));
      Frame(c, Bounds(x, y, 26, 16), clBlack);
      x += 30;
    }
    y += 20;
  }
}

// Paints the whole card: background, title strip, then the sections in two columns at fixed
// offsets from the area's top left. Both the picture and the window use it, so they show the same
// layout; a larger area only adds background.
void DrawCard(TCanvas& c, const TRect& area, const TImageList& images) {
  c.Font().SetName("DejaVu Sans");
  c.Font().SetSize(9);
  c.Brush().SetColor(clBtnFace);
  c.FillRect(area);
  c.Brush().SetColor(clHighlight);
  c.FillRect({area.Left, area.Top, area.Right, area.Top + 34});
  c.Font().SetSize(13);
  c.Font().SetColor(clHighlightText);
  c.Brush().SetStyle(TBrushStyle::bsClear);
  c.TextRect(TRect{area.Left + 12, area.Top, area.Right - 12, area.Top + 34},
             "Drawing layer test card \xE2\x80\x94 style \"" + StyleServices().Name() + "\"" +
                 (StyleServices().Enabled() ? "" : ", classic"),
             {F::tfVerticalCenter, F::tfSingleLine, F::tfEndEllipsis});
  // Back from the title's 13 points. Caption and Label never set a size, so without this line
  // every section would be drawn too large.
  c.Font().SetSize(9);
  int left = area.Left + 16, right = area.Left + 500;
  AlignmentGrid(c, left, area.Top + 48);
  TextSamples(c, left, area.Top + 220);
  Blends(c, left, area.Top + 400);
  Images(c, left, area.Top + 500, images);
  Inverting(c, left + 200, area.Top + 500);
  Themes(c, right, area.Top + 48);
  ScrollParts(c, right, area.Top + 300);
  Swatches(c, right, area.Top + 470);
}

class CardView : public TCustomControl {
 public:
  CardView(TComponent* owner, const TImageList& images) : TCustomControl(owner), images_(images) {}

 protected:
  // DrawCard fills the whole client area first, so a separate erase would only be painted over.
  bool EraseBackground() const override { return false; }
  // The update rectangle is ignored and the full card is redrawn each time.
  void Paint(TCanvas& canvas, const TRect&) override { DrawCard(canvas, ClientRect(), images_); }

 private:
  // Held by reference, so the list must outlive the view; main declares it before the form for
  // that reason to hold.
  const TImageList& images_;
};

// Returns 2 so that main can return it directly, which keeps a bad command line apart from a
// failure while running, which gives 1.
int Usage() {
  std::fprintf(stderr, "usage: ox_testcard [--png FILE] [--style NAME] [--classic]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  String png, style;
  bool classic = false;
  for (int i = 1; i < argc; ++i) {
    // An option that lacks its value fails this test and the ones after it, so a final "--png"
    // ends in the usage text. When an option is repeated, the last value wins.
    if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc)
      png = argv[++i];
    else if (std::strcmp(argv[i], "--style") == 0 && i + 1 < argc)
      style = argv[++i];
    else if (std::strcmp(argv[i], "--classic") == 0)
      classic = true;
    else
      return Usage();
  }
  try {
    Platform();  // starts the toolkit (headless when there is no display)
    if (!style.empty()) TStyleManager::SetStyle(style);
    // DrawCard reads this flag again for its title, which ends in ", classic" when theming is off.
    StyleServices().SetEnabled(!classic);
    TImageList images;
    // Matches the icon size passed to MakeIcon below; the two need to change together.
    images.SetSize(32, 32);
    TBitmap icon;
    MakeIcon(icon, 32);
    images.Add(icon);
    // A picture is written and the program ends here, before any form exists, which is why this
    // way needs no display.
    if (!png.empty()) {
      TBitmap card(kCardW, kCardH);
      DrawCard(card.Canvas(), Bounds(0, 0, kCardW, kCardH), images);
      // Drawing is finished and the canvas handed back before the bitmap is saved, as MakeIcon
      // does before its icon is added to the list.
      card.ReleaseCanvas();
      card.SaveToFile(png);
      return 0;
    }
    TForm form;
    form.SetCaption("Test card");
    form.SetClientSize(kCardW, kCardH);
    auto* view = new CardView(&form, images);
    view->SetParent(&form);
    view->SetBounds(0, 0, kCardW, kCardH);
    // Keeps the view filling the form. The pointer is captured by value and the form by reference,
    // which holds because the form is a local that lives until Run has returned.
    form.OnResize = [view, &form](TObject*) { view->SetBounds(0, 0, form.ClientWidth(), form.ClientHeight()); };
    Application().SetMainForm(&form);
    form.Show();
    Application().Run();
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ox_testcard: %s\n", e.what());
    return 1;
  }
}
