// TRecordsListOx: the records of a store in order, with the change log of cached updates (slots
// may be empty after a record leaves it), the records removed by a merge, and the indexes. Every
// change goes through one notify step (indexes, calculated fields, then the store's
// notificators), skipped while the list is in update mode; leaving it sends one list change.
// Without cached updates changes are written back at once through a shadow store.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "orvex/data/MTIndexOx.h"
#include "orvex/data/MemoryRecordOx.h"
#include "orvex/data/RecordPoolOx.h"
#include "orvex/data/RecordsListNotificatorOx.h"
#include "orvex/platform/core/Component.h"

namespace ox {

class TMemTableDataOx;
class TMTDataStructOx;
class TTextListReader;

// First and last position of a run of records, both included.
struct TRecordRangeOx {
  int First = 0;
  int Last = 0;
};

using TCompareRecordsProcOx = std::function<int(TMemoryRecordOx* a, TMemoryRecordOx* b)>;

class TRecordsListOx : public TComponent {
 public:
  OX_CLASS_NAME(TRecordsListOx)
  // The owner must be a TMemTableDataOx; any other owner raises EComponentError whose message
  // is the owner's class name ("nil" for none).
  explicit TRecordsListOx(TComponent* owner);
  ~TRecordsListOx() override;

  TMemTableDataOx* MemTableData() const { return store_; }
  TMTDataStructOx* DataStruct() const;
  int Count() const { return static_cast<int>(records_.size()); }
  // Number of fields.
  int RecValCount() const;
  // EListError "List index out of bounds (%d)".
  // Inline: the views' passes call it once per record.
  TMemoryRecordOx* GetRec(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= records_.size()) CheckIndex(index);
    return records_[static_cast<std::size_t>(index)].get();
  }
  TMemoryRecordOx* Rec(int index) const { return GetRec(index); }
  // Gives the record at `index` the values of `from` (with changing/changed notifications).
  void SetRec(int index, const TMemoryRecordOx& from);
  TMTIndexesOx* Indexes() const { return indexes_.get(); }
  // How every record of the list holds its values (TMemoryRecordOx::PackedValues).
  const TRecordLayoutOx& ValueLayout() const { return packed_; }
  bool CachedUpdates() const { return cachedUpdates_; }
  void SetCachedUpdates(bool value) { cachedUpdates_ = value; }

  // A detached record of this list with every value null, in resInsertOx. The list keeps it
  // alive until it is attached, cancelled, or the list dies.
  TMemoryRecordOx* NewRecord();
  // Attaching: EDatabaseError "Record.RecordsList is not the same." for a record of another
  // list, "The record is already attached to RecordsList." for an attached one. Returns the
  // record's position.
  int AddRecord(TMemoryRecordOx* record);
  void InsertRecord(int index, TMemoryRecordOx* record);
  // Appends as a record read from the database: no auto-increment, no write-back, status
  // usUnmodified even under cached updates.
  int FetchRecord(TMemoryRecordOx* record);
  // FetchRecord of a new record holding `values`, one per field in structure order (EDatabaseError
  // "The record does not fit the structure of its RecordsList." otherwise); values not yet in
  // their field's kind are converted, and a failing one attaches nothing. Rows read in bulk come
  // in this way, without a detached record in between.
  TMemoryRecordOx* FetchValues(TRecDataValues values);

  // Under cached updates marks the record deleted (an inserted record goes for good);
  // otherwise removes it for good, writing the delete back.
  void DeleteRecord(int index);
  // Removes the runs for good with one list change. EDatabaseError "Delete a range of record in
  // CachedUpdates mode is not supported" under cached updates.
  void DeleteRecords(const std::vector<TRecordRangeOx>& ranges);
  // Removes the record for good (writing the delete back when not under cached updates).
  void PersistDeleteRecord(int index);
  // DeleteRecords without the cached-updates check; under cached updates nothing is written
  // back and the records leave the change log.
  void PersistDeleteRecords(const std::vector<TRecordRangeOx>& ranges);
  // Takes the record out of the list into the removed records, alive until the next merge or
  // clear; nothing is written back.
  void PersistRemoveRecord(int index);

  // By position and field index.
  TVariant GetValue(int recIndex, int fieldIndex) const;
  // Converts and stores one current value, with changing/changed notifications.
  void SetValue(int recIndex, int fieldIndex, const TVariant& value);
  int IndexOf(const TMemoryRecordOx* record) const;
  void Move(int fromIndex, int toIndex);
  // A plain quicksort of positions l..r (middle pivot, not stable) by `compare`, without
  // renumbering or notifications.
  void QuickSort(int l, int r, const TCompareRecordsProcOx& compare);
  // Sorts all, renumbers and sends rlnListChangedOx.
  void SortData(const TCompareRecordsProcOx& compare);

  // An inserted record goes for good; others undo their pending change.
  void RevertRecord(int index);
  void RefreshRecord(int index, const TMemoryRecordOx& from);
  bool HasCachedChanges() const { return deltaUsed_ > 0; }
  void CancelUpdates();
  void MergeChangeLog();
  // Frees the removed records and drops the change log's empty slots.
  void CleanupChangedRecs();
  // Destroys every record; the change log and removed records go too.
  void Clear();

  void BeginUpdate() override;
  void EndUpdate() override;
  int UpdateCount() const { return updateCount_; }

  // Gives every auto-increment field of the record one promoted value (none when the record
  // has no such field).
  void SetAutoIncValue(TMemoryRecordOx* record);

  // The change log: slots in log order, nullptr where a record left it.
  const std::vector<TMemoryRecordOx*>& DeltaList() const { return delta_; }
  int RemovedCount() const { return static_cast<int>(removed_.size()); }
  TMemoryRecordOx* RemovedRecords(int index) const;

  // The notify step, skipped in update mode: indexes, calculated fields (added and changed),
  // then the store's notificators.
  void Notify(TMemoryRecordOx* record, int index, TRecordsListNotification action);

  // Streaming: the property "Data", the records in field order (MemTableDataOxStream.cpp).
  void WriteProperties(TWriter& writer) const override;
  bool ReadProperty(const String& name, TReader& reader) override;

 private:
  friend class TRecordsListAccessOx;  // the store's private protocol (RecordStoreProtocolOxInt.h)
  enum class WriteBackKind { Insert, Edit, Delete };
  struct FieldLayout {
    String Guid;
    TFieldType DataType;
    TVarType Kind;
    bool IsString;
    int Size;
    bool operator==(const FieldLayout&) const = default;
  };

  int Attach(TMemoryRecordOx* record, int index, bool fetching);
  void CheckAttachable(const TMemoryRecordOx* record) const;
  void CheckIndex(int index) const;
  void Renumber(int from, int to);
  std::unique_ptr<TMemoryRecordOx> TakeDetached(TMemoryRecordOx* record);
  void DestroyDetached(TMemoryRecordOx* record);
  void LogRecord(TMemoryRecordOx* record);
  void UnlogRecord(TMemoryRecordOx* record);
  // Removes the record at `index` from the list (renumbering the rest) and hands it over.
  std::unique_ptr<TMemoryRecordOx> Extract(int index);
  // Drops empty record slots and renumbers everything once.
  void Pack();
  // Posting an edit of an attached record (from TMemoryRecordOx::Post).
  void PostEdit(TMemoryRecordOx* record);
  void RevertRecordValues(TMemoryRecordOx* record);
  void MergeRecord(TMemoryRecordOx* record);
  void CheckUniqueChange(const TMemoryRecordOx& record, const TRecDataValues& values) const;
  bool NeedsWriteBack() const;
  // Hands one change to the store's notificators through a shadow store; for inserts and edits
  // the values the server gave come back into the record.
  void WriteBack(WriteBackKind kind, TMemoryRecordOx* record);
  // Brings every record's values into the structure's current layout, matching by GUID.
  void ConformToStruct();
  std::vector<FieldLayout> CurrentLayout() const;
  static TRecordLayoutOx PackedLayout(const std::vector<FieldLayout>& layout);
  // Rebuilds the active indexes for a new structure, deactivating those it cannot serve.
  void RebuildIndexesForStruct();
  void AddIndex(TMTIndexOx* index);
  void RemoveIndex(TMTIndexOx* index);
  template <typename F>
  void ForEachIndex(F&& f);

  TMemTableDataOx* store_ = nullptr;
  // How records lie in memory and where they come from: every record of the list follows both,
  // so they outlive the records.
  TRecordPoolOx pool_;
  TRecordLayoutOx packed_;
  std::vector<std::unique_ptr<TMemoryRecordOx>> records_;
  std::vector<TMemoryRecordOx*> delta_;
  std::vector<std::unique_ptr<TMemoryRecordOx>> removed_;
  std::vector<std::unique_ptr<TMemoryRecordOx>> detached_;
  std::vector<FieldLayout> layout_;
  std::unique_ptr<TMTIndexesOx> indexes_;
  std::vector<TMTIndexOx*> boundIndexes_;  // standalone indexes bound to this list
  std::uint32_t nextHashCode_ = 1;
  TTextListReader* textData_ = nullptr;  // "Data" left in the text form by the store's load
  int deltaUsed_ = 0;  // non-empty slots of delta_
  int updateCount_ = 0;
  bool cachedUpdates_ = false;
};

}  // namespace ox
