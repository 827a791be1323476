/*
 * Shows the rows of a memory table in a grid and keeps the grid's current cell and the table's
 * current record in step. Events of the data link and the setters that change the grid's shape
 * lead to DataChanged, which works out counts, sizes and current cell anew from the table. A cell
 * move by the user goes the other way, through CurCellChanged. Both raise syncing_ while they
 * work, so neither answers a change the other is making. Cell texts are not kept in the grid:
 * DrawCell fetches them from the table as it paints.
 */
#include "GridStandIn.h"

#include <algorithm>

#include "data/MemTableOx.h"
#include "platform/db/DataLink.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/gui/Canvas.h"

namespace ox::demo {

using F = TTextFormatFlag;
using G = TGridOptionOx;

// Every notification handled here ends in the same full synchronisation, whatever its argument
// says, so DataChanged has to stay cheap enough to run on each record move.
class TDemoGridStandIn::TLink : public TDataLink {
 public:
  explicit TLink(TDemoGridStandIn& grid) : grid_(grid) {}

 protected:
  void ActiveChanged() override { grid_.DataChanged(); }
  void DataSetChanged() override { grid_.DataChanged(); }
  void DataSetScrolled(int) override { grid_.DataChanged(); }
  void RecordChanged(TField*) override { grid_.DataChanged(); }
  void LayoutChanged() override { grid_.DataChanged(); }

 private:
  TDemoGridStandIn& grid_;
};

TDemoGridStandIn::TDemoGridStandIn(TComponent* owner) : TCustomGridOx(owner), link_(std::make_unique<TLink>(*this)) {
  SetOptions({G::goFixedVertLineOx, G::goFixedHorzLineOx, G::goVertLineOx, G::goHorzLineOx, G::goColSizingOx,
              G::goRowSelectOx, G::goThumbTrackingOx});
  SetTabStop(true);
  SetColor(clWindow);
  // With no source yet this leaves one column and two rows: the title and one blank data row.
  DataChanged();
}

// Detaching in the body means that a notification sent by it still finds all members alive.
TDemoGridStandIn::~TDemoGridStandIn() { link_->SetDataSource(nullptr); }

TDataSource* TDemoGridStandIn::DataSource() const { return link_->DataSource(); }

void TDemoGridStandIn::SetDataSource(TDataSource* source) {
  link_->SetDataSource(source);
  DataChanged();
}

void TDemoGridStandIn::SetColumns(std::vector<TDemoGridColumn> columns) {
  columns_ = std::move(columns);
  DataChanged();
}

void TDemoGridStandIn::SetColumnTitle(int index, const String& title) {
  if (index < 0 || index >= static_cast<int>(columns_.size())) return;
  columns_[static_cast<std::size_t>(index)].Title = title;
  if (showTitles_) InvalidateGridRect({0, 0, ColCount() - 1, 0});
}

void TDemoGridStandIn::SetShowTitles(bool on) {
  showTitles_ = on;
  DataChanged();
}

void TDemoGridStandIn::SetShowIndicator(bool on) {
  showIndicator_ = on;
  DataChanged();
}

void TDemoGridStandIn::SetRowLines(int lines) {
  // At least one line, as 0 would leave a row with only its 6 pixels of margin.
  rowLines_ = std::max(1, lines);
  DataChanged();
}

void TDemoGridStandIn::SetBoldCurrentRow(bool on) {
  boldCurrentRow_ = on;
  Invalidate();
}

void TDemoGridStandIn::SetFitColumnsToWidth(bool on) {
  fitColumns_ = on;
  LayoutColumns();
}

TCustomMemTableOx* TDemoGridStandIn::Table() const {
  if (!link_->Active()) return nullptr;
  // Another kind of dataset gives null and so no data rows, although FieldColumnCount still counts
  // its fields.
  return dynamic_cast<TCustomMemTableOx*>(link_->DataSet());
}

int TDemoGridStandIn::DataRowCount() const {
  TCustomMemTableOx* t = Table();
  return t ? t->InstantReadRowCount() : 0;
}

int TDemoGridStandIn::FieldColumnCount() const {
  if (!columns_.empty()) return static_cast<int>(columns_.size());
  TDataSet* ds = link_->DataSet();
  return ds && link_->Active() ? ds->FieldCount() : 0;
}

String TDemoGridStandIn::ColumnField(int column) const {
  // No range check here: CellText and DrawCell test the column before they get this far.
  if (!columns_.empty()) return columns_[static_cast<std::size_t>(column)].FieldName;
  TDataSet* ds = link_->DataSet();
  return ds ? ds->Fields()[column]->FieldName() : String();
}

String TDemoGridStandIn::ColumnTitle(int column) const {
  if (!columns_.empty()) return columns_[static_cast<std::size_t>(column)].Title;
  return ColumnField(column);
}

String TDemoGridStandIn::CellText(int viewRow, int column) const {
  TCustomMemTableOx* t = Table();
  if (!t || column < 0 || column >= FieldColumnCount() || viewRow < 0 || viewRow >= t->InstantReadRowCount())
    return String();
  TField* f = t->FindField(ColumnField(column));
  if (!f) return String();
  // Enter and Leave must pair up on every path, so the exception path leaves as well before it
  // passes the error on.
  t->InstantReadEnter(viewRow);
  String text;
  try {
    text = f->DisplayText();
  } catch (...) {
    t->InstantReadLeave();
    throw;
  }
  t->InstantReadLeave();
  return text;
}

void TDemoGridStandIn::DataChanged() {
  // Setting counts or the current cell below can call back into this class; such nested calls end
  // here.
  if (syncing_) return;
  ++syncing_;
  try {
    BeginUpdateBoundaries();
    int fixedCols = showIndicator_ ? 1 : 0;
    int dataCols = std::max(1, FieldColumnCount());
    SetColCount(fixedCols + dataCols);
    SetFixedColCount(fixedCols);
    int fixedRows = showTitles_ ? 1 : 0;
    // Rows made from here on take the default height; the existing ones are visited only when
    // the height itself changed (font, lines), so following the cursor costs nothing per row.
    int height = rowLines_ * Canvas().TextHeight("Wg") + 6;
    SetDefaultRowHeight(height);
    // An empty table keeps one blank data row, so that the title row stays a fixed row.
    int rows = std::max(1, DataRowCount());
    SetRowCount(fixedRows + rows);
    SetFixedRowCount(fixedRows);
    // For two lines of a 15 pixel font the height is 2 * 15 + 6 = 36. Only a height that differs
    // from the last one starts the loop over all rows.
    if (height != rowHeight_) {
      rowHeight_ = height;
      for (std::int32_t r = 0; r < RowCount(); ++r) SetRowHeights(r, height);
    }
    // Wide enough for the highest row number: a text of 28 pixels gives 40, one of 20 gives 32,
    // which is raised to 36.
    if (showIndicator_) SetColWidths(0, std::max(36, Canvas().TextWidth(std::to_string(rows)) + 12));
    EndUpdateBoundaries();
    LayoutColumns();
    if (TCustomMemTableOx* t = Table(); t && t->InstantReadRowCount() > 0) {
      int cur = t->InstantReadCurRow();
      if (cur >= 0 && GridRowOf(cur) != CurCell().Y) {
        // The column is kept unless it lies in the fixed part: with the indicator on, column 0
        // becomes 1.
        SetCurCell(std::max(CurCell().X, FixedColCount()), GridRowOf(cur));
        ScrollCellIntoView(CurCell().X, CurCell().Y);
      }
    }
  } catch (...) {
    --syncing_;
    throw;
  }
  --syncing_;
  Invalidate();
}

// Gives each column its own width first and then, if asked, stretches the last. Starting from the
// own widths lets the last column shrink again when the window does.
void TDemoGridStandIn::LayoutColumns() {
  int fixedCols = FixedColCount();
  int count = FieldColumnCount();
  for (int c = 0; c < count; ++c) {
    int w = columns_.empty() ? 90 : columns_[static_cast<std::size_t>(c)].Width;
    SetColWidths(fixedCols + c, std::max(8, w));
  }
  if (fitColumns_ && count > 0) {
    int used = 0;
    for (std::int32_t c = 0; c < ColCount() - 1; ++c) used += ColWidths(c) + GridLineWidth();
    // With a client width of 300, line width 1 and two columns of 80, used is 81 and the last
    // column gets 300 - 81 - 1 = 218. If 8 or less is left, it keeps its own width.
    int rest = GridClientWidth() - used - GridLineWidth();
    if (rest > 8) SetColWidths(ColCount() - 1, rest);
  }
}

void TDemoGridStandIn::Resize() {
  TCustomGridOx::Resize();
  if (fitColumns_) LayoutColumns();
}

void TDemoGridStandIn::FontChanged() {
  TCustomGridOx::FontChanged();
  // The row height comes from the font's text height, so it must be worked out again.
  DataChanged();
}

void TDemoGridStandIn::CurCellChanged() {
  TCustomGridOx::CurCellChanged();
  if (syncing_) return;
  TCustomMemTableOx* t = Table();
  int viewRow = ViewRowOf(CurCell().Y);
  if (!t || viewRow < 0 || viewRow >= t->InstantReadRowCount()) return;
  // Already on this record, so the table is left alone.
  if (t->InstantReadCurRow() == viewRow) return;
  ++syncing_;
  try {
    t->CheckBrowseMode();
    // View rows count from 0, record numbers from 1.
    t->SetRecNo(viewRow + 1);
  } catch (...) {
    --syncing_;
    // The table refused the move, so the grid goes back to the table's row. The counter has to be
    // lowered first, or DataChanged would return at once.
    DataChanged();
    throw;
  }
  --syncing_;
  DataChanged();
}

void TDemoGridStandIn::DrawCell(TCanvas& canvas, std::int32_t col, std::int32_t row, const TRect& rect,
                                TGridDrawStateOx state) {
  bool fixed = state.Contains(TGridDrawStateItemOx::gdFixedOx);
  bool current = row == CurCell().Y && !fixed;
  bool highlight = current && !boldCurrentRow_;
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(fixed ? FixedColor() : highlight ? (Focused() ? clHighlight : clBtnFace) : Color());
  canvas.FillRect(rect);
  String text;
  TTextFormat format{F::tfVerticalCenter, F::tfEndEllipsis};
  // With the indicator shown, grid column 0 becomes -1, which marks the row-number column in the
  // branches below.
  int dataCol = col - (showIndicator_ ? 1 : 0);
  if (showTitles_ && row == 0) {
    if (dataCol >= 0 && dataCol < FieldColumnCount()) text = ColumnTitle(dataCol);
    format += F::tfSingleLine;
  } else if (dataCol < 0) {
    int viewRow = ViewRowOf(row);
    // The blank row of an empty table fails this test and so shows no number.
    if (viewRow < DataRowCount()) text = std::to_string(viewRow + 1);
    format += F::tfRight;
    format += F::tfSingleLine;
  } else {
    text = CellText(ViewRowOf(row), dataCol);
    if (rowLines_ > 1)
      format += F::tfWordBreak;
    else
      format += F::tfSingleLine;
  }
  // A clear brush lets the text go over the background filled above without painting its own.
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  canvas.Font().Assign(Font());
  if (highlight && Focused()) canvas.Font().SetColor(clHighlightText);
  if (current && boldCurrentRow_) canvas.Font().SetStyle(canvas.Font().Style() + TFontStyle::fsBold);
  canvas.TextRect(rect.Inflate(-3, -1), text, format);
  // Called last, so a handler draws on top of the finished cell.
  if (OnDrawCell) OnDrawCell(this, canvas, col, row, rect, state);
}

}  // namespace ox::demo
