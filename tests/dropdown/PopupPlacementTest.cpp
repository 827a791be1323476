// Pop-up placement: below, above, cut to the larger room, aligned to the control and kept inside
// the work area.
#include <gtest/gtest.h>

#include "orvex/editors/PopupPlacementOx.h"

namespace ox {
namespace {

// Checks PlacePopup as plain geometry, with no window or platform set up: a work area, a control's
// rectangle, a wanted size and an alignment go in, and a rectangle with two flags comes out. The
// first test runs a table of cases in a work area that starts at the origin; the second moves the
// work area, so a calculation that took its left or top edge for zero would fail.
TEST(PopupPlacement, BelowAboveCutAndShifted) {
  const TRect work{0, 0, 1920, 1040};
  using A = TDropDownAlign;
  struct Case {
    const char* name;
    TRect control;
    TSize size;
    A align;
    TRect bounds;
    // shifted tells of sideways changes: a list cut in height keeps it false, while one moved or
    // cut in width sets it. Right-aligned to an edge at 60, a width of 200 would start at -140, so
    // it moves to 0.
    bool above, shifted;
  } cases[] = {
      {"fits below", {100, 100, 300, 120}, {200, 300}, A::daLeft, {100, 120, 300, 420}, false, false},
      {"near the bottom opens above", {100, 1000, 300, 1020}, {200, 300}, A::daLeft, {100, 700, 300, 1000}, true, false},
      {"too tall both ways: the larger room above", {100, 1000, 300, 1020}, {200, 1200}, A::daLeft,
       {100, 0, 300, 1000}, true, false},
      {"too tall both ways: the larger room below", {100, 20, 300, 40}, {200, 1200}, A::daLeft,
       {100, 40, 300, 1040}, false, false},
      {"wider than the work area", {100, 100, 300, 120}, {2500, 100}, A::daLeft, {0, 120, 1920, 220}, false, true},
      {"right-aligned near the left edge", {10, 100, 60, 120}, {200, 100}, A::daRight, {0, 120, 200, 220}, false, true},
      {"right-aligned", {500, 100, 700, 120}, {300, 100}, A::daRight, {400, 120, 700, 220}, false, false},
      {"centred", {500, 100, 700, 120}, {100, 100}, A::daCenter, {550, 120, 650, 220}, false, false},
      {"left-aligned past the right edge", {1800, 100, 1900, 120}, {300, 100}, A::daLeft,
       {1620, 120, 1920, 220}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TPopupPlacementOx p = PlacePopup(work, c.control, c.size, c.align);
    EXPECT_EQ(p.Bounds, c.bounds);
    EXPECT_EQ(p.Above, c.above);
    EXPECT_EQ(p.Shifted, c.shifted);
  }
}

TEST(PopupPlacement, WorkAreaOffsetFromTheOrigin) {
  // A second monitor to the right, with a dock at its top.
  const TRect work{1920, 40, 3840, 1080};
  const TPopupPlacementOx p = PlacePopup(work, {1900, 50, 2000, 70}, {150, 100}, TDropDownAlign::daLeft);
  // The control starts at 1900, 20 left of the work area, so the list moves to 1920 and keeps its
  // width of 150, ending at 2070.
  EXPECT_EQ(p.Bounds, (TRect{1920, 70, 2070, 170}));
  EXPECT_TRUE(p.Shifted);
  const TPopupPlacementOx up = PlacePopup(work, {2000, 1000, 2100, 1020}, {100, 500}, TDropDownAlign::daLeft);
  // Below the control there is room for 1080 - 1020 = 60, above it for 1000 - 40 = 960, so the
  // full 500 fits above.
  EXPECT_EQ(up.Bounds, (TRect{2000, 500, 2100, 1000}));
}

}  // namespace
}  // namespace ox
