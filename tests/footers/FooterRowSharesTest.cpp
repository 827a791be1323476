// The footer row shares against a plain vector of rows: random inserts, deletes and moves over
// enough rows to split blocks, empty them and open new ones, every row's shares compared after
// each burst, for two shares a row and for none (only the count is kept).
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "orvex/dbgrid/DBSumRowSharesOxInt.h"

namespace ox::testing {
namespace {

TEST(FooterRowShares, FollowAPlainVectorThroughSplitsAndEmptiedBlocks) {
  for (std::size_t width : {std::size_t{2}, std::size_t{0}}) {
    TDBSumRowSharesOx shares;
    shares.Reset(width);
    // A row is its id; its shares are id * 8 + share index.
    std::vector<std::int64_t> model;
    std::mt19937 rng(5);
    std::int64_t next = 1;
    const auto write = [&](std::int64_t* slot, std::int64_t id) {
      for (std::size_t j = 0; j < width; ++j) slot[j] = id * 8 + static_cast<std::int64_t>(j);
    };
    for (int i = 0; i < 9000; ++i) {
      write(shares.Append(0), next);
      model.push_back(next++);
    }
    for (int burst = 0; burst < 40; ++burst) {
      for (int step = 0; step < 400; ++step) {
        const unsigned op = rng() % 10;
        // Deletes win in the middle bursts, so blocks empty out and go; inserts win elsewhere.
        const bool shrink = burst >= 10 && burst < 25;
        if (!model.empty() && (op < 3 || (shrink && op < 7))) {
          const std::size_t at = rng() % model.size();
          shares.Erase(at);
          model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
        } else if (!model.empty() && op < 8) {
          const std::size_t from = rng() % model.size(), to = rng() % model.size();
          shares.Move(from, to);
          const std::int64_t id = model[from];
          model.erase(model.begin() + static_cast<std::ptrdiff_t>(from));
          model.insert(model.begin() + static_cast<std::ptrdiff_t>(to), id);
        } else {
          // Runs of inserts at one place fill a block past its split point.
          const std::size_t at = rng() % (model.size() + 1);
          for (int r = 0; r < 30; ++r) {
            std::int64_t* slot = shares.Insert(at, -1);
            for (std::size_t j = 0; j < width; ++j)
              if (slot[j] != -1) FAIL() << "a new row's shares are not the fill";
            write(slot, next);
            model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), next++);
          }
        }
      }
      ASSERT_EQ(shares.Rows(), model.size()) << "burst " << burst;
      std::vector<std::int64_t> seen, expected;
      std::size_t row = 0;
      shares.ForEach([&](const std::int64_t* slot) {
        for (std::size_t j = 0; j < width; ++j) {
          seen.push_back(slot[j]);
          expected.push_back(model[row] * 8 + static_cast<std::int64_t>(j));
        }
        ++row;
      });
      ASSERT_EQ(row, model.size()) << "burst " << burst;
      ASSERT_TRUE(seen == expected) << "burst " << burst;
      for (std::size_t r = 0; r < model.size() && width > 0; r += 97)
        ASSERT_EQ(shares.At(r)[1], model[r] * 8 + 1) << "row " << r;
    }
    EXPECT_THROW(shares.At(shares.Rows()), std::out_of_range);
  }
}

}  // namespace
}  // namespace ox::testing
