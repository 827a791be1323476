// TMemTableDataOx: the record store of one memory table. It owns the structure ("DataStruct"),
// the records ("RecordsList") and the auto-increment generator, tells its notificators of every
// change, computes calculated fields, and streams itself as a component. The store knows nothing
// of cursors, sorting or filtering: records views (notificators) keep those.
// Streaming: MemTableDataOxStream.cpp; restructuring with data: MemTableDataOxRestruct.cpp.
// What the store, its structure and fields, its records list, the records and the indexes do to
// each other beyond the public API is named in RecordStoreProtocolOxInt.h.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "orvex/data/AutoIncrementOx.h"
#include "orvex/data/MTDataStructOx.h"
#include "orvex/data/MemoryRecordOx.h"
#include "orvex/data/RecordsListNotificatorOx.h"
#include "orvex/data/RecordsListOx.h"
#include "orvex/platform/core/Stream.h"

namespace ox {

using TFieldCalculationEventOx =
    std::function<void(TMemTableDataOx* sender, TMemoryRecordOx* record, TRecDataValues& values)>;

class TMemTableDataOx : public TComponent, public TNotificatorHostOx {
 public:
  OX_CLASS_NAME(TMemTableDataOx)
  explicit TMemTableDataOx(TComponent* owner = nullptr);
  ~TMemTableDataOx() override;

  TAutoIncrementOx& AutoIncrement() { return autoIncrement_; }
  const TAutoIncrementOx& AutoIncrement() const { return autoIncrement_; }
  // Copies the settings (InitValue, Step).
  void SetAutoIncrement(const TAutoIncrementOx& value) { autoIncrement_.Assign(value); }
  TMTDataStructOx* DataStruct() const { return dataStruct_; }
  TRecordsListOx* RecordsList() const { return recordsList_; }
  // True when the structure has no fields.
  bool IsEmpty() const { return dataStruct_->Count() == 0; }

  // Restructure mode: BeginRestruct hands out a copy of the structure to change;
  // CommitRestruct applies it (records follow by GUID), CancelRestruct drops it. EDatabaseError
  // "MemTableData already in RestructMode." when already restructuring.
  TMTDataStructOx* BeginRestruct();
  void CommitRestruct();
  void CancelRestruct();
  bool RestructMode() const { return restructMode_; }
  TMTDataStructOx* NewDataStruct() const { return newDataStruct_.get(); }

  bool StoreStructInStream() const { return storeStructInStream_; }
  void SetStoreStructInStream(bool value) { storeStructInStream_ = value; }
  bool StoreRecordsInStream() const { return storeRecordsInStream_; }
  void SetStoreRecordsInStream(bool value) { storeRecordsInStream_ = value; }

  const TFieldCalculationEventOx& OnFieldCalculation() const { return onFieldCalculation_; }
  // Setting the callback computes the calculated fields of every record at once.
  void SetOnFieldCalculation(TFieldCalculationEventOx handler);
  // Computes the record's calculated fields: the callback fills an array of empty values and
  // each field marked Calculated takes its item (an empty item stores null).
  void CalculateRecord(TMemoryRecordOx* record);

  // Indexes, records and the auto-increment position go; DestroyTable clears the structure too.
  void DestroyTable();
  void ResetRecords();
  // Asks every notificator to fetch; returns the sum fetched.
  int FetchRecords(int count);

  // Positions of the fields that take auto-increment values (ftAutoInc or the flag), kept up to
  // date on every structure change.
  const std::vector<int>& AutoIncFields() const { return autoIncFields_; }
  // Whether attaching records promotes the generator (a shadow store never does).
  virtual bool AssignsAutoIncrement() const { return true; }
  // Whether the store carries one change written at once, with no change log for it to stay
  // pending in (a shadow store): a write-back that leaves it unwritten raises its error.
  virtual bool WritesThrough() const { return false; }

  // The store as a component stream with structure and records; the text form when asked.
  // LoadFromStream detects the form (EReadError "Invalid stream format." for neither) and reads
  // the store into this one, mapping "DataStruct" and "RecordsList" onto its own children.
  void SaveToStream(TStream& stream, bool textForm);
  void LoadFromStream(TStream& stream);

  void WriteProperties(TWriter& writer) const override;
  bool ReadProperty(const String& name, TReader& reader) override;
  void GetChildren(const std::function<void(TComponent*)>& proc) const override;
  TComponent* GetStreamChild(const String& name, const String& className) override;

 protected:
  // A store working on another store's structure (the shadow store of write-backs).
  TMemTableDataOx(TComponent* owner, TMTDataStructOx* sharedStruct);

 private:
  friend class TStoreAccessOx;  // the store's private protocol (RecordStoreProtocolOxInt.h)
  void DataStructChanged();
  void RebuildAutoIncFields();

  TAutoIncrementOx autoIncrement_;
  TMTDataStructOx* dataStruct_ = nullptr;  // owned as a child unless shared
  TRecordsListOx* recordsList_ = nullptr;  // owned as a child
  std::unique_ptr<TMTDataStructOx> newDataStruct_;
  std::vector<int> autoIncFields_;
  TFieldCalculationEventOx onFieldCalculation_;
  bool restructMode_ = false;
  bool storeStructInStream_ = true;
  bool storeRecordsInStream_ = true;
};

}  // namespace ox
