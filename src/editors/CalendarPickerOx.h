// The calendar picker: TDateTimeCalendarPickerOx shows one calendar view at a time (decades of a
// century, years of a decade, months of a year, days of a month, a time view, or single-unit
// views of hours, minutes and seconds) under a header with the prior and next period buttons and
// the view's caption, and a "Today" label below. Which views it offers follows its time units
// (those of an edit format); Return goes to the next, finer view and in the last view finishes
// the choice. TPopupDateTimeCalendarFormOx is the drop-down around it, and
// MergeCalendarChoice the rule by which a date-time edit takes the choice.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "orvex/platform/core/Set.h"
#include "orvex/platform/gui/PopupWindow.h"

namespace ox {

struct TFormatSettings;

enum class TCalendarDateTimeUnitOx { cdtuYearOx, cdtuMonthOx, cdtuDayOx, cdtuHourOx, cdtuMinuteOx, cdtuSecondOx, cdtuAmPmOx };
using TCalendarDateTimeUnitsOx = TSet<TCalendarDateTimeUnitOx, 8>;

// The library-wide switch for one time view holding hours, minutes and seconds (on) instead of a
// view for each unit.
bool CalendarTimeSelectionPage();
void SetCalendarTimeSelectionPage(bool on);

// The units a date-time format shows (this library's format letters; "c", "ddddd", "t" and the
// like through the settings' own patterns).
TCalendarDateTimeUnitsOx CalendarUnitsOfFormat(const String& format, const TFormatSettings& fs);

// A date-time edit taking a choice: the parts its units show come from `chosen`, the others from
// `old` (from `chosen` too when there is no old value, the time of day then 0), so a date-only
// edit keeps the time of day its field had.
TDateTime MergeCalendarChoice(std::optional<TDateTime> old, TDateTime chosen, TCalendarDateTimeUnitsOx units);

// One view: a grid of cells over the picker's date-time.
class TCustomCalendarViewOx {
 public:
  virtual ~TCustomCalendarViewOx() = default;
  virtual const char* ClassName() const = 0;
  virtual int Cols() const = 0;
  virtual int Rows() const = 0;
  // What cell (col, row) stands for, shown with the picker at `at`.
  virtual TDateTime CellValue(int col, int row, TDateTime at) const = 0;
  virtual String CellText(int col, int row, TDateTime at) const = 0;
  // Cells outside the shown period (the days of the months around) read greyed.
  virtual bool CellOutside(int col, int row, TDateTime at) const { return false; }
  // The cell `at` is in.
  virtual TPoint CurrentCell(TDateTime at) const = 0;
  // The arrow keys: by one cell sideways, by one row up or down.
  virtual TDateTime Move(TDateTime at, int dx, int dy) const = 0;
  // Page Up and Page Down: the prior and the next period; the time views have none.
  virtual TDateTime Period(TDateTime at, int delta) const { return at; }
  virtual bool HasPeriods() const { return true; }
  // The header's caption.
  virtual String InfoText(TDateTime at) const = 0;
  const TFormatSettings* Settings = nullptr;
};

#define OX_CALENDAR_VIEW(Name)                                       \
  class Name : public TCustomCalendarViewOx {                        \
   public:                                                           \
    const char* ClassName() const override { return #Name; }         \
    int Cols() const override;                                       \
    int Rows() const override;                                       \
    TDateTime CellValue(int col, int row, TDateTime at) const override; \
    String CellText(int col, int row, TDateTime at) const override;  \
    TPoint CurrentCell(TDateTime at) const override;                 \
    TDateTime Move(TDateTime at, int dx, int dy) const override;     \
    String InfoText(TDateTime at) const override;

OX_CALENDAR_VIEW(TDecadesCalendarViewOx)
  TDateTime Period(TDateTime at, int delta) const override;
};
OX_CALENDAR_VIEW(TYearsCalendarViewOx)
  TDateTime Period(TDateTime at, int delta) const override;
  bool CellOutside(int col, int row, TDateTime at) const override;
};
OX_CALENDAR_VIEW(TMonthsCalendarViewOx)
  TDateTime Period(TDateTime at, int delta) const override;
};
OX_CALENDAR_VIEW(TDaysCalendarViewOx)
  TDateTime Period(TDateTime at, int delta) const override;
  bool CellOutside(int col, int row, TDateTime at) const override;
  // Row 0 holds the weekday names.
};
// Hours, minutes and seconds side by side (with AM/PM on a 12-hour clock) and an "OK" cell:
// left and right choose the column, up and down step it.
OX_CALENDAR_VIEW(TTimeCalendarViewOx)
  bool HasPeriods() const override { return false; }
  bool TwelveHour = false;
  // The column the arrows step: 0 hours, 1 minutes, 2 seconds, then AM/PM and OK.
  mutable int Column = 0;
};
OX_CALENDAR_VIEW(THours24CalendarViewOx)
  bool HasPeriods() const override { return false; }
};
OX_CALENDAR_VIEW(THours12CalendarViewOx)
  bool HasPeriods() const override { return false; }
};
OX_CALENDAR_VIEW(TMinutesCalendarViewOx)
  bool HasPeriods() const override { return false; }
};
OX_CALENDAR_VIEW(TSecondsCalendarViewOx)
  bool HasPeriods() const override { return false; }
};
#undef OX_CALENDAR_VIEW

class TDateTimeCalendarPickerOx : public TCustomControl {
 public:
  OX_CLASS_NAME(TDateTimeCalendarPickerOx)
  explicit TDateTimeCalendarPickerOx(TComponent* owner = nullptr);
  ~TDateTimeCalendarPickerOx() override;

  TDateTime DateTime() const { return dateTime_; }
  void SetDateTime(TDateTime value);
  // The same end state; the move from the old picture to the new is not animated here.
  void SetDateTimeAnimated(TDateTime value) { SetDateTime(value); }
  TCalendarDateTimeUnitsOx Units() const { return units_; }
  // Rebuilds the view list and starts in its start view.
  void SetUnits(TCalendarDateTimeUnitsOx units);
  // The views in order from the coarsest; the start view's place in it.
  const std::vector<std::unique_ptr<TCustomCalendarViewOx>>& Views() const { return views_; }
  int ViewIndex() const { return viewIndex_; }
  TCustomCalendarViewOx* CurrentView() const;
  void SetViewIndex(int index);
  void ResetStartCalendarView();
  // The finer view, or in the last view the end of the choice (OnDateTimeSelected).
  void NextView();
  void PriorView();
  void NextPeriod();
  void PriorPeriod();
  void IncrementHour(int delta);
  void IncrementMinute(int delta);
  void IncrementSecond(int delta);
  // Prior and next buttons and the caption show only with a date unit.
  bool HeaderVisible() const;
  String InfoText() const;
  // "Today" and today's date.
  String TodayText() const;
  TSize RecomndedSize() const;
  // Areas of the client: the header's buttons and caption, the cells, the "Today" label.
  TRect PriorButtonRect() const;
  TRect NextButtonRect() const;
  TRect InfoRect() const;
  TRect CellsRect() const;
  TRect CellRect(int col, int row) const;
  TRect TodayRect() const;

  // Today, for the "Today" label and for a picker that starts without a value.
  std::function<TDateTime()> Clock;
  std::function<void(TObject*)> OnDateTimeSelected;
  std::function<void(TObject*)> OnViewChanged;

  void KeyDown(Word& key, TShiftState shift) override;

 protected:
  void Paint(TCanvas& canvas, const TRect& updateRect) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  void Changed();
  TDateTime dateTime_ = 0;
  TCalendarDateTimeUnitsOx units_;
  std::vector<std::unique_ptr<TCustomCalendarViewOx>> views_;
  int viewIndex_ = 0;
};

// The picker as a drop-down: the choice finished in the last view closes it accepting, Esc (or
// a click outside) without.
class TPopupDateTimeCalendarFormOx : public TPopupWindow {
 public:
  OX_CLASS_NAME(TPopupDateTimeCalendarFormOx)
  explicit TPopupDateTimeCalendarFormOx(TComponent* owner = nullptr);
  ~TPopupDateTimeCalendarFormOx() override;

  TDateTimeCalendarPickerOx& Picker() { return *picker_; }
  void SetUnits(TCalendarDateTimeUnitsOx units) { picker_->SetUnits(units); }
  void UpdateSize();
  // Opens at a screen point with the picker at `start` (today for none).
  void Open(TPoint at, std::optional<TDateTime> start, std::function<void(bool accept)> onClose);
  TDateTime DateTime() const { return picker_->DateTime(); }
  bool IsOpen() const { return open_; }
  void CloseUp(bool accept);

 protected:
  void KeyDown(Word& key, TShiftState shift) override;

 private:
  TDateTimeCalendarPickerOx* picker_ = nullptr;
  std::function<void(bool)> onClose_;
  bool open_ = false;
};

}  // namespace ox
