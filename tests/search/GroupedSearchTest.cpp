// The search panel over a grouped grid: Find next and prev go in the order the rows show the
// records (group by group, not view order), a hit in a folded group opens it and its record's row
// becomes current, a search from a group row starts at that group, group rows are neither hits
// nor counted, and the search filter regroups what passes.
#include <gtest/gtest.h>

#include "SearchTestKit.h"
#include "orvex/dbgrid/DBGridOxGrouping.h"
#include "orvex/dbgrid/DBGridOxViewReader.h"
#include "orvex/dbgrid/DBGridSearchPanelOx.h"
#include "orvex/dbgrid/LocateTextOx.h"

namespace ox {
namespace {

using searchtest::SearchFixture;

// Grouped by A the rows show de (1 Bonn, 3 Berlin), fr (0 Paris, 2 Lyon), it (4 Rome); the view
// keeps the order of N.
const std::vector<searchtest::Row> kCities = {
    {"fr", "Paris"}, {"de", "Bonn"}, {"fr", "Lyon"}, {"de", "Berlin"}, {"it", "Rome"}};

class GroupedSearch : public SearchFixture {
 protected:
  TDBGridSearchPanelOx* sp = nullptr;
  void Open() {
    Bind(kCities);
    grid->DataGrouping().AddLevel(grid->Columns().Items(0));
    grid->DataGrouping().SetActive(true);
    win->Paint();
    ASSERT_TRUE(grid->Grouped());
    sp = &grid->SearchPanel();
    sp->SetEnabled(true);
  }
  TDBGridOxDataGroupsOx& G() { return grid->DataGrouping(); }
  int Rows() { return grid->DataRowCount(); }
  // The record the grid's current row shows, -1 on a group row.
  int CurrentRowRecord() {
    const int view = grid->ViewRowOf(grid->CurCell().Y - grid->TopDataOffset());
    if (view < 0) return -1;
    TInstantReadScopeOx scope(dynamic_cast<TCustomMemTableOx&>(*data), view);
    return N();
  }
  void RunTimers() {
    for (int i = 0; i < 10000 && sp->FoundCellsRunning(); ++i) fake->Advance(5);
  }
};

TEST_F(GroupedSearch, FindNextAndPrevFollowTheRowsAndOpenFoldedGroups) {
  Open();
  ASSERT_EQ(Rows(), 3);  // three folded groups
  grid->SetSearchPanelMode(true);
  sp->SetSearchingText("n");  // Bonn, Berlin, Lyon; not Paris, Rome
  // The first record in row order, not in the view's: Bonn, in the folded "de" group.
  EXPECT_EQ(N(), 1);
  EXPECT_EQ(Col(), "B");
  EXPECT_EQ(Rows(), 5);  // "de" opened
  EXPECT_EQ(CurrentRowRecord(), 1);
  const int next[] = {3, 2, 1};  // Berlin, then Lyon in "fr" (opened), then round to Bonn
  for (int n : next) {
    ASSERT_TRUE(sp->FindNext());
    EXPECT_EQ(N(), n);
    EXPECT_EQ(CurrentRowRecord(), n);
  }
  EXPECT_EQ(Rows(), 7);
  ASSERT_TRUE(sp->FindPrev());  // round backwards: the last hit in row order is Lyon
  EXPECT_EQ(N(), 2);
  EXPECT_EQ(CurrentRowRecord(), 2);
  EXPECT_TRUE(errors.empty());
}

TEST_F(GroupedSearch, ASearchFromAGroupRowStartsAtThatGroup) {
  Open();
  // The cursor is on Paris, hidden in folded "fr": the current row is that group's row.
  ASSERT_EQ(N(), 0);
  ASSERT_EQ(CurrentRowRecord(), -1);
  TLocateTextRequestOx rq;
  rq.Options = {TLocateTextOptionOx::ltoCaseInsensitiveOx, TLocateTextOptionOx::ltoAllFieldsOx};
  rq.Text = "o";
  // Upwards the records before the group: Berlin has no "o", Bonn has (the view's order would
  // find nothing before Paris).
  rq.Direction = TLocateTextDirectionOx::ltdUpOx;
  ASSERT_EQ(LocateText(*grid, rq), TLocateTextOutcomeOx::ltrFoundOx);
  EXPECT_EQ(N(), 1);
  EXPECT_EQ(CurrentRowRecord(), 1);
  // Downwards from the "fr" row: its first record is tested whole, so its A cell hits.
  grid->SetSelectedIndex(1);
  for (int row = 0; row < Rows(); ++row)
    if (G().Row(row).Node->Type() == TGroupDataTreeNodeTypeOx::dntDataGroupOx && G().Row(row).Node->Key() == TVariant("fr"))
      grid->SetCurCell(grid->CurCell().X, grid->TopDataOffset() + row);
  ASSERT_EQ(CurrentRowRecord(), -1);
  rq.Text = "fr";
  rq.Direction = TLocateTextDirectionOx::ltdDownOx;
  ASSERT_EQ(LocateText(*grid, rq), TLocateTextOutcomeOx::ltrFoundOx);
  EXPECT_EQ(N(), 0);
  EXPECT_EQ(Col(), "A");
  EXPECT_EQ(CurrentRowRecord(), 0);
  // A text only a group row shows is no hit: group rows are not records.
  rq.Text = "(2)";
  EXPECT_EQ(LocateText(*grid, rq), TLocateTextOutcomeOx::ltrNotFoundOx);
  EXPECT_EQ(N(), 0);
  EXPECT_TRUE(errors.empty());
}

TEST_F(GroupedSearch, TheCountSkipsGroupRowsAndTheFilterRegroups) {
  Open();
  sp->SetSearchingText("de");  // two records' A cells; the group row "A: de (2)" is not a cell
  RunTimers();
  EXPECT_EQ(sp->FoundCells(), 2);
  sp->SetSearchingText("o");
  sp->ApplySearchFilter();  // Bonn, Lyon, Rome pass: one record in each group
  EXPECT_EQ(G().Tree().RecordCount(), 3);
  EXPECT_EQ(G().GroupRowText(*G().Row(0).Node), "A: de (1)");
  win->Paint();
  sp->CancelSearchFilter();
  EXPECT_EQ(G().Tree().RecordCount(), 5);
  EXPECT_EQ(G().GroupRowText(*G().Row(0).Node), "A: de (2)");
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace ox
