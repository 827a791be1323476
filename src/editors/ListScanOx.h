// TListScanOx: reading every record of a list dataset (a drop-down's rows, a search by text)
// with the controls disabled, and the cursor put back where it was when the scan ends, thrown
// out of or not.
#pragma once
#include "orvex/platform/db/DataSet.h"

namespace ox {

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
