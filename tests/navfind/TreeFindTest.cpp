// Finding in a memory table in tree mode: every node, collapsed branches included, with the hit's
// ancestors expanded; or only the rows the tree shows. The find dialog offers the choice for such
// a table only.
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
    const Node nodes[] = {{1, 0, "Europe"}, {2, 1, "France"}, {3, 2, "Paris"}, {4, 0, "Asia"}, {5, 4, "Japan"},
                          {6, 5, "Tokyo"}};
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
  TLocateTextOutcomeOx Find(const String& text, Range range) {
    TLocateTextRequestOx rq;
    rq.Text = text;
    rq.Direction = TLocateTextDirectionOx::ltdDownOx;
    rq.Options = {LTO::ltoCaseInsensitiveOx, LTO::ltoAllFieldsOx};
    rq.TreeFindRange = range;
    return LocateText(*grid, rq);
  }
};

TEST_F(TreeFind, AllNodesOpensTheAncestorsOfTheHit) {
  ASSERT_EQ(table.RecordCount(), 2);  // the two roots show
  EXPECT_EQ(Find("tokyo", Range::lttrInExpandedNodesOx), TLocateTextOutcomeOx::ltrNotFoundOx);
  EXPECT_EQ(Name(), "Europe");
  EXPECT_EQ(Find("tokyo", Range::lttrInAllNodesOx), TLocateTextOutcomeOx::ltrFoundOx);
  EXPECT_EQ(Name(), "Tokyo");
  EXPECT_EQ(table.RecordCount(), 4);  // Asia and Japan opened
  // On from the hit, in tree order: Europe's branch comes before Asia's, so without a restart
  // nothing is found after Tokyo and the record stays.
  EXPECT_EQ(Find("paris", Range::lttrInAllNodesOx), TLocateTextOutcomeOx::ltrNotFoundOx);
  EXPECT_EQ(Name(), "Tokyo");
  table.First();
  EXPECT_EQ(Find("paris", Range::lttrInAllNodesOx), TLocateTextOutcomeOx::ltrFoundOx);
  EXPECT_EQ(Name(), "Paris");
}

TEST_F(TreeFind, TheDialogShowsTheTreeRangeForATreeOnly) {
  TDBGridOxFindDlg dlg;
  dlg.Execute(*grid, "Paris", false);
  EXPECT_TRUE(dlg.Model().TreeRangeShown());
  EXPECT_TRUE(dlg.dbcTreeFindRange()->Visible());
  EXPECT_EQ(dlg.dbcTreeFindRange()->Items(), (std::vector<String>{"In all nodes", "In expanded nodes"}));
  fake->Window(*dlg.cbFindIn()).UserChoose(static_cast<int>(dlg.cbFindIn()->Items().size()) - 1);  // <All>
  fake->Window(*dlg.bFind()).UserClick();
  EXPECT_EQ(Name(), "Paris");
  const int treeHeight = dlg.ClientHeight();
  table.TreeList().SetActive(false);
  dlg.Execute(*grid, "Paris", false);
  EXPECT_FALSE(dlg.Model().TreeRangeShown());
  EXPECT_FALSE(dlg.dbcTreeFindRange()->Visible());
  EXPECT_LT(dlg.ClientHeight(), treeHeight);
}

}  // namespace
}  // namespace ox
