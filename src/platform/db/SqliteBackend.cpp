// The SQLite backend of TSQLConnection: opening a file without ever creating one unasked,
// numbered "?N" placeholders bound with sqlite3_bind_*, cursors that step their statement on
// demand, and schema listing through sqlite_master and pragma_table_info. Column types come from
// the declared types (TypeMap.h); values that do not fit their column's kind, which SQLite's
// dynamic typing allows, are delivered in their own kind instead of failing or losing digits.
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <limits>
#include <optional>

#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/Format.h"
#include "orvex/platform/db/SQLBackend.h"
#include "orvex/platform/db/TypeMap.h"

namespace ox {

namespace {

class SqliteBackend;

String ErrorText(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

// The database a message names: its file, as the connection string gave it.
String DatabaseName(sqlite3* db) {
  const char* file = db ? sqlite3_db_filename(db, "main") : nullptr;
  return file && *file ? "\"" + String(file) + "\"" : String("in memory");
}

// The kind of the connection's last failure by its result code. SQLite reports a statement it
// cannot compile and many other failures alike as SQLITE_ERROR; only the message tells a syntax
// error or an unknown name apart.
EDatabaseError SqliteError(sqlite3* db, const String& message) {
  using K = TDatabaseErrorKind;
  const int code = db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM;
  K kind = K::dekOther;
  switch (code & 0xff) {
    case SQLITE_CONSTRAINT: kind = K::dekConstraint; break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: kind = K::dekBusy; break;
    case SQLITE_IOERR: kind = K::dekConnectionLost; break;  // the file can no longer be read or written
    case SQLITE_ERROR: {
      const String text = ErrorText(db);
      if (text.find("syntax error") != String::npos) kind = K::dekSyntax;
      for (const char* start : {"incomplete input", "unrecognized token", "no such table", "no such column"})
        if (text.rfind(start, 0) == 0) kind = K::dekSyntax;
      break;
    }
    default: break;
  }
  return EDatabaseError(message, kind, std::to_string(code));
}

[[noreturn]] void RaiseSql(sqlite3* db, const String& statement, const String& cause) {
  throw SqliteError(db, SQLErrorMessage(statement, DatabaseName(db), cause));
}

[[noreturn]] void RaiseSql(sqlite3* db, const String& statement) { RaiseSql(db, statement, ErrorText(db)); }

bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Finalizes on scope exit unless released.
struct StmtGuard {
  sqlite3_stmt* stmt = nullptr;
  ~StmtGuard() {
    if (stmt) sqlite3_finalize(stmt);
  }
  sqlite3_stmt* Release() {
    sqlite3_stmt* s = stmt;
    stmt = nullptr;
    return s;
  }
};

// SQLite has no exact decimal: a NUMERIC column turns a decimal text into a REAL, which keeps
// 15 significant digits. Longer decimals (and currency values) are bound as a blob holding the
// same text, which no affinity touches, so no digit is lost; cursors read it back as the number.
bool NeedsExactStorage(const TSQLBindValue& v) {
  if (v.Type != TFieldType::ftFMTBcd && v.Type != TFieldType::ftBCD && v.Type != TFieldType::ftCurrency)
    return false;
  std::size_t first = v.Text.find_first_of("123456789");
  if (first == String::npos) return false;
  std::size_t last = v.Text.find_last_of("123456789");
  std::size_t digits = 0;
  for (std::size_t i = first; i <= last; ++i) digits += std::isdigit(static_cast<unsigned char>(v.Text[i])) ? 1 : 0;
  return digits > 15;
}

// `keep` false: the values outlive the statement's use of them (it is reset and its bindings
// cleared before `st` goes), so SQLite need not copy texts and blobs.
void Bind(sqlite3* db, sqlite3_stmt* stmt, const TSQLStatement& st, bool keep = true) {
  const sqlite3_destructor_type copy = keep ? SQLITE_TRANSIENT : SQLITE_STATIC;
  const int expected = sqlite3_bind_parameter_count(stmt);
  if (expected != static_cast<int>(st.Values.size()))
    RaiseSql(db, st.FirstLine, "the statement has placeholders that are not parameters");
  using K = TSQLBindValue::TKind;
  for (int i = 0; i < expected; ++i) {
    const TSQLBindValue& v = st.Values[static_cast<std::size_t>(i)];
    int rc = SQLITE_OK;
    switch (v.Kind) {
      case K::bkNull: rc = sqlite3_bind_null(stmt, i + 1); break;
      case K::bkBool:
      case K::bkInt: rc = sqlite3_bind_int64(stmt, i + 1, v.Int); break;
      case K::bkFloat: rc = sqlite3_bind_double(stmt, i + 1, v.Float); break;
      // A null data pointer would bind NULL, so empty text and empty blobs are bound explicitly.
      case K::bkText:
        if (NeedsExactStorage(v)) {
          rc = sqlite3_bind_blob64(stmt, i + 1, v.Text.data(), v.Text.size(), copy);
          break;
        }
        rc = sqlite3_bind_text64(stmt, i + 1, v.Text.empty() ? "" : v.Text.data(), v.Text.size(),
                                 copy, SQLITE_UTF8);
        break;
      case K::bkBlob:
        rc = v.Bytes.empty() ? sqlite3_bind_zeroblob(stmt, i + 1, 0)
                             : sqlite3_bind_blob64(stmt, i + 1, v.Bytes.data(), v.Bytes.size(), copy);
        break;
    }
    if (rc != SQLITE_OK)
      throw SqliteError(db, Format("Cannot bind parameter '%s': %s", {v.Name, ErrorText(db)}));
  }
}

class SqliteRowSource : public TSQLRowSource {
 public:
  SqliteRowSource(SqliteBackend* owner, sqlite3* db, sqlite3_stmt* stmt, String firstLine);
  ~SqliteRowSource() override;

  const std::vector<TSQLColumnInfo>& Fields() const override { return fields_; }
  bool Next() override;
  TVariant Value(int index) const override;
  void ReadValues(const TSQLColumnRead* columns, std::size_t count, TVariant* out) const override;
  std::int64_t RowsAffected() const override { return changes_; }
  void Close() override;
  void Detach() {
    owner_ = nullptr;
    detached_ = true;
    Close();
  }

 private:
  bool Step();
  void Describe();
  TVariant ValueOf(int index, TVarType textKind) const;

  SqliteBackend* owner_;
  sqlite3* db_;
  sqlite3_stmt* stmt_;
  String firstLine_;
  std::vector<TSQLColumnInfo> fields_;
  sqlite3_int64 totalBefore_ = 0;
  std::int64_t changes_ = 0;
  bool pending_ = false;  // the first row was stepped to learn the types; Next has not taken it
  bool done_ = false;     // stepped to the end
  bool detached_ = false; // the connection closed under the cursor
};

class SqliteBackend : public TSQLBackend {
 public:
  explicit SqliteBackend(sqlite3* db) : db_(db) {}
  ~SqliteBackend() override {
    for (SqliteRowSource* s : std::vector<SqliteRowSource*>(live_)) s->Detach();
    for (auto& [text, stmt] : cache_) sqlite3_finalize(stmt);
    sqlite3_close_v2(db_);
  }

  const char* ServerType() const override { return "SQLite"; }
  // SQLite waits only for locks; a statement that has its lock runs to its end.
  void SetCommandTimeout(int seconds) override {
    sqlite3_busy_timeout(db_, seconds <= 0 ? std::numeric_limits<int>::max()
                                           : std::min(seconds, std::numeric_limits<int>::max() / 1000) * 1000);
  }
  TParamMarker Marker() const override { return TParamMarker::pmNumberedQuestion; }
  TSQLDialect Dialect() const override { return TSQLDialect::sdGeneric; }

  // Write-back and bulk loads run one statement text many times: the prepared statement is
  // kept (reset, bindings cleared) and reused, which SQLite re-prepares by itself after a
  // schema change.
  std::int64_t Execute(const TSQLStatement& st) override {
    sqlite3_stmt* stmt = CachedStatement(st);
    struct Reset {
      sqlite3_stmt* s;
      ~Reset() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
      }
    } reset{stmt};
    Bind(db_, stmt, st, false);
    sqlite3_int64 before = sqlite3_total_changes64(db_);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) RaiseSql(db_, st.FirstLine);
    return sqlite3_total_changes64(db_) != before ? sqlite3_changes64(db_) : 0;
  }

  std::int64_t ExecuteDirect(const String& sql) override {
    sqlite3_int64 before = sqlite3_total_changes64(db_);
    char* err = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
      String msg = err ? err : ErrorText(db_);
      sqlite3_free(err);
      RaiseSql(db_, SQLFirstLine(sql), msg);
    }
    return sqlite3_total_changes64(db_) != before ? sqlite3_changes64(db_) : 0;
  }

  std::unique_ptr<TSQLRowSource> Open(const TSQLStatement& st) override {
    StmtGuard g;
    g.stmt = Prepare(st);
    Bind(db_, g.stmt, st);
    return std::make_unique<SqliteRowSource>(this, db_, g.Release(), st.FirstLine);
  }

  void StartTransaction() override { ExecuteDirect("BEGIN"); }
  void Commit() override { ExecuteDirect("COMMIT"); }
  void Rollback() override { ExecuteDirect("ROLLBACK"); }
  bool InTransaction() const override { return sqlite3_get_autocommit(db_) == 0; }
  std::int64_t LastInsertId() override { return sqlite3_last_insert_rowid(db_); }

  std::vector<String> GetTableNames(bool includeViews) override {
    String sql = includeViews ? "SELECT name FROM sqlite_master WHERE type IN ('table', 'view')"
                              : "SELECT name FROM sqlite_master WHERE type = 'table'";
    sql += " AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name";
    std::vector<String> names;
    Query(sql, {}, [&](sqlite3_stmt* s) { names.push_back(Text(s, 0)); });
    return names;
  }

  std::vector<TSQLColumnInfo> GetColumns(const String& table) override {
    std::vector<TSQLColumnInfo> cols;
    int keyCount = 0;
    Query("SELECT name, type, \"notnull\", pk FROM pragma_table_info(?1) ORDER BY cid", table,
          [&](sqlite3_stmt* s) {
            TSQLColumnInfo c;
            c.Name = Text(s, 0);
            c.DeclaredType = Text(s, 1);
            TSQLTypeInfo t = SqliteDeclaredType(c.DeclaredType);
            c.DataType = t.DataType == TFieldType::ftUnknown ? TFieldType::ftWideMemo : t.DataType;
            c.Size = t.Size;
            c.Precision = t.Precision;
            c.Scale = t.Scale;
            c.Nullable = sqlite3_column_int(s, 2) == 0;
            c.PrimaryKey = sqlite3_column_int(s, 3) > 0;
            keyCount += c.PrimaryKey ? 1 : 0;
            cols.push_back(std::move(c));
          });
    // A single INTEGER PRIMARY KEY column is the rowid itself: 64 bits, assigned on insert.
    if (keyCount == 1)
      for (TSQLColumnInfo& c : cols)
        if (c.PrimaryKey && SameText(c.DeclaredType, "INTEGER")) {
          c.DataType = TFieldType::ftLargeint;
          c.AutoIncrement = true;
          c.Nullable = false;
        }
    return cols;
  }

  std::vector<String> GetPrimaryKey(const String& table) override {
    std::vector<String> names;
    Query("SELECT name FROM pragma_table_info(?1) WHERE pk > 0 ORDER BY pk", table,
          [&](sqlite3_stmt* s) { names.push_back(Text(s, 0)); });
    return names;
  }

  // True when `column` of `table` (as a cursor's column origin names them) is the rowid alias.
  bool IsRowidAlias(const char* dbName, const char* table, const char* column) {
    const char* declared = nullptr;
    const char* collation = nullptr;
    int notNull = 0, primaryKey = 0, autoInc = 0;
    if (sqlite3_table_column_metadata(db_, dbName, table, column, &declared, &collation, &notNull, &primaryKey,
                                      &autoInc) != SQLITE_OK)
      return false;
    if (!primaryKey || !declared || !SameText(declared, "INTEGER")) return false;
    int keys = 0;
    Query("SELECT count(*) FROM pragma_table_info(?1) WHERE pk > 0", table,
          [&](sqlite3_stmt* s) { keys = sqlite3_column_int(s, 0); });
    return keys == 1;
  }

  void Register(SqliteRowSource* s) { live_.push_back(s); }
  void Unregister(SqliteRowSource* s) { live_.erase(std::remove(live_.begin(), live_.end(), s), live_.end()); }

 private:
  // Prepares exactly one statement: text after it other than blanks and comments is refused,
  // so a parameter value can never smuggle a second statement in and a script is not run
  // half-way.
  sqlite3_stmt* Prepare(const TSQLStatement& st) {
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db_, st.Sql.c_str(), static_cast<int>(st.Sql.size() + 1), &stmt, &tail) != SQLITE_OK)
      RaiseSql(db_, st.FirstLine);
    if (!stmt) RaiseSql(db_, st.FirstLine, "the text holds no statement");
    StmtGuard g;
    g.stmt = stmt;
    if (tail && *tail) {
      sqlite3_stmt* next = nullptr;
      int rc = sqlite3_prepare_v2(db_, tail, -1, &next, nullptr);
      if (next) sqlite3_finalize(next);
      if (rc != SQLITE_OK || next)
        RaiseSql(db_, st.FirstLine, "only one statement can be run at a time; use ExecuteDirect for scripts");
    }
    return g.Release();
  }

  sqlite3_stmt* CachedStatement(const TSQLStatement& st) {
    auto it = std::find_if(cache_.begin(), cache_.end(), [&](const auto& e) { return e.first == st.Sql; });
    if (it != cache_.end()) {
      // Most recently used first, so the oldest falls out when the cache is full.
      std::rotate(cache_.begin(), it, it + 1);
      return cache_.front().second;
    }
    sqlite3_stmt* stmt = Prepare(st);
    if (cache_.size() == kCacheSize) {
      sqlite3_finalize(cache_.back().second);
      cache_.pop_back();
    }
    cache_.insert(cache_.begin(), {st.Sql, stmt});
    return stmt;
  }

  template <typename RowFn>
  void Query(const String& sql, const std::optional<String>& arg, RowFn&& row) {
    StmtGuard g;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &g.stmt, nullptr) != SQLITE_OK) RaiseSql(db_, SQLFirstLine(sql));
    if (arg) sqlite3_bind_text64(g.stmt, 1, arg->c_str(), arg->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    int rc;
    while ((rc = sqlite3_step(g.stmt)) == SQLITE_ROW) row(g.stmt);
    if (rc != SQLITE_DONE) RaiseSql(db_, SQLFirstLine(sql));
  }

  static String Text(sqlite3_stmt* s, int col) {
    const unsigned char* t = sqlite3_column_text(s, col);
    return t ? String(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(s, col)))
             : String();
  }

  static constexpr std::size_t kCacheSize = 16;
  sqlite3* db_;
  std::vector<SqliteRowSource*> live_;
  std::vector<std::pair<String, sqlite3_stmt*>> cache_;  // most recently used first
};

SqliteRowSource::SqliteRowSource(SqliteBackend* owner, sqlite3* db, sqlite3_stmt* stmt, String firstLine)
    : owner_(owner), db_(db), stmt_(stmt), firstLine_(std::move(firstLine)) {
  owner_->Register(this);
  totalBefore_ = sqlite3_total_changes64(db_);
  try {
    // Stepping once makes errors appear at open and gives the storage classes of columns that
    // have no declared type.
    pending_ = Step();
    Describe();
  } catch (...) {
    Close();
    owner_->Unregister(this);
    throw;
  }
}

SqliteRowSource::~SqliteRowSource() {
  Close();
  if (owner_) owner_->Unregister(this);
}

void SqliteRowSource::Describe() {
  const int n = sqlite3_column_count(stmt_);
  fields_.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    TSQLColumnInfo c;
    const char* name = sqlite3_column_name(stmt_, i);
    c.Name = name ? name : "";
    const char* declared = sqlite3_column_decltype(stmt_, i);
    TSQLTypeInfo t = SqliteDeclaredType(declared ? declared : "");
    if (t.DataType == TFieldType::ftUnknown) {
      TSqliteStorageClass storage = TSqliteStorageClass::scNull;
      if (stmt_ && pending_) {
        switch (sqlite3_column_type(stmt_, i)) {
          case SQLITE_INTEGER: storage = TSqliteStorageClass::scInteger; break;
          case SQLITE_FLOAT: storage = TSqliteStorageClass::scFloat; break;
          case SQLITE_TEXT: storage = TSqliteStorageClass::scText; break;
          case SQLITE_BLOB: storage = TSqliteStorageClass::scBlob; break;
          default: break;
        }
      }
      t.DataType = SqliteStorageClassType(storage);
    } else {
      c.DeclaredType = declared;
      const char* table = sqlite3_column_table_name(stmt_, i);
      const char* origin = sqlite3_column_origin_name(stmt_, i);
      if (t.DataType == TFieldType::ftInteger && table && origin && owner_ &&
          owner_->IsRowidAlias(sqlite3_column_database_name(stmt_, i), table, origin)) {
        t.DataType = TFieldType::ftLargeint;
        c.AutoIncrement = true;
        c.PrimaryKey = true;
        c.Nullable = false;
      }
    }
    c.DataType = t.DataType;
    c.Size = t.Size;
    c.Precision = t.Precision;
    c.Scale = t.Scale;
    fields_.push_back(std::move(c));
  }
}

bool SqliteRowSource::Step() {
  if (!stmt_) return false;
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) {
    // Read before Close: finishing the statement resets the connection's error.
    EDatabaseError error = SqliteError(db_, SQLErrorMessage(firstLine_, DatabaseName(db_), ErrorText(db_)));
    Close();
    throw error;
  }
  changes_ = sqlite3_total_changes64(db_) != totalBefore_ ? sqlite3_changes64(db_) : 0;
  // Reset, not finalized: the column names stay readable, and the read transaction ends.
  sqlite3_reset(stmt_);
  done_ = true;
  return false;
}

bool SqliteRowSource::Next() {
  if (detached_)
    throw EDatabaseError("The cursor's connection was closed", TDatabaseErrorKind::dekConnectionLost, String());
  if (done_) return false;
  if (pending_) {
    pending_ = false;
    return true;
  }
  return Step();
}

TVariant SqliteRowSource::Value(int index) const {
  if (!stmt_ || done_) throw EDatabaseError("The cursor has no current row");
  return ValueOf(index, TVarType::varEmpty);
}

void SqliteRowSource::ReadValues(const TSQLColumnRead* columns, std::size_t count, TVariant* out) const {
  if (!stmt_ || done_) throw EDatabaseError("The cursor has no current row");
  for (std::size_t i = 0; i < count; ++i) out[i] = ValueOf(columns[i].Column, columns[i].TextKind);
}

TVariant SqliteRowSource::ValueOf(int index, TVarType textKind) const {
  const TSQLColumnInfo& f = fields_[static_cast<std::size_t>(index)];
  // Integers, doubles and texts are made straight in their column's kind; a value that does
  // not fit its column (SQLite's dynamic typing) stays in its own kind.
  TVariant out;
  switch (sqlite3_column_type(stmt_, index)) {
    case SQLITE_NULL: return TVariant::Null();
    case SQLITE_INTEGER: {
      const sqlite3_int64 v = sqlite3_column_int64(stmt_, index);
      if (!ConvertSQLInteger(v, f.DataType, f.Scale, out)) return TVariant(static_cast<long long>(v));
      return RetagText(std::move(out), textKind);
    }
    case SQLITE_FLOAT: {
      const double v = sqlite3_column_double(stmt_, index);
      if (!ConvertSQLDouble(v, f.DataType, f.Scale, out)) return TVariant(v);
      return RetagText(std::move(out), textKind);
    }
    case SQLITE_TEXT: {
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
      const std::string_view text(t ? t : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt_, index)));
      if (!ConvertSQLText(text, f.DataType, f.Scale, textKind, out)) out = TVariant::FromUString(String(text));
      return RetagText(std::move(out), textKind);
    }
    default: {
      const auto* b = static_cast<const Byte*>(sqlite3_column_blob(stmt_, index));
      int size = sqlite3_column_bytes(stmt_, index);
      TVariant raw = TVariant::FromBytes(b ? TBytes(b, b + size) : TBytes());
      std::optional<TVariant> v = ConvertSQLValue(raw, f.DataType, f.Scale);
      return v ? RetagText(std::move(*v), textKind) : raw;
    }
  }
}

void SqliteRowSource::Close() {
  if (stmt_) {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
  pending_ = false;
  done_ = true;
}

}  // namespace

std::unique_ptr<TSQLBackend> OpenSqliteBackend(const TSqliteOptions& o) {
  const String path = o.Memory ? String(":memory:") : o.Path;
  if (!o.Memory && !o.Create) {
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::path(path), ec))
      throw EDatabaseError(Format("Cannot open database \"%s\": the file does not exist", {path}));
  }
  int flags = o.ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
  if (o.Memory || (o.Create && !o.ReadOnly)) flags |= SQLITE_OPEN_CREATE;
  // A connection is used by one thread at a time, like every component; without the
  // connection's own mutex each column read of every row costs a lock less.
  flags |= SQLITE_OPEN_NOMUTEX;
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    String msg = ErrorText(db);
    sqlite3_close_v2(db);
    throw EDatabaseError(Format("Cannot open database \"%s\": %s", {path, msg}));
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, 5000);
  // Opening is lazy; reading the schema now turns "not a database" into an error at Open.
  if (sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr) != SQLITE_OK) {
    String msg = ErrorText(db);
    sqlite3_close_v2(db);
    throw EDatabaseError(Format("Cannot open database \"%s\": %s", {path, msg}));
  }
  return std::make_unique<SqliteBackend>(db);
}

}  // namespace ox
