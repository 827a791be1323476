/*
 * Turns variants into stream values and back, tagging the kinds that a bare stream value would
 * lose. ToStream gives a kind its own stream value where that is enough, and otherwise a two-item
 * list of an identifier naming the kind and a payload; an array is a list without an identifier in
 * front. FromStream looks at a list's first item to choose FromTagged or an array, and hands
 * everything else to FromScalar. A new kind or form therefore needs a change on both sides.
 */
#include "orvex/platform/core/VariantStream.h"

// Writing builds the stream value tree and hands it to the writer in one piece; reading takes
// the reader's tree apart again, so both stream forms share one mapping.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "orvex/platform/core/ComponentStream.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/Utf8.h"

namespace ox {

namespace {

using T = TVarType;

// The identifier in front is what FromStream tests to tell a tagged value from an array. ToStream
// never returns a bare identifier, so the first item of an array cannot pass for a tag.
TStreamValue Tagged(T kind, TStreamValue payload) {
  return TStreamValue::FromList({TStreamValue::FromIdent(VarTypeName(kind)), std::move(payload)});
}

TStreamValue TaggedText(T kind, const String& text) { return Tagged(kind, TStreamValue::FromWideString(text)); }

// Callers rule out finite values first, since 0 would come out here as -INF. The sign and payload
// of a NaN are dropped.
String NonFiniteText(double v) {
  if (std::isnan(v)) return "NAN";
  return v > 0 ? "INF" : "-INF";
}

bool ParseNonFinite(const String& s, double& out) {
  if (s == "NAN") out = std::nan("");
  else if (s == "INF") out = HUGE_VAL;
  else if (s == "-INF") out = -HUGE_VAL;
  else return false;
  return true;
}

template <typename Stamp>
void CheckStampParts(const Stamp& ts) {
  // Limits only from above, so a blank stamp with month and day 0 passes. The limits also keep
  // each part within the fixed digits that ParseStamp requires.
  if (ts.Month > 12 || ts.Day > 31 || ts.Hour > 23 || ts.Minute > 59 || ts.Second > 59 || ts.Fractions > 999)
    throw EWriteError("Invalid time stamp value");
}

template <typename Stamp>
String StampText(const Stamp& ts) {
  CheckStampParts(ts);
  char buf[48];
  // The sign is printed apart from the digits so that the year still pads to four: -5 gives -0005.
  // In int, -32768 can be negated without overflow.
  int n = std::snprintf(buf, sizeof buf, "%s%.4d-%.2d-%.2dT%.2d:%.2d:%.2d", ts.Year < 0 ? "-" : "",
                        std::abs(static_cast<int>(ts.Year)), ts.Month, ts.Day, ts.Hour, ts.Minute, ts.Second);
  if (ts.Fractions != 0) std::snprintf(buf + n, sizeof buf - static_cast<std::size_t>(n), ".%.3u", ts.Fractions);
  return buf;
}

// A plain stamp's microseconds follow its milliseconds as three more digits; without them the
// text is what streams have always held.
String StampText(const TSQLTimeStamp& ts) {
  // The explicit template argument picks the template above; a plain call would choose this
  // overload again and recurse without end.
  if (ts.Microseconds == 0) return StampText<TSQLTimeStamp>(ts);
  if (ts.Microseconds > 999) throw EWriteError("Invalid time stamp value");
  TSQLTimeStamp ms = ts;
  ms.Microseconds = 0;
  // Cleared so that the template adds no fraction of its own. All six digits are appended below: 5
  // ms and 40 microseconds give .005040.
  ms.Fractions = 0;
  char buf[16];
  std::snprintf(buf, sizeof buf, ".%.3u%.3u", ts.Fractions, ts.Microseconds);
  return StampText<TSQLTimeStamp>(ms) + buf;
}

String StampOffsetText(const TSQLTimeStampOffset& ts) {
  int h = ts.TimeZoneHour, m = ts.TimeZoneMinute;
  // The text has one sign for both parts, so hour and minute must not disagree. With hour 0 the
  // minute alone carries the sign: 0 and -30 give -00:30.
  if (h < -14 || h > 14 || m < -59 || m > 59 || (h < 0 && m > 0) || (h > 0 && m < 0))
    throw EWriteError("Invalid time stamp value");
  char buf[16];
  std::snprintf(buf, sizeof buf, "%c%.2d:%.2d", (h < 0 || m < 0) ? '-' : '+', std::abs(h), std::abs(m));
  return StampText(ts) + buf;
}

[[noreturn]] void BadStamp(const String& text) { throw EReadError("Invalid time stamp value '" + text + "'"); }

// Reads "YYYY-MM-DDThh:mm:ss[.zzz][+hh:mm]" (the year may carry a sign or more digits),
// checking every position; `withOffset` says whether the offset must or must not follow.
TSQLTimeStampOffset ParseStamp(const String& text, bool withOffset, int* micro = nullptr) {
  std::size_t pos = 0;
  // Reads up to maxDigits digits and moves pos past them; fewer than minDigits raises EReadError.
  // No call asks for more than five digits, so v cannot overflow.
  auto number = [&](std::size_t minDigits, std::size_t maxDigits, bool sign) {
    bool neg = false;
    if (sign && pos < text.size() && text[pos] == '-') {
      neg = true;
      ++pos;
    }
    std::size_t start = pos;
    int v = 0;
    while (pos < text.size() && pos - start < maxDigits && text[pos] >= '0' && text[pos] <= '9')
      v = v * 10 + (text[pos++] - '0');
    if (pos - start < minDigits) BadStamp(text);
    return neg ? -v : v;
  };
  auto expect = [&](char c) {
    if (pos >= text.size() || text[pos] != c) BadStamp(text);
    ++pos;
  };
  TSQLTimeStampOffset ts;
  int year = number(4, 5, true);
  expect('-');
  int month = number(2, 2, false);
  expect('-');
  int day = number(2, 2, false);
  expect('T');
  int hour = number(2, 2, false);
  expect(':');
  int minute = number(2, 2, false);
  expect(':');
  int second = number(2, 2, false);
  int msec = 0;
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    msec = number(3, 3, false);
    // Without micro, further digits stay unread and the offset or end-of-text check below rejects
    // them. When no digits follow, *micro keeps its old value, so the caller must set it first.
    if (micro && pos < text.size() && text[pos] >= '0' && text[pos] <= '9') *micro = number(3, 3, false);
  }
  int tzh = 0, tzm = 0;
  if (withOffset) {
    if (pos >= text.size() || (text[pos] != '+' && text[pos] != '-')) BadStamp(text);
    bool neg = text[pos++] == '-';
    tzh = number(2, 2, false);
    expect(':');
    tzm = number(2, 2, false);
    if (tzh > 14 || tzm > 59) BadStamp(text);
    if (neg) {
      tzh = -tzh;
      tzm = -tzm;
    }
  }
  if (pos != text.size()) BadStamp(text);
  // Five digits can spell a year beyond 16 bits, so the range is checked before the narrowing
  // casts. Month and day 0 are accepted, as in writing.
  if (year < -32768 || year > 32767 || month > 12 || day > 31 || hour > 23 || minute > 59 || second > 59)
    BadStamp(text);
  ts.Year = static_cast<std::int16_t>(year);
  ts.Month = static_cast<std::uint16_t>(month);
  ts.Day = static_cast<std::uint16_t>(day);
  ts.Hour = static_cast<std::uint16_t>(hour);
  ts.Minute = static_cast<std::uint16_t>(minute);
  ts.Second = static_cast<std::uint16_t>(second);
  ts.Fractions = static_cast<std::uint32_t>(msec);
  ts.TimeZoneHour = static_cast<std::int16_t>(tzh);
  ts.TimeZoneMinute = static_cast<std::int16_t>(tzm);
  return ts;
}

// depth counts the arrays around v, from 0 for the outermost value, so nesting past
// kMaxStreamNesting raises EWriteError instead of recursing further.
TStreamValue ToStream(const TVariant& v, int depth) {
  if (depth > kMaxStreamNesting) throw EWriteError("Variant arrays are nested too deeply to be written");
  // VarType reports a reference to a dead object as varNull. Live references are written as null
  // too, so a reference never reads back as one.
  T kind = v.VarType();
  switch (kind) {
    case T::varEmpty: return TStreamValue::Nil();
    case T::varNull:
    case T::varUnknown:
    case T::varDispatch: return TStreamValue::Null();
    case T::varBoolean: return TStreamValue::FromBoolean(v.RawInt() != 0);
    // Only varInteger goes as a bare integer, because FromScalar makes a bare 5 a varInteger. The
    // other widths and error codes carry a tag; without it an Int64 holding 5 would come back as
    // varInteger.
    case T::varInteger: return TStreamValue::FromInteger(v.RawInt());
    case T::varShortInt:
    case T::varSmallint:
    case T::varByte:
    case T::varWord:
    case T::varLongWord:
    case T::varInt64:
    case T::varError: return Tagged(kind, TStreamValue::FromInteger(v.RawInt()));
    // Sent as decimal text because a stream integer is a signed 64-bit value and cannot hold the
    // upper half of this range.
    case T::varUInt64: return TaggedText(kind, std::to_string(v.RawUInt()));
    case T::varDouble:
      if (!std::isfinite(v.RawDouble())) return TaggedText(kind, NonFiniteText(v.RawDouble()));
      return TStreamValue::FromFloat(v.RawDouble());
    case T::varSingle:
      if (!std::isfinite(v.RawSingle())) return TaggedText(kind, NonFiniteText(v.RawSingle()));
      return TStreamValue::FromSingle(v.RawSingle());
    case T::varDate:
      if (!std::isfinite(v.RawDouble())) return TaggedText(kind, NonFiniteText(v.RawDouble()));
      return TStreamValue::FromDate(v.RawDouble());
    case T::varCurrency: return TStreamValue::FromCurrency(TCurrency::FromRaw(v.RawInt()));
    case T::varFMTBcd: return TaggedText(kind, v.RawDecimal().ToString());
    case T::varUString:
    case T::varString:
    case T::varOleStr:
      // Bytes that are not UTF-8 go as a binary payload: no text item may carry them.
      if (!IsValidUtf8(*v.TextPtr()))
        return Tagged(kind, TStreamValue::FromBinary(TBytes(v.TextPtr()->begin(), v.TextPtr()->end())));
      if (kind == T::varUString) return TStreamValue::FromString(*v.TextPtr());
      return TaggedText(kind, *v.TextPtr());
    case T::varBytes: return TStreamValue::FromBinary(v.AsBytes());
    case T::varSQLTimeStamp: return TaggedText(kind, StampText(v.RawSQLTimeStamp()));
    case T::varSQLTimeStampOffset: return TaggedText(kind, StampOffsetText(v.RawSQLTimeStampOffset()));
    case T::varArray: {
      std::vector<TStreamValue> items;
      items.reserve(v.ArrayItems().size());
      for (const TVariant& item : v.ArrayItems()) items.push_back(ToStream(item, depth + 1));
      return TStreamValue::FromList(std::move(items));
    }
  }
  throw EWriteError(String("Variants of type ") + VarTypeName(kind) + " cannot be written");
}

[[noreturn]] void BadValue(const String& what) { throw EReadError("Invalid variant value: " + what); }

// Checks the range before any narrowing, so 300 tagged as Byte raises EReadError naming the kind
// instead of wrapping.
std::int64_t PayloadInteger(const TStreamValue& p, std::int64_t lo, std::int64_t hi, const String& kind) {
  if (!p.IsInteger()) BadValue(kind + " needs an integer");
  if (p.Integer < lo || p.Integer > hi) BadValue(std::to_string(p.Integer) + " does not fit " + kind);
  return p.Integer;
}

const String& PayloadText(const TStreamValue& p, const String& kind) {
  if (!p.IsText()) BadValue(kind + " needs a text");
  return p.Text;
}

// Expects a list that starts with an identifier, as FromStream has checked. The names compared
// here must equal what VarTypeName returns, since Tagged writes that; changing one side alone
// makes written values unreadable.
TVariant FromTagged(const TStreamValue& list) {
  const String& name = list.List[0].Text;
  if (list.List.size() != 2) BadValue("the tagged value " + name + " needs exactly one item");
  const TStreamValue& p = list.List[1];
  auto castInt = [&](T kind, std::int64_t lo, std::int64_t hi) {
    return VarAsType(TVariant(PayloadInteger(p, lo, hi, name)), kind);
  };
  if (name == "ShortInt") return castInt(T::varShortInt, INT8_MIN, INT8_MAX);
  if (name == "Smallint") return castInt(T::varSmallint, INT16_MIN, INT16_MAX);
  if (name == "Byte") return castInt(T::varByte, 0, UINT8_MAX);
  if (name == "Word") return castInt(T::varWord, 0, UINT16_MAX);
  if (name == "LongWord") return castInt(T::varLongWord, 0, UINT32_MAX);
  if (name == "Int64") return TVariant(PayloadInteger(p, INT64_MIN, INT64_MAX, name));
  if (name == "Error") return TVariant::FromError(static_cast<std::int32_t>(PayloadInteger(p, INT32_MIN, INT32_MAX, name)));
  if (name == "UInt64") {
    const String& s = PayloadText(p, name);
    std::uint64_t u = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), u);
    // The end pointer must reach the end of the text, which rejects 12a; a minus sign or a value
    // over 64 bits already fails in from_chars.
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) BadValue("'" + s + "' is not a UInt64");
    return TVariant(u);
  }
  if (name == "Double" || name == "Single" || name == "Date") {
    double d = 0;
    // Only NAN, INF and -INF are valid here. Finite numbers travel untagged, so a tagged text of
    // 1.5 is refused.
    if (!ParseNonFinite(PayloadText(p, name), d)) BadValue("'" + p.Text + "' is not a special " + name);
    if (name == "Single") return TVariant(static_cast<float>(d));
    return name == "Date" ? TVariant::FromDateTime(d) : TVariant(d);
  }
  if (name == "FMTBcd") {
    auto d = TDecimal::TryParse(PayloadText(p, name));
    if (!d) BadValue("'" + p.Text + "' is not a decimal");
    return TVariant(*d);
  }
  for (T kind : {T::varString, T::varUString, T::varOleStr}) {
    if (name != VarTypeName(kind)) continue;
    if (p.Type == TValueType::vaBinary) return TVariant::FromText(kind, String(p.Binary.begin(), p.Binary.end()));
    return TVariant::FromText(kind, PayloadText(p, name));
  }
  if (name == "SQLTimeStamp") {
    int micro = 0;
    TSQLTimeStampOffset ts = ParseStamp(PayloadText(p, name), false, &micro);
    return TVariant(TSQLTimeStamp{ts.Year, ts.Month, ts.Day, ts.Hour, ts.Minute, ts.Second, ts.Fractions,
                                  static_cast<std::uint16_t>(micro)});
  }
  if (name == "SQLTimeStampOffset") return TVariant(ParseStamp(PayloadText(p, name), true));
  BadValue("unknown kind " + name);
}

// Values without parts; texts and byte arrays come as views, so the reader's buffer goes
// straight into the variant.
TVariant FromScalar(const TStreamScalar& v) {
  switch (v.Type) {
    case TValueType::vaNil: return TVariant();
    case TValueType::vaNull: return TVariant::Null();
    case TValueType::vaFalse: return TVariant(false);
    case TValueType::vaTrue: return TVariant(true);
    case TValueType::vaInt8:
    case TValueType::vaInt16:
    case TValueType::vaInt32:
      return TVariant(static_cast<std::int32_t>(v.Integer));
    case TValueType::vaInt64:
      // The value decides the kind, not the width used in the stream: 5 becomes varInteger,
      // 3000000000 stays varInt64.
      if (v.Integer >= INT32_MIN && v.Integer <= INT32_MAX) return TVariant(static_cast<std::int32_t>(v.Integer));
      return TVariant(v.Integer);
    case TValueType::vaExtended: return TVariant(v.Float);
    case TValueType::vaSingle: return TVariant(static_cast<float>(v.Float));
    case TValueType::vaDate: return TVariant::FromDateTime(v.Float);
    case TValueType::vaCurrency: return TVariant(v.Currency);
    case TValueType::vaString:
    case TValueType::vaWString:
    case TValueType::vaUTF8String: return TVariant(String(v.Bytes));
    case TValueType::vaBinary: return TVariant::FromBytes(TBytes(v.Bytes.begin(), v.Bytes.end()));
    default: BadValue(String("a variant cannot be read from ") + ValueTypeName(v.Type));
  }
}

TVariant FromStream(const TStreamValue& v) {
  if (v.Type == TValueType::vaList) {
    // An empty list is an empty array, so emptiness is tested before looking at the first item.
    if (!v.List.empty() && v.List[0].Type == TValueType::vaIdent) return FromTagged(v);
    std::vector<TVariant> items;
    items.reserve(v.List.size());
    for (const TStreamValue& item : v.List) items.push_back(FromStream(item));
    return TVariant::FromArray(std::move(items));
  }
  TStreamScalar scalar;
  scalar.Type = v.Type;
  scalar.Integer = v.Integer;
  scalar.Float = v.Float;
  scalar.Currency = v.Currency;
  // Bytes only points into v, so it must be used while v lives; FromScalar copies it into the
  // variant before returning.
  scalar.Bytes = v.Type == TValueType::vaBinary
                     ? std::string_view(reinterpret_cast<const char*>(v.Binary.data()), v.Binary.size())
                     : std::string_view(v.Text);
  return FromScalar(scalar);
}

}  // namespace

TStreamValue VariantToStreamValue(const TVariant& value) { return ToStream(value, 0); }
TVariant StreamValueToVariant(const TStreamValue& value) { return FromStream(value); }
TVariant StreamScalarToVariant(const TStreamScalar& value) { return FromScalar(value); }

// The whole tree is built before the writer is called, so a value that ToStream refuses raises
// EWriteError with nothing of it written.
void WriteVariant(TWriter& writer, const TVariant& value) { writer.WriteValue(ToStream(value, 0)); }
TVariant ReadVariant(TReader& reader) {
  TStreamScalar scalar;
  // Values without parts skip the tree. When ReadScalar returns false, ReadValue takes over the
  // same value, which relies on ReadScalar not having consumed any of it.
  if (reader.ReadScalar(scalar)) return FromScalar(scalar);
  return FromStream(reader.ReadValue());
}

}  // namespace ox
