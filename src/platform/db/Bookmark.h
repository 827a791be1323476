// TBookmark: an opaque, copyable place in a dataset. Only the dataset that made it can read it;
// everyone else copies, compares for identity and tests it for emptiness. The bytes are kept
// inline up to 16 (enough for a row id plus hints), so taking bookmarks while scrolling is cheap.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "orvex/platform/core/Types.h"

namespace ox {

class TBookmark {
 public:
  TBookmark() = default;
  TBookmark(const void* data, std::size_t size) { Assign(data, size); }

  // A bookmark that carries one 64-bit value, the common case of a row identity.
  static TBookmark FromInt64(std::int64_t value) { return TBookmark(&value, sizeof value); }
  // The value FromInt64 stored; 0 for a bookmark of any other size.
  std::int64_t AsInt64() const {
    std::int64_t v = 0;
    if (size_ == sizeof v) std::memcpy(&v, Data(), sizeof v);
    return v;
  }

  bool IsEmpty() const { return size_ == 0; }
  std::size_t Size() const { return size_; }
  const Byte* Data() const { return size_ <= kInline ? inline_.data() : heap_.data(); }
  TBytes Bytes() const { return TBytes(Data(), Data() + size_); }
  void Clear() {
    size_ = 0;
    heap_.clear();
  }

  // Identity of the bytes: the same place of the same dataset. Ordering is the dataset's
  // business (TDataSet::CompareBookmarks).
  friend bool operator==(const TBookmark& a, const TBookmark& b) {
    return a.size_ == b.size_ && (a.size_ == 0 || std::memcmp(a.Data(), b.Data(), a.size_) == 0);
  }
  friend bool operator!=(const TBookmark& a, const TBookmark& b) { return !(a == b); }

 private:
  static constexpr std::size_t kInline = 16;

  void Assign(const void* data, std::size_t size) {
    size_ = data ? size : 0;
    if (size_ <= kInline) {
      if (size_) std::memcpy(inline_.data(), data, size_);
    } else {
      const Byte* p = static_cast<const Byte*>(data);
      heap_.assign(p, p + size_);
    }
  }

  std::size_t size_ = 0;
  std::array<Byte, kInline> inline_{};
  TBytes heap_;
};

}  // namespace ox
