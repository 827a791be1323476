// The grid's grouping panel (split from DBGridOxGroupingPaint.cpp): the strip above the titles
// with one box per level in a staircase, the prompt when there are none, and the drags that make
// levels of column titles, move them and give them back.
#include <algorithm>
#include <cstdlib>

#include "orvex/dbgrid/ColumnOx.h"
#include "orvex/dbgrid/ColumnTitleOx.h"
#include "orvex/dbgrid/DBGridOx.h"
#include "orvex/dbgrid/DBGridOxGrouping.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/LanguageConsts.h"
#include "orvex/platform/gui/Canvas.h"

namespace ox {

void TDBGridOxDataGroupsOx::SetGroupPanelVisible(bool value) {
  if (value == panelVisible_) return;
  panelVisible_ = value;
  // A changed visibility alters the grid's top margin, so the layout has to run again; a repaint
  // alone would leave no room for the panel.
  grid_.LayoutChanged();
}

TColor TDBGridOxDataGroupsOx::GroupPanelColor() const { return panelColor_ == clDefault ? clBtnFace : panelColor_; }

void TDBGridOxDataGroupsOx::SetGroupPanelColor(TColor value) {
  if (value == panelColor_) return;
  panelColor_ = value;
  grid_.Invalidate();
}

// Boxes are laid out from the panel's own top left, so painting, hit tests and drop positions all
// work from the same measurement. Without a measuring canvas the defaults come back: no boxes and
// height 0, which makes the panel take no room.
TDBGridOxDataGroupsOx::PanelMetrics TDBGridOxDataGroupsOx::MeasurePanel() const {
  PanelMetrics m;
  TCanvas* c = grid_.MeasureCanvas();
  if (!c) return m;
  const int interline = grid_.Flat() ? 2 : 4;
  int lineHeight = 13;
  // The measuring canvas is shared: its font is put back afterwards.
  const TFontData saved = c->Font().Data();
  // Holds references only, so `saved` has to be declared before it and outlive it; the destructor
  // then restores the font on leaving the function.
  struct Restore {
    TCanvas& C;
    const TFontData& F;
    ~Restore() { C.Font().SetData(F); }
  } restore{*c, saved};
  {
    c->Font().SetData(grid_.Font().Data());
    m.W = c->TextWidth("o");
    m.TextHeight = c->TextHeight("Wg");
  }
  {
    c->Font().SetData(grid_.TitleFont().Data());
    const TTextMetric tm = c->TextMetrics();
    lineHeight = tm.Height + tm.ExternalLeading;
    // With an "o" 7 pixels wide the gap is 7 * 2 / 3 = 4, used above the first box and between
    // boxes.
    const int gap = m.W * 2 / 3;
    const int boxH = std::min(grid_.TitleRowHeight(), lineHeight + 7) + 2;
    int x = m.W, y = gap;
    // Levels without a column get no box, so a box number can differ from the level's index; each
    // box therefore carries its level pointer.
    for (const auto& level : levels_) {
      if (!level->Column()) continue;
      // The extra width leaves room for the caption's margins and the sort triangle that DrawPanel
      // puts at the right.
      const int width = c->TextWidth(level->Column()->Title().Caption()) + interline + 23;
      m.Boxes.push_back({level.get(), TRect{x, y, x + width, y + boxH}});
      x += width + gap;
      // Half a box down per level makes the staircase. With a gap of 4 and boxes 22 high, the tops
      // are 4, 15, 26, and two boxes give a height of 15 + 22 + 5 = 42.
      y += boxH / 2;
    }
    m.Height = m.Boxes.empty() ? gap + m.TextHeight + interline + 8 : m.Boxes.back().Rect.Bottom + 5;
  }
  return m;
}

int TDBGridOxDataGroupsOx::PanelHeight() const { return panelVisible_ ? MeasurePanel().Height : 0; }

// The panel's share is the lowest part of the top margin: with a margin of 50 and 31 applied for
// the panel, it starts at 19.
int TDBGridOxDataGroupsOx::PanelTop() const { return grid_.OutBoundaryData().TopIndent() - appliedIndent_; }

void TDBGridOxDataGroupsOx::ApplyPanelIndent() {
  const int h = PanelHeight();
  if (h == appliedIndent_) return;
  TGridOutBoundaryDataOx& ob = grid_.OutBoundaryData();
  // Swaps the panel's old share for the new one and keeps whatever else is in the margin: 50 with
  // a share going from 31 to 42 becomes 61. appliedIndent_ must follow at once, since PanelTop and
  // the next call subtract it.
  ob.SetTopIndent(std::max(0, ob.TopIndent() - appliedIndent_ + h));
  appliedIndent_ = h;
  if (h > 0) {
    // The panel spans the whole width, over the indicator too.
    ob.SetTopLeftCornerPriority(TCornerDrawPriorityOx::crpHorizontalDataPriorityOx);
    ob.SetTopRightCornerPriority(TCornerDrawPriorityOx::crpHorizontalDataPriorityOx);
  }
}

void TCustomDBGridOx::DrawOutBoundaryData(TCanvas& canvas, TGridOutBoundarySideOx side, const TRect& rect) {
  const int h = dataGrouping_->PanelHeight();
  if (side != TGridOutBoundarySideOx::obsTopOx || h <= 0) {
    TCustomDBAxisGridOx::DrawOutBoundaryData(canvas, side, rect);
    return;
  }
  // The panel takes the lowest h pixels, matching PanelTop; whatever is left above it goes to the
  // base class.
  const TRect panel{rect.Left, std::max(rect.Top, rect.Bottom - h), rect.Right, rect.Bottom};
  if (panel.Top > rect.Top) TCustomDBAxisGridOx::DrawOutBoundaryData(canvas, side, {rect.Left, rect.Top, rect.Right, panel.Top});
  dataGrouping_->DrawPanel(canvas, panel);
}

std::vector<TRect> TDBGridOxDataGroupsOx::PanelBoxes() const {
  std::vector<TRect> out;
  for (const auto& b : MeasurePanel().Boxes) out.push_back(b.Rect);
  return out;
}

// Counts the boxes whose middle lies left of x, so the result runs from 0 to the number of boxes.
// With boxes at 7 to 107 and 111 to 211, x = 120 is past 57 but not 161 and gives 1.
int TDBGridOxDataGroupsOx::PanelPositionAt(int x) const {
  int position = 0;
  for (const auto& b : MeasurePanel().Boxes)
    if (x > (b.Rect.Left + b.Rect.Right) / 2) ++position;
  return position;
}

void TDBGridOxDataGroupsOx::DrawPanel(TCanvas& canvas, const TRect& rect) {
  const PanelMetrics m = MeasurePanel();
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(GroupPanelColor());
  canvas.FillRect(rect);
  const TColor dark = clBtnShadow;
  if (m.Boxes.empty()) {
    // The prompt halfway between the line colour and the text colour.
    const TColor a = TCanvas::Resolve(dark), b = TCanvas::Resolve(grid_.Font().Color());
    // The colours were resolved first because system colours hold no channels to average; channels
    // of 128 and 0 give 64.
    const TColor mid = RGBColor((GetRValue(a) + GetRValue(b)) / 2, (GetGValue(a) + GetGValue(b)) / 2,
                                (GetBValue(a) + GetBValue(b)) / 2);
    canvas.Font().Assign(grid_.Font());
    canvas.Font().SetColor(mid);
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    const int at = rect.Height() / 6;
    canvas.TextOut(rect.Left + at, rect.Top + at, OrvexLanguageConsts().DataGrouping_PanelPrompt());
  } else {
    canvas.Font().Assign(grid_.TitleFont());
    for (std::size_t i = 0; i < m.Boxes.size(); ++i) {
      const TRect box = m.Boxes[i].Rect.Offset(rect.Left, rect.Top);
      canvas.Brush().SetStyle(TBrushStyle::bsSolid);
      canvas.Brush().SetColor(grid_.FixedColor());
      canvas.FillRect(box);
      canvas.Brush().SetColor(dark);
      canvas.FrameRect(box);
      canvas.Brush().SetStyle(TBrushStyle::bsClear);
      TDBGridOxDataGroupLevelOx* level = m.Boxes[i].Level;
      // The 14 pixels kept free at the right hold the triangle, which spans from Right - 11 to
      // Right - 5.
      canvas.TextRect(TRect{box.Left + 4, box.Top, box.Right - 14, box.Bottom}, level->Column()->Title().Caption(),
                      {TTextFormatFlag::tfLeft, TTextFormatFlag::tfVerticalCenter, TTextFormatFlag::tfSingleLine});
      // The level's sort direction as a small triangle at the right.
      const int cx = box.Right - 8, cy = (box.Top + box.Bottom) / 2;
      const bool desc = level->SortOrder() == TSortOrderOx::soDescOx;
      // y grows downwards: ascending puts the base at cy + 2 and the tip at cy - 2, pointing up;
      // descending is the reverse.
      const TPoint tri[] = {{cx - 3, desc ? cy - 2 : cy + 2}, {cx + 3, desc ? cy - 2 : cy + 2}, {cx, desc ? cy + 2 : cy - 2}};
      canvas.Brush().SetStyle(TBrushStyle::bsSolid);
      canvas.Brush().SetColor(dark);
      canvas.Pen().SetColor(dark);
      canvas.Polygon(tri);
      if (i + 1 < m.Boxes.size()) {
        // Two segments from under this box to the left edge of the next.
        const TRect next = m.Boxes[i + 1].Rect.Offset(rect.Left, rect.Top);
        const int x = box.Right - m.W;
        const int y = (next.Top + next.Bottom) / 2;
        canvas.MoveTo(x, box.Bottom);
        canvas.LineTo(x, y);
        canvas.LineTo(next.Left, y);
      }
    }
  }
  canvas.Pen().SetColor(grid_.GridLineColor());
  canvas.MoveTo(rect.Left, rect.Bottom - 1);
  canvas.LineTo(rect.Right, rect.Bottom - 1);
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
}

void TDBGridOxDataGroupsOx::DropColumn(TColumnOx& column, int position) {
  const int existing = IndexOfColumnLevel(&column);
  if (existing >= 0) {
    MoveLevel(existing, std::min(position, LevelCount() - 1));
    return;
  }
  // Checked before anything changes, so a refused column leaves the levels and its visibility as
  // they were.
  if (!DBGridOxCenter().ColumnValueTypeIsComparable(grid_, column))
    throw EInvalidOperation(OrvexLanguageConsts().DataGrouping_NotPossible());
  int visible = 0;
  for (int i = 0; i < grid_.Columns().Count(); ++i)
    if (grid_.Columns()[i]->Visible()) ++visible;
  // Levels without a column take no box: the position counts boxes.
  int index = 0;
  // Turns a box position into a level index. With levels A, one without a column, and B, position
  // 1 stops at index 1, while position 2 passes B and gives 3, the end.
  for (int seen = 0; index < LevelCount() && seen < position; ++index)
    if (levels_[static_cast<std::size_t>(index)]->Column()) ++seen;
  AddLevel(&column, index);
  // The count was taken with the dropped column still showing, so more than one means the grid
  // keeps a visible column after hiding it.
  if (visible > 1) column.SetVisible(false);
}

void TDBGridOxDataGroupsOx::GiveBackLevel(int index) {
  if (index < 0 || index >= LevelCount()) return;
  // Read before the removal, because the level belongs to levels_ and cannot be asked afterwards.
  TColumnOx* column = levels_[static_cast<std::size_t>(index)]->Column();
  RemoveLevel(index);
  if (column) column->SetVisible(true);
}

bool TDBGridOxDataGroupsOx::PanelMouseDown(int x, int y, TColumnOx* titleColumn) {
  pressX_ = x;
  pressY_ = y - PanelTop();
  dragLevel_ = -1;
  dragTitle_ = nullptr;
  y -= PanelTop();
  if (!panelVisible_ || y < 0 || y >= PanelHeight()) {
    // The title is remembered although the press is not taken: the grid handles it as usual, and
    // PanelMouseUp decides whether it became a drop.
    dragTitle_ = titleColumn;
    return false;
  }
  const PanelMetrics m = MeasurePanel();
  for (const auto& b : m.Boxes)
    if (b.Rect.Contains({x, y})) {
      // dragLevel_ is an index into levels_, not a box number: with a columnless level first, the
      // first box gives 1. A press between boxes is still taken but starts no drag.
      for (int i = 0; i < LevelCount(); ++i)
        if (levels_[static_cast<std::size_t>(i)].get() == b.Level) dragLevel_ = i;
    }
  return true;
}

bool TDBGridOxDataGroupsOx::PanelMouseUp(int x, int y) {
  const int level = dragLevel_;
  TColumnOx* title = dragTitle_;
  // Cleared before acting, so that no drag is left over when DropColumn raises.
  dragLevel_ = -1;
  dragTitle_ = nullptr;
  y -= PanelTop();
  const bool inPanel = panelVisible_ && y >= 0 && y < PanelHeight();
  // Up to 3 pixels either way still counts as a click, 4 as a drag. Both points are relative to
  // the panel's top.
  const bool moved = std::abs(x - pressX_) > 3 || std::abs(y - pressY_) > 3;
  if (level >= 0) {
    TDBGridOxDataGroupLevelOx& l = *levels_[static_cast<std::size_t>(level)];
    if (!moved)
      l.SetSortOrder(l.SortOrder() == TSortOrderOx::soDescOx ? TSortOrderOx::soAscOx : TSortOrderOx::soDescOx);
    else if (inPanel)
      MoveLevel(level, std::min(PanelPositionAt(x), LevelCount() - 1));
    else
      GiveBackLevel(level);
    return true;
  }
  if (title && inPanel && moved) {
    DropColumn(*title, PanelPositionAt(x));
    return true;
  }
  // A title released outside the panel gives false, leaving the release to the grid.
  return inPanel;
}

}  // namespace ox
