// The instant reads of a memory table: the nested reads of view rows that grids make while they
// paint, each with its own record buffer, so that reading a row never moves the cursor. Split
// off from MemTableOxSearch.cpp, which fills the buffers; this object only keeps the nesting.
// Not part of the API: the table owns one.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "orvex/platform/db/DataSet.h"

namespace ox {

class TMemTableInstantReadOx {
 public:
  bool Active() const { return !frames_.empty(); }
  // The innermost read's buffer and the row it was entered with (-1 for a record outside the
  // view); only while Active.
  TRecordBuffer* Buffer() const { return frames_.back().Buffer.get(); }
  int Row() const { return frames_.back().Row; }

  void Enter(std::unique_ptr<TRecordBuffer> buffer, int row) { frames_.push_back({std::move(buffer), row}); }
  // EDatabaseError when no read is in progress.
  void Leave();
  // Raises EDatabaseError `what` while a read is in progress (what a read must not overlap).
  void Refuse(const char* what) const;
  // When the table closes.
  void Clear() { frames_.clear(); }
  void ForEachBuffer(const std::function<void(TRecordBuffer*)>& f) const;

 private:
  struct TFrame {
    std::unique_ptr<TRecordBuffer> Buffer;
    int Row;
  };
  std::vector<TFrame> frames_;
};

}  // namespace ox
