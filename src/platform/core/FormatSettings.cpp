// Filling TFormatSettings from ICU locale data, and the process-wide instance. ICU date patterns
// are rewritten into this library's letters here, so the formatters never see ICU syntax.
#include "orvex/platform/core/FormatSettings.h"

#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

#include <cstdlib>
#include <memory>

#include "orvex/platform/core/Exception.h"

namespace ox {

namespace {

String ToUtf8(const icu::UnicodeString& s) {
  String r;
  s.toUTF8String(r);
  return r;
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// ICU patterns put narrow or plain no-break spaces where users type an ordinary one; keeping
// them would make typed times and dates fail to parse.
String NormalizeSpaces(const String& s) {
  String r;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s.compare(i, 3, "\xE2\x80\xAF") == 0) { r += ' '; i += 2; }
    else if (s.compare(i, 2, "\xC2\xA0") == 0) { r += ' '; i += 1; }
    else r += s[i];
  }
  return r;
}

// Appends literal text so that our formatter copies it unchanged: letters and our own special
// characters go inside quotes.
void AppendLiteral(String& out, const String& text) {
  if (text.empty()) return;
  bool needsQuotes = false;
  for (char c : text)
    if (IsAsciiLetter(c) || c == '/' || c == ':' || c == '\'' || c == '"') needsQuotes = true;
  if (!needsQuotes) { out += text; return; }
  for (const char q : {'"', '\''}) {
    if (text.find(q) == String::npos) {
      out += q;
      out += text;
      out += q;
      return;
    }
  }
  // Both quote characters occur: quote each character with the one it is not.
  for (char c : text) {
    const char q = c == '"' ? '\'' : '"';
    out += q;
    out += c;
    out += q;
  }
}

// Rewrites an ICU date-time pattern into our letters. `fourDigitYear` widens "yy" to "yyyy"
// (short date patterns in ICU use two-digit years; desktop entry expects four).
String ConvertIcuPattern(const String& icuPattern, bool fourDigitYear) {
  const String p = NormalizeSpaces(icuPattern);
  String out;
  String literal;
  auto flush = [&] { AppendLiteral(out, literal); literal.clear(); };
  size_t i = 0;
  while (i < p.size()) {
    const char c = p[i];
    if (c == '\'') {
      if (i + 1 < p.size() && p[i + 1] == '\'') { literal += '\''; i += 2; continue; }
      ++i;
      while (i < p.size()) {
        if (p[i] == '\'') {
          if (i + 1 < p.size() && p[i + 1] == '\'') { literal += '\''; i += 2; continue; }
          ++i;
          break;
        }
        literal += p[i++];
      }
      continue;
    }
    if (!IsAsciiLetter(c)) {
      // '/' and ':' are our separator markers and mean the same separators the settings take
      // from these very patterns, so they pass through unquoted.
      if (c == '/' || c == ':') { flush(); out += c; }
      else literal += c;
      ++i;
      continue;
    }
    size_t n = 1;
    while (i + n < p.size() && p[i + n] == c) ++n;
    i += n;
    String field;
    switch (c) {
      case 'y': case 'Y': case 'u': case 'r':
        field = (n == 2 && !fourDigitYear) ? "yy" : "yyyy"; break;
      case 'M': case 'L':
        field = n == 1 ? "m" : n == 2 ? "mm" : n == 3 ? "mmm" : "mmmm"; break;
      case 'd': field = n == 1 ? "d" : "dd"; break;
      case 'E': case 'c': case 'e': field = n >= 4 ? "dddd" : "ddd"; break;
      case 'H': case 'k': case 'h': case 'K': field = n == 1 ? "h" : "hh"; break;
      case 'm': field = n == 1 ? "n" : "nn"; break;
      case 's': field = n == 1 ? "s" : "ss"; break;
      case 'S': field = "zzz"; break;
      case 'a': case 'b': case 'B': field = "ampm"; break;
      default: break;  // era, zone, quarter and week fields have no counterpart: dropped
    }
    if (field.empty()) {
      // Drop the blank that separated a dropped field from the rest.
      while (!literal.empty() && literal.back() == ' ') literal.pop_back();
      continue;
    }
    flush();
    out += field;
  }
  while (!literal.empty() && literal.back() == ' ') literal.pop_back();
  flush();
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The first separator character (one UTF-8 code point) outside quotes in an ICU pattern.
String FirstSeparator(const String& icuPattern, const String& fallback) {
  const String p = NormalizeSpaces(icuPattern);
  bool quoted = false;
  bool sawField = false;
  for (size_t i = 0; i < p.size(); ++i) {
    const char c = p[i];
    if (c == '\'') { quoted = !quoted; continue; }
    if (quoted) continue;
    if (IsAsciiLetter(c)) { sawField = true; continue; }
    if (!sawField || c == ' ' || c == ',') continue;
    size_t len = 1;
    const unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0xF0) len = 4; else if (u >= 0xE0) len = 3; else if (u >= 0xC0) len = 2;
    return p.substr(i, len);
  }
  return fallback;
}

String PatternOf(icu::DateFormat* f) {
  auto* sdf = dynamic_cast<icu::SimpleDateFormat*>(f);
  if (!sdf) return String();
  icu::UnicodeString pattern;
  sdf->toPattern(pattern);
  return ToUtf8(pattern);
}

void Check(UErrorCode status, const String& name) {
  if (U_FAILURE(status))
    throw EConvertError("Locale settings for '" + name + "' are not available");
}

void FillNumeric(TFormatSettings& fs, const icu::Locale& loc, const String& name) {
  UErrorCode status = U_ZERO_ERROR;
  icu::DecimalFormatSymbols sym(loc, status);
  Check(status, name);
  fs.DecimalSeparator = ToUtf8(sym.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol));
  fs.ThousandSeparator = ToUtf8(sym.getSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol));
  if (fs.DecimalSeparator.empty()) fs.DecimalSeparator = ".";
}

// Canonical shape of a negative currency subpattern: "1" for the digits, "$" for the symbol,
// " " for any blank, plus "-" and parentheses.
String CurrencyShape(const String& pattern) {
  String shape;
  const String p = NormalizeSpaces(pattern);
  for (size_t i = 0; i < p.size(); ++i) {
    const char c = p[i];
    if (c == '#' || c == '0' || c == ',' || c == '.' || (c >= '1' && c <= '9')) {
      if (shape.empty() || shape.back() != '1') shape += '1';
    } else if (p.compare(i, 2, "\xC2\xA4") == 0) {
      shape += '$';
      ++i;
    } else if (c == '-' || c == '(' || c == ')' || c == ' ') {
      shape += c;
    }
  }
  return shape;
}

void FillMonetary(TFormatSettings& fs, const icu::Locale& loc, const String& name) {
  UErrorCode status = U_ZERO_ERROR;
  icu::DecimalFormatSymbols sym(loc, status);
  Check(status, name);
  fs.CurrencyString = ToUtf8(sym.getSymbol(icu::DecimalFormatSymbols::kCurrencySymbol));
  std::unique_ptr<icu::NumberFormat> nf(icu::NumberFormat::createCurrencyInstance(loc, status));
  Check(status, name);
  fs.CurrencyDecimals = nf->getMaximumFractionDigits();
  auto* df = dynamic_cast<icu::DecimalFormat*>(nf.get());
  if (!df) return;
  icu::UnicodeString up;
  df->toPattern(up);
  const String pattern = ToUtf8(up);
  const size_t semi = pattern.find(';');
  const String positive = CurrencyShape(pattern.substr(0, semi));
  static const char* const kPositive[] = {"$1", "1$", "$ 1", "1 $"};
  for (int k = 0; k < 4; ++k)
    if (positive == kPositive[k]) fs.CurrencyFormat = k;
  static const int kNegFromPos[] = {1, 5, 9, 8};
  fs.NegCurrFormat = kNegFromPos[fs.CurrencyFormat];
  if (semi != String::npos) {
    static const char* const kNegative[] = {"($1)", "-$1",  "$-1",  "$1-",  "(1$)", "-1$",
                                            "1-$",  "1$-",  "-1 $", "-$ 1", "1 $-", "$ 1-",
                                            "$ -1", "1- $", "($ 1)", "(1 $)"};
    const String negative = CurrencyShape(pattern.substr(semi + 1));
    for (int k = 0; k < 16; ++k)
      if (negative == kNegative[k]) fs.NegCurrFormat = k;
  }
}

void FillDateTime(TFormatSettings& fs, const icu::Locale& loc, const String& name) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateFormat> shortDate(icu::DateFormat::createDateInstance(icu::DateFormat::kShort, loc));
  std::unique_ptr<icu::DateFormat> longDate(icu::DateFormat::createDateInstance(icu::DateFormat::kFull, loc));
  std::unique_ptr<icu::DateFormat> shortTime(icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, loc));
  std::unique_ptr<icu::DateFormat> longTime(icu::DateFormat::createTimeInstance(icu::DateFormat::kMedium, loc));
  if (!shortDate || !longDate || !shortTime || !longTime) Check(U_MISSING_RESOURCE_ERROR, name);
  const String sd = PatternOf(shortDate.get()), ld = PatternOf(longDate.get());
  const String st = PatternOf(shortTime.get()), lt = PatternOf(longTime.get());
  if (!sd.empty()) {
    fs.ShortDateFormat = ConvertIcuPattern(sd, true);
    fs.DateSeparator = FirstSeparator(sd, "/");
  }
  if (!ld.empty()) fs.LongDateFormat = ConvertIcuPattern(ld, false);
  if (!st.empty()) {
    fs.ShortTimeFormat = ConvertIcuPattern(st, false);
    fs.TimeSeparator = FirstSeparator(st, ":");
  }
  if (!lt.empty()) fs.LongTimeFormat = ConvertIcuPattern(lt, false);

  icu::DateFormatSymbols sym(loc, status);
  Check(status, name);
  int32_t count = 0;
  const icu::UnicodeString* months =
      sym.getMonths(count, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::WIDE);
  for (int k = 0; k < 12 && k < count; ++k) fs.LongMonthNames[k] = ToUtf8(months[k]);
  months = sym.getMonths(count, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::ABBREVIATED);
  for (int k = 0; k < 12 && k < count; ++k) fs.ShortMonthNames[k] = ToUtf8(months[k]);
  // ICU's weekday arrays are 1-based with Sunday first.
  const icu::UnicodeString* days =
      sym.getWeekdays(count, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::WIDE);
  for (int k = 0; k < 7 && k + 1 < count; ++k) fs.LongDayNames[k] = ToUtf8(days[k + 1]);
  days = sym.getWeekdays(count, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::ABBREVIATED);
  for (int k = 0; k < 7 && k + 1 < count; ++k) fs.ShortDayNames[k] = ToUtf8(days[k + 1]);
  const icu::UnicodeString* ampm = sym.getAmPmStrings(count);
  if (count >= 2) {
    fs.TimeAMString = ToUtf8(ampm[0]);
    fs.TimePMString = ToUtf8(ampm[1]);
  }

  std::unique_ptr<icu::Calendar> cal(icu::Calendar::createInstance(loc, status));
  Check(status, name);
  const UCalendarDaysOfWeek first = cal->getFirstDayOfWeek(status);
  Check(status, name);
  // ICU counts 1 = Sunday; ours counts 1 = Monday.
  fs.FirstDayOfWeek = (static_cast<int>(first) + 5) % 7 + 1;
}

// "de_DE.UTF-8@euro" -> "de_DE"; the C locale reads as US English.
String IcuLocaleName(const String& name) {
  String base = name.substr(0, name.find_first_of(".@"));
  if (base.empty() || base == "C" || base == "POSIX") return "en_US";
  return base;
}

icu::Locale MakeLocale(const String& name) {
  icu::Locale loc(IcuLocaleName(name).c_str());
  if (loc.isBogus()) throw EConvertError("Locale settings for '" + name + "' are not available");
  return loc;
}

String EnvName(const char* category) {
  for (const char* var : {"LC_ALL", category, "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) return v;
  }
  return String();
}

TFormatSettings LoadFromEnvironment() {
  TFormatSettings fs;
  try {
    fs = TFormatSettings::FromLocale(EnvName("LC_TIME"));
    FillNumeric(fs, MakeLocale(EnvName("LC_NUMERIC")), EnvName("LC_NUMERIC"));
    FillMonetary(fs, MakeLocale(EnvName("LC_MONETARY")), EnvName("LC_MONETARY"));
  } catch (const std::exception&) {
    try {
      fs = TFormatSettings::FromLocale("en_US");
    } catch (const std::exception&) {
      fs = TFormatSettings::Invariant();
    }
  }
  return fs;
}

TFormatSettings& Current() {
  static TFormatSettings settings = LoadFromEnvironment();
  return settings;
}

}  // namespace

TFormatSettings TFormatSettings::Invariant() { return TFormatSettings{}; }

TFormatSettings TFormatSettings::FromLocale(const String& localeName) {
  const icu::Locale loc = MakeLocale(localeName);
  TFormatSettings fs;
  FillNumeric(fs, loc, localeName);
  FillMonetary(fs, loc, localeName);
  FillDateTime(fs, loc, localeName);
  return fs;
}

const TFormatSettings& FormatSettings() { return Current(); }

void SetFormatSettings(const TFormatSettings& settings) { Current() = settings; }

}  // namespace ox
