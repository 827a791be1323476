// Date-time and time-stamp fields: conversion of values and typed text into each kind, and
// their display and edit text under the process-wide settings.
#include "orvex/platform/db/DateTimeFields.h"

#include <cmath>

#include "orvex/platform/core/DateTimeFormat.h"
#include "orvex/platform/core/DateUtils.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/Format.h"
#include "orvex/platform/core/NumberFormat.h"
#include "orvex/platform/core/Utf8.h"

namespace ox {

namespace {

// Turns incoming values into the stored form of date, time and stamp fields, and stored values
// back into text. Writes arrive through SetAsVariant, which stores null and empty values directly
// and hands the rest to ToStorage; there blank text becomes null, other text is parsed, and other
// variants are converted and checked. Reads go through GetData into GetText, which AsString calls
// with displayText false to get the edit form. The fields keep no value of their own, only their
// type and display format.
bool IsBlankText(const TVariant& v) {
  return v.IsText() && v.TextPtr()->find_first_not_of(" \t\r\n") == String::npos;
}

// Edit text of a stamp: milliseconds only when there are some, so plain values stay short.
const char* StampEditFormat(const TSQLTimeStamp& ts) { return ts.Fractions ? "ddddd hh:nn:ss.zzz" : "ddddd hh:nn:ss"; }

}  // namespace

// ---- TDateTimeField ----

TDateTimeField::TDateTimeField(TComponent* owner) : TDateTimeField(owner, TFieldType::ftDateTime) {}

// ownType_ is not assigned again after this, and AcceptsDataType compares against it, so a date
// field cannot later be switched to ftTime. InitDataType sets the type directly, without the
// checks of SetDataType.
TDateTimeField::TDateTimeField(TComponent* owner, TFieldType type) : TField(owner), ownType_(type) {
  InitDataType(type);
}

void TDateTimeField::SetDisplayFormat(const String& format) {
  if (format == displayFormat_) return;
  displayFormat_ = format;
  LayoutChanged();
}

// The settings are read on each call, so a changed short date or long time format shows in the
// next text produced.
String TDateTimeField::DefaultFormat() const {
  const TFormatSettings& fs = FormatSettings();
  if (ownType_ == TFieldType::ftDate) return fs.ShortDateFormat;
  if (ownType_ == TFieldType::ftTime) return fs.LongTimeFormat;
  return "c";
}

TVariant TDateTimeField::ToStorage(const TVariant& value) const {
  if (IsBlankText(value)) return TVariant::Null();
  TDateTime d = 0;
  if (value.IsText()) {
    const String& s = *value.TextPtr();
    if (ownType_ == TFieldType::ftDate)
      d = StrToDate(s);
    else if (ownType_ == TFieldType::ftTime)
      d = StrToTime(s);
    else
      d = StrToDateTime(s);
  } else {
    d = value.AsDateTime();
  }
  // NaN compares false with both bounds, so the isfinite test is what stops it. The check runs
  // before the cut below, so a time field also refuses a value whose day part is out of range.
  if (!std::isfinite(d) || d < kMinDateTime || d > kMaxDateTime)
    RangeError(FloatToStr(d), FloatToStr(kMinDateTime), FloatToStr(kMaxDateTime));
  // Only the part the field stands for is kept: 45000.75 is stored as 45000 in a date field and as
  // 0.75 in a time field, while a date-time field keeps it whole.
  if (ownType_ == TFieldType::ftDate) d = DateOf(d);
  if (ownType_ == TFieldType::ftTime) d = TimeOf(d);
  return TVariant::FromDateTime(d);
}

void TDateTimeField::GetText(String& text, bool displayText) const {
  TVariant v;
  if (!GetData(v)) {
    text.clear();
    return;
  }
  // Edit text ignores displayFormat_ because it has to parse back: a display format of "yyyy"
  // would lose the month and day.
  String format = displayText && !displayFormat_.empty() ? displayFormat_ : DefaultFormat();
  text = FormatDateTime(format, v.AsDateTime());
}

String TDateTimeField::AsString() const {
  String text;
  GetText(text, false);
  return text;
}

void TDateTimeField::SetAsString(const String& value) { SetAsVariant(TVariant(value)); }

int TDateTimeField::DefaultWidth() const {
  // The width is measured on a sample with two-digit month, day, hour, minute and second, and
  // counted in characters, not bytes: "yyyy-mm-dd" gives 10.
  String format = displayFormat_.empty() ? DefaultFormat() : displayFormat_;
  return static_cast<int>(Utf8Length(FormatDateTime(format, EncodeDateTime(2000, 12, 31, 23, 59, 59, 0))));
}

TDateField::TDateField(TComponent* owner) : TDateTimeField(owner, TFieldType::ftDate) {}
TTimeField::TTimeField(TComponent* owner) : TDateTimeField(owner, TFieldType::ftTime) {}

// ---- TSQLTimeStampField ----

TSQLTimeStampField::TSQLTimeStampField(TComponent* owner) : TField(owner) { InitDataType(TFieldType::ftTimeStamp); }

// Both types are needed because the default class map uses this class for each, and
// CreateDefaultField then calls SetDataType with the one requested.
bool TSQLTimeStampField::AcceptsDataType(TFieldType type) const {
  return type == TFieldType::ftTimeStamp || type == TFieldType::ftOraTimeStamp;
}

void TSQLTimeStampField::SetDisplayFormat(const String& format) {
  if (format == displayFormat_) return;
  displayFormat_ = format;
  LayoutChanged();
}

TVariant TSQLTimeStampField::ToStorage(const TVariant& value) const {
  if (IsBlankText(value)) return TVariant::Null();
  if (value.IsText()) return TVariant(DateTimeToSQLTimeStamp(StrToDateTime(*value.TextPtr())));
  // Only non-text values get here. A blank stamp skips the validity test and is stored as a stamp,
  // not as null.
  const TSQLTimeStamp ts = value.AsSQLTimeStamp();
  // Kept, an impossible stamp would fail only later: shown, or written to the server.
  if (!IsSQLTimeStampBlank(ts) && !IsValidSQLTimeStamp(ts))
    throw EDatabaseError(Format("%s is not a valid time stamp for field '%s'", {SQLTimeStampPartsText(ts), FieldName()}));
  return TVariant(ts);
}

void TSQLTimeStampField::GetText(String& text, bool displayText) const {
  TVariant v;
  if (!GetData(v)) {
    text.clear();
    return;
  }
  TSQLTimeStamp ts = v.AsSQLTimeStamp();
  // The edit form depends on the value: with Fractions at 250 the text carries the milliseconds,
  // with 0 it stops at the seconds.
  String format = displayText ? (displayFormat_.empty() ? String("c") : displayFormat_) : String(StampEditFormat(ts));
  text = SQLTimeStampToStr(format, ts);
}

String TSQLTimeStampField::AsString() const {
  String text;
  GetText(text, false);
  return text;
}

void TSQLTimeStampField::SetAsString(const String& value) { SetAsVariant(TVariant(value)); }

TDateTime TSQLTimeStampField::AsDateTime() const {
  TVariant v;
  return GetData(v) ? SQLTimeStampToDateTime(v.AsSQLTimeStamp()) : 0.0;
}

// ---- TSQLTimeStampOffsetField ----

TSQLTimeStampOffsetField::TSQLTimeStampOffsetField(TComponent* owner) : TField(owner) {
  InitDataType(TFieldType::ftTimeStampOffset);
}

void TSQLTimeStampOffsetField::SetDisplayFormat(const String& format) {
  if (format == displayFormat_) return;
  displayFormat_ = format;
  LayoutChanged();
}

TVariant TSQLTimeStampOffsetField::ToStorage(const TVariant& value) const {
  if (IsBlankText(value)) return TVariant::Null();
  if (value.IsText()) return TVariant(DateTimeToSQLTimeStampOffset(StrToDateTime(*value.TextPtr())));
  // The variant is first brought to the offset kind so that its raw stamp can be read. The plain
  // stamp derived from it serves only for the check; what is stored is the stamp with its offset.
  TVariant stamp = VarAsType(value, TVarType::varSQLTimeStampOffset);
  const TSQLTimeStamp wall = SQLTimeStampOffsetToSQLTimeStamp(stamp.RawSQLTimeStampOffset());
  if (!IsSQLTimeStampBlank(wall) && !IsValidSQLTimeStamp(wall))
    throw EDatabaseError(Format("%s is not a valid time stamp for field '%s'", {SQLTimeStampPartsText(wall), FieldName()}));
  return stamp;
}

void TSQLTimeStampOffsetField::GetText(String& text, bool displayText) const {
  TVariant v;
  if (!GetData(v)) {
    text.clear();
    return;
  }
  // Only a set display format leads to formatting a plain stamp; without one, display and edit
  // text are both the variant's own text.
  if (displayText && !displayFormat_.empty())
    text = SQLTimeStampToStr(displayFormat_,
                             SQLTimeStampOffsetToSQLTimeStamp(
                                 VarAsType(v, TVarType::varSQLTimeStampOffset).RawSQLTimeStampOffset()));
  else
    text = v.AsString();
}

String TSQLTimeStampOffsetField::AsString() const {
  String text;
  GetText(text, false);
  return text;
}

void TSQLTimeStampOffsetField::SetAsString(const String& value) { SetAsVariant(TVariant(value)); }

}  // namespace ox
