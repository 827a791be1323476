// Keeping the records view in step with single store events; see RecordsViewOx.h. Lists are
// ordered by what each node cached when its record last changed, so a record's old row is
// found by binary search even though the store already holds its new values. Store positions
// break ties; they are compared doubled, so that a record that just left the store (or moved
// within it) can be placed between the positions the others have now.
#include <algorithm>
#include <unordered_set>

#include "orvex/data/MemTableDataOx.h"
#include "orvex/data/RecordsListOx.h"
#include "orvex/data/RecordsViewOx.h"
#include "orvex/platform/core/Exception.h"

namespace ox {

using enum TRecordsListNotification;

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

// Moves the element at `from` to `to` (its index afterwards), shifting only what lies between.
void MoveInList(std::vector<TMemRecViewOx*>& list, int from, int to) {
  if (from == to) return;
  auto first = list.begin();
  if (from < to)
    std::rotate(first + from, first + from + 1, first + to + 1);
  else
    std::rotate(first + to, first + from, first + from + 1);
}

}  // namespace

// ---- comparison ------------------------------------------------------------------------------

int TRecordsViewOx::CompareNodeValues(const TMemRecViewOx* a, const TMemRecViewOx* b) const {
  if (!UsesKeys()) return Sign(OnCompareRecords(const_cast<TRecordsViewOx*>(this), a->record_, b->record_, ParamSort));
  if (a->head_[0] != b->head_[0]) return a->head_[0] < b->head_[0] ? -1 : 1;
  if (a->head_[1] != b->head_[1]) return a->head_[1] < b->head_[1] ? -1 : 1;
  if (a->KeySize() > kKeyHead || b->KeySize() > kKeyHead) {
    char ha[kKeyHead], hb[kKeyHead];
    const int c = KeyBytes(a, ha).compare(KeyBytes(b, hb));
    if (c != 0) return Sign(c);
  } else if (a->KeySize() != b->KeySize()) {
    // Equal heads and both within them: the shorter key is a prefix of the longer.
    return a->KeySize() < b->KeySize() ? -1 : 1;
  }
  const TMemRecViewOx::TKeyTail* ta = a->tail_.get();
  const TMemRecViewOx::TKeyTail* tb = b->tail_.get();
  if (!ta || !tb || !ta->HasRest || !tb->HasRest) return 0;
  const std::vector<TOrderByItemOx>& items = order_.ItemList();
  const std::size_t encoded = static_cast<std::size_t>(encoder_.EncodedCount());
  for (std::size_t i = encoded; i < items.size(); ++i) {
    const int r = CompareOrderByValues(ta->Rest[i - encoded], tb->Rest[i - encoded], items[i]);
    if (r != 0) return r;
  }
  return 0;
}

int TRecordsViewOx::CompareRecViews(const TMemRecViewOx* a, const TMemRecViewOx* b) const {
  if (a == b) return 0;
  if (HasOrder()) {
    const int c = CompareNodeValues(a, b);
    if (c != 0) return c;
  }
  return Sign(a->record_->Index() - b->record_->Index());
}

int TRecordsViewOx::CompareForSearch(const TMemRecViewOx* target, const TMemRecViewOx* other, const TPosMap& pos) const {
  if (target == other) return 0;
  if (HasOrder()) {
    const int c = CompareNodeValues(target, other);
    if (c != 0) return c;
  }
  int o = other->record_->Index();
  if (pos.MovedFrom >= 0) {
    // Before the move, the records between its two places sat one further along.
    if (pos.MovedFrom < pos.MovedTo && o >= pos.MovedFrom && o < pos.MovedTo) ++o;
    else if (pos.MovedTo < pos.MovedFrom && o > pos.MovedTo && o <= pos.MovedFrom) --o;
  }
  return pos.Target2 < 2 * o ? -1 : 1;
}

int TRecordsViewOx::FindInsertRow(const TViewRowListOx& list, const TMemRecViewOx* node,
                                  const TPosMap& pos, int hint, int skip) const {
  // The list as if the element at `skip` were not there.
  const int n = static_cast<int>(list.size()) - (skip >= 0 ? 1 : 0);
  auto at = [&](int i) { return list[skip >= 0 && i >= skip ? i + 1 : i]; };
  if (n <= 0) return 0;
  if (CompareForSearch(node, at(0), pos) < 0) return 0;
  if (CompareForSearch(node, at(n - 1), pos) > 0) return n;
  if (hint > 0 && hint < n && CompareForSearch(node, at(hint - 1), pos) > 0 && CompareForSearch(node, at(hint), pos) < 0)
    return hint;
  int lo = 1, hi = n - 1;  // at(0) < node < at(n - 1)
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (CompareForSearch(node, at(mid), pos) < 0)
      hi = mid;
    else
      lo = mid + 1;
  }
  return lo;
}

int TRecordsViewOx::FindRow(const TViewRowListOx& list, const TMemRecViewOx* node, const TPosMap& pos) const {
  if (UsesKeys()) {
    int lo = 0, hi = static_cast<int>(list.size());
    while (lo < hi) {
      const int mid = lo + (hi - lo) / 2;
      const TMemRecViewOx* other = list[mid];
      if (other == node) return mid;
      if (CompareForSearch(node, other, pos) < 0)
        hi = mid;
      else
        lo = mid + 1;
    }
  }
  // A caller's comparison sees only the new values, and a list can be out of order when a
  // lookup value changed unseen: a scan always finds the node.
  ++scanCount_;
  return list.Find(node);
}

int TRecordsViewOx::RowOfNode(const TMemRecViewOx* node) const {
  if (!node->visible_) return -1;
  TPosMap pos;
  pos.Target2 = 2 * node->record_->Index();
  // The record shown last is the one most often asked for (appending, the cursor at the end).
  const TViewRowListOx& visible = Visible();
  if (!visible.empty() && visible.back() == node) return static_cast<int>(visible.size()) - 1;
  return FindRow(visible, node, pos);
}

TMemRecViewOx* TRecordsViewOx::NodeAt(TMemoryRecordOx* record, int index) const {
  if (storeAligned_ && index >= 0 && static_cast<std::size_t>(index) < byStore_.size() &&
      byStore_[static_cast<std::size_t>(index)]->record_ == record)
    return byStore_[static_cast<std::size_t>(index)];
  if (!nodeIndex_) {
    nodeIndex_ = std::make_unique<std::unordered_map<const TMemoryRecordOx*, TMemRecViewOx*>>();
    nodeIndex_->reserve(byStore_.size());
    for (TMemRecViewOx* node : byStore_) nodeIndex_->emplace(node->record_, node);
  }
  auto it = nodeIndex_->find(record);
  return it == nodeIndex_->end() ? nullptr : it->second;
}

// ---- events ----------------------------------------------------------------------------------

bool TRecordsViewOx::PassesForEvent(TMemRecViewOx* node) {
  try {
    return RecordPasses(node);
  } catch (const EAbort&) {
    throw;
  } catch (const Exception& e) {
    // A record whose test fails is not shown; the pass reports the error once.
    filterErrors_.RecordCurrent(e.Message());
    return false;
  }
}

void TRecordsViewOx::SetPending(TRecordsListNotification event, TMemoryRecordOx* record, int row) {
  if (pending_.Defined && event != rlnListChangedOx && pending_.Event != rlnListChangedOx)
    throw EInvalidOperation("PostNotifyInfo already defined");
  if (pending_.Defined && pending_.Event == rlnListChangedOx) return;
  pending_ = {true, event, record, row};
}

void TRecordsViewOx::SendMoved(TMemoryRecordOx* record, int oldRow, int newRow) {
  catchChanged_ = true;
  if (OnViewRecordMovedEvent) OnViewRecordMovedEvent(this, record, oldRow, newRow);
  NotifyRecordMoved(record, oldRow, newRow);
}

void TRecordsViewOx::PostPending() {
  if (!pending_.Defined) return;
  TPending p = pending_;
  pending_ = {};
  // Tree rows follow the tree's own order: any change there is reported as a list change.
  if (ViewAsTreeList()) p = {true, rlnListChangedOx, nullptr, -1};
  catchChanged_ = true;
  if (aggregates_->AnyInUse()) CalcAggrFieldFunc();
  if (OnViewDataEvent) OnViewDataEvent(this, p.Record, p.Row, p.Event);
  NotifyDataEvent(p.Record, p.Row, p.Event);
}

void TRecordsViewOx::DataEvent(TMemoryRecordOx* record, int index, TRecordsListNotification action) {
  if (OnDataEvent) OnDataEvent(this, record, index, action);
  switch (action) {
    case rlnRecAddedOx: RecordAdded(record, index); break;
    case rlnRecChangedOx:
    case rlnRecMarkedForDelOx: RecordChanged(record, index); break;
    case rlnRecDeletedOx: RecordDeleted(record, index); break;
    case rlnListChangedOx: ListChanged(); break;
    default: break;
  }
  if (OnAfterDataEvent) OnAfterDataEvent(this, record, index, action);
}

void TRecordsViewOx::ReportEventErrors() {
  if (!filterErrors_.HasError()) return;
  if (OnFilterError) OnFilterError(this, filterErrors_);
  filterErrors_.Clear();
}

void TRecordsViewOx::RecordAdded(TMemoryRecordOx* record, int index) {
  if (!Live() || !record) return;
  if (plain_) {
    // Rows are store positions: the record is shown where the store put it.
    if (PlainEventFits(record)) {
      sortedIndexesValid_ = false;
      SetPending(rlnRecAddedOx, record, index);
      PostPending();
      return;
    }
    // A record that may not pass: nodes for all (the new one among them, shown), then its test.
    Materialize();
    if (index < 0 || static_cast<std::size_t>(index) >= byStore_.size() || byStore_[static_cast<std::size_t>(index)]->record_ != record) {
      ListChanged();
      return;
    }
    filterErrors_.Clear();
    TMemRecViewOx* node = byStore_[static_cast<std::size_t>(index)];
    CalcLookup(node);
    if (PassesForEvent(node)) {
      SetPending(rlnRecAddedOx, record, index);
    } else {
      Unshare();
      visible_.Erase(index);
      node->visible_ = false;
    }
    PostPending();
    ReportEventErrors();
    return;
  }
  if (disableFilterCount_ > 0) {
    Missed();
    storeAligned_ = false;
    nodeIndex_.reset();
    return;
  }
  if (!storeAligned_ || index < 0 || static_cast<std::size_t>(index) > byStore_.size()) {
    ListChanged();
    return;
  }
  filterErrors_.Clear();
  TMemRecViewOx* node = MakeNode(record);
  try {
    byStore_.insert(byStore_.begin() + index, node);
  } catch (...) {
    FreeNode(node);
    throw;
  }
  nodeIndex_.reset();
  CalcLookup(node);
  ComputeKey(node);
  TPosMap pos;
  pos.Target2 = 2 * index;
  // With every record shown both lists hold the same nodes in the same order: one search
  // serves both.
  const bool allShown = Visible().size() == sorted_.size();
  const int sortedRow = FindInsertRow(sorted_, node, pos, -1);
  sorted_.Insert(sortedRow, node);
  sortedIndexesValid_ = false;
  if (PassesForEvent(node)) {
    const int row = allShown ? sortedRow : FindInsertRow(visible_, node, pos, -1);
    if (!shownAll_) visible_.Insert(row, node);  // a shared list has it already
    node->visible_ = true;
    SetPending(rlnRecAddedOx, record, row);
  } else if (shownAll_) {
    Unshare();
    visible_.Erase(sortedRow);
  }
  if (ViewAsTreeList()) {
    tree_->NodeAdded(node);
    SetPending(rlnListChangedOx, nullptr, -1);
  }
  PostPending();
  ReportEventErrors();
}

void TRecordsViewOx::RecordChanged(TMemoryRecordOx* record, int index) {
  if (!Live() || !record) return;
  if (plain_) {
    if (PlainEventFits(record)) {
      if (auto it = lazy_.find(record); it != lazy_.end()) CalcLookup(it->second);
      SetPending(rlnRecChangedOx, record, index);
      PostPending();
      return;
    }
    // The record may leave the rows (marked for deletion, a filter set since): nodes for all,
    // every one shown as before, and the change taken as any other below.
    Materialize();
  }
  if (disableFilterCount_ > 0) {
    Missed();
    return;
  }
  TMemRecViewOx* node = NodeAt(record, index);
  if (!node) {
    ListChanged();
    return;
  }
  filterErrors_.Clear();
  TPosMap pos;
  pos.Target2 = 2 * record->Index();
  const bool wasVisible = node->visible_;
  const int oldSorted = FindRow(sorted_, node, pos);
  // With every record shown both lists hold the same nodes in the same order: one search
  // serves both.
  const bool allShown = wasVisible && Visible().size() == sorted_.size() && oldSorted >= 0 && Visible()[oldSorted] == node;
  const int oldRow = !wasVisible ? -1 : allShown ? oldSorted : FindRow(Visible(), node, pos);
  CalcLookup(node);
  ComputeKey(node);
  int newSorted = oldSorted;
  if (oldSorted >= 0) {
    newSorted = FindInsertRow(sorted_, node, pos, oldSorted, oldSorted);
    if (newSorted != oldSorted) {
      sorted_.Move(oldSorted, newSorted);
      sortedIndexesValid_ = false;
    }
  }
  const bool passes = PassesForEvent(node);
  if (wasVisible && oldRow >= 0 && passes) {
    const int newRow = allShown ? newSorted : FindInsertRow(visible_, node, pos, oldRow, oldRow);
    if (newRow != oldRow) {
      if (!shownAll_) visible_.Move(oldRow, newRow);  // a shared list moved with the sorted one
      if (!ViewAsTreeList()) SendMoved(record, oldRow, newRow);
    }
    SetPending(rlnRecChangedOx, record, newRow);
  } else if (wasVisible && oldRow >= 0) {
    if (shownAll_) {
      // The sorted list holds the record at its new place already.
      Unshare();
      visible_.Erase(newSorted);
    } else {
      visible_.Erase(oldRow);
    }
    node->visible_ = false;
    SetPending(rlnRecDeletedOx, record, oldRow);
  } else if (passes) {
    Unshare();
    const int row = FindInsertRow(visible_, node, pos, -1);
    visible_.Insert(row, node);
    node->visible_ = true;
    SetPending(rlnRecAddedOx, record, row);
  }
  if (ViewAsTreeList()) {
    tree_->NodeChanged(node);
    SetPending(rlnListChangedOx, nullptr, -1);
  }
  PostPending();
  ReportEventErrors();
}

void TRecordsViewOx::RemoveNode(TMemRecViewOx* node, const TPosMap& pos, bool notify) {
  const int sortedRow = FindRow(sorted_, node, pos);
  if (node->visible_) {
    const bool allShown = Visible().size() == sorted_.size() && sortedRow >= 0 && Visible()[sortedRow] == node;
    const int row = allShown ? sortedRow : FindRow(Visible(), node, pos);
    if (row >= 0) {
      if (!shownAll_) visible_.Erase(row);  // a shared list loses it with the sorted one below
      if (notify) SetPending(rlnRecDeletedOx, node->record_, row);
    }
    node->visible_ = false;
  }
  if (sortedRow >= 0) sorted_.Erase(sortedRow);
  sortedIndexesValid_ = false;
}

void TRecordsViewOx::RecordDeleted(TMemoryRecordOx* record, int index) {
  if (!Live() || !record) return;
  if (plain_) {
    if (auto it = lazy_.find(record); it != lazy_.end()) {
      TMemRecViewOx* node = it->second;
      lazy_.erase(it);
      FreeNode(node);
    }
    sortedIndexesValid_ = false;
    SetPending(rlnRecDeletedOx, record, index);
    PostPending();
    return;
  }
  TMemRecViewOx* node = NodeAt(record, index);
  if (!node) {
    if (disableFilterCount_ > 0) Missed();
    else ListChanged();
    return;
  }
  filterErrors_.Clear();
  TPosMap pos;
  pos.Target2 = 2 * index - 1;  // between the records now at index - 1 and index
  if (ViewAsTreeList()) tree_->NodeRemoving(node);
  if (disableFilterCount_ > 0) {
    // The record is about to be destroyed: even a view that ignores changes lets go of it, so
    // no row ever leads to freed memory.
    Missed();
    RemoveNode(node, pos, false);
  } else {
    RemoveNode(node, pos, true);
  }
  if (storeAligned_ && static_cast<std::size_t>(index) < byStore_.size() &&
      byStore_[static_cast<std::size_t>(index)] == node) {
    byStore_.erase(byStore_.begin() + index);
  } else {
    byStore_.erase(std::remove(byStore_.begin(), byStore_.end(), node), byStore_.end());
  }
  nodeIndex_.reset();
  FreeNode(node);
  if (disableFilterCount_ > 0) return;
  if (ViewAsTreeList()) SetPending(rlnListChangedOx, nullptr, -1);
  PostPending();
}

void TRecordsViewOx::RecordMoved(TMemoryRecordOx* record, int oldIndex, int newIndex) {
  TRecordsListNotificatorOx::RecordMoved(record, oldIndex, newIndex);
  if (!Live() || !record || oldIndex == newIndex) return;
  if (plain_) {
    sortedIndexesValid_ = false;
    SendMoved(record, oldIndex, newIndex);
    return;
  }
  if (disableFilterCount_ > 0 || !storeAligned_ || static_cast<std::size_t>(oldIndex) >= byStore_.size() ||
      static_cast<std::size_t>(newIndex) >= byStore_.size() || byStore_[static_cast<std::size_t>(oldIndex)]->record_ != record) {
    if (disableFilterCount_ > 0) {
      Missed();
      storeAligned_ = false;
      nodeIndex_.reset();
    } else {
      ListChanged();
    }
    return;
  }
  TMemRecViewOx* node = byStore_[static_cast<std::size_t>(oldIndex)];
  MoveInList(byStore_, oldIndex, newIndex);
  nodeIndex_.reset();
  // Only the moved record can change places: the others keep their order among themselves.
  TPosMap before;
  before.Target2 = 2 * oldIndex;
  before.MovedFrom = oldIndex;
  before.MovedTo = newIndex;
  TPosMap after;
  after.Target2 = 2 * newIndex;
  const int oldSorted = FindRow(sorted_, node, before);
  int newSorted = oldSorted;
  if (oldSorted >= 0) {
    newSorted = FindInsertRow(sorted_, node, after, oldSorted, oldSorted);
    if (newSorted != oldSorted) sorted_.Move(oldSorted, newSorted);
  }
  sortedIndexesValid_ = false;
  if (node->visible_ && shownAll_) {
    // The visible rows are the sorted ones, moved above.
    if (oldSorted >= 0 && newSorted != oldSorted) {
      if (ViewAsTreeList()) {
        SetPending(rlnListChangedOx, nullptr, -1);
        PostPending();
      } else {
        SendMoved(record, oldSorted, newSorted);
      }
    }
  } else if (node->visible_) {
    const int oldRow = FindRow(visible_, node, before);
    if (oldRow >= 0) {
      const int newRow = FindInsertRow(visible_, node, after, oldRow, oldRow);
      if (newRow != oldRow) {
        visible_.Move(oldRow, newRow);
        if (ViewAsTreeList()) {
          SetPending(rlnListChangedOx, nullptr, -1);
          PostPending();
        } else {
          SendMoved(record, oldRow, newRow);
        }
      }
    }
  }
}

void TRecordsViewOx::PruneDeadNodes() {
  // Called while changes are ignored: nodes whose records left the store are dropped, nothing
  // else moves. Only addresses are compared, so no freed record is read.
  if (!Live()) return;
  TRecordsListOx& list = *store_->RecordsList();
  std::unordered_set<const TMemoryRecordOx*> alive;
  alive.reserve(static_cast<std::size_t>(list.Count()));
  for (int i = 0; i < list.Count(); ++i) alive.insert(list.GetRec(i));
  auto dead = [&](TMemRecViewOx* node) { return !alive.count(node->record_); };
  if (!shownAll_) visible_.RemoveIf(dead);
  sorted_.RemoveIf(dead);
  std::vector<TMemRecViewOx*> keep;
  keep.reserve(byStore_.size());
  for (TMemRecViewOx* node : byStore_) {
    if (dead(node))
      FreeNode(node);
    else
      keep.push_back(node);
  }
  byStore_ = std::move(keep);
  nodeIndex_.reset();
  sortedIndexesValid_ = false;
}

}  // namespace ox
