// Server sorting of a memory table read through the SQL driver, on SQLite and PostgreSQL: the
// query is ordered by a wrapping select (or the driver's sort macro), with quoted names, and the
// rows come back in the order the database gives for the same ORDER BY on its own.
#include <gtest/gtest.h>

#include <optional>

#include "db/SQLTestFixture.h"
#include "kit/FakePlatform.h"
#include "orvex/data/MemTableOx.h"
#include "orvex/data/drivers/SQLDataDriverOx.h"
#include "orvex/dbgrid/DBGridOx.h"
#include "orvex/dbgrid/DatasetFeaturesOx.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/db/Field.h"

namespace ox {
namespace {

using M = TSortMarkerOx;

class ServerSort : public testing::SQLBackendFixture {
 protected:
  testkit::FakePlatformScope fake;
  std::optional<TForm> form;
  TDBGridOx* grid = nullptr;
  TDBDataDriverOx driver;
  TMemTableOx table;
  TDataSource source;

  void SetUp() override {
    SQLBackendFixture::SetUp();
    if (!conn.Connected()) return;
    conn.ExecuteDirect(String("CREATE TABLE items (id INTEGER PRIMARY KEY, \"first name\" VARCHAR(20), \"order\" ") +
                       "INTEGER, amount " + Type("REAL", "DOUBLE PRECISION") + ")");
    // Ties in "order" that "first name" breaks; texts of one case, so every collation agrees.
    String rows;
    for (int i = 1; i <= 40; ++i) {
      if (!rows.empty()) rows += ", ";
      rows += "(" + std::to_string(i) + ", 'n" + std::to_string((i * 7) % 40 + 100) + "', " + std::to_string(i % 5) +
              ", " + std::to_string(i * 1.5) + ")";
    }
    conn.ExecuteDirect("INSERT INTO items VALUES " + rows);
    driver.SetConnection(&conn);
    driver.SetKeyFields("id");
    table.SetDataDriver(&driver);
    table.SetFetchAllOnOpen(true);
    source.SetDataSet(&table);
  }
  void TearDown() override {
    form.reset();
    source.SetDataSet(nullptr);
    table.Close();
    SQLBackendFixture::TearDown();
  }
  void OpenGrid() {
    table.Open();
    form.emplace();
    form->SetBounds(0, 0, 500, 300);
    grid = new TDBGridOx(&*form);
    grid->SetParent(&*form);
    grid->SetBounds(0, 0, 500, 300);
    grid->SetDataSource(&source);
    grid->SetOptionsOx(grid->OptionsOx() + TDBGridOxOption::dghAutoSortMarking + TDBGridOxOption::dghMultiSortMarking);
    form->Show();
  }
  TColumnOx* Col(const String& field) {
    for (int i = 0; i < grid->Columns().Count(); ++i)
      if (grid->Columns().Items(i)->FieldName() == field) return grid->Columns().Items(i);
    return nullptr;
  }
  std::vector<int> Ids() {
    std::vector<int> ids;
    table.First();
    while (!table.Eof()) {
      ids.push_back(table.FieldByName("id")->AsInteger());
      table.Next();
    }
    return ids;
  }
  std::vector<int> DatabaseIds(const String& orderBy) {
    std::vector<int> ids;
    auto c = conn.OpenCursor("SELECT id FROM items ORDER BY " + orderBy);
    while (c->Next()) ids.push_back(static_cast<int>(c->Value(0).AsInt64()));
    return ids;
  }
  // Sorts by "order" descending, then "first name", from the record with id 17.
  void SortOrderThenName() {
    table.Locate("id", TVariant(17), {});
    grid->ClearSortMarkers();
    Col("order")->Title().SetSortMarker(M::smDownOx);
    Col("first name")->Title().SetSortMarker(M::smUpOx);
    grid->ApplySorting();
  }
};

TEST_P(ServerSort, WrappedQueryKeepsLimitSubqueryAndSemicolon) {
  ASSERT_TRUE(conn.Connected());
  const String query =
      "select id, \"first name\", \"order\", amount from items\n"
      "where id in (select id from items order by id limit 100)\n"
      "limit 50;  ";
  driver.SetSelectSQL(query);
  OpenGrid();
  SortOrderThenName();
  EXPECT_EQ(table.FieldByName("id")->AsInteger(), 17);  // the same record stays current
  EXPECT_EQ(Ids(), DatabaseIds("\"order\" DESC, \"first name\""));
  EXPECT_NE(driver.SelectSQL().find(") AS ox_sorted ORDER BY \"order\" DESC, \"first name\""), String::npos)
      << driver.SelectSQL();
  // Sorting again replaces the order instead of nesting, and no marker gives the query back.
  grid->ClearSortMarkers();
  Col("amount")->Title().SetSortMarker(M::smDownOx);
  grid->ApplySorting();
  EXPECT_EQ(Ids(), DatabaseIds("amount DESC"));
  EXPECT_EQ(driver.SelectSQL().find("SELECT * FROM (", 1), String::npos);
  // Without markers the query comes back as it was, less its trailing ";".
  grid->ClearSortMarkers();
  grid->ApplySorting();
  EXPECT_EQ(driver.SelectSQL(), query.substr(0, query.find(';')));
  EXPECT_EQ(Ids().size(), 40u);
}

TEST_P(ServerSort, SortMacroTakesTheQuotedOrder) {
  ASSERT_TRUE(conn.Connected());
  driver.SetSelectSQL("select * from items %SortOrder%");
  driver.MacroVars().SetSpecMacrosUsages(
      {TSpecMacrosUsageOx::smuUseSortOrderMacroOx, TSpecMacrosUsageOx::smuSortOrderAsOrderByClauseOx});
  OpenGrid();
  SortOrderThenName();
  EXPECT_EQ(table.FieldByName("id")->AsInteger(), 17);
  EXPECT_EQ(driver.MacroVars().SpecMacros().SortOrderMacroValue(), "ORDER BY \"order\" DESC, \"first name\"");
  EXPECT_EQ(driver.SelectSQL(), "select * from items %SortOrder%");
  EXPECT_EQ(Ids(), DatabaseIds("\"order\" DESC, \"first name\""));
}

TEST_P(ServerSort, AFailedReopenPutsTheQueryBack) {
  ASSERT_TRUE(conn.Connected());
  const String query = "select id, \"first name\", \"order\", amount from items";
  driver.SetSelectSQL(query);
  OpenGrid();
  // The column is gone from the database by the time the sort runs.
  conn.ExecuteDirect("ALTER TABLE items RENAME COLUMN amount TO amount2");
  Col("amount")->Title().SetSortMarker(M::smDownOx);
  EXPECT_ANY_THROW(grid->ApplySorting());
  EXPECT_EQ(driver.SelectSQL(), query);
}

INSTANTIATE_TEST_SUITE_P(Backends, ServerSort,
                         ::testing::Values(testing::TBackendKind::Sqlite, testing::TBackendKind::Postgres),
                         testing::BackendName);

TEST(WrapSelect, TextsAreWrappedOnceAndUnwrapped) {
  struct Case {
    const char* select;
    const char* wrapped;
  };
  for (const Case& c : {Case{"select * from t;", "SELECT * FROM (\nselect * from t\n) AS ox_sorted ORDER BY \"a\""},
                        Case{"select * from t -- note\n;;\n", "SELECT * FROM (\nselect * from t -- note\n) AS ox_sorted ORDER BY \"a\""},
                        Case{"select 1 limit 3", "SELECT * FROM (\nselect 1 limit 3\n) AS ox_sorted ORDER BY \"a\""}}) {
    const String w = WrapSelectWithOrderByOx(c.select, "\"a\"");
    EXPECT_EQ(w, c.wrapped);
    EXPECT_EQ(WrapSelectWithOrderByOx(w, "\"a\""), w);
    EXPECT_EQ(WrapSelectWithOrderByOx(w, ""), UnwrapSortedSelectOx(w));
  }
  EXPECT_EQ(UnwrapSortedSelectOx("select 2"), "select 2");
  EXPECT_THROW(WrapSelectWithOrderByOx(" ; ", "\"a\""), EInvalidOperation);
}

}  // namespace
}  // namespace ox
