// TSQLConnection: one connection to a SQLite file or a PostgreSQL server, chosen by the
// connection string, with transactions, parameterised execution, forward-only cursors and the
// schema queries the SQL drivers need. The backend behind it is private (SQLBackend.h).
#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "orvex/platform/core/Component.h"
#include "orvex/platform/db/Params.h"
#include "orvex/platform/db/SQLCursor.h"

namespace ox {

class TSQLBackend;
class TSQLCommand;

class TSQLConnection : public TComponent {
 public:
  OX_CLASS_NAME(TSQLConnection)
  explicit TSQLConnection(TComponent* owner = nullptr);
  ~TSQLConnection() override;

  // "sqlite:PATH" with options "?create=1" (make the file when it does not exist) and
  // "?readonly=1", joined by "&"; "sqlite::memory:" for a private in-memory database;
  // "postgresql://user@host:port/db?..." or "postgres://..." handed to libpq as it is.
  // Changing it closes an open connection.
  const String& ConnectionString() const { return connectionString_; }
  void SetConnectionString(const String& value);

  // Open raises EDatabaseError naming the database (never the password): a missing SQLite file
  // "Cannot open database "PATH": the file does not exist" (and no file is made), a refused
  // server "Cannot connect to PostgreSQL database "db" at host:port: reason", an unknown scheme
  // "Unknown database scheme in connection string: ...". Closing rolls back an open
  // transaction and ends every cursor still open on the connection.
  // A connection that broke (the server went away or ended the session) is not connected: its
  // statements raise EDatabaseError of kind dekConnectionLost, nothing reconnects by itself
  // (statements of a transaction must not land outside it), and Open connects again.
  void Open();
  void Close();
  bool Connected() const;
  // The connection broke and has not been closed or opened since.
  bool ConnectionLost() const;
  void SetConnected(bool value);
  // "SQLite" or "PostgreSQL" by the connection string's scheme, open or not; "" for none.
  String ServerType() const;

  // Transactions. Without one every statement commits by itself. StartTransaction inside a
  // transaction and Commit or Rollback outside one raise EDatabaseError.
  void StartTransaction();
  void Commit();
  void Rollback();
  bool InTransaction() const;

  // Seconds a statement may wait for a lock (SQLite) or run (PostgreSQL) before it fails with
  // EDatabaseError of kind dekBusy; 0 waits without limit, -1 (the default) keeps the server's
  // own (SQLite: 5 s for a lock). Kept across reopening.
  int CommandTimeout() const { return commandTimeout_; }
  void SetCommandTimeout(int seconds);

  // Runs one statement; ":name" markers take the values of `params` (ParamByName, so a missing
  // one raises "Parameter 'X' not found"). Returns the rows changed by INSERT, UPDATE or
  // DELETE and 0 for other statements. The methods that run SQL open the connection first
  // when it is closed.
  std::int64_t ExecuteSQL(const String& sql, const TParams* params = nullptr);
  // The values in order of the names' first appearance: ExecuteSQL("... :a, :b, :a", {1, 2}).
  std::int64_t ExecuteSQL(const String& sql, std::initializer_list<TVariant> values);
  // Text run as written (several statements allowed, no parameters): scripts and DDL.
  std::int64_t ExecuteDirect(const String& sql);

  // A forward-only cursor over the statement's rows, read on demand. On PostgreSQL the rows
  // arrive one at a time; a statement run on the connection while a cursor is still reading
  // first moves that cursor's remaining rows to a temporary file (not into memory), so the
  // cursor stays valid.
  std::unique_ptr<TSQLCursor> OpenCursor(const String& sql, const TParams* params = nullptr);
  std::unique_ptr<TSQLCursor> OpenCursor(const String& sql, std::initializer_list<TVariant> values);

  // SQLite: the rowid of the last inserted row. PostgreSQL: lastval(), the value most recently
  // taken from a sequence in this session (a serial or identity column); EDatabaseError when no
  // sequence was used yet. INSERT ... RETURNING is the exact way on both.
  std::int64_t LastInsertId();

  // Tables (and views) of the database, or of the current schema on PostgreSQL, by name.
  std::vector<String> GetTableNames(bool includeViews = false);
  // In column order; EDatabaseError "Table "X" not found" when there is none.
  std::vector<TSQLColumnInfo> GetColumns(const String& table);
  // Key columns in key order; empty when the table has no primary key.
  std::vector<String> GetPrimaryKey(const String& table);

  // "name" with embedded double quotes doubled: the identifier form both backends accept.
  String QuoteIdentifier(const String& name) const;

  std::function<void(TObject* sender)> AfterConnect;
  std::function<void(TObject* sender)> AfterDisconnect;

 private:
  friend class TSQLCommand;
  TSQLBackend& Backend();
  // `parse` false sends the text as written, without parameters.
  std::int64_t Run(const String& sql, const TParams* params, bool parse);
  std::unique_ptr<TSQLCursor> Query(const String& sql, const TParams* params, bool parse);
  std::unique_ptr<TParams> PositionalParams(const String& sql, std::initializer_list<TVariant> values);

  struct TStatementCache;
  TStatementCache& Statements();

  String connectionString_;
  int commandTimeout_ = -1;
  std::unique_ptr<TSQLBackend> backend_;
  // Statement texts already turned into the backend's form: write-back and bulk loads run the
  // same few texts for every record.
  std::unique_ptr<TStatementCache> statements_;
};

}  // namespace ox
