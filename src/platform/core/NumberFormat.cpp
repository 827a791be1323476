// Number formatting and parsing. Every value is first turned into an exact decimal digit string
// (the shortest round-trip form for doubles, the integer itself for currency), then rounded on
// those decimal digits, so the text never shows binary artefacts and currency stays exact.
#include "orvex/platform/core/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "orvex/platform/core/Exception.h"

namespace ox {

namespace {

// value = 0.<digits> x 10^point; digits carry no leading or trailing zeros; empty digits is zero.
struct TDecimal {
  bool negative = false;
  String digits;
  int point = 0;
  bool IsZero() const { return digits.empty(); }
};

void Normalize(TDecimal& d) {
  size_t lead = 0;
  while (lead < d.digits.size() && d.digits[lead] == '0') ++lead;
  d.digits.erase(0, lead);
  d.point -= static_cast<int>(lead);
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.point = 0;
}

TDecimal DecimalFromDouble(double v) {
  TDecimal d;
  d.negative = std::signbit(v);
  if (v == 0) return d;
  // Read straight from the buffer: this runs for every number a grid shows or exports.
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
  const char* e = std::find(buf, res.ptr, 'e');
  d.digits.reserve(static_cast<size_t>(e - buf));
  for (const char* p = buf; p < e; ++p)
    if (*p != '.') d.digits += *p;
  const char* exp = e + 1;
  if (exp < res.ptr && *exp == '+') ++exp;
  int exponent = 0;
  std::from_chars(exp, res.ptr, exponent);
  d.point = exponent + 1;
  Normalize(d);
  return d;
}

TDecimal DecimalFromUnsigned(std::uint64_t magnitude, bool negative, int scale) {
  TDecimal d;
  d.negative = negative;
  d.digits = std::to_string(magnitude);
  d.point = static_cast<int>(d.digits.size()) - scale;
  Normalize(d);
  return d;
}

std::uint64_t Magnitude(std::int64_t v) {
  return v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

TDecimal DecimalFromCurrency(TCurrency c) { return DecimalFromUnsigned(Magnitude(c.Value), c.Value < 0, 4); }

// Keeps the first `keep` significant digits, rounding half away from zero on the next one.
void RoundToCount(TDecimal& d, long keep) {
  if (d.IsZero() || keep >= static_cast<long>(d.digits.size())) return;
  if (keep < 0) { d.digits.clear(); d.point = 0; return; }
  const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
  d.digits.resize(static_cast<size_t>(keep));
  if (up) {
    long i = keep - 1;
    while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') d.digits[static_cast<size_t>(i--)] = '0';
    if (i < 0) {
      d.digits.insert(d.digits.begin(), '1');
      ++d.point;
    } else {
      ++d.digits[static_cast<size_t>(i)];
    }
  }
  Normalize(d);
}

void RoundToDecimals(TDecimal& d, int decimals) { RoundToCount(d, static_cast<long>(d.point) + decimals); }

// Digits before the decimal point ("" for values below one).
String IntegerDigits(const TDecimal& d) {
  if (d.point <= 0) return String();
  String s = d.digits.substr(0, static_cast<size_t>(d.point));
  s.resize(static_cast<size_t>(d.point), '0');
  return s;
}

// Digits after the decimal point, without trailing zeros.
String FractionDigits(const TDecimal& d) {
  if (d.point >= static_cast<int>(d.digits.size())) return String();
  if (d.point >= 0) return d.digits.substr(static_cast<size_t>(d.point));
  return String(static_cast<size_t>(-d.point), '0') + d.digits;
}

String Grouped(const String& intDigits, const String& sep) {
  if (sep.empty() || intDigits.size() <= 3) return intDigits;
  String r;
  const size_t n = intDigits.size();
  for (size_t i = 0; i < n; ++i) {
    r += intDigits[i];
    const size_t left = n - i - 1;
    if (left > 0 && left % 3 == 0) r += sep;
  }
  return r;
}

const String& DecimalSep(const TFormatSettings& fs) {
  static const String kDot = ".";
  return fs.DecimalSeparator.empty() ? kDot : fs.DecimalSeparator;
}

String ExponentText(int exponent, bool signAlways, int minDigits) {
  String r;
  if (exponent < 0) r += '-';
  else if (signAlways) r += '+';
  String digits = std::to_string(exponent < 0 ? -static_cast<long>(exponent) : exponent);
  if (static_cast<int>(digits.size()) < minDigits) digits.insert(0, static_cast<size_t>(minDigits) - digits.size(), '0');
  return r + digits;
}

String Special(double v) {
  if (std::isnan(v)) return "NAN";
  return v < 0 ? "-INF" : "INF";
}

// ---- ffGeneral / ffExponent / ffFixed / ffNumber / ffCurrency on exact decimals ----

String GeneralText(TDecimal d, int precision, int expDigits, const TFormatSettings& fs) {
  RoundToCount(d, precision);
  if (d.IsZero()) return "0";
  String r = d.negative ? "-" : "";
  if (d.point > precision || d.point < -3) {
    r += d.digits[0];
    if (d.digits.size() > 1) r += DecimalSep(fs) + d.digits.substr(1);
    return r + "E" + ExponentText(d.point - 1, false, expDigits);
  }
  // IntegerDigits and FractionDigits written in place, without their temporaries.
  const int n = static_cast<int>(d.digits.size()), p = d.point;
  r.reserve(static_cast<size_t>(std::max(n, p) + (p < 0 ? 3 - p : 3)));
  if (p <= 0) {
    r += '0';
  } else {
    r.append(d.digits, 0, static_cast<size_t>(std::min(p, n)));
    if (p > n) r.append(static_cast<size_t>(p - n), '0');
  }
  if (p < n) {
    r += DecimalSep(fs);
    if (p < 0) r.append(static_cast<size_t>(-p), '0');
    r.append(d.digits, static_cast<size_t>(std::max(p, 0)), String::npos);
  }
  return r;
}

String ExponentForm(TDecimal d, int precision, int expDigits, const TFormatSettings& fs) {
  RoundToCount(d, precision);
  String mantissa = d.digits;
  mantissa.resize(static_cast<size_t>(precision), '0');
  String r = d.negative && !d.IsZero() ? "-" : "";
  r += mantissa[0];
  if (precision > 1) r += DecimalSep(fs) + mantissa.substr(1);
  return r + "E" + ExponentText(d.IsZero() ? 0 : d.point - 1, true, expDigits);
}

// Fixed-point digits of |d| rounded to `decimals`, grouped when asked; sign left to the caller.
String FixedBody(TDecimal& d, int precision, int decimals, bool grouped, const TFormatSettings& fs) {
  RoundToCount(d, std::min<long>(precision, static_cast<long>(d.point) + decimals));
  String i = IntegerDigits(d);
  if (i.empty()) i = "0";
  String r = grouped ? Grouped(i, fs.ThousandSeparator) : i;
  if (decimals > 0) {
    String f = FractionDigits(d);
    f.resize(static_cast<size_t>(decimals), '0');
    r += DecimalSep(fs) + f;
  }
  return r;
}

String CurrencyLayout(const String& number, bool negative, const TFormatSettings& fs) {
  static const char* const kPositive[] = {"$1", "1$", "$ 1", "1 $"};
  static const char* const kNegative[] = {"($1)", "-$1",  "$-1",  "$1-",  "(1$)", "-1$",
                                          "1-$",  "1$-",  "-1 $", "-$ 1", "1 $-", "$ 1-",
                                          "$ -1", "1- $", "($ 1)", "(1 $)"};
  const char* layout = negative ? kNegative[fs.NegCurrFormat >= 0 && fs.NegCurrFormat < 16 ? fs.NegCurrFormat : 0]
                                : kPositive[fs.CurrencyFormat >= 0 && fs.CurrencyFormat < 4 ? fs.CurrencyFormat : 0];
  String r;
  for (const char* p = layout; *p; ++p) {
    if (*p == '$') r += fs.CurrencyString;
    else if (*p == '1') r += number;
    else r += *p;
  }
  return r;
}

String DecimalToStrF(TDecimal d, TFloatFormat format, int precision, int digits, const TFormatSettings& fs) {
  switch (format) {
    case TFloatFormat::ffGeneral: return GeneralText(d, precision, std::clamp(digits, 0, 4), fs);
    case TFloatFormat::ffExponent: return ExponentForm(d, precision, std::clamp(digits, 0, 4), fs);
    case TFloatFormat::ffFixed:
    case TFloatFormat::ffNumber:
    case TFloatFormat::ffCurrency: break;
  }
  digits = std::clamp(digits, 0, 18);
  if (d.point > precision) return GeneralText(d, precision, 0, fs);
  const String body = FixedBody(d, precision, digits, format != TFloatFormat::ffFixed, fs);
  const bool negative = d.negative && !d.IsZero();
  if (format == TFloatFormat::ffCurrency) return CurrencyLayout(body, negative, fs);
  return negative ? "-" + body : body;
}

// ---- format strings ----

struct TSection {
  String text;
  int intPlaceholders = 0;  // '0' and '#' before the decimal point
  int intZeros = 0;         // '0' among them
  bool thousands = false;
  int decPlaceholders = 0;
  int minDecimals = 0;      // up to the last '0' after the point
  bool scientific = false;
  bool expSignAlways = false;
  int expDigits = 0;
  bool hasPlaceholders = false;
};

std::vector<String> SplitSections(const String& format) {
  std::vector<String> sections(1);
  char quote = 0;
  for (char c : format) {
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == ';') {
      if (sections.size() == 3) break;  // anything after a third section is ignored
      sections.emplace_back();
      continue;
    }
    sections.back() += c;
  }
  return sections;
}

bool IsExponentAt(const String& s, size_t i) {
  return (s[i] == 'E' || s[i] == 'e') && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-');
}

TSection AnalyzeSection(const String& text) {
  TSection sec;
  sec.text = text;
  bool afterPoint = false;
  int decIndex = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\'' || c == '"') {
      const size_t end = text.find(c, i + 1);
      if (end == String::npos) break;
      i = end;
    } else if (c == '0' || c == '#') {
      sec.hasPlaceholders = true;
      if (afterPoint) {
        ++decIndex;
        ++sec.decPlaceholders;
        if (c == '0') sec.minDecimals = decIndex;
      } else {
        ++sec.intPlaceholders;
        if (c == '0') ++sec.intZeros;
      }
    } else if (c == '.' && !afterPoint) {
      afterPoint = true;
    } else if (c == ',' && !afterPoint) {
      sec.thousands = true;
    } else if (IsExponentAt(text, i) && sec.hasPlaceholders) {
      sec.scientific = true;
      sec.expSignAlways = text[i + 1] == '+';
      i += 2;
      while (i < text.size() && text[i] == '0') { ++sec.expDigits; ++i; }
      break;  // the rest is literal text
    }
  }
  sec.expDigits = std::min(sec.expDigits, 4);
  return sec;
}

// Rounds `d` to what the section shows; returns the exponent for scientific sections.
int RoundForSection(TDecimal& d, const TSection& sec) {
  if (sec.scientific) {
    const int intDigits = std::max(1, sec.intZeros);
    RoundToCount(d, static_cast<long>(intDigits) + sec.decPlaceholders);
    return d.IsZero() ? 0 : d.point - intDigits;
  }
  RoundToDecimals(d, sec.decPlaceholders);
  return 0;
}

String RenderSection(const TSection& sec, TDecimal d, int exponent, const TFormatSettings& fs) {
  String intDigits, fracDigits;
  if (sec.scientific) {
    const int intCount = std::max(1, sec.intZeros);
    TDecimal m = d;
    m.point = d.IsZero() ? 0 : intCount;
    intDigits = IntegerDigits(m);
    fracDigits = FractionDigits(m);
  } else {
    intDigits = IntegerDigits(d);
    fracDigits = FractionDigits(d);
  }
  const int n = static_cast<int>(intDigits.size());
  const int decOut = std::max(static_cast<int>(fracDigits.size()), sec.minDecimals);
  fracDigits.resize(static_cast<size_t>(decOut), '0');
  const String& sep = fs.ThousandSeparator;

  String out;
  int k = sec.intPlaceholders;  // place value of the next integer placeholder
  bool zeroSeen = false;
  bool afterPoint = false;
  int decIndex = 0;
  auto emitIntDigit = [&](char digit, int place) {
    out += digit;
    if (sec.thousands && place > 1 && (place - 1) % 3 == 0) out += sep;
  };
  const String& t = sec.text;
  for (size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (c == '\'' || c == '"') {
      const size_t end = t.find(c, i + 1);
      if (end == String::npos) { out += t.substr(i + 1); break; }
      out += t.substr(i + 1, end - i - 1);
      i = end;
    } else if ((c == '0' || c == '#') && !afterPoint) {
      if (k == sec.intPlaceholders && n > k)
        for (int j = 0; j < n - k; ++j) emitIntDigit(intDigits[static_cast<size_t>(j)], n - j);
      if (c == '0') zeroSeen = true;
      if (k <= n) emitIntDigit(intDigits[static_cast<size_t>(n - k)], k);
      else if (zeroSeen) emitIntDigit('0', k);
      --k;
    } else if ((c == '0' || c == '#') && afterPoint) {
      if (decIndex < decOut) out += fracDigits[static_cast<size_t>(decIndex)];
      ++decIndex;
    } else if (c == '.' && !afterPoint) {
      afterPoint = true;
      if (decOut > 0) out += DecimalSep(fs);
    } else if (c == ',') {
      // a flag, not text
    } else if (sec.scientific && IsExponentAt(t, i)) {
      out += c;
      out += ExponentText(exponent, sec.expSignAlways, std::max(1, sec.expDigits));
      i += 2;
      while (i < t.size() && t[i] == '0') ++i;
      --i;
      afterPoint = true;  // later placeholders are plain text
      k = 0;
    } else {
      out += c;
    }
  }
  return out;
}

// `generalPrecision` gives the general form used when the chosen section is empty.
// A format split and analysed. The last few are kept per thread: a grid column formats every
// cell with the same one.
struct TParsedFormat {
  String format;
  std::vector<String> sections;
  TSection analyzed[3];
};

const TParsedFormat& ParsedFormat(const String& format) {
  constexpr size_t kKept = 4;
  thread_local TParsedFormat kept[kKept];
  thread_local size_t used = 0, next = 0;
  for (size_t i = 0; i < used; ++i)
    if (kept[i].format == format) return kept[i];
  TParsedFormat& slot = kept[next];
  next = (next + 1) % kKept;
  used = std::max(used, next == 0 ? kKept : next);
  slot.format = format;
  slot.sections = SplitSections(format);
  for (size_t i = 0; i < 3; ++i) slot.analyzed[i] = i < slot.sections.size() ? AnalyzeSection(slot.sections[i]) : TSection{};
  return slot;
}

String FormatDecimal(const String& format, const TDecimal& value, int generalPrecision,
                     const TFormatSettings& fs) {
  const TParsedFormat& parsed = ParsedFormat(format);
  const std::vector<String>& sections = parsed.sections;
  auto present = [&](size_t i) { return i < sections.size() && !sections[i].empty(); };
  size_t chosen = 0;
  bool sign = false;
  if (value.IsZero()) {
    chosen = present(2) ? 2 : 0;
  } else if (value.negative) {
    if (present(1)) chosen = 1;
    else sign = true;
  }
  if (!present(chosen)) return GeneralText(value, generalPrecision, 0, fs);
  const TSection* sec = &parsed.analyzed[chosen];
  TDecimal d = value;
  int exponent = RoundForSection(d, *sec);
  if (d.IsZero() && chosen != 2 && !value.IsZero()) {
    // Rounded to nothing: no minus sign, and the zero section when there is one.
    sign = false;
    if (present(2)) {
      sec = &parsed.analyzed[2];
      d = TDecimal{};
      exponent = 0;
    } else if (chosen == 1) {
      sec = &parsed.analyzed[0];
      d = TDecimal{};
      exponent = 0;
    }
  }
  const String body = RenderSection(*sec, d, exponent, fs);
  return sign ? "-" + body : body;
}

// ---- parsing ----

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view Trimmed(const String& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return std::string_view(s).substr(b, e - b);
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

struct TNumberText {
  bool negative = false;
  String intDigits, fracDigits;
  long exponent = 0;  // saturated
  bool special = false;  // INF or NAN
  double specialValue = 0;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool LexNumber(const String& text, const TFormatSettings& fs, TNumberText& out) {
  std::string_view s = Trimmed(text);
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) out.negative = s[i++] == '-';
  const std::string_view rest = s.substr(i);
  if (EqualsNoCase(rest, "INF")) {
    out.special = true;
    out.specialValue = out.negative ? -HUGE_VAL : HUGE_VAL;
    return true;
  }
  if (EqualsNoCase(rest, "NAN")) {
    out.special = true;
    out.specialValue = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  while (i < s.size() && IsDigit(s[i])) out.intDigits += s[i++];
  const String& dec = DecimalSep(fs);
  if (s.substr(i, dec.size()) == dec) {
    i += dec.size();
    while (i < s.size() && IsDigit(s[i])) out.fracDigits += s[i++];
  }
  if (out.intDigits.empty() && out.fracDigits.empty()) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool expNeg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) expNeg = s[i++] == '-';
    if (i >= s.size() || !IsDigit(s[i])) return false;
    while (i < s.size() && IsDigit(s[i])) {
      if (out.exponent < 1000000000L) out.exponent = out.exponent * 10 + (s[i] - '0');
      ++i;
    }
    if (expNeg) out.exponent = -out.exponent;
  }
  return i == s.size();
}

[[noreturn]] void RaiseFloat(const String& text) {
  throw EConvertError("'" + text + "' is not a valid floating point value");
}

[[noreturn]] void RaiseInteger(const String& text) {
  throw EConvertError("'" + text + "' is not a valid integer value");
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Parses an integer into its magnitude; `hexDigits` tells the caller how to treat the bit pattern.
bool LexInteger(const String& text, bool& negative, std::uint64_t& magnitude, int& hexDigits) {
  std::string_view s = Trimmed(text);
  size_t i = 0;
  negative = false;
  hexDigits = 0;
  magnitude = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  bool hex = false;
  if (i < s.size() && s[i] == '$') { hex = true; ++i; }
  else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) { hex = true; i += 2; }
  if (i >= s.size()) return false;
  for (; i < s.size(); ++i) {
    if (hex) {
      const int v = HexValue(s[i]);
      if (v < 0 || hexDigits == 16) return false;
      if (hexDigits > 0 || v != 0) ++hexDigits;
      magnitude = magnitude << 4 | static_cast<std::uint64_t>(v);
    } else {
      if (!IsDigit(s[i])) return false;
      const std::uint64_t digit = static_cast<std::uint64_t>(s[i] - '0');
      if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return false;
      magnitude = magnitude * 10 + digit;
    }
  }
  if (hex && hexDigits == 0) hexDigits = 1;  // "$0"
  return true;
}

}  // namespace

String FormatFloat(const String& format, double value, const TFormatSettings& fs) {
  if (!std::isfinite(value)) return Special(value);
  if (format.empty()) return FloatToStr(value, fs);
  return FormatDecimal(format, DecimalFromDouble(value), 15, fs);
}

String FormatCurr(const String& format, TCurrency value, const TFormatSettings& fs) {
  if (format.empty()) return CurrToStr(value, fs);
  return FormatDecimal(format, DecimalFromCurrency(value), 19, fs);
}

String FloatToStr(double value, const TFormatSettings& fs) {
  return FloatToStrF(value, TFloatFormat::ffGeneral, 15, 0, fs);
}

String FloatToStrF(double value, TFloatFormat format, int precision, int digits, const TFormatSettings& fs) {
  if (!std::isfinite(value)) return Special(value);
  return DecimalToStrF(DecimalFromDouble(value), format, std::clamp(precision, 1, 18), digits, fs);
}

String CurrToStr(TCurrency value, const TFormatSettings& fs) {
  return DecimalToStrF(DecimalFromCurrency(value), TFloatFormat::ffGeneral, 19, 0, fs);
}

String CurrToStrF(TCurrency value, TFloatFormat format, int digits, const TFormatSettings& fs) {
  return DecimalToStrF(DecimalFromCurrency(value), format, 19, digits, fs);
}

String IntToStr(std::int64_t value) { return std::to_string(value); }

String UIntToStr(std::uint64_t value) { return std::to_string(value); }

String IntToHex(std::uint64_t value, int digits) {
  static const char kHex[] = "0123456789ABCDEF";
  String r;
  do {
    r.insert(r.begin(), kHex[value & 15]);
    value >>= 4;
  } while (value);
  const size_t want = static_cast<size_t>(std::clamp(digits, 0, 64));
  if (r.size() < want) r.insert(0, want - r.size(), '0');
  return r;
}

bool TryStrToFloat(const String& text, double& out, const TFormatSettings& fs) {
  TNumberText n;
  if (!LexNumber(text, fs, n)) return false;
  if (n.special) {
    out = n.specialValue;
    return true;
  }
  String ascii = n.intDigits.empty() ? "0" : n.intDigits;
  if (!n.fracDigits.empty()) ascii += "." + n.fracDigits;
  ascii += "e" + std::to_string(n.exponent);
  double v = 0;
  const auto res = std::from_chars(ascii.data(), ascii.data() + ascii.size(), v);
  if (res.ec == std::errc::result_out_of_range) {
    // Distinguish underflow (a tiny value reads as zero) from overflow.
    size_t lead = 0;
    while (lead < n.intDigits.size() && n.intDigits[lead] == '0') ++lead;
    long magnitude = static_cast<long>(n.intDigits.size() - lead);
    if (magnitude == 0) {
      size_t z = 0;
      while (z < n.fracDigits.size() && n.fracDigits[z] == '0') ++z;
      magnitude = -static_cast<long>(z);
    }
    if (magnitude + n.exponent > 0) return false;
    v = 0;
  } else if (res.ec != std::errc() || res.ptr != ascii.data() + ascii.size()) {
    return false;
  }
  out = n.negative ? -v : v;
  return true;
}

double StrToFloat(const String& text, const TFormatSettings& fs) {
  double v = 0;
  if (!TryStrToFloat(text, v, fs)) RaiseFloat(text);
  return v;
}

bool TryStrToCurr(const String& text, TCurrency& out, const TFormatSettings& fs) {
  TNumberText n;
  if (!LexNumber(text, fs, n) || n.special) return false;
  TDecimal d;
  d.negative = n.negative;
  d.digits = n.intDigits + n.fracDigits;
  const long point = static_cast<long>(n.intDigits.size()) + n.exponent;
  if (point > 100 || point < -100) {
    // Far outside the currency range either way; keep the int conversion below safe.
    size_t nz = d.digits.find_first_not_of('0');
    if (nz == String::npos || point < 0) { out = TCurrency{}; return true; }
    return false;
  }
  d.point = static_cast<int>(point);
  Normalize(d);
  RoundToDecimals(d, 4);
  if (d.point > 15) return false;
  String whole = d.digits.substr(0, std::min(d.digits.size(), static_cast<size_t>(std::max(0, d.point + 4))));
  if (d.IsZero()) whole.clear();
  else if (d.point + 4 > static_cast<int>(whole.size())) whole.resize(static_cast<size_t>(d.point + 4), '0');
  std::uint64_t magnitude = 0;
  for (char c : whole) {
    const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return false;
    magnitude = magnitude * 10 + digit;
  }
  const std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (d.negative ? 1 : 0);
  if (magnitude > limit) return false;
  out.Value = d.negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
  return true;
}

TCurrency StrToCurr(const String& text, const TFormatSettings& fs) {
  TCurrency c;
  if (!TryStrToCurr(text, c, fs)) RaiseFloat(text);
  return c;
}

bool TryStrToInt64(const String& text, std::int64_t& out) {
  bool negative = false;
  std::uint64_t magnitude = 0;
  int hexDigits = 0;
  if (!LexInteger(text, negative, magnitude, hexDigits)) return false;
  if (hexDigits > 0) {
    const std::uint64_t bits = negative ? 0 - magnitude : magnitude;
    out = static_cast<std::int64_t>(bits);
    return true;
  }
  const std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
  if (magnitude > limit) return false;
  out = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
  return true;
}

std::int64_t StrToInt64(const String& text) {
  std::int64_t v = 0;
  if (!TryStrToInt64(text, v)) RaiseInteger(text);
  return v;
}

bool TryStrToInt(const String& text, int& out) {
  bool negative = false;
  std::uint64_t magnitude = 0;
  int hexDigits = 0;
  if (!LexInteger(text, negative, magnitude, hexDigits)) return false;
  if (hexDigits > 0) {
    if (hexDigits > 8) return false;
    std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
    if (negative) bits = 0u - bits;
    out = static_cast<int>(bits);
    return true;
  }
  const std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<int>::max()) + (negative ? 1 : 0);
  if (magnitude > limit) return false;
  out = negative ? static_cast<int>(0 - static_cast<std::int64_t>(magnitude)) : static_cast<int>(magnitude);
  return true;
}

int StrToInt(const String& text) {
  int v = 0;
  if (!TryStrToInt(text, v)) RaiseInteger(text);
  return v;
}

}  // namespace ox
