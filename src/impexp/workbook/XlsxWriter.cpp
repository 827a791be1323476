// The XLSX writer (XlsxWriterOx.h): fixed parts first, then the sheet streamed row by row
// through a buffer into its zip entry, then the styles the rows used.
#include "orvex/impexp/workbook/XlsxWriterOx.h"

#include <cmath>
#include <ctime>

#include "orvex/impexp/workbook/WorkbookXmlInt.h"
#include "orvex/impexp/workbook/XlsxPartsInt.h"
#include "orvex/impexp/workbook/ZipFileProviderOx.h"
#include "orvex/platform/core/DateUtils.h"
#include "orvex/platform/core/Exception.h"

namespace ox {

using namespace wbxml;

namespace {

// The sheet goes to the zip entry in pieces of about this size.
constexpr std::size_t kFlushBytes = 1u << 18;

// Seconds since 1970 become days; 43200 seconds, noon of the first day, give 25569.5.
TDateTime NowUtc() {
  const std::time_t now = std::time(nullptr);
  return static_cast<double>(now) / 86400.0 + 25569.0;  // 1970-01-01 is day 25569
}

void AppendDateText(String& out, TDateTime value) {
  int y, mo, d, h, mi, s, ms;
  if (!TryDecodeDateTime(value, y, mo, d, h, mi, s, ms)) return;
  char buf[32];
  const int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, h, mi, s);
  out.append(buf, static_cast<std::size_t>(n));
}

}  // namespace

struct TXlsxWriterOx::Impl {
  std::unique_ptr<TCustomFileZipingProviderOx> zip = TCustomFileZipingProviderOx::CreateInstance();
  TWbStyleList styles;
  std::optional<TDateTime> created;
  std::vector<String> columnNames;  // "A", "B", ... for the declared columns
  String spans;                     // the spans attribute every row carries
  String buf;

  // Writes to the entry that is open in the archive, so it belongs between BeginFile and EndFile.
  void Flush() {
    zip->WriteFile(buf);
    buf.clear();
  }

  // Finishes a cell whose start tag the caller has just written with the type inlineStr, including
  // the closing c tag. Without xml:space a reader may trim the blanks at either end.
  void AppendText(std::string_view text) {
    if (HasEdgeSpace(text)) buf += "<is><t xml:space=\"preserve\">";
    else buf += "<is><t>";
    AppendCellText(buf, text);
    buf += "</t></is></c>";
  }
};

TXlsxWriterOx::TXlsxWriterOx(TStream& target) : TWorkbookWriterOx(target), impl_(std::make_unique<Impl>()) {}

TXlsxWriterOx::TXlsxWriterOx(const String& fileName)
    : TWorkbookWriterOx(fileName), impl_(std::make_unique<Impl>()) {}

// This also runs after a normal DoFinish, so FinalizeZipFile is then called a second time. An
// exception leaving a destructor would end the program, hence the catch.
TXlsxWriterOx::~TXlsxWriterOx() {
  try {
    impl_->zip->FinalizeZipFile();
  } catch (...) {
    // A destructor after a failure: the first error has already gone to the caller.
  }
}

int TXlsxWriterOx::AddStyle(const TWbCellStyle& style) {
  if (Finished()) throw EInvalidOperation("The workbook is already finished.");
  return impl_->styles.Add(style);
}

int TXlsxWriterOx::StyleCount() const { return impl_->styles.Count(); }

// DoBeginSheet reads the value when it writes docProps/core.xml, so a later call has no effect on
// the document.
void TXlsxWriterOx::SetCreated(TDateTime utc) { impl_->created = utc; }

void TXlsxWriterOx::SetCompressionLevel(int level) { impl_->zip->SetCompressionLevel(level); }

TCustomFileZipingProviderOx& TXlsxWriterOx::ZipProvider() { return *impl_->zip; }

// The fixed parts go in whole, then the sheet entry is opened and left open for DoWriteRow;
// DoFinish closes it. Column names and the spans attribute are prepared once here because they are
// the same for each row.
void TXlsxWriterOx::DoBeginSheet() {
  Impl& d = *impl_;
  TCustomFileZipingProviderOx& zip = *d.zip;
  zip.InitZipFile(Target());
  std::size_t count = 0;
  const TXlsxPart* parts = FixedParts(count);
  for (std::size_t i = 0; i < count; ++i) {
    if (i == 3) zip.AddFile("docProps/core.xml", CoreProperties(d.created ? *d.created : NowUtc()));
    zip.AddFile(parts[i].Name, parts[i].Text);
  }

  const int cols = ColumnCount();
  d.columnNames.reserve(static_cast<std::size_t>(cols));
  for (int c = 1; c <= cols; ++c) d.columnNames.push_back(WbColumnName(c));
  if (cols > 0) {
    d.spans = " spans=\"1:";
    AppendInt(d.spans, cols);
    d.spans += '"';
  }

  zip.BeginFile("xl/worksheets/sheet1.xml", true);
  String& b = d.buf;
  b.reserve(kFlushBytes + 4096);
  b += kXmlDecl;
  b += "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
       "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
       "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" mc:Ignorable=\"x14ac\" "
       "xmlns:x14ac=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac\"><dimension ref=\"A1";
  // The rows are still to come, so the range uses the declared count. WbCellRef counts from 0: 10
  // rows and 3 columns give A1:C10, and a single cell stays A1.
  if (cols > 0 && Layout().RowCount > 0 && (cols > 1 || Layout().RowCount > 1))
    (b += ':') += WbCellRef(Layout().RowCount - 1, cols - 1);
  b += "\"/><sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>"
       "<sheetFormatPr defaultRowHeight=\"15\" x14ac:dyDescent=\"0.25\"/>";
  if (cols > 0) {
    b += "<cols>";
    for (int c = 1; c <= cols; ++c) {
      b += "<col min=\"";
      AppendInt(b, c);
      b += "\" max=\"";
      AppendInt(b, c);
      b += "\" width=\"";
      // The attribute counts characters, taken here as 7 pixels wide, so 70 becomes 10.
      AppendNumber(b, Layout().ColumnWidths[static_cast<std::size_t>(c - 1)] / 7.0);
      b += "\" customWidth=\"1\"/>";
    }
    b += "</cols>";
  }
  b += "<sheetData>";
}

// Merges play no part here: covered cells are written like the others, and DoFinish lists the
// merged ranges.
void TXlsxWriterOx::DoWriteRow(std::span<const TWbCell> cells) {
  Impl& d = *impl_;
  String& b = d.buf;
  String rowNum;
  AppendInt(rowNum, RowsWritten() + 1);
  b += "<row r=\"";
  b += rowNum;
  b += '"';
  b += d.spans;
  b += " x14ac:dyDescent=\"0.25\">";
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const TWbCell& c = cells[i];
    // A gap needs no marker, because each cell written carries its own reference, such as C5.
    if (c.Kind == TWbCellKind::ckEmpty && c.Style == 0) continue;
    b += "<c r=\"";
    b += d.columnNames[i];
    b += rowNum;
    b += '"';
    if (c.Style > 0) {
      b += " s=\"";
      AppendInt(b, c.Style);
      b += '"';
    }
    switch (c.Kind) {
      case TWbCellKind::ckEmpty:
        b += "/>";
        break;
      case TWbCellKind::ckNumber:
        if (std::isfinite(c.Number)) {
          b += "><v>";
          AppendNumber(b, c.Number);
          b += "</v></c>";
        } else {
          // No spreadsheet number is NaN or infinite; keep what it was as text.
          b += " t=\"inlineStr\">";
          d.AppendText(std::isnan(c.Number) ? "NaN" : c.Number > 0 ? "INF" : "-INF");
        }
        break;
      case TWbCellKind::ckText:
        b += " t=\"inlineStr\">";
        d.AppendText(c.Text);
        break;
      case TWbCellKind::ckDateTime: {
        // Shown as the grid shows it: a date cell's value would need the reader's calendar.
        String text;
        // The text given with the cell wins over the number. If there is none and the number
        // cannot be decoded, the cell holds an empty string.
        if (c.Text.empty()) AppendDateText(text, c.Number);
        b += " t=\"inlineStr\">";
        d.AppendText(c.Text.empty() ? std::string_view(text) : c.Text);
        break;
      }
    }
  }
  b += "</row>";
  if (b.size() >= kFlushBytes) d.Flush();
}

void TXlsxWriterOx::DoFinish() {
  Impl& d = *impl_;
  String& b = d.buf;
  b += "</sheetData>";
  // The schema wants mergeCells after sheetData and before pageMargins, and does not allow an
  // empty list, so the element is left out when there are no merges.
  if (!Merges().empty()) {
    b += "<mergeCells count=\"";
    AppendInt(b, static_cast<std::int64_t>(Merges().size()));
    b += "\">";
    for (const TWbRange& m : Merges()) {
      b += "<mergeCell ref=\"";
      b += WbCellRef(m.Top, m.Left);
      b += ':';
      b += WbCellRef(m.Bottom, m.Right);
      b += "\"/>";
    }
    b += "</mergeCells>";
  }
  b += "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
       "</worksheet>";
  // What remains in the buffer belongs to the sheet, so it has to go out before the entry is
  // closed.
  d.Flush();
  d.zip->EndFile();
  // AddStyle is accepted until the workbook is finished, so the styles are written only now, when
  // the list is complete.
  d.zip->AddFile("xl/styles.xml", StylesXml(d.styles));
  d.zip->FinalizeZipFile();
}

}  // namespace ox
