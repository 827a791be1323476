// TCustomDBGridOx: buttons drawn in data cells. The current cell shows the column's own edit
// button and its EditButtons while it can be edited (every cell does with AlwaysShowEditButton);
// every cell shows the column's CellButtons. A press runs the edit buttons' sequences (down,
// click, auto-repeat) on the cell's record; the drop-down list they open is DBGridOxDropDown.cpp.
#include <optional>

#include "orvex/dbgrid/DBGridOxDropDownInt.h"
#include "orvex/platform/gui/Canvas.h"

namespace ox {

namespace {
// Gives a value just for the five styles listed. Any other style comes back as nullopt, and
// CellButtonRects then hides the own button. cbsAuto is settled by the caller before it gets here.
std::optional<TEditButtonStyleOx> StyleOf(TCellButtonStyleOx style) {
  using C = TCellButtonStyleOx;
  using E = TEditButtonStyleOx;
  switch (style) {
    case C::cbsEllipsis: return E::ebsEllipsisOx;
    case C::cbsUpDown: return E::ebsUpDownOx;
    case C::cbsDropDown: return E::ebsDropDownOx;
    case C::cbsAltUpDown: return E::ebsAltUpDownOx;
    case C::cbsAltDropDown: return E::ebsAltDropDownOx;
    default: return std::nullopt;
  }
}
}  // namespace

// Rewrites the shared Main button from this column on each call, although the method is const.
// Main therefore describes the column asked about last, and code that reads Main afterwards
// depends on that order. Buttons are laid out as own button, EditButtons, CellButtons.
std::vector<std::pair<TEditButtonOx*, TRect>> TCustomDBGridOx::CellButtonRects(TColumnOx& column, const TRect& cell,
                                                                               bool current) const {
  TEditButtonOx& main = cellButtons_->Main;
  const bool editable = dbOptions_.Contains(TDBGridOption::dgEditing) &&
                        !dbOptions_.Contains(TDBGridOption::dgRowSelect) && !readOnly_ && column.CanModify();
  const bool editButtons = column.AlwaysShowEditButton() || (current && editable);
  std::optional<TEditButtonStyleOx> style;
  if (column.ButtonStyle() == TCellButtonStyleOx::cbsAuto) {
    if (column.EditButton().Visible())
      style = column.EditButton().Style();
    else if (ColumnHasDropDown(column))
      style = TEditButtonStyleOx::ebsDropDownOx;
  } else {
    style = StyleOf(column.ButtonStyle());
  }
  // Main stays in the list even when hidden, so index 0 is the own button whatever the column
  // shows.
  main.SetVisible(editButtons && style.has_value());
  main.SetStyle(style.value_or(TEditButtonStyleOx::ebsDropDownOx));
  main.SetWidth(column.EditButton().DrawnWidth());
  main.SetEnabled(column.EditButton().Enabled());

  std::vector<TEditButtonOx*> buttons{&main};
  if (editButtons)
    for (int i = 0; i < column.EditButtons().Count(); ++i) buttons.push_back(column.EditButtons().Items(i));
  for (int i = 0; i < column.CellButtons().Count(); ++i) buttons.push_back(column.CellButtons().Items(i));
  std::vector<const TEditButtonOx*> shown(buttons.begin(), buttons.end());
  TEditButtonsLayoutParamsOx p;
  p.TextArea = cell;
  p.InnerHeight = cell.Height();
  p.RightToLeft = UseRightToLeftAlignment();
  p.ScrollBarWidth = kDefaultEditButtonWidth;
  TEditButtonsLayoutOx layout = LayoutEditButtons(shown, p);
  std::vector<std::pair<TEditButtonOx*, TRect>> out;
  // layout.Buttons runs parallel to buttons; entries with an empty rectangle are dropped here, so
  // callers can't rely on positions in the result.
  for (std::size_t i = 0; i < buttons.size(); ++i)
    if (!layout.Buttons[i].IsEmpty()) out.emplace_back(buttons[i], layout.Buttons[i]);
  return out;
}

// Lays the buttons out in an imaginary cell 10000 wide, so a narrow real column doesn't limit the
// sum. Two shown buttons of 17 and 20 give 37.
int TCustomDBGridOx::CellButtonsWidth(TColumnOx& column, bool current) const {
  int w = 0;
  for (const auto& [button, r] : CellButtonRects(column, TRect{0, 0, 10000, RowHeights(CurCell().Y)}, current))
    w += r.Width();
  return w;
}

// Returns the part of the cell left for its content. With a cell from 0 to 100 and buttons at
// 83..100 and 66..83, Right shrinks from 100 to 83 and then to 66; in right-to-left grids Left
// grows instead.
TRect TCustomDBGridOx::DrawCellButtons(TCanvas& canvas, const TRect& cell, TColumnOx& column, bool current) {
  // Ordinary cells leave before any layout is done. This matches CellButtonRects, which would show
  // nothing under the same three conditions.
  if (column.CellButtons().Count() == 0 && !current && !column.AlwaysShowEditButton()) return cell;
  const auto rects = CellButtonRects(column, cell, current);
  if (rects.empty()) return cell;
  CellButtonsState& s = *cellButtons_;
  // The held cell shows its buttons' pressed looks from the box that runs the press.
  const bool held = s.Box.Pressing() && s.Column == &column && cell == CellRect(s.Cell.X, s.Cell.Y);
  const TEditButtonDrawBackTimeOx back = columnDefValues_->EditButtonDrawBackTime();
  TRect rest = cell;
  for (const auto& [button, r] : rects) {
    TEditButtonStateOx state = button->Enabled() ? TEditButtonStateOx::ebstNormalOx : TEditButtonStateOx::ebstDisabledOx;
    if (held)
      for (const TEditButtonControlOx& c : s.Box.Controls())
        if (c.Button == button && c.Bounds == r) state = c.State();
    // The own button stays down while its drop-down form is open.
    if (button == &s.Main && current && heldButton_ == &column) state = TEditButtonStateOx::ebstPressedOx;
    DrawEditButton(canvas, button->Style(), r, state, EditButtonDrawsBack(button->DrawBackTime(back), state), button);
    if (UseRightToLeftAlignment())
      rest.Left = std::max(rest.Left, r.Right);
    else
      rest.Right = std::min(rest.Right, r.Left);
  }
  return rest;
}

// False leaves the press to the rest of the grid; true means it was used up, even if no button
// went down in the end.
bool TCustomDBGridOx::CellButtonsMouseDown(TShiftState shift, int x, int y) {
  if (!DataLink().Active() || !DataSet()) return false;
  TGridCoord cell = MouseCoord(x, y);
  TColumnOx* column = ColumnOfCol(cell.X);
  const int dataRow = DataRowOfRow(cell.Y);
  if (!column || dataRow < 0 || !DataRowExists(dataRow)) return false;
  auto hit = [&](bool current) {
    for (const auto& [button, r] : CellButtonRects(*column, CellRect(cell.X, cell.Y), current))
      if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) return true;
    return false;
  };
  // Tested with the look the cell had when pressed: the edit buttons of a cell that isn't current
  // don't count unless AlwaysShowEditButton is on.
  if (!hit(cell == CurCell())) return false;
  if (cell != CurCell()) {
    // The button acts on its own record: the cell becomes current first.
    UpdateData();
    if (cell.X != CurCell().X) MoveToCol(cell.X);
    if (cell.Y != CurCell().Y) SetCurCell(cell.X, cell.Y);
    // The moves may be refused or may scroll the grid, so the cell is read again. If another
    // column is current now, or the point no longer meets a button in the current cell's layout,
    // the press ends here without a click.
    cell = CurCell();
    if (ColumnOfCol(cell.X) != column || !hit(true)) return true;
  }
  CellButtonsState& s = *cellButtons_;
  // TakeFocus doubles as the mark that the callbacks are installed. They are set once and look up
  // cellButtons_->Column when they run, so one set serves whichever column was pressed last.
  if (!s.Box.TakeFocus) {
    TEditButtonsBoxOx& box = s.Box;
    box.Sender = this;
    box.TakeFocus = [this] {
      if (!Focused() && CanFocus() && HandleAllocated()) SetFocus();
      return true;
    };
    // The button's own handler goes first; the column's event runs only if that left handled
    // false. OwnerClick keeps the same order.
    box.OwnerDown = [this](bool top, bool& autoRepeat, bool& handled) {
      TColumnOx* c = cellButtons_->Column;
      TColumnButtonOx& own = c->EditButton();
      if (own.OnDown) own.OnDown(&own, top, autoRepeat, handled);
      if (!handled && c->OnEditButtonDown) c->OnEditButtonDown(c, top, autoRepeat, handled);
    };
    box.OwnerClick = [this](bool& handled) {
      TColumnOx* c = cellButtons_->Column;
      TColumnButtonOx& own = c->EditButton();
      if (own.OnClick) own.OnClick(&own, handled);
      if (!handled && c->OnEditButtonClick) c->OnEditButtonClick(c, handled);
    };
    box.DropDownForm = [this](TEditButtonOx* b) {
      TColumnOx* c = cellButtons_->Column;
      // Main is shared by all columns and carries only looks, so the column's EditButton, which
      // holds the form settings, goes in its place.
      return OpenCellDropDownForm(*c, b == &cellButtons_->Main ? &c->EditButton() : b);
    };
    // The column's own button opens its list, and closes it when it is open.
    box.DefaultDown = [this](TEditButtonOx* b) {
      TColumnOx* c = cellButtons_->Column;
      if (b != &cellButtons_->Main || !ColumnHasDropDown(*c)) return;
      if (DropDownOpen())
        CloseUp(false);
      else
        ColumnDropDown(*c);
    };
  }
  std::vector<TEditButtonOx*> buttons;
  for (const auto& [button, r] : CellButtonRects(*column, CellRect(cell.X, cell.Y), true)) buttons.push_back(button);
  // The first place in the box belongs to the own button. When Main isn't shown, nullptr fills it:
  // buttons A and B become nullptr, A, B.
  if (buttons.empty() || buttons.front() != &s.Main) buttons.insert(buttons.begin(), nullptr);
  // Column and Cell must be set before Box.MouseDown, because the callbacks read Column during the
  // press.
  s.Column = column;
  s.Cell = cell;
  s.Box.SetButtons(buttons);
  // These values must equal those in CellButtonRects: DrawCellButtons finds a pressed button by
  // comparing the box's bounds with its own rectangles.
  TEditButtonsLayoutParamsOx p;
  p.TextArea = CellRect(cell.X, cell.Y);
  p.InnerHeight = p.TextArea.Height();
  p.RightToLeft = UseRightToLeftAlignment();
  p.ScrollBarWidth = kDefaultEditButtonWidth;
  s.Box.Layout(p);
  // With the capture, moves and the release still reach the grid when the pointer leaves it.
  SetMouseCapture(true);
  s.Box.MouseDown(x, y);
  InvalidateCell(cell.X, cell.Y);
  return true;
}

bool TCustomDBGridOx::CellButtonsMouseMove(int x, int y) {
  if (!cellButtons_ || !cellButtons_->Box.Pressing()) return false;
  cellButtons_->Box.MouseMove(x, y);
  InvalidateCell(cellButtons_->Cell.X, cellButtons_->Cell.Y);
  return true;
}

bool TCustomDBGridOx::CellButtonsMouseUp(int x, int y) {
  if (!cellButtons_ || !cellButtons_->Box.Pressing()) return false;
  SetMouseCapture(false);
  // The cell is copied and marked for repainting, and the capture given up, before the box ends
  // the press, so nothing here depends on state that a handler may change.
  const TGridCoord cell = cellButtons_->Cell;
  InvalidateCell(cell.X, cell.Y);
  cellButtons_->Box.MouseUp(x, y);
  return true;
}

}  // namespace ox
