// The distinct values of one field over a store's records, as sorted text, for the value lists
// of filter drop-downs. The list watches its store and is built again, on the next read, after
// any change there; a filter expression of its own can limit the records it looks at.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "orvex/data/FilterExpression.h"
#include "orvex/data/RecordsListNotificatorOx.h"

namespace ox {

class TMemTableDataOx;
class TMemoryRecordOx;

// Filter expressions over the records of a store: a record is a TMemoryRecordOx*, fields are
// the store's data fields, by name without case.
class TStoreRecordSourceOx : public IFilterRecordSource {
 public:
  explicit TStoreRecordSourceOx(const TMemTableDataOx* store) : store_(store) {}
  void SetStore(const TMemTableDataOx* store) { store_ = store; }
  int FieldIndex(std::string_view name) const override;
  TFieldType FieldType(int index) const override;
  const TVariant& FieldValue(const void* record, int index, TVariant& scratch) const override;

 private:
  const TMemTableDataOx* store_;
};

class TFieldValueListOx : public TRecordsListNotificatorOx {
 public:
  OX_CLASS_NAME(TFieldValueListOx)
  // EDatabaseError "Field 'X' not found" for a name the store does not have.
  TFieldValueListOx(TMemTableDataOx* store, const String& fieldName, TFilterOptions options = {});
  // The value `read` gives for each record of the store (a calculated field), watched like a
  // stored field's.
  using TRecordValueFn = std::function<TVariant(TMemoryRecordOx* record)>;
  TFieldValueListOx(TMemTableDataOx* store, const String& name, TRecordValueFn read, TFilterOptions options = {});
  // The values `walk` hands over (a field of a dataset that is not a memory table), walked
  // again on every read of Values, since nothing tells the list of a change there. The list's
  // own Filter needs a store and is refused.
  using TValuesWalkFn = std::function<void(std::vector<TVariant>& values)>;
  TFieldValueListOx(const String& name, TValuesWalkFn walk, TFilterOptions options = {});
  ~TFieldValueListOx() override;

  const String& FieldName() const { return fieldName_; }
  // Texts compare (and so collapse into one value) without case when the options say so.
  TFilterOptions FilterOptions() const { return options_; }
  // Only records this expression accepts are listed; empty lists every record. A syntax error
  // raises and keeps the previous filter.
  const String& Filter() const { return filter_; }
  void SetFilter(const String& value);

  // The distinct texts of the field, nulls left out, sorted by the user locale (without case
  // under foCaseInsensitive, where the first spelling met in store order stands for all).
  // Records marked deleted are not listed. After the store died the list is empty.
  const std::vector<String>& Values();
  int Count() { return static_cast<int>(Values().size()); }
  // The errors of the last build's filter tests (records whose test failed are left out).
  const TFilterErrorSink& FilterErrors() const { return errors_; }
  // What the list did behind its answers, for tests and tuning; nothing reads it to decide.
  struct TStats {
    int Builds = 0;  // the list was built (lazily, once per change of the store)
  };
  TStats Stats() const { return {builds_}; }

  void DataEvent(TMemoryRecordOx* record, int index, TRecordsListNotification action) override;
  void StructChanged() override;

 private:
  void Build();
  TMemTableDataOx* Store() const;

  TMemTableDataOx* store_;
  String fieldName_;
  TFilterOptions options_;
  String filter_;
  TStoreRecordSourceOx source_;
  std::unique_ptr<TFilterExpression> parsed_;
  std::vector<String> values_;
  TFilterErrorSink errors_;
  bool dirty_ = true;
  bool filterBroken_ = false;  // the filter names a field the structure lost
  int builds_ = 0;
  TRecordValueFn read_;
  TValuesWalkFn walk_;
};

}  // namespace ox
