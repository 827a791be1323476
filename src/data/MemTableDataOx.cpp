// The record store: its parts, restructure mode, calculated fields and structure changes. The
// streaming of the store is in MemTableDataOxStream.cpp; carrying records over a structure
// change in MemTableDataOxRestruct.cpp.
#include "orvex/data/MemTableDataOx.h"

#include "orvex/data/RecordStoreProtocolOxInt.h"
#include "orvex/platform/core/Exception.h"

namespace ox {

TMemTableDataOx::TMemTableDataOx(TComponent* owner) : TComponent(owner) {
  dataStruct_ = new TMTDataStructOx(this);
  dataStruct_->SetName("DataStruct");
  TDataStructAccessOx::SetStore(*dataStruct_, this);
  recordsList_ = new TRecordsListOx(this);
  recordsList_->SetName("RecordsList");
  TRecordsListAccessOx::ConformToStruct(*recordsList_);
}

TMemTableDataOx::TMemTableDataOx(TComponent* owner, TMTDataStructOx* sharedStruct) : TComponent(owner) {
  dataStruct_ = sharedStruct;
  recordsList_ = new TRecordsListOx(this);
  recordsList_->SetName("RecordsList");
  TRecordsListAccessOx::ConformToStruct(*recordsList_);
}

TMemTableDataOx::~TMemTableDataOx() {
  // Children die after this body; nothing they do while dying may reach back into the store.
  if (dataStruct_ && dataStruct_->MemTableData() == this) TDataStructAccessOx::SetStore(*dataStruct_, nullptr);
  newDataStruct_.reset();
}

void TMemTableDataOx::SetOnFieldCalculation(TFieldCalculationEventOx handler) {
  onFieldCalculation_ = std::move(handler);
  if (!onFieldCalculation_) return;
  for (int i = 0; i < recordsList_->Count(); ++i) CalculateRecord(recordsList_->GetRec(i));
}

void TMemTableDataOx::CalculateRecord(TMemoryRecordOx* record) {
  if (!onFieldCalculation_ || !record) return;
  TRecDataValues values(record->ValueCount());
  onFieldCalculation_(this, record, values);
  const int count = std::min<int>(dataStruct_->Count(), static_cast<int>(record->ValueCount()));
  // Converted first, so a value that does not fit leaves the record as it was.
  std::vector<std::pair<int, TVariant>> results;
  for (int i = 0; i < count; ++i) {
    const TMTDataFieldOx* field = dataStruct_->DataFields(i);
    if (!field->Calculated()) continue;
    const TVariant& v = static_cast<std::size_t>(i) < values.size() ? values[static_cast<std::size_t>(i)] : TVariant();
    results.emplace_back(i, v.IsEmpty() ? TVariant::Null() : StoreFieldValue(v, field->GetVarDataType()));
  }
  for (auto& [i, v] : results) TRecordAccessOx::StoreValue(*record, static_cast<std::size_t>(i), std::move(v));
}

void TMemTableDataOx::DestroyTable() {
  ResetRecords();
  dataStruct_->Clear();
}

void TMemTableDataOx::ResetRecords() {
  recordsList_->Indexes()->Clear();
  recordsList_->Clear();
  autoIncrement_.Reset();
}

int TMemTableDataOx::FetchRecords(int count) { return NotifyFetchRecords(count); }

void TMemTableDataOx::RebuildAutoIncFields() {
  autoIncFields_.clear();
  for (int i = 0; i < dataStruct_->Count(); ++i) {
    const TMTDataFieldOx* f = dataStruct_->DataFields(i);
    if (f->DataType() == TFieldType::ftAutoInc || f->AutoIncrement()) autoIncFields_.push_back(i);
  }
}

void TMemTableDataOx::DataStructChanged() {
  TRecordsListAccessOx::ConformToStruct(*recordsList_);
  RebuildAutoIncFields();
  TRecordsListAccessOx::RebuildIndexesForStruct(*recordsList_);
  NotifyStructChanged();
}

}  // namespace ox
