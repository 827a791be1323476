// Title sorting: the markers of the titles and their bookkeeping, title clicks (Ctrl-clicks
// wait for Ctrl's release or the loss of focus, so several columns can be marked first) and
// handing the marked columns to the application or the dataset's features.
#include <algorithm>

#include "orvex/data/MemTableOx.h"
#include "orvex/dbgrid/ColumnMultiTitleOx.h"
#include "orvex/dbgrid/DBGridOx.h"
#include "orvex/dbgrid/DBGridOxCenter.h"
#include "orvex/dbgrid/DatasetFeaturesOx.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/db/DataSet.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/gui/Application.h"
#include "orvex/platform/gui/Platform.h"

namespace ox {

namespace {
using OX = TDBGridOxOption;
using FT = TFieldType;

// Swaps up and down. Any marker other than up gives up, so smNoneOx would too; the click cycle
// handles that case itself.
TSortMarkerOx OtherMarker(TSortMarkerOx m) {
  return m == TSortMarkerOx::smUpOx ? TSortMarkerOx::smDownOx : TSortMarkerOx::smUpOx;
}
}  // namespace

// ---- the centre -----------------------------------------------------------------------------

TSortMarkerOx TDBGridOxCenter::GetFirstSortMarkerState(TCustomDBGridOx&, TColumnOx& column) {
  // Text columns begin ascending (up). Everything else, including a column without a field, begins
  // descending (down), so the first click on a number column puts the largest values first.
  TField* field = column.Field();
  if (!field) return TSortMarkerOx::smDownOx;
  switch (field->DataType()) {
    case FT::ftString: case FT::ftFixedChar: case FT::ftWideString: case FT::ftFixedWideChar:
    case FT::ftMemo: case FT::ftFmtMemo: case FT::ftWideMemo:
      return TSortMarkerOx::smUpOx;
    default:
      return TSortMarkerOx::smDownOx;
  }
}

// An unmarked column has no order and raises, so callers must pass marked columns only, such as
// those from SortMarkedColumns.
TSortOrderOx TDBGridOxCenter::GetSortOrderForSortMarker(TCustomDBGridOx&, TColumnOx&, TSortMarkerOx marker) {
  switch (marker) {
    case TSortMarkerOx::smUpOx: return TSortOrderOx::soAscOx;
    case TSortMarkerOx::smDownOx: return TSortOrderOx::soDescOx;
    default: throw EInvalidOperation("SortOrder for SortMarker None is not defined.");
  }
}

bool TDBGridOxCenter::ColumnValueTypeIsComparable(TCustomDBGridOx&, TColumnOx& column) {
  TField* field = column.Field();
  // A column without a field is let through. Types absent from the list below, such as plain
  // blobs, make TitleClick refuse the column.
  if (!field) return true;
  switch (field->DataType()) {
    case FT::ftString: case FT::ftSmallint: case FT::ftInteger: case FT::ftWord: case FT::ftBoolean:
    case FT::ftFloat: case FT::ftCurrency: case FT::ftBCD: case FT::ftDate: case FT::ftTime:
    case FT::ftDateTime: case FT::ftAutoInc: case FT::ftMemo: case FT::ftFmtMemo: case FT::ftFixedChar:
    case FT::ftWideString: case FT::ftLargeint: case FT::ftADT: case FT::ftVariant: case FT::ftGuid:
    case FT::ftTimeStamp: case FT::ftFMTBcd: case FT::ftFixedWideChar: case FT::ftWideMemo:
    case FT::ftOraTimeStamp: case FT::ftOraInterval: case FT::ftLongWord: case FT::ftShortint:
    case FT::ftByte: case FT::ftExtended: case FT::ftSingle:
      return true;
    default:
      return false;
  }
}

void TDBGridOxCenter::DefaultApplySorting(TCustomDBGridOx& grid) {
  bool processed = false;
  // The application's handler comes first and can claim the whole job by setting processed.
  // Otherwise the features object found for the dataset sorts; without a dataset or features the
  // call returns quietly and the markers stay.
  if (OnApplySorting) OnApplySorting(this, &grid, processed);
  if (processed) return;
  TDataSet* ds = grid.DataSet();
  if (!ds) return;
  if (TDatasetFeaturesOx* features = GetDatasetFeaturesForDataSet(*ds)) features->ApplySorting(grid, *ds, ds->Active());
}

// ---- markers --------------------------------------------------------------------------------

TColumnsOxList TCustomDBGridOx::SortMarkedColumns() const {
  TColumnsOxList list;
  for (int i = 0; i < columns_->Count(); ++i)
    if (columns_->Items(i)->Title().SortIndex() > 0) list.push_back(columns_->Items(i));
  // Equal indexes can exist, because assignments made during a column update are stored
  // unadjusted. The stable sort then leaves those columns in grid order.
  std::stable_sort(list.begin(), list.end(),
                   [](TColumnOx* a, TColumnOx* b) { return a->Title().SortIndex() < b->Title().SortIndex(); });
  return list;
}

void TCustomDBGridOx::SetSortMarkedColumns() {
  // Closes gaps while keeping the order: indexes 2, 5 and 9 become 1, 2 and 3.
  TColumnsOxList list = SortMarkedColumns();
  for (std::size_t i = 0; i < list.size(); ++i)
    list[i]->Title().StoreSortState(list[i]->Title().SortMarker(), static_cast<int>(i) + 1);
}

void TCustomDBGridOx::ClearSortMarkers() {
  columns_->BeginUpdate();
  try {
    for (int i = 0; i < columns_->Count(); ++i) columns_->Items(i)->Title().StoreSortState(TSortMarkerOx::smNoneOx, 0);
  } catch (...) {
    // The update count must be balanced on failure too. Left above zero, it would make the two
    // Assigned methods below store raw values without adjusting the other titles.
    columns_->EndUpdate();
    throw;
  }
  columns_->EndUpdate();
}

void TCustomDBGridOx::TitleSortMarkerAssigned(TAxisBarOx& bar, TSortMarkerOx value) {
  TColumnTitleOx& title = bar.Title();
  // Inside a column update the titles may be half assigned, so the marker is stored as given and
  // no other title is touched.
  if (columns_->UpdateCount() > 0) {
    title.StoreSortState(value, title.SortIndex());
    return;
  }
  if (oxOptions_.Contains(OX::dghMultiSortMarking)) {
    if (value != TSortMarkerOx::smNoneOx) {
      // A title already marked keeps its place when its direction changes. A new one goes last:
      // with two columns marked it gets index 3.
      title.StoreSortState(value, title.SortIndex() > 0 ? title.SortIndex()
                                                        : static_cast<int>(SortMarkedColumns().size()) + 1);
      return;
    }
    // The old index is read before it is zeroed, since it tells which titles must move up.
    // Unmarking index 2 of 1, 2, 3 turns 3 into 2.
    const int old = title.SortIndex();
    title.StoreSortState(value, 0);
    if (old == 0) return;
    for (TColumnOx* c : SortMarkedColumns())
      if (c->Title().SortIndex() > old) c->Title().StoreSortState(c->Title().SortMarker(), c->Title().SortIndex() - 1);
    return;
  }
  // Without multi marking at most one title stays marked, with index 1.
  for (int i = 0; i < columns_->Count(); ++i)
    if (columns_->Items(i) != &bar) columns_->Items(i)->Title().StoreSortState(TSortMarkerOx::smNoneOx, 0);
  title.StoreSortState(value, value == TSortMarkerOx::smNoneOx ? 0 : 1);
}

void TCustomDBGridOx::TitleSortIndexAssigned(TAxisBarOx& bar, int value) {
  TColumnTitleOx& title = bar.Title();
  if (columns_->UpdateCount() > 0 || title.SortMarker() == TSortMarkerOx::smNoneOx || value == 0) {
    title.StoreSortState(title.SortMarker(), value);
    return;
  }
  const int old = title.SortIndex();
  // The title holding the wanted index takes this one's old index, so indexes stay distinct. With
  // A=1, B=2, C=3, giving C index 1 leaves C=1, B=2, A=3.
  for (int i = 0; i < columns_->Count(); ++i) {
    TColumnTitleOx& other = columns_->Items(i)->Title();
    if (&other != &title && other.SortIndex() == value) other.StoreSortState(other.SortMarker(), old);
  }
  title.StoreSortState(title.SortMarker(), value);
}

// Without keepMulti a marked column just flips between up and down. With it the cycle is first
// marker, opposite, none, so a third Ctrl-click takes the column out of the sort: up, down, none
// for a text column.
void TCustomDBGridOx::SetNextSortMarkerValue(TColumnOx& column, bool keepMulti) {
  const TSortMarkerOx first = DBGridOxCenter().GetFirstSortMarkerState(*this, column);
  const TSortMarkerOx now = column.Title().SortMarker();
  TSortMarkerOx next;
  if (now == TSortMarkerOx::smNoneOx)
    next = first;
  else if (!keepMulti)
    next = OtherMarker(now);
  else
    next = now == first ? OtherMarker(first) : TSortMarkerOx::smNoneOx;
  // Exclusive marking writes every title's state directly, inside one column update.
  if (!keepMulti || !oxOptions_.Contains(OX::dghMultiSortMarking)) {
    columns_->BeginUpdate();
    for (int i = 0; i < columns_->Count(); ++i)
      if (columns_->Items(i) != &column) columns_->Items(i)->Title().StoreSortState(TSortMarkerOx::smNoneOx, 0);
    column.Title().StoreSortState(next, next == TSortMarkerOx::smNoneOx ? 0 : 1);
    columns_->EndUpdate();
    return;
  }
  column.Title().SetSortMarker(next);
}

// Records unmarked columns as well, in a form RestoreSortMarks can put back exactly.
std::vector<TCustomDBGridOx::SortMark> TCustomDBGridOx::SortMarks() const {
  std::vector<SortMark> marks;
  for (int i = 0; i < columns_->Count(); ++i) {
    TColumnOx* c = columns_->Items(i);
    marks.push_back({c, c->Title().SortMarker(), c->Title().SortIndex()});
  }
  return marks;
}

void TCustomDBGridOx::RestoreSortMarks(const std::vector<SortMark>& marks) {
  // Walks the present columns, not the snapshot, and only compares the stored pointers. A column
  // removed since is therefore never touched, and one added since ends up unmarked.
  for (int i = 0; i < columns_->Count(); ++i) {
    TColumnOx* c = columns_->Items(i);
    auto it = std::find_if(marks.begin(), marks.end(), [c](const SortMark& m) { return m.Column == c; });
    if (it != marks.end())
      c->Title().StoreSortState(it->Marker, it->Index);
    else
      c->Title().StoreSortState(TSortMarkerOx::smNoneOx, 0);
  }
}

// ---- clicks and applying ----------------------------------------------------------------------

void TCustomDBGridOx::TitleClick(TColumnOx& column, TShiftState shift) {
  // The click events fire before the option check, so they arrive even when automatic marking is
  // off.
  if (OnTitleClick) OnTitleClick(&column);
  if (column.Title().TitleButton() && OnTitleBtnClick) OnTitleBtnClick(this, ColOfColumn(&column), &column);
  // Without the multi-marking option Ctrl is ignored and the click sorts at once.
  const bool ctrl = shift.Contains(TShiftStateItem::ssCtrl) && oxOptions_.Contains(OX::dghMultiSortMarking);
  if (!oxOptions_.Contains(OX::dghAutoSortMarking)) return;
  // Raised before any marker changes, so a refused click leaves marks and snapshot as they were.
  if (!DBGridOxCenter().ColumnValueTypeIsComparable(*this, column))
    throw EInvalidOperation("Sorting by this column is not possible");
  // Taken only at the first click of a pending run. If the sort fails after three Ctrl-clicks, the
  // marks return to those before the first, not the third.
  if (!sortPending_) sortBefore_ = SortMarks();
  SetNextSortMarkerValue(column, ctrl);
  Invalidate();
  if (ctrl) {
    sortPending_ = true;
    return;
  }
  // A plain click also ends a pending run: its column is by now the only one marked.
  ApplyPendingSorting();
}

void TCustomDBGridOx::ApplyPendingSorting() {
  // The pending state is taken down before sorting, so a Ctrl release handled during the sort does
  // not start it again.
  sortPending_ = false;
  std::vector<SortMark> before = std::move(sortBefore_);
  sortBefore_.clear();
  try {
    ApplySorting();
  } catch (...) {
    // An empty snapshot means no click preceded this call, so there is nothing to go back to.
    if (!before.empty()) RestoreSortMarks(before);
    Invalidate();
    throw;
  }
}

void TCustomDBGridOx::ApplySorting() {
  if (!oxOptions_.Contains(OX::dghAutoSortMarking)) return;
  // A handler here replaces the default sorting entirely; it can call DefaultApplySorting itself
  // to get it.
  if (OnSortMarkingChanged) {
    OnSortMarkingChanged(this);
    return;
  }
  DefaultApplySorting();
}

void TCustomDBGridOx::DefaultApplySorting() { DBGridOxCenter().DefaultApplySorting(*this); }

void TCustomDBGridOx::BeginSortProgress() {
  // Pairs may nest; only the outermost one switches sortRunning_.
  if (sortProgressLevel_++ == 0) sortRunning_ = true;
}

void TCustomDBGridOx::EndSortProgress() {
  // An unmatched end is ignored. A negative level would keep the next begin from setting the flag.
  if (sortProgressLevel_ > 0 && --sortProgressLevel_ == 0) sortRunning_ = false;
}

bool TCustomDBGridOx::SortProgressReport(std::int64_t done, std::int64_t total) {
  // 50 of 200 reports 25. A total of zero counts as finished, and the clamp keeps odd counts
  // within 0 to 100.
  const int percent = total > 0 ? static_cast<int>(std::clamp<std::int64_t>(done * 100 / total, 0, 100)) : 100;
  bool cancel = false;
  if (OnSortProgress) OnSortProgress(this, percent, cancel);
  // The platform drops input meanwhile, so nothing else runs into the half-done sort.
  if (Platform().ProcessMessagesExceptInput()) cancel = true;
  // False tells the sort to stop, whether the handler or the message processing asked for it.
  return !cancel;
}

bool TCustomDBGridOx::RequireExternalSorting() const {
  for (TColumnOx* c : SortMarkedColumns()) {
    TField* f = c->Field();
    // One marked lookup column is enough. A pick list counts only together with a key list, where
    // the stored key differs from the listed text.
    if ((f && f->Lookup()) || c->IsLookup() || (c->KeyList().Count() > 0 && c->PickList().Count() > 0)) return true;
  }
  return false;
}

void TCustomDBGridOx::GetSortValue(TVariant& value, int index) const {
  // The index is the 0-based position in the sort order, not a column index: 0 is the column with
  // the lowest SortIndex. Out of range gives an empty variant.
  TColumnsOxList list = SortMarkedColumns();
  value = index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)]->EditValue()
                                                              : TVariant();
}

bool TCustomDBGridOx::TitleLeafHit(std::int32_t col, int y) const {
  TColumnOx* column = ColumnOfCol(col);
  if (!column) return false;
  if (!MultiTitleShowing() || titleLevels_ == 0) return true;
  const TDBGridMultiTitleNodeOx* leaf = multiTitle_->LeafOf(column);
  if (!leaf) return true;
  // Adds up the heights of the group titles above the leaf, leaving out the root. Under groups of
  // 20 and 18 pixels the leaf begins at y 38, so 37 still belongs to a group.
  int top = 0;
  for (const TDBGridMultiTitleNodeOx* n = leaf->Parent; n && n->NodeType != TDBGridMultiTitleNodeTypeOx::gmtnRootOx;
       n = n->Parent)
    top += n->Height;
  return y >= top;
}

void TCustomDBGridOx::KeyUp(Word& key, TShiftState shift) {
  TCustomDBAxisGridOx::KeyUp(key, shift);
  if (key != VK_CONTROL || !sortPending_) return;
  // By the time the exception arrives here the old marks are back. It is shown through the
  // application instead of leaving the key handler.
  try {
    ApplyPendingSorting();
  } catch (...) {
    Application().HandleException(this);
  }
}

}  // namespace ox
