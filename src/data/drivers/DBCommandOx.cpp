/*
 * Runs a driver command on its connection as a dataset, a forward-only cursor or an update. The
 * public calls wrap their "Now" counterparts in WithTimeout, which rewords timeout errors. Each
 * counterpart first takes the connection through CheckConnection, which also applies the timeout,
 * and refuses blank text before sending it. With ParamCheck on, the command's Params are bound;
 * otherwise a raw TSQLCommand sends the text without looking for markers.
 */
#include "orvex/data/drivers/DBCommandOx.h"

#include <string>

#include "orvex/data/drivers/DBCursorReaderOx.h"
#include "orvex/data/drivers/SQLTextOx.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/Format.h"
#include "orvex/platform/db/SQLCommand.h"
#include "orvex/platform/db/SQLConnection.h"
#include "orvex/platform/db/SQLCursor.h"
#include "orvex/platform/db/SQLQuery.h"

namespace ox {

TDBCommandOx::TDBCommandOx(String name, TSQLCommandTypeOx defaultType)
    : TBaseSQLCommandOx(std::move(name), defaultType) {}

// The cast holds because SetConnection, which takes a TSQLConnection, is what fills the weak
// reference.
TSQLConnection* TDBCommandOx::Connection() const { return static_cast<TSQLConnection*>(connection_.Get()); }

void TDBCommandOx::SetConnection(TSQLConnection* connection) { connection_ = TWeakRef(connection); }

TSQLConnection& TDBCommandOx::CheckConnection() const {
  TSQLConnection* c = Connection();
  if (!c) throw EDatabaseError(Format(drivermsg::kNoConnection, {Name()}));
  // Set before every run because commands can share a connection, and another one may have left
  // its own timeout on it.
  c->SetCommandTimeout(commandTimeout_);
  return *c;
}

template <typename F>
auto TDBCommandOx::WithTimeout(F&& run) const -> decltype(run()) {
  try {
    return run();
  } catch (const EDatabaseError& e) {
    // SQLite's busy family (5, 261, 517, ...) after its wait, PostgreSQL's cancelled statement.
    const String& code = e.Code();
    // The digit test keeps std::stoi away from codes with letters. The low byte carries the
    // family: 261 is 256 + 5 and 517 is 512 + 5, so both give 5, while 6 does not match.
    const bool sqliteBusy = !code.empty() && code.find_first_not_of("0123456789") == String::npos &&
                            (std::stoi(code) & 0xff) == 5;
    // Other errors pass through unchanged, as does a busy error when no limit was set, since
    // CommandTimeout cannot have caused it.
    if (e.Kind() != TDatabaseErrorKind::dekBusy || (!sqliteBusy && code != "57014") || commandTimeout_ <= 0) throw;
    // Kind and code are carried over, so callers that test them see the same values as before.
    throw EDatabaseError(String(e.what()) + "; " + Name() + " timed out after " + std::to_string(commandTimeout_) +
                             " s (CommandTimeout)",
                         e.Kind(), code);
  }
}

void TDBCommandOx::CheckText(const String& text) const {
  if (text.find_first_not_of(" \t\r\n") == String::npos) throw EDatabaseError(Format(drivermsg::kNoCommandText, {Name()}));
}

std::unique_ptr<TDataSet> TDBCommandOx::Execute() {
  // Covers the run and the opening only; an error raised while the caller later reads rows is not
  // reworded.
  return WithTimeout([&]() -> std::unique_ptr<TDataSet> { return ExecuteNow(); });
}

std::unique_ptr<TDataSet> TDBCommandOx::ExecuteNow() {
  TSQLConnection& conn = CheckConnection();
  // Reset first, so that a failing statement or a select does not show the count of an earlier
  // run.
  SetRowsAffected(0);
  switch (CommandType()) {
    case TSQLCommandTypeOx::cthSelectQuery:
    case TSQLCommandTypeOx::cthTable: {
      const bool table = CommandType() == TSQLCommandTypeOx::cthTable;
      const String text = FinalCommandText();
      CheckText(text);
      auto query = std::make_unique<TSQLQuery>();
      query->SetConnection(&conn);
      query->SetParamCheck(table ? false : ParamCheck());
      // Relies on CheckText having refused blank text, else `b` would be npos. For " t1 " `b` is 1
      // and the last character is at 2, which gives a length of 2.
      auto trim = [](const String& s) {
        const std::size_t b = s.find_first_not_of(" \t\r\n");
        return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
      };
      const String sql = table ? "select * from " + SQLTableNameOx(trim(text)) : text;
      if (forwardOnly_) {
        std::unique_ptr<TSQLCursor> cursor;
        if (!table && ParamCheck()) {
          cursor = conn.OpenCursor(sql, &Params());
        } else {
          TSQLCommand raw;
          raw.SetParamCheck(false);
          raw.SetConnection(&conn);
          raw.SetCommandText(sql);
          cursor = raw.OpenCursor();
        }
        auto reader = std::make_unique<TDBCursorReaderOx>(std::move(cursor));
        reader->Open();
        return reader;
      }
      query->SetSQL(sql);
      if (!table && ParamCheck()) {
        TParams& qp = query->Params();
        // Names the first marker that the command's Params lack, before any value is assigned or
        // the query opened.
        for (int i = 0; i < qp.Count(); ++i)
          if (!Params().FindParam(qp.Items(i)->Name()))
            throw EDatabaseError(Format(drivermsg::kParamNotInCommand, {qp.Items(i)->Name()}));
        qp.AssignValues(Params());
      }
      query->Open();
      return query;
    }
    // Calls the "Now" form because Execute already stands inside WithTimeout; a second wrapper
    // would append the timeout sentence twice.
    case TSQLCommandTypeOx::cthUpdateQuery: ExecuteUpdateTextNow(FinalCommandTextRef()); return nullptr;
    case TSQLCommandTypeOx::cthStoredProc:
      throw EDatabaseError(Format(drivermsg::kStoredProcNotSupported, {conn.ServerType()}));
  }
  return nullptr;
}

std::int64_t TDBCommandOx::ExecuteUpdateText(const String& text) {
  return WithTimeout([&] { return ExecuteUpdateTextNow(text); });
}

std::int64_t TDBCommandOx::ExecuteUpdateTextNow(const String& text) {
  TSQLConnection& conn = CheckConnection();
  SetRowsAffected(0);
  CheckText(text);
  if (ParamCheck()) {
    // The connection binds by name and refuses a marker with no parameter.
    SetRowsAffected(conn.ExecuteSQL(text, &Params()));
  } else {
    // With ParamCheck off the text goes out as it stands, and Params are not consulted.
    TSQLCommand raw;
    raw.SetParamCheck(false);
    raw.SetConnection(&conn);
    raw.SetCommandText(text);
    SetRowsAffected(raw.Execute());
  }
  return RowsAffected();
}

std::unique_ptr<TSQLCursor> TDBCommandOx::OpenCursor(const String& finalText) {
  // Like Execute, this covers opening the cursor, not fetching from it afterwards. RowsAffected is
  // left alone.
  return WithTimeout([&] { return OpenCursorNow(finalText); });
}

std::unique_ptr<TSQLCursor> TDBCommandOx::OpenCursorNow(const String& finalText) {
  TSQLConnection& conn = CheckConnection();
  CheckText(finalText);
  if (ParamCheck()) return conn.OpenCursor(finalText, &Params());
  TSQLCommand raw;
  raw.SetParamCheck(false);
  raw.SetConnection(&conn);
  raw.SetCommandText(finalText);
  return raw.OpenCursor();
}

}  // namespace ox
