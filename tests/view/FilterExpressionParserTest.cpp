// Focus: the filter-expression parser on its own: precedence and the shape of the tree (through
// its canonical text form, which must read back to itself), literals, names, and syntax errors
// with their position and token.
#include <gtest/gtest.h>

#include <random>

#include "FilterTestSource.h"

namespace ox::test {
namespace {

// Turns an expression into its canonical text, or into "<empty>" when the parser returns no tree,
// as it does for blank input. No source is passed, so field names are taken as written and only
// the grammar can refuse the text.
String Canonical(const String& text, TFilterExprOptions options = {}) {
  TFilterExprNode::Ptr tree = ParseFilterExpression(text, options);
  return tree ? FilterExprToText(*tree) : String("<empty>");
}

// Pins precedence and grouping by comparing printed trees, since the text form brackets each
// operator. For example "a OR b AND c" must print the AND inside the OR, while "a = 1 OR b = 2 OR
// c = 3" prints as one flat OR of three operands.
TEST(FilterExpressionParserTest, TreeShapes) {
  struct TCase {
    const char* text;
    const char* canonical;
    // Rows that leave this out parse with aggregates off. The flag changes the result: COUNT(*)
    // alone prints as "COUNT()", but keeps its star in the row that turns the flag on.
    bool aggregate = false;
  } cases[] = {
      {"a OR b AND c", "([a] OR ([b] AND [c]))"},
      {"a AND b OR c", "(([a] AND [b]) OR [c])"},
      {"NOT a = 1 AND b = 2", "((NOT ([a] = 1)) AND ([b] = 2))"},
      {"NOT NOT a", "(NOT (NOT [a]))"},
      {"a = 1 OR b = 2 OR c = 3", "(([a] = 1) OR ([b] = 2) OR ([c] = 3))"},
      {"a + b * c - d", "(([a] + ([b] * [c])) - [d])"},
      {"a / b / c", "(([a] / [b]) / [c])"},
      {"-a * b", "((-[a]) * [b])"},
      {"- - a", "(-(-[a]))"},
      {"+a", "[a]"},
      {"a + 1 > b * 2", "(([a] + 1) > ([b] * 2))"},
      {"(a OR b) AND c", "(([a] OR [b]) AND [c])"},
      {"x NOT LIKE 'a%'", "(NOT ([x] LIKE 'a%'))"},
      {"x LIKE 'a' + '%'", "([x] LIKE ('a' + '%'))"},
      {"x IN (1, 2 + 3, 'a')", "([x] IN (1, (2 + 3), 'a'))"},
      {"x NOT IN (1)", "(NOT ([x] IN (1)))"},
      {"x IS NULL", "([x] IS NULL)"},
      {"x is not null", "([x] IS NOT NULL)"},
      {"x = NULL", "([x] IS NULL)"},
      {"NULL <> x", "([x] IS NOT NULL)"},
      {"x > NULL", "([x] > NULL)"},
      {"x != 1", "([x] <> 1)"},
      {"a<=b", "([a] <= [b])"},
      {"a>=-1", "([a] >= -1)"},
      {"a=-b", "([a] = (-[b]))"},
      // Literals.
      {"-5", "-5"},
      {"- 5.5", "-5.5"},
      {"-9223372036854775808", "-9223372036854775808"},
      {"99999999999999999999", "1e+20"},
      {".5", "0.5"},
      {"1.5e3", "1500.0"},
      {"2E-2", "0.02"},
      {"'it''s'", "'it''s'"},
      {"''", "''"},
      {"TRUE OR false", "(TRUE OR FALSE)"},
      {"#2024-01-05#", "#2024-01-05 00:00:00.000#"},
      {"#2024-01-05T13:45:30.25#", "#2024-01-05 13:45:30.250#"},
      // Names.
      {"[Order No] >= 1", "([Order No] >= 1)"},
      {"[a, b; c] = 1", "([a, b; c] = 1)"},
      {"\"Last Name\" = 'x'", "([Last Name] = 'x')"},
      {"\"say \"\"hi\"\"\" = 1", "([say \"hi\"] = 1)"},
      {"Ärger_2 = 1", "([Ärger_2] = 1)"},
      {"[AND] = 1", "([AND] = 1)"},
      // Partial compare keeps its '*' in the text form.
      {"Name = 'Smi*'", "([Name] = 'Smi*')"},
      // Functions and aggregates.
      {"substring(Name, 2)", "substring([Name], 2)"},
      {"GETDATE()", "GETDATE()"},
      {"COUNT(*)", "COUNT()"},
      {"COUNT(*) + SUM(x)", "(COUNT(*) + SUM([x]))", true},
      {"SUM(x, y)", "SUM([x], [y])", true},
      {"   ", "<empty>"},
      {"", "<empty>"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.text);
    TFilterExprOptions o;
    o.Aggregate = c.aggregate;
    String canonical;
    // Fatal on purpose: after a throw the string would still be empty and the comparisons below
    // would say nothing useful. It ends the whole test, so later rows don't run.
    ASSERT_NO_THROW(canonical = Canonical(c.text, o));
    EXPECT_EQ(canonical, c.canonical);
    // The marker comes from the helper and is not expression text, so it can't be fed back to the
    // parser.
    if (canonical != "<empty>") {
      // Parsed again under the same options, because a row that needs the aggregate flag needs it
      // for its printed form too.
      EXPECT_EQ(Canonical(canonical, o), canonical) << "the text form must read back";
    }
  }
}

// Checks what the printed tree can't show: the partial length, the positions and the value type of
// each literal.
TEST(FilterExpressionParserTest, NodeDetails) {
  TFilterExprNode::Ptr t = ParseFilterExpression("Name = 'Smi*'");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->NodeClass(), TFilterNodeClass::fncCompare);
  EXPECT_EQ(t->PartialLength(), 3);
  // The star is cut from the stored literal and survives only through the partial length, 3 for
  // "Smi". The printed form still shows 'Smi*', so printing has to put the star back.
  EXPECT_EQ(*t->Arg(1).Value().TextPtr(), "Smi");

  TFilterExprOptions noPartial;
  // With this option the star is an ordinary character: the literal keeps all four characters and
  // the partial length is -1, the value for a full compare.
  noPartial.FilterOptions.Include(TFilterOption::foNoPartialCompare);
  t = ParseFilterExpression("Name = 'Smi*'", noPartial);
  EXPECT_EQ(t->PartialLength(), -1);
  EXPECT_EQ(*t->Arg(1).Value().TextPtr(), "Smi*");
  // Only = and <> compare partially; a '*' elsewhere is a character.
  EXPECT_EQ(ParseFilterExpression("Name > 'Smi*'")->PartialLength(), -1);

  // Positions are character indexes, not byte offsets.
  t = ParseFilterExpression("'äöü' = [Größe]");
  // Positions start at 1, and a comparison reports its operator. The quoted text fills 1 to 5 and
  // a space follows, so "=" is character 7; counted in UTF-8 bytes it would be 10.
  EXPECT_EQ(t->Position(), 7);
  EXPECT_EQ(t->Arg(1).Position(), 9);
  // The name comes without its brackets, although the position above points at the opening one.
  EXPECT_EQ(t->Arg(1).Name(), "Größe");

  // Kinds of the literals.
  EXPECT_EQ(ParseFilterExpression("5")->Value().VarType(), TVarType::varInt64);
  // The decimal point alone decides the type: 5 is an integer, 5.0 a double of equal value.
  EXPECT_EQ(ParseFilterExpression("5.0")->Value().VarType(), TVarType::varDouble);
  EXPECT_EQ(ParseFilterExpression("'x'")->Value().VarType(), TVarType::varUString);
  EXPECT_EQ(ParseFilterExpression("#2024-01-05#")->Value().VarType(), TVarType::varDate);
}

// Each row fixes the full message and, separately, the position and token, so the number inside
// the message and the one from Position() can't drift apart.
TEST(FilterExpressionParserTest, SyntaxErrors) {
  struct TCase {
    String text;
    const char* message;
    // Counted in characters from 1. An unexpected end is reported one past the last character: "ID
    // = " has five, trailing space included, so the error is at 6.
    int position;
    // Empty when the expression ends too early. An unterminated text, name or date gives
    // everything from its opening mark to the end of the input.
    const char* token;
  } cases[] = {
      {"ID = 7 AND )", "Syntax error at position 12: unexpected token ')'", 12, ")"},
      {"ID = 7 AND (Name = 'x'))", "Syntax error at position 24: unexpected token ')'", 24, ")"},
      {"ID = ", "Syntax error at position 6: unexpected end of expression", 6, ""},
      {"(ID = 7", "Syntax error at position 8: unexpected end of expression", 8, ""},
      {"Name = 'abc", "Syntax error at position 8: unterminated text", 8, "'abc"},
      {"[Last Name = 1", "Syntax error at position 1: unterminated field name", 1, "[Last Name = 1"},
      {"\"Last = 1", "Syntax error at position 1: unterminated field name", 1, "\"Last = 1"},
      {"[] = 1", "Syntax error at position 1: empty field name", 1, "[]"},
      {"ID = 1e", "Syntax error at position 6: invalid number '1e'", 6, "1e"},
      {"ID = 1e999", "Syntax error at position 6: invalid number '1e999'", 6, "1e999"},
      {"ID = #2023-13-45#", "Syntax error at position 6: invalid date '#2023-13-45#'", 6, "#2023-13-45#"},
      {"ID = #2023-01-01", "Syntax error at position 6: unterminated date", 6, "#2023-01-01"},
      {"ID == 1", "Syntax error at position 5: unexpected token '='", 5, "="},
      {"ID = 1 = 2", "Syntax error at position 8: unexpected token '='", 8, "="},
      {"ID IN 1", "Syntax error at position 7: unexpected token '1'", 7, "1"},
      {"ID IN ()", "Syntax error at position 8: unexpected token ')'", 8, ")"},
      {"ID IN (1, 2", "Syntax error at position 12: unexpected end of expression", 12, ""},
      {"Name IS 5", "Syntax error at position 9: unexpected token '5'", 9, "5"},
      {"Name IS NOT", "Syntax error at position 12: unexpected end of expression", 12, ""},
      {"ID = 7 @", "Syntax error at position 8: unexpected token '@'", 8, "@"},
      {"ID = 7 Name", "Syntax error at position 8: unexpected token 'Name'", 8, "Name"},
      {"AND = 1", "Syntax error at position 1: unexpected token 'AND'", 1, "AND"},
      {"a = NOT b", "Syntax error at position 5: unexpected token 'NOT'", 5, "NOT"},
      {"x LIKE", "Syntax error at position 7: unexpected end of expression", 7, ""},
      {"f(1,)", "Syntax error at position 5: unexpected token ')'", 5, ")"},
      {"SUM(*)", "Syntax error at position 5: unexpected token '*'", 5, "*"},
      {"'ÄÖÜ' = 1 )", "Syntax error at position 11: unexpected token ')'", 11, ")"},
      {"x = 1 €", "Syntax error at position 7: unexpected token '€'", 7, "€"},
      {"!x", "Syntax error at position 1: unexpected token '!'", 1, "!"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      ParseFilterExpression(c.text);
      // Doesn't stop the loop, so the remaining rows are still checked. Only the parser's own
      // error type is caught below; another exception would leave the loop and fail the test.
      ADD_FAILURE() << "no error";
    } catch (const EFilterExpressionError& e) {
      EXPECT_EQ(e.Message(), c.message);
      EXPECT_EQ(e.Position(), c.position);
      EXPECT_EQ(e.Token(), c.token);
    }
  }
}

TEST(FilterExpressionParserTest, UnknownFieldsWhenASourceIsGiven) {
  TFilterTestSource src({{"ID", TFieldType::ftInteger}, {"Last Name", TFieldType::ftString}});
  // Both names differ in case from the source's fields, so this also pins that the lookup ignores
  // case.
  EXPECT_NO_THROW(ParseFilterExpression("id = 1 AND [LAST NAME] = 'x'", {}, &src));
  try {
    ParseFilterExpression("ID = 1 OR [Frist Name] = 'x'", {}, &src);
    ADD_FAILURE() << "no error";
  } catch (const EFilterExpressionError& e) {
    EXPECT_EQ(e.Message(), "Field 'Frist Name' not found");
    // "ID = 1 OR " is ten characters long, so the bracket of the misspelt name is the eleventh.
    // Unlike syntax errors, this message has no position in its text, only in the exception.
    EXPECT_EQ(e.Position(), 11);
  }
  // Without a source the tree is built and the name is left for binding.
  EXPECT_NO_THROW(ParseFilterExpression("Frist = 1"));
}

// Hostile nesting is refused before either recursion can exhaust the stack; long flat lists are
// fine.
TEST(FilterExpressionParserTest, NestingLimits) {
  // Repeats the opening n times, then the core, then the closing n times: "(", "1", ")" with 3
  // gives "(((1)))". With an empty opening it builds a chain such as "1 + 1 + 1 + 1".
  auto nested = [](const String& open, const String& core, const String& close, int n) {
    String s;
    for (int i = 0; i < n; ++i) s += open;
    s += core;
    for (int i = 0; i < n; ++i) s += close;
    return s;
  };
  // Each entry drives depth through a different construct. The "+ 1" chain has no brackets at all,
  // yet it groups to the left, so each operator adds a level to the tree.
  const String deep[] = {
      nested("(", "1", ")", 100000),
      nested("NOT ", "TRUE", "", 100000),
      nested("-", "a", "", 100000),
      nested("UPPER(", "'a'", ")", 100000),
      nested("", "1", " + 1", 100000),
      nested("x IN (", "1", ")", 100000),
  };
  for (const String& text : deep) {
    try {
      ParseFilterExpression(text);
      // Prints only the start, since each input is at least 100000 characters long.
      ADD_FAILURE() << "no error for " << text.substr(0, 20);
    } catch (const EFilterExpressionError& e) {
      EXPECT_NE(e.Message().find("nested too deeply"), String::npos) << e.Message();
    }
  }
  // Keeps the limit from being set too low: a hundred brackets must still parse.
  EXPECT_NO_THROW(ParseFilterExpression(nested("(", "1", ")", 100)));

  String flat = "a = 0";
  for (int i = 1; i < 5000; ++i) flat += " AND a = " + std::to_string(i);
  TFilterExprNode::Ptr tree = ParseFilterExpression(flat);
  ASSERT_TRUE(tree);
  // All 5000 terms, 0 to 4999, must hang from a single AND node. Nested in pairs they would form a
  // tree thousands of levels deep.
  EXPECT_EQ(tree->ArgCount(), 5000);
  // The three levels are the AND, a comparison, and its field or literal.
  EXPECT_EQ(tree->Depth(), 3);
}

// Random token soup: parsing, binding and evaluating may refuse it, but only with the library's
// own errors, never a crash or a foreign exception.
TEST(FilterExpressionParserTest, RandomInputFailsCleanly) {
  // Lone quotes, brackets and "#" make unterminated tokens, and \xFF is not valid UTF-8. The names
  // match the fields of the source below, so part of the soup can bind and be evaluated.
  const char* vocabulary[] = {"a",   "[b c]", "\"d\"", "'x'", "'it''s'", "'", "[",    "\"",     "1",    "2.5", "1e3",
                              "#2024-01-02#", "#", "(",    ")",    ",",   "=",   "<>",  "<",   ">=",  "+",   "-",
                              "*",   "/",     "AND",  "OR",  "NOT", "LIKE", "IN",  "IS",  "NULL", "TRUE", "'%a_'",
                              "UPPER", "SUBSTRING", "COUNT", "SUM", "YEAR", "GETDATE", "!", "\xFF", "ä", " "};
  TFilterTestSource src({{"a", TFieldType::ftInteger}, {"b c", TFieldType::ftString}, {"d", TFieldType::ftDateTime}});
  const auto* rec = src.Add({TVariant(3), TVariant("it's"), TVariant::FromDateTime(45000.5)});
  // The fixed seed gives the same expressions on each run, so a failure can be repeated.
  std::mt19937 rng(99);
  int parsed = 0;
  for (int round = 0; round < 30000; ++round) {
    String text;
    int n = 1 + static_cast<int>(rng() % 12);
    for (int k = 0; k < n; ++k) {
      text += vocabulary[rng() % std::size(vocabulary)];
      // Left out about half the time, so neighbours run together into new tokens: "1" and "2.5"
      // become 12.5.
      if (rng() % 2) text += ' ';
    }
    TFilterExprOptions o;
    o.Aggregate = rng() % 4 == 0;
    try {
      TFilterExpression e(text, &src, o);
      // Counted once construction succeeds, before evaluation, so an expression that is refused
      // only while evaluating still counts.
      ++parsed;
      TFilterErrorSink sink;
      e.Accepts(rec, sink);
      (void)e.Evaluate(rec);
    } catch (const Exception&) {
      // refused with a message: fine
    } catch (const std::exception& e) {
      // Reached only by exceptions that the handler above doesn't take, so the library's own
      // handler has to stay first.
      ADD_FAILURE() << "foreign exception " << e.what() << " for " << text;
    }
  }
  EXPECT_GT(parsed, 500);  // the soup must reach the evaluator often enough to mean something
}

}  // namespace
}  // namespace ox::test
