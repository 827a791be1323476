// The general matcher is the greedy two-pointer wildcard walk: it remembers only the last "%"
// seen and, on a mismatch, lets that "%" take one more character. Because "_" matches exactly
// one character, this never needs the earlier "%"s again, which is what keeps patterns such as
// '%a%a%a%b' from going exponential. A pattern equal to the text always matches by this walk
// (every character, "%" and "_" included, matches itself), so it needs no separate test.

#include "orvex/data/FilterLike.h"

#include <unicode/uchar.h>

#include "orvex/platform/core/Utf8.h"

namespace ox {

namespace {

// Outside the Unicode range, so no decoded character can be mistaken for a wildcard.
constexpr char32_t kAnyRun = 0x110000;  // "%"
constexpr char32_t kAnyOne = 0x110001;  // "_"

char32_t Fold(char32_t c) { return static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT)); }

bool IsAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool AsciiEqualFolded(std::string_view text, std::string_view lowered) {
  if (text.size() != lowered.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (AsciiLower(text[i]) != lowered[i]) return false;
  return true;
}

}  // namespace

String SimplifyLikePattern(std::string_view pattern) {
  String out;
  out.reserve(pattern.size());
  std::size_t i = 0;
  while (i < pattern.size()) {
    char c = pattern[i];
    if (c != '%' && c != '_') {
      out += c;
      ++i;
      continue;
    }
    bool anyRun = false;
    std::size_t ones = 0;
    for (; i < pattern.size() && (pattern[i] == '%' || pattern[i] == '_'); ++i) {
      if (pattern[i] == '%')
        anyRun = true;
      else
        ++ones;
    }
    out.append(ones, '_');
    if (anyRun) out += '%';
  }
  return out;
}

TLikePattern::TLikePattern(std::string_view pattern, bool caseInsensitive)
    : pattern_(SimplifyLikePattern(pattern)), caseInsensitive_(caseInsensitive) {
  std::size_t pos = 0;
  bool hasOne = false, hasReplacement = false;
  while (pos < pattern_.size()) {
    std::size_t start = pos;
    char32_t c = NextCodePoint(pattern_, pos);
    if (pattern_[start] == '%') {
      program_.push_back(kAnyRun);
    } else if (pattern_[start] == '_') {
      program_.push_back(kAnyOne);
      hasOne = true;
    } else {
      if (c == kReplacementChar) hasReplacement = true;
      program_.push_back(caseInsensitive_ ? Fold(c) : c);
    }
  }

  // Simple shapes: "%" only at the ends, no "_", and a literal that byte comparison handles
  // exactly as the code-point walk would.
  std::size_t n = program_.size();
  std::size_t lead = (n > 0 && program_[0] == kAnyRun) ? 1 : 0;
  std::size_t trail = (n > lead && program_[n - 1] == kAnyRun) ? 1 : 0;
  bool innerRun = false;
  for (std::size_t k = lead; k + trail < n; ++k)
    if (program_[k] == kAnyRun) innerRun = true;
  if (n == 1 && lead == 1) {
    shape_ = TShape::lpsAll;
    return;
  }
  if (hasOne || innerRun || hasReplacement) {
    shape_ = TShape::lpsGeneral;
    return;
  }
  std::string_view lit(pattern_);
  lit = lit.substr(lead, lit.size() - lead - trail);
  asciiLiteral_ = IsAscii(lit);
  if (caseInsensitive_) {
    if (!asciiLiteral_) {
      shape_ = TShape::lpsGeneral;
      return;
    }
    for (char c : lit) literal_ += AsciiLower(c);
  } else {
    literal_.assign(lit);
  }
  if (lead && trail)
    shape_ = TShape::lpsContains;
  else if (lead)
    shape_ = TShape::lpsSuffix;
  else if (trail)
    shape_ = TShape::lpsPrefix;
  else
    shape_ = TShape::lpsExact;
}

bool TLikePattern::Matches(std::string_view text) const {
  switch (shape_) {
    case TShape::lpsAll: return true;
    case TShape::lpsGeneral: return MatchGeneral(text);
    default: break;
  }
  if (caseInsensitive_) {
    // A non-ASCII text may hold characters that fold onto ASCII letters (the Kelvin sign).
    if (!IsAscii(text)) return MatchGeneral(text);
    return MatchAsciiFolded(text);
  }
  std::string_view lit(literal_);
  switch (shape_) {
    case TShape::lpsExact: return text == lit;
    case TShape::lpsPrefix: return text.starts_with(lit);
    case TShape::lpsSuffix: return text.ends_with(lit);
    case TShape::lpsContains: return text.find(lit) != std::string_view::npos;
    default: return MatchGeneral(text);
  }
}

bool TLikePattern::MatchAsciiFolded(std::string_view text) const {
  std::string_view lit(literal_);
  switch (shape_) {
    case TShape::lpsExact: return AsciiEqualFolded(text, lit);
    case TShape::lpsPrefix: return text.size() >= lit.size() && AsciiEqualFolded(text.substr(0, lit.size()), lit);
    case TShape::lpsSuffix:
      return text.size() >= lit.size() && AsciiEqualFolded(text.substr(text.size() - lit.size()), lit);
    case TShape::lpsContains:
      if (lit.size() > text.size()) return false;
      for (std::size_t i = 0; i + lit.size() <= text.size(); ++i)
        if (AsciiEqualFolded(text.substr(i, lit.size()), lit)) return true;
      return false;
    default: return MatchGeneral(text);
  }
}

bool TLikePattern::MatchGeneral(std::string_view text) const {
  const std::size_t m = program_.size();
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::size_t p = 0, s = 0;
  std::size_t runP = kNone, runS = 0;  // the last "%" and the text position it started at
  while (s < text.size()) {
    std::size_t next = s;
    char32_t c = NextCodePoint(text, next);
    if (caseInsensitive_) c = Fold(c);
    if (p < m && program_[p] != kAnyRun && (program_[p] == kAnyOne || program_[p] == c)) {
      ++p;
      s = next;
    } else if (p < m && program_[p] == kAnyRun) {
      runP = p++;
      runS = s;
    } else if (runP != kNone) {
      // Let the last "%" absorb one more character and retry the rest from there.
      p = runP + 1;
      NextCodePoint(text, runS);
      s = runS;
    } else {
      return false;
    }
  }
  while (p < m && program_[p] == kAnyRun) ++p;
  return p == m;
}

bool LikeMatch(std::string_view text, std::string_view pattern, bool caseInsensitive) {
  return TLikePattern(pattern, caseInsensitive).Matches(text);
}

}  // namespace ox
