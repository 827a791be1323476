// The write path of the SQL drivers against its bound: 20,000 modified records written back
// through generated update statements (text generated per record, parameters filled from the
// record, server rules, the "no row reached" check) on our access layer, next to one sqlite3
// prepared statement reused for the same updates with the same values. Both run in one
// transaction on the same SQLite file, in the same iteration, so the ratio (ours / bound) comes
// from the same moment on a shared machine. The bound binds values it reads from the same store
// records, so copying values out of the store is on both sides.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "data/MemTableDataOx.h"
#include "data/drivers/DBCommandOx.h"
#include "data/drivers/DynaSQLParamsOx.h"
#include "data/drivers/ServerSpecOperationsOx.h"
#include "platform/core/Strings.h"
#include "platform/db/SQLConnection.h"

namespace {

using namespace ox;
using Clock = std::chrono::steady_clock;

constexpr int kRows = 20000;

double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

struct WriteFixture {
  WriteFixture() {
    path = std::filesystem::temp_directory_path() / ("ox_drivers_bench_" + std::to_string(getpid()) + ".sqlite");
    std::filesystem::remove(path);
    conn.SetConnectionString("sqlite:" + path.string() + "?create=1");
    conn.ExecuteDirect("CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT, qty INTEGER, note TEXT)");
    conn.StartTransaction();
    for (int i = 1; i <= kRows; ++i)
      conn.ExecuteSQL("INSERT INTO items VALUES (:i, :n, :q, :t)",
                      {TVariant(i), TVariant("item " + std::to_string(i)), TVariant(i % 97), TVariant("n")});
    conn.Commit();

    auto field = [&](const char* name, bool text) -> TMTDataFieldOx* {
      TMTDataFieldOx* f = text ? static_cast<TMTDataFieldOx*>(store.DataStruct()->CreateField<TMTStringDataFieldOx>())
                               : store.DataStruct()->CreateField<TMTNumericDataFieldOx>();
      f->SetFieldName(name);
      if (text) f->SetSize(40);
      else f->AssignDataType(TFieldType::ftInteger);
      return f;
    };
    field("id", false);
    field("name", true);
    field("qty", false);
    field("note", true);
    TRecordsListOx& list = *store.RecordsList();
    for (int i = 1; i <= kRows; ++i) {
      TMemoryRecordOx* r = list.NewRecord();
      r->SetDataValue(0, TDataValueVersionOx::dvvValueOx, TVariant(i));
      r->SetDataValue(1, TDataValueVersionOx::dvvValueOx, TVariant("item " + std::to_string(i)));
      r->SetDataValue(2, TDataValueVersionOx::dvvValueOx, TVariant(i % 97));
      r->SetDataValue(3, TDataValueVersionOx::dvvValueOx, TVariant("n"));
      list.FetchRecord(r);
    }
    list.SetCachedUpdates(true);
    for (int i = 0; i < kRows; ++i) {
      TMemoryRecordOx* r = list.GetRec(i);
      r->Edit();
      r->SetDataValue(1, TDataValueVersionOx::dvvValueOx, TVariant("changed " + std::to_string(i)));
      r->SetDataValue(2, TDataValueVersionOx::dvvValueOx, TVariant(i % 13));
      r->Post();
    }
    dyna.SetUpdateTable("items");
    dyna.SetKeyFields("id");
    dyna.SetUpdateFields("name, qty, note");
    rules = CreateServerSpecOperationsOx("SQLite");

    if (sqlite3_open(path.string().c_str(), &raw) != SQLITE_OK) throw std::runtime_error("cannot open the bound's db");
    if (sqlite3_prepare_v2(raw, "update items set name = ?, qty = ?, note = ? where id = ?", -1, &stmt, nullptr) !=
        SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(raw));
  }
  ~WriteFixture() {
    sqlite3_finalize(stmt);
    sqlite3_close(raw);
    conn.Close();
    std::filesystem::remove(path);
  }

  std::int64_t Ours() {
    std::int64_t rows = 0;
    TDBCommandOx cmd("UpdateCommand", TSQLCommandTypeOx::cthUpdateQuery);
    cmd.SetConnection(&conn);
    TDynaSQLContextOx dctx{&conn, ""};
    conn.StartTransaction();
    for (TMemoryRecordOx* r : store.RecordsList()->DeltaList()) {
      cmd.SetCommandText(dyna.GenerateSQL(*r, dctx));
      TServerSpecContextOx sctx{&conn, &spec, r, r->UpdateStatus()};
      rows += WriteRecordWithCommandOx(*rules, cmd, sctx);
    }
    conn.Commit();
    return rows;
  }

  std::int64_t Bound() {
    std::int64_t rows = 0;
    sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
    for (TMemoryRecordOx* r : store.RecordsList()->DeltaList()) {
      const String name = r->GetDataValue(1, TDataValueVersionOx::dvvValueOx).AsString();
      const String note = r->GetDataValue(3, TDataValueVersionOx::dvvValueOx).AsString();
      sqlite3_bind_text(stmt, 1, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int64(stmt, 2, r->GetDataValue(2, TDataValueVersionOx::dvvValueOx).AsInt64());
      sqlite3_bind_text(stmt, 3, note.c_str(), static_cast<int>(note.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int64(stmt, 4, r->GetDataValue(0, TDataValueVersionOx::dvvOldestValue).AsInt64());
      if (sqlite3_step(stmt) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(raw));
      rows += sqlite3_changes(raw);
      sqlite3_reset(stmt);
    }
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    return rows;
  }

  std::filesystem::path path;
  TSQLConnection conn;
  TMemTableDataOx store;
  TDynaSQLParamsOx dyna;
  TStringList spec;
  std::unique_ptr<TServerSpecOperationsOx> rules;
  sqlite3* raw = nullptr;
  sqlite3_stmt* stmt = nullptr;
};

void BM_GeneratedUpdatesVsPreparedStatement(benchmark::State& state) {
  WriteFixture fx;
  double ours = 0, bound = 0;
  for (auto _ : state) {
    auto t = Clock::now();
    const std::int64_t a = fx.Ours();
    ours += Since(t);
    // Release our connection's hold on the file before the bound writes to it.
    fx.conn.Close();
    t = Clock::now();
    const std::int64_t b = fx.Bound();
    bound += Since(t);
    if (a != kRows || b != kRows) state.SkipWithError("not every row was written");
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_s"] = ours / n;
  state.counters["bound_s"] = bound / n;
  state.counters["ratio"] = ours / bound;
}
BENCHMARK(BM_GeneratedUpdatesVsPreparedStatement)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
