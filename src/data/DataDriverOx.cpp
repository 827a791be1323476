// TDataDriverOx: the read loop, the structure from a reader, and the write-back pass with its
// update-error actions. The concrete drivers plug in the reader and the write of one record.
#include "orvex/data/DataDriverOx.h"

#include <algorithm>
#include <exception>

#include "orvex/data/MemTableDataOx.h"
#include "orvex/data/MemTableOx.h"
#include "orvex/platform/db/DataSet.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/db/Params.h"
#include "orvex/platform/db/SQLQuery.h"

namespace ox {

// ---- postponed activation ----
// The free notifications stay when a dataset leaves the list: the holder may watch the same
// dataset for another reason, and a notification for a dataset no longer listed is harmless.

void TPostponedActivationsOx::Add(TDataSet* dataSet) {
  // Null and a dataset already waiting are ignored, so each one is listed at most once.
  if (!dataSet || Contains(dataSet)) return;
  dataSets_.push_back(dataSet);
  // Lets the holder hear of the dataset's end and call Remove before the pointer goes stale.
  dataSet->FreeNotification(holder_);
}

void TPostponedActivationsOx::Remove(TComponent* component) { std::erase(dataSets_, component); }

bool TPostponedActivationsOx::Contains(const TDataSet* dataSet) const {
  return std::find(dataSets_.begin(), dataSets_.end(), dataSet) != dataSets_.end();
}

void TPostponedActivationsOx::ActivateAll(const std::function<void(TDataSet*)>& activate) {
  // Each dataset leaves the list only at its turn, so one destroyed by an earlier open has
  // dropped out by then; one that asks to wait again is not taken a second time.
  std::exception_ptr first;
  // The count is fixed at the start. With A and B waiting and A asking again during its turn, the
  // list becomes B, A; two turns open A and B, and A stays for a later call.
  for (std::size_t turns = dataSets_.size(); turns > 0 && !dataSets_.empty(); --turns) {
    TDataSet* ds = dataSets_.front();
    // Taken out before the call, because Add refuses a dataset that is still listed.
    dataSets_.erase(dataSets_.begin());
    try {
      activate(ds);
    } catch (...) {
      // An error does not keep the later datasets from their turn; the first one is raised after
      // the loop.
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

TDataDriverOx::TDataDriverOx(TComponent* owner) : TComponent(owner) {}

// The reader goes first, while the members it uses still stand, and then the consumer is told to
// let go of this driver.
TDataDriverOx::~TDataDriverOx() {
  CloseReader();
  if (consumer_) consumer_->DriverDestroying(this);
}

void TDataDriverOx::SetProviderDataSet(TDataSet* dataSet) {
  if (dataSet == providerDataSet_) return;
  if (dataSet && dataSet == static_cast<TDataSet*>(consumer_))
    throw EInvalidOperation("Circular of ProviderDataSet and TMemTableOx.DataDriver assigning is not allowed");
  if (providerDataSet_) providerDataSet_->RemoveFreeNotification(this);
  providerDataSet_ = dataSet;
  if (dataSet) dataSet->FreeNotification(this);
}

void TDataDriverOx::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != TOperation::opRemove) return;
  // A dying component may play several parts at once, so the waiting list, the provider and the
  // reader are each checked.
  postponed_.Remove(component);
  if (component == providerDataSet_) {
    if (reader_ == providerDataSet_) reader_ = nullptr;
    providerDataSet_ = nullptr;
  }
  if (component == reader_) {
    // The reader is being destroyed by someone else; dropping the ownership as well keeps
    // CloseReader from deleting it a second time.
    reader_ = nullptr;
    ownsReader_ = false;
  }
}

bool TDataDriverOx::ConnectionIsPostponed() const {
  return ComponentState().Contains(TComponentStateItem::csLoading);
}

// While the driver is loading the dataset waits for Loaded; otherwise it is opened at once, and an
// error from Open reaches the caller.
void TDataDriverOx::AddPostponedActivationDataSet(TDataSet* dataSet) {
  if (!dataSet) return;
  if (ConnectionIsPostponed())
    postponed_.Add(dataSet);
  else
    dataSet->Open();
}

void TDataDriverOx::Loaded() {
  TComponent::Loaded();
  // Asked again: a SQL driver whose provider is still loading hands them on to it.
  postponed_.ActivateAll([this](TDataSet* ds) { AddPostponedActivationDataSet(ds); });
}

void TDataDriverOx::CloseReader() {
  // The members are emptied before the reader is deleted, so a notification raised by the delete
  // finds no reader here. The field map goes too, since it points at the reader's fields.
  TDataSet* reader = reader_;
  bool owned = ownsReader_;
  reader_ = nullptr;
  ownsReader_ = false;
  fieldMap_ = TFieldMap();
  if (!reader) return;
  reader->RemoveFreeNotification(this);
  if (owned) delete reader;
}

TDataSet* TDataDriverOx::GetDataReader() {
  // An active reader that has not reached its end is used again, so successive ReadData calls go
  // on from its current record.
  if (reader_ && reader_->Active() && !providerEOF_) return reader_;
  CloseReader();
  bool freeOnEof = false;
  TDataSet* reader = nullptr;
  if (OnProduceDataReader)
    OnProduceDataReader(this, reader, freeOnEof);
  else
    reader = ProduceDataReader(freeOnEof);
  reader_ = reader;
  // Owned only when there is a reader and its maker asked for it to be freed; a provider dataset
  // never is.
  ownsReader_ = reader && freeOnEof;
  if (reader) reader->FreeNotification(this);
  providerEOF_ = false;
  return reader_;
}

TDataSet* TDataDriverOx::ProduceDataReader(bool& freeOnEof) {
  freeOnEof = false;
  if (!providerDataSet_) return nullptr;
  providerDataSet_->Open();
  // The provider may already be open and standing anywhere, so reading starts from its first
  // record.
  providerDataSet_->First();
  return providerDataSet_;
}

// Finds the reader's field for each structure field by name and keeps the result until the reader
// or the structure changes, which saves a name search per record. For a structure ID, NAME, QTY
// and a reader NAME, ID the indexes are 1, 0, -1, and QTY has a null field.
const std::vector<TField*>& TDataDriverOx::ReaderFieldMap(TMemTableDataOx* data, TDataSet* reader) {
  TFieldMap& m = fieldMap_;
  const TMTDataStructOx* st = data->DataStruct();
  bool holds = m.Reader == reader && m.Struct == st && m.StructCount == st->Count() &&
               m.NextFieldId == st->NextFieldId() && m.ReaderFieldCount == reader->Fields().Count();
  // A reader closed and opened again has new field objects at the same places.
  for (std::size_t i = 0; holds && i < m.Fields.size(); ++i)
    if (m.ReaderIndexes[i] >= 0 && reader->Fields()[m.ReaderIndexes[i]] != m.Fields[i]) holds = false;
  if (holds) return m.Fields;
  m.Reader = reader;
  m.Struct = st;
  m.StructCount = st->Count();
  m.NextFieldId = st->NextFieldId();
  m.ReaderFieldCount = reader->Fields().Count();
  m.Fields.assign(static_cast<std::size_t>(st->Count()), nullptr);
  m.ReaderIndexes.assign(static_cast<std::size_t>(st->Count()), -1);
  for (int i = 0; i < st->Count(); ++i) {
    TField* f = reader->FindField(st->DataFields(i)->FieldName());
    if (!f) continue;
    m.Fields[static_cast<std::size_t>(i)] = f;
    m.ReaderIndexes[static_cast<std::size_t>(i)] = reader->Fields().IndexOf(f);
  }
  return m.Fields;
}

void TDataDriverOx::AssignReaderValues(TMemTableDataOx* data, TDataSet* reader, TDataValueVersionOx version,
                                       TMemoryRecordOx* record) {
  const std::vector<TField*>& map = ReaderFieldMap(data, reader);
  for (std::size_t i = 0; i < map.size(); ++i) {
    // The handler replaces the default copy and is called for each structure field, also one the
    // reader lacks.
    if (OnAssignFieldValue) {
      OnAssignFieldValue(this, data, reader, version, static_cast<int>(i), record);
      continue;
    }
    // A field without a partner in the reader is left as the new record has it.
    if (map[i]) record->SetDataValue(static_cast<int>(i), version, map[i]->Value());
  }
}

bool TDataDriverOx::ReadRecord(TMemTableDataOx* data, TMemoryRecordOx* record) {
  TDataSet* reader = reader_;
  if (!reader || !reader->Active() || reader->Eof()) return false;
  AssignReaderValues(data, reader, TDataValueVersionOx::dvvValueOx, record);
  reader->Next();
  return true;
}

// Reads up to count records, or the rest when count is negative, and returns how many came. The
// end shows only when a read finds nothing: in the record loop, 10 asked of a reader holding
// exactly 10 gives 10, and the next call gives 0 and sets providerEOF_.
int TDataDriverOx::ReadData(TMemTableDataOx* data, int count) {
  if (providerEOF_ || count == 0) return 0;
  // With OnReadRecord the records come from the handler, so no reader is needed.
  if (!OnReadRecord && !GetDataReader()) {
    providerEOF_ = true;
    return 0;
  }
  TRecordsListOx* list = data->RecordsList();
  // A large batch tells the store's observers once, at the end, rather than record by record.
  const bool batch = count < 0 || count >= std::max(256, list->Count());
  // With 100 records in the store a count of 256 is a batch and 255 is not; with 5000 records it
  // takes 5000.
  if (batch) list->BeginUpdate();
  int read = -1;
  try {
    // Handlers must see each record or field, so the bulk read is tried only without them. A
    // negative result means it did not take the job, and the loop below does it.
    if (!OnReadRecord && !OnAssignFieldValue) read = BulkReadData(data, count);
    if (read < 0) {
      read = 0;
      while (count < 0 || read < count) {
        TMemoryRecordOx* record = list->NewRecord();
        bool eof = false;
        try {
          if (OnReadRecord)
            OnReadRecord(this, data, record, eof);
          else
            eof = !ReadRecord(data, record);
        } catch (...) {
          record->Cancel();
          throw;
        }
        if (eof) {
          // The record was made before the end was known, so the unused one is cancelled and not
          // counted.
          record->Cancel();
          providerEOF_ = true;
          break;
        }
        list->FetchRecord(record);
        ++read;
      }
    }
    // Frees an owned reader as soon as it is used up; providerEOF_ stays true, so later calls
    // return 0 at the top.
    if (providerEOF_ && ownsReader_) CloseReader();
  } catch (...) {
    if (batch) list->EndUpdate();
    throw;
  }
  if (batch) list->EndUpdate();
  return read;
}

void TDataDriverOx::BuildStructFromReader(TMTDataStructOx* dataStruct) {
  TDataSet* source = reader_ ? reader_ : providerDataSet_;
  if (!source) throw EDatabaseError("DataDriver has no ProviderDataSet to build the structure from");
  bool opened = false;
  // Opened only when there are no fields to read the structure from, and closed again afterwards,
  // so a provider found closed is left closed.
  if (!source->Active() && source->Fields().Count() == 0) {
    source->Open();
    opened = true;
  }
  if (source->Fields().Count() > 0)
    dataStruct->BuildStructFromFields(*source);
  else
    dataStruct->BuildStructFromFieldDefs(source->FieldDefs());
  if (opened) source->Close();
}

void TDataDriverOx::BuildDataStruct(TMTDataStructOx* dataStruct) {
  if (OnBuildDataStruct) {
    OnBuildDataStruct(this, dataStruct);
    return;
  }
  // The handler's reader is made first, so the structure comes from the dataset that the records
  // will come from; GetDataReader can then use it again.
  if (OnProduceDataReader && !reader_) GetDataReader();
  BuildStructFromReader(dataStruct);
}

void TDataDriverOx::WriteRecord(TMemTableDataOx*, TMemoryRecordOx*) {
  throw EInvalidOperation(String(ClassName()) + " has no write-back of its own: set OnUpdateRecord");
}

// One write-back pass: the log's records as they stand when it starts, those to merge when it
// is over, and the first error that ends it early (raised after the merges).
struct TDataDriverOx::TWritePass {
  struct TDone {
    TMemoryRecordOx* Record;
    bool KeepError;  // ueaCountinueOx: merged, its error kept
  };
  std::vector<TMemoryRecordOx*> Records;
  std::vector<TDone> Done;
  int Written = 0;
  std::exception_ptr Stop;

  void StopWith(std::exception_ptr error) {
    if (!Stop) Stop = std::move(error);
  }
};

// Writes the pending changes in three steps: WriteAll sends them, MergeWritten turns the written
// ones into plain records, and CleanupChangedRecs tidies the log. Errors are held back in the pass
// until this is done, so records written before a failure are still merged. The count is returned
// only when nothing is raised.
int TDataDriverOx::ApplyUpdates(TMemTableDataOx* data) {
  TRecordsListOx* list = data->RecordsList();
  TWritePass pass;
  // Merges wait until the pass is over, so no slot of the log moves meanwhile.
  pass.Records.reserve(list->DeltaList().size());
  // The log can hold empty slots, which are left out here.
  for (TMemoryRecordOx* r : list->DeltaList())
    if (r) pass.Records.push_back(r);
  if (pass.Records.empty()) {
    list->CleanupChangedRecs();
    return 0;
  }

  // The store's observers hear of the whole pass (values the server gave, merges) as one list
  // change rather than record by record.
  const bool batch = pass.Records.size() > 1;
  if (batch) list->BeginUpdate();
  WriteAll(data, pass);
  MergeWritten(*list, pass);
  list->CleanupChangedRecs();
  if (batch) {
    try {
      // Observers may throw here, after the writes; an earlier write error still takes precedence.
      list->EndUpdate();
    } catch (...) {
      pass.StopWith(std::current_exception());
    }
  }
  if (pass.Stop) std::rethrow_exception(pass.Stop);
  if (data->WritesThrough()) RaiseUnwritten(*list);
  return pass.Written;
}

// Say the second of three records fails. Skip puts 1 and 3 in Done, continue puts in all three
// with the second marked KeepError, and abort or raise leave only 1. Raise also sets Stop.
void TDataDriverOx::WriteAll(TMemTableDataOx* data, TWritePass& pass) {
  bool began = false;
  try {
    BeginApplyUpdates(data, static_cast<int>(pass.Records.size()));
    began = true;
    for (TMemoryRecordOx* record : pass.Records) {
      TUpdateErrorActionOx action = TUpdateErrorActionOx::ueaBreakRaiseOx;
      const bool failed = !WriteWithRetries(data, record, action);
      if (!failed) ++pass.Written;
      if (failed && action == TUpdateErrorActionOx::ueaBreakAbortOx) break;  // it and the later ones stay
      if (failed && action == TUpdateErrorActionOx::ueaCountinueSkip) continue;
      pass.Done.push_back({record, failed});
    }
  } catch (...) {
    pass.Stop = std::current_exception();
  }
  // Without a successful BeginApplyUpdates there is nothing to end.
  if (!began) return;
  try {
    EndApplyUpdates(static_cast<bool>(pass.Stop));
  } catch (...) {
    // Nothing reached the database: every change stays pending.
    pass.Done.clear();
    pass.Written = 0;
    pass.StopWith(std::current_exception());
  }
}

// Returns true once the record is written, or false with the chosen action in `action`. The raise
// action leaves by exception instead. Attempts count from 0, so a retry limit of 3 would allow
// four writes in all.
bool TDataDriverOx::WriteWithRetries(TMemTableDataOx* data, TMemoryRecordOx* record, TUpdateErrorActionOx& action) {
  for (int attempt = 0;; ++attempt) {
    BeginRecordUpdate();
    try {
      if (OnUpdateRecord)
        OnUpdateRecord(this, data, record);
      else
        WriteRecord(data, record);
      // Inside the try, so an EDatabaseError from ending the update is handled like a failed
      // write.
      EndRecordUpdate(true);
      return true;
    } catch (const EDatabaseError& e) {
      EndRecordUpdate(false);
      action = TUpdateErrorActionOx::ueaBreakRaiseOx;
      // The handler may change the action; without a handler the error is raised.
      if (OnUpdateError) OnUpdateError(this, data, record, action);
      if (action == TUpdateErrorActionOx::ueaRetryOx && attempt >= kMaxUpdateRetries)
        action = TUpdateErrorActionOx::ueaBreakRaiseOx;
      if (action == TUpdateErrorActionOx::ueaBreakRaiseOx) throw;
      record->SetUpdateError(std::make_unique<TUpdateErrorOx>(std::current_exception(), e.Message()));
      if (action == TUpdateErrorActionOx::ueaRetryOx) continue;
      return false;
    } catch (...) {
      // Other exceptions are not offered to OnUpdateError; they end the pass.
      EndRecordUpdate(false);
      throw;
    }
  }
}

void TDataDriverOx::MergeWritten(TRecordsListOx& list, TWritePass& pass) {
  // The one-pass merge takes in the whole log, so it is used only when each record of the pass is
  // done and none has an error to keep.
  const bool all = pass.Done.size() == pass.Records.size() &&
                   std::none_of(pass.Done.begin(), pass.Done.end(), [](const TWritePass::TDone& d) { return d.KeepError; });
  try {
    if (all) {
      list.MergeChangeLog();  // one pass over the list
    } else if (!pass.Done.empty()) {
      list.BeginUpdate();
      try {
        for (const TWritePass::TDone& d : pass.Done) {
          // The error is copied before MergeChanges and put back after it, and only on a record
          // still attached to the list.
          std::unique_ptr<TUpdateErrorOx> kept;
          if (d.KeepError && d.Record->UpdateError())
            kept = std::make_unique<TUpdateErrorOx>(d.Record->UpdateError()->Error(), d.Record->UpdateError()->Message());
          d.Record->MergeChanges();
          if (kept && d.Record->Attached()) d.Record->SetUpdateError(std::move(kept));
        }
      } catch (...) {
        list.EndUpdate();
        throw;
      }
      list.EndUpdate();
    }
  } catch (...) {
    pass.StopWith(std::current_exception());
  }
}

// A change written at once has no log to stay pending in: one that was not written (aborted or
// skipped) must not look written to the table.
void TDataDriverOx::RaiseUnwritten(TRecordsListOx& list) {
  // Raises the stored error of the first record that still has an unwritten change.
  for (TMemoryRecordOx* r : list.DeltaList())
    if (r && r->UpdateError() && r->UpdateError()->Error() && r->UpdateStatus() != TUpdateStatus::usUnmodified)
      std::rethrow_exception(r->UpdateError()->Error());
}

void TDataDriverOx::SetReaderParamsFromCursor(TDataSet* master) {
  TParams* params = ReaderParams();
  if (!params || !master) return;
  for (int i = 0; i < params->Count(); ++i) {
    TParam* p = params->Items(i);
    // A bound parameter keeps its value and is not filled from the master.
    if (p->Bound()) continue;
    TField* f = master->FindField(p->Name());
    if (!f) continue;
    p->SetDataType(f->DataType());
    p->SetValue(f->Value());
    // The value came from the master, so the parameter is left unbound and the next call can fill
    // it again.
    p->SetBound(false);
  }
}

// Compares only and sets nothing; true at the first parameter whose value differs from the master
// field of the same name.
bool TDataDriverOx::RefreshReaderParamsFromCursor(TDataSet* master) {
  TParams* params = ReaderParams();
  if (!params || !master) return false;
  for (int i = 0; i < params->Count(); ++i) {
    TParam* p = params->Items(i);
    TField* f = master->FindField(p->Name());
    if (f && !VarSameValue(p->Value(), f->Value())) return true;
  }
  return false;
}

void TDataDriverOx::FetchParams(TParams& into) {
  if (TParams* p = ReaderParams())
    into.Assign(*p);
  else
    into.Clear();
}

// Only a SQL query or a memory table as provider has parameters here; another provider, or none,
// gives nullptr, which the callers check.
TParams* TDataDriverOx::ReaderParams() {
  if (auto* q = dynamic_cast<TSQLQuery*>(providerDataSet_)) return &q->Params();
  if (auto* t = dynamic_cast<TCustomMemTableOx*>(providerDataSet_)) return &t->Params();
  return nullptr;
}

void TDataDriverOx::DoRefreshRecord(TMemoryRecordOx*) {
  throw EInvalidOperation(String(ClassName()) + " cannot refresh a record: set OnRefreshRecord");
}

void TDataDriverOx::RefreshRecord(TMemoryRecordOx* record) {
  if (OnRefreshRecord) {
    // The handler is called even for a null record or one outside a list, and then gets null data.
    TMemTableDataOx* data = record && record->RecordsList() ? record->RecordsList()->MemTableData() : nullptr;
    OnRefreshRecord(this, data, record);
    return;
  }
  DoRefreshRecord(record);
}

void TDataDriverOx::RefreshReader() {
  CloseReader();
  // Lets ReadData read again after the end was reached; the next call makes a new reader.
  providerEOF_ = false;
  if (providerDataSet_ && providerDataSet_->Active()) providerDataSet_->Refresh();
}

void TDataDriverOx::ConsumerClosed() {
  // Asked before CloseReader, which clears reader_. The provider is closed only when it was the
  // one being read.
  bool wasProvider = reader_ && reader_ == providerDataSet_;
  CloseReader();
  if (wasProvider && providerDataSet_) providerDataSet_->Close();
  // Stops further reading until RefreshReader or a new reader resets it.
  providerEOF_ = true;
}

}  // namespace ox
