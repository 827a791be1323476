/*
 * Builds, converts, compares and calculates with variants, values whose kind is known only at run
 * time. VarAsType settles the empty, null and same-kind cases and then calls a CastTo helper for
 * the target; the As methods call the same helpers directly. VarCompareValue sorts kinds into
 * classes and may answer "not equal" without an order, which VarCompareNullsFirst turns into an
 * order fit for sorting, while VarSameValue tests for sameness more strictly. Arithmetic turns
 * both sides into Operands, and the kinds of those decide how the result is computed and which
 * kind it gets.
 */
#include "orvex/platform/core/Variant.h"

// The cast works on a small numeric form (Num: a 64-bit integer, a large unsigned, a double or a
// decimal) so that every pair of number kinds converts through one path with one range check.
// Comparison and arithmetic reuse it; the text kinds go through the format settings and the
// locale collation.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

#include "orvex/platform/core/DateTimeFormat.h"
#include "orvex/platform/core/DateUtils.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/NumberFormat.h"
#include "orvex/platform/core/TextCompare.h"
#include "orvex/platform/core/Utf8.h"

namespace ox {

// Shared by the three text kinds. The kind is kept in the variant and not in this block, which
// lets Retag change it without touching the text.
struct TVariant::TextHeap : TVariant::Heap {
  String text;
};
struct TVariant::BytesHeap : TVariant::Heap {
  TBytes bytes;
};
struct TVariant::ArrayHeap : TVariant::Heap {
  std::vector<TVariant> items;
};
// The object is reached through the weak reference, and Get may give null; ObjectVarType then
// reports the variant as Null.
struct TVariant::ObjectHeap : TVariant::Heap {
  TWeakRef ref;
};

// The one place that builds variants of a computed kind and reads heap payloads.
struct VariantAccess {
  // Stores v without a range check, so callers must have fitted it to the type first, as VarAsType
  // does through CastToInteger.
  static TVariant Int(TVarType type, std::int64_t v) {
    TVariant r;
    r.type_ = type;
    r.s_.i = v;
    return r;
  }
  static TVariant UInt64(std::uint64_t v) {
    TVariant r;
    r.type_ = TVarType::varUInt64;
    r.s_.u = v;
    return r;
  }
  static TVariant Date(double v) {
    TVariant r;
    r.type_ = TVarType::varDate;
    r.s_.d = v;
    return r;
  }
  // Does not check that kind is a text kind; FromText does that for kinds passed in from outside.
  static TVariant Text(TVarType kind, String text) {
    auto* h = new TVariant::TextHeap;
    h->text = std::move(text);
    return TVariant(kind, h);
  }
  static TVariant Bytes(TBytes bytes) {
    auto* h = new TVariant::BytesHeap;
    h->bytes = std::move(bytes);
    return TVariant(TVarType::varBytes, h);
  }
  static TVariant Array(std::vector<TVariant> items) {
    auto* h = new TVariant::ArrayHeap;
    h->items = std::move(items);
    return TVariant(TVarType::varArray, h);
  }
  static TVariant Object(TVarType kind, const TObject* obj) {
    auto* h = new TVariant::ObjectHeap;
    h->ref = TWeakRef(obj);
    return TVariant(kind, h);
  }
  // Valid only between kinds that share a payload struct, such as text to text or object to
  // object. With other kinds, later reads would cast the heap block to the wrong struct.
  static TVariant Retag(const TVariant& v, TVarType kind) {
    TVariant r(v);
    r.type_ = kind;
    return r;
  }
  // This and the readers below cast without looking at the type, so the caller must have tested
  // the kind.
  static const String& TextOf(const TVariant& v) { return static_cast<TVariant::TextHeap*>(v.s_.p)->text; }
  static const TBytes& BytesOf(const TVariant& v) { return static_cast<TVariant::BytesHeap*>(v.s_.p)->bytes; }
  static const std::vector<TVariant>& ItemsOf(const TVariant& v) {
    return static_cast<TVariant::ArrayHeap*>(v.s_.p)->items;
  }
  static TObject* ObjectOf(const TVariant& v) { return static_cast<TVariant::ObjectHeap*>(v.s_.p)->ref.Get(); }
};

namespace {

using VA = VariantAccess;
using T = TVarType;
using i128 = __int128;

// Boolean and currency also keep an integer inside but are left out, since that integer is not
// their plain value: True counts as -1 and currency is scaled.
bool IsIntKind(T t) {
  switch (t) {
    case T::varSmallint:
    case T::varInteger:
    case T::varShortInt:
    case T::varByte:
    case T::varWord:
    case T::varLongWord:
    case T::varInt64:
    case T::varUInt64:
      return true;
    default:
      return false;
  }
}

bool IsTextKind(T t) { return t == T::varString || t == T::varUString || t == T::varOleStr; }
bool IsStampKind(T t) { return t == T::varSQLTimeStamp || t == T::varSQLTimeStampOffset; }
bool IsNumberKind(T t) {
  return IsIntKind(t) || t == T::varSingle || t == T::varDouble || t == T::varCurrency || t == T::varFMTBcd;
}

// The bounds are 128 bits wide because no 64-bit type holds both INT64_MIN and UINT64_MAX. For
// other kinds lo and hi stay as the caller set them.
bool IntRange(T t, i128& lo, i128& hi) {
  switch (t) {
    case T::varShortInt: lo = INT8_MIN; hi = INT8_MAX; return true;
    case T::varSmallint: lo = INT16_MIN; hi = INT16_MAX; return true;
    case T::varInteger: lo = INT32_MIN; hi = INT32_MAX; return true;
    case T::varInt64: lo = INT64_MIN; hi = INT64_MAX; return true;
    case T::varByte: lo = 0; hi = UINT8_MAX; return true;
    case T::varWord: lo = 0; hi = UINT16_MAX; return true;
    case T::varLongWord: lo = 0; hi = UINT32_MAX; return true;
    case T::varUInt64: lo = 0; hi = UINT64_MAX; return true;
    default: return false;
  }
}

// ---- errors ----

String ShownValue(const TVariant& v) {
  const String* text = v.TextPtr();
  if (!text) return String();
  constexpr std::size_t kMaxShown = 100;
  // Keeps error messages short. Length and cut both count code points, so a multi-byte character
  // is not split.
  if (Utf8Length(*text) <= kMaxShown) return *text;
  return Utf8Truncate(*text, kMaxShown) + "...";
}

[[noreturn]] void CastError(const TVariant& v, T target) {
  String msg = String("Could not convert variant of type (") + VarTypeName(v.VarType()) + ")";
  if (v.IsText()) msg += " with value '" + ShownValue(v) + "'";
  msg += String(" into type (") + VarTypeName(target) + ")";
  throw EVariantTypeCastError(msg);
}

// For values that were read as a number but do not fit the target; a value that cannot be read at
// all goes to CastError.
[[noreturn]] void OverflowError(T source, T target) {
  throw EVariantOverflowError(String("Overflow while converting variant of type (") + VarTypeName(source) +
                              ") into type (" + VarTypeName(target) + ")");
}

[[noreturn]] void InvalidOperation() { throw EVariantError("Invalid variant operation"); }

// ---- numeric form ----

struct Num {
  // Tells which of the fields below holds the value; the others keep their defaults.
  enum Kind { kInt, kUInt, kDouble, kDecimal } kind = kInt;
  std::int64_t i = 0;
  std::uint64_t u = 0;  // only above INT64_MAX
  double d = 0;
  TDecimal dec;
};

Num NumInt(std::int64_t v) {
  Num n;
  n.i = v;
  return n;
}
Num NumUInt(std::uint64_t v) {
  // Values up to INT64_MAX become kInt, so each integer has a single form. CompareNum relies on
  // this when it ranks every kUInt above every kInt.
  if (v <= static_cast<std::uint64_t>(INT64_MAX)) return NumInt(static_cast<std::int64_t>(v));
  Num n;
  n.kind = Num::kUInt;
  n.u = v;
  return n;
}
Num NumDouble(double v) {
  Num n;
  n.kind = Num::kDouble;
  n.d = v;
  return n;
}
Num NumDecimal(const TDecimal& v) {
  Num n;
  n.kind = Num::kDecimal;
  n.dec = v;
  return n;
}

// C++ division rounds towards zero; this rounds down. FloorDiv(-1, 400) is 0 - 1 = -1, which keeps
// the remainder positive for years and days before the start point.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days since 1970-01-01 of a proleptic Gregorian date, for any parts (no validation).
std::int64_t DaysFromCivil(std::int64_t y, std::int64_t m, std::int64_t d) {
  // January and February count as part of the previous year, so that the leap day falls at the end
  // of the counted year.
  y -= m <= 2;
  std::int64_t era = FloorDiv(y, 400);
  std::int64_t yoe = y - era * 400;
  std::int64_t mp = (m + 9) % 12;
  // mp is 0 for March, and the fraction gives the days before the month: April has mp 1, and (153
  // + 2) / 5 = 31.
  std::int64_t doy = (153 * mp + 2) / 5 + d - 1;
  std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 years have 146097 days. For 1970-01-01 era is 4 and doe is 135080, so 584388 + 135080 -
  // 719468 = 0.
  return era * 146097 + doe - 719468;
}

constexpr std::int64_t kDaysTo1899_12_30 = -25569;  // DaysFromCivil(1899, 12, 30)

template <typename Stamp>
std::int64_t StampWallMilliseconds(const Stamp& ts) {
  std::int64_t days = DaysFromCivil(ts.Year, ts.Month, ts.Day);
  // Fractions are added as milliseconds. The sum runs in 64 bits because days is already that
  // wide.
  return (((days * 24 + ts.Hour) * 60 + ts.Minute) * 60 + ts.Second) * 1000 + ts.Fractions;
}

std::int64_t StampUtcMilliseconds(const TVariant& v) {
  if (v.VarType() == T::varSQLTimeStamp) return StampWallMilliseconds(v.RawSQLTimeStamp());
  const TSQLTimeStampOffset& ts = v.RawSQLTimeStampOffset();
  // Hour and minute each carry their own sign: -3 and -30 make -210 minutes, and subtracting them
  // moves the time 210 minutes later. A wall time of 12:00 at +02:00 becomes 10:00.
  return StampWallMilliseconds(ts) - (static_cast<std::int64_t>(ts.TimeZoneHour) * 60 + ts.TimeZoneMinute) * 60000;
}

// For comparing: microseconds count too, so a stamp the server keeps at .123456 is not the
// same as .123.
std::int64_t StampUtcMicroseconds(const TVariant& v) {
  // A stamp with an offset adds no microseconds here.
  const std::int64_t micro = v.VarType() == T::varSQLTimeStamp ? v.RawSQLTimeStamp().Microseconds : 0;
  return StampUtcMilliseconds(v) * 1000 + micro;
}

// A stamp as a day count for comparing with dates and numbers: stamps with offsets in UTC, no
// validation of the parts (comparisons must not fail), and running straight through
// 1899-12-30, so that the mapping keeps the order of the stamps themselves.
double StampDayCount(const TVariant& v) {
  std::int64_t ms = StampUtcMilliseconds(v);
  // Rounding down keeps rest from being negative before 1970: -1 ms is day -1 with a rest of one
  // millisecond less than a day.
  std::int64_t day = FloorDiv(ms, kMSecsPerDay);
  std::int64_t rest = ms - day * kMSecsPerDay;
  // The constant is negative, so subtracting it adds: 1970-01-01 is day 0 here and becomes 25569.
  return static_cast<double>(day - kDaysTo1899_12_30) + static_cast<double>(rest) / kMSecsPerDay;
}

TDateTime StampToDateTime(const TVariant& v, T target) {
  // A conversion error turns into a cast error that names the source and target kinds, so callers
  // of the cast see one type of exception.
  try {
    if (v.VarType() == T::varSQLTimeStamp) return SQLTimeStampToDateTime(v.RawSQLTimeStamp());
    const TSQLTimeStampOffset& ts = v.RawSQLTimeStampOffset();
    TSQLTimeStamp plain{ts.Year, ts.Month, ts.Day, ts.Hour, ts.Minute, ts.Second, ts.Fractions};
    // A blank stamp is day 0 and returns before the conversion with its offset.
    if (IsSQLTimeStampBlank(plain)) return 0;
    return SQLTimeStampOffsetToDateTime(ts);
  } catch (const EConvertError&) {
    CastError(v, target);
  }
}

// The numeric form of number, date, boolean, stamp and empty kinds; false for the others.
bool ToNum(const TVariant& v, Num& n, T target) {
  T t = v.VarType();
  switch (t) {
    // Empty counts as zero. Null has no case here, so it returns false and the casts report an
    // error.
    case T::varEmpty: n = NumInt(0); return true;
    // Read as unsigned, because a value above INT64_MAX would come out negative as a signed one.
    case T::varUInt64: n = NumUInt(v.RawUInt()); return true;
    case T::varSingle: n = NumDouble(v.RawSingle()); return true;
    case T::varDouble:
    case T::varDate: n = NumDouble(v.RawDouble()); return true;
    // Goes through a decimal rather than a double, so that the four decimal places stay exact.
    case T::varCurrency: n = NumDecimal(TDecimal::FromCurrency(TCurrency::FromRaw(v.RawInt()))); return true;
    case T::varFMTBcd: n = NumDecimal(v.RawDecimal()); return true;
    // True is -1, so casting it to Integer gives -1 while casting it to Byte is an overflow.
    case T::varBoolean: n = NumInt(v.RawInt() ? -1 : 0); return true;
    case T::varSQLTimeStamp:
    // Throws for a stamp that cannot be converted; this is what the target parameter is for.
    case T::varSQLTimeStampOffset: n = NumDouble(StampToDateTime(v, target)); return true;
    default:
      if (IsIntKind(t)) {
        n = NumInt(v.RawInt());
        return true;
      }
      return false;
  }
}

String Trimmed(const String& s) {
  std::size_t b = s.find_first_not_of(" \t\r\n");
  if (b == String::npos) return String();
  std::size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

std::optional<TDecimal> TextToDecimal(const String& text, const TFormatSettings& fs) {
  String t = Trimmed(text);
  const String& sep = fs.DecimalSeparator;
  // TryParse takes one char as the separator, so a longer one, such as a multi-byte UTF-8
  // character, is replaced by "." further down.
  if (sep.size() == 1) return TDecimal::TryParse(t, sep[0]);
  // A text that already contains "." is parsed as it stands, even when another separator is set.
  if (sep.empty() || t.find('.') != String::npos) return TDecimal::TryParse(t, '.');
  std::size_t at = t.find(sep);
  // Only the first separator is replaced; a further one stays in the text for TryParse to judge.
  if (at != String::npos) t.replace(at, sep.size(), ".");
  return TDecimal::TryParse(t, '.');
}

// A text read as a number: exactly as a decimal when it is one, else as a float.
bool TextToNum(const String& text, Num& n, const TFormatSettings& fs) {
  // Tried first so that a text such as "0.1" keeps its exact digits instead of the nearest double.
  if (auto d = TextToDecimal(text, fs)) {
    n = NumDecimal(*d);
    return true;
  }
  double f = 0;
  if (TryStrToFloat(text, f, fs)) {
    n = NumDouble(f);
    return true;
  }
  return false;
}

bool TextToBoolean(const String& text, bool& out, const TFormatSettings& fs) {
  String t = Trimmed(text);
  if (SameText(t, "True")) {
    out = true;
    return true;
  }
  if (SameText(t, "False")) {
    out = false;
    return true;
  }
  // Numbers count as well: "0" is false and "2" is true. When nothing matches, out is left
  // unchanged.
  double f = 0;
  if (TryStrToFloat(t, f, fs)) {
    out = f != 0;
    return true;
  }
  return false;
}

// Rounds half away from zero into 128 bits; false for NaN, infinities and huge values.
bool NumToInt128(const Num& n, i128& out) {
  switch (n.kind) {
    case Num::kInt: out = n.i; return true;
    case Num::kUInt: out = static_cast<i128>(n.u); return true;
    case Num::kDouble: {
      if (!std::isfinite(n.d)) return false;
      double r = std::round(n.d);
      // A signed 128-bit integer reaches about 1.7e38, so below this limit the cast is defined.
      if (std::fabs(r) >= 1.0e38) return false;
      out = static_cast<i128>(r);
      return true;
    }
    case Num::kDecimal: {
      TDecimal r = n.dec.Round(0);
      // The decimal keeps its sign apart from its coefficient, so the two 64-bit halves are joined
      // as unsigned first and the sign is applied afterwards.
      i128 mag = static_cast<i128>((static_cast<unsigned __int128>(r.CoefficientHigh()) << 64) | r.CoefficientLow());
      out = r.IsNegative() ? -mag : mag;
      return true;
    }
  }
  return false;
}

// Integers beyond 2^53 can lose their last digits here, which is why CompareNum does not compare
// integers with doubles this way.
double NumToDouble(const Num& n) {
  switch (n.kind) {
    case Num::kInt: return static_cast<double>(n.i);
    case Num::kUInt: return static_cast<double>(n.u);
    case Num::kDouble: return n.d;
    case Num::kDecimal: return n.dec.ToDouble();
  }
  return 0;
}

// ---- casts into C++ values ----

i128 CastToInteger(const TVariant& v, T target, const TFormatSettings& fs) {
  T src = v.VarType();
  i128 lo = 0, hi = 0;
  // The target must be an integer kind; for another one the range would stay 0 to 0.
  IntRange(target, lo, hi);
  Num n;
  if (IsTextKind(src)) {
    const String& text = *v.TextPtr();
    std::int64_t iv = 0;
    double f = 0;
    // Whole numbers are read directly, then exact decimals, then floats, so precision is lost only
    // when no exact reading works. "2.5" is read as a decimal and rounds to 3.
    if (TryStrToInt64(text, iv))
      n = NumInt(iv);
    else if (auto d = TextToDecimal(text, fs))
      n = NumDecimal(*d);
    else if (TryStrToFloat(text, f, fs))
      n = NumDouble(f);
    else
      CastError(v, target);
  } else if (!ToNum(v, n, target)) {
    CastError(v, target);
  }
  // NaN is no number at all and so a cast error; infinity fails in NumToInt128 below and is
  // reported as an overflow.
  if (n.kind == Num::kDouble && std::isnan(n.d)) CastError(v, target);
  i128 r = 0;
  // The target's limits are applied after rounding: 255.4 fits a Byte as 255, while 255.5 becomes
  // 256 and overflows.
  if (!NumToInt128(n, r) || r < lo || r > hi) OverflowError(src, target);
  return r;
}

double CastToDouble(const TVariant& v, T target, const TFormatSettings& fs) {
  T src = v.VarType();
  Num n;
  if (IsTextKind(src)) {
    double f = 0;
    if (!TryStrToFloat(*v.TextPtr(), f, fs)) CastError(v, target);
    n = NumDouble(f);
  } else if (!ToNum(v, n, target)) {
    CastError(v, target);
  }
  double d = NumToDouble(n);
  // A finite value beyond the float range, such as 1e39, is an error, while infinity passes
  // because Single can hold it.
  if (target == T::varSingle && std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
    OverflowError(src, target);
  return d;
}

TCurrency CastToCurrency(const TVariant& v, const TFormatSettings& fs) {
  T src = v.VarType();
  Num n;
  if (IsTextKind(src)) {
    TCurrency c;
    if (!TryStrToCurr(*v.TextPtr(), c, fs)) CastError(v, T::varCurrency);
    return c;
  }
  // The raw value is taken over unchanged, with no conversion and no rounding.
  if (src == T::varCurrency) return TCurrency::FromRaw(v.RawInt());
  if (!ToNum(v, n, T::varCurrency)) CastError(v, T::varCurrency);
  switch (n.kind) {
    case Num::kInt:
      // The limits are divided by the scale before comparing, because multiplying first could
      // itself overflow.
      if (n.i > INT64_MAX / TCurrency::kScale || n.i < INT64_MIN / TCurrency::kScale)
        OverflowError(src, T::varCurrency);
      return TCurrency::FromInt(n.i);
    // Every kUInt is above INT64_MAX, so its scaled value cannot fit the 64-bit raw form.
    case Num::kUInt: OverflowError(src, T::varCurrency);
    case Num::kDouble:
      if (std::isnan(n.d)) CastError(v, T::varCurrency);
      // The overflow is thrown again as a variant error that names the source kind and Currency.
      try {
        return TCurrency::FromDouble(n.d);
      } catch (const EOverflow&) {
        OverflowError(src, T::varCurrency);
      }
    case Num::kDecimal:
      try {
        return n.dec.ToCurrency();
      } catch (const EVariantOverflowError&) {
        OverflowError(src, T::varCurrency);
      }
  }
  CastError(v, T::varCurrency);
}

TDecimal CastToDecimal(const TVariant& v, const TFormatSettings& fs) {
  T src = v.VarType();
  if (IsTextKind(src)) {
    auto d = TextToDecimal(*v.TextPtr(), fs);
    if (!d) {
      double f = 0;
      // A text that reads only as a float must be finite: infinity and NaN are cast errors here,
      // not overflows.
      if (!TryStrToFloat(*v.TextPtr(), f, fs) || !std::isfinite(f)) CastError(v, T::varFMTBcd);
      try {
        return TDecimal::FromDouble(f);
      } catch (const EOverflow&) {
        OverflowError(src, T::varFMTBcd);
      }
    }
    return *d;
  }
  Num n;
  if (!ToNum(v, n, T::varFMTBcd)) CastError(v, T::varFMTBcd);
  switch (n.kind) {
    case Num::kInt: return TDecimal::FromInt64(n.i);
    case Num::kUInt: return TDecimal::FromUInt64(n.u);
    case Num::kDecimal: return n.dec;
    case Num::kDouble:
      // NaN has no decimal form, so it is turned away before FromDouble is asked.
      if (std::isnan(n.d)) CastError(v, T::varFMTBcd);
      try {
        return TDecimal::FromDouble(n.d);
      } catch (const EOverflow&) {
        OverflowError(src, T::varFMTBcd);
      }
  }
  CastError(v, T::varFMTBcd);
}

TDateTime CastToDateTime(const TVariant& v, T target, const TFormatSettings& fs) {
  T src = v.VarType();
  if (IsTextKind(src)) {
    TDateTime d = 0;
    // There is no second attempt as a number: what TryStrToDateTime rejects is a cast error.
    // CompareTextWith differs and goes on to try a number.
    if (TryStrToDateTime(*v.TextPtr(), d, fs)) return d;
    CastError(v, target);
  }
  if (IsStampKind(src)) return StampToDateTime(v, target);
  // Numbers are taken as a count of days: 1.5 is 1899-12-31 at noon.
  return CastToDouble(v, target, fs);
}

bool CastToBoolean(const TVariant& v, const TFormatSettings& fs) {
  T src = v.VarType();
  if (src == T::varBoolean) return v.RawInt() != 0;
  if (IsTextKind(src)) {
    bool b = false;
    if (!TextToBoolean(*v.TextPtr(), b, fs)) CastError(v, T::varBoolean);
    return b;
  }
  Num n;
  // Stamps are refused although ToNum could read them. Plain dates are accepted and are true when
  // not zero.
  if (IsStampKind(src) || !ToNum(v, n, T::varBoolean)) CastError(v, T::varBoolean);
  switch (n.kind) {
    case Num::kInt: return n.i != 0;
    // A kUInt is above INT64_MAX and so cannot be zero.
    case Num::kUInt: return true;
    // NaN counts as true, because NaN != 0 holds.
    case Num::kDouble: return n.d != 0;
    case Num::kDecimal: return !n.dec.IsZero();
  }
  return false;
}

String DecimalText(const TDecimal& d, const TFormatSettings& fs) {
  // Written with "." and replaced afterwards, because the configured separator may be longer than
  // one char.
  String s = d.ToString('.');
  if (fs.DecimalSeparator != ".") {
    std::size_t at = s.find('.');
    if (at != String::npos) s.replace(at, 1, fs.DecimalSeparator);
  }
  return s;
}

template <typename Stamp>
String StampText(const Stamp& ts, const TFormatSettings& fs) {
  // Copies the parts both stamp types share, so one formatter serves both; CastToText adds the
  // offset itself.
  TSQLTimeStamp plain{ts.Year, ts.Month, ts.Day, ts.Hour, ts.Minute, ts.Second, ts.Fractions};
  return SQLTimeStampToStr("", plain, fs);
}

String CastToText(const TVariant& v, T target, const TFormatSettings& fs) {
  T src = v.VarType();
  if (IsTextKind(src)) return *v.TextPtr();
  // Formatting a date or stamp may throw EConvertError; the handler lets control fall through to
  // the cast error at the end.
  try {
    switch (src) {
      case T::varEmpty:
      // AsString of Null is therefore an empty text. VarAsType answers Null before it gets here
      // and keeps it Null.
      case T::varNull: return String();
      case T::varUInt64: return UIntToStr(v.RawUInt());
      // Seven digits, because more would show the float's rounding: 0.1 stored as Single is about
      // 0.10000000149.
      case T::varSingle: return FloatToStrF(v.RawSingle(), TFloatFormat::ffGeneral, 7, 0, fs);
      case T::varDouble: return FloatToStr(v.RawDouble(), fs);
      case T::varCurrency: return CurrToStr(TCurrency::FromRaw(v.RawInt()), fs);
      case T::varDate: return DateTimeToStr(v.RawDouble(), fs);
      case T::varBoolean: return v.RawInt() ? "True" : "False";
      case T::varFMTBcd: return DecimalText(v.RawDecimal(), fs);
      case T::varBytes: {
        const TBytes& b = VA::BytesOf(v);
        // The bytes become the text unchanged, with no check that they are valid UTF-8.
        return String(b.begin(), b.end());
      }
      case T::varSQLTimeStamp: return StampText(v.RawSQLTimeStamp(), fs);
      case T::varSQLTimeStampOffset: {
        const TSQLTimeStampOffset& ts = v.RawSQLTimeStampOffset();
        String s = StampText(ts, fs);
        // When the stamp formats to nothing, no offset is added, so the result stays empty.
        if (s.empty()) return s;
        int h = ts.TimeZoneHour, m = ts.TimeZoneMinute;
        // Either part can carry the sign: 0 hours and -30 minutes must show as "-00:30", which the
        // hour alone would not tell.
        bool neg = h < 0 || m < 0;
        char buf[16];
        // The remainder keeps each part to two digits, so the result fits in buf whatever the
        // fields hold.
        std::snprintf(buf, sizeof buf, " %c%02d:%02d", neg ? '-' : '+', std::abs(h) % 100, std::abs(m) % 100);
        return s + buf;
      }
      default:
        if (IsIntKind(src)) return IntToStr(v.RawInt());
        break;
    }
  } catch (const EConvertError&) {
    // dates and stamps outside the calendar
  }
  CastError(v, target);
}

TSQLTimeStamp CastToStamp(const TVariant& v, const TFormatSettings& fs) {
  T src = v.VarType();
  if (src == T::varSQLTimeStamp) return v.RawSQLTimeStamp();
  if (src == T::varSQLTimeStampOffset) return SQLTimeStampOffsetToSQLTimeStamp(v.RawSQLTimeStampOffset());
  // Empty becomes a default stamp. Going through a date would make it day 0, which is 1899-12-30.
  if (src == T::varEmpty) return TSQLTimeStamp{};
  TDateTime d = CastToDateTime(v, T::varSQLTimeStamp, fs);
  try {
    return DateTimeToSQLTimeStamp(d);
  } catch (const EConvertError&) {
    CastError(v, T::varSQLTimeStamp);
  }
}

TSQLTimeStampOffset CastToStampOffset(const TVariant& v, const TFormatSettings& fs) {
  T src = v.VarType();
  if (src == T::varSQLTimeStampOffset) return v.RawSQLTimeStampOffset();
  if (src == T::varEmpty) return TSQLTimeStampOffset{};
  if (src == T::varSQLTimeStamp) {
    const TSQLTimeStamp& ts = v.RawSQLTimeStamp();
    // The wall time is kept and marked with offset 0:00; nothing is shifted. Dates below get the
    // same offset.
    return TSQLTimeStampOffset{ts.Year, ts.Month, ts.Day, ts.Hour, ts.Minute, ts.Second, ts.Fractions, 0, 0};
  }
  TDateTime d = CastToDateTime(v, T::varSQLTimeStampOffset, fs);
  try {
    return DateTimeToSQLTimeStampOffset(d, 0, 0);
  } catch (const EConvertError&) {
    CastError(v, T::varSQLTimeStampOffset);
  }
}

// Accepts bytes, text and Empty. Numbers are refused rather than written out in some byte form,
// and text gives its UTF-8 bytes, matching the way CastToText reads bytes back.
TBytes CastToBytes(const TVariant& v) {
  T src = v.VarType();
  if (src == T::varBytes) return VA::BytesOf(v);
  if (src == T::varEmpty) return TBytes();
  if (IsTextKind(src)) {
    const String& s = *v.TextPtr();
    return TBytes(s.begin(), s.end());
  }
  CastError(v, T::varBytes);
}

}  // namespace

// ---- names ----

const char* VarTypeName(TVarType type) {
  switch (type) {
    case T::varEmpty: return "Empty";
    case T::varNull: return "Null";
    case T::varSmallint: return "Smallint";
    case T::varInteger: return "Integer";
    case T::varSingle: return "Single";
    case T::varDouble: return "Double";
    case T::varCurrency: return "Currency";
    case T::varDate: return "Date";
    case T::varOleStr: return "OleStr";
    case T::varDispatch: return "Dispatch";
    case T::varError: return "Error";
    case T::varBoolean: return "Boolean";
    case T::varUnknown: return "Unknown";
    case T::varShortInt: return "ShortInt";
    case T::varByte: return "Byte";
    case T::varWord: return "Word";
    case T::varLongWord: return "LongWord";
    case T::varInt64: return "Int64";
    case T::varUInt64: return "UInt64";
    case T::varString: return "String";
    case T::varUString: return "UnicodeString";
    case T::varBytes: return "Bytes";
    case T::varArray: return "Array";
    case T::varSQLTimeStamp: return "SQLTimeStamp";
    case T::varSQLTimeStampOffset: return "SQLTimeStampOffset";
    case T::varFMTBcd: return "FMTBcd";
  }
  // Reached for a value outside the listed kinds; the answer then looks the same as for
  // varUnknown.
  return "Unknown";
}

// ---- construction ----

TVariant::TVariant(const char* text) : TVariant(VA::Text(T::varUString, text ? String(text) : String())) {}
// All constructors from C++ text give varUString; the other text kinds come from FromAnsiString,
// FromOleStr or FromText.
TVariant::TVariant(const String& text) : TVariant(VA::Text(T::varUString, text)) {}
TVariant::TVariant(String&& text) : TVariant(VA::Text(T::varUString, std::move(text))) {}
TVariant::TVariant(std::string_view text) : TVariant(VA::Text(T::varUString, String(text))) {}

TVariant TVariant::Null() {
  TVariant v;
  v.type_ = T::varNull;
  return v;
}

TVariant TVariant::FromDateTime(TDateTime v) { return VA::Date(v); }
TVariant TVariant::FromAnsiString(String text) { return VA::Text(T::varString, std::move(text)); }
TVariant TVariant::FromOleStr(String text) { return VA::Text(T::varOleStr, std::move(text)); }
TVariant TVariant::FromUString(String text) { return VA::Text(T::varUString, std::move(text)); }

TVariant TVariant::FromText(TVarType textKind, String text) {
  // Without this test a text payload could be tagged with a foreign kind, and the readers in
  // VariantAccess would cast it to the wrong struct.
  if (!IsTextKind(textKind)) throw EInvalidArgument(String("Not a text kind: ") + VarTypeName(textKind));
  return VA::Text(textKind, std::move(text));
}

TVariant TVariant::FromBytes(TBytes bytes) { return VA::Bytes(std::move(bytes)); }
TVariant TVariant::FromArray(std::vector<TVariant> items) { return VA::Array(std::move(items)); }
// A null pointer gives a Null variant instead of an object variant with nothing behind it;
// FromDispatch does the same.
TVariant TVariant::FromObject(const TObject* obj) { return obj ? VA::Object(T::varUnknown, obj) : Null(); }
TVariant TVariant::FromDispatch(const TObject* obj) { return obj ? VA::Object(T::varDispatch, obj) : Null(); }
TVariant TVariant::FromError(std::int32_t code) { return VA::Int(T::varError, code); }

// ObjectOf casts without a check, so the variant must be of an object kind here.
TVarType TVariant::ObjectVarType() const { return VA::ObjectOf(*this) ? type_ : T::varNull; }

bool TVariant::IsOrdinal() const { return IsIntKind(type_); }
bool TVariant::IsNumeric() const { return IsNumberKind(type_); }

const std::vector<TVariant>& TVariant::ArrayItems() const {
  if (!IsArray()) throw EVariantError("Variant is not an array");
  return VA::ItemsOf(*this);
}

// Points into the variant's heap block and is not a copy, so it must not outlive that block. Null
// tells the caller that the variant holds no text.
const String* TVariant::TextPtr() const { return IsText() ? &VA::TextOf(*this) : nullptr; }

// ---- typed casts ----

bool TVariant::AsBoolean() const { return CastToBoolean(*this, FormatSettings()); }

std::int32_t TVariant::AsInteger() const {
  // The common case returns the stored value without fetching the format settings.
  if (type_ == T::varInteger) return static_cast<std::int32_t>(s_.i);
  // The narrowing loses nothing, because CastToInteger has already checked the range.
  return static_cast<std::int32_t>(CastToInteger(*this, T::varInteger, FormatSettings()));
}

std::int64_t TVariant::AsInt64Slow() const {
  return static_cast<std::int64_t>(CastToInteger(*this, T::varInt64, FormatSettings()));
}

double TVariant::AsDoubleSlow(const TFormatSettings& fs) const { return CastToDouble(*this, T::varDouble, fs); }

TCurrency TVariant::AsCurrency() const { return CastToCurrency(*this, FormatSettings()); }
TDecimal TVariant::AsDecimal() const { return CastToDecimal(*this, FormatSettings()); }
TDateTime TVariant::AsDateTime() const { return CastToDateTime(*this, T::varDate, FormatSettings()); }
TSQLTimeStamp TVariant::AsSQLTimeStamp() const { return CastToStamp(*this, FormatSettings()); }
String TVariant::AsString(const TFormatSettings& fs) const { return CastToText(*this, T::varUString, fs); }
TBytes TVariant::AsBytes() const { return CastToBytes(*this); }

// Empty and Null give a null pointer, and so may an object variant whose reference no longer
// yields an object; kinds that cannot hold an object are an error.
TObject* TVariant::AsObject() const {
  switch (type_) {
    case T::varEmpty:
    case T::varNull: return nullptr;
    case T::varUnknown:
    case T::varDispatch: return VA::ObjectOf(*this);
    default: CastError(*this, T::varUnknown);
  }
}

// ---- the cast ----

TVariant VarAsType(const TVariant& v, TVarType type, const TFormatSettings& fs) {
  T src = v.VarType();
  // These two targets discard the value before its kind is looked at, so even an array can be
  // turned into Empty or Null.
  if (type == T::varEmpty) return TVariant();
  if (type == T::varNull) return TVariant::Null();
  if (src == type) return v;
  if (src == T::varNull) {
    // Null stays Null as a text rather than becoming an empty one; for the targets below it is a
    // cast error.
    if (IsTextKind(type)) return TVariant::Null();
    CastError(v, type);
  }
  if (IsIntKind(type)) {
    i128 r = CastToInteger(v, type, fs);
    // A large unsigned needs its own slot; the other integer kinds all fit the signed one.
    if (type == T::varUInt64) return VA::UInt64(static_cast<std::uint64_t>(r));
    return VA::Int(type, static_cast<std::int64_t>(r));
  }
  switch (type) {
    // CastToDouble is told the target is Single and checks the float range, so the narrowing
    // cannot overflow here.
    case T::varSingle: return TVariant(static_cast<float>(CastToDouble(v, type, fs)));
    case T::varDouble: return TVariant(CastToDouble(v, type, fs));
    case T::varDate: return VA::Date(CastToDateTime(v, type, fs));
    case T::varCurrency: return TVariant(CastToCurrency(v, fs));
    case T::varFMTBcd: return TVariant(CastToDecimal(v, fs));
    case T::varBoolean: return TVariant(CastToBoolean(v, fs));
    case T::varString:
    case T::varUString:
    case T::varOleStr:
      // All text kinds hold the same UTF-8 payload, so only the tag changes.
      if (IsTextKind(src)) return VA::Retag(v, type);
      return VA::Text(type, CastToText(v, type, fs));
    case T::varBytes: return VA::Bytes(CastToBytes(v));
    case T::varSQLTimeStamp: return TVariant(CastToStamp(v, fs));
    case T::varSQLTimeStampOffset: return TVariant(CastToStampOffset(v, fs));
    case T::varUnknown:
    case T::varDispatch:
      if (v.IsObject()) return VA::Retag(v, type);
      break;
    // Arrays and errors end here as targets: they can be had only from a variant of the same kind,
    // which returned above.
    default: break;
  }
  CastError(v, type);
}

// ---- comparison ----

namespace {

using R = TVariantRelationship;

// Kinds that compare by the same rule share a class, so VarCompareValue needs one rule for a pair
// of classes instead of one for each pair of kinds.
enum class Cls { Null, Empty, Bool, Num, Date, Stamp, Text, Bytes, Array, Object, Error };

Cls ClassOf(T t) {
  switch (t) {
    case T::varNull: return Cls::Null;
    case T::varEmpty: return Cls::Empty;
    case T::varBoolean: return Cls::Bool;
    case T::varDate: return Cls::Date;
    case T::varSQLTimeStamp:
    case T::varSQLTimeStampOffset: return Cls::Stamp;
    case T::varString:
    case T::varUString:
    case T::varOleStr: return Cls::Text;
    case T::varBytes: return Cls::Bytes;
    case T::varArray: return Cls::Array;
    case T::varUnknown:
    case T::varDispatch: return Cls::Object;
    case T::varError: return Cls::Error;
    // Integers, Single, Double, Currency and FMTBcd are not listed above and count as numbers.
    default: return Cls::Num;
  }
}

template <typename V>
R Rel(const V& a, const V& b) {
  // Needs only operator<. NaN is less than nothing and greater than nothing and would come out as
  // equal, so callers must sort it out first.
  return a < b ? R::vrLessThan : (b < a ? R::vrGreaterThan : R::vrEqual);
}

R FromSign(int s) { return s < 0 ? R::vrLessThan : (s > 0 ? R::vrGreaterThan : R::vrEqual); }

// Turns the result of b against a into that of a against b; equal and not equal read the same both
// ways.
R Flip(R r) {
  if (r == R::vrLessThan) return R::vrGreaterThan;
  if (r == R::vrGreaterThan) return R::vrLessThan;
  return r;
}

// Exact comparison of an integer with a (non-NaN) double.
R CompareIntDouble(std::int64_t i, double d) {
  // This is 2^63, the first double past the int64 range. Both limits are tested before the cast,
  // which is undefined outside that range.
  if (d >= 9223372036854775808.0) return R::vrLessThan;
  if (d < -9223372036854775808.0) return R::vrGreaterThan;
  double t = std::trunc(d);
  auto ti = static_cast<std::int64_t>(t);
  // Whole parts are compared as integers. Turning i into a double would make 9007199254740993
  // equal to 9007199254740992.0.
  if (i != ti) return Rel(i, ti);
  // With equal whole parts the fraction decides, with its sign: 3 against 3.5 gives less, and -3
  // against -3.5 gives greater.
  return Rel(0.0, d - t);
}

R CompareUIntDouble(std::uint64_t u, double d) {
  if (d >= 18446744073709551616.0) return R::vrLessThan;
  // u is above INT64_MAX here, so a double below 2^63 is smaller without further work.
  if (d < 9223372036854775808.0) return R::vrGreaterThan;
  double t = std::trunc(d);
  auto tu = static_cast<std::uint64_t>(t);
  if (u != tu) return Rel(u, tu);
  return Rel(0.0, d - t);
}

// A decimal against a double: doubles of 1e38 and beyond exceed every decimal; integral doubles
// in the 64-bit range convert exactly; others by their shortest round-trip digits.
R CompareDecimalDouble(const TDecimal& x, double d) {
  if (std::fabs(d) >= 1.0e38) return d > 0 ? R::vrLessThan : R::vrGreaterThan;
  TDecimal y;
  if (d == std::trunc(d) && std::fabs(d) < 9223372036854775808.0)
    y = TDecimal::FromInt64(static_cast<std::int64_t>(d));
  else
    y = TDecimal::FromDouble(d);
  return Rel(x, y);
}

TDecimal IntegralToDecimal(const Num& n) {
  return n.kind == Num::kUInt ? TDecimal::FromUInt64(n.u) : TDecimal::FromInt64(n.i);
}

R CompareNum(const Num& a, const Num& b) {
  // NaN has no order with anything, itself included, and must be caught before Rel would call it
  // equal.
  if ((a.kind == Num::kDouble && std::isnan(a.d)) || (b.kind == Num::kDouble && std::isnan(b.d)))
    return R::vrNotEqual;
  bool ai = a.kind == Num::kInt || a.kind == Num::kUInt;
  bool bi = b.kind == Num::kInt || b.kind == Num::kUInt;
  if (ai && bi) {
    if (a.kind == Num::kInt && b.kind == Num::kInt) return Rel(a.i, b.i);
    if (a.kind == Num::kUInt && b.kind == Num::kUInt) return Rel(a.u, b.u);
    return a.kind == Num::kInt ? R::vrLessThan : R::vrGreaterThan;  // a large unsigned exceeds any int64
  }
  if (a.kind == Num::kDouble && b.kind == Num::kDouble) return Rel(a.d, b.d);
  if (ai && b.kind == Num::kDouble) return a.kind == Num::kInt ? CompareIntDouble(a.i, b.d) : CompareUIntDouble(a.u, b.d);
  // Swapping puts the integer on the left, so the second call ends in the line above and does not
  // recurse again.
  if (bi && a.kind == Num::kDouble) return Flip(CompareNum(b, a));
  // At least one decimal.
  if (a.kind == Num::kDecimal && b.kind == Num::kDouble) return CompareDecimalDouble(a.dec, b.d);
  if (b.kind == Num::kDecimal && a.kind == Num::kDouble) return Flip(CompareDecimalDouble(b.dec, a.d));
  // What remains is two decimals or a decimal with an integer, so both sides can be compared as
  // decimals without passing through a double.
  TDecimal x = a.kind == Num::kDecimal ? a.dec : IntegralToDecimal(a);
  TDecimal y = b.kind == Num::kDecimal ? b.dec : IntegralToDecimal(b);
  return Rel(x, y);
}

// Number, date or stamp as a numeric form; stamps as their (unvalidated) day count.
Num NumericOf(const TVariant& v) {
  // Uses the unvalidated day count, because ToNum throws for a stamp it cannot convert and a
  // comparison must not fail.
  if (IsStampKind(v.VarType())) return NumDouble(StampDayCount(v));
  Num n;
  // The return value can be ignored: callers pass only numbers and dates here besides stamps, and
  // ToNum reads all of those.
  ToNum(v, n, T::varDouble);
  return n;
}

R CompareBytes(const TBytes& a, const TBytes& b) {
  // The first differing byte decides, and a shorter sequence comes before a longer one that begins
  // with it: {1, 2} is less than {1, 2, 0}.
  int c = std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end())
              ? -1
              : (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end()) ? 1 : 0);
  return FromSign(c);
}

// A text against a number, date or stamp: read as a date when the other side is one, then as a
// number.
R CompareTextWith(const String& text, const TVariant& other, Cls otherCls) {
  const TFormatSettings& fs = FormatSettings();
  if (otherCls == Cls::Date || otherCls == Cls::Stamp) {
    TDateTime d = 0;
    if (TryStrToDateTime(text, d, fs)) return CompareNum(NumDouble(d), NumericOf(other));
  }
  Num n;
  // A text that cannot be read is unequal but neither less nor greater, so it gives no order for
  // sorting.
  if (!TextToNum(text, n, fs)) return R::vrNotEqual;
  return CompareNum(n, NumericOf(other));
}

template <typename Item, typename Cmp>
R CompareSequences(const std::vector<Item>& a, const std::vector<Item>& b, Cmp cmp) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    R r = cmp(a[i], b[i]);
    // Not equal also ends the walk, so one pair without an order leaves the whole sequences
    // without one.
    if (r != R::vrEqual) return r;
  }
  // With equal common parts the shorter sequence comes first.
  return Rel(a.size(), b.size());
}

bool IsNumericCls(Cls c) { return c == Cls::Num || c == Cls::Date || c == Cls::Stamp; }

}  // namespace

TVariantRelationship VarCompareValue(const TVariant& a, const TVariant& b) {
  Cls ca = ClassOf(a.VarType()), cb = ClassOf(b.VarType());
  // Null equals only Null and Empty only Empty. Empty is therefore not equal to 0, although it
  // casts to 0.
  if (ca == Cls::Null || cb == Cls::Null || ca == Cls::Empty || cb == Cls::Empty)
    return ca == cb ? R::vrEqual : R::vrNotEqual;
  // Must come before the numeric rule: two stamps compare exactly in whole microseconds, while a
  // day count in a double would lose small differences.
  if (ca == Cls::Stamp && cb == Cls::Stamp) return Rel(StampUtcMicroseconds(a), StampUtcMicroseconds(b));
  if (IsNumericCls(ca) && IsNumericCls(cb)) return CompareNum(NumericOf(a), NumericOf(b));
  // Collation decides, so two texts with different bytes can be equal here; VarSameValue compares
  // the bytes.
  if (ca == Cls::Text && cb == Cls::Text) return FromSign(AnsiCompareStr(*a.TextPtr(), *b.TextPtr()));
  if (ca == Cls::Text && IsNumericCls(cb)) return CompareTextWith(*a.TextPtr(), b, cb);
  // CompareTextWith puts the text on the left, so the result is turned round when the text is b.
  if (cb == Cls::Text && IsNumericCls(ca)) return Flip(CompareTextWith(*b.TextPtr(), a, ca));
  if (ca == Cls::Bool && cb == Cls::Bool) return Rel(a.RawInt() != 0, b.RawInt() != 0);
  if ((ca == Cls::Bool && cb == Cls::Text) || (ca == Cls::Text && cb == Cls::Bool)) {
    const TVariant& t = ca == Cls::Text ? a : b;
    const TVariant& o = ca == Cls::Text ? b : a;
    // Only the two words are read here. "1" is not equal to True, although the cast to boolean
    // would accept it.
    String s = Trimmed(*t.TextPtr());
    bool tb;
    if (SameText(s, "True"))
      tb = true;
    else if (SameText(s, "False"))
      tb = false;
    else
      return R::vrNotEqual;
    // False is less than True. The text stands on the left in this call, so the next line flips
    // the result when it was b.
    R r = Rel(tb, o.RawInt() != 0);
    return ca == Cls::Text ? r : Flip(r);
  }
  if (ca == Cls::Bytes && cb == Cls::Bytes) return CompareBytes(a.AsBytes(), b.AsBytes());
  if (ca == Cls::Array && cb == Cls::Array)
    return CompareSequences(a.ArrayItems(), b.ArrayItems(), [](const TVariant& x, const TVariant& y) {
      return VarCompareValue(x, y);
    });
  // Objects have identity but no order. Two variants whose references both yield null are equal.
  if (ca == Cls::Object && cb == Cls::Object) return a.AsObject() == b.AsObject() ? R::vrEqual : R::vrNotEqual;
  if (ca == Cls::Error && cb == Cls::Error) return Rel(a.RawInt(), b.RawInt());
  // Pairs without a rule end here, such as a boolean with a number or bytes with a text.
  return R::vrNotEqual;
}

namespace {

// Null and Empty share a rank and so tie in a sort. Numbers, dates and stamps share one because
// VarCompareValue orders them by value against each other.
int OrderRank(Cls c) {
  switch (c) {
    case Cls::Null:
    case Cls::Empty: return 0;
    case Cls::Bool: return 1;
    case Cls::Num:
    case Cls::Date:
    case Cls::Stamp: return 2;
    case Cls::Text: return 3;
    case Cls::Bytes: return 4;
    case Cls::Array: return 5;
    case Cls::Object: return 6;
    case Cls::Error: return 7;
  }
  return 8;
}

// Not equal would also become 0, so callers must deal with it first.
int ToInt(R r) { return r == R::vrLessThan ? -1 : (r == R::vrGreaterThan ? 1 : 0); }

bool IsNaNValue(const TVariant& v) {
  T t = v.VarType();
  return (t == T::varDouble || t == T::varDate) ? std::isnan(v.RawDouble())
                                                : (t == T::varSingle && std::isnan(v.RawSingle()));
}

// Only ever clears comparable, so the caller must start it as true; nested arrays pass the same
// flag down.
int NullsFirst(const TVariant& a, const TVariant& b, bool& comparable) {
  Cls ca = ClassOf(a.VarType()), cb = ClassOf(b.VarType());
  int ra = OrderRank(ca), rb = OrderRank(cb);
  // Null or Empty against a value has a defined place and does not clear comparable.
  if (ra == 0 || rb == 0) return ra == rb ? 0 : (ra == 0 ? -1 : 1);
  // Across kinds the order goes by kind, even where VarCompareValue would read a text as a
  // number: that reading is not transitive ("10" < "9" as texts, "9" = 9 < "10"), and a sort
  // needs a consistent order.
  if (ra != rb) {
    comparable = false;
    return ra < rb ? -1 : 1;
  }
  // Arrays are walked here rather than in VarCompareValue, so that elements without a natural
  // order still get a consistent one.
  if (ca == Cls::Array && cb == Cls::Array) {
    const auto& x = a.ArrayItems();
    const auto& y = b.ArrayItems();
    std::size_t n = std::min(x.size(), y.size());
    for (std::size_t i = 0; i < n; ++i)
      if (int r = NullsFirst(x[i], y[i], comparable)) return r;
    return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
  }
  R r = VarCompareValue(a, b);
  if (r != R::vrNotEqual) return ToInt(r);
  // From here on the order is made up to keep a sort consistent; the caller learns that from the
  // flag.
  comparable = false;
  if (ra == 2) {  // NaN: equal to itself, before every other number
    bool na = IsNaNValue(a), nb = IsNaNValue(b);
    return na == nb ? 0 : (na ? -1 : 1);
  }
  if (ca == Cls::Object) {
    // std::less orders any two pointers, which the plain < does not guarantee for unrelated
    // objects. The order follows addresses and can differ between runs.
    std::less<const TObject*> less;
    const TObject *x = a.AsObject(), *y = b.AsObject();
    return less(x, y) ? -1 : (less(y, x) ? 1 : 0);
  }
  return 0;
}

}  // namespace

int VarCompareNullsFirst(const TVariant& a, const TVariant& b, bool* comparable) {
  bool ok = true;
  int r = NullsFirst(a, b, ok);
  // False tells that somewhere the order came from the kind or from a tie-break and not from the
  // values. The pointer may be null when the caller does not need this.
  if (comparable) *comparable = ok;
  return r;
}

bool VarSameValue(const TVariant& a, const TVariant& b) {
  Cls ca = ClassOf(a.VarType()), cb = ClassOf(b.VarType());
  // Classes must match, not kinds: Integer 1 and Double 1.0 are the same, while the date 1.0 and
  // the number 1 are not.
  if (ca != cb) return false;
  switch (ca) {
    case Cls::Null:
    case Cls::Empty: return true;
    // Compared byte for byte, so texts that only collate as equal count as different.
    case Cls::Text: return *a.TextPtr() == *b.TextPtr();
    case Cls::Bytes: return VA::BytesOf(a) == VA::BytesOf(b);
    case Cls::Object: return a.AsObject() == b.AsObject();
    case Cls::Array: {
      const auto& x = a.ArrayItems();
      const auto& y = b.ArrayItems();
      if (x.size() != y.size()) return false;
      for (std::size_t i = 0; i < x.size(); ++i)
        if (!VarSameValue(x[i], y[i])) return false;
      return true;
    }
    default:
      // Two NaNs are the same value here, although VarCompareValue calls them not equal; otherwise
      // a variant holding NaN would differ from its own copy.
      if (IsNaNValue(a) || IsNaNValue(b)) return IsNaNValue(a) && IsNaNValue(b);
      return VarCompareValue(a, b) == R::vrEqual;
  }
}

bool operator==(const TVariant& a, const TVariant& b) { return VarSameValue(a, b); }

// ---- arithmetic ----

namespace {

enum class Op { Add, Sub, Mul, Div };

// The field i means a whole number for kInt but ten-thousandths for kCurrency, so it must be read
// together with kind. The date flag goes with kDouble.
struct Operand {
  enum Kind { kInt, kDouble, kCurrency, kDecimal } kind = kInt;
  std::int64_t i = 0;  // integers and raw currency
  double d = 0;
  TDecimal dec;
  bool date = false;
};

Operand OperandOf(const TVariant& v) {
  Operand o;
  T t = v.VarType();
  if (IsTextKind(t)) {
    o.kind = Operand::kDouble;
    // Text counts as a double in arithmetic, and unreadable text throws a cast error. Text added
    // to text does not get here, since Arith joins it first.
    o.d = CastToDouble(v, T::varDouble, FormatSettings());
    return o;
  }
  switch (t) {
    case T::varCurrency: o.kind = Operand::kCurrency; o.i = v.RawInt(); return o;
    case T::varFMTBcd: o.kind = Operand::kDecimal; o.dec = v.RawDecimal(); return o;
    case T::varSingle: o.kind = Operand::kDouble; o.d = v.RawSingle(); return o;
    case T::varDouble: o.kind = Operand::kDouble; o.d = v.RawDouble(); return o;
    case T::varDate:
      o.kind = Operand::kDouble;
      o.d = v.RawDouble();
      o.date = true;
      return o;
    case T::varSQLTimeStamp:
    case T::varSQLTimeStampOffset:
      o.kind = Operand::kDouble;
      o.d = StampToDateTime(v, T::varDate);
      // The flag lets Arith give a date back when a number of days is added to a stamp; the result
      // is then a Date and not a stamp.
      o.date = true;
      return o;
    case T::varUInt64:
      // There is no unsigned operand kind, so values above INT64_MAX continue as doubles and may
      // lose their last digits.
      if (v.RawUInt() > static_cast<std::uint64_t>(INT64_MAX)) {
        o.kind = Operand::kDouble;
        o.d = static_cast<double>(v.RawUInt());
      } else {
        o.i = static_cast<std::int64_t>(v.RawUInt());
      }
      return o;
    // True is -1 as in the casts, so True + 1 is 0.
    case T::varBoolean: o.i = v.RawInt() ? -1 : 0; return o;
    // The defaults of Operand already stand for the integer 0.
    case T::varEmpty: return o;
    default:
      if (IsIntKind(t)) {
        o.i = v.RawInt();
        return o;
      }
      // Bytes, arrays, objects and errors end here. Null does not, because Arith and VarNeg answer
      // it beforehand.
      InvalidOperation();
  }
}

double AsDoubleOperand(const Operand& o) {
  switch (o.kind) {
    case Operand::kInt: return static_cast<double>(o.i);
    case Operand::kDouble: return o.d;
    case Operand::kCurrency: return TCurrency::FromRaw(o.i).ToDouble();
    case Operand::kDecimal: return o.dec.ToDouble();
  }
  return 0;
}

TDecimal AsDecimalOperand(const Operand& o) {
  switch (o.kind) {
    case Operand::kInt: return TDecimal::FromInt64(o.i);
    case Operand::kCurrency: return TDecimal::FromCurrency(TCurrency::FromRaw(o.i));
    case Operand::kDecimal: return o.dec;
    case Operand::kDouble:
      // Infinity and NaN have no decimal form, so mixing them with a decimal is reported as an
      // overflow.
      if (!std::isfinite(o.d)) throw EVariantOverflowError("Variant overflow");
      return TDecimal::FromDouble(o.d);
  }
  return TDecimal();
}

[[noreturn]] void ZeroDivide() { throw EZeroDivide("Division by zero"); }

TVariant DoubleResult(Op op, double x, double y, bool date) {
  double r = 0;
  switch (op) {
    case Op::Add: r = x + y; break;
    case Op::Sub: r = x - y; break;
    case Op::Mul: r = x * y; break;
    case Op::Div:
      // Tested explicitly, because a floating-point division by zero would give infinity or NaN
      // instead of an error.
      if (y == 0) ZeroDivide();
      r = x / y;
      break;
  }
  // The flag changes only the kind of the result; the calculation is the same.
  return date ? VA::Date(r) : TVariant(r);
}

TCurrency CurrencyFromDecimal(const TDecimal& d) {
  try {
    return d.ToCurrency();
  } catch (const EVariantOverflowError&) {
    throw EVariantOverflowError("Variant overflow");
  }
}

TVariant Arith(Op op, const TVariant& a, const TVariant& b) {
  // Comes before the operands are read, so Null with an array gives Null and not an error.
  if (a.IsNull() || b.IsNull()) return TVariant::Null();
  if (op == Op::Add && a.IsText() && b.IsText()) {
    // Two texts are joined: "1" + "2" is "12", while "1" + 2 adds and gives 3. Texts of different
    // kinds give a UString.
    T kind = a.VarType() == b.VarType() ? a.VarType() : T::varUString;
    return TVariant::FromText(kind, *a.TextPtr() + *b.TextPtr());
  }
  Operand x = OperandOf(a), y = OperandOf(b);
  // date +- number is a date; anything else with a date is a plain number of days.
  bool date = (op == Op::Add && x.date != y.date) || (op == Op::Sub && x.date && !y.date);
  // Dates come first, so a date with a decimal or currency is calculated in doubles. Date minus
  // date gives a plain number of days.
  if (x.date || y.date) return DoubleResult(op, AsDoubleOperand(x), AsDoubleOperand(y), date);
  // A decimal outranks a double: the double is converted, and the result is a decimal.
  if (x.kind == Operand::kDecimal || y.kind == Operand::kDecimal) {
    TDecimal p = AsDecimalOperand(x), q = AsDecimalOperand(y);
    switch (op) {
      case Op::Add: return TVariant(p + q);
      case Op::Sub: return TVariant(p - q);
      case Op::Mul: return TVariant(p * q);
      case Op::Div:
        if (q.IsZero()) ZeroDivide();
        return TVariant(p / q);
    }
  }
  // A double outranks currency, so currency times a double is a double and no longer limited to
  // four decimals.
  if (x.kind == Operand::kDouble || y.kind == Operand::kDouble)
    return DoubleResult(op, AsDoubleOperand(x), AsDoubleOperand(y), false);
  if (x.kind == Operand::kCurrency || y.kind == Operand::kCurrency) {
    // Raw values in ten-thousandths; an integer operand scales up first for + and -.
    std::int64_t p = x.i, q = y.i, r = 0;
    bool xc = x.kind == Operand::kCurrency, yc = y.kind == Operand::kCurrency;
    switch (op) {
      case Op::Add:
      case Op::Sub:
        // Only the side that is not currency is scaled: 2 + 1.5 becomes 20000 + 15000 = 35000,
        // which is 3.5.
        if ((!xc && __builtin_mul_overflow(p, TCurrency::kScale, &p)) ||
            (!yc && __builtin_mul_overflow(q, TCurrency::kScale, &q)))
          throw EVariantOverflowError("Variant overflow");
        if (op == Op::Add ? __builtin_add_overflow(p, q, &r) : __builtin_sub_overflow(p, q, &r))
          throw EVariantOverflowError("Variant overflow");
        return TVariant(TCurrency::FromRaw(r));
      case Op::Mul:
        // Two raw values multiplied would carry the scale twice: 1.5 * 2 would be 15000 * 20000
        // instead of 30000. Decimals avoid that and also an overflow in between.
        if (xc && yc) return TVariant(CurrencyFromDecimal(AsDecimalOperand(x) * AsDecimalOperand(y)));
        // With one integer side the scale is carried once, so the raw product is already right:
        // 15000 * 2 = 30000, which is 3.
        if (__builtin_mul_overflow(p, q, &r)) throw EVariantOverflowError("Variant overflow");
        return TVariant(TCurrency::FromRaw(r));
      case Op::Div: {
        TDecimal dq = AsDecimalOperand(y);
        if (dq.IsZero()) ZeroDivide();
        // The quotient is formed as a decimal and only then brought to currency, so the scale
        // needs no correction.
        return TVariant(CurrencyFromDecimal(AsDecimalOperand(x) / dq));
      }
    }
  }
  // Both integers.
  std::int64_t r = 0;
  // A result that fits stays an integer; one that overflows leaves the switch and is calculated
  // again as a double.
  switch (op) {
    case Op::Add:
      if (!__builtin_add_overflow(x.i, y.i, &r)) return TVariant(r);
      break;
    case Op::Sub:
      if (!__builtin_sub_overflow(x.i, y.i, &r)) return TVariant(r);
      break;
    case Op::Mul:
      if (!__builtin_mul_overflow(x.i, y.i, &r)) return TVariant(r);
      break;
    // Division of integers goes to doubles even when it comes out even, so 7 / 2 is 3.5; the zero
    // test is in DoubleResult.
    case Op::Div: break;
  }
  return DoubleResult(op, static_cast<double>(x.i), static_cast<double>(y.i), false);
}

}  // namespace

TVariant VarAdd(const TVariant& a, const TVariant& b) { return Arith(Op::Add, a, b); }
TVariant VarSub(const TVariant& a, const TVariant& b) { return Arith(Op::Sub, a, b); }
TVariant VarMul(const TVariant& a, const TVariant& b) { return Arith(Op::Mul, a, b); }
TVariant VarDiv(const TVariant& a, const TVariant& b) { return Arith(Op::Div, a, b); }

TVariant VarNeg(const TVariant& a) {
  T t = a.VarType();
  // The kinds listed here keep their kind when negated; the rest go through Operand and become an
  // integer or a double.
  switch (t) {
    case T::varNull: return TVariant::Null();
    case T::varSingle: return TVariant(-a.RawSingle());
    case T::varDate: return VA::Date(-a.RawDouble());
    case T::varFMTBcd: return TVariant(-a.RawDecimal());
    case T::varCurrency:
      // The lowest 64-bit value has no positive counterpart, so negating it would overflow.
      if (a.RawInt() == INT64_MIN) throw EVariantOverflowError("Variant overflow");
      return TVariant(TCurrency::FromRaw(-a.RawInt()));
    default: break;
  }
  Operand o = OperandOf(a);
  // Text is read as a number here. A stamp also gives a plain double, because the date flag is not
  // looked at.
  if (o.kind == Operand::kDouble) return TVariant(-o.d);
  // As a double the result is 2^63, which an int64 cannot hold; as in Arith, integers move to a
  // double instead of failing.
  if (o.i == INT64_MIN) return TVariant(-static_cast<double>(o.i));
  // Currency and decimals returned above, so i is a plain integer here; True, held as -1, gives 1.
  return TVariant(static_cast<std::int64_t>(-o.i));
}

}  // namespace ox
