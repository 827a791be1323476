// Dynamic variables: named variants that grids, columns, edit controls and drop-down forms carry
// for the application's own data (DynProps, DynParams). Names are compared without case; each
// variable streams as an item with its Name and Value.
#pragma once
#include "orvex/platform/core/Collection.h"
#include "orvex/platform/core/Variant.h"

namespace ox {

class TDynVarsOx;

class TDynVarOx : public TCollectionItem {
 public:
  OX_CLASS_NAME(TDynVarOx)
  explicit TDynVarOx(TCollection* collection = nullptr);

  const String& Name() const { return name_; }
  // EInvalidOperation "A Variable named '%s' already exists in the Collection" when another
  // variable of the collection has the name (compared without case).
  void SetName(const String& name);
  const TVariant& Value() const { return value_; }
  void SetValue(const TVariant& value);

  // Typed access through the variant cast (its errors included). IsNull is true for null and for
  // a variable never given a value.
  String AsString() const { return value_.AsString(); }
  std::int32_t AsInteger() const { return value_.AsInteger(); }
  double AsFloat() const { return value_.AsDouble(); }
  bool AsBoolean() const { return value_.AsBoolean(); }
  TDateTime AsDateTime() const { return value_.AsDateTime(); }
  TCurrency AsCurrency() const { return value_.AsCurrency(); }
  // A reference that reads as nullptr once the object is destroyed.
  TObject* AsRefObject() const { return value_.AsObject(); }
  void SetAsString(const String& v) { SetValue(TVariant(v)); }
  void SetAsInteger(std::int32_t v) { SetValue(TVariant(v)); }
  void SetAsFloat(double v) { SetValue(TVariant(v)); }
  void SetAsBoolean(bool v) { SetValue(TVariant(v)); }
  void SetAsDateTime(TDateTime v) { SetValue(TVariant::FromDateTime(v)); }
  void SetAsCurrency(TCurrency v) { SetValue(TVariant(v)); }
  void SetAsRefObject(const TObject* v) { SetValue(TVariant::FromObject(v)); }
  bool IsNull() const { return value_.IsNull() || value_.IsEmpty(); }

  String DisplayName() const override { return name_.empty() ? TCollectionItem::DisplayName() : name_; }
  void Assign(const TPersistent& source) override;
  // Name when not empty, Value when assigned (references are written as null).
  void WriteProperties(TWriter& writer) const override;
  bool ReadProperty(const String& name, TReader& reader) override;

 private:
  String name_;
  TVariant value_;
};

class TDynVarsOx : public TCollection {
 public:
  OX_CLASS_NAME(TDynVarsOx)
  explicit TDynVarsOx(TPersistent* owner = nullptr);

  TDynVarOx* Items(int index) const { return static_cast<TDynVarOx*>(TCollection::Items(index)); }

  // nullptr when there is no variable of that name (compared without case).
  TDynVarOx* FindDynVar(const String& name) const;
  bool VarExists(const String& name) const { return FindDynVar(name) != nullptr; }
  // Raises EInvalidOperation "A Variable named '%s' already exists in the Collection".
  TDynVarOx* CreateDynVar(const String& name, const TVariant& value);
  // Does nothing when there is no such variable.
  void DeleteDynVar(const String& name);
  // The variable of that name; EListError "Variable 'X' does not exist" when there is none.
  TDynVarOx& Var(const String& name) const;
};

}  // namespace ox
