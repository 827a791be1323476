// ox_gridview: the base grid over ten million rows with resizable and movable columns, for a
// person to try scrolling, the wheel, the bars and sizing by hand.
//   ox_gridview [--rows N] [--top ROW] [--rtl] [--size WxH]      shows it in a window
//   ox_gridview --png FILE [same options]                         writes its picture, no display needed
// --screenshot FILE is the same as --png FILE. ROW counts the rows above the first one shown.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "orvex/grids/CustomGridOx.h"
#include "orvex/platform/gui/Application.h"
#include "orvex/platform/gui/Bitmap.h"
#include "orvex/platform/gui/Canvas.h"
#include "orvex/platform/gui/Control.h"
#include "viewer/ViewerCommon.h"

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

constexpr const char* kUsage =
    "usage: ox_gridview [--rows N] [--top ROW] [--rtl] [--size WxH] [--png FILE | --screenshot FILE]\n";

}  // namespace

int main(int argc, char** argv) {
  String png;
  long long rows = 10'000'000, top = 0, width = 900, height = 600;
  bool rtl = false;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    const bool takesValue = std::strcmp(a, "--png") == 0 || std::strcmp(a, "--screenshot") == 0 ||
                            std::strcmp(a, "--rows") == 0 || std::strcmp(a, "--top") == 0 ||
                            std::strcmp(a, "--size") == 0;
    if (std::strcmp(a, "--rtl") == 0) {
      rtl = true;
      continue;
    }
    if (!takesValue) return viewer::BadOption("ox_gridview", "unknown option", a, kUsage);
    if (i + 1 >= argc) return viewer::BadOption("ox_gridview", "a value is missing after", a, kUsage);
    const char* v = argv[++i];
    bool ok = true;
    if (std::strcmp(a, "--png") == 0 || std::strcmp(a, "--screenshot") == 0) {
      png = v;
      ok = !png.empty();
    } else if (std::strcmp(a, "--rows") == 0) {
      ok = viewer::ParseInt(v, 1, 1'000'000'000, rows);
    } else if (std::strcmp(a, "--top") == 0) {
      ok = viewer::ParseInt(v, 0, 2'000'000'000, top);
    } else {
      ok = viewer::ParseSize(v, width, height);
    }
    if (!ok) return viewer::BadOption("ox_gridview", (String("bad value for ") + a + ":").c_str(), v, kUsage);
  }
  if (png.empty() && !viewer::WindowCanShow("ox_gridview")) return 1;
  try {
    Platform();  // starts the toolkit (headless when there is no display)
    TForm form;
    form.SetCaption("Grid viewer: " + std::to_string(rows) + " rows");
    form.SetClientSize(static_cast<int>(width), static_cast<int>(height));
    auto* grid = new ViewerGrid(&form, static_cast<std::int32_t>(rows));
    grid->SetParent(&form);
    if (rtl) grid->SetBiDiMode(TBiDiMode::bdRightToLeft);
    grid->SetBounds(0, 0, form.ClientWidth(), form.ClientHeight());
    grid->SetTopRow(static_cast<std::int32_t>(std::min<long long>(top + 1, rows)));
    if (!png.empty()) {
      // The window's picture: the scroll bars are child windows a paint of the grid leaves out.
      viewer::SaveWindowPicture(*grid, png);
      std::printf("%s: %lld rows, top row %d, %d x %d, scroll bars:%s%s\n", png.c_str(), rows, grid->TopRow(),
                  grid->ClientWidth(), grid->ClientHeight(), grid->ScrollBarShowing(TScrollBarKind::sbVertical) ? " vertical" : "",
                  grid->ScrollBarShowing(TScrollBarKind::sbHorizontal) ? " horizontal" : "");
      return 0;
    }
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
