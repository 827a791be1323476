// The safe formatter for message texts: "%[index:][-][width][.prec]type" with types d u e f g n
// m p s x and "*" for width or precision. Arguments are owned values, never raw pointers, and a
// placeholder that cannot be served (no argument, wrong kind, bad index, malformed text) is
// copied into the result unchanged, so a faulty translation shows up instead of crashing.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "orvex/platform/core/Currency.h"
#include "orvex/platform/core/FormatSettings.h"
#include "orvex/platform/core/Types.h"

namespace ox {

class TFormatArg {
 public:
  enum class TKind { Int, UInt, Double, Text, Currency };

  TFormatArg(int v) : kind_(TKind::Int), int_(v), narrow_(true) {}
  TFormatArg(unsigned v) : kind_(TKind::UInt), uint_(v), narrow_(true) {}
  TFormatArg(long v) : kind_(TKind::Int), int_(v), narrow_(sizeof(long) == 4) {}
  TFormatArg(unsigned long v) : kind_(TKind::UInt), uint_(v), narrow_(sizeof(long) == 4) {}
  TFormatArg(long long v) : kind_(TKind::Int), int_(v) {}
  TFormatArg(unsigned long long v) : kind_(TKind::UInt), uint_(v) {}
  TFormatArg(double v) : kind_(TKind::Double), double_(v) {}
  TFormatArg(char c) : kind_(TKind::Text), text_(1, c) {}
  TFormatArg(const char* s) : kind_(TKind::Text), text_(s ? s : "") {}
  TFormatArg(const String& s) : kind_(TKind::Text), text_(s) {}
  TFormatArg(String&& s) : kind_(TKind::Text), text_(std::move(s)) {}
  TFormatArg(std::string_view s) : kind_(TKind::Text), text_(s) {}
  TFormatArg(TCurrency c) : kind_(TKind::Currency), int_(c.Value) {}
  // A bool or a stray pointer would otherwise slip in as a number.
  TFormatArg(bool) = delete;
  TFormatArg(std::nullptr_t) = delete;
  TFormatArg(const void*) = delete;

  TKind Kind() const { return kind_; }
  std::int64_t AsInt() const { return int_; }        // Int and Currency (raw ten-thousandths)
  std::uint64_t AsUInt() const { return uint_; }
  double AsDouble() const { return double_; }
  const String& AsText() const { return text_; }
  // True when the value came from a 32-bit integer: "%x" of -1 then gives FFFFFFFF.
  bool IsNarrow() const { return narrow_; }

 private:
  TKind kind_;
  std::int64_t int_ = 0;
  std::uint64_t uint_ = 0;
  double double_ = 0.0;
  String text_;
  bool narrow_ = false;
};

// Width and precision are capped at kFormatMaxWidth. Numbers use `fs` for the decimal and
// thousands separators (%n) and currency layout (%m).
constexpr int kFormatMaxWidth = 1000;

String Format(const String& fmt, std::initializer_list<TFormatArg> args,
              const TFormatSettings& fs = FormatSettings());
String Format(const String& fmt, const std::vector<TFormatArg>& args,
              const TFormatSettings& fs = FormatSettings());

// The type letters (lower case) of the well-formed placeholders in order of appearance, with a
// '*' before the type for each width or precision taken from the arguments. "%%" and malformed
// specifiers are not placeholders. Two texts with equal signatures consume the same arguments.
std::vector<char> PlaceholderSignature(const String& fmt);

}  // namespace ox
