// The shared extras: MRU list, caption label placement, edit image index, and the placeholder
// and required mark drawn on the recording canvas.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "editors/EditorsTestKit.h"
#include "kit/RecordingCanvas.h"
#include "orvex/editors/PopupListBoxOx.h"
#include "orvex/platform/db/DataSet.h"

namespace ox::editorstest {
namespace {

TEST(MRUList, AddMovesEqualEntriesAndKeepsTheLimit) {
  TMRUListOx m;
  m.SetLimit(3);
  // The fourth entry pushes out the oldest, "a". Adding "B" then finds "b" equal without regard to
  // case: that entry moves to the end and keeps its own spelling.
  for (const char* t : {"a", "b", "c", "d"}) m.Add(t);
  EXPECT_EQ(m.Items(), (std::vector<String>{"b", "c", "d"}));
  m.Add("B");
  EXPECT_EQ(m.Items(), (std::vector<String>{"c", "d", "b"}));
  m.Add("  ");
  EXPECT_EQ(m.Items().size(), 3u);
  m.SetCaseSensitive(true);
  // With case regarded, "C" is not the "c" at the front, so it is a new entry and the limit of 3
  // drops that "c".
  m.Add("C");
  EXPECT_EQ(m.Items(), (std::vector<String>{"d", "b", "C"}));
  for (int limit : {0, -5}) {
    m.SetLimit(limit);
    m.Add("x");
    EXPECT_TRUE(m.Items().empty()) << limit;
  }
}

TEST(MRUList, FilterByPrefixAndRows) {
  TMRUListOx m;
  m.SetItems({"apple", "Apricot", "banana", "ap"});
  EXPECT_EQ(m.Filter("ap"), (std::vector<String>{"apple", "Apricot", "ap"}));
  m.SetCaseSensitive(true);
  EXPECT_EQ(m.Filter("Ap"), (std::vector<String>{"Apricot"}));
  // accept arrives with the result of the prefix check, so a handler can widen the choice, as here
  // for "banana", as well as narrow it.
  m.OnFilterItem = [](const String& item, bool& accept) { accept = accept || item == "banana"; };
  EXPECT_EQ(m.Filter("Ap"), (std::vector<String>{"Apricot", "banana"}));
  EXPECT_EQ(m.DropDownRows(3), 3);
  EXPECT_EQ(m.DropDownRows(30), 7);
  m.OnFilterItem = nullptr;
  // With this source kind the entries come from OnGenerateItems, and the list set above is left
  // out. The filter still regards case, so "Ap" finds "Apex".
  m.SetListSourceKind(TMRUListSourceKindOx::lskDataSetFieldValuesOx);
  m.OnGenerateItems = [] { return std::vector<String>{"Apex", "Bo"}; };
  EXPECT_EQ(m.Filter("Ap"), (std::vector<String>{"Apex"}));
}

TEST(MRUList, FilterGivesUpWhenAKeyIsWaiting) {
  testkit::FakePlatformScope fake;
  TMRUListOx m;
  std::vector<String> items(250, "x");
  // The limit is raised before the items are set so that all 250 fit.
  m.SetLimit(1000);
  m.SetItems(items);
  fake->QueueInput(TInputKind::ikKey, 'X');
  bool complete = true;
  // The filter looks for waiting input on its way and stops with what it has: 100 of the 250 here,
  // with complete set to false.
  EXPECT_EQ(m.Filter("x", &complete).size(), 100u);
  EXPECT_FALSE(complete);
  m.SetCancelFilterOnKeyPending(false);
  EXPECT_EQ(m.Filter("x", &complete).size(), 250u);
  EXPECT_TRUE(complete);
}

TEST(ControlLabel, FourteenPositionsUnderBothBounds) {
  const TRect edit{100, 50, 220, 71};  // L 100, T 50, W 120, H 21
  const TSize label{40, 13};
  const int baseline = 16;
  using P = TLabelPositionOx;
  // The spacing here is the default 3. Against the near bound it is the gap between edit and
  // label: above, 50 - 13 - 3 = 34. Against the far bound it is measured to the label's far edge,
  // so the label lies over the edit: 50 - 3 = 47. Centred, x is 100 + (120 - 40) / 2 = 140; on the
  // text baseline, y is 50 + 16 - 13 = 53.
  struct Case {
    P pos;
    TPoint nearAt, farAt;
  } cases[] = {
      {P::lpAboveLeftOx, {100, 34}, {100, 47}},
      {P::lpAboveCenterOx, {140, 34}, {140, 47}},
      {P::lpAboveRightOx, {180, 34}, {180, 47}},
      {P::lpBelowLeftOx, {100, 74}, {100, 61}},
      {P::lpBelowCenterOx, {140, 74}, {140, 61}},
      {P::lpBelowRightOx, {180, 74}, {180, 61}},
      {P::lpLeftTopOx, {57, 50}, {97, 50}},
      {P::lpLeftTextBaselineOx, {57, 53}, {97, 53}},
      {P::lpLeftCenterOx, {57, 54}, {97, 54}},
      {P::lpLeftBottomOx, {57, 58}, {97, 58}},
      {P::lpRightTopOx, {223, 50}, {183, 50}},
      {P::lpRightTextBaselineOx, {223, 53}, {183, 53}},
      {P::lpRightCenterOx, {223, 54}, {183, 54}},
      {P::lpRightBottomOx, {223, 58}, {183, 58}},
  };
  for (const Case& c : cases) {
    TControlLabelLocationOx loc;
    loc.Position = c.pos;
    EXPECT_EQ(ControlLabelPlacement(edit, label, loc, baseline), c.nearAt) << static_cast<int>(c.pos);
    loc.LabelSpacingBound = TLabelSpacingBoundOx::sbFarBoundOx;
    EXPECT_EQ(ControlLabelPlacement(edit, label, loc, baseline), c.farAt) << static_cast<int>(c.pos) << " far";
  }
  TControlLabelLocationOx loc;
  loc.Offset = 5;
  loc.Spacing = 1;
  // Offset moves along the edge and Spacing away from it: 100 + 5 = 105 and 50 - 13 - 1 = 36.
  EXPECT_EQ(ControlLabelPlacement(edit, label, loc, baseline), (TPoint{105, 36}));
}

TEST(EditImage, IndexFromTheValue) {
  // A number is rounded to the nearest, 2.6 to 3 and -2.6 to -3. A string, even a numeric one,
  // null, NaN or a number beyond the int range falls back to the given 9; converting such a double
  // to int would be undefined behaviour.
  struct Case {
    TVariant value;
    int index;
  } cases[] = {
      {TVariant(2.6), 3},
      {TVariant(-2.6), -3},
      {TVariant(4), 4},
      {TVariant("7"), 9},  // a string: ImageIndex
      {TVariant::Null(), 9},
      {TVariant(1e300), 9},
      {TVariant(-1e300), 9},
      {TVariant(std::numeric_limits<double>::quiet_NaN()), 9},
  };
  for (const Case& c : cases) EXPECT_EQ(EditImageIndex(c.value, 9), c.index) << c.value.AsString();
}

using EditExtras = EditFixture;

TEST_F(EditExtras, RequiredMarkOnAnInsertedRecord) {
  TField* name = table.FieldByName("Name");
  name->SetRequired(true);
  Bind("Name");
  edit->SetHighlightRequired(true);
  const TRect client{0, 0, 121, 23};
  // Paints on a new canvas for each call, so earlier lines cannot be counted again, and picks out
  // only red dotted lines, the look of the mark.
  auto lines = [&] {
    testkit::RecordingCanvas canvas;
    edit->PaintExtras(canvas, client);
    std::vector<testkit::RecordedOp> out;
    for (const auto* op : canvas.OpsOfKind(testkit::OpKind::Line))
      if (op->Color == clRed && op->PenStyle == TPenStyle::psDot) out.push_back(*op);
    return out;
  };
  EXPECT_TRUE(lines().empty());  // browsing
  table.Insert();
  auto l = lines();
  ASSERT_EQ(l.size(), 1u);
  ASSERT_EQ(l[0].Points.size(), 2u);
  // The line runs along the last of the 23 rows, y 22, from x 2 to 118 in a width of 121.
  EXPECT_EQ(l[0].Points[0], (TPoint{2, 22}));
  EXPECT_EQ(l[0].Points[1], (TPoint{118, 22}));
  name->SetAsString("x");
  EXPECT_TRUE(lines().empty());
  name->Clear();
  edit->OnCheckDrawRequiredState = [](TObject*, bool& draw) { draw = false; };
  EXPECT_TRUE(lines().empty());
  edit->OnCheckDrawRequiredState = nullptr;
  name->SetRequired(false);
  EXPECT_TRUE(lines().empty());
  table.Cancel();
  // Data-independent: emptiness alone.
  TDBEditOx own(&*form);
  own.SetParent(&*form);
  own.SetHighlightRequired(true);
  testkit::RecordingCanvas c1;
  own.PaintExtras(c1, client);
  EXPECT_EQ(c1.OpsOfKind(testkit::OpKind::Line).size(), 1u);
  own.SetText("v");
  testkit::RecordingCanvas c2;
  own.PaintExtras(c2, client);
  EXPECT_TRUE(c2.OpsOfKind(testkit::OpKind::Line).empty());
}

TEST_F(EditExtras, PlaceholderWhileEmptyIncludingTheMaskedBlankText) {
  edit->EmptyDataInfo().SetText("Enter a code");
  const TRect client{0, 0, 121, 23};
  auto texts = [&] {
    testkit::RecordingCanvas canvas;
    edit->PaintExtras(canvas, client);
    std::vector<testkit::RecordedOp> out;
    for (const auto* op : canvas.OpsOfKind(testkit::OpKind::Text)) out.push_back(*op);
    return out;
  };
  auto t = texts();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].Text, "Enter a code");
  EXPECT_EQ(t[0].Color, clSilver);
  EXPECT_TRUE(t[0].Font.Style.Contains(TFontStyle::fsItalic));
  EXPECT_EQ(t[0].Font.Name, edit->Font().Name());
  edit->SetEditMask("00/00;1;_");
  Focus();
  EXPECT_EQ(edit->Text(), "__/__");
  EXPECT_EQ(texts().size(), 1u);  // focused and blank: still shown
  Type(U"1");
  EXPECT_TRUE(texts().empty());
  // A font set here replaces the one derived from the edit's, which up to now took its name and
  // added italics and silver.
  TFontData own;
  own.Name = "Mono";
  own.Color = clRed;
  edit->EmptyDataInfo().SetFont(own);
  EXPECT_EQ(edit->EmptyDataInfo().Font(edit->Font().Data()).Name, "Mono");
}

TEST_F(EditExtras, MRUTakesPostedTextsAndImageIndexFollowsTheValue) {
  edit->MRUList().SetActive(true);
  Bind("ID");
  Focus();
  win->KeyDown(VK_END);
  Type(U"5");
  Leave();
  EXPECT_EQ(edit->MRUList().Items(), (std::vector<String>{"105"}));  // the edit text of 105
  EXPECT_EQ(edit->ImageIndex(), 105);
  // The handler gets the index computed from the value and may change it: the next record's ID of
  // 20 gives -20.
  edit->OnGetImageIndex = [](TObject*, int& index) { index = -index; };
  table.Next();
  EXPECT_EQ(edit->ImageIndex(), -20);
}

}  // namespace
}  // namespace ox::editorstest

namespace ox::editorstest {
namespace {

TEST_F(EditExtras, CaptionLabelFollowsTheControl) {
  edit->SetBounds(100, 50, 120, 21);
  TControlLabelOx& label = edit->ControlLabel();
  label.SetCaption("Name:");  // 5 x 7 pixels wide, 13 high with the fake metrics
  // The default location is above the left end: 3 pixels of spacing and a height of 13 put the top
  // at 50 - 16 = 34.
  edit->SetControlLabelLocation({});
  EXPECT_EQ(label.Parent(), &*form);
  EXPECT_EQ(label.FocusControl(), edit);
  EXPECT_EQ(label.BoundsRect(), (TRect{100, 34, 135, 47}));
  TControlLabelLocationOx loc;
  loc.Position = TLabelPositionOx::lpRightCenterOx;
  edit->SetControlLabelLocation(loc);
  EXPECT_EQ(label.BoundsRect(), (TRect{223, 54, 258, 67}));
  // Moving the control alone has to move the label: 10 + 120 + 3 = 133 across and 10 + (21 - 13) /
  // 2 = 14 down.
  edit->SetBounds(10, 10, 120, 21);
  EXPECT_EQ(label.BoundsRect(), (TRect{133, 14, 168, 27}));
  loc.Position = TLabelPositionOx::lpLeftTextBaselineOx;
  edit->SetControlLabelLocation(loc);
  // The baseline: the line centred in 21 pixels, then its ascent.
  EXPECT_EQ(label.Top(), 10 + edit->TextBaseline() - 13);
}

}  // namespace
}  // namespace ox::editorstest

namespace ox::editorstest {
namespace {

TEST_F(EditExtras, MRUDropDownFollowsTheTypedText) {
  TMRUListOx& m = edit->MRUList();
  m.SetActive(true);
  m.SetItems({"Berlin", "Bern", "Paris"});
  Focus();
  EXPECT_FALSE(edit->MRUListShown());
  Type(U"Be");
  EXPECT_TRUE(edit->MRUListShown());
  EXPECT_EQ(edit->MRUListEntries(), (std::vector<String>{"Berlin", "Bern"}));
  Type(U"x");
  EXPECT_FALSE(edit->MRUListShown());  // no entry remains
  edit->SetText("");
  Focus();
  // On an empty text the prefix is empty and each entry matches, so all three are listed.
  EXPECT_EQ(win->KeyDown(VK_BACK), 0);  // Backspace on an empty text opens it
  EXPECT_EQ(edit->MRUListEntries().size(), 3u);
  EXPECT_EQ(win->KeyDown(VK_ESCAPE), 0);
  EXPECT_FALSE(edit->MRUListShown());
}

TEST_F(EditExtras, TheFieldsMaskUnlessOneIsSet) {
  table.FieldByName("Code")->SetEditMask("00-00;0;_");
  Bind("Code");
  EXPECT_EQ(edit->Text(), "__-__");
  edit->SetEditMask("L;1;_");
  EXPECT_EQ(edit->Text(), "_");
  // An empty mask of the edit's own means none is set, so the field's mask applies again.
  edit->SetEditMask("");
  EXPECT_EQ(edit->Text(), "__-__");
}

}  // namespace
}  // namespace ox::editorstest

namespace ox::editorstest {
namespace {

TEST_F(EditExtras, ClickOnTheCaptionLabelFocusesTheControl) {
  edit->SetBounds(100, 50, 120, 21);
  TControlLabelOx& label = edit->ControlLabel();
  label.SetCaption("Name:");
  label.Show();
  other->SetFocus();
  int clicks = 0;
  label.OnClick = [&](TObject*) { ++clicks; };
  fake->Window(label).UserClick();
  EXPECT_TRUE(edit->Focused());
  EXPECT_EQ(clicks, 1);
  other->SetFocus();
  // A disabled control cannot take the focus, so the click on its label does not move it there.
  edit->SetEnabled(false);
  fake->Window(label).UserClick();
  EXPECT_FALSE(edit->Focused());
}

TEST_F(EditExtras, MRUPopupListsTheEntriesBelowTheTextAndAChoiceSetsTheText) {
  edit->SetBounds(10, 10, 120, 21);
  TMRUListOx& m = edit->MRUList();
  m.SetActive(true);
  m.SetRows(2);
  m.SetItems({"Berlin", "Bern", "Bergen", "Paris"});
  Bind("Name");
  Focus();
  win->KeyDown(VK_END);
  // Typing after "N1" would match no entry, so the text is emptied first.
  Backspace(), Backspace();  // "N1" -> ""
  Type(U"be");
  TPopupListBoxOx* popup = edit->MRUListPopup();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->IsOpen());
  EXPECT_TRUE(fake->Window(*popup).Visible());
  EXPECT_EQ(popup->Items(), (std::vector<String>{"Berlin", "Bern", "Bergen"}));
  // Two rows of three entries, as wide as the text area, right under the control.
  const TRect at = fake->Window(*popup).Bounds();
  const TPoint below = edit->ClientToScreen(TPoint{2, edit->Height()});
  EXPECT_EQ(at.Left, below.X);
  EXPECT_EQ(at.Top, below.Y);
  // The width is the control's 120 less two pixels at each side; the list lies below the text
  // area, which begins at x 2.
  EXPECT_EQ(at.Width(), 116);
  EXPECT_EQ(at.Height(), popup->SizeFor(116).cy);
  EXPECT_EQ(popup->Rows(), 2);
  // Down twice and Return take "Bern".
  EXPECT_EQ(win->KeyDown(VK_DOWN), 0);
  EXPECT_EQ(win->KeyDown(VK_DOWN), 0);
  EXPECT_EQ(win->KeyDown(VK_RETURN), 0);
  EXPECT_EQ(edit->Text(), "Bern");
  EXPECT_FALSE(popup->IsOpen());
  EXPECT_FALSE(edit->MRUListShown());
  EXPECT_TRUE(edit->Modified());
  // A click on a row takes its entry; the text is posted when leaving.
  Backspace();
  // "Bern" without its last letter is "Ber", which three entries start with, so the list is filled
  // again.
  EXPECT_EQ(popup->Items(), (std::vector<String>{"Berlin", "Bern", "Bergen"}));
  testkit::FakeWindow& pw = fake->Window(*popup);
  // One pixel for the border, then half a row: the click lands in the middle of the first row,
  // "Berlin".
  pw.Click(5, 1 + popup->RowHeight() / 2);
  EXPECT_EQ(edit->Text(), "Berlin");
  Leave();
  EXPECT_EQ(table.FieldByName("Name")->AsString(), "Berlin");
  EXPECT_FALSE(popup->IsOpen());
  // A text no entry starts with, or a blank one, closes it.
  Focus();
  win->KeyDown(VK_END);
  Type(U"x");
  EXPECT_FALSE(popup->IsOpen());
}

}  // namespace
}  // namespace ox::editorstest
