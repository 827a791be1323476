// ox_gridview: the base grid over ten million rows with resizable and movable columns, for a
// person to try scrolling, the wheel, the bars and sizing by hand.
//   ox_gridview [--rows N] [--rtl]                                shows it in a window
//   ox_gridview --png FILE [--rows N] [--top ROW] [--rtl] [--size WxH]
//                                                                 writes one paint, no display needed
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "orvex/grids/CustomGridOx.h"
#include "orvex/platform/gui/Application.h"
#include "orvex/platform/gui/Bitmap.h"
#include "orvex/platform/gui/Canvas.h"
#include "orvex/platform/gui/Control.h"

using namespace ox;

namespace {

constexpr int kCols = 12;

// Cells show their coordinates; the title row names the columns, the fixed column numbers rows.
class ViewerGrid : public TCustomGridOx {
 public:
  explicit ViewerGrid(TComponent* owner, std::int32_t rows) : TCustomGridOx(owner) {
    BeginUpdateBoundaries();
    SetDefaultRowHeight(20);
    SetDefaultColWidth(90);
    SetColCount(kCols + 1);
    SetRowCount(rows + 1);
    SetColWidths(0, 80);
    for (int c = 1; c <= kCols; ++c) SetColWidths(c, 70 + (c * 13) % 60);
    SetOptions(Options() + TGridOptionOx::goRangeSelectOx + TGridOptionOx::goThumbTrackingOx);
    VertScrollBar().SetSmoothStep(false);
    EndUpdateBoundaries();
  }

 protected:
  void DrawCell(TCanvas& c, std::int32_t col, std::int32_t row, const TRect& r, TGridDrawStateOx s) override {
    TCustomGridOx::DrawCell(c, col, row, r, s);
    String text;
    if (row == 0 && col == 0) text = "#";
    else if (row == 0) text = "Column " + std::to_string(col);
    else if (col == 0) text = std::to_string(row);
    else text = "R" + std::to_string(row) + " C" + std::to_string(col);
    c.Brush().SetStyle(TBrushStyle::bsClear);
    bool selected = s.Contains(TGridDrawStateItemOx::gdSelectedOx);
    c.Font().SetColor(selected ? clHighlightText : clWindowText);
    TTextFormat f{TTextFormatFlag::tfSingleLine, TTextFormatFlag::tfVerticalCenter, TTextFormatFlag::tfEndEllipsis};
    f += col == 0 || row == 0 ? TTextFormatFlag::tfCenter : TTextFormatFlag::tfLeft;
    if (UseRightToLeftAlignment()) f += TTextFormatFlag::tfRtlReading;
    c.TextRect(r.Inflate(-3, 0), text, f);
  }
};

int Usage() {
  std::fprintf(stderr,
               "usage: ox_gridview [--rows N] [--rtl] [--png FILE [--top ROW] [--size WxH]]\n");
  return 2;
}

bool ParseInt(const char* s, long long lo, long long hi, long long& out) {
  char* end = nullptr;
  long long v = std::strtoll(s, &end, 10);
  if (!end || *end || v < lo || v > hi) return false;
  out = v;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  String png;
  long long rows = 10'000'000, top = 0, width = 900, height = 600;
  bool rtl = false;
  for (int i = 1; i < argc; ++i) {
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* a = argv[i];
    const char* v = nullptr;
    if (std::strcmp(a, "--png") == 0 && (v = next())) {
      png = v;
    } else if (std::strcmp(a, "--rows") == 0 && (v = next())) {
      if (!ParseInt(v, 1, 1'000'000'000, rows)) return Usage();
    } else if (std::strcmp(a, "--top") == 0 && (v = next())) {
      if (!ParseInt(v, 0, 2'000'000'000, top)) return Usage();
    } else if (std::strcmp(a, "--size") == 0 && (v = next())) {
      int w = 0, h = 0;
      if (std::sscanf(v, "%dx%d", &w, &h) != 2 || w < 50 || h < 50 || w > 8000 || h > 8000) return Usage();
      width = w, height = h;
    } else if (std::strcmp(a, "--rtl") == 0) {
      rtl = true;
    } else {
      return Usage();
    }
  }
  try {
    Platform();  // starts the toolkit (headless when there is no display)
    if (!png.empty()) {
      ViewerGrid grid(nullptr, static_cast<std::int32_t>(rows));
      grid.SetBounds(0, 0, static_cast<int>(width), static_cast<int>(height));
      if (rtl) grid.SetBiDiMode(TBiDiMode::bdRightToLeft);
      grid.SetTopRow(static_cast<std::int32_t>(std::min<long long>(top + 1, rows)));
      TBitmap picture(grid.ClientWidth(), grid.ClientHeight());
      TControlDispatch::Paint(grid, picture.Canvas(), grid.ClientRect());
      picture.ReleaseCanvas();
      picture.SaveToFile(png);
      std::printf("%s: %lld rows, top row %d, %d x %d\n", png.c_str(), rows, grid.TopRow(), grid.ClientWidth(),
                  grid.ClientHeight());
      return 0;
    }
    TForm form;
    form.SetCaption("Grid viewer: " + std::to_string(rows) + " rows");
    form.SetClientSize(static_cast<int>(width), static_cast<int>(height));
    auto* grid = new ViewerGrid(&form, static_cast<std::int32_t>(rows));
    grid->SetParent(&form);
    if (rtl) grid->SetBiDiMode(TBiDiMode::bdRightToLeft);
    grid->SetBounds(0, 0, form.ClientWidth(), form.ClientHeight());
    form.OnResize = [grid, &form](TObject*) { grid->SetBounds(0, 0, form.ClientWidth(), form.ClientHeight()); };
    Application().SetMainForm(&form);
    form.Show();
    grid->SetFocus();
    Application().Run();
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ox_gridview: %s\n", e.what());
    return 1;
  }
}
