// Focus: every failure of the record store raises its message, exactly, and changes nothing.
// One table row per message; the unique-key texts are in IndexTest.cpp and the stream errors
// in StoreStreamTest.cpp.
#include <gtest/gtest.h>

#include "StoreTestKit.h"
#include "orvex/platform/core/Exception.h"

namespace ox {
namespace {

using namespace ox::testing;
using V = TDataValueVersionOx;

// Two fetched records (ID 1, 2) with a name each; not under cached updates.
struct TFailFixture : TStoreFixture {
  // The fields have to exist before the records, as each Fetch gives its values in field order.
  TFailFixture() {
    Int("ID");
    Str("Name");
    Fetch({TVariant(1), TVariant("one")});
    Fetch({TVariant(2), TVariant("two")});
  }
};

// Act must throw, and Message is compared with the whole text of the exception, not with a part of
// it. Name becomes the suffix of the test's name.
struct FailCase {
  const char* Name;
  std::function<void(TFailFixture&)> Act;
  const char* Message;
};

const FailCase kFailCases[] = {
    {"PostInBrowse", [](TFailFixture& fx) { fx.List().GetRec(0)->Post(); }, "Dataset not in edit or insert mode"},
    {"CancelInBrowse", [](TFailFixture& fx) { fx.List().GetRec(0)->Cancel(); }, "Dataset not in edit or insert mode"},
    {"RecordOfAnotherList",
     [](TFailFixture& fx) {
       // The other store has the same two fields, so the refusal rests on which list the record
       // belongs to and not on its layout.
       TStoreFixture other;
       other.Int("ID");
       other.Str("Name");
       fx.List().AddRecord(other.List().NewRecord());
     },
     "Record.RecordsList is not the same."},
    {"AlreadyAttached", [](TFailFixture& fx) { fx.List().AddRecord(fx.List().GetRec(0)); },
     "The record is already attached to RecordsList."},
    {"MarkDeletedTwice",
     [](TFailFixture& fx) {
       // Under cached updates the first deletion just marks the record, which keeps its place, so
       // index 0 names the same record the second time. That is also why the test still counts two
       // records.
       fx.List().SetCachedUpdates(true);
       fx.List().DeleteRecord(0);
       fx.List().DeleteRecord(0);
     },
     "Can't MarkDel the Deleted record"},
    {"RangeDeleteUnderCachedUpdates",
     [](TFailFixture& fx) {
       // The range covers both records; the refusal comes before either of them is marked or
       // removed.
       fx.List().SetCachedUpdates(true);
       fx.List().DeleteRecords({{0, 1}});
     },
     "Delete a range of record in CachedUpdates mode is not supported"},
    {"FieldIndexOutOfRange", [](TFailFixture& fx) { fx.List().GetRec(0)->GetDataValue(5, V::dvvValueOx); },
     "List index out of bounds (5)"},
    {"SetFieldIndexOutOfRange", [](TFailFixture& fx) { fx.List().SetValue(0, -1, TVariant(3)); },
     "List index out of bounds (-1)"},
    {"RecordIndexOutOfRange", [](TFailFixture& fx) { fx.List().GetRec(2); }, "List index out of bounds (2)"},
    {"OldValuesMissing", [](TFailFixture& fx) { fx.List().GetRec(0)->GetDataValue(0, V::dvvOldValueOx); },
     "TMemoryRecordOx.GetDataValues: Old values is not accessible."},
    {"EditValuesMissing",
     [](TFailFixture& fx) { fx.List().GetRec(0)->SetDataValue(0, V::dvvEditValueOx, TVariant(9)); },
     "TMemoryRecordOx.GetDataValues: Edit values is not accessible."},
    {"EditForRefreshWhileEditing",
     [](TFailFixture& fx) {
       // The error arises in the middle of an edit. Cancel brings the record back to the browse
       // state that the test checks at the end, and the rethrow passes the message on.
       TMemoryRecordOx* r = fx.List().GetRec(0);
       r->Edit();
       try {
         r->EditForRefresh();
       } catch (...) {
         r->Cancel();
         throw;
       }
     },
     "procedure TMemoryRecordOx.EditForRefresh: The MemoryRecord is in resEditOx state."},
    {"UnknownFieldName", [](TFailFixture& fx) { fx.List().GetRec(0)->GetDataValues("ID;Nope", V::dvvValueOx); },
     "Field 'Nope' not found"},
    {"EmptyFieldName", [](TFailFixture& fx) { fx.Struct().CheckFieldName(""); }, "Field name missing"},
    {"DuplicateFieldName", [](TFailFixture& fx) { fx.Struct().CheckFieldName("name"); }, "Duplicate field name 'name'"},
    {"SizeOnAnInteger", [](TFailFixture& fx) { fx.Struct().DataFields(0)->SetSize(4); }, "Invalid field size"},
    {"NegativeSize", [](TFailFixture& fx) { fx.Struct().DataFields(1)->SetSize(-1); }, "Invalid field size"},
    {"RestructTwice",
     [](TFailFixture& fx) {
       // The first call succeeds, so the mode has to be left again before the message is passed
       // on.
       fx.store->BeginRestruct();
       try {
         fx.store->BeginRestruct();
       } catch (...) {
         fx.store->CancelRestruct();
         throw;
       }
     },
     "MemTableData already in RestructMode."},
    {"DataTypeOfAnotherClass", [](TFailFixture& fx) { fx.Struct().DataFields(1)->AssignDataType(TFieldType::ftInteger); },
     "Can not assign DataType from Field"},
    {"DataTypeOnTheBaseClass",
     [](TFailFixture&) {
       // A field of the base class has no subtypes of its own. Its message says "Can't", while the
       // one for a foreign subtype says "Can not"; both are matched exactly.
       TMTDataFieldOx base(nullptr);
       base.AssignDataType(TFieldType::ftString);
     },
     "Can't assign DataType from Field"},
    {"BuildForATypeWithoutClass",
     [](TFailFixture& fx) { fx.Struct().BuildDataFieldForDef("C", TFieldType::ftCursor, 0, 0); },
     "Field 'C' is of an unknown type"},
    {"NotComparableKey",
     [](TFailFixture& fx) {
       // The index has one key field and the key two values, so there is no way to compare them.
       // Building the index changes neither the records nor their order in the list.
       TMTIndexOx* index = fx.List().Indexes()->Add();
       index->SetFields("ID");
       index->SetActive(true);
       int pos = 0;
       index->FindKeyValueIndex(TVariant::FromArray({TVariant(1), TVariant(2)}), pos);
     },
     "TMTIndexOx.FindKeyValueIndex: values is not comparable."},
    {"RecordsListOwnedByNoStore",
     [](TFailFixture&) {
       // The constructor throws, so the storage from new is released by the language and there is
       // no object to delete.
       TComponent owner(nullptr);
       new TRecordsListOx(&owner);
     },
     "TComponent"},
};

class StoreFailures : public ::testing::TestWithParam<FailCase> {};

// Each case gets its own fixture, so cached updates, marks or indexes left by one cannot reach
// another. After the failure the records, the structure and the edit states must be as the fixture
// made them.
TEST_P(StoreFailures, RaiseTheirMessageAndChangeNothing) {
  const FailCase& c = GetParam();
  TFailFixture fx;
  EXPECT_EQ(ErrorOf([&] { c.Act(fx); }), c.Message);
  // Stops the test here if the count is wrong, since the last loop reads records 0 and 1 by index.
  ASSERT_EQ(fx.List().Count(), 2);
  EXPECT_EQ(fx.Column(0), (std::vector<String>{"1", "2"}));
  EXPECT_EQ(fx.Column(1), (std::vector<String>{"one", "two"}));
  EXPECT_EQ(fx.Struct().Count(), 2);
  // The size the field started with: the refused SetSize(-1) must not have been stored before the
  // check.
  EXPECT_EQ(fx.Struct().DataFields(1)->Size(), 20);
  // No record may be left in an edit, which is why the EditForRefresh row cancels its own.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(fx.List().GetRec(i)->EditState(), TRecordEditStateOx::resBrowseOx);
}

INSTANTIATE_TEST_SUITE_P(Store, StoreFailures, ::testing::ValuesIn(kFailCases),
                         [](const auto& info) { return String(info.param.Name); });

}  // namespace
}  // namespace ox
