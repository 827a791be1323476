// The search panel's hit counter: the matching cells of a memory table's view, counted in slices
// from a timer on the main thread. Stored text columns are read straight from the records' bytes;
// other columns through instant reading (the same display text the cell test sees). A partial
// count is published every kCountPublishMs; a key waiting to be handled ends the slice early.
#include "orvex/data/MemTableOx.h"
#include "orvex/dbgrid/DBGridOx.h"
#include "orvex/dbgrid/DBGridOxViewReader.h"
#include "orvex/dbgrid/DBGridSearchPanelOx.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/gui/Application.h"
#include "orvex/platform/gui/Platform.h"
#include "orvex/platform/gui/Timer.h"

namespace ox {

int TDBGridSearchPanelOx::SearchHitCount(bool& running) const {
  running = counting_;
  return foundCells_;
}

void TDBGridSearchPanelOx::StopCount() {
  count_.reset();
  counting_ = false;
  if (countTimer_) countTimer_->SetEnabled(false);
}

void TDBGridSearchPanelOx::GridDataChanged() {
  if (counting_ || foundCells_ >= 0) StartCount();
}

void TDBGridSearchPanelOx::StartCount() {
  StopCount();
  foundCells_ = -1;
  auto* table = dynamic_cast<TCustomMemTableOx*>(grid_.DataSet());
  if (text_.empty() || !enabled_ || !table || !table->Active()) {
    if (control_) control_->UpdateState();
    return;
  }
  auto run = std::make_unique<CountRun>();
  run->Table = table;
  run->Rows = table->RecordsView()->ViewItemsCount();
  for (TColumnOx* c : SearchedColumns()) {
    TField* f = c->Field();
    if (!f) continue;
    const bool stored = !OnCheckCellHitSearch && f->FieldKind() == TFieldKind::fkData &&
                        IsStringFieldType(f->DataType()) && !f->OnGetText &&
                        c->GetColumnType() == TAxisBarOxType::ctCommon;
    run->Sources.push_back({c, stored ? f->FieldNo() - 1 : -1});
    run->NeedsReading = run->NeedsReading || !stored;
  }
  run->LastPublish = TickCount();
  count_ = std::move(run);
  counting_ = true;
  if (!countTimer_) {
    countTimer_ = new TTimer(&grid_);
    countTimer_->SetInterval(1);
    countTimer_->SetOnTimer([this](TObject*) {
      try {
        if (UpdateHitCount(kCountSliceMs)) countTimer_->SetEnabled(false);
      } catch (...) {
        StopCount();
        Application().HandleException(&grid_);
      }
    });
  }
  countTimer_->SetEnabled(true);
  if (control_) control_->UpdateState();
}

bool TDBGridSearchPanelOx::UpdateHitCount(int budgetMs) {
  if (!count_) return true;
  // A handler run by the count may let timers fire (a modal wait, a test's clock).
  if (inCount_) return false;
  inCount_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{inCount_};
  CountRun& run = *count_;
  if (budgetMs >= 0 && Platform().PeekInput(TInputKind::ikKey, 0, false)) return false;
  TRecordsViewOx* view = run.Table->RecordsView();
  const int rows = std::min(run.Rows, view->ViewItemsCount());
  const std::int64_t start = TickCount();
  while (run.Next < rows) {
    const int row = run.Next++;
    const TMemoryRecordOx* rec = view->GetViewRecord(row);
    auto test = [&] {
      for (const CountRun::Source& s : run.Sources) {
        if (s.Index >= 0) {
          std::string_view text;
          if (rec->TextValue(static_cast<std::size_t>(s.Index), text) && matcher_.Matches(text)) ++run.Count;
        } else if (CellHit(*s.Column, s.Column->DisplayText())) {
          ++run.Count;
        }
      }
    };
    if (run.NeedsReading) {
      TInstantReadScopeOx scope(*run.Table, row);
      test();
    } else {
      test();
    }
    if (budgetMs >= 0 && (run.Next & 63) == 0) {
      const std::int64_t now = TickCount();
      if (now - start >= budgetMs) {
        if (now - run.LastPublish >= kCountPublishMs) {
          run.LastPublish = now;
          foundCells_ = run.Count;
          if (control_) control_->UpdateState();
        }
        return false;
      }
    }
  }
  foundCells_ = run.Count;
  count_.reset();
  counting_ = false;
  if (control_) control_->UpdateState();
  return true;
}

}  // namespace ox
