// TBooleanField: true/false shown through DisplayValues ("True;False" by default, the true text
// first). Text is read back by prefix without case against those two texts, so "T" and "f" work
// with the default values and "Y" with "Yes;No".
#pragma once
#include "orvex/platform/db/Field.h"

namespace ox {

class TBooleanField : public TField {
 public:
  OX_CLASS_NAME(TBooleanField)
  explicit TBooleanField(TComponent* owner = nullptr);

  // "TrueText;FalseText"; a missing ";" leaves the false text empty.
  String DisplayValues() const;
  void SetDisplayValues(const String& values);

  String AsString() const override;
  // Empty text gives false when the false text is empty, true when the true text is, else null.
  // Otherwise a prefix (without case) of the false or the true text, or one of the words
  // true/false/yes/no; anything else raises EDatabaseError
  // "'%s' is not a valid boolean value for field '%s'".
  void SetAsString(const String& value) override;

 protected:
  bool AcceptsDataType(TFieldType type) const override { return type == TFieldType::ftBoolean; }
  TVariant ToStorage(const TVariant& value) const override;
  void GetText(String& text, bool displayText) const override;
  int DefaultWidth() const override;

 private:
  String trueText_ = "True";
  String falseText_ = "False";
};

}  // namespace ox
