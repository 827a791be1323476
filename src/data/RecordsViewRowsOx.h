// The row lists of a records view: a sequence of view nodes kept in blocks of at most a few
// thousand, with the first row of every block, so that inserting, removing or moving one row
// shifts one block and renumbers the block starts instead of shifting the whole list. With a
// million rows an edit that moves a record then costs microseconds, not a 8 MB memmove.
#pragma once
#include <algorithm>
#include <vector>

namespace ox {

class TMemRecViewOx;

class TViewRowListOx {
 public:
  using Node = TMemRecViewOx*;

  int size() const { return count_; }
  bool empty() const { return count_ == 0; }
  // Rows out of range are the caller's to rule out.
  Node operator[](int row) const {
    int offset;
    const int b = Locate(row, offset);
    return blocks_[static_cast<std::size_t>(b)][static_cast<std::size_t>(offset)];
  }
  Node back() const { return blocks_.back().back(); }

  void clear();
  // Replaces the contents, in the given order.
  void Assign(const std::vector<Node>& nodes);
  std::vector<Node> ToVector() const;
  // Inserts before `row` (0..size()).
  void Insert(int row, Node node);
  void Erase(int row);
  // Moves the node at `from` so that it ends at `to`.
  void Move(int from, int to);
  // The row of `node` by a scan, -1 when absent.
  int Find(const TMemRecViewOx* node) const;
  template <typename Pred>
  void RemoveIf(Pred pred) {
    std::vector<Node> kept;
    kept.reserve(static_cast<std::size_t>(count_));
    ForEach([&](Node n) {
      if (!pred(n)) kept.push_back(n);
    });
    Assign(kept);
  }
  template <typename F>
  void ForEach(F&& f) const {
    for (const auto& block : blocks_)
      for (Node n : block) f(n);
  }

 private:
  static constexpr int kMaxBlock = 2048;

  int Locate(int row, int& offset) const;
  // The starts of blocks from `from` on, after a block's size changed.
  void Renumber(int from);

  std::vector<std::vector<Node>> blocks_;
  std::vector<int> starts_;  // first row of each block
  int count_ = 0;
  mutable int last_ = 0;  // the block of the last lookup: scans and neighbouring rows hit it
};

}  // namespace ox
