// Record slots cut from blocks; see RecordPoolOx.h.
#include "orvex/data/RecordPoolOx.h"

#include <algorithm>

namespace ox {

namespace {

// Blocks grow from 4 KB to 1 MB, so a small table stays small and a big one takes few blocks.
constexpr std::size_t kFirstBlock = 4096;
constexpr std::size_t kLargestBlock = 1 << 20;

}  // namespace

void* TRecordPoolOx::Take(std::size_t size) {
  for (FreeList& list : free_) {
    if (list.Size == size && list.Head) {
      FreeSlot* slot = list.Head;
      list.Head = slot->Next;
      ++live_;
      return slot;
    }
  }
  if (static_cast<std::size_t>(end_ - cursor_) < size) {
    nextBlock_ = std::clamp(nextBlock_ * 2, kFirstBlock, kLargestBlock);
    const std::size_t bytes = std::max(nextBlock_, size);
    // Left uninitialised: every slot is constructed before use.
    blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(bytes));
    cursor_ = blocks_.back().get();
    end_ = cursor_ + bytes;
  }
  void* slot = cursor_;
  cursor_ += size;
  ++live_;
  return slot;
}

void TRecordPoolOx::Give(void* slot, std::size_t size) noexcept {
  if (--live_ == 0) {
    Release();
    return;
  }
  auto* free = static_cast<FreeSlot*>(slot);
  for (FreeList& list : free_) {
    if (list.Size == size) {
      free->Next = list.Head;
      list.Head = free;
      return;
    }
  }
  free->Next = nullptr;
  try {
    free_.push_back(FreeList{size, free});
  } catch (...) {
    // Without room to remember it the slot stays unused until the pool lets go of everything.
  }
}

void TRecordPoolOx::Release() noexcept {
  blocks_.clear();
  free_.clear();
  cursor_ = end_ = nullptr;
  nextBlock_ = 0;
}

}  // namespace ox
