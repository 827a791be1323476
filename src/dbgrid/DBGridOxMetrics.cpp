#include "orvex/dbgrid/DBGridOxMetrics.h"

#include <algorithm>

namespace ox {

int DataRowMarginOx(bool flat, bool rowLines, int gridLineWidth) {
  return (flat ? 1 : 3) + (rowLines ? std::max(0, gridLineWidth) : 0);
}

int CalcStdDataRowHeightOx(const TDBGridRowHeightInputOx& in) {
  const int s = DataRowMarginOx(in.Flat, in.RowLines, in.GridLineWidth);
  const int h = std::max(1, in.TextHeight);
  const int l = std::max(h, in.LineHeight);
  const int rowHeight = std::max(0, in.RowHeight);
  const int rowLines = std::clamp(in.RowLines_, 0, 1000);
  int H;
  if (rowHeight > 0 || rowLines > 0) {
    // With RowHeight 0 the lines still get the margin every other row has; without it two lines
    // would be drawn without any room for the row line.
    H = rowHeight + rowLines * l + (rowHeight == 0 ? s : 0);
  } else {
    H = h + s;
  }
  if (in.FitToText) {
    // Snapped with the line unit l (not h), so that the snapped height is a fixed point: it is
    // s plus whole lines, and snapping it again gives it back.
    int body = std::max(0, H - s);
    int lines = body / l;
    int rest = body % l;
    if (!(rest <= l / 2 && lines > 0)) ++lines;
    H = lines * l + s;
  }
  return std::max(1, H);
}

bool IndicatorShownOx(const TDBGridIndicatorInputOx& in) { return in.Indicator || in.ShowRecNo || in.RowCheckboxes; }

int DecimalDigitsOx(std::int64_t value) {
  int d = 1;
  if (value < 0) value = 0;
  while (value >= 10) {
    value /= 10;
    ++d;
  }
  return d;
}

int CalcIndicatorWidthOx(const TDBGridIndicatorInputOx& in) {
  if (!IndicatorShownOx(in)) return 0;
  int w = in.Indicator ? 11 : 0;
  if (in.ShowRecNo) {
    int area = DecimalDigitsOx(in.RecordCount) * std::max(0, in.ZeroWidth) + (in.Indicator ? 0 : 2);
    w += area >= 9 ? area + 2 : 11;
  }
  if (in.RowCheckboxes) w += std::max(0, in.ZeroWidth) + std::max(0, in.CheckboxSize);
  return w;
}

TCellTextInsetsOx CalcCellTextInsetsOx(bool frame3D, bool flat, int stdTextHeight, int rowHeight) {
  TCellTextInsetsOx r;
  r.X = frame3D ? 1 : 2;
  int y = std::min(2, r.X);
  if (flat) --y;
  if (frame3D) --y;
  if (stdTextHeight >= rowHeight - 1) --y;
  // A tight row with every reduction would ask for a negative inset and draw above the cell.
  r.Y = std::max(0, y);
  return r;
}

TCellSelectionColorsOx CalcCellSelectionColorsOx(const TCellSelectionInputOx& in, TColor selectionColor) {
  TCellSelectionColorsOx r;
  bool currentCell = in.CurrentRow && (in.CurrentCol || in.RowSelect);
  bool highlighted = false;
  if (in.InMultiSelection) {
    highlighted = true;
  } else if (in.RowHighlight && !in.MultiSelectionActive && in.CurrentRow && !in.CurrentCol) {
    highlighted = true;
  } else if (currentCell) {
    highlighted = (in.Focused && in.HighlightFocus) || (in.AlwaysShowSelection && (!in.UpdateLocked || in.RowSelect));
  }
  r.Highlighted = highlighted;
  if (!highlighted) return r;
  if (in.Focused) {
    r.Background = selectionColor;
    r.FontColor = clHighlightText;
  } else if (currentCell) {
    r.Background = clBtnShadow;
    r.FontColor = clHighlightText;
  } else {
    r.Background = clBtnFace;
    r.FontColor = clDefault;
  }
  return r;
}

int CalcFooterRowHeightOx(const TDBGridFooterRowHeightInputOx& in) {
  if (in.RowHeight > 0 || in.RowLines > 0) return in.RowHeight + in.RowLines * in.LineHeight;
  if (in.SameFontSize) return in.StdDataRowHeight;
  return in.TextHeight + (in.Flat ? 2 : 4);
}

}  // namespace ox
