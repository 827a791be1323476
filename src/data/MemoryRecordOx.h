// TMemoryRecordOx: one record of a record store, its values in structure order, the values
// before the first cached change (OldData), the edit copy while editing, and its place in the
// records list and in the change log. Values are read and written by field index and value
// version; edits go through Edit/Post/Cancel so the list, its indexes and observers hear of them.
#pragma once
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "orvex/platform/core/Variant.h"
#include "orvex/platform/db/FieldType.h"

namespace ox {

class TMTDataStructOx;
class TRecordsListOx;

using TRecDataValues = std::vector<TVariant>;

enum class TRecordEditStateOx { resBrowseOx, resEditOx, resInsertOx, resEditForRefresh };

enum class TDataValueVersionOx {
  dvvValueOx,       // current values
  dvvEditValueOx,   // current values, only while an edit copy exists
  dvvOldValueOx,    // OldData, only when it exists
  dvvCurValueOx,    // the edit copy while editing, else the current values
  dvvOldestValue,   // OldData, else the edit copy, else the current values
  dvvRefreshValue,  // OldData, else the current values
};

// The failure of a write-back, kept with the record it belongs to.
class TUpdateErrorOx {
 public:
  explicit TUpdateErrorOx(std::exception_ptr error, String message)
      : error_(std::move(error)), message_(std::move(message)) {}
  const std::exception_ptr& Error() const { return error_; }
  const String& Message() const { return message_; }

 private:
  std::exception_ptr error_;
  String message_;
};

class TMemoryRecordOx {
 public:
  TMemoryRecordOx(const TMemoryRecordOx&) = delete;
  TMemoryRecordOx& operator=(const TMemoryRecordOx&) = delete;
  ~TMemoryRecordOx();

  // Copies the values into the edit copy and enters resEditOx; nothing happens outside browse.
  void Edit();
  // Enters resEditForRefresh, where values are replaced without touching the change log.
  // EDatabaseError "procedure TMemoryRecordOx.EditForRefresh: The MemoryRecord is in resEditOx
  // state." while editing or inserting.
  void EditForRefresh();
  // Insert: attaches the record to its list. Edit: logs or writes back the change. Refresh:
  // back to browse. EDatabaseError "Dataset not in edit or insert mode" in browse.
  void Post();
  // Insert: the record is destroyed (the pointer dangles afterwards). Edit: the edit copy comes
  // back. EDatabaseError "Dataset not in edit or insert mode" in browse.
  void Cancel();
  // Accepts the pending change: a deleted record leaves the list (into its removed records),
  // OldData and the update error go, the status becomes usUnmodified.
  void MergeChanges();
  // Undoes the pending change of a modified or deleted record (with changing/changed
  // notifications); the update error goes.
  void RevertRecord();
  // Takes the other record's values: into OldData when modified, else as the current values.
  void RefreshRecord(const TMemoryRecordOx& from);

  // EListError "List index out of bounds (%d)" for a field index outside the structure;
  // EDatabaseError "TMemoryRecordOx.GetDataValues: Old values is not accessible." or
  // "... Edit values is not accessible." for a version the record does not have.
  const TVariant& GetDataValue(int fieldIndex, TDataValueVersionOx version) const;
  // Converts the value to the field's value kind, then stores it in the chosen version.
  void SetDataValue(int fieldIndex, TDataValueVersionOx version, const TVariant& value);
  // The same, taking the value over when it already has the field's kind (rows read in bulk).
  void SetDataValue(int fieldIndex, TDataValueVersionOx version, TVariant&& value);
  // Names split by ";"; one name gives its value, several an array of values.
  TVariant GetDataValues(const String& names, TDataValueVersionOx version) const;
  void SetDataValues(const String& names, TDataValueVersionOx version, const TVariant& value);
  TVariant GetDataIndexValues(const std::vector<int>& fieldIndexes, TDataValueVersionOx version) const;
  // One index takes the value itself, several take an array with one item each.
  void SetDataIndexValues(const std::vector<int>& fieldIndexes, TDataValueVersionOx version, const TVariant& value);

  // The current values, without conversion or checks beyond the array's own bounds.
  const TRecDataValues& Data() const { return data_; }
  // nullptr when there are none.
  const TRecDataValues* OldData() const { return oldData_.get(); }
  const TRecDataValues* EditData() const { return editData_.get(); }

  TRecordEditStateOx EditState() const { return editState_; }
  bool EditChanged() const { return editChanged_; }
  std::uint32_t HashCode() const { return hashCode_; }
  int Index() const { return index_; }
  bool Attached() const { return index_ != -1; }
  TRecordsListOx* RecordsList() const { return recordsList_; }
  TMTDataStructOx* DataStruct() const { return dataStruct_; }
  const TUpdateErrorOx* UpdateError() const { return updateError_.get(); }
  void SetUpdateError(std::unique_ptr<TUpdateErrorOx> error) { updateError_ = std::move(error); }
  int UpdateIndex() const { return updateIndex_; }
  TUpdateStatus UpdateStatus() const { return updateStatus_; }

 private:
  friend class TRecordsListOx;
  friend class TMemTableDataOx;
  TMemoryRecordOx(TRecordsListOx* list, TMTDataStructOx* dataStruct, std::uint32_t hashCode, int valueCount);
  TMemoryRecordOx(TRecordsListOx* list, TMTDataStructOx* dataStruct, std::uint32_t hashCode, TRecDataValues values);

  TRecDataValues& VersionValues(TDataValueVersionOx version);
  const TRecDataValues& VersionValues(TDataValueVersionOx version) const;
  void CheckFieldIndex(int fieldIndex, const TRecDataValues& values) const;

  TRecDataValues data_;
  std::unique_ptr<TRecDataValues> oldData_;
  std::unique_ptr<TRecDataValues> editData_;
  std::unique_ptr<TUpdateErrorOx> updateError_;
  TRecordsListOx* recordsList_;
  TMTDataStructOx* dataStruct_;
  std::uint32_t hashCode_;
  int index_ = -1;
  int updateIndex_ = -1;
  TUpdateStatus updateStatus_ = TUpdateStatus::usUnmodified;
  TRecordEditStateOx editState_ = TRecordEditStateOx::resInsertOx;
  bool editChanged_ = false;
};

}  // namespace ox
