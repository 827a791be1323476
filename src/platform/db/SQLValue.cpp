// Text forms of date-time values, reading backend values into field kinds, and parameter
// binding values (see SQLValue.h). Every conversion either keeps the value exactly or reports
// that it cannot, so the caller decides whether that is an error (PostgreSQL, whose types are
// strict) or a value to keep in its own kind (SQLite, whose columns may hold anything).
#include "orvex/platform/db/SQLValue.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "orvex/platform/core/DateUtils.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/Format.h"
#include "orvex/platform/db/Params.h"
#include "orvex/platform/db/TypeMap.h"

namespace ox {

namespace {

// The width is a minimum, not a limit: 7 at width 3 becomes "007", while a number with more digits
// is written whole. The buffer holds any int at the widths of 2 to 4 used here.
String Pad(int v, int width) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*d", width, v);
  return buf;
}

// The year gets four digits because ParseSQLDateTime reads exactly four, so year 987 is written
// "0987" and reads back.
String DatePart(int y, int m, int d) { return Pad(y, 4) + "-" + Pad(m, 2) + "-" + Pad(d, 2); }

// Milliseconds that are zero are left out unless alwaysMs is set: "09:05:07" against
// "09:05:07.000". They are padded to three digits, since 5 ms must read ".005" and not ".5".
String TimePart(int h, int mi, int s, int ms, bool alwaysMs) {
  String t = Pad(h, 2) + ":" + Pad(mi, 2) + ":" + Pad(s, 2);
  if (alwaysMs || ms != 0) t += "." + Pad(ms, 3);
  return t;
}

// Reads exactly `count` digits at `pos`.
bool Digits(std::string_view s, std::size_t& pos, int count, int& out) {
  // On failure neither pos nor out changes, so a caller can try one reading and then another from
  // the same place.
  if (pos + count > s.size()) return false;
  int v = 0;
  for (int k = 0; k < count; ++k) {
    char c = s[pos + k];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  pos += count;
  out = v;
  return true;
}

// Reads "hh:mm", optionally with seconds and a fraction, and leaves pos behind the last character
// used. The parts are stored in ts only once all are in range, but pos may already have moved when
// the result is false.
bool ParseTimePart(std::string_view s, std::size_t& pos, TSQLTimeStamp& ts) {
  int h, mi, sec = 0, micro = 0;
  if (!Digits(s, pos, 2, h) || pos >= s.size() || s[pos] != ':') return false;
  ++pos;
  if (!Digits(s, pos, 2, mi)) return false;
  if (pos < s.size() && s[pos] == ':') {
    ++pos;
    if (!Digits(s, pos, 2, sec)) return false;
    if (pos < s.size() && s[pos] == '.') {
      ++pos;
      int count = 0;
      while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))) {
        // Digits after the sixth are stepped over without being added, which also keeps micro from
        // overflowing on a long fraction.
        if (count < 6) micro = micro * 10 + (s[pos] - '0');
        ++count;
        ++pos;
      }
      if (count == 0) return false;
      // Scales a short fraction up to microseconds: ".5" reads as 5 with count 1 and is multiplied
      // five times to 500000, which gives Fractions 500 and Microseconds 0.
      for (int k = count; k < 6; ++k) micro *= 10;
    }
  }
  // Only the upper bounds need a test, because Digits accepts no sign. An hour of 24 and a second
  // of 60 are refused.
  if (h > 23 || mi > 59 || sec > 59) return false;
  ts.Hour = static_cast<std::uint16_t>(h);
  ts.Minute = static_cast<std::uint16_t>(mi);
  ts.Second = static_cast<std::uint16_t>(sec);
  ts.Fractions = static_cast<std::uint32_t>(micro / 1000);
  ts.Microseconds = static_cast<std::uint16_t>(micro % 1000);
  return true;
}

// Reads a zone suffix, with at most one blank before it. The minutes may follow the hours with or
// without a colon or be absent: "+05:30" and "+0530" both give 330, "-08" gives -480.
bool ParseOffset(std::string_view s, std::size_t& pos, TSQLDateTimeText& out) {
  if (pos < s.size() && s[pos] == ' ') ++pos;
  if (pos >= s.size()) return false;
  if (s[pos] == 'Z' || s[pos] == 'z') {
    ++pos;
    out.HasOffset = true;
    return true;
  }
  if (s[pos] != '+' && s[pos] != '-') return false;
  int sign = s[pos] == '-' ? -1 : 1;
  ++pos;
  int h, m = 0, sec = 0;
  if (!Digits(s, pos, 2, h)) return false;
  if (pos < s.size() && s[pos] == ':') ++pos;
  if (pos < s.size() && !Digits(s, pos, 2, m)) return false;
  if (pos < s.size() && s[pos] == ':') {
    ++pos;
    if (!Digits(s, pos, 2, sec)) return false;
  }
  if (h > 15 || m > 59) return false;
  out.HasOffset = true;
  // The sign applies to hours and minutes together, so "-03:30" is -(3 * 60 + 30) = -210 and not
  // -150.
  out.OffsetMinutes = sign * (h * 60 + m);
  return true;
}

bool ParseInt64(std::string_view s, std::int64_t& out) {
  // std::from_chars does not accept a leading plus sign, so it is removed first.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // The whole text must be used up: "12 " and "12.0" fail, and so does a number beyond 64 bits,
  // which from_chars reports through ec.
  return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

// Works like ParseInt64, independent of the locale's decimal separator. from_chars also reads
// "nan" and "infinity" in any case, so the special names written by DoubleText can be read back.
bool ParseDouble(std::string_view s, double& out) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

// std::to_chars writes the shortest text that reads back as the same double, so 0.1 gives "0.1"
// and no stored digit is lost. The non-finite values are named by hand because to_chars would
// write "nan" and "inf".
String DoubleText(double d) {
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
  return String(buf, end);
}

// The characters are cast to unsigned char because std::tolower is undefined for negative values,
// which bytes above 127 are where char is signed.
bool SameTextAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" for a GUID with or without braces in any case;
// other text stays as it is.
String NormalizeGuid(const String& text) {
  std::string_view s = text;
  // 38 characters are the 36 of the GUID plus two braces. Once they are stripped, both spellings
  // take the same path below.
  if (s.size() == 38 && s.front() == '{' && s.back() == '}') s = s.substr(1, 36);
  if (s.size() != 36) return text;
  String out = "{";
  for (std::size_t i = 0; i < 36; ++i) {
    char c = s[i];
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    // Catches both mistakes at once: a dash in a digit's place and a digit in a dash's place. The
    // original text is returned, not the partly built one.
    if (dash != (c == '-')) return text;
    if (!dash && !std::isxdigit(static_cast<unsigned char>(c))) return text;
    out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  return out + "}";
}

// Whether a plain decimal text ("-123.4500") has no more digits than TDecimal keeps, so that
// reading it loses none: from the first non-zero digit to the last non-zero fraction digit
// (the integer part counts whole). Texts with an exponent are left to the parser.
bool DecimalTextFits(std::string_view text) {
  if (text.find_first_of("eE") != std::string_view::npos) return true;
  const std::size_t dot = text.find('.');
  // Without a dot, substr(0, npos) takes the whole text as the integer part.
  std::string_view whole = text.substr(0, dot);
  std::string_view fraction = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  while (!whole.empty() && (whole.front() < '1' || whole.front() > '9')) whole.remove_prefix(1);  // sign, zeros
  while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
  if (fraction.size() > static_cast<std::size_t>(TDecimal::kMaxScale)) return false;
  // For "-00123.4500" the trimmed parts are "123" and "45", so 5 digits count. Zeros at the end of
  // the integer part stay, since they carry its size: "1200" counts 4.
  std::size_t digits = whole.size() + fraction.size();
  // With no integer digits left, the zeros right after the dot are not significant: "0.0012"
  // leaves the fraction "0012", whose first non-zero digit is at 2, so 4 - 2 = 2 digits count.
  if (whole.empty()) {
    const std::size_t first = fraction.find_first_not_of('0');
    digits = first == std::string_view::npos ? 0 : fraction.size() - first;
  }
  return digits <= static_cast<std::size_t>(TDecimal::kMaxPrecision);
}

// SQLite stores a date-time it computed itself as a Julian day number.
constexpr double kJulianDayOfDelphiEpoch = 2415018.5;

// Gives the value in the variant kind that belongs to the field type, or nullopt when it is out of
// range, so nothing is ever cut by the casts: 300 for ftByte is refused. Types not listed, such as
// ftLargeint, take any 64-bit value.
std::optional<TVariant> FitInteger(std::int64_t v, TFieldType type) {
  auto in = [v](std::int64_t lo, std::int64_t hi) { return v >= lo && v <= hi; };
  switch (type) {
    case TFieldType::ftShortint:
      if (in(-128, 127)) return TVariant(static_cast<std::int8_t>(v));
      break;
    case TFieldType::ftByte:
      if (in(0, 255)) return TVariant(static_cast<std::uint8_t>(v));
      break;
    case TFieldType::ftSmallint:
      if (in(-32768, 32767)) return TVariant(static_cast<std::int16_t>(v));
      break;
    case TFieldType::ftWord:
      if (in(0, 65535)) return TVariant(static_cast<std::uint16_t>(v));
      break;
    case TFieldType::ftInteger:
    case TFieldType::ftAutoInc:
      if (in(INT32_MIN, INT32_MAX)) return TVariant(static_cast<std::int32_t>(v));
      break;
    case TFieldType::ftLongWord:
      if (in(0, UINT32_MAX)) return TVariant(static_cast<std::uint32_t>(v));
      break;
    default: return TVariant(static_cast<long long>(v));
  }
  return std::nullopt;
}

// Turns a date-time text or a Julian day number into the kind of the given field type. A value
// that does not suit the type, such as a time of day for ftDate, gives nullopt instead of losing a
// part.
std::optional<TVariant> ToTemporal(const TVariant& raw, TFieldType type) {
  TSQLTimeStamp ts;
  bool hasDate = true, hasTime = true;
  if (const String* text = raw.TextPtr()) {
    TSQLDateTimeText parsed;
    if (!ParseSQLDateTime(*text, parsed)) return std::nullopt;
    ts = parsed.Parts;
    hasDate = parsed.HasDate;
    hasTime = parsed.HasTime;
    // Moves a value with an offset to UTC by subtracting the offset as a fraction of a day:
    // "2024-03-01 01:30:00+02:00" has 120 minutes and becomes 2024-02-29 23:30:00. A time without
    // a date is not moved.
    if (parsed.HasOffset && parsed.OffsetMinutes != 0 && hasDate) {
      TDateTime local = SQLTimeStampToDateTime(ts);
      // Kept aside and put back after the trip through TDateTime. A shift by whole minutes cannot
      // change them.
      const std::uint16_t micro = ts.Microseconds;
      ts = DateTimeToSQLTimeStamp(local - parsed.OffsetMinutes / 1440.0);
      ts.Microseconds = micro;
    }
  } else if (raw.VarType() == TVarType::varInt64 || raw.VarType() == TVarType::varDouble) {
    double jd = raw.AsDouble();
    // A TDateTime counts days from 1899-12-30, so Julian day 2451545.0 becomes 36526.5, which is
    // noon on 2000-01-01.
    TDateTime dt = jd - kJulianDayOfDelphiEpoch;
    // The finiteness test is needed for NaN, which would pass both range comparisons because each
    // is false for it.
    if (!std::isfinite(jd) || dt < kMinDateTime || dt > kMaxDateTime) return std::nullopt;
    ts = DateTimeToSQLTimeStamp(dt);
  } else {
    return std::nullopt;
  }
  bool midnight = ts.Hour == 0 && ts.Minute == 0 && ts.Second == 0 && ts.Fractions == 0 && ts.Microseconds == 0;
  switch (type) {
    case TFieldType::ftDate:
      // The midnight test sees the value after any move to UTC, so "2024-03-01 02:00:00+02:00" is
      // accepted as a date and "2024-03-01 02:00:00" is not.
      if (!hasDate || !midnight) return std::nullopt;
      return TVariant::FromDateTime(EncodeDate(ts.Year, ts.Month, ts.Day));
    case TFieldType::ftTime:
      // A value with a date is refused even when its time would fit. Numbers are refused as well,
      // because they count as having both parts.
      if (hasDate || !hasTime) return std::nullopt;
      return TVariant::FromDateTime(EncodeTime(ts.Hour, ts.Minute, ts.Second, static_cast<int>(ts.Fractions)));
    case TFieldType::ftTimeStamp:
      if (!hasDate) return std::nullopt;
      return TVariant(ts);
    default:
      if (!hasDate) return std::nullopt;
      return TVariant::FromDateTime(SQLTimeStampToDateTime(ts));
  }
}

}  // namespace

String SQLDateText(TDateTime value) {
  int y, m, d;
  DecodeDate(value, y, m, d);
  return DatePart(y, m, d);
}

String SQLTimeText(TDateTime value, bool alwaysMs) {
  int h, mi, s, ms;
  DecodeTime(value, h, mi, s, ms);
  return TimePart(h, mi, s, ms, alwaysMs);
}

String SQLDateTimeText(TDateTime value, bool alwaysMs) {
  int y, m, d, h, mi, s, ms;
  DecodeDateTime(value, y, m, d, h, mi, s, ms);
  return DatePart(y, m, d) + " " + TimePart(h, mi, s, ms, alwaysMs);
}

String SQLTimeStampText(const TSQLTimeStamp& ts) {
  String text = DatePart(ts.Year, ts.Month, ts.Day) + " " +
                TimePart(ts.Hour, ts.Minute, ts.Second, static_cast<int>(ts.Fractions), true);
  // The microseconds continue the three millisecond digits, so 123 ms and 45 µs give ".123045".
  // Padding to three is what keeps the 45 in its place.
  if (ts.Microseconds != 0) text += Pad(ts.Microseconds, 3);
  return text;
}

String SQLTimeStampOffsetText(const TSQLTimeStampOffset& ts) {
  String text = DatePart(ts.Year, ts.Month, ts.Day) + " " +
                TimePart(ts.Hour, ts.Minute, ts.Second, static_cast<int>(ts.Fractions), true);
  // Either part can carry the sign: half an hour west has hour 0 and minute -30, and testing the
  // hour alone would write "+00:30".
  bool negative = ts.TimeZoneHour < 0 || ts.TimeZoneMinute < 0;
  text += negative ? "-" : "+";
  return text + Pad(std::abs(ts.TimeZoneHour), 2) + ":" + Pad(std::abs(ts.TimeZoneMinute), 2);
}

// Accepts a date, a time or both, each with an optional offset. The result is built in r and
// copied to out only when the whole text has been read, so out is untouched on failure.
bool ParseSQLDateTime(std::string_view s, TSQLDateTimeText& out) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  TSQLDateTimeText r;
  std::size_t pos = 0;
  int y, m, d;
  std::size_t probe = 0;
  // Four digits and a dash mark a date. The test runs on probe, so for "10:30" pos is still 0 when
  // the text is read as a time instead.
  if (Digits(s, probe, 4, y) && probe < s.size() && s[probe] == '-') {
    pos = probe + 1;
    if (!Digits(s, pos, 2, m) || pos >= s.size() || s[pos] != '-') return false;
    ++pos;
    if (!Digits(s, pos, 2, d)) return false;
    // The month is checked before DaysInAMonth is called with it; the day limit then follows the
    // year, so 2023-02-29 is refused.
    if (y < 1 || m < 1 || m > 12 || d < 1 || d > DaysInAMonth(y, m)) return false;
    r.Parts.Year = static_cast<std::int16_t>(y);
    r.Parts.Month = static_cast<std::uint16_t>(m);
    r.Parts.Day = static_cast<std::uint16_t>(d);
    r.HasDate = true;
    // A blank starts a time only when a digit follows. In "2024-03-01 +02:00" it stays unread, and
    // ParseOffset steps over it.
    if (pos < s.size() && (s[pos] == ' ' || s[pos] == 'T') && pos + 1 < s.size() &&
        std::isdigit(static_cast<unsigned char>(s[pos + 1]))) {
      ++pos;
      if (!ParseTimePart(s, pos, r.Parts)) return false;
      r.HasTime = true;
    }
  } else {
    if (!ParseTimePart(s, pos, r.Parts)) return false;
    r.HasTime = true;
  }
  if (pos < s.size() && !ParseOffset(s, pos, r)) return false;
  if (pos != s.size()) return false;
  out = r;
  return true;
}

// Brings a backend value into the variant kind of a field type. nullopt means it cannot be done,
// which differs from a null variant, the valid result for a null or empty input whatever the type.
std::optional<TVariant> ConvertSQLValue(const TVariant& raw, TFieldType type, int scale) {
  if (raw.IsNull() || raw.IsEmpty()) return TVariant::Null();
  const TVarType kind = raw.VarType();
  const String* text = raw.TextPtr();
  // Numbers kept as the bytes of their text (exact decimals in SQLite) read as that text.
  String bytesText;
  if (kind == TVarType::varBytes && (type == TFieldType::ftFMTBcd || type == TFieldType::ftBCD ||
                                     type == TFieldType::ftCurrency)) {
    // bytesText is declared outside this block because text points at it until the function
    // returns.
    TBytes b = raw.AsBytes();
    bytesText.assign(b.begin(), b.end());
    text = &bytesText;
  }
  const bool isInt = kind == TVarType::varInt64;
  const bool isFloat = kind == TVarType::varDouble;
  try {
    switch (type) {
      case TFieldType::ftUnknown: return raw;
      case TFieldType::ftShortint:
      case TFieldType::ftByte:
      case TFieldType::ftSmallint:
      case TFieldType::ftWord:
      case TFieldType::ftInteger:
      case TFieldType::ftAutoInc:
      case TFieldType::ftLongWord:
      case TFieldType::ftLargeint: {
        std::int64_t v = 0;
        if (isInt) {
          v = raw.RawInt();
        } else if (isFloat) {
          double d = raw.RawDouble();
          // Only whole numbers pass: 3.0 becomes 3, 3.5 is refused. NaN fails the first comparison
          // and infinity the second. The limit 9.2e18 lies just below 2^63, so the cast cannot
          // overflow.
          if (!(std::trunc(d) == d && std::fabs(d) < 9.2e18)) return std::nullopt;
          v = static_cast<std::int64_t>(d);
        } else if (!text || !ParseInt64(*text, v)) {
          return std::nullopt;
        }
        return FitInteger(v, type);
      }
      case TFieldType::ftBoolean:
        if (isInt) return TVariant(raw.RawInt() != 0);
        if (isFloat) return TVariant(raw.RawDouble() != 0.0);
        // Text must be one of these words, in any case, so "2" is refused although the integer 2
        // counts as true.
        if (text) {
          for (const char* t : {"t", "true", "1", "yes", "y", "on"})
            if (SameTextAscii(*text, t)) return TVariant(true);
          for (const char* f : {"f", "false", "0", "no", "n", "off"})
            if (SameTextAscii(*text, f)) return TVariant(false);
        }
        return std::nullopt;
      case TFieldType::ftFloat:
      case TFieldType::ftExtended:
      case TFieldType::ftSingle: {
        double d = 0;
        if (isInt) {
          d = static_cast<double>(raw.RawInt());
        } else if (isFloat) {
          d = raw.RawDouble();
        } else if (!text || !ParseDouble(*text, d)) {
          return std::nullopt;
        }
        if (type == TFieldType::ftSingle) return TVariant(static_cast<float>(d));
        return TVariant(d);
      }
      case TFieldType::ftFMTBcd: {
        std::optional<TDecimal> dec;
        if (isInt) dec = TDecimal::FromInt64(raw.RawInt());
        else if (isFloat) dec = TDecimal::FromDouble(raw.RawDouble());
        else if (text && DecimalTextFits(*text)) dec = TDecimal::TryParse(*text);
        if (!dec) return std::nullopt;
        // The scale is only ever raised: with a column scale of 2, 1.5 becomes 1.50, while 1.234
        // keeps its three digits instead of being rounded.
        if (scale > dec->Scale()) dec = dec->Round(scale);
        return TVariant(*dec);
      }
      case TFieldType::ftBCD:
      case TFieldType::ftCurrency: {
        if (isInt) {
          std::int64_t v = raw.RawInt();
          // The limit is divided instead of multiplying v, since the product with kScale could
          // itself overflow before it was compared.
          if (v > INT64_MAX / TCurrency::kScale || v < INT64_MIN / TCurrency::kScale) return std::nullopt;
          return TVariant(TCurrency::FromInt(v));
        }
        if (isFloat) return TVariant(TCurrency::FromDouble(raw.RawDouble()));
        if (!text) return std::nullopt;
        // Text is read as a decimal and not as a double, so a fraction such as 0.1 takes no detour
        // through binary.
        std::optional<TDecimal> dec = TDecimal::TryParse(*text);
        if (!dec) return std::nullopt;
        return TVariant(dec->ToCurrency());
      }
      case TFieldType::ftDate:
      case TFieldType::ftTime:
      case TFieldType::ftDateTime:
      case TFieldType::ftTimeStamp: return ToTemporal(raw, type);
      default: break;
    }
  } catch (const Exception&) {
    return std::nullopt;  // out of the kind's range: the caller keeps or reports the raw value
  }
  // Binary types are tested before text types, so a type that counted as both would keep its
  // bytes.
  if (IsBinaryFieldType(type)) {
    if (kind == TVarType::varBytes) return raw;
    if (text) return TVariant::FromBytes(TBytes(text->begin(), text->end()));
    return std::nullopt;
  }
  if (IsTextFieldType(type)) {
    TVarType textKind = VarTypeOfFieldType(type);
    String value;
    if (text) value = *text;
    else if (isInt) value = std::to_string(raw.RawInt());
    else if (isFloat) value = DoubleText(raw.RawDouble());
    else if (kind == TVarType::varBytes) {
      TBytes b = raw.AsBytes();
      value.assign(b.begin(), b.end());
    } else {
      return std::nullopt;
    }
    if (type == TFieldType::ftGuid) value = NormalizeGuid(value);
    return TVariant::FromText(textKind, std::move(value));
  }
  return raw;
}

namespace {

// Bridges the optional results above to the bool and out form of the functions below; out keeps
// its former value when there is no result.
bool Take(std::optional<TVariant>&& v, TVariant& out) {
  if (!v) return false;
  out = std::move(*v);
  return true;
}

}  // namespace

// Handles the frequent field types directly and leaves the others to FitInteger or
// ConvertSQLValue, with the same results. On false, out is unchanged.
bool ConvertSQLInteger(std::int64_t value, TFieldType type, int scale, TVariant& out) {
  switch (type) {
    case TFieldType::ftLargeint:
    case TFieldType::ftUnknown: out = TVariant(static_cast<long long>(value)); return true;
    case TFieldType::ftInteger:
    case TFieldType::ftAutoInc:
      if (value < INT32_MIN || value > INT32_MAX) return false;
      out = TVariant(static_cast<std::int32_t>(value));
      return true;
    case TFieldType::ftFloat:
    case TFieldType::ftExtended: out = TVariant(static_cast<double>(value)); return true;
    default:
      if (IsIntegerFieldType(type)) return Take(FitInteger(value, type), out);
      return Take(ConvertSQLValue(TVariant(static_cast<long long>(value)), type, scale), out);
  }
}

// ftSingle is not among the direct cases, because ConvertSQLValue has to narrow it to a float
// first.
bool ConvertSQLDouble(double value, TFieldType type, int scale, TVariant& out) {
  switch (type) {
    case TFieldType::ftUnknown:
    case TFieldType::ftFloat:
    case TFieldType::ftExtended: out = TVariant(value); return true;
    default: return Take(ConvertSQLValue(TVariant(value), type, scale), out);
  }
}

// textKind sets the string kind of the result for unknown and text fields; varEmpty means the
// field type's own kind, or varUString for an unknown type. Other field types ignore it.
bool ConvertSQLText(std::string_view text, TFieldType type, int scale, TVarType textKind, TVariant& out) {
  const bool ownKind = textKind == TVarType::varEmpty;
  if (IsIntegerFieldType(type)) {
    std::int64_t v = 0;
    return ParseInt64(text, v) && Take(FitInteger(v, type), out);
  }
  switch (type) {
    case TFieldType::ftUnknown:
      out = TVariant::FromText(ownKind ? TVarType::varUString : textKind, String(text));
      return true;
    case TFieldType::ftFloat:
    case TFieldType::ftExtended: {
      double d = 0;
      if (!ParseDouble(text, d)) return false;
      out = TVariant(d);
      return true;
    }
    case TFieldType::ftGuid: break;  // normalised by the general path
    default:
      // Binary types are left out so that they reach ConvertSQLValue, which stores the characters
      // as bytes.
      if (IsTextFieldType(type) && !IsBinaryFieldType(type)) {
        out = TVariant::FromText(ownKind ? VarTypeOfFieldType(type) : textKind, String(text));
        return true;
      }
      break;
  }
  return Take(ConvertSQLValue(TVariant::FromUString(String(text)), type, scale), out);
}

TSQLBindValue MakeSQLBindValue(const TParam& param) {
  TSQLBindValue b;
  FillSQLBindValue(param, b);
  return b;
}

// Fills a value the caller may use again for parameter after parameter, so the kind, numbers, text
// and bytes of the previous one are reset before the new ones are set.
void FillSQLBindValue(const TParam& param, TSQLBindValue& b) {
  using K = TSQLBindValue::TKind;
  const TVariant& v = param.Value();
  b.Name = param.Name();
  // The type declared on the parameter wins; without one it is derived from the value's kind.
  b.Type = param.DataType() != TFieldType::ftUnknown ? param.DataType() : FieldTypeOfVarType(v.VarType());
  b.Kind = K::bkNull;
  b.Int = 0;
  b.Float = 0.0;
  b.Single = false;
  b.Text.clear();
  b.Bytes.clear();
  // The branches below choose by t, which stays fixed, while b.Type may be changed to match what
  // is really sent.
  const TFieldType t = b.Type;
  auto text = [&](String s) {
    b.Kind = K::bkText;
    b.Text = std::move(s);
  };
  switch (v.VarType()) {
    case TVarType::varEmpty:
    // b.Type keeps its value here, so a null still carries the parameter's declared type.
    case TVarType::varNull: b.Kind = K::bkNull; return;
    case TVarType::varBoolean:
      b.Kind = K::bkBool;
      b.Int = v.RawInt() != 0 ? 1 : 0;
      return;
    case TVarType::varSmallint:
    case TVarType::varInteger:
    case TVarType::varShortInt:
    case TVarType::varByte:
    case TVarType::varWord:
    case TVarType::varLongWord:
    case TVarType::varInt64:
      b.Kind = K::bkInt;
      b.Int = v.AsInt64();
      return;
    case TVarType::varUInt64:
      // A cast above INT64_MAX would turn negative, so 9223372036854775808 travels as decimal
      // text, with the type changed to match.
      if (v.RawUInt() <= static_cast<std::uint64_t>(INT64_MAX)) {
        b.Kind = K::bkInt;
        b.Int = static_cast<std::int64_t>(v.RawUInt());
      } else {
        text(std::to_string(v.RawUInt()));
        b.Type = TFieldType::ftFMTBcd;
      }
      return;
    case TVarType::varSingle:
    case TVarType::varDouble:
      b.Kind = K::bkFloat;
      b.Float = v.AsDouble();
      // The flag records that Float was widened from single precision: 0.1 as a float arrives here
      // as 0.10000000149011612.
      b.Single = v.VarType() == TVarType::varSingle;
      return;
    case TVarType::varCurrency:
      // Currency and decimal values go as text, which keeps their digits exact where a double
      // might not.
      text(TDecimal::FromCurrency(v.AsCurrency()).ToString());
      return;
    case TVarType::varFMTBcd:
      text(v.RawDecimal().ToString());
      return;
    case TVarType::varDate: {
      TDateTime dt = v.RawDouble();
      // The type decides which part is written: 36526.5 gives "2000-01-01" for ftDate, "12:00:00"
      // for ftTime and "2000-01-01 12:00:00.000" for ftTimeStamp.
      if (t == TFieldType::ftDate) text(SQLDateText(dt));
      else if (t == TFieldType::ftTime) text(SQLTimeText(dt));
      else if (t == TFieldType::ftTimeStamp) text(SQLDateTimeText(dt, true));
      else {
        // Any other declared type is replaced, so that the type sent agrees with the full date and
        // time in the text.
        b.Type = TFieldType::ftDateTime;
        text(SQLDateTimeText(dt));
      }
      return;
    }
    case TVarType::varSQLTimeStamp: {
      const TSQLTimeStamp& ts = v.RawSQLTimeStamp();
      if (t == TFieldType::ftDate) text(SQLDateText(SQLTimeStampToDateTime(ts)));
      else if (t == TFieldType::ftTime) text(SQLTimeText(SQLTimeStampToDateTime(ts), true));
      else {
        b.Type = TFieldType::ftTimeStamp;
        text(SQLTimeStampText(ts));
      }
      return;
    }
    case TVarType::varSQLTimeStampOffset:
      // The offset is part of the text, so the type is set to match whatever the parameter
      // declared.
      b.Type = TFieldType::ftTimeStampOffset;
      text(SQLTimeStampOffsetText(v.RawSQLTimeStampOffset()));
      return;
    case TVarType::varString:
    case TVarType::varUString:
    case TVarType::varOleStr:
      // Text for a binary parameter is sent as its bytes, unchanged and without any decoding.
      if (IsBinaryFieldType(t)) {
        b.Kind = K::bkBlob;
        b.Bytes.assign(v.TextPtr()->begin(), v.TextPtr()->end());
      } else {
        b.Kind = K::bkText;
        b.Text.assign(*v.TextPtr());
      }
      return;
    case TVarType::varBytes:
      b.Kind = K::bkBlob;
      b.Bytes = v.AsBytes();
      // Bytes for a parameter of a non-binary type go out as ftBlob, so kind and type do not
      // contradict each other.
      if (!IsBinaryFieldType(t)) b.Type = TFieldType::ftBlob;
      return;
    default: break;
  }
  // Kinds with no case above raise here and are not sent as null, although b.Kind is still bkNull
  // at this point. A caller that catches the error must not bind b.
  throw EDatabaseError(Format("Parameter '%s' has a value of type %s, which cannot be sent to the database",
                              {param.Name(), VarTypeName(v.VarType())}));
}

}  // namespace ox
