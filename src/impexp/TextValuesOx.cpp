// Value texts of the dataset text files: numbers, binary blobs and date-times (see
// TextValuesOxInt.h).
#include "orvex/impexp/TextValuesOxInt.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>

#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/Format.h"
#include "orvex/platform/core/Utf8.h"
#include "orvex/platform/db/Field.h"

namespace ox::textio {

// Turns field values into the text of dataset text files and back, and settles where a
// fixed-layout field starts. The functions keep no state and work on their arguments alone.
// Numbers go out through DoubleText or SingleText with a point, which WithDecimalSeparator then
// replaces; BytesToText and BytesFromText mirror each other for the three binary forms.
// ReadByFormat walks a format and a text side by side, moving the caller's position and filling
// the parts as it goes. Text that does not fit raises an error in the binary functions, while
// ReadByFormat returns false.
int NaturalFieldSize(const TField* f) {
  const TFieldType t = f->DataType();
  if (IsStringFieldType(t)) return f->Size();
  if (IsBlobFieldType(t) || t == TFieldType::ftBytes || t == TFieldType::ftVarBytes) return 0;
  return f->DisplayWidth();
}

bool StartsLikeFormula(std::string_view v) {
  if (v.empty()) return false;
  // The apostrophe is looked past only when something follows it: "'=1" is judged by "=", a lone
  // "'" by itself.
  const char c = v[0] == '\'' && v.size() > 1 ? v[1] : v[0];
  return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

int FixedFieldPos(const TFieldsMapItemOx& item, int end) {
  // A negative FileFieldPos means no fixed place, so the field starts at `end`. With `end` 10,
  // position 12 is returned as it is, and 8 raises the error.
  const int pos = item.FileFieldPos() >= 0 ? item.FileFieldPos() : end;
  if (pos < end)
    throw ETextFileErrorOx(Format(
        "Field '%s' has small FileFieldPos value which cause overlapping of previous values during export of fields.",
        {item.DataSetFieldName()}));
  return pos;
}

String DoubleText(double value) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  return String(buf, r.ptr);
}

String SingleText(float value) {
  char buf[64];
  // The float overload matters: widened to double first, 0.1f would come out as
  // 0.10000000149011612.
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  return String(buf, r.ptr);
}

String WithDecimalSeparator(std::string_view text, const String& from, const String& to) {
  // An empty `from` would match at each position without moving `i`, and the loop would never end.
  if (from == to || from.empty()) return String(text);
  String out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, from.size(), from) == 0) {
      out += to;
      i += from.size();
    } else {
      out += text[i++];
    }
  }
  return out;
}

namespace {

constexpr char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int B64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

[[noreturn]] void NotOfForm(std::string_view text, const char* form) {
  throw EConvertError(Format("'%s' is not valid %s", {Utf8Truncate(text, 40), form}));
}

}  // namespace

String BytesToText(const TBytes& bytes, TBinaryAsTextOx form, const String& fieldName) {
  String out;
  switch (form) {
    case TBinaryAsTextOx::btHexOx: {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out.reserve(bytes.size() * 2);
      for (Byte b : bytes) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
      }
      return out;
    }
    case TBinaryAsTextOx::btRawOx: {
      const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
      // The bytes go out unchanged, so only valid UTF-8 without a zero byte is accepted; the rest
      // would not survive as text.
      if (!IsValidUtf8(text) || text.find('\0') != std::string_view::npos)
        throw EConvertError(Format("Field '%s' holds binary data that cannot be written as text", {fieldName}));
      return String(text);
    }
    case TBinaryAsTextOx::btBase64Ox:
      break;
  }
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Three bytes make four letters of six bits each: 01 02 03 gives the values 0, 16, 8, 3, written
  // "AQID".
  for (; i + 2 < bytes.size(); i += 3) {
    const std::uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    out += kB64[v >> 18];
    out += kB64[(v >> 12) & 63];
    out += kB64[(v >> 6) & 63];
    out += kB64[v & 63];
  }
  // One or two bytes are left over: the missing ones count as zero and "=" fills the group to
  // four. The single byte 4D gives 19 and 16, so "TQ==".
  if (i < bytes.size()) {
    const bool two = i + 1 < bytes.size();
    const std::uint32_t v = (bytes[i] << 16) | (two ? bytes[i + 1] << 8 : 0);
    out += kB64[v >> 18];
    out += kB64[(v >> 12) & 63];
    out += two ? kB64[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

TBytes BytesFromText(std::string_view text, TBinaryAsTextOx form) {
  TBytes out;
  switch (form) {
    case TBinaryAsTextOx::btHexOx:
      if (text.size() % 2) NotOfForm(text, "hexadecimal data");
      out.reserve(text.size() / 2);
      for (std::size_t i = 0; i < text.size(); i += 2) {
        const int hi = HexValue(text[i]), lo = HexValue(text[i + 1]);
        if (hi < 0 || lo < 0) NotOfForm(text, "hexadecimal data");
        out.push_back(static_cast<Byte>(hi * 16 + lo));
      }
      return out;
    case TBinaryAsTextOx::btRawOx:
      return TBytes(text.begin(), text.end());
    case TBinaryAsTextOx::btBase64Ox:
      break;
  }
  if (text.size() % 4) NotOfForm(text, "base64 data");
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    int v[4];
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = text[i + static_cast<std::size_t>(k)];
      // Padding counts only in the third and fourth place of the last group; elsewhere "=" reaches
      // B64Value and is refused.
      if (c == '=' && i + 4 == text.size() && k >= 2) {
        v[k] = 0;
        ++pad;
        continue;
      }
      v[k] = B64Value(c);
      // A letter after padding is refused too, so "TQ=A" fails. The check also keeps -1 out of the
      // shifts below.
      if (v[k] < 0 || pad) NotOfForm(text, "base64 data");
    }
    const std::uint32_t w = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
    out.push_back(static_cast<Byte>(w >> 16));
    // Each "=" takes one byte off the group: "TQ==" yields 4D alone.
    if (pad < 2) out.push_back(static_cast<Byte>((w >> 8) & 0xFF));
    if (pad < 1) out.push_back(static_cast<Byte>(w & 0xFF));
  }
  return out;
}

bool ReadByFormat(std::string_view text, std::size_t& pos, const String& format, const String& dateSep,
                  const String& timeSep, TDateTimeParts& parts) {
  std::size_t f = 0;
  bool afterHour = false;
  auto lit = [&](std::string_view s) {
    if (text.compare(pos, s.size(), s) != 0) return false;
    pos += s.size();
    return true;
  };
  while (f < format.size()) {
    const char c = format[f];
    if (c == '"' || c == '\'') {
      const std::size_t end = format.find(c, f + 1);
      const std::size_t stop = end == String::npos ? format.size() : end;
      if (!lit(std::string_view(format).substr(f + 1, stop - f - 1))) return false;
      f = stop == format.size() ? stop : stop + 1;
      continue;
    }
    if (c == '/') {
      if (!lit(dateSep)) return false;
      ++f;
      continue;
    }
    if (c == ':') {
      if (!lit(timeSep)) return false;
      ++f;
      continue;
    }
    const char lc = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lc != 'y' && lc != 'm' && lc != 'd' && lc != 'h' && lc != 'n' && lc != 's' && lc != 'z') {
      if (!lit(std::string_view(&format[f], 1))) return false;
      ++f;
      continue;
    }
    std::size_t count = 0;
    while (f < format.size() && std::tolower(static_cast<unsigned char>(format[f])) == lc) {
      ++count;
      ++f;
    }
    // A field followed straight by another takes exactly its letter count of digits.
    const bool packed = f < format.size() && std::strchr("yYmMdDhHnNsSzZ", format[f]) != nullptr;
    std::size_t maxDigits = lc == 'y' ? 4 : lc == 'z' ? 3 : 2;
    // In "yyyymmdd" the year must take four digits and the month two, so 20240315 splits into
    // 2024, 03 and 15; the day comes last and may have one digit.
    if (packed) maxDigits = std::max<std::size_t>(count, lc == 'z' ? 3 : 1);
    if (lc == 'y' && count <= 2) maxDigits = packed ? 2 : 4;
    int value = 0;
    std::size_t digits = 0;
    while (pos < text.size() && digits < maxDigits && text[pos] >= '0' && text[pos] <= '9') {
      value = value * 10 + (text[pos] - '0');
      ++pos;
      ++digits;
    }
    if (digits == 0 || (packed && digits != maxDigits)) return false;
    switch (lc) {
      case 'y':
        // One or two digits count from the year 2000: "24" is 2024 and "99" is 2099.
        parts.Year = digits <= 2 ? 2000 + value : value;
        parts.HasDate = true;
        break;
      case 'm':
        // The letter m means minutes only when the last field read was the hour; separators
        // between them do not count, since they skip the line that resets the flag.
        if (afterHour) {
          parts.Minute = value;
        } else {
          parts.Month = value;
          parts.HasDate = true;
        }
        break;
      case 'd':
        parts.Day = value;
        parts.HasDate = true;
        break;
      case 'h': parts.Hour = value; break;
      case 'n': parts.Minute = value; break;
      case 's': parts.Second = value; break;
      case 'z':
        // The digits are a fraction of a second: "5" is 500 ms, "05" is 50, "005" is 5.
        parts.MSec = digits == 1 ? value * 100 : digits == 2 ? value * 10 : value;
        break;
    }
    afterHour = lc == 'h';
  }
  return true;
}

}  // namespace ox::textio
