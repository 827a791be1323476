// Component streaming: TWriter writes components (or a TStreamObject tree) in the binary form,
// TReader reads the binary form back into components or a tree, and the free functions convert
// between the binary form and the text form ("object Name: TClass ... end") and detect which
// form a stream holds. Value model: StreamValue.h. Implementation: ComponentWriter.cpp,
// ComponentReader.cpp, StreamText.cpp (text form) and ComponentStream.cpp (detection).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "orvex/platform/core/Component.h"
#include "orvex/platform/core/Currency.h"
#include "orvex/platform/core/Stream.h"
#include "orvex/platform/core/StreamValue.h"

namespace ox {

class TCollection;

// Deepest nesting of objects, lists and collections that readers accept; deeper input raises
// a read or parser error instead of exhausting the call stack.
inline constexpr int kMaxStreamNesting = 64;

// ---------------------------------------------------------------------------------------------
// Writer
// ---------------------------------------------------------------------------------------------

// Writes the binary form to a stream, buffered; the buffer is flushed by WriteRootComponent,
// WriteObjectTree, FlushBuffer and the destructor (which cannot report a failure, so flush
// explicitly after lower-level writes).
//
// Inside WriteProperties a property is WritePropName followed by exactly one value; a list value
// is WriteListBegin, any number of values, WriteListEnd. Breaking that order raises EWriteError.
class TWriter {
 public:
  explicit TWriter(TStream& stream);
  ~TWriter();
  TWriter(const TWriter&) = delete;
  TWriter& operator=(const TWriter&) = delete;

  // Signature, then the root's object block.
  void WriteRootComponent(const TComponent& root);
  // One object block: flags, class name, name, WriteProperties, then each child from
  // GetChildren as a nested block.
  void WriteComponent(const TComponent& component);
  // Signature, then the tree (values written with exactly their types).
  void WriteObjectTree(const TStreamObject& tree);
  void WriteSignature();
  // An object block piece by piece, for converters that stream a tree: BeginObjectBlock writes
  // the header and opens its properties, EndObjectProperties closes them, nested blocks follow,
  // and EndObjectBlock closes the block.
  void BeginObjectBlock(const String& className, const String& name, bool inherited, bool isInline);
  void EndObjectProperties();
  void EndObjectBlock();

  void WritePropName(const String& name);
  void WriteInteger(std::int64_t value);  // smallest integer type
  void WriteFloat(double value);          // EWriteError for NaN and infinities
  void WriteSingle(float value);
  void WriteCurrency(TCurrency value);
  void WriteDate(TDateTime value);       // EWriteError beyond kMinDateTime..kMaxDateTime too
  void WriteString(const String& text);      // the canonical kind, see TStreamValue::FromString
  void WriteWideString(const String& text);  // always vaWString
  void WriteIdent(const String& ident);      // EWriteError when not a (dotted) identifier
  void WriteBoolean(bool value);
  void WriteSet(const std::vector<String>& members);
  void WriteBinary(const TBytes& bytes);
  void WriteNull();
  void WriteNil();
  void WriteListBegin();
  void WriteListEnd();
  // A collection value; each item writes its properties through WriteProperties.
  void WriteCollection(const TCollection& collection);
  // Any value, written with exactly its type (an integer that does not fit its type, or text
  // that is not UTF-8, raises EWriteError).
  void WriteValue(const TStreamValue& value);

  void WriteStringProperty(const String& name, const String& value);
  void WriteIntegerProperty(const String& name, std::int64_t value);
  void WriteBooleanProperty(const String& name, bool value);
  void WriteIdentProperty(const String& name, const String& value);

  void FlushBuffer();

  // The component whose block is being written, or nullptr outside WriteComponent.
  const TComponent* Current() const { return current_; }

 private:
  enum class Scope { Properties, List };
  void BeginValue();
  void EnterNesting();
  void PutValue(const TStreamValue& value);
  void PutObjectBlock(const TStreamObject& object);
  void PutObjectHeader(const String& className, const String& name, bool inherited, bool isInline);
  void PutProperties(const TStreamProperties& properties);
  void BeginProperties();
  void EndProperties();
  void PutTextValue(TValueType type, const String& text);
  void PutName(const String& name, const char* what);
  void Put(const void* data, std::size_t size);
  void PutByte(Byte b);
  void PutIntegerValue(TValueType type, std::int64_t value);  // code and payload
  void PutFloat64Value(TValueType type, double value);
  void PutU32(std::uint32_t v);
  void PutU64(std::uint64_t v);
  void PutText(const String& text);

  TStream& stream_;
  String buffer_;
  std::vector<Scope> scopes_;  // innermost last; empty between object blocks
  int nesting_ = 0;            // open objects, lists and collections
  bool valuePending_ = false;  // propName_ waits for its value
  String propName_;
  const TComponent* current_ = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Reader
// ---------------------------------------------------------------------------------------------

// Reads the binary form from a stream. The reader takes the bytes from the stream's position to
// its end when constructed and, when destroyed or done with a root, leaves the stream just past
// what it consumed.
//
// A memory stream is read in place (it must not change while the reader lives); other streams
// are read into a buffer of the reader's own.
//
// Errors: a malformed stream (a date-time no calendar function decodes among them) raises
// EReadError "Offset %d: ..." (the stream position of the offending byte); a value of the wrong type for the read asked raises EReadError
// "Invalid property value"; an unknown property raises EReadError
// "Error reading %s.%s: Property %s does not exist". While a component is read, errors other than
// malformed-stream errors are reported as "Error reading Name.Prop: message" and go to OnError
// first: when it returns true the value is skipped and reading goes on.
class TReader {
 public:
  explicit TReader(TStream& stream);
  ~TReader();
  TReader(const TReader&) = delete;
  TReader& operator=(const TReader&) = delete;

  // Checks the signature and reads the root block into `root` (its name and class in the stream
  // are not checked). Nested blocks go to parent->GetStreamChild(name, className); a nullptr
  // answer raises EClassNotFound "Class %s not found". Every component read is between
  // BeginLoading and EndLoading; EndLoading runs for all of them after the whole tree is read
  // (also when reading fails).
  void ReadRootComponent(TComponent& root);
  // Checks the signature and reads the tree without components.
  TStreamObject ReadObjectTree();
  void ReadSignature();

  // The type of the next value, without consuming it.
  TValueType NextValue();
  std::int64_t ReadInteger();  // any integer size
  double ReadFloat();          // any numeric kind
  float ReadSingle();          // any numeric kind that fits a float
  TCurrency ReadCurrency();    // currency, integers, floats
  TDateTime ReadDate();        // date and the other numeric kinds
  String ReadString();         // any text kind; not an ident
  String ReadIdent();          // ident; True, False, Null and nil give their names
  bool ReadBoolean();
  std::vector<String> ReadSet();
  TBytes ReadBinary();
  void ReadListBegin();
  bool EndOfList();
  void ReadListEnd();
  // Clears the collection, then adds one item per streamed item and reads its properties
  // through the item's ReadProperty (unknown ones as for components).
  void ReadCollection(TCollection& collection);
  TStreamValue ReadValue();
  void SkipValue();

  // A value without parts, read without building a TStreamValue; its text or bytes view the
  // reader's buffer (valid while the reader lives). Checks as ReadValue does. Returns false,
  // consuming nothing, when the next value is a list, set or collection.
  bool ReadScalar(TStreamScalar& out);

  // Receives the message of a property error; returning true skips the value and continues.
  std::function<bool(const String& message)> OnError;

  TComponent* Root() const { return root_; }
  // The component being read, or nullptr.
  TComponent* Current() const { return current_; }
  // The name of the property being read ("Font.Name" for dotted names), or empty.
  const String& PropName() const { return propName_; }

 private:
  [[noreturn]] void Malformed(std::size_t at, const String& what) const;
  [[noreturn]] void InvalidValue() const;
  void Need(std::size_t count) const;
  Byte PeekByte() const;
  Byte GetByte();
  std::uint32_t GetU32();
  std::uint64_t GetU64();
  std::size_t GetLength();  // a u32 length, checked against the bytes left
  double GetFloat64();
  std::string_view GetTextView(bool utf8Check);
  String GetText(bool utf8Check) { return String(GetTextView(utf8Check)); }
  String GetName(const char* what, bool dotted, bool allowEmpty);
  TValueType CheckedType(std::size_t at) const;
  void EnterNesting(std::size_t at);
  bool NextIsEndOfProperties();
  TStreamValue ReadValueAt();
  void ReadObjectHeader(String& className, String& name, bool& inherited, bool& isInline);
  TStreamObject ReadObjectBlock();
  void ReadComponentBody(TComponent& component, const String& displayName, std::vector<TComponent*>& loaded);
  void ReadProperties(TPersistent& target, const String& ownerName, const String& pathPrefix);
  void Finish();

  TStream& stream_;
  std::int64_t base_ = 0;         // stream position of data_[0]
  std::unique_ptr<Byte[]> owned_;  // the buffer data_ points into, unless read in place
  const Byte* data_ = nullptr;     // the stream from base_ to its end
  std::size_t size_ = 0;
  std::size_t pos_ = 0;
  int depth_ = 0;          // open objects, lists and collections
  TComponent* root_ = nullptr;
  TComponent* current_ = nullptr;
  String ownerName_;       // current_ as named in property errors
  String propName_;
  String propPath_;        // propName_ with the collection items around it ("Items[2].Width")
};

// ---------------------------------------------------------------------------------------------
// Forms and conversion
// ---------------------------------------------------------------------------------------------

enum class TStreamOriginalFormat { sofUnknown, sofBinary, sofText };

// Looks at the start of the stream without moving its position: the binary signature, or the
// text form (an optional UTF-8 byte-order mark, blanks, then "object", "inherited" or "inline"
// in any case).
TStreamOriginalFormat TestStreamFormat(TStream& stream);

// The binary form of the object at the input's position, read to its end, into the other form
// at the output's position. Text errors raise EParserError "Line %d: ...".
void ObjectBinaryToText(TStream& input, TStream& output);
void ObjectTextToBinary(TStream& input, TStream& output);

// The list value of one property, left in the text form for its reader to parse in place: a
// long list of records is read straight from the text, with no binary form in between. The
// reader takes the values that have no parts (strings, numbers, Null, True, False, nil, binary)
// as ReadScalar gives them from the binary form; anything else, or text the conversion would
// refuse, raises ETextListUnread, after which the caller converts the whole text as before.
class ETextListUnread : public EReadError {
 public:
  ETextListUnread() : EReadError("The list is left to the binary form") {}
};

class TTextListReader {
 public:
  TTextListReader();
  ~TTextListReader();
  TTextListReader(const TTextListReader&) = delete;
  TTextListReader& operator=(const TTextListReader&) = delete;

  // True once a conversion left a list here, until it has been read to its end.
  bool Pending() const;
  void ReadListBegin();
  bool EndOfList();
  void ReadListEnd();
  // Views stay valid until the next call.
  void ReadScalar(TStreamScalar& out);
  // True when the list was read through its closing parenthesis.
  bool Finished() const;

 private:
  friend void ObjectTextToBinary(TStream&, TStream&, const String&, const String&, TTextListReader&);
  struct TState;
  std::unique_ptr<TState> state_;
};

// ObjectTextToBinary, except that the first list value of the property `propName` of an object
// of class `className` (any case) one level below the root goes to `list`, and an empty list
// stands in for it in the binary form.
void ObjectTextToBinary(TStream& input, TStream& output, const String& className, const String& propName,
                        TTextListReader& list);

// The tree in the binary form (with signature).
TStreamObject ParseObjectTree(TStream& binary);
void WriteObjectTree(TStream& binary, const TStreamObject& tree);

// The tree in the text form (UTF-8, "\n" line ends, 2-space indentation; printable ASCII stays
// literal, other characters become #nnnn codes, strings longer than 64 characters continue with
// "+"). Parsing skips a UTF-8 byte-order mark and accepts literal UTF-8 as well as #nnnn codes;
// the input position ends just past the closing "end".
TStreamObject ParseObjectText(TStream& text);
TStreamObject ParseObjectText(std::string_view text);
void WriteObjectText(TStream& text, const TStreamObject& tree);
String ObjectTreeToText(const TStreamObject& tree);

// True for a non-empty name of ASCII letters, digits and "_" not starting with a digit; with
// `dotted`, also such names joined by single dots ("Font.Name").
bool IsStreamIdent(std::string_view name, bool dotted = false);

// A set property of an enumeration whose members are named by `names` (in enumeration order):
// written as a set of those names, read back with EReadError "Invalid property value" for a
// name not among them.
template <typename E, std::size_t N>
void WriteEnumSet(TWriter& writer, const String& name, const TSet<E>& value, const char* const (&names)[N]) {
  std::vector<String> members;
  for (std::size_t i = 0; i < N; ++i)
    if (value.Contains(static_cast<E>(i))) members.emplace_back(names[i]);
  writer.WritePropName(name);
  writer.WriteSet(members);
}

template <typename E, std::size_t N>
TSet<E> ReadEnumSet(TReader& reader, const char* const (&names)[N]) {
  TSet<E> result;
  for (const String& member : reader.ReadSet()) {
    std::size_t i = 0;
    while (i < N && member != names[i]) ++i;
    if (i == N) throw EReadError("Invalid property value");
    result.Include(static_cast<E>(i));
  }
  return result;
}

}  // namespace ox
