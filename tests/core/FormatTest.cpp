// The safe message formatter: well-formed specifiers (checked against snprintf where the two
// agree by definition), and every way a text and its arguments can disagree, which must leave
// the offending specifier visible instead of failing. Also the placeholder signatures.
#include "orvex/platform/core/Format.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

namespace ox {
namespace {

// Feeds message texts and argument lists to Format and compares the whole result, so a wrong
// separator, pad or argument index shows at once. The fixture holds two settings: us keeps the
// defaults, while de gets its own separators and currency layout in the constructor. GoogleTest
// builds a fresh fixture for every test, so no test sees another's changes. Tables cover chosen
// texts, a seeded random loop takes snprintf as the reference, and PlaceholderSignature is checked
// last, without settings or arguments.
class FormatTest : public ::testing::Test {
 protected:
  FormatTest() {
    de.DecimalSeparator = ",";
    de.ThousandSeparator = ".";
    de.CurrencyString = "\u20AC";
    // Layout 3 puts the symbol after the number with a space; negative layout 8 adds a leading
    // minus to that, as in "-1.234,57 €".
    de.CurrencyFormat = 3;
    de.NegCurrFormat = 8;
  }
  TFormatSettings us;
  TFormatSettings de;
};

TEST_F(FormatTest, WellFormedSpecifiers) {
  struct Case {
    const char* fmt;
    std::vector<TFormatArg> args;
    const char* us;
    const char* de;
  } cases[] = {
      {"Page %d of %d", {3, 10}, "Page 3 of 10", "Page 3 of 10"},
      {"%s has %u rows", {"Orders", 12u}, "Orders has 12 rows", "Orders has 12 rows"},
      {"[%5d|%-5d|%.3d]", {42, 42, -7}, "[   42|42   |-007]", "[   42|42   |-007]"},
      {"%x %X %.4x", {255, 255, 10}, "FF FF 000A", "FF FF 000A"},
      {"%x", {-1}, "FFFFFFFF", "FFFFFFFF"},
      {"%x", {-1LL}, "FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF"},
      {"%f|%.0f|%.3f", {1.005, 2.5, -0.0004}, "1.01|3|0.000", "1,01|3|0,000"},
      {"%e", {1234.5}, "1.23450000000000E+003", "1,23450000000000E+003"},
      {"%.3e", {1234.5}, "1.23E+003", "1,23E+003"},
      {"%g|%g", {0.1 + 0.2, 1.5e20}, "0.3|1.5E20", "0,3|1,5E20"},
      {"%n", {1234567.891}, "1,234,567.89", "1.234.567,89"},
      {"%.0n", {-1234.5}, "-1,235", "-1.235"},
      {"%m", {TCurrency{-12345678}}, "(\u00A41,234.57)", "-1.234,57 \u20AC"},
      {"%.1m", {1234.56}, "\u00A41,234.6", "1.234,6 \u20AC"},
      {"%f", {TCurrency{10050}}, "1.01", "1,01"},
      {"%s", {TCurrency{15000}}, "1.5", "1,5"},
      {"%s|%s|%s", {1.5, -3, 18446744073709551615ull}, "1.5|-3|18446744073709551615",
       "1,5|-3|18446744073709551615"},
      {"%d", {3.0}, "3", "3"},  // an integral double is shown as an integer
      {"%d", {1e20}, "100000000000000000000", "100000000000000000000"},
      {"%d", {TCurrency{50000}}, "5", "5"},
      {"%p", {255}, "000000FF", "000000FF"},
      {"%.3s|%5s|%-5s|", {"abcdef", "ab", "ab"}, "abc|   ab|ab   |", "abc|   ab|ab   |"},
      {"%.2s|%4s|", {"äöü", "é"}, "äö|   é|", "äö|   é|"},  // code points, not bytes
      {"%1:s %0:s %s", {"a", "b"}, "b a b", "b a b"},
      {"%0:s %0:s", {"x"}, "x x", "x x"},
      {"%*d|%-*d|%.*f", {5, 42, 4, 7, 2, 3.14159}, "   42|7   |3.14", "   42|7   |3,14"},
      {"%*d", {-4, 7}, "7   ", "7   "},  // a negative star width left-justifies
      {"100%%", {}, "100%", "100%"},
      {"%%d", {5}, "%d", "%d"},
      {"no placeholders", {1, 2}, "no placeholders", "no placeholders"},
      {"%s", {std::string_view("view")}, "view", "view"},
      {"%s", {'c'}, "c", "c"},
      {"%s", {static_cast<const char*>(nullptr)}, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Format(c.fmt, c.args, us), c.us) << c.fmt;
    EXPECT_EQ(Format(c.fmt, c.args, de), c.de) << c.fmt;
  }
  EXPECT_EQ(Format("%s-%d", {String("x"), 2}, us), "x-2");  // the initializer-list form
}

// An explicit index moves the position even when no such argument exists: after %1:s fails with
// one argument, the plain %s finds nothing either, instead of printing a. %d refuses 1.5 although
// 3.0 passes in the table above, because only a value without a fraction counts as an integer.
TEST_F(FormatTest, MismatchesStayVisible) {
  struct Case {
    const char* fmt;
    std::vector<TFormatArg> args;
    const char* expected;
  } cases[] = {
      {"Page %d of %d", {3}, "Page 3 of %d"},
      {"%d", {}, "%d"},
      {"%d", {"text"}, "%d"},
      {"%d items", {1.5}, "%d items"},
      {"%u", {-1}, "%u"},
      {"%x", {2.5}, "%x"},
      {"%f", {"1.5"}, "%f"},
      {"%m %n %e %g", {"a", "b", "c", "d"}, "%m %n %e %g"},
      {"%d", {TCurrency{15000}}, "%d"},
      {"%5:s", {"a"}, "%5:s"},
      {"%1:s %s", {"a"}, "%1:s %s"},
      {"%", {1}, "%"},
      {"50%", {}, "50%"},
      {"%-", {1}, "%-"},
      {"%5.2", {1.0}, "%5.2"},
      {"%5.2f", {1.0}, " 1.00"},
      {"%.f", {1.0}, "%.f"},
      {"%q", {1}, "%q"},
      {"% d", {1}, "% d"},
      {"%-%d", {1}, "%-1"},  // the bad part is copied, the rest goes on
      {"%0:", {1}, "%0:"},
      {"%*d", {"x", 5}, "%*d"},
      {"%*d", {1.0, 5}, "%*d"},
      {"%*d", {5}, "%*d"},
      {"%.*f", {2}, "%.*f"},
      {"%d %s", {"a", "b"}, "%d b"},  // a refused argument still takes its place
      {"%s %d %s", {"a"}, "a %d %s"},
  };
  for (const Case& c : cases) EXPECT_EQ(Format(c.fmt, c.args, us), c.expected) << c.fmt;
}

TEST_F(FormatTest, WidthAndPrecisionAreBounded) {
  // This width does not fit 32 bits; reading it has to end at the limit rather than wrap to a
  // small or negative number.
  EXPECT_EQ(Format("%99999999999999d", {1}, us).size(), static_cast<size_t>(kFormatMaxWidth));
  EXPECT_EQ(Format("%*d", {2000000000, 1}, us).size(), static_cast<size_t>(kFormatMaxWidth));
  EXPECT_EQ(Format("%.99999999999999d", {1}, us).size(), static_cast<size_t>(kFormatMaxWidth));
  // Precision 5000 alone would leave the 3000 characters whole, so only the cap can shorten them.
  // The check therefore needs kFormatMaxWidth to stay at or below 3000.
  EXPECT_EQ(Format("%.5000s", {String(3000, 'a')}, us).size(), static_cast<size_t>(kFormatMaxWidth));
  EXPECT_EQ(Format("%.99f", {1.0}, us), "1.000000000000000000");  // decimals stop at 18
}

TEST_F(FormatTest, AgreesWithSnprintfOnWellFormedCases) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> anyInt(INT32_MIN, INT32_MAX), width(0, 12), prec(0, 9);
  std::uniform_real_distribution<double> real(-1e6, 1e6);
  char buf[256];
  for (int i = 0; i < 5000; ++i) {
    const int v = anyInt(rng), w = width(rng), p = prec(rng);
    // Format's %x prints upper-case digits, hence %X on the C side.
    std::snprintf(buf, sizeof buf, "%*d|%-*d|%.*d|%*X", w, v, w, v, p, v, w, v);
    ASSERT_EQ(Format("%*d|%-*d|%.*d|%*x", {w, v, w, v, p, v, w, v}, us), buf);
    // The remainder keeps its sign, so s has 5 to 8 characters; widths up to 12 and precisions up
    // to 9 then both change it and leave it alone.
    const String s = "text" + std::to_string(v % 1000);
    std::snprintf(buf, sizeof buf, "%*s|%-*s|%.*s", w, s.c_str(), w, s.c_str(), p, s.c_str());
    ASSERT_EQ(Format("%*s|%-*s|%.*s", {w, s, w, s, p, s}, us), buf);
    // Fixed point agrees wherever the value is not an exact decimal tie at the cut.
    const double d = std::round(real(rng) * 1000) / 1000 + 0.0001;
    // With at most three decimals shown, the fourth one, made nonzero by the added 0.0001, keeps
    // every cut off a tie: 12.345 becomes 12.3451.
    const int n = p % 4;
    std::snprintf(buf, sizeof buf, "%.*f", n, d);
    String want = buf;
    // C prints a small negative value as "-0.00", while Format shows no sign on a zero, so the
    // sign is dropped when nothing but zeros follows it.
    if (want[0] == '-' && want.find_first_not_of("-0.") == String::npos) want.erase(0, 1);
    ASSERT_EQ(Format("%.*f", {n, d}, us), want) << d;
  }
}

TEST_F(FormatTest, PlaceholderSignatures) {
  using Sig = std::vector<char>;
  EXPECT_EQ(PlaceholderSignature("Page %d of %d"), (Sig{'d', 'd'}));
  // Letters are folded to lower case, while flags, widths and indexes leave no trace; "%%" and the
  // lone "%" add nothing.
  EXPECT_EQ(PlaceholderSignature("%S %-5.2F %0:x 100%% %"), (Sig{'s', 'f', 'x'}));
  // A star takes an argument of its own, so it gets its own entry ahead of the value's.
  EXPECT_EQ(PlaceholderSignature("%*d %.*f %q"), (Sig{'*', 'd', '*', 'f'}));
  EXPECT_EQ(PlaceholderSignature("none"), Sig{});
  // A translation that swaps kinds shows up as a different signature.
  EXPECT_NE(PlaceholderSignature("Field '%s' has %d values"), PlaceholderSignature("%d values in '%s'"));
}

}  // namespace
}  // namespace ox
