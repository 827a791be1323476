// TCustomDBGridOx: the vertical scroll bar's four regimes, the scroll commands that move the
// cursor instead of the axis, and the wheel (keys are in DBGridOxInput.cpp).
//
// Regimes of the vertical bar:
//   view mode with extended scrolling  the axis' own pixel mapping; the cursor stays;
//   record numbers known               min 1, page = fully visible rows, max = count + page - 1,
//                                      position = the current record number;
//   record numbers unknown             five positions: 0 at the start, 4 at the end, 2 between;
//   dataset closed                     min 0, max 1, page 2, position 0 (nothing to scroll).
#include <algorithm>
#include <cstdlib>

#include "orvex/dbgrid/DBGridOx.h"
#include "orvex/dbgrid/DBGridOxCenter.h"
#include "orvex/platform/db/DataSet.h"

namespace ox {

namespace {
bool AxisScrollsRows(const TCustomDBGridOx& g) {
  return g.ViewMode() && DBGridOxCenter().UseExtendedScrollingForMemTable();
}
}  // namespace

int TCustomDBGridOx::FullyVisibleDataRows() const {
  return std::max(1, VertAxis().RolClientLen() / std::max(1, stdRowHeight_));
}

TScrollParams TCustomDBGridOx::ScrollBarParams(TScrollBarKind kind) const {
  if (kind == TScrollBarKind::sbHorizontal || AxisScrollsRows(*this))
    return TCustomDBAxisGridOx::ScrollBarParams(kind);
  TDataSet* ds = DataSet();
  if (!DataLink().Active() || !ds) return {0, 0, 1, 2};
  if (RecordsSequenced()) {
    std::int64_t page = FullyVisibleDataRows();
    std::int64_t count = std::max(0, SequencedRecordCount());
    std::int64_t pos = ds->State() == TDataSetState::dsInsert ? lastRecNo_ : SequencedRecNo();
    if (pos < 1) pos = 1;
    lastRecNo_ = pos;
    return {pos, 1, std::max<std::int64_t>(1, count + page - 1), page};
  }
  std::int64_t pos = ds->Bof() ? 0 : ds->Eof() ? 4 : 2;
  return {pos, 0, 4, 0};
}

void TCustomDBGridOx::MoveCursorBy(int distance) {
  if (distance == 0 || !DataLink().Active()) return;
  DataLink().MoveBy(distance);
}

void TCustomDBGridOx::ScrollCommand(TScrollBarKind kind, TScrollCodeOx code, std::int64_t thumbPos) {
  if (kind == TScrollBarKind::sbHorizontal || AxisScrollsRows(*this)) {
    TCustomDBAxisGridOx::ScrollCommand(kind, code, thumbPos);
    return;
  }
  TDataSet* ds = DataSet();
  if (!DataLink().Active() || !ds) return;
  const int page = FullyVisibleDataRows();
  const int active = DataLink().ActiveRecord();
  using C = TScrollCodeOx;
  switch (code) {
    case C::scLineUpOx: MoveCursorBy(-(active + 1)); break;
    case C::scLineDownOx: MoveCursorBy(DataLink().RecordCount() - active); break;
    case C::scPageUpOx: MoveCursorBy(-page); break;
    case C::scPageDownOx: MoveCursorBy(page); break;
    case C::scTopOx: ds->First(); break;
    case C::scBottomOx: ds->Last(); break;
    case C::scPositionOx:
      if (RecordsSequenced()) {
        int count = SequencedRecordCount();
        if (count > 0) SetSequencedRecNo(static_cast<int>(std::clamp<std::int64_t>(thumbPos, 1, count)));
      } else {
        switch (thumbPos) {
          case 0: ds->First(); break;
          case 1: MoveCursorBy(-page); break;
          case 3: MoveCursorBy(page); break;
          case 4: ds->Last(); break;
          default: break;
        }
      }
      break;
    case C::scTrackOx:
      if (VertScrollBar().Tracking() && RecordsSequenced() && SequencedRecNo() > 0)
        MoveCursorBy(static_cast<int>(std::clamp<std::int64_t>(thumbPos - SequencedRecNo(), -(1 << 30), 1 << 30)));
      break;
    case C::scEndScrollOx: break;
  }
  RefreshScrollBars();
}

bool TCustomDBGridOx::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
  if (!DataLink().Active()) return TCustomDBAxisGridOx::DoMouseWheel(shift, wheelDelta, mousePos);
  const bool withShift = shift.Contains(TShiftStateItem::ssShift);
  if (AxisScrollsRows(*this) && !withShift) return TCustomDBAxisGridOx::DoMouseWheel(shift, wheelDelta, mousePos);
  dbWheelRest_ += wheelDelta;
  int steps = dbWheelRest_ / 120;
  dbWheelRest_ -= steps * 120;
  if (steps == 0) return true;
  int unit = withShift && shift.Contains(TShiftStateItem::ssCtrl) ? FullyVisibleDataRows() : 1;
  // A wheel turned away from the user (positive) goes up the records.
  MoveCursorBy(-steps * unit);
  return true;
}

}  // namespace ox
