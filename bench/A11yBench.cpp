// What accessibility costs a page of the data grid: 1000 x 600 pixels of a memory table of 10^6
// rows in view mode, painted into a bitmap, with no reader and with a reader connected. The
// reader stands in the process: it takes the grid's accessibility events through the Qt adapter
// (which builds Qt's event for the new current cell as it would for AT-SPI; offscreen, Qt's
// bridge then drops it) and, like a screen reader hearing a focus event, asks Qt's API for the
// focused cell's text, position and column title. What a real bridge adds runs in the reader's
// process and is not measured here. Two cases, each alternating both states in one loop:
//   BM_A11yPagePaint/step:0  a repaint of the page (no event is raised by painting);
//   BM_A11yPagePaint/step:1  a cursor step down, then the repaint it causes.
// Counters: off_ms and on_ms per frame, ratio = on / off (the goal is at most 1.05).
#include <benchmark/benchmark.h>

#include <QAccessible>
#include <QAccessibleTableCellInterface>
#include <QAccessibleTableInterface>
#include <QApplication>
#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "orvex/data/MemTableOx.h"
#include "orvex/dbgrid/DBGridOx.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/gui/Accessible.h"
#include "orvex/platform/gui/Application.h"
#include "orvex/platform/gui/Bitmap.h"
#include "orvex/platform/gui/Canvas.h"
#include "orvex/platform/gui/Platform.h"

namespace {

using namespace ox;
using Clock = std::chrono::steady_clock;

constexpr int kRows = 1'000'000;

// A reader in the process: the toolkit's sink does its work, then the reader asks what it hears.
class InProcessReader : public TAccessibleSink {
 public:
  InProcessReader(TAccessibleSink* toolkit, QWidget* grid) : toolkit_(toolkit), grid_(grid) {}
  bool Listening() const override { return on; }
  void Notify(TControl& control, TAccEvent event) override {
    if (toolkit_) toolkit_->Notify(control, event);
    if (event != TAccEvent::aeCurrentChanged) return;
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid_);
    QAccessibleInterface* cell = table ? table->focusChild() : nullptr;
    if (!cell) return;
    heard += cell->text(QAccessible::Name).size();
    if (QAccessibleTableCellInterface* ci = cell->tableCellInterface()) {
      heard += ci->rowIndex() + ci->columnIndex();
      for (QAccessibleInterface* h : ci->columnHeaderCells()) heard += h->text(QAccessible::Name).size();
    }
  }
  bool on = false;
  std::int64_t heard = 0;

 private:
  TAccessibleSink* toolkit_;
  QWidget* grid_;
};

struct Fixture {
  TMemTableOx table;
  TDataSource source;
  std::unique_ptr<TForm> form;
  TDBGridOx* grid = nullptr;
  std::unique_ptr<TBitmap> picture;
  std::unique_ptr<InProcessReader> reader;
  TAccessibleSink* toolkit = nullptr;
};

Fixture& TheFixture() {
  static Fixture* made = nullptr;  // kept to the end: Qt's globals go before static destructors
  if (made) return *made;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  Platform();
  made = new Fixture();
  Fixture& f = *made;
  f.table.FieldDefs().Add("ID", TFieldType::ftInteger);
  f.table.FieldDefs().Add("Name", TFieldType::ftString, 24);
  f.table.FieldDefs().Add("Amount", TFieldType::ftFloat);
  f.table.FieldDefs().Add("Flag", TFieldType::ftBoolean);
  f.table.CreateDataSet();
  TRecordsListOx* list = f.table.MemTableData()->RecordsList();
  list->BeginUpdate();
  using V = TDataValueVersionOx;
  for (int i = 0; i < kRows; ++i) {
    TMemoryRecordOx* r = list->NewRecord();
    r->SetDataValue(0, V::dvvValueOx, TVariant(i + 1));
    r->SetDataValue(1, V::dvvValueOx, TVariant("Customer " + std::to_string(i % 100003)));
    r->SetDataValue(2, V::dvvValueOx, TVariant(i * 0.25));
    r->SetDataValue(3, V::dvvValueOx, TVariant(i % 3 == 0));
    list->FetchRecord(r);
  }
  list->EndUpdate();
  f.table.First();
  f.source.SetDataSet(&f.table);
  f.form = std::make_unique<TForm>();
  f.form->SetClientSize(1000, 600);
  f.grid = new TDBGridOx(f.form.get());
  f.grid->SetParent(f.form.get());
  f.grid->SetBorderStyle(TBorderStyle::bsNone);
  f.grid->SetBounds(0, 0, 1000, 600);
  f.grid->SetDataSource(&f.source);
  if (!f.grid->ViewMode()) std::abort();
  f.form->Show();
  Application().ProcessMessages();
  f.grid->SetFocus();
  Application().ProcessMessages();
  QWidget* gridWidget = nullptr;
  for (QWidget* w : QApplication::allWidgets())
    if (QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w); i && i->role() == QAccessible::Table)
      gridWidget = w;
  if (!gridWidget) std::abort();
  f.toolkit = SetAccessibleSink(nullptr);
  f.reader = std::make_unique<InProcessReader>(f.toolkit, gridWidget);
  SetAccessibleSink(f.reader.get());
  f.table.SetRecNo(kRows / 2);
  f.picture = std::make_unique<TBitmap>(f.grid->ClientWidth(), f.grid->ClientHeight());
  return f;
}

double Since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

void BM_A11yPagePaint(benchmark::State& state) {
  const bool step = state.range(0) != 0;
  Fixture& f = TheFixture();
  double off = 0, on = 0;
  std::int64_t frames = 0;
  auto frame = [&](bool reader) {
    f.reader->on = reader;
    auto t = Clock::now();
    if (step) {
      // Down one record, turning back before the end so every frame moves.
      f.table.SetRecNo(f.table.RecNo() < kRows - 1 ? f.table.RecNo() + 1 : kRows / 2);
    }
    TControlDispatch::Paint(*f.grid, f.picture->Canvas(), f.grid->ClientRect());
    f.picture->ReleaseCanvas();
    return Since(t);
  };
  for (auto _ : state) {
    // Alternating the order keeps a warm cache from favouring one side.
    if (frames % 2 == 0) {
      off += frame(false);
      on += frame(true);
    } else {
      on += frame(true);
      off += frame(false);
    }
    ++frames;
  }
  f.reader->on = false;
  if (step && f.reader->heard == 0) state.SkipWithError("the reader heard nothing");
  if (f.grid->DataCellsPainted() < 4 * 20) state.SkipWithError("the grid painted too few cells");
  state.counters["cells"] = f.grid->DataCellsPainted();
  state.counters["off_ms"] = off / static_cast<double>(frames);
  state.counters["on_ms"] = on / static_cast<double>(frames);
  state.counters["ratio"] = on / off;
}

BENCHMARK(BM_A11yPagePaint)->ArgNames({"step"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
