/*
 * Draws and runs a small set of window controls on top of the platform's custom-control base. A
 * change of visible state is stored and followed by Invalidate, and Paint then rebuilds the
 * picture from the stored state. An action pushes its caption and enabled state into the buttons
 * listed in its clients_, and a button's click goes back into the action's Execute; SetAction
 * keeps both ends of that link in step. The menu bar and the combo box refill their pop-up menu
 * each time it drops, with items that reach their target through a weak reference.
 */
#include "DemoControls.h"

#include <algorithm>

#include "orvex/platform/core/Exception.h"

namespace ox::demo {

using F = TTextFormatFlag;

// Both colours go through ColorToRGB first, because system colours such as clBtnFace are
// identifiers whose channels can't be blended. A weight outside 0 to 255 is clamped.
TColor MixColors(TColor a, TColor b, int w) {
  return BlendColors(ColorToRGB(a), ColorToRGB(b), std::clamp(w, 0, 255));
}

// Draws one-pixel strips across the rectangle, each in its own blended colour; an empty rectangle
// draws nothing. The canvas brush is left in the last strip's colour.
void FillGradient(TCanvas& canvas, const TRect& rect, TColor from, TColor to, bool vertical) {
  int steps = vertical ? rect.Height() : rect.Width();
  if (steps <= 0 || rect.IsEmpty()) return;
  TColor a = ColorToRGB(from), b = ColorToRGB(to);
  for (int i = 0; i < steps; ++i) {
    // Dividing by steps - 1 makes the last strip reach weight 255, the full end colour: five
    // strips get 0, 63, 127, 191 and 255. A single strip takes weight 0, which also avoids
    // dividing by zero.
    int w = steps == 1 ? 0 : i * 255 / (steps - 1);
    canvas.Brush().SetColor(BlendColors(a, b, w));
    canvas.FillRect(vertical ? TRect(rect.Left, rect.Top + i, rect.Right, rect.Top + i + 1)
                             : TRect(rect.Left + i, rect.Top, rect.Left + i + 1, rect.Bottom));
  }
}

// ---- TDemoAction ----

TDemoAction::TDemoAction(TComponent* owner) : TComponent(owner) {}

TDemoAction::~TDemoAction() {
  // Buttons can outlive their action, so their pointers are cleared here; a later click or
  // SetAction would otherwise follow a dead pointer.
  for (TDemoButton* b : clients_) b->action_ = nullptr;
}

void TDemoAction::SetCaption(const String& caption) {
  caption_ = caption;
  for (TDemoButton* b : clients_) b->ActionChanged();
}

void TDemoAction::SetEnabled(bool enabled) {
  // OnUpdate handlers may set the same state again and again; returning early spares the buttons a
  // needless repaint.
  if (enabled == enabled_) return;
  enabled_ = enabled;
  for (TDemoButton* b : clients_) b->ActionChanged();
}

void TDemoAction::Update() {
  if (OnUpdate) OnUpdate(this);
}

// Update runs first so that OnUpdate can change enabled_ before it is tested. A disabled action,
// or one without OnExecute, returns false.
bool TDemoAction::Execute() {
  Update();
  if (!enabled_ || !OnExecute) return false;
  OnExecute(this);
  return true;
}

void TDemoActionList::UpdateActions() {
  for (TDemoAction* a : actions_) a->Update();
}

// The first action with a matching key and shift state decides the result. If it is disabled the
// answer is false, and later actions with the same short cut are not tried. Key 0 means no short
// cut and never matches.
bool TDemoActionList::IsShortCut(Word key, TShiftState shift) {
  for (TDemoAction* a : actions_)
    if (a->ShortCutKey() != 0 && a->ShortCutKey() == key && a->ShortCutShift() == shift) return a->Execute();
  return false;
}

// ---- TDemoLabel ----

TDemoLabel::TDemoLabel(TComponent* owner) : TCustomControl(owner) { SetColor(clBtnFace); }

void TDemoLabel::SetFormat(TTextFormat format) {
  format_ = format;
  Invalidate();
}

void TDemoLabel::SetLink(bool on) {
  link_ = on;
  SetCursor(on ? TCursor::crHandPoint : TCursor::crDefault);
  Invalidate();
}

void TDemoLabel::SetPadding(int padding) {
  padding_ = std::max(0, padding);
  Invalidate();
}

void TDemoLabel::Paint(TCanvas& canvas, const TRect&) {
  if (OnPaintBackground) OnPaintBackground(this, canvas, ClientRect());
  // A clear brush keeps the text from filling over what OnPaintBackground has just drawn.
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  canvas.Font().Assign(Font());
  if (!Enabled()) canvas.Font().SetColor(clGrayText);
  if (link_) {
    canvas.Font().SetColor(clHotLight);
    canvas.Font().SetStyle(canvas.Font().Style() + TFontStyle::fsUnderline);
  }
  // Inflating by a negative amount shrinks the rectangle, so the padding applies on all four
  // sides.
  canvas.TextRect(ClientRect().Inflate(-padding_, -padding_), Caption(), format_);
}

// ---- TDemoButton ----

TDemoButton::TDemoButton(TComponent* owner) : TCustomControl(owner) {
  SetTabStop(true);
  SetColor(clBtnFace);
  SetBounds(0, 0, 75, 25);
}

TDemoButton::~TDemoButton() { SetAction(nullptr); }

void TDemoButton::SetFlat(bool on) {
  flat_ = on;
  // A flat button leaves the tab order, and MouseDown doesn't give it the focus either, so using a
  // tool button leaves the focus where it was.
  SetTabStop(!on);
  Invalidate();
}

// Leaves the old action before joining the new one, so the button is listed with one action at a
// time. The clients_ entry lets the action push its changes; the free notification reports its
// destruction. Passing null only detaches: caption and enabled state stay as they were. The
// destructor relies on this to take the button out of clients_.
void TDemoButton::SetAction(TDemoAction* action) {
  if (action == action_) return;
  if (action_) {
    std::erase(action_->clients_, this);
    action_->RemoveFreeNotification(this);
  }
  action_ = action;
  if (action_) {
    action_->clients_.push_back(this);
    action_->FreeNotification(this);
    ActionChanged();
  }
}

// Copies the action's state into the button. The action calls it after a change, and SetAction
// calls it once on joining.
void TDemoButton::ActionChanged() {
  if (!action_) return;
  SetCaption(action_->Caption());
  SetEnabled(action_->Enabled());
  Invalidate();
}

void TDemoButton::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  if (operation == TOperation::opRemove && component == action_) action_ = nullptr;
}

int TDemoButton::PreferredWidth() { return Canvas().TextWidth(Caption()) + 16; }

void TDemoButton::Paint(TCanvas& canvas, const TRect&) {
  TRect r = ClientRect();
  TThemedState state;
  if (!Enabled()) state += TThemedStateItem::tsDisabled;
  // The pressed look needs the pointer inside as well, so dragging off a held button makes it pop
  // up and dragging back presses it again.
  if (down_ && hot_) state += TThemedStateItem::tsPressed;
  else if (hot_) state += TThemedStateItem::tsHot;
  if (Focused()) state += TThemedStateItem::tsFocused;
  // A flat button shows its face only while hot or held; otherwise the parent's background stays
  // visible behind the caption.
  if (!flat_ || hot_ || down_) canvas.DrawThemeElement(TThemedElement::tePushButton, state, r);
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  canvas.Font().Assign(Font());
  canvas.Font().SetColor(Enabled() ? clBtnText : clGrayText);
  TRect text = r.Inflate(-4, -2);
  if (down_ && hot_) text = text.Offset(1, 1);
  canvas.TextRect(text, Caption(), {F::tfCenter, F::tfVerticalCenter, F::tfSingleLine, F::tfEndEllipsis});
}

void TDemoButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == TMouseButton::mbLeft && Enabled()) {
    down_ = true;
    // The pointer must be inside for this press, so hot_ is set here without waiting for a
    // MouseMove.
    hot_ = true;
    if (!flat_ && CanFocus()) SetFocus();
    Invalidate();
  }
  TCustomControl::MouseDown(button, shift, x, y);
}

void TDemoButton::MouseMove(TShiftState shift, int x, int y) {
  bool inside = ClientRect().Contains(TPoint(x, y));
  if (inside != hot_) {
    hot_ = inside;
    Invalidate();
  }
  TCustomControl::MouseMove(shift, x, y);
}

void TDemoButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == TMouseButton::mbLeft && down_) {
    // Released before the base call, so whatever that call runs already sees the button up.
    down_ = false;
    Invalidate();
  }
  TCustomControl::MouseUp(button, shift, x, y);
}

void TDemoButton::MouseLeave() {
  if (hot_) {
    hot_ = false;
    Invalidate();
  }
}

void TDemoButton::KeyDown(Word& key, TShiftState shift) {
  if ((key == VK_SPACE || key == VK_RETURN) && Enabled()) {
    // Zeroing the key marks it as handled; it is done before Click so that it holds whatever the
    // click runs.
    key = 0;
    Click();
    return;
  }
  TCustomControl::KeyDown(key, shift);
}

// With an action set, Execute takes the place of the inherited Click. Execute updates the action
// first, so it can still refuse a button that looked enabled.
void TDemoButton::Click() {
  if (!Enabled()) return;
  if (action_) {
    action_->Execute();
    return;
  }
  TCustomControl::Click();
}

// ---- TDemoToolBar ----

TDemoToolBar::TDemoToolBar(TComponent* owner) : TCustomControl(owner) { SetBounds(0, 0, 200, 30); }

// The button gets its action, and with it its caption, before Relayout, which measures that
// caption to find the width.
TDemoButton* TDemoToolBar::AddButton(TDemoAction* action) {
  auto* b = new TDemoButton(Owner());
  b->SetFlat(true);
  b->SetParent(this);
  b->SetAction(action);
  buttons_.push_back(b);
  Relayout();
  return b;
}

// Records the index the next button will get. The gap shows up at the next Relayout, and a
// separator with no button after it takes no space.
void TDemoToolBar::AddSeparator() { separatorsBefore_.push_back(static_cast<int>(buttons_.size())); }

void TDemoToolBar::SetGradient(TColor from, TColor to) {
  from_ = from;
  to_ = to;
  Invalidate();
}

// Places the buttons from the left, at least 28 wide and one pixel apart, with 8 more before a
// separator. Three buttons of width 28 start at 2, 31 and 60; a separator before the second moves
// them to 2, 39 and 68. Repeated separators at one index add a single gap, since the count is only
// tested for non-zero.
void TDemoToolBar::Relayout() {
  int x = 2;
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    if (std::count(separatorsBefore_.begin(), separatorsBefore_.end(), static_cast<int>(i))) x += 8;
    int w = std::max(buttons_[i]->PreferredWidth(), 28);
    buttons_[i]->SetBounds(x, 2, w, std::max(ClientHeight() - 4, 0));
    x += w + 1;
  }
}

void TDemoToolBar::Paint(TCanvas& canvas, const TRect&) { FillGradient(canvas, ClientRect(), from_, to_); }

// ---- Main menu and bar ----

TDemoMainMenu::TDemoMainMenu(TComponent* owner) : TComponent(owner), items_(std::make_unique<TMenuItem>(nullptr)) {}
TDemoMainMenu::~TDemoMainMenu() = default;

TDemoMenuBar::TDemoMenuBar(TComponent* owner) : TCustomControl(owner) {
  SetColor(clMenuBar);
  dropDown_ = new TPopupMenu(this);
  SetBounds(0, 0, 200, 22);
}

TDemoMenuBar::~TDemoMenuBar() = default;

// Moves the free notification from the old menu to the new one; Notification depends on it to
// clear menu_ when the menu is destroyed.
void TDemoMenuBar::SetMenu(TDemoMainMenu* menu) {
  if (menu_) menu_->RemoveFreeNotification(this);
  menu_ = menu;
  if (menu_) menu_->FreeNotification(this);
  Invalidate();
}

void TDemoMenuBar::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  if (operation == TOperation::opRemove && component == menu_) menu_ = nullptr;
}

// Adds up widths from the left, because each position depends on the visible items before it;
// hidden items take no space. With captions 30 and 40 wide, the first item spans 4 to 50 and the
// second 50 to 106. Painting, hit testing and the drop-down position all use this method, so they
// agree.
TRect TDemoMenuBar::ItemRect(int index) {
  if (!menu_ || index < 0 || index >= menu_->Items().Count()) return {};
  int x = 4;
  for (int i = 0; i < menu_->Items().Count(); ++i) {
    TMenuItem* item = menu_->Items().Items(i);
    if (!item->Visible()) {
      if (i == index) return {};
      continue;
    }
    int w = Canvas().TextWidth(item->Caption()) + 16;
    if (i == index) return TRect(x, 0, x + w, ClientHeight());
    x += w;
  }
  return {};
}

// The result counts hidden items too, so it indexes the menu's items directly; -1 means no item
// was hit.
int TDemoMenuBar::ItemAt(int x, int y) {
  if (!menu_) return -1;
  for (int i = 0; i < menu_->Items().Count(); ++i)
    if (ItemRect(i).Contains(TPoint(x, y))) return i;
  return -1;
}

namespace {

// Copies an item tree into `into`; the copies run the originals, which they never keep alive.
void MirrorItems(TMenuItem& from, TMenuItem& into) {
  for (int i = 0; i < from.Count(); ++i) {
    TMenuItem* src = from.Items(i);
    auto* copy = new TMenuItem(nullptr);
    copy->SetCaption(src->Caption());
    copy->SetChecked(src->Checked());
    copy->SetEnabled(src->Enabled());
    copy->SetVisible(src->Visible());
    copy->SetRadioItem(src->RadioItem());
    TWeakRef ref(src);
    // The original is looked up at click time, so a copy whose original has been destroyed does
    // nothing.
    copy->OnClick = [ref](TObject*) {
      if (auto* original = static_cast<TMenuItem*>(ref.Get())) original->Click();
    };
    into.Add(copy);
    MirrorItems(*src, *copy);
  }
}

}  // namespace

// A disabled item does nothing, and an index out of range, such as the -1 from ItemAt, is ignored.
void TDemoMenuBar::ClickItem(int index) {
  if (!menu_ || index < 0 || index >= menu_->Items().Count()) return;
  TMenuItem* item = menu_->Items().Items(index);
  if (!item->Enabled()) return;
  if (item->Count() == 0) {
    item->Click();
    return;
  }
  // The copies hold captions, checks and enabled states as they were when made, so the menu is
  // rebuilt on each drop to show the current ones.
  dropDown_->Items().Clear();
  MirrorItems(*item, dropDown_->Items());
  TRect r = ItemRect(index);
  // Popup takes screen coordinates; the item's bottom left corner puts the menu right under it.
  TPoint at = ClientToScreen(TPoint(r.Left, r.Bottom));
  dropDown_->Popup(at.X, at.Y);
}

void TDemoMenuBar::Paint(TCanvas& canvas, const TRect&) {
  if (!menu_) return;
  canvas.Font().Assign(Font());
  for (int i = 0; i < menu_->Items().Count(); ++i) {
    TRect r = ItemRect(i);
    if (r.IsEmpty()) continue;
    TMenuItem* item = menu_->Items().Items(i);
    if (i == hot_) {
      // The style has to be set back to solid, because drawing the previous item's text left the
      // brush clear.
      canvas.Brush().SetStyle(TBrushStyle::bsSolid);
      canvas.Brush().SetColor(clMenuHighlight);
      canvas.FillRect(r);
    }
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    canvas.Font().SetColor(!item->Enabled() ? clGrayText : i == hot_ ? clHighlightText : clMenuText);
    canvas.TextRect(r, item->Caption(), {F::tfCenter, F::tfVerticalCenter, F::tfSingleLine});
  }
}

void TDemoMenuBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  if (button == TMouseButton::mbLeft) ClickItem(ItemAt(x, y));
}

void TDemoMenuBar::MouseMove(TShiftState shift, int x, int y) {
  int hot = ItemAt(x, y);
  if (hot != hot_) {
    hot_ = hot;
    Invalidate();
  }
  TCustomControl::MouseMove(shift, x, y);
}

void TDemoMenuBar::MouseLeave() {
  if (hot_ >= 0) {
    hot_ = -1;
    Invalidate();
  }
}

// ---- TDemoComboBox ----

TDemoComboBox::TDemoComboBox(TComponent* owner) : TCustomControl(owner) {
  SetTabStop(true);
  dropDown_ = new TPopupMenu(this);
  SetBounds(0, 0, 145, 22);
}

void TDemoComboBox::SetItems(std::vector<String> items) {
  items_ = std::move(items);
  // The selection is kept by position, not by text. An index past the new end falls back to the
  // first item: index 5 with three new items becomes 0. An empty list gives -1, and OnChange
  // doesn't run.
  if (itemIndex_ >= static_cast<int>(items_.size())) itemIndex_ = items_.empty() ? -1 : 0;
  Invalidate();
}

void TDemoComboBox::SetItemIndex(int index) {
  index = items_.empty() ? -1 : std::clamp(index, -1, static_cast<int>(items_.size()) - 1);
  if (index == itemIndex_) return;
  itemIndex_ = index;
  Invalidate();
}

String TDemoComboBox::Text() const { return itemIndex_ < 0 ? String() : items_[static_cast<std::size_t>(itemIndex_)]; }

// Compares the index before and after the clamped set, so choosing the current item again, or
// going past the end, doesn't run OnChange.
void TDemoComboBox::Choose(int index) {
  int before = itemIndex_;
  SetItemIndex(index);
  if (itemIndex_ != before && OnChange) OnChange(this);
}

void TDemoComboBox::Paint(TCanvas& canvas, const TRect&) {
  TRect r = ClientRect();
  canvas.Brush().SetColor(Enabled() ? clWindow : clBtnFace);
  canvas.FillRect(r);
  canvas.Brush().SetColor(Focused() ? clHighlight : clBtnShadow);
  canvas.FrameRect(r);
  // The drop button sits inside the one-pixel frame, and the text rectangle below ends two pixels
  // before it.
  TRect button(r.Right - 18, r.Top + 1, r.Right - 1, r.Bottom - 1);
  canvas.DrawThemeElement(TThemedElement::tePushButton, {}, button);
  TPoint c = button.CenterPoint();
  TPoint arrow[] = {{c.X - 4, c.Y - 2}, {c.X + 4, c.Y - 2}, {c.X, c.Y + 2}};
  canvas.Brush().SetColor(Enabled() ? clBtnText : clGrayText);
  canvas.Pen().SetColor(Enabled() ? clBtnText : clGrayText);
  canvas.Polygon(arrow);
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  canvas.Font().Assign(Font());
  canvas.Font().SetColor(Enabled() ? clWindowText : clGrayText);
  canvas.TextRect(TRect(r.Left + 4, r.Top, button.Left - 2, r.Bottom), Text(),
                  {F::tfVerticalCenter, F::tfSingleLine, F::tfEndEllipsis});
}

void TDemoComboBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  if (button != TMouseButton::mbLeft || !Enabled()) return;
  if (CanFocus()) SetFocus();
  // The list is refilled on each drop, so it follows the latest items and marks the current one.
  dropDown_->Items().Clear();
  for (std::size_t i = 0; i < items_.size(); ++i) {
    auto* item = new TMenuItem(nullptr);
    item->SetCaption(items_[i]);
    item->SetRadioItem(true);
    item->SetChecked(static_cast<int>(i) == itemIndex_);
    // The handler holds a weak reference and its own copy of the index, so a click does nothing
    // once the combo box is gone.
    TWeakRef self(this);
    int index = static_cast<int>(i);
    item->OnClick = [self, index](TObject*) {
      if (auto* combo = static_cast<TDemoComboBox*>(self.Get())) combo->Choose(index);
    };
    dropDown_->Items().Add(item);
  }
  TPoint at = ClientToScreen(TPoint(0, Height()));
  dropDown_->Popup(at.X, at.Y);
}

void TDemoComboBox::KeyDown(Word& key, TShiftState shift) {
  if (key == VK_DOWN || key == VK_UP) {
    // Up stops at 0 here, and Down is stopped at the last item by SetItemIndex. With nothing
    // chosen, either key picks the first item; an empty list stays at -1.
    Choose(std::max(0, itemIndex_ + (key == VK_DOWN ? 1 : -1)));
    key = 0;
    return;
  }
  TCustomControl::KeyDown(key, shift);
}

// ---- TDemoSplitter ----

TDemoSplitter::TDemoSplitter(TComponent* owner) : TCustomControl(owner) {
  SetCursor(TCursor::crHSplit);
  SetColor(clBtnFace);
  SetBounds(0, 0, 4, 100);
}

void TDemoSplitter::Paint(TCanvas&, const TRect&) {}

void TDemoSplitter::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  if (button != TMouseButton::mbLeft || !control_) return;
  dragging_ = true;
  // Measured in screen coordinates, because the bar itself may move as the control is resized,
  // which would shift client coordinates during the drag.
  startX_ = ClientToScreen(TPoint(x, y)).X;
  startWidth_ = control_->Width();
  // Capture keeps the mouse moves coming when the pointer leaves the narrow bar.
  SetMouseCapture(true);
}

void TDemoSplitter::MouseMove(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  if (!dragging_ || !control_) return;
  // Computed from the values at the start of the drag, so steps don't add up errors and the bar
  // meets the pointer again after a limit. From width 200 at x 500, moving to 460 gives 160, or
  // 180 if that is the minimum.
  int w = startWidth_ + ClientToScreen(TPoint(x, y)).X - startX_;
  w = std::max(w, minSize_);
  // When the limits conflict, the minimum wins.
  if (maxSize_ > 0) w = std::min(w, std::max(maxSize_, minSize_));
  if (w == control_->Width()) return;
  control_->SetWidth(w);
  if (OnMoved) OnMoved(this);
}

// Releasing any button ends the drag and gives the capture back.
void TDemoSplitter::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (dragging_) {
    dragging_ = false;
    SetMouseCapture(false);
  }
  TCustomControl::MouseUp(button, shift, x, y);
}

// ---- TDemoStatusBar ----

TDemoStatusBar::TDemoStatusBar(TComponent* owner) : TCustomControl(owner) {
  SetColor(clBtnFace);
  SetBounds(0, 0, 200, 20);
}

void TDemoStatusBar::Paint(TCanvas& canvas, const TRect&) {
  TRect r = ClientRect();
  canvas.Pen().SetColor(clBtnShadow);
  // This line takes the top pixel row, so the text rectangle starts one pixel lower.
  canvas.Line(r.Left, r.Top, r.Right, r.Top);
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  canvas.Font().Assign(Font());
  canvas.TextRect(TRect(r.Left + 4, r.Top + 1, r.Right - 4, r.Bottom), SimpleText(),
                  {F::tfVerticalCenter, F::tfSingleLine, F::tfEndEllipsis});
}

}  // namespace ox::demo
