// The detail side of a memory table (MemTableDetailOxInt.h): the master's key and the match of
// a record against it.
#include "orvex/data/MemTableDetailOxInt.h"

#include "orvex/data/MemoryRecordOx.h"

namespace ox {

namespace {

// Keys of different length are different keys. Two empty keys are the same, so after Stop, Follows
// answers yes to an empty key.
bool SameKey(const std::vector<TVariant>& a, const std::vector<TVariant>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!VarSameValue(a[i], b[i])) return false;
  return true;
}

}  // namespace

void TMemTableDetailOx::Follow(std::vector<TVariant> key, std::vector<int> fieldIndexes) {
  active_ = true;
  key_ = std::move(key);
  fieldIndexes_ = std::move(fieldIndexes);
}

void TMemTableDetailOx::Stop() {
  active_ = false;
  key_.clear();
  fieldIndexes_.clear();
}

bool TMemTableDetailOx::Follows(const std::vector<TVariant>& key) const { return SameKey(key, key_); }

bool TMemTableDetailOx::IsDetailOf(const TMemoryRecordOx* record) const {
  // The key and the field positions are matched pair by pair, so lists of different length match
  // no record. With both empty the loop has nothing to refuse and the answer is yes.
  if (fieldIndexes_.size() != key_.size()) return false;
  for (std::size_t i = 0; i < fieldIndexes_.size(); ++i) {
    const TVariant& a = record->Data()[static_cast<std::size_t>(fieldIndexes_[i])];
    const TVariant& b = key_[i];
    // Two integers need neither the null test nor the general comparison. Other pairs, such as an
    // integer against a string, go on to the branches below.
    if (a.VarType() == TVarType::varInteger && b.VarType() == TVarType::varInteger) {
      if (a.RawInt() != b.RawInt()) return false;
    } else if (a.IsNull() || b.IsNull()) {
      return false;  // a master without a key has no details
    } else if (VarCompareValue(a, b) != TVariantRelationship::vrEqual) {
      return false;
    }
  }
  return true;
}

TVariant TMemTableDetailOx::IndexKey() const { return key_.size() == 1 ? key_[0] : TVariant::FromArray(key_); }

void TMemTableDetailOx::FillNew(std::vector<TVariant>& values) const {
  // The new record keeps its values unless the table is a detail now and each detail field has its
  // key value. After Start alone, with no Follow before it, both lists are empty and nothing is
  // filled.
  if (!active_ || fieldIndexes_.empty() || fieldIndexes_.size() != key_.size()) return;
  for (std::size_t i = 0; i < fieldIndexes_.size(); ++i) {
    auto at = static_cast<std::size_t>(fieldIndexes_[i]);
    if (at < values.size()) values[at] = key_[i];
  }
}

bool TMemTableDetailOx::Fetched(const std::vector<TVariant>& key) const {
  for (const auto& k : fetched_)
    if (SameKey(k, key)) return true;
  return false;
}

}  // namespace ox
