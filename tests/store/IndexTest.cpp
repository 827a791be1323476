// Focus: indexes of a records list. Unique-key refusals with their exact texts, null keys,
// look-ups, and the differential test: thousands of random store operations, after each of
// which every incrementally kept index must equal a rebuild and an independent model, a view
// whose filter raises on some records must equal one built afresh, and a refused step (a
// unique key, a field rule) must leave records, change log, view and indexes as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>

#include "StoreTestKit.h"
#include "orvex/data/RecordsViewOx.h"
#include "orvex/platform/core/Exception.h"

namespace ox {
namespace {

using namespace ox::testing;
using V = TDataValueVersionOx;

TMTIndexOx* AddIndex(TStoreFixture& fx, const String& fields, bool unique) {
  TMTIndexOx* index = fx.List().Indexes()->Add();
  index->SetFields(fields);
  index->SetUnical(unique);
  index->SetActive(true);
  return index;
}

const String kViolation1 = "Unique key violation \r\n FieldNames: ID\r\n Value: \"5\"";
const String kViolation2 = "Unique key violation \r\n FieldNames: ID;Name\r\n Value: \"[1, a]\"";

TEST(UniqueIndex, RefusalsCarryTheExactTextAndChangeNothing) {
  struct Case {
    const char* Name;
    const char* Fields;
    std::function<void(TStoreFixture&)> Steps;
    String Message;
  };
  const Case cases[] = {
      {"AddSingle", "ID", [](TStoreFixture& fx) { fx.Add({TVariant(5), TVariant("x")}); }, kViolation1},
      {"AddArray", "ID;Name", [](TStoreFixture& fx) { fx.Add({TVariant(1), TVariant("a")}); }, kViolation2},
      {"EditSingle", "ID", [](TStoreFixture& fx) { fx.Edit(1, 0, 5); }, kViolation1},
      {"SetValueSingle", "ID", [](TStoreFixture& fx) { fx.List().SetValue(1, 0, TVariant(5)); }, kViolation1},
      {"EditArray", "ID;Name", [](TStoreFixture& fx) { fx.Edit(0, 0, 1); }, kViolation2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TStoreFixture fx;
    fx.Int("ID");
    fx.Str("Name");
    fx.Add({TVariant(5), TVariant("a")});
    fx.Add({TVariant(7), TVariant("b")});
    fx.Add({TVariant(1), TVariant("a")});
    TMTIndexOx* index = AddIndex(fx, c.Fields, true);
    const auto before = index->Items();
    TEventLog log(fx.store.get());
    EXPECT_EQ(ErrorOf([&] { c.Steps(fx); }), c.Message);
    // The index refuses before any observer hears of the change.
    EXPECT_TRUE(log.Events.empty());
    // A refused post leaves the record editing with the typed values, as a dataset would.
    for (int i = 0; i < fx.List().Count(); ++i)
      if (fx.List().GetRec(i)->EditState() == TRecordEditStateOx::resEditOx) fx.List().GetRec(i)->Cancel();
    EXPECT_EQ(fx.Column(0), (std::vector<String>{"5", "7", "1"}));
    EXPECT_EQ(index->Items(), before);
  }
}

TEST(UniqueIndex, ActivationOverASharedKeyFailsAndStaysInactive) {
  TStoreFixture fx;
  fx.Int("ID");
  fx.Add({TVariant(5)});
  fx.Add({TVariant(5)});
  TMTIndexOx* index = fx.List().Indexes()->Add();
  index->SetFields("ID");
  index->SetUnical(true);
  EXPECT_EQ(ErrorOf([&] { index->SetActive(true); }), kViolation1);
  EXPECT_FALSE(index->Active());
  EXPECT_EQ(index->Count(), 0);
  // Making an active plain index unique over the same keys is refused the same way.
  index->SetUnical(false);
  index->SetActive(true);
  EXPECT_EQ(ErrorOf([&] { index->SetPrimary(true); }), kViolation1);
  EXPECT_FALSE(index->Primary());
  EXPECT_EQ(index->Count(), 2);
}

TEST(UniqueIndex, NullKeysNeverConflict) {
  TStoreFixture fx;
  fx.Int("ID");
  fx.Str("Name");
  fx.Add({TVariant::Null(), TVariant("a")});
  fx.Add({TVariant::Null(), TVariant("a")});
  TMTIndexOx* single = AddIndex(fx, "ID", true);       // rebuild with two nulls
  TMTIndexOx* pair = AddIndex(fx, "ID;Name", true);    // arrays with a null item
  fx.Add({TVariant::Null(), TVariant("a")});           // and adding a third
  EXPECT_EQ(single->Count(), 3);
  EXPECT_EQ(pair->Count(), 3);
}

TEST(UniqueIndex, UndeletingIntoATakenKeyIsRefused) {
  TStoreFixture fx;
  fx.Int("ID");
  fx.Fetch({TVariant(1)});
  TMTIndexOx* index = AddIndex(fx, "ID", true);
  fx.List().SetCachedUpdates(true);
  fx.List().DeleteRecord(0);
  EXPECT_EQ(index->Count(), 0);  // a record marked for deletion has no entry
  fx.Add({TVariant(1)});
  EXPECT_EQ(ErrorOf([&] { fx.List().RevertRecord(0); }), "Unique key violation \r\n FieldNames: ID\r\n Value: \"1\"");
  EXPECT_EQ(fx.List().GetRec(0)->UpdateStatus(), TUpdateStatus::usDeleted);
  fx.List().RevertRecord(1);  // the insert goes; now the undelete fits
  fx.List().RevertRecord(0);
  EXPECT_EQ(index->Count(), 1);
  EXPECT_EQ(index->GetItems(0).RecIndex, 0);
}

TEST(IndexLookup, FindsFirstEqualKeyAndAllMatches) {
  TStoreFixture fx;
  fx.Int("K");
  fx.Str("Name");
  for (int k : {3, 1, 3, 2, 3}) fx.Add({TVariant(k), TVariant("r" + std::to_string(fx.List().Count()))});
  TMTIndexOx* index = AddIndex(fx, "k", false);
  int pos = -1;
  EXPECT_TRUE(index->FindKeyValueIndex(TVariant(3), pos));
  EXPECT_EQ(pos, 2);
  EXPECT_FALSE(index->FindKeyValueIndex(TVariant(0), pos));
  EXPECT_EQ(pos, 0);
  EXPECT_FALSE(index->FindKeyValueIndex(TVariant(9), pos));
  EXPECT_EQ(pos, 5);
  std::vector<TMemoryRecordOx*> matches;
  index->FillMatchedRecsList(TVariant(3), matches);
  ASSERT_EQ(matches.size(), 3u);
  EXPECT_EQ(matches[0]->Index(), 0);
  EXPECT_EQ(matches[2]->Index(), 4);
  int recIndex = -1;
  EXPECT_TRUE(index->FindRecordIndexByKey(TVariant(2), recIndex));
  EXPECT_EQ(recIndex, 3);
  EXPECT_EQ(fx.List().Indexes()->GetIndexForFields(" K "), index);
  EXPECT_EQ(fx.List().Indexes()->GetIndexForFields("K;Name"), nullptr);
  const String notComparable = "TMTIndexOx.FindKeyValueIndex: values is not comparable.";
  EXPECT_EQ(ErrorOf([&] { index->FindKeyValueIndex(TVariant::FromArray({TVariant(1)}), pos); }), notComparable);
  EXPECT_EQ(ErrorOf([&] { CompareIndexKeys(TVariant::FromArray({}), TVariant::FromArray({})); }), notComparable);
  EXPECT_EQ(ErrorOf([&] { CompareIndexKeys(TVariant("abc"), TVariant(true)); }), notComparable);
}

TEST(IndexLookup, KeyOrderPutsNullsFirstAndComparesArraysItemByItem) {
  const TVariant null = TVariant::Null();
  EXPECT_EQ(CompareIndexKeys(null, null), 0);
  EXPECT_EQ(CompareIndexKeys(null, TVariant(-100)), -1);
  EXPECT_EQ(CompareIndexKeys(TVariant(-100), null), 1);
  EXPECT_EQ(CompareIndexKeys(TVariant::FromArray({TVariant(1), null}), TVariant::FromArray({TVariant(1), TVariant(0)})), -1);
  EXPECT_EQ(CompareIndexKeys(TVariant::FromArray({TVariant(2), null}), TVariant::FromArray({TVariant(1), TVariant(9)})), 1);
  EXPECT_EQ(IndexKeyText(TVariant::FromArray({TVariant(1), null, TVariant("x")})), "[1, , x]");
  EXPECT_TRUE(IsNullIndexKey(TVariant::FromArray({TVariant(1), null})));
  EXPECT_FALSE(IsNullIndexKey(TVariant(0)));
}

// ---------------------------------------------------------------------------------------------
// Differential test

// The model of one entry: the key as optionals (null = nullopt) and the record's position.
using ModelKey = std::vector<std::optional<int>>;

ModelKey ModelKeyOf(const TVariant& key) {
  ModelKey out;
  auto one = [](const TVariant& v) { return v.IsNull() ? std::optional<int>() : std::optional<int>(v.AsInteger()); };
  if (key.IsArray())
    for (const TVariant& item : key.ArrayItems()) out.push_back(one(item));
  else
    out.push_back(one(key));
  return out;
}

// The entries an index over `fields` must hold, computed without the library's comparison.
std::vector<std::pair<ModelKey, int>> ModelEntries(TRecordsListOx& list, const std::vector<int>& fields) {
  std::vector<std::pair<ModelKey, int>> out;
  for (int i = 0; i < list.Count(); ++i) {
    if (list.GetRec(i)->UpdateStatus() == TUpdateStatus::usDeleted) continue;
    ModelKey key;
    for (int f : fields) {
      const TVariant& v = list.GetValue(i, f);
      key.push_back(v.IsNull() ? std::optional<int>() : std::optional<int>(v.AsInteger()));
    }
    out.emplace_back(std::move(key), i);
  }
  // std::optional orders nullopt first, as index keys do.
  std::sort(out.begin(), out.end());
  return out;
}

// Everything a failed step must leave as it was: each record (serial, values with their kinds,
// status, old values, log slot), the change log, the view's rows and every index's entries.
struct TStoreState {
  std::vector<String> Records;
  std::vector<std::uint32_t> Log;
  std::vector<std::uint32_t> Rows;
  std::vector<std::vector<TIndexItemOx>> Indexes;
  bool operator==(const TStoreState&) const = default;
};

String ValuesText(const TRecDataValues& values) {
  String out;
  for (const TVariant& v : values) out += String(VarTypeName(v.VarType())) + ":" + (v.IsNull() ? "" : v.AsString()) + ",";
  return out;
}

TStoreState StateOf(TRecordsListOx& list, const TRecordsViewOx& view, const std::vector<TMTIndexOx*>& indexes) {
  TStoreState s;
  for (int i = 0; i < list.Count(); ++i) {
    TMemoryRecordOx* r = list.GetRec(i);
    String text = std::to_string(r->HashCode()) + " " + ValuesText(r->Data().ToVector()) + " s" +
                  std::to_string(static_cast<int>(r->UpdateStatus())) + " e" +
                  std::to_string(static_cast<int>(r->EditState())) + " u" + std::to_string(r->UpdateIndex());
    if (r->OldData()) text += " old " + ValuesText(*r->OldData());
    s.Records.push_back(text);
  }
  for (TMemoryRecordOx* r : list.DeltaList())
    if (r) s.Log.push_back(r->HashCode());
  for (int row = 0; row < view.ViewItemsCount(); ++row) s.Rows.push_back(view.GetViewRecord(row)->HashCode());
  for (TMTIndexOx* ix : indexes) s.Indexes.push_back(ix->Items());
  return s;
}

// The rows a view built afresh over the store shows under the same filter.
std::vector<std::uint32_t> FreshRows(TMemTableDataOx& store, const TRecordsViewOx& like) {
  TRecordsViewOx fresh(nullptr);
  fresh.OnFilterRecord = like.OnFilterRecord;
  fresh.OnFilterError = [](TRecordsViewOx*, const TFilterErrorSink&) {};
  fresh.SetDataObject(&store);
  std::vector<std::uint32_t> rows;
  for (int row = 0; row < fresh.ViewItemsCount(); ++row) rows.push_back(fresh.GetViewRecord(row)->HashCode());
  return rows;
}

TEST(IndexDifferential, RandomOperationsKeepIndexesEqualToRebuild) {
  TStoreFixture fx;
  fx.Int("ID");
  fx.Int("K");
  fx.Int("L");
  TRecordsListOx& list = fx.List();
  TMTIndexOx* unique = AddIndex(fx, "ID", true);
  TMTIndexOx* plain = AddIndex(fx, "K", false);
  TMTIndexOx* pair = AddIndex(fx, "K;L", false);
  list.SetCachedUpdates(true);
  // A view whose filter raises on some records (K = 7): the record is not shown and the error
  // is reported, never raised out of the store's notification.
  TRecordsViewOx view(nullptr);
  view.SetCachedUpdates(true);
  int filterErrors = 0;
  view.OnFilterRecord = [](TRecordsViewOx*, TMemoryRecordOx* r, TMemRecViewOx*) {
    const TVariant& k = r->Data()[1];
    if (!k.IsNull() && k.AsInteger() == 7) throw EConvertError("K may not be 7");
    return k.IsNull() || k.AsInteger() % 2 == 1;
  };
  // As a table does: raising is for passes the caller asked for, never while following a change.
  view.OnFilterError = [&](TRecordsViewOx* sender, const TFilterErrorSink& errors) {
    if (sender->FilterErrorsMayRaise()) errors.RaiseFirst();
    filterErrors += errors.HasError();
  };
  view.SetDataObject(fx.store.get());
  // A field rule: L = 2 together with K = 11 is refused before a record is added or changed.
  TRecordsListNotificatorOx rule(nullptr);
  int ruleRefusals = 0;
  rule.OnDataEvent = [&](TRecordsListNotificatorOx*, TMemoryRecordOx* r, int, TRecordsListNotification a) {
    if (a != TRecordsListNotification::rlnRecAddingOx && a != TRecordsListNotification::rlnRecChangingOx) return;
    const TVariant& k = r->Data()[1];
    const TVariant& l = r->Data()[2];
    if (!k.IsNull() && !l.IsNull() && k.AsInteger() == 11 && l.AsInteger() == 2) {
      ++ruleRefusals;
      throw EDatabaseError("K 11 with L 2 is refused");
    }
  };
  rule.SetDataObject(fx.store.get());
  const std::vector<TMTIndexOx*> indexes = {unique, plain, pair};

  std::mt19937 rng(20240501);
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  auto maybeNull = [&](int range) { return pick(8) == 0 ? TVariant::Null() : TVariant(pick(range)); };
  auto fill = [&](TMemoryRecordOx* r) {
    r->SetDataValue(0, V::dvvValueOx, maybeNull(400));
    r->SetDataValue(1, V::dvvValueOx, maybeNull(12));
    r->SetDataValue(2, V::dvvValueOx, maybeNull(3));
  };
  auto refusedOk = [](const Exception& e) {
    const String m = e.Message();
    return m.rfind("Unique key violation", 0) == 0 || m == "Can't MarkDel the Deleted record" ||
           m == "K 11 with L 2 is refused";
  };

  int refusals = 0;
  const int kSteps = 10000;
  int largest = 0;
  for (int step = 0; step < kSteps; ++step) {
    const int op = pick(100);
    const int n = list.Count();
    String what;
    const TStoreState before = StateOf(list, view, indexes);
    try {
      if (op < 30 || n < 3) {
        what = "add";
        TMemoryRecordOx* r = list.NewRecord();
        fill(r);
        try {
          if (pick(4) == 0)
            list.FetchRecord(r);
          else if (pick(2) == 0)
            list.InsertRecord(pick(n + 1), r);
          else
            r->Post();
        } catch (...) {
          r->Cancel();
          throw;
        }
      } else if (op < 48) {
        what = "edit";
        TMemoryRecordOx* r = list.GetRec(pick(n));
        if (r->UpdateStatus() == TUpdateStatus::usDeleted) continue;
        r->Edit();
        r->SetDataValue(pick(3), V::dvvValueOx, maybeNull(pick(2) ? 12 : 400));
        if (pick(3) == 0) r->SetDataValue(pick(3), V::dvvValueOx, maybeNull(12));
        try {
          r->Post();
        } catch (...) {
          r->Cancel();
          throw;
        }
      } else if (op < 55) {
        what = "setvalue";
        const int i = pick(n);
        if (list.GetRec(i)->UpdateStatus() == TUpdateStatus::usDeleted) continue;
        list.SetValue(i, pick(3), maybeNull(12));
      } else if (op < 64) {
        what = "delete";
        list.DeleteRecord(pick(n));
      } else if (op < 67) {
        what = "persist delete";
        list.PersistDeleteRecord(pick(n));
      } else if (op < 76) {
        what = "revert";
        list.RevertRecord(pick(n));
      } else if (op < 87) {
        what = "move";
        list.Move(pick(n), pick(n));
      } else if (op < 90) {
        what = "merge";
        list.MergeChangeLog();
      } else if (op < 91) {
        what = "cancel";
        list.CancelUpdates();
      } else if (op < 94) {
        what = "range delete";
        const int first = pick(n);
        const int last = std::min(n - 1, first + pick(4));
        list.SetCachedUpdates(false);
        list.DeleteRecords({{first, last}});
        list.SetCachedUpdates(true);
      } else if (op < 97) {
        what = "sort";
        list.SortData([](TMemoryRecordOx* a, TMemoryRecordOx* b) {
          return CompareIndexKeys(a->Data()[2], b->Data()[2]);
        });
      } else if (op < 98) {
        what = "setrec";
        const int i = pick(n);
        if (list.GetRec(i)->UpdateStatus() == TUpdateStatus::usDeleted) continue;
        list.SetRec(i, *list.GetRec(pick(n)));
      } else {
        what = "cleanup";
        list.CleanupChangedRecs();
      }
    } catch (const Exception& e) {
      ASSERT_TRUE(refusedOk(e)) << "step " << step << " " << what << ": " << e.Message();
      ++refusals;
      // A refused step (after the caller's Cancel) leaves store, view, indexes and log as before.
      ASSERT_EQ(StateOf(list, view, indexes), before) << "step " << step << " " << what << ": " << e.Message();
    }
    ASSERT_EQ(StateOf(list, view, indexes).Rows, FreshRows(*fx.store, view)) << "step " << step << " " << what;

    largest = std::max(largest, list.Count());
    for (int i = 0; i < list.Count(); ++i) ASSERT_EQ(list.GetRec(i)->Index(), i) << "step " << step;
    struct Check {
      TMTIndexOx* Index;
      std::vector<int> Fields;
    };
    for (const Check& c : {Check{unique, {0}}, Check{plain, {1}}, Check{pair, {1, 2}}}) {
      ASSERT_TRUE(c.Index->Active()) << "step " << step << " " << what;
      TMTIndexOx rebuilt(&list);
      rebuilt.SetFields(c.Index->Fields());
      rebuilt.RebuildIndex();
      ASSERT_EQ(c.Index->Items(), rebuilt.Items()) << "step " << step << " " << what << " index " << c.Index->Fields();
      const auto model = ModelEntries(list, c.Fields);
      ASSERT_EQ(static_cast<int>(model.size()), c.Index->Count()) << "step " << step << " " << what;
      for (int k = 0; k < c.Index->Count(); ++k) {
        ASSERT_EQ(ModelKeyOf(c.Index->GetItems(k).Value), model[static_cast<std::size_t>(k)].first) << "step " << step;
        ASSERT_EQ(c.Index->GetItems(k).RecIndex, model[static_cast<std::size_t>(k)].second) << "step " << step;
      }
    }
    ASSERT_NO_THROW(unique->CheckUnical()) << "step " << step << " " << what;
  }
  // The run must have exercised both outcomes to mean anything.
  EXPECT_GT(refusals, 50);
  EXPECT_GT(ruleRefusals, 20);
  EXPECT_GT(filterErrors, 20);
  EXPECT_GT(largest, 60);
}

}  // namespace
}  // namespace ox
