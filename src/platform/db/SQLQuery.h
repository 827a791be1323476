// TSQLQuery: a read-only dataset over the rows of one SQL statement run on a TSQLConnection, its
// parameters always bound. Rows are read from the server on demand: opening reads only what the
// record window shows, moving forward reads on and keeps the rows read so far, so going back,
// bookmarks and RecNo work over them; only RecordCount, Last and FetchAll read the whole result.
// Writing goes through the data drivers, never through this dataset.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "orvex/platform/db/DataSet.h"
#include "orvex/platform/db/Params.h"
#include "orvex/platform/db/SQLTextDataSet.h"

namespace ox {

class TSQLCommand;
class TSQLConnection;
class TSQLCursor;

class TSQLQuery : public TDataSet, public ISQLTextDataSet {
 public:
  OX_CLASS_NAME(TSQLQuery)
  explicit TSQLQuery(TComponent* owner = nullptr);
  ~TSQLQuery() override;

  // ---- statement ----
  // Changing the connection closes the query. A connection that is destroyed closes the query
  // and clears the reference; one that is merely closed makes the next read from the server
  // raise, while the rows already read stay readable.
  TSQLConnection* Connection() const { return connection_; }
  void SetConnection(TSQLConnection* connection);
  // The statement. Changing it closes the query and re-reads Params from its ":name" markers
  // (while ParamCheck), keeping the values of parameters whose names stay.
  const String& SQL() const;
  void SetSQL(const String& sql);
  String SQLText() const override { return SQL(); }
  void SetSQLText(const String& sql) override { SetSQL(sql); }
  // Values bound when the query opens or ExecSQL runs; changing one does not reopen.
  TParams& Params();
  const TParams& Params() const;
  // EDatabaseError "Parameter 'X' not found".
  TParam* ParamByName(const String& name) const;
  int ParamCount() const;
  // True (the default): ":name" markers are parameters. False: the text is sent as written
  // and Params is left alone.
  bool ParamCheck() const;
  void SetParamCheck(bool on);

  // Runs the statement without opening the dataset (whose state is left alone) and returns
  // the rows it changed (0 for statements that change none).
  std::int64_t ExecSQL();
  // Rows changed by the last ExecSQL; for an open INSERT/UPDATE ... RETURNING, the count once
  // every row has been read.
  std::int64_t RowsAffected() const { return rowsAffected_; }

  // ---- reading ----
  // Only while closed. A unidirectional query keeps no rows beyond those its record window
  // shows (the largest BufferCount of its links), so memory stays flat however far it reads.
  // Moving back past them (Prior, First after moving on, RecNo), Locate, Lookup and FetchAll
  // raise EDatabaseError "Operation not allowed on unidirectional query NAME: ..."; bookmarks
  // of dropped rows are no longer valid. RecordCount is -1 until the end has been read.
  bool UniDirectional() const { return uniDirectional_; }
  void SetUniDirectional(bool on);
  // Rows read from the server since the query opened (dropped ones of a unidirectional query
  // included).
  std::int64_t FetchedCount() const { return fetched_; }
  // Rows kept in memory: every row read, or for a unidirectional query those it still needs.
  std::int64_t HeldCount() const { return fetched_ - base_; }
  // Whether the server has no more rows to send.
  bool FetchedAll() const { return eofReached_; }
  // Reads the rest of the result now (what RecordCount and Last do on demand). Raises on a
  // unidirectional query, which would have to drop what it shows.
  void FetchAll();

  // RecordCount reads every row (as a client-side dataset must to answer it) and counts those
  // the filter keeps; RecNo is exact without reading on. The query is sequenced, exact and
  // cheap, once every row has been read.
  bool IsSequenced() const override;
  // Reads on as far as the record when it lies beyond the rows read; "Record not found" past
  // the last row.
  void SetRecNo(int value) override;
  // Bookmarks are row numbers in the result, stable because rows read never reorder; valid
  // while the row is held and the filter keeps it.
  bool BookmarkValid(const TBookmark& bookmark) const override;
  int CompareBookmarks(const TBookmark& a, const TBookmark& b) const override;
  bool GetFieldData(const TField* field, TVariant& value) const override;
  // Scan from the first row, reading on only until a match (the default search).
  bool Locate(const String& keyFields, const TVariant& keyValues, TLocateOptions options) override;
  TVariant Lookup(const String& keyFields, const TVariant& keyValues, const String& resultFields) override;

 protected:
  std::unique_ptr<TRecordBuffer> AllocRecordBuffer() override;
  void InternalInitRecord(TRecordBuffer* buffer) override;
  TGetResult GetRecord(TRecordBuffer* buffer, TGetMode mode, bool doCheck) override;
  // Runs the statement and describes FieldDefs from the result's columns before any row.
  void InternalOpen() override;
  void InternalClose() override;
  // On a closed query: runs the statement only to describe its columns.
  void InternalInitFieldDefs() override;
  bool IsCursorOpen() const override { return cursorOpen_; }
  void InternalFirst() override;
  void InternalLast() override;
  void InternalGotoBookmark(const TBookmark& bookmark) override;
  void InternalSetToRecord(TRecordBuffer* buffer) override;
  // Runs the statement again with the current parameter values; the current row number stays
  // current when the new result still has it.
  void InternalRefresh() override;
  int GetRecNo() const override;
  int GetRecordCount() const override;
  bool GetCanModify() const override { return false; }
  void FilterChanged() override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  String QueryName() const;
  // The statement's cursor; raises for a missing connection or statement and passes server
  // errors on.
  std::unique_ptr<TSQLCursor> OpenStatement();
  void DescribeFields(const TSQLCursor& cursor);
  // Forgets every row read and takes `cursor` as the source of the next ones.
  void ResetRows(std::unique_ptr<TSQLCursor> cursor);

  // Rows are numbered from 0 in result order ("ordinals"); the visible rows (those the filter
  // keeps) are numbered from 0 in the same order ("positions"). Without a filter both agree.
  std::int64_t VisibleCount() const;
  // The first position still held (0 unless a unidirectional query dropped rows).
  std::int64_t FirstHeldPosition() const;
  std::int64_t OrdinalAt(std::int64_t position) const;
  // -1 when the row is not held or the filter drops it.
  std::int64_t PositionOf(std::int64_t ordinal) const;
  // Reads (and judges) rows until `position` exists; false when the result ends first.
  bool EnsurePosition(std::int64_t position);
  // Judges one row read but not yet judged, or reads one; false at the end of the result.
  bool ReadOne();
  bool FetchRow();
  void JudgeNextRow();
  // Judges the held rows up to `ordinal` that a changed filter has not judged yet.
  void JudgeThrough(std::int64_t ordinal);
  void ReadToEnd();
  // A unidirectional query drops the rows before the last BufferCount positions.
  void DropPassedRows();
  // Every row is read and judged: the count is final.
  bool IsSequencedEnd() const;
  void FillBuffer(TRecordBuffer* buffer, std::int64_t position);
  // A unidirectional query asked for a row it has dropped.
  [[noreturn]] void RaisePassed() const;

  TSQLConnection* connection_ = nullptr;
  std::unique_ptr<TSQLCommand> command_;  // the statement and its parameters
  bool uniDirectional_ = false;
  std::int64_t rowsAffected_ = 0;

  // The open result and the rows read from it.
  std::unique_ptr<TSQLCursor> cursor_;
  bool cursorOpen_ = false;
  int columns_ = 0;
  std::vector<TFieldType> columnTypes_;  // the field type of each column, for the stored kind
  std::deque<TVariant> cells_;    // rows base_ .. fetched_-1, columns_ values each
  std::int64_t base_ = 0;         // ordinal of the first row held
  std::int64_t fetched_ = 0;      // rows read from the cursor
  bool eofReached_ = false;       // the cursor has no more rows
  String fetchError_;             // why reading failed; reading on raises it again
  // Filtering: whether Filtered and OnFilterRecord were set when the verdicts were taken.
  bool filtering_ = false;
  std::int64_t judged_ = 0;             // rows whose verdict is taken (all of them without a filter)
  std::deque<std::int64_t> visible_;    // ordinals of the held rows the filter keeps, ascending
  std::int64_t visibleBase_ = 0;        // position of visible_.front() (kept rows dropped before it)
  std::unique_ptr<TRecordBuffer> candidate_;  // the row OnFilterRecord judges
  // The cursor: a position, -1 before the first row and VisibleCount() after the last.
  std::int64_t pos_ = -1;
};

}  // namespace ox
