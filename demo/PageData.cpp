#include "PageData.h"

#include "DemoSql.h"
#include "data/MemTableOx.h"
#include "data/drivers/ConnectionProviderOx.h"
#include "platform/db/SQLQuery.h"

namespace ox::demo {

String SqlWithoutMacros(String sql) {
  for (const char* macro : {kFilterMacro, kSortOrderMacro}) {
    const String name = macro;
    for (std::size_t at = sql.find(name); at != String::npos; at = sql.find(name, at)) sql.erase(at, name.size());
  }
  return sql;
}

void LoadQueryIntoMemTable(TDBConnectionProviderOx& provider, const String& sql, TCustomMemTableOx& table) {
  TSQLQuery query;
  query.SetConnection(provider.SQLConnection());
  query.SetSQL(SqlWithoutMacros(sql));
  // Everything is read before the table changes, so a failing statement leaves it alone.
  query.Open();
  query.FetchAll();
  table.LoadFromDataSet(&query, -1, false, TLoadMode::lmCopy);
  table.First();
}

}  // namespace ox::demo
