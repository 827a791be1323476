// The SQL driver against its bounds, on SQLite and on PostgreSQL (the server named by OX_TEST_PG;
// those cases are skipped without it).
//  - Fetch: every row of a 1,000,000-row table into a memory table through TDBDataDriverOx (the
//    one-pass read), next to a plain loop over the server's own client API copying the same
//    columns into a vector of values.
//  - Apply: ApplyUpdates of 100,000 mixed changes (60,000 updates, 20,000 deletes, 20,000
//    inserts whose keys come back from the server) through generated statements, next to the
//    same changes sent by prepared statements reused in one transaction. Both read their values
//    from the same change log, both start from the same table.
// Ours and the bound run in the same iteration, so the ratio (ours / bound) comes from the same
// moment on a shared machine.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "orvex/data/MemTableOx.h"
#include "orvex/data/drivers/SQLDataDriverOx.h"
#include "orvex/platform/db/SQLConnection.h"

namespace {

using namespace ox;
using Clock = std::chrono::steady_clock;

// Sizes `big` and is the count the driver's and the bound's reads are checked against. The 4u *
// kFetchRows reserves are this count times the four selected columns.
constexpr int kFetchRows = 1000000;
// Must stay at 80,000 or more, because ChangedTable addresses records 0 to 79,999 by position. The
// 20,000 deletes and 20,000 inserts cancel out, so the table ends with as many rows as it began.
constexpr int kApplyRows = 100000;

// Seconds as a double, the unit of the counters whose names end in _s.
double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

enum class Backend { Sqlite, Postgres };

// One database per backend for the whole run: a SQLite file, or a schema of its own on the
// PostgreSQL server.
struct Database {
  Backend Kind;
  String Uri;      // what TSQLConnection takes
  String PgUri;    // the libpq URI of the server
  String Schema;   // PostgreSQL: the bench's own schema
  // Stays empty for PostgreSQL, which is how the destructor knows there is no file to remove.
  std::filesystem::path Path;

  // Creates the backend's database on first request and returns the same one afterwards. The
  // static array keeps ownership, so callers must not delete the pointer. Null comes back just for
  // PostgreSQL when OX_TEST_PG is unset or empty, and callers turn that into a skipped benchmark.
  static Database* Get(Backend kind) {
    static std::unique_ptr<Database> dbs[2];
    auto& db = dbs[kind == Backend::Sqlite ? 0 : 1];
    if (!db) {
      // Without a server nothing is kept, so every benchmark that asks again skips as well.
      const char* env = kind == Backend::Sqlite ? "" : std::getenv("OX_TEST_PG");
      if (kind != Backend::Sqlite && (!env || !*env)) return nullptr;
      db = std::make_unique<Database>();
      db->Kind = kind;
      if (kind == Backend::Sqlite) {
        // The process id keeps two runs on one machine out of each other's file. The PostgreSQL
        // schema name below uses it the same way.
        db->Path = std::filesystem::temp_directory_path() / ("ox_drivers_bench_" + std::to_string(getpid()) + ".sqlite");
        std::filesystem::remove(db->Path);
        db->Uri = "sqlite:" + db->Path.string() + "?create=1";
      } else {
        db->Uri = db->PgUri = env;
        db->Schema = "ox_bench_" + std::to_string(getpid());
      }
    }
    return db.get();
  }
  // Runs at normal process exit, when Get's static array is destroyed. The error_code overloads
  // report a failed removal without throwing, since an exception must not leave a destructor. The
  // -wal and -shm files are companions SQLite may leave beside a database in the WAL mode that
  // Connect turns on.
  ~Database() {
    if (!Path.empty()) {
      std::error_code ec;
      std::filesystem::remove(Path, ec);
      std::filesystem::remove(Path.string() + "-wal", ec);
      std::filesystem::remove(Path.string() + "-shm", ec);
    }
  }
  bool Pg() const { return Kind == Backend::Postgres; }

  // An open connection in the bench's schema.
  void Connect(TSQLConnection& c) const {
    c.SetConnectionString(Uri);
    c.Open();
    // search_path belongs to the session, so each new connection has to set it before plain names
    // such as `big` and `chg` resolve to the bench's schema. PgConn sets the path too but does not
    // create the schema, so Connect must have run first. On SQLite the WAL mode is recorded in the
    // file, so the bounds' own sqlite3 connections work in it as well.
    if (Pg()) c.ExecuteDirect("CREATE SCHEMA IF NOT EXISTS " + Schema + "; SET search_path TO " + Schema);
    else c.ExecuteDirect("PRAGMA journal_mode=WAL");
  }
  // `table` (id key the server assigns, name text, qty integer, price real) with rows 1..n.
  void MakeTable(TSQLConnection& c, const String& table, int n) const {
    // Dropping first lets the apply benchmark call this repeatedly to get back to the same
    // starting rows.
    c.ExecuteDirect("DROP TABLE IF EXISTS " + table);
    if (Pg()) {
      c.ExecuteDirect("CREATE TABLE " + table +
                      " (id serial PRIMARY KEY, name VARCHAR(40) NOT NULL, qty INTEGER, price DOUBLE PRECISION)");
      // The values follow from the key, so both backends hold the same data: row 100 is 'item 100'
      // with qty 100 % 97 = 3 and price 25.0.
      c.ExecuteSQL("INSERT INTO " + table +
                       " SELECT g, 'item ' || g, g % 97, g * 0.25 FROM generate_series(1, :n) g",
                   {TVariant(n)});
      // The rows above brought their own ids, which does not advance the serial's sequence.
      // Without this call the first insert that leaves the id to the server would be given 1 and
      // break the primary key; with n = 100,000 it gets 100,001.
      c.ExecuteDirect("SELECT setval('" + table + "_id_seq', " + std::to_string(n) + ")");
    } else {
      c.ExecuteDirect("CREATE TABLE " + table + " (id INTEGER PRIMARY KEY, name TEXT NOT NULL, qty INTEGER, price REAL)");
      // The recursion starts at 1 and adds rows while i < n, so n = 3 yields 1, 2, 3. It needs n
      // >= 1, because the starting row is produced whatever n is.
      c.ExecuteSQL("WITH RECURSIVE g(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM g WHERE i < :n) INSERT INTO " + table +
                       " SELECT i, 'item ' || i, i % 97, i * 0.25 FROM g",
                   {TVariant(n)});
    }
  }
  // Reads the first column of the first row and ignores further rows. A query without rows throws.
  std::int64_t Scalar(TSQLConnection& c, const String& sql) const {
    auto cur = c.OpenCursor(sql);
    if (!cur->Next()) throw std::runtime_error("no row");
    return cur->Value(0).AsInt64();
  }
};

// ---- libpq and sqlite3 helpers for the bounds ----

struct PgConn {
  explicit PgConn(const Database& db) {
    conn = PQconnectdb(db.PgUri.c_str());
    if (PQstatus(conn) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(conn));
    Exec("SET search_path TO " + db.Schema);
  }
  ~PgConn() { PQfinish(conn); }
  // The status has to be read before PQclear frees the result. The error text comes from the
  // connection, so it is still available afterwards.
  void Exec(const String& sql) {
    PGresult* r = PQexec(conn, sql.c_str());
    const auto st = PQresultStatus(r);
    PQclear(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) throw std::runtime_error(PQerrorMessage(conn));
  }
  // The null type list leaves it to the server to infer each parameter's type from the statement,
  // which is what lets Run send numbers as text.
  void Prepare(const char* name, const char* sql, int params) {
    PGresult* r = PQprepare(conn, name, sql, params, nullptr);
    const auto st = PQresultStatus(r);
    PQclear(r);
    if (st != PGRES_COMMAND_OK) throw std::runtime_error(PQerrorMessage(conn));
  }
  // Runs a prepared statement; returns the rows it reached (a returned row counts as one).
  std::int64_t Run(const char* name, std::vector<std::string> values) {
    // These pointers refer into `values`, which the function owns and leaves unchanged until the
    // call is done. The null length and format arrays below mean that the parameters travel as
    // zero-terminated text.
    std::vector<const char*> ptrs;
    for (const auto& v : values) ptrs.push_back(v.c_str());
    PGresult* r = PQexecPrepared(conn, name, static_cast<int>(ptrs.size()), ptrs.data(), nullptr, nullptr, 0);
    const auto st = PQresultStatus(r);
    // An insert with "returning" answers with tuples, so its returned rows are counted; an update
    // or delete reports its count as text. That text is empty for a failed statement, which gives
    // 0 here before the status check throws. Both calls need the result, so they come before
    // PQclear.
    std::int64_t rows = st == PGRES_TUPLES_OK ? PQntuples(r) : std::atoll(PQcmdTuples(r));
    PQclear(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) throw std::runtime_error(PQerrorMessage(conn));
    return rows;
  }
  PGconn* conn = nullptr;
};

// ---- fetch ----

std::size_t BoundFetchSqlite(const Database& db, std::vector<TVariant>& out) {
  sqlite3* raw = nullptr;
  if (sqlite3_open(db.Path.string().c_str(), &raw) != SQLITE_OK) throw std::runtime_error("cannot open");
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(raw, "select id, name, qty, price from big", -1, &stmt, nullptr);
  out.reserve(4u * kFetchRows);
  // The loop ends on whatever is not a row, an error included. A read cut short therefore shows up
  // as a low row count, which the benchmark compares with kFetchRows.
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    out.emplace_back(static_cast<long long>(sqlite3_column_int64(stmt, 0)));
    out.emplace_back(String(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)),
                            static_cast<std::size_t>(sqlite3_column_bytes(stmt, 1))));
    out.emplace_back(static_cast<long long>(sqlite3_column_int64(stmt, 2)));
    out.emplace_back(sqlite3_column_double(stmt, 3));
  }
  sqlite3_finalize(stmt);
  sqlite3_close(raw);
  return out.size() / 4;
}

std::size_t BoundFetchPg(const Database& db, std::vector<TVariant>& out) {
  PgConn pg(db);
  if (!PQsendQuery(pg.conn, "select id, name, qty, price from big")) throw std::runtime_error(PQerrorMessage(pg.conn));
  // Single-row mode has to be chosen after the query is sent and before the first PQgetResult.
  // Rows then arrive one result at a time, so libpq does not hold the whole table before the
  // copying starts.
  PQsetSingleRowMode(pg.conn);
  out.reserve(4u * kFetchRows);
  // libpq wants results taken until it returns null. The closing result carries no row and an
  // error result is not a single tuple, so both are just cleared; an error becomes visible as a
  // low row count.
  while (PGresult* r = PQgetResult(pg.conn)) {
    if (PQresultStatus(r) == PGRES_SINGLE_TUPLE) {
      out.emplace_back(static_cast<long long>(std::strtoll(PQgetvalue(r, 0, 0), nullptr, 10)));
      out.emplace_back(String(PQgetvalue(r, 0, 1), static_cast<std::size_t>(PQgetlength(r, 0, 1))));
      out.emplace_back(static_cast<long long>(std::strtoll(PQgetvalue(r, 0, 2), nullptr, 10)));
      out.emplace_back(std::strtod(PQgetvalue(r, 0, 3), nullptr));
    }
    PQclear(r);
  }
  return out.size() / 4;
}

// Each iteration times three reads of the same table: the driver filling a memory table, the plain
// client API loop, and the access layer's cursor alone. ours/bound gives the whole cost over the
// client API, and ours/cursor shows how much of it the driver and memory table add.
void BM_FetchAllIntoMemTable(benchmark::State& state, Backend kind) {
  Database* db = Database::Get(kind);
  if (!db) {
    state.SkipWithError("OX_TEST_PG is not set");
    return;
  }
  TSQLConnection conn;
  db->Connect(conn);
  // Built once, outside the loop, because the three reads leave the table unchanged.
  db->MakeTable(conn, "big", kFetchRows);
  double ours = 0, bound = 0, layer = 0;
  for (auto _ : state) {
    {
      // The inner block destroys the driver and the filled memory table before the bound is timed.
      // The table is declared second, so it goes first, while the driver it was given still
      // exists.
      TDBDataDriverOx driver;
      driver.SetConnection(&conn);
      driver.SetSelectSQL("select id, name, qty, price from big");
      TMemTableOx table;
      table.SetDataDriver(&driver);
      table.SetFetchAllOnOpen(true);
      auto t = Clock::now();
      table.Open();
      ours += Since(t);
      if (table.MemTableData()->RecordsList()->Count() != kFetchRows) state.SkipWithError("rows missing");
    }
    std::vector<TVariant> values;
    auto t = Clock::now();
    const std::size_t rows = db->Pg() ? BoundFetchPg(*db, values) : BoundFetchSqlite(*db, values);
    bound += Since(t);
    if (rows != static_cast<std::size_t>(kFetchRows)) state.SkipWithError("bound rows missing");
    // What the access layer's cursor alone costs for the same copy: the part of ours below the
    // driver.
    std::vector<TVariant>().swap(values);
    // The swap gave the bound's buffer back, so the vector reserves again, ahead of the clock's
    // restart.
    values.reserve(4u * kFetchRows);
    t = Clock::now();
    auto cursor = conn.OpenCursor("select id, name, qty, price from big");
    while (cursor->Next())
      for (int c = 0; c < 4; ++c) values.push_back(cursor->Value(c));
    layer += Since(t);
  }
  // The sums cover the same iterations, so the per-run figures need this division and the ratios
  // do not.
  const double n = static_cast<double>(state.iterations());
  state.counters["cursor_s"] = layer / n;
  state.counters["ours/cursor"] = ours / layer;
  state.counters["ours_s"] = ours / n;
  state.counters["bound_s"] = bound / n;
  state.counters["ours/bound"] = ours / bound;
}
// The fixed count replaces the library's own search for one. Three iterations with three reads
// each copy 9,000,000 rows.
BENCHMARK_CAPTURE(BM_FetchAllIntoMemTable, SQLite, Backend::Sqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_FetchAllIntoMemTable, PostgreSQL, Backend::Postgres)->Unit(benchmark::kMillisecond)->Iterations(2);

// ---- apply ----

// A memory table over `chg` with 100,000 pending changes, read from the table as it is now.
struct ChangedTable {
  // Opens `chg` and leaves the changes pending in the record list's delta list. The table must be
  // in its starting state at this point, since the updates and deletes refer to the rows read
  // here.
  explicit ChangedTable(TSQLConnection& conn) {
    driver.SetConnection(&conn);
    driver.SetSelectSQL("select id, name, qty, price from chg");
    driver.SpecParams().Add("AUTO_INCREMENT_FIELD=id");
    TDynaSQLParamsOx& d = driver.DynaSQLParams();
    d.SetUpdateTable("chg");
    // The id only locates rows. It is left out of the update fields below, and the new records
    // further down leave it unset for the server to assign.
    d.SetKeyFields("id");
    d.SetUpdateFields("name, qty, price");
    d.SetOptions({TDynaSQLOptionOx::dsoDynamicSQLInsertOx, TDynaSQLOptionOx::dsoDynamicSQLUpdateOx,
                  TDynaSQLOptionOx::dsoDynamicSQLDeleteOx});
    table.SetDataDriver(&driver);
    // The loops below reach records by position up to 79,999, so the rows have to be in memory
    // once Open returns.
    table.SetFetchAllOnOpen(true);
    table.SetCachedUpdates(true);
    table.Open();
    TRecordsListOx& list = *table.MemTableData()->RecordsList();
    // 60,000 updates, 20,000 deletes (from the back, so positions stay put), 20,000 inserts.
    for (int i = 0; i < 60000; ++i) {
      // Updates take positions 0 to 59,999 and deletes 60,000 to 79,999. No record gets two
      // changes, so 60,000 + 20,000 + 20,000 gives exactly the 100,000 pending changes the
      // benchmark expects.
      TMemoryRecordOx* r = list.GetRec(i);
      r->Edit();
      // Field indexes follow the select list: 0 id, 1 name, 2 qty, 3 price. The price is not set
      // here, yet the bounds still send it from the record with each update.
      r->SetDataValue(1, TDataValueVersionOx::dvvValueOx, TVariant("changed " + std::to_string(i)));
      r->SetDataValue(2, TDataValueVersionOx::dvvValueOx, TVariant(i % 13));
      r->Post();
    }
    for (int i = 79999; i >= 60000; --i) list.DeleteRecord(i);
    for (int i = 0; i < 20000; ++i) {
      TMemoryRecordOx* r = list.NewRecord();
      r->SetDataValue(1, TDataValueVersionOx::dvvValueOx, TVariant("new " + std::to_string(i)));
      r->SetDataValue(2, TDataValueVersionOx::dvvValueOx, TVariant(i % 7));
      r->SetDataValue(3, TDataValueVersionOx::dvvValueOx, TVariant(1.5));
      r->Post();
    }
  }
  // Declared before the table so that it is destroyed after it; the table was given a pointer to
  // this driver.
  TDBDataDriverOx driver;
  TMemTableOx table;
};

// The same changes by prepared statements in one transaction, values taken from the log.
std::int64_t BoundApplySqlite(const Database& db, TRecordsListOx& list) {
  sqlite3* raw = nullptr;
  if (sqlite3_open(db.Path.string().c_str(), &raw) != SQLITE_OK) throw std::runtime_error("cannot open");
  sqlite3_stmt *upd = nullptr, *del = nullptr, *ins = nullptr;
  // The key is the fourth placeholder, so name, qty and price sit at 1 to 3 as in the insert, and
  // bindValues can serve both statements.
  sqlite3_prepare_v2(raw, "update chg set name = ?, qty = ?, price = ? where id = ?", -1, &upd, nullptr);
  sqlite3_prepare_v2(raw, "delete from chg where id = ?", -1, &del, nullptr);
  sqlite3_prepare_v2(raw, "insert into chg (name, qty, price) values (?, ?, ?)", -1, &ins, nullptr);
  std::int64_t rows = 0;
  sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
  auto bindValues = [](sqlite3_stmt* s, const TMemoryRecordOx* r) {
    const String name = r->GetDataValue(1, TDataValueVersionOx::dvvValueOx).AsString();
    // SQLITE_TRANSIENT makes SQLite take its own copy. `name` dies when the lambda returns, before
    // sqlite3_step reads the bound text.
    sqlite3_bind_text(s, 1, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(s, 2, r->GetDataValue(2, TDataValueVersionOx::dvvValueOx).AsInt64());
    sqlite3_bind_double(s, 3, r->GetDataValue(3, TDataValueVersionOx::dvvValueOx).AsDouble());
  };
  // The log is only read here, so the same pending changes remain for LayerApply and ApplyUpdates.
  for (TMemoryRecordOx* r : list.DeltaList()) {
    if (!r) continue;
    sqlite3_stmt* s = nullptr;
    switch (r->UpdateStatus()) {
      case TUpdateStatus::usModified:
        s = upd;
        bindValues(s, r);
        // The oldest version of the key is the one read from the server, so it finds the row there
        // whatever the record holds now.
        sqlite3_bind_int64(s, 4, r->GetDataValue(0, TDataValueVersionOx::dvvOldestValue).AsInt64());
        break;
      case TUpdateStatus::usDeleted:
        s = del;
        sqlite3_bind_int64(s, 1, r->GetDataValue(0, TDataValueVersionOx::dvvOldestValue).AsInt64());
        break;
      case TUpdateStatus::usInserted:
        s = ins;
        bindValues(s, r);
        break;
      // This continue belongs to the for loop, so a record with another status goes straight to
      // the next one and `s` is not null at the step below.
      default: continue;
    }
    if (sqlite3_step(s) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(raw));
    // Counts the rows of the statement just run. An update or delete whose id matches nothing adds
    // 0 and shows up in the total the caller checks.
    rows += sqlite3_changes(raw);
    if (s == ins) benchmark::DoNotOptimize(sqlite3_last_insert_rowid(raw));
    // A stepped statement has to be reset before new values can be bound to it for the next
    // record.
    sqlite3_reset(s);
  }
  sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_finalize(upd);
  sqlite3_finalize(del);
  sqlite3_finalize(ins);
  sqlite3_close(raw);
  return rows;
}

std::int64_t BoundApplyPg(const Database& db, TRecordsListOx& list) {
  PgConn pg(db);
  // Prepared names live in the server session. The PgConn is new on each call, so the same three
  // names can be prepared again in the next iteration.
  pg.Prepare("upd", "update chg set name = $1, qty = $2, price = $3 where id = $4", 4);
  pg.Prepare("del", "delete from chg where id = $1", 1);
  pg.Prepare("ins", "insert into chg (name, qty, price) values ($1, $2, $3) returning id", 3);
  std::int64_t rows = 0;
  pg.Exec("BEGIN");
  // Turns a field into the text Run sends. The current version is the default, and the key is
  // asked for in its oldest version.
  auto v = [](const TMemoryRecordOx* r, int f, TDataValueVersionOx ver = TDataValueVersionOx::dvvValueOx) {
    return std::string(r->GetDataValue(f, ver).AsString());
  };
  for (TMemoryRecordOx* r : list.DeltaList()) {
    if (!r) continue;
    switch (r->UpdateStatus()) {
      case TUpdateStatus::usModified:
        rows += pg.Run("upd", {v(r, 1), v(r, 2), v(r, 3), v(r, 0, TDataValueVersionOx::dvvOldestValue)});
        break;
      case TUpdateStatus::usDeleted: rows += pg.Run("del", {v(r, 0, TDataValueVersionOx::dvvOldestValue)}); break;
      case TUpdateStatus::usInserted: rows += pg.Run("ins", {v(r, 1), v(r, 2), v(r, 3)}); break;
      default: break;
    }
  }
  pg.Exec("COMMIT");
  return rows;
}

// The same changes through the access layer alone (fixed texts, bound parameters): the part
// of ours below the driver.
std::int64_t LayerApply(TSQLConnection& conn, TRecordsListOx& list) {
  TParams upd, del, ins;
  // The order matters: the lambda below fills items by position, so name, qty and price must be 0
  // to 2, and the id is set separately as item 3.
  for (const char* n : {"name", "qty", "price", "id"}) upd.CreateParam(TFieldType::ftUnknown, n, TParamType::ptInput);
  del.CreateParam(TFieldType::ftUnknown, "id", TParamType::ptInput);
  for (const char* n : {"name", "qty", "price"}) ins.CreateParam(TFieldType::ftUnknown, n, TParamType::ptInput);
  auto set = [](TParams& p, const TMemoryRecordOx* r, int count) {
    // Item i takes field i + 1, because field 0 is the id: item 0 gets name, item 1 qty, item 2
    // price.
    for (int i = 0; i < count; ++i) p.Items(i)->SetValue(r->GetDataValue(i + 1, TDataValueVersionOx::dvvValueOx));
  };
  std::int64_t rows = 0;
  conn.StartTransaction();
  for (TMemoryRecordOx* r : list.DeltaList()) {
    if (!r) continue;
    switch (r->UpdateStatus()) {
      case TUpdateStatus::usModified:
        set(upd, r, 3);
        upd.Items(3)->SetValue(r->GetDataValue(0, TDataValueVersionOx::dvvOldestValue));
        rows += conn.ExecuteSQL("update chg set name = :name, qty = :qty, price = :price where id = :id", &upd);
        break;
      case TUpdateStatus::usDeleted:
        del.Items(0)->SetValue(r->GetDataValue(0, TDataValueVersionOx::dvvOldestValue));
        rows += conn.ExecuteSQL("delete from chg where id = :id", &del);
        break;
      case TUpdateStatus::usInserted:
        set(ins, r, 3);
        rows += conn.ExecuteSQL("insert into chg (name, qty, price) values (:name, :qty, :price)", &ins);
        break;
      default: break;
    }
  }
  conn.Commit();
  return rows;
}

// Times three writers on one change log, each starting from a freshly made table. The client API
// and the access layer go first because they leave the log alone; ApplyUpdates comes last and
// works on the same pending changes. The counters come from the clock readings, so the rebuilds
// between the writers stay out of them.
void BM_ApplyUpdates(benchmark::State& state, Backend kind) {
  Database* db = Database::Get(kind);
  if (!db) {
    state.SkipWithError("OX_TEST_PG is not set");
    return;
  }
  TSQLConnection conn;
  db->Connect(conn);
  double ours = 0, bound = 0, layer = 0;
  for (auto _ : state) {
    state.PauseTiming();
    db->MakeTable(conn, "chg", kApplyRows);
    // Has to follow MakeTable and precede the first writer, since it reads the rows the pending
    // changes are based on.
    ChangedTable changed(conn);
    TRecordsListOx& list = *changed.table.MemTableData()->RecordsList();
    state.ResumeTiming();
    auto t = Clock::now();
    const std::int64_t b = db->Pg() ? BoundApplyPg(*db, list) : BoundApplySqlite(*db, list);
    bound += Since(t);
    state.PauseTiming();
    // A fingerprint of the bound's result, taken before the table is rebuilt. The count alone
    // would be 100,000 even if deletes and inserts were both lost, so the qty sum is added to tell
    // such results apart.
    const std::int64_t boundSum = db->Scalar(conn, "select sum(qty) + count(*) from chg");
    // Without the rebuild the 20,000 deletes would find their ids already gone, and the layer
    // would report 80,000 rows instead of 100,000.
    db->MakeTable(conn, "chg", kApplyRows);
    state.ResumeTiming();
    t = Clock::now();
    const std::int64_t l = LayerApply(conn, list);
    layer += Since(t);
    state.PauseTiming();
    if (l != 100000) state.SkipWithError("the layer did not write every change");
    db->MakeTable(conn, "chg", kApplyRows);  // the same table again for ours
    state.ResumeTiming();
    t = Clock::now();
    const int a = changed.table.ApplyUpdates();
    ours += Since(t);
    if (a != 100000 || b != 100000) state.SkipWithError("not every change was written");
    // ApplyUpdates must leave the same fingerprint as the bound, not just the same number of
    // written changes. The query runs after `ours` is taken, so the counters do not include it.
    if (db->Scalar(conn, "select sum(qty) + count(*) from chg") != boundSum) state.SkipWithError("results differ");
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_s"] = ours / n;
  state.counters["bound_s"] = bound / n;
  state.counters["ours/bound"] = ours / bound;
  state.counters["layer_s"] = layer / n;
  state.counters["ours/layer"] = ours / layer;
}
// Three iterations make nine tables of 100,000 rows and write 900,000 changes, 300,000 by each
// writer.
BENCHMARK_CAPTURE(BM_ApplyUpdates, SQLite, Backend::Sqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_ApplyUpdates, PostgreSQL, Backend::Postgres)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
