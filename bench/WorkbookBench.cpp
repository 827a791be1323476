// XLSX export of 1,000,000 rows x 10 columns against libxlsxwriter in constant-memory mode
// (rows streamed, strings inline, as ours). Both write the same cells, number formats, fonts,
// fills and widths, a bold filled title row and a Sum footer, at zlib's default level, into a
// file. Rows are made on the fly by the same generator on both sides, so its cost is in both.
// BM_XlsxVsPeer runs each once per iteration and reports the time ratio, the size ratio and
// the peak memory of each side above the process's own (measured in a forked child). Ours runs
// with its deflate on one thread (like for like) and on one per processor (not like for like:
// the peer has no parallel deflate).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "orvex/impexp/workbook/XlsxWriterOx.h"
#include "orvex/impexp/workbook/ZipFileProviderOx.h"

namespace {

using namespace ox;

constexpr int kRows = 1000000;
constexpr int kCols = 10;
// Widths in characters (libxlsxwriter's unit); ours take pixels, 7 to a character.
constexpr std::array<double, kCols> kWidths = {8, 12, 14, 12, 14, 20, 20, 20, 20, 12};
const char* const kTitles[kCols] = {"Id", "Random", "Amount", "Ratio", "Money", "Name", "City", "Note", "Code", "Day"};

std::uint32_t Mix(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  return x ^ (x >> 16);
}

// Strings of 8-32 characters: 10 % with markup characters, 5 % non-ASCII, 1 % a line break.
const std::vector<std::string>& Pool() {
  static const std::vector<std::string> pool = [] {
    std::vector<std::string> v;
    const char* words[] = {"alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel"};
    for (std::uint32_t i = 0; i < 4096; ++i) {
      const std::uint32_t h = Mix(i + 42);
      std::string s;
      const std::size_t len = 8 + h % 25;
      for (std::uint32_t k = 0; s.size() < len; ++k) s += std::string(words[(h >> (k % 8)) % 8]) + " ";
      s.resize(len);
      if (h % 100 < 10) s.replace(2, 3, "& <");
      else if (h % 100 < 15) s.replace(1, 2, i % 3 == 0 ? "\xC3\xA9" : i % 3 == 1 ? "\xD0\x96" : "\xF0\x9F\x98\x80");
      else if (h % 100 < 16) s[4] = '\n';
      v.push_back(s);
    }
    return v;
  }();
  return pool;
}

const std::vector<std::string>& Days() {
  static const std::vector<std::string> days = [] {
    std::vector<std::string> v;
    for (int m = 1; m <= 12; ++m)
      for (int d = 1; d <= 28; ++d) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "2024-%02d-%02d", m, d);
        v.emplace_back(buf);
      }
    return v;
  }();
  return days;
}

struct Row {
  double Num[5];
  const std::string* Text[4];
  const std::string* Day;
};

Row MakeRow(int i) {
  const std::uint32_t h = Mix(static_cast<std::uint32_t>(i));
  const auto& pool = Pool();
  Row r;
  r.Num[0] = i + 1;
  r.Num[1] = static_cast<std::int32_t>(h);
  r.Num[2] = (h % 10000000) / 100.0;
  r.Num[3] = (h % 1000003) / 7.0;
  r.Num[4] = static_cast<double>(static_cast<std::int64_t>(h % 100000000)) / 10000.0;  // currency
  for (int k = 0; k < 4; ++k) r.Text[k] = &pool[(h >> (k * 3)) % pool.size()];
  r.Day = &Days()[h % Days().size()];
  return r;
}

std::string Path(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::string("ox-bench-") + std::to_string(getpid()) + name)).string();
}

// threads: 1 deflates on the calling thread only, like the peer; 0 lets the zip provider use
// one thread per processor (up to 8).
double WriteOurs(const std::string& path, int threads) {
  TXlsxWriterOx w(path);
  if (auto* zlib = dynamic_cast<TSystemZipFileProviderOx*>(&w.ZipProvider())) zlib->SetThreads(threads);
  TWbCellStyle title;
  title.Font.Bold = true;
  title.Fill = 0xDDEBF7;
  title.Border = TWbBorderKind::bkAll;
  TWbCellStyle amount;
  amount.NumberFormat = "#,##0.00";
  TWbCellStyle money;
  money.NumberFormat = "#,##0.0000";
  TWbCellStyle footer = amount;
  footer.Font.Bold = true;
  footer.Border = TWbBorderKind::bkAll;
  const int t = w.AddStyle(title), a = w.AddStyle(amount), m = w.AddStyle(money), f = w.AddStyle(footer);
  TWbSheetLayout layout;
  for (double width : kWidths) layout.ColumnWidths.push_back(static_cast<int>(width * 7));
  layout.RowCount = kRows + 2;
  w.BeginSheet(layout);
  std::array<TWbCell, kCols> cells;
  for (int c = 0; c < kCols; ++c) cells[c] = TWbCell::Str(kTitles[c], t);
  w.WriteRow(cells);
  double sum = 0;
  for (int i = 0; i < kRows; ++i) {
    const Row r = MakeRow(i);
    sum += r.Num[2];
    cells = {TWbCell::Num(r.Num[0]),         TWbCell::Num(r.Num[1]),   TWbCell::Num(r.Num[2], a),
             TWbCell::Num(r.Num[3]),         TWbCell::Num(r.Num[4], m), TWbCell::Str(*r.Text[0]),
             TWbCell::Str(*r.Text[1]),       TWbCell::Str(*r.Text[2]), TWbCell::Str(*r.Text[3]),
             TWbCell::Str(*r.Day)};
    w.WriteRow(cells);
  }
  const TWbCell foot[] = {TWbCell::Str("Sum", f), TWbCell::Empty(f), TWbCell::Num(sum, f)};
  w.WriteRow(foot);
  w.Finish();
  return sum;
}

double WritePeer(const std::string& path) {
  lxw_workbook_options options = {1, nullptr, 0};
  lxw_workbook* wb = workbook_new_opt(path.c_str(), &options);
  if (!wb) throw std::runtime_error("libxlsxwriter could not start the workbook");
  lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
  lxw_format* title = workbook_add_format(wb);
  format_set_bold(title);
  format_set_bg_color(title, 0xDDEBF7);
  format_set_border(title, LXW_BORDER_THIN);
  lxw_format* amount = workbook_add_format(wb);
  format_set_num_format(amount, "#,##0.00");
  lxw_format* money = workbook_add_format(wb);
  format_set_num_format(money, "#,##0.0000");
  lxw_format* footer = workbook_add_format(wb);
  format_set_num_format(footer, "#,##0.00");
  format_set_bold(footer);
  format_set_border(footer, LXW_BORDER_THIN);
  for (int c = 0; c < kCols; ++c)
    worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), kWidths[c], nullptr);
  for (int c = 0; c < kCols; ++c) worksheet_write_string(ws, 0, static_cast<lxw_col_t>(c), kTitles[c], title);
  double sum = 0;
  for (int i = 0; i < kRows; ++i) {
    const Row r = MakeRow(i);
    sum += r.Num[2];
    const lxw_row_t row = static_cast<lxw_row_t>(i + 1);
    worksheet_write_number(ws, row, 0, r.Num[0], nullptr);
    worksheet_write_number(ws, row, 1, r.Num[1], nullptr);
    worksheet_write_number(ws, row, 2, r.Num[2], amount);
    worksheet_write_number(ws, row, 3, r.Num[3], nullptr);
    worksheet_write_number(ws, row, 4, r.Num[4], money);
    for (int k = 0; k < 4; ++k) worksheet_write_string(ws, row, static_cast<lxw_col_t>(5 + k), r.Text[k]->c_str(), nullptr);
    worksheet_write_string(ws, row, 9, r.Day->c_str(), nullptr);
  }
  const lxw_row_t last = kRows + 1;
  worksheet_write_string(ws, last, 0, "Sum", footer);
  worksheet_write_blank(ws, last, 1, footer);
  worksheet_write_number(ws, last, 2, sum, footer);
  if (workbook_close(wb) != LXW_NO_ERROR) throw std::runtime_error("libxlsxwriter could not close the workbook");
  return sum;
}

// Peak resident memory of a forked child running `work`, in KiB.
long ChildPeakKiB(const std::function<void()>& work) {
  const pid_t pid = fork();
  if (pid == 0) {
    try {
      work();
    } catch (...) {
      _exit(1);
    }
    _exit(0);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("the child failed");
  return usage.ru_maxrss;
}

double Seconds(const std::function<void()>& work) {
  const auto t0 = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_XlsxOurs(benchmark::State& state) {
  const std::string path = Path("-ours.xlsx");
  for (auto _ : state) benchmark::DoNotOptimize(WriteOurs(path, static_cast<int>(state.range(0))));
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  std::filesystem::remove(path);
}

void BM_XlsxPeer(benchmark::State& state) {
  const std::string path = Path("-peer.xlsx");
  for (auto _ : state) benchmark::DoNotOptimize(WritePeer(path));
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  std::filesystem::remove(path);
}

void BM_XlsxVsPeer(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  const std::string ours = Path("-vs-ours.xlsx"), peer = Path("-vs-peer.xlsx");
  Pool();
  Days();
  double tOurs = 0, tPeer = 0;
  for (auto _ : state) {
    tOurs += Seconds([&] { WriteOurs(ours, threads); });
    tPeer += Seconds([&] { WritePeer(peer); });
  }
  const long base = ChildPeakKiB([] {});
  const long memOurs = ChildPeakKiB([&] { WriteOurs(ours, threads); }) - base;
  const long memPeer = ChildPeakKiB([&] { WritePeer(peer); }) - base;
  const double sizeOurs = static_cast<double>(std::filesystem::file_size(ours));
  const double sizePeer = static_cast<double>(std::filesystem::file_size(peer));
  state.counters["time_ratio"] = tOurs / tPeer;
  state.counters["ours_s"] = tOurs / static_cast<double>(state.iterations());
  state.counters["peer_s"] = tPeer / static_cast<double>(state.iterations());
  state.counters["ours_peak_MiB"] = memOurs / 1024.0;
  state.counters["peer_peak_MiB"] = memPeer / 1024.0;
  state.counters["size_ratio"] = sizeOurs / sizePeer;
  state.counters["ours_MB"] = sizeOurs / 1e6;
  state.counters["peer_MB"] = sizePeer / 1e6;
  std::filesystem::remove(ours);
  std::filesystem::remove(peer);
}

}  // namespace

// The argument is our deflate thread count: /1 is like for like with the single-threaded peer,
// /0 (one per processor) is not, and is labelled so by its argument.
BENCHMARK(BM_XlsxOurs)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_XlsxPeer)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_XlsxVsPeer)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(2);
