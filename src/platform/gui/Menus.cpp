// TMenuItem trees and TPopupMenu.
#include "orvex/platform/gui/Menus.h"

#include <algorithm>

#include "orvex/platform/core/Exception.h"
#include "orvex/platform/gui/Platform.h"

namespace ox {

// Builds menu trees in which a parent holds plain pointers to its sub-items and deletes them,
// while each sub-item points back to its parent. An edit that changes something climbs from the
// edited item to the nearest one with a tree handler and calls that handler alone. The main menu
// sets such a handler on its root and passes the call on to its listeners. The pop-up menu sets
// none; it raises OnPopup and then hands itself to the platform.
TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

TMenuItem::~TMenuItem() {
  onTreeChange_ = nullptr;  // a tree being torn down tells nobody of each item
  Clear();
  // Unlinks the item from its parent, so deleting an item directly leaves no dangling pointer in
  // the parent's list.
  if (parent_) parent_->Remove(this);
}

void TMenuItem::Changed() {
  for (TMenuItem* p = this; p; p = p->parent_)
    if (p->onTreeChange_) {
      // The copy keeps the running function alive even if it replaces the handler on this item.
      auto handler = p->onTreeChange_;
      handler();
      return;
    }
}

void TMenuItem::SetCaption(const String& c) {
  if (c == caption_) return;
  caption_ = c;
  Changed();
}
void TMenuItem::SetChecked(bool v) {
  if (v == checked_) return;
  checked_ = v;
  Changed();
}
void TMenuItem::SetEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  Changed();
}
void TMenuItem::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  Changed();
}
void TMenuItem::SetRadioItem(bool v) {
  if (v == radio_) return;
  radio_ = v;
  Changed();
}

TMenuItem* TMenuItem::Items(int index) const {
  if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return items_[static_cast<size_t>(index)];
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int index, TMenuItem* item) {
  if (!item) return;
  // Starts at this item, so the item itself and its ancestors are all refused. A cycle would make
  // the parent walk in Changed endless.
  for (TMenuItem* p = this; p; p = p->parent_)
    if (p == item) throw EInvalidOperation("A menu item cannot contain itself");
  if (item->parent_) item->parent_->Remove(item);
  // Clamped only after the removal above, which may have shortened this same list. Moving the
  // first of three items to index 3 leaves Count at 2, so it goes in at 2, the end.
  index = std::clamp(index, 0, Count());
  items_.insert(items_.begin() + index, item);
  item->parent_ = this;
  Changed();
}

void TMenuItem::Remove(TMenuItem* item) {
  auto it = std::find(items_.begin(), items_.end(), item);
  if (it == items_.end()) return;
  items_.erase(it);
  item->parent_ = nullptr;
  Changed();
}

void TMenuItem::Delete(int index) { delete Items(index); }

// The loop ends because each item's destructor calls Remove on this parent, which shrinks items_.
void TMenuItem::Clear() {
  while (!items_.empty()) delete items_.back();
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
  auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TMenuItem::Click() {
  if (enabled_ && OnClick) OnClick(this);
}

TMenuItem* NewItem(const String& caption, std::function<void(TObject*)> onClick, bool checked, bool enabled) {
  // The item has no owner and no parent yet, so the caller must add it to a menu or delete it.
  auto* item = new TMenuItem(nullptr);
  item->SetCaption(caption);
  item->OnClick = std::move(onClick);
  item->SetChecked(checked);
  item->SetEnabled(enabled);
  return item;
}

TMenuItem* NewLine() { return NewItem("-"); }

String StripAccelerator(const String& caption) {
  String out;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      // "Save && E&xit" gives "Save & Exit": the pair yields one "&" and skips its second half,
      // while a single "&", even at the end, is dropped.
      if (i + 1 < caption.size() && caption[i + 1] == '&') out += '&', ++i;
      continue;
    }
    out += caption[i];
  }
  return out;
}

TMainMenu::TMainMenu(TComponent* owner) : TComponent(owner), items_(std::make_unique<TMenuItem>(nullptr)) {
  items_->SetTreeChangeHandler([this] {
    // Iterates over a copy, because a listener may add or remove listeners while it runs.
    auto copy = listeners_;
    for (auto& [id, fn] : copy) fn();
  });
}

TMainMenu::~TMainMenu() { listeners_.clear(); }

int TMainMenu::AddChangeListener(std::function<void()> listener) {
  listeners_.emplace_back(nextListener_, std::move(listener));
  // Ids count up and are not reused, so removing an id twice cannot hit a later listener.
  return nextListener_++;
}

void TMainMenu::RemoveChangeListener(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

TPopupMenu::TPopupMenu(TComponent* owner) : TComponent(owner), items_(std::make_unique<TMenuItem>(nullptr)) {}
TPopupMenu::~TPopupMenu() = default;

void TPopupMenu::Popup(int screenX, int screenY) {
  if (OnPopup) OnPopup(this);
  Platform().ShowPopupMenu(*this, {screenX, screenY});
}

}  // namespace ox
