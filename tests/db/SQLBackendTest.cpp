// Focus: the access layer behaves the same on SQLite and PostgreSQL. Each case runs on both
// backends: typed round trips of every mapped type (nulls, extremes, Unicode, NUL bytes, long
// decimals, milliseconds and microseconds, names not all lower case), parameters that look
// like SQL, affected rows, transactions, schema listing, cursors that read forward in constant
// memory, and the error messages.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>

#include "orvex/platform/core/DateUtils.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/db/SQLCommand.h"
#include "SQLTestFixture.h"

#if defined(__SANITIZE_ADDRESS__)
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();  // the sanitizer runtime's own
#endif

namespace ox::testing {
namespace {

using F = TFieldType;

class SQLBackendTest : public SQLBackendFixture {};

INSTANTIATE_TEST_SUITE_P(Backends, SQLBackendTest, ::testing::Values(TBackendKind::Sqlite, TBackendKind::Postgres),
                         BackendName);

// One column of the round-trip table: its declared type per backend, the field type both must
// report, and how a parameter takes a value.
struct Column {
  const char* name;
  const char* sqliteType;
  const char* pgType;
  F expected;
};

const Column kColumns[] = {
    {"i32", "INTEGER", "integer", F::ftInteger},
    {"i64", "BIGINT", "bigint", F::ftLargeint},
    {"i16", "SMALLINT", "smallint", F::ftSmallint},
    {"f", "DOUBLE", "double precision", F::ftFloat},
    {"d", "NUMERIC(38,8)", "numeric(38,8)", F::ftFMTBcd},
    {"c", "MONEY", "money", F::ftCurrency},
    {"s", "VARCHAR(40)", "varchar(40)", F::ftWideString},
    {"m", "TEXT", "text", F::ftWideMemo},
    {"b", "BLOB", "bytea", F::ftBlob},
    {"bo", "BOOLEAN", "boolean", F::ftBoolean},
    {"dt", "DATE", "date", F::ftDate},
    {"tm", "TIME", "time", F::ftTime},
    {"ts", "TIMESTAMP", "timestamp", F::ftTimeStamp},
    {"g", "UUID", "uuid", F::ftGuid},
    // Names that are not all lower case keep their spelling; stamps keep microseconds; a
    // numeric without a declared scale keeps 38 digits.
    {"Stamp6", "TIMESTAMP", "timestamp", F::ftTimeStamp},
    {"Wide", "NUMERIC", "numeric", F::ftFMTBcd},
};
constexpr int kColumnCount = static_cast<int>(std::size(kColumns));

std::vector<TVariant> TypicalRow() {
  return {TVariant(123456),
          TVariant(static_cast<long long>(9007199254740993LL)),
          TVariant(static_cast<std::int16_t>(-7)),
          TVariant(0.1),
          TVariant(TDecimal::Parse("123456789012345678901234567890.12345678")),
          TVariant(TCurrency::FromRaw(-12345678900)),  // -1234567.89
          TVariant("Привет, 世界 🎉"),
          TVariant("line 1\nline 2\ttab 'quote' \"dq\""),
          TVariant::FromBytes({0, 1, 0, 255, 0, 'a'}),
          TVariant(true),
          TVariant::FromDateTime(EncodeDate(2024, 2, 29)),
          TVariant::FromDateTime(EncodeTime(13, 14, 15, 678)),
          TVariant(TSQLTimeStamp{2024, 2, 29, 23, 59, 58, 123}),
          TVariant::FromText(TVarType::varString, "{0F8FAD5B-D9CB-469F-A165-70867728950E}"),
          TVariant(TSQLTimeStamp{2024, 2, 29, 23, 59, 58, 123, 456}),
          TVariant(TDecimal::Parse("12345678901234567890123456.789012345678"))};
}

std::vector<TVariant> ExtremeRow() {
  return {TVariant(std::numeric_limits<std::int32_t>::min()),
          TVariant(static_cast<long long>(std::numeric_limits<std::int64_t>::max())),
          TVariant(std::numeric_limits<std::int16_t>::max()),
          TVariant(-1.7976931348623157e308),
          TVariant(TDecimal::Parse("-0.00000001")),
          TVariant(TCurrency::FromInt(0)),
          TVariant(""),  // empty, not null
          TVariant(""),
          TVariant::FromBytes({}),
          TVariant(false),
          TVariant::FromDateTime(EncodeDate(1, 1, 1)),
          TVariant::FromDateTime(EncodeTime(23, 59, 59, 999)),
          TVariant(TSQLTimeStamp{9999, 12, 31, 23, 59, 59, 999}),
          TVariant::FromText(TVarType::varString, "{00000000-0000-0000-0000-000000000000}"),
          TVariant(TSQLTimeStamp{9999, 12, 31, 23, 59, 59, 999, 999}),
          TVariant(TDecimal::Parse("-0.12345678901234567890123456789012345678"))};
}

std::vector<TVariant> ExtremeRow2() {
  std::vector<TVariant> row = ExtremeRow();
  row[0] = TVariant(std::numeric_limits<std::int32_t>::max());
  row[1] = TVariant(static_cast<long long>(std::numeric_limits<std::int64_t>::min()));
  row[2] = TVariant(std::numeric_limits<std::int16_t>::min());
  row[3] = TVariant(4.9406564584124654e-324);
  row[4] = TVariant(TDecimal::Parse("-999999999999999999999999999999.99999999"));
  row[10] = TVariant::FromDateTime(EncodeDate(1899, 12, 30));
  row[11] = TVariant::FromDateTime(EncodeTime(0, 0, 0, 1));
  row[12] = TVariant(TSQLTimeStamp{1, 1, 1, 0, 0, 0, 0});
  row[14] = TVariant(TSQLTimeStamp{1, 1, 1, 0, 0, 0, 0, 1});
  row[15] = TVariant(TDecimal::Parse("99999999999999999999999999999999999999"));
  return row;
}

void Fill(TParams& params, int id, const std::vector<TVariant>* row) {
  params.ParamByName("id")->SetAsInteger(id);
  for (int i = 0; i < kColumnCount; ++i) {
    TParam* p = params.ParamByName(kColumns[i].name);
    p->SetDataType(kColumns[i].expected);  // typed, so a null is typed too
    if (row) p->SetValue((*row)[static_cast<std::size_t>(i)]);
    else p->Clear();
  }
}

TEST_P(SQLBackendTest, EveryMappedTypeRoundTripsWithItsKind) {
  String ddl = "CREATE TABLE rt (id INTEGER PRIMARY KEY";
  String insert = "INSERT INTO rt VALUES (:id", select = "SELECT id";
  for (const Column& c : kColumns) {
    ddl += ", " + conn.QuoteIdentifier(c.name) + " " + Type(c.sqliteType, c.pgType);
    insert += String(", :") + c.name;
    select += ", " + conn.QuoteIdentifier(c.name);
  }
  conn.ExecuteDirect(ddl + ")");
  TSQLCommand cmd;
  cmd.SetConnection(&conn);
  cmd.SetCommandText(insert + ")");
  ASSERT_EQ(cmd.Params().Count(), kColumnCount + 1);

  const std::vector<TVariant> rows[] = {TypicalRow(), ExtremeRow(), ExtremeRow2()};
  for (int r = 0; r < 3; ++r) {
    Fill(cmd.Params(), r + 1, &rows[r]);
    EXPECT_EQ(cmd.Execute(), 1);
  }
  Fill(cmd.Params(), 4, nullptr);
  EXPECT_EQ(cmd.Execute(), 1);

  auto cur = conn.OpenCursor(select + " FROM rt ORDER BY id");
  // A statement while the cursor reads: PostgreSQL takes its rows off the connection first, and
  // every value must read back from there as it would have from the server.
  conn.ExecuteDirect("CREATE TABLE rt_other (x INTEGER)");
  ASSERT_EQ(cur->FieldCount(), kColumnCount + 1);
  for (int i = 0; i < kColumnCount; ++i) {
    EXPECT_EQ(cur->FieldName(i + 1), kColumns[i].name);
    EXPECT_EQ(cur->FieldType(i + 1), kColumns[i].expected) << kColumns[i].name;
  }
  EXPECT_EQ(cur->FieldSize(7), 40);
  EXPECT_EQ(cur->Field(5).Precision, 38);
  EXPECT_EQ(cur->Field(5).Scale, 8);

  // The row read whole (columns in another order, texts asked for in another kind) gives the
  // same values as column by column.
  std::vector<TSQLColumnRead> reads;
  for (int i = kColumnCount; i >= 0; --i) reads.push_back({i, i % 2 ? TVarType::varOleStr : TVarType::varEmpty});
  EXPECT_THROW(cur->ReadValues(reads.data(), reads.size(), std::vector<TVariant>(reads.size()).data()), EDatabaseError);
  for (int r = 0; r < 4; ++r) {
    ASSERT_TRUE(cur->Next()) << "row " << r;
    std::vector<TVariant> whole(reads.size());
    cur->ReadValues(reads.data(), reads.size(), whole.data());
    for (std::size_t k = 0; k < reads.size(); ++k) {
      const TVariant one = cur->Value(reads[k].Column);
      SCOPED_TRACE("column " + std::to_string(reads[k].Column) + " in row " + std::to_string(r + 1));
      if (one.IsText() && reads[k].TextKind != TVarType::varEmpty) {
        EXPECT_EQ(whole[k].VarType(), TVarType::varOleStr);
        EXPECT_EQ(*whole[k].TextPtr(), *one.TextPtr());
      } else {
        EXPECT_EQ(whole[k].VarType(), one.VarType());
        EXPECT_TRUE(VarSameValue(whole[k], one)) << whole[k].AsString() << " vs " << one.AsString();
      }
    }
    EXPECT_EQ(cur->Value(0).AsInteger(), r + 1);
    for (int i = 0; i < kColumnCount; ++i) {
      TVariant got = cur->Value(i + 1);
      SCOPED_TRACE(String(kColumns[i].name) + " in row " + std::to_string(r + 1));
      if (r == 3) {
        EXPECT_TRUE(got.IsNull()) << got.AsString();
        continue;
      }
      const TVariant& want = rows[r][static_cast<std::size_t>(i)];
      EXPECT_EQ(got.VarType(), want.VarType()) << VarTypeName(got.VarType());
      EXPECT_TRUE(VarSameValue(got, want)) << "got " << got.AsString() << ", want " << want.AsString();
    }
  }
  // Decimals keep the declared scale, so the text form is exact too.
  EXPECT_FALSE(cur->Next());
  std::vector<TVariant> after(1);
  EXPECT_THROW(cur->ReadValues(reads.data(), 1, after.data()), EDatabaseError);
  auto d = conn.OpenCursor("SELECT d FROM rt WHERE id = 2");
  ASSERT_TRUE(d->Next());
  EXPECT_EQ(d->Value(0).RawDecimal().ToString(), "-0.00000001");
  // Empty blob and empty text are values, not nulls.
  auto e = conn.OpenCursor("SELECT count(*) FROM rt WHERE s = '' AND b IS NOT NULL AND id = 2");
  ASSERT_TRUE(e->Next());
  EXPECT_EQ(e->Value(0).AsInteger(), 1);
}

TEST_P(SQLBackendTest, ParameterValuesAreStoredVerbatimNeverRunAsSQL) {
  conn.ExecuteDirect("CREATE TABLE t (id INTEGER, s TEXT)");
  const char* values[] = {"'); DROP TABLE t; --", "a;b; DELETE FROM t", "O'Brien \"quoted\"", ":notaparam",
                          "back\\slash \\' end", "$1 $$ $tag$", "/* comment */ -- dash"};
  int id = 0;
  for (const char* v : values) EXPECT_EQ(conn.ExecuteSQL("INSERT INTO t VALUES (:id, :s)", {++id, TVariant(v)}), 1);
  EXPECT_EQ(Count("t"), static_cast<std::int64_t>(std::size(values)));
  id = 0;
  for (const char* v : values) {
    auto c = conn.OpenCursor("SELECT id, s FROM t WHERE s = :s", {TVariant(v)});
    ASSERT_TRUE(c->Next()) << v;
    EXPECT_EQ(c->Value(0).AsInteger(), ++id);
    EXPECT_EQ(c->Value(1).AsString(), v);
    EXPECT_FALSE(c->Next());
  }
  // A second statement in the text itself is refused, not run.
  EXPECT_THROW(conn.ExecuteSQL("INSERT INTO t VALUES (99, 'x'); DROP TABLE t"), EDatabaseError);
  std::vector<String> tables = conn.GetTableNames();
  EXPECT_NE(std::find(tables.begin(), tables.end(), "t"), tables.end());
  EXPECT_EQ(Count("t"), static_cast<std::int64_t>(std::size(values)));
}

TEST_P(SQLBackendTest, AffectedRowsCountOnlyChangedRows) {
  EXPECT_EQ(conn.ExecuteSQL("CREATE TABLE t (id INTEGER, n INTEGER)"), 0);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(conn.ExecuteSQL("INSERT INTO t VALUES (:i, :n)", {i, i * 10}), 1);
  EXPECT_EQ(conn.ExecuteSQL("INSERT INTO t SELECT id + 10, n FROM t WHERE id <= :k", {2}), 2);
  EXPECT_EQ(conn.ExecuteSQL("UPDATE t SET n = n + 1 WHERE id > :k", {3}), 4);
  EXPECT_EQ(conn.ExecuteSQL("UPDATE t SET n = 0 WHERE id < 0"), 0);
  EXPECT_EQ(conn.ExecuteSQL("SELECT * FROM t"), 0);
  EXPECT_EQ(conn.ExecuteSQL("DELETE FROM t WHERE n >= :n", {TVariant(41)}), 2);
  EXPECT_EQ(Count("t"), 5);
  // Through a cursor: INSERT ... RETURNING gives its rows and, at the end, the count.
  auto c = conn.OpenCursor("INSERT INTO t VALUES (100, 1), (101, 2) RETURNING id");
  int seen = 0;
  while (c->Next()) ++seen;
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(c->RowsAffected(), 2);
}

TEST_P(SQLBackendTest, RollbackUndoesAndCommitKeeps) {
  conn.ExecuteDirect("CREATE TABLE t (id INTEGER)");
  EXPECT_FALSE(conn.InTransaction());
  conn.StartTransaction();
  EXPECT_TRUE(conn.InTransaction());
  EXPECT_THROW(conn.StartTransaction(), EDatabaseError);
  conn.ExecuteSQL("INSERT INTO t VALUES (1)");
  conn.ExecuteSQL("INSERT INTO t VALUES (2)");
  EXPECT_EQ(Count("t"), 2);
  conn.Rollback();
  EXPECT_FALSE(conn.InTransaction());
  EXPECT_EQ(Count("t"), 0);

  conn.StartTransaction();
  conn.ExecuteSQL("INSERT INTO t VALUES (3)");
  conn.Commit();
  EXPECT_EQ(Count("t"), 1);
  EXPECT_THROW(conn.Commit(), EDatabaseError);
  EXPECT_THROW(conn.Rollback(), EDatabaseError);

  // Closing with an open transaction rolls it back.
  conn.StartTransaction();
  conn.ExecuteSQL("INSERT INTO t VALUES (4)");
  Reconnect();
  EXPECT_FALSE(conn.InTransaction());
  EXPECT_EQ(Count("t"), 1);
}

TEST_P(SQLBackendTest, SchemaListsTablesColumnsAndKeys) {
  conn.ExecuteDirect(String("CREATE TABLE parent (id ") + Type("INTEGER PRIMARY KEY", "serial PRIMARY KEY") +
                     ", code VARCHAR(10) NOT NULL, amount NUMERIC(12,2), note TEXT, at TIMESTAMP)");
  conn.ExecuteDirect("CREATE TABLE pair (a INTEGER NOT NULL, b VARCHAR(5) NOT NULL, v BIGINT, PRIMARY KEY (b, a))");
  conn.ExecuteDirect("CREATE VIEW parent_codes AS SELECT code FROM parent");

  EXPECT_EQ(conn.GetTableNames(), (std::vector<String>{"pair", "parent"}));
  EXPECT_EQ(conn.GetTableNames(true), (std::vector<String>{"pair", "parent", "parent_codes"}));

  std::vector<TSQLColumnInfo> cols = conn.GetColumns("parent");
  ASSERT_EQ(cols.size(), 5u);
  struct Want {
    const char* name;
    F type;
    int size, precision, scale;
    bool nullable, key, autoInc;
  };
  const Want want[] = {
      {"id", Pg() ? F::ftInteger : F::ftLargeint, 0, 0, 0, false, true, true},
      {"code", F::ftWideString, 10, 0, 0, false, false, false},
      {"amount", F::ftFMTBcd, 0, 12, 2, true, false, false},
      {"note", F::ftWideMemo, 0, 0, 0, true, false, false},
      {"at", F::ftTimeStamp, 0, 0, 0, true, false, false},
  };
  for (std::size_t i = 0; i < cols.size(); ++i) {
    SCOPED_TRACE(want[i].name);
    EXPECT_EQ(cols[i].Name, want[i].name);
    EXPECT_EQ(cols[i].DataType, want[i].type);
    EXPECT_EQ(cols[i].Size, want[i].size);
    EXPECT_EQ(cols[i].Precision, want[i].precision);
    EXPECT_EQ(cols[i].Scale, want[i].scale);
    EXPECT_EQ(cols[i].Nullable, want[i].nullable);
    EXPECT_EQ(cols[i].PrimaryKey, want[i].key);
    EXPECT_EQ(cols[i].AutoIncrement, want[i].autoInc);
    EXPECT_FALSE(cols[i].DeclaredType.empty());
  }
  EXPECT_EQ(conn.GetPrimaryKey("parent"), (std::vector<String>{"id"}));
  EXPECT_EQ(conn.GetPrimaryKey("pair"), (std::vector<String>{"b", "a"}));
  EXPECT_TRUE(conn.GetPrimaryKey("parent_codes").empty());
  std::vector<TSQLColumnInfo> pair = conn.GetColumns("pair");
  EXPECT_FALSE(pair[0].AutoIncrement);  // an integer in a composite key is no rowid
  EXPECT_EQ(pair[0].DataType, F::ftInteger);

  try {
    conn.GetColumns("missing_table");
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Table \"missing_table\" not found");
  }

  // The server assigns the key, and LastInsertId reports it.
  conn.ExecuteSQL("INSERT INTO parent (code) VALUES (:c)", {TVariant("A")});
  conn.ExecuteSQL("INSERT INTO parent (code) VALUES (:c)", {TVariant("B")});
  EXPECT_EQ(conn.LastInsertId(), 2);
}

TEST_P(SQLBackendTest, LastInsertIdLeavesTheTransactionUsable) {
  conn.ExecuteDirect(String("CREATE TABLE t (id ") + Type("INTEGER PRIMARY KEY", "serial PRIMARY KEY") +
                     ", code TEXT)");
  conn.StartTransaction();
  if (Pg()) EXPECT_THROW(conn.LastInsertId(), EDatabaseError);  // no sequence used yet
  else EXPECT_EQ(conn.LastInsertId(), 0);
  conn.ExecuteSQL("INSERT INTO t (code) VALUES ('a')");
  EXPECT_EQ(conn.LastInsertId(), 1);
  conn.Commit();  // the failed look-up above did not abort the transaction
  EXPECT_EQ(Count("t"), 1);
}

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer keeps freed blocks in quarantine, so the resident set grows with churn alone;
// it counts the bytes still allocated itself (libpq's and SQLite's included).
std::int64_t ResidentBytes() { return static_cast<std::int64_t>(__sanitizer_get_current_allocated_bytes()); }
#else
// Resident memory of this process in bytes.
std::int64_t ResidentBytes() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  long size = 0, resident = 0;
  if (f) {
    if (std::fscanf(f, "%ld %ld", &size, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<std::int64_t>(resident) * sysconf(_SC_PAGESIZE);
}
#endif

TEST_P(SQLBackendTest, CursorReadsForwardInConstantMemory) {
  constexpr int kRows = 200000;
  String sql = Pg() ? "SELECT x, lpad(x::text, 200, '0') AS pad FROM generate_series(1, :n) AS x"
                    : "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < :n) "
                      "SELECT x, printf('%0200d', x) AS pad FROM c";
  const std::int64_t before = ResidentBytes();
  auto cur = conn.OpenCursor(sql, {kRows});
  ASSERT_EQ(cur->FieldCount(), 2);
  EXPECT_EQ(cur->FieldType(0), Pg() ? F::ftInteger : F::ftLargeint);
  EXPECT_EQ(cur->FieldType(1), F::ftWideMemo);
  std::int64_t afterFirst = 0;
  int n = 0;
  while (cur->Next()) {
    ++n;
    if (n % 997 == 0 || n == kRows) {  // spot checks keep the loop honest without slowing it
      ASSERT_EQ(cur->Value(0).AsInt64(), n);
      ASSERT_EQ(cur->Value(1).AsString().size(), 200u);
    }
    if (n == 1000) afterFirst = ResidentBytes();
  }
  const std::int64_t afterAll = ResidentBytes();
  EXPECT_EQ(n, kRows);
  // All rows held at once would take over 40 MB; a reader that keeps one row stays flat, from
  // before the cursor opened through the first thousand rows to the end.
  EXPECT_LT(afterFirst - before, 8 << 20) << "opening and 1,000 rows took " << (afterFirst - before);
  EXPECT_LT(afterAll - afterFirst, 8 << 20) << "grew from " << afterFirst << " to " << afterAll;
}

TEST_P(SQLBackendTest, StatementsBetweenRowsLeaveTheCursorIntact) {
  conn.ExecuteDirect("CREATE TABLE t (id INTEGER, n INTEGER)");
  for (int i = 1; i <= 10; ++i) conn.ExecuteSQL("INSERT INTO t VALUES (:i, 0)", {i});
  auto cur = conn.OpenCursor("SELECT id FROM t ORDER BY id");
  ASSERT_TRUE(cur->Next());
  ASSERT_TRUE(cur->Next());
  EXPECT_EQ(cur->Value(0).AsInteger(), 2);
  EXPECT_EQ(conn.ExecuteSQL("UPDATE t SET n = 1 WHERE id = :i", {5}), 1);
  auto other = conn.OpenCursor("SELECT n FROM t WHERE id = 5");
  ASSERT_TRUE(other->Next());
  EXPECT_EQ(other->Value(0).AsInteger(), 1);
  int expected = 3;
  while (cur->Next()) EXPECT_EQ(cur->Value(0).AsInteger(), expected++);
  EXPECT_EQ(expected, 11);
  EXPECT_THROW(cur->Value(0), EDatabaseError);  // past the end
}

TEST_P(SQLBackendTest, ClosingTheConnectionEndsItsCursors) {
  auto cur = conn.OpenCursor(Pg() ? "SELECT x FROM generate_series(1, 5) x" : "SELECT 1 UNION ALL SELECT 2");
  ASSERT_TRUE(cur->Next());
  conn.Close();
  EXPECT_THROW(cur->Next(), EDatabaseError);
  cur.reset();  // destroying it afterwards is harmless
  EXPECT_FALSE(conn.Connected());
}

TEST_P(SQLBackendTest, ErrorsNameTheStatementAndTheCause) {
  auto message = [&](const String& sql) -> String {
    try {
      conn.ExecuteSQL(sql);
    } catch (const EDatabaseError& e) {
      return e.what();
    }
    return "no error";
  };
  String syntax = message("SELEC 1 FROM nowhere");
  EXPECT_NE(syntax.find("SELEC 1 FROM nowhere"), String::npos) << syntax;
  EXPECT_NE(syntax.find("syntax error"), String::npos) << syntax;

  // Issue 15: the whole statement is quoted (on one line) and the database is named: its file,
  // or its name on the server.
  String missing = message("SELECT *\n  FROM no_such_table\n WHERE 1 = 1");
  EXPECT_NE(missing.find("\"SELECT * FROM no_such_table WHERE 1 = 1\""), String::npos) << missing;
  String database;
  if (Pg()) {
    auto c = conn.OpenCursor("SELECT current_database()");
    ASSERT_TRUE(c->Next());
    database = "\"" + c->Value(0).AsString() + "\"";
  } else {
    const String cs = conn.ConnectionString();
    database = "\"" + cs.substr(7, cs.find('?') - 7) + "\"";
  }
  EXPECT_EQ(missing.find("Error in database " + database), 0u) << missing;
  // A long statement: its first 200 characters and an ellipsis, never the rest.
  String longSql = "SELECT ";
  for (int i = 0; i < 40; ++i) longSql += "1 AS column_" + std::to_string(100 + i) + ", ";
  longSql += "2 AS last_column FROM no_such_table";
  String cut = message(longSql);
  EXPECT_NE(cut.find("\"" + longSql.substr(0, 200) + "...\""), String::npos) << cut;
  EXPECT_EQ(cut.find("last_column"), String::npos) << cut;
  EXPECT_NE(cut.find("no_such_table"), String::npos) << cut;

  try {
    conn.ExecuteSQL("SELECT :a, :b", {1});
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(String(e.what()).find("2 parameters but 1 values"), String::npos) << e.what();
  }
  TParams params;
  EXPECT_THROW(conn.ExecuteSQL("SELECT :missing", &params), EDatabaseError);

  auto bad = [&] { conn.OpenCursor("SELECT * FROM no_such_table"); };
  EXPECT_THROW(bad(), EDatabaseError);
  // The connection is still usable after errors.
  EXPECT_EQ(conn.ExecuteSQL("CREATE TABLE ok (id INTEGER)"), 0);
}

// One statement text run many times (what write-back does) must behave like fresh statements
// every time: after a failure, across a schema change, beside an open cursor, and with more
// distinct texts than any statement cache would hold.
TEST_P(SQLBackendTest, RepeatedStatementsBehaveLikeFreshOnes) {
  conn.ExecuteSQL("CREATE TABLE t (id INTEGER PRIMARY KEY, s VARCHAR(20))");
  const String insert = "INSERT INTO t (id, s) VALUES (:id, :s)";
  for (int i = 1; i <= 50; ++i) ASSERT_EQ(conn.ExecuteSQL(insert, {i, TVariant("v" + std::to_string(i))}), 1);
  EXPECT_THROW(conn.ExecuteSQL(insert, {1, TVariant("dup")}), EDatabaseError);
  EXPECT_EQ(conn.ExecuteSQL(insert, {51, TVariant::Null()}), 1);  // no value left over from before

  auto cursor = conn.OpenCursor("SELECT id FROM t ORDER BY id");
  ASSERT_TRUE(cursor->Next());
  EXPECT_EQ(conn.ExecuteSQL("UPDATE t SET s = :s WHERE id = :id", {TVariant("w"), 2}), 1);
  EXPECT_EQ(conn.ExecuteSQL("UPDATE t SET s = :s WHERE id = :id", {TVariant("w"), 3}), 1);
  cursor.reset();

  conn.ExecuteSQL("ALTER TABLE t ADD COLUMN n INTEGER");
  EXPECT_EQ(conn.ExecuteSQL(insert, {52, TVariant("after")}), 1);
  for (int k = 0; k < 40; ++k)
    ASSERT_EQ(conn.ExecuteSQL("UPDATE t SET n = " + std::to_string(k) + " WHERE id = :id", {k + 1}), 1);
  EXPECT_EQ(conn.ExecuteSQL("UPDATE t SET n = 0 WHERE id = :id", {52}), 1);
  conn.ExecuteSQL("DROP TABLE t");
  EXPECT_THROW(conn.ExecuteSQL(insert, {53, TVariant("gone")}), EDatabaseError);

  conn.ExecuteSQL("CREATE TABLE t (id INTEGER PRIMARY KEY, s VARCHAR(20))");
  EXPECT_EQ(conn.ExecuteSQL(insert, {1, TVariant("again")}), 1);
  auto check = conn.OpenCursor("SELECT count(*), max(s) FROM t");
  ASSERT_TRUE(check->Next());
  EXPECT_EQ(check->Value(0).AsInt64(), 1);
  EXPECT_EQ(check->Value(1).AsString(), "again");
}

}  // namespace
}  // namespace ox::testing
