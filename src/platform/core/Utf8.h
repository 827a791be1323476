// UTF-8 helpers for text held in ox::String: code-point counting and cutting that never splits a
// sequence, validation and repair, and conversion to and from UTF-16 (the code units of the
// text form's #nnnn character codes and of wide-text blobs).
// Invalid input never fails here: a byte that starts no valid sequence counts as one character
// and decodes as U+FFFD.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "orvex/platform/core/Types.h"

namespace ox {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// Decodes the code point at `pos` and advances `pos` past it. Overlong forms, surrogates, values
// above U+10FFFF and truncated sequences give U+FFFD and advance by one byte. At or past the end
// it returns U+FFFD without moving.
char32_t NextCodePoint(std::string_view text, std::size_t& pos);

// Appends the UTF-8 form of `cp`; surrogates and values above U+10FFFF append U+FFFD.
void AppendUtf8(String& out, char32_t cp);

// Number of code points; each invalid byte counts as one.
std::size_t Utf8Length(std::string_view text);

// The `countCp` code points starting at code point `startCp` (clamped to the text).
String Utf8Copy(std::string_view text, std::size_t startCp, std::size_t countCp);

// The first `maxCp` code points.
String Utf8Truncate(std::string_view text, std::size_t maxCp);

bool IsValidUtf8(std::string_view text);

// The text with every invalid byte replaced by U+FFFD.
String Utf8Sanitize(std::string_view text);

// Invalid bytes become U+FFFD; code points above U+FFFF become surrogate pairs.
std::u16string Utf8ToUtf16(std::string_view text);

// Surrogate pairs combine; a lone surrogate becomes U+FFFD.
String Utf16ToUtf8(std::u16string_view text);

}  // namespace ox
