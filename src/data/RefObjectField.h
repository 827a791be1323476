// TRefObjectField: a dataset field holding a reference to an object (the store's reference
// field). As a variant the reference never dangles: once the object dies it reads as null.
// Values go through the memory table's object access.
#pragma once
#include "orvex/platform/db/Field.h"

namespace ox {

class TRefObjectField : public TField {
 public:
  OX_CLASS_NAME(TRefObjectField)
  explicit TRefObjectField(TComponent* owner = nullptr);

  // EDatabaseError "Field '%s' has no dataset" outside a memory table.
  TObject* AsObject() const;
  void SetAsObject(const TObject* object);

 protected:
  bool AcceptsDataType(TFieldType type) const override { return type == TFieldType::ftUnknown; }
  TVariant ToStorage(const TVariant& value) const override;
  void GetText(String& text, bool displayText) const override;
};

}  // namespace ox
