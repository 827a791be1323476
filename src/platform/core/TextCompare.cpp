/*
 * Compares and case-maps UTF-8 text, either by locale or by plain bytes. The Ansi functions end in
 * Collate or MapCase, which ask Current() for the calling thread's ThreadCollation. Current()
 * first compares that object's generation with the global counter and rebuilds on a mismatch.
 * SetCollationLocale stores the name and then raises the counter, so other threads notice the
 * change on their next locale call rather than being told. The plain functions touch no shared
 * state; they also serve as MapCase's ASCII shortcut and IcuCompare's fallback.
 */
#include "orvex/platform/core/TextCompare.h"

// Locale comparison goes to ICU collators held per thread and rebuilt when the collation locale
// changes. There is no ASCII table of our own: ICU's Latin fast path already compares ASCII as
// quickly as such a table did when measured, and cannot drift from the collator's rules.

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/ucasemap.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "orvex/platform/core/Exception.h"

namespace ox {

namespace {

std::mutex gLocaleMutex;
String gConfiguredLocale;                // empty: the user's locale from the environment
// Starts at 1 while a new ThreadCollation holds 0, so the first Refresh in each thread builds the
// collators.
std::atomic<std::uint64_t> gGeneration{1};

String LocaleFromEnvironment() {
  const char* names[] = {"LC_ALL", "LC_COLLATE", "LANG"};
  String value;
  for (const char* n : names) {
    const char* v = std::getenv(n);
    // A variable that is set but empty counts as unset, and the search goes on to the next name.
    if (v && *v) {
      value = v;
      break;
    }
  }
  // "de_DE.UTF-8@euro" -> "de_DE"
  value = value.substr(0, value.find_first_of(".@"));
  // The suffix is already cut here, so "C.UTF-8" arrives as "C" and also becomes "en_US".
  if (value.empty() || value == "C" || value == "POSIX") return "en_US";
  return value;
}

String EffectiveLocale() {
  // The result is copied while the lock is held, so a concurrent SetCollationLocale cannot change
  // the string during the read.
  std::lock_guard<std::mutex> lock(gLocaleMutex);
  return gConfiguredLocale.empty() ? LocaleFromEnvironment() : gConfiguredLocale;
}

struct CaseMapCloser {
  void operator()(UCaseMap* m) const { ucasemap_close(m); }
};

bool IsAsciiString(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

// Each thread has its own instance, so the collators and the case map are used without a lock.
struct ThreadCollation {
  std::uint64_t generation = 0;
  String localeName;
  std::unique_ptr<icu::Collator> withCase;     // tertiary strength
  std::unique_ptr<icu::Collator> withoutCase;  // secondary strength
  std::unique_ptr<UCaseMap, CaseMapCloser> caseMap;
  bool asciiCaseMapping = true;  // false for locales with their own rules for i/I

  void Refresh() {
    // The counter is read before the locale name. If the locale changes in between, the result
    // carries the older number and the next call rebuilds; the other order could mark an old
    // collator as current.
    std::uint64_t g = gGeneration.load(std::memory_order_acquire);
    if (g == generation && withCase) return;
    Build(EffectiveLocale());
    // Set only after Build returns: when it throws, the old number stays and the next call tries
    // again.
    generation = g;
  }

  // Works on local objects and moves them into the members at the end, so a locale that cannot be
  // opened leaves the earlier collators in place.
  void Build(const String& name) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale(name.c_str());
    std::unique_ptr<icu::Collator> tert(icu::Collator::createInstance(locale, status));
    if (U_FAILURE(status) || !tert)
      throw EInvalidOperation("Text collation is not available for the locale '" + name + "'");
    tert->setStrength(icu::Collator::TERTIARY);
    std::unique_ptr<icu::Collator> sec(tert->clone());
    // Secondary strength ignores case differences but still counts accents.
    sec->setStrength(icu::Collator::SECONDARY);
    UErrorCode cmStatus = U_ZERO_ERROR;
    std::unique_ptr<UCaseMap, CaseMapCloser> cm(ucasemap_open(name.c_str(), 0, &cmStatus));
    if (U_FAILURE(cmStatus) || !cm)
      throw EInvalidOperation("Case mapping is not available for the locale '" + name + "'");
    String lang = locale.getLanguage();
    // In Turkish, for example, "i" becomes "İ" in upper case, which the byte-wise mapping in
    // MapCase would get wrong.
    asciiCaseMapping = lang != "tr" && lang != "az" && lang != "lt";
    withCase = std::move(tert);
    withoutCase = std::move(sec);
    caseMap = std::move(cm);
    localeName = name;
  }
};

ThreadCollation& Current() {
  thread_local ThreadCollation tc;
  tc.Refresh();
  return tc;
}

int IcuCompare(icu::Collator& coll, std::string_view a, std::string_view b) {
  // ICU takes 32-bit lengths, so a longer text would be cut short by the casts below.
  if (a.size() > static_cast<size_t>(INT32_MAX) || b.size() > static_cast<size_t>(INT32_MAX))
    throw EInvalidArgument("Text is too long to compare");
  UErrorCode status = U_ZERO_ERROR;
  UCollationResult r = coll.compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                                        icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
  // If ICU fails, the texts are ordered by their bytes instead of raising an error.
  if (U_FAILURE(status)) return CompareStr(a, b);
  return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

using CaseMapFn = int32_t (*)(const UCaseMap*, char*, int32_t, const char*, int32_t, UErrorCode*);

String ApplyCaseMap(ThreadCollation& tc, CaseMapFn fn, std::string_view s) {
  // Case mapping can lengthen a text; the quarter leaves room for the result's length to fit in 32
  // bits.
  if (s.size() > static_cast<size_t>(INT32_MAX / 4)) throw EInvalidArgument("Text is too long to change its case");
  // The spare bytes usually save a second call: "straße" takes 7 bytes, the buffer has 23, and
  // "STRASSE" needs 7.
  String out(s.size() + 16, '\0');
  UErrorCode status = U_ZERO_ERROR;
  int32_t n = fn(tc.caseMap.get(), out.data(), static_cast<int32_t>(out.size()), s.data(),
                 static_cast<int32_t>(s.size()), &status);
  // On overflow ICU returns the full length needed, so one retry with exactly n bytes is enough.
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    out.assign(static_cast<size_t>(n), '\0');
    // ICU functions return at once when the status already holds an error, so it must be cleared
    // before the retry.
    status = U_ZERO_ERROR;
    n = fn(tc.caseMap.get(), out.data(), n, s.data(), static_cast<int32_t>(s.size()), &status);
  }
  if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING)
    throw EConvertError("The case of the text could not be changed");
  out.resize(static_cast<size_t>(n));
  return out;
}

int Collate(std::string_view a, std::string_view b, bool withCase) {
  // Identical bytes are equal in any locale, so this path needs no collator.
  if (a == b) return 0;
  ThreadCollation& tc = Current();
  if (withCase) return IcuCompare(*tc.withCase, a, b);
  // Collation alone keeps "ß" apart from "SS" on the accent level; full case folding first
  // makes them one, while accents still count. For ASCII folding changes nothing the
  // secondary strength does not already ignore.
  if (IsAsciiString(a) && IsAsciiString(b)) return IcuCompare(*tc.withoutCase, a, b);
  String fa = ApplyCaseMap(tc, ucasemap_utf8FoldCase, a);
  String fb = ApplyCaseMap(tc, ucasemap_utf8FoldCase, b);
  return IcuCompare(*tc.withoutCase, fa, fb);
}

String MapCase(std::string_view s, bool upper) {
  // Empty text returns before any collator or case map is built.
  if (s.empty()) return String();
  ThreadCollation& tc = Current();
  if (tc.asciiCaseMapping && IsAsciiString(s)) return upper ? UpperCase(s) : LowerCase(s);
  return ApplyCaseMap(tc, upper ? ucasemap_utf8ToUpper : ucasemap_utf8ToLower, s);
}

}  // namespace

int AnsiCompareStr(std::string_view a, std::string_view b) { return Collate(a, b, true); }
int AnsiCompareText(std::string_view a, std::string_view b) { return Collate(a, b, false); }
bool AnsiSameStr(std::string_view a, std::string_view b) { return Collate(a, b, true) == 0; }
bool AnsiSameText(std::string_view a, std::string_view b) { return Collate(a, b, false) == 0; }
String AnsiUpperCase(std::string_view s) { return MapCase(s, true); }
String AnsiLowerCase(std::string_view s) { return MapCase(s, false); }

int CompareStr(std::string_view a, std::string_view b) {
  int c = a.compare(b);
  // compare may return any positive or negative number; this reduces it to -1, 0 or 1.
  return (c > 0) - (c < 0);
}

int CompareText(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    // Folding upwards affects the order of the signs between "Z" and "a": "_" (95) sorts after
    // "b", which counts here as "B" (66).
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Folding keeps the byte count, so texts of different size can be rejected without reading them.
bool SameText(std::string_view a, std::string_view b) { return a.size() == b.size() && CompareText(a, b) == 0; }

// Bytes from 0x80 up stay as they are, so multi-byte UTF-8 sequences come through intact.
String UpperCase(std::string_view s) {
  String out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

String LowerCase(std::string_view s) {
  String out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

void SetCollationLocale(const String& icuLocale) {
  {
    std::lock_guard<std::mutex> lock(gLocaleMutex);
    gConfiguredLocale = icuLocale;
  }
  // Raised after the name is stored, so a thread that sees the new number also finds the new name.
  // Setting the same name again still makes each thread rebuild.
  gGeneration.fetch_add(1, std::memory_order_acq_rel);
}

String CollationLocale() { return EffectiveLocale(); }

}  // namespace ox
