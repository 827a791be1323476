// A record source for the filter-expression tests: named, typed fields over rows of variants.
// Records are row pointers; every row is accountable, so aggregates run over all of them.
#pragma once
#include <vector>

#include "orvex/data/FilterExpression.h"
#include "orvex/platform/core/TextCompare.h"

namespace ox::test {

class TFilterTestSource : public IFilterRecordSource {
 public:
  struct TFieldDef {
    String name;
    TFieldType type;
  };
  using TRow = std::vector<TVariant>;

  explicit TFilterTestSource(std::vector<TFieldDef> fields) : fields_(std::move(fields)) {}

  const TRow* Add(TRow row) {
    row.resize(fields_.size());
    rows_.push_back(std::make_unique<TRow>(std::move(row)));
    return rows_.back().get();
  }
  int RowCount() const { return static_cast<int>(rows_.size()); }
  const TRow* Row(int i) const { return rows_[static_cast<std::size_t>(i)].get(); }

  int FieldIndex(std::string_view name) const override {
    for (std::size_t i = 0; i < fields_.size(); ++i)
      if (SameText(fields_[i].name, name)) return static_cast<int>(i);
    return -1;
  }
  TFieldType FieldType(int index) const override { return fields_.at(static_cast<std::size_t>(index)).type; }
  const TVariant& FieldValue(const void* record, int index, TVariant&) const override {
    return static_cast<const TRow*>(record)->at(static_cast<std::size_t>(index));
  }
  int AccountableRecordCount() const override { return RowCount(); }
  const void* AccountableRecord(int index) const override { return Row(index); }

 private:
  std::vector<TFieldDef> fields_;
  std::vector<std::unique_ptr<TRow>> rows_;
};

}  // namespace ox::test
