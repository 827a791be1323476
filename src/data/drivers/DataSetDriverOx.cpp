/*
 * Carries one record's pending change from a memory table into a provider dataset, and one
 * provider record's values back into the memory table. Both directions share the same steps: open
 * the provider if needed, remember its position, locate the record by the oldest key values, then
 * work on the provider's current record. Values read from the provider go through
 * ReplaceRecordValuesOx, which stores them under the version the caller names. The driver class at
 * the end only chooses between these functions and the inherited behaviour.
 */
#include "orvex/data/drivers/DataSetDriverOx.h"

#include <algorithm>

#include "orvex/data/MTDataStructOx.h"
#include "orvex/data/MemTableDataOx.h"
#include "orvex/data/drivers/SQLTextOx.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/Format.h"
#include "orvex/platform/db/DataSet.h"
#include "orvex/platform/db/Field.h"

namespace ox {

namespace {

// Types not listed count as comparable, so a new blob-like type has to be added here or it joins
// the fallback key of ResolveKeyFieldsOx.
bool ComparableKeyType(TFieldType t) {
  switch (t) {
    case TFieldType::ftBlob:
    case TFieldType::ftMemo:
    case TFieldType::ftGraphic:
    case TFieldType::ftFmtMemo:
    case TFieldType::ftParadoxOle:
    case TFieldType::ftDBaseOle:
    case TFieldType::ftTypedBinary:
    case TFieldType::ftCursor:
    case TFieldType::ftDataSet:
    case TFieldType::ftOraBlob:
    case TFieldType::ftOraClob:
    case TFieldType::ftConnection:
    case TFieldType::ftParams:
    case TFieldType::ftStream:
    case TFieldType::ftTimeStampOffset:
    case TFieldType::ftObject: return false;
    default: return true;
  }
}

// {"A", "B"} gives "A;B", the form Locate takes its field list in.
String JoinNames(const std::vector<String>& names) {
  String out;
  for (const String& n : names) {
    if (!out.empty()) out += ';';
    out += n;
  }
  return out;
}

// Keeps the provider's position over a write or refresh and goes back to it when it is still
// valid.
class TPositionKeeper {
 public:
  // The bookmark stays empty when the provider is closed, has no records or gives no bookmarks;
  // the destructor then only enables the controls again.
  explicit TPositionKeeper(TDataSet& ds) : ds_(ds) {
    if (ds_.Active() && !ds_.IsEmpty() && ds_.BookmarkAvailable()) bookmark_ = ds_.GetBookmark();
    ds_.DisableControls();
  }
  // This may run while another exception unwinds, where a second one leaving the destructor would
  // end the program, so errors in going back are dropped. EnableControls stands outside the try so
  // that it pairs with DisableControls in either case.
  ~TPositionKeeper() {
    try {
      if (!bookmark_.IsEmpty() && ds_.Active() && ds_.BookmarkValid(bookmark_)) ds_.GotoBookmark(bookmark_);
    } catch (...) {
    }
    ds_.EnableControls();
  }
  // The record at the kept position goes: there is nothing to go back to.
  void ForgetIfAt() {
    // Has to be called before the delete, while the provider still stands on the record to compare
    // with.
    if (bookmark_.IsEmpty()) return;
    if (ds_.BookmarkAvailable() && ds_.CompareBookmarks(ds_.GetBookmark(), bookmark_) == 0) bookmark_ = TBookmark();
  }

 private:
  TDataSet& ds_;
  TBookmark bookmark_;
};

// Searches by the oldest values because the provider still holds the record as it was before the
// edit: a key changed from 5 to 7 is looked up as 5.
bool LocateByKeys(TDataSet& provider, const std::vector<String>& keys, const TMemoryRecordOx& record) {
  const TMTDataStructOx* st = record.DataStruct();
  std::vector<TVariant> values;
  for (const String& k : keys) {
    const int i = st->FieldIndex(k);
    if (i < 0) throw EDatabaseError(Format(drivermsg::kInvalidFieldName, {k, JoinNames(keys)}));
    values.push_back(record.GetDataValue(i, TDataValueVersionOx::dvvOldestValue));
  }
  // Locate gets a plain value for one key field and an array, in the order of the names, for
  // several.
  const TVariant key = values.size() == 1 ? values[0] : TVariant::FromArray(std::move(values));
  return provider.Locate(JoinNames(keys), key, {});
}

}  // namespace

std::vector<String> ResolveKeyFieldsOx(const TDataSet& provider, const String& keyFields) {
  std::vector<String> keys = SplitFieldListOx(keyFields);
  if (!keys.empty()) return keys;
  for (TField* f : provider.Fields())
    if (f->FieldKind() == TFieldKind::fkData && ComparableKeyType(f->DataType())) keys.push_back(f->FieldName());
  return keys;
}

// `fields` and `values` run in parallel: values[k] belongs to store field fields[k]. When no value
// differs the record is left alone and observers hear nothing.
void ReplaceRecordValuesOx(TMemoryRecordOx* record, TDataValueVersionOx version, const std::vector<int>& fields,
                           const std::vector<TVariant>& values) {
  if (fields.empty()) return;
  bool differs = false;
  for (std::size_t k = 0; k < fields.size() && !differs; ++k)
    differs = !VarSameValue(record->GetDataValue(fields[k], version), values[k]);
  if (!differs) return;
  TRecordsListOx* list = record->RecordsList();
  // A detached record has no list to tell, and one already in an edit must not have that edit
  // posted from here; both take the values directly.
  const bool notify = record->Attached() && list && record->EditState() == TRecordEditStateOx::resBrowseOx;
  if (!notify) {
    for (std::size_t k = 0; k < fields.size(); ++k) record->SetDataValue(fields[k], version, values[k]);
    return;
  }
  // Observers are told before the first value changes, while the record still holds the old ones.
  list->Notify(record, record->Index(), TRecordsListNotification::rlnRecChangingOx);
  record->EditForRefresh();
  try {
    for (std::size_t k = 0; k < fields.size(); ++k) record->SetDataValue(fields[k], version, values[k]);
  } catch (...) {
    // Closes the edit opened by EditForRefresh before the error passes on, so the record does not
    // stay in an edit state.
    record->Post();
    throw;
  }
  record->Post();
}

void ResolveRecordToDataSetOx(TDataDriverOx& driver, TMemTableDataOx*, TMemoryRecordOx* record,
                              TDataSet& provider) {
  const TUpdateStatus status = record->UpdateStatus();
  if (status == TUpdateStatus::usUnmodified) return;
  // Opened before the keeper is built, since the keeper takes a bookmark only from an active
  // dataset.
  if (!provider.Active()) provider.Open();
  const TMTDataStructOx* st = record->DataStruct();
  TPositionKeeper keeper(provider);
  if (status != TUpdateStatus::usInserted) {
    const std::vector<String> keys = ResolveKeyFieldsOx(provider, driver.KeyFields());
    if (keys.empty()) throw EDatabaseError("There are no key fields to find the record in ProviderDataSet by");
    if (!LocateByKeys(provider, keys, *record))
      throw EDatabaseError("The record was not found in ProviderDataSet: it was changed or deleted there");
    if (status == TUpdateStatus::usDeleted) {
      // The order matters: after Delete the provider stands elsewhere and the comparison would be
      // with another record.
      keeper.ForgetIfAt();
      provider.Delete();
      return;
    }
    provider.Edit();
  } else {
    provider.Insert();
  }
  try {
    // Store fields without a provider field of that name are passed over, as are read-only and
    // non-data provider fields.
    for (int i = 0; i < st->Count(); ++i) {
      TField* f = provider.FindField(st->DataFields(i)->FieldName());
      if (f && !f->ReadOnly() && f->FieldKind() == TFieldKind::fkData)
        f->SetValue(record->GetDataValue(i, TDataValueVersionOx::dvvValueOx));
    }
    provider.Post();
  } catch (...) {
    // Whatever failed, the provider is not left half edited.
    if (provider.State() == TDataSetState::dsEdit || provider.State() == TDataSetState::dsInsert) provider.Cancel();
    throw;
  }
  // What the provider assigned (defaults, keys) shows in the table.
  std::vector<int> fields;
  std::vector<TVariant> values;
  // Reads the record just posted, which is why the keeper must outlive this loop: it moves the
  // provider back only on return. Read-only and calculated fields are taken too, although they
  // were not written.
  for (int i = 0; i < st->Count(); ++i)
    if (TField* f = provider.FindField(st->DataFields(i)->FieldName())) {
      fields.push_back(i);
      values.push_back(f->Value());
    }
  ReplaceRecordValuesOx(record, TDataValueVersionOx::dvvValueOx, fields, values);
}

// Unlike the write-back, this does not fall back to all comparable fields: with every value in the
// key, a record changed in the provider, the very case a refresh is for, would not be found.
void RefreshRecordFromDataSetOx(TDataDriverOx& driver, TMemoryRecordOx* record, TDataSet& provider) {
  const std::vector<String> keys = SplitFieldListOx(driver.KeyFields());
  if (keys.empty()) throw EDatabaseError("It is required to set DataDriver.KeyFields to refresh record values");
  if (!provider.Active()) provider.Open();
  TPositionKeeper keeper(provider);
  if (!LocateByKeys(provider, keys, *record)) throw EDatabaseError("Key is not found in ProviderDataSet");
  const TMTDataStructOx* st = record->DataStruct();
  std::vector<int> fields;
  std::vector<TVariant> values;
  for (int i = 0; i < st->Count(); ++i)
    if (TField* f = provider.FindField(st->DataFields(i)->FieldName())) {
      fields.push_back(i);
      values.push_back(f->Value());
    }
  ReplaceRecordValuesOx(record, TDataValueVersionOx::dvvRefreshValue, fields, values);
}

TDataSetDriverOx::TDataSetDriverOx(TComponent* owner) : TDataDriverOx(owner) { SetResolveToDataSet(true); }

void TDataSetDriverOx::WriteRecord(TMemTableDataOx* data, TMemoryRecordOx* record) {
  if (!ResolveToDataSet() || !ProviderDataSet()) {
    TDataDriverOx::WriteRecord(data, record);
    return;
  }
  ResolveRecordToDataSetOx(*this, data, record, *ProviderDataSet());
}

// ResolveToDataSet plays no part here: a provider alone is enough to refresh from.
void TDataSetDriverOx::DoRefreshRecord(TMemoryRecordOx* record) {
  if (!ProviderDataSet()) {
    TDataDriverOx::DoRefreshRecord(record);
    return;
  }
  RefreshRecordFromDataSetOx(*this, record, *ProviderDataSet());
}

}  // namespace ox
