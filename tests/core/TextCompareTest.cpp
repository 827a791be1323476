// Locale collation and case mapping (the Ansi* functions) and the ordinal ASCII helpers: German
// sharp s, accents, case order, Turkish dotted i, per-thread collators, and ASCII comparisons
// checked against collators built straight from ICU.
#include "orvex/platform/core/TextCompare.h"

#include <gtest/gtest.h>
#include <unicode/coll.h>
#include <unicode/locid.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <thread>

namespace ox {
namespace {

class TextCompareTest : public ::testing::Test {
 protected:
  void SetUp() override { SetCollationLocale("de_DE"); }
  void TearDown() override { SetCollationLocale(""); }
};

struct CollationCase {
  const char* a;
  const char* b;
  int withCase;     // sign of AnsiCompareStr(a, b)
  int withoutCase;  // sign of AnsiCompareText(a, b)
};

TEST_F(TextCompareTest, LocaleCollationWithAndWithoutCase) {
  const CollationCase cases[] = {
      {"Straße", "STRASSE", 1, 0},  // sharp s is "ss" apart from case
      {"Straße", "Strasse", 1, 0},
      {"STRASSE", "strasse", 1, 0},
      {"e", "é", -1, -1},
      {"é", "f", -1, -1},
      {"résumé", "RESUME", 1, 1},  // accents still count without case
      {"resume", "RESUME", -1, 0},
      {"a", "B", -1, -1},
      {"A", "b", -1, -1},
      {"a", "A", -1, 0},  // lower case first
      {"", "a", -1, -1},
      {"abc", "abc", 0, 0},
      {"Zebra", "apple", 1, 1},
      {"naïve", "naive", 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(AnsiCompareStr(c.a, c.b), c.withCase);
    EXPECT_EQ(AnsiCompareStr(c.b, c.a), -c.withCase);
    EXPECT_EQ(AnsiCompareText(c.a, c.b), c.withoutCase);
    EXPECT_EQ(AnsiSameStr(c.a, c.b), c.withCase == 0);
    EXPECT_EQ(AnsiSameText(c.a, c.b), c.withoutCase == 0);
  }
}

TEST_F(TextCompareTest, InvalidUtf8IsComparedWithoutFailing) {
  const std::string bad = "a\xC3";  // truncated sequence
  EXPECT_NE(AnsiCompareStr(bad, "a"), 0);
  EXPECT_EQ(AnsiCompareStr(bad, bad), 0);
  EXPECT_EQ(AnsiUpperCase(bad).substr(0, 1), "A");
}

TEST_F(TextCompareTest, LocaleCaseMapping) {
  EXPECT_EQ(AnsiUpperCase("straße"), "STRASSE");
  EXPECT_EQ(AnsiUpperCase("àéîõü"), "ÀÉÎÕÜ");
  EXPECT_EQ(AnsiLowerCase("ÀÉÎÕÜ Abc"), "àéîõü abc");
  EXPECT_EQ(AnsiUpperCase(""), "");
  EXPECT_EQ(AnsiUpperCase("mixed 123 Text"), "MIXED 123 TEXT");

  SetCollationLocale("tr_TR");
  EXPECT_EQ(AnsiUpperCase("i"), "İ");
  EXPECT_EQ(AnsiLowerCase("I"), "ı");
  SetCollationLocale("en_US");
  EXPECT_EQ(AnsiUpperCase("i"), "I");
  EXPECT_EQ(AnsiLowerCase("I"), "i");
}

TEST_F(TextCompareTest, OrdinalAndAsciiHelpers) {
  EXPECT_EQ(CompareStr("B", "a"), -1);
  EXPECT_EQ(CompareStr("a", "é"), -1);  // bytes, so code point order
  EXPECT_EQ(CompareStr("ab", "a"), 1);
  EXPECT_EQ(CompareStr("", ""), 0);

  EXPECT_EQ(CompareText("abc", "ABC"), 0);
  EXPECT_EQ(CompareText("_", "a"), 1);  // folded to "A", which is below "_"
  EXPECT_EQ(CompareText("a", "AB"), -1);
  EXPECT_TRUE(SameText("Name", "NAME"));
  EXPECT_FALSE(SameText("é", "É"));  // ASCII folding only
  EXPECT_FALSE(SameText("Name", "Names"));

  EXPECT_EQ(UpperCase("straße"), "STRAßE");
  EXPECT_EQ(LowerCase("ÀB"), "Àb");
}

TEST_F(TextCompareTest, LocaleComesFromTheEnvironment) {
  struct Saved {
    const char* name;
    std::optional<std::string> value;
  } saved[] = {{"LC_ALL", {}}, {"LC_COLLATE", {}}, {"LANG", {}}};
  for (auto& s : saved)
    if (const char* v = std::getenv(s.name)) s.value = v;

  SetCollationLocale("");
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_COLLATE");
  const struct {
    const char* lang;
    const char* expected;
  } cases[] = {{"C", "en_US"}, {"POSIX", "en_US"}, {"C.UTF-8", "en_US"}, {"sv_SE.UTF-8", "sv_SE"}, {"de_DE@euro", "de_DE"}};
  for (const auto& c : cases) {
    ::setenv("LANG", c.lang, 1);
    EXPECT_EQ(CollationLocale(), c.expected) << c.lang;
  }
  ::setenv("LC_COLLATE", "fr_FR.UTF-8", 1);
  EXPECT_EQ(CollationLocale(), "fr_FR");
  ::setenv("LC_ALL", "da_DK", 1);
  EXPECT_EQ(CollationLocale(), "da_DK");

  for (auto& s : saved) {
    if (s.value)
      ::setenv(s.name, s.value->c_str(), 1);
    else
      ::unsetenv(s.name);
  }
}

// Swedish sorts "ä" after "z"; a second thread must see the locale chosen here.
TEST_F(TextCompareTest, EachThreadFollowsTheChosenLocale) {
  SetCollationLocale("sv_SE");
  int inThread = 0;
  std::thread t([&] { inThread = AnsiCompareStr("ä", "z"); });
  t.join();
  EXPECT_EQ(inThread, 1);
  EXPECT_EQ(AnsiCompareStr("ä", "z"), 1);
  SetCollationLocale("de_DE");
  std::thread t2([&] { inThread = AnsiCompareStr("ä", "z"); });
  t2.join();
  EXPECT_EQ(inThread, -1);
}

// Against collators built directly from ICU, on every pair of single characters and on random
// strings over all 128 ASCII codes (ASCII skips the case folding that comparing without case
// does for other text). The locales include ASCII contractions (Czech "ch"), upper case first
// (Danish) and French accent order.
TEST_F(TextCompareTest, AsciiMatchesIcuCollators) {
  const char* locales[] = {"en_US", "de_DE", "sv_SE", "cs_CZ", "da_DK", "fr_CA", "ja_JP", "es_ES"};
  std::mt19937 rng(20240611);
  for (const char* loc : locales) {
    SCOPED_TRACE(loc);
    SetCollationLocale(loc);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> tert(icu::Collator::createInstance(icu::Locale(loc), status));
    ASSERT_TRUE(U_SUCCESS(status));
    tert->setStrength(icu::Collator::TERTIARY);
    std::unique_ptr<icu::Collator> sec(tert->clone());
    sec->setStrength(icu::Collator::SECONDARY);
    auto icu = [&](icu::Collator& c, const std::string& a, const std::string& b) {
      UErrorCode st = U_ZERO_ERROR;
      UCollationResult r = c.compareUTF8(a, b, st);
      return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
    };
    int mismatches = 0;
    auto check = [&](const std::string& a, const std::string& b) {
      if (mismatches > 5) return;
      if (AnsiCompareStr(a, b) != icu(*tert, a, b) || AnsiCompareText(a, b) != icu(*sec, a, b)) {
        ++mismatches;
        ADD_FAILURE() << "mismatch for \"" << a << "\" / \"" << b << "\"";
      }
    };
    for (int x = 0; x < 128; ++x)
      for (int y = 0; y < 128; ++y) check(std::string(1, char(x)), std::string(1, char(y)));
    // Mostly letters and digits so that many pairs share long prefixes and differ late.
    const std::string common = "aAbBcChHsSzZ09 -_.,'";
    auto randomString = [&] {
      std::string s(rng() % 7, ' ');
      for (char& ch : s) ch = (rng() % 4 == 0) ? char(rng() % 128) : common[rng() % common.size()];
      return s;
    };
    for (int i = 0; i < 20000; ++i) {
      std::string a = randomString();
      std::string b = rng() % 3 == 0 ? a : randomString();
      if (!b.empty() && rng() % 2) b[rng() % b.size()] = common[rng() % common.size()];
      check(a, b);
    }
  }
}

}  // namespace
}  // namespace ox
