// Helpers for the lists drop-downs read: TListScanOx reads every record of a list dataset (a
// drop-down's rows, a search by text) with the controls disabled and puts the cursor back where
// it was when the scan ends, thrown out of or not; SameListKey compares keys of one or several
// fields.
#pragma once
#include "orvex/platform/core/Variant.h"
#include "orvex/platform/db/DataSet.h"

namespace ox {

// Null only equals null; arrays (keys over several fields) compare item by item.
inline bool SameListKey(const TVariant& a, const TVariant& b) {
  if (a.IsNull() || b.IsNull()) return a.IsNull() && b.IsNull();
  if (a.IsArray() != b.IsArray()) return false;
  if (!a.IsArray()) return VarSameValue(a, b);
  if (a.ArrayCount() != b.ArrayCount()) return false;
  for (std::size_t i = 0; i < a.ArrayItems().size(); ++i)
    if (!SameListKey(a.ArrayItems()[i], b.ArrayItems()[i])) return false;
  return true;
}

class TListScanOx {
 public:
  explicit TListScanOx(TDataSet& ds) : ds_(ds), mark_(ds.BookmarkAvailable() ? ds.GetBookmark() : TBookmark()) {
    ds_.DisableControls();
  }
  ~TListScanOx() {
    try {
      if (!mark_.IsEmpty() && ds_.BookmarkValid(mark_)) ds_.GotoBookmark(mark_);
    } catch (...) {
      // The records were read; where the cursor stands is not worth an error here.
    }
    ds_.EnableControls();
  }
  TListScanOx(const TListScanOx&) = delete;
  TListScanOx& operator=(const TListScanOx&) = delete;

 private:
  TDataSet& ds_;
  TBookmark mark_;
};

}  // namespace ox
