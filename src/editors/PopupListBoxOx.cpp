/*
 * Shows a scrolling list of text rows in a pop-up window and reports through OnCloseUp whether the
 * choice was accepted. Open sets open_ and CloseUp clears it, so CloseUp has an effect only after
 * an Open. Keys and mouse buttons change the row through SetItemIndex, which scrolls it into view,
 * while the wheel moves topIndex_ alone. Painting and hit testing share one geometry: a one-pixel
 * frame, then rows of RowHeight pixels counted from topIndex_.
 */
#include "orvex/editors/PopupListBoxOx.h"

#include <algorithm>

#include "orvex/platform/gui/Application.h"
#include "orvex/platform/gui/Canvas.h"
#include "orvex/platform/gui/Platform.h"

namespace ox {

TPopupListBoxOx::TPopupListBoxOx(TComponent* owner) : TPopupWindow(owner) {
  SetGrabsInput(true);
  SetColor(clWindow);
  // A dismissal by the window counts as a cancel; one that arrives after CloseUp has cleared open_
  // is ignored there.
  OnDismissed = [this](TPopupWindow*) { CloseUp(false); };
}

TPopupListBoxOx::~TPopupListBoxOx() = default;

void TPopupListBoxOx::SetItems(std::vector<String> items) {
  items_ = std::move(items);
  // A shorter list pulls the index back to its last row, and an empty one gives -1, no row.
  itemIndex_ = std::min(itemIndex_, static_cast<int>(items_.size()) - 1);
  topIndex_ = 0;
  Invalidate();
}

void TPopupListBoxOx::SetItemIndex(int index) {
  index = std::clamp(index, -1, static_cast<int>(items_.size()) - 1);
  if (index == itemIndex_) return;
  itemIndex_ = index;
  ScrollIntoView();
  Invalidate();
}

void TPopupListBoxOx::ScrollIntoView() {
  if (itemIndex_ < 0) return;
  if (itemIndex_ < topIndex_) topIndex_ = itemIndex_;
  // Row 9 with 7 rows shown from 0 gives 9 - 7 + 1 = 3, so rows 3 to 9 show with the current one
  // last.
  if (itemIndex_ >= topIndex_ + rows_) topIndex_ = itemIndex_ - rows_ + 1;
  topIndex_ = std::clamp(topIndex_, 0, std::max(0, static_cast<int>(items_.size()) - rows_));
}

int TPopupListBoxOx::RowHeight() {
  if (rowHeight_ == 0) {
    TCanvas& c = Platform().MeasureCanvas();
    c.Font().Assign(Font());
    rowHeight_ = c.TextHeight("Wg") + 2;
  }
  return rowHeight_;
}

TSize TPopupListBoxOx::SizeFor(int width) {
  // An empty list still gets the height of one row; 3 items at 18 pixels give 3 * 18 + 2 = 56.
  const int shown = std::clamp(static_cast<int>(items_.size()), 1, rows_);
  // One pixel of frame on each side.
  return TSize{width, shown * RowHeight() + 2};
}

void TPopupListBoxOx::Open(const TRect& screenRect) {
  open_ = true;
  pressed_ = false;
  ScrollIntoView();
  Popup(screenRect);
}

void TPopupListBoxOx::CloseUp(bool accept) {
  if (!open_) return;
  // Cleared before Hide and the handler, so a nested call returns at once and the outcome is
  // reported once.
  open_ = false;
  if (Visible()) Hide();
  if (OnCloseUp) OnCloseUp(this, accept);
}

int TPopupListBoxOx::RowAt(int y) {
  const int row = (y - 1) / RowHeight() + topIndex_;
  // The test on y is needed because division truncates towards zero: y = 0 would otherwise give
  // the top row.
  return y >= 1 && row < static_cast<int>(items_.size()) ? row : -1;
}

void TPopupListBoxOx::Paint(TCanvas& canvas, const TRect& updateRect) {
  const TRect client = ClientRect();
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(clWindow);
  canvas.FillRect(client);
  canvas.Brush().SetColor(clWindowFrame);
  canvas.FrameRect(client);
  canvas.Font().Assign(Font());
  const int h = RowHeight();
  for (int i = topIndex_; i < static_cast<int>(items_.size()) && i < topIndex_ + rows_; ++i) {
    const TRect r{1, 1 + (i - topIndex_) * h, client.Right - 1, 1 + (i - topIndex_ + 1) * h};
    const bool current = i == itemIndex_;
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    canvas.Brush().SetColor(current ? clHighlight : clWindow);
    canvas.FillRect(r);
    canvas.Font().SetColor(current ? clHighlightText : clWindowText);
    // The row is already filled; a clear brush keeps the text from painting a background over it.
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    canvas.TextRect(TRect{r.Left + 2, r.Top, r.Right - 2, r.Bottom}, items_[static_cast<std::size_t>(i)],
                    TTextFormat{TTextFormatFlag::tfSingleLine, TTextFormatFlag::tfVerticalCenter,
                                TTextFormatFlag::tfEndEllipsis});
  }
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
}

void TPopupListBoxOx::KeyDown(Word& key, TShiftState shift) {
  try {
    const int last = static_cast<int>(items_.size()) - 1;
    switch (key) {
      case VK_UP: SetItemIndex(std::max(0, itemIndex_ - 1)); break;
      case VK_DOWN: SetItemIndex(std::min(last, itemIndex_ + 1)); break;
      case VK_PRIOR: SetItemIndex(std::max(0, itemIndex_ - rows_)); break;
      case VK_NEXT: SetItemIndex(std::min(last, itemIndex_ + rows_)); break;
      case VK_HOME: SetItemIndex(0); break;
      case VK_END: SetItemIndex(last); break;
      case VK_RETURN: CloseUp(true); break;
      case VK_ESCAPE: CloseUp(false); break;
      case VK_F4: CloseUp(true); break;
      default:
        // Alt+Up and Alt+Down close it as they opened it.
        if ((key == VK_UP || key == VK_DOWN) && shift.Contains(TShiftStateItem::ssAlt)) {
          CloseUp(true);
          break;
        }
        TPopupWindow::KeyDown(key, shift);
        return;
    }
    // A zero key marks it as handled. The default branch returns earlier, so keys the list does
    // not use stay as the base class left them.
    key = 0;
  } catch (...) {
    key = 0;
    Application().HandleException(this);
  }
}

void TPopupListBoxOx::MouseDown(TMouseButton button, TShiftState, int x, int y) {
  if (button != TMouseButton::mbLeft) return;
  pressed_ = true;
  const int row = RowAt(y);
  if (row >= 0) SetItemIndex(row);
}

void TPopupListBoxOx::MouseMove(TShiftState, int x, int y) {
  if (!pressed_) return;
  const int row = RowAt(y);
  if (row >= 0) SetItemIndex(row);
}

void TPopupListBoxOx::MouseUp(TMouseButton button, TShiftState, int x, int y) {
  if (button != TMouseButton::mbLeft || !pressed_) return;
  pressed_ = false;
  try {
    // Releasing the button outside the rows leaves the list open, with the row last dragged over
    // still current.
    if (RowAt(y) >= 0 && x >= 0 && x < ClientWidth()) CloseUp(true);
  } catch (...) {
    Application().HandleException(this);
  }
}

bool TPopupListBoxOx::DoMouseWheel(TShiftState, int wheelDelta, TPoint) {
  const int maxTop = std::max(0, static_cast<int>(items_.size()) - rows_);
  // From topIndex_ 5 a delta of 240 gives 5 - 2 = 3; the current row stays where it is.
  topIndex_ = std::clamp(topIndex_ - wheelDelta / 120, 0, maxTop);
  Invalidate();
  return true;
}

}  // namespace ox
