// The calculator: TCalculatorEngineOx is its arithmetic (display text, the status of the number
// being typed, the pending operator and the stored operand), TCalculatorOx the 233 x 154 panel
// with a display and 23 buttons that feeds keys to it, and TPopupCalculatorFormOx the drop-down
// around it (Return or "Ok" closes it accepting the value, Esc or "Cancel" without).
//
// The display never shows a value it cannot read back: a division by zero, 1/x of 0, the square
// root of a negative number and any result that overflows show "Error", which only "C" and Esc
// leave. Values are written with 15 significant digits, an upper-case "E" for the exponent form
// (1E16), and the decimal separator they are read back with.
#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "orvex/platform/gui/PopupWindow.h"

namespace ox {

class TCalculatorEngineOx {
 public:
  // Status: 0 ready for a new number, 1 a number being typed, 2 error.
  static constexpr int kReady = 0, kEntering = 1, kError = 2;
  // Keys besides the characters: Backspace, Return and Esc as their control characters.
  static constexpr char32_t kBackspace = 8, kReturn = 13, kEscape = 27;

  explicit TCalculatorEngineOx(String decimalSeparator = ".");

  // One key, already upper-cased: digits, "," or ".", + - * / = %, "I" (negate), "R" (1/x),
  // "S" (square root), "C", "A" (Cancel: no effect), Backspace, Return (as "="), Esc (as "C").
  void ProcessKey(char32_t key);
  const String& DisplayText() const { return display_; }
  // 0 in the error state.
  double DisplayValue() const;
  // Shows a value (the error state for one that is not finite).
  void SetDisplayValue(double value);
  int Status() const { return status_; }
  bool InError() const { return status_ == kError; }
  char32_t PendingOperator() const { return pending_; }
  double Operand() const { return operand_; }
  // True while a number is typed after + - * /: Return then computes (the button reads "=");
  // otherwise it reads "Ok" and a pop-up closes on it.
  bool EqualsComputes() const;
  String EqualsCaption() const { return EqualsComputes() ? String("=") : okText_; }
  // The texts shown for the error state and on the equals button when it closes.
  void SetTexts(const String& errorText, const String& okText);
  // Back to 0 with nothing pending.
  void Clear();
  // Takes a pasted text (trimmed) as the value; false (and nothing changes) when it is not a
  // finite number.
  bool PasteText(const String& text);
  const String& DecimalSeparator() const { return separator_; }

  // The general format with 15 significant digits: fixed notation for 1E-5 <= |v| < 1E15,
  // exponent form otherwise; trailing zeros dropped.
  static String FormatValue(double value, const String& decimalSeparator);
  // Reads what FormatValue writes (and "." as the separator too); nothing when it is no number.
  static std::optional<double> ParseValue(const String& text, const String& decimalSeparator);

 private:
  void StartNumber();
  void Fail();
  bool HasSeparator() const;

  String separator_;
  String errorText_ = "Error";
  String okText_ = "Ok";
  String display_ = "0";
  int status_ = kReady;
  char32_t pending_ = U'=';
  double operand_ = 0;
};

// The calculator panel. Buttons and keys go to ProcessKey: lower-case letters are upper-cased,
// OnProcessKey may change the key or swallow it (0), then DefaultProcessKey runs it.
class TCalculatorOx : public TCustomControl {
 public:
  OX_CLASS_NAME(TCalculatorOx)
  explicit TCalculatorOx(TComponent* owner = nullptr);
  ~TCalculatorOx() override;

  static constexpr int kWidth = 233, kHeight = 154;

  struct Button {
    String Caption;
    char32_t Key;
    TRect Bounds;
    bool Red;  // operators, "Ok", "<-", "C" and "Cancel"; the others are blue
  };
  const std::vector<Button>& Buttons() const { return buttons_; }
  // The display strip's text area.
  TRect DisplayRect() const;

  void ProcessKey(char32_t key);
  void DefaultProcessKey(char32_t key);
  TCalculatorEngineOx& Engine() { return engine_; }
  const String& DisplayText() const { return engine_.DisplayText(); }
  double DisplayValue() const { return engine_.DisplayValue(); }
  void SetDisplayValue(double value);
  bool Flat() const { return flat_; }
  void SetFlat(bool on);

  std::function<void(TObject*, char32_t& key)> OnProcessKey;
  // The pop-up's say before a key runs: true keeps the key from the calculator.
  std::function<bool(char32_t key)> BeforeKey;

 protected:
  void Paint(TCanvas& canvas, const TRect& updateRect) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;

 public:
  // Keys from the calculator's own window or handed on by the pop-up that holds it.
  void KeyDown(Word& key, TShiftState shift) override;
  void KeyPress(char32_t& key) override;

 private:
  void Guarded(const std::function<void()>& fn);
  TCalculatorEngineOx engine_;
  std::vector<Button> buttons_;
  int pressed_ = -1;
  bool flat_ = true;
};

// The calculator as a drop-down. SetValue clears it first; Value is empty in the error state,
// so accepting then changes nothing.
class TPopupCalculatorFormOx : public TPopupWindow {
 public:
  OX_CLASS_NAME(TPopupCalculatorFormOx)
  explicit TPopupCalculatorFormOx(TComponent* owner = nullptr);
  ~TPopupCalculatorFormOx() override;

  TCalculatorOx& Calculator() { return *calculator_; }
  void SetValue(double value);
  std::optional<double> Value() const;
  // Shows it at a screen point (its top left).
  void Open(TPoint at);
  bool IsOpen() const { return open_; }
  void CloseUp(bool accept);
  std::function<void(TPopupCalculatorFormOx*, bool accept)> OnCloseUp;

 protected:
  void KeyDown(Word& key, TShiftState shift) override;
  void KeyPress(char32_t& key) override;
  void Paint(TCanvas& canvas, const TRect& updateRect) override;

 private:
  bool CloseKey(char32_t key);
  TCalculatorOx* calculator_ = nullptr;
  bool open_ = false;
};

}  // namespace ox
