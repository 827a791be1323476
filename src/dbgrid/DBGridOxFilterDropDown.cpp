// The drop-down list of a filter cell: its items, what a click on one does, and the window that
// shows them over the grid.
#include "orvex/dbgrid/DBGridOxFilterDropDown.h"

#include <algorithm>

#include "orvex/data/MemTableOx.h"
#include "orvex/dbgrid/ColumnOx.h"
#include "orvex/dbgrid/DBGridOx.h"
#include "orvex/dbgrid/DBGridOxFilterDialog.h"
#include "orvex/platform/core/LanguageConsts.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/gui/Application.h"
#include "orvex/platform/gui/Canvas.h"

namespace ox {

using C = TSTFilterCommandOx;
using K = TSTFilterListItemOx::TKind;

namespace {

// The texts of the column's IN list, as typed (no conversion), when its condition is one.
std::vector<String> CheckedTexts(TColumnOx& column) {
  // Stays empty unless the column has a single IN condition; a second condition joined to it
  // cannot be shown as check marks.
  std::vector<String> out;
  const TSTColumnFilterOx& f = column.STFilter();
  if (f.Expression().Operator1 != TSTFilterOperatorOx::foIn || f.Expression().Relation != TSTFilterOperatorOx::foNon)
    return out;
  // Expression() holds operands already converted to the field's type or to keys, while the list
  // compares strings. So the text is parsed again as strings: "in ('1', '2')" gives "1" and "2" on
  // a number column too.
  TSTFilterParseOptionsOx o;
  o.ExpressionType = TSTOperandTypeOx::botString;
  o.Keywords = TSTFilterKeywordsOx::Current();
  try {
    const TSTFilterExpressionOx raw = ParseSTFilterConditionOx(f.ExpressionStr(), o);
    // SetExpressionStr keeps the last good expression when a newer text is refused, so the text
    // here need not be the list that Expression() showed. A text that is no list, or does not
    // parse, checks nothing.
    if (raw.Operand1.IsArray())
      for (const TVariant& v : raw.Operand1.ArrayItems())
        if (!v.IsNull()) out.push_back(v.AsString());
  } catch (const std::exception&) {
  }
  return out;
}

// Values come from an active in-memory table that has the filter field. Other datasets give an
// empty result, and their lists show commands alone unless OnFillSTFilterListValues supplies
// values.
std::vector<String> DistinctValues(TCustomDBGridOx& grid, TColumnOx& column) {
  auto* mt = dynamic_cast<TCustomMemTableOx*>(grid.DataSet());
  if (!mt || !mt->Active()) return {};
  const String field = column.STFilter().GetFilterFieldName();
  if (!mt->FindField(field)) return {};
  std::unique_ptr<TFieldValueListOx> list = mt->CreateFieldValueList(field);
  return list->Values();
}

}  // namespace

std::vector<TSTFilterListItemOx> STFilterListItemsOx(TCustomDBGridOx& grid, TColumnOx& column) {
  std::vector<TSTFilterListItemOx> items;
  const bool sorting = grid.OptionsOx().Contains(TDBGridOxOption::dghAutoSortMarking);
  for (const TSTFilterCommandItemOx& c :
       STFilterCommandItemsOx(sorting, column.Title().TitleButton(), grid.STFilter().InstantApply(), true, true, true))
    items.push_back({K::likCommand, c.Command, c.Text, false});
  std::vector<String> values;
  bool processed = false;
  if (grid.OnFillSTFilterListValues) grid.OnFillSTFilterListValues(&grid, column, values, processed);
  // Values from the handler count only if it sets processed; otherwise they are replaced here. A
  // handler that sets it and adds nothing leaves the list with its commands alone.
  if (!processed) values = DistinctValues(grid, column);
  if (values.empty()) return items;
  const std::vector<String> checked = CheckedTexts(column);
  TSTFilterListItemOx all{K::likSelectAll, C::sfcAll, OrvexLanguageConsts().STFilterListItem_SelectAll(), false};
  items.push_back(all);
  // Index of the first value; "(Select All)" sits just before it, at first - 1.
  const std::size_t first = items.size();
  for (const String& v : values)
    items.push_back({K::likValue, C::sfcAll, v, std::find(checked.begin(), checked.end(), v) != checked.end()});
  // "(Select All)" is checked when every value is. Values a, b, c under "in ('a', 'c')" leave it
  // unchecked because of b. There is at least one value here, so all_of does not answer true for
  // an empty range.
  items[first - 1].Checked =
      std::all_of(items.begin() + static_cast<std::ptrdiff_t>(first), items.end(), [](const auto& i) { return i.Checked; });
  return items;
}

bool STFilterListClickOx(TCustomDBGridOx& grid, TColumnOx& column, std::vector<TSTFilterListItemOx>& items,
                         int index) {
  // A press below the last item gives an index past the end and is ignored.
  if (index < 0 || index >= static_cast<int>(items.size())) return false;
  TSTFilterListItemOx& item = items[static_cast<std::size_t>(index)];
  if (item.Kind == K::likCommand) {
    switch (item.Command) {
      case C::sfcSortAscending:
      case C::sfcSortDescending:
        column.Title().SetSortMarker(item.Command == C::sfcSortAscending ? TSortMarkerOx::smUpOx
                                                                           : TSortMarkerOx::smDownOx);
        grid.ApplySorting();
        break;
      case C::sfcSeparator:
        return false;
      case C::sfcClearFilter:
        grid.ClearFilter();
        // ClearFilter applies by itself under InstantApply. Without it the cleared conditions are
        // applied here, so this command takes effect at once in both modes.
        if (!grid.STFilter().InstantApply()) grid.ApplyFilter();
        break;
      case C::sfcApplyFilter:
        grid.ApplyFilter();
        break;
      case C::sfcCustom:
        // The answer of the dialog is not used: the list closes after Cancel as well.
        ExecuteSTCustomFilterDialogOx(grid, column);
        break;
      case C::sfcAll:
        grid.SetColumnFilterText(column, String());
        break;
      case C::sfcNotEmpty:
        // The same texts STCustomFilterRowTextOx makes for the "is not blank" and "is blank"
        // operators.
        grid.SetColumnFilterText(column, "<>Null");
        break;
      case C::sfcEmpty:
        grid.SetColumnFilterText(column, "=Null");
        break;
    }
    return true;
  }
  // "(Select All)" and the values: the check marks decide the IN list.
  const bool on = !item.Checked;
  // The new state was taken before this loop, which also overwrites the mark of the clicked
  // "(Select All)" item.
  if (item.Kind == K::likSelectAll) {
    for (TSTFilterListItemOx& i : items)
      if (i.Kind != K::likCommand) i.Checked = on;
  } else {
    item.Checked = on;
  }
  std::vector<String> checked;
  bool all = true;
  for (const TSTFilterListItemOx& i : items) {
    if (i.Kind != K::likValue) continue;
    if (i.Checked)
      checked.push_back(i.Text);
    else
      all = false;
  }
  // "(Select All)" follows the values: with a checked and b not, a click on b checks both and this
  // item too.
  for (TSTFilterListItemOx& i : items)
    if (i.Kind == K::likSelectAll) i.Checked = all;
  // All or none checked means no condition. Returning false keeps the list open, so several values
  // can be toggled in turn.
  grid.SetColumnFilterText(column, all || checked.empty() ? String() : STFilterInListConditionOx(checked));
  return false;
}

// ---- the window -------------------------------------------------------------------------------

TSTFilterDropDownListOx::TSTFilterDropDownListOx(TCustomDBGridOx& grid) : TCustomControl(&grid), grid_(grid) {
  // Hidden before it gets a parent, so nothing shows until Open has filled and placed it.
  SetVisible(false);
  SetParent(&grid);
}

void TSTFilterDropDownListOx::Open(TColumnOx& column, const TRect& cellRect) {
  column_ = &column;
  items_ = STFilterListItemsOx(grid_, column);
  itemHeight_ = std::max(16, static_cast<int>(grid_.DefaultRowHeight()));
  top_ = 0;
  // The list takes the whole rows that fit under the cell, at least 1 and at most 14. With a
  // client height of 200, a cell bottom of 40 and rows of 18, room is 158 / 18 = 8, and the window
  // is 8 * 18 + 2 = 146 high, border included.
  const int room = std::max(1, (grid_.ClientHeight() - cellRect.Bottom - 2) / itemHeight_);
  shown_ = std::min<int>(static_cast<int>(items_.size()), std::min(room, 14));
  const int width = std::max(cellRect.Width(), 200);
  // A list wider than its cell is moved left to stay inside the grid: a cell at 350 in a grid 500
  // wide, with a list of 200, opens at 300. It does not go left of 0.
  const int left = std::max(0, std::min(cellRect.Left, grid_.ClientWidth() - width));
  SetBounds(left, cellRect.Bottom, width, shown_ * itemHeight_ + 2);
  SetVisible(true);
  Invalidate();
}

void TSTFilterDropDownListOx::Close() {
  // IsOpen tests column_, so clearing it is what marks the list closed. The grid repaints because
  // the list covered its cells.
  column_ = nullptr;
  items_.clear();
  SetVisible(false);
  grid_.Invalidate();
}

void TSTFilterDropDownListOx::ClickItem(int index) {
  if (!column_) return;
  // items_ is passed by reference: the click changes the check marks in place, and the repaint
  // below shows them.
  if (STFilterListClickOx(grid_, *column_, items_, index)) {
    Close();
    return;
  }
  Invalidate();
}

void TSTFilterDropDownListOx::Paint(TCanvas& canvas, const TRect&) {
  const TRect all = ClientRect();
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(clWindow);
  canvas.FillRect(all);
  canvas.Pen().SetColor(clBtnShadow);
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  canvas.Rectangle(all);
  canvas.Font().Assign(grid_.Font());
  canvas.Font().SetColor(clWindowText);
  for (int k = 0; k < shown_; ++k) {
    const int i = top_ + k;
    if (i >= static_cast<int>(items_.size())) break;
    const TSTFilterListItemOx& item = items_[static_cast<std::size_t>(i)];
    // Rows start below the one-pixel border: at a height of 18, row 0 covers 1 to 19 and row 1
    // covers 19 to 37. MouseDown reverses this formula, so the two must change together.
    const TRect r{1, 1 + k * itemHeight_, all.Right - 1, 1 + (k + 1) * itemHeight_};
    if (item.Kind == K::likCommand && item.Command == C::sfcSeparator) {
      canvas.MoveTo(r.Left + 4, (r.Top + r.Bottom) / 2);
      canvas.LineTo(r.Right - 4, (r.Top + r.Bottom) / 2);
      continue;
    }
    TRect text = r;
    text.Left += 4;
    if (item.Kind != K::likCommand) {
      // A check box before the value.
      const int s = std::min(12, itemHeight_ - 4);
      const TRect box{r.Left + 4, r.Top + (itemHeight_ - s) / 2, r.Left + 4 + s, r.Top + (itemHeight_ - s) / 2 + s};
      canvas.Rectangle(box);
      if (item.Checked) {
        // The tick is two strokes inside the box: for a size of 12, from (2, 6) down to (5, 9) and
        // up to (10, 2).
        canvas.MoveTo(box.Left + 2, box.Top + s / 2);
        canvas.LineTo(box.Left + s / 2 - 1, box.Bottom - 3);
        canvas.LineTo(box.Right - 2, box.Top + 2);
      }
      text.Left = box.Right + 4;
    }
    canvas.TextRect(text, item.Text, {TTextFormatFlag::tfVerticalCenter, TTextFormatFlag::tfSingleLine,
                                      TTextFormatFlag::tfEndEllipsis});
  }
  // The clear brush was needed for outlines and text; solid is put back for whatever draws on the
  // canvas next.
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
}

void TSTFilterDropDownListOx::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  try {
    if (button != TMouseButton::mbLeft || y < 1) return;
    // At a row height of 18, y = 37 gives (37 - 1) / 18 = 2, the third visible row; top_ turns it
    // into an item index.
    ClickItem(top_ + (y - 1) / itemHeight_);
  } catch (...) {
    // A click can apply a filter or set a condition that is refused; the error is reported here
    // and does not leave the mouse handler.
    Application().HandleException(this);
  }
}

bool TSTFilterDropDownListOx::DoMouseWheel(TShiftState, int wheelDelta, TPoint) {
  // The largest top_ that still fills the window: 20 items with 14 shown give 6, so a step of 3
  // from 5 stops at 6.
  const int last = std::max(0, static_cast<int>(items_.size()) - shown_);
  const int next = std::clamp(top_ + (wheelDelta < 0 ? 3 : -3), 0, last);
  if (next != top_) {
    top_ = next;
    Invalidate();
  }
  return true;
}

void TSTFilterDropDownListOx::KeyDown(Word& key, TShiftState shift) {
  if (key == VK_ESCAPE) {
    Close();
    key = 0;
  } else if (key == VK_DOWN && top_ + shown_ < static_cast<int>(items_.size())) {
    ++top_;
    Invalidate();
  } else if (key == VK_UP && top_ > 0) {
    --top_;
    Invalidate();
  }
}

}  // namespace ox
