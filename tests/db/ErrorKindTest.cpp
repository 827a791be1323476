// Focus: database errors say what failed, not only in words: a unique violation, a locked
// database, a lost connection and a syntax error each carry their kind and the backend's own
// code, on both backends; and a lost connection stays lost until it is opened again.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "orvex/platform/core/Exception.h"
#include "SQLTestFixture.h"

namespace ox::testing {
namespace {

using K = TDatabaseErrorKind;

class ErrorKindTest : public SQLBackendFixture {
 protected:
  void SetUp() override {
    SQLBackendFixture::SetUp();
    if (HasFatalFailure() || !conn.Connected()) GTEST_SKIP() << "no connection";
    conn.ExecuteDirect("CREATE TABLE u (id INTEGER PRIMARY KEY, name VARCHAR(10) UNIQUE)");
    conn.ExecuteDirect("INSERT INTO u VALUES (1, 'a')");
  }

  template <typename Fn>
  EDatabaseError ErrorOf(Fn&& fn) {
    try {
      fn();
    } catch (const EDatabaseError& e) {
      return e;
    }
    ADD_FAILURE() << "no EDatabaseError";
    return EDatabaseError("none");
  }

  // A second session in the test's schema, with `options` added to the connection string.
  void OpenOther(TSQLConnection& other, const String& options = "") {
    other.SetConnectionString(conn.ConnectionString() + options);
    other.Open();
    if (Pg()) {
      auto c = conn.OpenCursor("SELECT current_schema()");
      ASSERT_TRUE(c->Next());
      other.ExecuteDirect("SET search_path TO " + c->Value(0).AsString());
    }
  }
};

INSTANTIATE_TEST_SUITE_P(Backends, ErrorKindTest, ::testing::Values(TBackendKind::Sqlite, TBackendKind::Postgres),
                         BackendName);

TEST_P(ErrorKindTest, UniqueViolationIsAConstraint) {
  const EDatabaseError e = ErrorOf([&] { conn.ExecuteSQL("INSERT INTO u VALUES (2, :n)", {TVariant("a")}); });
  EXPECT_EQ(e.Kind(), K::dekConstraint) << e.Message();
  EXPECT_EQ(e.Code(), Pg() ? "23505" : "2067") << e.Message();  // SQLITE_CONSTRAINT_UNIQUE
  EXPECT_NE(e.Message().find("(in SQL \"INSERT INTO u VALUES (2, :n)\")"), String::npos) << e.Message();
}

TEST_P(ErrorKindTest, SyntaxErrorIsSyntax) {
  for (const char* sql : {"SELEC 1", "SELECT * FROM missing_table"}) {
    const EDatabaseError e = ErrorOf([&] { conn.ExecuteDirect(sql); });
    EXPECT_EQ(e.Kind(), K::dekSyntax) << e.Message();
    EXPECT_EQ(e.Code(), Pg() ? (String(sql) == "SELEC 1" ? "42601" : "42P01") : "1") << e.Message();
  }
  // Not every failure is one of the kinds.
  const EDatabaseError other =
      ErrorOf([&] { conn.ExecuteDirect(Pg() ? "SELECT 1 / 0" : "SELECT json_extract('not json', '$')"); });
  EXPECT_EQ(other.Kind(), K::dekOther) << other.Message();
  EXPECT_EQ(other.Code(), Pg() ? "22012" : "1");
}

TEST_P(ErrorKindTest, LockedDatabaseIsBusy) {
  EDatabaseError e("none");
  if (Pg()) {
    // lock_timeout through the connection string: the other session gives up after 50 ms.
    TSQLConnection other;
    OpenOther(other, "&options=-c%20lock_timeout%3D50");
    conn.StartTransaction();
    conn.ExecuteDirect("UPDATE u SET name = 'b' WHERE id = 1");
    e = ErrorOf([&] { other.ExecuteDirect("UPDATE u SET name = 'c' WHERE id = 1"); });
    conn.Rollback();
    EXPECT_EQ(e.Code(), "55P03") << e.Message();
  } else {
    // A table cannot be dropped while a statement of the same connection reads it.
    auto reading = conn.OpenCursor("SELECT id FROM u");
    ASSERT_TRUE(reading->Next());
    e = ErrorOf([&] { conn.ExecuteDirect("DROP TABLE u"); });
    EXPECT_EQ(e.Code(), "6") << e.Message();  // SQLITE_LOCKED
  }
  EXPECT_EQ(e.Kind(), K::dekBusy) << e.Message();
}

TEST_P(ErrorKindTest, LostConnectionIsLostUntilOpenedAgain) {
  if (!Pg()) {
    // A file does not go away under its connection; a cursor whose connection closed is the
    // case SQLite has.
    auto cursor = conn.OpenCursor("SELECT id FROM u");
    conn.Close();
    const EDatabaseError e = ErrorOf([&] { cursor->Next(); });
    EXPECT_EQ(e.Kind(), K::dekConnectionLost) << e.Message();
    EXPECT_EQ(e.Code(), "");
    Reconnect();
    return;
  }
  auto pid = conn.OpenCursor("SELECT pg_backend_pid()");
  ASSERT_TRUE(pid->Next());
  const std::int64_t backend = pid->Value(0).AsInt64();
  pid.reset();
  TSQLConnection other;
  OpenOther(other);
  other.ExecuteSQL("SELECT pg_terminate_backend(CAST(:p AS integer))", {TVariant(static_cast<long long>(backend))});
  for (int i = 0; i < 500; ++i) {
    auto c = other.OpenCursor("SELECT count(*) FROM pg_stat_activity WHERE pid = :p",
                              {TVariant(static_cast<long long>(backend))});
    ASSERT_TRUE(c->Next());
    if (c->Value(0).AsInteger() == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(conn.Connected());  // nothing has noticed yet
  const EDatabaseError first = ErrorOf([&] { conn.ExecuteSQL("UPDATE u SET name = :n WHERE id = 1", {TVariant("x")}); });
  EXPECT_EQ(first.Kind(), K::dekConnectionLost) << first.Message();
  EXPECT_FALSE(first.Code().empty());
  EXPECT_NE(first.Message().find("(in SQL \"UPDATE u SET name = :n WHERE id = 1\")"), String::npos) << first.Message();
  EXPECT_FALSE(conn.Connected());
  // Nothing reconnects by itself: a transaction's later statements must not run outside it.
  const EDatabaseError later = ErrorOf([&] { conn.ExecuteDirect("SELECT 1"); });
  EXPECT_EQ(later.Kind(), K::dekConnectionLost) << later.Message();
  EXPECT_EQ(later.Code(), "08003");
  EXPECT_EQ(ErrorOf([&] { conn.Rollback(); }).Kind(), K::dekConnectionLost);
  Reconnect();
  EXPECT_TRUE(conn.Connected());
  EXPECT_EQ(Count("u"), 1);
}

}  // namespace
}  // namespace ox::testing
