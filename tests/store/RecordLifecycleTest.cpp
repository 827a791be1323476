// Focus: the life of records in a store. The change log under cached updates (edit, insert,
// delete, merge, cancel, revert) as a table of scripts, value versions, the notify order, the
// immediate write-back through the shadow store (and its failures), auto-increment and
// calculated fields.
#include <gtest/gtest.h>

#include <algorithm>

#include "StoreTestKit.h"
#include "orvex/data/MemTableDataShadowOx.h"
#include "orvex/platform/core/Exception.h"

namespace ox {
namespace {

using namespace ox::testing;
using enum TUpdateStatus;
using V = TDataValueVersionOx;

// Three fetched records (ID 0..2, Name a0..a2) under cached updates.
class TLogFixture : public TStoreFixture {
 public:
  // The rows come in through Fetch and cached updates go on last, so every script starts with
  // three unmodified records and an empty change log. Name is field 1, the column number the
  // scripts pass to Edit.
  TLogFixture() {
    Int("ID");
    Str("Name");
    for (int i = 0; i < 3; ++i) Fetch({TVariant(i), TVariant("a" + std::to_string(i))});
    List().SetCachedUpdates(true);
  }
};

// Names, Status and OldNames run in parallel, one entry per record still in the list when the
// script ends. A fetched record deleted under cached updates stays in the list until a merge, so
// it needs its entries too.
struct LogCase {
  const char* Name;
  std::function<void(TLogFixture&)> Steps;
  std::vector<String> Names;          // Name of every record, in list order
  std::vector<TUpdateStatus> Status;  // of every record
  std::vector<String> OldNames;       // OldData's Name per record, "-" without OldData
  int Logged;                         // non-empty change-log slots
};

// Reads field 1, so it fits only stores whose second field is the text to compare. A record
// without OldData ("-") is kept apart from one whose old value is null ("null").
String OldName(const TMemoryRecordOx* r) {
  if (!r->OldData()) return "-";
  const TVariant& v = (*r->OldData())[1];
  return v.IsNull() ? "null" : v.AsString();
}

const LogCase kLogCases[] = {
    {"EditTwiceKeepsFirstOldData",
     [](TLogFixture& fx) {
       // OldData is taken at the first edit and the second leaves it alone: a0 to b to c still
       // gives a0 as the old value, in one log slot.
       fx.Edit(0, 1, "b");
       fx.Edit(0, 1, "c");
     },
     {"c", "a1", "a2"}, {usModified, usUnmodified, usUnmodified}, {"a0", "-", "-"}, 1},
    {"InsertThenEditStaysInserted",
     [](TLogFixture& fx) {
       // The new record lands at index 3 behind the three fetched ones. Editing it makes no
       // OldData and does not turn usInserted into usModified, because there is no earlier stored
       // state to compare with.
       fx.Add({TVariant(3), TVariant("new")});
       fx.Edit(3, 1, "newer");
     },
     {"a0", "a1", "a2", "newer"}, {usUnmodified, usUnmodified, usUnmodified, usInserted}, {"-", "-", "-", "-"}, 1},
    {"DeleteInsertedLeavesNoTrace",
     [](TLogFixture& fx) {
       // An insert that is deleted before any merge cancels out: the record leaves the list at
       // once instead of being marked usDeleted, and its log slot no longer counts.
       fx.Add({TVariant(3), TVariant("new")});
       fx.List().DeleteRecord(3);
     },
     {"a0", "a1", "a2"}, {usUnmodified, usUnmodified, usUnmodified}, {"-", "-", "-"}, 0},
    {"DeleteModifiedKeepsOriginalValues",
     [](TLogFixture& fx) {
       // Deleting drops the pending edit: the record shows a1 again, not x, and OldData holds a1
       // as well. The edit and the deletion share one slot.
       fx.Edit(1, 1, "x");
       fx.List().DeleteRecord(1);
     },
     {"a0", "a1", "a2"}, {usUnmodified, usDeleted, usUnmodified}, {"-", "a1", "-"}, 1},
    {"RevertOfDeletedModifiedRestoresOriginal",
     [](TLogFixture& fx) {
       // The revert undoes the deletion and the edit in one step, so the record does not come back
       // as modified with x.
       fx.Edit(1, 1, "x");
       fx.List().DeleteRecord(1);
       fx.List().RevertRecord(1);
     },
     {"a0", "a1", "a2"}, {usUnmodified, usUnmodified, usUnmodified}, {"-", "-", "-"}, 0},
    {"RevertOfEachStatus",
     [](TLogFixture& fx) {
       // Reverting means something different for each status: the inserted record 3 leaves the
       // list, the deleted record 2 is unmarked, the modified record 0 gets a0 back. Record 3 is
       // last, so its removal shifts no index used after it.
       fx.Edit(0, 1, "x");
       fx.List().DeleteRecord(2);
       fx.Add({TVariant(3), TVariant("new")});
       fx.List().RevertRecord(3);
       fx.List().RevertRecord(2);
       fx.List().RevertRecord(0);
     },
     {"a0", "a1", "a2"}, {usUnmodified, usUnmodified, usUnmodified}, {"-", "-", "-"}, 0},
    {"CancelOfMixedLog",
     [](TLogFixture& fx) {
       // Before the cancel the list holds five records: the empty insert at 0, then y, a1 marked
       // as deleted, a2 and new. Cancelling removes both inserts, so the fetched records must also
       // be renumbered from 0.
       fx.Edit(0, 1, "x");
       fx.Edit(0, 1, "y");
       fx.Add({TVariant(3), TVariant("new")});
       fx.List().DeleteRecord(1);
       fx.List().InsertRecord(0, fx.List().NewRecord());
       fx.List().CancelUpdates();
     },
     {"a0", "a1", "a2"}, {usUnmodified, usUnmodified, usUnmodified}, {"-", "-", "-"}, 0},
    {"MergeOfMixedLog",
     [](TLogFixture& fx) {
       // Merging makes the current state the stored one: x stays and loses its old value, a1
       // really leaves the list, and the insert moves from index 3 to 2 as an unmodified record.
       fx.Edit(0, 1, "x");
       fx.Add({TVariant(3), TVariant("new")});
       fx.List().DeleteRecord(1);
       fx.List().MergeChangeLog();
     },
     {"x", "a2", "new"}, {usUnmodified, usUnmodified, usUnmodified}, {"-", "-", "-"}, 0},
};

class ChangeLog : public ::testing::TestWithParam<LogCase> {};

TEST_P(ChangeLog, EndsInExpectedState) {
  const LogCase& c = GetParam();
  TLogFixture fx;
  c.Steps(fx);
  TRecordsListOx& list = fx.List();
  // This has to be an ASSERT: it proves that the list is as long as the expected vectors, which
  // the loop below indexes by record position without a check.
  ASSERT_EQ(fx.Column(1), c.Names);
  for (int i = 0; i < list.Count(); ++i) {
    const TMemoryRecordOx* r = list.GetRec(i);
    EXPECT_EQ(r->Index(), i);
    EXPECT_EQ(r->UpdateStatus(), c.Status[static_cast<std::size_t>(i)]) << "record " << i;
    EXPECT_EQ(OldName(r), c.OldNames[static_cast<std::size_t>(i)]) << "record " << i;
    // UpdateIndex is the record's place in the change log, with -1 for none. A record has a place
    // exactly when its status is not usUnmodified.
    EXPECT_EQ(r->UpdateIndex() != -1, r->UpdateStatus() != usUnmodified) << "record " << i;
  }
  EXPECT_EQ(LoggedCount(list), c.Logged);
  EXPECT_EQ(list.HasCachedChanges(), c.Logged > 0);
}

// The case name becomes part of the test name, so GoogleTest needs it unique and made of letters
// and digits only.
INSTANTIATE_TEST_SUITE_P(Store, ChangeLog, ::testing::ValuesIn(kLogCases),
                         [](const auto& info) { return String(info.param.Name); });

// One deleted record merges through the single-record path (deletion events); several through
// the bulk path (one list change). Both end with the same list, numbered from 0.
TEST(ChangeLogMerge, OneAndSeveralDeletedGiveTheSameList) {
  std::vector<std::vector<String>> events;
  std::vector<std::vector<String>> ids;
  for (int deletions : {1, 3}) {
    TStoreFixture fx;
    fx.Int("ID");
    for (int i = 0; i < 6; ++i) fx.Fetch({TVariant(i)});
    fx.List().SetCachedUpdates(true);
    // Deleting 1 (and 3, 5) leaves 0 2 4 (plus 3 5 for the single case).
    fx.List().DeleteRecord(1);
    // A deletion under cached updates only marks the record, so nothing shifts: after deleting 1,
    // the indexes 3 and 5 still mean the records with ID 3 and 5.
    if (deletions == 3) {
      fx.List().DeleteRecord(3);
      fx.List().DeleteRecord(5);
    }
    // The log is attached after the deletions, so it holds only what the merge sends and not the
    // marking events.
    TEventLog log(fx.store.get());
    fx.List().MergeChangeLog();
    events.push_back(log.Events);
    ids.push_back(fx.Column(0));
    for (int i = 0; i < fx.List().Count(); ++i) EXPECT_EQ(fx.List().GetRec(i)->Index(), i);
    EXPECT_FALSE(fx.List().HasCachedChanges());
  }
  EXPECT_EQ(ids[0], (std::vector<String>{"0", "2", "3", "4", "5"}));
  EXPECT_EQ(ids[1], (std::vector<String>{"0", "2", "4"}));
  EXPECT_EQ(events[0], (std::vector<String>{"Deleting 1", "Deleted 1"}));
  EXPECT_EQ(events[1], (std::vector<String>{"ListChanged -1"}));
}

TEST(ChangeLogMerge, CancelSendsOneListChange) {
  TLogFixture fx;
  fx.Edit(0, 1, "x");
  fx.List().DeleteRecord(2);
  // Attached after the edit and the deletion, so the one event seen covers the restoring of both
  // records.
  TEventLog log(fx.store.get());
  fx.List().CancelUpdates();
  EXPECT_EQ(log.Events, (std::vector<String>{"ListChanged -1"}));
}

// A refresh brings newer server values. The unmodified record 1 takes them as its own, while the
// modified record 0 keeps the user's "mine" and takes "server" as its old value, so the pending
// edit is not lost.
TEST(ChangeLogMerge, RefreshGoesToOldDataOfModifiedRecords) {
  TLogFixture fx;
  TMemoryRecordOx* source = fx.List().NewRecord();
  source->SetDataValue(1, V::dvvValueOx, "server");
  fx.Edit(0, 1, "mine");
  fx.List().RefreshRecord(0, *source);
  fx.List().RefreshRecord(1, *source);
  EXPECT_EQ(fx.Column(1), (std::vector<String>{"mine", "server", "a2"}));
  EXPECT_EQ(OldName(fx.List().GetRec(0)), "server");
  source->Cancel();
}

// ---------------------------------------------------------------------------------------------

TEST(RecordVersions, EachVersionReadsItsValues) {
  TLogFixture fx;
  fx.Edit(0, 1, "b");  // OldData a0
  TMemoryRecordOx* r = fx.List().GetRec(0);
  // Three states now exist side by side: a0 from before the first change, b as posted, and c as
  // typed but not yet posted. Cancel below drops only c.
  r->Edit();
  r->SetDataValue(1, V::dvvValueOx, "c");
  // While editing: the current values are the new ones, the edit copy ("cur") the posted ones.
  const std::pair<V, const char*> expected[] = {
      {V::dvvValueOx, "c"},     {V::dvvEditValueOx, "c"}, {V::dvvOldValueOx, "a0"},
      {V::dvvCurValueOx, "b"}, {V::dvvOldestValue, "a0"}, {V::dvvRefreshValue, "a0"},
  };
  for (const auto& [version, text] : expected) EXPECT_EQ(r->GetDataValue(1, version).AsString(), text);
  r->Cancel();
  EXPECT_EQ(r->GetDataValue(1, V::dvvValueOx).AsString(), "b");
  EXPECT_EQ(r->GetDataValues("ID;Name", V::dvvValueOx), TVariant::FromArray({TVariant(0), TVariant("b")}));
  // Writing the old version goes through the same conversion as writing the current one: the text
  // "7" must end up as an integer in ID. The array is matched to the field names by position.
  r->SetDataValues("ID;Name", V::dvvOldValueOx, TVariant::FromArray({TVariant("7"), TVariant("z")}));
  EXPECT_EQ(r->GetDataValue(0, V::dvvOldValueOx).VarType(), TVarType::varInteger);
  EXPECT_EQ(r->GetDataValue(1, V::dvvOldValueOx).AsString(), "z");
}

// The field decides the stored kind, not the value passed in: text becomes an integer, bytes
// become text in a string field, and text becomes bytes in a blob field. Only the variant field
// keeps the kind it is given.
TEST(RecordVersions, StoringConvertsToTheFieldKind) {
  TStoreFixture fx;
  fx.Int("I");
  fx.Str("S");
  auto* blob = fx.Struct().CreateField<TMTBlobDataFieldOx>();
  auto* any = fx.Struct().CreateField<TMTVariantDataFieldOx>();
  TMemoryRecordOx* r = fx.List().NewRecord();
  EXPECT_TRUE(r->GetDataValue(0, V::dvvValueOx).IsNull());  // a new record is all null
  r->SetDataValue(0, V::dvvValueOx, "42");
  r->SetDataValue(1, V::dvvValueOx, TVariant::FromBytes({'h', 'i'}));
  r->SetDataValue(2, V::dvvValueOx, "raw");
  r->SetDataValue(3, V::dvvValueOx, TVariant(2.5));
  EXPECT_EQ(r->GetDataValue(0, V::dvvValueOx).VarType(), TVarType::varInteger);
  EXPECT_EQ(r->GetDataValue(1, V::dvvValueOx), TVariant::FromAnsiString("hi"));
  EXPECT_EQ(r->GetDataValue(1, V::dvvValueOx).VarType(), TVarType::varString);
  EXPECT_EQ(r->GetDataValue(2, V::dvvValueOx).VarType(), TVarType::varBytes);
  EXPECT_EQ(r->GetDataValue(3, V::dvvValueOx).VarType(), TVarType::varDouble);
  EXPECT_THROW(r->SetDataValue(0, V::dvvValueOx, "abc"), EConvertError);
  EXPECT_EQ(r->GetDataValue(0, V::dvvValueOx).AsInteger(), 42);  // a failed store changes nothing
  // An empty variant is stored as empty and not turned into null, even in an integer field. A new
  // record, by contrast, starts out null.
  r->SetDataValue(0, V::dvvValueOx, TVariant());
  EXPECT_TRUE(r->GetDataValue(0, V::dvvValueOx).IsEmpty());
  (void)blob;
  (void)any;
  r->Cancel();
}

// Records fetched from their values at once (rows read in bulk) are what a fetched record
// with the same values set one by one is: kinds, status, notifications, indexes; a row that
// does not fit attaches nothing.
TEST(RecordVersions, FetchingValuesAtOnceMatchesFetchingARecord) {
  auto make = [](TStoreFixture& fx) {
    fx.Int("I");
    fx.Str("S");
    fx.Int("L", TFieldType::ftLargeint);
    fx.Struct().CreateField<TMTVariantDataFieldOx>();
  };
  // The first store is the reference, filled value by value through a record; the second gets the
  // same rows through FetchValues. Both must have the same structure for the comparison by field
  // position.
  TStoreFixture one, bulk;
  make(one);
  make(bulk);
  bulk.List().SetCachedUpdates(true);  // fetched rows are never logged
  one.List().SetCachedUpdates(true);
  TMTIndexOx* unique = bulk.List().Indexes()->Add();
  unique->SetFields("I");
  unique->SetUnical(true);
  unique->SetActive(true);
  TEventLog log(bulk.store.get());
  // The values are deliberately not of the fields' own kinds: text and a 64-bit number for the
  // integer field, a small integer for the 64-bit one, and also a null and an empty value.
  const std::vector<std::vector<TVariant>> rows = {
      {TVariant("7"), TVariant::FromUString("seven"), TVariant(7), TVariant(1.5)},
      {TVariant(static_cast<long long>(8)), TVariant::Null(), TVariant(), TVariant("x")}};
  for (const auto& row : rows) {
    TMemoryRecordOx* r = one.List().NewRecord();
    for (std::size_t i = 0; i < row.size(); ++i) r->SetDataValue(static_cast<int>(i), V::dvvValueOx, row[i]);
    one.List().FetchRecord(r);
    TMemoryRecordOx* b = bulk.List().FetchValues(TRecDataValues(row.begin(), row.end()));
    EXPECT_EQ(b->Index(), bulk.List().Count() - 1);
    EXPECT_EQ(b->UpdateStatus(), TUpdateStatus::usUnmodified);
    EXPECT_EQ(b->EditState(), TRecordEditStateOx::resBrowseOx);
    for (std::size_t i = 0; i < row.size(); ++i) {
      // The comparison is with what the reference record stored, not with the row itself, since
      // storing converts: "7" went in as text but is held as an integer.
      const TVariant& want = r->Data()[i];
      EXPECT_EQ(b->Data()[i].VarType(), want.VarType()) << i;
      // The second half accepts two empty values whatever VarSameValue answers for them; the
      // second row has one in field L.
      EXPECT_TRUE(VarSameValue(b->Data()[i], want) || (want.IsEmpty() && b->Data()[i].IsEmpty())) << i;
    }
  }
  EXPECT_EQ(log.Events, (std::vector<String>{"Adding 0", "Added 0", "Adding 1", "Added 1"}));
  EXPECT_EQ(LoggedCount(bulk.List()), 0);
  EXPECT_NE(bulk.List().GetRec(0)->HashCode(), bulk.List().GetRec(1)->HashCode());

  // Refused: a value that does not convert, a row of the wrong width, a key the index has.
  EXPECT_THROW(bulk.List().FetchValues({TVariant("abc"), TVariant(), TVariant(), TVariant()}), EConvertError);
  // One value for four fields: a row of the wrong width is refused as a whole, not filled up with
  // nulls.
  EXPECT_EQ(ErrorOf([&] { bulk.List().FetchValues({TVariant(9)}); }),
            "The record does not fit the structure of its RecordsList.");
  // Key 7 is already held by record 0, whose "7" was converted on the way in. The failed row must
  // leave neither a record nor a gap, as the count and the column below show.
  EXPECT_THROW(bulk.List().FetchValues({TVariant(7), TVariant(), TVariant(), TVariant()}), EDatabaseError);
  EXPECT_EQ(bulk.List().Count(), 2);
  EXPECT_EQ(bulk.Column(0), (std::vector<String>{"7", "8"}));
}

// ---------------------------------------------------------------------------------------------

TEST(NotifyOrder, EachOperationSendsItsPairInOrder) {
  TStoreFixture fx;
  fx.Int("ID");
  fx.Add({TVariant(1)});
  fx.Add({TVariant(2)});
  // Two records are in before the log is attached, so the first addition it sees has index 2.
  TEventLog log(fx.store.get());
  fx.Add({TVariant(3)});
  // The list now has four records, the new one first. The edits at 1 and 2, the move from 3 to 0
  // and the single deletion at 1 all use positions after this shift.
  fx.List().InsertRecord(0, fx.List().NewRecord());
  fx.Edit(1, 0, 10);
  // SetValue sends the same Changing and Changed pair as an edit that is posted.
  fx.List().SetValue(2, 0, TVariant(20));
  fx.List().Move(3, 0);
  fx.List().DeleteRecord(1);
  // A range deletion sends one list change with index -1 in place of a pair per record, so a
  // listener cannot learn from it which records went.
  fx.List().DeleteRecords({{0, 1}});
  fx.List().SetCachedUpdates(true);
  // With cached updates on, the same call only marks the record, and listeners get the marking
  // events instead of Deleting and Deleted.
  fx.List().DeleteRecord(0);
  EXPECT_EQ(log.Events, (std::vector<String>{"Adding 2", "Added 2", "Adding 0", "Added 0", "Changing 1", "Changed 1",
                                             "Changing 2", "Changed 2", "Moved 3>0", "Deleting 1", "Deleted 1",
                                             "ListChanged -1", "MarkingForDel 0", "MarkedForDel 0"}));
}

TEST(NotifyOrder, IndexesAndCalculatedFieldsComeBeforeNotificators) {
  TStoreFixture fx;
  fx.Int("ID");
  fx.Int("Twice")->SetCalculated(true);
  TMTIndexOx* index = fx.List().Indexes()->Add();
  index->SetFields("ID");
  index->SetActive(true);
  // The callback may write to any entry of values, but only calculated fields are taken over. The
  // -1 for ID must be dropped, or the stored and indexed key would change with every calculation.
  fx.store->SetOnFieldCalculation([](TMemTableDataOx*, TMemoryRecordOx* r, TRecDataValues& values) {
    values[1] = TVariant(r->Data()[0].AsInteger() * 2);
    values[0] = TVariant(-1);  // not calculated: ignored
  });
  std::vector<String> seen;
  TRecordsListNotificatorOx n(nullptr);
  n.OnDataEvent = [&](TRecordsListNotificatorOx*, TMemoryRecordOx* r, int, TRecordsListNotification a) {
    if (a != TRecordsListNotification::rlnRecAddedOx && a != TRecordsListNotification::rlnRecChangedOx) return;
    // Both halves are read inside the notification: the count shows that the index already holds
    // the record, the text that Twice is already computed. For ID 5 that gives "1:10", and for ID
    // 6 after the edit "1:12".
    seen.push_back(std::to_string(index->Count()) + ":" + r->Data()[1].AsString());
  };
  // The after event follows the data event of the same change. It is noted for additions only, so
  // the later edit adds just one entry.
  n.OnAfterDataEvent = [&](TRecordsListNotificatorOx*, TMemoryRecordOx*, int, TRecordsListNotification a) {
    if (a == TRecordsListNotification::rlnRecAddedOx) seen.push_back("after");
  };
  n.SetDataObject(fx.store.get());
  fx.Add({TVariant(5)});
  fx.Edit(0, 0, 6);
  EXPECT_EQ(seen, (std::vector<String>{"1:10", "after", "1:12"}));
  EXPECT_EQ(fx.List().GetValue(0, 0).AsInteger(), 6);
}

TEST(NotifyOrder, UpdateModeSendsOneListChange) {
  TStoreFixture fx;
  fx.Int("ID");
  TEventLog log(fx.store.get());
  fx.List().BeginUpdate();
  fx.List().BeginUpdate();
  fx.Add({TVariant(1)});
  fx.Add({TVariant(2)});
  fx.List().EndUpdate();
  // Update mode nests: the inner EndUpdate must send nothing, and only the one that closes the
  // outer BeginUpdate reports the two additions, as a single change.
  EXPECT_TRUE(log.Events.empty());
  fx.List().EndUpdate();
  EXPECT_EQ(log.Events, (std::vector<String>{"ListChanged -1"}));
}

TEST(NotifyOrder, NotificatorsDetachWhenEitherSideDies) {
  auto store = std::make_unique<TMemTableDataOx>(nullptr);
  auto log = std::make_unique<TEventLog>(store.get());
  EXPECT_EQ(store->NotificatorCount(), 1);
  log.reset();
  EXPECT_EQ(store->NotificatorCount(), 0);
  TEventLog survivor(store.get());
  // Here the store goes first. It has to clear the notificator's pointer, or the notificator would
  // later detach from a store that no longer exists.
  store.reset();
  EXPECT_EQ(survivor.DataObject(), nullptr);
}

// The results are added up, 5 + 2 = 7: the second notificator is asked although the first has
// already delivered the full count.
TEST(NotifyOrder, FetchRecordsSumsEveryNotificator) {
  TStoreFixture fx;
  TRecordsListNotificatorOx a(nullptr), b(nullptr);
  a.OnFetchRecords = [](TRecordsListNotificatorOx*, int count) { return count; };
  b.OnFetchRecords = [](TRecordsListNotificatorOx*, int count) { return 2; };
  a.SetDataObject(fx.store.get());
  b.SetDataObject(fx.store.get());
  EXPECT_EQ(fx.store->FetchRecords(5), 7);
}

// ---------------------------------------------------------------------------------------------
// Immediate write-back

// A driver stand-in: writes down what each shadow store carries and plays the server.
class TWriteBackFixture : public TStoreFixture {
 public:
  TWriteBackFixture() : driver(nullptr) {
    auto* id = Int("ID", TFieldType::ftAutoInc);
    (void)id;
    Str("Name");
    TMTIndexOx* index = List().Indexes()->Add();
    index->SetFields("Name");
    index->SetUnical(true);
    index->SetActive(true);
    // The handler receives a store of its own that carries just the one changed record, with
    // cached updates on so that status and old values can be read. It captures this, so the
    // fixture must stay where it was built.
    driver.OnApplyUpdates = [this](TRecordsListNotificatorOx*, TMemTableDataOx* log) {
      TRecordsListOx* l = log->RecordsList();
      EXPECT_TRUE(l->CachedUpdates());
      EXPECT_EQ(l->Count(), 1);
      TMemoryRecordOx* r = l->GetRec(0);
      String old = r->OldData() ? (*r->OldData())[1].AsString() : "-";
      // The status is written as its number; in the expected texts below, 1 is modified, 2
      // inserted and 3 deleted.
      Seen.push_back(std::to_string(static_cast<int>(r->UpdateStatus())) + " " + r->Data()[1].AsString() + " old " + old);
      if (Refuse) throw EDatabaseError("server says no");
      // The entry is already in Seen at this point, so the first insert gets 100 + 1 = 101. The
      // value is set on the carried record and has to find its way back into the real one.
      if (r->UpdateStatus() == usInserted) r->SetDataValue(0, V::dvvValueOx, TVariant(100 + static_cast<int>(Seen.size())));
    };
    driver.SetDataObject(store.get());
  }
  // As a member of the derived class it is destroyed before the base class and the store held
  // there.
  TRecordsListNotificatorOx driver;
  std::vector<String> Seen;
  bool Refuse = false;
};

TEST(WriteBack, EachChangeReachesTheDriverAndServerValuesComeBack) {
  TWriteBackFixture fx;
  TMemoryRecordOx* r = fx.Add({TVariant(), TVariant("a")});
  EXPECT_EQ(r->Data()[0].AsInteger(), 101);  // the server's key replaced the placeholder -1
  fx.Edit(0, 1, "b");
  fx.List().DeleteRecord(0);
  // The deletion carries no old value, although the record was edited before: once the driver has
  // accepted an edit, that edit leaves no OldData behind.
  EXPECT_EQ(fx.Seen, (std::vector<String>{"2 a old -", "1 b old a", "3 b old -"}));
  EXPECT_EQ(fx.List().Count(), 0);
  EXPECT_FALSE(fx.List().HasCachedChanges());
}

TEST(WriteBack, RefusalLeavesRecordValuesAndIndexesAsTheyWere) {
  TWriteBackFixture fx;
  // This first insert is accepted and uses up the value -1, so the generator stands at -2 before
  // the refusals start.
  fx.Add({TVariant(), TVariant("a")});
  fx.Refuse = true;
  TMTIndexOx* index = fx.List().Indexes()->Items(0);

  // Insert: the record stays detached with its values, and the generator is not used up.
  TMemoryRecordOx* fresh = fx.List().NewRecord();
  fresh->SetDataValue(1, V::dvvValueOx, "z");
  EXPECT_EQ(ErrorOf([&] { fresh->Post(); }), "server says no");
  EXPECT_FALSE(fresh->Attached());
  // Posting had to give the record a key before the driver could see it. After the refusal that
  // key is taken back, and the generator still stands at -2, ready to hand out the same value
  // again.
  EXPECT_TRUE(fresh->Data()[0].IsNull());
  EXPECT_EQ(fx.store->AutoIncrement().CurValue(), -2);

  // Edit: still editing with the typed value; the index keeps the stored key.
  TMemoryRecordOx* r = fx.List().GetRec(0);
  r->Edit();
  r->SetDataValue(1, V::dvvValueOx, "b");
  EXPECT_EQ(ErrorOf([&] { r->Post(); }), "server says no");
  // The record stays in edit state, so the user can correct the value and post again, or cancel.
  EXPECT_EQ(r->EditState(), TRecordEditStateOx::resEditOx);
  EXPECT_EQ(r->Data()[1].AsString(), "b");
  int recIndex = -1;
  // The key is looked up as an ANSI text because that is the kind a string field stores. Finding
  // "a" shows that the index did not move on to the refused "b".
  EXPECT_TRUE(index->FindRecordIndexByKey(TVariant::FromAnsiString("a"), recIndex));
  r->Cancel();

  // Delete: the record stays.
  EXPECT_EQ(ErrorOf([&] { fx.List().DeleteRecord(0); }), "server says no");
  EXPECT_EQ(fx.List().Count(), 1);
  EXPECT_EQ(index->Count(), 1);

  // Range deletion: what was written before the refusal is gone, the list is packed.
  fx.Refuse = false;
  fx.Add({TVariant(), TVariant("b")});
  fx.Add({TVariant(), TVariant("c")});
  int calls = 0;
  // This replaces the fixture's handler, so Refuse and Seen play no part from here on. The first
  // deletion (a) passes and the second (b) throws, which leaves b and c.
  fx.driver.OnApplyUpdates = [&](TRecordsListNotificatorOx*, TMemTableDataOx*) {
    if (++calls == 2) throw EDatabaseError("second fails");
  };
  EXPECT_EQ(ErrorOf([&] { fx.List().DeleteRecords({{0, 2}}); }), "second fails");
  EXPECT_EQ(fx.Column(1), (std::vector<String>{"b", "c"}));
  for (int i = 0; i < fx.List().Count(); ++i) EXPECT_EQ(fx.List().GetRec(i)->Index(), i);
  EXPECT_EQ(index->Count(), 2);
  // The record refused at the start was never attached to the list and is still open, so it is
  // cancelled here.
  fresh->Cancel();
}

// A shadow works on the master's own structure and assigns no auto-increment values itself.
TEST(WriteBack, ShadowSharesTheStructure) {
  TStoreFixture fx;
  fx.Int("ID");
  TMemTableDataShadowOx shadow(*fx.store);
  EXPECT_EQ(shadow.DataStruct(), fx.store->DataStruct());
  EXPECT_FALSE(shadow.AssignsAutoIncrement());
  EXPECT_EQ(&shadow.Master(), fx.store.get());
}

// ---------------------------------------------------------------------------------------------

TEST(AutoIncrement, RecordsCountDownAndShareOneValue) {
  TStoreFixture fx;
  fx.Int("A", TFieldType::ftAutoInc);
  fx.Int("B", TFieldType::ftLargeint)->SetAutoIncrement(true);
  fx.Int("Plain");
  for (int i = 0; i < 3; ++i) fx.Add({TVariant(), TVariant(), TVariant(i)});
  fx.Fetch({TVariant::Null(), TVariant::Null(), TVariant(9)});  // fetched records take none
  EXPECT_EQ(fx.Column(0), (std::vector<String>{"-1", "-2", "-3", "null"}));
  EXPECT_EQ(fx.Column(1), fx.Column(0));
  EXPECT_EQ(fx.List().GetValue(0, 1).VarType(), TVarType::varInt64);
  EXPECT_EQ(fx.store->AutoIncrement().CurValue(), -4);
  EXPECT_EQ(fx.store->AutoIncFields(), (std::vector<int>{0, 1}));
}

TEST(AutoIncrement, InitValueMovesTheCurrentValueOnlyWhileUnused) {
  TAutoIncrementOx gen;
  gen.SetInitValue(10);
  EXPECT_EQ(gen.CurValue(), 10);
  gen.SetStep(5);
  // Promote returns the current value and then steps: it hands out 10 and leaves 15. From now on
  // the generator counts as used, so the new initial value 100 takes effect only at Reset.
  EXPECT_EQ(gen.Promote(), 10);
  gen.SetInitValue(100);
  EXPECT_EQ(gen.CurValue(), 15);
  gen.Reset();
  EXPECT_EQ(gen.CurValue(), 100);
  gen.SetCurValue(INT64_MAX);
  // INT64_MAX plus the step of 5 does not fit. Promote throws before it changes anything, so no
  // wrapped number is ever handed out.
  EXPECT_THROW(gen.Promote(), EOverflow);
  EXPECT_EQ(gen.CurValue(), INT64_MAX);
  // A store copies settings, not the position.
  TMemTableDataOx store(nullptr);
  // The source stands at INT64_MAX, yet the store starts at the initial value 100: had the
  // position been copied, the store's first insert would overflow.
  store.SetAutoIncrement(gen);
  EXPECT_EQ(store.AutoIncrement().Step(), 5);
  EXPECT_EQ(store.AutoIncrement().CurValue(), 100);
}

TEST(ListOrder, SortRenumbersOnceAndSurvivesAContradictoryCompare) {
  TStoreFixture fx;
  fx.Int("ID");
  for (int id : {5, 3, 9, 1, 7, 3}) fx.Add({TVariant(id)});
  EXPECT_EQ(fx.List().GetRec(0)->HashCode(), 1u);  // serial numbers start at 1
  EXPECT_EQ(fx.List().GetRec(5)->HashCode(), 6u);
  TEventLog log(fx.store.get());
  // The arguments are swapped on purpose, which turns the ascending key comparison into a
  // descending one.
  fx.List().SortData([](TMemoryRecordOx* a, TMemoryRecordOx* b) {
    return CompareIndexKeys(b->Data()[0], a->Data()[0]);  // descending
  });
  EXPECT_EQ(fx.Column(0), (std::vector<String>{"9", "7", "5", "3", "3", "1"}));
  EXPECT_EQ(log.Events, (std::vector<String>{"ListChanged -1"}));
  for (int i = 0; i < fx.List().Count(); ++i) EXPECT_EQ(fx.List().GetRec(i)->Index(), i);

  // A compare that answers at random may not sort, but it never leaves the list broken.
  for (int i = 0; i < 500; ++i) fx.Add({TVariant(i)});
  // A small generator with a fixed start value gives answers of -1, 0 or 1 that ignore the records
  // but are the same in every run. std::sort has undefined behavior with such a comparison, so the
  // list's sorting must not depend on consistent answers.
  unsigned state = 12345;
  fx.List().SortData([&](TMemoryRecordOx*, TMemoryRecordOx*) {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 16) % 3) - 1;
  });
  std::vector<int> ids;
  for (int i = 0; i < fx.List().Count(); ++i) {
    EXPECT_EQ(fx.List().GetRec(i)->Index(), i);
    ids.push_back(fx.List().GetValue(i, 0).AsInteger());
  }
  // Still the same records, each once.
  std::vector<int> want = {9, 7, 5, 3, 3, 1};
  for (int i = 0; i < 500; ++i) want.push_back(i);
  // The order is left open after the random compare, so both sides are sorted first. A lost or
  // doubled record among the 506 would still show.
  std::sort(ids.begin(), ids.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(ids, want);
}

TEST(ListOrder, ResetAndDestroyEmptyTheStore) {
  TStoreFixture fx;
  fx.Int("ID", TFieldType::ftAutoInc);
  fx.Add({TVariant::Null()});
  fx.List().Indexes()->Add()->SetFields("ID");
  // ResetRecords removes the records and the indexes and sets the generator back, but keeps the
  // fields. That is why IsEmpty, which looks at the structure and not at the record count, still
  // says false.
  fx.store->ResetRecords();
  EXPECT_EQ(fx.List().Count(), 0);
  EXPECT_EQ(fx.List().Indexes()->Count(), 0);
  EXPECT_EQ(fx.store->AutoIncrement().CurValue(), -1);
  EXPECT_FALSE(fx.store->IsEmpty());
  fx.Add({TVariant::Null()});
  // DestroyTable also removes the fields, so only after it does the store count as empty.
  fx.store->DestroyTable();
  EXPECT_TRUE(fx.store->IsEmpty());
  EXPECT_EQ(fx.List().Count(), 0);
}

TEST(CalculatedFields, SettingTheCallbackComputesEveryRecord) {
  TStoreFixture fx;
  fx.Int("ID");
  fx.Str("Label")->SetCalculated(true);
  fx.Add({TVariant(1)});
  fx.Add({TVariant(2)});
  // The records are already there when the callback is set, so setting it has to run through all
  // of them. Record 2 assigns nothing and reads null: the "one" of record 1 must not carry over.
  fx.store->SetOnFieldCalculation([](TMemTableDataOx*, TMemoryRecordOx* r, TRecDataValues& values) {
    if (r->Data()[0].AsInteger() == 1) values[1] = TVariant("one");  // record 2: left empty
  });
  EXPECT_EQ(fx.Column(1), (std::vector<String>{"one", "null"}));
}

}  // namespace
}  // namespace ox
