/*
 * Ties each object's lifetime to a shared slot that its destructor sets to null.
 */
#include "orvex/platform/core/Object.h"

namespace ox {

TObject::~TObject() {
  if (slot_) *slot_ = nullptr;
}

std::shared_ptr<TObject*> TObject::WeakSlot() const {
  if (!slot_) slot_ = std::make_shared<TObject*>(const_cast<TObject*>(this));
  return slot_;
}

}  // namespace ox
