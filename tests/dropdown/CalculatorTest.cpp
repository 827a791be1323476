// The calculator: key sequences against the display, the status and the equals button's caption
// (results, percent, the 15-digit limit, the exponent form, a decimal comma, the error state and
// what leaves it), pasting, the panel's key path and the pop-up's accept rules.
#include <gtest/gtest.h>

#include "kit/FakePlatform.h"
#include "orvex/editors/CalculatorOx.h"
#include "orvex/platform/gui/Application.h"
#include "orvex/platform/gui/Clipboard.h"

namespace ox {
namespace {

// Keys as characters; '<' is Backspace, '\r' Return, '\x1b' Esc.
void Keys(TCalculatorEngineOx& c, std::string_view keys) {
  // Each char is widened to a code of its own, so the strings must hold plain ASCII: a multi-byte
  // character would reach ProcessKey as separate, meaningless codes.
  for (char k : keys) c.ProcessKey(k == '<' ? TCalculatorEngineOx::kBackspace : static_cast<char32_t>(k));
}

// In the rows the status is 0 after a result, an operator or a reset, 1 while a number is being
// typed and 2 in the error state. Operators apply from left to right without precedence, so 2+3*4=
// gives (2+3)*4 = 20. Percent takes its share of the left operand in a sum, 200+10% = 200+20, and
// a plain hundredth in a product, 50*10% = 50*0.1.
TEST(CalculatorEngine, KeySequences) {
  struct Case {
    const char* keys;
    // 1E14 has 15 digits and is written out; 1E15 would need 16 and switches to the exponent form.
    // The product 99999989990000001 is rounded to 15 digits and loses its trailing zeros, which
    // leaves 9.999998999E16.
    const char* display;
    int status;
    const char* equals;
  } cases[] = {
      {"2+3=", "5", 0, "Ok"},
      {"2+3\r", "5", 0, "Ok"},
      {"200+10%", "220", 0, "Ok"},
      {"50*10%", "5", 0, "Ok"},
      {"50%", "50", 0, "Ok"},  // nothing pending: unchanged
      {"1/0=", "Error", 2, "Ok"},
      {"1/0=7+", "Error", 2, "Ok"},
      {"1/0=C", "0", 0, "Ok"},
      {"1/0=\x1b", "0", 0, "Ok"},
      {"1234567890123456", "123456789012345", 1, "Ok"},
      {"1234567890123456I7", "-123456789012345", 1, "Ok"},
      {"1..5", "1.5", 1, "Ok"},
      {"5I<", "0", 1, "Ok"},
      {"05", "5", 1, "Ok"},
      {"12<", "1", 1, "Ok"},
      {"1/3=", "0.333333333333333", 0, "Ok"},
      {"4S", "2", 0, "Ok"},
      {"4IS", "Error", 2, "Ok"},
      {"0R", "Error", 2, "Ok"},
      {"4R", "0.25", 0, "Ok"},
      {"100000*1000000000=", "100000000000000", 0, "Ok"},
      {"1000000*1000000000=", "1E15", 0, "Ok"},
      {"9999999999*9999999=", "9.999998999E16", 0, "Ok"},
      {"1/100000=", "0.00001", 0, "Ok"},
      {"1/1000000=", "1E-6", 0, "Ok"},
      {"1000000*1000000000=5", "5", 1, "Ok"},  // a result in exponent form is replaced by typing
      // The equals button reads "=" after + - * / while a number is typed, whatever the operand.
      {"2+3", "3", 1, "="},
      {"2+", "2", 0, "Ok"},
      {"0-3", "3", 1, "="},
      {"0-3=", "-3", 0, "Ok"},
      {"0*3=", "0", 0, "Ok"},
      {"I5", "5", 1, "Ok"},  // 0 negated stays 0: no "-05"
      {"2+3*4=", "20", 0, "Ok"},
      {"7A", "7", 1, "Ok"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // A new engine for each row keeps a pending operator or an error from reaching the next one.
    TCalculatorEngineOx calc;
    Keys(calc, c.keys);
    EXPECT_EQ(calc.DisplayText(), c.display);
    EXPECT_EQ(calc.Status(), c.status);
    EXPECT_EQ(calc.EqualsCaption(), c.equals);
  }
}

TEST(CalculatorEngine, OverflowIsAnErrorAndTheErrorYieldsZero) {
  TCalculatorEngineOx calc;
  ASSERT_TRUE(calc.PasteText("1E308"));
  EXPECT_EQ(calc.DisplayText(), "1E308");
  // 1E309 is beyond the range of a double, whose largest value is about 1.8E308.
  Keys(calc, "*10=");
  EXPECT_EQ(calc.DisplayText(), "Error");
  EXPECT_TRUE(calc.InError());
  // The value alone cannot tell an error from a real zero; InError can.
  EXPECT_EQ(calc.DisplayValue(), 0);
  EXPECT_FALSE(calc.PasteText("5"));  // blocked like every key but C
  Keys(calc, "C");
  EXPECT_FALSE(calc.InError());
}

// An engine built with a comma still takes the point key as its separator, so 1,5+1.25 adds up,
// but it writes only the comma.
TEST(CalculatorEngine, ADecimalCommaIsWrittenAndReadBackAlike) {
  TCalculatorEngineOx calc(",");
  Keys(calc, "1,5+1.25=");
  EXPECT_EQ(calc.DisplayText(), "2,75");
  EXPECT_DOUBLE_EQ(calc.DisplayValue(), 2.75);
  // Without a C first, the operator takes the shown result as its left operand: 2.75/4 = 0.6875.
  Keys(calc, "/4=");
  EXPECT_EQ(calc.DisplayText(), "0,6875");
  Keys(calc, "C1/3=");
  EXPECT_EQ(calc.DisplayText(), "0,333333333333333");
  EXPECT_EQ(TCalculatorEngineOx::FormatValue(-1.5e-7, ","), "-1,5E-7");
  EXPECT_EQ(TCalculatorEngineOx::ParseValue("-1,5E-7", ","), -1.5e-7);
}

TEST(CalculatorEngine, PastingTakesNumbersOnly) {
  TCalculatorEngineOx calc(",");
  EXPECT_TRUE(calc.PasteText("  12,5\n"));
  EXPECT_EQ(calc.DisplayText(), "12,5");
  EXPECT_EQ(calc.Status(), TCalculatorEngineOx::kEntering);
  // The C number parsers accept inf and nan, and 1e999 overflows a double, so these need refusing
  // as much as plain words do. A refused paste must leave the earlier 12,5 untouched.
  for (const char* bad : {"hello", "", "1,2,3", "12abc", "inf", "nan", "1e999"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(calc.PasteText(bad));
    EXPECT_EQ(calc.DisplayText(), "12,5");
  }
  EXPECT_FALSE(calc.PasteText(String(10000, '9')));
  EXPECT_EQ(calc.DisplayText(), "12,5");
}

class CalculatorPanel : public ::testing::Test {
 protected:
  testkit::FakePlatformScope fake;
  std::vector<String> errors;
  void SetUp() override {
    Application().OnException = [this](TObject*, const std::exception& e) { errors.push_back(e.what()); };
  }
  // The handler captures this fixture, so it must be gone before the fixture is destroyed.
  void TearDown() override { Application().OnException = nullptr; }
  // Clicks the middle of the button with exactly this caption, through the fake window, so hit
  // testing is covered too. A caption that is not there fails the test instead of passing
  // unnoticed.
  void Click(TCalculatorOx& calc, const String& caption) {
    for (const auto& b : calc.Buttons())
      if (b.Caption == caption) {
        fake->Window(calc).Click((b.Bounds.Left + b.Bounds.Right) / 2, (b.Bounds.Top + b.Bounds.Bottom) / 2);
        // Leaving at once matters: the click may change the buttons being walked, as it does the
        // last one's caption.
        return;
      }
    ADD_FAILURE() << "no button " << caption;
  }
};

TEST_F(CalculatorPanel, ButtonsKeysAndOnProcessKey) {
  TForm form;
  auto* calc = new TCalculatorOx(&form);
  calc->SetParent(&form);
  form.Show();
  EXPECT_EQ(calc->Width(), 233);
  EXPECT_EQ(calc->Height(), 154);
  ASSERT_EQ(calc->Buttons().size(), 23u);
  Click(*calc, "7");
  Click(*calc, "*");
  Click(*calc, "6");
  EXPECT_EQ(calc->Buttons().back().Caption, "=");
  Click(*calc, "=");
  EXPECT_EQ(calc->DisplayText(), "42");
  EXPECT_EQ(calc->Buttons().back().Caption, "Ok");
  std::vector<char32_t> seen;
  // The handler sees the key already in upper case and by reference, so setting it to 0 stops it.
  // Had S gone through, 42 would have become its square root.
  calc->OnProcessKey = [&](TObject*, char32_t& key) {
    seen.push_back(key);
    if (key == U'S') key = 0;  // swallowed
  };
  auto& w = fake->Window(*calc);
  w.KeyPress(U's');
  EXPECT_EQ(seen, (std::vector<char32_t>{U'S'}));
  EXPECT_EQ(calc->DisplayText(), "42");
  w.KeyDown(VK_DELETE);  // "C"
  EXPECT_EQ(calc->DisplayText(), "0");
  w.Wheel(120);
  EXPECT_EQ(calc->DisplayText(), "1");
  // One wheel event is one step here: -240 takes the display from 1 to 0, not to -1.
  w.Wheel(-240);
  EXPECT_EQ(calc->DisplayText(), "0");
  Clipboard().SetAsText("hello");
  w.KeyDown('V', {TShiftStateItem::ssCtrl});
  EXPECT_EQ(calc->DisplayText(), "0");
  // The single beep belongs to the refused paste; none of the earlier keys made one.
  EXPECT_EQ(fake->Beeps(), 1);
  Clipboard().SetAsText("2.5");
  w.KeyDown('V', {TShiftStateItem::ssCtrl});
  EXPECT_EQ(calc->DisplayText(), "2.5");
  w.KeyPress(U'/');
  w.KeyPress(U'0');
  w.KeyDown(VK_RETURN);
  EXPECT_EQ(calc->DisplayText(), "Error");
  w.Wheel(120);
  EXPECT_EQ(calc->DisplayText(), "Error");
  w.KeyDown('C', {TShiftStateItem::ssCtrl});
  EXPECT_EQ(Clipboard().AsText(), "Error");
  EXPECT_TRUE(errors.empty());
}

TEST_F(CalculatorPanel, PopupReturnComputesWhilePendingThenCloses) {
  TPopupCalculatorFormOx popup;
  std::vector<std::pair<bool, std::optional<double>>> closes;
  // The value is read inside the handler, so each entry holds what an owner would get at the
  // moment of closing.
  popup.OnCloseUp = [&](TPopupCalculatorFormOx* p, bool accept) { closes.emplace_back(accept, p->Value()); };
  // The value set before opening serves as the left operand, so +3 gives 2+3 = 5.
  popup.SetValue(2);
  popup.Open({100, 100});
  auto& w = fake->Window(popup);
  EXPECT_EQ(w.Kind(), TWindowKind::wkDropDown);
  w.KeyPress(U'+');
  w.KeyPress(U'3');
  EXPECT_EQ(popup.Calculator().Buttons().back().Caption, "=");
  w.KeyDown(VK_RETURN);  // computes
  EXPECT_TRUE(popup.IsOpen());
  EXPECT_EQ(popup.Calculator().DisplayText(), "5");
  w.KeyDown(VK_RETURN);  // closes accepting
  EXPECT_FALSE(popup.IsOpen());
  ASSERT_EQ(closes.size(), 1u);
  EXPECT_TRUE(closes[0].first);
  EXPECT_EQ(closes[0].second, 5.0);

  // SetValue clears what was pending; Esc closes without accepting.
  popup.SetValue(7);
  // With nothing pending the operator reads '=', not 0.
  EXPECT_EQ(popup.Calculator().Engine().PendingOperator(), U'=');
  popup.Open({100, 100});
  w.KeyDown(VK_ESCAPE);
  EXPECT_FALSE(closes.back().first);

  // In the error state the pop-up has no value to give.
  popup.SetValue(1);
  popup.Open({100, 100});
  w.KeyPress(U'/');
  w.KeyPress(U'0');
  w.KeyPress(U'=');
  EXPECT_TRUE(popup.IsOpen());
  EXPECT_EQ(popup.Value(), std::nullopt);
  // Ok still accepts in the error state, so whoever handles an accepted close must be ready for an
  // empty value.
  Click(popup.Calculator(), "Ok");
  EXPECT_TRUE(closes.back().first);
  EXPECT_EQ(closes.back().second, std::nullopt);

  // The Cancel button, and the window system closing it, do not accept.
  popup.Open({100, 100});
  Click(popup.Calculator(), "Cancel");
  EXPECT_FALSE(closes.back().first);
  popup.Open({100, 100});
  popup.Dismissed();
  EXPECT_FALSE(closes.back().first);
  // Five openings, five reports: each way of closing calls OnCloseUp exactly once.
  EXPECT_EQ(closes.size(), 5u);
}

}  // namespace
}  // namespace ox
