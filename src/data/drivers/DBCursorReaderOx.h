// TDBCursorReaderOx: the reader a SQL driver reads its select command's rows through. It is a
// forward-only dataset over one cursor of the access layer: each row is read from the server
// once and not kept, so reading a table of any size into a memory table holds no second copy
// of it. The driver can also take the rows straight from the cursor (the bulk read) while the
// dataset's current row is the cursor's.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "orvex/platform/db/DataSet.h"

namespace ox {

class TSQLCursor;

class TDBCursorReaderOx : public TDataSet {
 public:
  OX_CLASS_NAME(TDBCursorReaderOx)
  // Takes the cursor; its columns become the field definitions (a repeated name gets "_1",
  // "_2", ... as a query's would). Open() shows its first row.
  explicit TDBCursorReaderOx(std::unique_ptr<TSQLCursor> cursor, TComponent* owner = nullptr);
  ~TDBCursorReaderOx() override;

  // The cursor while open, nullptr after Close.
  TSQLCursor* Cursor() const { return cursor_.get(); }
  // Whether the dataset's current row is the cursor's row, so that the next cursor row is the
  // dataset's next record (the record window holds no rows read ahead).
  bool AtCursorRow() const;
  // Rows read from the cursor so far.
  std::int64_t RowsRead() const { return rowsRead_; }

  bool GetFieldData(const TField* field, TVariant& value) const override;

 protected:
  std::unique_ptr<TRecordBuffer> AllocRecordBuffer() override;
  void InternalInitRecord(TRecordBuffer* buffer) override;
  // gmNext reads the next row; gmCurrent gives the row read last; going back raises
  // EDatabaseError "... is a forward-only reader".
  TGetResult GetRecord(TRecordBuffer* buffer, TGetMode mode, bool doCheck) override;
  void InternalOpen() override;
  void InternalClose() override;
  void InternalInitFieldDefs() override;
  bool IsCursorOpen() const override { return cursorOpen_; }
  // Allowed only while nothing past the first row has been read (Open then First).
  void InternalFirst() override;
  void InternalLast() override;
  void InternalGotoBookmark(const TBookmark& bookmark) override;
  void InternalRefresh() override;
  bool GetCanModify() const override { return false; }

 private:
  [[noreturn]] void RaiseForwardOnly(const char* what) const;
  void FillFromCursor(TRecordBuffer* buffer);

  std::unique_ptr<TSQLCursor> cursor_;
  std::vector<TFieldType> columnTypes_;
  std::vector<TVariant> firstRow_;  // kept so that First right after Open shows it again
  std::int64_t rowsRead_ = 0;
  std::int64_t delivered_ = 0;  // rows the window has been given
  bool replayFirst_ = false;
  bool cursorOpen_ = false;
  bool ended_ = false;
};

}  // namespace ox
