// Focus: the SQL driver over each backend. Reading on demand and in one pass (the two compared),
// the structure and the select's errors, generated write-back with keys the server assigns
// (at once and after cached updates), the "no row reached" error, SkipUnchangedFields writing
// nothing, one transaction per pass that stays consistent with the log when it stops, refresh
// through GetrecCommand, master-driven parameters, and filter, order and macro texts that
// carry SQL never changing what the statement does.
#include <gtest/gtest.h>

#include "orvex/data/MemTableOx.h"
#include "orvex/data/drivers/SQLDataDriverOx.h"
#include "orvex/data/drivers/SQLTextOx.h"
#include "db/SQLTestFixture.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/db/ArrayDataSet.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/db/Field.h"
#include "store/StoreTestKit.h"

namespace ox::testing {
namespace {

using A = TUpdateErrorActionOx;

// Each test starts with a `cust` table of 40 known rows on the backend it runs against and a
// driver set up for it. The table is not attached yet, because tests set options, handlers or a
// structure before opening.
class SQLDriverTest : public SQLBackendFixture {
 protected:
  // The base class connects first. A fatal failure there only returns from its own SetUp, so it is
  // checked here before the connection is used; skipping in SetUp also keeps the test body from
  // running.
  void SetUp() override {
    SQLBackendFixture::SetUp();
    if (HasFatalFailure() || !conn.Connected()) GTEST_SKIP() << "no connection";
    // Both spellings let the server number the rows: SQLite through its rowid, PostgreSQL through
    // the sequence behind `serial`. NOT NULL on `name` gives the transaction test a row the server
    // refuses.
    conn.ExecuteDirect(String("CREATE TABLE cust (id ") + Type("INTEGER PRIMARY KEY", "serial PRIMARY KEY") +
                       ", name VARCHAR(30) NOT NULL, city VARCHAR(30), qty INTEGER)");
    // One transaction around the inserts saves a commit per row.
    conn.StartTransaction();
    // The expected values in the tests follow from this rule: city is null when i is divisible by
    // 3, otherwise "c" and i % 5, and qty is i * 10. Row 3 is name3, null, 30; row 8 is name8, c3,
    // 80.
    for (int i = 1; i <= 40; ++i)
      conn.ExecuteSQL("INSERT INTO cust (id, name, city, qty) VALUES (:i, :n, :c, :q)",
                      {TVariant(i), TVariant("name" + std::to_string(i)), TVariant(i % 3 ? TVariant("c" + std::to_string(i % 5)) : TVariant::Null()),
                       TVariant(i * 10)});
    conn.Commit();
    // Inserting explicit ids does not advance a PostgreSQL sequence, so it is moved to 40 and the
    // next key is 41. SQLite takes the largest rowid plus one and gets 41 by itself.
    if (Pg()) conn.ExecuteDirect("SELECT setval('cust_id_seq', 40)");
    Configure(driver);
  }

  // Takes the driver as a parameter so that tests comparing two drivers can give both the same
  // setup.
  void Configure(TDBDataDriverOx& d) {
    d.SetConnection(&conn);
    d.SetSelectSQL("select * from cust order by id");
    // Marks `id` as the key the server assigns; new rows carry a negative placeholder in it until
    // the insert brings the real value back.
    d.SpecParams().Add("AUTO_INCREMENT_FIELD=id");
    d.DynaSQLParams().SetUpdateTable("cust");
    d.DynaSQLParams().SetKeyFields("id");
    // `id` is not listed here, yet KeyEditDeleteAndARowThatIsGone expects a changed key to reach
    // the server.
    d.DynaSQLParams().SetUpdateFields("name, city, qty");
    d.DynaSQLParams().SetOptions({TDynaSQLOptionOx::dsoDynamicSQLInsertOx, TDynaSQLOptionOx::dsoDynamicSQLUpdateOx,
                                  TDynaSQLOptionOx::dsoDynamicSQLDeleteOx});
    d.SetKeyFields("id");
  }

  // What a separate read of the table finds: "id:name:city:qty" rows in id order.
  std::vector<String> Rows(const String& where = "") {
    std::vector<String> out;
    // `where` must bring its own WHERE keyword, since it is pasted between the table name and
    // ORDER BY. The read uses the same connection as the driver, so it would also see work not yet
    // committed.
    auto c = conn.OpenCursor("SELECT id, name, city, qty FROM cust " + where + " ORDER BY id");
    while (c->Next()) {
      String row;
      for (int i = 0; i < 4; ++i) row += (i ? ":" : "") + (c->Value(i).IsNull() ? String("null") : c->Value(i).AsString());
      out.push_back(row);
    }
    return out;
  }
  String Field(const char* name) { return table.FieldByName(name)->AsString(); }

  // The driver is declared before the table, so the table is destroyed first, while its driver
  // still exists.
  TDBDataDriverOx driver;
  TMemTableOx table;
};

TEST_P(SQLDriverTest, OnDemandAndOnePassReadTheSameRows) {
  table.SetDataDriver(&driver);
  table.Open();
  TRecordsListOx* list = table.MemTableData()->RecordsList();
  EXPECT_LT(list->Count(), 40);  // on demand: only what was asked for
  EXPECT_FALSE(driver.ProviderEOF());
  // Moving four rows on from id 1 lands on id 5 and makes the driver read at least that far.
  table.MoveBy(4);
  EXPECT_EQ(table.FieldByName("id")->AsInteger(), 5);
  // How many rows are held by now depends on how far the driver reads ahead, so the count is taken
  // here instead of being fixed. With 5 held, the fetch below must return 35.
  const int before = list->Count();
  EXPECT_EQ(table.FetchRecords(-1), 40 - before);
  EXPECT_TRUE(driver.ProviderEOF());
  ASSERT_EQ(list->Count(), 40);
  EXPECT_EQ(table.FieldByName("id")->AsInteger(), 5);  // the cursor stayed on its record

  // The same rows read one at a time by a second table.
  TDBDataDriverOx slow;
  // Same setup as the first driver, so a difference between the lists can come only from the way
  // they were read.
  Configure(slow);
  TMemTableOx other;
  other.SetDataDriver(&slow);
  other.Open();
  while (!other.Eof()) other.Next();
  TRecordsListOx* list2 = other.MemTableData()->RecordsList();
  ASSERT_EQ(list2->Count(), 40);
  for (int i = 0; i < 40; ++i)
    for (int f = 0; f < 4; ++f) {
      // Value and variant type are checked separately, because two variants can compare equal
      // while holding different types.
      EXPECT_TRUE(VarSameValue(list->GetRec(i)->Data()[f], list2->GetRec(i)->Data()[f])) << i << "," << f;
      EXPECT_EQ(list->GetRec(i)->Data()[f].VarType(), list2->GetRec(i)->Data()[f].VarType()) << i << "," << f;
    }
  // Index 2 is id 3, whose city is null because 3 is divisible by 3.
  EXPECT_TRUE(list->GetRec(2)->Data()[2].IsNull());
  EXPECT_EQ(table.FieldByName("name")->DataType(), TFieldType::ftWideString);
  EXPECT_EQ(table.FieldByName("qty")->DataType(), TFieldType::ftInteger);
}

// A structure of its own (fields in another order, kinds other than the columns', a field the
// select does not give): the one-pass read fills it exactly as reading record by record does.
TEST_P(SQLDriverTest, OnePassFillsAStructureOfItsOwnLikeRecordByRecord) {
  // The definitions and the handler have to be in place before Open, which is when the structure
  // is built. The handler keeps a reference to the table, so the table must outlive its use.
  auto open = [&](TDBDataDriverOx& d, TMemTableOx& t, bool onePass) {
    t.FieldDefs().Add("qty", TFieldType::ftLargeint);
    t.FieldDefs().Add("note", TFieldType::ftString, 10);
    t.FieldDefs().Add("name", TFieldType::ftWideMemo);
    t.FieldDefs().Add("city", TFieldType::ftString, 30);
    t.FieldDefs().Add("id", TFieldType::ftInteger);
    // Builds the structure from the table's own definitions instead of the select's columns, which
    // is what puts `qty` first and `id` last.
    d.OnBuildDataStruct = [&t](TDataDriverOx*, TMTDataStructOx* st) { st->BuildStructFromFieldDefs(t.FieldDefs()); };
    t.SetDataDriver(&d);
    t.SetFetchAllOnOpen(onePass);
    t.Open();
  };
  open(driver, table, true);
  TDBDataDriverOx slow;
  Configure(slow);
  TMemTableOx other;
  open(slow, other, false);
  while (!other.Eof()) other.Next();
  TRecordsListOx* fast = table.MemTableData()->RecordsList();
  TRecordsListOx* byRecord = other.MemTableData()->RecordsList();
  ASSERT_EQ(fast->Count(), 40);
  ASSERT_EQ(byRecord->Count(), 40);
  for (int i = 0; i < 40; ++i)
    for (int f = 0; f < 5; ++f) {
      const TVariant& a = fast->GetRec(i)->Data()[f];
      const TVariant& b = byRecord->GetRec(i)->Data()[f];
      EXPECT_TRUE(VarSameValue(a, b)) << i << "," << f << ": " << a.AsString() << " vs " << b.AsString();
      EXPECT_EQ(a.VarType(), b.VarType()) << i << "," << f;
    }
  // Positions follow the definitions, not the select: 0 is qty, 1 note, 2 name, 3 city, 4 id.
  // Record 2 is id 3, so qty is 30, held as a 64-bit value because the field was defined as
  // ftLargeint.
  const TRecDataValues third = fast->GetRec(2)->Data().ToVector();
  EXPECT_EQ(third[0].VarType(), TVarType::varInt64);
  EXPECT_EQ(third[0].AsInt64(), 30);
  EXPECT_TRUE(third[1].IsNull());  // no such column
  EXPECT_EQ(third[2].AsString(), "name3");
  EXPECT_TRUE(third[3].IsNull());
  EXPECT_EQ(third[4].VarType(), TVarType::varInteger);
  // Index 3 is id 4, and 4 % 5 gives "c4".
  EXPECT_EQ(fast->GetRec(3)->Data()[3].AsString(), "c4");
}

TEST_P(SQLDriverTest, EmptyReaderAndASelectThatGivesNoRows) {
  conn.ExecuteDirect("DELETE FROM cust");
  table.SetDataDriver(&driver);
  table.Open();
  // With no rows the end is known straight after opening, without a further fetch.
  EXPECT_TRUE(driver.ProviderEOF());
  EXPECT_TRUE(table.IsEmpty());
  // The structure comes from the select's columns, so it is complete even when no row arrives.
  EXPECT_EQ(table.FieldCount(), 4);
  table.Close();

  // As an update query the select command hands back no dataset, and opening must report that
  // instead of showing an empty table.
  driver.SelectCommand().SetCommandType(TSQLCommandTypeOx::cthUpdateQuery);
  EXPECT_EQ(ErrorOf([&] { table.Open(); }), "SelectCommand.Execute does not get DataSet");
}

TEST_P(SQLDriverTest, ServerKeysReplacePlaceholdersAtOnceAndAfterCachedUpdates) {
  table.SetDataDriver(&driver);
  table.SetFetchAllOnOpen(true);
  table.Open();
  // At once: the row is written when posted and the server's key shows.
  table.Append();
  table.FieldByName("name")->SetAsString("immediate");
  table.Post();
  EXPECT_EQ(table.FieldByName("id")->AsInteger(), 41);
  EXPECT_EQ(Rows("WHERE id = 41"), std::vector<String>{"41:immediate:null:null"});

  // Under cached updates the new rows hold placeholders until the pass writes them.
  table.SetCachedUpdates(true);
  // Placeholders count down and are not reused: the row posted above used -1, so these two get -2
  // and -3.
  table.Append();
  table.FieldByName("name")->SetAsString("first");
  table.Post();
  // A copy, because the current record moves on with the next Append.
  const TVariant placeholder1 = table.FieldByName("id")->Value();
  table.Append();
  table.FieldByName("name")->SetAsString("second");
  table.Post();
  EXPECT_EQ(placeholder1.AsInteger(), -2);  // -1 went to the row written at once
  EXPECT_EQ(table.FieldByName("id")->AsInteger(), -3);
  // The pass writes the rows in the order they were added, so "first" becomes 42 and "second" 43.
  EXPECT_EQ(table.ApplyUpdates(), 2);
  EXPECT_EQ(Rows("WHERE id > 41"), (std::vector<String>{"42:first:null:null", "43:second:null:null"}));
  // Finding 43 shows that the server's key replaced the placeholder in the table's own record, not
  // just on the server.
  EXPECT_TRUE(table.Locate("id", TVariant(43), {}));
  EXPECT_EQ(Field("name"), "second");
  EXPECT_FALSE(table.Locate("id", TVariant(-1), {}));
  EXPECT_FALSE(table.HasCachedChanges());
}

TEST_P(SQLDriverTest, KeyEditDeleteAndARowThatIsGone) {
  table.SetDataDriver(&driver);
  table.SetCachedUpdates(true);
  table.SetFetchAllOnOpen(true);
  table.Open();
  table.Locate("id", TVariant(3), {});
  table.Edit();
  table.FieldByName("id")->SetAsInteger(300);  // found by its old key
  table.FieldByName("city")->SetAsString("moved");
  table.Post();
  table.Locate("id", TVariant(4), {});
  table.Delete();
  // Two records are applied, the edit of row 3 and the delete of row 4.
  EXPECT_EQ(table.ApplyUpdates(), 2);
  // Row 3 now exists only under its new key and row 4 is gone, so the three ids find a single row.
  EXPECT_EQ(Rows("WHERE id IN (3, 4, 300)"), std::vector<String>{"300:name3:moved:30"});

  // Another user deletes row 5 and changes nothing else; our change to it is not lost quietly.
  conn.ExecuteDirect("DELETE FROM cust WHERE id = 5");
  // The table still holds row 5 as it was read, so it can be found and edited although the server
  // no longer has it.
  table.Locate("id", TVariant(5), {});
  table.Edit();
  table.FieldByName("qty")->SetAsInteger(1);
  table.Post();
  EXPECT_EQ(ErrorOf([&] { table.ApplyUpdates(); }),
            "The record was not found on the server: it was changed or deleted by another user (ServiceCommand "
            "reached no row)");
  // The failed change stays in the log, so the user's edit can still be dealt with after the
  // error.
  EXPECT_TRUE(table.HasCachedChanges());
}

TEST_P(SQLDriverTest, SkipUnchangedFieldsWritesOnlyChangesAndNothingForNone) {
  driver.DynaSQLParams().SetSkipUnchangedFields(true);
  table.SetDataDriver(&driver);
  table.SetCachedUpdates(true);
  table.SetFetchAllOnOpen(true);
  table.Open();
  std::vector<String> texts;
  // Records the final text of the commands run from here on. The handler leaves its flag alone, so
  // the commands still execute, as the rows checked at the end show.
  driver.OnExecuteCommand = [&](TCustomSQLDataDriverOx*, TCustomSQLCommandOx* c, std::unique_ptr<TDataSet>&,
                                std::int64_t&, bool&) { texts.push_back(c->FinalCommandText()); };
  table.Locate("id", TVariant(7), {});
  table.Edit();
  // Row 7 was filled with 7 * 10, so this post changes nothing.
  table.FieldByName("qty")->SetAsInteger(70);  // the same value
  table.Post();
  table.Locate("id", TVariant(8), {});
  table.Edit();
  table.FieldByName("city")->SetAsString("new");
  table.Post();
  // Another user changes row 7's name: a write of every field would put the old name back.
  conn.ExecuteDirect("UPDATE cust SET name = 'theirs' WHERE id = 7");
  // Both records count as applied, though only row 8 needs a statement; row 7 is settled without
  // one.
  EXPECT_EQ(table.ApplyUpdates(), 2);
  ASSERT_EQ(texts.size(), 1u);
  // Only the changed column is set, and the row is found by the old value of its key.
  EXPECT_EQ(texts[0], "update cust\nset\n city = :city\nwhere\n id = :OLD_id");
  EXPECT_EQ(Rows("WHERE id IN (7, 8)"), (std::vector<String>{"7:theirs:c2:70", "8:name8:new:80"}));
}

TEST_P(SQLDriverTest, OnePassOneTransactionConsistentWithTheLogWhenItStops) {
  table.SetDataDriver(&driver);
  table.SetCachedUpdates(true);
  table.SetFetchAllOnOpen(true);
  table.Open();
  // With `null` set, the name is cleared and the `name` argument is ignored. Changes are only
  // cached here; nothing reaches the server until ApplyUpdates.
  auto edit = [&](int id, const char* name, bool null = false) {
    table.Locate("id", TVariant(id), {});
    table.Edit();
    if (null)
      table.FieldByName("name")->Clear();
    else
      table.FieldByName("name")->SetAsString(name);
    table.Post();
  };
  edit(1, "one");
  edit(2, "", true);  // NOT NULL refuses it
  edit(3, "three");
  // Taken while the three edits are still pending, so it shows the server's rows without them.
  const std::vector<String> before = Rows();

  EXPECT_THROW(table.ApplyUpdates(), EDatabaseError);
  // The pass opened the transaction and has to end it even when it throws. This also matters for
  // the reads below, which share the connection and would otherwise see unfinished work.
  EXPECT_FALSE(conn.InTransaction());
  // SQLite keeps what was written before the failure; PostgreSQL has dropped the transaction's
  // work, and then the log keeps that change pending too.
  std::vector<String> expected = before;
  if (!Pg()) expected[0] = "1:one:c1:10";
  EXPECT_EQ(Rows(), expected);
  TRecordsListOx* list = table.MemTableData()->RecordsList();
  // The log must agree with the server: row 1 counts as unmodified only where its write was kept.
  EXPECT_EQ(list->GetRec(0)->UpdateStatus(), Pg() ? TUpdateStatus::usModified : TUpdateStatus::usUnmodified);
  EXPECT_EQ(list->GetRec(1)->UpdateStatus(), TUpdateStatus::usModified);
  // Row 3 came after the failing record, so the stopped pass never wrote it.
  EXPECT_EQ(list->GetRec(2)->UpdateStatus(), TUpdateStatus::usModified);

  // Going on past the failure (on PostgreSQL through a savepoint per record).
  driver.OnUpdateError = [](TDataDriverOx*, TMemTableDataOx*, TMemoryRecordOx*, A& a) { a = A::ueaCountinueSkip; };
  // PostgreSQL writes rows 1 and 3 in this pass. On SQLite row 1 was already written by the first
  // one, which leaves just row 3.
  EXPECT_EQ(table.ApplyUpdates(), Pg() ? 2 : 1);
  expected[0] = "1:one:c1:10";
  expected[2] = "3:three:null:30";
  EXPECT_EQ(Rows(), expected);
  // The skipped record stays pending and carries its error, while the record after it goes
  // through.
  EXPECT_EQ(list->GetRec(1)->UpdateStatus(), TUpdateStatus::usModified);
  EXPECT_NE(list->GetRec(1)->UpdateError(), nullptr);
  EXPECT_EQ(list->GetRec(2)->UpdateStatus(), TUpdateStatus::usUnmodified);
}

TEST_P(SQLDriverTest, RefreshThroughGetrecCommand) {
  // The marker :OLD_id is filled from the record's key, so the command fetches just the row being
  // refreshed.
  driver.SetGetrecSQL("select * from cust where id = :OLD_id");
  table.SetDataDriver(&driver);
  table.SetFetchAllOnOpen(true);
  table.Open();
  table.Locate("id", TVariant(9), {});
  // Changed behind the table's back, so the new values can show up only through the refresh.
  conn.ExecuteDirect("UPDATE cust SET name = 'fresh', qty = 1 WHERE id = 9");
  table.RefreshRecord();
  EXPECT_EQ(Field("name"), "fresh");
  EXPECT_EQ(table.FieldByName("qty")->AsInteger(), 1);
  // Taking over the server's values is not an edit and must leave nothing to apply.
  EXPECT_EQ(table.UpdateStatus(), TUpdateStatus::usUnmodified);
  conn.ExecuteDirect("DELETE FROM cust WHERE id = 9");
  EXPECT_EQ(ErrorOf([&] { table.RefreshRecord(); }), "There are no fresh record on server");
  // A refresh that finds no row raises an error and leaves the values last read in place.
  EXPECT_EQ(Field("name"), "fresh");
}

TEST_P(SQLDriverTest, MasterDrivenParameters) {
  TArrayDataSet master;
  master.FieldDefs().Add("city", TFieldType::ftString, 10);
  master.AppendRow({TVariant("c1")});
  master.AppendRow({TVariant("c4")});
  master.Open();
  TDataSource source;
  source.SetDataSet(&master);
  // The marker has the name of the master's field, which is how the current master row supplies
  // its value.
  driver.SetSelectSQL("select * from cust where city = :city order by id");
  table.SetDataDriver(&driver);
  table.SetMasterSource(&source);
  table.SetMasterFields("city");
  table.SetDetailFields("city");
  // The detail rows are chosen by the server through the select's parameter, not by filtering rows
  // already fetched.
  table.SetMasterDetailSide(TMasterDetailSideOx::mdsOnProviderOx);
  table.SetFetchAllOnOpen(true);
  table.Open();
  auto ids = [&] {
    std::vector<int> out;
    for (table.First(); !table.Eof(); table.Next()) out.push_back(table.FieldByName("id")->AsInteger());
    return out;
  };
  // City c1 belongs to ids with i % 5 == 1, except 6, 21 and 36, which are divisible by 3 and have
  // no city.
  EXPECT_EQ(ids(), (std::vector<int>{1, 11, 16, 26, 31}));
  // The parameters already match the master's current row, so there is nothing to refresh and the
  // result is false.
  EXPECT_FALSE(driver.RefreshReaderParamsFromCursor(&master));
  // Moving the master is enough to have the detail read again for c4; the test does not reopen the
  // table.
  master.Next();
  EXPECT_EQ(ids(), (std::vector<int>{4, 14, 19, 29, 34}));
}

TEST_P(SQLDriverTest, APersistentStructureIsKeptUntilTheDriverSaysItChanged) {
  table.SetDataDriver(&driver);
  table.SetOptions({TMemTableOptionOx::mtoPersistentStructOx});
  table.SetFetchAllOnOpen(true);
  table.Open();
  EXPECT_EQ(table.FieldCount(), 4);
  table.Close();
  // The select is `select *`, so from here on the server gives five columns while the kept
  // structure has four.
  conn.ExecuteDirect("ALTER TABLE cust ADD COLUMN note VARCHAR(10)");
  table.Open();
  EXPECT_EQ(table.FieldCount(), 4) << "kept over a reopen";
  EXPECT_EQ(table.RecordCount(), 40) << "the records are read again";
  // On an open table the structure is rebuilt at once and the table ends up active again.
  table.DriverStructChanged();
  EXPECT_TRUE(table.Active());
  EXPECT_EQ(table.FieldCount(), 5);
  EXPECT_TRUE(table.FindField("note"));
  // Told while closed, the next open takes the new structure.
  table.Close();
  conn.ExecuteDirect("ALTER TABLE cust ADD COLUMN extra INTEGER");
  table.DriverStructChanged();
  // Being told of a change must not open a closed table.
  EXPECT_FALSE(table.Active());
  table.Open();
  EXPECT_EQ(table.FieldCount(), 6);
  EXPECT_EQ(table.RecordCount(), 40);
}

TEST_P(SQLDriverTest, OnGetBackUpdatedValuesTakesOverFromTheServerRules) {
  table.SetDataDriver(&driver);
  table.SetFetchAllOnOpen(true);
  table.Open();
  std::vector<String> calls;
  driver.OnGetBackUpdatedValues = [&](TCustomSQLDataDriverOx* d, TMemTableDataOx*, TMemoryRecordOx* record,
                                      bool& processed) {
    EXPECT_EQ(d, &driver);
    // The name read from the record shows that the handler receives the very row that was posted.
    calls.push_back(record->GetDataValues("name", TDataValueVersionOx::dvvValueOx).AsString());
    // Setting this tells the driver that the handler has dealt with the returned values, so the
    // server rules are not asked for them.
    processed = true;
  };
  table.Append();
  table.FieldByName("name")->SetAsString("mine");
  table.Post();
  EXPECT_EQ(calls, std::vector<String>{"mine"});
  // SQLite's rules fetch the key after the insert, which the handler took over; PostgreSQL's
  // insert returns it in the statement itself.
  if (!Pg()) {
    EXPECT_EQ(table.FieldByName("id")->AsInteger(), -1) << "the server's key was not fetched";
  }
  EXPECT_EQ(Rows("WHERE id = 41"), std::vector<String>{"41:mine:null:null"}) << "but the row was written";
  // Left unprocessed, the rules fetch the key as usual.
  driver.OnGetBackUpdatedValues = [&](TCustomSQLDataDriverOx*, TMemTableDataOx*, TMemoryRecordOx*, bool&) {
    calls.push_back("asked");
  };
  table.Append();
  table.FieldByName("name")->SetAsString("theirs");
  table.Post();
  EXPECT_EQ(calls.back(), "asked");
  // The first insert took 41 on the server even where the table still shows -1, so this one gets
  // 42 on both backends.
  EXPECT_EQ(table.FieldByName("id")->AsInteger(), 42);
}

TEST_P(SQLDriverTest, FetchParamsTakesTheSelectStatementsParameters) {
  TMemTableOx alone;
  EXPECT_THROW(alone.FetchParams(), EInvalidOperation) << "nothing to fetch them from";
  driver.SetSelectSQL("select * from cust where qty > :lo and city = :city order by id");
  // A value set on the command's parameter must be carried over along with its name.
  driver.SelectCommand().Params().ParamByName("lo")->SetValue(TVariant(350));
  // Not a parameter of the select, so it has to be gone after FetchParams.
  table.Params().CreateParam(TFieldType::ftString, "stale", TParamType::ptInput);
  table.SetDataDriver(&driver);
  table.FetchParams();
  ASSERT_EQ(table.Params().Count(), 2) << "the table's own list is replaced";
  EXPECT_EQ(table.Params().Items(0)->Name(), "lo");
  EXPECT_EQ(table.Params().Items(0)->Value().AsInteger(), 350);
  EXPECT_EQ(table.Params().Items(1)->Name(), "city");
  // A statement without parameters leaves none.
  driver.SetSelectSQL("select * from cust");
  table.FetchParams();
  EXPECT_EQ(table.Params().Count(), 0);
}

TEST_P(SQLDriverTest, FilterAndOrderTextsCannotChangeWhatTheStatementDoes) {
  // Several of the texts below try to drop this table. The count at the end of the test fails if
  // one of them got through.
  conn.ExecuteDirect("CREATE TABLE x (a INTEGER)");
  // An empty macro leaves nothing behind, not even its AND or ORDER BY. The spaces around the two
  // macros remain, which is why the unfiltered text below ends in two blanks.
  driver.SetSelectSQL("select * from cust where 1=1 %Filter% %SortOrder%");
  driver.MacroVars().SetSpecMacrosUsages({TSpecMacrosUsageOx::smuUseFilterMacroOx, TSpecMacrosUsageOx::smuFilterWithANDPrecedingOx,
                                          TSpecMacrosUsageOx::smuUseSortOrderMacroOx,
                                          TSpecMacrosUsageOx::smuSortOrderAsOrderByClauseOx});
  EXPECT_TRUE(driver.FilterTextSupported());
  EXPECT_TRUE(driver.OrderByTextSupported());
  table.SetDataDriver(&driver);
  table.SetFetchAllOnOpen(true);
  table.Open();
  // Each text could reach beyond the parentheses the filter is put in. For example, "1=1) OR (1=1"
  // would give "AND (1=1) OR (1=1)", which matches all rows.
  const String refused[] = {"1=1; DROP TABLE x", "name = 'a' -- and more", "qty > 1 /* */", "name = 'unterminated",
                            "1=1) OR (1=1", "$$x$$ = ''"};
  for (const String& text : refused) {
    EXPECT_THROW(driver.ApplyFilterText(text), EDatabaseError) << text;
    // A refused text must not be kept, not even in part, so the statement is still the one without
    // a filter.
    EXPECT_EQ(driver.FinalSelectSQL(), "select * from cust where 1=1  ") << text;
  }
  // "nosuch" is a well-formed name and is refused only because `cust` has no such column.
  for (const String& text : {String("name; DROP TABLE x"), String("name'"), String("nosuch"), String("qty -- c")})
    EXPECT_THROW(driver.ApplyOrderByText(text), EDatabaseError) << text;

  // A quote inside a literal is data; a value that looks like a macro is not substituted again.
  conn.ExecuteDirect("UPDATE cust SET name = 'it''s %SortOrder%' WHERE id = 12");
  driver.ApplyOrderByText("city DESC, name");
  driver.ApplyFilterText("name = 'it''s %SortOrder%'");
  EXPECT_EQ(driver.FinalSelectSQL(), "select * from cust where 1=1 AND (name = 'it''s %SortOrder%') ORDER BY city DESC, name");
  // The new texts go into the select when it is next run, hence the close and reopen.
  table.Close();
  table.Open();
  EXPECT_EQ(table.RecordCount(), 1);
  EXPECT_EQ(table.FieldByName("id")->AsInteger(), 12);

  // Replaces the earlier filter while the order text stays in force. Rows 1 to 5 remain, with the
  // cities c1, c2, null, c4 and c0.
  driver.ApplyFilterText("qty <= 50");
  table.Close();
  table.Open();
  std::vector<int> ids;
  for (; !table.Eof(); table.Next()) ids.push_back(table.FieldByName("id")->AsInteger());
  // city DESC, nulls where each server puts them
  EXPECT_EQ(ids, (Pg() ? std::vector<int>{3, 4, 2, 1, 5} : std::vector<int>{4, 2, 1, 5, 3}));
  EXPECT_EQ(Count("x"), 0);  // still there
}

TEST_P(SQLDriverTest, AnIdentifierMacroIsOnlyEverAName) {
  conn.ExecuteDirect("CREATE TABLE x (a INTEGER)");
  driver.SetSelectSQL("select * from %Table_name%");
  TMacroVarOx* m = driver.MacroVars().Macros().AddMacro("%Table_name%");
  m->SetIdentifier("cust");
  // A plain lower-case name is written bare.
  EXPECT_EQ(driver.FinalSelectSQL(), "select * from cust");
  table.SetDataDriver(&driver);
  table.SetFetchAllOnOpen(true);
  table.Open();
  EXPECT_EQ(table.RecordCount(), 40);
  table.Close();
  m->SetIdentifier("cust; DROP TABLE x");
  // The whole text becomes one quoted name, semicolon included. It names a table that does not
  // exist, so the open fails and nothing is dropped.
  EXPECT_EQ(driver.FinalSelectSQL(), "select * from \"cust; DROP TABLE x\"");
  EXPECT_THROW(table.Open(), EDatabaseError);
  EXPECT_EQ(Count("x"), 0);
}

TEST_P(SQLDriverTest, DriversShareAProviderAndItsRules) {
  // Declared before the drivers and tables, so it is destroyed after them.
  TDBConnectionProviderOx provider;
  provider.SetConnection(&conn);
  EXPECT_EQ(provider.EffectiveServerType(), Pg() ? "PostgreSQL" : "SQLite");
  TDBDataDriverOx reader, writer;
  Configure(reader);
  Configure(writer);
  // Configure gave both drivers the connection directly. It is taken away so that they can reach
  // the server only through the provider.
  for (TDBDataDriverOx* d : {&reader, &writer}) {
    d->SetConnection(nullptr);
    d->SetConnectionProvider(&provider);
  }
  // Comparing addresses shows that the driver uses the provider's own rules object and not an
  // equal one of its own.
  EXPECT_EQ(&writer.ServerSpecOperations(), &provider.ServerSpecOperations());
  TMemTableOx a, b;
  a.SetDataDriver(&reader);
  b.SetDataDriver(&writer);
  a.SetFetchAllOnOpen(true);
  b.SetFetchAllOnOpen(true);
  a.Open();
  b.Open();
  b.Append();
  b.FieldByName("name")->SetAsString("shared");
  b.Post();
  EXPECT_EQ(b.FieldByName("id")->AsInteger(), 41);
  // The other table holds the rows it read earlier and sees the new one only after reading again.
  a.Close();
  a.Open();
  EXPECT_EQ(a.RecordCount(), 41);

  // The provider takes the write over for every driver on it.
  std::vector<TUpdateStatus> seen;
  // Marking the record as processed stands in for the write, so the driver sends nothing: the
  // delete below is reported here, yet the server still has 41 rows.
  provider.OnUpdateRecord = [&](TConnectionProviderOx*, TCustomSQLDataDriverOx*, TMemTableDataOx*, TMemoryRecordOx* r,
                                bool& processed) {
    seen.push_back(r->UpdateStatus());
    processed = true;
  };
  a.Delete();
  EXPECT_EQ(seen, std::vector<TUpdateStatus>{TUpdateStatus::usDeleted});
  EXPECT_EQ(Count("cust"), 41);
  // A provider that goes away leaves the drivers without it.
  {
    // Destroyed at the end of this block while the driver still refers to it. The driver must drop
    // its pointer then, or it would be left dangling.
    TDBConnectionProviderOx gone;
    reader.SetConnectionProvider(&gone);
  }
  EXPECT_EQ(reader.ConnectionProvider(), nullptr);
}

// Runs the whole suite once per backend; expectations that differ between them branch on Pg().
INSTANTIATE_TEST_SUITE_P(Backends, SQLDriverTest, ::testing::Values(TBackendKind::Sqlite, TBackendKind::Postgres),
                         BackendName);

}  // namespace
}  // namespace ox::testing
