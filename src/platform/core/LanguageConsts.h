// TOrvexLanguageConsts: the component holding every text the library shows, one published text
// property per key of LanguageConstsList.h, English after creation. Translations are streamed into
// it by name; library code reads a text at the moment it shows it, so a language switch takes
// effect everywhere without anything to refresh.
#pragma once
#include <array>
#include <string_view>

#include "orvex/platform/core/Component.h"
#include "orvex/platform/core/LanguageConstsList.h"
#include "orvex/platform/core/TextTable.h"

namespace ox {

class TOrvexLanguageConsts : public TComponent, public ITextTable {
 public:
  OX_CLASS_NAME(TOrvexLanguageConsts)

  // One enumerator per key, in list order; Text(Key::PageOfPages) is the same text as
  // PageOfPages(), for code that picks the key at run time.
  enum class Key : int {
#define OX_LANGUAGE_CONST_ENUM(name, text) name,
    OX_ORVEX_LANGUAGE_CONSTS(OX_LANGUAGE_CONST_ENUM)
#undef OX_LANGUAGE_CONST_ENUM
    Count_
  };
  // Follows the list, so branches that add keys do not also edit a number.
  static constexpr int KeyCount = static_cast<int>(Key::Count_);

  // Starts with the English texts.
  explicit TOrvexLanguageConsts(TComponent* owner = nullptr);

#define OX_LANGUAGE_CONST_ACCESSORS(name, text)                                          \
  const String& name() const { return texts_[static_cast<int>(Key::name)]; }             \
  void Set##name(const String& value) { texts_[static_cast<int>(Key::name)] = value; }
  OX_ORVEX_LANGUAGE_CONSTS(OX_LANGUAGE_CONST_ACCESSORS)
#undef OX_LANGUAGE_CONST_ACCESSORS

  const String& Text(Key key) const { return texts_[static_cast<int>(key)]; }

  // Look-up by key name, compared without (ASCII) case as translations may spell it either way.
  // nullptr / false when the component has no such key.
  const String* FindText(std::string_view key) const;
  bool SetText(std::string_view key, const String& value);

  // Index-based access over the keys in list order; an index outside 0..KeyCount-1 raises
  // EListError.
  static const char* KeyName(int index);
  static const char* EnglishDefault(int index);
  const String& TextAt(int index) const;

  // Back to the English texts of every key.
  void RestoreDefaults();

  // Every key is written, not only those that differ from English: a stream written from here is a
  // complete translation. Reading changes only the keys the stream names.
  int TextCount() const override { return KeyCount; }
  const char* TextKeyName(int index) const override { return KeyName(index); }
  const char* TextEnglish(int index) const override { return EnglishDefault(index); }
  int IndexOfTextKey(std::string_view key) const override;
  const String& TextValue(int index) const override { return TextAt(index); }
  void SetTextValue(int index, const String& value) override;

  void WriteProperties(TWriter& writer) const override;
  bool ReadProperty(const String& name, TReader& reader) override;

 private:
  std::array<String, KeyCount> texts_;
};

// The program-wide instance, named "OrvexLanguageConsts": created with the English texts on the
// first call and destroyed at program exit. Keep the reference only as long as a call needs it.
TOrvexLanguageConsts& OrvexLanguageConsts();

}  // namespace ox
