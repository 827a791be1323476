// XLS (BIFF records) and VCLDBIF writers.
#include "orvex/impexp/grid/DBGridOxExportBinary.h"

#include <bit>
#include <cstring>

#include "orvex/dbgrid/ColumnFooterOx.h"
#include "orvex/platform/core/Stream.h"
#include "orvex/platform/core/Utf8.h"
#include "orvex/platform/db/DataSet.h"
#include "orvex/platform/db/Field.h"

namespace ox {

namespace {
using F = TFieldType;

// A type in neither this list nor the next, dates for instance, reaches the XLS file as the text
// the grid shows.
bool XlsInteger(TFieldType t) { return t == F::ftSmallint || t == F::ftInteger || t == F::ftWord || t == F::ftAutoInc; }
bool XlsFloat(TFieldType t) {
  return t == F::ftFloat || t == F::ftCurrency || t == F::ftBCD || t == F::ftFMTBcd || t == F::ftSingle;
}

// Puts the lowest byte first whatever the host's byte order, so 0x0204 in two bytes becomes 04 02.
// Bits above the requested width are dropped.
void AppendLE(String& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Code points from 0x10000 up become a surrogate pair: U+1F600 leaves 0xF600 after the
// subtraction, giving D83D and DE00, stored as 3D D8 00 DE.
String Utf16Le(const String& utf8) {
  String out;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    char32_t cp = NextCodePoint(utf8, pos);
    if (cp >= 0x10000) {
      cp -= 0x10000;
      AppendLE(out, 0xD800 + (cp >> 10), 2);
      AppendLE(out, 0xDC00 + (cp & 0x3FF), 2);
    } else {
      AppendLE(out, cp, 2);
    }
  }
  return out;
}

// The key values of a look-up column as comma text: plain when they hold no comma, blank or
// quote, else quoted with inner quotes doubled.
String CommaText(const std::vector<String>& values) {
  String out;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) out += ',';
    const String& v = values[i];
    // The keys 7 and A "b" come out as 7,"A ""b""".
    if (v.find_first_of(", \"") == String::npos) {
      out += v;
      continue;
    }
    out += '"';
    for (char c : v) {
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  }
  return out;
}
}  // namespace

// ---- XLS --------------------------------------------------------------------------------------

void TDBGridOxExportAsXLS::CheckExtent(std::int64_t rows, int columns) {
  // The row count includes titles and footers, so with one title row and no footer at most 65,535
  // records pass.
  if (rows > kMaxRows || columns > kMaxColumns)
    throw EInvalidOperation("An XLS file holds at most 65536 rows and 256 columns; this export has " +
                            std::to_string(rows) + " rows and " + std::to_string(columns) + " columns");
}

void TDBGridOxExportAsXLS::Words(std::initializer_list<int> words) {
  for (int w : words) AppendLE(buffer_, static_cast<std::uint16_t>(w), 2);
}

void TDBGridOxExportAsXLS::Flush() {
  Stream().WriteBuffer(buffer_.data(), static_cast<std::int64_t>(buffer_.size()));
  buffer_.clear();
}

// Writes one text cell at the current position and moves a column on. The record length counts
// four words (row, column, attribute, text length) plus the text, so "Abc" gives 11. The cut to
// 255 must come before n is taken, or the lengths would disagree with the bytes that follow.
void TDBGridOxExportAsXLS::Label(const String& text) {
  TBytes bytes = EncodeText(text, TExportImportEncodingOx::eieANSIOx);
  if (bytes.size() > 255) bytes.resize(255);
  const int n = static_cast<int>(bytes.size());
  Words({0x0204, 8 + n, row_, col_, 0x0000, n});
  buffer_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  ++col_;
}

// The length 14 is three words plus the eight bytes of the double.
void TDBGridOxExportAsXLS::Number(double value) {
  Words({0x0203, 0x000E, row_, col_, 0x0000});
  AppendLE(buffer_, std::bit_cast<std::uint64_t>(value), 8);
  ++col_;
}

// A null still takes up a cell position, so the values after it stay under their own columns.
void TDBGridOxExportAsXLS::Blank() {
  Words({0x0201, 0x0006, row_, col_, 0x0017});
  ++col_;
}

void TDBGridOxExportAsXLS::NextRow() {
  ++row_;
  col_ = 0;
  // This limit is in bytes, not rows. It is tested only between rows, so the buffer may grow past
  // it within a wide one.
  if (buffer_.size() >= 65536) Flush();
}

void TDBGridOxExportAsXLS::WritePrefix() {
  // An export that raised can leave bytes and a position in mid-row behind, so a reused writer
  // starts afresh here.
  buffer_.clear();
  row_ = col_ = 0;
  Words({0x0809, 0x0008, 0x0000, 0x0010, 0x0000, 0x0000});
  // Without it readers take the text for ASCII and fail on the first accented letter.
  Words({0x0042, 0x0002, 1252});
}

void TDBGridOxExportAsXLS::WriteTitle(const TColumnsOxList& columns) {
  for (TColumnOx* c : columns) Label(c->Title().Caption());
  NextRow();
}

void TDBGridOxExportAsXLS::WriteRecord(const TColumnsOxList& columns) {
  // The base method calls WriteDataCell once per column, and each path there emits exactly one
  // cell, which keeps col_ in step with the columns.
  TDBGridOxExport::WriteRecord(columns);
  NextRow();
}

void TDBGridOxExportAsXLS::WriteDataCell(TColumnOx& column, TColCellParamsOx& params) {
  TField* f = column.Field();
  if (!f || f->IsNull()) return Blank();
  // Tested before the numeric types, because a pick-list column may sit on an integer field: a key
  // 2 shown as "Open" is written as "Open", not 2.
  if (column.GetColumnType() == TAxisBarOxType::ctKeyPickList) return Label(params.Text());
  if (XlsInteger(f->DataType())) return Number(static_cast<double>(f->AsInteger()));
  if (XlsFloat(f->DataType())) return Number(f->AsFloat());
  Label(params.Text());
}

void TDBGridOxExportAsXLS::WriteFooter(const TColumnsOxList& columns, int footerNo) {
  TDBGridOxExport::WriteFooter(columns, footerNo);
  NextRow();
}

void TDBGridOxExportAsXLS::WriteFooterCell(int dataCol, int footerNo, const String& text, TAlignment, TColor, TFont&,
                                           TColumnOx&) {
  // Raw is in ten-thousandths, so 12345000 is written as 1234.5 and the text argument goes unused.
  // An overflowed total has no usable number and falls back to the text.
  if (FooterRecomputed(footerNo, dataCol) && !FooterValue(footerNo, dataCol).Overflow)
    return Number(static_cast<double>(FooterValue(footerNo, dataCol).Raw) / 10000.0);
  Label(text);
}

void TDBGridOxExportAsXLS::WriteSuffix() {
  Words({0x000A, 0x0000});
  // Sends whatever has gathered since the last flush in NextRow; without it the end of the file
  // would be missing.
  Flush();
}

// ---- VCLDBIF ----------------------------------------------------------------------------------

void TDBGridOxExportAsVCLDBIF::Put(const void* data, std::size_t size) {
  buffer_.append(static_cast<const char*>(data), size);
  if (buffer_.size() >= 65536) Flush();
}

// The length counts bytes, not characters, and is kept within a signed 32-bit range. Callers put
// the type byte first, so a raise here ends the output in mid-value.
void TDBGridOxExportAsVCLDBIF::PutLength(std::size_t size) {
  if (size > 0x7FFFFFFF) throw EInvalidOperation("A value of more than 2 GiB cannot be copied");
  String n;
  AppendLE(n, size, 4);
  Put(n.data(), 4);
}

void TDBGridOxExportAsVCLDBIF::Flush() {
  Stream().WriteBuffer(buffer_.data(), static_cast<std::int64_t>(buffer_.size()));
  buffer_.clear();
}

void TDBGridOxExportAsVCLDBIF::WritePrefix() {
  // Assigning, not appending, discards leftovers of a failed run. The size 8 covers seven letters
  // and the version byte.
  buffer_ = String("VCLDBIF\x01", 8);
  AppendLE(buffer_, ExpCols().size(), 4);
  // The explicit size keeps the zero byte, which would otherwise end the literal. Three columns
  // make a header of 8 + 4 + 6 = 18 bytes.
  for (std::size_t i = 0; i < ExpCols().size(); ++i) buffer_ += String("\x01\x00", 2);
}

// Each cell is a type byte, followed by nothing, a fixed-size value, or a length and its bytes.
// Values come from the field, not from the cell parameters, so display formatting does not alter
// them.
void TDBGridOxExportAsVCLDBIF::WriteDataCell(TColumnOx& column, TColCellParamsOx&) {
  TField* f = column.Field();
  auto type = [&](TValueType t) {
    const char b = static_cast<char>(t);
    Put(&b, 1);
  };
  if (!f) return type(vtNoValue);
  // Comes before the null test, so a look-up column is written as its key text even when the
  // looked-up value is null.
  if (f->Lookup()) {
    std::vector<String> keys;
    for (TField* k : f->DataSet()->GetFieldList(f->KeyFields())) keys.push_back(k->DisplayText());
    const String wide = Utf16Le(CommaText(keys));
    type(vtWide);
    PutLength(wide.size());
    return Put(wide.data(), wide.size());
  }
  if (f->IsNull()) return type(vtNull);
  switch (f->DataType()) {
    case F::ftSmallint: case F::ftInteger: case F::ftWord: case F::ftAutoInc: case F::ftShortint: case F::ftByte: {
      type(vtInteger);
      String v;
      // The cast keeps the two's complement bits: -2 is stored as FE FF FF FF.
      AppendLE(v, static_cast<std::uint32_t>(f->AsInteger()), 4);
      return Put(v.data(), 4);
    }
    case F::ftFloat: case F::ftCurrency: case F::ftBCD: case F::ftDate: case F::ftTime: case F::ftDateTime:
    case F::ftTimeStamp: case F::ftFMTBcd: case F::ftSingle: {
      type(vtFloat);
      String v;
      AppendLE(v, std::bit_cast<std::uint64_t>(f->AsFloat()), 8);
      return Put(v.data(), 8);
    }
    case F::ftBytes: case F::ftVarBytes: case F::ftBlob: case F::ftGraphic: case F::ftFmtMemo: case F::ftParadoxOle:
    case F::ftDBaseOle: case F::ftTypedBinary: case F::ftOraBlob: {
      TBytes bytes = f->AsBytes();
      type(vtBytes);
      PutLength(bytes.size());
      return Put(bytes.data(), bytes.size());
    }
    case F::ftWideString: case F::ftFixedWideChar: case F::ftWideMemo: {
      const String wide = Utf16Le(f->AsString());
      type(vtWide);
      PutLength(wide.size());
      return Put(wide.data(), wide.size());
    }
    default: {
      const String text = f->AsString();
      // "é" survives the round trip and goes as one vtAnsi byte; "Ж" does not and goes as two
      // vtWide bytes.
      const TBytes ansi = EncodeText(text, TExportImportEncodingOx::eieANSIOx);
      // Text the code page cannot hold goes as UTF-16, so a paste never turns it into "?".
      if (DecodeText(ansi, TExportImportEncodingOx::eieANSIOx) != text) {
        const String wide = Utf16Le(text);
        type(vtWide);
        PutLength(wide.size());
        return Put(wide.data(), wide.size());
      }
      type(vtAnsi);
      PutLength(ansi.size());
      return Put(ansi.data(), ansi.size());
    }
  }
}

void TDBGridOxExportAsVCLDBIF::WriteSuffix() {
  // The header holds no record count, so this vtEnd byte, which no value's type uses, is what
  // marks the end.
  buffer_ += '\0';
  Flush();
}

}  // namespace ox
