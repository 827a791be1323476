// The driver contract the table calls: the update-error actions of a write-back pass, and the
// table's moves, status filter, new detail records and restructuring while open.
#include <gtest/gtest.h>

#include "MemTableTestKit.h"

namespace ox::testing {
namespace {

// Each case gets a fresh driver and table, three cached edits and one ApplyUpdates call in which
// the record with ID 2 fails. Record 1 is written before it in every case; the action decides what
// becomes of 2 and whether 3 is still tried. With ueaBreakAbortOx, for example, one record is
// written, 2 and 3 stay pending, and 2 keeps its error.
TEST(MemTableDriver, UpdateErrorActions) {
  struct Case {
    TUpdateErrorActionOx Action;
    bool Raises;
    // What ApplyUpdates returns; not compared when Raises is set, since a throw leaves no result.
    int Written;
    int PendingAfter;  // changes left in the log
    int Errors;        // records that keep an UpdateError
  };
  // Three modified records; the second one fails once (ueaRetryOx then succeeds).
  const Case cases[] = {
      {TUpdateErrorActionOx::ueaBreakRaiseOx, true, 1, 2, 0},
      {TUpdateErrorActionOx::ueaBreakAbortOx, false, 1, 2, 1},
      {TUpdateErrorActionOx::ueaCountinueOx, false, 2, 0, 1},
      {TUpdateErrorActionOx::ueaCountinueSkip, false, 2, 1, 1},
      {TUpdateErrorActionOx::ueaRetryOx, false, 3, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Action));
    TCountingDriver driver(3);
    TMemTableOx t;
    t.SetDataDriver(&driver);
    t.SetFetchAllOnOpen(true);
    // Without cached updates each Post would go to the driver at once, and ApplyUpdates would have
    // nothing left to write.
    t.SetCachedUpdates(true);
    t.Open();
    while (!t.Eof()) {
      t.Edit();
      t.FieldByName("Name")->SetAsString("changed");
      t.Post();
      t.Next();
    }
    bool failedOnce = false;
    driver.OnUpdateRecord = [&](TDataDriverOx*, TMemTableDataOx*, TMemoryRecordOx* rec) {
      // Record 2 fails on each attempt, except under ueaRetryOx, where failedOnce lets the second
      // attempt through so that the retry can end.
      if (rec->Data()[0].AsInteger() == 2 && (!failedOnce || c.Action != TUpdateErrorActionOx::ueaRetryOx)) {
        failedOnce = true;
        throw EDatabaseError("locked");
      }
    };
    driver.OnUpdateError = [&](TDataDriverOx*, TMemTableDataOx*, TMemoryRecordOx*, TUpdateErrorActionOx& action) {
      action = c.Action;
    };
    int written = -1;
    if (c.Raises) {
      EXPECT_THROW(t.ApplyUpdates(), EDatabaseError);
    } else {
      written = t.ApplyUpdates();
      EXPECT_EQ(written, c.Written);
    }
    // Counted over the store by each record's own status and error, because the two can differ:
    // after ueaCountinueOx record 2 is no longer pending but still keeps its error.
    TRecordsListOx* list = t.MemTableData()->RecordsList();
    int pending = 0, errors = 0;
    for (int i = 0; i < list->Count(); ++i) {
      pending += list->GetRec(i)->UpdateStatus() != TUpdateStatus::usUnmodified;
      errors += list->GetRec(i)->UpdateError() != nullptr;
    }
    EXPECT_EQ(pending, c.PendingAfter);
    EXPECT_EQ(errors, c.Errors);
  }
}

TEST(MemTableDriver, EmptyReaderLeavesTheTableEmpty) {
  TCountingDriver driver(0);
  TMemTableOx t;
  t.SetDataDriver(&driver);
  t.Open();
  EXPECT_TRUE(t.IsEmpty());
  EXPECT_TRUE(driver.ProviderEOF());
  // Everything was read, so appending is allowed; the base driver cannot write it back itself.
  EXPECT_THROW(t.AppendRecord({TVariant(1), TVariant("x"), TVariant(0)}), EInvalidOperation);
  // The refused append is still open as an unsaved record; dropping it here lets the next append
  // end with one record in the table.
  t.Cancel();
  int writes = 0;
  // With a handler to do the writing the same append succeeds. Updates are not cached, so the post
  // calls it once, immediately, and leaves nothing in the change log.
  driver.OnUpdateRecord = [&](TDataDriverOx*, TMemTableDataOx*, TMemoryRecordOx*) { ++writes; };
  t.AppendRecord({TVariant(1), TVariant("x"), TVariant(0)});
  EXPECT_EQ(t.RecordCount(), 1);
  EXPECT_EQ(writes, 1);
  EXPECT_FALSE(t.HasCachedChanges());
}

TEST(MemTableMisc, MoveGotoAndStatusFilter) {
  auto t = MakeTable({{"ID", TFieldType::ftInteger}}, {{TVariant(1)}, {TVariant(2)}, {TVariant(3)}, {TVariant(4)}});
  t->Next();  // 2
  // Both positions count from 0, and the target is the place in the finished order: record 1 goes
  // from index 0 to index 3, the end.
  EXPECT_TRUE(t->MoveRecord(0, 3));
  EXPECT_EQ(Column(*t, "ID"), "2,3,4,1");
  EXPECT_EQ(t->FieldByName("ID")->AsInteger(), 2);  // the cursor stays on its record
  TMemoryRecordOx* four = t->MemTableData()->RecordsList()->GetRec(2);
  EXPECT_TRUE(t->GotoRec(four));
  EXPECT_EQ(t->RecNo(), 3);
  // Cached updates keep the deleted record in the store with status usDeleted, where a status
  // filter can still show it.
  t->SetCachedUpdates(true);
  t->Delete();
  t->SetStatusFilter({TUpdateStatus::usDeleted});
  EXPECT_EQ(Column(*t, "ID"), "4");
  // Index 0 of the store is record 2, which is unmodified and so outside a view of deleted
  // records; GotoRec then returns false.
  EXPECT_FALSE(t->GotoRec(t->MemTableData()->RecordsList()->GetRec(0)));
  t->SetStatusFilter({TUpdateStatus::usUnmodified, TUpdateStatus::usModified, TUpdateStatus::usInserted});
  EXPECT_EQ(Column(*t, "ID"), "2,3,1");
}

TEST(MemTableMisc, NewDetailRecordTakesMasterKey) {
  auto master = MakeTable({{"ID", TFieldType::ftInteger}}, {{TVariant(7)}, {TVariant(8)}});
  TDataSource source;
  source.SetDataSet(master.get());
  auto detail = MakeTable({{"ID", TFieldType::ftInteger}, {"MasterID", TFieldType::ftInteger}});
  detail->SetMasterSource(&source);
  detail->SetMasterFields("ID");
  detail->SetDetailFields("MasterID");
  // The master has to stand on 8 before the Append, because the new record takes the key that is
  // current at that moment.
  master->Next();
  detail->Append();
  EXPECT_EQ(detail->FieldByName("MasterID")->AsInteger(), 8);
  detail->FieldByName("ID")->SetAsInteger(1);
  detail->Post();
  EXPECT_EQ(detail->RecordCount(), 1);
  // The new detail belongs to 8, so going back to 7 empties the detail's view.
  master->First();
  EXPECT_EQ(detail->RecordCount(), 0);
}

TEST(MemTableMisc, RestructureWhileOpenReopens) {
  auto t = MakeTable({{"ID", TFieldType::ftInteger}}, {{TVariant(1)}, {TVariant(2)}});
  // New fields go into the structure handed out here, and CommitRestruct puts it into effect. The
  // old records are kept, with null in the added field.
  TMTDataStructOx* st = t->MemTableData()->BeginRestruct();
  st->BuildDataFieldForDef("Extra", TFieldType::ftString, 0, 5);
  t->MemTableData()->CommitRestruct();
  ASSERT_TRUE(t->Active());
  EXPECT_EQ(t->FieldCount(), 2);
  EXPECT_EQ(Column(*t, "ID"), "1,2");
  EXPECT_TRUE(t->FieldByName("Extra")->IsNull());
}

}  // namespace
}  // namespace ox::testing

namespace ox::testing {
namespace {

TEST(MemTableMisc, MoveRecordsKeepsTheirOrder) {
  auto t = MakeTable({{"ID", TFieldType::ftInteger}},
                     {{TVariant(1)}, {TVariant(2)}, {TVariant(3)}, {TVariant(4)}, {TVariant(5)}});
  std::vector<TBookmark> marks;
  t->SetRecNo(4);
  marks.push_back(t->GetBookmark());
  t->SetRecNo(5);
  marks.push_back(t->GetBookmark());
  EXPECT_TRUE(t->MoveRecords(marks, 1, true, -1));
  EXPECT_EQ(Column(*t, "ID"), "1,2,3,4,5");  // checking only moves nothing
  // The target counts from 1, unlike MoveRecord's: the block 4, 5 now starts at record number 2
  // and pushes 2 and 3 behind it.
  EXPECT_TRUE(t->MoveRecords(marks, 2, false, -1));
  EXPECT_EQ(Column(*t, "ID"), "1,4,5,2,3");
  // The bookmarks follow their records, from rows 4 and 5 to rows 2 and 3.
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(t->BookmarkToRecNo(marks[0]), 2);
  EXPECT_EQ(t->BookmarkToRecNo(marks[1]), 3);
}

TEST(MemTableMisc, RefreshRecordTakesTheDriversValues) {
  TCountingDriver driver(3);
  TMemTableOx t;
  t.SetDataDriver(&driver);
  t.SetFetchAllOnOpen(true);
  t.Open();
  // EditForRefresh and Post enclose the change, so value 1, the Name, arrives as data from the
  // driver and the record stays usUnmodified instead of becoming an edit to write back.
  driver.OnRefreshRecord = [](TDataDriverOx*, TMemTableDataOx*, TMemoryRecordOx* rec) {
    rec->EditForRefresh();
    rec->SetDataValue(1, TDataValueVersionOx::dvvValueOx, TVariant("fresh"));
    rec->Post();
  };
  t.Next();
  t.RefreshRecord();
  EXPECT_EQ(t.FieldByName("Name")->AsString(), "fresh");
  EXPECT_EQ(t.UpdateStatus(), TUpdateStatus::usUnmodified);
  // A driver whose reader takes no parameters gives none.
  t.Params().CreateParam(TFieldType::ftInteger, "old", TParamType::ptInput);
  t.FetchParams();
  EXPECT_EQ(t.Params().Count(), 0);
}

}  // namespace
}  // namespace ox::testing
