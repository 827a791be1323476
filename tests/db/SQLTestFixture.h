// The fixture the access-layer suites share: one open TSQLConnection per test, on a fresh
// SQLite file or on a fresh schema of the PostgreSQL server named by OX_TEST_PG. Without
// OX_TEST_PG the PostgreSQL cases fail (never skip) and say how to run them.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <ostream>

#include "orvex/platform/db/SQLConnection.h"

namespace ox::testing {

enum class TBackendKind { Sqlite, Postgres };

inline void PrintTo(TBackendKind kind, std::ostream* os) {
  *os << (kind == TBackendKind::Sqlite ? "SQLite" : "PostgreSQL");
}

inline std::string BackendName(const ::testing::TestParamInfo<TBackendKind>& info) {
  return info.param == TBackendKind::Sqlite ? "SQLite" : "PostgreSQL";
}

// A path in the temporary folder that no other test (or test process) uses.
inline std::filesystem::path UniqueTempPath(const char* stem, const char* ext) {
  static std::atomic<int> counter{0};
  return std::filesystem::temp_directory_path() /
         (String(stem) + "_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + ext);
}

// The PostgreSQL test server's URI, or a failure telling how to get one.
inline bool PostgresUri(String& uri) {
  const char* env = std::getenv("OX_TEST_PG");
  if (env && *env) {
    uri = env;
    return true;
  }
  ADD_FAILURE() << "OX_TEST_PG is not set: run the PostgreSQL tests through ./run test, which starts a "
                   "throw-away server, or set OX_TEST_PG to the libpq URI of a scratch database";
  return false;
}

class SQLBackendFixture : public ::testing::TestWithParam<TBackendKind> {
 protected:
  void SetUp() override {
    if (GetParam() == TBackendKind::Sqlite) {
      path_ = UniqueTempPath("ox_db_test", ".sqlite");
      conn.SetConnectionString("sqlite:" + path_.string() + "?create=1");
      conn.Open();
      return;
    }
    String uri;
    if (!PostgresUri(uri)) return;
    conn.SetConnectionString(uri);
    conn.Open();
    static std::atomic<int> counter{0};
    schema_ = "ox_test_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
    conn.ExecuteDirect("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE; CREATE SCHEMA " + schema_ +
                       "; SET search_path TO " + schema_);
  }

  void TearDown() override {
    if (!schema_.empty()) {
      try {
        if (conn.InTransaction()) conn.Rollback();
        conn.ExecuteDirect("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE");
      } catch (const std::exception& e) {
        ADD_FAILURE() << "cannot drop the test schema: " << e.what();
      }
    }
    conn.Close();
    if (!path_.empty()) {
      std::error_code ec;
      std::filesystem::remove(path_, ec);
    }
  }

  // Closes and opens again, back in the test's own schema.
  void Reconnect() {
    conn.Close();
    conn.Open();
    if (!schema_.empty()) conn.ExecuteDirect("SET search_path TO " + schema_);
  }

  bool Pg() const { return GetParam() == TBackendKind::Postgres; }
  // The backend's spelling of a column type where the two differ.
  const char* Type(const char* sqlite, const char* postgres) const { return Pg() ? postgres : sqlite; }

  std::int64_t Count(const String& table) {
    auto c = conn.OpenCursor("SELECT count(*) FROM " + table);
    EXPECT_TRUE(c->Next());
    return c->Value(0).AsInt64();
  }

  TSQLConnection conn;

 private:
  std::filesystem::path path_;
  String schema_;
};

}  // namespace ox::testing
