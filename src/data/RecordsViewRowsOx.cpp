// Block lists of view rows; see RecordsViewRowsOx.h. Blocks split when they outgrow the limit
// and merge with a neighbour when they shrink to a quarter, so the number of blocks stays
// near rows / (limit / 2) whatever the order of changes.
#include "orvex/data/RecordsViewRowsOx.h"

namespace ox {

// The four fields are reset together: Locate uses one number to index both blocks_ and starts_,
// and a count left over would make Insert look up a row that is gone.
void TViewRowListOx::clear() {
  blocks_.clear();
  starts_.clear();
  count_ = 0;
  last_ = 0;
}

void TViewRowListOx::Assign(const std::vector<Node>& nodes) {
  clear();
  // Three quarters full: room to grow before the first splits.
  const std::size_t fill = kMaxBlock * 3 / 4;
  // Each pass turns rows i to end - 1 into one block, the last possibly shorter. 4000 nodes give
  // blocks of 1536, 1536 and 928 with starts 0, 1536 and 3072; an empty input leaves no blocks at
  // all.
  for (std::size_t i = 0; i < nodes.size(); i += fill) {
    const std::size_t end = std::min(nodes.size(), i + fill);
    starts_.push_back(static_cast<int>(i));
    blocks_.emplace_back(nodes.begin() + static_cast<std::ptrdiff_t>(i), nodes.begin() + static_cast<std::ptrdiff_t>(end));
  }
  count_ = static_cast<int>(nodes.size());
}

std::vector<TViewRowListOx::Node> TViewRowListOx::ToVector() const {
  std::vector<Node> out;
  out.reserve(static_cast<std::size_t>(count_));
  ForEach([&](Node n) { out.push_back(n); });
  return out;
}

// Tries the block of the last lookup, then the one after it, and only then searches starts_. At
// least one block must exist, because starts_ is read at once.
int TViewRowListOx::Locate(int row, int& offset) const {
  const int nb = static_cast<int>(blocks_.size());
  // A stale hint costs a search but gives no wrong answer, as the test below checks it against the
  // current starts.
  int b = last_ < nb ? last_ : 0;
  if (!(row >= starts_[static_cast<std::size_t>(b)] &&
        row < starts_[static_cast<std::size_t>(b)] + static_cast<int>(blocks_[static_cast<std::size_t>(b)].size()))) {
    if (b + 1 < nb && row >= starts_[static_cast<std::size_t>(b) + 1] &&
        row < starts_[static_cast<std::size_t>(b) + 1] + static_cast<int>(blocks_[static_cast<std::size_t>(b) + 1].size())) {
      ++b;
    } else {
      // The last start not above `row` marks its block: with starts 0, 1536 and 3072, row 2000
      // gives upper_bound 2, so block 1 and offset 464.
      b = static_cast<int>(std::upper_bound(starts_.begin(), starts_.end(), row) - starts_.begin()) - 1;
      if (b < 0) b = 0;
    }
    last_ = b;
  }
  offset = row - starts_[static_cast<std::size_t>(b)];
  return b;
}

// Each start is derived from the one before it, so those below `from` must already be right.
void TViewRowListOx::Renumber(int from) {
  if (starts_.empty()) return;
  if (from <= 0) {
    starts_[0] = 0;
    from = 1;
  }
  for (std::size_t b = static_cast<std::size_t>(from); b < blocks_.size(); ++b)
    starts_[b] = starts_[b - 1] + static_cast<int>(blocks_[b - 1].size());
}

void TViewRowListOx::Insert(int row, Node node) {
  if (blocks_.empty()) {
    blocks_.emplace_back();
    starts_.push_back(0);
  }
  int b, offset;
  // Locate finds existing rows only, so an append goes straight to the end of the last block.
  if (row >= count_) {
    b = static_cast<int>(blocks_.size()) - 1;
    offset = static_cast<int>(blocks_.back().size());
  } else {
    b = Locate(row, offset);
  }
  auto& block = blocks_[static_cast<std::size_t>(b)];
  block.insert(block.begin() + offset, node);
  ++count_;
  if (static_cast<int>(block.size()) > kMaxBlock) {
    std::vector<Node> upper(block.begin() + kMaxBlock / 2, block.end());
    // Cut the block before inserting into blocks_, which may move the blocks and leave `block`
    // dangling. 2049 nodes become 1024 and 1025; the start of 0 given to the new block is a filler
    // that Renumber overwrites.
    block.resize(kMaxBlock / 2);
    blocks_.insert(blocks_.begin() + b + 1, std::move(upper));
    starts_.insert(starts_.begin() + b + 1, 0);
  }
  Renumber(b + 1);
}

void TViewRowListOx::Erase(int row) {
  int offset;
  const int b = Locate(row, offset);
  auto& block = blocks_[static_cast<std::size_t>(b)];
  block.erase(block.begin() + offset);
  --count_;
  // The only block stays even when empty, so starts_ keeps its first entry.
  if (block.empty() && blocks_.size() > 1) {
    blocks_.erase(blocks_.begin() + b);
    starts_.erase(starts_.begin() + b);
  } else if (static_cast<int>(block.size()) < kMaxBlock / 4 && static_cast<std::size_t>(b) + 1 < blocks_.size() &&
             static_cast<int>(block.size() + blocks_[static_cast<std::size_t>(b) + 1].size()) <= kMaxBlock * 3 / 4) {
    // The merged block holds at most 1536 nodes, so 512 inserts fit before it splits again.
    auto& next = blocks_[static_cast<std::size_t>(b) + 1];
    block.insert(block.end(), next.begin(), next.end());
    blocks_.erase(blocks_.begin() + b + 1);
    starts_.erase(starts_.begin() + b + 1);
  }
  last_ = 0;
  // Starts at b itself, because the block now standing there may be the one that followed a
  // dropped block.
  Renumber(b);
}

void TViewRowListOx::Move(int from, int to) {
  if (from == to) return;
  int fromOffset, toOffset;
  const int fb = Locate(from, fromOffset);
  const int tb = Locate(to, toOffset);
  if (fb == tb) {
    // Within one block: a rotate of the rows between, no renumbering.
    auto& block = blocks_[static_cast<std::size_t>(fb)];
    auto first = block.begin();
    if (fromOffset < toOffset)
      std::rotate(first + fromOffset, first + fromOffset + 1, first + toOffset + 1);
    else
      std::rotate(first + toOffset, first + fromOffset, first + fromOffset + 1);
    return;
  }
  // Take the node before Erase shifts the rows. `to` is its final row, so it needs no correction
  // after the removal: moving row 0 to 2 in A B C D gives B C A D, the same as the rotate above.
  const Node node = (*this)[from];
  Erase(from);
  Insert(to, node);
}

int TViewRowListOx::Find(const TMemRecViewOx* node) const {
  for (std::size_t b = 0; b < blocks_.size(); ++b) {
    auto it = std::find(blocks_[b].begin(), blocks_[b].end(), node);
    if (it != blocks_[b].end()) return starts_[b] + static_cast<int>(it - blocks_[b].begin());
  }
  return -1;
}

}  // namespace ox
