// The enumerations of the dataset framework: field types (in their classic order, which range
// checks elsewhere rely on), dataset states, link events, field kinds, bookmark flags, fetch
// modes, update statuses and the small option sets. Kept apart from the classes so that the
// record store and drivers can name types without pulling in TDataSet.
#pragma once
#include "orvex/platform/core/Set.h"
#include "orvex/platform/core/Types.h"
#include "orvex/platform/core/Variant.h"

namespace ox {

enum class TFieldType {
  ftUnknown,
  ftString,
  ftSmallint,
  ftInteger,
  ftWord,
  ftBoolean,
  ftFloat,
  ftCurrency,
  ftBCD,
  ftDate,
  ftTime,
  ftDateTime,
  ftBytes,
  ftVarBytes,
  ftAutoInc,
  ftBlob,
  ftMemo,
  ftGraphic,
  ftFmtMemo,
  ftParadoxOle,
  ftDBaseOle,
  ftTypedBinary,
  ftCursor,
  ftFixedChar,
  ftWideString,
  ftLargeint,
  ftADT,
  ftArray,
  ftReference,
  ftDataSet,
  ftOraBlob,
  ftOraClob,
  ftVariant,
  ftInterface,
  ftIDispatch,
  ftGuid,
  ftTimeStamp,
  ftFMTBcd,
  ftFixedWideChar,
  ftWideMemo,
  ftOraTimeStamp,
  ftOraInterval,
  ftLongWord,
  ftShortint,
  ftByte,
  ftExtended,
  ftConnection,
  ftParams,
  ftStream,
  ftTimeStampOffset,
  ftObject,
  ftSingle,
};

constexpr int kFieldTypeCount = static_cast<int>(TFieldType::ftSingle) + 1;

// "Unknown", "String", "Integer", ... (the type name without its prefix).
const char* FieldTypeName(TFieldType type);
// The type whose FieldTypeName equals `name` (ASCII case ignored); false when none does.
bool FieldTypeFromName(const String& name, TFieldType& type);

// Families used by conversions, sorting and display.
bool IsStringFieldType(TFieldType type);   // ftString, ftFixedChar, ftWideString, ftFixedWideChar, ftGuid
bool IsTextBlobFieldType(TFieldType type); // ftMemo, ftFmtMemo, ftWideMemo, ftOraClob
bool IsBlobFieldType(TFieldType type);     // every blob kind, text ones included
bool IsIntegerFieldType(TFieldType type);  // ftSmallint .. ftAutoInc, ftLargeint, ftLongWord, ftShortint, ftByte
bool IsNumericFieldType(TFieldType type);  // integers, floats, currency, BCD, FMTBcd
bool IsDateTimeFieldType(TFieldType type); // ftDate, ftTime, ftDateTime, time stamps

// The variant kind a field of this type stores: varInteger for ftInteger, varUString for
// ftWideString, varBytes for binary blobs, ... ftVariant and the structured kinds give varEmpty
// (store whatever comes).
TVarType FieldTypeVarType(TFieldType type);

enum class TDataSetState {
  dsInactive,
  dsBrowse,
  dsEdit,
  dsInsert,
  dsSetKey,
  dsCalcFields,
  dsFilter,
  dsNewValue,
  dsOldValue,
  dsCurValue,
  dsBlockRead,
  dsInternalCalc,
  dsOpening,
};

// "dsBrowse", ... for messages and test output.
const char* DataSetStateName(TDataSetState state);

enum class TDataEvent {
  deFieldChange,
  deRecordChange,
  deDataSetChange,
  deDataSetScroll,
  deLayoutChange,
  deUpdateRecord,
  deUpdateState,
  deCheckBrowseMode,
  dePropertyChange,
  deFieldListChange,
  deFocusControl,
  deParentScroll,
  deConnectChange,
  deReconcileError,
  deDisabledStateChange,
};

const char* DataEventName(TDataEvent event);

enum class TFieldKind { fkData, fkCalculated, fkLookup, fkInternalCalc, fkAggregate };

enum class TLocateOption { loCaseInsensitive, loPartialKey };
using TLocateOptions = TSet<TLocateOption>;

enum class TBookmarkFlag { bfCurrent, bfBOF, bfEOF, bfInserted };

enum class TGetMode { gmCurrent, gmNext, gmPrior };

enum class TGetResult { grOK, grBOF, grEOF, grError };

enum class TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

enum class TBlobStreamMode { bmRead, bmWrite, bmReadWrite };

enum class TFieldAttribute { faHiddenCol, faReadonly, faRequired, faLink, faUnNamed, faFixed };
using TFieldAttributes = TSet<TFieldAttribute>;

enum class TFilterOption { foCaseInsensitive, foNoPartialCompare };
using TFilterOptions = TSet<TFilterOption>;

enum class TDataAction { daFail, daAbort, daRetry };

enum class TIndexOption { ixPrimary, ixUnique, ixDescending, ixCaseInsensitive, ixExpression, ixNonMaintained };
using TIndexOptions = TSet<TIndexOption>;

}  // namespace ox
