// Focus: the saved store. A store with every field class and the awkward values (nulls, empty
// texts, blobs with NUL bytes, time stamps with milliseconds and offsets, decimals, references)
// goes through the binary and the text form and comes back the same; the text form shows the
// fixed encodings; malformed and hostile input is refused with a clear error.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "StoreTestKit.h"
#include "orvex/platform/core/ComponentStream.h"
#include "orvex/platform/core/DateUtils.h"
#include "orvex/platform/core/Exception.h"

namespace ox {
namespace {

using namespace ox::testing;
using enum TFieldType;
using V = TDataValueVersionOx;

// The casts are needed because braces do not allow narrowing from int. The last argument is
// milliseconds; microseconds are a separate member that a test sets itself.
TSQLTimeStamp Stamp(int y, int mo, int d, int h, int mi, int s, int ms) {
  return TSQLTimeStamp{static_cast<std::int16_t>(y), static_cast<std::uint16_t>(mo), static_cast<std::uint16_t>(d),
                       static_cast<std::uint16_t>(h), static_cast<std::uint16_t>(mi), static_cast<std::uint16_t>(s),
                       static_cast<std::uint32_t>(ms)};
}

// The offset is split into hours and minutes that both carry the sign: -5 and -30 stand for
// -05:30.
TSQLTimeStampOffset StampOffset(int y, int mo, int d, int h, int mi, int s, int ms, int oh, int om) {
  TSQLTimeStampOffset t;
  t.Year = static_cast<std::int16_t>(y);
  t.Month = static_cast<std::uint16_t>(mo);
  t.Day = static_cast<std::uint16_t>(d);
  t.Hour = static_cast<std::uint16_t>(h);
  t.Minute = static_cast<std::uint16_t>(mi);
  t.Second = static_cast<std::uint16_t>(s);
  t.Fractions = static_cast<std::uint32_t>(ms);
  t.TimeZoneHour = static_cast<std::int16_t>(oh);
  t.TimeZoneMinute = static_cast<std::int16_t>(om);
  return t;
}

// One field of every class and many subtypes, three records of awkward values.
class TEveryFieldStore : public TStoreFixture {
 public:
  // The field order is the order of the values in each saved record. "ID" is an auto-increment
  // field that no row fills, so the three rows move the counter from -1 to -4, the value the text
  // form is expected to show.
  TEveryFieldStore() {
    store->SetName("MemTableData");
    auto* name = Str("Name", 24);
    name->SetStringDataType(TStringDataFieldTypeOx::fdtWideStringOx);
    name->SetDisplayLabel("Country name");
    name->SetDisplayWidth(24);
    name->SetTransliterate(true);
    Make<TMTStringDataFieldOx>("Code", ftString);
    Make<TMTStringDataFieldOx>("Fixed", ftFixedWideChar)->SetFixedChar(true);
    Make<TMTStringDataFieldOx>("Key", ftGuid);
    Make<TMTNumericDataFieldOx>("ID", ftAutoInc);
    Make<TMTNumericDataFieldOx>("Small", ftSmallint);
    Make<TMTNumericDataFieldOx>("Big", ftLargeint);
    Make<TMTNumericDataFieldOx>("Tiny", ftShortint);
    Make<TMTNumericDataFieldOx>("Octet", ftByte);
    Make<TMTNumericDataFieldOx>("Unsigned", ftLongWord);
    auto* real = Make<TMTNumericDataFieldOx>("Real", ftFloat);
    real->SetDisplayFormat("#,##0.00");
    real->SetMaxValue(1e6);
    Make<TMTNumericDataFieldOx>("Single", ftSingle);
    Make<TMTNumericDataFieldOx>("Money", ftCurrency)->SetCurrency(true);
    auto* bcd = Make<TMTNumericDataFieldOx>("Bcd", ftBCD);
    bcd->SetScale(2);
    bcd->SetPrecision(10);
    Make<TMTNumericDataFieldOx>("Exact", ftFMTBcd);
    Make<TMTDateTimeDataFieldOx>("Day", ftDate);
    Make<TMTDateTimeDataFieldOx>("Moment", ftDateTime)->SetVisible(false);
    Make<TMTBlobDataFieldOx>("Blob", ftBlob);
    Make<TMTBlobDataFieldOx>("OraBlob", ftOraBlob);
    Make<TMTBlobDataFieldOx>("Memo", ftMemo)->SetGraphicHeader(false);
    Make<TMTBlobDataFieldOx>("WideMemo", ftWideMemo);
    Make<TMTBooleanDataFieldOx>("Flag", ftBoolean)->SetDisplayValues("Yes;No");
    Make<TMTInterfaceDataFieldOx>("Link", ftInterface);
    Make<TMTVariantDataFieldOx>("Any", ftVariant);
    Make<TMTVariantDataFieldOx>("Raw", ftVarBytes)->SetSize(8);
    Make<TMTSQLTimeStampDataFieldOx>("Stamp", ftTimeStamp);
    Make<TMTSQLTimeStampDataFieldOx>("Zoned", ftTimeStampOffset);
    Make<TMTRefObjectFieldOx>("Ref", ftUnknown);

    // Zero bytes in the middle would end a C string early, so this shows that the length is what
    // counts. In the text form it reads 000100FF78.
    const TBytes withNul = {0, 1, 0, 255, 'x'};
    // The first row fills the fields with limits and awkward texts. Currency is given as a raw
    // count of ten-thousandths: 123456 is 12.3456 and -99999900 is -9999.99. "Link" and "Ref" hold
    // object references, which are expected to come back as null.
    AddRow({{"Name", "Grüße ✓"},
            {"Code", ""},
            {"Fixed", "ab"},
            {"Key", "{6F9619FF-8B86-D011-B42D-00C04FC964FF}"},
            {"Small", TVariant(static_cast<std::int16_t>(-32768))},
            {"Big", TVariant(static_cast<long long>(INT64_MIN))},
            {"Tiny", TVariant(static_cast<std::int8_t>(-128))},
            {"Octet", TVariant(static_cast<std::uint8_t>(255))},
            {"Unsigned", TVariant(static_cast<std::uint32_t>(4294967295u))},
            {"Real", TVariant(0.1)},
            {"Single", TVariant(1.5f)},
            {"Money", TVariant(TCurrency::FromRaw(123456))},
            {"Bcd", TVariant(TCurrency::FromRaw(-99999900))},
            {"Exact", TVariant(TDecimal::Parse("12345678901234567890.123456789"))},
            {"Day", TVariant::FromDateTime(EncodeDate(2024, 2, 29))},
            {"Moment", TVariant::FromDateTime(EncodeDateTime(1899, 12, 29, 6, 0, 0, 1))},
            {"Blob", TVariant::FromBytes(withNul)},
            {"OraBlob", TVariant::FromBytes({7})},
            {"Memo", "line 1\nline 2 'quoted'"},
            {"WideMemo", "Ω"},
            {"Flag", TVariant(true)},
            {"Link", TVariant::FromObject(store.get())},
            {"Any", TVariant(static_cast<std::uint16_t>(7))},
            {"Raw", TVariant::FromBytes({1, 2, 3})},
            {"Stamp", TVariant(Stamp(2024, 5, 1, 12, 30, 0, 250))},
            {"Zoned", TVariant(StampOffset(2024, 5, 1, 12, 30, 5, 7, 2, 0))},
            {"Ref", TVariant::FromObject(store.get())}});
    // Fields not named here stay unset. The decimal -0.50 must keep its last zero, and the array
    // puts a null among values of different kinds.
    AddRow({{"Big", TVariant(static_cast<long long>(INT64_MAX))},
            {"Real", TVariant(-1e300)},
            {"Any", TVariant::FromArray({TVariant(1), TVariant("two"), TVariant::Null()})},
            {"Zoned", TVariant(StampOffset(1999, 12, 31, 23, 59, 59, 0, -5, -30))},
            {"Stamp", TVariant(Stamp(2000, 1, 2, 3, 4, 5, 0))},
            {"Exact", TVariant(TDecimal::Parse("-0.50"))},
            {"Flag", TVariant(false)}});
    // An empty text and a blob of one zero byte must both stay distinct from null.
    AddRow({{"Name", ""}, {"Any", TVariant::FromBytes({0, 0})}, {"Blob", TVariant::FromBytes({0})}});
  }

  // Creates the field, names it and then sets the subtype. The concrete class is returned so that
  // the caller can go on with members the base class lacks, such as SetScale.
  template <class T>
  T* Make(const String& name, TFieldType type) {
    auto* f = Struct().CreateField<T>();
    f->SetFieldName(name);
    f->AssignDataType(type);
    return f;
  }

  // A new record is filled first and joins the list when it is posted. Values are addressed by
  // field name, so a row may leave fields out.
  void AddRow(std::initializer_list<std::pair<const char*, TVariant>> values) {
    TMemoryRecordOx* r = List().NewRecord();
    for (const auto& [name, value] : values) r->SetDataValues(name, V::dvvValueOx, value);
    r->Post();
  }

  // Copies by both ends of the byte range, because the binary form contains zero bytes that would
  // cut off a C string.
  String Save(bool text) {
    TMemoryStream out;
    store->SaveToStream(out, text);
    return String(out.Bytes().begin(), out.Bytes().end());
  }
};

// What a value must read back as: references are never saved, and an empty byte array is a
// binary item of length 0, which reads as null.
TVariant Expected(const TVariant& v, const TMTDataFieldOx& f) {
  // A reference is an address in the running program and means nothing in a file.
  if (v.IsObject()) return TVariant::Null();
  // Applies to fields whose own kind is bytes. A variant field has a kind of its own, so an empty
  // array in it is expected back unchanged.
  if (f.GetVarDataType() == TVarType::varBytes && v.VarType() == TVarType::varBytes && v.AsBytes().empty())
    return TVariant::Null();
  return v;
}

// Compares structure, records and counter of a source store and its loaded copy. The checks by
// name need the fields of TEveryFieldStore; with another store the casts below would have nothing
// to point to. A failing ASSERT leaves this function but not the calling test.
void ExpectSameStore(TMemTableDataOx& a, TMemTableDataOx& b) {
  TMTDataStructOx& sa = *a.DataStruct();
  TMTDataStructOx& sb = *b.DataStruct();
  // The loop uses one index for both structures, so the counts must agree first.
  ASSERT_EQ(sa.Count(), sb.Count());
  for (int i = 0; i < sa.Count(); ++i) {
    const TMTDataFieldOx* fa = sa.DataFields(i);
    const TMTDataFieldOx* fb = sb.DataFields(i);
    SCOPED_TRACE(fa->FieldName());
    EXPECT_STREQ(fa->ClassName(), fb->ClassName());
    EXPECT_EQ(fa->FieldName(), fb->FieldName());
    EXPECT_EQ(fa->Name(), fb->Name());
    EXPECT_EQ(fa->DataType(), fb->DataType());
    EXPECT_EQ(fa->Size(), fb->Size());
    EXPECT_EQ(fa->DisplayLabel(), fb->DisplayLabel());
    EXPECT_EQ(fa->DisplayWidth(), fb->DisplayWidth());
    EXPECT_EQ(fa->Alignment(), fb->Alignment());
    EXPECT_EQ(fa->Visible(), fb->Visible());
  }
  // Members of the single classes are not reachable through the base class and are checked on one
  // sample field each.
  auto* na = dynamic_cast<TMTNumericDataFieldOx*>(sa.FieldByName("Bcd"));
  auto* nb = dynamic_cast<TMTNumericDataFieldOx*>(sb.FieldByName("Bcd"));
  EXPECT_EQ(na->Precision(), nb->Precision());
  EXPECT_EQ(dynamic_cast<TMTNumericDataFieldOx*>(sb.FieldByName("Real"))->DisplayFormat(), "#,##0.00");
  EXPECT_EQ(dynamic_cast<TMTNumericDataFieldOx*>(sb.FieldByName("Real"))->MaxValue(), 1e6);
  EXPECT_EQ(dynamic_cast<TMTBooleanDataFieldOx*>(sb.FieldByName("Flag"))->DisplayValues(), "Yes;No");
  EXPECT_FALSE(dynamic_cast<TMTBlobDataFieldOx*>(sb.FieldByName("Memo"))->GraphicHeader());
  EXPECT_TRUE(dynamic_cast<TMTStringDataFieldOx*>(sb.FieldByName("Name"))->Transliterate());

  TRecordsListOx& la = *a.RecordsList();
  TRecordsListOx& lb = *b.RecordsList();
  ASSERT_EQ(la.Count(), lb.Count());
  for (int r = 0; r < la.Count(); ++r) {
    // A loaded record starts without changes, even where the source record had a pending edit when
    // it was saved.
    EXPECT_EQ(lb.GetRec(r)->UpdateStatus(), TUpdateStatus::usUnmodified);
    for (int f = 0; f < sa.Count(); ++f) {
      // The source value first goes through Expected, as references and empty byte arrays do not
      // survive the trip.
      const TVariant want = Expected(la.GetValue(r, f), *sa.DataFields(f));
      const TVariant& got = lb.GetValue(r, f);
      EXPECT_TRUE(VarSameValue(want, got)) << "record " << r << " field " << sa.DataFields(f)->FieldName() << ": "
                                           << (want.IsNull() ? "null" : want.AsString()) << " vs "
                                           << (got.IsNull() ? "null" : got.AsString());
      // Checked apart from the value, so that a number that comes back equal but in another kind
      // is noticed too.
      EXPECT_EQ(want.VarType(), got.VarType()) << "record " << r << " field " << sa.DataFields(f)->FieldName();
    }
  }
  EXPECT_FALSE(lb.HasCachedChanges());
  // The counter has to be saved as well; otherwise records added after loading could repeat the
  // numbers of loaded ones.
  EXPECT_EQ(a.AutoIncrement().CurValue(), b.AutoIncrement().CurValue());
}

// The parameter picks the form: true is text, false is binary.
class StoreStream : public ::testing::TestWithParam<bool> {};

// Saves a store that has a pending edit, loads it into a new one, compares the two, and then saves
// both again to compare the bytes.
TEST_P(StoreStream, RoundTripKeepsStructureRecordsAndValues) {
  const bool text = GetParam();
  TEveryFieldStore source;
  source.List().SetCachedUpdates(true);
  // The edit is still in the cache while saving. The stream gets the current value "pending" and
  // no trace of the old one.
  source.Edit(2, source.Struct().FieldIndex("Code"), "pending");  // saved as the record now reads
  TMemoryStream stream;
  source.store->SaveToStream(stream, text);
  // Saving leaves the position at the end, and both the format test and the load read from the
  // current position.
  stream.SetPosition(0);
  // The load below uses the same stream without another rewind, so testing the format must put the
  // position back.
  EXPECT_EQ(TestStreamFormat(stream), text ? TStreamOriginalFormat::sofText : TStreamOriginalFormat::sofBinary);

  TMemTableDataOx loaded(nullptr);
  loaded.LoadFromStream(stream);
  ExpectSameStore(*source.store, loaded);

  // A second trip writes the same bytes.
  TMemoryStream again;
  // The component name is written at the head of the stream, so the bytes can match only if both
  // stores have the same one.
  loaded.SetName("MemTableData");
  loaded.SaveToStream(again, text);
  TMemoryStream first;
  source.store->SaveToStream(first, text);
  EXPECT_EQ(again.Bytes(), first.Bytes());
}

// A variant field gives back each value in its own kind, and currency keeps every digit over
// its whole range; the field's text forms stay those of the typed fields.
TEST_P(StoreStream, VariantAndCurrencyValuesKeepKindAndDigits) {
  // Each record pairs one value of the variant field with one amount of the currency field, so
  // that both are tested in a single trip.
  const bool text = GetParam();
  TStoreFixture fx;
  fx.store->SetName("MemTableData");
  auto* any = fx.Struct().CreateField<TMTVariantDataFieldOx>();
  any->SetFieldName("Any");
  fx.Int("Money", ftCurrency);
  // Three of the texts are not valid UTF-8 ("caf\xE9", "\xFF\xFE" and "x\xC3"), and their bytes
  // must come back as they are. The numbers include the lowest currency value and a decimal with
  // more digits than a double can hold.
  const TVariant values[] = {
      TVariant(TDecimal::Parse("-12345678901234567890.125")),
      TVariant(Stamp(2024, 5, 1, 12, 30, 0, 250)),
      TVariant(StampOffset(1999, 12, 31, 23, 59, 59, 0, -5, -30)),
      TVariant::FromAnsiString("caf\xE9"),
      TVariant::FromText(TVarType::varUString, "\xFF\xFE"),
      TVariant::FromOleStr("x\xC3"),
      TVariant::FromAnsiString("plain"),
      TVariant::FromArray({TVariant(TDecimal::Parse("1.50")), TVariant(Stamp(2000, 1, 2, 3, 4, 5, 0))}),
      TVariant(TCurrency::FromRaw(INT64_MIN)),
      TVariant::FromDateTime(45000.25),
      TVariant(static_cast<std::uint16_t>(7)),
  };
  // Raw ten-thousandths: 123456789012345678 is 12345678901234.5678. There are fewer amounts than
  // values, so they repeat: record 5 gets the first one again.
  const std::int64_t amounts[] = {123456789012345678, INT64_MAX, INT64_MIN, -1, 12345};
  for (std::size_t i = 0; i < std::size(values); ++i)
    fx.Add({values[i], TVariant(TCurrency::FromRaw(amounts[i % std::size(amounts)]))});
  TMemoryStream stream;
  fx.store->SaveToStream(stream, text);
  stream.SetPosition(0);
  TMemTableDataOx loaded(nullptr);
  loaded.LoadFromStream(stream);
  ASSERT_EQ(loaded.RecordsList()->Count(), static_cast<int>(std::size(values)));
  for (int r = 0; r < loaded.RecordsList()->Count(); ++r) {
    const TVariant& want = values[r];
    const TVariant& got = loaded.RecordsList()->GetValue(r, 0);
    // Compared by name so that a failure prints a readable kind.
    EXPECT_STREQ(VarTypeName(got.VarType()), VarTypeName(want.VarType())) << r;
    // Texts are compared as stored bytes together with the kind above, since some of them have no
    // valid reading as characters.
    if (want.IsText()) {
      EXPECT_EQ(*got.TextPtr(), *want.TextPtr()) << r;
    } else if (want.IsArray()) {
      // For an array the count and the kinds of its two items are checked: the items must keep
      // their tags as a single value does.
      ASSERT_EQ(got.ArrayCount(), 2);
      EXPECT_EQ(got.ArrayItems()[0].VarType(), TVarType::varFMTBcd);
      EXPECT_EQ(got.ArrayItems()[1].VarType(), TVarType::varSQLTimeStamp);
    } else {
      EXPECT_TRUE(VarSameValue(got, want)) << r;
    }
    const TVariant& amount = loaded.RecordsList()->GetValue(r, 1);
    EXPECT_EQ(amount.VarType(), TVarType::varCurrency);
    // Compared as a 64-bit integer. By way of a double, which has 53 bits of precision, INT64_MAX
    // could not be told from its neighbours.
    EXPECT_EQ(amount.AsCurrency().Value, amounts[r % std::size(amounts)]) << r;
  }
  // The expected snippets exist in the text form alone. The suffix c marks currency, and a decimal
  // or a stamp in the variant field stands as a quoted text beside the name of its kind.
  if (text) {
    const String saved(stream.Bytes().begin(), stream.Bytes().end());
    for (const char* snippet : {"12345678901234.5678c", "922337203685477.5807c", "-922337203685477.5808c", "1.2345c",
                                "FMTBcd", "'-12345678901234567890.125'", "SQLTimeStamp", "'2024-05-01T12:30:00.250'"})
      EXPECT_NE(saved.find(snippet), String::npos) << snippet << "\n" << saved;
  }
}

// Microseconds survive both forms, in a time-stamp field and in a variant field; a stamp without
// them is written in the three-digit form files have always had.
TEST_P(StoreStream, TimeStampsKeepMicroseconds) {
  // The same stamps go into a typed field and a variant field, which must both give them back
  // complete.
  const bool text = GetParam();
  TStoreFixture fx;
  fx.store->SetName("MemTableData");
  auto* stamp = fx.Struct().CreateField<TMTSQLTimeStampDataFieldOx>();
  stamp->SetFieldName("Stamp");
  stamp->AssignDataType(ftTimeStamp);
  auto* any = fx.Struct().CreateField<TMTVariantDataFieldOx>();
  any->SetFieldName("Any");
  // Milliseconds and microseconds are separate members that together make the six digits: 123 and
  // 456 are written as .123456.
  TSQLTimeStamp micro = Stamp(2024, 5, 1, 12, 30, 0, 123);
  micro.Microseconds = 456;
  TSQLTimeStamp onlyMicro = Stamp(1999, 12, 31, 23, 59, 59, 0);
  // Milliseconds of zero with one microsecond must give .000001; testing the milliseconds alone
  // would drop the fraction.
  onlyMicro.Microseconds = 1;
  const TSQLTimeStamp stamps[] = {micro, onlyMicro, Stamp(2000, 1, 2, 3, 4, 5, 250)};
  for (const TSQLTimeStamp& ts : stamps) fx.Add({TVariant(ts), TVariant(ts)});
  TMemoryStream stream;
  fx.store->SaveToStream(stream, text);
  stream.SetPosition(0);
  TMemTableDataOx loaded(nullptr);
  loaded.LoadFromStream(stream);
  ASSERT_EQ(loaded.RecordsList()->Count(), 3);
  for (int r = 0; r < 3; ++r) {
    for (int f = 0; f < 2; ++f) {
      const TVariant got = loaded.RecordsList()->GetValue(r, f);
      ASSERT_EQ(got.VarType(), TVarType::varSQLTimeStamp) << r << "," << f;
      // Compares the whole stamp, so a lost microsecond part shows even where the rest is right.
      EXPECT_EQ(got.RawSQLTimeStamp(), stamps[r]) << r << "," << f;
    }
  }
  if (text) {
    const String saved(stream.Bytes().begin(), stream.Bytes().end());
    for (const char* snippet : {"'2024-05-01T12:30:00.123456'", "'1999-12-31T23:59:59.000001'", "'2000-01-02T03:04:05.250'"})
      EXPECT_NE(saved.find(snippet), String::npos) << snippet << "\n" << saved;
  }
}

// Gives the two runs the names Binary and Text instead of numbers.
INSTANTIATE_TEST_SUITE_P(Store, StoreStream, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? String("Text") : String("Binary"); });

// Pins the spelling of the text form, which a round trip alone cannot do, since reader and writer
// could change together. Characters beyond ASCII are written as decimal codes outside the quotes:
// ü is #252, ß is #223 and the check mark #10003. A fraction of zero is left out, and the zone
// offset stands at the end of the stamp.
TEST(StoreStreamText, ShowsTheFixedEncodings) {
  // Three rows were added, hence the counter of -4 among the snippets.
  TEveryFieldStore fx;
  const String text = fx.Save(true);
  for (const char* snippet : {
           "object MemTableData: TMemTableDataOx",
           "AutoIncCurValue = -4",
           "object DataStruct: TMTDataStructOx",
           "object Name: TMTStringDataFieldOx",
           "FieldName = 'Name'",
           "StringDataType = fdtWideStringOx",
           "DisplayLabel = 'Country name'",
           "DisplayWidth = 24",
           "Size = 24",
           "Transliterate = True",
           "NumericDataType = fdtBCDOx",
           "BlobType = ftOraBlob",
           "SQLTimeStampDataFieldType = fdtTimeStampOffsetOx",
           "object RecordsList: TRecordsListOx",
           "Data = (",
           "'2024-05-01T12:30:00.250'",
           "'2024-05-01T12:30:05.007+02:00'",
           "'1999-12-31T23:59:59-05:30'",
           "'2000-01-02T03:04:05'",
           "'12345678901234567890.123456789'",
           "'-0.50'",
           "000100FF78",
           "'Gr'#252#223'e '#10003",
           "Word",
       })
    EXPECT_NE(text.find(snippet), String::npos) << snippet << "\n" << text;
}

TEST(StoreStreamText, EmptyTableKeepsStructureWithoutData) {
  TStoreFixture fx;
  fx.store->SetName("MemTableData");
  fx.Int("ID");
  fx.Str("Name");
  fx.List().SetCachedUpdates(true);
  // Added under cached updates, so the record begins as a pending insertion.
  fx.Add({TVariant(1), TVariant("gone")});
  // Accepts the insertion. The deletion that follows then concerns an accepted record, which is
  // marked and stays in the list until the change is applied.
  fx.List().MergeChangeLog();
  fx.List().DeleteRecord(0);  // marked for deletion: not part of the saved table
  TMemoryStream stream;
  fx.store->SaveToStream(stream, true);
  const String text(stream.Bytes().begin(), stream.Bytes().end());
  // With no record to save, the property is left out altogether and not written as an empty list.
  EXPECT_EQ(text.find("Data ="), String::npos) << text;
  stream.SetPosition(0);
  TMemTableDataOx loaded(nullptr);
  loaded.LoadFromStream(stream);
  EXPECT_EQ(loaded.DataStruct()->Count(), 2);
  EXPECT_EQ(loaded.RecordsList()->Count(), 0);
  // The starting value of the counter: "ID" is a plain integer here and draws no numbers.
  EXPECT_EQ(loaded.AutoIncrement().CurValue(), -1);
}

// Loading into a store that already has its two parts must fill those parts and not add others
// beside them.
TEST(StoreStreamText, LoadingMapsOntoTheStoreAndRefusesStrangers) {
  TStoreFixture fx;
  fx.Int("ID");
  TMTDataStructOx* ds = fx.store->DataStruct();
  TMemoryStream stream;
  fx.store->SaveToStream(stream, false);
  stream.SetPosition(0);
  fx.store->LoadFromStream(stream);
  // Pointers to the structure held elsewhere stay good across a load.
  EXPECT_EQ(fx.store->DataStruct(), ds);
  // The two components are the structure and the record list; a third would mean that loading had
  // created a second one of them.
  EXPECT_EQ(fx.store->ComponentCount(), 2);

  // The class named is a real one, the store's own, but in a place where it does not belong: once
  // directly in the store and once among the fields.
  const char* strangers[] = {
      "object MemTableData: TMemTableDataOx\n  object Extra: TMemTableDataOx\n  end\nend\n",
      "object MemTableData: TMemTableDataOx\n  object DataStruct: TMTDataStructOx\n"
      "    object X: TMemTableDataOx\n    end\n  end\nend\n",
  };
  for (const char* s : strangers) {
    TStringStream in(s);
    TMemTableDataOx target(nullptr);
    EXPECT_THROW(target.LoadFromStream(in), EClassNotFound) << s;
    // Even after the refusal the store has its own two parts and no stranger.
    EXPECT_EQ(target.ComponentCount(), 2);
  }
}

// ---------------------------------------------------------------------------------------------
// Refusals

// The text of a store with one time-stamp field "S" and one integer field "I" whose Data is
// `data`.
String CraftedStore(const String& data) {
  // The parentheses around the list are supplied here, and those of each record come from the
  // caller: "(null 1)" becomes Data = ((null 1)).
  return "object MemTableData: TMemTableDataOx\n"
         "  object DataStruct: TMTDataStructOx\n"
         "    object S: TMTSQLTimeStampDataFieldOx\n"
         "      FieldName = 'S'\n"
         "      SQLTimeStampDataFieldType = fdtTimeStampOffsetOx\n"
         "    end\n"
         "    object I: TMTNumericDataFieldOx\n"
         "      FieldName = 'I'\n"
         "      NumericDataType = fdtIntegerOx\n"
         "    end\n"
         "  end\n"
         "  object RecordsList: TRecordsListOx\n"
         "    Data = (" +
         data +
         ")\n"
         "  end\n"
         "end\n";
}

// Gives the message of the refusal. If the text loads, ErrorOf answers "(no exception)", which no
// caller's search matches.
String LoadError(const String& text) {
  TStringStream in(text);
  TMemTableDataOx target(nullptr);
  return ErrorOf([&] { target.LoadFromStream(in); });
}

// Each bad text breaks one rule: a date too short, a month of 13, 29 February in a year that is
// not a leap year, hour 24, minute 60, a fraction of two or four digits, an offset with a
// one-digit hour or beyond 14 hours, extra characters, a letter O for a zero, wrong separators, a
// Z, or nothing at all.
TEST(StoreStreamRefusals, TimeStampTextIsCheckedByLengthDigitsAndRange) {
  const char* bad[] = {
      "2015-01",
      "2015-13-01T00:00:00",
      "2015-02-29T00:00:00",
      "2015-01-01T24:00:00",
      "2015-01-01T00:60:00",
      "2015-01-01T00:00:00.12",
      "2015-01-01T00:00:00.1234",
      "2015-01-01T00:00:00+1:00",
      "2015-01-01T00:00:00+15:00",
      "2015-01-01T00:00:00+01:00x",
      "2O15-01-01T00:00:00",
      "2015/01/01T00:00:00",
      "2015-01-01T00:00:00Z",
      "",
  };
  for (const char* s : bad) {
    // The 1 is a valid value for field "I", so the stamp is the one thing in the record that can
    // be refused.
    const String message = LoadError(CraftedStore("('" + String(s) + "' 1)"));
    EXPECT_NE(message.find("is not a valid time stamp"), String::npos) << s << ": " << message;
  }
  // The accepted edges: 29 February in a leap year, a blank in place of the T, and the offset of
  // -14:00. A text without an offset reads as offset zero, and one of zeros throughout gives the
  // default stamp, although month 0 is no calendar month.
  const std::pair<const char*, TSQLTimeStampOffset> good[] = {
      {"2016-02-29T23:59:59.999", StampOffset(2016, 2, 29, 23, 59, 59, 999, 0, 0)},
      {"2015-01-01 00:00:00-14:00", StampOffset(2015, 1, 1, 0, 0, 0, 0, -14, 0)},
      {"0000-00-00T00:00:00", TSQLTimeStampOffset{}},
  };
  for (const auto& [s, want] : good) {
    TStringStream in(CraftedStore("('" + String(s) + "' 1)"));
    TMemTableDataOx target(nullptr);
    // Stops here on a refusal, because the next line needs the record.
    ASSERT_NO_THROW(target.LoadFromStream(in)) << s;
    EXPECT_EQ(target.RecordsList()->GetValue(0, 0).RawSQLTimeStampOffset(), want) << s;
  }
}

// A date-time no calendar function can decode is refused where it stands in the file, in
// either form, and whether it came as a date or as a number.
TEST(StoreStreamRefusals, DatesBeyondTheCalendarAreRefusedWithTheirPosition) {
  // Runs a date-time field and a variant field through both forms, four combinations in all.
  for (bool variant : {false, true}) {
    TStoreFixture fx;
    fx.store->SetName("MemTableData");
    fx.Int("ID");
    if (variant) {
      fx.Struct().CreateField<TMTVariantDataFieldOx>()->SetFieldName("When");
    } else {
      auto* when = fx.Struct().CreateField<TMTDateTimeDataFieldOx>();
      when->SetFieldName("When");
      when->AssignDataType(ftDateTime);
    }
    // Half days are exact in binary, so both the text 45001.5d and the eight bytes of the double
    // can be found again in the saved data.
    fx.Add({TVariant(1), TVariant::FromDateTime(45000.5)});
    fx.Add({TVariant(2), TVariant::FromDateTime(45001.5)});
    for (bool text : {false, true}) {
      SCOPED_TRACE(std::to_string(variant) + std::to_string(text));
      TMemoryStream out;
      fx.store->SaveToStream(out, text);
      // The second date made 99999999.5 days, as no save writes it.
      TBytes bytes = out.Bytes();
      // The text may grow, since no length precedes the number: eight characters are replaced by
      // eleven.
      if (text) {
        String s(bytes.begin(), bytes.end());
        s.replace(s.find("45001.5d"), 8, "99999999.5d");
        bytes.assign(s.begin(), s.end());
      } else {
        // In the binary form the eight bytes of the number are overwritten in place, so nothing
        // after them moves.
        const double from = 45001.5, to = 99999999.5;
        Byte pattern[8];
        std::memcpy(pattern, &from, 8);
        auto at = std::search(bytes.begin(), bytes.end(), std::begin(pattern), std::end(pattern));
        ASSERT_NE(at, bytes.end());
        std::memcpy(&*at, &to, 8);
      }
      TMemoryStream in(bytes);
      TMemTableDataOx target(nullptr);
      const String message = ErrorOf([&] { target.LoadFromStream(in); });
      // A search from the back that may start no later than 0 tests for a prefix. The text form
      // reports a line, the binary form an offset.
      EXPECT_EQ(message.rfind(text ? "Line " : "Offset ", 0), 0u) << message;
      EXPECT_NE(message.find("Date-time value out of range"), String::npos) << message;
      // The first record was good, but a refused load keeps none of it.
      EXPECT_EQ(target.RecordsList()->Count(), 0);
    }
  }
  String crafted =
      "object MemTableData: TMemTableDataOx\n  object DataStruct: TMTDataStructOx\n"
      "    object W: TMTDateTimeDataFieldOx\n      FieldName = 'W'\n      DateTimeDataType = fdtDateTimeOx\n"
      "    end\n  end\n  object RecordsList: TRecordsListOx\n    Data = ((99999999.5))\n  end\nend\n";
  // Here the number stands without the d suffix in a date-time field, so it arrives as a plain
  // number and must meet the same check.
  EXPECT_NE(LoadError(crafted).find("Date-time value out of range"), String::npos) << LoadError(crafted);
  // Not-a-number and infinity need a case of their own: comparisons with NaN are false, so a
  // simple range test could let it through.
  for (const char* special : {"( Date 'NAN' )", "( Date '-INF' )"}) {
    String tagged = crafted;
    tagged.replace(tagged.find("99999999.5"), 10, special);
    EXPECT_NE(LoadError(tagged).find("Date-time value out of range"), String::npos) << LoadError(tagged);
  }
  // Nor is such a value written.
  TStoreFixture fx;
  fx.store->SetName("MemTableData");
  fx.Struct().CreateField<TMTVariantDataFieldOx>()->SetFieldName("When");
  fx.Add({TVariant::FromDateTime(99999999.5)});
  TMemoryStream out;
  // Compared whole: when writing there is no position in a file to put before the message.
  EXPECT_EQ(ErrorOf([&] { fx.store->SaveToStream(out, false); }), "Date-time value out of range");
}

// The structure has two fields. "(null 1 2)" brings a third value, "(null)" stops after the first,
// and "(null 'x')" has the right count but a text that is no integer.
TEST(StoreStreamRefusals, RecordsMustHoldOneValuePerField) {
  EXPECT_NE(LoadError(CraftedStore("(null 1 2)")).find("more values than the structure has fields (2)"), String::npos);
  EXPECT_NE(LoadError(CraftedStore("(null)")).find("A record holds 1 values; the structure has 2 fields"), String::npos);
  EXPECT_NE(LoadError(CraftedStore("(null 'x')")).find("Error reading RecordsList.Data"), String::npos);
  // A failed read leaves the list without half a table.
  TStringStream in(CraftedStore("(null 1) (null 2) (null 'x')"));
  // Two complete records come before the bad one; they must be gone as well after the failure.
  TMemTableDataOx target(nullptr);
  EXPECT_THROW(target.LoadFromStream(in), EReadError);
  EXPECT_EQ(target.RecordsList()->Count(), 0);
  // Text that begins like neither form is refused before any reading of components.
  EXPECT_EQ(LoadError("no stream at all"), "Invalid stream format.");
}

// A default-constructed variant is varEmpty, which is not the same as null: null can be saved,
// varEmpty cannot. The record accepts it on setting and posting, and the refusal comes when the
// store is saved.
TEST(StoreStreamRefusals, EmptyValuesCannotBeWritten) {
  TStoreFixture fx;
  fx.Int("ID");
  TMemoryRecordOx* r = fx.List().NewRecord();
  r->SetDataValue(0, V::dvvValueOx, TVariant());
  r->Post();
  TMemoryStream out;
  EXPECT_EQ(ErrorOf([&] { fx.store->SaveToStream(out, false); }),
            "\"TMemoryRecordOx.WriteData\" - Invalid variant type - varEmpty");
}

TEST(StoreStreamRefusals, BinaryLengthsBeyondTheStreamAreRefused) {
  TStoreFixture fx;
  fx.store->SetName("MemTableData");
  fx.Struct().CreateField<TMTBlobDataFieldOx>()->SetFieldName("B");
  TMemoryRecordOx* r = fx.List().NewRecord();
  // Four recognisable letters, so that the length field in front of them can be found in the saved
  // bytes.
  r->SetDataValue(0, V::dvvValueOx, TVariant::FromBytes({'M', 'A', 'R', 'K'}));
  r->Post();
  TMemoryStream out;
  fx.store->SaveToStream(out, false);
  TBytes bytes = out.Bytes();
  // The length is stored in four bytes, lowest first, directly before the data: 4, 0, 0, 0.
  const Byte mark[] = {4, 0, 0, 0, 'M', 'A', 'R', 'K'};
  auto at = std::search(bytes.begin(), bytes.end(), std::begin(mark), std::end(mark));
  ASSERT_NE(at, bytes.end());
  // Five is one more than the blob holds, so the read takes in a byte of what follows. The others
  // are the largest signed 32-bit number and one that would be -1 if read as signed; a buffer of
  // that size must not be relied on before the stream is checked. Each round overwrites the length
  // of the round before.
  for (std::uint32_t length : {5u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
    std::memcpy(&*at, &length, 4);
    TMemoryStream in(bytes);
    TMemTableDataOx target(nullptr);
    EXPECT_THROW(target.LoadFromStream(in), EReadError) << length;
  }
}

// ---------------------------------------------------------------------------------------------
// The text form read straight into the store, against the same text through the binary form

// The store's binary form, or the refusal, of loading `text` one way or the other.
String LoadedForm(const String& text, bool throughBinary) {
  // Turns the outcome of a load into one string, either the saved bytes or the message, so that
  // two ways of loading can be compared with a single test for equality.
  TMemTableDataOx target(nullptr);
  target.SetName("MemTableData");
  const String error = ErrorOf([&] {
    TStringStream in(text);
    // Input that is not recognised as text goes to the ordinary load on both ways, so a damaged
    // beginning gives the same message.
    if (throughBinary && TestStreamFormat(in) == TStreamOriginalFormat::sofText) {
      TMemoryStream binary;
      ObjectTextToBinary(in, binary);
      // The conversion leaves the position behind the last byte written.
      binary.SetPosition(0);
      target.LoadFromStream(binary);
    } else {
      target.LoadFromStream(in);
    }
  });
  // The save below stands outside ErrorOf: a store that has loaded must also save, and an
  // exception there ends the test and does not pass as a refusal.
  if (error != "(no exception)") return "refused: " + error;
  TMemoryStream out;
  target.SaveToStream(out, false);
  return String(out.Bytes().begin(), out.Bytes().end());
}

// Typed fields, whose values have no parts in the text (a variant's are tagged), so that the
// records go the direct way.
class TPlainStore : public TStoreFixture {
 public:
  // The caller chooses the number of rows; the values are computed from the row number, so each
  // run produces the same store.
  explicit TPlainStore(int rows) {
    store->SetName("MemTableData");
    Make<TMTNumericDataFieldOx>("ID", ftInteger);
    Make<TMTStringDataFieldOx>("Name", ftWideString)->SetSize(40);
    Make<TMTNumericDataFieldOx>("Real", ftFloat);
    Make<TMTNumericDataFieldOx>("Single", ftSingle);
    Make<TMTNumericDataFieldOx>("Big", ftLargeint);
    Make<TMTNumericDataFieldOx>("Money", ftCurrency);
    Make<TMTNumericDataFieldOx>("Exact", ftFMTBcd);
    Make<TMTDateTimeDataFieldOx>("Day", ftDateTime);
    Make<TMTBooleanDataFieldOx>("Flag", ftBoolean);
    Make<TMTBlobDataFieldOx>("Blob", ftBlob);
    Make<TMTSQLTimeStampDataFieldOx>("Stamp", ftTimeStamp);
    Make<TMTSQLTimeStampDataFieldOx>("Zoned", ftTimeStampOffset);
    // Several names hold characters that mean something in the text form: a quote, a line break,
    // parentheses and braces. The last is long enough to be written in more than one piece.
    const char* names[] = {"", "plain", "it's", "Grüße ✓", "line\nbreak", "(paren) {brace}", "a long text that goes on "
                           "past the sixty-four characters of one piece of a string"};
    // The values vary with i: "ID" is -500 in row 0 and 18 in row 14, "Exact" is 12.012 in row 12,
    // and "Day" advances by one minute a row. The blob has a zero byte, a closing parenthesis and
    // a quote in it.
    for (int i = 0; i < rows; ++i) {
      TMemoryRecordOx* r = List().NewRecord();
      // Rows 3, 10, 17 and so on are null in each field set here, which puts whole records of
      // nulls between the others.
      auto set = [&](const char* f, const TVariant& v) { r->SetDataValues(f, V::dvvValueOx, i % 7 == 3 ? TVariant::Null() : v); };
      set("ID", TVariant(i * 37 - 500));
      set("Name", TVariant(String(names[i % 7])));
      set("Real", TVariant(i * 0.1 - 3));
      set("Single", TVariant(static_cast<float>(i) / 8));
      set("Big", TVariant(static_cast<long long>(i) * 1000003 * 1000003));
      set("Money", TVariant(TCurrency::FromRaw(i * 12345 - 99999)));
      set("Exact", TVariant(TDecimal::Parse(std::to_string(i) + ".0" + std::to_string(i))));
      set("Day", TVariant::FromDateTime(45000.0 + i / 1440.0));
      set("Flag", TVariant(i % 2 == 0));
      set("Blob", TVariant::FromBytes({static_cast<Byte>(i), 0, ')', '\''}));
      set("Stamp", TVariant(Stamp(2020, 1 + i % 12, 1 + i % 28, i % 24, i % 60, 0, i % 1000)));
      set("Zoned", TVariant(StampOffset(2021, 3, 4, 5, 6, 7, 0, i % 3 - 1, 0)));
      r->Post();
    }
  }

  template <class T>
  T* Make(const String& name, TFieldType type) {
    auto* f = Struct().CreateField<T>();
    f->SetFieldName(name);
    f->AssignDataType(type);
    return f;
  }
};

// Unlike Save of TEveryFieldStore this takes a store and not a fixture, so it also serves stores
// that have just been loaded.
String TextOf(TMemTableDataOx& store) {
  TMemoryStream out;
  store.SaveToStream(out, true);
  return String(out.Bytes().begin(), out.Bytes().end());
}

TEST(StoreStreamTextDirect, RecordsOfValuesWithoutPartsAreLeftInTheText) {
  TPlainStore fx(30);
  TStringStream in(TextOf(*fx.store));
  TMemoryStream binary;
  TTextListReader list;
  // Names the class and the property whose list is to stay behind in the text; the list reader
  // receives it instead of the binary stream.
  ObjectTextToBinary(in, binary, "TRecordsListOx", "Data", list);
  // Pending tells that the records are still waiting to be read from the text.
  EXPECT_TRUE(list.Pending());
  // The binary form keeps the structure and an empty list where the records were.
  EXPECT_LT(binary.Size(), 4000);
}

TEST(StoreStreamTextDirect, LoadsTheSameStoreAsTheBinaryForm) {
  TPlainStore plain(60);
  // Its variant field holds tagged values, so this store covers the way back to the binary form
  // within the same load.
  TEveryFieldStore every;  // values with parts: the records go through the binary form
  for (TMemTableDataOx* store : {plain.store.get(), every.store.get()}) {
    const String text = TextOf(*store);
    const String direct = LoadedForm(text, false);
    // Without this check two equal refusals would pass the comparison below.
    ASSERT_EQ(direct.rfind("refused", 0), String::npos) << direct;
    EXPECT_EQ(direct, LoadedForm(text, true));
    // Loaded directly, the text saves again byte for byte.
    TMemTableDataOx again(nullptr);
    // As the name stands in the first line of the text, it must match for the texts to be equal.
    again.SetName("MemTableData");
    TStringStream in(text);
    again.LoadFromStream(in);
    EXPECT_EQ(TextOf(again), text);
  }
}

// Damages a valid text at random and demands the same outcome both ways, down to the wording of
// the refusal, including a position if it gives one.
TEST(StoreStreamTextDirect, MutatedTextLoadsOrIsRefusedAsThroughTheBinaryForm) {
  TPlainStore fx(12);
  const String text = TextOf(*fx.store);
  // The place where the records begin; most of the edits are made from here on.
  const std::size_t data = text.find("Data = (");
  ASSERT_NE(data, String::npos);
  // Characters that mean something to the reader of the text form: brackets, quotes, signs,
  // digits, number suffixes, line ends and letters of words such as Null and True.
  const char tokens[] = "()'#{}$-.0129eEcsdx +\n\rNulTrF";
  // The fixed seed makes each run damage the text in the same way, so a failure can be repeated.
  std::mt19937 random(18);
  int refused = 0;
  for (int round = 0; round < 600; ++round) {
    String mutated = text;
    // One to three edits a round, each working on the result of the one before.
    for (int edits = 1 + static_cast<int>(random() % 3); edits > 0; --edits) {
      // Mostly inside the records, sometimes anywhere.
      const std::size_t from = random() % 5 == 0 ? 0 : data;
      // Taken from the present length, which earlier edits may have changed, so the position lies
      // inside the text.
      const std::size_t at = from + random() % (mutated.size() - from);
      // The array ends with the zero byte of the literal; subtracting one keeps it out of the
      // choice.
      const char token = tokens[random() % (sizeof tokens - 1)];
      switch (random() % 3) {
        case 0: mutated[at] = token; break;
        case 1: mutated.insert(at, 1, token); break;
        // Removes one to four characters; near the end erase stops at the end of the string by
        // itself.
        default: mutated.erase(at, 1 + random() % 4); break;
      }
    }
    const String direct = LoadedForm(mutated, false);
    EXPECT_EQ(direct, LoadedForm(mutated, true)) << mutated;
    // The comparison gives 1 for a text that starts with "refused" and 0 otherwise.
    refused += direct.rfind("refused", 0) == 0;
  }
  // Both ways were taken: refusals and loads.
  EXPECT_GT(refused, 100);
  // Of the 600 rounds more than 100 must be refused and more than 50 must load; otherwise the
  // comparison would exercise one outcome almost alone. A change to the seed, the characters or
  // the store shifts these counts.
  EXPECT_LT(refused, 550);
}

}  // namespace
}  // namespace ox
