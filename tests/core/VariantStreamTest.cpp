// Variants in component streams: every kind comes back with its kind and value through the
// binary form, the text form and a component that writes through WriteVariant; malformed
// values are refused with read errors and unwritable ones with write errors.
#include "orvex/platform/core/VariantStream.h"

#include <gtest/gtest.h>

#include <cmath>

#include "orvex/platform/core/ComponentStream.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/Stream.h"

namespace ox {
namespace {

using T = TVarType;

// Same kinds all the way down and the same value (NaN matches NaN).
::testing::AssertionResult SameKindAndValue(const TVariant& a, const TVariant& b) {
  // Kinds are compared before values, so a double 3.0 that came back as the integer 3 fails here
  // even where the two numbers would count as equal.
  if (a.VarType() != b.VarType())
    return ::testing::AssertionFailure() << VarTypeName(a.VarType()) << " came back as " << VarTypeName(b.VarType());
  if (a.IsArray()) {
    // The loop below indexes both arrays by the count of a, so the lengths must agree first or a
    // shorter b would be read past its end.
    if (a.ArrayCount() != b.ArrayCount()) return ::testing::AssertionFailure() << "array length differs";
    // The recursion applies the kind check to nested items as well. Each level adds its own index
    // while returning, so the innermost comes first: "at item 1 at item 2" means item 1 of the
    // array at item 2.
    for (int i = 0; i < a.ArrayCount(); ++i)
      if (auto r = SameKindAndValue(a.ArrayItems()[i], b.ArrayItems()[i]); !r) return r << " at item " << i;
    return ::testing::AssertionSuccess();
  }
  if (!VarSameValue(a, b)) return ::testing::AssertionFailure() << "value differs";
  return ::testing::AssertionSuccess();
}

// Builds the object tree by hand, with the variant already turned into a stream value under the
// name V. This tests the value conversion and the stream forms without a component; FromTree looks
// for the same name.
TStreamObject Holder(const TVariant& v) {
  TStreamObject obj;
  obj.Name = "Holder";
  obj.ClassName = "TVariantHolder";
  obj.Properties.push_back({"V", VariantToStreamValue(v)});
  return obj;
}

TVariant FromTree(const TStreamObject& obj) {
  const TStreamValue* v = obj.FindProperty("V");
  // A lost property must raise an error instead of giving an empty variant, because an empty
  // variant is itself one of the values under test and the loss would pass unnoticed.
  if (!v) throw EReadError("property V missing");
  return StreamValueToVariant(*v);
}

TVariant ThroughBinary(const TVariant& v) {
  TMemoryStream bin;
  WriteObjectTree(bin, Holder(v));
  // Writing leaves the position at the end of the data, so the stream is rewound before it is
  // parsed.
  bin.SetPosition(0);
  return FromTree(ParseObjectTree(bin));
}

// Binary, converted to text, parsed, converted back to binary.
TVariant ThroughText(const TVariant& v) {
  // Each conversion gets its own stream, rewound before the next step reads it. The result is
  // parsed from the second binary, so a loss in either direction of the text conversion shows up
  // in the returned variant.
  TMemoryStream bin;
  WriteObjectTree(bin, Holder(v));
  bin.SetPosition(0);
  TMemoryStream text;
  ObjectBinaryToText(bin, text);
  text.SetPosition(0);
  TMemoryStream bin2;
  ObjectTextToBinary(text, bin2);
  bin2.SetPosition(0);
  return FromTree(ParseObjectTree(bin2));
}

// A component whose one published property is a variant.
class TVariantHolder : public TComponent {
 public:
  OX_CLASS_NAME(TVariantHolder)
  using TComponent::TComponent;
  TVariant Value;
  // The name goes out before the value, and ReadProperty takes back exactly one value for that
  // name. The two must stay in step, or the reader would take the rest of the stream for something
  // else.
  void WriteProperties(TWriter& writer) const override {
    writer.WritePropName("Value");
    WriteVariant(writer, Value);
  }
  bool ReadProperty(const String& name, TReader& reader) override {
    // A name that is not handled returns false before anything is read, so the reader still stands
    // at the value.
    if (name != "Value") return false;
    Value = ReadVariant(reader);
    return true;
  }
};

// Takes the same binary, text, binary path as ThroughText, but a live component writes and reads
// the property, so WriteVariant and ReadVariant are exercised too.
TVariant ThroughComponent(const TVariant& v) {
  TVariantHolder out;
  out.SetName("Holder");
  out.Value = v;
  TMemoryStream bin;
  {
    // The inner block destroys the writer before the stream is rewound, so the stream is used by
    // one party at a time.
    TWriter writer(bin);
    writer.WriteRootComponent(out);
  }
  bin.SetPosition(0);
  TMemoryStream text;
  ObjectBinaryToText(bin, text);
  text.SetPosition(0);
  TMemoryStream bin2;
  ObjectTextToBinary(text, bin2);
  bin2.SetPosition(0);
  // The receiving holder starts with an empty Value; if ReadProperty were not reached, each kind
  // except empty would fail the comparison.
  TVariantHolder in;
  TReader reader(bin2);
  reader.ReadRootComponent(in);
  return in.Value;
}

// The values sit where a kind is easily lost or a limit is reached. The 64-bit 5 would fit an
// Integer, 1.1f is not the double 1.1, and the empty text, bytes and array must not collapse into
// an empty variant.
std::vector<TVariant> AllKinds() {
  return {
      TVariant(),
      TVariant::Null(),
      TVariant(true),
      TVariant(false),
      TVariant(5),
      TVariant(INT32_MIN),
      TVariant(std::int8_t(-5)),
      TVariant(std::int16_t(-300)),
      TVariant(std::uint8_t(200)),
      TVariant(std::uint16_t(65535)),
      TVariant(std::uint32_t(4000000000u)),
      TVariant(std::int64_t(5)),
      TVariant(std::int64_t(1) << 40),
      TVariant(std::uint64_t(UINT64_MAX)),
      TVariant(1.5),
      TVariant(3.0),  // integral, must stay a double
      TVariant(std::nan("")),
      TVariant(HUGE_VAL),
      TVariant(-HUGE_VAL),
      TVariant(1.1f),
      TVariant(std::nanf("")),
      TVariant(TCurrency::FromRaw(-12345)),
      TVariant::FromDateTime(45000.5),
      TVariant::FromDateTime(-HUGE_VAL),
      TVariant("abc"),
      TVariant("äöü €"),
      TVariant(""),
      TVariant::FromAnsiString("abc"),
      TVariant::FromAnsiString("ä"),
      TVariant::FromOleStr("x y"),
      // Bytes that are not UTF-8 keep their text kind too.
      TVariant::FromText(T::varUString, "\xFF\xFE" "a"),
      TVariant::FromAnsiString("\x80"),
      TVariant::FromOleStr("ab\xC3"),
      TVariant::FromBytes({0, 1, 255}),
      TVariant::FromBytes({}),
      TVariant::FromArray({1, "a", TVariant::FromArray({TVariant::Null(), TVariant(), TVariant(std::uint16_t(1))})}),
      TVariant::FromArray({}),
      TVariant(TSQLTimeStamp{2024, 5, 1, 12, 30, 0, 250}),
      TVariant(TSQLTimeStamp{2024, 5, 1, 12, 30, 59, 0}),
      TVariant(TSQLTimeStamp{}),
      TVariant(TSQLTimeStamp{-5, 1, 1}),
      TVariant(TSQLTimeStampOffset{2024, 5, 1, 12, 30, 0, 7, -5, -30}),
      TVariant(TSQLTimeStampOffset{2024, 5, 1, 12, 30, 0, 0, 14, 0}),
      TVariant(TDecimal::Parse("-1.50")),
      TVariant(TDecimal::Parse("12345678901234567890.123456789012345678")),
      TVariant::FromError(7),
  };
}

TEST(VariantStreamTest, EveryKindRoundTripsThroughBothForms) {
  // The trace names just the kind, and the expectations do not stop the loop, so one run reports
  // each kind and route that fails.
  for (const TVariant& v : AllKinds()) {
    SCOPED_TRACE(VarTypeName(v.VarType()));
    EXPECT_TRUE(SameKindAndValue(v, ThroughBinary(v)));
    EXPECT_TRUE(SameKindAndValue(v, ThroughText(v)));
    EXPECT_TRUE(SameKindAndValue(v, ThroughComponent(v)));
  }
}

TEST(VariantStreamTest, ObjectReferencesAreWrittenAsNull) {
  // The object stays alive for the whole test. A dead reference reads as null anyway, so only a
  // live one shows that the null comes from writing.
  TObject obj;
  for (const TVariant& v : {TVariant::FromObject(&obj), TVariant::FromDispatch(&obj)}) {
    EXPECT_EQ(VariantToStreamValue(v).Type, TValueType::vaNull);
    EXPECT_TRUE(ThroughText(v).IsNull());
  }
}

TEST(VariantStreamTest, PlainAndTaggedEncodings) {
  // Integer, Unicode text and empty are written bare. Other kinds, such as Word, become a two-item
  // list of kind identifier and payload, since a bare 7 would read back as Integer.
  EXPECT_EQ(VariantToStreamValue(TVariant(5)), TStreamValue::FromInteger(5));
  EXPECT_EQ(VariantToStreamValue(TVariant("abc")), TStreamValue::FromString("abc"));
  EXPECT_EQ(VariantToStreamValue(TVariant()), TStreamValue::Nil());
  EXPECT_EQ(VariantToStreamValue(TVariant(std::uint16_t(7))),
            TStreamValue::FromList({TStreamValue::FromIdent("Word"), TStreamValue::FromInteger(7)}));
  EXPECT_EQ(VariantToStreamValue(TVariant(TSQLTimeStamp{2015, 1, 2, 3, 4, 5, 6})),
            TStreamValue::FromList({TStreamValue::FromIdent("SQLTimeStamp"),
                                    TStreamValue::FromWideString("2015-01-02T03:04:05.006")}));
  // Hours and minutes of a negative offset both carry the sign, so -5 and -30 give "-05:30". Zero
  // milliseconds leave out the fraction, while 6 is written above as ".006".
  EXPECT_EQ(VariantToStreamValue(TVariant(TSQLTimeStampOffset{2015, 1, 2, 3, 4, 5, 0, -5, -30})).List[1].Text,
            "2015-01-02T03:04:05-05:30");
  EXPECT_EQ(VariantToStreamValue(TVariant(TDecimal::Parse("1.50"))).List[1].Text, "1.50");
  // Plain integers of any width read back as Integer, or Int64 beyond 32 bits.
  EXPECT_EQ(StreamValueToVariant(TStreamValue::FromInteger(-3)).VarType(), T::varInteger);
  // The value decides the kind, not the stored width: 7 held as vaInt64 reads as Integer, while 2
  // to the power 33 exceeds 2147483647 and stays Int64.
  TStreamValue wide;
  wide.Type = TValueType::vaInt64;
  wide.Integer = 7;
  EXPECT_EQ(StreamValueToVariant(wide).VarType(), T::varInteger);
  wide.Integer = std::int64_t(1) << 33;
  EXPECT_EQ(StreamValueToVariant(wide).VarType(), T::varInt64);
  EXPECT_EQ(StreamValueToVariant(TStreamValue::FromWideString("x")).VarType(), T::varUString);
}

TEST(VariantStreamTest, MalformedValuesAreRefused) {
  auto tagged = [](const char* kind, TStreamValue payload) {
    return TStreamValue::FromList({TStreamValue::FromIdent(kind), std::move(payload)});
  };
  auto text = [](const char* s) { return TStreamValue::FromWideString(s); };
  // Several entries lie just past a limit: 70000 is above the Word maximum of 65535,
  // 18446744073709551616 is one more than the largest UInt64, and an offset of 15 hours is refused
  // where 14 round-trips. Others have the wrong shape, such as a missing or extra list item, a
  // one-digit fraction, or a space in place of the T.
  const struct {
    TStreamValue value;
    const char* message;  // nullptr: only the class is checked
  } cases[] = {
      {TStreamValue::FromSet({"a"}), nullptr},
      {TStreamValue::FromIdent("x"), nullptr},
      {tagged("Bogus", TStreamValue::FromInteger(1)), "Invalid variant value: unknown kind Bogus"},
      {tagged("Word", TStreamValue::FromInteger(70000)), "Invalid variant value: 70000 does not fit Word"},
      {tagged("Word", text("7")), nullptr},
      {TStreamValue::FromList({TStreamValue::FromIdent("Word")}), nullptr},
      {TStreamValue::FromList({TStreamValue::FromIdent("Word"), TStreamValue::FromInteger(1), TStreamValue::FromInteger(2)}), nullptr},
      {tagged("UInt64", text("-1")), nullptr},
      {tagged("UInt64", text("18446744073709551616")), nullptr},
      {tagged("FMTBcd", text("1e99")), nullptr},
      {tagged("Double", text("1.5")), nullptr},
      {tagged("SQLTimeStamp", text("2015-01")), "Invalid time stamp value '2015-01'"},
      {tagged("SQLTimeStamp", text("2015-13-01T00:00:00")), nullptr},
      {tagged("SQLTimeStamp", text("2015-01-01T24:00:00")), nullptr},
      {tagged("SQLTimeStamp", text("2015-01-01T00:00:00.5")), nullptr},
      {tagged("SQLTimeStamp", text("2015-01-01T00:00:00+02:00")), nullptr},
      {tagged("SQLTimeStamp", text("2015-01-01 00:00:00")), nullptr},
      {tagged("SQLTimeStampOffset", text("2015-01-01T00:00:00")), nullptr},
      {tagged("SQLTimeStampOffset", text("2015-01-01T00:00:00+15:00")), nullptr},
      {tagged("SQLTimeStampOffset", text("2015-01-01T00:00:00+02:00x")), nullptr},
  };
  for (const auto& c : cases) {
    // Just EReadError is caught. Any other exception leaves the test body and fails the test, so
    // the class is checked even where no message is given.
    try {
      StreamValueToVariant(c.value);
      ADD_FAILURE() << "accepted: " << (c.message ? c.message : "");
    } catch (const EReadError& e) {
      if (c.message) {
        EXPECT_STREQ(e.what(), c.message);
      }
    }
  }
}

TEST(VariantStreamTest, UnwritableValuesRaiseWriteErrors) {
  // A fraction has three digits, so 999 is the largest millisecond count that can be written and
  // 1000 is refused. The offset of 15 hours is refused here as it is when reading.
  EXPECT_THROW(VariantToStreamValue(TVariant(TSQLTimeStamp{2024, 1, 1, 0, 0, 0, 1000})), EWriteError);
  EXPECT_THROW(VariantToStreamValue(TVariant(TSQLTimeStampOffset{2024, 1, 1, 0, 0, 0, 0, 15, 0})), EWriteError);
  TVariant deep(1);
  // Each pass wraps the previous value in a one-item array, giving 100 levels around the integer
  // 1. Nesting that deep must end in a write error.
  for (int i = 0; i < 100; ++i) deep = TVariant::FromArray({deep});
  EXPECT_THROW(VariantToStreamValue(deep), EWriteError);
}

}  // namespace
}  // namespace ox
