// Rows of their own heights in view mode (OnGetRowHeight, fitting to wrapped text) over a
// million records: a row is measured when it comes into view, the last page up front so the
// end of the view is exact, and a layout does not measure every row again. Whatever shows has
// exactly the height its handler asked for.
#include <gtest/gtest.h>

#include "DBGridTestKit.h"

namespace ox {
namespace {

using dbgridtest::DBGridFixture;
using C = TScrollCodeOx;

class DBGridRowHeights : public DBGridFixture {
 protected:
  std::int64_t calls = 0;
  // Rows whose ID is a multiple of 3 are 30 high, the others keep the standard 17.
  static int Wanted(int id) { return id % 3 == 0 ? 30 : 17; }
  void SetUp() override {
    DBGridFixture::SetUp();
    grid->OnGetRowHeight = [this](TObject*, int& h) {
      ++calls;
      if (table.FieldByName("ID")->AsInteger() % 3 == 0) h = 30;
    };
  }
  int Page() const { return grid->VertAxis().RolClientLen() / 17 + 2; }
  // Every row that shows, fully or in part, has the height its record asks for.
  void ExpectVisibleRowsExact(const char* where) {
    const TGridAxisDataOx& v = grid->VertAxis();
    ASSERT_LE(v.RolStartVisCel(), v.RolLastVisCel()) << where;
    for (std::int32_t r = v.RolStartVisCel(); r <= v.RolLastVisCel(); ++r)
      EXPECT_EQ(v.GetRolCelLens(r), Wanted(r)) << where << ", row " << r;
  }
};

TEST_F(DBGridRowHeights, AMillionRowsAreMeasuredWhenShownNotOnEveryLayout) {
  Bind(1000000);
  ASSERT_TRUE(grid->ViewMode());
  EXPECT_LE(calls, 3 * Page()) << "the first layout measures what shows and the last page";
  EXPECT_EQ(grid->Stats().RowHeightMeasures, calls);
  ExpectVisibleRowsExact("top");
  EXPECT_EQ(table.RecNo(), 1) << "measuring reads rows without moving the cursor";

  // Layouts (a column width, the flat look) measure again only what shows.
  calls = 0;
  grid->Columns().Items(1)->SetWidth(120);
  grid->SetFlat(true);
  grid->SetFlat(false);
  EXPECT_LE(calls, 3 * 3 * Page());
  ExpectVisibleRowsExact("after layouts");

  // Scrolled to the middle: the rows that come into view, and no others.
  calls = 0;
  grid->SetTopPos(std::int64_t{500000} * 17);
  auto c = win->Paint();
  EXPECT_LE(calls, 2 * Page());
  EXPECT_GE(grid->TopRow() - grid->TopDataOffset(), 499000);
  ExpectVisibleRowsExact("middle");
  const std::int32_t top = grid->TopRow();
  EXPECT_EQ(c->TextsIn(grid->CellRect(2, top + 1)), std::vector<String>{"N" + std::to_string(top - grid->TopDataOffset() + 1)});

  // At the end the last row closes the data area exactly.
  grid->ScrollCommand(TScrollBarKind::sbVertical, C::scBottomOx);
  win->Paint();
  const std::int32_t last = grid->RowCount() - 1;
  EXPECT_EQ(grid->CellRect(1, last).Bottom, grid->DataRect().Bottom);
  EXPECT_EQ(grid->RowHeights(last), Wanted(999999));
  ExpectVisibleRowsExact("bottom");

  // A cursor jump brings its row, measured, fully into view.
  table.First();
  table.MoveBy(700000);
  const std::int32_t cur = grid->CurCell().Y;
  EXPECT_EQ(cur, grid->TopDataOffset() + 700000);
  EXPECT_EQ(grid->RowHeights(cur), Wanted(700000));
  TRect curRect = grid->CellRect(1, cur);
  EXPECT_EQ(curRect.Height(), Wanted(700000)) << "not cut by the edge";
  ExpectVisibleRowsExact("after the cursor jump");
}

TEST_F(DBGridRowHeights, AnEditedRecordTakesItsNewHeight) {
  Bind(20);
  table.MoveBy(1);  // ID 1: standard height
  const std::int32_t row = grid->CurCell().Y;
  ASSERT_EQ(grid->RowHeights(row), 17);
  table.Edit();
  table.FieldByName("ID")->SetAsInteger(3);
  table.Post();
  EXPECT_EQ(grid->RowHeights(row), 30);
  EXPECT_EQ(grid->CellRect(1, row + 1).Top, grid->CellRect(1, row).Bottom);
}

TEST_F(DBGridRowHeights, WithoutAHandlerTheAxisStaysOneLength) {
  grid->OnGetRowHeight = nullptr;
  Bind(1000);
  EXPECT_EQ(grid->Stats().RowHeightMeasures, 0);
  EXPECT_LT(grid->VertAxis().HeapBytes(), 1000u * 4) << "no per-row array for uniform rows";
  // Turning fitting on and off again leaves no per-row heights behind.
  grid->OnGetRowHeight = [](TObject*, int& h) { h = 25; };
  grid->LayoutChanged();
  EXPECT_EQ(grid->RowHeights(grid->TopDataOffset()), 25);
  grid->OnGetRowHeight = nullptr;
  grid->LayoutChanged();
  EXPECT_EQ(grid->RowHeights(grid->TopDataOffset()), 17);
  EXPECT_EQ(grid->RowHeights(grid->RowCount() - 1), 17);
  EXPECT_LT(grid->VertAxis().HeapBytes(), 1000u * 4);
}

}  // namespace
}  // namespace ox
