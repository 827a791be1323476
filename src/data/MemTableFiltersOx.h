// Extra filters of a memory table: a collection of items, each an expression in the dataset
// filter syntax and/or a filter procedure, that a record must all pass on top of the table's
// own Filter. The collection talks to its table through IMemTableFiltersHostOx, so it can be
// kept and tested apart from the table.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "orvex/data/FilterExpression.h"
#include "orvex/platform/core/Collection.h"

namespace ox {

class TDataSet;
class TMemTableFiltersOx;

// What the extra filters need of the table they belong to.
class IMemTableFiltersHostOx {
 public:
  virtual ~IMemTableFiltersHostOx() = default;
  // Expressions are parsed only while this is true (the table is open).
  virtual bool FiltersCanParse() const = 0;
  // Where expressions resolve names and read records; must outlive the parsed expressions.
  virtual const IFilterRecordSource* FiltersRecordSource() const = 0;
  virtual TFilterOptions FiltersFilterOptions() const = 0;
  // The dataset handed to filter procedures (positioned on the tested record by the table).
  virtual TDataSet* FiltersDataSet() const = 0;
  // The set of filtering items changed: the table rebuilds its view and re-reads its records.
  virtual void FilteringItemsChanged() = 0;
};

using TMemTableFilterProcOx = std::function<void(TDataSet* dataSet, bool& accept)>;

class TMemTableFilterItemOx : public TCollectionItem {
 public:
  OX_CLASS_NAME(TMemTableFilterItemOx)
  explicit TMemTableFilterItemOx(TCollection* collection = nullptr);
  ~TMemTableFilterItemOx() override;

  const String& Filter() const { return filter_; }
  // While the item is active and the table open the text is parsed at once; a syntax error
  // raises and keeps the previous expression.
  void SetFilter(const String& value);
  bool Active() const { return active_; }
  // Switching on parses the expression (when the table is open); a failure leaves the item off.
  void SetActive(bool value);
  const TMemTableFilterProcOx& OnFilterRecord() const { return proc_; }
  void SetOnFilterRecord(TMemTableFilterProcOx proc);

  // Active, with an expression or a procedure.
  bool IsFiltering() const { return active_ && (!filter_.empty() || static_cast<bool>(proc_)); }
  // The parsed expression, nullptr while not parsed.
  const TFilterExpression* Expression() const { return parsed_.get(); }
  // The item's decision: the expression first (when parsed), then the procedure with the result
  // so far. Expression errors raise (the caller's filter pass collects them).
  bool Accepts(const void* record) const;

  void Assign(const TPersistent& source) override;
  String DisplayName() const override { return filter_.empty() ? ClassName() : filter_; }

 private:
  friend class TMemTableFiltersOx;
  TMemTableFiltersOx* Owner() const;
  // Parses when the host allows it; otherwise drops the parsed form.
  void Parse();

  String filter_;
  bool active_ = true;
  TMemTableFilterProcOx proc_;
  std::unique_ptr<TFilterExpression> parsed_;
};

class TMemTableFiltersOx : public TCollection {
 public:
  OX_CLASS_NAME(TMemTableFiltersOx)
  explicit TMemTableFiltersOx(IMemTableFiltersHostOx* host = nullptr, TPersistent* owner = nullptr);
  ~TMemTableFiltersOx() override;

  TMemTableFilterItemOx* Add() { return static_cast<TMemTableFilterItemOx*>(TCollection::Add()); }
  TMemTableFilterItemOx* Items(int index) const { return static_cast<TMemTableFilterItemOx*>(TCollection::Items(index)); }
  IMemTableFiltersHostOx* Host() const { return host_; }

  // The items that filter, in collection order.
  const std::vector<TMemTableFilterItemOx*>& FilteringItems() const { return filtering_; }
  bool Filtering() const { return !filtering_.empty(); }
  // Every filtering item accepts the record, in collection order (stopping at the first no).
  bool Accepts(const void* record) const;

  // The table opened: every active item parses (the first failure raises, after all were
  // tried). The table closed: parsed forms go.
  void TableOpened();
  void TableClosed();

 protected:
  void Update(TCollectionItem* item) override;
  void Notify(TCollectionItem* item, bool added) override;

 private:
  friend class TMemTableFilterItemOx;
  void RebuildFilteringItems();

  IMemTableFiltersHostOx* host_;
  std::vector<TMemTableFilterItemOx*> filtering_;
  bool contentChanged_ = false;  // a filtering item's expression or procedure changed
};

}  // namespace ox
