// Focus: the XLSX writer — package parts and their order, cell typing and escaping, the sheet
// skeleton, shared styles with one number format per code, merges, limits, and what a failed
// export leaves behind.
#include "orvex/impexp/workbook/XlsxWriterOx.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <limits>

#include "WorkbookTestUtil.h"
#include "kit/TempDir.h"
#include "orvex/impexp/workbook/ZipFileProviderOx.h"
#include "orvex/platform/core/DateUtils.h"
#include "orvex/platform/core/FormatSettings.h"
#include "orvex/platform/core/Stream.h"

namespace ox {
namespace {

using wbtest::Between;
using wbtest::ChildNames;
using wbtest::Count;
using wbtest::Entry;
using wbtest::ReadZip;

// Writes one sheet of the given rows (each a row of cells) and returns the package entries.
struct Book {
  // Must stay declared before path, because members are initialised in declaration order and path
  // calls dir.File.
  testkit::TempDir dir;
  std::string path = dir.File("book.xlsx");
  std::vector<wbtest::ZipEntry> Read() const { return ReadZip(path); }
};

// Letters count in base 26 without a zero digit: 27 is 1*26 + 1, hence AA, and 703 is 1*676 + 1*26
// + 1, hence AAA. The last column, 16384, is 24*676 + 6*26 + 4, hence XFD.
TEST(WbColumnName, LettersFollowTheSpreadsheetScheme) {
  const std::pair<int, const char*> cases[] = {{1, "A"},    {26, "Z"},    {27, "AA"},    {52, "AZ"},
                                               {53, "BA"},  {702, "ZZ"},  {703, "AAA"},  {16384, "XFD"}};
  for (const auto& [n, name] : cases) EXPECT_EQ(WbColumnName(n), name) << n;
  EXPECT_THROW(WbColumnName(0), EInvalidArgument);
  EXPECT_THROW(WbColumnName(16385), EInvalidArgument);
  // Unlike WbColumnName, which counts from 1, WbCellRef takes zero-based positions, so 1 and 1
  // give the second column and the second row.
  EXPECT_EQ(WbCellRef(1, 1), "B2");
}

TEST(XlsxWriter, PartsComeInPackageOrderEachWithTheDeclaration) {
  Book b;
  {
    // The writer is destroyed at the end of this scope, before Read opens the package. The other
    // file tests use the same pattern.
    TXlsxWriterOx w(b.path);
    w.BeginSheet({{70}, 1});
    const TWbCell row[] = {TWbCell::Str("x")};
    w.WriteRow(row);
    w.Finish();
  }
  const auto zip = b.Read();
  // The styles part comes after the sheet. That order lets AddStyle register new styles between
  // rows, as a later test does, and still have them all in the file.
  const char* order[] = {"xl/theme/theme1.xml", "_rels/.rels", "docProps/app.xml", "docProps/core.xml",
                         "xl/_rels/workbook.xml.rels", "xl/workbook.xml", "[Content_Types].xml",
                         "xl/worksheets/sheet1.xml", "xl/styles.xml"};
  // Fatal on purpose: with more entries than expected the loop would index past the end of order.
  ASSERT_EQ(zip.size(), std::size(order));
  for (std::size_t i = 0; i < zip.size(); ++i) {
    EXPECT_EQ(zip[i].Name, order[i]);
    EXPECT_EQ(zip[i].Text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>", 0), 0u) << order[i];
    EXPECT_FALSE(wbtest::HasXmlIllegal(zip[i].Text)) << order[i];
  }
  // A reader finds the sheet by following relationships: the package points to the workbook, and
  // the workbook's own part points to the sheet. The second target is relative to the xl folder,
  // so it has no xl/ prefix.
  const std::string rels = Entry(zip, "_rels/.rels");
  EXPECT_NE(rels.find("Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                      "officeDocument\" Target=\"xl/workbook.xml\""),
            std::string::npos);
  EXPECT_NE(Entry(zip, "xl/_rels/workbook.xml.rels").find("Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/"
                                                          "officeDocument/2006/relationships/worksheet\" "
                                                          "Target=\"worksheets/sheet1.xml\""),
            std::string::npos);
}

// An export of nothing still names a sheet and styles in its relationships, so both parts must
// be there: readers otherwise see a workbook without a sheet.
TEST(XlsxWriter, EmptyExportIsAWorkbookWithAnEmptySheet) {
  Book b;
  {
    TXlsxWriterOx w(b.path);
    w.Finish();
  }
  const auto zip = b.Read();
  // The same number of parts as a package with a written sheet, so Finish has to supply the sheet
  // that BeginSheet never opened.
  ASSERT_EQ(zip.size(), 9u);
  const std::string sheet = Entry(zip, "xl/worksheets/sheet1.xml");
  EXPECT_NE(sheet.find("<dimension ref=\"A1\"/>"), std::string::npos);
  EXPECT_NE(sheet.find("<sheetData></sheetData>"), std::string::npos);
  EXPECT_EQ(sheet.find("<cols>"), std::string::npos);  // an empty cols element is invalid
  // Only the default cell format, index 0, is present when no style was added.
  EXPECT_NE(Entry(zip, "xl/styles.xml").find("<cellXfs count=\"1\">"), std::string::npos);
}

TEST(XlsxWriter, SheetSkeletonHasWidthsRowsMergesAndMargins) {
  Book b;
  {
    TXlsxWriterOx w(b.path);
    // Pixel widths become character widths at 7 pixels each: 70, 35 and 140 give 10, 5 and 20.
    w.BeginSheet({{70, 35, 140}, 3});
    // Index 0 is the default style, so the first style added gets 1, which is the s value checked
    // for B1 below.
    const int title = w.AddStyle([] { TWbCellStyle s; s.Font.Bold = true; return s; }());
    // Zero-based rows and columns 0 to 1, which the sheet states as A1:B2.
    w.AddMerge({0, 0, 1, 1});
    const TWbCell r1[] = {TWbCell::Str("Area", title), TWbCell::Empty(title), TWbCell::Str("C", title)};
    const TWbCell r2[] = {TWbCell::Empty(title), TWbCell::Empty(title), TWbCell::Str("D", title)};
    const TWbCell r3[] = {TWbCell::Num(1), TWbCell::Empty(), TWbCell::Num(3)};
    w.WriteRow(r1);
    w.WriteRow(r2);
    w.WriteRow(r3);
    w.Finish();
  }
  const std::string sheet = Entry(b.Read(), "xl/worksheets/sheet1.xml");
  EXPECT_NE(sheet.find("<dimension ref=\"A1:C3\"/>"), std::string::npos);
  EXPECT_NE(sheet.find("<sheetView tabSelected=\"1\" workbookViewId=\"0\"/>"), std::string::npos);
  EXPECT_NE(sheet.find("<sheetFormatPr defaultRowHeight=\"15\" x14ac:dyDescent=\"0.25\"/>"), std::string::npos);
  EXPECT_NE(sheet.find("<col min=\"1\" max=\"1\" width=\"10\" customWidth=\"1\"/>"
                       "<col min=\"2\" max=\"2\" width=\"5\" customWidth=\"1\"/>"
                       "<col min=\"3\" max=\"3\" width=\"20\" customWidth=\"1\"/>"),
            std::string::npos);
  EXPECT_NE(sheet.find("<row r=\"2\" spans=\"1:3\" x14ac:dyDescent=\"0.25\">"), std::string::npos);
  // The covered cells keep the title style; an unstyled empty cell is left out.
  EXPECT_NE(sheet.find("<c r=\"B1\" s=\"1\"/>"), std::string::npos);
  // Neither a value nor a style, so nothing has to be stored for it. B1 is just as empty but needs
  // its element to carry the style.
  EXPECT_EQ(sheet.find("r=\"B3\""), std::string::npos);
  // The schema fixes the order of a worksheet's children: sheetData, then mergeCells, then
  // pageMargins. Comparing the offsets checks that order.
  const std::size_t data = sheet.find("</sheetData>");
  const std::size_t merges = sheet.find("<mergeCells count=\"1\"><mergeCell ref=\"A1:B2\"/></mergeCells>");
  const std::size_t margins = sheet.find("<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
                                         "header=\"0.3\" footer=\"0.3\"/>");
  // npos is the largest size_t, so without this check a lost merge list would still satisfy the
  // first comparison below.
  ASSERT_NE(merges, std::string::npos);
  EXPECT_LT(data, merges);
  EXPECT_LT(merges, margins);
}

// What each kind of cell becomes in the sheet; numbers never follow the locale.
TEST(XlsxWriter, CellsAreTypedAndEscaped) {
  // Passing null only queries the locale. The result is copied into a string on the next line
  // because a later setlocale call may overwrite the storage it points to.
  const char* oldLocale = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = oldLocale ? oldLocale : "C";
  // Under German rules a locale-dependent conversion would write 1234,5. Where that locale is not
  // installed, setlocale returns null and changes nothing, so the test still runs and only the
  // decimal point check at the end is skipped.
  const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;  // where installed
  const String decimal = FormatSettings().DecimalSeparator;
  Book b;
  // The literal is split after \x01 because a hex escape takes every hex digit that follows, and b
  // is one. The esc text looks like the _xHHHH_ escape itself: its first underscore must be
  // written as _x005F_, or a reader would turn the text into the letter A.
  const std::string lead = "  lead", ctl = std::string("a\x01") + "b", esc = "_x0041_", mark = "a < b & \"c\" > d";
  // Three further cases: 0xFF is never valid UTF-8 and becomes U+FFFD, U+FFFE is a character XML
  // cannot hold and is written as _xFFFE_, and CR is written as &#13; because an XML parser turns
  // a literal CR LF into a single LF.
  const std::string bad = "\xFF", nonchar = "\xEF\xBF\xBE", cr = "x\r\ny";
  {
    TXlsxWriterOx w(b.path);
    // The position in this array fixes the cell reference, so the first value is A1 and the last
    // is O1. A value inserted in the middle shifts the references in the table of expected cells.
    const TWbCell row[] = {TWbCell::Num(1234.5),
                           TWbCell::Num(-0.1),
                           TWbCell::Num(1e300),
                           TWbCell::Num(std::numeric_limits<double>::quiet_NaN()),
                           TWbCell::Num(-std::numeric_limits<double>::infinity()),
                           TWbCell::Str(mark),
                           TWbCell::Str(lead),
                           TWbCell::Str(ctl),
                           TWbCell::Str(esc),
                           TWbCell::Str(bad),
                           TWbCell::Str(nonchar),
                           TWbCell::Str(cr),
                           TWbCell::Date(EncodeDate(2024, 1, 31), "31.01.2024"),
                           TWbCell::Date(EncodeDateTime(2024, 1, 31, 10, 20, 30, 0), ""),
                           TWbCell::Str("Zoë Ж 😀")};
    // The parentheses matter: they ask for one width of 64 per cell, whereas braces would make a
    // list of just two widths.
    w.BeginSheet({std::vector<int>(std::size(row), 64), 1});
    w.WriteRow(row);
    w.Finish();
  }
  const std::string sheet = Entry(b.Read(), "xl/worksheets/sheet1.xml");
  const std::pair<const char*, const char*> cases[] = {
      {"A1", "<c r=\"A1\"><v>1234.5</v></c>"},
      {"B1", "<c r=\"B1\"><v>-0.1</v></c>"},
      {"C1", "<c r=\"C1\"><v>1e+300</v></c>"},
      {"D1", "<c r=\"D1\" t=\"inlineStr\"><is><t>NaN</t></is></c>"},
      {"E1", "<c r=\"E1\" t=\"inlineStr\"><is><t>-INF</t></is></c>"},
      {"F1", "<c r=\"F1\" t=\"inlineStr\"><is><t>a &lt; b &amp; \"c\" &gt; d</t></is></c>"},
      {"G1", "<c r=\"G1\" t=\"inlineStr\"><is><t xml:space=\"preserve\">  lead</t></is></c>"},
      {"H1", "<c r=\"H1\" t=\"inlineStr\"><is><t>a_x0001_b</t></is></c>"},
      {"I1", "<c r=\"I1\" t=\"inlineStr\"><is><t>_x005F_x0041_</t></is></c>"},
      {"J1", "<c r=\"J1\" t=\"inlineStr\"><is><t>\xEF\xBF\xBD</t></is></c>"},
      {"K1", "<c r=\"K1\" t=\"inlineStr\"><is><t>_xFFFE_</t></is></c>"},
      {"L1", "<c r=\"L1\" t=\"inlineStr\"><is><t>x&#13;\ny</t></is></c>"},
      {"M1", "<c r=\"M1\" t=\"inlineStr\"><is><t>31.01.2024</t></is></c>"},
      {"N1", "<c r=\"N1\" t=\"inlineStr\"><is><t>2024-01-31 10:20:30</t></is></c>"},
      {"O1", "<c r=\"O1\" t=\"inlineStr\"><is><t>Zoë Ж 😀</t></is></c>"},
  };
  // Searching for the whole element checks reference, type and escaping together. NaN and infinity
  // must come out as inline strings, since a numeric cell has no form for them.
  for (const auto& [ref, xml] : cases) EXPECT_NE(sheet.find(xml), std::string::npos) << ref << " in " << sheet;
  EXPECT_FALSE(wbtest::HasXmlIllegal(sheet));
  // Nothing global moved while writing.
  EXPECT_EQ(FormatSettings().DecimalSeparator, decimal);
  // The comma must still be in force, which shows that the writer did not get its decimal points
  // by switching the process locale and leaving it switched.
  if (comma) {
    EXPECT_STREQ(std::localeconv()->decimal_point, ",");
  }
  // The locale belongs to the whole process, so it is put back for the tests that run after this
  // one.
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(XlsxWriter, EqualStylesShareOneXfAndEachFormatCodeOneNumFmt) {
  Book b;
  {
    TXlsxWriterOx w(b.path);
    w.BeginSheet({{64, 64}, 10000});
    TWbCellStyle money;
    money.NumberFormat = "#,##0.00";
    money.HAlign = TWbHAlign::haRight;
    // Copied from money, so both share a number format code. Two cell formats must then refer to
    // one numFmt, with id 164, the first id open to custom formats.
    TWbCellStyle moneyBold = money;
    moneyBold.Font.Bold = true;
    moneyBold.Fill = 0xFFEE00;
    moneyBold.Border = TWbBorderKind::bkAll;
    moneyBold.HorzLineColor = 0x112233;
    moneyBold.VertLineColor = 0x445566;
    TWbCellStyle rotated;
    rotated.Rotated = true;
    rotated.Wrap = true;
    rotated.Border = TWbBorderKind::bkVertical;
    rotated.HorzLineColor = 0x999999;  // not drawn: must not make a new border
    // Twenty thousand requests in all, which must leave just two new styles behind.
    for (int r = 0; r < 10000; ++r) {
      // Asked again for every cell: the registry answers with the same index.
      const TWbCell row[] = {TWbCell::Num(r * 1.5, w.AddStyle(money)), TWbCell::Num(r, w.AddStyle(moneyBold))};
      w.WriteRow(row);
    }
    // Indexes follow the order of first use, with 0 taken by the default style.
    EXPECT_EQ(w.AddStyle(money), 1);
    EXPECT_EQ(w.AddStyle(moneyBold), 2);
    TWbCellStyle rotated2 = rotated;
    rotated2.HorzLineColor = 0x000000;
    // Only vertical lines are drawn here, so the colour of the horizontal ones cannot show. Two
    // styles that differ in that alone must count as equal, or the borders and cell formats below
    // would each have one entry too many.
    EXPECT_EQ(w.AddStyle(rotated), w.AddStyle(rotated2));
    w.Finish();
  }
  const std::string styles = Entry(b.Read(), "xl/styles.xml");
  EXPECT_NE(styles.find("<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"#,##0.00\"/></numFmts>"),
            std::string::npos);
  // The default, money, moneyBold and the one rotated style.
  EXPECT_NE(styles.find("<cellXfs count=\"4\">"), std::string::npos);
  // The search is limited to cellXfs because cellStyleXfs holds xf elements of its own.
  EXPECT_EQ(Count(Between(styles, "<cellXfs", "</cellXfs>"), "<xf "), 4);
  // The default font and the bold one: money and rotated change no font setting and share the
  // default.
  EXPECT_NE(styles.find("<fonts count=\"2\""), std::string::npos);
  EXPECT_EQ(Count(Between(styles, "<fonts", "</fonts>"), "<font>"), 2);
  EXPECT_NE(styles.find("<font><b/><sz val=\"11\"/><color rgb=\"FF000000\"/><name val=\"Calibri\"/>"
                        "<family val=\"2\"/></font>"),
            std::string::npos);
  // The format reserves the first two fills, so the first solid fill is the third entry and is
  // referred to as fillId 2 below.
  EXPECT_NE(styles.find("<fills count=\"3\">"), std::string::npos);
  EXPECT_NE(styles.find("<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FFFFEE00\"/>"
                        "<bgColor indexed=\"64\"/></patternFill></fill>"),
            std::string::npos);
  // No border, all sides, and vertical only, in the order of first use. That makes the full border
  // of moneyBold borderId 1.
  EXPECT_NE(styles.find("<borders count=\"3\">"), std::string::npos);
  // The vertical line colour goes to the left and right sides, the horizontal one to top and
  // bottom. Colours gain a leading FF for full opacity, so 0x445566 becomes FF445566.
  EXPECT_NE(styles.find("<border><left style=\"thin\"><color rgb=\"FF445566\"/></left><right style=\"thin\">"
                        "<color rgb=\"FF445566\"/></right><top style=\"thin\"><color rgb=\"FF112233\"/></top>"
                        "<bottom style=\"thin\"><color rgb=\"FF112233\"/></bottom><diagonal/></border>"),
            std::string::npos);
  // Ties the tables together: this format must point at the bold font, the solid fill and the full
  // border by their indexes, and set the apply flag for each.
  EXPECT_NE(styles.find("<xf numFmtId=\"164\" fontId=\"1\" fillId=\"2\" borderId=\"1\" xfId=\"0\" "
                        "applyNumberFormat=\"1\" applyFont=\"1\" applyFill=\"1\" applyBorder=\"1\" "
                        "applyAlignment=\"1\"><alignment horizontal=\"right\"/></xf>"),
            std::string::npos);
  EXPECT_NE(styles.find("<alignment textRotation=\"90\" wrapText=\"1\"/>"), std::string::npos);
  // Strict readers want the schema's order of children.
  const std::vector<std::string> sheetOrder = {"numFmts", "fonts", "fills", "borders", "cellStyleXfs",
                                               "cellXfs", "cellStyles", "dxfs", "tableStyles", "extLst"};
  EXPECT_EQ(ChildNames(styles, "styleSheet"), sheetOrder);
  const std::vector<std::string> borderOrder = {"left", "right", "top", "bottom", "diagonal"};
  // Between leaves out the opening text it searched for. That matters here: ChildNames matches on
  // a prefix, so it would otherwise take the borders element for the first border.
  EXPECT_EQ(ChildNames(Between(styles, "<borders", "</borders>"), "border"), borderOrder);
  EXPECT_EQ(styles.find(" index="), std::string::npos);
}

TEST(XlsxWriter, AttributesAreEscaped) {
  Book b;
  {
    TXlsxWriterOx w(b.path);
    TWbCellStyle s;
    // In an attribute the control character becomes U+FFFD, whereas cell text uses the _xHHHH_
    // escape for it.
    s.Font.Name = "A \"quoted\" & <odd>\x02 font";
    s.NumberFormat = "0.00 \"kg\"";
    // Styles may be added before the sheet is begun as well as after.
    const int style = w.AddStyle(s);
    w.BeginSheet({{64}, 1});
    const TWbCell row[] = {TWbCell::Num(1, style)};
    w.WriteRow(row);
    w.Finish();
  }
  const std::string styles = Entry(b.Read(), "xl/styles.xml");
  EXPECT_NE(styles.find("<name val=\"A &quot;quoted&quot; &amp; &lt;odd&gt;\xEF\xBF\xBD font\"/>"), std::string::npos);
  EXPECT_NE(styles.find("formatCode=\"0.00 &quot;kg&quot;\""), std::string::npos);
  EXPECT_FALSE(wbtest::HasXmlIllegal(styles));
}

TEST(XlsxWriter, CreationTimeIsUtc) {
  Book b;
  {
    TXlsxWriterOx w(b.path);
    // The time passed in is taken as UTC already: it is written unchanged with a Z, without any
    // conversion from the local zone.
    w.SetCreated(EncodeDateTime(2024, 1, 31, 10, 20, 30, 0));
    w.Finish();
  }
  EXPECT_NE(Entry(b.Read(), "docProps/core.xml")
                .find("<dcterms:created xsi:type=\"dcterms:W3CDTF\">2024-01-31T10:20:30Z</dcterms:created>"),
            std::string::npos);

  // Unset, it is now in UTC whatever the time zone (a zone far from UTC shows the difference).
  setenv("TZ", "Pacific/Kiritimati", 1);
  // A change to TZ reaches the C library's local time functions for certain only after tzset, so
  // each change of the variable here is followed by one.
  tzset();
  Book now;
  // Taken before the writer exists, so the stamp can be later than this by the time the export
  // takes, but not earlier beyond rounding to seconds.
  const std::time_t before = std::time(nullptr);
  {
    TXlsxWriterOx w(now.path);
    w.Finish();
  }
  const std::string stamp = Between(Entry(now.Read(), "docProps/core.xml"), "W3CDTF\">", "</dcterms:created>");
  // Cleared ahead of the ASSERT below, which leaves the test when it fails and would otherwise
  // keep the distant zone in place.
  unsetenv("TZ");
  tzset();
  std::tm tm{};
  ASSERT_NE(strptime(stamp.c_str(), "%Y-%m-%dT%H:%M:%SZ", &tm), nullptr) << stamp;
  // timegm reads the fields as UTC. The zone chosen is 14 hours ahead, so a stamp in local time
  // would be off by 50400 seconds, far beyond the 5 allowed for a slow run.
  EXPECT_LE(std::abs(static_cast<double>(timegm(&tm) - before)), 5.0) << stamp;
}

TEST(XlsxWriter, LimitsRaiseBeforeAnythingIsWritten) {
  TMemoryStream out;
  {
    TXlsxWriterOx w(out);
    EXPECT_THROW(w.BeginSheet({{64}, kWbMaxRows + 1}), EInvalidArgument);
    EXPECT_THROW(w.BeginSheet({std::vector<int>(kWbMaxColumns + 1, 64), 1}), EInvalidArgument);
    // Neither the constructor nor the two refused calls may have put a byte into the target.
    EXPECT_EQ(out.Size(), 0);
  }
  TMemoryStream ok;
  TXlsxWriterOx w(ok);
  w.BeginSheet({std::vector<int>(kWbMaxColumns, 1), 2});  // the limits themselves fit
  std::vector<TWbCell> wide(kWbMaxColumns, TWbCell::Num(1));
  w.WriteRow(wide);
  wide.push_back(TWbCell::Num(1));
  // One cell more than kWbMaxColumns. The refused row must not count towards the two declared
  // ones, because the next call still has to succeed as the second row.
  EXPECT_THROW(w.WriteRow(wide), EInvalidArgument);
  const TWbCell one[] = {TWbCell::Num(1)};
  w.WriteRow(one);
  EXPECT_THROW(w.WriteRow(one), EInvalidArgument);  // past the declared rows
  const TWbCell badStyle[] = {TWbCell::Num(1, 7)};
  EXPECT_THROW(w.WriteRow(badStyle), EInvalidArgument);
}

TEST(XlsxWriter, MergesMustBeInsideAndDisjointAndComeBeforeTheirRow) {
  TMemoryStream out;
  TXlsxWriterOx w(out);
  w.BeginSheet({{64, 64, 64}, 4});
  // Covers A1:B1. The next merge would be B1:C2 and shares B1 with it; the other two reach row
  // index 4 of a sheet with rows 0 to 3, and column index 3 of one with columns 0 to 2.
  w.AddMerge({0, 0, 0, 1});
  EXPECT_THROW(w.AddMerge({0, 1, 1, 2}), EInvalidArgument);  // overlaps
  EXPECT_THROW(w.AddMerge({2, 0, 4, 0}), EInvalidArgument);  // below the sheet
  EXPECT_THROW(w.AddMerge({2, 2, 2, 3}), EInvalidArgument);  // right of it
  const TWbCell row[] = {TWbCell::Str("x")};
  w.WriteRow(row);
  // C1:C2 lies inside the sheet and overlaps nothing, so only its timing is wrong. That is why the
  // error is EInvalidOperation here and not EInvalidArgument.
  EXPECT_THROW(w.AddMerge({0, 2, 1, 2}), EInvalidOperation);  // its first row is gone
}

// The sheet reaches the target while rows are still coming: memory does not hold it.
TEST(XlsxWriter, SheetStreamsIntoTheTargetAsRowsArrive) {
  // Declared before the writer and so destroyed after it. This order is needed because an
  // unfinished writer still closes its archive into the stream when it is destroyed.
  TMemoryStream out;
  TXlsxWriterOx w(out);
  w.BeginSheet({{64, 64, 64}, 200000});
  std::vector<std::string> texts;
  for (int i = 0; i < 64; ++i) texts.push_back("text " + std::to_string(i * 7919));
  // The size once the sheet has begun but has no rows. Growth beyond this mark comes from the
  // rows.
  const std::int64_t afterParts = out.Size();
  // Stops at half the declared rows and never calls Finish, so whatever has arrived in the stream
  // got there while rows were being added.
  for (int r = 0; r < 100000; ++r) {
    const TWbCell row[] = {TWbCell::Num(r), TWbCell::Num(r * 0.37), TWbCell::Str(texts[r % 64])};
    w.WriteRow(row);
  }
  // More than one byte for each row written, which a writer that held the sheet back until Finish
  // could not reach.
  EXPECT_GT(out.Size(), afterParts + 100000);  // compressed rows, well past the fixed parts
}

TEST(XlsxWriter, FailedFileExportLeavesTheOldFileAndNoTemporary) {
  testkit::TempDir dir;
  const std::string path = dir.File("old.xlsx");
  { TFileStream(path, TFileMode::fmCreate).WriteBuffer("old", 3); }
  const String decimal = FormatSettings().DecimalSeparator, thousands = FormatSettings().ThousandSeparator;
  try {
    TXlsxWriterOx w(path);
    w.BeginSheet({{64}, 2});
    const TWbCell row[] = {TWbCell::Str("x")};
    w.WriteRow(row);
    // Unwinding destroys the writer without Finish having been called. For a file target this must
    // drop the partial output and leave the existing file alone.
    throw EAbort("the cell pipeline failed");
  } catch (const EAbort&) {
  }
  EXPECT_EQ(wbtest::ReadText(path), "old");
  EXPECT_EQ(FormatSettings().DecimalSeparator, decimal);
  EXPECT_EQ(FormatSettings().ThousandSeparator, thousands);
  // Counts the directory entries: only old.xlsx may remain, so a leftover temporary file would
  // make it two.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 1);
}

// A stream target gets a closed archive even when the export stops half way, so what was
// written can be read and the failure is not mistaken for a corrupt file.
TEST(XlsxWriter, FailedStreamExportStillFinalisesTheArchive) {
  testkit::TempDir dir;
  const std::string path = dir.File("half.xlsx");
  {
    // The stream is declared before the writer, so the writer goes first and can still close the
    // archive into an open file. Only then is the file itself closed, ready for ReadZip.
    TFileStream out(path, TFileMode::fmCreate);
    TXlsxWriterOx w(out);
    w.BeginSheet({{64}, 3});
    const TWbCell row[] = {TWbCell::Str("kept")};
    w.WriteRow(row);
  }
  // ReadZip throws when the archive has no usable directory or an entry fails its CRC, so getting
  // past this line already shows that the archive was closed properly.
  const auto zip = ReadZip(path);
  // The sheet is the last entry, while a finished book ends with xl/styles.xml. The parts due
  // after the rows are therefore not added on this path.
  EXPECT_EQ(zip.back().Name, "xl/worksheets/sheet1.xml");
}

TEST(XlsxWriter, WithoutAProviderClassBothTargetsRaise) {
  // Registration is global and returns the class it replaces. That class must be registered again
  // before the test ends, or every later test that creates a writer would fail.
  auto previous = TCustomFileZipingProviderOx::RegisterProviderClass(nullptr);
  testkit::TempDir dir;
  TMemoryStream out;
  try {
    TXlsxWriterOx w(out);
    // Records the failure without leaving the test, so the provider class is still restored
    // further down.
    ADD_FAILURE() << "no error";
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "ZipFileProviderClass is not assigned");
  }
  EXPECT_THROW(TXlsxWriterOx w(dir.File("x.xlsx")), EInvalidOperation);
  TCustomFileZipingProviderOx::RegisterProviderClass(previous);
  // The writer must raise before it creates the target or a temporary file, and the empty
  // directory on the next line covers both.
  EXPECT_FALSE(std::filesystem::exists(dir.File("x.xlsx")));
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST(ZipFileProvider, SecondInitRaisesAndEntriesReadBack) {
  testkit::TempDir dir;
  const std::string path = dir.File("a.zip");
  {
    TFileStream out(path, TFileMode::fmCreate);
    auto zip = TCustomFileZipingProviderOx::CreateInstance();
    zip->InitZipFile(out);
    try {
      // The refused second call must leave the first initialisation intact, since the same
      // provider goes on to write both entries.
      zip->InitZipFile(out);
      ADD_FAILURE() << "no error";
    } catch (const EInvalidOperation& e) {
      EXPECT_STREQ(e.what(), "ZipFile is already Initialized.");
    }
    zip->AddFile("a.txt", "alpha");
    // The other way to add an entry: BeginFile, any number of WriteFile calls, then EndFile. The
    // thousand pieces of 5 characters must join into one entry of 5000 bytes.
    zip->BeginFile("b.txt", true);
    for (int i = 0; i < 1000; ++i) zip->WriteFile("beta ");
    zip->EndFile();
    zip->FinalizeZipFile();
  }
  const auto entries = ReadZip(path);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].Text, "alpha");
  EXPECT_EQ(entries[1].Text.size(), 5000u);
}

// A large entry deflated in parallel blocks must read back as written (minizip's reader checks
// the CRC), whatever the thread count, and the archive must not depend on that count.
TEST(ZipFileProvider, ParallelDeflateReadsBackAndIsIndependentOfThreads) {
  std::string input;
  // The product is unsigned and wraps, which is well defined, so the input is the same on each
  // run. Its remainder varies the digits from row to row, while the repeated tags keep the text
  // compressible.
  for (int i = 0; input.size() < 1300000; ++i)  // ten blocks and a partial one
    input += "<row r=\"" + std::to_string(i) + "\"><c><v>" + std::to_string(i * 2654435761u % 99991) + "</v></c></row>";
  testkit::TempDir dir;
  std::vector<std::string> archives;
  for (int threads : {1, 2, 5}) {
    const std::string path = dir.File("t" + std::to_string(threads) + ".zip");
    {
      TFileStream out(path, TFileMode::fmCreate);
      TSystemZipFileProviderOx zip;
      zip.SetThreads(threads);
      zip.InitZipFile(out);
      zip.BeginFile("big.xml", true);
      // The pieces have an odd size so that their ends do not fall on round block boundaries.
      // substr shortens the last one to what is left.
      for (std::size_t at = 0; at < input.size(); at += 70001) zip.WriteFile(std::string_view(input).substr(at, 70001));
      zip.EndFile();
      zip.AddFile("small.txt", "s");
      zip.FinalizeZipFile();
    }
    const auto entries = ReadZip(path);
    ASSERT_EQ(entries.size(), 2u);
    // Compared as a bool so that a mismatch does not print both texts of over a million
    // characters.
    EXPECT_EQ(entries[0].Text == input, true) << threads << " threads";
    EXPECT_EQ(entries[1].Text, "s");
    archives.push_back(wbtest::ReadText(path));
  }
  // The deflated bytes of the big entry: between its local header (which holds a time) and the
  // next one.
  const auto data = [](const std::string& a) {
    // The search starts at 4 to step over the signature of the first local header at offset 0, and
    // so finds the header of small.txt. The explicit length states that the pattern is exactly
    // four bytes.
    const std::size_t next = a.find(std::string("PK\x03\x04", 4), 4);
    return a.substr(64, next - 64);
  };
  // Compares the runs with 2 and 5 threads byte for byte, so how the work is shared out must not
  // affect the output.
  EXPECT_EQ(data(archives[1]), data(archives[2]));
  // Guards the comparison above, which two empty ranges would also satisfy.
  EXPECT_GT(data(archives[1]).size(), 1000u);
  EXPECT_LT(archives[1].size(), input.size() / 3);  // still compressed
}

}  // namespace
}  // namespace ox
