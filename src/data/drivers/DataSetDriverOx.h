// TDataSetDriverOx: a data driver over any dataset (ProviderDataSet). It reads the provider's
// records into the memory table and writes the table's changes back into the provider, finding
// the provider's record by key fields. The write-back and the refresh of one record are free
// functions too, so that the SQL drivers can resolve to a dataset in the same way.
#pragma once
#include "orvex/data/DataDriverOx.h"
#include "orvex/platform/core/Types.h"

namespace ox {

class TDataSetDriverOx : public TDataDriverOx {
 public:
  OX_CLASS_NAME(TDataSetDriverOx)
  explicit TDataSetDriverOx(TComponent* owner = nullptr);

 protected:
  // ResolveRecordToDataSetOx with ProviderDataSet; without ResolveToDataSet or a provider
  // there is nowhere to write (EInvalidOperation unless OnUpdateRecord is set).
  void WriteRecord(TMemTableDataOx* data, TMemoryRecordOx* record) override;
  void DoRefreshRecord(TMemoryRecordOx* record) override;
};

// The provider fields that locate a record: `keyFields` (";" or "," separated), else every
// provider field that can be compared (not a blob, memo, graphic, OLE, typed binary, cursor,
// nested dataset, connection, parameters, stream, offset time stamp or object field).
std::vector<String> ResolveKeyFieldsOx(const TDataSet& provider, const String& keyFields);

// Writes the record's pending change into `provider`: a modified or deleted record is located
// by its key fields' oldest values, then edited or deleted; an inserted one is inserted. Every
// store field with a writable provider field of the same name gives its current value; after
// posting, the store record takes every provider field's value back (what the provider
// assigned shows in the table). The provider's position is restored when still valid. A
// record the provider does not have raises EDatabaseError "The record was not found in
// ProviderDataSet ...": it was changed or deleted there, and reporting success would lose the
// change. A provider that refuses the post gets its edit cancelled and the error passes on.
void ResolveRecordToDataSetOx(TDataDriverOx& driver, TMemTableDataOx* data, TMemoryRecordOx* record,
                              TDataSet& provider);

// The provider record with the record's KeyFields values (its oldest values) gives every store
// field its value as the refresh version. EDatabaseError "It is required to set
// DataDriver.KeyFields to refresh record values" without key fields, "Key is not found in
// ProviderDataSet" when the provider lacks the record.
void RefreshRecordFromDataSetOx(TDataDriverOx& driver, TMemoryRecordOx* record, TDataSet& provider);

// Replaces values of an attached record outside the change log (server or provider values),
// telling the list's observers as a change of that record. `values[i]` null-or-set per field:
// only the fields in `fields` change.
void ReplaceRecordValuesOx(TMemoryRecordOx* record, TDataValueVersionOx version, const std::vector<int>& fields,
                           const std::vector<TVariant>& values);

}  // namespace ox
