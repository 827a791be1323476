// Focus: a driver command's CommandTimeout. On SQLite a second connection holds the write lock
// and the write-back waits for it no longer than the timeout; on PostgreSQL the server cancels a
// write that runs longer (pg_sleep). Either way the pass fails with an error that says the
// command timed out, the change stays pending, and the next pass writes it.
#include <gtest/gtest.h>

#include "db/SQLTestFixture.h"
#include "orvex/data/MemTableOx.h"
#include "orvex/data/drivers/SQLDataDriverOx.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/db/Field.h"

namespace ox::testing {
namespace {

class CommandTimeout : public SQLBackendFixture {};
INSTANTIATE_TEST_SUITE_P(Backends, CommandTimeout, ::testing::Values(TBackendKind::Sqlite, TBackendKind::Postgres),
                         BackendName);

TEST_P(CommandTimeout, ATimedOutWriteIsAClearErrorAndKeepsThePendingChange) {
  if (!conn.Connected()) GTEST_SKIP() << "no connection";
  conn.ExecuteDirect("CREATE TABLE t (id INTEGER PRIMARY KEY, name VARCHAR(20))");
  conn.ExecuteDirect("INSERT INTO t VALUES (1, 'a'), (2, 'b')");
  TDBDataDriverOx driver;
  driver.SetConnection(&conn);
  driver.SetSelectSQL("select id, name from t order by id");
  // PostgreSQL: the write takes two seconds until the blocker is gone.
  conn.ExecuteDirect("CREATE TABLE slow (on_ INTEGER)");
  conn.ExecuteDirect("INSERT INTO slow VALUES (1)");
  driver.SetUpdateSQL(Pg() ? "update t set name = :name where id = :OLD_id and "
                             "(select count(*) from slow, pg_sleep(2 * slow.on_)) >= 0"
                           : "update t set name = :name where id = :OLD_id");
  EXPECT_EQ(driver.UpdateCommand().CommandTimeout(), 30);
  driver.SetCommandTimeout(1);
  TMemTableOx table;
  table.SetDataDriver(&driver);
  table.SetCachedUpdates(true);
  table.SetFetchAllOnOpen(true);
  table.Open();
  table.Edit();
  table.FieldByName("name")->SetAsString("changed");
  table.Post();

  TSQLConnection blocker;
  if (!Pg()) {
    blocker.SetConnectionString(conn.ConnectionString());
    blocker.StartTransaction();
    blocker.ExecuteDirect("update t set name = 'held' where id = 2");
  }
  try {
    table.ApplyUpdates();
    FAIL() << "the write did not time out";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Kind(), TDatabaseErrorKind::dekBusy);
    EXPECT_NE(String(e.what()).find("timed out after 1 s"), String::npos) << e.what();
  }
  EXPECT_TRUE(table.HasCachedChanges());
  EXPECT_EQ(table.FieldByName("name")->AsString(), "changed");
  if (Pg()) {
    conn.ExecuteDirect("update slow set on_ = 0");
  } else {
    blocker.Rollback();
  }
  EXPECT_EQ(table.ApplyUpdates(), 1);
  EXPECT_FALSE(table.HasCachedChanges());
  auto c = conn.OpenCursor("select name from t where id = 1");
  ASSERT_TRUE(c->Next());
  EXPECT_EQ(c->Value(0).AsString(), "changed");
}

}  // namespace
}  // namespace ox::testing
