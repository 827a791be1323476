// Date-time text: format letters and their long-standing quirks (minutes after hours, 12-hour clock
// when a marker follows, nested short/long formats, quotes), time stamps, and parsing in the
// three date orders with two-digit years, missing years, times with markers and the errors.
#include "orvex/platform/core/DateTimeFormat.h"

#include <gtest/gtest.h>

#include "orvex/platform/core/DateUtils.h"
#include "orvex/platform/core/Exception.h"

namespace ox {
namespace {

// GoogleTest builds a new fixture for each test, so the settings start out the same everywhere.
// Tests that need a variation copy one of them and change the copy.
class DateTimeFormatTest : public ::testing::Test {
 protected:
  DateTimeFormatTest() {
    de.DateSeparator = ".";
    de.ShortDateFormat = "dd.mm.yyyy";
    de.LongDateFormat = "dddd, d. mmmm yyyy";
    // The short time has no seconds and the long one does, which lets the results tell "t" from
    // "tt" and "c".
    de.ShortTimeFormat = "hh:nn";
    de.LongTimeFormat = "hh:nn:ss";
    de.DecimalSeparator = ",";
    // Only the long names are replaced. The short ones keep their defaults, so "ddd mmm" gives
    // "Thu Mar" under the German settings too.
    const char* months[] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                            "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
    // Index 0 is Sunday, so a day number that counts from 1 = Sunday is one higher than its index
    // here.
    const char* days[] = {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"};
    for (int i = 0; i < 12; ++i) de.LongMonthNames[i] = months[i];
    for (int i = 0; i < 7; ++i) de.LongDayNames[i] = days[i];
    ymd.DateSeparator = "-";
    // The order of the parts in the short date format also sets the order in which the parser
    // reads them: year, month, day here.
    ymd.ShortDateFormat = "yyyy-mm-dd";
  }
  TFormatSettings us;  // invariant: MM/dd/yyyy, HH:mm:ss
  TFormatSettings de;
  TFormatSettings ymd;
};

TEST_F(DateTimeFormatTest, FormatLetters) {
  // Day 4 and month 3 differ, so swapped parts show up. The 7 milliseconds reveal padding: "zzz"
  // gives 007 and "z" gives 7.
  const TDateTime v = EncodeDateTime(2021, 3, 4, 13, 5, 9, 7);   // a Thursday
  const TDateTime am = EncodeDateTime(2021, 12, 25, 0, 30, 0, 0);  // midnight hour, Saturday
  // Each row is formatted under both settings. A "/" in the format stands for the date separator,
  // so "d/m/yy" becomes 4/3/21 or 4.3.21, while a literal "." stays a dot in both. The value -1.25
  // is day -1 with a quarter day of time, hence 29.12.1899 and 06:00.
  struct Case {
    const char* format;
    TDateTime value;
    const char* us;
    const char* de;
  } cases[] = {
      {"dd.mm.yyyy", v, "04.03.2021", "04.03.2021"},
      {"d/m/yy", v, "4/3/21", "4.3.21"},
      {"yyyy-mm-dd hh:nn:ss.zzz", v, "2021-03-04 13:05:09.007", "2021-03-04 13:05:09.007"},
      {"YYYY-MM-DD HH:NN:SS.Z", v, "2021-03-04 13:05:09.7", "2021-03-04 13:05:09.7"},
      {"dddd, d mmmm yyyy", v, "Thursday, 4 March 2021", "Donnerstag, 4 März 2021"},
      {"ddd mmm", v, "Thu Mar", "Thu Mar"},
      {"hh:mm", v, "13:05", "13:05"},  // "m" right after an hour is minutes
      {"h:mm:ss", v, "13:05:09", "13:05:09"},
      {"hh 'h' mm", v, "13 h 05", "13 h 05"},  // quotes do not break the hour link
      {"mm hh", v, "03 13", "03 13"},          // before the hour it is the month
      {"h:nn am/pm", v, "1:05 pm", "1:05 pm"},
      {"h:nn AM/PM", am, "12:30 AM", "12:30 AM"},
      {"hh:nn a/p", v, "01:05 p", "01:05 p"},
      {"h:nn ampm", v, "1:05 PM", "1:05 PM"},
      {"h 'am/pm'", v, "13 am/pm", "13 am/pm"},  // a quoted marker is not a marker
      {"c", v, "03/04/2021 13:05:09", "04.03.2021 13:05:09"},
      {"c", DateOf(v), "03/04/2021", "04.03.2021"},  // no time at midnight
      {"", v, "03/04/2021 13:05:09", "04.03.2021 13:05:09"},
      {"ddddd", v, "03/04/2021", "04.03.2021"},
      {"dddddd", v, "Thursday, 04 March 2021", "Donnerstag, 4. März 2021"},
      {"t", v, "13:05", "13:05"},
      {"tt", am, "00:30:00", "00:30:00"},
      {"'Day' d \"of\" yyyy", v, "Day 4 of 2021", "Day 4 of 2021"},
      {"'unterminated", v, "unterminated", "unterminated"},
      {"yyyy/mm/dd", v, "2021/03/04", "2021.03.04"},
      {"q# x", v, "q# x", "q# x"},  // unknown letters are literal
      {"dd.mm.yyyy", -1.25, "29.12.1899", "29.12.1899"},
      {"hh:nn", -1.25, "06:00", "06:00"},
      {"yyyy-mm-dd", EncodeDate(1, 1, 1), "0001-01-01", "0001-01-01"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatDateTime(c.format, c.value, us), c.us) << c.format;
    EXPECT_EQ(FormatDateTime(c.format, c.value, de), c.de) << c.format;
  }
}

TEST_F(DateTimeFormatTest, FormattingEdgeCases) {
  TFormatSettings selfish;
  selfish.ShortDateFormat = "c";  // refers to itself: nesting is bounded
  // The resulting text is left open; what counts is that the self-reference ends without an
  // exception or endless recursion.
  EXPECT_NO_THROW(FormatDateTime("c", 1.5, selfish));
  // 1e9 days lies far beyond the last day of year 9999, which is day 2958465, so there is no date
  // to write.
  EXPECT_THROW(FormatDateTime("c", 1e9, us), EConvertError);
  EXPECT_EQ(DateToStr(EncodeDate(2020, 2, 29), de), "29.02.2020");
  EXPECT_EQ(TimeToStr(EncodeTime(7, 8, 9, 0), de), "07:08:09");
  EXPECT_EQ(DateTimeToStr(EncodeDateTime(2020, 2, 29, 7, 8, 9, 0), de), "29.02.2020 07:08:09");
}

TEST_F(DateTimeFormatTest, SQLTimeStampText) {
  // Leap day at the last millisecond of the day: any rounding on the way would spill into 1 March.
  const TSQLTimeStamp ts{2020, 2, 29, 23, 59, 59, 999};
  EXPECT_EQ(SQLTimeStampToStr("yyyy-mm-dd hh:nn:ss.zzz dddd", ts, us), "2020-02-29 23:59:59.999 Saturday");
  EXPECT_EQ(SQLTimeStampToStr("", ts, de), "29.02.2020 23:59:59");
  EXPECT_EQ(SQLTimeStampToStr("c", TSQLTimeStamp{}, us), "");
  // The fields are not blank but name 30 February, so formatting raises instead of shifting the
  // date into March.
  EXPECT_THROW(SQLTimeStampToStr("c", TSQLTimeStamp{2020, 2, 30, 0, 0, 0, 0}, us), EConvertError);
}

TEST_F(DateTimeFormatTest, ParsingDatesInEachOrder) {
  struct Case {
    const char* text;
    const TFormatSettings* fs;
    int y, m, d;  // y == 0: must fail
  } cases[] = {
      {"04.03.2021", &de, 2021, 3, 4},
      {"4.3.2021", &de, 2021, 3, 4},
      {" 4 . 3 . 2021 ", &de, 2021, 3, 4},
      {"4/3/2021", &de, 2021, 3, 4},       // "/" is always accepted
      {"31.12.2020.", &de, 2020, 12, 31},  // trailing separator
      {"03/04/2021", &us, 2021, 3, 4},
      {"12/31/0005", &us, 5, 12, 31},      // four digits: no century window
      {"2021-03-04", &ymd, 2021, 3, 4},
      {"2021/3/4", &ymd, 2021, 3, 4},
      {"29.02.2020", &de, 2020, 2, 29},
      {"29.02.2021", &de, 0, 0, 0},
      {"31.04.2021", &de, 0, 0, 0},
      {"13/13/2021", &us, 0, 0, 0},
      {"04-03-2021", &de, 0, 0, 0},  // not this locale's separator
      {"04.03.2021 x", &de, 0, 0, 0},
      {"04.03.20215", &de, 0, 0, 0},
      {"04..2021", &de, 0, 0, 0},
      {"", &de, 0, 0, 0},
      {"4", &de, 0, 0, 0},
      {"10:30", &de, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // A marker value that no row expects. On failure it must still be there, which shows that the
    // parser leaves its output alone unless it succeeds.
    TDateTime v = -7;
    const bool ok = TryStrToDate(c.text, v, *c.fs);
    EXPECT_EQ(ok, c.y != 0) << c.text;
    if (c.y) {
      EXPECT_DOUBLE_EQ(v, EncodeDate(c.y, c.m, c.d)) << c.text;
    } else {
      EXPECT_EQ(v, -7) << c.text;
    }
  }
  try {
    StrToDate("31.04.2021", de);
    // ADD_FAILURE records the missing exception and, unlike FAIL, lets the test go on.
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'31.04.2021' is not a valid date");
  }
}

TEST_F(DateTimeFormatTest, MissingAndTwoDigitYears) {
  // Read from the clock, since a date without a year takes the current one and the expected values
  // move along with it.
  const int thisYear = YearOf(Now());
  EXPECT_DOUBLE_EQ(StrToDate("4.3", de), EncodeDate(thisYear, 3, 4));
  EXPECT_DOUBLE_EQ(StrToDate("3/4", us), EncodeDate(thisYear, 3, 4));
  // Without a year the remaining parts keep their order, so "3-4" is month 3, day 4. The German
  // "4.3" means the same date with the day first.
  EXPECT_DOUBLE_EQ(StrToDate("3-4", ymd), EncodeDate(thisYear, 3, 4));
  // Every two-digit year lands in the hundred years that start `window` years ago.
  for (int window : {50, 10, 99}) {
    TFormatSettings fs = de;
    fs.TwoDigitYearCenturyWindow = window;
    for (int yy = 0; yy < 100; ++yy) {
      const int year = YearOf(StrToDate("1.1." + std::to_string(yy), fs));
      EXPECT_EQ(year % 100, yy);
      // With a current year of 2024 and a window of 50, the range runs from 1974 to 2073: "74"
      // gives 1974 and "73" gives 2073.
      EXPECT_GE(year, thisYear - window);
      EXPECT_LT(year, thisYear - window + 100);
    }
  }
  TFormatSettings current = de;
  current.TwoDigitYearCenturyWindow = 0;
  // A window of 0 means the current century. Integer division drops the last two digits, so 2024 /
  // 100 * 100 + 5 is 2005.
  EXPECT_EQ(YearOf(StrToDate("1.1.05", current)), thisYear / 100 * 100 + 5);
  EXPECT_EQ(YearOf(StrToDate("1.1.0005", current)), 5);
}

TEST_F(DateTimeFormatTest, ParsingTimes) {
  // All rows use the German settings, yet "." works before the fraction as well as ",". The
  // fraction is a decimal part, so ",5" is 500 ms, and digits after the third do not add to the
  // result. A bare "5" is no time, but a marker makes it one. With a marker the hour must fit the
  // 12-hour clock: 12 AM is 0, 12 PM stays 12, and 13 PM fails.
  struct Case {
    const char* text;
    int h, n, s, ms;  // h < 0: must fail
  } cases[] = {
      {"13:05", 13, 5, 0, 0},
      {"13:05:09", 13, 5, 9, 0},
      {" 7:08:09,5 ", 7, 8, 9, 500},  // the settings' decimal separator
      {"7:08:09.123", 7, 8, 9, 123},
      {"7:08:09.123456", 7, 8, 9, 123},
      {"1:05 PM", 13, 5, 0, 0},
      {"1:05pm", 13, 5, 0, 0},
      {"12:00 AM", 0, 0, 0, 0},
      {"12:00 PM", 12, 0, 0, 0},
      {"5 pm", 17, 0, 0, 0},
      {"PM 5:30", 17, 30, 0, 0},
      {"23:59:59.999", 23, 59, 59, 999},
      {"13:05 PM", -1, 0, 0, 0},
      {"24:00", -1, 0, 0, 0},
      {"12:60", -1, 0, 0, 0},
      {"5", -1, 0, 0, 0},
      {"5:", -1, 0, 0, 0},
      {"5:30:", -1, 0, 0, 0},
      {"5:30:00.", -1, 0, 0, 0},
      {"5:30 xm", -1, 0, 0, 0},
      {"123:00", -1, 0, 0, 0},
      {"", -1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    TDateTime v = -7;
    const bool ok = TryStrToTime(c.text, v, de);
    EXPECT_EQ(ok, c.h >= 0) << c.text;
    if (c.h >= 0) {
      EXPECT_DOUBLE_EQ(v, EncodeTime(c.h, c.n, c.s, c.ms)) << c.text;
    }
  }
  TFormatSettings dots = de;
  dots.TimeSeparator = ".";
  // The dot now separates hours from minutes, so the text is 13 hours 5 minutes and not a decimal
  // number.
  EXPECT_DOUBLE_EQ(StrToTime("13.05", dots), EncodeTime(13, 5, 0, 0));
  TFormatSettings local = us;
  local.TimeAMString = "vorm.";
  // The marker contains a dot itself, so it has to be matched as a whole string.
  local.TimePMString = "nachm.";
  EXPECT_DOUBLE_EQ(StrToTime("1:05 nachm.", local), EncodeTime(13, 5, 0, 0));
  try {
    StrToTime("25:00", de);
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'25:00' is not a valid time");
  }
}

TEST_F(DateTimeFormatTest, ParsingDateTimes) {
  EXPECT_DOUBLE_EQ(StrToDateTime("04.03.2021 13:05:09", de), EncodeDateTime(2021, 3, 4, 13, 5, 9, 0));
  EXPECT_DOUBLE_EQ(StrToDateTime("04.03.2021", de), EncodeDate(2021, 3, 4));
  // A time alone lands on day 0, so the result is the bare fraction.
  EXPECT_DOUBLE_EQ(StrToDateTime("13:05", de), EncodeTime(13, 5, 0, 0));
  // The date is day -1 and 6:00 is 0.25. On negative days the time is subtracted, which gives
  // -1.25; adding it would give -0.75, a time on day 0.
  EXPECT_DOUBLE_EQ(StrToDateTime("12/29/1899 6:00 AM", us), -1.25);  // negative day rule
  EXPECT_DOUBLE_EQ(StrToDateTime("0001-01-01 12:00", ymd), -693593.5);
  // The rows include a valid date with an invalid time. A bare "13" after a date fails too, just
  // as a lone hour does in TryStrToTime.
  for (const char* bad : {"04.03.2021 25:00", "04.03.2021 13", "x", "", "04.03.2021 13:05 x"}) {
    TDateTime v = -7;
    EXPECT_FALSE(TryStrToDateTime(bad, v, de)) << bad;
    // No partial result: even when the date part was fine, the output keeps its old value.
    EXPECT_EQ(v, -7);
  }
  try {
    StrToDateTime("04.03.2021 25:00", de);
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    // The message quotes the whole text and speaks of date and time, although the time alone is
    // wrong.
    EXPECT_STREQ(e.what(), "'04.03.2021 25:00' is not a valid date and time");
  }
  // What the formatter writes, the parser reads back.
  for (TDateTime v : {EncodeDateTime(2021, 3, 4, 13, 5, 9, 0), EncodeDateTime(1899, 12, 1, 23, 59, 59, 0), 0.0})
    for (const TFormatSettings* fs : {&us, &de, &ymd}) EXPECT_DOUBLE_EQ(StrToDateTime(DateTimeToStr(v, *fs), *fs), v);
}

}  // namespace
}  // namespace ox
