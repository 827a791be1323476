// TDynaSQLParamsOx: the write-back statements a SQL driver generates for one record, from a
// table name, the fields to write and the key fields. The texts keep a fixed line layout (one
// clause a line, column lists wrapped past 70 characters) so they read well in logs and can be
// compared as written. Names are written bare when they are plain identifiers and quoted
// otherwise; values are always parameters (":Name", ":OLD_Name").
#pragma once
#include <memory>
#include <vector>

#include "orvex/data/MemoryRecordOx.h"
#include "orvex/platform/core/Component.h"
#include "orvex/platform/core/Set.h"

namespace ox {

class TSQLConnection;

enum class TDynaSQLOptionOx { dsoDynamicSQLInsertOx, dsoDynamicSQLUpdateOx, dsoDynamicSQLDeleteOx };
using TDynaSQLOptionsOx = TSet<TDynaSQLOptionOx>;

enum class TUpdateFieldListSourceOx { tflsListPropertyOx, tflsDataBaseSchemaOx };

// What generating needs besides the settings: the connection whose schema lists the table's
// columns (tflsDataBaseSchemaOx) and the field the server fills on insert (the server parameter
// AUTO_INCREMENT_FIELD), which inserts leave out.
struct TDynaSQLContextOx {
  TSQLConnection* Connection = nullptr;
  String AutoIncrementField;
};

class TDynaSQLParamsOx : public TPersistent {
 public:
  OX_CLASS_NAME(TDynaSQLParamsOx)

  const String& UpdateTable() const { return updateTable_; }
  void SetUpdateTable(const String& value);
  // Comma-separated (';' is taken too).
  const String& UpdateFields() const { return updateFields_; }
  void SetUpdateFields(const String& value);
  const String& KeyFields() const { return keyFields_; }
  void SetKeyFields(const String& value);
  bool SkipUnchangedFields() const { return skipUnchangedFields_; }
  void SetSkipUnchangedFields(bool value);
  TDynaSQLOptionsOx Options() const { return options_; }
  void SetOptions(TDynaSQLOptionsOx value) { options_ = value; }
  TUpdateFieldListSourceOx UpdateFieldListSource() const { return fieldListSource_; }
  void SetUpdateFieldListSource(TUpdateFieldListSourceOx value);

  // Whether Options asks for a generated statement for a record with this status.
  bool UsesDynamicSQL(TUpdateStatus status) const;

  // The fields to write: the UpdateFields list, or the table's columns from the connection's
  // schema that are store fields, minus the key fields, in store-field order (listed once per
  // table and kept until UpdateTable or the source changes, or ResetSchemaCache). Names as the
  // store (for the list) or the schema spells them. EDatabaseError "Invalid field name "X" in field list "L""
  // for a listed name the store lacks; EDatabaseError without a connection for the schema.
  std::vector<String> GetUpdateFieldList(const TMTDataStructOx& dataStruct, const TDynaSQLContextOx& context);
  void ResetSchemaCache();

  // The statement for the record's pending change (by its UpdateStatus): insert, update or
  // delete; "" for an unmodified record. Every listed key field must be a store field (the
  // same message names the key list). The field lists are resolved once per structure and the
  // texts kept by what makes them differ (status, null keys, changed fields), so writing many
  // records does not rebuild the same text each time; any setting change drops them.
  // The reference holds until the next call.
  const String& GenerateSQL(const TMemoryRecordOx& record, const TDynaSQLContextOx& context);
  // An insert: "insert into T", the column list, "values", the parameter list. The columns are
  // the key fields not among the update fields, then the update fields, without the
  // auto-increment field.
  String GenerateInsertSQL(const TMemoryRecordOx& record, const TDynaSQLContextOx& context);
  // An update: "update T", "set", one " F = :F," line per field (the last without the comma),
  // then the key condition; under SkipUnchangedFields only the fields whose current value
  // differs from the oldest. "" when no field is left: nothing to write.
  String GenerateUpdateSQL(const TMemoryRecordOx& record, const TDynaSQLContextOx& context);
  String GenerateDeleteSQL(const TMemoryRecordOx& record, const TDynaSQLContextOx& context);

  void Assign(const TPersistent& source) override;

 private:
  std::vector<String> KeyFieldList(const TMTDataStructOx& dataStruct) const;
  // "where" and one " K = :OLD_K" line per key, all but the last followed by " and"; a key
  // whose oldest value is null is matched by " K IS NULL", since "=" never matches a null.
  void AppendKeyCondition(std::vector<String>& lines, const TMemoryRecordOx& record) const;

  String updateTable_;
  String updateFields_;
  String keyFields_;
  bool skipUnchangedFields_ = false;
  TDynaSQLOptionsOx options_;
  TUpdateFieldListSourceOx fieldListSource_ = TUpdateFieldListSourceOx::tflsListPropertyOx;
  std::vector<String> schemaColumns_;  // the table's columns, listed once
  struct Plan;
  std::shared_ptr<Plan> plan_;  // resolved lists and generated texts; see GenerateSQL
  String generated_;            // what GenerateSQL gave last (its buffer is reused)
};

// Lines joined by "\n", each list written as "  (" + items joined by ", " + ")" where a new line
// "   " begins before the next item once the line has passed 70 characters (code points).
String JoinDynaSQLLinesOx(const std::vector<String>& lines);
void AppendDynaSQLListOx(std::vector<String>& lines, const std::vector<String>& items);

}  // namespace ox
