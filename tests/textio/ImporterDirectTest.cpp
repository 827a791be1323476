// Focus: imports into a memory table that nothing hooks into append records without the
// Append/Post round. The same text imported that way and the generic way (forced by a no-op
// write event) must leave equal tables: values and their kinds, update status, change log,
// auto-increment counter, index order, the current record, what a grid hears and the refusal
// text of a bad line.
#include <gtest/gtest.h>

#include "TextIOTestKit.h"
#include "orvex/data/RecordsListOx.h"

namespace ox::testing {
namespace {

// Counts the posts that reach the table, to tell the two paths apart.
class TCountingTable : public TMemTableOx {
 public:
  int Posts = 0;

 protected:
  void InternalPost() override {
    ++Posts;
    TMemTableOx::InternalPost();
  }
};

std::unique_ptr<TCountingTable> Target(bool cached, bool unique = false) {
  auto t = std::make_unique<TCountingTable>();
  auto& d = t->FieldDefs();
  d.Add("Id", TFieldType::ftAutoInc);
  d.Add("S", TFieldType::ftString, 6);
  d.Add("W", TFieldType::ftWideString, 6);
  d.Add("I", TFieldType::ftInteger);
  d.Add("B", TFieldType::ftBCD, 2)->SetPrecision(5);  // up to 999.99
  d.Add("F", TFieldType::ftFloat);
  d.Add("Bo", TFieldType::ftBoolean);
  d.Add("C", TFieldType::ftCurrency);
  if (unique)
    t->IndexDefs().Add("ixI", "I", {TIndexOption::ixUnique});
  else
    t->IndexDefs().Add("ixI", "I");
  t->CreateDataSet();
  t->SetCachedUpdates(cached);
  t->AppendRecord({TVariant::Null(), TVariant("old"), TVariant("alt"), TVariant(5)});
  t->SetSortOrder("I");
  t->First();
  t->Posts = 0;
  return t;
}

// Everything the two paths must agree on.
std::string State(TCountingTable& t) {
  std::string out;
  TRecordsListOx* list = t.MemTableData()->RecordsList();
  for (int r = 0; r < list->Count(); ++r) {
    for (const TVariant& v : list->GetRec(r)->Data())
      out += (v.IsNull() ? String("null") : v.AsString()) + ":" + std::to_string(static_cast<int>(v.VarType())) + ",";
    out += "s" + std::to_string(static_cast<int>(list->GetRec(r)->UpdateStatus())) + ";";
  }
  int logged = 0;
  for (auto* r : list->DeltaList()) logged += r != nullptr;
  out += " log " + std::to_string(logged) + " inc " + std::to_string(t.MemTableData()->AutoIncrement().CurValue());
  out += " state " + std::to_string(static_cast<int>(t.State())) + " at " + std::to_string(t.RecNo()) + " id " +
         t.FieldByName("Id")->AsString();
  out += " view " + Column(t, "I");
  return out;
}

struct TOutcome {
  std::string Error;
  std::string Tables;
  int Posts = 0;
};

TOutcome Import(const std::string& text, bool cached, bool generic, bool unique = false) {
  auto t = Target(cached, unique);
  TEventLog grid;
  t->RegisterEventReceiver(&grid);
  TOutcome o;
  try {
    ImportText(*t, text, [&](TDataSetTextImporterOx& im) {
      if (generic) im.OnWriteFieldValue = [](TDataSetTextImporterOx*, TImportFieldsMapItemOx*, TField*, const TVariant&, bool&) {};
    });
  } catch (const Exception& e) {
    o.Error = e.Message();
  }
  o.Posts = t->Posts;
  o.Tables = State(*t) + " grid heard " + grid.Text();
  t->UnregisterEventReceiver(&grid);
  return o;
}

TEST(TextImporterDirect, EqualsTheGenericPathIncludingRefusals) {
  const std::string title = "S;W;I;B;F;Bo;C\n";
  struct Case {
    const char* Name;
    std::string Text;
    int Records;  // posts reaching the table on the generic path, a refused one included
    bool Unique = false;
  } cases[] = {
      {"values", title + "ab;\u00E4\u00F6\u00FC;3;1.23456;0.1;true;2.5\n;;;;;;\nxyz;w;-1;-7;1e300;0;0\n", 3},
      {"field given twice", "S;W;I;S\nab;c;1;\n", 1},
      {"text too long", title + "ab;c;1;1;1;1;1\nabcdefg;c;2;1;1;1;1\nz;z;3;1;1;1;1\n", 1},
      {"integer out of range", title + "a;b;7;1;1;1;1\na;b;99999999999;1;1;1;1\n", 1},
      {"short line", title + "a;b;7\n", 0},
      {"bad boolean", title + "a;b;7;1;1;yes;1\n", 0},
      {"decimal beyond its precision", title + "a;b;7;999.99;1;1;1\na;b;8;999.996;1;1;1\n", 1},
      {"duplicate key", title + "a;b;7;1;1;1;1\nc;d;5;1;1;1;1\n", 2, true},  // the table refuses the second post
  };
  for (bool cached : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + (cached ? " cached" : ""));
      const TOutcome direct = Import(c.Text, cached, false, c.Unique);
      const TOutcome generic = Import(c.Text, cached, true, c.Unique);
      EXPECT_EQ(direct.Posts, 0);
      EXPECT_EQ(generic.Posts, c.Records);
      EXPECT_EQ(direct.Error.empty(), c.Name == std::string("values") || c.Name == std::string("field given twice"));
      EXPECT_EQ(direct.Error, generic.Error);
      EXPECT_EQ(direct.Tables, generic.Tables);
    }
  EXPECT_EQ(Import(title + "abcdefg;c;2;1;1;1;1\n", false, false).Error,
            "Line 2, field 'S': 'abcdefg' is longer than the 6 characters the field holds");
}

// Anything that hooks into Append and Post keeps the generic path.
TEST(TextImporterDirect, HooksKeepTheGenericPath) {
  const std::function<void(TCountingTable&)> hooks[] = {
      [](TCountingTable& t) { t.BeforePost = [](TDataSet*) {}; },
      [](TCountingTable& t) { t.OnNewRecord = [](TDataSet*) {}; },
      [](TCountingTable& t) { t.FieldByName("S")->SetDefaultExpression("'d'"); },
      [](TCountingTable& t) { t.FieldByName("I")->OnValidate = [](TField*) {}; },
      [](TCountingTable& t) { t.FieldByName("W")->SetRequired(true); },
      [](TCountingTable& t) { t.OnSetFieldValue = [](TCustomMemTableOx*, TField*, TVariant&) {}; },
  };
  for (const auto& hook : hooks) {
    auto t = Target(false);
    hook(*t);
    ImportText(*t, "S;W;I\na;b;1\nc;d;2\n");
    EXPECT_EQ(t->Posts, 2);
  }
}

}  // namespace
}  // namespace ox::testing
