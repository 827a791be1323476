// Text fields: storing cuts to Size characters without splitting one; numbers and booleans
// read from the text; GUID text checked for its braced form.
#include "orvex/platform/db/StringFields.h"

#include <cctype>

#include "orvex/platform/core/Format.h"
#include "orvex/platform/core/NumberFormat.h"
#include "orvex/platform/core/Utf8.h"

namespace ox {

// Converts assigned values into the text a field stores and reads numbers and booleans back out of
// it. ToStorage applies the size limit and tags the text with the kind TextKind returns, so the
// wide class inherits the cutting and changes just the kind and the accepted types. The GUID class
// replaces ToStorage with a check of the form. The typed getters go through AsString, where a
// failed GetData gives empty text, hence false or zero.
TStringField::TStringField(TComponent* owner) : TField(owner) {
  InitDataType(TFieldType::ftString);
  InitSize(20);
}

bool TStringField::AcceptsDataType(TFieldType type) const {
  return type == TFieldType::ftString || type == TFieldType::ftFixedChar;
}

bool TStringField::FixedChar() const {
  return DataType() == TFieldType::ftFixedChar || DataType() == TFieldType::ftFixedWideChar;
}

// The choice follows TextKind, not the current data type, so the new type stays within the pair
// this class accepts.
void TStringField::SetFixedChar(bool on) {
  bool wide = TextKind() == TVarType::varUString;
  if (wide)
    SetDataType(on ? TFieldType::ftFixedWideChar : TFieldType::ftWideString);
  else
    SetDataType(on ? TFieldType::ftFixedChar : TFieldType::ftString);
}

// With Size 20, twenty two-byte characters take 40 bytes but count as 20, so they stay whole. A
// Size of zero or less means no limit.
TVariant TStringField::ToStorage(const TVariant& value) const {
  String text = value.AsString();
  // A text no longer in bytes than the size cannot be longer in characters: only longer ones
  // are counted.
  if (Size() > 0 && text.size() > static_cast<std::size_t>(Size()) &&
      Utf8Length(text) > static_cast<std::size_t>(Size()))
    text = Utf8Truncate(text, static_cast<std::size_t>(Size()));
  return TVariant::FromText(TextKind(), std::move(text));
}

String TStringField::AsString() const {
  TVariant v;
  return GetData(v) ? v.AsString() : String();
}

void TStringField::SetAsString(const String& value) { SetAsVariant(TVariant::FromText(TextKind(), value)); }

// The first character alone decides: "Yes" and "true" give true, "1" and " true" give false.
bool TStringField::AsBoolean() const {
  String s = AsString();
  if (s.empty()) return false;
  char c = s[0];
  return c == 'T' || c == 't' || c == 'Y' || c == 'y';
}

std::int32_t TStringField::AsInteger() const {
  String s = AsString();
  return s.empty() ? 0 : StrToInt(s);
}

std::int64_t TStringField::AsLargeInt() const {
  String s = AsString();
  return s.empty() ? 0 : StrToInt64(s);
}

double TStringField::AsFloat() const {
  String s = AsString();
  return s.empty() ? 0.0 : StrToFloat(s);
}

TWideStringField::TWideStringField(TComponent* owner) : TStringField(owner) {
  InitDataType(TFieldType::ftWideString);
}

bool TWideStringField::AcceptsDataType(TFieldType type) const {
  return type == TFieldType::ftWideString || type == TFieldType::ftFixedWideChar;
}

bool IsGuidText(const String& text) {
  // {8-4-4-4-12} hex digits
  static constexpr int kGroups[] = {8, 4, 4, 4, 12};
  // 32 digits, 4 hyphens and 2 braces make 38; this check also keeps the indexing below in range.
  if (text.size() != 38 || text.front() != '{' || text.back() != '}') return false;
  std::size_t pos = 1;
  for (int g = 0; g < 5; ++g) {
    for (int i = 0; i < kGroups[g]; ++i, ++pos)
      if (!std::isxdigit(static_cast<unsigned char>(text[pos]))) return false;
    // Hyphens fall at indexes 9, 14, 19 and 24; the last group has none.
    if (g < 4 && text[pos++] != '-') return false;
  }
  return pos == 37;
}

TGuidField::TGuidField(TComponent* owner) : TStringField(owner) {
  InitDataType(TFieldType::ftGuid);
  InitSize(38);
}

TVariant TGuidField::ToStorage(const TVariant& value) const {
  String text = value.AsString();
  // Empty text is stored as null instead of being rejected.
  if (text.empty()) return TVariant::Null();
  if (!IsGuidText(text))
    throw EDatabaseError(Format("'%s' is not a valid GUID value for field '%s'", {text, DisplayName()}));
  return TVariant::FromText(TVarType::varString, std::move(text));
}

}  // namespace ox
