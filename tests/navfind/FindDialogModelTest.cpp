// The find dialog's model: the direction table with Ctrl and the first-try rule, the options
// given to the locate, the column list and its choice on opening, the history, a miss leaving
// the record, and a grid that goes away while the dialog keeps it.
#include <gtest/gtest.h>

#include "search/SearchTestKit.h"
#include "orvex/dbgrid/FindDialogModelOx.h"

namespace ox {
namespace {

using searchtest::SearchFixture;
using Dir = TFindDialogDirectionOx;
using LTD = TLocateTextDirectionOx;
using LTO = TLocateTextOptionOx;

const std::vector<searchtest::Row> kFruit = {
    {"apple", "kiwi"}, {"pear", "apple pie"}, {"plum", "fig"}, {"Apple", "melon"}};

class FindDialog : public SearchFixture {
 protected:
  TDBGridOxFindDialogModel dlg;
};

TEST_F(FindDialog, DirectionByBoxCtrlAndFirstTry) {
  Bind(kFruit);
  dlg.Execute(*grid, "apple");
  struct Case {
    Dir box;
    bool ctrl;
    bool afterHit;
    LTD expect;
  };
  const Case cases[] = {
      {Dir::fddAllOx, false, false, LTD::ltdAllOx},  {Dir::fddAllOx, false, true, LTD::ltdDownOx},
      {Dir::fddDownOx, true, false, LTD::ltdUpOx},   {Dir::fddDownOx, true, true, LTD::ltdUpOx},
      {Dir::fddUpOx, true, false, LTD::ltdDownOx},   {Dir::fddAllOx, true, false, LTD::ltdUpOx},
      {Dir::fddUpOx, false, true, LTD::ltdUpOx},     {Dir::fddDownOx, false, false, LTD::ltdDownOx},
  };
  for (const Case& c : cases) {
    dlg.SetDirection(c.box);
    dlg.SetText("x");
    dlg.SetText("apple");  // a fresh first try
    if (c.afterHit) {
      Goto(2, "A");  // a hit above and below
      ASSERT_EQ(dlg.FindNext(), TLocateTextOutcomeOx::ltrFoundOx);
      ASSERT_FALSE(dlg.IsFirstTry());
    }
    EXPECT_EQ(dlg.Request(c.ctrl).Direction, c.expect) << static_cast<int>(c.box) << c.ctrl << c.afterHit;
  }
}

TEST_F(FindDialog, OptionsAndColumns) {
  Bind(kFruit);
  Goto(0, "B");
  dlg.Execute(*grid, "apple");
  EXPECT_EQ(dlg.FindInItems(), (std::vector<String>{"A", "B", "N", "<All>"}));
  EXPECT_EQ(dlg.FindInIndex(), 1);  // the selected column's title
  TLocateTextRequestOx rq = dlg.Request(false);
  EXPECT_EQ(rq.FieldName, "B");
  EXPECT_TRUE(rq.Options.Contains(LTO::ltoCaseInsensitiveOx));
  EXPECT_FALSE(rq.Options.Contains(LTO::ltoAllFieldsOx));
  EXPECT_FALSE(rq.Options.Contains(LTO::ltoRestartAfterLastHitOx));
  dlg.SetMatchCase(true);
  dlg.SetMatchFormat(true);
  dlg.SetFindInIndex(3);
  rq = dlg.Request(false);
  EXPECT_FALSE(rq.Options.Contains(LTO::ltoCaseInsensitiveOx));
  EXPECT_TRUE(rq.Options.Contains(LTO::ltoMatchFormatOx));
  EXPECT_TRUE(rq.Options.Contains(LTO::ltoAllFieldsOx));
  EXPECT_EQ(rq.FieldName, "");
  // A selected column whose title is not offered opens on "<All>".
  grid->Columns().Items(1)->Title().SetCaption("Second");
  dlg.Execute(*grid, "x", {{"First", grid->Columns().Items(0)}});
  EXPECT_EQ(dlg.FindInItems(), (std::vector<String>{"First", "<All>"}));
  EXPECT_EQ(dlg.FindInIndex(), 1);
  EXPECT_FALSE(dlg.TreeRangeShown());
}

TEST_F(FindDialog, AllThenDownFromTheHitAndAMissStaysPut) {
  Bind(kFruit);
  Goto(2, "A");
  dlg.Execute(*grid, "apple");
  dlg.SetFindInIndex(2 + 1);  // <All>
  EXPECT_EQ(dlg.FindNext(), TLocateTextOutcomeOx::ltrFoundOx);
  EXPECT_EQ(N(), 0);  // from the top
  EXPECT_EQ(dlg.FindNext(), TLocateTextOutcomeOx::ltrFoundOx);
  EXPECT_EQ(N(), 1);  // on from the hit
  EXPECT_EQ(dlg.FindNext(), TLocateTextOutcomeOx::ltrFoundOx);
  EXPECT_EQ(N(), 3);
  // Past the last hit: no wrap, the record stays, and no message is shown.
  EXPECT_EQ(dlg.FindNext(), TLocateTextOutcomeOx::ltrNotFoundOx);
  EXPECT_EQ(N(), 3);
  EXPECT_TRUE(fake->Dialogs().Shown().empty());
  EXPECT_EQ(dlg.FindNext(true), TLocateTextOutcomeOx::ltrFoundOx);  // Ctrl: upwards
  EXPECT_EQ(N(), 1);
  // History: each text once.
  dlg.SetText("fig");
  dlg.FindNext();
  const auto& h = TDBGridOxFindDialogModel::History();
  EXPECT_EQ(std::count(h.begin(), h.end(), "apple"), 1);
  EXPECT_EQ(std::count(h.begin(), h.end(), "fig"), 1);
}

TEST_F(FindDialog, AGridThatGoesAwayIsForgotten) {
  Bind(kFruit);
  dlg.Execute(*grid, "apple");
  form.reset();  // the grid goes with its form
  EXPECT_EQ(dlg.Grid(), nullptr);
  EXPECT_EQ(dlg.FindNext(), TLocateTextOutcomeOx::ltrNotFoundOx);
}

TEST(FindDialogTexts, ListsInTheirOrder) {
  EXPECT_EQ(TDBGridOxFindDialogModel::CaptionText(), "Find text");
  EXPECT_EQ(TDBGridOxFindDialogModel::MatchingItems(),
            (std::vector<String>{"From any part of field", "Whole field", "From beging of field"}));
  EXPECT_EQ(TDBGridOxFindDialogModel::DirectionItems(), (std::vector<String>{"Up", "Down", "All"}));
}

}  // namespace
}  // namespace ox
