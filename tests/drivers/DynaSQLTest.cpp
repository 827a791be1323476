// Focus: generated write-back statements. Golden texts of insert (with a column list wrapped past
// 70 characters), update and delete, SkipUnchangedFields, the field list from the schema, the
// field-list errors, and the generated statements run for real on both servers through the
// command and server rules, compared with what a second read of the table finds.
#include <gtest/gtest.h>

#include "orvex/data/drivers/DBCommandOx.h"
#include "orvex/data/drivers/DynaSQLParamsOx.h"
#include "orvex/data/drivers/ServerRulesOx.h"
#include "orvex/data/drivers/SQLTextOx.h"
#include "db/SQLTestFixture.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/Strings.h"
#include "store/StoreTestKit.h"

namespace ox::testing {
namespace {

using V = TDataValueVersionOx;

// CustNo (key), Company, Addr1, City under cached updates: record 0 fetched and then modified,
// record 1 fetched and deleted, record 2 inserted.
class DynaFixture : public TStoreFixture {
 public:
  DynaFixture() {
    Int("CustNo");
    Str("Company");
    Str("Addr1");
    Str("City");
    Fetch({TVariant(1), TVariant("Kauai"), TVariant("4-976 Sugarloaf"), TVariant("Kapaa")});
    Fetch({TVariant(2), TVariant("Unisco"), TVariant("PO Box Z-547"), TVariant("Freeport")});
    List().SetCachedUpdates(true);
    Edit(0, 1, "Kauai Dive");
    List().DeleteRecord(1);
    Add({TVariant(3), TVariant("Sight Diver"), TVariant("1 Neptune Lane"), TVariant("Kato Paphos")});
    dyna.SetUpdateTable("customer");
    dyna.SetKeyFields("CustNo");
    dyna.SetUpdateFields("Company, Addr1, City");
  }
  TMemoryRecordOx* Rec(int i) { return List().GetRec(i); }
  TDynaSQLParamsOx dyna;
  TDynaSQLContextOx ctx;
};

TEST(DynaSQL, GoldenTexts) {
  DynaFixture fx;
  EXPECT_EQ(fx.dyna.GenerateSQL(*fx.Rec(2), fx.ctx),
            "insert into customer\n"
            "  (\"CustNo\", \"Company\", \"Addr1\", \"City\")\n"
            "values\n"
            "  (:CustNo, :Company, :Addr1, :City)");
  EXPECT_EQ(fx.dyna.GenerateSQL(*fx.Rec(0), fx.ctx),
            "update customer\n"
            "set\n"
            " \"Company\" = :Company,\n"
            " \"Addr1\" = :Addr1,\n"
            " \"City\" = :City\n"
            "where\n"
            " \"CustNo\" = :OLD_CustNo");
  EXPECT_EQ(fx.dyna.GenerateSQL(*fx.Rec(1), fx.ctx),
            "delete from customer\n"
            "where\n"
            " \"CustNo\" = :OLD_CustNo");
  // Two keys: every key line but the last ends in " and"; the keys not among the update fields
  // open the insert's lists.
  fx.dyna.SetKeyFields("CustNo;City");
  EXPECT_EQ(fx.dyna.GenerateDeleteSQL(*fx.Rec(1), fx.ctx),
            "delete from customer\n"
            "where\n"
            " \"CustNo\" = :OLD_CustNo and\n"
            " \"City\" = :OLD_City");
  EXPECT_EQ(fx.dyna.GenerateInsertSQL(*fx.Rec(2), fx.ctx),
            "insert into customer\n"
            "  (\"CustNo\", \"Company\", \"Addr1\", \"City\")\n"
            "values\n"
            "  (:CustNo, :Company, :Addr1, :City)");
  // The field the server fills is left out of inserts.
  fx.ctx.AutoIncrementField = "custno";
  EXPECT_EQ(fx.dyna.GenerateInsertSQL(*fx.Rec(2), fx.ctx),
            "insert into customer\n"
            "  (\"Company\", \"Addr1\", \"City\")\n"
            "values\n"
            "  (:Company, :Addr1, :City)");
  EXPECT_EQ(fx.dyna.GenerateSQL(*fx.Rec(0), fx.ctx).substr(0, 15), "update customer");
}

TEST(DynaSQL, LongListsWrapPastSeventyCharacters) {
  TStoreFixture fx;
  std::vector<String> names;
  for (const char* n : {"CustomerNumber", "CompanyName", "AddressLine1", "AddressLine2", "CityName",
                        "StateOrProvince", "PostalCode", "CountryName", "PhoneNumber", "Größenklasse"}) {
    fx.Str(n);
    names.push_back(n);
  }
  fx.List().SetCachedUpdates(true);
  TMemoryRecordOx* r = fx.Add({TVariant("x")});
  TDynaSQLParamsOx dyna;
  dyna.SetUpdateTable("customer");
  dyna.SetKeyFields("CustomerNumber");
  dyna.SetUpdateFields("CompanyName,AddressLine1,AddressLine2,CityName,StateOrProvince,PostalCode,CountryName,"
                       "PhoneNumber,Größenklasse");
  EXPECT_EQ(dyna.GenerateInsertSQL(*r, {}),
            "insert into customer\n"
            "  (\"CustomerNumber\", \"CompanyName\", \"AddressLine1\", \"AddressLine2\", \"CityName\"\n"
            "   , \"StateOrProvince\", \"PostalCode\", \"CountryName\", \"PhoneNumber\", \"Größenklasse\")\n"
            "values\n"
            "  (:CustomerNumber, :CompanyName, :AddressLine1, :AddressLine2, :CityName\n"
            "   , :StateOrProvince, :PostalCode, :CountryName, :PhoneNumber, :Größenklasse)");

  // The rule itself, on lengths around the edge: a new line starts before an item once the
  // line has passed 70 code points, never at exactly 70, and never with only ")" on it.
  std::vector<String> lines;
  AppendDynaSQLListOx(lines, {String(67, 'a'), "b"});  // "  (" + 67 = 70: no break
  EXPECT_EQ(lines, (std::vector<String>{"  (" + String(67, 'a') + ", b)"}));
  lines.clear();
  AppendDynaSQLListOx(lines, {String(68, 'a'), "b"});  // 71: the next item starts a line
  EXPECT_EQ(lines, (std::vector<String>{"  (" + String(68, 'a'), "   , b)"}));
  lines.clear();
  AppendDynaSQLListOx(lines, {String(80, 'a')});
  EXPECT_EQ(lines, (std::vector<String>{"  (" + String(80, 'a') + ")"}));
  lines.clear();
  String umlauts;
  for (int i = 0; i < 30; ++i) umlauts += "ä";  // 60 bytes, 30 code points
  AppendDynaSQLListOx(lines, {umlauts, String(35, 'b'), "c"});  // 3 + 30 + 2 + 35 = 70: no break
  EXPECT_EQ(lines, (std::vector<String>{"  (" + umlauts + ", " + String(35, 'b') + ", c)"}));
}

TEST(DynaSQL, SkipUnchangedFields) {
  DynaFixture fx;
  fx.dyna.SetSkipUnchangedFields(true);
  EXPECT_EQ(fx.dyna.GenerateSQL(*fx.Rec(0), fx.ctx),
            "update customer\n"
            "set\n"
            " \"Company\" = :Company\n"
            "where\n"
            " \"CustNo\" = :OLD_CustNo");
  // Changed back to the old value: nothing to write.
  fx.Edit(0, 1, "Kauai");
  EXPECT_EQ(fx.Rec(0)->UpdateStatus(), TUpdateStatus::usModified);
  EXPECT_EQ(fx.dyna.GenerateSQL(*fx.Rec(0), fx.ctx), "");
  // A null and an empty text are different values.
  fx.Edit(0, 2, TVariant::Null());
  EXPECT_NE(fx.dyna.GenerateSQL(*fx.Rec(0), fx.ctx).find(" \"Addr1\" = :Addr1"), String::npos);
  // Inserts always write every field.
  EXPECT_NE(fx.dyna.GenerateSQL(*fx.Rec(2), fx.ctx).find("City"), String::npos);
}

TEST(DynaSQL, AChangedKeyIsWrittenThoughNotAnUpdateField) {
  DynaFixture fx;
  EXPECT_EQ(fx.dyna.GenerateSQL(*fx.Rec(0), fx.ctx).find("\"CustNo\" = :CustNo"), String::npos);
  fx.Edit(0, 0, TVariant(10));
  EXPECT_EQ(fx.dyna.GenerateSQL(*fx.Rec(0), fx.ctx),
            "update customer\n"
            "set\n"
            " \"Company\" = :Company,\n"
            " \"Addr1\" = :Addr1,\n"
            " \"City\" = :City,\n"
            " \"CustNo\" = :CustNo\n"
            "where\n"
            " \"CustNo\" = :OLD_CustNo");
  fx.dyna.SetSkipUnchangedFields(true);
  fx.Edit(0, 1, "Kauai");  // only the key differs now
  EXPECT_EQ(fx.dyna.GenerateSQL(*fx.Rec(0), fx.ctx),
            "update customer\nset\n \"CustNo\" = :CustNo\nwhere\n \"CustNo\" = :OLD_CustNo");
}

TEST(DynaSQL, UnusualNamesAndNullKeys) {
  TStoreFixture fx;
  fx.Int("id");
  fx.Str("Unit Price");
  fx.Str("order");
  fx.Fetch({TVariant::Null(), TVariant("1"), TVariant("a")});
  fx.List().SetCachedUpdates(true);
  fx.Edit(0, 1, "2");
  TDynaSQLParamsOx dyna;
  dyna.SetUpdateTable("my items");
  dyna.SetKeyFields("id,order");
  dyna.SetUpdateFields("Unit Price");
  EXPECT_EQ(dyna.GenerateUpdateSQL(*fx.List().GetRec(0), {}),
            "update \"my items\"\n"
            "set\n"
            " \"Unit Price\" = :\"Unit Price\"\n"
            "where\n"
            " id IS NULL and\n"
            " \"order\" = :OLD_order");
}

TEST(DynaSQL, KeptTextsFollowRecordsAndSettings) {
  // One settings object over many records: each gets the text its own state asks for.
  TStoreFixture fx;
  fx.Int("id");
  fx.Str("a");
  fx.Str("b");
  fx.Fetch({TVariant::Null(), TVariant("a0"), TVariant("b0")});
  fx.Fetch({TVariant(2), TVariant("a1"), TVariant("b1")});
  fx.List().SetCachedUpdates(true);
  fx.Edit(0, 1, "x");
  fx.Edit(1, 2, "y");
  TDynaSQLParamsOx dyna;
  dyna.SetUpdateTable("t");
  dyna.SetKeyFields("id");
  dyna.SetUpdateFields("a,b");
  dyna.SetSkipUnchangedFields(true);
  TMemoryRecordOx* r0 = fx.List().GetRec(0);
  TMemoryRecordOx* r1 = fx.List().GetRec(1);
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(dyna.GenerateSQL(*r0, {}), "update t\nset\n a = :a\nwhere\n id IS NULL");
    EXPECT_EQ(dyna.GenerateSQL(*r1, {}), "update t\nset\n b = :b\nwhere\n id = :OLD_id");
  }
  dyna.SetUpdateFields("b");
  EXPECT_EQ(dyna.GenerateSQL(*r0, {}), "");
  dyna.SetSkipUnchangedFields(false);
  EXPECT_EQ(dyna.GenerateSQL(*r0, {}), "update t\nset\n b = :b\nwhere\n id IS NULL");
  // A field that leaves the structure is noticed although the texts were kept.
  dyna.SetUpdateFields("a,b");
  EXPECT_NE(dyna.GenerateSQL(*r1, {}), "");
  fx.Struct().FieldByName("b")->SetFieldName("c");
  EXPECT_EQ(ErrorOf([&] { dyna.GenerateSQL(*r1, {}); }), "Invalid field name \"b\" in field list \"a,b\"");
}

TEST(DynaSQL, FieldListErrors) {
  DynaFixture fx;
  fx.dyna.SetUpdateFields("Company, Adress1");
  EXPECT_EQ(ErrorOf([&] { fx.dyna.GenerateSQL(*fx.Rec(0), fx.ctx); }),
            "Invalid field name \"Adress1\" in field list \"Company, Adress1\"");
  fx.dyna.SetUpdateFields("Company");
  fx.dyna.SetKeyFields("CustNum");
  EXPECT_EQ(ErrorOf([&] { fx.dyna.GenerateSQL(*fx.Rec(1), fx.ctx); }),
            "Invalid field name \"CustNum\" in field list \"CustNum\"");
  fx.dyna.SetKeyFields("");
  EXPECT_EQ(ErrorOf([&] { fx.dyna.GenerateSQL(*fx.Rec(1), fx.ctx); }),
            "KeyFields are required to write a change to table \"customer\"");
  fx.dyna.SetUpdateFieldListSource(TUpdateFieldListSourceOx::tflsDataBaseSchemaOx);
  EXPECT_EQ(ErrorOf([&] { fx.dyna.GenerateSQL(*fx.Rec(0), fx.ctx); }),
            "The columns of table \"customer\" cannot be listed without a connection");
}

TEST(DynaSQL, OptionsPickStatuses) {
  TDynaSQLParamsOx dyna;
  EXPECT_FALSE(dyna.UsesDynamicSQL(TUpdateStatus::usInserted));
  dyna.SetOptions({TDynaSQLOptionOx::dsoDynamicSQLInsertOx, TDynaSQLOptionOx::dsoDynamicSQLDeleteOx});
  EXPECT_TRUE(dyna.UsesDynamicSQL(TUpdateStatus::usInserted));
  EXPECT_FALSE(dyna.UsesDynamicSQL(TUpdateStatus::usModified));
  EXPECT_TRUE(dyna.UsesDynamicSQL(TUpdateStatus::usDeleted));
  EXPECT_FALSE(dyna.UsesDynamicSQL(TUpdateStatus::usUnmodified));
}

// The generated statements on both servers: every pending change written through the command
// and the server rules, then the table read back.
class DynaOnServer : public SQLBackendFixture {
 protected:
  void SetUp() override {
    SQLBackendFixture::SetUp();
    if (HasFailure()) return;
    conn.ExecuteDirect(String("CREATE TABLE \"my items\" (id ") + Type("INTEGER PRIMARY KEY", "SERIAL PRIMARY KEY") +
                       ", code VARCHAR(10), \"Unit Price\" INTEGER, \"order\" INTEGER, note VARCHAR(20))");
    conn.ExecuteSQL("INSERT INTO \"my items\" (code, \"Unit Price\", \"order\", note) VALUES ('a', 15, 1, 'x')");
    conn.ExecuteSQL("INSERT INTO \"my items\" (code, \"Unit Price\", \"order\", note) VALUES ('b', 25, 2, 'y')");
    conn.ExecuteSQL("INSERT INTO \"my items\" (code, \"Unit Price\", \"order\", note) VALUES (NULL, 35, 3, 'z')");
    // The store: the table's columns in another order, plus one the table does not have.
    fx.Str("note");
    fx.Int("id");
    fx.Str("code");
    fx.Int("Unit Price");
    fx.Int("order");
    fx.Str("local only");
    auto c = conn.OpenCursor("select note, id, code, \"Unit Price\", \"order\" from \"my items\" order by id");
    while (c->Next())
      fx.Fetch({c->Value(0), c->Value(1), c->Value(2), c->Value(3), c->Value(4), TVariant("l")});
    fx.List().SetCachedUpdates(true);
    dyna.SetUpdateTable("my items");
    dyna.SetKeyFields("id");
    dyna.SetUpdateFieldListSource(TUpdateFieldListSourceOx::tflsDataBaseSchemaOx);
    serverParams.Add("AUTO_INCREMENT_FIELD=id");
    rules = CreateServerSpecOperationsOx(conn.ServerType());
  }

  void WritePending() {
    TDynaSQLContextOx dctx{&conn, "id"};
    for (TMemoryRecordOx* r : std::vector<TMemoryRecordOx*>(fx.List().DeltaList())) {
      if (!r) continue;
      TDBCommandOx cmd("GeneratedCommand", TSQLCommandTypeOx::cthUpdateQuery);
      cmd.SetConnection(&conn);
      cmd.SetCommandText(dyna.GenerateSQL(*r, dctx));
      if (cmd.CommandText().empty()) continue;
      TServerRulesContextOx sctx{&conn, &serverParams, r, r->UpdateStatus()};
      WriteRecordWithCommandOx(*rules, cmd, sctx);
      r->MergeChanges();
    }
    fx.List().CleanupChangedRecs();
  }

  // The table as "id:code:price:order:note" lines in id order.
  std::vector<String> TableRows() {
    std::vector<String> out;
    auto c = conn.OpenCursor("select id, code, \"Unit Price\", \"order\", note from \"my items\" order by id");
    while (c->Next()) {
      String line;
      for (int i = 0; i < 5; ++i) {
        if (i) line += ":";
        line += c->Value(i).IsNull() ? String("null") : c->Value(i).AsString();
      }
      out.push_back(line);
    }
    return out;
  }

  TStoreFixture fx;
  TDynaSQLParamsOx dyna;
  TStringList serverParams;
  std::unique_ptr<TServerSpecOperationsOx> rules;
};

TEST_P(DynaOnServer, GeneratedStatementsWriteEveryChange) {
  EXPECT_EQ(dyna.GetUpdateFieldList(*fx.store->DataStruct(), {&conn, ""}),
            (std::vector<String>{"note", "code", "Unit Price", "order"}));
  fx.Edit(0, 4, 10);        // "order" of id 1
  fx.Edit(0, 0, "x2");
  fx.Edit(2, 2, "was null");  // its key is not null; its code was
  fx.List().DeleteRecord(1);
  TMemoryRecordOx* added = fx.Add({TVariant("new"), TVariant(-1), TVariant("n"), TVariant(925), TVariant(4),
                                   TVariant("l")});
  WritePending();
  EXPECT_EQ(TableRows(), (std::vector<String>{"1:a:15:10:x2", "3:was null:35:3:z", "4:n:925:4:new"}));
  // The key the server gave replaced the local placeholder at once.
  EXPECT_EQ(added->GetDataValue(1, V::dvvValueOx).AsInt64(), 4);
  EXPECT_FALSE(fx.List().HasCachedChanges());
}

TEST_P(DynaOnServer, SkipUnchangedWritesOnlyWhatChangedAndNothingForNoChange) {
  dyna.SetSkipUnchangedFields(true);
  // Someone else changes the note; our change of another field must not overwrite it.
  conn.ExecuteSQL("UPDATE \"my items\" SET note = 'theirs' WHERE id = 2");
  fx.Edit(1, 2, "mine");
  fx.Edit(0, 0, "x2");
  fx.Edit(0, 0, "x");  // back to what it was
  WritePending();
  EXPECT_EQ(TableRows(), (std::vector<String>{"1:a:15:1:x", "2:mine:25:2:theirs", "3:null:35:3:z"}));
}

TEST_P(DynaOnServer, AChangeThatReachesNoRowIsAnError) {
  fx.Edit(0, 0, "lost?");
  conn.ExecuteSQL("DELETE FROM \"my items\" WHERE id = 1");
  EXPECT_EQ(ErrorOf([&] { WritePending(); }).substr(0, 40), "The record was not found on the server: ");
  EXPECT_TRUE(fx.List().HasCachedChanges());
  // A key that is null in the store is matched as null, not lost.
  conn.ExecuteDirect(String("CREATE TABLE nk (k INTEGER, v VARCHAR(5))"));
  conn.ExecuteSQL("INSERT INTO nk VALUES (NULL, 'a')");
  TStoreFixture s;
  s.Int("k");
  s.Str("v");
  s.Fetch({TVariant::Null(), TVariant("a")});
  s.List().SetCachedUpdates(true);
  s.Edit(0, 1, "b");
  TDynaSQLParamsOx d;
  d.SetUpdateTable("nk");
  d.SetKeyFields("k");
  d.SetUpdateFields("v");
  TDBCommandOx cmd("UpdateCommand", TSQLCommandTypeOx::cthUpdateQuery);
  cmd.SetConnection(&conn);
  cmd.SetCommandText(d.GenerateSQL(*s.List().GetRec(0), {}));
  TServerRulesContextOx sctx{&conn, &serverParams, s.List().GetRec(0), TUpdateStatus::usModified};
  EXPECT_EQ(WriteRecordWithCommandOx(*rules, cmd, sctx), 1);
  auto c = conn.OpenCursor("select v from nk");
  ASSERT_TRUE(c->Next());
  EXPECT_EQ(c->Value(0).AsString(), "b");
}

INSTANTIATE_TEST_SUITE_P(Backends, DynaOnServer, ::testing::Values(TBackendKind::Sqlite, TBackendKind::Postgres),
                         BackendName);

}  // namespace
}  // namespace ox::testing
