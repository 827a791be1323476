// The grid's spreadsheet workbooks: XLSX and XML Spreadsheet 2003, written by the workbook
// writers (ox_workbook) from what the export driver reads through the cell pipeline, so fonts,
// colours, alignment and display formats match what the grid shows. Both stream.
#pragma once
#include <deque>
#include <memory>
#include <vector>

#include "orvex/impexp/grid/DBGridOxExport.h"
#include "orvex/impexp/workbook/WorkbookTypesOx.h"

namespace ox {

class TWorkbookWriterOx;

enum class TDBGridOxWorkbookOption { wboColoredOx, wboDataAsDisplayTextOx, wboDataAsEditTextOx };
using TDBGridOxWorkbookOptions = TSet<TDBGridOxWorkbookOption, 8>;

class TDBGridOxExportAsWorkbook : public TDBGridOxExport {
 public:
  TDBGridOxExportAsWorkbook();
  ~TDBGridOxExportAsWorkbook() override;
  // Coloured: fills and font colours as shown (default on). Display text / edit text: every
  // cell as text instead of typed values.
  TDBGridOxWorkbookOptions Options() const { return options_; }
  void SetOptions(TDBGridOxWorkbookOptions value) { options_ = value; }

 protected:
  virtual std::unique_ptr<TWorkbookWriterOx> MakeWriter(TStream& target) = 0;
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
  int Style(const TFont& font, TColor background, TAlignment alignment, const String& numberFormat);
  void Flush();

  std::unique_ptr<TWorkbookWriterOx> writer_;
  TDBGridOxWorkbookOptions options_{TDBGridOxWorkbookOption::wboColoredOx};
  std::int64_t rows_ = 0;
  std::vector<TWbCell> cells_;
  std::deque<String> texts_;  // the texts the row's cells borrow (a deque never moves them)
  std::vector<std::pair<TWbCellStyle, int>> styles_;  // recent styles and their indexes
};

class TDBGridOxExportAsXlsx : public TDBGridOxExportAsWorkbook {
 protected:
  std::unique_ptr<TWorkbookWriterOx> MakeWriter(TStream& target) override;
};

class TDBGridOxExportAsXMLSpreadsheet : public TDBGridOxExportAsWorkbook {
 protected:
  std::unique_ptr<TWorkbookWriterOx> MakeWriter(TStream& target) override;
};

// A display format spreadsheets read as the same number format ("#,##0.00", "0.0%"), or empty
// when the format holds text of its own ("0.00 kg") and the cell must go as text.
String SpreadsheetNumberFormat(const String& displayFormat);

}  // namespace ox
