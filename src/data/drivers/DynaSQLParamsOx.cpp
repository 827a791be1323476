/*
 * Builds the parameterised insert, update or delete text for one changed record from the table
 * name, key fields and update fields. GenerateSQL is the cached way in: it resolves the field
 * lists into a plan, describes the record by a short key and calls one of the three generators
 * only when the plan has no text under that key. The generators can also be called directly and
 * resolve the lists themselves. Setters drop whatever cached state depends on them, so a new
 * setting that affects the text must do the same.
 */
#include "orvex/data/drivers/DynaSQLParamsOx.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "orvex/data/MTDataStructOx.h"
#include "orvex/data/drivers/SQLCommandOx.h"
#include "orvex/data/drivers/SQLTextOx.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/Format.h"
#include "orvex/platform/core/TextCompare.h"
#include "orvex/platform/core/Utf8.h"
#include "orvex/platform/db/SQLConnection.h"

namespace ox {

namespace {

// Tested before an item is added, so it is a point to break after and not a maximum line length.
constexpr std::size_t kWrapColumn = 70;

// Ignores case, so a key typed "id" matches a column spelled "ID".
bool Contains(const std::vector<String>& names, const String& name) {
  return std::any_of(names.begin(), names.end(), [&](const String& n) { return SameText(n, name); });
}

}  // namespace

// The break comes before the separator, so a continued line starts with the comma: "   , Price". A
// line of exactly 70 characters still takes one more item; at 71 the next item moves down. An
// empty list gives "  ()".
void AppendDynaSQLListOx(std::vector<String>& lines, const std::vector<String>& items) {
  String line = "  (";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (Utf8Length(line) > kWrapColumn) {
      lines.push_back(line);
      line = "   ";
    }
    if (i > 0) line += ", ";
    line += items[i];
  }
  line += ")";
  lines.push_back(line);
}

// Puts no line break after the last line; no lines give an empty string.
String JoinDynaSQLLinesOx(const std::vector<String>& lines) {
  String out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out.push_back('\n');
    out += lines[i];
  }
  return out;
}

// What GenerateSQL keeps between records: the field positions the lists resolve to in one
// structure and the texts generated so far. The plan holds while the structure is the same
// object with the same fields at those positions (checked by the store's own spelling of
// each name: a field renamed, removed or moved ends the plan).
struct TDynaSQLParamsOx::Plan {
  // Kept only to compare identity; the plan does not own the structure and does not read through
  // this pointer.
  const TMTDataStructOx* Struct = nullptr;
  int FieldCount = -1;
  std::int64_t NextFieldId = -1;
  const TSQLConnection* Connection = nullptr;
  String AutoIncrementField;
  std::vector<int> KeyIndexes;
  std::vector<int> FieldIndexes;
  // Compared exactly, so even a change of case in a field name ends the plan, as the name's
  // spelling goes into the texts.
  std::vector<std::pair<int, String>> Used;  // every position above with the store's name there
  // Keyed by the status and value letters that GenerateSQL puts together.
  std::unordered_map<String, String> Texts;

  // The field count is compared first, so the positions in Used are known to lie within the
  // structure when their names are read.
  bool Holds(const TMTDataStructOx& st, const TDynaSQLContextOx& context) const {
    if (Struct != &st || FieldCount != st.Count() || NextFieldId != st.NextFieldId() ||
        Connection != context.Connection || AutoIncrementField != context.AutoIncrementField)
      return false;
    for (const auto& [index, name] : Used)
      if (st.DataFields(index)->FieldName() != name) return false;
    return true;
  }
};

namespace {
// Under SkipUnchangedFields the number of possible texts doubles with each update field: nine
// fields already allow 512 combinations. The limit keeps a long run of varied edits from growing
// the map without end.
constexpr std::size_t kMaxCachedTexts = 256;
}

// Setting the same name again keeps the listed columns and spares another schema query. A new name
// must drop them, since they describe the old table.
void TDynaSQLParamsOx::SetUpdateTable(const String& value) {
  if (value == updateTable_) return;
  updateTable_ = value;
  ResetSchemaCache();
}

// Only the plan goes: the schema columns depend on the table and not on this list.
void TDynaSQLParamsOx::SetUpdateFields(const String& value) {
  updateFields_ = value;
  plan_.reset();
}

void TDynaSQLParamsOx::SetKeyFields(const String& value) {
  keyFields_ = value;
  plan_.reset();
}

void TDynaSQLParamsOx::SetSkipUnchangedFields(bool value) {
  skipUnchangedFields_ = value;
  plan_.reset();
}

// An empty column list doubles as "not listed yet", so the next GetUpdateFieldList that works from
// the schema asks the connection again.
void TDynaSQLParamsOx::ResetSchemaCache() {
  schemaColumns_.clear();
  plan_.reset();
}

void TDynaSQLParamsOx::SetUpdateFieldListSource(TUpdateFieldListSourceOx value) {
  if (value == fieldListSource_) return;
  fieldListSource_ = value;
  ResetSchemaCache();
}

// An unmodified record gives false whatever the options say, as it has nothing to write.
bool TDynaSQLParamsOx::UsesDynamicSQL(TUpdateStatus status) const {
  switch (status) {
    case TUpdateStatus::usInserted: return options_.Contains(TDynaSQLOptionOx::dsoDynamicSQLInsertOx);
    case TUpdateStatus::usModified: return options_.Contains(TDynaSQLOptionOx::dsoDynamicSQLUpdateOx);
    case TUpdateStatus::usDeleted: return options_.Contains(TDynaSQLOptionOx::dsoDynamicSQLDeleteOx);
    case TUpdateStatus::usUnmodified: return false;
  }
  return false;
}

namespace {

// The listed names in the store's spelling, which is the server's when the structure came from
// a read: a name typed in another case must not become a quoted name the server lacks.
std::vector<String> StoreSpelling(const TMTDataStructOx& dataStruct, const String& list) {
  std::vector<String> names = SplitFieldListOx(list);
  for (String& name : names) {
    // The whole list goes into the message beside the bad name, so the user can tell which setting
    // holds it.
    const int i = dataStruct.FieldIndex(name);
    if (i < 0) throw EDatabaseError(Format(drivermsg::kInvalidFieldName, {name, list}));
    name = dataStruct.DataFields(i)->FieldName();
  }
  return names;
}

}  // namespace

std::vector<String> TDynaSQLParamsOx::KeyFieldList(const TMTDataStructOx& dataStruct) const {
  return StoreSpelling(dataStruct, keyFields_);
}

// The two sources treat keys differently: a key named in UpdateFields stays in the result, while
// the schema listing leaves the key fields out.
std::vector<String> TDynaSQLParamsOx::GetUpdateFieldList(const TMTDataStructOx& dataStruct,
                                                         const TDynaSQLContextOx& context) {
  if (fieldListSource_ == TUpdateFieldListSourceOx::tflsListPropertyOx) return StoreSpelling(dataStruct, updateFields_);
  if (schemaColumns_.empty()) {
    if (!context.Connection)
      throw EDatabaseError(Format("The columns of table \"%s\" cannot be listed without a connection", {updateTable_}));
    // A listing that gives no columns is not remembered and is asked for again on the next call.
    for (const TSQLColumnInfo& c : context.Connection->GetColumns(updateTable_)) schemaColumns_.push_back(c.Name);
  }
  const std::vector<String> keys = SplitFieldListOx(keyFields_);
  std::vector<String> fields;
  // Walking the store fields sets the order, while the names returned are the schema's. A column
  // the store lacks is skipped without an error, unlike a name in the UpdateFields list.
  for (int i = 0; i < dataStruct.Count(); ++i) {
    const String& storeName = dataStruct.DataFields(i)->FieldName();
    auto it = std::find_if(schemaColumns_.begin(), schemaColumns_.end(),
                           [&](const String& c) { return SameText(c, storeName); });
    if (it != schemaColumns_.end() && !Contains(keys, *it)) fields.push_back(*it);
  }
  return fields;
}

// Refusing an empty key list keeps an update or delete from being built without a condition, which
// would reach every row of the table. With keys ID and Code, where Code was null, the lines are
// "where", " ID = :OLD_ID and", " Code IS NULL".
void TDynaSQLParamsOx::AppendKeyCondition(std::vector<String>& lines, const TMemoryRecordOx& record) const {
  const std::vector<String> keys = KeyFieldList(*record.DataStruct());
  if (keys.empty())
    throw EDatabaseError(Format("KeyFields are required to write a change to table \"%s\"", {updateTable_}));
  lines.push_back("where");
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const int field = record.DataStruct()->FieldIndex(keys[i]);
    // Tests the oldest value, the one the server row is expected to hold, and not what the user
    // has typed since.
    const bool null = record.GetDataValue(field, TDataValueVersionOx::dvvOldestValue).IsNull();
    String line = " " + SQLIdentifierOx(keys[i]) + (null ? " IS NULL" : " = " + SQLParamMarkerOx("OLD_" + keys[i]));
    if (i + 1 < keys.size()) line += " and";
    lines.push_back(std::move(line));
  }
}

// The result is empty for an unmodified record and also for an update with no field left to set,
// so callers must expect an empty text for a modified record too.
const String& TDynaSQLParamsOx::GenerateSQL(const TMemoryRecordOx& record, const TDynaSQLContextOx& context) {
  const TUpdateStatus status = record.UpdateStatus();
  generated_.clear();
  if (status == TUpdateStatus::usUnmodified) return generated_;
  const TMTDataStructOx& st = *record.DataStruct();
  if (!plan_ || !plan_->Holds(st, context)) {
    // Filled in a local object and stored only when complete: a bad field name throws from the
    // lists below and leaves no half-built plan behind.
    auto plan = std::make_shared<Plan>();
    plan->Struct = &st;
    plan->FieldCount = st.Count();
    plan->NextFieldId = st.NextFieldId();
    plan->Connection = context.Connection;
    plan->AutoIncrementField = context.AutoIncrementField;
    for (const String& k : KeyFieldList(st)) plan->KeyIndexes.push_back(st.FieldIndex(k));
    for (const String& f : GetUpdateFieldList(st, context)) plan->FieldIndexes.push_back(st.FieldIndex(f));
    for (int i : plan->KeyIndexes) plan->Used.emplace_back(i, st.DataFields(i)->FieldName());
    for (int i : plan->FieldIndexes) plan->Used.emplace_back(i, st.DataFields(i)->FieldName());
    plan_ = std::move(plan);
  }
  // The text depends on the status, on which old keys are null and, under SkipUnchangedFields,
  // on which fields changed.
  String key(1, static_cast<char>('0' + static_cast<int>(status)));
  if (status != TUpdateStatus::usInserted)
    for (int k : plan_->KeyIndexes)
      key.push_back(record.GetDataValue(k, TDataValueVersionOx::dvvOldestValue).IsNull() ? 'n' : 'v');
  // A changed key belongs in the key because GenerateUpdateSQL adds it to the set list, which
  // makes a different text.
  if (status == TUpdateStatus::usModified)
    for (int k : plan_->KeyIndexes)
      key.push_back(SameRecordValueOx(record.GetDataValue(k, TDataValueVersionOx::dvvValueOx),
                                      record.GetDataValue(k, TDataValueVersionOx::dvvOldestValue))
                        ? 'k'
                        : 'K');
  if (skipUnchangedFields_ && status == TUpdateStatus::usModified)
    for (int f : plan_->FieldIndexes)
      key.push_back(SameRecordValueOx(record.GetDataValue(f, TDataValueVersionOx::dvvValueOx),
                                      record.GetDataValue(f, TDataValueVersionOx::dvvOldestValue))
                        ? 's'
                        : 'c');
  auto it = plan_->Texts.find(key);
  if (it != plan_->Texts.end()) {
    // Copied and not returned from the map, so the caller's reference does not hang on an entry
    // that a later clear or a dropped plan would destroy.
    generated_.assign(it->second);
    return generated_;
  }
  const std::shared_ptr<Plan> plan = plan_;  // generating may drop plan_ (a schema listing)
  String text;
  switch (status) {
    case TUpdateStatus::usInserted: text = GenerateInsertSQL(record, context); break;
    case TUpdateStatus::usModified: text = GenerateUpdateSQL(record, context); break;
    case TUpdateStatus::usDeleted: text = GenerateDeleteSQL(record, context); break;
    case TUpdateStatus::usUnmodified: break;
  }
  // The whole map is emptied when full; there is no order of use to choose a single entry by. The
  // texts are simply generated again on demand.
  if (plan->Texts.size() >= kMaxCachedTexts) plan->Texts.clear();
  plan->Texts.emplace(std::move(key), text);
  generated_ = std::move(text);
  return generated_;
}

// With KeyFields "ID" and UpdateFields "Name,Price" the columns are ID, Name, Price. With
// "Name,ID,Price" the key keeps its place in the list and is not added a second time.
String TDynaSQLParamsOx::GenerateInsertSQL(const TMemoryRecordOx& record, const TDynaSQLContextOx& context) {
  const TMTDataStructOx& st = *record.DataStruct();
  const std::vector<String> fields = GetUpdateFieldList(st, context);
  std::vector<String> columns;
  for (const String& k : KeyFieldList(st))
    if (!Contains(fields, k) && !Contains(columns, k)) columns.push_back(k);
  for (const String& f : fields)
    if (!Contains(columns, f)) columns.push_back(f);
  if (!context.AutoIncrementField.empty())
    columns.erase(std::remove_if(columns.begin(), columns.end(),
                                 [&](const String& c) { return SameText(c, context.AutoIncrementField); }),
                  columns.end());
  // Reached, for example, when the auto-increment field is the only column.
  if (columns.empty())
    throw EDatabaseError(Format("There are no fields to insert into table \"%s\"", {updateTable_}));

  // Both lists are filled in one loop because the server pairs columns and values by position.
  // They may still wrap at different items, since each line is measured by its own text.
  std::vector<String> names, markers;
  for (const String& c : columns) {
    names.push_back(SQLIdentifierOx(c));
    markers.push_back(SQLParamMarkerOx(c));
  }
  std::vector<String> lines{"insert into " + SQLTableNameOx(updateTable_)};
  AppendDynaSQLListOx(lines, names);
  lines.push_back("values");
  AppendDynaSQLListOx(lines, markers);
  return JoinDynaSQLLinesOx(lines);
}

String TDynaSQLParamsOx::GenerateUpdateSQL(const TMemoryRecordOx& record, const TDynaSQLContextOx& context) {
  const TMTDataStructOx& st = *record.DataStruct();
  std::vector<String> fields = GetUpdateFieldList(st, context);
  // The status is tested here as well because this method can be called directly for a record that
  // is not modified; then every update field is written.
  if (skipUnchangedFields_ && record.UpdateStatus() == TUpdateStatus::usModified) {
    fields.erase(std::remove_if(fields.begin(), fields.end(),
                                [&](const String& f) {
                                  const int i = st.FieldIndex(f);
                                  return record.GetDataValue(i, TDataValueVersionOx::dvvValueOx) ==
                                         record.GetDataValue(i, TDataValueVersionOx::dvvOldestValue);
                                }),
                 fields.end());
  }
  // A key the user changed is written even when it is not an update field: leaving it out
  // would report the edit written while the server keeps the old key.
  if (record.UpdateStatus() == TUpdateStatus::usModified)
    for (const String& k : KeyFieldList(st)) {
      // Changing the key from 5 to 7 adds " ID = :ID" to the set lines, while the condition stays
      // " ID = :OLD_ID": the new value is written to the row found by the old one.
      const int i = st.FieldIndex(k);
      if (!Contains(fields, k) && record.GetDataValue(i, TDataValueVersionOx::dvvValueOx) !=
                                       record.GetDataValue(i, TDataValueVersionOx::dvvOldestValue))
        fields.push_back(k);
    }
  // Returns before the key condition is built, so this case needs no key values and leaves no
  // "set" without fields.
  if (fields.empty()) return String();
  std::vector<String> lines{"update " + SQLTableNameOx(updateTable_), "set"};
  for (std::size_t i = 0; i < fields.size(); ++i)
    lines.push_back(" " + SQLIdentifierOx(fields[i]) + " = " + SQLParamMarkerOx(fields[i]) +
                    (i + 1 < fields.size() ? "," : ""));
  AppendKeyCondition(lines, record);
  return JoinDynaSQLLinesOx(lines);
}

// Only the table and the key fields matter here, so the update fields are not resolved;
// GenerateSQL resolves them all the same for its plan.
String TDynaSQLParamsOx::GenerateDeleteSQL(const TMemoryRecordOx& record, const TDynaSQLContextOx&) {
  std::vector<String> lines{"delete from " + SQLTableNameOx(updateTable_)};
  AppendKeyCondition(lines, record);
  return JoinDynaSQLLinesOx(lines);
}

// Copies the settings alone. The listed columns and texts are not taken over but rebuilt on the
// next use; the members are set directly so that one reset at the end serves for all of them.
void TDynaSQLParamsOx::Assign(const TPersistent& source) {
  if (auto* s = dynamic_cast<const TDynaSQLParamsOx*>(&source)) {
    updateTable_ = s->updateTable_;
    updateFields_ = s->updateFields_;
    keyFields_ = s->keyFields_;
    skipUnchangedFields_ = s->skipUnchangedFields_;
    options_ = s->options_;
    fieldListSource_ = s->fieldListSource_;
    ResetSchemaCache();
    return;
  }
  // A source of another type is left to the base class.
  TPersistent::Assign(source);
}

}  // namespace ox
