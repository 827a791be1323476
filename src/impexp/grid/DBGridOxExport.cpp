// The export driver (selection walk, cell pipeline, footer recomputation, file replacement) and
// the tab-separated and CSV text writers.
#include "orvex/impexp/grid/DBGridOxExport.h"

#include <filesystem>
#include <random>

#include "orvex/dbgrid/ColumnFooterOx.h"
#include "orvex/dbgrid/ColumnMultiTitleOx.h"
#include "orvex/dbgrid/DBSumListOx.h"
#include "orvex/platform/core/Format.h"
#include "orvex/platform/core/FormatSettings.h"
#include "orvex/platform/core/NumberFormat.h"
#include "orvex/platform/core/Stream.h"
#include "orvex/platform/core/Utf8.h"
#include "orvex/platform/db/DataSet.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/db/NumericFields.h"

namespace ox {

namespace {
using ST = TDBGridOxSelectionType;
using F = TFieldType;

// Drives a grid export and implements its text formats. ExportToStream picks the columns and the
// kind of selection, lays out the title, checks the size, then writes prefix, title, records,
// footers and suffix in that order. WalkRecords moves the dataset cursor and puts it back; during
// that walk sums and counts gather in footerValues_, which the footers then turn into text. The
// text writer collects lines in line_ and passes them to TOut for encoding, and CSV adds its own
// separator and quoting. ExportToFile wraps the run so that only a finished file replaces the
// target.
bool IsIntegerKind(TFieldType t) {
  switch (t) {
    case F::ftSmallint: case F::ftInteger: case F::ftWord: case F::ftAutoInc: case F::ftLargeint:
    case F::ftLongWord: case F::ftShortint: case F::ftByte:
      return true;
    default:
      return false;
  }
}

bool IsNumeric(const TField* f) {
  if (!f) return false;
  switch (f->DataType()) {
    case F::ftExtended: case F::ftSingle: case F::ftFloat: case F::ftCurrency: case F::ftBCD: case F::ftFMTBcd:
      return true;
    default:
      return IsIntegerKind(f->DataType());
  }
}

// Calls `visit` with the cursor on every record the export covers, in export order, and puts
// the cursor and the controls back, also on a throw.
template <typename Visit>
void WalkRecords(TCustomDBGridOx& grid, ST kind, Visit&& visit) {
  TDataSet& ds = *grid.DataSet();
  TBookmark back = ds.BookmarkAvailable() ? ds.GetBookmark() : TBookmark();
  ds.DisableControls();
  try {
    TDBGridOxSelection& sel = grid.Selection();
    switch (kind) {
      case ST::gstRecordBookmarks:
        // Selection order, as the user picked them.
        for (int i = 0; i < sel.Rows().Count(); ++i) {
          const TBookmark& b = sel.Rows().Items(i);
          // A picked record that has since gone is passed over; CountRecords leaves it out too.
          if (!ds.BookmarkValid(b)) continue;
          ds.GotoBookmark(b);
          visit();
        }
        break;
      case ST::gstRectangle: {
        TBookmark top = sel.Rect().TopRow(), bottom = sel.Rect().BottomRow();
        if (!ds.BookmarkValid(top) || !ds.BookmarkValid(bottom)) break;
        for (ds.GotoBookmark(top); !ds.Eof(); ds.Next()) {
          // The visit comes before the comparison, so the bottom record is included and a one-row
          // rectangle gives one record.
          visit();
          if (ds.CompareBookmarks(ds.GetBookmark(), bottom) == 0) break;
        }
        break;
      }
      case ST::gstColumns:
      case ST::gstAll: {
        // A handler that appends records must not make the walk endless.
        const std::int64_t limit = ds.IsSequenced() ? ds.RecordCount() : -1;
        std::int64_t n = 0;
        // With 10 records at the start the walk ends after 10 visits, even if more were appended.
        // Unsequenced data has no limit and runs to Eof.
        for (ds.First(); !ds.Eof() && (limit < 0 || n < limit); ds.Next(), ++n) visit();
        break;
      }
      case ST::gstNon:
        // No selection means the current record, without moving the cursor; a new record in insert
        // state counts even in an empty dataset.
        if (!ds.IsEmpty() || ds.State() == TDataSetState::dsInsert) visit();
        break;
    }
    if (!back.IsEmpty() && ds.BookmarkValid(back)) ds.GotoBookmark(back);
  } catch (...) {
    if (!back.IsEmpty() && ds.BookmarkValid(back)) {
      // A second failure while moving back is swallowed, so the caller gets the error that stopped
      // the walk.
      try {
        ds.GotoBookmark(back);
      } catch (...) {
      }
    }
    ds.EnableControls();
    throw;
  }
  ds.EnableControls();
}

std::int64_t CountRecords(TCustomDBGridOx& grid, ST kind) {
  TDataSet& ds = *grid.DataSet();
  TDBGridOxSelection& sel = grid.Selection();
  switch (kind) {
    case ST::gstRecordBookmarks: {
      std::int64_t n = 0;
      for (int i = 0; i < sel.Rows().Count(); ++i) n += ds.BookmarkValid(sel.Rows().Items(i)) ? 1 : 0;
      return n;
    }
    case ST::gstRectangle: {
      // Record numbers give the answer without a walk: rows 5 to 9 are 9 - 5 + 1 = 5 records.
      // Without them the records are counted one by one through WalkRecords.
      if (ds.IsSequenced()) {
        TBookmark back = ds.GetBookmark();
        ds.DisableControls();
        ds.GotoBookmark(sel.Rect().TopRow());
        int top = ds.RecNo();
        ds.GotoBookmark(sel.Rect().BottomRow());
        int bottom = ds.RecNo();
        if (!back.IsEmpty() && ds.BookmarkValid(back)) ds.GotoBookmark(back);
        ds.EnableControls();
        return bottom - top + 1;
      }
      std::int64_t n = 0;
      WalkRecords(grid, kind, [&] { ++n; });
      return n;
    }
    case ST::gstColumns:
    case ST::gstAll: return ds.RecordCount();
    case ST::gstNon: return ds.IsEmpty() && ds.State() != TDataSetState::dsInsert ? 0 : 1;
  }
  return 0;
}
}  // namespace

bool LooksLikeFormula(const String& text) {
  if (text.empty()) return false;
  switch (text[0]) {
    case '=': case '+': case '-': case '@': case '\t': case '\r': return true;
    default: return false;
  }
}

// ---- the driver -------------------------------------------------------------------------------

void TDBGridOxExport::ExportToStream(TStream& stream, bool isExportAll) {
  if (!grid_) throw EInvalidOperation("The export has no grid");
  TDataSet* ds = grid_->DataSet();
  if (!ds || !grid_->DataLink().Active()) throw EInvalidOperation("The grid '" + grid_->Name() + "' shows no data");
  grid_->UpdateData();
  stream_ = &stream;
  const ST kind = isExportAll ? ST::gstAll : grid_->Selection().SelectionType();
  if (kind == ST::gstRectangle || kind == ST::gstColumns || kind == ST::gstNon)
    expCols_ = grid_->SelectionColumns();
  else
    expCols_ = grid_->VisibleColumns();
  if (isExportAll) expCols_ = grid_->VisibleColumns();
  // With nothing selected one record is exported bare: no title and no footers.
  writesTitle_ = kind != ST::gstNon && grid_->Options().Contains(TDBGridOption::dgTitles);
  footerRows_ = kind != ST::gstNon ? std::max(0, grid_->FooterRowCount()) : 0;
  // One slot per footer row and column, row after row: with 3 columns, row 1 and column 2 meet in
  // slot 1 * 3 + 2 = 5. Assigning also clears the values of an earlier run.
  footerValues_.assign(static_cast<std::size_t>(footerRows_) * expCols_.size(), {});
  // The summed fields, looked up once rather than once a record.
  sumFields_.assign(footerValues_.size(), nullptr);
  for (int r = 0; r < footerRows_; ++r)
    for (std::size_t i = 0; i < expCols_.size(); ++i) {
      TColumnFooterOx& footer = FooterOf(*expCols_[i], r);
      if (footer.ValueType() != TFooterValueType::fvtSum) continue;
      sumFields_[static_cast<std::size_t>(r) * expCols_.size() + i] =
          ds->FindField(footer.FieldName().empty() ? expCols_[i]->FieldName() : footer.FieldName());
    }
  // Must precede CheckExtent, which needs titleLevels_: 2 title rows, 100 records and 1 footer row
  // are announced as 103 rows.
  LayOutTitle();
  CheckExtent((writesTitle_ ? titleLevels_ : 0) + CountRecords(*grid_, kind) + footerRows_, static_cast<int>(expCols_.size()));
  WritePrefix();
  if (writesTitle_) WriteTitle(expCols_);
  WalkRecords(*grid_, kind, [&] {
    // Both calls need the cursor on the same record, so the sums are taken inside the walk.
    WriteRecord(expCols_);
    AccumulateFooterValues();
  });
  for (int r = 0; r < footerRows_; ++r) WriteFooter(expCols_, r);
  WriteSuffix();
}

// Fills titleCells_, one cell per level and column. Each column gets its chain of title nodes, top
// super-title first. For A and B under "Address" and a lone C there are 2 levels: "Address" spans
// columns 0 and 1 above A and B, and C spans both rows. Cells hidden under a span are marked
// Covered and name the cell that owns them.
void TDBGridOxExport::LayOutTitle() {
  const std::size_t n = expCols_.size();
  const TDBGridMultiTitleTreeListOx& tree = grid_->MultiTitleTree();
  const bool multi = grid_->UseMultiTitle() && grid_->Options().Contains(TDBGridOption::dgTitles);
  // Only the levels the exported columns use: a selection under no super-title has one row.
  std::vector<std::vector<const TDBGridMultiTitleNodeOx*>> chains(n);
  int depth = 0;
  for (std::size_t i = 0; i < n && multi; ++i) {
    const TDBGridMultiTitleNodeOx* leaf = tree.LeafOf(expCols_[i]);
    if (!leaf) continue;
    for (const TDBGridMultiTitleNodeOx* p = leaf->Parent; p && p->NodeType != TDBGridMultiTitleNodeTypeOx::gmtnRootOx;
         p = p->Parent)
      chains[i].insert(chains[i].begin(), p);
    chains[i].push_back(leaf);
    depth = std::max(depth, static_cast<int>(chains[i].size()) - 1);
  }
  titleLevels_ = depth + 1;
  titleCells_.assign(static_cast<std::size_t>(titleLevels_) * n, {});
  auto at = [&](int level, std::size_t col) -> TExportTitleCellOx& { return titleCells_[level * n + col]; };
  auto covered = [](int level, std::size_t col) {
    TExportTitleCellOx c;
    c.Covered = true;
    c.AreaLevel = level;
    c.AreaCol = static_cast<int>(col);
    return c;
  };
  for (std::size_t i = 0; i < n; ++i) {
    const auto& chain = chains[i];
    // A column missing from the title tree, or a grid without multi-titles, takes its plain
    // caption over all levels.
    if (chain.empty()) {
      at(0, i).Text = expCols_[i]->Title().Caption();
      at(0, i).Column = expCols_[i];
      at(0, i).RowSpan = titleLevels_;
      for (int k = 1; k < titleLevels_; ++k) at(k, i) = covered(0, i);
      continue;
    }
    const int leafLevel = static_cast<int>(chain.size()) - 1;
    for (int k = 0; k < leafLevel; ++k) {
      // A super-title continues the one on its left when both stand for the same node.
      if (i > 0 && chains[i - 1].size() > static_cast<std::size_t>(k) + 1 && chains[i - 1][k] == chain[k]) {
        const TExportTitleCellOx& left = at(k, i - 1);
        // The left cell may itself be covered, so the owner's column comes from it: in a group of
        // three, the third column reaches the first through the second. Nodes are compared by
        // pointer, so neighbours with equal texts stay apart.
        const int areaCol = left.Covered ? left.AreaCol : static_cast<int>(i) - 1;
        ++at(k, areaCol).ColSpan;
        at(k, i) = covered(k, static_cast<std::size_t>(areaCol));
      } else {
        at(k, i).Text = chain[k]->Text;
      }
    }
    TExportTitleCellOx& leaf = at(leafLevel, i);
    leaf.Text = chain.back()->Text;
    leaf.Column = expCols_[i];
    // A leaf reaches down to the last row: at level 1 of 3 it spans 3 - 1 = 2 rows.
    leaf.RowSpan = titleLevels_ - leafLevel;
    for (int k = leafLevel + 1; k < titleLevels_; ++k)
      at(k, i) = covered(leafLevel, i);
  }
}

void WriteFileReplacing(const String& fileName, const std::function<void(TStream&)>& write) {
  namespace fs = std::filesystem;
  const fs::path target(fileName);
  const fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  std::random_device rd;
  // The temporary file lies beside the target, so the rename stays within one directory and need
  // not copy data. The random part makes a clash between two exports to the same name unlikely.
  const fs::path tmp = dir / ("." + target.filename().string() + "." + std::to_string(rd() & 0xFFFFFF) + ".tmp");
  try {
    {
      // The inner block closes the file before the rename.
      TFileStream out(tmp.string(), TFileMode::fmCreate);
      write(out);
    }
    std::error_code ec;
    fs::rename(tmp, target, ec);
    if (ec) throw EFCreateError(Format("Cannot create file \"%s\". %s", {fileName, ec.message()}));
  } catch (...) {
    // Clean-up must not hide the first error, so its own result is ignored. Until the rename
    // succeeds an existing target is unchanged.
    std::error_code ignored;
    fs::remove(tmp, ignored);
    throw;
  }
}

void TDBGridOxExport::ExportToFile(const String& fileName, bool isExportAll) {
  WriteFileReplacing(fileName, [&](TStream& out) { ExportToStream(out, isExportAll); });
}

void TDBGridOxExport::WriteRecord(const TColumnsOxList& columns) {
  for (std::size_t i = 0; i < columns.size(); ++i) {
    // Set before WriteDataCell, which may ask DataCol() for its column. FColCellParamsOx is
    // refilled for each cell, so a writer must use it at once.
    dataCol_ = static_cast<int>(i);
    grid_->FillDataCellParams(*columns[i], -1, {}, FColCellParamsOx);
    WriteDataCell(*columns[i], FColCellParamsOx);
  }
}

TColumnFooterOx& TDBGridOxExport::FooterOf(TColumnOx& column, int footerNo) {
  // With one own footer, row 0 uses it and row 1 falls back to the column's single Footer.
  return column.Footers().Count() > footerNo ? *column.Footers().Items(footerNo) : column.Footer();
}

// Sums and counts are built from the exported records, so they fit a partial selection; other
// footers take the grid's text.
bool TDBGridOxExport::FooterRecomputed(int footerNo, int col) const {
  TFooterValueType t = FooterOf(*expCols_[static_cast<std::size_t>(col)], footerNo).ValueType();
  return t == TFooterValueType::fvtSum || t == TFooterValueType::fvtCount;
}

void TDBGridOxExport::AccumulateFooterValues() {
  if (footerRows_ == 0) return;
  for (int r = 0; r < footerRows_; ++r) {
    for (std::size_t i = 0; i < expCols_.size(); ++i) {
      TColumnFooterOx& footer = FooterOf(*expCols_[i], r);
      const std::size_t at = static_cast<std::size_t>(r) * expCols_.size() + i;
      TExportFooterValueOx& slot = footerValues_[at];
      std::int64_t add = 0;
      if (footer.ValueType() == TFooterValueType::fvtCount) {
        // Values are kept as integers scaled by kScale, so one record counts as kScale, not 1.
        add = TCurrency::kScale;
      } else if (footer.ValueType() == TFooterValueType::fvtSum) {
        TField* field = sumFields_[at];
        if (!field || field->IsNull()) continue;
        add = DBSumRawOfDouble(field->AsFloat());
        if (add == TDBSumContribOx::kOverflow) {
          slot.Overflow = true;
          continue;
        }
      } else {
        continue;
      }
      // Overflow stays set for the rest of the run, whatever the wrapped sum becomes, and the
      // footer then shows "Overflow".
      if (__builtin_add_overflow(slot.Raw, add, &slot.Raw)) slot.Overflow = true;
    }
  }
}

// A sum is formatted by the footer's own format, else by the numeric field's, else by a default
// for the field type; a sum whose field is missing is shown as a float. A count looks only at the
// footer's format.
String TDBGridOxExport::RecomputedFooterText(int footerNo, int col) {
  TColumnOx& column = *expCols_[static_cast<std::size_t>(col)];
  TColumnFooterOx& footer = FooterOf(column, footerNo);
  const TExportFooterValueOx& v = FooterValue(footerNo, col);
  if (v.Overflow) return "Overflow";
  const double value = static_cast<double>(v.Raw) / static_cast<double>(TCurrency::kScale);
  if (footer.ValueType() == TFooterValueType::fvtCount)
    return footer.DisplayFormat().empty() ? FloatToStr(value) : FormatFloat(footer.DisplayFormat(), value);
  const String name = footer.FieldName().empty() ? column.FieldName() : footer.FieldName();
  TField* field = grid_->DataSet()->FindField(name);
  String format = footer.DisplayFormat();
  if (format.empty())
    if (auto* nf = dynamic_cast<TNumericField*>(field)) format = nf->DisplayFormat();
  if (!format.empty()) return FormatFloat(format, value);
  const TFieldType t = field ? field->DataType() : F::ftFloat;
  // Integer division keeps large sums exact, which the double would not: a raw value of 42 *
  // kScale gives "42".
  if (IsIntegerKind(t)) return std::to_string(v.Raw / TCurrency::kScale);
  if (t == F::ftBCD || t == F::ftFMTBcd || t == F::ftCurrency)
    return CurrToStrF(TCurrency::FromRaw(v.Raw), TFloatFormat::ffCurrency, FormatSettings().CurrencyDecimals);
  if (auto* ff = dynamic_cast<TFloatField*>(field); ff && ff->Currency())
    return CurrToStrF(TCurrency::FromRaw(v.Raw), TFloatFormat::ffCurrency, FormatSettings().CurrencyDecimals);
  return FloatToStr(value);
}

void TDBGridOxExport::WriteFooter(const TColumnsOxList& columns, int footerNo) {
  for (std::size_t i = 0; i < columns.size(); ++i) {
    TColumnOx& column = *columns[i];
    TColumnFooterOx& footer = FooterOf(column, footerNo);
    // Font, colour and alignment are copied so that the handler can change them for this export
    // without touching the footer itself.
    TFont font;
    font.Assign(footer.Font());
    TColor background = footer.Color();
    TAlignment alignment = footer.Alignment();
    String text = FooterRecomputed(footerNo, static_cast<int>(i)) ? RecomputedFooterText(footerNo, static_cast<int>(i))
                                                                  : grid_->GetFooterValue(footerNo, column);
    if (grid_->OnGetFooterParams)
      grid_->OnGetFooterParams(grid_, static_cast<int>(i), footerNo, column, font, background, alignment, {}, text);
    WriteFooterCell(static_cast<int>(i), footerNo, text, alignment, background, font, column);
  }
}

void WriteGridToExportStream(TDBGridOxExport& format, TCustomDBGridOx& grid, TStream& stream, bool isExportAll) {
  format.SetDBGrid(&grid);
  format.ExportToStream(stream, isExportAll);
}

void SaveGridToExportFile(TDBGridOxExport& format, TCustomDBGridOx& grid, const String& fileName, bool isExportAll) {
  format.SetDBGrid(&grid);
  format.ExportToFile(fileName, isExportAll);
}

// ---- tab-separated and CSV text ---------------------------------------------------------------

// Where the text goes: the encodings of TTextStreamWriterOx, and UTF-16 written here because
// that writer always starts UTF-16 with a byte-order mark.
class TDBGridOxExportAsText::TOut {
 public:
  TOut(TStream& stream, TExportImportEncodingOx encoding, bool bom) : stream_(stream) {
    utf16_ = encoding == TExportImportEncodingOx::eieUnicodeOx || encoding == TExportImportEncodingOx::eieBigEndianUnicodeOx;
    bigEndian_ = encoding == TExportImportEncodingOx::eieBigEndianUnicodeOx;
    if (bom) {
      if (utf16_)
        Unit(0xFEFF);
      else if (encoding == TExportImportEncodingOx::eieUTF8Ox)
        buffer_ = "\xEF\xBB\xBF";
    }
    if (!utf16_) {
      // The mark goes straight to the stream, ahead of the writer, which holds its text back and
      // writes no mark of its own for UTF-8.
      if (!buffer_.empty()) stream_.WriteBuffer(buffer_.data(), static_cast<std::int64_t>(buffer_.size()));
      buffer_.clear();
      writer_ = std::make_unique<TTextStreamWriterOx>(stream, encoding == TExportImportEncodingOx::eieAutoOx
                                                                  ? TExportImportEncodingOx::eieANSIOx
                                                                  : encoding);
    }
  }
  void Write(std::string_view utf8) {
    if (writer_) return writer_->Write(utf8);
    std::size_t pos = 0;
    while (pos < utf8.size()) {
      char32_t cp = NextCodePoint(utf8, pos);
      if (cp >= 0x10000) {
        // Above U+FFFF two units are needed: U+1F600 less 0x10000 is 0xF600, which splits into
        // 0xD83D and 0xDE00.
        cp -= 0x10000;
        Unit(static_cast<char16_t>(0xD800 + (cp >> 10)));
        Unit(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
      } else {
        Unit(static_cast<char16_t>(cp));
      }
    }
    if (buffer_.size() >= 65536) Flush();
  }
  void Finish() {
    if (writer_) return writer_->Finish();
    Flush();
  }

 private:
  void Unit(char16_t u) {
    char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
    buffer_ += bigEndian_ ? hi : lo;
    buffer_ += bigEndian_ ? lo : hi;
  }
  void Flush() {
    stream_.WriteBuffer(buffer_.data(), static_cast<std::int64_t>(buffer_.size()));
    buffer_.clear();
  }
  TStream& stream_;
  std::unique_ptr<TTextStreamWriterOx> writer_;
  String buffer_;
  bool utf16_ = false;
  bool bigEndian_ = false;
};

TDBGridOxExportAsText::TDBGridOxExportAsText() = default;
TDBGridOxExportAsText::~TDBGridOxExportAsText() = default;

void TDBGridOxExportAsText::WritePrefix() {
  // Starts from a clean state so that one exporter can be run again, also after a run that failed
  // before WriteSuffix.
  out_ = std::make_unique<TOut>(Stream(), encoding_, writeBOM_);
  anyLine_ = false;
  line_.clear();
  separator_ = SeparatorText();
  numeric_.clear();
  for (TColumnOx* c : ExpCols()) numeric_.push_back(IsNumeric(c->Field()));
}

void TDBGridOxExportAsText::BeginLine() {
  // The break comes before each line but the first, so the text does not end in an empty line.
  if (anyLine_) line_ += "\r\n";
  anyLine_ = true;
  anyCell_ = false;
}

void TDBGridOxExportAsText::EndLine() {
  // line_ gathers many lines and is passed on from 64 KiB up; WriteSuffix sends the rest.
  if (line_.size() < 65536) return;
  out_->Write(line_);
  line_.clear();
}

void TDBGridOxExportAsText::AddCell(std::string_view text) {
  if (anyCell_) line_ += separator_;
  anyCell_ = true;
  AppendCell(line_, text);
}

void TDBGridOxExportAsText::AppendCell(String& line, std::string_view text) const {
  // Quotes are needed only for a tab, a line break or a leading quote: a"b stays as it is, while
  // "x" becomes """x""".
  if (text.find_first_of("\t\r\n") == std::string_view::npos && (text.empty() || text[0] != '"')) {
    line += text;
    return;
  }
  line += '"';
  for (char c : text) {
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
}

void TDBGridOxExportAsText::WriteTitle(const TColumnsOxList& columns) {
  BeginLine();
  for (TColumnOx* c : columns) AddCell(c->Title().Caption());
  EndLine();
}

void TDBGridOxExportAsText::WriteRecord(const TColumnsOxList& columns) {
  BeginLine();
  TDBGridOxExport::WriteRecord(columns);
  EndLine();
}

void TDBGridOxExportAsText::WriteDataCell(TColumnOx& column, TColCellParamsOx& params) {
  const String& text = params.Text();
  // An apostrophe makes spreadsheets take the cell as text. Numeric columns are exempt, or -5
  // would stop being a number.
  if (escapeFormulas_ && LooksLikeFormula(text) && !numeric_[static_cast<std::size_t>(DataCol())])
    AddCell("'" + text);
  else
    AddCell(text);
}

void TDBGridOxExportAsText::WriteFooter(const TColumnsOxList& columns, int footerNo) {
  BeginLine();
  TDBGridOxExport::WriteFooter(columns, footerNo);
  EndLine();
}

void TDBGridOxExportAsText::WriteFooterCell(int, int, const String& text, TAlignment, TColor, TFont&, TColumnOx&) {
  AddCell(text);
}

void TDBGridOxExportAsText::WriteSuffix() {
  // Finish must follow the last Write, since TOut sends what it still holds only there; a run that
  // throws never gets here.
  out_->Write(line_);
  line_.clear();
  out_->Finish();
  out_.reset();
}

void TDBGridOxExportAsCSV::AppendCell(String& line, std::string_view text) const {
  if (quoteChar_ == '\0') {
    line += text;
    return;
  }
  line += quoteChar_;
  // Copies up to and including each quote and adds a second: a"b becomes "a""b".
  for (std::size_t at = 0;;) {
    const std::size_t q = text.find(quoteChar_, at);
    if (q == std::string_view::npos) {
      line.append(text, at);
      break;
    }
    line.append(text, at, q + 1 - at);
    line += quoteChar_;
    at = q + 1;
  }
  line += quoteChar_;
}

// A zero character means no separator, so the cells run together.
String TDBGridOxExportAsCSV::SeparatorText() const { return separator_ == '\0' ? String() : String(1, separator_); }

}  // namespace ox
