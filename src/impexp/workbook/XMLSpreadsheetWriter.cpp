// The XML Spreadsheet 2003 writer (XMLSpreadsheetWriterOx.h). Merges are marked on their
// top-left cell and the cells they cover are left out, as the format wants.
#include "orvex/impexp/workbook/XMLSpreadsheetWriterOx.h"

#include <cmath>
#include <cstdio>

#include "orvex/impexp/workbook/WorkbookStylesInt.h"
#include "orvex/impexp/workbook/WorkbookXmlInt.h"
#include "orvex/platform/core/DateUtils.h"
#include "orvex/platform/core/Stream.h"

namespace ox {

using namespace wbxml;

namespace {

// Builds an XML Spreadsheet document in which the styles stand before the rows, although the rows
// decide which styles exist. DoBeginSheet opens a temporary file, DoWriteRow turns each row into
// XML in a buffer that Flush empties into that file, and DoFinish writes the head with the styles,
// copies the rows in after it and closes the document. A style index is a position in the shared
// style list, and AppendStyleId turns it into the same name for the definition and for the cells
// that use it.
constexpr std::size_t kFlushBytes = 1u << 18;
constexpr TDateTime k19000101 = 2.0;  // the first day the format holds as a date

// Index 0 becomes Default, the name the format gives to the style of unstyled cells; other indexes
// are shifted by 64, so 1 gives s65 and 2 gives s66.
void AppendStyleId(String& out, int style) {
  if (style == 0) out += "Default";
  else (out += 's'), AppendInt(out, 64 + style);
}

void AppendStyle(String& out, int index, const TWbCellStyle& s) {
  out += "   <Style ss:ID=\"";
  AppendStyleId(out, index);
  out += index == 0 ? "\" ss:Name=\"Normal\">\r\n" : "\">\r\n";
  out += "    <Alignment";
  switch (s.HAlign) {
    case TWbHAlign::haLeft: out += " ss:Horizontal=\"Left\""; break;
    case TWbHAlign::haCenter: out += " ss:Horizontal=\"Center\""; break;
    case TWbHAlign::haRight: out += " ss:Horizontal=\"Right\""; break;
    default: break;
  }
  switch (s.VAlign) {
    case TWbVAlign::vaTop: out += " ss:Vertical=\"Top\""; break;
    case TWbVAlign::vaCenter: out += " ss:Vertical=\"Center\""; break;
    default: out += " ss:Vertical=\"Bottom\""; break;
  }
  if (s.Rotated) out += " ss:Rotate=\"90\"";
  if (s.Wrap) out += " ss:WrapText=\"1\"";
  out += "/>\r\n";
  if (s.Border != TWbBorderKind::bkNone) {
    out += "    <Borders>\r\n";
    const auto side = [&](const char* pos, TWbColor color) {
      out += "     <Border ss:Position=\"";
      out += pos;
      out += "\" ss:LineStyle=\"Continuous\" ss:Weight=\"1\" ss:Color=\"#";
      AppendHexColor(out, color);
      out += "\"/>\r\n";
    };
    // bkAll sets both flags and so draws four sides, while bkVertical and bkHorizontal draw one
    // pair each; the two pairs have separate colours.
    const bool vert = s.Border == TWbBorderKind::bkVertical || s.Border == TWbBorderKind::bkAll;
    const bool horz = s.Border == TWbBorderKind::bkHorizontal || s.Border == TWbBorderKind::bkAll;
    if (horz) side("Bottom", s.HorzLineColor);
    if (vert) side("Left", s.VertLineColor);
    if (vert) side("Right", s.VertLineColor);
    if (horz) side("Top", s.HorzLineColor);
    out += "    </Borders>\r\n";
  }
  out += "    <Font ss:FontName=\"";
  AppendAttr(out, s.Font.Name);
  out += "\" ss:Size=\"";
  AppendNumber(out, s.Font.Size);
  out += "\" ss:Color=\"#";
  AppendHexColor(out, s.Font.Color);
  out += '"';
  if (s.Font.Bold) out += " ss:Bold=\"1\"";
  if (s.Font.Italic) out += " ss:Italic=\"1\"";
  if (s.Font.Underline) out += " ss:Underline=\"Single\"";
  if (s.Font.StrikeOut) out += " ss:StrikeThrough=\"1\"";
  out += "/>\r\n";
  if (s.Fill) {
    out += "    <Interior ss:Color=\"#";
    AppendHexColor(out, *s.Fill);
    out += "\" ss:Pattern=\"Solid\"/>\r\n";
  }
  if (!s.NumberFormat.empty()) {
    out += "    <NumberFormat ss:Format=\"";
    AppendAttr(out, s.NumberFormat);
    out += "\"/>\r\n";
  }
  out += "   </Style>\r\n";
}

}  // namespace

struct TXMLSpreadsheetWriterOx::Impl {
  TWbStyleList styles;
  std::vector<int> dateStyle;  // style index -> its twin with a date format, -1 not yet made
  std::FILE* body = nullptr;   // the rows, until the styles are known
  String buf;
  std::vector<char> covered;   // per column of the current row: inside a merge, not its origin

  ~Impl() {
    if (body) std::fclose(body);
  }

  // With an empty buffer the file is not touched, so DoFinish can call this even when body is
  // null. A short write, such as on a full disk, raises an error instead of losing rows.
  void Flush() {
    if (!buf.empty() && std::fwrite(buf.data(), 1, buf.size(), body) != buf.size())
      throw EWriteError("The XML Spreadsheet rows could not be written to a temporary file.");
    buf.clear();
  }

  // A style with its own number format is kept for dates too. Otherwise a copy with Short Date is
  // added once and its index remembered, so later dates in that style reuse it. This can add
  // styles while rows are being written, which is one reason the styles are written at the end.
  int DateStyleOf(int style) {
    if (!styles.Styles()[static_cast<std::size_t>(style)].NumberFormat.empty()) return style;
    if (dateStyle.size() <= static_cast<std::size_t>(style)) dateStyle.resize(static_cast<std::size_t>(style) + 1, -1);
    int& twin = dateStyle[static_cast<std::size_t>(style)];
    if (twin < 0) {
      TWbCellStyle s = styles.Styles()[static_cast<std::size_t>(style)];
      s.NumberFormat = "Short Date";
      twin = styles.Add(s);
    }
    return twin;
  }
};

TXMLSpreadsheetWriterOx::TXMLSpreadsheetWriterOx(TStream& target)
    : TWorkbookWriterOx(target), impl_(std::make_unique<Impl>()) {}

TXMLSpreadsheetWriterOx::TXMLSpreadsheetWriterOx(const String& fileName)
    : TWorkbookWriterOx(fileName), impl_(std::make_unique<Impl>()) {}

TXMLSpreadsheetWriterOx::~TXMLSpreadsheetWriterOx() = default;

int TXMLSpreadsheetWriterOx::AddStyle(const TWbCellStyle& style) {
  if (Finished()) throw EInvalidOperation("The workbook is already finished.");
  return impl_->styles.Add(style);
}

int TXMLSpreadsheetWriterOx::StyleCount() const { return impl_->styles.Count(); }

void TXMLSpreadsheetWriterOx::DoBeginSheet() {
  // tmpfile gives a file that disappears when it is closed, which the Impl destructor does on
  // success and on failure alike.
  impl_->body = std::tmpfile();
  if (!impl_->body) throw EFCreateError("Cannot create a temporary file for the XML Spreadsheet rows.");
  impl_->covered.assign(static_cast<std::size_t>(ColumnCount()), 0);
  // The extra 4096 bytes leave room for the row that crosses the flush limit, because the size is
  // checked only after a whole row.
  impl_->buf.reserve(kFlushBytes + 4096);
}

void TXMLSpreadsheetWriterOx::DoWriteRow(std::span<const TWbCell> cells) {
  Impl& d = *impl_;
  String& b = d.buf;
  const std::int64_t row = RowsWritten();
  const bool anyMerge = !Merges().empty();
  // covered is rebuilt for each row from the merges that cross it. A merge over rows 0 to 1 and
  // columns 0 to 2 marks columns 1 and 2 in row 0, and columns 0 to 2 in row 1.
  if (anyMerge) {
    std::fill(d.covered.begin(), d.covered.end(), 0);
    for (const TWbRange& m : Merges())
      if (m.Top <= row && row <= m.Bottom)
        for (int c = m.Left; c <= m.Right; ++c)
          if (row != m.Top || c != m.Left) d.covered[static_cast<std::size_t>(c)] = 1;
  }
  b += "   <Row>\r\n";
  bool skipped = false;  // a cell was left out, so the next one names its column
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const TWbCell& c = cells[i];
    // An empty unstyled cell is left out unless it belongs to a merge that starts there, since the
    // merge attributes need a Cell element to carry them.
    if ((anyMerge && d.covered[i]) || (c.Kind == TWbCellKind::ckEmpty && c.Style == 0 &&
                                       !(anyMerge && MergeAt(row, static_cast<int>(i))))) {
      skipped = true;
      continue;
    }
    // Dates before 1900, or beyond what can be decoded, go to the text branch below and keep their
    // own style.
    const bool isDate = c.Kind == TWbCellKind::ckDateTime && c.Number >= k19000101 && IsDecodableDateTime(c.Number);
    const int style = isDate ? d.DateStyleOf(c.Style) : c.Style;
    b += "    <Cell";
    // A cell without ss:Index follows the previous one directly. With columns 1 and 2 left out,
    // the cell at i = 3 is written with ss:Index 4, because the format counts from 1.
    if (skipped) {
      b += " ss:Index=\"";
      AppendInt(b, static_cast<std::int64_t>(i) + 1);
      b += '"';
      skipped = false;
    }
    if (style != 0) {
      b += " ss:StyleID=\"";
      AppendStyleId(b, style);
      b += '"';
    }
    if (anyMerge)
      if (const TWbRange* m = MergeAt(row, static_cast<int>(i))) {
        // The counts are of extra cells: a merge from column 0 to 2 gives MergeAcross 2, and one
        // that spans a single row gets no MergeDown.
        if (m->Right > m->Left) (b += " ss:MergeAcross=\""), AppendInt(b, m->Right - m->Left), b += '"';
        if (m->Bottom > m->Top) (b += " ss:MergeDown=\""), AppendInt(b, m->Bottom - m->Top), b += '"';
      }
    switch (c.Kind) {
      case TWbCellKind::ckEmpty:
        b += "/>\r\n";
        // An empty cell has already closed itself, so it must bypass the closing Data and Cell
        // tags after the switch.
        continue;
      case TWbCellKind::ckNumber:
        if (std::isfinite(c.Number)) {
          b += "><Data ss:Type=\"Number\">";
          AppendNumber(b, c.Number);
        } else {
          b += "><Data ss:Type=\"String\">";
          b += std::isnan(c.Number) ? "NaN" : c.Number > 0 ? "INF" : "-INF";
        }
        break;
      case TWbCellKind::ckText:
        b += "><Data ss:Type=\"String\">";
        AppendPlainText(b, c.Text);
        break;
      case TWbCellKind::ckDateTime:
        if (isDate) {
          int y, mo, dd, h, mi, s, ms;
          DecodeDateTime(c.Number, y, mo, dd, h, mi, s, ms);
          char stamp[40];
          const int n = std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", y, mo, dd, h, mi, s, ms);
          b += "><Data ss:Type=\"DateTime\">";
          b.append(stamp, static_cast<std::size_t>(n));
        } else {
          b += "><Data ss:Type=\"String\">";
          AppendPlainText(b, c.Text);
        }
        break;
    }
    b += "</Data></Cell>\r\n";
  }
  b += "   </Row>\r\n";
  if (b.size() >= kFlushBytes) d.Flush();
}

void TXMLSpreadsheetWriterOx::DoFinish() {
  Impl& d = *impl_;
  d.Flush();
  String head =
      "<?xml version=\"1.0\"?>\r\n<?mso-application progid=\"Excel.Sheet\"?>\r\n"
      "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"\r\n"
      " xmlns:o=\"urn:schemas-microsoft-com:office:office\"\r\n"
      " xmlns:x=\"urn:schemas-microsoft-com:office:excel\"\r\n"
      " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"\r\n"
      " xmlns:html=\"http://www.w3.org/TR/REC-html40\">\r\n <Styles>\r\n";
  const auto& styles = d.styles.Styles();
  for (std::size_t i = 0; i < styles.size(); ++i) AppendStyle(head, static_cast<int>(i), styles[i]);
  head += " </Styles>\r\n <Worksheet ss:Name=\"Sheet1\">\r\n  <Table";
  if (ColumnCount() > 0 && RowsWritten() > 0) {
    head += " ss:ExpandedColumnCount=\"";
    AppendInt(head, ColumnCount());
    head += "\" ss:ExpandedRowCount=\"";
    AppendInt(head, RowsWritten());
    head += '"';
  }
  head += " x:FullColumns=\"1\" x:FullRows=\"1\">\r\n";
  for (int w : Layout().ColumnWidths) {
    head += "   <Column ss:AutoFitWidth=\"0\" ss:Width=\"";
    // Widths go from pixels at 96 per inch to points at 72 per inch, so 64 becomes 48.
    AppendNumber(head, w * 72.0 / 96.0);
    head += "\"/>\r\n";
  }
  TStream& out = Target();
  out.WriteBuffer(head.data(), static_cast<std::int64_t>(head.size()));
  if (d.body) {
    // rewind also makes the switch from writing to reading, which C requires on a stream open for
    // both.
    std::rewind(d.body);
    char chunk[1 << 16];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, d.body)) > 0) out.WriteBuffer(chunk, static_cast<std::int64_t>(n));
    // fread returns 0 for the end of the file and for an error alike, so ferror decides which it
    // was.
    if (std::ferror(d.body)) throw EReadError("The XML Spreadsheet rows could not be read back from a temporary file.");
  }
  static constexpr std::string_view kTail = "  </Table>\r\n </Worksheet>\r\n</Workbook>\r\n";
  out.WriteBuffer(kTail.data(), static_cast<std::int64_t>(kTail.size()));
}

}  // namespace ox
