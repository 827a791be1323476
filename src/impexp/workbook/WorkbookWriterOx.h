// The interface both workbook writers share, so the grid's export driver drives either the
// same way: register styles, declare the sheet's layout, stream rows, add merges, finish.
// A writer writes into a stream, or into a file that only appears (replacing an older one)
// once Finish has succeeded.
#pragma once
#include <memory>
#include <span>

#include "orvex/impexp/workbook/WorkbookTypesOx.h"

namespace ox {

class TStream;

class TWorkbookWriterOx {
 public:
  virtual ~TWorkbookWriterOx();
  TWorkbookWriterOx(const TWorkbookWriterOx&) = delete;
  TWorkbookWriterOx& operator=(const TWorkbookWriterOx&) = delete;

  // The index of a style equal to `style`, adding it on first use; the default style is 0.
  // Styles may be added at any time before Finish. Callers that style many cells alike should
  // keep the index rather than ask again per cell.
  virtual int AddStyle(const TWbCellStyle& style) = 0;

  // Declares the sheet. Raises EInvalidArgument, before anything is written, when the layout
  // exceeds kWbMaxRows rows or kWbMaxColumns columns. Called once, before the first row.
  void BeginSheet(const TWbSheetLayout& layout);

  // Appends the next row; it may be shorter than the sheet is wide. Raises past the declared
  // row count or column count, or for a style index never returned by AddStyle.
  void WriteRow(std::span<const TWbCell> cells);

  // Merges a range into one cell shown by its top-left cell. Add it before the row holding
  // that cell is written (the XML Spreadsheet form marks the merge on the cell itself); ranges
  // may not overlap or leave the sheet.
  void AddMerge(const TWbRange& range);

  // Completes the document. Without a BeginSheet the result is a valid workbook with one empty
  // sheet. A file target is renamed into place only here; when Finish is never reached (an
  // exception) the file target is left as it was.
  void Finish();

  std::int64_t RowsWritten() const { return rowsWritten_; }
  bool Finished() const { return finished_; }

 protected:
  // Writes into `target`, which must outlive the writer.
  explicit TWorkbookWriterOx(TStream& target);
  // Writes into a temporary file beside `fileName`.
  explicit TWorkbookWriterOx(const String& fileName);

  TStream& Target() { return *target_; }
  const TWbSheetLayout& Layout() const { return layout_; }
  int ColumnCount() const { return static_cast<int>(layout_.ColumnWidths.size()); }
  // The merge whose top-left cell is (row, column), or nullptr.
  const TWbRange* MergeAt(std::int64_t row, int column) const;
  const std::vector<TWbRange>& Merges() const { return merges_; }
  virtual int StyleCount() const = 0;

  virtual void DoBeginSheet() = 0;
  virtual void DoWriteRow(std::span<const TWbCell> cells) = 0;
  virtual void DoFinish() = 0;

 private:
  void CheckStyles(std::span<const TWbCell> cells) const;

  TStream* target_ = nullptr;
  std::unique_ptr<TStream> ownedFile_;
  String fileName_;
  String tempName_;
  TWbSheetLayout layout_;
  std::vector<TWbRange> merges_;
  std::int64_t rowsWritten_ = 0;
  bool begun_ = false;
  bool finished_ = false;
};

}  // namespace ox
