// The record store's private protocol: what the store (TMemTableDataOx), its structure and
// fields, its records list, the records, the indexes and the notificator hosts do to each other
// beyond the public API. Each of those classes befriends the one accessor here that opens it,
// and nothing else; an accessor's members are the whole of what the others may touch, so a
// change to a class's inside that its partners feel shows up here.
// Not part of the API: only files of src/data include it. Every member forwards inline.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#include "orvex/data/MTDataFieldOx.h"
#include "orvex/data/MTDataStructOx.h"
#include "orvex/data/MTIndexOx.h"
#include "orvex/data/MemTableDataOx.h"
#include "orvex/data/MemoryRecordOx.h"
#include "orvex/data/RecordsListNotificatorOx.h"
#include "orvex/data/RecordsListOx.h"

namespace ox {

// A record as its list (and the store's restructuring and streaming) keeps it: made in the
// list's pool and layout, numbered, its status and edit state set as changes are attached,
// logged, merged or reverted, its values replaced without notifications.
class TRecordAccessOx {
 public:
  using TRec = TMemoryRecordOx;
  static std::unique_ptr<TRec> Make(TRecordsListOx* list, std::uint32_t hashCode) {
    return TRec::Make(list, hashCode);
  }
  static void SetIndex(TRec& r, int index) { r.index_ = index; }
  static void SetUpdateStatus(TRec& r, TUpdateStatus status) { r.updateStatus_ = status; }
  static void SetEditState(TRec& r, TRecordEditStateOx state) { r.editState_ = state; }

  static TRecDataValues Values(const TRec& r) { return r.Values(); }
  static void AssignValues(TRec& r, const TRecDataValues& values) { r.AssignValues(values); }
  static void StoreValue(TRec& r, std::size_t fieldIndex, TVariant&& value) {
    r.StoreValue(fieldIndex, std::move(value));
  }
  static void Relayout(TRec& r, const TRecordLayoutOx& from, const TRecordLayoutOx& to, const TRecDataValues& values) {
    r.Relayout(from, to, values);
  }
  static TRecDataValues VersionValues(const TRec& r, TDataValueVersionOx version) { return r.VersionValues(version); }
  static const TRecDataValues* VersionArray(const TRec& r, TDataValueVersionOx version) { return r.VersionArray(version); }

  static std::unique_ptr<TRecDataValues>& OldDataSlot(TRec& r) { return r.OldDataSlot(); }
  static std::unique_ptr<TRecDataValues>& EditDataSlot(TRec& r) { return r.EditDataSlot(); }
  static void ResetOldData(TRec& r) { r.ResetOldData(); }
  static void ResetEditData(TRec& r) { r.ResetEditData(); }
  static void ResetUpdateError(TRec& r) { r.ResetUpdateError(); }
  static void SetUpdateIndex(TRec& r, int index) { r.SetUpdateIndex(index); }
  static void TrimExtra(TRec& r) { r.TrimExtra(); }
};

// The records list as its records, its standalone indexes and its store reach it: where a
// record's memory comes from, the steps a record's Post, Cancel, MergeChanges and RevertRecord
// hand over, index binding, and following a structure change.
class TRecordsListAccessOx {
 public:
  using TList = TRecordsListOx;
  static TRecordPoolOx& Pool(TList& list) { return list.pool_; }
  static void PostEdit(TList& list, TMemoryRecordOx* record) { list.PostEdit(record); }
  // `record` is gone afterwards.
  static void DestroyDetached(TList& list, TMemoryRecordOx* record) { list.DestroyDetached(record); }
  static void MergeRecord(TList& list, TMemoryRecordOx* record) { list.MergeRecord(record); }
  static void RevertRecordValues(TList& list, TMemoryRecordOx* record) { list.RevertRecordValues(record); }
  static void CheckUniqueChange(const TList& list, const TMemoryRecordOx& record, const TRecDataValues& values) {
    list.CheckUniqueChange(record, values);
  }
  static void AddIndex(TList& list, TMTIndexOx* index) { list.AddIndex(index); }
  static void RemoveIndex(TList& list, TMTIndexOx* index) { list.RemoveIndex(index); }
  static void ConformToStruct(TList& list) { list.ConformToStruct(); }
  static void RebuildIndexesForStruct(TList& list) { list.RebuildIndexesForStruct(); }
  // The records the store's load left in the text form, read by the list's "Data".
  static void SetTextData(TList& list, TTextListReader* data) { list.textData_ = data; }
};

// A standalone index as the list it is bound to sees it: the list unbinds it when it dies first.
class TIndexAccessOx {
 public:
  static void Unbind(TMTIndexOx& index) { index.list_ = nullptr; }
};

// The store as its structure tells it of a change.
class TStoreAccessOx {
 public:
  static void DataStructChanged(TMemTableDataOx& store) { store.DataStructChanged(); }
};

// The structure as its store and its fields reach it: the store it tells, a field's leaving
// and the field names it hands out.
class TDataStructAccessOx {
 public:
  static void SetStore(TMTDataStructOx& dataStruct, TMemTableDataOx* store) { dataStruct.store_ = store; }
  static void FieldDestroying(TMTDataStructOx& dataStruct, TMTDataFieldOx* field) { dataStruct.FieldDestroying(field); }
  static bool ComponentNameTaken(const TMTDataStructOx& dataStruct, const String& name, const TMTDataFieldOx* self) {
    return dataStruct.ComponentNameTaken(name, self);
  }
};

// A field as the structure that takes it in or lets it go sees it.
class TDataFieldAccessOx {
 public:
  static void SetDataStruct(TMTDataFieldOx& field, TMTDataStructOx* dataStruct) { field.dataStruct_ = dataStruct; }
  static void UpdateComponentName(TMTDataFieldOx& field) { field.UpdateComponentName(); }
};

// A notificator as the host it attaches to keeps its back link.
class TNotificatorAccessOx {
 public:
  static void SetDataObject(TRecordsListNotificatorOx& notificator, TNotificatorHostOx* host) {
    notificator.dataObject_ = host;
  }
};

}  // namespace ox
