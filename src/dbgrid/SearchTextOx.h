// The search panel's text test: whether a cell's text holds the search text, and where.
//
// Matching compares case-folded, canonically decomposed code points (ICU), so "STRASSE" finds
// "Straße", "é" finds both the precomposed and the decomposed form, and a match never splits a
// code point that folds to several ("ß") nor stops before a combining accent. Occurrences are
// reported in code points of the cell's own text, which is what drawing needs: positions on an
// upper-cased copy would drift wherever case mapping changes the length.
//
// Thread-safe: a prepared TSearchTextOx is only read by its tests.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "orvex/platform/core/Types.h"

namespace ox {

// A run of code points of a text.
struct TTextRangeOx {
  int Start = 0;
  int Length = 0;
  bool operator==(const TTextRangeOx&) const = default;
};

// The characters that end a word for the whole-word test: white space, punctuation and the
// symbols + < = > of the written list.
bool IsSearchWordDelimiter(char32_t ch);

class TSearchTextOx {
 public:
  TSearchTextOx() = default;
  TSearchTextOx(std::string_view text, bool caseSensitive, bool wholeWords, bool beginsWith);

  const String& Text() const { return text_; }
  bool Empty() const { return needle_.empty(); }
  bool CaseSensitive() const { return caseSensitive_; }
  bool WholeWords() const { return wholeWords_; }
  bool BeginsWith() const { return beginsWith_; }

  // The cell test: an empty search text accepts every cell, an empty cell no non-empty text;
  // with BeginsWith only an occurrence at the start counts.
  bool Matches(std::string_view cell) const;
  // Every occurrence, left to right, not overlapping (empty for an empty search text). With
  // BeginsWith only the one at the start.
  std::vector<TTextRangeOx> Occurrences(std::string_view cell) const;

 private:
  struct Folded;
  // Calls `hit(start, length)` in code points for each occurrence until it returns false.
  template <class Hit>
  void Scan(std::string_view cell, Hit&& hit) const;

  String text_;
  std::u32string needle_;  // folded
  std::string asciiNeedle_;  // the folded needle when it is ASCII (fast path), else empty
  bool caseSensitive_ = false;
  bool wholeWords_ = false;
  bool beginsWith_ = false;
};

}  // namespace ox
