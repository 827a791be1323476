// The shared part of the workbook writers: layout limits, row and merge checks, and the file
// target that replaces the old file only once the new one is complete.
#include "orvex/impexp/workbook/WorkbookWriterOx.h"

#include <unistd.h>

#include <filesystem>
#include <random>

#include "orvex/platform/core/Format.h"
#include "orvex/platform/core/Stream.h"

namespace ox {

// Letters act as base-26 digits without a zero, hence the 1 taken off before each division. Column
// 28 gives 27 % 26 = 1, 'B', then 27 / 26 = 1, which gives 'A': "AB".
String WbColumnName(int column) {
  if (column < 1 || column > kWbMaxColumns)
    throw EInvalidArgument(Format("Column %d is outside a workbook sheet (1 to %d).", {column, kWbMaxColumns}));
  // The largest column, 16384, is "XFD", so three letters are the most that get stored.
  char buf[4];
  int n = 0;
  while (column > 0) {
    const int digit = (column - 1) % 26;
    buf[n++] = static_cast<char>('A' + digit);
    column = (column - 1) / 26;
  }
  // The digits were produced last letter first, so they are read back in reverse.
  String out;
  while (n > 0) out += buf[--n];
  return out;
}

String WbCellRef(std::int64_t row, int column) {
  return WbColumnName(column + 1) + std::to_string(row + 1);
}

// tempName_ stays empty here, which is how Finish and the destructor know there is no file to
// rename or remove.
TWorkbookWriterOx::TWorkbookWriterOx(TStream& target) : target_(&target) {}

TWorkbookWriterOx::TWorkbookWriterOx(const String& fileName) : fileName_(fileName) {
  namespace fs = std::filesystem;
  const fs::path target(fileName);
  // The temporary file shares the target's directory so that the rename in Finish stays within one
  // file system. A bare file name has an empty parent path and uses the current directory.
  const fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  std::random_device rd;
  tempName_ = (dir / ("." + target.filename().string() + "." + std::to_string(rd() & 0xFFFFFF) + ".tmp")).string();
  try {
    ownedFile_ = std::make_unique<TFileStream>(tempName_, TFileMode::fmCreate);
  } catch (const EStreamError&) {
    // Reports the name the caller gave, not the temporary one.
    throw EFCreateError(Format("Cannot create file \"%s\".", {fileName}));
  }
  target_ = ownedFile_.get();
}

// Drops the partial file when Finish did not succeed. The stream is closed first, and the
// error_code overload keeps a failed removal from throwing out of the destructor.
TWorkbookWriterOx::~TWorkbookWriterOx() {
  if (!tempName_.empty() && !finished_) {
    ownedFile_.reset();
    std::error_code ignored;
    std::filesystem::remove(tempName_, ignored);
  }
}

// Every check comes before the state changes, so a refused layout leaves the writer not begun and
// BeginSheet may be called again.
void TWorkbookWriterOx::BeginSheet(const TWbSheetLayout& layout) {
  if (begun_) throw EInvalidOperation("The workbook sheet has already been begun.");
  if (finished_) throw EInvalidOperation("The workbook is already finished.");
  const std::size_t cols = layout.ColumnWidths.size();
  if (cols > static_cast<std::size_t>(kWbMaxColumns))
    throw EInvalidArgument(Format("The export has %d columns; a workbook sheet holds at most 16,384.",
                                  {static_cast<std::int64_t>(cols)}));
  if (layout.RowCount > kWbMaxRows)
    throw EInvalidArgument(Format("The export has %d rows; a workbook sheet holds at most 1,048,576.",
                                  {layout.RowCount}));
  if (layout.RowCount < 0) throw EInvalidArgument("The row count of a workbook sheet cannot be negative.");
  for (int w : layout.ColumnWidths)
    if (w < 0) throw EInvalidArgument("A column width cannot be negative.");
  // Stored before DoBeginSheet so that the derived writer can already use Layout() and
  // ColumnCount().
  layout_ = layout;
  begun_ = true;
  DoBeginSheet();
}

// Runs over the whole row before DoWriteRow, so a bad index in the last cell still keeps the
// entire row out of the output.
void TWorkbookWriterOx::CheckStyles(std::span<const TWbCell> cells) const {
  const int count = StyleCount();
  for (const TWbCell& c : cells)
    if (c.Style < 0 || c.Style >= count)
      throw EInvalidArgument(Format("Style %d was not added to the workbook.", {c.Style}));
}

void TWorkbookWriterOx::WriteRow(std::span<const TWbCell> cells) {
  if (!begun_ || finished_) throw EInvalidOperation("Rows are written between BeginSheet and Finish.");
  if (rowsWritten_ >= layout_.RowCount)
    throw EInvalidArgument(Format("The sheet was declared with %d rows; row %d does not fit.",
                                  {layout_.RowCount, rowsWritten_ + 1}));
  if (cells.size() > layout_.ColumnWidths.size())
    throw EInvalidArgument(Format("Row %d has %d cells; the sheet has %d columns.",
                                  {rowsWritten_ + 1, static_cast<std::int64_t>(cells.size()),
                                   static_cast<std::int64_t>(layout_.ColumnWidths.size())}));
  CheckStyles(cells);
  DoWriteRow(cells);
  // Counted only once DoWriteRow has returned; until then rowsWritten_ is the zero-based index of
  // the row being written.
  ++rowsWritten_;
}

void TWorkbookWriterOx::AddMerge(const TWbRange& r) {
  if (!begun_ || finished_) throw EInvalidOperation("Merges are added between BeginSheet and Finish.");
  // Bottom and Right are inclusive, so in a sheet of 10 rows the highest Bottom allowed is 9.
  if (r.Top < 0 || r.Left < 0 || r.Bottom < r.Top || r.Right < r.Left || r.Bottom >= layout_.RowCount ||
      r.Right >= ColumnCount())
    throw EInvalidArgument("The merged range lies outside the sheet or is reversed.");
  // rowsWritten_ is the index of the next row: after three rows, a merge with Top 3 is accepted
  // and one with Top 2 raises.
  if (r.Top < rowsWritten_)
    throw EInvalidOperation(Format("The merge at %s comes after its row was written.", {WbCellRef(r.Top, r.Left)}));
  if (r.Top == r.Bottom && r.Left == r.Right) return;  // one cell: nothing to merge
  // Inclusive ends make a single shared cell an overlap: in one row, columns 0 to 2 clash with 2
  // to 3, while 0 to 1 do not. Each new merge is compared with all earlier ones.
  for (const TWbRange& m : merges_)
    if (r.Left <= m.Right && m.Left <= r.Right && r.Top <= m.Bottom && m.Top <= r.Bottom)
      throw EInvalidArgument(Format("The merged range at %s overlaps the one at %s.",
                                    {WbCellRef(r.Top, r.Left), WbCellRef(m.Top, m.Left)}));
  merges_.push_back(r);
}

// The pointer goes into merges_, so a later AddMerge may invalidate it.
const TWbRange* TWorkbookWriterOx::MergeAt(std::int64_t row, int column) const {
  for (const TWbRange& m : merges_)
    if (m.Top == row && m.Left == column) return &m;
  return nullptr;
}

void TWorkbookWriterOx::Finish() {
  if (finished_) throw EInvalidOperation("The workbook is already finished.");
  // An empty layout declares no columns and no rows.
  if (!begun_) BeginSheet({});
  DoFinish();
  if (!tempName_.empty()) {
    ownedFile_.reset();  // closes the descriptor
    std::error_code ec;
    std::filesystem::rename(tempName_, fileName_, ec);
    if (ec) {
      // The message is copied first because the removal below overwrites ec.
      const String why = ec.message();
      std::filesystem::remove(tempName_, ec);
      throw EFCreateError(Format("Cannot create file \"%s\". %s", {fileName_, why}));
    }
  }
  // Set last, so an exception from DoFinish or the rename leaves the writer unfinished and the
  // destructor still tries to remove the temporary file.
  finished_ = true;
}

}  // namespace ox
