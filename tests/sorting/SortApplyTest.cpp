// The memory table's own sorting from the grid's markers: the order text (bracketed names,
// "]]" for a bracket), the records' order it gives, list columns sorted by what they show, and
// the errors of the paths that cannot sort.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "kit/FakePlatform.h"
#include "orvex/data/MemTableDataOx.h"
#include "orvex/data/MemTableOx.h"
#include "orvex/data/MemoryRecordOx.h"
#include "orvex/data/RecordsListOx.h"
#include "orvex/data/RecordsViewOx.h"
#include "orvex/data/drivers/SQLDataDriverOx.h"
#include "orvex/dbgrid/DBGridOx.h"
#include "orvex/dbgrid/DatasetFeaturesOx.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/db/StringFields.h"
#include "orvex/platform/gui/Application.h"

namespace ox {
namespace {

using M = TSortMarkerOx;

// Marks grid columns, applies the sort and reads the keys back through the table's cursor to see
// the order the records really took. The fixture binds one small table to a grid that sorts
// locally; Sort sets the markers and applies them once, and Keys walks the table from first to
// last. The look-up and progress tests build their own tables and grids, because they need a
// second table or many rows. In all of them the form is destroyed before the source lets go of the
// table.
class SortApply : public ::testing::Test {
 protected:
  testkit::FakePlatformScope fake;
  std::optional<TForm> form;
  TDBGridOx* grid = nullptr;
  TMemTableOx table;
  TDataSource source;
  std::vector<String> errors;

  void SetUp() override {
    Application().OnException = [this](TObject*, const std::exception& e) { errors.push_back(e.what()); };
    // The name is part of the error text that the local-mode case in
    // PathsThatCannotSortSayWhyAndKeepTheMarkers expects.
    table.SetName("fruit");
    table.FieldDefs().Add("K", TFieldType::ftInteger);
    table.FieldDefs().Add("Name", TFieldType::ftString, 20);
    table.FieldDefs().Add("Order No", TFieldType::ftInteger);
    table.FieldDefs().Add("x]y", TFieldType::ftString, 5);
    table.CreateDataSet();
    struct Row {
      int k;
      const char* name;
      int no;
      const char* x;
    };
    // The values hold ties on purpose: two Apples (K 2 and 4) and two rows with Order No 5 (K 1
    // and 3), so a second sort column has something to decide. K rises in the order of insertion,
    // so 1, 2, 3, 4 means unsorted.
    for (Row r : {Row{1, "Cherry", 5, "c"}, Row{2, "Apple", 7, "a"}, Row{3, "Banana", 5, "b"}, Row{4, "Apple", 3, "d"}})
      table.AppendRecord({TVariant(r.k), TVariant(r.name), TVariant(r.no), TVariant(r.x)});
    table.First();
    source.SetDataSet(&table);
    form.emplace();
    form->SetBounds(0, 0, 500, 300);
    grid = new TDBGridOx(&*form);
    grid->SetParent(&*form);
    grid->SetBounds(0, 0, 500, 300);
    grid->SetDataSource(&source);
    grid->SetOptionsOx(grid->OptionsOx() + TDBGridOxOption::dghAutoSortMarking + TDBGridOxOption::dghMultiSortMarking);
    // Makes the table order its own records; with false the sort goes to the data driver, which
    // this table does not have.
    grid->SetSortLocal(true);
    form->Show();
  }
  void TearDown() override {
    form.reset();
    source.SetDataSet(nullptr);
    Application().OnException = nullptr;
  }
  // Gives null for a field without a column; Sort uses the result unchecked, so a misspelt name in
  // a test crashes instead of failing.
  TColumnOx* Col(const String& field) {
    for (int i = 0; i < grid->Columns().Count(); ++i)
      if (grid->Columns().Items(i)->FieldName() == field) return grid->Columns().Items(i);
    return nullptr;
  }
  // Marks the columns in turn ("Name+", "Order No-") and applies once.
  void Sort(std::initializer_list<const char*> marks) {
    grid->ClearSortMarkers();
    // The last character is the direction and the rest is the field name: "Order No-" gives "Order
    // No" descending. Every mark needs its sign, since "Name" alone would look for "Nam". The
    // order of the marks is the order of the sort keys.
    for (String m : marks) Col(m.substr(0, m.size() - 1))->Title().SetSortMarker(m.back() == '-' ? M::smDownOx : M::smUpOx);
    grid->ApplySorting();
  }
  // Leaves the cursor at the end of the table, so a test that needs a current record has to move
  // there again.
  std::vector<int> Keys() {
    std::vector<int> keys;
    table.First();
    while (!table.Eof()) {
      keys.push_back(table.FieldByName("K")->AsInteger());
      table.Next();
    }
    return keys;
  }
};

TEST_F(SortApply, OrderTextAndTheRecordsItGives) {
  struct Case {
    std::initializer_list<const char*> marks;
    const char* sortOrder;
    const char* bracketed;
    std::vector<int> keys;
  };
  // First case traced: the Apples lead, and Order No descending puts K 2 (7) before K 4 (3); then
  // come Banana (3) and Cherry (1).
  const Case cases[] = {
      {{"Name+", "Order No-"}, "Name,[Order No] DESC", "[Name], [Order No] DESC", {2, 4, 3, 1}},
      {{"Order No+", "K-"}, "[Order No],K DESC", "[Order No], [K] DESC", {4, 3, 1, 2}},
      {{"x]y-"}, "[x]]y] DESC", "[x]]y] DESC", {4, 1, 3, 2}},
      {{"K-"}, "K DESC", "[K] DESC", {4, 3, 2, 1}},
  };
  for (const Case& c : cases) {
    Sort(c.marks);
    EXPECT_EQ(table.SortOrder(), c.sortOrder);
    // The table's own text brackets only the names that need it, while the built string brackets
    // each one, so K is plain in the first and [K] in the second.
    EXPECT_EQ(GetDatasetFeaturesForDataSet(table)->BuildSortingString(*grid, table), c.bracketed);
    EXPECT_EQ(Keys(), c.keys) << c.sortOrder;
  }
  // Sorted once instead of kept sorted: same order, no persistent order text.
  SetMTEUsePersistentSortOrder(false);
  // The last case left "K DESC" on the table, so the empty SortOrder below also shows that a
  // one-time sort removes an earlier persistent order.
  Sort({"Name-", "K+"});
  // The switch is not part of the table or grid, so it is set back before the checks to keep it
  // from reaching other tests.
  SetMTEUsePersistentSortOrder(true);
  EXPECT_EQ(table.SortOrder(), "");
  EXPECT_EQ(Keys(), (std::vector<int>{1, 3, 2, 4}));
  EXPECT_TRUE(errors.empty());
}

TEST_F(SortApply, AListColumnSortsByTheTextItShows) {
  TColumnOx* k = Col("K");
  k->KeyList().SetCommaText("1,2,3,4");
  // Keys and texts pair by position, so 2 shows Apple, 3 Banana, 1 Cherry and 4 Date. That gives
  // 2, 3, 1, 4 ascending, where the stored numbers would give 1, 2, 3, 4.
  k->PickList().SetCommaText("Cherry,Apple,Banana,Date");
  Sort({"K+"});
  EXPECT_TRUE(grid->RequireExternalSorting());
  EXPECT_EQ(Keys(), (std::vector<int>{2, 3, 1, 4}));
  Sort({"K-"});
  EXPECT_EQ(Keys(), (std::vector<int>{4, 1, 3, 2}));
  // With a plain column after it, ties in the shown text fall to that column.
  k->PickList().SetCommaText("Same,Same,Other,Same");
  // Only K 3 shows Other, so it leads; the three rows showing Same follow by Order No descending:
  // 7 (K 2), 5 (K 1), 3 (K 4).
  Sort({"K+", "Order No-"});
  EXPECT_EQ(Keys(), (std::vector<int>{3, 2, 1, 4}));
}

TEST_F(SortApply, PathsThatCannotSortSayWhyAndKeepTheMarkers) {
  grid->SetSortLocal(false);
  Col("Name")->Title().SetSortMarker(M::smUpOx);
  TDatasetFeaturesOx* mte = GetDatasetFeaturesForDataSet(table);
  try {
    mte->ApplySorting(*grid, table, true);
    // Reached only when the call above did not throw; without it a missing error would pass
    // unnoticed.
    ADD_FAILURE();
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "MemTableOx.DataDriver is empty");
  }
  TSQLDatasetFeaturesOx sql;
  try {
    sql.ApplySorting(*grid, table, true);
    ADD_FAILURE();
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "TMemTableOx is not SQL based dataset");
  }
  // The same call on the same table now fails for a different reason, as the local setting is what
  // picks the message.
  grid->SetSortLocal(true);
  try {
    sql.ApplySorting(*grid, table, true);
    ADD_FAILURE();
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "TSQLDatasetFeaturesOx can not sort data in dataset \"fruit\" in local mode");
  }
  // Through a title click the error reaches the application and the click's marker goes.
  grid->SetSortLocal(false);
  grid->SetFocus();
  // Row 0 is the title row. The column's index in the grid comes from ColOfColumn, as grid cells
  // and Columns() need not count alike.
  TRect r = grid->CellRect(grid->ColOfColumn(Col("K")), 0);
  fake->Window(*grid).Click((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  // The errors caught above never got to the application, so the click's error is the only one in
  // the list.
  EXPECT_EQ(errors, (std::vector<String>{"MemTableOx.DataDriver is empty"}));
  EXPECT_EQ(Col("K")->Title().SortMarker(), M::smNoneOx);
  EXPECT_EQ(Col("Name")->Title().SortMarker(), M::smUpOx);
  EXPECT_EQ(Keys(), (std::vector<int>{1, 2, 3, 4}));
}

// A look-up column sorts locally by the looked-up text; for the server it names its key
// fields, each of them descending when the column is.
TEST(SortLookup, ByTheLookedUpTextAndEveryKeyDescending) {
  testkit::FakePlatformScope fake;
  // Declared before the table whose look-up field points at it, so it is destroyed after that
  // table.
  TMemTableOx fruit;
  fruit.FieldDefs().Add("A", TFieldType::ftInteger);
  fruit.FieldDefs().Add("B", TFieldType::ftInteger);
  fruit.FieldDefs().Add("Title", TFieldType::ftString, 20);
  fruit.CreateDataSet();
  fruit.AppendRecord({TVariant(1), TVariant(0), TVariant("Cherry")});
  fruit.AppendRecord({TVariant(2), TVariant(0), TVariant("Apple")});
  fruit.AppendRecord({TVariant(3), TVariant(0), TVariant("Banana")});
  TMemTableOx table;
  table.FieldDefs().Add("K1", TFieldType::ftInteger);
  table.FieldDefs().Add("K2", TFieldType::ftInteger);
  table.CreateDataSet();
  table.Close();
  // The look-up field is made by hand, so the stored fields get their field objects by hand too,
  // while the table is closed.
  for (const char* n : {"K1", "K2"}) table.FieldDefs().Find(n)->CreateField(&table);
  auto* look = new TStringField(&table);
  look->SetFieldName("Fruit");
  look->SetSize(20);
  look->SetFieldKind(TFieldKind::fkLookup);
  look->SetLookupDataSet(&fruit);
  // The key lists pair by position, K1 with A and K2 with B. K2 and B are 0 in every row, so K1
  // alone decides the title: 1 Cherry, 2 Apple, 3 Banana.
  look->SetKeyFields("K1;K2");
  look->SetLookupKeyFields("A;B");
  look->SetLookupResultField("Title");
  table.Open();
  for (int k : {1, 2, 3}) table.AppendRecord({TVariant(k), TVariant(0)});
  TDataSource source;
  source.SetDataSet(&table);
  {
    TForm form;
    form.SetBounds(0, 0, 400, 200);
    auto* grid = new TDBGridOx(&form);
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 400, 200);
    grid->SetDataSource(&source);
    grid->SetOptionsOx(grid->OptionsOx() + TDBGridOxOption::dghAutoSortMarking);
    grid->SetSortLocal(true);
    form.Show();
    TColumnOx* fruitCol = nullptr;
    for (int i = 0; i < grid->Columns().Count(); ++i)
      if (grid->Columns().Items(i)->FieldName() == "Fruit") fruitCol = grid->Columns().Items(i);
    ASSERT_NE(fruitCol, nullptr);
    auto keys = [&] {
      std::vector<int> out;
      for (table.First(); !table.Eof(); table.Next()) out.push_back(table.FieldByName("K1")->AsInteger());
      return out;
    };
    fruitCol->Title().SetSortMarker(M::smUpOx);
    grid->ApplySorting();
    EXPECT_TRUE(grid->RequireExternalSorting());
    EXPECT_EQ(keys(), (std::vector<int>{2, 3, 1}));
    fruitCol->Title().SetSortMarker(M::smDownOx);
    grid->ApplySorting();
    EXPECT_EQ(keys(), (std::vector<int>{1, 3, 2}));
    // In SQL, DESC covers only the term it follows, so "K1, K2 DESC" would leave K1 ascending.
    EXPECT_EQ(GetDatasetFeaturesForDataSet(table)->BuildSortingString(*grid, table), "[K1] DESC, [K2] DESC");
    EXPECT_EQ(SQLSortOrderListOx(*grid), "\"K1\" DESC, \"K2\" DESC");
  }
  source.SetDataSet(nullptr);
}

}  // namespace
}  // namespace ox

namespace ox {
namespace {

// A title-click sort of many rows reports its progress through the grid and stops on Esc (the
// platform's input-free event processing reports it); the table, its order and the markers stay
// as they were, and a later sort completes.
TEST(SortProgress, ALongSortReportsAndEscCancelsIt) {
  testkit::FakePlatformScope fake;
  TMemTableOx table;
  table.FieldDefs().Add("K", TFieldType::ftInteger);
  table.FieldDefs().Add("Name", TFieldType::ftString, 20);
  table.CreateDataSet();
  TRecordsListOx* list = table.MemTableData()->RecordsList();
  // Sized from the view's own progress threshold, so the sort stays long enough to report if that
  // constant changes.
  const int rows = static_cast<int>(TRecordsViewOx::kSortProgressFrom) + 30000;
  list->BeginUpdate();
  for (int i = 0; i < rows; ++i) {
    TMemoryRecordOx* r = list->NewRecord();
    r->SetDataValue(0, TDataValueVersionOx::dvvValueOx, TVariant(i));
    // Scatters the names so that the sort has to move rows: row 1 gets n7919 and row 7 gets n5412,
    // which sorts before it. K stays equal to the row's position, which the checks after the
    // cancel rely on.
    r->SetDataValue(1, TDataValueVersionOx::dvvValueOx, TVariant("n" + std::to_string((i * 7919) % 50021)));
    list->FetchRecord(r);
  }
  list->EndUpdate();
  table.First();
  TDataSource source;
  source.SetDataSet(&table);
  std::optional<TForm> form;
  form.emplace();
  form->SetBounds(0, 0, 500, 300);
  auto* grid = new TDBGridOx(&*form);
  grid->SetParent(&*form);
  grid->SetBounds(0, 0, 500, 300);
  grid->SetDataSource(&source);
  grid->SetOptionsOx(grid->OptionsOx() + TDBGridOxOption::dghAutoSortMarking);
  grid->SetSortLocal(true);
  form->Show();
  TColumnOx* name = grid->Columns().Items(1);
  std::vector<int> percents;
  bool runningSeen = false;
  // The handler only records and leaves its bool argument alone, so the stop below comes from Esc
  // and not from here.
  grid->OnSortProgress = [&](TObject*, int percent, bool&) {
    percents.push_back(percent);
    runningSeen = runningSeen || grid->SortRunning();
  };

  fake->PressEscapeAtExceptInputCall(2);
  name->Title().SetSortMarker(TSortMarkerOx::smUpOx);
  EXPECT_THROW(grid->ApplySorting(), EAbort);
  EXPECT_EQ(percents.size(), 2u) << "stopped at the report that saw Esc";
  EXPECT_TRUE(runningSeen);
  EXPECT_FALSE(grid->SortRunning());
  EXPECT_EQ(table.SortOrder(), "");
  table.First();
  EXPECT_EQ(table.FieldByName("K")->AsInteger(), 0) << "rows in their old order";
  // A row in the middle is checked as well, since the first could be in place by chance in a
  // half-sorted table.
  table.MoveBy(rows / 2);
  EXPECT_EQ(table.FieldByName("K")->AsInteger(), rows / 2);

  // Drops the two reports of the cancelled sort, which would otherwise precede the new run's and
  // could break the rising order checked below.
  percents.clear();
  fake->PressEscapeAtExceptInputCall(-1);
  // No marker is set again: this sort by Name works only because the marker outlived the cancelled
  // one.
  grid->ApplySorting();
  EXPECT_EQ(table.SortOrder(), "Name");
  // Fatal on purpose, as back() on an empty vector is undefined.
  ASSERT_GE(percents.size(), 3u);
  EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
  EXPECT_EQ(percents.back(), 100);
  EXPECT_GE(fake->ExceptInputCalls(), static_cast<int>(percents.size()));
  // The progress handler holds references to percents and runningSeen, which are declared after
  // the form and would be destroyed before it; the reset ends the grid while they still exist.
  form.reset();
  source.SetDataSet(nullptr);
}

}  // namespace
}  // namespace ox
