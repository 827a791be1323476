// Calendar arithmetic on TDateTime (days since 1899-12-30, fraction = time of day) and the
// conversions to and from the SQL time-stamp kinds. Everything here is locale-free; text forms
// live in DateTimeFormat.h. Days before 1899-12-30 are negative and their fraction is still a
// positive time of day: -1.25 is 1899-12-29 06:00.
#pragma once
#include "orvex/platform/core/SQLTimeStamp.h"
#include "orvex/platform/core/Types.h"

namespace ox {

// 0001-01-01 00:00 and 9999-12-31 23:59:59.999, the range every function here accepts.
constexpr TDateTime kMinDateTime = -693593.0;
constexpr TDateTime kMaxDateTime = 2958465.99999999;

constexpr int kHoursPerDay = 24;
constexpr int kMSecsPerDay = 86400000;

bool IsLeapYear(int year);
// 0 for a month outside 1..12 or a year outside 1..9999.
int DaysInAMonth(int year, int month);

// Encoding: years 1..9999, valid calendar dates, times 0:00:00.000..23:59:59.999.
// The Try forms leave `out` untouched on failure; the others raise EConvertError
// ("Invalid argument to date encode" / "Invalid argument to time encode").
bool TryEncodeDate(int year, int month, int day, TDateTime& out);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& out);
bool TryEncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec,
                       TDateTime& out);
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int min, int sec, int msec);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec);

// Decoding rounds to the nearest millisecond; a time that rounds up to 24:00 carries into the
// next day (away from 1899-12-30 for negative values). Values outside kMinDateTime..kMaxDateTime,
// NaN and infinities raise EConvertError ("Invalid argument to date decode").
bool TryDecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& min,
                       int& sec, int& msec);
// Whether the decoding functions accept the value.
bool IsDecodableDateTime(TDateTime value);
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec);
void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& min,
                    int& sec, int& msec);

int YearOf(TDateTime value);
int MonthOf(TDateTime value);
int DayOf(TDateTime value);

// 1 = Sunday ... 7 = Saturday.
int DayOfWeek(TDateTime value);
// ISO 8601: 1 = Monday ... 7 = Sunday.
int DayOfTheWeek(TDateTime value);
// ISO 8601 week number; `year` receives the week-based year, which differs from the calendar
// year in the first and last days of a year (2021-01-01 is in week 53 of 2020).
int WeekOfTheYear(TDateTime value);
int WeekOfTheYear(TDateTime value, int& year);

// The day part (truncated toward zero) and the positive time-of-day fraction.
TDateTime DateOf(TDateTime value);
TDateTime TimeOf(TDateTime value);
// Adds calendar months, clamping the day to the target month's length; the time is kept.
TDateTime IncMonth(TDateTime value, int months = 1);

// Local wall-clock time of the machine, to the millisecond.
TDateTime Now();
TDateTime Date();
TDateTime Time();

// A blank stamp (every part zero) stands for "no value" and converts to 0.
bool IsSQLTimeStampBlank(const TSQLTimeStamp& ts);
// True when the parts name a real moment in years 1..9999 (a blank stamp is not valid).
bool IsValidSQLTimeStamp(const TSQLTimeStamp& ts);
TSQLTimeStamp DateTimeToSQLTimeStamp(TDateTime value);
// "YYYY-MM-DD HH:MM:SS.FFF" of the parts as they are, valid or not (for messages); six
// fraction digits when there are microseconds.
String SQLTimeStampPartsText(const TSQLTimeStamp& ts);
// Raises EConvertError for an invalid, non-blank stamp.
TDateTime SQLTimeStampToDateTime(const TSQLTimeStamp& ts);
// The offset must lie within -14:00..+14:00 with minutes carrying the hours' sign.
TSQLTimeStampOffset DateTimeToSQLTimeStampOffset(TDateTime value, int tzHour = 0, int tzMinute = 0);
// The local wall time written in the stamp; the offset is ignored.
TDateTime SQLTimeStampOffsetToDateTime(const TSQLTimeStampOffset& ts);
TSQLTimeStamp SQLTimeStampOffsetToSQLTimeStamp(const TSQLTimeStampOffset& ts);

}  // namespace ox
