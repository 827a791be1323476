// Escaping and number forms for the workbook writers (declared in WorkbookXmlInt.h). The scan
// copies runs of plain ASCII at once and decodes only what needs a decision.
#include "orvex/impexp/workbook/WorkbookXmlInt.h"

#include <charconv>
#include <cmath>

#include "orvex/platform/core/Utf8.h"

namespace ox::wbxml {

namespace {

enum class TMode { Cell, Plain, Attr };

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// "_x" + four hex digits + "_" at `pos`: what a reader would decode as an escape.
bool LooksEscaped(std::string_view t, std::size_t pos) {
  return pos + 7 <= t.size() && (t[pos + 1] == 'x' || t[pos + 1] == 'X') && IsHex(t[pos + 2]) &&
         IsHex(t[pos + 3]) && IsHex(t[pos + 4]) && IsHex(t[pos + 5]) && t[pos + 6] == '_';
}

void AppendEscapeCode(String& out, char32_t cp) {
  static const char* digits = "0123456789ABCDEF";
  out += "_x";
  for (int shift = 12; shift >= 0; shift -= 4) out += digits[(cp >> shift) & 0xF];
  out += '_';
}

// Whether the character may not appear in an XML document at all.
bool IsXmlIllegal(char32_t cp) {
  if (cp < 0x20) return cp != 0x09 && cp != 0x0A && cp != 0x0D;
  return cp == 0xFFFE || cp == 0xFFFF || (cp >= 0xD800 && cp <= 0xDFFF);
}

template <TMode mode>
void AppendEscaped(String& out, std::string_view t) {
  std::size_t run = 0;  // start of the pending run of bytes copied as they are
  std::size_t i = 0;
  const auto flush = [&](std::size_t end) {
    if (end > run) out.append(t.data() + run, end - run);
  };
  while (i < t.size()) {
    const unsigned char c = static_cast<unsigned char>(t[i]);
    if (c >= 0x20 && c < 0x80) {
      const char* rep = nullptr;
      switch (c) {
        case '&': rep = "&amp;"; break;
        case '<': rep = "&lt;"; break;
        case '>': rep = "&gt;"; break;
        case '"': if (mode == TMode::Attr) rep = "&quot;"; break;
        case '_': if (mode == TMode::Cell && LooksEscaped(t, i)) rep = "_x005F_"; break;
        default: break;
      }
      if (rep) {
        flush(i);
        out += rep;
        run = ++i;
      } else {
        ++i;
      }
      continue;
    }
    if (c < 0x20) {
      flush(i);
      if (c == '\t') out += mode == TMode::Attr ? "&#9;" : "\t";
      else if (c == '\n') out += mode == TMode::Cell ? "\n" : "&#10;";
      else if (c == '\r') out += "&#13;";
      else if (mode == TMode::Cell) AppendEscapeCode(out, c);
      else AppendUtf8(out, kReplacementChar);
      run = ++i;
      continue;
    }
    // Non-ASCII: keep valid sequences as they are, mend the rest.
    std::size_t pos = i;
    const char32_t cp = NextCodePoint(t, pos);
    const bool invalid = cp == kReplacementChar && pos - i == 1;
    if (invalid || IsXmlIllegal(cp)) {
      flush(i);
      if (!invalid && mode == TMode::Cell) AppendEscapeCode(out, cp);
      else AppendUtf8(out, kReplacementChar);
      run = pos;
    }
    i = pos;
  }
  flush(t.size());
}

}  // namespace

void AppendCellText(String& out, std::string_view text) { AppendEscaped<TMode::Cell>(out, text); }
void AppendPlainText(String& out, std::string_view text) { AppendEscaped<TMode::Plain>(out, text); }
void AppendAttr(String& out, std::string_view text) { AppendEscaped<TMode::Attr>(out, text); }

void AppendNumber(String& out, double value) {
  char buf[32];
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, res.ptr);
}

void AppendInt(String& out, std::int64_t value) {
  char buf[24];
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, res.ptr);
}

void AppendHexColor(String& out, TWbColor color) {
  static const char* digits = "0123456789ABCDEF";
  for (int shift = 20; shift >= 0; shift -= 4) out += digits[(color >> shift) & 0xF];
}

bool HasEdgeSpace(std::string_view t) {
  if (t.empty()) return false;
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  return space(t.front()) || space(t.back());
}

}  // namespace ox::wbxml
