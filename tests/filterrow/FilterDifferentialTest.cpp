// The local and the server form of the same conditions select the same rows: each sample is
// parsed under a decimal-comma locale, written locally and run by the memory table's filter, and
// written for the server with bound parameters and run by SQLite and by PostgreSQL, on one
// 1,000-row fixture with nulls, accents, quotes, wildcard characters and millisecond date-times.
#include <gtest/gtest.h>

#include "db/SQLTestFixture.h"
#include "orvex/data/MemTableOx.h"
#include "orvex/dbgrid/FilterRowWriterOx.h"
#include "orvex/platform/core/DateTimeFormat.h"
#include "orvex/platform/core/DateUtils.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/db/SQLCursor.h"

namespace ox {
namespace {

using OT = TSTOperandTypeOx;

// Berlin, berlin and BERLIN differ only in case, so a side that ignored case would select other
// rows. The percent sign, underscore, star and backslash check that pattern characters mean the
// same on both sides.
const char* const kNames[] = {"Berlin", "Bern",      "Bergen", "berlin",  "Zürich", "São Paulo", "Ærøskøbing",
                              "O'Brien", "Łódź",     "Straße", "100% Cotton", "a_b", "x*y",      "Café",
                              "Ångström", "back\\slash", "Tom and Jerry", "BERLIN", ""};

// Rows lie 111 minutes apart, with i * 7 % 1000 milliseconds on top. Row 10 is 1,110 minutes and
// 70 ms after the start, 2024-01-01 18:30:00.070; row 1000 is 2024-03-18 02:00. The product is
// taken in 64 bits, as 1000 * 6,660,000 does not fit in 32.
TDateTime SoldAt(int i) {
  TDateTime base = 0;
  TryEncodeDateTime(2024, 1, 1, 0, 0, 0, 0, base);
  // Whole milliseconds, formatted back the same way by every reader.
  const std::int64_t ms = std::int64_t(i) * 37 * 60 * 1000 * 3 + (i * 7) % 1000;
  TDateTime d = 0;
  const int days = static_cast<int>(ms / 86400000);
  std::int64_t rest = ms % 86400000;
  TDateTime start = base + days;
  int y, mo, dd;
  DecodeDate(start, y, mo, dd);
  // Encoded from whole parts instead of adding a fraction of a day, whose rounding could differ in
  // the last bits from the same time read from text. The test for an exact time needs the two to
  // be equal.
  TryEncodeDateTime(y, mo, dd, static_cast<int>(rest / 3600000), static_cast<int>(rest / 60000 % 60),
                    static_cast<int>(rest / 1000 % 60), static_cast<int>(rest % 1000), d);
  return d;
}

// Row i of the fixture: id, name, unit price, order (a reserved word), sold, active.
std::vector<TVariant> Row(int i) {
  // Each nullable column has its own prime period for nulls, so they seldom fall in the same row.
  // Prices are quarters, which a double holds exactly, so equality is reliable: row 650 gives 650
  // * 37 % 2000 = 50, and 50 / 4 = 12.5.
  const TVariant null = TVariant::Null();
  return {TVariant(i),
          i % 13 == 0 ? null : TVariant(String(kNames[(i * 7) % std::size(kNames)])),
          i % 19 == 0 ? null : TVariant(((i * 37) % 2000) / 4.0),
          i % 17 == 0 ? null : TVariant(i % 50),
          i % 23 == 0 ? null : TVariant::FromDateTime(SoldAt(i)),
          i % 11 == 0 ? null : TVariant(i % 2 == 0)};
}

// Text is a bare pointer, so the string behind it must outlive the sample, as exact does in the
// test below.
struct TSample {
  const char* Field;
  OT Type;
  const char* Text;
};

// Keeps the same rows in the memory table and in table t of the backend. Check parses each
// condition once and gives the result to both writers, so a difference in the ids comes from
// writing or running the filter, not from parsing.
class FilterDifferential : public testing::SQLBackendFixture {
 protected:
  TMemTableOx table;

  void SetUp() override {
    SQLBackendFixture::SetUp();
    // Returning here does not stop the test body, which therefore asks for the connection again.
    if (!conn.Connected()) return;
    table.FieldDefs().Add("id", TFieldType::ftInteger);
    table.FieldDefs().Add("name", TFieldType::ftString, 40);
    table.FieldDefs().Add("unit price", TFieldType::ftFloat);
    table.FieldDefs().Add("order", TFieldType::ftInteger);
    table.FieldDefs().Add("sold", TFieldType::ftDateTime);
    table.FieldDefs().Add("active", TFieldType::ftBoolean);
    table.CreateDataSet();
    // REAL has 8 bytes in SQLite but 4 in PostgreSQL, hence the second name. The INSERT below
    // names no columns, so this order must match Row and the types array.
    conn.ExecuteDirect(String("CREATE TABLE t (id INTEGER PRIMARY KEY, name VARCHAR(40), \"unit price\" ") +
                       Type("REAL", "DOUBLE PRECISION") + ", \"order\" INTEGER, sold " +
                       Type("TIMESTAMP", "TIMESTAMP(3)") + ", active BOOLEAN)");
    conn.StartTransaction();
    for (int i = 1; i <= 1000; ++i) {
      const std::vector<TVariant> r = Row(i);
      table.AppendRecord(r);
      TParams params;
      const char* names[] = {"a", "b", "c", "d", "e", "f"};
      const TFieldType types[] = {TFieldType::ftInteger, TFieldType::ftString,   TFieldType::ftFloat,
                                  TFieldType::ftInteger, TFieldType::ftDateTime, TFieldType::ftBoolean};
      for (int k = 0; k < 6; ++k) {
        TParam* p = params.CreateParam(types[k], names[k], TParamType::ptInput);
        p->SetValue(r[static_cast<std::size_t>(k)]);
      }
      conn.ExecuteSQL("INSERT INTO t VALUES (:a, :b, :c, :d, :e, :f)", &params);
    }
    conn.Commit();
  }

  TSTFilterParseOptionsOx Options(OT type) const {
    TSTFilterParseOptionsOx o;
    o.ExpressionType = type;
    o.Format.DecimalSeparator = ",";
    o.Format.ThousandSeparator = ".";
    o.Format.DateSeparator = ".";
    o.Format.ShortDateFormat = "dd.MM.yyyy";
    return o;
  }

  std::vector<int> LocalIds(const String& text) {
    // Off while the options and the text change, so that no half-set filter is applied. An empty
    // text leaves it off and gives all rows.
    table.SetFiltered(false);
    table.SetFilterOptions(STFilterLocalFilterOptionsOx());
    table.SetFilter(text);
    table.SetFiltered(!text.empty());
    std::vector<int> ids;
    // Rows were appended by rising id, which matches the ORDER BY of the server query; Check
    // compares the order too.
    for (table.First(); !table.Eof(); table.Next()) ids.push_back(table.FieldByName("id")->AsInteger());
    return ids;
  }

  std::vector<int> ServerIds(const TSTServerFilterOx& f) {
    TParams params;
    f.AssignTo(params);
    auto c = conn.OpenCursor("SELECT id FROM t WHERE " + (f.Text.empty() ? String("1=1") : f.Text) + " ORDER BY id",
                             &params);
    std::vector<int> ids;
    while (c->Next()) ids.push_back(static_cast<int>(c->Value(0).AsInt64()));
    return ids;
  }

  void Check(const std::vector<std::vector<TSample>>& samples) {
    // Read once for both writers, or NOW could mean two different moments.
    const TDateTime now = Now();
    const TSTServerDialectOx dialect = STServerDialectOfTypeOx(conn.ServerType());
    for (const auto& set : samples) {
      std::vector<TSTFilterConditionOx> conditions;
      String label;
      for (const TSample& s : set) {
        conditions.push_back({s.Field, ParseSTFilterConditionOx(s.Text, Options(s.Type))});
        label += String(s.Field) + ": " + s.Text + "  ";
      }
      const String local = STFilterLocalTextOx(conditions, now);
      const TSTServerFilterOx server = STFilterServerSQLOx(conditions, dialect, now);
      const std::vector<int> a = LocalIds(local);
      const std::vector<int> b = ServerIds(server);
      EXPECT_EQ(a, b) << label << "\n local: " << local << "\n server: " << server.Text;
      // A filter that takes all rows or none would agree on both sides without proving anything.
      // <>5 passes although no row has the price 5, because the 52 null prices are left out.
      EXPECT_FALSE(a.empty() || a.size() == 1000u) << label << " selects " << a.size() << " rows: no contrast";
    }
  }
};

TEST_P(FilterDifferential, LocalRowsEqualServerRows) {
  if (!conn.Connected()) return;
  // A row with an exact millisecond, typed back in full.
  const String exact = "='" + FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", SoldAt(10)) + "'";
  const std::vector<std::vector<TSample>> samples = {
      {{"name", OT::botString, "~Ber%"}},
      {{"name", OT::botString, "Berlin"}},
      {{"name", OT::botString, "=Berlin"}},
      {{"name", OT::botString, "<>Berlin"}},
      {{"name", OT::botString, "~%ü%"}},
      {{"name", OT::botString, "~%ß%"}},
      {{"name", OT::botString, "!~B%"}},
      {{"name", OT::botString, "='O''Brien'"}},
      {{"name", OT::botString, "O'Brien"}},
      {{"name", OT::botString, "in (Bern, 'São Paulo', Null)"}},
      {{"name", OT::botString, "in (Bern, 'São Paulo')"}},
      {{"name", OT::botString, "!in (Bern, Null)"}},
      {{"name", OT::botString, "=Null"}},
      {{"name", OT::botString, "<>Null"}},
      {{"name", OT::botString, "~100%"}},
      {{"name", OT::botString, "~%\\%"}},
      {{"name", OT::botString, "~a_b"}},
      {{"name", OT::botString, "~x*y"}},
      {{"name", OT::botString, "~x*%"}},
      {{"name", OT::botString, "~_erlin"}},
      {{"name", OT::botString, "Bern | Bergen"}},
      {{"name", OT::botString, "'Tom and Jerry'"}},
      {{"name", OT::botString, "~%o% & !~%t%"}},
      {{"unit price", OT::botNumber, ">=10 & <20"}},
      {{"unit price", OT::botNumber, "<12,5"}},
      {{"unit price", OT::botNumber, "in ('12,5', 20, Null)"}},
      {{"unit price", OT::botNumber, "!in ('12,5', 20, Null)"}},
      {{"unit price", OT::botNumber, "=Null"}},
      {{"unit price", OT::botNumber, ">400 | =Null"}},
      {{"unit price", OT::botNumber, "<>5"}},
      {{"order", OT::botNumber, "=7"}},
      {{"order", OT::botNumber, "in (1, 2, 3)"}},
      {{"order", OT::botNumber, "!in (1, 2, Null)"}},
      {{"order", OT::botNumber, ">=45"}},
      {{"sold", OT::botDateTime, ">=2024-03-01"}},
      {{"sold", OT::botDateTime, "<'2024-02-01 12:00:00'"}},
      {{"sold", OT::botDateTime, exact.c_str()}},
      {{"sold", OT::botDateTime, ">=05.03.2024 & <10.03.2024"}},
      {{"sold", OT::botDateTime, "<NOW"}},
      {{"sold", OT::botDateTime, "=Null"}},
      {{"active", OT::botBoolean, "=True"}},
      {{"active", OT::botBoolean, "false"}},
      {{"active", OT::botBoolean, "<>True"}},
      {{"active", OT::botBoolean, "=Null"}},
      {{"name", OT::botString, "~B%"}, {"unit price", OT::botNumber, ">100"}, {"active", OT::botBoolean, "=1"}},
  };
  Check(samples);
}

INSTANTIATE_TEST_SUITE_P(Backends, FilterDifferential,
                         ::testing::Values(testing::TBackendKind::Sqlite, testing::TBackendKind::Postgres),
                         testing::BackendName);

// The written forms themselves, for the shapes a reader must see: quoted identifiers, markers
// for every value, the ESCAPE clause, NOT IN with a null element.
TEST(FilterWriters, WrittenForms) {
  TSTFilterParseOptionsOx num;
  num.ExpressionType = OT::botNumber;
  TSTFilterParseOptionsOx str;
  const std::vector<TSTFilterConditionOx> c = {
      {"Price", ParseSTFilterConditionOx(">=10 & <20", num)},
      {"Na\"me]", ParseSTFilterConditionOx("~A% | !in ('x', Null)", str)},
      {"Qty", ParseSTFilterConditionOx("in (1, Null, 3)", num)},
  };
  // A null in an In list becomes a separate Is Null test, while Not In simply drops it: a null
  // field never satisfies Not In, and a null inside the list would keep every row out. No
  // condition uses NOW, so 0 will do as the time.
  EXPECT_EQ(STFilterLocalTextOx(c, 0),
            "([Price] >= 10.0 And [Price] < 20.0) AND (\"Na\"\"me]\" Like 'A%' Or \"Na\"\"me]\" Not In ('x')) AND "
            "([Qty] In (1.0, 3.0) Or [Qty] Is Null)");
  const TSTServerFilterOx pg = STFilterServerSQLOx(c, TSTServerDialectOx::sdPostgreSQLOx, 0);
  EXPECT_EQ(pg.Text,
            "(\"Price\" >= :oxf1 AND \"Price\" < :oxf2) AND (\"Na\"\"me]\" LIKE :oxf3 ESCAPE '\\' OR \"Na\"\"me]\" "
            "NOT IN (:oxf4)) AND (\"Qty\" IN (:oxf5, :oxf6) OR \"Qty\" IS NULL)");
  // Stops the test on a wrong count, as the next lines index into the values. Nulls take no
  // marker, so the six are 10, 20, A%, x, 1 and 3.
  ASSERT_EQ(pg.Values.size(), 6u);
  EXPECT_EQ(pg.Values[2].AsString(), "A%");
  EXPECT_EQ(pg.Values[3].AsString(), "x");
  // SQLite's LIKE ignores the case of ASCII letters, GLOB does not. The markers start again at 1
  // for each call.
  const TSTServerFilterOx lite = STFilterServerSQLOx({c[1]}, TSTServerDialectOx::sdSQLiteOx, 0);
  EXPECT_EQ(lite.Text, "(\"Na\"\"me]\" GLOB :oxf1 OR \"Na\"\"me]\" NOT IN (:oxf2))");
  // The wildcards % and _ become * and ?, while a typed *, ? or [ is put in brackets to stand for
  // itself. The closing ] needs none.
  EXPECT_EQ(STLikeToGlobPatternOx("a%_*?[b]"), "a*?[*][?][[]b]");
}

}  // namespace
}  // namespace ox
