// The filter row in the grid: applying locally and through a query's "/*FILTER*/" line (and the
// error when that line is missing), a condition that does not parse keeping the filter in force,
// the filter row drawn and edited, the command items by flags, the custom dialog's composition.
#include <gtest/gtest.h>

#include <optional>

#include "db/SQLTestFixture.h"
#include "kit/FakePlatform.h"
#include "kit/RecordingCanvas.h"
#include "orvex/data/MemTableOx.h"
#include "orvex/platform/db/ArrayDataSet.h"
#include "orvex/data/drivers/SQLDataDriverOx.h"
#include "orvex/dbgrid/DBGridOx.h"
#include "orvex/dbgrid/DBGridOxCenter.h"
#include "orvex/dbgrid/DBGridOxFilterDialog.h"
#include "orvex/dbgrid/DBGridOxFilterDropDown.h"
#include "orvex/platform/gui/StdCtrls.h"
#include "orvex/dbgrid/DatasetFeaturesOx.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/db/SQLQuery.h"

namespace ox {
namespace {

using OT = TSTOperandTypeOx;
using CO = TSTCustomFilterOperatorOx;

// A grid with the filter row on `form`, over `source`.
TDBGridOx* FilterGrid(TForm& form, TDataSource& source) {
  // The grid gets the form both as constructor argument and as parent, and no test deletes it.
  // Local is left as it was, so a test that wants in-memory filtering switches it on itself.
  auto* g = new TDBGridOx(&form);
  g->SetParent(&form);
  g->SetDataSource(&source);
  g->STFilter().SetVisible(true);
  return g;
}

// Each test gets a fresh ten-row table, a shown form and a grid whose filter works in memory.
// Setting a column's text is then enough to filter, and Ids reports which rows survived.
class FilterRowGrid : public ::testing::Test {
 protected:
  // Declared first, so it is built before the form and destroyed after it, and the windows have
  // the fake platform around them for their whole life.
  testkit::FakePlatformScope fake;
  std::optional<TForm> form;
  TDBGridOx* grid = nullptr;
  TMemTableOx table;
  TDataSource source;

  void SetUp() override {
    table.FieldDefs().Add("id", TFieldType::ftInteger);
    table.FieldDefs().Add("name", TFieldType::ftString, 20);
    table.FieldDefs().Add("price", TFieldType::ftFloat);
    table.CreateDataSet();
    const char* names[] = {"Berlin", "Bern", "Rome", "Bergen", "Oslo"};
    // The remainder starts at 1 for the first record, so id 1 is Bern, 2 Rome, 3 Bergen, 4 Oslo
    // and 5 Berlin, and ids 6 to 10 repeat that order. Prices run from 1.5 to 15. The expected id
    // lists below all follow from this. The loop also leaves the last record, id 10, as the
    // current one.
    for (int i = 1; i <= 10; ++i) table.AppendRecord({TVariant(i), TVariant(String(names[i % 5])), TVariant(i * 1.5)});
    source.SetDataSet(&table);
    form.emplace();
    form->SetBounds(0, 0, 500, 300);
    grid = new TDBGridOx(&*form);
    grid->SetParent(&*form);
    grid->SetBounds(0, 0, 500, 300);
    grid->SetDataSource(&source);
    grid->STFilter().SetVisible(true);
    // With Local on, instant apply is on too, as the first test checks, so SetColumnFilterText and
    // ClearFilter take effect without a call to ApplyFilter.
    grid->STFilter().SetLocal(true);
    form->Show();
  }
  // The form goes first, taking the grid with it while table and source still exist. Left to the
  // destructors, the order would be the reverse, because both are declared after the form.
  void TearDown() override {
    form.reset();
    source.SetDataSet(nullptr);
  }
  // Looks the column up by field name rather than position, and throws for an unknown name so that
  // a misspelt test fails there instead of working on a wrong column.
  TColumnOx& Col(const String& field) {
    for (int i = 0; i < grid->Columns().Count(); ++i)
      if (grid->Columns().Items(i)->FieldName() == field) return *grid->Columns().Items(i);
    throw EInvalidOperation("no column " + field);
  }
  // Walks the table from the first record to the end, so it returns only what the filter lets
  // through, in table order. It moves the cursor: a test that relies on the current record must
  // use it before calling this.
  std::vector<int> Ids() {
    std::vector<int> ids;
    for (table.First(); !table.Eof(); table.Next()) ids.push_back(table.FieldByName("id")->AsInteger());
    return ids;
  }
};

TEST_F(FilterRowGrid, LocalApplyFiltersTheTableAndInstantApplyFollowsLocal) {
  EXPECT_TRUE(grid->STFilter().InstantApply());
  // The tilde asks for a pattern match. Bern, Bergen and Berlin begin with Ber, which gives ids 1,
  // 3, 5, 6, 8 and 10.
  grid->SetColumnFilterText(Col("name"), "~Ber%");
  EXPECT_TRUE(table.Filtered());
  EXPECT_EQ(table.Filter(), "[name] Like 'Ber%'");
  EXPECT_EQ(Ids(), (std::vector<int>{1, 3, 5, 6, 8, 10}));
  // Conditions of different columns must both hold. Of the six rows left, ids 1 and 3 cost 1.5 and
  // 4.5 and drop out, while id 5 at 7.5 stays.
  grid->SetColumnFilterText(Col("price"), ">5");
  EXPECT_EQ(Ids(), (std::vector<int>{5, 6, 8, 10}));
  grid->ClearFilter();
  EXPECT_FALSE(table.Filtered());
  EXPECT_EQ(Ids().size(), 10u);
}

TEST_F(FilterRowGrid, ConditionThatDoesNotParseKeepsTheFilterInForce) {
  // The bounds are chosen to sit on prices: id 2 costs exactly 3 and is included, id 3 costs 4.5,
  // and id 4 costs exactly 6 and is excluded.
  grid->SetColumnFilterText(Col("price"), ">=3 & <6");
  const std::vector<int> before = Ids();
  ASSERT_EQ(before, (std::vector<int>{2, 3}));
  // The operand after the ampersand is missing. The call throws, yet the column keeps the typed
  // text and an error message, while the rows stay those of the last condition that parsed.
  EXPECT_THROW(grid->SetColumnFilterText(Col("price"), ">=3 &"), ESTFilterConditionError);
  EXPECT_EQ(Col("price").STFilter().ExpressionStr(), ">=3 &");
  EXPECT_EQ(Col("price").STFilter().ErrorText(), "Error in expression: >=3 &");
  EXPECT_EQ(Ids(), before);
  // The cell shows the message, not the stale text.
  Col("price").SetWidth(400);
  // Painting and measuring come after the column is widened, so the cell rectangle matches what
  // was drawn. Row 1 is the filter row, row 0 the titles.
  auto canvas = fake->Window(*grid).Paint();
  const TRect cell = grid->CellRect(grid->ColOfColumn(&Col("price")), 1);
  const std::vector<String> texts = canvas->TextsIn(cell);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], "Error in expression: >=3 &");
}

TEST_F(FilterRowGrid, EditorCommitsOnEnterAndCancelsOnEscape) {
  // With instant apply off, the rows at the end can only come from the Enter key itself:
  // committing the editor also applies the filter.
  grid->STFilter().SetInstantApply(false);
  grid->StartFilterEdit(Col("name"));
  ASSERT_TRUE(grid->FilterEditor().Editing());
  grid->FilterEditor().Edit().SetEditText("Rome");
  Word esc = VK_ESCAPE;
  EXPECT_TRUE(grid->FilterEditor().InplaceEditKeyDown(esc, {}));
  // Escape drops the typed Rome before it reaches the column, so the edit is started again for the
  // Enter half of the test.
  EXPECT_EQ(Col("name").STFilter().ExpressionStr(), "");
  grid->StartFilterEdit(Col("name"));
  grid->FilterEditor().Edit().SetEditText("Rome");
  Word enter = VK_RETURN;
  EXPECT_TRUE(grid->FilterEditor().InplaceEditKeyDown(enter, {}));
  EXPECT_FALSE(grid->FilterEditor().Editing());
  EXPECT_EQ(Ids(), (std::vector<int>{2, 7}));
}

TEST_F(FilterRowGrid, FilterRowSitsUnderTheTitles) {
  // The filter row takes index 1 directly below the title row. Once hidden it has no index, and -1
  // stands for that.
  EXPECT_EQ(grid->FilterRowIndex(), 1);
  grid->SetColumnFilterText(Col("name"), "~B%");
  auto canvas = fake->Window(*grid).Paint();
  const TRect cell = grid->CellRect(grid->ColOfColumn(&Col("name")), 1);
  const std::vector<String> texts = canvas->TextsIn(cell);
  EXPECT_EQ(texts, std::vector<String>{"~B%"});
  grid->STFilter().SetVisible(false);
  EXPECT_EQ(grid->FilterRowIndex(), -1);
}

// An assigned handler takes over the whole job. It is called once for the one changed condition,
// and the table stays unfiltered because the grid no longer touches it.
TEST_F(FilterRowGrid, OnApplyFilterReplacesTheDefault) {
  int calls = 0;
  grid->OnApplyFilter = [&](TObject*) { ++calls; };
  grid->SetColumnFilterText(Col("name"), "Rome");
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(table.Filtered());
}

// The drop-down list: commands, "(Select All)", the distinct values; checking values makes an
// IN list (quoted, so a value with a comma or quote stays one), all or none checked is no filter.
TEST_F(FilterRowGrid, DropDownListChecksValuesIntoAnInList) {
  TColumnOx& name = Col("name");
  std::vector<TSTFilterListItemOx> items = STFilterListItemsOx(*grid, name);
  std::vector<String> texts;
  for (const auto& i : items) texts.push_back(i.Text);
  EXPECT_EQ(texts, (std::vector<String>{"(Clear filter)", "(Custom...)", "(All)", "(Not empty)", "(Empty)",
                                        "(Select All)", "Bergen", "Berlin", "Bern", "Oslo", "Rome"}));
  // Captures items by reference, so it searches the current list even after that is filled again
  // below. A text that is not found gives -1, which is no valid position, so it must be called
  // only with texts the list holds.
  const auto index = [&](const char* text) {
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i].Text == text) return static_cast<int>(i);
    return -1;
  };
  // The click returns false for check items, including "(Select All)", and true for commands such
  // as "(Empty)". This lets a user tick several values in a row while the list stays up.
  EXPECT_FALSE(STFilterListClickOx(*grid, name, items, index("Rome")));
  EXPECT_FALSE(STFilterListClickOx(*grid, name, items, index("Oslo")));
  // The values appear in the order of the list, not of the clicks: Rome was ticked first, yet Oslo
  // leads.
  EXPECT_EQ(name.STFilter().ExpressionStr(), "in ('Oslo', 'Rome')");
  EXPECT_EQ(Ids(), (std::vector<int>{2, 4, 7, 9}));
  // Opened again, the list shows the check marks of the condition.
  items = STFilterListItemsOx(*grid, name);
  EXPECT_TRUE(items[static_cast<std::size_t>(index("Rome"))].Checked);
  EXPECT_FALSE(items[static_cast<std::size_t>(index("Bern"))].Checked);
  // Two of the five values were ticked, so this click ticks the rest. A list with everything
  // ticked restricts nothing, and the condition becomes empty instead of naming all five.
  EXPECT_FALSE(STFilterListClickOx(*grid, name, items, index("(Select All)")));
  EXPECT_EQ(name.STFilter().ExpressionStr(), "");
  EXPECT_EQ(Ids().size(), 10u);
  // No record has a null name, so this condition is valid and still leaves no rows.
  EXPECT_TRUE(STFilterListClickOx(*grid, name, items, index("(Empty)")));
  EXPECT_EQ(name.STFilter().ExpressionStr(), "=Null");
  EXPECT_TRUE(Ids().empty());
  EXPECT_TRUE(STFilterListClickOx(*grid, name, items, index("(Clear filter)")));
  EXPECT_EQ(Ids().size(), 10u);
}

TEST_F(FilterRowGrid, PressOnTheCellsButtonOpensTheListAndAClickInItActs) {
  TColumnOx& name = Col("name");
  const TRect cell = grid->CellRect(grid->ColOfColumn(&name), 1);
  // Four pixels in from the right edge falls on the drop-down button. The same distance from the
  // left edge, used further down, falls on the text part and starts the editor instead.
  fake->Window(*grid).MouseDown(cell.Right - 4, cell.Top + 4);
  TSTFilterDropDownListOx& list = grid->FilterDropDown();
  ASSERT_TRUE(list.IsOpen());
  EXPECT_TRUE(list.Visible());
  EXPECT_FALSE(grid->FilterEditor().Editing());
  auto canvas = fake->Window(list).Paint();
  EXPECT_NE(canvas->AllText().find("(Select All)"), String::npos);
  // "(Not empty)" is the fourth item.
  fake->Window(list).MouseDown(10, 1 + 3 * list.ItemHeight() + 2);
  EXPECT_FALSE(list.IsOpen());
  EXPECT_EQ(name.STFilter().ExpressionStr(), "<>Null");
  // A press on the text part edits instead.
  fake->Window(*grid).MouseDown(cell.Left + 4, cell.Top + 4);
  EXPECT_TRUE(grid->FilterEditor().Editing());
}

// "(Custom...)" opens the dialog; its rows become the column's condition, O'Brien intact.
TEST_F(FilterRowGrid, CustomDialogFromTheListSetsTheCondition) {
  // The cursor still stands on the last appended record, so id 10 changes from Berlin to O'Brien.
  // This must happen before Ids moves the cursor.
  table.Edit();
  table.FieldByName("name")->SetAsString("O'Brien");
  table.Post();
  TColumnOx& name = Col("name");
  int shown = 0;
  // The handler plays the user while the dialog is modal, so it has to be installed before the
  // list click that opens it. The cast to a reference throws if some other form is shown.
  fake->SetModalHandler([&](TControl& form) {
    ++shown;
    auto& d = dynamic_cast<TSTCustomFilterDialogOx&>(form);
    EXPECT_EQ(d.Caption(), "Custom filter");
    EXPECT_EQ(d.Operator(0).Items().size(), 18u);
    d.Operator(0).SetItemIndex(10);  // contains
    d.Value(0).SetText("O'B");
    d.OrButton().SetChecked(true);
    d.Operator(1).SetItemIndex(0);  // equals
    d.Value(1).SetText("Rome");
    fake->Window(d.OKButton()).UserClick();
  });
  std::vector<TSTFilterListItemOx> items = STFilterListItemsOx(*grid, name);
  EXPECT_TRUE(STFilterListClickOx(*grid, name, items, 1));  // (Custom...)
  EXPECT_EQ(shown, 1);
  // "Contains" wraps the value in percent signs, and the quote inside it is doubled to keep the
  // literal whole. The second row is joined with OR because that button was checked.
  EXPECT_EQ(name.STFilter().ExpressionStr(), "~'%O''B%' OR ='Rome'");
  EXPECT_EQ(Ids(), (std::vector<int>{2, 7, 10}));  // the edited record is the last one
}

// The centre's default operator for texts; the list's values from the application's handler;
// the filter buttons in the titles say they are not built rather than pretend.
TEST_F(FilterRowGrid, DefaultOperatorValueHandlerAndTitleButtons) {
  // The centre is shared by all grids, so the setting is put back right after the one call that
  // needs it. The condition already parsed keeps its meaning: er was read as %er%, and the later
  // switch to automatic does not change it.
  DBGridOxCenter().SetSTFilterDefaultStringOperator(TSTFilterDefaultOperatorOx::fdoContains);
  grid->SetColumnFilterText(Col("name"), "er");
  DBGridOxCenter().SetSTFilterDefaultStringOperator(TSTFilterDefaultOperatorOx::fdoAuto);
  EXPECT_EQ(Col("name").STFilter().Expression().Operand1.AsString(), "%er%");
  EXPECT_EQ(Ids(), (std::vector<int>{1, 3, 5, 6, 8, 10}));

  // Setting processed makes the handler's values replace the distinct ones of the table. They keep
  // the handler's order and are not sorted: after the five commands and "(Select All)", Rome is
  // item 6 and the other value item 7.
  grid->OnFillSTFilterListValues = [](TObject*, TColumnOx&, std::vector<String>& items, bool& processed) {
    items = {"Rome", "O'Brien, Jr."};
    processed = true;
  };
  std::vector<TSTFilterListItemOx> items = STFilterListItemsOx(*grid, Col("name"));
  ASSERT_EQ(items.size(), 8u);
  EXPECT_EQ(items[6].Text, "Rome");
  STFilterListClickOx(*grid, Col("name"), items, 7);
  // The comma and the quote belong to one value. Unquoted, the comma would split it into two list
  // entries.
  EXPECT_EQ(Col("name").STFilter().ExpressionStr(), "in ('O''Brien, Jr.')");
  EXPECT_TRUE(Ids().empty());

  // The refused location throws and leaves the previous one in force.
  EXPECT_THROW(grid->STFilter().SetLocation(TSTFilterLocationOx::stflInTitleFilterOx), EInvalidOperation);
  EXPECT_EQ(grid->STFilter().Location(), TSTFilterLocationOx::stflUnderTitleFilterOx);
}

// A look-up column shows texts but filters its key field: the typed texts become keys; a text no
// record shows matches nothing; what cannot be recoded says so in the cell.
TEST_F(FilterRowGrid, LookupColumnFiltersByTheKeysOfTheTypedTexts) {
  TArrayDataSet list;
  list.FieldDefs().Add("K", TFieldType::ftInteger);
  list.FieldDefs().Add("Txt", TFieldType::ftString, 10);
  // Key k shows the text n followed by k, so n3 stands for key 3. The texts differ from the ids on
  // purpose, to show that recoding took place.
  for (int k = 1; k <= 10; ++k) list.AppendRow({TVariant(k), TVariant("n" + std::to_string(k))});
  list.Open();
  TColumnOx& id = Col("id");
  id.LookupParams().SetKeyFieldNames("id");
  id.LookupParams().SetLookupDataSet(&list);
  id.LookupParams().SetLookupKeyFieldNames("K");
  id.LookupParams().SetLookupDisplayFieldName("Txt");
  ASSERT_TRUE(id.IsLookup());
  // The id field holds integers, but the user types what the column shows, so conditions are read
  // as strings before being turned into keys.
  EXPECT_EQ(id.STFilter().ExpressionType(), OT::botString);
  grid->SetColumnFilterText(id, "n3");  // look-up columns take a bare value as equal
  EXPECT_EQ(table.Filter(), "[id] = 3");
  EXPECT_EQ(Ids(), (std::vector<int>{3}));
  // A text without a key is left out of the list, and the remaining n2 and n9 still select ids 2
  // and 9.
  grid->SetColumnFilterText(id, "in (n2, nothing, n9)");
  EXPECT_EQ(Ids(), (std::vector<int>{2, 9}));
  // With no key to compare, equality can match no row and inequality matches every row, as the two
  // following conditions show.
  grid->SetColumnFilterText(id, "=nothing");
  EXPECT_TRUE(Ids().empty());
  grid->SetColumnFilterText(id, "<>nothing");
  EXPECT_EQ(Ids().size(), 10u);
  // A pattern has no single key to turn into. The call throws, the message goes to the column, and
  // the earlier inequality stays in force, hence all ten rows.
  EXPECT_THROW(grid->SetColumnFilterText(id, "~n1%"), EInvalidOperation);
  EXPECT_EQ(id.STFilter().ErrorText(), "Filtering a look-up column by a pattern or a range is not built yet");
  EXPECT_EQ(Ids().size(), 10u);
}

// Datasets that judge records only through OnFilterRecord (here one with no features of its
// own) are filtered there, after the application's own handler, which comes back when cleared.
TEST(FilterRowPlainDataSet, FiltersThroughOnFilterRecordKeepingTheApplicationsHandler) {
  testkit::FakePlatformScope fake;
  TArrayDataSet a;
  a.FieldDefs().Add("id", TFieldType::ftInteger);
  a.FieldDefs().Add("name", TFieldType::ftString, 20);
  const char* names[] = {"Berlin", "Bern", "Rome", "Bergen", "Oslo"};
  for (int i = 1; i <= 10; ++i) a.AppendRow({TVariant(i), TVariant(String(names[i % 5]))});
  a.Open();
  // The application's own rule keeps ids 1 to 6. It is set and switched on before the grid exists,
  // so the grid finds a handler it has to preserve.
  a.SetOnFilterRecord([](TDataSet* ds, bool& accept) { accept = ds->FieldByName("id")->AsInteger() <= 6; });
  a.SetFiltered(true);
  TDataSource src;
  src.SetDataSet(&a);
  TForm form;
  TDBGridOx* g = FilterGrid(form, src);
  auto ids = [&] {
    std::vector<int> out;
    for (a.First(); !a.Eof(); a.Next()) out.push_back(a.FieldByName("id")->AsInteger());
    return out;
  };
  g->SetColumnFilterText(*g->Columns().Items(1), "~Ber%");
  // Local is not switched on here, so the typed condition is applied by an explicit call. Ids 8
  // and 10 also begin with Ber but fail the application's rule, which shows that both tests must
  // pass.
  g->ApplyFilter();
  EXPECT_EQ(ids(), (std::vector<int>{1, 3, 5, 6}));
  g->SetColumnFilterText(*g->Columns().Items(1), "Rome | Oslo");
  g->ApplyFilter();
  EXPECT_EQ(ids(), (std::vector<int>{2, 4}));
  g->ClearFilter();
  g->ApplyFilter();
  // Clearing the grid's filter must not switch filtering off, since the application had turned it
  // on itself.
  EXPECT_TRUE(a.Filtered());
  EXPECT_EQ(ids(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  src.SetDataSet(nullptr);
}

// Queries and memory tables on SQLite and PostgreSQL, filtered on the server or in memory.
class FilterRowServer : public testing::SQLBackendFixture {
 protected:
  testkit::FakePlatformScope fake;
  TSQLQuery q;
  TDataSource src;
  std::optional<TForm> form;

  // A grid over a query of table c: (1, O'Brien), (2, Bern), (3, Berlin), (4, null).
  TDBGridOx* QueryGrid(const String& sql) {
    // The four rows cover a quote inside a value, two names sharing a prefix, and a null. The
    // doubled quote is SQL's way of writing one quote.
    conn.ExecuteDirect("CREATE TABLE c (id INTEGER, name VARCHAR(20))");
    conn.ExecuteDirect("INSERT INTO c VALUES (1, 'O''Brien'), (2, 'Bern'), (3, 'Berlin'), (4, NULL)");
    q.SetConnection(&conn);
    q.SetSQL(sql);
    src.SetDataSet(&q);
    q.Open();
    form.emplace();
    return FilterGrid(*form, src);
  }
  std::vector<int> QueryIds() {
    std::vector<int> ids;
    for (q.First(); !q.Eof(); q.Next()) ids.push_back(q.FieldByName("id")->AsInteger());
    return ids;
  }
  // The form with its grid goes before the source is detached and the query closed. The base
  // fixture comes last because the query uses its connection.
  void TearDown() override {
    form.reset();
    src.SetDataSet(nullptr);
    q.Close();
    SQLBackendFixture::TearDown();
  }
};

TEST_P(FilterRowServer, MarkerLineTakesTheConditionAndAMissingMarkerIsAnError) {
  // A backend that cannot be reached makes the test pass without checking anything, so the suite
  // also runs where only one database is available.
  if (!conn.Connected()) return;
  // The marker is recognised in lower case and written back in upper case. The condition (1=1)
  // behind it keeps the WHERE clause valid while no filter is set.
  TDBGridOx* g = QueryGrid("SELECT id, name FROM c WHERE\n/*filter*/ (1=1)\nORDER BY id");
  TColumnOx* name = g->Columns().Items(1);
  g->SetColumnFilterText(*name, "='O''Brien' | ~Ber%");
  g->ApplyFilter();
  // Values travel as parameters, so the quote in O'Brien needs no doubling in the statement.
  // PostgreSQL gets LIKE, SQLite gets GLOB, whose matching is case-sensitive while SQLite's LIKE
  // by default ignores case for ASCII letters.
  EXPECT_EQ(q.SQL(), Pg() ? "SELECT id, name FROM c WHERE\n/*FILTER*/ ((\"name\" = :ox_filter_1 OR \"name\" LIKE "
                            ":ox_filter_2 ESCAPE '\\'))\nORDER BY id"
                          : "SELECT id, name FROM c WHERE\n/*FILTER*/ ((\"name\" = :ox_filter_1 OR \"name\" GLOB "
                            ":ox_filter_2))\nORDER BY id");
  // Row 4 has a null name, for which neither comparison is true, so the server leaves it out.
  EXPECT_EQ(QueryIds(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(g->Columns().Items(1)->STFilter().ExpressionStr(), "='O''Brien' | ~Ber%") << "lost on reopen";
  g->ClearFilter();
  g->ApplyFilter();
  EXPECT_NE(q.SQL().find("/*FILTER*/ (1=1)"), String::npos);

  // Without the marker line nothing is filtered, and the grid says so instead of pretending.
  q.SetSQL("SELECT id, name FROM c");
  q.Open();
  // The column is fetched again after the query was reopened with another statement, instead of
  // relying on the pointer taken before.
  name = g->Columns().Items(1);
  g->SetColumnFilterText(*name, "Bern");
  try {
    g->ApplyFilter();
    ADD_FAILURE() << "no error";
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(e.Message(), "The query has no line beginning with /*FILTER*/ to put the filter in: TSQLQuery");
  }
  // The failed apply leaves the statement as it was, the query open and the typed text in the
  // cell, so the user can correct the situation without losing anything.
  EXPECT_EQ(q.SQL(), "SELECT id, name FROM c");
  EXPECT_TRUE(q.Active());
  EXPECT_EQ(name->STFilter().ExpressionStr(), "Bern");
}

// A memory table read through the SQL driver, filtered on the server: through the select's
// marker line, or through the driver's filter macro; the table reopens with the rows the
// database picks, and the conditions stay in the filter row.
TEST_P(FilterRowServer, MemoryTableThroughTheSQLDriverMarkerOrMacro) {
  if (!conn.Connected()) return;
  conn.ExecuteDirect(String("CREATE TABLE v (id INTEGER PRIMARY KEY, name VARCHAR(20), price ") +
                     Type("REAL", "DOUBLE PRECISION") + ")");
  conn.ExecuteDirect("INSERT INTO v VALUES (1, 'Bern', 1.5), (2, 'Berlin', 12.25), (3, 'Rome', 20), (4, NULL, NULL)");
  for (bool macro : {false, true}) {
    SCOPED_TRACE(macro ? "macro" : "marker");
    TDBDataDriverOx driver;
    driver.SetConnection(&conn);
    driver.SetKeyFields("id");
    if (macro) {
      // The select has no WHERE of its own. The usage flags below let the macro supply the whole
      // clause, and without a condition the statement must still be valid, because the table opens
      // before any filter is typed.
      driver.SetSelectSQL("select * from v %Filter% order by id");
      driver.MacroVars().SetSpecMacrosUsages({TSpecMacrosUsageOx::smuUseFilterMacroOx,
                                              TSpecMacrosUsageOx::smuFilterAsWhereClauseOx});
    } else {
      driver.SetSelectSQL("select * from v where\n/*FILTER*/\norder by id");
    }
    TMemTableOx table;
    table.SetDataDriver(&driver);
    // The record counts below are compared with complete results, so all rows have to be read on
    // opening.
    table.SetFetchAllOnOpen(true);
    TDataSource tableSource;
    tableSource.SetDataSet(&table);
    if (macro) table.Open();
    else EXPECT_THROW(table.Open(), std::exception);  // the bare marker is no condition yet
    TForm grids;
    TDBGridOx* g = FilterGrid(grids, tableSource);
    if (!macro) {
      // A bare marker is only a comment, which leaves WHERE directly followed by ORDER BY. The
      // always-true condition makes the statement valid until a filter replaces it.
      driver.SetSelectSQL("select * from v where\n/*FILTER*/ (1=1)\norder by id");
      table.Open();
    }
    ASSERT_EQ(table.RecordCount(), 4);
    // The name condition fits ids 1 and 2, the price condition ids 2 and 3, so only Berlin at
    // 12.25 meets both.
    g->SetColumnFilterText(*g->Columns().Items(1), "~Ber%");
    g->SetColumnFilterText(*g->Columns().Items(2), ">=10");
    g->ApplyFilter();
    ASSERT_TRUE(table.Active());
    EXPECT_EQ(table.RecordCount(), 1);
    EXPECT_EQ(table.FieldByName("id")->AsInteger(), 2);
    EXPECT_EQ(g->Columns().Items(1)->STFilter().ExpressionStr(), "~Ber%");
    g->ClearFilter();
    g->ApplyFilter();
    EXPECT_EQ(table.RecordCount(), 4);
    tableSource.SetDataSet(nullptr);
  }
}

// Local on a query: its rows are judged in memory, the statement stays as it was.
TEST_P(FilterRowServer, LocalFilterOnAQueryLeavesItsStatement) {
  if (!conn.Connected()) return;
  TDBGridOx* g = QueryGrid("SELECT id, name FROM c ORDER BY id");
  g->STFilter().SetLocal(true);
  g->SetColumnFilterText(*g->Columns().Items(1), "!~Ber%");
  EXPECT_EQ(QueryIds(), (std::vector<int>{1}));  // the null name is neither like nor not like
  EXPECT_EQ(q.SQL(), "SELECT id, name FROM c ORDER BY id");
}

INSTANTIATE_TEST_SUITE_P(Backends, FilterRowServer,
                         ::testing::Values(testing::TBackendKind::Sqlite, testing::TBackendKind::Postgres),
                         testing::BackendName);

TEST(FilterRowCommands, ItemsByFlags) {
  using C = TSTFilterCommandOx;
  struct TCase {
    // The flags stand in the same order as the arguments of STFilterCommandItemsOx. Sorting items
    // need both sort and button, and the apply command appears only when instant is off.
    bool sort, button, instant, all, notEmpty, empty;
    std::vector<C> expected;
  };
  const TCase cases[] = {
      {false, false, true, false, false, false, {C::sfcClearFilter, C::sfcCustom}},
      {false, false, false, false, false, false, {C::sfcClearFilter, C::sfcApplyFilter, C::sfcCustom}},
      {true, false, true, false, false, false, {C::sfcClearFilter, C::sfcCustom}},
      {true, true, true, false, false, false,
       {C::sfcSortAscending, C::sfcSortDescending, C::sfcSeparator, C::sfcClearFilter, C::sfcCustom}},
      {false, false, true, true, true, true, {C::sfcClearFilter, C::sfcCustom, C::sfcAll, C::sfcNotEmpty, C::sfcEmpty}},
      {true, true, false, true, false, true,
       {C::sfcSortAscending, C::sfcSortDescending, C::sfcSeparator, C::sfcClearFilter, C::sfcApplyFilter, C::sfcCustom,
        C::sfcAll, C::sfcEmpty}},
  };
  for (const TCase& c : cases) {
    std::vector<C> got;
    for (const auto& item : STFilterCommandItemsOx(c.sort, c.button, c.instant, c.all, c.notEmpty, c.empty))
      got.push_back(item.Command);
    EXPECT_EQ(got, c.expected);
  }
  const auto items = STFilterCommandItemsOx(true, true, false, true, true, true);
  EXPECT_EQ(items[0].Text, "(Order by ascending)");
  EXPECT_EQ(items[4].Text, "(Apply filter)");
  EXPECT_EQ(items.back().Text, "(Empty)");
}

// Every composed condition parses back into the operator and value the user chose.
TEST(FilterRowCustomDialog, RowsComposeConditionsThatParseBack) {
  struct TCase {
    CO Op;
    const char* Value;
    OT Type;
    const char* Text;
    const char* Parsed;  // operator text and first operand
  };
  const TCase cases[] = {
      {CO::scfEquals, "O'Brien", OT::botString, "='O''Brien'", "= O'Brien"},
      {CO::scfNotEqual, "a and b", OT::botString, "<>'a and b'", "<> a and b"},
      {CO::scfBeginsWith, "O'B", OT::botString, "~'O''B%'", "LIKE O'B%"},
      {CO::scfNotBeginWith, "x", OT::botString, "!~'x%'", "NOT LIKE x%"},
      {CO::scfEndsWith, "son", OT::botString, "~'%son'", "LIKE %son"},
      {CO::scfNotEndWith, "son", OT::botString, "!~'%son'", "NOT LIKE %son"},
      {CO::scfContains, "er", OT::botString, "~'%er%'", "LIKE %er%"},
      {CO::scfNotContain, "er", OT::botString, "!~'%er%'", "NOT LIKE %er%"},
      {CO::scfLike, "B_rn", OT::botString, "~'B_rn'", "LIKE B_rn"},
      {CO::scfNotLike, "B%", OT::botString, "!~'B%'", "NOT LIKE B%"},
      {CO::scfGreaterOrEqual, "10", OT::botNumber, ">=10", ">= 10"},
      {CO::scfLessThan, "2", OT::botNumber, "<2", "< 2"},
      {CO::scfInList, "O'Brien, Bern", OT::botString, "in('O''Brien', 'Bern')", "IN O'Brien"},
      {CO::scfNotInList, "1, 2", OT::botNumber, "!in('1', '2')", "NOT IN 1"},
      {CO::scfBlank, "", OT::botString, "=Null", "IS NULL "},
      {CO::scfNotBlank, "", OT::botNumber, "<>Null", "IS NOT NULL "},
  };
  for (const TCase& c : cases) {
    const String text = STCustomFilterRowTextOx({c.Op, c.Value}, c.Type);
    EXPECT_EQ(text, c.Text);
    TSTFilterParseOptionsOx o;
    o.ExpressionType = c.Type;
    const TSTFilterExpressionOx e = ParseSTFilterConditionOx(text, o);
    // An IN list parses into an array operand, of which only the first element is compared. The
    // null tests have no value, which is why their expected texts end in a space.
    const TVariant first = e.Operand1.IsArray() ? e.Operand1.ArrayItems()[0] : e.Operand1;
    EXPECT_EQ(String(STFilterOperatorText(e.Operator1)) + " " + first.AsString(), c.Parsed) << text;
  }
  const TSTCustomFilterRowOx second{CO::scfContains, "O'Brien"};
  const String both = STCustomFilterConditionOx({CO::scfEquals, "x"}, true, &second, OT::botString);
  EXPECT_EQ(both, "='x' OR ~'%O''Brien%'");
  TSTFilterParseOptionsOx o;
  EXPECT_EQ(ParseSTFilterConditionOx(both, o).Operand2.AsString(), "%O'Brien%");
  // The pattern operators only for texts.
  EXPECT_EQ(STCustomFilterOperatorsOx(OT::botString).size(), 18u);
  EXPECT_EQ(STCustomFilterOperatorsOx(OT::botNumber).size(), 10u);
  EXPECT_EQ(STCustomFilterOperatorTextOx(CO::scfGreaterThan), "is greate than");
}

}  // namespace
}  // namespace ox
