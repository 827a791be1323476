// TDBGridColumnsOx: the keyboard-navigation and area queries (declared in DBGridColumnsOx.h).
// Areas follow the grid's last layout: the first FrozenColumnCount columns are frozen, the last
// ContraColumnCount pinned at the right, the rest scroll.
#include "orvex/dbgrid/DBGridColumnsOx.h"

#include <algorithm>

#include "orvex/dbgrid/ColumnsOwnerOx.h"

namespace ox {

namespace {

// The first (or, with `last`, the last) visible column with an index in [from, to).
TColumnOx* VisibleIn(const TDBGridColumnsOx& cols, int from, int to, bool last) {
  // The limits are cut to the existing columns; an empty or reversed range skips the loop and
  // gives nullptr.
  from = std::max(from, 0);
  to = std::min(to, cols.Count());
  for (int k = 0; k < to - from; ++k) {
    // With from 2 and to 5 the scan visits 2, 3, 4, or 4, 3, 2 when `last` is set.
    TColumnOx* c = cols.Items(last ? to - 1 - k : from + k);
    if (c->Visible()) return c;
  }
  return nullptr;
}

}  // namespace

TColumnOx* TDBGridColumnsOx::GetFirstTabColumn() const { return VisibleIn(*this, 0, Count(), false); }
TColumnOx* TDBGridColumnsOx::GetLastTabColumn() const { return VisibleIn(*this, 0, Count(), true); }

TColumnOx* TDBGridColumnsOx::GetNextTabColumn(const TColumnOx* column, bool backward) const {
  // Without a column of this collection to start from, the search begins at the first column, or
  // at the last when going backward.
  if (!column || column->Collection() != this) return backward ? GetLastTabColumn() : GetFirstTabColumn();
  // The column itself is left out: from index 3 of 6, forward searches [4, 6) and backward [0, 3).
  // A hidden column can be the start, since only its index is used.
  return backward ? VisibleIn(*this, 0, column->Index(), true) : VisibleIn(*this, column->Index() + 1, Count(), false);
}

TColumnOx* TDBGridColumnsOx::GetNextHorzColumn(const TColumnOx* column, bool toLeft) const {
  return GetNextTabColumn(column, toLeft);
}

TColumnOx* TDBGridColumnsOx::GetNextVertColumn(const TColumnOx* column, bool) const {
  // A hidden column, or one of another collection, gives nullptr.
  return column && column->Collection() == this && column->Visible() ? const_cast<TColumnOx*>(column) : nullptr;
}

TColumnOx* TDBGridColumnsOx::GetTopColumn(const TColumnOx* column) const { return GetNextVertColumn(column, true); }
TColumnOx* TDBGridColumnsOx::GetBottomColumn(const TColumnOx* column) const { return GetNextVertColumn(column, false); }

namespace {
struct Areas {
  // Bounds of half-open ranges: frozen [0, frozenEnd), scrolling [frozenEnd, contraStart), contra
  // [contraStart, Count).
  int frozenEnd, contraStart;
};
// The frozen count is cut first and the contra count gets at most what remains, so the areas
// cannot overlap. With 5 columns, 4 frozen and 3 contra give {4, 4}: nothing scrolls and one
// column is contra. Without a grid every column scrolls.
Areas AreasOf(const TDBGridColumnsOx& cols) {
  IColumnsOwnerOx* g = cols.Grid();
  const int frozen = g ? std::clamp(g->FrozenColumnCount(), 0, cols.Count()) : 0;
  const int contra = g ? std::clamp(g->ContraColumnCount(), 0, cols.Count() - frozen) : 0;
  return {frozen, cols.Count() - contra};
}
}  // namespace

TColumnOx* TDBGridColumnsOx::FirstFrozenVisibleColumn() const { return VisibleIn(*this, 0, AreasOf(*this).frozenEnd, false); }
TColumnOx* TDBGridColumnsOx::LastFrozenVisibleColumn() const { return VisibleIn(*this, 0, AreasOf(*this).frozenEnd, true); }
TColumnOx* TDBGridColumnsOx::FirstScrollVisibleColumn() const {
  Areas a = AreasOf(*this);
  return VisibleIn(*this, a.frozenEnd, a.contraStart, false);
}
TColumnOx* TDBGridColumnsOx::LastScrollVisibleColumn() const {
  Areas a = AreasOf(*this);
  return VisibleIn(*this, a.frozenEnd, a.contraStart, true);
}
TColumnOx* TDBGridColumnsOx::FirstContraVisibleColumn() const { return VisibleIn(*this, AreasOf(*this).contraStart, Count(), false); }
TColumnOx* TDBGridColumnsOx::LastContraVisibleColumn() const { return VisibleIn(*this, AreasOf(*this).contraStart, Count(), true); }

}  // namespace ox
