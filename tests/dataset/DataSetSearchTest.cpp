// Finding records and reading fields by name: Locate's matching rules and its promise to move
// only on success, Lookup's promise not to move at all, and the field-list helpers.
#include <gtest/gtest.h>

#include "DataSetFixture.h"
#include "orvex/platform/core/Exception.h"

namespace ox::testing {
namespace {

using enum TDataEvent;
using enum TLocateOption;

// City (text), Code (integer, one null) and Score (float): rows chosen so that every option
// picks a different record.
std::unique_ptr<TArrayDataSet> MakeCities() {
  // Record numbers follow the append order, so the expected numbers in MatchingRulesTable are
  // positions in this list: Berlin 1, bern 2, Bergen 3, BERN 4, the null city 5 and Ber 6.
  // Inserting or reordering rows means renumbering that table, and the row count doubles as its
  // starting record.
  auto ds = std::make_unique<TArrayDataSet>();
  ds->FieldDefs().Add("City", TFieldType::ftString, 30);
  ds->FieldDefs().Add("Code", TFieldType::ftInteger);
  ds->FieldDefs().Add("Score", TFieldType::ftFloat);
  ds->AppendRow({TVariant("Berlin"), TVariant(10), TVariant(1.5)});
  ds->AppendRow({TVariant("bern"), TVariant(20), TVariant(2.5)});
  // Each column has at most one null, Code here and City two rows down, so a search for null has a
  // single possible answer.
  ds->AppendRow({TVariant("Bergen"), TVariant::Null(), TVariant(3.5)});
  ds->AppendRow({TVariant("BERN"), TVariant(40), TVariant(4.5)});
  ds->AppendRow({TVariant::Null(), TVariant(50), TVariant(5.5)});
  // A prefix of Berlin and Bergen placed after both, so an exact search for it has to pass over
  // the longer names.
  ds->AppendRow({TVariant("Ber"), TVariant(60), TVariant(10.25)});
  ds->Open();
  return ds;
}

// For one field, keys is a plain value; for several names joined by semicolons it is an array in
// the same order.
struct LocateCase {
  const char* fields;
  TVariant keys;
  TLocateOptions options;
  int expectedRecNo;  // 0: not found
};

TEST(DataSetLocate, MatchingRulesTable) {
  // Where several rows match, the first in record order wins: Bern without case gives 2, not 4.
  // Berg needs loPartialKey to reach Bergen, and BERL still fails with it because case counts.
  // Values match across types, so 40.0 and the text 20 find integer codes, and a partial key works
  // on a number's text: 10.25 begins with 10.2.
  std::vector<LocateCase> cases = {
      {"City", TVariant("bern"), {}, 2},
      {"City", TVariant("BERN"), {}, 4},
      {"City", TVariant("Bern"), {}, 0},
      {"City", TVariant("Bern"), {loCaseInsensitive}, 2},
      {"City", TVariant("Berg"), {}, 0},
      {"City", TVariant("Berg"), {loPartialKey}, 3},
      {"City", TVariant("ber"), {loPartialKey}, 2},
      {"City", TVariant("BERL"), {loPartialKey}, 0},
      {"City", TVariant("ber"), {loPartialKey, loCaseInsensitive}, 1},
      {"City", TVariant("Ber"), {}, 6},
      {"Code", TVariant(40), {}, 4},
      {"Code", TVariant(40.0), {}, 4},
      {"Code", TVariant("20"), {}, 2},
      {"Code", TVariant::Null(), {}, 3},
      {"City", TVariant::Null(), {}, 5},
      {"Score", TVariant(10.25), {}, 6},
      {"Score", TVariant("10.2"), {loPartialKey}, 6},
      {"City;Code", TVariant::FromArray({TVariant("BERN"), TVariant(40)}), {}, 4},
      {"City;Code", TVariant::FromArray({TVariant("bern"), TVariant(40)}), {loCaseInsensitive}, 4},
      {"City;Code", TVariant::FromArray({TVariant("bern"), TVariant(40)}), {}, 0},
      {"City; Code", TVariant::FromArray({TVariant("Bergen"), TVariant::Null()}), {}, 3},
      {"Code", TVariant(99), {}, 0},
  };
  // Matching 10.2 against a float depends on the decimal separator in its text, so the settings
  // are fixed for the whole table.
  TPinnedSettings pinned;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE("case " + std::to_string(i) + ": " + c.fields);
    auto ds = MakeCities();
    // Starting on record 6 means a match on an earlier row is found only if the search begins at
    // the first record. A failed search must leave the cursor on 6; for the cases that expect 6,
    // the return value alone tells the two outcomes apart.
    ds->Last();
    bool found = ds->Locate(c.fields, c.keys, c.options);
    EXPECT_EQ(found, c.expectedRecNo != 0);
    EXPECT_EQ(ds->RecNo(), found ? c.expectedRecNo : 6);
  }
}

TEST(DataSetLocate, FailureChangesNothingAndSuccessScrollsOnce) {
  TLinked t(50, 5);
  t.DataSet->SetRecNo(30);
  t.Link->Clear();
  int scrolls = 0;
  // Attached after the move to 30, so the count starts at zero for the searches below.
  t.DataSet->AfterScroll = [&](TDataSet*) { ++scrolls; };
  EXPECT_FALSE(t.DataSet->Locate("Name", TVariant("Name999"), {}));
  EXPECT_EQ(t.DataSet->RecNo(), 30);
  EXPECT_EQ(t.Id(), 30);
  EXPECT_EQ(t.DataSet->State(), TDataSetState::dsBrowse);
  EXPECT_TRUE(t.Link->Events.empty());
  EXPECT_EQ(scrolls, 0);
  // The active row must still paint record 30, which would fail if the search had left other
  // records in the window's buffers.
  EXPECT_EQ(t.Link->Window("ID")[static_cast<std::size_t>(t.Link->ActiveRecord())], TVariant(30));

  // Inside the window and far outside it: one scroll with the distance each time.
  EXPECT_TRUE(t.DataSet->Locate("ID", TVariant(31), {}));
  ASSERT_EQ(t.Link->Notifications().size(), 1u);
  EXPECT_EQ(t.Link->Notifications()[0].Event, deDataSetScroll);
  EXPECT_EQ(t.Link->Notifications()[0].Info, 1);
  t.Link->Clear();
  EXPECT_TRUE(t.DataSet->Locate("Name", TVariant("Name3"), {}));
  ASSERT_EQ(t.Link->Notifications().size(), 1u);
  EXPECT_EQ(t.Link->Notifications()[0].Event, deDataSetScroll);
  // The first success left the cursor on 31, so the distance is 3 - 31 = -28.
  EXPECT_EQ(t.Link->Notifications()[0].Info, -28);
  EXPECT_EQ(t.Id(), 3);
  EXPECT_EQ(scrolls, 2);
  auto w = t.Link->Window("ID");
  EXPECT_EQ(w[static_cast<std::size_t>(t.Link->ActiveRecord())], TVariant(3));
}

TEST(DataSetLocate, PendingEditIsPostedFirstAndBadArgumentsRaise) {
  auto ds = MakeNumbers(5);
  ds->Edit();
  // This text exists only in the pending edit. Finding it on record 1 with the dataset back in
  // browse state shows that the edit was posted before the rows were compared.
  ds->FieldByName("Name")->SetAsString("posted");
  EXPECT_TRUE(ds->Locate("Name", TVariant("posted"), {}));
  EXPECT_EQ(ds->State(), TDataSetState::dsBrowse);
  EXPECT_EQ(ds->RecNo(), 1);
  // An unknown name, an empty field list, a plain value for two fields and an array shorter than
  // the field list are errors, not a false result.
  EXPECT_THROW(ds->Locate("Nope", TVariant(1), {}), EDatabaseError);
  EXPECT_THROW(ds->Locate("", TVariant(1), {}), EDatabaseError);
  EXPECT_THROW(ds->Locate("ID;Name", TVariant(1), {}), EDatabaseError);
  EXPECT_THROW(ds->Locate("ID;Name", TVariant::FromArray({TVariant(1)}), {}), EDatabaseError);
}

TEST(DataSetLookup, ReturnsValuesWithoutMovingOrNotifying) {
  TLinked t(20, 4);
  t.DataSet->SetRecNo(7);
  t.Link->Clear();
  int scrolls = 0;
  t.DataSet->BeforeScroll = [&](TDataSet*) { ++scrolls; };
  EXPECT_EQ(t.DataSet->Lookup("ID", TVariant(15), "Name"), TVariant("Name15"));
  // Several result fields come back as an array in the order they were named, here ID 2 and Amount
  // 3.0; a single field, as above, comes back as a bare value.
  TVariant both = t.DataSet->Lookup("Name", TVariant("Name2"), "ID;Amount");
  ASSERT_TRUE(both.IsArray());
  EXPECT_EQ(both.ArrayItems()[0], TVariant(2));
  EXPECT_EQ(both.ArrayItems()[1], TVariant(3.0));
  EXPECT_TRUE(t.DataSet->Lookup("ID", TVariant(99), "Name").IsNull());
  EXPECT_EQ(t.DataSet->RecNo(), 7);
  EXPECT_EQ(t.Id(), 7);
  EXPECT_TRUE(t.Link->Events.empty());
  EXPECT_EQ(scrolls, 0);
  // The window still paints the same records and moving on continues from the right place.
  EXPECT_EQ(t.Link->Window("ID")[static_cast<std::size_t>(t.Link->ActiveRecord())], TVariant(7));
  // If a lookup had left the cursor on a record it read, this move would continue from there
  // instead of going from 7 to 8.
  t.DataSet->Next();
  EXPECT_EQ(t.Id(), 8);
}

TEST(DataSetLookup, WorksWhileEditingAndKeepsTheEdit) {
  auto ds = MakeNumbers(5);
  ds->SetRecNo(2);
  ds->Edit();
  ds->FieldByName("Name")->SetAsString("pending");
  // Unlike Locate, Lookup does not post first: the state stays dsEdit and the pending text is
  // still in the field afterwards.
  EXPECT_EQ(ds->Lookup("ID", TVariant(4), "Name"), TVariant("Name4"));
  EXPECT_EQ(ds->State(), TDataSetState::dsEdit);
  EXPECT_EQ(ds->FieldByName("Name")->AsString(), "pending");
  ds->Post();
  EXPECT_EQ(ds->RecNo(), 2);
  EXPECT_EQ(ds->FieldByName("Name")->AsString(), "pending");
  EXPECT_EQ(ds->Lookup("ID", TVariant(2), "Name"), TVariant("pending"));
}

TEST(DataSetFieldAccess, FieldValuesByNameAndErrors) {
  auto ds = MakeNumbers(3);
  ds->SetRecNo(2);
  TVariant pair = ds->GetFieldValue("ID;Name");
  ASSERT_TRUE(pair.IsArray());
  ASSERT_EQ(pair.ArrayCount(), 2);
  EXPECT_EQ(pair.ArrayItems()[0], TVariant(2));
  EXPECT_EQ(pair.ArrayItems()[1], TVariant("Name2"));
  EXPECT_EQ(ds->FieldValues("name"), TVariant("Name2"));  // names compare without case
  // Caught by hand to check the exact message; FAIL covers the path where nothing is raised.
  try {
    ds->FieldByName("nope");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Field 'nope' not found");
  }
  EXPECT_EQ(ds->FindField("nope"), nullptr);
  std::vector<TField*> list;
  // Blanks around names are trimmed and empty entries skipped, so this list yields two fields, in
  // the order written.
  ds->GetFieldList(list, " Amount ;ID;; ");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->FieldName(), "Amount");
  EXPECT_EQ(list[1]->FieldName(), "ID");
  EXPECT_THROW(ds->GetFieldList(list, "ID;Missing"), EDatabaseError);

  ds->Edit();
  ds->SetFieldValue("ID;Name", TVariant::FromArray({TVariant(20), TVariant("twenty")}));
  // The refused write leaves the edit open with 20 and twenty in place, and the Post below saves
  // them.
  EXPECT_THROW(ds->SetFieldValue("ID;Name", TVariant(1)), EDatabaseError);
  ds->Post();
  EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 20);
  EXPECT_EQ(ds->FieldByName("Name")->AsString(), "twenty");
}

}  // namespace
}  // namespace ox::testing
