// TFormatSettings: the locale's separators, date and time patterns, names and currency layout
// that every text conversion reads. Patterns use this library's letters (see DateTimeFormat.h),
// converted from ICU's on the way in. One process-wide instance serves as the default argument;
// tests pin it with SetFormatSettings.
#pragma once
#include "orvex/platform/core/Types.h"

namespace ox {

struct TFormatSettings {
  String DecimalSeparator = ".";
  String ThousandSeparator = ",";
  String DateSeparator = "/";
  String TimeSeparator = ":";
  String ShortDateFormat = "MM/dd/yyyy";
  String LongDateFormat = "dddd, dd MMMM yyyy";
  String ShortTimeFormat = "HH:mm";
  String LongTimeFormat = "HH:mm:ss";
  String TimeAMString = "AM";
  String TimePMString = "PM";
  String CurrencyString = "\u00A4";
  // Positive amounts: 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $".
  int CurrencyFormat = 0;
  // Negative amounts: 0 "($1)", 1 "-$1", 2 "$-1", 3 "$1-", 4 "(1$)", 5 "-1$", 6 "1-$", 7 "1$-",
  // 8 "-1 $", 9 "-$ 1", 10 "1 $-", 11 "$ 1-", 12 "$ -1", 13 "1- $", 14 "($ 1)", 15 "(1 $)".
  int NegCurrFormat = 0;
  int CurrencyDecimals = 2;
  // 1 = Monday ... 7 = Sunday.
  int FirstDayOfWeek = 7;
  String ShortMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  String LongMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
  // Day arrays start with Sunday.
  String ShortDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  String LongDayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  // Two-digit years fall within the hundred years starting this many years before now;
  // 0 puts them in the current century.
  int TwoDigitYearCenturyWindow = 50;

  // The neutral US-English settings; the same values a default-constructed object holds.
  static TFormatSettings Invariant();
  // Settings of an ICU locale name ("de_DE", "en_US", "ru_RU"; POSIX suffixes such as
  // ".UTF-8" and "@euro" are ignored; "C", "POSIX" and "" mean en_US). Unknown names get ICU's
  // root data; raises EConvertError only if ICU cannot load any data at all.
  static TFormatSettings FromLocale(const String& localeName);

  friend bool operator==(const TFormatSettings&, const TFormatSettings&) = default;
};

// Process-wide settings, filled on first use from the environment: LC_ALL, then LC_NUMERIC for
// numbers, LC_MONETARY for currency and LC_TIME for dates, then LANG. Never raises; falls back to
// en_US. SetFormatSettings is not synchronised with readers: call it at start-up or in tests.
const TFormatSettings& FormatSettings();
void SetFormatSettings(const TFormatSettings& settings);

}  // namespace ox
