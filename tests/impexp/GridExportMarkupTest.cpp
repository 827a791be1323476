// Focus: the HTML and RTF tables of fixture F byte for byte, and the escapes of both.
#include "impexp/GridExportTestKit.h"
#include "orvex/impexp/grid/DBGridOxExportMarkup.h"

namespace ox::impexptest {
namespace {

// Every line ends in CR LF; the literals are written with LF alone.
std::string Crlf(const std::string& lf) {
  std::string out;
  for (char c : lf) {
    // "a\nb" becomes "a\r\nb". The input must hold LF alone: an existing CR LF would come out as
    // CR CR LF.
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Titles without BGCOLOR, the tab of "a;b<TAB>c" dropped, empty cells as &nbsp;, the footer's
// Sum recomputed.
const std::string kHtml = Crlf(R"(<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 3.2//EN">
<html>
<head>
<title>
GridF
</title>
<meta http-equiv="Content-Type" content="text/html; charset=utf-8">
</head>
<body>
<table BORDER=1 CELLSPACING=0 CELLPADDING=2 BGCOLOR=#EFEFEF>

<TR>
  <TD WIDTH=64 ALIGN="LEFT"><FONT STYLE="font-family: Tahoma; font-size: 8pt; color: #000000">ID</FONT></TD>
  <TD WIDTH=100 ALIGN="LEFT"><FONT STYLE="font-family: Tahoma; font-size: 8pt; color: #000000">Name</FONT></TD>
  <TD WIDTH=80 ALIGN="LEFT"><FONT STYLE="font-family: Tahoma; font-size: 8pt; color: #000000">Price</FONT></TD>
</TR>
<TR>
  <TD WIDTH=64 ALIGN="RIGHT" BGCOLOR=#FFFFFF><FONT STYLE="font-family: Tahoma; font-size: 8pt; color: #000000">1</FONT></TD>
  <TD WIDTH=100 ALIGN="LEFT" BGCOLOR=#FFFFFF><FONT STYLE="font-family: Tahoma; font-size: 8pt; color: #000000">Zoë &quot;Z&quot; &amp; &lt;co&gt;</FONT></TD>
  <TD WIDTH=80 ALIGN="RIGHT" BGCOLOR=#FFFFFF><FONT STYLE="font-family: Tahoma; font-size: 8pt; color: #000000">1.50</FONT></TD>
</TR>
<TR>
  <TD WIDTH=64 ALIGN="RIGHT" BGCOLOR=#FFFFFF><FONT STYLE="font-family: Tahoma; font-size: 8pt; color: #000000">2</FONT></TD>
  <TD WIDTH=100 ALIGN="LEFT" BGCOLOR=#FFFFFF><FONT STYLE="font-family: Tahoma; font-size: 8pt; color: #000000">a;bc</FONT></TD>
  <TD WIDTH=80 ALIGN="RIGHT" BGCOLOR=#FFFFFF><FONT STYLE="font-family: Tahoma; font-size: 8pt; color: #000000">&nbsp;</FONT></TD>
</TR>
<TR>
  <TD WIDTH=64 ALIGN="RIGHT" BGCOLOR=#FFFFFF><FONT STYLE="font-family: Tahoma; font-size: 8pt; color: #000000">3</FONT></TD>
  <TD WIDTH=100 ALIGN="LEFT" BGCOLOR=#FFFFFF><FONT STYLE="font-family: Tahoma; font-size: 8pt; color: #000000">&nbsp;</FONT></TD>
  <TD WIDTH=80 ALIGN="RIGHT" BGCOLOR=#FFFFFF><FONT STYLE="font-family: Tahoma; font-size: 8pt; color: #000000">-2.25</FONT></TD>
</TR>
<TR>
  <TD WIDTH=64 ALIGN="RIGHT" BGCOLOR=#FFFFFF><FONT STYLE="font-family: Tahoma; font-size: 8pt; color: #000000">&nbsp;</FONT></TD>
  <TD WIDTH=100 ALIGN="LEFT" BGCOLOR=#FFFFFF><FONT STYLE="font-family: Tahoma; font-size: 8pt; color: #000000">&nbsp;</FONT></TD>
  <TD WIDTH=80 ALIGN="RIGHT" BGCOLOR=#FFFFFF><FONT STYLE="font-family: Tahoma; font-size: 8pt; color: #000000">-0.75</FONT></TD>
</TR>
</table>
</body>
</html>
)");

// Title cells shaded with the button face (colour 2), data cells with white (1); widths 64, 100,
// 80 px are 960, 2460, 3660 twips at 96 dpi.
const std::string kRtf = Crlf(R"({\rtf0\ansi
{\colortbl\red0\green0\blue0;\red255\green255\blue255;\red239\green239\blue239;}
{\fonttbl\f0\fnil Tahoma;}
\trowd\trgaph40
\clbrdrl\brdrs\brdrcf0
\clbrdrt\brdrs\brdrcf0
\clbrdrb\brdrs\brdrcf0
\clbrdrr\brdrs\brdrcf0
\clshdng10000\clcfpat2\cellx960
\clbrdrl\brdrs\brdrcf0
\clbrdrt\brdrs\brdrcf0
\clbrdrb\brdrs\brdrcf0
\clbrdrr\brdrs\brdrcf0
\clshdng10000\clcfpat2\cellx2460
\clbrdrl\brdrs\brdrcf0
\clbrdrt\brdrs\brdrcf0
\clbrdrb\brdrs\brdrcf0
\clbrdrr\brdrs\brdrcf0
\clshdng10000\clcfpat2\cellx3660
{\trrh0
\pard\intbl{\ql\sb24\sa24\fs16\f0\cf0\cb2 ID\cell}
\pard\intbl{\ql\sb24\sa24\fs16\f0\cf0\cb2 Name\cell}
\pard\intbl{\ql\sb24\sa24\fs16\f0\cf0\cb2 Price\cell}
\pard\intbl\row}
\trowd\trgaph40
\clbrdrl\brdrs\brdrcf0
\clbrdrt\brdrs\brdrcf0
\clbrdrb\brdrs\brdrcf0
\clbrdrr\brdrs\brdrcf0
\clshdng10000\clcfpat1\cellx960
\clbrdrl\brdrs\brdrcf0
\clbrdrt\brdrs\brdrcf0
\clbrdrb\brdrs\brdrcf0
\clbrdrr\brdrs\brdrcf0
\clshdng10000\clcfpat1\cellx2460
\clbrdrl\brdrs\brdrcf0
\clbrdrt\brdrs\brdrcf0
\clbrdrb\brdrs\brdrcf0
\clbrdrr\brdrs\brdrcf0
\clshdng10000\clcfpat1\cellx3660
{\trrh0
\pard\intbl{\qr\sb24\sa24\fs16\f0\cf0\cb1 1\cell}
\pard\intbl{\ql\sb24\sa24\fs16\f0\cf0\cb1 Zo\u235\'3f "Z" & <co>\cell}
\pard\intbl{\qr\sb24\sa24\fs16\f0\cf0\cb1 1.50\cell}
\pard\intbl\row}
\trowd\trgaph40
\clbrdrl\brdrs\brdrcf0
\clbrdrt\brdrs\brdrcf0
\clbrdrb\brdrs\brdrcf0
\clbrdrr\brdrs\brdrcf0
\clshdng10000\clcfpat1\cellx960
\clbrdrl\brdrs\brdrcf0
\clbrdrt\brdrs\brdrcf0
\clbrdrb\brdrs\brdrcf0
\clbrdrr\brdrs\brdrcf0
\clshdng10000\clcfpat1\cellx2460
\clbrdrl\brdrs\brdrcf0
\clbrdrt\brdrs\brdrcf0
\clbrdrb\brdrs\brdrcf0
\clbrdrr\brdrs\brdrcf0
\clshdng10000\clcfpat1\cellx3660
{\trrh0
\pard\intbl{\qr\sb24\sa24\fs16\f0\cf0\cb1 2\cell}
\pard\intbl{\ql\sb24\sa24\fs16\f0\cf0\cb1 a;b\tab c\cell}
\pard\intbl{\qr\sb24\sa24\fs16\f0\cf0\cb1 \cell}
\pard\intbl\row}
\trowd\trgaph40
\clbrdrl\brdrs\brdrcf0
\clbrdrt\brdrs\brdrcf0
\clbrdrb\brdrs\brdrcf0
\clbrdrr\brdrs\brdrcf0
\clshdng10000\clcfpat1\cellx960
\clbrdrl\brdrs\brdrcf0
\clbrdrt\brdrs\brdrcf0
\clbrdrb\brdrs\brdrcf0
\clbrdrr\brdrs\brdrcf0
\clshdng10000\clcfpat1\cellx2460
\clbrdrl\brdrs\brdrcf0
\clbrdrt\brdrs\brdrcf0
\clbrdrb\brdrs\brdrcf0
\clbrdrr\brdrs\brdrcf0
\clshdng10000\clcfpat1\cellx3660
{\trrh0
\pard\intbl{\qr\sb24\sa24\fs16\f0\cf0\cb1 3\cell}
\pard\intbl{\ql\sb24\sa24\fs16\f0\cf0\cb1 \cell}
\pard\intbl{\qr\sb24\sa24\fs16\f0\cf0\cb1 -2.25\cell}
\pard\intbl\row}
\trowd\trgaph40
\clbrdrl\brdrs\brdrcf0
\clbrdrt\brdrs\brdrcf0
\clbrdrb\brdrs\brdrcf0
\clbrdrr\brdrs\brdrcf0
\clshdng10000\clcfpat1\cellx960
\clbrdrl\brdrs\brdrcf0
\clbrdrt\brdrs\brdrcf0
\clbrdrb\brdrs\brdrcf0
\clbrdrr\brdrs\brdrcf0
\clshdng10000\clcfpat1\cellx2460
\clbrdrl\brdrs\brdrcf0
\clbrdrt\brdrs\brdrcf0
\clbrdrb\brdrs\brdrcf0
\clbrdrr\brdrs\brdrcf0
\clshdng10000\clcfpat1\cellx3660
{\trrh0
\pard\intbl{\qr\sb24\sa24\fs16\f0\cf0\cb1 \cell}
\pard\intbl{\ql\sb24\sa24\fs16\f0\cf0\cb1 \cell}
\pard\intbl{\qr\sb24\sa24\fs16\f0\cf0\cb1 -0.75\cell}
\pard\intbl\row}
})");

using GridExportMarkup = FixtureF;

TEST_F(GridExportMarkup, FixtureFAsHtmlAndRtf) {
  EXPECT_EQ(Run<TDBGridOxExportAsHTML>(true), kHtml);
  EXPECT_EQ(Run<TDBGridOxExportAsRTF>(true), kRtf);
}

// Lines choose between BORDER 0 and 1 on a normal grid. On a flat grid BORDER stays 0 and lines
// show as CELLSPACING=1 instead, while CELLPADDING drops from 2 to 1.
TEST_F(GridExportMarkup, TableAttributesFollowLinesAndFlatness) {
  struct Case {
    bool lines, flat;
    const char* attrs;
  };
  for (const Case& c : {Case{false, false, "BORDER=0 CELLSPACING=0 CELLPADDING=2"},
                        Case{true, false, "BORDER=1 CELLSPACING=0 CELLPADDING=2"},
                        Case{true, true, "BORDER=0 CELLSPACING=1 CELLPADDING=1"},
                        Case{false, true, "BORDER=0 CELLSPACING=0 CELLPADDING=1"}}) {
    // The options carry over from case to case. The first case removes both kinds of lines and the
    // next adds only column lines, so BORDER=1 there shows that column lines alone are enough.
    TDBGridOptions o = grid->Options();
    if (c.lines)
      o = o + TDBGridOption::dgColLines;
    else
      o = o - TDBGridOption::dgColLines - TDBGridOption::dgRowLines;
    grid->SetOptions(o);
    grid->SetFlat(c.flat);
    // The text on both sides of the attributes pins the whole list, so an extra attribute between
    // <table and BGCOLOR would fail the search.
    EXPECT_NE(Run<TDBGridOxExportAsHTML>(true).find(String("<table ") + c.attrs + " BGCOLOR="), std::string::npos)
        << c.attrs;
  }
}

// Only the title font changes, so data cells keep Tahoma and the RTF font table needs two entries:
// \f0 for the titles, written first, and \f1 for the data.
TEST_F(GridExportMarkup, StyleTagsNestAndNamesAreEscaped) {
  grid->TitleFont().SetStyle({TFontStyle::fsBold, TFontStyle::fsItalic, TFontStyle::fsStrikeOut});
  // The name holds a quote, which unescaped would end the STYLE attribute, and a "<". HTML must
  // escape both; the RTF font table takes them as they are, because neither is special there.
  grid->TitleFont().SetName("A<B\"C");
  grid->SetName("G");
  const std::string html = Run<TDBGridOxExportAsHTML>(true);
  EXPECT_NE(html.find("font-family: A&lt;B&quot;C;"), std::string::npos) << html;
  EXPECT_NE(html.find("\"><B><I><STRIKE>ID</STRIKE></I></B></FONT></TD>"), std::string::npos) << html;
  // RTF: the style words in the cell, the font in the font table, colours in order of first use.
  Col(1).SetColor(RGBColor(255, 0, 0));
  // The colour is set after the HTML run, so only this export sees it. The colour table counts
  // from 0: black, white, the button face 239, then red as 3. Hence \clcfpat3 on the second
  // column, whose right edge is 960 + 1500 = 2460 twips.
  const std::string rtf = Run<TDBGridOxExportAsRTF>(true);
  EXPECT_NE(rtf.find("\\fonttbl\\f0\\fnil A<B\"C;\\f1\\fnil Tahoma;}"), std::string::npos) << rtf;
  // \fs counts half points, so the 8 point title font is written as 16.
  EXPECT_NE(rtf.find("\\fs16\\b\\i\\strike\\f0\\cf0\\cb2 ID\\cell}"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("\\red239\\green239\\blue239;\\red255\\green0\\blue0;}"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("\\clcfpat3\\cellx2460"), std::string::npos) << rtf;
}

// Captions "ID", "Item|Name" and "Item|Cost|Price": three title levels. ID reaches down all
// three, Item spans two columns, Name reaches down two.
class MultiTitleF : public FixtureF {
 protected:
  // The base SetUp has to come first: it attaches the data source and sets up the columns whose
  // captions are changed here. Each "|" in a caption starts a new title level.
  void SetUp() override {
    FixtureF::SetUp();
    Col(1).Title().SetCaption("Item|Name");
    Col(2).Title().SetCaption("Item|Cost|Price");
    grid->SetUseMultiTitle(true);
    Settle();
  }
  // The lines from the first title row to the first data row.
  static std::string TitleRows(const std::string& out, const std::string& firstData) {
    // The search goes forward to the first data cell's text and then back to the <TR> that opens
    // its row, so the result ends just before that row. The text passed in must not occur in the
    // titles. If it is not found, the result runs up to the last <TR> of the output.
    const std::size_t from = out.find("<TR>"), to = out.find(firstData);
    return out.substr(from, out.rfind("<TR>", to) - from);
  }
};

// Every row must account for three columns. Row 1 has ID plus Item over two; row 2 has Name and
// Cost, with ID reaching down; row 3 has only Price, with ID and Name reaching down. WIDTH appears
// only on the cells that end a column's caption (ID, Name, Price), not on Item or Cost. Titles are
// centred here, unlike the left-aligned ones of the plain fixture.
TEST_F(MultiTitleF, HtmlSpansTitleAreasAndOmitsCoveredCells) {
  const std::string font = R"(<FONT STYLE="font-family: Tahoma; font-size: 8pt; color: #000000">)";
  const std::string expected = Crlf("<TR>\n"
                                    "  <TD WIDTH=64 ALIGN=\"CENTER\" ROWSPAN = \"3\">" + font + "ID</FONT></TD>\n"
                                    "  <TD ALIGN=\"CENTER\" COLSPAN = \"2\">" + font + "Item</FONT></TD>\n"
                                    "</TR>\n<TR>\n"
                                    "  <TD WIDTH=100 ALIGN=\"CENTER\" ROWSPAN = \"2\">" + font + "Name</FONT></TD>\n"
                                    "  <TD ALIGN=\"CENTER\">" + font + "Cost</FONT></TD>\n"
                                    "</TR>\n<TR>\n"
                                    "  <TD WIDTH=80 ALIGN=\"CENTER\">" + font + "Price</FONT></TD>\n"
                                    "</TR>\n");
  EXPECT_EQ(TitleRows(Run<TDBGridOxExportAsHTML>(true), ">1</FONT>"), expected);
}

// The number of title rows follows the deepest caption among the selected columns, not among all.
// ID alone needs one row and goes back to the plain left-aligned cell; with "Item|Name" it spans
// two; "Item|Cost|Price" alone still takes three and opens with Item, which has no WIDTH.
TEST_F(MultiTitleF, SelectedColumnsKeepOnlyTheLevelsTheyUse) {
  struct Case {
    std::vector<int> cols;
    int rows;           // title rows written
    const char* first;  // the first title cell's opening
  };
  for (const Case& c : {Case{{0}, 1, "<TD WIDTH=64 ALIGN=\"LEFT\">"},
                        Case{{0, 1}, 2, "<TD WIDTH=64 ALIGN=\"CENTER\" ROWSPAN = \"2\">"},
                        Case{{2}, 3, "<TD ALIGN=\"CENTER\">"}}) {
    grid->Selection().Clear();
    // The flag is false for the first column, which starts the selection, and true for later ones,
    // which add to it. Run is then called without its argument, so that the selection and not the
    // whole grid is exported.
    for (std::size_t i = 0; i < c.cols.size(); ++i) grid->Selection().Columns().Select(c.cols[i], i > 0);
    const std::string out = Run<TDBGridOxExportAsHTML>();
    // The end of the titles is found by the first data cell, which depends on the selection: Price
    // of record 1 is shown as 1.50, while the other two cases start with ID 1.
    const std::string title = TitleRows(out, ">" + std::string(c.cols[0] == 2 ? "1.50" : "1") + "</FONT>");
    int rows = 0;
    // Starting again at p + 1 moves past the match just counted; otherwise the loop would find the
    // same <TR> forever.
    for (std::size_t p = title.find("<TR>"); p != std::string::npos; p = title.find("<TR>", p + 1)) ++rows;
    EXPECT_EQ(rows, c.rows) << c.cols.size();
    EXPECT_NE(title.find(c.first), std::string::npos) << title;
  }
}

TEST_F(MultiTitleF, RtfLeavesOutBordersInsideATitleArea) {
  const std::string out = Run<TDBGridOxExportAsRTF>(true);
  // The first title row: ID (top of a three-row area: no bottom border), Item over two cells
  // (no right border on the first, no left on the second, caption in the first only).
  const std::size_t row = out.find("\\trowd"), end = out.find("\\row}", row);
  const std::string first = out.substr(row, end - row);
  // Returns the border letters of one cell definition in the order written, "ltbr" when all four
  // are there. A definition lies between the end of the previous one (\cellx, or \trgaph40 for
  // cell 0) and its own \cellx. For cell 1 the search goes from \trgaph40 to the first \cellx and
  // stops at the second. "\clbrdr" is 7 characters long, so the letter after it is at q + 7.
  auto borders = [&](int cell) {
    std::size_t p = 0;
    for (int i = 0; i <= cell; ++i) p = first.find(i == 0 ? "\\trgaph40\r\n" : "\\cellx", p + 1);
    const std::size_t stop = first.find("\\cellx", p + 1);
    std::string sides;
    for (std::size_t q = first.find("\\clbrdr", p); q < stop; q = first.find("\\clbrdr", q + 1)) sides += first[q + 7];
    return sides;
  };
  // ID lacks "b" because its area goes on in the next row. Item's two cells lack "r" and "l" where
  // they meet, but both keep "b", as Item ends at this level.
  EXPECT_EQ(borders(0), "ltr");
  EXPECT_EQ(borders(1), "ltb");
  EXPECT_EQ(borders(2), "tbr");
  EXPECT_NE(first.find("\\qc"), std::string::npos);
  EXPECT_NE(first.find(" Item\\cell}"), std::string::npos);
  // The blank directly before \cell is what makes this match an empty cell; " Item\cell}" does not
  // contain it.
  EXPECT_NE(first.find(" \\cell}"), std::string::npos);  // the covered cell holds nothing
}

TEST(RtfEscape, SignedUtf16UnitsAndRtfSpecials) {
  struct Case {
    const char* in;
    const char* out;
  };
  for (const Case& c : {Case{"Zo\xC3\xAB", "Zo\\u235?"}, Case{"\xD0\x96", "\\u1046?"},
                        Case{"\xEF\xBC\xA1", "\\u-223?"},              // U+FF21, above 0x7FFF
                        Case{"\xF0\x9F\x98\x80", "\\u-10179?\\u-8704?"},  // U+1F600 as a surrogate pair
                        Case{"{\\}", "\\{\\\\\\}"},
                        Case{"\xC3\xAB x\xC3\xAB", "\\u235\\'3f x\\u235?"},  // a blank after the fallback
                        Case{"a\nb\tc\x01", "a\\line b\\tab c"}})
    EXPECT_EQ(RtfEscape(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace ox::impexptest
