// TVariant: kinds made by each C++ type, the cast (VarAsType) with its errors and overflow
// checks under pinned format settings, value comparison across number kinds, texts, dates,
// arrays and dead references, the null-first ordering used by sorting, and arithmetic promotion.
#include "orvex/platform/core/Variant.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "orvex/platform/core/DateUtils.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/TextCompare.h"

namespace ox {
namespace {

using T = TVarType;
using R = TVariantRelationship;

TDecimal Dec(const char* s) { return TDecimal::Parse(s); }
// Goes through the decimal type so that an amount such as "0.1" never passes through a binary
// double. The text uses a point although the fixture sets a decimal comma.
TCurrency Curr(const char* s) { return TDecimal::Parse(s).ToCurrency(); }
// Lets the cases write mixed lists such as {1, "a"}, each item being converted by the TVariant
// constructors.
TVariant Arr(std::vector<TVariant> items) { return TVariant::FromArray(std::move(items)); }

// A label for failure messages; AsString refuses arrays and references.
String Show(const TVariant& v) {
  // Null is tested before the object check, because a reference whose object has been deleted also
  // reads as null and is then labelled that way.
  if (v.IsNull()) return "null";
  if (v.IsArray()) {
    String s = "[";
    // The text starts as "[", so a size above 1 means an item has already been added and a
    // separator is due. Nested arrays come out as nested brackets.
    for (const auto& item : v.ArrayItems()) s += (s.size() > 1 ? ", " : "") + Show(item);
    return s + "]";
  }
  if (v.VarType() == TVarType::varBytes) return "bytes(" + std::to_string(v.AsBytes().size()) + ")";
  if (v.IsObject()) return "object";
  if (v.VarType() == TVarType::varError) return "error";
  // Numbers are formatted with the fixture's settings, so 1.5 is shown as "1,5"; the expected
  // labels in the sorting test rely on this.
  return v.AsString();
}

// Decimal comma, US dates: the settings every case here runs under.
class VariantTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The current settings are kept before they are replaced, and TearDown puts them back so that
    // tests outside this fixture do not inherit the decimal comma.
    saved_ = FormatSettings();
    TFormatSettings fs = TFormatSettings::Invariant();
    // With the comma as decimal sign "1,5" converts and "1.5" is refused. The cast tests check
    // both, which proves that the conversions read these settings.
    fs.DecimalSeparator = ",";
    fs.ThousandSeparator = ".";
    SetFormatSettings(fs);
    // The text comparisons expect "a" before "A" before "B". Plain byte order would put "A" (65)
    // before "a" (97), so the locale has to be fixed.
    SetCollationLocale("en_US");
  }
  void TearDown() override {
    SetFormatSettings(saved_);
    SetCollationLocale("");
  }
  TFormatSettings saved_;
};

TEST_F(VariantTest, EachCppTypeGivesItsKind) {
  // The static C++ type picks the kind, not the size of the value: the same 5 becomes Byte, Word,
  // LongWord, Integer, Int64 or UInt64 depending on how it is passed.
  const struct {
    TVariant v;
    T kind;
  } cases[] = {
      {TVariant(), T::varEmpty},
      {TVariant::Null(), T::varNull},
      {TVariant(std::int8_t(-5)), T::varShortInt},
      {TVariant(std::int16_t(-5)), T::varSmallint},
      {TVariant(5), T::varInteger},
      {TVariant(std::int64_t(5)), T::varInt64},
      {TVariant(5LL), T::varInt64},
      {TVariant(std::uint8_t(5)), T::varByte},
      {TVariant(std::uint16_t(5)), T::varWord},
      {TVariant(5u), T::varLongWord},
      {TVariant(std::uint64_t(5)), T::varUInt64},
      {TVariant(1.5f), T::varSingle},
      {TVariant(1.5), T::varDouble},
      {TVariant(true), T::varBoolean},
      {TVariant(TCurrency::FromInt(2)), T::varCurrency},
      {TVariant(Dec("1.5")), T::varFMTBcd},
      {TVariant(TSQLTimeStamp{2024, 1, 2}), T::varSQLTimeStamp},
      {TVariant(TSQLTimeStampOffset{2024, 1, 2}), T::varSQLTimeStampOffset},
      {TVariant("text"), T::varUString},
      {TVariant(String("text")), T::varUString},
      {TVariant::FromAnsiString("text"), T::varString},
      {TVariant::FromOleStr("text"), T::varOleStr},
      {TVariant::FromDateTime(45000.5), T::varDate},
      {TVariant::FromBytes({1, 2}), T::varBytes},
      {Arr({1, 2}), T::varArray},
      {TVariant::FromError(5), T::varError},
  };
  for (const auto& c : cases) EXPECT_EQ(c.v.VarType(), c.kind) << VarTypeName(c.kind);
  EXPECT_TRUE(TVariant(std::uint16_t(1)).IsOrdinal());
  // A boolean is a kind of its own and not a number, which agrees with true and 1 comparing as not
  // equal later on.
  EXPECT_FALSE(TVariant(true).IsNumeric());
  EXPECT_TRUE(TVariant(Dec("1")).IsNumeric());
  EXPECT_TRUE(TVariant::FromOleStr("x").IsText());
  EXPECT_EQ(TVariant::FromAnsiString("äb").AsString(), "äb");  // every text kind holds UTF-8
}

TEST_F(VariantTest, CopiesShareNothingObservable) {
  TVariant a("first");
  TVariant b = a;
  // Moving out must leave the source empty, and the next lines show that it can be assigned again.
  TVariant c(std::move(a));
  EXPECT_TRUE(a.IsEmpty());
  a = b;
  // Self-assignment must not release the text before it is copied; the value is checked after b
  // has been replaced as well.
  a = a;
  b = TVariant(42);
  EXPECT_EQ(a.AsString(), "first");
  EXPECT_EQ(c.AsString(), "first");
  EXPECT_EQ(b.AsInteger(), 42);
  std::vector<TVariant> many(1000, c);
  // The erase moves the last element to the front and destroys the other 999. The survivor must
  // still hold its text after all those copies of it are gone.
  many.erase(many.begin(), many.begin() + 999);
  EXPECT_EQ(many[0].AsString(), "first");
}

TEST_F(VariantTest, NullEmptyZeroAndEmptyTextAreDistinct) {
  const TVariant values[] = {TVariant::Null(), TVariant(), TVariant(0), TVariant(""), TVariant(false), TVariant(0.0)};
  for (std::size_t i = 0; i < std::size(values); ++i)
    for (std::size_t j = 0; j < std::size(values); ++j) {
      // Indexes 2 and 5 are the integer 0 and the double 0.0, the one pair of different entries
      // that counts as equal. False, empty text, empty and null match only themselves.
      bool sameNumber = (i == 2 && j == 5) || (i == 5 && j == 2);
      EXPECT_EQ(values[i] == values[j], i == j || sameNumber) << i << " vs " << j;
    }
  EXPECT_EQ(VarCompareValue(TVariant::Null(), TVariant::Null()), R::vrEqual);
  // Comparing by value gives null no place in an order: against 0 it is neither less nor greater,
  // just not equal. Sorting needs such a place, and VarCompareNullsFirst supplies it.
  EXPECT_EQ(VarCompareValue(TVariant::Null(), TVariant(0)), R::vrNotEqual);
  EXPECT_EQ(VarCompareValue(TVariant(), TVariant("")), R::vrNotEqual);
  EXPECT_EQ(VarCompareValue(TVariant::Null(), TVariant()), R::vrNotEqual);
  EXPECT_EQ(VarCompareNullsFirst(TVariant::Null(), TVariant()), 0);  // both sort first
  EXPECT_EQ(TVariant::Null().AsString(), "");
}

TEST_F(VariantTest, DeadObjectReferenceReadsAsNull) {
  auto* obj = new TObject;
  TVariant ref = TVariant::FromObject(obj);
  TVariant disp = TVariant::FromDispatch(obj);
  // The copy is taken while the object is alive, so that the checks after the delete also cover
  // references that were not made directly from the object.
  TVariant copy = ref;
  EXPECT_EQ(ref.VarType(), T::varUnknown);
  EXPECT_EQ(disp.VarType(), T::varDispatch);
  EXPECT_EQ(ref.AsObject(), obj);
  EXPECT_TRUE(ref == copy);
  EXPECT_EQ(VarAsType(ref, T::varDispatch).AsObject(), obj);
  delete obj;
  // The loop goes over pointers so that it examines the variants that existed before the delete,
  // not copies made afterwards. Even VarType answers varNull by then, although nothing was
  // assigned to them.
  for (const TVariant* v : {&ref, &disp, &copy}) {
    EXPECT_EQ(v->VarType(), T::varNull);
    EXPECT_TRUE(v->IsNull());
    EXPECT_EQ(v->AsObject(), nullptr);
    EXPECT_TRUE(*v == TVariant::Null());
  }
  // A null gives a null pointer from AsObject, but a value that is no reference at all raises an
  // error.
  EXPECT_THROW(TVariant(1).AsObject(), EVariantTypeCastError);
}

struct CastCase {
  TVariant source;
  T target;
  TVariant expected;  // compared with VarSameValue and by kind
};

// A half rounds away from zero for each numeric source: 2.5 gives 3 and -2.5 gives -3. Currency
// keeps four decimals, so "1,23456" becomes 1.2346. True becomes -1 as a number, and any nonzero
// number becomes True. A Single is formatted at its own precision, so 1.1f gives "1,1" and not the
// longer digits of its double value. A decimal keeps its trailing zero in "-0,50".
TEST_F(VariantTest, CastsConvertByTheRules) {
  const CastCase cases[] = {
      {TVariant("1,5"), T::varDouble, TVariant(1.5)},
      {TVariant(" 42 "), T::varInteger, TVariant(42)},
      {TVariant("1,5"), T::varInteger, TVariant(2)},  // rounds half away from zero
      {TVariant("-2,5"), T::varInt64, TVariant(std::int64_t(-3))},
      {TVariant("$FF"), T::varWord, TVariant(std::uint16_t(255))},
      {TVariant("1,25"), T::varFMTBcd, TVariant(Dec("1.25"))},
      {TVariant("1,23456"), T::varCurrency, TVariant(Curr("1.2346"))},
      {TVariant("TRUE"), T::varBoolean, TVariant(true)},
      {TVariant("false"), T::varBoolean, TVariant(false)},
      {TVariant("2"), T::varBoolean, TVariant(true)},
      {TVariant("12/31/2023"), T::varDate, TVariant::FromDateTime(EncodeDate(2023, 12, 31))},
      {TVariant(1.5), T::varUString, TVariant("1,5")},
      {TVariant(1.1f), T::varUString, TVariant("1,1")},
      {TVariant(-7), T::varOleStr, TVariant::FromOleStr("-7")},
      {TVariant(true), T::varString, TVariant::FromAnsiString("True")},
      {TVariant(Curr("2.5")), T::varUString, TVariant("2,5")},
      {TVariant(Dec("-0.50")), T::varUString, TVariant("-0,50")},
      {TVariant::FromDateTime(EncodeDate(2023, 12, 31)), T::varUString, TVariant("12/31/2023")},
      {TVariant(2.5), T::varInteger, TVariant(3)},
      {TVariant(-2.5), T::varInteger, TVariant(-3)},
      {TVariant(Curr("1.5")), T::varInteger, TVariant(2)},
      {TVariant(Dec("2.5")), T::varByte, TVariant(std::uint8_t(3))},
      {TVariant(0.1), T::varCurrency, TVariant(Curr("0.1"))},
      {TVariant(0.1), T::varFMTBcd, TVariant(Dec("0.1"))},
      {TVariant(Curr("1.2345")), T::varFMTBcd, TVariant(Dec("1.2345"))},
      {TVariant(std::uint64_t(UINT64_MAX)), T::varDouble, TVariant(18446744073709551615.0)},
      {TVariant(true), T::varInteger, TVariant(-1)},
      {TVariant(0.0), T::varBoolean, TVariant(false)},
      {TVariant(Dec("0.001")), T::varBoolean, TVariant(true)},
      {TVariant::FromDateTime(45000.25), T::varDouble, TVariant(45000.25)},
      {TVariant(45000.25), T::varDate, TVariant::FromDateTime(45000.25)},
      {TVariant(TSQLTimeStamp{2023, 12, 31, 6, 0, 0, 0}), T::varDate,
       TVariant::FromDateTime(EncodeDateTime(2023, 12, 31, 6, 0, 0, 0))},
      {TVariant::FromDateTime(EncodeDateTime(2023, 12, 31, 6, 0, 0, 0)), T::varSQLTimeStamp,
       TVariant(TSQLTimeStamp{2023, 12, 31, 6, 0, 0, 0})},
      {TVariant(TSQLTimeStamp{2023, 1, 2, 3, 4, 5, 6}), T::varSQLTimeStampOffset,
       TVariant(TSQLTimeStampOffset{2023, 1, 2, 3, 4, 5, 6, 0, 0})},
      {TVariant::FromBytes({'a', 'b', 0xC3, 0xA4}), T::varString, TVariant::FromAnsiString("abä")},
      {TVariant::FromAnsiString("ab"), T::varBytes, TVariant::FromBytes({'a', 'b'})},
      {TVariant::FromAnsiString("x"), T::varOleStr, TVariant::FromOleStr("x")},
      {TVariant(), T::varInteger, TVariant(0)},
      {TVariant(), T::varUString, TVariant("")},
      {TVariant(), T::varBoolean, TVariant(false)},
      {TVariant::Null(), T::varUString, TVariant::Null()},
      {TVariant(5), T::varNull, TVariant::Null()},
      {TVariant(5), T::varEmpty, TVariant()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(String(VarTypeName(c.source.VarType())) + " '" + Show(c.source) + "' -> " +
                 VarTypeName(c.target));
    TVariant got = VarAsType(c.source, c.target);
    // The kind is checked against the expected value and not against the target, because the two
    // can differ: null cast to a text kind stays null, while empty becomes an empty text.
    EXPECT_EQ(got.VarType(), c.expected.VarType());
    // Equality alone would accept an Integer where a Word was asked for, so it is used together
    // with the kind check above.
    EXPECT_TRUE(got == c.expected) << Show(got);
  }
}

TEST_F(VariantTest, FailedCastsNameValueAndKind) {
  // An overflow means that the source is a number but lies outside the target's range, such as 300
  // for a Byte or 2 to the power 31 for an Integer. Infinity counts as overflow, while NaN is a
  // plain cast error. In the expected messages the value is quoted for text sources, while the
  // null, array and number sources are named by kind alone.
  const struct {
    TVariant source;
    T target;
    const char* message;  // nullptr: only the class is checked
    bool overflow;
  } cases[] = {
      {TVariant("1.5"), T::varDouble, "Could not convert variant of type (UnicodeString) with value '1.5' into type (Double)", false},
      {TVariant::FromAnsiString("abc"), T::varInteger, "Could not convert variant of type (String) with value 'abc' into type (Integer)", false},
      {TVariant("yes"), T::varBoolean, nullptr, false},
      {TVariant("31.12.2023"), T::varDate, nullptr, false},
      {TVariant::Null(), T::varInteger, "Could not convert variant of type (Null) into type (Integer)", false},
      {TVariant::Null(), T::varBoolean, nullptr, false},
      {Arr({1}), T::varInteger, "Could not convert variant of type (Array) into type (Integer)", false},
      {Arr({1}), T::varUString, nullptr, false},
      {TVariant::FromBytes({1}), T::varDouble, nullptr, false},
      {TVariant(NAN), T::varInteger, nullptr, false},
      {TVariant(1), T::varArray, nullptr, false},
      {TVariant(300), T::varByte, "Overflow while converting variant of type (Integer) into type (Byte)", true},
      {TVariant(-1), T::varLongWord, nullptr, true},
      {TVariant(std::int64_t(1) << 31), T::varInteger, "Overflow while converting variant of type (Int64) into type (Integer)", true},
      {TVariant(1e20), T::varInt64, nullptr, true},
      {TVariant(INFINITY), T::varInt64, nullptr, true},
      {TVariant(1e300), T::varSingle, nullptr, true},
      {TVariant(1e15), T::varCurrency, nullptr, true},
      {TVariant(std::uint64_t(UINT64_MAX)), T::varCurrency, nullptr, true},
      {TVariant(Dec("1e30")), T::varCurrency, nullptr, true},
      {TVariant(1e300), T::varFMTBcd, nullptr, true},
      {TVariant("99999999999"), T::varInteger, nullptr, true},
      {TVariant(true), T::varByte, nullptr, true},  // True is -1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(String(VarTypeName(c.source.VarType())) + " -> " + VarTypeName(c.target));
    // The overflow handler comes first, so it receives its errors even if that class derives from
    // the cast error. Each handler checks the flag, so an error of the wrong sort fails although
    // it was caught.
    try {
      VarAsType(c.source, c.target);
      // Reached only when the cast returned normally, which none of these cases may do.
      ADD_FAILURE() << "no error";
    } catch (const EVariantOverflowError& e) {
      EXPECT_TRUE(c.overflow) << e.what();
      if (c.message) {
        EXPECT_STREQ(e.what(), c.message);
      }
    } catch (const EVariantTypeCastError& e) {
      EXPECT_FALSE(c.overflow) << e.what();
      if (c.message) {
        EXPECT_STREQ(e.what(), c.message);
      }
    }
  }
  // The As accessors follow the same rules as VarAsType: unreadable text is a cast error, and 2 to
  // the power 40 overflows AsInteger but fits AsInt64.
  EXPECT_THROW(TVariant("abc").AsDouble(), EVariantTypeCastError);
  EXPECT_THROW(TVariant(std::int64_t(1) << 40).AsInteger(), EVariantOverflowError);
  EXPECT_EQ(TVariant(std::int64_t(1) << 40).AsInt64(), std::int64_t(1) << 40);
}

struct CompareCase {
  TVariant a, b;
  // The result vrNotEqual marks pairs that differ but have no order, such as NaN and 1, "abc" and
  // 1, or true and 1.
  R expected;
};

// Moments are compared in UTC: 12:00 at +02:00 is 10:00 UTC, so it equals the stamp 10:00 and
// comes before 11:00 at offset zero. Arrays are decided by the first item that differs and then by
// length, so {1, 2} is less than {1, 2, 0}. If that item has no order, as with "x" against 2,
// neither have the arrays.
TEST_F(VariantTest, CompareValueAcrossKinds) {
  // The first integer is 2 to the power 53 plus 1. Converted to a double it would round to
  // 9007199254740992 and look equal, so the comparison may not go through double. Against a
  // decimal, the double 0.1 counts as 0.1 despite its binary error, but 0.1 + 0.2 is
  // 0.30000000000000004 and therefore exceeds 0.3.
  const CompareCase cases[] = {
      // numbers compare by value, exactly
      {TVariant(std::int64_t(9007199254740993)), TVariant(9007199254740992.0), R::vrGreaterThan},
      {TVariant(std::int64_t(INT64_MAX)), TVariant(9223372036854775808.0), R::vrLessThan},
      {TVariant(std::uint64_t(UINT64_MAX)), TVariant(std::int64_t(INT64_MAX)), R::vrGreaterThan},
      {TVariant(std::uint64_t(1) << 63), TVariant(9223372036854775808.0), R::vrEqual},
      {TVariant(-1), TVariant(std::uint64_t(0)), R::vrLessThan},
      {TVariant(Curr("0.1")), TVariant(0.1), R::vrEqual},
      {TVariant(Dec("0.1")), TVariant(0.1), R::vrEqual},
      {TVariant(Dec("0.3")), TVariant(0.1 + 0.2), R::vrLessThan},
      {TVariant(1), TVariant(Dec("1.000")), R::vrEqual},
      {TVariant(0.5f), TVariant(Curr("0.5")), R::vrEqual},
      {TVariant(Curr("2")), TVariant(3), R::vrLessThan},
      {TVariant(Dec("99999999999999999999999999999999999999")), TVariant(1e38), R::vrLessThan},
      {TVariant(Dec("9007199254740993")), TVariant(9007199254740992.0), R::vrGreaterThan},
      {TVariant(NAN), TVariant(1), R::vrNotEqual},
      {TVariant(2), TVariant(2.5), R::vrLessThan},
      {TVariant(-2), TVariant(-2.5), R::vrGreaterThan},
      {TVariant(std::uint64_t(UINT64_MAX)), TVariant(1.8446744073709552e19), R::vrLessThan},
      {TVariant(std::int8_t(-3)), TVariant(std::uint8_t(200)), R::vrLessThan},
      // dates and stamps are moments; stamps with offsets in UTC
      {TVariant::FromDateTime(45000.5), TVariant::FromDateTime(45000.25), R::vrGreaterThan},
      {TVariant::FromDateTime(45000), TVariant(45000), R::vrEqual},
      {TVariant(TSQLTimeStampOffset{2024, 5, 1, 12, 0, 0, 0, 2, 0}), TVariant(TSQLTimeStamp{2024, 5, 1, 10, 0, 0, 0}), R::vrEqual},
      {TVariant(TSQLTimeStampOffset{2024, 5, 1, 12, 0, 0, 0, 2, 0}), TVariant(TSQLTimeStampOffset{2024, 5, 1, 11, 0, 0, 0, 0, 0}), R::vrLessThan},
      {TVariant(TSQLTimeStamp{2023, 12, 31, 6}), TVariant::FromDateTime(EncodeDateTime(2023, 12, 31, 6, 0, 0, 0)), R::vrEqual},
      {TVariant(TSQLTimeStamp{2023, 12, 31, 6}), TVariant(TSQLTimeStamp{2023, 12, 31, 6, 0, 0, 1}), R::vrLessThan},
      // texts by the locale with case, of any kinds
      {TVariant("a"), TVariant("B"), R::vrLessThan},
      {TVariant("a"), TVariant("A"), R::vrLessThan},
      {TVariant::FromAnsiString("abc"), TVariant::FromOleStr("abc"), R::vrEqual},
      {TVariant("é"), TVariant("f"), R::vrLessThan},
      // a text against a number or date is read as one
      {TVariant("10"), TVariant(9), R::vrGreaterThan},
      {TVariant(2), TVariant("1,5"), R::vrGreaterThan},
      {TVariant("abc"), TVariant(1), R::vrNotEqual},
      {TVariant("12/31/2023"), TVariant::FromDateTime(EncodeDate(2023, 12, 31)), R::vrEqual},
      {TVariant("true"), TVariant(true), R::vrEqual},
      // booleans, bytes, arrays, the rest
      {TVariant(false), TVariant(true), R::vrLessThan},
      {TVariant(true), TVariant(1), R::vrNotEqual},
      {TVariant::FromBytes({1, 2}), TVariant::FromBytes({1, 3}), R::vrLessThan},
      {TVariant::FromBytes({1, 2}), TVariant::FromBytes({1}), R::vrGreaterThan},
      {Arr({1, 2}), Arr({1, 3}), R::vrLessThan},
      {Arr({1, 2}), Arr({1, 2, 0}), R::vrLessThan},
      {Arr({1, "b"}), Arr({1.0, "b"}), R::vrEqual},
      {Arr({1, "x"}), Arr({1, 2}), R::vrNotEqual},
      {Arr({1}), TVariant(1), R::vrNotEqual},
      {Arr({}), Arr({}), R::vrEqual},
      {Arr({TVariant::Null()}), Arr({TVariant::Null()}), R::vrEqual},
      {TVariant::FromError(1), TVariant::FromError(2), R::vrLessThan},
      {TVariant::FromBytes({'a'}), TVariant("a"), R::vrNotEqual},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(String(VarTypeName(c.a.VarType())) + " vs " + VarTypeName(c.b.VarType()));
    EXPECT_EQ(VarCompareValue(c.a, c.b), c.expected);
    // Swapping the operands must swap less and greater and leave equal and not equal alone, so
    // each table row tests both directions.
    R flipped = c.expected == R::vrLessThan ? R::vrGreaterThan
                                            : (c.expected == R::vrGreaterThan ? R::vrLessThan : c.expected);
    EXPECT_EQ(VarCompareValue(c.b, c.a), flipped);
  }
}

TEST_F(VariantTest, NullsFirstOrderingSortsMixedLists) {
  // No two of these values tie, so the result is unique although std::sort does not keep the order
  // of equal items.
  std::vector<TVariant> values = {
      TVariant("b"),         TVariant(3),     TVariant::Null(),         TVariant(Curr("2.5")),
      TVariant(true),        TVariant("A"),   TVariant(1.5),            TVariant(false),
      TVariant(Dec("2.25")), TVariant("a"),   TVariant(std::int8_t(-1)), TVariant::FromBytes({1}),
      Arr({1}),              TVariant(NAN),
  };
  std::sort(values.begin(), values.end(),
            [](const TVariant& x, const TVariant& y) { return VarCompareNullsFirst(x, y) < 0; });
  std::vector<String> shown;
  for (const auto& v : values) shown.push_back(Show(v));
  // Values are grouped by kind before they are compared: null, booleans, numbers, texts, bytes,
  // arrays. Within the numbers NaN comes first, and Currency, decimal, double and integer mix by
  // value, so 2.25 comes before 2.5.
  const std::vector<String> expected = {"null", "False", "True", "NAN", "-1",  "1,5",      "2,25",
                                        "2,5",  "3",     "a",    "A",   "b",   "bytes(1)", "[1]"};
  EXPECT_EQ(shown, expected);

  bool comparable = true;
  EXPECT_EQ(VarCompareNullsFirst(TVariant::Null(), TVariant(1), &comparable), -1);
  EXPECT_TRUE(comparable);
  // Read as numbers, 9 is below 10, but here a text sorts after any number. The flag reports that
  // the answer rests on the kinds and not on the values.
  EXPECT_EQ(VarCompareNullsFirst(TVariant("9"), TVariant(10), &comparable), 1);  // by kind
  EXPECT_FALSE(comparable);
  // The flag is still false from the call before, so finding it true afterwards shows that the
  // function sets it in both directions. The first items tie, and null then comes before 0.
  EXPECT_EQ(VarCompareNullsFirst(Arr({1, TVariant::Null()}), Arr({1, 0}), &comparable), -1);
  EXPECT_TRUE(comparable);
}

// std::sort needs a strict weak ordering: antisymmetric and transitive over every triple,
// including texts that read as numbers, NaN, nulls inside arrays and dead references.
TEST_F(VariantTest, NullsFirstIsATotalOrder) {
  // The reference is made first and its object deleted before the list is built, so it takes part
  // as a dead reference and has to order like null.
  auto* obj = new TObject;
  TVariant dead = TVariant::FromObject(obj);
  delete obj;
  // These two are declared before the list, so they outlive it and their references stay live
  // throughout.
  TObject alive1, alive2;
  // The texts "10" and "9" next to the numbers are the hard case. As text "10" is before "9"; if
  // "9" also equalled the number 9, and 10 equalled "10", the order would run in a circle. The
  // stamp of 01:00 at +02:00 on 30 December is the same moment as 23:00 on the 29th, which is also
  // in the list.
  const std::vector<TVariant> values = {
      TVariant::Null(), TVariant(), dead, TVariant("10"), TVariant("9"), TVariant(9), TVariant(10),
      TVariant(9.5), TVariant(NAN), TVariant(Dec("9")), TVariant(Curr("9.5")), TVariant("abc"), TVariant("ABC"),
      TVariant(true), TVariant(false), TVariant::FromDateTime(9.25), TVariant(TSQLTimeStamp{1899, 12, 30}),
      TVariant(TSQLTimeStamp{1899, 12, 29, 6}), TVariant(TSQLTimeStamp{1899, 12, 29}), TVariant::FromDateTime(-1.1),
      TVariant(TSQLTimeStampOffset{1899, 12, 30, 1, 0, 0, 0, 2, 0}), TVariant(TSQLTimeStamp{1899, 12, 29, 23}),
      TVariant::FromDateTime(-1.0 / 24),
      Arr({1, "a"}), Arr({1, 2}), Arr({TVariant::Null()}), Arr({}), TVariant::FromBytes({}),
      TVariant::FromBytes({0}), TVariant::FromObject(&alive1), TVariant::FromObject(&alive2),
      TVariant::FromError(3), TVariant("True"), TVariant("12/31/1899")};
  auto cmp = [](const TVariant& x, const TVariant& y) { return VarCompareNullsFirst(x, y); };
  for (const auto& a : values)
    for (const auto& b : values) {
      // The exact negation also covers a value paired with itself: a result equal to its own
      // negative can only be 0.
      ASSERT_EQ(cmp(a, b), -cmp(b, a)) << Show(a) << " / " << Show(b);
      // Testing with <= 0 covers ties as well: when a ties with b and b with c, the triple is
      // checked in both directions and a must tie with c. The assertions stop at the first
      // failure, since the list gives tens of thousands of triples.
      for (const auto& c : values)
        if (cmp(a, b) <= 0 && cmp(b, c) <= 0) {
          ASSERT_LE(cmp(a, c), 0) << Show(a) << " / " << Show(b) << " / " << Show(c);
        }
    }
}

struct ArithCase {
  const char* what;
  // The operation is stored and not run while the table is built, so it executes inside the loop,
  // where the trace names the case.
  std::function<TVariant()> op;
  TVariant expected;
};

TEST_F(VariantTest, ArithmeticPromotes) {
  // 2024 is a leap year, so two days after 28 February is 1 March; adding to a date counts days
  // across the end of the month.
  const double date = EncodeDate(2024, 2, 28);
  // Integer kinds add up as Int64 and move to Double when the result does not fit, so INT64_MAX +
  // 1 gives 9223372036854775808.0. Currency with an integer stays Currency, with four decimals:
  // 1.0001 squared is 1.00020001 and becomes 1.0002. Currency with a double gives Double, while a
  // decimal with a double stays decimal. Null makes the result null, but empty counts as 0. Two
  // texts are joined, whereas a text beside a number is read as a number.
  const ArithCase cases[] = {
      {"int + int", [] { return VarAdd(TVariant(2), TVariant(std::int16_t(3))); }, TVariant(std::int64_t(5))},
      {"int64 overflow", [] { return VarAdd(TVariant(std::int64_t(INT64_MAX)), TVariant(1)); }, TVariant(9223372036854775808.0)},
      {"int * int overflow", [] { return VarMul(TVariant(std::int64_t(1) << 40), TVariant(std::int64_t(1) << 40)); }, TVariant(std::ldexp(1.0, 80))},
      {"int / int", [] { return VarDiv(TVariant(7), TVariant(2)); }, TVariant(3.5)},
      {"currency + int", [] { return VarAdd(TVariant(Curr("1.25")), TVariant(2)); }, TVariant(Curr("3.25"))},
      {"currency * currency", [] { return VarMul(TVariant(Curr("1.0001")), TVariant(Curr("1.0001"))); }, TVariant(Curr("1.0002"))},
      {"currency / int", [] { return VarDiv(TVariant(Curr("10")), TVariant(3)); }, TVariant(Curr("3.3333"))},
      {"currency + double", [] { return VarAdd(TVariant(Curr("1")), TVariant(0.5)); }, TVariant(1.5)},
      {"decimal + double", [] { return VarAdd(TVariant(Dec("0.1")), TVariant(0.2)); }, TVariant(Dec("0.3"))},
      {"decimal * currency", [] { return VarMul(TVariant(Dec("1.5")), TVariant(Curr("2"))); }, TVariant(Dec("3"))},
      {"decimal / int", [] { return VarDiv(TVariant(Dec("1")), TVariant(4)); }, TVariant(Dec("0.25"))},
      {"double - int", [] { return VarSub(TVariant(1.5), TVariant(2)); }, TVariant(-0.5)},
      {"date + int", [=] { return VarAdd(TVariant::FromDateTime(date), TVariant(2)); }, TVariant::FromDateTime(date + 2)},
      {"int + date", [=] { return VarAdd(TVariant(1), TVariant::FromDateTime(date)); }, TVariant::FromDateTime(date + 1)},
      {"date - date", [=] { return VarSub(TVariant::FromDateTime(date + 3), TVariant::FromDateTime(date)); }, TVariant(3.0)},
      {"null + int", [] { return VarAdd(TVariant::Null(), TVariant(1)); }, TVariant::Null()},
      {"empty + int", [] { return VarAdd(TVariant(), TVariant(1)); }, TVariant(std::int64_t(1))},
      {"text + text", [] { return VarAdd(TVariant::FromAnsiString("a"), TVariant::FromAnsiString("b")); }, TVariant::FromAnsiString("ab")},
      {"text + number", [] { return VarAdd(TVariant("1,5"), TVariant(1)); }, TVariant(2.5)},
      {"neg int64 min", [] { return VarNeg(TVariant(std::int64_t(INT64_MIN))); }, TVariant(9223372036854775808.0)},
      {"neg currency", [] { return VarNeg(TVariant(Curr("1.5"))); }, TVariant(Curr("-1.5"))},
      {"neg null", [] { return VarNeg(TVariant::Null()); }, TVariant::Null()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TVariant got = c.op();
    // The kind is checked separately because equality crosses number kinds: an Integer 5 would
    // equal the expected Int64 5.
    EXPECT_EQ(got.VarType(), c.expected.VarType()) << VarTypeName(got.VarType());
    EXPECT_TRUE(got == c.expected) << Show(got);
  }
  // Two texts of the same kind keep it, as the table shows for AnsiString; here the operands are
  // of different kinds and the sum is a Unicode text.
  EXPECT_EQ(VarAdd(TVariant("a"), TVariant::FromOleStr("b")).VarType(), T::varUString);
  // Division by zero raises an error for integers too, although their quotient is otherwise a
  // double.
  EXPECT_THROW(VarDiv(TVariant(1), TVariant(0)), EZeroDivide);
  EXPECT_THROW(VarDiv(TVariant(Curr("1")), TVariant(Curr("0"))), EZeroDivide);
  // The sum of 1800000000000000 is beyond the Currency range of about 922 trillion. Unlike Int64,
  // Currency does not move to Double but raises an overflow.
  EXPECT_THROW(VarAdd(TVariant(Curr("900000000000000")), TVariant(Curr("900000000000000"))), EVariantOverflowError);
  EXPECT_THROW(VarAdd(TVariant::FromBytes({1}), TVariant(1)), EVariantError);
  // A text beside a number has to be readable as one; "x" is not, so the error comes from the cast
  // and the two are not joined as text.
  EXPECT_THROW(VarAdd(TVariant("x"), TVariant(1)), EVariantTypeCastError);
}

}  // namespace
}  // namespace ox
