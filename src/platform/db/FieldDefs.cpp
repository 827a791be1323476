// Field definitions: validation of names and sizes, and the making of a field from a
// definition (class, name, size, precision, flags).
#include "orvex/platform/db/FieldDefs.h"

#include <memory>

#include "orvex/platform/core/ComponentStream.h"
#include "orvex/platform/core/Format.h"
#include "orvex/platform/db/BlobFields.h"
#include "orvex/platform/db/DataSet.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/db/FieldClasses.h"
#include "orvex/platform/db/NumericFields.h"

namespace ox {

TFieldDef::TFieldDef(TCollection* collection) : TCollectionItem(collection) {}

TFieldDefs* TFieldDef::FieldDefs() const { return dynamic_cast<TFieldDefs*>(Collection()); }

void TFieldDef::SetName(const String& name) {
  if (name == name_) return;
  if (TFieldDefs* defs = FieldDefs()) {
    TFieldDef* other = defs->FindDef(name);
    if (other && other != this) throw EDatabaseError(Format("Duplicate field name '%s'", {name}));
  }
  name_ = name;
  Changed();
}

void TFieldDef::SetSize(int size) {
  if (size < 0) throw EDatabaseError(Format("Invalid field size %d for field '%s'", {size, name_}));
  size_ = size;
  Changed();
}

void TFieldDef::SetPrecision(int precision) {
  if (precision < 0) throw EDatabaseError(Format("Invalid precision %d for field '%s'", {precision, name_}));
  precision_ = precision;
  Changed();
}

void TFieldDef::SetRequired(bool on) {
  if (on)
    attributes_.Include(TFieldAttribute::faRequired);
  else
    attributes_.Exclude(TFieldAttribute::faRequired);
  Changed();
}

namespace {
const char* const kFieldAttributeNames[] = {"faHiddenCol", "faReadonly", "faRequired", "faLink", "faUnNamed", "faFixed"};

int StreamedCount(TReader& reader) {
  const std::int64_t v = reader.ReadInteger();
  if (v < 0 || v > 0x7FFFFFFF) throw EReadError("Invalid property value");
  return static_cast<int>(v);
}
}  // namespace

void TFieldDef::WriteProperties(TWriter& writer) const {
  writer.WriteStringProperty("Name", name_);
  writer.WriteIdentProperty("DataType", String("ft") + FieldTypeName(dataType_));
  if (size_ != 0) writer.WriteIntegerProperty("Size", size_);
  if (precision_ != 0) writer.WriteIntegerProperty("Precision", precision_);
  if (!attributes_.Empty()) WriteEnumSet(writer, "Attributes", attributes_, kFieldAttributeNames);
  if (internalCalc_) writer.WriteBooleanProperty("InternalCalcField", true);
}

bool TFieldDef::ReadProperty(const String& name, TReader& reader) {
  if (name == "Name") {
    SetName(reader.ReadString());
  } else if (name == "DataType") {
    const String ident = reader.ReadIdent();
    TFieldType type;
    if (ident.size() < 3 || ident.compare(0, 2, "ft") != 0 || !FieldTypeFromName(ident.substr(2), type))
      throw EReadError("Invalid property value");
    SetDataType(type);
  } else if (name == "Size") {
    SetSize(StreamedCount(reader));
  } else if (name == "Precision") {
    SetPrecision(StreamedCount(reader));
  } else if (name == "Attributes") {
    SetAttributes(ReadEnumSet<TFieldAttribute>(reader, kFieldAttributeNames));
  } else if (name == "InternalCalcField") {
    SetInternalCalcField(reader.ReadBoolean());
  } else {
    return TCollectionItem::ReadProperty(name, reader);
  }
  return true;
}

void TFieldDef::Assign(const TPersistent& source) {
  if (auto* def = dynamic_cast<const TFieldDef*>(&source)) {
    name_ = def->name_;
    dataType_ = def->dataType_;
    size_ = def->size_;
    precision_ = def->precision_;
    attributes_ = def->attributes_;
    internalCalc_ = def->internalCalc_;
    fieldNo_ = def->fieldNo_;
    Changed();
    return;
  }
  TCollectionItem::Assign(source);
}

TField* TFieldDef::CreateField(TComponent* owner) const {
  TFieldDefs* defs = FieldDefs();
  TDataSet* dataSet = defs ? defs->DataSet() : nullptr;
  TField* raw = dataSet ? dataSet->CreateFieldOfType(dataType_, owner) : CreateDefaultField(dataType_, owner);
  if (!raw) throw EDatabaseError(Format("Field '%s' is of an unknown type", {name_}));
  // Until the field is fully set up, a failure must not leave it behind in owner or dataset.
  std::unique_ptr<TField> field(raw);
  field->SetFieldName(name_);
  bool sized = IsStringFieldType(dataType_) || dataType_ == TFieldType::ftBytes ||
               dataType_ == TFieldType::ftVarBytes || dataType_ == TFieldType::ftBCD ||
               dataType_ == TFieldType::ftFMTBcd;
  if (sized && size_ > 0) field->SetSize(size_);
  if (precision_ > 0) {
    if (auto* f = dynamic_cast<TFloatField*>(field.get())) f->SetPrecision(precision_);
    if (auto* f = dynamic_cast<TBCDField*>(field.get())) f->SetPrecision(precision_);
    if (auto* f = dynamic_cast<TFMTBCDField*>(field.get())) f->SetPrecision(precision_);
  }
  field->SetRequired(Required());
  field->SetReadOnly(attributes_.Contains(TFieldAttribute::faReadonly));
  field->SetVisible(!attributes_.Contains(TFieldAttribute::faHiddenCol));
  if (internalCalc_) field->SetFieldKind(TFieldKind::fkInternalCalc);
  if (dataSet && field->DataSet() != dataSet) field->SetDataSet(dataSet);
  return field.release();
}

TFieldDefs::TFieldDefs(TDataSet* dataSet)
    : TCollection([](TCollection* c) -> TCollectionItem* { return new TFieldDef(c); }, dataSet),
      dataSet_(dataSet) {}

TFieldDef* TFieldDefs::Add(const String& name, TFieldType type, int size, bool required) {
  if (name.empty()) throw EDatabaseError("Field name missing");
  if (FindDef(name)) throw EDatabaseError(Format("Duplicate field name '%s'", {name}));
  if (size < 0) throw EDatabaseError(Format("Invalid field size %d for field '%s'", {size, name}));
  BeginUpdate();
  TFieldDef* def = AddFieldDef();
  def->SetName(name);
  def->SetDataType(type);
  def->SetSize(size);
  def->SetRequired(required);
  EndUpdate();
  return def;
}

TFieldDef* TFieldDefs::FindDef(const String& name) const {
  int i = IndexOf(name);
  return i < 0 ? nullptr : Items(i);
}

TFieldDef* TFieldDefs::Find(const String& name) const {
  TFieldDef* def = FindDef(name);
  if (!def) throw EDatabaseError(Format("Field '%s' not found", {name}));
  return def;
}

int TFieldDefs::IndexOf(const String& name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameFieldName(Items(i)->Name(), name)) return i;
  return -1;
}

void TFieldDefs::Update() {
  if (dataSet_) dataSet_->InitFieldDefs();
}

}  // namespace ox
