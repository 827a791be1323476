// Aggregates of a records view: one TMTAggregateOx per aggregate field of the memory table, each
// an expression in aggregate mode (SUM, COUNT, COUNT(*), MIN, MAX, AVG over the accountable
// records) whose floating-point result the view recomputes after every view event. An aggregate
// that is not in use, or any while its owner is not ready (closed, loading, updating), is null.
#pragma once
#include <memory>

#include "orvex/data/FilterExpression.h"
#include "orvex/platform/core/Collection.h"

namespace ox {

class TMTAggregatesOx;

class TMTAggregateOx : public TCollectionItem {
 public:
  OX_CLASS_NAME(TMTAggregateOx)
  explicit TMTAggregateOx(TCollection* collection = nullptr);
  ~TMTAggregateOx() override;

  // The aggregate field this item computes.
  const String& FieldName() const { return fieldName_; }
  void SetFieldName(const String& value);
  const String& Expression() const { return expression_; }
  // While in use the new text is parsed and computed at once; a failure keeps the previous
  // expression and raises.
  void SetExpression(const String& value);
  bool Active() const { return active_; }
  // Switching on computes at once; when that fails the aggregate is switched off again and the
  // error raised.
  void SetActive(bool value);
  // Always ftFloat.
  TFieldType DataType() const { return TFieldType::ftFloat; }
  // Active, with an expression, in an active and ready collection.
  bool InUse() const;
  // The last result as a double, null when not in use or when the last computation failed.
  const TVariant& Value() const { return value_; }

  void Assign(const TPersistent& source) override;
  String DisplayName() const override { return fieldName_.empty() ? ClassName() : fieldName_; }

 private:
  friend class TMTAggregatesOx;
  TMTAggregatesOx* Owner() const;
  // Parses when needed and evaluates; `raise` passes errors on, otherwise they give null.
  void Compute(bool raise);
  void Drop();

  String fieldName_;
  String expression_;
  bool active_ = false;
  std::unique_ptr<TFilterExpression> parsed_;
  TVariant value_ = TVariant::Null();
};

class TMTAggregatesOx : public TCollection {
 public:
  OX_CLASS_NAME(TMTAggregatesOx)
  explicit TMTAggregatesOx(TPersistent* owner = nullptr);
  ~TMTAggregatesOx() override;

  TMTAggregateOx* Add() { return static_cast<TMTAggregateOx*>(TCollection::Add()); }
  TMTAggregateOx* Items(int index) const { return static_cast<TMTAggregateOx*>(TCollection::Items(index)); }
  // nullptr when no item computes that field (names compared without case).
  TMTAggregateOx* Find(const String& fieldName) const;

  // The collection's own switch (the table's AggregatesActive); default off.
  bool Active() const { return active_; }
  void SetActive(bool value);
  // Whether the owner can compute: its table is open and neither loading nor being updated.
  // Not ready makes every value null; becoming ready again recomputes.
  bool Ready() const { return ready_; }
  void SetReady(bool value);

  // Where expressions read records and which records are accountable; must outlive the
  // aggregates. Changing it resets them.
  const IFilterRecordSource* Source() const { return source_; }
  void SetSource(const IFilterRecordSource* source);
  TFilterOptions FilterOptions() const { return options_; }
  void SetFilterOptions(TFilterOptions value);

  // Drops every parsed expression and value (the table opened, closed or its fields changed).
  void Reset();
  // Every aggregate in use computed again; a failing one becomes null.
  void Recalculate();
  // True when some aggregate is in use (so a view event has anything to recompute).
  bool AnyInUse() const;

 private:
  friend class TMTAggregateOx;
  const IFilterRecordSource* source_ = nullptr;
  TFilterOptions options_;
  bool active_ = false;
  bool ready_ = true;
};

}  // namespace ox
