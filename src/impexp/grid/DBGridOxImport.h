// TDBGridOxImport: reads records into the grid's dataset through its columns, where the
// selection says (or from the current record on, appending when the grid allows it), and the
// readers of tab-separated text (ANSI or UTF-16LE) and of the VCLDBIF interchange format.
// Overwriting needs alopUpdateOx, appending alopAppendOx and inserting alopInsertOx: the import
// stops where the grid forbids the next step. A format error raises and leaves the records read
// before it in place (RecordsWritten says how many), the half-read record cancelled.
#pragma once
#include <cstdint>

#include "orvex/dbgrid/DBGridOx.h"
#include "orvex/impexp/TextEncodingOx.h"

namespace ox {

class TStream;

class TDBGridOxImport {
 public:
  TDBGridOxImport() = default;
  virtual ~TDBGridOxImport() = default;
  TDBGridOxImport(const TDBGridOxImport&) = delete;
  TDBGridOxImport& operator=(const TDBGridOxImport&) = delete;

  TCustomDBGridOx* DBGrid() const { return grid_; }
  void SetDBGrid(TCustomDBGridOx* grid) { grid_ = grid; }

  void ImportFromStream(TStream& stream, bool isImportAll);
  void ImportFromFile(const String& fileName, bool isImportAll);
  // Records posted by the last import.
  std::int64_t RecordsWritten() const { return written_; }

 protected:
  virtual void ReadPrefix() {}
  // Reads the next record into the columns (one value a column, in order). Sets Eos when the
  // data ends with it.
  virtual void ReadRecord(const TColumnsOxList& columns) = 0;
  virtual void FinishRead() {}

  // Writes a text or a value into the column when it can be modified. A failure asks
  // "Error during insert value: … Ignore error?": Yes goes on, All goes on without asking
  // again, No cancels the record and ends the import quietly.
  void SetColumnText(TColumnOx& column, const String& text);
  void SetColumnValue(TColumnOx& column, const TVariant& value);

  TStream& Stream() { return *stream_; }
  TCustomDBGridOx& Grid() { return *grid_; }
  bool Eos = false;

 private:
  template <typename Write>
  void Guarded(Write&& write);
  bool ReadInto(const TColumnsOxList& columns);
  void Run(bool isImportAll);

  TCustomDBGridOx* grid_ = nullptr;
  TStream* stream_ = nullptr;
  bool ignoreAll_ = false;
  std::int64_t written_ = 0;
};

// Tab-separated text: a tab ends a cell, LF or CR LF a record; a CR alone is a format error. A
// cell that starts with a quote runs to the closing quote, doubled quotes standing for one, so
// it may hold tabs and line breaks. A NUL ends the text. Extra cells are skipped; missing ones
// leave the rest of the record's columns as they were.
class TDBGridOxImportAsText : public TDBGridOxImport {
 public:
  // Windows-1252 by default (the clipboard's text is UTF-8).
  TExportImportEncodingOx Encoding() const { return encoding_; }
  void SetEncoding(TExportImportEncodingOx value) { encoding_ = value; }

 protected:
  void ReadPrefix() override;
  void ReadRecord(const TColumnsOxList& columns) override;
  virtual const char* ClassName() const { return "TDBGridOxImportAsText"; }

 private:
  enum class TCellEnd { ceTab, ceNewLine, ceEof };
  TCellEnd ReadCell(String& out);
  [[noreturn]] void Invalid() const;
  TExportImportEncodingOx encoding_ = TExportImportEncodingOx::eieANSIOx;
  String text_;
  std::size_t pos_ = 0;
};

class TDBGridOxImportAsUnicodeText : public TDBGridOxImportAsText {
 public:
  TDBGridOxImportAsUnicodeText() { SetEncoding(TExportImportEncodingOx::eieUnicodeOx); }

 protected:
  const char* ClassName() const override { return "TDBGridOxImportAsUnicodeText"; }
};

// Every count and length is checked against the bytes that are left before anything is
// allocated, so a damaged block raises the format error and nothing else.
class TDBGridOxImportAsVCLDBIF : public TDBGridOxImport {
 public:
  int ColumnCount() const { return columnCount_; }
  bool UseFieldNames() const { return useFieldNames_; }

 protected:
  void ReadPrefix() override;
  void ReadRecord(const TColumnsOxList& columns) override;

 private:
  // False at the end mark (type 0); `value` empty (unassigned) for "no value".
  bool ReadValue(TVariant& value);
  const Byte* Take(std::size_t n);
  [[noreturn]] void Invalid() const;
  TBytes data_;
  std::size_t pos_ = 0;
  int columnCount_ = 0;
  bool useFieldNames_ = false;
};

void ReadGridFromImportStream(TDBGridOxImport& format, TCustomDBGridOx& grid, TStream& stream, bool isImportAll);
void LoadGridFromImportFile(TDBGridOxImport& format, TCustomDBGridOx& grid, const String& fileName, bool isImportAll);

}  // namespace ox
