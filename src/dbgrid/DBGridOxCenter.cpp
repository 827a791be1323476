/*
 * Keeps the one centre in a function-local static made on first use; a reference from
 * DBGridOxCenter() dies with the old centre that SetDBGridOxCenter hands its caller.
 */
#include "orvex/dbgrid/DBGridOxCenter.h"

namespace ox {

namespace {
std::unique_ptr<TDBGridOxCenter>& Slot() {
  static std::unique_ptr<TDBGridOxCenter> center = std::make_unique<TDBGridOxCenter>();
  return center;
}
}  // namespace

TDBGridOxCenter& DBGridOxCenter() { return *Slot(); }

std::unique_ptr<TDBGridOxCenter> SetDBGridOxCenter(std::unique_ptr<TDBGridOxCenter> center) {
  std::unique_ptr<TDBGridOxCenter> old = std::move(Slot());
  Slot() = center ? std::move(center) : std::make_unique<TDBGridOxCenter>();
  return old;
}

}  // namespace ox
