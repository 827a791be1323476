// TDataSet moving: the record window (fetching next and prior records into it), the moves
// and jumps with their notifications, bookmarks, and resynchronising the window.
// Split from DataSet.cpp, which keeps life, fields, states and buffers.
#include "orvex/platform/db/DataSet.h"

#include <algorithm>

#include "orvex/platform/core/Format.h"

namespace ox {

namespace {

const char* const kRecordNotFound = "Record not found";

}  // namespace

// ---- the window ----

void TDataSet::SetCurrentRecord(int index) {
  if (currentRecord_ == index) return;
  TRecordBuffer* buffer = buffers_[static_cast<std::size_t>(index)].get();
  switch (GetBookmarkFlag(buffer)) {
    case TBookmarkFlag::bfCurrent:
    case TBookmarkFlag::bfInserted:
      InternalSetToRecord(buffer);
      break;
    case TBookmarkFlag::bfBOF:
      InternalFirst();
      break;
    case TBookmarkFlag::bfEOF:
      InternalLast();
      break;
  }
  currentRecord_ = index;
}

void TDataSet::UpdateCursorPos() {
  if (active_ && recordCount_ > 0) SetCurrentRecord(activeRecord_);
}

// Fetches the record after the window's last one. A full window drops its first record, so
// the buffer indexes of the others fall by one and windowOrigin_ rises.
bool TDataSet::GetNextRecord() {
  if (recordCount_ > 0) SetCurrentRecord(recordCount_ - 1);
  TRecordBuffer* spare = buffers_[static_cast<std::size_t>(recordCount_)].get();
  if (GetRecord(spare, TGetMode::gmNext, true) != TGetResult::grOK) {
    CursorPosChanged();
    return false;
  }
  if (recordCount_ == 0) {
    recordCount_ = 1;
    activeRecord_ = 0;
  } else if (recordCount_ < bufferCount_) {
    ++recordCount_;
  } else {
    std::rotate(buffers_.begin(), buffers_.begin() + 1, buffers_.begin() + recordCount_ + 1);
    ++windowOrigin_;
  }
  currentRecord_ = recordCount_ - 1;
  // Calculated fields last: a lookup may move this very cursor, which resets currentRecord_.
  GetCalcFields(buffers_[static_cast<std::size_t>(recordCount_ - 1)].get());
  return true;
}

// Fetches the record before the window's first one into the front. A window that is not full
// grows, and the current record keeps pointing at the same record.
bool TDataSet::GetPriorRecord() {
  if (recordCount_ > 0) SetCurrentRecord(0);
  TRecordBuffer* spare = buffers_[static_cast<std::size_t>(recordCount_)].get();
  if (GetRecord(spare, TGetMode::gmPrior, true) != TGetResult::grOK) {
    CursorPosChanged();
    return false;
  }
  if (recordCount_ == 0) {
    recordCount_ = 1;
    activeRecord_ = 0;
  } else {
    std::rotate(buffers_.begin(), buffers_.begin() + recordCount_, buffers_.begin() + recordCount_ + 1);
    --windowOrigin_;
    if (recordCount_ < bufferCount_) {
      ++recordCount_;
      ++activeRecord_;
    }
  }
  currentRecord_ = 0;
  GetCalcFields(buffers_[0].get());
  return true;
}

void TDataSet::GetNextRecords() {
  while (recordCount_ < bufferCount_ && GetNextRecord()) {
  }
}

void TDataSet::GetPriorRecords() {
  while (recordCount_ < bufferCount_ && GetPriorRecord()) {
  }
}

// The spare buffer holds the record at the cursor: it becomes the only record of the window,
// which is then filled with up to `before` records in front of it and the rest after.
void TDataSet::RebuildWindowFromSpare(int before) {
  std::int64_t number = windowOrigin_ + activeRecord_;
  std::rotate(buffers_.begin(), buffers_.begin() + recordCount_, buffers_.begin() + recordCount_ + 1);
  recordCount_ = 1;
  activeRecord_ = 0;
  currentRecord_ = 0;
  bof_ = false;
  eof_ = false;
  GetCalcFields(buffers_[0].get());
  while (before > 0 && GetPriorRecord()) --before;
  GetNextRecords();
  GetPriorRecords();
  // The current record keeps its number; a jump corrects that in NotifyJump.
  windowOrigin_ = number - activeRecord_;
}

void TDataSet::NotifyJump(int oldRecNo, std::int64_t oldActiveNumber) {
  int newRecNo = IsSequenced() && recordCount_ > 0 ? GetRecNo() : -1;
  if (oldRecNo > 0 && newRecNo > 0) {
    int moved = newRecNo - oldRecNo;
    windowOrigin_ = oldActiveNumber + moved - activeRecord_;
    // Links compare their window before and after the scroll, so only a silent refill
    // brings them up to date here.
    if (moved != 0)
      DataEvent(TDataEvent::deDataSetScroll, moved);
    else
      UpdateLinkRanges();
  } else {
    DataEvent(TDataEvent::deDataSetChange, 0);
  }
}

void TDataSet::ResyncWindow(TResyncMode mode) {
  if (!active_) return;
  TRecordBuffer* spare = buffers_[static_cast<std::size_t>(recordCount_)].get();
  if (mode.Contains(TResyncModeItem::rmExact)) {
    CursorPosChanged();
    if (GetRecord(spare, TGetMode::gmCurrent, true) != TGetResult::grOK) throw EDatabaseError(kRecordNotFound);
  } else if (GetRecord(spare, TGetMode::gmCurrent, false) != TGetResult::grOK &&
             GetRecord(spare, TGetMode::gmNext, false) != TGetResult::grOK &&
             GetRecord(spare, TGetMode::gmPrior, false) != TGetResult::grOK) {
    ClearBuffers();
    DataEvent(TDataEvent::deDataSetChange, 0);
    return;
  }
  int before = mode.Contains(TResyncModeItem::rmCenter) ? (bufferCount_ - 1) / 2 : activeRecord_;
  RebuildWindowFromSpare(before);
  DataEvent(TDataEvent::deDataSetChange, 0);
}

void TDataSet::Resync(TResyncMode mode) {
  CheckActive();
  if (recordCount_ > 0) {
    CursorPosChanged();
    SetCurrentRecord(activeRecord_);
  }
  ResyncWindow(mode);
}

void TDataSet::MoveWindowToCursor() {
  CheckActive();
  int oldRecNo = IsSequenced() && recordCount_ > 0 ? GetRecNo() : -1;
  std::int64_t oldNumber = windowOrigin_ + activeRecord_;
  TRecordBuffer* spare = buffers_[static_cast<std::size_t>(recordCount_)].get();
  if (GetRecord(spare, TGetMode::gmCurrent, false) != TGetResult::grOK) {
    CursorPosChanged();
    throw EDatabaseError(kRecordNotFound);
  }
  TBookmark target = GetBookmarkData(spare);
  for (int i = 0; i < recordCount_; ++i) {
    TRecordBuffer* b = buffers_[static_cast<std::size_t>(i)].get();
    if (GetBookmarkFlag(b) == TBookmarkFlag::bfCurrent && CompareBookmarks(GetBookmarkData(b), target) == 0) {
      currentRecord_ = i;
      int moved = i - activeRecord_;
      activeRecord_ = i;
      bof_ = false;
      eof_ = false;
      if (moved != 0) DataEvent(TDataEvent::deDataSetScroll, moved);
      return;
    }
  }
  RebuildWindowFromSpare((bufferCount_ - 1) / 2);
  NotifyJump(oldRecNo, oldNumber);
}

// ---- moves ----

void TDataSet::First() {
  CheckBrowseMode();
  DoBeforeScroll();
  int oldRecNo = IsSequenced() && recordCount_ > 0 ? GetRecNo() : -1;
  std::int64_t oldNumber = windowOrigin_ + activeRecord_;
  // A dataset that cannot go there refuses before the window is touched, which then still
  // shows what it showed; only the cursor is re-synchronised on the next move.
  try {
    InternalFirst();
  } catch (...) {
    CursorPosChanged();
    throw;
  }
  ClearBuffers();
  try {
    GetNextRecords();
  } catch (...) {
    DataEvent(TDataEvent::deDataSetChange, 0);
    throw;
  }
  bof_ = true;
  eof_ = recordCount_ == 0;
  NotifyJump(oldRecNo, oldNumber);
  DoAfterScroll();
}

void TDataSet::Last() {
  CheckBrowseMode();
  DoBeforeScroll();
  int oldRecNo = IsSequenced() && recordCount_ > 0 ? GetRecNo() : -1;
  std::int64_t oldNumber = windowOrigin_ + activeRecord_;
  // A dataset that cannot go there refuses before the window is touched, which then still
  // shows what it showed; only the cursor is re-synchronised on the next move.
  try {
    InternalLast();
  } catch (...) {
    CursorPosChanged();
    throw;
  }
  ClearBuffers();
  try {
    GetPriorRecords();
  } catch (...) {
    DataEvent(TDataEvent::deDataSetChange, 0);
    throw;
  }
  eof_ = true;
  bof_ = recordCount_ == 0;
  NotifyJump(oldRecNo, oldNumber);
  DoAfterScroll();
}

int TDataSet::MoveBy(int distance) {
  CheckBrowseMode();
  if (distance == 0 || (distance > 0 && eof_) || (distance < 0 && bof_)) return 0;
  DoBeforeScroll();
  bof_ = false;
  eof_ = false;
  int oldRecordCount = recordCount_;
  int moved = 0;
  auto notify = [&] {
    if (moved == 0) return;
    if (recordCount_ != oldRecordCount)
      DataEvent(TDataEvent::deDataSetChange, 0);
    else
      DataEvent(TDataEvent::deDataSetScroll, moved);
  };
  try {
    while (distance > 0) {
      if (activeRecord_ < recordCount_ - 1) {
        ++activeRecord_;
      } else if (GetNextRecord()) {
        activeRecord_ = recordCount_ - 1;
      } else {
        eof_ = true;
        break;
      }
      --distance;
      ++moved;
    }
    while (distance < 0) {
      if (activeRecord_ > 0) {
        --activeRecord_;
      } else if (GetPriorRecord()) {
        activeRecord_ = 0;
      } else {
        bof_ = true;
        break;
      }
      ++distance;
      --moved;
    }
  } catch (...) {
    notify();
    throw;
  }
  notify();
  DoAfterScroll();
  return moved;
}

void TDataSet::SetRecNo(int value) {
  CheckBrowseMode();
  if (!IsSequenced()) return;
  if (value < 1 || value > GetRecordCount()) throw EDatabaseError(kRecordNotFound);
  int current = GetRecNo();
  if (current < 1) {
    First();
    current = 1;
  }
  MoveBy(value - current);
}

// ---- bookmarks ----

bool TDataSet::BookmarkAvailable() const {
  if (!active_ || recordCount_ == 0) return false;
  if (state_ != TDataSetState::dsBrowse && state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
    return false;
  return GetBookmarkFlag(ActiveBuffer()) == TBookmarkFlag::bfCurrent;
}

TBookmark TDataSet::GetBookmark() const {
  return BookmarkAvailable() ? GetBookmarkData(ActiveBuffer()) : TBookmark();
}

void TDataSet::GotoBookmark(const TBookmark& bookmark) {
  if (bookmark.IsEmpty()) return;
  CheckBrowseMode();
  if (!BookmarkValid(bookmark)) throw EDatabaseError(kRecordNotFound);
  DoBeforeScroll();
  InternalGotoBookmark(bookmark);
  CursorPosChanged();
  MoveWindowToCursor();
  DoAfterScroll();
}

int TDataSet::CompareBookmarks(const TBookmark& a, const TBookmark& b) const {
  if (a.IsEmpty() || b.IsEmpty()) return a.IsEmpty() == b.IsEmpty() ? 0 : (a.IsEmpty() ? -1 : 1);
  std::size_t n = std::min(a.Size(), b.Size());
  int c = std::memcmp(a.Data(), b.Data(), n);
  if (c != 0) return c < 0 ? -1 : 1;
  return a.Size() == b.Size() ? 0 : (a.Size() < b.Size() ? -1 : 1);
}

}  // namespace ox
