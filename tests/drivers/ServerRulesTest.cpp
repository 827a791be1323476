// Focus: server rules. The registry and its two messages, the statements each named server
// needs, the order of the steps around one write (a generator's value taken before an insert is
// kept), and values the server assigns coming back into the record on SQLite and PostgreSQL.
#include <gtest/gtest.h>

#include "orvex/data/drivers/DBCommandOx.h"
#include "orvex/data/drivers/ServerRulesOx.h"
#include "db/SQLTestFixture.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/Strings.h"
#include "store/StoreTestKit.h"

namespace ox::testing {
namespace {

using V = TDataValueVersionOx;

TEST(ServerRegistry, NamesAndMessages) {
  const std::vector<String> builtIn{"AnsiServer", "Oracle", "MSSQL",    "Interbase", "Infromix",
                                    "DB2",        "Sybase", "MSAccess", "SQLite",    "PostgreSQL"};
  for (const String& n : builtIn) EXPECT_TRUE(ServerTypeRegisteredOx(n)) << n;
  const std::pair<const char*, const char*> classes[] = {
      {"AnsiServer", "TServerSpecOperationsOx"}, {"oracle", "TOracleSpecOperationsOx"},
      {"MSSQL", "TMSSQLSpecOperationsOx"},       {"Interbase", "TInterbaseSpecOperationsOx"},
      {"Infromix", "TInformixSpecOperationsOx"}, {"DB2", "TDB2SpecOperationsOx"},
      {"Sybase", "TSybaseSpecOperationsOx"},     {"MSAccess", "TMSAccessSpecOperationsOx"},
      {"sqlite", "TSQLiteSpecOperationsOx"},     {"PostgreSQL", "TPostgreSQLSpecOperationsOx"},
  };
  for (const auto& [name, cls] : classes) EXPECT_STREQ(CreateServerSpecOperationsOx(name)->ClassName(), cls);

  EXPECT_EQ(ErrorOf([] { CreateServerSpecOperationsOx("Informix"); }), "Server type w ith name \"Informix\" does not exist.");
  EXPECT_EQ(ErrorOf([] { RegisterServerSpecOperationsOx("mssql", [] { return std::make_unique<TServerSpecOperationsOx>(); }); }),
            "Server type w ith name: \"mssql\" is already registered");

  RegisterServerSpecOperationsOx("Custom", [] { return std::make_unique<TDB2SpecOperationsOx>(); });
  EXPECT_STREQ(CreateServerSpecOperationsOx("CUSTOM")->ClassName(), "TDB2SpecOperationsOx");
  UnregisterServerSpecOperationsOx("custom");
  EXPECT_FALSE(ServerTypeRegisteredOx("Custom"));
  EXPECT_EQ(ErrorOf([] { UnregisterServerSpecOperationsOx("Custom"); }), "Server type w ith name \"Custom\" does not exist.");
}

TEST(ServerRules, StatementsOfTheNamedServers) {
  TStringList serverParams;
  serverParams.Add("AUTO_INCREMENT_FIELD=ID");
  serverParams.Add("GENERATOR= GEN_CUST ");
  serverParams.Add("GENERATOR_FIELD=CustNo");
  serverParams.Add("SEQUENCE=crm.cust_seq");
  serverParams.Add("SEQUENCE_FIELD=CustNo");
  TServerRulesContextOx ctx;
  ctx.SpecParams = &serverParams;
  struct Case {
    const char* Server;
    const char* Before;
    const char* BeforeField;
    const char* After;
    const char* AfterField;
  };
  const Case cases[] = {
      {"AnsiServer", "", "", "", "ID"},
      {"DB2", "", "", "", "ID"},
      {"Sybase", "", "", "", "ID"},
      {"MSSQL", "", "", "SELECT @@IDENTITY", "ID"},
      {"MSAccess", "", "", "SELECT @@IDENTITY", "ID"},
      {"Infromix", "", "", "SELECT DBINFO(\"sqlca.sqlerrd1\") FROM systables WHERE tabid=1", "ID"},
      {"Interbase", "SELECT GEN_ID(\"GEN_CUST\", 1) FROM RDB$DATABASE", "CustNo",
       "SELECT GEN_ID(\"GEN_CUST\", 0) FROM RDB$DATABASE", "CustNo"},
      {"Oracle", "SELECT crm.cust_seq.nextval FROM dual", "CustNo", "", "ID"},
  };
  for (const Case& c : cases) {
    auto rules = CreateServerSpecOperationsOx(c.Server);
    EXPECT_EQ(rules->PrepareInsertSQL(ctx), c.Before) << c.Server;
    EXPECT_EQ(rules->PrepareInsertField(ctx), c.BeforeField) << c.Server;
    EXPECT_EQ(rules->GetBackInsertSQL(ctx), c.After) << c.Server;
    EXPECT_EQ(rules->GetBackInsertField(ctx), c.AfterField) << c.Server;
  }
  // Without the generator's name nothing is run.
  TStringList none;
  ctx.SpecParams = &none;
  EXPECT_EQ(CreateServerSpecOperationsOx("Interbase")->PrepareInsertSQL(ctx), "");
}

// The Interbase steps with statements SQLite can answer: a value taken before the insert is the
// one kept; the read after the insert runs only when nothing was taken before.
class CountingGenerator : public TInterbaseSpecOperationsOx {
 public:
  String PrepareInsertSQL(const TServerRulesContextOx&) const override { return "SELECT 41 + 1"; }
  String GetBackInsertSQL(const TServerRulesContextOx&) const override { return "SELECT 999"; }
};

TEST(ServerRules, GeneratorValueTakenBeforeTheInsertIsKept) {
  TSQLConnection conn;
  conn.SetConnectionString("sqlite::memory:");
  conn.ExecuteDirect("CREATE TABLE c (CustNo INTEGER, Name TEXT)");
  TStringList serverParams;
  serverParams.Add("GENERATOR=g");
  serverParams.Add("GENERATOR_FIELD=CustNo");
  CountingGenerator rules;

  TStoreFixture fx;
  fx.Int("CustNo");
  fx.Str("Name");
  fx.List().SetCachedUpdates(true);
  TMemoryRecordOx* r = fx.Add({TVariant(-1), TVariant("a")});
  TDBCommandOx ins("InsertCommand", TSQLCommandTypeOx::cthUpdateQuery);
  ins.SetConnection(&conn);
  ins.SetCommandText("insert into c values (:CustNo, :Name)");
  TServerRulesContextOx ctx{&conn, &serverParams, r, TUpdateStatus::usInserted};
  EXPECT_EQ(WriteRecordWithCommandOx(rules, ins, ctx), 1);
  EXPECT_EQ(r->GetDataValue(0, V::dvvValueOx).AsInt64(), 42);
  auto c = conn.OpenCursor("select CustNo from c");
  ASSERT_TRUE(c->Next());
  EXPECT_EQ(c->Value(0).AsInt64(), 42);  // the parameters were filled after the value came

  // A store without the field: nothing is taken before, so the read after the insert runs and
  // wants its field.
  TStoreFixture other;
  other.Int("ID");
  other.Str("Name");
  other.List().SetCachedUpdates(true);
  TMemoryRecordOx* r2 = other.Add({TVariant(-1), TVariant("b")});
  ins.SetCommandText("insert into c values (:ID, :Name)");
  TServerRulesContextOx ctx2{&conn, &serverParams, r2, TUpdateStatus::usInserted};
  EXPECT_EQ(ErrorOf([&] { WriteRecordWithCommandOx(rules, ins, ctx2); }), "Field 'CustNo' not found");
  EXPECT_FALSE(ctx2.ValueStoredBefore);
}

// Values the server assigns, on both servers.
class ValuesBackOnServer : public SQLBackendFixture {
 protected:
  void SetUp() override {
    SQLBackendFixture::SetUp();
    if (HasFailure()) return;
    conn.ExecuteDirect(String("CREATE TABLE items (id ") + Type("INTEGER PRIMARY KEY", "SERIAL PRIMARY KEY") +
                       ", name VARCHAR(20), stamp VARCHAR(20) DEFAULT 'server')");
    fx.Int("id");
    fx.Str("name");
    fx.Str("stamp");
    fx.List().SetCachedUpdates(true);
    rules = CreateServerSpecOperationsOx(conn.ServerType());
    serverParams.Add("AUTO_INCREMENT_FIELD=id");
  }

  TMemoryRecordOx* Insert(const String& sql, const String& name) {
    TMemoryRecordOx* r = fx.Add({TVariant(-static_cast<int>(fx.List().Count() + 1)), TVariant(name), TVariant::Null()});
    TDBCommandOx cmd("InsertCommand", TSQLCommandTypeOx::cthUpdateQuery);
    cmd.SetConnection(&conn);
    cmd.SetCommandText(sql);
    TServerRulesContextOx ctx{&conn, &serverParams, r, TUpdateStatus::usInserted};
    EXPECT_EQ(WriteRecordWithCommandOx(*rules, cmd, ctx), 1);
    return r;
  }

  std::int64_t ServerId(const String& name) {
    auto c = conn.OpenCursor("select id from items where name = :n", {TVariant(name)});
    EXPECT_TRUE(c->Next());
    return c->Value(0).AsInt64();
  }

  TStoreFixture fx;
  TStringList serverParams;
  std::unique_ptr<TServerSpecOperationsOx> rules;
};

TEST_P(ValuesBackOnServer, TheAssignedKeyReplacesThePlaceholder) {
  conn.ExecuteSQL("INSERT INTO items (name) VALUES ('first')");
  TMemoryRecordOx* a = Insert("insert into items (name) values (:name);", "a");
  TMemoryRecordOx* b = Insert("insert into items (name)\nvalues (:name) -- a comment at the end", "b");
  EXPECT_EQ(a->GetDataValue(0, V::dvvValueOx).AsInt64(), ServerId("a"));
  EXPECT_EQ(b->GetDataValue(0, V::dvvValueOx).AsInt64(), ServerId("b"));
  EXPECT_NE(ServerId("a"), ServerId("b"));
}

TEST_P(ValuesBackOnServer, AWrittenReturningClauseFillsEveryReturnedField) {
  TMemoryRecordOx* r = Insert("insert into items (name) values (:name) returning id, stamp", "r");
  EXPECT_EQ(r->GetDataValue(0, V::dvvValueOx).AsInt64(), ServerId("r"));
  EXPECT_EQ(r->GetDataValue(2, V::dvvValueOx).AsString(), "server");

  // An update with RETURNING brings back what the server changed, and counts its row.
  conn.ExecuteDirect("UPDATE items SET stamp = 'OLD'");
  fx.List().MergeChangeLog();
  fx.Edit(0, 1, "r2");
  TDBCommandOx upd("UpdateCommand", TSQLCommandTypeOx::cthUpdateQuery);
  upd.SetConnection(&conn);
  upd.SetCommandText("update items set name = :name, stamp = lower(stamp) || '!' where id = :OLD_id returning stamp");
  TServerRulesContextOx ctx{&conn, &serverParams, r, TUpdateStatus::usModified};
  EXPECT_EQ(WriteRecordWithCommandOx(*rules, upd, ctx), 1);
  EXPECT_EQ(r->GetDataValue(2, V::dvvValueOx).AsString(), "old!");
  // Reaching no row is an error with RETURNING too.
  conn.ExecuteDirect("DELETE FROM items");
  TServerRulesContextOx gone{&conn, &serverParams, r, TUpdateStatus::usModified};
  EXPECT_EQ(ErrorOf([&] { WriteRecordWithCommandOx(*rules, upd, gone); }),
            "The record was not found on the server: it was changed or deleted by another user (UpdateCommand reached "
            "no row)");
}

TEST_P(ValuesBackOnServer, KeysFromTriggersOnOtherTablesDoNotLeakIn) {
  // A trigger that inserts into a log table with its own key: the value that comes back must
  // be the new item's, not the log row's.
  if (Pg()) {
    conn.ExecuteDirect(
        "CREATE TABLE item_log (log_id SERIAL PRIMARY KEY, note VARCHAR(20));"
        "SELECT setval(pg_get_serial_sequence('item_log', 'log_id'), 1000);"
        "CREATE FUNCTION log_item() RETURNS trigger AS $$ BEGIN INSERT INTO item_log (note) VALUES (NEW.name); "
        "RETURN NEW; END $$ LANGUAGE plpgsql;"
        "CREATE TRIGGER items_log AFTER INSERT ON items FOR EACH ROW EXECUTE FUNCTION log_item();");
  } else {
    conn.ExecuteDirect(
        "CREATE TABLE item_log (log_id INTEGER PRIMARY KEY, note TEXT);"
        "INSERT INTO item_log VALUES (1000, 'seed');"
        "CREATE TRIGGER items_log AFTER INSERT ON items BEGIN INSERT INTO item_log (note) VALUES (NEW.name); END;");
  }
  TMemoryRecordOx* r = Insert("insert into items (name) values (:name)", "t");
  EXPECT_EQ(r->GetDataValue(0, V::dvvValueOx).AsInt64(), ServerId("t"));
  EXPECT_LT(r->GetDataValue(0, V::dvvValueOx).AsInt64(), 1000);
}

TEST_P(ValuesBackOnServer, NothingIsFetchedWithoutTheServerParameter) {
  serverParams.Clear();
  TMemoryRecordOx* r = Insert("insert into items (name) values (:name)", "n");
  EXPECT_EQ(r->GetDataValue(0, V::dvvValueOx).AsInt64(), -1);
}

INSTANTIATE_TEST_SUITE_P(Backends, ValuesBackOnServer, ::testing::Values(TBackendKind::Sqlite, TBackendKind::Postgres),
                         BackendName);

}  // namespace
}  // namespace ox::testing
