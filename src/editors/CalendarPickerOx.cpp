/*
 * Date and time picking as a chain of grid pages, from decades down to seconds. A view keeps no
 * date: it works out cell texts, cell values, key moves and periods from the value it is handed.
 * The picker owns that one value and the list of views; a chosen cell replaces the value and leads
 * to the next finer view, and after the last one OnDateTimeSelected fires. The pop-up answers that
 * event by closing and accepting, while Esc or dismissal closes it without. Two free functions
 * find the units a format shows and merge a choice into an old value.
 */
#include "orvex/editors/CalendarPickerOx.h"

#include <algorithm>
#include <cmath>

#include "orvex/platform/core/DateTimeFormat.h"
#include "orvex/platform/core/DateUtils.h"
#include "orvex/platform/core/FormatSettings.h"
#include "orvex/platform/core/LanguageConsts.h"
#include "orvex/platform/gui/Application.h"
#include "orvex/platform/gui/Canvas.h"

namespace ox {

namespace {

using U = TCalendarDateTimeUnitOx;

// One switch shared by all pickers. SetUnits reads it while building views, so a picker keeps the
// views it has until its units are set again.
bool& TimePageSetting() {
  static bool on = true;
  return on;
}

// The defaults are day zero of TDateTime, 30 December 1899 at midnight.
struct Parts {
  int y = 1899, m = 12, d = 30, h = 0, n = 0, s = 0, ms = 0;
};

// A value that cannot be decoded becomes day zero; the fresh Parts drops whatever the failed call
// wrote to p.
Parts Split(TDateTime v) {
  Parts p;
  if (!TryDecodeDateTime(v, p.y, p.m, p.d, p.h, p.n, p.s, p.ms)) return Parts{};
  return p;
}

// Builds a value from parts that may no longer fit together after one was replaced. Year and month
// are clamped first because the day's limit depends on them: 31 January with the month set to 4
// becomes 30 April, and 29 February 2024 with the year 2023 becomes 28 February. ms is passed on
// unclamped.
TDateTime Join(Parts p) {
  p.y = std::clamp(p.y, 1, 9999);
  p.m = std::clamp(p.m, 1, 12);
  p.d = std::clamp(p.d, 1, DaysInAMonth(p.y, p.m));
  p.h = std::clamp(p.h, 0, 23);
  p.n = std::clamp(p.n, 0, 59);
  p.s = std::clamp(p.s, 0, 59);
  return EncodeDateTime(p.y, p.m, p.d, p.h, p.n, p.s, p.ms);
}

TDateTime WithYear(TDateTime at, int year) {
  Parts p = Split(at);
  p.y = year;
  return Join(p);
}

String Two(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

String Range(int first, int last) { return std::to_string(first) + "-" + std::to_string(last); }

const TFormatSettings& Fs(const TFormatSettings* s) { return s ? *s : FormatSettings(); }

// Adds seconds within the same day.
TDateTime AddInDay(TDateTime at, int seconds) {
  Parts p = Split(at);
  // Stops at the ends of the day instead of rolling over: 23:30 plus 3600 seconds is 88200, cut to
  // 86399, which is 23:59:59.
  int total = std::clamp(p.h * 3600 + p.n * 60 + p.s + seconds, 0, 86399);
  p.h = total / 3600;
  p.n = total / 60 % 60;
  p.s = total % 60;
  return Join(p);
}

}  // namespace

bool CalendarTimeSelectionPage() { return TimePageSetting(); }
void SetCalendarTimeSelectionPage(bool on) { TimePageSetting() = on; }

// Walks the format in runs of equal letters, lower-cased so that case does not matter, and
// collects the units they stand for. Codes for whole formats (ddddd, dddddd, c, t, tt) are
// resolved by a call to itself on the matching setting. "dd/mm/yyyy hh:nn" gives day, month, year,
// hour and minute.
TCalendarDateTimeUnitsOx CalendarUnitsOfFormat(const String& format, const TFormatSettings& fs) {
  TCalendarDateTimeUnitsOx out;
  String f;
  for (char ch : format) f += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  bool afterHour = false;
  for (std::size_t i = 0; i < f.size();) {
    const char ch = f[i];
    std::size_t run = 1;
    while (i + run < f.size() && f[i + run] == ch) ++run;
    // Quoted text is literal; an unclosed quote swallows the rest of the format.
    if (ch == '\'' || ch == '"') {
      const auto end = f.find(ch, i + 1);
      i = end == String::npos ? f.size() : end + 1;
      continue;
    }
    // Tested before the single letters, or the m of "am/pm" would count as a month or minute. The
    // marker leaves afterHour as it was.
    if (f.compare(i, 5, "am/pm") == 0 || f.compare(i, 3, "a/p") == 0 || f.compare(i, 4, "ampm") == 0) {
      out += U::cdtuAmPmOx;
      i += f.compare(i, 5, "am/pm") == 0 ? 5 : f.compare(i, 4, "ampm") == 0 ? 4 : 3;
      continue;
    }
    switch (ch) {
      case 'y': out += U::cdtuYearOx; break;
      case 'd':
        if (run == 5) out += CalendarUnitsOfFormat(fs.ShortDateFormat, fs);
        else if (run >= 6) out += CalendarUnitsOfFormat(fs.LongDateFormat, fs);
        else if (run <= 2) out += U::cdtuDayOx;
        break;
      // An m run means minutes after an hour and months elsewhere: in "mm/dd hh:mm" the first is
      // the month and the second the minute.
      case 'm': out += afterHour ? U::cdtuMinuteOx : U::cdtuMonthOx; break;
      case 'n': out += U::cdtuMinuteOx; break;
      case 'h': out += U::cdtuHourOx; break;
      case 's': out += U::cdtuSecondOx; break;
      case 'c':
        out += CalendarUnitsOfFormat(fs.ShortDateFormat, fs);
        out += CalendarUnitsOfFormat(fs.LongTimeFormat, fs);
        break;
      case 't': out += CalendarUnitsOfFormat(run >= 2 ? fs.LongTimeFormat : fs.ShortTimeFormat, fs); break;
      default: break;
    }
    // Separators such as ":" keep afterHour; a letter other than h or m ends it.
    if (ch == 'h') afterHour = true;
    else if (std::isalpha(static_cast<unsigned char>(ch)) && ch != 'm') afterHour = false;
    i += run;
  }
  return out;
}

// Takes from the chosen value just the units on show and keeps the rest of the old one: old 10 May
// 2024 14:30, with 1 June 2024 chosen and year, month and day shown, gives 1 June 2024 14:30.
TDateTime MergeCalendarChoice(std::optional<TDateTime> old, TDateTime chosen, TCalendarDateTimeUnitsOx units) {
  const Parts c = Split(chosen);
  Parts o;
  if (old && IsDecodableDateTime(*old)) {
    o = Split(*old);
  } else {
    // Nothing to keep: the date as chosen, the time of day 0 unless a time unit is shown.
    o = c;
    o.h = o.n = o.s = o.ms = 0;
  }
  Parts r = o;
  if (units.Contains(U::cdtuYearOx)) r.y = c.y;
  if (units.Contains(U::cdtuMonthOx)) r.m = c.m;
  if (units.Contains(U::cdtuDayOx)) r.d = c.d;
  // AM/PM alone also takes the hour, since switching it moves the hour by 12.
  if (units.Contains(U::cdtuHourOx) || units.Contains(U::cdtuAmPmOx)) r.h = c.h;
  if (units.Contains(U::cdtuMinuteOx)) r.n = c.n;
  if (units.Contains(U::cdtuSecondOx)) r.s = c.s;
  // Join clamps the day when just the month is replaced: 31 January with April chosen gives 30
  // April.
  return Join(r);
}

// ---- decades of a century ----

int TDecadesCalendarViewOx::Cols() const { return 4; }
int TDecadesCalendarViewOx::Rows() const { return 3; }
// Twelve cells of ten years, starting one decade before the century. For 2024 the first is 2024 -
// 24 - 10 = 1990, so cell 3 stands for 2020 and yields 2024, because the last digit of the year is
// kept.
TDateTime TDecadesCalendarViewOx::CellValue(int col, int row, TDateTime at) const {
  const int y = YearOf(at);
  const int first = y - y % 100 - 10 + (row * 4 + col) * 10;
  return WithYear(at, first + y % 10);
}
String TDecadesCalendarViewOx::CellText(int col, int row, TDateTime at) const {
  const int y = YearOf(at);
  const int first = y - y % 100 - 10 + (row * 4 + col) * 10;
  return Range(first, first + 9);
}
TPoint TDecadesCalendarViewOx::CurrentCell(TDateTime at) const {
  const int y = YearOf(at);
  const int i = (y % 100) / 10 + 1;
  return {i % 4, i / 4};
}
// A row holds four decades, hence 40 years up or down; WithYear holds the result within 1 to 9999.
TDateTime TDecadesCalendarViewOx::Move(TDateTime at, int dx, int dy) const {
  return WithYear(at, YearOf(at) + dx * 10 + dy * 40);
}
TDateTime TDecadesCalendarViewOx::Period(TDateTime at, int delta) const { return WithYear(at, YearOf(at) + delta * 100); }
String TDecadesCalendarViewOx::InfoText(TDateTime at) const {
  const int first = YearOf(at) - YearOf(at) % 100;
  return Range(first, first + 99);
}

// ---- years of a decade ----

int TYearsCalendarViewOx::Cols() const { return 4; }
int TYearsCalendarViewOx::Rows() const { return 3; }
// Starts with the year before the decade, so 2024 shows 2019 to 2030 and its own cell is index 5.
TDateTime TYearsCalendarViewOx::CellValue(int col, int row, TDateTime at) const {
  const int y = YearOf(at);
  return WithYear(at, y - y % 10 - 1 + row * 4 + col);
}
String TYearsCalendarViewOx::CellText(int col, int row, TDateTime at) const {
  const int y = YearOf(at);
  return std::to_string(y - y % 10 - 1 + row * 4 + col);
}
bool TYearsCalendarViewOx::CellOutside(int col, int row, TDateTime) const {
  const int i = row * 4 + col;
  return i == 0 || i == 11;
}
TPoint TYearsCalendarViewOx::CurrentCell(TDateTime at) const {
  const int i = YearOf(at) % 10 + 1;
  return {i % 4, i / 4};
}
TDateTime TYearsCalendarViewOx::Move(TDateTime at, int dx, int dy) const { return WithYear(at, YearOf(at) + dx + dy * 4); }
TDateTime TYearsCalendarViewOx::Period(TDateTime at, int delta) const { return WithYear(at, YearOf(at) + delta * 10); }
String TYearsCalendarViewOx::InfoText(TDateTime at) const {
  const int first = YearOf(at) - YearOf(at) % 10;
  return Range(first, first + 9);
}

// ---- months of a year ----

int TMonthsCalendarViewOx::Cols() const { return 4; }
int TMonthsCalendarViewOx::Rows() const { return 3; }
// Keeps the day where the month has it: from 31 March the April cell gives 30 April.
TDateTime TMonthsCalendarViewOx::CellValue(int col, int row, TDateTime at) const {
  Parts p = Split(at);
  p.m = row * 4 + col + 1;
  return Join(p);
}
String TMonthsCalendarViewOx::CellText(int col, int row, TDateTime) const {
  return Fs(Settings).ShortMonthNames[row * 4 + col];
}
TPoint TMonthsCalendarViewOx::CurrentCell(TDateTime at) const {
  const int i = MonthOf(at) - 1;
  return {i % 4, i / 4};
}
// Counts months through IncMonth, so Up from January, four months back, lands in September of the
// previous year.
TDateTime TMonthsCalendarViewOx::Move(TDateTime at, int dx, int dy) const { return IncMonth(at, dx + dy * 4); }
TDateTime TMonthsCalendarViewOx::Period(TDateTime at, int delta) const { return IncMonth(at, delta * 12); }
String TMonthsCalendarViewOx::InfoText(TDateTime at) const { return std::to_string(YearOf(at)); }

// ---- days of a month ----

namespace {
// The first day the days view shows: the start of the week the month's first day is in.
TDateTime FirstShownDay(TDateTime at, const TFormatSettings& fs) {
  Parts p = Split(at);
  p.d = 1;
  const TDateTime first = DateOf(Join(p));
  // Days to go back from the 1st, with 7 added before the remainder to keep it from going
  // negative. For a month starting on Saturday (6) and weeks on Monday (1) it is 5; for a Monday
  // start with weeks on Sunday (7) it is 1 - 7 + 7 = 1.
  const int offset = (DayOfTheWeek(first) - fs.FirstDayOfWeek + 7) % 7;
  return first - offset;
}
}  // namespace

int TDaysCalendarViewOx::Cols() const { return 7; }
// A row of weekday names and six weeks: up to 6 days before the 1st plus 31 days need more than
// the 35 cells of five weeks.
int TDaysCalendarViewOx::Rows() const { return 7; }
// The heading row has no date and returns the value unchanged. The other cells add the time of day
// back, because FirstShownDay works on whole days.
TDateTime TDaysCalendarViewOx::CellValue(int col, int row, TDateTime at) const {
  if (row == 0) return at;
  return FirstShownDay(at, Fs(Settings)) + (row - 1) * 7 + col + TimeOf(at);
}
String TDaysCalendarViewOx::CellText(int col, int row, TDateTime at) const {
  const TFormatSettings& fs = Fs(Settings);
  // Day names start with Sunday; the week with the settings' first day (1 Monday .. 7 Sunday).
  if (row == 0) return fs.ShortDayNames[(fs.FirstDayOfWeek + col) % 7];
  return std::to_string(DayOf(CellValue(col, row, at)));
}
bool TDaysCalendarViewOx::CellOutside(int col, int row, TDateTime at) const {
  return row > 0 && MonthOf(CellValue(col, row, at)) != MonthOf(at);
}
TPoint TDaysCalendarViewOx::CurrentCell(TDateTime at) const {
  const int i = static_cast<int>(DateOf(at) - FirstShownDay(at, Fs(Settings)));
  return {i % 7, i / 7 + 1};
}
// A step off the supported range leaves the value as it is.
TDateTime TDaysCalendarViewOx::Move(TDateTime at, int dx, int dy) const {
  const TDateTime moved = at + dx + dy * 7;
  return IsDecodableDateTime(moved) ? moved : at;
}
TDateTime TDaysCalendarViewOx::Period(TDateTime at, int delta) const { return IncMonth(at, delta); }
String TDaysCalendarViewOx::InfoText(TDateTime at) const {
  return Fs(Settings).LongMonthNames[MonthOf(at) - 1] + " " + std::to_string(YearOf(at));
}

// ---- the time view ----

int TTimeCalendarViewOx::Cols() const { return TwelveHour ? 5 : 4; }
int TTimeCalendarViewOx::Rows() const { return 1; }
// The columns are fields of one time rather than choices, so a cell has no value of its own.
TDateTime TTimeCalendarViewOx::CellValue(int, int, TDateTime at) const { return at; }
String TTimeCalendarViewOx::CellText(int col, int, TDateTime at) const {
  const Parts p = Split(at);
  const TFormatSettings& fs = Fs(Settings);
  switch (col) {
    case 0: return Two(TwelveHour ? (p.h % 12 == 0 ? 12 : p.h % 12) : p.h);
    case 1: return Two(p.n);
    case 2: return Two(p.s);
    case 3:
      if (TwelveHour) return p.h < 12 ? fs.TimeAMString : fs.TimePMString;
      // Without the AM/PM column, column 3 is already the OK cell.
      [[fallthrough]];
    default: return OrvexLanguageConsts().OKButtonOx();
  }
}
TPoint TTimeCalendarViewOx::CurrentCell(TDateTime) const { return {Column, 0}; }
// Left and right select the column and leave the time alone; up and down then change the field in
// it. Column is state kept in the view, so the selection lasts between calls.
TDateTime TTimeCalendarViewOx::Move(TDateTime at, int dx, int dy) const {
  Column = std::clamp(Column + dx, 0, Cols() - 1);
  if (dy == 0) return at;
  // Up counts up.
  switch (Column) {
    case 0: return AddInDay(at, -dy * 3600);
    case 1: return AddInDay(at, -dy * 60);
    case 2: return AddInDay(at, -dy);
    case 3:
      // Both directions switch the half of the day; 12 hours forward from the morning or back from
      // the afternoon stay within the day.
      if (TwelveHour) return AddInDay(at, Split(at).h < 12 ? 12 * 3600 : -12 * 3600);
      return at;
    default: return at;
  }
}
String TTimeCalendarViewOx::InfoText(TDateTime at) const {
  const Parts p = Split(at);
  return Two(p.h) + ":" + Two(p.n) + ":" + Two(p.s);
}

// ---- single-unit time views ----

namespace {
TDateTime WithHour(TDateTime at, int h) {
  Parts p = Split(at);
  p.h = h;
  return Join(p);
}
TDateTime WithMinute(TDateTime at, int n) {
  Parts p = Split(at);
  p.n = n;
  return Join(p);
}
TDateTime WithSecond(TDateTime at, int s) {
  Parts p = Split(at);
  p.s = s;
  return Join(p);
}
}  // namespace

int THours24CalendarViewOx::Cols() const { return 6; }
int THours24CalendarViewOx::Rows() const { return 4; }
// Six hours to a row: 14:00 is row 2, column 2, as 2 * 6 + 2 = 14.
TDateTime THours24CalendarViewOx::CellValue(int col, int row, TDateTime at) const { return WithHour(at, row * 6 + col); }
String THours24CalendarViewOx::CellText(int col, int row, TDateTime) const { return Two(row * 6 + col); }
TPoint THours24CalendarViewOx::CurrentCell(TDateTime at) const {
  const int h = Split(at).h;
  return {h % 6, h / 6};
}
TDateTime THours24CalendarViewOx::Move(TDateTime at, int dx, int dy) const { return AddInDay(at, (dx + dy * 6) * 3600); }
String THours24CalendarViewOx::InfoText(TDateTime at) const { return DateToStr(DateOf(at), Fs(Settings)); }

// Rows 0 and 1 the morning (12, 1 .. 11 AM), rows 2 and 3 the afternoon.
int THours12CalendarViewOx::Cols() const { return 6; }
int THours12CalendarViewOx::Rows() const { return 4; }
TDateTime THours12CalendarViewOx::CellValue(int col, int row, TDateTime at) const { return WithHour(at, row * 6 + col); }
String THours12CalendarViewOx::CellText(int col, int row, TDateTime) const {
  const int h = row * 6 + col;
  const TFormatSettings& fs = Fs(Settings);
  // Hour 0 reads "12" with the AM text, 12 reads "12" with the PM text, and 13 reads "1".
  return std::to_string(h % 12 == 0 ? 12 : h % 12) + " " + (h < 12 ? fs.TimeAMString : fs.TimePMString);
}
TPoint THours12CalendarViewOx::CurrentCell(TDateTime at) const {
  const int h = Split(at).h;
  return {h % 6, h / 6};
}
TDateTime THours12CalendarViewOx::Move(TDateTime at, int dx, int dy) const { return AddInDay(at, (dx + dy * 6) * 3600); }
String THours12CalendarViewOx::InfoText(TDateTime at) const { return DateToStr(DateOf(at), Fs(Settings)); }

int TMinutesCalendarViewOx::Cols() const { return 10; }
int TMinutesCalendarViewOx::Rows() const { return 6; }
TDateTime TMinutesCalendarViewOx::CellValue(int col, int row, TDateTime at) const { return WithMinute(at, row * 10 + col); }
String TMinutesCalendarViewOx::CellText(int col, int row, TDateTime) const { return Two(row * 10 + col); }
TPoint TMinutesCalendarViewOx::CurrentCell(TDateTime at) const {
  const int n = Split(at).n;
  return {n % 10, n / 10};
}
// Held within the hour: Down from minute 55 would be 65 and stops at 59.
TDateTime TMinutesCalendarViewOx::Move(TDateTime at, int dx, int dy) const {
  return WithMinute(at, std::clamp(Split(at).n + dx + dy * 10, 0, 59));
}
String TMinutesCalendarViewOx::InfoText(TDateTime at) const { return Two(Split(at).h) + ":(M)"; }

int TSecondsCalendarViewOx::Cols() const { return 10; }
int TSecondsCalendarViewOx::Rows() const { return 6; }
TDateTime TSecondsCalendarViewOx::CellValue(int col, int row, TDateTime at) const { return WithSecond(at, row * 10 + col); }
String TSecondsCalendarViewOx::CellText(int col, int row, TDateTime) const { return Two(row * 10 + col); }
TPoint TSecondsCalendarViewOx::CurrentCell(TDateTime at) const {
  const int s = Split(at).s;
  return {s % 10, s / 10};
}
TDateTime TSecondsCalendarViewOx::Move(TDateTime at, int dx, int dy) const {
  return WithSecond(at, std::clamp(Split(at).s + dx + dy * 10, 0, 59));
}
String TSecondsCalendarViewOx::InfoText(TDateTime at) const {
  const Parts p = Split(at);
  return Two(p.h) + ":" + Two(p.n) + ":(S)";
}

// ---- the picker ----

TDateTimeCalendarPickerOx::TDateTimeCalendarPickerOx(TComponent* owner) : TCustomControl(owner) {
  SetColor(clWindow);
  Clock = [] { return Now(); };
  dateTime_ = Date();
  SetUnits({U::cdtuYearOx, U::cdtuMonthOx, U::cdtuDayOx});
  const TSize size = RecomndedSize();
  SetBounds(0, 0, size.cx, size.cy);
}

TDateTimeCalendarPickerOx::~TDateTimeCalendarPickerOx() = default;

// Builds the views from coarse to fine, the order NextView and PriorView walk. The old views are
// destroyed, so a pointer from CurrentView does not outlive this call. AM/PM counts as an hour
// unit, and a set that yields no view falls back to the days view, which keeps the list from being
// empty.
void TDateTimeCalendarPickerOx::SetUnits(TCalendarDateTimeUnitsOx units) {
  units_ = units;
  views_.clear();
  const bool twelve = units.Contains(U::cdtuAmPmOx);
  if (units.Contains(U::cdtuYearOx)) {
    views_.push_back(std::make_unique<TDecadesCalendarViewOx>());
    views_.push_back(std::make_unique<TYearsCalendarViewOx>());
  }
  if (units.Contains(U::cdtuMonthOx)) views_.push_back(std::make_unique<TMonthsCalendarViewOx>());
  if (units.Contains(U::cdtuDayOx)) views_.push_back(std::make_unique<TDaysCalendarViewOx>());
  const bool hours = units.Contains(U::cdtuHourOx) || twelve;
  // With the switch on, one page holds the time units together; otherwise each gets its own grid.
  if (CalendarTimeSelectionPage()) {
    if (hours || units.Contains(U::cdtuMinuteOx) || units.Contains(U::cdtuSecondOx)) {
      auto time = std::make_unique<TTimeCalendarViewOx>();
      time->TwelveHour = twelve;
      views_.push_back(std::move(time));
    }
  } else {
    if (hours) {
      if (twelve)
        views_.push_back(std::make_unique<THours12CalendarViewOx>());
      else
        views_.push_back(std::make_unique<THours24CalendarViewOx>());
    }
    if (units.Contains(U::cdtuMinuteOx)) views_.push_back(std::make_unique<TMinutesCalendarViewOx>());
    if (units.Contains(U::cdtuSecondOx)) views_.push_back(std::make_unique<TSecondsCalendarViewOx>());
  }
  if (views_.empty()) views_.push_back(std::make_unique<TDaysCalendarViewOx>());
  ResetStartCalendarView();
}

// Starts on the days where there are any, not on the first view in the list, so coarser pages are
// reached by going back. With year, month and day the list is decades, years, months, days, and
// the index becomes 3. viewIndex_ is set directly, so OnViewChanged does not fire.
void TDateTimeCalendarPickerOx::ResetStartCalendarView() {
  // Days, else months, years, decades, the time view, then the single-unit time views.
  const char* order[] = {"TDaysCalendarViewOx",   "TMonthsCalendarViewOx",  "TYearsCalendarViewOx",
                         "TDecadesCalendarViewOx", "TTimeCalendarViewOx",   "THours24CalendarViewOx",
                         "THours12CalendarViewOx", "TMinutesCalendarViewOx", "TSecondsCalendarViewOx"};
  viewIndex_ = 0;
  for (const char* name : order) {
    // Matches by class name, so a view class that is renamed has to be renamed in the list too.
    auto it = std::find_if(views_.begin(), views_.end(), [&](const auto& v) { return String(v->ClassName()) == name; });
    if (it != views_.end()) {
      viewIndex_ = static_cast<int>(it - views_.begin());
      break;
    }
  }
  Changed();
}

TCustomCalendarViewOx* TDateTimeCalendarPickerOx::CurrentView() const {
  return views_.empty() ? nullptr : views_[static_cast<std::size_t>(viewIndex_)].get();
}

// Clamping turns a step past either end into a no-op without an event; it relies on views_ holding
// at least one view.
void TDateTimeCalendarPickerOx::SetViewIndex(int index) {
  index = std::clamp(index, 0, static_cast<int>(views_.size()) - 1);
  if (index == viewIndex_) return;
  viewIndex_ = index;
  if (OnViewChanged) OnViewChanged(this);
  Changed();
}

// A value that cannot be decoded is ignored, so dateTime_ keeps the last usable one.
void TDateTimeCalendarPickerOx::SetDateTime(TDateTime value) {
  if (!IsDecodableDateTime(value)) return;
  dateTime_ = value;
  Changed();
}

void TDateTimeCalendarPickerOx::Changed() { Invalidate(); }

// On the last view there is nothing finer to choose, so the value counts as selected.
void TDateTimeCalendarPickerOx::NextView() {
  if (viewIndex_ + 1 < static_cast<int>(views_.size())) return SetViewIndex(viewIndex_ + 1);
  if (OnDateTimeSelected) OnDateTimeSelected(this);
}

void TDateTimeCalendarPickerOx::PriorView() { SetViewIndex(viewIndex_ - 1); }

void TDateTimeCalendarPickerOx::NextPeriod() {
  if (TCustomCalendarViewOx* v = CurrentView(); v && v->HasPeriods()) SetDateTime(v->Period(dateTime_, 1));
}

void TDateTimeCalendarPickerOx::PriorPeriod() {
  if (TCustomCalendarViewOx* v = CurrentView(); v && v->HasPeriods()) SetDateTime(v->Period(dateTime_, -1));
}

void TDateTimeCalendarPickerOx::IncrementHour(int delta) { SetDateTime(AddInDay(dateTime_, delta * 3600)); }
void TDateTimeCalendarPickerOx::IncrementMinute(int delta) { SetDateTime(AddInDay(dateTime_, delta * 60)); }
void TDateTimeCalendarPickerOx::IncrementSecond(int delta) { SetDateTime(AddInDay(dateTime_, delta)); }

bool TDateTimeCalendarPickerOx::HeaderVisible() const {
  return units_.Contains(U::cdtuYearOx) || units_.Contains(U::cdtuMonthOx) || units_.Contains(U::cdtuDayOx);
}

String TDateTimeCalendarPickerOx::InfoText() const {
  TCustomCalendarViewOx* v = CurrentView();
  return v ? v->InfoText(dateTime_) : String();
}

String TDateTimeCalendarPickerOx::TodayText() const {
  return OrvexLanguageConsts().TodayOx() + " " + DateToStr(DateOf(Clock ? Clock() : Now()));
}

TSize TDateTimeCalendarPickerOx::RecomndedSize() const {
  return HeaderVisible() ? TSize{231, 24 + 7 * 20 + 22} : TSize{231, 6 * 20 + 4};
}

// Without a header this and the next, info and today rectangles are empty, and the half-open hit
// test in MouseDown finds no point in them.
TRect TDateTimeCalendarPickerOx::PriorButtonRect() const {
  return HeaderVisible() ? TRect{0, 0, 24, 24} : TRect{};
}
TRect TDateTimeCalendarPickerOx::NextButtonRect() const {
  return HeaderVisible() ? TRect{ClientWidth() - 24, 0, ClientWidth(), 24} : TRect{};
}
TRect TDateTimeCalendarPickerOx::InfoRect() const {
  return HeaderVisible() ? TRect{24, 0, ClientWidth() - 24, 24} : TRect{};
}
TRect TDateTimeCalendarPickerOx::TodayRect() const {
  return HeaderVisible() ? TRect{0, ClientHeight() - 22, ClientWidth(), ClientHeight()} : TRect{};
}
TRect TDateTimeCalendarPickerOx::CellsRect() const {
  const int top = HeaderVisible() ? 24 : 2;
  const int bottom = HeaderVisible() ? ClientHeight() - 22 : ClientHeight() - 2;
  return TRect{2, top, ClientWidth() - 2, std::max(top, bottom)};
}
TRect TDateTimeCalendarPickerOx::CellRect(int col, int row) const {
  TCustomCalendarViewOx* v = CurrentView();
  if (!v) return TRect{};
  const TRect a = CellsRect();
  // Cells are whole pixels: a width of 227 over 7 columns gives 32 each and leaves 3 pixels at the
  // right that belong to no cell, where a click does nothing.
  const int cw = a.Width() / v->Cols(), rh = a.Height() / v->Rows();
  return TRect{a.Left + col * cw, a.Top + row * rh, a.Left + (col + 1) * cw, a.Top + (row + 1) * rh};
}

void TDateTimeCalendarPickerOx::Paint(TCanvas& canvas, const TRect&) {
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(clWindow);
  canvas.FillRect(ClientRect());
  canvas.Font().Assign(Font());
  const TTextFormat centred{TTextFormatFlag::tfCenter, TTextFormatFlag::tfVerticalCenter, TTextFormatFlag::tfSingleLine};
  auto text = [&](const TRect& r, const String& s, TColor color) {
    canvas.Font().SetColor(color);
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    canvas.TextRect(r, s, centred);
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  };
  if (HeaderVisible()) {
    canvas.Brush().SetColor(clBtnFace);
    canvas.FillRect(TRect{0, 0, ClientWidth(), 24});
    text(PriorButtonRect(), "<", clBtnText);
    text(NextButtonRect(), ">", clBtnText);
    text(InfoRect(), InfoText(), clBtnText);
    text(TodayRect(), TodayText(), clWindowText);
  }
  TCustomCalendarViewOx* v = CurrentView();
  if (!v) return;
  // Set before the view is asked for texts, since names and the start of the week come from it.
  v->Settings = &FormatSettings();
  const TPoint cur = v->CurrentCell(dateTime_);
  for (int row = 0; row < v->Rows(); ++row)
    for (int col = 0; col < v->Cols(); ++col) {
      const TRect r = CellRect(col, row);
      const bool current = cur.X == col && cur.Y == row;
      if (current) {
        canvas.Brush().SetColor(clHighlight);
        canvas.FillRect(r);
      }
      text(r, v->CellText(col, row, dateTime_),
           current ? clHighlightText : v->CellOutside(col, row, dateTime_) ? clGrayText : clWindowText);
    }
}

void TDateTimeCalendarPickerOx::KeyDown(Word& key, TShiftState shift) {
  TCustomCalendarViewOx* v = CurrentView();
  if (!v) return TCustomControl::KeyDown(key, shift);
  v->Settings = &FormatSettings();
  try {
    const bool ctrl = shift.Contains(TShiftStateItem::ssCtrl);
    switch (key) {
      // Return accepts the current value and goes on; Ctrl+Return goes back to the coarser view.
      case VK_RETURN: ctrl ? PriorView() : NextView(); break;
      case VK_PRIOR: PriorPeriod(); break;
      case VK_NEXT: NextPeriod(); break;
      case VK_LEFT: SetDateTime(v->Move(dateTime_, -1, 0)); break;
      case VK_RIGHT: SetDateTime(v->Move(dateTime_, 1, 0)); break;
      case VK_UP: SetDateTime(v->Move(dateTime_, 0, -1)); break;
      case VK_DOWN: SetDateTime(v->Move(dateTime_, 0, 1)); break;
      default: TCustomControl::KeyDown(key, shift); return;
    }
    key = 0;
  } catch (...) {
    // Also cleared on failure, so the pop-up does not handle the key a second time.
    key = 0;
    Application().HandleException(this);
  }
}

// Checks the header parts first, then finds the cell by trying the rectangles in turn. Outside the
// time view, a click on a date or time cell both sets the value and goes to the next view, so on
// the last view it completes the choice.
void TDateTimeCalendarPickerOx::MouseDown(TMouseButton button, TShiftState, int x, int y) {
  if (button != TMouseButton::mbLeft) return;
  auto in = [&](const TRect& r) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; };
  try {
    if (in(PriorButtonRect())) return PriorPeriod();
    if (in(NextButtonRect())) return NextPeriod();
    if (in(InfoRect())) return PriorView();
    if (in(TodayRect())) {
      const TDateTime today = DateOf(Clock ? Clock() : Now());
      // Changes the date but keeps the time of day and the view.
      return SetDateTime(today + TimeOf(dateTime_));
    }
    TCustomCalendarViewOx* v = CurrentView();
    if (!v || !in(CellsRect())) return;
    v->Settings = &FormatSettings();
    for (int row = 0; row < v->Rows(); ++row)
      for (int col = 0; col < v->Cols(); ++col) {
        if (!in(CellRect(col, row))) continue;
        if (auto* time = dynamic_cast<TTimeCalendarViewOx*>(v)) {
          // The time view's columns are chosen, its last cell is OK.
          const TPoint at = time->CurrentCell(dateTime_);
          // Called for its effect on Column; with dy 0 the value comes back unchanged.
          time->Move(dateTime_, col - at.X, 0);
          if (col == time->Cols() - 1) NextView();
          Invalidate();
          return;
        }
        if (dynamic_cast<TDaysCalendarViewOx*>(v) && row == 0) return;  // weekday names
        SetDateTime(v->CellValue(col, row, dateTime_));
        NextView();
        return;
      }
  } catch (...) {
    Application().HandleException(this);
  }
}

// ---- the pop-up ----

TPopupDateTimeCalendarFormOx::TPopupDateTimeCalendarFormOx(TComponent* owner) : TPopupWindow(owner) {
  SetGrabsInput(true);
  picker_ = new TDateTimeCalendarPickerOx(this);
  picker_->SetParent(this);
  picker_->OnDateTimeSelected = [this](TObject*) { CloseUp(true); };
  OnDismissed = [this](TPopupWindow*) { CloseUp(false); };
  UpdateSize();
}

TPopupDateTimeCalendarFormOx::~TPopupDateTimeCalendarFormOx() = default;

// Leaves a border of 1 pixel around the picker; the size has to be worked out again when the units
// change.
void TPopupDateTimeCalendarFormOx::UpdateSize() {
  const TSize s = picker_->RecomndedSize();
  picker_->SetBounds(1, 1, s.cx, s.cy);
  SetBounds(Left(), Top(), s.cx + 2, s.cy + 2);
}

// Holds the callback until the pop-up closes. The size is refreshed in case the units have
// changed, an empty start means the current moment, and the page left open last time gives way to
// the start view.
void TPopupDateTimeCalendarFormOx::Open(TPoint at, std::optional<TDateTime> start,
                                        std::function<void(bool accept)> onClose) {
  onClose_ = std::move(onClose);
  UpdateSize();
  picker_->SetDateTime(start ? *start : (picker_->Clock ? picker_->Clock() : Now()));
  picker_->ResetStartCalendarView();
  open_ = true;
  Popup(Bounds(at.X, at.Y, Width(), Height()));
}

// open_ is cleared first, so a second call while hiding does nothing. The callback is moved out
// before it runs, which gives at most one call per Open and lets it open the pop-up again with a
// new callback.
void TPopupDateTimeCalendarFormOx::CloseUp(bool accept) {
  if (!open_) return;
  open_ = false;
  if (Visible()) Hide();
  if (auto close = std::move(onClose_)) close(accept);
}

void TPopupDateTimeCalendarFormOx::KeyDown(Word& key, TShiftState shift) {
  // Esc is taken before the picker sees it, so it cancels from whichever view is showing.
  if (key == VK_ESCAPE) {
    key = 0;
    CloseUp(false);
    return;
  }
  picker_->KeyDown(key, shift);
  if (key != 0) TPopupWindow::KeyDown(key, shift);
}

}  // namespace ox
