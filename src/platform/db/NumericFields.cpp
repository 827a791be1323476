// Numeric fields: conversion into each kind with range and precision checks, parsing of typed
// text, and display/edit text through the field's formats.
#include "orvex/platform/db/NumericFields.h"

#include <cmath>
#include <limits>

#include "orvex/platform/core/Format.h"
#include "orvex/platform/core/FormatSettings.h"
#include "orvex/platform/core/NumberFormat.h"

namespace ox {

namespace {

bool IsBlankText(const String& s) { return s.find_first_not_of(" \t\r\n") == String::npos; }

// Blank text given as a value clears a numeric field, as typing nothing does.
bool IsBlankVariantText(const TVariant& v) { return v.IsText() && IsBlankText(*v.TextPtr()); }

// A format string without its thousands separators (commas outside quoted literals).
String WithoutThousands(const String& format) {
  String out;
  char quote = 0;
  for (char c : format) {
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == ',') {
      continue;
    }
    out += c;
  }
  return out;
}

char DecimalChar() {
  const String& sep = FormatSettings().DecimalSeparator;
  return sep.size() == 1 ? sep[0] : '.';
}

[[noreturn]] void InvalidText(const char* kind, const String& text, const TField* field) {
  throw EDatabaseError(Format(String("'%s' is not a valid ") + kind + " value for field '%s'", {text, field->DisplayName()}));
}

// Integer text, or number text with an integral value: edit text made with a display format
// that shows decimals must read back.
bool TryIntegerText(const String& text, std::int64_t& out) {
  if (TryStrToInt64(text, out)) return true;
  double d = 0;
  if (!TryStrToFloat(text, d) || !std::isfinite(d) || d != std::trunc(d) || d >= 9.2e18 || d <= -9.2e18)
    return false;
  out = static_cast<std::int64_t>(d);
  return true;
}

}  // namespace

// ---- TNumericField ----

TNumericField::TNumericField(TComponent* owner) : TField(owner) { SetAlignment(TAlignment::taRightJustify); }

void TNumericField::SetDisplayFormat(const String& format) {
  if (format == displayFormat_) return;
  displayFormat_ = format;
  LayoutChanged();
}

void TNumericField::SetEditFormat(const String& format) { editFormat_ = format; }

String TNumericField::TextFormat(bool displayText) const {
  if (displayText) return displayFormat_;
  return editFormat_.empty() ? WithoutThousands(displayFormat_) : editFormat_;
}

// ---- integers ----

TIntegerField::TIntegerField(TComponent* owner)
    : TIntegerField(owner, TFieldType::ftInteger, std::numeric_limits<std::int32_t>::min(),
                    std::numeric_limits<std::int32_t>::max()) {}

TIntegerField::TIntegerField(TComponent* owner, TFieldType type, std::int64_t minRange, std::int64_t maxRange)
    : TNumericField(owner), ownType_(type), minRange_(minRange), maxRange_(maxRange) {
  InitDataType(type);
}

void TIntegerField::CheckRange(std::int64_t v) const {
  bool custom = minValue_ != 0 || maxValue_ != 0;
  std::int64_t lo = custom ? minValue_ : minRange_;
  std::int64_t hi = custom ? maxValue_ : maxRange_;
  // The type's width holds even when custom limits are wider.
  if (v < lo || v > hi || v < minRange_ || v > maxRange_) RangeError(IntToStr(v), IntToStr(lo), IntToStr(hi));
}

std::int64_t TIntegerField::ToInt64(const TVariant& value) const {
  if (value.IsText()) {
    std::int64_t v = 0;
    if (!TryIntegerText(value.AsString(), v)) InvalidText("integer", value.AsString(), this);
    return v;
  }
  if (value.IsFloat() || value.VarType() == TVarType::varDate) {
    double d = value.AsDouble();
    if (!std::isfinite(d) || d >= 9.2e18 || d <= -9.2e18)
      RangeError(FloatToStr(d), IntToStr(minRange_), IntToStr(maxRange_));
    return static_cast<std::int64_t>(std::llround(d));
  }
  try {
    return value.AsInt64();
  } catch (const EVariantOverflowError&) {
    RangeError(value.AsString(), IntToStr(minRange_), IntToStr(maxRange_));
  }
}

TVariant TIntegerField::ToStorage(const TVariant& value) const {
  if (IsBlankVariantText(value)) return TVariant::Null();
  std::int64_t v = ToInt64(value);
  CheckRange(v);
  switch (ownType_) {
    case TFieldType::ftSmallint:
      return TVariant(static_cast<std::int16_t>(v));
    case TFieldType::ftShortint:
      return TVariant(static_cast<std::int8_t>(v));
    case TFieldType::ftByte:
      return TVariant(static_cast<std::uint8_t>(v));
    case TFieldType::ftWord:
      return TVariant(static_cast<std::uint16_t>(v));
    case TFieldType::ftLongWord:
      return TVariant(static_cast<std::uint32_t>(v));
    default:
      return TVariant(static_cast<std::int32_t>(v));
  }
}

String TIntegerField::AsString() const {
  TVariant v;
  return GetData(v) ? IntToStr(v.AsInt64()) : String();
}

void TIntegerField::SetAsString(const String& value) {
  if (IsBlankText(value)) {
    Clear();
    return;
  }
  std::int64_t v = 0;
  if (!TryIntegerText(value, v)) InvalidText("integer", value, this);
  SetAsLargeInt(v);
}

void TIntegerField::GetText(String& text, bool displayText) const {
  TVariant v;
  if (!GetData(v)) {
    text.clear();
    return;
  }
  String format = TextFormat(displayText);
  text = format.empty() ? IntToStr(v.AsInt64()) : FormatFloat(format, static_cast<double>(v.AsInt64()));
}

int TIntegerField::DefaultWidth() const {
  switch (ownType_) {
    case TFieldType::ftSmallint:
      return 6;
    case TFieldType::ftShortint:
      return 4;
    case TFieldType::ftByte:
      return 3;
    case TFieldType::ftWord:
      return 5;
    case TFieldType::ftLongWord:
      return 10;
    default:
      return 11;
  }
}

TSmallintField::TSmallintField(TComponent* owner) : TIntegerField(owner, TFieldType::ftSmallint, -32768, 32767) {}
TShortintField::TShortintField(TComponent* owner) : TIntegerField(owner, TFieldType::ftShortint, -128, 127) {}
TByteField::TByteField(TComponent* owner) : TIntegerField(owner, TFieldType::ftByte, 0, 255) {}
TWordField::TWordField(TComponent* owner) : TIntegerField(owner, TFieldType::ftWord, 0, 65535) {}
TLongWordField::TLongWordField(TComponent* owner)
    : TIntegerField(owner, TFieldType::ftLongWord, 0, std::numeric_limits<std::uint32_t>::max()) {}
TAutoIncField::TAutoIncField(TComponent* owner)
    : TIntegerField(owner, TFieldType::ftAutoInc, std::numeric_limits<std::int32_t>::min(),
                    std::numeric_limits<std::int32_t>::max()) {}

// ---- TLargeintField ----

TLargeintField::TLargeintField(TComponent* owner) : TNumericField(owner) { InitDataType(TFieldType::ftLargeint); }

TVariant TLargeintField::ToStorage(const TVariant& value) const {
  if (IsBlankVariantText(value)) return TVariant::Null();
  std::int64_t v = 0;
  if (value.IsText()) {
    if (!TryIntegerText(value.AsString(), v)) InvalidText("integer", value.AsString(), this);
  } else if (value.IsFloat()) {
    double d = value.AsDouble();
    if (!std::isfinite(d) || d >= 9.2233720368547758e18 || d < -9.2233720368547758e18)
      RangeError(FloatToStr(d), IntToStr(std::numeric_limits<std::int64_t>::min()),
                 IntToStr(std::numeric_limits<std::int64_t>::max()));
    v = static_cast<std::int64_t>(std::llround(d));
  } else {
    try {
      v = value.AsInt64();
    } catch (const EVariantOverflowError&) {
      RangeError(value.AsString(), IntToStr(std::numeric_limits<std::int64_t>::min()),
                 IntToStr(std::numeric_limits<std::int64_t>::max()));
    }
  }
  if ((minValue_ != 0 || maxValue_ != 0) && (v < minValue_ || v > maxValue_))
    RangeError(IntToStr(v), IntToStr(minValue_), IntToStr(maxValue_));
  return TVariant(static_cast<long long>(v));
}

String TLargeintField::AsString() const {
  TVariant v;
  return GetData(v) ? IntToStr(v.AsInt64()) : String();
}

void TLargeintField::SetAsString(const String& value) {
  if (IsBlankText(value)) {
    Clear();
    return;
  }
  std::int64_t v = 0;
  if (!TryIntegerText(value, v)) InvalidText("integer", value, this);
  SetAsLargeInt(v);
}

void TLargeintField::GetText(String& text, bool displayText) const {
  TVariant v;
  if (!GetData(v)) {
    text.clear();
    return;
  }
  String format = TextFormat(displayText);
  text = format.empty() ? IntToStr(v.AsInt64()) : FormatFloat(format, static_cast<double>(v.AsInt64()));
}

// ---- floating point ----

TFloatField::TFloatField(TComponent* owner) : TFloatField(owner, TFieldType::ftFloat) {}

TFloatField::TFloatField(TComponent* owner, TFieldType type) : TNumericField(owner), ownType_(type) {
  InitDataType(type);
}

void TFloatField::SetPrecision(int precision) {
  precision_ = precision < 2 ? 2 : (precision > 15 ? 15 : precision);
}

TVariant TFloatField::ToStorage(const TVariant& value) const {
  if (IsBlankVariantText(value)) return TVariant::Null();
  double d = 0;
  if (value.IsText()) {
    if (!TryStrToFloat(value.AsString(), d)) InvalidText("floating point", value.AsString(), this);
  } else {
    d = value.AsDouble();
  }
  if ((minValue_ != 0 || maxValue_ != 0) && (d < minValue_ || d > maxValue_))
    RangeError(FloatToStr(d), FloatToStr(minValue_), FloatToStr(maxValue_));
  return TVariant(d);
}

String TFloatField::AsString() const {
  TVariant v;
  return GetData(v) ? FloatToStr(v.AsDouble()) : String();
}

void TFloatField::SetAsString(const String& value) {
  if (IsBlankText(value)) {
    Clear();
    return;
  }
  double d = 0;
  if (!TryStrToFloat(value, d)) InvalidText("floating point", value, this);
  SetAsFloat(d);
}

void TFloatField::GetText(String& text, bool displayText) const {
  TVariant v;
  if (!GetData(v)) {
    text.clear();
    return;
  }
  double d = v.AsDouble();
  String format = TextFormat(displayText);
  if (!format.empty()) {
    text = FormatFloat(format, d);
  } else if (currency_) {
    text = FloatToStrF(d, displayText ? TFloatFormat::ffCurrency : TFloatFormat::ffFixed, precision_,
                       FormatSettings().CurrencyDecimals);
  } else {
    text = FloatToStrF(d, TFloatFormat::ffGeneral, precision_, 0);
  }
}

TCurrencyField::TCurrencyField(TComponent* owner) : TFloatField(owner, TFieldType::ftCurrency) { SetCurrency(true); }

TVariant TCurrencyField::ToStorage(const TVariant& value) const {
  TCurrency c;
  switch (value.VarType()) {
    case TVarType::varCurrency:
    case TVarType::varFMTBcd:
    case TVarType::varSmallint:
    case TVarType::varInteger:
    case TVarType::varShortInt:
    case TVarType::varByte:
    case TVarType::varWord:
    case TVarType::varLongWord:
    case TVarType::varInt64:
    case TVarType::varUInt64: c = value.AsCurrency(); break;
    case TVarType::varString:
    case TVarType::varUString:
    case TVarType::varOleStr:
      // Text in the form a currency is typed takes its digits; anything else (blank, exponents
      // beyond the range) is the floating-point field's to judge.
      if (!TryStrToCurr(*value.TextPtr(), c, FormatSettings())) return TFloatField::ToStorage(value);
      break;
    default: return TFloatField::ToStorage(value);
  }
  if ((MinValue() != 0 || MaxValue() != 0) && (c.ToDouble() < MinValue() || c.ToDouble() > MaxValue()))
    RangeError(CurrToStr(c), FloatToStr(MinValue()), FloatToStr(MaxValue()));
  return TVariant(c);
}

void TCurrencyField::SetAsString(const String& value) {
  TCurrency c;
  if (TryStrToCurr(value, c, FormatSettings()))
    SetAsCurrency(c);
  else
    TFloatField::SetAsString(value);
}

TExtendedField::TExtendedField(TComponent* owner) : TFloatField(owner, TFieldType::ftExtended) {}

TSingleField::TSingleField(TComponent* owner) : TFloatField(owner, TFieldType::ftSingle) { SetPrecision(7); }

TVariant TSingleField::ToStorage(const TVariant& value) const {
  TVariant d = TFloatField::ToStorage(value);
  return d.IsNull() ? d : TVariant(static_cast<float>(d.AsDouble()));
}

// ---- TBCDField ----

TBCDField::TBCDField(TComponent* owner) : TNumericField(owner) {
  InitDataType(TFieldType::ftBCD);
  InitSize(4);
}

void TBCDField::SetPrecision(int precision) { precision_ = precision < 0 ? 0 : (precision > 32 ? 32 : precision); }

TVariant TBCDField::ToStorage(const TVariant& value) const {
  if (IsBlankVariantText(value)) return TVariant::Null();
  TCurrency c;
  if (value.IsText()) {
    if (!TryStrToCurr(value.AsString(), c)) InvalidText("floating point", value.AsString(), this);
  } else {
    try {
      c = value.AsCurrency();
    } catch (const EVariantOverflowError&) {
      throw EDatabaseError("BCD overflow");
    } catch (const EOverflow&) {
      throw EDatabaseError("BCD overflow");
    }
  }
  int scale = Size() < 0 ? 0 : (Size() > 4 ? 4 : Size());
  if (scale < 4) {
    std::int64_t factor = 1;
    for (int i = scale; i < 4; ++i) factor *= 10;
    std::int64_t q = c.Value / factor, r = c.Value % factor;
    if ((r < 0 ? -r : r) * 2 >= factor) q += c.Value < 0 ? -1 : 1;
    c.Value = q * factor;
  }
  int intDigits = precision_ - scale;
  if (precision_ > 0 && intDigits < 15) {
    std::int64_t limit = TCurrency::kScale;
    for (int i = 0; i < intDigits; ++i) limit *= 10;
    if (c.Value >= limit || c.Value <= -limit) throw EDatabaseError("BCD overflow");
  }
  if ((minValue_.Value != 0 || maxValue_.Value != 0) && (c < minValue_ || c > maxValue_))
    RangeError(CurrToStr(c), CurrToStr(minValue_), CurrToStr(maxValue_));
  return TVariant(c);
}

String TBCDField::AsString() const {
  TVariant v;
  return GetData(v) ? CurrToStr(v.AsCurrency()) : String();
}

void TBCDField::SetAsString(const String& value) {
  if (IsBlankText(value)) {
    Clear();
    return;
  }
  TCurrency c;
  if (!TryStrToCurr(value, c)) InvalidText("floating point", value, this);
  SetAsCurrency(c);
}

void TBCDField::GetText(String& text, bool displayText) const {
  TVariant v;
  if (!GetData(v)) {
    text.clear();
    return;
  }
  TCurrency c = v.AsCurrency();
  String format = TextFormat(displayText);
  if (!format.empty())
    text = FormatCurr(format, c);
  else if (currency_)
    text = CurrToStrF(c, displayText ? TFloatFormat::ffCurrency : TFloatFormat::ffFixed, FormatSettings().CurrencyDecimals);
  else
    text = CurrToStr(c);
}

// ---- TFMTBCDField ----

TFMTBCDField::TFMTBCDField(TComponent* owner) : TNumericField(owner) {
  InitDataType(TFieldType::ftFMTBcd);
  InitSize(8);
}

void TFMTBCDField::SetPrecision(int precision) {
  precision_ = precision < 0 ? 0 : (precision > TDecimal::kMaxPrecision ? TDecimal::kMaxPrecision : precision);
}

void TFMTBCDField::SetMinValue(const String& value) {
  if (!value.empty() && !TDecimal::TryParse(value)) InvalidText("BCD", value, this);
  minValue_ = value;
}

void TFMTBCDField::SetMaxValue(const String& value) {
  if (!value.empty() && !TDecimal::TryParse(value)) InvalidText("BCD", value, this);
  maxValue_ = value;
}

TVariant TFMTBCDField::ToStorage(const TVariant& value) const {
  if (IsBlankVariantText(value)) return TVariant::Null();
  TDecimal d;
  if (value.IsText()) {
    auto parsed = TDecimal::TryParse(value.AsString(), DecimalChar());
    if (!parsed) InvalidText("BCD", value.AsString(), this);
    d = *parsed;
  } else {
    try {
      d = value.AsDecimal();
    } catch (const EOverflow&) {
      throw EDatabaseError("BCD overflow");
    } catch (const EVariantOverflowError&) {
      throw EDatabaseError("BCD overflow");
    }
  }
  int scale = Size() < 0 ? 0 : (Size() > TDecimal::kMaxScale ? TDecimal::kMaxScale : Size());
  if (d.Scale() > scale) d = d.Round(scale);
  if (precision_ > 0 && d.Precision() - d.Scale() > precision_ - scale) throw EDatabaseError("BCD overflow");
  if (!minValue_.empty() || !maxValue_.empty()) {
    TDecimal lo = minValue_.empty() ? d : TDecimal::Parse(minValue_);
    TDecimal hi = maxValue_.empty() ? d : TDecimal::Parse(maxValue_);
    if (d < lo || d > hi) RangeError(d.ToString(), minValue_, maxValue_);
  }
  return TVariant(d);
}

String TFMTBCDField::AsString() const {
  TVariant v;
  return GetData(v) ? v.AsDecimal().ToString(DecimalChar()) : String();
}

void TFMTBCDField::SetAsString(const String& value) {
  if (IsBlankText(value)) {
    Clear();
    return;
  }
  auto parsed = TDecimal::TryParse(value, DecimalChar());
  if (!parsed) InvalidText("BCD", value, this);
  SetAsBCD(*parsed);
}

void TFMTBCDField::GetText(String& text, bool displayText) const {
  TVariant v;
  if (!GetData(v)) {
    text.clear();
    return;
  }
  TDecimal d = v.AsDecimal();
  String format = TextFormat(displayText);
  if (!format.empty())
    text = FormatFloat(format, d.ToDouble());
  else if (currency_)
    text = FloatToStrF(d.ToDouble(), displayText ? TFloatFormat::ffCurrency : TFloatFormat::ffFixed, 18,
                       FormatSettings().CurrencyDecimals);
  else
    text = d.ToString(DecimalChar());
}

}  // namespace ox
