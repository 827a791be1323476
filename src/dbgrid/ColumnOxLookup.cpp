// Look-up columns written back: the key of the list record chosen (by its shown text, or from the
// drop-down list) goes into the edited record's key fields, one or several. The rest of the value
// logic is ColumnOxValues.cpp.
#include "orvex/dbgrid/ColumnOx.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/db/DataSet.h"
#include "orvex/platform/db/Field.h"

namespace ox {

TColumnLookupDefOx TAxisBarOx::LookupDefinition() const {
  TColumnLookupDefOx def;
  TField* field = Field();
  if (!field || !IsLookup()) return def;
  TDataSet* dataSet = field->DataSet();
  if (field->Lookup()) {
    if (dataSet) def.KeyFields = dataSet->GetFieldList(field->KeyFields());
    def.ListDataSet = field->LookupDataSet();
    def.ListKeyFields = field->LookupKeyFields();
    def.ResultField = field->LookupResultField();
  } else {
    const TColumnLookupParamsOx& p = LookupParams();
    if (dataSet) def.KeyFields = dataSet->GetFieldList(p.KeyFieldNames());
    def.ListDataSet = p.LookupDataSet();
    def.ListKeyFields = p.LookupKeyFieldNames();
    def.ResultField = p.LookupDisplayFieldName();
  }
  return def;
}

void TAxisBarOx::SetLookupKeyValue(const TVariant& key) {
  if (!CanModify()) return WriteValue(String(), key, false);  // raises the usual error
  TColumnLookupDefOx def = LookupDefinition();
  const std::size_t n = def.KeyFields.size();
  // A single key may come as a one-element array; several keys must come as one value each.
  TVariant k = key;
  if (n == 1 && k.IsArray() && k.ArrayCount() == 1) k = k.ArrayItems()[0];
  if (n > 1 && !k.IsNull() && (!k.IsArray() || static_cast<std::size_t>(k.ArrayCount()) != n))
    throw EInvalidOperation("Column '" + DisplayName() + "' needs " + std::to_string(n) +
                            " key values, one for each of its key fields");
  String text = k.IsNull() || k.IsArray() ? String() : k.AsString();
  bool useText = false, handled = false;
  if (OnUpdateData) OnUpdateData(this, text, k, useText, handled);
  if (handled) return;
  TDataSet* dataSet = def.KeyFields.front()->DataSet();
  if (dataSet->State() == TDataSetState::dsBrowse) dataSet->Edit();
  if (n == 1) {
    if (useText)
      def.KeyFields[0]->SetText(text);
    else
      def.KeyFields[0]->SetValue(k);
    return;
  }
  for (std::size_t i = 0; i < n; ++i)
    def.KeyFields[i]->SetValue(k.IsNull() ? TVariant::Null() : k.ArrayItems()[i]);
}

void TAxisBarOx::SetLookupText(const String& text) {
  if (!CanModify()) return WriteValue(text, TVariant(text), true);  // raises the usual error
  TColumnLookupDefOx def = LookupDefinition();
  if (!def.ListDataSet || !def.ListDataSet->Active())
    throw EInvalidOperation("The list of column '" + DisplayName() + "' is not open");
  TVariant key = TVariant::Null();
  if (!text.empty()) {
    key = def.ListDataSet->Lookup(def.ResultField, TVariant(text), def.ListKeyFields);
    if (key.IsNull())
      throw EInvalidOperation("'" + text + "' is not a value of the list");
  }
  SetLookupKeyValue(key);
}

}  // namespace ox
