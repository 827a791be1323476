// Focus: the LIKE matcher: the simplification of wildcard runs, characters counted as code
// points, case folding, agreement with an independent dynamic-programming matcher on random
// patterns, and patterns that would take exponential time with naive backtracking.
#include <gtest/gtest.h>

#include <random>

#include "FilterTestSource.h"
#include "orvex/data/FilterLike.h"
#include "orvex/platform/core/Utf8.h"

namespace ox::test {
namespace {

// The textbook O(n*m) table: match[i][j] says whether the first i characters of the text match
// the first j of the pattern. Independent of the matcher's greedy walk and its shortcuts.
bool ReferenceLike(std::string_view text, std::string_view pattern) {
  std::u32string t, p;
  for (std::size_t i = 0; i < text.size();) t += NextCodePoint(text, i);
  for (std::size_t i = 0; i < pattern.size();) p += NextCodePoint(pattern, i);
  std::vector<std::vector<char>> m(t.size() + 1, std::vector<char>(p.size() + 1, 0));
  m[0][0] = 1;
  for (std::size_t j = 1; j <= p.size(); ++j) m[0][j] = p[j - 1] == U'%' && m[0][j - 1];
  for (std::size_t i = 1; i <= t.size(); ++i)
    for (std::size_t j = 1; j <= p.size(); ++j) {
      char32_t c = p[j - 1];
      if (c == U'%')
        m[i][j] = m[i][j - 1] || m[i - 1][j];
      else
        m[i][j] = m[i - 1][j - 1] && (c == U'_' || c == t[i - 1]);
    }
  return m[t.size()][p.size()];
}

TEST(FilterExpressionLikeTest, Simplification) {
  struct TCase {
    const char* in;
    const char* out;
  } cases[] = {
      {"a%%b", "a%b"}, {"a%_b", "a_%b"}, {"%_%_%", "__%"}, {"_%", "_%"},
      {"%", "%"},      {"%%%", "%"},     {"abc", "abc"},   {"a__b", "a__b"},
  };
  for (const TCase& c : cases) EXPECT_EQ(SimplifyLikePattern(c.in), c.out) << c.in;
}

TEST(FilterExpressionLikeTest, Table) {
  struct TCase {
    const char* text;
    const char* pattern;
    bool caseInsensitive;
    bool expected;
  } cases[] = {
      {"Alpha", "A%", false, true},
      {"alpha", "A%", false, false},
      {"alpha", "A%", true, true},
      {"", "", false, true},
      {"a", "", false, false},
      {"", "%", false, true},
      {"", "_", false, false},
      {"", "%_", false, false},
      {"abc", "a_c", false, true},
      {"abbc", "a_c", false, false},
      {"abc", "%b%", false, true},
      {"abc", "%B%", true, true},
      {"abc", "%c", false, true},
      {"abc", "%c_", false, false},
      {"abc", "a%c%", false, true},
      {"50%", "50%", false, true},
      {"a_b", "a_b", false, true},
      // Characters, not bytes.
      {"Ärger", "_rger", false, true},
      {"日本語", "__語", false, true},
      {"日本語", "_語", false, false},
      {"日本語", "%本%", false, true},
      {"ÄRGER", "är%", true, true},
      {"ärger", "ÄR%", true, true},
      {"ÄRGER", "är%", false, false},
      {"\u212A", "k", true, true},  // the Kelvin sign folds to k
      {"x\u212Ay", "%k%", true, true},
      // Invalid bytes count as one character each.
      {"a\xFF" "b", "a_b", false, true},
      {"a\xFF" "b", "a__b", false, false},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(LikeMatch(c.text, c.pattern, c.caseInsensitive), c.expected)
        << "'" << c.text << "' LIKE '" << c.pattern << "'" << (c.caseInsensitive ? " without case" : "");
  }
}

TEST(FilterExpressionLikeTest, AgreesWithReferenceOnRandomPatterns) {
  std::mt19937 rng(20240517);
  const char patternChars[] = "ab%_";
  const char* textChars[] = {"a", "b", "\xC3\xA4"};  // a, b and ä
  for (int round = 0; round < 20000; ++round) {
    String pattern, text;
    int pl = static_cast<int>(rng() % 8), tl = static_cast<int>(rng() % 10);
    for (int i = 0; i < pl; ++i) pattern += patternChars[rng() % 4];
    for (int i = 0; i < tl; ++i) text += textChars[rng() % 3];
    if (rng() % 4 == 0 && !pattern.empty()) pattern[rng() % pattern.size()] = 'x';
    ASSERT_EQ(LikeMatch(text, pattern), ReferenceLike(text, pattern)) << "'" << text << "' LIKE '" << pattern << "'";
    // Without case, the same as the reference on lowered texts (ASCII and ä/Ä here).
    String upper = text;
    for (char& ch : upper)
      if (ch == 'a' || ch == 'b') ch = static_cast<char>(ch - 32);
    ASSERT_EQ(LikeMatch(upper, pattern, true), ReferenceLike(text, pattern)) << "'" << upper << "' ILIKE '" << pattern << "'";
  }
}

// Exponential with backtracking over every "%": these finish at once with the greedy walk.
TEST(FilterExpressionLikeTest, PathologicalPatternsFinish) {
  const String text(10000, 'a');
  EXPECT_FALSE(LikeMatch(text, "%a%a%a%a%a%a%a%a%b"));
  EXPECT_FALSE(LikeMatch(text, "%a_a_a_a_%a%a%a%b"));
  EXPECT_FALSE(LikeMatch(text, "%A%A%A%A%A%A%A%A%B", true));
  EXPECT_TRUE(LikeMatch(text + "b", "%a%a%a%a%a%a%a%a%b"));

  // The same through a filter expression over a record.
  TFilterTestSource src({{"S", TFieldType::ftMemo}});
  const auto* rec = src.Add({TVariant(text)});
  TFilterExpression e("S LIKE '%a%a%a%a%a%a%a%a%b'", &src);
  EXPECT_FALSE(e.Accepts(rec));
  TFilterExpression e2("S NOT LIKE '%a%a%a%a%a%a%a%a%b'", &src);
  EXPECT_TRUE(e2.Accepts(rec));
}

}  // namespace
}  // namespace ox::test
