// One full page of the data grid against Qt's table view on the same records: 1600 x 900 pixels,
// 20 columns (integer, text, float with a display format, date, check box; four of each), painted
// into an image at the top, the middle and the bottom of 10^6 and 10^7 rows. Ours is a TDBGridOx
// in view mode over a memory table; Qt's is a QTableView over a QAbstractTableModel whose data()
// formats the same columns the same way (thousands separators and two decimals, ISO dates, check
// states). Both paint into a QImage through QWidget::render / our bitmap canvas, once each per
// iteration, so the ratio comes from the same moment on a shared machine.
// Counters: ours_ms and qt_ms per frame, ratio = ours / qt (below 1: we are faster).
//
// BM_DBGridRowHeightsRelayout: a column width change followed by a paint, on a second grid over
// the same table whose rows take their own heights (OnGetRowHeight), against the same width
// change and render of the table view with uniform rows. Rows are measured when they show, so
// the cost must not grow with the row count (compare the 10^6 and 10^7 lines).
#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QDate>
#include <QHeaderView>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QTableView>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "orvex/data/MemTableOx.h"
#include "orvex/dbgrid/DBGridOx.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/gui/Bitmap.h"
#include "orvex/platform/gui/Canvas.h"
#include "orvex/platform/gui/Platform.h"

namespace {

using namespace ox;
using Clock = std::chrono::steady_clock;

constexpr int kW = 1600, kH = 900;
constexpr int kColumns = 20;
constexpr double kDateBase = 44000.0;  // day count of 2020-06-18

void StartToolkit() {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  Platform();
}

int IdOf(int i) { return i + 1; }
// In 64 bits: i * 7919 leaves int above row 271,189.
std::string NameOf(int i) { return "Customer " + std::to_string((static_cast<std::int64_t>(i) * 7919) % 100003); }
double AmountOf(int i) { return static_cast<double>((static_cast<std::int64_t>(i) * 7919) % 1000000) / 100.0; }
double DayOf(int i) { return kDateBase + i % 3650; }
bool FlagOf(int i) { return i % 3 == 0; }

// The peer's model: the same values, computed from the row index as ours were stored, formatted in
// data() as our columns format them.
class OrdersModel : public QAbstractTableModel {
 public:
  explicit OrdersModel(int rows) : rows_(rows), locale_(QLocale::English) {}
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : rows_; }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : kColumns; }
  QVariant data(const QModelIndex& index, int role) const override {
    const int i = index.row();
    const int kind = index.column() % 5;
    if (role == Qt::CheckStateRole && kind == 4) return FlagOf(i) ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::TextAlignmentRole)
      return kind == 0 || kind == 2 ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    switch (kind) {
      case 0: return QString::number(IdOf(i));
      case 1: return QString::fromStdString(NameOf(i));
      case 2: return locale_.toString(AmountOf(i), 'f', 2);
      case 3: return QDate(1899, 12, 30).addDays(static_cast<qint64>(DayOf(i))).toString(Qt::ISODate);
      default: return {};
    }
  }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (role != Qt::DisplayRole) return {};
    if (o == Qt::Vertical) return QString::number(section + 1);
    static const char* names[] = {"ID", "Name", "Amount", "Day", "Flag"};
    return QString("%1 %2").arg(names[section % 5]).arg(section / 5 + 1);
  }

 private:
  int rows_;
  QLocale locale_;
};

struct Fixture {
  TMemTableOx table;
  TDataSource source;
  std::unique_ptr<TDBGridOx> grid;
  std::unique_ptr<TBitmap> picture;
  std::unique_ptr<OrdersModel> model;
  std::unique_ptr<QTableView> view;
  std::unique_ptr<QImage> qimage;
};

// Kept to the end of the process on purpose: Qt's globals go before static destructors run.
Fixture& FixtureOf(int n) {
  static auto* made = new std::map<int, Fixture*>;
  Fixture*& slot = (*made)[n];
  if (slot) return *slot;
  StartToolkit();
  slot = new Fixture();
  Fixture& f = *slot;
  f.table.FieldDefs().Add("ID", TFieldType::ftInteger);
  f.table.FieldDefs().Add("Name", TFieldType::ftString, 24);
  f.table.FieldDefs().Add("Amount", TFieldType::ftFloat);
  f.table.FieldDefs().Add("Day", TFieldType::ftDate);
  f.table.FieldDefs().Add("Flag", TFieldType::ftBoolean);
  f.table.CreateDataSet();
  TRecordsListOx* list = f.table.MemTableData()->RecordsList();
  list->BeginUpdate();
  using V = TDataValueVersionOx;
  for (int i = 0; i < n; ++i) {
    TMemoryRecordOx* r = list->NewRecord();
    r->SetDataValue(0, V::dvvValueOx, TVariant(IdOf(i)));
    r->SetDataValue(1, V::dvvValueOx, TVariant(NameOf(i)));
    r->SetDataValue(2, V::dvvValueOx, TVariant(AmountOf(i)));
    r->SetDataValue(3, V::dvvValueOx, TVariant::FromDateTime(DayOf(i)));
    r->SetDataValue(4, V::dvvValueOx, TVariant(FlagOf(i)));
    list->FetchRecord(r);
  }
  list->EndUpdate();
  f.table.First();
  f.source.SetDataSet(&f.table);

  f.grid = std::make_unique<TDBGridOx>();
  f.grid->Font().SetName("DejaVu Sans");
  f.grid->Font().SetSize(9);
  f.grid->SetBorderStyle(TBorderStyle::bsNone);
  f.grid->SetBounds(0, 0, kW, kH);
  f.grid->BeginLayout();
  static const char* fields[] = {"ID", "Name", "Amount", "Day", "Flag"};
  static const int widths[] = {60, 120, 90, 85, 40};
  for (int c = 0; c < kColumns; ++c) {
    TDBGridColumnOx* col = f.grid->Columns().Add();
    col->SetFieldName(fields[c % 5]);
    col->Title().SetCaption(String(fields[c % 5]) + " " + std::to_string(c / 5 + 1));
    col->SetWidth(widths[c % 5]);
    if (c % 5 == 2) col->SetDisplayFormat("#,##0.00");
    if (c % 5 == 3) col->SetDisplayFormat("yyyy-mm-dd");
  }
  f.grid->EndLayout();
  f.grid->SetDataSource(&f.source);
  if (!f.grid->ViewMode()) std::abort();
  f.picture = std::make_unique<TBitmap>(f.grid->ClientWidth(), f.grid->ClientHeight());

  f.model = std::make_unique<OrdersModel>(n);
  f.view = std::make_unique<QTableView>();
  f.view->setModel(f.model.get());
  f.view->setFont(QFont("DejaVu Sans", 9));
  f.view->setFrameShape(QFrame::NoFrame);
  for (int c = 0; c < kColumns; ++c) f.view->setColumnWidth(c, widths[c % 5] + 1);
  f.view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  f.view->verticalHeader()->setDefaultSectionSize(f.grid->StdDataRowHeight());
  f.view->resize(kW, kH);
  f.view->show();
  QApplication::processEvents();
  f.qimage = std::make_unique<QImage>(kW, kH, QImage::Format_ARGB32_Premultiplied);
  return f;
}

double Since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

void BM_DBGridPage(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int where = static_cast<int>(state.range(1));  // 0 top, 1 middle, 2 bottom
  Fixture& f = FixtureOf(n);
  const int row = where == 0 ? 0 : where == 1 ? n / 2 : n - 1;
  f.grid->SetTopPos(static_cast<std::int64_t>(row) * f.grid->StdDataRowHeight());
  f.view->scrollTo(f.model->index(row, 0), where == 2 ? QAbstractItemView::PositionAtBottom
                                                       : QAbstractItemView::PositionAtTop);
  QApplication::processEvents();
  double ours = 0, qt = 0;
  std::int64_t frames = 0;
  for (auto _ : state) {
    auto t = Clock::now();
    TControlDispatch::Paint(*f.grid, f.picture->Canvas(), f.grid->ClientRect());
    f.picture->ReleaseCanvas();
    ours += Since(t);
    t = Clock::now();
    {
      QPainter p(f.qimage.get());
      f.view->render(&p);
    }
    qt += Since(t);
    ++frames;
  }
  if (f.grid->DataCellsPainted() < kColumns * 20) state.SkipWithError("the grid painted too few cells");
  state.counters["ours_ms"] = ours / static_cast<double>(frames);
  state.counters["qt_ms"] = qt / static_cast<double>(frames);
  state.counters["ratio"] = ours / qt;
  state.counters["cells"] = f.grid->DataCellsPainted();
}

BENCHMARK(BM_DBGridPage)
    ->ArgsProduct({{1'000'000, 10'000'000}, {0, 1, 2}})
    ->ArgNames({"rows", "at"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

struct RowHeightsGrid {
  std::unique_ptr<TDBGridOx> grid;
  std::unique_ptr<TBitmap> picture;
  std::int64_t asked = 0;
};

RowHeightsGrid& RowHeightsGridOf(int n) {
  static auto* made = new std::map<int, RowHeightsGrid*>;
  RowHeightsGrid*& slot = (*made)[n];
  if (slot) return *slot;
  Fixture& f = FixtureOf(n);
  slot = new RowHeightsGrid();
  RowHeightsGrid& g = *slot;
  g.grid = std::make_unique<TDBGridOx>();
  g.grid->Font().SetName("DejaVu Sans");
  g.grid->Font().SetSize(9);
  g.grid->SetBorderStyle(TBorderStyle::bsNone);
  g.grid->SetBounds(0, 0, kW, kH);
  g.grid->OnGetRowHeight = [&g, &f](TObject*, int& h) {
    ++g.asked;
    if (f.table.FieldByName("ID")->AsInteger() % 4 == 0) h += 8;
  };
  g.grid->SetDataSource(&f.source);
  for (int c = 0; c < g.grid->Columns().Count(); ++c) g.grid->Columns().Items(c)->SetWidth(100);
  if (!g.grid->ViewMode()) std::abort();
  g.picture = std::make_unique<TBitmap>(g.grid->ClientWidth(), g.grid->ClientHeight());
  return g;
}

void BM_DBGridRowHeightsRelayout(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Fixture& f = FixtureOf(n);
  RowHeightsGrid& g = RowHeightsGridOf(n);
  g.grid->SetTopPos(static_cast<std::int64_t>(n / 2) * g.grid->StdDataRowHeight());
  f.view->scrollTo(f.model->index(n / 2, 0), QAbstractItemView::PositionAtTop);
  QApplication::processEvents();
  double ours = 0, qt = 0;
  std::int64_t frames = 0, asked = g.asked;
  for (auto _ : state) {
    const int w = 100 + static_cast<int>(frames % 2) * 20;
    auto t = Clock::now();
    g.grid->Columns().Items(1)->SetWidth(w);
    TControlDispatch::Paint(*g.grid, g.picture->Canvas(), g.grid->ClientRect());
    g.picture->ReleaseCanvas();
    ours += Since(t);
    t = Clock::now();
    f.view->setColumnWidth(1, w);
    {
      QPainter p(f.qimage.get());
      f.view->render(&p);
    }
    qt += Since(t);
    ++frames;
  }
  state.counters["ours_ms"] = ours / static_cast<double>(frames);
  state.counters["qt_ms"] = qt / static_cast<double>(frames);
  state.counters["ratio"] = ours / qt;
  state.counters["rows_measured"] = static_cast<double>(g.asked - asked) / static_cast<double>(frames);
}

BENCHMARK(BM_DBGridRowHeightsRelayout)
    ->Arg(1'000'000)
    ->Arg(10'000'000)
    ->ArgNames({"rows"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace
