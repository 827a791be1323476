// The cell-level vocabulary shared by the workbook writers: fonts, cell styles, typed cells,
// merged ranges and the sheet layout. The grid's export driver turns what a cell shows (its
// prepared cell parameters) into these; the writers know nothing about grids or datasets.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "orvex/platform/core/Types.h"

namespace ox {

// The largest sheet every current spreadsheet reader opens whole; past it readers truncate.
constexpr std::int64_t kWbMaxRows = 1048576;
constexpr int kWbMaxColumns = 16384;

// Colours are 0xRRGGBB.
using TWbColor = std::uint32_t;

struct TWbFont {
  String Name = "Calibri";
  double Size = 11;  // points
  TWbColor Color = 0x000000;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;

  bool operator==(const TWbFont&) const = default;
};

enum class TWbHAlign { haGeneral, haLeft, haCenter, haRight };
enum class TWbVAlign { vaDefault, vaTop, vaCenter, vaBottom };

// Which grid lines a cell's border draws: none, the horizontal ones (top and bottom), the
// vertical ones (left and right) or all four.
enum class TWbBorderKind { bkNone, bkHorizontal, bkVertical, bkAll };

struct TWbCellStyle {
  TWbFont Font;
  std::optional<TWbColor> Fill;  // solid background; none leaves the sheet's own
  TWbBorderKind Border = TWbBorderKind::bkNone;
  TWbColor HorzLineColor = 0xD4D4D4;  // top and bottom
  TWbColor VertLineColor = 0xD4D4D4;  // left and right
  TWbHAlign HAlign = TWbHAlign::haGeneral;
  TWbVAlign VAlign = TWbVAlign::vaDefault;
  bool Rotated = false;  // text turned 90 degrees (vertical titles)
  bool Wrap = false;
  // A spreadsheet number format code ("#,##0.00"); empty is General.
  String NumberFormat;

  bool operator==(const TWbCellStyle&) const = default;
};

enum class TWbCellKind { ckEmpty, ckNumber, ckText, ckDateTime };

// One cell of a row. Text is borrowed: it must stay valid until WriteRow returns. A date-time
// carries both its value and the text the grid shows; each format writes the one it can keep.
// Style is an index from the writer's AddStyle (0 = the default style).
struct TWbCell {
  TWbCellKind Kind = TWbCellKind::ckEmpty;
  double Number = 0;  // ckNumber; ckDateTime as TDateTime
  std::string_view Text;
  int Style = 0;

  static TWbCell Empty(int style = 0) { return {TWbCellKind::ckEmpty, 0, {}, style}; }
  static TWbCell Num(double value, int style = 0) { return {TWbCellKind::ckNumber, value, {}, style}; }
  static TWbCell Str(std::string_view text, int style = 0) { return {TWbCellKind::ckText, 0, text, style}; }
  static TWbCell Date(TDateTime value, std::string_view displayText, int style = 0) {
    return {TWbCellKind::ckDateTime, value, displayText, style};
  }
};

// Zero-based, inclusive.
struct TWbRange {
  std::int64_t Top = 0;
  int Left = 0;
  std::int64_t Bottom = 0;
  int Right = 0;
};

// What must be known before the first row: the column widths (pixels; their count is the
// number of columns) and the number of rows the sheet will have at most. Both formats need the
// extent up front (the XML Spreadsheet table states it before its rows), and checking it there
// lets a too-large export fail before anything is written.
struct TWbSheetLayout {
  std::vector<int> ColumnWidths;
  std::int64_t RowCount = 0;
};

// "A", "Z", "AA", ... for a 1-based column number (1..16384).
String WbColumnName(int column);
// "B2" for zero-based row 1 and column 1.
String WbCellRef(std::int64_t row, int column);

}  // namespace ox
