// Focus: the driver contract over a dataset provider. Reading on demand (an empty reader, a
// read in parts, names matched without case), the update-error actions on the real write-back
// path (the provider refusing a post), the bounded retry, the dataset write-back (located by
// the old key, provider values shown, a record the provider lacks), refreshing one record and
// master-driven parameters.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "orvex/data/MemTableOx.h"
#include "orvex/data/drivers/DataSetDriverOx.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/db/ArrayDataSet.h"
#include "orvex/platform/db/Field.h"
#include "store/StoreTestKit.h"

namespace ox::testing {
namespace {

using A = TUpdateErrorActionOx;

// A provider {ID, NAME, CITY} with rows 1..n, and a table reading it through a dataset driver.
struct ProviderFixture {
  // Row i holds (i, "n" + i, "c" + i), so row 2 is (2, "n2", "c2"). The table is wired up but not
  // opened, which lets a test install handlers or a structure first. With cached set to false each
  // post goes straight to the provider.
  explicit ProviderFixture(int rows, bool cached = true) {
    provider.FieldDefs().Add("ID", TFieldType::ftInteger);
    provider.FieldDefs().Add("NAME", TFieldType::ftString, 20);
    provider.FieldDefs().Add("CITY", TFieldType::ftString, 20);
    for (int i = 1; i <= rows; ++i)
      provider.AppendRow({TVariant(i), TVariant("n" + std::to_string(i)), TVariant("c" + std::to_string(i))});
    driver.SetProviderDataSet(&provider);
    driver.SetKeyFields("ID");
    table.SetDataDriver(&driver);
    table.SetCachedUpdates(cached);
  }
  void OpenAll() {
    table.SetFetchAllOnOpen(true);
    table.Open();
  }
  // The provider's NAME of the row with this ID, "(none)" when it has no such row.
  String ProviderName(int id) {
    // Locate moves the provider's cursor, so a test that checks the provider's position must do so
    // before calling this.
    if (!provider.Locate("ID", TVariant(id), {})) return "(none)";
    return provider.FieldByName("NAME")->AsString();
  }
  // Walks the whole record list instead of the visible rows, so a deleted record that is not
  // written yet is reported too. With pending true it gives the IDs of unwritten changes,
  // otherwise the IDs of records that carry an update error.
  std::vector<int> Ids(bool pending) {
    std::vector<int> out;
    TRecordsListOx* list = table.MemTableData()->RecordsList();
    for (int i = 0; i < list->Count(); ++i) {
      TMemoryRecordOx* r = list->GetRec(i);
      if (pending ? r->UpdateStatus() != TUpdateStatus::usUnmodified : r->UpdateError() != nullptr)
        out.push_back(r->Data()[0].AsInteger());
    }
    return out;
  }
  TArrayDataSet provider;
  TDataSetDriverOx driver;
  TMemTableOx table;
};

TEST(DataDriverRead, EmptyReaderSetsEofAtOnceAndLeavesTheTableEmpty) {
  ProviderFixture fx(0);
  fx.table.Open();
  EXPECT_TRUE(fx.driver.ProviderEOF());
  EXPECT_TRUE(fx.table.IsEmpty());
  EXPECT_EQ(fx.table.MemTableData()->RecordsList()->Count(), 0);
  // Asking again after the end yields nothing; it neither fails nor starts the reading over.
  EXPECT_EQ(fx.driver.ReadData(fx.table.MemTableData(), -1), 0);
}

TEST(DataDriverRead, InPartsByNameWithoutCaseAsFetchedRecords) {
  ProviderFixture fx(25);
  // The table's own structure: names in another case, one field the provider lacks.
  fx.table.FieldDefs().Add("id", TFieldType::ftInteger);
  fx.table.FieldDefs().Add("Name", TFieldType::ftString, 20);
  fx.table.FieldDefs().Add("Extra", TFieldType::ftString, 20);
  // Replaces the structure that would come from the provider. Without it the table would have the
  // provider's fields and names, and the matching by name would not be tested.
  fx.driver.OnBuildDataStruct = [&](TDataDriverOx*, TMTDataStructOx* st) { st->BuildStructFromFieldDefs(fx.table.FieldDefs()); };
  fx.table.Open();
  TRecordsListOx* list = fx.table.MemTableData()->RecordsList();
  // Opening may already read some records, so the later counts are stated relative to this number.
  const int before = list->Count();
  EXPECT_EQ(fx.table.FetchRecords(10), 10);
  EXPECT_EQ(list->Count(), before + 10);
  // -1 reads everything that is left. If opening had read 1 record, for example, 25 - 1 - 10 would
  // leave 14.
  EXPECT_EQ(fx.table.FetchRecords(-1), 25 - before - 10);
  EXPECT_TRUE(fx.driver.ProviderEOF());
  EXPECT_EQ(fx.table.FetchRecords(5), 0);
  ASSERT_EQ(list->Count(), 25);
  // Checks that no record is lost or read twice where one part ends and the next begins, that the
  // field unknown to the provider stays null, and that reading does not count as a change.
  for (int i = 0; i < 25; ++i) {
    TMemoryRecordOx* r = list->GetRec(i);
    EXPECT_EQ(r->Data()[0].AsInteger(), i + 1);
    EXPECT_EQ(r->Data()[1].AsString(), "n" + std::to_string(i + 1));
    EXPECT_TRUE(r->Data()[2].IsNull());
    EXPECT_EQ(r->UpdateStatus(), TUpdateStatus::usUnmodified);
  }
  EXPECT_FALSE(fx.table.HasCachedChanges());
}

TEST(DataDriverRead, AssignFieldValueTakesOverEachValue) {
  ProviderFixture fx(3);
  std::vector<int> fieldsSeen;
  // Once assigned, the handler does the storing itself. It has to call SetDataValue for the fields
  // it does not alter as well.
  fx.driver.OnAssignFieldValue = [&](TDataDriverOx*, TMemTableDataOx*, TDataSet* reader, TDataValueVersionOx version,
                                     int field, TMemoryRecordOx* rec) {
    fieldsSeen.push_back(field);
    TVariant v = reader->Fields()[field]->Value();
    if (field == 1) v = TVariant("<" + v.AsString() + ">");
    rec->SetDataValue(field, version, v);
  };
  fx.OpenAll();
  // One call for each field of each record: 3 records times 3 fields.
  EXPECT_EQ(fieldsSeen.size(), 9u);
  fx.table.Last();
  EXPECT_EQ(fx.table.FieldByName("NAME")->AsString(), "<n3>");
}

TEST(DataDriverRead, OnProduceDataReaderGivesTheReaderAndWhetherTheDriverFreesIt) {
  ProviderFixture fx(3);
  // A reader of its own, freed by the driver at its end; the provider is not read.
  struct Counted : TArrayDataSet {
    // Points to a counter outside the reader, so it can still be read after the reader has been
    // destroyed.
    int* freed;
    explicit Counted(int* f) : freed(f) {}
    ~Counted() override { ++*freed; }
  };
  int freed = 0, produced = 0;
  // The handler hands over a raw pointer, and freeOnEof decides who owns it. Set to true, the
  // driver must delete the reader, so the handler may not keep or free it.
  fx.driver.OnProduceDataReader = [&](TDataDriverOx* d, TDataSet*& reader, bool& freeOnEof) {
    EXPECT_EQ(d, &fx.driver);
    ++produced;
    auto* r = new Counted(&freed);
    r->FieldDefs().Add("ID", TFieldType::ftInteger);
    r->FieldDefs().Add("NAME", TFieldType::ftString, 20);
    for (int i = 7; i <= 8; ++i) r->AppendRow({TVariant(i), TVariant("r" + std::to_string(i))});
    r->Open();
    reader = r;
    freeOnEof = true;
  };
  fx.OpenAll();
  // The structure and the records come from the same reader. Asking the handler twice would create
  // a second one.
  EXPECT_EQ(produced, 1);
  // Checked while the table is still open, so the reader was freed on reaching its end and not by
  // a later Close.
  EXPECT_EQ(freed, 1) << "freed once read to its end";
  EXPECT_EQ(fx.table.RecordCount(), 2);
  EXPECT_EQ(fx.table.FieldCount(), 2) << "the structure came from that reader";
  fx.table.Last();
  EXPECT_EQ(fx.table.FieldByName("NAME")->AsString(), "r8");
  // A reader the handler keeps is left alone.
  TArrayDataSet kept;
  kept.FieldDefs().Add("ID", TFieldType::ftInteger);
  kept.FieldDefs().Add("NAME", TFieldType::ftString, 20);
  kept.AppendRow({TVariant(1), TVariant("k")});
  kept.Open();
  // This reader lives on the stack, so a driver that deleted it would corrupt memory. freeOnEof
  // has to be false.
  fx.driver.OnProduceDataReader = [&](TDataDriverOx*, TDataSet*& reader, bool& freeOnEof) {
    reader = &kept;
    freeOnEof = false;
  };
  // The table must be closed first, since a new reader is requested when it opens.
  fx.table.Close();
  fx.table.Open();
  EXPECT_EQ(fx.table.FieldByName("NAME")->AsString(), "k");
  EXPECT_TRUE(kept.Active());
  // The table outlives this reader, because the fixture was declared earlier. Closing here ends
  // its use of the reader before the reader is destroyed.
  fx.table.Close();
}

TEST(DataDriverRead, ProviderAsItsOwnConsumerIsRefused) {
  TMemTableOx table;
  TDataSetDriverOx driver;
  table.SetDataDriver(&driver);
  // The table already reads through this driver, so accepting it as the source would make the
  // table wait for its own records. The check below shows that the refused assignment leaves no
  // provider behind.
  EXPECT_EQ(ErrorOf([&] { driver.SetProviderDataSet(&table); }),
            "Circular of ProviderDataSet and TMemTableOx.DataDriver assigning is not allowed");
  EXPECT_EQ(driver.ProviderDataSet(), nullptr);
}

// Four modified records; the provider refuses the post of the failing ones (each once when
// `once`), through the real write-back path.
struct ActionCase {
  const char* Name;
  A Action;
  std::vector<int> Failing;
  bool Raises;
  // What ApplyUpdates returns. It is not looked at when Raises is set, because the call then
  // throws.
  int Written;
  std::vector<int> Pending;
  std::vector<int> Errors;
  std::vector<int> InProvider;  // IDs whose change reached the provider
};

TEST(DataDriverApply, UpdateErrorActions) {
  const std::vector<int> all{1, 2, 3, 4}, none{};
  // In the middle cases record 1 is written before record 2 is refused. Raise and abort both stop
  // there and leave 2, 3 and 4 pending, but abort returns 1 and keeps the error on the record.
  // Continue and skip go on to 3 and 4; continue gives up the change of record 2, so it is no
  // longer pending although it never reached the provider, while skip keeps it for a later pass.
  const ActionCase cases[] = {
      {"raise, middle", A::ueaBreakRaiseOx, {2}, true, 0, {2, 3, 4}, none, {1}},
      {"abort, middle", A::ueaBreakAbortOx, {2}, false, 1, {2, 3, 4}, {2}, {1}},
      {"continue, middle", A::ueaCountinueOx, {2}, false, 3, none, {2}, {1, 3, 4}},
      {"skip, middle", A::ueaCountinueSkip, {2}, false, 3, {2}, {2}, {1, 3, 4}},
      {"retry, middle", A::ueaRetryOx, {2}, false, 4, none, none, all},
      {"raise, every", A::ueaBreakRaiseOx, all, true, 0, all, none, none},
      {"abort, every", A::ueaBreakAbortOx, all, false, 0, all, {1}, none},
      {"continue, every", A::ueaCountinueOx, all, false, 0, none, all, none},
      {"skip, every", A::ueaCountinueSkip, all, false, 0, all, all, none},
      {"retry, every", A::ueaRetryOx, all, false, 4, none, none, all},
  };
  for (const ActionCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case starts with a new provider and table, so no pending change or error carries over
    // from the one before.
    ProviderFixture fx(4);
    fx.OpenAll();
    while (!fx.table.Eof()) {
      fx.table.Edit();
      fx.table.FieldByName("NAME")->SetAsString("new" + fx.table.FieldByName("ID")->AsString());
      fx.table.Post();
      fx.table.Next();
    }
    std::map<int, int> refusals;
    fx.provider.BeforePost = [&](TDataSet* ds) {
      const int id = ds->FieldByName("ID")->AsInteger();
      if (std::find(c.Failing.begin(), c.Failing.end(), id) == c.Failing.end()) return;
      // For the retry action each ID is refused just once, so the second attempt succeeds. In the
      // other cases a failing ID is refused whenever it is posted.
      if (c.Action == A::ueaRetryOx && refusals[id] > 0) return;
      ++refusals[id];
      throw EDatabaseError("locked " + std::to_string(id));
    };
    fx.driver.OnUpdateError = [&](TDataDriverOx*, TMemTableDataOx*, TMemoryRecordOx*, A& action) { action = c.Action; };
    if (c.Raises) {
      // The pass ends at the first refusal, so even when all four would fail the message names
      // only the first failing ID.
      EXPECT_EQ(ErrorOf([&] { fx.table.ApplyUpdates(); }), "locked " + std::to_string(c.Failing[0]));
    } else {
      EXPECT_EQ(fx.table.ApplyUpdates(), c.Written);
    }
    EXPECT_EQ(fx.Ids(true), c.Pending);
    EXPECT_EQ(fx.Ids(false), c.Errors);
    std::vector<int> reached;
    for (int id = 1; id <= 4; ++id)
      if (fx.ProviderName(id) == "new" + std::to_string(id)) reached.push_back(id);
    EXPECT_EQ(reached, c.InProvider);
    // The provider's refused edit was cancelled, not left open.
    EXPECT_EQ(fx.provider.State(), TDataSetState::dsBrowse);
    // The error belongs to a record, so the table has to stand on that record before its error can
    // be read.
    for (int id : c.Errors) {
      fx.table.Locate("ID", TVariant(id), {});
      ASSERT_NE(fx.table.UpdateError(), nullptr);
      EXPECT_EQ(fx.table.UpdateError()->Message(), "locked " + std::to_string(id));
    }
  }
}

TEST(DataDriverApply, RetryIsBoundedAndOtherErrorsPassThrough) {
  ProviderFixture fx(3);
  fx.OpenAll();
  // Leaves two pending changes, an edit of record 1 and a deletion of record 3. Only the edit runs
  // into BeforePost, so the deletion shows whether the pass went on after the failure.
  fx.table.Edit();
  fx.table.FieldByName("NAME")->SetAsString("x");
  fx.table.Post();
  fx.table.Last();
  fx.table.Delete();
  int asked = 0;
  fx.provider.BeforePost = [](TDataSet*) { throw EDatabaseError("always"); };
  fx.driver.OnUpdateError = [&](TDataDriverOx*, TMemTableDataOx*, TMemoryRecordOx*, A& action) {
    ++asked;
    action = A::ueaRetryOx;
  };
  EXPECT_EQ(ErrorOf([&] { fx.table.ApplyUpdates(); }), "always");
  // The handler is asked after the first attempt and again after each permitted retry, hence one
  // more than the limit. It still answers retry the last time, but the original error is raised
  // instead of looping forever.
  EXPECT_EQ(asked, TDataDriverOx::kMaxUpdateRetries + 1);
  EXPECT_EQ(fx.Ids(true), (std::vector<int>{1, 3}));
  EXPECT_EQ(fx.ProviderName(3), "n3");

  // A fault that is not a database error is not the update-error actions' business.
  fx.provider.BeforePost = [](TDataSet*) { throw EInvalidOperation("bug"); };
  asked = 0;
  EXPECT_THROW(fx.table.ApplyUpdates(), EInvalidOperation);
  // The handler still installed would ask for a retry, so a count of 0 proves it was not consulted
  // for this kind of exception.
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(fx.Ids(true), (std::vector<int>{1, 3}));
  EXPECT_EQ(fx.ProviderName(3), "n3");  // the pass stopped at the edit, before the delete
  fx.provider.BeforePost = nullptr;
  // The two failed passes lost nothing: with the obstacle gone, the same edit and deletion are
  // written and counted.
  EXPECT_EQ(fx.table.ApplyUpdates(), 2);
  EXPECT_EQ(fx.ProviderName(1), "x");
  EXPECT_EQ(fx.ProviderName(3), "(none)");
  EXPECT_TRUE(fx.Ids(true).empty());
  EXPECT_EQ(fx.table.MemTableData()->RecordsList()->DeltaList().size(), 0u);
}

TEST(DataDriverApply, AChangeWrittenAtOnceThatIsSkippedIsNotTakenAsWritten) {
  ProviderFixture fx(2, /*cached=*/false);
  fx.OpenAll();
  fx.provider.BeforePost = [](TDataSet*) { throw EDatabaseError("refused"); };
  // Skip and abort normally leave a change pending for a later pass. Without cached updates there
  // is no such pass, so both have to surface as an error from Post.
  for (A action : {A::ueaCountinueSkip, A::ueaBreakAbortOx}) {
    fx.driver.OnUpdateError = [&](TDataDriverOx*, TMemTableDataOx*, TMemoryRecordOx*, A& a) { a = action; };
    fx.table.First();
    fx.table.Edit();
    fx.table.FieldByName("NAME")->SetAsString("typed");
    EXPECT_EQ(ErrorOf([&] { fx.table.Post(); }), "refused");
    // The failed post leaves the typed value in the record under edit. Cancel brings back "n1",
    // which still agrees with the provider.
    fx.table.Cancel();
    EXPECT_EQ(fx.table.FieldByName("NAME")->AsString(), "n1");
    EXPECT_EQ(fx.ProviderName(1), "n1");
  }
}

TEST(DataDriverApply, DatasetWriteBackByOldKeyWithProviderValues) {
  ProviderFixture fx(5);
  // The provider fills an empty CITY itself, as a trigger would.
  fx.provider.BeforePost = [](TDataSet* ds) {
    if (ds->FieldByName("CITY")->IsNull()) ds->FieldByName("CITY")->SetAsString("default city");
  };
  fx.OpenAll();
  fx.provider.First();
  // Puts the provider on a row that none of the changes concern, so writing to whatever row is
  // current would damage row 4.
  fx.provider.MoveBy(3);  // the provider's own position: row 4
  fx.table.Locate("ID", TVariant(2), {});
  fx.table.Edit();
  // The provider still knows this record as 2. Looking for the new value 20 would find nothing, so
  // the search has to use the old key.
  fx.table.FieldByName("ID")->SetAsInteger(20);  // a key edit: found by the old key
  fx.table.FieldByName("NAME")->SetAsString("twenty");
  fx.table.Post();
  fx.table.Append();
  fx.table.FieldByName("ID")->SetAsInteger(6);
  fx.table.FieldByName("NAME")->SetAsString("six");
  fx.table.Post();
  // The default is added only when the provider posts. Until the changes are applied, the cached
  // record must show what the user entered.
  EXPECT_TRUE(fx.table.FieldByName("CITY")->IsNull());
  fx.table.Locate("ID", TVariant(5), {});
  fx.table.Delete();
  // One edit, one insertion and one deletion. The provider had 5 rows, gains one and loses one, so
  // it ends with 5 again.
  EXPECT_EQ(fx.table.ApplyUpdates(), 3);
  EXPECT_EQ(fx.ProviderName(2), "(none)");
  EXPECT_EQ(fx.ProviderName(20), "twenty");
  EXPECT_EQ(fx.ProviderName(5), "(none)");
  EXPECT_EQ(fx.provider.RecordCount(), 5);
  fx.table.Locate("ID", TVariant(6), {});
  // The value the provider filled in during its post has been read back into the table's record.
  EXPECT_EQ(fx.table.FieldByName("CITY")->AsString(), "default city");
}

TEST(DataDriverApply, ProviderPositionIsRestored) {
  ProviderFixture fx(5);
  fx.OpenAll();
  fx.provider.First();
  // The provider stands on ID 4 while the change concerns ID 1, so the write-back has to move the
  // cursor and then return it.
  fx.provider.MoveBy(3);
  fx.table.First();
  fx.table.Edit();
  fx.table.FieldByName("NAME")->SetAsString("a");
  fx.table.Post();
  fx.table.ApplyUpdates();
  EXPECT_EQ(fx.provider.FieldByName("ID")->AsInteger(), 4);
}

TEST(DataDriverApply, RecordMissingFromTheProviderIsAnErrorNotASilentSuccess) {
  ProviderFixture fx(3);
  fx.OpenAll();
  fx.table.Edit();
  fx.table.FieldByName("NAME")->SetAsString("mine");
  fx.table.Post();
  // Someone else removes the row meanwhile.
  ASSERT_TRUE(fx.provider.Locate("ID", TVariant(1), {}));
  // The table does not notice this: it still holds its own copy of the row together with the
  // pending edit.
  fx.provider.Delete();
  EXPECT_EQ(ErrorOf([&] { fx.table.ApplyUpdates(); }),
            "The record was not found in ProviderDataSet: it was changed or deleted there");
  // The change stays pending, so the user's input is not dropped along with the failed write.
  EXPECT_EQ(fx.Ids(true), std::vector<int>{1});
  fx.table.First();
  EXPECT_EQ(fx.table.FieldByName("NAME")->AsString(), "mine");
}

TEST(DataDriverRefresh, ByKeyFieldsWithItsErrors) {
  ProviderFixture fx(3);
  fx.OpenAll();
  ASSERT_TRUE(fx.provider.Locate("ID", TVariant(2), {}));
  fx.provider.Edit();
  // Changed on the provider's side only. The table keeps showing "n2" until the record is
  // refreshed.
  fx.provider.FieldByName("NAME")->SetAsString("fresh");
  fx.provider.Post();
  fx.table.Locate("ID", TVariant(2), {});
  fx.table.RefreshRecord();
  EXPECT_EQ(fx.table.FieldByName("NAME")->AsString(), "fresh");
  EXPECT_FALSE(fx.table.HasCachedChanges());

  // A modified record keeps the user's change; its old values become the provider's.
  fx.provider.Edit();
  fx.provider.FieldByName("CITY")->SetAsString("moved");
  fx.provider.Post();
  fx.table.Edit();
  fx.table.FieldByName("NAME")->SetAsString("typed");
  fx.table.Post();
  // Refreshing a record with a pending edit replaces only its old values. NAME keeps "typed",
  // while the old value of CITY, field index 2, becomes "moved".
  fx.table.RefreshRecord();
  EXPECT_EQ(fx.table.FieldByName("NAME")->AsString(), "typed");
  EXPECT_EQ(fx.table.Rec()->OldData()->at(2).AsString(), "moved");

  // With the row gone, the refresh cannot find key 2 and has to report it instead of leaving stale
  // values unmentioned.
  fx.provider.Delete();
  EXPECT_EQ(ErrorOf([&] { fx.table.RefreshRecord(); }), "Key is not found in ProviderDataSet");
  fx.driver.SetKeyFields("");
  EXPECT_EQ(ErrorOf([&] { fx.table.RefreshRecord(); }),
            "It is required to set DataDriver.KeyFields to refresh record values");
}

TEST(DataDriverMaster, ParametersFollowTheMasterUnlessBound) {
  TArrayDataSet master;
  master.FieldDefs().Add("ID", TFieldType::ftInteger);
  master.FieldDefs().Add("NAME", TFieldType::ftString, 10);
  master.AppendRow({TVariant(7), TVariant("seven")});
  master.AppendRow({TVariant(8), TVariant("eight")});
  master.Open();
  // The provider is a memory table with parameters: one the master has, one it lacks.
  TMemTableOx provider;
  provider.Params().CreateParam(TFieldType::ftInteger, "ID", TParamType::ptInput);
  provider.Params().CreateParam(TFieldType::ftString, "OTHER", TParamType::ptInput);
  TDataSetDriverOx driver;
  driver.SetProviderDataSet(&provider);
  TParam* id = provider.Params().ParamByName("ID");

  // Tells whether the master's current values differ from the parameters. ID is still unset, so it
  // answers true here, and false once the 7 has been copied and the master has not moved.
  EXPECT_TRUE(driver.RefreshReaderParamsFromCursor(&master));
  driver.SetReaderParamsFromCursor(&master);
  EXPECT_EQ(id->Value().AsInteger(), 7);
  // The master has no field of this name, so the parameter is passed over without an error.
  EXPECT_TRUE(provider.Params().ParamByName("OTHER")->IsNull());
  EXPECT_FALSE(driver.RefreshReaderParamsFromCursor(&master));
  master.Next();
  EXPECT_TRUE(driver.RefreshReaderParamsFromCursor(&master));
  driver.SetReaderParamsFromCursor(&master);
  EXPECT_EQ(id->Value().AsInteger(), 8);
  // A value the program binds itself stays.
  id->SetValue(TVariant(99));
  // Moving back to the first row makes the master offer 7, so a copy that ignored the program's
  // own value would be visible. The 99 has to stay.
  master.First();
  driver.SetReaderParamsFromCursor(&master);
  EXPECT_EQ(id->Value().AsInteger(), 99);
}

}  // namespace
}  // namespace ox::testing
