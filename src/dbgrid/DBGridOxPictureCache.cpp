/*
 * Turns blob bytes into bitmaps and keeps the results by content. Find compares hash and bytes
 * with the kept entries and, on a miss, decodes into a new slot or, once kEntries are in use, over
 * the least recently used one. Blobs above kMaxKeptBytes skip the entries and occupy uncached_.
 */
#include "orvex/dbgrid/DBGridOxPictureCache.h"

#include <algorithm>

#include "orvex/platform/gui/Bitmap.h"

namespace ox {

namespace {
std::uint64_t Fnv1a(const TBytes& bytes) {
  std::uint64_t h = 14695981039346656037ull;
  for (Byte b : bytes) {
    h ^= b;
    h *= 1099511628211ull;
  }
  return h;
}
}  // namespace

TDBGridPictureCacheOx::TDBGridPictureCacheOx() = default;
TDBGridPictureCacheOx::~TDBGridPictureCacheOx() = default;

void TDBGridPictureCacheOx::Clear() {
  entries_.clear();
  uncached_.reset();
}

const TBitmap* TDBGridPictureCacheOx::Find(const TBytes& bytes) {
  if (bytes.empty()) return nullptr;
  auto decode = [this](const TBytes& b) -> std::unique_ptr<TBitmap> {
    ++decodes_;
    auto picture = std::make_unique<TBitmap>();
    if (!picture->LoadFromBytes(b.data(), b.size())) return nullptr;
    return picture;
  };
  if (bytes.size() > kMaxKeptBytes) {
    uncached_ = decode(bytes);
    return uncached_.get();
  }
  const std::uint64_t hash = Fnv1a(bytes);
  ++clock_;
  for (Entry& e : entries_) {
    // The hash is a quick first test; the byte comparison decides, so two blobs with equal hashes
    // can't swap pictures.
    if (e.hash == hash && e.bytes == bytes) {
      e.used = clock_;
      return e.picture.get();
    }
  }
  std::unique_ptr<TBitmap> picture = decode(bytes);
  Entry* slot = nullptr;
  if (entries_.size() < kEntries) {
    slot = &entries_.emplace_back();
  } else {
    slot = &*std::min_element(entries_.begin(), entries_.end(),
                              [](const Entry& a, const Entry& b) { return a.used < b.used; });
  }
  slot->hash = hash;
  slot->bytes = bytes;
  slot->picture = std::move(picture);
  slot->used = clock_;
  return slot->picture.get();
}

}  // namespace ox
