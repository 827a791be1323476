// TField's shared behaviour: structure and presentation settings, value access through the
// dataset, text through OnGetText/OnSetText, validation, and the lookup of lookup fields.
#include "orvex/platform/db/Field.h"

#include "orvex/platform/core/Format.h"
#include "orvex/platform/db/DataSet.h"

namespace ox {

namespace {

// Connects a column to its dataset and carries values and settings between the two. Reads go
// through GetData, which asks the dataset, or takes the value under validation while OnValidate
// runs; the typed getters convert the result and give zero or an empty value for null. Writes run
// from SetAsVariant through the virtual ToStorage into SetData and on to the dataset. Structural
// setters such as SetFieldName and SetDataType need a closed dataset, while presentation setters
// work on an open one and announce the change through LayoutChanged. Lookup fields are filled by
// CalcLookupValue, from a cached list or by a query to the lookup dataset.
const char* const kOpenDataSet = "Cannot perform this operation on an open dataset";

}  // namespace

// The field has no name yet, so joining here skips the duplicate name test; SetFieldName makes
// that test later.
TField::TField(TComponent* owner) : TComponent(owner) {
  if (auto* dataSet = dynamic_cast<TDataSet*>(owner)) SetDataSet(dataSet);
}

// Both links are undone here so that neither dataset is left with a pointer to a destroyed field.
TField::~TField() {
  if (lookupDataSet_) lookupDataSet_->RemoveFreeNotification(this);
  if (dataSet_) dataSet_->RemoveField(this);
}

void TField::CheckInactive() const {
  if (dataSet_ && dataSet_->Active()) throw EDatabaseError(kOpenDataSet);
}

void TField::LayoutChanged() {
  if (dataSet_ && dataSet_->Active()) dataSet_->DataEvent(TDataEvent::deLayoutChange, 0);
}

void TField::SetDataSet(TDataSet* dataSet) {
  if (dataSet == dataSet_) return;
  CheckInactive();
  if (dataSet && dataSet->Active()) throw EDatabaseError(kOpenDataSet);
  if (dataSet && !fieldName_.empty() && dataSet->FindField(fieldName_))
    FieldError("Duplicate field name '%s'", this);
  // All checks are done by now, so a refused move leaves the field in its old dataset. dataSet_ is
  // set only after AddField returns; if that raises, the field belongs to no dataset.
  if (dataSet_) dataSet_->RemoveField(this);
  dataSet_ = nullptr;
  if (dataSet) {
    dataSet->AddField(this);
    dataSet_ = dataSet;
  }
}

void TField::SetFieldName(const String& name) {
  if (name == fieldName_) return;
  CheckInactive();
  if (dataSet_ && !name.empty()) {
    TField* other = dataSet_->FindField(name);
    if (other && other != this) throw EDatabaseError(Format("Duplicate field name '%s'", {name}));
  }
  fieldName_ = name;
}

void TField::SetDataType(TFieldType type) {
  if (type == dataType_) return;
  CheckInactive();
  if (!AcceptsDataType(type))
    throw EDatabaseError(Format("Field '%s' cannot hold values of type %s", {DisplayName(), FieldTypeName(type)}));
  dataType_ = type;
}

void TField::SetFieldKind(TFieldKind kind) {
  if (kind == fieldKind_) return;
  CheckInactive();
  fieldKind_ = kind;
}

int TField::Index() const { return dataSet_ ? dataSet_->Fields().IndexOf(this) : -1; }

void TField::SetIndex(int index) {
  if (!dataSet_) return;
  TFields& fields = dataSet_->Fields();
  int count = fields.Count();
  // Positions outside the list are clamped: with 5 fields, -3 becomes 0 and 9 becomes 4.
  if (index < 0) index = 0;
  if (index >= count) index = count - 1;
  int current = fields.IndexOf(this);
  if (current == index) return;
  fields.Move(current, index);
  LayoutChanged();
}

void TField::SetSize(int size) {
  if (size == size_) return;
  CheckInactive();
  if (size < 0) throw EDatabaseError(Format("Invalid field size %d for field '%s'", {size, DisplayName()}));
  size_ = size;
}

void TField::SetDisplayLabel(const String& label) {
  if (label == displayLabel_) return;
  displayLabel_ = label;
  LayoutChanged();
}

void TField::SetDisplayWidth(int width) {
  if (width == displayWidth_) return;
  // A stored 0 makes DisplayWidth() fall back to the class's DefaultWidth(), so zero or a negative
  // width resets the field to its default.
  displayWidth_ = width < 0 ? 0 : width;
  LayoutChanged();
}

void TField::SetAlignment(TAlignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  LayoutChanged();
}

void TField::SetVisible(bool on) {
  if (on == visible_) return;
  visible_ = on;
  LayoutChanged();
}

// ---- text ----

String TField::DisplayText() const {
  String text;
  // The handler replaces GetText entirely. It must not call DisplayText() or Text() on the same
  // field without a guard, since both would call the handler again.
  if (OnGetText)
    OnGetText(const_cast<TField*>(this), text, true);
  else
    GetText(text, true);
  return text;
}

String TField::Text() const {
  String text;
  if (OnGetText)
    OnGetText(const_cast<TField*>(this), text, false);
  else
    GetText(text, false);
  return text;
}

void TField::SetText(const String& text) {
  if (OnSetText)
    OnSetText(this, text);
  else
    SetAsString(text);
}

// A class whose AsString calls GetText, as the date fields do, must override this method, or the
// two would call each other without end.
void TField::GetText(String& text, bool displayText) const { text = AsString(); }

// ---- lookup settings ----

void TField::SetLookupDataSet(TDataSet* dataSet) {
  if (dataSet == lookupDataSet_) return;
  CheckInactive();
  if (dataSet && dataSet == dataSet_) throw EDatabaseError("Circular datalinks are not allowed");
  // The notification registration moves with the pointer. It is what lets Notification() clear
  // lookupDataSet_ when that dataset goes away.
  if (lookupDataSet_) lookupDataSet_->RemoveFreeNotification(this);
  lookupDataSet_ = dataSet;
  if (lookupDataSet_) lookupDataSet_->FreeNotification(this);
  lookupList_.clear();
  lookupListValid_ = false;
}

void TField::SetKeyFields(const String& names) {
  CheckInactive();
  // The cached list stays valid here: it is keyed by the lookup dataset's fields, and keyFields_
  // only picks the values to search for.
  keyFields_ = names;
}

void TField::SetLookupKeyFields(const String& names) {
  CheckInactive();
  lookupKeyFields_ = names;
  lookupListValid_ = false;
}

void TField::SetLookupResultField(const String& name) {
  CheckInactive();
  lookupResultField_ = name;
  lookupListValid_ = false;
}

void TField::SetLookupCache(bool on) {
  lookupCache_ = on;
  lookupList_.clear();
  lookupListValid_ = false;
}

void TField::RefreshLookupList() {
  lookupList_.clear();
  lookupListValid_ = false;
  // With a closed lookup dataset the list stays empty and marked invalid, so the next cached
  // lookup tries to build it again.
  if (!lookupDataSet_ || !lookupDataSet_->Active()) return;
  TDataSet* source = lookupDataSet_;
  std::vector<TField*> keys = source->GetFieldList(lookupKeyFields_);
  TField* result = source->FieldByName(lookupResultField_);
  // calc becomes true as soon as the result or one of the key fields is something other than a
  // plain data field.
  bool calc = result->FieldKind() != TFieldKind::fkData;
  for (TField* k : keys) calc = calc || k->FieldKind() != TFieldKind::fkData;
  source->ScanRecords(calc, [&] {
    TVariant key;
    // The key must have the same shape as the one CalcLookupValue searches with: a bare value for
    // one field, an array in field order for several. Key values 1 and 2 give the array (1, 2).
    if (keys.size() == 1) {
      key = keys[0]->Value();
    } else {
      std::vector<TVariant> items;
      for (TField* k : keys) items.push_back(k->Value());
      key = TVariant::FromArray(std::move(items));
    }
    lookupList_.emplace(key, result->Value());  // the first record of a key wins, as Lookup finds it
    return true;
  });
  // Set only after a full scan; if the scan raises, the partly filled list stays invalid and is
  // cleared by the next refresh.
  lookupListValid_ = true;
}

void TField::CalcLookupValue() {
  // Null is the result for a closed lookup dataset, a null key or a key without a match. It is
  // still written at the end, so the field does not keep an earlier value.
  TVariant result = TVariant::Null();
  if (lookupDataSet_ && lookupDataSet_->Active()) {
    TVariant keys = dataSet_->GetFieldValue(keyFields_);
    if (!keys.IsNull()) {
      if (lookupCache_) {
        if (!lookupListValid_) RefreshLookupList();
        auto it = lookupList_.find(keys);
        if (it != lookupList_.end()) result = it->second;
      } else {
        result = lookupDataSet_->Lookup(lookupKeyFields_, keys, lookupResultField_);
      }
    }
  }
  SetAsVariant(result);
}

void TField::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // The pointer is dropped so that neither later lookups nor the destructor touch the removed
  // dataset.
  if (operation == TOperation::opRemove && component == lookupDataSet_) {
    lookupDataSet_ = nullptr;
    lookupList_.clear();
    lookupListValid_ = false;
  }
}

// ---- value ----

bool TField::GetData(TVariant& value) const {
  // While OnValidate runs, the handler sees the proposed value through the normal getters, and the
  // dataset is not asked.
  if (validating_) {
    value = *validating_;
    return !value.IsNull() && !value.IsEmpty();
  }
  if (!dataSet_) FieldError("Field '%s' has no dataset", this);
  bool ok = dataSet_->GetFieldData(this, value);
  // Null and empty are both turned into Null, so Value() can ignore the returned flag.
  if (!ok || value.IsNull() || value.IsEmpty()) {
    value = TVariant::Null();
    return false;
  }
  return true;
}

void TField::SetData(const TVariant& value) {
  if (!dataSet_) FieldError("Field '%s' has no dataset", this);
  dataSet_->SetFieldData(this, value);
}

TVariant TField::Value() const {
  TVariant v;
  GetData(v);
  return v;
}

TVariant TField::ReadInState(TDataSetState state) const {
  if (!dataSet_) FieldError("Field '%s' has no dataset", this);
  return dataSet_->ReadFieldInState(this, state);
}

TVariant TField::OldValue() const { return ReadInState(TDataSetState::dsOldValue); }
TVariant TField::CurValue() const { return ReadInState(TDataSetState::dsCurValue); }
TVariant TField::NewValue() const { return ReadInState(TDataSetState::dsNewValue); }

bool TField::IsNull() const {
  TVariant v;
  return !GetData(v);
}

void TField::SetAsVariant(const TVariant& value) {
  // Nulls bypass ToStorage, so its overrides need no null handling when called from here.
  if (value.IsNull() || value.IsEmpty())
    SetData(TVariant::Null());
  else
    SetData(ToStorage(value));
}

TVariant TField::ToStorage(const TVariant& value) const {
  TVarType kind = FieldTypeVarType(dataType_);
  // varEmpty means the data type prescribes no variant kind, and the value is stored as it came.
  return kind == TVarType::varEmpty ? value : VarAsType(value, kind);
}

String TField::AsString() const { return Value().AsString(); }

void TField::SetAsString(const String& value) { SetAsVariant(TVariant(value)); }

std::int32_t TField::AsInteger() const {
  TVariant v;
  return GetData(v) ? v.AsInteger() : 0;
}

std::int64_t TField::AsLargeInt() const {
  TVariant v;
  return GetData(v) ? v.AsInt64() : 0;
}

double TField::AsFloat() const {
  TVariant v;
  return GetData(v) ? v.AsDouble() : 0.0;
}

TCurrency TField::AsCurrency() const {
  TVariant v;
  return GetData(v) ? v.AsCurrency() : TCurrency{};
}

bool TField::AsBoolean() const {
  TVariant v;
  return GetData(v) ? v.AsBoolean() : false;
}

TDateTime TField::AsDateTime() const {
  TVariant v;
  return GetData(v) ? v.AsDateTime() : 0.0;
}

TBytes TField::AsBytes() const {
  TVariant v;
  return GetData(v) ? v.AsBytes() : TBytes{};
}

TDecimal TField::AsBCD() const {
  TVariant v;
  return GetData(v) ? v.AsDecimal() : TDecimal{};
}

TSQLTimeStamp TField::AsSQLTimeStamp() const {
  TVariant v;
  return GetData(v) ? v.AsSQLTimeStamp() : TSQLTimeStamp{};
}

bool TField::CanModify() const {
  return dataSet_ && fieldKind_ == TFieldKind::fkData && fieldNo_ > 0 && !readOnly_ && dataSet_->CanModify();
}

void TField::FocusControl() {
  if (!dataSet_ || !dataSet_->Active()) return;
  TField* field = this;
  // The event carries the address of a local variable, so receivers may use it only during the
  // call.
  dataSet_->DataEvent(TDataEvent::deFocusControl, reinterpret_cast<std::intptr_t>(&field));
}

void TField::Validate(const TVariant& value) {
  if (!OnValidate) return;
  // The previous pointer is kept so that a nested Validate gives the outer call its value back. It
  // is restored on an exception too; otherwise later reads would go through a pointer to a value
  // that may no longer exist.
  const TVariant* saved = validating_;
  validating_ = &value;
  try {
    OnValidate(this);
  } catch (...) {
    validating_ = saved;
    throw;
  }
  validating_ = saved;
}

void TField::RangeError(const String& value, const String& min, const String& max) const {
  throw EDatabaseError(Format("%s is not a valid value for field '%s'. The allowed range is %s to %s",
                              {value, DisplayName(), min, max}));
}

}  // namespace ox
