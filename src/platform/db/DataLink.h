// TDataLink: a control's connection to a data source. It tracks whether the dataset is open,
// owns a window of BufferCount records inside the dataset's buffers (a grid asks for as many
// as it shows rows), and turns the dataset's notifications into virtual calls a control
// overrides. ActiveRecord selects the window row that field reads come from, which is how a
// grid paints rows without moving the cursor (TActiveRecordScope restores it).
#pragma once
#include <cstdint>

#include "orvex/platform/core/Object.h"
#include "orvex/platform/db/FieldType.h"

namespace ox {

class TDataSet;
class TDataSource;
class TField;

class TDataLink : public TObject {
 public:
  OX_CLASS_NAME(TDataLink)
  TDataLink() = default;
  // Detaches from the data source.
  ~TDataLink() override;

  TDataSource* DataSource() const { return dataSource_; }
  void SetDataSource(TDataSource* source);
  // The data source's dataset; nullptr without either.
  TDataSet* DataSet() const;
  // An enabled source with an open dataset.
  bool Active() const { return active_; }
  // Row of the dataset's current record within this link's window (0..RecordCount-1).
  int ActiveRecord() const;
  // Makes window row `row` the record fields read from. The cursor does not move; put the
  // previous row back when done. Raises EInvalidArgument outside 0..RecordCount-1.
  void SetActiveRecord(int row);
  int BufferCount() const { return bufferCount_; }
  // At least 1; the dataset keeps as many buffers as its largest link asks for.
  void SetBufferCount(int count);
  // Records in this link's window (at most BufferCount).
  int RecordCount() const;
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool on);
  // Active, not read-only, and the dataset is in dsEdit, dsInsert or dsSetKey.
  bool Editing() const { return editing_; }
  // Asks the data source to edit (AutoEdit); returns Editing().
  bool Edit();
  // Calls UpdateData with RecordChanged notifications suppressed.
  void UpdateRecord();
  bool Bof() const;
  bool Eof() const;
  // Moves the dataset's cursor; returns the distance moved.
  int MoveBy(int distance);

  // The entry point for the data source; dispatches to the virtuals below.
  virtual void DataEvent(TDataEvent event, std::intptr_t info);

 protected:
  virtual void ActiveChanged() {}
  virtual void CheckBrowseMode() {}
  // Defaults: a dataset change is a record change of the whole record; a scroll and a layout
  // change are dataset changes.
  virtual void DataSetChanged() { RecordChanged(nullptr); }
  // `distance`: rows this link's window moved (its first record), not records the cursor moved.
  virtual void DataSetScrolled(int distance) { DataSetChanged(); }
  virtual void EditingChanged() {}
  // Clear *field when this link's control took the focus.
  virtual void FocusControl(TField** field) {}
  virtual void LayoutChanged() { DataSetChanged(); }
  virtual void RecordChanged(TField* field) {}
  // Write the control's pending value into its field.
  virtual void UpdateData() {}

 private:
  friend class TDataSource;
  friend class TDataSet;

  void UpdateState();
  void SetActive(bool on);
  void SetEditing(bool on);
  // Keeps the current record inside the window, in the dataset's window numbering.
  void UpdateRange();
  int FirstRecord() const;

  TDataSource* dataSource_ = nullptr;
  bool active_ = false;
  bool editing_ = false;
  bool readOnly_ = false;
  bool updating_ = false;
  int bufferCount_ = 1;
  std::int64_t first_ = 0;  // number of the window's first record in the dataset's numbering
};

// Selects a window row for the scope and puts the previous one back, also on exceptions.
class TActiveRecordScope {
 public:
  TActiveRecordScope(TDataLink& link, int row) : link_(link), saved_(link.ActiveRecord()) {
    link_.SetActiveRecord(row);
  }
  // The window may have changed under the scope (a handler moved the cursor); then there is
  // nothing sensible to restore.
  ~TActiveRecordScope() {
    try {
      if (link_.Active() && saved_ < link_.RecordCount()) link_.SetActiveRecord(saved_);
    } catch (...) {
    }
  }
  TActiveRecordScope(const TActiveRecordScope&) = delete;
  TActiveRecordScope& operator=(const TActiveRecordScope&) = delete;

 private:
  TDataLink& link_;
  int saved_;
};

}  // namespace ox
