// Finding in a memory table in tree mode: every node, collapsed branches included, with the hit's
// ancestors expanded; only the rows the tree shows; the current node's siblings; or the current
// node's subtree. The find dialog offers the choice for such a table only.
#include <gtest/gtest.h>

#include <optional>

#include "kit/FakePlatform.h"
#include "orvex/data/MemTableOx.h"
#include "orvex/dbgrid/DBGridOx.h"
#include "orvex/dbgrid/FindDialogOx.h"
#include "orvex/dbgrid/LocateTextOx.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/gui/StdCtrls.h"

namespace ox {
namespace {

using LTO = TLocateTextOptionOx;
using Range = TLocateTreeFindRangeOx;

class TreeFind : public ::testing::Test {
 protected:
  testkit::FakePlatformScope fake;
  std::optional<TForm> form;
  TDBGridOx* grid = nullptr;
  TMemTableOx table;
  TDataSource source;

  void SetUp() override {
    form.emplace();
    form->SetBounds(0, 0, 600, 400);
    grid = new TDBGridOx(&*form);
    grid->SetParent(&*form);
    grid->SetBounds(0, 0, 400, 200);
    form->Show();
    table.FieldDefs().Add("ID", TFieldType::ftInteger);
    table.FieldDefs().Add("PARENT", TFieldType::ftInteger);
    table.FieldDefs().Add("NAME", TFieldType::ftString, 20);
    table.CreateDataSet();
    struct Node {
      int id, parent;
      const char* name;
    };
    // Europe > (France > Paris, Spain > Madrid); Asia > Japan > Tokyo; Africa.
    const Node nodes[] = {{1, 0, "Europe"}, {2, 1, "France"}, {3, 2, "Paris"}, {4, 0, "Asia"},  {5, 4, "Japan"},
                          {6, 5, "Tokyo"},  {7, 1, "Spain"},  {8, 7, "Madrid"}, {9, 0, "Africa"}};
    for (const Node& n : nodes)
      table.AppendRecord({TVariant(n.id), n.parent ? TVariant(n.parent) : TVariant::Null(), TVariant(n.name)});
    table.TreeList().SetKeyFieldName("ID");
    table.TreeList().SetRefParentFieldName("PARENT");
    table.TreeList().SetDefaultNodeExpanded(false);
    table.TreeList().SetActive(true);
    table.First();
    source.SetDataSet(&table);
    grid->SetDataSource(&source);
    fake->Window(*grid).Paint();
  }
  void TearDown() override {
    form.reset();
    source.SetDataSet(nullptr);
  }
  String Name() { return table.FieldByName("NAME")->AsString(); }
  TLocateTextOutcomeOx Find(const String& text, Range range,
                            TLocateTextDirectionOx direction = TLocateTextDirectionOx::ltdDownOx) {
    TLocateTextRequestOx rq;
    rq.Text = text;
    rq.Direction = direction;
    rq.Options = {LTO::ltoCaseInsensitiveOx, LTO::ltoAllFieldsOx};
    rq.TreeFindRange = range;
    return LocateText(*grid, rq);
  }
};

TEST_F(TreeFind, AllNodesOpensTheAncestorsOfTheHit) {
  ASSERT_EQ(table.RecordCount(), 3);  // the roots show
  EXPECT_EQ(Find("tokyo", Range::lttrInExpandedNodesOx), TLocateTextOutcomeOx::ltrNotFoundOx);
  EXPECT_EQ(Name(), "Europe");
  EXPECT_EQ(Find("tokyo", Range::lttrInAllNodesOx), TLocateTextOutcomeOx::ltrFoundOx);
  EXPECT_EQ(Name(), "Tokyo");
  EXPECT_EQ(table.RecordCount(), 5);  // Asia and Japan opened
  // On from the hit, in tree order: Europe's branch comes before Asia's, so without a restart
  // nothing is found after Tokyo and the record stays.
  EXPECT_EQ(Find("paris", Range::lttrInAllNodesOx), TLocateTextOutcomeOx::ltrNotFoundOx);
  EXPECT_EQ(Name(), "Tokyo");
  table.First();
  EXPECT_EQ(Find("paris", Range::lttrInAllNodesOx), TLocateTextOutcomeOx::ltrFoundOx);
  EXPECT_EQ(Name(), "Paris");
}

// The current level is the current node's siblings (itself among them), not their children; the
// current node is itself and its subtree, collapsed branches included.
TEST_F(TreeFind, CurrentLevelAndCurrentNodeKeepToTheirPartOfTheTree) {
  using D = TLocateTextDirectionOx;
  using O = TLocateTextOutcomeOx;
  struct Case {
    const char* start;
    const char* text;
    Range range;
    D direction;
    O outcome;
    const char* after;
  };
  const Case cases[] = {
      {"France", "spain", Range::lttrInCurrentLevelOx, D::ltdDownOx, O::ltrFoundOx, "Spain"},
      {"France", "paris", Range::lttrInCurrentLevelOx, D::ltdDownOx, O::ltrNotFoundOx, "France"},
      {"France", "asia", Range::lttrInCurrentLevelOx, D::ltdDownOx, O::ltrNotFoundOx, "France"},
      {"Spain", "france", Range::lttrInCurrentLevelOx, D::ltdDownOx, O::ltrNotFoundOx, "Spain"},
      {"Spain", "france", Range::lttrInCurrentLevelOx, D::ltdUpOx, O::ltrFoundOx, "France"},
      {"Spain", "france", Range::lttrInCurrentLevelOx, D::ltdAllOx, O::ltrFoundOx, "France"},
      {"Europe", "africa", Range::lttrInCurrentLevelOx, D::ltdDownOx, O::ltrFoundOx, "Africa"},
      {"Europe", "tokyo", Range::lttrInCurrentLevelOx, D::ltdDownOx, O::ltrNotFoundOx, "Europe"},
      {"Europe", "madrid", Range::lttrInCurrentNodeOx, D::ltdDownOx, O::ltrFoundOx, "Madrid"},
      {"Europe", "tokyo", Range::lttrInCurrentNodeOx, D::ltdDownOx, O::ltrNotFoundOx, "Europe"},
      {"France", "madrid", Range::lttrInCurrentNodeOx, D::ltdDownOx, O::ltrNotFoundOx, "France"},
      {"Asia", "africa", Range::lttrInCurrentNodeOx, D::ltdDownOx, O::ltrNotFoundOx, "Asia"},
      {"Asia", "asia", Range::lttrInCurrentNodeOx, D::ltdAllOx, O::ltrFoundOx, "Asia"},
      {"Madrid", "spain", Range::lttrInCurrentNodeOx, D::ltdUpOx, O::ltrNotFoundOx, "Madrid"},
      {"Madrid", "spain", Range::lttrInAllNodesOx, D::ltdUpOx, O::ltrFoundOx, "Spain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(String(c.start) + " / " + c.text + " / " + std::to_string(static_cast<int>(c.range)) + " / " +
                 std::to_string(static_cast<int>(c.direction)));
    table.TreeList().FullCollapse();
    ASSERT_TRUE(table.TreeList().Locate("NAME", TVariant(c.start), {}));
    grid->SetSelectedIndex(0);
    EXPECT_EQ(Find(c.text, c.range, c.direction), c.outcome);
    EXPECT_EQ(Name(), c.after);
  }
  // A hit in a collapsed branch of the subtree opens the branch.
  table.TreeList().FullCollapse();
  ASSERT_TRUE(table.TreeList().Locate("NAME", TVariant("Europe"), {}));
  const int rows = table.RecordCount();
  ASSERT_EQ(Find("paris", Range::lttrInCurrentNodeOx), TLocateTextOutcomeOx::ltrFoundOx);
  EXPECT_EQ(table.RecordCount(), rows + 3);  // France and Spain, then Paris
}

TEST_F(TreeFind, TheDialogShowsTheTreeRangeForATreeOnly) {
  TDBGridOxFindDlg dlg;
  dlg.Execute(*grid, "Paris", false);
  EXPECT_TRUE(dlg.Model().TreeRangeShown());
  EXPECT_TRUE(dlg.dbcTreeFindRange()->Visible());
  EXPECT_EQ(dlg.dbcTreeFindRange()->Items(),
            (std::vector<String>{"In all nodes", "In expanded nodes", "In current level", "In current node"}));
  fake->Window(*dlg.cbFindIn()).UserChoose(static_cast<int>(dlg.cbFindIn()->Items().size()) - 1);  // <All>
  fake->Window(*dlg.bFind()).UserClick();
  EXPECT_EQ(Name(), "Paris");
  // The range the combo shows is the one searched: Madrid lies outside Europe's first branch.
  ASSERT_TRUE(table.TreeList().Locate("NAME", TVariant("France"), {}));
  fake->Window(*dlg.dbcTreeFindRange()).UserChoose(3);
  fake->Window(*dlg.cbText()).UserEdit("Madrid");
  fake->Window(*dlg.bFind()).UserClick();
  EXPECT_EQ(Name(), "France");
  fake->Window(*dlg.dbcTreeFindRange()).UserChoose(0);
  fake->Window(*dlg.bFind()).UserClick();
  EXPECT_EQ(Name(), "Madrid");
  const int treeHeight = dlg.ClientHeight();
  table.TreeList().SetActive(false);
  dlg.Execute(*grid, "Paris", false);
  EXPECT_FALSE(dlg.Model().TreeRangeShown());
  EXPECT_FALSE(dlg.dbcTreeFindRange()->Visible());
  EXPECT_LT(dlg.ClientHeight(), treeHeight);
}

}  // namespace
}  // namespace ox
