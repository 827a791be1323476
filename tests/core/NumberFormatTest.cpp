// Number text: format strings (placeholders, grouping, sections, exponents, literals) under US
// and German separators, decimal rounding without binary artefacts, the general/fixed/number/
// exponent/currency forms, exact currency, and parsing with its errors. Fixed-point output is
// checked against the C library wherever no rounding tie is involved.
#include "orvex/platform/core/NumberFormat.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

#include "orvex/platform/core/Exception.h"

namespace ox {
namespace {

// Drives number text in both directions: patterns and fixed forms turn doubles, currency and
// integers into text, and the parsers turn text back into values. Most tests walk a table of exact
// expectations, many under both the default us settings and the de settings filled in by the
// constructor. Two seeded random tests add breadth, one comparing fixed-point text with snprintf
// and one sending doubles through FloatToStrF and back through StrToFloat. Each test gets its own
// fixture, so settings never carry over.
class NumberFormatTest : public ::testing::Test {
 protected:
  NumberFormatTest() {
    de.DecimalSeparator = ",";
    de.ThousandSeparator = ".";
    de.CurrencyString = "\u20AC";
    // Both layouts put the symbol behind the number after a space; the negative one adds a leading
    // minus.
    de.CurrencyFormat = 3;
    de.NegCurrFormat = 8;
  }
  TFormatSettings us;  // invariant
  TFormatSettings de;
};

// Formats are kept parsed between calls: more formats than are kept, used in turn and with
// values that pick other sections, give the same text every round.
TEST_F(NumberFormatTest, KeptFormatsGiveTheSameTextEveryRound) {
  const char* formats[] = {"#,##0.00", "0.0;(0.0)", "0.00;-0.00;zero", "0.###E+00", "\"x\"0", "00.0%", "#"};
  // A positive, a negative and a zero value reach the different sections, and 0.0004 rounds to
  // zero in the fixed patterns with two decimals, so it lands in the "zero" section there.
  const double values[] = {1234.567, -2.5, 0, 0.0004};
  std::vector<String> first;
  for (int round = 0; round < 3; ++round) {
    // Restarts with each round, so that first[k] belongs to the same value and format as in round
    // 0, which filled the list.
    std::size_t k = 0;
    for (double v : values)
      for (const char* f : formats) {
        const String text = FormatFloat(f, v, us);
        if (round == 0)
          first.push_back(text);
        else
          EXPECT_EQ(text, first[k]) << f << " " << v;
        ++k;
      }
  }
  EXPECT_EQ(first[0], "1,234.57");
  // Values are the outer loop, so an entry sits at value index times format count plus format
  // index: 1 * 7 + 1 is -2.5 under "0.0;(0.0)".
  EXPECT_EQ(first[std::size(formats) + 1], "(2.5)");
  EXPECT_EQ(first[2 * std::size(formats) + 2], "zero");
}

// Digits are filled in around literals, so "00-00" turns 1234 into 12-34. In an exponent pattern
// the integer placeholders decide the exponent: "00.0E+0" keeps two digits before the point,
// making 1234 into 12.3E+2. Ties go away from zero, so 1234.5 under "0.###E+00" becomes 1.235E+03,
// but 0.049999999999999996 under "0.0" stays 0.0 because its first dropped digit is a 4.
TEST_F(NumberFormatTest, FormatFloatPatterns) {
  struct Case {
    const char* format;
    double value;
    const char* us;
    const char* de;
  } cases[] = {
      {"#,##0.00", 1234567.891, "1,234,567.89", "1.234.567,89"},
      {"#,##0.00", 0, "0.00", "0,00"},
      {"#,##0.00", -1234.5, "-1,234.50", "-1.234,50"},
      {"#,##0.00", 1e20, "100,000,000,000,000,000,000.00", "100.000.000.000.000.000.000,00"},
      {"#,##0", 999.5, "1,000", "1.000"},
      {"#,##0", 5, "5", "5"},
      {"0,000", 5, "0,005", "0.005"},
      {"0.00", 1.005, "1.01", "1,01"},  // rounded on the decimal digits, not the binary value
      {"0.00", 2.675, "2.68", "2,68"},
      {"0.00", -0.005, "-0.01", "-0,01"},
      {"0", 2.5, "3", "3"},
      {"0", -2.5, "-3", "-3"},
      {"0.0", 0.05, "0.1", "0,1"},
      {"0.0", 0.049999999999999996, "0.0", "0,0"},
      {"#.##", 1.5, "1.5", "1,5"},
      {"#.##", 0.5, ".5", ",5"},
      {"#.##", 1.999, "2", "2"},
      {"#.##", 0, "", ""},  // nothing required, nothing shown
      {"0.#0", 1.5, "1.50", "1,50"},
      {"0.###E+00", 1234.5, "1.235E+03", "1,235E+03"},
      {"0.###E+00", 0.000123, "1.23E-04", "1,23E-04"},
      {"0.###E+00", 0, "0E+00", "0E+00"},
      {"0.00E-0", 12345, "1.23E4", "1,23E4"},
      {"0.00e+000", -0.5, "-5.00e-001", "-5,00e-001"},
      {"00.0E+0", 1234, "12.3E+2", "12,3E+2"},
      {"0.0E+0", 9.96, "1.0E+1", "1,0E+1"},  // rounding moves the exponent
      {"#,##0;(#,##0);Zero", 1234, "1,234", "1.234"},
      {"#,##0;(#,##0);Zero", -1234, "(1,234)", "(1.234)"},
      {"#,##0;(#,##0);Zero", 0, "Zero", "Zero"},
      {"#,##0;(#,##0);Zero", -0.3, "Zero", "Zero"},  // rounds to zero: the zero section
      {"#,##0;(#,##0)", -0.3, "0", "0"},             // no zero section, no sign
      {"$#,##0.00;-$#,##0.00", 1234.5, "$1,234.50", "$1.234,50"},
      {"$#,##0.00;-$#,##0.00", -1234.5, "-$1,234.50", "-$1.234,50"},
      {"0.00;;'nil'", -2, "-2.00", "-2,00"},  // empty negative section: the positive one with "-"
      {"0%", 5, "5%", "5%"},                  // no scaling
      {"0.0%", 0.25, "0.3%", "0,3%"},
      {"0 'units'", 3, "3 units", "3 units"},
      {"\"#\"0", 7, "#7", "#7"},
      {"'0.00'0", 7, "0.007", "0.007"},
      {"00-00", 1234, "12-34", "12-34"},
      {"0.00", -0.0, "0.00", "0,00"},
      {"0.00", -0.001, "0.00", "0,00"},  // negative zero never shows a sign
      {"", 1.5, "1.5", "1,5"},
      {"", 1e15, "1E15", "1E15"},
      {"0.00", HUGE_VAL, "INF", "INF"},
      {"0.00", -HUGE_VAL, "-INF", "-INF"},
      {"0.00", std::numeric_limits<double>::quiet_NaN(), "NAN", "NAN"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatFloat(c.format, c.value, us), c.us) << c.format << " " << c.value;
    // The pattern is the same as for us: "," and "." in it are placeholders, and the settings
    // supply the characters that get printed.
    EXPECT_EQ(FormatFloat(c.format, c.value, de), c.de) << c.format << " " << c.value;
  }
}

// The raw value counts ten-thousandths, so 10050 is 1.005 and rounds up to 1.01. The section is
// chosen after rounding: -4999 is -0.4999, becomes zero and takes the third section, while -5000
// is -0.5, becomes 1 and takes the parentheses. INT64_MAX has 19 digits, more than a double can
// hold, and INT64_MIN has no positive counterpart in 64 bits, so its sign cannot simply be
// flipped.
TEST_F(NumberFormatTest, FormatCurrIsExact) {
  struct Case {
    const char* format;
    std::int64_t raw;
    const char* us;
  } cases[] = {
      {"#,##0.00", 12345678, "1,234.57"},
      {"#,##0.00", 10050, "1.01"},
      {"#,##0.00", -10050, "-1.01"},
      {"0.0000", 1, "0.0001"},
      {"0.00", -49, "0.00"},
      {"#,##0.00", INT64_MAX, "922,337,203,685,477.58"},
      {"#,##0.0000", INT64_MIN, "-922,337,203,685,477.5808"},
      {"#,##0;(#,##0);-", -4999, "-"},
      {"#,##0;(#,##0);-", -5000, "(1)"},
      {"", 15000, "1.5"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatCurr(c.format, TCurrency{c.raw}, us), c.us) << c.format << " " << c.raw;
  EXPECT_EQ(FormatCurr("#,##0.00", TCurrency{12345678}, de), "1.234,57");
}

// Fifteen significant digits are kept, which hides the binary tail of 0.1 + 0.2 and rounds sixteen
// nines up to 1. The exponent form starts at 1e15, the first value with sixteen integer digits,
// and on the small side between 0.0001 and 0.00001.
TEST_F(NumberFormatTest, GeneralForm) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {1.5, "1.5"},
      {-123.456, "-123.456"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3, "0.333333333333333"},
      {100, "100"},
      {999999999999999.0, "999999999999999"},
      {1e15, "1E15"},
      {1.5e20, "1.5E20"},
      {-2.5e-7, "-2.5E-7"},
      {0.0001, "0.0001"},
      {0.00001, "1E-5"},
      {123456789012345678.0, "1.23456789012346E17"},
      {0.9999999999999999, "1"},
  };
  for (const Case& c : cases) EXPECT_EQ(FloatToStr(c.value, us), c.text) << c.value;
  EXPECT_EQ(FloatToStr(-1.5, de), "-1,5");
}

TEST_F(NumberFormatTest, FloatToStrFForms) {
  using F = TFloatFormat;
  struct Case {
    double value;
    F format;
    // Precision counts significant digits. What digits means depends on the form: decimals for
    // fixed, number and currency, but the least number of exponent digits for exponent and
    // general, so 1.5e20 with 3 gives 1.5E020. In fixed form 1.23456789 with 3 and 5 is first cut
    // to 1.23, then filled with zeros to 1.23000.
    int precision, digits;
    const char* us;
    const char* de;
  } cases[] = {
      {1234.5, F::ffExponent, 4, 2, "1.235E+03", "1,235E+03"},
      {-0.00012, F::ffExponent, 3, 0, "-1.20E-4", "-1,20E-4"},
      {0, F::ffExponent, 3, 2, "0.00E+00", "0,00E+00"},
      {1234.5678, F::ffFixed, 15, 2, "1234.57", "1234,57"},
      {1.23456789, F::ffFixed, 3, 5, "1.23000", "1,23000"},  // precision caps the digits first
      {-0.004, F::ffFixed, 15, 2, "0.00", "0,00"},
      {1e20, F::ffFixed, 15, 2, "1E20", "1E20"},  // too many integer digits for the precision
      {1234567.5678, F::ffNumber, 15, 2, "1,234,567.57", "1.234.567,57"},
      {-999.999, F::ffNumber, 15, 2, "-1,000.00", "-1.000,00"},
      {1234.5678, F::ffCurrency, 15, 2, "\u00A41,234.57", "1.234,57 \u20AC"},
      {-1234.5678, F::ffCurrency, 15, 2, "(\u00A41,234.57)", "-1.234,57 \u20AC"},
      {1.0 / 3, F::ffGeneral, 5, 0, "0.33333", "0,33333"},
      {1.5e20, F::ffGeneral, 15, 3, "1.5E020", "1,5E020"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits, us), c.us) << c.value;
    EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits, de), c.de) << c.value;
  }
}

TEST_F(NumberFormatTest, CurrencyLayouts) {
  // The position in this list is the NegCurrFormat value that yields the text, so entries must not
  // be reordered.
  const char* negatives[] = {"(\u00A41.50)", "-\u00A41.50", "\u00A4-1.50", "\u00A41.50-", "(1.50\u00A4)", "-1.50\u00A4",
                             "1.50-\u00A4", "1.50\u00A4-", "-1.50 \u00A4", "-\u00A4 1.50", "1.50 \u00A4-", "\u00A4 1.50-",
                             "\u00A4 -1.50", "1.50- \u00A4", "(\u00A4 1.50)", "(1.50 \u00A4)"};
  for (int k = 0; k < 16; ++k) {
    // New settings on each pass leave the layout number as the only difference from the defaults.
    TFormatSettings fs;
    fs.NegCurrFormat = k;
    EXPECT_EQ(CurrToStrF(TCurrency{-15000}, TFloatFormat::ffCurrency, 2, fs), negatives[k]) << k;
  }
  const char* positives[] = {"\u00A41.50", "1.50\u00A4", "\u00A4 1.50", "1.50 \u00A4"};
  for (int k = 0; k < 4; ++k) {
    TFormatSettings fs;
    fs.CurrencyFormat = k;
    EXPECT_EQ(CurrToStrF(TCurrency{15000}, TFloatFormat::ffCurrency, 2, fs), positives[k]) << k;
  }
  TFormatSettings broken;
  broken.CurrencyFormat = 99;
  broken.NegCurrFormat = -4;
  // The amount is negative, so NegCurrFormat decides the text: the out-of-range -4 prints like
  // layout 0.
  EXPECT_EQ(CurrToStrF(TCurrency{-15000}, TFloatFormat::ffCurrency, 2, broken), "(\u00A41.50)");
}

TEST_F(NumberFormatTest, CurrencyText) {
  // CurrToStr shows up to four decimals and drops trailing zeros, so -10000 comes out as a bare
  // -1; CurrToStrF shows exactly the decimals asked for.
  EXPECT_EQ(CurrToStr(TCurrency{12345678}, us), "1234.5678");
  EXPECT_EQ(CurrToStr(TCurrency{-10000}, us), "-1");
  EXPECT_EQ(CurrToStr(TCurrency{1}, de), "0,0001");
  EXPECT_EQ(CurrToStr(TCurrency{INT64_MIN}, us), "-922337203685477.5808");
  EXPECT_EQ(CurrToStrF(TCurrency{12345678}, TFloatFormat::ffFixed, 2, us), "1234.57");
  EXPECT_EQ(CurrToStrF(TCurrency{INT64_MAX}, TFloatFormat::ffNumber, 4, de), "922.337.203.685.477,5807");
}

TEST_F(NumberFormatTest, IntegerText) {
  // The magnitude of INT64_MIN does not fit a signed 64-bit integer, so the digits cannot come
  // from plain negation.
  EXPECT_EQ(IntToStr(INT64_MIN), "-9223372036854775808");
  EXPECT_EQ(UIntToStr(UINT64_MAX), "18446744073709551615");
  EXPECT_EQ(IntToHex(255, 4), "00FF");
  // The second argument is a minimum: 0 adds no padding and cuts nothing off.
  EXPECT_EQ(IntToHex(0xDEADBEEF, 0), "DEADBEEF");
  EXPECT_EQ(IntToHex(0, 0), "0");
  EXPECT_EQ(IntToHex(1, 1000000).size(), 64u);  // the padding is capped
}

// Fixed-point text against the C library, skipping exact decimal ties: there we round the
// shortest decimal form half away from zero, the C library rounds the binary value.
TEST_F(NumberFormatTest, FixedMatchesTheCLibraryAwayFromTies) {
  std::mt19937_64 rng(20240229);
  std::uniform_real_distribution<double> mantissa(-1, 1);
  std::uniform_int_distribution<int> scale(-6, 12), decimals(0, 6);
  int compared = 0;
  for (int i = 0; i < 20000; ++i) {
    const double v = mantissa(rng) * std::pow(10.0, scale(rng));
    const int n = decimals(rng);
    // Also keeps the fixed text below short: at most eight digits stand before the point.
    if (std::fabs(v) >= 1e8) continue;  // keep within 15 significant digits
    // to_chars writes no terminator, so one byte of the buffer is held back and the zero is stored
    // at the returned end pointer.
    char shortest[64];
    *std::to_chars(shortest, shortest + 63, v, std::chars_format::fixed).ptr = 0;
    const char* dot = std::strchr(shortest, '.');
    // A tie has exactly one decimal more than is printed, and that decimal is a 5: 1.005 with n =
    // 2 is skipped, while 1.0051 is compared.
    if (dot && static_cast<int>(std::strlen(dot + 1)) == n + 1 && dot[n + 1] == '5') continue;
    char expected[128];
    std::snprintf(expected, sizeof expected, "%.*f", n, v);
    String want = expected;
    // snprintf keeps the minus on a value that rounds to zero; FloatToStrF does not, so the
    // reference loses it too.
    if (want.rfind("-", 0) == 0 && want.find_first_not_of("-0.") == String::npos) want.erase(0, 1);
    // Precision 18 is above the 17 significant digits that a double's shortest form can need, so
    // only n limits the result.
    ASSERT_EQ(FloatToStrF(v, TFloatFormat::ffFixed, 18, n, us), want) << shortest << " n=" << n;
    ++compared;
  }
  // Guards against a filter that skips nearly everything and lets the loop pass without comparing.
  // Scales up to 8, 15 of the 19, stay under the size limit, so well over half of the values
  // should get here.
  EXPECT_GT(compared, 10000);
}

TEST_F(NumberFormatTest, GeneralSeventeenDigitsRoundTrips) {
  std::mt19937_64 rng(7);
  for (int i = 0; i < 20000; ++i) {
    // Random bits rather than a random range reach the whole span of exponents, subnormal values
    // included.
    std::uint64_t bits = rng();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    // NaN is unequal even to itself, so it could not pass the comparison; infinities are covered
    // by the parsing table.
    if (!std::isfinite(v)) continue;
    // Seventeen significant digits tell any two doubles apart, so the comparison can be exact.
    // Both calls need the same settings, since text written with a comma is refused under us.
    ASSERT_EQ(StrToFloat(FloatToStrF(v, TFloatFormat::ffGeneral, 17, 0, de), de), v) << FloatToStrF(v, TFloatFormat::ffGeneral, 17, 0, de);
  }
}

// The same text can be valid under both settings and differ in meaning or validity: "1,000" is
// refused under us but reads as 1 under de, where the comma starts the decimals. A digit is needed
// on at least one side of the separator, and an exponent mark needs digits after it.
TEST_F(NumberFormatTest, ParsingFloats) {
  struct Case {
    const char* text;
    bool okUs;
    double valueUs;
    bool okDe;
    double valueDe;
  } cases[] = {
      {"1.5", true, 1.5, false, 0},
      {"1,5", false, 0, true, 1.5},
      {"  -1.5e3  ", true, -1500, false, 0},
      {"+2E-2", true, 0.02, true, 0.02},
      {".5", true, 0.5, false, 0},
      {"5.", true, 5, false, 0},
      {"1,000", false, 0, true, 1},   // thousand separators are not accepted
      {"1,000.5", false, 0, false, 0},
      {"1e400", false, 0, false, 0},  // overflow
      {"1e-400", true, 0, true, 0},   // underflow reads as zero
      {"inf", true, HUGE_VAL, true, HUGE_VAL},
      {"-INF", true, -HUGE_VAL, true, -HUGE_VAL},
      {"", false, 0, false, 0},
      {"-", false, 0, false, 0},
      {"e5", false, 0, false, 0},
      {"1e", false, 0, false, 0},
      {"1e+", false, 0, false, 0},
      {"0x10", false, 0, false, 0},
      {"1 2", false, 0, false, 0},
      {"12abc", false, 0, false, 0},
  };
  for (const Case& c : cases) {
    // A marker no row expects as a result: after a failed parse it must still be there, which
    // shows that the output is written on success only.
    double v = -7;
    EXPECT_EQ(TryStrToFloat(c.text, v, us), c.okUs) << c.text;
    EXPECT_EQ(v, c.okUs ? c.valueUs : -7) << c.text;
    v = -7;
    EXPECT_EQ(TryStrToFloat(c.text, v, de), c.okDe) << c.text;
    EXPECT_EQ(v, c.okDe ? c.valueDe : -7) << c.text;
  }
  // Kept out of the table because EXPECT_EQ can never hold for a NaN.
  double nan = 0;
  EXPECT_TRUE(TryStrToFloat("NaN", nan, us));
  EXPECT_TRUE(std::isnan(nan));
  try {
    StrToFloat("1.5", de);
    // Reached only if the call above did not throw, which would otherwise let the test pass
    // unnoticed.
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'1.5' is not a valid floating point value");
  }
}

// Raw results are ten-thousandths, and rounding works on the decimal digits: "15e-5" is 0.00015,
// or 1.5 units, and becomes 2. The range check follows the rounding, so "922337203685477.58075"
// goes up to one unit past INT64_MAX and is refused. A zero mantissa stays zero under an exponent
// too large for 32 bits, and INF fails here although the float parser takes it.
TEST_F(NumberFormatTest, ParsingCurrencyIsExact) {
  struct Case {
    const char* text;
    bool ok;
    std::int64_t raw;
  } cases[] = {
      {"12.3456", true, 123456},
      {"0.1", true, 1000},
      {"12.34565", true, 123457},  // half away from zero at the fifth decimal
      {"-12.34565", true, -123457},
      {"12.345649999", true, 123456},
      {"-0.00004", true, 0},
      {"1.5e3", true, 15000000},
      {"15e-5", true, 2},
      {"922337203685477.5807", true, INT64_MAX},
      {"-922337203685477.5808", true, INT64_MIN},
      {"922337203685477.5808", false, 0},
      {"922337203685477.58075", false, 0},  // rounds past the top
      {"1e200", false, 0},
      {"1e-200", true, 0},
      {"0e999999999999", true, 0},
      {"INF", false, 0},
      {"12,5", false, 0},
  };
  for (const Case& c : cases) {
    TCurrency v{-7};
    EXPECT_EQ(TryStrToCurr(c.text, v, us), c.ok) << c.text;
    EXPECT_EQ(v.Value, c.ok ? c.raw : -7) << c.text;
  }
  EXPECT_EQ(StrToCurr("12,3456", de).Value, 123456);
  // A double would drift; the decimal parse does not.
  TCurrency sum;
  // Each "0.1" is exactly 1000 units, so a thousand of them give 1000000, which is 100.
  for (int i = 0; i < 1000; ++i) sum += StrToCurr("0.1", us);
  EXPECT_EQ(sum.Value, 1000000);
  // The raw value is odd and above 2^53, so no double can hold it; a parse that went through one
  // would miss the last digit.
  EXPECT_EQ(StrToCurr("4503599627370.4951", us).Value, 45035996273704951);
  try {
    StrToCurr("abc", us);
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'abc' is not a valid floating point value");
  }
}

// Decimal text must fit the signed range, but hex only has to fit the width: "$FFFFFFFF" is
// 4294967295 in 64 bits and -1 in 32, while sixteen F's are -1 in 64 bits and refused in 32. A
// minus applies after the hex digits are read, so "-$1F" is -31. Blanks are skipped around the
// number, not inside it.
TEST_F(NumberFormatTest, ParsingIntegers) {
  struct Case {
    const char* text;
    bool ok64;
    std::int64_t v64;
    bool ok32;
    int v32;
  } cases[] = {
      {"123", true, 123, true, 123},
      {"  -123\t", true, -123, true, -123},
      {"+7", true, 7, true, 7},
      {"$1F", true, 31, true, 31},
      {"0x1f", true, 31, true, 31},
      {"0X1F", true, 31, true, 31},
      {"-$1F", true, -31, true, -31},
      {"$FFFFFFFF", true, 4294967295LL, true, -1},  // hex is a bit pattern
      {"$FFFFFFFFFFFFFFFF", true, -1, false, 0},
      {"$10000000000000000", false, 0, false, 0},
      {"2147483647", true, 2147483647, true, 2147483647},
      {"2147483648", true, 2147483648LL, false, 0},
      {"-2147483648", true, -2147483648LL, true, INT32_MIN},
      {"9223372036854775807", true, INT64_MAX, false, 0},
      {"-9223372036854775808", true, INT64_MIN, false, 0},
      {"9223372036854775808", false, 0, false, 0},
      {"99999999999999999999999", false, 0, false, 0},
      {"", false, 0, false, 0},
      {"$", false, 0, false, 0},
      {"0x", false, 0, false, 0},
      {"12a", false, 0, false, 0},
      {"1.0", false, 0, false, 0},
      {"1 000", false, 0, false, 0},
      {"--1", false, 0, false, 0},
  };
  for (const Case& c : cases) {
    // As with the floats, -7 must survive a refused text, separately for each width, since one
    // text can pass at 64 bits and fail at 32.
    std::int64_t v64 = -7;
    int v32 = -7;
    EXPECT_EQ(TryStrToInt64(c.text, v64), c.ok64) << c.text;
    EXPECT_EQ(v64, c.ok64 ? c.v64 : -7) << c.text;
    EXPECT_EQ(TryStrToInt(c.text, v32), c.ok32) << c.text;
    EXPECT_EQ(v32, c.ok32 ? c.v32 : -7) << c.text;
  }
  try {
    // One above INT32_MAX: the 32-bit call has to throw instead of wrapping to a negative number.
    StrToInt("2147483648");
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'2147483648' is not a valid integer value");
  }
  EXPECT_THROW(StrToInt64("x"), EConvertError);
}

}  // namespace
}  // namespace ox
