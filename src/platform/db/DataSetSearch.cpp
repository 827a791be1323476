// TDataSet searching and field access by name: GetFieldList, GetFieldValue/SetFieldValue,
// and the generic Locate and Lookup, which read records through a scan buffer so that the
// window, the links and (for Lookup) the current record are left alone.
// Split from DataSet.cpp, which keeps life, fields, states and buffers.
#include "orvex/platform/db/DataSet.h"

#include "orvex/platform/core/Format.h"
#include "orvex/platform/core/Strings.h"
#include "orvex/platform/core/TextCompare.h"
#include "orvex/platform/core/Utf8.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/db/LocateKeys.h"

namespace ox {

namespace {

// Finds records by key and reads or writes several fields at once through a list of names. Locate
// and Lookup resolve the names, line the values up with LocateKeyValues and let ScanRecords walk
// from the first record until RecordMatches accepts one. During the walk the dsFilter state and
// filterBuffer_ make the fields read the scanned record, so anything wanted from it must be taken
// inside the visit. Afterwards Locate moves to the match by its bookmark, while Lookup just
// returns the values it took.
bool IsTextField(const TField* f) { return IsStringFieldType(f->DataType()) || IsTextBlobFieldType(f->DataType()); }

// Whether the record the fields read now matches the keys. Texts (and every field under
// loPartialKey, by its display text) compare as text; other values by value; a null key
// matches only a null value.
bool RecordMatches(const std::vector<TField*>& keys, const std::vector<TVariant>& values, TLocateOptions options) {
  // Needs one value for each key, which LocateKeyValues ensures. An empty key list would match any
  // record, so the callers refuse it beforehand.
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const TField* f = keys[i];
    const TVariant& key = values[i];
    TVariant v = f->Value();
    if (key.IsNull() || key.IsEmpty()) {
      if (!v.IsNull()) return false;
      continue;
    }
    if (v.IsNull()) return false;
    bool text = IsTextField(f);
    if (text || options.Contains(TLocateOption::loPartialKey)) {
      // Under loPartialKey a number is matched by its display text, so key 12 finds a field shown
      // as 125.
      if (!LocateTextMatches(text ? f->AsString() : f->DisplayText(), key.AsString(), options)) return false;
    } else if (VarCompareValue(v, key) != TVariantRelationship::vrEqual) {
      return false;
    }
  }
  return true;
}

// Lets a scan skip computing calculated fields for every record when none of the fields involved
// needs it. Any kind other than fkData counts.
bool AnyCalculated(const std::vector<TField*>& fields) {
  for (const TField* f : fields)
    if (f->FieldKind() != TFieldKind::fkData) return true;
  return false;
}

// One field gives its plain value, several give an array in the order of the list, which is the
// shape SetFieldValue takes back.
TVariant ValuesOf(const std::vector<TField*>& fields) {
  if (fields.size() == 1) return fields[0]->Value();
  std::vector<TVariant> items;
  items.reserve(fields.size());
  for (const TField* f : fields) items.push_back(f->Value());
  return TVariant::FromArray(std::move(items));
}

}  // namespace
// Returns one value per key field. For two fields, an array of 5 and A gives both values, while a
// lone 5 throws because one value was given for two. With a single field, an array of one item is
// unwrapped and anything else is passed on whole.
std::vector<TVariant> LocateKeyValues(std::size_t fieldCount, const TVariant& keyValues) {
  if (fieldCount == 1) {
    if (keyValues.IsArray() && keyValues.ArrayCount() == 1) return {keyValues.ArrayItems()[0]};
    return {keyValues};
  }
  int given = keyValues.IsArray() ? keyValues.ArrayCount() : 1;
  if (given != static_cast<int>(fieldCount))
    throw EDatabaseError(Format("%d key values given for %d key fields", {given, static_cast<int>(fieldCount)}));
  return keyValues.ArrayItems();
}

bool LocateTextMatches(String fieldText, const String& keyText, TLocateOptions options) {
  // The field is cut to the length of the key, so Smithson matches the key Smith. An empty key
  // text therefore matches any text.
  if (options.Contains(TLocateOption::loPartialKey)) fieldText = Utf8Truncate(fieldText, Utf8Length(keyText));
  if (fieldText == keyText) return true;
  return options.Contains(TLocateOption::loCaseInsensitive) ? AnsiSameText(fieldText, keyText)
                                                            : AnsiCompareStr(fieldText, keyText) == 0;
}

// The order of the names is kept, as it decides which value belongs to which field. The old
// content of the list is gone even if a name cannot be resolved.
void TDataSet::GetFieldList(std::vector<TField*>& list, const String& names) const {
  list.clear();
  for (const String& name : SplitFieldNames(names)) list.push_back(FieldByName(name));
}

std::vector<TField*> TDataSet::GetFieldList(const String& names) const {
  std::vector<TField*> list;
  GetFieldList(list, names);
  return list;
}

void TDataSet::GetFieldNames(TStrings& list) const {
  list.Clear();
  for (const TField* f : *fields_) list.Add(f->FieldName());
}

TVariant TDataSet::GetFieldValue(const String& names) const {
  std::vector<TField*> list = GetFieldList(names);
  if (list.empty()) throw EDatabaseError(Format("Field '%s' not found", {names}));
  return ValuesOf(list);
}

void TDataSet::SetFieldValue(const String& names, const TVariant& value) {
  std::vector<TField*> list = GetFieldList(names);
  if (list.empty()) throw EDatabaseError(Format("Field '%s' not found", {names}));
  if (list.size() == 1) {
    list[0]->SetValue(value);
    return;
  }
  // The count is checked before the first field is set, so a wrong number of values changes
  // nothing.
  std::vector<TVariant> values = LocateKeyValues(list.size(), value);
  for (std::size_t i = 0; i < list.size(); ++i) list[i]->SetValue(values[i]);
}

// Calls visit for each record from the first on, until it returns false or GetRecord gives
// anything but grOK. The cursor is left wherever the scan stopped; CursorPosChanged makes the next
// move place it again.
void TDataSet::ScanRecords(bool computeCalcFields, const std::function<bool()>& visit) {
  CheckActive();
  TRecordBuffer* buffer = scanBuffer_.get();
  TRecordBuffer* savedFilter = filterBuffer_;
  CursorPosChanged();
  InternalFirst();
  TDataSetState saved = SetTempState(TDataSetState::dsFilter);
  filterBuffer_ = buffer;
  try {
    while (GetRecord(buffer, TGetMode::gmNext, false) == TGetResult::grOK) {
      if (computeCalcFields) GetCalcFields(buffer);
      if (!visit()) break;
    }
  } catch (...) {
    // State and filterBuffer_ are restored on both ways out; otherwise a throwing visit would
    // leave the fields reading the scan buffer.
    RestoreState(saved);
    filterBuffer_ = savedFilter;
    CursorPosChanged();
    throw;
  }
  RestoreState(saved);
  filterBuffer_ = savedFilter;
  CursorPosChanged();
}

bool TDataSet::Locate(const String& keyFields, const TVariant& keyValues, TLocateOptions options) {
  CheckActive();
  // A pending edit is posted or cancelled here, even if the search then finds nothing.
  if (state_ != TDataSetState::dsBrowse) CheckBrowseMode();
  std::vector<TField*> keys = GetFieldList(keyFields);
  if (keys.empty()) throw EDatabaseError(Format("Field '%s' not found", {keyFields}));
  std::vector<TVariant> values = LocateKeyValues(keys.size(), keyValues);
  bool found = false;
  TBookmark bookmark;
  ScanRecords(AnyCalculated(keys), [&] {
    if (!RecordMatches(keys, values, options)) return true;
    found = true;
    // Taken while the scan buffer still holds the match; returning false then ends the scan.
    bookmark = GetBookmarkData(scanBuffer_.get());
    return false;
  });
  // The scroll hooks come after this test, so a failed search raises none and leaves the current
  // record alone.
  if (!found) return false;
  DoBeforeScroll();
  InternalGotoBookmark(bookmark);
  // A match already in the window only changes the active record; otherwise the window is rebuilt
  // around it.
  MoveWindowToCursor();
  DoAfterScroll();
  return true;
}

// Does not leave an edit state, so a pending edit survives. Null means either that no record
// matched or that the matching record holds null in a single result field.
TVariant TDataSet::Lookup(const String& keyFields, const TVariant& keyValues, const String& resultFields) {
  CheckActive();
  std::vector<TField*> keys = GetFieldList(keyFields);
  if (keys.empty()) throw EDatabaseError(Format("Field '%s' not found", {keyFields}));
  std::vector<TField*> results = GetFieldList(resultFields);
  if (results.empty()) throw EDatabaseError(Format("Field '%s' not found", {resultFields}));
  std::vector<TVariant> values = LocateKeyValues(keys.size(), keyValues);
  TVariant result = TVariant::Null();
  ScanRecords(AnyCalculated(keys) || AnyCalculated(results), [&] {
    if (!RecordMatches(keys, values, TLocateOptions{})) return true;
    // Read inside the visit, because after the scan the fields no longer read the matching record.
    result = ValuesOf(results);
    return false;
  });
  return result;
}

}  // namespace ox
