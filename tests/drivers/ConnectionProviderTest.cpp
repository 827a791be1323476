// Focus: connection providers. One connection shared by everything that uses the provider, the
// inline connection string with "%PROJECT_PATH%", an external connection that goes away, the
// server type (set, derived from the connection, refused when unknown) and the statements the
// provider runs itself.
#include <gtest/gtest.h>

#include "orvex/data/MemTableOx.h"

#include "orvex/data/drivers/ConnectionProviderOx.h"
#include "orvex/data/drivers/DBCommandOx.h"
#include "db/SQLTestFixture.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/db/DataSet.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/db/SQLConnection.h"
#include "store/StoreTestKit.h"

namespace ox::testing {
namespace {

TEST(ConnectionProvider, InlineConnectionWithProjectPathIsShared) {
  // A real file is needed because the test is about building its path. The unique name keeps it
  // apart from files of other runs.
  const std::filesystem::path file = UniqueTempPath("ox_provider", ".sqlite");
  TDBConnectionProviderOx provider;
  provider.SetName("Provider1");
  EXPECT_EQ(ErrorOf([&] { provider.ExecuteSQL("select 1"); }), "Provider1 has no connection");

  // The path is set after the string, so the placeholder has to be resolved when the final string
  // is asked for, not when the string is assigned.
  provider.InlineConnection().SetConnectionString("sqlite:%PROJECT_PATH%/" + file.filename().string() + "?create=1");
  provider.SetPath(file.parent_path().string());
  EXPECT_EQ(provider.FinalConnectionString(), "sqlite:" + file.string() + "?create=1");
  std::vector<String> events;
  // Records the string the connection is about to use. The expectation further down shows that the
  // placeholder is already replaced by then.
  provider.InlineConnectionBeforeConnect = [&](TDBConnectionProviderOx*, TSQLConnection* c) {
    events.push_back("before " + c->ConnectionString());
  };
  provider.InlineConnectionAfterConnect = [&](TDBConnectionProviderOx*, TSQLConnection* c) {
    events.push_back(c->Connected() ? "after connected" : "after closed");
  };
  // No server type was set, so both the type and its rules come from the inline connection.
  EXPECT_EQ(provider.EffectiveServerType(), "SQLite");
  EXPECT_STREQ(provider.ServerSpecOperations().ClassName(), "TSQLiteSpecOperationsOx");

  provider.ExecuteSQL("CREATE TABLE t (id INTEGER, name TEXT)");
  // Two values serve four markers because a repeated name shares one parameter. The rows are (1,
  // "x") and (2, "x"), so two are reported.
  EXPECT_EQ(provider.ExecuteSQL("INSERT INTO t VALUES (:a, :b), (:a + 1, :b)", {TVariant(1), TVariant("x")}), 2);
  // Nothing in this test opens the connection explicitly. One "before" and one "after" following
  // two statements show that it opens on demand and then stays open.
  EXPECT_EQ(events, (std::vector<String>{"before sqlite:" + file.string() + "?create=1", "after connected"}));
  // Everyone on the provider gets the same connection; a transaction started through it is
  // seen by every statement the provider runs.
  TSQLConnection* shared = provider.SQLConnection();
  EXPECT_EQ(shared, provider.SQLConnection());
  shared->StartTransaction();
  // The delete names no transaction, but it runs on the connection where one was started. The
  // rollback therefore brings both rows back; on a connection of its own the delete would not have
  // been undone by it.
  provider.ExecuteSQL("DELETE FROM t");
  shared->Rollback();
  std::unique_ptr<TDataSet> reader = provider.GetDataReaderForSQL("select count(*) as n from t");
  EXPECT_EQ(reader->FieldByName("n")->Value().AsInt64(), 2);
  EXPECT_EQ(events.size(), 2u);  // connected once

  TParams params;
  // Bound as data, so the quotes inside it have no effect on the statement and no name matches.
  params.CreateParam(TFieldType::ftString, "n", TParamType::ptInput)->SetValue("x' OR '1'='1");
  reader = provider.GetDataReaderForSQL("select id from t where name = :n", &params);
  EXPECT_TRUE(reader->Eof());
  // A marker without a matching parameter is an error, whether a list was passed that lacks the
  // name or no list at all. Binding null instead would silently return no rows.
  EXPECT_EQ(ErrorOf([&] { provider.GetDataReaderForSQL("select id from t where name = :other", &params); }),
            "Parameter 'other' not found");
  EXPECT_EQ(ErrorOf([&] { provider.GetDataReaderForSQL("select id from t where name = :n"); }),
            "Parameter 'n' not found");
  TMemTableOx filled;
  EXPECT_EQ(ErrorOf([&] { provider.FillMemTableForSQL(&filled, "select id from t where id > :n"); }),
            "Parameter 'n' not found");
  // The same parameter changes from a text to a number and is reused for another statement. Both
  // ids, 1 and 2, are above 0.
  params.ParamByName("n")->SetValue(TVariant(0));
  // The call also gives the table its structure from the result and opens it, which is why two
  // fields can be counted without defining any. The refused fill above has left the table usable.
  provider.FillMemTableForSQL(&filled, "select id, name from t where id > :n order by id", &params);
  ASSERT_TRUE(filled.Active());
  EXPECT_EQ(filled.RecordCount(), 2);
  EXPECT_EQ(filled.FieldCount(), 2);

  // The order matters: the reader still works on the connection, and the connection keeps the file
  // open, which on some platforms prevents its removal.
  reader.reset();
  provider.InlineConnection().SetConnected(false);
  std::filesystem::remove(file);
}

TEST(ConnectionProvider, ExternalConnectionAndServerType) {
  TDBConnectionProviderOx provider;
  // With neither a server type nor a connection to derive one from, the provider falls back to the
  // general rules.
  EXPECT_EQ(provider.EffectiveServerType(), "AnsiServer");
  EXPECT_EQ(ErrorOf([&] { provider.SetServerType("Informix"); }), "Server type w ith name \"Informix\" does not exist.");
  // The refused name was not stored.
  EXPECT_EQ(provider.ServerType(), "");
  {
    TSQLConnection conn;
    conn.SetConnectionString("sqlite::memory:");
    provider.SetConnection(&conn);
    EXPECT_EQ(provider.EffectiveServerType(), "SQLite");
    provider.ExecuteSQL("CREATE TABLE t (id INTEGER)");
    EXPECT_TRUE(conn.Connected());
    // A type set by hand wins over the derived one: the SQLite connection is still attached, yet
    // the MSSQL rules are returned.
    provider.SetServerType("MSSQL");
    EXPECT_STREQ(provider.ServerSpecOperations().ClassName(), "TMSSQLSpecOperationsOx");
    provider.SetServerType("");
    EXPECT_STREQ(provider.ServerSpecOperations().ClassName(), "TSQLiteSpecOperationsOx");
  }
  // The connection was destroyed: the provider no longer points at it.
  EXPECT_EQ(provider.Connection(), nullptr);
  // Once the connection is gone, the type derived from it goes too and the fallback applies again.
  EXPECT_EQ(provider.EffectiveServerType(), "AnsiServer");

  // The inline connection wins at run time once it has a string; not with UseAtRunTime off.
  TSQLConnection external;
  external.SetConnectionString("sqlite::memory:");
  provider.SetConnection(&external);
  provider.InlineConnection().SetConnectionString("sqlite::memory:");
  // Both connections have the same string, so only comparing addresses can tell which one was
  // chosen.
  EXPECT_EQ(provider.SQLConnection(), &provider.InlineConnection().Connection());
  provider.InlineConnection().SetUseAtRunTime(false);
  EXPECT_EQ(provider.SQLConnection(), &external);

  // A handler may hand out its own rules.
  TSybaseSpecOperationsOx mine;
  // The handler supplies a pointer, and the address check below shows that the provider returns
  // this very object and not a copy. It must therefore live as long as the rules are used.
  provider.OnGetServerSpecOperations = [&](TConnectionProviderOx*, TServerSpecOperationsOx*& ops, bool& processed) {
    ops = &mine;
    processed = true;
  };
  EXPECT_EQ(&provider.ServerSpecOperations(), &mine);
}

class ProviderOnServer : public SQLBackendFixture {};

// Repeats the basic statements on each backend, then follows one command through the default
// execution and through a handler that may take it over.
TEST_P(ProviderOnServer, StatementsRunOnTheSharedConnection) {
  TDBConnectionProviderOx provider;
  provider.SetConnection(&conn);
  EXPECT_EQ(provider.EffectiveServerType(), Pg() ? "PostgreSQL" : "SQLite");
  provider.ExecuteSQL("CREATE TABLE p (id INTEGER, v VARCHAR(10))");
  EXPECT_EQ(provider.ExecuteSQL("INSERT INTO p VALUES (:id, :v)", {TVariant(1), TVariant("a")}), 1);
  auto reader = provider.GetDataReaderForSQL("select v from p");
  ASSERT_FALSE(reader->Eof());
  EXPECT_EQ(reader->FieldByName("v")->Value().AsString(), "a");

  // A driver's command runs on the provider's connection by default ...
  TDBCommandOx cmd("SelectCommand", TSQLCommandTypeOx::cthSelectQuery);
  cmd.SetCommandText("select v from p where id = :id");
  cmd.Params().ParamByName("id")->SetValue(1);
  std::unique_ptr<TDataSet> cursor;
  std::int64_t rows = -1;
  // The command has no connection of its own yet, so the provider gives it the one it holds. The
  // result tells whether the command was executed; the reader and the row count come back through
  // the last two arguments.
  ASSERT_TRUE(provider.ExecuteCommand(nullptr, cmd, cursor, rows));
  EXPECT_EQ(cmd.Connection(), &conn);
  ASSERT_TRUE(cursor);
  EXPECT_EQ(cursor->FieldByName("v")->Value().AsString(), "a");
  // ... unless the provider's handler takes it over.
  int handled = 0;
  // The handler fills in its results on every call but claims only the command named
  // SelectCommand. This separates writing the outputs from taking over the work.
  provider.OnExecuteCommand = [&](TConnectionProviderOx*, TCustomSQLDataDriverOx*, TCustomSQLCommandOx* c,
                                  std::unique_ptr<TDataSet>& out, std::int64_t& n, bool& processed) {
    ++handled;
    out.reset();
    n = 42;
    processed = c->Name() == "SelectCommand";
  };
  EXPECT_TRUE(provider.ExecuteCommand(nullptr, cmd, cursor, rows));
  EXPECT_EQ(rows, 42);
  // The variable still held the reader of the previous run, so an empty one proves that the
  // handler's reset reached the caller.
  EXPECT_FALSE(cursor);
  TDBCommandOx upd("UpdateCommand", TSQLCommandTypeOx::cthUpdateQuery);
  upd.SetCommandText("update p set v = 'b'");
  EXPECT_TRUE(provider.ExecuteCommand(nullptr, upd, cursor, rows));  // declined: run by default
  // The handler had written 42 before declining. The default execution replaces it with the real
  // count of 1.
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(handled, 2);
  // Without a handler the answer is false, meaning that nobody has written the record. The null
  // arguments are harmless to the handler below, which reads none of them.
  EXPECT_FALSE(provider.UpdateRecord(nullptr, nullptr, nullptr));
  provider.OnUpdateRecord = [](TConnectionProviderOx*, TCustomSQLDataDriverOx*, TMemTableDataOx*, TMemoryRecordOx*,
                               bool& processed) { processed = true; };
  EXPECT_TRUE(provider.UpdateRecord(nullptr, nullptr, nullptr));
}

INSTANTIATE_TEST_SUITE_P(Backends, ProviderOnServer, ::testing::Values(TBackendKind::Sqlite, TBackendKind::Postgres),
                         BackendName);

}  // namespace
}  // namespace ox::testing
