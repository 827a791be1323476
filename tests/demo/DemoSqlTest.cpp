// Focus: the pages' SQL against the generated databases. Every statement of the demo's table
// prepares and returns rows through the access layer, with its macros replaced as the data
// driver replaces them and its detail parameters taken from a real master row; the fields the
// pages bind to are in the results; a filter and a sort through the macros give what SQLite
// itself gives for the same condition.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "SampleDataKit.h"
#include "demo/DemoSql.h"
#include "orvex/platform/db/Params.h"

namespace ox {
namespace {

using namespace ox::testing;
using demo::TDemoQuery;

String ReplaceAll(String text, const String& name, const String& value) {
  for (std::size_t at = text.find(name); at != String::npos; at = text.find(name, at + value.size()))
    text.replace(at, name.size(), value);
  return text;
}

// The text as the driver sends it: the macros replaced by their values (empty by default).
String FinalSql(const TDemoQuery& q, const String& table = demo::kHugeDataSmallTable, const String& filter = "",
                const String& sortOrder = "") {
  String sql = ReplaceAll(q.Sql, demo::kFilterMacro, filter);
  sql = ReplaceAll(sql, demo::kSortOrderMacro, sortOrder);
  return ReplaceAll(sql, demo::kTableNameMacro, table);
}

// A master value for each detail parameter that has detail rows.
const std::map<String, String> kMasterValueSql = {
    {"OrderNo", "select min(OrderNo) from Items"},
    {"CustNo", "select CustNo from Orders order by OrderNo limit 1"},
};

// The fields the pages name, by component.
const std::map<String, std::vector<String>> kNamedFields = {
    {"mtQuery1", {"VNo", "VName", "VPreferred", "PNo", "PDescription", "PCost", "IQty", "IID"}},
    {"qrVendors", {"VendorNo", "VendorName"}},
    {"mtTable1", {"OrderNo", "CustNo", "SaleDate", "PaymentMethod", "ShipVIA", "AmountPaid"}},
    {"mtTable2", {"OrderNo", "PartNo", "Qty"}},
    {"mtCustomer", {"CustNo", "Company"}},
    {"mtCustomers", {"CustNo", "Company"}},
    {"mtOrders", {"OrderNo", "CustNo", "PaymentMethod"}},
    {"mtBiolife", {"Category", "CommonName", "Notes", "Graphic"}},
    {"mtGrouping", {"Company", "Country", "OrderNo", "SaleDate", "PaymentMethod", "ShipVIA", "Qty", "Amount"}},
    {"mtLetters", {"post_read", "post_importance", "post_mark", "post_attachment", "post_from", "post_date"}},
    {"mtCities", {"asciiname", "name", "population"}},
};

struct TRun {
  std::int64_t Rows = 0;
  std::vector<String> Fields;
};

TRun RunQuery(const TDemoQuery& q, const String& sql) {
  auto db = OpenSample(demo::DemoDatabaseFileName(q.Database));
  TParams params;
  for (const String& name : ParseSQLParams(sql).uniqueNames) {
    auto it = kMasterValueSql.find(name);
    if (it == kMasterValueSql.end()) {
      ADD_FAILURE() << q.Name << ": no master value for :" << name;
      continue;
    }
    params.CreateParam(TFieldType::ftUnknown, name, TParamType::ptInput)->SetValue(Scalar(*db, it->second));
  }
  auto cursor = db->OpenCursor(sql, &params);
  TRun run;
  for (int i = 0; i < cursor->FieldCount(); ++i) run.Fields.push_back(cursor->FieldName(i));
  while (cursor->Next()) ++run.Rows;
  return run;
}

class DemoSql : public ::testing::TestWithParam<std::size_t> {};

TEST_P(DemoSql, RunsAgainstTheGeneratedDatabaseAndGivesTheNamedFields) {
  const TDemoQuery& q = demo::kDemoQueries[GetParam()];
  const String text = q.Sql;
  // Our dialect: no bracketed or double-quoted names, no #date# literals.
  EXPECT_EQ(text.find_first_of("[]\"#"), String::npos) << text;

  for (const char* table : demo::kHugeDataTables) {
    if (text.find(demo::kTableNameMacro) == String::npos && table != demo::kHugeDataTables[0]) continue;
    const String sql = FinalSql(q, table);
    EXPECT_EQ(sql.find('%'), String::npos) << "a macro is left in " << sql;
    TRun run;
    ASSERT_NO_THROW(run = RunQuery(q, sql)) << sql;
    EXPECT_GT(run.Rows, 0) << sql;
    auto named = kNamedFields.find(q.Name);
    ASSERT_NE(named, kNamedFields.end()) << "no field list for " << q.Name;
    for (const String& field : named->second)
      EXPECT_NE(std::find(run.Fields.begin(), run.Fields.end(), field), run.Fields.end())
          << q.Page << "." << q.Name << " lacks " << field;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryPageQuery, DemoSql, ::testing::Range<std::size_t>(0, demo::kDemoQueryCount),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                           const TDemoQuery& q = demo::kDemoQueries[info.param];
                           return String(q.Page) + "_" + q.Name;
                         });

const TDemoQuery& Query(const char* page, const char* name) {
  for (const TDemoQuery& q : demo::kDemoQueries)
    if (String(q.Page) == page && String(q.Name) == name) return q;
  throw EInvalidArgument(String("no query ") + page + "." + name);
}

TEST(DemoSqlMacros, MainGridFilterMacroNarrowsLikeTheSameConditionInSQLite) {
  const TDemoQuery& q = Query("TfrMainGrid", "mtQuery1");
  auto db = OpenSample(demo::DemoDatabaseFileName(q.Database));
  const TRun all = RunQuery(q, FinalSql(q));
  EXPECT_GE(all.Rows, 100);
  // The join has one row per item whose part and vendor exist, which is every item.
  EXPECT_EQ(all.Rows, Count(*db, "select count(*) from Items"));

  // The grid filters by the field names of the result.
  const TRun filtered = RunQuery(q, FinalSql(q, "", "AND (IQty >= 10 AND VPreferred = 1)"));
  const std::int64_t expected =
      Count(*db, "select count(*) from Items i join Parts p on p.PartNo = i.PartNo "
                 "join Vendors v on v.VendorNo = p.VendorNo where i.Qty >= 10 and v.Preferred <> 0");
  EXPECT_EQ(filtered.Rows, expected);
  EXPECT_GT(filtered.Rows, 0);
  EXPECT_LT(filtered.Rows, all.Rows);

  // Ordered by quantity, then cost.
  auto cursor = db->OpenCursor(FinalSql(q));
  const int qty = cursor->FieldIndex("IQty"), cost = cursor->FieldIndex("PCost");
  std::int64_t lastQty = -1;
  double lastCost = -1;
  while (cursor->Next()) {
    const std::int64_t iq = cursor->Value(qty).AsInt64();
    const double pc = cursor->Value(cost).AsDouble();
    ASSERT_TRUE(iq > lastQty || (iq == lastQty && pc >= lastCost)) << iq << " " << pc;
    lastQty = iq;
    lastCost = pc;
  }
}

// The one test that reads the whole big table: both tables through the same text, the big one
// sorted by the driver's sort macro.
TEST(DemoSqlMacros, HugeDataOpensBothTablesAndSortsByTheSortMacro) {
  const TDemoQuery& q = Query("TfrWorkingWithHugeData", "mtCities");
  EXPECT_EQ(RunQuery(q, FinalSql(q, demo::kHugeDataSmallTable)).Rows, 1000);

  auto db = OpenSample(demo::DemoDatabaseFileName(q.Database));
  auto cursor = db->OpenCursor(FinalSql(q, demo::kHugeDataBigTable, "", "ORDER BY asciiname"));
  const int field = cursor->FieldIndex("asciiname");
  ASSERT_GE(field, 0);
  std::int64_t rows = 0;
  String previous;
  while (cursor->Next()) {
    const String name = cursor->Value(field).AsString();
    // SQLite's BINARY collation is byte order, the order of std::string comparison.
    ASSERT_LE(previous, name) << "row " << rows;
    previous = name;
    ++rows;
  }
  EXPECT_EQ(rows, 150000);

  const std::int64_t german = Count(*db, "select count(*) from Cities1000 where country_code = 'DE'");
  EXPECT_EQ(RunQuery(q, FinalSql(q, demo::kHugeDataBigTable, "AND (country_code = 'DE')")).Rows, german);
  EXPECT_GT(german, 0);
}

}  // namespace
}  // namespace ox
