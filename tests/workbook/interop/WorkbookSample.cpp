// Writes the fixture the interop checks read with third-party readers: a two-level merged
// title, typed data cells with the awkward texts, a footer, widths, fonts and fills; plus an
// empty export. Usage: ox_workbook_sample OUTDIR
#include <cstdio>
#include <exception>
#include <string>

#include "orvex/impexp/workbook/XMLSpreadsheetWriterOx.h"
#include "orvex/impexp/workbook/XlsxWriterOx.h"
#include "orvex/platform/core/DateUtils.h"

namespace {

using namespace ox;

void Fill(TWorkbookWriterOx& w) {
  TWbCellStyle title;
  title.Font.Bold = true;
  title.Fill = 0xDDEBF7;
  title.Border = TWbBorderKind::bkAll;
  title.HAlign = TWbHAlign::haCenter;
  TWbCellStyle money;
  money.NumberFormat = "#,##0.00";
  TWbCellStyle footer = money;
  footer.Font.Italic = true;
  footer.Border = TWbBorderKind::bkAll;
  const int t = w.AddStyle(title), m = w.AddStyle(money), f = w.AddStyle(footer);

  w.BeginSheet({{70, 140, 105, 90}, 7});
  w.AddMerge({0, 0, 0, 1});  // "Order" over Id and Name
  w.AddMerge({0, 2, 1, 2});  // "Amount" over both levels
  const TWbCell h1[] = {TWbCell::Str("Order", t), TWbCell::Empty(t), TWbCell::Str("Amount", t), TWbCell::Str("Day", t)};
  const TWbCell h2[] = {TWbCell::Str("Id", t), TWbCell::Str("Name", t), TWbCell::Empty(t), TWbCell::Empty(t)};
  w.WriteRow(h1);
  w.WriteRow(h2);
  const char* names[] = {"  lead", "a < b & \"c\"", "Zo\xC3\xAB \xD0\x96 \xF0\x9F\x98\x80", "ctl\x01here"};
  double sum = 0;
  for (int i = 0; i < 4; ++i) {
    const double amount = 1234.5 * (i + 1);
    sum += amount;
    const std::string day = "2024-01-" + std::to_string(28 + i);
    const TWbCell cells[] = {TWbCell::Num(i + 1), TWbCell::Str(names[i]), TWbCell::Num(amount, m),
                             TWbCell::Date(EncodeDate(2024, 1, 28 + i), day)};
    w.WriteRow(cells);
  }
  const TWbCell foot[] = {TWbCell::Empty(f), TWbCell::Str("Sum", f), TWbCell::Num(sum, f), TWbCell::Empty(f)};
  w.WriteRow(foot);
  w.Finish();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  try {
    TXlsxWriterOx xlsx(dir + "/sample.xlsx");
    Fill(xlsx);
    TXMLSpreadsheetWriterOx xml(dir + "/sample.xml");
    Fill(xml);
    TXlsxWriterOx empty(dir + "/empty.xlsx");
    empty.Finish();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
