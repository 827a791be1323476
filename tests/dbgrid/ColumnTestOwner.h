// A stand-in grid for column-model tests: it answers what columns ask of their grid with
// settable values, counts layout rebuilds and repaints, measures with the recording canvas's
// fixed metrics (8-point text: 7 pixels a character, 13 a line) and runs on a manual clock.
#pragma once
#include <functional>
#include <memory>

#include "orvex/dbgrid/ColumnDefValuesOx.h"
#include "orvex/dbgrid/ColumnsOwnerOx.h"
#include "orvex/dbgrid/DBGridColumnsOx.h"
#include "kit/RecordingCanvas.h"
#include "orvex/platform/db/ArrayDataSet.h"

namespace ox::testing {

class FakeColumnsOwner : public IColumnsOwnerOx {
 public:
  FakeColumnsOwner() : columns(this) { titleFont.SetStyle(TFontStyles{TFontStyle::fsBold}); }

  TColor GridColor() const override { return color; }
  TColor GridFixedColor() const override { return fixedColor; }
  const TFont& GridFont() const override { return font; }
  const TFont& GridTitleFont() const override { return titleFont; }
  const TFont& GridFooterFont() const override { return footerFont; }
  TColor GridFooterColor() const override { return footerColor; }
  bool GridReadOnly() const override { return readOnly; }
  int GridDefaultColWidth() const override { return defaultColWidth; }
  const TColumnDefValuesOx& ColumnDefValues() const override { return defValues; }
  bool GridDrawMemoText() const override { return drawMemoText; }
  bool GridDrawGraphicData() const override { return drawGraphicData; }
  bool GridUseMultiTitle() const override { return useMultiTitle; }
  TDataSet* ColumnsDataSet() const override { return dataSet; }
  void ColumnsLayoutChanged() override { ++layoutChanges; }
  void ColumnChanged(TAxisBarOx*) override { ++repaints; }
  TCanvas* MeasureCanvas() override { return &canvas; }
  String MeasuredCellText(TColumnOx& column) override {
    ++measuredCells;
    if (onMeasure) onMeasure(column);
    return IColumnsOwnerOx::MeasuredCellText(column);
  }
  int SortMarkerWidth() const override { return 16; }
  std::int64_t TickCountMs() const override { return now; }

  TColor color = clWindow;
  TColor fixedColor = clBtnFace;
  TFont font;
  TFont titleFont;
  TFont footerFont;
  TColor footerColor = clBtnFace;
  bool readOnly = false;
  int defaultColWidth = 64;
  TColumnDefValuesOx defValues;
  bool drawMemoText = false;
  bool drawGraphicData = false;
  bool useMultiTitle = false;
  TDataSet* dataSet = nullptr;
  int layoutChanges = 0;
  int repaints = 0;
  int measuredCells = 0;
  std::function<void(TColumnOx&)> onMeasure;
  mutable std::int64_t now = 0;
  testkit::RecordingCanvas canvas;
  // Declared last, so it dies first, while the members its columns read still exist.
  TDBGridColumnsOx columns;
};

}  // namespace ox::testing
