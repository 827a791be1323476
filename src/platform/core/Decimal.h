// TDecimal: the exact decimal of ftFMTBcd fields, a 128-bit coefficient with a sign and a scale
// of 0..38, so 38 significant digits. Values keep the scale they were given (1.50 prints as
// "1.50") but compare by value. Sums and products are exact while they fit; digits beyond 38 are
// dropped from the fraction with rounding half away from zero, never from the integer part.
#pragma once
#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

#include "orvex/platform/core/Currency.h"
#include "orvex/platform/core/Types.h"

namespace ox {

class TDecimal {
 public:
  static constexpr int kMaxPrecision = 38;
  static constexpr int kMaxScale = 38;

  constexpr TDecimal() = default;  // 0 with scale 0
  explicit TDecimal(std::int64_t v) { *this = FromInt64(v); }

  static TDecimal FromInt64(std::int64_t v);
  static TDecimal FromUInt64(std::uint64_t v);
  static TDecimal FromCurrency(TCurrency c);  // exact, scale 4
  // The shortest digits that read back as the same double ("0.1" for 0.1). EOverflow for
  // infinities and magnitudes of 1e38 and more, EConvertError for NaN.
  static TDecimal FromDouble(double v);

  // Optional sign, digits with at most one separator, optional exponent ("1.5e3"); nothing else,
  // not even blanks. Fraction digits beyond what fits are rounded. Parse raises EConvertError
  // "'x' is not a valid BCD value" for bad syntax and EOverflow "Decimal overflow" when the
  // integer part has more than 38 digits; TryParse returns nothing in both cases.
  static TDecimal Parse(std::string_view text, char decimalSep = '.');
  static std::optional<TDecimal> TryParse(std::string_view text, char decimalSep = '.');

  // Plain digits, never an exponent; as many fraction digits as the scale; "-" only when not 0.
  String ToString(char decimalSep = '.') const;

  double ToDouble() const;  // correctly rounded
  // Both round half away from zero; EVariantOverflowError "Decimal overflow" out of range.
  TCurrency ToCurrency() const;
  std::int64_t ToInt64() const;

  // Significant digits of the coefficient, never less than the scale nor than 1.
  int Precision() const;
  int Scale() const { return scale_; }
  bool IsZero() const { return lo_ == 0 && hi_ == 0; }
  bool IsNegative() const { return neg_; }
  int Sign() const { return IsZero() ? 0 : (neg_ ? -1 : 1); }

  // Rounds half away from zero to `scale` fraction digits (0..38). A larger scale than the
  // value has appends zeros (EOverflow when they no longer fit in 38 digits).
  TDecimal Round(int scale) const;

  friend TDecimal operator+(const TDecimal& a, const TDecimal& b);
  friend TDecimal operator-(const TDecimal& a, const TDecimal& b);
  friend TDecimal operator*(const TDecimal& a, const TDecimal& b);
  // Exact when the quotient has at most 38 digits, else rounded to 38; the scale is the
  // smallest that holds an exact quotient, at least a.Scale() - b.Scale(). EZeroDivide by 0.
  friend TDecimal operator/(const TDecimal& a, const TDecimal& b);
  friend TDecimal operator-(const TDecimal& a);
  TDecimal& operator+=(const TDecimal& b) { return *this = *this + b; }
  TDecimal& operator-=(const TDecimal& b) { return *this = *this - b; }
  TDecimal& operator*=(const TDecimal& b) { return *this = *this * b; }
  TDecimal& operator/=(const TDecimal& b) { return *this = *this / b; }

  // By value: scales do not matter (1.50 == 1.5).
  friend std::strong_ordering operator<=>(const TDecimal& a, const TDecimal& b);
  friend bool operator==(const TDecimal& a, const TDecimal& b) { return (a <=> b) == 0; }

  // The coefficient as two 64-bit halves; the value is +-(hi * 2^64 + lo) / 10^Scale().
  std::uint64_t CoefficientLow() const { return lo_; }
  std::uint64_t CoefficientHigh() const { return hi_; }

 private:
  // Kept as two halves so the type is 8-byte aligned and fits a 32-byte variant inline.
  std::uint64_t lo_ = 0;
  std::uint64_t hi_ = 0;
  bool neg_ = false;  // never set for zero
  std::uint8_t scale_ = 0;

  friend struct DecimalAccess;
};

}  // namespace ox
