// The structure of a record store: field list upkeep, look-up by name and GUID, batching of
// structure changes and the mapping of streamed field blocks. The builders from dataset fields
// and field defs are in MTDataFieldOxBridge.cpp.
#include "orvex/data/MTDataStructOx.h"

#include <algorithm>

#include "orvex/data/MemTableDataOx.h"
#include "orvex/data/RecordStoreProtocolOxInt.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/TextCompare.h"

namespace ox {

namespace {

String OutOfBounds(int index) { return "List index out of bounds (" + std::to_string(index) + ")"; }

}  // namespace

TMTDataStructOx::TMTDataStructOx(TComponent* owner) : TComponent(owner) {}

TMTDataStructOx::~TMTDataStructOx() {
  // Fields die first, while the list they unhook from still exists, and without telling anyone.
  ++updateCount_;
  // With no store and the count raised, a StructChanged reached from here cannot call a store or a
  // handler.
  store_ = nullptr;
  while (!fields_.empty()) {
    TMTDataFieldOx* f = fields_.back();
    fields_.pop_back();
    // The field is popped and unhooked before the delete, because FieldDestroying would go through
    // Detach, which needs the field still in the list.
    TDataFieldAccessOx::SetDataStruct(*f, nullptr);
    delete f;
  }
}

TMTDataFieldOx* TMTDataStructOx::DataFields(int index) const {
  // Valid indexes run from 0 to Count() - 1. MoveField also relies on this check.
  if (index < 0 || index >= Count()) throw EListError(OutOfBounds(index));
  return fields_[static_cast<std::size_t>(index)];
}

TMTDataFieldOx* TMTDataStructOx::CreateField(const String& className) {
  const TMTDataFieldClassOx* cls = FindDataFieldClass(className);
  if (!cls) throw EClassNotFound("Class " + className + " not found");
  return InsertField(std::unique_ptr<TMTDataFieldOx>(cls->Create()));
}

// Takes ownership and returns a plain pointer that stays valid while the structure keeps the
// field.
TMTDataFieldOx* TMTDataStructOx::InsertField(std::unique_ptr<TMTDataFieldOx> field, int index) {
  if (!field) throw EInvalidArgument("InsertField needs a field");
  TMTDataFieldOx* f = field.get();
  // The derived name is chosen once the field is in; until then it must not clash.
  f->SetName(String());
  InsertComponent(f);
  // Given up only after InsertComponent has returned; if that throws, the unique_ptr still deletes
  // the field.
  field.release();
  // Any index outside the list means append: with three fields, both -1 and 7 become 3.
  if (index < 0 || index > Count()) index = Count();
  fields_.insert(fields_.begin() + index, f);
  TDataFieldAccessOx::SetDataStruct(*f, this);
  // An id of 0 means none given yet. A field that brings its own keeps it, and the counter moves
  // past it: with nextFieldId_ at 5, id 7 raises it to 8, while id 3 leaves it at 5.
  if (f->FieldId() == 0)
    f->SetFieldId(nextFieldId_++);
  else if (f->FieldId() >= nextFieldId_)
    nextFieldId_ = f->FieldId() + 1;
  TDataFieldAccessOx::UpdateComponentName(*f);
  StructChanged();
  return f;
}

// The field must be in fields_, since erasing at end() is undefined. RemoveField makes sure of it
// by checking DataStruct() first.
void TMTDataStructOx::Detach(TMTDataFieldOx* field) {
  fields_.erase(std::find(fields_.begin(), fields_.end(), field));
  TDataFieldAccessOx::SetDataStruct(*field, nullptr);
}

// Hands ownership to the caller, so ignoring the result destroys the field. Null or a field of
// another structure gives nullptr and changes nothing.
std::unique_ptr<TMTDataFieldOx> TMTDataStructOx::RemoveField(TMTDataFieldOx* field) {
  if (!field || field->DataStruct() != this) return nullptr;
  Detach(field);
  RemoveComponent(field);
  StructChanged();
  return std::unique_ptr<TMTDataFieldOx>(field);
}

// For a field that is being deleted directly: it only leaves the list, and nothing here deletes it
// again.
void TMTDataStructOx::FieldDestroying(TMTDataFieldOx* field) {
  Detach(field);
  if (!ComponentState().Contains(TComponentStateItem::csDestroying)) StructChanged();
}

void TMTDataStructOx::MoveField(int curIndex, int newIndex) {
  // Both calls are there only for their range check, made before the list is touched.
  DataFields(curIndex);
  DataFields(newIndex);
  if (curIndex == newIndex) return;
  TMTDataFieldOx* f = fields_[static_cast<std::size_t>(curIndex)];
  // newIndex counts positions after the removal: moving 0 to 2 in A B C D leaves B C D, then gives
  // B C A D.
  fields_.erase(fields_.begin() + curIndex);
  fields_.insert(fields_.begin() + newIndex, f);
  StructChanged();
}

TMTDataFieldOx* TMTDataStructOx::ChangeFieldType(const String& fieldName, const String& className) {
  TMTDataFieldOx* old = FieldByName(fieldName);
  const TMTDataFieldClassOx* cls = FindDataFieldClass(className);
  if (!cls) throw EClassNotFound("Class " + className + " not found");
  std::unique_ptr<TMTDataFieldOx> replacement(cls->Create());
  // Brings over the common members, the GUID and the field id, so restructuring still matches the
  // new field with the old one. Members of the old class are lost when the classes differ. This
  // runs before the update starts, so a failure here leaves the old field in place.
  replacement->Assign(*old);
  // Taken while the old field is still in the list, so that the replacement lands in the same
  // position.
  const int index = FieldIndex(fieldName);
  TMTDataFieldOx* result = nullptr;
  // Groups the removal and the insertion into one reported change. The removal destroys the old
  // field, so pointers to it end here.
  BeginUpdate();
  try {
    RemoveField(old).reset();
    result = InsertField(std::move(replacement), index);
  } catch (...) {
    // Reports a change even on failure, since the old field may already be gone.
    EndUpdate(true);
    throw;
  }
  EndUpdate(true);
  return result;
}

TMTDataFieldOx* TMTDataStructOx::BuildDataFieldForDef(const String& name, TFieldType type, int precision, int size) {
  const TMTDataFieldClassOx* cls = DataFieldClassForType(type);
  if (!cls) throw EDatabaseError("Field '" + name + "' is of an unknown type");
  std::unique_ptr<TMTDataFieldOx> field(cls->Create());
  field->SetFieldName(name);
  // The type comes before the size, because choosing a subtype can set a default size: a BCD type
  // starts at 4, and a given size of 2 then replaces it, while 0 leaves the 4.
  field->AssignDataType(type);
  if (field->CanDinaSize() && size > 0) field->SetSize(size);
  if (auto* numeric = dynamic_cast<TMTNumericDataFieldOx*>(field.get()); numeric && precision > 0)
    numeric->SetPrecision(precision);
  return InsertField(std::move(field));
}

// Linear search in field order; the first match wins.
TMTDataFieldOx* TMTDataStructOx::FindField(const String& name) const {
  for (TMTDataFieldOx* f : fields_)
    if (SameFieldName(f->FieldName(), name)) return f;
  return nullptr;
}

TMTDataFieldOx* TMTDataStructOx::FieldByName(const String& name) const {
  TMTDataFieldOx* f = FindField(name);
  if (!f) throw EDatabaseError("Field '" + name + "' not found");
  return f;
}

int TMTDataStructOx::FieldIndex(const String& name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameFieldName(fields_[static_cast<std::size_t>(i)]->FieldName(), name)) return i;
  return -1;
}

// Indexes come back in the order of the names, not of the fields. The first unknown name throws.
std::vector<int> TMTDataStructOx::FieldsIndex(const String& names) const {
  std::vector<int> out;
  for (const String& name : SplitFieldNames(names)) {
    const int i = FieldIndex(name);
    if (i < 0) throw EDatabaseError("Field '" + name + "' not found");
    out.push_back(i);
  }
  return out;
}

// Appends to list without clearing it; names found before an unknown one stay in it when
// FieldByName throws.
void TMTDataStructOx::GetFieldList(std::vector<TMTDataFieldOx*>& list, const String& names) const {
  for (const String& name : SplitFieldNames(names)) list.push_back(FieldByName(name));
}

void TMTDataStructOx::CheckFieldName(const String& name) const {
  if (name.empty()) throw EDatabaseError("Field name missing");
  if (FindField(name)) throw EDatabaseError("Duplicate field name '" + name + "'");
}

TMTDataFieldOx* TMTDataStructOx::FindFieldByGIUD(const String& guid) const {
  for (TMTDataFieldOx* f : fields_)
    if (f->GUID() == guid) return f;
  return nullptr;
}

// self is left out so that a field does not clash with the name it already has.
bool TMTDataStructOx::ComponentNameTaken(const String& name, const TMTDataFieldOx* self) const {
  for (const TMTDataFieldOx* f : fields_)
    if (f != self && SameText(f->Name(), name)) return true;
  return false;
}

void TMTDataStructOx::Clear() {
  if (fields_.empty()) return;
  // Each delete takes the field out of fields_ through FieldDestroying, which is what ends the
  // loop. The update turns those single changes into one.
  BeginUpdate();
  while (!fields_.empty()) delete fields_.back();
  EndUpdate(true);
}

void TMTDataStructOx::Assign(const TPersistent& source) {
  auto* src = dynamic_cast<const TMTDataStructOx*>(&source);
  if (!src) {
    TComponent::Assign(source);
    return;
  }
  if (src == this) return;
  // Copies first, so a failing copy leaves the fields as they were.
  std::vector<std::unique_ptr<TMTDataFieldOx>> copies;
  copies.reserve(src->fields_.size());
  for (const TMTDataFieldOx* f : src->fields_) copies.push_back(f->CloneField());
  BeginUpdate();
  try {
    while (!fields_.empty()) delete fields_.back();
    for (auto& copy : copies) InsertField(std::move(copy));
    // The counter never goes back, so ids already given out here are not used again: with 12 here
    // and 9 in the source it stays 12.
    nextFieldId_ = std::max(nextFieldId_, src->nextFieldId_);
  } catch (...) {
    EndUpdate(true);
    throw;
  }
  EndUpdate(true);
}

std::unique_ptr<TMTDataStructOx> TMTDataStructOx::GetCopy() const {
  auto copy = std::make_unique<TMTDataStructOx>(nullptr);
  copy->Assign(*this);
  // The copy has no store, so Assign has just set its changed flag. Clearing it lets the flag show
  // only later edits.
  copy->ClearStructChanged();
  return copy;
}

// The copy is destroyed on return in either case; Assign works with clones of its fields. With
// apply false this structure stays as it is.
void TMTDataStructOx::EndRestructure(std::unique_ptr<TMTDataStructOx> copy, bool apply) {
  if (apply && copy) Assign(*copy);
}

void TMTDataStructOx::BeginUpdate() {
  ++updateCount_;
  TComponent::BeginUpdate();
}

void TMTDataStructOx::EndUpdate(bool changed) {
  if (updateCount_ == 0) return;
  // Remembered until the outermost call: an inner EndUpdate(true) followed by an outer
  // EndUpdate(false) still reports one change.
  if (changed) pending_ = true;
  if (--updateCount_ > 0) return;
  TComponent::EndUpdate();
  if (pending_) {
    // Reset before the call, so an update started by a handler begins with nothing pending.
    pending_ = false;
    StructChanged();
  }
}

// Changes are dropped during destruction, held back as pending_ during an update or loading, and
// otherwise reported at once. The store is told before the OnStructChanged handler runs; without a
// store, changedFlag_ keeps the fact.
void TMTDataStructOx::StructChanged() {
  const TComponentState& state = ComponentState();
  if (state.Contains(TComponentStateItem::csDestroying)) return;
  if (updateCount_ > 0 || state.Contains(TComponentStateItem::csLoading)) {
    pending_ = true;
    return;
  }
  if (store_)
    TStoreAccessOx::DataStructChanged(*store_);
  else
    changedFlag_ = true;
  if (OnStructChanged) OnStructChanged(this);
}

void TMTDataStructOx::GetChildren(const std::function<void(TComponent*)>& proc) const {
  for (TMTDataFieldOx* f : fields_) proc(f);
}

// The component name decides first: a field with that name but another class gives nullptr, not a
// second field. Otherwise a new field is made and inserted before its properties are read. An
// unknown class gives nullptr here, where CreateField throws.
TComponent* TMTDataStructOx::GetStreamChild(const String& name, const String& className) {
  for (TMTDataFieldOx* f : fields_)
    if (SameText(f->Name(), name)) return SameText(f->ClassName(), className) ? f : nullptr;
  const TMTDataFieldClassOx* cls = FindDataFieldClass(className);
  if (!cls) return nullptr;
  return InsertField(std::unique_ptr<TMTDataFieldOx>(cls->Create()));
}

void TMTDataStructOx::Loaded() {
  // Passes on the changes held back during loading as one. While an update is still open they are
  // left to its last EndUpdate.
  if (pending_ && updateCount_ == 0) {
    pending_ = false;
    StructChanged();
  }
}

}  // namespace ox
