/*
 * A calculator that works key by key, the panel that draws it, and a pop-up around that panel. A
 * click or key press goes through the panel's ProcessKey, where a handler may change it and the
 * pop-up may take it to close; what is left runs in the engine. The engine's display text is also
 * its accumulator: an operator reads the number back from the text and writes the result there.
 * After a key the panel refreshes the caption of its last button, since the engine's state decides
 * whether Return computes or closes.
 */
#include "orvex/editors/CalculatorOx.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "orvex/platform/core/FormatSettings.h"
#include "orvex/platform/core/LanguageConsts.h"
#include "orvex/platform/gui/Application.h"
#include "orvex/platform/gui/Canvas.h"
#include "orvex/platform/gui/Clipboard.h"
#include "orvex/platform/gui/Platform.h"

namespace ox {

namespace {

// Limits the length of the typed text less its sign, so the separator takes up one of the places.
// Fifteen decimal digits are what a double carries without loss.
constexpr std::size_t kMaxDigits = 15;

bool IsBinary(char32_t op) { return op == U'+' || op == U'-' || op == U'*' || op == U'/'; }

// Looks for "." and so has to run before the separator is swapped in. Text without a point is
// returned as it is, or "100" would shrink to "1"; "2.500" gives "2.5" and "2.000" gives "2".
String StripZeros(String s) {
  const auto dot = s.find('.');
  if (dot == String::npos) return s;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

}  // namespace

// ---- engine ----

TCalculatorEngineOx::TCalculatorEngineOx(String decimalSeparator)
    : separator_(decimalSeparator.empty() ? String(".") : std::move(decimalSeparator)) {}

// The first print finds the decimal exponent after rounding to 15 digits, and that exponent helps
// pick the notation. For 1234.5 it is 3, so 14 - 3 = 11 decimals are printed and the zeros
// stripped to "1234.5". 999999999999999.9 rounds up to exponent 15 and comes out as "1E15".
String TCalculatorEngineOx::FormatValue(double value, const String& sep) {
  if (value == 0) return "0";  // negative zero included
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", value);
  const String sci = buf;
  const auto e = sci.find('e');
  const int exponent = std::atoi(sci.c_str() + e + 1);
  String out;
  if (exponent >= 15 || std::fabs(value) < 1e-5) {
    out = StripZeros(sci.substr(0, e)) + "E" + std::to_string(exponent);
  } else {
    std::snprintf(buf, sizeof buf, "%.*f", std::max(0, 14 - exponent), value);
    out = StripZeros(buf);
  }
  if (sep != ".")
    if (const auto dot = out.find('.'); dot != String::npos) out.replace(dot, 1, sep);
  return out;
}

// Turns the first separator into "." and reads the text with from_chars, which ignores the locale
// but takes no leading "+", hence the skip. The whole text must be used up, so "12x" is no number,
// while "5." reads as 5 and lets a half-typed number be evaluated.
std::optional<double> TCalculatorEngineOx::ParseValue(const String& text, const String& sep) {
  String s = text;
  if (sep != ".")
    if (const auto at = s.find(sep); at != String::npos) s.replace(at, sep.size(), ".");
  if (s.empty()) return std::nullopt;
  const char* first = s.data();
  if (*first == '+') ++first;
  double v = 0;
  const auto [end, ec] = std::from_chars(first, s.data() + s.size(), v);
  // from_chars also reads "inf" and "nan", which the finite test turns away.
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Reads the text shown rather than a stored double, so a calculation goes on from the 15 digits on
// display: 1 / 3 shows 0.333333333333333, and that times 3 gives 0.999999999999999. Text that does
// not parse counts as 0.
double TCalculatorEngineOx::DisplayValue() const {
  if (status_ == kError) return 0;
  return ParseValue(display_, separator_).value_or(0);
}

// Leaves status_ alone for a finite value, so callers decide whether the new text counts as typed
// or as a result.
void TCalculatorEngineOx::SetDisplayValue(double value) {
  if (!std::isfinite(value)) return Fail();
  display_ = FormatValue(value, separator_);
}

void TCalculatorEngineOx::Fail() {
  status_ = kError;
  display_ = errorText_;
}

void TCalculatorEngineOx::Clear() {
  status_ = kReady;
  display_ = "0";
  pending_ = U'=';
  operand_ = 0;
}

bool TCalculatorEngineOx::EqualsComputes() const {
  // Whatever the operand: "0 - 3" then Return computes -3 rather than closing with 3.
  return status_ == kEntering && IsBinary(pending_);
}

void TCalculatorEngineOx::SetTexts(const String& errorText, const String& okText) {
  if (status_ == kError) display_ = errorText;
  errorText_ = errorText;
  okText_ = okText;
}

bool TCalculatorEngineOx::HasSeparator() const { return display_.find(separator_) != String::npos; }

// The first key after a result or an operator drops the old display; later keys find kEntering and
// add to the number.
void TCalculatorEngineOx::StartNumber() {
  if (status_ != kReady) return;
  status_ = kEntering;
  display_ = "0";
}

// A text that does not parse leaves the state as it was. A pasted number counts as typed, so 5,
// "+", paste 3, "=" gives 8.
bool TCalculatorEngineOx::PasteText(const String& text) {
  if (status_ == kError) return false;
  const auto b = text.find_first_not_of(" \t\r\n"), e = text.find_last_not_of(" \t\r\n");
  if (b == String::npos) return false;
  const std::optional<double> v = ParseValue(text.substr(b, e - b + 1), separator_);
  if (!v) return false;
  SetDisplayValue(*v);
  status_ = kEntering;
  return true;
}

// Operators run left to right without precedence: 2 + 3 * 4 = gives 20, since "*" first completes
// the 5. status_ tells whether there is a typed number to combine; pending_ and operand_ hold the
// left side.
void TCalculatorEngineOx::ProcessKey(char32_t key) {
  if (key == kEscape) key = U'C';
  if (key == kReturn) key = U'=';
  if (status_ == kError && key != U'C') return;
  switch (key) {
    case U'.':
    case U',':
      StartNumber();
      if (!HasSeparator() && display_.size() < kMaxDigits + (display_[0] == '-' ? 1 : 0)) display_ += separator_;
      return;
    case U'0': case U'1': case U'2': case U'3': case U'4':
    case U'5': case U'6': case U'7': case U'8': case U'9': {
      StartNumber();
      if (display_ == "0") display_.clear();
      // A pasted number may be in exponent form while it still counts as being typed; a digit
      // added to "1E16" would change its exponent.
      if (display_.find('E') != String::npos) return;
      const std::size_t limit = kMaxDigits + (!display_.empty() && display_[0] == '-' ? 1 : 0);
      if (display_.size() < limit) display_ += static_cast<char>(key);
      return;
    }
    case kBackspace:
      StartNumber();
      // Removing the last digit leaves "0" rather than an empty text or a lone "-".
      if (display_.size() == 1 || (display_.size() == 2 && display_[0] == '-'))
        display_ = "0";
      else
        display_.pop_back();
      return;
    case U'+': case U'-': case U'*': case U'/': case U'=': case U'%': {
      // Without a number typed since the last operator there is nothing to combine, so in "5 + * 3
      // =" the "*" just replaces the "+" and the result is 15.
      if (status_ == kEntering) {
        // Set before the calculation, because Fail below must have the last word on status_.
        status_ = kReady;
        double r = DisplayValue();
        // After + or - a percentage is taken of the left operand: 200 + 10 % makes r 20, and the
        // switch below gives 220. After * or / it is a plain hundredth: 200 * 10 % is 200 * 0.1 =
        // 20.
        if (key == U'%') {
          if (pending_ == U'*' || pending_ == U'/')
            r = r / 100;
          else if (pending_ == U'+' || pending_ == U'-')
            r = operand_ * r / 100;
        }
        switch (pending_) {
          case U'*': r = operand_ * r; break;
          case U'+': r = operand_ + r; break;
          case U'-': r = operand_ - r; break;
          case U'/':
            if (r == 0) return Fail();
            r = operand_ / r;
            break;
          default: break;
        }
        SetDisplayValue(r);
        if (status_ == kError) return;
      }
      pending_ = key;
      operand_ = DisplayValue();
      return;
    }
    case U'I':
      // Edits the sign in the text, which keeps a half-typed number such as "0." intact. A lone
      // zero takes no sign.
      if (display_[0] == '-')
        display_.erase(0, 1);
      else if (DisplayValue() != 0 || status_ == kEntering)
        display_.insert(0, "-");
      if (display_ == "-0") display_ = "0";
      return;
    case U'R': {
      const double v = DisplayValue();
      // Must come before the checks, since a later kReady would wipe out the error that Fail sets.
      status_ = kReady;
      if (v == 0) return Fail();
      SetDisplayValue(1 / v);
      return;
    }
    case U'S': {
      const double v = DisplayValue();
      status_ = kReady;
      if (v < 0) return Fail();
      SetDisplayValue(std::sqrt(v));
      return;
    }
    case U'C': Clear(); return;
    default: return;  // "A" (Cancel) and anything else
  }
}

// ---- the panel ----

TCalculatorOx::TCalculatorOx(TComponent* owner)
    : TCustomControl(owner), engine_(FormatSettings().DecimalSeparator) {
  SetBounds(0, 0, kWidth, kHeight);
  SetColor(clBtnFace);
  engine_.SetTexts(OrvexLanguageConsts().Calculator_Error(), OrvexLanguageConsts().Calculator_Ok());
  // Five columns of 43 with gaps of 2 between margins of 5; the display strip above five rows.
  auto cell = [](int col, int row, int span = 1) {
    const int x = 5 + col * 45, y = 32 + row * 24;
    return TRect{x, y, x + span * 43 + (span - 1) * 2, y + 22};
  };
  // The equals button must stay last: its caption is refreshed through buttons_.back().
  buttons_ = {
      {"<-", TCalculatorEngineOx::kBackspace, cell(0, 0), true}, {"C", U'C', cell(1, 0), true},
      {OrvexLanguageConsts().CancelButtonOx(), U'A', cell(2, 0, 2), true},   {"sqrt", U'S', cell(4, 0), false},
      {"7", U'7', cell(0, 1), false},          {"8", U'8', cell(1, 1), false},
      {"9", U'9', cell(2, 1), false},          {"/", U'/', cell(3, 1), true},
      {"%", U'%', cell(4, 1), false},          {"4", U'4', cell(0, 2), false},
      {"5", U'5', cell(1, 2), false},          {"6", U'6', cell(2, 2), false},
      {"*", U'*', cell(3, 2), true},           {"1/x", U'R', cell(4, 2), false},
      {"1", U'1', cell(0, 3), false},          {"2", U'2', cell(1, 3), false},
      {"3", U'3', cell(2, 3), false},          {"-", U'-', cell(3, 3), true},
      {"+/-", U'I', cell(4, 3), false},        {"0", U'0', cell(0, 4), false},
      {".", U'.', cell(1, 4), false},          {"+", U'+', cell(2, 4), true},
      {engine_.EqualsCaption(), U'=', cell(3, 4, 2), true},
  };
}

TCalculatorOx::~TCalculatorOx() = default;

TRect TCalculatorOx::DisplayRect() const { return TRect{5, 4, kWidth - 5, 28}; }

// Hands an exception, including one from a user handler, to the application instead of letting it
// leave the input event.
void TCalculatorOx::Guarded(const std::function<void()>& fn) {
  try {
    fn();
  } catch (...) {
    Application().HandleException(this);
  }
}

// OnProcessKey gets the key by reference and runs first, so BeforeKey and the engine see the
// changed key; 0 ends it here. DefaultProcessKey runs a key without passing these hooks.
void TCalculatorOx::ProcessKey(char32_t key) {
  if (key >= U'a' && key <= U'z') key = key - U'a' + U'A';
  if (OnProcessKey) OnProcessKey(this, key);
  if (key == 0) return;
  if (BeforeKey && BeforeKey(key)) return;
  DefaultProcessKey(key);
}

void TCalculatorOx::DefaultProcessKey(char32_t key) {
  engine_.ProcessKey(key);
  // The "=" button says whether Return computes or closes.
  buttons_.back().Caption = engine_.EqualsCaption();
  Invalidate();
}

// Clearing first drops an error and a pending operator, which could otherwise combine with the new
// value.
void TCalculatorOx::SetDisplayValue(double value) {
  engine_.Clear();
  engine_.SetDisplayValue(value);
  buttons_.back().Caption = engine_.EqualsCaption();
  Invalidate();
}

void TCalculatorOx::SetFlat(bool on) {
  if (on == flat_) return;
  flat_ = on;
  Invalidate();
}

void TCalculatorOx::Paint(TCanvas& canvas, const TRect&) {
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(clBtnFace);
  canvas.FillRect(ClientRect());
  const TRect d = DisplayRect();
  canvas.Brush().SetColor(clWindow);
  canvas.FillRect(d);
  canvas.Brush().SetColor(clBtnShadow);
  canvas.FrameRect(d);
  canvas.Font().Assign(Font());
  canvas.Font().SetColor(clWindowText);
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  canvas.TextRect(TRect{d.Left + 3, d.Top, d.Right - 4, d.Bottom}, engine_.DisplayText(),
                  TTextFormat{TTextFormatFlag::tfRight, TTextFormatFlag::tfVerticalCenter, TTextFormatFlag::tfSingleLine});
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    const Button& b = buttons_[i];
    TThemedState st;
    if (static_cast<int>(i) == pressed_) st += TThemedStateItem::tsPressed;
    if (flat_) {
      canvas.Brush().SetStyle(TBrushStyle::bsSolid);
      canvas.Brush().SetColor(static_cast<int>(i) == pressed_ ? clBtnShadow : clBtnFace);
      canvas.FillRect(b.Bounds);
      canvas.Brush().SetColor(clBtnShadow);
      canvas.FrameRect(b.Bounds);
    } else {
      canvas.DrawThemeElement(TThemedElement::tePushButton, st, b.Bounds);
    }
    // TColor keeps red in the low byte, so 0x0000C0 is the red and 0xC00000 the blue.
    canvas.Font().SetColor(b.Red ? TColor(0x0000C0) : TColor(0xC00000));
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    canvas.TextRect(b.Bounds, b.Caption,
                    TTextFormat{TTextFormatFlag::tfCenter, TTextFormatFlag::tfVerticalCenter, TTextFormatFlag::tfSingleLine});
  }
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
}

void TCalculatorOx::MouseDown(TMouseButton button, TShiftState, int x, int y) {
  if (button != TMouseButton::mbLeft) return;
  pressed_ = -1;
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    const TRect& r = buttons_[i].Bounds;
    if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) pressed_ = static_cast<int>(i);
  }
  Invalidate();
}

void TCalculatorOx::MouseUp(TMouseButton button, TShiftState, int x, int y) {
  if (button != TMouseButton::mbLeft || pressed_ < 0) return;
  // A copy, because running the key rewrites a caption in buttons_.
  const Button b = buttons_[static_cast<std::size_t>(pressed_)];
  // Reset before the key runs, so a handler that throws leaves no button drawn as pressed.
  pressed_ = -1;
  Invalidate();
  if (x >= b.Bounds.Left && x < b.Bounds.Right && y >= b.Bounds.Top && y < b.Bounds.Bottom)
    Guarded([&] { ProcessKey(b.Key); });
}

// Steps the number past the key hooks and keeps the status and the pending operator: after 5 + 3
// one notch up shows 4, and "=" then gives 9. An error blocks the step, yet the wheel still counts
// as handled.
bool TCalculatorOx::DoMouseWheel(TShiftState, int wheelDelta, TPoint) {
  if (engine_.InError() || wheelDelta == 0) return true;
  Guarded([&] {
    engine_.SetDisplayValue(engine_.DisplayValue() + (wheelDelta > 0 ? 1 : -1));
    Invalidate();
  });
  return true;
}

void TCalculatorOx::KeyDown(Word& key, TShiftState shift) {
  const bool ctrl = shift.Contains(TShiftStateItem::ssCtrl);
  Guarded([&] {
    if (ctrl && key == 'C') {
      Clipboard().SetAsText(engine_.DisplayText());
    } else if (ctrl && key == 'V') {
      // Only a number is taken: anything else would bypass the digit limit and the syntax.
      if (!engine_.PasteText(Clipboard().AsText())) Platform().Beep();
      buttons_.back().Caption = engine_.EqualsCaption();
      Invalidate();
    } else if (key == VK_DELETE) {
      ProcessKey(U'C');
    } else if (key == VK_BACK) {
      ProcessKey(TCalculatorEngineOx::kBackspace);
    } else if (key == VK_RETURN) {
      ProcessKey(TCalculatorEngineOx::kReturn);
    } else if (key == VK_ESCAPE) {
      ProcessKey(TCalculatorEngineOx::kEscape);
    } else {
      return;
    }
    key = 0;
  });
}

void TCalculatorOx::KeyPress(char32_t& key) {
  // Control characters came as keys (KeyDown).
  if (key < 0x20) return;
  const char32_t k = key;
  // Cleared before the call, so the key counts as used even if a handler throws.
  key = 0;
  Guarded([&] { ProcessKey(k); });
}

// ---- the pop-up ----

TPopupCalculatorFormOx::TPopupCalculatorFormOx(TComponent* owner) : TPopupWindow(owner) {
  SetGrabsInput(true);
  // The 4 extra pixels make a border of 2 on each side, filled by Paint.
  SetBounds(0, 0, TCalculatorOx::kWidth + 4, TCalculatorOx::kHeight + 4);
  calculator_ = new TCalculatorOx(this);
  calculator_->SetParent(this);
  calculator_->SetBounds(2, 2, TCalculatorOx::kWidth, TCalculatorOx::kHeight);
  calculator_->BeforeKey = [this](char32_t key) { return CloseKey(key); };
  OnDismissed = [this](TPopupWindow*) { CloseUp(false); };
}

TPopupCalculatorFormOx::~TPopupCalculatorFormOx() = default;

void TPopupCalculatorFormOx::SetValue(double value) { calculator_->SetDisplayValue(value); }

std::optional<double> TPopupCalculatorFormOx::Value() const {
  if (calculator_->Engine().InError()) return std::nullopt;
  return calculator_->DisplayValue();
}

void TPopupCalculatorFormOx::Open(TPoint at) {
  open_ = true;
  Popup(Bounds(at.X, at.Y, Width(), Height()));
}

// open_ is cleared before anything else, so a second call, for instance from OnDismissed, returns
// at once and OnCloseUp runs at most once per Open.
void TPopupCalculatorFormOx::CloseUp(bool accept) {
  if (!open_) return;
  open_ = false;
  if (Visible()) Hide();
  if (OnCloseUp) OnCloseUp(this, accept);
}

// Returning true keeps the key from the engine. For 0 - 3 the first Return computes -3 and makes
// the engine ready, so the second one closes and accepts. Esc, which clears a calculator standing
// alone, cancels here.
bool TPopupCalculatorFormOx::CloseKey(char32_t key) {
  if (!open_) return false;
  if (key == TCalculatorEngineOx::kEscape || key == U'A') {
    CloseUp(false);
    return true;
  }
  // Return and "=" compute while the button reads "="; reading "Ok" they close accepting.
  if ((key == TCalculatorEngineOx::kReturn || key == U'=') && !calculator_->Engine().EqualsComputes()) {
    CloseUp(true);
    return true;
  }
  return false;
}

void TPopupCalculatorFormOx::KeyDown(Word& key, TShiftState shift) {
  // The pop-up holds the keys; the calculator inside sees them first.
  calculator_->KeyDown(key, shift);
  if (key != 0) TPopupWindow::KeyDown(key, shift);
}

void TPopupCalculatorFormOx::KeyPress(char32_t& key) { calculator_->KeyPress(key); }

void TPopupCalculatorFormOx::Paint(TCanvas& canvas, const TRect&) {
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(clBtnShadow);
  canvas.FillRect(ClientRect());
}

}  // namespace ox
