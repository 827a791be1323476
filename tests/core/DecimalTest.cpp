// TDecimal: parsing and printing, conversions with their rounding and range limits, and exact
// arithmetic checked against a schoolbook digit-string reference on random 1..38-digit values.
#include "orvex/platform/core/Decimal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <random>
#include <string>

#include "orvex/platform/core/Exception.h"

namespace ox {
namespace {

TDecimal D(const char* s) { return TDecimal::Parse(s); }

// ---- reference: sign, decimal digits without leading zeros, scale ----

struct Ref {
  bool neg = false;
  std::string digits = "0";
  int scale = 0;
};

// An empty or all-zero string becomes "0". CmpMag depends on this form, because it takes the
// longer string to be the larger number.
std::string Strip(std::string s) {
  std::size_t k = s.find_first_not_of('0');
  return k == std::string::npos ? "0" : s.substr(k);
}

// Both arguments must be stripped. Then length decides first ("9" is below "10") and text order
// equals numeric order for equal lengths.
int CmpMag(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a < b ? -1 : (a > b ? 1 : 0);
}

std::string AddMag(const std::string& a, const std::string& b) {
  std::string r;
  int carry = 0;
  // The loop runs on while a carry is left, so "99" + "1" gets its third digit: 0 carry 1, 0 carry
  // 1, then 1, reversed to "100".
  for (std::size_t i = 0; i < std::max(a.size(), b.size()) || carry; ++i) {
    int x = i < a.size() ? a[a.size() - 1 - i] - '0' : 0;
    int y = i < b.size() ? b[b.size() - 1 - i] - '0' : 0;
    int s = x + y + carry;
    r.push_back(char('0' + s % 10));
    carry = s / 10;
  }
  std::reverse(r.begin(), r.end());
  return Strip(r);
}

std::string SubMag(const std::string& a, const std::string& b) {  // a >= b
  std::string r;
  int borrow = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The borrow is taken from the upper digit first, so x can be -1. In "100" - "1" the middle
    // digit gives x = -1, which is below 0, so 9 is pushed and the borrow moves on; the result
    // "099" is stripped to "99". A borrow left after the top digit would be lost, hence the
    // precondition a >= b.
    int x = a[a.size() - 1 - i] - '0' - borrow;
    int y = i < b.size() ? b[b.size() - 1 - i] - '0' : 0;
    borrow = x < y;
    r.push_back(char('0' + x - y + (borrow ? 10 : 0)));
  }
  std::reverse(r.begin(), r.end());
  return Strip(r);
}

std::string MulMag(const std::string& a, const std::string& b) {
  // Column sums are gathered first and carried afterwards. A product of m and n digits has at most
  // m + n digits, so acc[0] ends as one digit. For "12" × "34" the columns are 0, 3, 10, 8, and
  // carrying gives 0, 4, 0, 8, stripped to "408".
  std::vector<int> acc(a.size() + b.size(), 0);
  for (std::size_t i = 0; i < a.size(); ++i)
    for (std::size_t j = 0; j < b.size(); ++j) acc[i + j + 1] += (a[i] - '0') * (b[j] - '0');
  for (std::size_t k = acc.size() - 1; k > 0; --k) {
    acc[k - 1] += acc[k] / 10;
    acc[k] %= 10;
  }
  std::string r;
  for (int d : acc) r.push_back(char('0' + d));
  return Strip(r);
}

// The target scale must not be below x.scale, since the difference is used as a count of zeros to
// append. {"15", scale 1} at scale 3 becomes "1500". Zero stays "0", because "000" would break the
// length comparison in CmpMag.
Ref Align(const Ref& x, int scale) {
  Ref r = x;
  if (r.digits != "0") r.digits += std::string(scale - x.scale, '0');
  r.scale = scale;
  return r;
}

Ref RefAdd(Ref x, Ref y) {
  int s = std::max(x.scale, y.scale);
  x = Align(x, s);
  y = Align(y, s);
  Ref r;
  r.scale = s;
  // Equal signs add the magnitudes; otherwise the smaller is taken from the larger, whose sign
  // wins. 1.5 + (-0.25) aligns to "150" and "25" and gives "125" at scale 2. Exact cancellation
  // can leave a negative zero, which Fit and RefText deal with.
  if (x.neg == y.neg) {
    r.digits = AddMag(x.digits, y.digits);
    r.neg = x.neg;
  } else if (CmpMag(x.digits, y.digits) >= 0) {
    r.digits = SubMag(x.digits, y.digits);
    r.neg = x.neg;
  } else {
    r.digits = SubMag(y.digits, x.digits);
    r.neg = y.neg;
  }
  return r;
}

// The product is exact: two scales of 38 give 76 here, and cutting back to the library's limits is
// left to Fit.
Ref RefMul(const Ref& x, const Ref& y) {
  Ref r;
  r.digits = MulMag(x.digits, y.digits);
  r.scale = x.scale + y.scale;
  r.neg = x.neg != y.neg;
  return r;
}

// The library's rule: at most 38 digits and scale 38, fraction digits dropped with rounding
// half away from zero; nullopt when the integer part does not fit.
std::optional<Ref> Fit(Ref r) {
  char dropped = '0';
  bool any = false;
  while (r.scale > 38 || (r.digits != "0" && r.digits.size() > 38)) {
    if (r.scale == 0) return std::nullopt;
    // Only the digit dropped last matters. It is the highest of those removed, and with halves
    // going away from zero, 5 or more rounds up whatever follows it.
    dropped = r.digits.back();
    any = true;
    // When the digits run out, "0" stands in for the missing leading zeros. So "5" at scale 40
    // drops 5, then 0, and rounds to zero, while "5" at scale 39 drops only the 5 and rounds up to
    // one unit at scale 38.
    r.digits = r.digits.size() > 1 ? r.digits.substr(0, r.digits.size() - 1) : "0";
    --r.scale;
  }
  if (any && dropped >= '5') {
    r.digits = AddMag(r.digits, "1");
    // Rounding 38 nines up gives a 1 with 38 zeros, one digit too many. The last digit is then 0,
    // so dropping it with one step of scale changes nothing; at scale 0 there is no fraction digit
    // to give up and the value overflows.
    if (r.digits.size() > 38) {
      if (r.scale == 0) return std::nullopt;
      r.digits.pop_back();
      --r.scale;
    }
  }
  if (r.digits == "0") r.neg = false;
  return r;
}

std::string RefText(const Ref& r) {
  std::string d = r.digits;
  // Padding keeps at least one digit before the point. "5" at scale 2 becomes "005", and the point
  // goes in at index 1, giving "0.05".
  if (static_cast<int>(d.size()) <= r.scale) d = std::string(r.scale - d.size() + 1, '0') + d;
  if (r.scale > 0) d.insert(d.size() - r.scale, ".");
  return (r.neg && r.digits != "0" ? "-" : "") + d;
}

// Reads the plain form that ToString prints, with no plus sign or exponent. Trailing zeros count
// towards the scale, so "-0.50" becomes {true, "50", 2}, and a zero never comes back negative.
Ref RefFromText(const std::string& t) {
  Ref r;
  std::string s = t;
  if (!s.empty() && s[0] == '-') {
    r.neg = true;
    s = s.substr(1);
  }
  std::size_t dot = s.find('.');
  if (dot != std::string::npos) {
    r.scale = static_cast<int>(s.size() - dot - 1);
    s.erase(dot, 1);
  }
  r.digits = Strip(s);
  if (r.digits == "0") r.neg = false;
  return r;
}

// Builds text exactly as ToString prints it, so tests can compare strings directly. The scale
// never exceeds the number of digits drawn, which is at most 38, so parsing has nothing to round.
std::string RandomNumber(std::mt19937_64& rng) {
  int digits = 1 + static_cast<int>(rng() % 38);
  int scale = static_cast<int>(rng() % (std::min(digits, 38) + 1));
  std::string s;
  for (int i = 0; i < digits; ++i) s.push_back(char('0' + rng() % 10));
  s = Strip(s);
  if (static_cast<int>(s.size()) <= scale) s = std::string(scale - s.size() + 1, '0') + s;
  if (scale > 0) s.insert(s.size() - scale, ".");
  // The minus sign is held back for zero, because the library never prints "-0" and the round trip
  // would fail.
  if (rng() % 2 && Strip(RefFromText(s).digits) != "0") s = "-" + s;
  return s;
}

// ---- tests ----

TEST(DecimalTest, ParsePrintRoundTrip) {
  const struct {
    const char* in;
    const char* out;
    int precision, scale;
  } cases[] = {
      {"0", "0", 1, 0},
      {"-0.00", "0.00", 2, 2},  // never "-0"
      {"1.50", "1.50", 3, 2},
      {"+12", "12", 2, 0},
      {"0.05", "0.05", 2, 2},
      {"007.10", "7.10", 3, 2},
      {".5", "0.5", 1, 1},
      {"1.5e3", "1500", 4, 0},
      {"12.5E-2", "0.125", 3, 3},
      {"99999999999999999999999999999999999999", "99999999999999999999999999999999999999", 38, 0},
      {"-0.00000000000000000000000000000000000001", "-0.00000000000000000000000000000000000001", 38, 38},
      // Fraction digits beyond what fits are rounded half away from zero.
      {"1.000000000000000000000000000000000000050", "1.0000000000000000000000000000000000001", 38, 37},
      {"0.000000000000000000000000000000000000005", "0.00000000000000000000000000000000000001", 38, 38},
      {"0.000000000000000000000000000000000000004", "0.00000000000000000000000000000000000000", 38, 38},
  };
  // As the table shows, precision leaves out leading zeros but is never below the scale: "0.05"
  // has one significant digit and precision 2.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    TDecimal d = D(c.in);
    EXPECT_EQ(d.ToString(), c.out);
    EXPECT_EQ(d.Precision(), c.precision);
    EXPECT_EQ(d.Scale(), c.scale);
  }
  EXPECT_EQ(TDecimal::Parse("-3,25", ',').ToString(','), "-3,25");
  EXPECT_EQ(D("-3.25").ToString(','), "-3,25");

  std::mt19937_64 rng(7);
  for (int i = 0; i < 2000; ++i) {
    std::string s = RandomNumber(rng);
    ASSERT_EQ(D(s.c_str()).ToString(), s);
  }
}

TEST(DecimalTest, ParseRejectsBadTextAndHugeIntegers) {
  // Malformed text must raise EConvertError, while well-formed numbers that are too large, further
  // down, raise EOverflow. TryParse reports both by an empty result.
  for (const char* bad : {"", "-", "+", ".", "1.2.3", "abc", "1e", "1e+", " 1", "1 ", "1,5", "--1", "0x10", "1e5x"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(TDecimal::TryParse(bad));
    EXPECT_THROW(TDecimal::Parse(bad), EConvertError);
  }
  try {
    TDecimal::Parse("12a");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'12a' is not a valid BCD value");
  }
  const char* huge[] = {"100000000000000000000000000000000000000", "1e38", "-1e99999999999999999999"};
  for (const char* h : huge) {
    EXPECT_FALSE(TDecimal::TryParse(h)) << h;
    EXPECT_THROW(TDecimal::Parse(h), EOverflow) << h;
  }
  // Forty characters are "0." and 38 zeros: a tiny value becomes zero instead of an error.
  EXPECT_EQ(D("1e-99999999").ToString().size(), 40u);  // rounds to zero at scale 38
  // Leading zeros do not use up the 38 digits, so 501 characters still parse to 1.
  EXPECT_EQ(D(std::string(500, '0').append("1").c_str()).ToString(), "1");
}

TEST(DecimalTest, Conversions) {
  EXPECT_EQ(TDecimal::FromInt64(INT64_MIN).ToString(), "-9223372036854775808");
  EXPECT_EQ(TDecimal::FromUInt64(UINT64_MAX).ToString(), "18446744073709551615");
  EXPECT_EQ(TDecimal::FromCurrency(TCurrency::FromRaw(-12345)).ToString(), "-1.2345");

  // The expected texts are the short decimal forms, not the long binary expansion of 0.1, and
  // neither exponents nor a negative zero may appear.
  const struct {
    double in;
    const char* out;
  } doubles[] = {{0.1, "0.1"}, {-2.5, "-2.5"}, {1e22, "10000000000000000000000"}, {1e-5, "0.00001"},
                 {123456789.125, "123456789.125"}, {0.0, "0"}, {-0.0, "0"}};
  for (const auto& c : doubles) EXPECT_EQ(TDecimal::FromDouble(c.in).ToString(), c.out) << c.in;
  EXPECT_THROW(TDecimal::FromDouble(NAN), EConvertError);
  EXPECT_THROW(TDecimal::FromDouble(INFINITY), EOverflow);
  EXPECT_THROW(TDecimal::FromDouble(1e38), EOverflow);

  // Against the correctly rounding parser: coefficients around 2^53 and scales around 22,
  // where the quotient of two exact doubles stops being enough.
  std::mt19937_64 digitsRng(5);
  for (int i = 0; i < 4000; ++i) {
    const int length = 1 + static_cast<int>(digitsRng() % 19);
    std::string text = i % 2 ? "-" : "";
    for (int k = 0; k < length; ++k) text += static_cast<char>('0' + (k == 0 ? 1 + digitsRng() % 9 : digitsRng() % 10));
    const int scale = static_cast<int>(digitsRng() % 26);
    // Zeros go in after the sign until one digit stands before the point: "-47" at scale 3 becomes
    // "-0047", then "-0.047".
    if (scale >= length) text.insert(text[0] == '-' ? 1 : 0, std::string(static_cast<std::size_t>(scale - length + 1), '0'));
    if (scale > 0) text.insert(text.size() - static_cast<std::size_t>(scale), ".");
    const TDecimal d = TDecimal::Parse(text);
    const String back = d.ToString('.');
    double expected = 0;
    std::from_chars(back.data(), back.data() + back.size(), expected);
    ASSERT_EQ(d.ToDouble(), expected) << text;
  }

  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> exp10(-15, 20);
  for (int i = 0; i < 2000; ++i) {
    // Magnitudes run from 1e-15 to 1e20. Seventeen significant digits identify a double, and at
    // 1e-15 they end near the 32nd decimal, inside scale 38, so an exact round trip is possible.
    double v = std::pow(10.0, exp10(rng)) * ((rng() % 2) ? 1 : -1);
    ASSERT_EQ(TDecimal::FromDouble(v).ToDouble(), v);
  }

  const struct {
    const char* in;
    std::int64_t currencyRaw;
    std::int64_t int64;
  } rounding[] = {{"1.23455", 12346, 1}, {"-1.23455", -12346, -1}, {"1.23454", 12345, 1},
                  {"2.5", 25000, 3},     {"-2.5", -25000, -3},     {"-2.49999", -25000, -2}};
  // Each conversion rounds the original value once. -2.49999 becomes -2.5000 as currency, yet -2
  // as an integer; going through the currency value would give -3.
  for (const auto& c : rounding) {
    EXPECT_EQ(D(c.in).ToCurrency().Value, c.currencyRaw) << c.in;
    EXPECT_EQ(D(c.in).ToInt64(), c.int64) << c.in;
  }
  // Currency counts ten-thousandths in an int64, so its limits are the int64 limits with the point
  // moved four places, and the negative side reaches one unit further.
  EXPECT_EQ(D("922337203685477.5807").ToCurrency().Value, INT64_MAX);
  EXPECT_EQ(D("-922337203685477.5808").ToCurrency().Value, INT64_MIN);
  EXPECT_THROW(D("922337203685477.5808").ToCurrency(), EVariantOverflowError);
  EXPECT_THROW(D("1e30").ToCurrency(), EVariantOverflowError);
  // The range is checked after rounding: .4 rounds down to INT64_MAX and fits, while .5 below
  // rounds up to 2^63 and does not.
  EXPECT_EQ(D("9223372036854775807.4").ToInt64(), INT64_MAX);
  EXPECT_EQ(D("-9223372036854775808").ToInt64(), INT64_MIN);
  EXPECT_THROW(D("9223372036854775807.5").ToInt64(), EVariantOverflowError);
}

TEST(DecimalTest, ComparisonIgnoresScale) {
  EXPECT_EQ(D("1.50"), D("1.5"));
  EXPECT_EQ(D("-0.000"), D("0"));
  EXPECT_LT(D("1.5"), D("1.51"));
  EXPECT_LT(D("-2"), D("-1.9"));
  EXPECT_GT(D("0.00000000000000000000000000000000000001"), D("0"));
  // Bringing this pair to a common scale would take 76 digits, so a comparison that rescales
  // within 38 digits fails here.
  EXPECT_LT(D("-99999999999999999999999999999999999999"), D("-0.00000000000000000000000000000000000001"));
  EXPECT_GT(D("10"), D("9.99999999999999999999999999999999999"));
}

TEST(DecimalTest, RoundAndScale) {
  const struct {
    const char* in;
    int scale;
    const char* out;
  } cases[] = {{"1.2345", 2, "1.23"}, {"1.235", 2, "1.24"}, {"-1.235", 2, "-1.24"}, {"9.995", 2, "10.00"},
               {"1.5", 5, "1.50000"}, {"0.4", 0, "0"},      {"-0.5", 0, "-1"},     {"-0.04", 1, "0.0"}};
  // The carry in 9.995 adds a digit, a larger scale pads with zeros, and -0.04 loses its sign when
  // it rounds to zero.
  for (const auto& c : cases) EXPECT_EQ(D(c.in).Round(c.scale).ToString(), c.out) << c.in << " " << c.scale;
  EXPECT_THROW(D("1").Round(-1), EInvalidArgument);
  EXPECT_THROW(D("1").Round(39), EInvalidArgument);
  // The number has 37 integer digits, and two decimals would make 39.
  EXPECT_THROW(D("1234567890123456789012345678901234567").Round(2), EOverflow);
}

TEST(DecimalTest, DivisionTable) {
  const struct {
    const char* a;
    const char* b;
    const char* q;
  } cases[] = {
      {"1", "3", "0.33333333333333333333333333333333333333"},
      {"2", "3", "0.66666666666666666666666666666666666667"},
      {"10", "3", "3.3333333333333333333333333333333333333"},
      {"1", "4", "0.25"},
      {"1.50", "0.5", "3.0"},
      {"10", "4", "2.5"},
      {"6", "2", "3"},
      {"-7", "2", "-3.5"},
      {"0", "5", "0"},
      {"0.00", "-5", "0.00"},
      {"100", "0.01", "10000"},
      {"1", "0.00000000000000000000000000000000000001", "100000000000000000000000000000000000000"},
  };
  // Inexact quotients fill the available digits. Exact ones keep at least the scale of a less that
  // of b, when positive: 1.50 / 0.5 is "3.0".
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    // A quotient of more than 38 characters without a point is an integer that cannot fit, as in
    // the last row with 10^38. The thirds are as long but contain a point, so they are compared as
    // usual.
    if (std::string(c.q).size() > 38 && std::string(c.q).find('.') == std::string::npos) {
      EXPECT_THROW(D(c.a) / D(c.b), EOverflow);
      continue;
    }
    EXPECT_EQ((D(c.a) / D(c.b)).ToString(), c.q);
  }
  EXPECT_THROW(D("1") / D("0.000"), EZeroDivide);
}

// Sums, differences and products of random values against the digit-string reference; the
// reference also decides where the result must overflow.
TEST(DecimalTest, ArithmeticMatchesReference) {
  std::mt19937_64 rng(20240611);
  int overflows = 0, rounded = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string sa = RandomNumber(rng), sb = RandomNumber(rng);
    TDecimal a = D(sa.c_str()), b = D(sb.c_str());
    Ref ra = RefFromText(sa), rb = RefFromText(sb);
    Ref negB = rb;
    // Subtraction is checked as adding -b; a zero b keeps its positive sign.
    negB.neg = !negB.neg && negB.digits != "0";
    const struct {
      char op;
      Ref exact;
    } ops[] = {{'+', RefAdd(ra, rb)}, {'-', RefAdd(ra, negB)}, {'*', RefMul(ra, rb)}};
    for (const auto& o : ops) {
      SCOPED_TRACE(sa + " " + o.op + " " + sb);
      std::optional<Ref> want = Fit(o.exact);
      auto compute = [&] { return o.op == '+' ? a + b : (o.op == '-' ? a - b : a * b); };
      if (!want) {
        ++overflows;
        EXPECT_THROW(compute(), EOverflow);
        continue;
      }
      // A changed scale means that Fit dropped fraction digits.
      if (want->scale != o.exact.scale) ++rounded;
      ASSERT_EQ(compute().ToString(), RefText(*want));
    }
    // Different signs settle the order alone, which works because RefFromText never returns a
    // negative zero.
    int want = ra.neg != rb.neg ? (ra.neg ? -1 : 1) : 0;
    if (want == 0) {
      int s = std::max(ra.scale, rb.scale);
      int mag = CmpMag(Align(ra, s).digits, Align(rb, s).digits);
      // Of two negative numbers the one with the larger magnitude is the smaller, so the result is
      // flipped.
      want = ra.neg ? -mag : mag;
    }
    ASSERT_EQ((a <=> b) < 0 ? -1 : ((a <=> b) > 0 ? 1 : 0), want) << sa << " <=> " << sb;
  }
  // The random values reach both edges of the range.
  EXPECT_GT(overflows, 100);
  EXPECT_GT(rounded, 100);
}

// q = a / b is within half a unit of q's last digit: |a - q*b| <= |b| * 5 * 10^-(scale(q)+1).
TEST(DecimalTest, DivisionIsCorrectlyRounded) {
  std::mt19937_64 rng(99);
  for (int i = 0; i < 5000; ++i) {
    std::string sa = RandomNumber(rng), sb = RandomNumber(rng);
    TDecimal a = D(sa.c_str()), b = D(sb.c_str());
    if (b.IsZero()) continue;
    SCOPED_TRACE(sa + " / " + sb);
    TDecimal q;
    try {
      q = a / b;
    } catch (const EOverflow&) {
      // Only when the integer part of the quotient has more than 38 digits.
      Ref big{false, std::string(38, '9') + "5", 1};  // quotients from here on round to 10^38
      // The limit is |b| × (10^38 - 0.5), and the overflow is justified only if |a| minus this
      // limit is not negative.
      Ref bound = RefMul(RefFromText(b.ToString()), big);
      bound.neg = false;
      Ref absA = RefFromText(a.ToString());
      absA.neg = false;
      Ref diff = RefAdd(absA, Ref{true, bound.digits, bound.scale});
      EXPECT_TRUE(!diff.neg || diff.digits == "0") << "overflow below 10^38";
      continue;
    }
    Ref rq = RefFromText(q.ToString());
    Ref rb = RefFromText(b.ToString());
    // The remainder a - q*b is formed with digit strings, so an error in the library's own
    // multiplication cannot hide one in its division.
    Ref err = RefAdd(RefFromText(a.ToString()), [&] {
      Ref p = RefMul(rq, rb);
      p.neg = !p.neg && p.digits != "0";
      return p;
    }());
    err.neg = false;
    Ref half{false, "5", q.Scale() + 1};
    Ref bound = RefMul(Ref{false, rb.digits, rb.scale}, half);
    // Slack is the allowed error less the actual one. For 2 / 3 the remainder is 1e-38 in size and
    // the bound 3 × 5e-39 = 1.5e-38, so 0.5e-38 is left.
    Ref slack = RefAdd(bound, Ref{true, err.digits, err.scale});
    ASSERT_TRUE(!slack.neg || slack.digits == "0") << "quotient " << q.ToString();
    // Being close is not enough: a quotient may stop short of 38 digits only if it is exact or has
    // reached scale 38.
    EXPECT_TRUE(q.Precision() >= 38 || err.digits == "0" || q.Scale() == 38) << q.ToString();
  }
}

}  // namespace
}  // namespace ox
