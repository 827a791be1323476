// TDataLink: activity, editing state and the link's window of records inside the dataset's
// buffers. The window's first record is kept in the dataset's window numbering, so a scroll of
// the dataset's buffers shows up here as the distance this window moved.
#include "orvex/platform/db/DataLink.h"

#include <algorithm>

#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/Format.h"
#include "orvex/platform/db/DataSet.h"
#include "orvex/platform/db/DataSource.h"

namespace ox {

namespace {

// More rows than any screen shows; a larger request is a programming error, not a window.
constexpr int kMaxLinkBufferCount = 100000;

}  // namespace

TDataLink::~TDataLink() {
  if (dataSource_) dataSource_->RemoveDataLink(this);
}

void TDataLink::SetDataSource(TDataSource* source) {
  if (source == dataSource_) return;
  if (dataSource_) dataSource_->RemoveDataLink(this);
  if (source) {
    dataSource_ = source;
    source->AddDataLink(this);
  }
}

TDataSet* TDataLink::DataSet() const { return dataSource_ ? dataSource_->DataSet() : nullptr; }

// Recomputes both flags from the source and the dataset. SetActive goes first because the editing
// flag is built on active_. Each setter calls its hook only when its flag flips, so repeated
// events stay quiet.
void TDataLink::UpdateState() {
  TDataSet* ds = DataSet();
  bool on = dataSource_ && dataSource_->Enabled() && ds && ds->Active();
  SetActive(on);
  TDataSetState s = dataSource_ ? dataSource_->State() : TDataSetState::dsInactive;
  SetEditing(active_ && !readOnly_ &&
             (s == TDataSetState::dsEdit || s == TDataSetState::dsInsert || s == TDataSetState::dsSetKey));
}

void TDataLink::SetActive(bool on) {
  if (on == active_) return;
  active_ = on;
  if (on) {
    // Start at the dataset's first buffered row, then let UpdateRange pull the window over the
    // current record. Both happen before ActiveChanged, so a control already finds a valid window
    // there.
    first_ = DataSet()->windowOrigin_;
    UpdateRange();
  }
  ActiveChanged();
}

void TDataLink::SetEditing(bool on) {
  if (on == editing_) return;
  editing_ = on;
  EditingChanged();
}

void TDataLink::SetReadOnly(bool on) {
  if (on == readOnly_) return;
  readOnly_ = on;
  UpdateState();
}

// Finds the window's start as an index into the dataset's buffers, staying as near to first_ as
// the current record allows. With 5 link rows, 10 full dataset buffers, current record 7 and a
// stored start of 0, lo is 3 and hi is 5, so the window covers rows 3 to 7.
int TDataLink::FirstRecord() const {
  const TDataSet* ds = DataSet();
  if (!ds || !ds->Active()) return 0;
  std::int64_t active = ds->activeRecord_;
  std::int64_t lo = std::max<std::int64_t>(0, active - bufferCount_ + 1);
  std::int64_t hi = std::min<std::int64_t>(active, std::max(0, ds->bufferCount_ - bufferCount_));
  std::int64_t first = std::max(lo, std::min(hi, first_ - ds->windowOrigin_));
  // Show a full window when the dataset has the records for it.
  std::int64_t fillHi = std::max(0, ds->recordCount_ - bufferCount_);
  // With 6 records loaded, 5 link rows, current record 5 and a stored start of 4, fillHi is 1 and
  // the start drops back to 1. Staying above lo keeps the current record visible.
  if (first > fillHi) first = std::max(lo, fillHi);
  return static_cast<int>(first);
}

void TDataLink::UpdateRange() {
  const TDataSet* ds = DataSet();
  if (!ds || !ds->Active()) return;
  first_ = ds->windowOrigin_ + FirstRecord();
}

int TDataLink::ActiveRecord() const {
  const TDataSet* ds = DataSet();
  if (!active_ || !ds || !ds->Active()) return 0;
  return ds->activeRecord_ - FirstRecord();
}

int TDataLink::RecordCount() const {
  const TDataSet* ds = DataSet();
  if (!active_ || !ds || !ds->Active()) return 0;
  return std::max(0, std::min(bufferCount_, ds->recordCount_ - FirstRecord()));
}

void TDataLink::SetActiveRecord(int row) {
  TDataSet* ds = DataSet();
  if (!active_ || !ds || !ds->Active()) throw EInvalidArgument(Format("Record index %d out of range", {row}));
  if (row < 0 || row >= RecordCount()) throw EInvalidArgument(Format("Record index %d out of range", {row}));
  // Read the start before the active record changes, because FirstRecord depends on it and `row`
  // counts from it.
  int first = FirstRecord();
  ds->SetActiveRecord(first + row);
  // Pins the window where it was, so selecting row after row for painting does not slide it.
  first_ = ds->windowOrigin_ + first;
}

void TDataLink::SetBufferCount(int count) {
  if (count < 1 || count > kMaxLinkBufferCount)
    throw EInvalidArgument(Format("Buffer count %d out of range (1..%d)", {count, kMaxLinkBufferCount}));
  if (count == bufferCount_) return;
  bufferCount_ = count;
  if (TDataSet* ds = DataSet()) {
    ds->UpdateBufferCount();
    // The dataset refreshes link ranges only when its own buffer count changes, so this link
    // recomputes its range itself.
    if (active_) UpdateRange();
  }
}

bool TDataLink::Edit() {
  if (!readOnly_ && dataSource_) dataSource_->Edit();
  return editing_;
}

void TDataLink::UpdateRecord() {
  updating_ = true;
  try {
    UpdateData();
  } catch (...) {
    // Clear the flag on failure too, or DataEvent would go on dropping this link's RecordChanged
    // calls.
    updating_ = false;
    throw;
  }
  updating_ = false;
}

bool TDataLink::Bof() const {
  const TDataSet* ds = DataSet();
  return !ds || ds->Bof();
}

bool TDataLink::Eof() const {
  const TDataSet* ds = DataSet();
  return !ds || ds->Eof();
}

int TDataLink::MoveBy(int distance) {
  TDataSet* ds = DataSet();
  return ds ? ds->MoveBy(distance) : 0;
}

void TDataLink::DataEvent(TDataEvent event, std::intptr_t info) {
  // Handled ahead of the active_ test, since this event is what makes an inactive link active.
  if (event == TDataEvent::deUpdateState) {
    UpdateState();
    return;
  }
  if (!active_) return;
  switch (event) {
    case TDataEvent::deFieldChange:
    case TDataEvent::deRecordChange:
      if (!updating_) RecordChanged(reinterpret_cast<TField*>(info));
      break;
    case TDataEvent::deDataSetChange:
      UpdateRange();
      DataSetChanged();
      break;
    case TDataEvent::deDataSetScroll: {
      // If 10 full buffers shift by one record while the last stays current, a 5-row link goes
      // from first_ 5 to 6 and reports a distance of 1.
      std::int64_t old = first_;
      UpdateRange();
      DataSetScrolled(static_cast<int>(first_ - old));
      break;
    }
    case TDataEvent::deLayoutChange:
      UpdateRange();
      LayoutChanged();
      break;
    case TDataEvent::deUpdateRecord:
      UpdateRecord();
      break;
    case TDataEvent::deCheckBrowseMode:
      CheckBrowseMode();
      break;
    case TDataEvent::deFocusControl:
      FocusControl(reinterpret_cast<TField**>(info));
      break;
    default:
      break;
  }
}

}  // namespace ox
