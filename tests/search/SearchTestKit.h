// The search tests' grid: a 400 x 200 data grid on the fake platform over a table of two text
// columns (A, B) and an integer (N), either a memory table read in place or an array dataset
// walked by its cursor.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "kit/FakePlatform.h"
#include "orvex/data/MemTableOx.h"
#include "orvex/dbgrid/DBGridOx.h"
#include "orvex/platform/db/ArrayDataSet.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/gui/Application.h"

namespace ox::searchtest {

// Shows a grid over a small dataset that the test fills with its own rows. SetUp makes the form,
// the grid and its fake window without any data. Bind then creates the dataset, points the shared
// source at it and paints, so it has to run before N or Goto, which move or read that dataset's
// cursor. Exceptions that reach the application are collected as texts in errors.
struct Row {
  const char* a;
  const char* b;
};

enum class Kind { MemTable, Generic };

class SearchFixture : public ::testing::Test {
 protected:
  testkit::FakePlatformScope fake;
  std::optional<TForm> form;
  TDBGridOx* grid = nullptr;
  testkit::FakeWindow* win = nullptr;
  std::unique_ptr<TDataSet> data;
  TDataSource source;
  std::vector<String> errors;

  void SetUp() override {
    fake->SetScrollBarSize(14);
    form.emplace();
    form->SetBounds(0, 0, 600, 400);
    grid = new TDBGridOx(&*form);
    grid->SetBorderStyle(TBorderStyle::bsNone);
    grid->SetParent(&*form);
    grid->SetBounds(0, 0, 400, 200);
    form->Show();
    win = &fake->Window(*grid);
    Application().OnException = [this](TObject*, const std::exception& e) { errors.push_back(e.what()); };
  }
  void TearDown() override {
    Application().OnException = nullptr;
    // The form goes first, and the grid it owns with it, so no control is bound to the source when
    // the dataset is detached and freed.
    form.reset();
    source.SetDataSet(nullptr);
    data.reset();
  }
  void Bind(const std::vector<Row>& rows, Kind kind = Kind::MemTable) {
    // For a second Bind in one test: the source lets go of the old dataset before the assignment
    // to data destroys it.
    source.SetDataSet(nullptr);
    if (kind == Kind::MemTable) {
      auto t = std::make_unique<TMemTableOx>();
      Define(*t);
      t->CreateDataSet();
      int n = 0;
      // N counts from 0 in the order given, so it tells a record by its place: the third row has N
      // 2.
      for (const Row& r : rows) t->AppendRecord({TVariant(r.a), TVariant(r.b), TVariant(n++)});
      data = std::move(t);
    } else {
      auto a = std::make_unique<TArrayDataSet>();
      Define(*a);
      int n = 0;
      for (const Row& r : rows) a->AppendRow({TVariant(r.a), TVariant(r.b), TVariant(n++)});
      a->Open();
      data = std::move(a);
    }
    data->First();
    source.SetDataSet(data.get());
    grid->SetDataSource(&source);
    grid->SetFocus();
    win->Paint();
  }
  static void Define(TDataSet& ds) {
    ds.FieldDefs().Add("A", TFieldType::ftString, 30);
    ds.FieldDefs().Add("B", TFieldType::ftString, 30);
    ds.FieldDefs().Add("N", TFieldType::ftInteger);
  }
  int N() { return data->FieldByName("N")->AsInteger(); }
  String Col() {
    TColumnOx* c = grid->SelectedColumn();
    return c ? c->FieldName() : String();
  }
  // n is an offset from the first record, so with the rows as bound Goto(2, "B") makes N() 2. An
  // unknown field leaves the selected column alone.
  void Goto(int n, const String& field) {
    data->First();
    data->MoveBy(n);
    for (int i = 0; i < grid->Columns().Count(); ++i)
      if (grid->Columns().Items(i)->FieldName() == field) grid->SetSelectedIndex(i);
  }
};

}  // namespace ox::searchtest
