// Date-time values to text and back under TFormatSettings. Format letters (case-insensitive):
// d dd ddd dddd ddddd dddddd, m mm mmm mmmm (minutes right after an hour), yy yyyy, h hh, n nn,
// s ss, z zzz, am/pm a/p ampm (these make the hours 12-hour), c, t tt, "/" and ":" for the
// separators, '...' and "..." for literal text. The settings' own patterns use the same letters.
#pragma once
#include "orvex/platform/core/FormatSettings.h"
#include "orvex/platform/core/SQLTimeStamp.h"
#include "orvex/platform/core/Types.h"

namespace ox {

// An empty format means "c". Raises EConvertError for a value outside the supported range.
String FormatDateTime(const String& format, TDateTime value,
                      const TFormatSettings& fs = FormatSettings());
// The same letters on a time stamp's own parts, so milliseconds are never rounded through a
// double. A blank stamp gives empty text; an invalid one raises EConvertError.
String SQLTimeStampToStr(const String& format, const TSQLTimeStamp& ts,
                         const TFormatSettings& fs = FormatSettings());

String DateToStr(TDateTime value, const TFormatSettings& fs = FormatSettings());       // "ddddd"
String TimeToStr(TDateTime value, const TFormatSettings& fs = FormatSettings());       // "tt"
String DateTimeToStr(TDateTime value, const TFormatSettings& fs = FormatSettings());   // "c"

// Dates: two or three numbers separated by DateSeparator or "/", in the order of
// ShortDateFormat (day-month-year, month-day-year or year-month-day); a missing year is the
// current one and years of one or two digits go through TwoDigitYearCenturyWindow.
// Times: h[:n[:s[.fraction]]] with TimeSeparator, then an optional AM/PM marker (the settings'
// or "AM"/"PM"); the hour alone needs the marker. Date-times: a date, a time, or a date then a time.
// Failures raise EConvertError "'<text>' is not a valid date" / "... time" / "... date and time".
TDateTime StrToDate(const String& text, const TFormatSettings& fs = FormatSettings());
TDateTime StrToTime(const String& text, const TFormatSettings& fs = FormatSettings());
TDateTime StrToDateTime(const String& text, const TFormatSettings& fs = FormatSettings());
bool TryStrToDate(const String& text, TDateTime& out, const TFormatSettings& fs = FormatSettings());
bool TryStrToTime(const String& text, TDateTime& out, const TFormatSettings& fs = FormatSettings());
bool TryStrToDateTime(const String& text, TDateTime& out,
                      const TFormatSettings& fs = FormatSettings());

}  // namespace ox
