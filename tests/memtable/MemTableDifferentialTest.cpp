// Random editing through the dataset against a plain model of the rows: after every step the
// rows the table shows (read by instant read, so the cursor stays put) and the record under the
// cursor must be what the model says, with and without a sort order and a filter.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "MemTableTestKit.h"

namespace ox::testing {
namespace {

// Runs 1500 random steps for each of three settings (plain, sorted, sorted and filtered) on a
// table and on a vector of ModelRow kept in store order. A step applies one operation to both;
// ExpectedView then derives the visible IDs from the vector, and ShownView reads them from the
// table. The two lists must match before the record count, the expected current ID and RecNo are
// checked. New IDs come from a counter, so an ID names one row.
struct ModelRow {
  int Id;
  int Val;
};

// Sort and Filter go to the table as text, but ExpectedView only checks whether they are set and
// hard-codes ascending Val and Val <> 3; a new text needs a matching rule there.
struct Config {
  const char* Sort;
  const char* Filter;
};

// The stable sort leaves rows with equal Val in store order: with sort and filter set, (1,4),
// (2,3), (3,0), (4,4) gives 3, 1, 4.
std::vector<int> ExpectedView(const std::vector<ModelRow>& store, const Config& c) {
  std::vector<ModelRow> rows;
  for (const ModelRow& r : store)
    if (!*c.Filter || r.Val != 3) rows.push_back(r);
  if (*c.Sort) std::stable_sort(rows.begin(), rows.end(), [](const ModelRow& a, const ModelRow& b) { return a.Val < b.Val; });
  std::vector<int> ids;
  for (const ModelRow& r : rows) ids.push_back(r.Id);
  return ids;
}

std::vector<int> ShownView(TMemTableOx& t) {
  std::vector<int> ids;
  for (int row = 0; row < t.InstantReadRowCount(); ++row) {
    t.InstantReadEnter(row);
    ids.push_back(t.FieldByName("ID")->AsInteger());
    t.InstantReadLeave();
  }
  return ids;
}

TEST(MemTableDifferential, RandomEditingMatchesModel) {
  const Config configs[] = {{"", ""}, {"Val", ""}, {"Val", "Val <> 3"}};
  for (const Config& c : configs) {
    SCOPED_TRACE(std::string(c.Sort) + "/" + c.Filter);
    auto t = MakeTable({{"ID", TFieldType::ftInteger}, {"Val", TFieldType::ftInteger}});
    t->SetSortOrder(c.Sort);
    if (*c.Filter) {
      t->SetFilter(c.Filter);
      t->SetFiltered(true);
    }
    std::vector<ModelRow> store;
    std::mt19937 rng(1234);
    int nextId = 1;
    for (int step = 0; step < 1500; ++step) {
      int op = static_cast<int>(rng() % 6);
      int val = static_cast<int>(rng() % 6);
      // Read before the operation, which may move the cursor; the model then changes this same
      // row.
      int current = t->IsEmpty() ? 0 : t->FieldByName("ID")->AsInteger();
      auto storeIndexOf = [&](int id) {
        return static_cast<std::size_t>(
            std::find_if(store.begin(), store.end(), [&](const ModelRow& r) { return r.Id == id; }) - store.begin());
      };
      int expectCurrent = -1;  // -1: not checked
      switch (op) {
        case 0:  // append
          t->AppendRecord({TVariant(nextId), TVariant(val)});
          store.push_back({nextId, val});
          // A row with the filtered-out value 3 is hidden, so it can't be the current record.
          if (!(*c.Filter && val == 3)) expectCurrent = nextId;
          ++nextId;
          break;
        case 1:  // insert before the current record
          if (t->IsEmpty()) break;
          t->InsertRecord({TVariant(nextId), TVariant(val)});
          store.insert(store.begin() + static_cast<std::ptrdiff_t>(storeIndexOf(current)), ModelRow{nextId, val});
          if (!(*c.Filter && val == 3)) expectCurrent = nextId;
          ++nextId;
          break;
        case 2:  // edit
          if (t->IsEmpty()) break;
          t->Edit();
          t->FieldByName("Val")->SetAsInteger(val);
          t->Post();
          store[storeIndexOf(current)].Val = val;
          if (!(*c.Filter && val == 3)) expectCurrent = current;
          break;
        case 3:  // delete
          if (t->IsEmpty()) break;
          t->Delete();
          store.erase(store.begin() + static_cast<std::ptrdiff_t>(storeIndexOf(current)));
          break;
        case 4: {  // jump
          if (t->IsEmpty()) break;
          int n = t->RecordCount();
          t->SetRecNo(1 + static_cast<int>(rng() % static_cast<unsigned>(n)));
          break;
        }
        case 5: {  // locate
          // Picks from the store, not the view, so hidden rows are tried too and Locate must
          // return false for them.
          if (store.empty()) break;
          int id = store[rng() % store.size()].Id;
          bool visible = !(*c.Filter && store[storeIndexOf(id)].Val == 3);
          EXPECT_EQ(t->Locate("ID", TVariant(id), {}), visible);
          if (visible) expectCurrent = id;
          break;
        }
      }
      std::vector<int> expected = ExpectedView(store, c);
      ASSERT_EQ(ShownView(*t), expected) << "step " << step << " op " << op;
      ASSERT_EQ(t->RecordCount(), static_cast<int>(expected.size()));
      if (expectCurrent >= 0) {
        ASSERT_EQ(t->FieldByName("ID")->AsInteger(), expectCurrent) << "step " << step << " op " << op;
      }
      // Whatever moved the cursor, it must stand on a visible row whose position, counted from 1,
      // is RecNo.
      if (!t->IsEmpty()) {
        int id = t->FieldByName("ID")->AsInteger();
        auto at = std::find(expected.begin(), expected.end(), id);
        ASSERT_NE(at, expected.end());
        ASSERT_EQ(t->RecNo(), static_cast<int>(at - expected.begin()) + 1);
      }
    }
  }
}

}  // namespace
}  // namespace ox::testing
