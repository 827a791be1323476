// TObject: the root of every class that variants, streaming and free notification can refer to.
// A TWeakRef never dangles: once the object is destroyed the reference reads as null.
#pragma once
#include <memory>

#include "orvex/platform/core/Types.h"

namespace ox {

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject();

  virtual const char* ClassName() const { return "TObject"; }

  // Shared slot that points at this object until it dies; made on first request.
  std::shared_ptr<TObject*> WeakSlot() const;

 private:
  mutable std::shared_ptr<TObject*> slot_;
};

// Non-owning, non-dangling reference to a TObject.
class TWeakRef {
 public:
  TWeakRef() = default;
  explicit TWeakRef(const TObject* obj) : slot_(obj ? obj->WeakSlot() : nullptr) {}
  TObject* Get() const { return slot_ ? *slot_ : nullptr; }
  bool IsNull() const { return Get() == nullptr; }
  friend bool operator==(const TWeakRef& a, const TWeakRef& b) { return a.Get() == b.Get(); }

 private:
  std::shared_ptr<TObject*> slot_;
};

// Class declaration helper: the streamed and shown class name.
#define OX_CLASS_NAME(Name) \
  const char* ClassName() const override { return #Name; }

}  // namespace ox
