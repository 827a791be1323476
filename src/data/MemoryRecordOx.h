// TMemoryRecordOx: one record of a record store, its values in structure order, the values
// before the first cached change (OldData), the edit copy while editing, and its place in the
// records list and in the change log. Values are read and written by field index and value
// version; edits go through Edit/Post/Cancel so the list, its indexes and observers hear of them.
// The current values lie packed (RecordLayoutOx.h) in the same allocation as the record; what
// only a changed record needs (old values, edit copy, update error, its slot in the change log)
// lives behind one pointer that an unchanged record leaves empty.
#pragma once
#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "orvex/data/RecordLayoutOx.h"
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

class TMemoryRecordOx;

// The current values of a record as a read-only sequence; an item is made on reading.
class TRecValuesOx {
 public:
  explicit TRecValuesOx(const TMemoryRecordOx* record) : record_(record) {}
  std::size_t size() const;
  bool empty() const { return size() == 0; }
  // Without checks beyond the sequence's own bounds (EListError outside them).
  TVariant operator[](std::size_t i) const;
  TVariant at(std::size_t i) const { return (*this)[i]; }
  TRecDataValues ToVector() const;

  class iterator {
   public:
    iterator(const TRecValuesOx* values, std::size_t i) : values_(values), i_(i) {}
    TVariant operator*() const { return (*values_)[i_]; }
    iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator==(const iterator& o) const { return i_ == o.i_; }

   private:
    const TRecValuesOx* values_;
    std::size_t i_;
  };
  iterator begin() const { return iterator(this, 0); }
  iterator end() const { return iterator(this, size()); }

 private:
  const TMemoryRecordOx* record_;
};

class TMemoryRecordOx {
 public:
  TMemoryRecordOx(const TMemoryRecordOx&) = delete;
  TMemoryRecordOx& operator=(const TMemoryRecordOx&) = delete;
  ~TMemoryRecordOx();
  // A record and its values are one slot of its list's record pool; a delete gives it back.
  void operator delete(TMemoryRecordOx* p, std::destroying_delete_t);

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
  TVariant GetDataValue(int fieldIndex, TDataValueVersionOx version) const;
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
  TRecValuesOx Data() const { return TRecValuesOx(this); }
  std::size_t ValueCount() const { return Layout().Count(); }
  // One current value without checks beyond the field count (EListError).
  TVariant Value(std::size_t fieldIndex) const;
  // A current text value's bytes without a copy; false for null and for fields of other kinds.
  bool TextValue(std::size_t fieldIndex, std::string_view& out) const {
    return fieldIndex < ValueCount() && Layout().TextView(Block(), fieldIndex, out);
  }
  // The packed current values, for scans that read them through their list's ValueLayout.
  const std::byte* PackedValues() const { return Block(); }
  // nullptr when there are none.
  const TRecDataValues* OldData() const { return extra_ ? extra_->oldData.get() : nullptr; }
  const TRecDataValues* EditData() const { return extra_ ? extra_->editData.get() : nullptr; }

  TRecordEditStateOx EditState() const { return editState_; }
  bool EditChanged() const { return editChanged_; }
  std::uint32_t HashCode() const { return hashCode_; }
  int Index() const { return index_; }
  bool Attached() const { return index_ != -1; }
  TRecordsListOx* RecordsList() const { return recordsList_; }
  TMTDataStructOx* DataStruct() const;
  const TUpdateErrorOx* UpdateError() const { return extra_ ? extra_->updateError.get() : nullptr; }
  void SetUpdateError(std::unique_ptr<TUpdateErrorOx> error) {
    if (error || extra_) Extra().updateError = std::move(error);
  }
  int UpdateIndex() const { return extra_ ? extra_->updateIndex : -1; }
  TUpdateStatus UpdateStatus() const { return updateStatus_; }

 private:
  friend class TRecordAccessOx;  // the store's private protocol (RecordStoreProtocolOxInt.h)
  struct TExtra {
    std::unique_ptr<TRecDataValues> oldData;
    std::unique_ptr<TRecDataValues> editData;
    std::unique_ptr<TUpdateErrorOx> updateError;
    // The values, when a structure change outgrew the room after the record.
    std::byte* block = nullptr;
    int updateIndex = -1;
  };

  // A record of `list` in its current layout, every value null.
  static std::unique_ptr<TMemoryRecordOx> Make(TRecordsListOx* list, std::uint32_t hashCode);
  TMemoryRecordOx(TRecordsListOx* list, std::uint32_t hashCode, std::uint32_t room);

  const TRecordLayoutOx& Layout() const;
  std::byte* Block() { return extra_ && extra_->block ? extra_->block : reinterpret_cast<std::byte*>(this + 1); }
  const std::byte* Block() const {
    return extra_ && extra_->block ? extra_->block : reinterpret_cast<const std::byte*>(this + 1);
  }
  TExtra& Extra() {
    if (!extra_) extra_ = std::make_unique<TExtra>();
    return *extra_;
  }
  // Drops the extra part once nothing is left in it.
  void TrimExtra();
  std::unique_ptr<TRecDataValues>& OldDataSlot() { return Extra().oldData; }
  std::unique_ptr<TRecDataValues>& EditDataSlot() { return Extra().editData; }
  void ResetOldData() {
    if (extra_) extra_->oldData.reset();
  }
  void ResetEditData() {
    if (extra_) extra_->editData.reset();
  }
  void ResetUpdateError() {
    if (extra_) extra_->updateError.reset();
  }
  void SetUpdateIndex(int index) {
    if (index != -1 || extra_) Extra().updateIndex = index;
  }

  // The current values as an array, and replacing them all (converted first: a value that does
  // not fit changes nothing).
  TRecDataValues Values() const;
  void AssignValues(const TRecDataValues& values);
  void StoreValue(std::size_t fieldIndex, TVariant&& value) { Layout().Set(Block(), fieldIndex, std::move(value)); }
  // Brings the current values from one layout into another (ConformToStruct).
  void Relayout(const TRecordLayoutOx& from, const TRecordLayoutOx& to, const TRecDataValues& values);

  // The array that holds a version's values, or nullptr for the current (packed) ones.
  const TRecDataValues* VersionArray(TDataValueVersionOx version) const;
  TRecDataValues* VersionArray(TDataValueVersionOx version) {
    return const_cast<TRecDataValues*>(static_cast<const TMemoryRecordOx*>(this)->VersionArray(version));
  }
  // A copy of a version's values.
  TRecDataValues VersionValues(TDataValueVersionOx version) const;
  void CheckFieldIndex(int fieldIndex, std::size_t count) const;

  TRecordsListOx* recordsList_;
  std::unique_ptr<TExtra> extra_;
  std::uint32_t hashCode_;
  int index_ = -1;
  std::uint32_t room_;  // bytes for values after the record
  // One byte each: a million records feel every byte of the header.
  template <typename E>
  struct TByteEnum {
    std::uint8_t v;
    TByteEnum(E e) : v(static_cast<std::uint8_t>(e)) {}  // NOLINT: stands in for the enum
    operator E() const { return static_cast<E>(v); }      // NOLINT
  };
  TByteEnum<TUpdateStatus> updateStatus_ = TUpdateStatus::usUnmodified;
  TByteEnum<TRecordEditStateOx> editState_ = TRecordEditStateOx::resInsertOx;
  bool editChanged_ = false;
};

}  // namespace ox
