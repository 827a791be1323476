// The commands of the SQL drivers: TCustomSQLCommandOx (a text and what kind of command it is),
// TBaseSQLCommandOx (with parameters that follow the text, filled from a record's values), and
// the filling of those parameters from a TMemoryRecordOx. TDBCommandOx (DBCommandOx.h) runs them
// on our access layer.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "orvex/data/MemoryRecordOx.h"
#include "orvex/platform/core/Component.h"
#include "orvex/platform/db/DataSet.h"
#include "orvex/platform/db/Params.h"

namespace ox {

class TMacroVarsOx;
class TBaseSQLCommandOx;

enum class TSQLCommandTypeOx { cthSelectQuery, cthUpdateQuery, cthTable, cthStoredProc };

class TCustomSQLCommandOx : public TPersistent {
 public:
  OX_CLASS_NAME(TCustomSQLCommandOx)
  // `name` ("SelectCommand", "UpdateCommand" ...) appears in messages. `defaultType` is the
  // type the command starts with and returns to on Reset.
  TCustomSQLCommandOx(String name, TSQLCommandTypeOx defaultType);
  ~TCustomSQLCommandOx() override;

  const String& Name() const { return name_; }
  const String& CommandText() const { return commandText_; }
  void SetCommandText(const String& value);
  TSQLCommandTypeOx CommandType() const { return commandType_; }
  void SetCommandType(TSQLCommandTypeOx value) { commandType_ = value; }
  TSQLCommandTypeOx DefaultCommandType() const { return defaultType_; }

  // The macros the final text is formed with (the driver's); none gives the text as written.
  TMacroVarsOx* MacroVars() const { return macroVars_; }
  void SetMacroVars(TMacroVarsOx* value) { macroVars_ = value; }
  String FinalCommandText() const;
  // The same, kept in the command until the next call (a text written record after record).
  const String& FinalCommandTextRef() const;

  // Runs the command. A select or table command returns its open reader, which the caller
  // owns; other kinds return nullptr and leave the rows they changed in RowsAffected.
  virtual std::unique_ptr<TDataSet> Execute() = 0;
  std::int64_t RowsAffected() const { return rowsAffected_; }

  // The command's parameters, when it has any.
  virtual TParams* GetParams() { return nullptr; }
  // This command when it is a TBaseSQLCommandOx (asked for every record written), else nullptr.
  virtual TBaseSQLCommandOx* BaseCommand() { return nullptr; }

  void Assign(const TPersistent& source) override;

 protected:
  virtual void CommandTextChanged() {}
  void SetRowsAffected(std::int64_t value) { rowsAffected_ = value; }

 private:
  String name_;
  String commandText_;
  TSQLCommandTypeOx defaultType_;
  TSQLCommandTypeOx commandType_;
  TMacroVarsOx* macroVars_ = nullptr;
  std::int64_t rowsAffected_ = 0;
  mutable String finalText_;
};

class TBaseSQLCommandOx;

// Takes over filling one parameter: set `processed` to skip the default.
using TAssignParamEventOx = std::function<void(TBaseSQLCommandOx* command, TMemoryRecordOx* record, TParam* param,
                                               TDataValueVersionOx version, bool& processed)>;

class TBaseSQLCommandOx : public TCustomSQLCommandOx {
 public:
  OX_CLASS_NAME(TBaseSQLCommandOx)
  TBaseSQLCommandOx(String name, TSQLCommandTypeOx defaultType);

  // Follow the command text while ParamCheck: changing the text re-reads its ":name" markers
  // and keeps the values of the parameters whose names stay.
  TParams& Params() { return params_; }
  const TParams& Params() const { return params_; }
  TParams* GetParams() override { return &params_; }
  TBaseSQLCommandOx* BaseCommand() override { return this; }
  // True (the default): ":name" markers are parameters, and parameters filled from a record
  // take the field's data type. False: the text is sent as written.
  bool ParamCheck() const { return paramCheck_; }
  void SetParamCheck(bool value);

  TAssignParamEventOx OnAssignParam;

  void Assign(const TPersistent& source) override;

 protected:
  void CommandTextChanged() override;

 private:
  friend void AssignCommandParamsFromRecordOx(TBaseSQLCommandOx&, TMemoryRecordOx&, TDataValueVersionOx,
                                              const TAssignParamEventOx&);
  void RefreshParams();

  TParams params_;
  bool paramCheck_ = true;
  // Which store field (and whether its oldest value) each parameter takes, worked out once for
  // a structure and a parameter list: a pass fills the same parameters for every record.
  struct TParamFieldMap {
    const void* Struct = nullptr;
    int StructCount = -1;
    std::int64_t NextFieldId = -1;
    std::vector<const TParam*> Params;
    std::vector<String> Names;
    std::vector<int> Fields;  // -1: no field
    std::vector<bool> Oldest;
  };
  TParamFieldMap paramMap_;
};

// VarSameValue, answered at once for two values of the same integer, double or text kind: the
// write-back compares a record's values field by field for every record it writes.
inline bool SameRecordValueOx(const TVariant& a, const TVariant& b) {
  const TVarType kind = a.VarType();
  if (kind == b.VarType()) {
    switch (kind) {
      case TVarType::varEmpty:
      case TVarType::varNull: return true;
      case TVarType::varBoolean:
      case TVarType::varShortInt:
      case TVarType::varByte:
      case TVarType::varSmallint:
      case TVarType::varWord:
      case TVarType::varInteger:
      case TVarType::varLongWord:
      case TVarType::varInt64: return a.RawInt() == b.RawInt();
      case TVarType::varDouble:
        if (a.RawDouble() == b.RawDouble()) return true;
        break;  // NaN
      case TVarType::varString:
      case TVarType::varUString:
      case TVarType::varOleStr: return a.TextPtr() == b.TextPtr() || *a.TextPtr() == *b.TextPtr();
      default: break;
    }
  }
  return VarSameValue(a, b);
}

// Fills every parameter of the command from the record (for a command about to write it):
// OnAssignParam, then `hook` (the driver's own event), may take a parameter over; otherwise a
// parameter named like a store field takes that field's value in `version`, and one named
// "OLD_" + field (prefix without case) the field's oldest value; under ParamCheck its data type
// becomes the field's. A field literally named "OLD_X" wins over the prefix rule. Other
// parameters keep their values.
void AssignCommandParamsFromRecordOx(TBaseSQLCommandOx& command, TMemoryRecordOx& record,
                                     TDataValueVersionOx version, const TAssignParamEventOx& hook = {});

}  // namespace ox
