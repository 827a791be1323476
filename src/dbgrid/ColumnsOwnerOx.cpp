/*
 * Gives a grid that does not override them plain versions of text measuring, timing and
 * sort-marker storage.
 */
#include "orvex/dbgrid/ColumnsOwnerOx.h"

#include <chrono>

#include "orvex/dbgrid/ColumnOx.h"

namespace ox {

String IColumnsOwnerOx::MeasuredCellText(TColumnOx& column) { return column.DisplayText(); }

std::int64_t IColumnsOwnerOx::TickCountMs() const {
  using namespace std::chrono;
  // steady_clock never runs backwards, so the difference of two readings holds even when the
  // system time is changed.
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace ox

namespace ox {
void IColumnsOwnerOx::TitleSortMarkerAssigned(TAxisBarOx& column, TSortMarkerOx value) {
  column.Title().StoreSortState(value, column.Title().SortIndex());
}
void IColumnsOwnerOx::TitleSortIndexAssigned(TAxisBarOx& column, int value) {
  column.Title().StoreSortState(column.Title().SortMarker(), value);
}
}  // namespace ox
