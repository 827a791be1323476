// The edit-mask model: parsing the mask once into positions, then laying text into them,
// typing over them and reading the field's text back out.
#include "orvex/grids/EditMaskOx.h"

#include <unicode/uchar.h>

#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/Utf8.h"

namespace ox {

namespace {
// Slots are indexed by code point, not by byte, so text is decoded before a position is looked up
// in it.
std::vector<char32_t> CodePoints(const String& text) {
  std::vector<char32_t> out;
  std::size_t pos = 0;
  while (pos < text.size()) out.push_back(NextCodePoint(text, pos));
  return out;
}

String FromCodePoints(const std::vector<char32_t>& cps) {
  String out;
  for (char32_t c : cps) AppendUtf8(out, c);
  return out;
}
}  // namespace

TEditMaskOx::TEditMaskOx(const String& mask) {
  std::vector<char32_t> m = CodePoints(mask);
  // The sections after the positions: the last ";x" pairs, counted from the end, so that an
  // escaped ";" stays a literal.
  std::size_t end = m.size();
  // Scans backwards from stop for a ";" with an even number of backslashes before it. One
  // backslash escapes the ";", while two are an escaped backslash followed by a real separator.
  auto sectionStart = [&](std::size_t stop) -> std::size_t {
    for (std::size_t i = stop; i-- > 0;) {
      if (m[i] != U';') continue;
      std::size_t bs = 0;
      for (std::size_t j = i; j-- > 0 && m[j] == U'\\';) ++bs;
      if (bs % 2 == 0) return i;
    }
    return std::string::npos;
  };
  std::size_t s1 = sectionStart(end);
  if (s1 != std::string::npos) {
    std::size_t s0 = sectionStart(s1);
    // With "00/00;0;_" s0 is 5 and s1 is 7, so the blank is "_", literals are not saved and
    // positions end at 5. Any earlier ";" stays a literal position, and an empty section keeps its
    // default.
    if (s0 != std::string::npos) {
      // positions;save;blank
      if (s1 + 1 < end) blank_ = m[s1 + 1];
      if (s0 + 1 < s1) saveLiterals_ = m[s0 + 1] != U'0';
      end = s0;
    } else {
      if (s1 + 1 < end) saveLiterals_ = m[s1 + 1] != U'0';
      end = s1;
    }
  }
  // The current casing is copied into each slot as it is made, so a case mark affects the
  // positions after it and takes up none itself.
  Case cs = Case::None;
  for (std::size_t i = 0; i < end; ++i) {
    char32_t c = m[i];
    Slot s;
    s.Casing = cs;
    switch (c) {
      case U'!': trimLeading_ = true; continue;
      case U'>':
        if (i + 1 < end && m[i + 1] == U'<') {
          cs = Case::None;
          ++i;
        } else {
          cs = Case::Upper;
        }
        continue;
      case U'<': cs = Case::Lower; continue;
      case U'\\':
        // The escaped character is consumed here, so it cannot act as a mask code. A backslash at
        // the very end of the positions stands for itself.
        if (i + 1 < end) c = m[++i];
        s.Literal = true;
        s.Char = c;
        break;
      case U'0': s.Type = Kind::Digit, s.Required = true; break;
      case U'9': s.Type = Kind::Digit; break;
      case U'#': s.Type = Kind::DigitSign; break;
      case U'L': s.Type = Kind::Letter, s.Required = true; break;
      case U'l': s.Type = Kind::Letter; break;
      case U'A': s.Type = Kind::AlphaNum, s.Required = true; break;
      case U'a': s.Type = Kind::AlphaNum; break;
      case U'C': s.Type = Kind::Any, s.Required = true; break;
      case U'c': s.Type = Kind::Any; break;
      default:
        s.Literal = true;
        s.Char = c;
    }
    slots_.push_back(s);
  }
}

// Decides by character class alone. Literal slots refuse everything here because TypeAt steps past
// them before asking.
bool TEditMaskOx::Fits(const Slot& s, char32_t ch) const {
  switch (s.Type) {
    case Kind::Digit: return ch >= U'0' && ch <= U'9';
    case Kind::DigitSign: return (ch >= U'0' && ch <= U'9') || ch == U'+' || ch == U'-' || ch == U' ';
    case Kind::Letter: return u_isalpha(static_cast<UChar32>(ch));
    case Kind::AlphaNum: return u_isalnum(static_cast<UChar32>(ch));
    case Kind::Any: return ch >= 0x20 && ch != 0x7F;
    case Kind::Literal: return false;
  }
  return false;
}

String TEditMaskOx::BlankText() const {
  std::vector<char32_t> out;
  for (const Slot& s : slots_) out.push_back(s.Literal ? s.Char : blank_);
  return FromCodePoints(out);
}

// Walks the value and the slots separately. With mask "00/00" both "1234" and "12/34" give
// "12/34", since a literal slot is passed whether or not the value has it. A character that does
// not fit is used up without moving the slot, so "1a2" gives "12/__".
String TEditMaskOx::Format(const String& value) const {
  std::vector<char32_t> v = CodePoints(value);
  String text = BlankText();
  std::size_t vi = 0;
  int pos = 0;
  while (pos < Length() && vi < v.size()) {
    const Slot& s = slots_[static_cast<std::size_t>(pos)];
    if (s.Literal) {
      if (v[vi] == s.Char) ++vi;  // the value carries the literal too
      ++pos;
      continue;
    }
    int next = TypeAt(text, pos, v[vi]);
    ++vi;
    if (next >= 0) pos = next;
  }
  return text;
}

int TEditMaskOx::TypeAt(String& text, int pos, char32_t ch) const {
  std::vector<char32_t> t = CodePoints(text);
  // Text of another length cannot be matched to the slots, so typing starts from a blank text. The
  // work is done on a copy, which is written back only once the character has been accepted.
  if (static_cast<int>(t.size()) != Length()) {
    t = CodePoints(BlankText());
  }
  while (pos < Length() && slots_[static_cast<std::size_t>(pos)].Literal) {
    // Typing the literal itself steps over it.
    if (slots_[static_cast<std::size_t>(pos)].Char == ch) return pos + 1;
    ++pos;
  }
  if (pos < 0 || pos >= Length()) return -1;
  const Slot& s = slots_[static_cast<std::size_t>(pos)];
  if (!Fits(s, ch)) return -1;
  if (s.Casing == Case::Upper) ch = static_cast<char32_t>(u_toupper(static_cast<UChar32>(ch)));
  if (s.Casing == Case::Lower) ch = static_cast<char32_t>(u_tolower(static_cast<UChar32>(ch)));
  t[static_cast<std::size_t>(pos)] = ch;
  text = FromCodePoints(t);
  return pos + 1;
}

void TEditMaskOx::ClearAt(String& text, int pos) const {
  std::vector<char32_t> t = CodePoints(text);
  // Literals and text that does not match the mask's length are left as they are.
  if (pos < 0 || pos >= Length() || static_cast<int>(t.size()) != Length() || IsLiteral(pos)) return;
  t[static_cast<std::size_t>(pos)] = blank_;
  text = FromCodePoints(t);
}

bool TEditMaskOx::Complete(const String& text, int* at) const {
  std::vector<char32_t> t = CodePoints(text);
  for (int i = 0; i < Length(); ++i) {
    const Slot& s = slots_[static_cast<std::size_t>(i)];
    // A position past the end of a short text counts as empty, as does one showing the blank
    // character.
    const bool empty = i >= static_cast<int>(t.size()) || t[static_cast<std::size_t>(i)] == blank_;
    if (!s.Literal && s.Required && empty) {
      if (at) *at = i;
      return false;
    }
  }
  return true;
}

String TEditMaskOx::FieldText(const String& text) const {
  // This test has to come before Complete: an untouched field reads as empty text even when the
  // mask has required positions, where Complete would fail and throw.
  if (text == BlankText()) return String();
  if (!Complete(text)) throw EConvertError("Invalid input value. Use escape key to abandon changes");
  std::vector<char32_t> t = CodePoints(text);
  std::vector<char32_t> out;
  bool started = false;
  for (int i = 0; i < Length() && i < static_cast<int>(t.size()); ++i) {
    const Slot& s = slots_[static_cast<std::size_t>(i)];
    char32_t c = t[static_cast<std::size_t>(i)];
    if (s.Literal) {
      if (saveLiterals_) out.push_back(c);
      continue;
    }
    if (c == blank_) {
      // Saved literals do not set started, so blanks after a leading literal are still dropped.
      // With mask "!99" the text "_1" reads as "1", and without the "!" as " 1".
      if (trimLeading_ && !started) continue;
      c = U' ';
    }
    started = true;
    out.push_back(c);
  }
  return FromCodePoints(out);
}

}  // namespace ox
