// TDataDriverOx: what a memory table asks of the source and sink of its records. A driver
// produces a reader, builds the table's structure from it, copies records into the store on
// demand and writes the store's changes back. This base holds the contract and the parts that
// do not depend on where records come from (the read loop, the update-error actions); concrete
// drivers supply the reader and the write of one record.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "orvex/platform/core/Component.h"
#include "orvex/platform/db/FieldType.h"

namespace ox {

class TCustomMemTableOx;
class TDataDriverOx;
class TDataSet;
class TField;
class TParams;
class TMemTableDataOx;
class TMemoryRecordOx;
class TMTDataStructOx;
class TRecordsListOx;

enum class TDataValueVersionOx;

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
// Copies one value of the reader's current row into the record (the handler writes it).
using TDataDriverAssignFieldValueEventOx =
    std::function<void(TDataDriverOx* driver, TMemTableDataOx* data, TDataSet* reader, TDataValueVersionOx version,
                       int dataFieldIndex, TMemoryRecordOx* record)>;
using TDataDriverRecordEventOx = std::function<void(TDataDriverOx* driver, TMemTableDataOx* data, TMemoryRecordOx* record)>;
using TDataDriverUpdateErrorEventOx = std::function<void(TDataDriverOx* driver, TMemTableDataOx* data,
                                                         TMemoryRecordOx* record, TUpdateErrorActionOx& action)>;

// Datasets whose opening waits until a connection is ready, in the order they asked; a dataset
// destroyed while waiting drops out (the holder passes its Notification on to Remove).
class TPostponedActivationsOx {
 public:
  explicit TPostponedActivationsOx(TComponent* holder) : holder_(holder) {}
  TPostponedActivationsOx(const TPostponedActivationsOx&) = delete;
  TPostponedActivationsOx& operator=(const TPostponedActivationsOx&) = delete;

  void Add(TDataSet* dataSet);
  void Remove(TComponent* component);
  bool Contains(const TDataSet* dataSet) const;
  // Empties the list and hands each dataset to `activate`; every one is tried, and the first
  // error is raised once all have been.
  void ActivateAll(const std::function<void(TDataSet*)>& activate);

 private:
  TComponent* holder_;
  std::vector<TDataSet*> dataSets_;
};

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
  // Whether changes are written back to ProviderDataSet (the dataset driver's way); the SQL
  // drivers run their commands instead unless it is set.
  bool ResolveToDataSet() const { return resolveToDataSet_; }
  void SetResolveToDataSet(bool value) { resolveToDataSet_ = value; }
  // The current reader, nullptr when there is none.
  TDataSet* ReaderDataSet() const { return reader_; }

  // A write-back pass gives up on a record that OnUpdateError keeps asking to retry after this
  // many attempts, raising its last error.
  static constexpr int kMaxUpdateRetries = 100;

  // ---- what the memory table calls ----
  // The current reader while it has records, else a new one (OnProduceDataReader, else
  // ProduceDataReader). nullptr when there is nothing to read from.
  TDataSet* GetDataReader();
  // Reads up to `count` records (every remaining one for -1) into the store as fetched records;
  // returns how many came. 0 at once when ProviderEOF.
  virtual int ReadData(TMemTableDataOx* data, int count);
  // OnBuildDataStruct, else BuildStructFromReader.
  virtual void BuildDataStruct(TMTDataStructOx* dataStruct);
  // Writes every non-empty slot of the store's change log with the update-error actions and
  // returns the number of records actually written. The records' changes are merged once the
  // pass is over (and its transaction, where the driver has one, committed): a pass that
  // stops, by ueaBreakAbortOx or an error it raises, leaves the failed record and every later
  // one pending, and what the log still holds is what the database lacks. A record that
  // ueaRetryOx sends back more than kMaxUpdateRetries times raises its error. Removed records
  // are freed and empty slots dropped also when the pass raises.
  virtual int ApplyUpdates(TMemTableDataOx* data);
  // OnRefreshRecord, else DoRefreshRecord.
  virtual void RefreshRecord(TMemoryRecordOx* record);
  // Starts reading from the beginning again.
  virtual void RefreshReader();
  // The consumer closed: the reader goes, ProviderEOF is set.
  virtual void ConsumerClosed();
  // Gives every parameter of the reader's statement (ReaderParams) that is not bound the value
  // of the master's field of the same name; the parameters stay unbound, so the next master
  // record gives them its values again.
  virtual void SetReaderParamsFromCursor(TDataSet* master);
  // Whether a parameter differs from the master's field of the same name.
  virtual bool RefreshReaderParamsFromCursor(TDataSet* master);
  // The reader's parameters (ReaderParams) copied into `into`; cleared when it has none.
  void FetchParams(TParams& into);
  // Whether the connection records come through is not ready yet: here, while the driver is
  // still being loaded from a stream (a SQL driver also while its connection provider is).
  virtual bool ConnectionIsPostponed() const;
  // Opens the dataset once the connection is ready: at once when it is, else when the driver
  // (or the provider that holds it back) has finished loading.
  virtual void AddPostponedActivationDataSet(TDataSet* dataSet);
  // Whether the dataset waits for this driver's connection.
  bool ActivationPostponed(const TDataSet* dataSet) const { return postponed_.Contains(dataSet); }

  TDataDriverProduceReaderEventOx OnProduceDataReader;
  TDataDriverBuildStructEventOx OnBuildDataStruct;
  TDataDriverReadRecordEventOx OnReadRecord;
  TDataDriverAssignFieldValueEventOx OnAssignFieldValue;
  TDataDriverRecordEventOx OnRefreshRecord;
  TDataDriverRecordEventOx OnUpdateRecord;
  TDataDriverUpdateErrorEventOx OnUpdateError;

 protected:
  // A new reader: the default opens ProviderDataSet and moves to its first record (not owned).
  virtual TDataSet* ProduceDataReader(bool& freeOnEof);
  // Fills one new record from the reader; false at the end of the records. The default copies
  // each store field from the reader field of the same name (without case; OnAssignFieldValue
  // may copy instead) and moves on.
  virtual bool ReadRecord(TMemTableDataOx* data, TMemoryRecordOx* record);
  // Reads up to `count` records (all for -1) when the driver has a faster way than record by
  // record; returns -1 when it has not (the default), else the number read, setting
  // ProviderEOF itself when the end came.
  virtual int BulkReadData(TMemTableDataOx* data, int count) { return -1; }
  // The reader's values of the current row into `record` in `version`, by the field map.
  void AssignReaderValues(TMemTableDataOx* data, TDataSet* reader, TDataValueVersionOx version,
                          TMemoryRecordOx* record);
  // Store field index -> the reader's field of the same name (nullptr for none), built once per
  // reader and structure.
  const std::vector<TField*>& ReaderFieldMap(TMemTableDataOx* data, TDataSet* reader);
  // The parameters the reader is opened with; the default: ProviderDataSet's (a query's or a
  // memory table's), nullptr when it has none.
  virtual TParams* ReaderParams();

  // Around a write-back pass (`records` changes to write): the SQL drivers open a transaction.
  // EndApplyUpdates commits what the pass wrote (also when it stops with an error: those
  // records are merged). When it raises (a failed commit, or a server that dropped the work)
  // nothing is merged and the pass raises the first error it met.
  virtual void BeginApplyUpdates(TMemTableDataOx* data, int records) {}
  virtual void EndApplyUpdates(bool stoppedByError) {}
  // Around each attempt at one record, so that a failed attempt can be undone on its own and
  // the pass go on (a PostgreSQL transaction refuses every statement after a failed one).
  virtual void BeginRecordUpdate() {}
  virtual void EndRecordUpdate(bool succeeded) {}
  // The structure from the reader's fields (or ProviderDataSet's).
  virtual void BuildStructFromReader(TMTDataStructOx* dataStruct);
  // Writes one change. The base has no database: EInvalidOperation unless OnUpdateRecord is set.
  virtual void WriteRecord(TMemTableDataOx* data, TMemoryRecordOx* record);
  virtual void DoRefreshRecord(TMemoryRecordOx* record);
  void Notification(TComponent* component, TOperation operation) override;
  void Loaded() override;
  void SetProviderEOF(bool value) { providerEOF_ = value; }
  TDataSet* Reader() const { return reader_; }
  // Drops the reader (freeing one the driver owns).
  void CloseReader();

 private:
  friend class TCustomMemTableOx;
  struct TWritePass;

  // ApplyUpdates' phases: write every record inside the driver's pass, merge what was written,
  // and, for a store that writes through, raise the change that was not.
  void WriteAll(TMemTableDataOx* data, TWritePass& pass);
  // True when the record was written; false when it failed and `action` (the handler's answer)
  // lets the pass go on. Raises for ueaBreakRaiseOx and for errors other than database errors.
  bool WriteWithRetries(TMemTableDataOx* data, TMemoryRecordOx* record, TUpdateErrorActionOx& action);
  static void MergeWritten(TRecordsListOx& list, TWritePass& pass);
  static void RaiseUnwritten(TRecordsListOx& list);

  TCustomMemTableOx* consumer_ = nullptr;
  TDataSet* providerDataSet_ = nullptr;
  TDataSet* reader_ = nullptr;
  bool ownsReader_ = false;
  bool providerEOF_ = false;
  bool resolveToDataSet_ = false;
  String keyFields_;

  struct TFieldMap {
    const TDataSet* Reader = nullptr;
    const TMTDataStructOx* Struct = nullptr;
    int StructCount = -1;
    std::int64_t NextFieldId = -1;
    int ReaderFieldCount = -1;
    std::vector<TField*> Fields;        // by store field
    std::vector<int> ReaderIndexes;     // each field's place in the reader's Fields, -1 for none
  };
  TFieldMap fieldMap_;
  TPostponedActivationsOx postponed_{this};
};

}  // namespace ox
