// TDataDriverOx: what a memory table asks of the source and sink of its records. A driver
// produces a reader, builds the table's structure from it, copies records into the store on
// demand and writes the store's changes back. This base holds the contract and the parts that
// do not depend on where records come from (the read loop, the update-error actions); concrete
// drivers supply the reader and the write of one record.
#pragma once
#include <functional>

#include "platform/core/Component.h"
#include "platform/db/FieldType.h"

namespace ox {

class TCustomMemTableOx;
class TDataDriverOx;
class TDataSet;
class TMemTableDataOx;
class TMemoryRecordOx;
class TMTDataStructOx;

// The reaction to a failed write-back of one record.
enum class TUpdateErrorActionOx {
  ueaBreakAbortOx,   // stop; this and every later change stay pending
  ueaBreakRaiseOx,   // raise the error again (the default)
  ueaCountinueOx,    // keep the error with the record and accept the change locally
  ueaRetryOx,        // write the same record again
  ueaCountinueSkip,  // keep the error with the record, leave the change pending, go on
};

using TDataDriverProduceReaderEventOx = std::function<void(TDataDriverOx* driver, TDataSet*& dataSet, bool& freeOnEof)>;
using TDataDriverBuildStructEventOx = std::function<void(TDataDriverOx* driver, TMTDataStructOx* dataStruct)>;
using TDataDriverReadRecordEventOx =
    std::function<void(TDataDriverOx* driver, TMemTableDataOx* data, TMemoryRecordOx* record, bool& providerEOF)>;
using TDataDriverRecordEventOx = std::function<void(TDataDriverOx* driver, TMemTableDataOx* data, TMemoryRecordOx* record)>;
using TDataDriverUpdateErrorEventOx = std::function<void(TDataDriverOx* driver, TMemTableDataOx* data,
                                                         TMemoryRecordOx* record, TUpdateErrorActionOx& action)>;

class TDataDriverOx : public TComponent {
 public:
  OX_CLASS_NAME(TDataDriverOx)
  explicit TDataDriverOx(TComponent* owner = nullptr);
  ~TDataDriverOx() override;

  // The memory table served; a driver serves one table at a time (the table manages this).
  TCustomMemTableOx* Consumer() const { return consumer_; }
  const String& KeyFields() const { return keyFields_; }
  void SetKeyFields(const String& value) { keyFields_ = value; }
  TDataSet* ProviderDataSet() const { return providerDataSet_; }
  // EInvalidOperation "Circular of ProviderDataSet and TMemTableOx.DataDriver assigning is not
  // allowed" when the dataset is the consumer itself.
  void SetProviderDataSet(TDataSet* dataSet);
  // The reader has no more records.
  bool ProviderEOF() const { return providerEOF_; }

  // ---- what the memory table calls ----
  // The current reader while it has records, else a new one (OnProduceDataReader, else
  // ProduceDataReader). nullptr when there is nothing to read from.
  TDataSet* GetDataReader();
  // Reads up to `count` records (every remaining one for -1) into the store as fetched records;
  // returns how many came. 0 at once when ProviderEOF.
  virtual int ReadData(TMemTableDataOx* data, int count);
  // OnBuildDataStruct, else BuildStructFromReader.
  virtual void BuildDataStruct(TMTDataStructOx* dataStruct);
  // Writes every non-empty slot of the store's change log with the update-error actions;
  // returns the number of records written.
  virtual int ApplyUpdates(TMemTableDataOx* data);
  // OnRefreshRecord, else DoRefreshRecord.
  virtual void RefreshRecord(TMemoryRecordOx* record);
  // Starts reading from the beginning again.
  virtual void RefreshReader();
  // The consumer closed: the reader goes, ProviderEOF is set.
  virtual void ConsumerClosed();
  virtual void SetReaderParamsFromCursor(TDataSet* master) {}
  // Whether a parameter would change when taken from the master's current record.
  virtual bool RefreshReaderParamsFromCursor(TDataSet* master) { return false; }
  virtual bool ConnectionIsPostponed() const { return false; }
  virtual void AddPostponedActivationDataSet(TDataSet* dataSet) {}

  TDataDriverProduceReaderEventOx OnProduceDataReader;
  TDataDriverBuildStructEventOx OnBuildDataStruct;
  TDataDriverReadRecordEventOx OnReadRecord;
  TDataDriverRecordEventOx OnRefreshRecord;
  TDataDriverRecordEventOx OnUpdateRecord;
  TDataDriverUpdateErrorEventOx OnUpdateError;

 protected:
  // A new reader: the default opens ProviderDataSet and moves to its first record (not owned).
  virtual TDataSet* ProduceDataReader(bool& freeOnEof);
  // Fills one new record from the reader; false at the end of the records. The default copies
  // each store field from the reader field of the same name (without case) and moves on.
  virtual bool ReadRecord(TMemTableDataOx* data, TMemoryRecordOx* record);
  // The structure from the reader's fields (or ProviderDataSet's).
  virtual void BuildStructFromReader(TMTDataStructOx* dataStruct);
  // Writes one change. The base has no database: EInvalidOperation unless OnUpdateRecord is set.
  virtual void WriteRecord(TMemTableDataOx* data, TMemoryRecordOx* record);
  virtual void DoRefreshRecord(TMemoryRecordOx* record);
  void Notification(TComponent* component, TOperation operation) override;
  void SetProviderEOF(bool value) { providerEOF_ = value; }
  TDataSet* Reader() const { return reader_; }
  // Drops the reader (freeing one the driver owns).
  void CloseReader();

 private:
  friend class TCustomMemTableOx;

  TCustomMemTableOx* consumer_ = nullptr;
  TDataSet* providerDataSet_ = nullptr;
  TDataSet* reader_ = nullptr;
  bool ownsReader_ = false;
  bool providerEOF_ = false;
  String keyFields_;
};

}  // namespace ox
