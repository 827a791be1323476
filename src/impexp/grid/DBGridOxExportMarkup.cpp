// HTML and RTF tables of the grid.
#include "orvex/impexp/grid/DBGridOxExportMarkup.h"

#include <cmath>

#include "orvex/dbgrid/ColumnFooterOx.h"
#include "orvex/platform/core/Stream.h"
#include "orvex/platform/core/Utf8.h"

namespace ox {

namespace {
// Writes the grid as an HTML table or an RTF table through two sets of overrides on one export
// driver. Each format opens a row, lets the base class pass over the columns, collects the cells
// handed back to it, and closes the row. HTML goes straight out through a text buffer, since each
// cell carries its own attributes. RTF needs its colour and font tables ahead of the rows, so rows
// are held back while indexes into those tables are given out, and the suffix writes header,
// tables and body in that order. The prefix must therefore run before a cell is written, and the
// suffix must run for the output to be complete.
constexpr int kPixelsPerInch = 96;

// clNone and clDefault stand for no fixed colour and come out as black instead of going through
// ColorToRGB. The digits are in red, green, blue order, so pure red gives "FF0000"; six digits and
// the closing NUL fit the 8-byte buffer.
String Hex6(TColor color) {
  if (color == clNone || color == clDefault) return "000000";
  const TColor rgb = ColorToRGB(color);
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X", GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
  return buf;
}

const char* AlignName(TAlignment a) {
  switch (a) {
    case TAlignment::taRightJustify: return "RIGHT";
    case TAlignment::taCenter: return "CENTER";
    default: return "LEFT";
  }
}

// RTF measures in twips, 1440 to the inch, so at 96 pixels per inch one pixel is 15 twips: a
// 100-pixel column gives 1500.
int Twips(int pixels) { return static_cast<int>(std::lround(pixels * 1440.0 / kPixelsPerInch)); }
}  // namespace

String HtmlEscape(const String& utf8) {
  String out;
  out.reserve(utf8.size());
  for (char c : utf8) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        // The cast matters where char is signed: the bytes of a multi-byte UTF-8 character would
        // be negative there, compare below 0x20 and be dropped. With it they pass through
        // unchanged.
        if (static_cast<unsigned char>(c) < 0x20) break;
        out += c;
    }
  }
  return out;
}

String RtfEscape(const String& utf8) {
  String out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  bool afterUnit = false;
  auto unit = [&](int u) {
    out += "\\u" + std::to_string(u >= 0x8000 ? u - 0x10000 : u) + "?";
    afterUnit = true;
  };
  while (pos < utf8.size()) {
    const char32_t cp = NextCodePoint(utf8, pos);
    // Some readers take a blank after the "?" fallback for part of the escape and drop it;
    // the same fallback written as \'3f keeps the blank.
    if (afterUnit && cp == U' ') out.replace(out.size() - 1, 1, "\\'3f");
    afterUnit = false;
    // The continue in these cases belongs to the while loop, so an escaped character skips the
    // tests below the switch. The blank after \line and \tab ends the control word and is not part
    // of the text.
    switch (cp) {
      case U'\\': out += "\\\\"; continue;
      case U'{': out += "\\{"; continue;
      case U'}': out += "\\}"; continue;
      case U'\n': out += "\\line "; continue;
      case U'\t': out += "\\tab "; continue;
      default: break;
    }
    if (cp < 0x20) continue;
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp >= 0x10000) {
      const char32_t v = cp - 0x10000;
      unit(static_cast<int>(0xD800 + (v >> 10)));
      unit(static_cast<int>(0xDC00 + (v & 0x3FF)));
    } else {
      unit(static_cast<int>(cp));
    }
  }
  return out;
}

// ---- HTML -------------------------------------------------------------------------------------

void TDBGridOxExportAsHTML::Line(const String& text) {
  buffer_ += text;
  buffer_ += "\r\n";
  // Text gathers until 64 KB are reached, so the stream sees few large writes; what is left below
  // that size goes out only with the Flush in WriteSuffix.
  if (buffer_.size() >= 65536) Flush();
}

void TDBGridOxExportAsHTML::Flush() {
  Stream().WriteBuffer(buffer_.data(), static_cast<std::int64_t>(buffer_.size()));
  buffer_.clear();
}

void TDBGridOxExportAsHTML::WritePrefix() {
  buffer_.clear();
  TCustomDBGridOx& g = Grid();
  Line("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2//EN\">");
  Line("<html>");
  Line("<head>");
  Line("<title>");
  Line(HtmlEscape(g.Name()));
  Line("</title>");
  Line("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">");
  Line("</head>");
  Line("<body>");
  // Three looks come out of the line options and the flat style. With lines and no flat style the
  // table draws its own borders. With lines and flat style the borders are off and a one-pixel gap
  // between cells lets the table's background, the fixed colour, show through as thin lines.
  // Without lines there is neither border nor gap.
  const bool lines = g.Options().Contains(TDBGridOption::dgColLines) || g.Options().Contains(TDBGridOption::dgRowLines);
  String attrs = !lines ? "BORDER=0 CELLSPACING=0 CELLPADDING=" : !g.Flat() ? "BORDER=1 CELLSPACING=0 CELLPADDING="
                                                                           : "BORDER=0 CELLSPACING=1 CELLPADDING=";
  attrs += g.Flat() ? "1" : "2";
  Line("<table " + attrs + " BGCOLOR=#" + Hex6(g.FixedColor()) + ">");
  Line("");
}

void TDBGridOxExportAsHTML::Cell(int width, TAlignment alignment, const TColor* background, const TFont& font,
                                 const String& text) {
  String s = "  <TD WIDTH=" + std::to_string(width) + " ALIGN=\"" + AlignName(alignment) + "\"";
  // A null background leaves the attribute out, and the cell then shows the table's fixed colour;
  // the single-level title relies on this.
  if (background) s += " BGCOLOR=#" + Hex6(*background);
  s += ">";
  s += FontRun(font, text);
  s += "</TD>";
  Line(s);
}

String TDBGridOxExportAsHTML::FontRun(const TFont& font, const String& text) {
  // The font name is escaped because it sits inside a quoted attribute, which a quote in the name
  // would otherwise end.
  String s = "<FONT STYLE=\"font-family: " + HtmlEscape(font.Name()) + "; font-size: " + std::to_string(font.Size()) +
             "pt; color: #" + Hex6(font.Color()) + "\">";
  static constexpr std::pair<TFontStyle, const char*> kTags[] = {
      {TFontStyle::fsBold, "B"}, {TFontStyle::fsItalic, "I"}, {TFontStyle::fsUnderline, "U"}, {TFontStyle::fsStrikeOut, "STRIKE"}};
  for (auto& [style, tag] : kTags)
    if (font.Style().Contains(style)) s += String("<") + tag + ">";
  // The test for empty comes after escaping, so text made only of control characters also gets the
  // non-breaking space. Without it, browsers may draw an empty cell without its borders or
  // collapse it.
  String body = HtmlEscape(text);
  s += body.empty() ? String("&nbsp;") : body;
  // Closed innermost first, so the markup nests.
  for (int i = 3; i >= 0; --i)
    if (font.Style().Contains(kTags[i].first)) s += String("</") + kTags[i].second + ">";
  s += "</FONT>";
  return s;
}

void TDBGridOxExportAsHTML::WriteTitle(const TColumnsOxList& columns) {
  // With a single level there are no merged areas, so each caption keeps its own alignment; titles
  // of several levels are centred.
  if (TitleLevels() == 1) {
    Line("<TR>");
    for (TColumnOx* c : columns) Cell(c->Width(), c->Title().Alignment(), nullptr, c->Title().Font(), c->Title().Caption());
    Line("</TR>");
    return;
  }
  for (int level = 0; level < TitleLevels(); ++level) {
    Line("<TR>");
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const TExportTitleCellOx& t = TitleCell(level, static_cast<int>(i));
      // A covered position lies inside the span of an earlier cell. Writing a cell for it as well
      // would push the rest of the row to the right.
      if (t.Covered) continue;
      // A leaf's area reaches the bottom row and keeps its column's width.
      String s = "  <TD";
      // Only an area that belongs to a column states a width, the sum over the columns it spans; a
      // group caption takes its width from the columns below it.
      if (t.Column) {
        int width = 0;
        for (int k = 0; k < t.ColSpan; ++k) width += columns[i + static_cast<std::size_t>(k)]->Width();
        s += " WIDTH=" + std::to_string(width);
      }
      s += " ALIGN=\"CENTER\"";
      if (t.ColSpan > 1) s += " COLSPAN = \"" + std::to_string(t.ColSpan) + "\"";
      if (t.RowSpan > 1) s += " ROWSPAN = \"" + std::to_string(t.RowSpan) + "\"";
      s += ">";
      s += FontRun(t.Column ? t.Column->Title().Font() : Grid().TitleFont(), t.Text);
      s += "</TD>";
      Line(s);
    }
    Line("</TR>");
  }
}

void TDBGridOxExportAsHTML::WriteRecord(const TColumnsOxList& columns) {
  // The base class's pass runs between the row tags, so the cells it hands to WriteDataCell land
  // inside this row. WriteFooter works the same way.
  Line("<TR>");
  TDBGridOxExport::WriteRecord(columns);
  Line("</TR>");
}

void TDBGridOxExportAsHTML::WriteDataCell(TColumnOx& column, TColCellParamsOx& params) {
  const TColor bg = params.Background();
  Cell(column.Width(), params.Alignment(), &bg, params.Font(), params.Text());
}

void TDBGridOxExportAsHTML::WriteFooter(const TColumnsOxList& columns, int footerNo) {
  Line("<TR>");
  TDBGridOxExport::WriteFooter(columns, footerNo);
  Line("</TR>");
}

void TDBGridOxExportAsHTML::WriteFooterCell(int, int, const String& text, TAlignment alignment, TColor background,
                                            TFont& font, TColumnOx& column) {
  Cell(column.Width(), alignment, &background, font, text);
}

void TDBGridOxExportAsHTML::WriteSuffix() {
  Line("</table>");
  Line("</body>");
  Line("</html>");
  Flush();
}

// ---- RTF --------------------------------------------------------------------------------------

TDBGridOxExportAsRTF::TDBGridOxExportAsRTF() = default;

// WriteSuffix closes the temporary file and clears the pointer, so this closes it only when an
// export ended before its suffix.
TDBGridOxExportAsRTF::~TDBGridOxExportAsRTF() {
  if (spill_) std::fclose(spill_);
}

// Returns the position of the colour in the table, adding it on first use. The numbers are already
// in the written body, so entries may only be appended, never moved or removed, until WriteSuffix
// puts the table out in the same order. The search is linear, which suits the few colours of a
// grid.
int TDBGridOxExportAsRTF::ColorIndex(TColor color) {
  const TColor rgb = color == clNone || color == clDefault ? 0 : ColorToRGB(color);
  for (std::size_t i = 0; i < colors_.size(); ++i)
    if (colors_[i] == rgb) return static_cast<int>(i);
  colors_.push_back(rgb);
  return static_cast<int>(colors_.size() - 1);
}

// Works as ColorIndex does: the position is the font number the body refers to, and names are
// compared exactly.
int TDBGridOxExportAsRTF::FontIndex(const String& name) {
  for (std::size_t i = 0; i < fonts_.size(); ++i)
    if (fonts_[i] == name) return static_cast<int>(i);
  fonts_.push_back(name);
  return static_cast<int>(fonts_.size() - 1);
}

// Collects finished rows and moves them to a temporary file each time 1 MB is reached, so a small
// export never opens one and a large one keeps little in memory. The file holds the earlier rows
// and body_ the later ones, an order WriteSuffix depends on.
void TDBGridOxExportAsRTF::Body(const String& text) {
  body_ += text;
  if (body_.size() < (1u << 20)) return;
  if (!spill_) {
    spill_ = std::tmpfile();
    if (!spill_) throw EWriteError("Cannot create a temporary file for the RTF body");
  }
  if (std::fwrite(body_.data(), 1, body_.size(), spill_) != body_.size()) throw EWriteError("Stream write error");
  body_.clear();
}

void TDBGridOxExportAsRTF::WritePrefix() {
  // Black, white and the button face always lead the table.
  colors_ = {0x000000, 0xFFFFFF, ColorToRGB(clBtnFace)};
  fonts_.clear();
  body_.clear();
}

void TDBGridOxExportAsRTF::BeginRow() {
  row_.clear();
  // Cell edges are measured from the left of the row, so the running width starts again with each
  // row.
  rowRight_ = 0;
}

// Turns one cell into a finished paragraph and keeps it in row_, because RTF wants the definitions
// of all cells in a row before the first content. Asking for colour and font indexes here is also
// what fills the two tables.
void TDBGridOxExportAsRTF::AddCell(int width, TAlignment alignment, TColor background, const TFont& font,
                                   const String& text, unsigned borders) {
  rowRight_ += width;
  TRowCell cell;
  cell.Borders = borders;
  // RTF places a cell by its right edge, not its width. Columns of 64 and 80 pixels give 960 and
  // 2160 twips. Converting the running sum instead of each width keeps rounding from adding up.
  cell.Right = Twips(rowRight_);
  cell.Background = ColorIndex(background);
  const int p = Grid().Flat() ? 12 : 24;
  String s = "\\pard\\intbl{";
  s += alignment == TAlignment::taRightJustify ? "\\qr" : alignment == TAlignment::taCenter ? "\\qc" : "\\ql";
  s += "\\sb" + std::to_string(p) + "\\sa" + std::to_string(p);
  // \fs counts half points, so an 8-point font is written as \fs16.
  s += "\\fs" + std::to_string(2 * font.Size());
  if (font.Style().Contains(TFontStyle::fsBold)) s += "\\b";
  if (font.Style().Contains(TFontStyle::fsItalic)) s += "\\i";
  if (font.Style().Contains(TFontStyle::fsStrikeOut)) s += "\\strike";
  if (font.Style().Contains(TFontStyle::fsUnderline)) s += "\\ul";
  s += "\\f" + std::to_string(FontIndex(font.Name()));
  s += "\\cf" + std::to_string(ColorIndex(font.Color()));
  // The closing blank ends the control word. Without it a cell text of "50" after \cb2 would be
  // read as \cb250.
  s += "\\cb" + std::to_string(cell.Background) + " ";
  s += RtfEscape(text);
  s += "\\cell}\r\n";
  cell.Content = std::move(s);
  row_.push_back(std::move(cell));
}

void TDBGridOxExportAsRTF::EndRow() {
  String s = "\\trowd\\trgaph40\r\n";
  for (const TRowCell& c : row_) {
    static constexpr const char* kSides[] = {"l", "t", "b", "r"};
    // Bit k of Borders belongs to kSides[k], so this order must stay in step with the bits set in
    // WriteTitle. \brdrcf0 is black because WritePrefix puts black first in the colour table.
    for (unsigned k = 0; k < 4; ++k)
      if (c.Borders & (1u << k)) s += String("\\clbrdr") + kSides[k] + "\\brdrs\\brdrcf0\r\n";
    // Shading is in hundredths of a percent: 10000 is a solid fill, so the pattern's foreground
    // colour is what covers the cell.
    s += "\\clshdng10000\\clcfpat" + std::to_string(c.Background) + "\\cellx" + std::to_string(c.Right) + "\r\n";
  }
  s += "{\\trrh0\r\n";
  for (const TRowCell& c : row_) s += c.Content;
  s += "\\pard\\intbl\\row}\r\n";
  Body(s);
}

void TDBGridOxExportAsRTF::WriteTitle(const TColumnsOxList& columns) {
  if (TitleLevels() == 1) {
    BeginRow();
    for (TColumnOx* c : columns)
      AddCell(c->Width(), c->Title().Alignment(), c->Title().Color(), c->Title().Font(), c->Title().Caption());
    EndRow();
    return;
  }
  // RTF rows have no spans: a merged area is its cells without the borders between them, the
  // caption in the first.
  for (int level = 0; level < TitleLevels(); ++level) {
    BeginRow();
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const int col = static_cast<int>(i);
      const TExportTitleCellOx& t = TitleCell(level, col);
      // A covered position looks up the first cell of its area, which holds the spans, the column
      // and the font; its own entry is used only to find that cell.
      const TExportTitleCellOx& area = t.Covered ? TitleCell(t.AreaLevel, t.AreaCol) : t;
      const int areaLevel = t.Covered ? t.AreaLevel : level, areaCol = t.Covered ? t.AreaCol : col;
      unsigned borders = 0;
      // A side is drawn only where the position lies on the edge of its area. For an area one
      // level high over columns 1 and 2, column 1 gets left, top and bottom (7), and column 2 gets
      // top, bottom and right (14), so no line runs between them.
      if (col == areaCol) borders |= 1u;
      if (level == areaLevel) borders |= 2u;
      if (level == areaLevel + area.RowSpan - 1) borders |= 4u;
      if (col == areaCol + area.ColSpan - 1) borders |= 8u;
      // Above the bottom level the title band has the grid's fixed colour.
      const TColor color = level < TitleLevels() - 1 || !area.Column ? Grid().FixedColor() : area.Column->Title().Color();
      const TFont& font = area.Column ? area.Column->Title().Font() : Grid().TitleFont();
      AddCell(columns[i]->Width(), TAlignment::taCenter, color, font, t.Covered ? String() : t.Text, borders);
    }
    EndRow();
  }
}

void TDBGridOxExportAsRTF::WriteRecord(const TColumnsOxList& columns) {
  BeginRow();
  TDBGridOxExport::WriteRecord(columns);
  EndRow();
}

void TDBGridOxExportAsRTF::WriteDataCell(TColumnOx& column, TColCellParamsOx& params) {
  AddCell(column.Width(), params.Alignment(), params.Background(), params.Font(), params.Text());
}

void TDBGridOxExportAsRTF::WriteFooter(const TColumnsOxList& columns, int footerNo) {
  BeginRow();
  TDBGridOxExport::WriteFooter(columns, footerNo);
  EndRow();
}

void TDBGridOxExportAsRTF::WriteFooterCell(int, int, const String& text, TAlignment alignment, TColor background,
                                           TFont& font, TColumnOx& column) {
  AddCell(column.Width(), alignment, background, font, text);
}

// Only now are the colour and font tables complete, so the header is built last and written first.
// The outer group opened here is closed by the brace added to the end of the body.
void TDBGridOxExportAsRTF::WriteSuffix() {
  String head = "{\\rtf0\\ansi\r\n{\\colortbl";
  for (TColor c : colors_)
    head += "\\red" + std::to_string(GetRValue(c)) + "\\green" + std::to_string(GetGValue(c)) + "\\blue" +
            std::to_string(GetBValue(c)) + ";";
  head += "}\r\n{\\fonttbl";
  for (std::size_t i = 0; i < fonts_.size(); ++i) {
    String name = RtfEscape(fonts_[i]);
    // A semicolon ends an entry of the font table, so one inside a name would cut the entry short.
    std::erase(name, ';');
    head += "\\f" + std::to_string(i) + "\\fnil " + name + ";";
  }
  head += "}\r\n";
  TStream& out = Stream();
  out.WriteBuffer(head.data(), static_cast<std::int64_t>(head.size()));
  if (spill_) {
    // The file was last written to, and C requires a reposition before reading from the same
    // handle; it also brings reading back to the first row.
    std::rewind(spill_);
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, spill_)) > 0) out.WriteBuffer(buf, static_cast<std::int64_t>(n));
    std::fclose(spill_);
    spill_ = nullptr;
  }
  body_ += "}";
  out.WriteBuffer(body_.data(), static_cast<std::int64_t>(body_.size()));
  body_.clear();
}

}  // namespace ox
