// TDataSet life cycle, fields, states, notifications and the record window's buffers.
// Moving and resynchronising live in DataSetNavigation.cpp, the editing cycle in
// DataSetEditing.cpp, Locate/Lookup and field values by name in DataSetSearch.cpp.
#include "orvex/platform/db/DataSet.h"

#include <algorithm>

#include "orvex/platform/core/Format.h"
#include "orvex/platform/db/BlobFields.h"
#include "orvex/platform/db/BlobStream.h"
#include "orvex/platform/db/DataLink.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/db/FieldClasses.h"

namespace ox {

namespace {

// Runs the part of a dataset that does not depend on where records come from: opening and closing
// around the Internal calls, a sliding window of record buffers, field binding and events to data
// sources. The largest link decides the window's size, and windowOrigin_ numbers its first row so
// that links can follow shifts. state_ selects the buffer that calculated field values are read
// from and written to. Calculation, filtering and special value reads borrow a temporary state,
// which mutes events and has to be restored on every path out.
const char* const kClosed = "Cannot perform this operation on a closed dataset";
const char* const kOpen = "Cannot perform this operation on an open dataset";
const char* const kNotEditing = "Dataset not in edit or insert mode";

// Anything but fkData counts, so lookup and internally calculated fields are included.
bool IsCalcKind(const TField* f) { return f->FieldKind() != TFieldKind::fkData; }

// Field and definition types that may bind to each other: the same type, or two members of
// one family that store the same value kind.
bool CompatibleTypes(TFieldType field, TFieldType def) {
  using enum TFieldType;
  if (field == def) return true;
  auto inFamily = [&](std::initializer_list<TFieldType> family) {
    bool a = false, b = false;
    for (TFieldType t : family) {
      a = a || t == field;
      b = b || t == def;
    }
    return a && b;
  };
  // Both types must sit in the same list: ftInteger binds to ftAutoInc, but ftString does not bind
  // to ftMemo although both hold text.
  return inFamily({ftString, ftFixedChar, ftWideString, ftFixedWideChar, ftGuid}) ||
         inFamily({ftInteger, ftAutoInc}) || inFamily({ftFloat, ftCurrency, ftExtended}) ||
         inFamily({ftMemo, ftFmtMemo, ftOraClob, ftWideMemo}) ||
         inFamily({ftBlob, ftGraphic, ftParadoxOle, ftDBaseOle, ftTypedBinary, ftOraBlob}) ||
         inFamily({ftTimeStamp, ftOraTimeStamp}) || inFamily({ftBytes, ftVarBytes});
}

}  // namespace

// Throws on every call, so callers use it as a guard and carry on below it without a return.
void FieldError(const char* pattern, const TField* field) {
  throw EDatabaseError(Format(pattern, {field->DisplayName()}));
}

TDataSet::TDataSet(TComponent* owner)
    : TComponent(owner),
      fields_(std::make_unique<TFields>(this)),
      fieldDefs_(std::make_unique<TFieldDefs>(this)),
      indexDefs_(std::make_unique<TIndexDefs>(this)) {}

TDataSet::~TDataSet() {
  if (!destroying_) {
    destroying_ = true;
    // The concrete protocol is gone: tear the window down without calling into it.
    if (active_) {
      buffers_.clear();
      scanBuffer_.reset();
      calcBuffer_ = filterBuffer_ = nullptr;
      recordCount_ = 0;
      bufferCount_ = 0;
      active_ = false;
      state_ = TDataSetState::dsInactive;
    }
    DetachDataSources();
  }
  // Owned fields die with the component tree; none may reach back into this dataset.
  for (TField* f : *fields_) f->dataSet_ = nullptr;
  fields_->Clear();
}

void TDataSet::Destroying() {
  if (destroying_) return;
  // Set before closing, so that SetActive skips the close hooks and UpdateBufferCount leaves the
  // window alone. Closing here can still reach a derived InternalClose, which the base destructor
  // no longer can.
  destroying_ = true;
  try {
    SetActive(false);
  } catch (...) {
    // A failing close must not stop destruction; the window is dropped regardless.
    FreeBuffers();
    active_ = false;
    state_ = TDataSetState::dsInactive;
  }
  DetachDataSources();
}

// The loop ends only because detaching is expected to take each source off the list through
// RemoveDataSource.
void TDataSet::DetachDataSources() {
  while (!dataSources_.empty()) dataSources_.back()->SetDataSet(nullptr);
}

void TDataSet::CheckActive() const {
  if (!active_) throw EDatabaseError(kClosed);
}

void TDataSet::CheckInactive() const {
  if (active_) throw EDatabaseError(kOpen);
}

void TDataSet::CheckEditing() const {
  if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert && state_ != TDataSetState::dsSetKey)
    throw EDatabaseError(kNotEditing);
}

// ---- life ----

void TDataSet::SetActive(bool on) {
  if (on == active_) return;
  if (on) {
    // A request to open during destruction is ignored without an error.
    if (destroying_) return;
    CallHook(BeforeOpen);
    OpenCursor();
    // The state changes after the first records are loaded, so links that wake up on this event
    // find a filled window.
    SetState(TDataSetState::dsBrowse);
    CallHook(AfterOpen);
    if (!IsEmpty()) CallHook(AfterScroll);
  } else {
    if (!destroying_) CallHook(BeforeClose);
    // Announced before CloseCursor, so handlers of this event run while the buffers still exist.
    SetState(TDataSetState::dsInactive);
    CloseCursor();
    if (!destroying_) CallHook(AfterClose);
  }
}

void TDataSet::OpenCursor() {
  // Must be noted before InternalOpen, which may add fields. It tells a failed open whether the
  // fields are its own to destroy or were there beforehand.
  defaultFields_ = fields_->Count() == 0;
  try {
    InternalOpen();
  } catch (...) {
    try {
      // An error from this cleanup is swallowed, so the caller sees the one that stopped the open.
      InternalClose();
    } catch (...) {
    }
    BindFields(false);
    if (defaultFields_) DestroyFields();
    throw;
  }
  // Needed before the window is filled, because ActiveBuffer returns nullptr while active_ is
  // false.
  active_ = true;
  try {
    AllocateBuffers(LinkBufferCount());
    ClearBuffers();
    windowOrigin_ = 0;
    InternalFirst();
    GetNextRecords();
    // ClearBuffers left both flags true. An opened dataset stands on its first record, so bof_
    // stays true and eof_ is true only when nothing was read.
    bof_ = true;
    eof_ = recordCount_ == 0;
  } catch (...) {
    try {
      CloseCursor();
    } catch (...) {
      active_ = false;
    }
    throw;
  }
}

void TDataSet::CloseCursor() {
  FreeBuffers();
  ClearBuffers();
  modified_ = false;
  try {
    InternalClose();
  } catch (...) {
    // A failing InternalClose still leaves the dataset closed, since its buffers are already gone.
    active_ = false;
    throw;
  }
  active_ = false;
}

void TDataSet::SetState(TDataSetState state) {
  if (state == state_) return;
  state_ = state;
  // Each real change of state starts unmodified, and the flag is reset before listeners hear of
  // the change.
  modified_ = false;
  DataEvent(TDataEvent::deUpdateState, 0);
}

// Goes around SetState on purpose: no event is sent, modified_ survives, and the raised depth
// makes DataEvent hold back notifications. Every call needs a matching RestoreState, on exceptions
// as well.
TDataSetState TDataSet::SetTempState(TDataSetState state) {
  TDataSetState old = state_;
  state_ = state;
  ++tempStateDepth_;
  return old;
}

void TDataSet::RestoreState(TDataSetState state) {
  state_ = state;
  if (tempStateDepth_ > 0) --tempStateDepth_;
}

// ---- notifications ----

void TDataSet::DataEvent(TDataEvent event, std::intptr_t info) {
  // This bookkeeping precedes the muting checks below, so modified_ and the calculated values stay
  // right while controls are disabled.
  if (event == TDataEvent::deFieldChange && info != 0) {
    auto* field = reinterpret_cast<TField*>(info);
    if (field->FieldKind() == TFieldKind::fkData || field->FieldKind() == TFieldKind::fkInternalCalc)
      modified_ = true;
    if (state_ != TDataSetState::dsSetKey && autoCalcFields_ && field->FieldKind() == TFieldKind::fkData)
      GetCalcFields(ActiveBuffer());
  }
  // Under a temporary state, field reads may go to a calculation or filter buffer, so controls
  // must not be told to read now.
  if (tempStateDepth_ > 0) return;
  if (disableCount_ > 0) {
    // Requests to write pending edits still go out: a control must not lose what the user typed
    // because code batched its own changes.
    bool flushRequest = event == TDataEvent::deUpdateRecord || event == TDataEvent::deCheckBrowseMode;
    if (!flushRequest) {
      // Other muted events merge into the one deDataSetChange sent by EnableControls. Closing or a
      // layout change raises that to deLayoutChange, because the fields themselves may differ
      // afterwards.
      if ((event == TDataEvent::deUpdateState && state_ == TDataSetState::dsInactive) ||
          event == TDataEvent::deLayoutChange)
        enableEvent_ = TDataEvent::deLayoutChange;
      return;
    }
  }
  // A handler may detach sources while we notify; only those still attached hear the event.
  std::vector<TDataSource*> sources = dataSources_;
  for (TDataSource* s : sources)
    if (std::find(dataSources_.begin(), dataSources_.end(), s) != dataSources_.end()) s->DataEvent(event, info);
}

void TDataSet::DisableControls() {
  if (disableCount_ == 0) {
    // Only the outermost call takes the snapshot; nested calls just raise the count.
    disableState_ = state_;
    enableEvent_ = TDataEvent::deDataSetChange;
  }
  ++disableCount_;
}

void TDataSet::EnableControls() {
  if (disableCount_ == 0) return;
  if (--disableCount_ > 0) return;
  // State goes out before data, so links correct their active flag first. If the dataset was
  // closed and reopened in between, both states are dsBrowse and no state event is sent, but the
  // deLayoutChange noted at closing still makes controls rebuild.
  if (disableState_ != state_) DataEvent(TDataEvent::deUpdateState, 0);
  if (disableState_ != TDataSetState::dsInactive && state_ != TDataSetState::dsInactive)
    DataEvent(enableEvent_, 0);
}

void TDataSet::AddDataSource(TDataSource* source) {
  if (std::find(dataSources_.begin(), dataSources_.end(), source) == dataSources_.end())
    dataSources_.push_back(source);
  // The new source may bring links that want more rows than the window has.
  UpdateBufferCount();
}

void TDataSet::RemoveDataSource(TDataSource* source) {
  dataSources_.erase(std::remove(dataSources_.begin(), dataSources_.end(), source), dataSources_.end());
  UpdateBufferCount();
}

void TDataSet::DoBeforeScroll() { CallHook(BeforeScroll); }
void TDataSet::DoAfterScroll() { CallHook(AfterScroll); }

// ---- buffers ----

int TDataSet::LinkBufferCount() const {
  // One row is the minimum, so a dataset without any links still has a current record buffer.
  int count = 1;
  for (const TDataSource* s : dataSources_)
    for (const TDataLink* l : s->links_) count = std::max(count, l->BufferCount());
  return count;
}

void TDataSet::UpdateBufferCount() {
  // A closed dataset needs nothing here, as OpenCursor asks for the link count itself.
  if (!active_ || destroying_) return;
  SetBufferCount(LinkBufferCount());
}

void TDataSet::AllocateBuffers(int count) {
  FreeBuffers();
  buffers_.reserve(static_cast<std::size_t>(count) + 1);
  // The bound is inclusive: count window rows plus one spare. SetBufferCount keeps the same count
  // + 1 rule. scanBuffer_ stands apart from the window.
  for (int i = 0; i <= count; ++i) buffers_.push_back(AllocRecordBuffer());
  scanBuffer_ = AllocRecordBuffer();
  bufferCount_ = count;
}

void TDataSet::FreeBuffers() {
  for (auto& b : buffers_)
    if (b) FreeRecordBuffer(b);
  buffers_.clear();
  if (scanBuffer_) FreeRecordBuffer(scanBuffer_);
  scanBuffer_.reset();
  bufferCount_ = 0;
  // Both are plain pointers that may refer to a buffer just freed.
  calcBuffer_ = nullptr;
  filterBuffer_ = nullptr;
}

void TDataSet::SetBufferCount(int count) {
  if (count == bufferCount_) return;
  if (count < bufferCount_) {
    if (activeRecord_ >= count) {
      // Drop records from the front so the current one stays in the window.
      int k = activeRecord_ - count + 1;
      // Going from 10 rows to 4 with record 7 current gives k = 4. Old rows 4 to 7 become 0 to 3,
      // the current one is now row 3, and windowOrigin_ grows by 4 so links see the shift. The
      // records left beyond row 3 are cut off below.
      std::rotate(buffers_.begin(), buffers_.begin() + k, buffers_.end());
      recordCount_ -= k;
      activeRecord_ -= k;
      windowOrigin_ += k;
      // A row that falls out of the window becomes -1, the value ClearBuffers also uses for no
      // row.
      currentRecord_ = currentRecord_ >= k ? currentRecord_ - k : -1;
    }
    if (recordCount_ > count) {
      recordCount_ = count;
      if (currentRecord_ >= count) currentRecord_ = -1;
    }
    while (static_cast<int>(buffers_.size()) > count + 1) {
      FreeRecordBuffer(buffers_.back());
      buffers_.pop_back();
    }
    bufferCount_ = count;
  } else {
    while (static_cast<int>(buffers_.size()) < count + 1) buffers_.push_back(AllocRecordBuffer());
    bufferCount_ = count;
    // A wider window is topped up in both directions around the records already held; with none
    // held there is nothing to extend.
    if (recordCount_ > 0) {
      GetNextRecords();
      GetPriorRecords();
    }
  }
  // Size or origin may have changed, so active links recompute their start against the new window.
  UpdateLinkRanges();
}

void TDataSet::UpdateLinkRanges() {
  for (TDataSource* s : dataSources_)
    for (TDataLink* l : s->links_)
      if (l->Active()) l->UpdateRange();
}

// Resets the counters only and leaves allocated buffers in place. bof_ and eof_ both true is how
// an empty dataset reads.
void TDataSet::ClearBuffers() {
  recordCount_ = 0;
  activeRecord_ = 0;
  currentRecord_ = -1;
  bof_ = true;
  eof_ = true;
}

// Gives nullptr for a closed or empty dataset, so callers have to test the result.
TRecordBuffer* TDataSet::ActiveBuffer() const {
  if (!active_ || buffers_.empty() || recordCount_ == 0) return nullptr;
  return buffers_[static_cast<std::size_t>(activeRecord_)].get();
}

TRecordBuffer* TDataSet::StateBuffer() const {
  // Calculation and filter buffers serve while the dataset is still opening, too.
  if (state_ == TDataSetState::dsCalcFields || state_ == TDataSetState::dsInternalCalc) return calcBuffer_;
  if (state_ == TDataSetState::dsFilter) return filterBuffer_;
  if (!active_) return nullptr;
  switch (state_) {
    case TDataSetState::dsBrowse:
    case TDataSetState::dsBlockRead:
    case TDataSetState::dsEdit:
    case TDataSetState::dsInsert:
    case TDataSetState::dsNewValue:
    case TDataSetState::dsOldValue:
    case TDataSetState::dsCurValue:
      return ActiveBuffer();
    case TDataSetState::dsCalcFields:
    case TDataSetState::dsInternalCalc:
      return calcBuffer_;
    case TDataSetState::dsFilter:
      return filterBuffer_;
    // dsSetKey ends up here too, so StoreFieldData in this class raises an error instead of
    // writing key values into the current record.
    default:
      return nullptr;
  }
}

void TDataSet::SetActiveRecord(int index) {
  if (index < 0 || index >= recordCount_)
    throw EInvalidArgument(Format("Record index %d out of range", {index}));
  // Changes only which row fields read from: currentRecord_ stays and no event is sent.
  // TDataLink::SetActiveRecord builds on this.
  activeRecord_ = index;
}

// ---- fields ----

void TDataSet::AddField(TField* field) {
  // Fields without a name skip the duplicate check, so several may be added.
  if (!field->FieldName().empty() && fields_->FindField(field->FieldName()))
    FieldError("Duplicate field name '%s'", field);
  fields_->Add(field);
}

void TDataSet::RemoveField(TField* field) { fields_->Remove(field); }

TField* TDataSet::FieldByName(const String& name) const { return fields_->FieldByName(name); }

TField* TDataSet::FindField(const String& name) const { return fields_->FindField(name); }

TField* TDataSet::CreateFieldOfType(TFieldType type, TComponent* owner) const {
  return CreateDefaultField(type, owner);
}

void TDataSet::CreateFields() {
  for (int i = 0; i < fieldDefs_->Count(); ++i) {
    TFieldDef* def = fieldDefs_->Items(i);
    if (def->Attributes().Contains(TFieldAttribute::faHiddenCol)) continue;
    def->CreateField(this);
  }
}

void TDataSet::DestroyFields() {
  // Works on a copy, because removing a field changes the list being walked.
  std::vector<TField*> list(fields_->begin(), fields_->end());
  for (TField* f : list) {
    if (f->Owner() == this) {
      delete f;
    } else {
      // A field owned by another component is only detached; deleting it is its owner's job.
      fields_->Remove(f);
      f->dataSet_ = nullptr;
    }
  }
}

// Gives each field either a fieldNo_ from its definition or a calcIndex_ into the record's
// CalcValues. The one not given stays at 0 or -1. Calling it with false only resets, as a failed
// open does.
void TDataSet::BindFields(bool binding) {
  calcFieldCount_ = 0;
  for (TField* f : *fields_) {
    f->fieldNo_ = 0;
    f->calcIndex_ = -1;
    f->lookupListValid_ = false;
    if (!binding) continue;
    TFieldDef* def = nullptr;
    // A missing definition is an error for fkData. An fkInternalCalc field without one falls
    // through and gets a calculated slot instead.
    if (f->FieldKind() == TFieldKind::fkData || f->FieldKind() == TFieldKind::fkInternalCalc)
      def = fieldDefs_->FindDef(f->FieldName());
    if (f->FieldKind() == TFieldKind::fkData) {
      if (!def) FieldError("Field '%s' not found", f);
      if (!CompatibleTypes(f->DataType(), def->DataType()))
        throw EDatabaseError(Format("Type mismatch for field '%s', expecting: %s actual: %s",
                                    {f->DisplayName(), FieldTypeName(f->DataType()), FieldTypeName(def->DataType())}));
      f->fieldNo_ = def->FieldNo();
      continue;
    }
    if (def) {  // an internally calculated field the dataset stores with its records
      f->fieldNo_ = def->FieldNo();
      continue;
    }
    if (f->FieldKind() == TFieldKind::fkLookup &&
        (!f->lookupDataSet_ || f->keyFields_.empty() || f->lookupKeyFields_.empty() || f->lookupResultField_.empty()))
      FieldError("Lookup information for field '%s' is incomplete", f);
    // Slots are handed out in field order. Two data fields followed by a lookup and a calculated
    // field give slots 0 and 1, and calcFieldCount_ ends at 2, the size used for CalcValues.
    f->calcIndex_ = calcFieldCount_++;
  }
}

void TDataSet::InitFieldDefs() {
  if (!active_) InternalInitFieldDefs();
}

// ---- field data ----

bool TDataSet::GetFieldData(const TField* field, TVariant& value) const {
  // Only calculated slots are answered here. A data field, or one bound to a stored column, gives
  // false.
  if (!IsCalcKind(field) || field->calcIndex_ < 0) return false;
  TRecordBuffer* buffer = StateBuffer();
  // CalcValues may still be shorter than the slot number when nothing was calculated for this
  // buffer; that reads as no value.
  if (!buffer || field->calcIndex_ >= static_cast<int>(buffer->CalcValues.size())) return false;
  value = buffer->CalcValues[static_cast<std::size_t>(field->calcIndex_)];
  return !value.IsNull() && !value.IsEmpty();
}

void TDataSet::StoreFieldData(TField* field, const TVariant& value) {
  TRecordBuffer* buffer = StateBuffer();
  if (!IsCalcKind(field) || field->calcIndex_ < 0 || !buffer) FieldError("Field '%s' cannot be modified", field);
  auto slot = static_cast<std::size_t>(field->calcIndex_);
  // Grows to the full slot count rather than to this slot, so one resize serves all calculated
  // fields. A slot still outside afterwards does not belong to the present binding and is refused.
  if (buffer->CalcValues.size() <= slot) buffer->CalcValues.resize(static_cast<std::size_t>(calcFieldCount_));
  if (buffer->CalcValues.size() <= slot) FieldError("Field '%s' cannot be modified", field);
  buffer->CalcValues[slot] = value;
}

TVariant TDataSet::FieldStorageValue(const TField& field, const TVariant& value) {
  // Null and unset values bypass ToStorage, so on this path a field class converts real values
  // only.
  return value.IsNull() || value.IsEmpty() ? TVariant::Null() : field.ToStorage(value);
}

void TDataSet::SetFieldData(TField* field, const TVariant& value) {
  if (!active_ && state_ != TDataSetState::dsCalcFields && state_ != TDataSetState::dsInternalCalc)
    throw EDatabaseError(kClosed);
  bool calcKind = IsCalcKind(field);
  switch (state_) {
    case TDataSetState::dsEdit:
    case TDataSetState::dsInsert:
    case TDataSetState::dsSetKey:
    case TDataSetState::dsNewValue:
      // While editing, only writable data fields may be set. The calculation states turn this
      // round: only calculated kinds are accepted, and ReadOnly is not consulted.
      if (calcKind || field->ReadOnly()) FieldError("Field '%s' cannot be modified", field);
      break;
    case TDataSetState::dsCalcFields:
    case TDataSetState::dsInternalCalc:
      if (!calcKind) FieldError("Field '%s' cannot be modified", field);
      break;
    default:
      throw EDatabaseError(kNotEditing);
  }
  // Filling in calculated values skips validation, events and OnChange, so it does not mark the
  // record as modified.
  bool notify = state_ != TDataSetState::dsCalcFields && state_ != TDataSetState::dsInternalCalc;
  // Runs before the store, so a validation error leaves the old value in place.
  if (notify) field->Validate(value);
  StoreFieldData(field, value);
  if (notify) {
    // Sent before OnChange. With autoCalcFields_ on, the handler then reads calculated fields that
    // already reflect the new value.
    DataEvent(TDataEvent::deFieldChange, reinterpret_cast<std::intptr_t>(field));
    if (field->OnChange) field->OnChange(field);
  }
}

TVariant TDataSet::ReadFieldInState(const TField* field, TDataSetState state) {
  if (!active_) return TVariant::Null();
  // Borrows a state such as dsOldValue so that GetFieldData can choose the value by state_, then
  // puts the real one back even when the read throws.
  TDataSetState saved = SetTempState(state);
  TVariant value;
  bool ok = false;
  try {
    ok = GetFieldData(field, value);
  } catch (...) {
    RestoreState(saved);
    throw;
  }
  RestoreState(saved);
  return ok && !value.IsEmpty() ? value : TVariant::Null();
}

// ---- calculated fields and filtering ----

void TDataSet::ClearCalcFields(TRecordBuffer* buffer) {
  // Sets the exact slot count as well as nulls, so values from an earlier record or binding cannot
  // linger.
  buffer->CalcValues.assign(static_cast<std::size_t>(calcFieldCount_), TVariant::Null());
}

void TDataSet::CalculateFields(TRecordBuffer* buffer) {
  calcBuffer_ = buffer;
  // For dsInternalCalc the existing values are kept and lookups are not run. Otherwise lookups are
  // resolved first, so an OnCalcFields handler can use their results.
  if (state_ != TDataSetState::dsInternalCalc) {
    ClearCalcFields(buffer);
    for (TField* f : *fields_)
      if (f->FieldKind() == TFieldKind::fkLookup) f->CalcLookupValue();
  }
  CallHook(OnCalcFields);
}

void TDataSet::GetCalcFields(TRecordBuffer* buffer) {
  // Without calculated slots OnCalcFields is not called at all.
  if (calcFieldCount_ == 0 || !buffer) return;
  // Kept because calculations can nest: a handler may trigger another one for a different buffer.
  TRecordBuffer* savedCalc = calcBuffer_;
  TDataSetState saved = SetTempState(TDataSetState::dsCalcFields);
  try {
    CalculateFields(buffer);
  } catch (...) {
    RestoreState(saved);
    calcBuffer_ = savedCalc;
    throw;
  }
  RestoreState(saved);
  calcBuffer_ = savedCalc;
}

bool TDataSet::FilterRecord(TRecordBuffer* buffer) {
  // Only the handler decides here; the filter text is not evaluated, and without a handler each
  // record passes.
  if (!filtered_ || !onFilterRecord_) return true;
  // Done before entering dsFilter, so the handler can test calculated fields of the candidate
  // record.
  GetCalcFields(buffer);
  TRecordBuffer* savedFilter = filterBuffer_;
  filterBuffer_ = buffer;
  TDataSetState saved = SetTempState(TDataSetState::dsFilter);
  // A handler that leaves the flag alone keeps the record.
  bool accept = true;
  try {
    onFilterRecord_(this, accept);
  } catch (...) {
    RestoreState(saved);
    filterBuffer_ = savedFilter;
    throw;
  }
  RestoreState(saved);
  filterBuffer_ = savedFilter;
  return accept;
}

void TDataSet::SetFilter(const String& text) {
  if (text == filterText_) return;
  filterText_ = text;
  FilterChanged();
}

void TDataSet::SetFiltered(bool on) {
  if (on == filtered_) return;
  filtered_ = on;
  FilterChanged();
}

void TDataSet::SetFilterOptions(TFilterOptions options) {
  if (options == filterOptions_) return;
  filterOptions_ = options;
  FilterChanged();
}

void TDataSet::SetOnFilterRecord(TFilterRecordEvent handler) {
  // Unlike the other filter setters this one has no test for an equal value, so assigning the same
  // handler again still calls FilterChanged.
  onFilterRecord_ = std::move(handler);
  FilterChanged();
}

// ---- blobs ----

std::unique_ptr<TStream> TDataSet::CreateBlobStream(TField* field, TBlobStreamMode mode) {
  // This stream holds the whole value in memory and goes through the field's Value and SetValue,
  // so it works without direct blob access to the data source.
  return std::make_unique<TFieldBlobStream>(field, mode);
}

// A null value gives empty bytes, so the result alone cannot tell null from an empty blob.
TBytes TDataSet::GetBlobFieldData(TField* field) const { return BlobBytesOfValue(field->DataType(), field->Value()); }

}  // namespace ox
