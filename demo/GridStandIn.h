// TDemoGridStandIn: a small read-only data grid on the base grid, showing the rows of a memory
// table through a data source: optional title row and row-number column, fixed columns, rows of
// several text lines, the current record followed both ways. It stands where the library's data
// grid goes until that grid is there; GridFactory.h is the only place that makes one.
#pragma once
#include <memory>
#include <vector>

#include "grids/CustomGridOx.h"

namespace ox {
class TCustomMemTableOx;
class TDataSource;
}  // namespace ox

namespace ox::demo {

struct TDemoGridColumn {
  String FieldName;
  String Title;
  int Width = 80;
};

class TDemoGridStandIn : public TCustomGridOx {
 public:
  OX_CLASS_NAME(TDemoGridStandIn)
  explicit TDemoGridStandIn(TComponent* owner = nullptr);
  ~TDemoGridStandIn() override;

  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* source);
  // No columns: one per field of the dataset, titled with the field name.
  const std::vector<TDemoGridColumn>& Columns() const { return columns_; }
  void SetColumns(std::vector<TDemoGridColumn> columns);
  void SetColumnTitle(int index, const String& title);

  bool ShowTitles() const { return showTitles_; }
  void SetShowTitles(bool on);
  // A fixed first column with the row numbers.
  bool ShowIndicator() const { return showIndicator_; }
  void SetShowIndicator(bool on);
  // Text lines per row (at least 1).
  int RowLines() const { return rowLines_; }
  void SetRowLines(int lines);
  // The current row's text drawn bold instead of highlighted.
  bool BoldCurrentRow() const { return boldCurrentRow_; }
  void SetBoldCurrentRow(bool on);
  // The last column takes what is left of the client width.
  bool FitColumnsToWidth() const { return fitColumns_; }
  void SetFitColumnsToWidth(bool on);

  // Rows of data shown (the table's view rows); 0 without an open memory table.
  int DataRowCount() const;
  // The text shown for a data cell: view row from 0, column index; "" outside.
  String CellText(int viewRow, int column) const;
  // The grid row of a view row and back.
  std::int32_t GridRowOf(int viewRow) const { return FixedRowCount() + viewRow; }
  int ViewRowOf(std::int32_t gridRow) const { return gridRow - FixedRowCount(); }

 protected:
  void DrawCell(TCanvas& canvas, std::int32_t col, std::int32_t row, const TRect& rect, TGridDrawStateOx state) override;
  void CurCellChanged() override;
  void Resize() override;
  void FontChanged() override;

 private:
  class TLink;
  friend class TLink;
  TCustomMemTableOx* Table() const;
  void DataChanged();
  void LayoutColumns();
  int FieldColumnCount() const;
  String ColumnField(int column) const;
  String ColumnTitle(int column) const;

  std::unique_ptr<TLink> link_;
  std::vector<TDemoGridColumn> columns_;
  bool showTitles_ = true;
  bool showIndicator_ = false;
  int rowLines_ = 1;
  bool boldCurrentRow_ = false;
  bool fitColumns_ = false;
  int syncing_ = 0;
  int rowHeight_ = 0;  // the height every row was given last
};

}  // namespace ox::demo
