// TAction and TActionList.
#include "orvex/platform/gui/ActionList.h"

#include <algorithm>

#include "orvex/platform/gui/Control.h"
#include "orvex/platform/gui/Timer.h"

namespace ox {

// Builds short cut names and runs actions on behalf of the controls showing them. A setter that
// changes something calls the listeners; a timer in the list calls Update on each action, where
// OnUpdate can adjust the enabled state. IsShortCut finds an action by key and goes through
// Execute, which refreshes that state before running the handler.
String ShortCutToText(Word key, TShiftState shift) {
  if (key == 0) return String();
  String name;
  if (key >= VK_F1 && key <= VK_F12) name = "F" + std::to_string(key - VK_F1 + 1);
  else if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) name = String(1, static_cast<char>(key));
  else {
    switch (key) {
      case VK_BACK: name = "Backspace"; break;
      case VK_TAB: name = "Tab"; break;
      case VK_RETURN: name = "Enter"; break;
      case VK_ESCAPE: name = "Esc"; break;
      case VK_SPACE: name = "Space"; break;
      case VK_PRIOR: name = "PgUp"; break;
      case VK_NEXT: name = "PgDown"; break;
      case VK_END: name = "End"; break;
      case VK_HOME: name = "Home"; break;
      case VK_LEFT: name = "Left"; break;
      case VK_UP: name = "Up"; break;
      case VK_RIGHT: name = "Right"; break;
      case VK_DOWN: name = "Down"; break;
      case VK_INSERT: name = "Ins"; break;
      case VK_DELETE: name = "Del"; break;
      default: return String();  // a key without a name cannot be typed as a short cut
    }
  }
  String prefix;
  if (shift.Contains(TShiftStateItem::ssCtrl)) prefix += "Ctrl+";
  if (shift.Contains(TShiftStateItem::ssShift)) prefix += "Shift+";
  if (shift.Contains(TShiftStateItem::ssAlt)) prefix += "Alt+";
  return prefix + name;
}

// ---- TAction ----

TAction::TAction(TComponent* owner) : TComponent(owner) {}
TAction::~TAction() = default;

void TAction::Changed() {
  auto copy = listeners_;  // a listener may remove itself
  // A listener removed during this round is still called once more, because the copy holds it.
  for (auto& [id, fn] : copy) fn(this);
}

int TAction::AddChangeListener(std::function<void(TAction*)> listener) {
  // Ids only count up, so a removed listener's id is not handed out again.
  listeners_.emplace_back(nextListener_, std::move(listener));
  return nextListener_++;
}

void TAction::RemoveChangeListener(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void TAction::SetCaption(const String& caption) {
  // Setting an equal value stops here, so a listener that writes the same caption back does not
  // start another round.
  if (caption == caption_) return;
  caption_ = caption;
  Changed();
}

void TAction::SetHint(const String& hint) {
  if (hint == hint_) return;
  hint_ = hint;
  Changed();
}

void TAction::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Changed();
}

void TAction::SetShortCut(Word key, TShiftState shift) {
  if (key == shortCutKey_ && shift == shortCutShift_) return;
  shortCutKey_ = key;
  shortCutShift_ = shift;
  Changed();
}

void TAction::Update() {
  if (OnUpdate) OnUpdate(this);
}

bool TAction::Execute() {
  // Must come before the test below: OnUpdate may have just changed enabled_.
  Update();
  if (!enabled_ || !OnExecute) return false;
  OnExecute(this);
  return true;
}

// ---- TActionList ----

TActionList::TActionList(TComponent* owner) : TComponent(owner) {}
TActionList::~TActionList() {
  // Withdraws the requests made in Add, so that an action outliving the list does not notify a
  // destroyed object.
  for (TAction* a : actions_) a->RemoveFreeNotification(this);
}

void TActionList::Add(TAction* action) {
  if (!action || std::find(actions_.begin(), actions_.end(), action) != actions_.end()) return;
  actions_.push_back(action);
  action->FreeNotification(this);
  // The timer is created with the first action added while the interval is positive, and the list
  // owns it.
  if (!timer_ && interval_ > 0) {
    timer_ = new TTimer(this);
    timer_->SetInterval(interval_);
    timer_->SetOnTimer([this](TObject*) { UpdateActions(); });
  }
}

void TActionList::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == TOperation::opRemove) std::erase(actions_, component);
  // Forgets the timer if it is freed first, so SetUpdateInterval does not use a dangling pointer.
  if (component == timer_ && operation == TOperation::opRemove) timer_ = nullptr;
}

void TActionList::SetUpdateInterval(int ms) {
  interval_ = std::max(0, ms);
  if (!timer_) return;
  timer_->SetInterval(interval_);
}

void TActionList::UpdateActions() {
  // Copy: an update may free an action.
  auto copy = actions_;
  // Pointers in the copy are looked up in the live list before use, since a freed action has left
  // it through Notification.
  for (TAction* a : copy)
    if (std::find(actions_.begin(), actions_.end(), a) != actions_.end()) a->Update();
}

bool TActionList::IsShortCut(Word key, TShiftState shift) {
  if (key == 0) return false;
  // Mouse button and double-click flags are dropped, so Ctrl+F5 still matches while a button is
  // held.
  shift -= TShiftState{TShiftStateItem::ssLeft, TShiftStateItem::ssRight, TShiftStateItem::ssMiddle,
                       TShiftStateItem::ssDouble};
  // The first match decides: if it is disabled the result is false and later actions with the same
  // keys are not tried. Returning at once also means the handler may change the list.
  for (TAction* a : actions_)
    if (a->ShortCutKey() == key && a->ShortCutShift() == shift) return a->Execute();
  return false;
}

}  // namespace ox
