// The toolkit-free side of accessibility: selection arithmetic and the event hand-off to the
// backend's sink (see Accessible.h).
#include "orvex/platform/gui/Accessible.h"

#include <algorithm>
#include <utility>

#include "orvex/platform/core/LanguageConsts.h"
#include "orvex/platform/gui/Control.h"

namespace ox {

namespace {
// Answers selection questions from a compact description and passes control events to one
// installed sink. The sink is a plain pointer shared by the functions below and not owned here, so
// it must be uninstalled before it is destroyed.
TAccessibleSink* g_sink = nullptr;
}

bool TAccSelection::RowSelected(std::int64_t row, std::int64_t rowCount) const {
  switch (Kind) {
    case TAccSelectionKind::askAll: return row >= 0 && row < rowCount;
    // Binary search relies on Rows being in ascending order; unsorted rows would be missed.
    case TAccSelectionKind::askRows: return std::binary_search(Rows.begin(), Rows.end(), row);
    default: return false;
  }
}

bool TAccSelection::ColumnSelected(int col, std::int64_t rowCount) const {
  switch (Kind) {
    // In an empty table no column counts as selected, even under askAll.
    case TAccSelectionKind::askAll: return rowCount > 0;
    case TAccSelectionKind::askColumns: return std::binary_search(Columns.begin(), Columns.end(), col);
    default: return false;
  }
}

bool TAccSelection::CellSelected(std::int64_t row, int col) const {
  switch (Kind) {
    // No table size is passed in, so the caller must ask only about cells that exist.
    case TAccSelectionKind::askAll: return true;
    case TAccSelectionKind::askRows: return std::binary_search(Rows.begin(), Rows.end(), row);
    case TAccSelectionKind::askColumns: return std::binary_search(Columns.begin(), Columns.end(), col);
    case TAccSelectionKind::askCells: return row >= Top && row <= Bottom && col >= Left && col <= Right;
    case TAccSelectionKind::askNone: return false;
  }
  return false;
}

std::int64_t TAccSelection::CellCount(std::int64_t rowCount, int colCount) const {
  switch (Kind) {
    case TAccSelectionKind::askAll: return rowCount * colCount;
    case TAccSelectionKind::askRows: return static_cast<std::int64_t>(Rows.size()) * colCount;
    case TAccSelectionKind::askColumns: return static_cast<std::int64_t>(Columns.size()) * rowCount;
    case TAccSelectionKind::askCells:
      // Both ends are inclusive: rows 2 to 4 and columns 1 to 3 give 3 * 3 = 9. Top keeps its
      // default of -1 while no rectangle is set, which counts as 0.
      return Top < 0 ? 0 : (Bottom - Top + 1) * static_cast<std::int64_t>(Right - Left + 1);
    case TAccSelectionKind::askNone: return 0;
  }
  return 0;
}

// Returning the previous sink lets a caller restore it later.
TAccessibleSink* SetAccessibleSink(TAccessibleSink* sink) { return std::exchange(g_sink, sink); }

bool AccessibleListening() { return g_sink && g_sink->Listening(); }

void NotifyAccessible(TControl& control, TAccEvent event) {
  if (!g_sink || !g_sink->Listening()) return;
  // A control on its way out answers no questions: its model may be half gone.
  if (control.ComponentState().Contains(TComponentStateItem::csDestroying)) return;
  g_sink->Notify(control, event);
}

String AccessibleRequiredText() { return OrvexLanguageConsts().Accessible_Required(); }

}  // namespace ox
