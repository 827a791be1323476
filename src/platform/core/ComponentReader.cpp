// TReader: reads the binary component stream (layout in ComponentStreamInt.h) into components
// or a TStreamObject tree. Input is untrusted: every length is checked against the bytes left
// before anything is allocated, nesting is capped, and every failure is an EReadError naming the
// stream offset. Split from ComponentWriter.cpp, which writes the same layout.
#include "orvex/platform/core/ComponentStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <typeinfo>

#include "orvex/platform/core/Collection.h"
#include "orvex/platform/core/ComponentStreamInt.h"
#include "orvex/platform/core/DateUtils.h"
#include "orvex/platform/core/Utf8.h"

namespace ox {

using namespace streamformat;

namespace {

// A broken stream: never wrapped as a property error and never skipped, since nothing after it
// can be trusted.
class EMalformedStream : public EReadError {
 public:
  using EReadError::EReadError;
};

// A property error already formatted and offered to OnError; enclosing properties pass it on.
class EPropertyError : public EReadError {
 public:
  using EReadError::EReadError;
};

String DisplayName(const TComponent* c) {
  if (!c) return String();
  return c->Name().empty() ? String(c->ClassName()) : c->Name();
}

bool IsNumeric(TValueType t) {
  switch (t) {
    case TValueType::vaInt8:
    case TValueType::vaInt16:
    case TValueType::vaInt32:
    case TValueType::vaInt64:
    case TValueType::vaExtended:
    case TValueType::vaSingle:
    case TValueType::vaCurrency:
    case TValueType::vaDate: return true;
    default: return false;
  }
}

// Text is checked byte by byte only when a word of it has a high bit set.
bool IsAscii(const Byte* p, std::size_t n) {
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    if (w & 0x8080808080808080ULL) return false;
  }
  for (; i < n; ++i)
    if (p[i] & 0x80) return false;
  return true;
}

double NumericAsDouble(const TStreamValue& v) {
  if (v.IsInteger()) return static_cast<double>(v.Integer);
  if (v.Type == TValueType::vaCurrency) return v.Currency.ToDouble();
  return v.Float;
}

// Keeps a collection's batch balanced when reading its items fails halfway.
class TUpdateGuard {
 public:
  explicit TUpdateGuard(TCollection& c) : c_(c) { c_.BeginUpdate(); }
  ~TUpdateGuard() {
    try {
      c_.EndUpdate();
    } catch (const std::exception&) {
      // The read error that unwinds us is the one worth reporting.
    }
  }
  TUpdateGuard(const TUpdateGuard&) = delete;
  TUpdateGuard& operator=(const TUpdateGuard&) = delete;

 private:
  TCollection& c_;
};

}  // namespace

TReader::TReader(TStream& stream) : stream_(stream) {
  base_ = stream.Position();
  // Only the plain memory streams: a subclass may give its bytes differently through Read.
  const std::type_info& type = typeid(stream);
  if (type == typeid(TMemoryStream) || type == typeid(TBytesStream) || type == typeid(TStringStream)) {
    auto& memory = static_cast<TMemoryStream&>(stream);
    const std::int64_t size = memory.Size();
    if (base_ < size) {
      data_ = memory.Memory() + base_;
      size_ = static_cast<std::size_t>(size - base_);
    }
    return;
  }
  // The size is what the stream reports, not a number read from its content.
  const std::int64_t left = stream.Size() - base_;
  if (left <= 0) return;
  owned_.reset(new Byte[static_cast<std::size_t>(left)]);  // filled by the read, not zeroed first
  stream.ReadBuffer(owned_.get(), left);
  data_ = owned_.get();
  size_ = static_cast<std::size_t>(left);
}

TReader::~TReader() {
  try {
    Finish();
  } catch (const std::exception&) {
    // Repositioning a stream that went away cannot be reported from here.
  }
}

void TReader::Finish() { stream_.SetPosition(base_ + static_cast<std::int64_t>(pos_)); }

// ---------------------------------------------------------------------------------------------
// Raw input

void TReader::Malformed(std::size_t at, const String& what) const {
  throw EMalformedStream("Offset " + std::to_string(base_ + static_cast<std::int64_t>(at)) + ": " + what);
}

void TReader::InvalidValue() const { throw EReadError("Invalid property value"); }

void TReader::Need(std::size_t count) const {
  if (size_ - pos_ < count) Malformed(size_, "Unexpected end of stream");
}

Byte TReader::PeekByte() const {
  Need(1);
  return data_[pos_];
}

Byte TReader::GetByte() {
  Need(1);
  return data_[pos_++];
}

std::uint32_t TReader::GetU32() {
  Need(4);
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(data_[pos_ + i]) << (8 * i);
  pos_ += 4;
  return v;
}

std::uint64_t TReader::GetU64() {
  Need(8);
  std::uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(data_[pos_ + i]) << (8 * i);
  pos_ += 8;
  return v;
}

std::size_t TReader::GetLength() {
  const std::size_t at = pos_;
  const std::uint32_t length = GetU32();
  if (length > size_ - pos_)
    Malformed(at, "Length " + std::to_string(length) + " exceeds the " + std::to_string(size_ - pos_) +
                      " bytes left");
  return length;
}

std::string_view TReader::GetTextView(bool utf8Check) {
  const std::size_t at = pos_;
  const std::size_t length = GetLength();
  const std::string_view text(reinterpret_cast<const char*>(data_ + pos_), length);
  pos_ += length;
  if (utf8Check && !IsAscii(data_ + pos_ - length, length) && !IsValidUtf8(text)) Malformed(at, "Invalid UTF-8 text");
  return text;
}

String TReader::GetName(const char* what, bool dotted, bool allowEmpty) {
  const std::size_t at = pos_;
  const std::string_view name = GetTextView(false);
  if (!(allowEmpty && name.empty()) && !IsStreamIdent(name, dotted)) Malformed(at, String("Invalid ") + what);
  return String(name);
}

double TReader::GetFloat64() {
  const std::size_t at = pos_;
  const std::uint64_t bits = GetU64();
  double d;
  std::memcpy(&d, &bits, 8);
  if (!std::isfinite(d)) Malformed(at, "Invalid floating point value");
  return d;
}

TValueType TReader::CheckedType(std::size_t at) const {
  const Byte code = data_[at];
  if (code == kEnd) Malformed(at, "Unexpected end of list");
  if (code > kLastValueCode) Malformed(at, "Unknown value type " + std::to_string(code));
  return TypeOfCode(code);
}

void TReader::EnterNesting(std::size_t at) {
  if (depth_ >= kMaxStreamNesting) Malformed(at, "Nesting too deep");
  ++depth_;
}

bool TReader::NextIsEndOfProperties() {
  Need(4);
  if (data_[pos_] || data_[pos_ + 1] || data_[pos_ + 2] || data_[pos_ + 3]) return false;
  pos_ += 4;
  return true;
}

void TReader::ReadSignature() {
  if (size_ - pos_ < sizeof kSignature || std::memcmp(data_ + pos_, kSignature, sizeof kSignature) != 0)
    Malformed(pos_, "Invalid stream signature");
  pos_ += sizeof kSignature;
}

// ---------------------------------------------------------------------------------------------
// Values

bool TReader::ReadScalar(TStreamScalar& out) {
  const std::size_t at = pos_;
  Need(1);
  const TValueType type = CheckedType(at);
  if (type == TValueType::vaList || type == TValueType::vaSet || type == TValueType::vaCollection) return false;
  ++pos_;
  out = TStreamScalar();
  out.Type = type;
  switch (type) {
    case TValueType::vaInt8:
      out.Integer = static_cast<std::int8_t>(GetByte());
      break;
    case TValueType::vaInt16: {
      Need(2);
      const auto u = static_cast<std::uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
      pos_ += 2;
      out.Integer = static_cast<std::int16_t>(u);
      break;
    }
    case TValueType::vaInt32:
      out.Integer = static_cast<std::int32_t>(GetU32());
      break;
    case TValueType::vaInt64:
      out.Integer = static_cast<std::int64_t>(GetU64());
      break;
    case TValueType::vaExtended:
      out.Float = GetFloat64();
      break;
    case TValueType::vaDate: {
      const std::size_t dat = pos_;
      out.Float = GetFloat64();
      // A date-time no calendar function could decode would fail only when first read.
      if (!IsDecodableDateTime(out.Float)) Malformed(dat, "Date-time value out of range");
      break;
    }
    case TValueType::vaSingle: {
      const std::size_t fat = pos_;
      const std::uint32_t bits = GetU32();
      float f;
      std::memcpy(&f, &bits, 4);
      if (!std::isfinite(f)) Malformed(fat, "Invalid floating point value");
      out.Float = f;
      break;
    }
    case TValueType::vaCurrency:
      out.Currency = TCurrency::FromRaw(static_cast<std::int64_t>(GetU64()));
      break;
    case TValueType::vaString:
    case TValueType::vaWString:
    case TValueType::vaUTF8String:
      out.Bytes = GetTextView(true);
      break;
    case TValueType::vaIdent: {
      const std::size_t nat = pos_;
      out.Bytes = GetTextView(false);
      if (!IsStreamIdent(out.Bytes, true)) Malformed(nat, "Invalid identifier");
      break;
    }
    case TValueType::vaBinary:
      out.Bytes = GetTextView(false);
      break;
    default: break;  // vaNull, vaNil, vaFalse, vaTrue carry nothing
  }
  return true;
}

TStreamValue TReader::ReadValueAt() {
  const std::size_t at = pos_;
  TStreamValue v;
  TStreamScalar scalar;
  if (ReadScalar(scalar)) {
    v.Type = scalar.Type;
    v.Integer = scalar.Integer;
    v.Float = scalar.Float;
    v.Currency = scalar.Currency;
    if (v.Type == TValueType::vaBinary)
      v.Binary.assign(scalar.Bytes.begin(), scalar.Bytes.end());
    else if (!scalar.Bytes.empty())
      v.Text = String(scalar.Bytes);
    return v;
  }
  v.Type = CheckedType(at);
  ++pos_;
  switch (v.Type) {
    case TValueType::vaSet:
      while (!NextIsEndOfProperties()) v.Set.push_back(GetName("set member", false, false));
      break;
    case TValueType::vaList:
      EnterNesting(at);
      while (PeekByte() != kEnd) v.List.push_back(ReadValueAt());
      ++pos_;
      --depth_;
      break;
    case TValueType::vaCollection:
      EnterNesting(at);
      for (;;) {
        const std::size_t itemAt = pos_;
        const Byte marker = GetByte();
        if (marker == kEnd) break;
        TStreamItem item;
        if (marker == kItemWithIndex)
          item.Index = static_cast<std::int64_t>(GetU64());
        else if (marker != kItem)
          Malformed(itemAt, "Invalid collection item");
        while (!NextIsEndOfProperties()) {
          String name = GetName("property name", true, false);
          item.Properties.emplace_back(std::move(name), ReadValueAt());
        }
        v.Items.push_back(std::move(item));
      }
      --depth_;
      break;
    default: break;
  }
  return v;
}

TValueType TReader::NextValue() {
  Need(1);
  return CheckedType(pos_);
}

TStreamValue TReader::ReadValue() { return ReadValueAt(); }

void TReader::SkipValue() { ReadValueAt(); }

std::int64_t TReader::ReadInteger() {
  const TValueType t = NextValue();
  if (t < TValueType::vaInt8 || t > TValueType::vaInt64) InvalidValue();
  return ReadValueAt().Integer;
}

double TReader::ReadFloat() {
  if (!IsNumeric(NextValue())) InvalidValue();
  return NumericAsDouble(ReadValueAt());
}

float TReader::ReadSingle() {
  if (!IsNumeric(NextValue())) InvalidValue();
  const std::size_t at = pos_;
  const double d = NumericAsDouble(ReadValueAt());
  if (std::fabs(d) > std::numeric_limits<float>::max()) {
    pos_ = at;
    InvalidValue();
  }
  return static_cast<float>(d);
}

TCurrency TReader::ReadCurrency() {
  if (!IsNumeric(NextValue())) InvalidValue();
  const std::size_t at = pos_;
  const TStreamValue v = ReadValueAt();
  if (v.Type == TValueType::vaCurrency) return v.Currency;
  constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max() / TCurrency::kScale;
  if (v.IsInteger() && v.Integer >= -kLimit && v.Integer <= kLimit) return TCurrency::FromInt(v.Integer);
  if (!v.IsInteger()) {
    try {
      return TCurrency::FromDouble(v.Float);
    } catch (const EOverflow&) {
    }
  }
  pos_ = at;
  InvalidValue();
}

TDateTime TReader::ReadDate() { return ReadFloat(); }

String TReader::ReadString() {
  const TValueType t = NextValue();
  if (t != TValueType::vaString && t != TValueType::vaWString && t != TValueType::vaUTF8String) InvalidValue();
  return std::move(ReadValueAt().Text);
}

String TReader::ReadIdent() {
  switch (NextValue()) {
    case TValueType::vaIdent: return std::move(ReadValueAt().Text);
    case TValueType::vaTrue: ++pos_; return "True";
    case TValueType::vaFalse: ++pos_; return "False";
    case TValueType::vaNull: ++pos_; return "Null";
    case TValueType::vaNil: ++pos_; return "nil";
    default: InvalidValue();
  }
}

bool TReader::ReadBoolean() {
  const TValueType t = NextValue();
  if (t != TValueType::vaTrue && t != TValueType::vaFalse) InvalidValue();
  ++pos_;
  return t == TValueType::vaTrue;
}

std::vector<String> TReader::ReadSet() {
  if (NextValue() != TValueType::vaSet) InvalidValue();
  return std::move(ReadValueAt().Set);
}

TBytes TReader::ReadBinary() {
  if (NextValue() != TValueType::vaBinary) InvalidValue();
  return std::move(ReadValueAt().Binary);
}

void TReader::ReadListBegin() {
  const std::size_t at = pos_;
  if (NextValue() != TValueType::vaList) InvalidValue();
  EnterNesting(at);
  ++pos_;
}

bool TReader::EndOfList() { return PeekByte() == kEnd; }

void TReader::ReadListEnd() {
  if (PeekByte() != kEnd) InvalidValue();
  ++pos_;
  if (depth_ > 0) --depth_;
}

void TReader::ReadCollection(TCollection& collection) {
  const std::size_t at = pos_;
  if (NextValue() != TValueType::vaCollection) InvalidValue();
  EnterNesting(at);
  ++pos_;
  const String owner = ownerName_;
  const String prefix = propPath_;
  const String savedName = propName_;
  {
    TUpdateGuard guard(collection);
    collection.Clear();
    for (int index = 0;; ++index) {
      const std::size_t itemAt = pos_;
      const Byte marker = GetByte();
      if (marker == kEnd) break;
      if (marker == kItemWithIndex)
        GetU64();  // the order index only matters to tools; items are added in stream order
      else if (marker != kItem)
        Malformed(itemAt, "Invalid collection item");
      TCollectionItem* item = collection.Add();
      ReadProperties(*item, owner, prefix + "[" + std::to_string(index) + "].");
    }
  }
  propName_ = savedName;
  propPath_ = prefix;
  --depth_;
}

// ---------------------------------------------------------------------------------------------
// Objects and components

void TReader::ReadObjectHeader(String& className, String& name, bool& inherited, bool& isInline) {
  const std::size_t at = pos_;
  const Byte flags = GetByte();
  if (!(flags & kObjectFlag) || (flags & ~(kObjectFlag | kInheritedFlag | kInlineFlag)) ||
      ((flags & kInheritedFlag) && (flags & kInlineFlag)))
    Malformed(at, "Invalid object flags " + std::to_string(flags));
  inherited = flags & kInheritedFlag;
  isInline = flags & kInlineFlag;
  className = GetName("class name", false, false);
  name = GetName("object name", false, true);
  EnterNesting(at);
}

TStreamObject TReader::ReadObjectBlock() {
  TStreamObject object;
  ReadObjectHeader(object.ClassName, object.Name, object.Inherited, object.Inline);
  while (!NextIsEndOfProperties()) {
    String name = GetName("property name", true, false);
    object.Properties.emplace_back(std::move(name), ReadValueAt());
  }
  while (PeekByte() != kEnd) object.Children.push_back(ReadObjectBlock());
  ++pos_;
  --depth_;
  return object;
}

TStreamObject TReader::ReadObjectTree() {
  ReadSignature();
  TStreamObject tree = ReadObjectBlock();
  Finish();
  return tree;
}

// Reads the properties of `target` up to the end of its list. A property the target does not
// know, or whose reading fails, becomes "Error reading Owner.Path: ..." for OnError.
void TReader::ReadProperties(TPersistent& target, const String& ownerName, const String& pathPrefix) {
  while (!NextIsEndOfProperties()) {
    const String name = GetName("property name", true, false);
    const std::size_t valueStart = pos_;
    const int depthBefore = depth_;
    const String path = pathPrefix + name;
    propName_ = name;
    propPath_ = path;
    String message;
    try {
      const bool known = target.ReadProperty(name, *this);
      if (!known) {
        message = "Error reading " + ownerName + "." + path + ": Property " + name + " does not exist";
      } else if (pos_ == valueStart) {
        SkipValue();  // the property took nothing; keep the stream in step
      } else if (depth_ != depthBefore) {
        message = "Error reading " + ownerName + "." + path + ": Invalid property value";
      }
    } catch (const EMalformedStream&) {
      throw;
    } catch (const EPropertyError&) {
      throw;
    } catch (const EAbort&) {
      throw;
    } catch (const Exception& e) {
      message = "Error reading " + ownerName + "." + path + ": " + e.Message();
    }
    if (message.empty()) continue;
    if (!(OnError && OnError(message))) throw EPropertyError(message);
    pos_ = valueStart;
    depth_ = depthBefore;
    SkipValue();
  }
  propName_.clear();
  propPath_.clear();
}

// `displayName` names the component in property errors.
void TReader::ReadComponentBody(TComponent& component, const String& displayName, std::vector<TComponent*>& loaded) {
  if (std::find(loaded.begin(), loaded.end(), &component) == loaded.end()) {
    component.BeginLoading();
    loaded.push_back(&component);
  }
  TComponent* saved = current_;
  const String savedOwner = ownerName_;
  current_ = &component;
  ownerName_ = displayName;
  ReadProperties(component, displayName, String());
  while (PeekByte() != kEnd) {
    String className, name;
    bool inherited = false, isInline = false;
    ReadObjectHeader(className, name, inherited, isInline);
    TComponent* child = component.GetStreamChild(name, className);
    if (!child) throw EClassNotFound("Class " + className + " not found");
    if (!name.empty() && child->Name().empty()) child->SetName(name);
    ReadComponentBody(*child, DisplayName(child), loaded);
    --depth_;
  }
  ++pos_;
  current_ = saved;
  ownerName_ = savedOwner;
}

void TReader::ReadRootComponent(TComponent& root) {
  root_ = &root;
  std::vector<TComponent*> loaded;
  std::exception_ptr failure;
  try {
    ReadSignature();
    String className, name;
    bool inherited = false, isInline = false;
    ReadObjectHeader(className, name, inherited, isInline);
    // A root without a name of its own is known by the name in the stream.
    ReadComponentBody(root, root.Name().empty() && !name.empty() ? name : DisplayName(&root), loaded);
    --depth_;
  } catch (...) {
    failure = std::current_exception();
  }
  current_ = nullptr;
  // Every component leaves the loading state, even when reading failed, and the first failure
  // (reading, else a Loaded handler) is the one reported.
  for (TComponent* c : loaded) {
    try {
      c->EndLoading();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  Finish();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace ox
