// Fields that store values unconverted: TVariantField (ftVariant, any value kind),
// TInterfaceField (ftInterface, an object reference that reads as null once the object is
// destroyed) and TIDispatchField (ftIDispatch).
#pragma once
#include "orvex/platform/db/Field.h"

namespace ox {

class TVariantField : public TField {
 public:
  OX_CLASS_NAME(TVariantField)
  explicit TVariantField(TComponent* owner = nullptr);

 protected:
  bool AcceptsDataType(TFieldType type) const override { return type == TFieldType::ftVariant; }
  TVariant ToStorage(const TVariant& value) const override { return value; }
};

// Takes object references only; other values raise EDatabaseError
// "Cannot access field '%s' as type %s".
class TInterfaceField : public TField {
 public:
  OX_CLASS_NAME(TInterfaceField)
  explicit TInterfaceField(TComponent* owner = nullptr);

  TObject* AsObject() const;
  void SetAsObject(const TObject* object);

 protected:
  TInterfaceField(TComponent* owner, TFieldType type);
  bool AcceptsDataType(TFieldType type) const override { return type == ownType_; }
  TVariant ToStorage(const TVariant& value) const override;
  void GetText(String& text, bool displayText) const override;

 private:
  TFieldType ownType_;
};

class TIDispatchField : public TInterfaceField {
 public:
  OX_CLASS_NAME(TIDispatchField)
  explicit TIDispatchField(TComponent* owner = nullptr);
};

}  // namespace ox
