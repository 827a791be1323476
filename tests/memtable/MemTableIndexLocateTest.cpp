// Locate through an index against Locate by scanning: two tables with the same rows and the same
// edits, one with indexes over every searched field, must land on the same record for every key
// (present, absent, duplicated, unique, null), with and without a sort order and a filter, while
// records are edited, inserted and deleted between the searches and the view is now and then
// rebuilt.
#include <gtest/gtest.h>

#include <random>

#include "MemTableTestKit.h"

namespace ox::testing {
namespace {

struct Config {
  const char* Sort;
  const char* Filter;
};

std::unique_ptr<TMemTableOx> MakeSearchTable(bool indexed, const Config& c) {
  auto t = std::make_unique<TMemTableOx>();
  t->FieldDefs().Add("ID", TFieldType::ftInteger);
  t->FieldDefs().Add("Grp", TFieldType::ftInteger);
  t->FieldDefs().Add("Amount", TFieldType::ftFloat);
  t->FieldDefs().Add("Day", TFieldType::ftDateTime);
  t->FieldDefs().Add("Name", TFieldType::ftString, 12);
  t->FieldDefs().Add("Code", TFieldType::ftInteger);
  if (indexed)
    for (const char* f : {"Grp", "Amount", "Day", "Name", "Code"}) t->IndexDefs().Add(String("By") + f, f);
  t->CreateDataSet();
  t->SetSortOrder(c.Sort);
  if (*c.Filter) {
    t->SetFilter(c.Filter);
    t->SetFiltered(true);
  }
  return t;
}

// Few distinct values per field, so keys repeat; every seventh value null. From 40 on, values
// no record holds.
TVariant FieldValue(int field, int v) {
  if (v % 7 == 6) return TVariant::Null();
  const int k = v >= 40 ? 100 + v : v;
  switch (field) {
    case 1: return TVariant(v >= 40 ? k : v % 5);
    case 2: return TVariant((v >= 40 ? k : v % 6) * 0.5);
    case 3: return TVariant::FromDateTime(45000.0 + (v >= 40 ? k : v % 4) / 24.0);
    default: return TVariant("n" + std::to_string(v >= 40 ? k : v % 5));
  }
}

const char* const kFields[] = {"ID", "Grp", "Amount", "Day", "Name", "Code"};

// Code is unique: a search by it has one record to find, wherever the edits moved it.
void SetRow(TMemTableOx& t, int id, std::mt19937& rng) {
  t.FieldByName("ID")->SetValue(TVariant(id));
  t.FieldByName("Code")->SetValue(TVariant(id * 3));
  for (int f = 1; f <= 4; ++f) t.FieldByName(kFields[f])->SetValue(FieldValue(f, static_cast<int>(rng() % 40)));
}

TEST(MemTableIndexLocate, IndexAndScanFindTheSameRecord) {
  const Config configs[] = {{"", ""}, {"Name DESC;ID", ""}, {"Amount", "Grp <> 2"}};
  for (const Config& c : configs) {
    SCOPED_TRACE(std::string(c.Sort) + "/" + c.Filter);
    auto scanned = MakeSearchTable(false, c);
    auto indexed = MakeSearchTable(true, c);
    TMemTableOx* tables[] = {scanned.get(), indexed.get()};
    int nextId = 1;
    for (int i = 0; i < 200; ++i, ++nextId) {
      for (TMemTableOx* t : tables) {
        std::mt19937 rowRng(static_cast<unsigned>(nextId));
        t->Append();
        SetRow(*t, nextId, rowRng);
        t->Post();
      }
    }
    std::mt19937 rng(77);
    int locates = 0, found = 0;
    for (int step = 0; step < 600; ++step) {
      // A list change rebuilds the view, whose cached positions the edits then leave behind.
      if (step % 100 == 0)
        for (TMemTableOx* t : tables) {
          t->MemTableData()->RecordsList()->BeginUpdate();
          t->MemTableData()->RecordsList()->EndUpdate();
        }
      const int op = static_cast<int>(rng() % 10);
      if (op < 7) {
        const int field = 1 + static_cast<int>(rng() % 5);
        const TVariant key = field == 5 ? TVariant(3 * static_cast<int>(rng() % static_cast<unsigned>(nextId + 5)))
                                        : FieldValue(field, static_cast<int>(rng() % 48));
        const bool hitScan = scanned->Locate(kFields[field], key, {});
        const bool hitIndex = indexed->Locate(kFields[field], key, {});
        SCOPED_TRACE(std::string(kFields[field]) + " = " + (key.IsNull() ? "null" : key.AsString()));
        ASSERT_EQ(hitIndex, hitScan);
        ++locates;
        if (!hitScan) continue;
        ++found;
        ASSERT_EQ(indexed->RecNo(), scanned->RecNo());
        ASSERT_EQ(indexed->FieldByName("ID")->AsInteger(), scanned->FieldByName("ID")->AsInteger());
        continue;
      }
      // The same change to both, at a record found by its ID (which no index covers).
      const int id = 1 + static_cast<int>(rng() % static_cast<unsigned>(nextId - 1));
      const unsigned seed = static_cast<unsigned>(rng());
      for (TMemTableOx* t : tables) {
        std::mt19937 rowRng(seed);
        if (op == 7) {
          t->Append();
          SetRow(*t, nextId, rowRng);
          t->Post();
        } else if (t->Locate("ID", TVariant(id), {})) {
          if (op == 8) {
            t->Edit();
            SetRow(*t, id, rowRng);
            t->Post();
          } else {
            t->Delete();
          }
        }
      }
      if (op == 7) ++nextId;
      ASSERT_EQ(indexed->RecordCount(), scanned->RecordCount());
    }
    // The walk must have searched both ways, with hits and misses.
    EXPECT_GT(found, locates / 4);
    EXPECT_LT(found, locates);
  }
}

}  // namespace
}  // namespace ox::testing
