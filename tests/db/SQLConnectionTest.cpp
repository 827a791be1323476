// Focus: opening and failing to open. Connection strings and their options, the messages for a
// missing SQLite file (which must not be created), a refused PostgreSQL server and an unknown
// scheme (none showing a password), connection events, and TSQLCommand's parameter list and
// connection link.
#include <gtest/gtest.h>

#include <fstream>

#include "orvex/platform/core/DateUtils.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/db/SQLBackend.h"
#include "orvex/platform/db/SQLCommand.h"
#include "SQLTestFixture.h"

namespace ox::testing {
namespace {

String OpenError(const String& connectionString) {
  TSQLConnection conn;
  conn.SetConnectionString(connectionString);
  try {
    conn.Open();
  } catch (const EDatabaseError& e) {
    EXPECT_FALSE(conn.Connected());
    return e.what();
  }
  return "no error";
}

TEST(SQLConnectionOpen, MissingSqliteFileIsAnErrorAndIsNotCreated) {
  std::filesystem::path path = UniqueTempPath("ox_missing", ".sqlite");
  for (const char* options : {"", "?readonly=1"}) {
    EXPECT_EQ(OpenError("sqlite:" + path.string() + options),
              "Cannot open database \"" + path.string() + "\": the file does not exist");
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  // Asking for creation makes it; afterwards it opens without the option, also read-only.
  {
    TSQLConnection conn;
    conn.SetConnectionString("sqlite:" + path.string() + "?create=1");
    conn.Open();
    conn.ExecuteDirect("CREATE TABLE t (id INTEGER)");
  }
  EXPECT_TRUE(std::filesystem::exists(path));
  TSQLConnection ro;
  ro.SetConnectionString("sqlite:" + path.string() + "?readonly=1");
  ro.Open();
  EXPECT_EQ(ro.GetTableNames(), (std::vector<String>{"t"}));
  EXPECT_THROW(ro.ExecuteSQL("INSERT INTO t VALUES (1)"), EDatabaseError);
  ro.Close();
  std::filesystem::remove(path);
}

TEST(SQLConnectionOpen, FileThatIsNoDatabaseFailsAtOpen) {
  std::filesystem::path path = UniqueTempPath("ox_notdb", ".sqlite");
  std::ofstream(path) << "this is plain text, long enough to be read as a database header............";
  String msg = OpenError("sqlite:" + path.string());
  EXPECT_NE(msg.find("Cannot open database \"" + path.string() + "\""), String::npos) << msg;
  EXPECT_NE(msg.find("not a database"), String::npos) << msg;
  std::filesystem::remove(path);
}

TEST(SQLConnectionOpen, BadConnectionStringsSayWhatIsWrongWithoutThePassword) {
  struct Case {
    String cs;
    String expected;
  };
  const Case cases[] = {
      {"mysql://ann:s3cret@db.example/shop", "Unknown database scheme in connection string: mysql://ann:***@db.example/shop"},
      {"Data Source=x.db", "Unknown database scheme in connection string: Data Source=x.db"},
      {"", "No connection string is set"},
      {"sqlite:", "No database file is named in connection string: sqlite:"},
      {"sqlite:x.db?mode=rwc", "Unknown option \"mode\" in connection string: sqlite:x.db?mode=rwc"},
      {"sqlite:x.db?create=maybe", "Invalid value \"maybe\" of option \"create\" in connection string: sqlite:x.db?create=maybe"},
  };
  for (const Case& c : cases) EXPECT_EQ(OpenError(c.cs), c.expected);
}

TEST(SQLConnectionOpen, RefusedPostgresConnectionNamesHostPortAndReason) {
  // Port 1 on the loopback address: nothing listens there, so the server refuses at once.
  String msg = OpenError("postgresql://ann:s3cret@127.0.0.1:1/shop?connect_timeout=5");
  EXPECT_NE(msg.find("Cannot connect to PostgreSQL database \"shop\" at 127.0.0.1:1 as user \"ann\""), String::npos)
      << msg;
  EXPECT_NE(msg.find("refused"), String::npos) << msg;
  EXPECT_EQ(msg.find("s3cret"), String::npos) << msg;
}

TEST(SQLConnectionOpen, WrongPostgresDatabaseNamesIt) {
  String uri;
  if (!PostgresUri(uri)) return;
  // Same server, a database that does not exist (a later dbname overrides the path's): the
  // server's own reason comes through.
  String other = uri + (uri.find('?') == String::npos ? "?" : "&") + "dbname=ox_no_such_db";
  String msg = OpenError(other);
  EXPECT_NE(msg.find("\"ox_no_such_db\""), String::npos) << msg;
  EXPECT_NE(msg.find("does not exist"), String::npos) << msg;
}

TEST(SQLConnectionMask, HidesPasswordsInUrisAndOptions) {
  EXPECT_EQ(MaskConnectionString("postgresql://u:pw@h:5/db"), "postgresql://u:***@h:5/db");
  EXPECT_EQ(MaskConnectionString("postgres://u@h/db?password=pw&sslmode=off"), "postgres://u@h/db?password=***&sslmode=off");
  EXPECT_EQ(MaskConnectionString("host=h password=pw user=u"), "host=h password=*** user=u");
  EXPECT_EQ(MaskConnectionString("postgresql://h/db"), "postgresql://h/db");
  EXPECT_EQ(MaskConnectionString("postgresql://u:p@ss@h/db"), "postgresql://u:***@h/db");
}

TEST(SQLConnectionState, EventsServerTypeAndReopening) {
  TSQLConnection conn;
  EXPECT_EQ(conn.ServerType(), "");
  conn.SetConnectionString("sqlite::memory:");
  EXPECT_EQ(conn.ServerType(), "SQLite");
  std::vector<String> events;
  conn.AfterConnect = [&](TObject* sender) {
    EXPECT_EQ(sender, &conn);
    events.push_back("connect");
  };
  conn.AfterDisconnect = [&](TObject*) { events.push_back("disconnect"); };
  conn.SetConnected(true);
  conn.Open();  // already open: nothing happens
  conn.ExecuteDirect("CREATE TABLE t (id INTEGER)");
  // A new connection string closes; an in-memory database starts empty again.
  conn.SetConnectionString("sqlite::memory:?create=1");
  EXPECT_FALSE(conn.Connected());
  EXPECT_TRUE(conn.GetTableNames().empty());  // opened on demand
  conn.Close();
  conn.Close();
  EXPECT_EQ(events, (std::vector<String>{"connect", "disconnect", "connect", "disconnect"}));
  conn.SetConnectionString("postgres://h/db");
  EXPECT_EQ(conn.ServerType(), "PostgreSQL");
  EXPECT_EQ(conn.QuoteIdentifier("we\"ird name"), "\"we\"\"ird name\"");
}

TEST(SQLConnectionSqlite, UndeclaredAndMistypedColumns) {
  TSQLConnection conn;
  conn.SetConnectionString("sqlite::memory:");
  conn.ExecuteDirect("CREATE TABLE t (n INTEGER, d DATE, x)");
  conn.ExecuteDirect("INSERT INTO t VALUES (5000000000, 'not a date', 1.5)");
  auto c = conn.OpenCursor("SELECT n, d, x, n * 2 AS twice, 'a' || 'b' AS ab, NULL AS nil FROM t");
  // Expressions take the type of their first value; declared types the mapped field type.
  const TFieldType types[] = {TFieldType::ftInteger, TFieldType::ftDate,    TFieldType::ftFloat,
                              TFieldType::ftLargeint, TFieldType::ftWideMemo, TFieldType::ftWideMemo};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(c->FieldType(i), types[i]) << c->FieldName(i);
  EXPECT_EQ(c->FieldIndex("TWICE"), 3);
  EXPECT_EQ(c->FieldIndex("none"), -1);
  EXPECT_THROW(c->Value(0), EDatabaseError);  // before the first row
  ASSERT_TRUE(c->Next());
  // SQLite lets a column hold anything: what does not fit the kind keeps its own, exactly.
  EXPECT_EQ(c->Value(0).VarType(), TVarType::varInt64);
  EXPECT_EQ(c->Value(0).AsInt64(), 5000000000LL);
  EXPECT_EQ(c->Value(1).AsString(), "not a date");
  EXPECT_EQ(c->Value(3).AsInt64(), 10000000000LL);
  EXPECT_EQ(c->Value(4).AsString(), "ab");
  EXPECT_TRUE(c->Value(5).IsNull());
  EXPECT_THROW(c->Value(6), EDatabaseError);
  EXPECT_FALSE(c->Next());

  // The rowid alias is 64 bits wherever it is read, and known as server-assigned.
  conn.ExecuteDirect("CREATE TABLE k (id INTEGER PRIMARY KEY, n INTEGER)");
  auto k = conn.OpenCursor("SELECT id AS key, n FROM k");
  EXPECT_EQ(k->FieldType(0), TFieldType::ftLargeint);
  EXPECT_TRUE(k->Field(0).AutoIncrement);
  EXPECT_EQ(k->FieldType(1), TFieldType::ftInteger);
  EXPECT_FALSE(k->Field(1).AutoIncrement);
  EXPECT_FALSE(k->Next());
}

TEST(SQLConnectionSqlite, DateTimeTextFormsAndJulianDays) {
  TSQLConnection conn;
  conn.SetConnectionString("sqlite::memory:");
  conn.ExecuteDirect("CREATE TABLE t (k INTEGER, dt DATETIME, ts TIMESTAMP, d DATE, tm TIME)");
  TParams p;
  p.ParseSQL(":k :dt :ts :d :tm", true);
  p.ParamByName("k")->SetAsInteger(1);
  p.ParamByName("dt")->SetAsDateTime(EncodeDateTime(2015, 1, 5, 8, 30, 0, 0));
  p.ParamByName("ts")->SetAsSQLTimeStamp(TSQLTimeStamp{2015, 1, 5, 8, 30, 0, 0});
  p.ParamByName("d")->SetAsDate(EncodeDate(2015, 1, 5));
  p.ParamByName("tm")->SetAsTime(EncodeTime(8, 30, 0, 250));
  conn.ExecuteSQL("INSERT INTO t VALUES (:k, :dt, :ts, :d, :tm)", &p);
  // The stored text is the ISO form other SQLite tools read, and SQLite's date functions agree.
  auto raw = conn.OpenCursor("SELECT CAST(dt AS TEXT), CAST(ts AS TEXT), CAST(d AS TEXT), CAST(tm AS TEXT), "
                             "julianday(dt) FROM t");
  ASSERT_TRUE(raw->Next());
  EXPECT_EQ(raw->Value(0).AsString(), "2015-01-05 08:30:00");
  EXPECT_EQ(raw->Value(1).AsString(), "2015-01-05 08:30:00.000");
  EXPECT_EQ(raw->Value(2).AsString(), "2015-01-05");
  EXPECT_EQ(raw->Value(3).AsString(), "08:30:00.250");
  EXPECT_GT(raw->Value(4).AsDouble(), 2457027.0);
  // A value SQLite computed itself (a Julian day number) reads as the same moment.
  conn.ExecuteDirect("INSERT INTO t (k, dt) VALUES (2, julianday('2015-01-05 08:30:00'))");
  auto c = conn.OpenCursor("SELECT dt FROM t ORDER BY k");
  ASSERT_TRUE(c->Next());
  TDateTime first = c->Value(0).AsDateTime();
  ASSERT_TRUE(c->Next());
  EXPECT_EQ(c->Value(0).VarType(), TVarType::varDate);
  EXPECT_NEAR(c->Value(0).AsDateTime(), first, 1e-8);
}

class SQLCommandTest : public SQLBackendFixture {};
INSTANTIATE_TEST_SUITE_P(Backends, SQLCommandTest, ::testing::Values(TBackendKind::Sqlite, TBackendKind::Postgres),
                         BackendName);

TEST_P(SQLCommandTest, ParamsFollowTheTextAndKeepValues) {
  conn.ExecuteDirect("CREATE TABLE t (id INTEGER, name VARCHAR(20))");
  TSQLCommand cmd;
  cmd.SetConnection(&conn);
  cmd.SetCommandText("INSERT INTO t VALUES (:id, :name)");
  ASSERT_EQ(cmd.Params().Count(), 2);
  cmd.Params().ParamByName("id")->SetAsInteger(1);
  cmd.Params().ParamByName("name")->SetAsString("Ann");
  EXPECT_EQ(cmd.Execute(), 1);
  EXPECT_EQ(cmd.RowsAffected(), 1);

  cmd.SetCommandText("UPDATE t SET name = :NEW_NAME WHERE id = :ID");
  ASSERT_EQ(cmd.Params().Count(), 2);
  EXPECT_EQ(cmd.Params().Items(0)->Name(), "NEW_NAME");
  EXPECT_TRUE(cmd.Params().Items(0)->IsNull());
  EXPECT_EQ(cmd.Params().ParamByName("id")->AsInteger(), 1);  // kept across the text change
  cmd.Params().ParamByName("new_name")->SetAsString("Bob");
  EXPECT_EQ(cmd.Execute(), 1);

  cmd.SetCommandText("SELECT name FROM t WHERE id = :id");
  auto cur = cmd.OpenCursor();
  ASSERT_TRUE(cur->Next());
  EXPECT_EQ(cur->Value(0).AsString(), "Bob");

  // Without ParamCheck the text goes as written and the list stays.
  cmd.SetParamCheck(false);
  cmd.SetCommandText("UPDATE t SET name = 'a:b' WHERE id = 1");
  EXPECT_EQ(cmd.Params().Count(), 1);
  EXPECT_EQ(cmd.Execute(), 1);
}

// One text run with different parameter lists: each run binds by the names of the list it is
// given, whatever list the text ran with before.
TEST_P(SQLCommandTest, ARepeatedTextBindsByTheNamesOfEachList) {
  conn.ExecuteDirect("CREATE TABLE t (a INTEGER, b VARCHAR(20), c INTEGER)");
  const String sql = "INSERT INTO t (a, b, c) VALUES (:a, :b, :a + 100)";
  TParams first;
  first.CreateParam(TFieldType::ftUnknown, "a", TParamType::ptInput)->SetValue(TVariant(1));
  first.CreateParam(TFieldType::ftUnknown, "b", TParamType::ptInput)->SetValue(TVariant("one"));
  EXPECT_EQ(conn.ExecuteSQL(sql, &first), 1);
  TParams reversed;  // other order, other case, one more
  reversed.CreateParam(TFieldType::ftUnknown, "X", TParamType::ptInput)->SetValue(TVariant(99));
  reversed.CreateParam(TFieldType::ftUnknown, "B", TParamType::ptInput)->SetValue(TVariant("two"));
  reversed.CreateParam(TFieldType::ftUnknown, "A", TParamType::ptInput)->SetValue(TVariant(2));
  EXPECT_EQ(conn.ExecuteSQL(sql, &reversed), 1);
  first.Items(1)->SetValue(TVariant("three"));
  first.Items(0)->SetValue(TVariant(3));
  EXPECT_EQ(conn.ExecuteSQL(sql, &first), 1);
  // A list whose names changed since: looked up again, and a name it lacks is an error.
  first.Items(1)->SetName("renamed");
  try {
    conn.ExecuteSQL(sql, &first);
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Parameter 'b' not found");
  }
  EXPECT_THROW(conn.ExecuteSQL(sql), EDatabaseError);
  first.Items(1)->SetName("b");
  first.Items(0)->SetValue(TVariant(4));
  EXPECT_EQ(conn.ExecuteSQL(sql, &first), 1);
  EXPECT_EQ(conn.ExecuteSQL(sql, {TVariant(5), TVariant("five")}), 1);

  // The same text with a value of another kind is run for that kind (an integer column
  // compared with a fraction reaches no row rather than failing to read "1.5" as an integer).
  EXPECT_EQ(conn.ExecuteSQL("UPDATE t SET c = c WHERE a = :v", {TVariant(1)}), 1);
  EXPECT_EQ(conn.ExecuteSQL("UPDATE t SET c = c WHERE a = :v", {TVariant(1.5)}), 0);
  EXPECT_EQ(conn.ExecuteSQL("UPDATE t SET c = c WHERE a = :v", {TVariant(2)}), 1);

  std::vector<String> rows;
  auto c = conn.OpenCursor("SELECT a, b, c FROM t ORDER BY a");
  while (c->Next()) rows.push_back(c->Value(0).AsString() + ":" + c->Value(1).AsString() + ":" + c->Value(2).AsString());
  EXPECT_EQ(rows, (std::vector<String>{"1:one:101", "2:two:102", "3:three:103", "4:three:104", "5:five:105"}));
  // A column outside the row is refused whole.
  c = conn.OpenCursor("SELECT a, b FROM t");
  ASSERT_TRUE(c->Next());
  const TSQLColumnRead reads[] = {{0}, {2}};
  TVariant out[2];
  EXPECT_THROW(c->ReadValues(reads, 2, out), EDatabaseError);
  EXPECT_TRUE(out[0].IsEmpty());
}

TEST_P(SQLCommandTest, LosesItsConnectionWhenTheConnectionDies) {
  TSQLCommand cmd;
  cmd.SetName("UpdateCommand");
  cmd.SetCommandText("SELECT 1");
  try {
    cmd.Execute();
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Command UpdateCommand has no connection");
  }
  auto* other = new TSQLConnection;
  other->SetConnectionString("sqlite::memory:");
  cmd.SetConnection(other);
  EXPECT_EQ(cmd.Execute(), 0);
  delete other;
  EXPECT_EQ(cmd.Connection(), nullptr);
  EXPECT_THROW(cmd.Execute(), EDatabaseError);
  cmd.SetConnection(&conn);
  auto c = cmd.OpenCursor();
  ASSERT_TRUE(c->Next());
  EXPECT_EQ(c->Value(0).AsInteger(), 1);
}

}  // namespace
}  // namespace ox::testing
