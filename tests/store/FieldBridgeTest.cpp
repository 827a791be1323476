// Focus: the bridges between a store's structure and the dataset layer: building data fields
// from field definitions and from a dataset's fields (with their presentation members), and
// back to definitions and fields.
#include <gtest/gtest.h>

#include "StoreTestKit.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/db/ArrayDataSet.h"
#include "orvex/platform/db/BooleanField.h"
#include "orvex/platform/db/FieldDefs.h"
#include "orvex/platform/db/NumericFields.h"

namespace ox {
namespace {

using namespace ox::testing;
using enum TFieldType;

// Definitions of a small table in a dataset.
void Define(TArrayDataSet& ds) {
  // The order counts: the tests address these fields by position as well as by name.
  TFieldDefs& defs = ds.FieldDefs();
  defs.Add("ID", ftAutoInc);
  defs.Add("Name", ftWideString, 30, true);
  // For a BCD field the size is the number of decimals, so this means 10 digits with 2 of them
  // after the point.
  defs.Add("Amount", ftBCD, 2)->SetPrecision(10);
  defs.Add("When", ftDateTime);
  defs.Add("Flag", ftBoolean);
  defs.Add("Blob", ftBlob);
  defs.Add("Stamp", ftTimeStamp);
}

TEST(FieldBridge, DefinitionsGiveFieldsOfTheirClassesAndBack) {
  TArrayDataSet ds(nullptr);
  Define(ds);
  TMTDataStructOx s(nullptr);
  s.CreateField<TMTStringDataFieldOx>()->SetFieldName("Old");  // replaced by the build
  s.BuildStructFromFieldDefs(ds.FieldDefs());
  // In the order of Define. The size is 30 characters for Name and 2 decimals for Amount, and 0
  // for types that have none.
  const std::tuple<const char*, const char*, TFieldType, int> want[] = {
      {"ID", "TMTNumericDataFieldOx", ftAutoInc, 0},      {"Name", "TMTStringDataFieldOx", ftWideString, 30},
      {"Amount", "TMTNumericDataFieldOx", ftBCD, 2},      {"When", "TMTDateTimeDataFieldOx", ftDateTime, 0},
      {"Flag", "TMTBooleanDataFieldOx", ftBoolean, 0},    {"Blob", "TMTBlobDataFieldOx", ftBlob, 0},
      {"Stamp", "TMTSQLTimeStampDataFieldOx", ftTimeStamp, 0},
  };
  // Seven and not eight, so the field created beforehand is gone. The loop indexes by position and
  // must not run on a wrong count.
  ASSERT_EQ(s.Count(), 7);
  for (int i = 0; i < 7; ++i) {
    const auto& [name, cls, type, size] = want[i];
    EXPECT_EQ(s.DataFields(i)->FieldName(), name);
    EXPECT_STREQ(s.DataFields(i)->ClassName(), cls);
    EXPECT_EQ(s.DataFields(i)->DataType(), type);
    EXPECT_EQ(s.DataFields(i)->Size(), size) << name;
  }
  EXPECT_TRUE(s.FieldByName("Name")->Required());
  // Precision belongs to the numeric class only, hence the cast, which relies on the class name
  // checked in the loop.
  EXPECT_EQ(static_cast<TMTNumericDataFieldOx*>(s.FieldByName("Amount"))->Precision(), 10);

  TArrayDataSet back(nullptr);
  // The second half of the round trip: definitions rebuilt from the structure must match the ones
  // it was built from.
  s.BuildFieldDefsFromStruct(back.FieldDefs());
  ASSERT_EQ(back.FieldDefs().Count(), 7);
  for (int i = 0; i < 7; ++i) {
    const TFieldDef* a = ds.FieldDefs().Items(i);
    const TFieldDef* b = back.FieldDefs().Items(i);
    EXPECT_EQ(a->Name(), b->Name());
    EXPECT_EQ(a->DataType(), b->DataType());
    EXPECT_EQ(a->Size(), b->Size()) << a->Name();
    EXPECT_EQ(a->Required(), b->Required());
  }
  // Item 2 is Amount. The loop above does not compare precision.
  EXPECT_EQ(back.FieldDefs().Items(2)->Precision(), 10);
}

TEST(FieldBridge, DatasetFieldsGiveTheirPresentation) {
  TArrayDataSet ds(nullptr);
  Define(ds);
  // The fields are looked up only after opening, and they are then given values that the
  // definitions do not hold.
  ds.Open();
  TField* name = ds.FieldByName("Name");
  name->SetDisplayLabel("Full name");
  name->SetDisplayWidth(33);
  name->SetAlignment(TAlignment::taCenter);
  name->SetVisible(false);
  auto* amount = static_cast<TBCDField*>(ds.FieldByName("Amount"));
  amount->SetDisplayFormat("#,##0.00");
  // Raw values count ten-thousandths: 99990000 is 9999 and -5000 is -0.5.
  amount->SetMaxValue(TCurrency::FromRaw(99990000));
  amount->SetMinValue(TCurrency::FromRaw(-5000));
  amount->SetCurrency(true);
  static_cast<TBooleanField*>(ds.FieldByName("Flag"))->SetDisplayValues("Ja;Nein");

  TMTDataStructOx s(nullptr);
  // Reads the dataset's live fields and not its definitions, so the presentation set above comes
  // along with type and size.
  s.BuildStructFromFields(ds);
  ASSERT_EQ(s.Count(), 7);
  const TMTDataFieldOx* n = s.FieldByName("Name");
  EXPECT_EQ(n->DisplayLabel(), "Full name");
  EXPECT_EQ(n->DisplayWidth(), 33);
  EXPECT_EQ(n->Alignment(), TAlignment::taCenter);
  EXPECT_FALSE(n->Visible());
  EXPECT_EQ(n->Size(), 30);
  // Not set anywhere above: it follows from the ftAutoInc type.
  EXPECT_TRUE(s.FieldByName("ID")->AutoIncrement());
  auto* a = static_cast<const TMTNumericDataFieldOx*>(s.FieldByName("Amount"));
  EXPECT_EQ(a->DisplayFormat(), "#,##0.00");
  EXPECT_DOUBLE_EQ(a->MaxValue(), 9999.0);  // BCD bounds count ten-thousandths
  EXPECT_DOUBLE_EQ(a->MinValue(), -0.5);
  EXPECT_TRUE(a->Currency());
  EXPECT_EQ(a->Precision(), 10);
  EXPECT_EQ(a->Scale(), 2);
  EXPECT_EQ(static_cast<const TMTBooleanDataFieldOx*>(s.FieldByName("Flag"))->DisplayValues(), "Ja;Nein");

  // And back onto the fields of a fresh dataset.
  TArrayDataSet target(nullptr);
  // The same definitions but none of the presentation, so whatever the checks below find was
  // brought by AssignPropsTo.
  Define(target);
  target.Open();
  // Fields are paired by name, so the two orders need not agree.
  for (int i = 0; i < s.Count(); ++i) s.DataFields(i)->AssignPropsTo(*target.FieldByName(s.DataFields(i)->FieldName()));
  EXPECT_EQ(target.FieldByName("Name")->DisplayLabel(), "Full name");
  EXPECT_EQ(target.FieldByName("Name")->DisplayWidth(), 33);
  EXPECT_FALSE(target.FieldByName("Name")->Visible());
  auto* ta = static_cast<TBCDField*>(target.FieldByName("Amount"));
  // The bound went through a double, 9999.0, and has to come back as exactly the same raw count.
  EXPECT_EQ(ta->MaxValue(), TCurrency::FromRaw(99990000));
  EXPECT_EQ(ta->DisplayFormat(), "#,##0.00");
  EXPECT_EQ(static_cast<TBooleanField*>(target.FieldByName("Flag"))->DisplayValues(), "Ja;Nein");
}

TEST(FieldBridge, TypesWithoutClassAreRefusedWithTheFieldName) {
  TArrayDataSet ds(nullptr);
  // The refused type comes first and a good one follows, so the build fails although part of the
  // definitions could be used.
  ds.FieldDefs().Add("Cur", ftCursor);
  ds.FieldDefs().Add("Fine", ftInteger);
  TMTDataStructOx s(nullptr);
  s.CreateField<TMTStringDataFieldOx>()->SetFieldName("Kept");
  EXPECT_EQ(ErrorOf([&] { s.BuildStructFromFieldDefs(ds.FieldDefs()); }), "Field 'Cur' is of an unknown type");
  // A refused build is all or nothing. The old field survives, although a successful build would
  // have replaced it, and "Fine" has not been added.
  ASSERT_EQ(s.Count(), 1);
  EXPECT_EQ(s.DataFields(0)->FieldName(), "Kept");
}

}  // namespace
}  // namespace ox
