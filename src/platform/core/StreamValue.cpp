// Builders, comparison and look-ups of the stream value model (StreamValue.h).
#include "orvex/platform/core/StreamValue.h"

#include <cstring>
#include <limits>

namespace ox {

namespace {

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool EqualsNoCase(const String& a, const String& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

TStreamValue Make(TValueType type) {
  TStreamValue v;
  v.Type = type;
  return v;
}

}  // namespace

const char* ValueTypeName(TValueType type) {
  switch (type) {
    case TValueType::vaNull: return "vaNull";
    case TValueType::vaList: return "vaList";
    case TValueType::vaInt8: return "vaInt8";
    case TValueType::vaInt16: return "vaInt16";
    case TValueType::vaInt32: return "vaInt32";
    case TValueType::vaInt64: return "vaInt64";
    case TValueType::vaExtended: return "vaExtended";
    case TValueType::vaSingle: return "vaSingle";
    case TValueType::vaCurrency: return "vaCurrency";
    case TValueType::vaDate: return "vaDate";
    case TValueType::vaString: return "vaString";
    case TValueType::vaWString: return "vaWString";
    case TValueType::vaUTF8String: return "vaUTF8String";
    case TValueType::vaIdent: return "vaIdent";
    case TValueType::vaFalse: return "vaFalse";
    case TValueType::vaTrue: return "vaTrue";
    case TValueType::vaBinary: return "vaBinary";
    case TValueType::vaSet: return "vaSet";
    case TValueType::vaNil: return "vaNil";
    case TValueType::vaCollection: return "vaCollection";
  }
  return "?";
}

TValueType SmallestIntType(std::int64_t value) {
  if (value >= std::numeric_limits<std::int8_t>::min() && value <= std::numeric_limits<std::int8_t>::max())
    return TValueType::vaInt8;
  if (value >= std::numeric_limits<std::int16_t>::min() && value <= std::numeric_limits<std::int16_t>::max())
    return TValueType::vaInt16;
  if (value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max())
    return TValueType::vaInt32;
  return TValueType::vaInt64;
}

TValueType CanonicalStringType(const String& text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return TValueType::vaWString;
  return TValueType::vaString;
}

TStreamValue TStreamValue::Null() { return Make(TValueType::vaNull); }
TStreamValue TStreamValue::Nil() { return Make(TValueType::vaNil); }

TStreamValue TStreamValue::FromInteger(std::int64_t value) {
  TStreamValue v = Make(SmallestIntType(value));
  v.Integer = value;
  return v;
}

TStreamValue TStreamValue::FromFloat(double value) {
  TStreamValue v = Make(TValueType::vaExtended);
  v.Float = value;
  return v;
}

TStreamValue TStreamValue::FromSingle(float value) {
  TStreamValue v = Make(TValueType::vaSingle);
  v.Float = value;
  return v;
}

TStreamValue TStreamValue::FromCurrency(TCurrency value) {
  TStreamValue v = Make(TValueType::vaCurrency);
  v.Currency = value;
  return v;
}

TStreamValue TStreamValue::FromDate(TDateTime value) {
  TStreamValue v = Make(TValueType::vaDate);
  v.Float = value;
  return v;
}

TStreamValue TStreamValue::FromString(const String& text) {
  TStreamValue v = Make(CanonicalStringType(text));
  v.Text = text;
  return v;
}

TStreamValue TStreamValue::FromWideString(const String& text) {
  TStreamValue v = Make(TValueType::vaWString);
  v.Text = text;
  return v;
}

TStreamValue TStreamValue::FromIdent(const String& ident) {
  TStreamValue v = Make(TValueType::vaIdent);
  v.Text = ident;
  return v;
}

TStreamValue TStreamValue::FromBoolean(bool value) { return Make(value ? TValueType::vaTrue : TValueType::vaFalse); }

TStreamValue TStreamValue::FromSet(std::vector<String> members) {
  TStreamValue v = Make(TValueType::vaSet);
  v.Set = std::move(members);
  return v;
}

TStreamValue TStreamValue::FromBinary(TBytes bytes) {
  TStreamValue v = Make(TValueType::vaBinary);
  v.Binary = std::move(bytes);
  return v;
}

TStreamValue TStreamValue::FromList(std::vector<TStreamValue> values) {
  TStreamValue v = Make(TValueType::vaList);
  v.List = std::move(values);
  return v;
}

TStreamValue TStreamValue::FromItems(std::vector<TStreamItem> items) {
  TStreamValue v = Make(TValueType::vaCollection);
  v.Items = std::move(items);
  return v;
}

bool TStreamValue::operator==(const TStreamValue& other) const {
  if (Type != other.Type) return false;
  switch (Type) {
    case TValueType::vaNull:
    case TValueType::vaNil:
    case TValueType::vaFalse:
    case TValueType::vaTrue: return true;
    case TValueType::vaInt8:
    case TValueType::vaInt16:
    case TValueType::vaInt32:
    case TValueType::vaInt64: return Integer == other.Integer;
    case TValueType::vaExtended:
    case TValueType::vaSingle:
    case TValueType::vaDate: return SameBits(Float, other.Float);
    case TValueType::vaCurrency: return Currency == other.Currency;
    case TValueType::vaString:
    case TValueType::vaWString:
    case TValueType::vaUTF8String:
    case TValueType::vaIdent: return Text == other.Text;
    case TValueType::vaSet: return Set == other.Set;
    case TValueType::vaBinary: return Binary == other.Binary;
    case TValueType::vaList: return List == other.List;
    case TValueType::vaCollection: return Items == other.Items;
  }
  return false;
}

bool TStreamItem::operator==(const TStreamItem& other) const {
  return Index == other.Index && Properties == other.Properties;
}

bool TStreamObject::operator==(const TStreamObject& other) const {
  return Name == other.Name && ClassName == other.ClassName && Inherited == other.Inherited &&
         Inline == other.Inline && Properties == other.Properties && Children == other.Children;
}

const TStreamValue* TStreamObject::FindProperty(const String& name) const {
  for (const auto& [key, value] : Properties)
    if (key == name) return &value;
  return nullptr;
}

const TStreamObject* TStreamObject::FindChild(const String& name) const {
  for (const auto& child : Children)
    if (EqualsNoCase(child.Name, name)) return &child;
  return nullptr;
}

}  // namespace ox
