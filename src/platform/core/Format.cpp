// The safe message formatter. A specifier is parsed completely before any argument is touched,
// and every argument access is checked against the argument count and kind; whatever cannot be
// served is copied through as text. Number texts come from NumberFormat.
#include "orvex/platform/core/Format.h"

#include <algorithm>
#include <cmath>

#include "orvex/platform/core/NumberFormat.h"

namespace ox {

namespace {

// Digit runs saturate here, far above the width cap, so huge numbers cannot overflow.
constexpr int kDigitSaturation = 1000000;

// One parsed specifier: "%1:-8.3F" gives index 1, left true, width 8, prec 3 and type 'f'.
struct TPlaceholder {
  int index = -1;  // explicit argument index, or -1
  bool left = false;
  int width = -1;  // -1 none, -2 from the arguments
  int prec = -1;   // -1 none, -2 from the arguments
  char type = 0;   // lower case
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Moves `i` past the digits and returns 0 when there are none.
int ReadNumber(const String& f, size_t& i) {
  int v = 0;
  while (i < f.size() && IsDigit(f[i])) {
    // Clamping at every step keeps the product at 10000009 or less, well inside an int.
    v = std::min(kDigitSaturation, v * 10 + (f[i] - '0'));
    ++i;
  }
  return v;
}

// Returns 0 for a letter that is no known type, which ParsePlaceholder takes as a failure.
char LowerType(char c) {
  const char l = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  switch (l) {
    case 'd': case 'u': case 'e': case 'f': case 'g': case 'n': case 'm': case 'p': case 's': case 'x':
      return l;
    default:
      return 0;
  }
}

// Parses the specifier after a '%' at `i`. On success `i` is past the type letter; on failure it
// is at the offending character, which the caller then reads as ordinary text.
bool ParsePlaceholder(const String& f, size_t& i, TPlaceholder& ph) {
  // Leading digits may be an index ("%2:d") or a width ("%2d"). Only the colon tells them apart,
  // so without one the position goes back and the width branch reads the digits again.
  if (i < f.size() && IsDigit(f[i])) {
    const size_t save = i;
    const int v = ReadNumber(f, i);
    if (i < f.size() && f[i] == ':') {
      ph.index = v;
      ++i;
    } else {
      i = save;
    }
  }
  if (i < f.size() && f[i] == '-') {
    ph.left = true;
    ++i;
  }
  if (i < f.size() && f[i] == '*') {
    ph.width = -2;
    ++i;
  } else if (i < f.size() && IsDigit(f[i])) {
    ph.width = ReadNumber(f, i);
  }
  if (i < f.size() && f[i] == '.') {
    ++i;
    if (i < f.size() && f[i] == '*') {
      ph.prec = -2;
      ++i;
    } else if (i < f.size() && IsDigit(f[i])) {
      ph.prec = ReadNumber(f, i);
    } else {
      // A dot needs digits or a star after it. For "%.d" the position stays at the 'd', so the
      // text comes out unchanged.
      return false;
    }
  }
  if (i >= f.size()) return false;
  ph.type = LowerType(f[i]);
  if (!ph.type) return false;
  ++i;
  return true;
}

// Counts the UTF-8 bytes that are not continuation bytes (10xxxxxx), so a two-byte "é" counts as
// one.
size_t CodePoints(const String& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// The first `count` code points of `s`.
String HeadCodePoints(const String& s, size_t count) {
  size_t seen = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      // Cuts just before the first byte of the next code point, so no sequence is split.
      if (seen == count) return s.substr(0, i);
      ++seen;
    }
  }
  return s;
}

// Infinities and NaN count as not integral.
bool IntegralDouble(double v) { return std::isfinite(v) && std::trunc(v) == v; }

// Integer arguments as a signed value when they fit; doubles and currency only when integral.
bool AsInteger(const TFormatArg& a, std::int64_t& out) {
  switch (a.Kind()) {
    case TFormatArg::TKind::Int: out = a.AsInt(); return true;
    case TFormatArg::TKind::UInt:
      // Larger values have no signed form; the 'd', 'u' and 'x' cases of Render handle UInt before
      // they call this.
      if (a.AsUInt() > static_cast<std::uint64_t>(INT64_MAX)) return false;
      out = static_cast<std::int64_t>(a.AsUInt());
      return true;
    case TFormatArg::TKind::Double:
      // The bound is 2^63. Casting a double outside the 64-bit range is undefined, so the test
      // must come before the cast.
      if (!IntegralDouble(a.AsDouble()) || std::fabs(a.AsDouble()) >= 9.2233720368547758e18) return false;
      out = static_cast<std::int64_t>(a.AsDouble());
      return true;
    case TFormatArg::TKind::Currency:
      // AsInt holds the amount times kScale here, so a remainder means there is a fraction.
      if (a.AsInt() % TCurrency::kScale != 0) return false;
      out = a.AsInt() / TCurrency::kScale;
      return true;
    case TFormatArg::TKind::Text: return false;
  }
  return false;
}

// Text is refused, and integers beyond 2^53 may lose their last digits.
bool AsDouble(const TFormatArg& a, double& out) {
  switch (a.Kind()) {
    case TFormatArg::TKind::Int: out = static_cast<double>(a.AsInt()); return true;
    case TFormatArg::TKind::UInt: out = static_cast<double>(a.AsUInt()); return true;
    case TFormatArg::TKind::Double: out = a.AsDouble(); return true;
    case TFormatArg::TKind::Currency: out = TCurrency{a.AsInt()}.ToDouble(); return true;
    case TFormatArg::TKind::Text: return false;
  }
  return false;
}

// Zero-pads the digits (not the sign) of an integer text to `prec` digits.
String PadDigits(String text, int prec) {
  const size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
  const size_t digits = text.size() - sign;
  // Inserting after the sign turns "-7" with prec 3 into "-007". A text that already has enough
  // digits stays as it is.
  if (prec > 0 && static_cast<size_t>(prec) > digits) text.insert(sign, static_cast<size_t>(prec) - digits, '0');
  return text;
}

// The text of one argument, or false when the argument does not suit the type.
bool Render(const TPlaceholder& ph, int prec, const TFormatArg& a, const TFormatSettings& fs, String& out) {
  const bool isText = a.Kind() == TFormatArg::TKind::Text;
  const bool isCurrency = a.Kind() == TFormatArg::TKind::Currency;
  switch (ph.type) {
    case 'd': {
      // Unsigned values go first because AsInteger refuses those above INT64_MAX.
      if (a.Kind() == TFormatArg::TKind::UInt) {
        out = PadDigits(UIntToStr(a.AsUInt()), prec);
        return true;
      }
      std::int64_t v = 0;
      if (AsInteger(a, v)) {
        out = PadDigits(IntToStr(v), prec);
        return true;
      }
      if (a.Kind() == TFormatArg::TKind::Double && IntegralDouble(a.AsDouble())) {
        out = PadDigits(FormatFloat("0", a.AsDouble(), fs), prec);  // beyond the 64-bit range
        return true;
      }
      return false;
    }
    case 'u': {
      if (a.Kind() == TFormatArg::TKind::UInt) {
        out = PadDigits(UIntToStr(a.AsUInt()), prec);
        return true;
      }
      std::int64_t v = 0;
      // A negative value has no unsigned form, so the placeholder stays in the output as text.
      if (!AsInteger(a, v) || v < 0) return false;
      out = PadDigits(IntToStr(v), prec);
      return true;
    }
    case 'x':
    case 'p': {
      std::uint64_t bits = 0;
      if (a.Kind() == TFormatArg::TKind::UInt) {
        bits = a.AsUInt();
      } else {
        std::int64_t v = 0;
        if (!AsInteger(a, v)) return false;
        bits = static_cast<std::uint64_t>(v);
      }
      // A negative value was sign-extended to 64 bits; the mask makes a narrow -1 print as
      // FFFFFFFF, not as sixteen F's.
      if (a.IsNarrow()) bits &= 0xFFFFFFFFu;
      // 'p' ignores the precision and uses a fixed minimum of 8 or 16 digits.
      const int minDigits = ph.type == 'p' ? (a.IsNarrow() ? 8 : 16) : std::max(prec, 0);
      out = IntToHex(bits, minDigits);
      return true;
    }
    case 's':
      // 's' accepts every kind of argument, but the precision shortens text only.
      if (isText) out = prec >= 0 ? HeadCodePoints(a.AsText(), static_cast<size_t>(prec)) : a.AsText();
      else if (a.Kind() == TFormatArg::TKind::Int) out = IntToStr(a.AsInt());
      else if (a.Kind() == TFormatArg::TKind::UInt) out = UIntToStr(a.AsUInt());
      else if (isCurrency) out = CurrToStr(TCurrency{a.AsInt()}, fs);
      else out = FloatToStr(a.AsDouble(), fs);
      return true;
    default: break;
  }
  // e f g n m
  if (isCurrency && ph.type != 'e') {
    // Currency is formatted from its scaled integer, without a detour through double; only 'e'
    // takes that way.
    const TCurrency c{a.AsInt()};
    switch (ph.type) {
      case 'f': out = CurrToStrF(c, TFloatFormat::ffFixed, prec >= 0 ? prec : 2, fs); return true;
      case 'n': out = CurrToStrF(c, TFloatFormat::ffNumber, prec >= 0 ? prec : 2, fs); return true;
      case 'm': out = CurrToStrF(c, TFloatFormat::ffCurrency, prec >= 0 ? prec : fs.CurrencyDecimals, fs); return true;
      // Only 'g' gets here, and its precision is ignored.
      default: out = CurrToStr(c, fs); return true;
    }
  }
  double v = 0;
  if (!AsDouble(a, v)) return false;
  switch (ph.type) {
    // For 'e' and 'g' the precision is passed as the third argument; 'f', 'n' and 'm' pass a fixed
    // 18 there and the precision as the fourth.
    case 'e': out = FloatToStrF(v, TFloatFormat::ffExponent, prec >= 0 ? prec : 15, 3, fs); return true;
    case 'f': out = FloatToStrF(v, TFloatFormat::ffFixed, 18, prec >= 0 ? prec : 2, fs); return true;
    case 'g': out = FloatToStrF(v, TFloatFormat::ffGeneral, prec >= 0 ? prec : 15, 0, fs); return true;
    case 'n': out = FloatToStrF(v, TFloatFormat::ffNumber, 18, prec >= 0 ? prec : 2, fs); return true;
    case 'm':
      out = FloatToStrF(v, TFloatFormat::ffCurrency, 18, prec >= 0 ? prec : fs.CurrencyDecimals, fs);
      return true;
    default: return false;
  }
}

// A width or precision taken from the arguments must be an integer.
bool StarValue(const TFormatArg* args, size_t count, size_t& argIndex, int& out) {
  if (argIndex >= count) {
    // The index moves on even when the argument is absent, just as it does for one of the wrong
    // kind.
    ++argIndex;
    return false;
  }
  std::int64_t v = 0;
  const TFormatArg& a = args[argIndex++];
  // The kind is tested as well because AsInteger alone would also accept a double such as 5.0 or a
  // whole currency amount.
  if ((a.Kind() != TFormatArg::TKind::Int && a.Kind() != TFormatArg::TKind::UInt) || !AsInteger(a, v))
    return false;
  // Negative values survive the clamp, since the caller gives them a meaning; the result fits an
  // int and can be negated.
  out = static_cast<int>(std::clamp<std::int64_t>(v, -kFormatMaxWidth, kFormatMaxWidth));
  return true;
}

// Copies ordinary text and replaces each placeholder. For "%*.*f" with 8, 2 and 3.14159 the stars
// take the first two arguments, the value is the third, and "3.14" gets four blanks in front.
String FormatArgs(const String& fmt, const TFormatArg* args, size_t count, const TFormatSettings& fs) {
  String out;
  out.reserve(fmt.size() + 16 * count);
  size_t argIndex = 0;
  size_t i = 0;
  while (i < fmt.size()) {
    const char c = fmt[i];
    if (c != '%') {
      out += c;
      ++i;
      continue;
    }
    const size_t start = i++;
    if (i < fmt.size() && fmt[i] == '%') {
      out += '%';
      ++i;
      continue;
    }
    TPlaceholder ph;
    if (!ParsePlaceholder(fmt, i, ph)) {
      // Copies from the '%' up to the offending character, where the loop resumes. In "%5%d" the
      // "%5" is thus text and "%d" is still a placeholder.
      out.append(fmt, start, i - start);
      continue;
    }
    const String placeholderText = fmt.substr(start, i - start);
    // An explicit index also moves the running one: in "%1:s %s" the second placeholder takes
    // argument 2.
    if (ph.index >= 0) argIndex = static_cast<size_t>(ph.index);
    bool ok = true;
    bool left = ph.left;
    // The minimum leaves the markers -1 and -2 as they are.
    int width = std::min(ph.width, kFormatMaxWidth);
    int prec = std::min(ph.prec, kFormatMaxWidth);
    if (ph.width == -2) {
      // StarValue stands left of `&&` so that it runs, and uses up its argument, whatever `ok`
      // holds.
      ok = StarValue(args, count, argIndex, width) && ok;
      // A negative width from the arguments means left alignment: -6 pads to 6 on the right.
      if (width < 0) {
        left = true;
        width = -width;
      }
    }
    if (ph.prec == -2) {
      ok = StarValue(args, count, argIndex, prec) && ok;
      // A negative precision from the arguments counts as none, so the type's default applies.
      if (prec < 0) prec = -1;
    }
    String text;
    // Tested after the stars have taken their arguments and before the array is read.
    if (argIndex >= count) ok = false;
    else ok = Render(ph, prec, args[argIndex], fs, text) && ok;
    // Moves on after a failure too, so a bad argument does not shift the ones after it.
    ++argIndex;
    if (!ok) {
      out += placeholderText;
      continue;
    }
    const size_t len = CodePoints(text);
    // Comparing before subtracting keeps the unsigned difference from wrapping when the text is
    // wider than the width.
    const size_t pad = width > 0 && static_cast<size_t>(width) > len ? static_cast<size_t>(width) - len : 0;
    if (!left) out.append(pad, ' ');
    out += text;
    if (left) out.append(pad, ' ');
  }
  return out;
}

}  // namespace

String Format(const String& fmt, std::initializer_list<TFormatArg> args, const TFormatSettings& fs) {
  return FormatArgs(fmt, args.begin(), args.size(), fs);
}

String Format(const String& fmt, const std::vector<TFormatArg>& args, const TFormatSettings& fs) {
  return FormatArgs(fmt, args.data(), args.size(), fs);
}

// Lists the argument types a format consumes, using the same parser as FormatArgs. "%-5.2f %*s %%"
// gives 'f', '*', 's'. Explicit indexes are not recorded, so "%1:s" and "%0:s" give the same
// result.
std::vector<char> PlaceholderSignature(const String& fmt) {
  std::vector<char> sig;
  size_t i = 0;
  while (i < fmt.size()) {
    if (fmt[i++] != '%') continue;
    if (i < fmt.size() && fmt[i] == '%') {
      ++i;
      continue;
    }
    TPlaceholder ph;
    if (!ParsePlaceholder(fmt, i, ph)) continue;
    // Stars are listed before the type, width first, in the order FormatArgs takes their
    // arguments.
    if (ph.width == -2) sig.push_back('*');
    if (ph.prec == -2) sig.push_back('*');
    sig.push_back(ph.type);
  }
  return sig;
}

}  // namespace ox
