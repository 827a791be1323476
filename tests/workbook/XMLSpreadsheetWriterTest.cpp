// Focus: the XML Spreadsheet 2003 writer — document frame with CR LF lines, shared styles
// named Default, s65, ..., widths in points, skipped cells and merges, data types and dates.
#include "orvex/impexp/workbook/XMLSpreadsheetWriterOx.h"

#include <gtest/gtest.h>

#include <limits>

#include "WorkbookTestUtil.h"
#include "orvex/platform/core/DateUtils.h"
#include "orvex/platform/core/Stream.h"

namespace ox {
namespace {

// Rewinds first, so that ReadAll starts at the beginning and not where the writer stopped. The
// stream is taken by non-const reference because its position moves.
std::string Text(TMemoryStream& s) {
  s.SetPosition(0);
  const TBytes bytes = s.ReadAll();
  return std::string(bytes.begin(), bytes.end());
}

TEST(XMLSpreadsheetWriter, FrameStylesColumnsAndCells) {
  TMemoryStream out;
  {
    // The inner scope destroys the writer before the stream is read back, so the checks below see
    // everything it writes, including whatever it might add on destruction.
    TXMLSpreadsheetWriterOx w(out);
    TWbCellStyle bold;
    bold.Font.Bold = true;
    bold.Fill = 0xC0C0C0;
    bold.Border = TWbBorderKind::bkAll;
    bold.HAlign = TWbHAlign::haCenter;
    // The first style added becomes s65 and the second s66. The date cell in r4 brings in a third,
    // s67, while the rows are being written.
    const int title = w.AddStyle(bold);
    TWbCellStyle money;
    money.NumberFormat = "#,##0.00";
    const int num = w.AddStyle(money);
    // Adding an equal style again must give the same index. A second copy would break the count of
    // four styles at the end.
    EXPECT_EQ(w.AddStyle(bold), title);
    // Widths are in pixels and come out in points at three quarters of that: 100 px is written as
    // 75. The second value is the declared number of rows.
    w.BeginSheet({{100, 64, 64}, 4});
    // A merge is first row, first column, last row, last column, counted from zero. This one spans
    // the first two cells of row 1, so it becomes MergeAcross 1; the next spans the third column
    // over rows 2 and 3 and becomes MergeDown 1.
    w.AddMerge({0, 0, 0, 1});
    w.AddMerge({1, 2, 2, 2});
    const TWbCell r1[] = {TWbCell::Str("Both", title), TWbCell::Str("covered", title), TWbCell::Str("C", title)};
    const TWbCell r2[] = {TWbCell::Empty(), TWbCell::Num(1234.5, num), TWbCell::Str("down")};
    // The control character cannot appear in XML 1.0, so the writer must replace it with U+FFFD,
    // which is EF BF BD in UTF-8.
    const TWbCell r3[] = {TWbCell::Str("a < b\x01"), TWbCell::Empty(), TWbCell::Str("covered")};
    // Each date carries its display text as well. The 2024 date is written as a DateTime value,
    // while the one from 1899 falls back to that text.
    const TWbCell r4[] = {TWbCell::Date(EncodeDateTime(2024, 1, 31, 10, 20, 30, 0), "31.01.2024"),
                          TWbCell::Date(EncodeDate(1899, 12, 31), "31.12.1899"),
                          TWbCell::Num(std::numeric_limits<double>::infinity())};
    w.WriteRow(r1);
    w.WriteRow(r2);
    w.WriteRow(r3);
    w.WriteRow(r4);
    w.Finish();
  }
  const std::string doc = Text(out);
  // With a start position of 0, rfind can match only at the very beginning, so this is a prefix
  // check.
  EXPECT_EQ(doc.rfind("<?xml version=\"1.0\"?>\r\n<?mso-application progid=\"Excel.Sheet\"?>\r\n"
                      "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"\r\n",
                      0),
            0u);
  EXPECT_EQ(wbtest::Count(doc, "\n"), wbtest::Count(doc, "\r\n"));  // every line ends CR LF
  EXPECT_FALSE(wbtest::HasXmlIllegal(doc));
  const std::pair<const char*, const char*> cases[] = {
      {"default style", "<Style ss:ID=\"Default\" ss:Name=\"Normal\">"},
      {"title style", "<Style ss:ID=\"s65\">\r\n    <Alignment ss:Horizontal=\"Center\" ss:Vertical=\"Bottom\"/>"},
      {"border", "<Border ss:Position=\"Left\" ss:LineStyle=\"Continuous\" ss:Weight=\"1\" ss:Color=\"#D4D4D4\"/>"},
      {"font", "<Font ss:FontName=\"Calibri\" ss:Size=\"11\" ss:Color=\"#000000\" ss:Bold=\"1\"/>"},
      {"interior", "<Interior ss:Color=\"#C0C0C0\" ss:Pattern=\"Solid\"/>"},
      {"number format", "<Style ss:ID=\"s66\">"},
      {"its code", "<NumberFormat ss:Format=\"#,##0.00\"/>"},
      {"table", "<Table ss:ExpandedColumnCount=\"3\" ss:ExpandedRowCount=\"4\" x:FullColumns=\"1\" x:FullRows=\"1\">"},
      {"100 px", "<Column ss:AutoFitWidth=\"0\" ss:Width=\"75\"/>"},
      {"merge across", "<Cell ss:StyleID=\"s65\" ss:MergeAcross=\"1\"><Data ss:Type=\"String\">Both</Data></Cell>\r\n"
                       "    <Cell ss:Index=\"3\" ss:StyleID=\"s65\"><Data ss:Type=\"String\">C</Data></Cell>"},
      {"skipped empty", "<Cell ss:Index=\"2\" ss:StyleID=\"s66\"><Data ss:Type=\"Number\">1234.5</Data></Cell>"},
      {"merge down", "<Cell ss:MergeDown=\"1\"><Data ss:Type=\"String\">down</Data></Cell>"},
      {"escaped", "<Cell><Data ss:Type=\"String\">a &lt; b\xEF\xBF\xBD</Data></Cell>\r\n   </Row>"},
      {"date", "<Cell ss:StyleID=\"s67\"><Data ss:Type=\"DateTime\">2024-01-31T10:20:30.000</Data></Cell>"},
      {"date style", "<Style ss:ID=\"s67\">\r\n    <Alignment ss:Vertical=\"Bottom\"/>\r\n"
                     "    <Font ss:FontName=\"Calibri\" ss:Size=\"11\" ss:Color=\"#000000\"/>\r\n"
                     "    <NumberFormat ss:Format=\"Short Date\"/>"},
      {"before 1900", "<Cell><Data ss:Type=\"String\">31.12.1899</Data></Cell>"},
      {"infinite", "<Cell><Data ss:Type=\"String\">INF</Data></Cell>"},
      {"end", "  </Table>\r\n </Worksheet>\r\n</Workbook>\r\n"},
  };
  // Each label is printed with the whole document on failure, which shows which fragment is absent
  // and what stands in its place.
  for (const auto& [what, xml] : cases) EXPECT_NE(doc.find(xml), std::string::npos) << what << "\n" << doc;
  EXPECT_EQ(doc.find("covered"), std::string::npos);  // cells under a merge are left out
  // Default, s65, s66 and s67.
  EXPECT_EQ(wbtest::Count(doc, "<Style ss:ID="), 4);
}

// Counts are 32-bit: past 65,535 rows the table still states the real extent.
TEST(XMLSpreadsheetWriter, RowCountPastSixteenBits) {
  TMemoryStream out;
  TXMLSpreadsheetWriterOx w(out);
  // 70000 is 65536 + 4464, so a count cut to 16 bits would state 4464 rows.
  w.BeginSheet({{64}, 70000});
  const TWbCell row[] = {TWbCell::Num(1)};
  for (int i = 0; i < 70000; ++i) w.WriteRow(row);
  w.Finish();
  EXPECT_NE(Text(out).find("ss:ExpandedRowCount=\"70000\""), std::string::npos);
  EXPECT_THROW(TXMLSpreadsheetWriterOx(out).BeginSheet({{64}, kWbMaxRows + 1}), EInvalidArgument);
}

TEST(XMLSpreadsheetWriter, EmptyExportIsAWellFormedWorkbook) {
  TMemoryStream out;
  TXMLSpreadsheetWriterOx w(out);
  // Finish without BeginSheet must still write a worksheet. Its table carries no expanded column
  // or row counts, since no extent was declared.
  w.Finish();
  const std::string doc = Text(out);
  EXPECT_NE(doc.find("<Table x:FullColumns=\"1\" x:FullRows=\"1\">\r\n  </Table>"), std::string::npos) << doc;
}

}  // namespace
}  // namespace ox
