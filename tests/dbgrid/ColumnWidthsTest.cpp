// Width fitting of the column collection (auto-fit, scaling, optimal widths over the records)
// and the multi-level title tree built from "|" captions.
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

#include "orvex/data/MemTableOx.h"
#include "orvex/dbgrid/ColumnMultiTitleOx.h"
#include "dbgrid/ColumnTestOwner.h"
#include "orvex/platform/db/Field.h"

namespace ox {
namespace {

using testing::FakeColumnsOwner;

// ---- auto-fit ----

struct FitColumn {
  // Only the starting width has to be given. A limit of 0 stands for no limit, so {100, 0, 60} is
  // a column that starts at 100, has no minimum and may not grow past 60.
  int init;
  int minWidth = 0;
  int maxWidth = 0;
  bool autoFit = true;
};

// Builds the columns afresh, fits them once and returns the widths in column order. The columns
// stay in the grid afterwards, so a test can change the parameters or a width and fit the same
// columns again.
std::vector<int> Fit(FakeColumnsOwner& grid, const std::vector<FitColumn>& cols, TAutoFitParamsOx params) {
  grid.columns.Clear();
  for (const FitColumn& f : cols) {
    TDBGridColumnOx* c = grid.columns.Add();
    c->SetWidth(f.init);
    c->SetMinWidth(f.minWidth);
    c->SetMaxWidth(f.maxWidth);
    c->SetAutoFitColWidth(f.autoFit);
  }
  grid.columns.AutoFitColWidths(params);
  std::vector<int> widths;
  for (int i = 0; i < grid.columns.Count(); ++i) widths.push_back(grid.columns[i]->Width());
  return widths;
}

// Adds in 64 bits, so large widths cannot overflow and the result compares directly with the
// 64-bit space computed in the random test.
std::int64_t Sum(const std::vector<int>& v) {
  std::int64_t s = 0;
  for (int w : v) s += w;
  return s;
}

TEST(ColumnAutoFit, MaxWidthClampsInAFirstPassAndTheRestIsSharedInASecond) {
  FakeColumnsOwner grid;
  TAutoFitParamsOx p;
  p.ClientWidth = 400;
  std::vector<int> w = Fit(grid, {{100}, {100, 0, 60}, {200}}, p);
  // The three column lines take a pixel each, which leaves 397. An even share would give this
  // column 397 * 100 / 400 = 99, so its limit of 60 applies and 337 remains for the other two.
  EXPECT_EQ(w[1], 60);
  // 337 shared 1:2 is 112.3 and 224.7; the pixel lost to rounding goes to one of them.
  EXPECT_EQ(Sum(w), 397);
  EXPECT_GE(w[0], 112);
  EXPECT_LE(w[0], 113);
  EXPECT_GE(w[2], 224);
  EXPECT_LE(w[2], 225);

  // Without the limit: one pass, filled exactly.
  w = Fit(grid, {{100}, {100}, {200}}, p);
  EXPECT_EQ(Sum(w), 397);
  // 397 * 100 / 400 is 99.25, cut to 99. The exact sum above shows that the pixels lost by cutting
  // are handed to other columns.
  EXPECT_EQ(w[0], 99);
  // Fitting again starts from the widths remembered the first time, so it is stable.
  grid.columns.AutoFitColWidths(p);
  EXPECT_EQ(grid.columns[0]->Width(), 99);
  p.ClientWidth = 800;
  grid.columns.AutoFitColWidths(p);
  // 797 * 100 / 400 gives 199. Had the fit started from the current 99 of 397, the result would be
  // 198, so this number tells remembered widths from current ones.
  EXPECT_EQ(grid.columns[0]->Width(), 199);
  // Setting a width by hand makes it the new start of fitting.
  grid.columns[0]->SetWidth(300);
  grid.columns.AutoFitColWidths(p);
  // The starting widths are now 300, 100 and 200, so the base is 600 and the share is 797 * 300 /
  // 600 = 398 after cutting.
  EXPECT_EQ(grid.columns[0]->Width(), (800 - 3) * 300 / 600);
}

// Each row takes something different away from the client width before the rest is shared in
// proportion to the starting widths.
TEST(ColumnAutoFit, AvailableWidthTable) {
  struct Case {
    const char* name;
    std::vector<FitColumn> cols;
    TAutoFitParamsOx params;
    std::vector<int> expected;
  };
  auto params = [](int client, int minFit, int indicator, bool lines, int extra) {
    TAutoFitParamsOx p;
    p.ClientWidth = client;
    p.MinAutoFitWidth = minFit;
    p.IndicatorWidth = indicator;
    p.ColLines = lines;
    p.FirstColExtraWidth = extra;
    return p;
  };
  // Worked through: the indicator row leaves 215 - 12 - 1 - 2 = 200, the indicator having a line
  // of its own. The fixed column leaves 270 - 70 = 200. A minimum fit width of 200 replaces a
  // client width of 50. A MinWidth of 50 is taken first, and 160 is then split in two. With less
  // than nothing left a fitted column gets 0, and a base of zero stays zero instead of being
  // divided by.
  const Case cases[] = {
      {"no lines", {{50}, {150}}, params(400, 0, 0, false, 0), {100, 300}},
      {"indicator with lines", {{50}, {50}}, params(215, 0, 12, true, 0), {100, 100}},
      {"a fixed column", {{50}, {70, 0, 0, false}, {50}}, params(270, 0, 0, false, 0), {100, 70, 100}},
      {"minimum fit width", {{10}, {10}}, params(50, 200, 0, false, 0), {100, 100}},
      {"first column's extra width", {{100}, {100}}, params(220, 0, 0, false, 20), {100, 100}},
      {"MinWidth larger than the share", {{10, 50}, {100}, {100}}, params(210, 0, 0, false, 0), {50, 80, 80}},
      {"nothing left", {{10}, {70, 0, 0, false}}, params(50, 0, 0, false, 0), {0, 70}},
      {"zero base", {{0}, {0}}, params(300, 0, 0, false, 0), {0, 0}},
      {"huge widths", {{2000000000}, {2000000000}}, params(401, 0, 0, false, 0), {200, 201}},
  };
  FakeColumnsOwner grid;
  for (const Case& k : cases) {
    // The last table row starts from a base of 4000000000, beyond 32 bits, and still has to split
    // 401 into 200 and 201.
    EXPECT_EQ(Fit(grid, k.cols, k.params), k.expected) << k.name;
  }
}

TEST(ColumnAutoFit, RandomLimitsAreKeptAndTheWidthFilled) {
  // The fixed seed repeats the same sequence on every run with a given standard library, so the
  // round number in a failure message is enough to find the case again.
  std::mt19937 rng(11);
  FakeColumnsOwner grid;
  for (int round = 0; round < 300; ++round) {
    int n = std::uniform_int_distribution<int>(1, 8)(rng);
    bool maxKind = round % 2 == 0;  // limits of one direction only: then a fill always exists
    std::vector<FitColumn> cols;
    std::int64_t limitSum = 0;
    for (int k = 0; k < n; ++k) {
      // Starting widths begin at 1, so the base of the proportion is never zero here; the table
      // test above covers that case.
      FitColumn f{std::uniform_int_distribution<int>(1, 300)(rng)};
      // About one column in three gets a limit.
      if (std::uniform_int_distribution<int>(0, 2)(rng) == 0) {
        int limit = std::uniform_int_distribution<int>(1, 200)(rng);
        (maxKind ? f.maxWidth : f.minWidth) = limit;
      }
      // A column without a maximum counts as 1 << 20, far above the largest client width of 1500,
      // so one such column is enough to make a fill possible. A column without a minimum adds 0.
      limitSum += maxKind ? (f.maxWidth ? f.maxWidth : 1 << 20) : f.minWidth;
      cols.push_back(f);
    }
    TAutoFitParamsOx p;
    p.ClientWidth = std::uniform_int_distribution<int>(0, 1500)(rng);
    // Together with the parity used for maxKind this runs both kinds of limit with and without
    // lines in every six rounds.
    p.ColLines = round % 3 != 0;
    std::vector<int> w = Fit(grid, cols, p);
    // Can fall below zero, for example with a client width of 3 and eight columns with lines.
    std::int64_t available = p.ClientWidth - (p.ColLines ? n : 0);
    // With maxima the columns must be able to grow to the space, and with minima they must be able
    // to shrink to it. Otherwise no set of widths can both fill the space and keep the limits.
    bool feasible = available >= 0 && (maxKind ? limitSum >= available : limitSum <= available);
    // The limits are checked in every round, also where the space cannot be filled: there the
    // limits win over the fill.
    for (int k = 0; k < n; ++k) {
      EXPECT_GE(w[k], 0);
      if (cols[k].maxWidth) {
        EXPECT_LE(w[k], cols[k].maxWidth) << round;
      }
      if (cols[k].minWidth) {
        EXPECT_GE(w[k], cols[k].minWidth) << round;
      }
    }
    if (feasible) {
      EXPECT_EQ(Sum(w), available) << "round " << round;
    }
  }
}

TEST(ColumnAutoFit, ScaleWidthsFillsTheTotal) {
  FakeColumnsOwner grid;
  for (int w : {10, 20, 30}) grid.columns.Add()->SetWidth(w);
  grid.columns.ScaleWidths(100);
  EXPECT_EQ(grid.columns[0]->Width() + grid.columns[1]->Width() + grid.columns[2]->Width(), 100);
  EXPECT_EQ(grid.columns[0]->Width(), 16);
  // 100 * 10 / 60 is cut to 16 and 100 * 20 / 60 to 33, so the last column must take the remaining
  // 51 for the total to come out exactly.
  EXPECT_EQ(grid.columns[1]->Width(), 33);
  grid.columns.ScaleWidths(0);
  EXPECT_EQ(grid.columns[2]->Width(), 0);
}

// ---- multi-level titles ----

class MultiTitle : public ::testing::Test {
 protected:
  // Appends a column and returns it, so that a test can go on setting it in the same expression.
  TDBGridColumnOx* Col(const char* caption, int width) {
    TDBGridColumnOx* c = grid.columns.Add();
    c->Title().SetCaption(caption);
    c->SetWidth(width);
    return c;
  }
  // A compact picture of the tree: "A{B,C}" with leaf texts.
  static String Shape(const TDBGridMultiTitleNodeOx& node) {
    // Recurses through the children in order. The text of the node passed in is not printed, so
    // calling it on the root shows only the titles, and an empty super-title shows as bare braces.
    String s;
    for (std::size_t i = 0; i < node.Children.size(); ++i) {
      const TDBGridMultiTitleNodeOx* c = node.Children[i];
      if (i) s += ",";
      s += c->Text;
      if (!c->IsLeaf()) s += "{" + Shape(*c) + "}";
    }
    return s;
  }
  FakeColumnsOwner grid;
  // Declared after the grid and therefore destroyed before it, while the columns the tree was
  // built from still exist.
  TDBGridMultiTitleTreeListOx tree;
  TMultiTitleParamsOx params{.TitleHeight = 60};
};

TEST_F(MultiTitle, AdjacentPrefixesShareOneSuperTitle) {
  Col("Address|City", 80);
  Col("Address|Zip", 60);
  tree.Build(grid.columns, params);
  ASSERT_EQ(Shape(tree.Root()), "Address{City,Zip}");
  const TDBGridMultiTitleNodeOx* super = tree.Root().Children[0];
  EXPECT_EQ(super->NodeType, TDBGridMultiTitleNodeTypeOx::gmtnSuperTitleOx);
  // Each leaf brings its width and one pixel of line, and the super-title's own line comes off the
  // total: 81 + 61 - 1 = 141.
  EXPECT_EQ(super->Width, (80 + 1) + (60 + 1) - 1);
  EXPECT_EQ(super->Height, 20);
  // The leaf gets what the single super-title level leaves of the title height: 60 - 20.
  EXPECT_EQ(tree.Leaves()[0]->Height, 40);
  EXPECT_EQ(tree.LeafOf(grid.columns[1])->Text, "Zip");
  EXPECT_EQ(grid.columns[1]->Title().Caption(), "Address|Zip");  // the captions are not touched
}

TEST_F(MultiTitle, ShapesTable) {
  struct Case {
    std::vector<const char*> captions;
    const char* shape;
    int depth;
  };
  // Only neighbours join: in the first case C stands between the two columns under A, so A appears
  // twice. The depth counts the super-title levels above the deepest leaf, which makes it 0 when
  // no caption has a bar.
  const Case cases[] = {
      {{"A|B", "C", "A|D"}, "A{B},C,A{D}", 1},
      {{"A|B|x", "A|B|y", "A|z"}, "A{B{x,y},z}", 2},
      {{"A", "A|x", "A|y"}, "A,A{x,y}", 1},  // a caption without "|" does not join
      {{"P|X|a", "Q|X|b"}, "P{X{a}},Q{X{b}}", 2},  // equal prefixes under different parents stay apart
      {{"|x", "|y"}, "{x,y}", 1},
      {{"one", "two"}, "one,two", 0},
  };
  for (const Case& k : cases) {
    grid.columns.Clear();
    for (const char* c : k.captions) Col(c, 50);
    // The same tree object is built again for each case, so nodes left over from the previous
    // build would show up in the shape.
    tree.Build(grid.columns, params);
    EXPECT_EQ(Shape(tree.Root()), k.shape);
    EXPECT_EQ(tree.MaxDepth(), k.depth) << k.shape;
  }
  // Nested super-titles: every level takes 20 pixels, and a low title row bottoms out at 0.
  grid.columns.Clear();
  Col("A|B|x", 50);
  Col("A|B|y", 50);
  params.TitleHeight = 30;
  tree.Build(grid.columns, params);
  // Two levels of 20 exceed the title height of 30, and the leaf gets 0 instead of -10.
  EXPECT_EQ(tree.Leaves()[0]->Height, 0);
  // Both super-titles cover the same two leaves, so the line pixel must come off once and not once
  // per level.
  EXPECT_EQ(tree.Root().Children[0]->Width, tree.Root().Children[0]->Children[0]->Width);
}

TEST_F(MultiTitle, LeafWidthsAndLines) {
  struct Case {
    bool colLines, vertLines, visible;
    int width, line;
  };
  // A visible leaf is 70 wide, plus 1 with column lines and minus 1 with vertical title lines. A
  // hidden one starts from 0 and gets no column line, so it ends at 0 or -1. LineWidth follows the
  // vertical title lines alone, even for a hidden column.
  const Case cases[] = {
      {true, true, true, 70, 1},   {false, true, true, 69, 1},  {true, false, true, 71, 0},
      {false, false, true, 70, 0}, {true, true, false, -1, 1},  {true, false, false, 0, 0},
      {false, false, false, 0, 0}, {false, true, false, -1, 1},
  };
  for (const Case& k : cases) {
    grid.columns.Clear();
    Col("T", 70)->SetVisible(k.visible);
    params.ColLines = k.colLines;
    params.VertTitleLines = k.vertLines;
    tree.Build(grid.columns, params);
    const TDBGridMultiTitleNodeOx* leaf = tree.Leaves()[0];
    EXPECT_EQ(leaf->Width, k.width) << k.colLines << k.vertLines << k.visible;
    EXPECT_EQ(leaf->LineWidth, k.line) << k.colLines << k.vertLines << k.visible;
  }
  grid.columns.Clear();
  Col("Sorted", 70)->Title().SetSortMarker(TSortMarkerOx::smUpOx);
  Col("Plain", 70);
  // With no room asked for a filter button, the 16 pixels reserved below come from the sort marker
  // alone.
  params.FilterButtonWidth = 0;
  tree.Build(grid.columns, params);
  EXPECT_EQ(tree.Leaves()[0]->ReservedWidth, 16);
  EXPECT_EQ(tree.Leaves()[1]->ReservedWidth, 0);
}

// ---- optimal width ----

// A dataset that cannot tell its record count or numbers, so only Eof ends a walk through it.
class TUncountedDataSet : public TArrayDataSet {
 public:
  bool IsSequenced() const override { return false; }

 protected:
  int GetRecordCount() const override { return -1; }
  int GetRecNo() const override { return -1; }
};

// Numbers the IDs from 1 in row order, so an ID equals the record's position. The test without
// record numbers relies on this to find out where the cursor is.
template <typename DataSet>
void Fill(DataSet& ds, const std::vector<const char*>& names) {
  ds.FieldDefs().Add("ID", TFieldType::ftInteger);
  ds.FieldDefs().Add("Name", TFieldType::ftString, 40);
  int id = 1;
  for (const char* n : names) ds.AppendRow({TVariant(id++), TVariant(n)});
  ds.Open();
}

class OptimalWidth : public ::testing::Test {
 protected:
  void SetUp() override {
    Fill(ds, {"Al", "Bo", "Alexander", "Cy", "Di"});
    grid.dataSet = &ds;
    // Makes the columns from the fields, so the data set has to be filled, open and assigned by
    // now. The field order fixes which column is the ID and which is the name.
    grid.columns.RebuildColumns();
    id = grid.columns[0];
    name = grid.columns[1];
    ds.MoveBy(1);  // start away from the first record, to see it restored
  }
  // Declared before the grid, so it outlives the grid that points to it.
  TArrayDataSet ds;
  FakeColumnsOwner grid;
  TDBGridColumnOx* id = nullptr;
  TDBGridColumnOx* name = nullptr;
};

TEST_F(OptimalWidth, TitleAgainstWidestCell) {
  grid.columns.OptimizeAllColsWidth();
  // Title "Name" in the bold title font (8 pixels a character) + 5 against "Alexander" (7) + 5.
  EXPECT_EQ(name->Width(), 9 * 7 + 5);
  // "ID" + 5 wins over one digit; the right-aligned data would add one more pixel.
  EXPECT_EQ(id->Width(), 2 * 8 + 5);
  id->Title().SetCaption("#");
  id->Title().SetSortMarker(TSortMarkerOx::smDownOx);
  // One bold character, the sort marker's 16 pixels and 3 more make 27. The constant beside a
  // marker is 3, not the 5 of a plain title.
  EXPECT_EQ(grid.columns.TitleOptimalWidth(*id), 8 + 16 + 3);
  id->Title().SetSortMarker(TSortMarkerOx::smNoneOx);
  id->Title().SetCaption("");
  grid.columns.OptimizeColsWidth({id});
  // With the title empty the data decides: one digit of 7 pixels, 5 of padding and the extra pixel
  // for right alignment.
  EXPECT_EQ(id->Width(), 7 + 5 + 1);
  EXPECT_EQ(ds.RecNo(), 2);
  EXPECT_FALSE(ds.ControlsDisabled());
}

TEST_F(OptimalWidth, ReadingStopsAtMaxWidthRowCountAndTime) {
  name->SetMaxWidth(30);
  grid.columns.OptimizeColsWidth({name});
  // The title needs 4 * 8 + 5 = 37, which is already over the limit of 30, so no record could
  // change the result.
  EXPECT_EQ(name->Width(), 30);
  EXPECT_EQ(grid.measuredCells, 0);  // the title alone reached the limit

  name->SetMaxWidth(0);
  grid.columns.OptimizeColsWidth({name}, 2);
  // The count runs from the first record and not from the cursor: starting at the second would
  // have reached "Alexander" and given 68.
  EXPECT_EQ(name->Width(), 4 * 8 + 5);  // "Alexander" is the third record
  EXPECT_EQ(grid.measuredCells, 2);

  grid.measuredCells = 0;
  // The clock moves only when a cell is measured, so the time limit is met at an exact record
  // whatever the speed of the machine.
  grid.onMeasure = [&](TColumnOx&) { grid.now += 10; };
  grid.columns.OptimizeColsWidth({name}, -1, 15);
  EXPECT_EQ(grid.measuredCells, 2);  // 20 ms had passed after the second record
  EXPECT_EQ(ds.RecNo(), 2);
}

TEST_F(OptimalWidth, ACallbackThatThrowsLeavesCursorControlsAndWidths) {
  name->SetWidth(50);
  int seen = 0;
  grid.onMeasure = [&](TColumnOx&) {
    // By the fourth cell the widest value has been measured and the cursor is away from its place.
    // The old width of 50 below therefore shows that widths are set only once the walk has
    // finished.
    if (++seen == 4) throw std::runtime_error("measuring failed");
  };
  EXPECT_THROW(grid.columns.OptimizeColsWidth({name}), std::runtime_error);
  EXPECT_EQ(ds.RecNo(), 2);
  EXPECT_FALSE(ds.ControlsDisabled());
  EXPECT_EQ(name->Width(), 50);
  EXPECT_EQ(grid.columns.LayoutLocked(), false);
}

TEST_F(OptimalWidth, AnEditedRecordIsNeitherPostedNorCancelled) {
  ds.Edit();
  ds.FieldByName("Name")->SetAsString("A much longer name");
  grid.columns.OptimizeColsWidth({name});
  EXPECT_EQ(ds.State(), TDataSetState::dsEdit);
  EXPECT_EQ(ds.FieldByName("Name")->AsString(), "A much longer name");
  // Moving to another record would end the edit, so the walk is given up and the 18 characters of
  // the current record decide.
  EXPECT_EQ(name->Width(), 18 * 7 + 5);  // measured from the record being edited only
  EXPECT_EQ(grid.measuredCells, 1);
  ds.Cancel();
  EXPECT_EQ(ds.FieldByName("Name")->AsString(), "Bo");
}

TEST(OptimalWidthUncounted, StopsAtTheEndWithoutRecordNumbers) {
  TUncountedDataSet ds;
  Fill(ds, {"a", "b", "the widest is last"});
  FakeColumnsOwner grid;
  grid.dataSet = &ds;
  grid.columns.RebuildColumns();
  ds.Next();
  // A row count of -1 and a time of 0 set no limit, which leaves the end of the data as the only
  // thing that stops the walk.
  grid.columns.OptimizeColsWidth({grid.columns[1]}, -1, 0);
  EXPECT_EQ(grid.columns[1]->Width(), 18 * 7 + 5);
  EXPECT_EQ(grid.measuredCells, 3);
  EXPECT_EQ(ds.FieldByName("ID")->AsInteger(), 2);  // back where the cursor was
}

TEST(OptimalWidthMemTable, ReadsRowsInPlace) {
  TMemTableOx table;
  table.FieldDefs().Add("Name", TFieldType::ftString, 40);
  table.CreateDataSet();
  for (const char* n : {"x", "yy", "the longest of all", "zzz"}) table.AppendRecord({TVariant(n)});
  table.First();
  table.Next();
  FakeColumnsOwner grid;
  grid.dataSet = &table;
  grid.columns.RebuildColumns();
  int scrolls = 0;
  // Attached after the cursor has been placed, so the count covers only what the measuring does.
  table.AfterScroll = [&](TDataSet*) { ++scrolls; };
  table.Edit();
  table.FieldByName("Name")->SetAsString("edited, and longer than the rest");
  grid.columns.OptimizeAllColsWidth();
  EXPECT_EQ(grid.columns[0]->Width(), 32 * 7 + 5);  // the edit in progress is what its row shows
  // All four rows are read although one is being edited, unlike the edit case above: here the rows
  // can be measured without moving the cursor.
  EXPECT_EQ(grid.measuredCells, 4);
  EXPECT_EQ(scrolls, 0);
  EXPECT_EQ(table.State(), TDataSetState::dsEdit);
  table.Cancel();
  EXPECT_EQ(table.FieldByName("Name")->AsString(), "yy");
}

}  // namespace
}  // namespace ox
