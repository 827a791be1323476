// A full rebuild takes shortcuts when nothing filters and the change log is empty: the nodes are
// made in one run, no record's status is read and the visible list is the sorted one. Every case
// here sets such views (attached from the start and kept in step, or built afresh) against a view
// made to test every record one by one (an accept-all filter), over stores with and without
// cached changes, through the rebuilds that keep all, some or none of the old nodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "ViewTestKit.h"

namespace ox::testing {
namespace {

using enum TUpdateStatus;

struct TRebuildCase {
  const char* Order;
  TUpdateStatusSet Statuses;
};

// What a rebuild decides, in a form that compares: rows, the sorted list with the positions and
// flags of its nodes, the row every shown record is found at.
struct TViewState {
  std::vector<TMemoryRecordOx*> Rows, Sorted;
  std::vector<int> SortedIndex, RowOf;
  std::vector<bool> Visible;
  bool operator==(const TViewState&) const = default;
};

TViewState StateOf(TRecordsViewOx& view) {
  TViewState s;
  s.Rows = ViewRecords(view);
  for (TMemoryRecordOx* r : s.Rows) s.RowOf.push_back(view.IndexOfRec(r));
  for (int i = 0; i < view.SortedListCount(); ++i) {
    TMemRecViewOx* node = view.GetSortedListItem(i);
    s.Sorted.push_back(node->Rec());
    s.SortedIndex.push_back(view.IndexOfSortedListRec(node->Rec()));
    s.Visible.push_back(node->InVisibleList());
    // Nodes made in a run get their lookup buffers like any other.
    EXPECT_EQ(node->LookupBuffer().size(), static_cast<std::size_t>(view.LookupBufferSize()));
  }
  return s;
}

class RecordsViewRebuildTest : public ::testing::Test, public TViewFixture {
 protected:
  const std::vector<TRebuildCase> cases_ = [] {
    std::vector<TRebuildCase> out;
    const TUpdateStatusSet defaults{usUnmodified, usModified, usInserted};
    for (const char* order : {"", "Age DESC", "City, Name"})
      for (TUpdateStatusSet set : {defaults, TUpdateStatusSet{usUnmodified}, TUpdateStatusSet{usDeleted},
                                   defaults + usDeleted, TUpdateStatusSet{}})
        out.push_back({order, set});
    return out;
  }();

  std::unique_ptr<TRecordsViewOx> MakeView(const TRebuildCase& c, bool testEveryRecord) {
    auto v = std::make_unique<TRecordsViewOx>(nullptr);
    v->SetStatusFilter(c.Statuses);
    v->SetLookupBufferSize(2);
    if (testEveryRecord) v->OnFilterRecord = [](TRecordsViewOx*, TMemoryRecordOx*, TMemRecViewOx*) { return true; };
    v->SetDataObject(store.get());
    v->SetSortOrder(c.Order);
    return v;
  }

  void FetchSome(int count) {
    for (int i = 0; i < count; ++i) {
      const int n = nextId_++;
      Fetch({TVariant(n), n % 7 == 0 ? TVariant::Null() : TVariant(names_[rng_() % 5]),
             TVariant(cities_[rng_() % 4]), n % 11 == 0 ? TVariant::Null() : TVariant(static_cast<int>(rng_() % 40))});
    }
  }

  // Every live view, a fresh one and the reference agree for every case.
  void ExpectAllAgree(const std::vector<std::unique_ptr<TRecordsViewOx>>& live, const char* what) {
    for (std::size_t i = 0; i < cases_.size(); ++i) {
      const TRebuildCase& c = cases_[i];
      const TViewState expected = StateOf(*MakeView(c, true));
      EXPECT_EQ(StateOf(*MakeView(c, false)), expected) << what << ", fresh view, case " << i;
      EXPECT_EQ(StateOf(*live[i]), expected) << what << ", live view, case " << i;
      live[i]->RefreshFilteredRecsList(false);
      EXPECT_EQ(StateOf(*live[i]), expected) << what << ", live view refreshed, case " << i;
    }
  }

  std::mt19937 rng_{5};
  int nextId_ = 0;
  const char* names_[5] = {"anna", "Bob", "bob", "", "Customer with a name longer than a key head"};
  const char* cities_[4] = {"Berlin", "Bern", "Oslo", "Aachen"};
};

TEST_F(RecordsViewRebuildTest, ShortcutsAgreeWithTestingEveryRecord) {
  FetchSome(3000);  // more than one row block
  std::vector<std::unique_ptr<TRecordsViewOx>> live;
  for (const TRebuildCase& c : cases_) live.push_back(MakeView(c, false));
  ExpectAllAgree(live, "fetched records only");

  List().SetCachedUpdates(true);
  for (int i = 0; i < 40; ++i) {
    const int at = static_cast<int>(rng_() % static_cast<unsigned>(List().Count()));
    TMemoryRecordOx* r = List().GetRec(at);
    if (r->UpdateStatus() != usUnmodified) continue;
    switch (i % 3) {
      case 0: Edit(at, kAge, TVariant(static_cast<int>(rng_() % 40))); break;
      case 1: List().DeleteRecord(at); break;  // stays in the store, logged as deleted
      default: Add(-i, TVariant("inserted"), TVariant("Bern"), TVariant(i)); break;
    }
  }
  ASSERT_TRUE(List().HasCachedChanges());
  ExpectAllAgree(live, "cached inserts, edits and deletes");

  List().MergeChangeLog();
  ASSERT_FALSE(List().HasCachedChanges());
  ExpectAllAgree(live, "after merging the change log");

  // Appending in update mode ends in one list change: every old node still leads the store.
  List().BeginUpdate();
  FetchSome(700);
  List().EndUpdate();
  ExpectAllAgree(live, "appended in update mode");

  // Removing runs renews the nodes behind the first run.
  List().SetCachedUpdates(false);
  List().PersistDeleteRecords({{5, 9}, {1500, 1600}, {List().Count() - 3, List().Count() - 1}});
  ExpectAllAgree(live, "runs removed");

  // Reordering the store keeps every node, at new positions.
  List().SortData([](TMemoryRecordOx* a, TMemoryRecordOx* b) {
    return static_cast<int>(b->Data()[kID].AsInteger() - a->Data()[kID].AsInteger());
  });
  ExpectAllAgree(live, "store reordered");

  List().Clear();
  ExpectAllAgree(live, "store cleared");
}

TEST_F(RecordsViewRebuildTest, AbortWithoutAFilterLeavesTheViewEmpty) {
  FetchSome(50);
  for (bool testEveryRecord : {false, true}) {
    auto v = MakeView(cases_[0], testEveryRecord);
    ASSERT_EQ(v->ViewItemsCount(), 50);
    v->OnGetPrefilteredList = [](TRecordsViewOx* sender, std::vector<TMemoryRecordOx*>&) {
      sender->AbortFilter();
      return false;
    };
    v->RefreshFilteredRecsList(false);
    EXPECT_EQ(v->ViewItemsCount(), 0);
    EXPECT_EQ(v->SortedListCount(), 50);
    for (int i = 0; i < 50; ++i) EXPECT_FALSE(v->GetSortedListItem(i)->InVisibleList());
  }
}

// The store's records in a stable sort by the view's order items, compared by the rules.
std::vector<TMemoryRecordOx*> SortedByTheRules(TRecordsListOx& list, const TRecordsViewOx& view) {
  std::vector<TMemoryRecordOx*> rows;
  for (int i = 0; i < list.Count(); ++i) rows.push_back(list.GetRec(i));
  const std::vector<TOrderByItemOx>& items = view.OrderByList().ItemList();
  std::stable_sort(rows.begin(), rows.end(), [&](TMemoryRecordOx* a, TMemoryRecordOx* b) {
    for (const TOrderByItemOx& item : items) {
      const auto f = static_cast<std::size_t>(item.MTFieldIndex);
      const int c = CompareOrderByValues(a->Data()[f], b->Data()[f], item);
      if (c != 0) return c < 0;
    }
    return false;
  });
  return rows;
}

// Orders whose items have no byte key (decimals) compare the values kept with each node; one view
// goes through orders of every shape, so what a node kept for one order meets the next, and is
// checked after every change against a stable sort of the records by the comparison rules.
TEST(RecordsViewOrderValues, ValueComparedItemsKeepInStepWithASortByTheRules) {
  TStoreFixture fx;
  enum { kID, kName, kCity, kAge, kPrice };
  fx.Int("ID");
  fx.Str("Name", 60);
  fx.Str("City");
  fx.Int("Age");
  fx.Int("Price", TFieldType::ftFMTBcd);
  TRecordsViewOx view(nullptr);
  view.SetDataObject(fx.store.get());
  std::mt19937 rng(11);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const char* names[] = {"anna", "Bob", "a name well beyond the sixteen bytes of a head", ""};
  auto value = [&](int field) -> TVariant {
    if (pick(6) == 0) return TVariant::Null();
    switch (field) {
      case kName: return TVariant(names[pick(4)]);
      case kCity: return TVariant(pick(2) ? "Bern" : "Oslo");
      case kAge: return TVariant(pick(5));
      default: return TVariant(pick(7) * 0.25 - 0.5);
    }
  };
  int nextId = 0;
  auto add = [&] {
    TMemoryRecordOx* r = fx.List().NewRecord();
    r->SetDataValue(kID, TDataValueVersionOx::dvvValueOx, TVariant(nextId++));
    for (int f : {kName, kCity, kAge, kPrice}) r->SetDataValue(f, TDataValueVersionOx::dvvValueOx, value(f));
    r->Post();
  };
  auto expected = [&] { return SortedByTheRules(fx.List(), view); };
  for (int i = 0; i < 200; ++i) add();
  for (const char* order : {"Price, Name", "Name, Price DESC", "Age, Price", "Name", "Price DESC", "", "City, Age"}) {
    view.SetSortOrder(order);
    ASSERT_EQ(ViewRecords(view), expected()) << order;
    for (int step = 0; step < 60; ++step) {
      const int op = pick(10);
      if (op == 0) {
        add();
      } else if (op == 1) {
        fx.List().DeleteRecord(pick(fx.List().Count()));
      } else {
        const int field = 1 + pick(4);
        fx.List().SetValue(pick(fx.List().Count()), field, value(field));
      }
      const std::vector<TMemoryRecordOx*> rows = ViewRecords(view);
      ASSERT_EQ(rows, expected()) << order << ", step " << step;
      for (int r = 0; r < static_cast<int>(rows.size()); ++r) ASSERT_EQ(view.IndexOfRec(rows[r]), r);
    }
  }
  EXPECT_EQ(view.Stats().Scans, 0);
}

// Long lists take the bulk path: texts repeated over the list keep their keys for the run, and
// the sort goes byte by byte over the keys' leading words. Each shape of text (repeated, all
// distinct, sharing prefixes longer than a node's key words, case and accent variants) is
// checked against a stable sort by the comparison rules, then again after single edits, which
// take the small cache the run left.
TEST(RecordsViewOrderValues, LongListsSortAsTheRulesCompare) {
  const auto textOf = [](int shape, int i) -> TVariant {
    static const char* stems[] = {"Zoë", "zoe", "Zoe", "Ångström", "angstrom", "Ärger", "arg", "ß", "ss", "Ж"};
    switch (shape) {
      case 0: return TVariant(String(stems[i % 10]) + " " + std::to_string((i * 7919) % 500));
      case 1: return TVariant("Customer " + std::to_string((static_cast<long long>(i) * 104729) % 1000003));
      case 2: return TVariant("a prefix that is shared by every text well past thirty bytes " + std::to_string(i % 37) +
                              stems[i % 10]);
      default: return i % 11 == 0 ? TVariant::Null() : TVariant(String(stems[i % 10]) + stems[(i / 10) % 10]);
    }
  };
  for (int shape = 0; shape < 4; ++shape) {
    TStoreFixture fx;
    fx.Int("ID");
    fx.Str("Name", 80);
    fx.Int("Age");
    TRecordsViewOx view(nullptr);
    view.SetDataObject(fx.store.get());
    constexpr int kCount = 20000;
    fx.List().BeginUpdate();
    for (int i = 0; i < kCount; ++i) fx.Fetch({TVariant(i), textOf(shape, i), TVariant(i % 3)});
    fx.List().EndUpdate();
    const auto expected = [&] { return SortedByTheRules(fx.List(), view); };
    for (bool caseIns : {false, true}) {
      view.SetSortOrderCaseInsensitive(caseIns);
      for (const char* order : {"Name", "Name DESC, Age", "Age, Name"}) {
        view.SetSortOrder(order);
        ASSERT_EQ(ViewRecords(view), expected()) << "shape " << shape << ", " << order << ", case-insensitive " << caseIns;
      }
    }
    for (int i = 0; i < 50; ++i) fx.List().SetValue((i * 389) % kCount, 1, textOf(shape, i * 13 + 5));
    ASSERT_EQ(ViewRecords(view), expected()) << "shape " << shape << " after edits";
  }
}

// A long sort reports its progress and can be cancelled at any report, in the key phase or the
// placing phase; a cancelled one leaves the rows, the order's name and the keys later edits are
// placed by exactly as they were.
TEST(RecordsViewOrderValues, LongSortsReportProgressAndCancelWithoutAHalfSortedView) {
  TStoreFixture fx;
  fx.Int("ID");
  fx.Str("Name", 40);
  TRecordsViewOx view(nullptr);
  view.SetDataObject(fx.store.get());
  const int count = static_cast<int>(TRecordsViewOx::kSortProgressFrom) + 20000;
  fx.List().BeginUpdate();
  for (int i = 0; i < count; ++i)
    fx.Fetch({TVariant(i), TVariant("name " + std::to_string((static_cast<long long>(i) * 7919) % 30011))});
  fx.List().EndUpdate();
  view.SetSortOrder("ID DESC");
  const std::vector<TMemoryRecordOx*> before = ViewRecords(view);

  std::vector<std::int64_t> reports;
  std::int64_t total = 0;
  view.OnSortProgress = [&](std::int64_t done, std::int64_t all) {
    reports.push_back(done);
    total = all;
    return true;
  };
  view.SetSortOrder("Name");
  ASSERT_GE(reports.size(), 3u);
  ASSERT_LT(reports.front(), count) << "reported while computing keys";
  EXPECT_EQ(total, 2LL * count);
  EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
  EXPECT_EQ(reports.back(), total) << "the last report is the whole";
  const std::vector<TMemoryRecordOx*> byName = ViewRecords(view);
  view.OnSortProgress = nullptr;
  view.SetSortOrder("ID DESC");
  ASSERT_EQ(ViewRecords(view), before);

  // Cancelled at the first report, in the middle of the keys, and while placing records.
  for (std::size_t stopAt : {std::size_t{0}, std::size_t{1}, reports.size() - 2}) {
    std::size_t seen = 0;
    view.OnSortProgress = [&](std::int64_t, std::int64_t) { return seen++ < stopAt; };
    EXPECT_THROW(view.SetSortOrder("Name"), EAbort) << stopAt;
    EXPECT_EQ(view.SortOrder(), "ID DESC");
    ASSERT_EQ(ViewRecords(view), before) << "cancelled at report " << stopAt;
    // The old order's keys are back: an edit lands where that order puts it.
    view.OnSortProgress = nullptr;
    fx.List().SetValue(5, 0, TVariant(count + 10 + static_cast<int>(stopAt)));
    ASSERT_EQ(ViewRecords(view).front(), fx.List().GetRec(5)) << stopAt;
    fx.List().SetValue(5, 0, TVariant(5));
    ASSERT_EQ(ViewRecords(view), before);
  }
  view.SetSortOrder("Name");
  EXPECT_EQ(ViewRecords(view), byName);
}

}  // namespace
}  // namespace ox::testing
