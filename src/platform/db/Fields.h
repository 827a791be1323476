// TFields: a dataset's ordered list of field objects. It only points at the fields; a field
// belongs to its owner component (the dataset for fields made from definitions) and leaves the
// list when it is destroyed. Names compare without case.
#pragma once
#include <vector>

#include "orvex/platform/core/Types.h"

namespace ox {

class TDataSet;
class TField;

class TFields {
 public:
  explicit TFields(TDataSet* dataSet) : dataSet_(dataSet) {}
  TFields(const TFields&) = delete;
  TFields& operator=(const TFields&) = delete;

  TDataSet* DataSet() const { return dataSet_; }
  int Count() const { return static_cast<int>(list_.size()); }
  // EListError "List index out of bounds (%d)" outside 0..Count-1.
  TField* Fields(int index) const;
  TField* operator[](int index) const { return Fields(index); }
  // nullptr when no field has that name.
  TField* FindField(const String& name) const;
  // EDatabaseError "Field '%s' not found".
  TField* FieldByName(const String& name) const;
  // The bound data field with that FieldNo; nullptr when none.
  TField* FieldByNumber(int fieldNo) const;
  int IndexOf(const TField* field) const;

  auto begin() const { return list_.begin(); }
  auto end() const { return list_.end(); }

 private:
  friend class TField;
  friend class TDataSet;
  void Add(TField* field) { list_.push_back(field); }
  void Remove(TField* field);
  void Move(int from, int to);
  void Clear() { list_.clear(); }

  TDataSet* dataSet_;
  std::vector<TField*> list_;
};

// Field names in a ";"-separated list (blanks around names trimmed, empty names skipped).
std::vector<String> SplitFieldNames(const String& names);

// Name comparison of fields and definitions: ASCII without case, and locale text comparison
// without case for names outside ASCII.
bool SameFieldName(const String& a, const String& b);

}  // namespace ox
