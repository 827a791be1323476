// The filter-row condition grammar: one table of typed texts and the expression (or error) each
// gives, for every operator, keyword, fallback to a plain value and error message; the default
// operators; localized keywords under a test language; conversions by expression type.
#include <gtest/gtest.h>

#include "orvex/dbgrid/FilterRowConditionOx.h"
#include "orvex/platform/core/DateTimeFormat.h"
#include "orvex/platform/core/DateUtils.h"
#include "orvex/platform/core/NumberFormat.h"
#include "orvex/platform/core/LanguageConsts.h"

namespace ox {
namespace {

using Op = TSTFilterOperatorOx;
using OT = TSTOperandTypeOx;
using D = TSTFilterDefaultOperatorOx;

// An operand written compactly: "null", "[1,null,3]", "'text'", numbers by their value.
String Show(const TVariant& v) {
  if (v.IsNull() || v.IsEmpty()) return "null";
  if (v.IsArray()) {
    String s = "[";
    // The length of s decides the comma: while s holds just the bracket it is 1, so the first item
    // gets none. Then [1 grows to [1,null and [1,null,3.
    for (const TVariant& item : v.ArrayItems()) s += (s.size() > 1 ? "," : "") + Show(item);
    return s + "]";
  }
  // The # signs set a converted date apart from an operand left as text: =NOW is expected as =
  // 'NOW', so the parser hands the word on instead of putting a time in its place.
  if (v.VarType() == TVarType::varDate) return "#" + FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", v.AsDateTime()) + "#";
  // An integer variant would fall through to the last line and show as '10' in quotes, so the
  // number rows also check that their operands are doubles.
  if (v.VarType() == TVarType::varDouble) return FloatToStr(v.AsDouble());
  if (v.VarType() == TVarType::varBoolean) return v.AsBoolean() ? "true" : "false";
  return "'" + v.AsString() + "'";
}

// The operand is written even after an operator that takes none, so =NULL reads IS NULL null. This
// shows that the operand was left null, not just that the operator was chosen.
String Show(const TSTFilterExpressionOx& e) {
  if (e.IsEmpty()) return "empty";
  String s = String(STFilterOperatorText(e.Operator1)) + " " + Show(e.Operand1);
  if (e.Relation != Op::foNon)
    s += String(" ") + STFilterOperatorText(e.Relation) + " " + STFilterOperatorText(e.Operator2) + " " +
         Show(e.Operand2);
  return s;
}

struct TCase {
  OT Type;
  const char* Text;
  const char* Expected;  // Show() of the expression, or "!" + the error message
  // Used for a condition typed without an operator: =abc under fdoContains stays = 'abc'. The
  // percent signs are added only when the text has none of its own, so abc becomes %abc% but %abc
  // is kept. Only the first condition gets it: a or b under fdoBeginsWith gives 'a%' and then a
  // plain LIKE 'b'.
  D Default = D::fdoAuto;
};

// Turns success and failure into one comparable string, so a table row can expect either. The
// catch takes the common base class, because grammar errors and failed conversions, such as abc
// typed for a number, are different exception classes.
String Parse(const TCase& c, const TSTFilterKeywordsOx& words = {}) {
  TSTFilterParseOptionsOx o;
  o.ExpressionType = c.Type;
  o.DefaultOperator = c.Default;
  o.Keywords = words;
  try {
    return Show(ParseSTFilterConditionOx(c.Text, o));
  } catch (const Exception& e) {
    return "!" + e.Message();
  }
}

// Connectives count only when they stand apart: Tom and Jerry splits, Android and Order do not; a
// & b splits, a&b does not, and >=10&<20 keeps 10&<20 as one operand, which then fails as a
// number. Quotes shield what is between them, and a doubled quote inside gives one. A quote in the
// middle of a word, as in O'Brien, is plain text.
TEST(FilterRowGrammar, TableOfConditions) {
  // Null turns = into IS NULL and <> into IS NOT NULL. After another operator, a lone string
  // condition falls back to plain text, so >NULL gives LIKE '>NULL', while =1 OR >NULL is an
  // error. A list left open, as in (a,b for a string, falls back too, but an open quote or an
  // empty list is an error. Two conditions are the limit: a OR b OR c is refused.
  const TCase cases[] = {
      {OT::botString, "", "empty"},
      {OT::botString, "   ", "empty"},
      {OT::botString, "abc", "LIKE 'abc'"},
      {OT::botString, "  New York ", "LIKE 'New York'"},
      {OT::botString, "Tom and Jerry", "LIKE 'Tom' AND LIKE 'Jerry'"},
      {OT::botString, "'Tom and Jerry'", "LIKE 'Tom and Jerry'"},
      {OT::botString, "Android", "LIKE 'Android'"},
      {OT::botString, "Order", "LIKE 'Order'"},
      {OT::botString, "Notebook", "LIKE 'Notebook'"},
      {OT::botString, "Nullable", "LIKE 'Nullable'"},
      {OT::botString, "'O''Brien'", "LIKE 'O'Brien'"},
      {OT::botString, "O'Brien", "LIKE 'O'Brien'"},
      {OT::botString, "'abc", "!Quote is absent: 'abc"},
      {OT::botString, "='x", "!Quote is absent: ='x"},
      {OT::botNumber, ">=10 & <20", ">= 10 AND < 20"},
      {OT::botNumber, ">= 10 AND < 20", ">= 10 AND < 20"},
      {OT::botNumber, ">=10&<20", "!'10&<20' is not a valid floating point value"},
      {OT::botString, "> 5 6", "> '5 6'"},
      {OT::botNumber, "> 5 < 6", "!Unexpected AND or OR: > 5 < 6"},
      {OT::botNumber, "in (1,2,3)", "IN [1,2,3]"},
      {OT::botNumber, "IN(1, 2, 3)", "IN [1,2,3]"},
      {OT::botNumber, "in (1, Null, 3)", "IN [1,null,3]"},
      {OT::botNumber, "in 1,2", "!'(' expected: in 1,2"},
      {OT::botString, "in (a,b", "LIKE 'in (a,b'"},
      {OT::botString, "in (a, 'b,c', NULL)", "IN ['a','b,c',null]"},
      {OT::botString, "in ()", "!Unexpected expression after operator: in ()"},
      {OT::botString, "=", "!Unexpected expression after operator: ="},
      {OT::botString, "~", "!Unexpected expression after operator: ~"},
      {OT::botString, "NULL", "!Unexpected expression after operator: NULL"},
      {OT::botString, "= =", "!Unexpected expression after operator: = ="},
      {OT::botNumber, "=NULL", "IS NULL null"},
      {OT::botNumber, "= null", "IS NULL null"},
      {OT::botNumber, "<>NULL", "IS NOT NULL null"},
      {OT::botNumber, "!=null", "IS NOT NULL null"},
      {OT::botNumber, "=NULL OR >10", "IS NULL null OR > 10"},
      {OT::botString, ">NULL", "LIKE '>NULL'"},
      {OT::botString, "~NULL", "LIKE '~NULL'"},
      {OT::botNumber, "=1 OR >NULL", "!Unexpected expression before Null: =1 OR >NULL"},
      {OT::botString, "~%son", "LIKE '%son'"},
      {OT::botString, "like '%son'", "LIKE '%son'"},
      {OT::botString, "!~abc%", "NOT LIKE 'abc%'"},
      {OT::botString, "! ~abc%", "NOT LIKE 'abc%'"},
      {OT::botString, "not like 'abc%'", "NOT LIKE 'abc%'"},
      {OT::botNumber, "!in(1,2)", "NOT IN [1,2]"},
      {OT::botNumber, "NOT IN (1, 2)", "NOT IN [1,2]"},
      {OT::botString, "(abc", "!Error in expression: (abc"},
      {OT::botString, ")x", "!Error in expression: )x"},
      {OT::botString, "!abc", "!Error in expression: !abc"},
      {OT::botString, "a OR", "!Error in expression: a OR"},
      {OT::botString, "a OR b OR c", "!Incorrect expression: a OR b OR c"},
      {OT::botString, "a OR )", "!Incorrect expression: a OR )"},
      {OT::botString, "a & b", "LIKE 'a' AND LIKE 'b'"},
      {OT::botString, "a&b", "LIKE 'a&b'"},
      {OT::botString, "x | y", "LIKE 'x' OR LIKE 'y'"},
      {OT::botString, ">5 )", "LIKE '>5 )'"},
      {OT::botNumber, "-5", "= -5"},
      {OT::botNumber, "<>5", "<> 5"},
      {OT::botNumber, "abc", "!'abc' is not a valid floating point value"},
      {OT::botDateTime, ">=2024-01-05", ">= #2024-01-05 00:00:00.000#"},
      {OT::botDateTime, "='2024-01-05 10:11:12.345'", "= #2024-01-05 10:11:12.345#"},
      {OT::botDateTime, "=NOW", "= 'NOW'"},
      {OT::botDateTime, ">now", "> 'NOW'"},
      {OT::botDateTime, "=yesterday", "!'yesterday' is not a valid date and time"},
      {OT::botBoolean, "=True", "= true"},
      {OT::botBoolean, "false", "= false"},
      {OT::botBoolean, "<>1", "<> true"},
      {OT::botBoolean, "=maybe", "!'maybe' is not a valid boolean value"},
      {OT::botString, "abc", "LIKE '%abc%'", D::fdoContains},
      {OT::botString, "%abc", "LIKE '%abc'", D::fdoContains},
      {OT::botString, "abc", "NOT LIKE '%abc%'", D::fdoDoesntContain},
      {OT::botString, "abc", "LIKE 'abc%'", D::fdoBeginsWith},
      {OT::botString, "abc", "NOT LIKE 'abc%'", D::fdoDoesntBeginWith},
      {OT::botString, "abc", "LIKE '%abc'", D::fdoEndsWith},
      {OT::botString, "abc", "= 'abc'", D::fdoEqual},
      {OT::botString, "abc", "IN ['abc']", D::fdoIn},
      {OT::botString, "a or b", "LIKE 'a%' OR LIKE 'b'", D::fdoBeginsWith},
      {OT::botString, "=abc", "= 'abc'", D::fdoContains},
  };
  for (const TCase& c : cases) EXPECT_EQ(Parse(c), c.Expected) << "text: " << c.Text;
}

TEST(FilterRowGrammar, DecimalCommaNumbers) {
  TSTFilterParseOptionsOx o;
  o.ExpressionType = OT::botNumber;
  o.Format.DecimalSeparator = ",";
  o.Format.ThousandSeparator = ".";
  // Show does not use o.Format, so the typed 1,5 comes back with a point, as 1.5.
  EXPECT_EQ(Show(ParseSTFilterConditionOx(">=1,5", o)), ">= 1.5");
  // The list separator wins over the decimal comma; a quoted element keeps it.
  EXPECT_EQ(Show(ParseSTFilterConditionOx("in ('1,5', 2)", o)), "IN [1.5,2]");
  EXPECT_EQ(Show(ParseSTFilterConditionOx("in (1,5)", o)), "IN [1,5]");
}

// Keywords of a test language work beside the English ones; words that merely begin with one
// stay values.
TEST(FilterRowGrammar, LocalizedKeywords) {
  // Filled by position: not, and, or, in, null, like. Two swapped words would still compile. They
  // are matched without regard to case, as the rows with und and leer show.
  TSTFilterKeywordsOx de{"NICHT", "UND", "ODER", "AUS", "LEER", "WIE"};
  const TCase cases[] = {
      {OT::botString, "Name ODER x", "LIKE 'Name' OR LIKE 'x'"},
      {OT::botString, "a und b", "LIKE 'a' AND LIKE 'b'"},
      {OT::botString, "a AND b", "LIKE 'a' AND LIKE 'b'"},
      {OT::botString, "nicht wie 'B%'", "NOT LIKE 'B%'"},
      {OT::botString, "wie B%", "LIKE 'B%'"},
      {OT::botNumber, "aus (1, leer)", "IN [1,null]"},
      {OT::botNumber, "nicht aus (1)", "NOT IN [1]"},
      {OT::botNumber, "= leer", "IS NULL null"},
      {OT::botString, "Oderberg", "LIKE 'Oderberg'"},
      {OT::botString, "Undine", "LIKE 'Undine'"},
  };
  for (const TCase& c : cases) EXPECT_EQ(Parse(c, de), c.Expected) << "text: " << c.Text;
  // Without the test language the German words are plain text.
  EXPECT_EQ(Parse({OT::botString, "Name ODER x", ""}), "LIKE 'Name ODER x'");
}

TEST(FilterRowGrammar, KeywordsAndMessagesFollowTheInterfaceLanguage) {
  TOrvexLanguageConsts& lc = OrvexLanguageConsts();
  lc.SetSTFilterRow_KeywordOr("ODER");
  lc.SetQuoteIsAbsentOx("Anführungszeichen fehlt: ");
  TSTFilterParseOptionsOx o;
  // Has to follow the setters, since the options take the words at this call. The message text is
  // not handed over here.
  o.Keywords = TSTFilterKeywordsOx::Current();
  const String joined = Show(ParseSTFilterConditionOx("a oder b", o));
  // Stays empty if nothing is thrown, so the last check fails in that case too.
  String message;
  try {
    ParseSTFilterConditionOx("'x", o);
  } catch (const ESTFilterConditionError& e) {
    message = e.Message();
  }
  // The language texts are shared by the whole process, so they are put back before the checks;
  // joined and message already hold the results.
  lc.RestoreDefaults();
  EXPECT_EQ(joined, "LIKE 'a' OR LIKE 'b'");
  EXPECT_EQ(message, "Anführungszeichen fehlt: 'x");
}

TEST(FilterRowGrammar, ErrorLeavesTheExpressionEmpty) {
  TSTFilterParseOptionsOx o;
  o.ExpressionType = OT::botNumber;
  TSTFilterExpressionOx e = ParseSTFilterConditionOx(">5", o);
  ASSERT_EQ(e.Operator1, Op::foGreaterThan);
  // The first half, =1, is valid and the second fails to convert, so the error comes when part of
  // the condition is already read. Afterwards e may hold neither the old >5 nor the new =1, but it
  // keeps its type.
  EXPECT_THROW(ParseSTFilterConditionOx("=1 OR =x", o, e), EConvertError);
  EXPECT_TRUE(e.IsEmpty());
  EXPECT_EQ(e.ExpressionType, OT::botNumber);
}

TEST(FilterRowGrammar, ExpressionTypePerFieldKind) {
  using FT = TFieldType;
  // Binary and unknown kinds have no condition type, botNon. Guid and variant fields go with the
  // strings, so what is typed for them is not converted.
  const std::pair<FT, OT> cases[] = {
      {FT::ftInteger, OT::botNumber},   {FT::ftFloat, OT::botNumber},     {FT::ftCurrency, OT::botNumber},
      {FT::ftFMTBcd, OT::botNumber},    {FT::ftLargeint, OT::botNumber},  {FT::ftAutoInc, OT::botNumber},
      {FT::ftDate, OT::botDateTime},    {FT::ftTime, OT::botDateTime},    {FT::ftTimeStamp, OT::botDateTime},
      {FT::ftBoolean, OT::botBoolean},  {FT::ftBlob, OT::botNon},         {FT::ftBytes, OT::botNon},
      {FT::ftUnknown, OT::botNon},      {FT::ftString, OT::botString},    {FT::ftWideMemo, OT::botString},
      {FT::ftGuid, OT::botString},      {FT::ftVariant, OT::botString},   {FT::ftFixedChar, OT::botString},
  };
  for (auto [ft, ot] : cases) EXPECT_EQ(STOperandTypeOfFieldType(ft), ot) << static_cast<int>(ft);
}

}  // namespace
}  // namespace ox
