// Fetching on demand through a counting fake driver, the cursor following posted records, view
// events (under disabled controls too), instant read and master/detail in its three styles.
#include <gtest/gtest.h>

#include <functional>

#include "MemTableTestKit.h"
#include "orvex/platform/core/Stream.h"

namespace ox::testing {
namespace {

// A table opened over a driver that delivers IDs 1 to 100 in order and whose Reads counter shows
// how far fetching went. The options are set before Open because opening already fetches. Driver
// is declared before Table so that it is destroyed after the table that uses it.
struct FetchFixture {
  TCountingDriver Driver{100};
  TMemTableOx Table;
  explicit FetchFixture(bool evenOnly = false, bool all = false) {
    Table.SetDataDriver(&Driver);
    Table.SetFetchAllOnOpen(all);
    if (evenOnly) {
      // Rejects odd IDs, so the table has to read past them to find a row it can show.
      Table.SetOnFilterRecord([](TDataSet* ds, bool& accept) { accept = ds->FieldByName("ID")->AsInteger() % 2 == 0; });
      Table.SetFiltered(true);
    }
    Table.Open();
  }
};

// Opening needs one visible row and Next needs one more. Unfiltered, that takes 1 and then 2
// reads; with EvenOnly, 1 is rejected and 2 shown, then 3 is rejected and 4 shown, which gives 2
// and 4.
TEST(MemTableFetch, FetchesJustEnough) {
  struct Case {
    bool EvenOnly;
    int AfterOpen, AfterNext;
  };
  for (Case c : {Case{false, 1, 2}, Case{true, 2, 4}}) {
    SCOPED_TRACE(c.EvenOnly);
    FetchFixture f(c.EvenOnly);
    EXPECT_EQ(f.Driver.Reads, c.AfterOpen);
    f.Table.Next();
    EXPECT_EQ(f.Driver.Reads, c.AfterNext);
    EXPECT_FALSE(f.Table.Eof());
    // Last has to read everything. ID 100 is even, so both cases end on the same record.
    f.Table.Last();
    EXPECT_EQ(f.Driver.Reads, 100);
    EXPECT_EQ(f.Table.RecordCount(), c.EvenOnly ? 50 : 100);
    EXPECT_EQ(f.Table.FieldByName("ID")->AsInteger(), 100);
  }
}

TEST(MemTableFetch, FetchAllOnOpenAndRefresh) {
  FetchFixture f(false, true);
  EXPECT_EQ(f.Driver.Reads, 100);
  EXPECT_EQ(f.Table.RecordCount(), 100);
  // Reads is a running total, so a second full read brings it to 200, while the record count stays
  // at 100 because the rows are replaced, not added.
  f.Table.Refresh();
  EXPECT_EQ(f.Driver.Reads, 200);
  EXPECT_EQ(f.Table.RecordCount(), 100);
}

TEST(MemTableFetch, AppendBeforeAllReadIsRefused) {
  FetchFixture f;
  // Through the framework's pointer too: a caller holding a TDataSet* gets the table's rule.
  TDataSet* asDataSet = &f.Table;
  for (auto append : std::initializer_list<std::function<void()>>{
           [&] { f.Table.Append(); }, [&] { asDataSet->Append(); },
           [&] { asDataSet->AppendRecord({TVariant(1000), TVariant("x")}); }}) {
    try {
      append();
      FAIL();
    } catch (const EDatabaseError& e) {
      EXPECT_STREQ(e.what(), "Attempt to append a record before all records have been read from DataDriver.");
    }
    EXPECT_EQ(f.Driver.Reads, 1) << "nothing was read to make room";
    EXPECT_EQ(f.Table.RecordCount(), 1);
  }
  EXPECT_EQ(f.Table.State(), TDataSetState::dsBrowse);
  f.Table.Insert();  // inserting in front of the cursor is fine
  f.Table.Cancel();
  // Ten more on top of the one record read on opening.
  EXPECT_EQ(f.Table.FetchRecords(10), 10);
  EXPECT_EQ(f.Table.RecordCount(), 11);
}

// Locate tests each record as it is fetched and stops at the match, so key 40 costs 40 reads. An
// absent key costs all 100 and leaves the cursor where it was.
TEST(MemTableFetch, LocateFindsUnfetchedRecordsWhereverTheyAreSorted) {
  FetchFixture f;
  f.Table.SetSortOrder("ID DESC");
  // Every fetched record sorts in front: testing only the last row would never see it.
  EXPECT_TRUE(f.Table.Locate("ID", TVariant(40), {}));
  EXPECT_EQ(f.Table.FieldByName("Name")->AsString(), "n40");
  EXPECT_EQ(f.Driver.Reads, 40);
  EXPECT_FALSE(f.Table.Locate("ID", TVariant(500), {}));
  EXPECT_EQ(f.Driver.Reads, 100);
  EXPECT_EQ(f.Table.FieldByName("ID")->AsInteger(), 40);
}

TEST(MemTableEvents, CursorFollowsPostedRecord) {
  auto t = MakeTable({{"ID", TFieldType::ftInteger}, {"Name", TFieldType::ftString, 10}},
                     {{TVariant(1), TVariant("a")}, {TVariant(2), TVariant("b")}, {TVariant(3), TVariant("c")},
                      {TVariant(4), TVariant("d")}});
  t->SetSortOrder("Name");
  TEventLog log;
  t->RegisterEventReceiver(&log);
  t->First();
  t->Next();  // b
  t->Edit();
  t->FieldByName("Name")->SetAsString("z");
  t->Post();
  EXPECT_EQ(t->FieldByName("ID")->AsInteger(), 2);
  EXPECT_EQ(t->RecNo(), 4);
  // Event rows count from 0, RecNo from 1. The new name sorts behind d, so row 1 moves to row 3
  // and is then reported as changed there.
  EXPECT_EQ(log.Text(), "mov 3<1; chg 3");
  log.Events.clear();
  t->SetFilter("Name <> 'q'");
  t->SetFiltered(true);
  // Drops whatever the filter change reported, so that the log holds the post alone.
  log.Events.clear();
  t->Locate("ID", TVariant(3), {});  // c, row 2
  t->Edit();
  t->FieldByName("Name")->SetAsString("q");
  t->Post();
  // The order before this post was a, c, d, z. The edited c no longer passes the filter, so its
  // row 1 is reported as deleted and d takes its place.
  EXPECT_EQ(log.Text(), "del 1");
  EXPECT_EQ(t->RecordCount(), 3);
  EXPECT_EQ(t->FieldByName("ID")->AsInteger(), 4);  // the neighbour that took the row
  // The log is destroyed before the table, which must not be left holding a pointer to it.
  t->UnregisterEventReceiver(&log);
}

TEST(MemTableEvents, InsertStateAndDisabledControls) {
  auto t = MakeTable({{"ID", TFieldType::ftInteger}}, {{TVariant(1)}, {TVariant(2)}, {TVariant(3)}});
  TEventLog log;
  t->RegisterEventReceiver(&log);
  t->RegisterEventReceiver(&log);  // once only
  t->Next();
  t->Insert();
  EXPECT_EQ(log.Text(), "ins 1");
  // The row being inserted counts too: three records plus one.
  EXPECT_EQ(t->InstantReadRowCount(), 4);
  EXPECT_EQ(t->InstantReadCurRow(), 1);
  t->FieldByName("ID")->SetAsInteger(9);
  t->InstantReadEnter(1);
  EXPECT_EQ(t->FieldByName("ID")->AsInteger(), 9);  // the row being inserted
  t->InstantReadEnter(2);
  EXPECT_EQ(t->FieldByName("ID")->AsInteger(), 2);  // rows after it count one more
  // Instant reads nest, so each enter needs its own leave.
  t->InstantReadLeave();
  t->InstantReadLeave();
  t->Cancel();
  EXPECT_EQ(log.Text(), "ins 1; del 1");
  log.Events.clear();
  t->DisableControls();
  t->Edit();
  t->FieldByName("ID")->SetAsInteger(20);
  t->Post();
  t->AppendRecord({TVariant(7)});
  EXPECT_TRUE(log.Events.empty());
  // The edit and the append were both held back, so they arrive as one event for the whole view,
  // with row -1, in place of their own rows.
  t->EnableControls();
  EXPECT_EQ(log.Text(), "all -1");
  log.Events.clear();
  t->MTDisableControls();
  t->AppendRecord({TVariant(8)});
  t->MTEnableControls(false);
  EXPECT_EQ(log.Text(), "all -1");
}

// A receiver that goes while events are delivered, or by being destroyed, hears no more; one
// event held back while controls are disabled arrives as itself.
TEST(MemTableEvents, ReceiversThatGoHearNoMoreAndOneHeldEventKeepsItsRow) {
  auto t = MakeTable({{"ID", TFieldType::ftInteger}}, {{TVariant(1)}, {TVariant(2)}});
  // Removes another receiver in the middle of a delivery. It does so on each event it gets, so
  // unregistering a receiver that is already gone must be harmless.
  struct TLeaver : IMTEventReceiverOx {
    TCustomMemTableOx* Table = nullptr;
    IMTEventReceiverOx* Other = nullptr;
    void MTViewEvent(int, TMTViewEventTypeOx, int) override { Table->UnregisterEventReceiver(Other); }
  };
  // A receiver that is also a component, so that the table can learn of its destruction.
  struct TComponentLog : TComponent, TEventLog {
    using TComponent::TComponent;
  };
  TLeaver leaver;
  TEventLog later;
  leaver.Table = t.get();
  leaver.Other = &later;
  // The order of registration matters: leaver has to be called before later, or the removal would
  // come after later had its turn.
  t->RegisterEventReceiver(&leaver);
  t->RegisterEventReceiver(&later);
  auto* owned = new TComponentLog(nullptr);
  t->RegisterEventReceiver(owned);
  t->Edit();
  t->FieldByName("ID")->SetAsInteger(10);
  t->Post();
  EXPECT_TRUE(later.Events.empty());  // unregistered before its turn came
  EXPECT_EQ(owned->Text(), "chg 0");
  delete owned;  // forgotten through free notification: the next event must not reach it

  TEventLog log;
  t->RegisterEventReceiver(&log);
  // Next raises no view event, so the post's change is the only one held back and keeps its own
  // row, 1.
  t->DisableControls();
  t->Next();
  t->Edit();
  t->FieldByName("ID")->SetAsInteger(20);
  t->Post();
  EXPECT_TRUE(log.Events.empty());
  t->EnableControls();
  EXPECT_EQ(log.Text(), "chg 1");
  t->UnregisterEventReceiver(&log);
  t->UnregisterEventReceiver(&leaver);
}

TEST(MemTableInstantRead, NestedDuringEditAndErrors) {
  auto t = MakeTable({{"ID", TFieldType::ftInteger}}, {{TVariant(10)}, {TVariant(20)}, {TVariant(30)}});
  t->Next();
  t->InstantReadEnter(0);
  EXPECT_EQ(t->FieldByName("ID")->AsInteger(), 10);
  t->InstantReadEnter(2);
  EXPECT_EQ(t->FieldByName("ID")->AsInteger(), 30);
  EXPECT_EQ(t->InstantReadViewRow(), 2);
  // The bookmark is that of the row being read, not of the cursor: row 2 counted from 0 is record
  // number 3.
  EXPECT_EQ(t->BookmarkToRecNo(t->GetBookmark()), 3);
  t->InstantReadLeave();
  EXPECT_EQ(t->FieldByName("ID")->AsInteger(), 10);
  EXPECT_EQ(t->RecNo(), 2);  // the cursor never moved
  try {
    // The outer level is still open here, and one level is enough to refuse sorting.
    t->SortByFields("ID DESC");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Sort data in InstantReadMode is not allowed.");
  }
  t->InstantReadLeave();
  // Valid rows are 0 to 2. The failed enter opens no level, so no leave follows it.
  EXPECT_THROW(t->InstantReadEnter(3), EListError);
  t->Edit();
  t->FieldByName("ID")->SetAsInteger(21);
  // Row 1 is the one under edit, so the read gives the unsaved 21, not the stored 20.
  t->InstantReadEnter(1);
  EXPECT_EQ(t->FieldByName("ID")->AsInteger(), 21);
  t->InstantReadLeave();
  t->Cancel();
  EXPECT_EQ(t->InstantReadIndexOfBookmark(t->GetBookmark()), 1);
}

// Masters 0, 1, 2; details are the driver's rows whose MasterID equals the master's ID.
struct MasterDetail {
  // Declared first so that the master outlives Source and Detail, which refer to it.
  std::unique_ptr<TMemTableOx> Master =
      MakeTable({{"ID", TFieldType::ftInteger}}, {{TVariant(0)}, {TVariant(1)}, {TVariant(2)}});
  TDataSource Source;
  TCountingDriver Driver{30};
  TMemTableOx Detail;
  int FilterCalls = 0;
  // The style, the driver and the key fields are all set before Open, so the first fetch already
  // serves master 0.
  explicit MasterDetail(TMasterDetailSideOx side) {
    Source.SetDataSet(Master.get());
    Detail.SetMasterDetailSide(side);
    Detail.SetDataDriver(&Driver);
    Detail.SetFetchAllOnOpen(true);
    Detail.SetMasterSource(&Source);
    Detail.SetMasterFields("ID");
    Detail.SetDetailFields("MasterID");
    Detail.Open();
  }
};

// The 30 rows have MasterID equal to ID modulo 3, so each master has 10 details. All styles show
// the same details but differ in what they ask of the driver: one full read filtered locally, a
// new reader for each master change, or one reader for each master whose rows are then kept.
TEST(MemTableMasterDetail, ThreeStyles) {
  for (auto side : {TMasterDetailSideOx::mdsOnSelfOx, TMasterDetailSideOx::mdsOnProviderOx,
                    TMasterDetailSideOx::mdsOnSelfAfterProviderOx}) {
    SCOPED_TRACE(static_cast<int>(side));
    MasterDetail md(side);
    EXPECT_EQ(md.Detail.RecordCount(), 10);
    EXPECT_EQ(Column(md.Detail, "ID").substr(0, 8), "3,6,9,12");
    // Taken after the first open, so the cases below count only the readers opened by the three
    // moves: 0 to 1, 1 to 2 and 2 to 0.
    int opens = md.Driver.Opens;
    md.Master->Next();
    EXPECT_EQ(md.Detail.RecordCount(), 10);
    EXPECT_EQ(md.Detail.FieldByName("MasterID")->AsInteger(), 1);
    md.Master->Next();
    md.Master->First();  // back to a master seen before
    EXPECT_EQ(md.Detail.FieldByName("MasterID")->AsInteger(), 0);
    switch (side) {
      case TMasterDetailSideOx::mdsOnSelfOx:
        EXPECT_EQ(md.Driver.Opens, opens);
        EXPECT_EQ(md.Driver.Reads, 30);
        break;
      case TMasterDetailSideOx::mdsOnProviderOx:
        EXPECT_EQ(md.Driver.Opens, opens + 3);  // a reader per master change
        break;
      case TMasterDetailSideOx::mdsOnSelfAfterProviderOx:
        EXPECT_EQ(md.Driver.Opens, opens + 2);  // each master once; the revisit reads nothing
        EXPECT_EQ(md.Driver.Reads, 30);
        break;
    }
  }
}

// The handler accepts everything, so the count shows how many rows reach it. With an index on
// MasterID only the 10 rows of master 1 do; without it all 30 are tested.
TEST(MemTableMasterDetail, DetailIndexLimitsFilterCalls) {
  for (bool indexed : {false, true}) {
    SCOPED_TRACE(indexed);
    auto master = MakeTable({{"ID", TFieldType::ftInteger}}, {{TVariant(1)}});
    TDataSource source;
    source.SetDataSet(master.get());
    TMemTableOx detail;
    detail.FieldDefs().Add("ID", TFieldType::ftInteger);
    detail.FieldDefs().Add("MasterID", TFieldType::ftInteger);
    if (indexed) detail.IndexDefs().Add("ByMaster", "MasterID");
    detail.CreateDataSet();
    for (int i = 0; i < 30; ++i) detail.AppendRecord({TVariant(i), TVariant(i % 3)});
    int calls = 0;
    detail.SetOnFilterRecord([&](TDataSet*, bool& accept) {
      ++calls;
      accept = true;
    });
    detail.SetFiltered(true);
    detail.SetMasterSource(&source);
    detail.SetMasterFields("ID");
    // The setters above may have run the handler already; only the pass started by SetDetailFields
    // is to be counted.
    calls = 0;
    detail.SetDetailFields("MasterID");
    EXPECT_EQ(detail.RecordCount(), 10);
    EXPECT_EQ(calls, indexed ? 10 : 30);
  }
}

}  // namespace
}  // namespace ox::testing

namespace ox::testing {
namespace {

// Records 2 and 4 both raise, yet a pass reports only the first error. Both records are left out
// of the view.
TEST(MemTableFilterErrors, ReportedOnceAndRecordRejected) {
  auto t = MakeTable({{"ID", TFieldType::ftInteger}}, {{TVariant(1)}, {TVariant(2)}, {TVariant(3)}, {TVariant(4)}});
  std::vector<std::string> errors;
  t->OnError = [&](TCustomMemTableOx*, std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const Exception& x) {
      errors.push_back(x.Message());
    }
  };
  t->SetOnFilterRecord([](TDataSet* ds, bool& accept) {
    int id = ds->FieldByName("ID")->AsInteger();
    if (id % 2 == 0) throw EConvertError("bad " + std::to_string(id));
    accept = true;
  });
  t->SetFiltered(true);
  EXPECT_EQ(errors, (std::vector<std::string>{"bad 2"}));
  EXPECT_EQ(Column(*t, "ID"), "1,3");
  t->OnError = nullptr;
  // Switched off so that the next call starts a new pass. With no OnError handler the error then
  // comes out of SetFiltered, and the table stays open.
  t->SetFiltered(false);
  EXPECT_THROW(t->SetFiltered(true), EConvertError);
  EXPECT_TRUE(t->Active());
}

TEST(MemTableFetch, PositionsAndOptionsFetchAsNeeded) {
  FetchFixture f;
  f.Table.SetSortOrder("Name DESC");
  // Opening read one record; four more are fetched so that position 5 exists.
  f.Table.SetRecNo(5);  // beyond what was fetched
  EXPECT_EQ(f.Driver.Reads, 5);
  EXPECT_TRUE(f.Table.Locate("Name", TVariant("N42"), {TLocateOption::loCaseInsensitive}));
  EXPECT_EQ(f.Table.FieldByName("ID")->AsInteger(), 42);
  EXPECT_EQ(f.Driver.Reads, 42);
  // Lookup returns the value from a record that was not yet fetched, without moving the cursor off
  // 42.
  TVariant v = f.Table.Lookup("ID", TVariant(60), "Name");
  EXPECT_EQ(v.AsString(), "n60");
  EXPECT_EQ(f.Table.FieldByName("ID")->AsInteger(), 42);
}

TEST(MemTableFiles, LoadingReachesTablesSharingTheStore) {
  auto owner = MakeTable({{"ID", TFieldType::ftInteger}}, {{TVariant(1)}});
  TMemTableOx shared;
  // Both tables now work on one store, so what is loaded through shared also replaces the owner's
  // fields and records.
  shared.SetExternalMemData(owner.get());
  shared.Open();
  auto other = MakeTable({{"ID", TFieldType::ftInteger}, {"Name", TFieldType::ftString, 4}},
                         {{TVariant(5), TVariant("x")}, {TVariant(6), TVariant("y")}});
  TMemoryStream s;
  other->SaveToStream(s);
  // Saving leaves the stream positioned at its end; loading has to start from the beginning.
  s.SetPosition(0);
  TBookmark old = owner->GetBookmark();
  shared.LoadFromStream(s);
  EXPECT_TRUE(shared.Active());
  EXPECT_TRUE(owner->Active());
  EXPECT_EQ(Column(shared, "Name"), "x,y");
  EXPECT_EQ(Column(*owner, "ID"), "5,6");
  EXPECT_FALSE(owner->BookmarkValid(old));  // a bookmark of the old store never resolves in the new
}

}  // namespace
}  // namespace ox::testing

namespace ox::testing {
namespace {

class TWindowLink : public TDataLink {
 public:
  int Scrolls = 0, Changes = 0;
  void DataEvent(TDataEvent event, std::intptr_t info) override {
    if (event == TDataEvent::deDataSetScroll) ++Scrolls;
    if (event == TDataEvent::deDataSetChange) ++Changes;
    // The counts are only taken in passing: the base class still has to get the event to keep the
    // window up to date.
    TDataLink::DataEvent(event, info);
  }
};

TEST(MemTableFetch, AWindowOfRowsFetchesItsRows) {
  TCountingDriver driver(100);
  TMemTableOx t;
  t.SetDataDriver(&driver);
  TDataSource source;
  source.SetDataSet(&t);
  TWindowLink link;
  // The window size is set before the table opens, so opening fetches 10 rows instead of the
  // single one it reads without a link.
  link.SetBufferCount(10);
  link.SetDataSource(&source);
  t.Open();
  EXPECT_EQ(driver.Reads, 10);
  EXPECT_EQ(link.RecordCount(), 10);
  link.Scrolls = 0;
  // Twelve steps from ID 1 lead to 13, three rows beyond those fetched. The window hears of one
  // scroll, not of twelve.
  t.MoveBy(12);
  EXPECT_EQ(t.FieldByName("ID")->AsInteger(), 13);
  EXPECT_EQ(driver.Reads, 13);
  EXPECT_EQ(link.Scrolls, 1);
  // Records fetched by someone else (a grid asking for more) reach the window once.
  link.Changes = 0;
  EXPECT_EQ(t.FetchRecords(20), 20);
  EXPECT_EQ(link.Changes, 1);
  EXPECT_EQ(t.FieldByName("ID")->AsInteger(), 13);
  // The 13 records already read plus the 20 just fetched.
  EXPECT_EQ(t.RecordCount(), 33);
}

}  // namespace
}  // namespace ox::testing

namespace ox::testing {
namespace {

TEST(MemTableFilterErrors, AbortFilterStopsThePass) {
  auto t = MakeTable({{"ID", TFieldType::ftInteger}}, {{TVariant(1)}, {TVariant(2)}, {TVariant(3)}, {TVariant(4)}});
  int calls = 0;
  t->SetOnFilterRecord([&](TDataSet*, bool& accept) {
    accept = true;
    // Asked for while record 2 is tested. Records 3 and 4 are not tested at all, and 1 and 2 are
    // not shown although the handler accepted them.
    if (++calls == 2) t->AbortFilter();
  });
  t->SetFiltered(true);
  EXPECT_EQ(calls, 2);  // the view stops after the record that asked
  EXPECT_EQ(t->RecordCount(), 0);
  t->SetOnFilterRecord([](TDataSet*, bool& accept) { accept = true; });
  EXPECT_EQ(t->RecordCount(), 4);  // the next pass runs in full
  auto empty = MakeTable({{"ID", TFieldType::ftInteger}});
  try {
    // An exact resync needs a record to stand on, so an empty table makes it raise.
    empty->Resync({TResyncModeItem::rmExact});
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "No data found");
  }
}

}  // namespace
}  // namespace ox::testing
