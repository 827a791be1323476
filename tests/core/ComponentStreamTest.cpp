// Component streaming: a fixture tree with every value kind survives binary -> text -> binary and
// text -> binary -> text unchanged and reads back into components; the text form looks as users
// expect; children map onto existing ones by name; property errors carry the component and
// property and can be skipped; malformed input is rejected with the line or offset at fault.
#include "orvex/platform/core/ComponentStream.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "orvex/platform/core/Collection.h"
#include "orvex/platform/core/DateUtils.h"

namespace ox {
namespace {

using ::testing::HasSubstr;

// ---------------------------------------------------------------------------------------------
// Fixture components

class TFixtureItem : public TCollectionItem {
 public:
  OX_CLASS_NAME(TFixtureItem)
  using TCollectionItem::TCollectionItem;
  String Caption;
  std::int64_t Width = 0;

  void WriteProperties(TWriter& w) const override {
    w.WriteStringProperty("Caption", Caption);
    w.WriteIntegerProperty("Width", Width);
  }
  // An unknown name returns false before anything is read from r, so the value is still unread
  // when the reader reports "Property Color does not exist" and skips it.
  bool ReadProperty(const String& name, TReader& r) override {
    if (name == "Caption") Caption = r.ReadString();
    else if (name == "Width") Width = r.ReadInteger();
    else return false;
    return true;
  }
};

// A component that streams one property and records how it was loaded. The tests read LoadedCount
// and ReadWhileLoading afterwards to check the reader's loading protocol.
class TFixtureChild : public TComponent {
 public:
  OX_CLASS_NAME(TFixtureChild)
  using TComponent::TComponent;
  String Text;
  int LoadedCount = 0;
  // Set only while Text is being read, so it tells something only for a component whose stream
  // holds a Text property.
  bool ReadWhileLoading = false;

  void WriteProperties(TWriter& w) const override {
    // An empty Text is left out, so a component without one is streamed with no properties at all,
    // as Child2 of the fixture is.
    if (!Text.empty()) w.WriteStringProperty("Text", Text);
  }
  bool ReadProperty(const String& name, TReader& r) override {
    if (name != "Text") return false;
    // The state is sampled inside the property read, the only moment when csLoading is expected to
    // be set; after the load the tests expect it gone.
    ReadWhileLoading = ComponentState().Contains(TComponentStateItem::csLoading);
    Text = r.ReadString();
    return true;
  }
  // The streamed children are the owned components in index order, so ownership decides the
  // nesting: a component created with Child1 as owner is written inside Child1.
  void GetChildren(const std::function<void(TComponent*)>& proc) const override {
    for (int i = 0; i < ComponentCount(); ++i) proc(Components(i));
  }
  void Loaded() override { ++LoadedCount; }
};

// One property of every value kind, written and read through the typed calls.
struct TAllKinds {
  // Each value needs the width in its name: -5 fits 8 bits, -30000 is outside -128..127 but fits
  // 16, and 2000000000 needs 32. The fields are all 64 bits wide, so one pointer table in
  // ReadProperty can serve them.
  std::int64_t Int8 = -5, Int16 = -30000, Int32 = 2000000000;
  std::int64_t Int64Max = std::numeric_limits<std::int64_t>::max();
  std::int64_t Int64Min = std::numeric_limits<std::int64_t>::min();
  double Pi = 3.141592653589793, Tiny = 1e-300, NegZero = -0.0, Huge = 1.7976931348623157e308;
  float Single = 1.1f;
  // The raw value counts ten-thousandths, so -12345678 is the amount -1234.5678, written as
  // -1234.5678c in text.
  TCurrency Price = TCurrency::FromRaw(-12345678);
  // The lowest amount has no positive counterpart in 64 bits, so code that handles the digits
  // first and the sign afterwards meets its edge case here.
  TCurrency MinCurrency = TCurrency::FromRaw(std::numeric_limits<std::int64_t>::min());
  TDateTime Stamp = 45291.75;
  String Quote = "It's a 'test'";
  String Cyrillic = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";  // Привет
  String Cjk = "\xE4\xB8\xAD\xE6\x96\x87";                              // 中文
  String Emoji = "\xF0\x9F\x98\x80 ok";
  // The length is given because the text holds a NUL, at which a plain C string would end. It
  // counts 3 + 1 + 4 + 2 + 3 + 1 + 3 + 1 = 18 bytes.
  String Control = String("tab\there\r\nnul\0end\x7F", 18);
  String Long;
  String Wide = "\xD0\xA8\xD0\xB8\xD1\x80\xD0\xB8\xD0\xBD\xD0\xB0";  // Ширина
  String Align = "taCenter";
  String FontName = "DejaVu Sans";
  bool Yes = true, No = false;
  // Set only by ReadProperty, when the nil and Null values come back. A component that was never
  // read has both false, so a test must clear them before it compares two TAllKinds.
  bool SawNil = false, SawNull = false;
  std::vector<String> Options = {"soA", "soB"};
  std::vector<String> NoOptions;
  TBytes Blob;
  TBytes NoBlob;
  TStreamValue Data;  // a defined property: nested lists
  // Compares field by field, and -0.0 == 0.0 is true for doubles, so a lost sign in NegZero would
  // pass here. The round trip test checks the sign bit separately.
  bool operator==(const TAllKinds&) const = default;
};

TAllKinds SampleKinds() {
  TAllKinds k;
  // Each step adds a filler and a digit, 200 characters in all. Where i % 10 is 9 the filler is a
  // two-byte letter, so after the closing z run Long has 300 characters in 310 bytes.
  for (int i = 0; i < 100; ++i) {
    k.Long += (i % 10 == 9) ? "\xD0\xAF" : (i % 10 == 4 ? "'" : "x");  // Я and quotes among ASCII
    k.Long += std::to_string(i % 10);
  }
  k.Long += String(100, 'z');  // 300 characters in all
  // The cast keeps the low eight bits: i = 36 gives 252, i = 37 gives 259 and is stored as 3. The
  // blob so holds bytes from the whole range, zero included.
  for (int i = 0; i < 100; ++i) k.Blob.push_back(static_cast<Byte>(i * 7));
  using V = TStreamValue;
  // Lists nest four deep here, counting the outer one, and an empty list appears both innermost
  // and beside other elements. A Null ends the outer list.
  k.Data = V::FromList({V::FromList({V::FromInteger(1), V::FromString("one"),
                                     V::FromList({V::FromInteger(2), V::FromList({})})}),
                        V::FromList({}), V::FromString("x"), V::Null()});
  return k;
}

// The root of the fixture tree, with one property per value kind. WriteProperties emits them in a
// fixed order, which decides the bytes that the tests compare, while ReadProperty goes by name and
// so accepts them in any order. A property added to one must be added to the other, or reading
// fails with an unknown property.
class TFixtureRoot : public TFixtureChild {
 public:
  OX_CLASS_NAME(TFixtureRoot)
  explicit TFixtureRoot(TComponent* owner = nullptr)
      : TFixtureChild(owner),
        Items(std::make_unique<TCollection>([](TCollection* c) { return new TFixtureItem(c); }, this)) {}

  TAllKinds K;
  // The factory given to the collection makes TFixtureItem objects, which is what allows the tests
  // to static_cast the items they get back.
  std::unique_ptr<TCollection> Items;
  // Chooses between two ways to write Data, the begin/end calls or a single WriteValue. Both must
  // yield the same bytes.
  bool WriteDataAsList = true;

  void WriteProperties(TWriter& w) const override {
    TFixtureChild::WriteProperties(w);
    w.WriteIntegerProperty("Int8", K.Int8);
    w.WriteIntegerProperty("Int16", K.Int16);
    w.WriteIntegerProperty("Int32", K.Int32);
    w.WriteIntegerProperty("Int64Max", K.Int64Max);
    w.WriteIntegerProperty("Int64Min", K.Int64Min);
    // Writes only the name, so one value must follow at once. In the lines below, the comma
    // operator makes sure the name goes out before the value.
    auto prop = [&](const char* name) { w.WritePropName(name); };
    prop("Pi"), w.WriteFloat(K.Pi);
    prop("Tiny"), w.WriteFloat(K.Tiny);
    prop("NegZero"), w.WriteFloat(K.NegZero);
    prop("Huge"), w.WriteFloat(K.Huge);
    prop("Single"), w.WriteSingle(K.Single);
    prop("Price"), w.WriteCurrency(K.Price);
    prop("MinCurrency"), w.WriteCurrency(K.MinCurrency);
    prop("Stamp"), w.WriteDate(K.Stamp);
    w.WriteStringProperty("Quote", K.Quote);
    w.WriteStringProperty("Cyrillic", K.Cyrillic);
    w.WriteStringProperty("Cjk", K.Cjk);
    w.WriteStringProperty("Emoji", K.Emoji);
    w.WriteStringProperty("Control", K.Control);
    w.WriteStringProperty("Long", K.Long);
    prop("Wide"), w.WriteWideString(K.Wide);
    w.WriteIdentProperty("Align", K.Align);
    // The dot is part of the name: ReadProperty receives "Font.Name" as one string and compares it
    // whole.
    w.WriteStringProperty("Font.Name", K.FontName);
    w.WriteBooleanProperty("Yes", K.Yes);
    w.WriteBooleanProperty("No", K.No);
    prop("Link"), w.WriteNil();
    prop("Nothing"), w.WriteNull();
    prop("Options"), w.WriteSet(K.Options);
    prop("NoOptions"), w.WriteSet(K.NoOptions);
    prop("Blob"), w.WriteBinary(K.Blob);
    prop("NoBlob"), w.WriteBinary(K.NoBlob);
    prop("Data");
    if (WriteDataAsList) WriteList(w, K.Data);
    else w.WriteValue(K.Data);
    prop("Items"), w.WriteCollection(*Items);
  }

  bool ReadProperty(const String& name, TReader& r) override {
    // The base class gets the first look, so Text is handled there and only names it does not know
    // reach the tables below.
    if (TFixtureChild::ReadProperty(name, r)) return true;
    // The pointer and name arrays are matched by index, and the loop bound is written out. Adding
    // a property means extending both arrays at the same place and raising the bound. The float
    // and text tables work the same way.
    std::int64_t* ints[] = {&K.Int8, &K.Int16, &K.Int32, &K.Int64Max, &K.Int64Min};
    const char* intNames[] = {"Int8", "Int16", "Int32", "Int64Max", "Int64Min"};
    // The comma operator stores the value first and then returns true. If ReadInteger throws,
    // nothing is stored, so the field keeps its old value; the property error test relies on this
    // for Int8.
    for (int i = 0; i < 5; ++i)
      if (name == intNames[i]) return *ints[i] = r.ReadInteger(), true;
    double* floats[] = {&K.Pi, &K.Tiny, &K.NegZero, &K.Huge};
    const char* floatNames[] = {"Pi", "Tiny", "NegZero", "Huge"};
    for (int i = 0; i < 4; ++i)
      if (name == floatNames[i]) return *floats[i] = r.ReadFloat(), true;
    String* texts[] = {&K.Quote, &K.Cyrillic, &K.Cjk, &K.Emoji, &K.Control, &K.Long, &K.Wide, &K.FontName};
    const char* textNames[] = {"Quote", "Cyrillic", "Cjk", "Emoji", "Control", "Long", "Wide", "Font.Name"};
    for (int i = 0; i < 8; ++i)
      if (name == textNames[i]) return *texts[i] = r.ReadString(), true;
    // What is left has a reader call of its own for each kind. Nil and Null are both fetched
    // through ReadIdent, which hands them over as the words "nil" and "Null".
    if (name == "Single") K.Single = r.ReadSingle();
    else if (name == "Price") K.Price = r.ReadCurrency();
    else if (name == "MinCurrency") K.MinCurrency = r.ReadCurrency();
    else if (name == "Stamp") K.Stamp = r.ReadDate();
    else if (name == "Align") K.Align = r.ReadIdent();
    else if (name == "Yes") K.Yes = r.ReadBoolean();
    else if (name == "No") K.No = r.ReadBoolean();
    else if (name == "Link") K.SawNil = r.ReadIdent() == "nil";
    else if (name == "Nothing") K.SawNull = r.ReadIdent() == "Null";
    else if (name == "Options") K.Options = r.ReadSet();
    else if (name == "NoOptions") K.NoOptions = r.ReadSet();
    else if (name == "Blob") K.Blob = r.ReadBinary();
    else if (name == "NoBlob") K.NoBlob = r.ReadBinary();
    else if (name == "Data") K.Data = ReadList(r);
    else if (name == "Items") r.ReadCollection(*Items);
    else return false;
    return true;
  }

  // Defined-property style: lists through the begin/end calls rather than WriteValue.
  static void WriteList(TWriter& w, const TStreamValue& v) {
    // Anything but a list ends the recursion and is written whole.
    if (v.Type != TValueType::vaList) return w.WriteValue(v);
    w.WriteListBegin();
    // Each element goes through WriteList again, so inner lists get their own begin and end calls.
    // For (1 (2)) the order is begin, 1, begin, 2, end, end.
    for (const TStreamValue& e : v.List) WriteList(w, e);
    w.WriteListEnd();
  }
  // The counterpart of WriteList: it rebuilds the nested value with one recursive call per
  // element.
  static TStreamValue ReadList(TReader& r) {
    // NextValue only looks at the coming type, which leaves the list start in place for
    // ReadListBegin or the whole value for ReadValue.
    if (r.NextValue() != TValueType::vaList) return r.ReadValue();
    r.ReadListBegin();
    TStreamValue list = TStreamValue::FromList({});
    while (!r.EndOfList()) list.List.push_back(ReadList(r));
    // The end may be read only when no element is left, which the loop above guarantees. Ending a
    // list early is an error, as the typed read cases show.
    r.ReadListEnd();
    return list;
  }
};

// Makes the classes known by name, which the reader needs to create a child it finds in the
// stream. TFixtureItem is not listed because the collection's factory makes the items. This runs
// before each test, so registering a class again must be allowed.
void RegisterFixtureClasses() {
  RegisterComponentClass<TFixtureChild>();
  RegisterComponentClass<TFixtureRoot>();
}

// A root with two items and children two levels deep.
std::unique_ptr<TFixtureRoot> MakeFixture() {
  auto root = std::make_unique<TFixtureRoot>();
  root->SetName("Root");
  root->K = SampleKinds();
  for (int i = 0; i < 2; ++i) {
    auto* item = static_cast<TFixtureItem*>(root->Items->Add());
    item->Caption = i ? "\xD0\x92\xD1\x82\xD0\xBE\xD1\x80\xD0\xBE\xD0\xB9" : "First";
    item->Width = 10 * (i + 1);
  }
  // The constructor argument is the owner, and GetChildren follows ownership. Child1 and Child2
  // are therefore streamed directly under Root, and Grand inside Child1.
  auto* child1 = new TFixtureChild(root.get());
  child1->SetName("Child1");
  child1->Text = "first";
  auto* grand = new TFixtureChild(child1);
  grand->SetName("Grand");
  grand->Text = "deep";
  auto* child2 = new TFixtureChild(root.get());
  // Child2 keeps its empty Text, which gives the stream an object with neither properties nor
  // children.
  child2->SetName("Child2");
  return root;
}

// Serializes from a fresh stream on each call, so two results can be compared byte for byte.
TBytes WriteRoot(const TComponent& root) {
  TMemoryStream s;
  TWriter w(s);
  w.WriteRootComponent(root);
  return s.Bytes();
}

String BinaryToText(const TBytes& binary) {
  TMemoryStream in(binary);
  TStringStream out;
  ObjectBinaryToText(in, out);
  return out.DataString();
}

TBytes TextToBinary(const String& text) {
  TStringStream in(text);
  TMemoryStream out;
  ObjectTextToBinary(in, out);
  return out.Bytes();
}

// Reads into a component the caller already has. Without onError the first property error is
// thrown. With it, the handler gets the message and returns true to skip that property or false to
// have the error thrown.
void ReadRoot(const TBytes& binary, TComponent& root, std::function<bool(const String&)> onError = nullptr) {
  TMemoryStream s(binary);
  TReader r(s);
  r.OnError = std::move(onError);
  r.ReadRootComponent(root);
}

class ComponentStreamTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterFixtureClasses(); }
};

// ---------------------------------------------------------------------------------------------
// Round trips

TEST_F(ComponentStreamTest, EveryValueKindSurvivesBothRoundTrips) {
  const auto root = MakeFixture();
  const TBytes binary = WriteRoot(*root);
  const String text = BinaryToText(binary);
  EXPECT_EQ(TextToBinary(text), binary) << text;     // binary -> text -> binary
  EXPECT_EQ(BinaryToText(TextToBinary(text)), text);  // text -> binary -> text

  // WriteValue writes the same bytes as the begin/end calls for a list.
  root->WriteDataAsList = false;
  // Only the way Data is written has changed since the first WriteRoot, so a difference can come
  // only from WriteValue and the begin/end calls disagreeing.
  EXPECT_EQ(WriteRoot(*root), binary);

  TFixtureRoot back;
  back.SetName("Root");  // the root's name is the caller's, not the stream's
  ReadRoot(binary, back);
  EXPECT_TRUE(back.K.SawNil);
  EXPECT_TRUE(back.K.SawNull);
  // The fixture root was never read, so its flags are false. They are cleared here to let the
  // comparison below cover just the streamed values.
  back.K.SawNil = back.K.SawNull = false;
  EXPECT_TRUE(back.K == root->K);
  // The comparison above takes -0.0 and 0.0 as equal, so the sign needs its own check.
  EXPECT_TRUE(std::signbit(back.K.NegZero));
  EXPECT_EQ(back.Text, "");
  ASSERT_EQ(back.Items->Count(), 2);
  EXPECT_EQ(static_cast<TFixtureItem*>(back.Items->Items(1))->Caption, "\xD0\x92\xD1\x82\xD0\xBE\xD1\x80\xD0\xBE\xD0\xB9");
  EXPECT_EQ(static_cast<TFixtureItem*>(back.Items->Items(1))->Width, 20);
  auto* child1 = dynamic_cast<TFixtureChild*>(back.FindComponent("Child1"));
  ASSERT_NE(child1, nullptr);
  // Looked up on child1 and not on the root: the grandchild must come back under its own parent.
  auto* grand = dynamic_cast<TFixtureChild*>(child1->FindComponent("Grand"));
  ASSERT_NE(grand, nullptr);
  EXPECT_EQ(grand->Text, "deep");
  EXPECT_NE(back.FindComponent("Child2"), nullptr);

  // Reading back what was read writes the same stream again.
  EXPECT_EQ(WriteRoot(back), binary);
}

TEST_F(ComponentStreamTest, TextFormOfTheFixtureReadsAsExpected) {
  const String text = BinaryToText(WriteRoot(*MakeFixture()));
  // A fragment that begins with a newline and its indentation matches only at the start of a line,
  // so it pins the nesting depth as well as the value. Character codes are UTF-16 units, which is
  // why the one emoji appears as the pair #55357#56832.
  const char* lines[] = {
      "object Root: TFixtureRoot\n",
      "\n  Int8 = -5\n",
      "\n  Int64Min = -9223372036854775808\n",
      "\n  Pi = 3.141592653589793\n",
      "\n  Tiny = 1e-300\n",
      "\n  NegZero = -0.0\n",
      "\n  Huge = 1.7976931348623157e+308\n",
      "\n  Single = 1.1s\n",
      "\n  Price = -1234.5678c\n",
      "\n  MinCurrency = -922337203685477.5808c\n",
      "\n  Stamp = 45291.75d\n",
      "\n  Quote = 'It''s a ''test'''\n",
      "\n  Cyrillic = #1055#1088#1080#1074#1077#1090\n",
      "\n  Emoji = #55357#56832' ok'\n",
      "\n  Control = 'tab'#9'here'#13#10'nul'#0'end'#127\n",
      "\n  Long =\n    'x0x1x2x3''4x5x6x7x8'#1071'9",
      "\n  Align = taCenter\n",
      "\n  Font.Name = 'DejaVu Sans'\n",
      "\n  Yes = True\n  No = False\n  Link = nil\n  Nothing = Null\n",
      "\n  Options = [soA, soB]\n  NoOptions = []\n",
      "\n  NoBlob = {}\n",
      "\n  Data = (\n    (\n      1\n      'one'\n      (\n        2\n        ()))\n    ()\n    'x'\n    Null)\n",
      "\n  Items = <\n    item\n      Caption = 'First'\n      Width = 10\n    end\n    item\n",
      "\n  object Child1: TFixtureChild\n    Text = 'first'\n    object Grand: TFixtureChild\n"
      "      Text = 'deep'\n    end\n  end\n  object Child2: TFixtureChild\n  end\nend\n",
  };
  for (const char* line : lines) EXPECT_THAT(text, HasSubstr(line));
  // The long string is cut into pieces of 64 characters, continued with " +".
  const std::size_t start = text.find("  Long =\n");
  // Wide is the property written right after Long, so the slice holds the long value alone. Its
  // characters contain no plus sign, which means each one counted below joins two pieces: four of
  // 64 characters and a last one of 44.
  const std::size_t end = text.find("\n  Wide =");
  ASSERT_NE(start, String::npos);
  const String longValue = text.substr(start, end - start);
  EXPECT_EQ(std::count(longValue.begin(), longValue.end(), '+'), 4);  // 300 / 64 -> 5 pieces
  EXPECT_THAT(longValue, HasSubstr("' +\n    '"));
}

TEST_F(ComponentStreamTest, GoldenTextOfASmallTree) {
  using V = TStreamValue;
  // The tree is built by hand, without components, so this test covers the tree functions and the
  // exact layout of the text alone.
  TStreamObject tree;
  tree.Name = "Form1";
  tree.ClassName = "TForm1";
  TBytes blob;
  // Forty bytes are more than one line of hex holds: 32 go on the first line and 8 on the second,
  // with the closing brace directly after the last.
  for (int i = 0; i < 40; ++i) blob.push_back(static_cast<Byte>(i));
  TStreamItem first;
  first.Properties = {{"Width", V::FromInteger(3)}};
  TStreamItem second;
  // An explicit index is shown as "item [4]". The first item has none and is shown as plain
  // "item".
  second.Index = 4;
  // Several values are there for how their kind shows in text. The float 5 becomes 5.0, which
  // keeps it apart from an integer. Raw 125000 becomes 12.5c, and dates and singles carry d and s.
  // Without these marks the parser could not rebuild an equal tree.
  tree.Properties = {
      {"Caption", V::FromString("Hi 'there'")},
      {"Count", V::FromInteger(-7)},
      {"Ratio", V::FromFloat(0.5)},
      {"Whole", V::FromFloat(5)},
      {"Price", V::FromCurrency(TCurrency::FromRaw(125000))},
      {"Day", V::FromDate(2)},
      {"Scale", V::FromSingle(0.25f)},
      {"Tags", V::FromSet({"a", "b"})},
      {"None", V::FromSet({})},
      {"Data", V::FromList({V::FromInteger(1), V::FromList({V::FromString("x")}), V::FromList({})})},
      {"Items", V::FromItems({first, second})},
      {"Empty", V::FromItems({})},
      {"Blob", V::FromBinary(blob)},
      {"NoBlob", V::FromBinary({})},
      {"Letter", V::FromString("\xD0\x96!")},
      {"Long", V::FromString(String(70, 'a'))},
  };
  TStreamObject panel;
  panel.Name = "Panel1";
  panel.ClassName = "TPanel";
  // Changes the opening word from "object" to "inherited"; the rest of the block is laid out the
  // same.
  panel.Inherited = true;
  TStreamObject label;
  // The label has no name, so its header is "object TLabel" with neither name nor colon.
  label.ClassName = "TLabel";
  tree.Children = {panel, label};

  const String expected =
      "object Form1: TForm1\n"
      "  Caption = 'Hi ''there'''\n"
      "  Count = -7\n"
      "  Ratio = 0.5\n"
      "  Whole = 5.0\n"
      "  Price = 12.5c\n"
      "  Day = 2.0d\n"
      "  Scale = 0.25s\n"
      "  Tags = [a, b]\n"
      "  None = []\n"
      "  Data = (\n"
      "    1\n"
      "    (\n"
      "      'x')\n"
      "    ())\n"
      "  Items = <\n"
      "    item\n"
      "      Width = 3\n"
      "    end\n"
      "    item [4]\n"
      "    end>\n"
      "  Empty = <>\n"
      "  Blob = {\n"
      "    000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F\n"
      "    2021222324252627}\n"
      "  NoBlob = {}\n"
      "  Letter = #1046'!'\n"
      "  Long =\n"
      "    '" + String(64, 'a') + "' +\n"
      "    'aaaaaa'\n"
      "  inherited Panel1: TPanel\n"
      "  end\n"
      "  object TLabel\n"
      "  end\n"
      "end\n";
  EXPECT_EQ(ObjectTreeToText(tree), expected);
  EXPECT_EQ(ParseObjectText(expected), tree);

  TMemoryStream binary;
  WriteObjectTree(binary, tree);
  // Writing leaves the position after the last byte, so the stream has to be rewound before it is
  // parsed.
  binary.SetPosition(0);
  EXPECT_EQ(ParseObjectTree(binary), tree);
}

TEST_F(ComponentStreamTest, FloatsKeepEveryBit) {
  // The list holds values that few digits cannot represent, the smallest subnormal, negative zero,
  // numbers around the switch to exponent form, and the largest finite double.
  const double values[] = {0.1, 1.0 / 3, 1e-300, 4.9406564584124654e-324, -0.0, 1e21, -2.5e-5,
                           123456789012345678.0, 1.7976931348623157e308};
  for (double d : values) {
    TStreamObject tree;
    tree.ClassName = "T";
    tree.Properties = {{"F", TStreamValue::FromFloat(d)}};
    // A date beyond the calendar is refused (see the malformed cases); within it, every bit stays.
    if (IsDecodableDateTime(d)) tree.Properties.emplace_back("D", TStreamValue::FromDate(d));
    // The limit keeps the cast within what a float can hold, about 3.4e38. A very small value such
    // as 1e-300 is let through and simply becomes a zero float.
    if (std::fabs(d) < 1e38) tree.Properties.emplace_back("S", TStreamValue::FromSingle(static_cast<float>(d)));
    const String text = ObjectTreeToText(tree);
    EXPECT_EQ(ParseObjectText(text), tree) << text;
  }
}

TEST_F(ComponentStreamTest, TextParserAcceptsTheClassicVariants) {
  // One text gathers the accepted spellings: a byte order mark, CR LF line ends, keywords in mixed
  // case, spaces around the colon, and no newline after the last "End".
  const String text =
      "\xEF\xBB\xBF  OBJECT Form1 : TForm1\r\n"
      "  A = '\xD0\x9F\xD1\x80'\r\n"               // literal UTF-8
      "  B = #1055#1088\r\n"                       // the same as codes
      "  C = 'ab' +\r\n    'cd'#33 + #$41\r\n"    // continuation and a hex code
      "  D = $FF\r\n"
      "  E = -0.5E2\r\n"
      "  F = 7C\r\n"
      "  G = TRUE\r\n"
      "  H = NIL\r\n"
      "  Sub.Prop = Ident.With.Dots\r\n"
      "  End = 1\r\n"                              // a property may share a keyword's name
      "  Object = 2\r\n"
      "  INHERITED Child: TChild\r\n"
      "  END\r\n"
      "End";
  const TStreamObject tree = ParseObjectText(text);
  EXPECT_EQ(tree.Name, "Form1");
  EXPECT_EQ(tree.ClassName, "TForm1");
  EXPECT_EQ(tree.FindProperty("A")->Text, "\xD0\x9F\xD1\x80");
  // The literal bytes and the codes 1055 and 1088 name the same two letters, so both spellings
  // must give equal values.
  EXPECT_EQ(*tree.FindProperty("A"), *tree.FindProperty("B"));
  // The pieces join into one string: 'ab' and 'cd' across the line break, then code 33, an
  // exclamation mark, then hex 41, the letter A.
  EXPECT_EQ(tree.FindProperty("C")->Text, "abcd!A");
  EXPECT_EQ(*tree.FindProperty("D"), TStreamValue::FromInteger(255));
  // -0.5E2 is -50. The exponent makes it a float even though the number is whole.
  EXPECT_EQ(*tree.FindProperty("E"), TStreamValue::FromFloat(-50));
  EXPECT_EQ(*tree.FindProperty("F"), TStreamValue::FromCurrency(TCurrency::FromInt(7)));
  EXPECT_EQ(tree.FindProperty("G")->Type, TValueType::vaTrue);
  EXPECT_EQ(tree.FindProperty("H")->Type, TValueType::vaNil);
  EXPECT_EQ(*tree.FindProperty("Sub.Prop"), TStreamValue::FromIdent("Ident.With.Dots"));
  EXPECT_EQ(*tree.FindProperty("End"), TStreamValue::FromInteger(1));
  EXPECT_EQ(*tree.FindProperty("Object"), TStreamValue::FromInteger(2));
  ASSERT_EQ(tree.Children.size(), 1u);
  EXPECT_TRUE(tree.Children[0].Inherited);
}

// Currency text is rounded to four decimals from its digits, so the largest amounts keep
// every digit that a double would drop.
TEST_F(ComponentStreamTest, CurrencyTextKeepsEveryDigit) {
  // Raw values count ten-thousandths. A fifth decimal of 5 rounds away from zero, so .56785 ends
  // in 5679 with either sign, 0.00005 gives 1 and -0.00004 gives 0. The lowest amount is reached
  // by rounding -922337203685477.58075, and an exponent shifts the digits before they are rounded.
  const std::pair<const char*, std::int64_t> cases[] = {
      {"12345678901234.5678c", 123456789012345678},
      {"12345678901234.56785c", 123456789012345679},
      {"-12345678901234.56785c", -123456789012345679},
      {"1234567890123456.78e-2c", 123456789012345678},
      {"922337203685477.5807c", INT64_MAX},
      {"-922337203685477.58075c", INT64_MIN},
      {"0.00005c", 1},
      {"-0.00004c", 0},
  };
  for (const auto& [text, raw] : cases) {
    const TStreamObject tree = ParseObjectText("object A: TA\n  C = " + String(text) + "\nend\n");
    EXPECT_EQ(*tree.FindProperty("C"), TStreamValue::FromCurrency(TCurrency::FromRaw(raw))) << text;
  }
}

TEST_F(ComponentStreamTest, ReadersStopAfterTheObject) {
  const String text = "object A: TFixtureChild\n  Text = 'x'\nend\nobject B: TB\nend\n";
  TStringStream textStream(text);
  EXPECT_EQ(ParseObjectText(textStream).Name, "A");
  // Parsing stops right behind "end" and leaves the newline unread. The next parse then starts on
  // that newline and must skip it to find object B.
  EXPECT_EQ(textStream.Position(), static_cast<std::int64_t>(text.find("\nobject B")));
  EXPECT_EQ(ParseObjectText(textStream).Name, "B");

  TMemoryStream binary;
  // Foreign bytes are placed before and after the object. Reading must start at the current
  // position, not at 0, and must stop before the tail.
  binary.WriteBuffer("head", 4);
  TStringStream in(text);
  ObjectTextToBinary(in, binary);
  // Taken before the tail is added, so it marks the first byte after the object.
  const std::int64_t end = binary.Position();
  binary.WriteBuffer("tail", 4);
  binary.SetPosition(4);
  TFixtureChild target;
  {
    // The reader lives in a block of its own, so the position checked below is the one left behind
    // after its destructor has run.
    TReader reader(binary);
    reader.ReadRootComponent(target);
  }
  EXPECT_EQ(target.Text, "x");
  EXPECT_EQ(binary.Position(), end);
}

// The text is converted as it is parsed; the bytes must be those of the tree, whatever order
// properties and nested objects come in and whatever stream receives them.
TEST_F(ComponentStreamTest, TextToBinaryStreamsTheBytesOfTheTree) {
  // In the second text, properties Y and Z come after nested objects. The binary form puts an
  // object's properties before its children, so the converter has to bring these late ones ahead
  // of child bytes it has already met.
  const String texts[] = {
      BinaryToText(WriteRoot(*MakeFixture())),
      "object A: TA\n  X = 1\n  object B: TB\n    L = (1 (2 'two') <\n      item\n        W = 3\n      end>)\n  end\n"
      "  Y = 'after a child'\n  object C: TC\n  end\n  Z = {0A0B}\nend\n",
  };
  for (const String& text : texts) {
    TMemoryStream viaTree;
    WriteObjectTree(viaTree, ParseObjectText(text));
    EXPECT_EQ(TextToBinary(text), viaTree.Bytes());
    // Into the middle of a stream the conversion goes through a buffer of its own.
    TMemoryStream middle;
    middle.WriteBuffer("0123456789", 10);
    // The target already holds ten bytes and writing starts at offset 2, so the result has to
    // overwrite old content and then grow past it.
    middle.SetPosition(2);
    // A second object follows the first, so the source position shows whether the conversion read
    // further than it should.
    TStringStream in(text + "object Next: TN\nend\n");
    ObjectTextToBinary(in, middle);
    EXPECT_EQ(in.Position(), static_cast<std::int64_t>(text.rfind("end") + 3));  // just past the root's "end"
    const TBytes& got = middle.Bytes();
    // The comparison below reads as many bytes as the tree has, starting at offset 2, so the
    // result must be at least that long.
    ASSERT_GE(got.size(), 2 + viaTree.Bytes().size());
    EXPECT_TRUE(std::equal(viaTree.Bytes().begin(), viaTree.Bytes().end(), got.begin() + 2));
  }
}

// ---------------------------------------------------------------------------------------------
// Reading into components

TEST_F(ComponentStreamTest, ChildrenMapOntoExistingOnesByName) {
  TFixtureRoot root;
  // Child1 exists before the read, so the stream's child1 must fill it instead of adding a third
  // component. Fresh has no match and is created from its registered class.
  auto* existing = new TFixtureChild(&root);
  existing->SetName("Child1");
  const String text =
      "object Root: TFixtureRoot\n"
      "  Text = 'root'\n"
      "  object child1: TFixtureChild\n"  // names compare without case
      "    Text = 'mapped'\n"
      "  end\n"
      "  object Fresh: TFixtureChild\n"
      "    Text = 'created'\n"
      "  end\n"
      "end\n";
  ReadRoot(TextToBinary(text), root);
  EXPECT_EQ(root.ComponentCount(), 2);
  EXPECT_EQ(root.Components(0), existing);
  EXPECT_EQ(existing->Text, "mapped");
  auto* fresh = dynamic_cast<TFixtureChild*>(root.FindComponent("Fresh"));
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->Text, "created");
  // Every component read was loading while its properties were read, and got Loaded once after.
  for (TFixtureChild* c : {static_cast<TFixtureChild*>(&root), existing, fresh}) {
    // All three have a Text in the stream, which is what makes ReadWhileLoading meaningful for
    // each of them.
    EXPECT_TRUE(c->ReadWhileLoading);
    EXPECT_EQ(c->LoadedCount, 1);
    EXPECT_FALSE(c->ComponentState().Contains(TComponentStateItem::csLoading));
  }
}

TEST_F(ComponentStreamTest, UnknownClassAndFailedReadsLeaveNoComponentLoading) {
  TFixtureRoot root;
  const String text = "object Root: TFixtureRoot\n  object X: TNoSuchClass\n  end\nend\n";
  try {
    ReadRoot(TextToBinary(text), root);
    FAIL() << "no error";
  } catch (const EClassNotFound& e) {
    EXPECT_STREQ(e.what(), "Class TNoSuchClass not found");
  }
  EXPECT_FALSE(root.ComponentState().Contains(TComponentStateItem::csLoading));
  // The failure comes while the root is loading. The reader must still end the load, clearing the
  // loading state and calling Loaded once, before the exception reaches the caller.
  EXPECT_EQ(root.LoadedCount, 1);
}

TEST_F(ComponentStreamTest, CollectionReadingClearsFirst) {
  TFixtureRoot root;
  root.Items->Add();
  root.Items->Add();
  root.Items->Add();
  // The three items added above must be gone, leaving only the one from the stream. Its index [7]
  // does not create empty items before it: it ends up at position 0.
  ReadRoot(TextToBinary("object R: TFixtureRoot\n  Items = <\n    item [7]\n      Width = 5\n    end>\nend\n"), root);
  ASSERT_EQ(root.Items->Count(), 1);
  EXPECT_EQ(static_cast<TFixtureItem*>(root.Items->Items(0))->Width, 5);
}

TEST_F(ComponentStreamTest, PropertyErrorsNameComponentAndPropertyAndCanBeSkipped) {
  // The errors are of different sorts: an unknown property with a nested list to skip, a value of
  // the wrong kind, an unknown property inside an item, and a wrong kind in a child. Good values
  // stand between them and prove that reading goes on at the right place.
  const String text =
      "object Root: TFixtureRoot\n"
      "  Text = 'before'\n"
      "  Bogus = (1 2 (3))\n"
      "  Int8 = 'not a number'\n"
      "  Items = <\n"
      "    item\n"
      "      Caption = 'a'\n"
      "      Color = clRed\n"
      "      Width = 4\n"
      "    end>\n"
      "  object Child1: TFixtureChild\n"
      "    Text = 7\n"
      "  end\n"
      "  Quote = 'after'\n"
      "end\n";
  // The conversion knows nothing of the classes and their properties, so all of this is valid
  // text. The errors arise only when components read it.
  const TBytes binary = TextToBinary(text);
  {
    TFixtureRoot root;
    try {
      ReadRoot(binary, root);
      FAIL() << "no error";
    } catch (const EReadError& e) {
      EXPECT_STREQ(e.what(), "Error reading Root.Bogus: Property Bogus does not exist");
    }
    EXPECT_EQ(root.Text, "before");  // what was read before the error stays
  }
  TFixtureRoot root;
  std::vector<String> errors;
  ReadRoot(binary, root, [&](const String& message) {
    errors.push_back(message);
    return true;
  });
  // The order is that of the stream. An item is named by its path from the component,
  // Items[0].Color, while a child's error starts with the child's own name.
  EXPECT_THAT(errors, ::testing::ElementsAre("Error reading Root.Bogus: Property Bogus does not exist",
                                             "Error reading Root.Int8: Invalid property value",
                                             "Error reading Root.Items[0].Color: Property Color does not exist",
                                             "Error reading Child1.Text: Invalid property value"));
  EXPECT_EQ(root.K.Quote, "after");
  ASSERT_EQ(root.Items->Count(), 1);
  EXPECT_EQ(static_cast<TFixtureItem*>(root.Items->Items(0))->Width, 4);
  EXPECT_EQ(root.K.Int8, -5);  // the bad value changed nothing

  // Declining an error raises it once, unwrapped, even from inside a collection.
  TFixtureRoot other;
  int calls = 0;
  try {
    // The handler accepts calls 1 and 2 and declines call 3, since 3 < 3 is false. The third error
    // is Color inside the first item.
    ReadRoot(binary, other, [&](const String& message) { return ++calls < 3; });
    FAIL() << "no error";
  } catch (const EReadError& e) {
    EXPECT_STREQ(e.what(), "Error reading Root.Items[0].Color: Property Color does not exist");
  }
  // The declined error passes out through the Items property. A count of three shows that the
  // handler was not asked about it a second time there.
  EXPECT_EQ(calls, 3);
}

// A component whose single property "V" runs a test's read.
class TProbe : public TComponent {
 public:
  OX_CLASS_NAME(TProbe)
  using TComponent::TComponent;
  std::function<void(TReader&)> OnRead;
  // Whatever the name, OnRead gets it and the property counts as known. A test that sends several
  // properties tells them apart by PropName. OnRead must be set before the component is read.
  bool ReadProperty(const String& name, TReader& r) override {
    OnRead(r);
    return true;
  }
};

TEST_F(ComponentStreamTest, TypedReadsAreLenientWithinAKindOnly) {
  using V = TStreamValue;
  // Here expected is either the result as text or the bare error message. The loop adds the "Error
  // reading P.V: " prefix itself.
  struct Case { V value; std::function<String(TReader&)> read; String expected; };
  // Results and expectations go through the same formatting, so floating values can be compared as
  // text.
  auto num = [](double d) { return std::to_string(d); };
  // Widening is accepted: integer 5 reads as a float, and integer 3 as currency with raw value
  // 30000. Currency from a float is rounded, 1.23456 to 12346. Refused are lost fractions (2.5 as
  // an integer), overflow (1e300 as a single, 1e30 as currency) and a change of kind, such as the
  // string 'True' as an identifier. The last case ends a list with an element still unread.
  const Case cases[] = {
      {V::FromInteger(-300), [&](TReader& r) { return std::to_string(r.ReadInteger()); }, "-300"},
      {V::FromInteger(5), [&](TReader& r) { return num(r.ReadFloat()); }, num(5)},
      {V::FromCurrency(TCurrency::FromRaw(15000)), [&](TReader& r) { return num(r.ReadFloat()); }, num(1.5)},
      {V::FromSingle(0.5f), [&](TReader& r) { return num(r.ReadDate()); }, num(0.5)},
      {V::FromInteger(3), [&](TReader& r) { return std::to_string(r.ReadCurrency().Value); }, "30000"},
      {V::FromFloat(1.23456), [&](TReader& r) { return std::to_string(r.ReadCurrency().Value); }, "12346"},
      {V::FromFloat(1e300), [&](TReader& r) { return num(r.ReadSingle()); }, "Invalid property value"},
      {V::FromFloat(1e30), [&](TReader& r) { return std::to_string(r.ReadCurrency().Value); }, "Invalid property value"},
      {V::FromFloat(2.5), [&](TReader& r) { return std::to_string(r.ReadInteger()); }, "Invalid property value"},
      {V::FromIdent("abc"), [&](TReader& r) { return r.ReadString(); }, "Invalid property value"},
      {V::FromWideString("w"), [&](TReader& r) { return r.ReadString(); }, "w"},
      {V::FromBoolean(true), [&](TReader& r) { return r.ReadIdent(); }, "True"},
      {V::FromString("True"), [&](TReader& r) { return r.ReadIdent(); }, "Invalid property value"},
      {V::FromInteger(1), [&](TReader& r) { return std::to_string(r.ReadBoolean()); }, "Invalid property value"},
      {V::FromList({}), [&](TReader& r) { return std::to_string(r.ReadSet().size()); }, "Invalid property value"},
      {V::FromBinary({1, 2}), [&](TReader& r) { return std::to_string(r.ReadBinary().size()); }, "2"},
      {V::FromList({V::FromInteger(1)}), [&](TReader& r) { r.ReadListBegin(); r.ReadListEnd(); return String(); },
       "Invalid property value"},
  };
  for (const Case& c : cases) {
    TStreamObject tree;
    tree.Name = "P";
    tree.ClassName = "TProbe";
    // The second property follows each tested value. If a read, or the skip after a failed one,
    // consumed too much or too little, After would not arrive as 9.
    tree.Properties = {{"V", c.value}, {"After", V::FromInteger(9)}};
    TMemoryStream s;
    WriteObjectTree(s, tree);
    s.SetPosition(0);
    TProbe probe;
    String got;
    std::vector<std::int64_t> after;
    probe.OnRead = [&](TReader& r) {
      if (r.PropName() == "After") after.push_back(r.ReadInteger());
      else got = c.read(r);
    };
    TReader reader(s);
    // A failed read replaces the result with its message, and returning true makes the reader skip
    // the value and go on to After.
    reader.OnError = [&](const String& message) {
      got = message;
      return true;
    };
    reader.ReadRootComponent(probe);
    const String wrapped = "Error reading P.V: " + c.expected;
    EXPECT_TRUE(got == c.expected || got == wrapped) << ValueTypeName(c.value.Type) << ": " << got;
    // A vector is compared rather than a number, so the check also fails when After is read twice
    // or not at all.
    EXPECT_EQ(after, std::vector<std::int64_t>{9}) << "the stream stays in step";
  }
}

// ---------------------------------------------------------------------------------------------
// Malformed input

TEST_F(ComponentStreamTest, MalformedTextIsRejectedWithItsLine) {
  const String deepList = "object A: TA\n  L = " + String(64, '(') + String(64, ')') + "\nend\n";
  String deepObjects;
  for (int i = 0; i < 65; ++i) deepObjects += "object A: TA\n";
  struct Case { String text; String message; };
  const Case cases[] = {
      {"object A: TA\n  S = 'abc\nend\n", "Line 2: Unterminated string"},
      {"object A: TA\n  X = 1\n", "Line 3: 'end' expected"},
      {"object A: TA\n  B = {\n    0A1G}\nend\n", "Line 3: Invalid binary value"},
      {"object A: TA\n  B = {ABC}\nend\n", "Line 2: Invalid binary value"},
      {"object A: TA\n  B = {AB\n", "Line 3: '}' expected"},
      {"object A: TA\n\n  N = 12x\nend\n", "Line 3: Invalid number 12x"},
      {"object A: TA\n  N = 1.5q\nend\n", "Line 2: Invalid number 1.5q"},
      {"object A: TA\n  N = 9223372036854775808\nend\n", "Line 2: Number out of range 9223372036854775808"},
      {"object A: TA\n  N = 1e999\nend\n", "Line 2: Number out of range 1e999"},
      {"object A: TA\n  C = 922337203685478c\nend\n", "Line 2: Number out of range 922337203685478c"},
      {"object A: TA\n  C = 922337203685477.58075c\nend\n", "Line 2: Number out of range 922337203685477.58075c"},
      {"object A: TA\n\n  D = 99999999.5d\nend\n", "Line 3: Date-time value out of range 99999999.5"},
      {"object A: TA\n  D = -693595d\nend\n", "Line 2: Date-time value out of range -693595"},
      {"object A: TA\n  S = #55357'a'\nend\n", "Line 2: Invalid character code #55357"},
      {"object A: TA\n  S = #56832\nend\n", "Line 2: Invalid character code #56832"},
      {"object A: TA\n  S = #65536\nend\n", "Line 2: Invalid character code"},
      {"object A: TA\n  S = 'a' +\n  end\n", "Line 3: String expected"},
      {"object A: TA\n  S = '\xFF'\nend\n", "Line 2: Invalid UTF-8 text"},
      {"object A: TA\n  X 1\nend\n", "Line 2: '=' expected"},
      {"object A: TA\n  X = [a, b\nend\n", "Line 3: ']' expected"},
      {"object A: TA\n  X = <\n    thing\n  >\nend\n", "Line 3: 'item' expected"},
      {"object A: TA\n  X = @\nend\n", "Line 2: Invalid property value"},
      {"object A: TA\n  X = (1\n", "Line 3: ')' expected"},
      {"object A: 123\nend\n", "Line 1: Class name expected"},
      {"thing A: TA\nend\n", "Line 1: 'object' expected"},
      {deepList, "Line 2: Nesting too deep"},
      {deepObjects, "Line 65: Nesting too deep"},
  };
  for (const Case& c : cases) {
    try {
      ParseObjectText(c.text);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const EParserError& e) {
      EXPECT_EQ(e.Message(), c.message) << c.text;
    }
    // The streamed conversion refuses alike and leaves both streams as they were.
    TStringStream in(c.text);
    TMemoryStream out;
    // The output already has content and stands at its end, so anything written before the error
    // was found would show up behind "keep".
    out.WriteBuffer("keep", 4);
    try {
      ObjectTextToBinary(in, out);
      ADD_FAILURE() << "converted: " << c.text;
    } catch (const EParserError& e) {
      EXPECT_EQ(e.Message(), c.message) << c.text;
    }
    EXPECT_EQ(in.Position(), 0) << c.text;
    EXPECT_EQ(out.Bytes(), TBytes({'k', 'e', 'e', 'p'})) << c.text;
  }
  // One level less than the limit is fine.
  EXPECT_NO_THROW(ParseObjectText("object A: TA\n  L = " + String(63, '(') + String(63, ')') + "\nend\n"));
}

// The small stream the binary cases below damage, with the offsets they refer to:
//   0 "OXS1" | 4 flags | 5 len 9 "TA" | 11 len 15 "A" | 16 len 20 "S" | 21 type | 22 len
//   26 "hello" | 31 end of properties | 35 end of children     (36 bytes)
TBytes SmallBinary() {
  TStreamObject tree;
  // The offsets above depend on the lengths of these names and of the value. Changing one of them
  // shifts the places that the malformed cases patch.
  tree.Name = "A";
  tree.ClassName = "TA";
  tree.Properties = {{"S", TStreamValue::FromString("hello")}};
  TMemoryStream s;
  WriteObjectTree(s, tree);
  return s.Bytes();
}

// Turns the outcome into a string so that cases can be listed as data. Only EReadError is caught,
// so an exception of another type leaves the function and fails the test.
String BinaryError(const TBytes& bytes) {
  try {
    TMemoryStream s(bytes);
    ParseObjectTree(s);
  } catch (const EReadError& e) {
    return e.Message();
  }
  return "accepted";
}

TEST_F(ComponentStreamTest, MalformedBinaryIsRejectedWithItsOffset) {
  const TBytes good = SmallBinary();
  // The cases below patch fixed offsets, so the layout is confirmed first, and then that the
  // undamaged stream is accepted.
  ASSERT_EQ(good.size(), 36u);
  ASSERT_EQ(BinaryError(good), "accepted");
  // Works on a copy and overwrites in place, keeping the length at 36. The bytes given must fit
  // between the offset and the end.
  auto patched = [&](std::size_t at, std::initializer_list<Byte> bytes) {
    TBytes b = good;
    std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
    return b;
  };
  // Keeps the 21 bytes before the value type and follows them with list starts. The object is
  // level one, so the 63 lists at offsets 21 to 83 are within the limit and the one at 84 is
  // refused.
  TBytes deep(good.begin(), good.begin() + 21);
  deep.insert(deep.end(), 70, Byte{2});  // vaList, 70 times
  struct Case { TBytes bytes; String message; };
  // A text error is reported at its length field, not at the bad byte: patching offset 9 gives
  // "Offset 5". The huge length is compared with the 36 - 26 = 10 bytes that really follow it,
  // before any of them is used. A number's payload starts at 22, right after its type byte, and is
  // reported there.
  const Case cases[] = {
      {patched(0, {'T'}), "Offset 0: Invalid stream signature"},
      {patched(4, {0x05}), "Offset 4: Invalid object flags 5"},
      {patched(4, {0x83}), "Offset 4: Invalid object flags 131"},
      {patched(9, {'1'}), "Offset 5: Invalid class name"},
      {patched(20, {'1'}), "Offset 16: Invalid property name"},
      {patched(21, {0x7F}), "Offset 21: Unknown value type 127"},
      {patched(21, {0x00}), "Offset 21: Unexpected end of list"},
      {patched(22, {0xF0, 0xFF, 0xFF, 0xFF}), "Offset 22: Length 4294967280 exceeds the 10 bytes left"},
      {patched(26, {0xFF}), "Offset 22: Invalid UTF-8 text"},
      {patched(21, {0x07, 0, 0, 0, 0, 0, 0, 0xF8, 0x7F}), "Offset 22: Invalid floating point value"},  // NaN
      // 99999999.5 days as a date, far beyond 9999-12-31.
      {patched(21, {0x0A, 0, 0, 0, 0xFE, 0x83, 0xD7, 0x97, 0x41}), "Offset 22: Date-time value out of range"},
      {patched(21, {0x0A, 0, 0, 0, 0, 0, 0, 0xF8, 0x7F}), "Offset 22: Invalid floating point value"},
      {patched(35, {0x01}), "Offset 35: Invalid object flags 1"},
      {deep, "Offset 84: Nesting too deep"},
  };
  for (const Case& c : cases) EXPECT_EQ(BinaryError(c.bytes), c.message);

  // Cut anywhere, the stream is rejected at or before the cut.
  for (std::size_t cut = 0; cut < good.size(); ++cut) {
    const String message = BinaryError(TBytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut)));
    // Searching backwards from position 0 finds the text only at the very start, so this is a test
    // for the prefix.
    ASSERT_EQ(message.rfind("Offset ", 0), 0u) << cut << ": " << message;
    // The number begins after the seven characters of "Offset ", and stoul stops at the colon
    // behind it.
    EXPECT_LE(std::stoul(message.substr(7)), cut) << message;
  }
  EXPECT_EQ(BinaryError(TBytes(good.begin(), good.begin() + 4)), "Offset 4: Unexpected end of stream");
  EXPECT_EQ(BinaryError(TBytes(good.begin(), good.begin() + 28)), "Offset 22: Length 5 exceeds the 2 bytes left");
  EXPECT_EQ(BinaryError(TBytes(good.begin(), good.begin() + 35)), "Offset 35: Unexpected end of stream");
}

TEST_F(ComponentStreamTest, MalformedBinaryIsNeverOfferedToOnError) {
  const TBytes good = SmallBinary();
  // The cut falls inside the string value: its length says 5, but only the two bytes at 26 and 27
  // are left.
  TBytes cut(good.begin(), good.begin() + 28);
  TProbe probe;
  probe.OnRead = [](TReader& r) { r.ReadString(); };
  TMemoryStream s(cut);
  TReader reader(s);
  bool asked = false;
  // If called, the handler would note it and, as the assignment yields true, ask to skip the
  // error. A broken stream has no known place to continue from, so the reader must throw without
  // asking, and the message carries no "Error reading" prefix.
  reader.OnError = [&](const String&) { return asked = true; };
  try {
    reader.ReadRootComponent(probe);
    FAIL() << "no error";
  } catch (const EReadError& e) {
    EXPECT_STREQ(e.what(), "Offset 22: Length 5 exceeds the 2 bytes left");
  }
  EXPECT_FALSE(asked);
}

TEST_F(ComponentStreamTest, WriterRefusesWhatReadersWouldReject) {
  TMemoryStream s;
  TWriter w(s);
  // Starts with an empty list as the first level and wraps it levels - 1 times.
  auto nested = [](int levels) {
    TStreamValue v = TStreamValue::FromList({});
    for (int i = 1; i < levels; ++i) v = TStreamValue::FromList({v});
    return v;
  };
  TStreamObject tree;
  tree.ClassName = "TA";
  // 63 lists plus the object make exactly the 64 levels that readers accept; one more must be
  // refused by both the binary and the text writer.
  tree.Properties = {{"L", nested(63)}};
  EXPECT_NO_THROW(w.WriteObjectTree(tree));
  tree.Properties = {{"L", nested(64)}};
  EXPECT_THROW(TWriter(s).WriteObjectTree(tree), EWriteError);
  EXPECT_THROW(ObjectTreeToText(tree), EWriteError);

  struct Case { TStreamProperties props; };
  // Each case breaks one rule: a space in a property name, a number that is not finite, an invalid
  // identifier, invalid UTF-8, a set member starting with a digit, and an integer marked as 8 bits
  // wide whose value, 1000, does not fit.
  const Case bad[] = {
      {{{"Bad Name", TStreamValue::FromInteger(1)}}},
      {{{"F", TStreamValue::FromFloat(std::numeric_limits<double>::infinity())}}},
      {{{"I", TStreamValue::FromIdent("not ident")}}},
      {{{"S", TStreamValue::FromString("\xFF")}}},
      {{{"M", TStreamValue::FromSet({"ok", "1bad"})}}},
      {{{"N", [] { TStreamValue v = TStreamValue::FromInteger(1); v.Type = TValueType::vaInt8; v.Integer = 1000; return v; }()}}},
  };
  for (const Case& c : bad) {
    tree.Properties = c.props;
    TMemoryStream out;
    EXPECT_THROW(TWriter(out).WriteObjectTree(tree), EWriteError) << c.props[0].first;
  }
}

// Hooks that break the name/value order.
class TBadWriter : public TComponent {
 public:
  OX_CLASS_NAME(TBadWriter)
  using TComponent::TComponent;
  // Picks the one mistake that WriteProperties makes, from 0 to 3.
  int Mode = 0;
  // Modes 0 and 3 are wrong at the call itself. Modes 1 and 2 leave something open, which can be
  // noticed only when more is written or when the properties end, so the writer has to check there
  // too.
  void WriteProperties(TWriter& w) const override {
    if (Mode == 0) w.WriteInteger(1);                 // value without a name
    if (Mode == 1) w.WritePropName("A");              // name without a value
    if (Mode == 2) w.WritePropName("A"), w.WriteListBegin();  // unterminated list
    if (Mode == 3) w.WriteListEnd();
  }
};

TEST_F(ComponentStreamTest, WriterChecksTheNameValueOrder) {
  for (int mode = 0; mode < 4; ++mode) {
    TBadWriter c;
    c.Mode = mode;
    // Each mode gets its own stream and writer, so an open name or list from one cannot affect the
    // next.
    TMemoryStream s;
    EXPECT_THROW(TWriter(s).WriteRootComponent(c), EWriteError) << mode;
  }
}

TEST_F(ComponentStreamTest, TestStreamFormatLooksWithoutMoving) {
  struct Case { String bytes; TStreamOriginalFormat format; };
  // The length is passed because the binary form contains zero bytes. Both temporaries live until
  // the end of the statement, long enough for the string to copy the bytes.
  const String binary(reinterpret_cast<const char*>(SmallBinary().data()), SmallBinary().size());
  // Text is recognised by its first word, in any case, after an optional byte order mark and white
  // space. The word must be complete, so "objection" is unknown. The binary signature needs its
  // four characters, and 5000 leading spaces go beyond what is searched.
  const Case cases[] = {
      {"object A: TA\nend\n", TStreamOriginalFormat::sofText},
      {"\xEF\xBB\xBF" "object A: TA\nend\n", TStreamOriginalFormat::sofText},
      {" \r\n\t INHERITED A: TA\nend\n", TStreamOriginalFormat::sofText},
      {"Inline A: TA", TStreamOriginalFormat::sofText},
      {"object", TStreamOriginalFormat::sofText},
      {binary, TStreamOriginalFormat::sofBinary},
      {"objection", TStreamOriginalFormat::sofUnknown},
      {"\xFF\xFE" "o\0b\0j\0", TStreamOriginalFormat::sofUnknown},
      {"OXS", TStreamOriginalFormat::sofUnknown},
      {"", TStreamOriginalFormat::sofUnknown},
      {String(5000, ' ') + "object A: TA\nend\n", TStreamOriginalFormat::sofUnknown},
  };
  for (const Case& c : cases) {
    // The four bytes in front belong to neither format. The check must start at the current
    // position and leave it there, so a caller can pass the same stream on to the right reader.
    TStringStream s("junk" + c.bytes);
    s.SetPosition(4);
    EXPECT_EQ(TestStreamFormat(s), c.format) << c.bytes;
    EXPECT_EQ(s.Position(), 4);
  }
}

}  // namespace
}  // namespace ox
