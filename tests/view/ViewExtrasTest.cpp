// What the view carries besides its rows: aggregates recomputed after each view event, extra
// filters applied item by item, and distinct value lists for filter drop-downs.
#include <gtest/gtest.h>

#include "FilterTestSource.h"
#include "ViewTestKit.h"
#include "orvex/data/FieldValueListOx.h"
#include "orvex/data/MemTableFiltersOx.h"
#include "orvex/platform/core/TextCompare.h"

namespace ox::testing {
namespace {

class ViewAggregatesTest : public ::testing::Test, public TViewFixture {
 protected:
  // Activation comes last because it parses the expression: a wrong one makes SetActive throw, as
  // a test below shows. Add has already raised the count, so the names start at Agg1.
  TMTAggregateOx* Aggregate(const char* expression) {
    TMTAggregateOx* a = view->Aggregates().Add();
    a->SetFieldName(String("Agg") + std::to_string(view->Aggregates().Count()));
    a->SetExpression(expression);
    a->SetActive(true);
    return a;
  }
  static String Text(const TMTAggregateOx* a) { return ValueText(a->Value()); }
};

TEST_F(ViewAggregatesTest, RecomputedAfterEveryViewEvent) {
  view->Aggregates().SetActive(true);
  TMTAggregateOx* sum = Aggregate("SUM(Age)");
  TMTAggregateOx* count = Aggregate("COUNT(*)");
  TMTAggregateOx* avg = Aggregate("AVG(Age)");
  TMTAggregateOx* span = Aggregate("MAX(Age) - MIN(Age)");
  // The type is known before there are any records, and a sum over an integer field is a float.
  EXPECT_EQ(sum->DataType(), TFieldType::ftFloat);
  EXPECT_EQ(Text(count), "0");
  Add(1, "a", "X", 10);
  Add(2, "b", "X", 20);
  Add(3, "c", "X");
  EXPECT_EQ(Text(sum), "30");
  EXPECT_EQ(Text(count), "3");
  // Nulls are skipped, so the average is 30 / 2 = 15 and not 30 / 3, while COUNT(*) still counts
  // the third record.
  EXPECT_EQ(Text(avg), "15");
  EXPECT_EQ(Text(span), "10");
  // The null age becomes 60 and now takes part: 10 + 20 + 60 = 90, and the span is 60 - 10 = 50.
  Edit(2, kAge, TVariant(60));
  EXPECT_EQ(Text(sum), "90");
  EXPECT_EQ(Text(span), "50");
  List().DeleteRecord(0);
  EXPECT_EQ(Text(sum), "80");
  EXPECT_EQ(Text(count), "2");
  // Only the accountable (visible) records count.
  view->OnFilterRecord = [](TRecordsViewOx*, TMemoryRecordOx* r, TMemRecViewOx*) { return r->Data()[kAge].AsInteger() > 30; };
  view->RefreshFilteredRecsList();
  EXPECT_EQ(Text(sum), "60");
  EXPECT_EQ(Text(count), "1");
}

TEST_F(ViewAggregatesTest, NullWhenNotInUseOrNotReady) {
  Add(1, "a", "X", 5);
  // A value needs the aggregate active with an expression, the collection active, and the
  // collection ready. This test takes these conditions away one at a time and expects null each
  // time.
  TMTAggregateOx* sum = Aggregate("SUM(Age)");
  EXPECT_TRUE(sum->Value().IsNull());  // the collection is off
  view->Aggregates().SetActive(true);
  EXPECT_EQ(Text(sum), "5");
  view->Aggregates().SetReady(false);  // closed, loading or updating
  EXPECT_TRUE(sum->Value().IsNull());
  // The record arrives while the collection is not ready. Becoming ready has to compute again from
  // the current rows, giving 5 + 7 = 12, not bring back the old 5.
  Add(2, "b", "X", 7);
  EXPECT_TRUE(sum->Value().IsNull());
  view->Aggregates().SetReady(true);
  EXPECT_EQ(Text(sum), "12");
  sum->SetActive(false);
  EXPECT_TRUE(sum->Value().IsNull());
  sum->SetActive(true);
  sum->SetExpression("");
  // The aggregate is still switched on here; it is the empty expression that takes it out of use.
  EXPECT_FALSE(sum->InUse());
  EXPECT_TRUE(sum->Value().IsNull());
}

TEST_F(ViewAggregatesTest, FailingExpressionLeavesTheAggregateOff) {
  view->Aggregates().SetActive(true);
  TMTAggregateOx* a = view->Aggregates().Add();
  a->SetExpression("SUM(Nope)");
  EXPECT_EQ(ErrorOf([&] { a->SetActive(true); }), "Field 'Nope' not found");
  EXPECT_FALSE(a->Active());
  EXPECT_TRUE(a->Value().IsNull());
  TMTAggregateOx* b = Aggregate("SUM(Age)");
  // On an active aggregate a new expression is parsed at once, so the setter itself throws, and it
  // does so without replacing the working expression or switching the aggregate off.
  EXPECT_NE(ErrorOf([&] { b->SetExpression("SUM(Age"); }), "(no exception)");
  EXPECT_EQ(b->Expression(), "SUM(Age)");  // the previous expression stays
  EXPECT_TRUE(b->Active());
}

// ---- extra filters ---------------------------------------------------------------------------

class FakeFiltersHost : public IMemTableFiltersHostOx {
 public:
  FakeFiltersHost() : source({{"Name", TFieldType::ftString}, {"Age", TFieldType::ftInteger}}) {}
  bool FiltersCanParse() const override { return open; }
  const IFilterRecordSource* FiltersRecordSource() const override { return &source; }
  TFilterOptions FiltersFilterOptions() const override { return options; }
  // There is no data set in these tests, so the filter procedures leave that argument unnamed and
  // do not use it.
  TDataSet* FiltersDataSet() const override { return nullptr; }
  void FilteringItemsChanged() override { ++changes; }

  test::TFilterTestSource source;
  TFilterOptions options;
  bool open = true;
  int changes = 0;
};

TEST(MemTableFiltersTest, ItemsApplyInOrderExpressionThenProcedure) {
  FakeFiltersHost host;
  // Add returns an opaque record handle, which is what Accepts takes.
  const void* young = host.source.Add({TVariant("Ann"), TVariant(12)});
  const void* old = host.source.Add({TVariant("bob"), TVariant(70)});
  const void* nobody = host.source.Add({TVariant::Null(), TVariant::Null()});
  TMemTableFiltersOx filters(&host);
  std::vector<String> calls;
  bool overrule = true;
  TMemTableFilterItemOx* first = filters.Add();
  first->SetFilter("Age > 18");
  // accept comes in holding the result of the item's expression, and the procedure may change it.
  first->SetOnFilterRecord([&](TDataSet*, bool& accept) {
    calls.push_back(accept ? "first:yes" : "first:no");
    // The procedure has the last word for its item.
    if (overrule) accept = true;
  });
  TMemTableFilterItemOx* second = filters.Add();
  second->SetFilter("Name LIKE 'b%'");
  second->SetOnFilterRecord([&](TDataSet*, bool& accept) { calls.push_back(accept ? "second:yes" : "second:no"); });
  EXPECT_EQ(filters.FilteringItems().size(), 2u);

  // For age 12 the expression says no and the procedure turns it into yes, so the second item is
  // asked; "Ann" does not match 'b%'.
  EXPECT_FALSE(filters.Accepts(young));  // first overridden to yes, second says no
  EXPECT_EQ(calls, (std::vector<String>{"first:no", "second:no"}));
  calls.clear();
  EXPECT_TRUE(filters.Accepts(old));
  EXPECT_EQ(calls, (std::vector<String>{"first:yes", "second:yes"}));
  calls.clear();
  overrule = false;
  EXPECT_FALSE(filters.Accepts(nobody));  // a null comparison is no, and it stops there
  EXPECT_EQ(calls, (std::vector<String>{"first:no"}));

  host.options.Include(TFilterOption::foCaseInsensitive);
  second->SetFilter("Name LIKE 'A%'");
  // Age 12 still fails the first item's expression, so the record can only pass because that item
  // is skipped.
  first->SetActive(false);  // ignored from now on
  calls.clear();
  EXPECT_TRUE(filters.Accepts(young));
  EXPECT_EQ(calls, (std::vector<String>{"second:yes"}));
}

TEST(MemTableFiltersTest, FilteringSetChangesRebuildTheViewOnce) {
  FakeFiltersHost host;
  TMemTableFiltersOx filters(&host);
  TMemTableFilterItemOx* item = filters.Add();  // no expression, no procedure: not filtering
  EXPECT_EQ(host.changes, 0);
  // The item starts to filter when it gets an expression, so this is the first call that asks for
  // a rebuild.
  item->SetFilter("Age > 1");
  EXPECT_EQ(host.changes, 1);
  item->SetFilter("Age > 2");  // same set of items, new expression: rows change too
  EXPECT_EQ(host.changes, 2);
  item->SetActive(false);
  EXPECT_EQ(host.changes, 3);
  item->SetFilter("Age > 3");  // inactive: nothing to rebuild
  EXPECT_EQ(host.changes, 3);
  // Both new items begin to filter inside the update, yet the host is told once, at its end.
  filters.BeginUpdate();
  filters.Add()->SetFilter("Age < 9");
  filters.Add()->SetFilter("Name = 'x'");
  filters.EndUpdate();
  EXPECT_EQ(host.changes, 4);
  EXPECT_EQ(filters.FilteringItems().size(), 2u);
  // Index 1 is the "Age < 9" item. Index 0 is inactive and was not filtering, so one filtering
  // item remains.
  filters.Delete(1);
  EXPECT_EQ(host.changes, 5);
  EXPECT_EQ(filters.FilteringItems().size(), 1u);
}

TEST(MemTableFiltersTest, ParsedOnlyWhileActiveAndOpen) {
  FakeFiltersHost host;
  host.open = false;
  TMemTableFiltersOx filters(&host);
  TMemTableFilterItemOx* item = filters.Add();
  // The unknown field is stored without complaint and only shows up when opening the table parses
  // the expression.
  item->SetFilter("Nope > 1");  // not checked while closed
  EXPECT_EQ(item->Expression(), nullptr);
  host.open = true;
  EXPECT_EQ(ErrorOf([&] { filters.TableOpened(); }), "Field 'Nope' not found");
  // The message has to begin with "Syntax error", hence the search result 0. The previous text
  // stays even though it could not be parsed either.
  EXPECT_EQ(ErrorOf([&] { item->SetFilter("Age >"); }).find("Syntax error"), 0u);
  EXPECT_EQ(item->Filter(), "Nope > 1");
  item->SetFilter("Age > 1");
  ASSERT_NE(item->Expression(), nullptr);
  // Closing drops the parsed form but keeps the text, so opening again can rebuild it.
  filters.TableClosed();
  EXPECT_EQ(item->Expression(), nullptr);
  filters.TableOpened();
  EXPECT_NE(item->Expression(), nullptr);
  item->SetActive(false);
  EXPECT_EQ(item->Expression(), nullptr);
  // An inactive item takes any text. The error comes with activation, which then leaves the item
  // inactive.
  item->SetFilter("Nope = 1");
  EXPECT_EQ(ErrorOf([&] { item->SetActive(true); }), "Field 'Nope' not found");
  EXPECT_FALSE(item->Active());
}

// ---- distinct value lists --------------------------------------------------------------------

class FieldValueListTest : public ::testing::Test, public TStoreFixture {
 protected:
  void SetUp() override {
    // The order of the field definitions gives the column numbers: ID 0, Name 1, Age 2. Edit(0, 2,
    // ...) below relies on them.
    SetCollationLocale("en_US");
    Int("ID");
    Str("Name");
    Int("Age");
  }
  void TearDown() override { SetCollationLocale(""); }
};

TEST_F(FieldValueListTest, DistinctSortedTextWithAndWithoutCase) {
  Add({TVariant(1), TVariant("b"), TVariant(1)});
  Add({TVariant(2), TVariant("B"), TVariant(20)});
  Add({TVariant(3), TVariant("a"), TVariant(30)});
  Add({TVariant(4), TVariant("\xC3\xA9"), TVariant(40)});
  Add({TVariant(5), TVariant::Null(), TVariant(50)});
  Add({TVariant(6), TVariant("a"), TVariant(60)});
  // The field name is found regardless of case. The null and the second "a" are not listed, while
  // "b" and "B" stay separate until case is ignored.
  TFieldValueListOx withCase(store.get(), "name");
  EXPECT_EQ(withCase.Values(), (std::vector<String>{"a", "b", "B", "\xC3\xA9"}));
  TFieldValueListOx noCase(store.get(), "Name", TFilterOptions{TFilterOption::foCaseInsensitive});
  EXPECT_EQ(noCase.Values(), (std::vector<String>{"a", "b", "\xC3\xA9"}));
  TFieldValueListOx ages(store.get(), "Age");
  EXPECT_EQ(ages.Values().front(), "1");
  EXPECT_EQ(ages.Count(), 6);
  EXPECT_EQ(ErrorOf([&] { TFieldValueListOx bad(store.get(), "Nope"); }), "Field 'Nope' not found");
}

TEST_F(FieldValueListTest, OwnFilterAndRebuildAfterStoreChanges) {
  List().SetCachedUpdates(true);
  Fetch({TVariant(1), TVariant("x"), TVariant(10)});
  Fetch({TVariant(2), TVariant("y"), TVariant(20)});
  Fetch({TVariant(3), TVariant("z"), TVariant(30)});
  TFieldValueListOx list(store.get(), "Name");
  list.SetFilter("Age >= 20");
  EXPECT_EQ(list.Values(), (std::vector<String>{"y", "z"}));
  EXPECT_EQ(list.Values(), (std::vector<String>{"y", "z"}));
  // The second call returned the list already built; only a change to the store or the filter
  // calls for a new one.
  EXPECT_EQ(list.Stats().Builds, 1);
  Edit(0, 2, TVariant(25));
  List().DeleteRecord(2);  // marked deleted: no longer listed
  EXPECT_EQ(list.Values(), (std::vector<String>{"x", "y"}));
  // Two store changes cost one rebuild, done when the values are next asked for.
  EXPECT_EQ(list.Stats().Builds, 2);
  EXPECT_NE(ErrorOf([&] { list.SetFilter("Age >="); }), "(no exception)");
  EXPECT_EQ(list.Filter(), "Age >= 20");
  list.SetFilter("");
  EXPECT_EQ(list.Values(), (std::vector<String>{"x", "y"}));
  // Cancelling brings "z" back from its deletion mark, and the list has to notice this change as
  // well.
  List().CancelUpdates();
  EXPECT_EQ(list.Values(), (std::vector<String>{"x", "y", "z"}));
  // The list outlives its store and must then be empty rather than keep the old values.
  store.reset();
  EXPECT_TRUE(list.Values().empty());
}

}  // namespace
}  // namespace ox::testing
