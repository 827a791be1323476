// The XLSX package parts besides the sheet (XlsxPartsInt.h): relationships, content types,
// workbook, document properties, a theme of our own and the shared styles.
#include "orvex/impexp/workbook/XlsxPartsInt.h"

#include <map>
#include <tuple>
#include <unordered_map>

#include "orvex/impexp/workbook/WorkbookXmlInt.h"
#include "orvex/platform/core/DateUtils.h"

namespace ox::wbxml {

namespace {

// Supplies the XLSX package parts other than the sheet as finished XML text. Six parts are
// constants held in kParts and handed out by FixedParts, CoreProperties fills in the creation
// time, and StylesXml turns the style list into styles.xml. The constants refer to one another by
// part path, relationship id and sheet name, so a change to one of these has to be carried through
// the others. StylesXml first gives each style the indexes of its number format, font, fill and
// border, then writes the records in that same order.
#define OX_XML_DECL "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"

// Any valid theme serves; this one keeps the standard colour and font schemes and the
// shortest style lists a theme may have (three entries each).
constexpr std::string_view kTheme = OX_XML_DECL
    "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" name=\"Theme Office\">"
    "<a:themeElements><a:clrScheme name=\"Standard\">"
    "<a:dk1><a:sysClr val=\"windowText\" lastClr=\"000000\"/></a:dk1>"
    "<a:lt1><a:sysClr val=\"window\" lastClr=\"FFFFFF\"/></a:lt1>"
    "<a:dk2><a:srgbClr val=\"1F497D\"/></a:dk2><a:lt2><a:srgbClr val=\"EEECE1\"/></a:lt2>"
    "<a:accent1><a:srgbClr val=\"4F81BD\"/></a:accent1><a:accent2><a:srgbClr val=\"C0504D\"/></a:accent2>"
    "<a:accent3><a:srgbClr val=\"9BBB59\"/></a:accent3><a:accent4><a:srgbClr val=\"8064A2\"/></a:accent4>"
    "<a:accent5><a:srgbClr val=\"4BACC6\"/></a:accent5><a:accent6><a:srgbClr val=\"F79646\"/></a:accent6>"
    "<a:hlink><a:srgbClr val=\"0000FF\"/></a:hlink><a:folHlink><a:srgbClr val=\"800080\"/></a:folHlink>"
    "</a:clrScheme><a:fontScheme name=\"Standard\">"
    "<a:majorFont><a:latin typeface=\"Cambria\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/></a:majorFont>"
    "<a:minorFont><a:latin typeface=\"Calibri\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/></a:minorFont>"
    "</a:fontScheme><a:fmtScheme name=\"Standard\"><a:fillStyleLst>"
    "<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>"
    "<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill></a:fillStyleLst><a:lnStyleLst>"
    "<a:ln w=\"9525\"><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill></a:ln>"
    "<a:ln w=\"25400\"><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill></a:ln>"
    "<a:ln w=\"38100\"><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill></a:ln></a:lnStyleLst>"
    "<a:effectStyleLst><a:effectStyle><a:effectLst/></a:effectStyle><a:effectStyle><a:effectLst/></a:effectStyle>"
    "<a:effectStyle><a:effectLst/></a:effectStyle></a:effectStyleLst><a:bgFillStyleLst>"
    "<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>"
    "<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill></a:bgFillStyleLst></a:fmtScheme>"
    "</a:themeElements><a:objectDefaults/><a:extraClrSchemeLst/></a:theme>";

// Targets are relative to the package root. The declaration is joined on by macro because adjacent
// string literals merge at compile time, which a string_view such as kXmlDecl cannot do.
constexpr std::string_view kRels = OX_XML_DECL
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    "extended-properties\" Target=\"docProps/app.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/"
    "core-properties\" Target=\"docProps/core.xml\"/>"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";

// The part title Sheet1 and the count of 1 repeat what kWorkbook declares, so a renamed or added
// sheet has to be changed here too.
constexpr std::string_view kApp = OX_XML_DECL
    "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
    "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">"
    "<Application>Microsoft Excel</Application><DocSecurity>0</DocSecurity><ScaleCrop>false</ScaleCrop>"
    "<HeadingPairs><vt:vector size=\"2\" baseType=\"variant\"><vt:variant><vt:lpstr>Sheets</vt:lpstr></vt:variant>"
    "<vt:variant><vt:i4>1</vt:i4></vt:variant></vt:vector></HeadingPairs>"
    "<TitlesOfParts><vt:vector size=\"1\" baseType=\"lpstr\"><vt:lpstr>Sheet1</vt:lpstr></vt:vector></TitlesOfParts>"
    "<Company></Company><LinksUpToDate>false</LinksUpToDate><SharedDoc>false</SharedDoc>"
    "<HyperlinksChanged>false</HyperlinksChanged><AppVersion>14.0300</AppVersion></Properties>";

// Targets are relative to xl/, the folder of workbook.xml. kWorkbook names its sheet by rId1, so
// that id has to stay with the worksheet.
constexpr std::string_view kWorkbookRels = OX_XML_DECL
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
    "Target=\"styles.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme\" "
    "Target=\"theme/theme1.xml\"/>"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    "worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>";

constexpr std::string_view kWorkbook = OX_XML_DECL
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<fileVersion appName=\"xl\" lastEdited=\"5\" lowestEdited=\"5\" rupBuild=\"9303\"/>"
    "<workbookPr defaultThemeVersion=\"124226\"/><bookViews><workbookView xWindow=\"480\" yWindow=\"120\" "
    "windowWidth=\"27795\" windowHeight=\"12585\"/></bookViews>"
    "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets><calcPr calcId=\"145621\"/></workbook>";

// The list also names the sheet, docProps/core.xml and xl/styles.xml, which are not in kParts but
// are added by the XLSX writer. An .xml part with no Override here counts as plain
// application/xml, so a new part needs its own entry.
constexpr std::string_view kContentTypes = OX_XML_DECL
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
    "<Override PartName=\"/xl/theme/theme1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.theme+xml\"/>"
    "<Override PartName=\"/xl/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
    "<Override PartName=\"/docProps/core.xml\" ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
    "<Override PartName=\"/docProps/app.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/></Types>";

// The order is that of the archive. TXlsxWriterOx::DoBeginSheet puts docProps/core.xml in just
// before the entry at index 3, here xl/_rels/workbook.xml.rels, so reordering entries changes what
// it stands next to, and a table of fewer than four would leave it out.
const TXlsxPart kParts[] = {
    {"xl/theme/theme1.xml", kTheme},      {"_rels/.rels", kRels},
    {"docProps/app.xml", kApp},           {"xl/_rels/workbook.xml.rels", kWorkbookRels},
    {"xl/workbook.xml", kWorkbook},       {"[Content_Types].xml", kContentTypes},
};

// Writes the last two decimal digits, so 7 gives 07 and 123 gives 23. v must not be negative,
// since the sums would then fall below the character 0.
void Append2(String& out, int v) {
  out += static_cast<char>('0' + v / 10 % 10);
  out += static_cast<char>('0' + v % 10);
}

// Null means that the style asks for no particular alignment, and StylesXml then writes no
// attribute for it.
const char* HorizontalName(TWbHAlign a) {
  switch (a) {
    case TWbHAlign::haLeft: return "left";
    case TWbHAlign::haCenter: return "center";
    case TWbHAlign::haRight: return "right";
    default: return nullptr;
  }
}

const char* VerticalName(TWbVAlign a) {
  switch (a) {
    case TWbVAlign::vaTop: return "top";
    case TWbVAlign::vaCenter: return "center";
    case TWbVAlign::vaBottom: return "bottom";
    default: return nullptr;
  }
}

// The format wants the alpha byte first; FF is opaque, so pure red comes out as FFFF0000.
void AppendRgb(String& out, const char* element, TWbColor color) {
  out += '<';
  out += element;
  out += " rgb=\"FF";
  AppendHexColor(out, color);
  out += "\"/>";
}

void AppendFont(String& out, const TWbFont& f) {
  out += "<font>";
  if (f.Bold) out += "<b/>";
  if (f.Italic) out += "<i/>";
  if (f.StrikeOut) out += "<strike/>";
  if (f.Underline) out += "<u/>";
  out += "<sz val=\"";
  AppendNumber(out, f.Size);
  out += "\"/>";
  AppendRgb(out, "color", f.Color);
  out += "<name val=\"";
  AppendAttr(out, f.Name);
  out += "\"/><family val=\"2\"/></font>";
}

// An undrawn side still appears, as an empty element, so that each border record lists its sides
// in the same order.
void AppendBorderSide(String& out, const char* side, bool drawn, TWbColor color) {
  out += '<';
  out += side;
  if (!drawn) {
    out += "/>";
    return;
  }
  out += " style=\"thin\">";
  AppendRgb(out, "color", color);
  out += "</";
  out += side;
  out += '>';
}

}  // namespace

const TXlsxPart* FixedParts(std::size_t& count) {
  count = std::size(kParts);
  return kParts;
}

String CoreProperties(TDateTime createdUtc) {
  // The result of the decode is not checked. For a date it refuses, these starting values stand
  // for any field it leaves alone, which gives 2000-01-01T00:00:00Z if it sets none.
  int y = 2000, mo = 1, d = 1, h = 0, mi = 0, s = 0, ms = 0;
  TryDecodeDateTime(createdUtc, y, mo, d, h, mi, s, ms);
  String stamp;
  AppendInt(stamp, y);
  stamp += '-';
  Append2(stamp, mo);
  stamp += '-';
  Append2(stamp, d);
  stamp += 'T';
  Append2(stamp, h);
  stamp += ':';
  Append2(stamp, mi);
  stamp += ':';
  Append2(stamp, s);
  stamp += 'Z';
  String out(kXmlDecl);
  out +=
      "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
      "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
      "xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
      "<dc:creator>Orvex</dc:creator><cp:lastModifiedBy>Orvex</cp:lastModifiedBy>"
      "<dcterms:created xsi:type=\"dcterms:W3CDTF\">";
  out += stamp;
  out += "</dcterms:created></cp:coreProperties>";
  return out;
}

// The position of a style in the list is its position in cellXfs, and the writer puts that same
// number into a cell's s attribute. Hence one xf is written for each style, in list order, even if
// two come out the same, while number formats, fonts, fills and borders are shared.
String StylesXml(const TWbStyleList& list) {
  // Each record list keeps first-use order; an index is a position.
  std::map<String, int> numFmtIds;  // code -> id
  // These point at keys of numFmtIds. A std::map keeps its nodes in place as it grows, so the
  // pointers hold.
  std::vector<const String*> numFmtOrder;
  std::unordered_map<String, int> fontIds;
  // These point into the styles of list, which therefore must not change until the text is built.
  std::vector<const TWbFont*> fonts;
  std::unordered_map<TWbColor, int> fillIds;
  std::vector<TWbColor> fills;
  std::map<std::tuple<int, TWbColor, TWbColor>, int> borderIds;
  std::vector<const TWbCellStyle*> borders;
  struct Xf {
    int numFmt, font, fill, border;
    const TWbCellStyle* style;
  };
  std::vector<Xf> xfs;

  // A style with the default font gets index 0, the font written out literally below, so that
  // literal has to agree with the default of TWbFont.
  const TWbCellStyle base;
  fontIds.emplace(FontKey(base.Font), 0);
  for (const TWbCellStyle& s : list.Styles()) {
    Xf xf{0, 0, 0, 0, &s};
    if (!s.NumberFormat.empty()) {
      // Ids below 164 are kept for built-in formats. The size is read before the insertion, so the
      // first code gets 164 and the second 165, and a repeated code gets the id it already has.
      auto [it, added] = numFmtIds.try_emplace(s.NumberFormat, 164 + static_cast<int>(numFmtIds.size()));
      if (added) numFmtOrder.push_back(&it->first);
      xf.numFmt = it->second;
    }
    {
      // The literal font takes index 0, hence the 1. Four styles with the fonts default, A,
      // default, B get 0, 1, 0, 2.
      auto [it, added] = fontIds.try_emplace(FontKey(s.Font), 1 + static_cast<int>(fonts.size()));
      if (added) fonts.push_back(&s.Font);
      xf.font = it->second;
    }
    if (s.Fill) {
      // Readers reserve fills 0 and 1 for none and gray125, so the first colour gets index 2. A
      // style without a fill stays at 0.
      auto [it, added] = fillIds.try_emplace(*s.Fill, 2 + static_cast<int>(fills.size()));
      if (added) fills.push_back(*s.Fill);
      xf.fill = it->second;
    }
    if (s.Border != TWbBorderKind::bkNone) {
      // The key holds the kind and both colours, so styles share a border record only when all
      // three agree. Index 0 is the border with no sides.
      auto [it, added] = borderIds.try_emplace({static_cast<int>(s.Border), s.HorzLineColor, s.VertLineColor},
                                               1 + static_cast<int>(borders.size()));
      if (added) borders.push_back(&s);
      xf.border = it->second;
    }
    xfs.push_back(xf);
  }

  String out(kXmlDecl);
  out +=
      "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" mc:Ignorable=\"x14ac\" "
      "xmlns:x14ac=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac\">";
  if (!numFmtOrder.empty()) {
    out += "<numFmts count=\"";
    AppendInt(out, static_cast<std::int64_t>(numFmtOrder.size()));
    out += "\">";
    for (const String* code : numFmtOrder) {
      out += "<numFmt numFmtId=\"";
      AppendInt(out, numFmtIds[*code]);
      out += "\" formatCode=\"";
      AppendAttr(out, *code);
      out += "\"/>";
    }
    out += "</numFmts>";
  }
  out += "<fonts count=\"";
  // The counts of fonts, fills and borders include the literal records, 1, 2 and 1 of them, to
  // match the offsets used for the indexes above.
  AppendInt(out, 1 + static_cast<std::int64_t>(fonts.size()));
  out += "\" x14ac:knownFonts=\"1\"><font><sz val=\"11\"/><color theme=\"1\"/><name val=\"Calibri\"/>"
         "<family val=\"2\"/><scheme val=\"minor\"/></font>";
  for (const TWbFont* f : fonts) AppendFont(out, *f);
  out += "</fonts><fills count=\"";
  AppendInt(out, 2 + static_cast<std::int64_t>(fills.size()));
  out += "\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill>";
  for (TWbColor c : fills) {
    out += "<fill><patternFill patternType=\"solid\">";
    // In a solid pattern the visible colour is the foreground one, so the cell's fill goes into
    // fgColor.
    AppendRgb(out, "fgColor", c);
    out += "<bgColor indexed=\"64\"/></patternFill></fill>";
  }
  out += "</fills><borders count=\"";
  AppendInt(out, 1 + static_cast<std::int64_t>(borders.size()));
  out += "\"><border><left/><right/><top/><bottom/><diagonal/></border>";
  for (const TWbCellStyle* s : borders) {
    const bool vert = s->Border == TWbBorderKind::bkVertical || s->Border == TWbBorderKind::bkAll;
    const bool horz = s->Border == TWbBorderKind::bkHorizontal || s->Border == TWbBorderKind::bkAll;
    out += "<border>";
    // The schema fixes the order left, right, top, bottom, diagonal.
    AppendBorderSide(out, "left", vert, s->VertLineColor);
    AppendBorderSide(out, "right", vert, s->VertLineColor);
    AppendBorderSide(out, "top", horz, s->HorzLineColor);
    AppendBorderSide(out, "bottom", horz, s->HorzLineColor);
    out += "<diagonal/></border>";
  }
  // The single cellStyleXfs entry is the base that the xfId of each cell format points to, and the
  // Normal style at the end names it.
  out += "</borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
         "</cellStyleXfs><cellXfs count=\"";
  AppendInt(out, static_cast<std::int64_t>(xfs.size()));
  out += "\">";
  for (std::size_t i = 0; i < xfs.size(); ++i) {
    const Xf& x = xfs[i];
    out += "<xf numFmtId=\"";
    AppendInt(out, x.numFmt);
    out += "\" fontId=\"";
    AppendInt(out, x.font);
    out += "\" fillId=\"";
    AppendInt(out, x.fill);
    out += "\" borderId=\"";
    AppendInt(out, x.border);
    out += "\" xfId=\"0\"";
    // Index 0 is what a cell without an s attribute gets. It is written without alignment or apply
    // flags.
    if (i == 0) {
      out += "/>";
      continue;
    }
    if (x.numFmt) out += " applyNumberFormat=\"1\"";
    out += " applyFont=\"1\" applyFill=\"1\" applyBorder=\"1\" applyAlignment=\"1\"";
    const TWbCellStyle& s = *x.style;
    const char* h = HorizontalName(s.HAlign);
    const char* v = VerticalName(s.VAlign);
    // With no alignment to state, the xf closes itself; otherwise it has to stay open for a child
    // and be closed by a tag of its own.
    if (!h && !v && !s.Rotated && !s.Wrap) {
      out += "/>";
      continue;
    }
    out += "><alignment";
    if (h) (out += " horizontal=\"") += h, out += '"';
    if (v) (out += " vertical=\"") += v, out += '"';
    if (s.Rotated) out += " textRotation=\"90\"";
    if (s.Wrap) out += " wrapText=\"1\"";
    out += "/></xf>";
  }
  out += "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
         "<dxfs count=\"0\"/><tableStyles count=\"0\" defaultTableStyle=\"TableStyleMedium2\" "
         "defaultPivotStyle=\"PivotStyleLight16\"/>"
         "<extLst><ext uri=\"{EB79DEF2-80B8-43e5-95BD-54CBDDF9020C}\" "
         "xmlns:x14=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main\">"
         "<x14:slicerStyles defaultSlicerStyle=\"SlicerStyleLight1\"/></ext></extLst></styleSheet>";
  return out;
}

}  // namespace ox::wbxml
