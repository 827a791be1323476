// The navigator panel in the grid's horizontal scroll-bar strip: the records info, which parts
// show, the buttons' states by dataset state and AllowedOperations, the actions and their order,
// auto-repeat on the manual clock, the keyboard, the hints and the layout in the strip.
#include <gtest/gtest.h>

#include "input/InputTestKit.h"
#include "orvex/dbgrid/DBGridOxNavigatorOx.h"
#include "orvex/grids/GridScrollBarOx.h"
#include "orvex/platform/gui/Menus.h"

namespace ox {
namespace {

using inputtest::InputFixture;
using NB = TNavigateBtnOx;
using SB = TGridSBItemOx;
using AO = TDBGridOxAllowedOperation;

class Navigator : public InputFixture {
 protected:
  TDBGridOxNavigatorPanel* nav = nullptr;
  void Open(int rows, bool viewMode = true) {
    BindFocused(rows, viewMode);
    grid->HorzScrollBarExtraPanel().SetVisible(true);
    nav = grid->HorzScrollBarExtraPanel().Panel();
    ASSERT_NE(nav, nullptr);
  }
  // The ten states as a string of 0/1 in button order.
  std::string States() {
    std::string s;
    for (int i = 0; i < kNavButtonCount; ++i) s += nav->ButtonEnabled(static_cast<NB>(i)) ? '1' : '0';
    return s;
  }
  TPoint Centre(NB b) {
    TRect r = nav->ButtonRect(b);
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
};

TEST_F(Navigator, RecordsInfoCountsRecordsAndSelectedRows) {
  Open(120);
  EXPECT_EQ(nav->RecordsInfoText(), "120");
  for (int recNo : {2, 5, 9}) grid->SelectedRows().Add(BookmarkAt(recNo));
  EXPECT_EQ(nav->RecordsInfoText(), "120 (3)");
  grid->SelectedRows().Clear();
  EXPECT_EQ(nav->RecordsInfoText(), "120");
  // at least the indicator's width
  EXPECT_GE(nav->RecordsInfoRect().Width(), grid->IndicatorWidth());
}

TEST_F(Navigator, WhichPartsShowAndWhere) {
  Open(10);
  const int h = nav->ClientHeight();
  EXPECT_EQ(nav->InfoDivider().Width(), TDBGridOxNavigatorPanel::kDividerWidth);
  EXPECT_EQ(nav->ButtonRect(NB::nbFirstOx).Left, nav->InfoDivider().Right);
  for (int i = 0; i < kNavButtonCount; ++i) EXPECT_EQ(nav->ButtonRect(static_cast<NB>(i)).Width(), h);
  // Buttons only: no divider before the first one.
  grid->HorzScrollBarExtraPanel().SetVisibleItems({SB::gsbiNavigator});
  EXPECT_TRUE(nav->InfoDivider().IsEmpty());
  EXPECT_EQ(nav->ButtonRect(NB::nbFirstOx).Left, 0);
  // Records info only: no divider after it either.
  grid->HorzScrollBarExtraPanel().SetVisibleItems({SB::gsbiRecordsInfoOx});
  EXPECT_TRUE(nav->InfoDivider().IsEmpty());
  EXPECT_FALSE(nav->ButtonVisible(NB::nbFirstOx));
  // A subset of buttons: hidden ones go past the edge, the rest close up.
  grid->HorzScrollBarExtraPanel().SetVisibleItems({SB::gsbiNavigator});
  grid->HorzScrollBarExtraPanel().SetNavigatorButtons({NB::nbPriorOx, NB::nbNextOx});
  EXPECT_EQ(nav->ButtonRect(NB::nbPriorOx).Left, 0);
  EXPECT_EQ(nav->ButtonRect(NB::nbNextOx).Left, h);
  EXPECT_GT(nav->ButtonRect(NB::nbFirstOx).Left, nav->ClientWidth());
  EXPECT_EQ(nav->OptimalWidth(), 2 * h);
  // The strip always shows with the panel, and its bar starts where the panel ends.
  auto& strip = grid->HorzScrollBarPanel();
  EXPECT_TRUE(strip.Visible());
  EXPECT_EQ(strip.StartReserve(), nav->Width());
  EXPECT_EQ(strip.ScrollBar().Left(), nav->Width());
  grid->HorzScrollBarExtraPanel().SetVisible(false);
  EXPECT_EQ(strip.StartReserve(), 0);
}

TEST_F(Navigator, TheSelectionAggregateShowsAfterTheButtons) {
  Open(10);
  EXPECT_FALSE(nav->SelectionInfoVisible());
  grid->Selection().Rect().Select(2, BookmarkAt(1), false);
  grid->Selection().Rect().Select(3, BookmarkAt(4), true);
  EXPECT_EQ(nav->SelectionInfoText(), grid->SelectionAggregateInfo());
  EXPECT_FALSE(nav->SelectionInfoText().empty());
  EXPECT_TRUE(nav->SelectionInfoVisible());
  EXPECT_EQ(nav->SelectionDivider().Left, nav->ButtonRect(NB::nbRefreshOx).Right);
  // A release over a value offers to copy exactly that value.
  const auto& segments = nav->SelectionSegments();
  ASSERT_GE(segments.size(), 2u);
  EXPECT_EQ(segments[0].Text, "3");  // Sum: 0 + 0.5 + 1 + 1.5 of Amount in records 1 to 4
  auto& w = fake->Window(*nav);
  const int y = nav->ClientHeight() / 2;
  w.MouseDown((segments[1].Left + segments[1].Right) / 2, y);
  w.MouseUp((segments[1].Left + segments[1].Right) / 2, y);
  ASSERT_EQ(fake->MenusShown().size(), 1u);
  TPopupMenu& menu = *fake->MenusShown().back().Menu;
  ASSERT_EQ(menu.Items().Count(), 1);
  EXPECT_EQ(menu.Items().Items(0)->Caption(), "Copy");
  fake->ClickMenuItem(menu, {"Copy"});
  EXPECT_EQ(Clipboard().AsText(), segments[1].Text);
  // Between the values nothing is offered.
  w.MouseDown(segments[1].Right + 2, y);
  w.MouseUp(segments[1].Right + 2, y);
  EXPECT_EQ(fake->MenusShown().size(), 1u);
}

TEST_F(Navigator, ButtonStatesByStateAndAllowedOperations) {
  struct Case {
    const char* name;
    std::function<void()> setup;
    const char* states;  // first prior next last insert delete edit post cancel refresh
  };
  const Case cases[] = {
      {"first record", [] {}, "0011111001"},
      {"middle", [this] { table.SetRecNo(3); }, "1111111001"},
      {"last record", [this] { table.Last(); }, "1100111001"},
      {"read-only grid", [this] { table.SetRecNo(3); grid->SetReadOnly(true); }, "1111000001"},
      {"editing", [this] { table.SetRecNo(3); table.Edit(); }, "1111110111"},
      {"append only", [this] { table.SetRecNo(3); grid->SetAllowedOperations({AO::alopAppendOx}); }, "1111100001"},
      {"nothing allowed", [this] { table.SetRecNo(3); grid->SetAllowedOperations({}); }, "1111000001"},
      {"empty table", [this] { table.EmptyTable(); }, "0000101001"},
      {"closed", [this] { table.Close(); }, "0000000000"},
      {"panel disabled", [this] { nav->SetEnabled(false); nav->UpdateState(); }, "0000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    table.Close();
    SetUp();
    Open(5);
    c.setup();
    nav->UpdateState();
    EXPECT_EQ(States(), c.states);
  }
}

TEST_F(Navigator, ActionsAndTheirOrder) {
  Open(5);
  std::vector<String> calls;
  nav->BeforeAction = [&](TObject*, NB) { calls.push_back("before"); };
  grid->OnNavigatorPanelButtonClick = [&](TCustomDBGridOx*, NB b, bool& processed) {
    calls.push_back("grid");
    processed = b == NB::nbLastOx;
  };
  nav->OnNavClick = [&](TObject*, NB) { calls.push_back("after"); };
  nav->ClickButton(NB::nbNextOx);
  EXPECT_EQ(Id(), 1);
  EXPECT_EQ(calls, (std::vector<String>{"before", "grid", "after"}));
  calls.clear();
  nav->ClickButton(NB::nbLastOx);  // processed: no move
  EXPECT_EQ(Id(), 1);
  EXPECT_EQ(calls, (std::vector<String>{"before", "grid", "after"}));
  grid->OnNavigatorPanelButtonClick = nullptr;
  nav->ClickButton(NB::nbLastOx);
  EXPECT_EQ(Id(), 4);
  nav->ClickButton(NB::nbFirstOx);
  EXPECT_EQ(Id(), 0);
  // Insert: the grid's insert, or its append when only appending is allowed.
  table.SetRecNo(3);
  nav->ClickButton(NB::nbInsertOx);
  EXPECT_EQ(State(), TDataSetState::dsInsert);
  nav->ClickButton(NB::nbCancelOx);
  EXPECT_EQ(State(), TDataSetState::dsBrowse);
  grid->SetAllowedOperations({AO::alopAppendOx, AO::alopUpdateOx, AO::alopDeleteOx});
  nav->ClickButton(NB::nbInsertOx);
  table.FieldByName("ID")->SetAsInteger(77);
  nav->ClickButton(NB::nbPostOx);
  table.Last();
  EXPECT_EQ(Id(), 77);
  // Edit and post.
  table.First();
  nav->ClickButton(NB::nbEditOx);
  EXPECT_EQ(State(), TDataSetState::dsEdit);
  table.FieldByName("Name")->SetAsString("changed");
  nav->ClickButton(NB::nbPostOx);
  EXPECT_EQ(Name(), "changed");
  EXPECT_TRUE(errors.empty());
}

TEST_F(Navigator, DeleteAsksForTheCurrentRecordOrTheSelectedRows) {
  Open(6);
  grid->SetOptions(grid->Options() + TDBGridOption::dgConfirmDelete);
  // A rectangle: only the current record, after "Delete record?".
  table.SetRecNo(2);
  grid->Selection().Rect().Select(1, BookmarkAt(1), false);
  grid->Selection().Rect().Select(2, BookmarkAt(4), true);
  fake->Dialogs().Expect("Delete record?", TModalResult::mrYes);
  nav->ClickButton(NB::nbDeleteOx);
  EXPECT_EQ(table.RecordCount(), 5);
  // A "no" keeps it.
  fake->Dialogs().Expect("Delete record?", TModalResult::mrNo);
  nav->ClickButton(NB::nbDeleteOx);
  EXPECT_EQ(table.RecordCount(), 5);
  // Selected rows: the grid's own question and all of them.
  grid->Selection().Rect().Clear();
  grid->SelectedRows().Add(BookmarkAt(1));
  grid->SelectedRows().Add(BookmarkAt(3));
  fake->Dialogs().Answer(TModalResult::mrYes);
  nav->ClickButton(NB::nbDeleteOx);
  EXPECT_EQ(table.RecordCount(), 3);
  EXPECT_TRUE(fake->Dialogs().Problems().empty());
}

TEST_F(Navigator, HoldingNextRepeatsAfter400ThenEvery100Ms) {
  Open(50);
  const TPoint p = Centre(NB::nbNextOx);
  auto& w = fake->Window(*nav);
  w.MouseDown(p.X, p.Y);
  EXPECT_EQ(Id(), 1);
  fake->Advance(399);
  EXPECT_EQ(Id(), 1);
  fake->Advance(1);
  EXPECT_EQ(Id(), 2);
  fake->Advance(300);
  EXPECT_EQ(Id(), 5);
  w.MouseUp(p.X, p.Y);
  fake->Advance(1000);
  EXPECT_EQ(Id(), 5);
  // Last does not repeat.
  const TPoint q = Centre(NB::nbLastOx);
  w.MouseDown(q.X, q.Y);
  table.First();
  fake->Advance(1000);
  EXPECT_EQ(Id(), 0);
  w.MouseUp(q.X, q.Y);
}

TEST_F(Navigator, KeyboardAndHints) {
  Open(5);
  grid->HorzScrollBarExtraPanel().SetNavigatorButtons({NB::nbFirstOx, NB::nbNextOx, NB::nbLastOx});
  auto& w = fake->Window(*nav);
  EXPECT_EQ(nav->FocusedButton(), NB::nbFirstOx);
  w.KeyDown(VK_RIGHT);
  EXPECT_EQ(nav->FocusedButton(), NB::nbNextOx);  // prior is hidden
  w.KeyDown(VK_SPACE);
  EXPECT_EQ(Id(), 1);
  w.KeyDown(VK_RIGHT);
  w.KeyDown(VK_RIGHT);  // not past the last
  EXPECT_EQ(nav->FocusedButton(), NB::nbLastOx);
  w.KeyDown(VK_LEFT);
  w.KeyDown(VK_LEFT);
  w.KeyDown(VK_LEFT);
  EXPECT_EQ(nav->FocusedButton(), NB::nbFirstOx);
  w.KeyDown(VK_SPACE);
  EXPECT_EQ(Id(), 0);
  w.KeyDown(VK_SPACE);  // disabled at the first record: nothing
  EXPECT_EQ(Id(), 0);
  const char* defaults[] = {"First record", "Prior record", "Next record", "Last record", "Insert record",
                            "Delete record", "Edit record", "Post edit", "Cancel edit", "Refresh data"};
  for (int i = 0; i < kNavButtonCount; ++i) EXPECT_EQ(nav->Hint(static_cast<NB>(i)), defaults[i]);
  nav->Hints()[2] = "Onward";
  EXPECT_EQ(nav->Hint(NB::nbNextOx), "Onward");
  EXPECT_EQ(nav->Hint(NB::nbLastOx), "Last record");
}

}  // namespace
}  // namespace ox
