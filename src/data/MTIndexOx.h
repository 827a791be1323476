// Indexes of a records list: TMTIndexOx keeps one entry (key, record position) per record that
// is not marked for deletion, sorted by key and, among equal keys, by position, so an entry is
// found by its record and an incremental upkeep always equals a rebuild. Unique and primary
// indexes refuse a second record with an equal key; null keys (and array keys with a null item)
// never conflict. TMTIndexesOx is the list's collection of them.
#pragma once
#include <vector>

#include "orvex/data/MemoryRecordOx.h"
#include "orvex/data/RecordsListNotificatorOx.h"
#include "orvex/platform/core/Collection.h"

namespace ox {

class TRecordsListOx;

struct TIndexItemOx {
  TVariant Value;    // the key: the field's value, or an array of values for several fields
  int RecIndex = 0;  // the record's position in the list
  friend bool operator==(const TIndexItemOx& a, const TIndexItemOx& b) {
    return a.RecIndex == b.RecIndex && VarSameValue(a.Value, b.Value);
  }
};

// Key order: two nulls are equal, a null comes first, arrays compare item by item (the first
// difference decides, a shorter prefix first), anything else by VarCompareValue. An array against
// a non-array, an empty array, or values VarCompareValue cannot order raise EDatabaseError
// "TMTIndexOx.FindKeyValueIndex: values is not comparable.".
int CompareIndexKeys(const TVariant& a, const TVariant& b);
// Null, or an array with a null item: such keys never violate uniqueness.
bool IsNullIndexKey(const TVariant& key);
// The key as the violation message shows it: an array as "[a, b]".
String IndexKeyText(const TVariant& key);

class TMTIndexOx : public TCollectionItem {
 public:
  OX_CLASS_NAME(TMTIndexOx)
  // An index of a TMTIndexesOx collection, kept up to date by the collection's list.
  explicit TMTIndexOx(TCollection* collection = nullptr);
  // A standalone index bound to `list`, kept up to date by it until either dies.
  explicit TMTIndexOx(TRecordsListOx* list);
  ~TMTIndexOx() override;

  const String& Fields() const { return fields_; }
  void SetFields(const String& fields);
  // Activating builds the entries; a unique index over shared keys then stays inactive and the
  // violation propagates.
  bool Active() const { return active_; }
  void SetActive(bool value);
  bool Primary() const { return primary_; }
  void SetPrimary(bool value);
  bool Unical() const { return unical_; }
  void SetUnical(bool value);
  bool IsUnique() const { return primary_ || unical_; }
  TRecordsListOx* RecordsList() const;

  // One entry per record not marked for deletion, then the uniqueness check (which raises the
  // violation with the entries built). EDatabaseError "Field '%s' not found" for an unknown field.
  void RebuildIndex();
  void ClearIndex();
  // The first entry with an equal key (true), or where such an entry would go (false).
  bool FindKeyValueIndex(const TVariant& key, int& position) const;
  bool FindRecordIndexByKey(const TVariant& key, int& recIndex) const;
  // The entry positions with an equal key, in index order.
  void FillMatchedKeyList(const TVariant& key, std::vector<int>& positions) const;
  // The records with an equal key, in index order.
  void FillMatchedRecsList(const TVariant& key, std::vector<TMemoryRecordOx*>& records) const;
  TVariant GetKeyValue(const TMemoryRecordOx& record,
                       TDataValueVersionOx version = TDataValueVersionOx::dvvValueOx) const;
  TVariant GetKeyValue(const TRecDataValues& values) const;
  TVariant GetKeyValue(const TRecValuesOx& values) const;
  int Count() const { return static_cast<int>(items_.size()); }
  const TIndexItemOx& GetItems(int index) const;  // EListError "List index out of bounds (%d)"
  const std::vector<TIndexItemOx>& Items() const { return items_; }
  // Raises the violation when two neighbouring entries have equal keys that are not null.
  void CheckUnical() const;
  // Raises the violation when two of these keys are equal and not null (a check of values
  // the records are about to take, before they take them).
  void CheckKeysUnique(std::vector<TVariant> keys) const;
  // For a unique or primary index in upkeep: raises the violation when a record other than
  // `record` holds the key that `values` give.
  void CheckUniqueFor(const TMemoryRecordOx& record, const TRecDataValues& values) const;

  // Whether the index takes part in the list's notify step: active with fields.
  bool Maintained() const { return active_ && !fieldIndexes_.empty(); }
  // Whether the key holds the field at this position.
  bool UsesField(int fieldIndex) const;
  // Upkeep, called by the list's notify step and its moves.
  void DataEvent(TMemoryRecordOx* record, int index, TRecordsListNotification action);
  void RecordMoved(TMemoryRecordOx* record, int oldIndex, int newIndex);
  // Rebuilds an active index after the structure changed; one that can no longer be built
  // (a field is gone, the keys no longer compare or are no longer unique) is deactivated.
  void RebuildOrDeactivate();

  void Assign(const TPersistent& source) override;

 private:
  friend class TIndexAccessOx;  // the store's private protocol (RecordStoreProtocolOxInt.h)
  struct Pending {
    const TMemoryRecordOx* Record;
    TVariant Key;
    bool HadEntry;
  };
  [[noreturn]] void RaiseViolation(const TVariant& key) const;
  void ResolveFields();
  // Lower bound of (key, recIndex) in entry order.
  int LowerBound(const TVariant& key, int recIndex) const;
  // The position of the record's entry, or -1.
  int FindEntry(const TVariant& key, int recIndex) const;
  void RemoveEntry(const TVariant* key, int recIndex);
  void InsertEntry(TVariant key, int recIndex);
  void ShiftFrom(int recIndex, int delta);
  void Remember(const TMemoryRecordOx* record, TVariant key, bool hadEntry);
  bool TakePending(const TMemoryRecordOx* record, Pending& out);
  void Refresh();  // rebuild when active, clear otherwise

  String fields_;
  std::vector<int> fieldIndexes_;
  std::vector<TIndexItemOx> items_;
  std::vector<Pending> pending_;
  TRecordsListOx* list_ = nullptr;  // the standalone binding
  bool active_ = false;
  bool primary_ = false;
  bool unical_ = false;
};

class TMTIndexesOx : public TCollection {
 public:
  OX_CLASS_NAME(TMTIndexesOx)
  explicit TMTIndexesOx(TRecordsListOx* list);

  TRecordsListOx* RecordsList() const { return list_; }
  TMTIndexOx* Add() { return static_cast<TMTIndexOx*>(TCollection::Add()); }
  TMTIndexOx* Items(int index) const { return static_cast<TMTIndexOx*>(TCollection::Items(index)); }
  // The first index over exactly these field names (compared without case), or nullptr.
  TMTIndexOx* GetIndexForFields(const String& names) const;
  // Rebuilds every active index.
  void UpdateIndexes();

 private:
  TRecordsListOx* list_;
};

}  // namespace ox
