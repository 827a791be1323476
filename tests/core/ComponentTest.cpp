// Ownership, naming and free notification of components; collections and their batching.
#include "orvex/platform/core/Collection.h"
#include "orvex/platform/core/Component.h"

#include <gtest/gtest.h>

#include <vector>

#include "orvex/platform/core/Exception.h"

namespace ox {
namespace {

// Records destruction order and clears a reference to a peer when that peer dies.
class TProbe : public TComponent {
 public:
  OX_CLASS_NAME(TProbe)
  TProbe(TComponent* owner, std::vector<String>* log = nullptr) : TComponent(owner), log_(log) {}
  // Name() is read in the destructor body, before the TComponent destructor runs, so a probe logs
  // itself ahead of the children it owns.
  ~TProbe() override {
    if (log_) log_->push_back(Name());
  }
  // Drops the registration with the old peer before making one with the new, so a replaced peer no
  // longer notifies this probe. Passing null just clears the link.
  void SetPeer(TComponent* peer) {
    if (peer_) peer_->RemoveFreeNotification(this);
    peer_ = peer;
    if (peer_) peer_->FreeNotification(this);
  }
  TComponent* Peer() const { return peer_; }

 protected:
  // The base class sees the event first, then peer_ is cleared if the component being removed is
  // the peer. Removal of any other component leaves the reference alone.
  void Notification(TComponent* c, TOperation op) override {
    TComponent::Notification(c, op);
    if (op == TOperation::opRemove && c == peer_) peer_ = nullptr;
  }

 private:
  // Not owned. Null turns logging off; otherwise the vector must outlive the probe, because the
  // destructor writes to it.
  std::vector<String>* log_;
  TComponent* peer_ = nullptr;
};

TEST(Component, OwnerDestroysOwnedComponentsLastFirst) {
  std::vector<String> log;
  auto* root = new TProbe(nullptr, &log);
  root->SetName("Root");
  auto* a = new TProbe(root, &log);
  a->SetName("A");
  auto* b = new TProbe(root, &log);
  b->SetName("B");
  auto* a1 = new TProbe(a, &log);
  a1->SetName("A1");
  EXPECT_EQ(root->ComponentCount(), 2);
  EXPECT_EQ(root->FindComponent("b"), b);  // names compare without case
  EXPECT_EQ(b->ComponentIndex(), 1);
  delete root;
  // Root logs first, then its base destructor deletes B (index 1) before A (index 0). A logs in
  // turn before its own base deletes A1, which is why A1 comes last.
  EXPECT_EQ(log, (std::vector<String>{"Root", "B", "A", "A1"}));
}

TEST(Component, DeletingAnOwnedComponentLeavesItsOwner) {
  TComponent root;
  auto* a = new TComponent(&root);
  a->SetName("A");
  // The child is deleted while its owner is still alive, so it has to take itself off the owner's
  // list. A stale entry would be deleted again when root leaves scope.
  delete a;
  EXPECT_EQ(root.ComponentCount(), 0);
  EXPECT_EQ(root.FindComponent("A"), nullptr);
}

TEST(Component, NamesAreIdentifiersUniqueAmongSiblings) {
  TComponent root;
  auto* a = new TComponent(&root);
  a->SetName("Grid1");
  auto* b = new TComponent(&root);
  EXPECT_THROW(b->SetName("GRID1"), EComponentError);
  EXPECT_EQ(b->Name(), "");
  // The rejected names have a leading digit, a space, a hyphen and a non-ASCII letter. Each
  // attempt throws, and b must stay usable for the valid name that follows.
  for (const char* bad : {"1abc", "a b", "a-b", "ä"}) EXPECT_THROW(b->SetName(bad), EComponentError) << bad;
  b->SetName("Grid2");
  a->SetName("grid1");  // renaming to another case of itself is allowed
  EXPECT_EQ(a->Name(), "grid1");
}

TEST(Component, FreeNotificationClearsReferencesBothWays) {
  TComponent form;
  auto* source = new TProbe(&form);
  // With no owner, grid has to be deleted by hand at the end, while source dies under its owner's
  // eyes and must reach both form and grid.
  auto* grid = new TProbe(nullptr);
  grid->SetPeer(source);
  delete source;
  EXPECT_EQ(grid->Peer(), nullptr);

  // The holder dying first must unregister, so the peer's later death touches nothing freed.
  auto* peer = new TProbe(nullptr);
  auto* holder = new TProbe(nullptr);
  holder->SetPeer(peer);
  // TProbe's destructor does not unregister, so the base destructor has to do it. Otherwise
  // deleting peer would call Notification on freed memory.
  delete holder;
  delete peer;
  delete grid;
}

TEST(Component, WeakReferenceReadsNullAfterDestruction) {
  auto* c = new TComponent(nullptr);
  TWeakRef ref(c);
  EXPECT_EQ(ref.Get(), c);
  delete c;
  EXPECT_TRUE(ref.IsNull());
}

TEST(Component, AssignBetweenUnrelatedClassesRaises) {
  TComponent a, b;
  try {
    a.Assign(b);
    // FAIL() returns from the test, so a missing exception is reported here and the message check
    // is skipped.
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "Cannot assign a TComponent to a TComponent");
  }
}

class TNumberItem : public TCollectionItem {
 public:
  OX_CLASS_NAME(TNumberItem)
  using TCollectionItem::TCollectionItem;
  int Value() const { return value_; }
  // Setting the current value again is no change and announces nothing. A new item starts at 0, so
  // SetValue(0) on it stays silent.
  void SetValue(int v) {
    if (v == value_) return;
    value_ = v;
    Changed();
  }
  // Copies through SetValue so that a real difference is announced. Sources of another class go to
  // the base, which decides how to refuse them.
  void Assign(const TPersistent& s) override {
    if (auto* n = dynamic_cast<const TNumberItem*>(&s))
      SetValue(n->Value());
    else
      TCollectionItem::Assign(s);
  }

 private:
  int value_ = 0;
};

TCollection MakeNumbers() {
  // The factory passes the collection to the item's constructor, which is where the item joins it.
  // The collection is returned as a temporary and built directly in the caller's variable, so its
  // address stays the same.
  return TCollection([](TCollection* c) { return new TNumberItem(c); });
}

TEST(Collection, ItemsKeepOrderIdsAndOneNotificationPerBatch) {
  auto numbers = MakeNumbers();
  int changes = 0;
  numbers.OnChange = [&](TCollection*, TCollectionItem*) { ++changes; };
  numbers.BeginUpdate();
  for (int i = 0; i < 5; ++i) static_cast<TNumberItem*>(numbers.Add())->SetValue(i * 10);
  numbers.BeginUpdate();
  // Items hold ids 0 to 4 and values 0 to 40. Removing index 1 leaves ids 0, 2, 3, 4: ids are not
  // renumbered, so id 3 is now found at index 2.
  numbers.Delete(1);
  // This closes the inner batch alone; the outer one is still open, so the count must stay at
  // zero.
  numbers.EndUpdate();
  EXPECT_EQ(changes, 0);
  numbers.EndUpdate();
  EXPECT_EQ(changes, 1);
  ASSERT_EQ(numbers.Count(), 4);
  EXPECT_EQ(numbers.Items(0)->ID(), 0);
  EXPECT_EQ(numbers.Items(1)->ID(), 2);
  EXPECT_EQ(numbers.FindItemID(3), numbers.Items(2));
  // Index 3 holds id 4 with value 40, and moving it to the front shifts the others back by one.
  numbers.Items(3)->SetIndex(0);
  EXPECT_EQ(static_cast<TNumberItem*>(numbers.Items(0))->Value(), 40);
  EXPECT_THROW(numbers.Items(4), EListError);
  // Deleting an item directly must also take it out of its collection, giving 3 from 4.
  delete numbers.Items(0);
  EXPECT_EQ(numbers.Count(), 3);
}

TEST(Collection, AssignCopiesItemsAndResizes) {
  auto a = MakeNumbers(), b = MakeNumbers();
  for (int v : {1, 2, 3}) static_cast<TNumberItem*>(a.Add())->SetValue(v);
  for (int v : {9, 9, 9, 9, 9}) static_cast<TNumberItem*>(b.Add())->SetValue(v);
  int changes = 0;
  // Hooked up after both collections are filled, so the count covers Assign alone. Dropping two
  // items and changing three values must still arrive as one notification.
  b.OnChange = [&](TCollection*, TCollectionItem*) { ++changes; };
  b.Assign(a);
  ASSERT_EQ(b.Count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(static_cast<TNumberItem*>(b.Items(i))->Value(), i + 1);
  EXPECT_EQ(changes, 1);
}

// An item joins its collection from its base constructor; listeners hear of it only once the
// derived object is whole.
TEST(Collection, AddAnnouncesTheItemOnceItIsWhole) {
  struct Base : TCollectionItem {
    using TCollectionItem::TCollectionItem;
  };
  struct Derived : Base {
    explicit Derived(TCollection* c) : Base(c) {}
    // Set after the Base constructor returns. A listener called during that constructor would find
    // no Derived yet, and the cast below would record -1.
    int Extra = 7;
  };
  TCollection c([](TCollection* owner) -> TCollectionItem* { return new Derived(owner); });
  std::vector<int> seen;
  c.OnChange = [&](TCollection* sender, TCollectionItem*) {
    for (int i = 0; i < sender->Count(); ++i) {
      auto* d = dynamic_cast<Derived*>(sender->Items(i));
      seen.push_back(d ? d->Extra : -1);
    }
  };
  c.Add();
  c.Add();
  // The first Add shows one item and the second shows two, which makes three readings of 7.
  EXPECT_EQ(seen, (std::vector<int>{7, 7, 7}));
}

}  // namespace
}  // namespace ox
