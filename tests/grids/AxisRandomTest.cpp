// Randomised differential check of the axis against a linear reference: thousands of random axes
// (hidden cells, uniform runs, tall cells, no room, contra lines), random scroll positions in both
// modes and random edits between queries. Positions, the cell at a position, the visible cells,
// the largest scroll position, scrolling to a cell and hit testing must all agree with walking
// the lengths one by one.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "AxisTestKit.h"
#include "orvex/grids/AxisRolCelsOx.h"

namespace ox {
namespace {

using axistest::AxisShape;
using axistest::Shape;
using Step = TScrollStepTypeOx;

// The reference: plain vectors and loops, written from the definitions, not from the axis.
struct Ref {
  AxisShape s;
  // Decides which end Max() uses, so it must be set to the same mode as the axis being compared.
  Step mode = Step::sstByPixelOx;

  mutable std::vector<std::int64_t> starts;  // filled by Freeze() after each round of edits

  // Takes the starts of the rolling cells as they are now.
  void Freeze() const {
    // One entry more than there are cells: the first is 0 and the last is the rolling length.
    // Lengths of {20, 0, 30} give {0, 20, 20, 50}, so a hidden cell shares its start with the cell
    // after it.
    starts.assign(1, 0);
    for (auto v : s.rol) starts.push_back(starts.back() + v);
  }
  // Reads the frozen starts, so it follows an edit only after Freeze(), while Total() and Len()
  // read the lengths directly. i may equal the cell count, which yields the end of the last cell;
  // at() throws beyond that.
  std::int64_t RolPos(std::size_t i) const { return starts.at(i); }
  std::int64_t Total() const {
    std::int64_t t = 0;
    for (auto v : s.rol) t += v;
    return t;
  }
  std::int32_t Len(std::size_t i) const { return s.rol[i]; }
  std::int64_t FixedBoundary() const {
    std::int64_t b = s.clientStart;
    for (auto v : s.fixed) b += v;
    return b;
  }
  std::int64_t ContraStart() const {
    // The boundary line takes room only when there is a contra cell for it to border. Contra cells
    // are laid out backwards from clientStop, so in a narrow view the result can fall before
    // FixedBoundary().
    std::int64_t l = s.contra.empty() ? 0 : s.lineWidth;
    for (auto v : s.contra) l += v;
    return s.clientStop - l;
  }
  std::int64_t RolClient() const { return std::max<std::int64_t>(0, ContraStart() - FixedBoundary()); }
  // The last cell starting at or before p (p clamped to the rolling length).
  std::int32_t CellAt(std::int64_t p) const {
    p = std::clamp<std::int64_t>(p, 0, Total());
    // The loop keeps the last match instead of stopping at the first, so among cells sharing a
    // start the last one wins. With {20, 0, 30}, p = 20 gives cell 2, not the hidden cell 1, and p
    // = 50, the total, gives cell 2 as well.
    std::int32_t c = 0;
    for (std::size_t i = 0; i < s.rol.size(); ++i)
      if (RolPos(i) <= p) c = static_cast<std::int32_t>(i);
    return c;
  }
  std::int64_t PixelMax() const { return std::max<std::int64_t>(0, Total() - RolClient()); }
  // The smallest cell start at or after the pixel-aligned end that still has content after it;
  // without one, the pixel-aligned end.
  std::int64_t CellMax() const {
    const std::int64_t pm = PixelMax();
    for (std::size_t i = 0; i < s.rol.size(); ++i) {
      const std::int64_t p = RolPos(i);
      // With {50, 30, 40, 20} in a view of 70 the pixel end is 70 and the starts are 0, 50, 80 and
      // 120, so this returns 80. The test against Total() leaves out hidden cells at the end,
      // which have nothing to show after them.
      if (p >= pm && p < Total()) return p;
    }
    return pm;
  }
  std::int64_t Max() const { return mode == Step::sstByCellOx ? CellMax() : PixelMax(); }
  std::int64_t Clamp(std::int64_t p) const { return std::clamp<std::int64_t>(p, 0, Max()); }

  struct Vis {
    std::int32_t start, ofs, last, full;
  };
  Vis VisCells(std::int64_t pos) const {
    Vis v{};
    v.start = CellAt(pos);
    v.ofs = static_cast<std::int32_t>(std::min(pos, Total()) - RolPos(static_cast<std::size_t>(v.start)));
    // Without room for rolling cells the last pixel would lie before pos, so there is nothing to
    // look up; the first cell then counts as the last one and as fully visible.
    if (FixedBoundary() >= ContraStart()) {
      v.last = v.full = v.start;
      return v;
    }
    const std::int64_t last = pos + RolClient() - 1;
    // The cell containing the last pixel (the last cell when the pixel lies past the end), then
    // onwards over cells that start at or before it.
    std::size_t c = s.rol.size() - 1;
    for (std::size_t i = 0; i < s.rol.size(); ++i)
      if (RolPos(i) <= last && last < RolPos(i) + Len(i)) {
        c = i;
        break;
      }
    while (c + 1 < s.rol.size() && RolPos(c + 1) <= last) ++c;
    v.last = static_cast<std::int32_t>(c);
    v.full = v.last;
    // The last cell is cut off when the last pixel comes before the cell's own final pixel. With
    // {20, 20, 20} in a view of 50 at position 0, last is 49 and cell 2 starts at 40; 9 < 19, so
    // full becomes 1. The first visible cell is exempt, which keeps full from dropping below
    // start.
    if (std::min(last, Total()) - RolPos(c) < Len(c) - 1 && v.last != v.start) --v.full;
    return v;
  }
  // Finds the first cell from which everything up to and including f fits the view. With {50, 30,
  // 40, 20}, a view of 70 and f = 3 the sums are 140, 90 and 60, so the answer is 2. A cell longer
  // than the view is its own answer.
  std::int32_t MaxStartCellFor(std::int32_t f) const {
    if (Len(static_cast<std::size_t>(f)) > RolClient()) return f;
    for (std::int32_t st = 0; st <= f; ++st)
      if (RolPos(static_cast<std::size_t>(f) + 1) - RolPos(static_cast<std::size_t>(st)) <= RolClient()) return st;
    return f;
  }
  std::int64_t SafeCelPos(std::int32_t cel, Step step) const {
    cel = std::clamp<std::int32_t>(cel, 0, static_cast<std::int32_t>(s.rol.size()) - 1);
    const std::int64_t p = RolPos(static_cast<std::size_t>(cel));
    if (p <= PixelMax()) return Clamp(p);
    // step picks the end being asked for, but Clamp() still applies the axis' own mode: a smooth
    // axis asked for the cell-aligned end stops at the pixel end, while a cell-step axis asked for
    // the pixel end gets it unaligned.
    return Clamp(step == Step::sstByCellOx ? CellMax() : PixelMax());
  }
  // The cell under a client coordinate, -1 where there is none.
  std::int32_t CelAtClient(std::int64_t x, std::int64_t pos) const {
    const auto nf = static_cast<std::int32_t>(s.fixed.size());
    const auto nr = static_cast<std::int32_t>(s.rol.size());
    if (x < s.clientStart || x >= s.clientStop) return -1;
    const std::int64_t contraCels = ContraStart() + (s.contra.empty() ? 0 : s.lineWidth);
    // Contra cells are tested first, so where a narrow view makes them overlap fixed cells, the
    // contra cell wins. Indexes count through the whole grid: fixed cells, then rolling, then
    // contra.
    if (!s.contra.empty() && x >= contraCels) {
      std::int64_t st = contraCels;
      for (std::size_t i = 0; i < s.contra.size(); ++i) {
        if (x < st + s.contra[i] || i + 1 == s.contra.size()) return nf + nr + static_cast<std::int32_t>(i);
        st += s.contra[i];
      }
    }
    if (x < FixedBoundary()) {
      if (x >= ContraStart()) return -1;
      std::int64_t st = s.clientStart;
      for (std::size_t i = 0; i < s.fixed.size(); ++i) {
        if (x < st + s.fixed[i]) return static_cast<std::int32_t>(i);
        st += s.fixed[i];
      }
    }
    // Turns the point into a rolling position: with fixed cells ending at 30 and a scroll position
    // of 77, x = 35 becomes 82. Points on the contra line get here too and find the rolling cell
    // that would lie under it.
    const std::int64_t rp = x - FixedBoundary() + pos;
    for (std::size_t i = 0; i < s.rol.size(); ++i)
      if (RolPos(i) <= rp && rp < RolPos(i) + Len(i)) return nf + static_cast<std::int32_t>(i);
    return -1;
  }
};

// Draws one of four mixes: one time in ten all cells are equal, one in ten all are hidden, and
// otherwise about 20 % are hidden for k from 2 to 6 and 60 % for k from 7 to 9. n may be 0.
std::vector<std::int32_t> RandomLens(std::mt19937& rng, std::size_t n, int maxLen) {
  std::uniform_int_distribution<int> kind(0, 9);
  std::uniform_int_distribution<int> len(1, maxLen);
  std::vector<std::int32_t> v(n);
  const int k = kind(rng);
  if (k == 0) {
    std::fill(v.begin(), v.end(), len(rng));  // uniform: the storage without arrays
  } else if (k == 1) {
    std::fill(v.begin(), v.end(), 0);  // everything hidden
  } else {
    std::bernoulli_distribution hidden(k >= 7 ? 0.6 : 0.2);
    std::bernoulli_distribution tall(0.05);
    // With maxLen 60 a tall cell can reach 600, longer than the widest client area of 400 that
    // RandomShape draws.
    for (auto& x : v) x = hidden(rng) ? 0 : (tall(rng) ? len(rng) * 10 : len(rng));
  }
  return v;
}

AxisShape RandomShape(std::mt19937& rng) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  AxisShape s;
  s.fixed = RandomLens(rng, static_cast<std::size_t>(pick(0, 3)), 40);
  // There has to be at least one rolling cell, because the reference clamps indexes to size - 1.
  s.rol = RandomLens(rng, static_cast<std::size_t>(pick(0, 9) == 0 ? pick(1, 600) : pick(1, 40)), 60);
  s.contra = RandomLens(rng, static_cast<std::size_t>(pick(0, 2)), 40);
  // Can exceed the number of fixed cells; the tests cap it before shaping the axis.
  s.frozen = pick(0, 4);
  s.clientStart = pick(0, 20);
  s.clientStop = s.clientStart + pick(0, 400);
  s.lineWidth = pick(0, 2);
  return s;
}

::testing::AssertionResult Agrees(const TGridAxisDataOx& a, const Ref& r, std::mt19937& rng) {
  auto fail = [&](const char* what) { return ::testing::AssertionFailure() << what; };
  r.Freeze();
  const auto n = static_cast<std::int32_t>(r.s.rol.size());
  if (a.RolLen() != r.Total()) return fail("RolLen");
  if (a.RolClientLen() != r.RolClient()) return fail("RolClientLen");
  if (a.MaxRolStartVisPos() != r.Max()) return fail("MaxRolStartVisPos") << " " << a.MaxRolStartVisPos() << " vs " << r.Max();
  for (std::int32_t i = 0; i <= n; ++i)
    if (a.GetRolLocCelPosArr(i) != r.RolPos(static_cast<std::size_t>(i))) return fail("position") << " of " << i;
  // The position is taken from the axis and checked only for its range; the comparisons below
  // build on it, so both sides describe the same scroll state.
  const std::int64_t pos = a.RolStartVisPos();
  if (pos != r.Clamp(pos)) return fail("position out of range");
  const Ref::Vis v = r.VisCells(pos);
  if (a.RolStartVisCel() != v.start || a.RolStartVisCelOfst() != v.ofs) return fail("first visible cell");
  if (a.RolLastVisCel() != v.last) return fail("last visible cell") << " " << a.RolLastVisCel() << " vs " << v.last;
  if (a.RolLastFullVisCel() != v.full) return fail("last full cell") << " " << a.RolLastFullVisCel() << " vs " << v.full;
  std::uniform_int_distribution<std::int64_t> anyPos(-5, r.Total() + 5);
  for (int k = 0; k < 8; ++k) {
    const std::int64_t p = anyPos(rng);
    // Starting at -1 makes a call that leaves cel untouched fail, since the reference cell is
    // never negative.
    std::int32_t cel = -1, ofs = -1;
    a.RolCellAtPos(p, cel, ofs);
    const std::int32_t rc = r.CellAt(p);
    if (cel != rc || ofs != std::clamp<std::int64_t>(p, 0, r.Total()) - r.RolPos(static_cast<std::size_t>(rc)))
      return fail("RolCellAtPos") << " at " << p;
  }
  // Reaches past both ends because SafeRolStartVisCelPos has to clamp its index;
  // CalcMaxStartCellFor is given valid indexes only.
  std::uniform_int_distribution<std::int32_t> anyCel(-2, n + 1);
  for (int k = 0; k < 4; ++k) {
    const std::int32_t c = anyCel(rng);
    for (Step st : {Step::sstByPixelOx, Step::sstByCellOx})
      if (a.SafeRolStartVisCelPos(c, st) != r.SafeCelPos(c, st)) return fail("SafeRolStartVisCelPos") << " of " << c;
    const std::int32_t f = std::clamp(c, 0, n - 1);
    if (a.CalcMaxStartCellFor(f) != r.MaxStartCellFor(f)) return fail("CalcMaxStartCellFor") << " of " << f;
  }
  std::uniform_int_distribution<std::int32_t> anyX(r.s.clientStart - 3, r.s.clientStop + 3);
  const std::int64_t contraStart = r.ContraStart();
  const std::int64_t contraCels = contraStart + (r.s.contra.empty() ? 0 : r.s.lineWidth);
  for (int k = 0; k < 12; ++k) {
    const std::int32_t x = anyX(rng);
    const std::int32_t cel = a.CelAtClientPos(x);
    if (cel != r.CelAtClient(x, pos)) return fail("CelAtClientPos") << " at " << x << ": " << cel << " vs " << r.CelAtClient(x, pos);
    // What hit testing finds is where the cell is drawn: its clipped span holds the point, except
    // on the contra boundary line, which rolling cells end before.
    if (cel >= 0 && !(x >= contraStart && x < contraCels)) {
      const TGridAxisSpanOx sp = a.CelRangeSpan(cel, cel, true);
      if (x < sp.Start || x >= sp.Stop) return fail("hit outside the cell's span") << " at " << x;
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(AxisRandom, AgreesWithALinearReference) {
  // The seed repeats the run, but the standard does not fix the algorithms of the distributions,
  // so the same iteration number can mean another shape with another standard library.
  std::mt19937 rng(20260101);
  for (int iter = 0; iter < 4000; ++iter) {
    SCOPED_TRACE(::testing::Message() << "iteration " << iter);
    Ref r;
    r.s = RandomShape(rng);
    r.s.frozen = std::min<std::int32_t>(r.s.frozen, static_cast<std::int32_t>(r.s.fixed.size()));
    TGridAxisDataOx a(nullptr, 17);
    Shape(a, r.s);
    r.mode = std::bernoulli_distribution(0.5)(rng) ? Step::sstByCellOx : Step::sstByPixelOx;
    a.SetScrollStepType(r.mode);
    std::uniform_int_distribution<std::int64_t> want(-10, r.Total() + 10);
    a.ScrollToPos(want(rng));
    ASSERT_TRUE(Agrees(a, r, rng));
    r.Freeze();
    a.ScrollToPos(r.Max());
    ASSERT_TRUE(Agrees(a, r, rng));
    a.ScrollToPos(want(rng));
    ASSERT_TRUE(Agrees(a, r, rng));
  }
}

// Edits applied to the axis and to the reference alike, with queries in between so the lazy
// rebuild starts from varying places; afterwards the edited axis also equals one built afresh.
TEST(AxisRandom, EditsBetweenQueriesMatchAFreshBuild) {
  std::mt19937 rng(777);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int iter = 0; iter < 1500; ++iter) {
    SCOPED_TRACE(::testing::Message() << "iteration " << iter);
    Ref r;
    r.s = RandomShape(rng);
    r.s.frozen = std::min<std::int32_t>(r.s.frozen, static_cast<std::int32_t>(r.s.fixed.size()));
    TGridAxisDataOx a(nullptr, 17);
    Shape(a, r.s);
    r.mode = pick(0, 1) ? Step::sstByCellOx : Step::sstByPixelOx;
    a.SetScrollStepType(r.mode);
    a.ScrollToPos(pick(0, static_cast<int>(r.Total())));
    auto& rol = r.s.rol;
    for (int e = 0; e < 12; ++e) {
      const auto n = static_cast<int>(rol.size());
      const int fixed = static_cast<int>(r.s.fixed.size());
      switch (pick(0, 6)) {
        case 0:
        case 1: {
          const int i = pick(0, n - 1), len = pick(0, 3) == 0 ? 0 : pick(1, 80);
          a.SetRolCelLens(i, len);
          rol[static_cast<std::size_t>(i)] = len;
          break;
        }
        case 2: {
          // i may be n, which appends, and amount may be 0, which must change nothing.
          const int i = pick(0, n), amount = pick(0, 5), len = pick(0, 2) == 0 ? 0 : pick(1, 50);
          a.InsertRolCels(i, amount, len);
          rol.insert(rol.begin() + i, static_cast<std::size_t>(amount), len);
          break;
        }
        case 3: {
          if (n < 2) break;
          // i + amount stays at or below n - 1, so the last cell survives and the axis never runs
          // empty. With n = 5 and i = 3 at most one cell goes.
          const int i = pick(0, n - 2), amount = pick(0, std::min(5, n - 1 - i));
          a.DeleteRolCels(i, amount);
          rol.erase(rol.begin() + i, rol.begin() + i + amount);
          break;
        }
        case 4: {
          const int from = pick(0, n - 1), to = pick(0, n - 1);
          // MoveCel takes grid indexes, hence the added fixed count. The target counts after the
          // removal: moving 0 to 2 in {a, b, c, d} gives {b, c, a, d}, as the erase and insert
          // below do.
          a.MoveCel(fixed + from, fixed + to);
          const std::int32_t v = rol[static_cast<std::size_t>(from)];
          rol.erase(rol.begin() + from);
          rol.insert(rol.begin() + to, v);
          break;
        }
        case 5: {
          if (r.s.fixed.empty()) break;
          const int i = pick(0, fixed - 1), len = pick(0, 60);
          a.SetFixedCelLens(i, len);
          r.s.fixed[static_cast<std::size_t>(i)] = len;
          break;
        }
        case 6: {
          const int stop = r.s.clientStart + pick(0, 400);
          a.SetBoundaries(r.s.clientStart, stop, r.s.clientStart, stop, r.s.lineWidth);
          r.s.clientStop = stop;
          break;
        }
      }
      if (pick(0, 2) == 0) a.ScrollToPos(pick(-5, static_cast<int>(r.Total()) + 5));
      // Skipping the check about half the time lets several edits pile up before the next query.
      if (pick(0, 1) == 0) {
        ASSERT_TRUE(Agrees(a, r, rng)) << "after edit " << e;
      }
    }
    ASSERT_TRUE(Agrees(a, r, rng));
    TGridAxisDataOx fresh(nullptr, 17);
    Shape(fresh, r.s);
    fresh.SetScrollStepType(r.mode);
    // The position depends on earlier scrolls and clamps, not on the lengths alone, so it is
    // copied before the visible cells are compared.
    fresh.ScrollToPos(a.RolStartVisPos());
    ASSERT_EQ(fresh.RolStartVisPos(), a.RolStartVisPos());
    for (std::int32_t i = 0; i < a.FullCelCount(); ++i) ASSERT_EQ(fresh.GetCelLens(i), a.GetCelLens(i));
    ASSERT_EQ(fresh.RolLastFullVisCel(), a.RolLastFullVisCel());
    ASSERT_EQ(fresh.FixedBoundary(), a.FixedBoundary());
  }
}

// The forward search from a hint answers as the plain search does, whatever the hint.
TEST(AxisRandom, SearchFromAHintEqualsThePlainSearch) {
  std::mt19937 rng(99);
  for (int iter = 0; iter < 2000; ++iter) {
    const auto lens = RandomLens(rng, static_cast<std::size_t>(std::uniform_int_distribution<int>(1, 300)(rng)), 50);
    TAxisRolCelsOx cels;
    cels.Assign(lens);
    std::uniform_int_distribution<std::int64_t> pos(-3, cels.Total() + 3);
    // Includes -1 and Count(), one beyond the valid indexes on each side, so unusable hints are
    // covered.
    std::uniform_int_distribution<std::int32_t> hint(-1, cels.Count());
    for (int k = 0; k < 10; ++k) {
      const std::int64_t p = pos(rng);
      const std::int32_t h = hint(rng);
      std::int64_t o1 = -1, o2 = -1;
      ASSERT_EQ(cels.CelAtFrom(p, h, &o1), cels.CelAt(p, &o2)) << "iteration " << iter << " pos " << p << " hint " << h;
      ASSERT_EQ(o1, o2);
    }
  }
}

}  // namespace
}  // namespace ox
