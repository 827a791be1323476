// Title clicks and their markers on a grid over a memory table (ID integer, Name text, Amount
// float, Flag boolean), with a spy features object registered for the table's class that
// records every ApplySorting.
#include <gtest/gtest.h>

#include <set>

#include "input/InputTestKit.h"
#include "orvex/dbgrid/DBGridOxCenter.h"
#include "orvex/dbgrid/DatasetFeaturesOx.h"
#include "orvex/platform/gui/StdCtrls.h"
#include "orvex/platform/gui/Styles.h"

namespace ox {
namespace {

using M = TSortMarkerOx;
// Each test click carries this state itself. Releasing the key is a separate event,
// win->KeyUp(VK_CONTROL).
const TShiftState kCtrl{TShiftStateItem::ssCtrl};

// Sorts nothing and only notes what the grid asked for. The registry owns the object while calls
// points into the fixture, so it has to be unregistered before the fixture goes.
struct SpyFeatures : TDatasetFeaturesOx {
  std::vector<std::vector<String>>* calls;
  explicit SpyFeatures(std::vector<std::vector<String>>* c) : calls(c) {}
  // Reads the markers at the moment of the call, in index order, so a record shows what the grid
  // had settled on by then and not what later clicks made of it.
  void ApplySorting(TCustomDBGridOx& grid, TDataSet&, bool) override {
    std::vector<String> cols;
    for (TColumnOx* c : grid.SortMarkedColumns())
      cols.push_back(c->FieldName() + (c->Title().SortMarker() == M::smDownOx ? "-" : "+"));
    calls->push_back(cols);
  }
};

class SortMarking : public inputtest::InputFixture {
 protected:
  // One inner list for each ApplySorting call, so the size counts the calls.
  std::vector<std::vector<String>> applied;

  void SetUp() override {
    InputFixture::SetUp();
    // Registered under the class name of the fixture's table, which is how the grid finds the spy.
    RegisterDatasetFeaturesClass("TMemTableOx", std::make_unique<SpyFeatures>(&applied));
    BindFocused(20);
    grid->SetOptionsOx(grid->OptionsOx() + TDBGridOxOption::dghAutoSortMarking + TDBGridOxOption::dghMultiSortMarking);
  }
  void TearDown() override {
    // The spy holds a pointer to applied, which dies with the fixture.
    UnregisterDatasetFeaturesClass("TMemTableOx");
    InputFixture::TearDown();
  }
  // ColOf counts the indicator column and Columns() does not, hence the subtraction.
  TColumnOx* Col(const String& field) { return grid->Columns().Items(ColOf(field) - grid->IndicatorOffset()); }
  // Presses and releases in the middle of the title cell. In a title of several levels the middle
  // may belong to a shared band, so that test picks its own points.
  void ClickTitle(const String& field, TShiftState shift = {}) {
    TRect r = grid->CellRect(ColOf(field), 0);
    win->Click((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2, shift);
  }
  // "ID-1 Name+2": each marked column, its direction and index, in index order.
  String Marks() {
    // An empty result means that no column is marked.
    String s;
    for (TColumnOx* c : grid->SortMarkedColumns()) {
      if (!s.empty()) s += " ";
      s += c->FieldName() + (c->Title().SortMarker() == M::smDownOx ? "-" : "+") + std::to_string(c->Title().SortIndex());
    }
    return s;
  }
};

// Text starts ascending, the other three types descending. From there a plain click only flips the
// direction and never gets back to no marker.
TEST_F(SortMarking, FirstMarkerByTypeThenPlainClicksAlternate) {
  struct Case {
    const char* field;
    const char* afterClicks[3];
  };
  for (const Case& c : {Case{"ID", {"ID-1", "ID+1", "ID-1"}}, Case{"Name", {"Name+1", "Name-1", "Name+1"}},
                        Case{"Amount", {"Amount-1", "Amount+1", "Amount-1"}}, Case{"Flag", {"Flag-1", "Flag+1", "Flag-1"}}}) {
    // Each column has to start unmarked, or its first click would not show the type's first
    // marker. Emptying applied afterwards makes the count of three cover this column's clicks
    // alone.
    grid->ClearSortMarkers();
    applied.clear();
    for (const char* want : c.afterClicks) {
      ClickTitle(c.field);
      EXPECT_EQ(Marks(), want) << c.field;
    }
    EXPECT_EQ(applied.size(), 3u) << c.field;  // every plain click applies at once
  }
  // An exception raised while handling a click lands in errors and does not reach the test, so it
  // has to be checked here.
  EXPECT_TRUE(errors.empty());
}

// Markers change with each Ctrl-click, but the sorting itself waits, so that choosing several
// columns costs one ApplySorting and not one per click.
TEST_F(SortMarking, CtrlClicksDeferOneApplyUntilCtrlIsReleased) {
  ClickTitle("Name", kCtrl);
  ClickTitle("ID", kCtrl);
  ClickTitle("Amount", kCtrl);
  // Indexes follow the order of the clicks, not of the columns, and each direction is the first
  // one for the column's type.
  EXPECT_EQ(Marks(), "Name+1 ID-2 Amount-3");
  EXPECT_TRUE(applied.empty());
  EXPECT_TRUE(grid->SortApplyPending());
  win->KeyUp(VK_CONTROL);
  ASSERT_EQ(applied.size(), 1u);
  EXPECT_EQ(applied[0], (std::vector<String>{"Name+", "ID-", "Amount-"}));
  win->KeyUp(VK_CONTROL);  // nothing pending any more
  EXPECT_EQ(applied.size(), 1u);

  // The Ctrl cycle: first marker, the other, none; the others close up.
  ClickTitle("Name", kCtrl);
  // Name goes from + to - and keeps index 1. The next click takes its marker away, so ID moves
  // from 2 to 1 and Amount from 3 to 2. One more click brings Name back as a new column, last and
  // ascending again.
  EXPECT_EQ(Marks(), "Name-1 ID-2 Amount-3");
  ClickTitle("Name", kCtrl);
  EXPECT_EQ(Marks(), "ID-1 Amount-2");
  ClickTitle("Name", kCtrl);
  EXPECT_EQ(Marks(), "ID-1 Amount-2 Name+3");
  // Losing focus applies what is pending too.
  auto* other = new TButton(&*form);
  other->SetParent(&*form);
  other->SetBounds(420, 0, 50, 20);
  // No Ctrl release is sent here. The loss of focus alone has to trigger the one call for the
  // three clicks since the last apply.
  other->SetFocus();
  ASSERT_EQ(applied.size(), 2u);
  EXPECT_EQ(applied[1], (std::vector<String>{"ID-", "Amount-", "Name+"}));

  // A plain click keeps only the clicked column.
  grid->SetFocus();
  // Amount was marked "-2", so the click flips it to ascending instead of starting again with the
  // first marker for its type. The other two lose their markers and Amount becomes number 1.
  ClickTitle("Amount");
  EXPECT_EQ(Marks(), "Amount+1");
  EXPECT_EQ(applied.size(), 3u);
  EXPECT_TRUE(errors.empty());
}

TEST_F(SortMarking, WithoutMultiMarkingCtrlActsAsAPlainClick) {
  // Automatic marking stays on, so clicks still mark and sort.
  grid->SetOptionsOx(grid->OptionsOx() - TDBGridOxOption::dghMultiSortMarking);
  ClickTitle("Name", kCtrl);
  ClickTitle("ID", kCtrl);
  EXPECT_EQ(Marks(), "ID-1");
  // Each click has applied at once although Ctrl was never released: nothing is deferred without
  // multi marking.
  EXPECT_EQ(applied.size(), 2u);
  // Setting a marker in code follows the same rule.
  Col("Name")->Title().SetSortMarker(M::smUpOx);
  EXPECT_EQ(Marks(), "Name+1");
}

TEST_F(SortMarking, HandlerTakesOverAndWithoutAutoMarkingNothingChanges) {
  int handled = 0;
  // With a handler assigned the grid still moves the markers but leaves the sorting to the
  // handler, so the spy hears nothing.
  grid->OnSortMarkingChanged = [&](TObject*) { ++handled; };
  ClickTitle("ID");
  EXPECT_EQ(handled, 1);
  EXPECT_TRUE(applied.empty());
  EXPECT_EQ(Marks(), "ID-1");

  // The handler has to go first. Otherwise an empty applied would prove nothing about the option
  // that is switched off next.
  grid->OnSortMarkingChanged = nullptr;
  grid->SetOptionsOx(grid->OptionsOx() - TDBGridOxOption::dghAutoSortMarking);
  int titleClicks = 0;
  grid->OnTitleClick = [&](TColumnOx*) { ++titleClicks; };
  ClickTitle("Name");
  EXPECT_EQ(titleClicks, 1);
  // This is the marker left from the first half of the test. The click on Name reached
  // OnTitleClick but neither added a marker nor cleared the old one.
  EXPECT_EQ(Marks(), "ID-1");
  EXPECT_TRUE(applied.empty());
}

// The press belongs to ID and the release to Name, so neither of them may get a marker.
TEST_F(SortMarking, PressAndReleaseOnDifferentTitlesIsNoClick) {
  TRect a = grid->CellRect(ColOf("ID"), 0), b = grid->CellRect(ColOf("Name"), 0);
  win->MouseDown(a.Left + 10, a.Top + 5);
  win->MouseUp(b.Left + 10, b.Top + 5);
  EXPECT_EQ(Marks(), "");
  EXPECT_TRUE(applied.empty());
}

TEST_F(SortMarking, InAMultiLevelHeaderOnlyTheLeafPartSorts) {
  grid->SetUseMultiTitle(true);
  // The caption is split at the bar. Both columns share the first part, so "Keys" becomes one band
  // above the two of them.
  Col("ID")->Title().SetCaption("Keys|ID");
  Col("Name")->Title().SetCaption("Keys|Name");
  Settle();
  TRect r = grid->CellRect(ColOf("ID"), 0);
  // The clicks below land 3 pixels from the top and from the bottom. In a title this high they are
  // at least 15 pixels apart, enough to hit different levels.
  ASSERT_GT(grid->TitleRowHeight(), 20);
  win->Click(r.Left + 10, r.Top + 3);  // the shared "Keys" band
  EXPECT_EQ(Marks(), "");
  win->Click(r.Left + 10, r.Bottom - 3);  // the column's own part
  EXPECT_EQ(Marks(), "ID-1");
  EXPECT_EQ(applied.size(), 1u);
}

TEST_F(SortMarking, SortIndexSetDirectlySwapsWithItsHolder) {
  // Leaves "ID-1 Name+2 Amount-3", the start for the steps below.
  for (const char* f : {"ID", "Name", "Amount"}) ClickTitle(f, kCtrl);
  win->KeyUp(VK_CONTROL);
  // Amount and ID trade 3 and 1 while Name stays at 2. Moving Amount to the front and shifting the
  // rest would have given ID 2 and Name 3.
  Col("Amount")->Title().SetSortIndex(1);
  EXPECT_EQ(Marks(), "Amount-1 Name+2 ID-3");
  Col("Name")->Title().SetSortIndex(-4);  // counts as 0
  EXPECT_EQ(Col("Name")->Title().SortIndex(), 0);
  // Index 0 takes Name out of the sort, which leaves 1 and 3 in use. After this call ID is number
  // 2 and the sequence has no gap.
  grid->SetSortMarkedColumns();
  EXPECT_EQ(Marks(), "Amount-1 ID-2");
  // Setting a marker in code: a new column goes last, none closes the gap.
  Col("Flag")->Title().SetSortMarker(M::smUpOx);
  EXPECT_EQ(Marks(), "Amount-1 ID-2 Flag+3");
  Col("Amount")->Title().SetSortMarker(M::smNoneOx);
  EXPECT_EQ(Marks(), "ID-1 Flag+2");
  grid->ClearSortMarkers();
  EXPECT_EQ(Marks(), "");
}

// The marker's triangle points the way of the order; the order number shows from two columns.
TEST_F(SortMarking, MarkersDrawTheirDirectionAndNumber) {
  // Set explicitly because the default depends on the themes switch, and the themed chevron is
  // drawn without the polygon that markerOf looks for.
  grid->SetSortMarkerStyle(TSortMarkerStyleOx::smstClassicOx);
  // Returns the points of the first polygon lying wholly within the last 16 pixels of the title,
  // or an empty list when there is none.
  auto markerOf = [&](testkit::RecordingCanvas& c, const String& field) -> std::vector<TPoint> {
    TRect r = grid->CellRect(ColOf(field), 0);
    for (const testkit::RecordedOp& op : c.Ops())
      if (op.Kind == testkit::OpKind::Polygon && op.Rect.Left >= r.Right - 16 && op.Rect.Right <= r.Right &&
          op.Rect.Top >= r.Top && op.Rect.Bottom <= r.Bottom)
        return op.Points;
    return {};
  };
  ClickTitle("ID");
  auto c1 = win->Paint();
  std::vector<TPoint> down = markerOf(*c1, "ID");
  // An assertion that stops the test, since the points are indexed next. Point 2 is the apex and
  // point 0 lies on the base.
  ASSERT_EQ(down.size(), 3u);
  EXPECT_GT(down[2].Y, down[0].Y);  // apex below: descending
  EXPECT_TRUE(markerOf(*c1, "Name").empty());
  // A single sort column needs no order number, so the caption is the only text in the cell.
  EXPECT_EQ(c1->TextsIn(grid->CellRect(ColOf("ID"), 0)), (std::vector<String>{"ID"}));

  ClickTitle("Name", kCtrl);
  win->KeyUp(VK_CONTROL);
  auto c2 = win->Paint();
  std::vector<TPoint> up = markerOf(*c2, "Name");
  ASSERT_EQ(up.size(), 3u);
  EXPECT_LT(up[2].Y, up[0].Y);  // apex above: ascending
  EXPECT_EQ(c2->TextsIn(grid->CellRect(ColOf("ID"), 0)), (std::vector<String>{"1", "ID"}));
  EXPECT_EQ(c2->TextsIn(grid->CellRect(ColOf("Name"), 0)), (std::vector<String>{"2", "Name"}));
}

// Each marker style draws its own way in the marker's 16 pixels (filled triangle, outline, lit
// edges, chevron), in colours that read on the title; the default follows the themes switch.
TEST_F(SortMarking, MarkerStylesDrawTheirOwnShapes) {
  using MS = TSortMarkerStyleOx;
  ClickTitle("ID");  // descending
  const TRect title = grid->CellRect(ColOf("ID"), 0);
  // Matches the 16 pixels at the right edge that the marker occupies.
  const TRect area{title.Right - 16, title.Top, title.Right, title.Bottom};
  struct Shape {
    int polygons = 0, lines = 0, widest = 0;
    std::vector<TColor> colors;
  };
  // Repaints in the given style and sums up what was drawn in the marker area. Operations that
  // start outside it or run past its right edge are skipped, which keeps the title's own wide
  // drawing out of the counts.
  const auto shapeOf = [&](MS style) {
    grid->SetSortMarkerStyle(style);
    auto c = win->Paint();
    Shape s;
    for (const testkit::RecordedOp& op : c->Ops()) {
      if (!area.Contains({op.Rect.Left, op.Rect.Top}) || op.Rect.Right > area.Right) continue;
      if (op.Kind == testkit::OpKind::Polygon) ++s.polygons;
      if (op.Kind == testkit::OpKind::Line) ++s.lines, s.widest = std::max(s.widest, op.PenWidth);
      if (op.Kind == testkit::OpKind::Polygon || op.Kind == testkit::OpKind::Line) s.colors.push_back(op.Color);
    }
    return s;
  };
  const Shape classic = shapeOf(MS::smstClassicOx), solid = shapeOf(MS::smstSolidOx), frame = shapeOf(MS::smstFrameOx),
              lit = shapeOf(MS::smst3DFrameOx), chevron = shapeOf(MS::smstThemeDefinedOx);
  EXPECT_EQ(classic.polygons, 1);
  EXPECT_EQ(solid.polygons, 1);
  EXPECT_NE(classic.colors, solid.colors) << "solid is in the title's text colour";
  EXPECT_EQ(frame.polygons, 0);
  EXPECT_GE(frame.lines, 1);
  EXPECT_EQ(lit.lines, 3);
  // Three edges but two colours, so one colour is used twice. The set removes the duplicate.
  EXPECT_EQ(std::set<TColor>(lit.colors.begin(), lit.colors.end()).size(), 2u) << "light and shadow edges";
  EXPECT_EQ(chevron.polygons, 0);
  EXPECT_EQ(chevron.widest, 2);
  // A title colour may be a system colour, which has to be resolved before a contrast can be
  // computed.
  const TColor background = ColorToRGB(Col("ID")->Title().Color());
  for (const Shape* s : {&solid, &frame, &chevron})
    for (TColor c : s->colors) EXPECT_GE(ContrastRatio(c, background), 3.0);

  grid->SetSortMarkerStyle(MS::smstDefaultOx);
  // The style is set to default once and only the switch changes, so the actual style must be
  // worked out on each request. The checks do not stop the test, so themes are enabled again even
  // if one fails.
  StyleServices().SetEnabled(false);
  EXPECT_EQ(grid->ActualSortMarkerStyle(), MS::smstClassicOx);
  StyleServices().SetEnabled(true);
  EXPECT_EQ(grid->ActualSortMarkerStyle(), MS::smstThemeDefinedOx);
}

TEST_F(SortMarking, CentreErrorsAndFirstMarkers) {
  TDBGridOxCenter& centre = DBGridOxCenter();
  EXPECT_EQ(centre.GetSortOrderForSortMarker(*grid, *Col("ID"), M::smUpOx), TSortOrderOx::soAscOx);
  EXPECT_EQ(centre.GetSortOrderForSortMarker(*grid, *Col("ID"), M::smDownOx), TSortOrderOx::soDescOx);
  // Caught by hand because the text matters as well as the type. ADD_FAILURE is reached only if
  // nothing was thrown.
  try {
    centre.GetSortOrderForSortMarker(*grid, *Col("ID"), M::smNoneOx);
    ADD_FAILURE();
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "SortOrder for SortMarker None is not defined.");
  }
  // A column with no field has no value type to go by. It counts as comparable and starts
  // descending.
  TColumnOx* unbound = grid->Columns().Add();
  EXPECT_EQ(centre.GetFirstSortMarkerState(*grid, *unbound), M::smDownOx);
  EXPECT_TRUE(centre.ColumnValueTypeIsComparable(*grid, *unbound));
}

// Markers must show the order the data really has, so a failed apply restores those of the last
// successful one.
TEST_F(SortMarking, FailedApplyPutsTheMarkersBack) {
  struct Failing : TDatasetFeaturesOx {
    void ApplySorting(TCustomDBGridOx&, TDataSet&, bool) override { throw EDatabaseError("server gone"); }
  };
  ClickTitle("Name");
  // Takes the spy's place under the same name, after Name has been sorted successfully. TearDown
  // removes it by that name.
  RegisterDatasetFeaturesClass("TMemTableOx", std::make_unique<Failing>());
  ClickTitle("ID");
  EXPECT_EQ(Marks(), "Name+1");
  ClickTitle("ID", kCtrl);
  ClickTitle("Amount", kCtrl);
  EXPECT_EQ(Marks(), "Name+1 ID-2 Amount-3");
  win->KeyUp(VK_CONTROL);
  EXPECT_EQ(Marks(), "Name+1");  // back to before the first Ctrl-click
  // One error for the plain click and one for the Ctrl release. The two Ctrl-clicks applied
  // nothing and so raised nothing.
  EXPECT_EQ(errors, (std::vector<String>{"server gone", "server gone"}));
}

TEST(SortMarkingBlob, ABinaryColumnCannotSort) {
  testkit::FakePlatformScope fake;
  std::vector<String> errors;
  // Errors from the click arrive here. The handler refers to a local vector, so it is reset before
  // the test ends.
  Application().OnException = [&](TObject*, const std::exception& e) { errors.push_back(e.what()); };
  TMemTableOx table;
  table.FieldDefs().Add("ID", TFieldType::ftInteger);
  table.FieldDefs().Add("Data", TFieldType::ftBlob);
  table.CreateDataSet();
  TDataSource source;
  source.SetDataSet(&table);
  {
    TForm form;
    form.SetBounds(0, 0, 400, 200);
    auto* grid = new TDBGridOx(&form);
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 400, 200);
    grid->SetDataSource(&source);
    grid->SetOptionsOx(grid->OptionsOx() + TDBGridOxOption::dghAutoSortMarking);
    form.Show();
    testkit::FakeWindow& win = fake->Window(*grid);
    win.Paint();
    // Column 0 is the indicator and column 1 is ID, so 2 is the blob, which Columns() counts as
    // item 1.
    TRect r = grid->CellRect(2, 0);
    win.Click((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    EXPECT_EQ(errors, (std::vector<String>{"Sorting by this column is not possible"}));
    EXPECT_EQ(grid->Columns().Items(1)->Title().SortMarker(), M::smNoneOx);
  }
  Application().OnException = nullptr;
  source.SetDataSet(nullptr);
}

// ---- the registry ----

TEST(DatasetFeaturesRegistry, NearestRegisteredAncestorWins) {
  RegisterDatasetClassParent("TRegBaseX", "TDataSet");
  RegisterDatasetClassParent("TRegDerivedX", "TRegBaseX");
  RegisterDatasetClassParent("TRegDerivedDerivedX", "TRegDerivedX");
  // Two classes naming each other as parent. Looking either of them up must end with nothing found
  // instead of circling forever.
  RegisterDatasetClassParent("TRegLoopA", "TRegLoopB");
  RegisterDatasetClassParent("TRegLoopB", "TRegLoopA");
  RegisterDatasetFeaturesClass("TRegBaseX", std::make_unique<TDatasetFeaturesOx>());
  RegisterDatasetFeaturesClass("TRegDerivedX", std::make_unique<TDatasetFeaturesOx>());
  TDatasetFeaturesOx* base = GetDatasetFeaturesForClassName("TRegBaseX");
  // The lower-case spelling has to find the same entry, as class names are compared without regard
  // to case.
  TDatasetFeaturesOx* derived = GetDatasetFeaturesForClassName("tregderivedx");
  ASSERT_NE(base, nullptr);
  ASSERT_NE(derived, nullptr);
  EXPECT_NE(base, derived);
  // This class has no entry of its own. The search climbs to its parent and stops there, without
  // going on to TRegBaseX.
  EXPECT_EQ(GetDatasetFeaturesForClassName("TRegDerivedDerivedX"), derived);
  EXPECT_EQ(GetDatasetFeaturesForClassName("TUnrelatedX"), nullptr);
  EXPECT_EQ(GetDatasetFeaturesForClassName("TRegLoopA"), nullptr);
  // The same name in another case replaces the entry instead of adding a second one. The object
  // behind derived is given up with it, so the pointer is not used from here on.
  RegisterDatasetFeaturesClass("TREGDERIVEDX", std::make_unique<TSQLDatasetFeaturesOx>());
  TDatasetFeaturesOx* replaced = GetDatasetFeaturesForClassName("TRegDerivedDerivedX");
  ASSERT_NE(replaced, nullptr);
  EXPECT_STREQ(replaced->ClassName(), "TSQLDatasetFeaturesOx");
  // The library's own: memory tables and queries.
  TMemTableOx table;
  ASSERT_NE(GetDatasetFeaturesForDataSet(table), nullptr);
  EXPECT_STREQ(GetDatasetFeaturesForDataSet(table)->ClassName(), "TMTEDatasetFeaturesOx");
  EXPECT_STREQ(GetDatasetFeaturesForClassName("TSQLQuery")->ClassName(), "TSQLDatasetFeaturesOx");
  UnregisterDatasetFeaturesClass("TRegBaseX");
  UnregisterDatasetFeaturesClass("TRegDerivedX");
}

}  // namespace
}  // namespace ox
