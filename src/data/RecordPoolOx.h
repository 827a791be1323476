// TRecordPoolOx: the memory a records list takes its records from. Records of one size are cut
// from large blocks, so a million of them cost a few hundred allocations and no allocator
// header each; a freed record's slot goes to the free list of its size for the next record.
// Everything goes back at once when the last record is freed (or the pool dies).
#pragma once
#include <cstddef>
#include <memory>
#include <vector>

namespace ox {

class TRecordPoolOx {
 public:
  TRecordPoolOx() = default;
  TRecordPoolOx(const TRecordPoolOx&) = delete;
  TRecordPoolOx& operator=(const TRecordPoolOx&) = delete;

  // `size` a multiple of 8; the slot is aligned for any record member.
  void* Take(std::size_t size);
  void Give(void* slot, std::size_t size) noexcept;
  std::size_t Live() const { return live_; }

 private:
  struct FreeSlot {
    FreeSlot* Next;
  };
  struct FreeList {
    std::size_t Size;
    FreeSlot* Head;
  };

  void Release() noexcept;

  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  std::vector<FreeList> free_;  // one per record size, a handful at most
  std::byte* cursor_ = nullptr;
  std::byte* end_ = nullptr;
  std::size_t nextBlock_ = 0;
  std::size_t live_ = 0;
};

}  // namespace ox
