#include "orvex/platform/core/Decimal.h"

// Arithmetic runs on a 256-bit intermediate (two 38-digit coefficients multiplied, or one scaled
// by up to 10^38, stay below 2^256), then one normalisation step brings the result back to 38
// digits and a scale of at most 38. Rounding half away from zero only needs the first dropped
// digit, so no sticky bits are kept.

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

#include "orvex/platform/core/Exception.h"

namespace ox {

using u128 = unsigned __int128;

struct DecimalAccess {
  static u128 Coef(const TDecimal& d) { return (static_cast<u128>(d.hi_) << 64) | d.lo_; }
  static TDecimal Make(u128 coef, bool neg, int scale) {
    TDecimal d;
    d.lo_ = static_cast<std::uint64_t>(coef);
    d.hi_ = static_cast<std::uint64_t>(coef >> 64);
    d.neg_ = neg && coef != 0;
    d.scale_ = static_cast<std::uint8_t>(scale);
    return d;
  }
};

namespace {

constexpr u128 Pow10(int n) {
  u128 r = 1;
  for (int i = 0; i < n; ++i) r *= 10;
  return r;
}

constexpr u128 kLimit = Pow10(38);  // coefficients stay below this

[[noreturn]] void Overflow() { throw EOverflow("Decimal overflow"); }

int DigitCount(u128 v) {
  int n = 0;
  while (v != 0) {
    v /= 10;
    ++n;
  }
  return n;
}

// Unsigned 256-bit integer, little-endian 64-bit limbs; only what the arithmetic needs.
struct U256 {
  std::uint64_t w[4] = {0, 0, 0, 0};

  static U256 From(u128 v) {
    U256 r;
    r.w[0] = static_cast<std::uint64_t>(v);
    r.w[1] = static_cast<std::uint64_t>(v >> 64);
    return r;
  }
  bool FitsBelowLimit() const { return w[2] == 0 && w[3] == 0 && Low() < kLimit; }
  u128 Low() const { return (static_cast<u128>(w[1]) << 64) | w[0]; }
  bool IsZero() const { return (w[0] | w[1] | w[2] | w[3]) == 0; }

  void MulSmall(std::uint64_t m) {
    u128 carry = 0;
    for (auto& limb : w) {
      u128 t = static_cast<u128>(limb) * m + carry;
      limb = static_cast<std::uint64_t>(t);
      carry = t >> 64;
    }
    if (carry != 0) Overflow();  // callers keep products far below 2^256
  }
  void MulPow10(int n) {
    while (n >= 19) {
      MulSmall(10000000000000000000ull);
      n -= 19;
    }
    if (n > 0) MulSmall(static_cast<std::uint64_t>(Pow10(n)));
  }
  // Divides in place and returns the remainder.
  std::uint64_t DivSmall(std::uint64_t d) {
    u128 rem = 0;
    for (int i = 3; i >= 0; --i) {
      u128 cur = (rem << 64) | w[i];
      w[i] = static_cast<std::uint64_t>(cur / d);
      rem = cur % d;
    }
    return static_cast<std::uint64_t>(rem);
  }
  void Add(const U256& o) {
    u128 carry = 0;
    for (int i = 0; i < 4; ++i) {
      u128 t = static_cast<u128>(w[i]) + o.w[i] + carry;
      w[i] = static_cast<std::uint64_t>(t);
      carry = t >> 64;
    }
  }
  void Sub(const U256& o) {  // requires *this >= o
    std::uint64_t borrow = 0;
    for (int i = 0; i < 4; ++i) {
      std::uint64_t a = w[i], b = o.w[i];
      std::uint64_t d = a - b - borrow;
      borrow = (a < b || (a == b && borrow)) ? 1 : 0;
      w[i] = d;
    }
  }
  friend std::strong_ordering operator<=>(const U256& a, const U256& b) {
    for (int i = 3; i >= 0; --i)
      if (a.w[i] != b.w[i]) return a.w[i] <=> b.w[i];
    return std::strong_ordering::equal;
  }
  friend bool operator==(const U256& a, const U256& b) { return (a <=> b) == 0; }
};

U256 Mul128(u128 a, u128 b) {
  std::uint64_t a0 = static_cast<std::uint64_t>(a), a1 = static_cast<std::uint64_t>(a >> 64);
  std::uint64_t b0 = static_cast<std::uint64_t>(b), b1 = static_cast<std::uint64_t>(b >> 64);
  U256 r;
  u128 p00 = static_cast<u128>(a0) * b0;
  u128 p01 = static_cast<u128>(a0) * b1;
  u128 p10 = static_cast<u128>(a1) * b0;
  u128 p11 = static_cast<u128>(a1) * b1;
  r.w[0] = static_cast<std::uint64_t>(p00);
  u128 mid = (p00 >> 64) + static_cast<std::uint64_t>(p01) + static_cast<std::uint64_t>(p10);
  r.w[1] = static_cast<std::uint64_t>(mid);
  u128 high = (mid >> 64) + (p01 >> 64) + (p10 >> 64) + static_cast<std::uint64_t>(p11);
  r.w[2] = static_cast<std::uint64_t>(high);
  r.w[3] = static_cast<std::uint64_t>((high >> 64) + (p11 >> 64));
  return r;
}

// Brings an exact magnitude with any scale back into range: drops fraction digits (rounding
// half away from zero) until the coefficient has at most 38 digits and the scale is at most 38.
TDecimal Normalize(U256 mag, bool neg, int scale) {
  unsigned lastDropped = 0;
  bool dropped = false;
  while (scale > TDecimal::kMaxScale || !mag.FitsBelowLimit()) {
    if (scale == 0) Overflow();
    lastDropped = static_cast<unsigned>(mag.DivSmall(10));
    --scale;
    dropped = true;
  }
  u128 coef = mag.Low();
  if (dropped && lastDropped >= 5) {
    ++coef;
    if (coef == kLimit) {
      if (scale == 0) Overflow();
      coef /= 10;
      --scale;
    }
  }
  return DecimalAccess::Make(coef, neg, scale);
}

// Magnitudes of both operands brought to the larger scale.
struct Aligned {
  U256 a, b;
  int scale;
};

Aligned Align(const TDecimal& x, const TDecimal& y) {
  Aligned r{U256::From(DecimalAccess::Coef(x)), U256::From(DecimalAccess::Coef(y)), 0};
  r.scale = std::max(x.Scale(), y.Scale());
  r.a.MulPow10(r.scale - x.Scale());
  r.b.MulPow10(r.scale - y.Scale());
  return r;
}

TDecimal AddSigned(const TDecimal& x, const TDecimal& y, bool negateY) {
  Aligned al = Align(x, y);
  bool nx = x.IsNegative();
  bool ny = y.IsNegative() != negateY && !y.IsZero();
  if (nx == ny) {
    al.a.Add(al.b);
    return Normalize(al.a, nx, al.scale);
  }
  if (al.a >= al.b) {
    al.a.Sub(al.b);
    return Normalize(al.a, nx, al.scale);
  }
  al.b.Sub(al.a);
  return Normalize(al.b, ny, al.scale);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

enum class ParseResult { ok, syntax, overflow };

ParseResult ParseInto(std::string_view s, char sep, TDecimal& out) {
  size_t i = 0;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    neg = s[i] == '-';
    ++i;
  }
  // Significant digits are gathered into a 256-bit magnitude. Past 76 of them nothing more can
  // matter: normalising drops at least 38 digits and decides by the first one dropped, which is
  // still inside the magnitude. Further integer digits are only counted.
  U256 mag;
  int kept = 0;            // significant digits in mag
  int fracDigits = 0;      // digits after the separator that went into mag
  long long intExcess = 0; // integer digits that did not fit into mag
  bool anyDigit = false, seenSep = false;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (IsDigit(c)) {
      anyDigit = true;
      if (kept == 0 && c == '0') {
        if (seenSep) ++fracDigits;
        continue;
      }
      if (kept < 76) {
        mag.MulSmall(10);
        mag.Add(U256::From(static_cast<u128>(c - '0')));
        ++kept;
        if (seenSep) ++fracDigits;
      } else if (!seenSep) {
        ++intExcess;
      }
    } else if (c == sep && !seenSep) {
      seenSep = true;
    } else {
      break;
    }
  }
  if (!anyDigit) return ParseResult::syntax;
  long long exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool eneg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
      eneg = s[i] == '-';
      ++i;
    }
    if (i >= s.size()) return ParseResult::syntax;
    for (; i < s.size() && IsDigit(s[i]); ++i)
      if (exponent < 100000) exponent = exponent * 10 + (s[i] - '0');
    if (eneg) exponent = -exponent;
  }
  if (i != s.size()) return ParseResult::syntax;
  // value = mag * 10^(intExcess + exponent - fracDigits)
  long long shift = intExcess + exponent - fracDigits;
  if (mag.IsZero()) {
    long long scale = shift < 0 ? -shift : 0;
    out = DecimalAccess::Make(0, false, static_cast<int>(std::min<long long>(scale, TDecimal::kMaxScale)));
    return ParseResult::ok;
  }
  if (shift > 0) {
    if (kept + shift > TDecimal::kMaxPrecision) return ParseResult::overflow;
    mag.MulPow10(static_cast<int>(shift));
    shift = 0;
  }
  long long scale = -shift;
  if (scale > 1000) {
    // So small that it rounds to zero at any representable scale.
    out = DecimalAccess::Make(0, false, TDecimal::kMaxScale);
    return ParseResult::ok;
  }
  try {
    out = Normalize(mag, neg, static_cast<int>(scale));
  } catch (const EOverflow&) {
    return ParseResult::overflow;
  }
  return ParseResult::ok;
}

}  // namespace

TDecimal TDecimal::FromInt64(std::int64_t v) {
  u128 mag = v < 0 ? static_cast<u128>(-(v + 1)) + 1 : static_cast<u128>(v);
  return DecimalAccess::Make(mag, v < 0, 0);
}

TDecimal TDecimal::FromUInt64(std::uint64_t v) { return DecimalAccess::Make(v, false, 0); }

TDecimal TDecimal::FromCurrency(TCurrency c) {
  TDecimal d = FromInt64(c.Value);
  d.scale_ = 4;
  return d;
}

TDecimal TDecimal::FromDouble(double v) {
  if (v != v) throw EConvertError("'NaN' is not a valid BCD value");
  if (v == std::numeric_limits<double>::infinity() || v == -std::numeric_limits<double>::infinity())
    Overflow();
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  TDecimal d;
  switch (ParseInto(std::string_view(buf, static_cast<size_t>(res.ptr - buf)), '.', d)) {
    case ParseResult::ok:
      return d;
    case ParseResult::overflow:
      Overflow();
    default:
      throw EConvertError("'" + String(buf, res.ptr) + "' is not a valid BCD value");
  }
}

std::optional<TDecimal> TDecimal::TryParse(std::string_view text, char decimalSep) {
  TDecimal d;
  if (ParseInto(text, decimalSep, d) != ParseResult::ok) return std::nullopt;
  return d;
}

TDecimal TDecimal::Parse(std::string_view text, char decimalSep) {
  TDecimal d;
  switch (ParseInto(text, decimalSep, d)) {
    case ParseResult::ok:
      return d;
    case ParseResult::overflow:
      Overflow();
    default:
      throw EConvertError("'" + String(text) + "' is not a valid BCD value");
  }
}

String TDecimal::ToString(char decimalSep) const {
  char digits[48];
  int n = 0;
  u128 c = DecimalAccess::Coef(*this);
  do {
    digits[n++] = static_cast<char>('0' + static_cast<int>(c % 10));
    c /= 10;
  } while (c != 0);
  while (n <= scale_) digits[n++] = '0';  // at least one digit before the separator
  String out;
  out.reserve(static_cast<size_t>(n) + 2);
  if (neg_) out.push_back('-');
  for (int i = n - 1; i >= 0; --i) {
    out.push_back(digits[i]);
    if (i == scale_ && i > 0) out.push_back(decimalSep);
  }
  return out;
}

double TDecimal::ToDouble() const {
  // A coefficient below 2^53 over a power of ten up to 10^22 are both exact doubles, so their
  // quotient is the correctly rounded value: the usual case (money, measures) needs no text.
  static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (hi_ == 0 && lo_ < (std::uint64_t{1} << 53) && scale_ <= 22) {
    const double v = static_cast<double>(lo_) / kPow10[scale_];
    return neg_ ? -v : v;
  }
  // Digits with an exponent, read back by the correctly rounding parser.
  String text = ToString('.');
  double v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

TCurrency TDecimal::ToCurrency() const {
  TDecimal r;
  try {
    r = Round(4);
  } catch (const EOverflow&) {
    throw EVariantOverflowError("Decimal overflow");
  }
  u128 c = DecimalAccess::Coef(r);
  u128 maxMag = r.neg_ ? (static_cast<u128>(1) << 63) : (static_cast<u128>(1) << 63) - 1;
  if (c > maxMag) throw EVariantOverflowError("Decimal overflow");
  std::int64_t v = r.neg_ ? static_cast<std::int64_t>(-static_cast<std::int64_t>(c - 1) - 1)
                          : static_cast<std::int64_t>(c);
  return TCurrency::FromRaw(v);
}

std::int64_t TDecimal::ToInt64() const {
  TDecimal r = Round(0);
  u128 c = DecimalAccess::Coef(r);
  u128 maxMag = r.neg_ ? (static_cast<u128>(1) << 63) : (static_cast<u128>(1) << 63) - 1;
  if (c > maxMag) throw EVariantOverflowError("Decimal overflow");
  return r.neg_ ? static_cast<std::int64_t>(-static_cast<std::int64_t>(c - 1) - 1) : static_cast<std::int64_t>(c);
}

int TDecimal::Precision() const {
  int digits = DigitCount(DecimalAccess::Coef(*this));
  return std::max({digits, static_cast<int>(scale_), 1});
}

TDecimal TDecimal::Round(int scale) const {
  if (scale < 0 || scale > kMaxScale)
    throw EInvalidArgument("Decimal scale " + std::to_string(scale) + " is out of range (0..38)");
  if (scale == scale_) return *this;
  U256 mag = U256::From(DecimalAccess::Coef(*this));
  if (scale > scale_) {
    mag.MulPow10(scale - scale_);
    if (!mag.FitsBelowLimit()) Overflow();
    return DecimalAccess::Make(mag.Low(), neg_, scale);
  }
  unsigned last = 0;
  for (int s = scale_; s > scale; --s) last = static_cast<unsigned>(mag.DivSmall(10));
  u128 c = mag.Low();
  if (last >= 5) ++c;  // at least one digit went, so this stays below 10^38
  return DecimalAccess::Make(c, neg_, scale);
}

TDecimal operator+(const TDecimal& a, const TDecimal& b) { return AddSigned(a, b, false); }
TDecimal operator-(const TDecimal& a, const TDecimal& b) { return AddSigned(a, b, true); }

TDecimal operator-(const TDecimal& a) {
  return DecimalAccess::Make(DecimalAccess::Coef(a), !a.IsNegative(), a.Scale());
}

TDecimal operator*(const TDecimal& a, const TDecimal& b) {
  U256 p = Mul128(DecimalAccess::Coef(a), DecimalAccess::Coef(b));
  return Normalize(p, a.IsNegative() != b.IsNegative(), a.Scale() + b.Scale());
}

TDecimal operator/(const TDecimal& a, const TDecimal& b) {
  u128 cb = DecimalAccess::Coef(b);
  if (cb == 0) throw EZeroDivide("Division by zero");
  u128 ca = DecimalAccess::Coef(a);
  bool neg = a.IsNegative() != b.IsNegative();
  int preferred = std::max(a.Scale() - b.Scale(), 0);
  if (ca == 0) return DecimalAccess::Make(0, false, preferred);
  // Long division: the integer part of ca/cb, then one fraction digit at a time. The result's
  // scale is (digits generated) + a.Scale() - b.Scale(); digits go on while the quotient is
  // inexact or the scale is still below the preferred one, and stop at 38 digits or scale 38.
  u128 coef = ca / cb;
  u128 rem = ca % cb;
  int scale = a.Scale() - b.Scale();
  const U256 divisor = U256::From(cb);
  while (rem != 0 || scale < preferred) {
    U256 r = U256::From(rem);
    r.MulSmall(10);
    unsigned digit = 0;
    while (r >= divisor) {
      r.Sub(divisor);
      ++digit;
    }
    rem = r.Low();
    bool full = coef >= kLimit / 10;  // one more digit would reach 10^38
    if (full || scale >= TDecimal::kMaxScale) {
      if (scale < 0) Overflow();
      if (digit >= 5) {
        ++coef;
        if (coef == kLimit) {
          if (scale == 0) Overflow();
          coef /= 10;
          --scale;
        }
      }
      return DecimalAccess::Make(coef, neg, scale);
    }
    coef = coef * 10 + digit;
    ++scale;
  }
  return DecimalAccess::Make(coef, neg, scale);
}

std::strong_ordering operator<=>(const TDecimal& a, const TDecimal& b) {
  int sa = a.Sign(), sb = b.Sign();
  if (sa != sb) return sa <=> sb;
  if (sa == 0) return std::strong_ordering::equal;
  std::strong_ordering mag = std::strong_ordering::equal;
  if (a.Scale() == b.Scale()) {
    mag = DecimalAccess::Coef(a) <=> DecimalAccess::Coef(b);
  } else {
    Aligned al = Align(a, b);
    mag = al.a <=> al.b;
  }
  if (sa > 0) return mag;
  return 0 <=> mag;
}

}  // namespace ox
