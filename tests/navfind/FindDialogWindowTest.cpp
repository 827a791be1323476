// The find dialog window on the fake platform: opening on a grid, its texts, Find next by the
// button and by Enter, the direction chosen in its list, and Esc closing the non-modal dialog.
#include <gtest/gtest.h>

#include "search/SearchTestKit.h"
#include "orvex/dbgrid/FindDialogOx.h"
#include "orvex/platform/gui/StdCtrls.h"

namespace ox {
namespace {

using searchtest::SearchFixture;

const std::vector<searchtest::Row> kFruit = {
    {"apple", "kiwi"}, {"pear", "apple pie"}, {"plum", "fig"}, {"Apple", "melon"}};

class FindDialogWindow : public SearchFixture {};

TEST_F(FindDialogWindow, FindsByButtonAndEnterAndClosesOnEsc) {
  Bind(kFruit);
  Goto(2, "A");
  TDBGridOxFindDlg dlg;
  dlg.Execute(*grid, "apple", false);
  EXPECT_TRUE(dlg.Visible());
  EXPECT_EQ(dlg.Caption(), "Find text");
  EXPECT_EQ(dlg.bFind()->Caption(), "&Find next");
  EXPECT_EQ(dlg.cbFindIn()->Items(), (std::vector<String>{"A", "B", "N", "<All>"}));
  EXPECT_EQ(dlg.cbFindIn()->ItemIndex(), 0);
  EXPECT_EQ(dlg.cbFindDirection()->Text(), "All");
  EXPECT_EQ(dlg.cbMatchinType()->Text(), "From any part of field");
  // All columns, from the top, then on from the hit.
  fake->Window(*dlg.cbFindIn()).UserChoose(3);
  fake->Window(*dlg.bFind()).UserClick();
  EXPECT_EQ(N(), 0);
  fake->Window(*dlg.bFind()).UserClick();
  EXPECT_EQ(N(), 1);
  EXPECT_EQ(Col(), "B");
  // Another text typed, found by Enter in the text box.
  fake->Window(*dlg.cbText()).UserEdit("fig");
  EXPECT_TRUE(dlg.Model().IsFirstTry());
  EXPECT_EQ(fake->Window(*dlg.cbText()).KeyDown(VK_RETURN), 0);
  EXPECT_EQ(N(), 2);
  // Upwards from there.
  fake->Window(*dlg.cbText()).UserEdit("apple");
  fake->Window(*dlg.cbFindDirection()).UserChoose(0);
  fake->Window(*dlg.bFind()).UserClick();
  EXPECT_EQ(N(), 1);
  // Whole field with case: only "Apple".
  fake->Window(*dlg.cbMatchinType()).UserChoose(1);
  fake->Window(*dlg.cbCharCase()).UserToggle(true);
  fake->Window(*dlg.cbText()).UserEdit("Apple");
  fake->Window(*dlg.cbFindDirection()).UserChoose(2);
  fake->Window(*dlg.bFind()).UserClick();
  EXPECT_EQ(N(), 3);
  fake->Window(*dlg.cbText()).KeyDown(VK_ESCAPE);
  EXPECT_FALSE(dlg.Visible());
  EXPECT_TRUE(errors.empty());
}

TEST_F(FindDialogWindow, OneDialogForTheProgramThatGoesWithItsWindow) {
  Bind(kFruit);
  TDBGridOxFindDlg& a = FindDialog(*grid);
  EXPECT_EQ(&a, &FindDialog(*grid));
  EXPECT_EQ(a.Owner(), &*form);
  TWeakRef alive(&a);
  form.reset();
  EXPECT_TRUE(alive.IsNull());
  // Another window gets a new one.
  form.emplace();
  grid = new TDBGridOx(&*form);
  grid->SetParent(&*form);
  TDBGridOxFindDlg& b = FindDialog(*grid);
  EXPECT_EQ(b.Owner(), &*form);
}

}  // namespace
}  // namespace ox
