// The LIKE matcher of filter expressions, kept apart so the search panel and the pivot engine can
// match the same way: "%" stands for any run of characters and "_" for exactly one, counted in
// code points. Patterns compile once; matching never backtracks more than one wildcard, so it
// runs in time proportional to pattern x text at worst, and the common shapes (exact, prefix,
// suffix, contains) are plain byte searches.
#pragma once
#include <string_view>
#include <vector>

#include "orvex/platform/core/Types.h"

namespace ox {

// The pattern with its wildcard runs put into one form: every run of "%" and "_" becomes its
// "_"s followed by a single "%" when the run held one ("%%" -> "%", "%_" -> "_%"). Both forms
// match the same texts.
String SimplifyLikePattern(std::string_view pattern);

class TLikePattern {
 public:
  // An empty pattern matches only the empty text.
  TLikePattern() = default;
  // Without case, letters compare by their simple Unicode case folding ("Ä" matches "ä").
  explicit TLikePattern(std::string_view pattern, bool caseInsensitive = false);

  bool Matches(std::string_view text) const;

  // The simplified pattern.
  const String& Pattern() const { return pattern_; }
  bool CaseInsensitive() const { return caseInsensitive_; }

 private:
  enum class TShape { lpsExact, lpsPrefix, lpsSuffix, lpsContains, lpsAll, lpsGeneral };

  bool MatchGeneral(std::string_view text) const;
  bool MatchAsciiFolded(std::string_view text) const;

  String pattern_;
  bool caseInsensitive_ = false;
  TShape shape_ = TShape::lpsExact;
  // The literal of the simple shapes: exact bytes with case, ASCII-lowered bytes without.
  String literal_;
  // The simple shapes without case may use byte folding only while the literal is ASCII.
  bool asciiLiteral_ = true;
  // The general form: code points (folded without case), with kAnyRun and kAnyOne as wildcards.
  std::vector<char32_t> program_;
};

// One-off match; compiles the pattern each call.
bool LikeMatch(std::string_view text, std::string_view pattern, bool caseInsensitive = false);

}  // namespace ox
