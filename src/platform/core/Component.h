// TPersistent and TComponent: assignment, ownership, naming, free notification, and the hooks
// through which component streaming (ComponentStream.h) reads and writes published properties.
#pragma once
#include <functional>
#include <vector>

#include "orvex/platform/core/Object.h"
#include "orvex/platform/core/Set.h"

namespace ox {

class TReader;
class TWriter;
class TComponent;

class TPersistent : public TObject {
 public:
  OX_CLASS_NAME(TPersistent)

  // Copies the source's state. The default asks the source to AssignTo this object and
  // raises EConvertError "Cannot assign a X to a Y" when neither side knows the other.
  virtual void Assign(const TPersistent& source);

  // Streaming hooks. WriteProperties writes the published properties that differ from their
  // defaults. ReadProperty reads the value of one property from the reader and returns false
  // when the class has no property of that name (the reader then reports it as unknown).
  virtual void WriteProperties(TWriter& writer) const {}
  virtual bool ReadProperty(const String& name, TReader& reader) { return false; }

 protected:
  virtual void AssignTo(TPersistent& dest) const;
};

enum class TOperation { opInsert, opRemove };
enum class TComponentStateItem { csLoading, csReading, csWriting, csDestroying, csDesigning, csUpdating };
using TComponentState = TSet<TComponentStateItem>;

// A component is created with `new TFoo(owner)` and then belongs to its owner, which destroys it
// (last created first). Deleting a component directly also removes it from its owner.
class TComponent : public TPersistent {
 public:
  OX_CLASS_NAME(TComponent)
  explicit TComponent(TComponent* owner = nullptr);
  ~TComponent() override;

  TComponent* Owner() const { return owner_; }
  const String& Name() const { return name_; }
  // Raises EComponentError for a name that is not an identifier or that a sibling already has.
  void SetName(const String& name);
  std::intptr_t Tag() const { return tag_; }
  void SetTag(std::intptr_t tag) { tag_ = tag; }

  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const;
  int ComponentIndex() const;
  // Finds an owned component by name, compared without case; nullptr when none.
  TComponent* FindComponent(const String& name) const;
  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);
  void DestroyComponents();

  // Free notification: `component` gets Notification(this, opRemove) when this one dies.
  void FreeNotification(TComponent* component);
  void RemoveFreeNotification(TComponent* component);

  const TComponentState& ComponentState() const { return state_; }
  void SetDesigning(bool on);

  // Streaming: the children written inside this component's object block (default: none), and
  // the child a reader fills for an object block (default: the owned component of that name,
  // else a new instance of a registered class owned by this one).
  virtual void GetChildren(const std::function<void(TComponent*)>& proc) const {}
  virtual TComponent* GetStreamChild(const String& name, const String& className);
  void BeginLoading();
  void EndLoading();  // calls Loaded() after clearing csLoading
  virtual void Loaded() {}

  virtual void BeginUpdate() { state_.Include(TComponentStateItem::csUpdating); }
  virtual void EndUpdate() { state_.Exclude(TComponentStateItem::csUpdating); }

 protected:
  // Called on this component when `component` is inserted into or removed from the ownership
  // tree or, after FreeNotification, destroyed. Overrides clear references they hold.
  virtual void Notification(TComponent* component, TOperation operation);
  void SetComponentState(TComponentStateItem item, bool on);

 private:
  void Insert(TComponent* c);
  void Remove(TComponent* c);

  TComponent* owner_ = nullptr;
  String name_;
  std::intptr_t tag_ = 0;
  std::vector<TComponent*> components_;
  std::vector<TComponent*> freeNotifies_;
  TComponentState state_;
};

// Class registry for streaming: maps a class name to a factory that creates an owned instance.
using TComponentFactory = std::function<TComponent*(TComponent* owner)>;
void RegisterComponentClass(const String& className, TComponentFactory factory);
// nullptr when the class is not registered.
const TComponentFactory* FindComponentClass(const String& className);

template <typename T>
void RegisterComponentClass() {
  T probe(nullptr);
  RegisterComponentClass(probe.ClassName(), [](TComponent* owner) -> TComponent* { return new T(owner); });
}

// True for a name made of letters, digits and "_" that does not start with a digit.
bool IsValidIdent(const String& name);

}  // namespace ox
