// The private interface between TSQLConnection and its backends (SqliteBackend.cpp,
// PostgresBackend.cpp). This file is not part of the access layer's API: it exists so that
// sqlite3.h and libpq-fe.h stay inside the backend sources.
#pragma once
#include <memory>
#include <vector>

#include "orvex/platform/db/Params.h"
#include "orvex/platform/db/SQLCursor.h"
#include "orvex/platform/db/SQLValue.h"

namespace ox {

// A statement ready for a backend: the text with the backend's own placeholders and one bound
// value per placeholder number, in order.
struct TSQLStatement {
  String Sql;
  std::vector<TSQLBindValue> Values;
  String FirstLine;  // for messages: the statement as SQLFirstLine quotes it
};

// One open result. Fields() is complete when the source is made. Value() is only called on a
// current row. Detach() is called by the backend when the connection closes under a live cursor:
// the source releases what it holds and reports the end from then on.
class TSQLRowSource {
 public:
  virtual ~TSQLRowSource() = default;
  virtual const std::vector<TSQLColumnInfo>& Fields() const = 0;
  virtual bool Next() = 0;
  virtual TVariant Value(int index) const = 0;
  // Indexes are checked by the cursor. The default reads them one by one through Value.
  virtual void ReadValues(const TSQLColumnRead* columns, std::size_t count, TVariant* out) const;
  virtual std::int64_t RowsAffected() const = 0;
  virtual void Close() = 0;
};

class TSQLBackend {
 public:
  virtual ~TSQLBackend() = default;
  virtual const char* ServerType() const = 0;
  // The connection broke under the backend (a server that went away); it is not used again.
  virtual bool Lost() const { return false; }
  // Which placeholders the backend wants from ParseSQLParams.
  // How long a statement may wait for a lock (SQLite) or run (PostgreSQL) before it fails;
  // 0 waits without limit.
  virtual void SetCommandTimeout(int seconds) {}
  virtual TParamMarker Marker() const = 0;
  virtual TSQLDialect Dialect() const = 0;

  // One statement with parameters; rows changed by INSERT, UPDATE or DELETE, 0 otherwise.
  virtual std::int64_t Execute(const TSQLStatement& statement) = 0;
  // Text run as written, possibly several statements, no parameters.
  virtual std::int64_t ExecuteDirect(const String& sql) = 0;
  virtual std::unique_ptr<TSQLRowSource> Open(const TSQLStatement& statement) = 0;

  virtual void StartTransaction() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
  virtual bool InTransaction() const = 0;
  virtual std::int64_t LastInsertId() = 0;

  virtual std::vector<String> GetTableNames(bool includeViews) = 0;
  // Empty when the table does not exist.
  virtual std::vector<TSQLColumnInfo> GetColumns(const String& table) = 0;
  // In key order; empty when there is no primary key.
  virtual std::vector<String> GetPrimaryKey(const String& table) = 0;
};

// Options of "sqlite:PATH?create=1&readonly=1"; "sqlite::memory:" is an in-memory database.
struct TSqliteOptions {
  String Path;
  bool Memory = false;
  bool Create = false;
  bool ReadOnly = false;
};

// Both raise EDatabaseError with a message naming the database (never a password).
std::unique_ptr<TSQLBackend> OpenSqliteBackend(const TSqliteOptions& options);
// `uri` goes to libpq as it is; `shownAs` is the masked form for messages.
std::unique_ptr<TSQLBackend> OpenPostgresBackend(const String& uri, const String& shownAs);

// "user:***@" in place of "user:password@", and "password=***" in options.
String MaskConnectionString(const String& connectionString);
// `value` in `textKind` when it is a text and that is a text kind (TSQLColumnRead).
TVariant RetagTextSlow(TVariant value, TVarType textKind);
inline TVariant RetagText(TVariant&& value, TVarType textKind) {
  if (textKind == TVarType::varEmpty || value.VarType() == textKind) return std::move(value);
  return RetagTextSlow(std::move(value), textKind);
}
// `sql` as error messages quote it: the whole statement, trimmed, its line breaks (with the
// indentation after them) turned into single blanks, and past 200 characters cut there with
// "..." appended. (The name is older than the rule: it once gave the first line only.)
String SQLFirstLine(const String& sql);
// The one form of a statement's failure: Error in database <where>: <cause> (in SQL "<statement>").
String SQLErrorMessage(const String& statement, const String& database, const String& cause);

}  // namespace ox
