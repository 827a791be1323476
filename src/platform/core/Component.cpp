/*
 * Implements the component tree: an owner deletes its components, and names are unique among one
 * owner's components, ignoring ASCII case. Insertions and removals are announced through
 * Notification, and removals are also passed down the tree so that references can be dropped.
 * Components with different owners link themselves through FreeNotification, which the destructor
 * resolves on both sides. A registry of factories keyed by class name lets GetStreamChild create
 * children while a component is being loaded.
 */
#include "orvex/platform/core/Component.h"

#include <algorithm>
#include <map>

#include "orvex/platform/core/Exception.h"

namespace ox {

namespace {

// Folds only a to z, so "button1" equals "BUTTON1" while bytes outside ASCII must match exactly,
// whatever the locale.
bool AsciiSameText(const String& a, const String& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x -= 32;
    if (y >= 'a' && y <= 'z') y -= 32;
    if (x != y) return false;
  }
  return true;
}

String AsciiUpper(String s) {
  for (auto& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

// Built on first use, so classes can be registered from static initializers in other source files.
std::map<String, TComponentFactory>& Registry() {
  static std::map<String, TComponentFactory> registry;
  return registry;
}

}  // namespace

// ---- TPersistent ----

void TPersistent::Assign(const TPersistent& source) { source.AssignTo(*this); }

// The last stop of Assign: a class that does not know the source's type lets the source try
// AssignTo, and a source that does not know the destination ends here.
void TPersistent::AssignTo(TPersistent& dest) const {
  throw EConvertError(String("Cannot assign a ") + ClassName() + " to a " + dest.ClassName());
}

// ---- TComponent ----

TComponent::TComponent(TComponent* owner) {
  if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  state_.Include(TComponentStateItem::csDestroying);
  // Tell everyone holding a reference, then drop the links both ways.
  while (!freeNotifies_.empty()) {
    // The link back is erased before the call, so neither side keeps a pointer to this object once
    // its destructor has finished.
    TComponent* c = freeNotifies_.back();
    freeNotifies_.pop_back();
    auto& back = c->freeNotifies_;
    back.erase(std::remove(back.begin(), back.end(), this), back.end());
    c->Notification(this, TOperation::opRemove);
  }
  DestroyComponents();
  if (owner_) owner_->RemoveComponent(this);
}

void TComponent::DestroyComponents() {
  while (!components_.empty()) {
    TComponent* c = components_.back();
    // Unlinked before the delete, so the child's destructor finds no owner and does not call
    // RemoveComponent on this one. The loop rereads the list each time, as a child's destructor
    // may remove others.
    Remove(c);
    delete c;
  }
}

// "Edit1" and "_x" pass; "1Edit", "a b" and an empty string do not.
bool IsValidIdent(const String& name) {
  if (name.empty()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char ch = name[i];
    bool alpha = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '_';
    bool digit = ch >= '0' && ch <= '9';
    if (!(alpha || (i > 0 && digit))) return false;
  }
  return true;
}

void TComponent::SetName(const String& name) {
  if (name == name_) return;
  if (!name.empty() && !IsValidIdent(name))
    throw EComponentError("'" + name + "' is not a valid component name");
  if (!name.empty() && owner_) {
    TComponent* other = owner_->FindComponent(name);
    // Finding itself is allowed, so a rename that only changes case, such as edit1 to Edit1, goes
    // through. Empty names skip the check, so several components may stay unnamed.
    if (other && other != this) throw EComponentError("A component named " + name + " already exists");
  }
  name_ = name;
}

TComponent* TComponent::Components(int index) const {
  if (index < 0 || index >= ComponentCount())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return components_[static_cast<size_t>(index)];
}

int TComponent::ComponentIndex() const {
  if (!owner_) return -1;
  auto& v = owner_->components_;
  auto it = std::find(v.begin(), v.end(), this);
  return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

TComponent* TComponent::FindComponent(const String& name) const {
  if (name.empty()) return nullptr;
  for (TComponent* c : components_)
    if (AsciiSameText(c->name_, name)) return c;
  return nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
  if (!component || component->owner_ == this) return;
  // Checked before the old owner is touched: on a name clash the component stays where it was.
  if (!component->name_.empty() && FindComponent(component->name_))
    throw EComponentError("A component named " + component->name_ + " already exists");
  if (component->owner_) component->owner_->RemoveComponent(component);
  Insert(component);
  Notification(component, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  if (!component || component->owner_ != this) return;
  // Announced while the component is still linked, so handlers can still see its owner and index.
  Notification(component, TOperation::opRemove);
  Remove(component);
}

void TComponent::Insert(TComponent* c) {
  components_.push_back(c);
  c->owner_ = this;
}

void TComponent::Remove(TComponent* c) {
  auto it = std::find(components_.begin(), components_.end(), c);
  if (it != components_.end()) components_.erase(it);
  c->owner_ = nullptr;
}

// Links are kept on both sides, so whichever component dies first notifies the other; a repeated
// call adds nothing.
void TComponent::FreeNotification(TComponent* component) {
  if (!component || component == this) return;
  if (std::find(freeNotifies_.begin(), freeNotifies_.end(), component) == freeNotifies_.end()) {
    freeNotifies_.push_back(component);
    component->freeNotifies_.push_back(this);
  }
}

void TComponent::RemoveFreeNotification(TComponent* component) {
  if (!component) return;
  freeNotifies_.erase(std::remove(freeNotifies_.begin(), freeNotifies_.end(), component), freeNotifies_.end());
  auto& back = component->freeNotifies_;
  back.erase(std::remove(back.begin(), back.end(), this), back.end());
}

void TComponent::Notification(TComponent* component, TOperation operation) {
  // Pass removals down so owned components can drop references to a dying sibling.
  if (operation == TOperation::opRemove && component != this)
    for (TComponent* c : components_)
      if (c != component) c->Notification(component, operation);
}

void TComponent::SetDesigning(bool on) { SetComponentState(TComponentStateItem::csDesigning, on); }

void TComponent::SetComponentState(TComponentStateItem item, bool on) {
  if (on)
    state_.Include(item);
  else
    state_.Exclude(item);
}

TComponent* TComponent::GetStreamChild(const String& name, const String& className) {
  // An existing child is returned by name alone, without comparing its class. An empty name never
  // matches, so it leads to a new child each time.
  if (TComponent* existing = FindComponent(name)) return existing;
  const TComponentFactory* factory = FindComponentClass(className);
  if (!factory) return nullptr;
  TComponent* c = (*factory)(this);
  // A factory may or may not pass the owner on to the constructor; both cases end up owned here.
  // The name comes after that, so SetName can check it against the siblings.
  if (c->Owner() != this) InsertComponent(c);
  c->SetName(name);
  return c;
}

void TComponent::BeginLoading() {
  state_.Include(TComponentStateItem::csLoading);
  state_.Include(TComponentStateItem::csReading);
}

// Both flags are cleared before Loaded, which therefore runs in the normal state. They do not
// count, so one EndLoading ends any number of BeginLoading calls.
void TComponent::EndLoading() {
  state_.Exclude(TComponentStateItem::csReading);
  state_.Exclude(TComponentStateItem::csLoading);
  Loaded();
}

// ---- class registry ----

void RegisterComponentClass(const String& className, TComponentFactory factory) {
  // Registering the same name again, in any ASCII case, replaces the earlier factory.
  Registry()[AsciiUpper(className)] = std::move(factory);
}

const TComponentFactory* FindComponentClass(const String& className) {
  auto& r = Registry();
  auto it = r.find(AsciiUpper(className));
  // std::map nodes do not move, so the pointer stays valid when more classes are registered; null
  // means the class is unknown.
  return it == r.end() ? nullptr : &it->second;
}

}  // namespace ox
