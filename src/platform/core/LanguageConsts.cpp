// TOrvexLanguageConsts: the name and default tables generated from LanguageConstsList.h, the
// case-blind key look-up used by streaming and by callers naming a key at run time, and the
// program-wide instance.
#include "orvex/platform/core/LanguageConsts.h"

#include <algorithm>
#include <memory>

#include "orvex/platform/core/ComponentStream.h"
#include "orvex/platform/core/Exception.h"

namespace ox {

namespace {

#define OX_LANGUAGE_CONST_COUNT(name, text) +1
constexpr int kListedKeys = 0 OX_ORVEX_LANGUAGE_CONSTS(OX_LANGUAGE_CONST_COUNT);
#undef OX_LANGUAGE_CONST_COUNT
static_assert(kListedKeys == TOrvexLanguageConsts::KeyCount,
              "LanguageConstsList.h and KeyCount disagree on the number of keys");

#define OX_LANGUAGE_CONST_NAME(name, text) #name,
constexpr const char* kKeyNames[] = {OX_ORVEX_LANGUAGE_CONSTS(OX_LANGUAGE_CONST_NAME)};
#undef OX_LANGUAGE_CONST_NAME

#define OX_LANGUAGE_CONST_TEXT(name, text) text,
constexpr const char* kEnglish[] = {OX_ORVEX_LANGUAGE_CONSTS(OX_LANGUAGE_CONST_TEXT)};
#undef OX_LANGUAGE_CONST_TEXT

// Keys are ASCII identifiers, so ASCII folding is the whole of "without case" here; a name with
// other bytes simply matches nothing.
char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool LessNoCase(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return FoldAscii(x) < FoldAscii(y); });
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
}

// Key indexes sorted by folded name, built once; a translation read looks up every key it holds.
const std::array<int, TOrvexLanguageConsts::KeyCount>& SortedKeyIndexes() {
  static const auto sorted = [] {
    std::array<int, TOrvexLanguageConsts::KeyCount> order{};
    for (int i = 0; i < TOrvexLanguageConsts::KeyCount; ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [](int a, int b) { return LessNoCase(kKeyNames[a], kKeyNames[b]); });
    return order;
  }();
  return sorted;
}

int IndexOfKey(std::string_view key) {
  const auto& sorted = SortedKeyIndexes();
  auto it = std::lower_bound(sorted.begin(), sorted.end(), key,
                             [](int index, std::string_view k) { return LessNoCase(kKeyNames[index], k); });
  if (it != sorted.end() && EqualNoCase(kKeyNames[*it], key)) return *it;
  return -1;
}

void CheckIndex(int index) {
  if (index < 0 || index >= TOrvexLanguageConsts::KeyCount)
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

}  // namespace

TOrvexLanguageConsts::TOrvexLanguageConsts(TComponent* owner) : TComponent(owner) { RestoreDefaults(); }

const String* TOrvexLanguageConsts::FindText(std::string_view key) const {
  int index = IndexOfKey(key);
  return index < 0 ? nullptr : &texts_[index];
}

bool TOrvexLanguageConsts::SetText(std::string_view key, const String& value) {
  int index = IndexOfKey(key);
  if (index < 0) return false;
  texts_[index] = value;
  return true;
}

int TOrvexLanguageConsts::IndexOfTextKey(std::string_view key) const { return IndexOfKey(key); }

void TOrvexLanguageConsts::SetTextValue(int index, const String& value) {
  CheckIndex(index);
  texts_[index] = value;
}

const char* TOrvexLanguageConsts::KeyName(int index) {
  CheckIndex(index);
  return kKeyNames[index];
}

const char* TOrvexLanguageConsts::EnglishDefault(int index) {
  CheckIndex(index);
  return kEnglish[index];
}

const String& TOrvexLanguageConsts::TextAt(int index) const {
  CheckIndex(index);
  return texts_[index];
}

void TOrvexLanguageConsts::RestoreDefaults() {
  for (int i = 0; i < KeyCount; ++i) texts_[i] = kEnglish[i];
}

void TOrvexLanguageConsts::WriteProperties(TWriter& writer) const {
  TComponent::WriteProperties(writer);
  for (int i = 0; i < KeyCount; ++i) writer.WriteStringProperty(kKeyNames[i], texts_[i]);
}

bool TOrvexLanguageConsts::ReadProperty(const String& name, TReader& reader) {
  int index = IndexOfKey(name);
  if (index < 0) return TComponent::ReadProperty(name, reader);
  texts_[index] = reader.ReadString();
  return true;
}

TOrvexLanguageConsts& OrvexLanguageConsts() {
  static const std::unique_ptr<TOrvexLanguageConsts> instance = [] {
    auto consts = std::make_unique<TOrvexLanguageConsts>();
    consts->SetName("OrvexLanguageConsts");
    return consts;
  }();
  return *instance;
}

}  // namespace ox
