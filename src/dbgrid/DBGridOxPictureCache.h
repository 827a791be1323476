// Pictures decoded from the blobs of graphic columns, kept by content for the next paints: a
// page of picture cells repaints (and scrolls in new rows) without decoding again. Bytes that
// are no picture are remembered too, as nothing to draw.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "orvex/platform/core/Types.h"

namespace ox {

class TBitmap;

class TDBGridPictureCacheOx {
 public:
  static constexpr std::size_t kEntries = 32;
  // Blobs larger than this are decoded for each paint instead of kept.
  static constexpr std::size_t kMaxKeptBytes = std::size_t(8) << 20;

  TDBGridPictureCacheOx();
  ~TDBGridPictureCacheOx();
  TDBGridPictureCacheOx(const TDBGridPictureCacheOx&) = delete;
  TDBGridPictureCacheOx& operator=(const TDBGridPictureCacheOx&) = delete;

  // The picture the bytes hold; nullptr when they hold none. Valid until the next call.
  const TBitmap* Find(const TBytes& bytes);
  void Clear();
  // What the cache did, for tests and tuning; nothing reads it to decide.
  struct TStats {
    std::int64_t Decodes = 0;  // pictures decoded from bytes so far
  };
  TStats Stats() const { return {decodes_}; }

 private:
  struct Entry {
    std::uint64_t hash = 0;
    TBytes bytes;
    std::unique_ptr<TBitmap> picture;  // nullptr: not a picture
    std::uint64_t used = 0;
  };
  std::vector<Entry> entries_;
  std::unique_ptr<TBitmap> uncached_;
  std::uint64_t clock_ = 0;
  std::int64_t decodes_ = 0;
};

}  // namespace ox
