/*
 * Finds the connection and the server rules that drivers work with, and runs statements over them.
 * Statement calls go through CheckSQLConnection, which asks the virtual SQLConnection; the DB
 * provider answers there with its inline or its external connection, opening it if need be. Steps
 * that have an event try the handler first and fall back only when it leaves `processed` false.
 * Server rules are cached by type name and remade when that name changes. Datasets asked to open
 * while the provider is loading wait in `postponed_` until Loaded.
 */
#include "orvex/data/drivers/ConnectionProviderOx.h"

#include "orvex/data/MemTableOx.h"
#include "orvex/data/drivers/DBCommandOx.h"
#include "orvex/data/drivers/SQLTextOx.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/Format.h"
#include "orvex/platform/db/DataSet.h"
#include "orvex/platform/db/SQLConnection.h"
#include "orvex/platform/db/SQLQuery.h"

namespace ox {

namespace {
constexpr const char* kProjectPath = "%PROJECT_PATH%";
}

// ---- TConnectionProviderOx ----

TConnectionProviderOx::TConnectionProviderOx(TComponent* owner) : TComponent(owner) {}
TConnectionProviderOx::~TConnectionProviderOx() = default;

bool TConnectionProviderOx::ConnectionIsPostponed() const {
  return ComponentState().Contains(TComponentStateItem::csLoading);
}

void TConnectionProviderOx::AddPostponedActivationDataSet(TDataSet* dataSet) {
  if (!dataSet) return;
  if (ConnectionIsPostponed())
    postponed_.Add(dataSet);
  else
    dataSet->Open();
}

void TConnectionProviderOx::Loaded() {
  TComponent::Loaded();
  // Waiting datasets come back through AddPostponedActivationDataSet, which opens them only if
  // csLoading is gone; with the flag still set they would return to the waiting list. The base
  // Loaded has to run first.
  postponed_.ActivateAll([this](TDataSet* ds) { AddPostponedActivationDataSet(ds); });
}

void TConnectionProviderOx::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // A waiting dataset that is being destroyed leaves the list here, so that Loaded does not open a
  // dead object.
  if (operation == TOperation::opRemove) postponed_.Remove(component);
}

void TConnectionProviderOx::SetServerType(const String& value) {
  if (value == serverType_) return;
  // The check comes before the assignment, so a throw changes nothing. An empty name skips it
  // because it stands for no explicit choice.
  if (!value.empty() && !ServerTypeRegisteredOx(value))
    throw EInvalidOperation(Format(drivermsg::kServerTypeNotFound, {value}));
  serverType_ = value;
}

String TConnectionProviderOx::EffectiveServerType() const {
  if (!serverType_.empty()) return serverType_;
  const String own = ConnectionServerType();
  // A connection may report a kind without registered rules. It must not be returned, because
  // ServerSpecOperations creates rules from this name.
  if (!own.empty() && ServerTypeRegisteredOx(own)) return own;
  return "AnsiServer";
}

TServerSpecOperationsOx& TConnectionProviderOx::ServerSpecOperations() {
  if (OnGetServerSpecOperations) {
    TServerSpecOperationsOx* given = nullptr;
    bool processed = false;
    OnGetServerSpecOperations(this, given, processed);
    // A handler must both set `processed` and give an object; with only one of the two, the
    // provider's own rules are used.
    if (processed && given) return *given;
  }
  const String type = EffectiveServerType();
  // The type is worked out afresh on each call, so a changed connection is noticed here. Remaking
  // `rules_` destroys the former object: a reference returned earlier is good only until the type
  // changes.
  if (!rules_ || rulesType_ != type) {
    rules_ = CreateServerSpecOperationsOx(type);
    rulesType_ = type;
  }
  return *rules_;
}

// Turns a missing connection into an exception, so callers can use the reference unchecked. In the
// DB provider this call can also open the connection.
TSQLConnection& TConnectionProviderOx::CheckSQLConnection() {
  TSQLConnection* c = SQLConnection();
  if (!c) throw EDatabaseError(Format(drivermsg::kNoConnection, {Name().empty() ? String(ClassName()) : Name()}));
  return *c;
}

std::int64_t TConnectionProviderOx::ExecuteSQL(const String& sql, const TParams* params) {
  return CheckSQLConnection().ExecuteSQL(sql, params);
}

std::int64_t TConnectionProviderOx::ExecuteSQL(const String& sql, std::initializer_list<TVariant> values) {
  return CheckSQLConnection().ExecuteSQL(sql, values);
}

std::unique_ptr<TDataSet> TConnectionProviderOx::GetDataReaderForSQL(const String& sql, const TParams* params) {
  TSQLConnection& conn = CheckSQLConnection();
  auto query = std::make_unique<TSQLQuery>();
  query->SetConnection(&conn);
  query->SetSQL(sql);
  if (params) {
    TParams& qp = query->Params();
    // Walks the markers found in the statement, not the caller's list: a surplus value passes,
    // while a marker without a value raises before the query opens.
    for (int i = 0; i < qp.Count(); ++i)
      if (!params->FindParam(qp.Items(i)->Name()))
        throw EDatabaseError(Format(drivermsg::kParamNotInCommand, {qp.Items(i)->Name()}));
    qp.AssignValues(*params);
  } else if (query->ParamCount() > 0) {
    // Without a parameter list any marker is an error; the first one is named.
    throw EDatabaseError(Format(drivermsg::kParamNotInCommand, {query->Params().Items(0)->Name()}));
  }
  query->Open();
  return query;
}

bool TConnectionProviderOx::ExecuteCommand(TCustomSQLDataDriverOx* driver, TCustomSQLCommandOx& command,
                                           std::unique_ptr<TDataSet>& cursor, std::int64_t& rowsAffected) {
  // False hands the step back to the caller. `cursor` and `rowsAffected` are references, so what a
  // handler writes there stays even if it leaves `processed` false.
  if (!OnExecuteCommand) return false;
  bool processed = false;
  OnExecuteCommand(this, driver, &command, cursor, rowsAffected, processed);
  return processed;
}

bool TConnectionProviderOx::UpdateRecord(TCustomSQLDataDriverOx* driver, TMemTableDataOx* data, TMemoryRecordOx* record) {
  bool processed = false;
  if (OnUpdateRecord) OnUpdateRecord(this, driver, data, record, processed);
  return processed;
}

bool TConnectionProviderOx::GetBackUpdatedValues(TCustomSQLDataDriverOx* driver, TMemTableDataOx* data,
                                                 TMemoryRecordOx* record) {
  bool processed = false;
  if (OnGetBackUpdatedValues) OnGetBackUpdatedValues(this, driver, data, record, processed);
  return processed;
}

void TConnectionProviderOx::FillMemTableForSQL(TCustomMemTableOx* memTable, const String& sql, const TParams* params) {
  if (!memTable) throw EInvalidArgument("FillMemTableForSQL needs a memory table");
  std::unique_ptr<TDataSet> reader = GetDataReaderForSQL(sql, params);
  // The reader lives until the copy is done and is freed on return, also when loading throws.
  memTable->LoadFromDataSet(reader.get(), -1, false, TLoadMode::lmCopy);
}

// ---- TDBInlineConnectionOx ----

TDBInlineConnectionOx::TDBInlineConnectionOx(TDBConnectionProviderOx* provider) : provider_(provider) {}
TDBInlineConnectionOx::~TDBInlineConnectionOx() = default;

void TDBInlineConnectionOx::SetConnectionString(const String& value) {
  if (value == connectionString_) return;
  connectionString_ = value;
  // Only closes: the object stays, so references obtained from Connection() remain valid. The new
  // string reaches it in SetConnected.
  if (connection_) connection_->Close();
}

bool TDBInlineConnectionOx::Connected() const { return connection_ && connection_->Connected(); }

TSQLConnection& TDBInlineConnectionOx::Connection() {
  if (!connection_) connection_ = std::make_unique<TSQLConnection>();
  return *connection_;
}

void TDBInlineConnectionOx::SetConnected(bool value) {
  // Past this test a false `value` means the connection is open, so Connection() below does not
  // create one just to close it.
  if (value == Connected()) return;
  TSQLConnection& c = Connection();
  if (!value) {
    c.Close();
    return;
  }
  // The string is expanded at each connect, so the present Path counts. It is set ahead of the
  // Before event, whose handler can still adjust the connection; the After event runs only if Open
  // did not throw.
  c.SetConnectionString(provider_->FinalConnectionString());
  if (provider_->InlineConnectionBeforeConnect) provider_->InlineConnectionBeforeConnect(provider_, &c);
  c.Open();
  if (provider_->InlineConnectionAfterConnect) provider_->InlineConnectionAfterConnect(provider_, &c);
}

void TDBInlineConnectionOx::Assign(const TPersistent& source) {
  if (auto* s = dynamic_cast<const TDBInlineConnectionOx*>(&source)) {
    // Goes through the setter so that a different string closes this object's open connection. The
    // source's connection object and provider are not taken over.
    SetConnectionString(s->connectionString_);
    useAtDesignTime_ = s->useAtDesignTime_;
    useAtRunTime_ = s->useAtRunTime_;
    return;
  }
  TPersistent::Assign(source);
}

// ---- TDBConnectionProviderOx ----

TDBConnectionProviderOx::TDBConnectionProviderOx(TComponent* owner)
    : TConnectionProviderOx(owner), inline_(std::make_unique<TDBInlineConnectionOx>(this)) {}

TDBConnectionProviderOx::~TDBConnectionProviderOx() {
  // The external connection is not owned and may outlive the provider, so it must not keep a
  // notification target that is gone.
  if (connection_) connection_->RemoveFreeNotification(this);
}

void TDBConnectionProviderOx::SetConnection(TSQLConnection* value) {
  if (value == connection_) return;
  if (connection_) connection_->RemoveFreeNotification(this);
  connection_ = value;
  if (connection_) connection_->FreeNotification(this);
}

void TDBConnectionProviderOx::Notification(TComponent* component, TOperation operation) {
  TConnectionProviderOx::Notification(component, operation);
  // Clears the pointer to a dying connection; from then on SQLConnection returns nullptr unless
  // the inline one is in use.
  if (operation == TOperation::opRemove && component == connection_) connection_ = nullptr;
}

bool TDBConnectionProviderOx::UsesInline() const {
  if (inline_->ConnectionString().empty()) return false;
  return ComponentState().Contains(TComponentStateItem::csDesigning) ? inline_->UseAtDesignTime()
                                                                       : inline_->UseAtRunTime();
}

String TDBConnectionProviderOx::FinalConnectionString() const {
  const String& cs = inline_->ConnectionString();
  const String token = kProjectPath;
  String out;
  std::size_t from = 0;
  while (true) {
    // The search resumes behind the token in the source string, so a token inside Path is not
    // expanded again. With Path "/srv", "%PROJECT_PATH%/a.db" matches at 0, adds "/srv", moves
    // `from` to 14, and the tail "/a.db" is appended after the loop.
    const std::size_t at = cs.find(token, from);
    if (at == String::npos) break;
    out.append(cs, from, at - from);
    out += path_;
    from = at + token.size();
  }
  out.append(cs, from, String::npos);
  return out;
}

// The result may be closed, since a lost connection is returned as it is. CheckSQLConnection turns
// the null result into an exception.
TSQLConnection* TDBConnectionProviderOx::SQLConnection() {
  if (UsesInline()) {
    TSQLConnection& c = inline_->Connection();
    // A changed Path or string takes effect at the next connect. A lost connection stays
    // lost until the program opens it: statements of a pass must not land outside its
    // transaction.
    if (!c.Connected() && !c.ConnectionLost()) inline_->SetConnected(true);
    return &c;
  }
  if (!connection_) return nullptr;
  if (!connection_->Connected() && !connection_->ConnectionLost()) connection_->Open();
  return connection_;
}

bool TDBConnectionProviderOx::ExecuteCommand(TCustomSQLDataDriverOx* driver, TCustomSQLCommandOx& command,
                                             std::unique_ptr<TDataSet>& cursor, std::int64_t& rowsAffected) {
  if (TConnectionProviderOx::ExecuteCommand(driver, command, cursor, rowsAffected)) return true;
  auto* db = dynamic_cast<TDBCommandOx*>(&command);
  if (!db) return false;
  // The command is pointed at the provider's connection before each run, replacing the one it had.
  // An update leaves `cursor` null and still counts as taken over.
  db->SetConnection(&CheckSQLConnection());
  cursor = db->Execute();
  rowsAffected = db->RowsAffected();
  return true;
}

String TDBConnectionProviderOx::ConnectionServerType() const {
  if (UsesInline()) {
    // The probe is given the string but not opened here, so asking for the server type does not
    // connect the inline connection.
    TSQLConnection probe;
    probe.SetConnectionString(FinalConnectionString());
    return probe.ServerType();
  }
  return connection_ ? connection_->ServerType() : String();
}

}  // namespace ox
