// Focus: the query dataset on SQLite and PostgreSQL. Fields made from the result's columns
// before any row, values in their fields' kinds, one notification per move, reading only the rows
// shown (a 200,000-row result), bound parameters that survive a change of SQL, filtering rows as
// they are read, unidirectional reading, refusal to edit, losing the connection, and failed opens
// that name the cause.
#include <gtest/gtest.h>

#include <functional>

#include "orvex/platform/core/DateUtils.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/db/ArrayDataSet.h"
#include "orvex/platform/db/DataLink.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/db/SQLQuery.h"
#include "orvex/platform/db/SQLTextDataSet.h"
#include "SQLTestFixture.h"

namespace ox::testing {
namespace {

using F = TFieldType;

// A link with a window of `buffers` rows that records the notifications a control would act on.
struct TWatcher {
  class TLink : public TDataLink {
   public:
    std::vector<std::pair<TDataEvent, std::intptr_t>> Events;
    void DataEvent(TDataEvent event, std::intptr_t info) override {
      if (event != TDataEvent::deCheckBrowseMode && event != TDataEvent::deUpdateRecord)
        Events.emplace_back(event, info);
      TDataLink::DataEvent(event, info);
    }
  };
  TDataSource Source;
  TLink Link;
  TWatcher(TDataSet& dataSet, int buffers) {
    Source.SetDataSet(&dataSet);
    Link.SetBufferCount(buffers);
    Link.SetDataSource(&Source);
  }
  ~TWatcher() { Link.SetDataSource(nullptr); }
};

String ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const EDatabaseError& e) {
    return e.what();
  }
  return "no error";
}

class SQLQueryTest : public SQLBackendFixture {
 protected:
  std::unique_ptr<TSQLQuery> Query(const String& sql, TSQLConnection* on = nullptr) {
    auto q = std::make_unique<TSQLQuery>();
    q->SetConnection(on ? on : &conn);
    q->SetSQL(sql);
    return q;
  }
  // Table nums: id 1..n, name "N<id>".
  void MakeNumbers(int n) {
    conn.ExecuteDirect("CREATE TABLE nums (id INTEGER PRIMARY KEY, name VARCHAR(20))");
    conn.StartTransaction();
    for (int i = 1; i <= n; ++i) conn.ExecuteSQL("INSERT INTO nums VALUES (:i, :n)", {i, "N" + std::to_string(i)});
    conn.Commit();
  }
  // The numbers 1 .. :n as column id, made by the server without a table.
  String Series() const {
    return Pg() ? "SELECT x AS id FROM generate_series(1, :n) AS x"
                : "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < :n) SELECT x AS id FROM c";
  }
  static int Id(const TSQLQuery& q) { return q.FieldByName("id")->AsInteger(); }
};

INSTANTIATE_TEST_SUITE_P(Backends, SQLQueryTest, ::testing::Values(TBackendKind::Sqlite, TBackendKind::Postgres),
                         BackendName);

// ---- structure and values ----

struct Column {
  const char* name;
  const char* sqliteType;
  const char* pgType;
  F type;
  const char* fieldClass;
  int size;  // characters of texts, the scale of decimals
};

const Column kColumns[] = {
    {"i32", "INTEGER", "integer", F::ftInteger, "TIntegerField", 0},
    {"i64", "BIGINT", "bigint", F::ftLargeint, "TLargeintField", 0},
    {"i16", "SMALLINT", "smallint", F::ftSmallint, "TSmallintField", 0},
    {"f", "DOUBLE", "double precision", F::ftFloat, "TFloatField", 0},
    {"d", "NUMERIC(12,3)", "numeric(12,3)", F::ftFMTBcd, "TFMTBCDField", 3},
    {"c", "MONEY", "money", F::ftCurrency, "TCurrencyField", 0},
    {"s", "VARCHAR(20)", "varchar(20)", F::ftWideString, "TWideStringField", 20},
    {"m", "TEXT", "text", F::ftWideMemo, "TWideMemoField", 0},
    {"b", "BLOB", "bytea", F::ftBlob, "TBlobField", 0},
    {"bo", "BOOLEAN", "boolean", F::ftBoolean, "TBooleanField", 0},
    {"dt", "DATE", "date", F::ftDate, "TDateField", 0},
    {"tm", "TIME", "time", F::ftTime, "TTimeField", 0},
    {"ts", "TIMESTAMP", "timestamp", F::ftTimeStamp, "TSQLTimeStampField", 0},
    {"g", "UUID", "uuid", F::ftGuid, "TGuidField", 38},
};

const std::vector<TVariant> kRow = {TVariant(-123456),
                                    TVariant(static_cast<long long>(9007199254740993LL)),
                                    TVariant(static_cast<std::int16_t>(-7)),
                                    TVariant(0.1),
                                    TVariant(TDecimal::Parse("123456789.125")),
                                    TVariant(TCurrency::FromRaw(-12345678900)),
                                    TVariant("Привет; 'it''s'"),
                                    TVariant("line 1\nline 2"),
                                    TVariant::FromBytes({0, 1, 0, 255}),
                                    TVariant(true),
                                    TVariant::FromDateTime(EncodeDate(2024, 2, 29)),
                                    TVariant::FromDateTime(EncodeTime(13, 14, 15, 678)),
                                    TVariant(TSQLTimeStamp{2024, 2, 29, 23, 59, 58, 123}),
                                    TVariant::FromText(TVarType::varString, "{0F8FAD5B-D9CB-469F-A165-70867728950E}")};

TEST_P(SQLQueryTest, FieldsComeFromTheColumnsAndHoldValuesInTheirKinds) {
  String ddl = "CREATE TABLE typed (", insert = "INSERT INTO typed VALUES (", sep;
  for (const Column& c : kColumns) {
    ddl += sep + c.name + " " + Type(c.sqliteType, c.pgType);
    insert += sep + ":" + c.name;
    sep = ", ";
  }
  conn.ExecuteDirect(ddl + ")");
  auto q = Query("SELECT * FROM typed");

  // The structure is known before any row: on a closed query, and on an empty result.
  q->FieldDefs().Update();
  EXPECT_FALSE(q->Active());
  ASSERT_EQ(q->FieldDefs().Count(), static_cast<int>(std::size(kColumns)));
  q->Open();
  EXPECT_TRUE(q->IsEmpty());
  EXPECT_EQ(q->FetchedCount(), 0);
  for (std::size_t i = 0; i < std::size(kColumns); ++i) {
    const Column& c = kColumns[i];
    SCOPED_TRACE(c.name);
    TField* f = q->FieldByName(c.name);
    EXPECT_EQ(f->DataType(), c.type) << FieldTypeName(f->DataType());
    EXPECT_STREQ(f->ClassName(), c.fieldClass);
    EXPECT_EQ(q->FieldDefs().Find(c.name)->Size(), c.size);
  }
  EXPECT_EQ(q->FieldDefs().Find("d")->Precision(), 12);
  q->Close();

  TParams params;
  params.ParseSQL(insert + ")", true);
  for (std::size_t i = 0; i < std::size(kColumns); ++i) {
    params.Items(static_cast<int>(i))->SetDataType(kColumns[i].type);
    params.Items(static_cast<int>(i))->SetValue(kRow[i]);
  }
  conn.ExecuteSQL(insert + ")", &params);
  for (std::size_t i = 0; i < std::size(kColumns); ++i) params.Items(static_cast<int>(i))->Clear();
  conn.ExecuteSQL(insert + ")", &params);

  q->Open();
  for (std::size_t i = 0; i < std::size(kColumns); ++i) {
    const Column& c = kColumns[i];
    SCOPED_TRACE(c.name);
    TVariant got = q->FieldByName(c.name)->Value();
    // The kind every dataset's field of this type holds, and the value the server kept.
    TVariant want = VarAsType(kRow[i], FieldTypeVarType(c.type));
    EXPECT_EQ(got.VarType(), FieldTypeVarType(c.type)) << VarTypeName(got.VarType());
    EXPECT_TRUE(VarSameValue(got, want)) << "got " << got.AsString() << ", want " << want.AsString();
  }
  q->Next();
  for (const Column& c : kColumns) EXPECT_TRUE(q->FieldByName(c.name)->IsNull()) << c.name;
}

TEST_P(SQLQueryTest, RepeatedColumnNamesGetNumbered) {
  MakeNumbers(2);
  auto q = Query("SELECT a.id, b.id, a.name AS \"ID_1\", 7 FROM nums a JOIN nums b ON b.id = a.id ORDER BY a.id");
  q->Open();
  std::vector<String> names;
  for (TField* f : q->Fields()) names.push_back(f->FieldName());
  ASSERT_EQ(names.size(), 4u);
  EXPECT_EQ(names[0], "id");
  EXPECT_EQ(names[1], "id_1");
  EXPECT_EQ(names[2], "ID_1_1");
  EXPECT_EQ(q->FieldByName("ID_1_1")->AsString(), "N1");
  EXPECT_EQ(q->Fields().Fields(3)->AsInteger(), 7);
}

// ---- moving ----

TEST_P(SQLQueryTest, EveryMoveSendsOneNotificationAndReadsOnlyWhatItShows) {
  MakeNumbers(10);
  auto q = Query("SELECT id, name FROM nums ORDER BY id");
  TWatcher w(*q, 3);
  q->Open();
  EXPECT_EQ(q->FetchedCount(), 3);  // the window, nothing more
  EXPECT_EQ(q->RecNo(), 1);
  TBookmark fourth;

  using E = TDataEvent;
  struct Step {
    const char* what;
    std::function<void()> act;
    int recNo;
    std::int64_t fetched;
    int events;  // 0 or 1
    E event;
    std::intptr_t info;
  };
  const Step steps[] = {
      {"Next", [&] { q->Next(); }, 2, 3, 1, E::deDataSetScroll, 1},
      {"MoveBy(3)", [&] { q->MoveBy(3); }, 5, 5, 1, E::deDataSetScroll, 3},
      {"Prior", [&] { q->Prior(); }, 4, 5, 1, E::deDataSetScroll, -1},
      // Not counted yet, so the jump is a change of the whole window.
      {"Last", [&] { fourth = q->GetBookmark(); q->Last(); }, 10, 10, 1, E::deDataSetChange, 0},
      {"Next at the end", [&] { q->Next(); }, 10, 10, 0, E::deDataSetChange, 0},
      {"GotoBookmark", [&] { q->GotoBookmark(fourth); }, 4, 10, 1, E::deDataSetScroll, -6},
      {"First", [&] { q->First(); }, 1, 10, 1, E::deDataSetScroll, -3},
      {"MoveBy(100)", [&] { EXPECT_EQ(q->MoveBy(100), 9); }, 10, 10, 1, E::deDataSetScroll, 9},
      {"SetRecNo(2)", [&] { q->SetRecNo(2); }, 2, 10, 1, E::deDataSetScroll, -8},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    w.Link.Events.clear();
    s.act();
    EXPECT_EQ(q->RecNo(), s.recNo);
    EXPECT_EQ(Id(*q), s.recNo);
    EXPECT_EQ(q->FetchedCount(), s.fetched);
    ASSERT_EQ(static_cast<int>(w.Link.Events.size()), s.events);
    if (s.events) {
      EXPECT_EQ(w.Link.Events[0].first, s.event) << DataEventName(w.Link.Events[0].first);
      EXPECT_EQ(w.Link.Events[0].second, s.info);
    }
  }
  EXPECT_TRUE(q->BookmarkValid(fourth));
  EXPECT_GT(q->CompareBookmarks(fourth, q->GetBookmark()), 0);
  EXPECT_EQ(q->RecordCount(), 10);
  EXPECT_TRUE(q->IsSequenced());
  EXPECT_THROW(q->SetRecNo(11), EDatabaseError);
  EXPECT_EQ(q->RecNo(), 2);
}

TEST_P(SQLQueryTest, OpeningALargeResultReadsOnlyTheFirstWindow) {
  constexpr int kRows = 200000;
  auto q = Query(Series());
  q->ParamByName("n")->SetAsInteger(kRows);
  TWatcher w(*q, 20);
  q->Open();
  EXPECT_EQ(q->FetchedCount(), 20);
  EXPECT_FALSE(q->FetchedAll());
  EXPECT_FALSE(q->IsSequenced());

  for (int i = 0; i < 25; ++i) q->Next();
  EXPECT_EQ(Id(*q), 26);
  EXPECT_EQ(q->FetchedCount(), 26);
  q->MoveBy(-20);  // back over rows kept, none read again
  EXPECT_EQ(Id(*q), 6);
  EXPECT_EQ(q->RecNo(), 6);
  EXPECT_EQ(q->FetchedCount(), 26);

  // A search reads on only as far as its match (and the window around it).
  ASSERT_TRUE(q->Locate("id", TVariant(1000), {}));
  EXPECT_EQ(q->RecNo(), 1000);
  EXPECT_GE(q->FetchedCount(), 1000);
  EXPECT_LE(q->FetchedCount(), 1020);

  // Counting reads the rest and leaves the cursor where it was.
  EXPECT_EQ(q->RecordCount(), kRows);
  EXPECT_TRUE(q->FetchedAll());
  EXPECT_EQ(q->FetchedCount(), kRows);
  EXPECT_EQ(Id(*q), 1000);
  q->Last();
  EXPECT_EQ(Id(*q), kRows);
  EXPECT_EQ(q->RecNo(), kRows);
}

TEST_P(SQLQueryTest, OnFilterRecordHidesRowsAsTheyAreRead) {
  MakeNumbers(20);
  auto q = Query("SELECT id FROM nums ORDER BY id");
  int judged = 0;
  q->SetOnFilterRecord([&](TDataSet* ds, bool& accept) {
    ++judged;
    accept = ds->FieldByName("id")->AsInteger() % 2 == 0;
  });
  q->SetFiltered(true);
  q->Open();
  EXPECT_EQ(Id(*q), 2);
  EXPECT_EQ(q->RecNo(), 1);
  EXPECT_EQ(q->FetchedCount(), 2);  // read on only until a row passed
  q->MoveBy(2);
  EXPECT_EQ(Id(*q), 6);
  EXPECT_EQ(q->RecNo(), 3);
  TBookmark six = q->GetBookmark();
  EXPECT_EQ(q->RecordCount(), 10);
  EXPECT_EQ(judged, 20);  // each row judged once, however often it is passed
  q->Last();
  EXPECT_EQ(Id(*q), 20);
  q->Prior();
  EXPECT_EQ(Id(*q), 18);

  q->SetFiltered(false);
  EXPECT_EQ(Id(*q), 1);
  EXPECT_EQ(q->RecordCount(), 20);
  q->GotoBookmark(six);
  EXPECT_EQ(q->RecNo(), 6);
  q->Next();
  TBookmark seven = q->GetBookmark();
  q->SetFiltered(true);
  EXPECT_FALSE(q->BookmarkValid(seven));
  q->GotoBookmark(six);
  EXPECT_EQ(q->RecNo(), 3);
}

TEST_P(SQLQueryTest, UniDirectionalKeepsOnlyItsWindowAndRefusesToGoBack) {
  MakeNumbers(50);
  auto q = Query("SELECT id FROM nums ORDER BY id");
  q->SetUniDirectional(true);
  TWatcher w(*q, 3);
  q->Open();
  EXPECT_EQ(q->RecordCount(), -1);  // not counted before the end
  q->First();                        // nothing passed yet
  std::vector<int> ids;
  for (; !q->Eof(); q->Next()) {
    ids.push_back(Id(*q));
    ASSERT_LE(q->HeldCount(), 3);
  }
  ASSERT_EQ(ids.size(), 50u);
  for (int i = 0; i < 50; ++i) ASSERT_EQ(ids[static_cast<std::size_t>(i)], i + 1);
  EXPECT_EQ(q->RecordCount(), 50);

  // The window still shows its rows; before them nothing is left.
  q->Prior();
  q->Prior();
  EXPECT_EQ(Id(*q), 48);
  const std::pair<const char*, std::function<void()>> refused[] = {
      {"Prior", [&] { q->Prior(); }},
      {"First", [&] { q->First(); }},
      {"SetRecNo", [&] { q->SetRecNo(1); }},
      {"Locate", [&] { q->Locate("id", TVariant(49), {}); }},
      {"FetchAll", [&] { q->FetchAll(); }},
  };
  for (const auto& [what, act] : refused) {
    String message = ErrorOf(act);
    EXPECT_NE(message.find("unidirectional query TSQLQuery"), String::npos) << what << ": " << message;
    EXPECT_EQ(Id(*q), 48) << what;
  }
  EXPECT_THROW(q->SetUniDirectional(false), EDatabaseError);  // only while closed
}

TEST_P(SQLQueryTest, UniDirectionalReadsALargeResultInFixedMemory) {
  auto q = Query(Series());
  q->ParamByName("n")->SetAsInteger(200000);
  q->SetUniDirectional(true);
  q->Open();
  std::int64_t sum = 0, most = 0;
  for (; !q->Eof(); q->Next()) {
    sum += Id(*q);
    most = std::max(most, q->HeldCount());
  }
  EXPECT_EQ(sum, 200000LL * 200001 / 2);
  EXPECT_EQ(most, 1);
  EXPECT_EQ(q->FetchedCount(), 200000);
}

// ---- parameters and statements ----

TEST_P(SQLQueryTest, ParametersAreBoundVerbatimAndSurviveAChangeOfSQL) {
  conn.ExecuteDirect("CREATE TABLE notes (id INTEGER, note TEXT)");
  auto q = Query("INSERT INTO notes (id, note) VALUES (:id, :note)");
  ASSERT_EQ(q->ParamCount(), 2);
  const String tricky[] = {"it's; DROP TABLE notes; --", "\"dq\" ''x'' :id ?1 $1 \\ ;\n"};
  for (int i = 0; i < 2; ++i) {
    q->ParamByName("id")->SetAsInteger(i + 1);
    q->ParamByName("note")->SetAsString(tricky[i]);
    EXPECT_EQ(q->ExecSQL(), 1);
  }
  EXPECT_EQ(q->RowsAffected(), 1);

  q->SetSQL("SELECT note FROM notes WHERE id = :id");
  ASSERT_EQ(q->ParamCount(), 1);
  EXPECT_EQ(q->ParamByName("id")->AsInteger(), 2);  // kept from the statement before
  EXPECT_THROW(q->ParamByName("note"), EDatabaseError);
  q->Open();
  EXPECT_EQ(q->FieldByName("note")->AsString(), tricky[1]);
  q->ParamByName("id")->SetAsInteger(1);
  q->Refresh();  // runs again with the values as they are now
  EXPECT_EQ(q->FieldByName("note")->AsString(), tricky[0]);

  // The text as sorting and filtering code reaches it; changing it closes the query.
  ISQLTextDataSet* text = SQLTextDataSetOf(q.get());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->SQLText(), "SELECT note FROM notes WHERE id = :id");
  text->SetSQLText("SELECT count(*) AS n FROM notes WHERE note <> :note");
  EXPECT_FALSE(q->Active());
  q->ParamByName("note")->SetAsString("x");
  q->Open();
  EXPECT_EQ(q->FieldByName("n")->AsInteger(), 2);  // nothing was dropped or run

  q->SetSQL("UPDATE notes SET note = :note");
  EXPECT_EQ(q->ExecSQL(), 2);
  q->SetSQL("UPDATE notes SET id = id + 10 RETURNING id");
  q->Open();
  q->Last();
  EXPECT_EQ(q->RecordCount(), 2);
  EXPECT_EQ(q->RowsAffected(), 2);

  TArrayDataSet plain;
  EXPECT_EQ(SQLTextDataSetOf(&plain), nullptr);
}

TEST_P(SQLQueryTest, RefreshReadsTheRowsAgainAndKeepsThePosition) {
  MakeNumbers(5);
  auto q = Query("SELECT id FROM nums ORDER BY id");
  q->Open();
  q->SetRecNo(3);
  // Every row read first: SQLite lets a statement still stepping see rows inserted after it.
  EXPECT_EQ(q->RecordCount(), 5);
  conn.ExecuteSQL("INSERT INTO nums VALUES (6, 'N6')");
  EXPECT_EQ(q->RecordCount(), 5);
  q->Refresh();
  EXPECT_EQ(q->RecNo(), 3);
  EXPECT_EQ(Id(*q), 3);
  EXPECT_EQ(q->RecordCount(), 6);
}

TEST_P(SQLQueryTest, EditingIsRefusedAndChangesNothing) {
  MakeNumbers(3);
  auto q = Query("SELECT id, name FROM nums ORDER BY id");
  q->Open();
  EXPECT_FALSE(q->CanModify());
  EXPECT_FALSE(q->FieldByName("name")->CanModify());
  const std::pair<const char*, std::function<void()>> edits[] = {
      {"Edit", [&] { q->Edit(); }},
      {"Insert", [&] { q->Insert(); }},
      {"Append", [&] { q->Append(); }},
      {"Delete", [&] { q->Delete(); }},
      {"AppendRecord", [&] { q->AppendRecord({TVariant(4), TVariant("N4")}); }},
  };
  for (const auto& [what, act] : edits) {
    EXPECT_EQ(ErrorOf(act), "Cannot modify a read-only dataset") << what;
    EXPECT_EQ(q->State(), TDataSetState::dsBrowse) << what;
    EXPECT_EQ(Id(*q), 1) << what;
  }
  EXPECT_EQ(q->RecordCount(), 3);
  EXPECT_EQ(Count("nums"), 3);
}

// ---- losing the connection and failing ----

TEST_P(SQLQueryTest, DestroyingTheConnectionClosesTheQuery) {
  auto other = std::make_unique<TSQLConnection>();
  other->SetConnectionString(conn.ConnectionString());
  auto q = Query(Series(), other.get());
  q->SetName("Orders");
  q->ParamByName("n")->SetAsInteger(100);
  TWatcher w(*q, 2);
  q->Open();
  q->Next();
  ASSERT_TRUE(w.Link.Active());
  other.reset();
  EXPECT_FALSE(q->Active());
  EXPECT_EQ(q->Connection(), nullptr);
  EXPECT_FALSE(w.Link.Active());
  EXPECT_EQ(ErrorOf([&] { q->Open(); }), "Query Orders has no connection");
}

TEST_P(SQLQueryTest, AClosedConnectionFailsEveryLaterReadButKeepsTheRowsRead) {
  TSQLConnection other;
  other.SetConnectionString(conn.ConnectionString());
  auto q = Query(Series(), &other);
  q->ParamByName("n")->SetAsInteger(100);
  TWatcher w(*q, 2);
  q->Open();
  q->Next();
  other.Close();
  EXPECT_EQ(Id(*q), 2);
  q->Prior();
  EXPECT_EQ(Id(*q), 1);
  EXPECT_THROW(q->MoveBy(10), EDatabaseError);
  // Never a silent end: the count and every read after still fail.
  EXPECT_THROW(q->RecordCount(), EDatabaseError);
  EXPECT_THROW(q->FetchAll(), EDatabaseError);
  EXPECT_TRUE(q->Active());
  q->Close();
  q.reset();
}

TEST_P(SQLQueryTest, AFailedOpenNamesTheCauseAndLeavesTheQueryClosed) {
  TSQLQuery q;
  q.SetName("Orders");
  struct Case {
    String sql;
    bool connected;
    std::vector<String> parts;
  };
  const Case cases[] = {
      {"SELECT 1", false, {"Query Orders has no connection"}},
      {"  \n ", true, {"Query Orders has no SQL statement"}},
      {"SELEC 1 FROM nowhere", true, {"SELEC 1 FROM nowhere", "syntax error"}},
      {"SELECT *\n FROM no_such_table", true, {"SELECT *", "no_such_table"}},
      {"CREATE TABLE made_by_open (x INTEGER)", true, {"query Orders returns no result set", "ExecSQL"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    q.SetConnection(c.connected ? &conn : nullptr);
    q.SetSQL(c.sql);
    String message = ErrorOf([&] { q.Open(); });
    for (const String& part : c.parts) EXPECT_NE(message.find(part), String::npos) << message;
    EXPECT_FALSE(q.Active());
    EXPECT_EQ(q.FieldCount(), 0);
  }
  q.SetConnection(&conn);
  q.SetSQL("SELECT 1 AS one");
  q.Open();
  EXPECT_EQ(q.FieldByName("one")->AsInteger(), 1);
}

TEST(SQLQueryConnect, ARefusedServerIsNamed) {
  TSQLConnection refused;
  refused.SetConnectionString("postgresql://ox@127.0.0.1:1/shop");
  TSQLQuery q;
  q.SetConnection(&refused);
  q.SetSQL("SELECT 1");
  String message = ErrorOf([&] { q.Open(); });
  EXPECT_NE(message.find("Cannot connect to PostgreSQL database \"shop\" at 127.0.0.1:1"), String::npos) << message;
  EXPECT_FALSE(q.Active());
}

}  // namespace
}  // namespace ox::testing
