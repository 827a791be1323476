// Variant and object-reference fields: values kept as given, references that read as null
// once their object is gone.
#include "orvex/platform/db/VariantFields.h"

#include "orvex/platform/core/Format.h"

namespace ox {

// Sets up fields that keep values unconverted and adds object access on top of the generic variant
// storage. SetAsObject wraps a pointer in a variant, ToStorage turns away values that are not
// objects, and AsObject unwraps what GetData returns.
TVariantField::TVariantField(TComponent* owner) : TField(owner) { InitDataType(TFieldType::ftVariant); }

TInterfaceField::TInterfaceField(TComponent* owner) : TInterfaceField(owner, TFieldType::ftInterface) {}

// ownType_ is set before InitDataType runs, so AcceptsDataType already has a value to compare
// with.
TInterfaceField::TInterfaceField(TComponent* owner, TFieldType type) : TField(owner), ownType_(type) {
  InitDataType(type);
}

TVariant TInterfaceField::ToStorage(const TVariant& value) const {
  if (!value.IsObject())
    throw EDatabaseError(Format("Cannot access field '%s' as type %s", {DisplayName(), VarTypeName(value.VarType())}));
  return value;
}

TObject* TInterfaceField::AsObject() const {
  TVariant v;
  return GetData(v) ? v.AsObject() : nullptr;
}

void TInterfaceField::SetAsObject(const TObject* object) {
  // A null pointer clears the field instead of storing an empty reference.
  if (!object)
    Clear();
  else
    SetAsVariant(ownType_ == TFieldType::ftIDispatch ? TVariant::FromDispatch(object) : TVariant::FromObject(object));
}

void TInterfaceField::GetText(String& text, bool displayText) const {
  TObject* object = AsObject();
  // Shows the class name, as in "(TAction)", whatever displayText says.
  text = object ? String("(") + object->ClassName() + ")" : String();
}

TIDispatchField::TIDispatchField(TComponent* owner) : TInterfaceField(owner, TFieldType::ftIDispatch) {}

}  // namespace ox
