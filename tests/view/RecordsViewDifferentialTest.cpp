// Random store operations under an active order and filter: after every step the rows the view
// kept in step must equal those of a view built from scratch, and the events it sent must
// replay onto the previous rows to give the same list.
#include <gtest/gtest.h>

#include <random>
#include <unordered_map>
#include <unordered_set>

#include "ViewTestKit.h"
#include "orvex/platform/core/TextCompare.h"

namespace ox::testing {
namespace {

struct DiffConfig {
  const char* order;
  bool caseIns;
  bool cached;
  int preload = 0;  // records there before the random steps (enough to span many row blocks)
  int seeds = 4;
  bool custom = false;  // the caller's comparison (by city, then age descending) instead of keys
  // A filter that rejects little (age 11), and every 20 steps the rejected records mended and
  // the view rebuilt: the view shows every record most of the time, and keeps passing in and
  // out of that state.
  bool rareFilter = false;
  // No filter at first, so the view shows the store as it is and keeps no node per record;
  // nodes are asked for on the way and must stay those of their records. Every 60 steps the
  // view changes state: a filter, then an order, then neither, then detached and attached again.
  bool plain = false;
};

class RecordsViewDifferentialTest : public ::testing::TestWithParam<DiffConfig>, public TViewFixture {
 protected:
  void SetUp() override { SetCollationLocale("de_DE"); }
  void TearDown() override { SetCollationLocale(""); }
};

TEST_P(RecordsViewDifferentialTest, IncrementalRowsEqualFreshRebuildAndReplay) {
  const DiffConfig cfg = GetParam();
  const char* names[] = {"anna", "Anna", "ANNA", "\xC3\xA9mile", "Emile", "zoe", "Zo\xC3\xAB", "bob", ""};
  const char* cities[] = {"Berlin", "berlin", "Bern", "\xC3\x96rebro", "Oslo", "Aachen"};
  List().SetCachedUpdates(cfg.cached);
  view->SetSortOrderCaseInsensitive(cfg.caseIns);
  view->SetSortOrder(cfg.order);
  if (cfg.custom)
    view->SortData(7, [](TRecordsViewOx*, TMemoryRecordOx* a, TMemoryRecordOx* b, std::intptr_t) {
      TOrderByItemOx city, age;
      city.DataType = TFieldType::ftString;
      age.Desc = true;
      const int c = CompareOrderByValues(a->Data()[kCity], b->Data()[kCity], city);
      return c ? c : CompareOrderByValues(a->Data()[kAge], b->Data()[kAge], age);
    });
  // Records with a null age, or one divisible by 4, are filtered out.
  const auto filter = [rare = cfg.rareFilter](TRecordsViewOx*, TMemoryRecordOx* r, TMemRecViewOx*) {
    const TVariant age = r->Data()[kAge];
    if (rare) return age.IsNull() || age.AsInteger() != 11;
    return !age.IsNull() && age.AsInteger() % 4 != 0;
  };
  if (!cfg.plain) view->OnFilterRecord = filter;
  view->RefreshFilteredRecsList();
  std::unordered_map<const TMemoryRecordOx*, const TMemRecViewOx*> held;  // nodes handed out
  {
    std::mt19937 rng(99);
    for (int i = 0; i < cfg.preload; ++i)
      TViewFixture::Add(-i, TVariant(names[rng() % 9]), TVariant(cities[rng() % 6]), TVariant(static_cast<int>(rng() % 12)));
  }
  TViewEventLog log(*view);

  for (unsigned seed = 1; seed <= static_cast<unsigned>(cfg.seeds); ++seed) {
    std::mt19937 rng(seed * 7919u + (cfg.cached ? 1u : 0u));
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto value = [&](int field) -> TVariant {
      if (pick(8) == 0) return TVariant::Null();
      switch (field) {
        case kName: return TVariant(names[pick(9)]);
        case kCity: return TVariant(cities[pick(6)]);
        default: return TVariant(pick(12));
      }
    };
    int nextId = 1000 * static_cast<int>(seed);
    for (int step = 0; step < 300; ++step) {
      const int count = List().Count();
      const int op = count < 5 ? 0 : pick(10);
      String what;
      switch (op) {
        case 0:
        case 1: {  // a new record, appended or inserted at a store position
          TMemoryRecordOx* r = List().NewRecord();
          r->SetDataValue(kID, TDataValueVersionOx::dvvValueOx, TVariant(nextId++));
          for (int f : {kName, kCity, kAge}) r->SetDataValue(f, TDataValueVersionOx::dvvValueOx, value(f));
          if (op == 0) {
            what = "append";
            r->Post();
          } else {
            what = "insert";
            List().InsertRecord(pick(count + 1), r);
          }
          break;
        }
        case 2:
        case 3:
        case 4: {  // an edit of one or two fields
          TMemoryRecordOx* r = List().GetRec(pick(count));
          if (r->UpdateStatus() == TUpdateStatus::usDeleted) break;
          what = "edit";
          r->Edit();
          const int field = 1 + pick(3);
          r->SetDataValue(field, TDataValueVersionOx::dvvValueOx, value(field));
          if (pick(2)) r->SetDataValue(kAge, TDataValueVersionOx::dvvValueOx, value(kAge));
          if (pick(6) == 0) {
            what = "cancelled edit";
            r->Cancel();
          } else {
            r->Post();
          }
          break;
        }
        case 5: {
          what = "set value";
          const int field = 1 + pick(3);
          List().SetValue(pick(count), field, value(field));
          break;
        }
        case 6: {
          const int i = pick(count);
          if (List().GetRec(i)->UpdateStatus() == TUpdateStatus::usDeleted) break;
          what = "delete";
          List().DeleteRecord(i);
          break;
        }
        case 7: {
          what = "move";
          List().Move(pick(count), pick(count));
          break;
        }
        case 8: {
          what = "revert";
          List().RevertRecord(pick(count));
          break;
        }
        case 9: {
          // A caller's comparison reads the values a record holds, posted or not, so only
          // the view's own keys keep a record under edit in its place.
          if (pick(4) != 0 && !cfg.custom) {
            what = "edit under way";  // values change in place, the post comes later
            TMemoryRecordOx* r = List().GetRec(pick(count));
            if (r->UpdateStatus() == TUpdateStatus::usDeleted) break;
            r->Edit();
            r->SetDataValue(kCity, TDataValueVersionOx::dvvValueOx, value(kCity));
            TMemoryRecordOx* other = List().NewRecord();
            other->SetDataValue(kAge, TDataValueVersionOx::dvvValueOx, TVariant(1));
            other->SetDataValue(kCity, TDataValueVersionOx::dvvValueOx, value(kCity));
            other->Post();  // found among the others while r holds unposted values
            r->Post();
          } else {
            what = "merge";
            List().MergeChangeLog();
          }
          break;
        }
      }
      if (cfg.rareFilter && step % 20 == 19) {
        for (int i = 0; i < List().Count(); ++i)
          if (const TVariant age = List().GetValue(i, kAge); !age.IsNull() && age.AsInteger() == 11)
            List().SetValue(i, kAge, TVariant(10));
        view->RefreshFilteredRecsList();
        what += " and a rebuild";
      }
      if (cfg.plain && step % 60 == 59) {
        switch (step / 60 % 4) {
          case 0:
            view->OnFilterRecord = filter;
            view->RefreshFilteredRecsList();
            what += " and a filter";
            break;
          case 1:
            view->SetSortOrder("City");
            what += " and an order";
            break;
          case 2:
            view->OnFilterRecord = nullptr;
            view->SetSortOrder("");
            view->RefreshFilteredRecsList();
            what += " and neither";
            break;
          default:
            view->SetDataObject(nullptr);
            held.clear();
            view->SetDataObject(store.get());
            what += " and attached again";
            break;
        }
        log.Rows = ViewRecords(*view);
      }
      if (cfg.plain) {
        std::unordered_set<const TMemoryRecordOx*> inStore;
        for (int i = 0; i < List().Count(); ++i) inStore.insert(List().GetRec(i));
        std::erase_if(held, [&](const auto& entry) { return !inStore.count(entry.first); });
        for (const auto& [record, node] : held) ASSERT_EQ(view->FindRecView(record), node) << "step " << step << " after " << what << " plain " << view->ShowsStoreOrder() << " seed " << seed << " held " << held.size();
        if (List().Count() > 0) {
          TMemoryRecordOx* r = List().GetRec(pick(List().Count()));
          const TMemRecViewOx* node = view->FindRecView(r);
          ASSERT_NE(node, nullptr);
          ASSERT_EQ(node->Rec(), r);
          held.emplace(r, node);
        }
      }
      const std::vector<TMemoryRecordOx*> rows = ViewRecords(*view);
      ASSERT_EQ(rows, FreshRows()) << "seed " << seed << " step " << step << " after " << what;
      ASSERT_FALSE(log.Broken) << "seed " << seed << " step " << step << " after " << what;
      ASSERT_EQ(log.Rows, rows) << "seed " << seed << " step " << step << " after " << what;
      for (int r = 0; r < static_cast<int>(rows.size()); ++r) ASSERT_EQ(view->IndexOfRec(rows[r]), r);
    }
  }
  EXPECT_GT(List().Count(), 20);
  // Every row was found by binary search, none by falling back to a scan.
  if (!cfg.custom) {
    EXPECT_EQ(view->Stats().Scans, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Orders, RecordsViewDifferentialTest,
                         ::testing::Values(DiffConfig{"City, Age DESC", false, false},
                                           DiffConfig{"City;Name", true, true},
                                           DiffConfig{"Name DESC", true, false},
                                           DiffConfig{"", false, true},
                                           DiffConfig{"Name, Age", false, false, 6000, 1},
                                           DiffConfig{"", false, true, 0, 2, true},
                                           DiffConfig{"City, Age DESC", false, false, 0, 4, false, true},
                                           DiffConfig{"", false, true, 0, 4, false, true},
                                           DiffConfig{"", false, false, 0, 4, false, false, true},
                                           DiffConfig{"", false, true, 0, 4, false, false, true}),
                         [](const auto& info) { return "Config" + std::to_string(info.index); });

}  // namespace
}  // namespace ox::testing
