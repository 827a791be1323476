// One record of a record store: value versions and the edit states. Changes of attached records
// are carried out by the records list (RecordsListOx.cpp), which keeps indexes, the change log
// and observers in step; this file holds what touches only the record itself.
#include "orvex/data/MemoryRecordOx.h"

#include "orvex/data/MTDataStructOx.h"
#include "orvex/data/RecordsListOx.h"
#include "orvex/platform/core/Exception.h"

namespace ox {

namespace {

[[noreturn]] void NotInEditMode() { throw EDatabaseError("Dataset not in edit or insert mode"); }

}  // namespace

TMemoryRecordOx::TMemoryRecordOx(TRecordsListOx* list, TMTDataStructOx* dataStruct, std::uint32_t hashCode,
                                 int valueCount)
    : data_(static_cast<std::size_t>(valueCount), TVariant::Null()),
      recordsList_(list),
      dataStruct_(dataStruct),
      hashCode_(hashCode) {}

TMemoryRecordOx::TMemoryRecordOx(TRecordsListOx* list, TMTDataStructOx* dataStruct, std::uint32_t hashCode,
                                 TRecDataValues values)
    : data_(std::move(values)), recordsList_(list), dataStruct_(dataStruct), hashCode_(hashCode) {}

TMemoryRecordOx::~TMemoryRecordOx() = default;

void TMemoryRecordOx::Edit() {
  if (editState_ != TRecordEditStateOx::resBrowseOx) return;
  editData_ = std::make_unique<TRecDataValues>(data_);
  editState_ = TRecordEditStateOx::resEditOx;
  editChanged_ = false;
}

void TMemoryRecordOx::EditForRefresh() {
  if (editState_ == TRecordEditStateOx::resEditOx || editState_ == TRecordEditStateOx::resInsertOx)
    throw EDatabaseError("procedure TMemoryRecordOx.EditForRefresh: The MemoryRecord is in resEditOx state.");
  editState_ = TRecordEditStateOx::resEditForRefresh;
  editChanged_ = false;
}

void TMemoryRecordOx::Post() {
  switch (editState_) {
    case TRecordEditStateOx::resInsertOx: recordsList_->AddRecord(this); break;
    case TRecordEditStateOx::resEditOx: recordsList_->PostEdit(this); break;
    case TRecordEditStateOx::resEditForRefresh:
      editState_ = TRecordEditStateOx::resBrowseOx;
      if (Attached()) recordsList_->Notify(this, index_, TRecordsListNotification::rlnRecChangedOx);
      break;
    default: NotInEditMode();
  }
}

void TMemoryRecordOx::Cancel() {
  switch (editState_) {
    case TRecordEditStateOx::resInsertOx:
      recordsList_->DestroyDetached(this);  // `this` is gone now
      return;
    case TRecordEditStateOx::resEditOx:
      if (editData_) data_ = std::move(*editData_);
      editData_.reset();
      editState_ = TRecordEditStateOx::resBrowseOx;
      break;
    case TRecordEditStateOx::resEditForRefresh: editState_ = TRecordEditStateOx::resBrowseOx; break;
    default: NotInEditMode();
  }
}

void TMemoryRecordOx::MergeChanges() { recordsList_->MergeRecord(this); }

void TMemoryRecordOx::RevertRecord() { recordsList_->RevertRecordValues(this); }

void TMemoryRecordOx::RefreshRecord(const TMemoryRecordOx& from) {
  TRecDataValues values(data_.size(), TVariant::Null());
  for (std::size_t i = 0; i < values.size() && i < from.data_.size(); ++i) values[i] = from.data_[i];
  if (updateStatus_ == TUpdateStatus::usModified && oldData_) {
    *oldData_ = std::move(values);
    return;
  }
  if (!Attached()) {
    data_ = std::move(values);
    return;
  }
  recordsList_->CheckUniqueChange(*this, values);
  recordsList_->Notify(this, index_, TRecordsListNotification::rlnRecChangingOx);
  data_ = std::move(values);
  recordsList_->Notify(this, index_, TRecordsListNotification::rlnRecChangedOx);
}

TRecDataValues& TMemoryRecordOx::VersionValues(TDataValueVersionOx version) {
  return const_cast<TRecDataValues&>(static_cast<const TMemoryRecordOx*>(this)->VersionValues(version));
}

const TRecDataValues& TMemoryRecordOx::VersionValues(TDataValueVersionOx version) const {
  switch (version) {
    case TDataValueVersionOx::dvvValueOx: return data_;
    case TDataValueVersionOx::dvvEditValueOx:
      if (!editData_) throw EDatabaseError("TMemoryRecordOx.GetDataValues: Edit values is not accessible.");
      return data_;
    case TDataValueVersionOx::dvvOldValueOx:
      if (!oldData_) throw EDatabaseError("TMemoryRecordOx.GetDataValues: Old values is not accessible.");
      return *oldData_;
    case TDataValueVersionOx::dvvCurValueOx: return editData_ ? *editData_ : data_;
    case TDataValueVersionOx::dvvOldestValue: return oldData_ ? *oldData_ : (editData_ ? *editData_ : data_);
    case TDataValueVersionOx::dvvRefreshValue: return oldData_ ? *oldData_ : data_;
  }
  return data_;
}

void TMemoryRecordOx::CheckFieldIndex(int fieldIndex, const TRecDataValues& values) const {
  if (fieldIndex < 0 || fieldIndex >= dataStruct_->Count() || static_cast<std::size_t>(fieldIndex) >= values.size())
    throw EListError("List index out of bounds (" + std::to_string(fieldIndex) + ")");
}

const TVariant& TMemoryRecordOx::GetDataValue(int fieldIndex, TDataValueVersionOx version) const {
  CheckFieldIndex(fieldIndex, data_);
  const TRecDataValues& values = VersionValues(version);
  CheckFieldIndex(fieldIndex, values);
  return values[static_cast<std::size_t>(fieldIndex)];
}

void TMemoryRecordOx::SetDataValue(int fieldIndex, TDataValueVersionOx version, const TVariant& value) {
  CheckFieldIndex(fieldIndex, data_);
  TRecDataValues& values = VersionValues(version);
  CheckFieldIndex(fieldIndex, values);
  values[static_cast<std::size_t>(fieldIndex)] = StoreFieldValue(value, dataStruct_->DataFields(fieldIndex)->GetVarDataType());
  editChanged_ = true;
}

void TMemoryRecordOx::SetDataValue(int fieldIndex, TDataValueVersionOx version, TVariant&& value) {
  CheckFieldIndex(fieldIndex, data_);
  TRecDataValues& values = VersionValues(version);
  CheckFieldIndex(fieldIndex, values);
  const TVarType kind = dataStruct_->DataFields(fieldIndex)->GetVarDataType();
  TVariant& slot = values[static_cast<std::size_t>(fieldIndex)];
  if (value.VarType() == kind || kind == varVariantOx) slot = std::move(value);
  else slot = StoreFieldValue(value, kind);
  editChanged_ = true;
}

TVariant TMemoryRecordOx::GetDataValues(const String& names, TDataValueVersionOx version) const {
  return GetDataIndexValues(dataStruct_->FieldsIndex(names), version);
}

void TMemoryRecordOx::SetDataValues(const String& names, TDataValueVersionOx version, const TVariant& value) {
  SetDataIndexValues(dataStruct_->FieldsIndex(names), version, value);
}

TVariant TMemoryRecordOx::GetDataIndexValues(const std::vector<int>& fieldIndexes, TDataValueVersionOx version) const {
  if (fieldIndexes.size() == 1) return GetDataValue(fieldIndexes[0], version);
  std::vector<TVariant> items;
  items.reserve(fieldIndexes.size());
  for (int i : fieldIndexes) items.push_back(GetDataValue(i, version));
  return TVariant::FromArray(std::move(items));
}

void TMemoryRecordOx::SetDataIndexValues(const std::vector<int>& fieldIndexes, TDataValueVersionOx version,
                                         const TVariant& value) {
  if (fieldIndexes.size() == 1) {
    SetDataValue(fieldIndexes[0], version, value);
    return;
  }
  if (!value.IsArray() || value.ArrayItems().size() != fieldIndexes.size())
    throw EDatabaseError("The value must be an array with one item for each of " + std::to_string(fieldIndexes.size()) +
                         " fields");
  // Convert all first, so a failing item changes nothing.
  TRecDataValues& values = VersionValues(version);
  std::vector<TVariant> converted;
  converted.reserve(fieldIndexes.size());
  for (std::size_t k = 0; k < fieldIndexes.size(); ++k) {
    const int i = fieldIndexes[k];
    CheckFieldIndex(i, data_);
    CheckFieldIndex(i, values);
    converted.push_back(StoreFieldValue(value.ArrayItems()[k], dataStruct_->DataFields(i)->GetVarDataType()));
  }
  for (std::size_t k = 0; k < fieldIndexes.size(); ++k)
    values[static_cast<std::size_t>(fieldIndexes[k])] = std::move(converted[k]);
  editChanged_ = true;
}

}  // namespace ox
