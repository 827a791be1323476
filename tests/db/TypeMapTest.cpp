// Focus: the type-mapping tables and value conversion the backends share. SQLite declared
// types as people write them, PostgreSQL OIDs with type modifiers, the ISO date-time text
// reader, and conversions that must refuse rather than lose a value.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>

#include "orvex/platform/core/DateUtils.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/db/Params.h"
#include "orvex/platform/db/SQLValue.h"
#include "orvex/platform/db/TypeMap.h"

namespace ox {
namespace {

using F = TFieldType;

// Each row pairs a declared type text with the field type, size, precision and scale
// SqliteDeclaredType must give for it. Matching ignores letter case, as "int" and "INTEGER" show,
// and a zero means the declaration gave nothing for that field.
TEST(TypeMapSqlite, DeclaredTypes) {
  struct Case {
    const char* declared;
    F type;
    int size, precision, scale;
  };
  // Lengths decide some cases: VARCHAR(30) is a sized string, but VARCHAR alone or with an
  // unreadable length, VARCHAR(x), becomes a memo, while a bare NCHAR counts as one character.
  // VARBINARY(16) drops its length. A GUID has size 38, its 36 characters plus two braces. Blank
  // text gives ftUnknown, yet an unfamiliar word falls back to ftWideMemo.
  const Case cases[] = {
      {"INTEGER", F::ftInteger, 0, 0, 0},         {"int", F::ftInteger, 0, 0, 0},
      {"MEDIUMINT", F::ftInteger, 0, 0, 0},       {"BIGINT", F::ftLargeint, 0, 0, 0},
      {"INT8", F::ftLargeint, 0, 0, 0},           {"UNSIGNED BIG INT", F::ftLargeint, 0, 0, 0},
      {"SMALLINT", F::ftSmallint, 0, 0, 0},       {"TINYINT", F::ftShortint, 0, 0, 0},
      {"BOOLEAN", F::ftBoolean, 0, 0, 0},         {"bool", F::ftBoolean, 0, 0, 0},
      {"BIT", F::ftBoolean, 0, 0, 0},             {"REAL", F::ftFloat, 0, 0, 0},
      {"DOUBLE PRECISION", F::ftFloat, 0, 0, 0},  {"FLOAT", F::ftFloat, 0, 0, 0},
      {"NUMERIC", F::ftFMTBcd, 0, 0, 0},          {"DECIMAL(10, 2)", F::ftFMTBcd, 0, 10, 2},
      {"numeric(38,8)", F::ftFMTBcd, 0, 38, 8},   {"MONEY", F::ftCurrency, 0, 0, 0},
      {"CURRENCY", F::ftCurrency, 0, 0, 0},       {"VARCHAR(30)", F::ftWideString, 30, 0, 0},
      {"NVARCHAR(5)", F::ftWideString, 5, 0, 0},  {"CHARACTER VARYING(12)", F::ftWideString, 12, 0, 0},
      {"CHAR(3)", F::ftWideString, 3, 0, 0},      {"NCHAR", F::ftWideString, 1, 0, 0},
      {"VARCHAR", F::ftWideMemo, 0, 0, 0},        {"TEXT", F::ftWideMemo, 0, 0, 0},
      {"CLOB", F::ftWideMemo, 0, 0, 0},           {"MEMO", F::ftWideMemo, 0, 0, 0},
      {"NTEXT", F::ftWideMemo, 0, 0, 0},          {"JSON", F::ftWideMemo, 0, 0, 0},
      {"BLOB", F::ftBlob, 0, 0, 0},               {"VARBINARY(16)", F::ftBlob, 0, 0, 0},
      {"IMAGE", F::ftBlob, 0, 0, 0},              {"GRAPHIC", F::ftGraphic, 0, 0, 0},
      {"DATE", F::ftDate, 0, 0, 0},               {"TIME", F::ftTime, 0, 0, 0},
      {"DATETIME", F::ftDateTime, 0, 0, 0},       {"TIMESTAMP", F::ftTimeStamp, 0, 0, 0},
      {"GUID", F::ftGuid, 38, 0, 0},              {"uuid", F::ftGuid, 38, 0, 0},
      {"", F::ftUnknown, 0, 0, 0},                {"  ", F::ftUnknown, 0, 0, 0},
      {"WHATEVER", F::ftWideMemo, 0, 0, 0},       {"VARCHAR(x)", F::ftWideMemo, 0, 0, 0},
  };
  for (const Case& c : cases) {
    TSQLTypeInfo t = SqliteDeclaredType(c.declared);
    EXPECT_EQ(t.DataType, c.type) << c.declared;
    EXPECT_EQ(t.Size, c.size) << c.declared;
    EXPECT_EQ(t.Precision, c.precision) << c.declared;
    EXPECT_EQ(t.Scale, c.scale) << c.declared;
  }
  // The storage class is a value's actual kind rather than the column's declaration. An integer
  // takes the widest type, since nothing declared bounds it, and a null, which says nothing about
  // the type, maps to the memo type.
  EXPECT_EQ(SqliteStorageClassType(TSqliteStorageClass::scInteger), F::ftLargeint);
  EXPECT_EQ(SqliteStorageClassType(TSqliteStorageClass::scNull), F::ftWideMemo);
}

TEST(TypeMapPostgres, OidsAndModifiers) {
  using namespace pgtype;
  struct Case {
    unsigned oid;
    int typmod;
    F type;
    int size, precision, scale;
  };
  // A modifier of -1 means none was given. PostgreSQL adds 4 to the others, so varchar 24 is
  // length 20 and bpchar 9 is length 5. Numeric packs precision into the high 16 bits and scale
  // into the low ones before adding 4: ((30 << 16) | 10) + 4 is 1966094, which reads back as 30
  // and 10. The timestamp's modifier 3 leaves size, precision and scale at zero, and an OID
  // without a mapping of its own, such as point, becomes a memo.
  const Case cases[] = {
      {kBool, -1, F::ftBoolean, 0, 0, 0},        {kInt2, -1, F::ftSmallint, 0, 0, 0},
      {kInt4, -1, F::ftInteger, 0, 0, 0},        {kInt8, -1, F::ftLargeint, 0, 0, 0},
      {kOid, -1, F::ftLongWord, 0, 0, 0},        {kFloat4, -1, F::ftSingle, 0, 0, 0},
      {kFloat8, -1, F::ftFloat, 0, 0, 0},        {kMoney, -1, F::ftCurrency, 0, 0, 0},
      {kNumeric, -1, F::ftFMTBcd, 0, 0, 0},      {kNumeric, ((30 << 16) | 10) + 4, F::ftFMTBcd, 0, 30, 10},
      {kText, -1, F::ftWideMemo, 0, 0, 0},       {kVarchar, 24, F::ftWideString, 20, 0, 0},
      {kVarchar, -1, F::ftWideMemo, 0, 0, 0},    {kBpchar, 9, F::ftFixedWideChar, 5, 0, 0},
      {kName, -1, F::ftWideString, 63, 0, 0},    {kBytea, -1, F::ftBlob, 0, 0, 0},
      {kDate, -1, F::ftDate, 0, 0, 0},           {kTime, -1, F::ftTime, 0, 0, 0},
      {kTimestamp, 3, F::ftTimeStamp, 0, 0, 0},  {kTimestamptz, -1, F::ftTimeStamp, 0, 0, 0},
      {kUuid, -1, F::ftGuid, 38, 0, 0},          {kJsonb, -1, F::ftWideMemo, 0, 0, 0},
      {600 /* point */, -1, F::ftWideMemo, 0, 0, 0},
  };
  for (const Case& c : cases) {
    TSQLTypeInfo t = PostgresTypeInfo(c.oid, c.typmod);
    EXPECT_EQ(t.DataType, c.type) << c.oid;
    EXPECT_EQ(t.Size, c.size) << c.oid;
    EXPECT_EQ(t.Precision, c.precision) << c.oid;
    EXPECT_EQ(t.Scale, c.scale) << c.oid;
  }
}

TEST(TypeMapKinds, FieldTypesAndVariantKindsPair) {
  // Only types that survive the round trip through their variant kind belong in this list.
  // ftWideMemo and ftDate are checked in one direction below, because several field types can
  // share one variant kind and the way back picks a single one of them.
  const F types[] = {F::ftSmallint, F::ftInteger, F::ftLargeint, F::ftFloat,  F::ftSingle,      F::ftCurrency,
                     F::ftFMTBcd,   F::ftBoolean, F::ftDateTime, F::ftTimeStamp, F::ftWideString, F::ftBlob};
  for (F t : types) EXPECT_EQ(FieldTypeOfVarType(VarTypeOfFieldType(t)), t) << FieldTypeName(t);
  EXPECT_EQ(VarTypeOfFieldType(F::ftWideMemo), TVarType::varUString);
  EXPECT_EQ(VarTypeOfFieldType(F::ftDate), TVarType::varDate);
  // A null carries no type, so the way back from varNull is ftUnknown rather than some default.
  EXPECT_EQ(FieldTypeOfVarType(TVarType::varNull), F::ftUnknown);
}

TEST(SQLValueText, ParsesIsoFormsAndRefusesTheRest) {
  struct Case {
    const char* text;
    bool ok;
    TSQLTimeStamp parts;
    bool hasDate, hasTime;
    int offset;
  };
  // Offsets are in signed minutes: +05:30 is 5 * 60 + 30 = 330 and -08 is -480. The fraction
  // splits into milliseconds and microseconds, so .6 is 600 ms, and .1234567 gives 123 and 456
  // with the seventh digit cut, not rounded. A time alone leaves the date parts at zero. The
  // refused rows cover 29 February in a common year, year 0, hour 24, minute 61, an era suffix and
  // a date without a day.
  const Case cases[] = {
      {"2024-02-29", true, {2024, 2, 29}, true, false, 0},
      {"2024-02-29 23:59:58.123", true, {2024, 2, 29, 23, 59, 58, 123}, true, true, 0},
      {"2024-02-29T23:59", true, {2024, 2, 29, 23, 59, 0, 0}, true, true, 0},
      {"2024-01-02 03:04:05.123456+05:30", true, {2024, 1, 2, 3, 4, 5, 123, 456}, true, true, 330},
      {"2024-01-02 03:04:05.1234567", true, {2024, 1, 2, 3, 4, 5, 123, 456}, true, true, 0},
      {"2024-01-02 03:04:05-08", true, {2024, 1, 2, 3, 4, 5, 0}, true, true, -480},
      {"2024-01-02 03:04:05Z", true, {2024, 1, 2, 3, 4, 5, 0}, true, true, 0},
      {"13:14:15.6", true, {0, 0, 0, 13, 14, 15, 600}, false, true, 0},
      {"2023-02-29", false, {}, false, false, 0},
      {"2024-13-01", false, {}, false, false, 0},
      {"0000-01-01", false, {}, false, false, 0},
      {"24:00:00", false, {}, false, false, 0},
      {"2024-01-02 10:61", false, {}, false, false, 0},
      {"0044-03-15 BC", false, {}, false, false, 0},
      {"infinity", false, {}, false, false, 0},
      {"2024-01", false, {}, false, false, 0},
      {"", false, {}, false, false, 0},
  };
  for (const Case& c : cases) {
    TSQLDateTimeText out;
    // A wrong verdict ends the whole test here, because the parts checked below mean something
    // only after a successful parse.
    ASSERT_EQ(ParseSQLDateTime(c.text, out), c.ok) << c.text;
    // What a refused text leaves in out is not checked, so callers get no promise about it from
    // this test.
    if (!c.ok) continue;
    EXPECT_EQ(out.Parts, c.parts) << c.text;
    EXPECT_EQ(out.HasDate, c.hasDate) << c.text;
    EXPECT_EQ(out.HasTime, c.hasTime) << c.text;
    EXPECT_EQ(out.OffsetMinutes, c.offset) << c.text;
  }
  // Years are padded to four digits. The fraction has three digits while microseconds are zero and
  // six otherwise, so 6 ms and 7 us print as .006007. The next check shows a date-time with no
  // fraction at all when its milliseconds are zero.
  EXPECT_EQ(SQLTimeStampText(TSQLTimeStamp{7, 1, 2, 3, 4, 5, 6}), "0007-01-02 03:04:05.006");
  EXPECT_EQ(SQLTimeStampText(TSQLTimeStamp{7, 1, 2, 3, 4, 5, 6, 7}), "0007-01-02 03:04:05.006007");
  EXPECT_EQ(SQLDateTimeText(EncodeDateTime(2015, 1, 5, 8, 30, 0, 0)), "2015-01-05 08:30:00");
  EXPECT_EQ(SQLTimeText(EncodeTime(8, 30, 0, 5)), "08:30:00.005");
}

TEST(SQLValueConvert, KeepsOrRefusesNeverLoses) {
  auto text = [](const String& s) { return TVariant::FromUString(s); };
  // Offsets are applied: the stamp is UTC.
  auto utc = ConvertSQLValue(text("2024-01-01 01:30:00+02"), F::ftTimeStamp);
  // An empty result means refusal, so this stops the test before the dereference below.
  ASSERT_TRUE(utc);
  // 01:30 at +02 is two hours ahead of UTC, which takes the stamp back to 23:30 on the previous
  // day and, here, into the previous year.
  EXPECT_EQ(utc->RawSQLTimeStamp(), (TSQLTimeStamp{2023, 12, 31, 23, 30, 0, 0}));
  // Decimals pad to the declared scale.
  auto dec = ConvertSQLValue(TVariant(1.5), F::ftFMTBcd, 2);
  ASSERT_TRUE(dec);
  EXPECT_EQ(dec->RawDecimal().ToString(), "1.50");
  EXPECT_EQ(ConvertSQLValue(text("{0f8fad5b-d9cb-469f-a165-70867728950e}"), F::ftGuid)->AsString(),
            "{0F8FAD5B-D9CB-469F-A165-70867728950E}");
  EXPECT_EQ(ConvertSQLValue(text("t"), F::ftBoolean)->AsBoolean(), true);
  EXPECT_EQ(ConvertSQLValue(text("-Infinity"), F::ftFloat)->AsDouble(), -std::numeric_limits<double>::infinity());
  // A null converts to a null value, which differs from the empty result of a refusal. Callers
  // must keep the two apart.
  EXPECT_TRUE(ConvertSQLValue(TVariant::Null(), F::ftInteger)->IsNull());

  struct Refused {
    TVariant raw;
    F type;
  };
  // Each value would lose something in its target: 40000 exceeds the smallint maximum of 32767, -1
  // has no unsigned form, 2.5 would drop its fraction, and 1e300 is far beyond the currency range.
  // A time alone is not completed with a date for ftDateTime, nor a date with a time for ftTime.
  const Refused refused[] = {
      {TVariant(static_cast<long long>(40000)), F::ftSmallint},
      {TVariant(static_cast<long long>(-1)), F::ftLongWord},
      {TVariant(2.5), F::ftInteger},
      {text("12x"), F::ftLargeint},
      {text("NaN"), F::ftFMTBcd},
      {text("1" + String(40, '0')), F::ftFMTBcd},  // 41 digits do not fit
      {text("maybe"), F::ftBoolean},
      {text("2024-01-02 10:00"), F::ftDate},  // a date column with a time in it
      {text("10:00"), F::ftDateTime},
      {text("2024-01-02"), F::ftTime},
      {TVariant(1e300), F::ftCurrency},
  };
  for (const Refused& r : refused)
    EXPECT_FALSE(ConvertSQLValue(r.raw, r.type)) << r.raw.AsString() << " as " << FieldTypeName(r.type);
}

// The direct readers of integers, doubles and texts must give exactly what the general
// conversion gives from the same raw value: the same kind and value, or a refusal.
TEST(SQLValueConvert, DirectReadersAgreeWithTheGeneralConversion) {
  const F types[] = {F::ftUnknown,  F::ftShortint, F::ftByte,      F::ftSmallint, F::ftWord,      F::ftInteger,
                     F::ftAutoInc,  F::ftLongWord, F::ftLargeint,  F::ftBoolean,  F::ftFloat,     F::ftExtended,
                     F::ftSingle,   F::ftFMTBcd,   F::ftBCD,       F::ftCurrency, F::ftDate,      F::ftTime,
                     F::ftDateTime, F::ftTimeStamp, F::ftString,   F::ftWideString, F::ftMemo,    F::ftWideMemo,
                     F::ftFixedChar, F::ftGuid,    F::ftBlob,      F::ftBytes};
  // Values sit on or just past the edges of the 8, 16, 32 and 64 bit ranges, where a range check
  // is most easily off by one. The casts come before the additions so that INT32_MAX + 1 does not
  // overflow and UINT32_MAX + 1 does not wrap to 0.
  const std::int64_t ints[] = {0, 1, -1, 127, 128, 255, 256, 32767, -32769, 65535, 65536, INT32_MAX, INT32_MIN,
                               std::int64_t(INT32_MAX) + 1, std::int64_t(UINT32_MAX) + 1, INT64_MAX, INT64_MIN};
  const double doubles[] = {0.0, -0.0, 2.5, 3.0, -7.0, 1e300, std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity()};
  const char* texts[] = {"", "12", "-12", "+7", "1.5", "12x", "abc", "t", "no", "NaN", "-Infinity", "1e3",
                         "2024-01-02", "10:30:00", "2024-01-02 10:30:00.250", "2024-01-02 01:30:00+02",
                         "{0f8fad5b-d9cb-469f-a165-70867728950e}", "99999999999999999999", "ünï"};
  // Compares a general result with a direct one. Two refusals agree whatever value holds, a
  // refusal on one side only is a mismatch, and the variant kinds must match before the values are
  // looked at, so an integer 3 does not pass for a double 3.0.
  auto same = [](const std::optional<TVariant>& want, bool got, const TVariant& value) {
    if (!want) return !got;
    if (!got || want->VarType() != value.VarType()) return false;
    // NaN is unequal even to itself, so two NaN results are matched by test instead of by
    // comparison.
    if (want->VarType() == TVarType::varDouble && std::isnan(want->RawDouble())) return std::isnan(value.RawDouble());
    // Texts must also be equal as stored strings, so that their match does not rest on
    // VarSameValue alone.
    return VarSameValue(*want, value) && (!want->IsText() || *want->TextPtr() == *value.TextPtr());
  };
  for (F type : types) {
    SCOPED_TRACE(FieldTypeName(type));
    for (std::int64_t i : ints) {
      TVariant out;
      // The scale of 2 goes to both conversions, since a decimal result depends on it. The out
      // variable is new for each value, so a result left by an earlier one cannot hide a missing
      // write.
      const bool got = ConvertSQLInteger(i, type, 2, out);
      EXPECT_TRUE(same(ConvertSQLValue(TVariant(static_cast<long long>(i)), type, 2), got, out)) << i;
    }
    for (double d : doubles) {
      TVariant out;
      const bool got = ConvertSQLDouble(d, type, 2, out);
      EXPECT_TRUE(same(ConvertSQLValue(TVariant(d), type, 2), got, out)) << d;
    }
    for (const char* t : texts) {
      TVariant out;
      // varEmpty asks for no particular text kind, so the result must have the kind the general
      // conversion chooses.
      const bool got = ConvertSQLText(t, type, 2, TVarType::varEmpty, out);
      EXPECT_TRUE(same(ConvertSQLValue(TVariant::FromUString(t), type, 2), got, out)) << t;
    }
  }
  // A text column's value in another text kind, when asked for: the same text.
  TVariant out;
  ASSERT_TRUE(ConvertSQLText("abc", F::ftWideMemo, 0, TVarType::varOleStr, out));
  EXPECT_EQ(out.VarType(), TVarType::varOleStr);
  EXPECT_EQ(out.AsString(), "abc");
  ASSERT_TRUE(ConvertSQLText("12", F::ftInteger, 0, TVarType::varOleStr, out));
  EXPECT_EQ(out.VarType(), TVarType::varInteger);  // only texts take the kind
}

TEST(SQLValueBind, ParameterKindsAndTextForms) {
  TParams params;
  // Makes a new parameter for each call, lets the caller fill it and returns its bind value. No
  // data type or value carries over from one case to the next, although all share the name "p".
  auto bind = [&](const std::function<void(TParam&)>& set) {
    TParam* p = params.CreateParam(F::ftUnknown, "p", TParamType::ptInput);
    set(*p);
    return MakeSQLBindValue(*p);
  };
  using K = TSQLBindValue::TKind;
  TSQLBindValue v = bind([](TParam& p) { p.SetAsDate(EncodeDate(2020, 5, 6)); });
  EXPECT_EQ(v.Kind, K::bkText);
  EXPECT_EQ(v.Text, "2020-05-06");
  // Currency counts ten-thousandths, so a raw -15 is -0.0015. It is bound as text, with ftCurrency
  // kept beside it as the type.
  v = bind([](TParam& p) { p.SetAsCurrency(TCurrency::FromRaw(-15)); });
  EXPECT_EQ(v.Text, "-0.0015");
  EXPECT_EQ(v.Type, F::ftCurrency);
  // This is 2^64 - 1, beyond the largest signed 64-bit integer, so it travels as decimal text
  // instead of wrapping to -1.
  v = bind([](TParam& p) { p.SetValue(TVariant(static_cast<unsigned long long>(18446744073709551615ULL))); });
  EXPECT_EQ(v.Kind, K::bkText);
  EXPECT_EQ(v.Text, "18446744073709551615");
  // The declared blob type outweighs the value's own kind: the text "ab" is bound as its two
  // bytes.
  v = bind([](TParam& p) {
    p.SetDataType(F::ftBlob);
    p.SetValue(TVariant("ab"));
  });
  EXPECT_EQ(v.Kind, K::bkBlob);
  EXPECT_EQ(v.Bytes, (TBytes{'a', 'b'}));
  // Clearing the value keeps the declared type, so the null is still bound as an integer null.
  v = bind([](TParam& p) {
    p.SetDataType(F::ftInteger);
    p.Clear();
  });
  EXPECT_EQ(v.Kind, K::bkNull);
  EXPECT_EQ(v.Type, F::ftInteger);
  // An array has no bind form. The error must name the parameter, so that a failing statement with
  // many parameters can be traced to the one at fault.
  TParam* arr = params.CreateParam(F::ftUnknown, "arr", TParamType::ptInput);
  arr->SetValue(TVariant::FromArray({TVariant(1)}));
  try {
    MakeSQLBindValue(*arr);
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(String(e.what()).find("Parameter 'arr'"), String::npos) << e.what();
  }
  // Filled again in place (one statement run record after record), a bind value keeps nothing
  // of the value before.
  TParam* text = params.CreateParam(F::ftUnknown, "text", TParamType::ptInput);
  text->SetValue(TVariant("a fairly long text beyond the short-string buffer"));
  TParam* blob = params.CreateParam(F::ftBlob, "blob", TParamType::ptInput);
  blob->SetValue(TVariant::FromBytes(TBytes{1, 2, 3}));
  TParam* none = params.CreateParam(F::ftUnknown, "none", TParamType::ptInput);
  none->Clear();
  TSQLBindValue reused;
  // The order makes each fill replace a value of another kind: text, then bytes, then null, then
  // text again. The array comes last and must fail through both routes.
  for (TParam* p : {text, blob, none, text, arr}) {
    TSQLBindValue fresh;
    bool freshFailed = false, reusedFailed = false;
    try {
      fresh = MakeSQLBindValue(*p);
    } catch (const EDatabaseError&) {
      freshFailed = true;
    }
    try {
      FillSQLBindValue(*p, reused);
    } catch (const EDatabaseError&) {
      reusedFailed = true;
    }
    // Filling in place must refuse exactly what building anew refuses. After a refusal there is
    // nothing to compare.
    ASSERT_EQ(freshFailed, reusedFailed) << p->Name();
    if (freshFailed) continue;
    // Every field is compared, including those the current kind does not use. Text left over in a
    // blob's bind value, or bytes left over in a null's, would show up as a difference from the
    // fresh one.
    EXPECT_EQ(reused.Kind, fresh.Kind) << p->Name();
    EXPECT_EQ(reused.Type, fresh.Type) << p->Name();
    EXPECT_EQ(reused.Text, fresh.Text) << p->Name();
    EXPECT_EQ(reused.Bytes, fresh.Bytes) << p->Name();
    EXPECT_EQ(reused.Int, fresh.Int) << p->Name();
    EXPECT_EQ(reused.Name, p->Name());
  }
}

}  // namespace
}  // namespace ox
