// Date-time formatting and parsing. The formatter works on calendar parts, so FormatDateTime
// (which decodes a TDateTime) and SQLTimeStampToStr (which already has parts) share one walk
// over the format letters; the parser reads the numeric forms the short patterns produce.
#include "orvex/platform/core/DateTimeFormat.h"

#include <string_view>

#include "orvex/platform/core/DateUtils.h"
#include "orvex/platform/core/Exception.h"

namespace ox {

namespace {

// Turns date-times into text by a format string and reads numeric text back. For output, a decoded
// TDateTime or the fields of an SQL time stamp fill the parts, and AppendFormat walks the format
// over them, calling itself for formats taken from the settings. For input, ScanDate and ScanTime
// move one shared TScanner position along the text. The TryStrTo functions then require the text
// to be used up, and they set their result only on success; the StrTo functions raise
// EConvertError instead.
struct TParts {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
  int dayOfWeek = 1;  // 1 = Sunday
  bool HasTime() const { return hour || minute || second || msec; }
};

// Changes ASCII letters only. Bytes of multi-byte UTF-8 characters stay as they are and so must
// match exactly in StartsWithNoCase.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool StartsWithNoCase(std::string_view s, size_t at, std::string_view prefix) {
  // An empty prefix never matches, so an empty am/pm setting is not found everywhere. Testing at
  // against the size first keeps the subtraction from wrapping.
  if (prefix.empty() || at > s.size() || s.size() - at < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (Upper(s[at + i]) != Upper(prefix[i])) return false;
  return true;
}

// Pads with zeros but never cuts: 7 at width 2 gives "07", and 2024 at width 2 would stay "2024",
// which is why callers reduce the year themselves.
void AppendNumber(String& out, int value, int width) {
  String digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) out.append(static_cast<size_t>(width) - digits.size(), '0');
  out += digits;
}

// Length of the am/pm specifier at `at` ("am/pm" 5, "ampm" 4, "a/p" 3), or 0.
size_t AmPmSpecifierAt(std::string_view f, size_t at) {
  if (StartsWithNoCase(f, at, "am/pm")) return 5;
  if (StartsWithNoCase(f, at, "ampm")) return 4;
  if (StartsWithNoCase(f, at, "a/p")) return 3;
  return 0;
}

// Hours are 12-hour when an am/pm specifier follows anywhere later outside quotes.
bool AmPmFollows(std::string_view f, size_t from) {
  for (size_t i = from; i < f.size(); ++i) {
    if (f[i] == '\'' || f[i] == '"') {
      const size_t end = f.find(f[i], i + 1);
      // With no closing quote the rest of the format is literal text, so no specifier can follow.
      if (end == std::string_view::npos) return false;
      i = end;
    } else if (AmPmSpecifierAt(f, i)) {
      return true;
    }
  }
  return false;
}

// Nested formats ("c", "ddddd", "t") expand at most two levels, so a setting that names itself
// cannot recurse without end.
constexpr int kMaxNesting = 2;

void AppendFormat(String& out, std::string_view f, const TParts& p, const TFormatSettings& fs, int depth) {
  char lastToken = ' ';
  size_t i = 0;
  while (i < f.size()) {
    const char c = f[i];
    if (c == '\'' || c == '"') {
      const size_t end = f.find(c, i + 1);
      // An unclosed quote takes everything up to the end of the format as literal text.
      const size_t stop = end == std::string_view::npos ? f.size() : end;
      out.append(f.substr(i + 1, stop - i - 1));
      i = stop + 1;
      continue;
    }
    if (!IsLetter(c)) {
      if (c == '/') out += fs.DateSeparator;
      else if (c == ':') out += fs.TimeSeparator;
      else out += c;
      ++i;
      continue;
    }
    char token = Upper(c);
    // An m run straight after an hour token means minutes, so "hh:mm" gives hour and minute while
    // "mm/dd" gives the month. Separators and quoted text do not reset lastToken. In "hh:nn mm"
    // the last token is N by then, and mm is the month.
    if (token == 'M' && lastToken == 'H') token = 'N';
    lastToken = token;
    // The run is measured against the written letter, not token, which may have just become N.
    size_t count = 1;
    while (i + count < f.size() && Upper(f[i + count]) == Upper(c)) ++count;
    // The format passed in has depth 0. At depth 2 the letters that stand for whole formats add
    // nothing.
    const bool nest = depth < kMaxNesting;
    switch (token) {
      case 'Y':
        // One or two letters give two digits, 2007 as "07"; three or more give at least four.
        if (count <= 2) AppendNumber(out, p.year % 100, 2);
        else AppendNumber(out, p.year, 4);
        break;
      case 'M':
        if (count <= 2) AppendNumber(out, p.month, static_cast<int>(count));
        else out += count == 3 ? fs.ShortMonthNames[p.month - 1] : fs.LongMonthNames[p.month - 1];
        break;
      case 'N': AppendNumber(out, p.minute, count >= 2 ? 2 : 1); break;
      case 'D':
        if (count <= 2) AppendNumber(out, p.day, static_cast<int>(count));
        else if (count == 3) out += fs.ShortDayNames[p.dayOfWeek - 1];
        else if (count == 4) out += fs.LongDayNames[p.dayOfWeek - 1];
        else if (nest) AppendFormat(out, count == 5 ? fs.ShortDateFormat : fs.LongDateFormat, p, fs, depth + 1);
        break;
      case 'H': {
        int h = p.hour;
        // Only a specifier after the hour, in this same format string, switches to 12-hour form.
        // Then 0 becomes 12 and 13 becomes 1.
        if (AmPmFollows(f, i + count)) {
          h %= 12;
          if (h == 0) h = 12;
        }
        AppendNumber(out, h, count >= 2 ? 2 : 1);
        break;
      }
      case 'S': AppendNumber(out, p.second, count >= 2 ? 2 : 1); break;
      // A single z writes 7 ms as "7"; two or more write "007".
      case 'Z': AppendNumber(out, p.msec, count >= 2 ? 3 : 1); break;
      case 'T':
        if (nest) AppendFormat(out, count == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, p, fs, depth + 1);
        break;
      case 'C':
        if (nest) {
          AppendFormat(out, fs.ShortDateFormat, p, fs, depth + 1);
          // At exactly midnight the time is left out and only the date appears.
          if (p.HasTime()) {
            out += ' ';
            AppendFormat(out, fs.LongTimeFormat, p, fs, depth + 1);
          }
        }
        break;
      case 'A': {
        const size_t len = AmPmSpecifierAt(f, i);
        const bool pm = p.hour >= 12;
        if (len == 5) out.append(f.substr(pm ? i + 3 : i, 2));       // keeps the written case
        else if (len == 3) out += f[pm ? i + 2 : i];
        else if (len == 4) out += pm ? fs.TimePMString : fs.TimeAMString;
        else out += c;
        // The specifier's own length is the step, since the run of equal letters counts only the
        // "a". An "a" that starts no specifier is copied and passed alone.
        i += len ? len : 1;
        continue;
      }
      default:
        out += c;
        // Steps one letter at a time, so a repeated unknown letter is copied as often as it is
        // written.
        count = 1;
        break;
    }
    i += count;
  }
}

TParts PartsOf(TDateTime value) {
  TParts p;
  DecodeDateTime(value, p.year, p.month, p.day, p.hour, p.minute, p.second, p.msec);
  p.dayOfWeek = DayOfWeek(value);
  return p;
}

// ---- parsing ----

enum class TDateOrder { DMY, MDY, YMD };

// The first unquoted d, m or y decides, so "dd.mm.yyyy" gives DMY. A format without any of them
// counts as MDY.
TDateOrder DateOrderOf(const String& shortDateFormat) {
  for (size_t i = 0; i < shortDateFormat.size(); ++i) {
    const char c = shortDateFormat[i];
    if (c == '\'' || c == '"') {
      const size_t end = shortDateFormat.find(c, i + 1);
      if (end == String::npos) break;
      i = end;
      continue;
    }
    switch (Upper(c)) {
      case 'D': return TDateOrder::DMY;
      case 'M': return TDateOrder::MDY;
      case 'Y': return TDateOrder::YMD;
      default: break;
    }
  }
  return TDateOrder::MDY;
}

// Reads the text from left to right. It holds a view of the text and a reference to the settings,
// so both must outlive it. Literal and the separator methods leave the position alone when they
// fail, but Number may already have passed some digits, so callers give up or reset the position
// after that.
class TScanner {
 public:
  TScanner(std::string_view s, const TFormatSettings& fs) : s_(s), fs_(fs) {}

  size_t Pos() const { return pos_; }
  void SetPos(size_t pos) { pos_ = pos; }
  bool AtEnd() {
    SkipBlanks();
    return pos_ >= s_.size();
  }

  void SkipBlanks() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || (s_[pos_] >= '\t' && s_[pos_] <= '\r'))) ++pos_;
  }

  // Up to `maxDigits` digits; more digits fail, so no value can overflow.
  bool Number(int& value, int& digits, int maxDigits) {
    value = 0;
    digits = 0;
    while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') {
      if (++digits > maxDigits) return false;
      value = value * 10 + (s_[pos_++] - '0');
    }
    return digits > 0;
  }

  // One digit's value, or -1.
  int Digit() {
    if (pos_ >= s_.size() || s_[pos_] < '0' || s_[pos_] > '9') return -1;
    return s_[pos_++] - '0';
  }

  bool Literal(std::string_view text) {
    // An empty separator setting must not match, or it would succeed without moving forward.
    if (text.empty() || s_.compare(pos_, text.size(), text) != 0) return false;
    pos_ += text.size();
    return true;
  }

  // Allows blanks on both sides and accepts "/" whatever the setting is. On failure the skipped
  // blanks are given back.
  bool DateSeparator() {
    const size_t save = pos_;
    SkipBlanks();
    if (Literal(fs_.DateSeparator) || Literal("/")) {
      SkipBlanks();
      return true;
    }
    pos_ = save;
    return false;
  }

  bool TimeSeparator() { return Literal(fs_.TimeSeparator) || Literal(":"); }

  // 0 none, 1 AM, 2 PM; the longest matching marker wins.
  int AmPm() {
    // Even positions mean AM and odd ones PM, which the k % 2 below relies on. The settings come
    // first and win a tie, because a later candidate must be strictly longer.
    const std::string_view candidates[] = {fs_.TimeAMString, fs_.TimePMString, "AM", "PM"};
    size_t best = 0;
    int kind = 0;
    for (int k = 0; k < 4; ++k) {
      const std::string_view c = candidates[k];
      if (c.size() > best && StartsWithNoCase(s_, pos_, c)) {
        best = c.size();
        kind = k % 2 == 0 ? 1 : 2;
      }
    }
    pos_ += best;
    return kind;
  }

 private:
  std::string_view s_;
  const TFormatSettings& fs_;
  size_t pos_ = 0;
};

// Places the year in the hundred years that start at the current year minus the window. In 2024
// with a window of 50 the base is 1974: 80 becomes 1980, while 30 first becomes 1930, falls below
// the base and ends as 2030. A window of zero or less uses the current century.
int ExpandTwoDigitYear(int year, const TFormatSettings& fs) {
  const int current = YearOf(Now());
  const int window = fs.TwoDigitYearCenturyWindow;
  if (window <= 0) return year + current / 100 * 100;
  const int base = current - window;
  year += base / 100 * 100;
  if (year < base) year += 100;
  return year;
}

bool ScanDate(TScanner& sc, const TFormatSettings& fs, TDateTime& out) {
  int n[3] = {0, 0, 0}, digits[3] = {0, 0, 0};
  sc.SkipBlanks();
  if (!sc.Number(n[0], digits[0], 4) || !sc.DateSeparator() || !sc.Number(n[1], digits[1], 4)) return false;
  int count = 2;
  const size_t afterSecond = sc.Pos();
  if (sc.DateSeparator()) {
    // A second separator with no number after it keeps count at 2, so "31.12." is still a day and
    // month when the separator is a dot.
    if (sc.Number(n[2], digits[2], 4)) {
      count = 3;
      const size_t afterThird = sc.Pos();
      if (!sc.DateSeparator()) sc.SetPos(afterThird);  // a trailing separator ("31.12.2020.") is fine
    }
  } else {
    sc.SetPos(afterSecond);
  }
  int y = 0, m = 0, d = 0, yearDigits = 0;
  const TDateOrder order = DateOrderOf(fs.ShortDateFormat);
  if (count == 2) {
    y = YearOf(Now());
    // The year is already complete, so this keeps it out of the two-digit expansion below.
    yearDigits = 4;
    if (order == TDateOrder::DMY) { d = n[0]; m = n[1]; }
    else { m = n[0]; d = n[1]; }
  } else {
    switch (order) {
      case TDateOrder::DMY: d = n[0]; m = n[1]; y = n[2]; yearDigits = digits[2]; break;
      case TDateOrder::MDY: m = n[0]; d = n[1]; y = n[2]; yearDigits = digits[2]; break;
      case TDateOrder::YMD: y = n[0]; m = n[1]; d = n[2]; yearDigits = digits[0]; break;
    }
  }
  // The digits typed decide, not the value: "20" is expanded, "0020" stays the year 20.
  if (yearDigits <= 2) y = ExpandTwoDigitYear(y, fs);
  return TryEncodeDate(y, m, d, out);
}

// Reads an hour, then optional minutes, seconds and fraction, each possible only after the one
// before. An am/pm marker may stand at either end.
bool ScanTime(TScanner& sc, const TFormatSettings& fs, TDateTime& out) {
  sc.SkipBlanks();
  int marker = sc.AmPm();  // some locales write the marker first
  if (marker) sc.SkipBlanks();
  int h = 0, n = 0, s = 0, ms = 0, digits = 0;
  if (!sc.Number(h, digits, 2)) return false;
  bool hasMinutes = false;
  if (sc.TimeSeparator()) {
    if (!sc.Number(n, digits, 2)) return false;
    hasMinutes = true;
    if (sc.TimeSeparator()) {
      if (!sc.Number(s, digits, 2)) return false;
      if (sc.Literal(fs.DecimalSeparator) || sc.Literal(".")) {
        // Fractions of a second; digits past the millisecond are dropped.
        int place = 100;
        int fracDigits = 0;
        for (int v = sc.Digit(); v >= 0; v = sc.Digit()) {
          if (++fracDigits > 9) return false;
          // The weight goes 100, 10, 1, then 0: ".5" gives 500 ms and ".1234" gives 123.
          ms += v * place;
          place /= 10;
        }
        if (fracDigits == 0) return false;
      }
    }
  }
  if (!marker) {
    const size_t save = sc.Pos();
    sc.SkipBlanks();
    marker = sc.AmPm();
    if (!marker) sc.SetPos(save);
  }
  // A lone number is not taken as a time: "12" fails, "12 PM" passes.
  if (!hasMinutes && !marker) return false;
  if (marker) {
    // With a marker, 13 and above is refused. 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 13.
    if (h > 12) return false;
    if (marker == 1 && h == 12) h = 0;
    if (marker == 2 && h < 12) h += 12;
  }
  return TryEncodeTime(h, n, s, ms, out);
}

// Below zero the fraction counts away from zero, so day -1 at 06:00 is -1.25. Adding would give
// -0.75, which is 18:00 on day 0.
TDateTime JoinDateAndTime(TDateTime date, TDateTime time) { return date < 0 ? date - time : date + time; }

[[noreturn]] void Raise(const String& text, const char* what) {
  throw EConvertError("'" + text + "' is not a valid " + what);
}

}  // namespace

String FormatDateTime(const String& format, TDateTime value, const TFormatSettings& fs) {
  const TParts p = PartsOf(value);
  String out;
  AppendFormat(out, format.empty() ? std::string_view("c") : std::string_view(format), p, fs, 0);
  return out;
}

String SQLTimeStampToStr(const String& format, const TSQLTimeStamp& ts, const TFormatSettings& fs) {
  if (IsSQLTimeStampBlank(ts)) return String();
  // Must come before formatting, because the month is used as an index into the month names.
  if (!IsValidSQLTimeStamp(ts)) throw EConvertError("Invalid SQL time stamp value");
  TParts p;
  p.year = ts.Year;
  p.month = ts.Month;
  p.day = ts.Day;
  p.hour = ts.Hour;
  p.minute = ts.Minute;
  p.second = ts.Second;
  p.msec = static_cast<int>(ts.Fractions);
  // A time stamp carries no weekday, so it is worked out from the date.
  p.dayOfWeek = DayOfWeek(EncodeDate(p.year, p.month, p.day));
  String out;
  AppendFormat(out, format.empty() ? std::string_view("c") : std::string_view(format), p, fs, 0);
  return out;
}

String DateToStr(TDateTime value, const TFormatSettings& fs) { return FormatDateTime("ddddd", value, fs); }

String TimeToStr(TDateTime value, const TFormatSettings& fs) { return FormatDateTime("tt", value, fs); }

// The time is missing for midnight values; TryStrToDateTime accepts such a date alone.
String DateTimeToStr(TDateTime value, const TFormatSettings& fs) { return FormatDateTime("c", value, fs); }

bool TryStrToDate(const String& text, TDateTime& out, const TFormatSettings& fs) {
  TScanner sc(text, fs);
  TDateTime d = 0;
  if (!ScanDate(sc, fs, d) || !sc.AtEnd()) return false;
  out = d;
  return true;
}

bool TryStrToTime(const String& text, TDateTime& out, const TFormatSettings& fs) {
  TScanner sc(text, fs);
  TDateTime t = 0;
  if (!ScanTime(sc, fs, t) || !sc.AtEnd()) return false;
  out = t;
  return true;
}

// Tries a date alone, then a date followed by a time, and at last a time alone.
bool TryStrToDateTime(const String& text, TDateTime& out, const TFormatSettings& fs) {
  TScanner sc(text, fs);
  TDateTime d = 0, t = 0;
  if (ScanDate(sc, fs, d)) {
    if (sc.AtEnd()) {
      out = d;
      return true;
    }
    if (ScanTime(sc, fs, t) && sc.AtEnd()) {
      out = JoinDateAndTime(d, t);
      return true;
    }
  }
  // The failed date attempt has moved the position, so the time is read again from the start.
  sc.SetPos(0);
  if (ScanTime(sc, fs, t) && sc.AtEnd()) {
    out = t;
    return true;
  }
  return false;
}

// Raise never returns, so v is handed back only after a successful parse.
TDateTime StrToDate(const String& text, const TFormatSettings& fs) {
  TDateTime v = 0;
  if (!TryStrToDate(text, v, fs)) Raise(text, "date");
  return v;
}

TDateTime StrToTime(const String& text, const TFormatSettings& fs) {
  TDateTime v = 0;
  if (!TryStrToTime(text, v, fs)) Raise(text, "time");
  return v;
}

TDateTime StrToDateTime(const String& text, const TFormatSettings& fs) {
  TDateTime v = 0;
  if (!TryStrToDateTime(text, v, fs)) Raise(text, "date and time");
  return v;
}

}  // namespace ox
