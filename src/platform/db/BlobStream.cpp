// The generic blob stream over a field's value: loading the value's bytes, refusing writes
// in read mode, and storing the bytes back as the field's value.
#include "orvex/platform/db/BlobStream.h"

#include "orvex/platform/db/BlobFields.h"
#include "orvex/platform/db/DataSet.h"
#include "orvex/platform/db/Field.h"

namespace ox {

TFieldBlobStream::TFieldBlobStream(TField* field, TBlobStreamMode mode) : field_(field), fieldRef_(field), mode_(mode) {
  TDataSet* dataSet = field->DataSet();
  if (!dataSet) FieldError("Field '%s' has no dataset", field);
  if (mode != TBlobStreamMode::bmRead) {
    if (field->ReadOnly()) FieldError("Field '%s' cannot be modified", field);
    TDataSetState s = dataSet->State();
    if (s != TDataSetState::dsEdit && s != TDataSetState::dsInsert) {
      if (!dataSet->Active()) throw EDatabaseError("Cannot perform this operation on a closed dataset");
      throw EDatabaseError("Dataset not in edit or insert mode");
    }
  }
  if (mode == TBlobStreamMode::bmWrite) {
    changed_ = true;  // writing starts from nothing, which already replaces the value
    return;
  }
  TBytes bytes = BlobBytesOfValue(field->DataType(), field->Value());
  loading_ = true;
  if (!bytes.empty()) TMemoryStream::Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  loading_ = false;
  TMemoryStream::Seek(0, TSeekOrigin::soBeginning);
}

TFieldBlobStream::~TFieldBlobStream() {
  try {
    Commit();
  } catch (...) {
    // Nothing can be raised from here; Commit is the place to see the error.
  }
}

std::int64_t TFieldBlobStream::Write(const void* buffer, std::int64_t count) {
  if (mode_ == TBlobStreamMode::bmRead) FieldError("Field '%s' cannot be modified", field_);
  changed_ = true;
  return TMemoryStream::Write(buffer, count);
}

void TFieldBlobStream::SetSize(std::int64_t newSize) {
  if (loading_) {
    TMemoryStream::SetSize(newSize);
    return;
  }
  if (mode_ == TBlobStreamMode::bmRead) FieldError("Field '%s' cannot be modified", field_);
  changed_ = true;
  TMemoryStream::SetSize(newSize);
}

void TFieldBlobStream::Commit() {
  if (!changed_ || fieldRef_.IsNull()) return;
  field_->SetValue(BlobValueOfBytes(field_->DataType(), Bytes()));
  changed_ = false;
}

}  // namespace ox
