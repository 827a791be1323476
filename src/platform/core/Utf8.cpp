// UTF-8 decoding, cutting and UTF-16 conversion. One strict decoder (NextCodePoint) underlies
// everything, so counting, cutting and repairing always agree on where a character ends.
#include "orvex/platform/core/Utf8.h"

namespace ox {

namespace {

// Continuation bytes have the form 10xxxxxx, so only the top two bits are tested.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Byte offset of code point `cp` (or the text size when it has fewer).
std::size_t OffsetOfCodePoint(std::string_view text, std::size_t cp) {
  // Walks from the start of the text, so the cost grows with cp.
  std::size_t pos = 0;
  while (cp > 0 && pos < text.size()) {
    NextCodePoint(text, pos);
    --cp;
  }
  return pos;
}

}  // namespace

// Inside the text each call advances by at least one byte, which is what lets the loops below end.
char32_t NextCodePoint(std::string_view text, std::size_t& pos) {
  if (pos >= text.size()) return kReplacementChar;
  const auto c0 = static_cast<unsigned char>(text[pos]);
  if (c0 < 0x80) {
    ++pos;
    return c0;
  }
  std::size_t len;
  char32_t cp;
  char32_t minimum;
  if ((c0 & 0xE0) == 0xC0) {
    len = 2, cp = c0 & 0x1F, minimum = 0x80;
  } else if ((c0 & 0xF0) == 0xE0) {
    len = 3, cp = c0 & 0x0F, minimum = 0x800;
  } else if ((c0 & 0xF8) == 0xF0) {
    len = 4, cp = c0 & 0x07, minimum = 0x10000;
  } else {
    // Stray continuation bytes (0x80 to 0xBF) and bytes from 0xF8 up land here.
    ++pos;
    return kReplacementChar;
  }
  // Checked before the loop so that text[pos + i] stays inside the text.
  if (text.size() - pos < len) {
    ++pos;
    return kReplacementChar;
  }
  for (std::size_t i = 1; i < len; ++i) {
    const auto c = static_cast<unsigned char>(text[pos + i]);
    if (!IsContinuation(c)) {
      // Advancing by one lets the byte that broke the sequence be decoded for itself: E2 41 42
      // gives U+FFFD, then "A" and "B".
      ++pos;
      return kReplacementChar;
    }
    // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82 and then 0x20AC.
    cp = (cp << 6) | (c & 0x3F);
  }
  // The minimum rejects overlong forms: C0 80 would decode to 0, which is below 0x80.
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++pos;
    return kReplacementChar;
  }
  pos += len;
  return cp;
}

void AppendUtf8(String& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementChar;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    // The reverse of the decoder's shifts: 0x20AC is split into E2, 82 and AC.
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::size_t Utf8Length(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); ++count) NextCodePoint(text, pos);
  return count;
}

String Utf8Copy(std::string_view text, std::size_t startCp, std::size_t countCp) {
  const std::size_t begin = OffsetOfCodePoint(text, startCp);
  // Counts on from begin rather than from the start of the text, so the first part is not walked
  // twice. When startCp lies past the end, begin is the text size and the result is empty.
  const std::size_t end = begin + OffsetOfCodePoint(text.substr(begin), countCp);
  return String(text.substr(begin, end - begin));
}

String Utf8Truncate(std::string_view text, std::size_t maxCp) { return Utf8Copy(text, 0, maxCp); }

bool IsValidUtf8(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t before = pos;
    if (NextCodePoint(text, pos) == kReplacementChar) {
      // A genuine U+FFFD takes three bytes; an invalid byte advances by one.
      if (pos - before != 3) return false;
    }
  }
  return true;
}

String Utf8Sanitize(std::string_view text) {
  String out;
  // Only a first estimate: each invalid byte grows to the three bytes of U+FFFD.
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) AppendUtf8(out, NextCodePoint(text, pos));
  return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  // Enough in every case, because a character never needs more UTF-16 units than UTF-8 bytes.
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char32_t cp = NextCodePoint(text, pos);
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600, whose upper ten bits give D83D and lower ten bits DE00.
      const char32_t v = cp - 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

String Utf16ToUtf8(std::u16string_view text) {
  String out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    // The test of i + 1 comes before the read, so a high surrogate at the very end counts as a
    // lone one.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      // The low surrogate was used above, so the loop must step over it.
      ++i;
    } else {
      AppendUtf8(out, u);  // a lone surrogate becomes U+FFFD there
    }
  }
  return out;
}

}  // namespace ox
