// The calendar picker: the view list and start view its units give, the units an edit format
// gives, the keys through the views and periods, the views' cells and captions, the "Today"
// label, the merge a date-time edit makes of a choice, and the pop-up's accept paths.
#include <gtest/gtest.h>

#include "kit/FakePlatform.h"
#include "orvex/editors/CalendarPickerOx.h"
#include "orvex/platform/core/DateUtils.h"
#include "orvex/platform/core/FormatSettings.h"

namespace ox {
namespace {

using U = TCalendarDateTimeUnitOx;
using Units = TCalendarDateTimeUnitsOx;

// The format settings and the time page switch are shared by the whole process, so the fixture
// sets invariant formats before each test and puts both back afterwards. Captions such as "April
// 2024" would otherwise depend on the machine's locale.
class Calendar : public ::testing::Test {
 protected:
  testkit::FakePlatformScope fake;
  TFormatSettings saved = FormatSettings();
  void SetUp() override { SetFormatSettings(TFormatSettings::Invariant()); }
  void TearDown() override {
    SetFormatSettings(saved);
    // The view list test switches the time page off in its last rows; this puts it on again for
    // whatever runs next.
    SetCalendarTimeSelectionPage(true);
  }
  // Class names stand in for the views, so both their kind and their order, from coarse to fine,
  // can be compared in one go.
  static std::vector<String> Names(const TDateTimeCalendarPickerOx& p) {
    std::vector<String> out;
    for (const auto& v : p.Views()) out.push_back(v->ClassName());
    return out;
  }
  static TDateTime At(int y, int m, int d, int h = 0, int n = 0, int s = 0) { return EncodeDateTime(y, m, d, h, n, s, 0); }
};

// The start view is the finest date view when there is a date unit, otherwise the first time view:
// D H N starts on the days with the time view still to come, H N S starts on the time. The header
// shows only when the units include a date part. Without the time page each time unit gets a view
// of its own, and AM/PM selects the 12-hour one.
TEST_F(Calendar, ViewListsAndStartViews) {
  struct Case {
    const char* name;
    Units units;
    bool timePage;
    std::vector<String> views;
    const char* start;
    bool header;
  } cases[] = {
      {"Y M D", {U::cdtuYearOx, U::cdtuMonthOx, U::cdtuDayOx}, true,
       {"TDecadesCalendarViewOx", "TYearsCalendarViewOx", "TMonthsCalendarViewOx", "TDaysCalendarViewOx"},
       "TDaysCalendarViewOx", true},
      {"Y M", {U::cdtuYearOx, U::cdtuMonthOx}, true,
       {"TDecadesCalendarViewOx", "TYearsCalendarViewOx", "TMonthsCalendarViewOx"}, "TMonthsCalendarViewOx", true},
      {"Y", {U::cdtuYearOx}, true, {"TDecadesCalendarViewOx", "TYearsCalendarViewOx"}, "TYearsCalendarViewOx", true},
      {"H N S", {U::cdtuHourOx, U::cdtuMinuteOx, U::cdtuSecondOx}, true, {"TTimeCalendarViewOx"},
       "TTimeCalendarViewOx", false},
      {"D H N", {U::cdtuDayOx, U::cdtuHourOx, U::cdtuMinuteOx}, true, {"TDaysCalendarViewOx", "TTimeCalendarViewOx"},
       "TDaysCalendarViewOx", true},
      {"H N, no time page", {U::cdtuHourOx, U::cdtuMinuteOx}, false,
       {"THours24CalendarViewOx", "TMinutesCalendarViewOx"}, "THours24CalendarViewOx", false},
      {"H N S AM/PM, no time page", {U::cdtuHourOx, U::cdtuMinuteOx, U::cdtuSecondOx, U::cdtuAmPmOx}, false,
       {"THours12CalendarViewOx", "TMinutesCalendarViewOx", "TSecondsCalendarViewOx"}, "THours12CalendarViewOx", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The switch is set before the picker gets its units, because the same hour and minute units
    // give one time view or several depending on it.
    SetCalendarTimeSelectionPage(c.timePage);
    TDateTimeCalendarPickerOx picker;
    picker.SetUnits(c.units);
    EXPECT_EQ(Names(picker), c.views);
    EXPECT_STREQ(picker.CurrentView()->ClassName(), c.start);
    EXPECT_EQ(picker.HeaderVisible(), c.header);
  }
}

// The letter m depends on its place: after an hour, as in h:mm, it means minutes, and in mmmm yyyy
// it means the month. Quoted text is skipped, so 'day' dd gives the day alone. ddddd and c stand
// for whole formats taken from the settings, which is why these are passed in.
TEST_F(Calendar, UnitsOfEditFormats) {
  const TFormatSettings& fs = FormatSettings();
  const Units ymd{U::cdtuYearOx, U::cdtuMonthOx, U::cdtuDayOx};
  struct Case {
    const char* format;
    Units units;
  } cases[] = {
      {"dd/mm/yyyy", ymd},
      {"ddddd", ymd},
      {"yyyy", {U::cdtuYearOx}},
      {"mmmm yyyy", {U::cdtuYearOx, U::cdtuMonthOx}},
      {"hh:nn", {U::cdtuHourOx, U::cdtuMinuteOx}},
      {"h:mm am/pm", {U::cdtuHourOx, U::cdtuMinuteOx, U::cdtuAmPmOx}},
      {"c", {U::cdtuYearOx, U::cdtuMonthOx, U::cdtuDayOx, U::cdtuHourOx, U::cdtuMinuteOx, U::cdtuSecondOx}},
      {"'day' dd", {U::cdtuDayOx}},
  };
  for (const Case& c : cases) EXPECT_EQ(CalendarUnitsOfFormat(c.format, fs), c.units) << c.format;
}

TEST_F(Calendar, KeysMoveCellsPeriodsAndViews) {
  TDateTimeCalendarPickerOx picker;
  picker.SetUnits({U::cdtuYearOx, U::cdtuMonthOx, U::cdtuDayOx});
  picker.SetDateTime(At(2024, 3, 10, 14, 30));
  int finished = 0;
  picker.OnDateTimeSelected = [&](TObject*) { ++finished; };
  auto key = [&](Word k, TShiftState s = {}) { picker.KeyDown(k, s); };
  // In the days view the arrows move by a day or a week and the page keys by a month. From 10
  // March: right gives the 11th, down the 18th, page up 18 February, and the time 14:30 stays
  // throughout.
  key(VK_RIGHT);
  EXPECT_EQ(picker.DateTime(), At(2024, 3, 11, 14, 30));
  key(VK_DOWN);
  EXPECT_EQ(picker.DateTime(), At(2024, 3, 18, 14, 30));
  key(VK_PRIOR);
  EXPECT_EQ(picker.DateTime(), At(2024, 2, 18, 14, 30));
  key(VK_NEXT);
  key(VK_NEXT);
  EXPECT_EQ(picker.DateTime(), At(2024, 4, 18, 14, 30));
  // Up and left undo the first two moves: 18 - 7 - 1 = 10.
  key(VK_UP);
  key(VK_LEFT);
  EXPECT_EQ(picker.DateTime(), At(2024, 4, 10, 14, 30));
  EXPECT_EQ(picker.InfoText(), "April 2024");
  key(VK_RETURN);  // the last view: the choice is made
  EXPECT_EQ(finished, 1);
  key(VK_RETURN, {TShiftStateItem::ssCtrl});  // to the coarser months view
  EXPECT_STREQ(picker.CurrentView()->ClassName(), "TMonthsCalendarViewOx");
  EXPECT_EQ(picker.InfoText(), "2024");
  key(VK_DOWN);  // a row of four months
  EXPECT_EQ(picker.DateTime(), At(2024, 8, 10, 14, 30));
  key(VK_RETURN, {TShiftStateItem::ssCtrl});
  EXPECT_EQ(picker.InfoText(), "2020-2029");
  // In the years view a page is a decade, so 2024 becomes 2014 and still sits in the same place of
  // its decade.
  key(VK_PRIOR);
  EXPECT_EQ(YearOf(picker.DateTime()), 2014);
  key(VK_RETURN, {TShiftStateItem::ssCtrl});
  EXPECT_STREQ(picker.CurrentView()->ClassName(), "TDecadesCalendarViewOx");
  EXPECT_EQ(picker.InfoText(), "2000-2099");
  const TPoint cur = picker.CurrentView()->CurrentCell(picker.DateTime());
  EXPECT_EQ(picker.CurrentView()->CellText(cur.X, cur.Y, picker.DateTime()), "2010-2019");
  EXPECT_EQ(picker.CurrentView()->CellText(3, 0, picker.DateTime()), "2020-2029");
  // Three plain Returns go back from decades through years and months to days. None of them is
  // pressed in the last view, so the count of finished choices stays at 1.
  key(VK_RETURN);
  key(VK_RETURN);
  key(VK_RETURN);
  EXPECT_STREQ(picker.CurrentView()->ClassName(), "TDaysCalendarViewOx");
  EXPECT_EQ(picker.DateTime(), At(2014, 8, 10, 14, 30));  // a view change keeps the date-time
  EXPECT_EQ(finished, 1);
}

TEST_F(Calendar, DaysViewCellsFollowTheFirstDayOfTheWeek) {
  TDaysCalendarViewOx days;
  TFormatSettings fs = TFormatSettings::Invariant();  // weeks start on Sunday
  // The view keeps a pointer to the settings, not a copy, so the later change of the first weekday
  // shows without setting it again. The settings must live as long as the view uses them.
  days.Settings = &fs;
  const TDateTime at = At(2024, 3, 10);
  EXPECT_EQ(days.CellText(0, 0, at), "Sun");
  EXPECT_EQ(days.CellText(0, 1, at), "25");  // 2024-03-01 is a Friday
  EXPECT_TRUE(days.CellOutside(0, 1, at));
  EXPECT_EQ(days.CellText(5, 1, at), "1");
  EXPECT_FALSE(days.CellOutside(5, 1, at));
  // Row 0 holds the weekday names. With Sunday first, 1 March is in column 5, so the 10th is 5 + 9
  // = 14 cells on: column 0, row 1 + 14/7 = 3.
  EXPECT_EQ(days.CurrentCell(at), (TPoint{0, 3}));
  fs.FirstDayOfWeek = 1;  // Monday
  EXPECT_EQ(days.CellText(0, 0, at), "Mon");
  EXPECT_EQ(days.CellText(0, 1, at), "26");
  // With Monday first, 1 March moves to column 4, and 4 + 9 = 13 cells on is column 6, row 2.
  EXPECT_EQ(days.CurrentCell(at), (TPoint{6, 2}));
}

TEST_F(Calendar, TimeViewStepsEachUnitAndTodayComesFromTheClock) {
  TDateTimeCalendarPickerOx picker;
  picker.SetUnits({U::cdtuHourOx, U::cdtuMinuteOx, U::cdtuAmPmOx});
  picker.SetDateTime(At(2024, 3, 10, 11, 59));
  auto key = [&](Word k) { picker.KeyDown(k, {}); };
  key(VK_UP);  // hours
  EXPECT_EQ(picker.DateTime(), At(2024, 3, 10, 12, 59));
  key(VK_RIGHT);
  // Minutes carry into the hour: 12:59 plus one minute is 13:00, not 12:00.
  key(VK_UP);  // minutes
  EXPECT_EQ(picker.DateTime(), At(2024, 3, 10, 13, 0));
  TCustomCalendarViewOx* time = picker.CurrentView();
  EXPECT_EQ(time->CellText(0, 0, picker.DateTime()), "01");
  // The AM/PM cell sits in column 3 and OK in column 4, although no seconds unit was set.
  EXPECT_EQ(time->CellText(3, 0, picker.DateTime()), "PM");
  EXPECT_EQ(time->CellText(4, 0, picker.DateTime()), "OK");
  // Stepping a second back from 13:00:00 borrows from the minute and the hour, even without a
  // seconds unit.
  picker.IncrementSecond(-1);
  EXPECT_EQ(picker.DateTime(), At(2024, 3, 10, 12, 59, 59));
  // A fixed clock makes the label predictable; in the invariant format 4 January reads 01/04.
  picker.Clock = [] { return EncodeDateTime(2027, 1, 4, 8, 0, 0, 0); };
  EXPECT_EQ(picker.TodayText(), "Today 01/04/2027");
}

TEST_F(Calendar, AcceptingMergesOnlyThePartsTheFormatShows) {
  const Units date{U::cdtuYearOx, U::cdtuMonthOx, U::cdtuDayOx};
  EXPECT_EQ(MergeCalendarChoice(At(2024, 3, 10, 14, 30), At(2024, 3, 11), date), At(2024, 3, 11, 14, 30));
  // With no earlier value there is no time to keep, so the 9:15 that came with the choice is
  // dropped and midnight remains.
  EXPECT_EQ(MergeCalendarChoice(std::nullopt, At(2024, 3, 11, 9, 15), date), At(2024, 3, 11));
  // The mirror case: only the time is taken, and the 1999 date is ignored.
  EXPECT_EQ(MergeCalendarChoice(At(2024, 3, 10, 14, 30), At(1999, 1, 1, 9, 15), {U::cdtuHourOx, U::cdtuMinuteOx}),
            At(2024, 3, 10, 9, 15));
  // The day the format does not show is kept, within the chosen month.
  EXPECT_EQ(MergeCalendarChoice(At(2024, 1, 31), At(2024, 2, 5), {U::cdtuYearOx, U::cdtuMonthOx}), At(2024, 2, 29));
}

TEST_F(Calendar, PopupOpensAtTodayForNoValueAndAcceptsInTheLastView) {
  TPopupDateTimeCalendarFormOx popup;
  // The clock is replaced before opening, since an opening without a value asks it for the date.
  popup.Picker().Clock = [] { return EncodeDateTime(2027, 1, 4, 8, 0, 0, 0); };
  popup.SetUnits({U::cdtuYearOx, U::cdtuMonthOx, U::cdtuDayOx});
  std::vector<bool> closes;
  popup.Open({50, 60}, std::nullopt, [&](bool accept) { closes.push_back(accept); });
  auto& w = fake->Window(popup);
  EXPECT_EQ(w.Kind(), TWindowKind::wkDropDown);
  EXPECT_EQ(w.Bounds().Left, 50);
  // Only the date is compared, so nothing here fixes which time an empty value opens with.
  EXPECT_EQ(DateOf(popup.DateTime()), EncodeDate(2027, 1, 4));
  w.KeyDown(VK_RIGHT);
  w.KeyDown(VK_RETURN);
  EXPECT_EQ(closes, (std::vector<bool>{true}));
  EXPECT_EQ(DateOf(popup.DateTime()), EncodeDate(2027, 1, 5));
  EXPECT_FALSE(popup.IsOpen());

  popup.Open({50, 60}, At(2024, 3, 10, 14, 30), [&](bool accept) { closes.push_back(accept); });
  EXPECT_EQ(popup.DateTime(), At(2024, 3, 10, 14, 30));
  w.KeyDown(VK_ESCAPE);
  EXPECT_EQ(closes.back(), false);

  // A click on a day chooses it (the days view is the last one).
  popup.Open({50, 60}, At(2024, 3, 10), [&](bool accept) { closes.push_back(accept); });
  // Row 3 begins on Sunday the 10th, as weeks start on Sunday in the invariant settings, so column
  // 1 is the 11th.
  const TRect cell = popup.Picker().CellRect(1, 3);  // Monday 2024-03-11
  // The click goes to the picker's own window, because CellRect is relative to the picker and not
  // to the pop-up.
  fake->Window(popup.Picker()).Click((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
  EXPECT_EQ(closes.back(), true);
  EXPECT_EQ(popup.DateTime(), At(2024, 3, 11));
  // Each of the three openings reported its close once.
  EXPECT_EQ(closes.size(), 3u);
}

}  // namespace
}  // namespace ox
