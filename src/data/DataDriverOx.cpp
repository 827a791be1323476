// TDataDriverOx: the read loop, the structure from a reader, and the write-back pass with its
// update-error actions. The concrete drivers plug in the reader and the write of one record.
#include "orvex/data/DataDriverOx.h"

#include <algorithm>
#include <exception>

#include "orvex/data/MemTableDataOx.h"
#include "orvex/data/MemTableDataShadowOx.h"
#include "orvex/data/MemTableOx.h"
#include "orvex/platform/db/DataSet.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/db/Params.h"
#include "orvex/platform/db/SQLQuery.h"

namespace ox {

TDataDriverOx::TDataDriverOx(TComponent* owner) : TComponent(owner) {}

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
  if (component == providerDataSet_) {
    if (reader_ == providerDataSet_) reader_ = nullptr;
    providerDataSet_ = nullptr;
  }
  if (component == reader_) {
    reader_ = nullptr;
    ownsReader_ = false;
  }
}

void TDataDriverOx::CloseReader() {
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
  if (reader_ && reader_->Active() && !providerEOF_) return reader_;
  CloseReader();
  bool freeOnEof = false;
  TDataSet* reader = nullptr;
  if (OnProduceDataReader)
    OnProduceDataReader(this, reader, freeOnEof);
  else
    reader = ProduceDataReader(freeOnEof);
  reader_ = reader;
  ownsReader_ = reader && freeOnEof;
  if (reader) reader->FreeNotification(this);
  providerEOF_ = false;
  return reader_;
}

TDataSet* TDataDriverOx::ProduceDataReader(bool& freeOnEof) {
  freeOnEof = false;
  if (!providerDataSet_) return nullptr;
  providerDataSet_->Open();
  providerDataSet_->First();
  return providerDataSet_;
}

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
    if (OnAssignFieldValue) {
      OnAssignFieldValue(this, data, reader, version, static_cast<int>(i), record);
      continue;
    }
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

int TDataDriverOx::ReadData(TMemTableDataOx* data, int count) {
  if (providerEOF_ || count == 0) return 0;
  if (!OnReadRecord && !GetDataReader()) {
    providerEOF_ = true;
    return 0;
  }
  TRecordsListOx* list = data->RecordsList();
  // A large batch tells the store's observers once, at the end, rather than record by record.
  const bool batch = count < 0 || count >= std::max(256, list->Count());
  if (batch) list->BeginUpdate();
  int read = -1;
  try {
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
          record->Cancel();
          providerEOF_ = true;
          break;
        }
        list->FetchRecord(record);
        ++read;
      }
    }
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
  if (OnProduceDataReader && !reader_) GetDataReader();
  BuildStructFromReader(dataStruct);
}

void TDataDriverOx::WriteRecord(TMemTableDataOx*, TMemoryRecordOx*) {
  throw EInvalidOperation(String(ClassName()) + " has no write-back of its own: set OnUpdateRecord");
}

int TDataDriverOx::ApplyUpdates(TMemTableDataOx* data) {
  TRecordsListOx* list = data->RecordsList();
  // The log's records as they stand: merges wait until the pass is over, so no slot moves.
  std::vector<TMemoryRecordOx*> records;
  records.reserve(list->DeltaList().size());
  for (TMemoryRecordOx* r : list->DeltaList())
    if (r) records.push_back(r);
  if (records.empty()) {
    list->CleanupChangedRecs();
    return 0;
  }

  struct Done {
    TMemoryRecordOx* Record;
    bool KeepError;  // ueaCountinueOx: merged, its error kept
  };
  std::vector<Done> done;
  done.reserve(records.size());
  int written = 0;
  std::exception_ptr stop;  // what ends the pass early, raised after the merges
  bool began = false;
  // The store's observers hear of the whole pass (values the server gave, merges) as one list
  // change rather than record by record.
  const bool batch = records.size() > 1;
  if (batch) list->BeginUpdate();
  try {
    BeginApplyUpdates(data, static_cast<int>(records.size()));
    began = true;
    for (TMemoryRecordOx* record : records) {
      TUpdateErrorActionOx action = TUpdateErrorActionOx::ueaBreakRaiseOx;
      bool failed = false;
      for (int attempt = 0;; ++attempt) {
        BeginRecordUpdate();
        try {
          if (OnUpdateRecord)
            OnUpdateRecord(this, data, record);
          else
            WriteRecord(data, record);
          EndRecordUpdate(true);
          failed = false;
          break;
        } catch (const EDatabaseError& e) {
          EndRecordUpdate(false);
          failed = true;
          action = TUpdateErrorActionOx::ueaBreakRaiseOx;
          if (OnUpdateError) OnUpdateError(this, data, record, action);
          if (action == TUpdateErrorActionOx::ueaRetryOx && attempt >= kMaxUpdateRetries)
            action = TUpdateErrorActionOx::ueaBreakRaiseOx;
          if (action == TUpdateErrorActionOx::ueaBreakRaiseOx) throw;
          record->SetUpdateError(std::make_unique<TUpdateErrorOx>(std::current_exception(), e.Message()));
          if (action == TUpdateErrorActionOx::ueaRetryOx) continue;
          break;
        } catch (...) {
          EndRecordUpdate(false);
          throw;
        }
      }
      if (!failed) ++written;
      if (failed && action == TUpdateErrorActionOx::ueaBreakAbortOx) break;  // it and the later ones stay
      if (failed && action == TUpdateErrorActionOx::ueaCountinueSkip) continue;
      done.push_back({record, failed});
    }
  } catch (...) {
    stop = std::current_exception();
  }
  if (began) {
    try {
      EndApplyUpdates(static_cast<bool>(stop));
    } catch (...) {
      // Nothing reached the database: every change stays pending.
      done.clear();
      written = 0;
      if (!stop) stop = std::current_exception();
    }
  }

  const bool all = done.size() == records.size() &&
                   std::none_of(done.begin(), done.end(), [](const Done& d) { return d.KeepError; });
  try {
    if (all) {
      list->MergeChangeLog();  // one pass over the list
    } else if (!done.empty()) {
      list->BeginUpdate();
      try {
        for (const Done& d : done) {
          std::unique_ptr<TUpdateErrorOx> kept;
          if (d.KeepError && d.Record->UpdateError())
            kept = std::make_unique<TUpdateErrorOx>(d.Record->UpdateError()->Error(), d.Record->UpdateError()->Message());
          d.Record->MergeChanges();
          if (kept && d.Record->Attached()) d.Record->SetUpdateError(std::move(kept));
        }
      } catch (...) {
        list->EndUpdate();
        throw;
      }
      list->EndUpdate();
    }
  } catch (...) {
    if (!stop) stop = std::current_exception();
  }
  list->CleanupChangedRecs();
  if (batch) {
    try {
      list->EndUpdate();
    } catch (...) {
      if (!stop) stop = std::current_exception();
    }
  }
  if (stop) std::rethrow_exception(stop);
  // A change written at once has no log to stay pending in: one that was not written (aborted
  // or skipped) must not look written to the table.
  if (dynamic_cast<TMemTableDataShadowOx*>(data)) {
    for (TMemoryRecordOx* r : list->DeltaList())
      if (r && r->UpdateError() && r->UpdateError()->Error() && r->UpdateStatus() != TUpdateStatus::usUnmodified)
        std::rethrow_exception(r->UpdateError()->Error());
  }
  return written;
}

void TDataDriverOx::SetReaderParamsFromCursor(TDataSet* master) {
  TParams* params = ReaderParams();
  if (!params || !master) return;
  for (int i = 0; i < params->Count(); ++i) {
    TParam* p = params->Items(i);
    if (p->Bound()) continue;
    TField* f = master->FindField(p->Name());
    if (!f) continue;
    p->SetDataType(f->DataType());
    p->SetValue(f->Value());
    p->SetBound(false);
  }
}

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
    TMemTableDataOx* data = record && record->RecordsList() ? record->RecordsList()->MemTableData() : nullptr;
    OnRefreshRecord(this, data, record);
    return;
  }
  DoRefreshRecord(record);
}

void TDataDriverOx::RefreshReader() {
  CloseReader();
  providerEOF_ = false;
  if (providerDataSet_ && providerDataSet_->Active()) providerDataSet_->Refresh();
}

void TDataDriverOx::ConsumerClosed() {
  bool wasProvider = reader_ && reader_ == providerDataSet_;
  CloseReader();
  if (wasProvider && providerDataSet_) providerDataSet_->Close();
  providerEOF_ = true;
}

}  // namespace ox
