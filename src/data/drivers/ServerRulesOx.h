// Server rules: what differs between database servers when a driver writes a record back, above
// all how the values the server assigns (identity columns, sequences, generators) come back into
// the record. Rule sets are registered by server type name; "SQLite" and "PostgreSQL" run on our
// access layer, the others keep the statements their servers need and run wherever a connection
// to such a server exists.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "orvex/data/MemoryRecordOx.h"
#include "orvex/data/drivers/SQLCommandOx.h"
#include "orvex/platform/core/Object.h"

namespace ox {

class TSQLConnection;
class TStrings;

// Names of the server parameters (SpecParams lines "NAME=value") the rules read.
namespace serverparam {
inline constexpr const char* kAutoIncrementField = "AUTO_INCREMENT_FIELD";
inline constexpr const char* kGenerator = "GENERATOR";
inline constexpr const char* kGeneratorField = "GENERATOR_FIELD";
inline constexpr const char* kSequence = "SEQUENCE";
inline constexpr const char* kSequenceField = "SEQUENCE_FIELD";
}  // namespace serverparam

// Server parameter values already looked up in one list, kept while the list has the same lines
// (and the same case and separator rules): a write-back asks for the same few names for every
// record it writes.
class TServerParamCacheOx {
 public:
  String Get(const TStrings& list, const char* name);

 private:
  bool Holds(const TStrings& list) const;

  const TStrings* list_ = nullptr;
  std::vector<String> lines_;
  bool caseSensitive_ = false;
  char separator_ = '=';
  std::vector<std::pair<String, String>> values_;  // name as asked, value
};

// What the rules work on while one record is written.
struct TServerRulesContextOx {
  TSQLConnection* Connection = nullptr;  // where the rules' own statements run
  const TStrings* SpecParams = nullptr;
  TMemoryRecordOx* Record = nullptr;
  TUpdateStatus Status = TUpdateStatus::usUnmodified;  // the change being written
  // Set by the steps: a value was stored before the insert (a generator's), or the write
  // itself returned values (RETURNING).
  bool ValueStoredBefore = false;
  bool ValuesReturned = false;

  TServerParamCacheOx* ServerParamCache = nullptr;  // when set, ServerParam asks it

  // The value of a server parameter, "" when absent.
  String ServerParam(const char* name) const;
};

class TServerSpecOperationsOx : public TObject {
 public:
  OX_CLASS_NAME(TServerSpecOperationsOx)
  ~TServerSpecOperationsOx() override = default;

  // Before the parameters are filled: for an insert, PrepareInsertSQL (when not empty) is run
  // and its single value stored into PrepareInsertField (when the store has that field).
  virtual void PrepareUpdate(TServerRulesContextOx& context);
  // Runs the record's write command and returns the rows it reached. A command with its own
  // RETURNING clause is read as a cursor and every returned column goes into the store field
  // of the same name.
  virtual std::int64_t ExecuteUpdate(TServerRulesContextOx& context, TBaseSQLCommandOx& command);
  // After the write: for an insert, GetBackInsertSQL (when not empty) is run and its single
  // value stored into GetBackInsertField.
  virtual void GetBackUpdatedValues(TServerRulesContextOx& context);

  // The statements of the steps above; "" when the server needs none.
  virtual String PrepareInsertSQL(const TServerRulesContextOx& context) const { return String(); }
  virtual String PrepareInsertField(const TServerRulesContextOx& context) const { return String(); }
  virtual String GetBackInsertSQL(const TServerRulesContextOx& context) const { return String(); }
  virtual String GetBackInsertField(const TServerRulesContextOx& context) const;

  // Whether a failed statement leaves the server's transaction refusing every later one until
  // it is rolled back (to a savepoint): then a pass that goes on after an error needs a
  // savepoint per record, and one that stops has written nothing.
  virtual bool FailedStatementEndsTransaction() const { return false; }

 protected:
  // Runs `sql` on the context's connection and stores its single value into `field`.
  void FetchSingleValue(TServerRulesContextOx& context, const String& sql, const String& field) const;
  // Copies every column of the cursor's first row into the store field of the same name.
  void StoreReturnedRow(TServerRulesContextOx& context, class TSQLCursor& cursor) const;
  // HasReturningClauseOx of the text, remembered for the last text asked about: a pass writes
  // many records with the same statement.
  bool HasReturning(const String& text) const;

 private:
  mutable String returningText_;
  mutable bool returningKnown_ = false;
  mutable bool returning_ = false;
};

// MSSQL and MSAccess read the identity after the insert ("SELECT @@IDENTITY").
class TMSSQLSpecOperationsOx : public TServerSpecOperationsOx {
 public:
  OX_CLASS_NAME(TMSSQLSpecOperationsOx)
  String GetBackInsertSQL(const TServerRulesContextOx& context) const override;
};
class TMSAccessSpecOperationsOx : public TServerSpecOperationsOx {
 public:
  OX_CLASS_NAME(TMSAccessSpecOperationsOx)
  String GetBackInsertSQL(const TServerRulesContextOx& context) const override;
};
class TInformixSpecOperationsOx : public TServerSpecOperationsOx {
 public:
  OX_CLASS_NAME(TInformixSpecOperationsOx)
  String GetBackInsertSQL(const TServerRulesContextOx& context) const override;
};
// Takes a new key from the GENERATOR before the insert (step 1) into GENERATOR_FIELD. The
// generator's value after the insert (step 0) is read only when none was taken before: at that
// point it may already be another session's.
class TInterbaseSpecOperationsOx : public TServerSpecOperationsOx {
 public:
  OX_CLASS_NAME(TInterbaseSpecOperationsOx)
  String PrepareInsertSQL(const TServerRulesContextOx& context) const override;
  String PrepareInsertField(const TServerRulesContextOx& context) const override;
  String GetBackInsertSQL(const TServerRulesContextOx& context) const override;
  String GetBackInsertField(const TServerRulesContextOx& context) const override;
  void GetBackUpdatedValues(TServerRulesContextOx& context) override;
};
// Takes a new key from the SEQUENCE (nextval: curval would give the last key used, which a
// new row must not reuse) into SEQUENCE_FIELD before the insert.
class TOracleSpecOperationsOx : public TServerSpecOperationsOx {
 public:
  OX_CLASS_NAME(TOracleSpecOperationsOx)
  String PrepareInsertSQL(const TServerRulesContextOx& context) const override;
  String PrepareInsertField(const TServerRulesContextOx& context) const override;
};
class TDB2SpecOperationsOx : public TServerSpecOperationsOx {
 public:
  OX_CLASS_NAME(TDB2SpecOperationsOx)
};
class TSybaseSpecOperationsOx : public TServerSpecOperationsOx {
 public:
  OX_CLASS_NAME(TSybaseSpecOperationsOx)
};

// SQLite: a written RETURNING clause is read back; otherwise, after an insert, the rowid of the
// new row (last_insert_rowid) goes into AUTO_INCREMENT_FIELD. The rowid is exact here: the only
// column SQLite assigns by itself is the INTEGER PRIMARY KEY, which is the rowid, and a trigger's
// own inserts do not change it once the statement has finished.
class TSQLiteSpecOperationsOx : public TServerSpecOperationsOx {
 public:
  OX_CLASS_NAME(TSQLiteSpecOperationsOx)
  void GetBackUpdatedValues(TServerRulesContextOx& context) override;
};

// PostgreSQL: an insert without a RETURNING clause of its own gets "returning <the
// AUTO_INCREMENT_FIELD>" and the value comes back with the write itself, whatever sequences
// triggers touch meanwhile.
class TPostgreSQLSpecOperationsOx : public TServerSpecOperationsOx {
 public:
  OX_CLASS_NAME(TPostgreSQLSpecOperationsOx)
  std::int64_t ExecuteUpdate(TServerRulesContextOx& context, TBaseSQLCommandOx& command) override;
  bool FailedStatementEndsTransaction() const override { return true; }
};

// ---- registry ----
using TServerSpecOperationsFactoryOx = std::function<std::unique_ptr<TServerSpecOperationsOx>()>;

// Names compare without case. Registering a name twice raises EInvalidOperation "Server type w
// ith name: "X" is already registered"; an unknown name raises EInvalidOperation "Server type w
// ith name "X" does not exist.". "AnsiServer", "Oracle", "MSSQL", "Interbase", "Infromix",
// "DB2", "Sybase", "MSAccess", "SQLite" and "PostgreSQL" are registered from the start.
void RegisterServerSpecOperationsOx(const String& name, TServerSpecOperationsFactoryOx factory);
void UnregisterServerSpecOperationsOx(const String& name);
bool ServerTypeRegisteredOx(const String& name);
std::unique_ptr<TServerSpecOperationsOx> CreateServerSpecOperationsOx(const String& name);
std::vector<String> RegisteredServerTypesOx();

// The write of one record through one command with the rules' steps: PrepareUpdate, the
// parameters filled from the record's current values (AssignCommandParamsFromRecordOx with
// `hook`), ExecuteUpdate, then GetBackUpdatedValues. An update or delete that reaches no row
// raises EDatabaseError "The record was not found on the server ...": it was changed or
// deleted by someone else, and reporting success would lose the user's change. Returns the
// rows reached.
std::int64_t WriteRecordWithCommandOx(TServerSpecOperationsOx& rules, TBaseSQLCommandOx& command,
                                      TServerRulesContextOx& context, const TAssignParamEventOx& hook = {});

}  // namespace ox
