// The grid's binary writers: a minimal spreadsheet of BIFF records (XLS) and the interchange
// format "VCLDBIF" that copy and paste between grids use to keep values and nulls exact (its
// reader is in DBGridOxImport.h).
#pragma once
#include "orvex/impexp/grid/DBGridOxExport.h"

namespace ox {

// BIFF cells: numbers for numeric fields and Sum/Count footers, text (Windows-1252, at most 255
// bytes) otherwise, blanks for nulls. Row and column numbers are 16-bit, so an export of more
// than kMaxRows rows or kMaxColumns columns is refused before anything is written (some readers
// stop earlier, at 16,384 rows). A CODEPAGE record names the text's code page.
class TDBGridOxExportAsXLS : public TDBGridOxExport {
 public:
  static constexpr std::int64_t kMaxRows = 65536;
  static constexpr int kMaxColumns = 256;

 protected:
  void CheckExtent(std::int64_t rows, int columns) override;
  void WritePrefix() override;
  void WriteTitle(const TColumnsOxList& columns) override;
  void WriteRecord(const TColumnsOxList& columns) override;
  void WriteDataCell(TColumnOx& column, TColCellParamsOx& params) override;
  void WriteFooter(const TColumnsOxList& columns, int footerNo) override;
  void WriteFooterCell(int dataCol, int footerNo, const String& text, TAlignment alignment, TColor background,
                       TFont& font, TColumnOx& column) override;
  void WriteSuffix() override;

 private:
  void Words(std::initializer_list<int> words);
  void Label(const String& text);
  void Number(double value);
  void Blank();
  void NextRow();
  void Flush();
  String buffer_;
  int row_ = 0;
  int col_ = 0;
};

// Header "VCLDBIF", version 1, the column count; a descriptor per column; then typed values
// record after record, ended by a 0 byte. No titles or footers.
class TDBGridOxExportAsVCLDBIF : public TDBGridOxExport {
 public:
  enum TValueType : Byte { vtEnd = 0, vtNoValue = 1, vtNull = 2, vtInteger = 3, vtFloat = 4, vtAnsi = 5, vtBytes = 6, vtWide = 7 };

 protected:
  void WritePrefix() override;
  void WriteTitle(const TColumnsOxList&) override {}
  void WriteDataCell(TColumnOx& column, TColCellParamsOx& params) override;
  void AccumulateFooterValues() override {}
  void WriteFooter(const TColumnsOxList&, int) override {}
  void WriteSuffix() override;

 private:
  void Put(const void* data, std::size_t size);
  void PutLength(std::size_t size);
  void Flush();
  String buffer_;
};

}  // namespace ox
