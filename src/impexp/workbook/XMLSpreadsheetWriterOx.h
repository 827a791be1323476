// The XML Spreadsheet 2003 writer: one text document (CR LF line ends) whose styles come
// before the table. Rows are streamed to a temporary file while the styles they use are
// collected, and the document is assembled in the target at Finish.
#pragma once
#include <memory>

#include "orvex/impexp/workbook/WorkbookWriterOx.h"

namespace ox {

class TXMLSpreadsheetWriterOx : public TWorkbookWriterOx {
 public:
  explicit TXMLSpreadsheetWriterOx(TStream& target);
  explicit TXMLSpreadsheetWriterOx(const String& fileName);
  ~TXMLSpreadsheetWriterOx() override;

  int AddStyle(const TWbCellStyle& style) override;

 protected:
  int StyleCount() const override;
  void DoBeginSheet() override;
  void DoWriteRow(std::span<const TWbCell> cells) override;
  void DoFinish() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ox
