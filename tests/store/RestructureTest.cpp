// Focus: the structure of a store. Field classes (defaults, value kinds, derived component
// names), and restructuring with data: values follow their field by GUID into the new layout,
// converted (null when they cannot be) and cut to the new text size, in OldData as well.
#include <gtest/gtest.h>

#include "StoreTestKit.h"
#include "orvex/platform/core/Exception.h"

namespace ox {
namespace {

using namespace ox::testing;
using enum TFieldType;
using V = TDataValueVersionOx;

// One row: a field is created by class name, given the subtype, and must then show this size,
// display width, alignment and value kind.
struct DefaultsCase {
  const char* Class;
  TFieldType Type;
  int Size;
  int Width;
  TAlignment Align;
  TVarType Kind;
};

// Each row starts with a new structure and a new field, so no setting from one subtype can leak
// into the next. Size and width are separate: a string has 20 for both, while an integer has size
// 0 and still displays 10 wide.
TEST(FieldClasses, DefaultsFollowClassAndSubtype) {
  const DefaultsCase cases[] = {
      {"TMTStringDataFieldOx", ftString, 20, 20, TAlignment::taLeftJustify, TVarType::varString},
      {"TMTStringDataFieldOx", ftGuid, 38, 38, TAlignment::taLeftJustify, TVarType::varString},
      {"TMTStringDataFieldOx", ftWideString, 20, 20, TAlignment::taLeftJustify, TVarType::varUString},
      {"TMTStringDataFieldOx", ftFixedWideChar, 20, 20, TAlignment::taLeftJustify, TVarType::varOleStr},
      {"TMTNumericDataFieldOx", ftInteger, 0, 10, TAlignment::taRightJustify, TVarType::varInteger},
      {"TMTNumericDataFieldOx", ftLargeint, 0, 15, TAlignment::taRightJustify, TVarType::varInt64},
      {"TMTNumericDataFieldOx", ftBCD, 4, 16, TAlignment::taRightJustify, TVarType::varCurrency},
      {"TMTNumericDataFieldOx", ftFMTBcd, 4, 16, TAlignment::taRightJustify, TVarType::varFMTBcd},
      {"TMTNumericDataFieldOx", ftShortint, 0, 10, TAlignment::taRightJustify, TVarType::varShortInt},
      {"TMTNumericDataFieldOx", ftSingle, 0, 10, TAlignment::taRightJustify, TVarType::varSingle},
      {"TMTDateTimeDataFieldOx", ftTime, 0, 18, TAlignment::taLeftJustify, TVarType::varDate},
      {"TMTBlobDataFieldOx", ftBlob, 0, 10, TAlignment::taLeftJustify, TVarType::varBytes},
      {"TMTBlobDataFieldOx", ftOraBlob, 0, 10, TAlignment::taLeftJustify, TVarType::varBytes},
      {"TMTBlobDataFieldOx", ftWideMemo, 0, 10, TAlignment::taLeftJustify, TVarType::varOleStr},
      {"TMTBlobDataFieldOx", ftMemo, 0, 10, TAlignment::taLeftJustify, TVarType::varString},
      {"TMTBooleanDataFieldOx", ftBoolean, 0, 5, TAlignment::taLeftJustify, TVarType::varBoolean},
      {"TMTVariantDataFieldOx", ftVariant, 0, 15, TAlignment::taLeftJustify, varVariantOx},
      {"TMTVariantDataFieldOx", ftVarBytes, 16, 15, TAlignment::taLeftJustify, TVarType::varBytes},
      {"TMTInterfaceDataFieldOx", ftIDispatch, 0, 10, TAlignment::taLeftJustify, TVarType::varDispatch},
      {"TMTSQLTimeStampDataFieldOx", ftTimeStampOffset, 0, 10, TAlignment::taLeftJustify, TVarType::varSQLTimeStampOffset},
      {"TMTRefObjectFieldOx", ftUnknown, 0, 10, TAlignment::taLeftJustify, TVarType::varUnknown},
  };
  for (const DefaultsCase& c : cases) {
    SCOPED_TRACE(String(c.Class) + " " + FieldTypeName(c.Type));
    TMTDataStructOx ds(nullptr);
    TMTDataFieldOx* f = ds.CreateField(c.Class);
    f->AssignDataType(c.Type);
    EXPECT_EQ(f->DataType(), c.Type);
    EXPECT_EQ(f->Size(), c.Size);
    EXPECT_EQ(f->DisplayWidth(), c.Width);
    EXPECT_EQ(f->Alignment(), c.Align);
    EXPECT_EQ(f->GetVarDataType(), c.Kind);
    // The field and the free function must give the same kind, so a new subtype has to be entered
    // consistently in both.
    EXPECT_EQ(f->GetVarDataType(), VarTypeForDataType(c.Type));
    EXPECT_TRUE(f->Visible());
    // The way back, from subtype to class. ChangeFieldType and similar code can rely on a subtype
    // leading to one class.
    EXPECT_EQ(DataFieldClassForType(c.Type)->Name, String(c.Class));
  }
  // Types without a class, and the longest default text width.
  for (TFieldType t : {ftCursor, ftADT, ftArray, ftReference, ftDataSet, ftConnection, ftParams, ftStream, ftObject})
    EXPECT_EQ(DataFieldClassForType(t), nullptr) << FieldTypeName(t);
  // Asking for the kind of a type without a class answers varError instead of throwing.
  EXPECT_EQ(VarTypeForDataType(ftCursor), TVarType::varError);
  // The default width of a text follows its size, as in the rows with 20 and 38, but stops at 100:
  // size 250 still gives 100.
  TMTStringDataFieldOx wide(nullptr);
  wide.SetSize(250);
  EXPECT_EQ(wide.DisplayWidth(), 100);
}

// The component name is the field name without the characters an identifier cannot hold: "Order
// No" gives "OrderNo", and "Größe" loses two letters. A leading digit or an empty name puts the
// class name without its T in front. A name already taken, compared without regard to case, gets a
// number: "Name", "name2", "NAME3".
TEST(FieldClasses, ComponentNamesFollowFieldNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"Name", "Name"},           {"Order No", "OrderNo"},  {"1st", "MTStringDataFieldOx1st"},
      {"", "MTStringDataFieldOx"}, {"name", "name2"},        {"Order-No", "OrderNo2"},
      {"Größe", "Gre"},           {"NAME", "NAME3"},
  };
  // The rows share this structure because names are unique within it; changing their order would
  // change the numbers.
  TMTDataStructOx ds(nullptr);
  for (const auto& [fieldName, componentName] : cases) {
    auto* f = ds.CreateField<TMTStringDataFieldOx>();
    f->SetFieldName(fieldName);
    EXPECT_EQ(f->Name(), componentName) << fieldName;
  }
  // Renaming frees the name for the next field.
  ds.DataFields(0)->SetFieldName("Other");
  // Fields 4 and 7 still hold "name2" and "NAME3", but plain "Name" went free with the rename
  // above, so no number is added. SetFieldName itself accepts a field name that differs from
  // others only in case; refusing duplicates is the work of CheckFieldName.
  auto* f = ds.CreateField<TMTNumericDataFieldOx>();
  f->SetFieldName("Name");
  EXPECT_EQ(f->Name(), "Name");
}

// Restructuring works on a copy and matches its fields to the live ones by GUID, so a copy that
// made new GUIDs would lose the values of the records.
TEST(FieldClasses, CopiesKeepGUIDAndMembers) {
  TMTDataStructOx ds(nullptr);
  auto* n = ds.CreateField<TMTNumericDataFieldOx>();
  n->SetFieldName("Amount");
  n->SetNumericDataType(TNumericDataFieldTypeOx::fdtBCDOx);
  n->SetScale(2);
  n->SetPrecision(9);
  n->SetDisplayFormat("#,##0.00");
  n->SetDisplayLabel("Betrag");
  auto copy = ds.GetCopy();
  // The copy must hold the same field class, or the numeric members below could not be read from
  // it.
  const auto* c = dynamic_cast<TMTNumericDataFieldOx*>(copy->DataFields(0));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GUID(), n->GUID());
  EXPECT_EQ(c->FieldId(), n->FieldId());
  EXPECT_EQ(c->DataType(), ftBCD);
  EXPECT_EQ(c->Scale(), 2);
  EXPECT_EQ(c->Precision(), 9);
  EXPECT_EQ(c->DisplayFormat(), "#,##0.00");
  EXPECT_EQ(c->DisplayLabel(), "Betrag");
  // A newly created field gets a GUID of its own. The field made in this line is also the
  // DataFields(1) of the next check.
  EXPECT_NE(ds.CreateField<TMTNumericDataFieldOx>()->GUID(), n->GUID());
  // Field ids count up per structure.
  EXPECT_EQ(ds.DataFields(1)->FieldId(), n->FieldId() + 1);
}

// ---------------------------------------------------------------------------------------------

struct RestructCase {
  // Also becomes the suffix of the test's name, so it must be unique and made of letters, digits
  // or underscores.
  const char* Name;
  // Runs after the fixture has made "ID", so "F" starts at index 1.
  std::function<void(TStoreFixture&)> Make;          // the field "F" (and others)
  TVariant Before;                                   // F's value in the record
  TVariant OldBefore;                                // F's value in OldData
  std::function<void(TMTDataStructOx&)> Change;      // applied to the scratch copy
  const char* After;                                 // F's value afterwards as text, "null"
  const char* OldAfter;
};

// The value and its old value are converted one by one: in ImpossibleConversionGivesNull "abc"
// becomes null while "12" survives. Conversion comes before the cut, so 12345 turns into "12345"
// and then "12". The cut counts characters and not bytes: "ÄÖÜäöü" at size 3 keeps "ÄÖÜ", which is
// six bytes in UTF-8.
const RestructCase kRestructCases[] = {
    {"StringOf30CutTo10", [](TStoreFixture& fx) { fx.Str("F", 30); }, TVariant("abcdefghijklmnopqrstuvwxyz0123"),
     TVariant("0123456789ABCDEFGHIJ"), [](TMTDataStructOx& s) { s.FieldByName("F")->SetSize(10); }, "abcdefghij",
     "0123456789"},
    {"StringGrowsUncut", [](TStoreFixture& fx) { fx.Str("F", 10); }, TVariant("abcdefghij"), TVariant("x"),
     [](TMTDataStructOx& s) { s.FieldByName("F")->SetSize(30); }, "abcdefghij", "x"},
    {"CutCountsCharacters", [](TStoreFixture& fx) { fx.Str("F", 20); }, TVariant("ÄÖÜäöü"), TVariant("ß"),
     [](TMTDataStructOx& s) { s.FieldByName("F")->SetSize(3); }, "ÄÖÜ", "ß"},
    {"IntegerToStringOfSize2", [](TStoreFixture& fx) { fx.Int("F"); }, TVariant(12345), TVariant(7),
     [](TMTDataStructOx& s) { s.ChangeFieldType("F", "TMTStringDataFieldOx")->SetSize(2); }, "12", "7"},
    {"RemovedAndReAddedComesBackNull", [](TStoreFixture& fx) { fx.Str("F"); }, TVariant("keep"), TVariant("old"),
     [](TMTDataStructOx& s) {
       // The new field has the old name but another GUID, so nothing is carried over to it, in the
       // record or in OldData.
       s.RemoveField(s.FieldByName("F"));
       s.CreateField<TMTStringDataFieldOx>()->SetFieldName("F");
     },
     "null", "null"},
    {"ImpossibleConversionGivesNull", [](TStoreFixture& fx) { fx.Str("F"); }, TVariant("abc"), TVariant("12"),
     [](TMTDataStructOx& s) { s.ChangeFieldType("F", "TMTNumericDataFieldOx"); }, "null", "12"},
    {"SubtypeChangeConverts", [](TStoreFixture& fx) { fx.Int("F"); }, TVariant(7), TVariant(8),
     [](TMTDataStructOx& s) {
       // The field object and its GUID stay and just the subtype changes. The text reads "7"
       // before and after; it is the check of the value's kind in the test that shows the
       // conversion.
       static_cast<TMTNumericDataFieldOx*>(s.FieldByName("F"))->SetNumericDataType(TNumericDataFieldTypeOx::fdtFloatOx);
     },
     "7", "8"},
    {"MovedFieldKeepsItsValue", [](TStoreFixture& fx) { fx.Str("F"); }, TVariant("mine"), TVariant("was"),
     [](TMTDataStructOx& s) { s.MoveField(s.FieldIndex("F"), 0); }, "mine", "was"},
};

class Restructure : public ::testing::TestWithParam<RestructCase> {};

// Builds one record with a current and an old value, changes the structure on the scratch copy,
// commits, and reads both values back through the new layout.
TEST_P(Restructure, CarriesValuesOver) {
  const RestructCase& c = GetParam();
  TStoreFixture fx;
  fx.Int("ID");
  c.Make(fx);
  const int f = fx.Struct().FieldIndex("F");
  TMemoryRecordOx* r = fx.Fetch({TVariant(1)});
  // The old value goes in before cached updates are switched on, so the edit below is the first
  // change the list has to remember and keeps this value as the old one.
  r->SetDataValue(f, V::dvvValueOx, c.OldBefore);
  fx.List().SetCachedUpdates(true);
  fx.Edit(0, f, c.Before);  // OldData holds OldBefore
  // Attached after the setup, so that the counter sees the notifications of the restructuring
  // alone.
  TEventLog log(fx.store.get());
  int structChanges = 0;
  log.OnStructChanged = [&](TRecordsListNotificatorOx*) { ++structChanges; };

  TMTDataStructOx* scratch = fx.store->BeginRestruct();
  c.Change(*scratch);
  EXPECT_EQ(fx.Struct().FieldIndex("F"), f);  // nothing happens before the commit
  fx.store->CommitRestruct();
  // One commit gives one notification, however many steps the change took; the row that removes
  // and re-adds "F" takes two.
  EXPECT_EQ(structChanges, 1);
  EXPECT_FALSE(fx.store->RestructMode());

  // The index has to be looked up again, since the change may have moved the field:
  // MovedFieldKeepsItsValue brings it from 1 to 0. The record pointer, however, stays good across
  // the commit.
  const int nf = fx.Struct().FieldIndex("F");
  auto text = [](const TVariant& v) { return v.IsNull() ? String("null") : v.AsString(); };
  EXPECT_EQ(text(r->GetDataValue(nf, V::dvvValueOx)), c.After);
  EXPECT_EQ(text(r->GetDataValue(nf, V::dvvOldValueOx)), c.OldAfter);
  // A value that is not null must have the kind of its new field. For null the expected kind is
  // compared with itself, which passes.
  EXPECT_EQ(r->GetDataValue(nf, V::dvvValueOx).IsNull() ? fx.Struct().DataFields(nf)->GetVarDataType()
                                                         : r->GetDataValue(nf, V::dvvValueOx).VarType(),
            fx.Struct().DataFields(nf)->GetVarDataType());
  // The neighbour must keep its value even when "F" has moved in front of it.
  EXPECT_EQ(r->GetDataValue(fx.Struct().FieldIndex("ID"), V::dvvValueOx).AsInteger(), 1);
  // The pending edit stays pending: restructuring neither accepts it nor counts as a change of its
  // own.
  EXPECT_EQ(r->UpdateStatus(), TUpdateStatus::usModified);
}

INSTANTIATE_TEST_SUITE_P(Store, Restructure, ::testing::ValuesIn(kRestructCases),
                         [](const auto& info) { return String(info.param.Name); });

TEST(RestructureMode, CancelLeavesEverythingAndTwiceIsRefused) {
  TStoreFixture fx;
  fx.Str("F", 30);
  fx.Fetch({TVariant("long enough text")});
  TMTDataStructOx* scratch = fx.store->BeginRestruct();
  // The refused second call leaves the first scratch copy in place, which the next line goes on
  // using.
  EXPECT_EQ(ErrorOf([&] { fx.store->BeginRestruct(); }), "MemTableData already in RestructMode.");
  scratch->FieldByName("F")->SetSize(4);
  fx.store->CancelRestruct();
  EXPECT_EQ(fx.store->NewDataStruct(), nullptr);
  // Size 4 would have cut the text to "long"; cancelling leaves both the text and the size of 30.
  EXPECT_EQ(fx.Column(0), (std::vector<String>{"long enough text"}));
  EXPECT_EQ(fx.Struct().DataFields(0)->Size(), 30);
}

TEST(RestructureMode, DirectFieldChangesCarryRecordsToo) {
  TStoreFixture fx;
  fx.Str("A");
  fx.Fetch({TVariant("a")});
  fx.Int("B");  // a new field on a table with records: null there
  // The structure takes over ownership of the field. Inserted at 0, it moves "A" to index 1 and
  // "B" to 2.
  fx.Struct().InsertField(std::make_unique<TMTBooleanDataFieldOx>(nullptr), 0);
  EXPECT_EQ(fx.List().GetRec(0)->Data().size(), 3u);
  EXPECT_EQ(fx.Column(1), (std::vector<String>{"a"}));
  EXPECT_EQ(fx.Column(2), (std::vector<String>{"null"}));
  // Both changes are made inside one update. After the removal DataFields(0) is "A" again, whose
  // one character fits the new size of 1.
  fx.Struct().BeginUpdate();
  fx.Struct().RemoveField(fx.Struct().DataFields(0));
  fx.Struct().DataFields(0)->SetSize(1);
  fx.Struct().EndUpdate();
  EXPECT_EQ(fx.Column(0), (std::vector<String>{"a"}));
  // Without fields the store reports itself empty, though the record object is still in the list,
  // now with no values.
  fx.Struct().Clear();
  EXPECT_TRUE(fx.store->IsEmpty());
  EXPECT_TRUE(fx.List().GetRec(0)->Data().empty());
}

TEST(RestructureMode, IndexesFollowOrStepDown) {
  TStoreFixture fx;
  fx.Int("ID");
  fx.Str("Name");
  fx.Fetch({TVariant(2), TVariant("b")});
  fx.Fetch({TVariant(1), TVariant("a")});
  TMTIndexOx* byName = fx.List().Indexes()->Add();
  byName->SetFields("Name");
  byName->SetActive(true);
  TMTIndexOx* byId = fx.List().Indexes()->Add();
  byId->SetFields("ID");
  byId->SetActive(true);
  // The same procedure one level down: here the caller owns the scratch copy and must hand it back
  // to EndRestructure, where true applies it.
  auto scratch = fx.Struct().BeginRestructure();
  scratch->MoveField(1, 0);
  // Looked up by name because the move has just changed the indexes.
  scratch->RemoveField(scratch->FieldByName("ID"));
  fx.Struct().EndRestructure(std::move(scratch), true);
  EXPECT_TRUE(byName->Active());
  // Record 1 holds "a" and so sorts before record 0 with "b"; the index must follow "Name" to its
  // new position.
  EXPECT_EQ(byName->GetItems(0).RecIndex, 1);
  EXPECT_FALSE(byId->Active());  // its field is gone
  EXPECT_EQ(byId->Count(), 0);
}

TEST(RestructureMode, ChangeFieldTypeKeepsPlaceAndGUID) {
  TStoreFixture fx;
  fx.Int("A");
  auto* b = fx.Int("B");
  b->SetDisplayLabel("Bee");
  b->SetAlignment(TAlignment::taCenter);
  // Taken before the change, because another class means another field object and b must not be
  // used afterwards.
  const String guid = b->GUID();
  // The lookup ignores case: "b" finds "B".
  TMTDataFieldOx* s = fx.Struct().ChangeFieldType("b", "TMTStringDataFieldOx");
  EXPECT_EQ(fx.Struct().DataFields(1), s);
  EXPECT_EQ(s->GUID(), guid);
  EXPECT_EQ(s->DisplayLabel(), "Bee");
  // A chosen alignment wins over the left alignment that is the default of a text field.
  EXPECT_EQ(s->Alignment(), TAlignment::taCenter);
  EXPECT_EQ(s->DataType(), ftString);
  // The new field gets the plain component name and not "B2", so the replaced field no longer
  // occupies it.
  EXPECT_EQ(s->Name(), "B");
}

}  // namespace
}  // namespace ox
