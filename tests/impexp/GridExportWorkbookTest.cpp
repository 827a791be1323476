// Focus: the workbook exports driven by the grid: typed cells and number formats from the
// columns' display formats, the recomputed footer as a number, styles shared.
#include "impexp/GridExportTestKit.h"
#include "orvex/impexp/grid/DBGridOxExportWorkbook.h"

namespace ox::impexptest {
namespace {

using GridExportWorkbook = FixtureF;

TEST_F(GridExportWorkbook, XmlSpreadsheetCellsFollowTheColumns) {
  const std::string xml = Run<TDBGridOxExportAsXMLSpreadsheet>(true);
  for (const char* piece : {
           "<Data ss:Type=\"String\">ID</Data>",
           "<Data ss:Type=\"Number\">1</Data>",
           "<Data ss:Type=\"String\">Zo\xC3\xAB \"Z\" &amp; &lt;co&gt;</Data>",
           "<Data ss:Type=\"Number\">-2.25</Data>",
           "<Data ss:Type=\"Number\">-0.75</Data>",  // the recomputed Sum
           "ss:Format=\"0.00\"",
       })
    EXPECT_NE(xml.find(piece), std::string::npos) << piece << "\n" << xml;
  // A display format with text of its own keeps the shown text.
  static_cast<TFloatField*>(table.FieldByName("Price"))->SetDisplayFormat("0.00 kg");
  const std::string kg = Run<TDBGridOxExportAsXMLSpreadsheet>(true);
  EXPECT_NE(kg.find("<Data ss:Type=\"String\">1.50 kg</Data>"), std::string::npos) << kg;
  EXPECT_EQ(SpreadsheetNumberFormat("#,##0.00"), "#,##0.00");
  EXPECT_EQ(SpreadsheetNumberFormat("0.00 kg"), "");
}

TEST_F(GridExportWorkbook, XlsxIsAZipPackage) {
  const std::string xlsx = Run<TDBGridOxExportAsXlsx>(true);
  ASSERT_GT(xlsx.size(), 100u);
  EXPECT_EQ(xlsx.substr(0, 2), "PK");
  EXPECT_NE(xlsx.find("xl/worksheets/sheet1.xml"), std::string::npos);
}

TEST_F(GridExportWorkbook, MultiLevelTitlesAreMergedAreas) {
  Col(1).Title().SetCaption("Item|Name");
  Col(2).Title().SetCaption("Item|Cost|Price");
  grid->SetUseMultiTitle(true);
  Settle();
  const std::string xml = Run<TDBGridOxExportAsXMLSpreadsheet>(true);
  // ID down three rows, Item across two columns, Name down two; the covered cells are left out,
  // so the row after a merge across starts at its own index.
  for (const char* piece : {"ss:MergeDown=\"2\"><Data ss:Type=\"String\">ID</Data>",
                            "ss:MergeAcross=\"1\"><Data ss:Type=\"String\">Item</Data>",
                            "ss:MergeDown=\"1\"><Data ss:Type=\"String\">Name</Data>",
                            "ss:Index=\"3\"", "ss:ExpandedRowCount=\"7\""})
    EXPECT_NE(xml.find(piece), std::string::npos) << piece << "\n" << xml;
  EXPECT_EQ(xml.find("MergeAcross=\"2\""), std::string::npos);
}

}  // namespace
}  // namespace ox::impexptest
