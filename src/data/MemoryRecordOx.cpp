// One record of a record store: value versions and the edit states. Changes of attached records
// are carried out by the records list (RecordsListOx.cpp), which keeps indexes, the change log
// and observers in step; this file holds what touches only the record itself.
#include "orvex/data/MemoryRecordOx.h"

#include <algorithm>

#include "orvex/data/MTDataStructOx.h"
#include "orvex/data/RecordStoreProtocolOxInt.h"
#include "orvex/data/RecordsListOx.h"
#include "orvex/platform/core/Exception.h"

namespace ox {

namespace {

// Fills, edits and reads one record whose current values lie packed behind it or, after a growing
// structure change, in a separate block. Editing writes those current values in place, while the
// copy taken on entering the edit holds what they were before, ready to be put back on cancel.
// Reads and writes by version first ask which array holds that version, and a null answer means
// the packed values. Writes neither check the edit state nor notify anyone; that happens when an
// edit is posted or a record is refreshed.
[[noreturn]] void NotInEditMode() { throw EDatabaseError("Dataset not in edit or insert mode"); }

}  // namespace

// The header before the packed values; a million records feel every byte of it.
static_assert(sizeof(TMemoryRecordOx) <= 32, "record headers must stay small");

// Takes one pool slot for the header and the values together, then constructs the header and
// initialises the values right behind it. The slot size is fixed here by the layout in force, and
// room_ remembers the value part for later layout changes and for the delete.
std::unique_ptr<TMemoryRecordOx> TMemoryRecordOx::Make(TRecordsListOx* list, std::uint32_t hashCode) {
  const TRecordLayoutOx& layout = list->ValueLayout();
  const auto room = static_cast<std::uint32_t>(layout.Size());
  void* memory = TRecordsListAccessOx::Pool(*list).Take(sizeof(TMemoryRecordOx) + room);
  auto* record = new (memory) TMemoryRecordOx(list, hashCode, room);
  layout.Init(reinterpret_cast<std::byte*>(record + 1));
  return std::unique_ptr<TMemoryRecordOx>(record);
}

TMemoryRecordOx::TMemoryRecordOx(TRecordsListOx* list, std::uint32_t hashCode, std::uint32_t room)
    : recordsList_(list), hashCode_(hashCode), room_(room) {}

// The values go through the layout's Destroy before any memory is released, because Block() may
// point into the extra block. That block is a raw pointer, so freeing extra_ alone would leak it.
TMemoryRecordOx::~TMemoryRecordOx() {
  Layout().Destroy(Block());
  if (extra_ && extra_->block) ::operator delete(extra_->block);
}

// The list and the slot size are read before the destructor runs, since the members are gone
// afterwards. The size uses room_ and not the list's present layout, which may have changed since
// the slot was taken; the pool must get back the size it gave.
void TMemoryRecordOx::operator delete(TMemoryRecordOx* p, std::destroying_delete_t) {
  TRecordsListOx* list = p->recordsList_;
  const std::size_t size = sizeof(TMemoryRecordOx) + p->room_;
  p->~TMemoryRecordOx();
  TRecordsListAccessOx::Pool(*list).Give(p, size);
}

TMTDataStructOx* TMemoryRecordOx::DataStruct() const { return recordsList_->DataStruct(); }

const TRecordLayoutOx& TMemoryRecordOx::Layout() const { return recordsList_->ValueLayout(); }

// An outside block or a change log index other than -1 also keeps the extra part alive, so calling
// this is harmless while anything is still in use.
void TMemoryRecordOx::TrimExtra() {
  if (extra_ && !extra_->oldData && !extra_->editData && !extra_->updateError && !extra_->block &&
      extra_->updateIndex == -1)
    extra_.reset();
}

TVariant TMemoryRecordOx::Value(std::size_t fieldIndex) const {
  if (fieldIndex >= ValueCount()) throw EListError("List index out of bounds (" + std::to_string(fieldIndex) + ")");
  return Layout().Get(Block(), fieldIndex);
}

TRecDataValues TMemoryRecordOx::Values() const {
  const TRecordLayoutOx& layout = Layout();
  TRecDataValues values;
  values.reserve(layout.Count());
  for (std::size_t i = 0; i < layout.Count(); ++i) values.push_back(layout.Get(Block(), i));
  return values;
}

// Replaces every current value in two passes: convert all, then store all. Surplus input is
// ignored and missing input becomes null: three values for five fields leave the last two null.
void TMemoryRecordOx::AssignValues(const TRecDataValues& values) {
  const TRecordLayoutOx& layout = Layout();
  const std::size_t n = std::min(values.size(), layout.Count());
  std::vector<TVariant> converted;
  converted.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const TVarType has = values[i].VarType();
    const TVarType kind = layout.Kind(i);
    // Nulls and empties skip the conversion, as do values already of the field's kind and fields
    // that take a variant of any kind.
    converted.push_back(has == kind || kind == varVariantOx || has == TVarType::varNull || has == TVarType::varEmpty
                            ? values[i]
                            : StoreFieldValue(values[i], kind));
  }
  for (std::size_t i = 0; i < n; ++i) layout.Set(Block(), i, std::move(converted[i]));
  for (std::size_t i = n; i < layout.Count(); ++i) layout.Set(Block(), i, TVariant::Null());
}

// The caller passes the values in the new field order, already of the right kinds, as nothing is
// converted here. With a room of 40 bytes, a layout of 56 goes to an outside block, and a later
// one of 32 moves back behind the record.
void TMemoryRecordOx::Relayout(const TRecordLayoutOx& from, const TRecordLayoutOx& to, const TRecDataValues& values) {
  // Room first: a failing allocation leaves the values as they were.
  std::byte* outside = to.Size() > room_ ? static_cast<std::byte*>(::operator new(to.Size())) : nullptr;
  if (outside && !extra_) {
    try {
      // The extra part is created before the old values are destroyed, because it must hold the
      // outside pointer and its allocation can fail too.
      Extra();
    } catch (...) {
      ::operator delete(outside);
      throw;
    }
  }
  // Block() still finds the old place here; extra_->block may be replaced only after this line.
  from.Destroy(Block());
  std::byte* block = reinterpret_cast<std::byte*>(this + 1);
  if (outside) {
    if (extra_->block) ::operator delete(extra_->block);
    extra_->block = outside;
    block = outside;
  } else if (extra_ && extra_->block) {
    ::operator delete(extra_->block);
    extra_->block = nullptr;
    TrimExtra();
  }
  // Initialising first makes Set valid on each field and leaves those beyond the passed values at
  // their initial state.
  to.Init(block);
  for (std::size_t i = 0; i < values.size() && i < to.Count(); ++i) to.Set(block, i, values[i]);
}

std::size_t TRecValuesOx::size() const { return record_->ValueCount(); }

TVariant TRecValuesOx::operator[](std::size_t i) const { return record_->Value(i); }

TRecDataValues TRecValuesOx::ToVector() const { return TRecordAccessOx::Values(*record_); }

// The copy is made before the state changes, so a failing allocation leaves the record in browse.
void TMemoryRecordOx::Edit() {
  if (editState_ != TRecordEditStateOx::resBrowseOx) return;
  EditDataSlot() = std::make_unique<TRecDataValues>(Values());
  editState_ = TRecordEditStateOx::resEditOx;
  editChanged_ = false;
}

void TMemoryRecordOx::EditForRefresh() {
  if (editState_ == TRecordEditStateOx::resEditOx || editState_ == TRecordEditStateOx::resInsertOx)
    throw EDatabaseError("procedure TMemoryRecordOx.EditForRefresh: The MemoryRecord is in resEditOx state.");
  editState_ = TRecordEditStateOx::resEditForRefresh;
  editChanged_ = false;
}

// Each state has its own way back to browse: an insert and an edit are finished by the list, a
// refresh right here.
void TMemoryRecordOx::Post() {
  switch (editState_) {
    case TRecordEditStateOx::resInsertOx: recordsList_->AddRecord(this); break;
    case TRecordEditStateOx::resEditOx: TRecordsListAccessOx::PostEdit(*recordsList_, this); break;
    case TRecordEditStateOx::resEditForRefresh:
      // The state is back in browse before the notification, so observers never see the refresh
      // state. A detached record has no index to report and stays silent.
      editState_ = TRecordEditStateOx::resBrowseOx;
      if (Attached()) recordsList_->Notify(this, index_, TRecordsListNotification::rlnRecChangedOx);
      break;
    default: NotInEditMode();
  }
}

void TMemoryRecordOx::Cancel() {
  switch (editState_) {
    case TRecordEditStateOx::resInsertOx:
      TRecordsListAccessOx::DestroyDetached(*recordsList_, this);  // `this` is gone now
      return;
    case TRecordEditStateOx::resEditOx:
      if (EditData()) {
        // The copy is moved out of its slot first, which leaves the slot empty so that TrimExtra
        // can drop the extra part if nothing else uses it.
        std::unique_ptr<TRecDataValues> copy = std::move(EditDataSlot());
        AssignValues(*copy);
      }
      TrimExtra();
      editState_ = TRecordEditStateOx::resBrowseOx;
      break;
    case TRecordEditStateOx::resEditForRefresh: editState_ = TRecordEditStateOx::resBrowseOx; break;
    default: NotInEditMode();
  }
}

void TMemoryRecordOx::MergeChanges() { TRecordsListAccessOx::MergeRecord(*recordsList_, this); }

void TMemoryRecordOx::RevertRecord() { TRecordsListAccessOx::RevertRecordValues(*recordsList_, this); }

// Fields are matched by position, and those the other record lacks become null.
void TMemoryRecordOx::RefreshRecord(const TMemoryRecordOx& from) {
  TRecDataValues values(ValueCount(), TVariant::Null());
  for (std::size_t i = 0; i < values.size() && i < from.ValueCount(); ++i) values[i] = from.Value(i);
  // With a pending modification only the old values are replaced; the user's current values stay
  // and no notification is sent.
  if (updateStatus_ == TUpdateStatus::usModified && OldData()) {
    *OldDataSlot() = std::move(values);
    return;
  }
  if (!Attached()) {
    AssignValues(values);
    return;
  }
  // The unique check comes before the first notification and the assignment, so if it throws,
  // observers have heard nothing and the values are unchanged.
  TRecordsListAccessOx::CheckUniqueChange(*recordsList_, *this, values);
  recordsList_->Notify(this, index_, TRecordsListNotification::rlnRecChangingOx);
  AssignValues(values);
  recordsList_->Notify(this, index_, TRecordsListNotification::rlnRecChangedOx);
}

// Picks the array for a version, with nullptr standing for the packed current values. Callers must
// therefore not read nullptr as "missing"; a version that has to exist and does not is reported by
// an exception.
const TRecDataValues* TMemoryRecordOx::VersionArray(TDataValueVersionOx version) const {
  const TRecDataValues* oldData = OldData();
  const TRecDataValues* editData = EditData();
  switch (version) {
    case TDataValueVersionOx::dvvValueOx: return nullptr;
    case TDataValueVersionOx::dvvEditValueOx:
      if (!editData) throw EDatabaseError("TMemoryRecordOx.GetDataValues: Edit values is not accessible.");
      // The edit copy only proves that an edit is running; the values being edited are the packed
      // ones.
      return nullptr;
    case TDataValueVersionOx::dvvOldValueOx:
      if (!oldData) throw EDatabaseError("TMemoryRecordOx.GetDataValues: Old values is not accessible.");
      return oldData;
    // During an edit this is the copy from before it, so readers of this version do not see
    // unposted changes.
    case TDataValueVersionOx::dvvCurValueOx: return editData;
    case TDataValueVersionOx::dvvOldestValue: return oldData ? oldData : editData;
    case TDataValueVersionOx::dvvRefreshValue: return oldData;
  }
  return nullptr;
}

TRecDataValues TMemoryRecordOx::VersionValues(TDataValueVersionOx version) const {
  const TRecDataValues* array = VersionArray(version);
  return array ? *array : Values();
}

// The sign is tested before the cast, as -1 would turn into a huge unsigned index. The index must
// fit both the structure and the given count.
void TMemoryRecordOx::CheckFieldIndex(int fieldIndex, std::size_t count) const {
  if (fieldIndex < 0 || fieldIndex >= DataStruct()->Count() || static_cast<std::size_t>(fieldIndex) >= count)
    throw EListError("List index out of bounds (" + std::to_string(fieldIndex) + ")");
}

TVariant TMemoryRecordOx::GetDataValue(int fieldIndex, TDataValueVersionOx version) const {
  const std::size_t count = ValueCount();
  CheckFieldIndex(fieldIndex, count);
  const TRecDataValues* array = VersionArray(version);
  if (!array) return Layout().Get(Block(), static_cast<std::size_t>(fieldIndex));
  // A stored version is an array with a length of its own, so the index is checked again against
  // it.
  CheckFieldIndex(fieldIndex, array->size());
  return (*array)[static_cast<std::size_t>(fieldIndex)];
}

// The conversion is done before the store, so a value that does not fit leaves the old one. The
// changed flag is set for any version written, even when the new value equals the old.
void TMemoryRecordOx::SetDataValue(int fieldIndex, TDataValueVersionOx version, const TVariant& value) {
  CheckFieldIndex(fieldIndex, ValueCount());
  TRecDataValues* array = VersionArray(version);
  const TVarType kind = DataStruct()->DataFields(fieldIndex)->GetVarDataType();
  if (array) {
    CheckFieldIndex(fieldIndex, array->size());
    (*array)[static_cast<std::size_t>(fieldIndex)] = StoreFieldValue(value, kind);
  } else {
    StoreValue(static_cast<std::size_t>(fieldIndex), StoreFieldValue(value, kind));
  }
  editChanged_ = true;
}

void TMemoryRecordOx::SetDataValue(int fieldIndex, TDataValueVersionOx version, TVariant&& value) {
  CheckFieldIndex(fieldIndex, ValueCount());
  TRecDataValues* array = VersionArray(version);
  const TVarType kind = DataStruct()->DataFields(fieldIndex)->GetVarDataType();
  // Only an exact kind match or a variant field lets the value be moved; a null for a typed field
  // still goes through StoreFieldValue.
  TVariant stored = value.VarType() == kind || kind == varVariantOx ? std::move(value) : StoreFieldValue(value, kind);
  if (array) {
    CheckFieldIndex(fieldIndex, array->size());
    (*array)[static_cast<std::size_t>(fieldIndex)] = std::move(stored);
  } else {
    StoreValue(static_cast<std::size_t>(fieldIndex), std::move(stored));
  }
  editChanged_ = true;
}

TVariant TMemoryRecordOx::GetDataValues(const String& names, TDataValueVersionOx version) const {
  return GetDataIndexValues(DataStruct()->FieldsIndex(names), version);
}

void TMemoryRecordOx::SetDataValues(const String& names, TDataValueVersionOx version, const TVariant& value) {
  SetDataIndexValues(DataStruct()->FieldsIndex(names), version, value);
}

// An empty index list gives an empty array, not null.
TVariant TMemoryRecordOx::GetDataIndexValues(const std::vector<int>& fieldIndexes, TDataValueVersionOx version) const {
  if (fieldIndexes.size() == 1) return GetDataValue(fieldIndexes[0], version);
  std::vector<TVariant> items;
  items.reserve(fieldIndexes.size());
  for (int i : fieldIndexes) items.push_back(GetDataValue(i, version));
  return TVariant::FromArray(std::move(items));
}

// Unlike a loop over SetDataValue, this checks and converts every item before the first store. If
// an index occurs twice, the later item wins.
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
  TRecDataValues* array = VersionArray(version);
  std::vector<TVariant> converted;
  converted.reserve(fieldIndexes.size());
  for (std::size_t k = 0; k < fieldIndexes.size(); ++k) {
    const int i = fieldIndexes[k];
    CheckFieldIndex(i, ValueCount());
    if (array) CheckFieldIndex(i, array->size());
    converted.push_back(StoreFieldValue(value.ArrayItems()[k], DataStruct()->DataFields(i)->GetVarDataType()));
  }
  for (std::size_t k = 0; k < fieldIndexes.size(); ++k) {
    const auto i = static_cast<std::size_t>(fieldIndexes[k]);
    if (array) (*array)[i] = std::move(converted[k]);
    else StoreValue(i, std::move(converted[k]));
  }
  editChanged_ = true;
}

}  // namespace ox
