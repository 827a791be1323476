// The Office Open XML workbook writer: one sheet streamed into the deflate entry of the zip
// package as rows arrive, so memory stays bounded by the styles, not the rows; styles are
// shared, with one number format per distinct code; text goes inline.
#pragma once
#include <memory>

#include "orvex/impexp/workbook/WorkbookWriterOx.h"

namespace ox {

class TCustomFileZipingProviderOx;

class TXlsxWriterOx : public TWorkbookWriterOx {
 public:
  // Both raise "ZipFileProviderClass is not assigned" when no zip provider is registered.
  explicit TXlsxWriterOx(TStream& target);
  explicit TXlsxWriterOx(const String& fileName);
  // Without Finish a stream target still receives a closed (readable, incomplete) archive.
  ~TXlsxWriterOx() override;

  int AddStyle(const TWbCellStyle& style) override;

  // The instant the document properties call its creation, in UTC; by default the moment
  // BeginSheet runs. Takes effect when set before BeginSheet.
  void SetCreated(TDateTime utc);
  // zlib's level for every part: -1 its default, 0 stored, 1..9.
  void SetCompressionLevel(int level);
  // The zip provider the package goes through, for settings of its own class (threads of
  // the zlib provider).
  TCustomFileZipingProviderOx& ZipProvider();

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
