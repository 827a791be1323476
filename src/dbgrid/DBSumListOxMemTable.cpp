// Footer summaries on a memory table: the producer keeps, per view row, what the row adds to
// each summing item and follows the records view's row events, so every change of the view
// (posts, deletes, a posted record leaving the filter, refresh, revert, values read back from
// the database, writes to the store) corrects the sums at O(1) per item, and a whole-view change
// rebuilds them from the view without moving the cursor.
//
// Rows are the event rows of the table: while inserting they include the new record's
// placeholder row, which adds nothing until the record is posted.
#include <algorithm>

#include "orvex/data/MemTableOx.h"
#include "orvex/data/MemoryRecordOx.h"
#include "orvex/data/RecordLayoutOx.h"
#include "orvex/data/RecordsListOx.h"
#include "orvex/data/RecordsViewOx.h"
#include "orvex/dbgrid/DBSumListOx.h"
#include "orvex/dbgrid/DBSumRowSharesOxInt.h"
#include "orvex/platform/db/Field.h"

namespace ox {

// Keeps footer sums in step with a memory table by storing each row's share of every summing field
// and taking back exactly that share when the row changes or goes. A rebuild fills shares_ and the
// sums together; afterwards MTViewEvent checks the row number, hands it to a slot method and
// reports the change. Column j of a share row belongs to the item at cacheItems_[j].
// placeholderRow_ has to shift with the share rows, because event rows become view rows through
// it.
bool TDBSumListProducer::MemTablePathUsable() const {
  auto* mt = dynamic_cast<TCustomMemTableOx*>(dataSet_);
  if (!mt || !mt->SupportsMemTableInterface() || !mt->RecordsView()) return false;
  for (int i = 0; i < sums_->Count(); ++i) {
    const TDBSum& s = *sums_->Items(i);
    if (s.FieldName().empty()) continue;
    TField* f = dataSet_->FindField(s.FieldName());
    // Calculated and lookup values live outside the store: the generic walk reads them.
    if (f && f->FieldKind() != TFieldKind::fkData && f->FieldKind() != TFieldKind::fkInternalCalc) return false;
  }
  return true;
}

void TDBSumListProducer::FollowMemTable(TCustomMemTableOx* table) {
  // Returning early keeps the cache and avoids registering the same receiver twice. For another
  // table the old shares are dropped at once, and until a rebuild sets cacheValid_ an event leads
  // to RecalcAll.
  if (table == followed_) return;
  if (followed_) followed_->UnregisterEventReceiver(this);
  followed_ = table;
  cacheValid_ = false;
  shares_.reset();
  placeholderRow_ = -1;
  if (followed_) followed_->RegisterEventReceiver(this);
}

// Takes a view row, which does not count the placeholder, so a caller holding an event row
// converts it with ViewRowOf first.
void TDBSumListProducer::ReadViewRow(int viewRow, std::int64_t* out) const {
  const TMemoryRecordOx* rec = followed_->RecordsView()->GetViewRecord(viewRow);
  const TRecordLayoutOx& layout = rec->RecordsList()->ValueLayout();
  for (std::size_t j = 0; j < cacheItems_.size(); ++j) {
    const TDBSum& s = *sums_->Items(cacheItems_[j]);
    const auto field = static_cast<std::size_t>(cacheFieldIndex_[j]);
    // Numbers straight from the packed values; other kinds through a variant.
    double value = 0;
    switch (layout.DoubleView(rec->PackedValues(), field, value)) {
      case 0: out[j] = TDBSumContribOx::kNull; break;
      case 1:
        // A count adds one kScale for a field that has a value, whatever it is; a sum or average
        // takes the value itself, so 2.5 becomes 25000.
        out[j] = s.GroupOperation() == TGroupOperation::goCount ? TCurrency::kScale : DBSumRawOfDouble(value);
        break;
      default: out[j] = ContribOfValue(s, rec->Data()[field]).Raw; break;
    }
  }
}

// Adds to what the items already hold and clears none of them, so the sums must be at zero when
// this starts.
void TDBSumListProducer::RebuildRowCache() {
  TCustomMemTableOx* mt = followed_;
  cacheItems_.clear();
  cacheFieldIndex_.clear();
  for (int i = 0; i < sums_->Count(); ++i) {
    const TDBSum& s = *sums_->Items(i);
    if (s.FieldName().empty()) continue;
    TField* f = mt->FieldByName(s.FieldName());
    cacheItems_.push_back(i);
    cacheFieldIndex_.push_back(f->FieldNo() - 1);
  }
  TRecordsViewOx* view = mt->RecordsView();
  int n = view->ViewItemsCount();
  // Example: a view of 3 rows, a table showing 4 and the cursor on row 1 give slots for view row
  // 0, the placeholder, view row 1 and view row 2.
  bool placeholder = mt->State() == TDataSetState::dsInsert && mt->InstantReadRowCount() > n;
  placeholderRow_ = placeholder ? mt->InstantReadCurRow() : -1;
  const std::size_t k = cacheItems_.size();
  if (!shares_) shares_ = std::make_unique<TDBSumRowSharesOx>();
  shares_->Reset(k);
  std::vector<TDBSum*> items;
  for (int index : cacheItems_) items.push_back(sums_->Items(index));
  for (int row = 0; row < n; ++row) {
    if (placeholder && row == placeholderRow_) shares_->Append(TDBSumContribOx::kNull);
    std::int64_t* slot = shares_->Append(TDBSumContribOx::kNull);
    if (k == 0) continue;
    ReadViewRow(row, slot);
    for (std::size_t j = 0; j < k; ++j) items[j]->Apply(TDBSumContribOx{slot[j]}, +1);
  }
  if (placeholder && placeholderRow_ >= n) shares_->Append(TDBSumContribOx::kNull);
  for (int i = 0; i < sums_->Count(); ++i) {
    TDBSum& s = *sums_->Items(i);
    if (s.FieldName().empty() && s.GroupOperation() == TGroupOperation::goCount)
      for (int r = 0; r < n; ++r) s.Apply(TDBSumContribOx{TCurrency::kScale}, +1);
  }
  cacheValid_ = true;
}

void TDBSumListProducer::ApplyRecordCount(int sign) {
  for (int i = 0; i < sums_->Count(); ++i) {
    TDBSum& s = *sums_->Items(i);
    if (s.FieldName().empty() && s.GroupOperation() == TGroupOperation::goCount)
      s.Apply(TDBSumContribOx{TCurrency::kScale}, sign);
  }
}

// Works from the stored shares, not the record, whose old values may be gone by the time the event
// arrives.
void TDBSumListProducer::ApplySlot(int row, int sign) {
  const std::size_t k = cacheItems_.size();
  if (k == 0) return;
  const std::int64_t* slot = shares_->At(static_cast<std::size_t>(row));
  for (std::size_t j = 0; j < k; ++j) sums_->Items(cacheItems_[j])->Apply(TDBSumContribOx{slot[j]}, sign);
}

void TDBSumListProducer::InsertRowSlot(int row, bool placeholder) {
  const std::size_t k = cacheItems_.size();
  // Has to come before ViewRowOf below: with the placeholder on 2, an insert at 2 pushes it to 3
  // and reads view row 2, while an insert at 3 leaves it and also reads view row 2.
  if (placeholderRow_ >= 0 && row <= placeholderRow_) ++placeholderRow_;
  std::int64_t* slot = shares_->Insert(static_cast<std::size_t>(row), TDBSumContribOx::kNull);
  if (placeholder) {
    placeholderRow_ = row;
    return;
  }
  if (k > 0) ReadViewRow(ViewRowOf(row), slot);
  ApplySlot(row, +1);
  ApplyRecordCount(+1);
}

void TDBSumListProducer::DeleteRowSlot(int row) {
  if (row == placeholderRow_) {
    placeholderRow_ = -1;
  } else {
    ApplySlot(row, -1);
    ApplyRecordCount(-1);
    if (placeholderRow_ > row) --placeholderRow_;
  }
  shares_->Erase(static_cast<std::size_t>(row));
}

void TDBSumListProducer::ChangeRowSlot(int row) {
  if (row == placeholderRow_) return;
  if (cacheItems_.empty()) return;
  // Old share out, slot overwritten, new share in: going from 50000 to 72500 moves a sum by 22500.
  // Overwriting first would subtract the new value and leave the old one counted.
  ApplySlot(row, -1);
  ReadViewRow(ViewRowOf(row), shares_->At(static_cast<std::size_t>(row)));
  ApplySlot(row, +1);
}

// A move leaves the sums alone and shifts indexes. With the placeholder on 3, a row moved from 1
// to 5 or to 3 leaves it on 2, and a row moved from 5 to 3 pushes it to 4.
void TDBSumListProducer::MoveRowSlot(int oldRow, int newRow) {
  if (oldRow == newRow) return;
  if (oldRow == placeholderRow_)
    placeholderRow_ = newRow;
  else if (placeholderRow_ >= 0) {
    if (oldRow < placeholderRow_ && newRow >= placeholderRow_)
      --placeholderRow_;
    else if (oldRow > placeholderRow_ && newRow <= placeholderRow_)
      ++placeholderRow_;
  }
  shares_->Move(static_cast<std::size_t>(oldRow), static_cast<std::size_t>(newRow));
}

void TDBSumListProducer::MTViewEvent(int rowNum, TMTViewEventTypeOx event, int oldRowNum) {
  if (!followed_ || !active_ || changing_) return;
  bool valid = cacheValid_ && shares_ && rowNum >= -1;
  const int cacheRows = shares_ ? static_cast<int>(shares_->Rows()) : 0;
  switch (event) {
    case TMTViewEventTypeOx::mtRowInsertedOx:
      // An insert may name the row just past the end, which appends; the other row events need an
      // existing row.
      valid = valid && rowNum >= 0 && rowNum <= cacheRows;
      if (valid) {
        bool placeholder = expectPlaceholder_;
        expectPlaceholder_ = false;
        InsertRowSlot(rowNum, placeholder);
      }
      break;
    case TMTViewEventTypeOx::mtRowDeletedOx:
      valid = valid && rowNum >= 0 && rowNum < cacheRows;
      if (valid) DeleteRowSlot(rowNum);
      break;
    case TMTViewEventTypeOx::mtRowChangedOx:
      valid = valid && rowNum >= 0 && rowNum < cacheRows;
      if (valid) ChangeRowSlot(rowNum);
      break;
    case TMTViewEventTypeOx::mtRowMovedOx:
      valid = valid && rowNum >= 0 && rowNum < cacheRows && oldRowNum >= 0 && oldRowNum < cacheRows;
      if (valid) MoveRowSlot(oldRowNum, rowNum);
      break;
    case TMTViewEventTypeOx::mtViewDataChangedOx:
      valid = false;
      break;
  }
  if (!valid) {
    RecalcAll();
    return;
  }
  Changed();
}

}  // namespace ox
