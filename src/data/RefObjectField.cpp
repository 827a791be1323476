// TRefObjectField: object references through the memory table.
#include "orvex/data/RefObjectField.h"

#include "orvex/data/MemTableOx.h"
#include "orvex/platform/db/DataSet.h"

namespace ox {

TRefObjectField::TRefObjectField(TComponent* owner) : TField(owner) { InitDataType(TFieldType::ftUnknown); }

TObject* TRefObjectField::AsObject() const {
  // The cast gives null both without a dataset and with one that is not a memory table, so both
  // cases end in the same error.
  auto* table = dynamic_cast<TCustomMemTableOx*>(DataSet());
  if (!table) FieldError("Field '%s' has no dataset", this);
  return table->GetFieldDataAsObject(this);
}

void TRefObjectField::SetAsObject(const TObject* object) {
  auto* table = dynamic_cast<TCustomMemTableOx*>(DataSet());
  if (!table) FieldError("Field '%s' has no dataset", this);
  table->SetFieldDataAsObject(this, object);
}

// An object variant is stored as it is; any other kind raises EDatabaseError and is not converted.
TVariant TRefObjectField::ToStorage(const TVariant& value) const {
  if (value.IsObject()) return value;
  throw EDatabaseError("Field '" + DisplayName() + "' takes object references only");
}

void TRefObjectField::GetText(String& text, bool) const {
  TVariant v;
  // Without data `text` keeps what the caller passed in.
  if (!GetData(v)) return;
  TObject* o = v.AsObject();
  // Shows the class, not the content: an object of class TFoo reads "(TFoo)", and a null reference
  // gives an empty text.
  text = o ? String("(") + o->ClassName() + ")" : String();
}

}  // namespace ox
