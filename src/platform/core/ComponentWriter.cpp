// TWriter: the binary component stream (layout in ComponentStreamInt.h). Everything written is
// checked so that the reader accepts it back: names are identifiers, text is UTF-8, floats are
// finite and nesting stays within kMaxStreamNesting. Split from ComponentReader.cpp, which reads.
#include "orvex/platform/core/ComponentStream.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "orvex/platform/core/Collection.h"
#include "orvex/platform/core/ComponentStreamInt.h"
#include "orvex/platform/core/DateUtils.h"
#include "orvex/platform/core/Utf8.h"

namespace ox {

using namespace streamformat;

namespace {

// Builds the binary stream in buffer_ and hands it to stream_ in large chunks. Data comes either
// from live components, which call back into the writer from WriteProperties, or from a
// TStreamObject tree; both paths end in the same header, property and value methods. WritePropName
// leaves a name pending and BeginValue uses it up, so names and values must alternate inside a
// property list. scopes_ holds the open property lists and value lists, while nesting_ counts open
// objects, lists and collections against the limit. Child objects can start only after the
// parent's property list is closed.
constexpr std::size_t kFlushSize = 64 * 1024;

// Refuses NaN and both infinities. Callers run it before BeginValue, so a refused number puts no
// bytes in the buffer.
void CheckFinite(double value) {
  if (!std::isfinite(value)) throw EWriteError("Invalid floating point value");
}

bool IsAsciiText(const String& text) {
  for (unsigned char c : text)
    if (c & 0x80) return false;
  return true;
}

// Tells whether a value survives being cut to the width of its type: 127 fits vaInt8, 128 does
// not. Types other than the three narrow ones pass, which covers vaInt64.
bool FitsType(std::int64_t value, TValueType type) {
  switch (type) {
    case TValueType::vaInt8: return value >= INT8_MIN && value <= INT8_MAX;
    case TValueType::vaInt16: return value >= INT16_MIN && value <= INT16_MAX;
    case TValueType::vaInt32: return value >= INT32_MIN && value <= INT32_MAX;
    default: return true;
  }
}

}  // namespace

TWriter::TWriter(TStream& stream) : stream_(stream) {}

TWriter::~TWriter() {
  try {
    FlushBuffer();
  } catch (const std::exception&) {
    // Destructors cannot report; callers that care flush explicitly.
  }
}

void TWriter::FlushBuffer() {
  if (buffer_.empty()) return;
  // The bytes leave buffer_ before the write. If WriteBuffer throws, the flush in the destructor
  // finds them gone and does not send them a second time.
  String pending;
  pending.swap(buffer_);
  stream_.WriteBuffer(pending.data(), static_cast<std::int64_t>(pending.size()));
}

// ---------------------------------------------------------------------------------------------
// Raw output

void TWriter::Put(const void* data, std::size_t size) {
  // FlushBuffer swaps the storage away, so it is reserved again here. The 64 spare bytes let a
  // small write cross the threshold without reallocating: 65535 bytes plus a 9-byte value is
  // 65544, below the 65600 reserved.
  if (buffer_.capacity() < kFlushSize + 64) buffer_.reserve(kFlushSize + 64);
  buffer_.append(static_cast<const char*>(data), size);
  if (buffer_.size() >= kFlushSize) FlushBuffer();
}

void TWriter::PutByte(Byte b) { Put(&b, 1); }

// Shifting takes the low byte first whatever the host's byte order: 0x01020304 goes out as 04 03
// 02 01.
void TWriter::PutU32(std::uint32_t v) {
  Byte b[4];
  for (int i = 0; i < 4; ++i) b[i] = static_cast<Byte>(v >> (8 * i));
  Put(b, 4);
}

void TWriter::PutU64(std::uint64_t v) {
  Byte b[8];
  for (int i = 0; i < 8; ++i) b[i] = static_cast<Byte>(v >> (8 * i));
  Put(b, 8);
}

// The length counts bytes, not characters. An empty text is four zero bytes, the same as the end
// mark of property lists and sets, which is why names and set members pass IsStreamIdent before
// they get here.
void TWriter::PutText(const String& text) {
  if (text.size() > std::numeric_limits<std::uint32_t>::max()) throw EWriteError("Text too long for a stream");
  PutU32(static_cast<std::uint32_t>(text.size()));
  Put(text.data(), text.size());
}

void TWriter::PutName(const String& name, const char* what) {
  if (!IsStreamIdent(name, true)) throw EWriteError(String("Invalid ") + what + " \"" + name + "\"");
  PutText(name);
}

// ---------------------------------------------------------------------------------------------
// Structure

void TWriter::WriteSignature() { Put(kSignature, sizeof kSignature); }

// Objects, lists and collections share this one count; collection items add nothing to it. Each
// caller must lower nesting_ itself when it writes the matching end byte.
void TWriter::EnterNesting() {
  if (nesting_ >= kMaxStreamNesting) throw EWriteError("Nesting too deep");
  ++nesting_;
}

// Inside a property list a value needs a pending name and uses it up; inside a value list any
// number of values may follow without names. Value methods call this before their type code, so a
// misplaced value throws before any of its bytes are written.
void TWriter::BeginValue() {
  if (scopes_.empty()) throw EWriteError("Property value written outside an object");
  if (scopes_.back() == Scope::Properties) {
    if (!valuePending_) throw EWriteError("Property value written without a property name");
    valuePending_ = false;
  }
}

void TWriter::BeginProperties() {
  scopes_.push_back(Scope::Properties);
  valuePending_ = false;
}

// Closes a property list opened by BeginProperties, checking that the hooks in between kept the
// name/value order.
void TWriter::EndProperties() {
  // Without this check the zero bytes of the end mark would stand where the layout has a value
  // code.
  if (valuePending_) throw EWriteError("Property " + propName_ + " has no value");
  // A WriteListBegin without its WriteListEnd leaves Scope::List on top and is caught here.
  if (scopes_.empty() || scopes_.back() != Scope::Properties)
    throw EWriteError("Property " + propName_ + " has an unterminated list");
  scopes_.pop_back();
  PutU32(0);
}

void TWriter::PutObjectHeader(const String& className, const String& name, bool inherited, bool isInline) {
  // Everything is checked before the first byte goes out. Open scopes mean that a property list or
  // value list is unfinished, and the layout has no place for an object there.
  if (!scopes_.empty()) throw EWriteError("Object " + name + " written inside a property");
  if (!IsStreamIdent(className)) throw EWriteError("Invalid class name \"" + className + "\"");
  if (!name.empty() && !IsStreamIdent(name)) throw EWriteError("Invalid component name \"" + name + "\"");
  if (inherited && isInline) throw EWriteError("Object " + name + " cannot be both inherited and inline");
  EnterNesting();
  // An inherited object gets 0x80 | 0x01 = 0x81, a plain one 0x80.
  PutByte(static_cast<Byte>(kObjectFlag | (inherited ? kInheritedFlag : 0) | (isInline ? kInlineFlag : 0)));
  PutText(className);
  PutText(name);
}

void TWriter::WriteRootComponent(const TComponent& root) {
  WriteSignature();
  WriteComponent(root);
  // Flushing here lets a failed write reach the caller; the destructor would swallow the
  // exception.
  FlushBuffer();
}

void TWriter::WriteComponent(const TComponent& component) {
  PutObjectHeader(component.ClassName(), component.Name(), false, false);
  // The recursion below replaces current_ for each child, so the parent is put back once its
  // children are done.
  const TComponent* saved = current_;
  current_ = &component;
  BeginProperties();
  component.WriteProperties(*this);
  // This has to precede GetChildren, because PutObjectHeader throws while a scope is open.
  EndProperties();
  component.GetChildren([this](TComponent* child) {
    if (child) WriteComponent(*child);
  });
  PutByte(kEnd);
  current_ = saved;
  --nesting_;
}

void TWriter::WriteObjectTree(const TStreamObject& tree) {
  WriteSignature();
  PutObjectBlock(tree);
  FlushBuffer();
}

// Mirrors WriteComponent for an object held as data, and unlike it can carry the inherited and
// inline flags. The header, name and value checks are the same, so a tree assembled by hand is
// refused on the same grounds.
void TWriter::PutObjectBlock(const TStreamObject& object) {
  PutObjectHeader(object.ClassName, object.Name, object.Inherited, object.Inline);
  BeginProperties();
  PutProperties(object.Properties);
  EndProperties();
  for (const TStreamObject& child : object.Children) PutObjectBlock(child);
  PutByte(kEnd);
  --nesting_;
}

// Starts an object written piece by piece. The order is BeginObjectBlock, the properties,
// EndObjectProperties, any child blocks, then EndObjectBlock. The signature is not included and
// must be written separately.
void TWriter::BeginObjectBlock(const String& className, const String& name, bool inherited, bool isInline) {
  PutObjectHeader(className, name, inherited, isInline);
  BeginProperties();
}

void TWriter::EndObjectProperties() { EndProperties(); }

void TWriter::EndObjectBlock() {
  if (!scopes_.empty()) throw EWriteError("Object block ended inside a property");
  // Stops a surplus call from writing a stray end byte and taking nesting_ below zero.
  if (nesting_ == 0) throw EWriteError("Object block ended outside an object");
  PutByte(kEnd);
  --nesting_;
}

void TWriter::PutProperties(const TStreamProperties& properties) {
  for (const auto& [name, value] : properties) {
    WritePropName(name);
    WriteValue(value);
  }
}

// ---------------------------------------------------------------------------------------------
// Values

void TWriter::WritePropName(const String& name) {
  if (scopes_.empty() || scopes_.back() != Scope::Properties)
    throw EWriteError("Property " + name + " written outside a property list");
  if (valuePending_) throw EWriteError("Property " + propName_ + " has no value");
  PutName(name, "property name");
  // Kept after the value is written as well, since later error messages quote it.
  propName_ = name;
  valuePending_ = true;
}

void TWriter::WriteInteger(std::int64_t value) {
  BeginValue();
  PutIntegerValue(SmallestIntType(value), value);
}

// Writes the low bytes in two's complement: 300 as vaInt16 becomes the code, then 2C 01. The value
// must already fit the type, since higher bytes are dropped silently; WriteValue checks this with
// FitsType.
void TWriter::PutIntegerValue(TValueType type, std::int64_t value) {
  Byte b[9];
  b[0] = CodeOf(type);
  const auto u = static_cast<std::uint64_t>(value);
  const int bytes = type == TValueType::vaInt8 ? 1 : type == TValueType::vaInt16 ? 2 : type == TValueType::vaInt32 ? 4 : 8;
  for (int i = 0; i < bytes; ++i) b[1 + i] = static_cast<Byte>(u >> (8 * i));
  Put(b, static_cast<std::size_t>(1 + bytes));
}

void TWriter::WriteFloat(double value) {
  CheckFinite(value);
  BeginValue();
  PutFloat64Value(TValueType::vaExtended, value);
}

void TWriter::PutFloat64Value(TValueType type, double value) {
  std::uint64_t bits;
  // Copies the bit pattern unchanged, so the double is stored exactly; the shifts below then fix
  // the byte order.
  std::memcpy(&bits, &value, 8);
  Byte b[9];
  b[0] = CodeOf(type);
  for (int i = 0; i < 8; ++i) b[1 + i] = static_cast<Byte>(bits >> (8 * i));
  Put(b, 9);
}

void TWriter::WriteSingle(float value) {
  CheckFinite(value);
  BeginValue();
  PutByte(CodeOf(TValueType::vaSingle));
  std::uint32_t bits;
  std::memcpy(&bits, &value, 4);
  PutU32(bits);
}

// The raw count is stored, so 1.5 goes out as 15000 and no rounding takes place.
void TWriter::WriteCurrency(TCurrency value) {
  BeginValue();
  PutByte(CodeOf(TValueType::vaCurrency));
  PutU64(static_cast<std::uint64_t>(value.Value));
}

void TWriter::WriteDate(TDateTime value) {
  CheckFinite(value);
  // The reader refuses what no calendar function decodes; a file is not written that way.
  if (!IsDecodableDateTime(value)) throw EWriteError("Date-time value out of range");
  BeginValue();
  PutFloat64Value(TValueType::vaDate, value);
}

void TWriter::PutTextValue(TValueType type, const String& text) {
  // Plain ASCII is always valid UTF-8, so the full validation runs only for text with a high byte.
  if (!IsAsciiText(text) && !IsValidUtf8(text)) throw EWriteError("Invalid UTF-8 text in property " + propName_);
  BeginValue();
  PutByte(CodeOf(type));
  PutText(text);
}

void TWriter::WriteString(const String& text) { PutTextValue(CanonicalStringType(text), text); }

// Only the type code differs from the other string kinds; the payload is still UTF-8.
void TWriter::WriteWideString(const String& text) { PutTextValue(TValueType::vaWString, text); }

void TWriter::WriteIdent(const String& ident) {
  if (!IsStreamIdent(ident, true)) throw EWriteError("Invalid identifier \"" + ident + "\"");
  BeginValue();
  PutByte(CodeOf(TValueType::vaIdent));
  PutText(ident);
}

void TWriter::WriteBoolean(bool value) {
  BeginValue();
  PutByte(CodeOf(value ? TValueType::vaTrue : TValueType::vaFalse));
}

// Members are all checked before the code is written, so a bad one leaves no half-written set. An
// empty set is the code followed by the zero length.
void TWriter::WriteSet(const std::vector<String>& members) {
  for (const String& m : members)
    if (!IsStreamIdent(m)) throw EWriteError("Invalid set member \"" + m + "\"");
  BeginValue();
  PutByte(CodeOf(TValueType::vaSet));
  for (const String& m : members) PutText(m);
  PutU32(0);
}

void TWriter::WriteBinary(const TBytes& bytes) {
  if (bytes.size() > std::numeric_limits<std::uint32_t>::max()) throw EWriteError("Binary value too long for a stream");
  BeginValue();
  PutByte(CodeOf(TValueType::vaBinary));
  PutU32(static_cast<std::uint32_t>(bytes.size()));
  Put(bytes.data(), bytes.size());
}

void TWriter::WriteNull() {
  BeginValue();
  PutByte(CodeOf(TValueType::vaNull));
}

void TWriter::WriteNil() {
  BeginValue();
  PutByte(CodeOf(TValueType::vaNil));
}

void TWriter::WriteListBegin() {
  // The list itself uses up the property name, so this must run before Scope::List is pushed. In
  // the other order BeginValue would see a list and leave the name pending.
  BeginValue();
  EnterNesting();
  PutByte(CodeOf(TValueType::vaList));
  scopes_.push_back(Scope::List);
}

void TWriter::WriteListEnd() {
  if (scopes_.empty() || scopes_.back() != Scope::List) throw EWriteError("List end written outside a list");
  scopes_.pop_back();
  --nesting_;
  PutByte(kEnd);
}

void TWriter::WriteCollection(const TCollection& collection) {
  BeginValue();
  EnterNesting();
  PutByte(CodeOf(TValueType::vaCollection));
  // The items' own properties overwrite propName_. Restoring it afterwards makes later errors name
  // the property that holds the collection.
  const String savedName = propName_;
  for (int i = 0; i < collection.Count(); ++i) {
    PutByte(kItem);
    BeginProperties();
    collection.Items(i)->WriteProperties(*this);
    EndProperties();
  }
  PutByte(kEnd);
  --nesting_;
  propName_ = savedName;
}

void TWriter::WriteValue(const TStreamValue& value) {
  switch (value.Type) {
    case TValueType::vaNull: WriteNull(); return;
    case TValueType::vaNil: WriteNil(); return;
    case TValueType::vaFalse: WriteBoolean(false); return;
    case TValueType::vaTrue: WriteBoolean(true); return;
    case TValueType::vaInt8:
    case TValueType::vaInt16:
    case TValueType::vaInt32:
    case TValueType::vaInt64: {
      // The recorded type is kept instead of the smallest one, so 5 held as vaInt32 still takes
      // four bytes. The check guards against PutIntegerValue cutting off high bytes.
      if (!FitsType(value.Integer, value.Type))
        throw EWriteError("Value " + std::to_string(value.Integer) + " does not fit " + ValueTypeName(value.Type));
      BeginValue();
      PutIntegerValue(value.Type, value.Integer);
      return;
    }
    case TValueType::vaExtended: WriteFloat(value.Float); return;
    case TValueType::vaSingle: {
      CheckFinite(value.Float);
      // Converting a double outside the float range is undefined, so range-check first.
      if (std::fabs(value.Float) > std::numeric_limits<float>::max()) throw EWriteError("Value does not fit vaSingle");
      const auto f = static_cast<float>(value.Float);
      // Only doubles that a float holds exactly are accepted: 0.5 passes, 0.1 is refused because
      // it would change on the way.
      if (static_cast<double>(f) != value.Float) throw EWriteError("Value does not fit vaSingle");
      WriteSingle(f);
      return;
    }
    case TValueType::vaCurrency: WriteCurrency(value.Currency); return;
    case TValueType::vaDate: WriteDate(value.Float); return;
    case TValueType::vaString:
    case TValueType::vaWString:
    case TValueType::vaUTF8String: PutTextValue(value.Type, value.Text); return;
    case TValueType::vaIdent: WriteIdent(value.Text); return;
    case TValueType::vaSet: WriteSet(value.Set); return;
    case TValueType::vaBinary: WriteBinary(value.Binary); return;
    case TValueType::vaList:
      WriteListBegin();
      // Lists inside lists recurse here; the depth is bounded by EnterNesting in WriteListBegin.
      for (const TStreamValue& v : value.List) WriteValue(v);
      WriteListEnd();
      return;
    case TValueType::vaCollection: {
      BeginValue();
      EnterNesting();
      PutByte(CodeOf(TValueType::vaCollection));
      const String savedName = propName_;
      for (const TStreamItem& item : value.Items) {
        // An item with an index uses the longer form, with the index as eight bytes ahead of its
        // properties.
        if (item.Index) {
          PutByte(kItemWithIndex);
          PutU64(static_cast<std::uint64_t>(*item.Index));
        } else {
          PutByte(kItem);
        }
        BeginProperties();
        PutProperties(item.Properties);
        EndProperties();
      }
      PutByte(kEnd);
      --nesting_;
      propName_ = savedName;
      return;
    }
  }
  // Every case returns, so only a Type outside the enumerators gets here.
  throw EWriteError("Invalid property value");
}

void TWriter::WriteStringProperty(const String& name, const String& value) {
  WritePropName(name);
  WriteString(value);
}

void TWriter::WriteIntegerProperty(const String& name, std::int64_t value) {
  WritePropName(name);
  WriteInteger(value);
}

void TWriter::WriteBooleanProperty(const String& name, bool value) {
  WritePropName(name);
  WriteBoolean(value);
}

void TWriter::WriteIdentProperty(const String& name, const String& value) {
  WritePropName(name);
  WriteIdent(value);
}

}  // namespace ox
