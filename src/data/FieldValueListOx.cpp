// Distinct value lists; see FieldValueListOx.h. Values are first made unique by their exact
// text (cheap hashing), and only the few distinct ones go through the collator.
#include "orvex/data/FieldValueListOx.h"

#include <algorithm>
#include <unordered_set>

#include "orvex/data/MemTableDataOx.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/TextCompare.h"

namespace ox {

// Name lookup goes through the structure on each call, so it follows structure changes. A list
// built over a walk function has no store, and every name gives -1 there.
int TStoreRecordSourceOx::FieldIndex(std::string_view name) const {
  return store_ ? store_->DataStruct()->FieldIndex(String(name)) : -1;
}

TFieldType TStoreRecordSourceOx::FieldType(int index) const {
  if (!store_ || index < 0 || index >= store_->DataStruct()->Count()) return TFieldType::ftUnknown;
  return store_->DataStruct()->DataFields(index)->DataType();
}

// The value is copied into the caller's `scratch` and that same object is returned, so the result
// lasts only until `scratch` is reused. A null record, a negative index or an index past the
// record's own value count reads as null instead of failing.
const TVariant& TStoreRecordSourceOx::FieldValue(const void* record, int index, TVariant& scratch) const {
  const auto* r = static_cast<const TMemoryRecordOx*>(record);
  if (r && index >= 0 && static_cast<std::size_t>(index) < r->ValueCount()) scratch = r->Value(static_cast<std::size_t>(index));
  else scratch = TVariant::Null();
  return scratch;
}

TFieldValueListOx::TFieldValueListOx(TMemTableDataOx* store, const String& fieldName, TFilterOptions options)
    : TRecordsListNotificatorOx(nullptr), store_(store), fieldName_(fieldName), options_(options), source_(store) {
  // A null store and an unknown field raise the same error. The null test comes first because the
  // name lookup dereferences the store.
  if (!store || store->DataStruct()->FieldIndex(fieldName) < 0)
    throw EDatabaseError("Field '" + fieldName + "' not found");
  SetDataObject(store);
}

// `name` is not looked up in the structure here: it serves for FieldName and error texts, while
// Build takes each value from `read`.
TFieldValueListOx::TFieldValueListOx(TMemTableDataOx* store, const String& name, TRecordValueFn read,
                                     TFilterOptions options)
    : TRecordsListNotificatorOx(nullptr), store_(store), fieldName_(name), options_(options), source_(store),
      read_(std::move(read)) {
  if (!store) throw EDatabaseError("Field '" + name + "' not found");
  SetDataObject(store);
}

// With no store there is no data object to watch, so dirty_ cannot report a change. Values
// therefore ignores it when walk_ is set.
TFieldValueListOx::TFieldValueListOx(const String& name, TValuesWalkFn walk, TFilterOptions options)
    : TRecordsListNotificatorOx(nullptr), store_(nullptr), fieldName_(name), options_(options), source_(nullptr),
      walk_(std::move(walk)) {}

TFieldValueListOx::~TFieldValueListOx() = default;

// store_ is a plain pointer that may outlive its object, so it is handed out only while the base
// still holds the same data object. Code that needs the store should come through here.
TMemTableDataOx* TFieldValueListOx::Store() const {
  return DataObject() == static_cast<const TNotificatorHostOx*>(store_) ? store_ : nullptr;
}

void TFieldValueListOx::SetFilter(const String& value) {
  if (value == filter_) return;
  if (walk_ && !value.empty())
    throw EInvalidOperation("The value list of '" + fieldName_ + "' is not over a memory table: it has no filter");
  // Parsing goes into a local first. If it throws, filter_, parsed_ and dirty_ are untouched and
  // the previous filter stays in force.
  std::unique_ptr<TFilterExpression> parsed;
  if (!value.empty()) {
    TFilterExprOptions options;
    options.FilterOptions = options_;
    parsed = std::make_unique<TFilterExpression>(value, &source_, options);
  }
  filter_ = value;
  parsed_ = std::move(parsed);
  filterBroken_ = false;
  dirty_ = true;
}

// Changes only set a flag. A thousand records added between two reads cost one build, at the
// second read.
void TFieldValueListOx::DataEvent(TMemoryRecordOx* record, int index, TRecordsListNotification action) {
  TRecordsListNotificatorOx::DataEvent(record, index, action);
  switch (action) {
    case TRecordsListNotification::rlnRecAddedOx:
    case TRecordsListNotification::rlnRecChangedOx:
    case TRecordsListNotification::rlnRecDeletedOx:
    case TRecordsListNotification::rlnRecMarkedForDelOx:
    case TRecordsListNotification::rlnListChangedOx: dirty_ = true; break;
    default: break;
  }
}

void TFieldValueListOx::StructChanged() {
  TRecordsListNotificatorOx::StructChanged();
  // Field positions may have moved; the filter is bound to the old ones.
  if (!filter_.empty()) {
    TFilterExprOptions options;
    options.FilterOptions = options_;
    try {
      parsed_ = std::make_unique<TFilterExpression>(filter_, &source_, options);
      filterBroken_ = false;
    } catch (const Exception&) {
      // The filter names a field that is gone: nothing passes until a new filter is set,
      // rather than every record.
      parsed_.reset();
      // filter_ keeps its text, so a later structure change that brings the field back parses it
      // again and clears this flag.
      filterBroken_ = true;
    }
  }
  dirty_ = true;
}

// The returned reference is to values_ itself, which the next build refills. For a walking list
// every call builds, and Count calls Values too, so take both from one call.
const std::vector<String>& TFieldValueListOx::Values() {
  if (walk_) Build();
  else if (!Store()) values_.clear();  // the store died without a word
  else if (dirty_) Build();
  return values_;
}

void TFieldValueListOx::Build() {
  values_.clear();
  // Cleared before the early returns below, so a broken filter or a lost field gives an empty list
  // that stands until the next change.
  dirty_ = false;
  ++builds_;
  errors_.Clear();
  std::unordered_set<String> seen;
  std::vector<String> distinct;  // in order of first appearance
  auto take = [&](const TVariant& v) {
    if (v.IsNull() || v.IsEmpty()) return;
    String text = v.AsString();
    if (seen.insert(text).second) distinct.push_back(std::move(text));
  };
  if (walk_) {
    std::vector<TVariant> walked;
    walk_(walked);
    for (const TVariant& v : walked) take(v);
  } else {
    TMemTableDataOx* store = Store();
    if (!store || filterBroken_) return;
    // Resolved once per build, not kept between builds, because a structure change can move the
    // field. -1 is just a placeholder when `read_` supplies the values.
    const int field = read_ ? -1 : store->DataStruct()->FieldIndex(fieldName_);
    if (!read_ && field < 0) return;
    TRecordsListOx& list = *store->RecordsList();
    for (int i = 0; i < list.Count(); ++i) {
      TMemoryRecordOx* r = list.GetRec(i);
      if (r->UpdateStatus() == TUpdateStatus::usDeleted) continue;
      // The filter runs before `read_`, so a calculated value is worked out only for accepted
      // records.
      if (parsed_ && !parsed_->Accepts(r, errors_)) continue;
      take(read_ ? read_(r) : r->Data()[static_cast<std::size_t>(field)]);
    }
  }
  const bool caseIns = options_.Contains(TFilterOption::foCaseInsensitive);
  auto compare = [caseIns](const String& a, const String& b) { return caseIns ? AnsiCompareText(a, b) : AnsiCompareStr(a, b); };
  // Stability matters: texts that compare equal keep their order of appearance, which decides the
  // spelling that survives below.
  std::stable_sort(distinct.begin(), distinct.end(), [&](const String& a, const String& b) { return compare(a, b) < 0; });
  // Sorting puts equal texts side by side, so comparing with the last kept one is enough. Without
  // case, "Bob", "ann", "bob" sort to "ann", "Bob", "bob", and the list ends as "ann", "Bob".
  for (String& text : distinct)
    if (values_.empty() || compare(values_.back(), text) != 0) values_.push_back(std::move(text));
}

}  // namespace ox
