// Label, buttons, check and radio buttons, group box, edits, combo box and progress bar.
#include "orvex/platform/gui/StdCtrls.h"

#include <algorithm>

#include "orvex/platform/gui/ActionList.h"

namespace ox {

// ---- TLabel ----

TLabel::TLabel(TComponent* owner) : TStdControl(owner, TStdKind::skLabel) { SetBounds(0, 0, 65, 17); }

// Left alignment has no flag of its own: a set without sfAlignRight and sfAlignCenter means left.
TStdFlags TLabel::Flags() const {
  TStdFlags f;
  if (wordWrap_) f += TStdFlag::sfWordWrap;
  if (link_) f += TStdFlag::sfLink;
  if (alignment_ == TTextAlignment::taRightJustify) f += TStdFlag::sfAlignRight;
  if (alignment_ == TTextAlignment::taCenter) f += TStdFlag::sfAlignCenter;
  return f;
}

void TLabel::SetAlignment(TTextAlignment a) {
  if (a == alignment_) return;
  alignment_ = a;
  StateChanged();
}

void TLabel::SetWordWrap(bool on) {
  if (on == wordWrap_) return;
  wordWrap_ = on;
  StateChanged();
}

void TLabel::SetLink(bool on) {
  if (on == link_) return;
  link_ = on;
  // The cursor follows the link state, so switching links off sets crDefault, not a cursor that
  // was set by hand before.
  SetCursor(on ? TCursor::crHandPoint : TCursor::crDefault);
  StateChanged();
}

void TLabel::PushState(TStdControlPeer& peer) {
  peer.SetFlags(Flags());
  TStdControl::PushState(peer);
}

void TLabel::StdNotify(TStdNotify what, int, const String&) {
  // The enabled check sits here because Click is called directly; TButtonControl does the same
  // check inside its own Click.
  if (what == TStdNotify::snClick && Enabled()) Click();
}

// ---- TButtonControl ----

TButtonControl::TButtonControl(TComponent* owner, TStdKind kind) : TStdControl(owner, kind) {}

// The change listener captures this, so it has to leave the action before the button is gone. If
// the action was freed first, Notification has already cleared action_ and the call returns at
// once.
TButtonControl::~TButtonControl() { SetAction(nullptr); }

// Moves the button from one action to another. The old action loses both the listener and the free
// notification before action_ changes, as listener_ holds a single id and belongs to the action in
// action_. Passing nullptr keeps the last caption, hint and enabled state; StateChanged then sends
// an empty short cut through PushState.
void TButtonControl::SetAction(TAction* action) {
  if (action == action_) return;
  if (action_) {
    action_->RemoveChangeListener(listener_);
    action_->RemoveFreeNotification(this);
  }
  action_ = action;
  if (action_) {
    action_->FreeNotification(this);
    listener_ = action_->AddChangeListener([this](TAction*) { ActionChanged(); });
    ActionChanged();
  } else {
    StateChanged();
  }
}

// Copies the action's state into the button, on attaching and again at each change of the action.
// The short cut is not stored in the button: without a widget it is skipped here, and PushState
// reads it from the action later.
void TButtonControl::ActionChanged() {
  if (!action_) return;
  SetCaption(action_->Caption());
  SetHint(action_->Hint());
  SetEnabled(action_->Enabled());
  if (auto* p = StdPeer()) p->SetShortCut(action_->ShortCutKey(), action_->ShortCutShift());
}

void TButtonControl::Notification(TComponent* component, TOperation operation) {
  TStdControl::Notification(component, operation);
  if (operation == TOperation::opRemove && component == action_) {
    // The action is going away, so its listener is not removed; clearing the pointer keeps Click,
    // PushState and the destructor from using it.
    action_ = nullptr;
    if (auto* p = StdPeer()) p->SetShortCut(0, {});
  }
}

void TButtonControl::PushState(TStdControlPeer& peer) {
  TStdControl::PushState(peer);
  peer.SetShortCut(action_ ? action_->ShortCutKey() : 0, action_ ? action_->ShortCutShift() : TShiftState{});
}

void TButtonControl::Click() {
  if (!Enabled()) return;
  // An action takes the place of the inherited Click, so the two never both run for one press.
  if (action_) {
    action_->Execute();
    return;
  }
  TStdControl::Click();
}

void TButtonControl::StdNotify(TStdNotify what, int, const String&) {
  if (what == TStdNotify::snClick) Click();
}

void TButtonControl::KeyDown(Word& key, TShiftState shift) {
  if ((key == VK_SPACE || key == VK_RETURN) && shift.Empty()) {
    // A zero key tells the caller that the key was used. It is set before Click, whose handlers
    // may free the button, and nothing of the button is touched afterwards.
    key = 0;
    Click();
    return;
  }
  TStdControl::KeyDown(key, shift);
}

// ---- TButton ----

TButton::TButton(TComponent* owner) : TButtonControl(owner, TStdKind::skButton) {
  SetTabStop(true);
  SetBounds(0, 0, 75, 25);
}

void TButton::Click() {
  // The base Click checks this too but returns nothing, so without the test here a disabled button
  // would still set the form's modal result.
  if (!Enabled()) return;
  // The action or handler may free this button; modalResult_ and Parent() may be read only if the
  // weak reference is still set.
  TWeakRef alive(this);
  TButtonControl::Click();
  if (alive.IsNull() || modalResult_ == TModalResult::mrNone) return;
  // Climbs through panels and other containers and stops at the nearest form, so a form further
  // out is left alone.
  for (TWinControl* p = Parent(); p; p = p->Parent())
    if (auto* form = dynamic_cast<TForm*>(p)) {
      form->SetModalResult(modalResult_);
      break;
    }
}

// ---- TCheckBox, TRadioButton ----

TCheckBox::TCheckBox(TComponent* owner) : TCheckBox(owner, TStdKind::skCheckBox) {}

TCheckBox::TCheckBox(TComponent* owner, TStdKind kind) : TStdControl(owner, kind) {
  SetTabStop(true);
  SetBounds(0, 0, 97, 17);
}

// The one place where checked_ changes, for code, key and widget alike. The early return ends
// echoes: checked_ is stored before the widget is told, so a toggle reported back with the same
// value does nothing. CheckedChanged runs before Click, so a radio button's siblings are already
// cleared when its own click handler runs. Either may free the control, hence the weak reference.
void TCheckBox::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  if (auto* p = StdPeer()) p->SetChecked(checked_);
  TWeakRef alive(this);
  CheckedChanged();
  if (!alive.IsNull()) Click();
}

void TCheckBox::PushState(TStdControlPeer& peer) {
  TStdControl::PushState(peer);
  peer.SetChecked(checked_);
}

void TCheckBox::StdNotify(TStdNotify what, int value, const String&) {
  if (what == TStdNotify::snToggled) SetChecked(value != 0);
}

void TCheckBox::KeyDown(Word& key, TShiftState shift) {
  if (key == VK_SPACE && shift.Empty()) {
    key = 0;
    SetChecked(!checked_);
    return;
  }
  TStdControl::KeyDown(key, shift);
}

TRadioButton::TRadioButton(TComponent* owner) : TCheckBox(owner, TStdKind::skRadioButton) { SetBounds(0, 0, 113, 17); }

void TRadioButton::CheckedChanged() {
  // Clearing a sibling below calls its SetChecked, which comes back here for that sibling; it is
  // unchecked by then and returns, so the recursion ends after one level.
  if (!Checked() || !Parent()) return;
  for (int i = 0; i < Parent()->ControlCount(); ++i)
    if (auto* other = dynamic_cast<TRadioButton*>(Parent()->Controls(i)); other && other != this)
      other->SetChecked(false);
}

void TRadioButton::KeyDown(Word& key, TShiftState shift) {
  // Space checks a radio button; it never clears one.
  if (key == VK_SPACE && shift.Empty()) {
    // The key is used up even when the button is already checked, where SetChecked(true) changes
    // nothing and raises no click.
    key = 0;
    SetChecked(true);
    return;
  }
  TStdControl::KeyDown(key, shift);
}

void TRadioButton::StdNotify(TStdNotify what, int value, const String& text) {
  // A click on the checked button leaves it checked: the widget is told again.
  if (what == TStdNotify::snToggled && value == 0 && Checked()) {
    // SetChecked(true) would return early because checked_ is already true, so the whole state is
    // sent again; PushState includes the check mark.
    StateChanged();
    return;
  }
  TCheckBox::StdNotify(what, value, text);
}

// ---- TGroupBox ----

TGroupBox::TGroupBox(TComponent* owner) : TStdControl(owner, TStdKind::skGroupBox) {
  SetBounds(0, 0, 185, 105);
  // The caption line and the frame lie outside the client area, so children sit inside.
  SetNonClientMargins(TRect(6, 20, 6, 6));
}

// ---- Edits ----

TCustomEdit::TCustomEdit(TComponent* owner, TStdKind kind) : TStdControl(owner, kind) { SetTabStop(true); }

void TCustomEdit::SetReadOnly(bool on) {
  if (on == readOnly_) return;
  readOnly_ = on;
  StateChanged();
}

// PushState calls this virtually, so TEdit and TMemo add their flags by extending the inherited
// set and need no PushState of their own.
TStdFlags TCustomEdit::Flags() const {
  TStdFlags f;
  if (readOnly_) f += TStdFlag::sfReadOnly;
  return f;
}

void TCustomEdit::PushState(TStdControlPeer& peer) {
  peer.SetFlags(Flags());
  TStdControl::PushState(peer);
}

void TCustomEdit::StdNotify(TStdNotify what, int, const String& text) {
  // Text equal to the caption is dropped, so an echo of text set from code does not raise
  // OnChange.
  if (what != TStdNotify::snTextEdited || readOnly_ || text == Caption()) return;
  // The widget shows the text already; SetCaption pushes it back unchanged.
  SetCaption(text);
  if (OnChange) OnChange(this);
}

TEdit::TEdit(TComponent* owner) : TCustomEdit(owner, TStdKind::skEdit) { SetBounds(0, 0, 121, 23); }

void TEdit::SetPasswordMode(bool on) {
  if (on == password_) return;
  password_ = on;
  StateChanged();
}

TStdFlags TEdit::Flags() const {
  TStdFlags f = TCustomEdit::Flags();
  if (password_) f += TStdFlag::sfPassword;
  return f;
}

TMemo::TMemo(TComponent* owner) : TCustomEdit(owner, TStdKind::skMemo) { SetBounds(0, 0, 185, 89); }

void TMemo::SetWordWrap(bool on) {
  if (on == wordWrap_) return;
  wordWrap_ = on;
  StateChanged();
}

TStdFlags TMemo::Flags() const {
  TStdFlags f = TCustomEdit::Flags();
  if (wordWrap_) f += TStdFlag::sfWordWrap;
  return f;
}

// Splits at '\n' and drops one '\r' before it, so both kinds of line end work. A final line break
// yields a last empty line: "a\r\nb\n" gives "a", "b" and "". Empty text gives no lines at all,
// not one empty line.
std::vector<String> TMemo::Lines() const {
  std::vector<String> lines;
  const String& t = Text();
  if (t.empty()) return lines;
  size_t start = 0;
  while (true) {
    size_t nl = t.find('\n', start);
    String line = t.substr(start, nl == String::npos ? String::npos : nl - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    if (nl == String::npos) break;
    start = nl + 1;
  }
  return lines;
}

// ---- TComboBox ----

TComboBox::TComboBox(TComponent* owner) : TStdControl(owner, TStdKind::skComboBox) {
  SetTabStop(true);
  SetBounds(0, 0, 145, 23);
}

void TComboBox::SetItems(std::vector<String> items) {
  items_ = std::move(items);
  // The index is kept by position, not by text: index 1 now means the second of the new items. It
  // is corrected before StateChanged so that the widget is not sent an index past its list.
  if (itemIndex_ >= static_cast<int>(items_.size())) itemIndex_ = -1;
  StateChanged();
}

void TComboBox::SetItemIndex(int index) {
  // With three items, 7 becomes 2 and -5 becomes -1.
  index = items_.empty() ? -1 : std::clamp(index, -1, static_cast<int>(items_.size()) - 1);
  if (index == itemIndex_) return;
  itemIndex_ = index;
  if (auto* p = StdPeer()) p->SetItemIndex(itemIndex_);
}

String TComboBox::Text() const { return itemIndex_ < 0 ? String() : items_[static_cast<size_t>(itemIndex_)]; }

void TComboBox::Choose(int index) {
  int before = itemIndex_;
  SetItemIndex(index);
  // Compares the stored index, not the argument, since SetItemIndex may clamp it: choosing 9 with
  // the last of three items selected stays at 2 and raises nothing.
  if (itemIndex_ != before && OnChange) OnChange(this);
}

void TComboBox::PushState(TStdControlPeer& peer) {
  TStdControl::PushState(peer);
  std::vector<TStdItem> items;
  for (const String& s : items_) items.push_back({s});
  peer.SetItems(items);
  // Sent after the items, so that the index refers to the new list.
  peer.SetItemIndex(itemIndex_);
}

void TComboBox::StdNotify(TStdNotify what, int value, const String&) {
  if (what == TStdNotify::snIndexChosen) Choose(value);
}

void TComboBox::KeyDown(Word& key, TShiftState shift) {
  if ((key == VK_DOWN || key == VK_UP) && shift.Empty() && !items_.empty()) {
    // With nothing chosen (-1), Down gives 0 and Up gives -2, clamped to 0, so either key picks
    // the first item. At the ends the index stays and OnChange is not raised.
    Choose(std::clamp(itemIndex_ + (key == VK_DOWN ? 1 : -1), 0, static_cast<int>(items_.size()) - 1));
    key = 0;
    return;
  }
  TStdControl::KeyDown(key, shift);
}

// ---- TProgressBar ----

TProgressBar::TProgressBar(TComponent* owner) : TStdControl(owner, TStdKind::skProgressBar) { SetBounds(0, 0, 150, 17); }

void TProgressBar::SetRange(int min, int max) {
  // Keeps min_ <= max_, which std::clamp needs here and in SetPosition: SetRange(10, 5) becomes 10
  // to 10.
  max = std::max(max, min);
  if (min == min_ && max == max_) return;
  min_ = min;
  max_ = max;
  // A position of 80 becomes 50 when the range shrinks to 0 to 50.
  position_ = std::clamp(position_, min_, max_);
  StateChanged();
}

void TProgressBar::SetPosition(int position) {
  position = std::clamp(position, min_, max_);
  if (position == position_) return;
  position_ = position;
  if (auto* p = StdPeer()) p->SetRange(min_, max_, position_);
}

void TProgressBar::PushState(TStdControlPeer& peer) {
  TStdControl::PushState(peer);
  peer.SetRange(min_, max_, position_);
}

}  // namespace ox
