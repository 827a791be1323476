// Text comparison and case mapping. The Ansi* functions follow the user's locale through ICU
// collation (sorting, grouping, filters, search); the plain ones are ordinal and ASCII-only
// (identifiers, keywords, property names), fast and locale-independent.
// Collators are kept per thread: the search-panel worker compares records off the GUI thread.
#pragma once
#include <string_view>

#include "orvex/platform/core/Types.h"

namespace ox {

// Locale collation with case: "a" < "A" < "b"; accents count. Results are -1, 0 or 1.
int AnsiCompareStr(std::string_view a, std::string_view b);
// Locale collation without case: accents still count ("resume" < "résumé"), "Straße" equals
// "STRASSE". Results are -1, 0 or 1.
int AnsiCompareText(std::string_view a, std::string_view b);
bool AnsiSameStr(std::string_view a, std::string_view b);
bool AnsiSameText(std::string_view a, std::string_view b);
// Full case mapping by the locale: AnsiUpperCase("straße") is "STRASSE".
String AnsiUpperCase(std::string_view s);
String AnsiLowerCase(std::string_view s);

// Ordinal byte comparison (UTF-8 bytes order as code points do). Results are -1, 0 or 1.
int CompareStr(std::string_view a, std::string_view b);
// Ordinal after folding a-z to A-Z only; other bytes compare as they are.
int CompareText(std::string_view a, std::string_view b);
bool SameText(std::string_view a, std::string_view b);
String UpperCase(std::string_view s);  // a-z only
String LowerCase(std::string_view s);  // A-Z only

// The ICU locale used by the Ansi* functions in every thread from now on (tests pin it, e.g.
// "de_DE"). An empty name goes back to the user's locale: LC_ALL, else LC_COLLATE, else LANG,
// with "C" and "POSIX" read as "en_US".
void SetCollationLocale(const String& icuLocale);
String CollationLocale();

}  // namespace ox
