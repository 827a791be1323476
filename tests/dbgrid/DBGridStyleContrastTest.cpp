// Readable cells in every style of the chooser (TStyleManager::StyleNames(), read when the test
// runs, so styles registered later are covered too): on real Qt pixels (offscreen), the text of
// a rendered cell in every state (even and odd rows, the title and the indicator, the focused
// current cell, the rest of a highlighted row with and without the focus, the current cell of an
// unfocused grid) reaches a contrast of 4.5:1 (WCAG 2) with its background, and the frames of
// check boxes reach 3:1 (issue 15: the dark "Slate" style drew the current cell's text black on
// near-black, and unchecked boxes vanished).
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "DBGridTestKit.h"
#include "kit/PixelCheck.h"
#include "orvex/platform/gui/Application.h"
#include "orvex/platform/gui/Bitmap.h"
#include "orvex/platform/gui/Platform.h"
#include "orvex/platform/gui/Styles.h"

namespace ox {
namespace {

using OX = TDBGridOxOption;

// WCAG 2 from the pixel's own channels, independent of the library's helpers.
double Luminance(std::uint32_t argb) {
  auto ch = [](std::uint32_t v) {
    double c = static_cast<double>(v & 0xFF) / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * ch(argb >> 16) + 0.7152 * ch(argb >> 8) + 0.0722 * ch(argb);
}
double Contrast(std::uint32_t a, std::uint32_t b) {
  double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The most frequent colour of the area: the cell's background.
std::uint32_t Background(const TBitmap& b, const TRect& r) {
  std::map<std::uint32_t, int> n;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) ++n[b.PixelARGB(x, y) & 0xFFFFFF];
  std::uint32_t best = 0;
  int most = -1;
  for (auto [c, k] : n)
    if (k > most) best = c, most = k;
  return best;
}

// The strongest contrast any pixel of the area has with the background: the core of the glyphs.
double TextContrast(const TBitmap& b, const TRect& r, std::uint32_t bg) {
  double best = 1;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) best = std::max(best, Contrast(b.PixelARGB(x, y), bg));
  return best;
}

struct Probe {
  const char* state;
  TDBGridOx* grid;
  std::int32_t col, row;
};

class DBGridStyleContrast : public ::testing::Test {
 protected:
  void TearDown() override { TStyleManager::SetStyle(TStyleManager::SystemStyleName()); }
};

TEST_F(DBGridStyleContrast, EveryStyleGivesReadableCellsAndVisibleCheckBoxes) {
  const std::vector<String> styles = TStyleManager::StyleNames();
  ASSERT_GE(styles.size(), 2u);
  TMemTableOx table;
  TDataSource source;
  dbgridtest::FillTable(table, 40);
  source.SetDataSet(&table);
  TForm form;
  form.SetBounds(0, 0, 760, 260);
  // One grid holds the focus; the other shows its current cell and row without it.
  auto make = [&](int left) {
    auto* g = new TDBGridOx(&form);
    g->SetParent(&form);
    g->SetBounds(left, 0, 370, 250);
    g->Font().SetName("DejaVu Sans");
    g->Font().SetSize(10);
    g->TitleFont().SetSize(10);
    g->SetOptions(g->Options() - TDBGridOption::dgEditing + TDBGridOption::dgAlwaysShowSelection);
    g->SetOptionsOx(g->OptionsOx() + OX::dghRowHighlight);
    g->SetIndicatorOptions({TDBGridOxIndicatorOption::gioShowRowIndicatorOx, TDBGridOxIndicatorOption::gioShowRecNoOx});
    // A light stripe as applications set one, whatever the style.
    g->SetOddRowColor(RGBColor(236, 242, 250));
    g->SetDataSource(&source);
    const int widths[] = {50, 80, 70, 50};
    for (int i = 0; i < 4; ++i) g->Columns().Items(i)->SetWidth(widths[i]);
    // A footer in the grid's line colour, as applications paint one.
    g->SetFooterRowCount(1);
    g->SetFooterColor(g->GridLineColor());
    g->Columns().Items(2)->Footer().SetValueType(TFooterValueType::fvtStaticText);
    g->Columns().Items(2)->Footer().SetValue("Total");
    return g;
  };
  TDBGridOx* focused = make(0);
  TDBGridOx* other = make(380);
  other->SetIndicatorOptions(other->IndicatorOptions() + TDBGridOxIndicatorOption::gioShowRowselCheckboxesOx);
  form.Show();
  focused->SetFocus();
  for (int i = 0; i < 4; ++i) Application().ProcessMessages();
  ASSERT_TRUE(focused->Focused());
  table.SetRecNo(3);  // the current record is data row 2; data rows 4 and 5 hold records 5 and 6
  const std::int32_t top = focused->TopDataOffset();
  // Columns: 1 ID, 2 Name, 3 Amount, 4 Flag (check boxes). The current cell is column 1.
  const std::vector<Probe> textProbes = {
      {"odd row", focused, 2, top + 4},         {"even row", focused, 2, top + 5},
      {"title", focused, 2, 0},                 {"indicator", focused, 0, top + 5},
      {"focused current", focused, 1, top + 2}, {"highlighted row", focused, 2, top + 2},
      {"current unfocused", other, 1, top + 2}, {"highlighted row unfocused", other, 2, top + 2},
      {"odd row unfocused", other, 2, top + 4},  {"footer", focused, 3, focused->VertAxis().CelCount()},
  };
  const std::vector<Probe> boxProbes = {
      {"box even row", focused, 4, top + 5},        {"box odd row", focused, 4, top + 4},
      {"box highlighted row", focused, 4, top + 2}, {"box highlighted unfocused", other, 4, top + 2},
      {"row check box in the indicator", other, 0, top + 4},
  };
  for (const String& style : styles) {
    SCOPED_TRACE("style " + style);
    TStyleManager::SetStyle(style);
    for (int i = 0; i < 4; ++i) Application().ProcessMessages();
    ASSERT_TRUE(focused->Focused());
    std::map<TDBGridOx*, TBitmap> shots;
    for (TDBGridOx* g : {focused, other}) ASSERT_TRUE(g->Peer()->GrabImage(shots[g]));
    // The grid's client area starts inside its one-pixel border.
    auto cellOf = [&](const Probe& p) {
      TRect r = p.grid->CellRect(p.col, p.row);
      return TRect{r.Left + 1 + 2, r.Top + 1 + 2, r.Right + 1 - 3, r.Bottom + 1 - 3};
    };
    for (const Probe& p : textProbes) {
      const TBitmap& shot = shots[p.grid];
      TRect r = cellOf(p);
      ASSERT_FALSE(r.IsEmpty()) << p.state;
      std::uint32_t bg = Background(shot, r);
      double ratio = TextContrast(shot, r, bg);
      EXPECT_GE(ratio, 4.5) << p.state << ": text on " << std::hex << bg << "; picture "
                            << testkit::SaveForInspection(shot, "contrast-" + style);
    }
    for (const Probe& p : boxProbes) {
      const TBitmap& shot = shots[p.grid];
      TRect cell = cellOf(p);
      std::uint32_t bg = Background(shot, cell);
      TSize sz = Platform().MeasureCanvas().ThemeElementSize(TThemedElement::teCheckBox);
      TRect full = p.grid->CellRect(p.col, p.row);
      // Data cells centre the box; the indicator puts it at its end, 2 pixels in (the column
      // line is the cell's last pixel).
      const int left = p.col == 0 ? full.Right - 1 - sz.cx - 2 : full.Left + (full.Width() - sz.cx) / 2;
      TRect box = Bounds(left + 1, full.Top + 1 + (full.Height() - sz.cy) / 2, sz.cx, sz.cy);
      // Every pixel of the frame's ring shows against the cell.
      int ring = 0, weak = 0;
      for (int y = box.Top; y < box.Bottom; ++y)
        for (int x = box.Left; x < box.Right; ++x) {
          if (y != box.Top && y != box.Bottom - 1 && x != box.Left && x != box.Right - 1) continue;
          ++ring;
          if (Contrast(shot.PixelARGB(x, y), bg) < 3.0) ++weak;
        }
      EXPECT_GT(ring, 0) << p.state;
      EXPECT_EQ(weak, 0) << p.state << ": " << weak << " of " << ring << " frame pixels fade into " << std::hex << bg
                         << "; picture " << testkit::SaveForInspection(shot, "contrast-" + style);
    }
  }
  focused->SetDataSource(nullptr);
  other->SetDataSource(nullptr);
}

}  // namespace
}  // namespace ox
