// Calendar arithmetic on TDateTime. Days are converted through a proleptic Gregorian day count
// (civil-from-days), and times of day through a whole count of milliseconds, so every valid
// (date, time) pair survives encode/decode exactly.
#include "orvex/platform/core/DateUtils.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "orvex/platform/core/Exception.h"

namespace ox {

namespace {

// Days from 1970-01-01 to y-m-d (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // The year is counted from March, so January and February belong to the year before and a leap
  // day comes last, where it shifts no other month.
  y -= m <= 2;
  // Floor division: plain / truncates toward zero and would put year -1 in era 0, making the
  // unsigned yoe wrap.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // March is month 0 and February month 11. (153 * mp + 2) / 5 gives the days before a month: 0
  // for March, 31 for April, 61 for May.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 Gregorian years have 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
  // For 1970-01-01 the sum is 4 * 146097 + 135080 = 719468, so the result is 0.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Inverse of DaysFromCivil, with the same March-based eras; the two must change together.
void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // The corrections take out leap days before dividing by 365. Without them the last day of an
  // era, doe 146096, would give year 400; with them it is 145999 / 365 = 399.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// 1899-12-30 counted from 1970-01-01.
constexpr std::int64_t kDelphiEpochFromUnix = -25569;

// Splits a value into its day number and milliseconds of the day, rounding to the millisecond
// and carrying a rounded 24:00 into the neighbouring day away from the epoch.
bool SplitDateTime(TDateTime value, std::int64_t& day, std::int64_t& msec) {
  // -693593.5 is still 0001-01-01 (12:00), so the lower bound is one day below kMinDateTime.
  if (!std::isfinite(value) || value <= kMinDateTime - 1.0 || value >= kMaxDateTime + 1e-8) return false;
  // Truncation, not floor, because a negative value's fraction still counts forward from its day:
  // -1.25 must split into -1 and 0.25, not -2 and 0.75.
  const double whole = std::trunc(value);
  const double frac = std::fabs(value - whole);  // exact in binary floating point
  day = static_cast<std::int64_t>(whole);
  msec = std::llround(frac * kMSecsPerDay);
  // Rounding can fill a whole day: 1.9999999999 gives 86400000 ms and becomes day 2 at 00:00.
  // Without the carry, TryDecodeDateTime would report hour 24.
  if (msec >= kMSecsPerDay) {
    msec -= kMSecsPerDay;
    day += value < 0 ? -1 : 1;
  }
  // The carry may step just past the last supported day.
  return day >= static_cast<std::int64_t>(kMinDateTime) && day <= static_cast<std::int64_t>(kMaxDateTime);
}

[[noreturn]] void RaiseDecode() { throw EConvertError("Invalid argument to date decode"); }

// Joins a day number and a non-negative time fraction under the sign rule.
TDateTime JoinDayAndTime(double day, double time) { return day < 0 ? day - time : day + time; }

// Seconds stop at 59, so a leap second is refused, in line with TryEncodeTime.
bool ValidTimeStampParts(int y, int m, int d, int h, int n, int s, std::uint32_t ms) {
  return y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= DaysInAMonth(y, m) && h < 24 &&
         n < 60 && s < 60 && ms < 1000;
}

}  // namespace

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInAMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || year > 9999 || month < 1 || month > 12) return 0;
  return kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

bool TryEncodeDate(int year, int month, int day, TDateTime& out) {
  // DaysInAMonth returns 0 for a bad year or month, so this day check rejects those too.
  if (day < 1 || day > DaysInAMonth(year, month)) return false;
  // Subtracting the negative epoch offset adds 25569, the value of 1970-01-01.
  out = static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
                            kDelphiEpochFromUnix);
  return true;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& out) {
  if (hour < 0 || hour >= 24 || min < 0 || min >= 60 || sec < 0 || sec >= 60 || msec < 0 || msec >= 1000)
    return false;
  // The time is summed as whole milliseconds and divided once, which keeps the error far below
  // half a millisecond, so the rounding in SplitDateTime restores the same count. 06:30:00.250 is
  // 23400250.
  const std::int64_t total = ((static_cast<std::int64_t>(hour) * 60 + min) * 60 + sec) * 1000 + msec;
  out = static_cast<double>(total) / kMSecsPerDay;
  return true;
}

bool TryEncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec,
                       TDateTime& out) {
  // Locals keep `out` untouched when the date is good but the time is not.
  TDateTime d = 0, t = 0;
  if (!TryEncodeDate(year, month, day, d) || !TryEncodeTime(hour, min, sec, msec, t)) return false;
  // Before the epoch the time is subtracted: day -1 at 06:00 becomes -1.25, the form SplitDateTime
  // reads back.
  out = JoinDayAndTime(d, t);
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime r = 0;
  if (!TryEncodeDate(year, month, day, r)) throw EConvertError("Invalid argument to date encode");
  return r;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
  TDateTime r = 0;
  if (!TryEncodeTime(hour, min, sec, msec, r)) throw EConvertError("Invalid argument to time encode");
  return r;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec) {
  // The two calls may run in either order, so when both date and time are bad, either message can
  // appear.
  return JoinDayAndTime(EncodeDate(year, month, day), EncodeTime(hour, min, sec, msec));
}

// Runs the whole split because a range test is not enough: 2958465.999999999 passes the bounds but
// rounds up to a day past the last one.
bool IsDecodableDateTime(TDateTime value) {
  std::int64_t day = 0, msec = 0;
  return SplitDateTime(value, day, msec);
}

bool TryDecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& min,
                       int& sec, int& msec) {
  std::int64_t dayNo = 0, ms = 0;
  // On failure none of the output parameters has been written.
  if (!SplitDateTime(value, dayNo, ms)) return false;
  CivilFromDays(dayNo + kDelphiEpochFromUnix, year, month, day);
  // Milliseconds of the day are peeled apart: 23400250 gives 250 ms, 0 s, 30 min and 6 h. The hour
  // needs no modulo because the count is below 86400000.
  msec = static_cast<int>(ms % 1000);
  sec = static_cast<int>(ms / 1000 % 60);
  min = static_cast<int>(ms / 60000 % 60);
  hour = static_cast<int>(ms / 3600000);
  return true;
}

void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& min, int& sec,
                    int& msec) {
  if (!TryDecodeDateTime(value, year, month, day, hour, min, sec, msec)) RaiseDecode();
}

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
  // Decoding the time as well keeps the date consistent with DecodeTime: 1.9999999999 is
  // 1900-01-01 here and 00:00 there.
  int h, n, s, ms;
  DecodeDateTime(value, year, month, day, h, n, s, ms);
}

void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec) {
  int y, m, d;
  DecodeDateTime(value, y, m, d, hour, min, sec, msec);
}

int YearOf(TDateTime value) {
  int y, m, d;
  DecodeDate(value, y, m, d);
  return y;
}

int MonthOf(TDateTime value) {
  int y, m, d;
  DecodeDate(value, y, m, d);
  return m;
}

int DayOf(TDateTime value) {
  int y, m, d;
  DecodeDate(value, y, m, d);
  return d;
}

// The second modulo keeps negative days in 0..6. Day 0 gives 6 + 1 = 7, Saturday; day -8 gives -2,
// then 5, then 6, Friday.
int DayOfWeek(TDateTime value) {
  std::int64_t day = 0, ms = 0;
  if (!SplitDateTime(value, day, ms)) RaiseDecode();
  // 1899-12-30 was a Saturday.
  return static_cast<int>(((day + 6) % 7 + 7) % 7) + 1;
}

int DayOfTheWeek(TDateTime value) {
  const int d = DayOfWeek(value);
  return d == 1 ? 7 : d - 1;
}

int WeekOfTheYear(TDateTime value, int& year) {
  std::int64_t day = 0, ms = 0;
  if (!SplitDateTime(value, day, ms)) RaiseDecode();
  // For 2021-01-01, day 44197 is a Friday (5), so the Thursday is 44196, or 2020-12-31. That lies
  // 365 days after 2020-01-01, and 365 / 7 + 1 is week 53 of 2020.
  const int iso = DayOfTheWeek(static_cast<double>(day));
  // The week belongs to the year holding its Thursday.
  const std::int64_t thursday = day - iso + 4;
  int m, d;
  CivilFromDays(thursday + kDelphiEpochFromUnix, year, m, d);
  const std::int64_t jan1 = DaysFromCivil(year, 1, 1) - kDelphiEpochFromUnix;
  return static_cast<int>((thursday - jan1) / 7) + 1;
}

int WeekOfTheYear(TDateTime value) {
  int year = 0;
  return WeekOfTheYear(value, year);
}

TDateTime DateOf(TDateTime value) {
  std::int64_t day = 0, ms = 0;
  if (!SplitDateTime(value, day, ms)) RaiseDecode();
  // This is the day after any carry, so 1.9999999999 gives 2, where a plain truncation would give
  // 1.
  return static_cast<double>(day);
}

TDateTime TimeOf(TDateTime value) {
  std::int64_t day = 0, ms = 0;
  if (!SplitDateTime(value, day, ms)) RaiseDecode();
  // Adding DateOf and TimeOf does not rebuild a negative value: -1.25 splits into -1 and 0.25.
  // JoinDayAndTime applies the sign.
  return static_cast<double>(ms) / kMSecsPerDay;
}

TDateTime IncMonth(TDateTime value, int months) {
  int y, m, d, h, n, s, ms;
  DecodeDateTime(value, y, m, d, h, n, s, ms);
  // Months are counted from year 0 in 64 bits, so a large `months` cannot overflow. 2023-11-30
  // plus 3 is 24289, which is year 2024 with remainder 1, February, and the day is clamped to 29.
  const std::int64_t total = static_cast<std::int64_t>(y) * 12 + (m - 1) + months;
  // Floor division keeps the month remainder in 0..11 for negative totals.
  const std::int64_t ny = total >= 0 ? total / 12 : (total - 11) / 12;
  if (ny < 1 || ny > 9999) throw EConvertError("Invalid argument to date encode");
  y = static_cast<int>(ny);
  m = static_cast<int>(total - ny * 12) + 1;
  // Clamping loses the original day: January 31 plus one month and then minus one is January 28.
  if (d > DaysInAMonth(y, m)) d = DaysInAMonth(y, m);
  return EncodeDateTime(y, m, d, h, n, s, ms);
}

TDateTime Now() {
  using namespace std::chrono;
  // One clock reading supplies both the seconds and the milliseconds, so they belong to the same
  // instant.
  const auto now = system_clock::now();
  const std::time_t secs = system_clock::to_time_t(now);
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&secs, &local);
  // tm counts years from 1900 and months from 0. A leap second, 60, is held at 59 because
  // EncodeTime would throw on it.
  return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                        local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec, static_cast<int>(ms < 0 ? 0 : ms));
}

// Date and Time each read the clock, so calling both around midnight can pair one day with the
// other's time; split a single Now instead.
TDateTime Date() { return DateOf(Now()); }

TDateTime Time() { return TimeOf(Now()); }

bool IsSQLTimeStampBlank(const TSQLTimeStamp& ts) { return ts == TSQLTimeStamp{}; }

bool IsValidSQLTimeStamp(const TSQLTimeStamp& ts) {
  // Microseconds holds the three digits below the millisecond in Fractions, hence its own limit of
  // 999.
  return ts.Microseconds <= 999 &&
         ValidTimeStampParts(ts.Year, ts.Month, ts.Day, ts.Hour, ts.Minute, ts.Second, ts.Fractions);
}

String SQLTimeStampPartsText(const TSQLTimeStamp& ts) {
  char buf[64];
  int n = std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02u:%02u:%02u.%03u", ts.Year, ts.Month, ts.Day, ts.Hour,
                        ts.Minute, ts.Second, ts.Fractions);
  // The digits go straight after the milliseconds: 123 and 45 print as .123045. snprintf returns
  // the length it needed, so n is checked before it serves as an offset.
  if (ts.Microseconds != 0 && n > 0 && static_cast<std::size_t>(n) < sizeof buf)
    std::snprintf(buf + n, sizeof buf - static_cast<std::size_t>(n), "%03u", ts.Microseconds);
  return buf;
}

TSQLTimeStamp DateTimeToSQLTimeStamp(TDateTime value) {
  int y, m, d, h, n, s, ms;
  DecodeDateTime(value, y, m, d, h, n, s, ms);
  // Microseconds keeps its default, since decoding resolves only to the millisecond.
  TSQLTimeStamp ts;
  ts.Year = static_cast<std::int16_t>(y);
  ts.Month = static_cast<std::uint16_t>(m);
  ts.Day = static_cast<std::uint16_t>(d);
  ts.Hour = static_cast<std::uint16_t>(h);
  ts.Minute = static_cast<std::uint16_t>(n);
  ts.Second = static_cast<std::uint16_t>(s);
  ts.Fractions = static_cast<std::uint32_t>(ms);
  return ts;
}

TDateTime SQLTimeStampToDateTime(const TSQLTimeStamp& ts) {
  // The blank test must come first, because the validity check rejects a blank stamp for its zero
  // year.
  if (IsSQLTimeStampBlank(ts)) return 0;
  if (!IsValidSQLTimeStamp(ts)) throw EConvertError("Invalid SQL time stamp value");
  return EncodeDateTime(ts.Year, ts.Month, ts.Day, ts.Hour, ts.Minute, ts.Second,
                        static_cast<int>(ts.Fractions));
}

TSQLTimeStampOffset DateTimeToSQLTimeStampOffset(TDateTime value, int tzHour, int tzMinute) {
  // Zero goes with either sign, so 0 and -30 pass while -5 and 30 do not.
  const bool sameSign = (tzHour >= 0 && tzMinute >= 0) || (tzHour <= 0 && tzMinute <= 0);
  // The total is checked too: 14 and 30 pass the separate limits but make 870 minutes, above 840.
  if (tzHour < -14 || tzHour > 14 || tzMinute < -59 || tzMinute > 59 || !sameSign ||
      std::abs(tzHour * 60 + tzMinute) > 14 * 60)
    throw EConvertError("Invalid time zone offset");
  const TSQLTimeStamp ts = DateTimeToSQLTimeStamp(value);
  TSQLTimeStampOffset r;
  r.Year = ts.Year;
  r.Month = ts.Month;
  r.Day = ts.Day;
  r.Hour = ts.Hour;
  r.Minute = ts.Minute;
  r.Second = ts.Second;
  r.Fractions = ts.Fractions;
  r.TimeZoneHour = static_cast<std::int16_t>(tzHour);
  r.TimeZoneMinute = static_cast<std::int16_t>(tzMinute);
  return r;
}

TSQLTimeStamp SQLTimeStampOffsetToSQLTimeStamp(const TSQLTimeStampOffset& ts) {
  TSQLTimeStamp r;
  r.Year = ts.Year;
  r.Month = ts.Month;
  r.Day = ts.Day;
  r.Hour = ts.Hour;
  r.Minute = ts.Minute;
  r.Second = ts.Second;
  r.Fractions = ts.Fractions;
  return r;
}

TDateTime SQLTimeStampOffsetToDateTime(const TSQLTimeStampOffset& ts) {
  // Stamps for one moment with different offsets give different values: 12:00 at +02:00 gives
  // noon, and 10:00 at +00:00 gives ten o'clock.
  return SQLTimeStampToDateTime(SQLTimeStampOffsetToSQLTimeStamp(ts));
}

}  // namespace ox
