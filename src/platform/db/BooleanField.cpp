// TBooleanField: display values and the reading of typed text (prefixes of the display
// values, then the plain words), false tried before true.
#include "orvex/platform/db/BooleanField.h"

#include <algorithm>

#include "orvex/platform/core/Format.h"
#include "orvex/platform/core/TextCompare.h"
#include "orvex/platform/core/Utf8.h"

namespace ox {

namespace {

// A prefix of `full` as long as `typed` (in characters), compared without case.
bool IsPrefixOf(const String& typed, const String& full) {
  if (full.empty()) return false;
  return AnsiSameText(typed, Utf8Truncate(full, Utf8Length(typed)));
}

}  // namespace

TBooleanField::TBooleanField(TComponent* owner) : TField(owner) { InitDataType(TFieldType::ftBoolean); }

String TBooleanField::DisplayValues() const { return trueText_ + ";" + falseText_; }

void TBooleanField::SetDisplayValues(const String& values) {
  std::size_t p = values.find(';');
  trueText_ = p == String::npos ? values : values.substr(0, p);
  falseText_ = p == String::npos ? String() : values.substr(p + 1);
  LayoutChanged();
}

String TBooleanField::AsString() const {
  TVariant v;
  if (!GetData(v)) return String();
  return v.AsBoolean() ? trueText_ : falseText_;
}

void TBooleanField::GetText(String& text, bool displayText) const { text = AsString(); }

int TBooleanField::DefaultWidth() const {
  return static_cast<int>(std::max(Utf8Length(trueText_), Utf8Length(falseText_)));
}

TVariant TBooleanField::ToStorage(const TVariant& value) const {
  if (!value.IsText()) return TVariant(value.AsBoolean());
  const String& s = *value.TextPtr();
  if (s.empty()) {
    if (falseText_.empty()) return TVariant(false);
    if (trueText_.empty()) return TVariant(true);
    return TVariant::Null();
  }
  // The false text is tried first, so "F" with "False;..." never reads as true.
  if (IsPrefixOf(s, falseText_)) return TVariant(false);
  if (IsPrefixOf(s, trueText_)) return TVariant(true);
  for (const char* word : {"false", "no", "0"})
    if (SameText(s, word)) return TVariant(false);
  for (const char* word : {"true", "yes", "1"})
    if (SameText(s, word)) return TVariant(true);
  throw EDatabaseError(Format("'%s' is not a valid boolean value for field '%s'", {s, DisplayName()}));
}

void TBooleanField::SetAsString(const String& value) { SetAsVariant(TVariant(value)); }

}  // namespace ox
