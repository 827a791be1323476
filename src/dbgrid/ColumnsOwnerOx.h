// IColumnsOwnerOx: what a column collection asks of the grid it belongs to. The data grid
// implements it; tests implement it with a fake. Columns without an owner fall back to fixed
// defaults (clWindow, the default font, 64 pixels wide), so a column model can be built and
// checked before any grid exists.
#pragma once
#include <cstdint>

#include "orvex/dbgrid/DBGridTypesOx.h"
#include "orvex/platform/gui/Graphics.h"

namespace ox {

class TCanvas;
class TAxisBarOx;
class TColumnDefValuesOx;
class TColumnOx;
class TDataSet;
class TImageList;

class IColumnsOwnerOx {
 public:
  virtual ~IColumnsOwnerOx() = default;

  // ---- appearance that unassigned column, title and footer values follow ----
  virtual TColor GridColor() const = 0;
  // The colour of fixed cells: what titles show unless a colour is assigned.
  virtual TColor GridFixedColor() const = 0;
  virtual const TFont& GridFont() const = 0;
  virtual const TFont& GridTitleFont() const = 0;
  virtual const TFont& GridFooterFont() const = 0;
  virtual TColor GridFooterColor() const = 0;
  virtual bool GridReadOnly() const = 0;
  // Width of a column that is not bound to a field.
  virtual int GridDefaultColWidth() const = 0;
  virtual const TColumnDefValuesOx& ColumnDefValues() const = 0;
  virtual bool GridDrawMemoText() const { return false; }
  virtual bool GridDrawGraphicData() const { return false; }
  virtual bool GridUseMultiTitle() const { return false; }

  // ---- data ----
  // The dataset of the grid's data link; nullptr without one.
  virtual TDataSet* ColumnsDataSet() const = 0;

  // ---- notifications ----
  // Visibility, order, width or field of a column changed, or columns came or went: the grid
  // rebuilds its layout. Held back while the collection's layout is locked.
  virtual void ColumnsLayoutChanged() = 0;
  // Something that only needs a repaint changed (colours, fonts, texts).
  virtual void ColumnChanged(TAxisBarOx* column) {}

  // ---- areas ----
  // How many columns from the start are frozen and from the end are pinned at the right, as the
  // last layout placed them (visible or not).
  virtual int FrozenColumnCount() const { return 0; }
  virtual int ContraColumnCount() const { return 0; }

  // ---- measuring ----
  // A canvas whose text metrics are the screen's; nullptr when the grid cannot measure yet
  // (widths then fall back to the default column width).
  virtual TCanvas* MeasureCanvas() = 0;
  // The text a data cell of `column` shows for the current record after the grid's and the
  // column's cell-parameter callbacks; optimal width measures this. The default is DisplayText.
  virtual String MeasuredCellText(TColumnOx& column);
  // Extra width the grid draws in front of a column's data (tree lines and levels, the detail
  // panel's expand sign); non-zero only for the first visible column.
  virtual int ColumnDataIndent(const TColumnOx& column) const { return 0; }
  // Extra width the grid adds to a column for tree lines (FullWidth).
  virtual int ColumnExtraWidth(const TColumnOx& column) const { return 0; }
  // A title's SortMarker or SortIndex is being set: the grid keeps the other titles' markers and
  // indexes consistent. The default stores the value alone.
  virtual void TitleSortMarkerAssigned(TAxisBarOx& column, TSortMarkerOx value);
  virtual void TitleSortIndexAssigned(TAxisBarOx& column, int value);
  // Width of the sort marker drawn in a title that has one.
  virtual int SortMarkerWidth() const { return 16; }
  // Width of the filter button when it is always drawn in the title; 0 when it is not.
  virtual int TitleFilterButtonWidth() const { return 0; }
  virtual TImageList* TitleImages() const { return nullptr; }
  // The height of one line of cell text and the row margin added to the text's height (the
  // row-height computation's s).
  virtual int TextLineHeight() const { return 13; }
  virtual int DataRowMargin() const { return 4; }
  // Milliseconds from an arbitrary start, for the time limit of optimal widths.
  virtual std::int64_t TickCountMs() const;
};

}  // namespace ox
