// What every row of a followed view adds to each summing item: `width` 64-bit shares a row, kept
// in blocks of rows so that inserting, deleting or moving a row shifts one block, not every row
// after it. A row's block is found through a Fenwick tree over the blocks' row counts: O(log)
// for ten million rows as for ten thousand.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ox {

class TDBSumRowSharesOx {
 public:
  // Empty, `width` shares a row (0 is allowed: only the row count is kept).
  void Reset(std::size_t width);
  // Appends a row of shares, each `fill`; returns them for writing.
  std::int64_t* Append(std::int64_t fill);
  // Inserts a row of shares, each `fill`, before row `row` (0..Rows()); returns them.
  std::int64_t* Insert(std::size_t row, std::int64_t fill);
  void Erase(std::size_t row);
  void Move(std::size_t from, std::size_t to);
  std::int64_t* At(std::size_t row);
  std::size_t Rows() const { return rows_; }
  std::size_t Width() const { return width_; }
  // Calls f(shares) for every row in order.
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
  std::vector<std::vector<std::int64_t>> blocks_;
  std::vector<std::uint32_t> counts_;  // rows per block
  std::vector<std::size_t> tree_;      // Fenwick tree over counts_, 1-based
  std::size_t treeStep_ = 0;           // the highest power of two not above the block count
};

}  // namespace ox
