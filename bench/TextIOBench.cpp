// The dataset text exporter and importer against the sqlite3 shell on the same 1,000,000 records
// of 10 fields: our delimited UTF-8 export from a memory table next to `.mode csv` with ";" over
// a file database holding the same rows (its pages warm in the OS cache), and our import of
// that file into an empty memory table next to `.import` into a typed table of an in-memory
// database. The shell runs as a child process, so its times include starting it (a few ms).
// Peak memory: the shell's whole process (sampled every 2 ms); ours the growth of this process's peak during the
// operation (the source table of the export was there before and is not counted).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "orvex/data/MemTableDataOx.h"
#include "orvex/data/MemTableOx.h"
#include "orvex/data/RecordsListOx.h"
#include "orvex/impexp/DataSetTextExporterOx.h"
#include "orvex/impexp/DataSetTextImporterOx.h"
#include "orvex/platform/core/DateUtils.h"
#ifdef OX_BENCH_GRID_EXPORT
#include "orvex/dbgrid/ColumnFooterOx.h"
#include "orvex/dbgrid/DBGridOx.h"
#include "orvex/impexp/grid/DBGridOxExport.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/db/NumericFields.h"
#include "orvex/platform/gui/Platform.h"
#endif

extern char** environ;

namespace {

using namespace ox;
using Clock = std::chrono::steady_clock;

constexpr int kRows = 1000000;

double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Deterministic rows: c1 sequence, c2 random int, c3 money-like double, c4 random double,
// c5 currency, c6..c9 texts of 8..32 characters (10 % with & < > " ;, 5 % non-ASCII, 1 % a line
// break), c10 a date.
struct TRow {
  int C1, C2;
  double C3, C4;
  std::int64_t C5;  // ten-thousandths
  std::string Text[4];
  int Year, Month, Day;
};

std::vector<TRow> MakeRows() {
  std::mt19937 rng(42);
  std::vector<TRow> rows(kRows);
  const char* specials[] = {"&", "<", ">", "\"", ";"};
  const char* foreign[] = {"\u00E9", "\u0416", "\U0001F600"};
  for (int i = 0; i < kRows; ++i) {
    TRow& r = rows[static_cast<std::size_t>(i)];
    r.C1 = i + 1;
    r.C2 = static_cast<int>(rng());
    r.C3 = static_cast<double>(rng() % 10000000) / 100.0;
    r.C4 = std::ldexp(static_cast<double>(rng()), -16);
    r.C5 = static_cast<std::int64_t>(rng() % 100000000);
    for (std::string& s : r.Text) {
      const std::size_t len = 8 + rng() % 25;
      s.clear();
      while (s.size() < len) s += static_cast<char>('a' + rng() % 26);
      const unsigned pick = rng() % 100;
      if (pick < 10) s.insert(rng() % s.size(), specials[rng() % 5]);
      else if (pick < 15) s.insert(rng() % s.size(), foreign[rng() % 3]);
      else if (pick < 16) s.insert(rng() % s.size(), "\n");
    }
    r.Year = 1990 + static_cast<int>(rng() % 35);
    r.Month = 1 + static_cast<int>(rng() % 12);
    r.Day = 1 + static_cast<int>(rng() % 28);
  }
  return rows;
}

void DefineFields(TMemTableOx& t) {
  t.FieldDefs().Clear();
  t.FieldDefs().Add("c1", TFieldType::ftInteger);
  t.FieldDefs().Add("c2", TFieldType::ftInteger);
  t.FieldDefs().Add("c3", TFieldType::ftFloat);
  t.FieldDefs().Add("c4", TFieldType::ftFloat);
  t.FieldDefs().Add("c5", TFieldType::ftCurrency);
  for (const char* n : {"c6", "c7", "c8", "c9"}) t.FieldDefs().Add(n, TFieldType::ftString, 40);
  t.FieldDefs().Add("c10", TFieldType::ftDate);
  t.CreateDataSet();
}

void Check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db));
}

constexpr const char* kSchema =
    "CREATE TABLE t(c1 INTEGER, c2 INTEGER, c3 REAL, c4 REAL, c5 REAL, c6 TEXT, c7 TEXT, c8 TEXT, c9 TEXT, c10 TEXT)";

struct TData {
  std::filesystem::path Dir = std::filesystem::temp_directory_path() / "ox-textio-bench";
  String Db, Ours, Theirs;
  std::unique_ptr<TMemTableOx> Table = std::make_unique<TMemTableOx>();
  TData() {
    std::filesystem::create_directories(Dir);
    Db = (Dir / "t.db").string();
    Ours = (Dir / "ours.csv").string();
    Theirs = (Dir / "sqlite.csv").string();
    const std::vector<TRow> rows = MakeRows();
    DefineFields(*Table);
    TRecordsListOx* list = Table->MemTableData()->RecordsList();
    list->BeginUpdate();
    for (const TRow& r : rows) {
      TMemoryRecordOx* rec = list->NewRecord();
      auto set = [rec](int i, const TVariant& v) { rec->SetDataValue(i, TDataValueVersionOx::dvvValueOx, v); };
      set(0, TVariant(r.C1));
      set(1, TVariant(r.C2));
      set(2, TVariant(r.C3));
      set(3, TVariant(r.C4));
      set(4, TVariant(TCurrency::FromRaw(r.C5)));
      for (int k = 0; k < 4; ++k) set(5 + k, TVariant(r.Text[k]));
      set(9, TVariant::FromDateTime(EncodeDate(r.Year, r.Month, r.Day)));
      list->FetchRecord(rec);
    }
    list->EndUpdate();
    Table->Open();
    std::filesystem::remove(Db);
    sqlite3* db = nullptr;
    sqlite3_open(Db.c_str(), &db);
    Check(sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr), db);
    Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?,?,?,?,?,?,?,?,?,?)", -1, &st, nullptr);
    char date[16];
    for (const TRow& r : rows) {
      sqlite3_bind_int(st, 1, r.C1);
      sqlite3_bind_int(st, 2, r.C2);
      sqlite3_bind_double(st, 3, r.C3);
      sqlite3_bind_double(st, 4, r.C4);
      sqlite3_bind_double(st, 5, static_cast<double>(r.C5) / 10000.0);
      for (int k = 0; k < 4; ++k)
        sqlite3_bind_text(st, 6 + k, r.Text[k].c_str(), static_cast<int>(r.Text[k].size()), SQLITE_TRANSIENT);
      std::snprintf(date, sizeof date, "%04d/%02d/%02d", r.Year, r.Month, r.Day);
      sqlite3_bind_text(st, 10, date, -1, SQLITE_TRANSIENT);
      Check(sqlite3_step(st), db);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
  }
  ~TData() {
    std::error_code ignored;
    std::filesystem::remove_all(Dir, ignored);
  }
};

TData& Data() {
  static TData data;
  return data;
}

// Runs the sqlite3 shell with `args` (no shell in between), stdout to `out`; returns the wall
// time and the child's peak resident memory in MiB.
double RunSqlite(const std::vector<std::string>& args, const String& out, double& peakMiB) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> all = {"sqlite3"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  const auto start = Clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, "sqlite3", &actions, nullptr, argv.data(), environ) != 0)
    throw std::runtime_error("cannot start sqlite3");
  posix_spawn_file_actions_destroy(&actions);
  // The child's own peak, sampled from /proc while it runs: its rusage would count this
  // process's size, which the spawned child shared until it started the shell.
  long peakKiB = 0;
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
      if (line.rfind("VmHWM:", 0) == 0) peakKiB = std::max(peakKiB, std::stol(line.substr(6)));
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const double seconds = Since(start);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("sqlite3 failed");
  peakMiB = static_cast<double>(peakKiB) / 1024.0;
  return seconds;
}

// This process's resident memory now and its peak since the last reset, in KiB.
long StatusKiB(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::strlen(key)));
  return 0;
}

struct TPeakMeter {
  long Base;
  TPeakMeter() {
    std::ofstream("/proc/self/clear_refs") << "5";  // resets the peak to the current size
    Base = StatusKiB("VmRSS:");
  }
  double GrowthMiB() const { return static_cast<double>(StatusKiB("VmHWM:") - Base) / 1024.0; }
};

std::int64_t FileMiB(const String& f) { return static_cast<std::int64_t>(std::filesystem::file_size(f) >> 20); }

void BM_TextExportVsSqliteShell(benchmark::State& state) {
  TData& d = Data();
  double ours = 0, theirs = 0, oursPeak = 0, theirsPeak = 0;
  for (auto _ : state) {
    TDataSetTextExporterOx ex;
    ex.SetDataSet(d.Table.get());
    ex.SetEncoding(TExportImportEncodingOx::eieUTF8Ox);
    TPeakMeter meter;
    const auto start = Clock::now();
    ex.ExportToFile(d.Ours);
    ours += Since(start);
    oursPeak = std::max(oursPeak, meter.GrowthMiB());
    double peak = 0;
    theirs += RunSqlite({"-batch", "-header", "-csv", "-separator", ";", d.Db, "SELECT * FROM t"}, d.Theirs, peak);
    theirsPeak = std::max(theirsPeak, peak);
  }
  state.counters["ours_s"] = ours / static_cast<double>(state.iterations());
  state.counters["sqlite_s"] = theirs / static_cast<double>(state.iterations());
  state.counters["ours/sqlite"] = ours / theirs;
  state.counters["ours_peak_growth_MiB"] = oursPeak;
  state.counters["sqlite_peak_MiB"] = theirsPeak;
  state.counters["ours_file_MiB"] = static_cast<double>(FileMiB(d.Ours));
  state.counters["sqlite_file_MiB"] = static_cast<double>(FileMiB(d.Theirs));
}

void BM_TextImportVsSqliteShell(benchmark::State& state) {
  TData& d = Data();
  if (!std::filesystem::exists(d.Ours)) {
    TDataSetTextExporterOx ex;
    ex.SetDataSet(d.Table.get());
    ex.SetEncoding(TExportImportEncodingOx::eieUTF8Ox);
    ex.ExportToFile(d.Ours);
  }
  double ours = 0, generic = 0, theirs = 0, oursPeak = 0, theirsPeak = 0;
  // generic: the same import kept on the Append/Post path by a write event that does nothing.
  auto importOnce = [&](bool forceGeneric, double& seconds) {
    auto t = std::make_unique<TMemTableOx>();
    DefineFields(*t);
    TDataSetTextImporterOx im;
    im.SetDataSet(t.get());
    im.SetEncoding(TExportImportEncodingOx::eieUTF8Ox);
    if (forceGeneric)
      im.OnWriteFieldValue = [](TDataSetTextImporterOx*, TImportFieldsMapItemOx*, TField*, const TVariant&, bool&) {};
    TPeakMeter meter;
    const auto start = Clock::now();
    im.ImportFromFile(d.Ours);
    seconds += Since(start);
    if (!forceGeneric) oursPeak = std::max(oursPeak, meter.GrowthMiB());
    if (t->RecordCount() != kRows) state.SkipWithError("ours: wrong record count");
  };
  for (auto _ : state) {
    importOnce(false, ours);
    importOnce(true, generic);
    double peak = 0;
    const String count = (d.Dir / "count.txt").string();
    theirs += RunSqlite({"-batch", ":memory:", "-cmd", kSchema, "-cmd", ".mode csv", "-cmd", ".separator ;", "-cmd",
                         ".import --skip 1 " + d.Ours + " t", "SELECT count(*) FROM t"},
                        count, peak);
    theirsPeak = std::max(theirsPeak, peak);
    std::ifstream in(count);
    long n = 0;
    in >> n;
    if (n != kRows) state.SkipWithError("sqlite3: wrong record count");
  }
  state.counters["ours_s"] = ours / static_cast<double>(state.iterations());
  state.counters["sqlite_s"] = theirs / static_cast<double>(state.iterations());
  state.counters["ours/sqlite"] = ours / theirs;
  state.counters["generic_s"] = generic / static_cast<double>(state.iterations());
  state.counters["generic/sqlite"] = generic / theirs;
  state.counters["ours_peak_growth_MiB"] = oursPeak;
  state.counters["sqlite_peak_MiB"] = theirsPeak;
}

BENCHMARK(BM_TextExportVsSqliteShell)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TextImportVsSqliteShell)->Unit(benchmark::kMillisecond)->Iterations(3);

#ifdef OX_BENCH_GRID_EXPORT
// The data grid's CSV export (every field quoted, ";", UTF-8, with titles and a Sum footer on
// c3 shown as "#,##0.00") of the same table from a headless grid, next to the sqlite3 shell's
// `.mode csv` export of the file database and Python's C csv.writer writing the same cell texts
// (read from our file into tuples first; only its write is timed, and its peak is the whole
// Python process). Like for like in rows and columns; the shell quotes only where needed, and
// our side also formats every value for display on the way.
void BM_GridCsvExportVsSqliteAndPython(benchmark::State& state) {
  TData& d = Data();
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  Platform();
  TDataSource source;
  source.SetDataSet(d.Table.get());
  auto grid = std::make_unique<TDBGridOx>();
  grid->SetDataSource(&source);
  static_cast<TFloatField*>(d.Table->FieldByName("c3"))->SetDisplayFormat("#,##0.00");
  grid->SetFooterRowCount(1);
  grid->Columns()[2]->Footer().SetValueType(TFooterValueType::fvtSum);
  const String python = (d.Dir / "python.csv").string();
  double ours = 0, sqlite = 0, py = 0, oursPeak = 0, sqlitePeak = 0, pyPeak = 0;
  for (auto _ : state) {
    TDBGridOxExportAsCSV csv;
    csv.SetEncoding(TExportImportEncodingOx::eieUTF8Ox);
    TPeakMeter meter;
    const auto start = Clock::now();
    SaveGridToExportFile(csv, *grid, d.Ours, true);
    ours += Since(start);
    oursPeak = std::max(oursPeak, meter.GrowthMiB());
    double peak = 0;
    sqlite += RunSqlite({"-batch", "-header", "-csv", "-separator", ";", d.Db, "SELECT * FROM t"}, d.Theirs, peak);
    sqlitePeak = std::max(sqlitePeak, peak);
    const String report = (d.Dir / "python.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, report.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> args = {"/usr/bin/python3", OX_BENCH_DIR "/csvwriter_peer.py", d.Ours, python};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0 || waitpid(pid, &status, 0) < 0 ||
        !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      posix_spawn_file_actions_destroy(&actions);
      state.SkipWithError("python3 csv peer failed");
      return;
    }
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream in(report);
    double seconds = 0, peakMiB = 0;
    long rows = 0;
    in >> seconds >> peakMiB >> rows;
    // Title, records and footer; a text with a line break is one row to the reader.
    if (rows != kRows + 2) state.SkipWithError("python3 read another number of rows from our file");
    py += seconds;
    pyPeak = std::max(pyPeak, peakMiB);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_s"] = ours / n;
  state.counters["sqlite_s"] = sqlite / n;
  state.counters["python_s"] = py / n;
  state.counters["ours/sqlite"] = ours / sqlite;
  state.counters["ours/python"] = ours / py;
  state.counters["ours/faster_peer"] = ours / std::min(sqlite, py);
  state.counters["ours_peak_growth_MiB"] = oursPeak;
  state.counters["sqlite_peak_MiB"] = sqlitePeak;
  state.counters["python_peak_MiB"] = pyPeak;
  state.counters["ours_file_MiB"] = static_cast<double>(FileMiB(d.Ours));
  grid->SetDataSource(nullptr);
  static_cast<TFloatField*>(d.Table->FieldByName("c3"))->SetDisplayFormat("");
  // Kept: Qt's globals go before static destructors run.
  grid.release();
}
BENCHMARK(BM_GridCsvExportVsSqliteAndPython)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

}  // namespace
