// Rows of `width` items each, kept in blocks of rows so that inserting, deleting or moving a row
// shifts one block, not every row after it. A row's block is found through a Fenwick tree over
// the blocks' row counts: O(log) for ten million rows as for ten thousand. The footers keep their
// per-row shares in it, the grouping the records of the view's rows.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace ox {

template <typename T>
class TBlockedRowsOx {
 public:
  // Empty, `width` items a row (0 is allowed: only the row count is kept).
  void Reset(std::size_t width);
  // Appends a row of `width` items, each `fill`; returns them for writing.
  T* Append(T fill);
  // Inserts a row of items, each `fill`, before row `row` (0..Rows()); returns them.
  T* Insert(std::size_t row, T fill);
  void Erase(std::size_t row);
  void Move(std::size_t from, std::size_t to);
  T* At(std::size_t row);
  const T* At(std::size_t row) const { return const_cast<TBlockedRowsOx*>(this)->At(row); }
  std::size_t Rows() const { return rows_; }
  std::size_t Width() const { return width_; }
  // Calls f(items of the row) for every row in order.
  template <typename F>
  void ForEach(F&& f) const {
    for (std::size_t b = 0; b < blocks_.size(); ++b)
      for (std::size_t r = 0; r < counts_[b]; ++r) f(blocks_[b].data() + r * width_);
  }

 private:
  static constexpr std::size_t kBlockRows = 2048;
  // The block holding row `row` and the row's place in it; `forInsert` allows row == Rows().
  std::size_t Locate(std::size_t& row, bool forInsert) const;
  void Split(std::size_t block);
  void CountChanged(std::size_t block, int delta);
  void RebuildTree();

  std::size_t width_ = 0, rows_ = 0;
  std::vector<std::vector<T>> blocks_;
  std::vector<std::uint32_t> counts_;  // rows per block
  std::vector<std::size_t> tree_;      // Fenwick tree over counts_, 1-based
  std::size_t treeStep_ = 0;           // the highest power of two not above the block count
};

template <typename T>
void TBlockedRowsOx<T>::Reset(std::size_t width) {
  width_ = width;
  rows_ = 0;
  blocks_.clear();
  counts_.clear();
  RebuildTree();
}

template <typename T>
void TBlockedRowsOx<T>::RebuildTree() {
  const std::size_t n = counts_.size();
  tree_.assign(n + 1, 0);
  for (std::size_t i = 1; i <= n; ++i) {
    tree_[i] += counts_[i - 1];
    const std::size_t parent = i + (i & (~i + 1));
    if (parent <= n) tree_[parent] += tree_[i];
  }
  treeStep_ = 1;
  while (treeStep_ * 2 <= n) treeStep_ *= 2;
  if (n == 0) treeStep_ = 0;
}

template <typename T>
void TBlockedRowsOx<T>::CountChanged(std::size_t block, int delta) {
  for (std::size_t i = block + 1; i < tree_.size(); i += i & (~i + 1))
    tree_[i] = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(tree_[i]) + delta);
}

template <typename T>
std::size_t TBlockedRowsOx<T>::Locate(std::size_t& row, bool forInsert) const {
  if (row > rows_ || (row == rows_ && !forInsert)) throw std::out_of_range("footer share row out of range");
  if (counts_.empty()) return 0;
  if (row == rows_) {
    row = counts_.back();
    return counts_.size() - 1;
  }
  // The last block whose rows before it are at most `row`.
  std::size_t pos = 0;
  for (std::size_t step = treeStep_; step > 0; step /= 2)
    if (pos + step < tree_.size() && tree_[pos + step] <= row) {
      pos += step;
      row -= tree_[pos];
    }
  return pos;
}

template <typename T>
void TBlockedRowsOx<T>::Split(std::size_t block) {
  std::vector<T>& full = blocks_[block];
  const std::size_t keep = counts_[block] / 2;
  std::vector<T> rest(full.begin() + static_cast<std::ptrdiff_t>(keep * width_), full.end());
  full.resize(keep * width_);
  const auto moved = static_cast<std::uint32_t>(counts_[block] - keep);
  counts_[block] = static_cast<std::uint32_t>(keep);
  blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(block + 1), std::move(rest));
  counts_.insert(counts_.begin() + static_cast<std::ptrdiff_t>(block + 1), moved);
  RebuildTree();
}

template <typename T>
T* TBlockedRowsOx<T>::Append(T fill) {
  // Filling a whole view appends row after row: straight to the last block, no scan.
  if (counts_.empty() || counts_.back() >= kBlockRows) {
    blocks_.emplace_back();
    blocks_.back().reserve(kBlockRows * width_);
    counts_.push_back(0);
    // A new last block: its tree entries are the ones not yet built.
    const std::size_t i = counts_.size();
    tree_.push_back(0);
    // tree_[i] covers the blocks (i - lowbit(i), i]: sum the earlier ones in.
    for (std::size_t j = i - 1, low = i - (i & (~i + 1)); j > low; j -= j & (~j + 1)) tree_[i] += tree_[j];
    while (treeStep_ * 2 <= counts_.size()) treeStep_ = treeStep_ == 0 ? 1 : treeStep_ * 2;
  }
  std::vector<T>& block = blocks_.back();
  block.insert(block.end(), width_, fill);
  ++counts_.back();
  CountChanged(counts_.size() - 1, +1);
  ++rows_;
  return block.data() + (counts_.back() - 1) * width_;
}

template <typename T>
T* TBlockedRowsOx<T>::Insert(std::size_t row, T fill) {
  std::size_t in = row;
  std::size_t b = Locate(in, true);
  if (b == blocks_.size() || (in == counts_[b] && counts_[b] >= kBlockRows)) {
    // Appending past a full last block (or to nothing) opens a new block.
    if (b < blocks_.size()) ++b;
    blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(b), std::vector<T>());
    counts_.insert(counts_.begin() + static_cast<std::ptrdiff_t>(b), 0);
    RebuildTree();
    in = 0;
  } else if (counts_[b] >= 2 * kBlockRows) {
    Split(b);
    if (in >= counts_[b]) {
      in -= counts_[b];
      ++b;
    }
  }
  std::vector<T>& block = blocks_[b];
  block.insert(block.begin() + static_cast<std::ptrdiff_t>(in * width_), width_, fill);
  ++counts_[b];
  CountChanged(b, +1);
  ++rows_;
  return block.data() + in * width_;
}

template <typename T>
void TBlockedRowsOx<T>::Erase(std::size_t row) {
  std::size_t in = row;
  const std::size_t b = Locate(in, false);
  std::vector<T>& block = blocks_[b];
  const auto at = block.begin() + static_cast<std::ptrdiff_t>(in * width_);
  block.erase(at, at + static_cast<std::ptrdiff_t>(width_));
  --rows_;
  if (--counts_[b] == 0) {
    blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(b));
    counts_.erase(counts_.begin() + static_cast<std::ptrdiff_t>(b));
    RebuildTree();
  } else {
    CountChanged(b, -1);
  }
}

template <typename T>
T* TBlockedRowsOx<T>::At(std::size_t row) {
  std::size_t in = row;
  const std::size_t b = Locate(in, false);
  return blocks_[b].data() + in * width_;
}

template <typename T>
void TBlockedRowsOx<T>::Move(std::size_t from, std::size_t to) {
  if (from == to) return;
  std::vector<T> items(At(from), At(from) + width_);
  Erase(from);
  std::copy(items.begin(), items.end(), Insert(to, T{}));
}

}  // namespace ox
