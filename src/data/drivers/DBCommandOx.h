// TDBCommandOx: a driver command run on a TSQLConnection of our access layer. Select queries and
// table commands give a TSQLQuery reader that the caller owns; update queries give the rows they
// changed. Parameters are always bound, never written into the text.
#pragma once
#include <memory>
#include <typeinfo>

#include "orvex/data/drivers/SQLCommandOx.h"
#include "orvex/platform/core/Object.h"

namespace ox {

class TSQLConnection;
class TSQLCursor;

class TDBCommandOx : public TBaseSQLCommandOx {
 public:
  OX_CLASS_NAME(TDBCommandOx)
  TDBCommandOx(String name, TSQLCommandTypeOx defaultType);

  // Select and table commands give a forward-only TDBCursorReaderOx instead of a TSQLQuery:
  // rows read once, none kept (how a driver reads its select command). False by default.
  bool ForwardOnly() const { return forwardOnly_; }
  void SetForwardOnly(bool value) { forwardOnly_ = value; }

  // Seconds the command may wait for a lock (SQLite) or run (PostgreSQL); 0 without limit. A
  // command that times out raises EDatabaseError of kind dekBusy saying so.
  int CommandTimeout() const { return commandTimeout_; }
  void SetCommandTimeout(int seconds) { commandTimeout_ = seconds < 0 ? 0 : seconds; }

  // Held weakly: a connection that is destroyed reads as none.
  TSQLConnection* Connection() const;
  void SetConnection(TSQLConnection* connection);

  // By CommandType, on the final text. Select query: an open TSQLQuery over the statement.
  // Update query: runs it, RowsAffected tells the rows it changed, nullptr. Table: the rows of
  // "select * from" the text taken as a (possibly schema-qualified) table name, quoted where it
  // is not a plain identifier. Stored procedure: EDatabaseError "Stored procedure commands are
  // not supported by this server (...)" on SQLite and PostgreSQL, whose procedures are not
  // called with a parameter list of their own. EDatabaseError "X has no connection" without a
  // connection, "X has no command text" for a blank text, and "Parameter 'Y' not found" when
  // the final text has a marker the command's parameters lack (a macro value brought it in).
  std::unique_ptr<TDataSet> Execute() override;

  // Runs `finalText` (the final text, possibly extended by server rules) with the command's
  // parameters as a forward-only cursor: statements with a RETURNING clause.
  std::unique_ptr<TSQLCursor> OpenCursor(const String& finalText);
  // What Execute does for an update query, on a final text the caller has already formed;
  // returns RowsAffected.
  std::int64_t ExecuteUpdateText(const String& finalText);

 private:
  // The connection, with this command's timeout in force.
  TSQLConnection& CheckConnection() const;
  std::unique_ptr<TDataSet> ExecuteNow();
  std::int64_t ExecuteUpdateTextNow(const String& finalText);
  std::unique_ptr<TSQLCursor> OpenCursorNow(const String& finalText);
  void CheckText(const String& text) const;
  // Runs `run`; a timeout it meets is raised again naming this command and its timeout.
  template <typename F>
  auto WithTimeout(F&& run) const -> decltype(run());

  TWeakRef connection_;
  bool forwardOnly_ = false;
  int commandTimeout_ = 30;
};

// The command as a TDBCommandOx, or nullptr; the exact class is recognised without a
// dynamic_cast, since every record written asks.
inline TDBCommandOx* DBCommandOx(TCustomSQLCommandOx* command) {
  if (command && typeid(*command) == typeid(TDBCommandOx)) return static_cast<TDBCommandOx*>(command);
  return dynamic_cast<TDBCommandOx*>(command);
}

}  // namespace ox
