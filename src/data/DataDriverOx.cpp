// TDataDriverOx: the read loop, the structure from a reader, and the write-back pass with its
// update-error actions. The concrete drivers plug in the reader and the write of one record.
#include "data/DataDriverOx.h"

#include <exception>

#include "data/MemTableDataOx.h"
#include "data/MemTableOx.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"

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

bool TDataDriverOx::ReadRecord(TMemTableDataOx* data, TMemoryRecordOx* record) {
  TDataSet* reader = reader_;
  if (!reader || !reader->Active() || reader->Eof()) return false;
  TMTDataStructOx* st = data->DataStruct();
  for (int i = 0; i < st->Count(); ++i) {
    TField* f = reader->FindField(st->DataFields(i)->FieldName());
    if (f) record->SetDataValue(i, TDataValueVersionOx::dvvValueOx, f->Value());
  }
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
  int read = 0;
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
      if (ownsReader_) CloseReader();
      break;
    }
    list->FetchRecord(record);
    ++read;
  }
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
  int written = 0;
  bool stop = false;
  // The log is read by slot; a merge may empty earlier slots but never moves later ones.
  for (std::size_t slot = 0; !stop && slot < list->DeltaList().size(); ++slot) {
    TMemoryRecordOx* record = list->DeltaList()[slot];
    if (!record) continue;
    TUpdateErrorActionOx action = TUpdateErrorActionOx::ueaCountinueOx;
    bool failed = false;
    for (;;) {
      try {
        if (OnUpdateRecord)
          OnUpdateRecord(this, data, record);
        else
          WriteRecord(data, record);
        ++written;
        failed = false;
        break;
      } catch (const EDatabaseError& e) {
        failed = true;
        action = TUpdateErrorActionOx::ueaBreakRaiseOx;
        if (OnUpdateError) OnUpdateError(this, data, record, action);
        if (action == TUpdateErrorActionOx::ueaBreakRaiseOx) throw;
        record->SetUpdateError(std::make_unique<TUpdateErrorOx>(std::current_exception(), e.Message()));
        if (action == TUpdateErrorActionOx::ueaRetryOx) continue;
        break;
      }
    }
    if (failed && action == TUpdateErrorActionOx::ueaBreakAbortOx) {
      stop = true;  // this change stays pending with the later ones
      break;
    }
    if (!failed || action != TUpdateErrorActionOx::ueaCountinueSkip) {
      // Keep the error a ueaCountinueOx recorded; a merge would drop it.
      std::unique_ptr<TUpdateErrorOx> kept;
      if (failed && record->UpdateError())
        kept = std::make_unique<TUpdateErrorOx>(record->UpdateError()->Error(), record->UpdateError()->Message());
      record->MergeChanges();
      if (kept && record->Attached()) record->SetUpdateError(std::move(kept));
    }
  }
  list->CleanupChangedRecs();
  return written;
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
