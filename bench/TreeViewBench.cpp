// Collapsing and expanding an inner node of a 1,000,100-node tree (100 top nodes, 100 children
// each, 99 grandchildren under every child; all expanded), each followed by a full repaint of an
// 800 x 600 view into an image. Ours: a TDBGridOx over a memory table in tree mode, the node's
// button pressed and released through the grid's mouse handling (what a user's click does).
// Qt's: a QTreeView over a read-only tree model of the same nodes and texts, collapse(index) /
// expand(index), its delayed layout run, then render(). Both show the same rows, one text column
// with an 18-pixel indent a level and the same row height; the tree view is told its rows are
// uniform (its fastest layout), and its model computes texts from the index where ours reads
// them from the table's records. Set-up (building, expanding everything) is timed on neither side.
// Counters: ours_ms and qt_ms per collapse-and-expand pair with its two paints, ratio = ours / qt.
#include <benchmark/benchmark.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTreeView>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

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

constexpr int kW = 800, kH = 600;
constexpr int kTop = 100, kKids = 100, kGrand = 99;
// Node ids: tops 1..100, then the children, then the grandchildren, each block in order.
constexpr std::int64_t kFirstKid = 1 + kTop, kFirstGrand = kFirstKid + kTop * kKids;
constexpr std::int64_t kNodes = kTop + kTop * kKids + std::int64_t{kTop} * kKids * kGrand;

std::int64_t TopId(int i) { return 1 + i; }
std::int64_t KidId(int i, int j) { return kFirstKid + i * kKids + j; }
std::int64_t GrandId(int i, int j, int k) { return kFirstGrand + (std::int64_t{i} * kKids + j) * kGrand + k; }
std::string Name(int i, int j = -1, int k = -1) {
  std::string s = "Node " + std::to_string(i + 1);
  if (j >= 0) s += "." + std::to_string(j + 1);
  if (k >= 0) s += "." + std::to_string(k + 1);
  return s;
}

// The same tree for the tree view, answered from the node ids kept in the indexes.
class TreeModel : public QAbstractItemModel {
 public:
  QModelIndex index(int row, int column, const QModelIndex& parent) const override {
    if (column != 0 || row < 0) return {};
    if (!parent.isValid()) return row < kTop ? createIndex(row, 0, quintptr(TopId(row))) : QModelIndex();
    const std::int64_t p = std::int64_t(parent.internalId());
    if (p < kFirstKid) return row < kKids ? createIndex(row, 0, quintptr(KidId(int(p - 1), row))) : QModelIndex();
    if (p < kFirstGrand) {
      const std::int64_t kid = p - kFirstKid;
      return row < kGrand ? createIndex(row, 0, quintptr(GrandId(int(kid / kKids), int(kid % kKids), row))) : QModelIndex();
    }
    return {};
  }
  QModelIndex parent(const QModelIndex& child) const override {
    if (!child.isValid()) return {};
    const std::int64_t id = std::int64_t(child.internalId());
    if (id < kFirstKid) return {};
    if (id < kFirstGrand) {
      const int top = int((id - kFirstKid) / kKids);
      return createIndex(top, 0, quintptr(TopId(top)));
    }
    const std::int64_t kid = (id - kFirstGrand) / kGrand;
    return createIndex(int(kid % kKids), 0, quintptr(kFirstKid + kid));
  }
  int rowCount(const QModelIndex& parent) const override {
    if (!parent.isValid()) return kTop;
    if (parent.column() != 0) return 0;
    const std::int64_t id = std::int64_t(parent.internalId());
    return id < kFirstKid ? kKids : id < kFirstGrand ? kGrand : 0;
  }
  int columnCount(const QModelIndex&) const override { return 1; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    const std::int64_t id = std::int64_t(index.internalId());
    if (id < kFirstKid) return QString::fromStdString(Name(int(id - 1)));
    if (id < kFirstGrand) {
      const std::int64_t kid = id - kFirstKid;
      return QString::fromStdString(Name(int(kid / kKids), int(kid % kKids)));
    }
    const std::int64_t g = id - kFirstGrand, kid = g / kGrand;
    return QString::fromStdString(Name(int(kid / kKids), int(kid % kKids), int(g % kGrand)));
  }
  QVariant headerData(int, Qt::Orientation o, int role) const override {
    return o == Qt::Horizontal && role == Qt::DisplayRole ? QVariant("NAME") : QVariant();
  }
};

class PeerTreeView : public QTreeView {
 public:
  using QTreeView::executeDelayedItemsLayout;
};

struct Fixture {
  TMemTableOx table;
  TDataSource source;
  std::unique_ptr<TDBGridOx> grid;
  std::unique_ptr<TBitmap> picture;
  std::unique_ptr<TreeModel> model;
  std::unique_ptr<PeerTreeView> view;
  std::unique_ptr<QImage> qimage;
};

// Kept to the end of the process on purpose: Qt's globals go before static destructors run.
Fixture& TheFixture() {
  static Fixture* made = nullptr;
  if (made) return *made;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  Platform();
  made = new Fixture();
  Fixture& f = *made;
  f.table.FieldDefs().Add("ID", TFieldType::ftInteger);
  f.table.FieldDefs().Add("PARENT", TFieldType::ftInteger);
  f.table.FieldDefs().Add("NAME", TFieldType::ftString, 24);
  f.table.CreateDataSet();
  TRecordsListOx* list = f.table.MemTableData()->RecordsList();
  list->BeginUpdate();
  using V = TDataValueVersionOx;
  auto add = [&](std::int64_t id, std::int64_t parent, const std::string& name) {
    TMemoryRecordOx* r = list->NewRecord();
    r->SetDataValue(0, V::dvvValueOx, TVariant(static_cast<int>(id)));
    if (parent > 0) r->SetDataValue(1, V::dvvValueOx, TVariant(static_cast<int>(parent)));
    r->SetDataValue(2, V::dvvValueOx, TVariant(name));
    list->FetchRecord(r);
  };
  // Depth first, as a table of a tree usually comes.
  for (int i = 0; i < kTop; ++i) {
    add(TopId(i), 0, Name(i));
    for (int j = 0; j < kKids; ++j) {
      add(KidId(i, j), TopId(i), Name(i, j));
      for (int k = 0; k < kGrand; ++k) add(GrandId(i, j, k), KidId(i, j), Name(i, j, k));
    }
  }
  list->EndUpdate();
  f.table.TreeList().SetKeyFieldName("ID");
  f.table.TreeList().SetRefParentFieldName("PARENT");
  f.table.TreeList().SetDefaultNodeExpanded(true);
  f.table.TreeList().SetActive(true);
  f.table.First();
  f.source.SetDataSet(&f.table);

  f.grid = std::make_unique<TDBGridOx>();
  f.grid->Font().SetName("DejaVu Sans");
  f.grid->Font().SetSize(9);
  f.grid->SetBorderStyle(TBorderStyle::bsNone);
  f.grid->SetBounds(0, 0, kW, kH);
  f.grid->SetOptions(f.grid->Options() - TDBGridOption::dgIndicator);
  TDBGridColumnOx* col = f.grid->Columns().Add();
  col->SetFieldName("NAME");
  col->SetWidth(300);
  f.grid->SetDataSource(&f.source);
  if (!f.grid->ViewMode() || !f.grid->TreeViewActive()) std::abort();
  if (f.grid->MemTableInt()->InstantReadRowCount() != kNodes) std::abort();
  f.picture = std::make_unique<TBitmap>(f.grid->ClientWidth(), f.grid->ClientHeight());

  f.model = std::make_unique<TreeModel>();
  f.view = std::make_unique<PeerTreeView>();
  f.view->setUniformRowHeights(true);
  f.view->setModel(f.model.get());
  f.view->setFont(QFont("DejaVu Sans", 9));
  f.view->setFrameShape(QFrame::NoFrame);
  f.view->setIndentation(18);
  f.view->setColumnWidth(0, 300);
  f.view->resize(kW, kH);
  f.view->show();
  f.view->expandAll();
  f.view->executeDelayedItemsLayout();
  QApplication::processEvents();
  f.qimage = std::make_unique<QImage>(kW, kH, QImage::Format_ARGB32_Premultiplied);
  return f;
}

double Since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

void BM_TreeViewCollapseExpand(benchmark::State& state) {
  Fixture& f = TheFixture();
  // Child 51 of top node 51: rows before it are 50 whole tops, the top itself and 50 children.
  const int top = 50, kid = 50;
  const int row = top * (1 + kKids * (1 + kGrand)) + 1 + kid * (1 + kGrand);
  f.grid->SetTopRow(f.grid->TopDataOffset() + row);
  const TRect cell = f.grid->CellRect(f.grid->IndicatorOffset(), f.grid->TopRow());
  const int bx = cell.Left + 18 + 8, by = cell.Top + cell.Height() / 2;
  const QModelIndex node = f.model->index(kid, 0, f.model->index(top, 0, {}));
  f.view->scrollTo(node, QAbstractItemView::PositionAtTop);
  f.view->executeDelayedItemsLayout();
  QApplication::processEvents();
  auto oursPress = [&] {
    TControlDispatch::MouseDown(*f.grid, TMouseButton::mbLeft, {}, bx, by);
    TControlDispatch::MouseUp(*f.grid, TMouseButton::mbLeft, {}, bx, by);
    TControlDispatch::Paint(*f.grid, f.picture->Canvas(), f.grid->ClientRect());
    f.picture->ReleaseCanvas();
  };
  auto qtPaint = [&] {
    f.view->executeDelayedItemsLayout();
    QPainter p(f.qimage.get());
    f.view->render(&p);
  };
  double ours = 0, qt = 0;
  std::int64_t pairs = 0;
  bool rowsFollowed = true;
  for (auto _ : state) {
    auto t = Clock::now();
    oursPress();
    rowsFollowed = rowsFollowed && f.grid->MemTableInt()->InstantReadRowCount() == kNodes - kGrand;
    oursPress();
    ours += Since(t);
    rowsFollowed = rowsFollowed && f.grid->MemTableInt()->InstantReadRowCount() == kNodes;
    t = Clock::now();
    f.view->collapse(node);
    qtPaint();
    f.view->expand(node);
    qtPaint();
    qt += Since(t);
    ++pairs;
  }
  if (!rowsFollowed) state.SkipWithError("the grid's rows did not follow the collapse and expand");
  if (f.grid->DataCellsPainted() < 20) state.SkipWithError("the grid painted too few cells");
  state.counters["ours_ms"] = ours / static_cast<double>(pairs);
  state.counters["qt_ms"] = qt / static_cast<double>(pairs);
  state.counters["ratio"] = ours / qt;
}

BENCHMARK(BM_TreeViewCollapseExpand)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
