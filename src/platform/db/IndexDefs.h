// TIndexDef and TIndexDefs: index descriptions a dataset may offer or be asked to build (name,
// ";"-separated fields, options, and the fields sorted descending or compared without case).
// Datasets that keep indexes (the memory table) read them when they open.
#pragma once
#include "orvex/platform/core/Collection.h"
#include "orvex/platform/db/FieldType.h"

namespace ox {

class TDataSet;

class TIndexDef : public TCollectionItem {
 public:
  OX_CLASS_NAME(TIndexDef)
  explicit TIndexDef(TCollection* collection = nullptr) : TCollectionItem(collection) {}

  const String& Name() const { return name_; }
  void SetName(const String& name) { name_ = name; Changed(); }
  const String& Fields() const { return fields_; }
  void SetFields(const String& fields) { fields_ = fields; Changed(); }
  TIndexOptions Options() const { return options_; }
  void SetOptions(TIndexOptions options) { options_ = options; Changed(); }
  const String& DescFields() const { return descFields_; }
  void SetDescFields(const String& fields) { descFields_ = fields; Changed(); }
  const String& CaseInsFields() const { return caseInsFields_; }
  void SetCaseInsFields(const String& fields) { caseInsFields_ = fields; Changed(); }
  const String& Expression() const { return expression_; }
  void SetExpression(const String& expr) { expression_ = expr; Changed(); }

  String DisplayName() const override { return name_; }
  void Assign(const TPersistent& source) override;
  // Name, Fields, Options, DescFields, CaseInsFields and Expression; EReadError "Invalid
  // property value" for an unknown option.
  void WriteProperties(TWriter& writer) const override;
  bool ReadProperty(const String& name, TReader& reader) override;

 private:
  String name_;
  String fields_;
  TIndexOptions options_;
  String descFields_;
  String caseInsFields_;
  String expression_;
};

class TIndexDefs : public TCollection {
 public:
  OX_CLASS_NAME(TIndexDefs)
  explicit TIndexDefs(TDataSet* dataSet);

  TDataSet* DataSet() const { return dataSet_; }
  TIndexDef* Items(int index) const { return static_cast<TIndexDef*>(TCollection::Items(index)); }
  TIndexDef* operator[](int index) const { return Items(index); }
  // Raises EDatabaseError "Duplicate index name '%s'" for a name already present.
  TIndexDef* Add(const String& name, const String& fields, TIndexOptions options = {});
  TIndexDef* AddIndexDef() { return static_cast<TIndexDef*>(TCollection::Add()); }
  // nullptr / -1 when absent (names compare without case); Find raises EDatabaseError
  // "Index '%s' not found".
  TIndexDef* FindDef(const String& name) const;
  TIndexDef* Find(const String& name) const;
  int IndexOf(const String& name) const;
  // The first index whose fields are exactly `fields` (names compared without case), or,
  // with `partial`, whose fields start with them; nullptr when none.
  TIndexDef* FindIndexForFields(const String& fields, bool partial = false) const;

 private:
  TDataSet* dataSet_;
};

}  // namespace ox
