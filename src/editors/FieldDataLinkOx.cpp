/*
 * Resolves a data source and a field name into the fields behind an edit control, and passes
 * value, edit-state and activity changes on through callbacks. Property changes go through
 * UpdateMode, which decides whether the link is data-independent; dataset notifications look the
 * fields up again or just report a data change. Edits and writes then branch on that mode, going
 * either to the link's own value or to the fields in fields_.
 */
#include "orvex/editors/FieldDataLinkOx.h"

#include <algorithm>

#include "orvex/platform/core/Exception.h"
#include "orvex/platform/db/DataSet.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/gui/Control.h"

namespace ox {

namespace {
String Trimmed(const String& s) {
  std::size_t b = s.find_first_not_of(" \t");
  if (b == String::npos) return String();
  std::size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}
}  // namespace

void TFieldDataLinkOx::SetFieldName(const String& name) {
  if (name == fieldName_) return;
  fieldName_ = name;
  UpdateMode();
}

void TFieldDataLinkOx::SetLinkDataSource(TDataSource* source) {
  if (source == DataSource()) return;
  SetDataSource(source);
  UpdateMode();
}

void TFieldDataLinkOx::SetMultiFields(bool on) {
  if (on == multiFields_) return;
  multiFields_ = on;
  UpdateMode();
}

TField* TFieldDataLinkOx::GetFieldsField(int index) const {
  return index >= 0 && index < FieldsCount() ? fields_[static_cast<std::size_t>(index)] : nullptr;
}

// The own value is reset only on entering data-independent mode, so a later call in that mode,
// such as from SetMultiFields, keeps it. The reset comes before DataChange so that the handler
// already reads null.
void TFieldDataLinkOx::UpdateMode() {
  const bool independent = DataSource() == nullptr && fieldName_.empty();
  const bool entered = independent && !dataIndepended_;
  dataIndepended_ = independent;
  if (independent) diEditing_ = false;
  UpdateFields();
  if (entered) diValue_ = TVariant::Null();
  DataChange();
}

// The list is emptied first, so each early return leaves the link unbound. In multi-field mode "A;
// B" is cut into "A" and " B", which is trimmed to "B"; empty parts, as in "A;;B", are skipped.
// Otherwise the whole name is looked up as one field.
void TFieldDataLinkOx::UpdateFields() {
  fields_.clear();
  TDataSet* ds = DataSet();
  if (!Active() || !ds || fieldName_.empty() || ds->ControlsDisabled()) return;
  std::vector<TField*> found;
  std::size_t at = 0;
  while (true) {
    std::size_t semi = multiFields_ ? fieldName_.find(';', at) : String::npos;
    String name = Trimmed(fieldName_.substr(at, semi == String::npos ? String::npos : semi - at));
    if (!name.empty()) {
      TField* f = ds->FindField(name);
      // One missing name leaves the control unbound rather than bound to part of its fields.
      if (!f) return;
      found.push_back(f);
    }
    if (semi == String::npos) break;
    at = semi + 1;
  }
  fields_ = std::move(found);
}

bool TFieldDataLinkOx::CanModify() const {
  if (dataIndepended_) return true;
  TField* f = Field();
  return f && !ReadOnly() && f->CanModify();
}

bool TFieldDataLinkOx::Edit() {
  if (dataIndepended_) {
    // CanModify ignores ReadOnly in this mode, so it is tested here. A repeated call returns true
    // without raising OnEditingChange again.
    if (!ReadOnly() && !diEditing_) {
      diEditing_ = true;
      modified_ = false;
      if (OnEditingChange) OnEditingChange();
    }
    return diEditing_;
  }
  if (CanModify()) TDataLink::Edit();
  return Editing();
}

void TFieldDataLinkOx::Reset() { DataChange(); }

void TFieldDataLinkOx::SetText(const String& text) {
  if (dataIndepended_) {
    diValue_ = TVariant(text);
    DataChange();
    return;
  }
  TField* f = Field();
  if (!f) return;
  if (f->IsBlob()) {
    f->SetAsString(text);
  } else {
    f->SetText(text);
  }
}

void TFieldDataLinkOx::SetValue(const TVariant& value) {
  if (dataIndepended_) {
    diValue_ = value;
    DataChange();
    return;
  }
  if (fields_.size() > 1) {
    if (value.IsNull() || value.IsEmpty()) {
      for (TField* f : fields_) f->SetValue(TVariant::Null());
      return;
    }
    // Checked before the loop, so a wrong count throws with no field written.
    if (!value.IsArray() || value.ArrayCount() != FieldsCount())
      throw EInvalidArgument("The value must be an array of " + std::to_string(fields_.size()) + " values, one for each of the fields " + fieldName_);
    for (std::size_t i = 0; i < fields_.size(); ++i) fields_[i]->SetValue(value.ArrayItems()[i]);
    return;
  }
  if (TField* f = Field()) f->SetValue(value);
}

void TFieldDataLinkOx::UpdateData() {
  if (modified_) {
    // A handler that throws skips the lines below, so the link does not leave edit mode with the
    // value unwritten.
    if (OnUpdateData) OnUpdateData();
    modified_ = false;
  }
  if (dataIndepended_ && diEditing_) {
    diEditing_ = false;
    if (OnEditingChange) OnEditingChange();
  }
}

void TFieldDataLinkOx::DataChange() {
  modified_ = false;
  if (OnDataChange) OnDataChange();
}

void TFieldDataLinkOx::ActiveChanged() {
  // The fields are refreshed first, so both handlers see the new set.
  UpdateFields();
  if (OnActiveChange) OnActiveChange();
  DataChange();
}

void TFieldDataLinkOx::EditingChanged() {
  if (OnEditingChange) OnEditingChange();
}

void TFieldDataLinkOx::LayoutChanged() {
  UpdateFields();
  DataChange();
}

void TFieldDataLinkOx::DataSetChanged() {
  // Also where a dataset whose controls were enabled again announces itself.
  UpdateFields();
  DataChange();
}

void TFieldDataLinkOx::RecordChanged(TField* field) {
  // A null field passes this test and is reported; a change to a field outside fields_ is not.
  if (field && std::find(fields_.begin(), fields_.end(), field) == fields_.end()) return;
  DataChange();
}

void TFieldDataLinkOx::FocusControl(TField** field) {
  if (!field || !*field || std::find(fields_.begin(), fields_.end(), *field) == fields_.end()) return;
  auto* c = dynamic_cast<TWinControl*>(control_);
  if (c && c->CanFocus()) {
    *field = nullptr;
    c->SetFocus();
  }
}

}  // namespace ox
