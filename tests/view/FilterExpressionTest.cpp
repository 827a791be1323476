// Focus: the evaluator's rules, one table row per operator, function and rule, evaluated against
// one fixture record; the evaluator's refusals; the first-error sink; aggregates; and the
// written forms the grid's filter row produces for a local filter.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>

#include "FilterTestSource.h"
#include "orvex/platform/core/DateUtils.h"
#include "orvex/platform/core/FormatSettings.h"

namespace ox::test {
namespace {

const TVariant T(true), F(false), N = TVariant::Null();

class FilterExpressionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCollationLocale("en_US");
    SetFormatSettings(TFormatSettings::Invariant());
    // Binary noise on purpose: 14:30 plus a little less than a microsecond.
    born_ = EncodeDateTime(1990, 5, 17, 14, 30, 0, 0) + 1e-11;
    record_ = src_.Add({TVariant(7), TVariant("Alpha Beta"), TVariant::FromAnsiString(""), TVariant(12.5),
                        TVariant::Null(), TVariant::FromDateTime(born_), TVariant(true),
                        TVariant::FromAnsiString("O'Brien"), TVariant(TCurrency::FromRaw(25000))});
  }
  void TearDown() override { SetCollationLocale(""); }

  TVariant Eval(const String& text, TFilterExprOptions options = {}) {
    return TFilterExpression(text, &src_, options).Evaluate(record_);
  }

  TFilterTestSource src_{{{"ID", TFieldType::ftInteger},
                          {"Name", TFieldType::ftWideString},
                          {"City", TFieldType::ftString},
                          {"Price", TFieldType::ftFloat},
                          {"Qty", TFieldType::ftInteger},
                          {"Born", TFieldType::ftDateTime},
                          {"Active", TFieldType::ftBoolean},
                          {"Last Name", TFieldType::ftString},
                          {"Amount", TFieldType::ftCurrency}}};
  const TFilterTestSource::TRow* record_ = nullptr;
  double born_ = 0;
};

struct TEvalCase {
  const char* text;
  TVariant expected;
  bool caseInsensitive = false;
  bool noPartial = false;
};

TEST_F(FilterExpressionTest, RulesTable) {
  const TEvalCase cases[] = {
      // Comparisons of numbers, both ways round.
      {"ID = 7", T},
      {"ID <> 7", F},
      {"ID != 7", F},
      {"ID < 8", T},
      {"ID > 8", F},
      {"ID <= 7", T},
      {"ID >= 8", F},
      {"8 > ID", T},
      {"7.5 <= ID", F},
      {"Price > ID", T},
      {"Price = 12.5", T},
      {"Amount = 2.5", T},
      {"Amount > ID", F},
      // Texts compare by the locale: "Alpha Beta" sorts after "alpha" although 'A' < 'a' in bytes.
      {"Name = 'Alpha Beta'", T},
      {"Name = 'alpha beta'", F},
      {"Name = 'alpha beta'", T, true},
      {"Name > 'alpha'", T},
      {"Name < 'alpha zzz'", T},
      {"'ä' < 'b'", T},
      {"'Straße' = 'STRASSE'", T, true},
      // A number against a text compares as texts.
      {"ID = '7'", T},
      {"ID = '7.0'", F},
      {"Price = '12.5'", T},
      // Partial compare by a trailing '*', with its case, and switched off.
      {"Name = 'Alp*'", T},
      {"Name = 'alp*'", F},
      {"Name = 'alp*'", T, true},
      {"Name = 'Alp*'", F, false, true},
      {"Name <> 'Alp*'", F},
      {"Name = '*'", T},
      {"Name = 'Alpha Beta Gamma*'", F},
      // Nulls: comparisons are null, "= NULL" is IS NULL.
      {"Qty = 5", N},
      {"Qty <> 5", N},
      {"NOT (Qty = 5)", N},
      {"Qty > NULL", N},
      {"Qty = NULL", T},
      {"Qty <> NULL", F},
      {"NULL = Qty", T},
      // IS NULL accepts an empty text.
      {"Qty IS NULL", T},
      {"City IS NULL", T},
      {"City IS NOT NULL", F},
      {"Name IS NULL", F},
      {"Name IS NOT NULL", T},
      // Three-valued logic.
      {"ID = 7 AND Qty > 5", N},
      {"ID = 8 AND Qty > 5", F},
      {"ID = 7 OR Qty > 5", T},
      {"ID = 8 OR Qty > 5", N},
      {"NOT ID = 8", T},
      {"Active", T},
      {"NOT Active", F},
      {"Active = TRUE", T},
      {"Active AND ID", T},
      {"TRUE AND FALSE OR TRUE", T},
      // Arithmetic; null in, null out.
      {"ID + 1", TVariant(8)},
      {"ID - 10", TVariant(-3)},
      {"Price * 2", TVariant(25.0)},
      {"ID / 2", TVariant(3.5)},
      {"-ID", TVariant(-7)},
      {"-(ID + 1) * 2", TVariant(-16)},
      {"1 + 2 * 3", TVariant(7)},
      {"(1 + 2) * 3", TVariant(9)},
      {"10 - 4 - 3", TVariant(3)},
      {"-2 * -3", TVariant(6)},
      {"Qty + 1", N},
      {"Qty * 0", N},
      {"ID * 2 > 13", T},
      {"Amount + 1", TVariant(TCurrency::FromRaw(35000))},
      // + joins texts when either side is one.
      {"Name + '!'", TVariant("Alpha Beta!")},
      {"ID + 'x'", TVariant("7x")},
      {"Qty + 'x'", N},
      // LIKE.
      {"Name LIKE 'Alpha%'", T},
      {"Name LIKE 'alpha%'", F},
      {"Name LIKE 'alpha%'", T, true},
      {"Name LIKE '%Beta'", T},
      {"Name LIKE '%ha B%'", T},
      {"Name LIKE 'Alpha_Beta'", T},
      {"Name LIKE 'Alpha_Bet'", F},
      {"Name LIKE '_lpha%'", T},
      {"Name LIKE '%%Beta'", T},
      {"Name LIKE 'Alpha Bet%_'", T},
      {"Name LIKE 'Alpha Beta%_'", F},
      {"Name LIKE 'Alpha Beta'", T},
      {"Name LIKE '%'", T},
      {"City LIKE '%'", T},
      {"Qty LIKE '%'", N},
      {"Name NOT LIKE 'B%'", T},
      {"ID LIKE '7'", T},
      {"'a%b' LIKE 'a%b'", T},
      // IN.
      {"ID IN (1, 7, 9)", T},
      {"ID IN (1, 2)", F},
      {"ID IN (1, NULL)", N},
      {"ID IN (NULL, 7)", T},
      {"ID NOT IN (1, 2)", T},
      {"ID IN (3 + 4)", T},
      {"Name IN ('alpha beta')", F},
      {"Name IN ('alpha beta')", T, true},
      {"Qty IN (1)", N},
      {"Born IN ('1990-05-17 14:30', '2000-01-01')", T},
      // Date-times: texts beside them are dates, and both sides are normalised first.
      {"Born = '1990-05-17 14:30'", T},
      {"Born = '05/17/1990 2:30 PM'", T},
      {"Born = #1990-05-17 14:30:00#", T},
      {"Born <> '1990-05-17 14:30:00.000'", F},
      {"Born > '1990-05-17'", T},
      {"Born < '05/18/1990'", T},
      {"Born <= '1990-05-17 14:30'", T},
      {"YEAR(Born)", TVariant(1990)},
      {"MONTH(Born)", TVariant(5)},
      {"DAY(Born)", TVariant(17)},
      {"HOUR(Born)", TVariant(14)},
      {"MINUTE(Born)", TVariant(30)},
      {"SECOND(Born)", TVariant(0)},
      {"YEAR('2004-02-29')", TVariant(2004)},
      {"DATE(Born) = '1990-05-17'", T},
      {"TIME(Born) = '14:30'", T},
      {"TIME(Born) > '14:29:59'", T},
      {"Born < GETDATE()", T},
      {"YEAR(GETDATE()) >= 2024", T},
      {"YEAR(Qty)", N},
      // Text functions count characters, not bytes.
      {"SUBSTRING(Name, 2, 3)", TVariant("lph")},
      {"SUBSTRING(Name, 7)", TVariant("Beta")},
      {"SUBSTRING(Name, 0, 2)", TVariant("Al")},
      {"SUBSTRING(Name, 20)", TVariant("")},
      {"SUBSTRING(Name, 3, -1)", TVariant("")},
      {"SUBSTRING('ÄÖÜß', 2, 2)", TVariant("ÖÜ")},
      {"SUBSTRING(Qty, 1)", N},
      {"TRIM('  ab  ')", TVariant("ab")},
      {"TRIMLEFT('  ab  ')", TVariant("ab  ")},
      {"TRIMRIGHT('  ab  ')", TVariant("  ab")},
      {"TRIM('xyabyx', 'xy')", TVariant("ab")},
      {"TRIM('   ')", TVariant("")},
      {"UPPER(Name)", TVariant("ALPHA BETA")},
      {"LOWER('ÄB')", TVariant("äb")},
      {"UPPER('straße')", TVariant("STRASSE")},
      {"UPPER(Qty)", N},
      {"UPPER(Name) = 'ALPHA BETA' AND LOWER(Name) LIKE 'alpha%'", T},
      // Names: brackets, double quotes, any case; keywords without case.
      {"[Last Name] = 'O''Brien'", T},
      {"\"Last Name\" LIKE 'O''%'", T},
      {"[last name] = 'O''Brien'", T},
      {"id = 7 and not name like 'x%' Or FALSE", T},
  };
  for (const TEvalCase& c : cases) {
    TFilterExprOptions options;
    if (c.caseInsensitive) options.FilterOptions.Include(TFilterOption::foCaseInsensitive);
    if (c.noPartial) options.FilterOptions.Include(TFilterOption::foNoPartialCompare);
    SCOPED_TRACE(c.text);
    TVariant actual;
    ASSERT_NO_THROW(actual = Eval(c.text, options));
    EXPECT_EQ(actual.VarType() == TVarType::varBoolean, c.expected.VarType() == TVarType::varBoolean)
        << VarTypeName(actual.VarType());
    EXPECT_TRUE(VarSameValue(actual, c.expected)) << "got " << actual.AsString();
  }
}

TEST_F(FilterExpressionTest, NullDecidesAsFalseWithoutError) {
  TFilterErrorSink sink;
  TFilterExpression e("Qty > 5 AND Name = 'Alpha Beta'", &src_);
  EXPECT_TRUE(e.Evaluate(record_).IsNull());
  EXPECT_FALSE(e.Accepts(record_));
  EXPECT_FALSE(e.Accepts(record_, sink));
  EXPECT_FALSE(sink.HasError());
  // The empty expression accepts everything.
  TFilterExpression blank("   ", &src_);
  EXPECT_TRUE(blank.IsEmpty());
  EXPECT_TRUE(blank.Accepts(record_));
  EXPECT_TRUE(TFilterExpression().Accepts(nullptr));
}

// The evaluator's refusals are found when the expression is bound, never per record.
TEST_F(FilterExpressionTest, BindErrors) {
  struct TCase {
    const char* text;
    bool aggregate;
    const char* message;
  } cases[] = {
      {"FOO(ID) = 1", false, "Unsupported function: FOO"},
      {"SUBSTRING(Name)", false, "Incorrect number of arguments in function <SUBSTRING>"},
      {"substring(Name, 1, 2, 3)", false, "Incorrect number of arguments in function <substring>"},
      {"GETDATE(1)", false, "Incorrect number of arguments in function <GETDATE>"},
      {"TRIM()", false, "Incorrect number of arguments in function <TRIM>"},
      {"SUM(ID) > 1", false, "Unsupported function: SUM"},
      {"COUNT(*) > 1", false, "Unsupported function: COUNT"},
      {"SUM(ID, Qty)", true, "Incorrect number of arguments in function <SUM>"},
      {"AVG()", true, "Incorrect number of arguments in function <AVG>"},
      {"SUM(COUNT(*))", true, "Operator <6:21> not supported."},
      {"Nope = 1", false, "Field 'Nope' not found"},
      {"UPPER([No Such]) = 'X'", false, "Field 'No Such' not found"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.text);
    TFilterExprOptions options;
    options.Aggregate = c.aggregate;
    try {
      TFilterExpression e(c.text, &src_, options);
      ADD_FAILURE() << "no error";
    } catch (const EFilterExpressionError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
  // A date text that is no date fails at bind time with the platform's conversion error.
  EXPECT_THROW(TFilterExpression("Born = 'yesterday'", &src_), EConvertError);
}

TEST_F(FilterExpressionTest, HandBuiltTreesTheEvaluatorCannotRun) {
  using N = TFilterExprNode;
  auto expectRefused = [&](N::Ptr tree, const char* message) {
    try {
      TFilterExpression e(std::move(tree), &src_);
      ADD_FAILURE() << "no error for " << message;
    } catch (const EFilterExpressionError& e) {
      EXPECT_EQ(e.Message(), message);
    }
  };
  std::vector<N::Ptr> args;
  args.push_back(N::Field("ID"));
  expectRefused(std::make_unique<N>(TFilterNodeClass::fncUnary, TFilterExprOp::fxoAdd, std::move(args)),
                "Operator <2:7> not supported.");
  expectRefused(N::Binary(TFilterExprOp::fxoLike, N::Field("ID"), N::Constant(TVariant(1))),
                "Operator <3:17> not supported.");
  expectRefused(N::Logical(TFilterExprOp::fxoAnd, {}), "Operator <3:5> not supported.");
  expectRefused(N::Aggregate(TFilterExprOp::fxoSum, N::Field("ID")), "Operator <6:20> not supported.");

  // A well-formed hand-built tree binds and runs like a parsed one, its case rule included.
  TFilterExpression ok(N::Compare(TFilterExprOp::fxoEqual, N::Field("name"), N::Constant(TVariant("ALPHA BETA")), 0,
                                  -1, TFilterCaseRule::fcrCaseInsensitive),
                       &src_);
  EXPECT_TRUE(ok.Accepts(record_));
}

// Errors of evaluation reject the record; the sink keeps the first and counts them all.
TEST_F(FilterExpressionTest, FirstErrorOfAPass) {
  const auto* r8 = src_.Add({TVariant(8), TVariant("x")});
  const auto* r9 = src_.Add({TVariant(7), TVariant("y")});
  TFilterExpression e("10 / (ID - 7) > 1", &src_);
  TFilterErrorSink sink;
  EXPECT_FALSE(e.Accepts(record_, sink));
  EXPECT_TRUE(e.Accepts(r8, sink));
  EXPECT_FALSE(e.Accepts(r9, sink));
  EXPECT_EQ(sink.ErrorCount(), 2);
  EXPECT_EQ(sink.FirstMessage(), "Division by zero");
  EXPECT_THROW(sink.RaiseFirst(), EZeroDivide);
  EXPECT_THROW(e.Accepts(record_), EZeroDivide);
  sink.Clear();
  EXPECT_FALSE(sink.HasError());
  EXPECT_NO_THROW(sink.RaiseFirst());

  TFilterExpression text("Name * 2 > 1", &src_);
  EXPECT_FALSE(text.Accepts(record_, sink));
  EXPECT_EQ(sink.FirstMessage(),
            "Could not convert variant of type (UnicodeString) with value 'Alpha Beta' into type (Double)");
}

TEST_F(FilterExpressionTest, Aggregates) {
  src_.Add({TVariant(3), TVariant("Gamma"), TVariant::FromAnsiString("Rome"), TVariant(2.5), TVariant(4)});
  src_.Add({TVariant(10), TVariant("beta"), TVariant::Null(), TVariant::Null(), TVariant(6)});
  TFilterExprOptions agg;
  agg.Aggregate = true;
  struct TCase {
    const char* text;
    TVariant expected;
  } cases[] = {
      {"SUM(ID)", TVariant(20)},
      {"COUNT(*)", TVariant(3)},
      {"COUNT(Qty)", TVariant(2)},
      {"COUNT(Price)", TVariant(2)},
      {"MIN(ID)", TVariant(3)},
      {"MAX(Price)", TVariant(12.5)},
      {"AVG(Price)", TVariant(7.5)},
      {"AVG(Qty)", TVariant(5.0)},
      {"SUM(Qty * ID)", TVariant(72)},
      {"SUM(ID) / COUNT(*)", TVariant(20.0 / 3)},
      {"MAX(Name)", TVariant("Gamma")},
      {"MIN(Name)", TVariant("Alpha Beta")},
      {"SUM(Qty) + 1", TVariant(11)},
      {"MAX(ID) - MIN(ID) > 5", T},
      {"SUM(ID * 0 + Qty)", TVariant(10)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.text);
    TVariant v = TFilterExpression(c.text, &src_, agg).Evaluate(nullptr);
    EXPECT_TRUE(VarSameValue(v, c.expected)) << "got " << v.AsString();
  }
  // No records: SUM, MIN, MAX and AVG are null, COUNT is 0.
  TFilterTestSource empty({{"X", TFieldType::ftInteger}});
  EXPECT_TRUE(TFilterExpression("SUM(X)", &empty, agg).Evaluate(nullptr).IsNull());
  EXPECT_TRUE(TFilterExpression("AVG(X)", &empty, agg).Evaluate(nullptr).IsNull());
  EXPECT_TRUE(VarSameValue(TFilterExpression("COUNT(*)", &empty, agg).Evaluate(nullptr), TVariant(0)));
  // Outside an aggregate, a field reads the record handed in, or null without one.
  TFilterExpression mixed("ID + COUNT(*)", &src_, agg);
  EXPECT_TRUE(VarSameValue(mixed.Evaluate(record_), TVariant(10)));
  EXPECT_TRUE(mixed.Evaluate(nullptr).IsNull());
}

// Every form the grid's filter row writes for a local filter parses here and means what the
// row meant. The blanks are exactly those the writer puts in.
TEST_F(FilterExpressionTest, WrittenFormsOfTheFilterRow) {
  const TEvalCase cases[] = {
      {"[Price] >= 10 AND [Price] < 20", T},
      {"( [ID] = 1 OR [ID] = 7)", T},
      {" ([ID] In(1 ,  7 ,  9) ) ", T},
      {" ([ID] Not In(1 ,  2) ) ", T},
      {" ([Qty] In(1 ,  3)  OR [Qty] Is Null)", T},
      {" ([ID] In(1 ,  3)  OR [ID] Is Null)", F},
      {" [Name] Like 'Alpha%'", T},
      {" Not ([Name] Like 'B%')", T},
      {" [Qty] Is Null", T},
      {" [Name] Is Not Null", T},
      {" [Name] = 'Alpha Beta' AND  [Price] > 10", T},
      {"[Born] >= '05/17/1990 14:30:00'", T},
      {"[Born] < '05/17/1990 14:30:01'", T},
      {" [Last Name] = 'O''Brien'", T},
      {" [Qty] = Null", T},
      {" [Qty] <> Null", F},
      {" [Price] = 12.5 AND  ( [Name] Like '%Beta' OR [Name] Like '%Gamma')", T},
      {"( ( [ID] = 7 AND [Price] = 12.5 ) OR ( [ID] = 8 AND [Price] = 1 ) )", T},
  };
  for (const TEvalCase& c : cases) {
    SCOPED_TRACE(c.text);
    TVariant actual;
    ASSERT_NO_THROW(actual = Eval(c.text));
    EXPECT_TRUE(VarSameValue(actual, c.expected)) << "got " << actual.AsString();
  }
}

// Fast paths (a field against a constant, ASCII equality without the collator) must agree with
// the general comparison of two computed operands on every record.
TEST_F(FilterExpressionTest, FieldConstantFastPathAgreesWithGeneralPath) {
  const char* names[] = {"abc", "ABC", "abd", "ab", "", "Äbc", "äbc", "a b", "a\x01" "bc", "Straße", "STRASSE"};
  TFilterTestSource src({{"S", TFieldType::ftWideString}, {"I", TFieldType::ftInteger}});
  for (const char* n : names) src.Add({TVariant(n), TVariant(static_cast<int>(std::string_view(n).size()))});
  const char* ops[] = {"=", "<>", "<", ">", "<=", ">="};
  for (bool ci : {false, true}) {
    TFilterExprOptions o;
    if (ci) o.FilterOptions.Include(TFilterOption::foCaseInsensitive);
    for (const char* op : ops)
      for (const char* k : names) {
        String lit = "'" + String(k) + "'";
        // The second form keeps both operands computed, so it takes the general path.
        TFilterExpression fast("S " + String(op) + " " + lit, &src, o);
        TFilterExpression general("S + '' " + String(op) + " TRIMLEFT(" + lit + ", '#')", &src, o);
        for (int r = 0; r < src.RowCount(); ++r)
          EXPECT_EQ(fast.Accepts(src.Row(r)), general.Accepts(src.Row(r)))
              << "S " << op << " " << lit << " on " << names[r] << (ci ? " without case" : "");
      }
  }
}

// The ASCII shortcut for text equality rests on this: distinct printable ASCII texts never
// collate equal with case, and without case only when they differ in A-Z case alone.
TEST_F(FilterExpressionTest, PrintableAsciiCollatesEqualOnlyWhenIdentical) {
  for (const char* locale : {"en_US", "de_DE", "sv_SE"}) {
    SetCollationLocale(locale);
    for (int a = 0x20; a < 0x7F; ++a)
      for (int b = 0x20; b < 0x7F; ++b) {
        String x = "k" + String(1, static_cast<char>(a)) + "m";
        String y = "k" + String(1, static_cast<char>(b)) + "m";
        bool sameCi = a == b || (std::tolower(a) == std::tolower(b) && std::isalpha(a));
        ASSERT_EQ(AnsiCompareStr(x, y) == 0, a == b) << locale << " " << x << " " << y;
        ASSERT_EQ(AnsiCompareText(x, y) == 0, sameCi) << locale << " " << x << " " << y;
      }
  }
}

}  // namespace
}  // namespace ox::test
