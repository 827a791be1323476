// XLSX and XML Spreadsheet export of the grid through the workbook writers.
#include "orvex/impexp/grid/DBGridOxExportWorkbook.h"

#include "orvex/dbgrid/ColumnFooterOx.h"
#include "orvex/impexp/workbook/XMLSpreadsheetWriterOx.h"
#include "orvex/impexp/workbook/XlsxWriterOx.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/db/NumericFields.h"

namespace ox {

namespace {
using F = TFieldType;
using WO = TDBGridOxWorkbookOption;

// Exports the grid as a spreadsheet workbook, with cells that keep their type where the field
// allows it. The driver's calls fill one row of cells, and Flush hands that row to a writer
// supplied by the derived class, so only one row is held at a time. Each cell carries a style
// index, found or created from its font, colours, alignment, the grid's lines and a number format.
// Text cells only borrow their strings, which must stay in place until the row is written. The row
// count has to arrive before the prefix, which passes it to the writer with the column widths.
TWbColor WbColor(TColor c) {
  if (c == clNone || c == clDefault) return 0;
  const TColor rgb = ColorToRGB(c);
  return static_cast<TWbColor>((GetRValue(rgb) << 16) | (GetGValue(rgb) << 8) | GetBValue(rgb));
}

bool NumberKind(TFieldType t) {
  switch (t) {
    case F::ftSmallint: case F::ftInteger: case F::ftWord: case F::ftAutoInc: case F::ftLargeint:
    case F::ftLongWord: case F::ftShortint: case F::ftByte: case F::ftExtended: case F::ftSingle:
    case F::ftFloat: case F::ftCurrency: case F::ftBCD: case F::ftFMTBcd:
      return true;
    default:
      return false;
  }
}

// Fields of these types have no value a cell could show, so WriteDataCell writes them as empty
// cells that still carry their style.
bool BinaryKind(TFieldType t) {
  switch (t) {
    case F::ftBytes: case F::ftVarBytes: case F::ftBlob: case F::ftGraphic: case F::ftParadoxOle:
    case F::ftDBaseOle: case F::ftTypedBinary: case F::ftOraBlob:
      return true;
    default:
      return false;
  }
}

// A plain number text of a footer ("12.5", "-3"), which goes as a number.
bool PlainNumber(const String& text, double& value) {
  // The character test keeps out forms strtod would take, such as "1e5" or "inf". The test on end
  // then asks for the whole text to be used up, which turns away "1-2" and a lone "-". The value
  // means something only when the result is true.
  if (text.empty() || text.find_first_not_of("0123456789.-") != String::npos) return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size();
}
}  // namespace

// An empty result has two meanings, no format at all or one that cannot be used, so the caller
// also has to look at the format it passed in.
String SpreadsheetNumberFormat(const String& displayFormat) {
  if (displayFormat.empty() || displayFormat.find_first_not_of("0#,.%;-") != String::npos) return String();
  return displayFormat;
}

TDBGridOxExportAsWorkbook::TDBGridOxExportAsWorkbook() = default;
TDBGridOxExportAsWorkbook::~TDBGridOxExportAsWorkbook() = default;

// Keeps the row count for WritePrefix, which puts it into the sheet layout.
void TDBGridOxExportAsWorkbook::CheckExtent(std::int64_t rows, int columns) { rows_ = rows; }

void TDBGridOxExportAsWorkbook::WritePrefix() {
  writer_ = MakeWriter(Stream());
  // Style indexes belong to the writer that gave them out, so those of an earlier export must not
  // outlive it.
  styles_.clear();
  TWbSheetLayout layout;
  for (TColumnOx* c : ExpCols()) layout.ColumnWidths.push_back(c->Width());
  layout.RowCount = rows_;
  writer_->BeginSheet(layout);
  cells_.reserve(ExpCols().size());
}

// Gives the writer's index for a cell's look, asking the writer for a new style only when an equal
// one has not been seen in this export. Without this, a style would be added for each cell.
int TDBGridOxExportAsWorkbook::Style(const TFont& font, TColor background, TAlignment alignment,
                                     const String& numberFormat) {
  TWbCellStyle s;
  s.Font.Name = font.Name();
  s.Font.Size = font.Size();
  s.Font.Bold = font.Style().Contains(TFontStyle::fsBold);
  s.Font.Italic = font.Style().Contains(TFontStyle::fsItalic);
  s.Font.Underline = font.Style().Contains(TFontStyle::fsUnderline);
  s.Font.StrikeOut = font.Style().Contains(TFontStyle::fsStrikeOut);
  // Without this option the font colour and fill keep the defaults of TWbCellStyle, and the rest
  // of the style is still applied.
  if (options_.Contains(WO::wboColoredOx)) {
    s.Font.Color = WbColor(font.Color());
    s.Fill = WbColor(background);
  }
  const TDBGridOptions o = Grid().Options();
  const bool vert = o.Contains(TDBGridOption::dgColLines), horz = o.Contains(TDBGridOption::dgRowLines);
  s.Border = vert && horz ? TWbBorderKind::bkAll : vert ? TWbBorderKind::bkVertical
                                             : horz ? TWbBorderKind::bkHorizontal
                                                    : TWbBorderKind::bkNone;
  s.HAlign = alignment == TAlignment::taRightJustify ? TWbHAlign::haRight
             : alignment == TAlignment::taCenter     ? TWbHAlign::haCenter
                                                     : TWbHAlign::haLeft;
  s.NumberFormat = numberFormat;
  for (auto& [style, index] : styles_)
    if (style == s) return index;
  const int index = writer_->AddStyle(s);
  styles_.emplace_back(std::move(s), index);
  return index;
}

void TDBGridOxExportAsWorkbook::Flush() {
  // The cells point into texts_, so the row is written before either is cleared.
  writer_->WriteRow(cells_);
  cells_.clear();
  texts_.clear();
}

void TDBGridOxExportAsWorkbook::WriteTitle(const TColumnsOxList& columns) {
  if (TitleLevels() == 1) {
    for (TColumnOx* c : columns) {
      // The text is stored first and the cell made from the stored copy; a cell made from a
      // temporary string would be left pointing at nothing by the time Flush runs.
      texts_.push_back(c->Title().Caption());
      cells_.push_back(TWbCell::Str(texts_.back(), Style(c->Title().Font(), c->Title().Color(), c->Title().Alignment(), {})));
    }
    Flush();
    return;
  }
  // A title area is one merged range shown by its first cell; the cells it covers are written
  // empty in its style, so its borders and fill run across.
  for (int level = 0; level < TitleLevels(); ++level) {
    // Read before this level is flushed, so it is the index of the row being built and can anchor
    // the merges.
    const std::int64_t row = writer_->RowsWritten();
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const int col = static_cast<int>(i);
      const TExportTitleCellOx& t = TitleCell(level, col);
      const TExportTitleCellOx& area = t.Covered ? TitleCell(t.AreaLevel, t.AreaCol) : t;
      const int style = area.Column ? Style(area.Column->Title().Font(), area.Column->Title().Color(), TAlignment::taCenter, {})
                                    : Style(Grid().TitleFont(), Grid().FixedColor(), TAlignment::taCenter, {});
      if (t.Covered) {
        cells_.push_back(TWbCell::Empty(style));
        continue;
      }
      // The range includes both ends. An area at row 0, column 1 that spans two columns and one
      // level gives {0, 1, 0, 2}. A single cell needs no merge.
      if (t.ColSpan > 1 || t.RowSpan > 1) writer_->AddMerge({row, col, row + t.RowSpan - 1, col + t.ColSpan - 1});
      texts_.push_back(t.Text);
      cells_.push_back(TWbCell::Str(texts_.back(), style));
    }
    Flush();
  }
}

void TDBGridOxExportAsWorkbook::WriteRecord(const TColumnsOxList& columns) {
  TDBGridOxExport::WriteRecord(columns);
  Flush();
}

// Picks the kind of cell in a fixed order: null and binary fields are empty, then come the text
// options, lookups and pick lists, and only what is left is typed as number or date. A lookup or
// pick list goes as text because its raw value is a key, not what the grid shows.
void TDBGridOxExportAsWorkbook::WriteDataCell(TColumnOx& column, TColCellParamsOx& params) {
  TField* f = column.Field();
  const TAxisBarOxType kind = column.GetColumnType();
  String format;
  // format is captured by reference and is still empty on each path that calls this, so text cells
  // never carry a number format.
  auto text = [&](const String& t) {
    texts_.push_back(t);
    cells_.push_back(TWbCell::Str(texts_.back(), Style(params.Font(), params.Background(), params.Alignment(), format)));
  };
  if (!f || f->IsNull() || BinaryKind(f->DataType())) {
    cells_.push_back(TWbCell::Empty(Style(params.Font(), params.Background(), params.Alignment(), format)));
    return;
  }
  if (options_.Contains(WO::wboDataAsEditTextOx)) return text(column.EditText());
  if (options_.Contains(WO::wboDataAsDisplayTextOx) || f->Lookup() || kind == TAxisBarOxType::ctKeyPickList)
    return text(params.Text());
  const TFieldType t = f->DataType();
  if (NumberKind(t)) {
    // Only numeric field classes have a display format; other fields of a number type go as
    // numbers with an empty format.
    const auto* nf = dynamic_cast<const TNumericField*>(f);
    const String display = nf ? nf->DisplayFormat() : String();
    format = SpreadsheetNumberFormat(display);
    // A format with text of its own cannot be a number format: the cell keeps what it shows.
    if (!display.empty() && format.empty()) return text(params.Text());
    cells_.push_back(TWbCell::Num(f->AsFloat(), Style(params.Font(), params.Background(), params.Alignment(), format)));
    return;
  }
  if (t == F::ftDate || t == F::ftDateTime || t == F::ftTimeStamp) {
    // A date cell takes both the value and the text the grid shows, and borrows the text like a
    // string cell.
    texts_.push_back(params.Text());
    cells_.push_back(TWbCell::Date(f->AsDateTime(), texts_.back(),
                                   Style(params.Font(), params.Background(), params.Alignment(), format)));
    return;
  }
  text(params.Text());
}

void TDBGridOxExportAsWorkbook::WriteFooter(const TColumnsOxList& columns, int footerNo) {
  TDBGridOxExport::WriteFooter(columns, footerNo);
  Flush();
}

void TDBGridOxExportAsWorkbook::WriteFooterCell(int dataCol, int footerNo, const String& text, TAlignment alignment,
                                                TColor background, TFont& font, TColumnOx& column) {
  double value = 0;
  const int style = Style(font, background, alignment, {});
  // A footer becomes a number only when the driver reports it as recomputed and its text is a
  // plain number: "12.5" is stored as 12.5, while "1,250" stays text because of the comma.
  if (FooterRecomputed(footerNo, dataCol) && PlainNumber(text, value)) {
    cells_.push_back(TWbCell::Num(value, style));
    return;
  }
  texts_.push_back(text);
  cells_.push_back(TWbCell::Str(texts_.back(), style));
}

void TDBGridOxExportAsWorkbook::WriteSuffix() {
  // Finish must come before the writer is released, and both while the target stream is still
  // open.
  writer_->Finish();
  writer_.reset();
}

std::unique_ptr<TWorkbookWriterOx> TDBGridOxExportAsXlsx::MakeWriter(TStream& target) {
  return std::make_unique<TXlsxWriterOx>(target);
}

std::unique_ptr<TWorkbookWriterOx> TDBGridOxExportAsXMLSpreadsheet::MakeWriter(TStream& target) {
  return std::make_unique<TXMLSpreadsheetWriterOx>(target);
}

}  // namespace ox
