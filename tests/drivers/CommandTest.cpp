// Focus: driver commands. The command kinds and their defaults, parameters following the text,
// filling parameters from a record's value versions ("OLD_" names, data types, take-over
// events), and TDBCommandOx running each kind on both servers with bound parameters.
#include <gtest/gtest.h>

#include "orvex/data/drivers/DBCommandOx.h"
#include "orvex/data/drivers/MacroVarsOx.h"
#include "db/SQLTestFixture.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/db/DataSet.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/db/SQLQuery.h"
#include "store/StoreTestKit.h"

namespace ox::testing {
namespace {

using V = TDataValueVersionOx;

// Assigning the command text builds the parameter list from its markers while ParamCheck is on.
// The counts below pin when that rebuild happens and what survives it.
TEST(SQLCommand, TypesAndParametersFollowTheText) {
  TDBCommandOx select("SelectCommand", TSQLCommandTypeOx::cthSelectQuery);
  TDBCommandOx update("UpdateCommand", TSQLCommandTypeOx::cthUpdateQuery);
  EXPECT_EQ(select.CommandType(), TSQLCommandTypeOx::cthSelectQuery);
  EXPECT_EQ(update.CommandType(), TSQLCommandTypeOx::cthUpdateQuery);
  EXPECT_TRUE(update.ParamCheck());

  update.SetCommandText("update t set a = :A where id = :OLD_ID");
  ASSERT_EQ(update.Params().Count(), 2);
  update.Params().ParamByName("A")->SetValue(5);
  // The value was set under "A" and the new text writes :a, so finding 5 afterwards shows that a
  // rebuild matches old parameters without regard to case. :B is the marker that raises the count
  // from two to three.
  update.SetCommandText("update t set a = :a, b = :B where id = :OLD_ID");
  ASSERT_EQ(update.Params().Count(), 3);
  EXPECT_EQ(update.Params().ParamByName("A")->Value().AsInteger(), 5);  // kept by name
  update.SetParamCheck(false);
  // This text has none of the earlier markers, so a rebuild could not leave three parameters
  // behind. The unchanged count therefore proves that the text was not scanned.
  update.SetCommandText("select 1::int");
  EXPECT_EQ(update.Params().Count(), 3);  // left alone while ParamCheck is off
}

// A store with an ID, a Name and a field literally named OLD_Code, under cached updates with
// one record modified.
class ParamFixture : public TStoreFixture {
 public:
  // The order gives the record its versions. The row is fetched first, so 7 and "before" become
  // the oldest values, and the edits made under cached updates put 8 and "after" on top as current
  // ones. OLD_Code is never edited, so both of its versions read "literal".
  ParamFixture() {
    Int("ID");
    Str("Name");
    Str("OLD_Code");
    Fetch({TVariant(7), TVariant("before"), TVariant("literal")});
    List().SetCachedUpdates(true);
    Edit(0, 0, 8);
    Edit(0, 1, "after");
    rec = List().GetRec(0);
  }
  // Borrowed from the fixture's list, so it must not be used after the fixture is gone.
  TMemoryRecordOx* rec = nullptr;
};

TEST(SQLCommandParams, FilledFromRecordVersions) {
  ParamFixture fx;
  TDBCommandOx cmd("UpdateCommand", TSQLCommandTypeOx::cthUpdateQuery);
  // This is not valid SQL and is never executed; only the markers count. Their letter case differs
  // from the field names on purpose.
  cmd.SetCommandText("x :id :NAME :old_ID :Old_name :OLD_Code :Other");
  cmd.Params().ParamByName("Other")->SetValue("kept");
  // Read after SetValue, so whatever type that assignment gave belongs to the baseline that the
  // fill must leave alone.
  const TFieldType otherType = cmd.Params().ParamByName("Other")->DataType();
  AssignCommandParamsFromRecordOx(cmd, *fx.rec, V::dvvValueOx);
  struct Expect {
    const char* Param;
    TVariant Value;
    int Field;  // whose data type the parameter takes; -1: none
  };
  // The call asks for dvvValueOx throughout, yet a prefixed name overrides that. "id" gives the
  // current 8, while "old_ID" matches no field as a whole, loses its prefix, finds ID and gives
  // the oldest value 7. The whole name is tried first, which is why "OLD_Code" never turns into a
  // search for a field "Code".
  const Expect expected[] = {
      {"id", TVariant(8), 0},          // current value, field's type
      {"NAME", TVariant("after"), 1},
      {"old_ID", TVariant(7), 0},      // prefix without case: oldest value
      {"Old_name", TVariant("before"), 1},
      {"OLD_Code", TVariant("literal"), 2},  // a field of that name wins
      {"Other", TVariant("kept"), -1},   // no field: untouched
  };
  for (const Expect& e : expected) {
    TParam* p = cmd.Params().ParamByName(e.Param);
    EXPECT_EQ(p->Value(), e.Value) << e.Param;
    const TFieldType type = e.Field < 0 ? otherType : fx.Struct().DataFields(e.Field)->DataType();
    EXPECT_EQ(p->DataType(), type) << e.Param;
  }
  // The oldest version for every parameter, as a refresh command asks.
  AssignCommandParamsFromRecordOx(cmd, *fx.rec, V::dvvOldestValue);
  // The name carries no prefix, so 7 instead of 8 comes solely from the version passed in the
  // call.
  EXPECT_EQ(cmd.Params().ParamByName("id")->Value(), TVariant(7));
}

TEST(SQLCommandParams, DataTypeOnlyUnderParamCheckAndTakeOvers) {
  ParamFixture fx;
  TDBCommandOx cmd("UpdateCommand", TSQLCommandTypeOx::cthUpdateQuery);
  cmd.SetCommandText("x :ID :Name");
  // Deliberately different from the integer type of the ID field, so that a type taken from the
  // field would show up. With ParamCheck off the fill still copies the value 8 but keeps this
  // declared type.
  cmd.Params().ParamByName("ID")->SetDataType(TFieldType::ftFloat);
  cmd.SetParamCheck(false);
  AssignCommandParamsFromRecordOx(cmd, *fx.rec, V::dvvValueOx);
  EXPECT_EQ(cmd.Params().ParamByName("ID")->DataType(), TFieldType::ftFloat);
  EXPECT_EQ(cmd.Params().ParamByName("ID")->Value(), TVariant(8));

  std::vector<String> calls;
  // The command's own event is asked first. Setting processed ends the work for that parameter, so
  // neither the hook nor the default copy may replace the 100.
  cmd.OnAssignParam = [&](TBaseSQLCommandOx*, TMemoryRecordOx*, TParam* p, V, bool& processed) {
    calls.push_back("event " + p->Name());
    if (p->Name() == "ID") {
      p->SetValue(100);
      processed = true;
    }
  };
  // The hook passed with the call comes second, and only for parameters the event declined. For
  // Name it also suppresses the default copy, which would have given "after".
  TAssignParamEventOx hook = [&](TBaseSQLCommandOx*, TMemoryRecordOx*, TParam* p, V, bool& processed) {
    calls.push_back("hook " + p->Name());
    if (p->Name() == "Name") {
      p->SetValue("from hook");
      processed = true;
    }
  };
  AssignCommandParamsFromRecordOx(cmd, *fx.rec, V::dvvValueOx, hook);
  // Three calls instead of four: the hook is missing for ID because the event had already settled
  // it.
  EXPECT_EQ(calls, (std::vector<String>{"event ID", "event Name", "hook Name"}));
  EXPECT_EQ(cmd.Params().ParamByName("ID")->Value(), TVariant(100));
  EXPECT_EQ(cmd.Params().ParamByName("Name")->Value(), TVariant("from hook"));
}

// Runs against a table whose name contains a space, so any statement that names it has to quote
// it. The rows are (1, 10), (2, 20) and (3, 30), each with the note "n".
class DBCommandOnServer : public SQLBackendFixture {
 protected:
  void SetUp() override {
    SQLBackendFixture::SetUp();
    // A fatal failure in the base set-up only returns from that function, so without this check
    // the table would be created on a connection that may not be usable.
    if (HasFailure()) return;
    conn.ExecuteDirect("CREATE TABLE \"Order Lines\" (id INTEGER PRIMARY KEY, qty INTEGER, note VARCHAR(20))");
    for (int i = 1; i <= 3; ++i) conn.ExecuteSQL("INSERT INTO \"Order Lines\" VALUES (:a, :b, :c)", {i, i * 10, "n"});
  }
  // The caller owns the returned dataset. It is null for a command that yields no rows, as the
  // update test shows.
  std::unique_ptr<TDataSet> Run(TDBCommandOx& cmd) {
    cmd.SetConnection(&conn);
    return cmd.Execute();
  }
};

TEST_P(DBCommandOnServer, SelectGivesAnOpenReaderWithBoundParameters) {
  TDBCommandOx cmd("SelectCommand", TSQLCommandTypeOx::cthSelectQuery);
  cmd.SetCommandText("select id, note from \"Order Lines\" where qty >= :q and note = :n order by id");
  cmd.Params().ParamByName("q")->SetValue(20);
  // Pasted into the text, this value would close the quote and make the condition true for every
  // row. Bound as a value it equals no note, so the reader below is empty.
  cmd.Params().ParamByName("n")->SetValue("n' OR '1'='1");  // a value, never text of the statement
  EXPECT_EQ(Run(cmd)->Active() ? 1 : 0, 1);
  {
    auto ds = Run(cmd);
    EXPECT_TRUE(ds->Eof());
  }
  cmd.Params().ParamByName("n")->SetValue("n");
  // The same command object is executed again with only one value changed. qty >= 20 now leaves
  // ids 2 and 3.
  auto ds = Run(cmd);
  ASSERT_NE(dynamic_cast<TSQLQuery*>(ds.get()), nullptr);
  std::vector<std::int64_t> ids;
  for (; !ds->Eof(); ds->Next()) ids.push_back(ds->FieldByName("id")->Value().AsInt64());
  EXPECT_EQ(ids, (std::vector<std::int64_t>{2, 3}));
  EXPECT_EQ(Count("\"Order Lines\""), 3);
}

TEST_P(DBCommandOnServer, UpdateReportsRowsAndTableReadsAllRows) {
  TDBCommandOx upd("UpdateCommand", TSQLCommandTypeOx::cthUpdateQuery);
  upd.SetCommandText("update \"Order Lines\" set qty = qty + :d where id <= :id");
  upd.Params().ParamByName("d")->SetValue(1);
  upd.Params().ParamByName("id")->SetValue(2);
  EXPECT_EQ(Run(upd), nullptr);
  // With :id bound to 2 the condition covers ids 1 and 2, hence two rows. Their quantities become
  // 11 and 21, which the table read below relies on.
  EXPECT_EQ(upd.RowsAffected(), 2);

  TDBCommandOx table("SelectCommand", TSQLCommandTypeOx::cthSelectQuery);
  table.SetCommandType(TSQLCommandTypeOx::cthTable);
  // For cthTable the text is a bare table name. The surrounding blanks are dropped and the inner
  // one is kept, so the name works without quotes written by the caller.
  table.SetCommandText(" Order Lines ");
  auto ds = Run(table);
  std::vector<std::int64_t> qty;
  for (; !ds->Eof(); ds->Next()) qty.push_back(ds->FieldByName("qty")->Value().AsInt64());
  // A table read states no order, so the values are sorted before they are compared.
  std::sort(qty.begin(), qty.end());
  EXPECT_EQ(qty, (std::vector<std::int64_t>{11, 21, 30}));
  // A table name is a name, never a statement.
  table.SetCommandText("\"Order Lines\"; DROP TABLE \"Order Lines\"");
  EXPECT_THROW(Run(table), EDatabaseError);
  EXPECT_EQ(Count("\"Order Lines\""), 3);
}

TEST_P(DBCommandOnServer, ErrorsSayWhatIsMissing) {
  TDBCommandOx cmd("DeleteCommand", TSQLCommandTypeOx::cthUpdateQuery);
  cmd.SetCommandText("delete from \"Order Lines\" where id = :id");
  // Execute is called directly because Run would supply the connection. The text is already valid
  // here, so the connection is the only thing missing.
  EXPECT_EQ(ErrorOf([&] { cmd.Execute(); }), "DeleteCommand has no connection");
  cmd.SetConnection(&conn);
  cmd.SetCommandText("  ");
  EXPECT_EQ(ErrorOf([&] { cmd.Execute(); }), "DeleteCommand has no command text");

  // A macro value that brings a marker the command does not have is refused, not bound as null.
  TMacroVarsOx mv;
  // The marker appears only once the macro is expanded, after the parameter list was built from
  // the raw text. Bound as null, "id = null" would match no row and the delete would look like a
  // success.
  mv.Macros().AddMacro("%cond%", "id = :sneaky");
  cmd.SetMacroVars(&mv);
  cmd.SetCommandText("delete from \"Order Lines\" where %cond%");
  EXPECT_EQ(ErrorOf([&] { cmd.Execute(); }), "Parameter 'sneaky' not found");
  // The reading path is checked separately from the writing one, since both must refuse the
  // unknown marker.
  TDBCommandOx sel("SelectCommand", TSQLCommandTypeOx::cthSelectQuery);
  sel.SetMacroVars(&mv);
  sel.SetCommandText("select * from \"Order Lines\" where %cond%");
  EXPECT_EQ(ErrorOf([&] { Run(sel); }), "Parameter 'sneaky' not found");
  EXPECT_EQ(Count("\"Order Lines\""), 3);

  cmd.SetCommandType(TSQLCommandTypeOx::cthStoredProc);
  cmd.SetCommandText("my_proc");
  EXPECT_EQ(ErrorOf([&] { cmd.Execute(); }), String("Stored procedure commands are not supported by this server (") +
                                                  (Pg() ? "PostgreSQL" : "SQLite") + ")");

  // A connection that goes away reads as none.
  {
    TSQLConnection temp;
    cmd.SetConnection(&temp);
    EXPECT_EQ(cmd.Connection(), &temp);
  }
  // The command holds a plain pointer, so the connection's end has to reset it; otherwise it would
  // dangle here.
  EXPECT_EQ(cmd.Connection(), nullptr);
}

TEST_P(DBCommandOnServer, ParamCheckOffSendsTheTextAsWritten) {
  TDBCommandOx cmd("UpdateCommand", TSQLCommandTypeOx::cthUpdateQuery);
  // Has to come before the text is assigned, because that is the moment markers are looked for.
  cmd.SetParamCheck(false);
  cmd.SetCommandText("update \"Order Lines\" set note = ':literal' where id = 1");
  EXPECT_EQ(Run(cmd), nullptr);
  EXPECT_EQ(cmd.RowsAffected(), 1);
  auto c = conn.OpenCursor("select note from \"Order Lines\" where id = 1");
  ASSERT_TRUE(c->Next());
  EXPECT_EQ(c->Value(0).AsString(), ":literal");
}

INSTANTIATE_TEST_SUITE_P(Backends, DBCommandOnServer, ::testing::Values(TBackendKind::Sqlite, TBackendKind::Postgres),
                         BackendName);

}  // namespace
}  // namespace ox::testing
