// The SQL texts of the demonstration's pages, in one table, so that the pages and the test that
// runs every statement against the generated sample databases use the same texts. Each entry
// names the page class, the component (memory table or query) that sends it and the database
// file it is sent to.
//
// The texts are in the dialect of our SQLite backend:
// - joins are plain JOIN chains, without nested parentheses;
// - names are bare identifiers, never [bracketed] and never "double-quoted" (SQLite reads an
//   unknown double-quoted name as a string and would hide the mistake);
// - dates are ISO text 'YYYY-MM-DD HH:MM:SS', so no #date# literals appear;
// - ":Name" markers are the detail parameters the master record fills (OrderNo, CustNo);
// - %Filter%, %SortOrder% and %Table_name% are the data driver's macros, replaced before the
//   text is sent: the filter by "AND (...)" or nothing, the sort order by "ORDER BY ..." or
//   nothing, the table name by one of kHugeDataTables.
#pragma once
#include <string_view>
#include <cstddef>

namespace ox::demo {

enum class TDemoDatabase { ddbDBTest, ddbBioLife, ddbLetters, ddbCities };

// The file each database is kept in, searched like every sample database.
constexpr const char* DemoDatabaseFileName(TDemoDatabase db) {
  switch (db) {
    case TDemoDatabase::ddbDBTest: return "DBTest.sqlite";
    case TDemoDatabase::ddbBioLife: return "BioLife.sqlite";
    case TDemoDatabase::ddbLetters: return "Letters.sqlite";
    case TDemoDatabase::ddbCities: return "cities10000.sqlite";
  }
  return "";
}

struct TDemoQuery {
  const char* Page;       // page class
  const char* Name;       // component that sends the text
  TDemoDatabase Database;
  const char* Sql;
};

inline constexpr const char* kFilterMacro = "%Filter%";
inline constexpr const char* kSortOrderMacro = "%SortOrder%";
inline constexpr const char* kTableNameMacro = "%Table_name%";

// The two tables the huge-data page opens into the same memory table.
inline constexpr const char* kHugeDataSmallTable = "Cities1000Small";
inline constexpr const char* kHugeDataBigTable = "Cities1000";
inline constexpr const char* kHugeDataTables[] = {kHugeDataSmallTable, kHugeDataBigTable};

inline constexpr TDemoQuery kDemoQueries[] = {
    // Vendors, their parts and the order items of those parts. The item key IID is selected as
    // well: VNo repeats on every part and item of a vendor, so only IID identifies a row.
    {"TfrMainGrid", "mtQuery1", TDemoDatabase::ddbDBTest,
     "select v.VendorNo as VNo, v.VendorName as VName, v.Preferred as VPreferred, p.PartNo as PNo,\n"
     "  p.Description as PDescription, p.Cost as PCost, i.Qty as IQty, i.ItemID as IID\n"
     "from Items i\n"
     "  join Parts p on p.PartNo = i.PartNo\n"
     "  join Vendors v on v.VendorNo = p.VendorNo\n"
     "where 1=1 %Filter%\n"
     "order by i.Qty, p.Cost"},
    {"TfrMainGrid", "qrVendors", TDemoDatabase::ddbDBTest,
     "select VendorNo, VendorName\n"
     "from Vendors\n"
     "order by VendorName"},

    {"TfrMasterDetail", "mtTable1", TDemoDatabase::ddbDBTest,
     "select *\n"
     "from Orders\n"
     "order by OrderNo"},
    {"TfrMasterDetail", "mtTable2", TDemoDatabase::ddbDBTest,
     "select *\n"
     "from Items\n"
     "where OrderNo = :OrderNo\n"
     "order by ItemNo"},

    {"TfrEditControls", "mtOrders", TDemoDatabase::ddbDBTest,
     "select *\n"
     "from Orders\n"
     "order by OrderNo"},
    {"TfrEditControls", "mtCustomers", TDemoDatabase::ddbDBTest,
     "select CustNo, Company, City, Country, Contact\n"
     "from Customer\n"
     "order by Company"},

    {"TfrEditControls2", "mtBiolife", TDemoDatabase::ddbBioLife,
     "select *\n"
     "from Biolife\n"
     "order by SpeciesNo"},
    {"TfrFishFact", "mtBiolife", TDemoDatabase::ddbBioLife,
     "select SpeciesNo, Category, CommonName, SpeciesName, LengthCm, LengthIn, Notes, Graphic\n"
     "from Biolife\n"
     "order by Category, CommonName"},
    {"TfrVertGrid", "mtBiolife", TDemoDatabase::ddbBioLife,
     "select *\n"
     "from Biolife\n"
     "order by SpeciesNo"},

    {"TfrRowDetailPanel", "mtCustomer", TDemoDatabase::ddbDBTest,
     "select *\n"
     "from Customer\n"
     "order by CustNo"},
    {"TfrRowDetailPanel", "mtOrders", TDemoDatabase::ddbDBTest,
     "select OrderNo, CustNo, SaleDate, ShipDate, ShipVIA, PaymentMethod, ItemsTotal, Freight, AmountPaid\n"
     "from Orders\n"
     "where CustNo = :CustNo\n"
     "order by SaleDate"},

    {"TfrRowAsPanel", "mtBiolife", TDemoDatabase::ddbBioLife,
     "select *\n"
     "from Biolife"},

    // One row per order item with its order and customer, to group by any of them.
    {"TfrDataGrouping", "mtGrouping", TDemoDatabase::ddbDBTest,
     "select c.Company, c.Country, c.City, o.OrderNo, o.SaleDate, o.PaymentMethod, o.ShipVIA,\n"
     "  i.ItemID, i.PartNo, p.Description, i.Qty, p.ListPrice, i.Qty * p.ListPrice as Amount\n"
     "from Customer c\n"
     "  join Orders o on o.CustNo = c.CustNo\n"
     "  join Items i on i.OrderNo = o.OrderNo\n"
     "  join Parts p on p.PartNo = i.PartNo\n"
     "order by c.Company, o.OrderNo, i.ItemNo"},

    {"TfrSearchPanel", "mtCustomer", TDemoDatabase::ddbDBTest,
     "select CustNo, Company, Addr1, City, Country, Phone, Contact\n"
     "from Customer\n"
     "order by Company"},

    {"TfrBackgroundImages", "mtCustomer", TDemoDatabase::ddbDBTest,
     "select *\n"
     "from Customer\n"
     "order by Company"},
    {"TfrBackgroundImages", "mtOrders", TDemoDatabase::ddbDBTest,
     "select *\n"
     "from Orders\n"
     "order by OrderNo"},

    {"TfrMailBox", "mtLetters", TDemoDatabase::ddbLetters,
     "select *\n"
     "from Letters\n"
     "order by post_date desc"},

    // The select in the page's line layout. The sort macro line is ours: without it a sort by
    // the driver would show a sort marker and leave the order as it was.
    {"TfrWorkingWithHugeData", "mtCities", TDemoDatabase::ddbCities,
     "select\n"
     "*\n"
     "from\n"
     "%Table_name%\n"
     "where\n"
     "1=1 %Filter%\n"
     "%SortOrder%"},

    // The exporter writes these orders; the importer takes only their structure.
    {"TfrDataSetExporter", "mtOrders", TDemoDatabase::ddbDBTest,
     "select *\n"
     "from Orders\n"
     "order by OrderNo"},
    {"TfrDataSetImporter", "mtOrders", TDemoDatabase::ddbDBTest,
     "select *\n"
     "from Orders\n"
     "order by OrderNo"},
};

inline constexpr std::size_t kDemoQueryCount = sizeof(kDemoQueries) / sizeof(kDemoQueries[0]);

// The text of a page's query; empty when the page has none of that name.
inline const char* DemoQuerySql(std::string_view page, std::string_view name) {
  for (const TDemoQuery& q : kDemoQueries)
    if (page == q.Page && name == q.Name) return q.Sql;
  return "";
}

}  // namespace ox::demo
