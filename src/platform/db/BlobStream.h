// TFieldBlobStream: the generic blob stream of TDataSet::CreateBlobStream, a memory stream over
// a field's value in the current record. Reading presents the value's bytes (BlobBytesOfValue);
// writing marks the stream changed, and Commit stores the bytes as the field's value (with the
// field's checks and a field-change notification). The destructor commits what is left, but
// cannot report a failure: call Commit to see errors.
#pragma once
#include "orvex/platform/core/Stream.h"
#include "orvex/platform/db/FieldType.h"

namespace ox {

class TField;

class TFieldBlobStream : public TMemoryStream {
 public:
  OX_CLASS_NAME(TFieldBlobStream)
  // Raises EDatabaseError as TDataSet::CreateBlobStream documents.
  TFieldBlobStream(TField* field, TBlobStreamMode mode);
  ~TFieldBlobStream() override;

  std::int64_t Write(const void* buffer, std::int64_t count) override;
  void SetSize(std::int64_t newSize) override;

  bool Changed() const { return changed_; }
  // Stores the bytes when the stream changed; a second call does nothing until the next write.
  void Commit();

 protected:
  // For a subclass that reports a failed commit at destruction itself.
  bool FieldAlive() const { return !fieldRef_.IsNull(); }
  TField* Field() const { return field_; }
  void DropChanges() { changed_ = false; }

 private:
  TField* field_;
  TWeakRef fieldRef_;  // the field may be destroyed before the stream
  TBlobStreamMode mode_;
  bool changed_ = false;
  bool loading_ = false;  // filling the stream with the current value
};

}  // namespace ox
