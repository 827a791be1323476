// Focus: the driver end to end on each backend, checked by a second connection. A 100,000-row
// table opened on demand, a key edited, a row inserted (its key from the server) and one
// deleted, the change log applied; then a conflicting change by the other connection becomes an
// update error that keeps our change pending and theirs in place.
#include <gtest/gtest.h>

#include "orvex/data/MemTableOx.h"
#include "orvex/data/drivers/SQLDataDriverOx.h"
#include "db/SQLTestFixture.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/db/Field.h"
#include "store/StoreTestKit.h"

namespace ox::testing {
namespace {

constexpr int kRows = 100000;

class EndToEnd : public SQLBackendFixture {
 protected:
  void SetUp() override {
    SQLBackendFixture::SetUp();
    if (HasFatalFailure() || !conn.Connected()) GTEST_SKIP() << "no connection";
    if (Pg()) {
      conn.ExecuteDirect("CREATE TABLE items (id serial PRIMARY KEY, name VARCHAR(40) NOT NULL, qty INTEGER)");
      conn.ExecuteSQL("INSERT INTO items (id, name, qty) SELECT g, 'item' || g, g % 100 FROM generate_series(1, :n) g",
                      {TVariant(kRows)});
      conn.ExecuteDirect("SELECT setval('items_id_seq', " + std::to_string(kRows) + ")");
    } else {
      conn.ExecuteDirect("CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT NOT NULL, qty INTEGER)");
      conn.ExecuteSQL("WITH RECURSIVE g(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM g WHERE i < :n) "
                      "INSERT INTO items (id, name, qty) SELECT i, 'item' || i, i % 100 FROM g",
                      {TVariant(kRows)});
    }
    // The other user: a connection of its own, in the same schema.
    other.SetConnectionString(conn.ConnectionString());
    other.Open();
    if (Pg()) {
      auto c = conn.OpenCursor("SELECT current_schema()");
      ASSERT_TRUE(c->Next());
      other.ExecuteDirect("SET search_path TO " + c->Value(0).AsString());
    }
  }
  void TearDown() override {
    other.Close();
    SQLBackendFixture::TearDown();
  }

  // What the other connection reads: the count and the rows with the given ids.
  std::int64_t OtherCount() {
    auto c = other.OpenCursor("SELECT count(*) FROM items");
    EXPECT_TRUE(c->Next());
    return c->Value(0).AsInt64();
  }
  std::vector<String> OtherRows(const String& where) {
    std::vector<String> out;
    auto c = other.OpenCursor("SELECT id, name, qty FROM items WHERE " + where + " ORDER BY id");
    while (c->Next()) out.push_back(c->Value(0).AsString() + ":" + c->Value(1).AsString() + ":" + c->Value(2).AsString());
    return out;
  }

  TSQLConnection other;
};

TEST_P(EndToEnd, OnDemandEditsAppliedAndSeenByAnotherConnection) {
  TDBDataDriverOx driver;
  driver.SetConnection(&conn);
  driver.SetSelectSQL("select id, name, qty from items order by id");
  driver.SpecParams().Add("AUTO_INCREMENT_FIELD=id");
  TDynaSQLParamsOx& dyna = driver.DynaSQLParams();
  dyna.SetUpdateTable("items");
  // The name is part of the condition: a row whose name someone else changed is not ours to
  // overwrite.
  dyna.SetKeyFields("id, name");
  dyna.SetUpdateFields("name, qty");
  dyna.SetOptions({TDynaSQLOptionOx::dsoDynamicSQLInsertOx, TDynaSQLOptionOx::dsoDynamicSQLUpdateOx,
                   TDynaSQLOptionOx::dsoDynamicSQLDeleteOx});
  TMemTableOx table;
  table.SetDataDriver(&driver);
  table.SetCachedUpdates(true);
  table.Open();
  TRecordsListOx* list = table.MemTableData()->RecordsList();
  EXPECT_LT(list->Count(), 100);

  table.MoveBy(9);
  ASSERT_EQ(table.FieldByName("id")->AsInteger(), 10);
  table.Edit();
  table.FieldByName("id")->SetAsInteger(kRows + 500);  // a new key
  table.Post();
  table.MoveBy(10);
  ASSERT_EQ(table.FieldByName("id")->AsInteger(), 20);
  table.Delete();
  table.MoveBy(49000);  // read on as far as needed, not further
  EXPECT_LT(list->Count(), kRows);
  EXPECT_FALSE(driver.ProviderEOF());
  const int at = table.FieldByName("id")->AsInteger();
  // Appending needs every row: the rest comes in one pass.
  table.Last();
  EXPECT_TRUE(driver.ProviderEOF());
  EXPECT_EQ(list->Count(), kRows);
  table.Append();
  table.FieldByName("name")->SetAsString("new");
  table.FieldByName("qty")->SetAsInteger(7);
  table.Post();
  EXPECT_LT(table.FieldByName("id")->AsInteger(), 0);
  EXPECT_GT(at, 20);

  EXPECT_EQ(table.ApplyUpdates(), 3);
  EXPECT_FALSE(table.HasCachedChanges());
  // The server's next key: PostgreSQL's sequence, SQLite's largest rowid plus one.
  const int newId = Pg() ? kRows + 1 : kRows + 501;
  EXPECT_EQ(table.FieldByName("id")->AsInteger(), newId);

  EXPECT_EQ(OtherCount(), kRows);  // one gone, one new
  std::vector<String> expected{"9:item9:9", "11:item11:11", "19:item19:19", "21:item21:21",
                               std::to_string(kRows) + ":item" + std::to_string(kRows) + ":0",
                               std::to_string(kRows + 500) + ":item10:10"};
  expected.insert(Pg() ? expected.end() - 1 : expected.end(), std::to_string(newId) + ":new:7");
  EXPECT_EQ(OtherRows("id IN (9, 10, 11, 19, 20, 21) OR id > " + std::to_string(kRows - 1)), expected);

  // A conflict: the other user renames row 30 while we change its quantity.
  table.Locate("id", TVariant(30), {});
  table.Edit();
  table.FieldByName("qty")->SetAsInteger(999);
  table.Post();
  other.ExecuteDirect("UPDATE items SET name = 'theirs' WHERE id = 30");
  EXPECT_THROW(table.ApplyUpdates(), EDatabaseError);
  EXPECT_EQ(OtherRows("id = 30"), std::vector<String>{"30:theirs:30"});
  EXPECT_TRUE(table.HasCachedChanges());
  EXPECT_EQ(table.UpdateStatus(), TUpdateStatus::usModified);
  EXPECT_EQ(table.FieldByName("qty")->AsInteger(), 999);

  // Taken through ueaCountinueSkip the error stays with the record, which stays pending.
  driver.OnUpdateError = [](TDataDriverOx*, TMemTableDataOx*, TMemoryRecordOx*, TUpdateErrorActionOx& a) {
    a = TUpdateErrorActionOx::ueaCountinueSkip;
  };
  EXPECT_EQ(table.ApplyUpdates(), 0);
  ASSERT_NE(table.UpdateError(), nullptr);
  EXPECT_NE(table.UpdateError()->Message().find("changed or deleted by another user"), String::npos);
  EXPECT_EQ(OtherRows("id = 30"), std::vector<String>{"30:theirs:30"});
}

INSTANTIATE_TEST_SUITE_P(Backends, EndToEnd, ::testing::Values(TBackendKind::Sqlite, TBackendKind::Postgres),
                         BackendName);

}  // namespace
}  // namespace ox::testing
