// Text fields: TStringField (ftString, ftFixedChar), TWideStringField (ftWideString,
// ftFixedWideChar) and TGuidField (ftGuid). Size counts characters (code points); a longer
// value is cut to Size characters when stored, never splitting a character.
#pragma once
#include "orvex/platform/db/Field.h"

namespace ox {

class TStringField : public TField {
 public:
  OX_CLASS_NAME(TStringField)
  explicit TStringField(TComponent* owner = nullptr);

  // Fixed-width text (ftFixedChar / ftFixedWideChar) instead of variable-width.
  bool FixedChar() const;
  void SetFixedChar(bool on);

  String AsString() const override;
  void SetAsString(const String& value) override;
  bool AsBoolean() const override;
  std::int32_t AsInteger() const override;
  std::int64_t AsLargeInt() const override;
  double AsFloat() const override;

 protected:
  bool AcceptsDataType(TFieldType type) const override;
  TVariant ToStorage(const TVariant& value) const override;
  int DefaultWidth() const override { return Size() > 0 ? Size() : 20; }
  // The variant kind the field stores (varString here, varUString for wide text).
  virtual TVarType TextKind() const { return TVarType::varString; }
};

class TWideStringField : public TStringField {
 public:
  OX_CLASS_NAME(TWideStringField)
  explicit TWideStringField(TComponent* owner = nullptr);

 protected:
  bool AcceptsDataType(TFieldType type) const override;
  TVarType TextKind() const override { return TVarType::varUString; }
};

// A GUID in its text form "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}"; other text raises
// EDatabaseError "'%s' is not a valid GUID value for field '%s'".
class TGuidField : public TStringField {
 public:
  OX_CLASS_NAME(TGuidField)
  explicit TGuidField(TComponent* owner = nullptr);

 protected:
  bool AcceptsDataType(TFieldType type) const override { return type == TFieldType::ftGuid; }
  TVariant ToStorage(const TVariant& value) const override;
};

// Whether `text` is a GUID in the braced text form.
bool IsGuidText(const String& text);

}  // namespace ox
