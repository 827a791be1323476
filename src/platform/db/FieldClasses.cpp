// The default field class per field type: one factory per type that has a class, built once
// on first use.
#include "orvex/platform/db/FieldClasses.h"

#include <memory>

#include "orvex/platform/db/BlobFields.h"
#include "orvex/platform/db/BooleanField.h"
#include "orvex/platform/db/DateTimeFields.h"
#include "orvex/platform/db/NumericFields.h"
#include "orvex/platform/db/StringFields.h"
#include "orvex/platform/db/VariantFields.h"

namespace ox {

namespace {

// Maps field types to factories and creates fields from that map. Make wraps a class's constructor
// in a factory, BuildMap files the factories under the numeric value of their type, and
// DefaultFieldClasses keeps the one shared map. CreateDefaultField looks a type up there, runs the
// factory and then sets the exact type, since several types may share a class.
template <typename T>
TFieldFactory Make() {
  return [](TComponent* owner) -> TField* { return new T(owner); };
}

TFieldClassMap BuildMap() {
  using enum TFieldType;
  TFieldClassMap m;
  // Types not listed below keep an empty factory, which CreateDefaultField answers with nullptr.
  auto set = [&](TFieldType t, TFieldFactory f) { m[static_cast<std::size_t>(t)] = std::move(f); };
  set(ftString, Make<TStringField>());
  set(ftFixedChar, Make<TStringField>());
  set(ftWideString, Make<TWideStringField>());
  set(ftFixedWideChar, Make<TWideStringField>());
  set(ftGuid, Make<TGuidField>());
  set(ftSmallint, Make<TSmallintField>());
  set(ftShortint, Make<TShortintField>());
  set(ftByte, Make<TByteField>());
  set(ftInteger, Make<TIntegerField>());
  set(ftWord, Make<TWordField>());
  set(ftLongWord, Make<TLongWordField>());
  set(ftAutoInc, Make<TAutoIncField>());
  set(ftLargeint, Make<TLargeintField>());
  set(ftBoolean, Make<TBooleanField>());
  set(ftFloat, Make<TFloatField>());
  set(ftCurrency, Make<TCurrencyField>());
  set(ftExtended, Make<TExtendedField>());
  set(ftSingle, Make<TSingleField>());
  set(ftBCD, Make<TBCDField>());
  set(ftFMTBcd, Make<TFMTBCDField>());
  set(ftDate, Make<TDateField>());
  set(ftTime, Make<TTimeField>());
  set(ftDateTime, Make<TDateTimeField>());
  set(ftTimeStamp, Make<TSQLTimeStampField>());
  set(ftOraTimeStamp, Make<TSQLTimeStampField>());
  set(ftTimeStampOffset, Make<TSQLTimeStampOffsetField>());
  set(ftBytes, Make<TBytesField>());
  set(ftVarBytes, Make<TVarBytesField>());
  set(ftBlob, Make<TBlobField>());
  set(ftGraphic, Make<TGraphicField>());
  set(ftParadoxOle, Make<TBlobField>());
  set(ftDBaseOle, Make<TBlobField>());
  set(ftTypedBinary, Make<TBlobField>());
  set(ftOraBlob, Make<TBlobField>());
  set(ftMemo, Make<TMemoField>());
  set(ftFmtMemo, Make<TMemoField>());
  set(ftOraClob, Make<TMemoField>());
  set(ftWideMemo, Make<TWideMemoField>());
  set(ftVariant, Make<TVariantField>());
  set(ftInterface, Make<TInterfaceField>());
  set(ftIDispatch, Make<TIDispatchField>());
  return m;
}

}  // namespace

// The reference is to the shared map itself, so an entry replaced by a caller applies to later
// CreateDefaultField calls. The map is built on the first call.
TFieldClassMap& DefaultFieldClasses() {
  static TFieldClassMap map = BuildMap();
  return map;
}

TField* CreateDefaultField(TFieldType type, TComponent* owner) {
  int i = static_cast<int>(type);
  // The range is tested before the value is used as an index; a type outside it gives nullptr, not
  // an exception.
  if (i < 0 || i >= kFieldTypeCount) return nullptr;
  const TFieldFactory& factory = DefaultFieldClasses()[static_cast<std::size_t>(i)];
  if (!factory) return nullptr;
  // SetDataType can raise, and the unique_ptr then deletes the new field, whose destructor also
  // takes it out of a dataset it joined through its owner.
  std::unique_ptr<TField> field(factory(owner));
  // A shared class starts with one fixed type: for ftOraTimeStamp the new TSQLTimeStampField
  // begins as ftTimeStamp and is switched here. When the type already matches, the call returns at
  // once.
  field->SetDataType(type);
  return field.release();
}

}  // namespace ox
