// The detail side of a memory table in master/detail: whether the table follows a master now,
// the master's key it follows, where the detail fields sit in the store, and (fetching on the
// provider first) the master keys whose records were already fetched. Split off from
// MemTableOxEvents.cpp, which decides when to follow the master and refilters; this object holds
// what the key is and whether a record matches it. Not part of the API: the table owns one.
#pragma once
#include <vector>

#include "orvex/platform/core/Variant.h"

namespace ox {

class TMemoryRecordOx;

class TMemTableDetailOx {
 public:
  // Whether the table is a detail now (its master open and the fields named).
  bool Active() const { return active_; }
  // Becomes a detail of the master's `key`, the detail fields at `fieldIndexes` in the store.
  void Follow(std::vector<TVariant> key, std::vector<int> fieldIndexes);
  // Becomes a detail still on the key it had, until the provider's side has followed the
  // master (Follow).
  void Start() { active_ = true; }
  // Not a detail any more.
  void Stop();

  // Whether `key` is the master's key followed now (values compared as the same value).
  bool Follows(const std::vector<TVariant>& key) const;
  // Whether the record's detail fields hold the master's key; a master without a key has none.
  bool IsDetailOf(const TMemoryRecordOx* record) const;
  // The key to look up in an index over the detail fields: one value, or an array of them.
  TVariant IndexKey() const;
  // A new record's detail fields (its values by store position) take the master's key.
  void FillNew(std::vector<TVariant>& values) const;

  // Master keys whose details the provider already delivered; forgotten when the records go.
  bool Fetched(const std::vector<TVariant>& key) const;
  void AddFetched(std::vector<TVariant> key) { fetched_.push_back(std::move(key)); }
  void ForgetFetched() { fetched_.clear(); }

 private:
  bool active_ = false;
  std::vector<TVariant> key_;
  std::vector<int> fieldIndexes_;
  std::vector<std::vector<TVariant>> fetched_;
};

}  // namespace ox
