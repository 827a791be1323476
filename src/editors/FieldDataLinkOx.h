// TFieldDataLinkOx: an edit control's link to one field, or to several ";"-separated fields in
// multi-field mode. Three modes: bound (a source and a name, the fields found), configured but
// unbound (a source or a name, no field: the control shows nothing and cannot modify), and
// data-independent (neither: the control keeps DataIndependentValue itself).
#pragma once
#include <functional>
#include <vector>

#include "orvex/platform/core/Variant.h"
#include "orvex/platform/db/DataLink.h"

namespace ox {

class TComponent;

class TFieldDataLinkOx : public TDataLink {
 public:
  OX_CLASS_NAME(TFieldDataLinkOx)
  TFieldDataLinkOx() = default;

  TComponent* Control() const { return control_; }
  void SetControl(TComponent* control) { control_ = control; }
  const String& FieldName() const { return fieldName_; }
  void SetFieldName(const String& name);
  // Binds the control to a source; re-evaluates the mode (SetDataSource of the base does not).
  void SetLinkDataSource(TDataSource* source);
  bool MultiFields() const { return multiFields_; }
  void SetMultiFields(bool on);

  // The first bound field; nullptr when there is none.
  TField* Field() const { return fields_.empty() ? nullptr : fields_.front(); }
  int FieldsCount() const { return static_cast<int>(fields_.size()); }
  // nullptr outside 0..FieldsCount-1.
  TField* GetFieldsField(int index) const;
  bool IsDataIndepended() const { return dataIndepended_; }
  const TVariant& DataIndependentValue() const { return diValue_; }

  // The field exists and can be modified, or the link is data-independent.
  bool CanModify() const;
  // Data-independent: enters edit mode unless read-only. Bound: asks the dataset to edit when
  // the field can be modified. Returns whether the link is editing.
  bool Edit();
  bool IsEditing() const { return dataIndepended_ ? diEditing_ : Editing(); }
  bool Modified() const { return modified_; }
  void SetModified(bool on) { modified_ = on; }
  // Re-reads the value: a data change.
  void Reset();
  // Data-independent: keeps the text. Bound: a BLOB field takes it as its string, any other field
  // parses it as its display text.
  void SetText(const String& text);
  // Data-independent: keeps the value. Several fields: null clears them all, an array gives
  // element i to field i (EInvalidArgument when the lengths differ). One field: its value.
  void SetValue(const TVariant& value);
  // Asks the control to write its value when it was modified; data-independent mode then also
  // leaves edit mode. The dataset calls it on post.
  void UpdateData() override;

  std::function<void()> OnDataChange, OnEditingChange, OnUpdateData, OnActiveChange;

 protected:
  void ActiveChanged() override;
  void EditingChanged() override;
  void LayoutChanged() override;
  void DataSetChanged() override;
  void RecordChanged(TField* field) override;
  void FocusControl(TField** field) override;

 private:
  void UpdateMode();
  void UpdateFields();
  void DataChange();

  TComponent* control_ = nullptr;
  String fieldName_;
  bool multiFields_ = false;
  std::vector<TField*> fields_;
  bool dataIndepended_ = true;
  TVariant diValue_ = TVariant::Null();
  bool diEditing_ = false;
  bool modified_ = false;
};

}  // namespace ox
