// TDemoLanguages: the part of the language manager the shell needs, until the library's manager
// arrives: the list of languages the program carries translations for, the active language,
// the automatic choice from the user's locale and the languages' native names. The shell talks
// only to this class, so the manager replaces it in one place.
#pragma once
#include <functional>
#include <vector>

#include "orvex/platform/core/Types.h"

namespace ox::demo {

struct TDemoLanguageInfo {
  const char* Abbr;        // three-letter abbreviation
  const char* Locale;      // POSIX ll_CC
  const char* EnglishName;
  const char* NativeName;
};

class TDemoLanguages {
 public:
  // The languages whose texts the program carries: English alone so far.
  TDemoLanguages();

  const std::vector<String>& LanguageList() const { return list_; }
  // Abbreviations are kept in upper case.
  void SetLanguageList(const std::vector<String>& abbrs);
  // Position in the list, compared without case; -1 when absent.
  int IndexOfLanguage(const String& abbr) const;

  const String& ActiveLanguageAbbr() const { return active_; }
  // Nothing happens for the current abbreviation. One not in the list raises EInvalidOperation
  // `Language "XYZ" is not supported` and the active language stays. Otherwise the listed form
  // becomes active and OnLanguageChanged runs.
  void SetActiveLanguageAbbr(const String& abbr);

  // The language for a POSIX locale name ("de_CH.UTF-8"): the locale's own language when
  // listed, else its primary language's, else "ENU" when listed, else "". C, POSIX and empty
  // names count as en_US.
  String AutoselectLanguage(const String& posixLocale) const;
  // The same for the user's locale (LC_ALL, then LC_MESSAGES, then LANG).
  String AutoselectLanguage() const;

  // The language's name in that language ("Deutsch"); "" for an unknown abbreviation.
  static String GetNativeLanguageName(const String& abbr);
  static const std::vector<TDemoLanguageInfo>& KnownLanguages();

  std::function<void()> OnLanguageChanged;

 private:
  std::vector<String> list_;
  String active_;
};

}  // namespace ox::demo
