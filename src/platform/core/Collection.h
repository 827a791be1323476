// TCollection and TCollectionItem: owned, ordered lists of persistent items (columns, footers,
// dynamic variables). Items are streamed inside angle brackets as property lists.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "orvex/platform/core/Component.h"

namespace ox {

class TCollection;

class TCollectionItem : public TPersistent {
 public:
  OX_CLASS_NAME(TCollectionItem)
  // Adds the item to `collection` (when given); the collection owns it from then on.
  explicit TCollectionItem(TCollection* collection = nullptr);
  ~TCollectionItem() override;

  TCollection* Collection() const { return collection_; }
  // Moves the item to another collection (nullptr detaches; the caller then owns it).
  void SetCollection(TCollection* collection);
  int Index() const;
  void SetIndex(int index);
  int ID() const { return id_; }
  virtual String DisplayName() const { return ClassName(); }

 protected:
  // Tells the collection that this item's state changed (one notification a batch).
  void Changed(bool allItems = false);

 private:
  friend class TCollection;
  TCollection* collection_ = nullptr;
  int id_ = 0;
};

using TCollectionItemFactory = std::function<TCollectionItem*(TCollection*)>;

class TCollection : public TPersistent {
 public:
  OX_CLASS_NAME(TCollection)
  // `factory` makes a new item of the collection's item class and adds it to the collection.
  explicit TCollection(TCollectionItemFactory factory, TPersistent* owner = nullptr);
  ~TCollection() override;

  TPersistent* Owner() const { return owner_; }
  int Count() const { return static_cast<int>(items_.size()); }
  TCollectionItem* Items(int index) const;  // EListError "List index out of bounds (%d)"
  TCollectionItem* Add();
  TCollectionItem* Insert(int index);
  void Delete(int index);
  void Clear();
  TCollectionItem* FindItemID(int id) const;
  void Exchange(int a, int b);

  // Nestable batching: one Update(nullptr) when the outermost EndUpdate runs and something
  // changed meanwhile.
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return updateCount_; }

  // Assign copies the item list: as many items as the source, each assigned from its peer.
  void Assign(const TPersistent& source) override;

  // Called with the changed item, or nullptr when the whole collection changed.
  std::function<void(TCollection* sender, TCollectionItem* item)> OnChange;

 protected:
  virtual void Update(TCollectionItem* item);
  virtual void Notify(TCollectionItem* item, bool added) {}

 private:
  friend class TCollectionItem;
  void InsertItem(TCollectionItem* item, int index);
  void RemoveItem(TCollectionItem* item);
  void Changed(TCollectionItem* item);

  TCollectionItemFactory factory_;
  TPersistent* owner_ = nullptr;
  std::vector<TCollectionItem*> items_;  // owned
  int nextId_ = 0;
  int updateCount_ = 0;
  bool changedWhileUpdating_ = false;
};

}  // namespace ox
