// Focus: the text rules of the SQL drivers. When names go into statements bare or quoted, how
// field names become parameter markers, which filter and order texts are taken and which are
// refused, and the RETURNING detection the server rules rely on. The differential cases run
// the texts against SQLite and PostgreSQL and compare with what the server answers.
#include <gtest/gtest.h>

#include "orvex/data/drivers/SQLTextOx.h"
#include "db/SQLTestFixture.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/db/Params.h"

namespace ox::testing {
namespace {

String ErrorText(const std::function<void()>& f) {
  try {
    f();
  } catch (const EDatabaseError& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(SQLIdentifier, BareOnlyWhenPlainAndNotReserved) {
  struct Case {
    String Name;
    String Written;
  };
  const Case cases[] = {
      {"custno", "custno"},
      {"CustNo", "\"CustNo\""},  // PostgreSQL folds a bare name to lower case
      {"ITEMS", "\"ITEMS\""},
      {"_x1", "_x1"},
      {"Unit Price", "\"Unit Price\""},
      {"order", "\"order\""},
      {"Order", "\"Order\""},    // reserved without case
      {"select", "\"select\""},
      {"1st", "\"1st\""},        // a digit cannot start a bare name
      {"a\"b", "\"a\"\"b\""},    // embedded quote doubled
      {"Größe", "\"Größe\""},    // non-ASCII is quoted: folding rules differ between servers
      {"a-b", "\"a-b\""},
      {"x;drop", "\"x;drop\""},
  };
  for (const Case& c : cases) EXPECT_EQ(SQLIdentifierOx(c.Name), c.Written) << c.Name;
  EXPECT_EQ(ErrorText([] { SQLIdentifierOx(""); }), "Invalid identifier \"\"");
  EXPECT_EQ(ErrorText([] { SQLIdentifierOx(String("a\nb")); }), "Invalid identifier \"a\nb\"");
  EXPECT_THROW(SQLIdentifierOx(String("a\0b", 3)), EDatabaseError);
}

TEST(SQLIdentifier, TableNamesQuotePartByPart) {
  EXPECT_EQ(SQLTableNameOx("customers"), "customers");
  EXPECT_EQ(SQLTableNameOx("main.customers"), "main.customers");
  EXPECT_EQ(SQLTableNameOx("my schema.Order Lines"), "\"my schema\".\"Order Lines\"");
  EXPECT_EQ(SQLTableNameOx("\"a.b\".c"), "\"a.b\".c");  // a quoted part keeps its dot
  for (const char* bad : {"", "a.", ".a", "a..b", "\"open", "\"\".x", "\"a\"b"})
    EXPECT_NE(ErrorText([&] { SQLTableNameOx(bad); }), "(no error)") << bad;
}

TEST(SQLIdentifier, ParamMarkersReadBackAsTheFieldName) {
  // The marker we write must be read by the parameter scanner as exactly the field's name.
  for (const String name : {"CustNo", "Unit Price", "OLD_Unit Price", "a\"b", "Größe", "x:y"}) {
    const String marker = SQLParamMarkerOx(name);
    TParsedSQL parsed = ParseSQLParams("select " + marker + " as v");
    ASSERT_EQ(parsed.names.size(), 1u) << marker;
    EXPECT_EQ(parsed.names[0], name) << marker;
  }
  EXPECT_EQ(SQLParamMarkerOx("CustNo"), ":CustNo");
  EXPECT_EQ(SQLParamMarkerOx("Unit Price"), ":\"Unit Price\"");
}

TEST(SQLIdentifier, FieldListsSplitOnCommaAndSemicolon) {
  EXPECT_EQ(SplitFieldListOx(" A, B ;C,,  "), (std::vector<String>{"A", "B", "C"}));
  EXPECT_TRUE(SplitFieldListOx("  ").empty());
}

TEST(SQLConditionText, TakesConditionsAndRefusesWhatCouldLeaveThem) {
  const char* accepted[] = {
      "A = 1",
      "Name = 'O''Brien; --not a comment'",
      "(A > 1) AND (B LIKE 'x%')",
      "\"Unit Price\" > 2",
      "[Unit Price] > 2",
      "d = '2024-01-01' OR d IS NULL",
      "a$b = 1",                    // a '$' inside a name
      "Name = 'E''s'",              // E before a quote inside a literal is text
      "lower(Name) = 'a\\b'",       // a backslash in a standard literal is text on both servers
  };
  for (const char* t : accepted) EXPECT_NO_THROW(CheckSQLConditionTextOx(t)) << t;

  struct Refused {
    const char* Text;
    const char* Why;
  };
  const Refused refused[] = {
      {"1=1; DROP TABLE x", "more than one statement"},
      {"1=1 -- rest", "comments are not accepted"},
      {"1=1 /* x */", "comments are not accepted"},
      {"Name = 'open", "unterminated literal"},
      {"\"open = 1", "unterminated quoted name"},
      {"[open = 1", "unterminated quoted name"},
      {"1=1) OR (1=1", "unbalanced parentheses"},
      {"(1=1", "unbalanced parentheses"},
      {"A = $1", "'$' is not accepted here"},
      {"A = $$x$$", "'$' is not accepted here"},
      {"A = E'\\'' ) OR 1=1 --'", "escape string literals are not accepted"},
      {"`x'y` ) OR 1=1 --'", "unbalanced parentheses"},
  };
  for (const Refused& r : refused)
    EXPECT_EQ(ErrorText([&] { CheckSQLConditionTextOx(r.Text); }),
              String("Invalid filter text \"") + r.Text + "\": " + r.Why);
}

TEST(SQLOrderBy, ItemsAreCheckedAndRewritten) {
  struct Case {
    const char* Text;
    const char* List;
  };
  const Case cases[] = {
      {"a", "a"},
      {"A", "\"A\""},  // bare, PostgreSQL would read it as a
      {"A, B DESC", "\"A\", \"B\" DESC"},
      {"A;b desc ; c Asc", "\"A\", b DESC, c ASC"},
      {"[Unit Price] DESC", "\"Unit Price\" DESC"},
      {"\"order\"", "\"order\""},
      {"\"Name\" DESC", "\"Name\" DESC"},
      {"t.Name", "t.\"Name\""},
      {"[a;b], c", "\"a;b\", c"},
      {"   ", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SQLOrderByListOx(c.Text), c.List) << c.Text;
  for (const char* bad : {"1=1; DROP TABLE x", "Unit Price", "A DESC B", "A,,B", "A,", "len(A)", "A'",
                          "order", "[open", "A -- c", "A/*x*/", "\"\""})
    EXPECT_EQ(ErrorText([&] { SQLOrderByListOx(bad); }).substr(0, 24), "Invalid sort order item ") << bad;
}

TEST(SQLReturning, FoundOnlyAsAClauseWord) {
  EXPECT_TRUE(HasReturningClauseOx("insert into t (a) values (1) RETURNING id"));
  EXPECT_TRUE(HasReturningClauseOx("update t set a=1\nreturning *"));
  EXPECT_FALSE(HasReturningClauseOx("insert into t (a) values ('returning')"));
  EXPECT_FALSE(HasReturningClauseOx("insert into \"returning\" (a) values (1)"));
  EXPECT_FALSE(HasReturningClauseOx("insert into t (a) values (1) -- returning id"));
  EXPECT_FALSE(HasReturningClauseOx("insert into t (a) values (1) /* returning */"));
  EXPECT_FALSE(HasReturningClauseOx("insert into returning_log (a) values (1)"));
}

// Every bare or quoted name we write is taken by the server as exactly that name.
class SQLIdentifierOnServer : public SQLBackendFixture {};

TEST_P(SQLIdentifierOnServer, WrittenNamesReachTheirColumns) {
  conn.ExecuteDirect(
      "CREATE TABLE \"my table\" (id INTEGER, \"Unit Price\" INTEGER, \"order\" INTEGER, \"a\"\"b\" INTEGER, "
      "plain INTEGER)");
  conn.ExecuteSQL("INSERT INTO \"my table\" VALUES (1, 2, 3, 4, 5)");
  const String sql = "select " + SQLIdentifierOx("Unit Price") + ", " + SQLIdentifierOx("order") + ", " +
                     SQLIdentifierOx("a\"b") + ", " + SQLIdentifierOx("plain") + " from " + SQLTableNameOx("my table");
  auto c = conn.OpenCursor(sql);
  ASSERT_TRUE(c->Next());
  EXPECT_EQ(c->Value(0).AsInt64(), 2);
  EXPECT_EQ(c->Value(1).AsInt64(), 3);
  EXPECT_EQ(c->Value(2).AsInt64(), 4);
  EXPECT_EQ(c->Value(3).AsInt64(), 5);
}

INSTANTIATE_TEST_SUITE_P(Backends, SQLIdentifierOnServer, ::testing::Values(TBackendKind::Sqlite, TBackendKind::Postgres),
                         BackendName);

}  // namespace
}  // namespace ox::testing
