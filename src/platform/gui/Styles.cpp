// The style registry: the built-in palettes ("System" and the dark "Slate"), the styles the
// backend adds, the active style and the themes switch, with listeners told of every change.
#include "orvex/platform/gui/Styles.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>

#include "orvex/platform/core/Exception.h"

namespace ox {

namespace {

using Palette = std::array<TColor, kSystemColorCount>;

// Spreads nine base colours over the system palette. A slot's index is the low byte of its system
// colour constant, the same mapping that GetSystemColor and DeriveElementColors use to read it, so
// the three must agree.
Palette MakePalette(TColor face, TColor shadow, TColor light, TColor dark, TColor window,
                    TColor windowText, TColor highlight, TColor highlightText, TColor grayText) {
  Palette p{};
  p[clScrollBar & 0xFF] = BlendColors(face, light, 128);
  p[clBackground & 0xFF] = dark;
  p[clActiveCaption & 0xFF] = highlight;
  p[clInactiveCaption & 0xFF] = shadow;
  p[clMenu & 0xFF] = face;
  p[clWindow & 0xFF] = window;
  p[clWindowFrame & 0xFF] = dark;
  p[clMenuText & 0xFF] = windowText;
  p[clWindowText & 0xFF] = windowText;
  p[clCaptionText & 0xFF] = highlightText;
  p[clActiveBorder & 0xFF] = face;
  p[clInactiveBorder & 0xFF] = face;
  p[clAppWorkSpace & 0xFF] = shadow;
  p[clHighlight & 0xFF] = highlight;
  p[clHighlightText & 0xFF] = highlightText;
  p[clBtnFace & 0xFF] = face;
  p[clBtnShadow & 0xFF] = shadow;
  p[clGrayText & 0xFF] = grayText;
  p[clBtnText & 0xFF] = windowText;
  p[clInactiveCaptionText & 0xFF] = light;
  p[clBtnHighlight & 0xFF] = light;
  p[cl3DDkShadow & 0xFF] = dark;
  p[cl3DLight & 0xFF] = BlendColors(face, light, 128);
  p[clInfoText & 0xFF] = windowText;
  p[clInfoBk & 0xFF] = BlendColors(window, RGBColor(255, 240, 160), 160);
  p[25] = face;
  p[clHotLight & 0xFF] = highlight;
  p[clGradientActiveCaption & 0xFF] = BlendColors(highlight, light, 96);
  p[clGradientInactiveCaption & 0xFF] = BlendColors(shadow, light, 96);
  p[clMenuHighlight & 0xFF] = highlight;
  p[clMenuBar & 0xFF] = face;
  return p;
}

TVisualStyle MakeStyle(const String& name, const Palette& palette) {
  TVisualStyle s;
  s.Name = name;
  s.SystemColors = palette;
  // Must follow the palette assignment, because the element and font colours are computed from it.
  // Engine stays empty, which leaves the choice to the backend.
  s.DeriveElementColors();
  return s;
}

// The state behind both TStyleServices and TStyleManager. The constructor adds two styles and
// nothing here removes one, so active is an index that can be used without a check. Listener ids
// start at 1 and are not reused; the map is sorted by id, so listeners run in the order they were
// added.
struct Registry {
  std::deque<TVisualStyle> styles;  // deque: references handed out stay valid
  size_t active = 0;
  bool themes = true;
  int nextListener = 1;
  std::map<int, std::function<void()>> listeners;

  Registry() {
    // A light neutral palette until a backend supplies the platform's own.
    styles.push_back(MakeStyle("System", MakePalette(RGBColor(239, 239, 239), RGBColor(160, 160, 160),
                                                     clWhite, RGBColor(105, 105, 105), clWhite,
                                                     clBlack, RGBColor(48, 140, 198), clWhite,
                                                     RGBColor(120, 120, 120))));
    // A dark slate palette, drawn with the neutral engine.
    styles.push_back(MakeStyle("Slate", MakePalette(RGBColor(58, 62, 70), RGBColor(34, 37, 42),
                                                    RGBColor(88, 94, 104), RGBColor(20, 22, 25),
                                                    RGBColor(44, 47, 53), RGBColor(224, 226, 230),
                                                    RGBColor(214, 132, 38), RGBColor(20, 22, 25),
                                                    RGBColor(128, 132, 140))));
  }

  // Works on the listeners as they stood when the call began: one added by a listener meanwhile
  // waits for the next change.
  void Notify() {
    // Copy first: a listener may remove itself.
    auto copy = listeners;
    for (auto& [id, fn] : copy)
      if (fn) fn();
  }
};

// Never destroyed, so that listeners may unregister at any point of the program's end.
Registry& Reg() {
  // Built on the first call, so code that runs during static initialisation can already register
  // styles or listeners.
  static auto* r = new Registry;
  return *r;
}

// Folds a to z only, without the locale: "slate" matches "SLATE", while bytes outside that range,
// such as those of accented letters in UTF-8, must be equal.
bool SameTextAscii(const String& a, const String& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

TVisualStyle MakeVisualStyle(const String& name, TColor face, TColor shadow, TColor light, TColor dark,
                             TColor window, TColor windowText, TColor highlight, TColor highlightText,
                             TColor grayText) {
  // The result is a free-standing value; it can be chosen by name once it has been passed to
  // RegisterStyle.
  return MakeStyle(name, MakePalette(face, shadow, light, dark, window, windowText, highlight, highlightText, grayText));
}

// Writes every entry of StyleColors and FontColors, so colours set by hand must be assigned after
// this call or they are lost. It reads this style's own palette, not the active one, and therefore
// works on a style that is not registered. RegisterStyle does not call it.
void TVisualStyle::DeriveElementColors() {
  auto sys = [this](TColor c) { return SystemColors[c & 0xFF]; };
  // The enum value is the array index, so the order and number of the enumerators must match the
  // array sizes in the header.
  auto sc = [this](TStyleColor c) -> TColor& { return StyleColors[static_cast<size_t>(c)]; };
  TColor face = sys(clBtnFace), shadow = sys(clBtnShadow), window = sys(clWindow);
  TColor highlight = sys(clHighlight);
  sc(TStyleColor::scBorder) = shadow;
  sc(TStyleColor::scButtonDisabled) = face;
  // Focused and hot buttons are mixed from the face and the selection colour, the pressed one from
  // the face and the shadow.
  sc(TStyleColor::scButtonFocused) = BlendColors(face, highlight, 48);
  sc(TStyleColor::scButtonHot) = BlendColors(face, highlight, 64);
  sc(TStyleColor::scButtonNormal) = face;
  sc(TStyleColor::scButtonPressed) = BlendColors(face, shadow, 112);
  sc(TStyleColor::scEdit) = window;
  sc(TStyleColor::scEditDisabled) = face;
  sc(TStyleColor::scGenericBackground) = face;
  sc(TStyleColor::scGenericGradientBase) = BlendColors(face, sys(clBtnHighlight), 128);
  sc(TStyleColor::scGenericGradientEnd) = face;
  sc(TStyleColor::scGrid) = BlendColors(window, shadow, 144);
  sc(TStyleColor::scHeader) = face;
  sc(TStyleColor::scListBox) = window;
  sc(TStyleColor::scPanel) = face;
  sc(TStyleColor::scTreeView) = window;
  sc(TStyleColor::scWindow) = window;
  auto fc = [this](TStyleFont f) -> TColor& { return FontColors[static_cast<size_t>(f)]; };
  fc(TStyleFont::sfButtonTextNormal) = sys(clBtnText);
  fc(TStyleFont::sfButtonTextDisabled) = sys(clGrayText);
  fc(TStyleFont::sfHeaderSectionTextNormal) = sys(clBtnText);
  fc(TStyleFont::sfGridItemNormal) = sys(clWindowText);
  fc(TStyleFont::sfGridItemSelected) = sys(clHighlightText);
  fc(TStyleFont::sfPanelTextNormal) = sys(clBtnText);
  fc(TStyleFont::sfEditBoxTextNormal) = sys(clWindowText);
  fc(TStyleFont::sfWindowTextNormal) = sys(clWindowText);
}

// ---- TStyleServices ----

TStyleServices& StyleServices() {
  // The object has no data of its own; its methods read the shared registry, so TStyleManager's
  // changes show here at once.
  static TStyleServices services;
  return services;
}

bool TStyleServices::Enabled() const { return Reg().themes; }
void TStyleServices::SetEnabled(bool on) {
  // Setting the same value again does not notify, so a listener may repeat the current setting
  // without starting an endless round.
  if (on == Reg().themes) return;
  Reg().themes = on;
  Reg().Notify();
}
bool TStyleServices::IsCustomStyle() const { return Reg().active != 0; }
const String& TStyleServices::Name() const { return Active().Name; }
const TVisualStyle& TStyleServices::Active() const { return Reg().styles[Reg().active]; }

TColor TStyleServices::GetSystemColor(TColor color) const {
  if (!IsSystemColor(color)) {
    // Tested before the mask below, which would turn these special values into ordinary RGB
    // numbers.
    if (color == clNone || color == clDefault) return clBlack;
    // Drops the top byte, so the caller gets a plain RGB value.
    return color & 0x00FFFFFF;
  }
  size_t index = color & 0xFF;
  // An index past the palette has no meaning; the window colour is the least surprising stand-in.
  if (index >= static_cast<size_t>(kSystemColorCount)) index = clWindow & 0xFF;
  return Active().SystemColors[index];
}

TColor TStyleServices::GetStyleColor(TStyleColor color) const {
  return Active().StyleColors[static_cast<size_t>(color)];
}

TColor TStyleServices::GetStyleFontColor(TStyleFont font) const {
  return Active().FontColors[static_cast<size_t>(font)];
}

// ---- contrast ----

double RelativeLuminance(TColor color) {
  // Resolved first, so callers may pass constants such as clWindowText; the answer for those
  // changes with the active style.
  const TColor rgb = StyleServices().GetSystemColor(color);
  // Undoes the sRGB curve for one channel. Values up to 10 take the linear branch (10 / 255 =
  // 0.0392); 128 takes the power branch and gives about 0.216, well below half.
  auto channel = [](int v) {
    const double c = v / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  // The three weights add up to 1, so white gives 1. Green counts most and blue least.
  return 0.2126 * channel(GetRValue(rgb)) + 0.7152 * channel(GetGValue(rgb)) + 0.0722 * channel(GetBValue(rgb));
}

double ContrastRatio(TColor a, TColor b) {
  const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
  // The lighter colour goes on top, so the order of the arguments does not matter. The 0.05 also
  // keeps the divisor above zero for black: white on black is 1.05 / 0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TColor ReadableColor(TColor preferred, TColor background, double minRatio) {
  if (ContrastRatio(preferred, background) >= minRatio) return preferred;
  // These are system colour constants and are returned as such, not as RGB, so a caller that needs
  // channel values must resolve the result with GetSystemColor.
  for (TColor c : {clWindowText, clHighlightText, clBtnText})
    if (ContrastRatio(c, background) >= minRatio) return c;
  // May still fall short of a high minRatio. On RGB 128, 128, 128 black reaches about 5.3 and
  // white about 3.9, so black is returned; a tie also goes to black.
  return ContrastRatio(clBlack, background) >= ContrastRatio(clWhite, background) ? clBlack : clWhite;
}

// ---- TStyleManager ----

const String& TStyleManager::SystemStyleName() {
  static const String name = "System";
  return name;
}

std::vector<String> TStyleManager::StyleNames() {
  std::vector<String> names;
  for (auto& s : Reg().styles) names.push_back(s.Name);
  return names;
}

const String& TStyleManager::ActiveStyleName() { return StyleServices().Name(); }
bool TStyleManager::IsCustomStyleActive() { return StyleServices().IsCustomStyle(); }

// Returns whether the name is known, not whether anything changed: naming the active style gives
// true without a notification, and an unknown name leaves the active style as it was.
bool TStyleManager::TrySetStyle(const String& name) {
  auto& r = Reg();
  for (size_t i = 0; i < r.styles.size(); ++i) {
    if (SameTextAscii(r.styles[i].Name, name)) {
      if (i != r.active) {
        // Set before Notify, so listeners that ask StyleServices for colours get the new style's.
        r.active = i;
        r.Notify();
      }
      return true;
    }
  }
  return false;
}

void TStyleManager::SetStyle(const String& name) {
  if (!TrySetStyle(name)) throw EInvalidOperation("Style '" + name + "' not found");
}

void TStyleManager::RegisterStyle(const TVisualStyle& style, int position) {
  auto& r = Reg();
  for (size_t i = 0; i < r.styles.size(); ++i) {
    if (SameTextAscii(r.styles[i].Name, style.Name)) {
      // Replaced in its slot, so the order of the list and the active index stay valid and
      // position is ignored. The stored name takes the new spelling.
      r.styles[i] = style;
      // Replacing a style that is not active changes nothing on screen, so listeners are not
      // called.
      if (i == r.active) r.Notify();
      return;
    }
  }
  // A negative position means the end, and one past the end is cut back to it: with two styles, 5
  // becomes 2.
  size_t at = position < 0 ? r.styles.size() : std::min(static_cast<size_t>(position), r.styles.size());
  r.styles.insert(r.styles.begin() + static_cast<std::ptrdiff_t>(at), style);
  // active is an index, so inserting at or before it moves the active style up by one. With active
  // at 1, an insert at 1 makes it 2: the same style stays active and no notification is needed.
  if (at <= r.active && r.styles.size() > 1) ++r.active;
}

// Returns nullptr for an unknown name. The pointer refers to the registry's own entry, not a copy,
// so registering the same name again changes what it shows.
const TVisualStyle* TStyleManager::FindStyle(const String& name) {
  for (auto& s : Reg().styles)
    if (SameTextAscii(s.Name, name)) return &s;
  return nullptr;
}

// The listener is not called on registration; a caller that needs the current style must read it
// itself.
int TStyleManager::AddChangeListener(std::function<void()> listener) {
  int id = Reg().nextListener++;
  Reg().listeners[id] = std::move(listener);
  return id;
}

// An id that is unknown or already removed is ignored.
void TStyleManager::RemoveChangeListener(int id) { Reg().listeners.erase(id); }

}  // namespace ox
