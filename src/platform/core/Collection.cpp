/*
 * Keeps an owned, ordered list of items in which the list and each item's back pointer change
 * together. Items enter through InsertItem and leave through RemoveItem, whether the collection or
 * the item starts the move, so deleting an item directly also unlinks it. Changes run through
 * Changed, which calls Update at once or, inside a BeginUpdate/EndUpdate pair, only marks the
 * batch as changed. The outermost EndUpdate then sends one Update for the whole collection.
 */
#include "orvex/platform/core/Collection.h"

#include <algorithm>

#include "orvex/platform/core/Exception.h"

namespace ox {

// ---- TCollectionItem ----

TCollectionItem::TCollectionItem(TCollection* collection) { SetCollection(collection); }

TCollectionItem::~TCollectionItem() {
  if (collection_) collection_->RemoveItem(this);
}

void TCollectionItem::SetCollection(TCollection* collection) {
  if (collection == collection_) return;
  if (collection_) collection_->RemoveItem(this);
  if (collection) collection->InsertItem(this, collection->Count());
}

int TCollectionItem::Index() const {
  if (!collection_) return -1;
  auto& v = collection_->items_;
  auto it = std::find(v.begin(), v.end(), this);
  return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

void TCollectionItem::SetIndex(int index) {
  if (!collection_) return;
  int cur = Index();
  auto& v = collection_->items_;
  // Out-of-range positions are clamped, not rejected. The index is the final position: moving A to
  // 2 in A B C D erases it, giving B C D, then inserts it, giving B C A D.
  index = std::clamp(index, 0, static_cast<int>(v.size()) - 1);
  if (cur == index) return;
  v.erase(v.begin() + cur);
  v.insert(v.begin() + index, this);
  Changed(true);
}

void TCollectionItem::Changed(bool allItems) {
  if (collection_) collection_->Changed(allItems ? nullptr : this);
}

// ---- TCollection ----

TCollection::TCollection(TCollectionItemFactory factory, TPersistent* owner)
    : factory_(std::move(factory)), owner_(owner) {}

TCollection::~TCollection() {
  ++updateCount_;  // no change notifications while dying
  while (!items_.empty()) {
    TCollectionItem* item = items_.back();
    items_.pop_back();
    // Unlinked first, so the item's destructor does not call RemoveItem on a collection that is
    // being destroyed.
    item->collection_ = nullptr;
    delete item;
  }
}

TCollectionItem* TCollection::Items(int index) const {
  if (index < 0 || index >= Count())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return items_[static_cast<size_t>(index)];
}

TCollectionItem* TCollection::Add() {
  if (!factory_) throw EInvalidOperation("Collection has no item class");
  // An item joins its collection from its base constructor; the change is announced once the
  // item is whole, so no listener meets an object still being built.
  BeginUpdate();
  TCollectionItem* item = nullptr;
  try {
    item = factory_(this);
    if (item->Collection() != this) item->SetCollection(this);
  } catch (...) {
    // If the item had already joined before the throw, its removal marked the batch, so listeners
    // may still get an Update here.
    EndUpdate();
    throw;
  }
  EndUpdate();
  return item;
}

// The outer batch merges the changes from Add and SetIndex into one notification. Insert(99) on
// three items puts the new one at index 3.
TCollectionItem* TCollection::Insert(int index) {
  BeginUpdate();
  TCollectionItem* item = nullptr;
  try {
    item = Add();
    item->SetIndex(index);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  return item;
}

void TCollection::Delete(int index) { delete Items(index); }

void TCollection::Clear() {
  if (items_.empty()) return;
  BeginUpdate();
  while (!items_.empty()) delete items_.back();
  EndUpdate();
}

TCollectionItem* TCollection::FindItemID(int id) const {
  for (auto* item : items_)
    if (item->id_ == id) return item;
  return nullptr;
}

void TCollection::Exchange(int a, int b) {
  // Called for their range checks only: a bad index throws before anything is swapped.
  Items(a);
  Items(b);
  std::swap(items_[static_cast<size_t>(a)], items_[static_cast<size_t>(b)]);
  Changed(nullptr);
}

void TCollection::BeginUpdate() { ++updateCount_; }

void TCollection::EndUpdate() {
  if (updateCount_ == 0) return;
  if (--updateCount_ == 0 && changedWhileUpdating_) {
    // Reset before Update, so a listener that starts a batch of its own does not inherit the old
    // mark.
    changedWhileUpdating_ = false;
    Update(nullptr);
  }
}

void TCollection::Assign(const TPersistent& source) {
  auto* src = dynamic_cast<const TCollection*>(&source);
  if (!src) {
    TPersistent::Assign(source);
    return;
  }
  if (src == this) return;
  BeginUpdate();
  try {
    while (Count() > src->Count()) delete items_.back();
    while (Count() < src->Count()) Add();
    for (int i = 0; i < Count(); ++i) items_[static_cast<size_t>(i)]->Assign(*src->items_[static_cast<size_t>(i)]);
    // Marked by hand, because an item's Assign need not report a change.
    changedWhileUpdating_ = true;
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TCollection::Update(TCollectionItem* item) {
  if (OnChange) OnChange(this, item);
}

void TCollection::InsertItem(TCollectionItem* item, int index) {
  items_.insert(items_.begin() + index, item);
  item->collection_ = this;
  // Each insertion takes a fresh ID, so an item moved to another collection gets a new one.
  item->id_ = nextId_++;
  Notify(item, true);
  Changed(nullptr);
}

void TCollection::RemoveItem(TCollectionItem* item) {
  auto it = std::find(items_.begin(), items_.end(), item);
  if (it == items_.end()) return;
  items_.erase(it);
  item->collection_ = nullptr;
  // Notify is not held back by a batch. When the removal comes from the item's destructor, its
  // derived part is already gone and only the TCollectionItem part may be used.
  Notify(item, false);
  Changed(nullptr);
}

void TCollection::Changed(TCollectionItem* item) {
  if (updateCount_ > 0) {
    changedWhileUpdating_ = true;
    return;
  }
  Update(item);
}

}  // namespace ox
