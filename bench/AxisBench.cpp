// The grid axis against Qt's table view on the same rows: 10^3, 10^5 and 10^7 rows of random
// heights (16..40 px) in a 600 px view. Three operations, each run on both in the same iteration
// so the ratio comes from the same moment on a shared machine:
//   HitTest         the row under a random point of the view (CelAtClientPos vs rowAt);
//   ScrollToRow     a random row to the top, then the last visible row (SetStartVisCel and
//                   RolLastVisCel vs scrollTo(PositionAtTop) and rowAt at the bottom edge);
//   ResizeThenHit   one row changes height, then one hit test, which pays for the rebuild of the
//                   row starts (SetRolCelLens vs QHeaderView::resizeSection).
// Counters: ours_ns and qt_ns per operation, ratio = ours / qt (below 1: we are faster).
#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QSize>
#include <QTableView>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "orvex/grids/GridAxisDataOx.h"

namespace {

using namespace ox;
using Clock = std::chrono::steady_clock;

constexpr int kViewHeight = 600;
constexpr int kBatch = 1000;

QApplication& App() {
  static int argc = 1;
  static char name[] = "ox_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return new QApplication(argc, argv);
  }();
  return *app;
}

// Row heights reach Qt as header size hints: QHeaderView::resizeSection on a header of distinct
// sizes costs time linear in the row count per call (3.8 s for 10^5 rows, hours for 10^7), while
// one ResizeToContents pass over the hints is linear overall and gives the same sections.
class RowsModel : public QAbstractTableModel {
 public:
  explicit RowsModel(const std::vector<std::int32_t>& heights) : heights_(heights) {}
  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(heights_.size());
  }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 1; }
  QVariant data(const QModelIndex&, int) const override { return {}; }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation == Qt::Vertical && role == Qt::SizeHintRole)
      return QSize(10, heights_[static_cast<std::size_t>(section)]);
    return {};
  }

 private:
  const std::vector<std::int32_t>& heights_;
};

struct Rows {
  std::vector<std::int32_t> heights;
  TGridAxisDataOx axis{nullptr, 20};
  std::unique_ptr<RowsModel> model;
  std::unique_ptr<QTableView> view;
  QHeaderView* header = nullptr;
};

// Kept to the end of the process on purpose: destroying Qt widgets from static destructors runs
// after Qt's own globals are gone.
Rows& RowsOf(int n) {
  static auto* made = new std::map<int, Rows*>;
  Rows*& slot = (*made)[n];
  if (slot) return *slot;
  App();
  slot = new Rows();
  Rows& r = *slot;
  std::mt19937 rng(static_cast<unsigned>(n));
  std::uniform_int_distribution<int> h(16, 40);
  r.heights.resize(static_cast<std::size_t>(n));
  for (auto& v : r.heights) v = h(rng);

  r.axis.AssignRolCelLens(r.heights);
  r.axis.SetBoundaries(0, kViewHeight, 0, kViewHeight, 0);

  r.model = std::make_unique<RowsModel>(r.heights);
  r.view = std::make_unique<QTableView>();
  r.view->setModel(r.model.get());
  r.view->horizontalHeader()->hide();
  r.view->setFrameShape(QFrame::NoFrame);
  r.header = r.view->verticalHeader();
  r.header->setMinimumSectionSize(1);
  r.header->setSectionResizeMode(QHeaderView::ResizeToContents);
  r.header->resizeSections(QHeaderView::ResizeToContents);
  r.header->setSectionResizeMode(QHeaderView::Interactive);
  r.view->resize(400, kViewHeight);
  r.view->show();
  QApplication::processEvents();
  // The two must see the same rows: same total height.
  if (r.header->length() != r.axis.RolLen()) std::abort();
  return r;
}

double Since(Clock::time_point t) { return std::chrono::duration<double, std::nano>(Clock::now() - t).count(); }

void Report(benchmark::State& state, double ours, double qt, std::int64_t ops) {
  state.counters["ours_ns"] = ours / static_cast<double>(ops);
  state.counters["qt_ns"] = qt / static_cast<double>(ops);
  state.counters["ratio"] = ours / qt;
}

void BM_AxisHitTest(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Rows& r = RowsOf(n);
  std::mt19937 rng(1);
  // Both views scrolled to the same row in the middle.
  const int mid = n / 2;
  r.axis.SetStartVisCel(mid);
  r.view->scrollTo(r.model->index(mid, 0), QAbstractItemView::PositionAtTop);
  QApplication::processEvents();
  std::uniform_int_distribution<int> y(0, kViewHeight - 1);
  std::vector<int> ys(kBatch);
  double ours = 0, qt = 0;
  std::int64_t ops = 0, sum = 0;
  for (auto _ : state) {
    for (auto& v : ys) v = y(rng);
    auto t = Clock::now();
    for (int v : ys) sum += r.axis.CelAtClientPos(v);
    ours += Since(t);
    t = Clock::now();
    for (int v : ys) sum += r.view->rowAt(v);
    qt += Since(t);
    ops += kBatch;
  }
  benchmark::DoNotOptimize(sum);
  Report(state, ours, qt, ops);
}

void BM_AxisScrollToRow(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Rows& r = RowsOf(n);
  std::mt19937 rng(2);
  std::uniform_int_distribution<int> row(0, n - 1);
  std::vector<int> rows(kBatch / 10);
  double ours = 0, qt = 0;
  std::int64_t ops = 0, sum = 0;
  for (auto _ : state) {
    for (auto& v : rows) v = row(rng);
    auto t = Clock::now();
    for (int v : rows) {
      r.axis.SetStartVisCel(v);
      sum += r.axis.RolLastVisCel();
    }
    ours += Since(t);
    t = Clock::now();
    for (int v : rows) {
      r.view->scrollTo(r.model->index(v, 0), QAbstractItemView::PositionAtTop);
      sum += r.view->rowAt(kViewHeight - 1);
    }
    qt += Since(t);
    ops += static_cast<std::int64_t>(rows.size());
  }
  benchmark::DoNotOptimize(sum);
  Report(state, ours, qt, ops);
}

void BM_AxisResizeThenHit(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Rows& r = RowsOf(n);
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> row(0, n - 1);
  std::uniform_int_distribution<int> h(16, 40);
  std::uniform_int_distribution<int> y(0, kViewHeight - 1);
  double ours = 0, qt = 0;
  std::int64_t ops = 0, sum = 0;
  for (auto _ : state) {
    const int i = row(rng), len = h(rng), at = y(rng);
    auto t = Clock::now();
    r.axis.SetRolCelLens(i, len);
    sum += r.axis.CelAtClientPos(at);
    ours += Since(t);
    t = Clock::now();
    r.header->resizeSection(i, len);
    sum += r.view->rowAt(at);
    qt += Since(t);
    ++ops;
  }
  benchmark::DoNotOptimize(sum);
  Report(state, ours, qt, ops);
}

BENCHMARK(BM_AxisHitTest)->Arg(1'000)->Arg(100'000)->Arg(10'000'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AxisScrollToRow)->Arg(1'000)->Arg(100'000)->Arg(10'000'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AxisResizeThenHit)->Arg(1'000)->Arg(100'000)->Arg(10'000'000)->Unit(benchmark::kMicrosecond);

}  // namespace
