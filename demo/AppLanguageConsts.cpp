// TApplicationLanguageConsts: name and default tables from the X-macro list and the look-ups by
// name that translations and the shell use.
#include "AppLanguageConsts.h"

#include <memory>

#include "orvex/platform/core/ComponentStream.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/Strings.h"

namespace ox::demo {

namespace {

#define OX_APP_CONST_COUNT(name, text) +1
// Each entry expands to +1, so the sum is 0 +1 +1 and so on, the length of the list. It keeps
// KeyCount from being taken from anything but the list.
static_assert(0 OX_APPLICATION_LANGUAGE_CONSTS(OX_APP_CONST_COUNT) == TApplicationLanguageConsts::KeyCount,
              "the key list and KeyCount disagree");
#undef OX_APP_CONST_COUNT

#define OX_APP_CONST_NAME(name, text) #name,
// The # operator turns the identifier itself into the string, so the spelling in the list is the
// name that translations and streams must use.
constexpr const char* kKeyNames[] = {OX_APPLICATION_LANGUAGE_CONSTS(OX_APP_CONST_NAME)};
#undef OX_APP_CONST_NAME

#define OX_APP_CONST_TEXT(name, text) text,
constexpr const char* kEnglish[] = {OX_APPLICATION_LANGUAGE_CONSTS(OX_APP_CONST_TEXT)};
#undef OX_APP_CONST_TEXT

static_assert(std::string_view(kKeyNames[TApplicationLanguageConsts::FirstVertMenuKey]) == "VertMenuMainGrid");
// 7 + 25 - 1 = 31 is the index of the last menu key. A key inserted between the two ends moves it
// to 32 and stops the build until VertMenuKeyCount is raised.
static_assert(std::string_view(kKeyNames[TApplicationLanguageConsts::FirstVertMenuKey +
                                         TApplicationLanguageConsts::VertMenuKeyCount - 1]) ==
              "VertMenuImportFromTextFile");

// Folds A to Z only and compares other bytes as they are, so the result does not depend on the
// locale.
bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// 45 keys: a scan is as quick as any index would be.
int IndexOfKey(std::string_view key) {
  for (int i = 0; i < TApplicationLanguageConsts::KeyCount; ++i)
    if (EqualNoCase(kKeyNames[i], key)) return i;
  return -1;
}

// The message carries the zero-based index: row 0 of VertMenuText is reported as -1, row 26 as 25.
void CheckIndex(int index, int count) {
  if (index < 0 || index >= count) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

}  // namespace

TApplicationLanguageConsts::TApplicationLanguageConsts(TComponent* owner) : TComponent(owner) { RestoreDefaults(); }

const String& TApplicationLanguageConsts::VertMenuText(int row) const {
  CheckIndex(row - 1, VertMenuKeyCount);
  // Row 1 gives 7 + 1 - 1 = 7, VertMenuMainGrid; row 25 gives 31.
  return texts_[FirstVertMenuKey + row - 1];
}

const String* TApplicationLanguageConsts::FindText(std::string_view key) const {
  int index = IndexOfKey(key);
  return index < 0 ? nullptr : &texts_[index];
}

bool TApplicationLanguageConsts::SetText(std::string_view key, const String& value) {
  int index = IndexOfKey(key);
  if (index < 0) return false;
  texts_[index] = value;
  return true;
}

int TApplicationLanguageConsts::IndexOfTextKey(std::string_view key) const { return IndexOfKey(key); }

const String& TApplicationLanguageConsts::TextValue(int index) const {
  CheckIndex(index, KeyCount);
  return texts_[index];
}

void TApplicationLanguageConsts::SetTextValue(int index, const String& value) {
  CheckIndex(index, KeyCount);
  texts_[index] = value;
}

const char* TApplicationLanguageConsts::KeyName(int index) {
  CheckIndex(index, KeyCount);
  return kKeyNames[index];
}

const char* TApplicationLanguageConsts::EnglishDefault(int index) {
  CheckIndex(index, KeyCount);
  return kEnglish[index];
}

void TApplicationLanguageConsts::RestoreDefaults() {
  for (int i = 0; i < KeyCount; ++i) texts_[i] = kEnglish[i];
}

void TApplicationLanguageConsts::WriteProperties(TWriter& writer) const {
  TComponent::WriteProperties(writer);
  // Texts still equal to the English default are written too, so a stored stream does not change
  // its meaning when a default is edited later.
  for (int i = 0; i < KeyCount; ++i) writer.WriteStringProperty(kKeyNames[i], texts_[i]);
}

bool TApplicationLanguageConsts::ReadProperty(const String& name, TReader& reader) {
  int index = IndexOfKey(name);
  // Keys are tried first, so a key with the name of an inherited property would take that
  // property's value.
  if (index < 0) return TComponent::ReadProperty(name, reader);
  texts_[index] = reader.ReadString();
  return true;
}

TApplicationLanguageConsts& ApplicationLanguageConsts() {
  // Built on the first call, once even when threads race for it, and destroyed at program exit.
  // The const covers the pointer only: the texts stay changeable through the returned reference.
  static const std::unique_ptr<TApplicationLanguageConsts> instance = [] {
    auto consts = std::make_unique<TApplicationLanguageConsts>();
    consts->SetName("ApplicationLanguageConsts");
    return consts;
  }();
  return *instance;
}

}  // namespace ox::demo
