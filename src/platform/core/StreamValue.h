// The value model of component streams: a property value as a tagged tree (TStreamValue), a
// collection item, and a whole object block (TStreamObject). The binary and text forms
// (ComponentStream.h) both convert to and from this model, so tools and tests can inspect a
// stream without instantiating components.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "orvex/platform/core/Currency.h"
#include "orvex/platform/core/Types.h"

namespace ox {

enum class TValueType {
  vaNull,
  vaList,
  vaInt8,
  vaInt16,
  vaInt32,
  vaInt64,
  vaExtended,  // double
  vaSingle,
  vaCurrency,
  vaDate,
  vaString,
  vaWString,
  vaUTF8String,
  vaIdent,
  vaFalse,
  vaTrue,
  vaBinary,
  vaSet,
  vaNil,
  vaCollection
};

// "vaInt8", "vaString", ... for messages and dumps.
const char* ValueTypeName(TValueType type);

struct TStreamItem;

// One streamed value. Only the payload member that belongs to `Type` is meaningful:
//   Integer  vaInt8 .. vaInt64          Float    vaExtended, vaSingle (held exactly), vaDate
//   Currency vaCurrency                 Text     vaString, vaWString, vaUTF8String (UTF-8), vaIdent
//   Set      vaSet (member names)       Binary   vaBinary
//   List     vaList                     Items    vaCollection
// vaNull, vaNil, vaFalse and vaTrue carry nothing.
struct TStreamValue {
  TValueType Type = TValueType::vaNull;
  std::int64_t Integer = 0;
  double Float = 0;
  TCurrency Currency;
  String Text;
  std::vector<String> Set;
  TBytes Binary;
  std::vector<TStreamValue> List;
  std::vector<TStreamItem> Items;

  // Builders. FromInteger picks the smallest integer type that holds the value, and FromString
  // the canonical text kind (vaString for pure ASCII, vaWString otherwise): the kinds the writer
  // and the text parser produce, so values built here survive a trip through the text form.
  static TStreamValue Null();
  static TStreamValue Nil();
  static TStreamValue FromInteger(std::int64_t value);
  static TStreamValue FromFloat(double value);
  static TStreamValue FromSingle(float value);
  static TStreamValue FromCurrency(TCurrency value);
  static TStreamValue FromDate(TDateTime value);
  static TStreamValue FromString(const String& text);
  static TStreamValue FromWideString(const String& text);
  static TStreamValue FromIdent(const String& ident);
  static TStreamValue FromBoolean(bool value);
  static TStreamValue FromSet(std::vector<String> members);
  static TStreamValue FromBinary(TBytes bytes);
  static TStreamValue FromList(std::vector<TStreamValue> values);
  static TStreamValue FromItems(std::vector<TStreamItem> items);

  bool IsInteger() const { return Type >= TValueType::vaInt8 && Type <= TValueType::vaInt64; }
  bool IsText() const {
    return Type == TValueType::vaString || Type == TValueType::vaWString || Type == TValueType::vaUTF8String;
  }

  // Same type and same payload; floats compare by bit pattern, so -0.0 differs from 0.0.
  bool operator==(const TStreamValue& other) const;
};

// The smallest of vaInt8 .. vaInt64 that holds `value`.
TValueType SmallestIntType(std::int64_t value);
// The text kind FromString gives: vaString for pure ASCII, vaWString otherwise.
TValueType CanonicalStringType(const String& text);

// A value without parts as a reader sees it in place: `Bytes` views the payload of the text
// kinds, vaIdent and vaBinary; the other members as in TStreamValue.
struct TStreamScalar {
  TValueType Type = TValueType::vaNull;
  std::int64_t Integer = 0;
  double Float = 0;
  TCurrency Currency;
  std::string_view Bytes;
};

using TStreamProperties = std::vector<std::pair<String, TStreamValue>>;

// A collection item: its properties and, when the stream gave one, its order index.
struct TStreamItem {
  std::optional<std::int64_t> Index;
  TStreamProperties Properties;
  bool operator==(const TStreamItem& other) const;
};

// An object block: `object Name: TClass` (or `inherited`/`inline`) with its properties and the
// nested object blocks of its children. An empty Name is allowed (written `object TClass`).
struct TStreamObject {
  String Name;
  String ClassName;
  bool Inherited = false;
  bool Inline = false;
  TStreamProperties Properties;
  std::vector<TStreamObject> Children;
  bool operator==(const TStreamObject& other) const;

  // The value of the first property of that name (compared exactly), or nullptr.
  const TStreamValue* FindProperty(const String& name) const;
  // The first child of that name (compared without case), or nullptr.
  const TStreamObject* FindChild(const String& name) const;
};

}  // namespace ox
