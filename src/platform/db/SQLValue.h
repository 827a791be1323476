// Value conversion shared by the SQLite and PostgreSQL backends: the ISO text forms of dates,
// times and time stamps, reading a value as a backend delivers it into the variant kind of its
// column's field type, and turning a parameter into something a backend can bind.
// This file is not part of the access layer's API; callers see only TVariant values.
#pragma once
#include <optional>
#include <string_view>

#include "orvex/platform/core/Variant.h"
#include "orvex/platform/db/FieldType.h"

namespace ox {

class TParam;

// 'YYYY-MM-DD', 'HH:MM:SS[.SSS]', 'YYYY-MM-DD HH:MM:SS[.SSS]': the fraction is written when
// `alwaysMs` is set or the milliseconds are not zero. Time stamps are always written whole,
// with six fraction digits when they have microseconds.
String SQLDateText(TDateTime value);
String SQLTimeText(TDateTime value, bool alwaysMs = false);
String SQLDateTimeText(TDateTime value, bool alwaysMs = false);
String SQLTimeStampText(const TSQLTimeStamp& ts);
String SQLTimeStampOffsetText(const TSQLTimeStampOffset& ts);

struct TSQLDateTimeText {
  TSQLTimeStamp Parts;
  bool HasDate = false;
  bool HasTime = false;
  bool HasOffset = false;
  int OffsetMinutes = 0;  // east of UTC
};

// Reads 'YYYY-MM-DD', 'HH:MM[:SS[.f...]]' or both separated by ' ' or 'T', optionally followed
// by 'Z' or an offset (+HH, +HH:MM, +HHMM). Fractions beyond microseconds are cut. False for
// anything else, including dates outside years 1..9999 and impossible calendar dates.
bool ParseSQLDateTime(std::string_view text, TSQLDateTimeText& out);

// `raw` is what a backend read: null, varInt64, varDouble, varUString or varBytes. The result
// has the kind VarTypeOfFieldType(type) (decimals padded to `scale` digits when given), or is
// empty when the value does not convert without loss (text that is no date, an integer out of
// the kind's range ...). ftUnknown returns `raw` unchanged.
std::optional<TVariant> ConvertSQLValue(const TVariant& raw, TFieldType type, int scale = 0);
// ConvertSQLValue of a value a backend read as a 64-bit integer, a double or a text, with the
// same results (false where that gives none, `out` then untouched); the common kinds are made
// directly, without a raw variant in between, since this runs for every value of every row.
bool ConvertSQLInteger(std::int64_t value, TFieldType type, int scale, TVariant& out);
bool ConvertSQLDouble(double value, TFieldType type, int scale, TVariant& out);
// A text result of a text column comes in `textKind` when that is a text kind.
bool ConvertSQLText(std::string_view text, TFieldType type, int scale, TVarType textKind, TVariant& out);

// What a backend binds for one parameter, chosen from the value's kind and the parameter's
// data type (which decides the text form of date-time values).
struct TSQLBindValue {
  enum class TKind { bkNull, bkBool, bkInt, bkFloat, bkText, bkBlob };
  TKind Kind = TKind::bkNull;
  std::int64_t Int = 0;  // bkInt, and 0/1 for bkBool
  double Float = 0.0;
  String Text;   // bkText
  TBytes Bytes;  // bkBlob
  // The parameter's data type, or the value's when the parameter has none: ftDate, ftTime,
  // ftTimeStamp, ftFMTBcd, ftCurrency ... tell a typed backend which server type to name.
  TFieldType Type = TFieldType::ftUnknown;
  bool Single = false;  // bkFloat from a 32-bit float
  String Name;          // the parameter's, for messages
};

// EDatabaseError "Parameter 'X' has a value of type Array, which cannot be sent to the
// database" for arrays, object references and error codes.
TSQLBindValue MakeSQLBindValue(const TParam& param);
// The same into `out`, whose texts keep their buffers (a statement run once per record).
void FillSQLBindValue(const TParam& param, TSQLBindValue& out);

}  // namespace ox
