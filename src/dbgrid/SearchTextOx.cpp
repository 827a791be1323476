#include "orvex/dbgrid/SearchTextOx.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <unordered_map>

#include "orvex/platform/core/Utf8.h"

namespace ox {

namespace {

bool IsAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

char AsciiFold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

bool IsMark(char32_t c) {
  const int8_t t = u_charType(static_cast<UChar32>(c));
  return t == U_NON_SPACING_MARK || t == U_ENCLOSING_MARK || t == U_COMBINING_SPACING_MARK;
}

std::u32string FoldWithIcu(char32_t cp, bool caseSensitive) {
  UErrorCode err = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(err);
  icu::UnicodeString s(static_cast<UChar32>(cp));
  // Decompose, fold, decompose again: folding a decomposed letter can leave a composed one.
  if (U_SUCCESS(err)) s = nfd->normalize(s, err);
  if (!caseSensitive) {
    s.foldCase();
    if (U_SUCCESS(err)) s = nfd->normalize(s, err);
  }
  std::u32string out;
  if (U_FAILURE(err)) {
    out.push_back(cp);
    return out;
  }
  for (int32_t i = 0; i < s.length(); i = s.moveIndex32(i, 1)) out.push_back(static_cast<char32_t>(s.char32At(i)));
  return out;
}

// The folded form of one code point, appended. The ICU round trip is cached per thread: texts
// of one language reuse a few hundred code points.
void AppendFolded(char32_t cp, bool caseSensitive, std::u32string& out) {
  if (cp < 0x80) {
    out.push_back(caseSensitive ? cp : static_cast<char32_t>(AsciiFold(static_cast<char>(cp))));
    return;
  }
  thread_local std::unordered_map<char32_t, std::u32string> cache[2];
  auto& map = cache[caseSensitive ? 1 : 0];
  auto it = map.find(cp);
  if (it == map.end()) {
    if (map.size() > 65536) map.clear();
    it = map.emplace(cp, FoldWithIcu(cp, caseSensitive)).first;
  }
  out += it->second;
}

}  // namespace

bool IsSearchWordDelimiter(char32_t ch) {
  if (ch < 0x80) {
    switch (ch) {
      case ' ': case '.': case ';': case ',': case ':': case '(': case ')': case '{': case '}': case '"':
      case '\'': case '/': case '\\': case '<': case '>': case '!': case '?': case '[': case ']': case '-':
      case '+': case '*': case '=': case '\t': case '\r': case '\n':
        return true;
      default:
        return false;
    }
  }
  return u_isUWhiteSpace(static_cast<UChar32>(ch)) || u_ispunct(static_cast<UChar32>(ch));
}

// A cell's text folded: the folded code points, and for each the index of the code point of the
// original text it came from; `source` keeps the original code points for the word test.
struct TSearchTextOx::Folded {
  std::u32string units;
  std::vector<int> from;
  std::u32string source;

  void Fill(std::string_view text, bool caseSensitive) {
    units.clear();
    from.clear();
    source.clear();
    std::size_t pos = 0;
    while (pos < text.size()) {
      const char32_t cp = NextCodePoint(text, pos);
      const int index = static_cast<int>(source.size());
      source.push_back(cp);
      AppendFolded(cp, caseSensitive, units);
      from.resize(units.size(), index);
    }
  }
};

TSearchTextOx::TSearchTextOx(std::string_view text, bool caseSensitive, bool wholeWords, bool beginsWith)
    : text_(text), caseSensitive_(caseSensitive), wholeWords_(wholeWords), beginsWith_(beginsWith) {
  std::size_t pos = 0;
  while (pos < text.size()) AppendFolded(NextCodePoint(text, pos), caseSensitive, needle_);
  if (IsAscii(text))
    for (char32_t c : needle_) asciiNeedle_.push_back(static_cast<char>(c));
}

template <class Hit>
void TSearchTextOx::Scan(std::string_view cell, Hit&& hit) const {
  const std::size_t n = needle_.size();
  if (n == 0 || cell.empty()) return;
  if (!asciiNeedle_.empty() && IsAscii(cell)) {
    // Bytes are code points here, and folding keeps the length.
    const std::string_view nd = asciiNeedle_;
    const std::size_t last = cell.size() < n ? 0 : cell.size() - n + 1;
    for (std::size_t pos = 0; pos < last; ++pos) {
      if (beginsWith_ && pos > 0) return;
      std::size_t k = 0;
      if (caseSensitive_) {
        while (k < n && cell[pos + k] == nd[k]) ++k;
      } else {
        while (k < n && AsciiFold(cell[pos + k]) == nd[k]) ++k;
      }
      if (k < n) continue;
      if (wholeWords_ && ((pos > 0 && !IsSearchWordDelimiter(static_cast<unsigned char>(cell[pos - 1]))) ||
                          (pos + n < cell.size() && !IsSearchWordDelimiter(static_cast<unsigned char>(cell[pos + n])))))
        continue;  // the next try starts one on, so an overlapping whole word is still found
      if (!hit(static_cast<int>(pos), static_cast<int>(n))) return;
      pos += n - 1;
    }
    return;
  }
  thread_local Folded f;
  f.Fill(cell, caseSensitive_);
  const std::u32string& u = f.units;
  if (u.size() < n) return;
  for (std::size_t pos = 0; pos + n <= u.size(); ++pos) {
    if (beginsWith_ && f.from[pos] > 0) return;
    if (u.compare(pos, n, needle_) != 0) continue;
    const std::size_t end = pos + n;
    // Whole code points only, and never the base letter without its accent.
    if (pos > 0 && f.from[pos - 1] == f.from[pos]) continue;
    if (end < u.size() && (f.from[end] == f.from[end - 1] || IsMark(u[end]))) continue;
    if (IsMark(u[pos]) && !IsMark(needle_[0])) continue;
    const int first = f.from[pos], lastCp = f.from[end - 1];
    if (wholeWords_ && ((first > 0 && !IsSearchWordDelimiter(f.source[first - 1])) ||
                        (lastCp + 1 < static_cast<int>(f.source.size()) && !IsSearchWordDelimiter(f.source[lastCp + 1]))))
      continue;
    if (!hit(first, lastCp - first + 1)) return;
    pos = end - 1;
  }
}

bool TSearchTextOx::Matches(std::string_view cell) const {
  if (needle_.empty()) return true;
  bool found = false;
  Scan(cell, [&](int, int) {
    found = true;
    return false;
  });
  return found;
}

std::vector<TTextRangeOx> TSearchTextOx::Occurrences(std::string_view cell) const {
  std::vector<TTextRangeOx> out;
  Scan(cell, [&](int start, int length) {
    out.push_back({start, length});
    return !beginsWith_;
  });
  return out;
}

}  // namespace ox
