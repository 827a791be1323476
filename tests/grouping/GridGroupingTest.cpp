// Focus: grouping in the data grid over a memory table: group rows and their texts, folding by
// the mouse (Ctrl for a whole level) and the keyboard, record rows reading the right records
// after edits that move them in the view, group footers (in their own rows and in the group row)
// and grand totals in the grid footer, and the rows following inserts and deletes.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>

#include "dbgrid/DBGridTestKit.h"
#include "orvex/dbgrid/ColumnOx.h"
#include "orvex/dbgrid/DBGridOxGrouping.h"
#include "orvex/platform/core/TextCompare.h"
#include "orvex/platform/gui/Application.h"
#include "orvex/platform/gui/Control.h"

namespace ox {
namespace {

using dbgridtest::DBGridFixture;
using VT = TGroupFooterValueTypeOx;

class GridGrouping : public DBGridFixture {
 protected:
  // Country, City, Amount; six records in three cities of two countries.
  void BindCities() {
    SetCollationLocale("en_US");
    grid->SetBounds(0, 0, kW, 390);  // room for every row of the fixture
    table.FieldDefs().Clear();
    table.FieldDefs().Add("Country", TFieldType::ftString, 10);
    table.FieldDefs().Add("City", TFieldType::ftString, 10);
    table.FieldDefs().Add("Amount", TFieldType::ftFloat);
    table.FieldDefs().Add("Notes", TFieldType::ftBlob);  // values that cannot be compared
    table.CreateDataSet();
    const char* rows[][2] = {{"fr", "Paris"}, {"de", "Bonn"}, {"fr", "Lyon"}, {"de", "Bonn"}, {"fr", "Paris"}, {"de", "Berlin"}};
    for (int i = 0; i < 6; ++i) {
      table.Append();
      table.FieldByName("Country")->SetAsString(rows[i][0]);
      table.FieldByName("City")->SetAsString(rows[i][1]);
      table.FieldByName("Amount")->SetAsFloat(i + 1);
      table.Post();
    }
    table.First();
    grid->SetDataSource(&source);
    Settle();
  }
  TDBGridOxDataGroupsOx& G() { return grid->DataGrouping(); }
  TColumnOx& Col(int i) { return *grid->Columns()[i]; }
  int Rows() { return grid->DataRowCount(); }
  std::vector<String> RowTexts(int dataRow) {
    auto c = win->Paint();
    std::vector<String> all;
    for (int col = 1; col <= 3; ++col)
      for (const String& t : TextsAt(*c, col, dataRow)) all.push_back(t);
    return all;
  }
  bool RowShows(int dataRow, const String& text) {
    for (const String& t : RowTexts(dataRow))
      if (t == text) return true;
    return false;
  }
  // The x of the expand sign band of a group row of tree level `level`.
  int SignX(int level) { return Cell(1, 0).Left + (level - 1) * TDBGridOxDataGroupsOx::kLevelIndent + 9; }
  int RowY(int dataRow) { return (Cell(1, dataRow).Top + Cell(1, dataRow).Bottom) / 2; }
};

TEST_F(GridGrouping, GroupRowsReplaceTheViewRowsAndFold) {
  BindCities();
  EXPECT_EQ(Rows(), 6);
  G().AddLevel(&Col(0));
  G().SetActive(true);
  Settle();
  ASSERT_TRUE(grid->Grouped());
  // Collapsed groups, sorted by key whatever the view order.
  ASSERT_EQ(Rows(), 2);
  EXPECT_TRUE(RowShows(0, "Country: de (3)"));
  EXPECT_TRUE(RowShows(1, "Country: fr (3)"));
  // A click on the sign opens the group; its records follow in the order they were added.
  win->Click(SignX(1), RowY(0));
  ASSERT_EQ(Rows(), 5);
  EXPECT_TRUE(RowShows(1, "Bonn"));
  EXPECT_TRUE(RowShows(3, "Berlin"));
  EXPECT_TRUE(RowShows(4, "Country: fr (3)"));
  // A click right of the band selects the group row and folds nothing.
  win->Click(Cell(2, 4).Left + 5, RowY(4));
  EXPECT_EQ(Rows(), 5);
  EXPECT_EQ(grid->CurCell().Y, grid->TopDataOffset() + 4);
  // + on the current group row opens it, - folds it again.
  win->KeyDown(VK_ADD);
  EXPECT_EQ(Rows(), 8);
  EXPECT_EQ(grid->CurCell().Y, grid->TopDataOffset() + 4);  // the group row stays current
  win->KeyDown(VK_SUBTRACT);
  EXPECT_EQ(Rows(), 5);
  // Ctrl+click on an open group folds its whole level; on a folded one it opens them all.
  win->Click(SignX(1), RowY(0), {TShiftStateItem::ssCtrl});
  EXPECT_EQ(Rows(), 2);
  win->Click(SignX(1), RowY(0), {TShiftStateItem::ssCtrl});
  EXPECT_EQ(Rows(), 8);
  // Without levels the grid shows the plain rows again.
  G().ClearLevels();
  Settle();
  EXPECT_FALSE(grid->Grouped());
  EXPECT_EQ(Rows(), 6);
}

TEST_F(GridGrouping, TwoLevelsIndentAndMovingToARecordMovesTheCursor) {
  BindCities();
  G().AddLevel(&Col(0));
  G().AddLevel(&Col(1));
  G().SetDefaultStateExpanded(true);
  G().SetActive(true);
  Settle();
  // de, Berlin, r6, Bonn, r2, r4, fr, Lyon, r3, Paris, r1, r5
  ASSERT_EQ(Rows(), 12);
  EXPECT_TRUE(RowShows(1, "City: Berlin (1)"));
  EXPECT_TRUE(RowShows(3, "City: Bonn (2)"));
  EXPECT_TRUE(RowShows(0, "Country: de (2)"));  // two cities
  // Record rows are indented by both levels: their first cell starts 36 pixels in.
  EXPECT_EQ(G().IndentWidth(), 36);
  G().SetShiftFolldataGroupRow(false);
  EXPECT_EQ(G().IndentWidth(), 18);
  G().SetShiftFolldataGroupRow(true);
  // The current record follows the row moved to; the row follows the cursor.
  win->Click(Cell(3, 5).Left + 5, RowY(5));
  EXPECT_DOUBLE_EQ(table.FieldByName("Amount")->AsFloat(), 4);
  win->KeyDown(VK_DOWN);  // onto the group row "fr": the cursor stays
  EXPECT_EQ(grid->CurCell().Y, grid->TopDataOffset() + 6);
  EXPECT_DOUBLE_EQ(table.FieldByName("Amount")->AsFloat(), 4);
  win->KeyDown(VK_DOWN);
  win->KeyDown(VK_DOWN);
  EXPECT_EQ(table.FieldByName("City")->AsString(), "Lyon");
  table.Locate("Amount", TVariant(1.0), {});
  Settle();
  EXPECT_EQ(grid->CurCell().Y, grid->TopDataOffset() + 10);
}

TEST_F(GridGrouping, EditsDeletesAndInsertsKeepTheRowsOnTheirRecords) {
  BindCities();
  table.SetSortOrder("Country,City");  // key edits now move records in the view
  G().AddLevel(&Col(0));
  G().AddLevel(&Col(1));
  G().SetDefaultStateExpanded(true);
  G().Footers().push_back({{{&Col(2), VT::gfvSumOx, {}, {}, {}}}, true, false, clDefault});
  G().FooterStructureChanged();
  G().SetActive(true);
  Settle();
  // The grand total is in the grid footer, above no column footers.
  EXPECT_EQ(grid->FullFooterRowCount(), 1);
  auto c = win->Paint();
  const TRect total = grid->CellRect(3, grid->VertAxis().CelCount());
  EXPECT_EQ(c->TextsIn(total), (std::vector<String>{"21"}));

  // Berlin's only record goes to Paris: Berlin disappears, de keeps Bonn, sums follow.
  ASSERT_TRUE(table.Locate("City", TVariant("Berlin"), {}));
  table.Edit();
  table.FieldByName("Country")->SetAsString("fr");
  table.FieldByName("City")->SetAsString("Paris");
  table.Post();
  Settle();
  const TGroupDataTreeOx& tree = G().Tree();
  EXPECT_EQ(tree.FindGroup({TVariant("de"), TVariant("Berlin")}), nullptr);
  const TGroupNodeOx* paris = tree.FindGroup({TVariant("fr"), TVariant("Paris")});
  ASSERT_NE(paris, nullptr);
  EXPECT_EQ(paris->RecordCount(), 3);
  EXPECT_DOUBLE_EQ(tree.FooterValue(*paris, {VT::gfvSumOx, 0, {}}).AsDouble(), 12);
  // Every record row still reads its own record: the amounts under Paris are 1, 5, 6.
  const int parisRow = tree.RowOf(*paris);
  EXPECT_TRUE(RowShows(parisRow + 1, "1"));
  EXPECT_TRUE(RowShows(parisRow + 2, "5"));
  EXPECT_TRUE(RowShows(parisRow + 3, "6"));
  // Its footer row sums them.
  EXPECT_TRUE(RowShows(parisRow + 4, "12"));

  // Deleting the last record of Lyon removes Lyon.
  ASSERT_TRUE(table.Locate("City", TVariant("Lyon"), {}));
  table.Delete();
  Settle();
  EXPECT_EQ(tree.FindGroup({TVariant("fr"), TVariant("Lyon")}), nullptr);
  EXPECT_EQ(tree.RecordCount(), 5);

  // A new record shows while it is inserted and lands in its group when posted.
  table.Append();
  table.FieldByName("Country")->SetAsString("it");
  table.FieldByName("City")->SetAsString("Roma");
  table.FieldByName("Amount")->SetAsFloat(100);
  table.Post();
  Settle();
  const TGroupNodeOx* roma = tree.FindGroup({TVariant("it"), TVariant("Roma")});
  ASSERT_NE(roma, nullptr);
  EXPECT_EQ(roma->RecordCount(), 1);
  EXPECT_EQ(tree.RecordCount(), 6);
  EXPECT_DOUBLE_EQ(tree.FooterValue(tree.Root(), {VT::gfvSumOx, 0, {}}).AsDouble(), 118);
  c = win->Paint();
  EXPECT_EQ(c->TextsIn(total), (std::vector<String>{"118"}));
}

TEST_F(GridGrouping, FooterInTheGroupRowTakesNoRowOfItsOwn) {
  BindCities();
  G().AddLevel(&Col(0)).SetFooterInGroupRow(true);
  G().SetDefaultStateExpanded(true);
  TDBGridOxGroupFooterOx footer;
  footer.Items.push_back({&Col(2), VT::gfvSumOx, {}, {}, {}});
  footer.ShowFunctionName = true;
  G().Footers().push_back(footer);
  G().SetActive(true);
  Settle();
  ASSERT_EQ(Rows(), 8);  // de + 3, fr + 3: no footer rows
  EXPECT_TRUE(RowShows(0, "Sum = 12"));
  EXPECT_TRUE(RowShows(4, "Sum = 9"));
  // The hooks of the key's text and of a footer's text.
  G().Level(0).OnGetKeyValueAsText = [](TDBGridOxDataGroupLevelOx&, const TVariant& key, String& text) {
    text = key.AsString() == "de" ? "Germany" : "France";
  };
  G().OnDataGroupFooterToDisplayText = [](TCustomDBGridOx*, const TDBGridOxGroupFooterItemOx&, const TGroupNodeOx&,
                                          const TVariant& value, String& text) { text = "<" + value.AsString() + ">"; };
  G().StructureChanged();
  Settle();
  EXPECT_TRUE(RowShows(0, "Country: Germany (3)"));
  EXPECT_TRUE(RowShows(0, "<12>"));
}

TEST_F(GridGrouping, AppendingOnAGroupRowGivesTheNewRecordTheGroupsKeys) {
  BindCities();
  G().AddLevel(&Col(0));
  G().AddLevel(&Col(1));
  G().SetDefaultStateExpanded(true);
  G().SetActive(true);
  Settle();
  const TGroupDataTreeOx& tree = G().Tree();
  // Paris ends at view row 4 of 6 (Next and Insert); Berlin at the last row (Append).
  for (const char* city : {"Paris", "Berlin"}) {
    SCOPED_TRACE(city);
    const String country = String(city) == "Paris" ? "fr" : "de";
    const std::vector<TVariant> path = {TVariant(country), TVariant(city)};
    const std::int64_t before = tree.FindGroup(path)->RecordCount();
    G().SetCurrentDataRow(tree.RowOf(*tree.FindGroup(path)));
    grid->DataAppend();
    ASSERT_EQ(table.State(), TDataSetState::dsInsert);
    EXPECT_EQ(table.FieldByName("Country")->AsString(), country);
    EXPECT_EQ(table.FieldByName("City")->AsString(), city);
    // The new record shows inside its group while it is inserted, and is the current row.
    EXPECT_EQ(tree.FindGroup(path)->RecordCount(), before + 1);
    EXPECT_EQ(grid->CurCell().Y - grid->TopDataOffset(), tree.RowOf(*tree.LastChild(*tree.FindGroup(path))));
    table.FieldByName("Amount")->SetAsFloat(50);
    table.Post();
    Settle();
    EXPECT_EQ(tree.FindGroup(path)->RecordCount(), before + 1);
    EXPECT_EQ(tree.RecordCount(), String(city) == "Paris" ? 7 : 8);
  }
  // Cancelling an append leaves the groups as they were.
  G().SetCurrentDataRow(tree.RowOf(*tree.FindGroup({TVariant("de"), TVariant("Bonn")})));
  grid->DataAppend();
  table.Cancel();
  Settle();
  EXPECT_EQ(tree.FindGroup({TVariant("de"), TVariant("Bonn")})->RecordCount(), 2);
  EXPECT_EQ(tree.RecordCount(), 8);
}

TEST_F(GridGrouping, ADerivedKeyIsNeverWrittenBack) {
  BindCities();
  // Cities grouped by their initial: "B" holds Bonn and Berlin.
  G().AddLevel(&Col(1)).OnGetKeyValue = [](TDBGridOxDataGroupLevelOx&, TVariant& key) {
    key = key.IsNull() ? key : TVariant(key.AsString().substr(0, 1));
  };
  G().SetActive(true);
  Settle();
  const TGroupNodeOx* b = G().Tree().FindGroup({TVariant("B")});
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->RecordCount(), 3);
  G().SetCurrentDataRow(G().Tree().RowOf(*b));
  grid->DataAppend();
  ASSERT_EQ(table.State(), TDataSetState::dsInsert);
  EXPECT_TRUE(table.FieldByName("City")->IsNull());  // not "B"
  EXPECT_EQ(b->RecordCount(), 4);                      // shown in the group meanwhile
  table.FieldByName("City")->SetAsString("Lille");
  table.Post();
  Settle();
  EXPECT_EQ(G().Tree().FindGroup({TVariant("B")})->RecordCount(), 3);
  EXPECT_EQ(G().Tree().FindGroup({TVariant("L")})->RecordCount(), 2);
}

TEST_F(GridGrouping, WholeViewChangesRebuildTheGroups) {
  BindCities();
  G().AddLevel(&Col(0));
  G().SetActive(true);
  Settle();
  ASSERT_EQ(Rows(), 2);
  table.SetFilter("Country = 'fr'");
  table.SetFiltered(true);
  Settle();
  EXPECT_EQ(Rows(), 1);
  EXPECT_TRUE(RowShows(0, "Country: fr (3)"));
  table.SetFiltered(false);
  Settle();
  EXPECT_EQ(Rows(), 2);
  // A title sort regroups nothing but orders the records inside their groups.
  G().Level(0).ExpandNodes();
  table.SetSortOrder("Amount DESC");
  Settle();
  EXPECT_EQ(Rows(), 8);
  EXPECT_TRUE(RowShows(1, "6"));
  table.Close();
  Settle();
  EXPECT_FALSE(grid->Grouped());
  table.Open();
  Settle();
  EXPECT_TRUE(grid->Grouped());
  EXPECT_EQ(G().Tree().RecordCount(), 6);
}

// The grid's tree against a recount of the table after random inserts, key edits, value edits
// and deletes made through the dataset on 3,000 records sorted by the group keys, so that key
// edits move records in the view and the view's row lists split and shrink.
TEST_F(GridGrouping, RandomDatasetEditsMatchARecount) {
  SetCollationLocale("en_US");
  table.FieldDefs().Clear();
  table.FieldDefs().Add("Country", TFieldType::ftString, 10);
  table.FieldDefs().Add("City", TFieldType::ftInteger);
  table.FieldDefs().Add("Amount", TFieldType::ftFloat);
  table.CreateDataSet();
  std::mt19937 rng(99);
  const char* countries[] = {"at", "be", "ch", "dk", "ee"};
  auto fill = [&] {
    table.FieldByName("Country")->SetAsString(countries[rng() % 5]);
    if (rng() % 9 == 0)
      table.FieldByName("City")->Clear();
    else
      table.FieldByName("City")->SetAsInteger(static_cast<int>(rng() % 7));
    table.FieldByName("Amount")->SetAsFloat(static_cast<double>(rng() % 10000) / 100);
  };
  for (int i = 0; i < 3000; ++i) {
    table.Append();
    fill();
    table.Post();
  }
  table.SetSortOrder("Country,City");
  grid->SetDataSource(&source);
  G().AddLevel(&Col(0));
  G().AddLevel(&Col(1));
  G().Footers().push_back({{{&Col(2), VT::gfvSumOx, {}, {}, {}}}, true, false, clDefault});
  G().SetActive(true);
  Settle();
  const TGroupFooterItemDefOx sum{VT::gfvSumOx, 0, {}};
  for (int step = 1; step <= 300; ++step) {
    const int op = static_cast<int>(rng() % 4);
    if (op == 0 || table.RecordCount() == 0) {
      table.Append();
      fill();
      table.Post();
    } else {
      table.SetRecNo(1 + static_cast<int>(rng() % static_cast<unsigned>(table.RecordCount())));
      if (op == 3) {
        table.Delete();
      } else {
        table.Edit();
        if (op == 1)
          table.FieldByName(rng() % 2 ? "Country" : "City")->SetAsString(std::to_string(rng() % 5));
        else
          table.FieldByName("Amount")->SetAsFloat(static_cast<double>(rng() % 10000) / 100);
        table.Post();
      }
    }
    if (step % 30 != 0) continue;
    Settle();
    // The recount: every record of the table by its keys.
    std::map<std::pair<String, std::optional<int>>, std::pair<int, double>> recount;
    table.DisableControls();
    for (table.First(); !table.Eof(); table.Next()) {
      TField* city = table.FieldByName("City");
      auto& g = recount[{table.FieldByName("Country")->AsString(),
                         city->IsNull() ? std::nullopt : std::optional<int>(city->AsInteger())}];
      ++g.first;
      g.second += table.FieldByName("Amount")->AsFloat();
    }
    table.EnableControls();
    const TGroupDataTreeOx& tree = G().Tree();
    ASSERT_EQ(tree.RecordCount(), table.RecordCount()) << "step " << step;
    std::size_t groups = 0;
    tree.ForEachChild(tree.Root(), [&](TGroupNodeOx& c) { groups += static_cast<std::size_t>(c.DataCount()); });
    ASSERT_EQ(groups, recount.size()) << "step " << step;
    for (const auto& [key, value] : recount) {
      const TVariant city = key.second ? TVariant(*key.second) : TVariant::Null();
      const TGroupNodeOx* g = tree.FindGroup({TVariant(key.first), city});
      ASSERT_NE(g, nullptr) << "step " << step << " " << key.first;
      ASSERT_EQ(g->RecordCount(), value.first) << "step " << step;
      ASSERT_NEAR(tree.FooterValue(*g, sum).AsDouble(), value.second, 1e-6) << "step " << step;
    }
  }
}

TEST_F(GridGrouping, ALevelWhoseColumnGoesIsLeftWithoutOne) {
  BindCities();
  G().AddLevel(&Col(0));
  G().AddLevel(&Col(1));
  G().Footers().push_back({{{&Col(2), VT::gfvSumOx, {}, {}, {}}}, true, false, clDefault});
  G().SetActive(true);
  Settle();
  ASSERT_EQ(Rows(), 2);
  grid->Columns().Delete(0);  // Country
  Settle();
  EXPECT_EQ(G().Level(0).Column(), nullptr);
  EXPECT_EQ(G().ActiveLevels().size(), 1u);
  EXPECT_EQ(G().Tree().LevelCount(), 1);
  EXPECT_EQ(Rows(), 4);  // Berlin, Bonn, Lyon, Paris: grouped by the city alone
  EXPECT_TRUE(RowShows(0, "City: Berlin (1)"));
  grid->Columns().Delete(0);  // City: no level has a column, the rows are plain again
  Settle();
  EXPECT_FALSE(grid->Grouped());
  EXPECT_EQ(Rows(), 6);
}

TEST_F(GridGrouping, ASortByTitlesOrdersTheViewByTheGroupKeysFirst) {
  BindCities();
  grid->SetOptionsOx(grid->OptionsOx() + TDBGridOxOption::dghAutoSortMarking);
  grid->SetSortLocal(true);
  G().AddLevel(&Col(0)).SetSortOrder(TSortOrderOx::soDescOx);
  G().SetDefaultStateExpanded(true);
  G().SetActive(true);
  Settle();
  Col(2).Title().SetSortMarker(TSortMarkerOx::smDownOx);
  grid->ApplySorting();
  Settle();
  EXPECT_EQ(table.SortOrder(), "Country DESC,Amount DESC");
  // The view reads fr 5, 3, 1, then de 6, 4, 2: the rows of the grid, record for record.
  std::vector<double> view;
  for (table.First(); !table.Eof(); table.Next()) view.push_back(table.FieldByName("Amount")->AsFloat());
  EXPECT_EQ(view, (std::vector<double>{5, 3, 1, 6, 4, 2}));
  EXPECT_TRUE(RowShows(0, "Country: fr (3)"));
  EXPECT_TRUE(RowShows(1, "5"));
  EXPECT_TRUE(RowShows(5, "6"));
}

TEST_F(GridGrouping, PanelGeometryFollowsTheFontMetrics) {
  BindCities();
  G().SetGroupPanelVisible(true);
  Settle();
  // Fake metrics: "o" is 7 wide, a line 13 high; gap = 7 * 2 / 3 = 4, interline 4.
  EXPECT_EQ(G().PanelHeight(), 4 + 13 + 4 + 8);
  EXPECT_EQ(grid->OutBoundaryData().TopIndent(), 29);
  auto c = win->Paint();
  const String prompt = "Drag a column header here to group by that column";
  EXPECT_EQ(c->TextsIn({0, 0, kW, 29}), (std::vector<String>{prompt}));
  // The titles moved down under the panel.
  EXPECT_EQ(grid->CellRect(1, 0).Top, 29);

  G().AddLevel(&Col(0));
  G().AddLevel(&Col(1));
  Settle();
  const auto boxes = G().PanelBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  const int boxH = std::min(grid->TitleRowHeight(), 13 + 7) + 2;
  const int width0 = 7 * 7 + 4 + 23;  // "Country"
  EXPECT_EQ(boxes[0], (TRect{7, 4, 7 + width0, 4 + boxH}));
  EXPECT_EQ(boxes[1].Left, boxes[0].Right + 4);
  EXPECT_EQ(boxes[1].Top, 4 + boxH / 2);
  EXPECT_EQ(boxes[1].Width(), 4 * 7 + 4 + 23);  // "City"
  EXPECT_EQ(G().PanelHeight(), boxes[1].Bottom + 5);
  c = win->Paint();
  EXPECT_EQ(c->TextsIn(boxes[0]), (std::vector<String>{"Country"}));
}

TEST_F(GridGrouping, TitlesDraggedToThePanelBecomeLevelsAndGoBack) {
  BindCities();
  G().SetGroupPanelVisible(true);
  G().SetActive(true);
  int changes = 0;
  G().OnActiveGroupingStructChanged = [&](TCustomDBGridOx*) { ++changes; };
  Settle();
  auto titleCenter = [&](int column) {
    const TRect r = grid->CellRect(grid->ColOfColumn(&Col(column)), 0);
    return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  };
  // City's title onto the empty panel: a level, City hidden, one notice.
  TPoint from = titleCenter(1);
  win->MouseDown(from.X, from.Y);
  win->MouseMove(20, 10);
  win->MouseUp(20, 10);
  ASSERT_EQ(G().LevelCount(), 1);
  EXPECT_EQ(G().Level(0).Column(), &Col(1));
  EXPECT_FALSE(Col(1).Visible());
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(grid->Grouped());
  // Country's title dropped left of the City box goes first.
  from = titleCenter(0);
  win->MouseDown(from.X, from.Y);
  win->MouseUp(2, 10);
  ASSERT_EQ(G().LevelCount(), 2);
  EXPECT_EQ(G().Level(0).Column(), &Col(0));
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(G().Tree().Root().DataCount(), 2);  // de, fr
  // A click on a box turns its level's order round.
  const auto boxes = G().PanelBoxes();
  const int top = G().PanelTop();
  win->Click(boxes[0].Left + 5, top + boxes[0].Top + 5);
  EXPECT_EQ(G().Level(0).SortOrder(), TSortOrderOx::soDescOx);
  EXPECT_EQ(G().Tree().FirstChild(G().Tree().Root())->Key().AsString(), "fr");
  // The City box dragged off the panel gives the column back.
  const int before = changes;
  win->MouseDown(boxes[1].Left + 5, top + boxes[1].Top + 5);
  win->MouseMove(boxes[1].Left + 5, 150);
  win->MouseUp(boxes[1].Left + 5, 150);
  ASSERT_EQ(G().LevelCount(), 1);
  EXPECT_TRUE(Col(1).Visible());
  EXPECT_EQ(changes, before + 1);

  // A title whose values cannot be compared is refused with the message; nothing changes.
  EXPECT_THROW(
      {
        try {
          G().DropColumn(Col(3), 0);
        } catch (const Exception& e) {
          EXPECT_STREQ(e.what(), "Grouping by this column is not possible");
          throw;
        }
      },
      Exception);
  std::vector<String> errors;
  Application().OnException = [&](TObject*, const std::exception& e) { errors.push_back(e.what()); };
  from = titleCenter(3);
  win->MouseDown(from.X, from.Y);
  win->MouseUp(20, 10);
  Application().OnException = nullptr;
  EXPECT_EQ(errors, (std::vector<String>{"Grouping by this column is not possible"}));
  EXPECT_EQ(G().LevelCount(), 1);
  EXPECT_TRUE(Col(3).Visible());
}

}  // namespace
}  // namespace ox
