// TSQLConnection: reading the connection string, choosing the backend, turning ":name" markers
// and parameter values into a backend statement, and the checks that do not depend on the
// backend (transaction state, missing tables). The message helpers of SQLBackend.h live here.
#include "orvex/platform/db/SQLConnection.h"

#include <algorithm>
#include <cctype>
#include <functional>

#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/Format.h"
#include "orvex/platform/core/Utf8.h"
#include "orvex/platform/db/SQLBackend.h"

namespace ox {

namespace {

// Turns a connection string into an open backend and sends statements to it. Open picks the
// backend by the string's prefix; calls that need one go through Backend, which opens a closed
// connection but refuses a lost one. Run and Query look the text up in a small cache, which holds
// its parsed form and the parameter position behind each placeholder, fill one shared statement
// from the caller's values and pass it on. The cache depends on the backend's placeholder style,
// so Close drops both together.
String Lower(std::string_view s) {
  String out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

String Trim(const String& s) {
  std::size_t a = s.find_first_not_of(" \t\r\n");
  if (a == String::npos) return String();
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

enum class TScheme { None, Sqlite, Postgres };

TScheme SchemeOf(const String& cs) {
  // Case and outer blanks are ignored here only; the backends still get the path or URI in its own
  // case.
  String t = Lower(Trim(cs));
  if (t.rfind("sqlite:", 0) == 0) return TScheme::Sqlite;
  if (t.rfind("postgresql://", 0) == 0 || t.rfind("postgres://", 0) == 0) return TScheme::Postgres;
  return TScheme::None;
}

bool OptionFlag(const String& key, const String& value, const String& shown) {
  String v = Lower(value);
  // An empty value counts as true, so "?create" means the same as "?create=1".
  if (v.empty() || v == "1" || v == "true" || v == "yes" || v == "on") return true;
  if (v == "0" || v == "false" || v == "no" || v == "off") return false;
  throw EDatabaseError(Format("Invalid value \"%s\" of option \"%s\" in connection string: %s", {value, key, shown}));
}

TSqliteOptions ParseSqlite(const String& cs, const String& shown) {
  // 7 is the length of "sqlite:", which SchemeOf has already matched.
  String rest = Trim(cs).substr(7);
  TSqliteOptions o;
  if (rest == ":memory:") {
    o.Memory = true;
    return o;
  }
  if (rest.rfind("//", 0) == 0) rest.erase(0, 2);  // "sqlite:///abs/path" as well as "sqlite:/abs/path"
  std::size_t q = rest.find('?');
  o.Path = rest.substr(0, q);
  if (o.Path == ":memory:") o.Memory = true;
  if (q != String::npos) {
    String opts = rest.substr(q + 1);
    std::size_t start = 0;
    while (start < opts.size()) {
      std::size_t end = opts.find('&', start);
      if (end == String::npos) end = opts.size();
      String item = opts.substr(start, end - start);
      start = end + 1;
      if (item.empty()) continue;
      std::size_t eq = item.find('=');
      String key = Lower(item.substr(0, eq));
      String value = eq == String::npos ? String() : item.substr(eq + 1);
      if (key == "create") o.Create = OptionFlag(key, value, shown);
      else if (key == "readonly") o.ReadOnly = OptionFlag(key, value, shown);
      else throw EDatabaseError(Format("Unknown option \"%s\" in connection string: %s", {key, shown}));
    }
  }
  // Checked after the options, so a bad option is reported before a missing path.
  if (o.Path.empty() && !o.Memory)
    throw EDatabaseError(Format("No database file is named in connection string: %s", {shown}));
  return o;
}

}  // namespace

String MaskConnectionString(const String& cs) {
  String out = cs;
  std::size_t scheme = out.find("://");
  if (scheme != String::npos) {
    std::size_t start = scheme + 3;
    std::size_t end = out.find_first_of("/?#", start);
    if (end == String::npos) end = out.size();
    // The last '@' before the path is taken, so a password that itself holds an '@' is masked
    // whole.
    std::size_t at = out.rfind('@', end == 0 ? 0 : end - 1);
    if (at != String::npos && at >= start) {
      // The colon must come before the '@'; otherwise the one in "bob@host:5432" would pass for
      // the start of a password.
      std::size_t colon = out.find(':', start);
      if (colon != String::npos && colon < at) out.replace(colon + 1, at - colon - 1, "***");
    }
  }
  // Lower works byte by byte and keeps the length, so positions found in the lowered copy are
  // valid in out.
  String lower = Lower(out);
  for (std::size_t pos = lower.find("password="); pos != String::npos; pos = lower.find("password=", pos + 1)) {
    std::size_t from = pos + 9;
    std::size_t to = out.find_first_of("& ", from);
    if (to == String::npos) to = out.size();
    out.replace(from, to - from, "***");
    // The replacement may change the length, so the copy is made again before the next search uses
    // its positions.
    lower = Lower(out);
  }
  return out;
}

String SQLFirstLine(const String& sql) {
  String text = Trim(sql);
  String out;
  out.reserve(std::min<std::size_t>(text.size(), 1024));
  // "SELECT a  \r\n   FROM t" comes out as "SELECT a FROM t": blanks before the break are popped,
  // those after it skipped, and blank lines go with them.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch != '\r' && ch != '\n') {
      out += ch;
      continue;
    }
    // A line break and the blanks around it read as one blank.
    while (!out.empty() && (out.back() == ' ' || out.back() == '\t')) out.pop_back();
    while (i + 1 < text.size() && std::isspace(static_cast<unsigned char>(text[i + 1]))) ++i;
    out += ' ';
  }
  constexpr std::size_t kShown = 200;
  // Length and cut count characters, not bytes, so a multi-byte character is not split.
  if (Utf8Length(out) > kShown) out = Utf8Truncate(out, kShown) + "...";
  return out;
}

String SQLErrorMessage(const String& statement, const String& database, const String& cause) {
  // The database and the cause first: a message shown in one cut line still says them.
  return Format("Error in database %s: %s (in SQL \"%s\")", {database, cause, statement});
}

void TSQLRowSource::ReadValues(const TSQLColumnRead* columns, std::size_t count, TVariant* out) const {
  for (std::size_t i = 0; i < count; ++i) out[i] = RetagText(Value(columns[i].Column), columns[i].TextKind);
}

TVariant RetagTextSlow(TVariant value, TVarType textKind) {
  // A value that is not a text, such as a number, keeps its own type whatever kind was asked for.
  if (!value.IsText()) return value;
  return VarAsType(value, textKind);  // the text itself is shared, not copied
}

// ---------------------------------------------------------------------------------------------

TSQLConnection::TSQLConnection(TComponent* owner) : TComponent(owner) {}

// Drops the backend without raising AfterDisconnect, unlike Close.
TSQLConnection::~TSQLConnection() { backend_.reset(); }

void TSQLConnection::SetConnectionString(const String& value) {
  if (value == connectionString_) return;
  // Closes while the old string is still set, so an AfterDisconnect handler sees the connection it
  // belonged to.
  Close();
  connectionString_ = value;
}

// Read from the string alone, so it answers without opening; an unknown scheme gives an empty
// text.
String TSQLConnection::ServerType() const {
  switch (SchemeOf(connectionString_)) {
    case TScheme::Sqlite: return "SQLite";
    case TScheme::Postgres: return "PostgreSQL";
    case TScheme::None: break;
  }
  return String();
}

void TSQLConnection::Open() {
  // A lost backend is still held, so it has to be closed first or the next line would take it for
  // an open connection.
  if (backend_ && backend_->Lost()) Close();
  if (backend_) return;
  const String shown = MaskConnectionString(Trim(connectionString_));
  if (shown.empty()) throw EDatabaseError("No connection string is set");
  switch (SchemeOf(connectionString_)) {
    case TScheme::Sqlite: backend_ = OpenSqliteBackend(ParseSqlite(connectionString_, shown)); break;
    case TScheme::Postgres: backend_ = OpenPostgresBackend(Trim(connectionString_), shown); break;
    case TScheme::None:
      throw EDatabaseError(Format("Unknown database scheme in connection string: %s", {shown}));
  }
  if (commandTimeout_ >= 0) {
    try {
      backend_->SetCommandTimeout(commandTimeout_);
    } catch (...) {
      // A backend that refuses the timeout is dropped, so a failed Open does not leave the
      // connection looking open.
      backend_.reset();
      throw;
    }
  }
  // Raised last, with the backend in place, so the handler can already run statements.
  if (AfterConnect) AfterConnect(this);
}

void TSQLConnection::Close() {
  if (!backend_) return;
  backend_.reset();
  statements_.reset();  // another backend may want other placeholders
  if (AfterDisconnect) AfterDisconnect(this);
}

void TSQLConnection::SetConnected(bool value) {
  if (value) Open();
  else Close();
}

void TSQLConnection::SetCommandTimeout(int seconds) {
  // Every negative value is stored as -1, which means no timeout is sent: an open backend keeps
  // the one it has, and Open sets none.
  if (seconds < 0) seconds = -1;
  if (seconds == commandTimeout_) return;
  // The backend is told first; if it throws, the stored value stays as it was.
  if (backend_ && seconds >= 0) Backend().SetCommandTimeout(seconds);
  commandTimeout_ = seconds;
}

bool TSQLConnection::Connected() const { return backend_ && !backend_->Lost(); }

bool TSQLConnection::ConnectionLost() const { return backend_ && backend_->Lost(); }

// A lost connection is not reopened silently, since a transaction begun on it would be gone
// without the caller knowing. Only an explicit Open or Close clears that state.
TSQLBackend& TSQLConnection::Backend() {
  if (!backend_) Open();
  if (backend_->Lost())
    throw EDatabaseError(Format("The connection to %s was lost; close and open it again",
                                {MaskConnectionString(Trim(connectionString_))}),
                         TDatabaseErrorKind::dekConnectionLost, "08003");  // only a server connection breaks
  return *backend_;
}

void TSQLConnection::StartTransaction() {
  TSQLBackend& b = Backend();
  if (b.InTransaction()) throw EDatabaseError("A transaction is already active");
  b.StartTransaction();
}

void TSQLConnection::Commit() {
  // Called only when a backend exists, so a commit on a closed connection fails below instead of
  // opening one.
  if (backend_) Backend();  // a lost connection says so, not that no transaction is active
  if (!InTransaction()) throw EDatabaseError("No transaction is active");
  backend_->Commit();
}

void TSQLConnection::Rollback() {
  if (backend_) Backend();
  if (!InTransaction()) throw EDatabaseError("No transaction is active");
  backend_->Rollback();
}

bool TSQLConnection::InTransaction() const { return backend_ && backend_->InTransaction(); }

// One text as the backend takes it, and which parameter each placeholder binds. A parameter
// is found by its name alone (the first of that name), so the positions worked out for one
// list hold for every list with the same names in the same order: the command's own list
// written record after record, or a fresh list of the same statement.
struct TSQLConnection::TStatementCache {
  struct Entry {
    String Text;
    // Part of the key along with the text: the same text gives another Sql when its markers are
    // left unread.
    bool Parse = true;
    std::size_t Hash = 0;
    String Sql;
    String FirstLine;
    std::vector<String> Names;  // one per placeholder number
    bool Resolved = false;
    std::vector<String> ListNames;  // the names of the list the positions were found in
    std::vector<int> Positions;     // per placeholder, its parameter's index in that list
  };
  static constexpr std::size_t kSize = 32;
  std::vector<Entry> entries;  // most recently used first

  // Returns the entry for this text and parse flag, moved or inserted at the front. The reference
  // holds only until the next call, which may shift the entries.
  Entry& Find(const TSQLBackend& b, const String& sql, bool parse) {
    // The text run last is the likeliest, and comparing it costs less than hashing.
    if (!entries.empty() && entries.front().Parse == parse && entries.front().Text == sql) return entries.front();
    const std::size_t hash = std::hash<String>{}(sql);
    // Starts at 1 because the front entry was just compared.
    for (std::size_t i = 1; i < entries.size(); ++i) {
      Entry& e = entries[i];
      // The hash rejects most entries cheaply; the text comparison settles equal hashes.
      if (e.Hash != hash || e.Parse != parse || e.Text != sql) continue;
      // Brings the hit to the front and keeps the order of the rest: with i = 2, A B C D becomes C
      // A B D.
      if (i > 0)
        std::rotate(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(i),
                    entries.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      return entries.front();
    }
    Entry e;
    e.Text = sql;
    e.Parse = parse;
    e.Hash = hash;
    e.FirstLine = SQLFirstLine(sql);
    if (parse) {
      // If parsing throws, nothing has been added to the cache yet.
      TParsedSQL parsed = ParseSQLParams(sql, b.Marker(), b.Dialect());
      e.Sql = std::move(parsed.sql);
      // Plain "?" marks carry no number, so "a = :x OR b = :x" needs x listed twice; with numbered
      // placeholders both uses share one entry.
      e.Names = b.Marker() == TParamMarker::pmQuestion ? std::move(parsed.names) : std::move(parsed.uniqueNames);
    } else {
      e.Sql = sql;
    }
    // Makes room by dropping the entry unused for longest, so the cache stays at 32 or fewer.
    if (entries.size() == kSize) entries.pop_back();
    entries.insert(entries.begin(), std::move(e));
    return entries.front();
  }

  static bool PositionsHold(const Entry& e, const TParams& list) {
    // A list with a parameter added, removed, renamed or moved fails here and the positions are
    // found again; changed values do not matter.
    if (!e.Resolved || static_cast<int>(e.ListNames.size()) != list.Count()) return false;
    for (int i = 0; i < list.Count(); ++i)
      if (list.Items(i)->Name() != e.ListNames[static_cast<std::size_t>(i)]) return false;
    return true;
  }

  // Filled in place for each run: its texts and values keep their buffers from run to run.
  // Backends copy what they keep, so the next run may overwrite it.
  TSQLStatement scratch;

  // For "name = :name AND id = :id" with the list (id, name) the positions are 1 and 0, so Values
  // holds name, then id. The result is the shared scratch and is valid until the next call.
  const TSQLStatement& Statement(Entry& e, const TParams* params) {
    TSQLStatement& st = scratch;
    st.Sql = e.Sql;
    st.FirstLine = e.FirstLine;
    // Values of the previous run must go, or they would be sent with a statement that has no
    // placeholders.
    if (e.Names.empty()) {
      st.Values.clear();
      return st;
    }
    static const TParams kNoParams;
    const TParams& list = params ? *params : kNoParams;
    if (!PositionsHold(e, list)) {
      // Cleared before the lookups and set after them, so an exception midway cannot leave
      // half-built positions in use.
      e.Resolved = false;
      std::vector<int> positions;
      positions.reserve(e.Names.size());
      for (const String& name : e.Names) positions.push_back(list.ParamByName(name)->Index());
      e.Positions = std::move(positions);
      e.ListNames.clear();
      for (int i = 0; i < list.Count(); ++i) e.ListNames.push_back(list.Items(i)->Name());
      e.Resolved = true;
    }
    st.Values.resize(e.Positions.size());
    // Only positions are cached; the values are read from the list on each run.
    for (std::size_t k = 0; k < e.Positions.size(); ++k) FillSQLBindValue(*list.Items(e.Positions[k]), st.Values[k]);
    return st;
  }
};

TSQLConnection::TStatementCache& TSQLConnection::Statements() {
  if (!statements_) statements_ = std::make_unique<TStatementCache>();
  return *statements_;
}

std::int64_t TSQLConnection::Run(const String& sql, const TParams* params, bool parse) {
  // Comes first because it may open the connection, and parsing needs the backend's marker and
  // dialect.
  TSQLBackend& b = Backend();
  TStatementCache& cache = Statements();
  return b.Execute(cache.Statement(cache.Find(b, sql, parse), params));
}

std::unique_ptr<TSQLCursor> TSQLConnection::Query(const String& sql, const TParams* params, bool parse) {
  TSQLBackend& b = Backend();
  TStatementCache& cache = Statements();
  return std::make_unique<TSQLCursor>(b.Open(cache.Statement(cache.Find(b, sql, parse), params)));
}

// Builds a list that gives the values to the distinct names in order. A name used twice takes one
// value, so "a = :x OR b = :x AND c = :y" expects two, not three.
std::unique_ptr<TParams> TSQLConnection::PositionalParams(const String& sql, std::initializer_list<TVariant> values) {
  TParsedSQL parsed = ParseSQLParams(sql, TParamMarker::pmQuestion, Backend().Dialect());
  if (parsed.uniqueNames.size() != values.size())
    throw EDatabaseError(Format("The statement has %d parameters but %d values were given: %s",
                                {static_cast<int>(parsed.uniqueNames.size()), static_cast<int>(values.size()),
                                 SQLFirstLine(sql)}));
  auto params = std::make_unique<TParams>();
  auto value = values.begin();
  for (const String& name : parsed.uniqueNames)
    params->CreateParam(TFieldType::ftUnknown, name, TParamType::ptInput)->SetValue(*value++);
  return params;
}

std::int64_t TSQLConnection::ExecuteSQL(const String& sql, const TParams* params) { return Run(sql, params, true); }

std::int64_t TSQLConnection::ExecuteSQL(const String& sql, std::initializer_list<TVariant> values) {
  // The list is held here so that it outlives the run that reads it.
  auto params = PositionalParams(sql, values);
  return Run(sql, params.get(), true);
}

// Skips the cache and the marker parsing, so a ':' in the text reaches the backend untouched.
std::int64_t TSQLConnection::ExecuteDirect(const String& sql) { return Backend().ExecuteDirect(sql); }

std::unique_ptr<TSQLCursor> TSQLConnection::OpenCursor(const String& sql, const TParams* params) {
  return Query(sql, params, true);
}

std::unique_ptr<TSQLCursor> TSQLConnection::OpenCursor(const String& sql, std::initializer_list<TVariant> values) {
  auto params = PositionalParams(sql, values);
  return Query(sql, params.get(), true);
}

std::int64_t TSQLConnection::LastInsertId() { return Backend().LastInsertId(); }

std::vector<String> TSQLConnection::GetTableNames(bool includeViews) { return Backend().GetTableNames(includeViews); }

std::vector<TSQLColumnInfo> TSQLConnection::GetColumns(const String& table) {
  std::vector<TSQLColumnInfo> columns = Backend().GetColumns(table);
  // The backend reports a missing table as an empty list; here it becomes an error.
  if (columns.empty()) throw EDatabaseError(Format("Table \"%s\" not found", {table}));
  return columns;
}

std::vector<String> TSQLConnection::GetPrimaryKey(const String& table) {
  GetColumns(table);  // a missing table is an error, not an empty key
  // backend_ can be used directly because GetColumns has just opened or checked it.
  return backend_->GetPrimaryKey(table);
}

String TSQLConnection::QuoteIdentifier(const String& name) const {
  String out = "\"";
  for (char c : name) {
    out.push_back(c);
    // A quote inside the name is doubled, so a"b becomes "a""b" and cannot end the identifier
    // early.
    if (c == '"') out.push_back('"');
  }
  return out + "\"";
}

}  // namespace ox
