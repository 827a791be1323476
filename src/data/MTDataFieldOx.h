// The data fields of a record store's structure: TMTDataFieldOx and one class per family of data
// types, each with its subtype property, defaults and default display width. A field's data type
// fixes the value kind its values are stored in (GetVarDataType); StoreFieldValue applies the
// storing conversion. The field's component name follows its FieldName so streams stay readable.
// Value encodings in streams: MemTableDataOxStream.cpp; dataset-field bridges: MTDataFieldOxBridge.cpp.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "orvex/platform/core/Component.h"
#include "orvex/platform/core/Variant.h"
#include "orvex/platform/db/FieldType.h"

namespace ox {

class TField;
class TMTDataFieldOx;
class TMTDataStructOx;

// The value kind of a field that stores any variant unconverted (ftVariant); no variant carries
// it, so it never matches a value's own kind by accident.
inline constexpr TVarType varVariantOx = static_cast<TVarType>(0xFF);

// The value kind of each data type (the field's cached value type). Types without a field class
// (ftCursor, ftADT, ...) give varError.
TVarType VarTypeForDataType(TFieldType type);

// True for the data types whose values are byte arrays; these stream as binary items.
bool IsByteArrayDataType(TFieldType type);

// The storing conversion, in order: null stores null, empty stores empty, a field of any variant
// stores the value unchanged, a byte array into a single-byte text kind becomes text byte for
// byte, anything else goes through VarAsType (whose conversion errors propagate).
TVariant StoreFieldValue(const TVariant& value, TVarType kind);

// A field class: its streamed name and a factory making an unowned instance.
struct TMTDataFieldClassOx {
  const char* Name;
  std::function<TMTDataFieldOx*()> Create;
};
// The registered field classes by name (compared without case); nullptr when unknown.
const TMTDataFieldClassOx* FindDataFieldClass(const String& className);
// The class that takes `type`; nullptr for the types no class takes (ftCursor, ftADT, ftArray,
// ftReference, ftDataSet, ftConnection, ftParams, ftStream, ftObject).
const TMTDataFieldClassOx* DataFieldClassForType(TFieldType type);

class TMTDataFieldOx : public TComponent {
 public:
  OX_CLASS_NAME(TMTDataFieldOx)
  explicit TMTDataFieldOx(TComponent* owner = nullptr);
  ~TMTDataFieldOx() override;

  // Published members. Every change is a structure change of the owning structure.
  const String& FieldName() const { return fieldName_; }
  void SetFieldName(const String& name);
  bool Calculated() const { return calculated_; }
  void SetCalculated(bool value);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value);
  const String& DefaultExpression() const { return defaultExpression_; }
  void SetDefaultExpression(const String& value);
  const String& DisplayLabel() const { return displayLabel_; }
  void SetDisplayLabel(const String& value);
  // The assigned width when above 0, else the class's default width.
  int DisplayWidth() const { return displayWidth_ > 0 ? displayWidth_ : DefaultDisplayWidth(); }
  int AssignedDisplayWidth() const { return displayWidth_; }
  void SetDisplayWidth(int value);
  const String& EditMask() const { return editMask_; }
  void SetEditMask(const String& value);
  bool Required() const { return required_; }
  void SetRequired(bool value);
  bool Visible() const { return visible_; }
  void SetVisible(bool value);
  int Size() const { return size_; }
  // EDatabaseError "Invalid field size" when the class has no size or the size is negative.
  void SetSize(int value);

  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value);
  bool AutoIncrement() const { return autoIncrement_; }
  void SetAutoIncrement(bool value);
  std::int64_t FieldId() const { return fieldId_; }
  void SetFieldId(std::int64_t id) { fieldId_ = id; }
  // Made at creation and kept by copies: restructuring matches old and new fields by it.
  const String& GUID() const { return guid_; }
  void SetGUID(const String& guid) { guid_ = guid; }
  TMTDataStructOx* DataStruct() const { return dataStruct_; }

  TFieldType DataType() const { return dataType_; }
  // Sets the data type when the class takes it; otherwise EDatabaseError
  // "Can not assign DataType from Field" ("Can't assign DataType from Field" for the base).
  void AssignDataType(TFieldType type);
  virtual bool AcceptsDataType(TFieldType type) const { return false; }
  // The cached value kind; always what VarTypeForDataType gives for DataType().
  TVarType GetVarDataType() const { return varType_; }
  // Whether Size may be set.
  virtual bool CanDinaSize() const { return false; }
  virtual int DefaultDisplayWidth() const { return 10; }

  // Copies all common members, Calculated, the GUID and the field id; a source of the same class
  // gives its own members (and data type) too.
  void Assign(const TPersistent& source) override;
  // A new unowned field of the same class with the same members.
  std::unique_ptr<TMTDataFieldOx> CloneField() const;

  // From and to a dataset field (MTDataFieldOxBridge.cpp): the common members, and by this
  // field's class its own (formats, bounds, precision, display values). Not virtual, so only
  // code that bridges to datasets links the dataset classes.
  void AssignProps(const TField& field);
  void AssignPropsTo(TField& field) const;

  // One value in the stream encoding of this field's data type (MemTableDataOxStream.cpp).
  TVariant ReadDataFromReader(TReader& reader) const;
  void WriteDataToWriter(TWriter& writer, const TVariant& value) const;

  void WriteProperties(TWriter& writer) const override;
  bool ReadProperty(const String& name, TReader& reader) override;

 protected:
  // Tells the owning structure; subclass setters call it after a change.
  void Changed();
  // Sets the type and its value kind without the class check.
  void SetDataTypeRaw(TFieldType type);
  void SetSizeRaw(int size) { size_ = size; }
  // After AssignDataType changed the type: a new subtype may bring its own size.
  virtual void SubtypeChanged(TFieldType oldType) {}
  // The Size a newly chosen subtype starts with; 0 for classes without a size.
  virtual int DefaultSize() const { return 0; }
  // The subtype property, written first so that Size is read after it.
  virtual void WriteSubtype(TWriter& writer) const {}
  virtual void AssignOwnMembers(const TMTDataFieldOx& source) {}
  virtual TAlignment DefaultAlignment() const { return TAlignment::taLeftJustify; }

 private:
  friend class TDataFieldAccessOx;  // the store's private protocol (RecordStoreProtocolOxInt.h)
  void UpdateComponentName();

  String fieldName_;
  String defaultExpression_;
  String displayLabel_;
  String editMask_;
  String guid_;
  TMTDataStructOx* dataStruct_ = nullptr;
  std::int64_t fieldId_ = 0;
  int displayWidth_ = 0;
  int size_ = 0;
  TFieldType dataType_ = TFieldType::ftUnknown;
  TVarType varType_ = TVarType::varUnknown;
  TAlignment alignment_ = TAlignment::taLeftJustify;
  bool calculated_ = false;
  bool required_ = false;
  bool visible_ = true;
  bool readOnly_ = false;
  bool autoIncrement_ = false;
};

// ---------------------------------------------------------------------------------------------

enum class TStringDataFieldTypeOx { fdtStringOx, fdtFixedCharOx, fdtWideStringOx, fdtGuidOx, fdtFixedWideCharOx, fdtOraIntervalOx };

class TMTStringDataFieldOx : public TMTDataFieldOx {
 public:
  OX_CLASS_NAME(TMTStringDataFieldOx)
  explicit TMTStringDataFieldOx(TComponent* owner = nullptr);

  TStringDataFieldTypeOx StringDataType() const;
  // Choosing the GUID subtype sets Size to 38.
  void SetStringDataType(TStringDataFieldTypeOx value);
  bool FixedChar() const { return fixedChar_; }
  void SetFixedChar(bool value);
  bool Transliterate() const { return transliterate_; }
  void SetTransliterate(bool value);

  bool AcceptsDataType(TFieldType type) const override;
  bool CanDinaSize() const override { return true; }
  int DefaultDisplayWidth() const override;
  void WriteProperties(TWriter& writer) const override;
  bool ReadProperty(const String& name, TReader& reader) override;

 protected:
  int DefaultSize() const override;
  void SubtypeChanged(TFieldType oldType) override;
  void WriteSubtype(TWriter& writer) const override;
  void AssignOwnMembers(const TMTDataFieldOx& source) override;

 private:
  bool fixedChar_ = false;
  bool transliterate_ = false;
};

enum class TNumericDataFieldTypeOx {
  fdtSmallintOx, fdtIntegerOx, fdtWordOx, fdtFloatOx, fdtCurrencyOx, fdtBCDOx, fdtAutoIncOx,
  fdtLargeintOx, fdtFMTBcdOx, fdtLongWordOx, fdtShortintOx, fdtByteOx, fdtExtendedOx, fdtSingleOx
};

class TMTNumericDataFieldOx : public TMTDataFieldOx {
 public:
  OX_CLASS_NAME(TMTNumericDataFieldOx)
  explicit TMTNumericDataFieldOx(TComponent* owner = nullptr);

  TNumericDataFieldTypeOx NumericDataType() const;
  // Entering a BCD kind sets Size (the scale) to 4; leaving it clears it.
  void SetNumericDataType(TNumericDataFieldTypeOx value);
  int Precision() const { return precision_; }
  void SetPrecision(int value);
  // The size of the BCD kinds.
  int Scale() const { return Size(); }
  void SetScale(int value) { SetSize(value); }
  const String& DisplayFormat() const { return displayFormat_; }
  void SetDisplayFormat(const String& value);
  const String& EditFormat() const { return editFormat_; }
  void SetEditFormat(const String& value);
  bool Currency() const { return currency_; }
  void SetCurrency(bool value);
  double MaxValue() const { return maxValue_; }
  void SetMaxValue(double value);
  double MinValue() const { return minValue_; }
  void SetMinValue(double value);

  bool AcceptsDataType(TFieldType type) const override;
  bool CanDinaSize() const override;
  int DefaultDisplayWidth() const override;
  void WriteProperties(TWriter& writer) const override;
  bool ReadProperty(const String& name, TReader& reader) override;

 protected:
  int DefaultSize() const override;
  void SubtypeChanged(TFieldType oldType) override;
  void WriteSubtype(TWriter& writer) const override;
  void AssignOwnMembers(const TMTDataFieldOx& source) override;
  TAlignment DefaultAlignment() const override { return TAlignment::taRightJustify; }

 private:
  String displayFormat_;
  String editFormat_;
  double maxValue_ = 0;
  double minValue_ = 0;
  int precision_ = 15;
  bool currency_ = false;
};

enum class TDateTimeDataFieldTypeOx { fdtDateOx, fdtTimeOx, fdtDateTimeOx };

class TMTDateTimeDataFieldOx : public TMTDataFieldOx {
 public:
  OX_CLASS_NAME(TMTDateTimeDataFieldOx)
  explicit TMTDateTimeDataFieldOx(TComponent* owner = nullptr);

  TDateTimeDataFieldTypeOx DateTimeDataType() const;
  void SetDateTimeDataType(TDateTimeDataFieldTypeOx value);
  const String& DisplayFormat() const { return displayFormat_; }
  void SetDisplayFormat(const String& value);

  bool AcceptsDataType(TFieldType type) const override;
  int DefaultDisplayWidth() const override { return 18; }
  void WriteProperties(TWriter& writer) const override;
  bool ReadProperty(const String& name, TReader& reader) override;

 protected:
  void WriteSubtype(TWriter& writer) const override;
  void AssignOwnMembers(const TMTDataFieldOx& source) override;

 private:
  String displayFormat_;
};

class TMTBlobDataFieldOx : public TMTDataFieldOx {
 public:
  OX_CLASS_NAME(TMTBlobDataFieldOx)
  explicit TMTBlobDataFieldOx(TComponent* owner = nullptr);

  TFieldType BlobType() const { return DataType(); }
  void SetBlobType(TFieldType value) { AssignDataType(value); }
  bool GraphicHeader() const { return graphicHeader_; }
  void SetGraphicHeader(bool value);
  bool Transliterate() const { return transliterate_; }
  void SetTransliterate(bool value);

  bool AcceptsDataType(TFieldType type) const override;
  void WriteProperties(TWriter& writer) const override;
  bool ReadProperty(const String& name, TReader& reader) override;

 protected:
  void WriteSubtype(TWriter& writer) const override;
  void AssignOwnMembers(const TMTDataFieldOx& source) override;

 private:
  bool graphicHeader_ = true;
  bool transliterate_ = false;
};

class TMTBooleanDataFieldOx : public TMTDataFieldOx {
 public:
  OX_CLASS_NAME(TMTBooleanDataFieldOx)
  explicit TMTBooleanDataFieldOx(TComponent* owner = nullptr);

  const String& DisplayValues() const { return displayValues_; }
  void SetDisplayValues(const String& value);

  bool AcceptsDataType(TFieldType type) const override { return type == TFieldType::ftBoolean; }
  int DefaultDisplayWidth() const override;
  void WriteProperties(TWriter& writer) const override;
  bool ReadProperty(const String& name, TReader& reader) override;

 protected:
  void AssignOwnMembers(const TMTDataFieldOx& source) override;

 private:
  String displayValues_;
};

enum class TInterfaceDataFieldTypeOx { fdtInterfaceOx, fdtIDispatchOx };

class TMTInterfaceDataFieldOx : public TMTDataFieldOx {
 public:
  OX_CLASS_NAME(TMTInterfaceDataFieldOx)
  explicit TMTInterfaceDataFieldOx(TComponent* owner = nullptr);

  TInterfaceDataFieldTypeOx InterfaceDataType() const;
  void SetInterfaceDataType(TInterfaceDataFieldTypeOx value);

  bool AcceptsDataType(TFieldType type) const override;
  bool ReadProperty(const String& name, TReader& reader) override;

 protected:
  void WriteSubtype(TWriter& writer) const override;
};

enum class TVariantDataFieldTypeOx { fdtVariant, fdtBytes, fdtVarBytes };

class TMTVariantDataFieldOx : public TMTDataFieldOx {
 public:
  OX_CLASS_NAME(TMTVariantDataFieldOx)
  explicit TMTVariantDataFieldOx(TComponent* owner = nullptr);

  TVariantDataFieldTypeOx VariantDataType() const;
  // Entering a byte kind sets Size to 16; leaving it clears it.
  void SetVariantDataType(TVariantDataFieldTypeOx value);

  bool AcceptsDataType(TFieldType type) const override;
  bool CanDinaSize() const override;
  int DefaultDisplayWidth() const override { return 15; }
  bool ReadProperty(const String& name, TReader& reader) override;

 protected:
  int DefaultSize() const override;
  void SubtypeChanged(TFieldType oldType) override;
  void WriteSubtype(TWriter& writer) const override;
};

enum class TSQLTimeStampDataFieldTypeOx { fdtTimeStampOx, fdtOraTimeStampOx, fdtTimeStampOffsetOx };

class TMTSQLTimeStampDataFieldOx : public TMTDataFieldOx {
 public:
  OX_CLASS_NAME(TMTSQLTimeStampDataFieldOx)
  explicit TMTSQLTimeStampDataFieldOx(TComponent* owner = nullptr);

  TSQLTimeStampDataFieldTypeOx SQLTimeStampDataFieldType() const;
  void SetSQLTimeStampDataFieldType(TSQLTimeStampDataFieldTypeOx value);
  const String& DisplayFormat() const { return displayFormat_; }
  void SetDisplayFormat(const String& value);

  bool AcceptsDataType(TFieldType type) const override;
  void WriteProperties(TWriter& writer) const override;
  bool ReadProperty(const String& name, TReader& reader) override;

 protected:
  void WriteSubtype(TWriter& writer) const override;
  void AssignOwnMembers(const TMTDataFieldOx& source) override;

 private:
  String displayFormat_;
};

// An object reference (ftUnknown); values are never written to streams as addresses.
class TMTRefObjectFieldOx : public TMTDataFieldOx {
 public:
  OX_CLASS_NAME(TMTRefObjectFieldOx)
  explicit TMTRefObjectFieldOx(TComponent* owner = nullptr);

  bool AcceptsDataType(TFieldType type) const override { return type == TFieldType::ftUnknown; }
};

}  // namespace ox
