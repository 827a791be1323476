// The table in a component stream: with StoreDefs its field and index definitions travel with
// it and an open table is created again from them (its unique index working); without StoreDefs
// neither is written and nothing opens; a refused definition leaves the definitions it belongs
// to (field or index) as they were, and the table closed.
#include <gtest/gtest.h>

#include <cstring>

#include "orvex/data/MemTableOx.h"
#include "orvex/platform/core/ComponentStream.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/db/Field.h"

namespace ox::testing {
namespace {

void DefineCustomers(TMemTableOx& t) {
  t.FieldDefs().Add("id", TFieldType::ftInteger, 0, true);
  t.FieldDefs().Add("name", TFieldType::ftString, 20);
  t.FieldDefs().Add("price", TFieldType::ftBCD, 4)->SetPrecision(12);
  t.IndexDefs().Add("byName", "name", TIndexOptions{TIndexOption::ixUnique});
}

String TextOf(TMemTableOx& t) {
  TMemoryStream binary;
  {
    TWriter writer(binary);
    writer.WriteRootComponent(t);
  }
  binary.SetPosition(0);
  TStringStream text;
  ObjectBinaryToText(binary, text);
  return text.DataString();
}

void ReadText(const String& text, TMemTableOx& into) {
  TStringStream in(text);
  TMemoryStream binary;
  ObjectTextToBinary(in, binary);
  binary.SetPosition(0);
  TReader reader(binary);
  reader.ReadRootComponent(into);
}

String DefsOf(TMemTableOx& t) {
  String out;
  for (int i = 0; i < t.FieldDefs().Count(); ++i) {
    const TFieldDef* d = t.FieldDefs()[i];
    out += d->Name() + ":" + FieldTypeName(d->DataType()) + ":" + std::to_string(d->Size()) + ":" +
           std::to_string(d->Precision()) + (d->Required() ? ":req" : "") + ";";
  }
  for (int i = 0; i < t.IndexDefs().Count(); ++i) {
    const TIndexDef* d = t.IndexDefs()[i];
    out += d->Name() + "(" + d->Fields() + ")" + (d->Options().Contains(TIndexOption::ixUnique) ? "unique" : "") + ";";
  }
  return out;
}

TEST(MemTableStoreDefs, DefinitionsTravelOnlyWithStoreDefs) {
  TMemTableOx source;
  DefineCustomers(source);
  source.CreateDataSet();
  source.AppendRecord({1, "Ann", TVariant()});

  // Off: the stream carries neither definitions nor the open state.
  const String plain = TextOf(source);
  EXPECT_EQ(plain.find("FieldDefs"), String::npos) << plain;
  EXPECT_EQ(plain.find("IndexDefs"), String::npos) << plain;
  EXPECT_EQ(plain.find("Active"), String::npos) << plain;
  TMemTableOx bare;
  ReadText(plain, bare);
  EXPECT_FALSE(bare.StoreDefs());
  EXPECT_EQ(bare.FieldDefs().Count(), 0);
  EXPECT_FALSE(bare.Active());

  // On: the definitions come back and the table opens from them, its unique index active.
  source.SetStoreDefs(true);
  const String stored = TextOf(source);
  TMemTableOx copy;
  ReadText(stored, copy);
  EXPECT_TRUE(copy.StoreDefs());
  EXPECT_EQ(DefsOf(copy), DefsOf(source));
  EXPECT_EQ(DefsOf(copy), "id:Integer:0:0:req;name:String:20:0;price:BCD:4:12;byName(name)unique;");
  ASSERT_TRUE(copy.Active());
  EXPECT_EQ(copy.RecordCount(), 0);  // records belong to table files, not to this stream
  copy.AppendRecord({1, "Ann", TVariant()});
  EXPECT_THROW(copy.AppendRecord({2, "Ann", TVariant()}), EDatabaseError);
  EXPECT_EQ(copy.RecordCount(), 1);
  EXPECT_TRUE(copy.FieldByName("id")->Required());

  // Written again from the copy, the stream is the same.
  EXPECT_EQ(TextOf(copy), stored);
}

TEST(MemTableStoreDefs, RefusedDefinitionLeavesTheTable) {
  TMemTableOx source;
  DefineCustomers(source);
  source.SetStoreDefs(true);
  const String good = TextOf(source);

  struct Case {
    const char* From;
    const char* To;
    const char* Defs;  // after the refusal: the field definitions come before the index ones
  };
  const Case cases[] = {
      {"DataType = ftString", "DataType = ftNoSuchType", "keep:Integer:0:0;keepIdx(keep);"},
      {"Size = 20", "Size = -3", "keep:Integer:0:0;keepIdx(keep);"},
      {"Options = [ixUnique]", "Options = [ixUnique, ixBogus]",
       "id:Integer:0:0:req;name:String:20:0;price:BCD:4:12;keepIdx(keep);"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.From);
    String bad = good;
    const std::size_t at = bad.find(c.From);
    ASSERT_NE(at, String::npos) << good;
    bad.replace(at, std::strlen(c.From), c.To);
    TMemTableOx target;
    target.FieldDefs().Add("keep", TFieldType::ftInteger);
    target.IndexDefs().Add("keepIdx", "keep");
    EXPECT_ANY_THROW(ReadText(bad, target));
    EXPECT_EQ(DefsOf(target), c.Defs);
    EXPECT_FALSE(target.Active());
  }

  // Definitions are never read into an open table.
  TMemTableOx open;
  open.FieldDefs().Add("x", TFieldType::ftInteger);
  open.CreateDataSet();
  EXPECT_ANY_THROW(ReadText(good, open));
  EXPECT_EQ(DefsOf(open), "x:Integer:0:0;");
}

}  // namespace
}  // namespace ox::testing
