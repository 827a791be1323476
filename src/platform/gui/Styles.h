// Visual styles chosen by name: each is a palette of system colours plus the element and font
// colours that controls ask for, and the toolkit style engine that draws its widgets. "System"
// is the platform's own look (its palette is taken from the windowing backend when one starts);
// the backend adds each of its own styles in its standard palette; "Slate" is a dark palette
// drawn with the backend's neutral engine. Whether themed drawing is on at all is a separate
// switch (TStyleServices::Enabled).
#pragma once
#include <array>
#include <functional>
#include <vector>

#include "orvex/platform/gui/Graphics.h"

namespace ox {

// Colours of styled elements, for controls that draw parts themselves.
enum class TStyleColor {
  scBorder, scButtonDisabled, scButtonFocused, scButtonHot, scButtonNormal, scButtonPressed,
  scEdit, scEditDisabled, scGenericBackground, scGenericGradientBase, scGenericGradientEnd, scGrid,
  scHeader, scListBox, scPanel, scTreeView, scWindow
};
inline constexpr int kStyleColorCount = 17;

enum class TStyleFont {
  sfButtonTextNormal, sfButtonTextDisabled, sfHeaderSectionTextNormal, sfGridItemNormal,
  sfGridItemSelected, sfPanelTextNormal, sfEditBoxTextNormal, sfWindowTextNormal
};
inline constexpr int kStyleFontCount = 8;

struct TVisualStyle {
  String Name;
  std::array<TColor, kSystemColorCount> SystemColors{};  // RGB per system-colour index
  std::array<TColor, kStyleColorCount> StyleColors{};
  std::array<TColor, kStyleFontCount> FontColors{};
  // The toolkit's style engine by name ("Fusion"); empty for the backend's choice.
  String Engine;
  // Fills StyleColors and FontColors from SystemColors, for styles that give only a palette.
  void DeriveElementColors();
};

// A style from nine base colours, the rest of the palette and the element colours derived from
// them: button face, shadow, highlight (light edge), dark shadow, window, window text, selection,
// selected text and greyed text.
TVisualStyle MakeVisualStyle(const String& name, TColor face, TColor shadow, TColor light, TColor dark,
                             TColor window, TColor windowText, TColor highlight, TColor highlightText,
                             TColor grayText);

// The active style as drawing code sees it.
class TStyleServices {
 public:
  // Themed drawing of elements (header items, check boxes, buttons ...); off gives the flat
  // classic look drawn with plain lines and fills.
  bool Enabled() const;
  void SetEnabled(bool on);
  // True when a style other than "System" is active.
  bool IsCustomStyle() const;
  const String& Name() const;
  // System colours resolve through the palette; RGB colours come back unchanged; clNone and
  // clDefault give black.
  TColor GetSystemColor(TColor color) const;
  TColor GetStyleColor(TStyleColor color) const;
  TColor GetStyleFontColor(TStyleFont font) const;
  const TVisualStyle& Active() const;
};
TStyleServices& StyleServices();

// Relative luminance (WCAG 2) of a colour, 0 for black to 1 for white; system colours resolve
// through the active style.
double RelativeLuminance(TColor color);
// Contrast ratio (WCAG 2) of two colours, from 1 (the same) to 21 (black on white).
double ContrastRatio(TColor a, TColor b);
// A colour to draw on `background` that reaches `minRatio` against it: `preferred` when it does,
// else the first of the active style's text colours (window, selected, button text) that does,
// else black or white, whichever contrasts more (one of them always reaches 4.5). Text wants
// 4.5, frames and marks 3.
TColor ReadableColor(TColor preferred, TColor background, double minRatio = 4.5);

class TStyleManager {
 public:
  static const String& SystemStyleName();  // "System"
  static std::vector<String> StyleNames();
  static const String& ActiveStyleName();
  static bool IsCustomStyleActive();
  // Raises EInvalidOperation "Style 'Name' not found" for an unknown name (compared without case).
  static void SetStyle(const String& name);
  static bool TrySetStyle(const String& name);
  // Adds a style (at `position` in the list, the end for -1) or replaces the one of the same
  // name in its place; the active style is re-read when replaced.
  static void RegisterStyle(const TVisualStyle& style, int position = -1);
  static const TVisualStyle* FindStyle(const String& name);

  // Called after the active style or the themes switch changed; returns an id for removal.
  static int AddChangeListener(std::function<void()> listener);
  static void RemoveChangeListener(int id);
};

}  // namespace ox
