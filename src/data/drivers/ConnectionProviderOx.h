// Connection providers let many SQL drivers share one connection and one set of server rules.
// TConnectionProviderOx holds the server type and the events that take a step over for every
// driver using it; TDBConnectionProviderOx adds the connection of our access layer: an external
// TSQLConnection, or an inline one made from a connection string.
#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>

#include "orvex/data/DataDriverOx.h"
#include "orvex/data/drivers/ServerRulesOx.h"
#include "orvex/platform/core/Component.h"
#include "orvex/platform/db/Params.h"

namespace ox {

class TConnectionProviderOx;
class TCustomMemTableOx;
class TCustomSQLCommandOx;
class TCustomSQLDataDriverOx;
class TDataSet;
class TMemTableDataOx;
class TMemoryRecordOx;
class TSQLConnection;

// Each event may take its step over for every driver on the provider: set `processed`.
using TProviderExecuteCommandEventOx =
    std::function<void(TConnectionProviderOx* provider, TCustomSQLDataDriverOx* driver, TCustomSQLCommandOx* command,
                       std::unique_ptr<TDataSet>& cursor, std::int64_t& rowsAffected, bool& processed)>;
using TProviderRecordEventOx = std::function<void(TConnectionProviderOx* provider, TCustomSQLDataDriverOx* driver,
                                                  TMemTableDataOx* data, TMemoryRecordOx* record, bool& processed)>;
using TProviderGetServerSpecOperationsEventOx =
    std::function<void(TConnectionProviderOx* provider, TServerSpecOperationsOx*& operations, bool& processed)>;

class TConnectionProviderOx : public TComponent {
 public:
  OX_CLASS_NAME(TConnectionProviderOx)
  explicit TConnectionProviderOx(TComponent* owner = nullptr);
  ~TConnectionProviderOx() override;

  // The name of a registered set of server rules; "" (the default) takes the connection's own
  // kind ("SQLite", "PostgreSQL") when it is registered, else "AnsiServer". Setting a name that
  // is not registered raises EInvalidOperation "Server type w ith name "X" does not exist." and
  // keeps the old one.
  const String& ServerType() const { return serverType_; }
  void SetServerType(const String& value);
  // The type whose rules apply now.
  String EffectiveServerType() const;

  // OnGetServerSpecOperations (the instance it gives stays the handler's), else the rules of
  // EffectiveServerType, made once per type.
  TServerSpecOperationsOx& ServerSpecOperations();

  // The connection statements run on; nullptr when the provider has none.
  virtual TSQLConnection* SQLConnection() { return nullptr; }

  // Run on the provider's connection. ExecuteSQL returns the rows changed;
  // GetDataReaderForSQL returns an open reader the caller owns.
  virtual std::int64_t ExecuteSQL(const String& sql, const TParams* params = nullptr);
  std::int64_t ExecuteSQL(const String& sql, std::initializer_list<TVariant> values);
  virtual std::unique_ptr<TDataSet> GetDataReaderForSQL(const String& sql, const TParams* params = nullptr);
  // The statement's rows copied into the table (structure and records, as LoadFromDataSet).
  virtual void FillMemTableForSQL(TCustomMemTableOx* memTable, const String& sql, const TParams* params = nullptr);

  // The steps a driver hands to its provider first; each returns whether the provider took the
  // step over. ExecuteCommand: OnExecuteCommand, else the provider's default (the DB provider
  // runs a TDBCommandOx on its connection). UpdateRecord and GetBackUpdatedValues: their events
  // only.
  virtual bool ExecuteCommand(TCustomSQLDataDriverOx* driver, TCustomSQLCommandOx& command,
                              std::unique_ptr<TDataSet>& cursor, std::int64_t& rowsAffected);
  bool UpdateRecord(TCustomSQLDataDriverOx* driver, TMemTableDataOx* data, TMemoryRecordOx* record);
  bool GetBackUpdatedValues(TCustomSQLDataDriverOx* driver, TMemTableDataOx* data, TMemoryRecordOx* record);

  // The connection is not ready while the provider is being loaded from a stream: a dataset
  // asked to open over it waits in AddPostponedActivationDataSet and opens when the provider
  // has been loaded (at once when it is not postponed).
  virtual bool ConnectionIsPostponed() const;
  void AddPostponedActivationDataSet(TDataSet* dataSet);

  TProviderExecuteCommandEventOx OnExecuteCommand;
  TProviderRecordEventOx OnUpdateRecord;
  TProviderRecordEventOx OnGetBackUpdatedValues;
  TProviderGetServerSpecOperationsEventOx OnGetServerSpecOperations;

 protected:
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;
  // The connection's kind when the provider knows it, else "".
  virtual String ConnectionServerType() const { return String(); }
  TSQLConnection& CheckSQLConnection();

 private:
  String serverType_;
  String rulesType_;  // the type `rules_` was made for
  std::unique_ptr<TServerSpecOperationsOx> rules_;
  TPostponedActivationsOx postponed_{this};
};

class TDBConnectionProviderOx;

// The provider's own connection, made from a connection string.
class TDBInlineConnectionOx : public TPersistent {
 public:
  OX_CLASS_NAME(TDBInlineConnectionOx)
  explicit TDBInlineConnectionOx(TDBConnectionProviderOx* provider);
  ~TDBInlineConnectionOx() override;

  // As TSQLConnection takes it; "%PROJECT_PATH%" is replaced by the provider's Path when the
  // connection opens. Changing it closes an open connection.
  const String& ConnectionString() const { return connectionString_; }
  void SetConnectionString(const String& value);
  bool Connected() const;
  void SetConnected(bool value);
  // Whether the provider uses this connection at design time (false by default) and at run
  // time (true by default) rather than its external Connection.
  bool UseAtDesignTime() const { return useAtDesignTime_; }
  void SetUseAtDesignTime(bool value) { useAtDesignTime_ = value; }
  bool UseAtRunTime() const { return useAtRunTime_; }
  void SetUseAtRunTime(bool value) { useAtRunTime_ = value; }

  // The connection object itself, created on first use.
  TSQLConnection& Connection();

  void Assign(const TPersistent& source) override;

 private:
  TDBConnectionProviderOx* provider_;
  String connectionString_;
  bool useAtDesignTime_ = false;
  bool useAtRunTime_ = true;
  std::unique_ptr<TSQLConnection> connection_;
};

class TDBConnectionProviderOx : public TConnectionProviderOx {
 public:
  OX_CLASS_NAME(TDBConnectionProviderOx)
  explicit TDBConnectionProviderOx(TComponent* owner = nullptr);
  ~TDBConnectionProviderOx() override;

  // An external connection, cleared when it is destroyed.
  TSQLConnection* Connection() const { return connection_; }
  void SetConnection(TSQLConnection* value);
  TDBInlineConnectionOx& InlineConnection() { return *inline_; }
  // Replaces "%PROJECT_PATH%" in the inline connection string.
  const String& Path() const { return path_; }
  void SetPath(const String& value) { path_ = value; }

  // The inline connection when it is in use (its string set, UseAtRunTime, or UseAtDesignTime
  // while designing), else Connection; opened when closed. EDatabaseError "X has no
  // connection" when there is neither.
  TSQLConnection* SQLConnection() override;
  // A TDBCommandOx runs on SQLConnection(); other commands are left to the driver.
  bool ExecuteCommand(TCustomSQLDataDriverOx* driver, TCustomSQLCommandOx& command, std::unique_ptr<TDataSet>& cursor,
                      std::int64_t& rowsAffected) override;
  // The inline connection string with "%PROJECT_PATH%" replaced (every occurrence, one pass).
  String FinalConnectionString() const;

  std::function<void(TDBConnectionProviderOx* provider, TSQLConnection* connection)> InlineConnectionBeforeConnect;
  std::function<void(TDBConnectionProviderOx* provider, TSQLConnection* connection)> InlineConnectionAfterConnect;

 protected:
  String ConnectionServerType() const override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TDBInlineConnectionOx;
  bool UsesInline() const;

  TSQLConnection* connection_ = nullptr;
  std::unique_ptr<TDBInlineConnectionOx> inline_;
  String path_;
};

}  // namespace ox
