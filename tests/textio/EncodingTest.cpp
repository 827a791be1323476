// Focus: the text codecs. Each encoding gives back what it was given (also across the reader's
// chunk boundaries), known byte sequences match, characters outside a code page become "?", and
// with Auto the byte-order mark picks the encoding.
#include <gtest/gtest.h>

#include "orvex/impexp/TextEncodingOx.h"
#include "orvex/platform/core/Utf8.h"

namespace ox::testing {
namespace {

using E = TExportImportEncodingOx;

std::string Bytes(const TBytes& b) { return std::string(b.begin(), b.end()); }
TBytes ToBytes(const std::string& s) { return TBytes(s.begin(), s.end()); }

TEST(TextEncoding, KnownBytes) {
  struct Case {
    E Enc;
    const char* Text;
    std::string Bytes;
  } cases[] = {
      {E::eieUTF8Ox, "Zo\u00EB", "Zo\xC3\xAB"},
      {E::eieUnicodeOx, "A\u0416", std::string("\xFF\xFE" "A\0\x16\x04", 6)},
      {E::eieBigEndianUnicodeOx, "A\U0001F600", std::string("\xFE\xFF\0A\xD8\x3D\xDE\x00", 8)},
      {E::eieANSIOx, "\u20AC\u00E9\u0416", "\x80\xE9?"},
      {E::eieAutoOx, "\u00E9", "\xE9"},  // Auto writes ANSI
      {E::eieASCIIOx, "a\u00E9", "a?"},
      // RFC 2152's own examples, with every run closed by "-".
      {E::eieUTF7Ox, "Hi Mom -\u263A-!", "Hi Mom -+Jjo--!"},
      {E::eieUTF7Ox, "A\u2262\u0391.", "A+ImIDkQ-."},
      {E::eieUTF7Ox, "1+1=2", "1+-1=2"},
      {E::eieUTF7Ox, "~\\", "+AH4AXA-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EncodingName(c.Enc) + std::string(" ") + c.Text);
    EXPECT_EQ(Bytes(EncodeText(c.Text, c.Enc)), c.Bytes);
    if (c.Enc != E::eieASCIIOx && std::string(c.Text) != "\u20AC\u00E9\u0416") {
      EXPECT_EQ(DecodeText(ToBytes(c.Bytes), c.Enc == E::eieAutoOx ? E::eieANSIOx : c.Enc), c.Text);
    }
  }
}

TEST(TextEncoding, UnicodeEncodingsRoundTripAcrossChunks) {
  // Long enough for several 64 KiB reads, with multi-byte sequences and surrogate pairs cut by
  // the chunk ends at every offset.
  std::string text;
  const char* pieces[] = {"plain ", "Zo\u00EB ", "\u0416\u0436 ", "\U0001F600", "+-~\\", "\r\n", "\t\"q\";"};
  for (int i = 0; text.size() < 300000; ++i) text += pieces[i % 7] + std::to_string(i % 13);
  for (E e : {E::eieUTF8Ox, E::eieUTF7Ox, E::eieUnicodeOx, E::eieBigEndianUnicodeOx}) {
    SCOPED_TRACE(EncodingName(e));
    EXPECT_EQ(DecodeText(EncodeText(text, e), e), text);
  }
}

TEST(TextEncoding, AnsiRoundTripsItsOwnCharacters) {
  std::string text;
  for (char32_t cp : {U'\u20AC', U'\u201A', U'\u0178', U'\u00A0', U'\u00FF', U'a', U'\u0160'}) {
    String s;
    AppendUtf8(s, cp);
    text += s;
  }
  EXPECT_EQ(DecodeText(EncodeText(text, E::eieANSIOx), E::eieANSIOx), text);
}

TEST(TextEncoding, AutoDetectsByteOrderMarks) {
  struct Case {
    std::string Bytes;
    E Detected;
  } cases[] = {
      {"\xEF\xBB\xBFZo\xC3\xAB", E::eieUTF8Ox},
      {std::string("\xFF\xFEZ\0o\0\xEB\0", 8), E::eieUnicodeOx},
      {std::string("\xFE\xFF\0Z\0o\0\xEB", 8), E::eieBigEndianUnicodeOx},
      {"Zo\xEB", E::eieANSIOx},
  };
  for (const Case& c : cases) {
    TBytesStream s(ToBytes(c.Bytes));
    TTextStreamReaderOx r(s, E::eieAutoOx);
    String out;
    while (r.ReadChunk(out)) {
    }
    EXPECT_EQ(out, "Zo\u00EB") << EncodingName(c.Detected);
    EXPECT_EQ(r.Encoding(), c.Detected);
  }
  // An explicit encoding drops its own mark too.
  EXPECT_EQ(DecodeText(ToBytes("\xEF\xBB\xBFx"), E::eieUTF8Ox), "x");
}

TEST(TextEncoding, InvalidInputBecomesReplacementCharacters) {
  EXPECT_EQ(DecodeText(ToBytes("a\xFF" "b"), E::eieUTF8Ox), "a\uFFFDb");
  EXPECT_EQ(DecodeText(ToBytes(std::string("\x3D\xD8", 2)), E::eieUnicodeOx), "\uFFFD");  // lone high surrogate
  EXPECT_EQ(DecodeText(ToBytes("a\x80"), E::eieASCIIOx), "a?");
}

}  // namespace
}  // namespace ox::testing

namespace ox::testing {
namespace {

// The reader's own validity test against the library's: every short sequence of interesting
// bytes decodes to what the library's sanitizer makes of it.
TEST(TextEncoding, Utf8ReaderAgreesWithTheLibraryOnEveryShortSequence) {
  const unsigned char bytes[] = {0x41, 0x7F, 0x80, 0xBF, 0xC0, 0xC2, 0xDF, 0xE0, 0xA0, 0xED, 0x9F,
                                 0xA0, 0xEF, 0xF0, 0x90, 0xF4, 0x8F, 0xF5, 0xFF};
  const std::size_t k = sizeof bytes;
  for (std::size_t a = 0; a < k; ++a)
    for (std::size_t b = 0; b < k; ++b)
      for (std::size_t c = 0; c < k; ++c) {
        const std::string s = {'x', static_cast<char>(bytes[a]), static_cast<char>(bytes[b]), static_cast<char>(bytes[c]),
                               'y', 'z', 'a', 'b', 'c', 'd', 'e', 'f'};
        ASSERT_EQ(DecodeText(TBytes(s.begin(), s.end()), E::eieUTF8Ox), IsValidUtf8(s) ? s : Utf8Sanitize(s)) << a << b << c;
      }
}

}  // namespace
}  // namespace ox::testing
