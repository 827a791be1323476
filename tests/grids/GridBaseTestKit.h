// Helpers for the base-grid tests: a grid that paints every cell in a colour of its own (with a
// mark in its leading corner, so a shifted picture shows), a fixture that puts one on a form on
// the fake platform, and a screen that replays what the fake window was asked to do: scrolls
// move its pixels, invalidated rectangles are repainted, as a real window system would.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "orvex/grids/CustomGridOx.h"
#include "kit/FakePlatform.h"
#include "kit/GuiPrint.h"
#include "orvex/platform/gui/Canvas.h"

namespace ox::gridtest {

inline TColor CellColor(std::int32_t col, std::int32_t row) {
  return RGBColor(40 + (col * 53) % 200, 40 + (row * 97) % 200, 40 + ((col + 3 * row) * 31) % 200);
}

class TestGrid : public TCustomGridOx {
 public:
  explicit TestGrid(TComponent* owner = nullptr) : TCustomGridOx(owner) {}
  using TCustomGridOx::CancelMode;
  bool withText = false;
  int cellsDrawn = 0;

 protected:
  void DrawCell(TCanvas& c, std::int32_t col, std::int32_t row, const TRect& r, TGridDrawStateOx state) override {
    ++cellsDrawn;
    bool fixed = state.Contains(TGridDrawStateItemOx::gdFixedOx);
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    c.Brush().SetColor(fixed ? FixedColor() : CellColor(col, row));
    c.FillRect(r);
    c.Brush().SetColor(clBlack);
    c.FillRect({r.Left + 1, r.Top + 1, r.Left + 4, r.Top + 3});
    if (withText) {
      c.Font().SetColor(clBlack);
      c.Brush().SetStyle(TBrushStyle::bsClear);
      String t = "R" + std::to_string(row) + "C" + std::to_string(col);
      c.TextRect(r, t, {TTextFormatFlag::tfSingleLine, TTextFormatFlag::tfVerticalCenter, TTextFormatFlag::tfCenter});
    }
  }
};

// A grid on a form, client 300 x 200 (no border), scroll bars 14 px.
class GridFixture : public ::testing::Test {
 protected:
  static constexpr int kW = 300, kH = 200, kBar = 14;
  testkit::FakePlatformScope fake;
  std::optional<TForm> form;
  TestGrid* grid = nullptr;
  testkit::FakeWindow* win = nullptr;

  void SetUp() override {
    fake->SetScrollBarSize(kBar);
    form.emplace();
    form->SetBounds(0, 0, 400, 300);
    grid = new TestGrid(&*form);
    grid->SetBorderStyle(TBorderStyle::bsNone);
    grid->SetParent(&*form);
    grid->SetBounds(0, 0, kW, kH);
    form->Show();
    win = &fake->Window(*grid);
    Settle();
  }
  void TearDown() override { form.reset(); }
  testkit::FakeWindow& BarWindow(TScrollBarKind kind) {
    TGridScrollBarPanelControlOx& p =
        kind == TScrollBarKind::sbHorizontal ? grid->HorzScrollBarPanel() : grid->VertScrollBarPanel();
    return fake->Window(p.ScrollBar());
  }
  // Uniform grid: cols x rows cells of w x h, one fixed row and column unless given.
  void Shape(int cols, int rows, int w, int h, int fixedCols = 1, int fixedRows = 1) {
    grid->BeginUpdateBoundaries();
    grid->SetFixedColCount(0);
    grid->SetFixedRowCount(0);
    grid->SetDefaultColWidth(w);
    grid->SetDefaultRowHeight(h);
    grid->SetColCount(1);
    grid->SetRowCount(1);
    grid->SetColWidths(0, w);
    grid->SetRowHeights(0, h);
    grid->SetColCount(cols);
    grid->SetRowCount(rows);
    grid->SetFixedColCount(fixedCols);
    grid->SetFixedRowCount(fixedRows);
    grid->EndUpdateBoundaries();
    Settle();
  }
  // Paints what is pending, as the window system would before the next input.
  void Settle() {
    win->Paint();
    win->ClearLog();
  }
};

// Pixels of a window built the way a window system builds them.
class ReplayScreen {
 public:
  // `canvas` draws into `bitmap` (opened before the fake platform was installed).
  ReplayScreen(TBitmap& bitmap, TCanvas& canvas) : bitmap_(bitmap), canvas_(canvas) {}

  // Applies the window's log: moves pixels for each scroll, then repaints every invalidated
  // rectangle. Returns the number of pixels repainted (the area of the rectangles).
  std::int64_t Pump(testkit::FakeWindow& w) {
    for (const testkit::FakeScroll& s : w.Scrolls()) Move(s.Rect, s.Dx, s.Dy);
    std::int64_t area = 0;
    TRect client{0, 0, bitmap_.Width(), bitmap_.Height()};
    std::vector<TRect> rects;
    for (const testkit::FakeInvalidation& inv : w.Invalidations()) rects.push_back(inv.Whole ? client : inv.Rect);
    w.ClearLog();
    for (const TRect& r : rects) {
      TRect c = TRect::Intersect(r, client);
      if (c.IsEmpty()) continue;
      area += static_cast<std::int64_t>(c.Width()) * c.Height();
      w.PaintOn(canvas_, c);
    }
    return area;
  }

 private:
  void Move(const TRect& rect, int dx, int dy) {
    TRect r = TRect::Intersect(rect, {0, 0, bitmap_.Width(), bitmap_.Height()});
    std::vector<std::uint32_t> old(bitmap_.Bits(), bitmap_.Bits() + static_cast<size_t>(bitmap_.Width()) * bitmap_.Height());
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) {
        int sx = x - dx, sy = y - dy;
        if (!r.Contains(TPoint(sx, sy))) continue;
        bitmap_.Bits()[static_cast<size_t>(y) * bitmap_.Width() + x] = old[static_cast<size_t>(sy) * bitmap_.Width() + sx];
      }
    bitmap_.Touch();
  }
  TBitmap& bitmap_;
  TCanvas& canvas_;
};

// Number of differing pixels and the first one, for failure messages.
inline std::string ComparePixels(const TBitmap& a, const TBitmap& b, int* count = nullptr) {
  int n = 0;
  std::string first;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.PixelARGB(x, y) != b.PixelARGB(x, y)) {
        if (n++ == 0) first = "(" + std::to_string(x) + "," + std::to_string(y) + ")";
      }
  if (count) *count = n;
  return n == 0 ? std::string() : std::to_string(n) + " pixels differ, first at " + first;
}

}  // namespace ox::gridtest
