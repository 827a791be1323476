// Date and time fields: TDateTimeField (ftDateTime), TDateField (ftDate, the day only),
// TTimeField (ftTime, the time of day only), TSQLTimeStampField (ftTimeStamp, ftOraTimeStamp;
// calendar parts with milliseconds) and TSQLTimeStampOffsetField (ftTimeStampOffset). Display
// text uses DisplayFormat, else the settings' short date / long time / "c" form; edit text
// always uses the settings' form so that it reads back.
#pragma once
#include "orvex/platform/db/Field.h"

namespace ox {

class TDateTimeField : public TField {
 public:
  OX_CLASS_NAME(TDateTimeField)
  explicit TDateTimeField(TComponent* owner = nullptr);

  const String& DisplayFormat() const { return displayFormat_; }
  void SetDisplayFormat(const String& format);

  String AsString() const override;
  // Empty text clears; other text parses as a date, time or date and time under the
  // process-wide settings (EConvertError when it does not read).
  void SetAsString(const String& value) override;

 protected:
  TDateTimeField(TComponent* owner, TFieldType type);
  bool AcceptsDataType(TFieldType type) const override { return type == ownType_; }
  TVariant ToStorage(const TVariant& value) const override;
  void GetText(String& text, bool displayText) const override;
  int DefaultWidth() const override;
  // The settings' form used when no DisplayFormat applies.
  String DefaultFormat() const;

 private:
  TFieldType ownType_;
  String displayFormat_;
};

class TDateField : public TDateTimeField {
 public:
  OX_CLASS_NAME(TDateField)
  explicit TDateField(TComponent* owner = nullptr);
};

class TTimeField : public TDateTimeField {
 public:
  OX_CLASS_NAME(TTimeField)
  explicit TTimeField(TComponent* owner = nullptr);
};

class TSQLTimeStampField : public TField {
 public:
  OX_CLASS_NAME(TSQLTimeStampField)
  explicit TSQLTimeStampField(TComponent* owner = nullptr);

  const String& DisplayFormat() const { return displayFormat_; }
  void SetDisplayFormat(const String& format);

  String AsString() const override;
  void SetAsString(const String& value) override;
  TDateTime AsDateTime() const override;

 protected:
  bool AcceptsDataType(TFieldType type) const override;
  TVariant ToStorage(const TVariant& value) const override;
  void GetText(String& text, bool displayText) const override;
  int DefaultWidth() const override { return 23; }

 private:
  String displayFormat_;
};

class TSQLTimeStampOffsetField : public TField {
 public:
  OX_CLASS_NAME(TSQLTimeStampOffsetField)
  explicit TSQLTimeStampOffsetField(TComponent* owner = nullptr);

  const String& DisplayFormat() const { return displayFormat_; }
  void SetDisplayFormat(const String& format);

  String AsString() const override;
  void SetAsString(const String& value) override;

 protected:
  bool AcceptsDataType(TFieldType type) const override { return type == TFieldType::ftTimeStampOffset; }
  TVariant ToStorage(const TVariant& value) const override;
  void GetText(String& text, bool displayText) const override;
  int DefaultWidth() const override { return 30; }

 private:
  String displayFormat_;
};

}  // namespace ox
