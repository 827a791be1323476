// The search filter: a memory table gets an extra filter of its view; any other dataset gets
// its OnFilterRecord chained (the previous handler decides first) and Filtered switched on.
// A filter pass is never cut short by typing: an aborted pass would leave the view empty, and a
// key that changes no text would leave it so.
#include "orvex/data/MemTableOx.h"
#include "orvex/dbgrid/DBGridOx.h"
#include "orvex/dbgrid/DBGridSearchPanelOx.h"

namespace ox {

std::vector<TColumnOx*> TDBGridSearchPanelOx::FilterColumns() const {
  if (grid_.Selection().SelectionType() == TDBGridOxSelectionType::gstColumns && grid_.Selection().Columns().Count() > 0)
    return grid_.SelectionColumns();
  return grid_.VisibleColumns();
}

bool TDBGridSearchPanelOx::RecordHit() {
  if (filterMatcher_.Empty() && !OnCheckCellHitSearch) return true;
  for (TColumnOx* c : FilterColumns()) {
    if (!c->Field()) continue;
    if (OnCheckCellHitSearch) {
      bool accept = false;
      OnCheckCellHitSearch(&grid_, c, accept);
      if (accept) return true;
    } else if (filterMatcher_.Matches(c->DisplayText())) {
      return true;
    }
  }
  return false;
}

void TDBGridSearchPanelOx::ApplySearchFilter() {
  if (text_.empty()) {
    if (filterApplied_) CancelSearchFilter();
    return;
  }
  filterText_ = text_;
  filterMatcher_ = TSearchTextOx(filterText_, caseSensitive_, wholeWords_, beginsWith_);
  RunFilter();
  filterApplied_ = true;
  StartCount();
  if (control_) control_->UpdateState();
  grid_.Invalidate();
}

void TDBGridSearchPanelOx::RunFilter() {
  TDataSet* ds = grid_.DataSet();
  if (!ds) return;
  if (inFilter_) return;
  inFilter_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{inFilter_};
  if (auto* table = dynamic_cast<TCustomMemTableOx*>(ds)) {
    auto proc = [this](TDataSet*, bool& accept) {
      if (accept) accept = RecordHit();
    };
    if (filterItem_ && filterDataSet_ == ds) {
      table->UpdateExtraFilter(filterItem_, String(), proc, true);
    } else {
      filterItem_ = table->AddExtraFilter(String(), proc);
      filterDataSet_ = ds;
    }
    return;
  }
  if (filterDataSet_ != ds) {
    filterDataSet_ = ds;
    prevFilterRecord_ = ds->OnFilterRecord();
    prevFiltered_ = ds->Filtered();
  }
  TFilterRecordEvent prev = prevFilterRecord_;
  ds->SetOnFilterRecord([this, prev](TDataSet* d, bool& accept) {
    if (prev) prev(d, accept);
    if (accept) accept = RecordHit();
  });
  ds->SetFiltered(true);
}

void TDBGridSearchPanelOx::RemoveFilter() {
  TDataSet* ds = filterDataSet_;
  filterDataSet_ = nullptr;
  TMemTableFilterItemOx* item = filterItem_;
  filterItem_ = nullptr;
  // A dataset the grid no longer shows may be gone: only the one it shows is touched.
  if (!ds || ds != grid_.DataSet()) return;
  if (auto* table = dynamic_cast<TCustomMemTableOx*>(ds)) {
    if (item) table->RemoveExtraFilter(item);
    return;
  }
  ds->SetOnFilterRecord(prevFilterRecord_);
  ds->SetFiltered(prevFiltered_);
  prevFilterRecord_ = nullptr;
}

void TDBGridSearchPanelOx::CancelSearchFilter() {
  if (!filterApplied_) return;
  TDataSet* ds = grid_.DataSet();
  TBookmark keep;
  if (ds && ds->Active() && !ds->IsEmpty()) keep = ds->GetBookmark();
  filterApplied_ = false;
  filterText_.clear();
  filterMatcher_ = TSearchTextOx();
  RemoveFilter();
  if (ds && ds->Active() && !keep.IsEmpty() && ds->BookmarkValid(keep)) ds->GotoBookmark(keep);
  StartCount();
  if (control_) control_->UpdateState();
  grid_.Invalidate();
}

}  // namespace ox
