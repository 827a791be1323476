// The built-in table of interface languages: three-letter abbreviation, locale id, POSIX name,
// English and native names, with regional variants and neutral (language-only) entries. It is
// data of our own rather than the machine's locale list, so listing and automatic choice come
// out the same on every machine.
#pragma once
#include <cstdint>
#include <vector>

#include "orvex/platform/core/Types.h"

namespace ox {

struct TLocaleInfoOx {
  const char* Abbr;         // "DEU"
  std::uint32_t LocaleId;   // 0x0407; a neutral entry holds the primary language alone (0x0007)
  const char* PosixName;    // "de_DE"; a neutral entry holds the language code ("de")
  const char* EnglishName;  // "German"
  const char* NativeName;   // "Deutsch"
};

// Main entries first, then variants, then neutral entries; a look-up by abbreviation finds the
// main entry.
const std::vector<TLocaleInfoOx>& LocaleTable();
const TLocaleInfoOx* FindLocaleByAbbr(const String& abbr);  // exact comparison
const TLocaleInfoOx* FindLocaleById(std::uint32_t localeId);

// "de_CH.UTF-8@euro" -> 0x0807. C, POSIX and "" count as en_US; a known language in an unknown
// region gives the language's neutral id; anything else 0.
std::uint32_t LocaleIdFromPosix(const String& posixName);
// True for a language written right to left (Persian, Arabic, Hebrew).
bool IsRightToLeftLanguage(const String& abbr);

// LC_ALL, then LC_MESSAGES, then LANG (the first set and non-empty).
String UserPosixLocale();

}  // namespace ox
