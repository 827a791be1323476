// How a page's memory table gets its rows from a database. Today: the statement runs through the
// access layer and its rows are copied into the table, which then stands alone (no write-back).
// The SQL data driver replaces this function, reading on demand and writing changes back.
#pragma once
#include "platform/core/Types.h"

namespace ox {
class TCustomMemTableOx;
class TDBConnectionProviderOx;
}  // namespace ox

namespace ox::demo {

// Runs `sql` on the provider's connection, its data-driver macros (%Filter%, %SortOrder%)
// replaced by nothing, and makes `table` a copy of the result: its structure and every row,
// positioned on the first. On an error the table is left as it was.
void LoadQueryIntoMemTable(TDBConnectionProviderOx& provider, const String& sql, TCustomMemTableOx& table);

// The statement with the driver's macros replaced by their empty values.
String SqlWithoutMacros(String sql);

}  // namespace ox::demo
