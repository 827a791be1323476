// The memory table against SQLite on the same rows: opening a 1,000,000-record table saved in the
// binary and in the text form, next to SQLite reading the same rows from a file database into
// memory (SELECT * stepped into a vector of values), with the share of the binary open that is
// the store's own reading (the rest is attaching the records view); and Locate of random
// keys with and without an index, next to SQLite looking the keys up in an in-memory table with
// and without an index. BM_MemTableLoadVsSqlite and BM_MemTableLocateVsSqlite report the ratios
// (ours / SQLite). An indexed Locate pass over the keys takes milliseconds, so with an index each
// side reports its best of a few passes: one pass alone mostly measures the machine's noise.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "orvex/data/MemTableDataOx.h"
#include "orvex/data/MemTableOx.h"
#include "orvex/data/RecordsListOx.h"
#include "orvex/platform/core/Stream.h"

namespace {

using namespace ox;
using Clock = std::chrono::steady_clock;

constexpr int kRows = 1000000;
constexpr int kLocateRows = 20000;
constexpr int kLookups = 10000;
constexpr int kIndexedLocatePasses = 5;

double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

void Check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db));
}

String NameOf(int i) { return "Customer " + std::to_string(static_cast<std::int64_t>(i) * 7919 % 100003); }

// ID integer, Name text, Amount double, Day date-time, Flag boolean; every fifth Name null.
void FillTable(TMemTableOx& t, int rows) {
  t.FieldDefs().Clear();
  t.FieldDefs().Add("ID", TFieldType::ftInteger);
  t.FieldDefs().Add("Name", TFieldType::ftString, 24);
  t.FieldDefs().Add("Amount", TFieldType::ftFloat);
  t.FieldDefs().Add("Day", TFieldType::ftDateTime);
  t.FieldDefs().Add("Flag", TFieldType::ftBoolean);
  t.CreateDataSet();
  TRecordsListOx* list = t.MemTableData()->RecordsList();
  list->BeginUpdate();
  for (int i = 0; i < rows; ++i) {
    TMemoryRecordOx* r = list->NewRecord();
    r->SetDataValue(0, TDataValueVersionOx::dvvValueOx, TVariant(i));
    r->SetDataValue(1, TDataValueVersionOx::dvvValueOx, i % 5 == 0 ? TVariant::Null() : TVariant(NameOf(i)));
    r->SetDataValue(2, TDataValueVersionOx::dvvValueOx, TVariant(i * 0.25));
    r->SetDataValue(3, TDataValueVersionOx::dvvValueOx, TVariant::FromDateTime(45000.0 + i / 1440.0));
    r->SetDataValue(4, TDataValueVersionOx::dvvValueOx, TVariant(i % 2 == 0));
    list->FetchRecord(r);
  }
  list->EndUpdate();
}

struct Files {
  std::filesystem::path Dir = std::filesystem::temp_directory_path() / "ox-memtable-bench";
  String Binary, Text, Sqlite;
  Files() {
    std::filesystem::create_directories(Dir);
    Binary = (Dir / "table.bin").string();
    Text = (Dir / "table.txt").string();
    Sqlite = (Dir / "table.db").string();
    TMemTableOx t;
    FillTable(t, kRows);
    t.SaveToFile(Binary, TDfmStreamFormatOx::dfmBinaryOx);
    t.SaveToFile(Text, TDfmStreamFormatOx::dfmTextOx);
    std::filesystem::remove(Sqlite);
    sqlite3* db = nullptr;
    sqlite3_open(Sqlite.c_str(), &db);
    Check(sqlite3_exec(db, "CREATE TABLE t(ID INTEGER, Name TEXT, Amount REAL, Day REAL, Flag INTEGER)", nullptr,
                       nullptr, nullptr),
          db);
    Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?,?,?,?,?)", -1, &st, nullptr);
    for (int i = 0; i < kRows; ++i) {
      sqlite3_bind_int(st, 1, i);
      if (i % 5 == 0) {
        sqlite3_bind_null(st, 2);
      } else {
        String n = NameOf(i);
        sqlite3_bind_text(st, 2, n.c_str(), static_cast<int>(n.size()), SQLITE_TRANSIENT);
      }
      sqlite3_bind_double(st, 3, i * 0.25);
      sqlite3_bind_double(st, 4, 45000.0 + i / 1440.0);
      sqlite3_bind_int(st, 5, i % 2 == 0);
      Check(sqlite3_step(st), db);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
  }
  ~Files() {
    std::error_code ignored;
    std::filesystem::remove_all(Dir, ignored);
  }
};

const Files& TheFiles() {
  static const Files files;
  return files;
}

// Opening is timed; tearing down is not (the peer's vector is dropped untimed too).
double OpenTable(const String& file, std::int64_t& rows) {
  auto t = std::make_unique<TMemTableOx>();
  auto start = Clock::now();
  t->LoadFromFile(file);
  t->Open();
  rows = t->RecordCount();
  return Since(start);
}

// The store alone, read as a table file load reads it, without a table or view on top: what
// opening costs beyond it is attaching the records view.
double ReadStoreOnly(const String& file, std::int64_t& rows) {
  auto store = std::make_unique<TMemTableDataOx>(nullptr);
  auto start = Clock::now();
  {
    TFileStream in(file, TFileMode::fmOpenRead);
    store->LoadFromStream(in);
  }
  rows = store->RecordsList()->Count();
  return Since(start);
}

double ReadSqlite(const String& file, std::int64_t& rows) {
  std::vector<TVariant> values;
  auto start = Clock::now();
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT * FROM t", -1, &st, nullptr);
  values.reserve(static_cast<std::size_t>(kRows) * 5);
  while (sqlite3_step(st) == SQLITE_ROW) {
    for (int c = 0; c < 5; ++c) {
      switch (sqlite3_column_type(st, c)) {
        case SQLITE_INTEGER:
          values.emplace_back(static_cast<long long>(sqlite3_column_int64(st, c)));
          break;
        case SQLITE_FLOAT:
          values.emplace_back(sqlite3_column_double(st, c));
          break;
        case SQLITE_TEXT:
          values.emplace_back(String(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                     static_cast<std::size_t>(sqlite3_column_bytes(st, c))));
          break;
        default:
          values.push_back(TVariant::Null());
      }
    }
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  rows = static_cast<std::int64_t>(values.size() / 5);
  return Since(start);
}

void RunTimed(benchmark::State& state, double (*run)(const String&, std::int64_t&), const String& file) {
  for (auto _ : state) {
    std::int64_t rows = 0;
    state.SetIterationTime(run(file, rows));
    if (rows != kRows) state.SkipWithError("wrong row count");
  }
}

void BM_MemTableOpenBinaryFile(benchmark::State& state) { RunTimed(state, OpenTable, TheFiles().Binary); }
void BM_MemTableOpenTextFile(benchmark::State& state) { RunTimed(state, OpenTable, TheFiles().Text); }
void BM_SqliteSelectIntoVector(benchmark::State& state) { RunTimed(state, ReadSqlite, TheFiles().Sqlite); }

void BM_MemTableLoadVsSqlite(benchmark::State& state) {
  const Files& f = TheFiles();
  double bin = 0, text = 0, sql = 0, store = 0;
  for (auto _ : state) {
    std::int64_t rows = 0;
    bin += OpenTable(f.Binary, rows);
    text += OpenTable(f.Text, rows);
    sql += ReadSqlite(f.Sqlite, rows);
    store += ReadStoreOnly(f.Binary, rows);
  }
  state.counters["binary/sqlite"] = bin / sql;
  state.counters["text/sqlite"] = text / sql;
  // The part of the binary open that is the store's own reading; the rest is the view.
  state.counters["binary_store/sqlite"] = store / sql;
}

// ---- Memory of a fresh process ----
//
// Each figure comes from a process of its own (this program run again with OX_BENCH_MEMPROBE
// set), so that no earlier benchmark's heap or pages count: the peak is the process's high-water
// resident set, the table heap what malloc holds after the open minus before it.

struct Probe {
  double Seconds = 0;
  double HeapMB = 0;
  double PeakMB = 0;
};

std::size_t HeapBytes() {
  const struct mallinfo2 mi = mallinfo2();
  return mi.uordblks + mi.hblkhd;
}

double PeakMB() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
  return 0;
}

// SQLite keeping the rows in an in-memory database, copied from the file in one statement.
double SqliteInMemory(const String& file, std::int64_t& rows, sqlite3*& keep) {
  auto start = Clock::now();
  sqlite3_open(":memory:", &keep);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(keep, "ATTACH DATABASE ? AS f", -1, &st, nullptr);
  sqlite3_bind_text(st, 1, file.c_str(), -1, SQLITE_TRANSIENT);
  Check(sqlite3_step(st), keep);
  sqlite3_finalize(st);
  Check(sqlite3_exec(keep, "CREATE TABLE t(ID INTEGER, Name TEXT, Amount REAL, Day REAL, Flag INTEGER)", nullptr, nullptr, nullptr), keep);
  Check(sqlite3_exec(keep, "INSERT INTO t SELECT * FROM f.t", nullptr, nullptr, nullptr), keep);
  Check(sqlite3_exec(keep, "DETACH DATABASE f", nullptr, nullptr, nullptr), keep);
  sqlite3_prepare_v2(keep, "SELECT count(*) FROM t", -1, &st, nullptr);
  if (sqlite3_step(st) == SQLITE_ROW) rows = sqlite3_column_int64(st, 0);
  sqlite3_finalize(st);
  return Since(start);
}

// Runs in the child: opens the file the named way, keeps it open, prints the three figures.
[[noreturn]] void RunProbe(const char* request) {
  const char* colon = std::strchr(request, ':');
  const std::string kind(request, colon ? static_cast<std::size_t>(colon - request) : std::strlen(request));
  const String file = colon ? colon + 1 : "";
  std::int64_t rows = 0;
  const std::size_t before = HeapBytes();
  Probe p;
  std::unique_ptr<TMemTableOx> table;
  std::unique_ptr<TMemTableDataOx> store;
  std::vector<TVariant> values;
  sqlite3* db = nullptr;
  auto start = Clock::now();
  if (kind == "table") {
    table = std::make_unique<TMemTableOx>();
    table->LoadFromFile(file);
    table->Open();
    rows = table->RecordCount();
  } else if (kind == "store") {
    store = std::make_unique<TMemTableDataOx>(nullptr);
    TFileStream in(file, TFileMode::fmOpenRead);
    store->LoadFromStream(in);
    rows = store->RecordsList()->Count();
  } else if (kind == "sqlite-memory") {
    SqliteInMemory(file, rows, db);
  } else if (kind == "sqlite-vector") {
    sqlite3* src = nullptr;
    sqlite3_open_v2(file.c_str(), &src, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(src, "SELECT * FROM t", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
      for (int c = 0; c < 5; ++c) {
        switch (sqlite3_column_type(st, c)) {
          case SQLITE_INTEGER: values.emplace_back(static_cast<long long>(sqlite3_column_int64(st, c))); break;
          case SQLITE_FLOAT: values.emplace_back(sqlite3_column_double(st, c)); break;
          case SQLITE_TEXT:
            values.emplace_back(String(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                       static_cast<std::size_t>(sqlite3_column_bytes(st, c))));
            break;
          default: values.push_back(TVariant::Null());
        }
      }
    }
    sqlite3_finalize(st);
    sqlite3_close(src);
    rows = static_cast<std::int64_t>(values.size() / 5);
  }
  p.Seconds = Since(start);
  p.HeapMB = static_cast<double>(HeapBytes() - before) / (1024.0 * 1024.0);
  p.PeakMB = PeakMB();
  std::printf("%.6f %.3f %.3f %lld\n", p.Seconds, p.HeapMB, p.PeakMB, static_cast<long long>(rows));
  std::fflush(stdout);
  std::_Exit(rows == kRows ? 0 : 3);
}

struct ProbeAtStart {
  ProbeAtStart() {
    if (const char* request = std::getenv("OX_BENCH_MEMPROBE")) RunProbe(request);
  }
} probeAtStart;

// This program again, in a fresh process, with only the probe's variable added to its
// environment; nothing goes through a shell.
Probe RunFresh(const std::string& kind, const String& file) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  const std::string variable = "OX_BENCH_MEMPROBE=" + kind + ":" + file;
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    close(fds[1]);
    putenv(const_cast<char*>(variable.c_str()));
    char self[] = "/proc/self/exe";
    char* argv[] = {self, nullptr};
    execv(self, argv);
    std::_Exit(127);
  }
  close(fds[1]);
  std::string out;
  char buf[256];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  Probe p;
  long long rows = 0;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
      std::sscanf(out.c_str(), "%lf %lf %lf %lld", &p.Seconds, &p.HeapMB, &p.PeakMB, &rows) != 4)
    throw std::runtime_error("memory probe " + kind + " failed: " + out);
  return p;
}

// Peak and table heap of a fresh process opening the 1,000,000 records: our table from the
// binary and the text file (and the store alone from the binary file, which leaves out the
// view), against SQLite copying the rows into an in-memory database and SQLite stepping them
// into a vector of values. heap_* and peak_* are MB; time ratios are ours / the peer.
void BM_MemTableMemoryFreshProcess(benchmark::State& state) {
  const Files& f = TheFiles();
  Probe bin, text, store, mem, vec;
  for (auto _ : state) {
    bin = RunFresh("table", f.Binary);
    text = RunFresh("table", f.Text);
    store = RunFresh("store", f.Binary);
    mem = RunFresh("sqlite-memory", f.Sqlite);
    vec = RunFresh("sqlite-vector", f.Sqlite);
  }
  state.counters["heap_binary"] = bin.HeapMB;
  state.counters["heap_text"] = text.HeapMB;
  state.counters["heap_store_only"] = store.HeapMB;
  state.counters["heap_sqlite_mem"] = mem.HeapMB;
  state.counters["heap_sqlite_vec"] = vec.HeapMB;
  state.counters["peak_binary"] = bin.PeakMB;
  state.counters["peak_text"] = text.PeakMB;
  state.counters["peak_sqlite_mem"] = mem.PeakMB;
  state.counters["peak_sqlite_vec"] = vec.PeakMB;
  state.counters["bytes_per_rec"] = bin.HeapMB * 1024 * 1024 / kRows;
  state.counters["heap_binary/sqlite_mem"] = bin.HeapMB / mem.HeapMB;
  state.counters["binary/sqlite_mem_s"] = bin.Seconds / mem.Seconds;
  state.counters["binary/sqlite_vec_s"] = bin.Seconds / vec.Seconds;
  state.counters["text/sqlite_vec_s"] = text.Seconds / vec.Seconds;
}

// ---- Locate ----
//
// Arguments: with an index or not, and the rows (1,000,000 as named, 20,000 kept for the earlier
// figures). A scan without an index over a million rows takes a while for every key, so that
// case looks up kScanLookups keys instead of kLookups; the counters name rows and keys.

constexpr int kScanLookups = 200;

int LookupCount(bool index, int rows) { return !index && rows > kLocateRows ? kScanLookups : kLookups; }

std::vector<int> LocateKeys(int rows, int count) {
  std::mt19937 rng(42);
  std::uniform_int_distribution<int> pick(0, rows - 1);
  std::vector<int> keys(static_cast<std::size_t>(count));
  for (int& k : keys) k = pick(rng);
  return keys;
}

double LocateOurs(bool index, int rows) {
  TMemTableOx t;
  if (index) t.IndexDefs().Add("ByID", "ID");
  FillTable(t, rows);
  t.Close();
  t.Open();
  const std::vector<int> keys = LocateKeys(rows, LookupCount(index, rows));
  double best = 0;
  for (int pass = 0; pass < (index ? kIndexedLocatePasses : 1); ++pass) {
    auto start = Clock::now();
    std::size_t found = 0;
    for (int k : keys) found += t.Locate("ID", TVariant(k), {}) ? 1 : 0;
    double s = Since(start);
    if (found != keys.size()) throw std::runtime_error("Locate missed keys");
    if (pass == 0 || s < best) best = s;
  }
  return best;
}

double LocateSqlite(bool index, int rows) {
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  sqlite3_exec(db, "CREATE TABLE t(ID INTEGER, Name TEXT)", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* ins = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?,?)", -1, &ins, nullptr);
  for (int i = 0; i < rows; ++i) {
    sqlite3_bind_int(ins, 1, i);
    String n = NameOf(i);
    sqlite3_bind_text(ins, 2, n.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(ins);
    sqlite3_reset(ins);
  }
  sqlite3_finalize(ins);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  if (index) sqlite3_exec(db, "CREATE INDEX ix ON t(ID)", nullptr, nullptr, nullptr);
  const std::vector<int> keys = LocateKeys(rows, LookupCount(index, rows));
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT rowid FROM t WHERE ID = ? LIMIT 1", -1, &st, nullptr);
  double best = 0;
  std::size_t found = 0;
  for (int pass = 0; pass < (index ? kIndexedLocatePasses : 1); ++pass) {
    auto start = Clock::now();
    found = 0;
    for (int k : keys) {
      sqlite3_bind_int(st, 1, k);
      if (sqlite3_step(st) == SQLITE_ROW) ++found;
      sqlite3_reset(st);
    }
    double s = Since(start);
    if (pass == 0 || s < best) best = s;
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  if (found != keys.size()) throw std::runtime_error("SQLite missed keys");
  return best;
}

void BM_MemTableLocateVsSqlite(benchmark::State& state) {
  const bool index = state.range(0) != 0;
  const int rows = static_cast<int>(state.range(1));
  double ours = 0, peer = 0;
  for (auto _ : state) {
    ours += LocateOurs(index, rows);
    peer += LocateSqlite(index, rows);
  }
  state.counters["rows"] = rows;
  state.counters["keys"] = LookupCount(index, rows);
  state.counters["ours_s"] = ours / static_cast<double>(state.iterations());
  state.counters["sqlite_s"] = peer / static_cast<double>(state.iterations());
  state.counters["ours/sqlite"] = ours / peer;
}

}  // namespace

BENCHMARK(BM_MemTableOpenBinaryFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MemTableOpenTextFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SqliteSelectIntoVector)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MemTableLoadVsSqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MemTableMemoryFreshProcess)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MemTableLocateVsSqlite)
    ->ArgNames({"index", "rows"})
    ->Args({0, kRows})
    ->Args({1, kRows})
    ->Args({0, kLocateRows})
    ->Args({1, kLocateRows})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
