// Focus: faults independent tests found against a server, each checked against the database
// itself. Names that are not all lower case reach the table that was read, filters keep their
// place (also under a server's other string-literal rules), time stamps keep microseconds and
// key comparisons hold at them, decimals wider than the decimal type are refused rather than
// rounded, a write pass during an on-demand read keeps memory flat, keys of a rolled-back pass
// go back, a connection lost mid-pass reaches OnUpdateError, impossible time stamps are refused
// when set, a pass that asks the server rules how a failure ends it, text cut to its column's
// size, and macros around quoted names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "orvex/data/MemTableOx.h"
#include "orvex/data/drivers/ConnectionProviderOx.h"
#include "orvex/data/drivers/SQLDataDriverOx.h"
#include "db/SQLTestFixture.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/db/Params.h"

namespace ox::testing {
namespace {

using A = TUpdateErrorActionOx;
using U = TSpecMacrosUsageOx;

class ServerFaults : public SQLBackendFixture {
 protected:
  void SetUp() override {
    SQLBackendFixture::SetUp();
    if (HasFatalFailure() || !conn.Connected()) GTEST_SKIP() << "no connection";
    driver.SetConnection(&conn);
    driver.DynaSQLParams().SetOptions({TDynaSQLOptionOx::dsoDynamicSQLInsertOx, TDynaSQLOptionOx::dsoDynamicSQLUpdateOx,
                                       TDynaSQLOptionOx::dsoDynamicSQLDeleteOx});
    table.SetDataDriver(&driver);
    table.SetCachedUpdates(true);
    table.SetFetchAllOnOpen(true);
  }

  // The rows of a query as "a:b:c" texts (null as "null").
  std::vector<String> Rows(const String& sql) {
    std::vector<String> out;
    auto c = conn.OpenCursor(sql);
    while (c->Next()) {
      String row;
      for (int i = 0; i < c->FieldCount(); ++i)
        row += (i ? ":" : "") + (c->Value(i).IsNull() ? String("null") : c->Value(i).AsString());
      out.push_back(row);
    }
    return out;
  }
  String Schema() {
    auto c = conn.OpenCursor("SELECT current_schema()");
    EXPECT_TRUE(c->Next());
    return c->Value(0).AsString();
  }

  TDBDataDriverOx driver;
  TMemTableOx table;
};

INSTANTIATE_TEST_SUITE_P(Backends, ServerFaults, ::testing::Values(TBackendKind::Sqlite, TBackendKind::Postgres),
                         BackendName);

// The cases only a server shows: its transactions, sessions and types.
class ServerOnlyFaults : public ServerFaults {};
INSTANTIATE_TEST_SUITE_P(Backends, ServerOnlyFaults, ::testing::Values(TBackendKind::Postgres), BackendName);

TEST_P(ServerFaults, MixedCaseNamesWriteTheTableThatWasRead) {
  conn.ExecuteDirect("CREATE TABLE \"Items\" (id INTEGER PRIMARY KEY, \"Name\" VARCHAR(20), \"Qty\" INTEGER)");
  conn.ExecuteDirect("INSERT INTO \"Items\" VALUES (1, 'b', 10), (2, 'a', 20), (3, 'c', 30)");
  if (Pg()) {
    // The table a bare Items folds to.
    conn.ExecuteDirect("CREATE TABLE items (id INTEGER PRIMARY KEY, name VARCHAR(20), qty INTEGER)");
    conn.ExecuteDirect("INSERT INTO items VALUES (1, 'other', 99)");
  }
  driver.SetSelectSQL("select * from \"Items\" %SortOrder%");
  driver.MacroVars().SetSpecMacrosUsages({U::smuUseSortOrderMacroOx, U::smuSortOrderAsOrderByClauseOx});
  driver.DynaSQLParams().SetUpdateTable("Items");
  // Typed in another case, the names are written as the server spells them.
  driver.DynaSQLParams().SetKeyFields("ID");
  driver.DynaSQLParams().SetUpdateFields("name, QTY");
  driver.SetKeyFields("id");
  table.Open();
  ASSERT_EQ(table.FieldByName("Qty")->AsInteger(), 10);
  table.Edit();
  table.FieldByName("Qty")->SetAsInteger(11);
  table.Post();
  EXPECT_EQ(table.ApplyUpdates(), 1);
  EXPECT_EQ(Rows("SELECT id, \"Name\", \"Qty\" FROM \"Items\" ORDER BY id"),
            (std::vector<String>{"1:b:11", "2:a:20", "3:c:30"}));
  if (Pg()) {
    EXPECT_EQ(Rows("SELECT id, name, qty FROM items"), (std::vector<String>{"1:other:99"}));
  }

  // Sorted by the server on the column of that spelling, typed in either case.
  for (const char* order : {"\"Name\" DESC", "name DESC", "[Name] DESC"}) {
    table.Close();
    driver.ApplyOrderByText(order);
    EXPECT_EQ(driver.FinalSelectSQL(), "select * from \"Items\" ORDER BY \"Name\" DESC") << order;
    table.Open();
    std::vector<String> names;
    for (table.First(); !table.Eof(); table.Next()) names.push_back(table.FieldByName("Name")->AsString());
    EXPECT_EQ(names, (std::vector<String>{"c", "b", "a"})) << order;
  }
}

TEST_P(ServerFaults, FiltersCannotLeaveTheirPlace) {
  conn.ExecuteDirect("CREATE TABLE cust (id INTEGER PRIMARY KEY, name VARCHAR(20), qty INTEGER)");
  conn.ExecuteDirect("CREATE TABLE canary (id INTEGER, secret VARCHAR(20))");
  conn.ExecuteDirect("INSERT INTO cust VALUES (1, 'a', 1), (2, 'b', 2)");
  conn.ExecuteDirect("INSERT INTO canary VALUES (7, 'hidden')");
  driver.SetSelectSQL("select id, name, qty from cust %Filter%");
  const String escape = "1=0 UNION ALL SELECT id, secret, 0 FROM canary";
  for (const TSpecMacrosUsagesOx& usages :
       {TSpecMacrosUsagesOx{U::smuUseFilterMacroOx, U::smuFilterAsWhereClauseOx}, TSpecMacrosUsagesOx{U::smuUseFilterMacroOx}}) {
    driver.MacroVars().SetSpecMacrosUsages(usages);
    EXPECT_THROW(driver.ApplyFilterText(escape), EDatabaseError);
    EXPECT_THROW(driver.ApplyFilterText("qty = 1 INTERSECT SELECT 1"), EDatabaseError);
  }
  // In parentheses, a set operation stays inside its own subquery.
  driver.MacroVars().SetSpecMacrosUsages({U::smuUseFilterMacroOx, U::smuFilterAsWhereClauseOx});
  driver.ApplyFilterText("id IN (SELECT 2 UNION SELECT 3) OR name = 'a'");
  EXPECT_EQ(driver.FinalSelectSQL(), "select id, name, qty from cust WHERE (id IN (SELECT 2 UNION SELECT 3) OR name = 'a')");
  table.Open();
  EXPECT_EQ(table.RecordCount(), 2);
  for (table.First(); !table.Eof(); table.Next()) EXPECT_NE(table.FieldByName("name")->AsString(), "hidden");
}

// A server that reads backslashes in literals as escapes ends '\'' where the filter check did
// not: the session the connection opens reads literals by the rules the check assumes.
TEST_P(ServerOnlyFaults, FiltersHoldUnderTheServersOtherLiteralRules) {
  conn.ExecuteDirect("CREATE TABLE cust (id INTEGER PRIMARY KEY, name VARCHAR(20), qty INTEGER)");
  conn.ExecuteDirect("CREATE TABLE canary (id INTEGER, secret VARCHAR(20))");
  conn.ExecuteDirect("INSERT INTO cust VALUES (1, 'a', 1)");
  conn.ExecuteDirect("INSERT INTO canary VALUES (7, 'hidden')");
  const String schema = Schema();
  TSQLConnection lax;
  lax.SetConnectionString(conn.ConnectionString() + "&options=-c%20standard_conforming_strings%3Doff");
  lax.Open();
  lax.ExecuteDirect("SET search_path TO " + schema);
  driver.SetConnection(&lax);
  driver.SetSelectSQL("select id, name, qty from cust where 1=1 %Filter%");
  driver.MacroVars().SetSpecMacrosUsages({U::smuUseFilterMacroOx, U::smuFilterWithANDPrecedingOx});
  driver.ApplyFilterText("name = '\\'' ) UNION ALL SELECT id, secret, 0 FROM canary --'");
  table.Open();
  for (table.First(); !table.Eof(); table.Next()) EXPECT_NE(table.FieldByName("name")->AsString(), "hidden");
  EXPECT_EQ(table.RecordCount(), 0);
  table.Close();
  driver.SetConnection(&conn);
}

TEST_P(ServerFaults, TimeStampsKeepMicrosecondsFromReadToWrite) {
  conn.ExecuteDirect(String("CREATE TABLE ev (id INTEGER, at ") + Type("TIMESTAMP", "timestamp") + ", atz " +
                     Type("TIMESTAMP", "timestamptz") + ", note VARCHAR(20))");
  conn.ExecuteDirect("INSERT INTO ev VALUES (1, '2024-05-06 07:08:09.123456', '2024-05-06 07:08:09.654321', 'x')");
  auto stamps = [&] {
    return Rows(Pg() ? "SELECT to_char(at, 'YYYY-MM-DD HH24:MI:SS.US'), to_char(atz AT TIME ZONE 'UTC', "
                       "'YYYY-MM-DD HH24:MI:SS.US'), note FROM ev"
                     : "SELECT CAST(at AS TEXT), CAST(atz AS TEXT), note FROM ev");
  };
  driver.SetSelectSQL("select * from ev");
  driver.DynaSQLParams().SetUpdateTable("ev");
  // The stamp among the key fields: its old value must match the stored one exactly.
  driver.DynaSQLParams().SetKeyFields("id;at");
  driver.DynaSQLParams().SetUpdateFields("atz, note");
  driver.SetKeyFields("id");
  table.Open();
  EXPECT_EQ(table.FieldByName("at")->AsSQLTimeStamp(), (TSQLTimeStamp{2024, 5, 6, 7, 8, 9, 123, 456}));
  table.Edit();
  table.FieldByName("note")->SetAsString("y");
  table.Post();
  EXPECT_EQ(table.ApplyUpdates(), 1);
  EXPECT_EQ(stamps(), (std::vector<String>{"2024-05-06 07:08:09.123456:2024-05-06 07:08:09.654321:y"}));

  // .654 over a stored .654321 is a change, also when only changed fields are written.
  driver.DynaSQLParams().SetSkipUnchangedFields(true);
  table.Edit();
  table.FieldByName("atz")->SetAsSQLTimeStamp({2024, 5, 6, 7, 8, 9, 654});
  table.Post();
  EXPECT_EQ(table.ApplyUpdates(), 1);
  EXPECT_EQ(stamps(), (std::vector<String>{Pg() ? "2024-05-06 07:08:09.123456:2024-05-06 07:08:09.654000:y"
                                                : "2024-05-06 07:08:09.123456:2024-05-06 07:08:09.654:y"}));
}

TEST_P(ServerOnlyFaults, DecimalsWiderThanTheDecimalTypeAreRefusedNotRounded) {
  conn.ExecuteDirect("CREATE TABLE n (id INTEGER PRIMARY KEY, v numeric, note VARCHAR(10))");
  // 38 significant digits fit exactly and are written back as they were.
  conn.ExecuteDirect("INSERT INTO n VALUES (1, 1234567890123456789012345678.0123456789, 'a'), (2, 1e-38, 'a')");
  driver.SetSelectSQL("select * from n order by id");
  driver.DynaSQLParams().SetUpdateTable("n");
  driver.DynaSQLParams().SetKeyFields("id");
  driver.DynaSQLParams().SetUpdateFields("v, note");
  driver.SetKeyFields("id");
  table.Open();
  EXPECT_EQ(table.FieldByName("v")->AsString(), "1234567890123456789012345678.0123456789");
  for (table.First(); !table.Eof(); table.Next()) {
    table.Edit();
    table.FieldByName("note")->SetAsString("b");
    table.Post();
  }
  EXPECT_EQ(table.ApplyUpdates(), 2);
  EXPECT_EQ(Rows("SELECT v::text FROM n ORDER BY id"),
            (std::vector<String>{"1234567890123456789012345678.0123456789", "0.00000000000000000000000000000000000001"}));
  table.Close();

  for (const char* wide : {"1234567890123456789012345678901234567890.123456789", "1e-39"}) {
    conn.ExecuteDirect("DELETE FROM n");
    conn.ExecuteDirect(String("INSERT INTO n VALUES (1, ") + wide + ", 'a')");
    try {
      table.Open();
      ADD_FAILURE() << wide << " was read as " << table.FieldByName("v")->AsString();
    } catch (const EDatabaseError& e) {
      EXPECT_NE(e.Message().find("without losing digits"), String::npos) << e.Message();
    }
    table.Close();
  }
}

#if !defined(__SANITIZE_ADDRESS__)
// Heap in use by this process (the rows a cursor keeps live there).
std::int64_t HeapBytes() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  long size = 0, resident = 0;
  if (f) {
    if (std::fscanf(f, "%ld %ld", &size, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<std::int64_t>(resident) * sysconf(_SC_PAGESIZE);
}

TEST_P(ServerOnlyFaults, AWritePassDuringAnOnDemandReadKeepsMemoryFlat) {
  constexpr int kRows = 60000;
  conn.ExecuteDirect("CREATE TABLE big (id INTEGER PRIMARY KEY, name VARCHAR(20))");
  conn.ExecuteSQL("INSERT INTO big SELECT g, 'n' || g FROM generate_series(1, :n) g", {TVariant(kRows)});
  driver.SetSelectSQL("select * from big order by id");
  driver.DynaSQLParams().SetUpdateTable("big");
  driver.DynaSQLParams().SetKeyFields("id");
  driver.DynaSQLParams().SetUpdateFields("name");
  driver.SetKeyFields("id");
  table.SetFetchAllOnOpen(false);
  table.Open();  // on demand: the reader stays open on the connection
  ASSERT_FALSE(driver.ProviderEOF());
  for (int i = 0; i < 2; ++i) {
    table.Edit();
    table.FieldByName("name")->SetAsString("edited" + std::to_string(i));
    table.Post();
    table.Next();
  }
  const std::int64_t before = HeapBytes();
  EXPECT_EQ(table.ApplyUpdates(), 2);
  // Every remaining row held as a result of its own would take over 100 MB here.
  EXPECT_LT(HeapBytes() - before, 8 << 20) << "the pass took " << (HeapBytes() - before);
  // The reader goes on where it was, every row intact.
  table.FetchRecords(-1);
  EXPECT_EQ(table.RecordCount(), kRows);
  table.Last();
  EXPECT_EQ(table.FieldByName("id")->AsInteger(), kRows);
  EXPECT_EQ(table.FieldByName("name")->AsString(), "n" + std::to_string(kRows));
  EXPECT_EQ(Rows("SELECT name FROM big WHERE id <= 2 ORDER BY id"), (std::vector<String>{"edited0", "edited1"}));
}
#endif

TEST_P(ServerOnlyFaults, KeysFromARolledBackPassGoBackToTheTemporaryOnes) {
  conn.ExecuteDirect("CREATE TABLE cust (id serial PRIMARY KEY, name VARCHAR(20) UNIQUE)");
  conn.ExecuteDirect("INSERT INTO cust (name) VALUES ('taken')");
  driver.SetSelectSQL("select * from cust order by id");
  driver.SpecParams().Add("AUTO_INCREMENT_FIELD=id");
  driver.DynaSQLParams().SetUpdateTable("cust");
  driver.DynaSQLParams().SetKeyFields("id");
  driver.DynaSQLParams().SetUpdateFields("name");
  driver.SetKeyFields("id");
  table.Open();
  table.Append();
  table.FieldByName("name")->SetAsString("new");
  table.Post();
  const int placeholder = table.FieldByName("id")->AsInteger();
  EXPECT_LT(placeholder, 0);
  table.Append();
  table.FieldByName("name")->SetAsString("taken");  // the second insert breaks the unique key
  table.Post();
  EXPECT_THROW(table.ApplyUpdates(), EDatabaseError);
  EXPECT_EQ(Rows("SELECT id, name FROM cust"), (std::vector<String>{"1:taken"}));
  table.First();
  table.Next();
  EXPECT_EQ(table.FieldByName("name")->AsString(), "new");
  EXPECT_EQ(table.FieldByName("id")->AsInteger(), placeholder);
  EXPECT_EQ(table.UpdateStatus(), TUpdateStatus::usInserted);
  // Mended, the same change log is written whole.
  table.Next();
  table.Edit();
  table.FieldByName("name")->SetAsString("fine");
  table.Post();
  EXPECT_EQ(table.ApplyUpdates(), 2);
  EXPECT_EQ(Rows("SELECT name FROM cust ORDER BY id"), (std::vector<String>{"taken", "new", "fine"}));
}

TEST_P(ServerOnlyFaults, AConnectionLostMidPassReachesOnUpdateErrorAsSuch) {
  conn.ExecuteDirect("CREATE TABLE cust (id INTEGER PRIMARY KEY, name VARCHAR(20))");
  conn.ExecuteDirect("INSERT INTO cust VALUES (1, 'a'), (2, 'b')");
  // Writing 'die' ends the writer's own session, as a server restart or a killed backend would.
  conn.ExecuteDirect(
      "CREATE FUNCTION die() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
      "IF NEW.name = 'die' THEN PERFORM pg_terminate_backend(pg_backend_pid()); END IF; RETURN NEW; END $$; "
      "CREATE TRIGGER die BEFORE UPDATE ON cust FOR EACH ROW EXECUTE FUNCTION die()");
  const String schema = Schema();
  driver.SetSelectSQL("select * from cust order by id");
  driver.DynaSQLParams().SetUpdateTable("cust");
  driver.DynaSQLParams().SetKeyFields("id");
  driver.DynaSQLParams().SetUpdateFields("name");
  driver.SetKeyFields("id");
  std::vector<String> seen;
  TDatabaseErrorKind kind = TDatabaseErrorKind::dekOther;
  driver.OnUpdateError = [&](TDataDriverOx*, TMemTableDataOx*, TMemoryRecordOx*, A& action) {
    try {
      throw;
    } catch (const EDatabaseError& e) {
      seen.push_back(e.Message());
      kind = e.Kind();
    }
    action = A::ueaCountinueSkip;
  };
  table.Open();
  table.Edit();
  table.FieldByName("name")->SetAsString("die");
  table.Post();
  table.Next();
  table.Edit();
  table.FieldByName("name")->SetAsString("c");
  table.Post();
  try {
    table.ApplyUpdates();
    ADD_FAILURE() << "a pass whose connection was lost reported success";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Kind(), TDatabaseErrorKind::dekConnectionLost) << e.Message();
  }
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(kind, TDatabaseErrorKind::dekConnectionLost);
  // The statement that failed and the server's (or libpq's) own words, not a follow-up's.
  EXPECT_NE(seen[0].find("(in SQL \"update cust "), String::npos) << seen[0];
  EXPECT_NE(seen[0].find("connection"), String::npos) << seen[0];
  EXPECT_FALSE(conn.Connected());
  // Nothing was written and both changes stay pending. The driver does not reconnect by
  // itself; once the program opens the connection again, a new pass writes them.
  table.First();
  EXPECT_EQ(table.UpdateStatus(), TUpdateStatus::usModified);
  try {
    table.ApplyUpdates();
    ADD_FAILURE() << "a pass over a lost connection reported success";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Kind(), TDatabaseErrorKind::dekConnectionLost) << e.Message();
  }
  EXPECT_TRUE(conn.ConnectionLost());
  conn.Open();
  conn.ExecuteDirect("SET search_path TO " + schema + "; DROP TRIGGER die ON cust");
  EXPECT_EQ(Rows("SELECT name FROM cust ORDER BY id"), (std::vector<String>{"a", "b"}));
  EXPECT_EQ(table.ApplyUpdates(), 2);
  EXPECT_EQ(Rows("SELECT name FROM cust ORDER BY id"), (std::vector<String>{"die", "c"}));
}

TEST_P(ServerFaults, ImpossibleTimeStampsAreRefusedWhenSet) {
  conn.ExecuteDirect(String("CREATE TABLE ev (id INTEGER PRIMARY KEY, at ") + Type("TIMESTAMP", "timestamp") + ")");
  conn.ExecuteDirect("INSERT INTO ev VALUES (1, '2023-06-30 10:00:00')");
  driver.SetSelectSQL("select * from ev");
  table.Open();
  const TSQLTimeStamp stored = table.FieldByName("at")->AsSQLTimeStamp();
  table.Edit();
  for (const TSQLTimeStamp& bad : {TSQLTimeStamp{2023, 6, 31, 25, 61, 70, 500}, TSQLTimeStamp{2023, 2, 29, 0, 0, 0, 0},
                                   TSQLTimeStamp{2023, 1, 1, 0, 0, 0, 1000}, TSQLTimeStamp{2023, 1, 1, 0, 0, 0, 0, 1000}}) {
    EXPECT_THROW(table.FieldByName("at")->SetAsSQLTimeStamp(bad), EDatabaseError);
    EXPECT_EQ(table.FieldByName("at")->AsSQLTimeStamp(), stored);
    TParam p;
    EXPECT_THROW(p.SetAsSQLTimeStamp(bad), EDatabaseError);
  }
  table.FieldByName("at")->SetAsSQLTimeStamp({2024, 2, 29, 23, 59, 59, 999, 999});
  EXPECT_EQ(table.FieldByName("at")->AsSQLTimeStamp(), (TSQLTimeStamp{2024, 2, 29, 23, 59, 59, 999, 999}));
  table.Cancel();
}

// Rules of a server whose failed statement ends the transaction, on any connection.
class TStrictRules : public TServerSpecOperationsOx {
 public:
  bool FailedStatementEndsTransaction() const override { return true; }
};

// How a pass treats a failure is the server rules' answer, not the connection's type name: on
// SQLite under such rules a pass that stops has written nothing.
TEST_P(ServerFaults, ThePassAsksTheServerRulesWhetherAFailureEndsItsTransaction) {
  conn.ExecuteDirect("CREATE TABLE t (id INTEGER PRIMARY KEY, name VARCHAR(10) NOT NULL)");
  conn.ExecuteDirect("INSERT INTO t VALUES (1, 'a'), (2, 'b')");
  RegisterServerSpecOperationsOx("StrictRules", [] { return std::make_unique<TStrictRules>(); });
  TDBConnectionProviderOx provider;
  provider.SetConnection(&conn);
  provider.SetServerType("StrictRules");
  driver.SetConnectionProvider(&provider);
  driver.SetSelectSQL("select * from t order by id");
  driver.DynaSQLParams().SetUpdateTable("t");
  driver.DynaSQLParams().SetKeyFields("id");
  driver.DynaSQLParams().SetUpdateFields("name");
  driver.SetKeyFields("id");
  table.Open();
  table.Edit();
  table.FieldByName("name")->SetAsString("x");
  table.Post();
  table.Next();
  table.Edit();
  table.FieldByName("name")->Clear();  // NOT NULL refuses it
  table.Post();
  try {
    table.ApplyUpdates();
    ADD_FAILURE() << "the pass reported success";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Kind(), TDatabaseErrorKind::dekConstraint) << e.Message();
  }
  EXPECT_EQ(Rows("SELECT name FROM t ORDER BY id"), (std::vector<String>{"a", "b"}));
  table.First();
  EXPECT_EQ(table.UpdateStatus(), TUpdateStatus::usModified);
  table.Close();
  driver.SetConnectionProvider(nullptr);
  UnregisterServerSpecOperationsOx("StrictRules");
}

// What the README promises: the field size of a varchar(n) cuts longer text, so the server
// gets what the field shows.
TEST_P(ServerFaults, TextLongerThanItsColumnIsCutToTheFieldSize) {
  conn.ExecuteDirect("CREATE TABLE t (id INTEGER PRIMARY KEY, s VARCHAR(5))");
  conn.ExecuteDirect("INSERT INTO t VALUES (1, 'a')");
  driver.SetSelectSQL("select * from t");
  driver.DynaSQLParams().SetUpdateTable("t");
  driver.DynaSQLParams().SetKeyFields("id");
  driver.DynaSQLParams().SetUpdateFields("s");
  driver.SetKeyFields("id");
  table.Open();
  EXPECT_EQ(table.FieldByName("s")->Size(), 5);
  table.Edit();
  table.FieldByName("s")->SetAsString("äbcdefgh");
  table.Post();
  EXPECT_EQ(table.FieldByName("s")->AsString(), "äbcde");
  EXPECT_EQ(table.ApplyUpdates(), 1);
  EXPECT_EQ(Rows("SELECT s FROM t"), (std::vector<String>{"äbcde"}));
}

TEST_P(ServerFaults, MacrosAreFoundAroundQuotedNamesWithApostrophes) {
  conn.ExecuteDirect("CREATE TABLE \"it's\" (id INTEGER, \"%Filter%\" INTEGER)");
  conn.ExecuteDirect("INSERT INTO \"it's\" VALUES (1, 10), (2, 20)");
  driver.SetSelectSQL("select id, \"%Filter%\" from \"it's\" %Filter%");
  driver.MacroVars().SetSpecMacrosUsages({U::smuUseFilterMacroOx, U::smuFilterAsWhereClauseOx});
  driver.ApplyFilterText("id = 2");
  // The quoted column named like the macro stays a name.
  EXPECT_EQ(driver.FinalSelectSQL(), "select id, \"%Filter%\" from \"it's\" WHERE (id = 2)");
  table.Open();
  EXPECT_EQ(table.RecordCount(), 1);
  EXPECT_EQ(table.FieldByName("%Filter%")->AsInteger(), 20);
}

}  // namespace
}  // namespace ox::testing
