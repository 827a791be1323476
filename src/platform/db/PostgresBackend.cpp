// The PostgreSQL backend of TSQLConnection over libpq: "$N" placeholders sent with
// PQexecParams as typed values (bytea in binary), cursors in single-row mode so a result is
// never held whole in memory, and schema listing from pg_catalog. Values arrive as the
// server's text and are read by the column's type OID (TypeMap.h); a value that does not read
// is an error, since the server's types are strict. Sessions run with DateStyle ISO, time zone
// UTC and lc_monetary C, so dates, timestamptz and money have one text form.
#include <libpq-fe.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <limits>
#include <memory>
#include <string_view>

#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/Format.h"
#include "orvex/platform/core/Utf8.h"
#include "orvex/platform/db/SQLBackend.h"
#include "orvex/platform/db/TypeMap.h"

namespace ox {

namespace {

class PgBackend;

void IgnoreNotice(void*, const char*) {}  // the library logs nothing, server notices included

String Collapse(const char* text) {
  String out;
  bool blank = false;
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p == '\n' || *p == '\t' || *p == '\r' || *p == ' ') {
      blank = !out.empty();
      continue;
    }
    if (blank) out.push_back(' ');
    blank = false;
    out.push_back(*p);
  }
  return out;
}

struct ResultDeleter {
  void operator()(PGresult* r) const { PQclear(r); }
};
using ResultPtr = std::unique_ptr<PGresult, ResultDeleter>;

String ErrorOf(PGconn* conn, const PGresult* r) {
  if (r) {
    if (const char* primary = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY)) {
      String msg = primary;
      if (const char* detail = PQresultErrorField(r, PG_DIAG_MESSAGE_DETAIL)) msg += " (" + String(detail) + ")";
      return msg;
    }
    if (*PQresultErrorMessage(r)) return Collapse(PQresultErrorMessage(r));
  }
  return Collapse(PQerrorMessage(conn));
}

// The database a message names: its name and server, never the password.
String DatabaseName(PGconn* conn) {
  const char* name = conn ? PQdb(conn) : nullptr;
  const char* host = conn ? PQhost(conn) : nullptr;
  String shown = "\"" + String(name ? name : "") + "\"";
  if (host && *host) shown += " on " + String(host) + (PQport(conn) && *PQport(conn) ? ":" + String(PQport(conn)) : String());
  return shown;
}

// The kind of a failure by its SQLSTATE class; a connection libpq found broken is lost
// whatever the server managed to say.
TDatabaseErrorKind KindOf(PGconn* conn, const String& state) {
  using K = TDatabaseErrorKind;
  if (PQstatus(conn) == CONNECTION_BAD) return K::dekConnectionLost;
  const String cls = state.substr(0, 2);
  if (cls == "08" || state == "57P01" || state == "57P02" || state == "57P03") return K::dekConnectionLost;
  if (cls == "23") return K::dekConstraint;
  if (state == "55P03" || state == "40P01" || state == "40001" || state == "57014") return K::dekBusy;
  if (cls == "42" && state != "42501") return K::dekSyntax;
  return K::dekOther;
}

EDatabaseError PgError(PGconn* conn, const PGresult* r, const String& message) {
  const char* field = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
  String state = field ? field : "";
  const TDatabaseErrorKind kind = KindOf(conn, state);
  if (state.empty() && kind == TDatabaseErrorKind::dekConnectionLost) state = "08006";
  return EDatabaseError(message, kind, state);
}

[[noreturn]] void RaiseSql(PGconn* conn, const PGresult* r, const String& firstLine) {
  throw PgError(conn, r, SQLErrorMessage(firstLine, DatabaseName(conn), ErrorOf(conn, r)));
}

// Rows changed by INSERT, UPDATE, DELETE or MERGE; 0 for every other command.
std::int64_t AffectedRows(PGresult* r) {
  String tag = PQcmdStatus(r);
  for (const char* verb : {"INSERT", "UPDATE", "DELETE", "MERGE"})
    if (tag.rfind(verb, 0) == 0) return std::atoll(PQcmdTuples(r));
  return 0;
}

unsigned OidForType(TFieldType type) {
  using F = TFieldType;
  switch (type) {
    case F::ftBoolean: return pgtype::kBool;
    case F::ftSmallint:
    case F::ftShortint:
    case F::ftByte: return pgtype::kInt2;
    case F::ftInteger:
    case F::ftAutoInc:
    case F::ftWord: return pgtype::kInt4;
    case F::ftLargeint:
    case F::ftLongWord: return pgtype::kInt8;
    case F::ftFloat:
    case F::ftExtended: return pgtype::kFloat8;
    case F::ftSingle: return pgtype::kFloat4;
    case F::ftBCD:
    case F::ftFMTBcd:
    case F::ftCurrency: return pgtype::kNumeric;
    case F::ftDate: return pgtype::kDate;
    case F::ftTime: return pgtype::kTime;
    case F::ftDateTime:
    case F::ftTimeStamp: return pgtype::kTimestamp;
    case F::ftTimeStampOffset: return pgtype::kTimestamptz;
    case F::ftGuid: return pgtype::kUuid;
    default: break;
  }
  if (IsBinaryFieldType(type)) return pgtype::kBytea;
  return 0;  // text: the server takes the type the context asks for
}

String FloatText(double d, bool single) {
  if (d != d) return "NaN";
  if (d == std::numeric_limits<double>::infinity()) return "Infinity";
  if (d == -std::numeric_limits<double>::infinity()) return "-Infinity";
  char buf[64];
  auto r = single ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(d)) : std::to_chars(buf, buf + sizeof buf, d);
  return String(buf, r.ptr);
}

// The parallel arrays PQexecParams takes; pointers refer into `texts`, so it never grows after.
struct PgParams {
  std::vector<Oid> types;
  std::vector<String> texts;
  std::vector<const char*> values;
  std::vector<int> lengths;
  std::vector<int> formats;

  explicit PgParams(const TSQLStatement& st) {
    using K = TSQLBindValue::TKind;
    const std::size_t n = st.Values.size();
    texts.resize(n);
    values.assign(n, nullptr);
    lengths.assign(n, 0);
    formats.assign(n, 0);
    types.assign(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
      const TSQLBindValue& v = st.Values[i];
      types[i] = OidForType(v.Type);
      switch (v.Kind) {
        case K::bkNull: continue;
        case K::bkBool:
          texts[i] = v.Int ? "true" : "false";
          types[i] = pgtype::kBool;
          break;
        case K::bkInt:
          texts[i] = std::to_string(v.Int);
          if (types[i] != pgtype::kInt2 && types[i] != pgtype::kInt4 && types[i] != pgtype::kNumeric)
            types[i] = pgtype::kInt8;
          break;
        case K::bkFloat:
          texts[i] = FloatText(v.Float, v.Single);
          types[i] = v.Single ? pgtype::kFloat4 : pgtype::kFloat8;
          break;
        case K::bkText:
          if (v.Text.find('\0') != String::npos)
            throw EDatabaseError(Format("Parameter '%s': PostgreSQL text cannot hold the character NUL; "
                                        "send it as bytes", {v.Name}));
          texts[i] = v.Text;
          break;
        case K::bkBlob:
          texts[i].assign(v.Bytes.begin(), v.Bytes.end());
          lengths[i] = static_cast<int>(v.Bytes.size());
          formats[i] = 1;
          types[i] = pgtype::kBytea;
          break;
      }
      values[i] = texts[i].c_str();
    }
  }
  int Count() const { return static_cast<int>(values.size()); }
};

// Rows taken off the connection before their cursor reached them, so that the connection can
// run another statement. They go to a temporary file, read back in order: a write pass in the
// middle of reading a large table holds no copy of the rest of it in memory. Each row is, per
// column, a length (-1 for null) and the server's text of the value.
class SpilledRows {
 public:
  SpilledRows() = default;
  SpilledRows(const SpilledRows&) = delete;
  SpilledRows& operator=(const SpilledRows&) = delete;
  ~SpilledRows() { Clear(); }

  // False when no temporary file can be made; nothing is kept then.
  bool Add(const PGresult* r) {
    if (!file_ && !(file_ = std::tmpfile())) return false;
    const int n = PQnfields(r);
    for (int i = 0; i < n; ++i) {
      const std::int32_t length = PQgetisnull(r, 0, i) ? -1 : PQgetlength(r, 0, i);
      Write(&length, sizeof length);
      if (length > 0) Write(PQgetvalue(r, 0, i), static_cast<std::size_t>(length));
    }
    ++count_;
    return true;
  }

  bool Empty() const { return count_ == 0; }

  // The next row into `text` (the values one after another) and `lengths` (-1 for null).
  bool Take(int columns, String& text, std::vector<std::int32_t>& lengths) {
    if (count_ == 0) return false;
    if (!reading_) {
      if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0) Fail();
      reading_ = true;
    }
    text.clear();
    lengths.assign(static_cast<std::size_t>(columns), -1);
    for (int i = 0; i < columns; ++i) {
      std::int32_t length = 0;
      Read(&length, sizeof length);
      lengths[static_cast<std::size_t>(i)] = length;
      if (length <= 0) continue;
      const std::size_t at = text.size();
      text.resize(at + static_cast<std::size_t>(length));
      Read(text.data() + at, static_cast<std::size_t>(length));
    }
    --count_;
    return true;
  }

  void Clear() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    count_ = 0;
    reading_ = false;
  }

 private:
  [[noreturn]] static void Fail() {
    throw EDatabaseError("Cannot keep the rest of the result in a temporary file: it could not be written or read");
  }
  void Write(const void* data, std::size_t size) {
    if (std::fwrite(data, 1, size, file_) != size) Fail();
  }
  void Read(void* data, std::size_t size) {
    if (std::fread(data, 1, size, file_) != size) Fail();
  }

  std::FILE* file_ = nullptr;
  std::int64_t count_ = 0;  // rows not taken yet
  bool reading_ = false;
};

class PgRowSource : public TSQLRowSource {
 public:
  PgRowSource(PgBackend* owner, PGconn* conn, String firstLine);
  ~PgRowSource() override;

  const std::vector<TSQLColumnInfo>& Fields() const override { return fields_; }
  bool Next() override;
  TVariant Value(int index) const override;
  void ReadValues(const TSQLColumnRead* columns, std::size_t count, TVariant* out) const override;
  std::int64_t RowsAffected() const override { return changes_; }
  void Close() override;

  // Takes every row still on its way from the server, so the connection is free again.
  void BufferRest();
  void Detach();

 private:
  PGresult* Receive();
  void Drain();
  void Describe(const PGresult* r);
  void ClearRows();
  TVariant ValueOf(int index, TVarType textKind) const;

  bool HasRow() const { return current_ || spillRow_; }
  bool IsNull(int index) const {
    return spillRow_ ? spillLengths_[static_cast<std::size_t>(index)] < 0 : PQgetisnull(current_, 0, index) != 0;
  }
  std::string_view Text(int index) const;

  PgBackend* owner_;
  PGconn* conn_;
  String firstLine_;
  std::vector<TSQLColumnInfo> fields_;
  std::vector<unsigned> oids_;
  bool described_ = false;
  PGresult* current_ = nullptr;     // the current row, a one-row result
  SpilledRows spilled_;             // rows taken early by BufferRest
  std::deque<PGresult*> buffered_;  // the same, where no temporary file could be made
  bool spillRow_ = false;           // the current row is the one read from spilled_
  String spillText_;
  std::vector<std::int32_t> spillLengths_;
  std::vector<std::size_t> spillOffsets_;
  bool pending_ = false;            // current_ holds the first row, not yet reached by Next
  bool streaming_ = true;           // results still to come
  bool done_ = false;
  bool detached_ = false;
  std::int64_t changes_ = 0;
};

class PgBackend : public TSQLBackend {
 public:
  explicit PgBackend(PGconn* conn) : conn_(conn) {}
  ~PgBackend() override {
    for (PgRowSource* s : std::vector<PgRowSource*>(live_)) s->Detach();
    PQfinish(conn_);
  }

  const char* ServerType() const override { return "PostgreSQL"; }
  bool Lost() const override { return PQstatus(conn_) == CONNECTION_BAD; }
  // The server cancels a statement that runs longer (SQLSTATE 57014). A SET inside a
  // transaction goes when the transaction is rolled back, so it is made again once it ends.
  void SetCommandTimeout(int seconds) override {
    timeoutMs_ = seconds <= 0 ? 0 : std::min<long long>(seconds, 2147483) * 1000;
    ApplyTimeout();
    timeoutInTxn_ = InTransaction();
  }
  TParamMarker Marker() const override { return TParamMarker::pmDollar; }
  TSQLDialect Dialect() const override { return TSQLDialect::sdPostgreSQL; }

  // Write-back and bulk loads run one statement text many times: it is prepared on the server
  // once (for the parameter types it is run with) and then only executed, sparing the server a
  // parse and plan per record. Statements without parameters and cursors are sent as they are.
  std::int64_t Execute(const TSQLStatement& st) override {
    if (st.Values.empty() || !Preparable(st.Sql)) return AffectedRows(Exec(st).get());
    Quiesce();
    PgParams p(st);
    const String& name = Prepared(st, p);
    ResultPtr r(PQexecPrepared(conn_, name.c_str(), p.Count(), p.values.data(), p.lengths.data(), p.formats.data(), 0));
    Check(r.get(), st.FirstLine);
    return AffectedRows(r.get());
  }

  std::int64_t ExecuteDirect(const String& sql) override {
    Quiesce();
    ResultPtr r(PQexec(conn_, sql.c_str()));
    Check(r.get(), SQLFirstLine(sql));
    return AffectedRows(r.get());
  }

  std::unique_ptr<TSQLRowSource> Open(const TSQLStatement& st) override {
    Quiesce();
    PgParams p(st);
    txnBeforeStream_ = InTransaction();
    if (!PQsendQueryParams(conn_, st.Sql.c_str(), p.Count(), p.types.data(), p.values.data(), p.lengths.data(),
                           p.formats.data(), 0))
      RaiseSql(conn_, nullptr, st.FirstLine);
    // Without single-row mode the rows would still arrive, only as one result at the end.
    PQsetSingleRowMode(conn_);
    return std::make_unique<PgRowSource>(this, conn_, st.FirstLine);
  }

  void StartTransaction() override { ExecuteDirect("BEGIN"); }
  void Commit() override {
    Quiesce();
    ResultPtr r(PQexec(conn_, "COMMIT"));
    Check(r.get(), "COMMIT");
    const bool rolledBack = String(PQcmdStatus(r.get())) == "ROLLBACK";
    TimeoutAfterTxn();
    if (rolledBack) throw EDatabaseError("The transaction was rolled back because a statement in it failed");
  }
  void Rollback() override {
    ExecuteDirect("ROLLBACK");
    TimeoutAfterTxn();
  }

  bool InTransaction() const override {
    switch (PQtransactionStatus(conn_)) {
      case PQTRANS_INTRANS:
      case PQTRANS_INERROR: return true;
      case PQTRANS_ACTIVE: return streaming_ && txnBeforeStream_;  // a cursor is receiving rows
      default: return false;
    }
  }

  std::int64_t LastInsertId() override {
    // lastval() fails when no sequence was used; a savepoint keeps that from aborting the
    // caller's transaction.
    const bool inTxn = InTransaction();
    if (inTxn) ExecuteDirect("SAVEPOINT ox_last_insert_id");
    Quiesce();
    ResultPtr r(PQexec(conn_, "SELECT pg_catalog.lastval()"));
    const bool ok = r && PQresultStatus(r.get()) == PGRES_TUPLES_OK;
    String reason = ok ? String() : ErrorOf(conn_, r.get());
    if (inTxn) ExecuteDirect(ok ? "RELEASE SAVEPOINT ox_last_insert_id" : "ROLLBACK TO SAVEPOINT ox_last_insert_id");
    if (!ok)
      throw EDatabaseError(Format("LastInsertId: no sequence value was generated in this session yet "
                                  "(use INSERT ... RETURNING): %s", {reason}));
    return std::atoll(PQgetvalue(r.get(), 0, 0));
  }

  std::vector<String> GetTableNames(bool includeViews) override {
    String kinds = includeViews ? "'r', 'p', 'v', 'm', 'f'" : "'r', 'p'";
    ResultPtr r = Catalog("SELECT c.relname FROM pg_catalog.pg_class c "
                          "WHERE c.relnamespace = pg_catalog.current_schema()::regnamespace AND c.relkind IN (" +
                              kinds + ") ORDER BY c.relname",
                          {});
    std::vector<String> names;
    for (int i = 0; i < PQntuples(r.get()); ++i) names.emplace_back(PQgetvalue(r.get(), i, 0));
    return names;
  }

  std::vector<TSQLColumnInfo> GetColumns(const String& table) override {
    std::vector<TSQLColumnInfo> cols;
    String oid = TableOid(table);
    if (oid.empty()) return cols;
    // Domains are read as their base type.
    ResultPtr r = Catalog(
        "SELECT a.attname, CASE t.typtype WHEN 'd' THEN t.typbasetype ELSE a.atttypid END, "
        "CASE t.typtype WHEN 'd' THEN t.typtypmod ELSE a.atttypmod END, a.attnotnull, "
        "pg_catalog.format_type(a.atttypid, a.atttypmod), "
        "COALESCE(a.attnum = ANY (i.indkey), false), "
        "a.attidentity <> '' OR COALESCE(pg_catalog.pg_get_expr(d.adbin, d.adrelid) LIKE 'nextval(%', false) "
        "FROM pg_catalog.pg_attribute a "
        "JOIN pg_catalog.pg_type t ON t.oid = a.atttypid "
        "LEFT JOIN pg_catalog.pg_index i ON i.indrelid = a.attrelid AND i.indisprimary "
        "LEFT JOIN pg_catalog.pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum "
        "WHERE a.attrelid = $1::oid AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum",
        {oid});
    for (int i = 0; i < PQntuples(r.get()); ++i) {
      TSQLColumnInfo c;
      c.Name = PQgetvalue(r.get(), i, 0);
      TSQLTypeInfo t = PostgresTypeInfo(static_cast<unsigned>(std::atoll(PQgetvalue(r.get(), i, 1))),
                                        std::atoi(PQgetvalue(r.get(), i, 2)));
      c.DataType = t.DataType;
      c.Size = t.Size;
      c.Precision = t.Precision;
      c.Scale = t.Scale;
      c.Nullable = PQgetvalue(r.get(), i, 3)[0] != 't';
      c.DeclaredType = PQgetvalue(r.get(), i, 4);
      c.PrimaryKey = PQgetvalue(r.get(), i, 5)[0] == 't';
      c.AutoIncrement = PQgetvalue(r.get(), i, 6)[0] == 't';
      cols.push_back(std::move(c));
    }
    return cols;
  }

  std::vector<String> GetPrimaryKey(const String& table) override {
    std::vector<String> names;
    String oid = TableOid(table);
    if (oid.empty()) return names;
    ResultPtr r = Catalog(
        "SELECT a.attname FROM pg_catalog.pg_index i "
        "JOIN pg_catalog.pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = ANY (i.indkey) "
        "WHERE i.indrelid = $1::oid AND i.indisprimary "
        "ORDER BY pg_catalog.array_position(i.indkey::int2[], a.attnum)",
        {oid});
    for (int i = 0; i < PQntuples(r.get()); ++i) names.emplace_back(PQgetvalue(r.get(), i, 0));
    return names;
  }

  void Register(PgRowSource* s) {
    live_.push_back(s);
    streaming_ = s;
  }
  void Unregister(PgRowSource* s) {
    live_.erase(std::remove(live_.begin(), live_.end(), s), live_.end());
    if (streaming_ == s) streaming_ = nullptr;
  }
  void StreamEnded(PgRowSource* s) {
    if (streaming_ == s) streaming_ = nullptr;
  }

 private:
  void ApplyTimeout() { ExecuteDirect("SET statement_timeout = " + std::to_string(timeoutMs_)); }
  void TimeoutAfterTxn() {
    if (!timeoutInTxn_ || InTransaction()) return;
    timeoutInTxn_ = false;
    ApplyTimeout();
  }
  long long timeoutMs_ = 0;
  bool timeoutInTxn_ = false;  // the last SET of the timeout was made inside a transaction

 private:
  void Quiesce() {
    if (streaming_) streaming_->BufferRest();
  }

  void Check(PGresult* r, const String& firstLine) {
    ExecStatusType s = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK && s != PGRES_EMPTY_QUERY) RaiseSql(conn_, r, firstLine);
  }

  ResultPtr Exec(const TSQLStatement& st) {
    Quiesce();
    PgParams p(st);
    ResultPtr r(PQexecParams(conn_, st.Sql.c_str(), p.Count(), p.types.data(), p.values.data(), p.lengths.data(),
                             p.formats.data(), 0));
    Check(r.get(), st.FirstLine);
    return r;
  }

  ResultPtr Catalog(const String& sql, std::initializer_list<String> args) {
    TSQLStatement st;
    st.Sql = sql;
    st.FirstLine = SQLFirstLine(sql);
    for (const String& a : args) {
      TSQLBindValue v;
      v.Kind = TSQLBindValue::TKind::bkText;
      v.Text = a;
      st.Values.push_back(std::move(v));
    }
    return Exec(st);
  }

  // The table of that name in the current schema, as written or else folded to lower case
  // (how an unquoted name was stored); "" when there is none.
  String TableOid(const String& table) {
    ResultPtr r = Catalog(
        "SELECT c.oid FROM pg_catalog.pg_class c "
        "WHERE c.relnamespace = pg_catalog.current_schema()::regnamespace "
        "AND c.relkind IN ('r', 'p', 'v', 'm', 'f') AND c.relname::text IN ($1::text, lower($1::text)) "
        "ORDER BY c.relname::text = $1::text DESC LIMIT 1",
        {table});
    return PQntuples(r.get()) > 0 ? String(PQgetvalue(r.get(), 0, 0)) : String();
  }

  // INSERT, UPDATE and DELETE without RETURNING: a prepared statement that gives rows fails once
  // a schema change alters them ("cached plan must not change result type").
  static bool Preparable(const String& sql) {
    std::size_t b = sql.find_first_not_of(" \t\r\n(");
    if (b == String::npos) return false;
    String head;
    for (std::size_t i = b; i < sql.size() && std::isalpha(static_cast<unsigned char>(sql[i])); ++i)
      head.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(sql[i]))));
    if (head != "insert" && head != "update" && head != "delete") return false;
    String lower(sql);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("returning") == String::npos;
  }

  // The server-side name of `st` prepared for the types in `p`, preparing it when new. The
  // oldest of kPreparedSize is deallocated to make room.
  const String& Prepared(const TSQLStatement& st, const PgParams& p) {
    for (std::size_t i = 0; i < prepared_.size(); ++i) {
      PreparedEntry& e = prepared_[i];
      if (e.Sql != st.Sql || e.Types != p.types) continue;
      std::rotate(prepared_.begin(), prepared_.begin() + static_cast<std::ptrdiff_t>(i),
                  prepared_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      return prepared_.front().Name;
    }
    PreparedEntry e;
    e.Name = "ox_stmt_" + std::to_string(++preparedCounter_);
    e.Sql = st.Sql;
    e.Types = p.types;
    ResultPtr r(PQprepare(conn_, e.Name.c_str(), e.Sql.c_str(), p.Count(), p.types.data()));
    Check(r.get(), st.FirstLine);
    if (prepared_.size() == kPreparedSize) {
      // A failure to drop it only leaves it on the server until the session ends.
      ResultPtr d(PQexec(conn_, ("DEALLOCATE " + prepared_.back().Name).c_str()));
      prepared_.pop_back();
    }
    prepared_.insert(prepared_.begin(), std::move(e));
    return prepared_.front().Name;
  }

  struct PreparedEntry {
    String Name;
    String Sql;
    std::vector<Oid> Types;
  };
  static constexpr std::size_t kPreparedSize = 16;

  PGconn* conn_;
  std::vector<PreparedEntry> prepared_;  // most recently used first
  std::uint64_t preparedCounter_ = 0;
  PgRowSource* streaming_ = nullptr;  // the cursor whose rows the connection is still receiving
  bool txnBeforeStream_ = false;
  std::vector<PgRowSource*> live_;
};

PgRowSource::PgRowSource(PgBackend* owner, PGconn* conn, String firstLine)
    : owner_(owner), conn_(conn), firstLine_(std::move(firstLine)) {
  owner_->Register(this);
  try {
    current_ = Receive();
    pending_ = current_ != nullptr;
    if (!pending_) done_ = true;
  } catch (...) {
    owner_->Unregister(this);
    throw;
  }
}

PgRowSource::~PgRowSource() {
  Close();
  if (owner_) owner_->Unregister(this);
}

void PgRowSource::Describe(const PGresult* r) {
  described_ = true;
  const int n = PQnfields(r);
  for (int i = 0; i < n; ++i) {
    TSQLColumnInfo c;
    c.Name = PQfname(r, i);
    unsigned oid = PQftype(r, i);
    TSQLTypeInfo t = PostgresTypeInfo(oid, PQfmod(r, i));
    c.DataType = t.DataType;
    c.Size = t.Size;
    c.Precision = t.Precision;
    c.Scale = t.Scale;
    oids_.push_back(oid);
    fields_.push_back(std::move(c));
  }
}

PGresult* PgRowSource::Receive() {
  PGresult* r = PQgetResult(conn_);
  if (!r) {
    streaming_ = false;
    if (owner_) owner_->StreamEnded(this);
    return nullptr;
  }
  switch (PQresultStatus(r)) {
    case PGRES_SINGLE_TUPLE:
      if (!described_) Describe(r);
      return r;
    case PGRES_TUPLES_OK:
    case PGRES_COMMAND_OK:
    case PGRES_EMPTY_QUERY:
      if (!described_) Describe(r);
      changes_ = AffectedRows(r);
      PQclear(r);
      Drain();
      return nullptr;
    default: {
      EDatabaseError error = PgError(conn_, r, SQLErrorMessage(firstLine_, DatabaseName(conn_), ErrorOf(conn_, r)));
      PQclear(r);
      Drain();
      done_ = true;
      throw error;
    }
  }
}

void PgRowSource::Drain() {
  while (PGresult* r = PQgetResult(conn_)) PQclear(r);
  streaming_ = false;
  if (owner_) owner_->StreamEnded(this);
}

void PgRowSource::BufferRest() {
  while (streaming_)
    if (PGresult* row = Receive()) {
      ResultPtr r(row);
      if (!buffered_.empty() || !spilled_.Add(r.get())) buffered_.push_back(r.release());
    }
}

std::string_view PgRowSource::Text(int index) const {
  if (!spillRow_)
    return std::string_view(PQgetvalue(current_, 0, index), static_cast<std::size_t>(PQgetlength(current_, 0, index)));
  const auto i = static_cast<std::size_t>(index);
  return std::string_view(spillText_).substr(spillOffsets_[i], static_cast<std::size_t>(std::max(spillLengths_[i], 0)));
}

bool PgRowSource::Next() {
  if (detached_)
    throw EDatabaseError("The cursor's connection was closed", TDatabaseErrorKind::dekConnectionLost, String());
  if (pending_) {
    pending_ = false;
    return true;
  }
  if (done_) return false;
  if (current_) {
    PQclear(current_);
    current_ = nullptr;
  }
  spillRow_ = spilled_.Take(static_cast<int>(fields_.size()), spillText_, spillLengths_);
  if (spillRow_) {
    spillOffsets_.resize(spillLengths_.size());
    std::size_t at = 0;
    for (std::size_t i = 0; i < spillLengths_.size(); ++i) {
      spillOffsets_[i] = at;
      at += static_cast<std::size_t>(std::max(spillLengths_[i], 0));
    }
    return true;
  }
  if (!buffered_.empty()) {
    current_ = buffered_.front();
    buffered_.pop_front();
    return true;
  }
  if (streaming_) current_ = Receive();
  if (!current_) done_ = true;
  return current_ != nullptr;
}

TVariant PgRowSource::Value(int index) const {
  if (!HasRow()) throw EDatabaseError("The cursor has no current row");
  return ValueOf(index, TVarType::varEmpty);
}

void PgRowSource::ReadValues(const TSQLColumnRead* columns, std::size_t count, TVariant* out) const {
  if (!HasRow()) throw EDatabaseError("The cursor has no current row");
  for (std::size_t i = 0; i < count; ++i) out[i] = ValueOf(columns[i].Column, columns[i].TextKind);
}

TVariant PgRowSource::ValueOf(int index, TVarType textKind) const {
  if (IsNull(index)) return TVariant::Null();
  const std::string_view raw = Text(index);
  const char* text = raw.data();
  const std::size_t length = raw.size();
  const unsigned oid = oids_[static_cast<std::size_t>(index)];
  const TSQLColumnInfo& f = fields_[static_cast<std::size_t>(index)];
  if (oid == pgtype::kBytea) {
    std::size_t size = 0;
    const String terminated(raw);  // the unescaping reads up to a NUL
    unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(terminated.c_str()), &size);
    if (!bytes) throw EDatabaseError(Format("Cannot read the bytea value of column \"%s\"", {f.Name}));
    TBytes out(bytes, bytes + size);
    PQfreemem(bytes);
    return TVariant::FromBytes(std::move(out));
  }
  TVariant v;
  bool read;
  if (oid == pgtype::kMoney) {  // "-$1,234.56" under lc_monetary C
    const std::string_view value(text, length);
    String plain;
    for (char c : value)
      if (c == '-' || c == '.' || (c >= '0' && c <= '9')) plain.push_back(c);
    if (value.find('(') != std::string_view::npos) plain.insert(0, "-");
    read = ConvertSQLText(plain, f.DataType, f.Scale, textKind, v);
  } else {
    read = ConvertSQLText(std::string_view(text, length), f.DataType, f.Scale, textKind, v);
  }
  if (!read) {
    // A numeric without a declared scale may hold more digits than a decimal field keeps:
    // refused rather than rounded, since a rounded value would be written back as if read.
    const bool wide = f.DataType == TFieldType::ftFMTBcd;
    throw EDatabaseError(Format("Cannot read the value '%s' of column \"%s\" as %s%s",
                                {Utf8Truncate(String(text, length), 60), f.Name, FieldTypeName(f.DataType),
                                 String(wide ? " without losing digits (a decimal keeps 38)" : "")}));
  }
  return RetagText(std::move(v), textKind);
}

void PgRowSource::ClearRows() {
  if (current_) PQclear(current_);
  current_ = nullptr;
  for (PGresult* r : buffered_) PQclear(r);
  buffered_.clear();
  spilled_.Clear();
  spillRow_ = false;
  pending_ = false;
}

void PgRowSource::Close() {
  ClearRows();
  // The rest of the result must still be read off the connection before it can run anything
  // else; cancelling instead would abort an enclosing transaction.
  if (streaming_ && owner_) Drain();
  done_ = true;
}

void PgRowSource::Detach() {
  ClearRows();
  owner_ = nullptr;
  streaming_ = false;
  detached_ = true;
  done_ = true;
}

// "database "db" at host:port as user "u"", from the connection string's own parts.
String Target(const String& uri, const String& shownAs) {
  char* err = nullptr;
  PQconninfoOption* opts = PQconninfoParse(uri.c_str(), &err);
  if (!opts) {
    String reason = err ? Collapse(err) : "out of memory";
    if (err) PQfreemem(err);
    throw EDatabaseError(Format("Invalid connection string %s: %s", {shownAs, MaskConnectionString(reason)}));
  }
  String db, host, port, user;
  for (PQconninfoOption* o = opts; o->keyword; ++o) {
    if (!o->val) continue;
    String k = o->keyword;
    if (k == "dbname") db = o->val;
    else if (k == "host") host = o->val;
    else if (k == "hostaddr" && host.empty()) host = o->val;
    else if (k == "port") port = o->val;
    else if (k == "user") user = o->val;
  }
  PQconninfoFree(opts);
  String out = Format("\"%s\" at %s:%s", {db.empty() ? user : db, host.empty() ? String("the local socket") : host,
                                          port.empty() ? String("5432") : port});
  if (!user.empty()) out += Format(" as user \"%s\"", {user});
  return out;
}

}  // namespace

std::unique_ptr<TSQLBackend> OpenPostgresBackend(const String& uri, const String& shownAs) {
  const String target = Target(uri, shownAs);
  PGconn* conn = PQconnectdb(uri.c_str());
  if (!conn) throw EDatabaseError(Format("Cannot connect to PostgreSQL database %s: out of memory", {target}));
  if (PQstatus(conn) != CONNECTION_OK) {
    String reason = MaskConnectionString(Collapse(PQerrorMessage(conn)));
    PQfinish(conn);
    throw EDatabaseError(Format("Cannot connect to PostgreSQL database %s: %s", {target, reason}));
  }
  PQsetNoticeProcessor(conn, IgnoreNotice, nullptr);
  auto backend = std::make_unique<PgBackend>(conn);
  if (PQsetClientEncoding(conn, "UTF8") != 0)
    throw EDatabaseError(Format("Cannot use UTF-8 with PostgreSQL database %s: %s", {target, Collapse(PQerrorMessage(conn))}));
  // The filter checks read '...' literals by the standard rules, where a backslash is an
  // ordinary character; a server set otherwise would end such a literal elsewhere.
  backend->ExecuteDirect(
      "SET DateStyle TO 'ISO, YMD'; SET TimeZone TO 'UTC'; SET lc_monetary TO 'C'; "
      "SET standard_conforming_strings TO on");
  return backend;
}

}  // namespace ox
