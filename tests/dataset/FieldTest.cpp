// Field classes: which class each type gets, conversion of values into each kind (sizes,
// ranges, precision), display and edit text under pinned settings, typed text read back, and
// the field events.
#include <gtest/gtest.h>

#include "DataSetFixture.h"
#include "orvex/platform/core/DateUtils.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/db/BlobFields.h"
#include "orvex/platform/db/BooleanField.h"
#include "orvex/platform/db/DateTimeFields.h"
#include "orvex/platform/db/FieldClasses.h"
#include "orvex/platform/db/VariantFields.h"

namespace ox::testing {
namespace {

using enum TFieldType;

// One editable record with a field named "F" of `type` (and `size`).
struct TOneField {
  // Owns the record that F reads and writes, so F is usable only while this dataset lives and must
  // not be deleted by a test.
  TArrayDataSet DataSet;
  TField* F = nullptr;
  // The order matters: the field is looked up after Open has built it from the definition, and
  // Append leaves a new record in which values may be set. The meaning of size depends on the
  // type: characters for ftString, bytes for ftBytes, decimals for ftBCD.
  explicit TOneField(TFieldType type, int size = 0, int precision = 0) {
    DataSet.FieldDefs().Add("F", type, size)->SetPrecision(precision);
    DataSet.Open();
    DataSet.Append();
    F = DataSet.FieldByName("F");
  }
};

// Returns a fixed text when nothing is raised, so a comparison with an expected message fails
// visibly. Exceptions outside the Exception family pass through to the test framework.
String ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.what();
  }
  return "no error";
}

TEST(FieldClasses, EachTypeGetsItsClass) {
  struct Case {
    TFieldType type;
    const char* className;
  };
  // Several types share a class, such as ftString and ftFixedChar, so the loop also checks that
  // the field reports the type it was created for and not just its class.
  std::vector<Case> cases = {
      {ftString, "TStringField"},       {ftFixedChar, "TStringField"},     {ftWideString, "TWideStringField"},
      {ftGuid, "TGuidField"},           {ftSmallint, "TSmallintField"},    {ftShortint, "TShortintField"},
      {ftByte, "TByteField"},           {ftInteger, "TIntegerField"},      {ftWord, "TWordField"},
      {ftLongWord, "TLongWordField"},   {ftAutoInc, "TAutoIncField"},      {ftLargeint, "TLargeintField"},
      {ftBoolean, "TBooleanField"},     {ftFloat, "TFloatField"},          {ftCurrency, "TCurrencyField"},
      {ftExtended, "TExtendedField"},   {ftSingle, "TSingleField"},        {ftBCD, "TBCDField"},
      {ftFMTBcd, "TFMTBCDField"},       {ftDate, "TDateField"},            {ftTime, "TTimeField"},
      {ftDateTime, "TDateTimeField"},   {ftTimeStamp, "TSQLTimeStampField"}, {ftOraTimeStamp, "TSQLTimeStampField"},
      {ftTimeStampOffset, "TSQLTimeStampOffsetField"}, {ftBytes, "TBytesField"}, {ftVarBytes, "TVarBytesField"},
      {ftBlob, "TBlobField"},           {ftGraphic, "TGraphicField"},      {ftOraBlob, "TBlobField"},
      {ftMemo, "TMemoField"},           {ftFmtMemo, "TMemoField"},         {ftWideMemo, "TWideMemoField"},
      {ftVariant, "TVariantField"},     {ftInterface, "TInterfaceField"},  {ftIDispatch, "TIDispatchField"},
  };
  for (const auto& c : cases) {
    // Created without an owner, so the smart pointer is the one to delete it.
    std::unique_ptr<TField> f(CreateDefaultField(c.type, nullptr));
    ASSERT_NE(f, nullptr) << FieldTypeName(c.type);
    EXPECT_STREQ(f->ClassName(), c.className) << FieldTypeName(c.type);
    EXPECT_EQ(f->DataType(), c.type);
  }
  // Types without a field class give a null pointer here, and callers have to check for it;
  // opening a dataset with such a definition turns the same gap into an error that names the field
  // and leaves the dataset closed.
  for (TFieldType none : {ftUnknown, ftCursor, ftADT, ftArray, ftDataSet, ftObject, ftStream})
    EXPECT_EQ(CreateDefaultField(none, nullptr), nullptr) << FieldTypeName(none);
  TArrayDataSet ds;
  ds.FieldDefs().Add("C", ftCursor);
  EXPECT_EQ(ErrorOf([&] { ds.Open(); }), "Field 'C' is of an unknown type");
  EXPECT_FALSE(ds.Active());
}

TEST(FieldClasses, TypeNamesFollowTheClassicOrder) {
  EXPECT_STREQ(FieldTypeName(ftString), "String");
  EXPECT_STREQ(FieldTypeName(ftLargeint), "Largeint");
  EXPECT_STREQ(FieldTypeName(ftSingle), "Single");
  // These numbers pin the enumerator values, so inserting a type ahead of them would break this
  // test.
  EXPECT_EQ(static_cast<int>(ftWideString), 24);
  EXPECT_EQ(static_cast<int>(ftFMTBcd), 37);
  EXPECT_EQ(static_cast<int>(ftSingle), 51);
  TFieldType t;
  // The name matches without case and the result arrives through t, which has no value until the
  // call succeeds; hence ASSERT rather than EXPECT.
  ASSERT_TRUE(FieldTypeFromName("widememo", t));
  EXPECT_EQ(t, ftWideMemo);
  EXPECT_FALSE(FieldTypeFromName("Nope", t));
}

TEST(FieldText, DisplayAndEditTextUnderPinnedSettings) {
  TPinnedSettings pinned;
  struct Case {
    TFieldType type;
    TVariant value;
    const char* displayFormat;
    const char* editFormat;
    const char* display;
    const char* edit;
  };
  // With no edit format, numbers are edited in the display format minus its grouping: #,##0.00
  // displays 1,234.50 and edits 1234.50. A second section formats negatives, so 0000;(0000) shows
  // -5 as (0005). A date's display format leaves its edit text alone: yyyy-mm-dd shows 2024-03-09
  // while editing still gives 09/03/2024. Memo and blob fields display a marker, and their content
  // appears only in the edit text.
  std::vector<Case> cases = {
      {ftInteger, TVariant(1234567), "", "", "1234567", "1234567"},
      {ftInteger, TVariant(1234567), "#,##0", "", "1,234,567", "1234567"},
      {ftInteger, TVariant(-5), "0000;(0000)", "0", "(0005)", "-5"},
      {ftLargeint, TVariant(9000000000LL), "#,##0", "", "9,000,000,000", "9000000000"},
      {ftFloat, TVariant(1234.5), "", "", "1234.5", "1234.5"},
      {ftFloat, TVariant(1234.5), "#,##0.00", "", "1,234.50", "1234.50"},
      {ftFloat, TVariant(1234.5), "#,##0.00", "0.000", "1,234.50", "1234.500"},
      {ftFloat, TVariant(0.1 + 0.2), "", "", "0.3", "0.3"},
      {ftCurrency, TVariant(1234.5), "", "", "$1,234.50", "1234.50"},
      {ftBCD, TVariant(TCurrency::FromDouble(12.5)), "", "", "12.5", "12.5"},
      {ftBCD, TVariant(TCurrency::FromDouble(1234.5)), "#,##0.00", "", "1,234.50", "1234.50"},
      {ftFMTBcd, TVariant(TDecimal::Parse("12345678901234.5")), "", "", "12345678901234.5", "12345678901234.5"},
      {ftDate, TVariant::FromDateTime(EncodeDate(2024, 3, 9)), "", "", "09/03/2024", "09/03/2024"},
      {ftDate, TVariant::FromDateTime(EncodeDate(2024, 3, 9)), "yyyy-mm-dd", "", "2024-03-09", "09/03/2024"},
      {ftTime, TVariant::FromDateTime(EncodeTime(7, 5, 3, 0)), "", "", "07:05:03", "07:05:03"},
      {ftDateTime, TVariant::FromDateTime(EncodeDateTime(2024, 3, 9, 14, 30, 0, 0)), "", "", "09/03/2024 14:30:00",
       "09/03/2024 14:30:00"},
      {ftBoolean, TVariant(true), "", "", "True", "True"},
      {ftString, TVariant("text"), "", "", "text", "text"},
      {ftMemo, TVariant("long text"), "", "", "(MEMO)", "long text"},
      {ftBlob, TVariant::FromBytes({1, 2}), "", "", "(BLOB)", "\x01\x02"},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE("case " + std::to_string(i) + " " + FieldTypeName(c.type));
    TOneField one(c.type);
    // Numeric fields take both formats and date fields only the display one; for other classes the
    // two columns are ignored and left empty in the table.
    if (auto* n = dynamic_cast<TNumericField*>(one.F)) {
      n->SetDisplayFormat(c.displayFormat);
      n->SetEditFormat(c.editFormat);
    } else if (auto* d = dynamic_cast<TDateTimeField*>(one.F)) {
      d->SetDisplayFormat(c.displayFormat);
    }
    one.F->SetValue(c.value);
    EXPECT_EQ(one.F->DisplayText(), c.display);
    EXPECT_EQ(one.F->Text(), c.edit);
    // After Clear the field is null and its texts are empty, except that memo and blob fields
    // still display a marker, now in lower case, which lets a grid tell an empty one from a filled
    // one.
    one.F->Clear();
    EXPECT_EQ(one.F->Text(), "");
    if (c.type == ftMemo || c.type == ftBlob)
      EXPECT_EQ(one.F->DisplayText(), c.type == ftMemo ? "(memo)" : "(blob)");
    else
      EXPECT_EQ(one.F->DisplayText(), "");
  }
}

TEST(FieldText, EditTextReadsBack) {
  TPinnedSettings pinned;
  struct Case {
    TFieldType type;
    TVariant value;
  };
  // The timestamp carries 678 milliseconds, so its edit text has to include the fraction or the
  // value would not come back equal.
  std::vector<Case> cases = {
      {ftInteger, TVariant(-42)},
      {ftFloat, TVariant(1234.5)},
      {ftCurrency, TVariant(99.99)},
      {ftBCD, TVariant(TCurrency::FromDouble(-0.5))},
      {ftFMTBcd, TVariant(TDecimal::Parse("-12.25"))},
      {ftDate, TVariant::FromDateTime(EncodeDate(1999, 12, 31))},
      {ftDateTime, TVariant::FromDateTime(EncodeDateTime(2001, 2, 3, 4, 5, 6, 0))},
      {ftTimeStamp, TVariant(TSQLTimeStamp{2020, 1, 2, 3, 4, 5, 678})},
      {ftBoolean, TVariant(false)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(FieldTypeName(c.type));
    TOneField one(c.type);
    // A grouped display format is set on purpose: the edit text must leave the thousands
    // separators out, or 1234.5 could not be read back.
    if (auto* n = dynamic_cast<TNumericField*>(one.F)) n->SetDisplayFormat("#,##0.00");
    one.F->SetValue(c.value);
    // The comparison uses what the field stored, not the table's value, since storing may convert
    // it to the field's own type.
    TVariant before = one.F->Value();
    String text = one.F->Text();
    // Cleared first, so a SetText that did nothing would leave null and fail instead of passing on
    // the old value.
    one.F->Clear();
    one.F->SetText(text);
    EXPECT_TRUE(VarSameValue(one.F->Value(), before)) << text;
  }
}

TEST(FieldValue, StringsAreCutToSizeInCharacters) {
  TOneField one(ftString, 5);
  // Text that is too long is cut silently; no error is raised.
  one.F->SetAsString("abcdefgh");
  EXPECT_EQ(one.F->AsString(), "abcde");
  one.F->SetAsString("äöüßéè");  // two bytes each: cut at five characters, not five bytes
  EXPECT_EQ(one.F->AsString(), "äöüßé");
  // A number is turned into text first and then cut like any other text, so 1234567 keeps its
  // first five digits.
  one.F->SetValue(TVariant(1234567));
  EXPECT_EQ(one.F->AsString(), "12345");
  one.F->SetAsString("");
  EXPECT_FALSE(one.F->IsNull());  // empty text is a value, not null
  EXPECT_EQ(one.F->DisplayWidth(), 5);
  TOneField wide(ftWideString, 3);
  // Each of these characters takes three bytes in UTF-8, so the three kept characters are nine
  // bytes long.
  wide.F->SetAsString("日本語テキスト");
  EXPECT_EQ(wide.F->AsString(), "日本語");
  EXPECT_EQ(wide.F->Value().VarType(), TVarType::varUString);
}

TEST(FieldValue, IntegerRangesAndLimits) {
  struct Case {
    TFieldType type;
    long long ok;
    long long bad;
    const char* message;
  };
  // Each ok value sits exactly on a limit of its type and each bad value one step beyond a limit,
  // so an off-by-one in either bound shows up.
  std::vector<Case> cases = {
      {ftSmallint, -32768, 32768, "32768 is not a valid value for field 'F'. The allowed range is -32768 to 32767"},
      {ftShortint, 127, -129, "-129 is not a valid value for field 'F'. The allowed range is -128 to 127"},
      {ftByte, 255, -1, "-1 is not a valid value for field 'F'. The allowed range is 0 to 255"},
      {ftWord, 65535, 65536, "65536 is not a valid value for field 'F'. The allowed range is 0 to 65535"},
      {ftInteger, 2147483647, 2147483648LL,
       "2147483648 is not a valid value for field 'F'. The allowed range is -2147483648 to 2147483647"},
      {ftLongWord, 4294967295LL, -1, "-1 is not a valid value for field 'F'. The allowed range is 0 to 4294967295"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(FieldTypeName(c.type));
    TOneField one(c.type);
    // Written as a 64-bit value so that the field sees the number as given; 2147483648 would not
    // survive being passed as an int.
    one.F->SetAsLargeInt(c.ok);
    EXPECT_EQ(one.F->AsLargeInt(), c.ok);
    EXPECT_EQ(ErrorOf([&] { one.F->SetAsLargeInt(c.bad); }), c.message);
    EXPECT_EQ(one.F->AsLargeInt(), c.ok);  // the failed write changed nothing
  }
  TOneField limited(ftInteger);
  auto* f = static_cast<TIntegerField*>(limited.F);
  // Both limits are inclusive: 10 is accepted and 11 refused. The message quotes these limits
  // instead of the range of the integer type.
  f->SetMinValue(1);
  f->SetMaxValue(10);
  f->SetAsInteger(10);
  EXPECT_EQ(ErrorOf([&] { f->SetAsInteger(11); }), "11 is not a valid value for field 'F'. The allowed range is 1 to 10");
  // The text must be a number to its last character; 12x is refused, not read as 12.
  EXPECT_EQ(ErrorOf([&] { f->SetAsString("12x"); }), "'12x' is not a valid integer value for field 'F'");
  // 2.5 tells the rules apart: rounding half to even would give 2.
  f->SetAsFloat(2.5);  // rounds half away from zero
  EXPECT_EQ(f->AsInteger(), 3);
  // Blank text makes a numeric field null, whereas a string field keeps empty text as a value.
  f->SetAsString(" ");
  EXPECT_TRUE(f->IsNull());
}

TEST(FieldValue, FloatAndDecimalLimits) {
  TPinnedSettings pinned;
  TOneField fl(ftFloat);
  auto* f = static_cast<TFloatField*>(fl.F);
  f->SetMinValue(-1.5);
  f->SetMaxValue(2.5);
  f->SetAsFloat(2.5);
  EXPECT_EQ(ErrorOf([&] { f->SetAsFloat(2.75); }), "2.75 is not a valid value for field 'F'. The allowed range is -1.5 to 2.5");
  // Under the pinned settings the comma is not a decimal separator, so the text is rejected as a
  // whole rather than read as 1 or 15.
  EXPECT_EQ(ErrorOf([&] { f->SetAsString("1,5"); }), "'1,5' is not a valid floating point value for field 'F'");

  // Two decimals out of five digits leave three for the integer part, so 999.99 is the largest
  // value that fits.
  TOneField bcd(ftBCD, 2, 5);
  auto* b = static_cast<TBCDField*>(bcd.F);
  EXPECT_EQ(b->Precision(), 5);
  b->SetAsFloat(999.99);
  EXPECT_EQ(b->AsCurrency(), TCurrency::FromDouble(999.99));
  b->SetAsFloat(12.345);
  EXPECT_EQ(b->AsString(), "12.35");
  // 999.995 is below 1000 but rounds to 1000.00 at two decimals, which needs a fourth integer
  // digit. The limit therefore has to be checked after rounding, not before.
  for (double bad : {1000.0, -1000.0, 999.995}) EXPECT_EQ(ErrorOf([&] { b->SetAsFloat(bad); }), "BCD overflow") << bad;

  // A size of 0 does not mean no decimals here: the field falls back to its default scale, and the
  // precision of 15 then leaves seven integer digits, so the eight digits of 12345678 overflow.
  TOneField fmt(ftFMTBcd, 0, 15);
  auto* d = static_cast<TFMTBCDField*>(fmt.F);
  d->SetAsString("1.123456789");
  EXPECT_EQ(d->AsString(), "1.12345679");  // scale 8 by default
  d->SetAsString("1234567.5");  // 7 integer digits fit 15 - 8
  EXPECT_EQ(ErrorOf([&] { d->SetAsString("12345678"); }), "BCD overflow");
  TOneField wide(ftFMTBcd, 2);
  // Thirty integer digits and two decimals make 32, within the 38. The last decimal shows the
  // rounding, .125 becoming .13.
  wide.F->SetAsString("123456789012345678901234567890.125");  // no precision: only 38 digits bound it
  EXPECT_EQ(wide.F->AsString(), "123456789012345678901234567890.13");
}

TEST(FieldValue, BooleanTextFollowsDisplayValues) {
  TOneField one(ftBoolean);
  auto* b = static_cast<TBooleanField*>(one.F);
  struct Case {
    const char* displayValues;
    const char* text;
    int expected;  // 1 true, 0 false, -1 null, -2 error
  };
  // Text matches either display value without case, and a leading part such as tru is enough. The
  // English words work beside custom texts, so true is accepted under Ja;Nein. Empty text means
  // null unless one of the display values is itself empty: with On; it means false, and with ;Off
  // it means true.
  std::vector<Case> cases = {
      {"True;False", "T", 1},   {"True;False", "f", 0},  {"True;False", "tru", 1}, {"True;False", "yes", 1},
      {"True;False", "No", 0},  {"True;False", "", -1},  {"True;False", "x", -2},  {"Yes;No", "y", 1},
      {"Yes;No", "N", 0},       {"Ja;Nein", "nein", 0},  {"Ja;Nein", "true", 1},   {"On;", "", 0},
      {";Off", "", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(String(c.displayValues) + " <- '" + c.text + "'");
    b->SetDisplayValues(c.displayValues);
    // Seeding the opposite value keeps a SetAsString that does nothing from passing. The null and
    // error cases start from true.
    b->SetAsBoolean(c.expected != 1);  // start from the other value
    if (c.expected == -2) {
      EXPECT_EQ(ErrorOf([&] { b->SetAsString(c.text); }),
                String("'") + c.text + "' is not a valid boolean value for field 'F'");
      continue;
    }
    b->SetAsString(c.text);
    if (c.expected == -1)
      EXPECT_TRUE(b->IsNull());
    else
      EXPECT_EQ(b->AsBoolean(), c.expected == 1);
  }
  b->SetDisplayValues("Yes;No");
  b->SetAsBoolean(true);
  EXPECT_EQ(b->DisplayText(), "Yes");
  EXPECT_EQ(b->DisplayValues(), "Yes;No");
}

TEST(FieldValue, DateAndTimeFieldsKeepTheirPart) {
  TPinnedSettings pinned;
  TDateTime moment = EncodeDateTime(2024, 5, 6, 7, 8, 9, 0);
  TOneField date(ftDate);
  // A date field drops the time of day and a time field drops the date, so the same moment reads
  // back as two different halves.
  date.F->SetAsDateTime(moment);
  EXPECT_EQ(date.F->AsDateTime(), EncodeDate(2024, 5, 6));
  TOneField time(ftTime);
  time.F->SetAsDateTime(moment);
  // A time is a fraction of a day and is compared with a small tolerance; whole days are exact in
  // a double, which is why the date checks ask for plain equality.
  EXPECT_DOUBLE_EQ(time.F->AsDateTime(), EncodeTime(7, 8, 9, 0));
  date.F->SetAsString("31/12/2023");
  EXPECT_EQ(date.F->AsDateTime(), EncodeDate(2023, 12, 31));
  // The pinned order is day first, so 13 stands in the month's place. The conversion error reaches
  // the caller as EConvertError.
  EXPECT_THROW(date.F->SetAsString("31/13/2023"), EConvertError);
  TOneField stamp(ftTimeStamp);
  // The 999 milliseconds must survive both in the stored value and in the edit text.
  stamp.F->SetAsSQLTimeStamp(TSQLTimeStamp{2020, 2, 29, 23, 59, 58, 999});
  EXPECT_EQ(stamp.F->AsSQLTimeStamp().Fractions, 999u);
  EXPECT_EQ(stamp.F->Text(), "29/02/2020 23:59:58.999");
}

TEST(FieldValue, BytesBlobsAndVariants) {
  TOneField bytes(ftBytes, 3);
  // Bytes beyond the field's size are dropped without an error, as with strings.
  bytes.F->SetAsBytes({1, 2, 3, 4, 5});
  EXPECT_EQ(bytes.F->AsBytes(), TBytes({1, 2, 3}));
  TOneField blob(ftBlob);
  // Zero bytes at the start and in the middle: code that treated the content as a zero-terminated
  // string would lose some or all of it, while BlobSize must report 4.
  TBytes withNul = {0, 'a', 0, 'b'};
  blob.F->SetAsBytes(withNul);
  EXPECT_EQ(blob.F->AsBytes(), withNul);
  EXPECT_EQ(static_cast<TBlobField*>(blob.F)->BlobSize(), 4);
  EXPECT_TRUE(blob.F->IsBlob());
  TOneField variant(ftVariant);
  // A variant field keeps the type of the value it is given, so currency comes back as currency
  // and not as a float.
  variant.F->SetValue(TVariant(TCurrency::FromInt(3)));
  EXPECT_EQ(variant.F->Value().VarType(), TVarType::varCurrency);
  TOneField iface(ftInterface);
  {
    // The inner block ends the target's life while the field still refers to it. The field does
    // not own the object and must turn null by itself when it goes.
    TComponent target;
    static_cast<TInterfaceField*>(iface.F)->SetAsObject(&target);
    EXPECT_EQ(static_cast<TInterfaceField*>(iface.F)->AsObject(), &target);
  }
  EXPECT_TRUE(iface.F->IsNull());  // the referenced object died
  EXPECT_THROW(iface.F->SetValue(TVariant(1)), EDatabaseError);
}

TEST(FieldEvents, GetTextSetTextValidateAndChange) {
  TOneField one(ftInteger);
  std::vector<String> log;
  // One handler serves both texts and uses the flag to tell them apart: 4 is displayed as #4 and
  // edited as 4.
  one.F->OnGetText = [](TField* f, String& text, bool display) {
    text = (display ? "#" : "") + std::to_string(f->AsInteger());
  };
  // With this handler set, typed text is not parsed at all; the handler decides what to store, so
  // the four characters of abcd become 4.
  one.F->OnSetText = [](TField* f, const String& text) { f->SetAsInteger(static_cast<int>(text.size())); };
  // While validation runs, reading the field gives the proposed value, not the stored one. That is
  // why the log shows 13 although the record still holds 4.
  one.F->OnValidate = [&](TField* f) {
    log.push_back("validate " + f->AsString());
    if (f->AsInteger() == 13) throw EDatabaseError("unlucky");
  };
  one.F->OnChange = [&](TField* f) { log.push_back("change " + f->AsString()); };
  one.F->SetText("abcd");
  EXPECT_EQ(one.F->AsInteger(), 4);
  EXPECT_EQ(one.F->DisplayText(), "#4");
  EXPECT_EQ(one.F->Text(), "4");
  EXPECT_THROW(one.F->SetAsInteger(13), EDatabaseError);
  EXPECT_EQ(one.F->AsInteger(), 4);  // the rejected value never reached the record
  // A rejected value is validated but sends no change. AsString gives the plain number, since the
  // OnGetText handler with its # applies to the display and edit texts alone.
  EXPECT_EQ(log, std::vector<String>({"validate 4", "change 4", "validate 13"}));
}

TEST(FieldProperties, LabelsWidthsAndStructureChecks) {
  auto ds = MakeNumbers(1);
  TField* name = ds->FieldByName("Name");
  EXPECT_EQ(name->DisplayLabel(), "Name");
  name->SetDisplayLabel("Full name");
  EXPECT_EQ(name->DisplayName(), "Full name");
  EXPECT_EQ(name->DisplayWidth(), 20);
  EXPECT_EQ(ds->FieldByName("ID")->Alignment(), TAlignment::taRightJustify);
  EXPECT_EQ(name->Alignment(), TAlignment::taLeftJustify);
  EXPECT_TRUE(name->CanModify());
  EXPECT_EQ(name->Index(), 1);
  // Reordering is allowed while the dataset is open; renaming, retyping and attaching a field,
  // checked below, are not.
  name->SetIndex(0);
  EXPECT_EQ(ds->Fields()[0], name);
  EXPECT_EQ(ErrorOf([&] { name->SetFieldName("Other"); }), "Cannot perform this operation on an open dataset");
  EXPECT_EQ(ErrorOf([&] { name->SetDataType(ftInteger); }), "Cannot perform this operation on an open dataset");
  // A field without a dataset has no record to read, so even AsString raises. Its name is still
  // empty, hence the empty quotes in the messages.
  TStringField loose;
  EXPECT_EQ(ErrorOf([&] { loose.AsString(); }), "Field '' has no dataset");
  EXPECT_EQ(ErrorOf([&] { loose.SetDataType(ftInteger); }), "Field '' cannot hold values of type Integer");
  EXPECT_EQ(ErrorOf([&] { loose.SetDataSet(ds.get()); }), "Cannot perform this operation on an open dataset");
  // Closed first, because the next checks attach fields, and on an open dataset the error about
  // that would hide the one for duplicate names.
  ds->Close();
  TStringField second;
  second.SetFieldName("A");
  second.SetDataSet(ds.get());
  // Differs from the attached field's name in case alone, which still counts as a duplicate; field
  // definitions follow the same rule.
  loose.SetFieldName("a");
  EXPECT_EQ(ErrorOf([&] { loose.SetDataSet(ds.get()); }), "Duplicate field name 'a'");
  ds->FieldDefs().Add("Other", ftInteger);
  EXPECT_EQ(ErrorOf([&] { ds->FieldDefs().Add("other", ftInteger); }), "Duplicate field name 'other'");
  EXPECT_EQ(ErrorOf([&] { ds->FieldDefs().Add("", ftInteger); }), "Field name missing");
}

TEST(FieldDefinitions, IndexDefsFindByNameAndFields) {
  TArrayDataSet ds;
  ds.IndexDefs().Add("ByName", "Name;ID", {TIndexOption::ixUnique});
  ds.IndexDefs().Add("Primary", "ID", {TIndexOption::ixPrimary});
  EXPECT_EQ(ds.IndexDefs().Find("byname")->Fields(), "Name;ID");
  // Find raises on an unknown name, while FindIndexForFields reports no match with a null pointer.
  EXPECT_THROW(ds.IndexDefs().Find("nope"), EDatabaseError);
  EXPECT_THROW(ds.IndexDefs().Add("primary", "X"), EDatabaseError);
  EXPECT_EQ(ds.IndexDefs().FindIndexForFields("id")->Name(), "Primary");
  // By default the field lists must match in full, and Name is only the first part of Name;ID.
  // Passing true accepts an index whose list begins with the fields asked for.
  EXPECT_EQ(ds.IndexDefs().FindIndexForFields("Name"), nullptr);
  EXPECT_EQ(ds.IndexDefs().FindIndexForFields("Name", true)->Name(), "ByName");
  EXPECT_TRUE(ds.IndexDefs().Find("Primary")->Options().Contains(TIndexOption::ixPrimary));
}

}  // namespace
}  // namespace ox::testing
