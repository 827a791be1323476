// Numeric fields: the integer widths, binary floating point (TFloatField and kin) and exact
// decimals (TBCDField on currency, TFMTBCDField on TDecimal). Display text uses DisplayFormat,
// else the general form; edit text uses EditFormat, else DisplayFormat without thousands
// separators. MinValue/MaxValue limit values once either is set; integer kinds always keep
// within their width.
#pragma once
#include "orvex/platform/db/Field.h"

namespace ox {

class TNumericField : public TField {
 public:
  OX_CLASS_NAME(TNumericField)
  explicit TNumericField(TComponent* owner = nullptr);

  const String& DisplayFormat() const { return displayFormat_; }
  void SetDisplayFormat(const String& format);
  const String& EditFormat() const { return editFormat_; }
  void SetEditFormat(const String& format);

 protected:
  // The format for display or edit text; empty for the general form.
  String TextFormat(bool displayText) const;

 private:
  String displayFormat_;
  String editFormat_;
};

// Integers up to 32 bits: the range is the type's own unless MinValue/MaxValue narrow it.
class TIntegerField : public TNumericField {
 public:
  OX_CLASS_NAME(TIntegerField)
  explicit TIntegerField(TComponent* owner = nullptr);

  std::int64_t MinValue() const { return minValue_; }
  void SetMinValue(std::int64_t value) { minValue_ = value; }
  std::int64_t MaxValue() const { return maxValue_; }
  void SetMaxValue(std::int64_t value) { maxValue_ = value; }

  String AsString() const override;
  // Empty text clears. An integer, or a number with an integral value ("42.00", what a display
  // format with decimals shows); anything else raises EDatabaseError
  // "'%s' is not a valid integer value for field '%s'".
  void SetAsString(const String& value) override;

 protected:
  TIntegerField(TComponent* owner, TFieldType type, std::int64_t minRange, std::int64_t maxRange);
  bool AcceptsDataType(TFieldType type) const override { return type == ownType_; }
  TVariant ToStorage(const TVariant& value) const override;
  void GetText(String& text, bool displayText) const override;
  int DefaultWidth() const override;
  // Raises the range error unless minValue <= v <= maxValue (or the type's range).
  void CheckRange(std::int64_t v) const;
  // Integer value of a variant: texts parse, floats round half away from zero.
  std::int64_t ToInt64(const TVariant& value) const;

 private:
  TFieldType ownType_;
  std::int64_t minRange_;
  std::int64_t maxRange_;
  std::int64_t minValue_ = 0;
  std::int64_t maxValue_ = 0;
};

class TSmallintField : public TIntegerField {
 public:
  OX_CLASS_NAME(TSmallintField)
  explicit TSmallintField(TComponent* owner = nullptr);
};

class TShortintField : public TIntegerField {
 public:
  OX_CLASS_NAME(TShortintField)
  explicit TShortintField(TComponent* owner = nullptr);
};

class TByteField : public TIntegerField {
 public:
  OX_CLASS_NAME(TByteField)
  explicit TByteField(TComponent* owner = nullptr);
};

class TWordField : public TIntegerField {
 public:
  OX_CLASS_NAME(TWordField)
  explicit TWordField(TComponent* owner = nullptr);
};

class TLongWordField : public TIntegerField {
 public:
  OX_CLASS_NAME(TLongWordField)
  explicit TLongWordField(TComponent* owner = nullptr);
};

// A 32-bit key the database assigns; the dataset decides whether it may be written.
class TAutoIncField : public TIntegerField {
 public:
  OX_CLASS_NAME(TAutoIncField)
  explicit TAutoIncField(TComponent* owner = nullptr);
};

class TLargeintField : public TNumericField {
 public:
  OX_CLASS_NAME(TLargeintField)
  explicit TLargeintField(TComponent* owner = nullptr);

  std::int64_t MinValue() const { return minValue_; }
  void SetMinValue(std::int64_t value) { minValue_ = value; }
  std::int64_t MaxValue() const { return maxValue_; }
  void SetMaxValue(std::int64_t value) { maxValue_ = value; }

  String AsString() const override;
  void SetAsString(const String& value) override;

 protected:
  bool AcceptsDataType(TFieldType type) const override { return type == TFieldType::ftLargeint; }
  TVariant ToStorage(const TVariant& value) const override;
  void GetText(String& text, bool displayText) const override;
  int DefaultWidth() const override { return 15; }

 private:
  std::int64_t minValue_ = 0;
  std::int64_t maxValue_ = 0;
};

class TFloatField : public TNumericField {
 public:
  OX_CLASS_NAME(TFloatField)
  explicit TFloatField(TComponent* owner = nullptr);

  // Significant digits of the general form (2..15; default 15).
  int Precision() const { return precision_; }
  void SetPrecision(int precision);
  // Shows the value as money (ffCurrency) in display text and fixed in edit text.
  bool Currency() const { return currency_; }
  void SetCurrency(bool on) { currency_ = on; }
  double MinValue() const { return minValue_; }
  void SetMinValue(double value) { minValue_ = value; }
  double MaxValue() const { return maxValue_; }
  void SetMaxValue(double value) { maxValue_ = value; }

  String AsString() const override;
  // Empty text clears; anything but a number raises EDatabaseError
  // "'%s' is not a valid floating point value for field '%s'".
  void SetAsString(const String& value) override;

 protected:
  TFloatField(TComponent* owner, TFieldType type);
  bool AcceptsDataType(TFieldType type) const override { return type == ownType_; }
  TVariant ToStorage(const TVariant& value) const override;
  void GetText(String& text, bool displayText) const override;
  int DefaultWidth() const override { return precision_ < 15 ? precision_ + 2 : 10; }

 private:
  TFieldType ownType_;
  int precision_ = 15;
  bool currency_ = false;
  double minValue_ = 0;
  double maxValue_ = 0;
};

// A floating-point field in its interface, but a value handed over as currency, decimal, integer
// or currency text keeps every digit (fixed point, ten-thousandths in 64 bits); only a
// floating-point value goes the floating-point way.
class TCurrencyField : public TFloatField {
 public:
  OX_CLASS_NAME(TCurrencyField)
  explicit TCurrencyField(TComponent* owner = nullptr);

  void SetAsString(const String& value) override;

 protected:
  TVariant ToStorage(const TVariant& value) const override;
};

class TExtendedField : public TFloatField {
 public:
  OX_CLASS_NAME(TExtendedField)
  explicit TExtendedField(TComponent* owner = nullptr);
};

// Stores single precision; the general form shows 7 significant digits.
class TSingleField : public TFloatField {
 public:
  OX_CLASS_NAME(TSingleField)
  explicit TSingleField(TComponent* owner = nullptr);

 protected:
  TVariant ToStorage(const TVariant& value) const override;
};

// Fixed point on TCurrency: Size is the scale (0..4, default 4) and Precision the total
// digits (0 = unlimited). Values are rounded half away from zero to the scale; a value whose
// integer part needs more than Precision - Size digits raises EDatabaseError "BCD overflow".
class TBCDField : public TNumericField {
 public:
  OX_CLASS_NAME(TBCDField)
  explicit TBCDField(TComponent* owner = nullptr);

  int Precision() const { return precision_; }
  void SetPrecision(int precision);
  bool Currency() const { return currency_; }
  void SetCurrency(bool on) { currency_ = on; }
  TCurrency MinValue() const { return minValue_; }
  void SetMinValue(TCurrency value) { minValue_ = value; }
  TCurrency MaxValue() const { return maxValue_; }
  void SetMaxValue(TCurrency value) { maxValue_ = value; }

  String AsString() const override;
  void SetAsString(const String& value) override;

 protected:
  bool AcceptsDataType(TFieldType type) const override { return type == TFieldType::ftBCD; }
  TVariant ToStorage(const TVariant& value) const override;
  void GetText(String& text, bool displayText) const override;

 private:
  int precision_ = 0;
  bool currency_ = false;
  TCurrency minValue_;
  TCurrency maxValue_;
};

// Exact decimal of up to 38 digits: Size is the scale (default 8), Precision the total digits
// (0 = no limit below 38). Rounding and "BCD overflow" as TBCDField.
class TFMTBCDField : public TNumericField {
 public:
  OX_CLASS_NAME(TFMTBCDField)
  explicit TFMTBCDField(TComponent* owner = nullptr);

  int Precision() const { return precision_; }
  void SetPrecision(int precision);
  bool Currency() const { return currency_; }
  void SetCurrency(bool on) { currency_ = on; }
  // Limits apply once either is set (non-empty).
  const String& MinValue() const { return minValue_; }
  void SetMinValue(const String& value);
  const String& MaxValue() const { return maxValue_; }
  void SetMaxValue(const String& value);

  String AsString() const override;
  void SetAsString(const String& value) override;

 protected:
  bool AcceptsDataType(TFieldType type) const override { return type == TFieldType::ftFMTBcd; }
  TVariant ToStorage(const TVariant& value) const override;
  void GetText(String& text, bool displayText) const override;

 private:
  int precision_ = 0;
  bool currency_ = false;
  String minValue_;
  String maxValue_;
};

}  // namespace ox
