// Rolling-cell storage of an axis: uniform cells without arrays, or a length per cell with a lazily
// rebuilt prefix array of starts; and the range helpers of the grids' length arrays. The layout
// and the reasons for it are in AxisRolCelsOx.h.
#include "orvex/grids/AxisRolCelsOx.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "orvex/grids/GridTypesOx.h"

namespace ox {

void CheckArrayInsertRange(std::int64_t length, std::int32_t startIndex, std::int32_t amount) {
  if (amount < 0) throw EInvalidGridOperationOx("ArrayInsertRange: (Amount < 0)");
  if (startIndex < 0) throw EInvalidGridOperationOx("ArrayInsertRange: (StartIndex < 0)");
  if (startIndex > length) throw EInvalidGridOperationOx("ArrayInsertRange: StartIndex > Length(Extents)");
  // length is 64-bit, so the sum cannot wrap before it is compared with the int32 limit.
  if (length + amount > std::numeric_limits<std::int32_t>::max())
    throw EInvalidGridOperationOx("ArrayInsertRange: Length(Extents) + Amount > MaxInt");
}

void CheckArrayDeleteRange(std::int64_t length, std::int32_t startIndex, std::int32_t amount) {
  if (amount < 0) throw EInvalidGridOperationOx("ArrayDeleteRange: (Amount < 0)");
  if (startIndex < 0) throw EInvalidGridOperationOx("ArrayDeleteRange: (StartIndex < 0)");
  if (static_cast<std::int64_t>(startIndex) + amount > length)
    throw EInvalidGridOperationOx("ArrayDeleteRange: StartIndex + Amount > Length(Extents)");
}

void ArrayInsertRange(std::vector<std::int32_t>& extents, std::int32_t startIndex, std::int32_t amount,
                      std::int32_t value) {
  CheckArrayInsertRange(static_cast<std::int64_t>(extents.size()), startIndex, amount);
  extents.insert(extents.begin() + startIndex, static_cast<std::size_t>(amount), value);
}

void ArrayDeleteRange(std::vector<std::int32_t>& extents, std::int32_t startIndex, std::int32_t amount) {
  CheckArrayDeleteRange(static_cast<std::int64_t>(extents.size()), startIndex, amount);
  extents.erase(extents.begin() + startIndex, extents.begin() + startIndex + amount);
}

TAxisRolCelsOx::TAxisRolCelsOx(std::int32_t count, std::int32_t len)
    : count_(count), uniformLen_(len), total_(static_cast<std::int64_t>(count) * len) {
  assert(count >= 1 && len >= 0);
}

std::int32_t TAxisRolCelsOx::Len(std::int32_t index) const {
  assert(index >= 0 && index < count_);
  return uniform_ ? uniformLen_ : lens_[static_cast<std::size_t>(index)];
}

std::int64_t TAxisRolCelsOx::Pos(std::int32_t index) const {
  assert(index >= 0 && index <= count_);
  // The end position is known without the array, so asking for it never triggers a rebuild.
  if (index == count_) return total_;
  if (uniform_) return static_cast<std::int64_t>(index) * uniformLen_;
  Refresh();
  return pos_[static_cast<std::size_t>(index)];
}

// Recomputes starts from dirtyFrom_ on by adding lengths to the last start still valid. With
// lengths 10, 20, 30 and dirtyFrom_ 2 it begins at pos_[1] = 10 and writes pos_[2] = 30. Uniform
// cells need no array, so there only the flags are reset.
bool TAxisRolCelsOx::Refresh() const {
  if (!obsolete_) return false;
  if (!uniform_) {
    // resize() leaves the valid prefix in place; if it throws, nothing has changed.
    pos_.resize(static_cast<std::size_t>(count_));
    std::int32_t from = std::clamp(dirtyFrom_, 0, count_);
    if (from == 0) {
      pos_[0] = 0;
      from = 1;
    }
    std::int64_t p = pos_[static_cast<std::size_t>(from - 1)];
    for (std::int32_t k = from; k < count_; ++k) {
      p += lens_[static_cast<std::size_t>(k - 1)];
      pos_[static_cast<std::size_t>(k)] = p;
    }
  }
  dirtyFrom_ = count_;
  obsolete_ = false;
  return true;
}

std::size_t TAxisRolCelsOx::HeapBytes() const {
  return lens_.capacity() * sizeof(std::int32_t) + pos_.capacity() * sizeof(std::int64_t);
}

std::int32_t TAxisRolCelsOx::CelAt(std::int64_t pos, std::int64_t* offset) const {
  const std::int64_t p = std::clamp<std::int64_t>(pos, 0, total_);
  std::int32_t cel;
  std::int64_t start;
  if (uniform_) {
    if (uniformLen_ == 0) {
      // Cells without length all start at 0, so the last one is the answer; the branch also avoids
      // dividing by zero.
      cel = count_ - 1;
    } else {
      // The cap covers p equal to the total: five cells of 20 and p = 100 give 100 / 20 = 5, which
      // becomes cell 4 with offset 20.
      cel = static_cast<std::int32_t>(std::min<std::int64_t>(p / uniformLen_, count_ - 1));
    }
    start = static_cast<std::int64_t>(cel) * uniformLen_;
  } else {
    Refresh();
    // upper_bound finds the first start beyond p; the cell before it is the last one starting at
    // or before p, which skips hidden cells sharing that start.
    const auto it = std::upper_bound(pos_.begin(), pos_.end(), p);
    // With starts 0, 10, 10, 40 and p = 10 the search stops at index 3, so the result is 2 and the
    // hidden cell 1 is passed over. The first start is 0 and p is not negative, so the result is
    // never below 0.
    cel = static_cast<std::int32_t>(it - pos_.begin()) - 1;
    start = pos_[static_cast<std::size_t>(cel)];
  }
  if (offset) *offset = p - start;
  return cel;
}

std::int32_t TAxisRolCelsOx::CelAtFrom(std::int64_t pos, std::int32_t from, std::int64_t* offset) const {
  if (uniform_) return CelAt(pos, offset);
  Refresh();
  const std::int64_t p = std::clamp<std::int64_t>(pos, 0, total_);
  if (from < 0 || from >= count_ || pos_[static_cast<std::size_t>(from)] > p) return CelAt(pos, offset);
  // Widen [lo, hi) until it brackets the answer: pos_[lo] <= p, and hi is the end or starts past p.
  std::int32_t lo = from;
  std::int32_t hi = count_;
  // Each probe that still starts at or before p becomes the new lo and the step doubles, so from
  // cell 10 the probes are 11, 13, 17 and 25. next is 64-bit so that adding the step cannot wrap
  // near the end.
  for (std::int64_t step = 1;; step *= 2) {
    const std::int64_t next = lo + step;
    if (next >= count_) break;
    if (pos_[static_cast<std::size_t>(next)] > p) {
      hi = static_cast<std::int32_t>(next);
      break;
    }
    lo = static_cast<std::int32_t>(next);
  }
  // lo already starts at or before p, so the search begins behind it; when hi is lo + 1 the range
  // is empty and the result is lo.
  const auto it = std::upper_bound(pos_.begin() + lo + 1, pos_.begin() + hi, p);
  const auto cel = static_cast<std::int32_t>(it - pos_.begin()) - 1;
  if (offset) *offset = p - pos_[static_cast<std::size_t>(cel)];
  return cel;
}

std::int32_t TAxisRolCelsOx::FirstStartingAtOrAfter(std::int64_t pos) const {
  if (pos <= 0) return 0;
  if (uniform_) {
    if (uniformLen_ == 0) return count_;
    // Rounds up: position 41 with cells of 20 gives 60 / 20 = 3, the cell starting at 60.
    const std::int64_t c = (pos + uniformLen_ - 1) / uniformLen_;
    return static_cast<std::int32_t>(std::min<std::int64_t>(c, count_));
  }
  Refresh();
  return static_cast<std::int32_t>(std::lower_bound(pos_.begin(), pos_.end(), pos) - pos_.begin());
}

std::int64_t TAxisRolCelsOx::LastPageStartPos(std::int64_t span) const {
  if (span < 0) span = 0;
  if (total_ <= span) return 0;
  // From here total_ > span >= 0, so at least one cell has a length.
  if (uniform_) {
    const std::int64_t fit = span / uniformLen_;
    // Ten cells of 20 with a span of 70 fit 3, so the page starts at 7 * 20 = 140; with a span of
    // 15 no whole cell fits and the answer is 200 - 15 = 185.
    return fit < 1 ? total_ - span : (count_ - fit) * uniformLen_;
  }
  // Walking back over the lengths costs the cells of one page (plus hidden cells at the end) and
  // leaves a stale array alone; a long run of hidden cells switches to the binary search.
  constexpr std::int32_t kMaxWalk = 4096;
  if (obsolete_) {
    std::int32_t s = count_;
    std::int64_t acc = 0;
    while (s > 0 && lens_[static_cast<std::size_t>(s - 1)] == 0 && count_ - s < kMaxWalk) --s;
    if (s > 0 && lens_[static_cast<std::size_t>(s - 1)] != 0) {
      const std::int32_t lastFilled = s - 1;
      if (lens_[static_cast<std::size_t>(lastFilled)] > span) return total_ - span;
      // Hidden cells already passed count towards the limit, so the two loops share one budget.
      std::int32_t steps = count_ - s;
      while (s > 0 && acc + lens_[static_cast<std::size_t>(s - 1)] <= span && steps < kMaxWalk) {
        acc += lens_[static_cast<std::size_t>(s - 1)];
        --s;
        ++steps;
      }
      // Accepts the walk only when it stopped at a cell that does not fit, or at the start;
      // stopping on the step limit falls through to the rebuild. Lengths 30, 30, 30, 30 and a span
      // of 70 collect 60 and give 120 - 60 = 60.
      if (s == 0 || acc + lens_[static_cast<std::size_t>(s - 1)] > span) return total_ - acc;
    }
    Refresh();
  }
  // The cell holding the last pixel is the last one with a length.
  std::int64_t ofs = 0;
  const std::int32_t lastFilled = CelAt(total_ - 1, &ofs);
  if (Len(lastFilled) > span) return total_ - span;
  // The last cell with a length fits in the span, so it starts at or after this position and the
  // index found stays below count_.
  return pos_[static_cast<std::size_t>(FirstStartingAtOrAfter(total_ - span))];
}

void TAxisRolCelsOx::MarkFrom(std::int32_t index) const {
  obsolete_ = true;
  // Only lowers the mark, since starts behind an earlier change are still stale.
  if (index < dirtyFrom_) dirtyFrom_ = index;
}

void TAxisRolCelsOx::Materialize() {
  if (!uniform_) return;
  // Filled before uniform_ is cleared: if the allocation throws, the cells are still a count and
  // one length.
  lens_.assign(static_cast<std::size_t>(count_), uniformLen_);
  pos_.clear();
  uniform_ = false;
  dirtyFrom_ = 0;
  obsolete_ = true;
}

void TAxisRolCelsOx::TrimCapacity() {
  // Keeps memory proportional to the cells left after a large deletion.
  if (lens_.capacity() > 1024 && lens_.capacity() / 4 > lens_.size()) lens_.shrink_to_fit();
  if (pos_.capacity() > 1024 && pos_.capacity() / 4 > static_cast<std::size_t>(count_)) {
    // pos_ may still hold more entries than there are cells after a deletion; the extra ones are
    // dropped so that shrinking can release their memory.
    pos_.resize(std::min(pos_.size(), static_cast<std::size_t>(count_)));
    pos_.shrink_to_fit();
  }
}

void TAxisRolCelsOx::SetLen(std::int32_t index, std::int32_t len) {
  assert(index >= 0 && index < count_ && len >= 0);
  const std::int32_t old = Len(index);
  if (old == len) return;
  // A single cell is uniform at whatever length, so no arrays are made.
  if (uniform_ && count_ == 1) {
    uniformLen_ = len;
  } else {
    Materialize();
    lens_[static_cast<std::size_t>(index)] = len;
  }
  total_ += static_cast<std::int64_t>(len) - old;
  // A cell's own start does not depend on its length, so only the starts after it go stale.
  MarkFrom(index + 1);
}

void TAxisRolCelsOx::Resize(std::int32_t count, std::int32_t fillLen) {
  assert(count >= 1);
  if (count > count_) {
    Insert(count_, count - count_, fillLen);
  } else if (count < count_) {
    Delete(count, count_ - count);
  }
}

void TAxisRolCelsOx::Insert(std::int32_t index, std::int32_t amount, std::int32_t len) {
  assert(index >= 0 && index <= count_ && amount >= 0 && len >= 0);
  if (amount == 0) return;
  // Must run before count_ grows, because Materialize fills in one length for each cell counted so
  // far.
  if (uniform_ && len != uniformLen_) Materialize();
  if (!uniform_) lens_.insert(lens_.begin() + index, static_cast<std::size_t>(amount), len);
  count_ += amount;
  total_ += static_cast<std::int64_t>(amount) * len;
  MarkFrom(index);
}

void TAxisRolCelsOx::Insert(std::int32_t index, std::span<const std::int32_t> lens) {
  assert(index >= 0 && index <= count_);
  if (lens.empty()) return;
  const bool same = std::all_of(lens.begin(), lens.end(), [&](std::int32_t v) { return v == lens[0]; });
  if (same) {
    Insert(index, static_cast<std::int32_t>(lens.size()), lens[0]);
    return;
  }
  Materialize();
  lens_.insert(lens_.begin() + index, lens.begin(), lens.end());
  std::int64_t sum = 0;
  for (std::int32_t v : lens) sum += v;
  count_ += static_cast<std::int32_t>(lens.size());
  total_ += sum;
  MarkFrom(index);
}

void TAxisRolCelsOx::Delete(std::int32_t index, std::int32_t amount) {
  assert(index >= 0 && amount >= 0 && static_cast<std::int64_t>(index) + amount <= count_ && amount < count_);
  if (amount == 0) return;
  if (uniform_) {
    total_ -= static_cast<std::int64_t>(amount) * uniformLen_;
  } else {
    const auto first = lens_.begin() + index;
    std::int64_t sum = 0;
    // Summed before the erase removes the lengths, so total_ stays current without a pass over the
    // cells that remain.
    for (auto it = first; it != first + amount; ++it) sum += *it;
    lens_.erase(first, first + amount);
    total_ -= sum;
  }
  count_ -= amount;
  MarkFrom(index);
  TrimCapacity();
}

void TAxisRolCelsOx::Move(std::int32_t from, std::int32_t to) {
  assert(from >= 0 && from < count_ && to >= 0 && to < count_);
  if (from == to || uniform_) return;  // equal lengths: moving one changes nothing
  const auto base = lens_.begin();
  if (from < to) {
    // Lengths 1, 2, 3, 4 with from 0 and to 2 become 2, 3, 1, 4.
    std::rotate(base + from, base + from + 1, base + to + 1);
  } else {
    std::rotate(base + to, base + from, base + from + 1);
  }
  // The start of the lower of the two cells stays; everything up to the higher one may move.
  MarkFrom(std::min(from, to) + 1);
}

void TAxisRolCelsOx::Assign(std::span<const std::int32_t> lens) {
  assert(!lens.empty());
  const bool same = std::all_of(lens.begin(), lens.end(), [&](std::int32_t v) { return v == lens[0]; });
  std::int64_t sum = 0;
  for (std::int32_t v : lens) sum += v;
  if (same) {
    // Swapping with a temporary releases the memory, which clear() would keep as capacity.
    std::vector<std::int32_t>().swap(lens_);
    std::vector<std::int64_t>().swap(pos_);
    uniform_ = true;
    uniformLen_ = lens[0];
  } else {
    // The copy is made before any member changes, so a failed allocation leaves the old lengths in
    // place.
    std::vector<std::int32_t> copy(lens.begin(), lens.end());
    lens_.swap(copy);
    pos_.clear();
    uniform_ = false;
  }
  count_ = static_cast<std::int32_t>(lens.size());
  total_ = sum;
  dirtyFrom_ = 0;
  obsolete_ = true;
}

}  // namespace ox
