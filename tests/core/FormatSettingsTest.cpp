// Locale settings: the invariant defaults, the facts ICU gives for a few well-known locales
// (separators, first day of the week, date order, names, currency placement), POSIX-style
// names, and pinning the process-wide instance.
#include "orvex/platform/core/FormatSettings.h"

#include <gtest/gtest.h>

#include "orvex/platform/core/DateTimeFormat.h"
#include "orvex/platform/core/DateUtils.h"

namespace ox {
namespace {

// The first of the day, month and year letters outside quotes, lower case.
char FirstDateLetter(const String& pattern) {
  char quote = 0;
  for (char c : pattern) {
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == 'd' || c == 'D' || c == 'm' || c == 'M' || c == 'y' || c == 'Y') {
      return static_cast<char>(c | 0x20);
    }
  }
  return 0;
}

TEST(FormatSettingsTest, InvariantIsTheDefault) {
  const TFormatSettings fs = TFormatSettings::Invariant();
  EXPECT_EQ(fs, TFormatSettings{});
  EXPECT_EQ(fs.DecimalSeparator, ".");
  EXPECT_EQ(fs.ThousandSeparator, ",");
  EXPECT_EQ(fs.DateSeparator, "/");
  EXPECT_EQ(fs.TimeSeparator, ":");
  EXPECT_EQ(fs.ShortDateFormat, "MM/dd/yyyy");
  EXPECT_EQ(fs.LongTimeFormat, "HH:mm:ss");
  EXPECT_EQ(fs.TwoDigitYearCenturyWindow, 50);
  EXPECT_EQ(fs.LongMonthNames[11], "December");
  EXPECT_EQ(fs.ShortDayNames[0], "Sun");
  // Its own patterns read back through our format letters.
  const TDateTime v = EncodeDateTime(2021, 3, 4, 13, 5, 9, 0);
  EXPECT_EQ(FormatDateTime("c", v, fs), "03/04/2021 13:05:09");
  EXPECT_EQ(FormatDateTime("dddddd", v, fs), "Thursday, 04 March 2021");
}

TEST(FormatSettingsTest, WellKnownLocales) {
  struct Case {
    const char* locale;
    const char* decimal;
    int firstDayOfWeek;
    char dateOrder;
    const char* january;
    const char* sunday;
    const char* currency;
  } cases[] = {
      {"de_DE", ",", 1, 'd', "Januar", "Sonntag", "\u20AC"},
      {"en_US", ".", 7, 'm', "January", "Sunday", "$"},
      {"ru_RU", ",", 1, 'd', nullptr, nullptr, nullptr},
      {"ja_JP", ".", 7, 'y', nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    const TFormatSettings fs = TFormatSettings::FromLocale(c.locale);
    EXPECT_EQ(fs.DecimalSeparator, c.decimal);
    EXPECT_NE(fs.ThousandSeparator, fs.DecimalSeparator);
    EXPECT_EQ(fs.FirstDayOfWeek, c.firstDayOfWeek);
    EXPECT_EQ(FirstDateLetter(fs.ShortDateFormat), c.dateOrder);
    if (c.january) {
      EXPECT_EQ(fs.LongMonthNames[0], c.january);
      EXPECT_EQ(fs.LongDayNames[0], c.sunday);
      EXPECT_EQ(fs.CurrencyString, c.currency);
    }
    EXPECT_GE(fs.CurrencyFormat, 0);
    EXPECT_LE(fs.CurrencyFormat, 3);
    EXPECT_GE(fs.NegCurrFormat, 0);
    EXPECT_LE(fs.NegCurrFormat, 15);
    for (const String& name : fs.ShortMonthNames) EXPECT_FALSE(name.empty());
    for (const String& name : fs.LongDayNames) EXPECT_FALSE(name.empty());
  }
}

TEST(FormatSettingsTest, IcuPatternsBecomeOurLetters) {
  const TDateTime v = EncodeDateTime(2021, 3, 4, 13, 5, 9, 0);
  const TFormatSettings de = TFormatSettings::FromLocale("de_DE");
  EXPECT_EQ(de.DateSeparator, ".");
  EXPECT_EQ(FormatDateTime("ddddd", v, de), "04.03.2021");  // four-digit year
  EXPECT_EQ(FormatDateTime("tt", v, de), "13:05:09");       // ICU "mm" minutes, not months
  const TFormatSettings us = TFormatSettings::FromLocale("en_US");
  EXPECT_EQ(FormatDateTime("ddddd", v, us), "3/4/2021");
  EXPECT_EQ(FormatDateTime("t", v, us), "1:05 PM");  // 12-hour, plain space before the marker
  EXPECT_EQ(us.CurrencyFormat, 0);                   // "$1"
  EXPECT_EQ(de.CurrencyFormat, 3);                   // "1 €"
  // The long date keeps every field and no stray pattern letters.
  EXPECT_EQ(FormatDateTime("dddddd", v, us), "Thursday, March 4, 2021");
  // Literal words in ICU patterns stay words, not day and era letters.
  EXPECT_EQ(FormatDateTime("dddddd", v, TFormatSettings::FromLocale("es_ES")), "jueves, 4 de marzo de 2021");
  // Dates written with the locale's own pattern parse back under it.
  for (const char* name : {"de_DE", "en_US", "ru_RU", "ja_JP", "nl_NL"}) {
    const TFormatSettings fs = TFormatSettings::FromLocale(name);
    EXPECT_DOUBLE_EQ(StrToDate(DateToStr(v, fs), fs), DateOf(v)) << name << " " << DateToStr(v, fs);
    EXPECT_DOUBLE_EQ(StrToTime(TimeToStr(v, fs), fs), TimeOf(v)) << name << " " << TimeToStr(v, fs);
  }
}

TEST(FormatSettingsTest, PosixNamesAndFallbacks) {
  EXPECT_EQ(TFormatSettings::FromLocale("de_DE.UTF-8"), TFormatSettings::FromLocale("de_DE"));
  EXPECT_EQ(TFormatSettings::FromLocale("de_DE@euro"), TFormatSettings::FromLocale("de_DE"));
  for (const char* name : {"C", "POSIX", "", "C.UTF-8"})
    EXPECT_EQ(TFormatSettings::FromLocale(name), TFormatSettings::FromLocale("en_US")) << name;
  // An unknown name still yields usable settings rather than an error.
  const TFormatSettings unknown = TFormatSettings::FromLocale("xx_YY");
  EXPECT_FALSE(unknown.DecimalSeparator.empty());
  EXPECT_FALSE(unknown.ShortDateFormat.empty());
}

TEST(FormatSettingsTest, SetFormatSettingsPinsTheProcessWideInstance) {
  const TFormatSettings saved = FormatSettings();
  TFormatSettings pinned;
  pinned.DecimalSeparator = ",";
  pinned.ShortDateFormat = "yyyy-mm-dd";
  SetFormatSettings(pinned);
  EXPECT_EQ(FormatSettings(), pinned);
  EXPECT_EQ(DateToStr(EncodeDate(2021, 3, 4)), "2021-03-04");  // the default argument follows
  SetFormatSettings(saved);
  EXPECT_EQ(FormatSettings(), saved);
}

}  // namespace
}  // namespace ox
