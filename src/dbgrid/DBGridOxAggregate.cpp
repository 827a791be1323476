// TCustomDBGridOx: the aggregate of the selected cells of a memory table (in either vertical
// mode: the table's view is read, not the grid's rows). The values are read
// straight from the view's records for stored fields (through instant reading for the others),
// in slices of a time budget, so that a selection of everything in a table of millions of rows
// is computed while the user goes on working; a change of the selection or of the data starts
// it again.
#include <algorithm>

#include "orvex/data/MemTableOx.h"
#include "orvex/dbgrid/DBGridOx.h"
#include "orvex/dbgrid/DBGridOxViewReader.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/gui/Application.h"
#include "orvex/platform/gui/Control.h"

namespace ox {

namespace {
using ST = TDBGridOxSelectionType;
}  // namespace

void TCustomDBGridOx::AggregateChanged() {
  aggregateStale_ = true;
  aggregateRun_.Running = false;
  if (!OnSelectionAggregateChanged) return;
  if (!aggregateTimer_) {
    aggregateTimer_ = new TTimer(this);
    aggregateTimer_->SetInterval(1);
    aggregateTimer_->SetOnTimer([this](TObject*) {
      try {
        if (UpdateSelectionAggregate(kAggregateSliceMs)) aggregateTimer_->SetEnabled(false);
      } catch (...) {
        aggregateTimer_->SetEnabled(false);
        Application().HandleException(this);
      }
    });
  }
  aggregateTimer_->SetEnabled(true);
}

const TSelectionAggregateOx& TCustomDBGridOx::SelectionAggregate() {
  UpdateSelectionAggregate(-1);
  return aggregate_;
}

void TCustomDBGridOx::StartAggregate() {
  AggregateRun& run = aggregateRun_;
  run = AggregateRun{};
  run.Running = true;
  auto* table = dynamic_cast<TCustomMemTableOx*>(DataSet());
  if (!table || !table->Active() || selection_->SelectionType() == ST::gstNon) return;
  const int n = table->RecordsView()->ViewItemsCount();
  run.From = 0;
  run.To = n - 1;
  switch (selection_->SelectionType()) {
    case ST::gstRecordBookmarks:
      for (int i = 0; i < selection_->Rows().Count(); ++i) {
        const TBookmark& b = selection_->Rows().Items(i);
        if (!table->BookmarkValid(b)) continue;  // deleted elsewhere
        int r = table->InstantReadIndexOfBookmark(b);
        if (r >= 0 && r < n) run.Rows.push_back(r);
      }
      break;
    case ST::gstRectangle: {
      const TDBGridOxSelectionRect& rect = selection_->Rect();
      if (!table->BookmarkValid(rect.TopRow()) || !table->BookmarkValid(rect.BottomRow())) {
        run.To = -1;
        break;
      }
      run.From = table->InstantReadIndexOfBookmark(rect.TopRow());
      run.To = table->InstantReadIndexOfBookmark(rect.BottomRow());
      if (run.From < 0 || run.To < 0) run.To = -1;
      if (run.From > run.To) std::swap(run.From, run.To);
      break;
    }
    default: break;
  }
  for (TColumnOx* c : SelectionColumns())
    if (TField* f = c->Field()) run.Sources.push_back({f->FieldKind() == TFieldKind::fkData ? f->FieldNo() - 1 : -1, f});
}

bool TCustomDBGridOx::UpdateSelectionAggregate(int budgetMs) {
  if (!aggregateStale_) return true;
  if (!aggregateRun_.Running) StartAggregate();
  AggregateRun& run = aggregateRun_;
  auto* table = dynamic_cast<TCustomMemTableOx*>(DataSet());
  const bool rows = selection_->SelectionType() == ST::gstRecordBookmarks;
  const std::size_t total = rows ? run.Rows.size() : static_cast<std::size_t>(std::max(0, run.To - run.From + 1));
  if (table && table->Active() && !run.Sources.empty()) {
    TRecordsViewOx* view = table->RecordsView();
    const int n = view->ViewItemsCount();
    const std::int64_t start = TickCount();
    while (run.Next < total) {
      const int row = rows ? run.Rows[run.Next] : run.From + static_cast<int>(run.Next);
      ++run.Next;
      if (row >= n) continue;
      const TMemoryRecordOx* rec = view->GetViewRecord(row);
      for (const auto& [index, field] : run.Sources) {
        if (index >= 0) {
          run.Aggregator.Add(rec->GetDataValue(index, TDataValueVersionOx::dvvValueOx));
        } else {
          TInstantReadScopeOx scope(*table, row);
          run.Aggregator.Add(field->Value());
        }
      }
      // The clock is read every few thousand rows only.
      if (budgetMs >= 0 && run.Next % 4096 == 0 && TickCount() - start >= budgetMs) return false;
    }
  }
  aggregate_ = run.Sources.empty() || !table ? TSelectionAggregateOx{} : run.Aggregator.Result();
  run.Running = false;
  aggregateStale_ = false;
  if (OnSelectionAggregateChanged) OnSelectionAggregateChanged(this);
  return true;
}

}  // namespace ox
