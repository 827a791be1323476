// The search filter on a memory table and on a chained OnFilterRecord, with the footers and the
// current row after it; the hit counter in slices on the manual clock: the final count against a
// plain count of the cells, partial counts every half second, restarts on a new text and on new
// data, and a key waiting to be handled.
#include <gtest/gtest.h>

#include "SearchTestKit.h"
#include "orvex/dbgrid/DBGridSearchPanelOx.h"
#include "orvex/dbgrid/SearchTextOx.h"

namespace ox {
namespace {

using searchtest::Kind;
using searchtest::SearchFixture;

const std::vector<searchtest::Row> kFruit = {
    {"apple", "kiwi"}, {"pear", "apple pie"}, {"plum", "fig"}, {"Apple", "melon"}};

class SearchFilter : public SearchFixture, public ::testing::WithParamInterface<Kind> {
 protected:
  TDBGridSearchPanelOx* sp = nullptr;
  void Open(const std::vector<searchtest::Row>& rows = kFruit) {
    Bind(rows, GetParam());
    sp = &grid->SearchPanel();
    sp->SetEnabled(true);
  }
  std::vector<int> Ns() {
    std::vector<int> out;
    TBookmark keep = data->GetBookmark();
    for (data->First(); !data->Eof(); data->Next()) out.push_back(N());
    data->GotoBookmark(keep);
    return out;
  }
};

TEST_P(SearchFilter, AnyVisibleColumnPassesAndCancelKeepsTheRow) {
  Open();
  grid->SetFooterRowCount(1);
  TColumnOx& nCol = *grid->Columns().Items(2);
  nCol.Footer().SetValueType(TFooterValueType::fvtSum);
  grid->SumList().SetActive(true);
  EXPECT_EQ(grid->GetFooterValue(0, nCol), "6");
  sp->SetSearchingText("apple");
  sp->ApplySearchFilter();
  EXPECT_TRUE(sp->SearchFilterApplied());
  EXPECT_EQ(Ns(), (std::vector<int>{0, 1, 3}));
  EXPECT_EQ(grid->GetFooterValue(0, nCol), "4");  // the footers follow the filter
  Goto(2, "A");  // N = 3 now
  ASSERT_EQ(N(), 3);
  sp->CancelSearchFilter();
  EXPECT_FALSE(sp->SearchFilterApplied());
  EXPECT_EQ(Ns(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(N(), 3);
  EXPECT_EQ(grid->GetFooterValue(0, nCol), "6");
  // An invisible column does not count.
  grid->Columns().Items(1)->SetVisible(false);
  sp->ApplySearchFilter();
  EXPECT_EQ(Ns(), (std::vector<int>{0, 3}));
  sp->CancelSearchFilter();
  EXPECT_TRUE(errors.empty());
}

TEST_P(SearchFilter, ColumnSelectionLimitsTheColumnsAndTypingFollows) {
  Open();
  grid->Selection().Columns().Select(1, false);  // B
  ASSERT_EQ(grid->Selection().SelectionType(), TDBGridOxSelectionType::gstColumns);
  sp->SetSearchingText("apple");
  sp->ApplySearchFilter();
  EXPECT_EQ(Ns(), (std::vector<int>{1}));
  sp->CancelSearchFilter();
  grid->Selection().Columns().Clear();
  // Filtering on typing: every change refilters, an empty text lifts the filter.
  sp->SetFilterOnTyping(true);
  sp->SetSearchingText("p");
  EXPECT_EQ(Ns(), (std::vector<int>{0, 1, 2, 3}));
  sp->SetSearchingText("pi");
  EXPECT_EQ(Ns(), (std::vector<int>{1}));
  sp->SetSearchingText("plu");
  EXPECT_EQ(Ns(), (std::vector<int>{2}));
  sp->SetSearchingText("");
  EXPECT_FALSE(sp->SearchFilterApplied());
  EXPECT_EQ(Ns(), (std::vector<int>{0, 1, 2, 3}));
}

TEST_P(SearchFilter, TheFilterButtonAppliesThenCancelsAndClears) {
  Open();
  sp->SetSearchingText("fig");
  TDBGridSearchPanelControlOx& panel = sp->Control();
  fake->Window(panel.Button(TDBGridOxNavigatorFindBtn::gnfbCancelSearchFilterOx)).UserClick();
  EXPECT_EQ(Ns(), (std::vector<int>{2}));
  fake->Window(panel.Button(TDBGridOxNavigatorFindBtn::gnfbCancelSearchFilterOx)).UserClick();
  EXPECT_EQ(Ns(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(sp->SearchingText(), "");
}

INSTANTIATE_TEST_SUITE_P(Kinds, SearchFilter, ::testing::Values(Kind::MemTable, Kind::Generic),
                         [](const auto& info) { return info.param == Kind::MemTable ? "MemTable" : "Generic"; });

class SearchFilterChain : public SearchFixture {};

TEST_F(SearchFilterChain, ThePreviousHandlerDecidesFirstAndComesBack) {
  Bind(kFruit, Kind::Generic);
  int calls = 0;
  data->SetOnFilterRecord([&](TDataSet* ds, bool& accept) {
    ++calls;
    accept = ds->FieldByName("N")->AsInteger() != 3;
  });
  data->SetFiltered(true);
  TDBGridSearchPanelOx& sp = grid->SearchPanel();
  sp.SetEnabled(true);
  sp.SetSearchingText("apple");
  calls = 0;
  sp.ApplySearchFilter();
  EXPECT_GT(calls, 0);
  EXPECT_EQ(data->RecordCount(), 2);  // 0 and 1; 3 was refused by the handler
  sp.CancelSearchFilter();
  EXPECT_TRUE(data->Filtered());
  EXPECT_EQ(data->RecordCount(), 3);
  calls = 0;
  data->SetFiltered(false);
  data->SetFiltered(true);
  EXPECT_GT(calls, 0);  // the application's handler is back in place
}

// ---- the counter -------------------------------------------------------------------------------

class SearchCount : public SearchFixture {
 protected:
  TDBGridSearchPanelOx* sp = nullptr;
  std::vector<searchtest::Row> rows;
  std::vector<String> keep;  // the texts the rows point at
  void Open(int n) {
    keep.clear();
    for (int i = 0; i < n; ++i) {
      keep.push_back("r" + std::to_string(i) + (i % 3 == 0 ? " Straße" : " way"));
      keep.push_back(i % 5 == 0 ? "STRASSE" : "lane");
    }
    rows.clear();
    for (int i = 0; i < n; ++i) rows.push_back({keep[2 * i].c_str(), keep[2 * i + 1].c_str()});
    Bind(rows, Kind::MemTable);
    sp = &grid->SearchPanel();
    sp->SetEnabled(true);
  }
  // The number of matching (row, visible column) cells by a plain loop.
  int Expected(const String& text) {
    TSearchTextOx m(text, false, false, false);
    int n = 0;
    for (const searchtest::Row& r : rows) n += m.Matches(r.a) + m.Matches(r.b);
    return n;
  }
  void RunTimers(int ms = 5) {
    for (int i = 0; i < 100000 && sp->FoundCellsRunning(); ++i) fake->Advance(ms);
  }
};

TEST_F(SearchCount, FinalCountEqualsAPlainCountOfTheCells) {
  Open(3000);
  EXPECT_EQ(sp->FoundCells(), -1);
  sp->SetSearchingText("strasse");
  EXPECT_TRUE(sp->FoundCellsRunning());
  RunTimers();
  EXPECT_FALSE(sp->FoundCellsRunning());
  EXPECT_EQ(sp->FoundCells(), Expected("strasse"));
  EXPECT_EQ(sp->Control().InfoBox().Caption(), std::to_string(Expected("strasse")));
  // Another text starts again; an empty one shows nothing.
  sp->SetSearchingText("r1");
  RunTimers();
  EXPECT_EQ(sp->FoundCells(), Expected("r1"));
  sp->SetSearchingText("");
  EXPECT_EQ(sp->FoundCells(), -1);
  EXPECT_FALSE(sp->FoundCellsRunning());
  EXPECT_EQ(sp->Control().InfoBox().Caption(), "");
  // The current column only with that scope; columns read by display text count too.
  sp->SetSearchScope(TDBGridSearchPanelScopeOx::gssCurrentColumnOx);
  Goto(0, "N");
  sp->SetSearchingText("7");
  RunTimers();
  int sevens = 0;
  for (int i = 0; i < 3000; ++i) sevens += std::to_string(i).find('7') != std::string::npos;
  EXPECT_EQ(sp->FoundCells(), sevens);
  EXPECT_TRUE(errors.empty());
}

TEST_F(SearchCount, PartialCountsEveryHalfSecondInParentheses) {
  Open(2000);
  // Each cell test takes a millisecond on the manual clock.
  sp->OnCheckCellHitSearch = [this](TCustomDBGridOx*, TColumnOx* c, bool& accept) {
    fake->Advance(1);
    accept = c->DisplayText().find("way") != String::npos;
  };
  sp->SetSearchingText("x");
  std::vector<int> published;
  std::vector<String> captions;
  for (int i = 0; i < 100000 && sp->FoundCellsRunning(); ++i) {
    const int before = sp->FoundCells();
    fake->Advance(1);
    if (sp->FoundCells() != before && sp->FoundCellsRunning()) {
      published.push_back(sp->FoundCells());
      captions.push_back(sp->Control().InfoBox().Caption());
    }
  }
  ASSERT_GE(published.size(), 3u);  // about 6 seconds of counting
  EXPECT_TRUE(std::is_sorted(published.begin(), published.end()));
  EXPECT_EQ(captions.front(), "(" + std::to_string(published.front()) + ")");
  int ways = 0;
  for (const searchtest::Row& r : rows) ways += String(r.a).find("way") != String::npos;
  EXPECT_EQ(sp->FoundCells(), ways);
  EXPECT_EQ(sp->Control().InfoBox().Caption(), std::to_string(ways));
}

TEST_F(SearchCount, AWaitingKeyHoldsTheSliceAndNewDataRestarts) {
  Open(500);
  sp->SetSearchingText("lane");
  fake->QueueInput(TInputKind::ikKey, 'A');
  fake->Advance(50);
  EXPECT_TRUE(sp->FoundCellsRunning());  // input goes first
  EXPECT_EQ(sp->FoundCells(), -1);
  Platform().PeekInput(TInputKind::ikKey, 0, true);  // the key is handled
  RunTimers();
  EXPECT_EQ(sp->FoundCells(), Expected("lane"));
  // Appending a matching record counts it.
  data->AppendRecord({TVariant("lane"), TVariant("x"), TVariant(9999)});
  RunTimers();
  EXPECT_EQ(sp->FoundCells(), Expected("lane") + 1);
}

}  // namespace
}  // namespace ox
