// Calendar arithmetic: encode/decode round trips down to the millisecond (negative days, the
// 24:00 carry, years 1 and 9999), invalid parts, weekdays, ISO weeks, month steps and the SQL
// time-stamp conversions.
#include "orvex/platform/core/DateUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>

#include "orvex/platform/core/Exception.h"

namespace ox {
namespace {

// Calendar parts in the argument order of EncodeDateTime, kept as a plain aggregate so that tables
// can list them in braces.
struct TParts {
  int y, m, d, h, n, s, ms;
};

// Decodes the value and compares part by part. The checks are not fatal, so one run shows all the
// parts that differ, along with the raw value.
void ExpectParts(TDateTime v, const TParts& p) {
  int y, m, d, h, n, s, ms;
  DecodeDateTime(v, y, m, d, h, n, s, ms);
  EXPECT_EQ(y, p.y) << v;
  EXPECT_EQ(m, p.m) << v;
  EXPECT_EQ(d, p.d) << v;
  EXPECT_EQ(h, p.h) << v;
  EXPECT_EQ(n, p.n) << v;
  EXPECT_EQ(s, p.s) << v;
  EXPECT_EQ(ms, p.ms) << v;
}

TEST(DateUtilsTest, EncodeAndDecodeKnownValues) {
  // The whole part counts days from 1899-12-30 and the fraction is the time, always taken as
  // positive. So -2.75 is day -2 (28 December) plus three quarters of a day, 18:00. On a negative
  // day, a later time is therefore a smaller number.
  struct Case {
    TParts parts;
    double value;
  } cases[] = {
      {{1899, 12, 30, 0, 0, 0, 0}, 0.0},
      {{1899, 12, 31, 12, 0, 0, 0}, 1.5},
      {{1899, 12, 29, 6, 0, 0, 0}, -1.25},  // negative day, positive time of day
      {{1899, 12, 28, 18, 0, 0, 0}, -2.75},
      {{1900, 1, 1, 0, 0, 0, 0}, 2.0},
      {{2000, 1, 1, 0, 0, 0, 0}, 36526.0},
      {{2020, 2, 29, 0, 0, 0, 0}, 43890.0},
      {{1, 1, 1, 0, 0, 0, 0}, -693593.0},
      {{9999, 12, 31, 0, 0, 0, 0}, 2958465.0},
  };
  for (const Case& c : cases) {
    const TParts& p = c.parts;
    // Both directions are checked, so an error in encoding cannot be hidden by a matching one in
    // decoding.
    EXPECT_DOUBLE_EQ(EncodeDateTime(p.y, p.m, p.d, p.h, p.n, p.s, p.ms), c.value);
    ExpectParts(c.value, p);
  }
}

TEST(DateUtilsTest, FractionBetweenMinusOneAndZeroBelongsToTheEpochDay) {
  // The whole part of -0.5 is 0 and its fraction counts as 0.5, so it names the same noon as +0.5.
  // No value of its own exists for a "day minus zero".
  ExpectParts(-0.5, {1899, 12, 30, 12, 0, 0, 0});
  EXPECT_DOUBLE_EQ(DateOf(-0.5), 0.0);
  EXPECT_DOUBLE_EQ(TimeOf(-0.5), 0.5);
  EXPECT_DOUBLE_EQ(DateOf(-1.25), -1.0);
  EXPECT_DOUBLE_EQ(TimeOf(-1.25), 0.25);
}

TEST(DateUtilsTest, EveryMillisecondSurvivesARoundTrip) {
  // The supported limits, both sides of the epoch and two leap days. The last day has the largest
  // day number, which leaves the fewest bits of a double for the time.
  const TParts days[] = {{1, 1, 1, 0, 0, 0, 0},     {1899, 12, 29, 0, 0, 0, 0}, {1899, 12, 30, 0, 0, 0, 0},
                         {1600, 2, 29, 0, 0, 0, 0}, {2024, 2, 29, 0, 0, 0, 0},  {9999, 12, 31, 0, 0, 0, 0}};
  for (const TParts& day : days) {
    // A stride prime to 1000 and 60000 visits every millisecond and second digit.
    for (int t = 0; t < kMSecsPerDay; t += 997) {
      // Each step also tests the mirrored time from the end of the day. For t = 0 that is
      // 23:59:59.999, the closest a valid time comes to the next day.
      for (int ms : {t, kMSecsPerDay - 1 - t}) {
        // 86399999 splits into hour 23, minute 1439 % 60 = 59, second 86399 % 60 = 59 and 999 ms.
        const int h = ms / 3600000, n = ms / 60000 % 60, s = ms / 1000 % 60, z = ms % 1000;
        const TDateTime v = EncodeDateTime(day.y, day.m, day.d, h, n, s, z);
        int y, m, d, h2, n2, s2, z2;
        DecodeDateTime(v, y, m, d, h2, n2, s2, z2);
        // A single fatal check stops at the first mismatch, since a systematic error would
        // otherwise be reported many thousands of times.
        ASSERT_TRUE(y == day.y && m == day.m && d == day.d && h2 == h && n2 == n && s2 == s && z2 == z)
            << day.y << "-" << day.m << "-" << day.d << " ms " << ms;
      }
    }
  }
}

TEST(DateUtilsTest, TimeRoundingToMidnightCarriesIntoTheNextDay) {
  const double lastMs = (kMSecsPerDay - 1.0) / kMSecsPerDay;    // 23:59:59.999
  // With 0.4 ms left, the nearest whole millisecond is midnight, so the day must change along with
  // the time. Rounding the time alone would give 24:00 or fall back to the start of the same day.
  const double almost = (kMSecsPerDay - 0.4) / kMSecsPerDay;    // 23:59:59.9996
  ExpectParts(1 + lastMs, {1899, 12, 31, 23, 59, 59, 999});
  ExpectParts(1 + almost, {1900, 1, 1, 0, 0, 0, 0});
  ExpectParts(-(1 + almost), {1899, 12, 28, 0, 0, 0, 0});  // away from the epoch
  // The whole part is 0 here and carries no sign, so the direction of the carry has to come from
  // the value itself: day 0 becomes -1.
  ExpectParts(-almost, {1899, 12, 29, 0, 0, 0, 0});
  EXPECT_DOUBLE_EQ(DateOf(1 + almost), 2.0);
  EXPECT_DOUBLE_EQ(TimeOf(1 + almost), 0.0);
  // Rounding past the last supported day is out of range, not 10000-01-01.
  int y, m, d;
  // The carry would give 2958466, one past 9999-12-31, so the range must be checked after
  // rounding.
  EXPECT_THROW(DecodeDate(2958465 + almost, y, m, d), EConvertError);
}

TEST(DateUtilsTest, InvalidPartsRaiseWithTheirMessage) {
  const int badDates[][3] = {{2019, 2, 29}, {2020, 13, 1}, {2020, 0, 1}, {0, 1, 1},
                             {10000, 1, 1}, {2020, 4, 31}, {2020, 1, 0}, {-5, 1, 1}};
  for (const auto& d : badDates) {
    // A marker that a rejected date must leave unchanged.
    TDateTime out = 7;
    EXPECT_FALSE(TryEncodeDate(d[0], d[1], d[2], out));
    EXPECT_EQ(out, 7);
    try {
      EncodeDate(d[0], d[1], d[2]);
      ADD_FAILURE() << d[0] << "-" << d[1] << "-" << d[2];
    } catch (const EConvertError& e) {
      EXPECT_STREQ(e.what(), "Invalid argument to date encode");
    }
  }
  // One part in each row is just outside its range, so every bound is tested on its own.
  const int badTimes[][4] = {{24, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 1000}, {-1, 0, 0, 0}, {0, 0, 0, -1}};
  for (const auto& t : badTimes) {
    TDateTime out = 7;
    EXPECT_FALSE(TryEncodeTime(t[0], t[1], t[2], t[3], out));
    try {
      EncodeTime(t[0], t[1], t[2], t[3]);
      ADD_FAILURE() << t[0] << ":" << t[1] << ":" << t[2] << "." << t[3];
    } catch (const EConvertError& e) {
      EXPECT_STREQ(e.what(), "Invalid argument to time encode");
    }
  }
  // Hour 24 is refused here as well; it is not carried over into the next day.
  EXPECT_THROW(EncodeDateTime(2020, 1, 1, 24, 0, 0, 0), EConvertError);
}

TEST(DateUtilsTest, DecodingOutOfRangeValuesRaises) {
  // 2958466 and -693594 are the first whole days outside either end. NaN compares false with
  // everything, so a range test has to be written to reject it. 1e300 does not fit an integer, so
  // the test must come before any conversion.
  const double bad[] = {std::numeric_limits<double>::quiet_NaN(), HUGE_VAL, -HUGE_VAL, 2958466.0, -693594.0, 1e300};
  for (double v : bad) {
    int y, m, d;
    EXPECT_THROW(DecodeDate(v, y, m, d), EConvertError) << v;
    EXPECT_THROW(DayOfWeek(v), EConvertError) << v;
  }
  // Numerically below the first day, -693593, yet valid: the half is noon of that day. The lower
  // limit therefore applies to the whole part, not to the raw value.
  ExpectParts(-693593.5, {1, 1, 1, 12, 0, 0, 0});  // still the first day
}

TEST(DateUtilsTest, LeapYearsAndMonthLengths) {
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_TRUE(IsLeapYear(2024));
  // Century years are leap years only when divisible by 400, which separates 1900 from 2000.
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_FALSE(IsLeapYear(2023));
  EXPECT_EQ(DaysInAMonth(2024, 2), 29);
  EXPECT_EQ(DaysInAMonth(1900, 2), 28);
  EXPECT_EQ(DaysInAMonth(2023, 4), 30);
  EXPECT_EQ(DaysInAMonth(2023, 12), 31);
  // An impossible month or year gives 0 instead of an exception, so callers have to check for it
  // before using the length.
  EXPECT_EQ(DaysInAMonth(2023, 13), 0);
  EXPECT_EQ(DaysInAMonth(0, 1), 0);
}

TEST(DateUtilsTest, DaysOfTheWeek) {
  // The two numberings differ by where the week starts: Sunday is 1 in the first and 7 in the
  // second, and any other day is one lower in the second.
  struct Case {
    int y, m, d;
    int dayOfWeek;     // 1 = Sunday
    int dayOfTheWeek;  // 1 = Monday
  } cases[] = {
      {1899, 12, 30, 7, 6}, {1899, 12, 29, 6, 5}, {1899, 12, 24, 1, 7}, {2021, 1, 1, 6, 5},
      {2024, 2, 29, 5, 4},  {2023, 1, 2, 2, 1},   {1, 1, 1, 2, 1},      {9999, 12, 31, 6, 5},
  };
  for (const Case& c : cases) {
    // The evening hour must not move the weekday. 1899-12-29 18:00 is -1.75, and rounding down to
    // -2 would pick the day before.
    const TDateTime v = EncodeDateTime(c.y, c.m, c.d, 18, 0, 0, 0);
    EXPECT_EQ(DayOfWeek(v), c.dayOfWeek) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(DayOfTheWeek(v), c.dayOfTheWeek) << c.y << "-" << c.m << "-" << c.d;
  }
}

TEST(DateUtilsTest, IsoWeeksAtYearBoundaries) {
  // An ISO week belongs to the year that holds its Thursday. 2021-01-01 is a Friday whose Thursday
  // is 2020-12-31, so it counts as week 53 of 2020. 2019-12-30 is a Monday whose Thursday is
  // 2020-01-02, so it is already week 1 of 2020.
  struct Case {
    int y, m, d, week, weekYear;
  } cases[] = {
      {2020, 12, 31, 53, 2020}, {2021, 1, 1, 53, 2020}, {2021, 1, 3, 53, 2020}, {2021, 1, 4, 1, 2021},
      {2019, 12, 30, 1, 2020},  {2018, 12, 31, 1, 2019}, {2026, 12, 31, 53, 2026}, {2027, 1, 1, 53, 2026},
      {2023, 6, 15, 24, 2023},  {1899, 12, 29, 52, 1899},
  };
  for (const Case& c : cases) {
    int year = 0;
    EXPECT_EQ(WeekOfTheYear(EncodeDate(c.y, c.m, c.d), year), c.week) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(year, c.weekYear) << c.y << "-" << c.m << "-" << c.d;
  }
}

TEST(DateUtilsTest, IncMonthClampsTheDayAndKeepsTheTime) {
  struct Case {
    TParts from;
    int months;
    TParts to;
  } cases[] = {
      {{2020, 1, 31, 10, 30, 0, 0}, 1, {2020, 2, 29, 10, 30, 0, 0}},
      {{2021, 1, 31, 0, 0, 0, 0}, 1, {2021, 2, 28, 0, 0, 0, 0}},
      {{2020, 3, 31, 0, 0, 0, 0}, -1, {2020, 2, 29, 0, 0, 0, 0}},
      {{2020, 12, 15, 0, 0, 0, 5}, 1, {2021, 1, 15, 0, 0, 0, 5}},
      {{2020, 1, 15, 0, 0, 0, 0}, -13, {2018, 12, 15, 0, 0, 0, 0}},
      {{1900, 1, 15, 6, 0, 0, 0}, -1, {1899, 12, 15, 6, 0, 0, 0}},  // into negative days
      {{2020, 5, 5, 0, 0, 0, 0}, 0, {2020, 5, 5, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const TParts& f = c.from;
    // Subtracting days from the raw number would fail across the epoch. 1900-01-15 06:00 is 16.25,
    // and 31 less is -14.75, which reads as 16 December 18:00. The right value, 15 December 06:00,
    // is -15.25, so date and time have to be handled apart.
    ExpectParts(IncMonth(EncodeDateTime(f.y, f.m, f.d, f.h, f.n, f.s, f.ms), c.months), c.to);
  }
  // One month on from December 9999 is year 10000, and one back from January of year 1 is year 0;
  // both leave the supported range.
  EXPECT_THROW(IncMonth(EncodeDate(9999, 12, 1), 1), EConvertError);
  EXPECT_THROW(IncMonth(EncodeDate(1, 1, 1), -1), EConvertError);
}

TEST(DateUtilsTest, NowIsTheLocalWallClock) {
  // Taken before Now(), so the expected time can only be equal or earlier.
  const std::time_t before = std::time(nullptr);
  const TDateTime now = Now();
  std::tm local{};
  localtime_r(&before, &local);
  // tm_year counts from 1900 and tm_mon from 0. A leap second may show as 60, which EncodeDateTime
  // rejects, so it is cut to 59.
  const TDateTime expected = EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                            local.tm_min, std::min(local.tm_sec, 59), 0);
  EXPECT_GE(now, expected - 1e-9);
  // The clock sample has whole seconds and the calls take time, so up to three seconds of
  // difference are accepted.
  EXPECT_LT(now - expected, 3.0 / 86400);
  EXPECT_LE(Date(), now);
  EXPECT_GE(Time(), 0.0);
  EXPECT_LT(Time(), 1.0);
}

TEST(DateUtilsTest, SQLTimeStampConversions) {
  const TDateTime v = EncodeDateTime(2020, 2, 29, 23, 59, 59, 999);
  const TSQLTimeStamp ts = DateTimeToSQLTimeStamp(v);
  EXPECT_EQ(ts, (TSQLTimeStamp{2020, 2, 29, 23, 59, 59, 999}));
  EXPECT_TRUE(IsValidSQLTimeStamp(ts));
  EXPECT_DOUBLE_EQ(SQLTimeStampToDateTime(ts), v);
  EXPECT_EQ(DateTimeToSQLTimeStamp(-1.25), (TSQLTimeStamp{1899, 12, 29, 6, 0, 0, 0}));
  // The fields hold an ordinary 6:00, so the conversion back has to apply the negative day rule
  // again to reach -1.25.
  EXPECT_DOUBLE_EQ(SQLTimeStampToDateTime(TSQLTimeStamp{1899, 12, 29, 6, 0, 0, 0}), -1.25);

  EXPECT_TRUE(IsSQLTimeStampBlank(TSQLTimeStamp{}));
  EXPECT_FALSE(IsValidSQLTimeStamp(TSQLTimeStamp{}));
  // A blank time stamp is not valid, yet it converts to 0.0 without an exception. The last row of
  // the table below differs from it by one millisecond and must raise.
  EXPECT_EQ(SQLTimeStampToDateTime(TSQLTimeStamp{}), 0.0);

  const TSQLTimeStamp bad[] = {{2020, 13, 1, 0, 0, 0, 0}, {2021, 2, 29, 0, 0, 0, 0}, {2020, 1, 1, 24, 0, 0, 0},
                               {2020, 1, 1, 0, 60, 0, 0}, {2020, 1, 1, 0, 0, 60, 0}, {2020, 1, 1, 0, 0, 0, 1000},
                               {-1, 1, 1, 0, 0, 0, 0},    {0, 0, 0, 0, 0, 0, 1}};
  for (const TSQLTimeStamp& b : bad) {
    EXPECT_FALSE(IsValidSQLTimeStamp(b));
    EXPECT_THROW(SQLTimeStampToDateTime(b), EConvertError);
  }
}

TEST(DateUtilsTest, SQLTimeStampOffsetKeepsTheWallTime) {
  const TDateTime v = EncodeDateTime(2021, 7, 1, 8, 15, 0, 250);
  // Hours and minutes both carry the sign, so -5 and -30 mean five and a half hours behind UTC.
  // The offset is stored beside the wall time and never added to it, which is why converting back
  // gives v.
  const TSQLTimeStampOffset ts = DateTimeToSQLTimeStampOffset(v, -5, -30);
  EXPECT_EQ(ts, (TSQLTimeStampOffset{2021, 7, 1, 8, 15, 0, 250, -5, -30}));
  EXPECT_DOUBLE_EQ(SQLTimeStampOffsetToDateTime(ts), v);
  EXPECT_EQ(SQLTimeStampOffsetToSQLTimeStamp(ts), DateTimeToSQLTimeStamp(v));
  EXPECT_NO_THROW(DateTimeToSQLTimeStampOffset(v, 14, 0));
  // 14:00 is the largest offset accepted, so 14:30 and 15:00 fail. Parts with opposite signs fail
  // as well, as does minute 60.
  for (auto [h, m] : {std::pair{15, 0}, {14, 30}, {1, -30}, {-1, 30}, {0, 60}, {-15, 0}})
    EXPECT_THROW(DateTimeToSQLTimeStampOffset(v, h, m), EConvertError) << h << ":" << m;
}

}  // namespace
}  // namespace ox
