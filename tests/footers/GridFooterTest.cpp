// The data grid's footer rows: summing footers bound to the grid's SumList, footer texts and
// their formats, the footer cells drawn and kept current after an edit, the cell events.
#include <gtest/gtest.h>

#include "dbgrid/DBGridTestKit.h"
#include "orvex/dbgrid/DBGridOxFooter.h"
#include "orvex/platform/core/FormatSettings.h"
#include "orvex/platform/core/NumberFormat.h"
#include "orvex/platform/db/NumericFields.h"

namespace ox {
namespace {

using dbgridtest::DBGridFixture;

// Binds four rows to a grid with one footer row, then reads the footers back in two ways: as the
// text GetFooterValue returns and as the text painted into the footer cells. Totals come from the
// grid's SumList, which is still inactive after SetUpFooters, so a test that expects real totals
// has to activate it first. Edits are posted through the bound table and reach the footers with no
// further call on the grid. The OnGetFooterParams handlers sit between the value and the cell:
// they replace the text, and both the painting and the hint follow the replacement.
class GridFooter : public DBGridFixture {
 protected:
  TColumnOx& Col(int i) { return *grid->Columns()[i]; }
  // Footer rows are contra cells of the vertical axis, and CelCount() leaves those out, so it is
  // the index of the first footer row. The 1 steps over the indicator column.
  TRect FooterCell(int i) { return grid->CellRect(1 + i, grid->VertAxis().CelCount()); }
  // With the amounts adding up to 0 + 0.5 + 1 + 1.5 = 3 over 4 rows, the tests can expect "3"
  // under column 2, "4" under column 0 and the fixed text under column 1.
  void SetUpFooters() {
    Bind(4);  // Amount 0, 0.5, 1, 1.5
    grid->SetFooterRowCount(1);
    Col(2).Footer().SetValueType(TFooterValueType::fvtSum);
    Col(0).Footer().SetValueType(TFooterValueType::fvtCount);
    Col(1).Footer().SetValueType(TFooterValueType::fvtStaticText);
    Col(1).Footer().SetValue("Total");
    grid->UpdateFooterSums();
  }
};

TEST_F(GridFooter, SummingFootersShowZeroUntilTheSumListIsActive) {
  SetUpFooters();
  EXPECT_FALSE(grid->SumList().Active());
  EXPECT_EQ(grid->GetFooterValue(0, Col(2)), "0");
  grid->SumList().SetActive(true);
  EXPECT_EQ(grid->GetFooterValue(0, Col(2)), "3");
  EXPECT_EQ(grid->GetFooterValue(0, Col(0)), "4");
  EXPECT_EQ(grid->GetFooterValue(0, Col(1)), "Total");
  // Nothing in the test hands the list a dataset; it has to arrive through the grid's own binding.
  EXPECT_EQ(grid->SumList().DataSet(), &table);
}

TEST_F(GridFooter, TheFooterRowIsDrawnAndFollowsAnEdit) {
  SetUpFooters();
  grid->SumList().SetActive(true);
  win->Paint();
  auto c = win->Paint();
  EXPECT_EQ(c->TextsIn(FooterCell(2)), (std::vector<String>{"3"}));
  EXPECT_EQ(c->TextsIn(FooterCell(1)), (std::vector<String>{"Total"}));
  table.Edit();
  // The current record holds the amount 0, so the sum becomes 3 - 0 + 10.25 = 13.25.
  table.FieldByName("Amount")->SetAsFloat(10.25);
  table.Post();
  c = win->Paint();
  EXPECT_EQ(c->TextsIn(FooterCell(2)), (std::vector<String>{"13.25"}));
}

TEST_F(GridFooter, FooterTextFormats) {
  SetUpFooters();
  grid->SumList().SetActive(true);
  TColumnFooterOx& f = Col(2).Footer();
  f.SetDisplayFormat("#,##0.00");
  EXPECT_EQ(grid->GetFooterValue(0, Col(2)), "3.00");
  f.SetDisplayFormat("");
  // The display format has to be empty by now, because the text is expected to follow the field's
  // currency setting instead.
  static_cast<TFloatField*>(table.FieldByName("Amount"))->SetCurrency(true);
  EXPECT_EQ(grid->GetFooterValue(0, Col(2)),
            CurrToStrF(TCurrency::FromInt(3), TFloatFormat::ffCurrency, FormatSettings().CurrencyDecimals));
  // A footer of a field the dataset lacks shows 0 and raises nothing.
  f.SetFieldName("Missing");
  EXPECT_EQ(grid->GetFooterValue(0, Col(2)), "0");
  // A field-value footer without its own field name shows nothing.
  f.SetFieldName("");
  f.SetValueType(TFooterValueType::fvtFieldValue);
  EXPECT_EQ(grid->GetFooterValue(0, Col(2)), "");
  // With its own field name the footer shows that field's value in the current record, here the
  // first one.
  f.SetFieldName("Name");
  EXPECT_EQ(grid->GetFooterValue(0, Col(2)), "N0");
  Col(0).Footer().SetValueType(TFooterValueType::fvtSum);
  EXPECT_EQ(grid->GetFooterValue(0, Col(0)), "6");  // integers 0..3, general form
}

// The first average is 3 / 4 = 0.75. Once the four amounts are null there is nothing to divide by,
// and the footer must show an empty text, not 0.
TEST_F(GridFooter, AnAverageOfNoValuesIsEmptyAndAnOverflowSaysSo) {
  SetUpFooters();
  grid->SumList().SetActive(true);
  Col(2).Footer().SetValueType(TFooterValueType::fvtAvg);
  EXPECT_EQ(grid->GetFooterValue(0, Col(2)), "0.75");
  table.First();
  while (!table.Eof()) {
    table.Edit();
    table.FieldByName("Amount")->Clear();
    table.Post();
    table.Next();
  }
  EXPECT_EQ(grid->GetFooterValue(0, Col(2)), "");
  Col(2).Footer().SetValueType(TFooterValueType::fvtSum);
  // The loop above left the table at its end, so it goes back to a record before editing. The
  // other amounts are still null, so this one value alone makes the sum overflow.
  table.First();
  table.Edit();
  table.FieldByName("Amount")->SetAsFloat(1e16);
  table.Post();
  EXPECT_EQ(grid->GetFooterValue(0, Col(2)), "Overflow");
}

TEST_F(GridFooter, CellEventsSeeTheTextAndANegativeRowCountIsIgnored) {
  SetUpFooters();
  grid->SumList().SetActive(true);
  int drawn = 0;
  grid->OnGetFooterParams = [](TObject*, int, int, TColumnOx&, TFont&, TColor&, TAlignment&, TGridDrawStateOx,
                               String& text) { text = "<" + text + ">"; };
  grid->OnDrawFooterCell = [&](TObject*, int, int, TColumnOx&, const TRect&, TGridDrawStateOx) { ++drawn; };
  auto c = win->Paint();
  EXPECT_EQ(c->TextsIn(FooterCell(2)), (std::vector<String>{"<3>"}));
  EXPECT_GE(drawn, 4);
  // A negative count leaves the earlier value of 1 in place and raises nothing.
  grid->SetFooterRowCount(-1);
  EXPECT_EQ(grid->FooterRowCount(), 1);
  int recalcs = 0;
  grid->OnSumListRecalcAll = [&](TObject* sender) {
    EXPECT_EQ(sender, &grid->SumList());
    ++recalcs;
  };
  grid->SumList().RecalcAll();
  EXPECT_EQ(recalcs, 1);
}

}  // namespace
}  // namespace ox

namespace ox {
namespace {

// A footer with ToolTips whose text (as OnGetFooterParams leaves it) does not fit shows it in the
// hint at once, with no pause; a fitting text, or a footer without ToolTips, shows none.
TEST_F(GridFooter, FooterToolTipsShowACutTextAtOnce) {
  SetUpFooters();
  grid->SumList().SetActive(true);
  Col(1).Footer().SetToolTips(true);
  Col(0).Footer().SetToolTips(true);
  // The long text exists only in what this handler returns; the footer's own value is the short
  // "Total". A hint therefore proves that the handler's text is the one measured and shown.
  grid->OnGetFooterParams = [](TObject*, int, int, TColumnOx& column, TFont&, TColor&, TAlignment&, TGridDrawStateOx,
                               String& text) {
    if (column.FieldName() == "Name") text = "A total far too long for the column it is in";
  };
  Settle();
  const std::int32_t footerRow = grid->VertAxis().CelCount();
  const auto centre = [&](int dataCol) {
    const TRect r = grid->CellRect(grid->IndicatorOffset() + dataCol, footerRow);
    return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  };
  const TPoint name = centre(1), id = centre(0), amount = centre(2);
  win->MouseMove(name.X, name.Y);
  EXPECT_EQ(win->ShownHint(), "A total far too long for the column it is in") << "no pause for footers";
  win->MouseMove(id.X, id.Y);
  EXPECT_EQ(win->ShownHint(), "") << "the count fits";
  Col(2).Footer().SetToolTips(false);
  win->MouseMove(amount.X, amount.Y);
  // Waiting twice the normal pause also rules out a hint that would merely come late.
  fake->Advance(grid->kHintPause * 2);
  EXPECT_EQ(win->ShownHint(), "") << "no ToolTips on this footer";
}

}  // namespace
}  // namespace ox
