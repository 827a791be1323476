// The view's block row list against a plain vector under random inserts, removals and moves,
// across enough rows that blocks split, shrink and merge.
#include <gtest/gtest.h>

#include <random>

#include "orvex/data/RecordsViewRowsOx.h"

namespace ox {
namespace {

using Node = TViewRowListOx::Node;

// Makes distinct non-null values (index 0 gives 16, index 1 gives 32) that this test only compares
// and never dereferences.
Node Fake(std::uintptr_t i) { return reinterpret_cast<Node>((i + 1) * 16); }

TEST(ViewRowListTest, MatchesAVectorUnderRandomChanges) {
  // The fixed seed repeats the same sequence on each run, so the step printed by a failure can be
  // reached again.
  std::mt19937 rng(42);
  TViewRowListOx rows;
  std::vector<Node> model;
  std::uintptr_t next = 0;
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  // Grow well past several blocks, then shrink to almost nothing, then grow again.
  const int phases[][2] = {{30000, 85}, {30000, 20}, {8000, 70}};
  int step = 0;
  for (const auto& phase : phases) {
    for (int k = 0; k < phase[0]; ++k, ++step) {
      const int n = static_cast<int>(model.size());
      const int op = pick(100);
      // An empty list must insert. Otherwise a phase value of 85 gives 75% inserts, 10% moves and
      // 15% erases, while 20 gives 10%, 10% and 80%.
      if (n == 0 || op < phase[1] - 10) {
        const int at = pick(n + 1);
        const Node node = Fake(next++);
        rows.Insert(at, node);
        model.insert(model.begin() + at, node);
      } else if (op < phase[1]) {
        const int from = pick(n), to = pick(n);
        rows.Move(from, to);
        // Move's target is the row's index after its removal, so the model erases first and then
        // inserts at the same number.
        const Node node = model[static_cast<std::size_t>(from)];
        model.erase(model.begin() + from);
        model.insert(model.begin() + to, node);
      } else {
        const int at = pick(n);
        rows.Erase(at);
        model.erase(model.begin() + at);
      }
      ASSERT_EQ(rows.size(), static_cast<int>(model.size()));
      if (!model.empty()) {
        const int probe = pick(static_cast<int>(model.size()));
        ASSERT_EQ(rows[probe], model[static_cast<std::size_t>(probe)]) << "step " << step;
        ASSERT_EQ(rows.back(), model.back());
      }
      // Comparing whole lists is linear in their size, so it runs on every 997th step only.
      if (step % 997 == 0) {
        ASSERT_EQ(rows.ToVector(), model) << "step " << step;
        if (!model.empty()) {
          const int probe = pick(static_cast<int>(model.size()));
          ASSERT_EQ(rows.Find(model[static_cast<std::size_t>(probe)]), probe);
        }
      }
    }
  }
  EXPECT_EQ(rows.ToVector(), model);
  // next is above each index used so far, so this node was never inserted.
  EXPECT_EQ(rows.Find(Fake(next + 5)), -1);
  // Values are (i + 1) * 16, so exactly the nodes with an odd i are multiples of 32 and go.
  rows.RemoveIf([](Node n) { return reinterpret_cast<std::uintptr_t>(n) % 32 == 0; });
  model.erase(std::remove_if(model.begin(), model.end(), [](Node n) { return reinterpret_cast<std::uintptr_t>(n) % 32 == 0; }),
              model.end());
  EXPECT_EQ(rows.ToVector(), model);
  rows.clear();
  EXPECT_TRUE(rows.empty());
  rows.Insert(0, Fake(1));
  EXPECT_EQ(rows[0], Fake(1));
}

}  // namespace
}  // namespace ox
