// Focus: SQL parameters. The ":name" marker scan (ParseSQL / ParseSQLParams) over a table of
// texts where a naive scan goes wrong (literals, comments, quoted identifiers, casts, dollar
// quoting), and TParam / TParams behaviour: typing by value, lookup without case, AssignValues.
#include <gtest/gtest.h>

#include <functional>

#include "orvex/platform/core/Exception.h"
#include "orvex/platform/db/Params.h"

namespace ox {
namespace {

// Checks the marker scan and the parameter list built on it. Each ScanCase row goes through
// ParseSQLParams in one table-driven test, which compares the rewritten text and the collected
// names. The later tests work on a TParams list: they fill it through ParseSQL or CreateParam, set
// values, and read back order, types and values. Every test builds its own lists, so nothing
// carries over from one to another.
struct ScanCase {
  const char* label;
  TSQLDialect dialect;
  TParamMarker marker;
  const char* sql;
  const char* expectedSql;
  // Repeats stay in, spelled as in the text, even where markers share a number: "a=:x, b=:y, c=:X"
  // expects x, y, X although the third marker becomes ?1.
  std::vector<String> expectedNames;  // one per marker, in order
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ScanCase. Without it a failing row is printed as a dump of the struct's bytes.
void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.label; }

class ParamScanTest : public ::testing::TestWithParam<ScanCase> {};

// Both texts are compared whole, so a change outside the markers fails a row just as a missed
// marker does.
TEST_P(ParamScanTest, RewritesMarkersOnly) {
  const ScanCase& c = GetParam();
  TParsedSQL parsed = ParseSQLParams(c.sql, c.marker, c.dialect);
  EXPECT_EQ(parsed.sql, c.expectedSql);
  EXPECT_EQ(parsed.names, c.expectedNames);
}

constexpr auto G = TSQLDialect::sdGeneric;
constexpr auto PG = TSQLDialect::sdPostgreSQL;
// Writes a bare ?, so a repeated name takes a new position each time: three markers give three ?
// signs.
constexpr auto Q = TParamMarker::pmQuestion;
// Writes ?n and reuses the number of a name seen before, ignoring case: :x, :y, :X become ?1, ?2,
// ?1.
constexpr auto QN = TParamMarker::pmNumberedQuestion;
// Writes $n with the same reuse. Numbering starts at 1 even if the text already holds $1, so
// "select $1, :a" becomes "select $1, $1".
constexpr auto D = TParamMarker::pmDollar;

INSTANTIATE_TEST_SUITE_P(
    Cases, ParamScanTest,
    ::testing::Values(
        ScanCase{"literal_comment_old_name", G, Q,
                 "select * from t where s = ':x' and a = :A and b = :OLD_B -- :c",
                 "select * from t where s = ':x' and a = ? and b = ? -- :c", {"A", "OLD_B"}},
        ScanCase{"doubled_quote_in_literal", G, Q, "select 'it''s :not', :p", "select 'it''s :not', ?", {"p"}},
        ScanCase{"time_literal", G, Q, "where t > '10:30:00' and u = :u", "where t > '10:30:00' and u = ?", {"u"}},
        ScanCase{"line_comment_ends_at_newline", G, Q, "-- :a\nselect :b", "-- :a\nselect ?", {"b"}},
        ScanCase{"block_comment", G, Q, "/* :a */ select :b /* :c", "/* :a */ select ? /* :c", {"b"}},
        ScanCase{"quoted_identifiers", G, Q, "select \"c:x\", [a:b], `c:d` from t where x=:y",
                 "select \"c:x\", [a:b], `c:d` from t where x=?", {"y"}},
        ScanCase{"cast_is_not_a_parameter", G, Q, "select a::int, :p::text", "select a::int, ?::text", {"p"}},
        ScanCase{"repeated_names_any_case", G, Q, "a=:x or b=:X or c=:y", "a=? or b=? or c=?", {"x", "X", "y"}},
        ScanCase{"name_at_very_end", G, Q, "where a=:last", "where a=?", {"last"}},
        ScanCase{"lone_colon", G, Q, "select a : b, c :", "select a : b, c :", {}},
        ScanCase{"numeric_names", G, Q, "a=:1 and b=:2", "a=? and b=?", {"1", "2"}},
        ScanCase{"quoted_name", G, Q, "where a = :\"my name\" and b = :\"\"", "where a = ? and b = :\"\"",
                 {"my name"}},
        ScanCase{"colon_after_identifier", G, Q, "select x:y, :z", "select x:y, ?", {"z"}},
        ScanCase{"unicode_name", G, Q, "where n = :имя)", "where n = ?)", {"имя"}},
        ScanCase{"unterminated_literal", G, Q, "select ':a, :b", "select ':a, :b", {}},
        ScanCase{"numbered_question", G, QN, "a=:x, b=:y, c=:X", "a=?1, b=?2, c=?1", {"x", "y", "X"}},
        ScanCase{"pg_dollar_numbers_reused", PG, D, "x = :a or y = :b or z = :a", "x = $1 or y = $2 or z = $1",
                 {"a", "b", "a"}},
        ScanCase{"pg_dollar_quoting", PG, D, "select $$ :a $$, $tag$ it's :b $tag$, :c",
                 "select $$ :a $$, $tag$ it's :b $tag$, $1", {"c"}},
        ScanCase{"pg_positional_left_alone", PG, D, "select $1, :a", "select $1, $1", {"a"}},
        ScanCase{"pg_escape_string", PG, D, "select E'\\' :a', :b", "select E'\\' :a', $1", {"b"}},
        // Without E the backslash is an ordinary character and the literal ends at the next quote.
        ScanCase{"pg_standard_string", PG, D, "select '\\', :b", "select '\\', $1", {"b"}},
        ScanCase{"pg_nested_comment", PG, D, "/* a /* b */ :x */ :y", "/* a /* b */ :x */ $1", {"y"}},
        ScanCase{"generic_comment_not_nested", G, Q, "/* a /* b */ :x */ :y", "/* a /* b */ ? */ ?", {"x", "y"}},
        ScanCase{"pg_array_slice_and_constructor", PG, D, "select arr[1:2], ARRAY[:a, :b]",
                 "select arr[1:2], ARRAY[$1, $2]", {"a", "b"}},
        ScanCase{"pg_cast_after_marker", PG, D, "select :v::numeric(10,2)", "select $1::numeric(10,2)", {"v"}}),
    [](const ::testing::TestParamInfo<ScanCase>& info) { return String(info.param.label); });

// The scan meets a, b, A, c while B already exists: b matches B, A matches the new a, and the list
// ends as B, a, c. Four markers thus leave three parameters.
TEST(ParamsParseSQL, CreatesEachNameOnceInOrderAndKeepsExisting) {
  TParams params;
  // Made before the parse, with a value and a capital letter, so that both can be seen to survive
  // it.
  params.CreateParam(TFieldType::ftInteger, "B", TParamType::ptInput)->SetAsInteger(7);
  String sql = params.ParseSQL("insert into t values (:a, :b, :A, :c)", true);
  EXPECT_EQ(sql, "insert into t values (?, ?, ?, ?)");
  ASSERT_EQ(params.Count(), 3);
  EXPECT_EQ(params.Items(0)->Name(), "B");
  EXPECT_EQ(params.Items(0)->AsInteger(), 7);
  EXPECT_EQ(params.Items(1)->Name(), "a");
  EXPECT_EQ(params.Items(2)->Name(), "c");
  EXPECT_EQ(params.Items(2)->ParamType(), TParamType::ptInput);

  // With false the text is still rewritten, but no parameter is created.
  TParams untouched;
  EXPECT_EQ(untouched.ParseSQL("select :x", false), "select ?");
  EXPECT_EQ(untouched.Count(), 0);
}

TEST(ParamsLookup, FindsWithoutCaseAndNamesTheMissingOne) {
  TParams params;
  params.CreateParam(TFieldType::ftUnknown, "OLD_Id", TParamType::ptInput);
  EXPECT_EQ(params.FindParam("old_id"), params.Items(0));
  // The whole name has to match; the tail of "OLD_Id" is not enough. FindParam answers a miss with
  // nullptr, where ParamByName throws.
  EXPECT_EQ(params.FindParam("id"), nullptr);
  // Caught by hand because the exact message matters, not just the exception type.
  try {
    params.ParamByName("nope");
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Parameter 'nope' not found");
  }
}

// A semicolon separates the names, and a blank after it is ignored. Several names exchange an
// array in the order listed, while a single name gives the plain value.
TEST(ParamsValues, SeveralNamesGiveAndTakeArrays) {
  TParams params;
  params.ParseSQL(":a :b", true);
  params.SetParamValues("a; b", TVariant::FromArray({TVariant(1), TVariant("x")}));
  TVariant v = params.ParamValues("a;b");
  ASSERT_TRUE(v.IsArray());
  ASSERT_EQ(v.ArrayCount(), 2);
  EXPECT_EQ(v.ArrayItems()[0].AsInteger(), 1);
  EXPECT_EQ(v.ArrayItems()[1].AsString(), "x");
  EXPECT_EQ(params.ParamValues("B").AsString(), "x");
  // One plain value cannot be spread over two names.
  EXPECT_THROW(params.SetParamValues("a;b", TVariant(1)), EDatabaseError);
  // One unknown name fails the whole read instead of giving a shorter array.
  EXPECT_THROW(params.ParamValues("a;zz"), EDatabaseError);
}

TEST(ParamsAssignValues, CopiesOnlySameNamedParameters) {
  TParams target, source;
  // The source below lists its names in another order and case, so a match by position or exact
  // spelling would fail.
  target.ParseSQL(":id :name :keep", true);
  target.ParamByName("keep")->SetAsString("mine");
  source.CreateParam(TFieldType::ftUnknown, "NAME", TParamType::ptInput)->SetAsString("Ann");
  source.CreateParam(TFieldType::ftUnknown, "ID", TParamType::ptInput)->SetAsLargeInt(42);
  source.CreateParam(TFieldType::ftUnknown, "other", TParamType::ptInput)->SetAsInteger(1);
  target.AssignValues(source);
  EXPECT_EQ(target.Count(), 3);
  EXPECT_EQ(target.ParamByName("id")->AsLargeInt(), 42);
  // Nothing gave id a type or value in this test before, so the type must result from the
  // assignment.
  EXPECT_EQ(target.ParamByName("id")->DataType(), TFieldType::ftLargeint);
  EXPECT_EQ(target.ParamByName("name")->AsString(), "Ann");
  EXPECT_EQ(target.ParamByName("keep")->AsString(), "mine");
  EXPECT_EQ(target.FindParam("other"), nullptr);
}

TEST(ParamValue, TypeFollowsTheFirstValueUntilSetExplicitly) {
  TParams params;
  TParam* p = params.CreateParam(TFieldType::ftUnknown, "p", TParamType::ptInput);
  EXPECT_TRUE(p->IsNull());
  EXPECT_FALSE(p->Bound());
  // The cast picks the 64-bit variant, which is what makes the type ftLargeint and not ftInteger.
  p->SetValue(TVariant(static_cast<long long>(5)));
  EXPECT_EQ(p->DataType(), TFieldType::ftLargeint);
  EXPECT_TRUE(p->Bound());
  p->SetValue(TVariant("text"));  // the type stays once known
  EXPECT_EQ(p->DataType(), TFieldType::ftLargeint);
  p->Clear();
  EXPECT_TRUE(p->IsNull());
  EXPECT_EQ(p->DataType(), TFieldType::ftLargeint);  // a typed null
  // A null reads as zero or empty text and does not throw, so only IsNull tells it from a real 0
  // or "".
  EXPECT_EQ(p->AsInteger(), 0);
  EXPECT_EQ(p->AsString(), "");

  // Pairs a typed setter with the field type and the variant kind it must leave behind. Both are
  // needed: SetAsDateTime, SetAsDate and SetAsTime all store varDate and differ only in the field
  // type.
  struct Setter {
    std::function<void(TParam&)> set;
    TFieldType type;
    TVarType kind;
  };
  const Setter setters[] = {
      {[](TParam& q) { q.SetAsString("s"); }, TFieldType::ftWideString, TVarType::varUString},
      {[](TParam& q) { q.SetAsInteger(1); }, TFieldType::ftInteger, TVarType::varInteger},
      {[](TParam& q) { q.SetAsLargeInt(1); }, TFieldType::ftLargeint, TVarType::varInt64},
      {[](TParam& q) { q.SetAsFloat(1.5); }, TFieldType::ftFloat, TVarType::varDouble},
      {[](TParam& q) { q.SetAsCurrency(TCurrency::FromInt(2)); }, TFieldType::ftCurrency, TVarType::varCurrency},
      {[](TParam& q) { q.SetAsBoolean(true); }, TFieldType::ftBoolean, TVarType::varBoolean},
      {[](TParam& q) { q.SetAsDateTime(1.5); }, TFieldType::ftDateTime, TVarType::varDate},
      {[](TParam& q) { q.SetAsDate(2.0); }, TFieldType::ftDate, TVarType::varDate},
      {[](TParam& q) { q.SetAsTime(0.5); }, TFieldType::ftTime, TVarType::varDate},
      {[](TParam& q) { q.SetAsBytes({0, 1}); }, TFieldType::ftBlob, TVarType::varBytes},
      {[](TParam& q) { q.SetAsBCD(TDecimal::Parse("1.25")); }, TFieldType::ftFMTBcd, TVarType::varFMTBcd},
      {[](TParam& q) { q.SetAsSQLTimeStamp(TSQLTimeStamp{2024, 1, 2, 3, 4, 5, 6}); }, TFieldType::ftTimeStamp,
       TVarType::varSQLTimeStamp},
  };
  for (const Setter& s : setters) {
    // Requested as ftUnknown, so the type checked below has to come from the setter.
    TParam* q = params.CreateParam(TFieldType::ftUnknown, "q", TParamType::ptInput);
    s.set(*q);
    // The streamed number identifies the failing row, since the loop adds no other trace.
    EXPECT_EQ(q->DataType(), s.type) << static_cast<int>(s.type);
    EXPECT_EQ(q->Value().VarType(), s.kind) << static_cast<int>(s.type);
  }
  // Relies on the timestamp row being last in the table: its final member, 6, is the fraction
  // expected here. A row added after it would break this check.
  EXPECT_EQ(params.Items(params.Count() - 1)->AsSQLTimeStamp().Fractions, 6u);
}

}  // namespace
}  // namespace ox
