#include "orvex/data/drivers/SQLCommandOx.h"

#include "orvex/data/MTDataStructOx.h"
#include "orvex/data/drivers/MacroVarsOx.h"
#include "orvex/platform/core/TextCompare.h"
#include "orvex/platform/db/DataSet.h"

namespace ox {

// ---- TCustomSQLCommandOx ----

TCustomSQLCommandOx::TCustomSQLCommandOx(String name, TSQLCommandTypeOx defaultType)
    : name_(std::move(name)), defaultType_(defaultType), commandType_(defaultType) {}

TCustomSQLCommandOx::~TCustomSQLCommandOx() = default;

void TCustomSQLCommandOx::SetCommandText(const String& value) {
  if (value == commandText_) return;
  commandText_ = value;
  CommandTextChanged();
}

String TCustomSQLCommandOx::FinalCommandText() const {
  return macroVars_ ? macroVars_->FinalText(commandText_) : commandText_;
}

const String& TCustomSQLCommandOx::FinalCommandTextRef() const {
  if (macroVars_ && macroVars_->ChangesText(commandText_)) finalText_ = macroVars_->FinalText(commandText_);
  else finalText_.assign(commandText_);
  return finalText_;
}

void TCustomSQLCommandOx::Assign(const TPersistent& source) {
  if (auto* c = dynamic_cast<const TCustomSQLCommandOx*>(&source)) {
    commandType_ = c->commandType_;
    SetCommandText(c->commandText_);
    return;
  }
  TPersistent::Assign(source);
}

// ---- TBaseSQLCommandOx ----

TBaseSQLCommandOx::TBaseSQLCommandOx(String name, TSQLCommandTypeOx defaultType)
    : TCustomSQLCommandOx(std::move(name), defaultType), params_(this) {}

void TBaseSQLCommandOx::SetParamCheck(bool value) {
  if (value == paramCheck_) return;
  paramCheck_ = value;
  if (paramCheck_) RefreshParams();
}

void TBaseSQLCommandOx::CommandTextChanged() {
  if (paramCheck_) RefreshParams();
}

void TBaseSQLCommandOx::RefreshParams() {
  // Parameters are taken from the text as written: macro values are statement text and bring
  // no parameters of their own.
  TParams fresh;
  fresh.ParseSQL(CommandText(), true);
  fresh.AssignValues(params_);
  params_.Assign(fresh);
}

void TBaseSQLCommandOx::Assign(const TPersistent& source) {
  TCustomSQLCommandOx::Assign(source);
  if (auto* c = dynamic_cast<const TBaseSQLCommandOx*>(&source)) {
    paramCheck_ = c->paramCheck_;
    params_.Assign(c->params_);
  }
}

// ---- filling parameters ----

void AssignCommandParamsFromRecordOx(TBaseSQLCommandOx& command, TMemoryRecordOx& record,
                                     TDataValueVersionOx version, const TAssignParamEventOx& hook) {
  const TMTDataStructOx* st = record.DataStruct();
  TParams& params = command.Params();
  auto& m = command.paramMap_;
  bool holds = m.Struct == st && m.StructCount == st->Count() && m.NextFieldId == st->NextFieldId() &&
               static_cast<int>(m.Params.size()) == params.Count();
  for (int i = 0; holds && i < params.Count(); ++i)
    holds = m.Params[static_cast<std::size_t>(i)] == params.Items(i) &&
            m.Names[static_cast<std::size_t>(i)] == params.Items(i)->Name();
  if (!holds) {
    m = {};
    m.Struct = st;
    m.StructCount = st->Count();
    m.NextFieldId = st->NextFieldId();
    for (int i = 0; i < params.Count(); ++i) {
      const String& name = params.Items(i)->Name();
      int field = st->FieldIndex(name);
      bool oldest = false;
      if (field < 0 && name.size() > 4 && SameText(std::string_view(name).substr(0, 4), "OLD_")) {
        field = st->FieldIndex(name.substr(4));
        oldest = field >= 0;
      }
      m.Params.push_back(params.Items(i));
      m.Names.push_back(name);
      m.Fields.push_back(field);
      m.Oldest.push_back(oldest);
    }
  }
  for (int i = 0; i < params.Count(); ++i) {
    TParam* param = params.Items(i);
    bool processed = false;
    if (command.OnAssignParam) command.OnAssignParam(&command, &record, param, version, processed);
    if (!processed && hook) hook(&command, &record, param, version, processed);
    if (processed) continue;
    const int field = m.Fields[static_cast<std::size_t>(i)];
    if (field < 0) continue;
    const TDataValueVersionOx taken = m.Oldest[static_cast<std::size_t>(i)] ? TDataValueVersionOx::dvvOldestValue : version;
    if (command.ParamCheck()) param->SetDataType(st->DataFields(field)->DataType());
    param->SetValue(record.GetDataValue(field, taken));
  }
}

}  // namespace ox
