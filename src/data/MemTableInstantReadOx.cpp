// The instant reads of a memory table (MemTableInstantReadOxInt.h): the nesting and its errors.
#include "orvex/data/MemTableInstantReadOxInt.h"

#include "orvex/platform/core/Exception.h"

namespace ox {

void TMemTableInstantReadOx::Leave() {
  if (frames_.empty()) throw EDatabaseError("TCustomMemTableOx not in instant read mode.");
  frames_.pop_back();
}

void TMemTableInstantReadOx::Refuse(const char* what) const {
  if (!frames_.empty()) throw EDatabaseError(what);
}

void TMemTableInstantReadOx::ForEachBuffer(const std::function<void(TRecordBuffer*)>& f) const {
  for (const TFrame& frame : frames_) f(frame.Buffer.get());
}

}  // namespace ox
