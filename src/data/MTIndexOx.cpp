// Index upkeep; see MTIndexOx.h. Entries are ordered by (key, record position): one record's
// entry is found by binary search even among equal keys, and a rebuild has one order only.
// Before a record changes its entry key is remembered per record; afterwards that entry goes
// and the new one comes in. A failure while entries move deactivates the index rather than
// leaving it half updated.
#include "orvex/data/MTIndexOx.h"

#include <algorithm>

#include "orvex/data/MTDataStructOx.h"
#include "orvex/data/RecordStoreProtocolOxInt.h"
#include "orvex/data/RecordsListOx.h"
#include "orvex/platform/core/Exception.h"

namespace ox {

using enum TRecordsListNotification;

namespace {

[[noreturn]] void NotComparable() { throw EDatabaseError("TMTIndexOx.FindKeyValueIndex: values is not comparable."); }

// Null and empty variants count as the same missing value throughout the index, for ordering as
// well as for uniqueness.
bool IsNoValue(const TVariant& v) { return v.IsNull() || v.IsEmpty(); }

// The record position breaks ties between equal keys. With entries (20, 1) and (20, 3), a probe
// (20, 2) lands between them, so a binary search can reach one particular record's entry.
bool EntryLess(const TIndexItemOx& a, const TIndexItemOx& b) {
  const int c = CompareIndexKeys(a.Value, b.Value);
  return c != 0 ? c < 0 : a.RecIndex < b.RecIndex;
}

}  // namespace

// Recursive for arrays, so a null item inside a key sorts first too: [1, null] comes before [1,
// 5], and [1] before [1, 2]. It can raise, so every search or sort built on it can raise as well.
int CompareIndexKeys(const TVariant& a, const TVariant& b) {
  const bool an = IsNoValue(a), bn = IsNoValue(b);
  if (an && bn) return 0;
  if (an) return -1;
  if (bn) return 1;
  if (a.IsArray() || b.IsArray()) {
    if (!a.IsArray() || !b.IsArray()) NotComparable();
    const auto& ia = a.ArrayItems();
    const auto& ib = b.ArrayItems();
    // Checked before the item loop, because two empty arrays would otherwise fall through it and
    // compare as equal.
    if (ia.empty() || ib.empty()) NotComparable();
    const std::size_t n = std::min(ia.size(), ib.size());
    for (std::size_t k = 0; k < n; ++k)
      if (const int c = CompareIndexKeys(ia[k], ib[k])) return c;
    return ia.size() < ib.size() ? -1 : (ia.size() > ib.size() ? 1 : 0);
  }
  switch (VarCompareValue(a, b)) {
    case TVariantRelationship::vrEqual: return 0;
    case TVariantRelationship::vrLessThan: return -1;
    case TVariantRelationship::vrGreaterThan: return 1;
    // Unequal without an order is useless for sorting, so it joins the values that cannot be
    // compared.
    case TVariantRelationship::vrNotEqual: break;
  }
  NotComparable();
}

// Ordering treats two nulls as equal, so the uniqueness checks need this separate test to exempt
// them. A single null item is enough: [7, null] may occur many times in a unique index.
bool IsNullIndexKey(const TVariant& key) {
  if (IsNoValue(key)) return true;
  if (key.IsArray())
    for (const TVariant& item : key.ArrayItems())
      if (IsNullIndexKey(item)) return true;
  return false;
}

String IndexKeyText(const TVariant& key) {
  if (key.IsArray()) {
    String text = "[";
    bool first = true;
    for (const TVariant& item : key.ArrayItems()) {
      if (!first) text += ", ";
      first = false;
      text += IndexKeyText(item);
    }
    return text + "]";
  }
  // The text only feeds the violation message. A value that has no string form becomes an empty
  // text, so the violation itself is still the error that gets raised.
  try {
    return key.AsString();
  } catch (const Exception&) {
    return String();
  }
}

// ---------------------------------------------------------------------------------------------

TMTIndexOx::TMTIndexOx(TCollection* collection) : TCollectionItem(collection) {}

// A standalone index has no collection, so it registers itself with the list and the destructor
// takes it out again. An index made through a collection leaves list_ null and skips both steps.
TMTIndexOx::TMTIndexOx(TRecordsListOx* list) : TCollectionItem(nullptr), list_(list) {
  if (list_) TRecordsListAccessOx::AddIndex(*list_, this);
}

TMTIndexOx::~TMTIndexOx() {
  if (list_) TRecordsListAccessOx::RemoveIndex(*list_, this);
}

// The direct binding wins; otherwise the list comes from the owning collection. The result is null
// for an index with neither, and callers have to allow for that.
TRecordsListOx* TMTIndexOx::RecordsList() const {
  if (list_) return list_;
  if (auto* indexes = dynamic_cast<TMTIndexesOx*>(Collection())) return indexes->RecordsList();
  return nullptr;
}

bool TMTIndexOx::UsesField(int fieldIndex) const {
  return std::find(fieldIndexes_.begin(), fieldIndexes_.end(), fieldIndex) != fieldIndexes_.end();
}

void TMTIndexOx::Refresh() {
  if (!active_) {
    fieldIndexes_.clear();
    ClearIndex();
    return;
  }
  try {
    RebuildIndex();
  } catch (...) {
    // Clearing the flag, the field positions and the entries together makes Maintained() false and
    // leaves no half-built state. After a failure in SetFields the new names stay in fields_, but
    // the index must be activated again.
    active_ = false;
    fieldIndexes_.clear();
    ClearIndex();
    throw;
  }
}

void TMTIndexOx::SetFields(const String& fields) {
  if (fields == fields_) return;
  fields_ = fields;
  Refresh();
}

void TMTIndexOx::SetActive(bool value) {
  if (value == active_) return;
  active_ = value;
  Refresh();
}

void TMTIndexOx::SetPrimary(bool value) {
  if (value == primary_) return;
  primary_ = value;
  if (!active_) return;
  try {
    RebuildIndex();
  } catch (...) {
    // The old flag has to be back before the second rebuild, since RebuildIndex consults
    // IsUnique(). The nested handler has finished by the time of the rethrow, so the caller gets
    // the first error, not one from the second attempt.
    primary_ = !value;
    RebuildOrDeactivate();
    throw;
  }
}

void TMTIndexOx::SetUnical(bool value) {
  if (value == unical_) return;
  unical_ = value;
  if (!active_) return;
  try {
    RebuildIndex();
  } catch (...) {
    unical_ = !value;
    // The failed rebuild may have replaced or cleared the entries, so they are built afresh under
    // the restored flag.
    RebuildOrDeactivate();
    throw;
  }
}

void TMTIndexOx::RebuildOrDeactivate() {
  if (!active_) return;
  try {
    RebuildIndex();
  } catch (const std::exception&) {
    active_ = false;
    fieldIndexes_.clear();
    ClearIndex();
  }
}

void TMTIndexOx::ResolveFields() {
  TRecordsListOx* list = RecordsList();
  // Names are resolved to positions on each rebuild, because a structure change can move a field.
  // Without a list there are no positions, and the index then holds no entries.
  fieldIndexes_ = list ? list->DataStruct()->FieldsIndex(fields_) : std::vector<int>();
}

void TMTIndexOx::RebuildIndex() {
  // Remembered keys describe entries that are about to be replaced, so they must not survive into
  // the new set.
  pending_.clear();
  ResolveFields();
  TRecordsListOx* list = RecordsList();
  std::vector<TIndexItemOx> items;
  if (list && !fieldIndexes_.empty()) {
    items.reserve(static_cast<std::size_t>(list->Count()));
    for (int i = 0; i < list->Count(); ++i) {
      const TMemoryRecordOx* record = list->GetRec(i);
      // Records marked for deletion get no entry but still count as positions, so i stays the true
      // list position: with record 1 marked, records 0 and 2 keep RecIndex 0 and 2.
      if (record->UpdateStatus() == TUpdateStatus::usDeleted) continue;
      items.push_back(TIndexItemOx{GetKeyValue(record->Data()), i});
    }
    try {
      // A merge sort: whatever the keys, it never compares outside the range.
      std::stable_sort(items.begin(), items.end(), EntryLess);
    } catch (...) {
      // The old entries go as well when the new keys cannot be ordered, since they no longer match
      // the records.
      ClearIndex();
      throw;
    }
  }
  items_ = std::move(items);
  // Runs after the entries are in place because CheckUnical reads items_. On a violation the full
  // set therefore remains, and the caller decides whether to keep or clear it.
  if (IsUnique()) CheckUnical();
}

void TMTIndexOx::ClearIndex() {
  items_.clear();
  pending_.clear();
}

namespace {

template <typename Values>
TVariant KeyOf(const std::vector<int>& fieldIndexes, const Values& values) {
  // A value list shorter than the structure yields null for the fields it lacks: field 3 of a
  // three-value record is read as null.
  auto at = [&](int f) { return static_cast<std::size_t>(f) < values.size() ? values[static_cast<std::size_t>(f)] : TVariant::Null(); };
  // A one-field key is the bare value, not an array of one. Search keys must have the same shape,
  // because comparing 5 with [5] raises an error.
  if (fieldIndexes.size() == 1) return at(fieldIndexes[0]);
  std::vector<TVariant> items;
  items.reserve(fieldIndexes.size());
  for (int f : fieldIndexes) items.push_back(at(f));
  return TVariant::FromArray(std::move(items));
}

}  // namespace

TVariant TMTIndexOx::GetKeyValue(const TRecDataValues& values) const { return KeyOf(fieldIndexes_, values); }

TVariant TMTIndexOx::GetKeyValue(const TRecValuesOx& values) const { return KeyOf(fieldIndexes_, values); }

TVariant TMTIndexOx::GetKeyValue(const TMemoryRecordOx& record, TDataValueVersionOx version) const {
  if (fieldIndexes_.size() == 1) return record.GetDataValue(fieldIndexes_[0], version);
  std::vector<TVariant> items;
  for (int f : fieldIndexes_) items.push_back(record.GetDataValue(f, version));
  return TVariant::FromArray(std::move(items));
}

const TIndexItemOx& TMTIndexOx::GetItems(int index) const {
  if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return items_[static_cast<std::size_t>(index)];
}

// A lower-bound search, so position is the first of several equal keys. Over 10, 20, 20, 30 a
// search for 20 gives position 1 and true; a search for 25 gives position 3 and false, the place
// where it would be inserted.
bool TMTIndexOx::FindKeyValueIndex(const TVariant& key, int& position) const {
  int lo = 0, hi = Count();
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (CompareIndexKeys(items_[static_cast<std::size_t>(mid)].Value, key) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  position = lo;
  return lo < Count() && CompareIndexKeys(items_[static_cast<std::size_t>(lo)].Value, key) == 0;
}

// With several equal keys this gives the record with the lowest position. When nothing matches,
// recIndex is left untouched.
bool TMTIndexOx::FindRecordIndexByKey(const TVariant& key, int& recIndex) const {
  int pos = 0;
  if (!FindKeyValueIndex(key, pos)) return false;
  recIndex = items_[static_cast<std::size_t>(pos)].RecIndex;
  return true;
}

// Equal keys are neighbours, so the scan starts at the first match and stops at the first
// difference. Results are appended; the caller's vector is not cleared.
void TMTIndexOx::FillMatchedKeyList(const TVariant& key, std::vector<int>& positions) const {
  int pos = 0;
  if (!FindKeyValueIndex(key, pos)) return;
  for (; pos < Count() && CompareIndexKeys(items_[static_cast<std::size_t>(pos)].Value, key) == 0; ++pos)
    positions.push_back(pos);
}

void TMTIndexOx::FillMatchedRecsList(const TVariant& key, std::vector<TMemoryRecordOx*>& records) const {
  TRecordsListOx* list = RecordsList();
  if (!list) return;
  std::vector<int> positions;
  FillMatchedKeyList(key, positions);
  // The positions found are places in the index, so each one is translated through RecIndex before
  // the list is asked for the record.
  for (int p : positions) records.push_back(list->GetRec(items_[static_cast<std::size_t>(p)].RecIndex));
}

void TMTIndexOx::RaiseViolation(const TVariant& key) const {
  throw EDatabaseError("Unique key violation \r\n FieldNames: " + fields_ + "\r\n" + " Value: \"" + IndexKeyText(key) +
                       "\"");
}

void TMTIndexOx::CheckUnical() const {
  // Comparing neighbours is enough because the entries are sorted. Testing one key for null is
  // enough too, since keys that compare as equal have their nulls in the same places.
  for (std::size_t i = 1; i < items_.size(); ++i)
    if (!IsNullIndexKey(items_[i].Value) && CompareIndexKeys(items_[i - 1].Value, items_[i].Value) == 0)
      RaiseViolation(items_[i].Value);
}

// Takes its own copy because it filters and sorts the keys. This finds clashes within the batch
// only; CheckUniqueFor compares against the entries already held.
void TMTIndexOx::CheckKeysUnique(std::vector<TVariant> keys) const {
  keys.erase(std::remove_if(keys.begin(), keys.end(), [](const TVariant& k) { return IsNullIndexKey(k); }), keys.end());
  std::stable_sort(keys.begin(), keys.end(), [](const TVariant& a, const TVariant& b) { return CompareIndexKeys(a, b) < 0; });
  for (std::size_t i = 1; i < keys.size(); ++i)
    if (CompareIndexKeys(keys[i - 1], keys[i]) == 0) RaiseViolation(keys[i]);
}

void TMTIndexOx::CheckUniqueFor(const TMemoryRecordOx& record, const TRecDataValues& values) const {
  if (!IsUnique() || !Maintained()) return;
  const TVariant key = GetKeyValue(values);
  if (IsNullIndexKey(key)) return;
  int pos = 0;
  if (!FindKeyValueIndex(key, pos)) return;
  // The record's own entry must not count as a clash, or storing an unchanged key would be
  // refused. For the record at position 4 with key 7, entry (7, 4) is passed over while (7, 2)
  // raises. An unattached record gets -1, which matches no entry.
  const int self = record.Attached() ? record.Index() : -1;
  for (; pos < Count() && CompareIndexKeys(items_[static_cast<std::size_t>(pos)].Value, key) == 0; ++pos)
    if (items_[static_cast<std::size_t>(pos)].RecIndex != self) RaiseViolation(key);
}

int TMTIndexOx::LowerBound(const TVariant& key, int recIndex) const {
  const TIndexItemOx probe{key, recIndex};
  return static_cast<int>(std::lower_bound(items_.begin(), items_.end(), probe, EntryLess) - items_.begin());
}

// Tries the binary search on key and position first and falls back to a linear scan by position
// alone. The position must still be the one stored in the entry, so callers search before shifting
// anything.
int TMTIndexOx::FindEntry(const TVariant& key, int recIndex) const {
  const int pos = LowerBound(key, recIndex);
  if (pos < Count() && items_[static_cast<std::size_t>(pos)].RecIndex == recIndex &&
      CompareIndexKeys(items_[static_cast<std::size_t>(pos)].Value, key) == 0)
    return pos;
  // The remembered key was not the entry's (values changed behind the index's back): the
  // position still identifies the entry.
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i].RecIndex == recIndex) return static_cast<int>(i);
  return -1;
}

// A null key pointer means that no key was remembered, which leaves only the linear scan by
// position. A record without an entry is not an error; nothing is removed.
void TMTIndexOx::RemoveEntry(const TVariant* key, int recIndex) {
  int pos = -1;
  if (key) {
    pos = FindEntry(*key, recIndex);
  } else {
    for (std::size_t i = 0; i < items_.size() && pos < 0; ++i)
      if (items_[i].RecIndex == recIndex) pos = static_cast<int>(i);
  }
  if (pos >= 0) items_.erase(items_.begin() + pos);
}

// Other entries must already carry their final positions, because the position is part of the sort
// order used to find the place.
void TMTIndexOx::InsertEntry(TVariant key, int recIndex) {
  const int pos = LowerBound(key, recIndex);
  items_.insert(items_.begin() + pos, TIndexItemOx{std::move(key), recIndex});
}

// No new sort is needed: raising or lowering all positions from one point on keeps their relative
// order, and the keys do not change.
void TMTIndexOx::ShiftFrom(int recIndex, int delta) {
  for (TIndexItemOx& item : items_)
    if (item.RecIndex >= recIndex) item.RecIndex += delta;
}

void TMTIndexOx::Remember(const TMemoryRecordOx* record, TVariant key, bool hadEntry) {
  pending_.push_back(Pending{record, std::move(key), hadEntry});
}

bool TMTIndexOx::TakePending(const TMemoryRecordOx* record, Pending& out) {
  // Searches from the newest, so with several notes for one record the latest is taken first and
  // earlier ones stay for later events.
  for (auto it = pending_.rbegin(); it != pending_.rend(); ++it) {
    if (it->Record == record) {
      out = std::move(*it);
      // A reverse iterator's base() points one element past the one it refers to, so it is
      // advanced first to erase the matched note itself.
      pending_.erase(std::next(it).base());
      return true;
    }
  }
  return false;
}

// Events come in pairs: the one before a change checks and remembers the key, and the one after it
// uses that note to replace the entry. List-wide changes skip the notes and rebuild.
void TMTIndexOx::DataEvent(TMemoryRecordOx* record, int index, TRecordsListNotification action) {
  TRecordsListOx* list = RecordsList();
  if (!list) return;
  // While edit data exists, the entry's key is taken from it, whereas the uniqueness check and the
  // new entry read Data(). Remembering the key from Data() would miss the entry to be removed.
  auto entryKey = [this](const TMemoryRecordOx* r) {
    return r->EditData() ? GetKeyValue(*r->EditData()) : GetKeyValue(r->Data());
  };
  switch (action) {
    case rlnRecAddingOx:
      if (IsUnique()) CheckUniqueFor(*record, record->Data().ToVector());
      return;
    case rlnRecChangingOx:
      // Refusals come before anything is remembered, so a refused change leaves no trace.
      if (IsUnique()) CheckUniqueFor(*record, record->Data().ToVector());
      // The last argument records whether an entry exists at all. A record marked for deletion has
      // none, so when it changes back to a live status there is nothing to remove, only an entry
      // to insert.
      Remember(record, entryKey(record), record->UpdateStatus() != TUpdateStatus::usDeleted);
      return;
    case rlnRecDeletingOx:
    case rlnRecMarkingForDelOx:
      Remember(record, entryKey(record), record->UpdateStatus() != TUpdateStatus::usDeleted);
      return;
    case rlnListChangedOx: RebuildIndex(); return;
    case rlnListChangingOx: return;
    default: break;
  }
  try {
    Pending pending;
    // An added record had no event that remembers a key, so no note is sought for it.
    const bool remembered = action != rlnRecAddedOx && TakePending(record, pending);
    switch (action) {
      case rlnRecAddedOx:
        // An append moves no one.
        if (index != list->Count() - 1) ShiftFrom(index, 1);
        // Follows the shift so that two entries never share a position. Inserting at 2 among five
        // records first turns 2..4 into 3..5, then the new entry takes 2.
        if (record->UpdateStatus() != TUpdateStatus::usDeleted) InsertEntry(GetKeyValue(record->Data()), index);
        break;
      case rlnRecChangedOx:
        if (!remembered)
          RemoveEntry(nullptr, index);
        else if (pending.HadEntry)
          RemoveEntry(&pending.Key, index);
        if (record->UpdateStatus() != TUpdateStatus::usDeleted) InsertEntry(GetKeyValue(record->Data()), index);
        break;
      case rlnRecDeletedOx:
        if (!remembered)
          RemoveEntry(nullptr, index);
        else if (pending.HadEntry)
          RemoveEntry(&pending.Key, index);
        // The deleted record's entry is already gone, so lowering the ones above cannot collide
        // with it: deleting position 1 of five turns 2..4 into 1..3.
        if (index < list->Count()) ShiftFrom(index + 1, -1);
        break;
      // The record stays in the list at its position, so only its entry goes and nothing shifts.
      case rlnRecMarkedForDelOx:
        if (!remembered)
          RemoveEntry(nullptr, index);
        else if (pending.HadEntry)
          RemoveEntry(&pending.Key, index);
        break;
      default: break;
    }
  } catch (...) {
    active_ = false;
    fieldIndexes_.clear();
    ClearIndex();
    throw;
  }
}

void TMTIndexOx::RecordMoved(TMemoryRecordOx* record, int oldIndex, int newIndex) {
  try {
    const TVariant key = record->EditData() ? GetKeyValue(*record->EditData()) : GetKeyValue(record->Data());
    const int pos = FindEntry(key, oldIndex);
    if (pos >= 0) items_.erase(items_.begin() + pos);
    // Only records between the two places change position. A move from 1 to 3 turns 2 and 3 into 1
    // and 2; a move from 3 to 1 turns 1 and 2 into 2 and 3. This applies even when the moved
    // record has no entry.
    for (TIndexItemOx& item : items_) {
      if (oldIndex < newIndex && item.RecIndex > oldIndex && item.RecIndex <= newIndex)
        --item.RecIndex;
      else if (newIndex < oldIndex && item.RecIndex >= newIndex && item.RecIndex < oldIndex)
        ++item.RecIndex;
    }
    if (pos >= 0) InsertEntry(key, newIndex);
  } catch (...) {
    active_ = false;
    fieldIndexes_.clear();
    ClearIndex();
    throw;
  }
}

void TMTIndexOx::Assign(const TPersistent& source) {
  auto* src = dynamic_cast<const TMTIndexOx*>(&source);
  if (!src) {
    TCollectionItem::Assign(source);
    return;
  }
  // Deactivated first so that the names and flags can be set without a rebuild for each. The last
  // step then builds once, from this index's own list, and may raise if its records do not fit.
  SetActive(false);
  fields_ = src->fields_;
  primary_ = src->primary_;
  unical_ = src->unical_;
  SetActive(src->active_);
}

// ---------------------------------------------------------------------------------------------

TMTIndexesOx::TMTIndexesOx(TRecordsListOx* list)
    : TCollection([](TCollection* c) -> TCollectionItem* { return new TMTIndexOx(c); }, list), list_(list) {}

// Order and number of names both matter: an index over "A;B" is not found for "B;A" or for "A".
// Inactive indexes are returned too.
TMTIndexOx* TMTIndexesOx::GetIndexForFields(const String& names) const {
  const std::vector<String> wanted = SplitFieldNames(names);
  for (int i = 0; i < Count(); ++i) {
    TMTIndexOx* index = Items(i);
    const std::vector<String> have = SplitFieldNames(index->Fields());
    if (have.size() != wanted.size()) continue;
    bool same = true;
    for (std::size_t k = 0; k < have.size() && same; ++k) same = SameFieldName(have[k], wanted[k]);
    if (same) return index;
  }
  return nullptr;
}

void TMTIndexesOx::UpdateIndexes() {
  // Calls RebuildIndex directly, so an error reaches the caller and the index stays active;
  // RebuildOrDeactivate is the variant that absorbs it.
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Active()) Items(i)->RebuildIndex();
}

}  // namespace ox
