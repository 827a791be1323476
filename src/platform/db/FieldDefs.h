// TFieldDef and TFieldDefs: the structure a dataset describes before fields exist (name, type,
// size, precision, required, attributes). A dataset without persistent fields makes one field
// per definition when it opens (TFieldDef::CreateField, through DefaultFieldClasses).
#pragma once
#include "orvex/platform/core/Collection.h"
#include "orvex/platform/db/FieldType.h"

namespace ox {

class TDataSet;
class TField;
class TFieldDefs;

class TFieldDef : public TCollectionItem {
 public:
  OX_CLASS_NAME(TFieldDef)
  explicit TFieldDef(TCollection* collection = nullptr);

  const String& Name() const { return name_; }
  void SetName(const String& name);
  TFieldType DataType() const { return dataType_; }
  void SetDataType(TFieldType type) { dataType_ = type; Changed(); }
  int Size() const { return size_; }
  void SetSize(int size);
  int Precision() const { return precision_; }
  void SetPrecision(int precision);
  bool Required() const { return attributes_.Contains(TFieldAttribute::faRequired); }
  void SetRequired(bool on);
  TFieldAttributes Attributes() const { return attributes_; }
  void SetAttributes(TFieldAttributes attributes) { attributes_ = attributes; Changed(); }
  bool InternalCalcField() const { return internalCalc_; }
  void SetInternalCalcField(bool on) { internalCalc_ = on; Changed(); }
  // 1-based; the position in the list unless set explicitly.
  int FieldNo() const { return fieldNo_ > 0 ? fieldNo_ : Index() + 1; }
  void SetFieldNo(int fieldNo) { fieldNo_ = fieldNo; }

  // A new field of the class DefaultFieldClasses gives for DataType, owned by `owner`, named
  // after the definition and attached to the definitions' dataset. Raises EDatabaseError
  // "Field '%s' is of an unknown type" for a type without a class.
  TField* CreateField(TComponent* owner) const;

  String DisplayName() const override { return name_; }
  void Assign(const TPersistent& source) override;
  // Name, DataType, Size, Precision, Attributes and InternalCalcField; EReadError "Invalid
  // property value" for an unknown type or attribute.
  void WriteProperties(TWriter& writer) const override;
  bool ReadProperty(const String& name, TReader& reader) override;
  TFieldDefs* FieldDefs() const;

 private:
  String name_;
  TFieldType dataType_ = TFieldType::ftUnknown;
  int size_ = 0;
  int precision_ = 0;
  TFieldAttributes attributes_;
  bool internalCalc_ = false;
  int fieldNo_ = 0;
};

class TFieldDefs : public TCollection {
 public:
  OX_CLASS_NAME(TFieldDefs)
  explicit TFieldDefs(TDataSet* dataSet);

  TDataSet* DataSet() const { return dataSet_; }
  TFieldDef* Items(int index) const { return static_cast<TFieldDef*>(TCollection::Items(index)); }
  TFieldDef* operator[](int index) const { return Items(index); }
  // Raises EDatabaseError "Duplicate field name '%s'" and "Field name missing".
  TFieldDef* Add(const String& name, TFieldType type, int size = 0, bool required = false);
  TFieldDef* AddFieldDef() { return static_cast<TFieldDef*>(TCollection::Add()); }
  // nullptr / -1 when absent; Find raises EDatabaseError "Field '%s' not found".
  TFieldDef* FindDef(const String& name) const;
  TFieldDef* Find(const String& name) const;
  int IndexOf(const String& name) const;
  // Asks a closed dataset to describe its structure (TDataSet::InitFieldDefs).
  void Update();

 private:
  TDataSet* dataSet_;
};

}  // namespace ox
