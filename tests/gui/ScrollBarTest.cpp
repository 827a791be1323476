// 64-bit scroll ranges on 32-bit toolkit steps (identity when small; above 2^31 both ends
// reachable, positions round-tripping within one step, the page proportional), TScrollBar's
// default reactions on the fake platform, and the same range driven through Qt's scroll bar.
#include <gtest/gtest.h>

#include <random>

#include "kit/FakePlatform.h"
#include "kit/GuiPrint.h"
#include "orvex/platform/gui/Application.h"
#include "orvex/platform/gui/ScrollBar.h"

namespace ox {
namespace {

using std::int64_t;

TEST(ScrollRangeMap, SmallRangesMapOneToOne) {
  // The fields are position, minimum, maximum and page. The last position is 109 - 10 + 1 = 100,
  // where the final page is in full view, so positions 10 to 100 become steps 0 to 90.
  TScrollRangeMap m({5, 10, 109, 10});
  EXPECT_FALSE(m.Scaled());
  EXPECT_EQ(m.PosMin(), 10);
  EXPECT_EQ(m.PosMax(), 100);  // Max - Page + 1
  EXPECT_EQ(m.StepMax(), 90);
  EXPECT_EQ(m.PageSteps(), 10);
  for (int64_t p = 10; p <= 100; ++p) {
    EXPECT_EQ(m.ToSteps(p), p - 10);
    EXPECT_EQ(m.FromSteps(static_cast<int>(p - 10)), p);
  }
  // Values outside the range are clamped to the nearest end in both directions.
  EXPECT_EQ(m.ToSteps(-1000), 0);
  EXPECT_EQ(m.ToSteps(1000), 90);
  EXPECT_EQ(m.FromSteps(-5), 10);
  EXPECT_EQ(m.FromSteps(1 << 30), 100);
}

struct LargeRange {
  const char* name;
  TScrollParams params;
};

// Each range is too wide for one step per position in an int. The last entry halves both int64
// limits, which makes Max - Min exactly INT64_MAX, so that difference still fits.
const LargeRange kLarge[] = {
    {"just_above_2^31", {0, 0, (int64_t(1) << 31) + 12345, 40}},
    {"rows_of_varying_height", {0, 0, 6'000'000'000LL, 900}},
    {"page_large", {0, 0, 6'000'000'000LL, 2'000'000'000LL}},
    {"negative_min", {0, -5'000'000'000LL, 5'000'000'000LL, 100}},
    {"near_int64_limits", {0, INT64_MIN / 2, INT64_MAX / 2, 1'000'000}},
};

TEST(ScrollRangeMap, LargeRangesKeepEndsPositionsAndPage) {
  // The fixed seed makes a failing probe repeatable.
  std::mt19937_64 rng(42);
  for (const LargeRange& tc : kLarge) {
    SCOPED_TRACE(tc.name);
    TScrollRangeMap m(tc.params);
    ASSERT_TRUE(m.Scaled());
    EXPECT_LE(m.StepMax(), TScrollRangeMap::kMaxSteps);
    // Added as int64, because the sum of two ints could itself overflow and hide the error being
    // tested.
    EXPECT_LE(int64_t(m.StepMax()) + m.PageSteps(), int64_t(INT32_MAX));  // Qt adds the page to the maximum
    EXPECT_EQ(m.PosMax(), tc.params.Max - tc.params.Page + 1);
    // Both ends are reachable exactly.
    EXPECT_EQ(m.ToSteps(m.PosMin()), 0);
    EXPECT_EQ(m.ToSteps(m.PosMax()), m.StepMax());
    EXPECT_EQ(m.FromSteps(0), m.PosMin());
    EXPECT_EQ(m.FromSteps(m.StepMax()), m.PosMax());
    // The thumb's share of the track is the page's share of the document.
    long double span = static_cast<long double>(m.PosMax()) - m.PosMin();
    // For the page_large entry the last position is 4,000,000,001, so the share is 2,000,000,000 /
    // 6,000,000,001, about a third.
    long double want = tc.params.Page / (span + tc.params.Page);
    long double got = static_cast<long double>(m.PageSteps()) / (m.StepMax() + m.PageSteps());
    // The page is a whole number of steps, so its share can be off by rounding. The allowance of
    // one step covers that.
    EXPECT_NEAR(static_cast<double>(got), static_cast<double>(want), 1e-6 + 1.0 / m.StepMax());
    // Steps round-trip exactly; positions within half a step; the mapping never goes backwards.
    long double perStep = span / m.StepMax();
    // Below any valid step, so the first probe passes the order check.
    int prev = -1;
    std::vector<int64_t> probes;
    std::uniform_int_distribution<int64_t> any(m.PosMin(), m.PosMax());
    for (int i = 0; i < 2000; ++i) probes.push_back(any(rng));
    // Sorted so that comparing each step with the previous one shows the mapping is monotonic.
    std::sort(probes.begin(), probes.end());
    for (int64_t p : probes) {
      int s = m.ToSteps(p);
      EXPECT_GE(s, prev);
      prev = s;
      EXPECT_EQ(m.ToSteps(m.FromSteps(s)), s);
      long double back = static_cast<long double>(m.FromSteps(s));
      // Rounding to the nearest step loses at most half a step; the extra 1 allows for rounding
      // back to a whole position.
      ASSERT_LE(std::abs(back - p), perStep / 2 + 1) << p;
    }
  }
}

TEST(ScrollRangeMap, CanScrollFollowsRangeAndPage) {
  // A bar can scroll when the range holds more positions than one page shows. 0..99 with page 100
  // fits exactly and cannot scroll, while 0..100 has one position too many and can. A page of 0
  // behaves like a page of 1, and a maximum below the minimum counts as nothing to scroll.
  struct {
    TScrollParams p;
    bool can;
  } cases[] = {{{0, 0, 0, 0}, false},   {{0, 5, 5, 0}, false},      {{0, 0, 99, 100}, false},
               {{0, 0, 100, 100}, true}, {{0, 0, 1, 0}, true},       {{0, 10, 0, 0}, false},
               {{0, 0, 6'000'000'000LL, 5'000'000'000LL}, true}};
  for (auto& c : cases) EXPECT_EQ(TScrollRangeMap::CanScroll(c.p), c.can) << c.p.Min << ".." << c.p.Max << "/" << c.p.Page;
}

class ScrollBarFake : public ::testing::Test {
 protected:
  // The tests create their forms as locals, so these are destroyed before the fixture and the fake
  // platform with it.
  testkit::FakePlatformScope fake;
};

TEST_F(ScrollBarFake, ParamsAreClampedAndReachTheWindow) {
  TForm form;
  auto* bar = new TScrollBar(&form);
  bar->SetParent(&form);
  form.Show();
  auto& w = fake->Window(*bar);
  int changes = 0;
  bar->OnChange = [&](TObject*) { ++changes; };
  bar->SetScrollParams({7'000'000'000LL, 0, 6'000'000'000LL, 1000});
  // 7,000,000,000 is beyond the end and is pulled back to 5,999,999,001, the last position that
  // shows a full page. The whole call counts as one change.
  EXPECT_EQ(bar->Position(), 6'000'000'000LL - 1000 + 1);
  EXPECT_EQ(w.ScrollParams(), bar->ScrollParams());
  EXPECT_TRUE(w.ScrollEnabled());
  EXPECT_EQ(changes, 1);
  int calls = w.ScrollParamsCalls();
  bar->SetPosition(bar->Position());  // no change, nothing sent
  EXPECT_EQ(w.ScrollParamsCalls(), calls);
  EXPECT_EQ(changes, 1);
  bar->SetParams(0, 0, 50);
  // Positions 0 to 50 are 51 in number, fewer than the page of 60.
  bar->SetPageSize(60);  // everything visible: disabled, still there
  EXPECT_FALSE(w.ScrollEnabled());
  EXPECT_TRUE(w.Visible());
  // The arguments are position, minimum and maximum. The maximum is raised to the minimum of 20,
  // which leaves 20 as the only position.
  bar->SetParams(5, 20, 10);  // max below min
  EXPECT_EQ(bar->Max(), 20);
  EXPECT_EQ(bar->Position(), 20);
}

TEST_F(ScrollBarFake, UserActionsMoveByTheirStepAndOnScrollDecides) {
  TForm form;
  auto* bar = new TScrollBar(&form);
  bar->SetParent(&form);
  form.Show();
  bar->SetScrollParams({1000, 0, 10'000'000'000LL, 500});
  bar->SetSmallChange(3);
  auto& w = fake->Window(*bar);
  // The cases build on each other: every action starts where the one before left the bar. With
  // steps of 3 and 500 it goes 1000, 1003, 1000, 1500, 1000. The track value counts only for
  // scTrack and scPosition, so scEndScroll leaves 77 in place despite its 5. At either end a
  // further line step changes nothing.
  struct Case {
    TScrollCode code;
    int64_t track;
    int64_t expect;
  } cases[] = {{TScrollCode::scLineDown, 0, 1003},  {TScrollCode::scLineUp, 0, 1000},
               {TScrollCode::scPageDown, 0, 1500},  {TScrollCode::scPageUp, 0, 1000},
               {TScrollCode::scTrack, 4'000'000'000LL, 4'000'000'000LL},
               {TScrollCode::scBottom, 0, 10'000'000'000LL - 500 + 1},
               {TScrollCode::scLineDown, 0, 10'000'000'000LL - 500 + 1},
               {TScrollCode::scTop, 0, 0},          {TScrollCode::scLineUp, 0, 0},
               {TScrollCode::scPosition, 77, 77},   {TScrollCode::scEndScroll, 5, 77}};
  for (auto& c : cases) {
    w.ScrollAction(c.code, c.track);
    EXPECT_EQ(bar->Position(), c.expect) << static_cast<int>(c.code);
  }
  std::vector<TScrollCode> seen;
  // The position is passed by reference before it is applied, so the handler can replace it. From
  // 77 a line down would give 80, but the bar takes 42 and passes that on to the window.
  bar->OnScroll = [&](TObject*, TScrollCode code, int64_t& pos) {
    seen.push_back(code);
    if (code == TScrollCode::scLineDown) pos = 42;  // the owner knows better
  };
  w.ScrollAction(TScrollCode::scLineDown);
  EXPECT_EQ(bar->Position(), 42);
  EXPECT_EQ(seen, std::vector<TScrollCode>{TScrollCode::scLineDown});
  EXPECT_EQ(w.ScrollParams().Position, 42);
}

// Through Qt's own scroll bar: its key handling triggers the actions, our peer maps them.
TEST(ScrollBarQt, KeysReachTheEndsOfARangeAbove2To31) {
  TApplication& app = Application();
  std::vector<String> errors;
  // Refers to a local list, so the handler has to be removed before the test returns.
  app.OnException = [&](TObject*, const std::exception& e) { errors.push_back(e.what()); };
  TForm form;
  form.SetBounds(0, 0, 300, 100);
  auto* bar = new TScrollBar(&form);
  bar->SetParent(&form);
  bar->SetBounds(0, 0, 300, 17);
  const int64_t max = 6'000'000'000LL, page = 100'000'000LL;
  // The starting position is itself above 2^31, too large for a 32-bit int.
  bar->SetScrollParams({3'000'000'000LL, 0, max, page});
  form.Show();
  std::vector<std::pair<TScrollCode, int64_t>> seen;
  bar->OnScroll = [&](TObject*, TScrollCode code, int64_t& pos) { seen.emplace_back(code, pos); };

  Platform().SendKey(*bar, VK_END, {}, 0);
  // Stops here if nothing arrived, because back() on an empty vector is undefined.
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().first, TScrollCode::scBottom);
  EXPECT_EQ(bar->Position(), max - page + 1);
  Platform().SendKey(*bar, VK_HOME, {}, 0);
  EXPECT_EQ(seen.back().first, TScrollCode::scTop);
  EXPECT_EQ(bar->Position(), 0);
  // From 0 a page down must land on exactly 100,000,000. Here one toolkit step covers more than
  // two positions, so a page move rounded to steps could miss that value.
  Platform().SendKey(*bar, VK_NEXT, {}, 0);
  EXPECT_EQ(seen.back().first, TScrollCode::scPageDown);
  EXPECT_EQ(bar->Position(), page);
  // Goes on to 200,000,000 first, so that the page up has a full page to go back and is not
  // stopped by the start of the range.
  Platform().SendKey(*bar, VK_NEXT, {}, 0);
  Platform().SendKey(*bar, VK_PRIOR, {}, 0);
  EXPECT_EQ(seen.back().first, TScrollCode::scPageUp);
  EXPECT_EQ(bar->Position(), page);
  EXPECT_TRUE(errors.empty());
  app.OnException = nullptr;
}

}  // namespace
}  // namespace ox
