// Bounded random-mutation fuzzing of the component-stream readers: mutates a corpus of text and
// binary streams it builds itself and feeds each input to format detection, both parsers, the
// conversions, a component read and the checked translation reader. Library errors are
// expected; any other exception, a crash, a sanitizer report, or an accepted tree that does not
// read back the same after writing fails.
// Usage: ox_stream_fuzz [--seconds N] [--seed S] [--iterations N]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <random>
#include <typeinfo>
#include <string>
#include <vector>

#include "orvex/platform/core/Collection.h"
#include "orvex/i18n/LanguageResourceManagerOx.h"
#include "orvex/platform/core/ComponentStream.h"
#include "orvex/platform/core/Format.h"
#include "orvex/platform/core/LanguageConsts.h"

namespace {

using namespace ox;

// Mutate cuts its result to this length, 65536 bytes, after its last round. Splices and duplicated
// chunks can make an entry longer, and every reader in RunOne works through the whole input, so
// the cap bounds the cost of one iteration.
constexpr std::size_t kMaxInput = 64 * 1024;

// ---------------------------------------------------------------------------------------------
// A component that reads whatever it is given through the typed calls

class TFuzzItem : public TCollectionItem {
 public:
  OX_CLASS_NAME(TFuzzItem)
  using TCollectionItem::TCollectionItem;
  bool ReadProperty(const String& name, TReader& reader) override;
};

class TFuzzComponent : public TComponent {
 public:
  OX_CLASS_NAME(TFuzzComponent)
  explicit TFuzzComponent(TComponent* owner = nullptr)
      : TComponent(owner), Items([](TCollection* c) { return new TFuzzItem(c); }, this) {}
  // The factory given in the constructor creates TFuzzItem elements, so this collection's items
  // carry a ReadProperty of their own.
  TCollection Items;
  bool ReadProperty(const String& name, TReader& reader) override;
};

// Reads one value with the call that fits its type, sometimes with one that does not.
void ReadAny(TReader& r, const String& name, TCollection* items) {
  // Property names of 7, 14, 21 and so on bytes come here whatever their value holds: "Options" in
  // the sample tree is a set and "Nothing" a null. The test for an empty name is needed because 0
  // % 7 is also 0, and list elements are read with an empty name; without it each element would
  // get the integer call.
  if (!name.empty() && name.size() % 7 == 0) {
    r.ReadInteger();  // the wrong call for most values
    return;
  }
  switch (r.NextValue()) {
    case TValueType::vaInt8:
    case TValueType::vaInt16:
    case TValueType::vaInt32:
    case TValueType::vaInt64: r.ReadInteger(); break;
    case TValueType::vaExtended: r.ReadFloat(); break;
    case TValueType::vaSingle: r.ReadSingle(); break;
    case TValueType::vaCurrency: r.ReadCurrency(); break;
    case TValueType::vaDate: r.ReadDate(); break;
    case TValueType::vaString:
    case TValueType::vaWString:
    case TValueType::vaUTF8String: r.ReadString(); break;
    case TValueType::vaIdent:
    case TValueType::vaNull:
    case TValueType::vaNil: r.ReadIdent(); break;
    case TValueType::vaFalse:
    case TValueType::vaTrue: r.ReadBoolean(); break;
    case TValueType::vaSet: r.ReadSet(); break;
    case TValueType::vaBinary: r.ReadBinary(); break;
    // Elements are read by recursion, so the call depth follows the nesting of the input. The
    // empty name passed on gives each element the call that fits its type, and items is passed
    // along for a collection found inside a list.
    case TValueType::vaList:
      r.ReadListBegin();
      while (!r.EndOfList()) ReadAny(r, String(), items);
      r.ReadListEnd();
      break;
    case TValueType::vaCollection:
      // TFuzzItem passes no collection, so one nested in an item is skipped as a whole, while
      // TFuzzComponent passes its own Items.
      if (items) r.ReadCollection(*items);
      else r.SkipValue();
      break;
  }
}

bool TFuzzItem::ReadProperty(const String& name, TReader& reader) {
  // "Width" (5 bytes) is declined, "Tag" (3) and "Data" (4) are read with the fitting call, and
  // "Caption" (7) goes on to the integer call in ReadAny. An empty name is declined too.
  if (name.size() % 5 == 0) return false;  // unknown
  ReadAny(reader, name, nullptr);
  return true;
}

bool TFuzzComponent::ReadProperty(const String& name, TReader& reader) {
  // This test comes before the one for 11, so a name of 55 bytes counts as unknown and not as
  // taken.
  if (name.size() % 5 == 0) return false;  // unknown
  if (name.size() % 11 == 0) return true;   // takes nothing; the reader skips it
  ReadAny(reader, name, &Items);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Corpus

TStreamObject SampleTree() {
  using V = TStreamValue;
  TStreamObject root;
  root.Name = "Root";
  root.ClassName = "TFuzzComponent";
  // One item without an index and one with index 3, so that both spellings of an item are in the
  // corpus.
  TStreamItem item;
  item.Properties = {{"Caption", V::FromString("first")}, {"Width", V::FromInteger(40)}};
  TStreamItem indexed;
  indexed.Index = 3;
  indexed.Properties = {{"Tag", V::FromInteger(-70000)}, {"Data", V::FromList({V::FromInteger(1)})}};
  // The integers step through the storage sizes: -5 fits in 8 bits, 1000 needs 16, -100000 lies
  // below -32768 and needs 32, INT64_MIN needs 64. "Text" mixes UTF-8 sequences of two, three and
  // four bytes with control characters, and "Utf8" has its type set by hand after FromString. The
  // empty set, blob and list cover containers without elements.
  root.Properties = {
      {"Int8", V::FromInteger(-5)},
      {"Int16", V::FromInteger(1000)},
      {"Int32", V::FromInteger(-100000)},
      {"Int64", V::FromInteger(INT64_MIN)},
      {"Float", V::FromFloat(-0.0)},
      {"Tiny", V::FromFloat(1e-300)},
      {"Single", V::FromSingle(1.1f)},
      {"Price", V::FromCurrency(TCurrency::FromRaw(-12345678))},
      {"Stamp", V::FromDate(45291.75)},
      {"Quote", V::FromString("It's")},
      {"Text", V::FromString("\xD0\x9F\xD1\x80\xE4\xB8\xAD\xF0\x9F\x98\x80\t\r\n")},
      {"Long", V::FromString(String(150, 'x') + "\xD0\xAF")},
      {"Wide", V::FromWideString("w")},
      {"Utf8", [] { V v = V::FromString("u"); v.Type = TValueType::vaUTF8String; return v; }()},
      {"Font.Name", V::FromIdent("taCenter")},
      {"Yes", V::FromBoolean(true)},
      {"No", V::FromBoolean(false)},
      {"Link", V::Nil()},
      {"Nothing", V::Null()},
      {"Options", V::FromSet({"a", "b"})},
      {"NoOptions", V::FromSet({})},
      {"Blob", V::FromBinary(TBytes(40, 0xA5))},
      {"NoBlob", V::FromBinary({})},
      {"Data", V::FromList({V::FromList({V::FromInteger(1), V::FromString("a")}), V::FromList({})})},
      {"Items", V::FromItems({item, indexed})},
  };
  TStreamObject child;
  child.Name = "Child";
  child.ClassName = "TFuzzComponent";
  child.Properties = {{"Caption", V::FromString("c")}};
  TStreamObject grand;
  grand.Name = "Grand";
  grand.ClassName = "TFuzzComponent";
  grand.Inherited = true;
  // Children are held by value, so grand has to be complete before it is copied here, and child
  // before it is copied into root. A later change to either variable would not reach the tree.
  child.Children.push_back(grand);
  // main does not register this class and the object has no name, so a component read meets a
  // class it cannot look up, while the tree parsers can still take it as plain data.
  TStreamObject unknown;
  unknown.ClassName = "TUnknownClass";
  unknown.Inline = true;
  root.Children = {child, unknown};
  return root;
}

TBytes ToBytes(const String& s) { return TBytes(s.begin(), s.end()); }

// Returns eight entries: the sample tree in binary, as text, as text with a byte order mark and as
// text with CRLF line ends, then a hand-written text, a small binary, and a translation as text
// and in binary. Mutate picks among them with equal chance and may splice one into another, so
// text and binary can end up mixed in one input.
std::vector<TBytes> BuildCorpus() {
  const TStreamObject tree = SampleTree();
  std::vector<TBytes> corpus;
  TMemoryStream binary;
  WriteObjectTree(binary, tree);
  corpus.push_back(binary.Bytes());
  const String text = ObjectTreeToText(tree);
  corpus.push_back(ToBytes(text));
  corpus.push_back(ToBytes("\xEF\xBB\xBF" + text));
  String crlf;
  // Each line feed gets a carriage return in front of it, turning "end\n" into "end\r\n".
  for (char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  corpus.push_back(ToBytes(crlf));
  // Written by hand for forms a writer need not produce. The bytes D0 96 and the code #1046 are
  // the same character, U+0416, once literal and once as a number; #55357#56832 is a surrogate
  // pair (D83D DE00) that stands for the single character U+1F600.
  corpus.push_back(ToBytes(
      "object A: TFuzzComponent\n  S = 'lit \xD0\x96' + #1046#55357#56832\n  L = ((1 2) <item end> {0A})\n"
      "  inherited B: TFuzzComponent\n  end\nend\n"));
  // In a stream this short a random edit lands on a name, a type or a length far more often than
  // in the long sample tree.
  TStreamObject small;
  small.ClassName = "TFuzzComponent";
  small.Properties = {{"S", TStreamValue::FromString("hello")}};
  TMemoryStream smallBinary;
  WriteObjectTree(smallBinary, small);
  corpus.push_back(smallBinary.Bytes());
  // Translations: text form with literal UTF-8, #nnnn codes and "+" continuation, and the same
  // in binary form.
  const String translation =
      "object OrvexLanguageConsts: TOrvexLanguageConsts_RUS\n  Language = 'Russian'\n"
      "  PageOfPages = '\xD0\xA1\xD1\x82\xD1\x80. %d / %d'\n  FieldNameNotFound = #1055#1086'''%s'''\n"
      "  PrintPageSetupDialog_PrNormalSize = '% ' +\n    'normal'\n  pageofpages = 'x'\nend\n";
  // The last property repeats the name PageOfPages in lower case, with a text that lacks the two
  // %d of the first.
  corpus.push_back(ToBytes(translation));
  TMemoryStream translationBinary;
  // The parse is not wrapped in Expecting, so a library error here ends the program before any
  // input is fuzzed.
  WriteObjectTree(translationBinary, ParseObjectText(translation));
  corpus.push_back(translationBinary.Bytes());
  return corpus;
}

// ---------------------------------------------------------------------------------------------
// Mutation

class TMutator {
 public:
  // The standard fixes the output of this generator, so the same seed with the same corpus gives
  // the same sequence of inputs.
  explicit TMutator(std::uint64_t seed) : rng_(seed) {}

  // Yields 0 to n - 1, and 0 for n = 0, where the remainder would be a division by zero. A caller
  // that uses the result as an index must therefore check for an empty buffer itself.
  std::size_t Below(std::size_t n) { return n ? static_cast<std::size_t>(rng_() % n) : 0; }

  TBytes Mutate(const std::vector<TBytes>& corpus) {
    TBytes data = corpus[Below(corpus.size())];
    // Half of the inputs get one mutation and the other half 1 to 8, so a single one happens in
    // 1/2 + 1/16 = 9/16 of the cases.
    const std::size_t rounds = Below(2) ? 1 : 1 + Below(8);  // single mutations get furthest
    for (std::size_t i = 0; i < rounds; ++i) MutateOnce(data, corpus);
    if (data.size() > kMaxInput) data.resize(kMaxInput);
    return data;
  }

 private:
  void MutateOnce(TBytes& d, const std::vector<TBytes>& corpus) {
    static const Byte kInteresting[] = {0x00, 0x01, 0x02, 0x07, 0x0B, 0x14, 0x15, 0x7F, 0x80, 0x81, 0x82, 0x83, 0xFF, 0xFE,
                                        '\'', '#', '(', ')', '<', '>', '{', '}', '[', ']', '+', '=', '\n', '$', '.'};
    // Several tokens sit just outside what a reader can hold: 9223372036854775808 is one more than
    // the largest signed 64-bit integer, and 1e999 is beyond the range of a double. "#55357" and
    // "#56832" are surrogate halves that are incomplete alone, \xFF does not occur in UTF-8, and
    // \xD0 is a lead byte with no continuation.
    static const char* kTokens[] = {"object ", "end\n", "inherited ", "item", "item [5]", "#55357", "#56832", "#0",
                                    "'", "''", " + ", "(", ")", "<", ">", "{", "}", "[a, b]", "1e999", "-0.0",
                                    "9223372036854775808", "12.5c", "1.5s", "3d", "$FFFFFFFFFFFFFFFF", "True",
                                    "nil", "Null", " = ", "\xEF\xBB\xBF", "\xFF", "\xD0", "OXS1"};
    const std::size_t op = Below(9);
    // May equal d.size(), which means appending, so it serves as an insert position or a length to
    // keep. The cases that overwrite or erase draw an index of their own, which has to be below
    // the size.
    const std::size_t at = Below(d.size() + 1);
    switch (op) {
      case 0:  // flip a bit
        if (!d.empty()) d[Below(d.size())] ^= static_cast<Byte>(1u << Below(8));
        break;
      case 1:  // an interesting byte
        if (!d.empty()) d[Below(d.size())] = kInteresting[Below(sizeof kInteresting)];
        break;
      case 2: {  // insert random bytes
        const std::size_t n = 1 + Below(8);
        // begin() is taken anew in each pass because insert may reallocate and invalidate
        // iterators.
        for (std::size_t i = 0; i < n; ++i) d.insert(d.begin() + static_cast<std::ptrdiff_t>(at), static_cast<Byte>(rng_()));
        break;
      }
      case 3: {  // delete a range
        if (d.empty()) break;
        const std::size_t from = Below(d.size());
        // The range holds at least one byte and stays inside the buffer: with 10 bytes and from =
        // 7 the limit is min(32, 3) = 3, so n is 1 to 3 and from + n at most 10.
        const std::size_t n = 1 + Below(std::min<std::size_t>(32, d.size() - from));
        d.erase(d.begin() + static_cast<std::ptrdiff_t>(from), d.begin() + static_cast<std::ptrdiff_t>(from + n));
        break;
      }
      case 4: {  // duplicate a chunk
        if (d.empty()) break;
        const std::size_t from = Below(d.size());
        const std::size_t n = 1 + Below(std::min<std::size_t>(256, d.size() - from));
        // The chunk is copied out first because insert must not be given a range of the vector it
        // is changing.
        const TBytes chunk(d.begin() + static_cast<std::ptrdiff_t>(from), d.begin() + static_cast<std::ptrdiff_t>(from + n));
        d.insert(d.begin() + static_cast<std::ptrdiff_t>(Below(d.size() + 1)), chunk.begin(), chunk.end());
        break;
      }
      case 5: {  // splice with another corpus entry
        const TBytes& other = corpus[Below(corpus.size())];
        const std::size_t from = Below(other.size());
        // Keeps the first at bytes and then appends the other entry from a random offset to its
        // end: at = 10 and from = 50 in an entry of 200 bytes give 160 bytes. The other entry can
        // be the same one the data came from.
        d.resize(std::min(d.size(), at));
        d.insert(d.end(), other.begin() + static_cast<std::ptrdiff_t>(from), other.end());
        break;
      }
      case 6: {  // a big or off-by-one length
        const std::uint32_t lengths[] = {0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, static_cast<std::uint32_t>(d.size()),
                                         static_cast<std::uint32_t>(d.size() + 1), 0x10000u, 0};
        const std::uint32_t v = lengths[Below(sizeof lengths / sizeof lengths[0])];
        if (d.size() < 4) break;
        // The last possible p is d.size() - 4, so all four bytes fit. The value is stored low byte
        // first: 0x00010000 becomes 00 00 01 00.
        const std::size_t p = Below(d.size() - 3);
        for (int i = 0; i < 4; ++i) d[p + i] = static_cast<Byte>(v >> (8 * i));
        break;
      }
      case 7: {  // a token of the text form
        const char* t = kTokens[Below(sizeof kTokens / sizeof kTokens[0])];
        d.insert(d.begin() + static_cast<std::ptrdiff_t>(at), t, t + std::strlen(t));
        break;
      }
      default: {  // deep nesting
        // Puts in 40 to 99 equal bytes with nothing to close them. With '(' the text parser sees
        // that many lists opened inside each other.
        const Byte open = Below(2) ? Byte{'('} : Byte{0x02};
        d.insert(d.begin() + static_cast<std::ptrdiff_t>(at), 40 + Below(60), open);
        break;
      }
    }
  }

  std::mt19937_64 rng_;
};

// ---------------------------------------------------------------------------------------------
// Checks

[[noreturn]] void Fail(const TBytes& input, const String& what) {
  // The whole input is dumped in hex, 32 bytes to a row, so that a failing case can be rebuilt
  // from the log. The process then ends through exit and not through an exception, which matters
  // because Fail is called inside try blocks whose handlers could otherwise catch it.
  std::fprintf(stderr, "ox_stream_fuzz: FAILURE: %s\ninput (%zu bytes):", what.c_str(), input.size());
  for (std::size_t i = 0; i < input.size(); ++i) std::fprintf(stderr, "%s%02X", i % 32 ? " " : "\n  ", input[i]);
  std::fprintf(stderr, "\n");
  std::exit(1);
}

// The tree as the text form gives it back: canonical text kinds and integer sizes, and idents
// that the text form reads as keywords.
void Canonicalize(TStreamValue& v);
// Works together with the overload for values: that one comes back here for the properties of
// collection items, which is why it is declared ahead.
void Canonicalize(TStreamProperties& props) {
  for (auto& [name, value] : props) Canonicalize(value);
}
void Canonicalize(TStreamValue& v) {
  // A binary stream may hold the value 40 in a 32-bit field, while the reader of the text picks
  // the smallest type for it. Without this step the comparison would fail on the type alone.
  if (v.IsInteger()) v.Type = SmallestIntType(v.Integer);
  if (v.IsText()) v.Type = CanonicalStringType(v.Text);
  // An identifier is written without quotes, so one spelled "TRUE" comes back from the text as a
  // boolean. Letters are folded for ASCII alone, independent of the locale.
  if (v.Type == TValueType::vaIdent) {
    String lower;
    for (char c : v.Text) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (lower == "true") v = TStreamValue::FromBoolean(true);
    else if (lower == "false") v = TStreamValue::FromBoolean(false);
    else if (lower == "nil") v = TStreamValue::Nil();
    else if (lower == "null") v = TStreamValue::Null();
  }
  for (TStreamValue& e : v.List) Canonicalize(e);
  for (TStreamItem& item : v.Items) Canonicalize(item.Properties);
}
void Canonicalize(TStreamObject& o) {
  Canonicalize(o.Properties);
  for (TStreamObject& c : o.Children) Canonicalize(c);
}

template <typename F>
void Expecting(const TBytes& input, const char* step, F&& f) {
  // Handlers are tried in order, so the one for library errors has to stand before the one for
  // std::exception. A Fail inside f ends the process and does not reach them.
  try {
    f();
  } catch (const ox::Exception&) {
    // A clear library error is the expected outcome for most inputs.
  } catch (const std::exception& e) {
    Fail(input, String(step) + ": unexpected " + typeid(e).name() + ": " + e.what());
  } catch (...) {
    Fail(input, String(step) + ": unexpected non-standard exception");
  }
}

// What the library accepted it must also write, and read back the same.
void CheckTreeRoundTrip(const TBytes& input, const TStreamObject& tree, bool canonical) {
  // The try block is needed although the callers run inside Expecting: there a library error
  // counts as expected, but once a tree was accepted, failing to write or reread it is a failure.
  try {
    TMemoryStream binary;
    WriteObjectTree(binary, tree);
    // Writing leaves the position at the end of the stream, so the reader needs it set back to the
    // start.
    binary.SetPosition(0);
    if (!(ParseObjectTree(binary) == tree)) Fail(input, "binary round trip changed the tree");
    const String text = ObjectTreeToText(tree);
    TStreamObject expected = tree;
    // A tree from the text parser already has the types the text form gives and must match as it
    // is. A tree from the binary parser may hold wider integers or other string kinds, so a copy
    // is adjusted and the original stays as parsed.
    if (!canonical) Canonicalize(expected);
    if (!(ParseObjectText(text) == expected)) Fail(input, "text round trip changed the tree:\n" + text);
  } catch (const ox::Exception& e) {
    Fail(input, String("an accepted tree could not be written or reread: ") + e.what());
  }
}

// Inputs each reader accepted whole, to show that mutation keeps reaching past the first error.
struct TAccepted {
  std::uint64_t Binary = 0, Text = 0, Components = 0;
} accepted;

// Each step opens its own stream over the same bytes, so no step depends on where an earlier one
// stopped. The iteration number decides just one thing, the answer of the OnError handler.
void RunOne(const TBytes& input, std::uint64_t iteration) {
  Expecting(input, "TestStreamFormat", [&] {
    TMemoryStream s(input);
    TestStreamFormat(s);
    // Callers detect the format first and then parse from the same stream, so detection must leave
    // the position where it was.
    if (s.Position() != 0) Fail(input, "TestStreamFormat moved the stream");
  });
  Expecting(input, "ParseObjectTree", [&] {
    TMemoryStream s(input);
    const TStreamObject tree = ParseObjectTree(s);
    // Counted as soon as the parser returns, before the round trip is checked.
    ++accepted.Binary;
    CheckTreeRoundTrip(input, tree, false);
  });
  Expecting(input, "ReadRootComponent", [&] {
    TMemoryStream s(input);
    TFuzzComponent root;
    TReader reader(s);
    // The answer alternates between true on even and false on odd iterations, so both ways of
    // going on after an error are exercised.
    reader.OnError = [&](const String&) { return iteration % 2 == 0; };
    reader.ReadRootComponent(root);
    ++accepted.Components;
  });
  Expecting(input, "ParseObjectText", [&] {
    TMemoryStream s(input);
    const TStreamObject tree = ParseObjectText(s);
    ++accepted.Text;
    CheckTreeRoundTrip(input, tree, true);
  });
  // The streamed conversion against the tree: the same bytes and the same end of input, or the
  // same refusal with the output as it was and the input where it started.
  {
    const String tail = "tail";
    TBytes viaTree;
    // Stays -1 when the parse fails, and an empty treeError marks success. The end is taken right
    // after parsing, before the tree is written.
    std::int64_t treeEnd = -1;
    String treeError;
    try {
      TMemoryStream in(input), out;
      const TStreamObject tree = ParseObjectText(in);
      treeEnd = in.Position();
      // Inside the same try, so an error while writing is recorded as well, and the streamed
      // conversion has to report the same message for it.
      WriteObjectTree(out, tree);
      viaTree = out.Bytes();
    } catch (const ox::Exception& e) {
      treeError = e.Message();
    }
    // The output begins with the four bytes "tail". The first pass writes after them from position
    // 4, the second starts at position 0 on top of them.
    for (bool appending : {true, false}) {
      TMemoryStream in(input), out;
      out.WriteBuffer(tail.data(), 4);
      if (!appending) out.SetPosition(0);  // not at the end: the conversion goes through a buffer
      const std::int64_t outStart = out.Position();
      String error;
      try {
        ObjectTextToBinary(in, out);
      } catch (const ox::Exception& e) {
        error = e.Message();
      } catch (const std::exception& e) {
        Fail(input, String("ObjectTextToBinary: unexpected ") + typeid(e).name() + ": " + e.what());
      }
      // Compares the outcome and the wording at once: two empty strings mean both ways accepted
      // the input, and an error in one alone or with another message is a failure.
      if (error != treeError) Fail(input, "ObjectTextToBinary and the tree disagree: '" + error + "' / '" + treeError + "'");
      if (!error.empty()) {
        if (in.Position() != 0) Fail(input, "ObjectTextToBinary moved the input on failure");
        // Holds for both passes: even when the conversion was to overwrite from position 0, a
        // refusal must leave the four bytes as they were.
        if (out.Size() != 4 || std::memcmp(out.Memory(), tail.data(), 4) != 0)
          Fail(input, "ObjectTextToBinary changed the output on failure");
        continue;
      }
      if (in.Position() != treeEnd) Fail(input, "ObjectTextToBinary ended the input elsewhere than the tree");
      const TBytes& got = out.Bytes();
      const std::size_t at = static_cast<std::size_t>(outStart);
      // The size test comes first so that the comparison cannot run past the end. When appending,
      // at is 4, so a tree of 100 bytes needs at least 104 in the output; when overwriting, at is
      // 0.
      if (got.size() < at + viaTree.size() || !std::equal(viaTree.begin(), viaTree.end(), got.begin() + static_cast<std::ptrdiff_t>(at)))
        Fail(input, "ObjectTextToBinary wrote other bytes than the tree");
    }
  }
  // The text produced is not compared here; the step fails just on an exception that is not a
  // library error.
  Expecting(input, "ObjectBinaryToText", [&] {
    TMemoryStream in(input), out;
    ObjectBinaryToText(in, out);
  });
  // The checked translation reader: it reports, never raises, and never lets in a text whose
  // placeholders differ from the English one.
  {
    // A new object for each input, so texts applied from an earlier one cannot affect the check.
    TOrvexLanguageConsts consts;
    try {
      // The view carries the length and copies nothing, so zero bytes in the input are passed on
      // as well.
      ApplyTranslation(consts, std::string_view(reinterpret_cast<const char*>(input.data()), input.size()), "fuzz");
    } catch (const std::exception& e) {
      Fail(input, String("ApplyTranslation raised: ") + e.what());
    }
    // Goes through every key and not just those named in the input, so a text stored under the
    // wrong key is found too. A key left at its English text matches itself.
    for (int i = 0; i < TOrvexLanguageConsts::KeyCount; ++i)
      if (PlaceholderSignature(consts.TextAt(i)) != PlaceholderSignature(TOrvexLanguageConsts::EnglishDefault(i)))
        Fail(input, String("ApplyTranslation let in a mismatched ") + TOrvexLanguageConsts::KeyName(i));
  }
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 5;
  std::uint64_t seed = 20240601;
  // Without --iterations this leaves the time limit as the one that ends the run.
  std::uint64_t maxIterations = UINT64_MAX;
  for (int i = 1; i < argc; ++i) {
    const String arg = argv[i];
    // An option given last without its value fails this test, falls through to the usage text and
    // exits with 2; a failing input exits with 1.
    const bool hasValue = i + 1 < argc;
    // Text that is not a number gives 0, and with 0 seconds the loop stops at its first look at
    // the clock, after the corpus has been run but before any mutation.
    if (arg == "--seconds" && hasValue) seconds = std::atof(argv[++i]);
    else if (arg == "--seed" && hasValue) seed = std::strtoull(argv[++i], nullptr, 10);
    else if (arg == "--iterations" && hasValue) maxIterations = std::strtoull(argv[++i], nullptr, 10);
    else {
      std::fprintf(stderr, "usage: ox_stream_fuzz [--seconds N] [--seed S] [--iterations N]\n");
      return 2;
    }
  }
  // Has to come before the first RunOne, because child components are created from the class name
  // in the stream.
  RegisterComponentClass<TFuzzComponent>();

  const std::vector<TBytes> corpus = BuildCorpus();
  // The unmutated corpus must read cleanly: otherwise the mutations start from nothing useful.
  for (const TBytes& entry : corpus) {
    TMemoryStream s(entry);
    if (TestStreamFormat(s) == TStreamOriginalFormat::sofUnknown) Fail(entry, "corpus entry not recognised");
    // An odd number, so OnError answers false for the unmutated entries.
    RunOne(entry, 1);
  }

  // Drops the counts from the corpus pass, so the totals printed at the end cover mutated inputs
  // alone.
  accepted = TAccepted();
  TMutator mutator(seed);
  const auto start = std::chrono::steady_clock::now();
  std::uint64_t iterations = 0;
  while (iterations < maxIterations) {
    // The clock is read once per 64 inputs to keep its cost low, so a run can go past its time by
    // up to 64 inputs. The iteration limit is tested before each input and is exact.
    if (iterations % 64 == 0) {
      const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
      if (elapsed.count() >= seconds) break;
    }
    RunOne(mutator.Mutate(corpus), iterations);
    ++iterations;
  }
  // Reached when no check failed, since Fail ends the process at once.
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  std::printf("ox_stream_fuzz: %llu iterations in %.1f s (seed %llu), no failures; accepted whole: "
              "%llu binary, %llu text, %llu component reads\n",
              static_cast<unsigned long long>(iterations), elapsed.count(), static_cast<unsigned long long>(seed),
              static_cast<unsigned long long>(accepted.Binary), static_cast<unsigned long long>(accepted.Text),
              static_cast<unsigned long long>(accepted.Components));
  return 0;
}
