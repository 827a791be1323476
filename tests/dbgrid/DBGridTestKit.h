// Shared pieces of the data grid's display tests: a memory table filled straight through its
// records list (fast enough for a million rows), and a fixture that puts a TDBGridOx on a form
// on the fake platform, bound to such a table. Fake metrics: 8-point text is 7 pixels a
// character and 13 a line, so the standard data row is 17 pixels (13 + 3 + the row line).
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orvex/data/MemTableOx.h"
#include "orvex/dbgrid/DBGridOx.h"
#include "kit/FakePlatform.h"
#include "kit/GuiPrint.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/db/Field.h"

namespace ox::dbgridtest {

// ID integer (0..n-1), Name text ("N<i>"), Amount float (i * 0.5), Flag boolean (even ids).
inline void FillTable(TMemTableOx& t, int rows) {
  t.FieldDefs().Clear();
  t.FieldDefs().Add("ID", TFieldType::ftInteger);
  t.FieldDefs().Add("Name", TFieldType::ftString, 20);
  t.FieldDefs().Add("Amount", TFieldType::ftFloat);
  t.FieldDefs().Add("Flag", TFieldType::ftBoolean);
  t.CreateDataSet();
  TRecordsListOx* list = t.MemTableData()->RecordsList();
  list->BeginUpdate();
  for (int i = 0; i < rows; ++i) {
    TMemoryRecordOx* r = list->NewRecord();
    r->SetDataValue(0, TDataValueVersionOx::dvvValueOx, TVariant(i));
    r->SetDataValue(1, TDataValueVersionOx::dvvValueOx, TVariant("N" + std::to_string(i)));
    r->SetDataValue(2, TDataValueVersionOx::dvvValueOx, TVariant(i * 0.5));
    r->SetDataValue(3, TDataValueVersionOx::dvvValueOx, TVariant(i % 2 == 0));
    list->FetchRecord(r);
  }
  list->EndUpdate();
  t.First();
}

// A grid of 400 x 200 client pixels (no border, 14-pixel scroll bars) over a memory table.
class DBGridFixture : public ::testing::Test {
 protected:
  static constexpr int kW = 400, kH = 200, kBar = 14;
  testkit::FakePlatformScope fake;
  std::optional<TForm> form;
  TDBGridOx* grid = nullptr;
  testkit::FakeWindow* win = nullptr;
  TMemTableOx table;
  TDataSource source;

  void SetUp() override {
    fake->SetScrollBarSize(kBar);
    form.emplace();
    form->SetBounds(0, 0, 600, 400);
    grid = new TDBGridOx(&*form);
    grid->SetBorderStyle(TBorderStyle::bsNone);
    grid->SetParent(&*form);
    grid->SetBounds(0, 0, kW, kH);
    form->Show();
    win = &fake->Window(*grid);
    source.SetDataSet(&table);
  }
  void TearDown() override {
    form.reset();
    source.SetDataSet(nullptr);
  }
  // Fills the table with `rows` rows and binds the grid to it.
  void Bind(int rows, bool viewMode = true) {
    grid->SetTryUseMemTableInt(viewMode);
    FillTable(table, rows);
    grid->SetDataSource(&source);
    Settle();
  }
  void Settle() {
    win->Paint();
    win->ClearLog();
  }
  TRect Cell(int col, int dataRow) { return grid->CellRect(col, grid->TopDataOffset() + dataRow); }
  std::vector<String> TextsAt(testkit::RecordingCanvas& c, int col, int dataRow) { return c.TextsIn(Cell(col, dataRow)); }
  TColor Rgb(TColor c) { return TCanvas::Resolve(c); }
};

}  // namespace ox::dbgridtest
