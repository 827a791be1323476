// The text form of component streams: a recursive-descent parser from text to a TStreamObject
// tree, or straight into the binary form for ObjectTextToBinary, and the writer back. Both
// follow the form users know from form files; errors name the 1-based line. The binary side is
// ComponentReader.cpp / ComponentWriter.cpp; ComponentStream.cpp converts binary to text.
#include "orvex/platform/core/ComponentStream.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <typeinfo>

#include <sys/mman.h>
#include <unistd.h>

#include "orvex/platform/core/DateUtils.h"
#include "orvex/platform/core/FormatSettings.h"
#include "orvex/platform/core/NumberFormat.h"
#include "orvex/platform/core/Utf8.h"

namespace ox {

namespace {

constexpr std::size_t kStringChunk = 64;  // characters per piece of a continued string
constexpr std::size_t kBinaryLine = 32;   // bytes per line of a binary value

bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Parser

// Streaming met a property after a nested object; the conversion starts again through the tree.
struct TNeedsTree {};

TStreamScalar IntegerScalar(std::int64_t i) {
  TStreamScalar s;
  s.Type = SmallestIntType(i);
  s.Integer = i;
  return s;
}

TStreamScalar FloatScalar(TValueType type, double d) {
  TStreamScalar s;
  s.Type = type;
  s.Float = d;
  return s;
}

TStreamScalar CurrencyScalar(TCurrency c) {
  TStreamScalar s;
  s.Type = TValueType::vaCurrency;
  s.Currency = c;
  return s;
}

class TTextParser {
 public:
  explicit TTextParser(std::string_view text) : src_(text) {
    if (src_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
  }
  // Parses on from `pos`, which stands on `line`.
  TTextParser(std::string_view text, std::size_t pos, int line) : src_(text), pos_(pos), line_(line) {}

  // The property whose list StreamRoot leaves in the text (see TTextListReader).
  struct TDeferral {
    const String* ClassName = nullptr;
    const String* PropName = nullptr;
    bool Taken = false;
    std::size_t Start = 0;  // the list's "("
    std::size_t End = 0;    // just past its ")"
    int Line = 1;
  };
  void Defer(TDeferral* deferral) { deferral_ = deferral; }

  // The parts of a list left in the text, as ETextListUnread wherever the binary form's reader
  // would see anything but lists and values without parts.
  void ListBegin(int depth) {
    SkipBlanks();
    if (Peek() != '(') throw ETextListUnread();
    CheckNesting(depth);
    ++pos_;
  }
  bool AtListEnd() {
    SkipBlanks();
    if (AtEnd()) throw ETextListUnread();
    return Peek() == ')';
  }
  void ListEnd() {
    if (!AtListEnd()) throw ETextListUnread();
    ++pos_;
  }
  // A value without parts as the binary form would carry it; `text` and `binary` hold what its
  // view points to.
  void Scalar(TStreamScalar& out, String& text, TStreamValue& binary) {
    SkipBlanks();
    out = TStreamScalar();
    const char c = Peek();
    if (c == '\'' || c == '#') {
      text = ParseStringText();
      out.Type = CanonicalStringType(text);
      out.Bytes = text;
      return;
    }
    if (IsDigit(c) || c == '-' || c == '$') {
      out = ScanNumber();
      if (out.Type == TValueType::vaSingle) out.Float = static_cast<float>(out.Float);
      return;
    }
    if (c == '{') {
      binary = ParseBinary();
      out.Type = TValueType::vaBinary;
      out.Bytes = std::string_view(reinterpret_cast<const char*>(binary.Binary.data()), binary.Binary.size());
      return;
    }
    if (IsIdentStart(c)) {
      const std::string_view id = ScanIdent(true);
      if (SameWord(id, "Null")) return void(out.Type = TValueType::vaNull);
      if (SameWord(id, "True")) return void(out.Type = TValueType::vaTrue);
      if (SameWord(id, "False")) return void(out.Type = TValueType::vaFalse);
      if (SameWord(id, "nil")) return void(out.Type = TValueType::vaNil);
    }
    throw ETextListUnread();
  }

  TStreamObject ParseRoot() { return ParseObject(1); }
  std::size_t Consumed() const { return pos_; }

  // The binary form of the root object through `writer`, signature first, without building the
  // tree: values go out as they are parsed. Raises TNeedsTree when a property follows a nested
  // object, which only the tree can put back in the binary order.
  void StreamRoot(TWriter& writer) {
    writer.WriteSignature();
    StreamObject(writer, 1);
  }

 private:
  [[noreturn]] void Fail(const String& what) const {
    throw EParserError("Line " + std::to_string(line_) + ": " + what);
  }

  bool AtEnd() const { return pos_ >= src_.size(); }
  char Peek() const { return AtEnd() ? '\0' : src_[pos_]; }

  // Skips blanks and line ends, counting lines (CR LF, LF and a lone CR each end one).
  void SkipBlanks() {
    // Indentation comes in runs of blanks: eight at a time while they last.
    constexpr std::uint64_t kEightBlanks = 0x2020202020202020ull;
    for (;;) {
      while (pos_ + 8 <= src_.size()) {
        std::uint64_t word;
        std::memcpy(&word, src_.data() + pos_, 8);
        if (word != kEightBlanks) break;
        pos_ += 8;
      }
      const char c = Peek();
      if (c == '\n') {
        ++pos_, ++line_;
      } else if (c == ' ' || c == '\t') {
        ++pos_;
      } else if (c == '\r') {
        ++pos_, ++line_;
        if (Peek() == '\n') ++pos_;
      } else {
        return;
      }
    }
  }

  // Reads a (dotted) identifier at the position, or returns empty without moving.
  std::string_view ScanIdent(bool dotted) {
    const std::size_t start = pos_;
    if (!IsIdentStart(Peek())) return {};
    for (;;) {
      while (IsIdentChar(Peek())) ++pos_;
      if (dotted && Peek() == '.' && pos_ + 1 < src_.size() && IsIdentStart(src_[pos_ + 1])) {
        ++pos_;
        continue;
      }
      break;
    }
    return src_.substr(start, pos_ - start);
  }

  String ExpectIdent(bool dotted, const char* what) {
    SkipBlanks();
    const std::string_view id = ScanIdent(dotted);
    if (id.empty()) Fail(String(what) + " expected");
    return String(id);
  }

  // The next non-blank character after the position, without moving.
  char PeekAfterBlanks() const {
    std::size_t p = pos_;
    while (p < src_.size() && (src_[p] == ' ' || src_[p] == '\t' || src_[p] == '\r' || src_[p] == '\n')) ++p;
    return p < src_.size() ? src_[p] : '\0';
  }

  void CheckNesting(int depth) const {
    if (depth > kMaxStreamNesting) Fail("Nesting too deep");
  }

  // A keyword is a word not followed by "=", so properties may share its name.
  bool AtKeyword(std::string_view word) {
    const std::size_t save = pos_;
    const std::string_view id = ScanIdent(true);
    const bool hit = SameWord(id, word) && PeekAfterBlanks() != '=';
    if (!hit) pos_ = save;
    return hit;
  }

  bool AtObjectKeyword() {
    const std::size_t save = pos_;
    const std::string_view id = ScanIdent(true);
    const bool hit = (SameWord(id, "object") || SameWord(id, "inherited") || SameWord(id, "inline")) &&
                     PeekAfterBlanks() != '=';
    pos_ = save;
    return hit;
  }

  TStreamObject ParseObject(int depth) {
    SkipBlanks();
    CheckNesting(depth);
    TStreamObject object;
    ParseObjectHeader(object);
    for (;;) {
      SkipBlanks();
      if (AtEnd()) Fail("'end' expected");
      if (AtKeyword("end")) break;
      if (AtObjectKeyword()) {
        object.Children.push_back(ParseObject(depth + 1));
        continue;
      }
      ParseProperty(object.Properties, depth);
    }
    return object;
  }

  // The header of an object block: its keyword, then "Name: TClass" or "TClass".
  void ParseObjectHeader(TStreamObject& object) {
    const std::string_view kw = ScanIdent(false);
    if (SameWord(kw, "inherited"))
      object.Inherited = true;
    else if (SameWord(kw, "inline"))
      object.Inline = true;
    else if (!SameWord(kw, "object"))
      Fail("'object' expected");
    const String first = ExpectIdent(false, "Identifier");
    SkipBlanks();
    if (Peek() == ':') {
      ++pos_;
      object.Name = first;
      object.ClassName = ExpectIdent(false, "Class name");
    } else {
      object.ClassName = first;
    }
  }

  void StreamObject(TWriter& writer, int depth) {
    SkipBlanks();
    CheckNesting(depth);
    TStreamObject header;
    ParseObjectHeader(header);
    writer.BeginObjectBlock(header.ClassName, header.Name, header.Inherited, header.Inline);
    bool inChildren = false;
    for (;;) {
      SkipBlanks();
      if (AtEnd()) Fail("'end' expected");
      if (AtKeyword("end")) break;
      if (AtObjectKeyword()) {
        if (!inChildren) writer.EndObjectProperties();
        inChildren = true;
        StreamObject(writer, depth + 1);
        continue;
      }
      if (inChildren) throw TNeedsTree();
      String name = ExpectIdent(true, "Property name");
      SkipBlanks();
      if (Peek() != '=') Fail("'=' expected");
      ++pos_;
      writer.WritePropName(name);
      if (deferral_ && !deferral_->Taken && depth == 2 && name == *deferral_->PropName &&
          SameWord(header.ClassName, *deferral_->ClassName) && PeekAfterBlanks() == '(') {
        SkipBlanks();
        deferral_->Taken = true;
        deferral_->Start = pos_;
        deferral_->Line = line_;
        SkipList();
        deferral_->End = pos_;
        writer.WriteListBegin();
        writer.WriteListEnd();
        continue;
      }
      StreamValue(writer, depth);
    }
    if (!inChildren) writer.EndObjectProperties();
    writer.EndObjectBlock();
  }

  // Lists go out item by item, as long lists of records are what this is for; other values are
  // parsed whole.
  void StreamValue(TWriter& writer, int depth) {
    SkipBlanks();
    if (AtEnd()) Fail("Property value expected");
    const char c = Peek();
    if (c == '\'' || c == '#') {
      writer.WriteString(ParseStringText());
      return;
    }
    if (IsDigit(c) || c == '-' || c == '$') {
      const TStreamScalar n = ScanNumber();
      switch (n.Type) {
        case TValueType::vaExtended: writer.WriteFloat(n.Float); break;
        case TValueType::vaDate: writer.WriteDate(n.Float); break;
        case TValueType::vaSingle: writer.WriteSingle(static_cast<float>(n.Float)); break;
        case TValueType::vaCurrency: writer.WriteCurrency(n.Currency); break;
        default: writer.WriteInteger(n.Integer); break;
      }
      return;
    }
    if (IsIdentStart(c)) {
      // The words a record's values are made of go out without a value object in between.
      const std::size_t save = pos_;
      const std::string_view id = ScanIdent(true);
      if (SameWord(id, "Null")) return writer.WriteNull();
      if (SameWord(id, "True")) return writer.WriteBoolean(true);
      if (SameWord(id, "False")) return writer.WriteBoolean(false);
      if (SameWord(id, "nil")) return writer.WriteNil();
      pos_ = save;
    }
    if (c != '(') {
      writer.WriteValue(ParseValue(depth));
      return;
    }
    CheckNesting(depth + 1);
    ++pos_;
    writer.WriteListBegin();
    for (;;) {
      SkipBlanks();
      if (AtEnd()) Fail("')' expected");
      if (Peek() == ')') {
        ++pos_;
        break;
      }
      StreamValue(writer, depth + 1);
    }
    writer.WriteListEnd();
  }

  void ParseProperty(TStreamProperties& properties, int depth) {
    String name = ExpectIdent(true, "Property name");
    SkipBlanks();
    if (Peek() != '=') Fail("'=' expected");
    ++pos_;
    properties.emplace_back(std::move(name), ParseValue(depth));
  }

  TStreamValue ParseValue(int depth) {
    SkipBlanks();
    const char c = Peek();
    if (AtEnd()) Fail("Property value expected");
    if (c == '\'' || c == '#') return ParseString();
    if (IsDigit(c) || c == '-' || c == '$') return ParseNumber();
    if (IsIdentStart(c)) {
      const String id(ScanIdent(true));
      if (SameWord(id, "True")) return TStreamValue::FromBoolean(true);
      if (SameWord(id, "False")) return TStreamValue::FromBoolean(false);
      if (SameWord(id, "nil")) return TStreamValue::Nil();
      if (SameWord(id, "Null")) return TStreamValue::Null();
      return TStreamValue::FromIdent(id);
    }
    if (c == '[') return ParseSet();
    if (c == '(') return ParseList(depth + 1);
    if (c == '{') return ParseBinary();
    if (c == '<') return ParseCollection(depth + 1);
    Fail("Invalid property value");
  }

  TStreamValue ParseString() { return TStreamValue::FromString(ParseStringText()); }

  // One or more string tokens joined by "+"; a token is quoted parts and #nnnn codes side by side.
  String ParseStringText() {
    String text;
    char16_t pendingHigh = 0;  // a high surrogate waiting for its low half
    auto lone = [&](unsigned code) { Fail("Invalid character code #" + std::to_string(code)); };
    for (;;) {
      while (Peek() == '\'' || Peek() == '#') {
        if (Peek() == '\'') {
          if (pendingHigh) lone(pendingHigh);
          ++pos_;
          const std::size_t runStart = text.size();
          unsigned char high = 0;  // any byte of the run with its top bit set
          for (;;) {
            // The run up to the next quote or line end goes in one piece.
            std::size_t end = pos_;
            while (end < src_.size() && src_[end] != '\'' && src_[end] != '\n' && src_[end] != '\r') {
              high |= static_cast<unsigned char>(src_[end]);
              ++end;
            }
            text.append(src_.data() + pos_, end - pos_);
            pos_ = end;
            if (AtEnd() || Peek() == '\n' || Peek() == '\r') Fail("Unterminated string");
            ++pos_;  // the quote
            if (Peek() != '\'') break;
            ++pos_;
            text.push_back('\'');
          }
          if ((high & 0x80) && !IsValidUtf8(std::string_view(text).substr(runStart))) Fail("Invalid UTF-8 text");
        } else {
          ++pos_;
          unsigned code = 0;
          std::size_t digits = 0;
          if (Peek() == '$') {
            ++pos_;
            while (HexValue(Peek()) >= 0) {
              code = code * 16 + static_cast<unsigned>(HexValue(src_[pos_++]));
              if (++digits > 6) break;
            }
          } else {
            while (IsDigit(Peek())) {
              code = code * 10 + static_cast<unsigned>(src_[pos_++] - '0');
              if (++digits > 7) break;
            }
          }
          if (digits == 0 || code > 0xFFFF) Fail("Invalid character code");
          const auto unit = static_cast<char16_t>(code);
          if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (pendingHigh) lone(pendingHigh);
            pendingHigh = unit;
          } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            if (!pendingHigh) lone(unit);
            AppendUtf8(text, 0x10000 + ((static_cast<char32_t>(pendingHigh) - 0xD800) << 10) + (unit - 0xDC00));
            pendingHigh = 0;
          } else {
            if (pendingHigh) lone(pendingHigh);
            AppendUtf8(text, unit);
          }
        }
      }
      if (PeekAfterBlanks() != '+') break;
      SkipBlanks();
      ++pos_;  // the "+"
      SkipBlanks();
      if (Peek() != '\'' && Peek() != '#') Fail("String expected");
    }
    if (pendingHigh) lone(pendingHigh);
    return text;
  }

  TStreamValue ParseNumber() {
    const TStreamScalar n = ScanNumber();
    TStreamValue v;
    v.Type = n.Type;
    v.Integer = n.Integer;
    v.Float = n.Float;
    v.Currency = n.Currency;
    return v;
  }

  // A number as FromInteger, FromFloat, FromSingle, FromDate or FromCurrency would hold it.
  TStreamScalar ScanNumber() {
    const std::size_t start = pos_;
    auto badNumber = [&]() {
      std::size_t end = pos_;
      while (end < src_.size() && (IsIdentChar(src_[end]) || src_[end] == '.')) ++end;
      Fail("Invalid number " + String(src_.substr(start, end - start)));
    };
    if (Peek() == '$') {
      ++pos_;
      std::uint64_t v = 0;
      std::size_t digits = 0;
      while (HexValue(Peek()) >= 0) {
        if (++digits > 16) badNumber();
        v = v * 16 + static_cast<unsigned>(HexValue(src_[pos_++]));
      }
      if (digits == 0 || IsIdentChar(Peek()) || Peek() == '.') badNumber();
      return IntegerScalar(static_cast<std::int64_t>(v));
    }
    if (Peek() == '-') ++pos_;
    if (!IsDigit(Peek())) badNumber();
    while (IsDigit(Peek())) ++pos_;
    bool isFloat = false;
    std::size_t fractionDigits = 0;
    bool hasExponent = false;
    if (Peek() == '.' && pos_ + 1 < src_.size() && IsDigit(src_[pos_ + 1])) {
      isFloat = true;
      ++pos_;
      while (IsDigit(Peek())) ++pos_, ++fractionDigits;
    }
    if (Peek() == 'e' || Peek() == 'E') {
      isFloat = hasExponent = true;
      ++pos_;
      if (Peek() == '+' || Peek() == '-') ++pos_;
      if (!IsDigit(Peek())) badNumber();
      while (IsDigit(Peek())) ++pos_;
    }
    const std::string_view number = src_.substr(start, pos_ - start);
    char suffix = 0;
    if (Peek() == 's' || Peek() == 'S' || Peek() == 'c' || Peek() == 'C' || Peek() == 'd' || Peek() == 'D') {
      suffix = static_cast<char>(Peek() | 0x20);
      ++pos_;
    }
    if (IsIdentChar(Peek()) || Peek() == '.') badNumber();
    auto outOfRange = [&]() { Fail("Number out of range " + String(src_.substr(start, pos_ - start))); };
    const char* first = number.data();
    const char* last = number.data() + number.size();

    if (suffix == 'c') {
      if (hasExponent || fractionDigits > 4) {
        // Rounded to four decimals from the digits themselves: a double would lose those of
        // the larger amounts.
        static const TFormatSettings invariant = TFormatSettings::Invariant();
        TCurrency c;
        if (!TryStrToCurr(String(number), c, invariant)) outOfRange();
        return CurrencyScalar(c);
      }
      // Exact: the digits are the ten-thousandths.
      const bool negative = number[0] == '-';
      std::uint64_t magnitude = 0;
      std::size_t scaleDigits = 0;
      bool inFraction = false;
      for (char ch : number.substr(negative ? 1 : 0)) {
        if (ch == '.') {
          inFraction = true;
          continue;
        }
        if (inFraction) ++scaleDigits;
        if (magnitude > (std::numeric_limits<std::uint64_t>::max() - 9) / 10) outOfRange();
        magnitude = magnitude * 10 + static_cast<unsigned>(ch - '0');
      }
      for (; scaleDigits < 4; ++scaleDigits) {
        if (magnitude > std::numeric_limits<std::uint64_t>::max() / 10) outOfRange();
        magnitude *= 10;
      }
      const std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
      if (magnitude > limit) outOfRange();
      const std::int64_t raw = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
      return CurrencyScalar(TCurrency::FromRaw(raw));
    }
    if (suffix == 's') {
      float f = 0;
      const auto r = std::from_chars(first, last, f);
      if (r.ec != std::errc() || r.ptr != last || !std::isfinite(f)) outOfRange();
      return FloatScalar(TValueType::vaSingle, f);
    }
    if (isFloat || suffix == 'd') {
      double d = 0;
      const auto r = std::from_chars(first, last, d);
      if (r.ec != std::errc() || r.ptr != last || !std::isfinite(d)) outOfRange();
      if (suffix == 'd' && !IsDecodableDateTime(d)) Fail("Date-time value out of range " + String(number));
      return FloatScalar(suffix == 'd' ? TValueType::vaDate : TValueType::vaExtended, d);
    }
    const std::size_t sign = number[0] == '-' ? 1 : 0;
    if (number.size() - sign <= 18) {
      // Fits an int64 whatever the digits: no need for the general conversion.
      std::int64_t magnitude = 0;
      for (std::size_t k = sign; k < number.size(); ++k) magnitude = magnitude * 10 + (number[k] - '0');
      return IntegerScalar(sign ? -magnitude : magnitude);
    }
    std::int64_t i = 0;
    const auto r = std::from_chars(first, last, i);
    if (r.ec != std::errc() || r.ptr != last) outOfRange();
    return IntegerScalar(i);
  }

  TStreamValue ParseSet() {
    ++pos_;  // "["
    std::vector<String> members;
    SkipBlanks();
    if (Peek() == ']') {
      ++pos_;
      return TStreamValue::FromSet(std::move(members));
    }
    for (;;) {
      members.push_back(ExpectIdent(false, "Identifier"));
      SkipBlanks();
      if (Peek() == ',') {
        ++pos_;
        continue;
      }
      if (Peek() != ']') Fail("']' expected");
      ++pos_;
      return TStreamValue::FromSet(std::move(members));
    }
  }

  TStreamValue ParseList(int depth) {
    CheckNesting(depth);
    ++pos_;  // "("
    std::vector<TStreamValue> values;
    for (;;) {
      SkipBlanks();
      if (AtEnd()) Fail("')' expected");
      if (Peek() == ')') {
        ++pos_;
        return TStreamValue::FromList(std::move(values));
      }
      values.push_back(ParseValue(depth));
    }
  }

  TStreamValue ParseBinary() {
    ++pos_;  // "{"
    TBytes bytes;
    for (;;) {
      SkipBlanks();
      if (AtEnd()) Fail("'}' expected");
      if (Peek() == '}') {
        ++pos_;
        return TStreamValue::FromBinary(std::move(bytes));
      }
      const int hi = HexValue(Peek());
      const int lo = pos_ + 1 < src_.size() ? HexValue(src_[pos_ + 1]) : -1;
      if (hi < 0 || lo < 0) Fail("Invalid binary value");
      bytes.push_back(static_cast<Byte>(hi * 16 + lo));
      pos_ += 2;
    }
  }

  TStreamValue ParseCollection(int depth) {
    CheckNesting(depth);
    ++pos_;  // "<"
    std::vector<TStreamItem> items;
    for (;;) {
      SkipBlanks();
      if (AtEnd()) Fail("'>' expected");
      if (Peek() == '>') {
        ++pos_;
        return TStreamValue::FromItems(std::move(items));
      }
      if (!AtKeyword("item")) Fail("'item' expected");
      TStreamItem item;
      SkipBlanks();
      if (Peek() == '[') {
        ++pos_;
        SkipBlanks();
        const TStreamValue index = IsDigit(Peek()) || Peek() == '-' || Peek() == '$' ? ParseNumber() : TStreamValue();
        if (!index.IsInteger()) Fail("Integer expected");
        item.Index = index.Integer;
        SkipBlanks();
        if (Peek() != ']') Fail("']' expected");
        ++pos_;
      }
      for (;;) {
        SkipBlanks();
        if (AtEnd()) Fail("'end' expected");
        if (AtKeyword("end")) break;
        ParseProperty(item.Properties, depth);
      }
      items.push_back(std::move(item));
    }
  }

  // Passes over a list to its closing parenthesis, counting lines, with strings and binary
  // values taken whole so that no parenthesis in them counts. Only the list's reader checks
  // what is inside.
  void SkipList() {
    std::size_t open = 0;
    while (!AtEnd()) {
      const char c = src_[pos_];
      if (c == '(') {
        ++open, ++pos_;
      } else if (c == ')') {
        ++pos_;
        if (--open == 0) return;
      } else if (c == '\'') {
        ++pos_;
        while (!AtEnd() && src_[pos_] != '\'' && src_[pos_] != '\n' && src_[pos_] != '\r') ++pos_;
        if (AtEnd() || src_[pos_] != '\'') Fail("Unterminated string");
        ++pos_;
      } else if (c == '\n' || c == '\r' || c == ' ' || c == '\t') {
        SkipBlanks();
      } else {
        ++pos_;
      }
    }
    Fail("')' expected");
  }

  std::string_view src_;
  std::size_t pos_ = 0;
  int line_ = 1;
  TDeferral* deferral_ = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Writer

class TTextWriter {
 public:
  String Take() { return std::move(out_); }

  void Object(const TStreamObject& object, int indent, int depth) {
    CheckNesting(depth);
    if (!IsStreamIdent(object.ClassName)) throw EWriteError("Invalid class name \"" + object.ClassName + "\"");
    if (!object.Name.empty() && !IsStreamIdent(object.Name))
      throw EWriteError("Invalid component name \"" + object.Name + "\"");
    Pad(indent);
    out_ += object.Inline ? "inline " : object.Inherited ? "inherited " : "object ";
    if (!object.Name.empty()) out_ += object.Name + ": ";
    out_ += object.ClassName + "\n";
    for (const auto& [name, value] : object.Properties) Property(name, value, indent + 2, depth);
    for (const TStreamObject& child : object.Children) Object(child, indent + 2, depth + 1);
    Pad(indent);
    out_ += "end\n";
  }

 private:
  void CheckNesting(int depth) const {
    if (depth > kMaxStreamNesting) throw EWriteError("Nesting too deep");
  }

  void Pad(int indent) { out_.append(static_cast<std::size_t>(indent), ' '); }

  void Property(const String& name, const TStreamValue& value, int indent, int depth) {
    if (!IsStreamIdent(name, true)) throw EWriteError("Invalid property name \"" + name + "\"");
    Pad(indent);
    out_ += name + " =";
    if (value.IsText() && Utf8Length(value.Text) > kStringChunk) {
      out_ += "\n";
      Pad(indent + 2);
      Value(value, indent + 2, depth);
    } else {
      out_ += " ";
      Value(value, indent, depth);
    }
    out_ += "\n";
  }

  // Appends the value where the current line stands; `indent` is that line's indentation, and
  // the lines of nested elements get two more.
  void Value(const TStreamValue& v, int indent, int depth) {
    switch (v.Type) {
      case TValueType::vaNull: out_ += "Null"; return;
      case TValueType::vaNil: out_ += "nil"; return;
      case TValueType::vaFalse: out_ += "False"; return;
      case TValueType::vaTrue: out_ += "True"; return;
      case TValueType::vaInt8:
      case TValueType::vaInt16:
      case TValueType::vaInt32:
      case TValueType::vaInt64: out_ += std::to_string(v.Integer); return;
      case TValueType::vaExtended: Float(v.Float, ""); return;
      case TValueType::vaDate: Float(v.Float, "d"); return;
      case TValueType::vaSingle: {
        if (!std::isfinite(v.Float) || std::fabs(v.Float) > std::numeric_limits<float>::max())
          throw EWriteError("Invalid floating point value");
        const auto f = static_cast<float>(v.Float);
        if (static_cast<double>(f) != v.Float) throw EWriteError("Value does not fit vaSingle");
        char buf[64];
        const auto r = std::to_chars(buf, buf + sizeof buf, f);
        AppendNumber(String(buf, r.ptr), "s");
        return;
      }
      case TValueType::vaCurrency: Currency(v.Currency); return;
      case TValueType::vaString:
      case TValueType::vaWString:
      case TValueType::vaUTF8String: Text(v.Text, indent); return;
      case TValueType::vaIdent:
        if (!IsStreamIdent(v.Text, true)) throw EWriteError("Invalid identifier \"" + v.Text + "\"");
        out_ += v.Text;
        return;
      case TValueType::vaSet:
        out_ += "[";
        for (std::size_t i = 0; i < v.Set.size(); ++i) {
          if (!IsStreamIdent(v.Set[i])) throw EWriteError("Invalid set member \"" + v.Set[i] + "\"");
          if (i) out_ += ", ";
          out_ += v.Set[i];
        }
        out_ += "]";
        return;
      case TValueType::vaBinary: {
        static const char kHex[] = "0123456789ABCDEF";
        out_ += "{";
        for (std::size_t i = 0; i < v.Binary.size(); ++i) {
          if (i % kBinaryLine == 0) {
            out_ += "\n";
            Pad(indent + 2);
          }
          out_ += kHex[v.Binary[i] >> 4];
          out_ += kHex[v.Binary[i] & 15];
        }
        out_ += "}";
        return;
      }
      case TValueType::vaList:
        CheckNesting(depth + 1);
        out_ += "(";
        for (const TStreamValue& e : v.List) {
          out_ += "\n";
          Pad(indent + 2);
          Value(e, indent + 2, depth + 1);
        }
        out_ += ")";
        return;
      case TValueType::vaCollection:
        CheckNesting(depth + 1);
        out_ += "<";
        for (std::size_t i = 0; i < v.Items.size(); ++i) {
          const TStreamItem& item = v.Items[i];
          out_ += "\n";
          Pad(indent + 2);
          out_ += "item";
          if (item.Index) out_ += " [" + std::to_string(*item.Index) + "]";
          out_ += "\n";
          for (const auto& [name, value] : item.Properties) Property(name, value, indent + 4, depth + 1);
          Pad(indent + 2);
          out_ += "end";
        }
        out_ += ">";
        return;
    }
    throw EWriteError("Invalid property value");
  }

  void AppendNumber(String digits, const char* suffix) {
    // A float written as "5" would read back as an integer.
    if (digits.find_first_of(".e") == String::npos) digits += ".0";
    out_ += digits;
    out_ += suffix;
  }

  void Float(double d, const char* suffix) {
    if (!std::isfinite(d)) throw EWriteError("Invalid floating point value");
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, d);  // shortest form that reads back exactly
    AppendNumber(String(buf, r.ptr), suffix);
  }

  void Currency(TCurrency c) {
    const bool negative = c.Value < 0;
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(c.Value) : static_cast<std::uint64_t>(c.Value);
    String s = negative ? "-" : "";
    s += std::to_string(magnitude / TCurrency::kScale);
    std::uint64_t fraction = magnitude % TCurrency::kScale;
    if (fraction) {
      String f = std::to_string(fraction);
      f.insert(0, 4 - f.size(), '0');
      while (f.back() == '0') f.pop_back();
      s += "." + f;
    }
    out_ += s + "c";
  }

  // Printable ASCII stays literal, everything else becomes #nnnn UTF-16 codes; text longer than
  // kStringChunk characters continues on following lines (at `indent`) after " +".
  void Text(const String& text, int indent) {
    if (!IsValidUtf8(text)) throw EWriteError("Invalid UTF-8 text");
    if (text.empty()) {
      out_ += "''";
      return;
    }
    bool quoted = false;
    std::size_t inChunk = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
      if (inChunk == kStringChunk) {
        if (quoted) out_ += "'";
        quoted = false;
        out_ += " +\n";
        Pad(indent);
        inChunk = 0;
      }
      const char32_t cp = NextCodePoint(text, pos);
      ++inChunk;
      if (cp >= 0x20 && cp < 0x7F) {
        if (!quoted) out_ += "'";
        quoted = true;
        out_ += static_cast<char>(cp);
        if (cp == '\'') out_ += '\'';
      } else {
        if (quoted) out_ += "'";
        quoted = false;
        if (cp >= 0x10000) {
          const char32_t u = cp - 0x10000;
          out_ += "#" + std::to_string(0xD800 + (u >> 10)) + "#" + std::to_string(0xDC00 + (u & 0x3FF));
        } else {
          out_ += "#" + std::to_string(static_cast<unsigned>(cp));
        }
      }
    }
    if (quoted) out_ += "'";
  }

  String out_;
};

}  // namespace

TStreamObject ParseObjectText(std::string_view text) {
  TTextParser parser(text);
  return parser.ParseRoot();
}

TStreamObject ParseObjectText(TStream& text) {
  const std::int64_t start = text.Position();
  const TBytes bytes = text.ReadAll();
  TTextParser parser(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  try {
    TStreamObject tree = parser.ParseRoot();
    text.SetPosition(start + static_cast<std::int64_t>(parser.Consumed()));
    return tree;
  } catch (...) {
    text.SetPosition(start);
    throw;
  }
}

namespace {

bool IsPlainMemoryStream(const TStream& stream) {
  const std::type_info& type = typeid(stream);
  return type == typeid(TMemoryStream) || type == typeid(TBytesStream) || type == typeid(TStringStream);
}

}  // namespace

namespace {

// The conversion of ObjectTextToBinary; with a deferral, the text is kept in `keep` (unless the
// input was read in place) for the list left in it.
void ConvertTextToBinary(TStream& input, TStream& output, TTextParser::TDeferral* deferral,
                         std::unique_ptr<char[]>* keep, std::string_view* kept) {
  const std::int64_t start = input.Position();
  // A plain memory stream is parsed in place; anything else is read whole first, into a buffer
  // the read fills (not zeroed before).
  std::unique_ptr<char[]> copy;
  std::string_view text;
  if (IsPlainMemoryStream(input)) {
    auto& memory = static_cast<TMemoryStream&>(input);
    if (start < memory.Size())
      text = std::string_view(reinterpret_cast<const char*>(memory.Memory() + start),
                              static_cast<std::size_t>(memory.Size() - start));
  } else {
    const std::int64_t left = input.Size() - start;
    if (left > 0) {
      copy.reset(new char[static_cast<std::size_t>(left)]);
      input.ReadBuffer(copy.get(), left);
      text = std::string_view(copy.get(), static_cast<std::size_t>(left));
    }
  }
  // A failed conversion leaves the output as it was: the binary form is streamed straight into
  // a memory stream it ends (and cut off again on failure), else into a buffer copied at the end.
  const bool direct = IsPlainMemoryStream(output) && output.Position() == output.Size();
  const std::int64_t outStart = output.Position();
  TMemoryStream buffer;
  TStream& target = direct ? output : buffer;
  if (direct && !deferral && text.size() > (1u << 20)) {
    // Room for the binary form up front (it comes out at about half the text, or less), so
    // that a large table is not copied again at every growth of the stream: a memory stream
    // keeps its capacity when cut back.
    try {
      output.SetSize(outStart + static_cast<std::int64_t>(text.size() / 2));
    } catch (const EStreamError&) {
      // Growing as it goes is the slower way, not a failure.
    }
    output.SetSize(outStart);
  }
  std::size_t consumed = 0;
  try {
    TTextParser parser(text);
    parser.Defer(deferral);
    try {
      TWriter writer(target);
      parser.StreamRoot(writer);
      writer.FlushBuffer();
      consumed = parser.Consumed();
    } catch (const TNeedsTree&) {
      if (direct) output.SetSize(outStart);
      if (deferral) deferral->Taken = false;
      TTextParser treeParser(text);
      const TStreamObject tree = treeParser.ParseRoot();
      consumed = treeParser.Consumed();
      buffer.Clear();
      WriteObjectTree(buffer, tree);
      if (direct) {
        output.WriteBuffer(buffer.Memory(), buffer.Size());
        buffer.Clear();
      }
    }
    if (!direct) output.WriteBuffer(buffer.Memory(), buffer.Size());
  } catch (...) {
    if (direct) output.SetSize(outStart);
    input.SetPosition(start);
    throw;
  }
  input.SetPosition(start + static_cast<std::int64_t>(consumed));
  if (keep) *keep = std::move(copy);
  if (kept) *kept = text;
}

}  // namespace

void ObjectTextToBinary(TStream& input, TStream& output) { ConvertTextToBinary(input, output, nullptr, nullptr, nullptr); }

// ---------------------------------------------------------------------------------------------
// A list left in the text

struct TTextListReader::TState {
  std::unique_ptr<char[]> copy;  // the text, unless it was parsed in place
  std::string_view text;
  std::optional<TTextParser> parser;
  std::size_t end = 0;  // where the conversion went on after the list
  std::size_t released = 0;  // the copy's bytes before this are given back to the system

  // The text before the parser is read for good: the pages of the copy that lie wholly before
  // it go back to the system as the records are read, so that a large table's text does not
  // stay beside its records. The copy is freed at the end as usual; nothing reads those pages
  // again.
  void ReleaseRead() {
    if (!copy) return;
    constexpr std::size_t kStep = std::size_t{4} << 20;
    const std::size_t pos = parser->Consumed();
    if (pos < released + 2 * kStep) return;
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto base = reinterpret_cast<std::uintptr_t>(copy.get());
    const std::uintptr_t from = (base + released + page - 1) / page * page;
    const std::uintptr_t to = (base + pos - kStep) / page * page;
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
    released = pos - kStep;
  }
  int depth = 0;  // lists open
  bool finished = false;
  String textValue;
  TStreamValue binaryValue;
};

TTextListReader::TTextListReader() = default;
TTextListReader::~TTextListReader() = default;

bool TTextListReader::Pending() const { return state_ && state_->parser && !state_->finished; }
bool TTextListReader::Finished() const { return state_ && state_->finished; }

void TTextListReader::ReadListBegin() {
  if (!Pending()) throw ETextListUnread();
  // The list's reader starts below the property's object, one level under the root.
  state_->parser->ListBegin(3 + state_->depth);
  ++state_->depth;
}

bool TTextListReader::EndOfList() {
  if (!Pending() || state_->depth == 0) throw ETextListUnread();
  return state_->parser->AtListEnd();
}

void TTextListReader::ReadListEnd() {
  if (!Pending() || state_->depth == 0) throw ETextListUnread();
  state_->parser->ListEnd();
  if (state_->depth == 2) state_->ReleaseRead();
  if (--state_->depth == 0) {
    if (state_->parser->Consumed() != state_->end) throw ETextListUnread();
    state_->finished = true;
  }
}

void TTextListReader::ReadScalar(TStreamScalar& out) {
  if (!Pending() || state_->depth == 0) throw ETextListUnread();
  state_->parser->Scalar(out, state_->textValue, state_->binaryValue);
}

void ObjectTextToBinary(TStream& input, TStream& output, const String& className, const String& propName,
                        TTextListReader& list) {
  TTextParser::TDeferral deferral;
  deferral.ClassName = &className;
  deferral.PropName = &propName;
  auto state = std::make_unique<TTextListReader::TState>();
  ConvertTextToBinary(input, output, &deferral, &state->copy, &state->text);
  if (deferral.Taken) {
    state->parser.emplace(state->text, deferral.Start, deferral.Line);
    state->end = deferral.End;
  }
  list.state_ = std::move(state);
}

String ObjectTreeToText(const TStreamObject& tree) {
  TTextWriter writer;
  writer.Object(tree, 0, 1);
  return writer.Take();
}

void WriteObjectText(TStream& text, const TStreamObject& tree) {
  const String s = ObjectTreeToText(tree);
  text.WriteBuffer(s.data(), static_cast<std::int64_t>(s.size()));
}

}  // namespace ox
