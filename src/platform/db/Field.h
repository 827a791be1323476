// TField: one column of a dataset as controls see it. A field keeps no value of its own: reads
// go to the dataset (GetFieldData, from the buffer the dataset's state picks) and writes go
// through TDataSet::SetFieldData, which checks the state, validates, stores and notifies.
// The typed classes (StringFields.h, NumericFields.h, ...) convert values into their kind and
// format their text; this base holds the name, kind, presentation and lookup settings.
#pragma once
#include <functional>
#include <map>
#include <memory>

#include "orvex/platform/core/Component.h"
#include "orvex/platform/core/Variant.h"
#include "orvex/platform/db/FieldType.h"

namespace ox {

class TDataSet;
class TField;

enum class TProviderFlag { pfInUpdate, pfInWhere, pfInKey, pfHidden };
using TProviderFlags = TSet<TProviderFlag>;

using TFieldNotifyEvent = std::function<void(TField* sender)>;
// The handler fills `text`, which arrives empty; displayText is false for the edit text.
using TFieldGetTextEvent = std::function<void(TField* sender, String& text, bool displayText)>;
using TFieldSetTextEvent = std::function<void(TField* sender, const String& text)>;

class TField : public TComponent {
 public:
  OX_CLASS_NAME(TField)
  // A field created with a dataset as its owner joins that dataset's field list; otherwise
  // call SetDataSet. Joining or leaving an open dataset raises EDatabaseError.
  explicit TField(TComponent* owner = nullptr);
  ~TField() override;

  // ---- structure ----
  TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(TDataSet* dataSet);
  const String& FieldName() const { return fieldName_; }
  void SetFieldName(const String& name);
  TFieldType DataType() const { return dataType_; }
  // Only the types this class stores (a TStringField takes ftString and ftFixedChar, a
  // TBlobField the binary blob kinds); others raise EDatabaseError. Not while open.
  void SetDataType(TFieldType type);
  TFieldKind FieldKind() const { return fieldKind_; }
  void SetFieldKind(TFieldKind kind);
  // 1-based position of a data field in the dataset's field definitions once bound; 0 for
  // calculated and lookup fields and for unbound fields.
  int FieldNo() const { return fieldNo_; }
  // Position in the dataset's Fields list; -1 without a dataset.
  int Index() const;
  void SetIndex(int index);
  // Characters for text fields, bytes for byte fields, the scale for BCD fields; 0 otherwise.
  int Size() const { return size_; }
  void SetSize(int size);
  bool Calculated() const { return fieldKind_ == TFieldKind::fkCalculated; }
  void SetCalculated(bool on) { SetFieldKind(on ? TFieldKind::fkCalculated : TFieldKind::fkData); }
  bool Lookup() const { return fieldKind_ == TFieldKind::fkLookup; }
  void SetLookup(bool on) { SetFieldKind(on ? TFieldKind::fkLookup : TFieldKind::fkData); }
  virtual bool IsBlob() const { return false; }
  TProviderFlags ProviderFlags() const { return providerFlags_; }
  void SetProviderFlags(TProviderFlags flags) { providerFlags_ = flags; }

  // ---- presentation ----
  // The label shown in titles; the field name until one is set.
  String DisplayLabel() const { return displayLabel_.empty() ? fieldName_ : displayLabel_; }
  void SetDisplayLabel(const String& label);
  // The name used in messages: the label when set, else the field name.
  String DisplayName() const { return DisplayLabel(); }
  // Characters; the class's default (Size for text fields) until one is set.
  int DisplayWidth() const { return displayWidth_ > 0 ? displayWidth_ : DefaultWidth(); }
  void SetDisplayWidth(int width);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);
  bool Visible() const { return visible_; }
  void SetVisible(bool on);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool on) { readOnly_ = on; }
  bool Required() const { return required_; }
  void SetRequired(bool on) { required_ = on; }
  // A literal given to new records ('text' in single quotes, or a number).
  const String& DefaultExpression() const { return defaultExpression_; }
  void SetDefaultExpression(const String& expr) { defaultExpression_ = expr; }
  const String& EditMask() const { return editMask_; }
  void SetEditMask(const String& mask) { editMask_ = mask; }

  // Text for showing (DisplayFormat) and for editing (EditFormat); both go through OnGetText
  // when it is set. SetText goes through OnSetText when set, else parses as SetAsString.
  String DisplayText() const;
  String Text() const;
  void SetText(const String& text);

  // ---- lookup fields ----
  // Value = LookupResultField of the LookupDataSet record whose LookupKeyFields equal this
  // dataset's KeyFields. The reference clears itself when the lookup dataset is destroyed.
  TDataSet* LookupDataSet() const { return lookupDataSet_; }
  void SetLookupDataSet(TDataSet* dataSet);
  const String& KeyFields() const { return keyFields_; }
  void SetKeyFields(const String& names);
  const String& LookupKeyFields() const { return lookupKeyFields_; }
  void SetLookupKeyFields(const String& names);
  const String& LookupResultField() const { return lookupResultField_; }
  void SetLookupResultField(const String& name);
  // With the cache on, the lookup dataset is read once into a key -> value list; call
  // RefreshLookupList after it changes.
  bool LookupCache() const { return lookupCache_; }
  void SetLookupCache(bool on);
  void RefreshLookupList();

  // ---- value ----
  // Null when there is no record or the value is null. Raises EDatabaseError
  // "Field '%s' has no dataset" without a dataset.
  TVariant Value() const;
  void SetValue(const TVariant& value) { SetAsVariant(value); }
  // The value before the current edit (the stored one), the value the store holds now, and
  // the edited value.
  TVariant OldValue() const;
  TVariant CurValue() const;
  TVariant NewValue() const;
  bool IsNull() const;
  void Clear() { SetData(TVariant::Null()); }

  // Typed access. Reading a null gives 0, "", false or an empty value; writing converts into
  // the field's kind (with range checks) or raises.
  virtual String AsString() const;
  virtual void SetAsString(const String& value);
  virtual std::int32_t AsInteger() const;
  virtual void SetAsInteger(std::int32_t value) { SetAsVariant(TVariant(value)); }
  virtual std::int64_t AsLargeInt() const;
  virtual void SetAsLargeInt(std::int64_t value) { SetAsVariant(TVariant(static_cast<long long>(value))); }
  virtual double AsFloat() const;
  virtual void SetAsFloat(double value) { SetAsVariant(TVariant(value)); }
  virtual TCurrency AsCurrency() const;
  virtual void SetAsCurrency(TCurrency value) { SetAsVariant(TVariant(value)); }
  virtual bool AsBoolean() const;
  virtual void SetAsBoolean(bool value) { SetAsVariant(TVariant(value)); }
  virtual TDateTime AsDateTime() const;
  virtual void SetAsDateTime(TDateTime value) { SetAsVariant(TVariant::FromDateTime(value)); }
  virtual TVariant AsVariant() const { return Value(); }
  virtual void SetAsVariant(const TVariant& value);
  virtual TBytes AsBytes() const;
  virtual void SetAsBytes(const TBytes& value) { SetAsVariant(TVariant::FromBytes(value)); }
  virtual TDecimal AsBCD() const;
  virtual void SetAsBCD(const TDecimal& value) { SetAsVariant(TVariant(value)); }
  virtual TSQLTimeStamp AsSQLTimeStamp() const;
  virtual void SetAsSQLTimeStamp(const TSQLTimeStamp& value) { SetAsVariant(TVariant(value)); }

  // A data field that is not read-only in a dataset that can be modified.
  bool CanModify() const;
  // Asks the controls of the dataset to focus the one that edits this field.
  void FocusControl();
  // Runs OnValidate; while it runs, Value() reads `value`.
  void Validate(const TVariant& value);

  // The stored value without conversion: false when null or when there is no record.
  bool GetData(TVariant& value) const;
  // Stores a value already in the field's kind through the dataset's checks.
  void SetData(const TVariant& value);

  TFieldNotifyEvent OnChange;
  TFieldNotifyEvent OnValidate;
  TFieldGetTextEvent OnGetText;
  TFieldSetTextEvent OnSetText;

 protected:
  // Whether this class can store `type`.
  virtual bool AcceptsDataType(TFieldType type) const { return true; }
  // Converts a non-null, non-empty value into the stored kind, raising on values the field
  // cannot take (range, size, syntax).
  virtual TVariant ToStorage(const TVariant& value) const;
  // Fills the text of the current value; empty for null.
  virtual void GetText(String& text, bool displayText) const;
  virtual int DefaultWidth() const { return 10; }
  // Raises "%s is not a valid value for field '%s'. The allowed range is %s to %s".
  [[noreturn]] void RangeError(const String& value, const String& min, const String& max) const;
  // The dataset's own FieldDefs assign a type the class may not take in SetDataType.
  void InitDataType(TFieldType type) { dataType_ = type; }
  void InitSize(int size) { size_ = size; }
  void Notification(TComponent* component, TOperation operation) override;
  // Raises EDatabaseError "Cannot perform this operation on an open dataset" while open.
  void CheckInactive() const;
  // Tells the links of an open dataset that the field's presentation changed (deLayoutChange).
  void LayoutChanged();
  // The value as the dataset reads it in a temporary state (dsOldValue, dsCurValue, ...).
  TVariant ReadInState(TDataSetState state) const;

 private:
  friend class TDataSet;
  friend class TFields;

  // Looks up this lookup field's value for the record in the dataset's calc buffer.
  void CalcLookupValue();

  struct TLookupKeyLess {
    bool operator()(const TVariant& a, const TVariant& b) const { return VarCompareNullsFirst(a, b) < 0; }
  };

  TDataSet* dataSet_ = nullptr;
  String fieldName_;
  TFieldType dataType_ = TFieldType::ftUnknown;
  TFieldKind fieldKind_ = TFieldKind::fkData;
  int fieldNo_ = 0;
  int calcIndex_ = -1;  // slot in a record buffer's calculated values while bound
  int size_ = 0;
  TProviderFlags providerFlags_{TProviderFlag::pfInUpdate, TProviderFlag::pfInWhere};
  String displayLabel_;
  int displayWidth_ = 0;
  TAlignment alignment_ = TAlignment::taLeftJustify;
  bool visible_ = true;
  bool readOnly_ = false;
  bool required_ = false;
  String defaultExpression_;
  String editMask_;
  TDataSet* lookupDataSet_ = nullptr;
  String keyFields_;
  String lookupKeyFields_;
  String lookupResultField_;
  bool lookupCache_ = false;
  bool lookupListValid_ = false;
  std::map<TVariant, TVariant, TLookupKeyLess> lookupList_;
  const TVariant* validating_ = nullptr;  // the value OnValidate is judging
};

}  // namespace ox
