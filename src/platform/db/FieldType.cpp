// Names and families of the framework's enumerations. The tables below follow the order of
// the enumerations in FieldType.h; the static_asserts catch a value added in one place only.
#include "orvex/platform/db/FieldType.h"

#include <cstddef>

#include "orvex/platform/core/TextCompare.h"

namespace ox {

namespace {

constexpr const char* kFieldTypeNames[] = {
    "Unknown",   "String",      "Smallint",  "Integer",      "Word",          "Boolean",
    "Float",     "Currency",    "BCD",       "Date",         "Time",          "DateTime",
    "Bytes",     "VarBytes",    "AutoInc",   "Blob",         "Memo",          "Graphic",
    "FmtMemo",   "ParadoxOle",  "DBaseOle",  "TypedBinary",  "Cursor",        "FixedChar",
    "WideString", "Largeint",   "ADT",       "Array",        "Reference",     "DataSet",
    "OraBlob",   "OraClob",     "Variant",   "Interface",    "IDispatch",     "Guid",
    "TimeStamp", "FMTBcd",      "FixedWideChar", "WideMemo", "OraTimeStamp",  "OraInterval",
    "LongWord",  "Shortint",    "Byte",      "Extended",     "Connection",    "Params",
    "Stream",    "TimeStampOffset", "Object", "Single",
};
static_assert(std::size(kFieldTypeNames) == kFieldTypeCount);

constexpr const char* kStateNames[] = {
    "dsInactive", "dsBrowse",   "dsEdit",     "dsInsert",    "dsSetKey",       "dsCalcFields", "dsFilter",
    "dsNewValue", "dsOldValue", "dsCurValue", "dsBlockRead", "dsInternalCalc", "dsOpening",
};
static_assert(std::size(kStateNames) == static_cast<std::size_t>(TDataSetState::dsOpening) + 1);

constexpr const char* kEventNames[] = {
    "deFieldChange",     "deRecordChange", "deDataSetChange", "deDataSetScroll",   "deLayoutChange",
    "deUpdateRecord",    "deUpdateState",  "deCheckBrowseMode", "dePropertyChange", "deFieldListChange",
    "deFocusControl",    "deParentScroll", "deConnectChange", "deReconcileError",  "deDisabledStateChange",
};
static_assert(std::size(kEventNames) == static_cast<std::size_t>(TDataEvent::deDisabledStateChange) + 1);

}  // namespace

const char* FieldTypeName(TFieldType type) {
  int i = static_cast<int>(type);
  return i >= 0 && i < kFieldTypeCount ? kFieldTypeNames[i] : "Unknown";
}

bool FieldTypeFromName(const String& name, TFieldType& type) {
  for (int i = 0; i < kFieldTypeCount; ++i)
    if (SameText(name, kFieldTypeNames[i])) {
      type = static_cast<TFieldType>(i);
      return true;
    }
  return false;
}

const char* DataSetStateName(TDataSetState state) {
  auto i = static_cast<std::size_t>(state);
  return i < std::size(kStateNames) ? kStateNames[i] : "?";
}

const char* DataEventName(TDataEvent event) {
  auto i = static_cast<std::size_t>(event);
  return i < std::size(kEventNames) ? kEventNames[i] : "?";
}

bool IsStringFieldType(TFieldType t) {
  using enum TFieldType;
  return t == ftString || t == ftFixedChar || t == ftWideString || t == ftFixedWideChar || t == ftGuid;
}

bool IsTextBlobFieldType(TFieldType t) {
  using enum TFieldType;
  return t == ftMemo || t == ftFmtMemo || t == ftWideMemo || t == ftOraClob;
}

bool IsBlobFieldType(TFieldType t) {
  using enum TFieldType;
  return (t >= ftBlob && t <= ftTypedBinary) || t == ftOraBlob || t == ftOraClob || t == ftWideMemo;
}

bool IsIntegerFieldType(TFieldType t) {
  using enum TFieldType;
  return t == ftSmallint || t == ftInteger || t == ftWord || t == ftAutoInc || t == ftLargeint ||
         t == ftLongWord || t == ftShortint || t == ftByte;
}

bool IsNumericFieldType(TFieldType t) {
  using enum TFieldType;
  return IsIntegerFieldType(t) || t == ftFloat || t == ftCurrency || t == ftBCD || t == ftFMTBcd ||
         t == ftExtended || t == ftSingle;
}

bool IsDateTimeFieldType(TFieldType t) {
  using enum TFieldType;
  return t == ftDate || t == ftTime || t == ftDateTime || t == ftTimeStamp || t == ftOraTimeStamp ||
         t == ftTimeStampOffset;
}

TVarType FieldTypeVarType(TFieldType t) {
  using enum TFieldType;
  switch (t) {
    case ftString:
    case ftFixedChar:
    case ftGuid:
    case ftMemo:
    case ftFmtMemo:
    case ftOraClob:
      return TVarType::varString;
    case ftWideString:
    case ftFixedWideChar:
    case ftWideMemo:
      return TVarType::varUString;
    case ftSmallint:
      return TVarType::varSmallint;
    case ftInteger:
    case ftAutoInc:
      return TVarType::varInteger;
    case ftWord:
      return TVarType::varWord;
    case ftLongWord:
      return TVarType::varLongWord;
    case ftShortint:
      return TVarType::varShortInt;
    case ftByte:
      return TVarType::varByte;
    case ftLargeint:
      return TVarType::varInt64;
    case ftBoolean:
      return TVarType::varBoolean;
    case ftFloat:
    case ftExtended:
      return TVarType::varDouble;
    case ftSingle:
      return TVarType::varSingle;
    case ftCurrency:
      return TVarType::varDouble;  // a float field shown as money, not fixed point
    case ftBCD:
      return TVarType::varCurrency;
    case ftFMTBcd:
      return TVarType::varFMTBcd;
    case ftDate:
    case ftTime:
    case ftDateTime:
      return TVarType::varDate;
    case ftTimeStamp:
    case ftOraTimeStamp:
      return TVarType::varSQLTimeStamp;
    case ftTimeStampOffset:
      return TVarType::varSQLTimeStampOffset;
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftGraphic:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
    case ftOraBlob:
      return TVarType::varBytes;
    case ftInterface:
    case ftObject:
      return TVarType::varUnknown;
    case ftIDispatch:
      return TVarType::varDispatch;
    default:
      return TVarType::varEmpty;
  }
}

}  // namespace ox
