#include "orvex/data/drivers/SQLDataDriverOx.h"

#include <algorithm>

#include "orvex/data/MTDataStructOx.h"
#include "orvex/data/MemTableDataOx.h"
#include "orvex/data/MemTableOx.h"
#include "orvex/data/drivers/DBCommandOx.h"
#include "orvex/data/drivers/DBCursorReaderOx.h"
#include "orvex/data/drivers/DataSetDriverOx.h"
#include "orvex/data/drivers/SQLTextOx.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/Format.h"
#include "orvex/platform/core/TextCompare.h"
#include "orvex/platform/db/DataSet.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/db/SQLConnection.h"
#include "orvex/platform/db/SQLCursor.h"

namespace ox {

namespace {

const char* const kCommandNames[] = {"SelectCommand", "UpdateCommand", "InsertCommand",
                                     "DeleteCommand", "GetrecCommand", "ServiceCommand"};

constexpr const char* kNoSelectDataSet = "SelectCommand.Execute does not get DataSet";
constexpr const char* kSavepoint = "ox_apply_record";

// The name of an order item: what is left without ASC/DESC, brackets or double quotes;
// `direction` takes " ASC", " DESC" or "".
String OrderItemName(String item, String& direction) {
  direction.clear();
  auto trim = [](String& s) {
    const std::size_t b = s.find_first_not_of(" \t\r\n");
    s = b == String::npos ? String() : s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
  };
  trim(item);
  for (const char* dir : {" ASC", " DESC"}) {
    const std::size_t n = std::char_traits<char>::length(dir);
    if (item.size() > n && SameText(std::string_view(item).substr(item.size() - n), dir)) {
      item.resize(item.size() - n);
      trim(item);
      direction = dir;
      break;
    }
  }
  if (item.size() >= 2 && ((item.front() == '[' && item.back() == ']') || (item.front() == '"' && item.back() == '"')))
    item = item.substr(1, item.size() - 2);
  return item;
}

}  // namespace

// ---- TCustomSQLDataDriverOx ----

TCustomSQLDataDriverOx::TCustomSQLDataDriverOx(TComponent* owner) : TDataDriverOx(owner) {
  SetResolveToDataSet(false);
}

TCustomSQLDataDriverOx::~TCustomSQLDataDriverOx() {
  if (provider_) provider_->RemoveFreeNotification(this);
}

TCustomSQLCommandOx& TCustomSQLDataDriverOx::Command(Kind kind) {
  auto& slot = commands_[static_cast<std::size_t>(kind)];
  if (!slot) {
    const bool select = kind == kSelect || kind == kGetrec;
    slot = CreateCommand(kCommandNames[kind],
                         select ? TSQLCommandTypeOx::cthSelectQuery : TSQLCommandTypeOx::cthUpdateQuery);
    slot->SetMacroVars(&macroVars_);
  }
  return *slot;
}

void TCustomSQLDataDriverOx::SetConnectionProvider(TConnectionProviderOx* provider) {
  if (provider == provider_) return;
  if (provider_) provider_->RemoveFreeNotification(this);
  provider_ = provider;
  if (provider_) provider_->FreeNotification(this);
  dynaSQLParams_.ResetSchemaCache();
}

void TCustomSQLDataDriverOx::Notification(TComponent* component, TOperation operation) {
  TDataDriverOx::Notification(component, operation);
  if (operation == TOperation::opRemove && component == provider_) provider_ = nullptr;
}

TServerSpecOperationsOx& TCustomSQLDataDriverOx::ServerSpecOperations() {
  if (provider_) return provider_->ServerSpecOperations();
  TSQLConnection* c = SQLConnection();
  // Asked for every record written: the type is worked out again only for another connection.
  if (rules_ && c == rulesConnection_ && (!c || c->ConnectionString() == rulesConnectionString_)) return *rules_;
  String type = "AnsiServer";
  if (c) {
    const String own = c->ServerType();
    if (!own.empty() && ServerTypeRegisteredOx(own)) type = own;
  }
  rulesConnection_ = c;
  rulesConnectionString_ = c ? c->ConnectionString() : String();
  if (!rules_ || rulesType_ != type) {
    rules_ = CreateServerSpecOperationsOx(type);
    rulesType_ = type;
  }
  return *rules_;
}

void TCustomSQLDataDriverOx::ApplyOrderByText(const String& text) {
  // The consumer's fields are the reader's columns: only those names may go in.
  const TCustomMemTableOx* table = Consumer();
  const TMTDataStructOx* st = table && table->MemTableData() ? table->MemTableData()->DataStruct() : nullptr;
  if (st && st->Count() > 0) {
    // Each name in the field's own spelling, which is the server's: "name" typed for a field
    // Name must not become a name the server folds to another column.
    String spelled;
    for (const String& item : SplitFieldListOx(text)) {
      String direction;
      const int index = st->FieldIndex(OrderItemName(item, direction));
      if (index < 0) throw EDatabaseError(Format(drivermsg::kInvalidOrderText, {item, text}));
      String name = st->DataFields(index)->FieldName();
      if (name.find_first_of("[]") != String::npos) throw EDatabaseError(Format(drivermsg::kInvalidOrderText, {item, text}));
      if (!spelled.empty()) spelled += ", ";
      spelled += "[" + name + "]" + direction;
    }
    macroVars_.ApplyOrderByText(spelled);
    return;
  }
  macroVars_.ApplyOrderByText(text);
}

std::unique_ptr<TDataSet> TCustomSQLDataDriverOx::ExecuteCommand(TCustomSQLCommandOx& command,
                                                                 std::int64_t* rowsAffected) {
  std::unique_ptr<TDataSet> cursor;
  std::int64_t rows = 0;
  PrepareCommand(command);
  bool processed = false;
  if (OnExecuteCommand) OnExecuteCommand(this, &command, cursor, rows, processed);
  if (!processed && provider_) processed = provider_->ExecuteCommand(this, command, cursor, rows);
  if (!processed) {
    cursor = command.Execute();
    rows = command.RowsAffected();
  }
  if (rowsAffected) *rowsAffected = rows;
  if (cursor && !cursor->Active()) cursor.reset();
  return cursor;
}

TDataSet* TCustomSQLDataDriverOx::ProduceDataReader(bool& freeOnEof) {
  if (ProviderDataSet()) return TDataDriverOx::ProduceDataReader(freeOnEof);
  std::unique_ptr<TDataSet> reader = ExecuteCommand(SelectCommand());
  if (!reader) throw EDatabaseError(kNoSelectDataSet);
  freeOnEof = true;
  return reader.release();
}

void TCustomSQLDataDriverOx::BuildDataStruct(TMTDataStructOx* dataStruct) {
  if (OnBuildDataStruct) {
    TDataDriverOx::BuildDataStruct(dataStruct);
    return;
  }
  if (OnProduceDataReader || Reader() || ProviderDataSet()) {
    TDataDriverOx::BuildDataStruct(dataStruct);
  } else {
    // No reader yet: the select runs once and its reader serves the first reads too.
    GetDataReader();
    if (!Reader()) throw EDatabaseError(kNoSelectDataSet);
    BuildStructFromReader(dataStruct);
  }
  // The field the server fills takes local placeholders (-1, -2, ...) until it has.
  TServerRulesContextOx rules;
  rules.SpecParams = &specParams_;
  rules.ServerParamCache = &serverParamCache_;
  const String autoField = rules.ServerParam(serverparam::kAutoIncrementField);
  if (!autoField.empty()) {
    const int i = dataStruct->FieldIndex(autoField);
    if (i >= 0) dataStruct->DataFields(i)->SetAutoIncrement(true);
  }
}

bool TCustomSQLDataDriverOx::ConnectionIsPostponed() const {
  return TDataDriverOx::ConnectionIsPostponed() || (provider_ && provider_->ConnectionIsPostponed());
}

void TCustomSQLDataDriverOx::AddPostponedActivationDataSet(TDataSet* dataSet) {
  // A driver still loading keeps the dataset itself (its provider reference may still change)
  // and asks again in Loaded.
  if (!TDataDriverOx::ConnectionIsPostponed() && provider_ && provider_->ConnectionIsPostponed())
    provider_->AddPostponedActivationDataSet(dataSet);
  else
    TDataDriverOx::AddPostponedActivationDataSet(dataSet);
}

void TCustomSQLDataDriverOx::RefreshReader() {
  TDataDriverOx::RefreshReader();
  dynaSQLParams_.ResetSchemaCache();
}

TParams* TCustomSQLDataDriverOx::ReaderParams() {
  if (ProviderDataSet()) return TDataDriverOx::ReaderParams();
  return SelectCommand().GetParams();
}

void TCustomSQLDataDriverOx::AssignCommandParams(TCustomSQLCommandOx& command, TMemoryRecordOx& record,
                                                 TDataValueVersionOx version) {
  if (TBaseSQLCommandOx* base = command.BaseCommand()) AssignCommandParamsFromRecordOx(*base, record, version);
}

TCustomSQLCommandOx* TCustomSQLDataDriverOx::WriteCommandFor(TMemoryRecordOx& record) {
  const TUpdateStatus status = record.UpdateStatus();
  if (dynaSQLParams_.UsesDynamicSQL(status)) {
    TDynaSQLContextOx ctx;
    ctx.Connection = SQLConnection();
    TServerRulesContextOx rules;
    rules.SpecParams = &specParams_;
    rules.ServerParamCache = &serverParamCache_;
    ctx.AutoIncrementField = rules.ServerParam(serverparam::kAutoIncrementField);
    const String& text = dynaSQLParams_.GenerateSQL(record, ctx);
    if (!text.empty()) {
      TCustomSQLCommandOx& service = ServiceCommand();
      service.SetCommandType(TSQLCommandTypeOx::cthUpdateQuery);
      service.SetCommandText(text);
      return &service;
    }
    // An update of no changed field: there is nothing to write.
    if (status == TUpdateStatus::usModified && dynaSQLParams_.SkipUnchangedFields()) return nullptr;
  }
  switch (status) {
    case TUpdateStatus::usModified: return &UpdateCommand();
    case TUpdateStatus::usInserted: return &InsertCommand();
    case TUpdateStatus::usDeleted: return &DeleteCommand();
    case TUpdateStatus::usUnmodified: break;
  }
  return nullptr;
}

void TCustomSQLDataDriverOx::WriteRecord(TMemTableDataOx* data, TMemoryRecordOx* record) {
  if (provider_ && provider_->UpdateRecord(this, data, record)) return;
  if (ResolveToDataSet()) {
    if (!ProviderDataSet()) throw EInvalidOperation("ResolveToDataSet needs a ProviderDataSet");
    ResolveRecordToDataSetOx(*this, data, record, *ProviderDataSet());
    return;
  }
  TCustomSQLCommandOx* command = WriteCommandFor(*record);
  if (!command) return;
  PrepareCommand(*command);

  TServerSpecOperationsOx& rules = ServerSpecOperations();
  TServerRulesContextOx context;
  context.Connection = SQLConnection();
  context.SpecParams = &specParams_;
  context.ServerParamCache = &serverParamCache_;
  context.Record = record;
  context.Status = record->UpdateStatus();

  // The server's values go into the record as one change its observers hear of.
  const TRecDataValues before = record->Data().ToVector();
  auto publish = [&] {
    std::vector<int> fields;
    std::vector<TVariant> values;
    const TRecDataValues after = record->Data().ToVector();
    for (std::size_t i = 0; i < after.size() && i < before.size(); ++i)
      if (!SameRecordValueOx(after[i], before[i])) {
        fields.push_back(static_cast<int>(i));
        values.push_back(after[i]);
      }
    if (fields.empty()) return;
    std::vector<TVariant> old;
    for (int i : fields) {
      old.push_back(before[static_cast<std::size_t>(i)]);
      record->SetDataValue(i, TDataValueVersionOx::dvvValueOx, before[static_cast<std::size_t>(i)]);
    }
    ReplaceRecordValuesOx(record, TDataValueVersionOx::dvvValueOx, fields, values);
    if (txConnection_) passValues_.push_back({record, fields, std::move(old)});
  };
  if (context.Status == TUpdateStatus::usInserted) {
    // Found missing only after the insert ran, the row would be written while the record stays
    // pending.
    const String field = rules.GetBackInsertField(context);
    if (!field.empty() && record->DataStruct()->FieldIndex(field) < 0)
      throw EDatabaseError(Format("Field '%s' not found", {field}));
  }
  try {
    rules.PrepareUpdate(context);
    AssignCommandParams(*command, *record, TDataValueVersionOx::dvvValueOx);
    std::int64_t rows = 0;
    TBaseSQLCommandOx* base = command->BaseCommand();
    const bool handedOver = static_cast<bool>(OnExecuteCommand) || (provider_ && provider_->OnExecuteCommand);
    if (base && !handedOver)
      rows = rules.ExecuteUpdate(context, *base);
    else
      ExecuteCommand(*command, &rows);
    if (rows == 0 && (context.Status == TUpdateStatus::usModified || context.Status == TUpdateStatus::usDeleted))
      throw EDatabaseError(Format(drivermsg::kRecordNotFound, {command->Name()}));
    GetBackUpdatedValues(data, record, context);
  } catch (...) {
    // A failed write leaves the record as it was.
    for (std::size_t i = 0; i < before.size(); ++i)
      record->SetDataValue(static_cast<int>(i), TDataValueVersionOx::dvvValueOx, before[i]);
    throw;
  }
  publish();
}

void TCustomSQLDataDriverOx::GetBackUpdatedValues(TMemTableDataOx* data, TMemoryRecordOx* record,
                                                  TServerRulesContextOx& context) {
  bool processed = false;
  if (OnGetBackUpdatedValues) OnGetBackUpdatedValues(this, data, record, processed);
  if (!processed && provider_) processed = provider_->GetBackUpdatedValues(this, data, record);
  if (!processed) ServerSpecOperations().GetBackUpdatedValues(context);
}

void TCustomSQLDataDriverOx::DoRefreshRecord(TMemoryRecordOx* record) {
  if (ResolveToDataSet() && ProviderDataSet()) {
    RefreshRecordFromDataSetOx(*this, record, *ProviderDataSet());
    return;
  }
  TCustomSQLCommandOx& command = GetrecCommand();
  // Every parameter takes the record's oldest value: the record as the server last had it.
  AssignCommandParams(command, *record, TDataValueVersionOx::dvvOldestValue);
  std::unique_ptr<TDataSet> rows = ExecuteCommand(command);
  if (!rows || rows->Eof()) throw EDatabaseError("There are no fresh record on server");
  const TMTDataStructOx* st = record->DataStruct();
  std::vector<int> fields;
  std::vector<TVariant> values;
  for (int i = 0; i < st->Count(); ++i)
    if (TField* f = rows->FindField(st->DataFields(i)->FieldName())) {
      fields.push_back(i);
      values.push_back(f->Value());
    }
  ReplaceRecordValuesOx(record, TDataValueVersionOx::dvvValueOx, fields, values);
}

void TCustomSQLDataDriverOx::BeginApplyUpdates(TMemTableDataOx*, int records) {
  txConnection_ = nullptr;
  ownsTransaction_ = useSavepoints_ = savepointSet_ = abortsOnError_ = false;
  passValues_.clear();
  if (ResolveToDataSet()) return;
  TSQLConnection* conn = nullptr;
  try {
    conn = SQLConnection();
  } catch (const EDatabaseError&) {
    conn = nullptr;  // the writes themselves report it, through the update-error actions
  }
  if (!conn) return;
  txConnection_ = conn;
  // One statement alone is atomic already.
  if (!conn->InTransaction() && records > 1) {
    conn->StartTransaction();
    ownsTransaction_ = true;
  }
  // Where a failed statement ends the server's transaction and OnUpdateError may let the pass
  // go on, each record gets a savepoint to go back to (a round trip more per record); without
  // it the first error ends the pass, which then writes nothing at all.
  abortsOnError_ = conn->InTransaction() && ServerSpecOperations().FailedStatementEndsTransaction();
  useSavepoints_ = abortsOnError_ && static_cast<bool>(OnUpdateError);
}

void TCustomSQLDataDriverOx::BeginRecordUpdate() {
  if (!useSavepoints_ || !txConnection_) return;
  txConnection_->ExecuteDirect(savepointSet_ ? String("RELEASE SAVEPOINT ") + kSavepoint + "; SAVEPOINT " + kSavepoint
                                             : String("SAVEPOINT ") + kSavepoint);
  savepointSet_ = true;
}

void TCustomSQLDataDriverOx::EndRecordUpdate(bool succeeded) {
  if (succeeded || !useSavepoints_ || !txConnection_ || !savepointSet_) return;
  // A broken connection has no savepoint left to go back to; the attempt's own error is the
  // one to report, and the next statement says the connection is lost.
  if (!txConnection_->Connected()) return;
  txConnection_->ExecuteDirect(String("ROLLBACK TO SAVEPOINT ") + kSavepoint);
}

void TCustomSQLDataDriverOx::RestorePassValues() {
  // Latest first: a record written twice gets back what it had before the pass.
  for (auto it = passValues_.rbegin(); it != passValues_.rend(); ++it)
    if (it->Record->Attached()) ReplaceRecordValuesOx(it->Record, TDataValueVersionOx::dvvValueOx, it->Fields, it->Values);
  passValues_.clear();
}

void TCustomSQLDataDriverOx::EndApplyUpdates(bool stoppedByError) {
  TSQLConnection* conn = txConnection_;
  const bool owns = ownsTransaction_;
  const bool savepoint = useSavepoints_ && savepointSet_;
  const bool aborted = stoppedByError && abortsOnError_ && !useSavepoints_;
  txConnection_ = nullptr;
  ownsTransaction_ = useSavepoints_ = savepointSet_ = abortsOnError_ = false;
  if (!conn) {
    passValues_.clear();
    return;
  }
  // Whatever raises below leaves every change pending: the values the server gave (new keys)
  // must not stay in records the database does not have.
  try {
    if (!conn->Connected())
      throw EDatabaseError("The changes were not written: the connection to the database was lost",
                           TDatabaseErrorKind::dekConnectionLost, "08006");
    if (aborted) {
      // The server dropped the transaction's work (a COMMIT now would quietly roll back): no
      // change counts as written.
      if (owns && conn->InTransaction()) conn->Rollback();
      throw EDatabaseError("The changes were not written: the transaction was rolled back");
    }
    if (!owns) {
      if (savepoint && conn->InTransaction()) conn->ExecuteDirect(String("RELEASE SAVEPOINT ") + kSavepoint);
      passValues_.clear();
      return;
    }
    try {
      conn->Commit();
    } catch (...) {
      try {
        if (conn->Connected() && conn->InTransaction()) conn->Rollback();
      } catch (...) {
      }
      throw;
    }
  } catch (...) {
    RestorePassValues();
    throw;
  }
  passValues_.clear();
}

// ---- TBaseSQLDataDriverOx ----

void TBaseSQLDataDriverOx::AssignCommandParams(TCustomSQLCommandOx& command, TMemoryRecordOx& record,
                                               TDataValueVersionOx version) {
  TBaseSQLCommandOx* base = command.BaseCommand();
  if (!base) return;
  AssignCommandParamsFromRecordOx(*base, record, version, OnAssignCommandParam);
}

// ---- TDBDataDriverOx ----

TDBDataDriverOx::TDBDataDriverOx(TComponent* owner) : TBaseSQLDataDriverOx(owner) {}

void TDBDataDriverOx::SetCommandTimeout(int seconds) {
  for (TDBCommandOx* c : {&SelectCommand(), &UpdateCommand(), &InsertCommand(), &DeleteCommand(), &GetrecCommand(),
                          &ServiceCommand()})
    c->SetCommandTimeout(seconds);
}

TDBDataDriverOx::~TDBDataDriverOx() {
  CloseReader();  // its cursor may run on the own connection
  if (connection_) connection_->RemoveFreeNotification(this);
}

void TDBDataDriverOx::SetConnection(TSQLConnection* connection) {
  if (connection == connection_) return;
  if (connection_) connection_->RemoveFreeNotification(this);
  connection_ = connection;
  if (connection_) connection_->FreeNotification(this);
  DynaSQLParams().ResetSchemaCache();
}

void TDBDataDriverOx::SetConnectionString(const String& value) {
  if (value == connectionString_) return;
  connectionString_ = value;
  if (own_) {
    CloseReader();
    own_->Close();
    own_->SetConnectionString(value);
  }
  DynaSQLParams().ResetSchemaCache();
}

void TDBDataDriverOx::Notification(TComponent* component, TOperation operation) {
  TBaseSQLDataDriverOx::Notification(component, operation);
  if (operation == TOperation::opRemove && component == connection_) connection_ = nullptr;
}

TSQLConnection* TDBDataDriverOx::SQLConnection() {
  if (ConnectionProvider()) return ConnectionProvider()->SQLConnection();
  TSQLConnection* c = connection_;
  if (!c && !connectionString_.empty()) {
    if (!own_) {
      own_ = std::make_unique<TSQLConnection>();
      own_->SetConnectionString(connectionString_);
    }
    c = own_.get();
  }
  // A lost connection is not opened again behind the program's back: a pass's later writes
  // would land outside the transaction the earlier ones were lost with.
  if (c && !c->Connected() && !c->ConnectionLost()) c->Open();
  return c;
}

std::unique_ptr<TCustomSQLCommandOx> TDBDataDriverOx::CreateCommand(const String& name, TSQLCommandTypeOx type) {
  auto command = std::make_unique<TDBCommandOx>(name, type);
  if (name == "SelectCommand") command->SetForwardOnly(true);
  return command;
}

void TDBDataDriverOx::PrepareCommand(TCustomSQLCommandOx& command) {
  TDBCommandOx* db = DBCommandOx(&command);
  if (!db) return;
  db->SetConnection(SQLConnection());
}

int TDBDataDriverOx::BulkReadData(TMemTableDataOx* data, int count) {
  auto* reader = dynamic_cast<TDBCursorReaderOx*>(Reader());
  if (count >= 0 || !reader || !reader->Active() || !reader->Cursor()) return -1;
  if (reader->Eof()) {
    SetProviderEOF(true);
    return 0;
  }
  if (!reader->AtCursorRow()) return -1;
  TSQLCursor& cursor = *reader->Cursor();
  const TMTDataStructOx* st = data->DataStruct();
  // Columns matched to store fields once for the whole read; texts come in the kind their
  // field keeps.
  const std::size_t fieldCount = static_cast<std::size_t>(st->Count());
  std::vector<TSQLColumnRead> reads;
  std::vector<std::size_t> fields;  // the store field of each read
  for (int i = 0; i < st->Count(); ++i) {
    const int c = cursor.FieldIndex(st->DataFields(i)->FieldName());
    if (c < 0) continue;
    const TVarType kind = st->DataFields(i)->GetVarDataType();
    const bool text = kind == TVarType::varString || kind == TVarType::varUString || kind == TVarType::varOleStr;
    reads.push_back({c, text ? kind : TVarType::varEmpty});
    fields.push_back(static_cast<std::size_t>(i));
  }
  // Every field read, in order (the usual case): the row goes straight into the record's values.
  const bool whole = reads.size() == fieldCount;
  std::vector<TVariant> row(whole ? 0 : reads.size());
  TRecordsListOx* list = data->RecordsList();
  int read = 0;
  do {
    TRecDataValues values(fieldCount);
    if (whole) {
      cursor.ReadValues(reads.data(), reads.size(), values.data());
    } else {
      for (TVariant& v : values) v = TVariant::Null();
      cursor.ReadValues(reads.data(), reads.size(), row.data());
      for (std::size_t k = 0; k < reads.size(); ++k) values[fields[k]] = std::move(row[k]);
    }
    list->FetchValues(std::move(values));
    ++read;
  } while (cursor.Next());
  reader->Next();  // the reader reaches its end too
  SetProviderEOF(true);
  return read;
}

}  // namespace ox
