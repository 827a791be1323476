// The data grid's measurements and colour rules as plain functions of their inputs, so that the
// grid, export and printing compute them the same way and tests can pin them without a window:
// the standard data row height, the indicator column's width, the text insets of a cell, and
// which colours a highlighted cell takes.
#pragma once
#include <cstdint>

#include "orvex/platform/gui/Graphics.h"

namespace ox {

struct TDBGridRowHeightInputOx {
  bool Flat = false;
  bool RowLines = true;  // dgRowLines
  int GridLineWidth = 1;
  int RowHeight = 0;        // the published RowHeight
  int RowLines_ = 0;        // the published RowLines
  bool FitToText = false;   // dghFitRowHeightToText
  int TextHeight = 0;       // h: height of "Wg" in the grid font
  int LineHeight = 0;       // l: h plus the font's external leading
};

// The standard data row height H. RowLines alone gives that many lines plus the usual margin;
// fitting to text snaps to whole lines of the same unit the line count uses, and never writes
// back into the published values, so laying out again gives the same height.
int CalcStdDataRowHeightOx(const TDBGridRowHeightInputOx& in);
// The margin s of a data row: 1 when flat, else 3, plus the grid line when row lines are on.
int DataRowMarginOx(bool flat, bool rowLines, int gridLineWidth);

struct TDBGridFooterRowHeightInputOx {
  int RowHeight = 0;          // FooterParams.RowHeight
  int RowLines = 0;           // FooterParams.RowLines
  bool SameFontSize = true;   // the footer font has the grid font's size
  bool Flat = false;
  int StdDataRowHeight = 0;   // the grid's standard data row height
  int TextHeight = 0;         // height of "Wg" in the footer font
  int LineHeight = 0;         // the footer font's character height plus external leading
};

// Height of one column-footer row.
int CalcFooterRowHeightOx(const TDBGridFooterRowHeightInputOx& in);

struct TDBGridIndicatorInputOx {
  bool Indicator = false;       // dgIndicator
  bool ShowRecNo = false;       // dghShowRecNo or gioShowRecNoOx
  bool RowCheckboxes = false;   // gioShowRowselCheckboxesOx
  std::int64_t RecordCount = 0;
  int ZeroWidth = 0;     // width of "0" in the grid font made one point smaller
  int CheckboxSize = 0;  // the platform's check-box width
};

// Whether the indicator column exists at all.
bool IndicatorShownOx(const TDBGridIndicatorInputOx& in);
int CalcIndicatorWidthOx(const TDBGridIndicatorInputOx& in);
// Decimal digits of a record count, at least one.
int DecimalDigitsOx(std::int64_t value);

// Horizontal and vertical insets of a cell's text inside its rectangle.
struct TCellTextInsetsOx {
  int X = 2;
  int Y = 2;
};
TCellTextInsetsOx CalcCellTextInsetsOx(bool frame3D, bool flat, int stdTextHeight, int rowHeight);

// The inputs of the selection-colour rules for one data cell.
struct TCellSelectionInputOx {
  bool InMultiSelection = false;  // the cell lies in the grid's rectangle/columns/rows selection
  bool MultiSelectionActive = false;
  bool CurrentRow = false;
  bool CurrentCol = false;
  bool RowSelect = false;            // dgRowSelect
  bool RowHighlight = false;         // dghRowHighlight
  bool HighlightFocus = false;       // dghHighlightFocus
  bool AlwaysShowSelection = false;  // dgAlwaysShowSelection
  bool Focused = false;
  bool UpdateLocked = false;
};

struct TCellSelectionColorsOx {
  bool Highlighted = false;
  TColor Background = clWindow;  // meaningful only when Highlighted
  // clDefault: the cell keeps its own font colour.
  TColor FontColor = clHighlightText;
};

// `selectionColor` is the style's selection colour (clHighlight unless a custom style is active).
TCellSelectionColorsOx CalcCellSelectionColorsOx(const TCellSelectionInputOx& in, TColor selectionColor = clHighlight);

}  // namespace ox
