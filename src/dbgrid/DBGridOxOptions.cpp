#include "orvex/dbgrid/DBGridOxOptions.h"

namespace ox {

TGridEmptyDataInfoOx::TGridEmptyDataInfoOx() {
  font_.OnChange = [this](TObject*) {
    // A font set by the application stops following the grid's.
    if (!syncing_) parentFont_ = false;
    if (OnChange) OnChange(this);
  };
}

void TGridEmptyDataInfoOx::ParentFontChanged(const TFont& gridFont) {
  if (!parentFont_ || font_.Equals(gridFont)) return;
  syncing_ = true;
  try {
    font_.Assign(gridFont);
  } catch (...) {
    syncing_ = false;
    throw;
  }
  syncing_ = false;
}

}  // namespace ox
