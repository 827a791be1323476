/*
 * Carries one record's insert, update or delete to a database server and brings the values the
 * server assigns back into the record. WriteRecordWithCommandOx drives the steps in a fixed order:
 * a key fetched before an insert, the parameters, the write itself, then a value read back
 * afterwards. The steps share one context, whose ValueStoredBefore and ValuesReturned flags tell
 * later steps what earlier ones have already stored. Server classes mostly supply just a statement
 * and a field name, and an empty one switches that step off. A registry searched by name without
 * regard to case creates the rule objects.
 */
#include "orvex/data/drivers/ServerRulesOx.h"

#include <algorithm>

#include "orvex/data/MTDataStructOx.h"
#include "orvex/data/drivers/DBCommandOx.h"
#include "orvex/data/drivers/SQLTextOx.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/Format.h"
#include "orvex/platform/core/Strings.h"
#include "orvex/platform/db/DataSet.h"
#include "orvex/platform/core/TextCompare.h"
#include "orvex/platform/db/SQLConnection.h"
#include "orvex/platform/db/SQLCursor.h"

namespace ox {

namespace {

// Trims blanks and tabs around the value: " GEN_X " has its first other character at 1 and its
// last at 5, so 5 characters from 1 are kept. A missing name and a blank value both give "", which
// callers treat as not configured.
String LookUpServerParam(const TStrings& list, const char* name) {
  const int i = list.IndexOfName(name);
  if (i < 0) return String();
  String v = list.ValueFromIndex(i);
  const std::size_t b = v.find_first_not_of(" \t");
  if (b == String::npos) return String();
  return v.substr(b, v.find_last_not_of(" \t") - b + 1);
}

}  // namespace

bool TServerParamCacheOx::Holds(const TStrings& list) const {
  // The address alone proves nothing, since the list may have been edited in place or another one
  // built at the same address. The cheap checks come first, and the lines are compared only when
  // they pass.
  if (list_ != &list || static_cast<int>(lines_.size()) != list.Count() || caseSensitive_ != list.CaseSensitive() ||
      separator_ != list.NameValueSeparator())
    return false;
  for (int i = 0; i < list.Count(); ++i)
    if (list.Get(i) != lines_[static_cast<std::size_t>(i)]) return false;
  return true;
}

String TServerParamCacheOx::Get(const TStrings& list, const char* name) {
  if (!Holds(list)) {
    list_ = &list;
    lines_.clear();
    for (int i = 0; i < list.Count(); ++i) lines_.push_back(list.Get(i));
    caseSensitive_ = list.CaseSensitive();
    separator_ = list.NameValueSeparator();
    // The old answers belong to the old lines, so they go together with them.
    values_.clear();
  }
  for (const auto& [asked, value] : values_)
    if (asked == name) return value;
  // An absent parameter is remembered too, as "", so asking again does not search the list again.
  String value = LookUpServerParam(list, name);
  values_.emplace_back(name, value);
  return value;
}

String TServerRulesContextOx::ServerParam(const char* name) const {
  if (!SpecParams) return String();
  if (ServerParamCache) return ServerParamCache->Get(*SpecParams, name);
  return LookUpServerParam(*SpecParams, name);
}

// ---- TServerSpecOperationsOx ----

String TServerSpecOperationsOx::GetBackInsertField(const TServerRulesContextOx& context) const {
  return context.ServerParam(serverparam::kAutoIncrementField);
}

// Needs context.Record to be set. The field is resolved before the statement runs, so an unknown
// name raises without, for example, using up a sequence number. Only the first column of the first
// row is read, and a result without rows raises.
void TServerSpecOperationsOx::FetchSingleValue(TServerRulesContextOx& context, const String& sql,
                                               const String& field) const {
  if (!context.Connection) throw EDatabaseError(Format(drivermsg::kNoConnection, {String(ClassName())}));
  const TMTDataStructOx* st = context.Record->DataStruct();
  const int index = st->FieldIndex(field);
  if (index < 0) throw EDatabaseError(Format("Field '%s' not found", {field}));
  std::unique_ptr<TSQLCursor> cursor = context.Connection->OpenCursor(sql);
  if (!cursor->Next() || cursor->FieldCount() < 1)
    throw EDatabaseError(Format("The server gave no value for field '%s'", {field}));
  context.Record->SetDataValue(index, TDataValueVersionOx::dvvValueOx, cursor->Value(0));
}

// The cursor must already stand on a row. Columns the store does not know are passed over, and
// ValuesReturned is set even if none matched, so GetBackUpdatedValues then runs no statement of
// its own.
void TServerSpecOperationsOx::StoreReturnedRow(TServerRulesContextOx& context, TSQLCursor& cursor) const {
  const TMTDataStructOx* st = context.Record->DataStruct();
  for (int c = 0; c < cursor.FieldCount(); ++c) {
    const int index = st->FieldIndex(cursor.FieldName(c));
    if (index >= 0) context.Record->SetDataValue(index, TDataValueVersionOx::dvvValueOx, cursor.Value(c));
  }
  context.ValuesReturned = true;
}

bool TServerSpecOperationsOx::HasReturning(const String& text) const {
  // returningKnown_ keeps the very first text from being compared with a returningText_ that was
  // never examined.
  if (!returningKnown_ || text != returningText_) {
    returning_ = HasReturningClauseOx(text);
    returningText_ = text;
    returningKnown_ = true;
  }
  return returning_;
}

void TServerSpecOperationsOx::PrepareUpdate(TServerRulesContextOx& context) {
  if (context.Status != TUpdateStatus::usInserted) return;
  const String sql = PrepareInsertSQL(context);
  const String field = PrepareInsertField(context);
  // Checked before the fetch, so a store without the key field simply skips this step, where
  // FetchSingleValue would raise.
  if (sql.empty() || field.empty() || context.Record->DataStruct()->FieldIndex(field) < 0) return;
  FetchSingleValue(context, sql, field);
  context.ValueStoredBefore = true;
}

namespace {

// Runs the command's text (or `text` when given) as a cursor, stores the first row's values and
// returns the rows reached.
std::int64_t RunReturning(TServerRulesContextOx& context, TDBCommandOx& command, const String& text,
                          const std::function<void(TSQLCursor&)>& store) {
  std::unique_ptr<TSQLCursor> cursor = command.OpenCursor(text);
  std::int64_t rows = 0;
  while (cursor->Next()) {
    // Only the first row can fill the single record; the rest are read just to be counted.
    if (rows == 0) store(*cursor);
    ++rows;
  }
  // The larger count wins: 3 rows fetched with 0 reported gives 3, and none fetched with 1
  // reported gives 1.
  return std::max(rows, cursor->RowsAffected());
}

}  // namespace

// Only a database command of the update-query type has its final text examined for a RETURNING
// clause. Any other command runs through its own Execute and reports its own row count.
std::int64_t TServerSpecOperationsOx::ExecuteUpdate(TServerRulesContextOx& context, TBaseSQLCommandOx& command) {
  if (TDBCommandOx* db = DBCommandOx(&command)) {
    if (db->CommandType() == TSQLCommandTypeOx::cthUpdateQuery) {
      const String& text = db->FinalCommandTextRef();
      if (HasReturning(text))
        return RunReturning(context, *db, text, [&](TSQLCursor& c) { StoreReturnedRow(context, c); });
      return db->ExecuteUpdateText(text);
    }
  }
  command.Execute();
  return command.RowsAffected();
}

// Does nothing when the write already returned values. Unlike in PrepareUpdate, a configured field
// the store lacks raises here, after the write has run.
void TServerSpecOperationsOx::GetBackUpdatedValues(TServerRulesContextOx& context) {
  if (context.Status != TUpdateStatus::usInserted || context.ValuesReturned) return;
  const String sql = GetBackInsertSQL(context);
  const String field = GetBackInsertField(context);
  if (sql.empty() || field.empty()) return;
  FetchSingleValue(context, sql, field);
}

// ---- the named servers ----

String TMSSQLSpecOperationsOx::GetBackInsertSQL(const TServerRulesContextOx&) const { return "SELECT @@IDENTITY"; }
String TMSAccessSpecOperationsOx::GetBackInsertSQL(const TServerRulesContextOx&) const { return "SELECT @@IDENTITY"; }
String TInformixSpecOperationsOx::GetBackInsertSQL(const TServerRulesContextOx&) const {
  // The tabid=1 condition limits the result to one row, as the value does not depend on the table.
  return "SELECT DBINFO(\"sqlca.sqlerrd1\") FROM systables WHERE tabid=1";
}

namespace {
// GEN_ID adds the step and returns the result: with the generator at 41, step 1 gives 42 and step
// 0 then reads 42 again without changing it. Without a GENERATOR parameter the text is empty and
// the calling step is skipped.
String GeneratorSQL(const TServerRulesContextOx& context, int step) {
  const String generator = context.ServerParam(serverparam::kGenerator);
  if (generator.empty()) return String();
  return Format("SELECT GEN_ID(%s, %d) FROM RDB$DATABASE", {SQLTableNameOx(generator), step});
}
}  // namespace

String TInterbaseSpecOperationsOx::PrepareInsertSQL(const TServerRulesContextOx& context) const {
  return GeneratorSQL(context, 1);
}
String TInterbaseSpecOperationsOx::PrepareInsertField(const TServerRulesContextOx& context) const {
  return context.ServerParam(serverparam::kGeneratorField);
}
String TInterbaseSpecOperationsOx::GetBackInsertSQL(const TServerRulesContextOx& context) const {
  return GeneratorSQL(context, 0);
}
String TInterbaseSpecOperationsOx::GetBackInsertField(const TServerRulesContextOx& context) const {
  return context.ServerParam(serverparam::kGeneratorField);
}
void TInterbaseSpecOperationsOx::GetBackUpdatedValues(TServerRulesContextOx& context) {
  if (context.ValueStoredBefore) return;
  TServerSpecOperationsOx::GetBackUpdatedValues(context);
}

// No get-back statement is overridden, so the key stored before the insert is the only one
// fetched.
String TOracleSpecOperationsOx::PrepareInsertSQL(const TServerRulesContextOx& context) const {
  const String sequence = context.ServerParam(serverparam::kSequence);
  if (sequence.empty()) return String();
  return Format("SELECT %s.nextval FROM dual", {SQLTableNameOx(sequence)});
}
String TOracleSpecOperationsOx::PrepareInsertField(const TServerRulesContextOx& context) const {
  return context.ServerParam(serverparam::kSequenceField);
}

// Repeats the base guards because the value comes from the connection, not from a statement.
// SQLite keeps the last rowid per connection, so context.Connection must be the one that ran the
// insert, with no other insert in between.
void TSQLiteSpecOperationsOx::GetBackUpdatedValues(TServerRulesContextOx& context) {
  if (context.Status != TUpdateStatus::usInserted || context.ValuesReturned) return;
  const String field = GetBackInsertField(context);
  if (field.empty()) return;
  if (!context.Connection) throw EDatabaseError(Format(drivermsg::kNoConnection, {String(ClassName())}));
  const int index = context.Record->DataStruct()->FieldIndex(field);
  if (index < 0) throw EDatabaseError(Format("Field '%s' not found", {field}));
  context.Record->SetDataValue(index, TDataValueVersionOx::dvvValueOx,
                               TVariant(static_cast<long long>(context.Connection->LastInsertId())));
}

std::int64_t TPostgreSQLSpecOperationsOx::ExecuteUpdate(TServerRulesContextOx& context, TBaseSQLCommandOx& command) {
  TDBCommandOx* db = DBCommandOx(&command);
  const String field = GetBackInsertField(context);
  // Whatever cannot take an added clause, or has no field to return, goes the base way.
  if (!db || context.Status != TUpdateStatus::usInserted || field.empty() ||
      db->CommandType() != TSQLCommandTypeOx::cthUpdateQuery)
    return TServerSpecOperationsOx::ExecuteUpdate(context, command);
  String text = db->FinalCommandText();
  if (HasReturning(text)) return TServerSpecOperationsOx::ExecuteUpdate(context, command);
  const int index = context.Record->DataStruct()->FieldIndex(field);
  // Raised before the insert is sent, so a wrong field name writes nothing.
  if (index < 0) throw EDatabaseError(Format("Field '%s' not found", {field}));
  // A trailing ';' would end the statement before the clause; a trailing "--" comment ends at
  // the line break that comes first.
  while (!text.empty() && (text.back() == ';' || text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                           text.back() == '\n'))
    text.pop_back();
  // For example, "insert into t(a) values(1);" loses its semicolon and gains a second line with
  // the clause.
  text += "\nreturning " + SQLIdentifierOx(field);
  // If the insert yields no row, the callback never runs: the record keeps its value and
  // ValuesReturned stays false.
  return RunReturning(context, *db, text, [&](TSQLCursor& c) {
    context.Record->SetDataValue(index, TDataValueVersionOx::dvvValueOx, c.Value(0));
    context.ValuesReturned = true;
  });
}

// ---- registry ----

namespace {

struct RegistryEntry {
  String Name;
  TServerSpecOperationsFactoryOx Factory;
};

template <class T>
TServerSpecOperationsFactoryOx Make() {
  return [] { return std::unique_ptr<TServerSpecOperationsOx>(new T()); };
}

// Built on first use, so a registration made during static initialization elsewhere still finds
// the built-in entries.
std::vector<RegistryEntry>& Registry() {
  static std::vector<RegistryEntry> entries = {
      {"AnsiServer", Make<TServerSpecOperationsOx>()},  {"Oracle", Make<TOracleSpecOperationsOx>()},
      {"MSSQL", Make<TMSSQLSpecOperationsOx>()},         {"Interbase", Make<TInterbaseSpecOperationsOx>()},
      {"Infromix", Make<TInformixSpecOperationsOx>()},   {"DB2", Make<TDB2SpecOperationsOx>()},
      {"Sybase", Make<TSybaseSpecOperationsOx>()},       {"MSAccess", Make<TMSAccessSpecOperationsOx>()},
      {"SQLite", Make<TSQLiteSpecOperationsOx>()},       {"PostgreSQL", Make<TPostgreSQLSpecOperationsOx>()},
  };
  return entries;
}

// The iterator is good only until the registry next grows or shrinks, so callers use it at once.
std::vector<RegistryEntry>::iterator FindEntry(const String& name) {
  auto& r = Registry();
  return std::find_if(r.begin(), r.end(), [&](const RegistryEntry& e) { return SameText(e.Name, name); });
}

}  // namespace

void RegisterServerSpecOperationsOx(const String& name, TServerSpecOperationsFactoryOx factory) {
  // "sqlite" collides with "SQLite" here. To replace a built-in type, unregister it first.
  if (FindEntry(name) != Registry().end()) throw EInvalidOperation(Format(drivermsg::kServerTypeRegistered, {name}));
  if (name.empty() || !factory) throw EInvalidArgument("A server type needs a name and a factory");
  Registry().push_back({name, std::move(factory)});
}

void UnregisterServerSpecOperationsOx(const String& name) {
  auto it = FindEntry(name);
  if (it == Registry().end()) throw EInvalidOperation(Format(drivermsg::kServerTypeNotFound, {name}));
  Registry().erase(it);
}

bool ServerTypeRegisteredOx(const String& name) { return FindEntry(name) != Registry().end(); }

std::unique_ptr<TServerSpecOperationsOx> CreateServerSpecOperationsOx(const String& name) {
  auto it = FindEntry(name);
  if (it == Registry().end()) throw EInvalidOperation(Format(drivermsg::kServerTypeNotFound, {name}));
  // The factory is callable because registration refuses an empty one; the caller owns the new
  // object.
  return it->Factory();
}

std::vector<String> RegisteredServerTypesOx() {
  std::vector<String> out;
  for (const RegistryEntry& e : Registry()) out.push_back(e.Name);
  return out;
}

// ---- writing one record ----

std::int64_t WriteRecordWithCommandOx(TServerSpecOperationsOx& rules, TBaseSQLCommandOx& command,
                                      TServerRulesContextOx& context, const TAssignParamEventOx& hook) {
  // Neither context flag is cleared here, so a context reused for another record needs both reset
  // first, or its get-back step may be skipped.
  if (!context.Record) throw EInvalidArgument("WriteRecordWithCommandOx needs a record");
  rules.PrepareUpdate(context);
  // Must follow PrepareUpdate: a key fetched there sits in the record's current values and reaches
  // the insert only through these parameters.
  AssignCommandParamsFromRecordOx(command, *context.Record, TDataValueVersionOx::dvvValueOx, hook);
  const std::int64_t rows = rules.ExecuteUpdate(context, command);
  // An insert reaching 0 rows is not an error here; the count goes back to the caller.
  if (rows == 0 && (context.Status == TUpdateStatus::usModified || context.Status == TUpdateStatus::usDeleted))
    throw EDatabaseError(Format(drivermsg::kRecordNotFound, {command.Name()}));
  rules.GetBackUpdatedValues(context);
  return rows;
}

}  // namespace ox
