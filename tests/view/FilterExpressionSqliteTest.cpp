// Focus: the evaluator against SQLite as an independent reference. The same 1,000 random rows
// (integers, doubles, nullable columns, ASCII texts, date-times as day numbers) go into our
// record source and an SQLite table; each expression must select the same rows as its SQL
// counterpart in a WHERE, and each aggregate must give the same value.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <random>

#include "FilterTestSource.h"
#include "orvex/platform/core/DateUtils.h"
#include "orvex/platform/core/FormatSettings.h"

namespace ox::test {
namespace {

// Texts hold letters and blanks only, where the locale collation and SQLite agree: lower-case
// texts for ordering with case, NOCASE for ordering without it.

// Day 0 of TDateTime (1899-12-30) as a Julian day number, for SQLite's date functions.
constexpr const char* kJulianOfDayZero = "2415018.5";

// Each test gets a fresh fixture whose SetUp draws every value once and writes it both to src_ and
// to table t, so a difference in results comes from evaluation and not from data. Column n of a
// source row is parameter n + 1 of the insert, and the id column ties the two stores together.
class FilterExpressionSqliteTest : public ::testing::Test {
 protected:
  // Also the upper limit in the WHERE test: a condition that selects all kRows rows fails there.
  static constexpr int kRows = 1000;

  void SetUp() override {
    SetCollationLocale("en_US");
    SetFormatSettings(TFormatSettings::Invariant());
    ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
    // The INSERT below names no columns, so this order must match both the bind indexes and the
    // field list of src_. SQLite has no boolean type, hence b is an INTEGER holding 1 or 0.
    Exec("CREATE TABLE t (id INTEGER, i INTEGER, j INTEGER, d REAL, s TEXT, u TEXT, dt REAL, b INTEGER, "
         "\"Last Name\" TEXT)");
    sqlite3_stmt* ins = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db_, "INSERT INTO t VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)", -1, &ins, nullptr), SQLITE_OK);

    // The fixed seed lets a failing case fail again on the next run. Numbers come from the raw
    // engine by modulo, since the standard leaves the algorithms of its distributions to the
    // library. An added or removed draw shifts all values after it, which can leave a narrow case
    // without a matching row.
    std::mt19937 rng(4711);
    // rng() % 100 gives 0 to 99, so chance(10) is true for the ten values 0 to 9.
    auto chance = [&](int percent) { return static_cast<int>(rng() % 100) < percent; };
    // Both ends are included: pick(-20, 20) takes rng() % 41, which is 0 to 40, and adds -20.
    // Requires lo <= hi.
    auto pick = [&](int lo, int hi) { return lo + static_cast<int>(rng() % static_cast<unsigned>(hi - lo + 1)); };
    // Never returns an empty text, as the length starts at 1; callers mix in empty texts
    // themselves. A blank in the alphabet may land at either end, which gives the TRIM cases
    // something to cut.
    auto text = [&](const char* alphabet, int maxLen) {
      String s;
      int n = pick(1, maxLen);
      std::size_t k = std::strlen(alphabet);
      for (int c = 0; c < n; ++c) s += alphabet[rng() % k];
      return s;
    };
    const char* names[] = {"Smith", "Jones", "O'Brien", "Miller", "Moore", "Brown", "Mc Kay"};
    const double firstDay = EncodeDate(2020, 1, 1), lastDay = EncodeDate(2025, 12, 31);

    // One transaction around all inserts spares SQLite a separate one for each row.
    Exec("BEGIN");
    for (int id = 1; id <= kRows; ++id) {
      TFilterTestSource::TRow row(9);
      sqlite3_reset(ins);
      // A reset keeps the old bindings, and clearing them sets every parameter to null. The null
      // branches below rely on this and bind nothing; without it they would repeat the previous
      // row's value in SQLite while our row holds null.
      sqlite3_clear_bindings(ins);
      row[0] = TVariant(id);
      sqlite3_bind_int(ins, 1, id);
      if (!chance(10)) {
        int i = pick(-20, 20);
        row[1] = TVariant(i);
        sqlite3_bind_int(ins, 2, i);
      } else {
        row[1] = TVariant::Null();
      }
      int j = pick(0, 50);
      row[2] = TVariant(j);
      sqlite3_bind_int(ins, 3, j);
      if (!chance(15)) {
        // Gives -100.00 to 100.00 in steps of 0.01. The same double goes to both stores, so its
        // rounding is the same on both sides.
        double d = pick(-10000, 10000) / 100.0;
        row[3] = TVariant(d);
        sqlite3_bind_double(ins, 4, d);
      } else {
        row[3] = TVariant::Null();
      }
      if (chance(10)) {
        row[4] = TVariant::Null();
      } else {
        // Null and empty are drawn separately because the two sides treat them differently: our IS
        // NULL accepts an empty text, SQLite's does not.
        String s = chance(6) ? String() : text("aAbBcC ", 6);
        row[4] = TVariant::FromAnsiString(s);
        // SQLITE_TRANSIENT makes SQLite take its own copy at once; s is gone at the end of this
        // block, before the insert is stepped.
        sqlite3_bind_text(ins, 5, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      }
      // u is never null and has only lower-case letters, so it can be ordered with case without a
      // COLLATE clause.
      String u = chance(5) ? String() : text("abc", 4);
      row[5] = TVariant(u);
      sqlite3_bind_text(ins, 6, u.c_str(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
      // The whole part is the day and the fraction the time: a draw of 720 minutes adds 0.5, noon.
      // The largest draw, 1439, is 23:59, so the time never carries into the next day.
      if (!chance(10)) {
        // Whole minutes, so no value sits within rounding of a boundary the cases use.
        double dt = firstDay + pick(0, static_cast<int>(lastDay - firstDay)) + pick(0, 1439) / 1440.0;
        row[6] = TVariant::FromDateTime(dt);
        sqlite3_bind_double(ins, 7, dt);
      } else {
        row[6] = TVariant::Null();
      }
      if (!chance(10)) {
        bool b = chance(50);
        row[7] = TVariant(b);
        sqlite3_bind_int(ins, 8, b ? 1 : 0);
      } else {
        row[7] = TVariant::Null();
      }
      // The quote in O'Brien and the blank in Mc Kay exercise escaping, and the column's own name
      // needs brackets or double quotes.
      String name = names[rng() % std::size(names)];
      row[8] = TVariant::FromAnsiString(name);
      sqlite3_bind_text(ins, 9, name.c_str(), -1, SQLITE_TRANSIENT);
      ASSERT_EQ(sqlite3_step(ins), SQLITE_DONE);
      // Rows are added in ascending id order, which OurIds relies on to match ORDER BY id.
      src_.Add(std::move(row));
    }
    Exec("COMMIT");
    // An open statement would make sqlite3_close refuse with SQLITE_BUSY.
    sqlite3_finalize(ins);
  }

  void TearDown() override {
    sqlite3_close(db_);
    SetCollationLocale("");
  }

  // A failed ASSERT leaves only this function; the caller runs on with the test marked as failed.
  // ASSERT needs a void function, so the helpers that return values use ADD_FAILURE instead.
  void Exec(const String& sql) {
    char* err = nullptr;
    ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "") << "\n" << sql;
  }

  std::vector<int> SqliteIds(const String& where, bool caseInsensitive) {
    // SQLite's LIKE ignores ASCII case unless told otherwise; ours follows the filter options.
    Exec(caseInsensitive ? "PRAGMA case_sensitive_like = OFF" : "PRAGMA case_sensitive_like = ON");
    String sql = "SELECT id FROM t WHERE " + where + " ORDER BY id";
    sqlite3_stmt* st = nullptr;
    std::vector<int> ids;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << sqlite3_errmsg(db_) << "\n" << sql;
      return ids;
    }
    while (sqlite3_step(st) == SQLITE_ROW) ids.push_back(sqlite3_column_int(st, 0));
    sqlite3_finalize(st);
    return ids;
  }

  // Binds the expression once and runs it over all rows in insertion order. With a sink, an
  // evaluation error rejects its row and is counted rather than thrown, so one bad row doesn't end
  // the pass.
  std::vector<int> OurIds(const String& text, TFilterExprOptions options, int& errors) {
    TFilterExpression e(text, &src_, options);
    TFilterErrorSink sink;
    std::vector<int> ids;
    for (int r = 0; r < src_.RowCount(); ++r)
      if (e.Accepts(src_.Row(r), sink)) ids.push_back(src_.Row(r)->at(0).AsInteger());
    errors = sink.ErrorCount();
    return ids;
  }

  // Single-row SQL value as a variant: integer, real, text or null.
  TVariant SqliteValue(const String& select) {
    // Reads only the first row, which is enough for an aggregate without GROUP BY. The variant
    // keeps SQLite's own result type, from which the aggregate test picks its way of comparing.
    sqlite3_stmt* st = nullptr;
    TVariant v;
    if (sqlite3_prepare_v2(db_, ("SELECT " + select + " FROM t").c_str(), -1, &st, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << sqlite3_errmsg(db_) << "\n" << select;
      return v;
    }
    if (sqlite3_step(st) == SQLITE_ROW) {
      switch (sqlite3_column_type(st, 0)) {
        case SQLITE_INTEGER: v = TVariant(static_cast<long long>(sqlite3_column_int64(st, 0))); break;
        case SQLITE_FLOAT: v = TVariant(sqlite3_column_double(st, 0)); break;
        // The text must be in a String before the finalize below, which ends the life of SQLite's
        // pointer.
        case SQLITE_TEXT: v = TVariant(String(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)))); break;
        default: v = TVariant::Null();
      }
    }
    sqlite3_finalize(st);
    return v;
  }

  sqlite3* db_ = nullptr;
  // Field order must follow the row[0] to row[8] assignments in SetUp. s and u differ in type so
  // that both text kinds are covered.
  TFilterTestSource src_{{{"id", TFieldType::ftInteger},
                          {"i", TFieldType::ftInteger},
                          {"j", TFieldType::ftInteger},
                          {"d", TFieldType::ftFloat},
                          {"s", TFieldType::ftString},
                          {"u", TFieldType::ftWideString},
                          {"dt", TFieldType::ftDateTime},
                          {"b", TFieldType::ftBoolean},
                          {"Last Name", TFieldType::ftString}}};
};

// Turns a date text into a day number as stored in dt: julianday('2023-03-15') is 2460018.5, less
// 2415018.5 gives 45000.
String Jd(const String& text) { return "(julianday('" + text + "') - " + kJulianOfDayZero + ")"; }
// strftime reads a bare number as a Julian day, hence the added offset. It returns text such as
// '03'; without the cast SQLite would compare text with a number, and those are never equal.
String Part(const char* format) {
  return "CAST(strftime('" + String(format) + "', dt + " + kJulianOfDayZero + ") AS INTEGER)";
}

TEST_F(FilterExpressionSqliteTest, SameRowsAsSqliteWhere) {
  // caseInsensitive sets our filter option and SQLite's LIKE mode; noPartial affects our side
  // only.
  struct TCase {
    String ours;
    String sql;
    bool caseInsensitive = false;
    bool noPartial = false;
  };
  // Some conditions carry an extra term so that they select something. i NOT IN (1, NULL) is false
  // for 1 and null for other values, never true, so only the rows with j = 3 remain. dt <
  // GETDATE() still rejects the null dates once the clock has passed the last generated day.
  const std::vector<TCase> cases = {
      {"i = 5", "i = 5"},
      {"i <> 5", "i <> 5"},
      {"i > 3", "i > 3"},
      {"i >= 3 AND i <= 10", "i >= 3 AND i <= 10"},
      {"i < -5 OR i > 15", "i < -5 OR i > 15"},
      {"NOT i > 0", "NOT i > 0"},
      {"NOT (i > 0 AND j < 25)", "NOT (i > 0 AND j < 25)"},
      {"i > 0 OR d > 50", "i > 0 OR d > 50"},
      {"i IS NULL", "i IS NULL"},
      {"i IS NOT NULL AND d IS NULL", "i IS NOT NULL AND d IS NULL"},
      {"i IN (1, 2, 3, 5, 8)", "i IN (1, 2, 3, 5, 8)"},
      {"i NOT IN (1, 2, 3)", "i NOT IN (1, 2, 3)"},
      {"i IN (1, NULL) OR j = 3", "i IN (1, NULL) OR j = 3"},
      {"i NOT IN (1, NULL) OR j = 3", "i NOT IN (1, NULL) OR j = 3"},
      {"i + j > 30", "i + j > 30"},
      {"i * 2 - j < 0", "i * 2 - j < 0"},
      {"-i > 5", "-i > 5"},
      {"-(i + j) * 2 < -60", "-(i + j) * 2 < -60"},
      // Our division always gives a fraction; SQLite divides integers as integers.
      {"j / 4 > 5.5", "CAST(j AS REAL) / 4 > 5.5"},
      // i = 0 raises here and only rejects the record; in SQLite x / 0 is null, which also rejects.
      {"NOT (j / i > 2)", "NOT (CAST(j AS REAL) / i > 2)"},
      {"d > 12.5", "d > 12.5"},
      {"d <= i", "d <= i"},
      {"d * 2 + 1 >= j", "d * 2 + 1 >= j"},
      {"5 > d", "5 > d"},
      {"s = 'ab'", "s = 'ab'"},
      {"s = 'ab'", "s = 'ab' COLLATE NOCASE", true},
      {"s <> 'ab'", "s <> 'ab'"},
      {"'AB' = s", "'AB' = s COLLATE NOCASE", true},
      // An empty text counts as null here.
      {"s IS NULL", "(s IS NULL OR s = '')"},
      {"s IS NOT NULL", "(s IS NOT NULL AND s <> '')"},
      {"s LIKE 'a%'", "s LIKE 'a%'"},
      {"s LIKE 'a%'", "s LIKE 'a%'", true},
      {"s LIKE '%b_c%'", "s LIKE '%b_c%'"},
      {"s LIKE '_a%'", "s LIKE '_a%'", true},
      {"s NOT LIKE '%c'", "s NOT LIKE '%c'"},
      {"s LIKE '%a%b%c%'", "s LIKE '%a%b%c%'", true},
      // A trailing '*' compares the leading characters only, unless that is switched off.
      {"s = 'ab*'", "substr(s, 1, 2) = 'ab'"},
      {"s = 'aB*'", "substr(s, 1, 2) = 'aB' COLLATE NOCASE", true},
      {"s <> 'ab*'", "s <> 'ab*'", false, true},
      {"u < 'bb'", "u < 'bb'"},
      {"u >= 'ab' AND u < 'b'", "u >= 'ab' AND u < 'b'"},
      {"s < 'B'", "s < 'B' COLLATE NOCASE", true},
      {"s >= 'b c'", "s >= 'b c' COLLATE NOCASE", true},
      {"s + u LIKE 'ab%c'", "s || u LIKE 'ab%c'"},
      {"UPPER(s) = 'AB'", "upper(s) = 'AB'"},
      {"LOWER(s) LIKE 'a%b'", "lower(s) LIKE 'a%b'"},
      {"SUBSTRING(s, 2, 2) = 'bc'", "substr(s, 2, 2) = 'bc' COLLATE NOCASE", true},
      {"SUBSTRING(u, 3) = 'a'", "substr(u, 3) = 'a'"},
      {"TRIM(s) = 'a'", "trim(s) = 'a' COLLATE NOCASE", true},
      {"TRIMRIGHT(s) <> s", "rtrim(s) <> s"},
      {"TRIMLEFT(s) LIKE 'b%'", "ltrim(s) LIKE 'b%'"},
      {"dt >= '2023-03-15'", "dt >= " + Jd("2023-03-15")},
      {"dt < '2021-06-01 12:00'", "dt < " + Jd("2021-06-01 12:00")},
      {"dt < #2022-02-02 02:02#", "dt < " + Jd("2022-02-02 02:02")},
      {"YEAR(dt) = 2022", Part("%Y") + " = 2022"},
      {"MONTH(dt) IN (1, 2, 12)", Part("%m") + " IN (1, 2, 12)"},
      {"DAY(dt) > 28", Part("%d") + " > 28"},
      {"HOUR(dt) >= 12 AND MINUTE(dt) < 30", Part("%H") + " >= 12 AND " + Part("%M") + " < 30"},
      {"SECOND(dt) = 0 AND j = 7", Part("%S") + " = 0 AND j = 7"},
      {"DATE(dt) < '2021-01-01'", "CAST(dt AS INTEGER) < " + Jd("2021-01-01")},
      {"TIME(dt) > '18:00:30'", "dt - CAST(dt AS INTEGER) > 0.75 + 30.0 / 86400"},
      {"dt < GETDATE()", "dt < (julianday('now', 'localtime') - " + String(kJulianOfDayZero) + ")"},
      {"b", "b"},
      {"NOT b", "NOT b"},
      {"b = TRUE", "b = 1"},
      {"b = FALSE OR i = 1", "b = 0 OR i = 1"},
      {"b AND i > 0 OR NOT b AND j > 40", "b AND i > 0 OR NOT b AND j > 40"},
      {"[Last Name] = 'O''Brien'", "\"Last Name\" = 'O''Brien'"},
      {"[Last Name] LIKE 'M%' OR [Last Name] IN ('Smith', 'Jones')",
       "\"Last Name\" LIKE 'M%' OR \"Last Name\" IN ('Smith', 'Jones')"},
      {"[last name] = 'mc kay'", "\"Last Name\" = 'mc kay' COLLATE NOCASE", true},
      {"(i > 0 OR j > 40) AND (d < 0 OR s LIKE 'b%')", "(i > 0 OR j > 40) AND (d < 0 OR s LIKE 'b%')"},
      {"i = 1 OR i = 2 OR i = 3 OR j = 50 OR d IS NULL", "i = 1 OR i = 2 OR i = 3 OR j = 50 OR d IS NULL"},
      {"i > 5 AND NOT (s LIKE '%a%' OR u = 'c')", "i > 5 AND NOT (s LIKE '%a%' OR u = 'c')"},
      // Forms the grid's filter row writes.
      {" ([i] In(1 ,  3)  OR [i] Is Null)", "(i IN (1, 3) OR i IS NULL)"},
      {" Not ([s] Like 'a%')", "NOT (s LIKE 'a%')"},
      {" [d] >= 10 AND  [d] < 20.5", "d >= 10 AND d < 20.5"},
  };
  ASSERT_GE(cases.size(), 40u);
  for (const TCase& c : cases) {
    // Names the case in failures reported from the helpers too.
    SCOPED_TRACE(c.ours);
    TFilterExprOptions o;
    if (c.caseInsensitive) o.FilterOptions.Include(TFilterOption::foCaseInsensitive);
    if (c.noPartial) o.FilterOptions.Include(TFilterOption::foNoPartialCompare);
    int errors = 0;
    std::vector<int> ours = OurIds(c.ours, o, errors);
    std::vector<int> theirs = SqliteIds(c.sql, c.caseInsensitive);
    EXPECT_EQ(ours, theirs) << "SQL: " << c.sql;
    // Every case must tell rows apart, or it proves nothing.
    EXPECT_GT(theirs.size(), 0u) << "SQL: " << c.sql;
    EXPECT_LT(theirs.size(), static_cast<std::size_t>(kRows)) << "SQL: " << c.sql;
    // Works both ways: the division case must meet at least one i = 0, and no other case may raise
    // an error. The case is found by its text, so a change in the table must be repeated here.
    EXPECT_EQ(errors > 0, c.ours == "NOT (j / i > 2)") << errors << " errors";
  }
}

// Nulls are skipped on both sides. COUNT(s) also pins down that an empty text is counted, although
// IS NULL accepts it.
TEST_F(FilterExpressionSqliteTest, SameAggregatesAsSqlite) {
  struct TCase {
    const char* ours;
    const char* sql;
  } cases[] = {
      {"SUM(i)", "SUM(i)"},
      {"COUNT(*)", "COUNT(*)"},
      {"COUNT(d)", "COUNT(d)"},
      {"COUNT(s)", "COUNT(s)"},
      {"AVG(d)", "AVG(d)"},
      {"MIN(j)", "MIN(j)"},
      {"MAX(d)", "MAX(d)"},
      {"MIN(d) + MAX(i)", "MIN(d) + MAX(i)"},
      {"SUM(i * j)", "SUM(i * j)"},
      {"MAX(u)", "MAX(u)"},
      {"MIN(u)", "MIN(u)"},
      {"SUM(d) / COUNT(d)", "SUM(d) / COUNT(d)"},
      {"SUM(j) - COUNT(*)", "SUM(j) - COUNT(*)"},
  };
  TFilterExprOptions agg;
  // Without this flag SUM and COUNT are refused as unsupported functions when the expression is
  // bound.
  agg.Aggregate = true;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.ours);
    // No record is passed because the aggregates walk the rows of src_ themselves.
    TVariant ours = TFilterExpression(c.ours, &src_, agg).Evaluate(nullptr);
    TVariant theirs = SqliteValue(c.sql);
    if (theirs.VarType() == TVarType::varDouble) {
      // Sums of doubles depend on the order and method of adding, so a tolerance applies: relative
      // for large values, 5e-6 at 5000, and never below 1e-9 near zero. Integers and texts must
      // match exactly.
      EXPECT_NEAR(ours.AsDouble(), theirs.AsDouble(), 1e-9 * std::max(1.0, std::fabs(theirs.AsDouble())));
    } else {
      EXPECT_TRUE(VarSameValue(ours, theirs)) << ours.AsString() << " vs " << theirs.AsString();
    }
  }
}

}  // namespace
}  // namespace ox::test
