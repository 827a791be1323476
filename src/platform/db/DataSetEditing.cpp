// TDataSet editing: the edit and insert states, posting, cancelling and deleting with their
// hooks and error events, and the default-refusing editing protocol.
// Split from DataSet.cpp, which keeps life, fields, states and buffers.
#include "orvex/platform/db/DataSet.h"

#include <algorithm>

#include "orvex/platform/core/Format.h"
#include "orvex/platform/db/Field.h"

namespace ox {

namespace {

// Takes a dataset from browsing into editing and back. Edit, Insert and Append first settle
// pending work through CheckBrowseMode and refuse if CanModify says no; then comes the Before
// hook, the Internal step, the new state, the notification and the After hook. Insert and Append
// differ in where they put the new buffer and share BeginInsertAppend and EndInsertAppend. Post,
// Cancel and Delete end in dsBrowse and refetch the window with ResyncWindow. The modified_ flag
// decides whether leaving an edit posts or cancels it.
const char* const kReadOnly = "Cannot modify a read-only dataset";

bool IsEditState(TDataSetState s) { return s == TDataSetState::dsEdit || s == TDataSetState::dsInsert; }

// The literal of a DefaultExpression: 'text' with '' for a quote, or the text as it stands.
String DefaultLiteral(const String& expr) {
  std::size_t b = expr.find_first_not_of(" \t");
  std::size_t e = expr.find_last_not_of(" \t");
  if (b == String::npos) return String();
  String s = expr.substr(b, e - b + 1);
  if (s.size() >= 2 && s.front() == '\'' && s.back() == '\'') {
    String out;
    // Walks between the outer quotes and skips the second quote of each pair: 'it''s' gives it's.
    // The i + 2 bound keeps the closing quote from counting as half of a pair.
    for (std::size_t i = 1; i + 1 < s.size(); ++i) {
      out += s[i];
      if (s[i] == '\'' && i + 2 < s.size() && s[i + 1] == '\'') ++i;
    }
    return out;
  }
  return s;
}

}  // namespace

// InternalPost and InternalDelete run inside CheckOperation, so their refusal is also offered to
// OnPostError and OnDeleteError.
void TDataSet::InternalAddRecord(TRecordBuffer*, bool) { throw EDatabaseError(kReadOnly); }
void TDataSet::InternalPost() { throw EDatabaseError(kReadOnly); }
void TDataSet::InternalDelete() { throw EDatabaseError(kReadOnly); }

// The flag and the empty bookmark are only a start: Insert and Append overwrite one of them,
// because SetCurrentRecord places the cursor by what the buffer carries.
void TDataSet::InitRecord(TRecordBuffer* buffer) {
  InternalInitRecord(buffer);
  ClearCalcFields(buffer);
  SetBookmarkFlag(buffer, TBookmarkFlag::bfInserted);
  SetBookmarkData(buffer, TBookmark());
}

void TDataSet::CheckCanModify() const {
  if (!CanModify()) throw EDatabaseError(kReadOnly);
}

// Post runs this inside its CheckOperation, so a missing value reaches OnPostError and a retry
// looks at the fields again. Read-only and non-data fields are exempt.
void TDataSet::CheckRequiredFields() {
  for (TField* f : *fields_)
    if (f->Required() && !f->ReadOnly() && f->FieldKind() == TFieldKind::fkData && f->IsNull()) {
      f->FocusControl();
      FieldError("Field '%s' must have a value", f);
    }
}

// Repeats the operation until it succeeds or the handler gives up; without a handler the action
// stays daFail and the error goes on to the caller. Only EDatabaseError is offered to the handler.
// The cursor is placed anew before each try, since the failed try or the handler may have moved
// it.
void TDataSet::CheckOperation(const std::function<void()>& operation, const TDataSetErrorEvent& onError) {
  for (;;) {
    try {
      UpdateCursorPos();
      operation();
      return;
    } catch (EDatabaseError& e) {
      TDataAction action = TDataAction::daFail;
      if (onError) onError(this, e, action);
      if (action == TDataAction::daFail) throw;
      if (action == TDataAction::daAbort) Abort();
    }
  }
}

void TDataSet::CheckBrowseMode() {
  CheckActive();
  if (state_ == TDataSetState::dsBrowse) return;
  DataEvent(TDataEvent::deCheckBrowseMode, 0);
  switch (state_) {
    case TDataSetState::dsEdit:
    case TDataSetState::dsInsert:
      // Comes before the test of modified_, so that values the links still hold can count as
      // changes. An untouched edit or insert is cancelled, not posted.
      UpdateRecord();
      if (modified_)
        Post();
      else
        Cancel();
      break;
    case TDataSetState::dsSetKey:
      SetState(TDataSetState::dsBrowse);
      break;
    default:
      break;
  }
}

void TDataSet::UpdateRecord() {
  CheckEditing();
  DataEvent(TDataEvent::deUpdateRecord, 0);
}

void TDataSet::Edit() {
  if (IsEditState(state_)) return;
  CheckActive();
  // There is no record to edit in an empty dataset, so editing starts a new one.
  if (recordCount_ == 0) {
    Insert();
    return;
  }
  CheckBrowseMode();
  CheckCanModify();
  CallHook(BeforeEdit);
  CheckOperation([this] { InternalEdit(); }, OnEditError);
  GetCalcFields(ActiveBuffer());
  SetState(TDataSetState::dsEdit);
  DataEvent(TDataEvent::deRecordChange, 0);
  CallHook(AfterEdit);
}

// Nothing in the window has changed yet, so an exception from a hook here leaves the records as
// they were.
void TDataSet::BeginInsertAppend() {
  CheckBrowseMode();
  CheckCanModify();
  CallHook(BeforeInsert);
  DoBeforeScroll();
}

void TDataSet::EndInsertAppend() {
  SetState(TDataSetState::dsInsert);
  try {
    for (TField* f : *fields_)
      if (f->FieldKind() == TFieldKind::fkData && !f->DefaultExpression().empty())
        f->SetAsString(DefaultLiteral(f->DefaultExpression()));
    CallHook(OnNewRecord);
  } catch (...) {
    // A failing default or OnNewRecord undoes the insert completely. An error from InternalCancel
    // is swallowed so that the first one is the one reported.
    UpdateCursorPos();
    try {
      InternalCancel();
    } catch (...) {
    }
    SetState(TDataSetState::dsBrowse);
    ResyncWindow({});
    throw;
  }
  // Defaults and values set by OnNewRecord do not count as changes, so moving away from an
  // otherwise untouched new record drops it.
  modified_ = false;
  DataEvent(TDataEvent::deDataSetChange, 0);
  CallHook(AfterInsert);
  DoAfterScroll();
}

void TDataSet::Insert() {
  CheckActive();
  BeginInsertAppend();
  // The spare buffer moves into the current position; the records from there on shift down,
  // and a full window lets its last record fall into the spare place.
  int at = activeRecord_;
  // With records A B C, spare S and at = 1, the buffers A B C S become A S B C.
  std::rotate(buffers_.begin() + at, buffers_.begin() + recordCount_, buffers_.begin() + recordCount_ + 1);
  TRecordBuffer* buffer = buffers_[static_cast<std::size_t>(at)].get();
  InitRecord(buffer);
  if (recordCount_ == 0)
    SetBookmarkFlag(buffer, TBookmarkFlag::bfBOF);
  else
    SetBookmarkData(buffer, GetBookmarkData(buffers_[static_cast<std::size_t>(at) + 1].get()));
  if (recordCount_ < bufferCount_) ++recordCount_;
  CursorPosChanged();
  bof_ = false;
  eof_ = false;
  try {
    InternalInsert();
  } catch (...) {
    ResyncWindow({});
    throw;
  }
  EndInsertAppend();
}

void TDataSet::Append() {
  CheckActive();
  CheckCanAppend();
  BeginInsertAppend();
  std::int64_t number = windowOrigin_ + activeRecord_;
  ClearBuffers();
  TRecordBuffer* buffer = buffers_[0].get();
  InitRecord(buffer);
  // The bfEOF flag makes SetCurrentRecord go to the end, so GetPriorRecords fills the window with
  // the dataset's last records, in front of the new one.
  SetBookmarkFlag(buffer, TBookmarkFlag::bfEOF);
  recordCount_ = 1;
  bof_ = false;
  eof_ = false;
  GetPriorRecords();
  // The new record takes the number of the one that was current: with number 12 and the new record
  // at index 4, the origin becomes 8.
  windowOrigin_ = number - activeRecord_;
  // Fetching the prior records moved the cursor back, so it returns to the end; -1 says that it
  // stands on no record of the window.
  InternalLast();
  currentRecord_ = -1;
  try {
    InternalInsert();
  } catch (...) {
    ResyncWindow({});
    throw;
  }
  EndInsertAppend();
}

void TDataSet::Post() {
  UpdateRecord();
  if (!IsEditState(state_)) {
    if (state_ == TDataSetState::dsSetKey) SetState(TDataSetState::dsBrowse);
    return;
  }
  DataEvent(TDataEvent::deCheckBrowseMode, 0);
  CallHook(BeforePost);
  // If this throws, the lines below do not run, so the dataset stays in its edit state and the
  // values can be corrected.
  CheckOperation(
      [this] {
        CheckRequiredFields();
        InternalPost();
      },
      OnPostError);
  SetState(TDataSetState::dsBrowse);
  ResyncWindow({});
  CallHook(AfterPost);
}

void TDataSet::Cancel() {
  if (!IsEditState(state_)) return;
  DataEvent(TDataEvent::deCheckBrowseMode, 0);
  CallHook(BeforeCancel);
  // Remembered before SetState changes state_. Only dropping an inserted record makes another one
  // current, so only then do the scroll hooks run.
  bool scrolls = state_ == TDataSetState::dsInsert;
  if (scrolls) DoBeforeScroll();
  UpdateCursorPos();
  InternalCancel();
  SetState(TDataSetState::dsBrowse);
  ResyncWindow({});
  CallHook(AfterCancel);
  if (scrolls) DoAfterScroll();
}

void TDataSet::Delete() {
  CheckActive();
  // An inserted record has not been written yet, so deleting it means cancelling it. A record in
  // dsEdit goes on to be deleted together with its unposted changes.
  if (state_ == TDataSetState::dsInsert || state_ == TDataSetState::dsSetKey) {
    Cancel();
    return;
  }
  if (recordCount_ == 0) throw EDatabaseError("Cannot perform this operation on an empty dataset");
  DataEvent(TDataEvent::deCheckBrowseMode, 0);
  CallHook(BeforeDelete);
  DoBeforeScroll();
  CheckOperation([this] { InternalDelete(); }, OnDeleteError);
  SetState(TDataSetState::dsBrowse);
  ResyncWindow({});
  CallHook(AfterDelete);
  DoAfterScroll();
}

void TDataSet::ClearFields() {
  if (!IsEditState(state_)) throw EDatabaseError("Dataset not in edit or insert mode");
  DataEvent(TDataEvent::deCheckBrowseMode, 0);
  // InternalInitRecord, not InitRecord: the latter would also flag an existing record as inserted
  // and empty its bookmark.
  InternalInitRecord(ActiveBuffer());
  GetCalcFields(ActiveBuffer());
  modified_ = true;
  DataEvent(TDataEvent::deRecordChange, 0);
}

void TDataSet::Refresh() {
  CheckBrowseMode();
  CallHook(BeforeRefresh);
  UpdateCursorPos();
  InternalRefresh();
  ResyncWindow({});
  CallHook(AfterRefresh);
}

void TDataSet::SetFields(const std::vector<TVariant>& values) {
  CheckEditing();
  // Surplus values are ignored and fields beyond the list stay as they are. An empty variant skips
  // its field, which keeps its default; a null one is written.
  int n = std::min(static_cast<int>(values.size()), fields_->Count());
  for (int i = 0; i < n; ++i)
    if (!values[static_cast<std::size_t>(i)].IsEmpty()) fields_->Fields(i)->SetValue(values[static_cast<std::size_t>(i)]);
}

// A failure leaves the dataset inserting with the values given, so they can be corrected.
void TDataSet::InsertRecord(const std::vector<TVariant>& values) {
  Insert();
  SetFields(values);
  Post();
}

void TDataSet::AppendRecord(const std::vector<TVariant>& values) {
  Append();
  SetFields(values);
  Post();
}

}  // namespace ox
