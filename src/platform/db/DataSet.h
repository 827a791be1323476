// TDataSet: the abstract dataset every data-aware component binds to. It keeps a window of
// record buffers around the cursor, the state machine that picks the buffer a field reads,
// fields, hooks and the notification of data sources; a concrete dataset supplies the
// record-buffer protocol (the protected virtuals marked "protocol"). DataSet.cpp holds life and
// buffers, DataSetNavigation.cpp moves, DataSetEditing.cpp edits, DataSetSearch.cpp searches.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "orvex/platform/core/Component.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/Stream.h"
#include "orvex/platform/core/Variant.h"
#include "orvex/platform/db/Bookmark.h"
#include "orvex/platform/db/FieldDefs.h"
#include "orvex/platform/db/FieldType.h"
#include "orvex/platform/db/Fields.h"
#include "orvex/platform/db/IndexDefs.h"

namespace ox {

class TDataSet;
class TDataSource;
class TDataLink;
class TField;
class TStrings;

// One record as the window holds it. Concrete datasets derive their own buffer (with the field
// values) from this; the framework keeps the bookmark, its flag and the calculated values.
class TRecordBuffer {
 public:
  virtual ~TRecordBuffer() = default;
  TBookmark Bookmark;
  TBookmarkFlag BookmarkFlag = TBookmarkFlag::bfCurrent;
  std::vector<TVariant> CalcValues;  // one per calculated or lookup field, by TField calc slot
};

enum class TResyncModeItem { rmExact, rmCenter };
using TResyncMode = TSet<TResyncModeItem>;

using TDataSetNotifyEvent = std::function<void(TDataSet* dataSet)>;
using TDataSetErrorEvent = std::function<void(TDataSet* dataSet, EDatabaseError& error, TDataAction& action)>;
using TFilterRecordEvent = std::function<void(TDataSet* dataSet, bool& accept)>;

// Datasets whose content comes from an SQL text (queries) offer it through this interface, so
// that sorting and filtering code can rewrite the text without knowing the class.
class ISQLTextDataSet {
 public:
  virtual ~ISQLTextDataSet() = default;
  virtual String SQLText() const = 0;
  virtual void SetSQLText(const String& sql) = 0;
};

// Threads: a dataset, its fields and whatever is bound to it (data sources and links, the
// controls showing it, master/detail partners, its data driver and connection) are used by one
// thread at a time; nothing inside locks. Once a control shows the dataset, that thread is the
// main thread, which runs the application. A dataset bound to no control may be filled on a
// worker thread and handed over once the worker has finished (joined, or through a queue).
class TDataSet : public TComponent {
 public:
  OX_CLASS_NAME(TDataSet)
  explicit TDataSet(TComponent* owner = nullptr);
  // Concrete datasets call Destroying() first in their own destructors, while their protocol
  // still works; this destructor only cleans up what is left.
  ~TDataSet() override;

  // ---- life ----
  // Open and past opening: links that hear the state change on Close already read false.
  bool Active() const {
    return active_ && state_ != TDataSetState::dsInactive && state_ != TDataSetState::dsOpening;
  }
  void SetActive(bool on);
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }
  TDataSetState State() const { return state_; }

  // ---- moving ----
  // Every move that changes the current record sends exactly one deDataSetScroll to the
  // links, with the number of records moved (negative backwards) as info; a move that cannot
  // go anywhere sets Bof or Eof and sends nothing. Jumps over records the window does not hold
  // send deDataSetScroll with the distance when the dataset is sequenced, else deDataSetChange
  // (as does a move during which the window grew because records appeared).
  void First();
  void Last();
  void Next() { MoveBy(1); }
  void Prior() { MoveBy(-1); }
  // Returns the distance actually moved.
  int MoveBy(int distance);
  bool Bof() const { return bof_; }
  bool Eof() const { return eof_; }
  bool IsEmpty() const { return !active_ || recordCount_ == 0; }
  // 1-based position of the current record; -1 when unknown (closed, inserting, or a dataset
  // that does not count).
  int RecNo() const { return active_ ? GetRecNo() : -1; }
  // The default walks with MoveBy; datasets that can place their cursor directly override it.
  // Raises EDatabaseError "Record not found" outside 1..RecordCount.
  virtual void SetRecNo(int value);
  // Records in the dataset (after filtering); 0 when closed.
  int RecordCount() const { return active_ ? GetRecordCount() : 0; }
  // Whether RecNo and RecordCount are exact and cheap.
  virtual bool IsSequenced() const { return false; }

  // ---- places ----
  // Empty while inserting, on an empty dataset or a closed one.
  TBookmark GetBookmark() const;
  bool BookmarkAvailable() const;
  // An empty bookmark is ignored; one whose record is gone raises "Record not found".
  void GotoBookmark(const TBookmark& bookmark);
  virtual bool BookmarkValid(const TBookmark& bookmark) const { return false; }
  // <0, 0, >0 by position; an empty bookmark comes first.
  virtual int CompareBookmarks(const TBookmark& a, const TBookmark& b) const;

  // ---- batching ----
  // Nested. While disabled, links receive no display notifications (deUpdateRecord and
  // deCheckBrowseMode still reach them, so pending edits in controls are never lost). The last
  // EnableControls of an open dataset always sends one deDataSetChange (a deLayoutChange when
  // the layout changed meanwhile), preceded by deUpdateState when the state differs from the
  // state at the first DisableControls.
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return disableCount_ > 0; }

  // ---- editing ----
  void Edit();
  void Insert();
  void Append();
  // Sends deUpdateRecord (so controls write pending text) before BeforePost.
  void Post();
  // No-op outside dsEdit and dsInsert.
  void Cancel();
  void Delete();
  // Posts or cancels a pending edit (posting when fields were modified). Links hear
  // deCheckBrowseMode first, but only when there is an edit to finish: in browse state no
  // control can hold unwritten changes.
  void CheckBrowseMode();
  // Asks the links to write their pending edits (deUpdateRecord). Raises "Dataset not in edit
  // or insert mode" outside the edit states.
  void UpdateRecord();
  bool Modified() const { return modified_; }
  // Empties every field of the record being edited.
  void ClearFields();
  // Re-reads the data from the source; the current record stays current when it still exists.
  void Refresh();
  // Reads the window again around the current record (or its neighbour when it has gone).
  void Resync(TResyncMode mode);
  // Puts the concrete cursor on the current record / forgets where the cursor is.
  void UpdateCursorPos();
  void CursorPosChanged() { currentRecord_ = -1; }
  // Insert/Append, SetFields, Post. Values map to the fields in order; a null leaves a field null.
  void InsertRecord(const std::vector<TVariant>& values);
  void AppendRecord(const std::vector<TVariant>& values);
  // Sets the fields in order from `values` (the dataset must be editing); empty values skip.
  void SetFields(const std::vector<TVariant>& values);
  bool CanModify() const { return GetCanModify(); }

  // ---- fields ----
  TFields& Fields() { return *fields_; }
  const TFields& Fields() const { return *fields_; }
  int FieldCount() const { return fields_->Count(); }
  TFieldDefs& FieldDefs() { return *fieldDefs_; }
  const TFieldDefs& FieldDefs() const { return *fieldDefs_; }
  TIndexDefs& IndexDefs() { return *indexDefs_; }
  const TIndexDefs& IndexDefs() const { return *indexDefs_; }
  // EDatabaseError "Field '%s' not found".
  TField* FieldByName(const String& name) const;
  TField* FindField(const String& name) const;
  // Names split by ";" with blanks trimmed; each must exist ("Field '%s' not found").
  void GetFieldList(std::vector<TField*>& list, const String& names) const;
  std::vector<TField*> GetFieldList(const String& names) const;
  void GetFieldNames(TStrings& list) const;
  // One name gives the field's value; several give an array of values in the order named.
  TVariant GetFieldValue(const String& names) const;
  TVariant FieldValues(const String& names) const { return GetFieldValue(names); }
  // Several names take an array with as many values.
  void SetFieldValue(const String& names, const TVariant& value);
  // Whether the fields were made from FieldDefs at the last open (no persistent fields).
  bool DefaultFields() const { return defaultFields_; }
  bool AutoCalcFields() const { return autoCalcFields_; }
  void SetAutoCalcFields(bool on) { autoCalcFields_ = on; }

  // ---- searching ----
  // Makes the first record whose key fields match current and returns true; returns false and
  // changes nothing (position, state, links) when none matches. Several key fields take an
  // array of values. loCaseInsensitive compares texts without case, loPartialKey matches text
  // prefixes; a null key matches only null values. A pending edit is posted first.
  virtual bool Locate(const String& keyFields, const TVariant& keyValues, TLocateOptions options);
  // The result fields (one value, or an array for several) of the first record whose key fields
  // equal the key values, or null when none does. Neither the cursor nor the links notice.
  virtual TVariant Lookup(const String& keyFields, const TVariant& keyValues, const String& resultFields);

  // ---- filtering ----
  // The base keeps the settings and calls FilterChanged; the dataset decides what they mean.
  const String& Filter() const { return filterText_; }
  void SetFilter(const String& text);
  bool Filtered() const { return filtered_; }
  void SetFiltered(bool on);
  TFilterOptions FilterOptions() const { return filterOptions_; }
  void SetFilterOptions(TFilterOptions options);
  const TFilterRecordEvent& OnFilterRecord() const { return onFilterRecord_; }
  void SetOnFilterRecord(TFilterRecordEvent handler);

  // ---- blobs ----
  // A stream over the field's value in the current record. Write modes raise "Field '%s'
  // cannot be modified" for read-only fields and "Dataset not in edit or insert mode" outside
  // the edit states; bmWrite starts empty. Written bytes become the value on Commit (or when
  // the stream is destroyed).
  virtual std::unique_ptr<TStream> CreateBlobStream(TField* field, TBlobStreamMode mode);
  TBytes GetBlobFieldData(TField* field) const;

  // ---- field data ----
  // Reads the field's value from the buffer the state picks (StateBuffer; the stored values
  // in dsOldValue and dsCurValue). False when there is no record or the value is null.
  virtual bool GetFieldData(const TField* field, TVariant& value) const;
  // The checked write of every field: raises "Cannot perform this operation on a closed
  // dataset", "Dataset not in edit or insert mode" or "Field '%s' cannot be modified", runs
  // the field's validation, stores (StoreFieldData) and sends deFieldChange.
  void SetFieldData(TField* field, const TVariant& value);

  // Fills FieldDefs of a closed dataset (InternalInitFieldDefs).
  void InitFieldDefs();
  // A field of the class this dataset uses for `type`, owned by `owner`; nullptr when the type
  // has no class. The default is DefaultFieldClasses.
  virtual TField* CreateFieldOfType(TFieldType type, TComponent* owner) const;

  // ---- properties read by name elsewhere ----
  virtual TDataSource* MasterSource() const { return nullptr; }

  // The buffer of the current record in the window; nullptr when closed or empty.
  TRecordBuffer* ActiveBuffer() const;

  // Single-slot hooks: read, replace, call and put back freely.
  TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
  TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
  TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
  TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
  TDataSetNotifyEvent BeforeRefresh, AfterRefresh;
  TDataSetNotifyEvent OnCalcFields, OnNewRecord;
  // Called when Post, Edit or Delete fail with EDatabaseError; the action (daFail by default)
  // re-raises, aborts silently or retries.
  TDataSetErrorEvent OnPostError, OnEditError, OnDeleteError;

 protected:
  // ---- protocol: buffers ----
  virtual std::unique_ptr<TRecordBuffer> AllocRecordBuffer() = 0;
  virtual void FreeRecordBuffer(std::unique_ptr<TRecordBuffer>& buffer) { buffer.reset(); }
  // Empties a buffer for a new record: InternalInitRecord, no calculated values, bfInserted.
  virtual void InitRecord(TRecordBuffer* buffer);
  virtual void InternalInitRecord(TRecordBuffer* buffer) = 0;
  // Fills `buffer` with the record after the cursor (gmNext), before it (gmPrior) or at it
  // (gmCurrent), moving the cursor there. At the ends it leaves the cursor on the crack before
  // the first or after the last record and returns grBOF / grEOF; grError when the current
  // record cannot be read (raised instead when doCheck). The framework computes calculated
  // fields itself afterwards.
  virtual TGetResult GetRecord(TRecordBuffer* buffer, TGetMode mode, bool doCheck) = 0;

  // ---- protocol: cursor ----
  // InternalOpen describes the structure (InternalInitFieldDefs), creates default fields
  // when DefaultFields() (CreateFields) and binds them (BindFields(true)); InternalClose undoes
  // that (BindFields(false), DestroyFields() for default fields) and drops any edit in progress.
  virtual void InternalOpen() = 0;
  virtual void InternalClose() = 0;
  virtual void InternalInitFieldDefs() = 0;
  virtual bool IsCursorOpen() const = 0;
  // Cursor on the crack before the first / after the last record.
  virtual void InternalFirst() = 0;
  virtual void InternalLast() = 0;
  virtual void InternalGotoBookmark(const TBookmark& bookmark) = 0;
  // Cursor on the buffer's record; for an inserted buffer, on the record it was inserted before.
  virtual void InternalSetToRecord(TRecordBuffer* buffer) { InternalGotoBookmark(GetBookmarkData(buffer)); }
  virtual TBookmarkFlag GetBookmarkFlag(const TRecordBuffer* buffer) const { return buffer->BookmarkFlag; }
  virtual void SetBookmarkFlag(TRecordBuffer* buffer, TBookmarkFlag flag) { buffer->BookmarkFlag = flag; }
  virtual TBookmark GetBookmarkData(const TRecordBuffer* buffer) const { return buffer->Bookmark; }
  virtual void SetBookmarkData(TRecordBuffer* buffer, const TBookmark& bookmark) { buffer->Bookmark = bookmark; }

  // ---- protocol: editing (defaults refuse changes) ----
  // Posts a record made outside the window: at the cursor, or at the end with `append`.
  virtual void InternalAddRecord(TRecordBuffer* buffer, bool append);
  virtual void InternalInsert() {}
  // Refuses an Append before anything changes (a dataset that cannot append yet raises).
  virtual void CheckCanAppend() {}
  virtual void InternalEdit() {}
  // Stores the active buffer: the edited record, or a new one placed by the buffer's flag
  // (bfInserted: before the record of its bookmark; bfBOF: first; bfEOF: last). The cursor
  // ends on the posted record when it is still visible, else on a neighbour.
  virtual void InternalPost();
  virtual void InternalCancel() {}
  // Deletes the record at the cursor, leaving the cursor on the next (or the prior) record.
  virtual void InternalDelete();
  virtual void InternalRefresh() {}

  // ---- protocol: values and counts ----
  // Stores a checked value into the buffer the state picks. The base stores calculated and
  // lookup fields; datasets override for their data fields and call the base for the rest.
  virtual void StoreFieldData(TField* field, const TVariant& value);
  virtual int GetRecNo() const { return -1; }
  virtual int GetRecordCount() const { return -1; }
  virtual void ClearCalcFields(TRecordBuffer* buffer);
  // Computes calculated and lookup fields of `buffer` (state dsCalcFields): clears them,
  // looks up lookup fields, then runs OnCalcFields.
  virtual void CalculateFields(TRecordBuffer* buffer);
  virtual bool GetCanModify() const { return true; }
  // Notifies data sources (unless controls are disabled) after the dataset's own bookkeeping
  // (modified flag and recalculation on deFieldChange).
  virtual void DataEvent(TDataEvent event, std::intptr_t info);
  // Filter, Filtered, FilterOptions or OnFilterRecord changed.
  virtual void FilterChanged() {}

  // ---- services for concrete datasets ----
  // One field per definition (CreateFieldOfType), owned by this dataset.
  void CreateFields();
  // Deletes the fields this dataset owns and detaches the others.
  void DestroyFields();
  // Binding gives data fields their FieldNo from FieldDefs (EDatabaseError "Field '%s' not
  // found" / "Type mismatch for field '%s', expecting: %s actual: %s") and calculated and
  // lookup fields their slots; unbinding clears both.
  void BindFields(bool binding);
  // The buffer fields read in the current state: the active buffer in browse and the edit
  // states (nullptr when there is no record), the calc buffer in dsCalcFields and
  // dsInternalCalc, the filter buffer in dsFilter.
  TRecordBuffer* StateBuffer() const;
  TRecordBuffer* CalcBuffer() const { return calcBuffer_; }
  TRecordBuffer* FilterBuffer() const { return filterBuffer_; }
  // Temporary states send no notifications; nest them with the value SetTempState returns.
  TDataSetState SetTempState(TDataSetState state);
  void RestoreState(TDataSetState state);
  // Calculated fields of `buffer` when the dataset has any.
  void GetCalcFields(TRecordBuffer* buffer);
  bool HasCalcFields() const { return calcFieldCount_ > 0; }
  int CalcFieldCount() const { return calcFieldCount_; }
  // Runs OnFilterRecord (when Filtered and set) for a candidate record held in `buffer`, with
  // fields reading it in dsFilter; calculated fields are computed first. True = keep.
  bool FilterRecord(TRecordBuffer* buffer);
  // For datasets that place their cursor directly (SetRecNo, indexed searches): makes the
  // record at the cursor current as a move (see Moving above). The caller has run
  // CheckBrowseMode and the scroll hooks are its business. Raises "Record not found" when the
  // cursor is on no record.
  void MoveWindowToCursor();
  // Re-reads the window around the record at the concrete cursor (after posting, deleting
  // and the like) and sends deDataSetChange.
  void ResyncWindow(TResyncMode mode);
  // The value `field` would store for `value` (null for null), refusing what the field refuses.
  static TVariant FieldStorageValue(const TField& field, const TVariant& value);
  void ClearBuffers();
  int BufferCount() const { return bufferCount_; }
  int WindowRecordCount() const { return recordCount_; }
  int ActiveRecord() const { return activeRecord_; }
  TRecordBuffer* Buffer(int index) const { return buffers_[static_cast<std::size_t>(index)].get(); }
  // Closes while the protocol still works and detaches data sources; idempotent.
  void Destroying();
  bool IsDestroying() const { return destroying_; }
  void CheckActive() const;
  void CheckInactive() const;
  void CheckEditing() const;
  void DoBeforeScroll();
  void DoAfterScroll();

 private:
  friend class TField;
  friend class TDataSource;
  friend class TDataLink;

  // window
  void SetBufferCount(int count);
  void UpdateBufferCount();
  void AllocateBuffers(int count);
  void FreeBuffers();
  void SetCurrentRecord(int index);
  bool GetNextRecord();
  bool GetPriorRecord();
  void GetNextRecords();
  void GetPriorRecords();
  void RebuildWindowFromSpare(int before);
  void NotifyJump(int oldRecNo, std::int64_t oldActiveNumber);
  void SetActiveRecord(int index);
  void UpdateLinkRanges();
  // states and hooks
  void SetState(TDataSetState state);
  void OpenCursor();
  void CloseCursor();
  void CheckCanModify() const;
  void CheckRequiredFields();
  void BeginInsertAppend();
  void EndInsertAppend();
  void CheckOperation(const std::function<void()>& operation, const TDataSetErrorEvent& onError);
  void CallHook(const TDataSetNotifyEvent& hook) {
    if (hook) hook(this);
  }
  // fields
  void AddField(TField* field);
  void RemoveField(TField* field);
  TVariant ReadFieldInState(const TField* field, TDataSetState state);
  // Reads every record into the scan buffer (fields read it in dsFilter) without touching the
  // window; `visit` returns false to stop. The concrete cursor ends elsewhere, so the window
  // forgets where the cursor is.
  void ScanRecords(bool computeCalcFields, const std::function<bool()>& visit);
  int LinkBufferCount() const;
  void DetachDataSources();
  // data sources
  void AddDataSource(TDataSource* source);
  void RemoveDataSource(TDataSource* source);

  std::unique_ptr<TFields> fields_;
  std::unique_ptr<TFieldDefs> fieldDefs_;
  std::unique_ptr<TIndexDefs> indexDefs_;
  std::vector<TDataSource*> dataSources_;

  // The window: buffers_[0 .. recordCount_-1] hold records, buffers_[recordCount_] is the
  // spare a fetch fills, buffers_ has bufferCount_ + 1 entries while open.
  std::vector<std::unique_ptr<TRecordBuffer>> buffers_;
  std::unique_ptr<TRecordBuffer> scanBuffer_;  // Locate and Lookup read records into it
  int bufferCount_ = 0;
  int recordCount_ = 0;
  int activeRecord_ = 0;
  int currentRecord_ = -1;  // buffer whose record the concrete cursor is on; -1 unknown
  // Sequence number of the record in buffers_[0]: +1 when the window drops its first record,
  // -1 when it gains one in front. Links keep their window in these numbers.
  std::int64_t windowOrigin_ = 0;
  bool bof_ = true;
  bool eof_ = true;

  bool active_ = false;
  TDataSetState state_ = TDataSetState::dsInactive;
  bool modified_ = false;
  bool destroying_ = false;
  int disableCount_ = 0;
  TDataSetState disableState_ = TDataSetState::dsInactive;
  TDataEvent enableEvent_ = TDataEvent::deDataSetChange;
  int tempStateDepth_ = 0;
  TRecordBuffer* calcBuffer_ = nullptr;
  TRecordBuffer* filterBuffer_ = nullptr;

  bool defaultFields_ = false;
  bool autoCalcFields_ = true;
  int calcFieldCount_ = 0;

  String filterText_;
  bool filtered_ = false;
  TFilterOptions filterOptions_;
  TFilterRecordEvent onFilterRecord_;
};

// The message of a database error that names a field: Format(pattern, {field->DisplayName()}).
[[noreturn]] void FieldError(const char* pattern, const TField* field);

}  // namespace ox
