// The records view: order strings, the record comparison, keeping rows in step with the store
// (events and their replay), the status filter, rebuilding, aborting and disabling the filter,
// prefiltered candidates, and the operations that go through the view to the store.
#include <gtest/gtest.h>

#include "ViewTestKit.h"
#include "orvex/data/FilterExpression.h"
#include "orvex/platform/core/TextCompare.h"

namespace ox::testing {
namespace {

using US = TUpdateStatus;

// The expected orders below depend on the collation locale. It is set through a free function and
// not on the view, so each test sets it before adding records and sets it again when done.
class RecordsViewTest : public ::testing::Test, public TViewFixture {
 protected:
  void SetUp() override { SetCollationLocale("en_US"); }
  void TearDown() override { SetCollationLocale(""); }
};

// ---- order strings ---------------------------------------------------------------------------

struct OrderCase {
  const char* text;
  const char* items;  // "Name-" for descending, items joined by " "; or the error message
};

// Writes a parsed list as one comparable text: the field name, "-" when descending, then "@" and
// the resolved field index, so "A;B DESC" becomes "A@1 B-@2".
String Describe(const TOrderByList& list) {
  String out;
  for (const TOrderByItemOx& item : list.ItemList()) {
    if (!out.empty()) out += " ";
    out += item.FieldName + (item.Desc ? "-" : "") + "@" + std::to_string(item.MTFieldIndex);
  }
  return out;
}

TEST(OrderByStringTest, ParsesAndReportsErrorsExactly) {
  const std::vector<String> fields = {"Name", "A", "B", "Order No", "City"};
  // Stands in for a table's field lookup. The match ignores case and the item gets the declared
  // spelling, which is why "name" comes out as "Name@0". Returning false is what leads to the "not
  // found" message.
  auto resolve = [&](const String& name, TOrderByItemOx& item) {
    for (std::size_t i = 0; i < fields.size(); ++i)
      if (AnsiSameText(fields[i], name)) {
        item.MTFieldIndex = static_cast<int>(i);
        item.FieldName = fields[i];
        return true;
      }
    return false;
  };
  // The table fixes several rules: DESC wins whatever ASC stands around it, one trailing separator
  // is allowed but an empty item before or between separators is not, and brackets keep inner
  // spaces exactly, so "Order  No" with two blanks does not match. In "Foo Bar" the unknown field
  // is reported before the stray token.
  const OrderCase cases[] = {
      {"Name DESC ASC", "Name-@0"},
      {"Name ASC DESC ASC", "Name-@0"},
      {"Name,", "Name@0"},
      {"[Order No] DESC", "Order No-@3"},
      {"A;B DESC", "A@1 B-@2"},
      {"  name  ,  city desc ", "Name@0 City-@4"},
      {"Name;City;", "Name@0 City@4"},
      {"", ""},
      {"   ", ""},
      {"Foo", " Field - \"Foo\" not found."},
      {"Name, [Order  No]", " Field - \"Order  No\" not found."},
      {"Name Foo", " Invalid token - \"Foo\""},
      {"Name DESC City", " Invalid token - \"City\""},
      {",Name", " Invalid token - \",\""},
      {"Name,,City", " Invalid token - \",\""},
      {"[Order No", " Invalid token - \"[Order No\""},
      {"Foo Bar", " Field - \"Foo\" not found."},
  };
  for (const OrderCase& c : cases) {
    TOrderByList out;
    out.Add({});  // a failed parse must leave this alone
    String got;
    try {
      // Success must replace the list's contents: the blank item added above would otherwise show
      // up in the description, even for the empty order string.
      ParseOrderByString(c.text, resolve, false, out);
      got = Describe(out);
    } catch (const EDatabaseError& e) {
      got = e.Message();
      // The count is still 1 because the blank item is all the list held before the failed parse.
      EXPECT_EQ(out.Count(), 1) << c.text;
    }
    EXPECT_EQ(got, c.items) << "order string '" << c.text << "'";
  }
}

TEST_F(RecordsViewTest, FailedOrderStringKeepsPreviousOrder) {
  Add(1, "b", "Y");
  Add(2, "a", "X");
  Add(3, "c", "Z");
  view->SetSortOrder("City");
  EXPECT_EQ(Names(), (std::vector<String>{"a", "b", "c"}));
  // One string fails on the field and the other on the direction word, so both kinds of error are
  // shown to leave the order text and the parsed list as they were.
  EXPECT_EQ(ErrorOf([&] { view->SetSortOrder("Cty DESC"); }), " Field - \"Cty\" not found.");
  EXPECT_EQ(ErrorOf([&] { view->SetSortOrder("City DOWN"); }), " Invalid token - \"DOWN\"");
  EXPECT_EQ(view->SortOrder(), "City");
  // City is the third field of the fixture's table, hence index 2.
  EXPECT_EQ(Describe(view->OrderByList()), "City@2");
  // The order in force is still kept in step.
  Add(4, "0", "A");
  EXPECT_EQ(Names(), (std::vector<String>{"0", "a", "b", "c"}));
  // Without an order the rows return to store order, which here is the order in which the records
  // were added.
  view->SetSortOrder("");
  EXPECT_EQ(Ids(), (std::vector<String>{"1", "2", "3", "4"}));
}

// ---- comparison ------------------------------------------------------------------------------

TEST(OrderByCompareTest, RulesTable) {
  // This is a plain TEST without the fixture, so it has to set the locale itself and set it again
  // at the end.
  SetCollationLocale("en_US");
  auto item = [](TFieldType type, bool desc, bool caseIns) {
    TOrderByItemOx i;
    i.DataType = type;
    i.Desc = desc;
    i.CaseIns = caseIns;
    return i;
  };
  const TVariant null = TVariant::Null();
  const TVariant abc = TVariant("abc"), ABC = TVariant("ABC");
  // The result is compared for equality, so the function has to return exactly -1, 0 or 1 and not
  // just a number of the right sign. The descending option negates the null rule as well: null
  // against 1 is -1 ascending and 1 descending. Case folding needs both the option and one of the
  // text types that support it; ftWideMemo and ftFixedWideChar still tell "abc" from "ABC".
  struct Row {
    const char* what;
    TVariant a, b;
    TOrderByItemOx item;
    int expected;
  } rows[] = {
      {"null = null", null, null, item(TFieldType::ftInteger, false, false), 0},
      {"null first", null, TVariant(1), item(TFieldType::ftInteger, false, false), -1},
      {"value after null", TVariant(1), null, item(TFieldType::ftInteger, false, false), 1},
      {"null last descending", null, TVariant(1), item(TFieldType::ftInteger, true, false), 1},
      {"empty text is not null", TVariant(""), null, item(TFieldType::ftString, false, false), 1},
      {"descending negates", TVariant(1), TVariant(2), item(TFieldType::ftInteger, true, false), 1},
      {"ftString folds", abc, ABC, item(TFieldType::ftString, false, true), 0},
      {"ftMemo folds", abc, ABC, item(TFieldType::ftMemo, false, true), 0},
      {"ftFmtMemo folds", abc, ABC, item(TFieldType::ftFmtMemo, false, true), 0},
      {"ftFixedChar folds", abc, ABC, item(TFieldType::ftFixedChar, false, true), 0},
      {"ftWideString folds", abc, ABC, item(TFieldType::ftWideString, false, true), 0},
      {"ftOraClob folds", abc, ABC, item(TFieldType::ftOraClob, false, true), 0},
      {"ftWideMemo keeps case", abc, ABC, item(TFieldType::ftWideMemo, false, true), -1},
      {"ftFixedWideChar keeps case", abc, ABC, item(TFieldType::ftFixedWideChar, false, true), -1},
      {"case counts without the option", abc, ABC, item(TFieldType::ftString, false, false), -1},
      {"locale order, not bytes", TVariant("b"), TVariant("C"),
       item(TFieldType::ftString, false, false), -1},
      {"accents by locale", TVariant("\xC3\xA9t\xC3\xA9"), TVariant("ez"),
       item(TFieldType::ftString, false, false), -1},
      {"mixed numbers by value", TVariant(2), TVariant(10.5), item(TFieldType::ftFloat, false, false), -1},
      {"not comparable is 0", TVariant(true), TVariant("maybe"), item(TFieldType::ftVariant, false, false), 0},
  };
  for (const Row& r : rows) EXPECT_EQ(CompareOrderByValues(r.a, r.b, r.item), r.expected) << r.what;
  SetCollationLocale("");
}

TEST_F(RecordsViewTest, NullsFirstAscendingLastDescending) {
  Add(1, "b", "X", 30);
  // n1 and n2 are added without an age. Their keys are null and equal to each other, so only their
  // store positions decide which comes first.
  Add(2, "n1", "X");
  Add(3, "a", "X", 10);
  Add(4, "n2", "X");
  view->SetSortOrder("Age");
  EXPECT_EQ(Names(), (std::vector<String>{"n1", "n2", "a", "b"}));
  view->SetSortOrder("Age DESC");
  // Equal keys keep store order in both directions.
  EXPECT_EQ(Names(), (std::vector<String>{"b", "a", "n1", "n2"}));
}

TEST_F(RecordsViewTest, CaseInsensitiveTextsCompareEqualAndKeepStoreOrder) {
  Add(1, "abc");
  Add(2, "b");
  Add(3, "ABC");
  Add(4, "Abc");
  view->SetSortOrder("Name");
  // With case counting, the locale puts the lower-case form first, so "Abc" (store position 3)
  // comes ahead of "ABC" (store position 2).
  EXPECT_EQ(Names(), (std::vector<String>{"abc", "Abc", "ABC", "b"}));
  // Switching the option changes the items already parsed and sorts again at once; the order
  // string need not be set a second time. The three forms are now equal and fall back to store
  // positions 0, 2 and 3.
  view->SetSortOrderCaseInsensitive(true);
  EXPECT_TRUE(view->OrderByList().Items(0).CaseIns);
  EXPECT_EQ(Names(), (std::vector<String>{"abc", "ABC", "Abc", "b"}));
  // Kept in step under the same rule: a new "aBC" goes after the equal ones.
  Add(5, "aBC");
  EXPECT_EQ(Names(), (std::vector<String>{"abc", "ABC", "Abc", "aBC", "b"}));
}

// ---- keeping in step -------------------------------------------------------------------------

TEST_F(RecordsViewTest, SameKeyKeepsStoreOrderAndAChangeMovesOnce) {
  Add(1, "r1", "Berlin");
  Add(2, "r2", "Athens");
  Add(3, "r3", "Berlin");
  Add(4, "r4", "Cairo");
  view->SetSortOrder("City");
  EXPECT_EQ(Names(), (std::vector<String>{"r2", "r1", "r3", "r4"}));
  TViewEventLog log(*view);
  // Edit takes a store position and not a view row: the Edit(0, ...) further down reaches r1 while
  // the view shows it at row 2.
  Edit(3, kCity, TVariant("Aachen"));  // r4 to the top
  // The move is sent before the change, so the row in "Changed" is the new one. A listener
  // applying the events in turn would otherwise refresh the wrong row.
  EXPECT_EQ(log.Events, (std::vector<String>{"Moved 3>0", "Changed 0"}));
  EXPECT_EQ(Names(), (std::vector<String>{"r4", "r2", "r1", "r3"}));
  log.Clear();
  Edit(0, kCity, TVariant("Berlin"));  // r1: same key, stays before r3
  EXPECT_EQ(log.Events, (std::vector<String>{"Changed 2"}));
  // r2 has store position 1, between r1 at 0 and r3 at 2, and equal keys are placed by store
  // position even when a record arrives by an edit.
  Edit(1, kCity, TVariant("Berlin"));  // r2 joins the Berlins between r1 and r3
  EXPECT_EQ(Names(), (std::vector<String>{"r4", "r1", "r2", "r3"}));
  // The log keeps its own list of rows from the events it receives. Comparing it with the view
  // shows that the events alone are enough for a listener to stay in step.
  EXPECT_EQ(log.Rows, ViewRecords(*view));
  EXPECT_FALSE(log.Broken);
}

TEST_F(RecordsViewTest, FilterChangesSendDeletedAndInserted) {
  view->OnFilterRecord = [](TRecordsViewOx*, TMemoryRecordOx* r, TMemRecViewOx*) {
    const TVariant& age = r->Data()[kAge];
    return !age.IsNull() && age.AsInteger() >= 18;
  };
  // Assigning the filter does not test anything by itself; a rebuild applies it to the whole
  // store. Records added later are tested as they come.
  view->RefreshFilteredRecsList();
  Add(1, "a", "X", 20);
  Add(2, "b", "X", 10);
  Add(3, "c", "X", 30);
  EXPECT_EQ(Names(), (std::vector<String>{"a", "c"}));
  TViewEventLog log(*view);
  // The edits trace the three outcomes. a drops to 5 and leaves row 0. b rises to 40 and enters at
  // row 0, since its store position 1 is before c at 2. b at 41 passes before and after, so it is
  // only changed.
  Edit(0, kAge, TVariant(5));
  Edit(1, kAge, TVariant(40));
  Edit(1, kAge, TVariant(41));
  Add(4, "d", "X", 1);  // not shown: no event
  EXPECT_EQ(log.Events, (std::vector<String>{"Deleted 0", "Inserted 0", "Changed 0"}));
  EXPECT_EQ(Names(), (std::vector<String>{"b", "c"}));
  EXPECT_EQ(log.Rows, ViewRecords(*view));
}

TEST_F(RecordsViewTest, FindingARowAppendsAfterEqualsAndInsertsAtZeroBefore) {
  Add(1, "x1", "K");
  Add(2, "x2", "K");
  view->SetSortOrder("City");
  TViewEventLog log(*view);
  Add(3, "x3", "K");
  TMemoryRecordOx* r = List().NewRecord();
  r->SetDataValue(kID, TDataValueVersionOx::dvvValueOx, TVariant(0));
  r->SetDataValue(kName, TDataValueVersionOx::dvvValueOx, TVariant("x0"));
  r->SetDataValue(kCity, TDataValueVersionOx::dvvValueOx, TVariant("K"));
  // The new record has the same key as the rest, so its store position 0 puts it at row 0, whereas
  // x3 was appended to the store and went behind its equals to row 2.
  List().InsertRecord(0, r);
  EXPECT_EQ(log.Events, (std::vector<String>{"Inserted 2", "Inserted 0"}));
  EXPECT_EQ(Names(), (std::vector<String>{"x0", "x1", "x2", "x3"}));
  EXPECT_EQ(ViewRecords(*view), FreshRows());
}

TEST_F(RecordsViewTest, DeleteAndStoreMoveFollowStorePositions) {
  for (int i = 0; i < 6; ++i) Add(i, "n" + std::to_string(i), i % 2 ? "odd" : "even");
  view->SetSortOrder("City DESC");
  EXPECT_EQ(Names(), (std::vector<String>{"n1", "n3", "n5", "n0", "n2", "n4"}));
  TViewEventLog log(*view);
  // The store becomes n5, n0, n1, n2, n3, n4. In the view n5 was the third odd row and is now the
  // first, although its key did not change.
  List().Move(5, 0);  // n5 first in the store, so first of the odd ones
  EXPECT_EQ(log.Events, (std::vector<String>{"Moved 2>0"}));
  // After the move, store position 2 holds n1, not n2.
  List().DeleteRecord(2);  // n1
  EXPECT_EQ(Names(), (std::vector<String>{"n5", "n3", "n0", "n2", "n4"}));
  EXPECT_EQ(log.Rows, ViewRecords(*view));
  EXPECT_EQ(ViewRecords(*view), FreshRows());
}

TEST_F(RecordsViewTest, StatusFilterHidesDeletedAndShowsThemAgain) {
  List().SetCachedUpdates(true);
  Fetch({TVariant(1), TVariant("a")});
  Fetch({TVariant(2), TVariant("b")});
  view->SetSortOrder("Name DESC");
  TViewEventLog log(*view);
  // Under cached updates a fetched record is only marked as deleted. The store still counts two
  // records, while the view's default status filter drops row 1, which is "a" in descending order.
  List().DeleteRecord(0);
  EXPECT_EQ(log.Events, (std::vector<String>{"Deleted 1"}));
  EXPECT_EQ(List().Count(), 2);
  EXPECT_EQ(Names(), (std::vector<String>{"b"}));
  view->SetStatusFilter({US::usUnmodified, US::usModified, US::usInserted, US::usDeleted});
  EXPECT_EQ(Names(), (std::vector<String>{"b", "a"}));
  // A new status filter rebuilds the view, which is announced by one "List" event and not row by
  // row.
  EXPECT_EQ(log.Events.back(), "List");
  view->SetStatusFilter({US::usDeleted});
  EXPECT_EQ(Names(), (std::vector<String>{"a"}));
  // Position 0 of the store is "a". Reverting takes away its deleted status, the only one this
  // view now accepts.
  List().RevertRecord(0);  // no longer deleted: leaves this view
  EXPECT_TRUE(Names().empty());
}

// ---- rebuilding ------------------------------------------------------------------------------

TEST_F(RecordsViewTest, AbortFilterLeavesViewEmptyUntilNextRebuild) {
  for (int i = 0; i < 10; ++i) Add(i, "n");
  int tested = 0;
  view->OnFilterRecord = [&](TRecordsViewOx* v, TMemoryRecordOx*, TMemRecViewOx*) {
    // The callback still returns true for the third record, yet the pass stops there and the two
    // rows accepted earlier are dropped too. The count goes on from 3 in the second rebuild, so
    // the abort does not fire again and all ten records are shown.
    if (++tested == 3) v->AbortFilter();
    return true;
  };
  view->RefreshFilteredRecsList();
  EXPECT_EQ(tested, 3);
  EXPECT_EQ(view->ViewItemsCount(), 0);
  view->RefreshFilteredRecsList();
  EXPECT_EQ(view->ViewItemsCount(), 10);
}

TEST_F(RecordsViewTest, FilterErrorsAreReportedOncePerPass) {
  for (int i = 0; i < 5; ++i) Add(i, "n", "X", i);
  view->OnFilterRecord = [](TRecordsViewOx*, TMemoryRecordOx* r, TMemRecViewOx*) -> bool {
    // Ages 1 and 3 throw. Those records are left out, and the pass goes on to the rest.
    if (r->Data()[kAge].AsInteger() % 2) throw EZeroDivide("Division by zero");
    return true;
  };
  // With no OnFilterError handler the error reaches the caller as an exception, but only after the
  // pass has run to its end: records 0, 2 and 4 are already in place.
  EXPECT_EQ(ErrorOf([&] { view->RefreshFilteredRecsList(); }), "Division by zero");
  EXPECT_EQ(Ids(), (std::vector<String>{"0", "2", "4"}));
  int reports = 0, errors = 0;
  // With a handler set, the same pass throws nothing and calls it once, with both errors counted
  // in the sink.
  view->OnFilterError = [&](TRecordsViewOx*, const TFilterErrorSink& sink) {
    ++reports;
    errors = sink.ErrorCount();
  };
  view->RefreshFilteredRecsList();
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(errors, 2);
  Add(5, "n", "X", 7);  // one failing record while keeping in step: reported, store unharmed
  EXPECT_EQ(reports, 2);
  EXPECT_EQ(List().Count(), 6);
}

TEST_F(RecordsViewTest, DisabledFilterIgnoresChangesAndCatchesUpOnEnable) {
  Add(1, "b");
  Add(2, "c");
  view->SetSortOrder("Name");
  TViewEventLog log(*view);
  view->InstantDisableFilter();
  // Disabling nests: two calls here need two enabling calls, and the first of those must not
  // rebuild or send anything.
  view->InstantDisableFilter();
  Edit(0, kName, TVariant("z"));
  Add(3, "a");
  List().DeleteRecord(1);  // "c" goes: the view lets go of it at once
  EXPECT_TRUE(log.Events.empty());
  // The one row left is the record that was "b". Its new name is not sorted yet and the added "a"
  // is not shown, but a deleted record cannot wait for the rebuild, since its row would refer to a
  // record that is gone.
  EXPECT_EQ(view->ViewItemsCount(), 1);
  view->InstantEnableFilter();
  EXPECT_TRUE(log.Events.empty());
  view->InstantEnableFilter();
  // Everything missed in between comes as a single "List" event; the rows are rebuilt and not
  // replayed.
  EXPECT_EQ(log.Events, (std::vector<String>{"List"}));
  EXPECT_EQ(Names(), (std::vector<String>{"a", "z"}));
}

TEST_F(RecordsViewTest, PrefilteredCandidatesAreTheOnlyOnesTested) {
  std::vector<TMemoryRecordOx*> recs;
  for (int i = 0; i < 6; ++i) recs.push_back(Add(i, "n" + std::to_string(i), "X", i));
  view->SetSortOrder("Age DESC");
  int tested = 0;
  view->OnFilterRecord = [&](TRecordsViewOx*, TMemoryRecordOx*, TMemRecViewOx*) {
    ++tested;
    return true;
  };
  view->OnGetPrefilteredList = [&](TRecordsViewOx*, std::vector<TMemoryRecordOx*>& out) {
    // recs[4] is given twice but tested once, so the filter runs three times. The order of the
    // candidates does not matter either: the view sorts them by its own order into ages 4, 2, 1.
    out = {recs[4], recs[1], recs[4], recs[2]};  // index order, with a duplicate
    return true;
  };
  view->RefreshFilteredRecsList();
  EXPECT_EQ(tested, 3);
  EXPECT_EQ(Names(), (std::vector<String>{"n4", "n2", "n1"}));
  // Returning false means there is no candidate list, which differs from returning true with an
  // empty one: each record of the store is tested again.
  view->OnGetPrefilteredList = [](TRecordsViewOx*, std::vector<TMemoryRecordOx*>&) { return false; };
  view->RefreshFilteredRecsList();
  EXPECT_EQ(view->ViewItemsCount(), 6);
}

// ---- access and changes through the view -----------------------------------------------------

TEST_F(RecordsViewTest, AccessByRow) {
  TMemoryRecordOx* a = Add(1, "a", "B");
  TMemoryRecordOx* b = Add(2, "b", "A");
  TMemoryRecordOx* c = Add(3, "c", "C");
  view->SetSortOrder("City");
  EXPECT_EQ(view->IndexOfRec(b), 0);
  EXPECT_EQ(view->IndexOfRec(c), 2);
  EXPECT_EQ(view->IndexOfSortedListRec(a), 1);
  EXPECT_EQ(view->GetRecordView(1)->Rec(), a);
  EXPECT_EQ(view->SortedListCount(), 3);
  // The nodes' SortedIndex is filled in by this call, so it comes before the value is read.
  view->UpdateSortedListIndexes();
  EXPECT_EQ(view->GetSortedListItem(2)->SortedIndex(), 2);
  EXPECT_EQ(view->AccountableItemsCount(), 3);
  EXPECT_EQ(view->GetAccountableRecord(0), b);
  // Three rows make 2 the last valid one. The field index is checked in the same way in the next
  // line, where the row itself is valid.
  EXPECT_EQ(ErrorOf([&] { view->GetViewRecord(3); }), "List index out of bounds (3)");
  EXPECT_EQ(ErrorOf([&] { view->GetValue(0, 9); }), "List index out of bounds (9)");
  view->SetValue(0, kCity, TVariant("Z"));  // b to the end
  EXPECT_EQ(Names(), (std::vector<String>{"a", "c", "b"}));
  EXPECT_EQ(view->IndexOfRec(b), 2);
  view->OnFilterRecord = [&](TRecordsViewOx*, TMemoryRecordOx* r, TMemRecViewOx*) { return r != c; };
  view->RefreshFilteredRecsList();
  EXPECT_EQ(view->IndexOfRec(c), -1);
  // The sorted list still holds the records that the filter rejects. After b moved to the end it
  // is a, c, b, so c keeps index 1 there while its row index is -1.
  EXPECT_EQ(view->IndexOfSortedListRec(c), 1);
}

TEST_F(RecordsViewTest, AViewOfTheStoreAsItIsMakesNodesOnDemandAndKeepsThem) {
  List().BeginUpdate();
  for (int i = 0; i < 5000; ++i) Add(i, TVariant("n" + std::to_string(i)));
  List().EndUpdate();
  ASSERT_TRUE(view->ShowsStoreOrder());
  TMemoryRecordOx* tenth = List().GetRec(10);
  TMemoryRecordOx* twentieth = List().GetRec(20);
  // Asking for a node while the view simply follows the store must create it once. Later calls by
  // row or by record have to return the same pointer, because callers may hold on to it.
  const TMemRecViewOx* node = view->FindRecView(twentieth);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(view->GetRecordView(20), node);
  EXPECT_EQ(node->Rec(), twentieth);
  EXPECT_TRUE(node->InVisibleList());
  EXPECT_EQ(ErrorOf([&] { view->GetViewRecord(5000); }), "List index out of bounds (5000)");
  TViewEventLog log(*view);
  // The three calls shift each other's positions. The insert moves tenth from 10 to 11, hence
  // "Deleted 11"; twentieth goes from 20 to 21 and, after the deletion, back to 20, hence "Moved
  // 20>3".
  List().InsertRecord(0, List().NewRecord());
  List().DeleteRecord(List().IndexOf(tenth));
  List().Move(List().IndexOf(twentieth), 3);
  EXPECT_EQ(log.Events, (std::vector<String>{"Inserted 0", "Deleted 11", "Moved 20>3"}));
  EXPECT_EQ(log.Rows, ViewRecords(*view));
  EXPECT_EQ(view->IndexOfRec(twentieth), 3);
  EXPECT_EQ(view->IndexOfSortedListRec(twentieth), 3);
  view->UpdateSortedListIndexes();
  EXPECT_EQ(node->SortedIndex(), 3);
  // A walk over every row: past a few nodes the view makes them all, keeping the one handed out.
  for (int r = 0; r < view->ViewItemsCount(); ++r) ASSERT_EQ(view->GetRecordView(r)->Rec(), List().GetRec(r)) << r;
  // The rows are still in store order; what changed is that the view now keeps a list of nodes of
  // its own. The node handed out earlier has to survive that switch, or the pointer held above
  // would dangle.
  EXPECT_FALSE(view->ShowsStoreOrder());
  EXPECT_EQ(view->FindRecView(twentieth), node);
  EXPECT_EQ(view->IndexOfRec(twentieth), 3);
  List().InsertRecord(0, List().NewRecord());
  EXPECT_EQ(ViewRecords(*view), FreshRows());
  EXPECT_EQ(log.Rows, ViewRecords(*view));
}

TEST_F(RecordsViewTest, ARecordLeavingAViewOfTheStoreAsItIsIsADeletedRow) {
  List().SetCachedUpdates(true);
  for (int i = 0; i < 4; ++i) Fetch({TVariant(i), TVariant("n" + std::to_string(i)), TVariant::Null(), TVariant::Null()});
  ASSERT_TRUE(view->ShowsStoreOrder());
  TViewEventLog log(*view);
  List().DeleteRecord(1);  // marked, still in the store, hidden by the status filter
  // The store position is 2 but the event says row 1, since the hidden record no longer takes up a
  // row.
  List().SetValue(2, kName, TVariant("changed"));
  EXPECT_EQ(log.Events, (std::vector<String>{"Deleted 1", "Changed 1"}));
  // Rows and store positions now differ, so the view can no longer use one as the other.
  EXPECT_FALSE(view->ShowsStoreOrder());
  EXPECT_EQ(log.Rows, ViewRecords(*view));
  EXPECT_EQ(ViewRecords(*view), FreshRows());
  // Merging removes the marked record from the store for good. Detaching and attaching again then
  // rebuilds the view from a store without hidden records, which brings the direct mode back.
  List().MergeChangeLog();
  view->SetDataObject(nullptr);
  view->SetDataObject(store.get());
  ASSERT_TRUE(view->ShowsStoreOrder());
  log.Clear();
  // The log starts afresh from the current rows, so that only the events after this point are
  // compared.
  log.Rows = ViewRecords(*view);
  // A filter set without a rebuild meets only the records that change from then on.
  view->OnFilterRecord = [](TRecordsViewOx*, TMemoryRecordOx* r, TMemRecViewOx*) { return r->Data()[kID].AsInteger() < 9; };
  Fetch({TVariant(9), TVariant("n9"), TVariant::Null(), TVariant::Null()});
  Fetch({TVariant(5), TVariant("n5"), TVariant::Null(), TVariant::Null()});
  // The record with ID 9 is rejected and sends nothing. The one with ID 5 is at store position 4
  // but enters at row 3, behind the three rows shown.
  EXPECT_EQ(log.Events, (std::vector<String>{"Inserted 3"}));
  EXPECT_EQ(Ids(), (std::vector<String>{"0", "2", "3", "5"}));
  EXPECT_EQ(log.Rows, ViewRecords(*view));
  EXPECT_EQ(ViewRecords(*view), FreshRows());
}

TEST_F(RecordsViewTest, ChangesGoThroughTheStore) {
  List().SetCachedUpdates(true);
  Fetch({TVariant(1), TVariant("b"), TVariant("K")});
  Fetch({TVariant(2), TVariant("d"), TVariant("K")});
  view->SetSortOrder("Name");
  TViewEventLog log(*view);

  auto make = [&](const char* name) {
    TMemoryRecordOx* r = view->NewRecord();
    r->SetDataValue(kName, TDataValueVersionOx::dvvValueOx, TVariant(name));
    return r;
  };
  view->InsertRecord(1, make("c"));  // before the record shown at row 1 ("d")
  // Column lists the values in store order and Names in view order, so the two together show where
  // a record went in each.
  EXPECT_EQ(Column(kName), (std::vector<String>{"b", "c", "d"}));
  // The record is appended to the end of the store, yet the sort order shows it at row 0.
  view->AddRecord(make("a"));
  EXPECT_EQ(Names(), (std::vector<String>{"a", "b", "c", "d"}));
  EXPECT_EQ(ErrorOf([&] { view->InsertRecord(9, make("x")); }), "List index out of bounds (9)");

  // Row 1 is "b". Posting the new name sorts it behind "d", so the same record has to be addressed
  // as row 3 from then on.
  TMemoryRecordOx* b = view->GetViewRecord(1);
  b->Edit();
  b->SetDataValue(kName, TDataValueVersionOx::dvvValueOx, TVariant("e"));
  b->Post();  // "b" becomes "e", a cached change
  EXPECT_EQ(view->GetOldRecVals(3)[kName].AsString(), "b");
  view->RevertRecord(3);
  EXPECT_EQ(Names(), (std::vector<String>{"a", "b", "c", "d"}));
  view->DeleteRecord(3);  // "d", under cached updates: marked, hidden
  EXPECT_EQ(Names(), (std::vector<String>{"a", "b", "c"}));
  // "a" and "c" were inserted under cached updates and disappear, while "d" was fetched and only
  // marked, so it can be restored.
  view->CancelUpdates();  // the inserted ones go, the deleted one comes back
  EXPECT_EQ(Names(), (std::vector<String>{"b", "d"}));
  view->DeleteRecord(0);
  // Merging makes the pending deletion final: "b" leaves the store itself and not just the view.
  view->MergeChangeLog();
  EXPECT_EQ(Column(kName), (std::vector<String>{"d"}));
  EXPECT_EQ(log.Rows, ViewRecords(*view));
  EXPECT_FALSE(log.Broken);

  TMemoryRecordOx* from = List().NewRecord();
  from->SetDataValue(kName, TDataValueVersionOx::dvvValueOx, TVariant("q"));
  // SetRec takes values from a record that is never inserted; row 0 keeps its place in the store
  // and shows the new name.
  view->SetRec(0, *from);
  EXPECT_EQ(Names(), (std::vector<String>{"q"}));
  from->Cancel();
}

TEST_F(RecordsViewTest, LockCachedUpdatesNestsAndRestoresTheSwitch) {
  view->SetCachedUpdates(true);
  EXPECT_TRUE(List().CachedUpdates());
  // The first lock switches cached updates off and remembers that they were on; the second only
  // adds to the count. A record added meanwhile counts as unmodified, as if it had been fetched.
  view->LockCachedUpdates();
  view->LockCachedUpdates();
  EXPECT_FALSE(List().CachedUpdates());
  Add(1, "a");
  EXPECT_EQ(List().GetRec(0)->UpdateStatus(), US::usUnmodified);
  // One lock is still held, so the switch has to stay off.
  view->UnlockCachedUpdates();
  EXPECT_FALSE(List().CachedUpdates());
  view->SetCachedUpdates(true);  // remembered, not applied while locked
  EXPECT_FALSE(List().CachedUpdates());
  view->UnlockCachedUpdates();
  EXPECT_TRUE(List().CachedUpdates());
  view->UnlockCachedUpdates();  // unbalanced: harmless
  EXPECT_EQ(view->CachedUpdatesLockCount(), 0);
  // The extra unlock must neither take the count below zero nor disturb the switch, so a record
  // added now is again tracked as inserted.
  Add(2, "b");
  EXPECT_EQ(List().GetRec(1)->UpdateStatus(), US::usInserted);
}

TEST_F(RecordsViewTest, OwnNotificatorsHearViewRowsAndCatchChangedIsSet) {
  Add(1, "b");
  view->SetSortOrder("Name");
  TEventLog observer(view.get());
  // The flag is cleared by the caller and set by the view when a change arrives, so a caller can
  // clear it, do some work and then see whether anything happened.
  view->SetCatchChanged(false);
  Add(2, "a");
  EXPECT_TRUE(view->CatchChanged());
  Edit(1, kName, TVariant("c"));
  // An observer attached to the view receives view rows: the record at store position 1 is
  // reported at row 0, then moved to row 1 and changed there.
  EXPECT_EQ(observer.Events, (std::vector<String>{"Added 0", "Moved 0>1", "Changed 1"}));
}

TEST_F(RecordsViewTest, DetachedOrDestroyedStoreLeavesAnEmptyView) {
  Add(1, "a");
  EXPECT_EQ(view->ViewItemsCount(), 1);
  view->SetDataObject(nullptr);
  EXPECT_EQ(view->ViewItemsCount(), 0);
  view->SetDataObject(store.get());
  EXPECT_EQ(view->ViewItemsCount(), 1);
  // The view outlives the store here, so it must let go of the records when the store is destroyed
  // and not only when it is detached.
  store.reset();
  EXPECT_EQ(view->ViewItemsCount(), 0);
  EXPECT_EQ(ErrorOf([&] { view->NewRecord(); }), "The records view is not attached to a store");
}

// ---- custom comparisons, lookup values, structure changes --------------------------------------

TEST_F(RecordsViewTest, SortDataWithCallerComparisonKeepsInStep) {
  // 5 and 8 have no common factor, so (i * 5) % 8 gives each age from 0 to 7 once: 0, 5, 2, 7, 4,
  // 1, 6, 3.
  for (int i = 0; i < 8; ++i) Add(i, "n" + std::to_string(i), "X", (i * 5) % 8);
  // By age descending, through the caller's comparison and its parameter.
  view->SortData(-1, [](TRecordsViewOx*, TMemoryRecordOx* a, TMemoryRecordOx* b, std::intptr_t sign) {
    return static_cast<int>(sign) * (a->Data()[kAge].AsInteger() - b->Data()[kAge].AsInteger());
  });
  // The view keeps the parameter because it calls the comparison again for later changes; with
  // another sign the edited and added rows below would go to the wrong places.
  EXPECT_EQ(view->ParamSort, -1);
  std::vector<String> ages = ViewColumn(*view, kAge);
  EXPECT_EQ(ages, (std::vector<String>{"7", "6", "5", "4", "3", "2", "1", "0"}));
  TViewEventLog log(*view);
  Edit(0, kAge, TVariant(9));  // age 0 -> 9: last row to the first
  // After the edit the ages run 9, 7, 6, 5, and so on, so the new 5 goes behind the old one to row
  // 4.
  Add(20, "dup", "X", 5);      // after the existing 5
  EXPECT_EQ(log.Events, (std::vector<String>{"Moved 7>0", "Changed 0", "Inserted 4"}));
  EXPECT_EQ(ViewColumn(*view, kAge), (std::vector<String>{"9", "7", "6", "5", "5", "4", "3", "2", "1"}));
  EXPECT_EQ(log.Rows, ViewRecords(*view));
}

TEST_F(RecordsViewTest, OrderByLookupValuesAndRecomputation) {
  // The memory table resolves names against its dataset fields; here one computed field
  // (index 0 of the lookup buffer) holds the name's length.
  view->SetLookupBufferSize(1);
  int bonus = 0;
  view->OnCalcLookupBuffer = [&](TRecordsViewOx*, TMemRecViewOx* node) {
    const TVariant& name = node->Rec()->Data()[kName];
    node->LookupBuffer()[0] = TVariant(static_cast<int>(name.AsString().size()) * (bonus ? -1 : 1));
  };
  // This callback takes over the parsing completely. It has to clear the list itself, and for an
  // empty text it leaves the list empty, which means no order.
  view->OnParseOrderByStr = [](TRecordsViewOx*, const String& text, TRecordsViewOrderByList& list) {
    list.Clear();
    if (text.empty()) return;
    TOrderByItemOx item;
    // FieldIndex addresses the lookup buffer, unlike MTFieldIndex, which the other orders in these
    // tests use for the record's own data.
    item.FieldIndex = 0;
    item.DataType = TFieldType::ftInteger;
    item.FieldName = text;
    list.Add(item);
  };
  Add(1, "ccc");
  Add(2, "a");
  Add(3, "bb");
  view->SetSortOrder("NameLength");
  EXPECT_EQ(Names(), (std::vector<String>{"a", "bb", "ccc"}));
  Edit(0, kName, TVariant("dddd"));
  EXPECT_EQ(Names(), (std::vector<String>{"a", "bb", "dddd"}));
  // No record changes here, so the view cannot notice by itself. The recomputed values are -4, -2
  // and -1 for "dddd", "bb" and "a", which turns the order round.
  bonus = 1;  // the dataset's values changed unseen: recomputing re-sorts
  view->UpdateAllLookupBuffer();
  EXPECT_EQ(Names(), (std::vector<String>{"dddd", "bb", "a"}));
}

TEST_F(RecordsViewTest, StructureChangeDropsAnOrderOnALostField) {
  Add(1, "b", "Y");
  Add(2, "a", "X");
  view->SetSortOrder("City DESC");
  EXPECT_EQ(Names(), (std::vector<String>{"b", "a"}));
  // The structure is changed on a separate copy and takes effect with the commit, when the view
  // has to drop an order whose field no longer exists.
  TMTDataStructOx* scratch = store->BeginRestruct();
  scratch->RemoveField(scratch->FieldByName("City"));
  store->CommitRestruct();
  EXPECT_EQ(view->SortOrder(), "");
  EXPECT_EQ(view->ViewItemsCount(), 2);
  EXPECT_EQ(Ids(), (std::vector<String>{"1", "2"}));
  // A new order must resolve its field against the changed structure.
  view->SetSortOrder("Name");
  EXPECT_EQ(Names(), (std::vector<String>{"a", "b"}));
}

TEST_F(RecordsViewTest, RefreshRecordTakesNewValuesInPlace) {
  Add(1, "b");
  Add(2, "c");
  view->SetSortOrder("Name");
  TMemoryRecordOx* from = List().NewRecord();
  from->SetDataValue(kName, TDataValueVersionOx::dvvValueOx, TVariant("a"));
  from->SetDataValue(kID, TDataValueVersionOx::dvvValueOx, TVariant(2));
  // Row 1 is "c" and becomes "a", so the refreshed row also has to move to the top.
  view->RefreshRecord(1, *from);
  // The source record is cancelled before the rows are checked, so the view must not depend on it
  // after the call.
  from->Cancel();
  EXPECT_EQ(Names(), (std::vector<String>{"a", "b"}));
  EXPECT_EQ(ViewRecords(*view), FreshRows());
}

// ---- filter expressions over the view --------------------------------------------------------

TEST_F(RecordsViewTest, FilterExpressionsOverViewRecords) {
  Add(1, "Alpha");
  Add(2, "alpha");
  Add(3, "");
  Add(4, TVariant::Null());
  Add(5, "Beta");
  // IS NULL accepts the empty text as well as the null, so records 3 and 4 both pass, whereas the
  // order comparison above tells the two apart.
  struct Case {
    const char* filter;
    bool caseIns;
    std::vector<String> ids;
  } cases[] = {
      {"Name LIKE 'A%'", false, {"1"}},
      {"Name LIKE 'A%'", true, {"1", "2"}},
      {"Name IS NULL", false, {"3", "4"}},
      {"Name IS NOT NULL AND ID > 1", false, {"2", "5"}},
  };
  for (const Case& c : cases) {
    TFilterExprOptions options;
    if (c.caseIns) options.FilterOptions.Include(TFilterOption::foCaseInsensitive);
    // The expression lives for one turn of the loop and the callback refers to it, so each turn
    // sets a new callback before it rebuilds the view.
    TFilterExpression expr(c.filter, &view->RecordSource(), options);
    view->OnFilterRecord = [&](TRecordsViewOx*, TMemoryRecordOx*, TMemRecViewOx* node) { return expr.Accepts(node); };
    view->RefreshFilteredRecsList();
    EXPECT_EQ(Ids(), c.ids) << c.filter;
  }
  // The last expression is gone by now; without this reset a later store change would call a
  // filter that refers to it.
  view->OnFilterRecord = nullptr;
}

}  // namespace
}  // namespace ox::testing
