// TDBGridOxExport: the one driver every grid export format runs on. It walks the grid's
// selection (or everything), reads each cell through the grid's cell-parameter pipeline, so a
// file holds what the grid shows, and calls the format's hooks; footers are recomputed over the
// records written. The tab-separated text, Unicode text and CSV writers live here too; HTML and
// RTF in DBGridOxExportMarkup.h, XLS and the binary interchange format in DBGridOxExportBinary.h.
// Every writer streams: nothing is kept per record.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "orvex/dbgrid/DBGridOx.h"
#include "orvex/impexp/TextEncodingOx.h"

namespace ox {

class TStream;

// A footer value recomputed over the exported records: four-place fixed point (value × 10 000).
struct TExportFooterValueOx {
  std::int64_t Raw = 0;
  bool Overflow = false;
};

// One cell of the exported title rows. With multi-level titles a super-title covers the run of
// exported columns under it on its level, and a leaf above the deepest level reaches down to
// the last title row; the cells such an area covers besides its first are Covered.
struct TExportTitleCellOx {
  String Text;
  TColumnOx* Column = nullptr;  // the column whose own title this is; nullptr for a super-title
  int ColSpan = 1;
  int RowSpan = 1;
  bool Covered = false;
  // The area's first cell (top left) when Covered.
  int AreaLevel = 0;
  int AreaCol = 0;
};

class TDBGridOxExport {
 public:
  TDBGridOxExport() = default;
  virtual ~TDBGridOxExport() = default;
  TDBGridOxExport(const TDBGridOxExport&) = delete;
  TDBGridOxExport& operator=(const TDBGridOxExport&) = delete;

  TCustomDBGridOx* DBGrid() const { return grid_; }
  void SetDBGrid(TCustomDBGridOx* grid) { grid_ = grid; }

  // Writes the selection (everything with isExportAll). The dataset's current record and its
  // controls are restored also when a hook raises; the error then propagates.
  void ExportToStream(TStream& stream, bool isExportAll);
  // Writes into a temporary file beside fileName and renames it over fileName only when the
  // export succeeded, so a failure leaves an older file as it was.
  void ExportToFile(const String& fileName, bool isExportAll);

 protected:
  // Called before WritePrefix with the rows the output will have (titles, records, footers)
  // and its columns: a format with limits raises here, before anything is written.
  virtual void CheckExtent(std::int64_t rows, int columns) {}
  virtual void WritePrefix() {}
  virtual void WriteTitle(const TColumnsOxList& columns) {}
  // Fills the cell parameters of each column and calls WriteDataCell.
  virtual void WriteRecord(const TColumnsOxList& columns);
  virtual void WriteDataCell(TColumnOx& column, TColCellParamsOx& params) {}
  virtual void AccumulateFooterValues();
  // Takes each column's footer look, the recomputed or the grid's text, lets the grid's
  // OnGetFooterParams change them and calls WriteFooterCell.
  virtual void WriteFooter(const TColumnsOxList& columns, int footerNo);
  virtual void WriteFooterCell(int dataCol, int footerNo, const String& text, TAlignment alignment,
                               TColor background, TFont& font, TColumnOx& column) {}
  virtual void WriteSuffix() {}

  TStream& Stream() { return *stream_; }
  TCustomDBGridOx& Grid() { return *grid_; }
  const TColumnsOxList& ExpCols() const { return expCols_; }
  bool WritesTitle() const { return writesTitle_; }
  // The title rows: 1, or one per level of a multi-level title, from the top.
  int TitleLevels() const { return titleLevels_; }
  const TExportTitleCellOx& TitleCell(int level, int col) const {
    return titleCells_[static_cast<std::size_t>(level) * expCols_.size() + static_cast<std::size_t>(col)];
  }
  // The index in ExpCols of the cell WriteDataCell is given.
  int DataCol() const { return dataCol_; }
  int FooterRows() const { return footerRows_; }
  // Whether the footer of column index `col` in row `footerNo` is recomputed (Sum or Count),
  // and its value over the records written so far.
  bool FooterRecomputed(int footerNo, int col) const;
  const TExportFooterValueOx& FooterValue(int footerNo, int col) const {
    return footerValues_[static_cast<std::size_t>(footerNo) * expCols_.size() + static_cast<std::size_t>(col)];
  }
  // The footer of `column` in footer row `footerNo`.
  static TColumnFooterOx& FooterOf(TColumnOx& column, int footerNo);
  // The text of a recomputed footer, formatted by its field's type.
  String RecomputedFooterText(int footerNo, int col);

  // Reused for every cell; handlers must not keep it.
  TColCellParamsOx FColCellParamsOx;

 private:
  void LayOutTitle();

  TCustomDBGridOx* grid_ = nullptr;
  TStream* stream_ = nullptr;
  TColumnsOxList expCols_;
  std::vector<TExportFooterValueOx> footerValues_;
  std::vector<TField*> sumFields_;  // per footer slot: the field a Sum adds up
  std::vector<TExportTitleCellOx> titleCells_;
  int titleLevels_ = 1;
  bool writesTitle_ = false;
  int footerRows_ = 0;
  int dataCol_ = 0;
};

// Tab-separated text: title, records and footers on lines separated by CR LF (none after the
// last). A cell holding a tab, CR or LF, or starting with a quote, is quoted with its quotes
// doubled, so the text readers get it back whole.
class TDBGridOxExportAsText : public TDBGridOxExport {
 public:
  TDBGridOxExportAsText();
  ~TDBGridOxExportAsText() override;
  TExportImportEncodingOx Encoding() const { return encoding_; }
  void SetEncoding(TExportImportEncodingOx value) { encoding_ = value; }
  bool WriteBOM() const { return writeBOM_; }
  void SetWriteBOM(bool value) { writeBOM_ = value; }
  // Text cells starting like a formula (=, +, -, @, tab, CR) get a leading "'" so spreadsheets
  // read them as text; numbers are left alone. On by default.
  bool EscapeFormulas() const { return escapeFormulas_; }
  void SetEscapeFormulas(bool value) { escapeFormulas_ = value; }

 protected:
  void WritePrefix() override;
  void WriteTitle(const TColumnsOxList& columns) override;
  void WriteRecord(const TColumnsOxList& columns) override;
  void WriteDataCell(TColumnOx& column, TColCellParamsOx& params) override;
  void WriteFooter(const TColumnsOxList& columns, int footerNo) override;
  void WriteFooterCell(int dataCol, int footerNo, const String& text, TAlignment alignment, TColor background,
                       TFont& font, TColumnOx& column) override;
  void WriteSuffix() override;

  // Appends one cell as it goes into the line.
  virtual void AppendCell(String& line, std::string_view text) const;
  virtual String SeparatorText() const { return "\t"; }

 private:
  void BeginLine();
  void AddCell(std::string_view text);
  void EndLine();

  class TOut;
  std::unique_ptr<TOut> out_;
  TExportImportEncodingOx encoding_ = TExportImportEncodingOx::eieANSIOx;
  bool writeBOM_ = false;
  bool escapeFormulas_ = true;
  bool anyLine_ = false;
  bool anyCell_ = false;
  String line_;
  String separator_;
  std::vector<bool> numeric_;  // per exported column: its field is a number
};

// The same layout in UTF-16LE, without a byte-order mark.
class TDBGridOxExportAsUnicodeText : public TDBGridOxExportAsText {
 public:
  TDBGridOxExportAsUnicodeText() { SetEncoding(TExportImportEncodingOx::eieUnicodeOx); }
};

// Every caption, cell and footer text in QuoteChar (inner ones doubled), cells separated by
// Separator. A NUL Separator or QuoteChar leaves that part out.
class TDBGridOxExportAsCSV : public TDBGridOxExportAsText {
 public:
  char Separator() const { return separator_; }
  void SetSeparator(char value) { separator_ = value; }
  char QuoteChar() const { return quoteChar_; }
  void SetQuoteChar(char value) { quoteChar_ = value; }

 protected:
  void AppendCell(String& line, std::string_view text) const override;
  String SeparatorText() const override;

 private:
  char separator_ = ';';
  char quoteChar_ = '"';
};

// Whether `text` would be taken for a formula by a spreadsheet.
bool LooksLikeFormula(const String& text);

// The free operations: make the format, bind it to the grid, run it.
void WriteGridToExportStream(TDBGridOxExport& format, TCustomDBGridOx& grid, TStream& stream, bool isExportAll);
void SaveGridToExportFile(TDBGridOxExport& format, TCustomDBGridOx& grid, const String& fileName, bool isExportAll);
template <typename Format>
void WriteGridToExportStream(TCustomDBGridOx& grid, TStream& stream, bool isExportAll) {
  Format format;
  WriteGridToExportStream(format, grid, stream, isExportAll);
}
template <typename Format>
void SaveGridToExportFile(TCustomDBGridOx& grid, const String& fileName, bool isExportAll) {
  Format format;
  SaveGridToExportFile(format, grid, fileName, isExportAll);
}

// Writes into a temporary file beside fileName through `write` and renames it into place when
// `write` returns; a throw removes the temporary file and leaves fileName as it was.
void WriteFileReplacing(const String& fileName, const std::function<void(TStream&)>& write);

}  // namespace ox
