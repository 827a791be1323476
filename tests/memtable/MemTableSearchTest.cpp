// Locate over options x field kinds x index, Lookup/LookupAll, sorting by fields and by caller
// values, aggregates over bookmark ranges and the blob stream's rules.
#include <gtest/gtest.h>

#include "MemTableTestKit.h"
#include "orvex/platform/db/ArrayDataSet.h"
#include "orvex/platform/db/StringFields.h"

namespace ox::testing {
namespace {

// Cities with a country code looked up in a second table; SortOrder set so rows are not in
// store order.
struct Cities {
  // Declared before Table, so it is destroyed after it: the lookup field of Table keeps a pointer
  // to this dataset.
  std::unique_ptr<TMemTableOx> Countries = MakeTable(
      {{"Code", TFieldType::ftString, 2}, {"Title", TFieldType::ftString, 20}},
      {{TVariant("DE"), TVariant("Germany")}, {TVariant("FR"), TVariant("France")}});
  TMemTableOx Table;
  explicit Cities(bool index) {
    Table.FieldDefs().Add("Name", TFieldType::ftString, 20);
    Table.FieldDefs().Add("Pop", TFieldType::ftInteger);
    Table.FieldDefs().Add("Code", TFieldType::ftString, 2);
    // Name and Pop get an index and Code does not, so with `index` set a search by Country still
    // has no index of its own name to use.
    if (index) {
      Table.IndexDefs().Add("ByName", "Name");
      Table.IndexDefs().Add("ByPop", "Pop");
    }
    Table.CreateDataSet();
    // CreateDataSet leaves the table open. It is closed again so that field objects can be added
    // by hand, the stored ones first and then the lookup field.
    Table.Close();
    for (const char* n : {"Name", "Pop", "Code"}) Table.FieldDefs().Find(n)->CreateField(&Table);
    // Country has no definition in FieldDefs. Its value comes from finding the row's Code in
    // Countries and taking Title, so a row with DE shows Germany.
    auto* look = new TStringField(&Table);
    look->SetFieldName("Country");
    look->SetSize(20);
    look->SetFieldKind(TFieldKind::fkLookup);
    look->SetLookupDataSet(Countries.get());
    look->SetKeyFields("Code");
    look->SetLookupKeyFields("Code");
    look->SetLookupResultField("Title");
    // The view runs Berlin (3600), Paris (2100), ABC town (10), while the store keeps the order of
    // the appends below. Record numbers and "first match" in the tests follow the view, so ABC
    // town is record 3.
    Table.SetSortOrder("Pop DESC");
    Table.Open();
    Table.AppendRecord({TVariant("Berlin"), TVariant(3600), TVariant("DE")});
    Table.AppendRecord({TVariant("ABC town"), TVariant(10), TVariant("FR")});
    Table.AppendRecord({TVariant("Paris"), TVariant(2100), TVariant("FR")});
    Table.First();
  }
};

// The same cases run on a table without indexes and on one with them, and the expected record does
// not depend on which it is.
TEST(MemTableLocate, OptionsFieldKindsAndIndexes) {
  struct Case {
    const char* Field;
    TVariant Key;
    TLocateOptions Options;
    const char* Found;  // nullptr: not found
  };
  const TLocateOptions none;
  const TLocateOptions partialCi{TLocateOption::loPartialKey, TLocateOption::loCaseInsensitive};
  const TLocateOptions ci{TLocateOption::loCaseInsensitive};
  // A text key for the integer field is converted for an exact search ("2100" finds 2100), while a
  // partial key compares as text, so "36" finds 3600 by its first digits.
  const Case cases[] = {
      {"Name", TVariant("Paris"), none, "Paris"},
      {"Name", TVariant("paris"), none, nullptr},
      {"Name", TVariant("paris"), ci, "Paris"},
      {"Name", TVariant("ab"), partialCi, "ABC town"},
      {"Name", TVariant("ab"), none, nullptr},
      {"Pop", TVariant(2100), none, "Paris"},
      {"Pop", TVariant("2100"), none, "Paris"},
      {"Pop", TVariant(7), none, nullptr},
      {"Pop", TVariant("36"), partialCi, "Berlin"},
      {"Country", TVariant("France"), none, "Paris"},  // the higher population sorts first
      {"Country", TVariant("ger"), partialCi, "Berlin"},
      {"Country", TVariant("Spain"), none, nullptr},
  };
  for (bool index : {false, true}) {
    Cities c(index);
    for (const Case& k : cases) {
      SCOPED_TRACE(std::string(k.Field) + " " + k.Key.AsString() + (index ? " indexed" : ""));
      // Starting from the last record shows that a search covers the whole view and not just what
      // follows the cursor: Paris and Berlin both lie before it.
      c.Table.Last();
      int before = c.Table.RecNo();
      bool found = c.Table.Locate(k.Field, k.Key, k.Options);
      EXPECT_EQ(found, k.Found != nullptr);
      // Found is null for a miss, so there is no name to compare. What counts then is that the
      // cursor stayed where it was.
      if (k.Found)
        EXPECT_EQ(c.Table.FieldByName("Name")->AsString(), k.Found);
      else
        EXPECT_EQ(c.Table.RecNo(), before);
    }
    // The last case was a miss, so the cursor still stands on record 3, where Last() put it.
    EXPECT_EQ(c.Table.Lookup("Pop", TVariant(10), "Name").AsString(), "ABC town");
    EXPECT_EQ(c.Table.RecNo(), 3);  // Lookup does not move
    // The matches come as an array in view order: Paris before ABC town, although ABC town was
    // appended first. Without a match the result is an empty variant and not an array.
    TVariant all = c.Table.LookupAll("Code", TVariant("FR"), "Name");
    ASSERT_TRUE(all.IsArray());
    EXPECT_EQ(all.ArrayItems()[0].AsString(), "Paris");
    EXPECT_EQ(all.ArrayItems()[1].AsString(), "ABC town");
    EXPECT_TRUE(c.Table.LookupAll("Code", TVariant("XX"), "Name").IsEmpty());
  }
}

TEST(MemTableSort, SortByFieldsAndExternalValues) {
  auto t = MakeTable({{"Name", TFieldType::ftString, 10}, {"N", TFieldType::ftInteger}},
                     {{TVariant("b"), TVariant(1)}, {TVariant("A"), TVariant(2)}, {TVariant("a"), TVariant(3)},
                      {TVariant("B"), TVariant(4)}});
  // With case ignored, "A" equals "a" and "b" equals "B". That leaves two groups, rows 2 and 3,
  // then rows 1 and 4.
  t->SetOptions({TMemTableOptionOx::mtoTextFieldsCaseInsensitive});
  t->SortByFields("Name");
  EXPECT_EQ(Column(*t, "N"), "2,3,1,4");  // equal keys keep store order
  t->SortByFields("N DESC");
  EXPECT_EQ(Column(*t, "N"), "4,3,2,1");
  // The callback supplies the sort key for the row the table currently presents, which is why it
  // can read N through the table. Odd numbers gain 10, so N of 1, 2, 3, 4 gives the keys 11, 2,
  // 13, 4 and the ascending order 2, 4, 1, 3.
  t->SortWithExternalProc({{false, TFieldType::ftInteger}}, [&](TVariant& v, int) {
    v = TVariant(t->FieldByName("N")->AsInteger() % 2 * 10 + t->FieldByName("N")->AsInteger());
  });
  EXPECT_EQ(Column(*t, "N"), "2,4,1,3");
  EXPECT_THROW(t->SortByFields("Nope"), EDatabaseError);
  // Sorting a table without rows must pass quietly, with no first record to read a key from.
  auto empty = MakeTable({{"N", TFieldType::ftInteger}});
  EXPECT_NO_THROW(empty->SortByFields("N"));
}

// Receivers told of a re-sort read the new order's name, from the table and from its view; a
// refused order leaves both names as they were.
TEST(MemTableSort, ReceiversOfAReSortReadItsName) {
  auto t = MakeTable({{"Name", TFieldType::ftString, 10}, {"N", TFieldType::ftInteger}},
                     {{TVariant("b"), TVariant(1)}, {TVariant("a"), TVariant(2)}});
  struct TNames : IMTEventReceiverOx {
    TCustomMemTableOx* Table = nullptr;
    std::vector<String> Seen;
    void MTViewEvent(int, TMTViewEventTypeOx, int) override {
      // Both names are joined into one string at the moment of the event, so a receiver called
      // before either one was updated would show a mismatch.
      Seen.push_back(Table->SortOrder() + "|" + Table->RecordsView()->SortOrder());
    }
  } names;
  names.Table = t.get();
  t->RegisterEventReceiver(&names);
  t->SetSortOrder("Name");
  // Without this check the loop below would pass even if no event had arrived.
  ASSERT_FALSE(names.Seen.empty());
  for (const String& seen : names.Seen) EXPECT_EQ(seen, "Name|Name");
  EXPECT_THROW(t->SetSortOrder("Nope"), EDatabaseError);
  EXPECT_EQ(t->SortOrder(), "Name");
  EXPECT_EQ(t->RecordsView()->SortOrder(), "Name");
  // `names` is destroyed before `t`, so it has to be taken off the table's list while it still
  // exists.
  t->UnregisterEventReceiver(&names);
}

TEST(MemTableAggregates, RangeCases) {
  auto t = MakeTable({{"Amount", TFieldType::ftFloat}, {"When", TFieldType::ftDateTime}},
                     {{TVariant(1.5), TVariant::FromDateTime(45000.25)},
                      {TVariant::Null(), TVariant::FromDateTime(44000.5)},
                      {TVariant(4.5), TVariant::Null()},
                      {TVariant(6.0), TVariant::FromDateTime(46000.0)}});
  // Results go to fixed slots whatever set is asked for: sum 0, count 1, average 2, minimum 3,
  // maximum 4. The calls below that ask for one function still read its own slot.
  const TAggrFunctionsOx all{TAggrFunctionOx::agfSumOx, TAggrFunctionOx::agfCountOx, TAggrFunctionOx::agfAvg,
                             TAggrFunctionOx::agfMin, TAggrFunctionOx::agfMax};
  TVariant r[5];
  // Two empty bookmarks mean the whole table. The sum is 1.5 + 4.5 + 6.0 = 12, and the average
  // divides by the 3 values that are not null, giving 4.
  t->GetAggregatedValuesForRange({}, {}, all, r, "Amount");
  EXPECT_DOUBLE_EQ(r[0].AsDouble(), 12.0);
  EXPECT_EQ(r[1].AsInteger(), 3);  // the null is skipped
  EXPECT_DOUBLE_EQ(r[2].AsDouble(), 4.0);
  EXPECT_DOUBLE_EQ(r[3].AsDouble(), 1.5);
  EXPECT_DOUBLE_EQ(r[4].AsDouble(), 6.0);
  // A date has no meaningful sum, so that slot is null, while minimum and maximum still work on
  // the dates.
  t->GetAggregatedValuesForRange({}, {}, all, r, "When");
  EXPECT_TRUE(r[0].IsNull());
  EXPECT_DOUBLE_EQ(r[3].AsDouble(), 44000.5);
  EXPECT_DOUBLE_EQ(r[4].AsDouble(), 46000.0);
  t->First();
  t->Next();
  TBookmark second = t->GetBookmark();
  t->Next();
  TBookmark third = t->GetBookmark();
  // Both ends belong to the range. The second row's Amount is null and is skipped, which leaves
  // 4.5 as the one value.
  t->GetAggregatedValuesForRange(second, third, all, r, "Amount");
  EXPECT_EQ(r[1].AsInteger(), 1);
  EXPECT_DOUBLE_EQ(r[2].AsDouble(), 4.5);
  t->GetAggregatedValuesForRange(third, second, {TAggrFunctionOx::agfCountOx}, r, "");
  EXPECT_EQ(r[1].AsInteger(), 2);  // backwards covers the same rows; no field counts rows
  t->GetAggregatedValuesForRange(second, second, {TAggrFunctionOx::agfAvg}, r, "Amount");
  EXPECT_TRUE(r[2].IsNull());  // the average of nothing stays null
  // The cursor is still on the third row, so this deletes the row that `third` marks. A range
  // starting at a vanished bookmark covers nothing, not even the 6.0 row after it: the count is 0
  // and the other results are null.
  t->Delete();
  t->GetAggregatedValuesForRange(third, {}, all, r, "Amount");
  for (int i : {0, 2, 3, 4}) EXPECT_TRUE(r[i].IsNull());
  EXPECT_EQ(r[1].AsInteger(), 0);
}

TEST(MemTableBlob, StreamRulesAndCommit) {
  auto t = MakeTable({{"Memo", TFieldType::ftWideMemo}, {"Data", TFieldType::ftBlob}},
                     {{TVariant::FromUString("h\xC3\xA9llo"), TVariant::Null()}});
  {
    // The text has five characters and takes six bytes in UTF-8, but the stream presents it in
    // two-byte units, hence 10.
    auto s = t->CreateBlobStream(t->FieldByName("Memo"), TBlobStreamMode::bmRead);
    EXPECT_EQ(s->Size(), 10);  // two bytes per character
  }
  try {
    t->CreateBlobStream(t->FieldByName("Data"), TBlobStreamMode::bmWrite);
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Dataset not in edit or insert mode");
  }
  t->FieldByName("Data")->SetReadOnly(true);
  t->Edit();
  // The table is in edit mode now, so the refusal comes from the field being read-only and carries
  // a different message.
  try {
    t->CreateBlobStream(t->FieldByName("Data"), TBlobStreamMode::bmWrite);
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Field 'Data' cannot be modified");
  }
  t->FieldByName("Data")->SetReadOnly(false);
  {
    auto s = t->CreateBlobStream(t->FieldByName("Data"), TBlobStreamMode::bmWrite);
    // The zero byte in the middle shows that the data is taken by length and not as a terminated
    // string.
    const char bytes[] = {'a', '\0', 'b'};
    s->Write(bytes, 3);
    // An explicit Commit puts the bytes into the field while the record is still being edited,
    // ahead of the Post below. Commit belongs to the table's own stream class, hence the cast.
    static_cast<TMemBlobStreamOx*>(s.get())->Commit();
  }
  t->Post();
  EXPECT_EQ(t->FieldByName("Data")->AsBytes().size(), 3u);
  // A failure when the stream dies goes to OnError instead of vanishing.
  std::vector<std::string> errors;
  // The handler receives an exception pointer, and rethrowing it is the way to get at the message.
  t->OnError = [&](TCustomMemTableOx*, std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const Exception& x) {
      errors.push_back(x.Message());
    }
  };
  t->Edit();
  {
    auto s = t->CreateBlobStream(t->FieldByName("Data"), TBlobStreamMode::bmWrite);
    s->Write("zz", 2);
    // The field turns read-only after the stream was opened, so opening succeeds and the failure
    // comes when the stream commits in its destructor at the end of this block.
    t->FieldByName("Data")->SetReadOnly(true);
  }
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "Field 'Data' cannot be modified");
  // Dropping the edit leaves the three bytes posted earlier.
  t->Cancel();
  EXPECT_EQ(t->FieldByName("Data")->AsBytes().size(), 3u);
}

// A stream may outlive its table: its pending bytes then have nowhere to go and are dropped
// without touching the destroyed field or table.
TEST(MemTableBlob, StreamOutlivingItsTableCommitsNothing) {
  auto t = MakeTable({{"Data", TFieldType::ftBlob}}, {{TVariant::Null()}});
  t->Edit();
  auto s = t->CreateBlobStream(t->FieldByName("Data"), TBlobStreamMode::bmWrite);
  s->Write("zz", 2);
  // Confirms that there are pending bytes, since otherwise the destructor would have nothing to
  // commit and the rest would prove nothing.
  ASSERT_TRUE(static_cast<TMemBlobStreamOx*>(s.get())->Changed());
  t.reset();
  // The stream keeps its own buffer, so its size can still be read after the table is gone.
  EXPECT_EQ(s->Size(), 2);
  s.reset();
}

}  // namespace
}  // namespace ox::testing

namespace ox::testing {
namespace {

// Extra filters, filter procedures and the ordinary Filter are combined with "and": a record shows
// when all of them accept it. The pointer returned for an item is the handle for changing or
// removing it later.
TEST(MemTableExtraFilters, ExpressionsAndProceduresCombine) {
  auto t = MakeTable({{"ID", TFieldType::ftInteger}, {"Name", TFieldType::ftString, 10}},
                     {{TVariant(1), TVariant("Ann")}, {TVariant(2), TVariant("Bob")}, {TVariant(3), TVariant("Cid")},
                      {TVariant(4), TVariant("Dan")}});
  TEventLog log;
  t->RegisterEventReceiver(&log);
  TMemTableFilterItemOx* byId = t->AddExtraFilter("ID > 1", nullptr);
  EXPECT_EQ(Column(*t, "ID"), "2,3,4");
  int calls = 0;
  TMemTableFilterItemOx* byName = t->AddExtraFilter("", [&](TDataSet* ds, bool& accept) {
    ++calls;
    accept = accept && ds->FieldByName("Name")->AsString() != "Cid";  // reads the tested record
  });
  EXPECT_EQ(Column(*t, "ID"), "2,4");
  EXPECT_EQ(calls, 3);  // the first item already turned ID 1 away
  // ID < 4 joins the two extra filters. ID 1 fails the first item, 3 is Cid and 4 fails the new
  // filter, so 2 is left.
  t->SetFilter("ID < 4");
  t->SetFiltered(true);
  EXPECT_EQ(Column(*t, "ID"), "2");
  // Replaces the expression of the item in place, which lets ID 1 back in while the name procedure
  // still hides 3.
  EXPECT_TRUE(t->UpdateExtraFilter(byId, "ID >= 1", nullptr, true));
  EXPECT_EQ(Column(*t, "ID"), "1,2");
  EXPECT_TRUE(t->RemoveExtraFilter(byName));
  // An item that is no longer in the list is answered with false, for removal and for update
  // alike, and the rows stay as they are.
  EXPECT_FALSE(t->RemoveExtraFilter(byName));
  EXPECT_FALSE(t->UpdateExtraFilter(byName, "ID = 1", nullptr));
  EXPECT_EQ(Column(*t, "ID"), "1,2,3");
  // The incomplete expression is refused with an exception, and the view keeps the filters it had.
  EXPECT_THROW(t->AddExtraFilter("ID >", nullptr), Exception);
  EXPECT_EQ(Column(*t, "ID"), "1,2,3");
  EXPECT_NE(log.Text().find("all -1"), std::string::npos);
  t->UnregisterEventReceiver(&log);
}

TEST(MemTableValueList, DistinctValuesFollowTheStore) {
  Cities c(false);
  auto names = c.Table.CreateFieldValueList("Code");
  EXPECT_EQ(names->Values(), (std::vector<String>{"DE", "FR"}));
  // The list was created before this append and still reports IT, so values are not frozen at
  // creation.
  c.Table.AppendRecord({TVariant("Rome"), TVariant(2800), TVariant("IT")});
  EXPECT_EQ(names->Values(), (std::vector<String>{"DE", "FR", "IT"}));
  // For a lookup field the values come from the titles in the lookup dataset and not from the rows
  // of the table, so Rome's IT adds nothing here.
  auto countries = c.Table.CreateFieldValueList("Country");
  EXPECT_EQ(countries->Values(), (std::vector<String>{"France", "Germany"}));
}

TEST(MemTableValueList, CalculatedFieldsAndLookupsIntoAnyDataset) {
  TArrayDataSet titles;
  titles.FieldDefs().Add("Code", TFieldType::ftString, 2);
  titles.FieldDefs().Add("Title", TFieldType::ftString, 20);
  for (auto [code, title] : {std::pair{"DE", "Germany"}, {"IT", "Italy"}, {"FR", "France"}, {"AT", "Germany"}})
    titles.AppendRow({TVariant(code), TVariant(title)});
  titles.Open();
  // Moves the cursor to the second row, IT, so that the check further down can tell a restored
  // position from one left at the start.
  titles.Next();
  TMemTableOx t;
  t.FieldDefs().Add("Name", TFieldType::ftString, 20);
  t.FieldDefs().Add("Pop", TFieldType::ftInteger);
  t.FieldDefs().Add("Code", TFieldType::ftString, 2);
  t.CreateDataSet();
  t.Close();
  for (const char* n : {"Name", "Pop", "Code"}) t.FieldDefs().Find(n)->CreateField(&t);
  auto* size = new TStringField(&t);
  size->SetFieldName("Size");
  size->SetSize(10);
  size->SetFieldKind(TFieldKind::fkCalculated);
  auto* look = new TStringField(&t);
  look->SetFieldName("Country");
  look->SetSize(20);
  look->SetFieldKind(TFieldKind::fkLookup);
  look->SetLookupDataSet(&titles);
  look->SetKeyFields("Code");
  look->SetLookupKeyFields("Code");
  look->SetLookupResultField("Title");
  // Size is never stored: it is computed from Pop, so 3600 gives "big" and 10 gives "small".
  t.OnCalcFields = [](TDataSet* ds) {
    ds->FieldByName("Size")->SetAsString(ds->FieldByName("Pop")->AsInteger() > 1000 ? "big" : "small");
  };
  t.Open();
  t.AppendRecord({TVariant("Berlin"), TVariant(3600), TVariant("DE")});
  t.AppendRecord({TVariant("Town"), TVariant(10), TVariant("FR")});
  t.First();
  auto sizes = t.CreateFieldValueList("Size");
  EXPECT_EQ(sizes->Values(), (std::vector<String>{"big", "small"}));
  EXPECT_EQ(t.RecNo(), 1) << "read without moving the cursor";
  // No sort order is set, so the last record is Town. Raising its Pop to 5000 turns the one
  // "small" into "big", and the list must drop the old value.
  t.Last();
  t.Edit();
  t.FieldByName("Pop")->SetAsInteger(5000);
  t.Post();
  EXPECT_EQ(sizes->Values(), (std::vector<String>{"big"})) << "follows the store";

  // Italy is listed although no row of `t` has the code IT, and the two codes that share the title
  // Germany give one entry.
  auto countries = t.CreateFieldValueList("Country");
  EXPECT_EQ(countries->Values(), (std::vector<String>{"France", "Germany", "Italy"}));
  EXPECT_EQ(titles.FieldByName("Code")->AsString(), "IT") << "the look-up dataset's cursor is put back";
  EXPECT_THROW(countries->SetFilter("Title = 'x'"), EInvalidOperation);
  // With the lookup dataset closed there is nothing to read, and the list is empty instead of
  // throwing.
  titles.Close();
  EXPECT_TRUE(countries->Values().empty());
}

}  // namespace
}  // namespace ox::testing

namespace ox::testing {
namespace {

TEST(MemTableSort, OrderAndFilterByLookupField) {
  Cities c(false);
  // France comes before Germany, and within France the population decides: 10 for ABC town, then
  // 2100 for Paris.
  c.Table.SetSortOrder("Country, Pop");
  EXPECT_EQ(Column(c.Table, "Name"), "ABC town,Paris,Berlin");
  c.Table.SetFilter("Country = 'France'");
  c.Table.SetFiltered(true);
  EXPECT_EQ(Column(c.Table, "Name"), "ABC town,Paris");
  // The filter has to go first, because Berlin belongs to Germany and the search below could not
  // find it in the filtered view.
  c.Table.SetFiltered(false);
  // A changed key brings a new looked-up value and a new place.
  c.Table.Locate("Name", TVariant("Berlin"), {});
  c.Table.Edit();
  c.Table.FieldByName("Code")->SetAsString("FR");
  c.Table.Post();
  // All three rows now show France, so Pop alone orders them: 10, 2100, 3600.
  EXPECT_EQ(Column(c.Table, "Name"), "ABC town,Paris,Berlin");
  EXPECT_EQ(c.Table.FieldByName("Country")->AsString(), "France");
  c.Table.SetSortOrder("Pop DESC");
  c.Table.Close();
  // An order set while the table is closed takes effect when it opens. Country is the same in all
  // rows, so Name decides, which gives a different result from the Pop DESC order set before.
  c.Table.SetSortOrder("Country DESC, Name");
  c.Table.Open();
  EXPECT_EQ(Column(c.Table, "Name"), "ABC town,Berlin,Paris");
}

}  // namespace
}  // namespace ox::testing
