// UTF-8 helpers: counting and cutting never split a sequence, invalid bytes count and repair
// one by one, and UTF-16 conversion pairs surrogates (lone ones become U+FFFD).
#include "orvex/platform/core/Utf8.h"

#include <gtest/gtest.h>

namespace ox {
namespace {

const String kMixed = "a\xD0\x96\xE4\xB8\xAD\xF0\x9F\x98\x80z";  // a Ж 中 😀 z

TEST(Utf8Test, LengthCountsCodePointsAndInvalidBytesOneEach) {
  struct Case { String text; std::size_t length; bool valid; };
  const Case cases[] = {
      {"", 0, true},
      {kMixed, 5, true},
      {"\xEF\xBF\xBD", 1, true},       // a genuine U+FFFD
      {"\xFF", 1, false},
      {"\xC0\xAF", 2, false},          // overlong "/"
      {"\xED\xA0\x80", 3, false},      // encoded surrogate
      {"\xF4\x90\x80\x80", 4, false},  // above U+10FFFF
      {"\xE4\xB8", 2, false},          // truncated
      {"a\x80" "b", 3, false},         // stray continuation
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8Length(c.text), c.length) << c.text;
    EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.text;
  }
}

TEST(Utf8Test, CopyAndTruncateKeepSequencesWhole) {
  EXPECT_EQ(Utf8Copy(kMixed, 1, 2), "\xD0\x96\xE4\xB8\xAD");
  EXPECT_EQ(Utf8Copy(kMixed, 3, 100), "\xF0\x9F\x98\x80z");
  EXPECT_EQ(Utf8Copy(kMixed, 9, 1), "");
  EXPECT_EQ(Utf8Truncate(kMixed, 4), "a\xD0\x96\xE4\xB8\xAD\xF0\x9F\x98\x80");
  EXPECT_EQ(Utf8Truncate(kMixed, 0), "");
  // An invalid byte is one character, so cutting after it keeps the next sequence intact.
  EXPECT_EQ(Utf8Truncate("\xFF\xD0\x96", 2), "\xFF\xD0\x96");
  EXPECT_EQ(Utf8Truncate("\xFF\xD0\x96", 1), "\xFF");
}

TEST(Utf8Test, SanitizeReplacesEachInvalidByte) {
  EXPECT_EQ(Utf8Sanitize(kMixed), kMixed);
  EXPECT_EQ(Utf8Sanitize("a\xFF" "b\xE4\xB8"), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_TRUE(IsValidUtf8(Utf8Sanitize("\xC0\xAF\xED\xA0\x80")));
}

TEST(Utf8Test, Utf16RoundTripAndSurrogates) {
  const std::u16string wide = Utf8ToUtf16(kMixed);
  EXPECT_EQ(wide, (std::u16string{u'a', 0x0416, 0x4E2D, 0xD83D, 0xDE00, u'z'}));
  EXPECT_EQ(Utf16ToUtf8(wide), kMixed);
  EXPECT_EQ(Utf16ToUtf8(std::u16string{0xD83D, u'x'}), "\xEF\xBF\xBDx");  // lone high
  EXPECT_EQ(Utf16ToUtf8(std::u16string{0xDE00}), "\xEF\xBF\xBD");         // lone low
  EXPECT_EQ(Utf8ToUtf16("\xFF"), std::u16string(1, char16_t{0xFFFD}));
}

TEST(Utf8Test, NextCodePointAndAppend) {
  std::size_t pos = 0;
  EXPECT_EQ(NextCodePoint(kMixed, pos), U'a');
  EXPECT_EQ(NextCodePoint(kMixed, pos), U'\u0416');
  EXPECT_EQ(pos, 3u);
  pos = kMixed.size();
  EXPECT_EQ(NextCodePoint(kMixed, pos), kReplacementChar);
  EXPECT_EQ(pos, kMixed.size());  // at the end it does not move

  String out;
  for (char32_t cp : {U'a', U'\u0416', U'\u4E2D', U'\U0001F600', U'z'}) AppendUtf8(out, cp);
  EXPECT_EQ(out, kMixed);
  out.clear();
  AppendUtf8(out, 0xD800);
  AppendUtf8(out, 0x110000);
  EXPECT_EQ(out, "\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
}  // namespace ox
