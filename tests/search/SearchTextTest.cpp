// The search panel's text test as tables: the three modes, the word delimiters, case folding
// that changes lengths, canonical equivalence of accents, and the occurrence ranges drawing uses.
#include <gtest/gtest.h>

#include "orvex/dbgrid/SearchTextOx.h"

namespace ox {
namespace {

struct CellCase {
  const char* text;
  const char* cell;
  bool caseSensitive, wholeWords, beginsWith;
  bool expect;
};

TEST(SearchText, CellTestModes) {
  const CellCase cases[] = {
      {"", "anything", false, false, false, true},
      {"", "", false, false, false, true},
      {"a", "", false, false, false, false},
      {"ABC", "xabcx", false, false, false, true},
      {"ABC", "xabcx", true, false, false, false},
      {"abc", "xabcx", true, false, false, true},
      {"ab", "ab,cd", false, true, false, true},
      {"ab", "abc", false, true, false, false},
      {"ab", "x ab", false, true, false, true},
      {"ab", "cab", false, true, false, false},
      {"an", "anchor", false, false, true, true},
      {"an", "banana", false, false, true, false},
      {"AN", "anchor", false, false, true, true},
      // the first whole word must be at the start
      {"ab", "abc ab", false, true, true, false},
      // the mended resume: an overlapping whole-word match after a miss
      {"a a", "ba a a", false, true, false, true},
      {"xyz", "xy", false, false, false, false},
  };
  for (const CellCase& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in " + c.cell);
    TSearchTextOx s(c.text, c.caseSensitive, c.wholeWords, c.beginsWith);
    EXPECT_EQ(s.Matches(c.cell), c.expect);
  }
}

TEST(SearchText, WordDelimiters) {
  for (char32_t ch : std::u32string_view(U" .;,:(){}\"'/\\<>!?[]-+*=\t"))
    EXPECT_TRUE(IsSearchWordDelimiter(ch)) << static_cast<int>(ch);
  for (char32_t ch : std::u32string_view(U"aZ09_\u00e9\u6442\u61ad\u7298\u4e2d"))
    EXPECT_FALSE(IsSearchWordDelimiter(ch)) << static_cast<int>(ch);
  // Unicode punctuation and white space beyond ASCII
  for (char32_t ch : std::u32string_view(U"\u3001\u3002\u00a0\u2014\u00bf"))
    EXPECT_TRUE(IsSearchWordDelimiter(ch)) << static_cast<int>(ch);
  // every listed delimiter splits words in the whole-word test
  for (const char* cell : {"ab cd", "ab.cd", "ab;cd", "ab(cd", "ab\"cd", "ab/cd", "ab\\cd", "ab=cd", "ab\tcd"}) {
    SCOPED_TRACE(cell);
    EXPECT_TRUE(TSearchTextOx("cd", false, true, false).Matches(cell));
  }
  EXPECT_FALSE(TSearchTextOx("cd", false, true, false).Matches("ab_cd"));
}

struct RangeCase {
  const char* text;
  const char* cell;
  bool caseSensitive, wholeWords, beginsWith;
  std::vector<TTextRangeOx> expect;
};

TEST(SearchText, OccurrenceRangesInCodePointsOfTheCell) {
  const RangeCase cases[] = {
      {"ab", "abXaBxAB", false, false, false, {{0, 2}, {3, 2}, {6, 2}}},
      {"aa", "aaaa", false, false, false, {{0, 2}, {2, 2}}},
      {"ab", "abab", false, false, true, {{0, 2}}},
      {"", "abc", false, false, false, {}},
      // ß folds to ss: STRASSE finds all of Straße, and the range after it is not shifted
      {"STRASSE", "Straße Straße", false, false, false, {{0, 6}, {7, 6}}},
      {"ss", "aßb", false, false, false, {{1, 1}}},
      {"s", "aßb", false, false, false, {}},  // half of ß is no hit
      {"SS", "aßb", true, false, false, {}},
      {"ße", "STRASSE", false, false, false, {{4, 3}}},
      // accents: precomposed and decomposed forms are one text; a base letter alone never ends
      // before its accent
      {"é", "caf\u00e9 cafe\u0301", false, false, false, {{3, 1}, {8, 2}}},
      {"e", "caf\u00e9 cafe\u0301 e", false, false, false, {{11, 1}}},
      {"É", "\u00e9t\u00e9", false, false, false, {{0, 1}, {2, 1}}},
      {"É", "\u00e9t\u00e9", true, false, false, {}},
      // CJK: ideographs are letters, so 摂 does not end a word; 、 does
      {"取", "摂取", false, false, false, {{1, 1}}},
      {"取", "摂取", false, true, false, {}},
      {"大阪", "東京、大阪", false, true, false, {{3, 2}}},
      {"ΣΑΣ", "σας", false, false, false, {{0, 3}}},
      {"x", "ﬁx", false, false, false, {{1, 1}}},
      {"fi", "ﬁx", false, false, false, {{0, 1}}},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in " + c.cell);
    TSearchTextOx s(c.text, c.caseSensitive, c.wholeWords, c.beginsWith);
    EXPECT_EQ(s.Occurrences(c.cell), c.expect);
    EXPECT_EQ(s.Matches(c.cell), !c.expect.empty() || s.Empty());
  }
}

}  // namespace
}  // namespace ox
