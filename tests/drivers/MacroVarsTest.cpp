// Focus: forming a command's final text. The filter and sort macros with each usage, named
// macros, one-pass substitution (a value holding a macro name stays as it is), literals of the
// template left alone, and, against both servers, that a filter or order text carrying SQL never
// changes what the statement does.
#include <gtest/gtest.h>

#include "orvex/data/drivers/DBCommandOx.h"
#include "orvex/data/drivers/MacroVarsOx.h"
#include "db/SQLTestFixture.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/db/DataSet.h"
#include "orvex/platform/db/Field.h"

namespace ox::testing {
namespace {

using U = TSpecMacrosUsageOx;

TEST(MacroVars, DefaultsAsPublished) {
  TMacroVarsOx mv;
  EXPECT_EQ(mv.SpecMacros().FilterMacroName(), "%Filter%");
  EXPECT_EQ(mv.SpecMacros().SortOrderMacroName(), "%SortOrder%");
  EXPECT_EQ(mv.SpecMacrosUsages(), (TSpecMacrosUsagesOx{U::smuFilterAsWhereClauseOx, U::smuSortOrderAsOrderByClauseOx}));
  EXPECT_FALSE(mv.FilterTextSupported());
  EXPECT_FALSE(mv.OrderByTextSupported());
  // Without the "use" usages the macro names stay in the text.
  mv.ApplyFilterText("A = 1");
  EXPECT_EQ(mv.FinalText("select * from t %Filter%"), "select * from t %Filter%");
}

TEST(MacroVars, FilterUsages) {
  struct Case {
    TSpecMacrosUsagesOx Usages;
    const char* Text;
    const char* Value;
  };
  const Case cases[] = {
      {{U::smuUseFilterMacroOx, U::smuFilterAsWhereClauseOx}, "A = 1", "WHERE (A = 1)"},
      {{U::smuUseFilterMacroOx, U::smuFilterWithANDPrecedingOx}, "A = 1", "AND (A = 1)"},
      // The AND form wins when the default WHERE form is still in the set.
      {{U::smuUseFilterMacroOx, U::smuFilterAsWhereClauseOx, U::smuFilterWithANDPrecedingOx}, "A = 1", "AND (A = 1)"},
      {{U::smuUseFilterMacroOx}, "  A = 1 ", "(A = 1)"},
      {{U::smuUseFilterMacroOx, U::smuFilterWithANDPrecedingOx}, "", ""},
      {{U::smuUseFilterMacroOx, U::smuFilterWithANDPrecedingOx}, "  ", ""},
  };
  for (const Case& c : cases) {
    TMacroVarsOx mv;
    mv.SetSpecMacrosUsages(c.Usages);
    mv.ApplyFilterText("B = 2");  // a previous value, replaced or cleared
    mv.ApplyFilterText(c.Text);
    EXPECT_EQ(mv.SpecMacros().FilterMacroValue(), c.Value) << c.Text;
    EXPECT_TRUE(mv.FilterTextSupported());
  }
}

TEST(MacroVars, AndFilterIsAppendedAndRemoved) {
  TMacroVarsOx mv;
  mv.SetSpecMacrosUsages({U::smuUseFilterMacroOx, U::smuFilterWithANDPrecedingOx});
  const String tmpl = "select * from t where 1=1 %Filter%";
  mv.ApplyFilterText("A = 1");
  EXPECT_EQ(mv.FinalText(tmpl), "select * from t where 1=1 AND (A = 1)");
  mv.ApplyFilterText("");
  EXPECT_EQ(mv.FinalText(tmpl), "select * from t where 1=1 ");
}

TEST(MacroVars, SortUsages) {
  TMacroVarsOx mv;
  mv.SetSpecMacrosUsages({U::smuUseSortOrderMacroOx, U::smuSortOrderAsOrderByClauseOx});
  mv.ApplyOrderByText("Name; [Unit Price] desc");
  EXPECT_EQ(mv.SpecMacros().SortOrderMacroValue(), "ORDER BY \"Name\", \"Unit Price\" DESC");
  mv.SetSpecMacrosUsages(mv.SpecMacrosUsages() + U::smuSortOrderWithCommaPrecedingOx);
  mv.ApplyOrderByText("Name");
  EXPECT_EQ(mv.SpecMacros().SortOrderMacroValue(), ", \"Name\"");
  EXPECT_TRUE(mv.OrderByTextSupported());
  mv.ApplyOrderByText("");
  EXPECT_EQ(mv.SpecMacros().SortOrderMacroValue(), "");
}

TEST(MacroVars, RefusedTextsLeaveTheValueAlone) {
  TMacroVarsOx mv;
  mv.SetSpecMacrosUsages({U::smuUseFilterMacroOx, U::smuUseSortOrderMacroOx, U::smuFilterWithANDPrecedingOx,
                          U::smuSortOrderAsOrderByClauseOx});
  mv.ApplyFilterText("A = 1");
  mv.ApplyOrderByText("A");
  EXPECT_THROW(mv.ApplyFilterText("1=1) OR (1=1"), EDatabaseError);
  EXPECT_THROW(mv.ApplyOrderByText("A; DROP TABLE x"), EDatabaseError);
  EXPECT_EQ(mv.SpecMacros().FilterMacroValue(), "AND (A = 1)");
  EXPECT_EQ(mv.SpecMacros().SortOrderMacroValue(), "ORDER BY \"A\"");
}

TEST(MacroVars, OnePassOverTheTemplate) {
  TMacroVarsOx mv;
  mv.SetSpecMacrosUsages({U::smuUseFilterMacroOx, U::smuUseSortOrderMacroOx, U::smuFilterWithANDPrecedingOx,
                          U::smuSortOrderAsOrderByClauseOx});
  mv.Macros().AddMacro("%Table_name%", "orders");
  mv.Macros().AddMacro("%T%", "short");
  // A filter value that holds other macros' names keeps them as written.
  mv.ApplyFilterText("Note = '%SortOrder% %Table_name%'");
  mv.ApplyOrderByText("id");
  EXPECT_EQ(mv.FinalText("select * from %Table_name% where 1=1 %Filter% %SortOrder%"),
            "select * from orders where 1=1 AND (Note = '%SortOrder% %Table_name%') ORDER BY id");
  // Every occurrence, without case; where two names start at the same place the longer wins.
  mv.Macros().AddMacro("%T%x", "long");
  EXPECT_EQ(mv.FinalText("%TABLE_NAME% %table_name% %T% %T%x %t%X"), "orders orders short long long");
  // Names inside the template's literals are text.
  EXPECT_EQ(mv.FinalText("select '%Table_name%' as x, 'it''s %T%' from %T%"),
            "select '%Table_name%' as x, 'it''s %T%' from short");
}

TEST(MacroVars, IdentifierMacrosAreQuotedNames) {
  TMacroVarsOx mv;
  TMacroVarOx* m = mv.Macros().AddMacro("%Table_name%");
  m->SetIdentifier("orders");
  EXPECT_EQ(m->Value(), "orders");
  m->SetIdentifier("x; DROP TABLE y");
  EXPECT_EQ(m->Value(), "\"x; DROP TABLE y\"");
  EXPECT_THROW(m->SetIdentifier(""), EDatabaseError);
  EXPECT_EQ(m->Value(), "\"x; DROP TABLE y\"");
  EXPECT_THROW(mv.Macros().MacroByName("%none%"), EDatabaseError);
  EXPECT_EQ(mv.Macros().FindMacro("%TABLE_NAME%"), m);
}

// The macro texts against both servers: the rows the statement gives are the rows the server
// gives for the same condition written by hand, and text carrying SQL does nothing else.
class MacroOnServer : public SQLBackendFixture {
 protected:
  void SetUp() override {
    SQLBackendFixture::SetUp();
    if (HasFailure()) return;
    conn.ExecuteDirect("CREATE TABLE x (id INTEGER PRIMARY KEY, name VARCHAR(20), note VARCHAR(40))");
    for (int i = 1; i <= 6; ++i)
      conn.ExecuteSQL("INSERT INTO x VALUES (:id, :n, :note)",
                      {TVariant(i), TVariant(i % 2 ? "odd" : "even"), TVariant(i == 3 ? "%SortOrder%" : "n")});
    mv.SetSpecMacrosUsages({U::smuUseFilterMacroOx, U::smuUseSortOrderMacroOx, U::smuFilterWithANDPrecedingOx,
                            U::smuSortOrderAsOrderByClauseOx});
    cmd.SetConnection(&conn);
    cmd.SetMacroVars(&mv);
    cmd.SetCommandText("select id from x where 1=1 %Filter% %SortOrder%");
  }

  std::vector<std::int64_t> Ids() {
    std::unique_ptr<TDataSet> ds = cmd.Execute();
    std::vector<std::int64_t> out;
    for (; !ds->Eof(); ds->Next()) out.push_back(ds->FieldByName("id")->Value().AsInt64());
    return out;
  }

  std::vector<std::int64_t> ServerIds(const String& where) {
    auto c = conn.OpenCursor("select id from x where " + where);
    std::vector<std::int64_t> out;
    while (c->Next()) out.push_back(c->Value(0).AsInt64());
    return out;
  }

  TMacroVarsOx mv;
  TDBCommandOx cmd{"SelectCommand", TSQLCommandTypeOx::cthSelectQuery};
};

TEST_P(MacroOnServer, FilterAndOrderGiveTheServersOwnAnswer) {
  const char* filters[] = {"name = 'odd'", "id > 2 AND (name = 'even' OR id = 3)", "note = '%SortOrder%'",
                           "\"name\" = 'odd'"};
  for (const char* f : filters) {
    mv.ApplyFilterText(f);
    mv.ApplyOrderByText("id DESC");
    EXPECT_EQ(Ids(), ServerIds(String(f) + " ORDER BY id DESC")) << f;
  }
  mv.ApplyFilterText("");
  mv.ApplyOrderByText("");
  EXPECT_EQ(Ids().size(), 6u);
}

TEST_P(MacroOnServer, TextCarryingSqlChangesNothing) {
  const char* filters[] = {"1=1; DROP TABLE x", "1=1 -- ", "1=1) OR (1=1", "name = 'odd'; DELETE FROM x",
                           "name = 'x' /*", "name = $$a$$"};
  for (const char* f : filters) EXPECT_THROW(mv.ApplyFilterText(f), EDatabaseError) << f;
  for (const char* o : {"id; DROP TABLE x", "id -- ", "(select 1)", "id DESC, 'a'"})
    EXPECT_THROW(mv.ApplyOrderByText(o), EDatabaseError) << o;
  // A filter that is one condition stays one: the quote belongs to the literal.
  mv.ApplyFilterText("name = 'odd'' OR ''1''=''1'");
  EXPECT_TRUE(Ids().empty());
  EXPECT_EQ(Count("x"), 6);
}

INSTANTIATE_TEST_SUITE_P(Backends, MacroOnServer, ::testing::Values(TBackendKind::Sqlite, TBackendKind::Postgres),
                         BackendName);

}  // namespace
}  // namespace ox::testing
