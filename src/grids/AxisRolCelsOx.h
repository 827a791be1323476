// TAxisRolCelsOx: the lengths and 64-bit start positions of an axis' rolling cells, the part of an
// axis that may hold millions of cells. TGridAxisDataOx (GridAxisDataOx.h) owns one and adds the
// fixed and contra areas, the client geometry and scrolling; this class knows only lengths.
// Also the two range helpers every length array of the grids grows and shrinks with.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace ox {

// Inserts `amount` copies of `value` before `startIndex` (0 .. size). Raises
// EInvalidGridOperationOx for a negative amount or a start outside the array.
void ArrayInsertRange(std::vector<std::int32_t>& extents, std::int32_t startIndex, std::int32_t amount,
                      std::int32_t value);
// Removes `amount` values from `startIndex` on. Raises EInvalidGridOperationOx for a negative
// amount or a range reaching past the end.
void ArrayDeleteRange(std::vector<std::int32_t>& extents, std::int32_t startIndex, std::int32_t amount);
// The checks of the two helpers alone, for storage that is not a plain vector.
void CheckArrayInsertRange(std::int64_t length, std::int32_t startIndex, std::int32_t amount);
void CheckArrayDeleteRange(std::int64_t length, std::int32_t startIndex, std::int32_t amount);

// Storage. While every cell has the same length (the usual case: rows at the default height) the
// cells are a count and one length, no arrays at all, and positions are products. The first
// change that breaks uniformity materialises a length per cell (int32) and a start position per
// cell (int64): 12 bytes a cell.
//
// Positions are a prefix array rebuilt lazily: a change only lowers a watermark (the first cell
// whose start may be stale) and the next read recomputes starts from there to the end, once, however
// many changes came before. A Fenwick tree would make one change O(log n), but every read would
// pay O(log n) too and a batch of changes (all row heights recomputed) would cost O(n log n);
// grids read positions far more often than they change lengths, and a change is followed by a
// repaint that is O(visible) anyway, so the flat array wins: O(1) start of a cell, a cache-friendly
// binary search for the cell at a position, and one O(n - first changed) pass after any batch.
//
// Indexes are not checked here (asserted only): TGridAxisDataOx checks them and raises with the
// user-facing message. Lengths are never negative.
class TAxisRolCelsOx {
 public:
  // `count` >= 1 cells of `len` >= 0 pixels.
  explicit TAxisRolCelsOx(std::int32_t count = 1, std::int32_t len = 0);

  std::int32_t Count() const { return count_; }
  std::int32_t Len(std::int32_t index) const;
  // Start of cell `index` from the start of the area; index == Count() gives Total().
  // Rebuilds the position array first when it is obsolete.
  std::int64_t Pos(std::int32_t index) const;
  // Sum of all lengths, kept current by every change (no rebuild needed).
  std::int64_t Total() const { return total_; }

  // The last cell starting at or before `pos`, which is the cell containing it when one does:
  // zero-length cells there are skipped. `pos` is clamped to 0 .. Total() first, so the answer
  // for a position past the end is the last cell and the offset stays within 0 .. its length.
  std::int32_t CelAt(std::int64_t pos, std::int64_t* offset = nullptr) const;
  // The same answer found by galloping forward from cell `from` (which must start at or before
  // `pos`, else it falls back to CelAt): a few steps when the answer is near, as the last visible
  // cell is to the first.
  std::int32_t CelAtFrom(std::int64_t pos, std::int32_t from, std::int64_t* offset = nullptr) const;
  // The first cell starting at or after `pos`; Count() when there is none.
  std::int32_t FirstStartingAtOrAfter(std::int64_t pos) const;
  // The largest scroll position that keeps the view on a cell boundary: the start of the smallest
  // cell from which the cells to the end fill at most `span` pixels (0 when everything fits).
  // When the last cell with a length is longer than `span` no boundary shows its end, and the
  // answer is Total() - span, so the result is never below Total() - span nor above Total().
  // While the array is obsolete it walks back over the lengths of the last page instead of
  // rebuilding, so a batch of changes that re-clamps after each one stays linear.
  std::int64_t LastPageStartPos(std::int64_t span) const;

  // True when a read will recompute positions.
  bool Obsolete() const { return obsolete_; }
  // Brings positions up to date; true when it had to (so the caller can tell its listeners).
  bool Refresh() const;
  // True while the cells are a count and one length, with no arrays allocated.
  bool Uniform() const { return uniform_; }
  // Bytes held by the arrays (capacity, not size), for memory checks.
  std::size_t HeapBytes() const;

  void SetLen(std::int32_t index, std::int32_t len);
  // Grows at the end with cells of `fillLen`, or cuts from the end.
  void Resize(std::int32_t count, std::int32_t fillLen);
  // Insert before `index` (0 .. Count()), amount >= 0.
  void Insert(std::int32_t index, std::int32_t amount, std::int32_t len);
  void Insert(std::int32_t index, std::span<const std::int32_t> lens);
  // Delete `amount` cells from `index`; must leave at least one.
  void Delete(std::int32_t index, std::int32_t amount);
  // Moves one length to another place; the lengths between shift by one.
  void Move(std::int32_t from, std::int32_t to);
  // Replaces every length at once (at least one).
  void Assign(std::span<const std::int32_t> lens);

 private:
  void Materialize();
  void MarkFrom(std::int32_t index) const;
  void TrimCapacity();

  std::int32_t count_ = 1;
  bool uniform_ = true;
  std::int32_t uniformLen_ = 0;   // the one length while uniform_
  std::vector<std::int32_t> lens_;  // one per cell unless uniform_
  std::int64_t total_ = 0;
  mutable std::vector<std::int64_t> pos_;  // start of each cell, valid below dirtyFrom_
  mutable std::int32_t dirtyFrom_ = 0;     // first cell whose start may be stale
  mutable bool obsolete_ = true;           // a change since the last Refresh()
};

}  // namespace ox
