// The active platform: installed explicitly (the test kit's fake) or, on first use, the Qt one.
#include "orvex/platform/gui/Platform.h"

#include "orvex/platform/gui/qt/QtPlatform_p.h"

namespace ox {

namespace {
// Never destroyed: the platform owns toolkit state that must not be torn down in whatever order
// statics happen to die at exit.
std::unique_ptr<TPlatform>& Slot() {
  static auto* platform = new std::unique_ptr<TPlatform>;
  return *platform;
}
}  // namespace

TPlatform& Platform() {
  auto& slot = Slot();
  if (!slot) slot = qt::CreateQtPlatform();
  return *slot;
}

std::unique_ptr<TPlatform> SetPlatform(std::unique_ptr<TPlatform> platform) {
  auto previous = std::move(Slot());
  Slot() = std::move(platform);
  return previous;
}

bool PlatformInstalled() { return Slot() != nullptr; }

}  // namespace ox
