// The editing cycle: which buffer fields read in each state, posting and cancelling, where
// inserted records land, the order of link notifications and hooks, hook chaining, error
// events and the state errors.
#include <gtest/gtest.h>

#include "DataSetFixture.h"
#include "orvex/platform/core/Exception.h"

namespace ox::testing {
namespace {

using enum TDataEvent;

// Collects the ID of each visible record by walking the whole dataset. Controls are disabled
// during the walk and enabled only after the bookmark has put the cursor back, so links do not
// follow the moves. Call it in browse state: moving posts a modified record and drops an untouched
// insert.
std::vector<int> Ids(TDataSet& ds) {
  std::vector<int> out;
  TBookmark bm = ds.GetBookmark();
  ds.DisableControls();
  for (ds.First(); !ds.Eof(); ds.Next()) out.push_back(ds.FieldByName("ID")->AsInteger());
  ds.GotoBookmark(bm);
  ds.EnableControls();
  return out;
}

TEST(DataSetEditing, EditReadsTheEditedValueAndOldValueTheStoredOne) {
  TLinked t(3);
  t.DataSet->SetRecNo(2);
  TField* name = t.DataSet->FieldByName("Name");
  t.DataSet->Edit();
  EXPECT_EQ(t.DataSet->State(), TDataSetState::dsEdit);
  // From here the field has two values: AsString and NewValue read the edit buffer, while OldValue
  // and CurValue still read the stored "Name2". After Post both sides agree on "Edited".
  name->SetAsString("Edited");
  EXPECT_EQ(name->AsString(), "Edited");
  EXPECT_EQ(name->NewValue(), TVariant("Edited"));
  EXPECT_EQ(name->OldValue(), TVariant("Name2"));
  EXPECT_EQ(name->CurValue(), TVariant("Name2"));
  EXPECT_TRUE(t.DataSet->Modified());
  t.DataSet->Post();
  EXPECT_EQ(t.DataSet->State(), TDataSetState::dsBrowse);
  EXPECT_EQ(name->AsString(), "Edited");
  EXPECT_EQ(name->OldValue(), TVariant("Edited"));
  EXPECT_EQ(t.DataSet->RecNo(), 2);
}

TEST(DataSetEditing, CancelRestoresTheRecord) {
  // Record 3 starts with Amount 3 * 1.5 = 4.5 and Name "Name3", the values Cancel has to bring
  // back.
  TLinked t(3, 3);
  t.DataSet->SetRecNo(3);
  t.DataSet->Edit();
  t.DataSet->FieldByName("Amount")->SetAsFloat(99);
  t.DataSet->FieldByName("Name")->Clear();
  t.DataSet->Cancel();
  EXPECT_EQ(t.DataSet->FieldByName("Amount")->AsFloat(), 4.5);
  EXPECT_EQ(t.DataSet->FieldByName("Name")->AsString(), "Name3");
  EXPECT_EQ(t.DataSet->RecNo(), 3);
  t.DataSet->Cancel();  // nothing to cancel in browse
  EXPECT_EQ(t.DataSet->State(), TDataSetState::dsBrowse);
}

TEST(DataSetEditing, InsertGoesBeforeTheCurrentRecordAndAppendAtTheEnd) {
  TLinked t(4, 3);
  t.DataSet->SetRecNo(3);
  // The new record opens between 2 and 3. Until it is posted it has no place in the stored order,
  // hence RecNo -1 and an empty bookmark.
  t.DataSet->Insert();
  EXPECT_EQ(t.DataSet->RecNo(), -1);
  EXPECT_TRUE(t.DataSet->FieldByName("ID")->IsNull());
  EXPECT_TRUE(t.DataSet->GetBookmark().IsEmpty());
  t.DataSet->FieldByName("ID")->SetAsInteger(30);
  t.DataSet->Post();
  EXPECT_EQ(t.DataSet->RecNo(), 3);
  EXPECT_EQ(t.Id(), 30);
  EXPECT_EQ(Ids(*t.DataSet), std::vector<int>({1, 2, 30, 3, 4}));

  // Starting from the first record shows that Append ignores the cursor: the new record becomes
  // number 6, after the five already there.
  t.DataSet->SetRecNo(1);
  t.DataSet->Append();
  t.DataSet->FieldByName("ID")->SetAsInteger(50);
  t.DataSet->Post();
  EXPECT_EQ(t.DataSet->RecNo(), 6);
  EXPECT_EQ(Ids(*t.DataSet), std::vector<int>({1, 2, 30, 3, 4, 50}));
  // The link has three rows, so with the cursor on the last record it shows records 4 to 6.
  EXPECT_EQ(t.Link->Window("ID"), std::vector<TVariant>({TVariant(3), TVariant(4), TVariant(50)}));

  t.DataSet->SetRecNo(2);
  t.DataSet->Insert();
  t.DataSet->Cancel();  // nothing stored; the record that was current is current again
  EXPECT_EQ(t.Id(), 2);
  EXPECT_EQ(t.DataSet->RecordCount(), 6);
}

TEST(DataSetEditing, InsertIntoAnEmptyDatasetAndEditThereInserts) {
  auto ds = MakeNumbers(0);
  ds->Edit();  // nothing to edit: starts inserting
  EXPECT_EQ(ds->State(), TDataSetState::dsInsert);
  ds->FieldByName("ID")->SetAsInteger(7);
  ds->Post();
  EXPECT_EQ(ds->RecordCount(), 1);
  EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 7);
  EXPECT_FALSE(ds->IsEmpty());
}

TEST(DataSetEditing, DeleteLeavesTheNextRecordCurrentOrThePriorAtTheEnd) {
  TLinked t(4, 2);
  t.DataSet->SetRecNo(2);
  // Leaves 1, 3, 4 with the cursor on 3, the record that followed the deleted one. Deleting 4 at
  // the end then has no next record, so the cursor falls back to 3.
  t.DataSet->Delete();
  EXPECT_EQ(t.Id(), 3);
  t.DataSet->Last();
  t.DataSet->Delete();
  EXPECT_EQ(t.Id(), 3);
  EXPECT_EQ(Ids(*t.DataSet), std::vector<int>({1, 3}));
  // These two calls remove 3 and then 1. With the dataset empty, one more Delete has no record to
  // work on and throws.
  t.DataSet->Delete();
  t.DataSet->Delete();
  EXPECT_TRUE(t.DataSet->IsEmpty());
  EXPECT_THROW(t.DataSet->Delete(), EDatabaseError);
}

TEST(DataSetEditing, UpdateRecordReachesLinksBeforeBeforePost) {
  TLinked t(2);
  std::vector<String> log;
  // The link and the hooks write into the same log, which makes their relative order comparable.
  t.Link->SharedLog = &log;
  // Plays the part of a control that holds unsaved text and writes it to the field only when the
  // dataset asks for it.
  t.Link->OnUpdateData = [&] { t.DataSet->FieldByName("Name")->SetAsString("typed"); };
  t.DataSet->BeforePost = [&](TDataSet*) { log.push_back("BeforePost"); };
  t.DataSet->AfterPost = [&](TDataSet*) { log.push_back("AfterPost"); };
  t.DataSet->Edit();
  // Edit has already sent events of its own; clearing leaves only those caused by Post.
  log.clear();
  t.DataSet->Post();
  // Gives the index of the first entry equal to s, or log.size() when there is none. That is why
  // deUpdateRecord is first checked to be below the size.
  auto pos = [&](const String& s) { return std::find(log.begin(), log.end(), s) - log.begin(); };
  ASSERT_LT(pos("deUpdateRecord"), static_cast<long>(log.size()));
  EXPECT_LT(pos("deUpdateRecord"), pos("BeforePost"));
  EXPECT_LT(pos("BeforePost"), pos("AfterPost"));
  EXPECT_EQ(t.DataSet->FieldByName("Name")->AsString(), "typed");  // the flushed text was posted
  // The link's own write did not echo back to it as a record change.
  EXPECT_EQ(t.Link->UpdateDataCalls, 1);
}

TEST(DataSetEditing, HooksCanBeSavedChainedAndRestored) {
  TLinked t(3);
  int original = 0, consumer = 0;
  t.DataSet->AfterPost = [&](TDataSet*) { ++original; };
  TDataSetNotifyEvent saved = t.DataSet->AfterPost;
  // saved is captured by value, so the new handler keeps its own copy of the earlier one and the
  // chain does not lead back to itself. It is tested before the call because an event may have no
  // handler.
  t.DataSet->AfterPost = [&, saved](TDataSet* d) {
    ++consumer;
    if (saved) saved(d);
  };
  t.DataSet->Edit();
  t.DataSet->FieldByName("Name")->SetAsString("x");
  t.DataSet->Post();
  EXPECT_EQ(original, 1);
  EXPECT_EQ(consumer, 1);
  // With the first handler back in place, the second Post raises only original, giving 2 and 1.
  t.DataSet->AfterPost = saved;
  t.DataSet->Edit();
  t.DataSet->FieldByName("Name")->SetAsString("y");
  t.DataSet->Post();
  EXPECT_EQ(original, 2);
  EXPECT_EQ(consumer, 1);
}

TEST(DataSetEditing, HooksRunInTheClassicOrder) {
  TLinked t(3);
  std::vector<String> log;
  // Builds a handler that logs one name. The name is captured by value because the parameter is
  // gone when the handler runs; the log is shared by reference.
  auto hook = [&](const char* name) { return [&log, name](TDataSet*) { log.push_back(name); }; };
  t.DataSet->BeforeEdit = hook("BeforeEdit");
  t.DataSet->AfterEdit = hook("AfterEdit");
  t.DataSet->BeforeInsert = hook("BeforeInsert");
  t.DataSet->AfterInsert = hook("AfterInsert");
  t.DataSet->OnNewRecord = hook("OnNewRecord");
  t.DataSet->BeforeCancel = hook("BeforeCancel");
  t.DataSet->AfterCancel = hook("AfterCancel");
  t.DataSet->BeforeDelete = hook("BeforeDelete");
  t.DataSet->AfterDelete = hook("AfterDelete");
  t.DataSet->BeforeScroll = hook("BeforeScroll");
  t.DataSet->AfterScroll = hook("AfterScroll");
  t.DataSet->Edit();
  t.DataSet->Cancel();
  t.DataSet->Insert();
  t.DataSet->Cancel();
  t.DataSet->Delete();
  // Edit and its Cancel give four entries without a scroll pair, since the current record stays
  // the same. Insert gives five, with OnNewRecord inside the scroll pair and before AfterInsert.
  // Cancelling the insert and Delete give four each; in both, BeforeScroll comes ahead of the
  // After hook and AfterScroll follows it.
  EXPECT_EQ(log, std::vector<String>({"BeforeEdit", "AfterEdit", "BeforeCancel", "AfterCancel", "BeforeInsert",
                                      "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll", "BeforeCancel",
                                      "BeforeScroll", "AfterCancel", "AfterScroll", "BeforeDelete", "BeforeScroll",
                                      "AfterDelete", "AfterScroll"}));
}

TEST(DataSetEditing, LinksHearStateChangesAndFieldChanges) {
  TLinked t(3);
  t.DataSet->Edit();
  EXPECT_TRUE(t.Link->Editing());
  EXPECT_EQ(t.Link->EditingChanges, 1);
  TField* name = t.DataSet->FieldByName("Name");
  name->SetAsString("n");
  auto events = t.Link->Notifications();
  // Notifications leaves out deCheckBrowseMode, so only the events that report a change are
  // counted.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].Event, deUpdateState);
  EXPECT_EQ(events[1].Event, deRecordChange);
  EXPECT_EQ(events[2].Event, deFieldChange);
  // For deFieldChange the info value is the address of the changed field, which tells a link which
  // field to redraw.
  EXPECT_EQ(events[2].Info, reinterpret_cast<std::intptr_t>(name));
  t.DataSet->Post();
  EXPECT_FALSE(t.Link->Editing());
}

TEST(DataSetEditing, StateErrorsCarryTheirMessages) {
  auto ds = MakeNumbers(2);
  TField* name = ds->FieldByName("Name");
  // Runs f and returns the text of the database error it raises. The "no error" result makes a
  // call that wrongly succeeds fail the comparison with a readable message.
  auto message = [](auto&& f) {
    try {
      f();
    } catch (const EDatabaseError& e) {
      return String(e.what());
    }
    return String("no error");
  };
  EXPECT_EQ(message([&] { name->SetAsString("x"); }), "Dataset not in edit or insert mode");
  EXPECT_EQ(message([&] { ds->Post(); }), "Dataset not in edit or insert mode");
  EXPECT_EQ(message([&] { ds->UpdateRecord(); }), "Dataset not in edit or insert mode");
  name->SetReadOnly(true);
  // Edit mode is needed here; in browse state the mode error would be reported, not the one about
  // the field.
  ds->Edit();
  EXPECT_EQ(message([&] { name->SetAsString("x"); }), "Field 'Name' cannot be modified");
  ds->Cancel();
  name->SetReadOnly(false);
  ds->SetReadOnly(true);
  EXPECT_EQ(message([&] { ds->Edit(); }), "Cannot modify a read-only dataset");
  EXPECT_EQ(message([&] { ds->Append(); }), "Cannot modify a read-only dataset");
  // The read-only flag is removed before closing, so the remaining messages can only be about the
  // closed state.
  ds->SetReadOnly(false);
  ds->Close();
  EXPECT_EQ(message([&] { ds->Edit(); }), "Cannot perform this operation on a closed dataset");
  EXPECT_EQ(message([&] { ds->Next(); }), "Cannot perform this operation on a closed dataset");
  EXPECT_EQ(message([&] { ds->Delete(); }), "Cannot perform this operation on a closed dataset");
}

TEST(DataSetEditing, MovingPostsAModifiedRecordAndDropsAnUntouchedInsert) {
  TLinked t(3);
  t.DataSet->Edit();
  t.DataSet->FieldByName("Name")->SetAsString("kept");
  // Leaving a modified record posts it, as going back with Prior confirms.
  t.DataSet->Next();
  EXPECT_EQ(t.DataSet->State(), TDataSetState::dsBrowse);
  t.DataSet->Prior();
  EXPECT_EQ(t.DataSet->FieldByName("Name")->AsString(), "kept");
  // No field is set after Append, so First discards the new record and the count stays at 3.
  t.DataSet->Append();
  t.DataSet->First();
  EXPECT_EQ(t.DataSet->RecordCount(), 3);
}

TEST(DataSetEditing, RequiredFieldsAndDefaultExpressions) {
  auto ds = MakeNumbers(1);
  TField* id = ds->FieldByName("ID");
  TField* name = ds->FieldByName("Name");
  id->SetRequired(true);
  // The expression is a quoted literal in which a doubled quote stands for one quote, so the value
  // becomes: it's new.
  name->SetDefaultExpression("'it''s new'");
  ds->Append();
  EXPECT_EQ(name->AsString(), "it's new");
  // Filling in defaults does not count as a change by the user.
  EXPECT_FALSE(ds->Modified());
  try {
    ds->Post();
    FAIL() << "posted without a required value";
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Field 'ID' must have a value");
  }
  EXPECT_EQ(ds->State(), TDataSetState::dsInsert);  // nothing lost: the record can be completed
  id->SetAsInteger(2);
  ds->Post();
  EXPECT_EQ(ds->RecordCount(), 2);
  EXPECT_EQ(ds->FieldByName("Name")->AsString(), "it's new");
}

TEST(DataSetEditing, PostErrorEventDecidesBetweenFailAbortAndRetry) {
  auto ds = MakeNumbers(1);
  ds->FieldByName("ID")->SetRequired(true);
  int calls = 0;
  // The handler decides through the action reference. On the first call it supplies the required
  // ID and asks for a retry, so that Post succeeds after one call. On the second it leaves ID
  // empty and aborts.
  ds->OnPostError = [&](TDataSet* d, EDatabaseError&, TDataAction& action) {
    ++calls;
    if (calls == 1) {
      d->FieldByName("ID")->SetAsInteger(5);  // mend the record and try again
      action = TDataAction::daRetry;
    } else {
      action = TDataAction::daAbort;
    }
  };
  ds->Append();
  ds->Post();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(ds->RecordCount(), 2);
  ds->Append();
  // The abort reaches the caller as EAbort, and the unfinished record stays in insert state.
  EXPECT_THROW(ds->Post(), EAbort);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(ds->State(), TDataSetState::dsInsert);
}

TEST(DataSetEditing, InsertRecordAndClearFields) {
  auto ds = MakeNumbers(2);
  // Adds and posts a record in one call. Values are given in field order: ID, Name, Amount.
  ds->AppendRecord({TVariant(3), TVariant("three"), TVariant::Null()});
  EXPECT_EQ(ds->RecordCount(), 3);
  EXPECT_EQ(ds->FieldByName("Name")->AsString(), "three");
  EXPECT_TRUE(ds->FieldByName("Amount")->IsNull());
  ds->Edit();
  // Empties all three columns of the record being edited. ID is not marked as required in this
  // test, so Post accepts the nulls; back in browse state the same call throws.
  ds->ClearFields();
  EXPECT_TRUE(ds->FieldByName("ID")->IsNull());
  ds->Post();
  EXPECT_TRUE(ds->FieldByName("Name")->IsNull());
  EXPECT_THROW(ds->ClearFields(), EDatabaseError);
}

}  // namespace
}  // namespace ox::testing
